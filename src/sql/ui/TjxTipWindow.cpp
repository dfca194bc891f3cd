/*
 * Places and paints a hint near the caret, as a parameter list or as plain text, with m_mode
 * telling which. For a call, ShowParamHint parses the text before the caret, setCall loads the
 * entries, layoutAndShow measures them into rows and showAt puts the window up; paintEvent then
 * draws from the stored entries, rows and parameter index. ShowHintAt goes to showAt with its own
 * text and no rows. Both paths set m_editor first, because showAt maps positions through that
 * editor's viewport.
 */
#include "TjxTipWindow.h"

#include "CodeInsightWindows.h"
#include "TInsightListF.h"
#include "TSQLMemo.h"

#include "model/TjxDatabase.h"
#include "shell/ShellServices.h"
#include "sql/CallAtCaret.h"
#include "sql/ParameterHint.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QToolTip>
#include <qdrawutil.h>

namespace sql {

TjxTipWindow::TjxTipWindow(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput
                          | Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("ParamHintWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // Measuring and painting both start from font(), so the tooltip font is set on the widget
    // itself.
    setFont(QToolTip::font());
    setPalette(QToolTip::palette());
}

QFont TjxTipWindow::boldFont() const
{
    QFont bold = font();
    bold.setBold(true);
    return bold;
}

void TjxTipWindow::ShowParamHint(TSQLMemo* editor, model::TjxDatabase* database)
{
    const TInsightListF* list = InsightListF();
    if (!editor || !list || list->isVisible())
        return;
    if (!database)
        database = shell::CurrentDatabase();
    // Parsing stops where the selection starts, so selected text does not count as part of the
    // call. The position is Scintilla's own offset, the unit text() takes here.
    const long selectionStart = editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const QString before = editor->text(0, int(selectionStart));
    const int dialect = database ? database->connection().SQLDialect() : 3;
    const CallAtCaret call = FindCallAtCaret(before, dialect);
    if (call.name.trimmed().isEmpty()) {
        HideParamHint();
        return;
    }
    if (!database || !database->IsConnected())
        return;
    const HintCallKind kind = CallKindOf(call.name, database->GetObjectList(model::TjxObjectType::Procedure),
                                         database->GetObjectList(model::TjxObjectType::Function));
    if (kind == HintCallKind::None) {
        HideParamHint();
        return;
    }
    // The hint is already up for this editor. A caret on another line than m_hintLine needs a new
    // layout and place; another parameter on the same line needs only a repaint, which moves the
    // bold.
    if (m_shown && m_mode == Mode::Parameter && m_editor == editor) {
        if (editor->GetCaretY() != m_hintLine) {
            m_parameterIndex = call.parameterIndex;
            layoutAndShow();
        } else if (call.parameterIndex != m_parameterIndex) {
            m_parameterIndex = call.parameterIndex;
            update();
        }
        return;
    }
    // Clears m_shown before the state is replaced, so the window stays hidden when setCall finds
    // no entries.
    HideParamHint();
    m_mode = Mode::Parameter;
    m_editor = editor;
    m_parameterIndex = call.parameterIndex;
    if (setCall(*database, call.name, int(kind)))
        layoutAndShow();
}

// Returns false for a blank name, for a kind that is neither procedure nor function, and for a
// routine without entries; the caller then shows nothing.
bool TjxTipWindow::setCall(model::TjxDatabase& database, const QString& name, int kind)
{
    if (name.trimmed().isEmpty() || (kind != int(HintCallKind::Procedure) && kind != int(HintCallKind::Function)))
        return false;
    m_callName = name;
    m_callKind = kind;
    m_entries = LoadHintEntries(database, name, HintCallKind(kind));
    return !m_entries.isEmpty();
}

// QRect::bottom() is top + height - 1, hence the + 1: with a desktop bottom of 1079 and a height
// of 20 the top becomes 1060. The left edge is corrected last, so a hint wider than the desktop
// keeps its beginning visible.
QRect TjxTipWindow::keptOnDesktop(QRect rect) const
{
    const QScreen* screen = m_editor ? m_editor->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return rect;
    const QRect desktop = screen->availableGeometry();
    if (rect.bottom() > desktop.bottom())
        rect.moveTop(desktop.bottom() - rect.height() + 1);
    if (rect.right() > desktop.right())
        rect.moveLeft(desktop.right() - rect.width() + 1);
    if (rect.left() < desktop.left())
        rect.moveLeft(desktop.left());
    return rect;
}

void TjxTipWindow::layoutAndShow()
{
    if (!m_editor)
        return;
    const QScreen* screen = m_editor->screen();
    const int screenWidth = screen ? screen->geometry().width() : 1024;
    const QFontMetrics regular(font());
    const QFontMetrics bold(boldFont());
    // Rows may take two thirds of the screen width, 1280 of 1920 pixels. The callback measures the
    // current entry in bold, so the layout allows for its extra width.
    const HintRows rows = LayoutHintRows(m_entries, m_parameterIndex, screenWidth * 2 / 3,
                                         [&](const QString& entry, bool isBold) {
                                             return (isBold ? bold : regular).horizontalAdvance(entry);
                                         });
    m_rows = rows.rowOfEntry;
    m_rowCount = rows.rowCount;
    m_hintLine = m_editor->GetCaretY();
    const QPoint caret = m_editor->GetCaretPixelPos();
    const int lineHeight = int(m_editor->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0L));
    const QPoint corner = m_editor->viewport()->mapToGlobal(caret + QPoint(0, lineHeight));
    // The extra 8 and 7 pixels leave room for the frame and the text offsets used in paintEvent.
    // At least one row is counted, so the height never collapses.
    const QRect rect =
        keptOnDesktop(QRect(corner, QSize(rows.widest + 8, regular.height() * std::max(rows.rowCount, 1) + 7)));
    showAt(rect);
}

void TjxTipWindow::showAt(const QRect& rect)
{
    // Kept relative to the viewport, so UpdateParamHintPos can find the place again after the
    // editor has moved on the screen.
    m_savedPosition = m_editor->viewport()->mapFromGlobal(rect.topLeft());
    setGeometry(rect);
    show();
    raise();
    update();
    m_shown = true;
}

void TjxTipWindow::HideParamHint()
{
    m_shown = false;
    hide();
}

void TjxTipWindow::UpdateParamHintPos()
{
    if (!m_shown || !m_editor)
        return;
    QRect rect = geometry();
    rect.moveTopLeft(m_editor->viewport()->mapToGlobal(m_savedPosition));
    // Only across: a hint moved up to stay on the desktop keeps its height.
    const QRect kept = keptOnDesktop(rect);
    rect.moveLeft(kept.left());
    move(rect.topLeft());
}

void TjxTipWindow::ShowHintAt(const QString& text, int x, int y, TSQLMemo* editor)
{
    if (!editor || text.trimmed().isEmpty()) {
        HideParamHint();
        return;
    }
    // The same text already on show is left where it is, even if x or y differ.
    if (m_shown && m_mode == Mode::Plain && m_plainText == text)
        return;
    HideParamHint();
    m_mode = Mode::Plain;
    m_editor = editor;
    m_plainText = text;
    const QPoint at = editor->PixelToCaret(QPoint(x, y));
    const int lineHeight = int(editor->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0L));
    const int top = (at.y() - editor->GetMemoTopLine() + 1) * lineHeight;
    const QPoint corner = editor->viewport()->mapToGlobal(QPoint(x, top));
    const QScreen* screen = editor->screen();
    const int screenWidth = screen ? screen->geometry().width() : 1024;
    const QRect textRect = QFontMetrics(font()).boundingRect(QRect(0, 0, screenWidth, 0), Qt::TextWordWrap, text);
    const QRect rect = keptOnDesktop(QRect(corner, QSize(textRect.width() + 6, textRect.height() + 2 + 4)));
    showAt(rect);
}

void TjxTipWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::ToolTipBase));
    qDrawShadePanel(&painter, rect(), palette(), false, 1);
    painter.setPen(palette().color(QPalette::ToolTipText));
    if (m_mode == Mode::Plain) {
        painter.setFont(font());
        painter.drawText(rect().adjusted(2, 2, 0, 0), Qt::TextWordWrap, m_plainText);
        return;
    }
    const QFontMetrics regular(font());
    const QFontMetrics bold(boldFont());
    const int lineHeight = regular.height();
    int x = 4;
    int line = 0;
    // Row numbers start at 1, so the first entry causes no line break. An entry without a row
    // number stays in the row before it.
    int previousRow = 1;
    int widest = 0;
    for (int i = 0; i < m_entries.size(); ++i) {
        const int row = i < m_rows.size() ? m_rows.at(i) : previousRow;
        if (row != previousRow) {
            ++line;
            x = 4;
            previousRow = row;
        }
        // m_parameterIndex counts from 1; at its initial -1 no entry is bold.
        const bool current = i + 1 == m_parameterIndex;
        painter.setFont(current ? boldFont() : font());
        painter.drawText(QPoint(x, line * lineHeight + 2 + regular.ascent()), m_entries.at(i));
        x += (current ? bold : regular).horizontalAdvance(m_entries.at(i));
        widest = std::max(widest, x);
    }
    // The bold entry may be wider than when the rows were laid out.
    if (width() < widest + 4)
        resize(widest + 4, height());
}

TjxTipWindow& ParamHintWindow()
{
    return CodeInsightWindows::paramHint();
}

void ShowParamHint(TSQLMemo* editor, model::TjxDatabase* database)
{
    ParamHintWindow().ShowParamHint(editor, database);
}

void HideParamHint()
{
    ParamHintWindow().HideParamHint();
}

void UpdateParamHintPos()
{
    ParamHintWindow().UpdateParamHintPos();
}

} // namespace sql
