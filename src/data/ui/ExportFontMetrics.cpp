/*
 * Turns the export's plain font values into Qt fonts and measures text widths with them.
 */
#include "ExportFontMetrics.h"

#include <QFontMetrics>

namespace data {

QFont ToQFont(const TExportFont& font)
{
    QFont result(font.Name);
    // Qt takes only point sizes above 0, so a size of 0 or less becomes 1.
    result.setPointSize(std::max(1, font.Size));
    result.setBold(font.Bold);
    result.setItalic(font.Italic);
    result.setUnderline(font.Underline);
    result.setStrikeOut(font.StrikeOut);
    return result;
}

TVRTFExport::TTextMeasure FontMetricsTextMeasure()
{
    return [](const QString& text, const TExportFont& font) {
        return QFontMetrics(ToQFont(font)).horizontalAdvance(text);
    };
}

} // namespace data
