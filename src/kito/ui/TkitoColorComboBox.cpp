/*
 * Builds a list whose items carry their colour as item data, and keeps m_colorValue and the
 * current row in step. A user's choice goes through ChooseItem to SetColorValue and on to
 * FindColor, which stores the colour, moves the row and emits ColorChanged. A colour that is not
 * listed first gets row 0 from SetCustomColor. PopulateList drops that row and the selection, so
 * the methods here that rebuild the list call FindColor afterwards. One delegate paints both the
 * open list and the closed box.
 */
#include "TkitoColorComboBox.h"

#include "kito/ui/DialogRunner.h"
#include "kito/ui/KtVCLUtils.h"

#include <QColorDialog>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>

namespace kito {

namespace {

// An item without a value under this role is "Select"; the delegate, ItemColor and ChooseItem tell
// it apart by that alone.
constexpr int ColorRole = Qt::UserRole + 1;

// Paints one row: swatch or triangles, then the name. It is created as a child of the combo, so
// the combo deletes it and the plain back pointer stays valid. DisplayNames is read at each paint,
// so a change needs only a repaint.
class ColorItemDelegate : public QStyledItemDelegate {
public:
    ColorItemDelegate(TkitoColorComboBox* combo) : QStyledItemDelegate(combo), m_combo(combo) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The extra 28 is the offset at which paint() starts the name.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width() + 28, m_combo->GetItemHeight());
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & (QStyle::State_Selected | QStyle::State_HasFocus);
        const QRect r = option.rect;
        painter->save();
        painter->fillRect(r, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
        const QColor pen = selected ? QColor(Qt::white) : option.palette.color(QPalette::Text);
        QRect swatch(r.left() + 2, r.top() + 2, 0, r.height() - 4);
        // With names the swatch runs from 2 to 24, which leaves three pixels before the text at
        // 28; without them it fills the row.
        swatch.setRight(m_combo->DisplayNames() ? r.left() + 24 : r.right() - 3);
        const QVariant colour = index.data(ColorRole);
        if (colour.isValid()) {
            painter->setPen(pen);
            // drawRect with a one-pixel pen reaches one pixel past the rectangle, hence the -1.
            painter->drawRect(swatch.adjusted(0, 0, -1, -1));
            painter->fillRect(swatch.adjusted(1, 1, -1, -1), TColorToQColor(colour.toUInt()));
        } else {
            // "Select": two solid triangles pointing right.
            const QRect area = swatch.adjusted(4, 2, -4, -2);
            const int w = area.width(), h = area.height();
            painter->setPen(Qt::NoPen);
            painter->setBrush(selected ? QColor(Qt::white) : QColor(Qt::black));
            // With names the area is 15 wide, so each triangle spans (15 - 2) / 2 = 6. They start
            // at 0 and 8, and the second tip lands on 14, the last column.
            for (int x : {area.left(), area.left() + (w - 2) / 2 + 2}) {
                const QPoint points[] = {{x, area.top()}, {x, area.bottom()}, {x + (w - 2) / 2, area.top() + h / 2}};
                painter->drawPolygon(points, 3);
            }
        }
        if (m_combo->DisplayNames()) {
            painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
            painter->drawText(QRect(r.left() + 28, r.top(), r.width() - 28, r.height()),
                              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, index.data(Qt::DisplayRole).toString());
        }
        painter->restore();
    }

private:
    TkitoColorComboBox* m_combo;
};

} // namespace

TkitoColorComboBox::TkitoColorComboBox(QWidget* parent) : TkitoOwnerDrawComboBox(parent)
{
    setItemDelegate(new ColorItemDelegate(this));
    PopulateList();
    FindColor(m_colorValue);
    // activated comes from the user only, so the setCurrentIndex in FindColor does not lead back
    // into ChooseItem.
    connect(this, &QComboBox::activated, this, &TkitoColorComboBox::ChooseItem);
}

// An index out of range, such as -1 for no selection, also gives nothing, since its item data is
// invalid.
std::optional<TColor> TkitoColorComboBox::ItemColor(int index) const
{
    const QVariant colour = itemData(index, ColorRole);
    if (!colour.isValid())
        return std::nullopt;
    return colour.toUInt();
}

void TkitoColorComboBox::PopulateList()
{
    // Clearing and the first addItem move the current row; blocking the signals hides these
    // passing selections from listeners.
    const QSignalBlocker quiet(this);
    clear();
    m_customItem = false;
    const auto addGroup = [this](const QList<TColor>& colours) {
        for (int i = 0; i < colours.size(); ++i) {
            // The position restarts in each group, so the first name given serves the first
            // standard and the first system colour alike. A missing or empty name falls back to
            // the colour's text without its first two characters.
            const QString name = m_colorNames.value(i).isEmpty() ? ColorToText(colours.at(i)).mid(2) : m_colorNames.at(i);
            addItem(name);
            setItemData(count() - 1, colours.at(i), ColorRole);
        }
    };
    if (m_options & int(TkitoColorItem::ciStandard))
        addGroup(StandardColors());
    if (m_options & int(TkitoColorItem::ciSystem))
        addGroup(SystemColors());
    addItem(QStringLiteral("Select"));
    ResetItemHeight();
}

void TkitoColorComboBox::SetOptions(int options)
{
    // The bits add up: 1 | 2 = 3 lists both groups, standard first.
    if (options == m_options || options == 0)
        return;
    m_options = options;
    PopulateList();
    FindColor(m_colorValue);
}

void TkitoColorComboBox::SetDisplayNames(bool on)
{
    m_displayNames = on;
    update();
}

void TkitoColorComboBox::SetColorNames(const QStringList& names)
{
    m_colorNames = names;
    PopulateList();
    FindColor(m_colorValue);
}

void TkitoColorComboBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, this);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    if (currentIndex() >= 0) {
        QStyleOptionViewItem item;
        item.initFrom(this);
        item.rect = field;
        // initFrom sets the focus state on a focused box, and the delegate would take that for a
        // selected row and highlight it.
        item.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        item.font = font();
        itemDelegate()->paint(&painter, item, model()->index(currentIndex(), modelColumn(), rootModelIndex()));
    }
    // Drawn last so that the style's own box does not cover it.
    paintFlatFrame(painter);
}

TColor TkitoColorComboBox::ColorValue() const
{
    return m_colorValue;
}

// Searches the regular items only: row 0 is passed over while it holds the custom colour. "Select"
// cannot match, as an empty optional equals no colour.
int TkitoColorComboBox::listedIndex(TColor color) const
{
    for (int i = m_customItem ? 1 : 0; i < count(); ++i) {
        if (ItemColor(i) == color)
            return i;
    }
    return -1;
}

// Every match emits ColorChanged, even when row and colour stay the same; a miss changes nothing.
// The colour is stored before the row moves, so a slot on currentIndexChanged already reads the
// new ColorValue.
bool TkitoColorComboBox::FindColor(TColor color)
{
    for (int i = 0; i < count(); ++i) {
        if (ItemColor(i) == color) {
            m_colorValue = color;
            if (currentIndex() != i)
                setCurrentIndex(i);
            emit ColorChanged();
            return true;
        }
    }
    return false;
}

void TkitoColorComboBox::SetColorValue(TColor color)
{
    // Both tests are needed. When the user picks red while blue is set, the row is already on red
    // by the time ChooseItem gets here, and only m_colorValue still differs.
    if (currentIndex() >= 0 && ItemColor(currentIndex()) == color && m_colorValue == color)
        return;
    if (!FindColor(color)) {
        SetCustomColor(color);
        FindColor(color);
    }
}

void TkitoColorComboBox::SetCustomColor(TColor color)
{
    // Equality alone is not enough: m_customColor starts at 0, and that colour may have no item
    // yet.
    if (color == m_customColor && (m_customItem || listedIndex(color) >= 0))
        return;
    m_customColor = color;
    // A colour in the regular list needs no custom row, so the old one goes. m_customColor keeps
    // the value, and the dialog opens on it.
    if (listedIndex(color) >= 0) {
        if (m_customItem) {
            removeItem(0);
            m_customItem = false;
        }
        return;
    }
    if (m_customItem) {
        setItemText(0, ColorToText(color));
        setItemData(0, color, ColorRole);
    } else {
        insertItem(0, ColorToText(color));
        setItemData(0, color, ColorRole);
        // From here on row 0 belongs to the custom colour; listedIndex and the removal above rely
        // on this flag.
        m_customItem = true;
    }
    ResetItemHeight();
}

void TkitoColorComboBox::ChooseItem(int index)
{
    if (index < 0)
        return;
    const std::optional<TColor> colour = ItemColor(index);
    if (colour) {
        SetColorValue(*colour);
        return;
    }
    QColorDialog dialog(TColorToQColor(m_customColor), this);
    // These slots are static in QColorDialog and so shared by all its dialogs in the program.
    if (m_customItem)
        QColorDialog::setCustomColor(0, TColorToQColor(m_customColor));
    if (runDialog(dialog) != QDialog::Accepted) {
        // The combo has already moved to "Select", so the row has to be set back.
        FindColor(m_colorValue);  // back to the colour chosen before
        return;
    }
    const QColor chosen = dialog.selectedColor();
    // Red goes in the low byte: 255, 128, 0 gives 255 + 128 × 256 = 33023.
    const TColor value = TColor(chosen.red()) | (TColor(chosen.green()) << 8) | (TColor(chosen.blue()) << 16);
    // SetColorValue would add an unlisted colour itself, but for a listed one this call is what
    // records it and removes the old custom row.
    SetCustomColor(value);
    SetColorValue(value);
}

} // namespace kito
