/*
 * Shows a sequence of statements as a CompileRunner executes them and lets the user edit, untick,
 * rerun, commit or roll back. The runner reports progress through onStep, which adds rows and
 * fills in results; edits and ticks are written straight back into the runner's sequence. Rows are
 * added in sequence order, so a row number is also a step index. A run ends in finishRun, which
 * decides which buttons are offered, and closing goes through done(), where the transaction is
 * committed or rolled back.
 */
#include "CompileDialog.h"

#include "model/CompileRunner.h"
#include "model/CompileStepCaption.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

namespace model {

namespace {
constexpr int StepIndexRole = Qt::UserRole;
constexpr int ImageRole = Qt::UserRole + 1;

// The wait cursor for the length of a run, restored on every way out.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // Override cursors form a stack in Qt, so a copy would restore once too often.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};
} // namespace

CompileDialog::CompileDialog(CompileRunner& runner, const QString& caption, QWidget* parent)
    : QDialog(parent), m_runner(runner)
{
    setObjectName(QStringLiteral("frmCompile"));
    setWindowTitle(caption);
    buildLayout();
    resize(495, 533);
    // onStep is told of a step twice: with false when it starts and with true when its result is
    // known.
    m_runner.setStepObserver([this](int index, bool finished) { onStep(index, finished); });
}

void CompileDialog::buildLayout()
{
    auto* layout = new QVBoxLayout(this);
    m_listLabel = new QLabel(tr("Statement sequence. You can uncheck unnecessary statements:"), this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lvLogs"));
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({tr("Operation"), tr("Result")});
    m_list->setRootIsDecorated(false);
    // Rows of one height: a long sequence is laid out at once, not row by row.
    m_list->setUniformRowHeights(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->header()->setSectionsClickable(false);
    m_list->setColumnWidth(0, 330);
    m_list->setColumnWidth(1, 87);
    m_editorLabel = new QLabel(tr("Selected Statement. You can change it before compiling:"), this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("Pages"));
    m_editor = new QsciScintilla(m_pages);
    m_editor->setObjectName(QStringLiteral("EditFm"));
    m_editor->setLexer(new QsciLexerSQL(m_editor));
    m_editor->setUtf8(true);
    m_errorView = new QPlainTextEdit(m_pages);
    m_errorView->setObjectName(QStringLiteral("ErrorM"));
    m_errorView->setReadOnly(true);
    m_pages->addTab(m_editor, tr("Statement"));
    m_pages->addTab(m_errorView, tr("Error"));
    // The error page stays hidden until a step with an error is selected.
    m_pages->setTabVisible(1, false);

    m_copy = new QPushButton(tr("C&opy information to clipboard"), this);
    m_commit = new QPushButton(tr("&Commit"), this);
    m_rollback = new QPushButton(tr("&Rollback"), this);
    m_recompile = new QPushButton(tr("Rollback and Re&compile"), this);
    // Copy and Commit stay hidden until finishRun knows how the run ended.
    m_copy->setVisible(false);
    m_commit->setVisible(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_copy);
    buttons->addStretch();
    buttons->addWidget(m_commit);
    buttons->addWidget(m_rollback);
    buttons->addWidget(m_recompile);

    layout->addWidget(m_listLabel);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_editorLabel);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);

    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] { onSelectionChanged(); });
    connect(m_list, &QTreeWidget::itemChanged, this, &CompileDialog::onItemChanged);
    connect(m_editor, &QsciScintilla::textChanged, this, &CompileDialog::onEditorChanged);
    connect(m_copy, &QPushButton::clicked, this, &CompileDialog::copyInformation);
    connect(m_commit, &QPushButton::clicked, this, &CompileDialog::commitAndClose);
    connect(m_rollback, &QPushButton::clicked, this, &CompileDialog::rollbackAndClose);
    connect(m_recompile, &QPushButton::clicked, this, &CompileDialog::recompile);
}

void CompileDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_runOnShow) {
        // Cleared before the run is scheduled, so hiding and showing the dialog again does not
        // start a second run.
        m_runOnShow = false;
        // Run once the window has been painted, so the user watches the rows appear.
        QTimer::singleShot(0, this, &CompileDialog::runSequence);
    }
}

// Creates the missing rows up to the index, so rows stay a gapless prefix of the sequence: with
// two rows present, index 4 adds rows 2, 3 and 4. The index has to lie within the sequence.
QTreeWidgetItem* CompileDialog::rowOf(int index)
{
    while (m_list->topLevelItemCount() <= index) {
        const int row = m_list->topLevelItemCount();
        const TCompileStatement& step = m_runner.sequence()[row];
        auto* item = new QTreeWidgetItem(m_list);
        // Without the blocker, setText would trigger onItemChanged before the row has its index
        // and its tick; the missing index reads as 0, and step 0 would be marked unchecked.
        const QSignalBlocker blocker(m_list);
        item->setText(0, CompileStepCaption(step));
        item->setData(0, StepIndexRole, row);
        item->setData(0, ImageRole, CompileStepImage(step));
        item->setCheckState(0, step.Checked ? Qt::Checked : Qt::Unchecked);
    }
    return m_list->topLevelItem(index);
}

void CompileDialog::onStep(int index, bool finished)
{
    QTreeWidgetItem* item = rowOf(index);
    if (!finished) {
        // Removes the result a former run left in this row.
        item->setText(1, QString());
        // While the sequence runs, a step only gets its row: the statement is shown once, when
        // the run ends, so that a long sequence costs no editor load and no scroll per step.
        if (!m_running)
            m_list->setCurrentItem(item);
        return;
    }
    switch (m_runner.sequence()[index].State) {
    case StepState::Succeeded: item->setText(1, tr("Successful")); break;
    case StepState::Failed: item->setText(1, tr("Error!")); break;
    case StepState::NotRun: item->setText(1, tr("Skipped")); break;
    }
    // The statement on display may just have got an error, so the pages are refreshed. During a
    // run finishRun does this once at the end.
    if (!m_running && m_list->currentItem() == item)
        onSelectionChanged();
}

int CompileDialog::selectedIndex() const
{
    const QTreeWidgetItem* item = m_list->currentItem();
    // Returns -1 while no row is selected; callers have to test for it before indexing the
    // sequence.
    return item ? item->data(0, StepIndexRole).toInt() : -1;
}

void CompileDialog::onSelectionChanged()
{
    const int index = selectedIndex();
    if (index < 0)
        return;
    const TCompileStatement& step = m_runner.sequence()[index];
    // setText fires textChanged, and the flag keeps onEditorChanged from writing the text back
    // into the step while it is being loaded.
    m_loadingEditor = true;
    m_editor->setText(step.SQLText);
    m_loadingEditor = false;
    const bool hasError = step.hasError();
    m_pages->setTabVisible(1, hasError);
    m_errorView->setPlainText(hasError ? step.ErrorMessage : QString());
    // A failed step opens on its error message, any other on its statement.
    m_pages->setCurrentIndex(hasError ? 1 : 0);
}

// The edited text is the statement a recompile runs.
void CompileDialog::onEditorChanged()
{
    const int index = selectedIndex();
    if (!m_loadingEditor && index >= 0)
        m_runner.sequence()[index].SQLText = m_editor->text();
}

// Also fires when a result text changes, in which case it just stores the tick the row already
// shows.
void CompileDialog::onItemChanged(QTreeWidgetItem* item)
{
    const int index = item->data(0, StepIndexRole).toInt();
    m_runner.sequence()[index].Checked = item->checkState(0) == Qt::Checked;
    bool anyTicked = false;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        anyTicked = anyTicked || m_list->topLevelItem(i)->checkState(0) == Qt::Checked;
    // With nothing ticked there is nothing to commit, so the button is disabled though it may stay
    // visible.
    m_commit->setEnabled(anyTicked);
}

void CompileDialog::runSequence()
{
    bool success = false;
    {
        // The inner block ends before finishRun, so the cursor and the running flag are restored
        // by the time runFinished is emitted, and also when the runner throws.
        const WaitCursor cursor;
        const QScopedValueRollback running(m_running, true);
        success = m_runner.run();
    }
    finishRun(success);
}

void CompileDialog::recompile()
{
    bool success = false;
    {
        const WaitCursor cursor;
        const QScopedValueRollback running(m_running, true);
        // Runs the sequence as it now stands, with the edits and ticks made in the dialog.
        // Existing rows are reused by rowOf.
        success = m_runner.recompile();
    }
    finishRun(success);
}

// Displays a run that took place without this dialog by replaying its steps through onStep;
// nothing is executed.
void CompileDialog::showRunResult()
{
    {
        const QScopedValueRollback running(m_running, true);
        for (int i = 0; i < m_runner.sequence().count(); ++i) {
            const TCompileStatement& step = m_runner.sequence()[i];
            // Replay ends at the first step that was not attempted, so the last row is the last
            // step reached.
            if (!step.Attempted)
                break;
            onStep(i, false);
            onStep(i, true);
        }
    }
    finishRun(m_runner.succeeded());
}

void CompileDialog::finishRun(bool success)
{
    const bool commitOffered = m_runner.canCommit();
    m_copy->setVisible(!success);
    m_commit->setVisible(commitOffered);
    // Null when there are no rows; the call then falls through to onSelectionChanged, which does
    // nothing without a selection.
    QTreeWidgetItem* last = m_list->topLevelItem(m_list->topLevelItemCount() - 1);
    // Choosing another row shows its statement; the row chosen already is shown again.
    if (last && m_list->currentItem() != last)
        m_list->setCurrentItem(last);
    else
        onSelectionChanged();
    (commitOffered ? m_commit : m_rollback)->setFocus();
    emit runFinished();
}

void CompileDialog::commitAndClose()
{
    // Steps unticked after they ran leave the transaction first; when the ticked ones then
    // fail, the dialog stays open on the failure instead of committing.
    if (m_runner.holdsUncheckedWork()) {
        // prepareCommit runs statements and can fail, so its result goes through finishRun like
        // that of a run, which updates the buttons and shows the error.
        bool success = false;
        {
            const WaitCursor cursor;
            success = m_runner.prepareCommit();
        }
        finishRun(success);
    }
    // Asked again because prepareCommit may have changed the answer.
    if (m_runner.canCommit())
        done(Accepted);
}

void CompileDialog::rollbackAndClose()
{
    done(Rejected);
}

// Buttons, Escape and the window's close button all end here, so the transaction is settled
// whichever way the dialog is closed.
void CompileDialog::done(int result)
{
    // Guards against a second call while the first is still committing or rolling back.
    if (m_closing)
        return;
    m_closing = true;
    if (result == Accepted) {
        const WaitCursor cursor;
        const kito::Result<> commit = m_runner.commit();
        m_committed = commit.ok();
        m_commitError = commit.errorMessage();
    } else {
        m_runner.rollback();
    }
    // A failed commit closes the dialog as Rejected, with the reason kept in m_commitError.
    QDialog::done(m_committed ? Accepted : Rejected);
}

void CompileDialog::copyInformation()
{
    const int rows = m_list->topLevelItemCount();
    if (rows == 0)
        return;
    // Takes the last row, the step at which the run stopped, and not the row that is selected.
    const TCompileStatement& step = m_runner.sequence()[rows - 1];
    QString text = QStringLiteral("---------- STATEMENT ----------\r\n\r\n") + step.SQLText + QStringLiteral("\r\n\r\n\r\n");
    if (step.hasError())
        text += QStringLiteral("---------- ERROR MESSAGE ----------\r\n\r\n") + step.ErrorMessage;
    QApplication::clipboard()->setText(text);
}

} // namespace model
