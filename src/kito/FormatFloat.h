#pragma once
// Number patterns of display formats ("#,##0.00", "0.0;-0.0;zero", "0 'pcs'"): up to three
// sections for positive, negative and zero values; "0" a digit always shown, "#" a digit shown
// when significant, "." the decimal separator, "," anywhere before it groups thousands; quoted
// text and other characters are written as they stand. The value is rounded half away from zero.
#include <QChar>
#include <QString>

namespace kito {

QString FormatFloat(const QString& pattern, double value, QChar decimalSeparator = QLatin1Char('.'),
                    QChar thousandSeparator = QLatin1Char(','));

} // namespace kito
