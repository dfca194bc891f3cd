/*
 * Fills a combo box with the installed font families that pass the option flags and draws each
 * through its own delegate. PopulateList builds the list silently; RebuildList wraps it to carry
 * the selection over when a setting changes. FontChanged comes from three places: a user's choice,
 * SetFontName, and a rebuild that lost the selected family.
 */
#include "TkitoFontComboBox.h"


#include <QFontDatabase>
#include <QPainter>
#include <QStyledItemDelegate>

namespace kito {

namespace {

// Width kept free for the mark. sizeHint and paint both add 6 more, so names start 26 pixels from
// the left edge.
constexpr int MarkWidth = 20;

class FontItemDelegate : public QStyledItemDelegate {
public:
    // The combo is also the delegate's parent and deletes it, so m_combo stays valid as long as
    // the delegate is in use.
    explicit FontItemDelegate(TkitoFontComboBox* combo) : QStyledItemDelegate(combo), m_combo(combo) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width() + MarkWidth + 6,
                     qMax(m_combo->GetItemHeight(), 12 - 1));
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QRect r = option.rect;
        const QString family = index.data().toString();
        // The painter is shared by all the rows, so font and pen changes must not leak into the
        // next one.
        painter->save();
        painter->fillRect(r, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
        const QColor ink = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        if (TkitoFontComboBox::IsTrueType(family)) {
            // The mark of a smoothly scalable font: a small doubled T.
            QFont mark = painter->font();
            mark.setPixelSize(10);
            mark.setBold(true);
            painter->setFont(mark);
            // The back letter is grey and the front one, 4 pixels right and 2 down, has the text
            // colour; on a selected row both take the highlight's text colour.
            painter->setPen(selected ? ink : QColor(0x80, 0x80, 0x80));
            painter->drawText(QRect(r.left() + 2, r.top(), 10, r.height()), Qt::AlignCenter, QStringLiteral("T"));
            painter->setPen(ink);
            painter->drawText(QRect(r.left() + 6, r.top() + 2, 10, r.height()), Qt::AlignCenter, QStringLiteral("T"));
        }
        QFont font = option.font;
        // A symbol font would draw its own name as signs, so such names stay in the list's font.
        if (m_combo->UseFonts() && !TkitoFontComboBox::IsSymbolFont(family))
            font.setFamily(family);
        painter->setFont(font);
        painter->setPen(ink);
        painter->drawText(r.adjusted(MarkWidth + 6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, family);
        painter->restore();
    }

private:
    TkitoFontComboBox* m_combo;
};

} // namespace

TkitoFontComboBox::TkitoFontComboBox(QWidget* parent) : TkitoOwnerDrawComboBox(parent)
{
    setItemDelegate(new FontItemDelegate(this));
    SetSorted(true);
    PopulateList();
    // activated fires on a user's choice, not on setCurrentIndex; the code paths that change the
    // selection themselves emit FontChanged on their own.
    connect(this, &QComboBox::activated, this, [this] {
        if (!m_updating)
            emit FontChanged();
    });
}

bool TkitoFontComboBox::IsTrueType(const QString& family)
{
    return QFontDatabase::isSmoothlyScalable(family);
}

bool TkitoFontComboBox::IsSymbolFont(const QString& family)
{
    return QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol);
}

bool TkitoFontComboBox::IsValidFont(const QString& family, int options)
{
    using namespace FontListOption;
    // Each flag can only reject, so flags combine as "and": sfoTrueTypeOnly with sfoFixedPitchOnly
    // (2 | 4 = 6) demands both. With 0 every family passes.
    if ((options & sfoAnsiOnly) && !QFontDatabase::writingSystems(family).contains(QFontDatabase::Latin))
        return false;
    if ((options & sfoTrueTypeOnly) && !IsTrueType(family))
        return false;
    if ((options & sfoFixedPitchOnly) && !QFontDatabase::isFixedPitch(family))
        return false;
    if (options & sfoOEMFontsOnly)
        return false;  // no font here carries the OEM character set
    if ((options & sfoNoSymbolFonts) && IsSymbolFont(family))
        return false;
    if ((options & sfoScalableOnly) && !QFontDatabase::isScalable(family))
        return false;
    return true;
}

void TkitoFontComboBox::PopulateList()
{
    // Clearing and refilling move the current index; blocking signals hides these passing states
    // from listeners.
    const QSignalBlocker quiet(this);
    clear();
    QStringList families;
    for (const QString& family : QFontDatabase::families()) {
        // Names that differ only in letter case count as one family, and the first is kept.
        if (!families.contains(family, Qt::CaseInsensitive) && IsValidFont(family, m_options))
            families.append(family);
    }
    families.sort(Qt::CaseInsensitive);
    addItems(families);
    ResetItemHeight();
}

void TkitoFontComboBox::RebuildList()
{
    const QString name = FontName();
    m_updating = true;
    PopulateList();
    // A family that the new options filter out gives -1, which leaves nothing selected and
    // FontName() empty.
    const int index = findText(name, Qt::MatchFixedString);
    setCurrentIndex(index);
    m_updating = false;
    // The signal goes out only if the selection was really lost or changed, not on each rebuild.
    if (FontName() != name)
        emit FontChanged();
}

void TkitoFontComboBox::SetDevice(TkitoFontDevice device)
{
    if (device == m_device)
        return;
    m_device = device;
    RebuildList();
}

void TkitoFontComboBox::SetOptions(int options)
{
    if (options == m_options)
        return;
    m_options = options;
    RebuildList();
}

void TkitoFontComboBox::SetUseFonts(bool on)
{
    m_useFonts = on;
    update();
}

void TkitoFontComboBox::SetFontName(const QString& name)
{
    if (name == FontName())
        return;
    // An unknown name clears the selection, and FontChanged is emitted for that too.
    setCurrentIndex(findText(name, Qt::MatchFixedString));
    emit FontChanged();
}

} // namespace kito
