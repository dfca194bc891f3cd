#pragma once
// How the dBase field types read from and write to their fixed-width record text. Pure
// functions over bytes; the record set and the dataset apply them.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <optional>

namespace converter {

struct DBFDescriptor;

// The number a field holds as exact decimal text ("-12.50", "123456789012345678"): blanks around
// it, a sign, digits with "." or "," as the decimal point, and an exponent ("1.5E-3"), which moves
// the point ("0.0015"). A blank field reads as "0"; any other text, or an exponent beyond 400,
// is not a number and has no value.
std::optional<QString> ReadDBFDecimalText(const QByteArray& text);
// The same number as the nearest double; nothing when it is not a number or lies outside the
// range of a double.
std::optional<double> ReadDBFNumber(const QByteArray& text);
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
