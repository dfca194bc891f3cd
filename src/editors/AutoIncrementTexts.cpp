/*
 * Fills the naming and body templates with the names of one table column. The two text functions
 * take names that are already settled, so a template name is filled by NameFromTemplate and made
 * unique by UniqueObjectName first. The finished generator name then goes into both bodies.
 */
#include "AutoIncrementTexts.h"

#include "model/Options.h"

namespace editors {

namespace {
const QString CRLF = QStringLiteral("\r\n");

QString replaceFirst(QString text, const QString& what, const QString& with)
{
    // A template without the placeholder comes back unchanged.
    const qsizetype at = text.indexOf(what, 0, Qt::CaseInsensitive);
    if (at >= 0)
        text.replace(at, what.size(), with);
    return text;
}

QString replaceAll(QString text, const QString& what, const QString& with)
{
    return text.replace(what, with, Qt::CaseInsensitive);
}
} // namespace

AutoIncrementTemplates CurrentAutoIncrementTemplates()
{
    const model::Options& options = model::GlobalOptions();
    return {.generatorName = options.AutoIncGeneratorName,
            .triggerName = options.AutoIncTriggerName,
            .triggerBody = options.AutoIncTriggerBody,
            .procedureName = options.AutoIncProcedureName,
            .procedureBody = options.AutoIncProcedureBody};
}

QString NameFromTemplate(const QString& nameTemplate, const QString& table, const QString& column)
{
    // "GEN_[TableName]_[FieldName]" with ORDERS and ID gives GEN_ORDERS_ID. The names go in
    // unquoted, because quoting is left to the text functions.
    return replaceFirst(replaceFirst(nameTemplate, QStringLiteral("[TableName]"), table),
                        QStringLiteral("[FieldName]"), column);
}

QString UniqueObjectName(const QString& name, const QStringList& existing)
{
    // Case is ignored, so "Gen_Id" counts as taken when GEN_ID exists.
    auto taken = [&existing](const QString& candidate) { return existing.contains(candidate, Qt::CaseInsensitive); };
    if (!taken(name))
        return name;
    // With GEN and GEN1 taken the answer is GEN2. The list is finite, so a free number is always
    // reached.
    for (int n = 1;; ++n) {
        const QString candidate = name + QString::number(n);
        if (!taken(candidate))
            return candidate;
    }
}

QString AutoIncrementTriggerText(const AutoIncrementTemplates& templates, const QString& triggerName,
                                 const QString& table, const QString& column, const QString& generator,
                                 const model::NameQuoter& formatName)
{
    // Unlike a name template, a body may use a placeholder several times, so every occurrence is
    // replaced.
    QString body = replaceAll(templates.triggerBody, QStringLiteral("[FieldName]"), formatName(column.trimmed()));
    body = replaceAll(body, QStringLiteral("[GeneratorName]"), formatName(generator.trimmed()));
    // Only the header is written here; the template's body has to supply the rest of the
    // statement.
    return QStringLiteral("CREATE TRIGGER ") + formatName(triggerName) + QStringLiteral(" FOR ")
           + formatName(table.trimmed()) + CRLF + QStringLiteral("ACTIVE BEFORE INSERT POSITION 0") + CRLF + body;
}

QString AutoIncrementProcedureText(const AutoIncrementTemplates& templates, const QString& procedureName,
                                   const QString& generator, const model::NameQuoter& formatName)
{
    const QString body =
        replaceAll(templates.procedureBody, QStringLiteral("[GeneratorName]"), formatName(generator.trimmed()));
    return QStringLiteral("CREATE PROCEDURE ") + formatName(procedureName) + CRLF + body;
}

} // namespace editors
