#include "TVExport.h"

#include "CompactRow.h"
#include "ExportError.h"
#include "ExportPatterns.h"
#include "FloatText.h"
#include "TVExportStream.h"

#include "fb/Numeric.h"
#include "fb/Timestamp.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace data {

namespace {

using kito::TFieldType;

// Name and value of a "name=value" line, both trimmed; nothing for a line without "=".
std::optional<std::pair<QString, QString>> splitLine(const QString& line)
{
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return std::nullopt;
    return std::make_pair(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
}

QString exactText(const QString& pattern, const QVariant& value, const PatternLocale& locale)
{
    if (const auto number = fb::Numeric::fromVariant(value))
        return FormatExactPattern(pattern, *number, locale);
    return FormatFloatPattern(pattern, value.toDouble(), locale);
}

QDateTime dateTimeOf(TFieldType type, const QVariant& value)
{
    switch (type) {
    // UTC: wall-clock values with no zone; a local one would look the zone up for every cell.
    case TFieldType::ftDate: return QDateTime(value.toDate(), QTime(0, 0), Qt::UTC);
    case TFieldType::ftTime: return QDateTime(QDate(1899, 12, 30), value.toTime(), Qt::UTC);
    default: return value.toDateTime();
    }
}

} // namespace

TVExport::TVExport() = default;
TVExport::~TVExport() = default;

void TVExport::SetFieldLabel(const QString& fieldName, const QString& label)
{
    m_labels.insert(fieldName.toUpper(), label);
}

void TVExport::SetFieldVisible(const QString& fieldName, bool visible)
{
    if (visible)
        m_hidden.remove(fieldName.toUpper());
    else
        m_hidden.insert(fieldName.toUpper());
}

QString TVExport::DisplayName(const kito::TkitoField& field) const
{
    const QString label = m_labels.value(field.FieldName().toUpper());
    return label.isEmpty() ? field.FieldName() : label;
}

bool TVExport::FieldVisible(const kito::TkitoField& field) const
{
    return !m_hidden.contains(field.FieldName().toUpper());
}

bool TVExport::Execute()
{
    if (m_fileName.isEmpty() && !m_device)
        throw ExportError("Invalid file name!");
    if (!m_dataset)
        throw ExportError("Dataset not assigned!");
    if (!m_dataset->Active())
        throw ExportError("Dataset not active!");
    m_stopRequested = false;
    m_stopped = false;
    m_files.Discard();
    BuildCaptions();
    if (m_goToFirstRecord)
        m_dataset->First();
    bool complete = false;
    try {
        complete = Write();
    } catch (...) {
        m_files.Discard();
        throw;
    }
    if (!complete) {
        m_stopped = true;
        m_files.Discard();
        return true;
    }
    m_files.Commit();
    if (OnEndExport)
        OnEndExport();
    ShowResult();
    return true;
}

void TVExport::BuildCaptions()
{
    m_captionList.clear();
    for (int index = 0; index < m_dataset->FieldCount(); ++index) {
        QString caption = DisplayName(*m_dataset->Field(index));
        for (const QString& line : std::as_const(m_captions)) {
            const auto parts = splitLine(line);
            if (parts && parts->first.compare(caption, Qt::CaseInsensitive) == 0)
                caption = parts->second;
        }
        m_captionList << caption;
    }
}

bool TVExport::IsFieldExported(const kito::TkitoField& field) const
{
    if (!m_exportedFields.isEmpty())
        return m_exportedFields.contains(field.FieldName(), Qt::CaseInsensitive)
            || m_exportedFields.contains(DisplayName(field), Qt::CaseInsensitive);
    return FieldVisible(field) && field.DataType() != TFieldType::ftMemo && field.DataType() != TFieldType::ftBlob;
}

QList<kito::TkitoField*> TVExport::ExportedFieldList() const
{
    QList<kito::TkitoField*> fields;
    for (int index = 0; index < m_dataset->FieldCount(); ++index) {
        if (IsFieldExported(*m_dataset->Field(index)))
            fields << m_dataset->Field(index);
    }
    return fields;
}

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

QString TVExport::ExactTimeOf(const kito::TkitoField& field) const
{
    // The dataset's exact text keeps the ten-thousandths a QTime cannot hold.
    const QVariant exact = m_dataset ? m_dataset->ExactValue(field.Index()) : QVariant();
    if (exact.typeId() == QMetaType::QString) {
        QString text = exact.toString().trimmed();
        const qsizetype blank = text.indexOf(QLatin1Char(' '));
        if (blank >= 0)
            text = text.mid(blank + 1);
        if (const auto time = fb::TimeOfDay::fromString(text))
            return ExactTimeText(time->hour(), time->minute(), time->second(), time->tenThousandths());
    }
    const QVariant value = field.Value();
    const QTime time = value.typeId() == QMetaType::QDateTime ? value.toDateTime().time() : value.toTime();
    return ExactTimeText(time.hour(), time.minute(), time.second(), time.msec() * 10);
}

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

bool TVExport::SheetHoldsExactly(const fb::Numeric& number)
{
    QString digits = QString::number(number.value);
    digits.remove(QLatin1Char('-'));
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    return digits.size() <= 15;
}

std::optional<double> TVExport::SheetSerial(qint64 days, const fb::TimeOfDay& time)
{
    constexpr double fractionsPerDay = 86400.0 * fb::TimeOfDay::FractionsPerSecond;
    const double serial = double(days) + double(time.fractions) / fractionsPerDay;
    const double shown = QString::number(serial, 'g', 15).toDouble();
    const double back = std::round((shown - std::floor(shown)) * fractionsPerDay);
    if (std::floor(shown) != double(days) || back != double(time.fractions))
        return std::nullopt;
    // A sheet works out the day of a date and time from the time rounded to the millisecond:
    // the last half millisecond of a day would show as the next day (a time alone shows none).
    constexpr quint32 halfMillisecond = fb::TimeOfDay::FractionsPerSecond / 2000;
    if (days != 0 && time.fractions >= 86400 * fb::TimeOfDay::FractionsPerSecond - halfMillisecond)
        return std::nullopt;
    return serial;
}

std::optional<fb::Numeric> TVExport::ExactNumberOf(const kito::TkitoField& field)
{
    switch (field.DataType()) {
    case TFieldType::ftLargeint:
        return field.IsNull() ? std::nullopt : std::optional(fb::Numeric{field.Value().toLongLong(), 0});
    case TFieldType::ftBCD: return fb::Numeric::fromVariant(field.Value());
    default: return std::nullopt;
    }
}

QString TVExport::ExactNumberText(kito::TFieldType type, const QVariant& value)
{
    // The shortest text of a double, the sign of -0.0 kept.
    const auto shortest = [](double number) {
        if (number == 0 && std::signbit(number))
            return QStringLiteral("-0");
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    };
    switch (type) {
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency: return shortest(value.toDouble());
    case TFieldType::ftBCD:
        if (const auto number = fb::Numeric::fromVariant(value))
            return number->toString();
        return shortest(value.toDouble());
    case TFieldType::ftLargeint:
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord: return QString::number(value.toLongLong());
    default: return value.toString();
    }
}

void TVExport::FormatFieldText(const kito::TkitoField& field, QString& text) const
{
    const QVariant value = field.Value();
    if (value.isNull()) {
        text.clear();
        return;
    }
    const PatternLocale& locale = m_formats.Separators();
    const QString pattern = m_userFormats.isEmpty() ? QString() : userFormat(field);
    const bool user = !pattern.isEmpty();
    // An empty default format writes the value whole (exact style).
    const auto exact = [&](const QString& format) { return !user && format.isEmpty(); };
    switch (field.DataType()) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
        text = exact(m_formats.IntegerFormat())
                   ? QString::number(value.toLongLong())
                   : FormatExactPattern(user ? pattern : m_formats.IntegerFormat(), fb::Numeric{value.toLongLong(), 0}, locale);
        return;
    case TFieldType::ftBoolean:
        if (user)
            text = FormatExactPattern(pattern, fb::Numeric{value.toBool() ? 1 : 0, 0}, locale);
        else
            text = value.toBool() ? m_formats.BooleanTrue() : m_formats.BooleanFalse();
        return;
    case TFieldType::ftFloat:
        text = exact(m_formats.FloatFormat()) ? ExactNumberText(field.DataType(), value)
             : user                           ? FormatFloatPattern(pattern, value.toDouble(), locale)
                                              : shownFloatText(value.toDouble(), field.Size() == int(sizeof(float)));
        return;
    case TFieldType::ftBCD:
        text = exact(m_formats.FloatFormat()) ? ExactNumberText(field.DataType(), value)
             : user                           ? exactText(pattern, value, locale)
                                              : shownExactText(field, value);
        return;
    case TFieldType::ftCurrency:
        text = exact(m_formats.CurrencyFormat())
                   ? ExactNumberText(field.DataType(), value)
                   : FormatFloatPattern(user ? pattern : m_formats.CurrencyFormat(), value.toDouble(), locale);
        return;
    case TFieldType::ftDate:
        text = FormatDatePattern(user ? pattern : m_formats.DateFormat(), dateTimeOf(field.DataType(), value), locale);
        return;
    case TFieldType::ftTime:
        text = exact(m_formats.TimeFormat())
                   ? ExactTimeOf(field)
                   : FormatDatePattern(user ? pattern : m_formats.TimeFormat(), dateTimeOf(field.DataType(), value), locale);
        return;
    case TFieldType::ftDateTime:
        if (exact(m_formats.DateTimeFormat())) {
            text = FormatDatePattern(m_formats.DateFormat(), dateTimeOf(field.DataType(), value), locale)
                 + QLatin1Char(' ') + ExactTimeOf(field);
            return;
        }
        text = FormatDatePattern(user ? pattern : m_formats.DateTimeFormat(), dateTimeOf(field.DataType(), value), locale);
        return;
    default:
        // Bytes (a binary BLOB, OCTETS text) in hexadecimal, two digits a byte.
        text = value.typeId() == QMetaType::QByteArray ? QString::fromLatin1(value.toByteArray().toHex().toUpper())
                                                       : value.toString();
        return;
    }
}

QString TVExport::shownFloatText(double value, bool single) const
{
    // The float format's look only where it shows the value itself, as the grid does.
    const QString masked = FormatFloatPattern(m_formats.FloatFormat(), value, TVFormats::ExactSeparators());
    const QString shown = FloatTextShowingValue(masked, value, single);
    return shown == masked ? FormatFloatPattern(m_formats.FloatFormat(), value, m_formats.Separators()) : shown;
}

QString TVExport::shownExactText(const kito::TkitoField& field, const QVariant& value) const
{
    // An exact number in its column's scale, as the grid shows it; the float format gives its look.
    auto number = fb::Numeric::fromVariant(value);
    if (!number)
        return shownFloatText(value.toDouble(), false);
    // A column's scale counts decimals; a number's, as the server's, is their negative.
    if (-field.Scale() < number->scale)
        number = number->rescaled(-field.Scale()).value_or(*number);
    return FormatExactPatternInScale(m_formats.FloatFormat(), *number, m_formats.Separators());
}

QString TVExport::ApplyExportText(const kito::TkitoField& field, QString text) const
{
    if (OnGetExportText)
        OnGetExportText(field, text);
    return text;
}

void TVExport::RaiseRecordExported(qint64 recordNumber) const
{
    if (OnRecordExported)
        OnRecordExported(recordNumber);
}

void TVExport::AbortExport()
{
    if (OnStopExport)
        OnStopExport();
}

void TVExport::ShowResult()
{
    if (m_showFile && OpenFile && !m_device)
        OpenFile(m_fileName);
}

std::unique_ptr<TVExportStream> TVExport::OpenOutput()
{
    if (m_device)
        return std::make_unique<TVExportStream>(*m_device, m_fileName.isEmpty() ? QStringLiteral("output") : m_fileName,
                                                m_codePage);
    return CreateOutput(m_fileName);
}

std::unique_ptr<TVExportStream> TVExport::CreateOutput(const QString& destination)
{
    return std::make_unique<TVExportStream>(m_files.Create(destination), destination, m_codePage);
}

} // namespace data
