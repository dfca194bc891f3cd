#pragma once
// Small text routines the shell's windows share.
#include <QString>

namespace model {

// Replaces every occurrence (case-sensitive unless told), scanning left to right; replaced text is not
// searched again.
QString ReplaceAll(const QString& text, const QString& find, const QString& replacement,
                   Qt::CaseSensitivity sensitivity = Qt::CaseSensitive);
// Deletes every blank that directly follows another blank.
QString RemoveDoubleSpaces(const QString& text);
// Upper-case hexadecimal text of the value with at least `digits` digits.
QString IntToHexText(qint64 value, int digits);
// Reads hexadecimal text with or without a leading "$"; 0 when it is not a number.
qint64 HexToInt(const QString& text);

} // namespace model
