#pragma once
// Reads a text BLOB column of a fetched row whole: every source, default, check and
// description column of the system tables goes through it.
#include <QString>

namespace fb {
class Statement;
}

namespace model {

// The whole value, converted from the connection character set; empty when NULL.
QString GetBlobText(const fb::Statement& statement, int column);

} // namespace model
