#include "TextImportRules.h"

#include "fb/Numeric.h"
#include "fb/TimeOfDay.h"
#include "fb/Timestamp.h"

#include <QDateTime>
#include <QFile>
#include <QIODevice>
#include <QLocale>
#include <QStringDecoder>
#include <cmath>

namespace data {

TBisASCIIFormats::TBisASCIIFormats()
    : DecimalSymbol(QLocale::system().decimalPoint()), DigitGroupSymbol(QLocale::system().groupSeparator())
{
}

QString TBisFieldItem::DisplayName() const
{
    return Name.isEmpty() ? QStringLiteral("TBisFieldItem") : QStringLiteral("%1 (%2)").arg(Name).arg(Column);
}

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
            if (!closed) {
                result.open = true;
                result.fields << field;
                return result;
            }
            // Whatever stands between the closing delimiter and the separator stays with the field.
            const qsizetype end = separatorLength ? record.indexOf(separator, at) : -1;
            field.text += record.mid(at, end < 0 ? -1 : end - at);
            at = end;
        } else {
            const qsizetype end = separatorLength ? record.indexOf(separator, at) : -1;
            field.text = record.mid(at, end < 0 ? -1 : end - at);
            at = end;
        }
        result.fields << field;
        if (at < 0)
            return result;
        at += separatorLength;
    }
}

TextField ExtractColumn(const QList<TextField>& fields, int column)
{
    if (column < 1 || column > fields.size())
        return {};
    return fields[column - 1];
}

TextField ExtractColumn(const QString& line, const TBisFieldItem& item)
{
    if (item.Position < 1 || item.Size < 1)
        return {};
    return {line.mid(item.Position - 1, item.Size).trimmed(), false};
}

namespace {

// The number's text in C form: grouping characters dropped, the decimal symbol made a point.
QString plainNumber(QString text, const TBisASCIIFormats& formats)
{
    text = text.trimmed();
    for (QChar c : formats.DigitGroupSymbol)
        if (!formats.DecimalSymbol.contains(c))
            text.remove(c);
    if (!formats.DecimalSymbol.isEmpty() && formats.DecimalSymbol != QLatin1String("."))
        text.replace(formats.DecimalSymbol, QStringLiteral("."));
    if (text.startsWith(QLatin1Char('+')))
        text.remove(0, 1);
    return text;
}

std::optional<fb::Numeric> exactNumber(const QString& text)
{
    if (auto exact = fb::Numeric::fromString(text))
        return exact;
    return std::nullopt;
}

qint64 powerOfTen(int digits)
{
    qint64 value = 1;
    while (digits-- > 0)
        value *= 10;
    return value;
}

std::optional<fb::ParameterValue> integerValue(const QString& text, const fb::ColumnInfo& column, QString* reason)
{
    if (const auto exact = exactNumber(text)) {
        if (column.scale < 0)
            return fb::ParameterValue(*exact);
        // Truncated toward zero: 12.7 is 12, -3.9 is -3.
        return fb::ParameterValue(qint64(exact->value / powerOfTen(-exact->scale)));
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    if (ok && std::isfinite(value) && std::fabs(value) < 9.2e18) {
        if (column.scale < 0)
            return fb::ParameterValue(value);
        return fb::ParameterValue(qint64(std::trunc(value)));
    }
    *reason = QStringLiteral("not a number");
    return std::nullopt;
}

std::optional<QDate> dateOf(const QString& text, const TBisASCIIFormats& formats)
{
    for (const QString& format : formats.DateFormats) {
        const QDate date = QDate::fromString(text, format);
        if (date.isValid())
            return date;
    }
    return std::nullopt;
}

std::optional<QTime> timeOf(const QString& text, const TBisASCIIFormats& formats)
{
    for (const QString& format : formats.TimeFormats) {
        const QTime time = QTime::fromString(text, format);
        if (time.isValid())
            return time;
    }
    return std::nullopt;
}

std::optional<fb::ParameterValue> timestampValue(const QString& text, const TBisASCIIFormats& formats)
{
    if (const auto date = dateOf(text, formats))
        return fb::ParameterValue(fb::Timestamp{*date, fb::TimeOfDay::fromParts(0, 0, 0)});
    // A date and a time separated by a blank or a "T".
    for (QChar between : {QLatin1Char(' '), QLatin1Char('T')}) {
        const qsizetype at = text.indexOf(between);
        if (at < 0)
            continue;
        const auto date = dateOf(text.left(at), formats);
        const QString timeText = text.mid(at + 1).trimmed();
        if (!date)
            continue;
        if (const auto exact = fb::TimeOfDay::fromString(timeText))
            return fb::ParameterValue(fb::Timestamp{*date, *exact});
        if (const auto time = timeOf(timeText, formats))
            return fb::ParameterValue(fb::Timestamp{*date, fb::TimeOfDay::fromQTime(*time)});
    }
    return std::nullopt;
}

QString withoutDelimiters(QString text, const QString& delimiter)
{
    if (delimiter.isEmpty())
        return text;
    while (text.size() >= 2 * delimiter.size() && text.startsWith(delimiter) && text.endsWith(delimiter))
        text = text.mid(delimiter.size(), text.size() - 2 * delimiter.size());
    return text;
}

} // namespace

std::optional<fb::ParameterValue> StoreValue(const TextField& field, const fb::ColumnInfo& column,
                                             const TBisASCIIFormats& formats, QString* reason)
{
    QString ignored;
    if (!reason)
        reason = &ignored;
    const bool text = column.isText() || column.sqlType == SQL_BLOB;
    if (field.text.isEmpty())
        return text && field.quoted ? fb::ParameterValue(QString()) : fb::ParameterValue();
    if (text)
        return fb::ParameterValue(field.quoted ? field.text : withoutDelimiters(field.text, formats.StringDelimiter));
    const QString trimmed = field.text.trimmed();
    if (trimmed.isEmpty())
        return fb::ParameterValue();
    switch (column.sqlType) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        return integerValue(plainNumber(trimmed, formats), column, reason);
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        bool ok = false;
        const double value = QLocale::c().toDouble(plainNumber(trimmed, formats), &ok);
        if (ok)
            return fb::ParameterValue(value);
        *reason = QStringLiteral("not a number");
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
        if (const auto date = dateOf(trimmed, formats))
            return fb::ParameterValue(*date);
        *reason = QStringLiteral("not a date");
        return std::nullopt;
    case SQL_TYPE_TIME:
        if (const auto exact = fb::TimeOfDay::fromString(trimmed))
            return fb::ParameterValue(*exact);
        if (const auto time = timeOf(trimmed, formats))
            return fb::ParameterValue(fb::TimeOfDay::fromQTime(*time));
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

TTextKind DetectTextKind(const QStringList& lines, const QString& separator)
{
    if (lines.isEmpty())
        return TTextKind::tkDelimited;
    // Lines that all hold the separator equally often are delimited, blanks in line or not.
    if (!separator.isEmpty()) {
        const qsizetype count = lines.front().count(separator);
        if (count > 0 && std::all_of(lines.begin(), lines.end(), [&](const QString& line) { return line.count(separator) == count; }))
            return TTextKind::tkDelimited;
    }
    QString mask = lines.front();
    for (qsizetype i = 1; i < lines.size(); ++i)
        mask = MergeMask(mask, lines[i], QLatin1Char(' '));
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

TextRecordReader::TextRecordReader(QIODevice* device, const QString& encoding, TTextKind kind,
                                   const TBisASCIIFormats& formats)
    : m_device(device), m_decoder(std::make_unique<QStringDecoder>(encoding.toUtf8().constData())), m_kind(kind),
      m_formats(formats)
{
}

TextRecordReader::~TextRecordReader() = default;

bool TextRecordReader::readLine(QString& line)
{
    if (m_device->atEnd())
        return false;
    QByteArray bytes = m_device->readLine();
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    ++m_line;
    line = m_decoder->decode(bytes);
    if (m_line == 1 && line.startsWith(QChar(0xFEFF)))
        line.remove(0, 1);
    return true;
}

bool TextRecordReader::next()
{
    QString line;
    do {
        if (!readLine(line))
            return false;
    } while (line.trimmed().isEmpty());
    m_startLine = m_line;
    m_record = line;
    if (m_kind == TTextKind::tkFixed) {
        m_split = {};
        return true;
    }
    m_split = SplitDelimited(m_record, m_formats.FieldSeparator, m_formats.StringDelimiter);
    while (m_split.open && readLine(line)) {
        m_record += QLatin1Char('\n') + line;
        m_split = SplitDelimited(m_record, m_formats.FieldSeparator, m_formats.StringDelimiter);
    }
    return true;
}

QStringList ReadTextLines(const QString& fileName, const QString& encoding, int count)
{
    QStringList lines;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || !IsKnownEncoding(encoding))
        return lines;
    QStringDecoder decoder(encoding.toUtf8().constData());
    while (lines.size() < count && !file.atEnd()) {
        QByteArray bytes = file.readLine();
        while (bytes.endsWith('\n') || bytes.endsWith('\r'))
            bytes.chop(1);
        QString line = decoder.decode(bytes);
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
