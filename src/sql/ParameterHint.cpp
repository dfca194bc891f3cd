/*
 * Finds out what kind of routine a name is, loads its parameters from the catalogue and turns them
 * into short entries, which are then split into rows. LoadHintEntries takes a kind such as
 * CallKindOf returns, builds procedure or function entries and lets FinishHintEntries add the
 * separators. LayoutHintRows takes entries in that finished form, so that the measured widths
 * include the separators.
 */
#include "ParameterHint.h"

#include "model/CatalogueSession.h"
#include "model/ColumnReader.h"
#include "model/FunctionReader.h"
#include "model/MetadataCache.h"
#include "model/Quoting.h"
#include "model/TjxDatabase.h"
#include "model/TjxObjectsList.h"
#include "model/TjxParamsList.h"
#include "model/TjxUDFParamsList.h"

namespace sql {

namespace {

// Type texts as a call writes them: VARCHAR (20) gives VARCHAR(20), NUMERIC (9, 2) NUMERIC(9,2).
QString compactTypeText(QString type)
{
    type.replace(QStringLiteral(" ("), QStringLiteral("("));
    type.replace(QStringLiteral(", "), QStringLiteral(","));
    return type;
}

// INTEGER gives Integer, VARCHAR(20) gives Varchar(20).
QString initialCapitalOnly(const QString& type)
{
    // Lowers the whole text before raising the first letter, so DOUBLE PRECISION gives Double
    // precision.
    QString result = compactTypeText(type).toLower();
    if (!result.isEmpty())
        result[0] = result.at(0).toUpper();
    return result;
}

QString namedEntry(const QString& name, const QString& type, bool checkReservedWords)
{
    return model::QuoteIdentifier(name, checkReservedWords) + QStringLiteral(" : ") + initialCapitalOnly(type);
}

} // namespace

QString NoParametersText()
{
    return QStringLiteral("** No parameters expected **");
}

HintCallKind CallKindOf(const QString& name, const model::TjxObjectsList& procedures,
                        const model::TjxObjectsList& functions)
{
    if (name.trimmed().isEmpty())
        return HintCallKind::None;
    // Procedures are asked first, so a name held by both lists counts as a procedure.
    if (procedures.RecordList::indexOf(name, Qt::CaseSensitive) >= 0)
        return HintCallKind::Procedure;
    if (functions.RecordList::indexOf(name, Qt::CaseSensitive) >= 0)
        return HintCallKind::Function;
    return HintCallKind::None;
}

QStringList ProcedureHintEntries(const model::TjxParamsList& parameters, bool checkReservedWords)
{
    QStringList entries;
    for (int i = 0; i < parameters.count(); ++i) {
        if (parameters.GetIsInput(i) && !parameters.name(i).isEmpty())
            entries << namedEntry(parameters.name(i), parameters.GetTypeText(i), checkReservedWords);
    }
    return entries;
}

QStringList FunctionHintEntries(const QList<FunctionArgument>& arguments, bool checkReservedWords)
{
    QStringList entries;
    for (int i = 0; i < arguments.size(); ++i) {
        const FunctionArgument& argument = arguments.at(i);
        // The number is the argument's place in the full list, counted from 1, so an unnamed third
        // argument is Param_3 even after two named ones. Its type keeps its capitals.
        if (argument.name.isEmpty())
            entries << QStringLiteral("Param_%1 : %2").arg(i + 1).arg(compactTypeText(argument.typeText));
        else
            entries << namedEntry(argument.name, argument.typeText, checkReservedWords);
    }
    return entries;
}

QStringList FinishHintEntries(QStringList entries)
{
    if (entries.isEmpty())
        return {NoParametersText()};
    for (qsizetype i = 0; i + 1 < entries.size(); ++i)
        entries[i] += QStringLiteral("; ");
    return entries;
}

QStringList LoadHintEntries(model::TjxDatabase& database, const QString& name, HintCallKind kind)
{
    model::CatalogueSession* session = database.catalogueSession();
    // An empty list means there is nothing to show; a routine that was read but has no parameters
    // gives the one entry from NoParametersText instead.
    if (!session || kind == HintCallKind::None)
        return {};
    const bool checkReservedWords = database.settings().quoteReservedWords;
    if (kind == HintCallKind::Procedure) {
        model::TjxParamsList parameters;
        if (!model::ColumnReader(*session).LoadProcedureParams(parameters, model::ParameterDirection::Input, name))
            return {};
        return FinishHintEntries(ProcedureHintEntries(parameters, checkReservedWords));
    }
    model::TjxUDFParamsList list;
    if (!model::FunctionReader(*session).LoadUDFParams(list, name, true))
        return {};
    const model::TjxObjectsList& functions = database.GetObjectList(model::TjxObjectType::Function);
    const int cached = functions.RecordList::indexOf(name, Qt::CaseSensitive);
    // A function absent from the cached list is treated as external: its argument names are left
    // out and the entries read Param_1, Param_2.
    const bool psql = cached >= 0 && model::IsPsqlFunction(functions.record(cached));
    QList<FunctionArgument> arguments;
    for (int i = 0; i < list.count(); ++i)
        arguments.append({psql ? list.record(i).name : QString(), list.GetTypeText(i, session->dialect())});
    return FinishHintEntries(FunctionHintEntries(arguments, checkReservedWords));
}

HintRows LayoutHintRows(const QStringList& entries, int currentIndex, int maxRowWidth, const HintMeasure& measure)
{
    HintRows rows;
    rows.rowCount = entries.isEmpty() ? 0 : 1;
    int x = 0;
    for (int i = 0; i < entries.size(); ++i) {
        const int width = measure(entries.at(i), i + 1 == currentIndex);
        // With a row width of 100, entries of 60, 50 and 30 go to rows 1, 2 and 2, and widest is
        // 80. An entry that ends exactly at the limit still fits. The test for x > 0 keeps an
        // oversized entry at the start of a row from leaving that row empty; widest may then
        // exceed maxRowWidth.
        if (x > 0 && x + width > maxRowWidth) {
            ++rows.rowCount;
            x = 0;
        }
        rows.rowOfEntry << rows.rowCount;
        x += width;
        rows.widest = std::max(rows.widest, x);
    }
    return rows;
}

} // namespace sql
