#include "StagedTarget.h"

#include "LocalServerUser.h"
#include "ServerFileNames.h"
#include "ServiceRunner.h"
#include "StagingRegistry.h"
#include "TargetRunLock.h"

#include "kito/FileReplacement.h"

#include "fb/Attachment.h"
#include "fb/FbError.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSysInfo>

#include <ibase.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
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

// The name and primary group of a user, where the system knows them.
struct UserEntry {
    QByteArray name;
    gid_t group = 0;
};
std::optional<UserEntry> userEntry(uid_t user)
{
    passwd entry {};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return std::nullopt;
    return UserEntry{QByteArray(found->pw_name), found->pw_gid};
}

// The user's groups: the primary one and those the group file adds.
std::vector<gid_t> groupsOf(uid_t user)
{
    const std::optional<UserEntry> entry = userEntry(user);
    if (!entry)
        return {};
    int count = 64;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    if (::getgrouplist(entry->name.constData(), entry->group, groups.data(), &count) < 0) {
        groups.resize(static_cast<size_t>(count));
        if (::getgrouplist(entry->name.constData(), entry->group, groups.data(), &count) < 0)
            return {entry->group};
    }
    groups.resize(static_cast<size_t>(count));
    return groups;
}

// Whether `user` may write the file `path` by its mode, as the system decides for a process of
// that user (the owner's bits for its owner, the group's for its groups, the others' else).
bool userMayWrite(uid_t user, const QString& path)
{
    struct stat file {};
    if (::stat(QFile::encodeName(path).constData(), &file) != 0)
        return true;
    if (user == 0)
        return true;
    if (user == file.st_uid)
        return file.st_mode & S_IWUSR;
    const std::vector<gid_t> groups = groupsOf(user);
    if (std::find(groups.begin(), groups.end(), file.st_gid) != groups.end())
        return file.st_mode & S_IWGRP;
    return file.st_mode & S_IWOTH;
}

QString userName(uid_t user)
{
    const std::optional<UserEntry> entry = userEntry(user);
    return entry ? QString::fromLocal8Bit(entry->name) : QStringLiteral("user %1").arg(user);
}

// How long a failed run waits for its server to close the staged database it wrote.
constexpr int ServerLetGoMilliseconds = 10000;

// Whether no engine has the staged copy open, or none has within `milliseconds`.
bool letGoWithin(const QString& path, int milliseconds)
{
    QElapsedTimer waited;
    waited.start();
    while (TargetRunLock::stillOpen(path)) {
        if (waited.elapsed() >= milliseconds)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

} // namespace

StagedTarget::StagedTarget(Kind kind, const ServiceEndpoint& endpoint, const QString& target, bool replace,
                           const QStringList& sources)
    : m_kind(kind)
    , m_host(endpoint.host)
    , m_target(target)
    , m_replaced(target)
    , m_written(target)
    , m_writtenBy(endpoint.host.isEmpty() ? kito::WrittenBy::ThisProcess : kito::WrittenBy::AnotherProcess)
    , m_sources(sources)
    , m_replace(replace)
{
    m_resolving = resolvedElsewhere();
    if (!m_resolving && !m_target.isEmpty() && isThisMachine(m_host) && (m_host.isEmpty() || QFileInfo(m_target).isAbsolute()))
        m_local = m_target;
    const QString replaced = stagedReplacement(m_local);
    // Whatever this run is, it deals first with what killed runs left toward any target.
    m_leftoverNotes = StagingRegistry().cleanUp(replaced);
    stageAt(replaced);
}

void StagedTarget::stageAt(const QString& replaced)
{
    if (replaced.isEmpty())
        return;
    m_replaced = replaced;
    m_lock = TargetRunLock::acquire(m_replaced, &m_leftoverNotes);
    StagingRegistry().add(m_replaced);
    const QString staging = stagingNameFor(m_replaced);
    m_writer = m_host.isEmpty() ? std::optional<uid_t>(::geteuid()) : LocalServerUser(m_host);
    // A folder only its writer may enter: this process's own, or one a privileged process gives it.
    if (m_writer && (*m_writer == ::geteuid() || ::geteuid() == 0)) {
        m_folder = staging;
        m_written = staging + QLatin1Char('/') + QFileInfo(m_replaced).fileName();
    } else {
        m_written = staging;
    }
}

bool StagedTarget::resolvedElsewhere() const
{
    if (m_target.isEmpty() || !isThisMachine(m_host) || QFileInfo(m_target).isAbsolute())
        return false;
    // A database's name may be an alias of the engine's databases.conf, and a server resolves a
    // relative name against its own folder; the embedded engine writes a backup file where this
    // process would.
    return m_kind == Kind::Database || !m_host.isEmpty();
}

void StagedTarget::resolve(const ServiceLogin& login)
{
    if (!m_resolving)
        return;
    m_resolving = false;
    ServerFileName named;
    // What the server opened (a database) or works in (its folder), which must be there on this
    // machine too: a server that sees other files under the same names (another file system, a
    // container) is not asked further.
    QString seen;
    try {
        if (m_kind == Kind::Database) {
            named = DatabaseFileAtServer(m_target, login);
            seen = named.file;
        } else if (const ServerFileName folder = ServerWorkingFolder(login); folder.state == ServerFileName::State::Found) {
            named = {ServerFileName::State::Found, folder.file + QLatin1Char('/') + m_target, {}};
            seen = folder.file;
        } else {
            // Without the server's folder, a name is safe only where the server sees no file yet.
            named = DatabaseFileAtServer(m_target, login);
            if (named.state != ServerFileName::State::Missing)
                named = {ServerFileName::State::Unknown, {}, folder.reason};
        }
    } catch (const std::exception& error) {
        named = {ServerFileName::State::Unknown, {}, QString::fromLocal8Bit(error.what())};
    }
    if (named.state == ServerFileName::State::Found && !QFileInfo::exists(seen))
        named = {ServerFileName::State::Unknown, {}, QStringLiteral("the server's %1 is no file of this machine").arg(seen)};
    switch (named.state) {
    case ServerFileName::State::Found:
        m_local = named.file;
        stageAt(stagedReplacement(m_local));
        break;
    case ServerFileName::State::Missing:
        m_missing = true;
        break;
    case ServerFileName::State::Unknown:
        if (m_replace)
            m_unresolved = QStringLiteral("%1 does not say which file the name %2 stands for (%3), so the file the run "
                                          "would replace cannot be kept until the new one is whole: the run does not "
                                          "start. Give the file's full path.")
                               .arg(m_host.isEmpty() ? QStringLiteral("The database engine") : QStringLiteral("The server"),
                                    m_target, named.reason);
        break;
    }
}

QString StagedTarget::stagedReplacement(const QString& name)
{
    if (name.isEmpty())
        return {};
    // A link keeps its place: the file it leads to is the one replaced, so the copy is made beside
    // that. The name is resolved as the system resolves it: "link/../x" is x beside the link's
    // target, not beside the link.
    const QString replaced = kito::ReplacedFileOf(name);
    const QFileInfo folder(QFileInfo(replaced).absolutePath());
    if (!folder.isDir() || !folder.isWritable())
        return {};
    return replaced;
}

QString StagedTarget::fileWrittenInPlace() const
{
    if (isStaged() || m_local.isEmpty() || (m_kind == Kind::Database && !m_replace))
        return {};
    const QString file = kito::ReplacedFileOf(m_local);
    return QFileInfo(file).isFile() ? file : QString();
}

QString StagedTarget::inPlaceQuestion() const
{
    const QString file = fileWrittenInPlace();
    if (file.isEmpty() || m_inPlaceAllowed)
        return {};
    if (m_kind == Kind::BackupFile)
        return QStringLiteral("The folder of %1 takes no new file, so the old backup cannot be kept until the new one "
                              "is whole: the backup writes over it in place, and a backup that fails or is stopped "
                              "leaves no backup there. Write over %1 anyway?").arg(file);
    return QStringLiteral("The folder of %1 takes no new file, so the old database cannot be kept until the restored "
                          "one is whole: the restore writes over it in place, cannot be stopped, and a restore that "
                          "fails or a program ended meanwhile leaves no whole database there. Restore over %1 anyway?")
        .arg(file);
}

QString StagedTarget::stagingNameFor(const QString& target)
{
    return TargetRunLock::freeNameBeside(target, QStringLiteral(".partial-"));
}

QString StagedTarget::prepare()
{
    // A file written over in place gets its mode and owner back after the run: the engine gives a
    // database it makes its own.
    if (const QString file = fileWrittenInPlace(); !file.isEmpty()) {
        struct stat before {};
        if (::stat(QFile::encodeName(file).constData(), &before) == 0)
            m_beforeInPlace = before;
    }
    if (m_folder.isEmpty())
        return {};
    // The engine makes the file in it, with the rights it likes: nobody but the writer may
    // look into the folder until the file takes its name.
    const QByteArray folder = QFile::encodeName(m_folder);
    if (::mkdir(folder.constData(), 0700) != 0)
        return QStringLiteral("Cannot create %1: %2").arg(m_folder, systemError(errno));
    // (A file system that keeps no modes, such as FAT, gives the folder the mode it gives all.)
    QString error = kito::SetFileMode(m_folder, 0700);
    if (error.isEmpty() && *m_writer != ::geteuid() && ::chown(folder.constData(), *m_writer, gid_t(-1)) != 0)
        error = systemError(errno);
    if (!error.isEmpty()) {
        ::rmdir(folder.constData());
        return QStringLiteral("Cannot prepare %1: %2").arg(m_folder, error);
    }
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

bool StagedTarget::readsTarget(const QString& source) const
{
    // This machine's files are compared by the files their names lead to, as the write will
    // find them; another machine's server sees the names as given, and only their texts can be
    // compared.
    // A target the server resolved is compared by the file it named.
    const bool sameNames = m_host.isEmpty() || (QFileInfo(source).isAbsolute() && !m_local.isEmpty());
    if (isThisMachine(m_host) && sameNames)
        return kito::NamesOneFile(source.trimmed(), m_replaced)
               || kito::NamesOneFile(source.trimmed(), m_local.isEmpty() ? m_target.trimmed() : m_local);
    return source.trimmed() == m_target.trimmed() || QDir::cleanPath(source.trimmed()) == QDir::cleanPath(m_target.trimmed());
}

QString StagedTarget::refusal() const
{
    if (m_resolving)
        return QStringLiteral("The file the name %1 stands for was not asked of the server before the run.").arg(m_target);
    if (!m_unresolved.isEmpty())
        return m_unresolved;
    if (const QString question = inPlaceQuestion(); !question.isEmpty())
        return QStringLiteral("%1 would be written over in place, which was not agreed to.").arg(fileWrittenInPlace());
    for (const QString& source : m_sources) {
        if (!readsTarget(source))
            continue;
        if (m_kind == Kind::BackupFile)
            return itselfRefusal(source);
        return QStringLiteral("The database %1 is the backup file %2 itself: a restore is never written over the "
                              "backup it reads. Choose another database file.").arg(m_target, source);
    }
    if (!isStaged())
        return {};
    if (m_kind == Kind::Database && !m_replace && QFileInfo::exists(m_replaced))
        return QStringLiteral("The database %1 already exists. Choose \"Replace existing database\" to replace it.")
            .arg(m_target);
    QString why = kito::ReplacementRefusal(m_replaced, m_writtenBy);
    // A server of another user makes the new file, which an unprivileged process cannot give the
    // old one's owner and mode: as gbak, the run replaces only what the server's user may write.
    if (why.isEmpty() && m_writer && *m_writer != ::geteuid() && ::geteuid() != 0 && QFileInfo::exists(m_replaced)
        && !userMayWrite(*m_writer, m_replaced))
        why = QStringLiteral("the server runs as %1, who may not write it").arg(userName(*m_writer));
    if (why.isEmpty())
        return {};
    if (m_kind == Kind::BackupFile)
        return QStringLiteral("The backup cannot be written to %1: %2.").arg(m_target, why);
    return QStringLiteral("The database %1 cannot be replaced: %2.").arg(m_target, why);
}

QString StagedTarget::itselfRefusal(const QString& source) const
{
    return QStringLiteral("The backup file %1 is the database %2 itself: a backup is never written over the database "
                          "it reads. Choose another file name.").arg(m_target, source);
}

QString StagedTarget::sourceRefusal(const ServiceLogin& login) const
{
    if (m_kind != Kind::BackupFile || !isStaged() || !QFileInfo::exists(m_replaced))
        return {};
    for (const QString& source : m_sources) {
        // A path of this machine's file was compared as it is; another name (an alias of the
        // server's, a name relative to its folder) only the server resolves.
        if (QFileInfo(source).isAbsolute() && QFileInfo::exists(source))
            continue;
        // A database that cannot be read is the run's to report.
        const ServerFileName named = DatabaseFileAtServer(source, ServiceLogin{m_host, login.user, login.password});
        if (named.state == ServerFileName::State::Found && kito::SameFile(named.file, m_replaced))
            return itselfRefusal(source);
    }
    return {};
}

void StagedTarget::noteOutput(const QString& line)
{
    keepPrivate();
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

void StagedTarget::keepPrivate()
{
    // The engine makes a new database with its own mode (no rights for others), which a new
    // target then gets; a backup file gets the server's usual mode. From the moment the run sees
    // the file until it takes its target's place, the copy is readable by this user only (where
    // this process may change it: a server running as another user keeps its own mode). How much
    // of it was seen is kept, to say what became of it when the run does not complete.
    struct stat created {};
    if (!isStaged() || ::stat(QFile::encodeName(m_written).constData(), &created) != 0)
        return;
    m_seenBytes = std::max(m_seenBytes.value_or(0), qint64(created.st_size));
    if (!m_folder.isEmpty() || m_newFileMode)
        return;
    m_newFileMode = created.st_mode & 07777;
    ::chmod(QFile::encodeName(m_written).constData(), 0600);
}

mode_t StagedTarget::modeWhenNew() const
{
    if (m_kind == Kind::BackupFile)
        return kito::NewFileMode();
    if (m_newFileMode)
        return *m_newFileMode;
    struct stat written {};
    return ::stat(QFile::encodeName(m_written).constData(), &written) == 0 ? written.st_mode & 07777 : kito::NewFileMode();
}

QString StagedTarget::connectionString(const QString& path) const
{
    return m_host.isEmpty() ? path : m_host + QLatin1Char(':') + path;
}

StagedTarget::Settlement StagedTarget::settle(bool completed, const ServiceLogin& login)
{
    // The private folder goes once its file has gone one way or the other.
    const auto removeFolder = qScopeGuard([this] {
        if (!m_folder.isEmpty())
            ::rmdir(QFile::encodeName(m_folder).constData());
    });
    const auto keepMode = qScopeGuard([this] { keepModeInPlace(); });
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

void StagedTarget::keepModeInPlace()
{
    if (!m_beforeInPlace)
        return;
    const QByteArray name = QFile::encodeName(kito::ReplacedFileOf(m_local));
    struct stat now {};
    if (::stat(name.constData(), &now) != 0)
        return;
    // The owner first: a change of owner clears the set-id bits the mode then gives back.
    if (now.st_uid != m_beforeInPlace->st_uid || now.st_gid != m_beforeInPlace->st_gid)
        (void)::chown(name.constData(), m_beforeInPlace->st_uid, m_beforeInPlace->st_gid);
    if ((now.st_mode & 07777) != (m_beforeInPlace->st_mode & 07777))
        (void)kito::SetFileMode(QFile::decodeName(name), m_beforeInPlace->st_mode & 07777);
}

QString StagedTarget::keepComplete()
{
    // Under a name no later run takes for a leftover, readable by this user only (where this
    // process may change a server's file).
    const QByteArray written = QFile::encodeName(m_written);
    ::chmod(written.constData(), 0600);
    const QString kept = TargetRunLock::freeNameBeside(m_replaced, QStringLiteral(".complete-"));
    if (!moveWithoutReplacing(m_written, kept).isEmpty())
        return m_written;
    m_written = kept;
    return kept;
}

StagedTarget::Settlement StagedTarget::promote(const ServiceLogin& login)
{
    Settlement settlement;
    if (!isStaged())
        return settlement;
    if (m_kind == Kind::BackupFile) {
        // A new backup file is this user's, as one this program writes itself (where it may take
        // a server's file).
        if (!QFileInfo::exists(m_replaced))
            (void)::chown(QFile::encodeName(m_written).constData(), ::geteuid(), ::getegid());
        if (const QString error = kito::ReplaceWithStaged(m_written, m_replaced, modeWhenNew(), m_writtenBy);
            !error.isEmpty()) {
            // The backup itself is whole: it is kept, under a name that says so.
            settlement.failed = true;
            settlement.message = QStringLiteral("The backup is complete in %1, but it cannot take the name %2: %3")
                                     .arg(keepComplete(), m_target, error);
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
    // A file this user may not open (a server's, under another user) goes through the server,
    // which refuses to drop a database anything uses. The old database keeps a second name aside
    // until the new one has taken its name, and is dropped only then: a rename that fails, or a
    // drop that is refused, puts both back as they were.
    const QString aside = TargetRunLock::asideNameFor(m_replaced);
    if (const QString error = moveWithoutReplacing(m_replaced, aside); !error.isEmpty())
        return refused(QStringLiteral("The old database %1 cannot be moved aside: %2. The restored copy is removed; "
                                      "%1 is left as it was.").arg(m_target, error));
    if (const QString error = moveWithoutReplacing(m_written, m_replaced); !error.isEmpty()) {
        std::rename(QFile::encodeName(aside).constData(), QFile::encodeName(m_replaced).constData());
        return refused(QStringLiteral("The restored database cannot take the name %1: %2. The restored copy is "
                                      "removed; %1 is left as it was.").arg(m_target, error));
    }
    try {
        fb::Attachment::attach(connectionString(aside), loginParameters(login)).drop();
    } catch (const fb::FbError& error) {
        // A file that is no database at all is simply replaced, as asked.
        if (!error.hasGdsCode(isc_bad_db_format) || !QFile::remove(aside)) {
            std::rename(QFile::encodeName(m_replaced).constData(), QFile::encodeName(m_written).constData());
            std::rename(QFile::encodeName(aside).constData(), QFile::encodeName(m_replaced).constData());
            return refused(QStringLiteral("The restored database cannot replace %1: %2 The restored copy is removed; "
                                          "%1 is left as it was.").arg(m_target, error.message().trimmed()));
        }
    }
    return {};
}

StagedTarget::Settlement StagedTarget::discard(const ServiceLogin& login)
{
    Settlement settlement;
    const QString what = m_kind == Kind::Database ? QStringLiteral("database") : QStringLiteral("backup");
    if (isStaged()) {
        // The engine may have removed what it wrote itself (gbak does, for a backup it gives up).
        const QString kept = QFileInfo::exists(m_replaced) ? QStringLiteral("; %1 is left as it was.").arg(m_target)
                                                           : QStringLiteral(".");
        if (!QFileInfo::exists(m_written)) {
            const QString engine = m_host.isEmpty() ? QStringLiteral("database engine") : QStringLiteral("server");
            if (m_seenBytes)
                settlement.notes << QStringLiteral("JX: The %1 removed the incomplete %2 it had written (%L3 bytes "
                                                   "seen)%4").arg(engine, what).arg(*m_seenBytes).arg(kept);
            else if (QFileInfo::exists(m_replaced))
                settlement.notes << QStringLiteral("JX: No incomplete %1 is left%2").arg(what, kept);
            return settlement;
        }
        // A database a server still has open is still written: a server ends a service whose
        // client has gone within moments, but goes on with a run whose connection was lost. What
        // it keeps open goes once it lets go of it, with a later run. (The embedded engine is this
        // process's: what it has open goes with its service.)
        if (!m_host.isEmpty() && !letGoWithin(m_written, ServerLetGoMilliseconds)) {
            settlement.notes << QStringLiteral("JX: The incomplete %1 %2 is still open at the server; a later backup or "
                                               "restore removes it once the server lets go of it%3")
                                    .arg(what, m_written, kept);
            return settlement;
        }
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
