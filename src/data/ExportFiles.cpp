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
#include <sys/stat.h>
#include <unistd.h>

namespace data {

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
    // First every file reaches the disk; then the old files are kept aside (hard links) so that
    // a rename failing half-way puts every destination back as it was.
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
    QStringList backups;
    for (const Pending& pending : m_files) {
        QString backup;
        if (QFileInfo::exists(pending.destination)) {
            for (int attempt = 0; attempt < 100 && backup.isEmpty(); ++attempt) {
                const QString name = pending.destination + QStringLiteral(".%1.old").arg(::getpid() * 100 + attempt);
                if (::link(QFile::encodeName(pending.destination).constData(), QFile::encodeName(name).constData()) == 0)
                    backup = name;
            }
        }
        backups << backup;
    }
    const auto removeBackups = [&backups] {
        for (const QString& backup : std::as_const(backups)) {
            if (!backup.isEmpty())
                QFile::remove(backup);
        }
    };
    for (size_t index = 0; index < m_files.size(); ++index) {
        const QString temporary = m_files[index].file->fileName();
        const QString destination = m_files[index].destination;
        if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(destination).constData()) == 0) {
            m_files[index].file->setAutoRemove(false);
            continue;
        }
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        for (size_t done = 0; done < index; ++done) {
            const QString& backup = backups[qsizetype(done)];
            const QByteArray put = QFile::encodeName(m_files[done].destination);
            if (backup.isEmpty())
                ::unlink(put.constData());
            else
                std::rename(QFile::encodeName(backup).constData(), put.constData());
        }
        removeBackups();
        m_files.erase(m_files.begin(), m_files.begin() + qsizetype(index));
        Discard();
        throw ExportError(QStringLiteral("Cannot write \"%1\": %2").arg(destination, reason));
    }
    removeBackups();
    m_files.clear();
}

void ExportFiles::Discard()
{
    // QTemporaryFile removes its file when it goes.
    m_files.clear();
}

} // namespace data
