#pragma once
// The font picker: the installed font families, filtered by the options, each with a mark for
// smoothly scalable ("TrueType") fonts and optionally drawn in its own face. Qt lists no
// printer fonts: the printer and both list the screen fonts. A symbol font is one whose
// writing systems include the symbol set.
#include "kito/ui/TkitoOwnerDrawComboBox.h"

namespace kito {

enum class TkitoFontDevice { sfdScreen, sfdPrinter, sfdBoth };

namespace FontListOption {
constexpr int sfoAnsiOnly = 1 << 0;
constexpr int sfoTrueTypeOnly = 1 << 1;
constexpr int sfoFixedPitchOnly = 1 << 2;
constexpr int sfoNoOEMFonts = 1 << 3;
constexpr int sfoOEMFontsOnly = 1 << 4;
constexpr int sfoScalableOnly = 1 << 5;
constexpr int sfoNoSymbolFonts = 1 << 6;
} // namespace FontListOption

class TkitoFontComboBox : public TkitoOwnerDrawComboBox {
    Q_OBJECT
public:
    explicit TkitoFontComboBox(QWidget* parent = nullptr);

    TkitoFontDevice Device() const { return m_device; }
    void SetDevice(TkitoFontDevice device);
    int Options() const { return m_options; }
    void SetOptions(int options);
    bool UseFonts() const { return m_useFonts; }
    void SetUseFonts(bool on);
    QString FontName() const { return currentIndex() >= 0 ? currentText() : QString(); }
    // Selects the family of that name (any letter case); none when it is not installed.
    void SetFontName(const QString& name);
    static bool IsValidFont(const QString& family, int options);
    static bool IsTrueType(const QString& family);
    static bool IsSymbolFont(const QString& family);

    void PopulateList();

signals:
    void FontChanged();

private:
    void RebuildList();

    TkitoFontDevice m_device = TkitoFontDevice::sfdScreen;
    int m_options = 0;
    bool m_useFonts = false;
    bool m_updating = false;
};

} // namespace kito
