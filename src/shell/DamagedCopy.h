#pragma once
// The copy of a damaged settings file that is kept aside before the file is overwritten. It is
// readable by its owner only and never holds a password: passwords that old records kept in
// clear are blanked before the bytes are written.
#include <QString>

namespace shell {

// Writes the copy; a copy that exists already is not replaced. On failure `error` says why.
bool WriteDamagedCopy(const QString& source, const QString& copy, QString* error);

} // namespace shell
