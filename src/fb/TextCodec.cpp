/*
 * Converts text to the bytes of a Firebird character set and back. The constructor looks the name
 * up in Charsets and picks a Kind from the converter's name; the other methods switch on that
 * Kind, and IBM sets with a converter also share lookup tables built once. Encoding takes two
 * steps: unencodableAt() finds the first character the set lacks, and only when there is none does
 * encodeUnchecked() make the bytes. encode() and encodeStatement() report such a character as an
 * FbError, tryEncode() as an empty optional. decode() reports no error of its own.
 */
#include "fb/TextCodec.h"

#include "fb/FbError.h"

#include <QHash>

#include <array>
#include <map>

namespace fb {

namespace {

// One row of the table below. Rows are looked up by name or by id, and the converter's name, not
// the id, decides how a set is handled; only id 0 is singled out.
struct CharsetInfo {
    int id;
    const char* name;
    const char* codecName; // empty: no converter on this platform
    // Handed out as maxBytesPerCharacter(). UNICODE_FSS and UTF8 share a converter but differ
    // here, 3 against 4.
    int maxBytes;
};

// Every character set of Firebird 3, with the converter that reads and writes it.
constexpr std::array<CharsetInfo, 52> Charsets = {{
    {0, "NONE", "", 1},          {1, "OCTETS", "ISO-8859-1", 1},    {2, "ASCII", "US-ASCII", 1},
    {3, "UNICODE_FSS", "UTF-8", 3}, {4, "UTF8", "UTF-8", 4},        {5, "SJIS_0208", "Shift_JIS", 2},
    {6, "EUCJ_0208", "EUC-JP", 2}, {9, "DOS737", "IBM737", 1},      {10, "DOS437", "IBM437", 1},
    {11, "DOS850", "IBM850", 1}, {12, "DOS865", "IBM865", 1},       {13, "DOS860", "IBM860", 1},
    {14, "DOS863", "IBM863", 1}, {15, "DOS775", "IBM775", 1},       {16, "DOS858", "IBM00858", 1},
    {17, "DOS862", "IBM862", 1}, {18, "DOS864", "IBM864", 1},       {19, "NEXT", "", 1},
    {21, "ISO8859_1", "ISO-8859-1", 1}, {22, "ISO8859_2", "ISO-8859-2", 1}, {23, "ISO8859_3", "ISO-8859-3", 1},
    {34, "ISO8859_4", "ISO-8859-4", 1}, {35, "ISO8859_5", "ISO-8859-5", 1}, {36, "ISO8859_6", "ISO-8859-6", 1},
    {37, "ISO8859_7", "ISO-8859-7", 1}, {38, "ISO8859_8", "ISO-8859-8", 1}, {39, "ISO8859_9", "ISO-8859-9", 1},
    {40, "ISO8859_13", "ISO-8859-13", 1}, {44, "KSC_5601", "EUC-KR", 2}, {45, "DOS852", "IBM852", 1},
    {46, "DOS857", "IBM857", 1}, {47, "DOS861", "IBM861", 1},       {48, "DOS866", "IBM866", 1},
    {49, "DOS869", "IBM869", 1}, {50, "CYRL", "", 1},               {51, "WIN1250", "windows-1250", 1},
    {52, "WIN1251", "windows-1251", 1}, {53, "WIN1252", "windows-1252", 1}, {54, "WIN1253", "windows-1253", 1},
    {55, "WIN1254", "windows-1254", 1}, {56, "BIG_5", "Big5", 2},   {57, "GB_2312", "GB2312", 2},
    {58, "WIN1255", "windows-1255", 1}, {59, "WIN1256", "windows-1256", 1}, {60, "WIN1257", "windows-1257", 1},
    {63, "KOI8R", "KOI8-R", 1},  {64, "KOI8U", "KOI8-U", 1},        {65, "WIN1258", "windows-1258", 1},
    {66, "TIS620", "TIS-620", 1}, {67, "GBK", "GBK", 2},            {68, "CP943C", "", 2},
    {69, "GB18030", "GB18030", 4},
}};

// Where the platform's converters of the IBM (DOS) code pages part from the code pages' published
// tables, which Firebird and dBase readers use: they swap the controls 0x1A, 0x1C and 0x7F, and
// give a few letters other code points (0xE6 of code page 437 as the Greek mu, not the micro
// sign). The published character of each such byte.
struct PublishedByte {
    // Compared as written with CharsetInfo::codecName, so the two spellings must agree.
    const char* codecName;
    uchar byte;
    char16_t code;
};
constexpr std::array<PublishedByte, 12> PublishedBytes = {{
    {"IBM437", 0xE6, 0x00B5}, {"IBM860", 0xE6, 0x00B5}, {"IBM861", 0xE6, 0x00B5}, {"IBM862", 0xE6, 0x00B5},
    {"IBM863", 0xE6, 0x00B5}, {"IBM865", 0xE6, 0x00B5}, {"IBM852", 0xAA, 0x00AC}, {"IBM869", 0x88, 0x00B7},
    {"IBM869", 0xEF, 0x0384}, {"IBM864", 0xD7, 0xFEC1}, {"IBM864", 0xD8, 0xFEC5}, {"IBM864", 0xF1, 0x0651},
}};

} // namespace

// Both directions of one single-byte set. Built once and then only read, so codecs can share it by
// pointer.
struct TextCodec::SingleByteTable {
    // Indexed by the unsigned byte; 0xFFFD marks a byte without a character.
    std::array<char16_t, 256> characters{};
    // Bytes marked 0xFFFD are left out, so a replacement character in a text counts as one the set
    // cannot hold.
    QHash<char16_t, char> bytes;
};

namespace {

// The table of an IBM code page: the converter's characters, each byte of the ASCII range as
// itself, and the published bytes above; 0xFFFD where the set has no character.
TextCodec::SingleByteTable makeSingleByteTable(const char* codecName)
{
    TextCodec::SingleByteTable table;
    for (int byte = 0; byte < 256; ++byte) {
        const char c = char(byte);
        // A new decoder for each byte, so that the error of one byte does not count against the
        // next.
        QStringDecoder decoder(codecName, QStringConverter::Flag::Stateless);
        const QString character = decoder.decode(QByteArrayView(&c, 1));
        table.characters[size_t(byte)] =
            byte < 0x80 ? char16_t(byte)
                        : (decoder.hasError() || character.size() != 1 ? char16_t(0xFFFD) : character.at(0).unicode());
    }
    // Runs before the reverse map is filled, so that both directions agree: in IBM437 byte 0xE6
    // reads as U+00B5, and U+00B5 is written as 0xE6.
    for (const PublishedByte& published : PublishedBytes)
        if (qstrcmp(published.codecName, codecName) == 0)
            table.characters[published.byte] = published.code;
    // Counts down because insert() replaces an earlier entry: if two bytes have the same
    // character, the lower byte is the one written. An ASCII character is therefore always written
    // as its own byte.
    for (int byte = 255; byte >= 0; --byte)
        if (table.characters[size_t(byte)] != 0xFFFD)
            table.bytes.insert(table.characters[size_t(byte)], char(byte));
    return table;
}

// Whether this platform has the converter of each set, asked once.
bool hasConverter(const CharsetInfo& info)
{
    // An empty converter name gives false without asking the platform. The static is filled on the
    // first call and only read afterwards.
    static const std::array<bool, Charsets.size()> available = [] {
        std::array<bool, Charsets.size()> result{};
        for (size_t i = 0; i < Charsets.size(); ++i)
            result[i] = *Charsets[i].codecName && QStringEncoder(Charsets[i].codecName).isValid();
        return result;
    }();
    // The index comes from the address, so info must be an element of Charsets itself; a copy of a
    // row would give a meaningless index.
    return available[size_t(&info - Charsets.data())];
}

const CharsetInfo* findCharset(const QString& name)
{
    // The pointers lead into the constexpr array and stay valid for the whole run. Names match
    // exactly, so the caller must pass them trimmed and in upper case.
    static const QHash<QString, const CharsetInfo*> byName = [] {
        QHash<QString, const CharsetInfo*> table;
        for (const CharsetInfo& info : Charsets)
            table.insert(QString::fromLatin1(info.name), &info);
        return table;
    }();
    return byName.value(name, nullptr);
}

// The character at `at` (a whole surrogate pair) and its code point as U+XXXX.
QStringView characterAt(const QString& text, qsizetype at)
{
    // The bound is tested first, so a high half at the very end is taken as a single unit. The
    // view returned points into the text and must not outlive it.
    const bool pair = at + 1 < text.size() && text.at(at).isHighSurrogate() && text.at(at + 1).isLowSurrogate();
    return QStringView(text).mid(at, pair ? 2 : 1);
}

// Pads to at least four hexadecimal digits: U+00E9 for a single unit 0xE9, and U+1F600 for the
// pair D83D DE00.
QString codePointText(QStringView character)
{
    const char32_t code = character.size() == 2 ? QChar::surrogateToUcs4(character.at(0), character.at(1))
                                                : character.at(0).unicode();
    return QStringLiteral("U+") + QStringLiteral("%1").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

// Works out everything the other methods rely on. For example " win1251 " becomes WIN1251, finds
// the converter windows-1251 and gets Kind::Other if the platform has that converter, otherwise
// Kind::AsciiOnly.
TextCodec::TextCodec(const QString& firebirdCharset)
    : m_name(firebirdCharset.trimmed().toUpper())
{
    if (m_name.isEmpty())
        m_name = QStringLiteral("NONE");
    const CharsetInfo* info = findCharset(m_name);
    // An unknown name is handled like NONE, with one byte per character, but charsetName() still
    // returns the name as given, trimmed and in upper case.
    if (!info || info->id == 0) {
        m_kind = Kind::None;
        return;
    }
    m_maxBytes = info->maxBytes;
    m_codecName = info->codecName;
    // These three are compared by converter name, so OCTETS shares the Latin-1 path with
    // ISO8859_1. They need no converter lookup, as QString converts them itself.
    if (m_codecName == "UTF-8")
        m_kind = Kind::Utf8;
    else if (m_codecName == "ISO-8859-1")
        m_kind = Kind::Latin1;
    else if (m_codecName == "US-ASCII")
        m_kind = Kind::Ascii;
    else if (hasConverter(*info)) {
        m_kind = Kind::Other;
        if (m_codecName.startsWith("IBM")) {
            // Made when the first IBM set is asked for, for all such sets at once. The map does
            // not change afterwards, so m_table may point into it for good; the codec does not own
            // the table, and copies of a codec share it.
            static const std::map<QByteArray, SingleByteTable> tables = [] {
                std::map<QByteArray, SingleByteTable> made;
                for (const CharsetInfo& set : Charsets)
                    if (QByteArray(set.codecName).startsWith("IBM") && set.maxBytes == 1 && hasConverter(set))
                        made.emplace(QByteArray(set.codecName), makeSingleByteTable(set.codecName));
                return made;
            }();
            const auto found = tables.find(m_codecName);
            m_table = found == tables.end() ? nullptr : &found->second;
        }
    } else
        m_kind = Kind::AsciiOnly;
}

QString TextCodec::shownValue(const QString& text)
{
    // Cuts before replacing, so only the part shown is worked on. Of 61 code units the first 60
    // appear, followed by three dots; a CR LF pair becomes two spaces.
    QString shown = text.left(60);
    shown.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.size() > 60 ? shown + QStringLiteral("...") : shown;
}

QString TextCodec::charsetNameOfId(int id)
{
    // Ids have gaps (6 is followed by 9), so they cannot serve as an index into the array.
    for (const CharsetInfo& info : Charsets)
        if (info.id == id)
            return QString::fromLatin1(info.name);
    return {};
}

QString TextCodec::decode(const char* data, qsizetype size) const
{
    switch (m_kind) {
    case Kind::Utf8: return QString::fromUtf8(data, size);
    // ASCII is read as Latin-1, so a byte above 0x7F stays visible as a character. Encoding
    // refuses that character again, which makes readsBack() false for it.
    case Kind::Latin1:
    case Kind::Ascii: return QString::fromLatin1(data, size);
    case Kind::Other: {
        if (m_table) {
            // One byte gives exactly one code unit, so the length is known and the loop fills
            // every place.
            QString text(size, Qt::Uninitialized);
            for (qsizetype i = 0; i < size; ++i)
                text[i] = QChar(m_table->characters[uchar(data[i])]);
            return text;
        }
        QStringDecoder decoder(m_codecName.constData());
        return decoder.decode(QByteArrayView(data, size));
    }
    case Kind::AsciiOnly:
    case Kind::None: break;
    }
    // Without a converter the bytes are read as stored: most often UTF-8 on this platform,
    // otherwise a single-byte set that Latin-1 keeps byte for byte.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(QByteArrayView(data, size));
    return utf8.hasError() ? QString::fromLatin1(data, size) : text;
}

bool TextCodec::readsBack(QByteArrayView bytes) const
{
    // An empty optional never equals the bytes. In NONE the single byte 0xE9 is no valid UTF-8 and
    // is read as U+00E9, which encodes to C3 A9, so the result is false.
    return tryEncode(decode(bytes.constData(), bytes.size())) == bytes;
}

QStringDecoder TextCodec::decoder() const
{
    return decoder(QStringConverter::Flag::Default);
}

// Unlike decode(), a set without a conversion gets no Latin-1 fallback here, since a text read in
// pieces cannot be judged as a whole; the caller learns of bad bytes from the decoder's
// hasError().
QStringDecoder TextCodec::decoder(QStringConverter::Flags flags) const
{
    switch (m_kind) {
    case Kind::Latin1:
    case Kind::Ascii: return QStringDecoder(QStringDecoder::Latin1, flags);
    case Kind::Other: return QStringDecoder(m_codecName.constData(), flags);
    case Kind::Utf8:
    case Kind::AsciiOnly:
    case Kind::None: break;
    }
    return QStringDecoder(QStringDecoder::Utf8, flags);
}

// One character (a single code unit or a surrogate pair) and whether the set has it.
bool TextCodec::holds(QStringView character) const
{
    // The view must not be empty.
    const char16_t first = character.at(0).unicode();
    if (character.size() == 1 && QChar::isSurrogate(first))
        return false; // half a pair is no character in any set
    switch (m_kind) {
    case Kind::Utf8:
    case Kind::None: return true;
    // A surrogate pair has size 2, so characters beyond U+FFFF are refused here and by the other
    // single-byte sets below.
    case Kind::Latin1: return character.size() == 1 && first <= 0xFF;
    case Kind::Ascii:
    case Kind::AsciiOnly: return character.size() == 1 && first <= 0x7F;
    case Kind::Other: {
        if (character.size() == 1 && first <= 0x7F)
            return true;
        if (m_table)
            return character.size() == 1 && m_table->bytes.contains(first);
        QStringEncoder encoder(m_codecName.constData(), QStringConverter::Flag::Stateless);
        const QByteArray bytes = encoder.encode(character);
        return !encoder.hasError() && !bytes.isEmpty();
    }
    }
    return false;
}

qsizetype TextCodec::unencodableAt(const QString& text) const
{
    // Sets with a table skip this, since looking up each character there is already cheap.
    if (m_kind == Kind::Other && !m_table) {
        // The fast way first: the whole text in one pass.
        QStringEncoder encoder(m_codecName.constData(), QStringConverter::Flag::Stateless);
        const QByteArray bytes = encoder.encode(text); // the conversion runs when assigned
        if (!encoder.hasError()) {
            // Success counts only for a text without surrogates. With any present, the loop below
            // checks character by character, so that holds() can refuse half a pair.
            bool surrogate = false;
            for (const QChar c : text)
                surrogate = surrogate || c.isSurrogate();
            if (!surrogate)
                return -1;
        }
    }
    // ASCII is passed over for every set. For "aé" in ASCII, index 0 is skipped, holds() refuses
    // U+00E9 and the result is 1.
    for (qsizetype at = 0; at < text.size();) {
        const QChar c = text.at(at);
        if (c.unicode() <= 0x7F) {
            ++at;
            continue;
        }
        const QStringView character = characterAt(text, at);
        if (!holds(character))
            return at;
        at += character.size();
    }
    return -1;
}

// Callers must first have had -1 from unencodableAt(). Without that check toLatin1() and the
// table's '?' would replace characters silently.
QByteArray TextCodec::encodeUnchecked(const QString& text) const
{
    switch (m_kind) {
    case Kind::Utf8:
    case Kind::None: return text.toUtf8();
    case Kind::Latin1:
    case Kind::Ascii:
    case Kind::AsciiOnly: return text.toLatin1();
    case Kind::Other: {
        if (m_table) {
            QByteArray bytes(text.size(), Qt::Uninitialized);
            for (qsizetype i = 0; i < text.size(); ++i) {
                const char16_t c = text.at(i).unicode();
                bytes[i] = c <= 0x7F ? char(c) : m_table->bytes.value(c, '?');
            }
            return bytes;
        }
        QStringEncoder encoder(m_codecName.constData(), QStringConverter::Flag::Stateless);
        return encoder.encode(text);
    }
    }
    return text.toUtf8();
}

std::optional<QByteArray> TextCodec::tryEncode(const QString& text) const
{
    if (unencodableAt(text) >= 0)
        return std::nullopt;
    return encodeUnchecked(text);
}

namespace {

// The two reasons differ because a set without a converter may well have the character; it is only
// this program that cannot write it.
QString noPlaceReason(bool converterMissing)
{
    return converterMissing ? QStringLiteral("which this program cannot convert to that character set")
                            : QStringLiteral("which that character set has no place for");
}

} // namespace

QByteArray TextCodec::encode(const QString& text) const
{
    const qsizetype at = unencodableAt(text);
    if (at < 0)
        return encodeUnchecked(text);
    const QStringView character = characterAt(text, at);
    // All strings go into one arg() call, so a "%1" inside the quoted value is not taken for a
    // placeholder.
    throw FbError(QStringLiteral("The value \"%1\" cannot be sent in the character set %2: it holds \"%3\" (%4), %5.")
                      .arg(shownValue(text), m_name, character.toString(), codePointText(character),
                           noPlaceReason(m_kind == Kind::AsciiOnly)));
}

QByteArray TextCodec::encodeStatement(const QString& sql) const
{
    const qsizetype at = unencodableAt(sql);
    if (at < 0)
        return encodeUnchecked(sql);
    const QStringView before = QStringView(sql).left(at);
    const qsizetype lineStart = before.lastIndexOf(QLatin1Char('\n')) + 1;
    const int line = int(before.count(QLatin1Char('\n'))) + 1;
    const int column = int(at - lineStart) + 1;
    const QStringView character = characterAt(sql, at);
    throw FbError::atStatementPosition(QStringLiteral("The statement cannot be sent in the character set %1: it holds \"%2\" (%3) at "
                                 "line %4, column %5, %6.")
                      .arg(m_name, character.toString(), codePointText(character))
                      .arg(line)
                      .arg(column)
                      .arg(noPlaceReason(m_kind == Kind::AsciiOnly)));
}

} // namespace fb
