#pragma once
// The colour picker: standard and system colours with a swatch and their names, a "Select"
// item that opens the colour dialog, and a custom colour kept as the top item. System colours
// are drawn in the palette's colour of that role.
#include "kito/ColorNames.h"
#include "kito/ui/TkitoOwnerDrawComboBox.h"

#include <QStringList>

namespace kito {

enum class TkitoColorItem { ciStandard = 1, ciSystem = 2 };

class TkitoColorComboBox : public TkitoOwnerDrawComboBox {
    Q_OBJECT
public:
    explicit TkitoColorComboBox(QWidget* parent = nullptr);

    TColor ColorValue() const;
    void SetColorValue(TColor color);
    TColor CustomColor() const { return m_customColor; }
    void SetCustomColor(TColor color);
    // A set of TkitoColorItem bits; an empty set keeps the list as it is.
    int Options() const { return m_options; }
    void SetOptions(int options);
    bool DisplayNames() const { return m_displayNames; }
    void SetDisplayNames(bool on);
    // Names that replace the standard names by position within each group.
    QStringList ColorNames() const { return m_colorNames; }
    void SetColorNames(const QStringList& names);
    bool HasCustomItem() const { return m_customItem; }
    // The colour of an item; nothing for "Select".
    std::optional<TColor> ItemColor(int index) const;

    void PopulateList();
    // Selects the first item of that colour; false when none has it.
    bool FindColor(TColor color);
    // What choosing an item does: "Select" opens the colour dialog.
    void ChooseItem(int index);

signals:
    void ColorChanged();

protected:
    // The closed box shows the current item as the list draws it: swatch and name.
    void paintEvent(QPaintEvent* event) override;

private:
    int listedIndex(TColor color) const;

    TColor m_colorValue = 0;
    TColor m_customColor = 0;
    int m_options = int(TkitoColorItem::ciStandard);
    bool m_displayNames = true;
    QStringList m_colorNames;
    bool m_customItem = false;
};

} // namespace kito
