#pragma once
// The server's message file (*.msg): a 16-byte header, leaf buckets of {code, length, text}
// records and index buckets of {highest code, child offset} pairs. The reader walks the index
// without ever reading past the data and keeps what it could read from a damaged file; the
// writer checks every row first and builds a file with one index level above the leaves.
// Texts are held in escaped form (TAB as "\t", LF as "\n"). Pure functions on bytes.
#include <QByteArray>
#include <QString>
#include <vector>

namespace tools {

struct ServerMessageRow {
    QString number;       // decimal, as read or imported
    QString text;         // escaped current text
    QString originalText; // escaped text as read or imported
    // The bytes the text was read from: an unchanged text is written back exactly.
    QByteArray originalBytes;
    bool changed() const { return text != originalText; }
};

struct ServerMessageContents {
    QByteArray header; // the 16 bytes as read
    std::vector<ServerMessageRow> rows;
    QString warning; // one description of the damage met, empty for a sound file
};

struct ServerMessageHeader {
    qint16 bucketSize = 0;
    quint32 topOffset = 0;
    quint8 levels = 0;
};

namespace ServerMessageFile {

constexpr int HeaderSize = 16;

ServerMessageHeader parseHeader(const QByteArray& header);
// Reads a whole file's bytes; throws kito::Error when the data is shorter than a header.
ServerMessageContents read(const QByteArray& bytes);

// TAB and LF as "\t" and "\n"; every other character unchanged.
QString TextToEscapes(const QString& text);
QString EscapesFromBytes(const QByteArray& bytes);
QString EscapesToText(const QString& escaped);
// The bytes written for a row: its original bytes when unchanged, else the UTF-8 of the text.
QByteArray rowBytes(const ServerMessageRow& row);
int AlignToFour(int length);

// The smallest size from 1024 upwards by 512 that holds the largest record and whose leaf
// count fits the index (8 bytes per leaf, less than the size); 0 when none fits 16 bits.
int ComputeBucketSize(const std::vector<QByteArray>& texts);

// The first row that cannot be saved (a number that is not decimal, not above 0, not unique
// or not ascending), with a message naming it; -1 and empty when every row is sound.
struct RowProblem {
    int row = -1;
    QString message;
};
RowProblem checkRows(const std::vector<ServerMessageRow>& rows);

// The new file: the header as given with the bucket size, top offset and level count 2, the
// leaves, then the index. Throws kito::Error (naming the first bad row) when the rows cannot
// be written.
QByteArray write(const QByteArray& header, const std::vector<ServerMessageRow>& rows);

// Copies the file to "<path>.ori" and writes the new bytes through a safe save. Throws
// kito::Error without touching either file when the rows cannot be written.
void save(const QString& path, const QByteArray& header, const std::vector<ServerMessageRow>& rows);

} // namespace ServerMessageFile

} // namespace tools
