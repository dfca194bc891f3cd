#pragma once
// Writes a stored object name into generated SQL for a dialect: dialect 1 knows no quoted
// names and takes it in upper case; dialect 3 quotes it with inner quotes doubled, so that
// the exact stored name (mixed case, quotes, reserved words) comes back.
#include <QString>

namespace model {

QString FormatName(const QString& name, int dialect);

} // namespace model
