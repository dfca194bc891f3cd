/*
 * Encodes text, puts it on a device and turns a failure into an ExportError that names the output.
 * The constructor picks the encoder once; WriteText and WriteLine then encode, compare the bytes
 * with the text when a code page outside the UTF family is in use, and hand them to WriteBytes,
 * which does the writing. The encoder is kept from call to call, so a byte order mark comes out
 * only with the first text. InsertAt and WriteAt change bytes already written and need a device
 * that can seek.
 */
#include "TVExportStream.h"

#include "ExportError.h"

#include "kito/SafeSaveFile.h"

#include <QFile>
#include <algorithm>

namespace data {

TVExportStream::TVExportStream(QIODevice& device, const QString& name, const QString& codePage)
    : m_device(&device), m_name(name)
{
    initEncoder(codePage);
}

TVExportStream::~TVExportStream() = default;

void TVExportStream::initEncoder(const QString& codePage)
{
    const QString name = codePage.isEmpty() ? QStringLiteral("UTF-8") : codePage;
    // A reader tells UTF-16 and UTF-32 text, and their byte order, by the mark the first text
    // written begins with; UTF-8 needs none.
    const bool wide = name.startsWith(QLatin1String("UTF-16"), Qt::CaseInsensitive)
                      || name.startsWith(QLatin1String("UTF-32"), Qt::CaseInsensitive)
                      || name.startsWith(QLatin1String("UTF16"), Qt::CaseInsensitive)
                      || name.startsWith(QLatin1String("UTF32"), Qt::CaseInsensitive);
    m_encoder = QStringEncoder(name.toLatin1().constData(), wide ? QStringConverter::Flag::WriteBom
                                                                : QStringConverter::Flag::Default);
    if (!m_encoder.isValid())
        throw ExportError(QStringLiteral("Unknown code page \"%1\" for \"%2\"").arg(name, m_name));
    // m_codePage stays empty for a name that begins with "UTF", and that emptiness is what makes
    // WriteText and WriteLine skip checkEncoded.
    if (!name.startsWith(QLatin1String("UTF"), Qt::CaseInsensitive))
        m_codePage = name;
}

void TVExportStream::fail(const QString& action) const
{
    // A write cut short by a full disk says so, as every writer does.
    const QString reason = action == QLatin1String("write") ? kito::WriteFailureReason(*m_device) : m_device->errorString();
    throw ExportError(QStringLiteral("Cannot %1 \"%2\": %3").arg(action, m_name, reason));
}

void TVExportStream::WriteBytes(const QByteArray& bytes)
{
    // The whole of it, so that a full disk is named as such.
    if (!kito::WriteAll(*m_device, bytes))
        fail(QStringLiteral("write"));
}

void TVExportStream::checkEncoded(const QString& text, const QByteArray& bytes)
{
    // Decodes with a fresh decoder and compares, since an encoder may put a substitute in place of
    // a character it lacks without failing.
    QStringDecoder decoder(m_codePage.toLatin1().constData(), QStringConverter::Flag::Stateless);
    const QString back = decoder.decode(bytes);
    if (back == text)
        return;
    // The first difference is the character to report: "a€b" coming back as "a?b" stops at index
    // 1.
    qsizetype at = 0;
    while (at < text.size() && at < back.size() && text[at] == back[at])
        ++at;
    // A character beyond U+FFFF takes two code units; both are needed for toUcs4 to give its real
    // number in the message.
    const qsizetype length = at + 1 < text.size() && text[at].isHighSurrogate() ? 2 : 1;
    const QString missing = text.mid(at, length);
    throw ExportError(QStringLiteral("\"%1\" holds \"%2\" (U+%3), which the code page %4 cannot write; choose UTF-8 or a "
                                     "code page that has it. Nothing was written.")
                          .arg(m_name, missing)
                          .arg(missing.toUcs4().value(0), 4, 16, QLatin1Char('0'))
                          .arg(m_codePage));
}

void TVExportStream::WriteText(const QString& text)
{
    const QByteArray bytes = m_encoder.encode(text);
    // The check comes before WriteBytes, so a text that fails it leaves the device untouched.
    if (!m_codePage.isEmpty())
        checkEncoded(text, bytes);
    WriteBytes(bytes);
}

void TVExportStream::WriteLine(const QString& text)
{
    // The line end in the output's encoding too: two bytes a character in UTF-16.
    static const QString LineEnd = QStringLiteral("\r\n");
    // appendToBuffer does not check bounds, so the buffer must have room for the text and line end
    // before either is encoded.
    m_lineBuffer.resize(m_encoder.requiredSpace(text.size() + LineEnd.size()) + 4);
    char* end = m_encoder.appendToBuffer(m_lineBuffer.data(), text);
    // Marks where the text's bytes stop, because checkEncoded compares them with the text alone,
    // without CR LF.
    const qsizetype textBytes = end - m_lineBuffer.data();
    end = m_encoder.appendToBuffer(end, LineEnd);
    m_lineBuffer.truncate(end - m_lineBuffer.data());
    if (!m_codePage.isEmpty())
        checkEncoded(text, m_lineBuffer.left(textBytes));
    WriteBytes(m_lineBuffer);
}

qint64 TVExportStream::Position() const
{
    return m_device->pos();
}

void TVExportStream::InsertAt(qint64 position, const QByteArray& buffer)
{
    const qint64 size = m_device->size();
    if (position < 0 || position > size)
        throw ExportError(QStringLiteral("Cannot insert into \"%1\" at %2: the file holds %3 bytes")
                              .arg(m_name).arg(position).arg(size));
    // With 150000 bytes, position 10 and 20 bytes to insert, the chunks start at 84464, 18928 and
    // 10, each moving 20 bytes on; the gap at 10 is then filled. An empty buffer moves nothing.
    const qint64 shift = buffer.size();
    // From the end backwards, so that no chunk overwrites bytes not moved yet.
    qint64 end = size;
    QByteArray chunk;
    while (end > position && shift > 0) {
        const qint64 start = std::max(position, end - ShiftChunkBytes);
        if (!m_device->seek(start))
            fail(QStringLiteral("seek in"));
        chunk = m_device->read(end - start);
        if (chunk.size() != end - start)
            fail(QStringLiteral("read"));
        if (!m_device->seek(start + shift))
            fail(QStringLiteral("seek in"));
        WriteBytes(chunk);
        end = start;
    }
    if (!m_device->seek(position))
        fail(QStringLiteral("seek in"));
    WriteBytes(buffer);
    // Leaves the device at the new end, so that later writes append.
    if (!m_device->seek(size + shift))
        fail(QStringLiteral("seek in"));
}

void TVExportStream::WriteAt(qint64 position, const QByteArray& bytes)
{
    // Remembers where appending had got to. Overwriting 8 bytes at 96 when the position was 100
    // ends at 104, not 100, so the next write does not land on the new bytes.
    const qint64 end = m_device->pos();
    if (!m_device->seek(position))
        fail(QStringLiteral("seek in"));
    WriteBytes(bytes);
    if (!m_device->seek(std::max(end, position + qint64(bytes.size()))))
        fail(QStringLiteral("seek in"));
}

void TVExportStream::Close()
{
    if (m_closed)
        return;
    // Set before the flush, so a second call returns at once even when this one throws.
    m_closed = true;
    if (auto* file = qobject_cast<QFileDevice*>(m_device); file && !file->flush())
        fail(QStringLiteral("write"));
}

} // namespace data
