#pragma once
// Writes a varied Firebird script (DDL, PSQL, DML with literals, comments and quoted names)
// of about the requested size, for the tokenizer and editor benchmarks.
#include <QString>

namespace bench {

// Returns false when the file could not be written.
bool generateScript(const QString& path, qint64 bytes);

} // namespace bench
