/*
 * Appends batches of lines to a plain text document and trims it from the top to the bound. The
 * counters m_lines, m_dropped and m_hasNote mirror the document, whose first block is the note
 * once lines were dropped; block numbers are worked out from them, so text must change only
 * through these methods.
 */
#include "TailTextView.h"

#include "kito/BoundedLog.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace kito {

TailTextView::TailTextView(int maxLines, QWidget* parent) : QPlainTextEdit(parent), m_maxLines(std::max(1, maxLines))
{
    setReadOnly(true);
    // An undo history would keep the removed lines in memory.
    setUndoRedoEnabled(false);
}

void TailTextView::appendLines(const QStringList& given, qint64 droppedBefore)
{
    QStringList lines = given;
    m_dropped += droppedBefore;
    // A line holding breaks is as many lines in the view.
    if (std::any_of(lines.cbegin(), lines.cend(), [](const QString& line) { return line.contains(u'\n'); }))
        lines = lines.join(u'\n').split(u'\n');
    // With a bound of 100, a batch of 250 counts 150 as dropped and inserts only the last 100.
    if (lines.size() > m_maxLines) {
        m_dropped += lines.size() - m_maxLines;
        lines = lines.mid(lines.size() - m_maxLines);
    }
    if (lines.isEmpty() && droppedBefore == 0)
        return;
    QScrollBar* bar = verticalScrollBar();
    // Read before the edit, which moves the maximum; a reader who has scrolled up is not pulled to
    // the end.
    const bool atEnd = bar->value() == bar->maximum();
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    if (!lines.isEmpty()) {
        cursor.movePosition(QTextCursor::End);
        const bool empty = m_lines == 0 && !m_hasNote;
        cursor.insertText((empty ? QString() : QStringLiteral("\n")) + lines.join(u'\n'));
        m_lines += lines.size();
    }
    if (m_lines > m_maxLines) {
        const qint64 excess = m_lines - m_maxLines;
        removeFirstLines(excess);
        m_dropped += excess;
        m_lines = m_maxLines;
    }
    if (m_dropped > 0)
        showNote();
    cursor.endEditBlock();
    if (atEnd)
        bar->setValue(bar->maximum());
}

void TailTextView::removeFirstLines(qint64 count)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::Start);
    // The note stays where it is.
    if (m_hasNote)
        cursor.movePosition(QTextCursor::NextBlock);
    const int first = cursor.position();
    // The first line to keep: with a note and a count of 3, blocks 1 to 3 go and block 4 stays.
    const QTextBlock last = document()->findBlockByNumber(int((m_hasNote ? 1 : 0) + count));
    if (!last.isValid())
        return;
    cursor.setPosition(first);
    cursor.setPosition(last.position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void TailTextView::showNote()
{
    const QString note = DroppedLinesNote(m_dropped, m_maxLines);
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::Start);
    if (m_hasNote) {
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(note);
        return;
    }
    // Without lines the note gets no break, because the next append puts one in front of its text.
    cursor.insertText(m_lines > 0 ? note + u'\n' : note);
    m_hasNote = true;
}

void TailTextView::clearLines()
{
    clear();
    m_lines = 0;
    m_dropped = 0;
    m_hasNote = false;
}

} // namespace kito
