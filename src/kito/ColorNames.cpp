/*
 * Translates colour values to text and back through one constant table, and builds the two colour
 * lists. ColorToText and TextToColor both try the table first and fall back to numbers, so a value
 * without a name still survives the round trip. StandardColors reads the head of the same table,
 * while SystemColors computes its values from their numbers.
 */
#include "ColorNames.h"

#include <array>

namespace kito {

namespace {

struct NamedColor {
    const char* name;
    TColor value;
};

// The first 16 entries must stay the standard colours in this order, because StandardColors takes
// them by position. Blue is the high byte, so clRed is 0x0000FF and clBlue 0xFF0000.
constexpr std::array<NamedColor, 52> NamedColors{{
    {"clBlack", 0x000000},          {"clMaroon", 0x000080},
    {"clGreen", 0x008000},          {"clOlive", 0x008080},
    {"clNavy", 0x800000},           {"clPurple", 0x800080},
    {"clTeal", 0x808000},           {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},         {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},           {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},           {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},           {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},     {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},          {"clMedGray", 0xA4A0A0},
    {"clNone", 0x1FFFFFFF},         {"clDefault", 0x20000000},
    {"clScrollBar", 0x80000000},    {"clBackground", 0x80000001},
    {"clActiveCaption", 0x80000002}, {"clInactiveCaption", 0x80000003},
    {"clMenu", 0x80000004},         {"clWindow", 0x80000005},
    {"clWindowFrame", 0x80000006},  {"clMenuText", 0x80000007},
    {"clWindowText", 0x80000008},   {"clCaptionText", 0x80000009},
    {"clActiveBorder", 0x8000000A}, {"clInactiveBorder", 0x8000000B},
    {"clAppWorkSpace", 0x8000000C}, {"clHighlight", 0x8000000D},
    {"clHighlightText", 0x8000000E}, {"clBtnFace", 0x8000000F},
    {"clBtnShadow", 0x80000010},    {"clGrayText", 0x80000011},
    {"clBtnText", 0x80000012},      {"clInactiveCaptionText", 0x80000013},
    {"clBtnHighlight", 0x80000014}, {"cl3DDkShadow", 0x80000015},
    {"cl3DLight", 0x80000016},      {"clInfoText", 0x80000017},
    {"clInfoBk", 0x80000018},       {"clHotLight", 0x8000001A},
    {"clGradientActiveCaption", 0x8000001B}, {"clGradientInactiveCaption", 0x8000001C},
    {"clMenuHighlight", 0x8000001D}, {"clMenuBar", 0x8000001E},
}};

} // namespace

QString ColorToText(TColor color)
{
    for (const NamedColor& named : NamedColors) {
        if (named.value == color)
            return QString::fromLatin1(named.name);
    }
    // Padded with zeros to eight digits: 0x123456 becomes "$00123456".
    return QStringLiteral("$%1").arg(color, 8, 16, QLatin1Char('0')).toUpper();
}

std::optional<TColor> TextToColor(const QString& text)
{
    for (const NamedColor& named : NamedColors) {
        if (text.compare(QLatin1String(named.name), Qt::CaseInsensitive) == 0)
            return named.value;
    }
    bool ok = false;
    const QString trimmed = text.trimmed();
    qint64 value = 0;
    if (trimmed.startsWith(QLatin1Char('$')))
        value = trimmed.mid(1).toLongLong(&ok, 16);
    else if (trimmed.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = trimmed.mid(2).toLongLong(&ok, 16);
    else
        value = trimmed.toLongLong(&ok, 10);
    // Negative numbers are accepted because a system colour read as a signed 32-bit number is
    // below zero: -2147483643 becomes 0x80000005, clWindow. The 64-bit value lets both the signed
    // and the unsigned range be checked before the cast.
    if (!ok || value < -2147483648LL || value > 0xFFFFFFFFLL)
        return std::nullopt;
    return static_cast<TColor>(value);
}

QList<TColor> StandardColors()
{
    QList<TColor> colors;
    for (int i = 0; i < 16; ++i)
        colors.append(NamedColors[size_t(i)].value);
    return colors;
}

QList<TColor> SystemColors()
{
    QList<TColor> colors;
    // Starts at 1, so clScrollBar, number 0, is not listed; named colours above 24, such as
    // clHotLight, are left out too.
    for (TColor number = 1; number <= 24; ++number)
        colors.append(0x80000000u | number);
    return colors;
}

} // namespace kito
