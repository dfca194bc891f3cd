#include "ScriptFileText.h"

#include "ScriptScanner.h"
#include "fb/TextCodec.h"
#include "kito/AppUtils.h"
#include "model/CharacterSets.h"

#include <QFile>
#include <QSettings>
#include <QStringDecoder>
#include <QStringEncoder>

namespace sql {

namespace {

constexpr qint64 PieceSize = 1 << 20;
const QString MemoryGroup = QStringLiteral("ScriptCharsets");

// A settings key for a path: percent-encoded, so that its separators make no groups.
QString memoryKey(const QString& path)
{
    return QString::fromLatin1(path.toUtf8().toPercentEncoding());
}

// Reads UTF-8 piece by piece and notes where it first fails; also tells single-byte text that
// is mostly words of high bytes (Cyrillic, Greek) from text with high bytes among Latin letters.
class Utf8Check {
public:
    void add(const QByteArray& piece)
    {
        countHighBytes(piece);
        if (!m_check.utf8)
            return;
        const QString text = m_decoder.decode(piece);
        if (m_decoder.hasError()) {
            m_check.utf8 = false;
            m_check.firstInvalidLine = m_lines + LineOfOffset(text, text.indexOf(QChar::ReplacementCharacter)) - 1;
            return;
        }
        m_lines += text.count(u'\n');
    }
    ScriptFileCheck finish(const QString& setNames)
    {
        if (!m_check.utf8) {
            m_check.setNames = setNames;
            m_check.likelySet =
                m_highInWords > m_highAlone ? QStringLiteral("WIN1251") : QStringLiteral("WIN1252");
        }
        return m_check;
    }

private:
    void countHighBytes(const QByteArray& piece)
    {
        for (const char byte : piece) {
            const bool high = static_cast<uchar>(byte) >= 0x80;
            if (high)
                ++(m_previousHigh ? m_highInWords : m_highAlone);
            m_previousHigh = high;
        }
    }

    QStringDecoder m_decoder{QStringDecoder::Utf8};
    ScriptFileCheck m_check;
    qint64 m_lines = 1;
    qint64 m_highInWords = 0;
    qint64 m_highAlone = 0;
    bool m_previousHigh = false;
};

// The set the script's first SET NAMES names: the script scanned byte for byte (Latin-1), so
// that comments and literals are passed over as a run would pass them.
QString firstSetNames(std::unique_ptr<ScriptSource> source)
{
    ScriptScanner scanner(std::move(source), ScriptScanner::DefaultChunkSize, false);
    ScannedStatement scanned;
    while (scanner.next(scanned)) {
        const ClassifiedStatement classified = classifyStatement(scanned.head);
        if (classified.kind == ScriptKind::SetNames) {
            QString name = classified.objectName;
            if (name.startsWith(u'"') || name.startsWith(u'\''))
                name = name.mid(1, name.size() - 2);
            return name.toUpper();
        }
    }
    return {};
}

} // namespace

qint64 LineOfOffset(const QString& text, qsizetype offset)
{
    return 1 + QStringView(text).left(qBound<qsizetype>(0, offset, text.size())).count(u'\n');
}

ScriptFileCheck CheckScriptBytes(const QByteArray& bytes)
{
    Utf8Check check;
    check.add(bytes);
    ScriptFileCheck result = check.finish({});
    if (!result.utf8)
        result.setNames = firstSetNames(std::make_unique<TextScriptSource>(QString::fromLatin1(bytes)));
    return result;
}

kito::Result<ScriptFileCheck> CheckScriptFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return kito::Error(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    Utf8Check check;
    while (!file.atEnd()) {
        const QByteArray piece = file.read(PieceSize);
        if (file.error() != QFileDevice::NoError)
            return kito::Error(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
        check.add(piece);
    }
    ScriptFileCheck result = check.finish({});
    if (!result.utf8)
        result.setNames = firstSetNames(std::make_unique<FileScriptSource>(path, QStringLiteral("ISO8859_1")));
    return result;
}

QString ScriptCharsetWithoutAsking(const ScriptFileCheck& check, const QString& remembered)
{
    if (check.utf8)
        return QStringLiteral("UTF8");
    if (!check.setNames.isEmpty() && fb::TextCodec(check.setNames).converts())
        return check.setNames;
    return remembered;
}

DecodedScript DecodeScriptBytes(const QByteArray& bytes, const QString& charset)
{
    QStringDecoder decoder = fb::TextCodec(charset).decoder();
    DecodedScript decoded;
    decoded.text = decoder.decode(bytes);
    if (decoder.hasError())
        decoded.unreadableLine =
            LineOfOffset(decoded.text, decoded.text.indexOf(QChar::ReplacementCharacter));
    return decoded;
}

kito::Result<QByteArray> EncodeScriptText(const QString& text, const QString& charset)
{
    const fb::TextCodec codec(charset);
    if (!codec.converts() || codec.charsetName() == QLatin1String("UTF8"))
        return text.toUtf8();
    const qsizetype at = codec.unencodableAt(text);
    if (at < 0)
        return codec.encode(text);
    return kito::Error(QStringLiteral("The character set %1 cannot hold the character \"%2\" of line %3: the file "
                                      "was not saved.")
                           .arg(codec.charsetName(), text.mid(at, text.at(at).isHighSurrogate() ? 2 : 1))
                           .arg(LineOfOffset(text, at)));
}

QStringList ScriptCharsets()
{
    QStringList names = model::CharacterSetChoices();
    names << QStringLiteral("ISO8859_2") << QStringLiteral("ISO8859_5") << QStringLiteral("ISO8859_7")
          << QStringLiteral("ISO8859_15") << QStringLiteral("WIN1257") << QStringLiteral("KOI8R")
          << QStringLiteral("KOI8U") << QStringLiteral("GBK") << QStringLiteral("GB18030")
          << QStringLiteral("KSC_5601");
    names.sort();
    // ASCII, OCTETS and UNICODE_FSS read as Latin-1 or UTF-8, which the list holds already.
    QStringList sets{QStringLiteral("UTF8")};
    for (const QString& name : std::as_const(names))
        if (!sets.contains(name) && fb::TextCodec(name).converts()
            && !QStringList{QStringLiteral("ASCII"), QStringLiteral("OCTETS"), QStringLiteral("UNICODE_FSS")}.contains(name))
            sets.append(name);
    return sets;
}

QString RememberedScriptCharset(const QString& path)
{
    QSettings ini(kito::GetAppIniName(), QSettings::IniFormat);
    return ini.value(MemoryGroup + u'/' + memoryKey(path)).toString();
}

void RememberScriptCharset(const QString& path, const QString& charset)
{
    QSettings ini(kito::GetAppIniName(), QSettings::IniFormat);
    ini.setValue(MemoryGroup + u'/' + memoryKey(path), charset);
}

} // namespace sql
