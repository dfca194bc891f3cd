#include "SafeSaveFile.h"

#include "FileReplacement.h"

#include <QFile>
#include <QIODevice>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace kito {

bool SafeSaveFile::open(OpenMode mode)
{
    if (const QString refusal = ReplacementRefusal(fileName()); !refusal.isEmpty()) {
        setErrorString(refusal);
        return false;
    }
    // QSaveFile makes its new file in the folder its name spells once "x/.." is cut from the
    // text, and follows a link by its text cleaned the same way: named as the system resolves it,
    // the file written beside is the one replaced, on the same file system.
    if (!isOpen())
        setFileName(ReplacedFileOf(fileName()));
    return QSaveFile::open(mode);
}

bool SafeSaveFile::commit()
{
    if (commitWhole())
        return true;
    // A write the disk took only in part leaves no reason of the system's: the full disk is named.
    setErrorString(WriteFailureReason(*this));
    return false;
}

bool SafeSaveFile::commitWhole()
{
    if (!isOpen())
        return QSaveFile::commit();
    const QByteArray replaced = QFile::encodeName(ReplacedFileOf(fileName()));
    if (const QString refusal = ReplacementRefusal(QFile::decodeName(replaced)); !refusal.isEmpty()) {
        cancelWriting();
        QSaveFile::commit();
        setErrorString(refusal);
        return false;
    }
    struct stat old {};
    if (handle() >= 0 && ::stat(replaced.constData(), &old) == 0) {
        // Only a privileged process gives a file away; anyone may give a group of its own. A
        // change of owner may clear the set-id bits, which the mode then restores.
        if (::fchown(handle(), old.st_uid, old.st_gid) != 0)
            (void)::fchown(handle(), uid_t(-1), old.st_gid);
        (void)::fchmod(handle(), old.st_mode & 07777);
    }
    // What is still in the buffer (a whole small file) reaches the disk here, and only a file the
    // disk took whole takes the target's name: QSaveFile's own commit puts its file in place even
    // when this last write fails.
    if (const QString failure = flushedToDisk(); !failure.isEmpty()) {
        cancelWriting();
        QSaveFile::commit();
        setErrorString(failure);
        return false;
    }
    return QSaveFile::commit();
}

QString SafeSaveFile::flushedToDisk()
{
    // A write the disk took only in part leaves no reason; the rest, written again, gets the
    // system's own.
    if (!flush() && !flush())
        return WriteFailureReason(*this);
    // A file system may report a write it could not keep only when the file is synced.
    if (handle() >= 0 && ::fsync(handle()) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP)
        return QString::fromLocal8Bit(std::strerror(errno));
    return {};
}

qint64 SafeSaveFile::writeData(const char* data, qint64 length)
{
    for (qint64 done = 0; done < length;) {
        const qint64 written = QSaveFile::writeData(data + done, length - done);
        if (written <= 0)
            return -1;
        done += written;
    }
    return length;
}

QString WriteFailureReason(const QIODevice& device)
{
    const QString said = device.errorString();
    const auto* file = qobject_cast<const QFileDevice*>(&device);
    // QIODevice's text when nothing set another; QFileDevice sets an empty one from a write that
    // came back short without an error number.
    const bool noReason = said.isEmpty() || said == QIODevice::tr("Unknown error");
    if (!file || !noReason)
        return said;
    return CutShortReason(file->fileName());
}

bool WriteAll(QIODevice& device, const char* data, qint64 size)
{
    for (qint64 done = 0; done < size;) {
        const qint64 written = device.write(data + done, size - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

} // namespace kito
