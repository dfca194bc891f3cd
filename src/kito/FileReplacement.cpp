#include "FileReplacement.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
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

} // namespace

QString ReplacedFileOf(const QString& path)
{
    QString current = path;
    for (int hop = 0; hop < MaxLinks; ++hop) {
        const QFileInfo file(current);
        if (!file.isSymLink())
            return current;
        // Relative link texts are resolved against the link's own folder.
        current = file.symLinkTarget();
        if (current.isEmpty())
            return path;
    }
    return path;
}

mode_t NewFileMode()
{
    return 0666 & ~currentUmask();
}

QString TakeAttributesOf(const QString& staged, const QString& replaced, mode_t modeWhenNew)
{
    const QByteArray stagedName = QFile::encodeName(staged);
    struct stat old {};
    if (::stat(QFile::encodeName(replaced).constData(), &old) != 0) {
        if (errno != ENOENT)
            return systemError(errno);
        return ::chmod(stagedName.constData(), modeWhenNew) == 0 ? QString() : systemError(errno);
    }
    // The owner first: a change of owner may clear the set-id bits that the mode then restores.
    // Only a privileged process gives away a file; anyone may give a group of its own.
    if (::chown(stagedName.constData(), old.st_uid, old.st_gid) != 0)
        (void)::chown(stagedName.constData(), uid_t(-1), old.st_gid);
    return ::chmod(stagedName.constData(), old.st_mode & 07777) == 0 ? QString() : systemError(errno);
}

QString ReplaceWithStaged(const QString& staged, const QString& target, mode_t modeWhenNew)
{
    const QString replaced = ReplacedFileOf(target);
    if (const QString error = TakeAttributesOf(staged, replaced, modeWhenNew); !error.isEmpty())
        return error;
    if (std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(replaced).constData()) != 0)
        return systemError(errno);
    return {};
}

} // namespace kito
