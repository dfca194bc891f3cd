#pragma once
// The window layer's side of the document writers' plain font values: a QFont made from a
// TExportFont, and the text measure the RTF writer sizes its columns with (the pixel width
// of a text in that font on the screen).
#include "data/TVRTFExport.h"

#include <QFont>

namespace data {

QFont ToQFont(const TExportFont& font);
TVRTFExport::TTextMeasure FontMetricsTextMeasure();

} // namespace data
