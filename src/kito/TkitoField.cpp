/*
 * Converts field values to and from text and passes reads and writes on to the owning dataset,
 * since a field stores no value itself. SetEditText runs ParseText, which picks a parser by field
 * type, and hands the result to the dataset; EditText goes the other way through FormatValue. The
 * text is in a fixed form, with a decimal point and year-first dates, whatever the user's locale.
 * Text that does not fit ends in refuse, which throws before the dataset is touched.
 */
#include "TkitoField.h"

#include "KitoError.h"
#include "NumberForm.h"
#include "TkitoDataSet.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>
#include <charconv>
#include <limits>

namespace kito {

namespace {

// FormatValue writes with these patterns and ParseText reads with them, so a change here must keep
// both directions matching.
const QString DateFormat = QStringLiteral("yyyy-MM-dd");
const QString TimeFormat = QStringLiteral("HH:mm:ss");
const QString DateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Being noreturn, it lets value-returning functions such as parseBoolean end in a call to it
// without a return statement.
[[noreturn]] void refuse(const QString& message)
{
    throw KitoError(message.toStdString());
}

QVariant parseInteger(const TkitoFieldDef& definition, const QString& text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok)
        refuse(QStringLiteral("'%1' is not a valid integer value").arg(text));
    // The limits start at the full 64-bit range, which ftLargeint keeps through the default case.
    // Narrower types tighten them: 40000 is refused for ftSmallint (at most 32767) but accepted
    // for ftWord (0 to 65535). Text beyond 64 bits has already failed in toLongLong.
    qint64 low = std::numeric_limits<qint64>::min();
    qint64 high = std::numeric_limits<qint64>::max();
    switch (definition.type) {
    case TFieldType::ftSmallint:
        low = std::numeric_limits<qint16>::min();
        high = std::numeric_limits<qint16>::max();
        break;
    case TFieldType::ftInteger:
        low = std::numeric_limits<qint32>::min();
        high = std::numeric_limits<qint32>::max();
        break;
    case TFieldType::ftWord:
        low = 0;
        high = std::numeric_limits<quint16>::max();
        break;
    default:
        break;
    }
    if (value < low || value > high)
        refuse(QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
                   .arg(value).arg(definition.name).arg(low).arg(high));
    return value;
}

// Exact decimal text, checked against precision and scale and written with `scale` decimals;
// surplus zeros after the point are no surplus digits.
QVariant parseExact(const TkitoFieldDef& definition, const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^([+-]?)(\\d*)(?:[.,](\\d*))?$"));
    const QRegularExpressionMatch match = number.match(text);
    // Digits may be missing on one side of the mark, as in "5," or ",5", but not on both, which
    // the pattern alone would let through.
    if (!match.hasMatch() || (match.captured(2).isEmpty() && match.captured(3).isEmpty()))
        refuse(QStringLiteral("'%1' is not a valid number").arg(text));
    QString whole = match.captured(2);
    QString fraction = match.captured(3);
    // Drops zeros only while there are more decimals than the scale: with scale 2, "1.500" becomes
    // 1.50, while "1.505" keeps its third decimal and is refused below.
    while (fraction.size() > definition.scale && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (fraction.size() > definition.scale)
        refuse(QStringLiteral("'%1' has more than %2 decimals for field '%3'").arg(text).arg(definition.scale).arg(definition.name));
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    // A lone zero takes up no digit, so 0.25 fits precision 2 with scale 2. The full scale is
    // reserved even when no decimals are typed: precision 5 with scale 2 leaves three whole
    // digits, so 1234 counts as 4 + 2 = 6 and is refused.
    const int wholeDigits = whole == QLatin1String("0") ? 0 : int(whole.size());
    if (definition.precision > 0 && wholeDigits + definition.scale > definition.precision)
        refuse(QStringLiteral("'%1' has too many digits for field '%2'").arg(text, definition.name));
    fraction = fraction.leftJustified(definition.scale, QLatin1Char('0'));
    // Zero loses its minus sign, so "-0,00" with scale 2 is stored as "0.00" and zero has a single
    // spelling.
    const bool zero = whole == QLatin1String("0") && !fraction.contains(QRegularExpression(QStringLiteral("[1-9]")));
    QString result = (match.captured(1) == QLatin1String("-") && !zero ? QStringLiteral("-") : QString()) + whole;
    if (definition.scale > 0)
        result += QLatin1Char('.') + fraction;
    return result;
}

QVariant parseFloat(const QString& text)
{
    bool ok = false;
    QString normal = text;
    // A comma counts as a decimal mark, not a group mark: "1,5" reads as 1.5, and "1,234.5" turns
    // into "1.234.5" and is refused.
    normal.replace(QLatin1Char(','), QLatin1Char('.'));
    const double value = normal.toDouble(&ok);
    if (!ok)
        refuse(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return value;
}

// The shortest text that reads back as the double, the sign of a negative zero kept: fifteen
// digits may read back as another double, or the largest as none.
QString floatText(double value)
{
    // The shortest form of a double needs at most 24 characters, so 32 are enough. to_chars writes
    // no terminating null, hence the explicit length below.
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, written.ptr - buffer);
}

QVariant parseBoolean(const QString& text)
{
    const QString lower = text.toLower();
    if (lower == QLatin1String("true") || lower == QLatin1String("t") || lower == QLatin1String("1")
        || lower == QLatin1String("yes"))
        return true;
    if (lower == QLatin1String("false") || lower == QLatin1String("f") || lower == QLatin1String("0")
        || lower == QLatin1String("no"))
        return false;
    refuse(QStringLiteral("'%1' is not a valid boolean value").arg(text));
}

} // namespace

TkitoField::TkitoField(TkitoDataSet* dataSet, int index, TkitoFieldDef definition)
    : m_dataSet(dataSet), m_index(index), m_definition(std::move(definition))
{
}

// ftMemo is not counted, although ParseText treats both types alike.
bool TkitoField::IsStringField() const
{
    return m_definition.type == TFieldType::ftString;
}

QVariant TkitoField::Value() const
{
    return m_dataSet->FieldValue(m_index);
}

QString TkitoField::DisplayText() const
{
    return m_dataSet->FieldDisplayText(m_index);
}

// Unlike DisplayText, this skips the user's number form and gives text that ParseText can read.
// NULL comes out as empty text, which SetEditText turns back into NULL.
QString TkitoField::EditText() const
{
    return FormatValue(m_definition.type, Value());
}

void TkitoField::SetEditText(const QString& text)
{
    SetValue(ParseText(m_definition, text));
}

void TkitoField::SetValue(const QVariant& value)
{
    m_dataSet->SetFieldValue(m_index, value);
}

// Judges a single character as it is typed, not its place in the text: "1-2" passes here for an
// integer field and is refused later by ParseText.
bool TkitoField::IsValidChar(QChar c) const
{
    // A number takes the marks of the user's number form: "1.000" is typed as the grid shows it.
    const NumberForm form = NumberForm::current();
    // When the group mark is a space, such as a no-break space, another kind of space is accepted
    // too, because a keyboard usually types the plain one.
    const bool mark = c == form.groupMark() || (form.groupMark().isSpace() && c.isSpace());
    switch (m_definition.type) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftLargeint:
        return c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-') || mark;
    case TFieldType::ftBCD:
        return c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-') || c == form.decimalMark() || mark;
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
        return c.isDigit() || QStringLiteral("+-eE").contains(c) || c == form.decimalMark() || mark;
    default:
        return true;
    }
}

QVariant TkitoField::ParseText(const TkitoFieldDef& definition, const QString& text)
{
    // Spaces are part of a string or memo value, so text made of blanks is stored as it is; in the
    // other types the same text trims to nothing and becomes NULL.
    const QString trimmed = definition.type == TFieldType::ftString || definition.type == TFieldType::ftMemo
                                ? text
                                : text.trimmed();
    if (trimmed.isEmpty())
        return {};
    switch (definition.type) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftLargeint:
        return parseInteger(definition, trimmed);
    case TFieldType::ftBCD:
        return parseExact(definition, trimmed);
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
        return parseFloat(trimmed);
    case TFieldType::ftBoolean:
        return parseBoolean(trimmed);
    case TFieldType::ftDate: {
        const QDate date = QDate::fromString(trimmed, DateFormat);
        if (!date.isValid())
            refuse(QStringLiteral("'%1' is not a valid date").arg(text));
        return date;
    }
    case TFieldType::ftTime: {
        QTime time = QTime::fromString(trimmed, TimeFormat);
        // The seconds may be left out: "14:30" is read as 14:30:00.
        if (!time.isValid())
            time = QTime::fromString(trimmed, QStringLiteral("HH:mm"));
        if (!time.isValid())
            refuse(QStringLiteral("'%1' is not a valid time").arg(text));
        return time;
    }
    case TFieldType::ftDateTime: {
        QDateTime stamp = QDateTime::fromString(trimmed, DateTimeFormat);
        // A date alone means midnight. If that fails too, the invalid date makes the stamp
        // invalid, so the one check below covers both attempts.
        if (!stamp.isValid())
            stamp = QDateTime(QDate::fromString(trimmed, DateFormat), QTime(0, 0));
        if (!stamp.isValid())
            refuse(QStringLiteral("'%1' is not a valid date and time").arg(text));
        return stamp;
    }
    case TFieldType::ftString:
    case TFieldType::ftMemo:
        // QString counts UTF-16 units, so a character outside the basic plane, such as an emoji,
        // takes two of the allowed size.
        if (definition.size > 0 && trimmed.size() > definition.size)
            refuse(QStringLiteral("The text is longer than the %1 characters of field '%2'")
                       .arg(definition.size).arg(definition.name));
        return trimmed;
    // These types leave the switch and are refused; empty text has already returned NULL for them
    // above.
    case TFieldType::ftUnknown:
    case TFieldType::ftBlob:
        break;
    }
    refuse(QStringLiteral("Field '%1' cannot be edited as text").arg(definition.name));
}

QString TkitoField::FormatValue(TFieldType type, const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (type) {
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
        return floatText(value.toDouble());
    case TFieldType::ftBoolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TFieldType::ftDate:
        return value.toDate().toString(DateFormat);
    case TFieldType::ftTime:
        return value.toTime().toString(TimeFormat);
    case TFieldType::ftDateTime:
        return value.toDateTime().toString(DateTimeFormat);
    case TFieldType::ftBlob:
        // A fixed placeholder in place of the content; ParseText does not take it back.
        return QStringLiteral("(BLOB)");
    // Integers, exact numbers and strings need no special form; an exact number is already decimal
    // text from parseExact and keeps its trailing zeros.
    default:
        return value.toString();
    }
}

} // namespace kito
