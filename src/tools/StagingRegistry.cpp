/*
 * Keeps a list of target file names in a small text file and prunes it as their leftovers are
 * settled. Both add and cleanUp take the lock first, then read the list through targets, change it
 * in memory and rewrite it whole through write. Neither targets nor write takes the lock itself,
 * so a change built on them needs a RegistryLock around both.
 */
#include "StagingRegistry.h"

#include "kito/SafeSaveFile.h"
#include "TargetRunLock.h"

#include "kito/DataFolder.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tools {

namespace {

// Holds the registry's lock while it lives; nothing when the lock file cannot be opened.
class RegistryLock {
public:
    explicit RegistryLock(const QString& fileName)
        : m_descriptor(::open(QFile::encodeName(fileName + QStringLiteral(".lock")).constData(),
                              O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        // Waits while another process holds the lock. A failed flock ends as -1 too, so held()
        // covers both failures.
        if (m_descriptor >= 0 && ::flock(m_descriptor, LOCK_EX) != 0) {
            ::close(m_descriptor);
            m_descriptor = -1;
        }
    }
    ~RegistryLock()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    RegistryLock(const RegistryLock&) = delete;
    RegistryLock& operator=(const RegistryLock&) = delete;
    bool held() const { return m_descriptor >= 0; }

private:
    int m_descriptor;
};

} // namespace

StagingRegistry::StagingRegistry() : m_fileName(kito::dataFilePath(QStringLiteral("staged-runs"))) {}

QStringList StagingRegistry::targets() const
{
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList targets;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // A name is kept as the bytes the system knows it by.
        if (!line.isEmpty())
            targets << QFile::decodeName(QByteArray::fromPercentEncoding(line));
    }
    return targets;
}

void StagingRegistry::write(const QStringList& targets) const
{
    QByteArray bytes;
    // Encoding turns a newline inside a name into %0A, so one line stays one name; "/db/a b" is
    // stored as "/db/a%20b".
    for (const QString& target : targets)
        bytes += QFile::encodeName(target).toPercentEncoding("/") + '\n';
    kito::SafeSaveFile file(m_fileName);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        file.commit();
}

void StagingRegistry::add(const QString& target)
{
    const RegistryLock lock(m_fileName);
    if (!lock.held())
        return;
    QStringList listed = targets();
    if (listed.contains(target))
        return;
    listed << target;
    write(listed);
}

QStringList StagingRegistry::cleanUp(const QString& starting)
{
    const RegistryLock lock(m_fileName);
    if (!lock.held())
        return {};
    QStringList notes;
    const QStringList listed = targets();
    QStringList kept;
    for (const QString& target : listed) {
        // The clean-up is called first so that `starting` is cleaned as well; only its removal
        // from the list is skipped.
        if (!TargetRunLock::cleanUpIfIdle(target, &notes) || target == starting)
            kept << target;
    }
    if (kept != listed)
        write(kept);
    return notes;
}

} // namespace tools
