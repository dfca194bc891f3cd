#include "SafeSaveFile.h"

#include "FileReplacement.h"

#include <QFile>
#include <QIODevice>

#include <sys/stat.h>
#include <unistd.h>

namespace kito {

bool SafeSaveFile::open(OpenMode mode)
{
    if (const QString refusal = ReplacementRefusal(fileName()); !refusal.isEmpty()) {
        setErrorString(refusal);
        return false;
    }
    return QSaveFile::open(mode);
}

bool SafeSaveFile::commit()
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
    return QSaveFile::commit();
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
