#pragma once
// The grid's "Save Blob To File...": the BLOB of the current row's cell, read whole off the UI
// thread, written to the file the user names, which replaces the old one only when complete;
// and the reading of a file that becomes a BLOB's value.
#include <QByteArray>
#include <QString>

#include <functional>

namespace data {

class ResultModel;
class TDataFrame;

// Asks for the file (a non-blocking dialog), then writes the cell's bytes; errors in a box.
void SaveBlobToFile(TDataFrame& frame, int column);
// Writes the cell's bytes into the file; `done` gets an empty text on success, else the reason.
void WriteBlobToFile(TDataFrame& frame, int row, int column, const QString& fileName,
                     std::function<void(const QString& error)> done);
void WriteBlobToFile(ResultModel& model, int row, int column, const QString& fileName,
                     std::function<void(const QString& error)> done);
// Reads the whole file into `bytes`; an empty text, or the reason (`bytes` then unchanged).
QString ReadBlobFile(const QString& fileName, QByteArray& bytes);

} // namespace data
