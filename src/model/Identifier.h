#pragma once
// A name as the server stores it, never SQL text, with the one rule that writes it into SQL:
// quoteIdentifier under the options of the connection it is written for. Code that holds a name
// holds it as an Identifier; the quotes appear only when the name is written.
#include "SqlTextRule.h"

#include <QSet>
#include <QString>

namespace model {

class Identifier {
public:
    Identifier() = default;
    explicit Identifier(QString name) : m_name(std::move(name)) {}

    const QString& name() const { return m_name; }
    bool isEmpty() const { return m_name.isEmpty(); }

    // Bare when the options allow it, otherwise double-quoted with inner quotes doubled; in
    // dialects 1 and 2 a name that would need quotes is refused with a MetadataError.
    QString sql(const IdentifierOptions& options) const;
    bool needsQuotes(const IdentifierOptions& options) const;

    friend bool operator==(const Identifier&, const Identifier&) = default;

private:
    QString m_name;
};

// The options under which a name stands bare exactly when the server reads it back unchanged:
// upper-case letters A to Z, digits, "_" and "$", starting with a letter, and none of the given
// reserved words.
IdentifierOptions ServerNameOptions(int dialect, const QSet<QString>& reservedWords = {});
// The SQL editor's own rule, for names taken from typed text (the lexer's identifiers, a
// template's table word): bare when it holds only letters A to Z, digits, "#", "$", "%" and "_",
// in any order, and is none of the table's EditorQuoted words (YEAR).
IdentifierOptions EditorNameOptions();

} // namespace model
