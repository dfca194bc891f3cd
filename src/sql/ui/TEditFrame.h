#pragma once
// The SQL editing surface that every window showing or editing SQL text embeds: one TSQLMemo
// (EditM) painted by the shared highlighter, with its command set and pop-up menu, caret and
// modified marks in the host's status bar, a read-only mode, names dropped from the explorer,
// case changes, file load and save, bookmarks 0-9, and printing (printer, preview, PDF).
// The host binds it to a database and reads and writes its text. UI thread only; owned by
// its Qt parent.
#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

class QAction;
class QDropEvent;
class QMenu;
class QMimeData;
class QStatusBar;

namespace model {
class TjxDatabase;
}

namespace shell {
class CommandActions;
}

namespace sql {

class TSQLMemo;

class TEditFrame : public QWidget {
    Q_OBJECT
public:
    explicit TEditFrame(QWidget* parent = nullptr);
    ~TEditFrame() override;

    TSQLMemo* EditM = nullptr;
    // Table whose columns stand behind NEW and OLD in code insight (the trigger editor sets it).
    QString TriggerTable;
    // When set, SetModified writes the modified mark into the status bar's second panel.
    bool ShowModifiedInStatus = false;
    // Set by Ctrl+Space: the space typed next is swallowed.
    bool SwallowNextKey = false;
    // Called after every change of the text.
    std::function<void(TEditFrame& frame)> OnChange;

    model::TjxDatabase* Database() const { return m_database; }
    bool ReadOnly() const { return m_readOnly; }
    bool Modified() const { return m_modified; }

    QString GetText() const;
    void SetText(const QString& text);
    void SetReadOnly(bool readOnly);
    // Takes the database (or none): its object names become the highlighter's links, the editor
    // options are applied again, and the highlighter follows the database's dialect.
    void SetDatabase(model::TjxDatabase* database);
    // Only a change is kept and shown.
    void SetModified(bool modified);

    // The host's status bar: panel 0 the caret position, panel 1 the modified mark.
    using StatusPanelWriter = std::function<void(int panel, const QString& text)>;
    void setStatusWriter(StatusPanelWriter writer) { m_statusWriter = std::move(writer); }
    // Gives the status bar two panels (labels) and writes into them.
    void setStatusBar(QStatusBar* statusBar);
    // (column, line), both from 1.
    QPoint GetCaretPos() const;
    QString GetCaretText() const;
    void UpdateStatus();

    // Replaces a non-empty selection and selects the new text.
    void ReplaceSelection(const QString& text);

    // Bookmarks 0-9: set at the caret (column and line), travelling with their line.
    void ToggleBookmark(int number);
    void GotoBookmark(int number);
    bool IsBookmarkSet(int number) const;

    // The editor's text to and from files. A load reads the file in its character set (UTF-8, or
    // the set its SET NAMES names or the user chooses) and a save writes that set back, whole
    // or not at all. False with the reason in `error` on failure; with an empty reason when the
    // user cancelled the choice of the set.
    bool LoadFromFile(const QString& fileName, QString* error = nullptr);
    bool SaveToFile(const QString& fileName, QString* error = nullptr);
    // The Firebird character set of the file last loaded ("UTF8" for a text never loaded).
    QString FileCharset() const { return m_fileCharset; }
    void SetFileCharset(const QString& charset) { m_fileCharset = charset; }

    // The highlighted text on the printer, with date and time, the database's alias and the
    // page number in the page frame.
    bool PrintToPdf(const QString& fileName);
    // The print dialog, then the printer; the preview window. Neither waits.
    void Print();
    void Preview();

    // Drops: whether the frame takes what is dragged from `source`, and the drop itself at a
    // point of the editor's viewport. False for what it does not take.
    bool canAcceptDrop(const QMimeData* data, QObject* source) const;
    bool dropAt(const QMimeData* data, QObject* source, const QPoint& viewportPoint, Qt::KeyboardModifiers modifiers);

    QAction* action(const QString& name) const;
    QMenu* popupMenu() const { return m_popup; }
    // Rebuilds the bookmark sub-menus (each time the menu opens).
    void pmEditPopup();
    // Enables and shows the commands for the selection, the focus, the clipboard and the mode.
    void updateActions();
    // The keys of the window's commands that reach the editor (its actions and shortcuts and
    // those of the widgets around the frame); the editor's key table holds none of them once
    // the frame has been shown.
    QList<QKeySequence> windowShortcuts() const;
    void releaseWindowKeys();

    // The frame whose command runs now (for the providers of the frame's registry commands).
    static TEditFrame* commandFrame();

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    static void setCommandFrame(TEditFrame* frame);
    void createActions();
    void releaseEditorKeys();
    void releaseEditorKey(const QKeySequence& shortcut);
    QAction* addFrameAction(const QString& name, const QString& text, const QKeySequence& shortcut,
                            std::function<void()> handler);
    QAction* addRegistryAction(const QString& command, const QString& text, const QKeySequence& shortcut);
    void buildPopupMenu();
    void ActionsExecute();
    void EditMChange();
    void EditMLink(const QString& name);
    void writeStatus(int panel, const QString& text);
    void applyOptions();
    void changeCase(const std::function<QString(const QString&)>& change);
    // The open or save dialog, without waiting; the chosen file goes to `use`, whose failure is shown.
    void openFileDialog(bool save, const std::function<bool(const QString& file, QString* error)>& use);
    void aLoadFromFileExecute();
    void aSaveToFileExecute();
    void quickLoadSave(bool save);
    // The text a drop inserts, led by the separator the caret needs; empty for nothing.
    QString textForDrop(const QMimeData* data, QObject* source, Qt::KeyboardModifiers modifiers) const;
    QString textBeforeCaret() const;

    model::TjxDatabase* m_database = nullptr;
    QString m_fileCharset = QStringLiteral("UTF8");
    bool m_readOnly = false;
    bool m_modified = false;
    StatusPanelWriter m_statusWriter;
    QHash<QString, QAction*> m_actions;
    shell::CommandActions* m_commands = nullptr;
    QMenu* m_popup = nullptr;
    // The window whose added commands take their keys from the editor.
    QPointer<QWidget> m_watchedWindow;
    QMenu* m_toggleBookmarks = nullptr;
    QMenu* m_gotoBookmarks = nullptr;
    struct Bookmark {
        int handle = -1; // the editor's marker handle; -1 when not set
        int column = 1;
    };
    std::array<Bookmark, 10> m_bookmarks;
};

// Registers the frame's commands that no window of their own brings ("Add To-Do Item", "Go to
// Line Number", "Incremental Search"), and records every registry command of the frame as
// offered by the frames.
void registerEditFrameCommands();

} // namespace sql
