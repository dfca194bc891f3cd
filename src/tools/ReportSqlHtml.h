#pragma once
// Colours SQL text for a report: the highlighter's export scan turns each token into an HTML
// span with the colour and style of its kind in the editor colour scheme, one line per line,
// in a fixed-pitch font. All text is escaped, so names holding markup print as they stand.
#include "model/Options.h"

#include <QString>

namespace sql {
class TIBwmSQLSyn;
}

namespace tools {

QString ReportSqlHtml(const QString& text, sql::TIBwmSQLSyn& highlighter, const model::ColorScheme& colors,
                      const QString& fontName, int fontSize);

} // namespace tools
