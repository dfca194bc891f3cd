/*
 * Applies the shared quoting rule to a stored name and builds the two option sets that steer it,
 * one for names from the server and one for names typed in the editor.
 */
#include "Identifier.h"

#include "SqlKeywords.h"

namespace model {

QString Identifier::sql(const IdentifierOptions& options) const
{
    return quoteIdentifier(m_name, options);
}

bool Identifier::needsQuotes(const IdentifierOptions& options) const
{
    return identifierNeedsQuotes(m_name, options);
}

IdentifierOptions ServerNameOptions(int dialect, const QSet<QString>& reservedWords)
{
    IdentifierOptions options;
    options.dialect = dialect;
    options.reservedWords = reservedWords;
    options.bareCharacters = serverBareCharacters();
    return options;
}

IdentifierOptions EditorNameOptions()
{
    // Built on the first call and shared by later ones.
    static const QSet<QString> quoted = [] {
        const QStringList words = SqlWords(SqlWordRole::EditorQuoted);
        return QSet<QString>(words.begin(), words.end());
    }();
    IdentifierOptions options;
    options.reservedWords = quoted;
    options.bareCharacters = QStringLiteral("0123456789#$%_");
    // Lets a name such as 1A stand bare.
    options.letterFirst = false;
    return options;
}

} // namespace model
