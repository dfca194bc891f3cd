#include "FileReplacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace kito {

namespace {

// As the system resolves names: beyond this many links a chain counts as a loop.
constexpr int MaxLinks = 40;

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// The umask as the kernel reports it, without changing it (setting it to read it would race
// with other threads creating files).
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask);
            }
        }
    }
    return 022;
}

QString folderOf(const QString& absolute)
{
    const qsizetype slash = absolute.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : absolute.left(slash);
}

// The folder as the system resolves it, or nothing where it leads nowhere.
QString resolvedFolder(const QString& folder)
{
    char resolved[PATH_MAX];
    if (!::realpath(QFile::encodeName(folder).constData(), resolved))
        return {};
    return QFile::decodeName(QByteArray(resolved));
}

// Whether the file ends with `end`, but for blanks and line breaks after it.
bool endsWith(const QString& path, const QByteArray& end)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 tail = qMin<qint64>(file.size(), end.size() + 64);
    return file.seek(file.size() - tail) && file.read(tail).trimmed().endsWith(end);
}

} // namespace

QString CutShortReason(const QString& path)
{
    struct statvfs disk {};
    if (::statvfs(QFile::encodeName(folderOf(FileNamedBy(path))).constData(), &disk) == 0 && disk.f_bavail == 0)
        return systemError(ENOSPC);
    return QStringLiteral("the file was not written whole");
}

QString FileNamedBy(const QString& path)
{
    if (path.isEmpty())
        return {};
    const QString absolute = QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path;
    const QString name = absolute.mid(absolute.lastIndexOf(QLatin1Char('/')) + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        if (const QString folder = resolvedFolder(absolute); !folder.isEmpty())
            return folder;
    }
    // The longest leading part of the folder that exists is resolved; the rest stays as written.
    QString folder = folderOf(absolute);
    QString rest;
    QString resolved = resolvedFolder(folder);
    while (resolved.isEmpty() && folder != QLatin1String("/")) {
        const qsizetype cut = folder.lastIndexOf(QLatin1Char('/'));
        rest.prepend(folder.mid(cut));
        folder = cut <= 0 ? QStringLiteral("/") : folder.left(cut);
        resolved = resolvedFolder(folder);
    }
    if (resolved == QLatin1String("/"))
        resolved.clear();
    return resolved + rest + QLatin1Char('/') + name;
}

bool NamesOneFile(const QString& first, const QString& second)
{
    const QString one = ReplacedFileOf(first);
    const QString other = ReplacedFileOf(second);
    return (!one.isEmpty() && one == other) || SameFile(one, other);
}

QString ReplacedFileOf(const QString& path)
{
    QString current = FileNamedBy(path);
    for (int hop = 0; hop < MaxLinks; ++hop) {
        const QByteArray name = QFile::encodeName(current);
        struct stat status {};
        if (::lstat(name.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
            return current;
        char text[PATH_MAX];
        const ssize_t length = ::readlink(name.constData(), text, sizeof text);
        if (length <= 0 || size_t(length) >= sizeof text)
            return FileNamedBy(path);
        // A relative link text starts from the link's own folder.
        const QString linked = QFile::decodeName(QByteArray(text, length));
        current = FileNamedBy(QDir::isAbsolutePath(linked) ? linked : folderOf(current) + QLatin1Char('/') + linked);
    }
    return FileNamedBy(path);
}

QString ReplacementRefusal(const QString& path, WrittenBy writer)
{
    const QByteArray name = QFile::encodeName(ReplacedFileOf(path));
    struct stat status {};
    if (::stat(name.constData(), &status) != 0)
        return {};
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("it is a folder");
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("it is not a plain file");
    if ((status.st_mode & 0222) == 0)
        return QStringLiteral("it is read-only");
    if (writer == WrittenBy::ThisProcess && ::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0)
        return systemError(errno);
    // A file this process may not open is left to the engine that wrote it.
    return HeldOpen(QFile::decodeName(name)) ? QStringLiteral("it is in use: a database engine or another program has it open")
                                             : QString();
}

bool HeldOpen(const QString& path)
{
    // A probe that gets the lock gives it back at once.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool locked = ::flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(descriptor);
    return locked;
}

bool SameFile(const QString& first, const QString& second)
{
    struct stat one {};
    struct stat other {};
    return ::stat(QFile::encodeName(first).constData(), &one) == 0
           && ::stat(QFile::encodeName(second).constData(), &other) == 0 && one.st_dev == other.st_dev
           && one.st_ino == other.st_ino;
}

mode_t NewFileMode()
{
    return 0666 & ~currentUmask();
}

QString SetFileMode(const QString& path, mode_t mode)
{
    if (::chmod(QFile::encodeName(path).constData(), mode) == 0)
        return {};
    const int error = errno;
    if (error == EPERM || error == ENOSYS || error == EOPNOTSUPP)
        return {};
    return systemError(error);
}

QString TakeAttributesOf(const QString& staged, const QString& replaced, mode_t modeWhenNew)
{
    const QByteArray stagedName = QFile::encodeName(staged);
    struct stat old {};
    if (::stat(QFile::encodeName(replaced).constData(), &old) != 0) {
        if (errno != ENOENT)
            return systemError(errno);
        return SetFileMode(staged, modeWhenNew);
    }
    // The owner first: a change of owner may clear the set-id bits that the mode then restores.
    // Only a privileged process gives away a file; anyone may give a group of its own.
    if (::chown(stagedName.constData(), old.st_uid, old.st_gid) != 0)
        (void)::chown(stagedName.constData(), uid_t(-1), old.st_gid);
    return SetFileMode(staged, old.st_mode & 07777);
}

QString ReplaceWithStaged(const QString& staged, const QString& target, mode_t modeWhenNew, WrittenBy writer)
{
    const QString replaced = ReplacedFileOf(target);
    if (const QString refusal = ReplacementRefusal(replaced, writer); !refusal.isEmpty())
        return refusal;
    const QByteArray stagedName = QFile::encodeName(staged);
    struct stat before {};
    if (::stat(stagedName.constData(), &before) != 0)
        return systemError(errno);
    // What the system still holds of the file reaches the disk before the file takes the name: a
    // write the disk cannot keep fails here, and the old file stays.
    if (const int descriptor = ::open(stagedName.constData(), O_RDONLY | O_CLOEXEC); descriptor >= 0) {
        const int synced = ::fsync(descriptor) == 0 ? 0 : errno;
        ::close(descriptor);
        if (synced != 0 && synced != EINVAL && synced != EROFS && synced != ENOTSUP)
            return systemError(synced);
    }
    // Until it has its name, the staged file keeps the rights it had.
    const auto restore = [&stagedName, &before] {
        (void)::chown(stagedName.constData(), before.st_uid, before.st_gid);
        (void)::chmod(stagedName.constData(), before.st_mode & 07777);
    };
    if (const QString error = TakeAttributesOf(staged, replaced, modeWhenNew); !error.isEmpty()) {
        restore();
        return error;
    }
    if (std::rename(stagedName.constData(), QFile::encodeName(replaced).constData()) != 0) {
        const int error = errno;
        restore();
        return systemError(error);
    }
    return {};
}

StagedFile::StagedFile(const QString& target, const QByteArray& wholeEnd) : m_target(target), m_wholeEnd(wholeEnd)
{
    m_error = ReplacementRefusal(target);
    if (!m_error.isEmpty())
        return;
    const QFileInfo replaced(ReplacedFileOf(target));
    QTemporaryFile file(replaced.absoluteDir().filePath(QLatin1Char('.') + replaced.fileName() + QStringLiteral(".XXXXXX.part")));
    if (!file.open()) {
        m_error = file.errorString();
        return;
    }
    file.setAutoRemove(false);
    m_path = file.fileName();
}

StagedFile::~StagedFile()
{
    if (!m_placed && !m_path.isEmpty())
        QFile::remove(m_path);
}

QString StagedFile::commit()
{
    if (!m_error.isEmpty())
        return m_error;
    if (!m_wholeEnd.isEmpty() && !endsWith(m_path, m_wholeEnd))
        return CutShortReason(m_path);
    const QString error = ReplaceWithStaged(m_path, m_target);
    m_placed = error.isEmpty();
    return error;
}

} // namespace kito
