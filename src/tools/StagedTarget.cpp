#include "StagedTarget.h"

#include "ServiceRunner.h"
#include "StagingRegistry.h"
#include "TargetRunLock.h"

#include "kito/FileReplacement.h"

#include "fb/Attachment.h"
#include "fb/FbError.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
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

} // namespace

StagedTarget::StagedTarget(Kind kind, const ServiceEndpoint& endpoint, const QString& target, bool replace)
    : m_kind(kind)
    , m_host(endpoint.host)
    , m_target(target)
    , m_replaced(target)
    , m_written(target)
    , m_replace(replace)
{
    const QString replaced = stagedReplacement();
    // Whatever this run is, it deals first with what killed runs left toward any target.
    m_leftoverNotes = StagingRegistry().cleanUp(replaced);
    if (replaced.isEmpty())
        return;
    m_replaced = replaced;
    m_lock = TargetRunLock::acquire(m_replaced, &m_leftoverNotes);
    StagingRegistry().add(m_replaced);
    m_written = stagingNameFor(m_replaced);
}

QString StagedTarget::stagedReplacement() const
{
    const QFileInfo file(m_target);
    // A server resolves a relative name against its own folder, not ours.
    const bool sameNames = m_host.isEmpty() || file.isAbsolute();
    if (m_target.isEmpty() || !isThisMachine(m_host) || !sameNames)
        return {};
    // A link keeps its place: the file it leads to is the one replaced, so the copy is made beside that.
    const QString replaced = kito::ReplacedFileOf(file.absoluteFilePath());
    const QFileInfo folder(QFileInfo(replaced).absolutePath());
    if (!folder.isDir() || !folder.isWritable())
        return {};
    return replaced;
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

QString StagedTarget::prepare()
{
    if (!isStaged() || m_kind != Kind::BackupFile)
        return {};
    // The server writes into the file it finds and keeps its mode: until the backup takes its
    // target's place, it is readable by this user only.
    const int descriptor = ::open(QFile::encodeName(m_written).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return QStringLiteral("Cannot create %1: %2").arg(m_written, systemError(errno));
    ::close(descriptor);
    return {};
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
    if (!m_newFileMode)
        keepPrivate();
    // The step after the last table and object; only a restore that read its backup whole gets there.
    if (line.contains(QLatin1String("finishing, closing, and going home"), Qt::CaseInsensitive))
        m_reachedEnd = true;
    if (line.contains(QLatin1String("ERROR:"), Qt::CaseInsensitive))
        m_serverError = line.mid(line.indexOf(QLatin1String("ERROR:"), 0, Qt::CaseInsensitive) + 6).trimmed();
}

void StagedTarget::keepPrivate()
{
    // The engine makes a new database with its own mode (no rights for others), which a new
    // target then gets; from the first line after the file appears until the restore takes its
    // target's place, the copy is readable by this user only (where this user owns it: a server
    // running as another user keeps its own mode).
    struct stat created {};
    if (!isStaged() || ::stat(QFile::encodeName(m_written).constData(), &created) != 0)
        return;
    m_newFileMode = created.st_mode & 07777;
    ::chmod(QFile::encodeName(m_written).constData(), 0600);
}

mode_t StagedTarget::modeWhenNew() const
{
    if (m_newFileMode)
        return *m_newFileMode;
    if (m_kind == Kind::BackupFile)
        return kito::NewFileMode();
    struct stat written {};
    return ::stat(QFile::encodeName(m_written).constData(), &written) == 0 ? written.st_mode & 07777 : kito::NewFileMode();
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
    if (m_kind == Kind::BackupFile) {
        if (const QString error = kito::ReplaceWithStaged(m_written, m_replaced, modeWhenNew()); !error.isEmpty()) {
            // The backup itself is whole: it stays where it is, under the name that says so.
            settlement.failed = true;
            settlement.message = QStringLiteral("The backup is complete in %1, but it cannot take the name %2: %3")
                                     .arg(m_written, m_target, error);
            settlement.notes << QStringLiteral("JX: ") + settlement.message;
        }
        return settlement;
    }
    if (QFileInfo::exists(m_replaced) && !m_replace)
        return refused(QStringLiteral("The database %1 already exists; the restored copy is removed.").arg(m_target));
    if (const QString error = kito::TakeAttributesOf(m_written, m_replaced, modeWhenNew()); !error.isEmpty())
        return refused(QStringLiteral("The restored database cannot take the rights of %1: %2. The restored copy is "
                                      "removed.").arg(m_target, error));
    if (QFileInfo::exists(m_replaced))
        return replaceDatabase(login);
    if (const QString error = moveWithoutReplacing(m_written, m_replaced); !error.isEmpty())
        return refused(QStringLiteral("The restored database cannot take the name %1: %2. The restored copy is removed.")
                           .arg(m_target, error));
    return settlement;
}

StagedTarget::Settlement StagedTarget::refused(const QString& message) const
{
    QFile::remove(m_written);
    Settlement settlement;
    settlement.failed = true;
    settlement.message = message;
    settlement.notes << QStringLiteral("JX: ") + message;
    return settlement;
}

StagedTarget::Settlement StagedTarget::replaceDatabase(const ServiceLogin& login)
{
    // Every engine that has a database open holds a lock on its file (exclusive in the Super
    // mode, shared in the Classic one): holding it alone shows that nothing uses the old database,
    // and keeps any engine from opening it until it is gone.
    const int descriptor = ::open(QFile::encodeName(m_replaced).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return dropAndReplace(login);
    const auto unlock = qScopeGuard([descriptor] { ::close(descriptor); });
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0)
        return refused(QStringLiteral("The restored database cannot replace %1: the database is in use. The restored "
                                      "copy is removed; %1 is left as it was.").arg(m_target));
    // The old database keeps a second name aside until the new one has taken its name, in one
    // step where the file system allows it; a process killed in between leaves it aside, and the
    // next run puts it back or removes it (TargetRunLock).
    const QString aside = TargetRunLock::asideNameFor(m_replaced);
    const QByteArray oldName = QFile::encodeName(m_replaced);
    const QByteArray asideName = QFile::encodeName(aside);
    const bool linked = ::link(oldName.constData(), asideName.constData()) == 0;
    if (!linked && ::renameat2(AT_FDCWD, oldName.constData(), AT_FDCWD, asideName.constData(), RENAME_NOREPLACE) != 0)
        return refused(QStringLiteral("The old database %1 cannot be moved aside: %2. The restored copy is removed; "
                                      "%1 is left as it was.").arg(m_target, systemError(errno)));
    const QString error = linked ? moveReplacing(m_written, m_replaced) : moveWithoutReplacing(m_written, m_replaced);
    if (!error.isEmpty()) {
        if (linked)
            ::unlink(asideName.constData());
        else
            std::rename(asideName.constData(), oldName.constData());
        return refused(QStringLiteral("The restored database cannot take the name %1: %2. The restored copy is "
                                      "removed; %1 is left as it was.").arg(m_target, error));
    }
    ::unlink(asideName.constData());
    return {};
}

StagedTarget::Settlement StagedTarget::dropAndReplace(const ServiceLogin& login)
{
    // A file this user may not open (a server's, under another user) is dropped through the server,
    // which refuses while anything uses it.
    try {
        fb::Attachment::attach(connectionString(m_target), loginParameters(login)).drop();
    } catch (const fb::FbError& error) {
        // A file that is no database at all is simply replaced, as asked.
        if (!error.hasGdsCode(isc_bad_db_format) || !QFile::remove(m_replaced))
            return refused(QStringLiteral("The restored database cannot replace %1: %2 The restored copy is removed; "
                                          "%1 is left as it was.").arg(m_target, error.message().trimmed()));
    }
    if (const QString error = moveWithoutReplacing(m_written, m_replaced); !error.isEmpty())
        return refused(QStringLiteral("The restored database cannot take the name %1: %2. The restored copy is removed.")
                           .arg(m_target, error));
    return {};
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
