#pragma once
// How a file written under a name of its own takes the place of its target, for every writer
// that stages its output beside the target. The name a user gives may be a symbolic link: what
// gets replaced is the file at the end of its chain of links, so the link stays and the file it
// names gets the new contents. The new file takes the mode of the file it replaces, and its owner
// and group where this process may give them; a file with no predecessor gets the mode a new
// file gets here (0666 less the umask) unless its writer names another.
// A save never replaces a folder or anything else that is no plain file, a read-only file, or a
// file that a database engine has open (ReplacementRefusal).
#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace kito {

// The file a name leads to, as the system resolves the name when a file is opened under it:
// made absolute, its folder resolved through links and ".." in their order (never cut from the
// text: "x/.." where x is a link to a/b leads to a, not to the folder holding x), its last name
// as given (a link there is not followed). Where a folder of the name is missing, what follows
// the part that exists stays as written, so that the name still leads nowhere. A name whose
// last part is "." or ".." is a folder, resolved whole. Every guard and every writer speaks of
// the file this names, so that what a guard refuses and what a writer writes are one file.
QString FileNamedBy(const QString& path);

// Whether two names lead to one file: the same file once their folders are resolved (also when
// it does not exist yet), or, after their links, one existing file.
bool NamesOneFile(const QString& first, const QString& second);

// The file that a save to `path` replaces: `path` itself, or the last name of the chain of
// links it starts, which need not exist yet, named as FileNamedBy names it. A chain that loops
// gives FileNamedBy(path).
QString ReplacedFileOf(const QString& path);

// Who writes the file that takes the place of a target: this process, or another one (a server,
// perhaps under another user) whose rights this process does not know.
enum class WrittenBy { ThisProcess, AnotherProcess };

// Why nothing may replace the file `path` names (links followed), as a phrase for "Cannot write
// <name>: ..."; empty when it may, or when there is no such file. Refused: a folder or anything
// else that is no plain file; a read-only file (no write permission for anyone, which even a
// privileged process respects); a file this process may not write, when it writes the new one;
// a file that an engine holds open (a database engine locks each database file it has open).
QString ReplacementRefusal(const QString& path, WrittenBy writer = WrittenBy::ThisProcess);

// Whether a database engine (or another program) holds the file open: an engine locks every
// database file it has open. False for a file this process may not open, or none.
bool HeldOpen(const QString& path);

// Whether two names lead to one existing file (the same device and inode).
bool SameFile(const QString& first, const QString& second);

// Why a writer could not finish the file `path` when the system gave no reason (a write taken
// only in part leaves no error number): the disk that is full, where it is.
QString CutShortReason(const QString& path);

// The mode of a new file: 0666 less the process's umask.
mode_t NewFileMode();

// Gives the file or folder `path` the mode `mode`. A file system that keeps no modes of its own
// (FAT, many reached through FUSE) has no such change, or refuses those it cannot hold: its files
// have the mode it gives them all, which is no error; nor is the refusal of another user's file,
// which keeps the mode its writer gave it. The system's reason otherwise, or nothing.
QString SetFileMode(const QString& path, mode_t mode);

// Gives `staged` the mode (and the owner and group, where allowed) that a file replacing
// `replaced` must have: the replaced file's, or `modeWhenNew` when there is none. A file that
// another user's process wrote and this one may not change keeps the rights its writer gave it.
// The error text, or nothing.
QString TakeAttributesOf(const QString& staged, const QString& replaced, mode_t modeWhenNew);

// Moves `staged`, written beside ReplacedFileOf(target), over that file after it has taken its
// attributes, unless ReplacementRefusal refuses the target. The error text, or nothing; on an
// error the target is as it was, and so are the staged file's rights.
QString ReplaceWithStaged(const QString& staged, const QString& target, mode_t modeWhenNew = NewFileMode(),
                          WrittenBy writer = WrittenBy::ThisProcess);

// A file for a writer that takes only a file name (a printer making a PDF): made beside the file
// `target` replaces, readable by this user only, it takes the target's place when the writer is
// done (ReplaceWithStaged), and goes with the object otherwise. Such a writer does not say when
// the disk refused a write: `wholeEnd`, the bytes its whole file ends with (a PDF's "%%EOF"),
// tells a file it could not finish, which never takes the target's place.
class StagedFile {
public:
    explicit StagedFile(const QString& target, const QByteArray& wholeEnd = {});
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Why there is no file to write (ReplacementRefusal, or a folder that takes no new file);
    // empty when path() is ready.
    const QString& error() const { return m_error; }
    // The name to give the writer.
    const QString& path() const { return m_path; }
    // Puts the written file in the target's place; the error text, or nothing.
    QString commit();

private:
    QString m_target;
    QByteArray m_wholeEnd;
    QString m_path;
    QString m_error;
    bool m_placed = false;
};

} // namespace kito
