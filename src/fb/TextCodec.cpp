#include "fb/TextCodec.h"

#include <QHash>

namespace fb {

namespace {

struct CharsetInfo {
    const char* codecName;
    int maxBytes;
};

const QHash<QString, CharsetInfo>& charsets()
{
    static const QHash<QString, CharsetInfo> table = {
        {QStringLiteral("UTF8"), {"UTF-8", 4}},         {QStringLiteral("UNICODE_FSS"), {"UTF-8", 3}},
        {QStringLiteral("ASCII"), {"ISO-8859-1", 1}},   {QStringLiteral("ISO8859_1"), {"ISO-8859-1", 1}},
        {QStringLiteral("ISO8859_2"), {"ISO-8859-2", 1}}, {QStringLiteral("ISO8859_5"), {"ISO-8859-5", 1}},
        {QStringLiteral("ISO8859_7"), {"ISO-8859-7", 1}}, {QStringLiteral("ISO8859_15"), {"ISO-8859-15", 1}},
        {QStringLiteral("WIN1250"), {"windows-1250", 1}}, {QStringLiteral("WIN1251"), {"windows-1251", 1}},
        {QStringLiteral("WIN1252"), {"windows-1252", 1}}, {QStringLiteral("WIN1253"), {"windows-1253", 1}},
        {QStringLiteral("WIN1254"), {"windows-1254", 1}}, {QStringLiteral("WIN1257"), {"windows-1257", 1}},
        {QStringLiteral("KOI8R"), {"KOI8-R", 1}},        {QStringLiteral("KOI8U"), {"KOI8-U", 1}},
        {QStringLiteral("DOS866"), {"IBM866", 1}},       {QStringLiteral("SJIS_0208"), {"Shift_JIS", 2}},
        {QStringLiteral("EUCJ_0208"), {"EUC-JP", 2}},    {QStringLiteral("BIG_5"), {"Big5", 2}},
        {QStringLiteral("GB_2312"), {"GB2312", 2}},      {QStringLiteral("GBK"), {"GBK", 2}},
        {QStringLiteral("GB18030"), {"GB18030", 4}},     {QStringLiteral("KSC_5601"), {"EUC-KR", 2}},
        {QStringLiteral("OCTETS"), {"ISO-8859-1", 1}},
    };
    return table;
}

} // namespace

TextCodec::TextCodec(const QString& firebirdCharset)
    : m_name(firebirdCharset.trimmed().toUpper())
{
    if (m_name.isEmpty())
        m_name = QStringLiteral("NONE");
    const auto found = charsets().constFind(m_name);
    if (found == charsets().cend()) {
        m_kind = Kind::None;
        return;
    }
    m_maxBytes = found->maxBytes;
    m_codecName = found->codecName;
    if (m_codecName == "UTF-8")
        m_kind = Kind::Utf8;
    else if (m_codecName == "ISO-8859-1")
        m_kind = Kind::Latin1;
    else
        m_kind = QStringDecoder(m_codecName.constData()).isValid() ? Kind::Other : Kind::None;
}

QString TextCodec::decode(const char* data, qsizetype size) const
{
    switch (m_kind) {
    case Kind::Utf8: return QString::fromUtf8(data, size);
    case Kind::Latin1: return QString::fromLatin1(data, size);
    case Kind::Other: {
        QStringDecoder decoder(m_codecName.constData());
        return decoder.decode(QByteArrayView(data, size));
    }
    case Kind::None: break;
    }
    // Without a connection character set the bytes arrive as stored: most often UTF-8 on this
    // platform, otherwise a single-byte set that Latin-1 keeps byte for byte.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(QByteArrayView(data, size));
    return utf8.hasError() ? QString::fromLatin1(data, size) : text;
}

QStringDecoder TextCodec::decoder() const
{
    switch (m_kind) {
    case Kind::Latin1: return QStringDecoder(QStringDecoder::Latin1);
    case Kind::Other: return QStringDecoder(m_codecName.constData());
    case Kind::Utf8:
    case Kind::None: break;
    }
    return QStringDecoder(QStringDecoder::Utf8);
}

QByteArray TextCodec::encode(const QString& text) const
{
    switch (m_kind) {
    case Kind::Utf8:
    case Kind::None: return text.toUtf8();
    case Kind::Latin1: return text.toLatin1();
    case Kind::Other: {
        QStringEncoder encoder(m_codecName.constData());
        return encoder.encode(text);
    }
    }
    return text.toUtf8();
}

} // namespace fb
