/*
 * Streams a BLOB through the client library's segment calls. open and create obtain the handle;
 * read is the one path for incoming data, repeated by readAll and copyTo until m_atEnd is set,
 * while copyFrom feeds write. Failed statuses are thrown as FbError, except in release, which
 * serves the destructor and move assignment and only logs. A created BLOB has to be ended with
 * close, because release cancels it.
 */
#include "fb/Blob.h"

#include "fb/Attachment.h"
#include "fb/ClientLibrary.h"
#include "fb/FbError.h"
#include "fb/InfoReader.h"
#include "fb/Transaction.h"

#include <QDebug>
#include <QIODevice>
#include <algorithm>
#include <utility>

namespace fb {

namespace {
// The largest segment the segment calls can count.
constexpr qint64 SegmentSize = 65535;
constexpr qint64 CopyChunk = 1 << 20;
} // namespace

Blob Blob::open(Attachment& attachment, Transaction& transaction, const ISC_QUAD& id)
{
    Blob blob;
    blob.m_id = id;
    ISC_STATUS_ARRAY status;
    ClientLibrary::api().openBlob(status, attachment.handle(), transaction.handle(), &blob.m_handle, &blob.m_id, 0,
                                  nullptr);
    FbError::check(status);
    return blob;
}

Blob Blob::create(Attachment& attachment, Transaction& transaction)
{
    Blob blob;
    blob.m_writing = true;
    ISC_STATUS_ARRAY status;
    ClientLibrary::api().createBlob(status, attachment.handle(), transaction.handle(), &blob.m_handle,
                                    &blob.m_id, 0, nullptr);
    FbError::check(status);
    return blob;
}

Blob::~Blob()
{
    release();
}

// The source keeps its id but gives up its handle, so its destructor finds 0 and ends nothing.
Blob::Blob(Blob&& other) noexcept
    : m_handle(std::exchange(other.m_handle, 0))
    , m_id(other.m_id)
    , m_writing(other.m_writing)
    , m_atEnd(other.m_atEnd)
{
}

Blob& Blob::operator=(Blob&& other) noexcept
{
    // Without this check a self-move would release the very handle it is about to take.
    if (this != &other) {
        release();
        m_handle = std::exchange(other.m_handle, 0);
        m_id = other.m_id;
        m_writing = other.m_writing;
        m_atEnd = other.m_atEnd;
    }
    return *this;
}

void Blob::release() noexcept
{
    if (!m_handle)
        return;
    // After the library's shutdown the handle is only forgotten, with no call made on it.
    if (ClientLibrary::isShutDown()) {
        m_handle = 0;
        return;
    }
    ISC_STATUS_ARRAY status;
    // An unfinished BLOB is not stored half written.
    if (m_writing)
        ClientLibrary::api().cancelBlob(status, &m_handle);
    else
        ClientLibrary::api().closeBlob(status, &m_handle);
    if (FbError::failed(status))
        qWarning() << "releasing a BLOB failed:" << FbError::fromStatus(status).message();
    m_handle = 0;
}

QByteArray Blob::read(qint64 maxSize)
{
    QByteArray result;
    if (m_atEnd || maxSize <= 0)
        return result;
    result.resize(maxSize);
    qint64 filled = 0;
    while (filled < maxSize) {
        unsigned short got = 0;
        // The cap keeps the cast within 16 bits: for maxSize 100000 the first call asks for 65535
        // bytes and, if they all came, the second for 34465.
        const auto chunk = static_cast<unsigned short>(std::min(maxSize - filled, SegmentSize));
        ISC_STATUS_ARRAY status;
        const ISC_STATUS code =
            ClientLibrary::api().getSegment(status, &m_handle, &got, chunk, result.data() + filled);
        filled += got;
        // Only this code marks the end. When the last bytes exactly fill the buffer, m_atEnd stays
        // false and the next read returns empty and sets it.
        if (code == isc_segstr_eof) {
            m_atEnd = true;
            break;
        }
        // isc_segment only says the segment continues past this buffer.
        if (code != 0 && code != isc_segment)
            FbError::check(status);
    }
    result.resize(filled);
    return result;
}

QByteArray Blob::readAll()
{
    // The total the server reports only guides the room made: never more than twice what has
    // arrived, so a damaged or hostile length asks for no gigabytes up front.
    const qint64 length = totalLength();
    QByteArray all;
    if (length > 0)
        all.reserve(qsizetype(std::min(length, CopyChunk)));
    while (!m_atEnd) {
        const QByteArray chunk = read(CopyChunk);
        const qint64 needed = qint64(all.size()) + chunk.size();
        // With a length of 10 MiB and full chunks, room grows from 1 MiB to 4 when 2 are needed,
        // then to 10 when 5 are. With an unknown length (-1) the append grows the array by itself.
        if (needed > all.capacity() && length > needed)
            all.reserve(qsizetype(std::min(length, 2 * needed)));
        all += chunk;
    }
    return all;
}

qint64 Blob::totalLength()
{
    const char item = isc_info_blob_total_length;
    char buffer[32] = {};
    ISC_STATUS_ARRAY status;
    ClientLibrary::api().blobInfo(status, &m_handle, 1, &item, sizeof buffer, buffer);
    FbError::check(status);
    InfoReader reader(QByteArray(buffer, sizeof buffer));
    while (reader.next())
        if (reader.item() == isc_info_blob_total_length)
            return reader.integer();
    return -1;
}

qint64 Blob::copyTo(QIODevice& device)
{
    qint64 copied = 0;
    while (!m_atEnd) {
        const QByteArray chunk = read(CopyChunk);
        // The last chunk may be empty, and writing 0 bytes then matches its size. A partial write
        // counts as a failure.
        if (device.write(chunk) != chunk.size())
            throw FbError(QStringLiteral("Writing the BLOB failed: %1").arg(device.errorString()));
        copied += chunk.size();
    }
    return copied;
}

void Blob::write(const char* data, qint64 size)
{
    // A size of 150000 goes out as segments of 65535, 65535 and 18930 bytes; a size of 0 writes
    // none.
    for (qint64 offset = 0; offset < size; offset += SegmentSize) {
        const auto chunk = static_cast<unsigned short>(std::min(size - offset, SegmentSize));
        ISC_STATUS_ARRAY status;
        ClientLibrary::api().putSegment(status, &m_handle, chunk, data + offset);
        FbError::check(status);
    }
}

qint64 Blob::copyFrom(QIODevice& device)
{
    qint64 copied = 0;
    while (true) {
        const QByteArray chunk = device.read(CopyChunk);
        if (chunk.isEmpty())
            break;
        write(chunk);
        copied += chunk.size();
    }
    return copied;
}

void Blob::close()
{
    if (!m_handle)
        return;
    ISC_STATUS_ARRAY status;
    ClientLibrary::api().closeBlob(status, &m_handle);
    // Throws before m_handle is cleared, so a handle the library has not reset is still released
    // by the destructor.
    FbError::check(status);
    m_handle = 0;
}

} // namespace fb
