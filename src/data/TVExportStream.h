#pragma once
// The output of an export writer: text encoded in UTF-8 or a named code page, lines ending
// CR LF in that encoding (UTF-16 and UTF-32 begin with their byte order mark), written to a device the caller opened (an export file from ExportFiles, which puts it
// in place when the export is complete, or any other device). Every failed write throws
// ExportError naming the output; nothing is reported written that was not, and a character the
// code page cannot write stops the export (it is never written as a "?"). InsertAt shifts the
// rest of a seekable output in chunks, never holding it whole.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringEncoder>
#include <memory>

namespace data {

class TVExportStream {
public:
    // Writes to an open device the caller keeps; `name` stands for it in messages. An unknown code
    // page throws ExportError.
    TVExportStream(QIODevice& device, const QString& name, const QString& codePage = {});
    ~TVExportStream();
    TVExportStream(const TVExportStream&) = delete;
    TVExportStream& operator=(const TVExportStream&) = delete;

    QString Name() const { return m_name; }
    void WriteText(const QString& text);
    void WriteLine(const QString& text = {});
    void WriteBytes(const QByteArray& bytes);
    qint64 Position() const;
    // Inserts the bytes at the position; what followed it moves towards the end.
    void InsertAt(qint64 position, const QByteArray& buffer);
    // Overwrites bytes at the position of a seekable output, then goes back to its end.
    void WriteAt(qint64 position, const QByteArray& bytes);
    // Flushes the device; throws when the data did not reach it. The device stays open.
    void Close();

    static constexpr qint64 ShiftChunkBytes = 64 * 1024;

private:
    void initEncoder(const QString& codePage);
    [[noreturn]] void fail(const QString& action) const;
    // In a code page other than UTF-8 or UTF-16, a text must come back from its bytes whole.
    void checkEncoded(const QString& text, const QByteArray& bytes);

    QIODevice* m_device = nullptr;
    QString m_name;
    QStringEncoder m_encoder;
    QString m_codePage;      // empty for the Unicode encodings, which write every character
    QByteArray m_lineBuffer; // reused for every line
    bool m_closed = false;
};

} // namespace data
