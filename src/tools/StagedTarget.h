#pragma once
// Where a backup or a restore writes until its run is whole. The backup file or the restored
// database is written under a name beside its target and takes the target's name only once the
// services run has completed; a failed, stopped or abandoned run removes it. The target thus
// holds its old file or none, never a partial one, even when the program is killed.
// Staging needs the target on this machine in a folder this program may write (the embedded
// engine's files, or a server on the loopback address). A name the engine or the server resolves
// itself (a database's alias or relative name, a backup's name relative to the server's working
// folder) is first resolved by asking it (resolve()), and the file it names is staged like any
// other; where it does not say, a run that would replace a file is refused before it starts.
// Elsewhere the server writes the target itself; a failed restore's database is then dropped
// when the run's output says the run created it. A target of this machine that cannot be staged
// (its folder takes no new file) is written over in place only once the user has agreed
// (inPlaceQuestion), and keeps its mode. A restore whose backup file ends too early still ends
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

#include <sys/stat.h>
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
    // The run's target is a name the engine or the server resolves itself: resolve() must ask it
    // before the run (the run refuses to start otherwise).
    bool needsResolving() const { return m_resolving; }
    // Asks the engine or the server which file the target's name stands for, and stages the run
    // there; where it does not say, refusal() says why a run that would replace a file must not
    // start. Waits for the server: call it off the UI thread.
    void resolve(const ServiceLogin& login);
    // The file of this machine the target's name stands for (links not followed), where known.
    const QString& localFile() const { return m_local; }
    // A restore's request writes a new file, never over an existing one: the staged file, or a
    // target the engine says does not exist.
    bool writesNewFile() const { return isStaged() || m_missing; }
    // Before the start: the question to ask when the run would write over an existing file of
    // this machine in place, its folder taking no file beside it; nothing otherwise, or once
    // allowed. Without the user's Yes (allowInPlace) the run is refused.
    QString inPlaceQuestion() const;
    void allowInPlace() { m_inPlaceAllowed = true; }
    // A restore learns from the verbose output whether it created its database and whether it
    // reached its end, so its request asks for that output whatever the user chose to see.
    bool needsVerboseOutput() const { return m_kind == Kind::Database; }

    // What this run did with the leftovers of killed runs (toward any target), as lines for the
    // run's output.
    const QStringList& leftoverNotes() const { return m_leftoverNotes; }

    // Before the start: why the run must not start, or nothing: a name the engine did not resolve
    // for a run that replaces a file; a run in place the user did not allow; the target is a file
    // the run reads, or a folder, a read-only file or a database in use; a staged restore onto an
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
    // this process may change it; how much of it was written is noted, to say what became of
    // it should the run not complete.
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
    // not reach its end, which then fails. A database a server still has open some seconds after
    // its run (a run whose connection was lost) is left to a later run. A file written over in
    // place gets back the mode and owner it had before the run.
    Settlement settle(bool completed, const ServiceLogin& login);

    // The name a staged file gets beside `target` (exposed for tests).
    static QString stagingNameFor(const QString& target);
    // Whether a services manager at `host` ("name" or "name/port", empty for the embedded
    // engine) writes the files of this machine.
    static bool isThisMachine(const QString& host);

private:
    // Whether the engine or the server resolves the target's name otherwise than this process.
    bool resolvedElsewhere() const;
    // The file a staged run toward the file `name` of this machine replaces (links followed), or
    // empty when the run writes it itself: a folder this process cannot write.
    static QString stagedReplacement(const QString& name);
    // Stages the run toward `replaced` (from stagedReplacement), when there is one.
    void stageAt(const QString& replaced);
    // The file on this machine an unstaged run writes over in place, or nothing.
    QString fileWrittenInPlace() const;
    void keepModeInPlace();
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
    // The most of the staged file seen while the run went, in bytes; nothing before it was seen.
    std::optional<qint64> m_seenBytes;
    QStringList m_leftoverNotes;
    bool m_resolving = false;
    // The engine says no file is where the name leads.
    bool m_missing = false;
    // Why a run that replaces a file must not start toward a name the engine did not resolve.
    QString m_unresolved;
    // The file of this machine the target names, where known (links not followed).
    QString m_local;
    bool m_inPlaceAllowed = false;
    // The mode and owner of a file written over in place, as they were before the run.
    std::optional<struct stat> m_beforeInPlace;
    // Held by every copy of this run until the last one goes.
    std::shared_ptr<TargetRunLock> m_lock;
};

} // namespace tools
