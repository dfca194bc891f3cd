#pragma once
// Where a backup or a restore writes until its run is whole. The backup file or the restored
// database is written under a name beside its target and takes the target's name only once the
// services run has completed; a failed, stopped or abandoned run removes it. The target thus
// holds its old file or none, never a partial one, even when the program is killed.
// Staging needs the target on this machine in a folder this program may write (the embedded
// engine's files, or a server on the loopback address given an absolute path). Elsewhere the
// server writes the target itself; a failed restore's database is then dropped when the run's
// output says the run created it. A restore whose backup file ends too early still ends
// without an error at the server ("Backup incomplete"): a restore counts as complete only when
// its output reaches the server's last step, so its request always asks for that output.
// The settling runs on the services runner's worker thread.
// A target that is a symbolic link is written through: the file it leads to is replaced, and the
// link stays. Where the writer is known (the embedded engine is this process; a server on this
// machine is the user its listening socket belongs to) and this process can make a folder that
// writer may use, the staged file is written inside a folder beside the target that only the
// writer (and a privileged process) may enter, so that it is private from its first byte,
// whatever rights the engine gives it; otherwise the server makes the file beside the target,
// and the run makes it readable by this user only as soon as it sees it, where it may. When the
// file takes the target's place it takes the mode (and, where allowed, the owner) of the file it
// replaces, or the mode a new file gets here (a backup) or the one the server gave it (a
// database). An existing database is replaced only while nothing uses it, and is kept under a
// second name until the new one has its name, so the target always holds the one or the other,
// whole.
// Nothing runs toward a target that the run reads (the database of a backup, the backup file of
// a restore, by any name or link), a folder, a read-only file or a database an engine has open.
// A complete backup that cannot take its name is kept beside the target under a name of its own
// ("<target>.complete-XXXXXX"), readable by this user only, and later runs leave it alone.
// A run killed before it could settle leaves its staging file (and perhaps an old database
// aside); the start of the next backup or restore toward any target deals with such leftovers
// (StagingRegistry), but only when no run toward their target is going on in any process
// (TargetRunLock).
#include "tools/ServiceEndpoint.h"

#include "kito/FileReplacement.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include <sys/types.h>

namespace tools {

struct ServiceLogin;
class TargetRunLock;

class StagedTarget {
public:
    enum class Kind { BackupFile, Database };

    // `replace`: the run may take the place of an existing target (a restore's Replace; a
    // backup always overwrites its file). `sources`: the files the run reads, named as the
    // request names them (the database of a backup, the backup files of a restore).
    StagedTarget(Kind kind, const ServiceEndpoint& endpoint, const QString& target, bool replace,
                 const QStringList& sources = {});

    Kind kind() const { return m_kind; }
    const QString& target() const { return m_target; }
    // What the request names: the staging name beside the target, or the target itself.
    const QString& writtenPath() const { return m_written; }
    bool isStaged() const { return m_written != m_target; }
    // A restore learns from the verbose output whether it created its database and whether it
    // reached its end, so its request asks for that output whatever the user chose to see.
    bool needsVerboseOutput() const { return m_kind == Kind::Database; }

    // What this run did with the leftovers of killed runs (toward any target), as lines for the
    // run's output.
    const QStringList& leftoverNotes() const { return m_leftoverNotes; }

    // Before the start: why the run must not start, or nothing: the target is a file the run
    // reads, or a folder, a read-only file or a database in use; a staged restore onto an
    // existing database without Replace, which the server would refuse; a file that a server of
    // another user, whose new file an unprivileged process cannot give the old one's owner and
    // mode, may not write (as gbak refuses it).
    QString refusal() const;
    // Before the start as well, for a backup over a file of this machine: why it must not start
    // when the server's name of the database (an alias, a relative name) leads to the target.
    // Attaches to the database to learn that name; nothing when it cannot.
    QString sourceRefusal(const ServiceLogin& login) const;
    // Just before the run: makes the private folder the staged file is written in. The error
    // text, or nothing.
    QString prepare();
    // One line of the run's output.
    void noteOutput(const QString& line);
    // While the run goes, as often as the output is read: a staged file that its writer made
    // beside the target (not in a private folder) becomes readable by this user only, where
    // this process may change it.
    void keepPrivate();
    // The folder the staged file is written in, or nothing when it is written beside the target.
    const QString& stagingFolder() const { return m_folder; }

    struct Settlement {
        // The run completed, but its file could not take the target's place.
        bool failed = false;
        QString message;
        // What was done with the file, as lines for the run's output.
        QStringList notes;
    };
    // After the run: a completed run's file takes the target's name (an existing database only
    // when nothing uses it); any other run's file is removed, and so is a restore's that did
    // not reach its end, which then fails.
    Settlement settle(bool completed, const ServiceLogin& login);

    // The name a staged file gets beside `target` (exposed for tests).
    static QString stagingNameFor(const QString& target);
    // Whether a services manager at `host` ("name" or "name/port", empty for the embedded
    // engine) writes the files of this machine.
    static bool isThisMachine(const QString& host);

private:
    // The file a staged run replaces (links followed), or empty when the run writes the target
    // itself: no target, another machine's server, or a folder this process cannot write.
    QString stagedReplacement() const;
    // Whether `source` names the target: the same text, or the same file on this machine.
    bool readsTarget(const QString& source) const;
    Settlement promote(const ServiceLogin& login);
    // Moves a complete backup that cannot take its name out of the way of later runs; where it is.
    QString keepComplete();
    Settlement replaceDatabase(const ServiceLogin& login);
    Settlement dropAndReplace(const ServiceLogin& login);
    Settlement refused(const QString& message) const;
    QString itselfRefusal(const QString& source) const;
    Settlement discard(const ServiceLogin& login);
    QString connectionString(const QString& path) const;
    mode_t modeWhenNew() const;

    Kind m_kind;
    QString m_host;
    QString m_target;
    // The file the run replaces: the target, or the file at the end of its links.
    QString m_replaced;
    QString m_written;
    // The private folder m_written is in, or empty.
    QString m_folder;
    // The user that writes the staged file, where known.
    std::optional<uid_t> m_writer;
    kito::WrittenBy m_writtenBy = kito::WrittenBy::ThisProcess;
    QStringList m_sources;
    bool m_replace = false;
    bool m_created = false;
    bool m_reachedEnd = false;
    QString m_serverError;
    // The mode a new database gets: the one the server gave the staged file.
    std::optional<mode_t> m_newFileMode;
    QStringList m_leftoverNotes;
    // Held by every copy of this run until the last one goes.
    std::shared_ptr<TargetRunLock> m_lock;
};

} // namespace tools
