/*
 * Drives an export of a dataset and turns its fields into the text that the writers put out.
 * Execute checks what it needs, clears the notes of the run before, builds the captions and calls
 * the virtual Write, then commits the files or discards them. A value reaches its text in two
 * steps: exportValueOf fetches it with its exact type, and exportText picks a format by that type,
 * a user's pattern before the default one. On the way, const methods add to counters and lists of
 * shortened, altered, empty or unreadable values, which belong to one run and are reset at its
 * start.
 */
#include "TVExport.h"

#include "CellValueText.h"
#include "CompactRow.h"
#include "ExportError.h"
#include "ExportPatterns.h"
#include "FloatText.h"
#include "Overloaded.h"
#include "TVExportStream.h"

#include "fb/Numeric.h"
#include "fb/ParameterValue.h"
#include "fb/Timestamp.h"
#include "kito/DisplayColumns.h"

#include <QDateTime>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace data {

namespace {

using kito::TFieldType;

// Name and value of a "name=value" line, both trimmed; nothing for a line without "=".
std::optional<std::pair<QString, QString>> splitLine(const QString& line)
{
    // The split is at the first "=", so a pattern may hold the sign itself: "Price=a=b" gives
    // "Price" and "a=b".
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return std::nullopt;
    return std::make_pair(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
}

// "hh:mm:ss" and the fraction of a second a time holds, every digit kept.
QString exactTimeText(const fb::TimeOfDay& time)
{
    return ExactTimeText(time.hour(), time.minute(), time.second(), time.tenThousandths());
}

// A number's shortest text with the locale's decimal separator, so that a file uses one.
QString localizedNumberText(QString text, const PatternLocale& locale)
{
    text.replace(QLatin1Char('.'), locale.decimalSeparator);
    return text;
}

} // namespace

TVExport::TVExport() = default;
TVExport::~TVExport() = default;

// Labels are keyed by the upper-case field name, as the hidden set is, so DisplayName finds them
// whatever the caller's case.
void TVExport::SetFieldLabel(const QString& fieldName, const QString& label)
{
    m_labels.insert(fieldName.toUpper(), label);
}

// The set holds the hidden names, so a field that was never mentioned counts as visible.
void TVExport::SetFieldVisible(const QString& fieldName, bool visible)
{
    if (visible)
        m_hidden.remove(fieldName.toUpper());
    else
        m_hidden.insert(fieldName.toUpper());
}

// An empty label counts as no label: setting one to "" brings the field name back.
QString TVExport::DisplayName(const kito::TkitoField& field) const
{
    const QString label = m_labels.value(field.FieldName().toUpper());
    return label.isEmpty() ? field.FieldName() : label;
}

bool TVExport::FieldVisible(const kito::TkitoField& field) const
{
    return !m_hidden.contains(field.FieldName().toUpper());
}

// Returns true after a stop as well as after a finished export, so a caller that must tell them
// apart has to look at the stopped state. Failures come out as exceptions.
bool TVExport::Execute()
{
    // A device is enough without a file name; the name is needed only when the output goes to a
    // file.
    if (m_fileName.isEmpty() && !m_device)
        throw ExportError("Invalid file name!");
    if (!m_dataset)
        throw ExportError("Dataset not assigned!");
    if (!m_dataset->Active())
        throw ExportError("Dataset not active!");
    // The stop request is cleared here, so one made before Execute has no effect on the run that
    // starts.
    m_stopRequested = false;
    m_stopped = false;
    m_unreadableTextFields.clear();
    m_alteredValues = 0;
    m_alteredFields.clear();
    m_nullsWrittenEmpty = {};
    m_lineEndsUnified = {};
    m_lineBreaksAsBlanks = {};
    m_blobFieldsLeftOut.clear();
    // The loop does nothing when fields were chosen by name, since nothing is then left out
    // unasked. Otherwise a visible field that is not exported can only be a memo or a BLOB, and
    // its name is noted.
    for (int index = 0; m_exportedFields.isEmpty() && index < m_dataset->FieldCount(); ++index) {
        const kito::TkitoField& field = *m_dataset->Field(index);
        if (FieldVisible(field) && !IsFieldExported(field))
            m_blobFieldsLeftOut << DisplayName(field);
    }
    m_shortenedValues = 0;
    m_shortenedFields.clear();
    m_measuring = false;
    m_wroteWholeDecimals = false;
    m_files.Discard();
    // Captions need the checked dataset and the labels, and they must be ready before Write runs.
    BuildCaptions();
    // Without this flag the dataset keeps its current record when Write starts.
    if (m_goToFirstRecord)
        m_dataset->First();
    bool complete = false;
    try {
        complete = Write();
    } catch (...) {
        // A failed export must not leave half a file behind, so the pending files go before the
        // exception travels on.
        m_files.Discard();
        throw;
    }
    // Write returns false for a stop. The files are then dropped, and neither the end event nor
    // the opening of the result takes place.
    if (!complete) {
        m_stopped = true;
        m_files.Discard();
        return true;
    }
    // The commit comes before the event and ShowResult, because both may use the finished file. If
    // it throws, neither runs.
    m_files.Commit();
    if (OnEndExport)
        OnEndExport();
    ShowResult();
    return true;
}

// Makes one caption for each field of the dataset, exported or not, so an index into the list is
// the field's index in the dataset and not its place among the exported columns.
void TVExport::BuildCaptions()
{
    m_captionList.clear();
    for (int index = 0; index < m_dataset->FieldCount(); ++index) {
        QString caption = DisplayName(*m_dataset->Field(index));
        // Lines are matched by display name, not by field name. The search goes on after a match
        // with the new caption: "A=B" followed by "B=C" ends as "C".
        for (const QString& line : std::as_const(m_captions)) {
            const auto parts = splitLine(line);
            if (parts && parts->first.compare(caption, Qt::CaseInsensitive) == 0)
                caption = parts->second;
        }
        m_captionList << caption;
    }
}

// A list of chosen fields overrides everything else: a hidden field or a memo named there is
// exported. Without a list, visible fields go out except memos and BLOBs.
bool TVExport::IsFieldExported(const kito::TkitoField& field) const
{
    if (!m_exportedFields.isEmpty())
        return m_exportedFields.contains(field.FieldName(), Qt::CaseInsensitive)
            || m_exportedFields.contains(DisplayName(field), Qt::CaseInsensitive);
    return FieldVisible(field) && field.DataType() != TFieldType::ftMemo && field.DataType() != TFieldType::ftBlob;
}

// The order is the dataset's, whatever order the chosen names were given in.
QList<kito::TkitoField*> TVExport::ExportedFieldList() const
{
    QList<kito::TkitoField*> fields;
    for (int index = 0; index < m_dataset->FieldCount(); ++index) {
        if (IsFieldExported(*m_dataset->Field(index)))
            fields << m_dataset->Field(index);
    }
    return fields;
}

// The first line that names the field by its label or by its field name wins. A field without a
// line and a line with nothing after "=" both give an empty pattern, which the callers take as no
// user format.
QString TVExport::userFormat(const kito::TkitoField& field) const
{
    const QString label = DisplayName(field);
    for (const QString& line : m_userFormats) {
        const auto parts = splitLine(line);
        if (parts && (parts->first.compare(label, Qt::CaseInsensitive) == 0
                      || parts->first.compare(field.FieldName(), Qt::CaseInsensitive) == 0))
            return parts->second;
    }
    return {};
}

fb::TimeOfDay TVExport::exactTimeOfDay(const kito::TkitoField& field) const
{
    // The dataset's exact text keeps the ten-thousandths a QTime cannot hold.
    const QVariant exact = m_dataset ? m_dataset->ExactValue(field.Index()) : QVariant();
    if (exact.typeId() == QMetaType::QString) {
        // The exact text may be a time alone or a date and a time; what follows the first blank is
        // the time, so "2024-05-01 23:59:59.9999" is read from "23:59:59.9999".
        QString text = exact.toString().trimmed();
        const qsizetype blank = text.indexOf(QLatin1Char(' '));
        if (blank >= 0)
            text = text.mid(blank + 1);
        if (const auto time = fb::TimeOfDay::fromString(text))
            return *time;
    }
    // Without a readable exact text the field's own value has to do, which resolves no finer than
    // a millisecond.
    const QVariant value = field.Value();
    return fb::TimeOfDay::fromQTime(value.typeId() == QMetaType::QDateTime ? value.toDateTime().time() : value.toTime());
}

QDate TVExport::exactDay(const kito::TkitoField& field) const
{
    // From the exact text where there is one: a QDateTime rounds the last half millisecond of a
    // day up into the next.
    const QVariant exact = m_dataset ? m_dataset->ExactValue(field.Index()) : QVariant();
    if (exact.typeId() == QMetaType::QString) {
        // Takes the part before the first blank as an ISO date. A text that holds no date there
        // gives an invalid day and falls through to the field's value.
        const QDate day = QDate::fromString(exact.toString().trimmed().section(QLatin1Char(' '), 0, 0), Qt::ISODate);
        if (day.isValid())
            return day;
    }
    return field.Value().toDateTime().date();
}

QString TVExport::ExactTimeOf(const kito::TkitoField& field) const
{
    return exactTimeText(exactTimeOfDay(field));
}

// Quotes a cell only if it holds the separator, a quote or a line break, or if the caller asks for
// it. A quote inside is doubled: a"b becomes "a""b". Blanks at the ends do not cause quoting.
QString TVExport::CsvCell(const QString& text, QChar separator, bool always)
{
    const bool needsQuotes = always || std::any_of(text.begin(), text.end(), [separator](QChar c) {
        return c == separator || c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
    });
    if (!needsQuotes)
        return text;
    QString result;
    result.reserve(text.size() + 2);
    result += QLatin1Char('"');
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            result += QLatin1Char('"');
        result += c;
    }
    result += QLatin1Char('"');
    return result;
}

int TVExport::ColumnCount(const QString& text)
{
    return kito::DisplayColumns(text);
}

QString TVExport::AlignedRight(const QString& text, int width)
{
    return kito::AlignedRightInColumns(text, width);
}

// Counts significant digits, since a double keeps any 15 decimal digits but not any 16. The scale
// plays no part, as moving the decimal point leaves the digits as they are.
bool TVExport::SheetHoldsExactly(const fb::Numeric& number)
{
    // The sign is taken off the text, not the number, because negating the smallest integer would
    // overflow.
    QString digits = QString::number(number.value);
    digits.remove(QLatin1Char('-'));
    // Trailing zeros cost no precision: 123000 counts as three digits. The size test keeps the
    // last digit, so zero stays "0".
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    return digits.size() <= 15;
}

// Gives the serial, whole days plus the fraction of a day, only if a sheet can show it without
// loss. Nothing comes back for a value that would change.
std::optional<double> TVExport::SheetSerial(qint64 days, const fb::TimeOfDay& time)
{
    constexpr double fractionsPerDay = 86400.0 * fb::TimeOfDay::FractionsPerSecond;
    const double serial = double(days) + double(time.fractions) / fractionsPerDay;
    // Repeats what 15 digits do to the serial and works the time out again. From day 1,000,000 on,
    // the day takes seven digits and leaves eight decimals, steps of 0.000864 seconds, too coarse
    // for ten-thousandths; a five-digit day leaves ten decimals, which suffice.
    const double shown = QString::number(serial, 'g', 15).toDouble();
    const double back = std::round((shown - std::floor(shown)) * fractionsPerDay);
    // The day is compared as well as the time, because rounding can lift a time close to midnight
    // into the next day. Using floor keeps the time part positive for days below zero too.
    if (std::floor(shown) != double(days) || back != double(time.fractions))
        return std::nullopt;
    // A sheet works out the day of a date and time from the time rounded to the millisecond:
    // the last half millisecond of a day would show as the next day (a time alone shows none).
    constexpr quint32 halfMillisecond = fb::TimeOfDay::FractionsPerSecond / 2000;
    // Refuses times from 23:59:59.9995 on, unless the day is zero.
    if (days != 0 && time.fractions >= 86400 * fb::TimeOfDay::FractionsPerSecond - halfMillisecond)
        return std::nullopt;
    return serial;
}

// Does not look for null, which would turn into 0 or an empty text here, so both callers in this
// code test for it first.
fb::ParameterValue TVExport::ExactValueOf(TFieldType type, const QVariant& value)
{
    switch (type) {
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency: return value.toDouble();
    case TFieldType::ftBCD:
        // A value that cannot be read as an exact number goes on as a double, so a BCD field may
        // yield either kind and later code must handle both.
        if (const auto number = fb::Numeric::fromVariant(value))
            return *number;
        return value.toDouble();
    // Integer types of different widths all widen to 64 bits, so exportText needs a single branch
    // for them and asks the field when BIGINT matters.
    case TFieldType::ftLargeint:
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord: return value.toLongLong();
    default: return value.toString();
    }
}

fb::ParameterValue TVExport::ExactValueOf(const kito::TkitoField& field)
{
    const QVariant value = field.Value();
    return value.isNull() ? fb::ParameterValue() : ExactValueOf(field.DataType(), value);
}

// A double gives nothing, even when it is whole, because its digits are not known to be exact. An
// integer comes back with scale 0.
std::optional<fb::Numeric> TVExport::ExactNumberOf(const fb::ParameterValue& value)
{
    if (const qint64* integer = std::get_if<qint64>(&value.storage()))
        return fb::Numeric{*integer, 0};
    if (const fb::Numeric* number = std::get_if<fb::Numeric>(&value.storage()))
        return *number;
    return std::nullopt;
}

namespace {

// The shortest text that reads back as the same number, in plain decimal form ("-0.0001", never
// "-1e-04", which a reader of plain numbers takes for text); one too long for that (1e300) keeps
// its exponent.
QString plainShortestText(const QString& shortest)
{
    // Text without an exponent is already plain and goes back as it came.
    const qsizetype e = shortest.indexOf(QLatin1Char('e'));
    if (e < 0)
        return shortest;
    const bool negative = shortest.startsWith(QLatin1Char('-'));
    const QString mantissa = shortest.mid(negative ? 1 : 0, e - (negative ? 1 : 0));
    bool ok = false;
    const int exponent = shortest.mid(e + 1).toInt(&ok);
    const qsizetype point = mantissa.indexOf(QLatin1Char('.'));
    // With the point removed, only its new place matters: "1.5e+20" has the digits "15" and the
    // point after 1 + 20 = 21 places, so 19 zeros follow.
    const QString digits = QString(mantissa).remove(QLatin1Char('.'));
    // Where the point goes, counted from the digits' start.
    const qsizetype at = (point < 0 ? mantissa.size() : point) + exponent;
    // The limits keep the text to at most 63 places before the point or 60 zeros right after it.
    // For 1e300 the point would go after 301 places, so the text stays as it is.
    if (!ok || at > 63 || at < -60)
        return shortest;
    QString plain;
    // For "1e-04" the place is 1 - 4 = -3, which gives "0.", three zeros and "1". The last branch
    // puts the point between digits: "1.25e+01" has place 2 and becomes "12.5".
    if (at <= 0)
        plain = QStringLiteral("0.") + QString(-at, QLatin1Char('0')) + digits;
    else if (at >= digits.size())
        plain = digits + QString(at - digits.size(), QLatin1Char('0'));
    else
        plain = digits.left(at) + QLatin1Char('.') + digits.mid(at);
    return (negative ? QStringLiteral("-") : QString()) + plain;
}

} // namespace

QString TVExport::PlainDoubleText(double value)
{
    return plainShortestText(kito::ShortestDoubleText(value));
}

QString TVExport::ExactNumberText(const fb::ParameterValue& value)
{
    // A double goes out in its shortest exact spelling; every other kind as its plain text.
    if (const double* number = std::get_if<double>(&value.storage()))
        return PlainDoubleText(*number);
    return CellValueText(value, FloatWidth::Double);
}

// A value may be formatted once to measure it and again to write it; the measuring pass is not
// noted, so that a shortened value counts once.
void TVExport::FormatFieldText(const kito::TkitoField& field, QString& text) const
{
    bool shortened = false;
    text = FieldText(field, &shortened);
    if (shortened && !m_measuring)
        NoteShortenedValue(field);
}

QString TVExport::FieldText(const kito::TkitoField& field, bool* shortened) const
{
    // The search through the format lines is skipped when there are none, as this runs for each
    // value.
    const QString pattern = m_userFormats.isEmpty() ? QString() : userFormat(field);
    *shortened = false;
    return exportText(field, exportValueOf(field, pattern), pattern, shortened);
}

void TVExport::NoteShortenedValue(const kito::TkitoField& field) const
{
    ++m_shortenedValues;
    // The counter goes up for each value, but a field enters the list once for each pattern that
    // shortened it.
    const QString entry = QStringLiteral("%1 (%2)").arg(DisplayName(field), patternOf(field));
    if (!m_shortenedFields.contains(entry))
        m_shortenedFields << entry;
}

// Names the pattern behind a shortened value, so its choice has to follow the one in exportText:
// the user's first, then the default of the field's type. Types not listed share the float format.
QString TVExport::patternOf(const kito::TkitoField& field) const
{
    if (const QString pattern = m_userFormats.isEmpty() ? QString() : userFormat(field); !pattern.isEmpty())
        return pattern;
    switch (field.DataType()) {
    case TFieldType::ftCurrency: return m_formats.CurrencyFormat();
    case TFieldType::ftDate: return m_formats.DateFormat();
    case TFieldType::ftTime: return m_formats.TimeFormat();
    case TFieldType::ftDateTime: return m_formats.DateTimeFormat();
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftLargeint: return m_formats.IntegerFormat();
    default: return m_formats.FloatFormat();
    }
}

fb::ParameterValue TVExport::exportValueOf(const kito::TkitoField& field, const QString& pattern) const
{
    // A null becomes the empty value, which exportText writes as an empty text whatever the
    // pattern.
    const QVariant value = field.Value();
    if (value.isNull())
        return {};
    switch (field.DataType()) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftLargeint:
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD: return ExactValueOf(field.DataType(), value);
    case TFieldType::ftBoolean: return value.toBool();
    case TFieldType::ftDate: return value.toDate();
    // Times to the ten-thousandth the dataset's exact text keeps: no pattern drops the fraction.
    case TFieldType::ftTime: return exactTimeOfDay(field);
    // Day and time must both come from the exact text. With the rounded day of a QDateTime,
    // 23:59:59.9999 would keep its time but move to the next date.
    case TFieldType::ftDateTime: return fb::Timestamp{exactDay(field), exactTimeOfDay(field)};
    default:
        // Bytes stay bytes here so that exportText can write them in hexadecimal and not take them
        // for characters.
        if (value.typeId() == QMetaType::QByteArray)
            return value.toByteArray();
        // The dataset holds bytes for a text field although the field's value is not bytes. The
        // field is noted once by its label, and its value still goes out as text.
        if (field.DataType() == TFieldType::ftString && m_dataset
            && m_dataset->ExactValue(field.Index()).typeId() == QMetaType::QByteArray
            && !m_unreadableTextFields.contains(DisplayName(field)))
            m_unreadableTextFields << DisplayName(field);
        return value.toString();
    }
}

// Visits the typed value, one branch for each kind it can hold. Texts and bytes ignore a user's
// pattern; an empty value and a BLOB reference give an empty text.
QString TVExport::exportText(const kito::TkitoField& field, const fb::ParameterValue& value,
                             const QString& pattern, bool* shortened) const
{
    const PatternLocale& locale = m_formats.Separators();
    const bool user = !pattern.isEmpty();
    // An empty default format writes the value whole (exact style); a user's format comes first.
    const auto exact = [&](const QString& format) { return !user && format.isEmpty(); };
    const auto chosen = [&](const QString& format) { return user ? pattern : format; };
    const auto wholeText = [&value] { return CellValueText(value, FloatWidth::Double); };
    // A number written whole, with the writer's decimal mark.
    const auto marked = [this](QString text) {
        // Only a text with a decimal point sets the flag, so whole numbers such as 12 leave no
        // trace of the mark used.
        if (text.contains(QLatin1Char('.'))) {
            m_wroteWholeDecimals = true;
            text.replace(QLatin1Char('.'), m_wholeNumberMark);
        }
        return text;
    };
    return std::visit(
        Overloaded{
            [](std::monostate) { return QString(); },
            [&](qint64 number) {
                // A BIGINT is written whole in any format.
                if (field.DataType() == TFieldType::ftLargeint || exact(m_formats.IntegerFormat()))
                    return wholeText();
                return FormatExactPattern(chosen(m_formats.IntegerFormat()), fb::Numeric{number, 0}, locale);
            },
            [&](const fb::Numeric& number) {
                if (exact(m_formats.FloatFormat()))
                    return marked(wholeText());
                // Only a user's pattern can report lost decimals here; the default look keeps the
                // number's own decimals and has nothing to report.
                return user ? FormatExactPattern(pattern, number, locale, shortened) : shownExactText(field, number);
            },
            [&](double number) {
                // Decided before the call, because floatText then returns a plain text with a
                // point that still needs the writer's mark. In the other cases the separators are
                // already in place.
                const bool whole = !user && (field.DataType() == TFieldType::ftCurrency ? m_formats.CurrencyFormat()
                                                                                        : m_formats.FloatFormat())
                                                .isEmpty();
                const QString text = floatText(field, number, pattern, shortened);
                return whole ? marked(text) : text;
            },
            [&](bool truth) {
                // With a user's pattern a truth value is formatted as the number 1 or 0, so the
                // texts for true and false are not used.
                if (user)
                    return FormatExactPattern(pattern, fb::Numeric{truth ? 1 : 0, 0}, locale);
                return truth ? m_formats.BooleanTrue() : m_formats.BooleanFalse();
            },
            [](const QString& text) { return text; },
            // Bytes (a binary BLOB, OCTETS text) in hexadecimal, two digits a byte.
            [](const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex().toUpper()); },
            [&](const QDate& date) {
                const QString format = chosen(m_formats.DateFormat());
                *shortened = DatePatternDrops(format, true, {}, locale);
                return FormatDatePattern(format, date, {}, locale);
            },
            [&](const fb::TimeOfDay& time) {
                if (exact(m_formats.TimeFormat()))
                    return exactTimeText(time);
                const QString format = chosen(m_formats.TimeFormat());
                *shortened = DatePatternDrops(format, false, time, locale);
                // A time has no day, yet the formatter wants one: a pattern with date parts shows
                // 30 December 1899, day zero of serial dates.
                return FormatDatePattern(format, QDate(1899, 12, 30), time, locale);
            },
            [&](const fb::Timestamp& stamp) {
                // Without a format of its own a timestamp is the date in the date format, a blank
                // and the whole time. Only the date can lose something, so only it is checked.
                if (exact(m_formats.DateTimeFormat())) {
                    *shortened = DatePatternDrops(m_formats.DateFormat(), true, {}, locale);
                    return FormatDatePattern(m_formats.DateFormat(), stamp.date, {}, locale) + QLatin1Char(' ')
                         + exactTimeText(stamp.time);
                }
                const QString format = chosen(m_formats.DateTimeFormat());
                *shortened = DatePatternDrops(format, true, stamp.time, locale);
                return FormatDatePattern(format, stamp.date, stamp.time, locale);
            },
            [](const fb::ParameterValue::BlobId&) { return QString(); },
        },
        value.storage());
}

// Picks among four ways of writing a double: whole, by a pattern, in the column's scale, or by the
// float format where that shows the value. Their order matters, since each test relies on the ones
// before it.
QString TVExport::floatText(const kito::TkitoField& field, double number, const QString& pattern, bool* shortened) const
{
    // A CURRENCY field has a format of its own; a NUMERIC without an exact value takes the float format.
    const bool currency = field.DataType() == TFieldType::ftCurrency;
    const QString format = currency ? m_formats.CurrencyFormat() : m_formats.FloatFormat();
    // A single-precision 0.1 arrives as the double 0.10000000149011612; knowing its width lets the
    // text be "0.1" again.
    const bool single = field.DataType() == TFieldType::ftFloat && field.Size() == int(sizeof(float));
    // A FLOAT's shortest text is its single-precision one, as the grid shows it.
    if (pattern.isEmpty() && format.isEmpty()) {
        // A dialect-1 NUMERIC in its column's scale, as the grid, the documents and a dBase
        // field write it: one value, one text.
        if (field.Scale() > 0 && !single)
            return scaledFloatText(number, field.Scale(), true);
        return single ? plainShortestText(kito::ShortestFloatText(float(number))) : PlainDoubleText(number);
    }
    // A currency without a user's pattern has a default format at this point, as the empty one was
    // handled above. The two ways below do not report shortening.
    if (!pattern.isEmpty() || currency)
        return FormatFloatPattern(pattern.isEmpty() ? format : pattern, number, m_formats.Separators(), shortened);
    // A dialect-1 NUMERIC or DECIMAL is a double with its column's scale.
    if (field.Scale() > 0)
        return scaledFloatText(number, field.Scale(), false);
    return shownFloatText(number, single);
}

QString TVExport::shownFloatText(double value, bool single) const
{
    // The float format's look only where it shows the value itself, as the grid does.
    const QString masked = FormatFloatPattern(m_formats.FloatFormat(), value, TVFormats::ExactSeparators());
    const QString shown = FloatTextShowingValue(masked, value, single);
    return shown == masked ? FormatFloatPattern(m_formats.FloatFormat(), value, m_formats.Separators())
                           : localizedNumberText(shown, m_formats.Separators());
}

// With plain set, the text has a point and no format, for values written whole; without it, the
// float format and the locale's separators apply.
QString TVExport::scaledFloatText(double value, int decimals, bool plain) const
{
    const PatternLocale& separators = m_formats.Separators();
    // Infinity and NaN have no digits to put in a scale.
    if (!std::isfinite(value))
        return plain ? PlainDoubleText(value) : localizedNumberText(kito::ShortestDoubleText(value), separators);
    // The double's own digits in the column's scale (922337203685477.625 is ...477.6250, where its
    // shortest text padded with zeros would be ...477.6000), through the float format's look; a
    // value with more decimals than the scale keeps them all. Never an exponent.
    char buffer[400];
    // The text is read back to see whether the scale holds the value. Two decimals cannot give
    // back 1.255, so it is written again with as many decimals as it needs. The sign is compared
    // too, because -0.0 equals 0.0.
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    double back = 0;
    if (written.ec == std::errc()
        && (std::from_chars(buffer, written.ptr, back).ec != std::errc() || back != value
            || std::signbit(back) != std::signbit(value)))
        written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    // Reached when the digits do not fit the buffer; the shortest text then stands in, so no cut
    // number goes out.
    if (written.ec != std::errc())
        return plain ? PlainDoubleText(value) : localizedNumberText(kito::ShortestDoubleText(value), separators);
    const QString digits = QString::fromLatin1(buffer, written.ptr - buffer);
    // At two decimals 1e70 takes 74 characters and goes to PlainDoubleText, which leaves its
    // exponent because the point would lie beyond place 63.
    if (plain)   // a huge or tiny value keeps the exponent of its shortest text, as other doubles do
        return digits.size() > 64 ? PlainDoubleText(value) : digits;
    return FormatDecimalPatternInScale(m_formats.FloatFormat(), digits, decimals, separators);
}

// Only ever adds decimals: in a column of scale 2, 15 with scale -1 becomes 150 with scale -2,
// shown as 1.50, while a number with three decimals keeps them. If rescaling gives nothing, the
// number stays as it was.
QString TVExport::shownExactText(const kito::TkitoField& field, fb::Numeric number) const
{
    // An exact number in its column's scale, as the grid shows it; the float format gives its look.
    // A column's scale counts decimals; a number's, as the server's, is their negative.
    if (-field.Scale() < number.scale)
        number = number.rescaled(-field.Scale()).value_or(number);
    return FormatExactPatternInScale(m_formats.FloatFormat(), number, m_formats.Separators());
}

// The handler works on this method's own copy of the text; without a handler the text comes back
// unchanged.
QString TVExport::ApplyExportText(const kito::TkitoField& field, QString text) const
{
    if (OnGetExportText)
        OnGetExportText(field, text);
    return text;
}

// Counts each altered value but lists its field once.
void TVExport::NoteAlteredValue(const kito::TkitoField& field) const
{
    ++m_alteredValues;
    if (!m_alteredFields.contains(DisplayName(field)))
        m_alteredFields << DisplayName(field);
}

// Puts a value under one heading at most, so the order of the tests counts: null first, then
// breaks turned into blanks, then line ends made uniform. With breaks kept, a text that has only
// line feeds is not noted.
void TVExport::NoteDocumentValue(const kito::TkitoField& field, const QString& text, bool breaksKept) const
{
    const auto note = [this, &field](NotedValues& values) {
        ++values.count;
        if (!values.fields.contains(DisplayName(field)))
            values.fields << DisplayName(field);
    };
    if (field.IsNull())
        note(m_nullsWrittenEmpty);
    else if (!breaksKept && (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'))))
        note(m_lineBreaksAsBlanks);
    else if (text.contains(QLatin1Char('\r')))
        note(m_lineEndsUnified);
}

void TVExport::RaiseRecordExported(qint64 recordNumber) const
{
    if (OnRecordExported)
        OnRecordExported(recordNumber);
}

// Only raises the event; dropping the files is left to Execute, once Write has returned false.
void TVExport::AbortExport()
{
    if (OnStopExport)
        OnStopExport();
}

// A device may come with a file name too, but no file was written under it, so nothing is opened.
void TVExport::ShowResult()
{
    if (m_showFile && OpenFile && !m_device)
        OpenFile(m_fileName);
}

std::unique_ptr<TVExportStream> TVExport::OpenOutput()
{
    return OpenOutput(m_codePage);
}

std::unique_ptr<TVExportStream> TVExport::OpenOutput(const QString& codePage)
{
    // The device takes precedence over the file name, which then serves just as the stream's name.
    // Its output does not pass through m_files, so the commit and discard in Execute do not reach
    // it.
    if (m_device)
        return std::make_unique<TVExportStream>(*m_device, m_fileName.isEmpty() ? QStringLiteral("output") : m_fileName,
                                                codePage);
    return std::make_unique<TVExportStream>(m_files.Create(m_fileName), m_fileName, codePage);
}

// Makes a file even when a device is set. It joins the same set as the main file, so Execute
// commits or discards them together.
std::unique_ptr<TVExportStream> TVExport::CreateOutput(const QString& destination)
{
    return std::make_unique<TVExportStream>(m_files.Create(destination), destination, m_codePage);
}

} // namespace data
