#pragma once
// The text side of the parameter hint: which kind of routine a called name is, the entries the
// hint shows for its parameters ("A : Integer; ", "Param_1 : INTEGER"), and how the entries
// wrap into rows. Widget-free; the hint window measures with its fonts and paints the result.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace model {
class TjxDatabase;
class TjxObjectsList;
class TjxParamsList;
class TjxUDFParamsList;
} // namespace model

namespace sql {

// The kinds of callee, numbered as the code-insight kinds.
enum class HintCallKind { None = 0, Procedure = 4, Function = 8 };

// The text shown for a routine without parameters.
QString NoParametersText();

// A stored procedure when the procedure cache holds the name, else a function when the
// functions cache does; names compare exactly (the caller upper-cased unquoted names).
HintCallKind CallKindOf(const QString& name, const model::TjxObjectsList& procedures,
                        const model::TjxObjectsList& functions);

// The procedure's input parameters: the quoted name, " : " and the type with only its first
// letter upper case (Integer, Varchar(20)).
QStringList ProcedureHintEntries(const model::TjxParamsList& parameters, bool checkReservedWords);
// A function's arguments without its return value: a PSQL function's as its procedure's are
// (name, type); an external function's as "Param_<n> : <TYPE>".
struct FunctionArgument {
    QString name; // empty for external functions
    QString typeText;
};
QStringList FunctionHintEntries(const QList<FunctionArgument>& arguments, bool checkReservedWords);
// "; " after every entry but the last; the no-parameters text for an empty list.
QStringList FinishHintEntries(QStringList entries);

// The entries of a call read from the database's catalogue; empty when the read failed or the
// name is no routine of the database.
QStringList LoadHintEntries(model::TjxDatabase& database, const QString& name, HintCallKind kind);

struct HintRows {
    QList<int> rowOfEntry; // 1-based
    int rowCount = 0;
    int widest = 0;
};
// Lays the entries out left to right, starting a new row when an entry would end beyond
// maxRowWidth; the current entry (1-based) is measured bold. An entry wider than a row by
// itself stands alone in its row.
using HintMeasure = std::function<int(const QString& entry, bool bold)>;
HintRows LayoutHintRows(const QStringList& entries, int currentIndex, int maxRowWidth, const HintMeasure& measure);

} // namespace sql
