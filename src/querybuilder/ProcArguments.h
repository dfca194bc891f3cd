#pragma once
// A procedure box's argument list in the FROM clause, and reading it back. Values are written
// as Firebird 3 reads them in any locale: strings with inner quotes doubled, ISO dates and
// times, "." as decimal point, TRUE and FALSE. An unassigned parameter is a ":NAME" placeholder.
#include <QString>
#include <QVariant>

namespace querybuilder {

class TnoxJXTable;
struct TnoxJXListItem;

QString GetProcArguments(const TnoxJXTable& box);
// The name upper-cased with blanks as "_" and only "$", digits, letters and "_" kept;
// "Par" and the row index when nothing is left.
QString ParamPlaceholderName(const QString& name, int index);
// A parameter row's value as the diagram shows it; times to the ten-thousandth of a second.
QString ProcArgumentValueText(const QVariant& value);
// One argument as written for the row.
QString procArgumentText(const TnoxJXListItem& row, int index);
// Sets a parameter row from an argument's text: ":" or "?" leaves it unassigned, NULL sets
// NULL, other texts convert by the row's type. False, row unchanged, when the text does not
// convert.
bool assignProcArgument(TnoxJXListItem& row, const QString& text);

} // namespace querybuilder
