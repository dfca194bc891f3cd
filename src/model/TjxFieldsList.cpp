/*
 * Composes the text that follows a column name: first the domain name, the COMPUTED BY clause or
 * the spelled-out type, then the default, NOT NULL and collation where the record has them.
 */
#include "TjxFieldsList.h"

#include "ServerType.h"
#include "NameFormat.h"
#include "SqlTypeText.h"

namespace model {

namespace {

// NONE in any letter case counts as no name, so it yields no clause.
bool hasName(const QString& name)
{
    return !name.isEmpty() && name.compare(QLatin1String("NONE"), Qt::CaseInsensitive) != 0;
}

} // namespace

QString TjxFieldsList::GetColumnDefinition(int index) const
{
    const TjxFieldInfo& field = record(index);
    // The server generates RDB$ domains for columns declared without a domain, so these get their
    // type spelled out instead.
    const bool ownType = field.domainName.startsWith(QLatin1String("RDB$"));
    const bool computed = !field.computedSource.isEmpty();
    const ClauseOptions clauseOptions{.names = ServerNameOptions(m_dialect), .spelling = ClauseOptions::Spelling::Lower};
    QString text;
    if (!ownType) {
        text = FormatName(field.domainName, m_dialect);
    } else if (computed) {
        text = QStringLiteral(" COMPUTED BY ") + field.computedSource;
    } else {
        // The bounds belong to the type: without them an array column would come back scalar.
        text = field.typeText + field.dimensionsText;
        if (hasName(field.characterSetName) && ServerType(field.fieldType) != ServerType::Blob)
            text += CharacterSetClause(Identifier(field.characterSetName), clauseOptions);
    }
    // The source has to bring its own DEFAULT keyword: only a space is added.
    if (!field.defaultSource.isEmpty())
        text += QLatin1Char(' ') + field.defaultSource;
    if (field.notNull)
        text += QStringLiteral(" NOT NULL");
    if (hasName(field.collationName) && !computed)
        text += CollationClause(Identifier(field.collationName), clauseOptions);
    return text;
}

} // namespace model
