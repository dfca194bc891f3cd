#pragma once
// One BLOB opened for reading or created for writing, move-only, streamed in segments so that a
// BLOB of any size passes without being held whole. A created BLOB that is never closed is
// cancelled; an opened one is closed. Attachment and transaction must outlive it.
#include <ibase.h>

#include <QByteArray>

class QIODevice;

namespace fb {

class Attachment;
class Transaction;

class Blob {
public:
    static Blob open(Attachment& attachment, Transaction& transaction, const ISC_QUAD& id);
    static Blob create(Attachment& attachment, Transaction& transaction);

    ~Blob();
    Blob(Blob&& other) noexcept;
    Blob& operator=(Blob&& other) noexcept;
    Blob(const Blob&) = delete;
    Blob& operator=(const Blob&) = delete;

    // Up to maxSize bytes (fewer only at the end); empty at the end.
    QByteArray read(qint64 maxSize);
    QByteArray readAll();
    bool atEnd() const { return m_atEnd; }
    qint64 totalLength();
    // Copies the rest of the BLOB into the device; returns the bytes copied.
    qint64 copyTo(QIODevice& device);

    void write(const char* data, qint64 size);
    void write(const QByteArray& bytes) { write(bytes.constData(), bytes.size()); }
    // Copies the device to its end into the BLOB; returns the bytes copied.
    qint64 copyFrom(QIODevice& device);

    // Finishes a created BLOB (its id then names the stored value) or closes an opened one.
    void close();
    ISC_QUAD id() const { return m_id; }

private:
    Blob() = default;
    void release() noexcept;

    isc_blob_handle m_handle = 0;
    ISC_QUAD m_id{};
    bool m_writing = false;
    bool m_atEnd = false;
};

} // namespace fb
