#pragma once
// Registers a file extension with the desktop: a shared-mime-info package naming the type
// and a hidden .desktop entry that opens such files with the program, both in the user's
// XDG data folder ($XDG_DATA_HOME, by default ~/.local/share). Files already there are
// kept unless overwriting is asked for, so a user's own changes survive every start.
#include <QString>

namespace kito {

// The MIME type name used for a type key: "IB_Database" gives
// "application/x-orvandale-ib-database".
QString FileTypeMimeName(const QString& typeKey);

// Writes the two files for extension (without the dot). False when the extension's type
// is already registered by us and overwrite is off, or when a file cannot be written.
bool RegisterFileType(const QString& programPath, const QString& typeKey,
                      const QString& description, bool overwrite, const QString& extension);

} // namespace kito
