#pragma once
// How the dBase field types read from and write to their fixed-width record text. Pure
// functions over bytes; the record set and the dataset apply them.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <optional>

namespace converter {

struct DBFDescriptor;

// The number a field holds as exact decimal text ("-12.50", "123456789012345678"): its digits,
// a minus sign and the first "." or "," as the decimal point; everything else is dropped. No
// digits reads as "0".
QString ReadDBFDecimalText(const QByteArray& text);
// The same number as the nearest double.
double ReadDBFNumber(const QByteArray& text);
// YYYYMMDD; a blank or impossible date has no value.
std::optional<QDate> ReadDBFDate(const QByteArray& text);
// Only an upper-case "T" is true.
bool ReadDBFLogical(const QByteArray& text);
// A memo block number; blank or not a number is 0.
quint32 ReadDBFBlock(const QByteArray& text);
// Character text as stored, cut at the first NUL.
QByteArray ReadDBFCharacters(const QByteArray& text);

// The field's bytes for a number: with decimals "%*.*f", without them the rounded value padded
// with zeros to the full width. A value wider than the field throws instead of being cut.
QByteArray FormatDBFNumber(double value, const DBFDescriptor& field);
QByteArray FormatDBFDate(const QDate& date);
QByteArray FormatDBFLogical(bool value);
QByteArray FormatDBFBlock(quint32 block, const DBFDescriptor& field);
// Padded with blanks to the field length, cut to it.
QByteArray FormatDBFCharacters(const QByteArray& text, const DBFDescriptor& field);

} // namespace converter
