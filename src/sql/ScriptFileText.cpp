#include "ScriptFileText.h"

#include "ScriptScanner.h"
#include "ScriptTextDecoder.h"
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
        keepTail(piece);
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
        // A character the end of the file cuts is no UTF-8 either: the decoder still holds it.
        // The rest of the file is UTF-8 all the same, and UTF8 the set it was written in: read
        // in a single-byte set, its every letter would come out as two others.
        bool cutUtf8 = false;
        if (m_check.utf8 && endsInsideACharacter()) {
            m_check.utf8 = false;
            m_check.firstInvalidLine = m_lines;
            cutUtf8 = true;
        }
        if (!m_check.utf8) {
            m_check.setNames = setNames;
            m_check.likelySet = cutUtf8                         ? QStringLiteral("UTF8")
                                : m_highInWords > m_highAlone ? QStringLiteral("WIN1251")
                                                              : QStringLiteral("WIN1252");
        }
        return m_check;
    }

private:
    // The last bytes of the text, enough for the start of one character.
    void keepTail(const QByteArray& piece)
    {
        m_tail = (m_tail + piece).right(4);
    }
    bool endsInsideACharacter() const
    {
        // Back over the continuation bytes to the lead byte, which says how many should follow.
        qsizetype lead = m_tail.size() - 1;
        while (lead >= 0 && (uchar(m_tail.at(lead)) & 0xC0) == 0x80)
            --lead;
        if (lead < 0)
            return false;
        const uchar first = uchar(m_tail.at(lead));
        const qsizetype length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
        return m_tail.size() - lead < length;
    }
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
    QByteArray m_tail;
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

kito::Result<> openForReading(QFile& file, const QString& path)
{
    if (!file.open(QIODevice::ReadOnly))
        return kito::Error(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    return {};
}

// Hands the file to `take` piece by piece, with the bytes read so far and the file's size;
// `take` answering false stops the read, which then fails with an empty reason.
kito::Result<> readPieces(const QString& path,
                          const std::function<bool(const QByteArray& piece, qint64 done, qint64 total)>& take)
{
    QFile file(path);
    if (kito::Result<> opened = openForReading(file, path); !opened)
        return opened;
    const qint64 total = file.size();
    qint64 done = 0;
    while (!file.atEnd()) {
        const QByteArray piece = file.read(PieceSize);
        if (file.error() != QFileDevice::NoError)
            return kito::Error(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
        done += piece.size();
        if (!take(piece, done, qMax(total, done)))
            return kito::Error(QString());
    }
    return {};
}

// Decodes a set's bytes piece by piece into UTF-8, as DecodeScriptBytes decodes them whole.
class Utf8Conversion {
public:
    explicit Utf8Conversion(const QString& charset) : m_decoder(charset) {}
    void add(QByteArrayView piece) { m_utf8 += m_decoder.decode(piece).toUtf8(); }
    Utf8Script finish() { return {m_utf8, m_decoder.unreadableLine()}; }
    void reserve(qsizetype bytes) { m_utf8.reserve(bytes); }

private:
    ScriptTextDecoder m_decoder;
    QByteArray m_utf8;
};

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
    Utf8Check check;
    const kito::Result<> read = readPieces(path, [&check](const QByteArray& piece, qint64, qint64) {
        check.add(piece);
        return true;
    });
    if (!read)
        return read.error();
    ScriptFileCheck result = check.finish({});
    if (!result.utf8)
        result.setNames = firstSetNames(std::make_unique<FileScriptSource>(path, QStringLiteral("ISO8859_1")));
    return result;
}

kito::Result<> CheckScriptFileOpens(const QString& path)
{
    QFile file(path);
    return openForReading(file, path);
}

kito::Result<ScriptFileBytes> ReadScriptFileBytes(const QString& path, const ScriptFileProgress& progress)
{
    Utf8Check check;
    QByteArray bytes;
    const kito::Result<> read = readPieces(path, [&](const QByteArray& piece, qint64 done, qint64 total) {
        if (bytes.isEmpty())
            bytes.reserve(total);
        bytes.append(piece);
        check.add(piece);
        return !progress || progress(done, total);
    });
    if (!read)
        return read.error();
    ScriptFileCheck result = check.finish({});
    if (!result.utf8)
        result.setNames = firstSetNames(std::make_unique<TextScriptSource>(QString::fromLatin1(bytes)));
    return ScriptFileBytes{bytes, result};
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
    ScriptTextDecoder decoder(charset);
    DecodedScript decoded;
    decoded.text = decoder.decode(bytes);
    decoded.unreadableLine = decoder.unreadableLine();
    return decoded;
}

kito::Result<Utf8Script> DecodeScriptBytesToUtf8(const ScriptFileBytes& file, const QString& charset,
                                                 const ScriptFileProgress& progress, qsizetype pieceSize)
{
    const QByteArray& bytes = file.bytes;
    if (file.check.utf8 && fb::TextCodec(charset).charsetName() == QLatin1String("UTF8")) {
        // The decoder would give these bytes back as they are, less the byte order mark it drops.
        const QByteArray mark("\xEF\xBB\xBF");
        return Utf8Script{bytes.startsWith(mark) ? bytes.sliced(mark.size()) : bytes, 0};
    }
    Utf8Conversion conversion(charset);
    conversion.reserve(bytes.size());
    for (qsizetype done = 0; done < bytes.size();) {
        // Pieces end after a line feed, which no set uses inside a character, so that no piece
        // cuts one: a line longer than a piece is one piece.
        qsizetype size = qMin(pieceSize, bytes.size() - done);
        if (done + size < bytes.size()) {
            qsizetype lineEnd = bytes.lastIndexOf('\n', done + size - 1);
            if (lineEnd < done)
                lineEnd = bytes.indexOf('\n', done + size);
            size = lineEnd < 0 ? bytes.size() - done : lineEnd + 1 - done;
        }
        conversion.add(QByteArrayView(bytes).sliced(done, size));
        done += size;
        if (progress && !progress(done, bytes.size()))
            return kito::Error(QString());
    }
    return conversion.finish();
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
