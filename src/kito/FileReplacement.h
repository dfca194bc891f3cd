#pragma once
// How a file written under a name of its own takes the place of its target, for every writer
// that stages its output beside the target. The name a user gives may be a symbolic link: what
// gets replaced is the file at the end of its chain of links, so the link stays and the file it
// names gets the new contents. The new file takes the mode of the file it replaces, and its owner
// and group where this process may give them; a file with no predecessor gets the mode a new
// file gets here (0666 less the umask) unless its writer names another.
#include <QString>

#include <sys/types.h>

namespace kito {

// The file that a save to `path` replaces: `path` itself, or the last name of the chain of
// links it starts, which need not exist yet. A chain that loops gives `path`.
QString ReplacedFileOf(const QString& path);

// The mode of a new file: 0666 less the process's umask.
mode_t NewFileMode();

// Gives `staged` the mode (and the owner and group, where allowed) that a file replacing
// `replaced` must have: the replaced file's, or `modeWhenNew` when there is none. The error
// text, or nothing.
QString TakeAttributesOf(const QString& staged, const QString& replaced, mode_t modeWhenNew);

// Moves `staged`, written beside ReplacedFileOf(target), over that file after it has taken its
// attributes. The error text, or nothing; on an error the target is as it was.
QString ReplaceWithStaged(const QString& staged, const QString& target, mode_t modeWhenNew = NewFileMode());

} // namespace kito
