#pragma once
// The text control for every SQL text of the program: QScintilla with our highlighter, an
// error line that the next edit removes, the debugger's execution and breakpoint lines,
// object-name links (Ctrl+click, Ctrl+Enter), block indent and unindent, and the position
// helpers the frames use. Lines and caret columns count from 1 in this interface.
#include "sql/EditorText.h"
#include "sql/TIBwmSQLSyn.h"

#include <Qsci/qsciscintilla.h>

#include <QColor>
#include <QPointer>

#include <functional>
#include <set>

namespace sql {

class EditorDocumentLoader;
class SqlLexer;

class TSQLMemo : public QsciScintilla {
    Q_OBJECT
public:
    // The markers and indicators the control uses; the forms leave these numbers alone.
    enum Marker { MarkerError = 0, MarkerBreakpoint = 1, MarkerExecution = 2, // drawn in this order
                  LineError = 3, LineExecution = 4, LineBreakpoint = 5 };
    static constexpr int IndicatorLink = 8;
    static constexpr int IndicatorLineText = 9;
    // Colours the form's own handler asks for get markers and indicators from here on.
    static constexpr int LineCustomFirst = 10;
    static constexpr int LineCustomCount = 14;
    static constexpr int IndicatorCustomFirst = 10;
    static constexpr int IndicatorCustomCount = 10;

    struct SpecialLineColors {
        bool special = false;
        QColor foreground;
        QColor background;
    };

    // The highlighter is shared (the main window's) and must outlive the control; null gives
    // plain text without links.
    explicit TSQLMemo(QWidget* parent = nullptr, TIBwmSQLSyn* highlighter = nullptr);

    void setHighlighter(TIBwmSQLSyn* highlighter);
    // Replaces the text with UTF-8 bytes as they are (a file's content), without the
    // round trip through QString that setText makes; bytes of code 0 are kept.
    // Like a file load, it empties the undo history.
    void setUtf8Text(const QByteArray& text);
    // Shows a document filled by a loader in place of the current one, as setUtf8Text would
    // show its bytes: the settings the control keeps with its document carry over, and the
    // undo history starts afresh. The loader is empty afterwards.
    void showLoadedDocument(EditorDocumentLoader& loader);
    // The text as the control holds it, UTF-8 bytes with any NUL in them.
    QByteArray utf8Text() const;
    TIBwmSQLSyn* highlighter() const { return m_highlighter; }
    SqlLexer* sqlLexer() const { return m_lexer; }

    int ErrorLine() const { return m_errorLine; }
    void SetErrorLine(int line, int column);
    void ClearErrorLine();
    int ExecutionLine() const { return m_executionLine; }
    void SetExecutionLine(int line); // -1 removes it
    void ShowExecutionLine(int line, int column);
    void AddBreakpointLine(int line);
    void RemoveBreakpointLine(int line);
    QList<int> BreakpointLines() const { return {m_breakpoints.begin(), m_breakpoints.end()}; }
    // The whole-line colours of a line: error, then execution, then breakpoint, the later
    // rule winning; then the form's own handler may change the result.
    SpecialLineColors lineColors(int line) const;
    // The form's own special-line colours, asked for every line when the marks are painted;
    // call RefreshSpecialLines when what it answers changes.
    using SpecialLineColorsHandler = std::function<void(int line, SpecialLineColors& colors)>;
    void setOnSpecialLineColors(SpecialLineColorsHandler handler);
    void RefreshSpecialLines() { refreshLineMarks(); }

    QString WordAtPos(int column, int line) const;
    QString WordAtCaret() const;
    QString CurrentLink() const { return m_currentLink; }
    // (column, line) of the caret gap nearest to a point of the viewport.
    QPoint PixelToCaret(const QPoint& pixel) const;
    QPoint GetCaretPixelPos() const;

    bool FindText(const QString& text, bool matchCase);
    // Selects from a 1-based character offset, lines counting their length plus eolWidth.
    void SelectMemoRange(qint64 offset, qint64 length, int eolWidth = 2);
    void InsertText(const QString& text);
    void SetSelLength(int length);

    int GetCaretX() const;
    int GetCaretY() const;
    void SetCaretX(int column);
    void SetCaretY(int line);
    int GetMemoTopLine() const { return firstVisibleLine() + 1; }
    void SetTopLine(int line) { setFirstVisibleLine(line - 1); }
    void EnsureCaretVisible() { ensureCursorVisible(); }

    QStringList Exclude() const { return m_exclude; }
    void setExclude(const QStringList& names);

    // What the control's owner does with a drag over it: leave it to the editor (dragging text
    // within it), take it, or refuse it. Asked on enter and move (dropping false), and on drop.
    enum class DropAnswer { Default, Accept, Refuse };
    using DropHandler = std::function<DropAnswer(QDropEvent* event, bool dropping)>;
    void setDropHandler(DropHandler handler) { m_dropHandler = std::move(handler); }

public slots:
    void blockIndent();
    void blockUnindent();

signals:
    // A link word was clicked or Ctrl+Entered.
    void OnLink(const QString& name);

protected:
    virtual void DoLink(const QString& name);
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void setupMargins();
    void refreshLineMarks();
    void markLine(int line);
    void markCustomLine(int line, const SpecialLineColors& colors);
    int customMarker(const QColor& background);
    int customIndicator(const QColor& foreground);
    void onTextChanged();
    void updateLink(const QPoint& pixel, Qt::KeyboardModifiers modifiers);
    void clearLinkIndicator();
    int lineCharacters(int line) const;
    bool selectionBounds(LineColumn& begin, LineColumn& end) const;
    void setSelectionColumns(LineColumn begin, LineColumn end);

    QPointer<TIBwmSQLSyn> m_highlighter;
    SqlLexer* m_lexer = nullptr;
    int m_errorLine = -1;
    int m_executionLine = -1;
    std::set<int> m_breakpoints;
    SpecialLineColorsHandler m_onSpecialLineColors;
    QList<QColor> m_customBackgrounds; // marker LineCustomFirst + index
    QList<QColor> m_customForegrounds; // indicator IndicatorCustomFirst + index
    QString m_currentLink;
    QStringList m_exclude;
    DropHandler m_dropHandler;
};

} // namespace sql
