#pragma once
// Writes a stored object name into generated SQL for a dialect: dialect 1 knows no quoted
// names and takes it in upper case; dialect 3 leaves it bare when the server reads it back
// unchanged and otherwise quotes it with inner quotes doubled (QuoteIdentifier).
#include <QString>

namespace model {

// checkReservedWords: the registration's quote-reserved-words setting.
QString FormatName(const QString& name, int dialect, bool checkReservedWords = true);

} // namespace model
