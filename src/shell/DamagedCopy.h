#pragma once
// The copy of a damaged settings file that is kept aside before the file is overwritten. It is
// readable by its owner only and never holds a password: passwords that old records kept in
// clear are blanked before the bytes are written.
#include "kito/Result.h"

#include <QString>

namespace shell {

// Writes the copy; a copy that exists already is not replaced. A failure answers the file's
// own error text.
kito::Result<> WriteDamagedCopy(const QString& source, const QString& copy);

} // namespace shell
