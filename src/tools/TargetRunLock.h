#pragma once
// The lock of the staged runs toward one target file: every run holds it shared while it lives,
// and what killed runs left beside the target (staged copies "<target>.partial-XXXXXX", files or
// private folders holding one, old databases kept aside "<target>.replaced-XXXXXX") is dealt with
// only under the lock alone, so
// never while a run toward the target is going on in any process, nor while an engine still has a
// staged copy open (a server goes on with a run whose program has ended). The lock is an flock on
// "<target>.partial.lock", which goes with a killed process; the lock file goes with the last
// run that holds it.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace tools {

class TargetRunLock {
public:
    // Takes the lock for a run toward `target`; when no other run holds it, first removes what
    // killed runs left (LeftoversOf; what was done goes to *notes). Nothing when the lock file
    // cannot be opened.
    static std::shared_ptr<TargetRunLock> acquire(const QString& target, QStringList* notes);
    // Deals with what killed runs toward `target` left when no run toward it holds the lock now,
    // without waiting for one; whether nothing of theirs is left beside the target then.
    static bool cleanUpIfIdle(const QString& target, QStringList* notes);
    ~TargetRunLock();
    TargetRunLock(const TargetRunLock&) = delete;
    TargetRunLock& operator=(const TargetRunLock&) = delete;

    // The staged copies of `target`'s runs and the old databases they moved aside, in its folder.
    static QStringList LeftoversOf(const QString& target);
    // The name under which a replaced database waits beside `target` until its successor is in.
    static QString asideNameFor(const QString& target);
    // A name beside `target` that is free now: `target`, `mark` and six random letters or digits.
    static QString freeNameBeside(const QString& target, const QString& mark);
    // Removes a staged copy: a file, or a private folder with the files in it.
    static bool removeStaged(const QString& path);
    // Whether an engine still has a staged copy (or a file in its folder) open: a server that goes
    // on with a run whose program has ended. Such a copy is left until it is let go of.
    static bool stillOpen(const QString& path);

private:
    TargetRunLock(const QByteArray& path, int descriptor) : m_path(path), m_descriptor(descriptor) {}
    static std::shared_ptr<TargetRunLock> open(const QString& target);
    // Whether the locked file is still the one under the lock's name (a run that ended may have
    // removed it between our open and our lock).
    bool stillNamed() const;
    static void settleLeftovers(const QString& target, QStringList* notes);

    QByteArray m_path;
    int m_descriptor;
};

} // namespace tools
