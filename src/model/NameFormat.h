#pragma once
// Writes a stored object name into generated SQL for a dialect: dialect 3 leaves it bare when
// the server reads it back unchanged and otherwise quotes it with inner quotes doubled
// (QuoteIdentifier). Dialects 1 and 2 know no quoted names: a name that would need quotes there
// (lower case, blanks, other characters, one of Firebird 3's reserved words) is refused with a
// MetadataError rather than written as another name.
#include "SqlTextRule.h"

#include <QSet>
#include <QString>

namespace model {

// The name for the connection the options describe (its dialect and reserved words).
QString FormatName(const QString& name, const IdentifierOptions& options);
// For callers without a connection: the program's keyword list stands for the reserved words.
// checkReservedWords: the registration's quote-reserved-words setting.
QString FormatName(const QString& name, int dialect, bool checkReservedWords = true);

// The name as dialects 1 and 2 write it (it stands bare); throws MetadataError when it cannot:
// when it is one of Firebird 3's reserved words or holds more than upper-case letters, digits,
// "_" and "$" after a first letter. Words of the program's keyword list stand bare there.
QString Dialect1Name(const QString& name);

// A stored name without the blanks the server pads it with (blanks at its start stay).
QString StoredName(const QString& name);
// Upper-case letters, digits, "_" and "$", starting with a letter: the server reads it back
// unchanged without quotes unless it is a reserved word.
bool IsBareName(const QString& name);

} // namespace model
