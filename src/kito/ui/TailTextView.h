#pragma once
// A read-only text of lines that come in batches and keep only the last ones: a batch is one
// edit and one scroll, the lines beyond the bound go from the top, and the first line then says
// how many went. So a stream of any length costs what the view shows. UI thread only.
#include <QPlainTextEdit>

namespace kito {

class TailTextView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TailTextView(int maxLines, QWidget* parent = nullptr);

    int maxLines() const { return m_maxLines; }
    // Appends the lines; droppedBefore counts lines that went before they reached the view (a
    // writer that ran ahead), which the note counts too.
    void appendLines(const QStringList& lines, qint64 droppedBefore = 0);
    void appendLine(const QString& line) { appendLines({line}); }
    // Lines let go since the last clear.
    qint64 droppedLines() const { return m_dropped; }
    // The shown lines, the note excepted.
    qint64 shownLines() const { return m_lines; }
    void clearLines();

private:
    void removeFirstLines(qint64 count);
    void showNote();

    int m_maxLines;
    qint64 m_lines = 0;
    qint64 m_dropped = 0;
    bool m_hasNote = false;
};

} // namespace kito
