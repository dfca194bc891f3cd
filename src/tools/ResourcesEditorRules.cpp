/*
 * Maps font character sets to list positions and codec names, and moves message texts between a
 * message list and a binary archive. On import, ReadLanguageArchive cuts the bytes into records,
 * ApplyLanguageArchive puts them into the list by message number, and SkippedArchiveText words
 * what found no place. On export, WriteLanguageArchive makes the same record layout, so reader and
 * writer must change together. Nothing is kept between calls but the fixed table of character
 * sets.
 */
#include "ResourcesEditorRules.h"

#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <QtEndian>

namespace tools {

namespace {

// Three 32-bit fields: the number at offset 0, the row value at 4 and the text length at 8. The
// text starts at 12.
constexpr qsizetype ArchiveRecordHead = 12;
// A text the message file cannot hold (its lengths are 16-bit) marks a damaged archive.
constexpr quint32 LongestText = 0xFFFF;

void appendU32(QByteArray& bytes, quint32 value)
{
    // Stored low byte first whatever the machine's own order, as the reader expects.
    const quint32 le = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char*>(&le), 4);
}

QString decodeText(const QByteArray& bytes, int charset)
{
    // UTF-8 is tried first because the writer uses it. Stateless makes a sequence cut off at the
    // end count as an error instead of waiting for more bytes.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // The single byte 0xC0 is not valid UTF-8; with character set 204 it is read as windows-1251
    // and gives a Cyrillic letter.
    QStringDecoder codePage(CharsetCodec(charset).constData(), QStringConverter::Flag::Stateless);
    // Qt may lack this codec. Latin-1 gives a character for every byte, so the text is still
    // readable in part and nothing fails.
    if (!codePage.isValid())
        return QString::fromLatin1(bytes);
    return codePage(bytes);
}

} // namespace

const std::vector<FontCharset>& ResourcesCharsets()
{
    static const std::vector<FontCharset> charsets = {
        {"ANSI", 0},       {"DEFAULT", 1},    {"SYMBOL", 2},     {"MAC", 77},       {"SHIFTJIS", 128},
        {"HANGEUL", 129},  {"JOHAB", 130},    {"GB2312", 134},   {"CHINESEBIG5", 136}, {"GREEK", 161},
        {"TURKISH", 162},  {"VIETNAMESE", 163}, {"HEBREW", 177}, {"ARABIC", 178},   {"BALTIC", 186},
        {"RUSSIAN", 204},  {"THAI", 222},     {"EASTEUROPE", 238}, {"OEM", 255}};
    return charsets;
}

// The position is not the stored value: 204 (RUSSIAN) is at position 15. A value that is not
// listed, such as 3, gives -1.
int CharsetIndex(int value)
{
    const std::vector<FontCharset>& charsets = ResourcesCharsets();
    for (size_t i = 0; i < charsets.size(); ++i)
        if (charsets[i].value == value)
            return int(i);
    return -1;
}

QByteArray CharsetCodec(int value)
{
    switch (value) {
    case 77:
        return "macintosh";
    case 128:
        return "Shift_JIS";
    case 129:
    case 130:
        return "windows-949";
    case 134:
        return "GBK";
    case 136:
        return "Big5";
    case 161:
        return "windows-1253";
    case 162:
        return "windows-1254";
    case 163:
        return "windows-1258";
    case 177:
        return "windows-1255";
    case 178:
        return "windows-1256";
    case 186:
        return "windows-1257";
    case 204:
        return "windows-1251";
    case 222:
        return "windows-874";
    case 238:
        return "windows-1250";
    case 255:
        return "IBM437";
    // Takes ANSI, DEFAULT and SYMBOL as well as values that are not in the list, so the answer is
    // never empty.
    default:
        return "windows-1252";
    }
}

QByteArray WriteLanguageArchive(const std::vector<shell::MessageFile::Message>& messages)
{
    QByteArray out;
    for (size_t number = 0; number < messages.size(); ++number) {
        const QByteArray text = messages[number].text.trimmed().toUtf8();
        if (text.isEmpty())
            continue;
        // The number is the place in the list, with skipped messages counted, so gaps remain:
        // "Open", a blank text and "Close" give records 0 and 2, in 16 and 17 bytes.
        appendU32(out, quint32(number));
        appendU32(out, messages[number].id);
        appendU32(out, quint32(text.size()));
        out.append(text);
    }
    return out;
}

ArchiveContents ReadLanguageArchive(const QByteArray& bytes, int charset)
{
    ArchiveContents contents;
    qsizetype position = 0;
    while (position < bytes.size()) {
        // The head must be there in full before the length is read from it. An empty archive does
        // not enter the loop and gives no records and no error.
        if (bytes.size() - position < ArchiveRecordHead) {
            contents.error = QStringLiteral("The archive ends inside the record at byte %1.").arg(position);
            break;
        }
        const quint32 length = qFromLittleEndian<quint32>(bytes.constData() + position + 8);
        if (length > LongestText) {
            contents.error = QStringLiteral("The record at byte %1 gives a text of %2 bytes, more than a "
                                            "message can hold.").arg(position).arg(length);
            break;
        }
        // Subtracting from what is left keeps the sum from running past the end. In an archive of
        // 20 bytes a first record may have a text of 8 bytes, which ends exactly at the end, but
        // not of 9.
        if (qsizetype(length) > bytes.size() - position - ArchiveRecordHead) {
            contents.error = QStringLiteral("The archive ends inside the text of the record at byte %1.").arg(position);
            break;
        }
        ArchiveRecord record;
        record.number = qFromLittleEndian<quint32>(bytes.constData() + position);
        record.message.id = qFromLittleEndian<quint32>(bytes.constData() + position + 4);
        record.message.text = decodeText(bytes.mid(position + ArchiveRecordHead, length), charset);
        contents.records.push_back(std::move(record));
        // Moves on by at least the 12 bytes of the head, so the loop ends even when texts are
        // empty.
        position += ArchiveRecordHead + qsizetype(length);
    }
    return contents;
}

int ApplyLanguageArchive(std::vector<shell::MessageFile::Message>& messages, const std::vector<ArchiveRecord>& records,
                         std::vector<quint32>* skipped)
{
    int applied = 0;
    for (const ArchiveRecord& record : records) {
        // The list is never made longer here. When two records have the same number, both are
        // counted and the later one stays.
        if (record.number >= messages.size()) {
            if (skipped)
                skipped->push_back(record.number);
            continue;
        }
        messages[record.number].text = record.message.text;
        messages[record.number].id = record.message.id;
        ++applied;
    }
    return applied;
}

std::vector<shell::MessageFile::Message> WithBuiltInTexts(std::vector<shell::MessageFile::Message> messages,
                                                          const std::map<int, QString>& builtIn)
{
    // The map is sorted, so its last key is the highest number: with 5 messages and a highest
    // number of 7 the list grows to 8. Added places without a built-in text stay blank.
    if (!builtIn.empty() && builtIn.rbegin()->first >= 0 && size_t(builtIn.rbegin()->first) >= messages.size())
        messages.resize(size_t(builtIn.rbegin()->first) + 1);
    for (const auto& [number, text] : builtIn) {
        // Blank means the same as in WriteLanguageArchive. Only the text is filled in; the row
        // value is left alone.
        if (number >= 0 && messages[size_t(number)].text.trimmed().isEmpty())
            messages[size_t(number)].text = text;
    }
    return messages;
}

QString SkippedArchiveText(const std::vector<quint32>& skipped)
{
    if (skipped.empty())
        return {};
    constexpr size_t Named = 10;
    QStringList numbers;
    for (size_t i = 0; i < std::min(Named, skipped.size()); ++i)
        numbers << QString::number(skipped[i]);
    // With 12 skipped records the text gives the count 12, the first ten numbers and then the
    // dots.
    if (skipped.size() > Named)
        numbers << QStringLiteral("...");
    return QStringLiteral("%1 of the archive's texts were not taken: the list has no message numbered %2.")
        .arg(skipped.size())
        .arg(numbers.join(QStringLiteral(", ")));
}

} // namespace tools
