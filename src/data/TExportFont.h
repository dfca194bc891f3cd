#pragma once
// Fonts and colours of the document writers as plain values, so that the writers need no
// graphics library. A colour is the system colour value: red in the low byte, blue in the
// third; the window layer converts from and to its own colour type.
#include "kito/FieldTypes.h"

#include <QString>

namespace data {

struct TExportFont {
    QString Name = QStringLiteral("Arial");
    int Size = 10;          // points
    int Color = 0;          // system colour value
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;

    bool operator==(const TExportFont&) const = default;
};

constexpr int WhiteColor = 0xffffff;

constexpr int ColorFromRgb(int red, int green, int blue)
{
    return (red & 0xff) | ((green & 0xff) << 8) | ((blue & 0xff) << 16);
}
constexpr int RedOf(int color) { return color & 0xff; }
constexpr int GreenOf(int color) { return (color >> 8) & 0xff; }
constexpr int BlueOf(int color) { return (color >> 16) & 0xff; }

// "#" and six lower-case hex digits, red first.
QString HtmlColorText(int color);

// Integer, float, currency and exact number fields: written right-aligned by the document writers.
bool IsNumericFieldType(kito::TFieldType type);

// The alignment of a "name=value" alignment or width line whose trimmed name equals `name`
// (ignoring case): the trimmed value of the last such line, or nothing.
QString LineValueFor(const QStringList& lines, const QString& name);

} // namespace data
