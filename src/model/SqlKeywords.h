#pragma once
// The program's one table of SQL words, each with what it is to the program: a reserved word of
// Firebird 3 (a name spelled like one needs quotes), a word Firebird 3's parser knows (the
// tokenizer and code insight take it for a keyword), a word the highlighter paints bold, and a
// word of the program's own keyword list (what "ib_keywords.lst" replaces, and identifier
// quoting consults beside the reserved words), a word of the old InterBase list that the
// conversion tool keeps out of bare names, a word the SQL editor's name rule quotes (a name typed
// in the editor or a template). Every list of SQL words is read from here.
#include <QFlags>
#include <QString>
#include <QStringList>

#include <optional>

namespace model {

enum class SqlWordRole : unsigned {
    Reserved = 1,
    Parser = 2,
    Highlight = 4,
    Listed = 8,
    InterBase = 16,
    EditorQuoted = 32,
};
Q_DECLARE_FLAGS(SqlWordRoles, SqlWordRole)
Q_DECLARE_OPERATORS_FOR_FLAGS(SqlWordRoles)

// The words that have the role, upper case, in alphabetical order.
QStringList SqlWords(SqlWordRole role);

// The words of a keyword file: one a line, blanks trimmed, empty lines skipped; nothing when
// the file cannot be read (with a warning in the log).
std::optional<QStringList> ReadKeywordFile(const QString& path);
// The words of the program's "ib_keywords.lst" as last read (read now if it never was); nothing
// when there is no such file or it cannot be read. The main window reads the file again when
// it opens; every list taken from the file after that is taken from that one reading.
std::optional<QStringList> KeywordFileWords();
std::optional<QStringList> ReadKeywordFileAgain();

} // namespace model
