#include "TaggedStream.h"

#include <QtEndian>
#include <array>
#include <cstring>

namespace model {

namespace {

struct NamedColor {
    const char* name;
    Color value;
};

// The colour names that stored settings use, with their 32-bit values.
constexpr std::array<NamedColor, 52> NamedColors{{
    {"clBlack", 0x000000},          {"clMaroon", 0x000080},
    {"clGreen", 0x008000},          {"clOlive", 0x008080},
    {"clNavy", 0x800000},           {"clPurple", 0x800080},
    {"clTeal", 0x808000},           {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},         {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},           {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},           {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},           {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},     {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},          {"clMedGray", 0xA4A0A0},
    {"clNone", 0x1FFFFFFF},         {"clDefault", 0x20000000},
    {"clScrollBar", 0x80000000},    {"clBackground", 0x80000001},
    {"clActiveCaption", 0x80000002}, {"clInactiveCaption", 0x80000003},
    {"clMenu", 0x80000004},         {"clWindow", 0x80000005},
    {"clWindowFrame", 0x80000006},  {"clMenuText", 0x80000007},
    {"clWindowText", 0x80000008},   {"clCaptionText", 0x80000009},
    {"clActiveBorder", 0x8000000A}, {"clInactiveBorder", 0x8000000B},
    {"clAppWorkSpace", 0x8000000C}, {"clHighlight", 0x8000000D},
    {"clHighlightText", 0x8000000E}, {"clBtnFace", 0x8000000F},
    {"clBtnShadow", 0x80000010},    {"clGrayText", 0x80000011},
    {"clBtnText", 0x80000012},      {"clInactiveCaptionText", 0x80000013},
    {"clBtnHighlight", 0x80000014}, {"cl3DDkShadow", 0x80000015},
    {"cl3DLight", 0x80000016},      {"clInfoText", 0x80000017},
    {"clInfoBk", 0x80000018},       {"clHotLight", 0x8000001A},
    {"clGradientActiveCaption", 0x8000001B}, {"clGradientInactiveCaption", 0x8000001C},
    {"clMenuHighlight", 0x8000001D}, {"clMenuBar", 0x8000001E},
}};

} // namespace

QString ColorToText(Color color)
{
    for (const NamedColor& named : NamedColors) {
        if (named.value == color)
            return QString::fromLatin1(named.name);
    }
    return QStringLiteral("$%1").arg(color, 8, 16, QLatin1Char('0')).toUpper();
}

Color TextToColor(const QString& text)
{
    for (const NamedColor& named : NamedColors) {
        if (text.compare(QLatin1String(named.name), Qt::CaseInsensitive) == 0)
            return named.value;
    }
    bool ok = false;
    const QString trimmed = text.trimmed();
    qint64 value = 0;
    if (trimmed.startsWith(QLatin1Char('$')))
        value = trimmed.mid(1).toLongLong(&ok, 16);
    else if (trimmed.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = trimmed.mid(2).toLongLong(&ok, 16);
    else
        value = trimmed.toLongLong(&ok, 10);
    if (!ok || value < -2147483648LL || value > 0xFFFFFFFFLL)
        throw StreamError("'" + text.toStdString() + "' is not a valid colour");
    return static_cast<Color>(value);
}

void TaggedStream::clear()
{
    m_data.clear();
    m_position = 0;
}

void TaggedStream::skip(qsizetype count)
{
    m_position = std::min(m_position + count, m_data.size());
}

void TaggedStream::write(const void* bytes, qsizetype count)
{
    if (m_position > m_data.size())
        m_position = m_data.size();
    const qsizetype overlap = std::min(count, m_data.size() - m_position);
    m_data.replace(m_position, overlap, static_cast<const char*>(bytes), count);
    m_position += count;
}

void TaggedStream::read(void* bytes, qsizetype count)
{
    if (count < 0 || count > bytesLeft())
        throw StreamError("unexpected end of stored data");
    std::memcpy(bytes, m_data.constData() + m_position, static_cast<size_t>(count));
    m_position += count;
}

void TaggedStream::WriteWord(quint16 value)
{
    const quint16 le = qToLittleEndian(value);
    write(&le, 2);
}

void TaggedStream::WriteSmallInt(qint16 value)
{
    WriteWord(static_cast<quint16>(value));
}

void TaggedStream::WriteStreamString(const QString& text)
{
    WriteStreamBytes(text.toUtf8());
}

void TaggedStream::WriteStreamBytes(const QByteArray& bytes)
{
    if (bytes.size() > 0xFFFF)
        throw StreamError("a text of " + std::to_string(bytes.size())
                          + " bytes is too long to be stored (at most 65535)");
    WriteWord(static_cast<quint16>(bytes.size()));
    if (!bytes.isEmpty())
        write(bytes.constData(), bytes.size());
}

void TaggedStream::WriteWordItem(quint16 tag, quint16 value)
{
    WriteWord(tag);
    WriteWord(2);
    WriteWord(value);
}

void TaggedStream::WriteSmallIntItem(quint16 tag, qint16 value)
{
    WriteWordItem(tag, static_cast<quint16>(value));
}

void TaggedStream::WriteBooleanItem(quint16 tag, bool value)
{
    WriteWordItem(tag, value ? 1 : 0);
}

void TaggedStream::WriteIntegerItem(quint16 tag, qint32 value)
{
    WriteWord(tag);
    WriteWord(4);
    const qint32 le = qToLittleEndian(value);
    write(&le, 4);
}

void TaggedStream::WriteStringItem(quint16 tag, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.size() > 0xFFFF)
        throw StreamError("a text of " + std::to_string(bytes.size())
                          + " bytes is too long to be stored (at most 65535)");
    WriteWord(tag);
    WriteStreamBytes(bytes);
}

void TaggedStream::WriteColorItem(quint16 tag, Color color)
{
    WriteStringItem(tag, ColorToText(color));
}

void TaggedStream::WriteRaw(const QByteArray& bytes)
{
    write(bytes.constData(), bytes.size());
}

quint16 TaggedStream::ReadTag()
{
    if (bytesLeft() < 2) {
        m_position = m_data.size();
        return 0;
    }
    return ReadWord();
}

quint16 TaggedStream::ReadWord()
{
    quint16 value = 0;
    read(&value, 2);
    return qFromLittleEndian(value);
}

qint16 TaggedStream::ReadSmallInt()
{
    quint16 value = 0;
    read(&value, 2);
    return static_cast<qint16>(qFromLittleEndian(value));
}

qint32 TaggedStream::ReadInteger()
{
    qint32 value = 0;
    read(&value, 4);
    return qFromLittleEndian(value);
}

QString TaggedStream::ReadStreamString()
{
    return QString::fromUtf8(ReadStreamBytes());
}

QByteArray TaggedStream::ReadStreamBytes()
{
    const quint16 length = ReadWord();
    return ReadRaw(length);
}

QByteArray TaggedStream::ReadRaw(qsizetype count)
{
    if (count < 0 || count > bytesLeft())
        throw StreamError("unexpected end of stored data");
    QByteArray bytes = m_data.mid(m_position, count);
    m_position += count;
    return bytes;
}

quint16 TaggedStream::ReadWordValue()
{
    ReadSmallInt(); // the count word
    return static_cast<quint16>(ReadSmallInt());
}

qint16 TaggedStream::ReadSmallIntValue()
{
    ReadSmallInt();
    return ReadSmallInt();
}

bool TaggedStream::ReadBooleanValue()
{
    return (ReadWordValue() & 0xFF) != 0;
}

qint32 TaggedStream::ReadIntegerValue()
{
    ReadSmallInt();
    return ReadInteger();
}

QString TaggedStream::ReadStringValue()
{
    return ReadStreamString();
}

Color TaggedStream::ReadColorValue()
{
    return TextToColor(ReadStreamString());
}

void TaggedStream::RequireEntries(qsizetype count, qsizetype minimumEntrySize) const
{
    if (count < 0 || count * std::max<qsizetype>(minimumEntrySize, 1) > bytesLeft())
        throw StreamError("a stored count of " + std::to_string(count) + " entries does not fit the "
                          + std::to_string(bytesLeft()) + " bytes left");
}

quint16 TaggedStream::ReadCount(qsizetype minimumEntrySize)
{
    const quint16 count = ReadWord();
    RequireEntries(count, minimumEntrySize);
    return count;
}

quint16 TaggedStream::ReadCountValue(qsizetype minimumEntrySize)
{
    const quint16 count = ReadWordValue();
    RequireEntries(count, minimumEntrySize);
    return count;
}

void TaggedStream::SkipValue()
{
    const quint16 count = ReadWord();
    if (count > bytesLeft())
        throw StreamError("an item of " + std::to_string(count) + " bytes runs past the end of stored data");
    skip(count);
}

} // namespace model
