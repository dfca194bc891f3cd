#pragma once
// Finds the stored-procedure or function call whose argument list holds the caret, from the
// text before the caret: the callee's name and the 1-based index of the argument being typed.
// Commas and parentheses inside string literals count apart from those outside, so a comma in
// 'a,b' does not move to the next argument. Pure function; any thread.
#include <QString>

namespace sql {

struct CallAtCaret {
    // Empty when the caret is in no call.
    QString name;
    int parameterIndex = 0;
    // The name was written double-quoted (dialect 3): it stands as stored, not upper-cased.
    bool quoted = false;
    bool operator==(const CallAtCaret&) const = default;
};

// dialect: the SQL dialect of the text's database. From dialect 3 on double quotes enclose
// names: a call may be written "My Proc" (…), and the name comes back without its outer quotes
// and with doubled quotes made single. Unquoted names come back upper-cased.
CallAtCaret FindCallAtCaret(const QString& textBeforeCaret, int dialect);

} // namespace sql
