/*
 * Turns the column dialog's choices into DDL text and queues the compile steps that carry it out.
 * chosenType reduces the choices to a type, BuildColumnTypeText adds the clauses, BuildColumnDDL
 * wraps them in CREATE TABLE or ALTER TABLE, and AddNewColumnSteps queues the statement and what
 * depends on it. When NotNullWaitsForFill, fed by TableHasRows, holds back the NOT NULL,
 * AddFillNotNullSteps has to follow, or the column stays nullable.
 */
#include "ColumnDDL.h"

#include "model/FieldTypeList.h"
#include "model/SqlTextRule.h"
#include "model/SqlTypeText.h"

namespace editors {

namespace {
const QString CRLF = QStringLiteral("\r\n");

// The chosen type with its array bounds and character set, or the chosen domain.
model::ColumnType chosenType(const ColumnEdits& edits)
{
    // COMPUTED BY would land here too, but BuildColumnTypeText returns before asking for a type in
    // that case.
    if (edits.base != ColumnBase::StandardType)
        return {.domain = edits.domain.trimmed()};
    model::ColumnType type = model::ColumnTypeOfListCode(edits.typeCode, edits.length, edits.scale);
    type.dimensions = edits.dimensions;
    // The character set box may still hold a choice made for another type, so it counts only for
    // codes that use one.
    if (TypeCodeHasCharset(edits.typeCode) && !IsNoneChosen(edits.charset))
        type.characterSet = edits.charset.trimmed();
    return type;
}
} // namespace

bool IsNoneChosen(const QString& name)
{
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() || trimmed.compare(QLatin1String("NONE"), Qt::CaseInsensitive) == 0;
}

model::SqlTypeOptions TypeTextOptions(bool caseSensitiveNames)
{
    // Dialect 3 is the one with case-sensitive quoted names; the number also decides how
    // timestamps are spelled and how a collation name is quoted.
    return {.spelling = model::SqlTypeSpelling::Compact, .dialect = caseSensitiveNames ? 3 : 1,
            .withCharacterSet = true};
}

QString CollationLine(const QString& collation, bool caseSensitiveNames)
{
    const model::ClauseOptions options{.names = model::ServerNameOptions(TypeTextOptions(caseSensitiveNames).dialect),
                                       .start = model::ClauseOptions::Start::NewLine};
    return model::CollationClause(model::Identifier(collation.trimmed()), options) + QLatin1Char(' ');
}

QString TypeTextOfCode(int code, int length, int scale, bool caseSensitiveNames)
{
    return model::SqlTypeText(model::ColumnTypeOfListCode(code, length, scale), TypeTextOptions(caseSensitiveNames));
}

bool TypeCodeTakesQuotedValue(int code)
{
    return code == 4 || code == 5 || code == 6 || code == 8 || code == 9;
}

bool TypeCodeHasLength(int code)
{
    return code == 6 || code == 9 || code == 10 || code == 11 || code == 12;
}

bool TypeCodeHasScale(int code)
{
    return code == 10 || code == 11 || code == 12;
}

bool TypeCodeHasCharset(int code)
{
    return code == 6 || code == 9 || code == 10;
}

bool TypeCodeHasCollation(int code)
{
    return code == 6 || code == 9;
}

bool TypeCodeAllowsAutoIncrement(int code)
{
    return code == 1 || code == 2 || code == BigintTypeCode;
}

QString NumericSizeError(int code, int precision, int scale)
{
    // A scale equal to the precision passes. While 18 is being typed over the old precision, the
    // pair can briefly be precision 1 with scale 4, which gives the error text.
    if ((code != 11 && code != 12) || scale <= precision)
        return {};
    return QStringLiteral("The scale (%1) cannot be larger than the precision (%2).").arg(scale).arg(precision);
}

QString ColumnTypeError(const ColumnEdits& edits)
{
    return edits.base == ColumnBase::StandardType ? NumericSizeError(edits.typeCode, edits.length, edits.scale)
                                                  : QString();
}

QString BuildColumnTypeText(const ColumnEdits& edits, const model::NameQuoter& formatName, bool caseSensitiveNames)
{
    // A computed column takes no default, NOT NULL, check or collation, so whatever those boxes
    // hold is ignored.
    if (edits.base == ColumnBase::ComputedBy)
        return QStringLiteral(" COMPUTED BY ") + model::parenthesizedOnce(edits.computedBy.trimmed());
    const bool standard = edits.base == ColumnBase::StandardType;
    model::SqlTypeOptions options = TypeTextOptions(caseSensitiveNames);
    options.domainName = formatName;
    const model::ColumnType type = chosenType(edits);
    QString text = QLatin1Char(' ') + model::SqlTypeText(type, options);
    // Only a type with a character set gets this trailing blank; the clauses below begin on new
    // lines and do not depend on it.
    if (!type.characterSet.isEmpty())
        text += QLatin1Char(' ');
    // The order of the clauses is fixed by Firebird's grammar: DEFAULT comes straight after the
    // type, then NOT NULL and CHECK, with the collation last. The default is written as it was
    // typed, so text values must already carry their quotes.
    if (const QString value = edits.defaultValue.trimmed(); !value.isEmpty())
        text += CRLF + QStringLiteral("DEFAULT ") + value + QLatin1Char(' ');
    if (edits.notNull)
        text += CRLF + QStringLiteral("NOT NULL ");
    if (const QString check = edits.check.trimmed(); !check.isEmpty())
        text += CRLF + QStringLiteral("CHECK ") + model::parenthesized(check) + QLatin1Char(' ');
    // A domain column has its own collation choice. For a standard type the choice is dropped
    // unless the code allows one, so a collation left over from a VARCHAR is not written after an
    // INTEGER.
    const QString collation = standard ? (TypeCodeHasCollation(edits.typeCode) ? edits.collation : QString())
                                       : edits.domainCollation;
    if (!IsNoneChosen(collation))
        text += CollationLine(collation, caseSensitiveNames);
    return text;
}

QString BuildColumnDDL(const ColumnEdits& edits, const model::NameQuoter& formatName, bool caseSensitiveNames)
{
    // An empty answer means the choices are incomplete. A scale above the precision is not caught
    // here; ColumnTypeError has to be asked for that.
    switch (edits.base) {
    case ColumnBase::Domain:
        if (edits.domain.trimmed().isEmpty())
            return {};
        break;
    case ColumnBase::StandardType:
        if (TypeTextOfCode(edits.typeCode, edits.length, edits.scale, caseSensitiveNames).isEmpty())
            return {};
        break;
    case ColumnBase::ComputedBy:
        if (edits.computedBy.trimmed().isEmpty())
            return {};
        break;
    }
    const QString table = formatName(edits.table.trimmed());
    const QString column = formatName(edits.column.trimmed());
    const QString type = BuildColumnTypeText(edits, formatName, caseSensitiveNames);
    // Column ID of type INTEGER in table T gives "CREATE TABLE T (", then "ID INTEGER", then ")",
    // each on its own line. Any other mode adds the column to the existing table.
    if (edits.mode == ColumnDialogMode::NewTable)
        return QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" (") + CRLF + column + type + CRLF
               + QLatin1Char(')');
    return QStringLiteral("ALTER TABLE ") + table + CRLF + QStringLiteral("ADD ") + column + type;
}

bool NotNullWaitsForFill(const ColumnEdits& edits, bool tableHasRows)
{
    // Each condition rules out a case that needs no filling: a new table has no rows, a computed
    // column stores nothing, and a default supplies a value.
    return edits.mode == ColumnDialogMode::AddColumn && edits.notNull && edits.base != ColumnBase::ComputedBy
           && edits.defaultValue.trimmed().isEmpty() && tableHasRows;
}

QString AddNewColumnSteps(const ColumnEdits& edits, model::TCompileSequence& sequence, bool caseSensitiveNames,
                          bool notNullAfterFill)
{
    const QString table = edits.table.trimmed();
    const QString column = edits.column.trimmed();
    // The change is made on a copy, so the caller's edits still say NOT NULL when it decides
    // whether to add the fill steps.
    ColumnEdits added = edits;
    if (notNullAfterFill)
        added.notNull = false;
    // The text is queued without a test for empty, so the caller must have made sure that the
    // column has a complete type.
    const QString ddl = BuildColumnDDL(added, sequence.quoter(), caseSensitiveNames);
    QString caption;
    if (edits.mode == ColumnDialogMode::NewTable) {
        sequence.AddCreateTable(table, ddl);
        caption = QStringLiteral("Creating table ") + table + QStringLiteral("...");
    } else {
        sequence.AddFieldStatement(column, ddl);
        caption = QStringLiteral("Adding new field to table ") + table + QStringLiteral("...");
    }
    // The key, the description and the trigger refer to the column, so they are queued after the
    // statement that creates it. The key of ORDERS is named PK_ORDERS.
    if (edits.primaryKey)
        sequence.AddPrimaryKey(table, QStringLiteral("PK_") + table, {column});
    if (!edits.description.trimmed().isEmpty())
        sequence.AddColumnDescription(table, column, edits.description.split(QLatin1Char('\n')));
    AddAutoIncrementSteps(edits, sequence);
    return caption;
}

void AddAutoIncrementSteps(const ColumnEdits& edits, model::TCompileSequence& sequence)
{
    // The create flags may still be set when the dialog does not offer auto-increment; this test
    // keeps them from taking effect.
    if (!edits.autoIncrementOffered)
        return;
    // The generator comes before the trigger and procedure because their bodies use it.
    if (edits.createGenerator) {
        const QString generator = edits.generator.trimmed();
        sequence.AddCreateGenerator(generator);
        // A new generator already stands at 0, so only another value needs a step of its own.
        if (edits.initialValue != 0)
            sequence.AddSetGenerator(generator, edits.initialValue);
    }
    if (edits.createTrigger)
        sequence.AddCreateTrigger(QString(), edits.triggerText);
    // The name is read from the text itself, so a name changed there is the one recorded for the
    // step.
    if (edits.createProcedure)
        sequence.AddCreateProcedure(WrapperProcedureName(edits.procedureText), edits.procedureText);
}

void AddFillNotNullSteps(const QString& table, const QString& column, const QString& value,
                         model::TCompileSequence& sequence)
{
    // The fill has to run first: rows that still hold NULL would conflict with the NOT NULL set by
    // the next step. The value goes in as an SQL literal, so the caller quotes it for the types
    // that TypeCodeTakesQuotedValue names.
    sequence.AddUpdateColumn(table, column, value);
    model::TCompileStatement step;
    step.Kind = model::TCompileStatementKind::ColumnChange;
    step.ObjectName = column;
    step.ObjectType = 10;
    step.SQLText = QStringLiteral("ALTER TABLE ") + sequence.quoter()(table) + QStringLiteral(" ALTER ")
                   + sequence.quoter()(column) + QStringLiteral(" SET NOT NULL");
    sequence.AddStatement(step);
}

QString WrapperProcedureName(const QString& procedureText)
{
    // Parsing is left to the compile sequence, so the name is found by the same rule that it uses
    // for created objects.
    return model::TCompileSequence::GetCreatedObjectName(procedureText, model::ObjectKind::Procedure);
}

} // namespace editors

#include "model/CatalogueSession.h"

namespace editors {

bool TableHasRows(model::CatalogueSession& session, const QString& table, const model::NameQuoter& formatName)
{
    bool found = false;
    // One row is enough to answer, so the query stops at the first and the row callback has
    // nothing to do. A failed read looks like an empty table, and NotNullWaitsForFill then leaves
    // the NOT NULL in the ADD statement.
    if (!session.readOne(QStringLiteral("select first 1 1 from ") + formatName(table.trimmed()), {},
                         [](const model::CatalogueRow&) {}, &found))
        return false;
    return found;
}

bool ColumnHoldsValues(model::CatalogueSession& session, const QString& table, const QString& column,
                       const model::NameQuoter& formatName)
{
    bool found = false;
    // The names are quoted exactly as given, without the trimming that TableHasRows does, so
    // blanks around them would become part of the name.
    if (!session.readOne(QStringLiteral("select first 1 1 from ") + formatName(table) + QStringLiteral(" where ")
                             + formatName(column) + QStringLiteral(" is not null"),
                         {}, [](const model::CatalogueRow&) {}, &found))
        return false;
    return found;
}

} // namespace editors
