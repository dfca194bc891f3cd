#pragma once
// Reading system-table columns for the extraction catalogue: names trimmed of the blanks the
// server pads them with, sources unchanged, small numbers with NULL as 0.
#include "NameFormat.h"

#include "fb/Statement.h"

namespace model::ExtractRowText {

// Names lose the blanks the server pads them with, but keep blanks they start with.
inline QString name(const fb::Statement& row, int column)
{
    return StoredName(row.getString(column).value_or(QString()));
}

inline QString text(const fb::Statement& row, int column)
{
    return row.getString(column).value_or(QString());
}

inline int number(const fb::Statement& row, int column)
{
    return int(row.getInt64(column).value_or(0));
}

} // namespace model::ExtractRowText
