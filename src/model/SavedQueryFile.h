#pragma once
// "Orvandale.sqe" in the data folder: the named query tabs of the SQL editor of every
// registered database, as records appended at the end of the file. A record is u16 live
// (1 live, 0 deleted; any non-zero low byte reads as live), u16 database id, u16 tab index,
// u16 name length, the name, u16 text length, the text (little-endian, texts in UTF-8).
// A text longer than one length word can count is written in pieces: the tab's record holds
// the first piece and has the flag MorePieces in the high byte of its live word, and the
// records right after it hold the next pieces (flag Piece, with MorePieces on all but the
// last; their low byte is 0, so a reader that does not know pieces passes them over as
// deleted). Retiring a tab's record retires its pieces with it.
// A record cut short at the end of the file (a crash during an append) is no record, nor is a
// record whose pieces do not all follow: the whole records before it are read, and the next
// write copies the damaged file aside before it cuts that tail off. Whole-file operations
// rewrite the file through QSaveFile.
#include "kito/Result.h"

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

class QFile;

namespace model {

// The file in the data folder.
QString SavedQueriesFilePath();

// One tab's record with the pieces of its text.
struct SavedQueryRecord {
    qint64 position = 0;
    bool live = false;
    quint16 databaseId = 0;
    quint16 tabIndex = 0;
    QString name;
    // Where each piece of the text lies in the file, and its byte count, in order.
    std::vector<std::pair<qint64, quint16>> textPieces;
    qint64 endPosition = 0;
    qint64 end() const { return endPosition; }
};

// The whole records of an open file in file order, and where the last one ends.
struct SavedQueryScan {
    std::vector<SavedQueryRecord> records;
    qint64 wholeEnd = 0;
    qint64 size = 0;
    bool damaged() const { return wholeEnd < size; }
    // The record that starts at that position, or null.
    const SavedQueryRecord* recordAt(qint64 position) const;
};
SavedQueryScan ScanSavedQueries(QFile& file);

// The bytes of a live record, with as many pieces as its text needs; an error when the name
// does not fit a 16-bit byte count.
kito::Result<QByteArray> EncodeSavedQuery(quint16 databaseId, quint16 tabIndex, const QString& name,
                                          const QString& text);
// The text of a record of an open file; an error when it cannot be read.
kito::Result<QString> ReadSavedQueryText(QFile& file, const SavedQueryRecord& record);

// Writes a little-endian u16 at a position of an open file.
kito::Result<> WriteSavedQueryWord(QFile& file, qint64 position, quint16 value);
// Offsets inside a record.
inline constexpr qint64 SavedQueryLiveOffset = 0;
inline constexpr qint64 SavedQueryTabIndexOffset = 4;

// Before a write to a file with a damaged tail: copies the file aside, then cuts the tail.
kito::Result<> RepairSavedQueryTail(QFile& file, const SavedQueryScan& scan);

// Keeps the live records in order (each live word written as 1); of two live records of one
// database and tab index, left by a crash between an append and the retiring of the record it
// replaced, the later. Nothing to do when the file does not exist.
kito::Result<> CompactSavedQueries(const QString& fileName);
// Marks every record of the database deleted (the registration went away).
kito::Result<> DeleteSavedQueriesOfDatabase(const QString& fileName, quint16 databaseId);

} // namespace model
