#pragma once
// Position rules of the SQL editor that need no widget: the name at a caret column of a line
// (found with the tokenizer) and the line and column of a character offset into the text.
// Lines and caret columns count from 1; caret column c is the gap before the c-th character.
#include <QString>

#include <functional>

namespace sql {

struct WordAt {
    QString text;        // as written, quotes kept; empty when there is no name there
    int startColumn = 0; // the name's first character
    int endColumn = 0;   // the caret column just after it
};

// The name whose token answers for the column: an identifier, or also a double-quoted name
// when quotedNames is on. A token answers from the column after the previous token up to the
// column after the blanks that follow it. Keywords never answer; the text is cut to 255
// characters.
WordAt wordAtColumn(const QString& line, int column, bool quotedNames);

struct LineColumn {
    int line = 1;
    int column = 1;
    bool operator==(const LineColumn&) const = default;
};

// The position of a 1-based character offset into a text whose lines each count their
// length plus eolWidth (2 for CR LF, as the offsets the callers compute assume). An offset
// before the text gives (1, 1); one after it gives the end of the last line.
LineColumn lineColumnFromOffset(const std::function<int(int line)>& lineLength, int lineCount,
                                qint64 offset, int eolWidth = 2);

} // namespace sql
