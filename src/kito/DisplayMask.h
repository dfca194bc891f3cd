#pragma once
// Formats numbers and dates by the display masks of the grid options: number masks of "0"
// (a digit always shown), "#" (a digit shown when significant), "," (thousands grouping) and
// "." (decimal point), as in "#,###,##0.000"; date masks of yyyy, yy, mm (month, or minutes
// right after an hour), m, dd, d, hh, h, nn, n, ss, s, zzz and quoted literals, as in
// "mm/dd/yyyy hh:mm:ss". Other characters are copied. A number mask's "," and "." are written as
// the grouping and decimal marks of the number form (the user's: 1,000 shows "1.000" under de_DE),
// so that the text reads back through the same form. Plain functions.
#include "NumberForm.h"

#include <QDateTime>
#include <QString>

namespace kito {

QString FormatNumberMask(const QString& mask, double value, const NumberForm& form = NumberForm::current());
// The mask's look (prefix, grouping, suffix) with room for at least `decimals` decimals: a
// value the mask's own decimals would round shown in the same form as the values they do not.
QString FormatNumberMaskWithDecimals(const QString& mask, double value, int decimals, const NumberForm& form);
// Exact: the digits of an integer never pass through floating point.
QString FormatIntegerMask(const QString& mask, qint64 value, const NumberForm& form = NumberForm::current());
QString FormatDateTimeMask(const QString& mask, const QDateTime& value);
// The Qt date and time format that writes what the mask writes ("mm/dd/yyyy hh:mm:ss" is
// "MM/dd/yyyy HH:mm:ss"), for boxes that show and read a value as the grid shows it.
QString DateTimeMaskFormat(const QString& mask);

} // namespace kito
