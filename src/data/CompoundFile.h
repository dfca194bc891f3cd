#pragma once
// A compound document (the container of ".xls" files: version 3, 512-byte sectors) holding one
// stream. The stream's bytes go to the output first, right after room for the header; Finish
// then writes the directory, the allocation table (with its extension beyond 109 sectors) and
// the header. Streams shorter than 4096 bytes are padded to it, so that no mini stream is needed.
#include <QByteArray>
#include <QString>

namespace data {

class TVExportStream;

class CompoundFileWriter {
public:
    // Reserves the header's sector; the stream's bytes follow.
    CompoundFileWriter(TVExportStream& output, const QString& streamName);
    void Write(const QByteArray& bytes);
    qint64 StreamSize() const { return m_size; }
    // Ends the stream and writes the container around it.
    void Finish();

    static constexpr int SectorSize = 512;
    static constexpr qint64 MiniStreamCutoff = 4096;

private:
    TVExportStream& m_output;
    QString m_streamName;
    qint64 m_size = 0;
};

} // namespace data
