/*
 * Turns the raw bytes of a delimited or fixed-width text file into typed values for database
 * columns. EncodedLineReader cuts the byte stream into decoded lines, and TextRecordReader joins
 * them into records, splitting the delimited ones with SplitDelimited as it goes. One of the two
 * ExtractColumn overloads then picks a field by number or by place, and StoreValue converts its
 * text for the target column using PlainNumber, ParseImportDate and ParseImportTime.
 * TBisASCIIFormats carries the symbols, patterns and date order these steps share. DetectTextKind
 * and the place helpers work on sample lines, to tell the two layouts apart and to show where
 * characters stand.
 */
#include "TextImportRules.h"

#include "fb/Numeric.h"
#include "fb/TimeOfDay.h"
#include "fb/Timestamp.h"
#include "kito/DisplayColumns.h"
#include "kito/KtDate.h"
#include "kito/NumberForm.h"
#include "model/Options.h"

#include <QDateTime>
#include <QFile>
#include <QIODevice>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace data {

// The number marks and the date order are read from the current settings once, at construction, so
// an existing object does not follow a later change of them.
TBisASCIIFormats::TBisASCIIFormats()
    : DecimalSymbol(kito::NumberForm::current().decimalMark()), DigitGroupSymbol(kito::NumberForm::current().groupMark()),
      DateOrder(GridDateOrder())
{
}

QString TBisFieldItem::DisplayName() const
{
    return Name.isEmpty() ? QStringLiteral("TBisFieldItem") : QStringLiteral("%1 (%2)").arg(Name).arg(Column);
}

// Walks the record once, with `at` as the start of the next field. A delimiter opens quoting only
// as the very first text of a field; elsewhere it is ordinary text. With separator ; and delimiter
// " the record "a""b";c gives a"b (quoted) and c (unquoted). An empty delimiter turns quoting off,
// and an empty separator makes the rest of the record one field.
SplitRecord SplitDelimited(const QString& record, const QString& separator, const QString& delimiter)
{
    SplitRecord result;
    const qsizetype length = record.size();
    const qsizetype separatorLength = separator.size();
    const qsizetype delimiterLength = delimiter.size();
    qsizetype at = 0;
    while (true) {
        TextField field;
        if (delimiterLength > 0 && QStringView(record).mid(at).startsWith(delimiter)) {
            field.quoted = true;
            at += delimiterLength;
            bool closed = false;
            while (at < length) {
                if (QStringView(record).mid(at).startsWith(delimiter)) {
                    // Two delimiters in a row inside quotes stand for one literal delimiter, so
                    // this test must come before the field is taken as closed.
                    if (QStringView(record).mid(at + delimiterLength).startsWith(delimiter)) {
                        field.text += delimiter;
                        at += 2 * delimiterLength;
                        continue;
                    }
                    at += delimiterLength;
                    closed = true;
                    break;
                }
                field.text += record[at++];
            }
            // The record ran out inside quotes. The unfinished field is still returned, and `open`
            // tells TextRecordReader::next to append another line and split again.
            if (!closed) {
                result.open = true;
                result.fields << field;
                return result;
            }
            // Whatever stands between the closing delimiter and the separator stays with the field.
            const qsizetype end = separatorLength ? record.indexOf(separator, at) : -1;
            // A length of -1 makes mid() run to the end of the record, which is how the last field
            // is taken. "ab"cd therefore yields abcd, still marked as quoted.
            field.text += record.mid(at, end < 0 ? -1 : end - at);
            at = end;
        } else {
            const qsizetype end = separatorLength ? record.indexOf(separator, at) : -1;
            field.text = record.mid(at, end < 0 ? -1 : end - at);
            at = end;
        }
        result.fields << field;
        // A negative `at` means no separator followed, so this was the last field. A record that
        // ends in a separator goes round once more and gains an empty last field: a; has two
        // fields, and an empty record has one.
        if (at < 0)
            return result;
        at += separatorLength;
    }
}

// Columns count from 1. A number outside the record gives an empty unquoted field, so a short
// record reads as if its missing columns were empty.
TextField ExtractColumn(const QList<TextField>& fields, int column)
{
    if (column < 1 || column > fields.size())
        return {};
    return fields[column - 1];
}

namespace {

// The characters of a line one after another, with the places each adds and whether it belongs
// to the character before it (counting columns: a combining mark, a joined emoji).
class PlaceWalker {
public:
    // The walker for display columns keeps state from one character to the next, so use a fresh
    // PlaceWalker for a line and feed it the characters in order, without skipping or repeating.
    explicit PlaceWalker(TColumnMeasure measure) : m_measure(measure) {}
    struct Step {
        // The number of UTF-16 units to advance: 2 for a surrogate pair, otherwise 1. An unpaired
        // surrogate counts as one unit of its own.
        qsizetype units = 1;
        int places = 1;
        bool joins = false;
    };
    Step next(QStringView text, qsizetype index)
    {
        Step step;
        char32_t code = text[index].unicode();
        if (text[index].isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate()) {
            step.units = 2;
            code = QChar::surrogateToUcs4(text[index], text[index + 1]);
        }
        // With other measures the defaults stand: a code point takes one place and does not join
        // its neighbour, even if it is stored as a surrogate pair.
        if (m_measure == TColumnMeasure::Columns) {
            const kito::DisplayColumnWalker::Step columns = m_columns.next(code);
            step.places = columns.columns;
            step.joins = columns.joins;
        }
        return step;
    }

private:
    TColumnMeasure m_measure;
    kito::DisplayColumnWalker m_columns;
};

// The index in the text of the first character that starts at that place (0-based) or after it;
// a character that joins the one before it stays with it. The text's size past its end.
qsizetype unitIndexOfPlace(QStringView text, qsizetype place, TColumnMeasure measure)
{
    if (place <= 0)
        return 0;
    PlaceWalker walker(measure);
    qsizetype reached = 0;
    qsizetype index = 0;
    while (index < text.size()) {
        const PlaceWalker::Step step = walker.next(text, index);
        // A place in the middle of a wide character resolves to the character after it. If the
        // first character fills places 0 and 1, place 1 gives the index of the second. Used for
        // both ends of a column, this puts a character that straddles a border in the column where
        // it starts.
        if (!step.joins && step.places > 0 && reached >= place)
            return index;
        reached += step.places;
        index += step.units;
    }
    return index;
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

// Cuts a fixed-width field by places, not by string indexes. Position counts from 1, so Position 5
// with Size 3 covers places 4 to 6 counted from 0. The result is trimmed and marked unquoted,
// which makes StoreValue treat an empty cut as no value rather than as an empty string. A Position
// or Size below 1 gives an empty field.
TextField ExtractColumn(const QString& line, const TBisFieldItem& item, bool* tooLong, TColumnMeasure measure)
{
    if (tooLong)
        *tooLong = false;
    if (item.Position < 1 || item.Size < 1)
        return {};
    const qsizetype from = unitIndexOfPlace(line, item.Position - 1, measure);
    if (item.End == TColumnEnd::LineEnd)
        return {line.mid(from).trimmed(), false};
    qsizetype to = std::max(from, unitIndexOfPlace(line, qsizetype(item.Position) - 1 + item.Size, measure));
    // The field reaches past its nominal size without a blank, so it is extended to the next blank
    // or the end of the line, and the caller learns of it through `tooLong`. A blank standing
    // exactly at the border means the text fitted.
    if (item.End == TColumnEnd::BeforeBlank && to < line.size() && !isBlank(line[to])) {
        if (tooLong)
            *tooLong = true;
        while (to < line.size() && !isBlank(line[to]))
            ++to;
    }
    return {line.mid(from, to - from).trimmed(), false};
}

// Builds a string in which the index equals the place, so that lines with wide or combining
// characters can be compared by index. A single-unit character keeps its first place and fills
// further ones with the replacement character; a surrogate pair becomes replacement characters
// throughout, since half a pair must not stand alone. Characters of zero places vanish.
QString OneUnitPerPlace(const QString& line, TColumnMeasure measure)
{
    QString result;
    result.reserve(line.size());
    PlaceWalker walker(measure);
    for (qsizetype i = 0; i < line.size();) {
        const PlaceWalker::Step step = walker.next(line, i);
        for (int place = 0; place < step.places; ++place)
            result += place == 0 && !step.joins && step.units == 1 ? line[i] : QChar(QChar::ReplacementCharacter);
        i += step.units;
    }
    return result;
}

QList<PlacedText> PlacedCharacters(const QString& line, TColumnMeasure measure)
{
    QList<PlacedText> result;
    PlaceWalker walker(measure);
    int place = 0;
    for (qsizetype i = 0; i < line.size();) {
        const PlaceWalker::Step step = walker.next(line, i);
        // A joining character goes into the entry before it, so a base letter and its accent stay
        // together. At the start of a line there is nothing to join, and it gets an entry of its
        // own.
        if (step.joins && !result.isEmpty())
            result.back().text += line.mid(i, step.units);
        else
            result.append({line.mid(i, step.units), place});
        place += step.places;
        i += step.units;
    }
    return result;
}

namespace {

bool isDigits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// Blanks of any width group digits alike: a locale's no-break space and a typed blank.
bool isBlankGroup(QChar c)
{
    return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F);
}

// The decimal mark wins over the group symbol when both are the same character. Otherwise a
// character matches if it is in the symbol, or if both are blanks of some kind, so a typed space
// serves where the symbol is a no-break space.
bool isGroupMark(QChar c, const QString& groupSymbol, QChar decimal)
{
    if (c == decimal)
        return false;
    for (QChar g : groupSymbol)
        if (c == g || (isBlankGroup(g) && isBlankGroup(c)))
            return true;
    return false;
}

// The integer digits of a number, grouping marks removed when they stand every three digits.
std::optional<QString> ungrouped(QStringView digits, const TBisASCIIFormats& formats, QChar decimal)
{
    QString result;
    // Counts the digits between marks, starting with one open group. 1,234,567 gives 1, 3, 3 and
    // passes; 12,34 gives 2, 2 and is refused. A single count means no marks were found, and then
    // neither length nor leading zeros are checked.
    QList<qsizetype> groupSizes{0};
    for (QChar c : digits) {
        if (isGroupMark(c, formats.DigitGroupSymbol, decimal)) {
            groupSizes.append(0);
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        result += c;
        ++groupSizes.last();
    }
    if (groupSizes.size() > 1) {
        // Grouped digits never open with a zero: "0.500" is no grouped 500.
        if (groupSizes.first() < 1 || groupSizes.first() > 3 || result.startsWith(u'0'))
            return std::nullopt;
        for (qsizetype i = 1; i < groupSizes.size(); ++i)
            if (groupSizes[i] != 3)
                return std::nullopt;
    }
    return result;
}

// To the nearest double, whatever the process locale; nothing outside the double's range.
std::optional<double> nearestDouble(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    double value = 0;
    // from_chars ignores the locale but takes no leading plus, which suits the output of
    // PlainNumber, where a plus has been dropped. Text left over after the number counts as a
    // failure, as does a value out of range.
    const auto [end, error] = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), value);
    if (error != std::errc() || end != bytes.constData() + bytes.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A plain number ("-1234.5e3", as PlainNumber gives it) as a whole number of units of
// 10^-decimals: the digits beyond them rounded half away from zero, as the server rounds a text
// into a NUMERIC, or cut toward zero (`truncate`). Never through a double, so every digit counts;
// nothing when the result does not fit in 64 bits.
struct ScaledInteger {
    qint64 value = 0;
    bool cut = false; // digits other than zero were dropped
};

std::optional<ScaledInteger> scaledInteger(QStringView text, int decimals, bool truncate)
{
    const bool negative = text.startsWith(u'-');
    if (negative || text.startsWith(u'+'))
        text = text.mid(1);
    // The exponent, held within bounds that already say "zero" or "too large" for any digits.
    constexpr qint64 ExponentBound = 1000000;
    qint64 exponent = 0;
    if (const qsizetype e = std::max(text.indexOf(u'e'), text.indexOf(u'E')); e >= 0) {
        QStringView power = text.mid(e + 1);
        const bool below = power.startsWith(u'-');
        if (below || power.startsWith(u'+'))
            power = power.mid(1);
        for (QChar c : power)
            exponent = std::min(ExponentBound, exponent * 10 + (c.unicode() - u'0'));
        if (below)
            exponent = -exponent;
        text = text.left(e);
    }
    const qsizetype point = text.indexOf(u'.');
    QString digits = (point < 0 ? text : text.left(point)).toString();
    if (point >= 0) {
        digits += text.mid(point + 1);
        // Digits moved from behind the point make the number larger by a power of ten, which the
        // exponent takes back: three of them lower it by 3.
        exponent -= text.size() - point - 1;
    }
    // Leading zeros would count towards the 19-digit limit below and refuse small numbers written
    // long. If nothing remains the number is zero, whatever its exponent.
    while (digits.startsWith(u'0'))
        digits.remove(0, 1);
    ScaledInteger result;
    if (digits.isEmpty())
        return result;
    // digits x 10^shift units.
    const qint64 shift = exponent + decimals;
    QChar firstDropped = u'0';
    if (shift >= 0) {
        // Checked before the zeros are appended, so a huge exponent cannot build a huge string.
        if (digits.size() + shift > 19)
            return std::nullopt;
        digits += QString(qsizetype(shift), u'0');
    } else {
        const qint64 drop = -shift;
        const QStringView dropped = QStringView(digits).right(std::min<qint64>(drop, digits.size()));
        // When more digits are dropped than exist, the first dropped one is an implied zero and
        // `firstDropped` keeps its initial value. 0.0004 with two decimals drops two digits but
        // has only the 4, so it becomes 0 instead of rounding up.
        if (drop <= digits.size())
            firstDropped = dropped.front();
        result.cut = std::any_of(dropped.begin(), dropped.end(), [](QChar c) { return c != u'0'; });
        digits.chop(std::min<qint64>(drop, digits.size()));
    }
    // Nineteen digits stay below 10^19, which fits in an unsigned 64-bit integer, so neither the
    // loop nor the increment for rounding can overflow. The signed limit is tested afterwards.
    if (digits.size() > 19)
        return std::nullopt;
    quint64 magnitude = 0;
    for (QChar c : std::as_const(digits))
        magnitude = magnitude * 10 + (c.unicode() - u'0');
    if (!truncate && firstDropped >= u'5')
        ++magnitude;
    // The negative side reaches one further: 9223372036854775808 is accepted only with a minus.
    // Negating in unsigned arithmetic keeps that case free of signed overflow.
    const quint64 limit = quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0);
    if (magnitude > limit)
        return std::nullopt;
    result.value = negative ? qint64(0 - magnitude) : qint64(magnitude);
    return result;
}

// An exact number in the column's scale, rounded there; an integer column (scale 0) keeps the
// whole part, as the import always has, and says through `cut` that it dropped a fraction.
std::optional<fb::ParameterValue> integerValue(const QString& text, const fb::ColumnInfo& column, QString* reason,
                                               bool* cut)
{
    // Scales are zero or negative powers of ten: a scale of -2 means two decimals, and the number
    // is stored as hundredths with the scale beside it.
    const int decimals = std::max(0, -column.scale);
    const auto scaled = scaledInteger(text, decimals, column.scale >= 0);
    if (!scaled) {
        *reason = QStringLiteral("out of range");
        return std::nullopt;
    }
    if (column.scale < 0)
        return fb::ParameterValue(fb::Numeric{scaled->value, column.scale});
    // Reported for integer columns only. A scaled column has returned by now, its extra digits
    // rounded rather than cut.
    if (cut)
        *cut = scaled->cut;
    return fb::ParameterValue(scaled->value);
}

// A year of one or two digits is the one nearest to this year, as the server reads it.
int fullYear(QStringView digits)
{
    const int year = digits.toInt();
    if (digits.size() > 2)
        return year;
    const int now = QDate::currentDate().year();
    int full = now - now % 100 + year;
    if (full > now + 50)
        full -= 100;
    else if (full <= now - 50)
        full += 100;
    return full;
}

std::optional<QDate> patternDate(const QString& text, const TBisASCIIFormats& formats)
{
    // The first pattern that yields a valid date wins, so the order of DateFormats decides between
    // patterns that fit the same text.
    for (const QString& format : formats.DateFormats) {
        const QDate date = QDate::fromString(text, format);
        if (date.isValid())
            return date;
    }
    return std::nullopt;
}

std::optional<fb::ParameterValue> timestampValue(const QString& text, const TBisASCIIFormats& formats)
{
    // The whole text is tried as a date first, which gives midnight. This also keeps a date
    // written with blanks from being split at one of them.
    if (const auto date = ParseImportDate(text, formats))
        return fb::ParameterValue(fb::Timestamp{*date, fb::TimeOfDay::fromParts(0, 0, 0)});
    // A date and a time separated by blanks or a "T"; the last such place that splits it well.
    for (qsizetype at = text.size() - 1; at > 0; --at) {
        if (text[at] != u' ' && text[at] != u'T')
            continue;
        const auto time = ParseImportTime(text.mid(at + 1).trimmed(), formats);
        if (!time)
            continue;
        if (const auto date = ParseImportDate(text.left(at).trimmed(), formats))
            return fb::ParameterValue(fb::Timestamp{*date, *time});
    }
    return std::nullopt;
}

QString withoutDelimiters(QString text, const QString& delimiter)
{
    if (delimiter.isEmpty())
        return text;
    // Removes matching pairs from the outside in, until one end no longer has a delimiter. The
    // size test keeps a lone delimiter, which both starts and ends the text, from being taken as a
    // pair.
    while (text.size() >= 2 * delimiter.size() && text.startsWith(delimiter) && text.endsWith(delimiter))
        text = text.mid(delimiter.size(), text.size() - 2 * delimiter.size());
    return text;
}

} // namespace

TDateOrder GridDateOrder()
{
    switch (kito::GetDateOrder(model::GlobalOptions().DateDisplayFormat)) {
    case 1: return TDateOrder::DMY;
    case 2: return TDateOrder::YMD;
    default: return TDateOrder::MDY;
    }
}

// Compares where the letters first occur in the short date format: yyyy-MM-dd gives YMD, M/d/yy
// gives MDY and dd.MM.yy gives DMY. A format without the needed letters falls through to DMY.
TDateOrder LocaleDateOrder(const QLocale& locale)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype day = format.indexOf(u'd');
    const qsizetype month = format.indexOf(u'M');
    const qsizetype year = format.indexOf(u'y');
    if (year >= 0 && (day < 0 || year < day) && (month < 0 || year < month))
        return TDateOrder::YMD;
    if (month >= 0 && day >= 0 && month < day)
        return TDateOrder::MDY;
    return TDateOrder::DMY;
}

// Rewrites a number in the import's notation as sign, digits, point and exponent, the form that
// scaledInteger and nearestDouble read. With a decimal comma and a dot for grouping, -1.234,50
// becomes -1234.50. It works on text throughout, so no digit is lost. A leading plus is dropped,
// and nothing is returned for text that is not a number.
std::optional<QString> PlainNumber(const QString& input, const TBisASCIIFormats& formats)
{
    QString text = input.trimmed();
    QString sign;
    if (text.startsWith(u'-') || text.startsWith(u'+')) {
        if (text.startsWith(u'-'))
            sign = QStringLiteral("-");
        text.remove(0, 1);
    }
    QString exponent;
    // The exponent is cut off before the digits are examined, because its letter would fail their
    // check. Should both e and E occur, the later one is split off and the other makes the number
    // invalid.
    const qsizetype e = std::max(text.indexOf(u'e'), text.indexOf(u'E'));
    if (e >= 0) {
        QStringView power = QStringView(text).mid(e + 1);
        const bool negative = power.startsWith(u'-');
        if (negative || power.startsWith(u'+'))
            power = power.mid(1);
        if (!isDigits(power))
            return std::nullopt;
        exponent = (negative ? QStringLiteral("e-") : QStringLiteral("e")) + power.toString();
        text.truncate(e);
    }
    const QChar decimal = formats.DecimalSymbol.isEmpty() ? QChar(u'.') : formats.DecimalSymbol.front();
    const qsizetype point = text.indexOf(decimal);
    const QStringView fraction = point < 0 ? QStringView() : QStringView(text).mid(point + 1);
    const auto digits = ungrouped(QStringView(text).left(point < 0 ? text.size() : point), formats, decimal);
    // One side of the decimal mark may be empty, but not both: ,5 becomes 0.5 and 5, becomes 5,
    // while a lone sign or mark is refused. Grouping marks are not accepted in the fraction.
    if (!digits || (digits->isEmpty() && fraction.isEmpty()) || (!fraction.isEmpty() && !isDigits(fraction)))
        return std::nullopt;
    QString result = sign + (digits->isEmpty() ? QStringLiteral("0") : *digits);
    if (!fraction.isEmpty())
        result += QLatin1Char('.') + fraction.toString();
    return result + exponent;
}

// The configured patterns come first. After them a numeric form is accepted whose two separators
// must be the same character, so 3/4-24 is refused.
std::optional<QDate> ParseImportDate(const QString& input, const TBisASCIIFormats& formats)
{
    const QString text = input.trimmed();
    if (const auto date = patternDate(text, formats))
        return date;
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,4})([-./ ])(\\d{1,2})\\2(\\d{1,4})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QStringView first = match.capturedView(1);
    const QStringView second = match.capturedView(3);
    const QStringView third = match.capturedView(4);
    int year = 0;
    int month = 0;
    int day = 0;
    // A first part of three or four digits can only be a year, whatever the configured order. The
    // last part is then the day and may have no more than two digits.
    if (first.size() > 2 || formats.DateOrder == TDateOrder::YMD) {
        if (third.size() > 2)
            return std::nullopt;
        year = fullYear(first);
        month = second.toInt();
        day = third.toInt();
    } else {
        // Dots mean day first even under MDY: 3.4.24 is the third of April there, while 3/4/24 is
        // the fourth of March. The YMD order has been dealt with above.
        const bool dayFirst = match.capturedView(2) == QLatin1String(".") || formats.DateOrder == TDateOrder::DMY;
        day = (dayFirst ? first : second).toInt();
        month = (dayFirst ? second : first).toInt();
        year = fullYear(third);
    }
    const QDate date(year, month, day);
    if (!date.isValid() || year < 1)
        return std::nullopt;
    return date;
}

// Tries the configured patterns, then hours and minutes with optional seconds, fraction and AM or
// PM mark. A missing seconds or fraction group converts to 0.
std::optional<fb::TimeOfDay> ParseImportTime(const QString& input, const TBisASCIIFormats& formats)
{
    const QString text = input.trimmed();
    for (const QString& format : formats.TimeFormats) {
        const QTime time = QTime::fromString(text, format);
        if (time.isValid())
            return fb::TimeOfDay::fromQTime(time);
    }
    // Fractions finer than the server keeps are cut off, as the server itself does.
    static const QRegularExpression pattern(QStringLiteral(
        "^(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d{1,9}))?)?(?:\\s*([AaPp])\\.?[Mm]\\.?)?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    int hour = match.capturedView(1).toInt();
    const int minute = match.capturedView(2).toInt();
    const int second = match.capturedView(3).toInt();
    // The fraction is held as four digits, that is ten-thousandths of a second. Padding on the
    // right keeps the place value: .5 becomes 5000, and .123456 is cut to 1234.
    const int fraction = match.captured(4).left(4).leftJustified(4, u'0').toInt();
    if (const QStringView half = match.capturedView(5); !half.isEmpty()) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        // Taking the hour modulo 12 handles noon and midnight: 12 AM becomes 0, 12 PM becomes 12
        // and 1 PM becomes 13.
        hour = hour % 12 + (half.compare(u"p", Qt::CaseInsensitive) == 0 ? 12 : 0);
    }
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return fb::TimeOfDay::fromParts(hour, minute, second, fraction);
}

// Converts one field for its column. An empty optional means the text was refused, with the cause
// in `reason`; a default-constructed ParameterValue inside the optional is a successful result for
// a field without a value. Both `reason` and `cut` may be null, and `reason` is written only on
// failure.
std::optional<fb::ParameterValue> StoreValue(const TextField& field, const fb::ColumnInfo& column,
                                             const TBisASCIIFormats& formats, QString* reason, bool* cut)
{
    if (cut)
        *cut = false;
    QString ignored;
    if (!reason)
        reason = &ignored;
    const bool text = column.isText() || column.sqlType == SQL_BLOB;
    // Quoting tells an empty string from a missing value: in a text or blob column "" is stored as
    // an empty string, while nothing between two separators gives the default value. Other column
    // types get the default value in both cases.
    if (field.text.isEmpty())
        return text && field.quoted ? fb::ParameterValue(QString()) : fb::ParameterValue();
    // A quoted field has already lost its delimiters in SplitDelimited, and what remains of them
    // is content. Unquoted text, such as a fixed-width cut, may still carry a surrounding pair.
    // Neither is trimmed here.
    if (text)
        return fb::ParameterValue(field.quoted ? field.text : withoutDelimiters(field.text, formats.StringDelimiter));
    const QString trimmed = field.text.trimmed();
    if (trimmed.isEmpty())
        return fb::ParameterValue();
    switch (column.sqlType) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        if (const auto number = PlainNumber(trimmed, formats))
            return integerValue(*number, column, reason, cut);
        *reason = QStringLiteral("not a number");
        return std::nullopt;
    }
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        const auto number = PlainNumber(trimmed, formats);
        if (const auto value = number ? nearestDouble(*number) : std::nullopt)
            return fb::ParameterValue(*value);
        *reason = number ? QStringLiteral("out of range") : QStringLiteral("not a number");
        return std::nullopt;
    }
    case SQL_BOOLEAN:
        if (trimmed.compare(formats.TrueAsString, Qt::CaseInsensitive) == 0)
            return fb::ParameterValue(true);
        if (trimmed.compare(formats.FalseAsString, Qt::CaseInsensitive) == 0)
            return fb::ParameterValue(false);
        *reason = QStringLiteral("neither \"%1\" nor \"%2\"").arg(formats.TrueAsString, formats.FalseAsString);
        return std::nullopt;
    case SQL_TYPE_DATE:
        if (const auto date = ParseImportDate(trimmed, formats))
            return fb::ParameterValue(*date);
        *reason = QStringLiteral("not a date");
        return std::nullopt;
    case SQL_TYPE_TIME:
        if (const auto time = ParseImportTime(trimmed, formats))
            return fb::ParameterValue(*time);
        *reason = QStringLiteral("not a time");
        return std::nullopt;
    case SQL_TIMESTAMP:
        if (auto value = timestampValue(trimmed, formats))
            return value;
        *reason = QStringLiteral("not a date and time");
        return std::nullopt;
    default:
        *reason = QStringLiteral("the column's type cannot be imported");
        return std::nullopt;
    }
}

// Keeps `c` only at the indexes where both strings have it and fills the rest with a different
// character, the next code unit, or 0 after the last one. The result is as long as the shorter
// input, so repeated merging leaves the positions that are `c` in every line.
QString MergeMask(const QString& a, const QString& b, QChar c)
{
    const qsizetype length = std::min(a.size(), b.size());
    const QChar other(c.unicode() == 0xFFFF ? 0 : c.unicode() + 1);
    QString result(length, other);
    for (qsizetype i = 0; i < length; ++i)
        if (a[i] == c && b[i] == c)
            result[i] = c;
    return result;
}

// A separator found equally often in the lines settles for delimited. Otherwise a place that is
// blank in all of them suggests a gap between fixed columns: "ab  12" and "abc 34" share a blank
// at index 3, so they count as fixed. Without such a gap, or without lines, the answer is
// delimited.
TTextKind DetectTextKind(const QStringList& lines, const QString& separator, TColumnMeasure measure)
{
    if (lines.isEmpty())
        return TTextKind::tkDelimited;
    // Lines that all hold the separator equally often are delimited, blanks in line or not.
    if (!separator.isEmpty()) {
        const qsizetype count = lines.front().count(separator);
        if (count > 0 && std::all_of(lines.begin(), lines.end(), [&](const QString& line) { return line.count(separator) == count; }))
            return TTextKind::tkDelimited;
    }
    QString mask = OneUnitPerPlace(lines.front(), measure);
    for (qsizetype i = 1; i < lines.size(); ++i)
        mask = MergeMask(mask, OneUnitPerPlace(lines[i], measure), QLatin1Char(' '));
    // A lone line has no blanks to merge with: its own blanks count.
    if (lines.size() == 1)
        mask = MergeMask(mask, mask, QLatin1Char(' '));
    return mask.contains(QLatin1Char(' ')) ? TTextKind::tkFixed : TTextKind::tkDelimited;
}

QString SeparatorToHex(const QString& separator)
{
    QString hex;
    for (QChar c : separator)
        hex += QStringLiteral("%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
    return hex;
}

// Reads two hex digits per character, so 0D0A gives a carriage return and a line feed. Code 0 and
// pairs that are not hex refuse the whole text; an empty text gives an empty separator.
std::optional<QString> HexToSeparator(const QString& hex)
{
    QString result;
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
        bool ok = false;
        const uint code = hex.mid(i, 2).toUInt(&ok, 16);
        if (!ok || code == 0)
            return std::nullopt;
        result += QChar(code);
    }
    return result;
}

namespace {

bool hasUnpairedSurrogate(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}

} // namespace

// The encoding name is kept and not resolved until the first readLine, because the byte order may
// depend on the first bytes of the device.
EncodedLineReader::EncodedLineReader(QIODevice* device, const QString& encoding)
    : m_device(device), m_encoding(encoding)
{
}

EncodedLineReader::~EncodedLineReader() = default;

// The bytes of one line with its ending, whole units of the encoding (a shorter tail only at
// the end of the file).
QByteArray EncodedLineReader::readUnits()
{
    // In a single-byte unit encoding a line feed byte can be searched for directly. In the wide
    // ones a byte of value 10 may be half of another character, so whole units have to be
    // compared.
    if (m_unit == 1)
        return m_device->readLine();
    constexpr qint64 Ahead = 64 * 1024;
    QByteArray bytes;
    for (;;) {
        // The bytes are peeked first and read only up to the line feed, so the device is left at
        // the start of the next line.
        const QByteArray ahead = m_device->peek(Ahead);
        if (ahead.isEmpty())
            return bytes;
        // The line feed's one nonzero byte comes last in big-endian units and first in
        // little-endian ones: 00 0A against 0A 00 in UTF-16.
        const qsizetype feedAt = m_bigEndian ? m_unit - 1 : 0;
        qsizetype take = ahead.size() - ahead.size() % m_unit;
        bool ended = false;
        for (qsizetype at = 0; at + m_unit <= ahead.size(); at += m_unit) {
            bool feed = true;
            for (int byte = 0; byte < m_unit && feed; ++byte)
                feed = ahead.at(at + byte) == (byte == feedAt ? '\n' : '\0');
            if (feed) {
                take = at + m_unit;
                ended = true;
                break;
            }
        }
        if (take == 0) // the file ends within a unit
            take = ahead.size();
        bytes += m_device->read(take);
        // A block without a line feed is added and the search goes on, so a line may be longer
        // than one block. Taking less than a unit means the tail of the file was reached.
        if (ended || take < m_unit)
            return bytes;
    }
}

// Returns false only at the end of the device. A line that does not decode properly is still
// returned, with `undecodable` set, so the caller decides what to do with it. The three pointers
// must not be null.
bool EncodedLineReader::readLine(QString* line, QString* ending, bool* undecodable)
{
    if (!m_started) {
        // Wide encodings are split at their own line feeds; their byte order comes from the
        // byte order mark, or is the one the decoder takes without it.
        m_started = true;
        auto encoding = QStringConverter::encodingForName(m_encoding.toUtf8().constData());
        // The mark is peeked and not consumed, so it is still part of the first line's bytes.
        // TextRecordReader::next removes it from the record there.
        const QByteArray mark = m_device->peek(4);
        if (encoding == QStringConverter::Utf16 || encoding == QStringConverter::Utf32) {
            const bool wide = encoding == QStringConverter::Utf32;
            const bool big = wide ? mark.startsWith(QByteArray("\0\0\xFE\xFF", 4)) : mark.startsWith("\xFE\xFF");
            const bool little = wide ? mark.startsWith(QByteArray("\xFF\xFE\0\0", 4)) : mark.startsWith("\xFF\xFE");
            const bool hostBig = QSysInfo::ByteOrder == QSysInfo::BigEndian;
            const bool bigEndian = big || (!little && hostBig);
            encoding = wide ? (bigEndian ? QStringConverter::Utf32BE : QStringConverter::Utf32LE)
                            : (bigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE);
        }
        static const QList<QByteArray> marks{QByteArray("\xEF\xBB\xBF"), QByteArray("\0\0\xFE\xFF", 4),
                                             QByteArray("\xFF\xFE\0\0", 4), QByteArray("\xFE\xFF"), QByteArray("\xFF\xFE")};
        if (encoding == QStringConverter::Utf8 || encoding == QStringConverter::Utf16LE || encoding == QStringConverter::Utf16BE
            || encoding == QStringConverter::Utf32LE || encoding == QStringConverter::Utf32BE) {
            const bool wide = encoding == QStringConverter::Utf32LE || encoding == QStringConverter::Utf32BE;
            // The size has to fit the encoding because the little-endian UTF-16 mark FF FE is also
            // the beginning of the UTF-32 mark FF FE 00 00.
            for (const QByteArray& candidate : marks) {
                const bool fits = encoding == QStringConverter::Utf8 ? candidate.size() == 3
                                                                     : candidate.size() == (wide ? 4 : 2);
                if (fits && mark.startsWith(candidate)) {
                    m_mark = candidate;
                    break;
                }
            }
        }
        if (encoding) {
            m_unit = *encoding == QStringConverter::Utf16LE || *encoding == QStringConverter::Utf16BE   ? 2
                     : *encoding == QStringConverter::Utf32LE || *encoding == QStringConverter::Utf32BE ? 4
                                                                                                          : 1;
            m_bigEndian = *encoding == QStringConverter::Utf16BE || *encoding == QStringConverter::Utf32BE;
            m_decoder = std::make_unique<QStringDecoder>(*encoding);
        } else {
            m_decoder = std::make_unique<QStringDecoder>(m_encoding.toUtf8().constData());
        }
    }
    if (m_device->atEnd())
        return false;
    QByteArray bytes = readUnits();
    // Kept before the tail and the ending are cut off, so these are the bytes exactly as the
    // device delivered them.
    m_lineBytes = bytes;
    *undecodable = bytes.size() % m_unit != 0;
    // An incomplete unit at the end of the file has been flagged just above; dropping it keeps the
    // unit arithmetic below aligned.
    bytes.chop(bytes.size() % m_unit);
    // The ending: a line feed unit, perhaps after a carriage return unit.
    auto endsWithUnit = [this, &bytes](qsizetype fromEnd, char c) {
        const qsizetype at = bytes.size() - fromEnd * m_unit;
        if (at < 0)
            return false;
        for (int byte = 0; byte < m_unit; ++byte) {
            if (bytes.at(at + byte) != (byte == (m_bigEndian ? m_unit - 1 : 0) ? c : '\0'))
                return false;
        }
        return true;
    };
    qsizetype endingUnits = 0;
    if (endsWithUnit(1, '\n'))
        endingUnits = endsWithUnit(2, '\r') ? 2 : 1;
    *ending = endingUnits == 2 ? QStringLiteral("\r\n") : endingUnits == 1 ? QStringLiteral("\n") : QString();
    bytes.chop(endingUnits * m_unit);
    *line = m_decoder->decode(bytes);
    // Unpaired surrogates are looked for as well as the decoder's own errors. The reset keeps a
    // broken line from affecting the decoding of the next one.
    if (m_decoder->hasError() || hasUnpairedSurrogate(*line)) {
        *undecodable = true;
        m_decoder->resetState();
    }
    return true;
}

TextRecordReader::TextRecordReader(QIODevice* device, const QString& encoding, TTextKind kind,
                                   const TBisASCIIFormats& formats)
    : m_lines(device, encoding), m_kind(kind), m_formats(formats)
{
}

TextRecordReader::~TextRecordReader() = default;

bool TextRecordReader::readLine(QString& line, QString* ending)
{
    bool undecodable = false;
    if (!m_lines.readLine(&line, ending, &undecodable))
        return false;
    ++m_line;
    // The flag accumulates, so one bad line marks the whole record; next() clears it when it
    // starts looking for a record.
    m_undecodable = m_undecodable || undecodable;
    // Only the first line of the file can start with the byte order mark. Later on the same
    // character is content.
    if (m_line == 1 && line.startsWith(QChar(0xFEFF)))
        line.remove(0, 1);
    return true;
}

// Advances to the next record, skipping blank lines before it. Blank lines within a quoted field
// are kept, because the loop that continues an open record does not test for them. Returns false
// when no further record starts.
bool TextRecordReader::next()
{
    QString line;
    QString ending;
    do {
        // Cleared for each candidate line, so a skipped blank line cannot mark the record that
        // follows it.
        m_undecodable = false;
        if (!readLine(line, &ending))
            return false;
    } while (line.trimmed().isEmpty());
    m_startLine = m_line;
    m_record = line;
    m_recordBytes = m_lines.lineBytes();
    if (m_line == 1 && m_recordBytes.startsWith(m_lines.byteOrderMark()))
        m_recordBytes.remove(0, m_lines.byteOrderMark().size());
    if (m_kind == TTextKind::tkFixed) {
        m_split = {};
        return true;
    }
    m_split = SplitDelimited(m_record, m_formats.FieldSeparator, m_formats.StringDelimiter);
    // A line break inside a quoted field belongs to the value as the file wrote it.
    QString previousEnding = ending;
    // The whole record is split again after each added line, since the quoting can only be
    // followed from its start. If the file ends first, the record is still delivered and
    // `m_split.open` stays true. The ending of the last line is part of the bytes but not of the
    // text.
    while (m_split.open && readLine(line, &ending)) {
        m_recordBytes += m_lines.lineBytes();
        m_record += previousEnding + line;
        previousEnding = ending;
        m_split = SplitDelimited(m_record, m_formats.FieldSeparator, m_formats.StringDelimiter);
    }
    return true;
}

// Reads up to `count` lines as a sample, blank ones included and without joining quoted line
// breaks. A file that cannot be opened or an unknown encoding gives an empty list, and lines with
// decoding errors are returned like the others.
QStringList ReadTextLines(const QString& fileName, const QString& encoding, int count)
{
    QStringList lines;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || !IsKnownEncoding(encoding))
        return lines;
    EncodedLineReader reader(&file, encoding);
    QString line;
    QString ending;
    bool undecodable = false;
    while (lines.size() < count && reader.readLine(&line, &ending, &undecodable)) {
        // The reader has already removed one carriage return together with the line feed. This
        // takes off further ones, and one that ends a last line without a line feed.
        while (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (lines.isEmpty() && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        lines << line;
    }
    return lines;
}

bool IsKnownEncoding(const QString& encoding)
{
    return QStringDecoder(encoding.toUtf8().constData()).isValid();
}

} // namespace data
