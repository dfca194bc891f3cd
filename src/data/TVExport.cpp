#include "TVExport.h"

#include "ExportError.h"
#include "ExportPatterns.h"
#include "TVExportStream.h"

#include <QDateTime>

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
    if (const auto number = fb::Numeric::fromString(value.toString()))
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
    BuildCaptions();
    if (m_goToFirstRecord)
        m_dataset->First();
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
    switch (field.DataType()) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
        text = FormatExactPattern(user ? pattern : m_formats.IntegerFormat(), fb::Numeric{value.toLongLong(), 0}, locale);
        return;
    case TFieldType::ftBoolean:
        if (user)
            text = FormatExactPattern(pattern, fb::Numeric{value.toBool() ? 1 : 0, 0}, locale);
        else
            text = value.toBool() ? m_formats.BooleanTrue() : m_formats.BooleanFalse();
        return;
    case TFieldType::ftFloat:
        text = FormatFloatPattern(user ? pattern : m_formats.FloatFormat(), value.toDouble(), locale);
        return;
    case TFieldType::ftBCD:
        text = exactText(user ? pattern : m_formats.FloatFormat(), value, locale);
        return;
    case TFieldType::ftCurrency:
        text = FormatFloatPattern(user ? pattern : m_formats.CurrencyFormat(), value.toDouble(), locale);
        return;
    case TFieldType::ftDate:
        text = FormatDatePattern(user ? pattern : m_formats.DateFormat(), dateTimeOf(field.DataType(), value), locale);
        return;
    case TFieldType::ftTime:
        text = FormatDatePattern(user ? pattern : m_formats.TimeFormat(), dateTimeOf(field.DataType(), value), locale);
        return;
    case TFieldType::ftDateTime:
        text = FormatDatePattern(user ? pattern : m_formats.DateTimeFormat(), dateTimeOf(field.DataType(), value),
                                 locale);
        return;
    default:
        text = value.toString();
        return;
    }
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

std::unique_ptr<TVExportStream> TVExport::OpenOutput() const
{
    if (m_device)
        return std::make_unique<TVExportStream>(*m_device, m_fileName.isEmpty() ? QStringLiteral("output") : m_fileName,
                                                m_codePage);
    return std::make_unique<TVExportStream>(m_fileName, m_codePage);
}

} // namespace data
