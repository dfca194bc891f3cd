#include "ExportFiles.h"

#include "ExportError.h"

#include "kito/FileReplacement.h"
#include "kito/SafeSaveFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace data {

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Moves `from` to `to` when no file has the name `to`; the system's reason, or nothing.
QString moveToFreeName(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return {};
    if (errno != EINVAL && errno != ENOSYS)
        return systemError(errno);
    // A file system without the exclusive rename.
    struct stat taken {};
    if (::lstat(target.constData(), &taken) == 0)
        return systemError(EEXIST);
    return std::rename(source.constData(), target.constData()) == 0 ? QString() : systemError(errno);
}

// Renames `path` to a free name beside it ("a.csv" → "a.csv.<n>.old"); that name, or nothing
// with the reason in `reason`.
QString moveAside(const QString& path, QString* reason)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString aside = path + QStringLiteral(".%1.old").arg(qint64(::getpid()) * 100 + attempt);
        *reason = moveToFreeName(path, aside);
        if (reason->isEmpty())
            return aside;
        if (*reason != systemError(EEXIST))
            return {};
    }
    return {};
}

} // namespace

ExportFiles::ExportFiles() = default;

ExportFiles::~ExportFiles()
{
    Discard();
}

QString ExportFiles::TemporaryTemplate(const QString& destination)
{
    const QFileInfo info(destination);
    return info.dir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".XXXXXX.part"));
}

QFile& ExportFiles::Create(const QString& destination)
{
    if (destination.isEmpty())
        throw ExportError(QStringLiteral("Invalid file name!"));
    // A link is followed: the file it names is the one replaced, and the link stays. A folder,
    // a device, a read-only file or a database in use is never replaced.
    const QFileInfo target(kito::ReplacedFileOf(destination));
    if (const QString refusal = kito::ReplacementRefusal(target.absoluteFilePath()); !refusal.isEmpty())
        throw ExportError(QStringLiteral("Cannot write \"%1\": %2").arg(destination, refusal));
    if (!target.dir().exists())
        throw ExportError(QStringLiteral("Cannot write \"%1\": the folder \"%2\" does not exist")
                              .arg(destination, QDir::toNativeSeparators(target.absolutePath())));
    auto file = std::make_unique<QTemporaryFile>(TemporaryTemplate(target.absoluteFilePath()));
    if (!file->open())
        throw ExportError(QStringLiteral("Cannot create \"%1\": %2").arg(destination, file->errorString()));
    QFile& created = *file;
    m_files.push_back({std::move(file), target.absoluteFilePath()});
    return created;
}

void ExportFiles::Commit()
{
    // First every file reaches the disk; then each takes its name so that a rename failing
    // half-way puts every destination back as it was.
    for (Pending& pending : m_files) {
        QTemporaryFile& file = *pending.file;
        const QString destination = pending.destination;
        QString error;
        if (!file.flush())
            error = kito::WriteFailureReason(file);
        else if (::fsync(file.handle()) != 0)
            error = QString::fromLocal8Bit(std::strerror(errno));
        // What may have become of the destination while the export ran.
        else if (const QString refusal = kito::ReplacementRefusal(destination); !refusal.isEmpty())
            error = refusal;
        // The old file's mode and owner, or a new file's mode.
        else
            error = kito::TakeAttributesOf(file.fileName(), destination, kito::NewFileMode());
        if (!error.isEmpty()) {
            Discard();
            throw ExportError(QStringLiteral("Cannot write \"%1\": %2").arg(destination, error));
        }
        file.close();
    }
    // Then each file takes its name. An old file is first renamed aside in its own folder (no
    // hard link, which many file systems and protected files refuse), so that a later failure
    // puts every destination back as it was: the old file renamed back, a file that was not
    // there before removed. Only once every file is in place do the old ones go.
    std::vector<QString> asides(m_files.size());
    std::vector<bool> swapped(m_files.size(), false);
    const auto putBack = [this, &asides, &swapped](size_t placed) {
        for (size_t done = placed; done-- > 0;) {
            const QByteArray put = QFile::encodeName(m_files[done].destination);
            if (swapped[done])
                ::renameat2(AT_FDCWD, QFile::encodeName(asides[done]).constData(), AT_FDCWD, put.constData(),
                            RENAME_EXCHANGE);
            else if (!asides[done].isEmpty())
                std::rename(QFile::encodeName(asides[done]).constData(), put.constData());
            else
                ::unlink(put.constData());
        }
    };
    for (size_t index = 0; index < m_files.size(); ++index) {
        const QString temporary = m_files[index].file->fileName();
        const QString destination = m_files[index].destination;
        QString reason;
        struct stat existing {};
        if (::lstat(QFile::encodeName(destination).constData(), &existing) == 0) {
            // The new file and the old one swap names in one step, so that the name never stands
            // empty, not even when the program is killed here; the old file then waits under the
            // temporary name, which removes it when it goes. A file system that cannot swap
            // (FAT, FUSE) takes the two renames.
            if (::renameat2(AT_FDCWD, QFile::encodeName(temporary).constData(), AT_FDCWD,
                            QFile::encodeName(destination).constData(), RENAME_EXCHANGE)
                == 0) {
                swapped[index] = true;
                asides[index] = temporary;
                continue;
            }
            // The last file replaces its old one in one step: no file after it can fail and
            // want the old one back, and so a program killed here leaves the old file or the new
            // one under the name, never none.
            if (index + 1 == m_files.size()) {
                if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(destination).constData()) == 0) {
                    m_files[index].file->setAutoRemove(false);
                    continue;
                }
                reason = systemError(errno);
            } else {
                asides[index] = moveAside(destination, &reason);
                if (asides[index].isEmpty())
                    reason = QStringLiteral("the old file cannot be kept aside: %1").arg(reason);
            }
        }
        if (reason.isEmpty()) {
            reason = moveToFreeName(temporary, destination);
            if (!reason.isEmpty() && !asides[index].isEmpty())
                std::rename(QFile::encodeName(asides[index]).constData(), QFile::encodeName(destination).constData());
        }
        if (reason.isEmpty()) {
            m_files[index].file->setAutoRemove(false);
            continue;
        }
        putBack(index);
        m_files.erase(m_files.begin(), m_files.begin() + qsizetype(index));
        Discard();
        throw ExportError(QStringLiteral("Cannot write \"%1\": %2").arg(destination, reason));
    }
    for (const QString& aside : asides) {
        if (!aside.isEmpty())
            ::unlink(QFile::encodeName(aside).constData());
    }
    m_files.clear();
}

void ExportFiles::Discard()
{
    // QTemporaryFile removes its file when it goes.
    m_files.clear();
}

} // namespace data
