/*
 * Reads and writes a message file: a header, leaf buckets of numbered texts, and index buckets of
 * code and offset pairs leading to them. Reading goes through Reader, which descends from the top
 * bucket and collects rows with their texts escaped; damage it reports becomes a warning beside
 * the rows read. Saving goes the other way: write checks the rows, turns each into bytes with
 * rowBytes, picks a bucket size and lays out the leaves, then one top bucket. Row numbers must
 * ascend, because the index and the reader's stop conditions rely on it.
 */
#include "ServerMessageFile.h"

#include "kito/Error.h"
#include "kito/SafeSaveFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <limits>

namespace tools::ServerMessageFile {

namespace {

constexpr int FirstBucketSize = 1024;
constexpr int BucketSizeStep = 512;
// The header holds the bucket size as a signed 16-bit number. In steps of 512 from 1024, the last
// size tried is 32256.
constexpr int LargestBucketSize = std::numeric_limits<qint16>::max();
// A record starts with its code and text length, four bytes each; an index pair is a code and an
// offset, also four each.
constexpr int RecordHead = 8;
constexpr int PairSize = 8;

// Nothing checks bounds here: the caller makes sure that four bytes remain at the position.
qint32 s32At(const QByteArray& data, qint64 position)
{
    return qFromLittleEndian<qint32>(data.constData() + position);
}

quint32 u32At(const QByteArray& data, qint64 position)
{
    return qFromLittleEndian<quint32>(data.constData() + position);
}

void appendU32(QByteArray& bytes, quint32 value)
{
    const quint32 le = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char*>(&le), 4);
}

// Walks the index from the top bucket. Offsets already walked or outside the data end a
// walk, so a damaged or looping index cannot read the same bucket twice or past the end.
class Reader {
public:
    explicit Reader(const QByteArray& data) : m_data(data), m_header(parseHeader(data)) {}

    // Moves the contents out, so a Reader serves for one run.
    ServerMessageContents run()
    {
        m_contents.header = m_data.left(HeaderSize);
        readIndexBucket(m_header.topOffset, -1, m_header.levels);
        return std::move(m_contents);
    }

private:
    qint64 size() const { return m_data.size(); }

    // Only the first damage is kept; later ones do not overwrite it.
    void damaged(const QString& text)
    {
        if (m_contents.warning.isEmpty())
            m_contents.warning = text;
    }

    // highest is the largest code expected below this bucket, and -1 means no limit. levels counts
    // down on the way: with 2 the top bucket holds pairs and the buckets they name are leaves.
    void readIndexBucket(quint32 offset, qint32 highest, int levels)
    {
        if (std::find(m_visited.begin(), m_visited.end(), offset) != m_visited.end()) {
            damaged(QStringLiteral("The index refers to the bucket at byte %1 twice.").arg(offset));
            return;
        }
        // Room for eight bytes lets the first pair or record head be read without another check.
        // The sum is made in 64 bits, as an offset near the 32-bit limit would wrap.
        if (offset < quint32(HeaderSize) || qint64(offset) + RecordHead > size()) {
            damaged(QStringLiteral("The index refers to byte %1, outside the file.").arg(offset));
            return;
        }
        m_visited.push_back(offset);
        if (highest < 0)
            highest = std::numeric_limits<qint32>::max();
        if (levels < 2) {
            readLeafBucket(offset, highest);
            return;
        }
        qint64 position = offset;
        qint32 code = s32At(m_data, position);
        while (highest >= code) {
            readIndexBucket(u32At(m_data, position + 4), code, levels - 1);
            // The pair for all remaining codes ends its bucket.
            if (code == -1)
                return;
            position += PairSize;
            // A bucket without a closing pair ends where an already walked bucket begins, or at
            // the end of the data.
            if (position + PairSize > size()
                || std::find(m_visited.begin(), m_visited.end(), quint32(position)) != m_visited.end())
                return;
            const qint32 next = s32At(m_data, position);
            // Codes must not descend, except for the closing -1, which stands last although it is
            // the smallest.
            if (next != -1 && next < code)
                return;
            code = next;
        }
    }

    // A leaf has no record count: it ends at a code above highest, at one below its predecessor,
    // or at the bucket's end. Leaves from write are not padded to the bucket size, so the scan can
    // run into the next leaf, whose codes exceed highest. After the last leaf comes the index,
    // whose first code is lower than the one just read.
    void readLeafBucket(qint64 offset, qint32 highest)
    {
        // Without a positive bucket size, only the end of the data limits the leaf.
        const qint64 bucket = m_header.bucketSize > 0 ? m_header.bucketSize : size();
        const qint64 end = std::min(offset + bucket, size());
        qint64 position = offset;
        qint32 previous = s32At(m_data, position);
        while (position + RecordHead <= end) {
            const qint32 code = s32At(m_data, position);
            const quint32 length = u32At(m_data, position + 4);
            if (code > highest || code < previous)
                return;
            // A record crossing the bucket's end stops the leaf quietly; only a text running past
            // the data is reported.
            if (qint64(length) > end - position - RecordHead) {
                if (qint64(length) > size() - position - RecordHead)
                    damaged(QStringLiteral("The text of message %1 runs past the end of the file.").arg(code));
                return;
            }
            if (code > 0) {
                ServerMessageRow row;
                row.number = QString::number(code);
                row.originalBytes = m_data.mid(position + RecordHead, qsizetype(length));
                row.text = EscapesFromBytes(row.originalBytes);
                // Kept beside the bytes so that rowBytes can tell an untouched row.
                row.originalText = row.text;
                m_contents.rows.push_back(std::move(row));
            }
            position += RecordHead + AlignToFour(int(length));
            previous = code;
        }
    }

    const QByteArray& m_data;
    ServerMessageHeader m_header;
    std::vector<quint32> m_visited;
    ServerMessageContents m_contents;
};

// A backslash before any character but t or n, or at the very end, stays as it is.
QString unescape(const QString& escaped)
{
    QString text;
    text.reserve(escaped.size());
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        if (escaped.at(i) == u'\\' && i + 1 < escaped.size()
            && (escaped.at(i + 1) == u't' || escaped.at(i + 1) == u'n')) {
            text.append(escaped.at(i + 1) == u't' ? u'\t' : u'\n');
            ++i;
        } else {
            text.append(escaped.at(i));
        }
    }
    return text;
}

int recordSize(const QByteArray& text)
{
    return RecordHead + AlignToFour(int(text.size()));
}

} // namespace

// Data shorter than a header gives the default values; read refuses such data before parsing it.
ServerMessageHeader parseHeader(const QByteArray& header)
{
    ServerMessageHeader result;
    if (header.size() < HeaderSize)
        return result;
    result.bucketSize = qFromLittleEndian<qint16>(header.constData() + 2);
    result.topOffset = u32At(header, 4);
    result.levels = quint8(header.at(12));
    return result;
}

ServerMessageContents read(const QByteArray& bytes)
{
    if (bytes.size() < HeaderSize)
        throw kito::Error(QStringLiteral("The file is not a message file: it is shorter than its header."));
    return Reader(bytes).run();
}

int AlignToFour(int length)
{
    // Rounds up to a multiple of four: 5 becomes 8, while 0 and 8 stay.
    return (length + 3) & ~3;
}

QString TextToEscapes(const QString& text)
{
    QString escaped = text;
    // Must come before the LF is escaped, or the CR of each CR LF would be left behind.
    escaped.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    escaped.replace(u'\t', QStringLiteral("\\t"));
    escaped.replace(u'\n', QStringLiteral("\\n"));
    return escaped;
}

QString EscapesFromBytes(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    // One malformed sequence makes the whole text Latin-1, where each byte has a character, so no
    // byte is lost.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    return TextToEscapes(text);
}

QString EscapesToText(const QString& escaped)
{
    return unescape(escaped);
}

// Escaping cannot be undone exactly: CR LF has become LF, and a Latin-1 text would return as
// UTF-8. An unedited row therefore gives back the bytes it was read from.
QByteArray rowBytes(const ServerMessageRow& row)
{
    if (!row.originalBytes.isNull() && row.text == row.originalText)
        return row.originalBytes;
    return unescape(row.text).toUtf8();
}

// Packs the records as write does, for growing sizes, until the largest record fits and the index
// pairs take less than one bucket. At 1024 that allows 127 leaves, since 128 pairs fill all 1024
// bytes. Returns 0 when no size will do. The packing rule here and in write must stay the same.
int ComputeBucketSize(const std::vector<QByteArray>& texts)
{
    int largest = 0;
    for (const QByteArray& text : texts)
        largest = std::max(largest, recordSize(text));
    for (int size = FirstBucketSize; size <= LargestBucketSize; size += BucketSizeStep) {
        if (largest > size)
            continue;
        qint64 buckets = 1;
        int used = 0;
        for (const QByteArray& text : texts) {
            const int bytes = recordSize(text);
            if (used + bytes > size) {
                ++buckets;
                used = 0;
            }
            used += bytes;
        }
        if (PairSize * buckets < size)
            return size;
    }
    return 0;
}

// Reports the first bad row only; the result's row counts from 0, the message's from 1.
RowProblem checkRows(const std::vector<ServerMessageRow>& rows)
{
    static const QRegularExpression decimal(QStringLiteral("^[0-9]{1,10}$"));
    qint64 previous = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const QString& number = rows[i].number;
        const int row = int(i) + 1;
        // Ten digits at most keep the conversion from overflowing, but 2147483648 still matches,
        // hence the range test.
        if (!decimal.match(number).hasMatch() || number.toLongLong() > std::numeric_limits<qint32>::max())
            return {int(i), QStringLiteral("Row %1: the message number \"%2\" is not a decimal number from 1 to %3.")
                                .arg(row)
                                .arg(number)
                                .arg(std::numeric_limits<qint32>::max())};
        const qint64 value = number.toLongLong();
        if (value < 1)
            return {int(i), QStringLiteral("Row %1: message number 0 cannot be saved; numbers start at 1.").arg(row)};
        if (value == previous)
            return {int(i), QStringLiteral("Row %1: message number %2 appears twice.").arg(row).arg(value)};
        if (value < previous)
            return {int(i), QStringLiteral("Row %1: message number %2 follows %3; the numbers must ascend.")
                                .arg(row)
                                .arg(value)
                                .arg(previous)};
        previous = value;
    }
    return {};
}

QByteArray write(const QByteArray& header, const std::vector<ServerMessageRow>& rows)
{
    if (const RowProblem problem = checkRows(rows); problem.row >= 0)
        throw kito::Error(problem.message);
    std::vector<QByteArray> texts;
    texts.reserve(rows.size());
    for (const ServerMessageRow& row : rows)
        texts.push_back(rowBytes(row));
    const int bucketSize = ComputeBucketSize(texts);
    if (bucketSize == 0)
        throw kito::Error(QStringLiteral("The messages do not fit the buckets of a message file: "
                                         "a text or the number of messages is too large."));

    // Header bytes not set at the end pass through unchanged, and a short header is filled up with
    // zeros.
    QByteArray out = header.left(HeaderSize);
    out.append(QByteArray(HeaderSize - out.size(), '\0'));
    std::vector<std::pair<quint32, quint32>> pairs;
    quint32 bucketStart = HeaderSize;
    quint32 lastCode = 0;
    int used = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const QByteArray& text = texts[i];
        const int bytes = recordSize(text);
        // Closes the leaf under its last code. With buckets of 1024 and messages 1 to 3 of 500
        // bytes, each record takes 508: two make 1016, the third does not fit, so the pair is 2
        // with the first leaf's offset.
        if (used + bytes > bucketSize) {
            pairs.emplace_back(lastCode, bucketStart);
            bucketStart = quint32(out.size());
            used = 0;
        }
        lastCode = rows[i].number.toUInt();
        appendU32(out, lastCode);
        appendU32(out, quint32(text.size()));
        out.append(text);
        out.append(QByteArray(AlignToFour(int(text.size())) - text.size(), '\0'));
        used += bytes;
    }
    // A file without messages still needs a leaf of its own, apart from the index: one empty
    // record of code 0, which readers pass over.
    if (rows.empty()) {
        appendU32(out, 0);
        appendU32(out, 0);
    }
    const quint32 top = quint32(out.size());
    for (const auto& [code, offset] : pairs) {
        appendU32(out, code);
        appendU32(out, offset);
    }
    // The closing pair, read back as -1, leads to the last leaf, which has no upper code.
    appendU32(out, 0xFFFFFFFFu);
    appendU32(out, bucketStart);

    qToLittleEndian(qint16(bucketSize), out.data() + 2);
    qToLittleEndian(top, out.data() + 4);
    // Two levels are enough because ComputeBucketSize made sure that all pairs fit one top bucket.
    out[12] = char(2);
    return out;
}

void save(const QString& path, const QByteArray& header, const std::vector<ServerMessageRow>& rows)
{
    // The bytes are built before the disk is touched, so rejected rows leave the file and its copy
    // as they were.
    const QByteArray bytes = write(header, rows);
    // The copy of the previous file is a convenience: a failed copy does not stop the save.
    const QString copy = path + QStringLiteral(".ori");
    if (QFile::exists(path)) {
        // QFile::copy does not overwrite, so the older copy has to go first.
        QFile::remove(copy);
        QFile::copy(path, copy);
    }
    kito::SafeSaveFile file(path);
    // The chain stops at the first failure, so a short write never reaches commit.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw kito::Error(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

} // namespace tools::ServerMessageFile
