/*
 * Shows a query diagram on a scrollable canvas and turns mouse, keyboard, wheel and drag input
 * into edits of `m_diagram`. Input points are converted from viewport to canvas coordinates and
 * resolved by `hitAt`; a press keeps its hit in `m_pressed`, which later moves and the release act
 * on. Edits of the diagram's content end in `changed`, which emits `diagramChanged`, while moving,
 * sizing and row scrolling end in the silent `boxChanged`. Boxes, rows and links are held as raw
 * pointers, so `forget` has to run whenever such objects go away.
 */
#include "TnoxJXWorkArea.h"

#include "TdlgLnkProp.h"

#include "kito/ui/GuardedCall.h"
#include "kito/ui/MessageBoxes.h"
#include "querybuilder/ProcArguments.h"
#include "querybuilder/QueryBuilderError.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>

namespace querybuilder {

// Format key shared by `rowMimeData`, which writes the payload, and `draggedRow`, which parses it;
// the two must keep the same layout.
const char* const TnoxJXWorkArea::RowMimeType = "application/x-orvandale-query-row";

// The two editors and the row bar are children of the viewport, so they are placed in viewport
// coordinates and must be positioned again when their box moves or scrolls.
TnoxJXWorkArea::TnoxJXWorkArea(QWidget* parent)
    : QAbstractScrollArea(parent), m_aliasEditor(new QLineEdit(viewport())), m_linkDialog(new TdlgLnkProp(this)),
      m_rowScroll(new QTimer(this)), m_paramEditor(new QLineEdit(viewport())),
      m_rowBar(new QScrollBar(Qt::Vertical, viewport()))
{
    // Without tracking, move events arrive only while a button is held, and the hover cursors set
    // in `mouseMoveEvent` would not appear.
    viewport()->setMouseTracking(true);
    viewport()->setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    m_aliasEditor->hide();
    m_aliasEditor->setFrame(false);
    // The filter lets `eventFilter` take Esc before the line edit handles it.
    m_aliasEditor->installEventFilter(this);
    m_paramEditor->hide();
    m_paramEditor->installEventFilter(this);
    m_rowBar->hide();
    // Scrolling rows with the bar must not take the keyboard focus from the canvas, or the arrow
    // keys and the type-ahead would stop working.
    m_rowBar->setFocusPolicy(Qt::NoFocus);
    // `editingFinished` comes on Enter and also on loss of focus, so one edit can raise it twice;
    // `applyAlias` and `applyParameter` therefore ignore a call with no edit pending.
    connect(m_aliasEditor, &QLineEdit::editingFinished, this, [this] { kito::RunGuarded([this] { applyAlias(); }); });
    connect(m_paramEditor, &QLineEdit::editingFinished, this, [this] { kito::RunGuarded([this] { applyParameter(); }); });
    // Reacts to the user moving the bar; `placeRowBar` blocks the signal while it sets the bar
    // itself. Links are recomputed because the rows they join have moved inside the box.
    connect(m_rowBar, &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_selectedBox)
            return;
        m_selectedBox->setTopRow(value);
        m_diagram.recalcLinks(m_selectedBox);
        viewport()->update();
    });
    // One row per tick: a drag resting at the edge of a box scrolls five rows a second.
    m_rowScroll->setInterval(200);
    connect(m_rowScroll, &QTimer::timeout, this, [this] { autoScrollRows(); });
    // The dialog is opened without waiting for it, so its edits are applied from this signal and
    // not after the call that opened it.
    connect(m_linkDialog, &QDialog::accepted, this, [this] {
        m_linkDialog->apply();
        viewport()->update();
        changed();
    });

    const QFontMetrics metrics(font());
    m_diagram.captionHeight = metrics.height() + 4;
    m_diagram.rowHeight = metrics.height();
    // Width a box needs to show its caption in full: the bold text, the buttons, a square as wide
    // as the caption is high, both borders and 6 pixels of space. It reads `captionHeight` at each
    // call and so follows a font change.
    m_diagram.captionExtent = [this](const QString& caption) {
        QFont bold = font();
        bold.setBold(true);
        return QFontMetrics(bold).horizontalAdvance(caption) + TnoxJXTable::ButtonsWidth
               + m_diagram.captionHeight + 2 * TnoxJXTable::BorderWidth + 6;
    };
    updateScrollRanges();
}

TnoxJXWorkArea::~TnoxJXWorkArea() = default;

// Subtracts the scroll position: with the horizontal bar at 300, canvas x 350 is viewport x 50.
QPoint TnoxJXWorkArea::canvasToViewport(QPoint canvas) const
{
    return canvas - QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

// Inverse of `canvasToViewport`. Mouse and drag positions arrive in viewport coordinates and need
// this before they are compared with boxes or links.
QPoint TnoxJXWorkArea::viewportToCanvas(QPoint point) const
{
    return point + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

// The bar's maximum is the part of the canvas that does not fit, so the last page ends exactly at
// the canvas edge. A viewport larger than the canvas gives 0 instead of a negative maximum.
void TnoxJXWorkArea::updateScrollRanges()
{
    const QSize size = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, CanvasSize - size.width()));
    verticalScrollBar()->setRange(0, std::max(0, CanvasSize - size.height()));
    horizontalScrollBar()->setPageStep(size.width());
    verticalScrollBar()->setPageStep(size.height());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
}

void TnoxJXWorkArea::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRanges();
}

void TnoxJXWorkArea::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() != QEvent::FontChange)
        return;
    // Captions and rows follow the font; the boxes keep their heights.
    const QFontMetrics metrics(font());
    // These formulas repeat the ones in the constructor; change both together, or boxes added
    // before and after a font change get different measures.
    m_diagram.captionHeight = metrics.height() + 4;
    m_diagram.rowHeight = metrics.height();
    for (const auto& box : m_diagram.boxes()) {
        box->setCaptionHeight(m_diagram.captionHeight);
        box->setRowHeight(m_diagram.rowHeight);
        // Writes the height the box already has, so that the setter runs again with the new
        // caption and row heights; the links are recomputed only after that.
        box->setHeight(box->height());
        m_diagram.recalcLinks(box.get());
    }
    placeRowBar();
    viewport()->update();
}

// Common end of edits to the diagram's content. The row bar is placed before the signal, so
// listeners find the view up to date.
void TnoxJXWorkArea::changed()
{
    placeRowBar();
    viewport()->update();
    emit diagramChanged();
}

TnoxJXTable* TnoxJXWorkArea::AddTable(const model::Identifier& objectName, const TableFields& fields)
{
    TnoxJXTable* box = m_diagram.AddTable(objectName, fields);
    // A null result means no box was added; selection and listeners are then left alone. Otherwise
    // the box is selected first, so that a `diagramChanged` listener already sees it as the
    // selected one.
    if (box) {
        setSelectedBox(box);
        changed();
    }
    return box;
}

TnoxJXLink* TnoxJXWorkArea::AddLink(TnoxJXTable* first, TnoxJXTable* second, TnoxJXListItem* firstRow,
                                    TnoxJXListItem* secondRow)
{
    TnoxJXLink* link = m_diagram.AddLink(first, second, firstRow, secondRow);
    if (link)
        changed();
    return link;
}

// Drops the pointers this view holds to a box, its rows and its links, and hides the editors open
// on them. Null means everything: in that case no old object is dereferenced here, so
// `diagramReplaced` can call it after the old diagram is gone.
void TnoxJXWorkArea::forget(const TnoxJXTable* box)
{
    if (m_selectedBox == box || !box) {
        m_selectedBox = nullptr;
        m_focusedItem = nullptr;
    }
    if (m_dropBox == box || !box) {
        m_dropBox = nullptr;
        m_dropRow = nullptr;
    }
    if (m_aliasBox == box || !box) {
        m_aliasBox = nullptr;
        m_aliasEditor->hide();
    }
    if (!box || (m_paramRow && m_paramRow->Box == box)) {
        m_paramRow = nullptr;
        m_paramEditor->hide();
    }
    if (!box || (m_selectedLink && m_selectedLink->Join->involves(box)))
        m_selectedLink = nullptr;
    // The box's links are gone by now: the dialog cannot ask its link whether it joined the box.
    if (m_linkDialog->link() && (!box || !m_diagram.hasLink(m_linkDialog->link())))
        m_linkDialog->forgetLink();
    // A press still in progress may point at the removed box or link; with an empty hit the coming
    // move and release events do nothing to it.
    m_pressed = Hit();
}

// The pointers are dropped before the diagram destroys what they point to, and both signals follow
// once the diagram is empty.
void TnoxJXWorkArea::Clear()
{
    forget(nullptr);
    m_diagram.Clear();
    changed();
    emit selectionChanged();
}

// For a diagram whose contents were exchanged from outside: the new contents are kept, only the
// view's pointers into the old ones are dropped.
void TnoxJXWorkArea::diagramReplaced()
{
    forget(nullptr);
    changed();
    emit selectionChanged();
}

// A box and a link are never selected together, so the link goes first. The focused row survives
// only if the same box is selected again. Selecting also brings the box to the front, which
// changes the order of `boxes()`: don't call this while iterating over that list. Null clears both
// selections.
void TnoxJXWorkArea::setSelectedBox(TnoxJXTable* box)
{
    setSelectedLink(nullptr);
    if (m_selectedBox != box)
        m_focusedItem = nullptr;
    m_selectedBox = box;
    if (box)
        m_diagram.BringToFront(box);
    placeRowBar();
    viewport()->update();
    emit selectionChanged();
}

// Writes to the old link and its two rows to take their highlight away, so it must run while that
// link still exists; code that removes links calls it with null first. A new link clears the box
// selection and emits `selectionChanged`; null emits nothing and leaves a selected box as it is.
void TnoxJXWorkArea::setSelectedLink(TnoxJXLink* link)
{
    if (m_selectedLink) {
        m_selectedLink->Selected = false;
        m_selectedLink->LeftItem->Highlighted = false;
        m_selectedLink->RightItem->Highlighted = false;
    }
    m_selectedLink = link;
    if (link) {
        if (m_selectedBox) {
            m_selectedBox = nullptr;
            m_focusedItem = nullptr;
        }
        link->Selected = true;
        link->LeftItem->Highlighted = true;
        link->RightItem->Highlighted = true;
        placeRowBar();
        emit selectionChanged();
    }
    viewport()->update();
}

// Fits the one shared row bar to the selected box, or hides it if the box is collapsed or all its
// rows fit. With 12 rows and 5 visible the range is 0 to 7 and a page is 4 rows, so one row stays
// in sight when paging.
void TnoxJXWorkArea::placeRowBar()
{
    TnoxJXTable* box = m_selectedBox;
    if (!box || !box->expanded() || int(box->Items.size()) <= box->visibleRows()) {
        m_rowBar->hide();
        return;
    }
    const QRect fields = box->fieldsRect();
    // `QRect::right()` is the last column inside the rectangle, hence the + 1 before the bar's
    // width is taken off.
    const QRect area(canvasToViewport(QPoint(fields.right() + 1 - TnoxJXTable::ScrollBarWidth, fields.top())),
                     QSize(TnoxJXTable::ScrollBarWidth, fields.height()));
    // `setRange` may clamp the bar's old value and emit `valueChanged`, which would write that
    // value into the box as its top row before `setValue` has read the real one.
    const QSignalBlocker blocker(m_rowBar);
    m_rowBar->setGeometry(area);
    m_rowBar->setRange(0, int(box->Items.size()) - box->visibleRows());
    m_rowBar->setPageStep(std::max(1, box->visibleRows() - 1));
    m_rowBar->setValue(box->topRow());
    m_rowBar->show();
}

// Boxes are asked before links and the first hit wins, so a box covers the links behind it. A
// `hitTest` of 0 is a miss. The empty result has neither box nor link, which callers test before
// they use the code.
TnoxJXWorkArea::Hit TnoxJXWorkArea::hitAt(QPoint viewportPoint) const
{
    const QPoint canvas = viewportToCanvas(viewportPoint);
    for (const auto& box : m_diagram.boxes())
        if (const int code = box->hitTest(canvas))
            return Hit{box.get(), nullptr, code};
    for (const auto& link : m_diagram.links())
        if (const int code = link->hitTest(canvas))
            return Hit{nullptr, link.get(), code};
    return {};
}

QString TnoxJXWorkArea::hintAt(QPoint viewportPoint) const
{
    const Hit hit = hitAt(viewportPoint);
    if (hit.link)
        return hit.link->GetHint();
    if (!hit.box)
        return {};
    const QPoint canvas = viewportToCanvas(viewportPoint);
    switch (hit.code) {
    case HitButtons:
        switch (hit.box->buttonAt(canvas.x())) {
        case CaptionButton::Collapse:
            return QStringLiteral("Collapse/Expand table");
        case CaptionButton::Unlink:
            return QStringLiteral("Unlink table");
        case CaptionButton::Close:
            return QStringLiteral("Close table");
        default:
            return {};
        }
    case HitFields:
        // The type text carries doubled ampersands, as menu texts need them; a tool tip would show
        // both, so they are made single.
        if (const TnoxJXListItem* row = hit.box->itemAt(canvas))
            return row->Name + QStringLiteral(" (") + FieldTypeText(row->DataType).replace(QStringLiteral("&&"), QStringLiteral("&"))
                   + QLatin1Char(')');
        return {};
    case HitCheckAll:
        // State 2 means all fields are checked. The tip names what a click will do, matching the 2
        // to 0, otherwise 2, rule in `mousePressEvent`.
        return hit.box->CheckAllState == 2 ? QStringLiteral("Unselect all fields") : QStringLiteral("Select all fields");
    case HitCaption:
        return QStringLiteral("Double click for edit alias");
    default:
        return {};
    }
}

bool TnoxJXWorkArea::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString hint = hintAt(help->pos());
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hint, viewport());
        // The tool tip event is fully handled, also when there is no hint: an old tip is then
        // hidden, not left standing over another object.
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void TnoxJXWorkArea::mousePressEvent(QMouseEvent* event)
{
    kito::RunGuarded([&] {
        // Taking the focus comes before hiding the editor: the loss of focus lets an unfinished
        // alias be applied, and `applyAlias` ignores an editor that is already hidden.
        setFocus();
        m_aliasEditor->hide();
        const QPoint canvas = viewportToCanvas(event->position().toPoint());
        m_pressed = hitAt(event->position().toPoint());
        m_pressPoint = event->position().toPoint();
        m_pressedButton = CaptionButton::None;
        m_bendIndex = -1;
        if (m_pressed.box) {
            // A press on the box already selected skips this call, which would emit
            // `selectionChanged` once more.
            if (m_pressed.box != m_selectedBox)
                setSelectedBox(m_pressed.box);
        } else if (m_pressed.link) {
            setSelectedLink(m_pressed.link);
        } else {
            setSelectedBox(nullptr);
        }
        // Selection above works for each button, so a right click selects its object before the
        // context menu opens; only the left button starts anything further.
        if (event->button() != Qt::LeftButton)
            return;
        TnoxJXTable* box = m_pressed.box;
        if (box) {
            if (m_pressed.code == HitCheckAll) {
                // From state 2 all fields are cleared; from none or some checked, all become
                // checked. Listeners then get one signal per field row, while parameter rows are
                // passed over.
                m_diagram.setAllChecked(box, box->CheckAllState == 2 ? 0 : 2);
                for (const auto& row : box->Items)
                    if (row->Kind == RowKind::Field)
                        emit fieldCheckChanged(box, row.get());
                changed();
            } else if (m_pressed.code == HitButtons) {
                m_pressedButton = box->buttonAt(canvas.x());
            } else if (m_pressed.code == HitFields) {
                // Null when the press hits no row; the drag, double-click and key handlers test
                // for that.
                m_focusedItem = box->itemAt(canvas);
            } else if (m_pressed.code <= HitCaption) {
                // Pointer offset within the box, so that the box doesn't jump to the pointer on
                // the first move. Box at x 100, press at 130: the offset is 30, and moving to 180
                // puts the box at 150.
                m_grab = canvas - QPoint(box->left(), box->top());
            }
        } else if (m_pressed.link && m_pressed.code == HitBendPoint) {
            m_bendIndex = m_pressed.link->bendPointAt(canvas);
        }
        viewport()->update();
    });
}

// Applies one mouse move to the pressed box, which the caller has checked is not null. A caption
// press moves the box, an edge press sizes it, and a corner press runs two of the tests below, one
// for each direction.
void TnoxJXWorkArea::dragBox(QPoint canvas)
{
    TnoxJXTable* box = m_pressed.box;
    const int code = m_pressed.code;
    const QPoint p = canvas - QPoint(box->left(), box->top());
    if (code == HitCaption) {
        // Keeps the whole box on the canvas, its size taken off the upper limit.
        const int left = std::clamp(canvas.x() - m_grab.x(), 0, CanvasSize - box->width());
        const int top = std::clamp(canvas.y() - m_grab.y(), 0, CanvasSize - box->boundsRect().height());
        box->moveTo(left, top);
        const QPoint pointer = canvasToViewport(canvas);
        const QRect client = viewport()->rect();
        // Scrolls by the distance the pointer has left the viewport: 12 pixels past the right edge
        // scroll 12 pixels, so a faster pull scrolls faster.
        if (pointer.x() > client.right())
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() + pointer.x() - client.right());
        else if (pointer.x() < 0)
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() + pointer.x());
        if (pointer.y() > client.bottom())
            verticalScrollBar()->setValue(verticalScrollBar()->value() + pointer.y() - client.bottom());
        else if (pointer.y() < 0)
            verticalScrollBar()->setValue(verticalScrollBar()->value() + pointer.y());
    } else {
        // `p` is measured from the box's current corner. Left and top therefore take a difference,
        // limited so that the edge stops at canvas 0: a box at x 40 accepts no less than -40.
        // Right and bottom take the new size itself, limited by the canvas end.
        if (code == HitLeft || code == HitTopLeft || code == HitBottomLeft)
            box->resizeLeft(std::max(p.x() - m_grab.x(), -box->left()));
        if (code == HitTop || code == HitTopLeft || code == HitTopRight)
            box->resizeTop(std::max(p.y() - m_grab.y(), -box->top()));
        if (code == HitRight || code == HitTopRight || code == HitBottomRight)
            box->setWidth(std::min(p.x(), CanvasSize - box->left()));
        if (code == HitBottom || code == HitBottomLeft || code == HitBottomRight)
            box->setHeight(std::min(p.y(), CanvasSize - box->top()));
    }
    boxChanged(box);
}

// Follow-up for geometry and row scrolling: links, row bar and paint are refreshed but
// `diagramChanged` is not emitted, since this runs on every mouse move of a drag.
void TnoxJXWorkArea::boxChanged(TnoxJXTable* box)
{
    m_diagram.recalcLinks(box);
    placeRowBar();
    viewport()->update();
}

void TnoxJXWorkArea::mouseMoveEvent(QMouseEvent* event)
{
    kito::RunGuarded([&] {
        const QPoint point = event->position().toPoint();
        const QPoint canvas = viewportToCanvas(point);
        // With no left button held this is plain hovering, and only the cursor shape changes.
        if (!(event->buttons() & Qt::LeftButton)) {
            const Hit hit = hitAt(point);
            Qt::CursorShape shape = Qt::ArrowCursor;
            switch (hit.code) {
            case HitLeft:
            case HitRight:
                shape = Qt::SizeHorCursor;
                break;
            case HitTop:
            case HitBottom:
                shape = Qt::SizeVerCursor;
                break;
            case HitTopLeft:
            case HitBottomRight:
                shape = Qt::SizeFDiagCursor;
                break;
            case HitBottomLeft:
            case HitTopRight:
                shape = Qt::SizeBDiagCursor;
                break;
            case HitAnchor:
                shape = Qt::UpArrowCursor;
                break;
            case HitBendPoint:
                shape = Qt::SizeAllCursor;
                break;
            default:
                break;
            }
            viewport()->setCursor(shape);
            return;
        }
        // Relies on the order of the hit codes: the edges, the corners and the caption must stay
        // one unbroken range from `HitLeft` to `HitCaption`. `mousePressEvent` depends on the same
        // upper limit.
        if (m_pressed.box && m_pressed.code >= HitLeft && m_pressed.code <= HitCaption) {
            m_aliasEditor->hide();
            dragBox(canvas);
        } else if (m_pressed.box && m_pressed.code == HitFields && m_focusedItem
                   && m_focusedItem->Kind == RowKind::Field
                   && (point - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
            const QRect row = m_pressed.box->itemRect(m_pressed.box->indexOf(m_focusedItem));
            // A drag starts only from a press right of the check square, which is one row height
            // wide. With the row's left at 100 and a row height of 16, a press at 117 can drag,
            // while one at 116 is left for `mouseReleaseEvent` to toggle.
            if (canvasToViewport(row.topLeft()).x() + m_pressed.box->rowHeight() < m_pressPoint.x()) {
                // The drag runs its own event loop and takes the button release, so the press is
                // ended here; otherwise it would still be pending after the drop.
                m_pressed = Hit();
                startRowDrag();
            }
        } else if (m_pressed.link && m_bendIndex >= 0) {
            // Follows the pointer with repaints only; `mouseReleaseEvent` reports the edit once.
            m_pressed.link->SetPoint(m_bendIndex, canvas);
            m_pressed.link->RecalcPoints();
            viewport()->update();
        }
    });
}

void TnoxJXWorkArea::mouseReleaseEvent(QMouseEvent* event)
{
    kito::RunGuarded([&] {
        // Works on a copy and clears the member first, so no press is left pending whatever the
        // handlers below close or remove.
        const Hit pressed = m_pressed;
        m_pressed = Hit();
        if (event->button() != Qt::LeftButton || !pressed.box) {
            if (pressed.link && m_bendIndex >= 0)
                changed();
            m_bendIndex = -1;
            return;
        }
        const QPoint canvas = viewportToCanvas(event->position().toPoint());
        TnoxJXTable* box = pressed.box;
        if (pressed.code == HitButtons) {
            const CaptionButton button = m_pressedButton;
            m_pressedButton = CaptionButton::None;
            // As with usual buttons, sliding off before the release cancels the click: it must end
            // on the same button where it began.
            if (button != CaptionButton::None && box->hitTest(canvas) == HitButtons && box->buttonAt(canvas.x()) == button)
                pressCaptionButton(box, button);
            viewport()->update();
        } else if (pressed.code == HitFields) {
            TnoxJXListItem* row = box->itemAt(canvas);
            const QRect rect = box->itemRect(box->indexOf(row));
            // Toggles only if press and release are on the same row and the release is within the
            // check square, the part from which no drag starts.
            if (row && row == m_focusedItem && canvas.x() >= rect.left() && canvas.x() <= rect.left() + box->rowHeight())
                toggleRow(row);
        }
    });
}

// The second press of a double click arrives here and not in `mousePressEvent`, so `m_focusedItem`
// is the row chosen by the first press.
void TnoxJXWorkArea::mouseDoubleClickEvent(QMouseEvent* event)
{
    kito::RunGuarded([&] {
        const Hit hit = hitAt(event->position().toPoint());
        if (hit.link) {
            setSelectedLink(hit.link);
            openLinkDialog(hit.link);
        } else if (hit.box && hit.code == HitCaption) {
            startAliasEdit(hit.box);
        } else if (hit.box && hit.code == HitFields && m_focusedItem) {
            toggleRow(m_focusedItem);
        }
    });
}

void TnoxJXWorkArea::pressCaptionButton(TnoxJXTable* box, CaptionButton button)
{
    switch (button) {
    case CaptionButton::Collapse:
        box->setExpanded(!box->expanded());
        boxChanged(box);
        break;
    case CaptionButton::Unlink:
        // Deselected before the links are removed, because `setSelectedLink` still writes to the
        // old link.
        if (m_selectedLink && m_selectedLink->Join->involves(box))
            setSelectedLink(nullptr);
        m_diagram.unlinkBox(box);
        changed();
        break;
    case CaptionButton::Close:
        closeBox(box);
        break;
    default:
        break;
    }
}

void TnoxJXWorkArea::closeBox(TnoxJXTable* box)
{
    if (m_selectedLink && m_selectedLink->Join->involves(box))
        setSelectedLink(nullptr);
    // Read before `forget` clears `m_selectedBox`; otherwise the closing of the selected box could
    // not be reported.
    const bool selected = box == m_selectedBox;
    // The diagram may refuse to close the box; it then stays, and neither signal about the
    // diagram's change nor `forget` follows.
    if (!m_diagram.closeBox(box))
        return;
    forget(box);
    changed();
    if (selected)
        emit selectionChanged();
}

void TnoxJXWorkArea::deleteLink(TnoxJXLink* link)
{
    if (link == m_selectedLink)
        setSelectedLink(nullptr);
    // The optional callback can veto the removal; without one, removal is allowed.
    if (m_diagram.canAddRemoveLink && !m_diagram.canAddRemoveLink(link, AddRemove::Remove))
        return;
    m_diagram.RemoveLink(link);
    changed();
}

// A parameter row has a value to edit instead of a check mark. If `editParameter` is set it does
// the editing and answers whether something changed; otherwise the editor opens in the row. Field
// rows flip their check and report it through `fieldCheckChanged`, not `diagramChanged`.
void TnoxJXWorkArea::toggleRow(TnoxJXListItem* row)
{
    if (row->Kind == RowKind::Parameter) {
        if (!editParameter) {
            startParameterEdit(row);
            return;
        }
        if (editParameter(row))
            changed();
        viewport()->update();
        return;
    }
    m_diagram.setChecked(row, !row->Checked);
    emit fieldCheckChanged(row->Box, row);
    viewport()->update();
}

void TnoxJXWorkArea::startAliasEdit(TnoxJXTable* box)
{
    setSelectedBox(box);
    // Marks the edit as pending. `applyAlias` and Esc clear it, and a cleared pointer makes a late
    // `editingFinished` harmless.
    m_aliasBox = box;
    const QRect text = box->captionTextRect().translated(0, 1);
    openEditor(m_aliasEditor, QRect(canvasToViewport(text.topLeft()), text.size()), box->GetAliasOrName());
}

void TnoxJXWorkArea::openEditor(QLineEdit* editor, const QRect& place, const QString& text)
{
    editor->setGeometry(place);
    editor->setText(text);
    editor->selectAll();
    editor->show();
    editor->setFocus();
}

// Scrolls by the least amount that shows the row. With 5 visible rows from row 0, index 7 gives
// top row 3, so rows 3 to 7 are seen; a row already in view changes nothing but the repaint.
void TnoxJXWorkArea::scrollRowIntoView(TnoxJXTable* box, int index)
{
    if (index < box->topRow())
        box->setTopRow(index);
    else if (index >= box->topRow() + box->visibleRows())
        box->setTopRow(index - box->visibleRows() + 1);
    boxChanged(box);
}

void TnoxJXWorkArea::applyAlias()
{
    if (!m_aliasEditor->isVisible() || !m_aliasBox)
        return;
    TnoxJXTable* box = m_aliasBox;
    // Cleared before the focus moves and the editor hides: both can raise `editingFinished` again,
    // and the nested call must find no edit pending.
    m_aliasBox = nullptr;
    setFocus();
    m_aliasEditor->hide();
    m_diagram.setAlias(box, m_aliasEditor->text());
    // The box grows to fit a longer caption but never shrinks, so a width the user has set is
    // kept.
    box->setWidth(std::max(box->width(), m_diagram.captionExtent(box->GetCaption()) + 2));
    boxChanged(box);
    changed();
}

void TnoxJXWorkArea::startParameterEdit(TnoxJXListItem* row)
{
    TnoxJXTable* box = row->Box;
    const int index = box->indexOf(row);
    m_paramRow = row;
    const QRect rect = box->itemRect(index);
    const QString text = ProcArgumentShownText(*row, index);
    m_paramEditor->setPlaceholderText(row->Name);
    // A shown text starting with a colon is not a typed value, so the editor opens empty with the
    // parameter's name as placeholder. The editor starts one row height in from the row's left and
    // is at least 80 pixels wide, even in a narrow box.
    openEditor(m_paramEditor,
               QRect(canvasToViewport(rect.topLeft() + QPoint(box->rowHeight(), 0)),
                     QSize(std::max(80, rect.width() - box->rowHeight()), rect.height() + 4)),
               text.startsWith(QLatin1Char(':')) ? QString() : text);
}

void TnoxJXWorkArea::applyParameter()
{
    if (!m_paramEditor->isVisible() || !m_paramRow)
        return;
    TnoxJXListItem* row = m_paramRow;
    m_paramRow = nullptr;
    setFocus();
    m_paramEditor->hide();
    const QString text = m_paramEditor->text().trimmed();
    // Blank input is passed on as a lone colon. Refused input throws after the editor has closed,
    // so `changed` is not reached; the slot that calls this runs inside `RunGuarded`.
    if (!assignTypedProcArgument(*row, text.isEmpty() ? QStringLiteral(":") : text))
        throw QueryBuilderError(QStringLiteral("%1 is not a value for parameter %2").arg(text, row->Name));
    changed();
}

bool TnoxJXWorkArea::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_aliasEditor || watched == m_paramEditor) && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Esc leaves without applying.
        if (watched == m_aliasEditor)
            m_aliasBox = nullptr;
        else
            m_paramRow = nullptr;
        setFocus();
        static_cast<QWidget*>(watched)->hide();
        // Consumes the key, so Esc goes no further than the editor.
        return true;
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

// `open` returns at once, so the link can be removed while the dialog is up; `forget` then makes
// the dialog let go of it.
void TnoxJXWorkArea::openLinkDialog(TnoxJXLink* link)
{
    m_linkDialog->setLink(link);
    m_linkDialog->open();
}

void TnoxJXWorkArea::contextMenuEvent(QContextMenuEvent* event)
{
    kito::RunGuarded([&] {
        const Hit hit = hitAt(event->pos());
        const QPoint canvas = viewportToCanvas(event->pos());
        auto* menu = new QMenu(this);
        // `popup` does not wait, so the menu has to delete itself when it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // The menu runs on its own: each action checks that its object still exists.
        auto boxAlive = [this](TnoxJXTable* box) { return m_diagram.boxIndex(box) >= 0; };
        auto linkAlive = [this](TnoxJXLink* link) { return m_diagram.hasLink(link); };
        if (hit.box && hit.code == HitCaption) {
            TnoxJXTable* box = hit.box;
            // The lambdas copy the pointer and the clicked canvas point, since `hit` and `canvas`
            // are gone by the time an action runs. The pointer is only compared against the
            // diagram's lists until it is known to exist.
            menu->addAction(QStringLiteral("Delete table"), this, [=, this] {
                if (boxAlive(box))
                    kito::RunGuarded([&] { closeBox(box); });
            });
            menu->addSeparator();
            menu->addAction(QStringLiteral("Rename table"), this, [=, this] {
                if (boxAlive(box))
                    startAliasEdit(box);
            });
        } else if (hit.link && (hit.code == HitFields || hit.code == HitBendPoint)) {
            TnoxJXLink* link = hit.link;
            if (hit.code == HitBendPoint)
                menu->addAction(QStringLiteral("Delete point"), this, [=, this] {
                    if (linkAlive(link) && link->deletePoint(canvas))
                        changed();
                });
            else
                menu->addAction(QStringLiteral("Insert point"), this, [=, this] {
                    if (linkAlive(link) && link->insertPoint(canvas))
                        changed();
                });
            menu->addSeparator();
            menu->addAction(QStringLiteral("Delete link"), this, [=, this] {
                if (!linkAlive(link))
                    return;
                const QString text = QStringLiteral("Are you really want to delete link between") + QLatin1Char(' ')
                                     + QStringLiteral("\r\n") + link->Join->First->TableName + QLatin1Char(' ')
                                     + QStringLiteral("and") + QLatin1Char(' ') + link->Join->Second->TableName;
                // The message box runs an event loop in which the link may disappear, so it is
                // looked up again before it is deleted.
                if (kito::KtMessageDlg(text, kito::MsgDlgType::Confirmation, kito::MsgDlgBtn::YesNo) != kito::ModalResult::No
                    && linkAlive(link))
                    deleteLink(link);
            });
            menu->addAction(QStringLiteral("Property"), this, [=, this] {
                if (linkAlive(link))
                    kito::RunGuarded([&] { openLinkDialog(link); });
            });
        }
        // An empty menu would never be shown and so never close, which is what deletes it; it is
        // deleted by hand.
        if (menu->actions().isEmpty())
            delete menu;
        else
            menu->popup(event->globalPos());
    });
}

void TnoxJXWorkArea::keyPressEvent(QKeyEvent* event)
{
    kito::RunGuarded([&] {
        const int key = event->key();
        if (!m_selectedBox) {
            QAbstractScrollArea::keyPressEvent(event);
            return;
        }
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // The key counts as handled even with no focused row, so it is not passed on to the
            // base class.
            if (m_focusedItem)
                toggleRow(m_focusedItem);
            return;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            moveFocus(key);
            return;
        default:
            break;
        }
        const QString typed = event->text().toUpper();
        if (typed.size() == 1 && typed.at(0).isLetterOrNumber())
            searchRow(typed);
        else
            QAbstractScrollArea::keyPressEvent(event);
    });
}

// Finds the first row whose name or field name starts with the letters typed in quick succession.
// C and then U within a second search for CU; after a longer pause U starts anew. `typed` must be
// upper case, as both names are compared in upper case. Without a match the focus stays, but the
// letter remains part of the search text until the pause.
void TnoxJXWorkArea::searchRow(const QString& typed)
{
    if (!m_searchClock.isValid() || m_searchClock.elapsed() > 1000)
        m_search.clear();
    m_searchClock.restart();
    m_search += typed;
    TnoxJXTable* box = m_selectedBox;
    for (const auto& row : box->Items) {
        if (row->Name.toUpper().startsWith(m_search) || row->FieldName.toUpper().startsWith(m_search)) {
            m_focusedItem = row.get();
            scrollRowIntoView(box, box->indexOf(row.get()));
            return;
        }
    }
}

void TnoxJXWorkArea::moveFocus(int key)
{
    TnoxJXTable* box = m_selectedBox;
    const int count = int(box->Items.size());
    if (count == 0)
        return;
    const int current = m_focusedItem ? box->indexOf(m_focusedItem) : -1;
    // With no focused row, whichever key is pressed picks the top visible row instead of moving.
    int target = current < 0 ? box->topRow() : current;
    if (current >= 0) {
        switch (key) {
        case Qt::Key_Right:
        case Qt::Key_Down:
            target = current + 1;
            break;
        case Qt::Key_Left:
        case Qt::Key_Up:
            target = current - 1;
            break;
        case Qt::Key_PageUp:
            // A page is one row less than the visible count, so one row stays as context. With 5
            // visible, row 3 goes down to 7, and up to -1, which the clamp below turns into row 0.
            target = current + 1 - box->visibleRows();
            break;
        case Qt::Key_PageDown:
            target = current + box->visibleRows() - 1;
            break;
        case Qt::Key_Home:
            target = 0;
            break;
        default:
            target = count - 1;
        }
    }
    // `count` is at least 1 here, so the limits are in order. At either end the target equals the
    // current row and nothing is done.
    target = std::clamp(target, 0, count - 1);
    if (target == current)
        return;
    m_focusedItem = box->Items[std::size_t(target)].get();
    scrollRowIntoView(box, target);
}

bool TnoxJXWorkArea::event(QEvent* event)
{
    // Tab walks the boxes: the back-most comes to the front each time; Shift+Tab takes the
    // box behind the selected one.
    if (event->type() == QEvent::KeyPress) {
        // Tab is taken in `event` because the base class uses it to move the focus between widgets
        // before `keyPressEvent` would see it. With no boxes it keeps that usual meaning.
        const int key = static_cast<QKeyEvent*>(event)->key();
        const auto& boxes = m_diagram.boxes();
        if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !boxes.empty()) {
            if (key == Qt::Key_Tab || !m_selectedBox) {
                // Taking the last box each time visits all of them: from A, B, C the order becomes
                // C, A, B, then B, C, A, then A, B, C again.
                setSelectedBox(boxes.back().get());
            } else {
                // The limit keeps the index valid when the selected box is the last in the list,
                // as with a single box.
                const int index = std::min(m_diagram.boxIndex(m_selectedBox) + 1, int(boxes.size()) - 1);
                setSelectedBox(boxes[std::size_t(index)].get());
            }
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void TnoxJXWorkArea::wheelEvent(QWheelEvent* event)
{
    const Hit hit = hitAt(event->position().toPoint());
    // Over a box with more rows than fit, the wheel moves the rows, one per 120 units of wheel
    // angle; anywhere else it scrolls the canvas.
    if (hit.box && hit.code == HitFields && int(hit.box->Items.size()) > hit.box->visibleRows()) {
        hit.box->setTopRow(hit.box->topRow() - event->angleDelta().y() / 120);
        boxChanged(hit.box);
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

// Describes the row by this view's address, the box's place and the row's place, such as 0:3 for
// the fourth row of the front box, and adds alias and field name as plain text for other targets.
// The caller takes over the returned object; `startRowDrag` hands it to its drag.
QMimeData* TnoxJXWorkArea::rowMimeData(const TnoxJXListItem* row) const
{
    auto* data = new QMimeData;
    const int box = m_diagram.boxIndex(row->Box);
    data->setData(QString::fromLatin1(RowMimeType),
                  QStringLiteral("%1:%2:%3").arg(quintptr(this)).arg(box).arg(row->Box->indexOf(row)).toLatin1());
    data->setText(row->Box->GetAliasOrName() + QLatin1Char('.') + row->Name);
    return data;
}

// Turns the payload back into a row, or null for foreign data. The address in the first part
// refuses rows of another work area, and both places are checked against the lists. Places refer
// to the present order, so boxes must not be reordered while a drag is running.
TnoxJXListItem* TnoxJXWorkArea::draggedRow(const QMimeData* data) const
{
    if (!data || !data->hasFormat(QString::fromLatin1(RowMimeType)))
        return nullptr;
    const QList<QByteArray> parts = data->data(QString::fromLatin1(RowMimeType)).split(':');
    if (parts.size() != 3 || parts.at(0).toULongLong() != quintptr(this))
        return nullptr;
    const int box = parts.at(1).toInt();
    const int row = parts.at(2).toInt();
    if (box < 0 || box >= int(m_diagram.boxes().size()))
        return nullptr;
    const TnoxJXTable& table = *m_diagram.boxes()[std::size_t(box)];
    if (row < 0 || row >= int(table.Items.size()))
        return nullptr;
    return table.Items[std::size_t(row)].get();
}

// Returns the row a link could be dropped on, or null. Only the first box whose field area is
// under the pointer counts: if it is the dragged row's own box, or the diagram refuses the pair,
// no box behind it is tried.
TnoxJXListItem* TnoxJXWorkArea::dropRowAt(const QMimeData* data, QPoint viewportPoint) const
{
    TnoxJXListItem* dragged = draggedRow(data);
    if (!dragged)
        return nullptr;
    const QPoint canvas = viewportToCanvas(viewportPoint);
    for (const auto& box : m_diagram.boxes()) {
        if (box->hitTest(canvas) != HitFields)
            continue;
        if (box.get() == dragged->Box)
            return nullptr;
        TnoxJXListItem* target = box->itemAt(canvas);
        return m_diagram.canLink(dragged, target) ? target : nullptr;
    }
    return nullptr;
}

void TnoxJXWorkArea::startRowDrag()
{
    TnoxJXListItem* row = m_focusedItem;
    if (!row)
        return;
    auto* drag = new QDrag(this);
    QMimeData* data = rowMimeData(row);
    if (m_options.dragFieldName) {
        QFont bold = font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        const QString text = data->text();
        QPixmap picture(metrics.horizontalAdvance(text) + 8, metrics.height() + 4);
        picture.fill(Qt::black);
        QPainter painter(&picture);
        painter.setPen(Qt::white);
        // The rectangle is made one pixel smaller because `drawRect` draws its right and bottom
        // lines just outside the given size, which would be beyond the picture.
        painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
        painter.setFont(bold);
        painter.drawText(picture.rect(), Qt::AlignCenter, text);
        painter.end();
        drag->setPixmap(picture);
        drag->setHotSpot(QPoint(picture.width() / 2, picture.height() / 2));
    }
    drag->setMimeData(data);
    // Blocks until the drop or its cancelling. The lines after it clear the drop marks and the
    // scroll timer for both outcomes.
    drag->exec(Qt::LinkAction | Qt::CopyAction, Qt::LinkAction);
    m_rowScroll->stop();
    m_dropRow = nullptr;
    m_dropBox = nullptr;
    viewport()->update();
}

void TnoxJXWorkArea::dragEnterEvent(QDragEnterEvent* event)
{
    if (draggedRow(event->mimeData()) || (acceptsExternalDrop && acceptsExternalDrop(event->mimeData())))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TnoxJXWorkArea::dragMoveEvent(QDragMoveEvent* event)
{
    // A row of this view takes precedence; only other data is offered to the external callback.
    if (!draggedRow(event->mimeData()) && acceptsExternalDrop && acceptsExternalDrop(event->mimeData())) {
        event->acceptProposedAction();
        return;
    }
    const QPoint point = event->position().toPoint();
    const QPoint canvas = viewportToCanvas(point);
    TnoxJXListItem* target = dropRowAt(event->mimeData(), point);
    // `candidate` is the box under the pointer even if no link is allowed there, so that its rows
    // can still be scrolled and marked; `target` alone decides whether a drop is accepted.
    TnoxJXTable* candidate = nullptr;
    for (const auto& box : m_diagram.boxes())
        if (box->hitTest(canvas) == HitFields) {
            candidate = box.get();
            break;
        }
    const TnoxJXListItem* dragged = draggedRow(event->mimeData());
    if (dragged && candidate == dragged->Box)
        candidate = nullptr;
    m_dropBox = candidate;
    m_dropRow = candidate ? candidate->itemAt(canvas) : nullptr;
    m_rowScrollStep = 0;
    if (candidate) {
        // The upper scroll zone reaches 25 pixels below the caption: with the box at 100 and a
        // caption of 20, y below 145 scrolls up. The lower zone is the last 5 pixels of the box.
        if (canvas.y() < candidate->top() + candidate->captionHeight() + 25)
            m_rowScrollStep = -1;
        else if (canvas.y() > candidate->boundsRect().bottom() - 5)
            m_rowScrollStep = 1;
    }
    // Started only if it is idle: a restart on every move would begin the interval again, and a
    // moving pointer would never see a tick.
    if (m_rowScrollStep != 0 && !m_rowScroll->isActive())
        m_rowScroll->start();
    else if (m_rowScrollStep == 0)
        m_rowScroll->stop();
    viewport()->update();
    if (target) {
        event->setDropAction(Qt::LinkAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TnoxJXWorkArea::autoScrollRows()
{
    // Stops itself when the drag has left the box or its scroll zones.
    if (!m_dropBox || m_rowScrollStep == 0) {
        m_rowScroll->stop();
        return;
    }
    m_dropBox->setTopRow(m_dropBox->topRow() + m_rowScrollStep);
    boxChanged(m_dropBox);
}

void TnoxJXWorkArea::dragLeaveEvent(QDragLeaveEvent*)
{
    m_rowScroll->stop();
    m_dropRow = nullptr;
    m_dropBox = nullptr;
    viewport()->update();
}

void TnoxJXWorkArea::dropEvent(QDropEvent* event)
{
    kito::RunGuarded([&] {
        m_rowScroll->stop();
        TnoxJXListItem* dragged = draggedRow(event->mimeData());
        if (!dragged && acceptsExternalDrop && acceptsExternalDrop(event->mimeData())) {
            event->acceptProposedAction();
            // External data is handed over with the drop point in canvas coordinates, ready for
            // placing something on the diagram.
            if (externalDrop)
                externalDrop(event->mimeData(), viewportToCanvas(event->position().toPoint()));
            return;
        }
        TnoxJXListItem* target = dropRowAt(event->mimeData(), event->position().toPoint());
        m_dropRow = nullptr;
        m_dropBox = nullptr;
        if (!dragged || !target) {
            event->ignore();
            viewport()->update();
            return;
        }
        // The dragged row becomes the first side of the link and the row dropped on the second.
        // `AddLink` emits `diagramChanged` itself if a link was made.
        AddLink(dragged->Box, target->Box, dragged, target);
        event->setDropAction(Qt::LinkAction);
        event->accept();
    });
}

} // namespace querybuilder
