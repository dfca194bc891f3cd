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
// What a date or logical field holds: a value, nothing (the field was left unset), or text that
// is no value of the field's kind.
enum class DBFReading { Value, Unset, Invalid };

// YYYYMMDD. Blanks and zeros alone leave the date unset; any other text that is no day of the
// calendar (20231301) is invalid.
DBFReading ReadDBFDate(const QByteArray& text, QDate& date);
// Every form dBase and FoxPro write: T, t, Y and y are true, F, f, N and n false, "?" and a blank
// leave it unset; any other byte is invalid.
DBFReading ReadDBFLogical(const QByteArray& text, bool& value);
// Visual FoxPro marks its tables with the version bytes 0x30 to 0x32.
bool IsVisualFoxPro(quint8 version);
// The double a Visual FoxPro B field keeps in its eight bytes, little-endian; nothing for a field
// of another length.
std::optional<double> ReadDBFDouble(const QByteArray& bytes);
QByteArray FormatDBFDouble(double value);
// Whether a memo field's text names no block: blanks, NULs or zeros alone. Any other text that
// is no block number is no memo reference at all.
bool IsBlankDBFBlock(const QByteArray& text);
// A memo block number: digits, or in a four-byte field (Visual FoxPro) a binary number; blank
// or not a number is 0.
quint32 ReadDBFBlock(const QByteArray& text);
// Text as a name or a number field stores it, cut at the first NUL.
QByteArray ReadDBFCharacters(const QByteArray& text);
// A number field's text without a padding of NULs: cut at the first NUL only when NULs and
// blanks alone follow it, since bytes after them are no padding and no number either.
QByteArray ReadDBFNumberText(const QByteArray& text);
// What a character field holds, as dbfread reads it: a NUL is part of the text and the bytes
// after it are kept; only a padding of NULs and blanks after the text goes when it holds a NUL
// (blanks alone stay, as dBase pads with them).
QByteArray ReadDBFText(const QByteArray& text);

// The field's bytes for a number: with decimals "%*.*f", without them the rounded value padded
// with zeros to the full width. A value wider than the field throws instead of being cut.
QByteArray FormatDBFNumber(double value, const DBFDescriptor& field);
QByteArray FormatDBFDate(const QDate& date);
QByteArray FormatDBFLogical(bool value);
QByteArray FormatDBFBlock(quint32 block, const DBFDescriptor& field);
// A memo field without a memo: blanks, or in a four-byte field (Visual FoxPro) the binary 0,
// since four blanks there read as a block number.
QByteArray BlankDBFBlock(const DBFDescriptor& field);
// Padded with blanks to the field length, cut to it.
QByteArray FormatDBFCharacters(const QByteArray& text, const DBFDescriptor& field);

} // namespace converter
