#include "StagedTarget.h"

#include "ServiceRunner.h"

#include "fb/Attachment.h"
#include "fb/FbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>

#include <ibase.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tools {

// The lock of the staged runs toward one target: shared while a run lives, exclusive for the
// clean-up of what killed runs left. The lock file goes with the last run that holds it.
class TargetRunLock {
public:
    // Takes the lock for a run toward `target`; when no other run holds it, first removes the
    // staging files killed runs left (what was removed goes to *notes). Nothing when the lock
    // file cannot be opened.
    static std::shared_ptr<TargetRunLock> acquire(const QString& target, QStringList* notes);
    ~TargetRunLock();
    TargetRunLock(const TargetRunLock&) = delete;
    TargetRunLock& operator=(const TargetRunLock&) = delete;

private:
    TargetRunLock(const QByteArray& path, int descriptor) : m_path(path), m_descriptor(descriptor) {}
    // Whether the locked file is still the one under the lock's name (a run that ended may have
    // removed it between our open and our lock).
    bool stillNamed() const;

    QByteArray m_path;
    int m_descriptor;
};

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Moves `from` to `to` only when `to` does not exist; the error text, or nothing.
QString moveWithoutReplacing(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return {};
    if (errno != EINVAL && errno != ENOSYS)
        return systemError(errno);
    // A file system without the exclusive rename: a hard link fails as well when the name is taken.
    if (::link(source.constData(), target.constData()) != 0)
        return systemError(errno);
    ::unlink(source.constData());
    return {};
}

QString moveReplacing(const QString& from, const QString& to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return systemError(errno);
    return {};
}

QStringList loginParameters(const ServiceLogin& login)
{
    return {QStringLiteral("user_name=") + login.user, QStringLiteral("password=") + login.password};
}

// The staging files of `target`'s runs in its folder.
QStringList stagingFilesOf(const QString& target)
{
    const QFileInfo file(target);
    const QRegularExpression staging(QStringLiteral("^") + QRegularExpression::escape(file.fileName())
                                     + QStringLiteral("\\.partial-[A-Za-z0-9]{6}$"));
    QStringList found;
    const QDir folder = file.absoluteDir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (staging.match(name).hasMatch())
            found << folder.filePath(name);
    }
    return found;
}

} // namespace

std::shared_ptr<TargetRunLock> TargetRunLock::acquire(const QString& target, QStringList* notes)
{
    const QByteArray path = QFile::encodeName(target + QStringLiteral(".partial.lock"));
    for (;;) {
        int descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (descriptor < 0 && errno == EACCES) // another user's lock file: reading is enough to lock it
            descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            return {};
        std::shared_ptr<TargetRunLock> lock(new TargetRunLock(path, descriptor));
        const bool alone = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
        if (!alone && ::flock(descriptor, LOCK_SH) != 0)
            return {};
        if (!lock->stillNamed())
            continue; // removed by a run that ended meanwhile: lock the new one
        if (alone) {
            for (const QString& leftover : stagingFilesOf(target)) {
                if (QFile::remove(leftover))
                    *notes << QStringLiteral("JX: Removed %1, left by a run that did not end.").arg(leftover);
                else
                    *notes << QStringLiteral("JX: %1, left by a run that did not end, cannot be removed.").arg(leftover);
            }
            // From here on, as every other run: shared.
            ::flock(descriptor, LOCK_SH);
        }
        return lock;
    }
}

bool TargetRunLock::stillNamed() const
{
    struct stat held {};
    struct stat named {};
    return ::fstat(m_descriptor, &held) == 0 && ::stat(m_path.constData(), &named) == 0 && held.st_dev == named.st_dev
           && held.st_ino == named.st_ino;
}

TargetRunLock::~TargetRunLock()
{
    // The last run toward the target takes its lock file with it.
    if (::flock(m_descriptor, LOCK_EX | LOCK_NB) == 0 && stillNamed())
        ::unlink(m_path.constData());
    ::close(m_descriptor);
}

StagedTarget::StagedTarget(Kind kind, const ServiceEndpoint& endpoint, const QString& target, bool replace)
    : m_kind(kind)
    , m_host(endpoint.host)
    , m_target(target)
    , m_written(target)
    , m_replace(replace)
{
    const QFileInfo file(target);
    // A server resolves a relative name against its own folder, not ours.
    const bool sameNames = m_host.isEmpty() || file.isAbsolute();
    const QFileInfo folder(file.absolutePath());
    if (!target.isEmpty() && isThisMachine(m_host) && sameNames && folder.isDir() && folder.isWritable()) {
        m_lock = TargetRunLock::acquire(target, &m_leftoverNotes);
        m_written = stagingNameFor(target);
    }
}

QString StagedTarget::stagingNameFor(const QString& target)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString name;
    do {
        QString suffix;
        for (int i = 0; i < 6; ++i)
            suffix += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof(letters) - 1))]);
        name = target + QStringLiteral(".partial-") + suffix;
    } while (QFileInfo::exists(name));
    return name;
}

bool StagedTarget::isThisMachine(const QString& host)
{
    if (host.isEmpty())
        return true;
    QString name = host.section(QLatin1Char('/'), 0, 0).trimmed().toLower();
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        name = name.mid(1, name.size() - 2);
    return name == QLatin1String("localhost") || name == QLatin1String("localhost.localdomain")
           || name.startsWith(QLatin1String("127.")) || name == QLatin1String("::1")
           || name == QSysInfo::machineHostName().toLower();
}

QString StagedTarget::refusal() const
{
    if (m_kind == Kind::Database && isStaged() && !m_replace && QFileInfo::exists(m_target))
        return QStringLiteral("The database %1 already exists. Choose \"Replace existing database\" to replace it.")
            .arg(m_target);
    return {};
}

void StagedTarget::noteOutput(const QString& line)
{
    if (m_kind != Kind::Database)
        return;
    if (line.contains(QLatin1String("created database"), Qt::CaseInsensitive))
        m_created = true;
    // The step after the last table and object; only a restore that read its backup whole gets there.
    if (line.contains(QLatin1String("finishing, closing, and going home"), Qt::CaseInsensitive))
        m_reachedEnd = true;
    if (line.contains(QLatin1String("ERROR:"), Qt::CaseInsensitive))
        m_serverError = line.mid(line.indexOf(QLatin1String("ERROR:"), 0, Qt::CaseInsensitive) + 6).trimmed();
}

QString StagedTarget::connectionString(const QString& path) const
{
    return m_host.isEmpty() ? path : m_host + QLatin1Char(':') + path;
}

StagedTarget::Settlement StagedTarget::settle(bool completed, const ServiceLogin& login)
{
    if (completed && m_kind == Kind::Database && !m_reachedEnd) {
        Settlement settlement = discard(login);
        settlement.failed = true;
        settlement.message = m_serverError.isEmpty()
                                 ? QStringLiteral("The restore ended before its last step.")
                                 : QStringLiteral("The restore ended before its last step: %1").arg(m_serverError);
        return settlement;
    }
    return completed ? promote(login) : discard(login);
}

StagedTarget::Settlement StagedTarget::promote(const ServiceLogin& login)
{
    Settlement settlement;
    if (!isStaged())
        return settlement;
    auto refuse = [&](const QString& message) {
        QFile::remove(m_written);
        settlement.failed = true;
        settlement.message = message;
        settlement.notes << QStringLiteral("JX: ") + message;
        return settlement;
    };
    if (m_kind == Kind::BackupFile) {
        if (const QString error = moveReplacing(m_written, m_target); !error.isEmpty()) {
            // The backup itself is whole: it stays where it is, under the name that says so.
            settlement.failed = true;
            settlement.message = QStringLiteral("The backup is complete in %1, but it cannot take the name %2: %3")
                                     .arg(m_written, m_target, error);
            settlement.notes << QStringLiteral("JX: ") + settlement.message;
        }
        return settlement;
    }
    if (QFileInfo::exists(m_target)) {
        if (!m_replace)
            return refuse(QStringLiteral("The database %1 already exists; the restored copy is removed.").arg(m_target));
        // As the server's own replace does: the old database goes only when nothing uses it.
        try {
            fb::Attachment::attach(connectionString(m_target), loginParameters(login)).drop();
        } catch (const fb::FbError& error) {
            // A file that is no database at all is simply replaced, as asked.
            if (!error.hasGdsCode(isc_bad_db_format) || !QFile::remove(m_target))
                return refuse(QStringLiteral("The restored database cannot replace %1: %2 The restored copy is "
                                             "removed; %1 is left as it was.")
                                  .arg(m_target, error.message().trimmed()));
        }
    }
    if (const QString error = moveWithoutReplacing(m_written, m_target); !error.isEmpty())
        return refuse(QStringLiteral("The restored database cannot take the name %1: %2. The restored copy is removed.")
                          .arg(m_target, error));
    return settlement;
}

StagedTarget::Settlement StagedTarget::discard(const ServiceLogin& login)
{
    Settlement settlement;
    const QString what = m_kind == Kind::Database ? QStringLiteral("database") : QStringLiteral("backup");
    if (isStaged()) {
        if (!QFileInfo::exists(m_written))
            return settlement;
        if (QFile::remove(m_written))
            settlement.notes << QStringLiteral("JX: The incomplete %1 is removed; %2 is left as it was.").arg(what, m_target);
        else
            settlement.notes << QStringLiteral("JX: The incomplete %1 %2 cannot be removed.").arg(what, m_written);
        return settlement;
    }
    if (m_kind != Kind::Database || !m_created)
        return settlement;
    try {
        fb::Attachment::attach(connectionString(m_target), loginParameters(login)).drop();
        settlement.notes << QStringLiteral("JX: The incomplete database %1 is removed.").arg(m_target);
    } catch (const fb::FbError& error) {
        settlement.notes << QStringLiteral("JX: The incomplete database %1 cannot be removed: %2")
                                .arg(m_target, error.message().trimmed());
    }
    return settlement;
}

} // namespace tools
