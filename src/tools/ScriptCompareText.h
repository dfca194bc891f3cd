#pragma once
// The text rules of the script comparison that need neither a script nor a file: replacing
// the first occurrence, turning a GRANT statement into its REVOKE, telling two grants apart,
// comparing two definitions line by line, telling a blank text and breaking a text into lines.
// Pure functions. Statements are read with the comparison's tokenizer, so that a name, a
// literal or a comment is never mistaken for the words around it and never cut.
#include <QString>
#include <QStringList>

namespace tools {

// The text with its first occurrence of `oldText` (case-sensitive) replaced; unchanged when
// it does not occur.
QString ReplaceFirst(const QString& text, const QString& oldText, const QString& newText);
// The REVOKE of a GRANT statement: its first word becomes REVOKE, its TO keyword FROM, and its
// grant option (a role's admin option) is dropped, which Firebird refuses there; everything else
// stays as written. With onlyTheOption, a statement that had the option revokes just the option:
// REVOKE GRANT OPTION FOR (ADMIN OPTION FOR a role). Text that is no GRANT comes back unchanged.
QString GrantToRevoke(const QString& statement, bool onlyTheOption = false);
// What a GRANT statement grants: its words upper-cased and its names in their dialect 3 form,
// one blank between them, without the option, comments and terminator. `option` tells whether
// it had a grant or admin option.
QString GrantKey(const QString& statement, bool* option = nullptr);
// True when the line counts differ or two lines at one index differ (exact comparison).
bool DefinitionsDiffer(const QStringList& target, const QStringList& master);
// Empty, or spaces only (a tab is not blank).
bool IsBlankText(const QString& text);
// The lines of a text: broken at LF, a CR before it dropped; a final line break adds no line.
// A line break inside a literal or a quoted name is part of it and breaks no line, so that the
// results, whose lines end in CR LF, keep the value or the name as it was.
QStringList SplitScriptLines(QStringView text);

} // namespace tools
