#pragma once
// The compile dialog: lists each step of a running compile sequence with its result, shows
// the selected statement (editable before a recompile) and its error, and ends in a commit
// or a rollback. Drives a CompileRunner it does not own; the runner's transaction is
// committed only through commitAndClose(), and rolled back on every other way out.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QsciScintilla;

namespace model {

class CompileRunner;

class CompileDialog : public QDialog {
    Q_OBJECT
public:
    CompileDialog(CompileRunner& runner, const QString& caption, QWidget* parent = nullptr);

    // True after a commit that succeeded.
    bool committed() const { return m_committed; }
    // The last commit failure's text, empty when none.
    QString commitError() const { return m_commitError; }

    // For callers and tests: the widgets' states.
    QTreeWidget* stepList() const { return m_list; }
    QsciScintilla* statementEditor() const { return m_editor; }
    QPlainTextEdit* errorView() const { return m_errorView; }
    QTabWidget* pages() const { return m_pages; }
    QPushButton* commitButton() const { return m_commit; }
    QPushButton* copyButton() const { return m_copy; }
    QPushButton* rollbackButton() const { return m_rollback; }
    QPushButton* recompileButton() const { return m_recompile; }

    // Runs the sequence once the dialog is shown (shown mode).
    void runWhenShown() { m_runOnShow = true; }
    // Shows the state the runner is in without running (unattended mode after a failure).
    void showRunResult();

public slots:
    void runSequence();
    void recompile();
    void commitAndClose();
    void rollbackAndClose();
    void copyInformation();

signals:
    // A run or recompile has ended and the dialog shows its result.
    void runFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void buildLayout();
    void onStep(int index, bool finished);
    QTreeWidgetItem* rowOf(int index);
    void onSelectionChanged();
    void onEditorChanged();
    void onItemChanged(QTreeWidgetItem* item);
    void finishRun(bool success);
    int selectedIndex() const;

    CompileRunner& m_runner;
    QTreeWidget* m_list = nullptr;
    QTabWidget* m_pages = nullptr;
    QsciScintilla* m_editor = nullptr;
    QPlainTextEdit* m_errorView = nullptr;
    QLabel* m_listLabel = nullptr;
    QLabel* m_editorLabel = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_commit = nullptr;
    QPushButton* m_rollback = nullptr;
    QPushButton* m_recompile = nullptr;
    bool m_runOnShow = false;
    // A run or recompile is under way.
    bool m_running = false;
    bool m_loadingEditor = false;
    bool m_committed = false;
    bool m_closing = false;
    QString m_commitError;
};

} // namespace model
