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
// The first "GRANT" becomes "REVOKE", then the first " TO " of that becomes " FROM ".
QString GrantToRevoke(const QString& line);
// True when the line counts differ or two lines at one index differ (exact comparison).
bool DefinitionsDiffer(const QStringList& target, const QStringList& master);
// Empty, or spaces only (a tab is not blank).
bool IsBlankText(const QString& text);
// The lines of a text: broken at LF, a CR before it dropped; a final line break adds no line.
QStringList SplitScriptLines(QStringView text);

} // namespace tools
