#pragma once
// How the extractor writes a stored name into its scripts. Dialect 3 leaves a name bare only
// when the server would read it back unchanged (upper case letters, digits, "_" and "$",
// starting with a letter, not a reserved word) and otherwise double-quotes it with inner
// quotes doubled; dialects 1 and 2 know no quoted names, so a name that would need them is
// refused (MetadataError) rather than written as some other name.
#include "SqlTextRule.h"

#include <QString>

namespace model {

class ExtractNameFormat {
public:
    static QString format(const QString& name, int dialect);
    // The quoting options format applies to a name without trailing blanks.
    static IdentifierOptions options(int dialect);
    static bool isReservedWord(const QString& upperCaseWord);
};

} // namespace model
