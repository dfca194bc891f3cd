#include "CatalogueFields.h"

#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "model/Quoting.h"

namespace querybuilder {

namespace {

bool catalogueHas(fb::Attachment& attachment, fb::Transaction& transaction, const QString& sql, const QString& name)
{
    fb::Statement statement(attachment);
    statement.prepare(transaction, sql);
    statement.setParameter(0, name);
    statement.execute(transaction);
    const bool found = statement.fetch();
    statement.close();
    return found;
}

QStringList inputParameterNames(fb::Attachment& attachment, fb::Transaction& transaction, const QString& name)
{
    fb::Statement statement(attachment);
    statement.prepare(transaction, QStringLiteral("SELECT TRIM(RDB$PARAMETER_NAME) FROM RDB$PROCEDURE_PARAMETERS "
                                                  "WHERE RDB$PROCEDURE_NAME = ? AND RDB$PARAMETER_TYPE = 0 "
                                                  "ORDER BY RDB$PARAMETER_NUMBER"));
    statement.setParameter(0, name);
    statement.execute(transaction);
    QStringList names;
    while (statement.fetch())
        names << statement.getString(0).value_or(QString());
    return names;
}

} // namespace

std::optional<TableFields> readTableFields(fb::Attachment& attachment, fb::Transaction& transaction,
                                           const QString& objectName)
{
    TableFields fields;
    QString source = model::DoubleQuoteName(objectName);
    if (catalogueHas(attachment, transaction,
                     QStringLiteral("SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = ?"), objectName)) {
        fields.isProcedure = true;
        const QStringList names = inputParameterNames(attachment, transaction, objectName);
        QStringList marks;
        for (qsizetype i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        source += QLatin1Char('(') + marks.join(QLatin1String(", ")) + QLatin1Char(')');
        fb::Statement statement(attachment);
        statement.prepare(transaction, QStringLiteral("SELECT * FROM ") + source);
        for (int i = 0; i < statement.parameterCount() && i < names.size(); ++i)
            fields.parameters << FieldDefinition{names.at(i), fieldTypeOf(statement.parameter(i)), {}, false};
        for (int i = 0; i < statement.columnCount(); ++i)
            fields.fields << FieldDefinition{statement.column(i).name, fieldTypeOf(statement.column(i)), {}, false};
        return fields;
    }
    if (!catalogueHas(attachment, transaction,
                      QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"), objectName))
        return std::nullopt;
    fb::Statement statement(attachment);
    statement.prepare(transaction, QStringLiteral("SELECT * FROM ") + source);
    for (int i = 0; i < statement.columnCount(); ++i)
        fields.fields << FieldDefinition{statement.column(i).name, fieldTypeOf(statement.column(i)), {}, false};
    return fields;
}

} // namespace querybuilder
