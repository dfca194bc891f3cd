/*
 * Shows a popup list of insertable names beside an SQL editor without taking the keyboard focus
 * from it. AddItem() and ClearItems() pass straight to the model, whose roles the delegate reads
 * back to paint the caption, the bold name and the hint of a row. The caller sets Editor before
 * showing the list; focus and mouse events on the list, or an activation of the window, then lead
 * back to that widget. The font is taken from the global options at each show.
 */
#include "TInsightListF.h"

#include "model/Options.h"

#include <QEvent>
#include <QListView>
#include <QPainter>
#include <QVBoxLayout>

namespace sql {

namespace {
// The least row height in pixels; sizeHint() goes above it when the font needs more.
constexpr int ItemHeight = 16;
} // namespace

// Used by both sizeHint() and paint(), so the measured width and the painted position of the names
// agree. With 60 pixels for the caption and 11 for the W, names start 71 pixels in. A caption
// wider than " Procedure" plus a W would run into the names.
int InsightItemDelegate::nameColumn(const QFontMetrics& metrics)
{
    return metrics.horizontalAdvance(QStringLiteral(" Procedure")) + metrics.horizontalAdvance(u'W');
}

// Adds up the parts as paint() lays them out: name column, bold name, a gap of 3, hint, and 2
// spare pixels. The name has to be measured in bold, because the plain font's narrower letters
// would give too small a width. A change to the gap in paint() has to be made here too.
QSize InsightItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QFont bold = option.font;
    bold.setBold(true);
    const QFontMetrics metrics(option.font);
    const int width = nameColumn(metrics) + QFontMetrics(bold).horizontalAdvance(index.data().toString()) + 3
                      + metrics.horizontalAdvance(index.data(InsightListModel::HintRole).toString()) + 2;
    // A larger UI font must not clip the letters.
    return {width, std::max(ItemHeight, metrics.height() + 2)};
}

// Draws the whole row itself, background included, so selection colours come from the palette and
// not from the style. save() and restore() keep the font and pen changes from reaching the next
// row.
void InsightItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;
    painter->save();
    painter->fillRect(option.rect, palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    QRect rect = option.rect;
    const QFontMetrics metrics(option.font);
    painter->setFont(option.font);
    painter->drawText(rect.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      u' ' + index.data(InsightListModel::CaptionRole).toString());
    QFont bold = option.font;
    bold.setBold(true);
    painter->setFont(bold);
    const QString name = index.data().toString();
    const int nameLeft = rect.left() + nameColumn(metrics);
    painter->drawText(rect.adjusted(nameColumn(metrics), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, name);
    const QString hint = index.data(InsightListModel::HintRole).toString();
    if (!hint.isEmpty()) {
        const int hintLeft = nameLeft + QFontMetrics(bold).horizontalAdvance(name) + 3;
        painter->setFont(option.font);
        // The width is held at zero or more, since a long name in a narrow list can put hintLeft
        // beyond the right edge.
        painter->drawText(QRect(hintLeft, rect.top(), std::max(rect.right() - hintLeft, 0), rect.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, hint);
    }
    painter->restore();
}

TInsightListF::TInsightListF(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("InsightListF"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("ListBox"));
    m_list->setModel(&m_model);
    m_list->setItemDelegate(new InsightItemDelegate(m_list));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setUniformItemSizes(true);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->viewport()->setFocusPolicy(Qt::NoFocus);
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);
    layout->addWidget(m_list);
    // The one-pixel border around the list.
    setAutoFillBackground(true);
    QPalette frame = palette();
    frame.setColor(QPalette::Window, palette().color(QPalette::WindowText));
    setPalette(frame);
    // Adds the one-pixel layout margin on either side, which leaves 370 by 146 for the list.
    resize(370 + 2, 146 + 2);
}

bool TInsightListF::AddItem(const QString& name, InsightItemKind kind, const QString& hint, const QString& prefix)
{
    return m_model.AddItem(name, kind, hint, prefix);
}

void TInsightListF::ClearItems()
{
    m_model.ClearItems();
}

// On an empty model this only clears the selection. Otherwise the first row also becomes current,
// so keyboard moves start from it.
void TInsightListF::selectFirst()
{
    m_list->clearSelection();
    if (m_model.rowCount() == 0)
        return;
    const QModelIndex first = m_model.index(0);
    m_list->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect);
    m_list->scrollTo(first);
}

QList<int> TInsightListF::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : m_list->selectionModel()->selectedIndexes())
        rows << index.row();
    // The selection model gives its indexes in no promised order, so they are sorted to match the
    // list.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TInsightListF::MoveInsightList(int dx, int dy)
{
    if (isVisible())
        move(pos() + QPoint(dx, dy));
}

// Reading the options here lets a changed font take effect at the next show. A size of zero or
// less keeps the default point size.
void TInsightListF::showEvent(QShowEvent* event)
{
    const model::Options& options = model::GlobalOptions();
    QFont font(options.SystemFontName);
    if (options.SystemFontSize > 0)
        font.setPointSize(options.SystemFontSize);
    m_list->setFont(font);
    QWidget::showEvent(event);
}

void TInsightListF::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A platform that activates the list anyway (it should not) gives the activation back.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && Editor) {
        Editor->activateWindow();
        Editor->setFocus(Qt::OtherFocusReason);
    }
}

void TInsightListF::giveFocusBack()
{
    if (Editor && !Editor->hasFocus())
        Editor->setFocus(Qt::OtherFocusReason);
}

// Watches the list and its viewport. Returning false lets the list still handle the click, so the
// selection works as usual.
bool TInsightListF::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // The item is still selected by the list; only the focus goes back.
        giveFocusBack();
        break;
    default:
        break;
    }
    return false;
}

} // namespace sql
