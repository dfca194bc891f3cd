#pragma once
// Turns SQL text into RTF through the highlighter's export scan: one colour and font style per
// token kind from the editor colour scheme, a paragraph per line. Every character that RTF
// treats specially is escaped, and characters outside ASCII are written as Unicode escapes,
// so a quoted name holding braces or backslashes cannot break the document.
#include "SqlSynKind.h"
#include "model/Options.h"

#include <QByteArray>
#include <QString>

namespace sql {

class TIBwmSQLSyn;

// The colour-scheme element that paints a token kind.
model::EditorElement EditorElementOf(SqlSynKind kind);

QByteArray ExportRtf(const QString& text, TIBwmSQLSyn& highlighter, const model::ColorScheme& colors,
                     const QString& fontName, int fontSize);

} // namespace sql
