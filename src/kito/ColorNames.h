#pragma once
// The names of the stored colours: "clWhite", "clHighlight", ... A colour is 32 bits,
// 0x00BBGGRR, system colours with the top bit set (0x800000nn, nn the system colour number).
// The tagged stream writes colours by these names and the colour combo lists them.
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace kito {

using TColor = quint32;

// The name of a named colour, else "$" and eight hexadecimal digits.
QString ColorToText(TColor color);
// A name (any letter case), "$hex", "0xhex" or a decimal number; nothing when it is none.
std::optional<TColor> TextToColor(const QString& text);
// The 16 standard colours in list order: clBlack, clMaroon, ..., clWhite.
QList<TColor> StandardColors();
// The 24 system colours numbered 1 to 24: clBackground ... clInfoBk.
QList<TColor> SystemColors();

} // namespace kito
