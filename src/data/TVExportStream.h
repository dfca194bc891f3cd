#pragma once
// The output of an export writer: text encoded in UTF-8 or a named code page, lines ending
// CR LF, written to a file it creates (truncating an old one) or to a device the caller opened.
// Every failed write or close throws ExportError naming the file; nothing is reported written
// that was not. InsertAt shifts the rest of a seekable output in chunks, never holding it whole.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringEncoder>
#include <memory>

class QFile;

namespace data {

class TVExportStream {
public:
    // Creates or truncates the file. An unknown code page or a file that cannot be created
    // throws ExportError.
    explicit TVExportStream(const QString& fileName, const QString& codePage = {});
    // Writes to an open device the caller keeps; `name` stands for it in messages.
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
    // Flushes and closes a file it created; throws when the data did not reach it.
    void Close();

    static constexpr qint64 ShiftChunkBytes = 64 * 1024;

private:
    void initEncoder(const QString& codePage);
    [[noreturn]] void fail(const QString& action) const;

    std::unique_ptr<QFile> m_file;
    QIODevice* m_device = nullptr;
    QString m_name;
    QStringEncoder m_encoder;
    QByteArray m_lineBuffer; // reused for every line
    bool m_closed = false;
};

} // namespace data
