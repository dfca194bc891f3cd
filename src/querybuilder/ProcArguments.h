#pragma once
// A procedure box's argument list in the FROM clause, and reading it back. Values are written
// as Firebird 3 reads them in any locale: strings with inner quotes doubled, ISO dates and
// times, "." as decimal point, TRUE and FALSE. An unassigned parameter is a ":NAME" placeholder.
#include "kito/NumberForm.h"
#include "model/DateTimeForm.h"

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
// The argument as a box shows it for editing: a number in the user's number form ("1.234,5"
// under de_DE), anything else as written for the row.
QString ProcArgumentShownText(const TnoxJXListItem& row, int index,
                              const kito::NumberForm& form = kito::NumberForm::current());
// Sets a parameter row from what the user typed in a box: a number in the user's number form, a
// date or time by the grid's masks first, then ISO 8601; a quoted text is unquoted. False, row
// unchanged, when it is no value of the row's type.
bool assignTypedProcArgument(TnoxJXListItem& row, const QString& text,
                             const kito::NumberForm& form = kito::NumberForm::current(),
                             const model::DateTimeForm& dates = model::DateTimeForm::current());

} // namespace querybuilder
