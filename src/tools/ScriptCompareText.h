#pragma once
// The text rules of the script comparison that need neither a script nor a file: replacing
// the first occurrence, turning a GRANT line into its REVOKE, comparing two definitions line
// by line and telling a blank text. Pure functions.
#include <QString>
#include <QStringList>

namespace tools {

// The text with its first occurrence of `oldText` (case-sensitive) replaced; unchanged when
// it does not occur.
QString ReplaceFirst(const QString& text, const QString& oldText, const QString& newText);
// The line without its " WITH GRANT OPTION" or a role's " WITH ADMIN OPTION" (any case);
// `option` tells whether it had one, `admin` which.
QString WithoutGrantOption(const QString& line, bool* option = nullptr, bool* admin = nullptr);
// The REVOKE of a GRANT line: the grant or admin option is dropped from its tail (Firebird
// refuses it there), the first "GRANT" becomes "REVOKE" and then the first " TO " " FROM ".
// With onlyTheOption, a line that had the option revokes just the option: REVOKE GRANT OPTION
// FOR (ADMIN OPTION FOR a role).
QString GrantToRevoke(const QString& line, bool onlyTheOption = false);
// True when the line counts differ or two lines at one index differ (exact comparison).
bool DefinitionsDiffer(const QStringList& target, const QStringList& master);
// Empty, or spaces only (a tab is not blank).
bool IsBlankText(const QString& text);
// The lines of a text: broken at LF, a CR before it dropped; a final line break adds no line.
QStringList SplitScriptLines(QStringView text);

} // namespace tools
