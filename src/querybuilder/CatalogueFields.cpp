/*
 * Finds out what a stored name is and describes its columns without fetching a row of it. The name
 * is looked up first among the procedures and then among the relations, which include views. The
 * object's own SELECT is only prepared, since preparing already yields the types of its columns
 * and parameters. For a procedure the catalogue adds the parameter names, which are matched to the
 * statement's markers by position. Everything runs in the caller's transaction.
 */
#include "CatalogueFields.h"

#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "model/NameFormat.h"
#include "model/Quoting.h"
#include "ProcParamTypes.h"

namespace querybuilder {

namespace {

// The query must have exactly one parameter, the name. One fetched row is enough for the answer,
// so the rest is not read.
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

struct InputParameter {
    QString name;
    kito::TFieldType valueType = kito::TFieldType::ftUnknown;
};

// Lists the input parameters in declaration order, which the caller relies on to pair them with
// its "?" markers. Parameter type 0 is input, and the package test leaves out procedures of the
// same name inside packages. The left join keeps a parameter even when its field row is not found;
// dropping it would shift those after it.
QList<InputParameter> inputParameters(fb::Attachment& attachment, fb::Transaction& transaction, const QString& name)
{
    fb::Statement statement(attachment);
    statement.prepare(transaction,
                      QStringLiteral("SELECT TRIM(P.RDB$PARAMETER_NAME), F.RDB$FIELD_TYPE, F.RDB$FIELD_SCALE, "
                                     "F.RDB$FIELD_LENGTH, F.RDB$FIELD_SUB_TYPE "
                                     "FROM RDB$PROCEDURE_PARAMETERS P "
                                     "LEFT JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = P.RDB$FIELD_SOURCE "
                                     "WHERE P.RDB$PROCEDURE_NAME = ? AND P.RDB$PARAMETER_TYPE = 0 "
                                     "AND P.RDB$PACKAGE_NAME IS NULL "
                                     "ORDER BY P.RDB$PARAMETER_NUMBER"));
    statement.setParameter(0, name);
    statement.execute(transaction);
    QList<InputParameter> parameters;
    while (statement.fetch()) {
        // A null, as in a column without a sub type, reads as 0.
        const auto number = [&statement](int column) { return int(statement.getInt64(column).value_or(0)); };
        parameters.append({statement.getString(0).value_or(QString()),
                           ParamTypeToFieldType(number(1), number(2), number(3), number(4))});
    }
    return parameters;
}

} // namespace

std::optional<TableFields> readTableFields(fb::Attachment& attachment, fb::Transaction& transaction,
                                           const QString& objectName)
{
    // The name is bound as stored in the two lookups, while the quoted or bare form is used only
    // inside the SELECT text.
    TableFields fields;
    // Dialect 1 reads a double-quoted text as a string: there the name stands bare, as every
    // name of such a database does.
    QString source = attachment.sqlDialect() < 3 ? model::Dialect1Name(objectName) : model::DoubleQuoteName(objectName);
    if (catalogueHas(attachment, transaction,
                     QStringLiteral("SELECT 1 FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = ?"), objectName)) {
        fields.isProcedure = true;
        const QList<InputParameter> names = inputParameters(attachment, transaction, objectName);
        // One marker for each input parameter: a procedure P with two of them gives P(?, ?), so
        // the statement can be prepared without values.
        QStringList marks;
        for (qsizetype i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        // Firebird refuses empty parentheses after a procedure without input parameters.
        if (!marks.isEmpty())
            source += QLatin1Char('(') + marks.join(QLatin1String(", ")) + QLatin1Char(')');
        fb::Statement statement(attachment);
        statement.prepare(transaction, QStringLiteral("SELECT * FROM ") + source);
        // Stops at the shorter of the two lists, so neither the described parameters nor the
        // catalogue names are read past their end. The described type comes from the statement,
        // the value type from the catalogue.
        for (int i = 0; i < statement.parameterCount() && i < names.size(); ++i)
            fields.parameters << FieldDefinition{names.at(i).name, fieldTypeOf(statement.parameter(i)), {}, false,
                                                 names.at(i).valueType};
        for (int i = 0; i < statement.columnCount(); ++i)
            fields.fields << FieldDefinition{statement.column(i).name, fieldTypeOf(statement.column(i)), {}, false};
        return fields;
    }
    // Checked before preparing, so that an unknown name gives an empty result instead of a server
    // error.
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
