#pragma once
// The copy of a damaged file that is kept aside before the file is overwritten: readable by
// its owner only, made once. A caller whose files may hold secrets cleans the bytes first.
#include "kito/Result.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace kito {

// "<path>.damaged-<yyyyMMdd-hhmmss>" beside the file.
QString DamagedCopyPath(const QString& path);

// Writes the copy, after `clean` (when given) has changed the bytes; a copy that exists
// already is not replaced. A failure answers the file's own error text.
Result<> WriteDamagedCopy(const QString& source, const QString& copy,
                          const std::function<void(QByteArray&)>& clean = {});

} // namespace kito
