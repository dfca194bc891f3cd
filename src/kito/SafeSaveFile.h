#pragma once
// The save of a whole file as QSaveFile makes it (written beside the file, renamed over it when
// complete), with the rules of every save here: nothing is written over a folder, a read-only
// file (even by a privileged process) or a file an engine holds open (ReplacementRefusal), and
// the new file keeps the owner and group of the one it replaces where this process may give
// them, as QSaveFile keeps its mode. The file is flushed and synced, and checked, before it takes
// the target's name: a full disk (also one that refuses only the last, buffered write of a small
// file) is reported as such and leaves the old file. Used as QSaveFile is; commit() is this
// type's own.
#include <QByteArray>
#include <QSaveFile>

class QFileDevice;
class QIODevice;

namespace kito {

class SafeSaveFile : public QSaveFile {
public:
    explicit SafeSaveFile(const QString& name, QObject* parent = nullptr) : QSaveFile(name, parent) {}

    // Refuses what must not be replaced, with the reason in errorString(). Otherwise the file
    // takes as its name the one it replaces (ReplacedFileOf), as the system names it.
    bool open(OpenMode mode) override;
    // Checks the target again (it may have changed meanwhile), gives the new file the old one's
    // owner, and puts it in place.
    bool commit();

private:
    bool commitWhole();
    // Writes what is buffered and syncs the file; the system's reason when the disk refused it.
    QString flushedToDisk();

protected:
    // A write the file system takes only in part goes on with the rest, so that a full disk
    // fails the write with its own reason instead of a short count without one.
    qint64 writeData(const char* data, qint64 length) override;
};

// Writes all of `size` bytes. A device that takes a write only in part (a file system that
// fills up) is given the rest, so that a failure carries the system's reason (a full disk) in
// its errorString().
bool WriteAll(QIODevice& device, const char* data, qint64 size);
inline bool WriteAll(QIODevice& device, const QByteArray& bytes)
{
    return WriteAll(device, bytes.constData(), bytes.size());
}

// Why a write to `device` failed, in the words every writer uses: the system's reason. A file
// system that took a write only in part leaves no error number (Qt says "Unknown error"); for a
// file the full disk is then named (CutShortReason).
QString WriteFailureReason(const QIODevice& device);

} // namespace kito
