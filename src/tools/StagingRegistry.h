#pragma once
// The targets toward which staged backups and restores have run, kept in the data folder, so
// that what a killed run left beside its target (a full-size staged copy, an old database moved
// aside) is dealt with at the start of the next backup or restore toward any target, not only
// toward the same one. A target stays listed until nothing of its runs is left beside it. Every
// change happens under an flock of "<file>.lock", so processes that start runs at once keep each
// other's entries; a target whose runs are still going in any process is left alone
// (TargetRunLock).
#include <QString>
#include <QStringList>

namespace tools {

class StagingRegistry {
public:
    // The registry in the data folder.
    StagingRegistry();
    explicit StagingRegistry(const QString& fileName) : m_fileName(fileName) {}

    // Lists `target` (the file a run replaces, links followed).
    void add(const QString& target);
    // For every listed target no run is going toward: removes its dead runs' staged copies, puts
    // back or removes the old databases they moved aside, and drops the target from the list
    // once nothing is left; `starting`, the target of a run about to start, stays listed all the
    // same, so that a run toward the last run's target rewrites nothing. What was done, as lines
    // for the run's output.
    QStringList cleanUp(const QString& starting = {});

    QStringList targets() const;
    QString fileName() const { return m_fileName; }

private:
    void write(const QStringList& targets) const;

    QString m_fileName;
};

} // namespace tools
