// TSQLMemo: block indent and unindent, links under the mouse and the caret, key handling.
#include "TSQLMemo.h"

#include "sql/TIBwmSQLSyn.h"

#include <QCursor>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace sql {

// Gives the selection in 1-based lines and columns, the start before the end whichever way it was
// made. Without a selection it returns false and leaves both arguments untouched.
bool TSQLMemo::selectionBounds(LineColumn& begin, LineColumn& end) const
{
    if (!hasSelectedText())
        return false;
    int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
    getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
    begin = {lineFrom + 1, indexFrom + 1};
    end = {lineTo + 1, indexTo + 1};
    return true;
}

// Accepts positions outside the text and pulls them in, which lets callers shift columns without
// checking them.
void TSQLMemo::setSelectionColumns(LineColumn begin, LineColumn end)
{
    const auto clampColumn = [this](LineColumn at) {
        // The line is clamped first because the column's limit depends on it. A line of four
        // characters allows columns 1 to 5, the last being the gap behind the text.
        at.line = std::clamp(at.line, 1, std::max(lines(), 1));
        at.column = std::clamp(at.column, 1, lineCharacters(at.line) + 1);
        return at;
    };
    begin = clampColumn(begin);
    end = clampColumn(end);
    // The caret goes to the selection's end.
    setSelection(begin.line - 1, begin.column - 1, end.line - 1, end.column - 1);
}

void TSQLMemo::blockIndent()
{
    LineColumn begin, end;
    if (!selectionBounds(begin, end))
        return;
    const int width = tabWidth();
    const QString blanks(width, u' ');
    // A selection ending at the start of a line does not take that line.
    const int lastLine = end.column == 1 ? end.line - 1 : end.line;
    // Groups the insertions so that one undo takes back the whole block.
    beginUndoAction();
    for (int line = begin.line; line <= lastLine; ++line)
        insertAt(blanks, line - 1, 0);
    endUndoAction();
    // An end at column 1 stays put, since its line received no blanks.
    if (end.column != 1)
        end.column += width;
    setSelectionColumns({begin.line, begin.column + width}, end);
}

void TSQLMemo::blockUnindent()
{
    LineColumn begin, end;
    if (!selectionBounds(begin, end))
        return;
    const int width = tabWidth();
    beginUndoAction();
    for (int line = begin.line; line <= end.line; ++line) {
        const long start = SendScintilla(SCI_POSITIONFROMLINE, long(line - 1));
        const long lineEnd = SendScintilla(SCI_GETLINEENDPOSITION, long(line - 1));
        long blanks = 0;
        // Counts at most one tab width of leading spaces and stops at a tab, any other character
        // or the end of the line. With a width of 4, a line that starts with two spaces loses just
        // those two.
        while (blanks < width && start + blanks < lineEnd && SendScintilla(SCI_GETCHARAT, start + blanks) == ' ')
            ++blanks;
        if (blanks > 0)
            SendScintilla(SCI_DELETERANGE, start, blanks);
    }
    endUndoAction();
    // The shifted columns may drop below 1: column 3 with a width of 4 gives -1, which
    // setSelectionColumns raises to 1.
    setSelectionColumns({begin.line, begin.column - width}, {end.line, end.column - width});
}

// Ctrl+click and Ctrl+Enter both end here, so a subclass can override this one method to handle
// links itself.
void TSQLMemo::DoLink(const QString& name)
{
    emit OnLink(name);
}

void TSQLMemo::clearLinkIndicator()
{
    SendScintilla(SCI_SETINDICATORCURRENT, IndicatorLink);
    SendScintilla(SCI_INDICATORCLEARRANGE, 0L, long(length()));
}

// Works out afresh whether the pointer is on a link and leaves the answer in m_currentLink, which
// mousePressEvent reads right after calling it. The underline and the mouse cursor are brought
// into line with it.
void TSQLMemo::updateLink(const QPoint& pixel, Qt::KeyboardModifiers modifiers)
{
    // Remembered before the name is cleared, so that the indicator is wiped over the whole text
    // only when a link was drawn.
    const bool hadLink = !m_currentLink.isEmpty();
    m_currentLink.clear();
    if (!m_highlighter)
        return;
    const QPoint at = PixelToCaret(pixel);
    QString lineText = at.y() <= lines() ? text(at.y() - 1) : QString();
    while (lineText.endsWith(u'\n') || lineText.endsWith(u'\r'))
        lineText.chop(1);
    // A point beside or below the text is on no word, although it maps to the nearest one.
    const bool onText = SendScintilla(SCI_POSITIONFROMPOINTCLOSE, long(pixel.x()), long(pixel.y())) >= 0;
    const WordAt word = onText ? wordAtColumn(lineText, at.x(), m_highlighter->dialect3()) : WordAt{};
    if (hadLink)
        clearLinkIndicator();
    // A link needs Ctrl held down, a word under the pointer and a name that IsSQLLinkName accepts;
    // otherwise m_currentLink stays empty.
    if ((modifiers & Qt::ControlModifier) && !word.text.isEmpty() && IsSQLLinkName(*m_highlighter, word.text)) {
        m_currentLink = word.text;
        fillIndicatorRange(at.y() - 1, word.startColumn - 1, at.y() - 1, word.endColumn - 1, IndicatorLink);
        viewport()->setCursor(Qt::PointingHandCursor);
    } else {
        // The margins lie at the left of the viewport, so a point left of their summed widths gets
        // the arrow instead of the text cursor.
        int gutter = 0;
        for (int margin = 0; margin < margins(); ++margin)
            gutter += marginWidth(margin);
        viewport()->setCursor(pixel.x() < gutter ? Qt::ArrowCursor : Qt::IBeamCursor);
    }
}

void TSQLMemo::mouseMoveEvent(QMouseEvent* event)
{
    QsciScintilla::mouseMoveEvent(event);
    // While a button drags a selection, links stay off.
    if (event->buttons() == Qt::NoButton)
        updateLink(event->position().toPoint(), event->modifiers());
}

void TSQLMemo::mousePressEvent(QMouseEvent* event)
{
    QsciScintilla::mousePressEvent(event);
    // Only a Ctrl+click follows the link: one shown while Ctrl was down stays armed when the key
    // is let go in another window, and a plain click must not open it.
    updateLink(event->position().toPoint(), event->modifiers());
    // Other buttons refresh the link as well, but only the left one follows it.
    if (event->button() == Qt::LeftButton && !m_currentLink.isEmpty())
        DoLink(m_currentLink);
}

void TSQLMemo::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool ctrl = modifiers & Qt::ControlModifier;
    // The event is consumed even without a selection, when the block methods do nothing, so the
    // key never reaches the editor.
    if (ctrl && (modifiers & Qt::ShiftModifier) && (event->key() == Qt::Key_I || event->key() == Qt::Key_U)) {
        event->key() == Qt::Key_I ? blockIndent() : blockUnindent();
        event->accept();
        return;
    }
    // Accepted whether or not the word is a link, so Ctrl+Enter does not reach the editor's own
    // key handling. Both the main and the keypad Enter count.
    if (ctrl && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        const QString word = WordAtCaret();
        if (!word.isEmpty() && m_highlighter && IsSQLLinkName(*m_highlighter, word))
            DoLink(word);
        event->accept();
        return;
    }
    QsciScintilla::keyPressEvent(event);
    // A key event carries no mouse position, so it is taken from QCursor. Control is added by
    // hand, so the link appears whether or not the event already counts the key being pressed.
    if (event->key() == Qt::Key_Control)
        updateLink(viewport()->mapFromGlobal(QCursor::pos()), modifiers | Qt::ControlModifier);
}

// The owner's handler answers first; the editor's own drag handling runs only when it leaves
// the drag to the editor.
template <typename Event>
static void routeDrop(TSQLMemo::DropHandler& handler, Event* event, bool dropping,
                      const std::function<void(Event*)>& editorHandler)
{
    // Without a handler the answer is Default, and the editor treats the drag as usual.
    const TSQLMemo::DropAnswer answer = handler ? handler(event, dropping) : TSQLMemo::DropAnswer::Default;
    if (answer == TSQLMemo::DropAnswer::Default)
        editorHandler(event);
    else
        event->setAccepted(answer == TSQLMemo::DropAnswer::Accept);
}

void TSQLMemo::dragEnterEvent(QDragEnterEvent* event)
{
    // The event type is written out because it cannot be deduced from a lambda passed as a
    // std::function. The qualified call in the lambda goes straight to the base class; an
    // unqualified one would come back here without end.
    routeDrop<QDragEnterEvent>(m_dropHandler, event, false, [this](QDragEnterEvent* e) { QsciScintilla::dragEnterEvent(e); });
}

void TSQLMemo::dragMoveEvent(QDragMoveEvent* event)
{
    routeDrop<QDragMoveEvent>(m_dropHandler, event, false, [this](QDragMoveEvent* e) { QsciScintilla::dragMoveEvent(e); });
}

void TSQLMemo::dropEvent(QDropEvent* event)
{
    routeDrop<QDropEvent>(m_dropHandler, event, true, [this](QDropEvent* e) { QsciScintilla::dropEvent(e); });
}

void TSQLMemo::keyReleaseEvent(QKeyEvent* event)
{
    QsciScintilla::keyReleaseEvent(event);
    // The mirror of the key press: Control is taken out even if the event still reports it, so
    // updateLink removes the link without waiting for the mouse to move.
    if (event->key() == Qt::Key_Control)
        updateLink(viewport()->mapFromGlobal(QCursor::pos()), event->modifiers() & ~Qt::ControlModifier);
}

} // namespace sql
