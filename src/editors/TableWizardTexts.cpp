/*
 * Builds the SQL text of the procedures and the view that the wizards offer for a table, and
 * queues the procedures for compiling. The builders first narrow the column list, then turn it
 * into parameters, names or tests, and join those with `lines`. A parameter bears the same
 * formatted name as its column, which is how the assignments and INTO lists match the
 * declarations. MakeProcedureName supplies default names, and AddProcedureWizardSteps turns
 * finished texts into create, alter and grant steps.
 */
#include "TableWizardTexts.h"

#include "model/TCompileSequence.h"
#include "model/Privileges.h"

namespace editors {

namespace {

constexpr int ProcedureObject = 3;
constexpr int UserGrantee = 1;

QString blanks(int count)
{
    return QString(count, QLatin1Char(' '));
}

// The items each on its own line, all but the first after `indent` blanks, separated by `joint`.
QString lines(const QStringList& items, int firstIndent, int indent, const QString& joint = QStringLiteral(","))
{
    // The first item has its own indent because it may continue a line already begun. After
    // "RETURNS (", which is 9 characters long, the indents 0 and 9 put all items in one column.
    QString text;
    for (qsizetype index = 0; index < items.size(); ++index) {
        // The joint ends the previous line, so nothing trails after the last item, and an empty
        // list gives an empty text.
        if (index > 0)
            text += joint + QLatin1Char('\n');
        text += blanks(index == 0 ? firstIndent : indent) + items[index];
    }
    return text;
}

QStringList parameters(const QList<WizardColumn>& columns, const NameFormatter& format)
{
    QStringList items;
    for (const WizardColumn& column : columns)
        items << format(column.name) + QLatin1Char(' ') + column.typeText;
    return items;
}

QStringList names(const QList<WizardColumn>& columns, const NameFormatter& format, const QString& prefix = {})
{
    QStringList items;
    for (const WizardColumn& column : columns)
        items << prefix + format(column.name);
    return items;
}

// A column ID gives "ID = :ID", which serves both as an assignment in SET and as a comparison in
// WHERE.
QString assignment(const WizardColumn& column, const NameFormatter& format)
{
    const QString name = format(column.name);
    return name + QStringLiteral(" = :") + name;
}

// Two columns A and B give "(A = :A) AND" and, on the next line, "(B = :B)". The columns need not
// be keys: the update procedure passes its unticked ones.
QString keyTests(const QList<WizardColumn>& columns, const NameFormatter& format)
{
    QStringList tests;
    for (const WizardColumn& column : columns)
        tests << QLatin1Char('(') + assignment(column, format) + QLatin1Char(')');
    return lines(tests, 4, 4, QStringLiteral(" AND "));
}

QList<WizardColumn> keyColumns(const QList<WizardColumn>& columns)
{
    QList<WizardColumn> keys;
    for (const WizardColumn& column : columns)
        if (column.key)
            keys << column;
    return keys;
}

} // namespace

// Array columns are left out in both cases; computed ones only when the procedure writes, since
// they cannot be assigned but can be selected.
QList<WizardColumn> ProcedureColumns(const QList<WizardColumn>& columns, bool writes)
{
    QList<WizardColumn> usable;
    for (const WizardColumn& column : columns)
        if (!column.array && !(writes && column.computed))
            usable << column;
    return usable;
}

// No tick at all means every column, so the result is empty only when the input is. The order of
// the input is kept.
QList<WizardColumn> ChosenColumns(const QList<WizardColumn>& columns)
{
    QList<WizardColumn> chosen;
    for (const WizardColumn& column : columns)
        if (column.ticked)
            chosen << column;
    return chosen.isEmpty() ? columns : chosen;
}

QString BuildSelectProcedure(const QString& name, const QString& table, const QList<WizardColumn>& columns,
                             const NameFormatter& format)
{
    // Filtering comes before choosing: if the only ticked column is an array, it drops out first
    // and all usable columns are taken instead of none.
    const QList<WizardColumn> chosen = ChosenColumns(ProcedureColumns(columns, false));
    // The SELECT and INTO lists come from the same `chosen` list, because SQL pairs them by
    // position. The indents 9, 13 and 11 are the lengths of the text before each first item.
    return QStringLiteral("CREATE PROCEDURE ") + format(name) + QStringLiteral("\nRETURNS (")
           + lines(parameters(chosen, format), 0, 9) + QStringLiteral(")\nAS\nBEGIN\n  FOR SELECT ")
           + lines(names(chosen, format), 0, 13) + QStringLiteral("\n      FROM ") + format(table)
           + QStringLiteral("\n      INTO ") + lines(names(chosen, format, QStringLiteral(":")), 0, 11)
           + QStringLiteral("\n  DO\n      BEGIN\n        SUSPEND;\n      END\nEND");
}

QString BuildInsertProcedure(const QString& name, const QString& table, const QList<WizardColumn>& columns,
                             const NameFormatter& format)
{
    const QList<WizardColumn> chosen = ChosenColumns(ProcedureColumns(columns, true));
    // The column list and the VALUES list must have the same order and length, so both are made
    // from `chosen`.
    return QStringLiteral("CREATE PROCEDURE ") + format(name) + QStringLiteral(" (\n")
           + lines(parameters(chosen, format), 4, 4) + QStringLiteral(")\nAS\nBEGIN\n  INSERT INTO ") + format(table)
           + QStringLiteral(" (\n") + lines(names(chosen, format), 4, 4) + QStringLiteral(")\n  VALUES (\n")
           + lines(names(chosen, format, QStringLiteral(":")), 4, 4) + QStringLiteral(");\nEND");
}

QString BuildUpdateProcedure(const QString& name, const QString& table, const QList<WizardColumn>& listed,
                             const NameFormatter& format)
{
    // All writable columns become parameters, not just the ticked ones, since the unticked ones
    // are needed for the tests. With NAME ticked and ID not, the body is SET NAME = :NAME and
    // WHERE (ID = :ID).
    const QList<WizardColumn> columns = ProcedureColumns(listed, true);
    const QList<WizardColumn> chosen = ChosenColumns(columns);
    QStringList assignments;
    QList<WizardColumn> tested;
    for (const WizardColumn& column : columns) {
        // Compared by name because `chosen` holds copies of the columns.
        const bool isChosen = std::any_of(chosen.begin(), chosen.end(),
                                          [&](const WizardColumn& item) { return item.name == column.name; });
        if (isChosen)
            assignments << assignment(column, format);
        else
            tested << column;
    }
    QString body = lines(assignments, 4, 4);
    // WHERE is added only together with tests, as the bare keyword would not parse.
    if (!tested.isEmpty())
        body += QStringLiteral("\n  WHERE\n") + keyTests(tested, format);
    return QStringLiteral("CREATE PROCEDURE ") + format(name) + QStringLiteral(" (\n")
           + lines(parameters(columns, format), 2, 2) + QStringLiteral(")\nAS\nBEGIN\n  UPDATE ") + format(table)
           + QStringLiteral("\n  SET\n") + body + QStringLiteral(";\nEND");
}

bool HasDeleteProcedure(const QList<WizardColumn>& columns)
{
    // Uses the same selection as BuildDeleteProcedure, so this is true exactly when that one
    // returns a text.
    return !keyColumns(columns).isEmpty();
}

QString BuildDeleteProcedure(const QString& name, const QString& table, const QList<WizardColumn>& columns,
                             const NameFormatter& format)
{
    // Ticks play no part here: a composite key is tested with all its columns, as a part of it
    // could match several rows.
    const QList<WizardColumn> keys = keyColumns(columns);
    if (keys.isEmpty())
        return {};
    return QStringLiteral("CREATE PROCEDURE ") + format(name) + QStringLiteral(" (\n")
           + lines(parameters(keys, format), 2, 2) + QStringLiteral(")\nAS\nBEGIN\n  DELETE FROM ") + format(table)
           + QStringLiteral("\n  WHERE\n") + keyTests(keys, format) + QStringLiteral(";\nEND");
}

QString BuildViewText(const QString& view, const QString& table, const QList<WizardColumn>& columns,
                      const NameFormatter& format)
{
    // The columns do not pass through ProcedureColumns, so computed and array columns can appear
    // in the view. The tab is put before the formatted name and so stays outside any quoting.
    const QStringList chosen = names(ChosenColumns(columns), format, QStringLiteral("\t"));
    // Used twice below, for the view's column names and for the SELECT, which keeps the two
    // matched by position.
    const QString list = lines(chosen, 0, 0);
    return QStringLiteral("CREATE VIEW ") + format(view) + QStringLiteral("(\n") + list
           + QStringLiteral(")\nAS\nSELECT\n") + list + QStringLiteral("\nFROM ") + format(table)
           + QLatin1Char(';');
}

QString MakeProcedureName(WizardProcedure kind, const QString& nameTemplate, const QString& table, int dialect)
{
    // Indexed by the value of `kind`, so the order must follow the values of WizardProcedure.
    static const char* const suffixes[] = {"_S", "_I", "_U", "_D"};
    QString name = nameTemplate;
    // Only the first placeholder is replaced, in any letter case; 11 is its length with the
    // brackets. "GET_[tablename]" with table ORDERS gives GET_ORDERS.
    const qsizetype at = name.indexOf(QStringLiteral("[TableName]"), 0, Qt::CaseInsensitive);
    if (at >= 0)
        name.replace(at, 11, table);
    // The suffix belongs to this fallback alone: a template that yields a name is used without
    // one.
    if (name.isEmpty())
        name = table + QLatin1String(suffixes[int(kind)]);
    // Below dialect 3 there are no quoted identifiers, and unquoted names are stored in upper
    // case.
    return dialect < 3 ? name.toUpper() : name;
}

QString MakeViewName(const QString& table)
{
    return table + QStringLiteral("_View");
}

void AddProcedureWizardSteps(model::TCompileSequence& sequence, const QList<WizardProcedureText>& procedures,
                             const QStringList& existing, bool grantToPublic)
{
    for (const WizardProcedureText& procedure : procedures) {
        // The match ignores case, so Orders_I alters an existing ORDERS_I instead of trying to
        // create it.
        if (existing.contains(procedure.name, Qt::CaseInsensitive))
            sequence.AddAlterProcedure(procedure.name, CreateToAlter(procedure.text));
        else
            sequence.AddCreateProcedure(procedure.name, procedure.text);
    }
    if (!grantToPublic)
        return;
    // Grants go in a second pass, so they follow all create and alter steps: for A and B the order
    // is A, B, grant on A, grant on B.
    for (const WizardProcedureText& procedure : procedures)
        sequence.AddGrant(QStringLiteral("PUBLIC"), procedure.name, UserGrantee, ProcedureObject,
                          model::Privilege::Execute);
}

} // namespace editors
