#pragma once
// The rich-text page of the BLOB editor: formatted text with a "File" toolbar (print, undo and
// the clipboard), a "Text" toolbar (underline, bold, italic, strike-out, bullets, alignment,
// font and size) and a ruler whose markers set the paragraph's indents. RTF bytes are read and written through RtfDocument; other bytes show as plain
// text. The page reports a change only when the user edits, so a value that is only looked at
// is never written back.
#include <QWidget>

class QAction;
class QFontComboBox;
class QSpinBox;
class QTextCharFormat;
class QTextEdit;
class QToolBar;

namespace data {

class TRichRuler;

class TRichEditorFm : public QWidget {
    Q_OBJECT
public:
    enum Command { Print, Undo, Cut, Copy, Paste, Underline, Bold, Italic, Strike, Bullets, AlignLeft, AlignRight,
                   Center, CommandCount };

    explicit TRichEditorFm(QWidget* parent = nullptr);

    // Shows the bytes: RTF as formatted text, anything else as text in the character set.
    // Not modified afterwards.
    void loadBytes(const QByteArray& bytes, const QString& charset);
    // The text as RTF.
    QByteArray rtf() const;
    void clear();
    bool isModified() const;
    void setModified(bool modified);
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;

    QTextEdit* editor() const { return m_editor; }
    QAction* action(Command command) const { return m_actions[command]; }
    QFontComboBox* fontBox() const { return m_font; }
    QSpinBox* sizeBox() const { return m_size; }
    QToolBar* fileBar() const { return m_fileBar; }
    QToolBar* textBar() const { return m_textBar; }
    TRichRuler* ruler() const { return m_ruler; }
    // "Line: %3d   Col: %3d" of the caret, and "Modified" while modified.
    QString statusText(int panel) const;

signals:
    // The user changed the text or its formatting.
    void edited();
    // The caret moved or the modified flag changed.
    void statusChanged();

private:
    QAction* addCommand(QToolBar* bar, Command command, const QString& text, const QKeySequence& shortcut = {});
    void buildToolBars();
    void applyFormat(const QTextCharFormat& format);
    void toggleBullets(bool on);
    void setAlignment(Qt::Alignment alignment);
    void setIndents(double left, double firstLine, double right);
    void updateControls();
    void updateCommands();
    void print();

    QTextEdit* m_editor = nullptr;
    QToolBar* m_fileBar = nullptr;
    QToolBar* m_textBar = nullptr;
    QFontComboBox* m_font = nullptr;
    QSpinBox* m_size = nullptr;
    TRichRuler* m_ruler = nullptr;
    QAction* m_actions[CommandCount] = {};
    bool m_filling = false;
};

} // namespace data
