#include "TargetRunLock.h"

#include "kito/FileReplacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tools {

namespace {

const QString StagedMark = QStringLiteral(".partial-");
const QString AsideMark = QStringLiteral(".replaced-");

QString randomSuffix()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString suffix;
    for (int i = 0; i < 6; ++i)
        suffix += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof(letters) - 1))]);
    return suffix;
}

} // namespace

QStringList TargetRunLock::LeftoversOf(const QString& target)
{
    const QFileInfo file(target);
    const QRegularExpression leftover(QStringLiteral("^") + QRegularExpression::escape(file.fileName())
                                      + QStringLiteral("\\.(partial|replaced)-[A-Za-z0-9]{6}$"));
    QStringList found;
    const QDir folder = file.absoluteDir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (leftover.match(name).hasMatch())
            found << folder.filePath(name);
    }
    return found;
}

QString TargetRunLock::asideNameFor(const QString& target)
{
    return freeNameBeside(target, AsideMark);
}

QString TargetRunLock::freeNameBeside(const QString& target, const QString& mark)
{
    QString name;
    do
        name = target + mark + randomSuffix();
    while (QFileInfo(name).exists() || QFileInfo(name).isSymLink());
    return name;
}

std::shared_ptr<TargetRunLock> TargetRunLock::open(const QString& target)
{
    const QByteArray path = QFile::encodeName(target + QStringLiteral(".partial.lock"));
    int descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor < 0 && errno == EACCES) // another user's lock file: reading is enough to lock it
        descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return {};
    return std::shared_ptr<TargetRunLock>(new TargetRunLock(path, descriptor));
}

std::shared_ptr<TargetRunLock> TargetRunLock::acquire(const QString& target, QStringList* notes)
{
    for (;;) {
        std::shared_ptr<TargetRunLock> lock = open(target);
        if (!lock)
            return {};
        const bool alone = ::flock(lock->m_descriptor, LOCK_EX | LOCK_NB) == 0;
        if (!alone && ::flock(lock->m_descriptor, LOCK_SH) != 0)
            return {};
        if (!lock->stillNamed())
            continue; // removed by a run that ended meanwhile: lock the new one
        if (alone) {
            settleLeftovers(target, notes);
            // From here on, as every other run: shared.
            ::flock(lock->m_descriptor, LOCK_SH);
        }
        return lock;
    }
}

bool TargetRunLock::cleanUpIfIdle(const QString& target, QStringList* notes)
{
    if (LeftoversOf(target).isEmpty() && !QFileInfo::exists(target + QStringLiteral(".partial.lock")))
        return true;
    const std::shared_ptr<TargetRunLock> lock = open(target);
    if (!lock || ::flock(lock->m_descriptor, LOCK_EX | LOCK_NB) != 0 || !lock->stillNamed())
        return false;
    settleLeftovers(target, notes);
    return LeftoversOf(target).isEmpty();
}

void TargetRunLock::settleLeftovers(const QString& target, QStringList* notes)
{
    for (const QString& leftover : LeftoversOf(target)) {
        const bool aside = leftover.mid(target.size()).startsWith(AsideMark);
        // A database moved aside whose successor never took its name goes back; once the
        // successor is in, it is only the old copy.
        if (aside && !QFileInfo::exists(target)) {
            if (std::rename(QFile::encodeName(leftover).constData(), QFile::encodeName(target).constData()) == 0)
                *notes << QStringLiteral("JX: Put %1 back as %2: a run that did not end had moved it aside.")
                              .arg(leftover, target);
            else
                *notes << QStringLiteral("JX: %1, moved aside by a run that did not end, cannot be put back as %2.")
                              .arg(leftover, target);
        } else if (!aside && stillOpen(leftover)) {
            // A server goes on with a run whose client has gone: its file goes once it is let go of.
            *notes << QStringLiteral("JX: %1, left by a run that did not end, is still open in a database engine; it "
                                     "is left until the engine lets go of it.").arg(leftover);
        } else if (removeStaged(leftover)) {
            *notes << QStringLiteral("JX: Removed %1, left by a run that did not end.").arg(leftover);
        } else {
            *notes << QStringLiteral("JX: %1, left by a run that did not end, cannot be removed.").arg(leftover);
        }
    }
}

bool TargetRunLock::stillOpen(const QString& path)
{
    // An engine locks every database file it has open (a backup file it writes is not locked).
    if (!QFileInfo(path).isDir() || QFileInfo(path).isSymLink())
        return kito::HeldOpen(path);
    const QDir folder(path);
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (kito::HeldOpen(folder.filePath(name)))
            return true;
    return false;
}

bool TargetRunLock::removeStaged(const QString& path)
{
    // A private folder holds the staged file (and whatever else its engine made there).
    if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink()) {
        const QDir folder(path);
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
            QFile::remove(folder.filePath(name));
        return ::rmdir(QFile::encodeName(path).constData()) == 0;
    }
    return QFile::remove(path);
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

} // namespace tools
