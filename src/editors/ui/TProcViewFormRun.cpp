// The procedure editor's run, transaction, grants and parameter commands.
#include "TProcViewForm.h"

#include "kito/TkitoMemoryDataSet.h"
#include "shell/ExportFormatRegistry.h"

#include "editors/ResultExport.h"
#include "ListExport.h"

#include "kito/ui/MessageBoxes.h"
#include "model/BackgroundConnection.h"
#include "model/BackgroundError.h"
#include "model/CatalogueSession.h"
#include "model/ColumnReader.h"
#include "model/DescriptionWriter.h"
#include "model/ui/RunCompileSequence.h"
#include "model/MetadataError.h"
#include "model/TCompileSequence.h"
#include "model/TjxDatabase.h"
#include "shell/ui/DatabaseSequence.h"
#include "shell/ui/TjxTreeView.h"
#include "sql/ui/TPerformanceFrame.h"
#include "sql/ui/TfrmInputParams.h"

#include "fb/Transaction.h"
#include "kito/ui/FileDialog.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QDockWidget>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

namespace editors {

namespace {

// Kind value in the explorer records that marks a parameter node. The parameter commands below
// compare with it to tell a parameter from the group node above it.
constexpr int ParameterImage = 9;

// A null gets the word NULL so that it can be told from an empty string, which stays an empty
// cell. This is grid text only: the exports read the values kept in m_shownResults.
QString cellText(const QVariant& value)
{
    return value.isNull() || !value.isValid() ? QStringLiteral("NULL") : value.toString();
}

} // namespace

// Edited source is compiled first, and a failed compile ends the command. The run itself starts in
// the dialog's callback, once the user has accepted the input values.
void TProcViewForm::aExecuteProcedureExecute()
{
    if (m_running || !GetDatabase())
        return;
    if (Modified() && !Compile())
        return;
    // A procedure with at least one output parameter is run as selectable. The flag shapes the
    // statement text here and later decides whether showResults fills the grid.
    const bool selectable = !m_state.outputs.isEmpty();
    QString sql;
    try {
        sql = ExecuteStatementText(GetObjectName(), int(m_inputValues.size()), selectable, formatter());
    } catch (const model::MetadataError& error) {
        showMessage(error.message());
        return;
    }
    // The dialog works on m_pendingParameters, filled with the values of the last accepted run.
    // m_inputValues changes only in the callback after OK, so Cancel keeps the earlier values. The
    // loop stops at the shorter of the two lists.
    m_pendingParameters = m_inputRecords;
    for (int i = 0; i < m_pendingParameters.count() && i < m_inputValues.size(); ++i)
        m_pendingParameters.SetValue(i, m_inputValues[i].value);
    // A QPointer, because the focused widget may be destroyed while the dialog is open; it then
    // reads null and no focus is restored.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    sql::ShowInputParamsDialog(m_pendingParameters, true, this, [this, sql, selectable, focus](bool accepted) {
        // The window's keys (Ctrl+Alt+C, Ctrl+Alt+R) work only while it is the active window.
        activateWindow();
        if (focus)
            focus->setFocus();
        if (!accepted)
            return;
        // Must come before runStatement, which takes its values from m_inputValues. They are also
        // what the next run offers.
        for (int i = 0; i < m_pendingParameters.count() && i < m_inputValues.size(); ++i)
            m_inputValues[i].value = m_pendingParameters.GetValue(i);
        runStatement(sql, selectable);
    });
}

// Makes the connection at the first run and keeps it, so that a later commit or rollback is
// submitted to the same connection as the run. GetDatabase() must not be null when the connection
// is still to be made.
void TProcViewForm::ensureConnection()
{
    if (m_connection)
        return;
    m_connection = std::make_unique<model::BackgroundConnection>();
    // The signals are connected before open(), so that a failure reported while opening reaches
    // runFailed.
    connect(m_connection.get(), &model::BackgroundConnection::finished, this, &TProcViewForm::runFinished);
    connect(m_connection.get(), &model::BackgroundConnection::failed, this, &TProcViewForm::runFailed);
    m_connection->open(GetDatabase()->connectionSettings());
}

// Submits one job and returns; runFinished or runFailed takes over from there. The statement must
// have been built for as many inputs as m_inputValues holds, since one value is passed for each
// entry, in list order.
void TProcViewForm::runStatement(const QString& sql, bool selectable)
{
    ensureConnection();
    QVariantList values;
    for (const InputValue& value : m_inputValues)
        values << value.value;
    m_running = true;
    m_jobKind = JobKind::Run;
    // The result arrives in a later call, so the flag is left on Pages as a dynamic property,
    // where showResults reads it.
    Pages->setProperty("selectable", selectable);
    // The statement and values are captured by copy, so the job reads nothing from the form while
    // it runs.
    m_job = m_connection->submit([sql, values](model::BackgroundJob& job) {
        return QVariant::fromValue(RunProcedureStatement(job.attachment(), job.transaction(), sql, values));
    });
    updateActions();
}

// Handles the end of a run, a commit or a rollback, told apart by m_jobKind. A run leaves its
// transaction open until the user ends it; a commit or rollback closes it and takes the results
// away. A job number other than the last submitted one is ignored.
void TProcViewForm::runFinished(quint64 job, const QVariant& result)
{
    if (job != m_job)
        return;
    // The kind is read and reset in one step, so code called from here on no longer sees the
    // finished job's kind.
    const JobKind kind = std::exchange(m_jobKind, JobKind::None);
    m_running = false;
    if (kind == JobKind::Run) {
        m_transactionActive = true;
        hideMessages();
        showResults(result.value<ProcedureRunResult>());
    } else {
        // The rows belonged to the transaction that has ended. The grid and m_shownResults are
        // emptied together: both export commands test the columns of m_shownResults and then do
        // nothing.
        m_transactionActive = false;
        m_results->clear();
        m_shownResults = {};
        Pages->setTabVisible(ResultsPage, false);
        Pages->setCurrentIndex(EditPage);
    }
    updateActions();
    emit runEnded();
}

// A lost connection is handled whatever job number it carries, because the current job cannot
// finish without the connection. Other failures count only for the current job.
void TProcViewForm::runFailed(quint64 job, const model::BackgroundError& error)
{
    if (job != m_job && !error.connectionLost)
        return;
    const JobKind kind = std::exchange(m_jobKind, JobKind::None);
    m_running = false;
    // A statement that failed still leaves a transaction the user can commit or roll back; after a
    // lost connection there is none.
    if (kind == JobKind::Run)
        m_transactionActive = !error.connectionLost;
    showMessage(error.message);
    updateActions();
    emit runEnded();
}

// Run figures are shown for both sorts of procedure, the grid only for a selectable one.
void TProcViewForm::showResults(const ProcedureRunResult& result)
{
    sql::PerformanceMemory memory;
    PerformanceFm->ShowInfo(result.info, memory, false);
    if (!Pages->property("selectable").toBool())
        return;
    // Clearing a QStandardItemModel drops its columns and headers too, so both are set again
    // before the rows go in.
    m_results->clear();
    m_results->setColumnCount(int(result.columns.size()));
    m_results->setHorizontalHeaderLabels(result.columns);
    for (const QVariantList& row : result.rows) {
        QList<QStandardItem*> items;
        for (const QVariant& value : row)
            items << new QStandardItem(cellText(value));
        // The model takes ownership of the items.
        m_results->appendRow(items);
    }
    // Kept beside the grid because the grid holds only text: here a null is still a null when the
    // rows are exported.
    m_shownResults = result;
    Pages->setTabVisible(ResultsPage, true);
    if (m_switchToResults)
        Pages->setCurrentIndex(ResultsPage);
}

// Needs an open transaction and no running job, and asks before doing anything. m_running then
// blocks a second request until the job reports back; m_transactionActive is left to runFinished,
// so it changes only once the commit or rollback has succeeded.
void TProcViewForm::endTransaction(bool commit)
{
    if (!m_transactionActive || m_running || !m_connection)
        return;
    if (!kito::AskYesNo(commit ? QStringLiteral("Commit transaction?") : QStringLiteral("Rollback transaction?")))
        return;
    m_running = true;
    m_jobKind = commit ? JobKind::Commit : JobKind::Rollback;
    m_job = m_connection->submit([commit](model::BackgroundJob& job) {
        fb::Transaction& transaction = job.transaction();
        if (commit)
            transaction.commit();
        else
            transaction.rollback();
        // An empty result is enough, since runFinished reads the result only for a run.
        return QVariant();
    });
    updateActions();
}

void TProcViewForm::aCommitTransactionExecute()
{
    endTransaction(true);
}

void TProcViewForm::aRollbackTransactionExecute()
{
    endTransaction(false);
}

// The procedure must already exist in the database. addAutoGrants puts the grants into the
// sequence, and a sequence left empty means there is nothing to run, which the user is told.
void TProcViewForm::SetGrantsAExecute()
{
    model::TjxDatabase* database = GetDatabase();
    if (!database || !Exists())
        return;
    model::TCompileSequence sequence = shell::MakeDatabaseSequence(*database);
    QStringList lines;
    GetSourceText(lines);
    m_parts.addAutoGrants(sequence, GetObjectName(), lines.join(QLatin1Char('\n')), *database);
    if (sequence.isEmpty()) {
        kito::ShowInfoMsg(QStringLiteral("The procedure uses no table or procedure that needs a grant."));
        return;
    }
    shell::RunDatabaseSequence(sequence, QStringLiteral("Granting Privileges"), *database, this);
}

// Lists the parameters from the catalogue, not from m_state, so parameter edits that are not yet
// compiled do not appear here.
void TProcViewForm::FillParameterList()
{
    model::TjxDatabase* database = GetDatabase();
    ProcParamsL->clear();
    if (!database || !Exists() || !database->catalogueSession())
        return;
    model::TjxParamsList list;
    model::ColumnReader(*database->catalogueSession())
        .LoadProcedureParams(list, model::ParameterDirection::Both, GetObjectName());
    for (int i = 0; i < list.count(); ++i) {
        auto* row = new QTreeWidgetItem(ProcParamsL, {list.name(i), list.GetTypeText(i),
                                                      list.GetIsInput(i) ? QStringLiteral("INPUT") : QStringLiteral("OUTPUT")});
        // ParametersChange takes the parameter name from this role, independent of the caption
        // shown.
        row->setData(0, Qt::UserRole, list.name(i));
    }
    if (auto* exportParameters = ProcParamsL->findChild<QAction*>(QStringLiteral("acExport")))
        UpdateListExportAction(*exportParameters, *ProcParamsL);
    // Refilling removed the selected row, so the description box is brought into line with the new
    // selection.
    parameterSelectionChanged();
}

// The description is stored first, while the box still holds the text of the parameter named in
// m_paramDescriptionName. Loading the next one waits for the timer, which restarts with each
// selection change, so moving quickly over several rows reads only the last.
void TProcViewForm::parameterSelectionChanged()
{
    StoreParameterDescription();
    // Edits the user kept (Cancel) stay shown, with the caption of their parameter.
    if (m_paramDescriptionChanged)
        return;
    if (ProcParamsL->currentItem() && ProcParamsL->currentItem()->isSelected()) {
        m_changeTimer->start();
        ParamDescM->setEnabled(true);
    } else {
        ParamDescCaption->setText(QStringLiteral(" Parameter Description"));
        ParamDescM->setEnabled(false);
    }
}

// Loads the description of the current row. Name, loaded text and changed flag are set together,
// because StoreParameterDescription relies on all three describing the same parameter.
void TProcViewForm::ParametersChange()
{
    m_changeTimer->stop();
    const QTreeWidgetItem* row = ProcParamsL->currentItem();
    model::TjxDatabase* database = GetDatabase();
    if (!row || !database || !database->catalogueSession())
        return;
    m_paramDescriptionName = row->data(0, Qt::UserRole).toString();
    ParamDescCaption->setText(QStringLiteral(" Parameter Description [") + m_paramDescriptionName + u']');
    // Raised around setPlainText so that this change can be told from the user's typing.
    m_settingText = true;
    m_paramDescriptionLoaded =
        model::ColumnReader(*database->catalogueSession()).GetParamDescription(m_paramDescriptionName, GetObjectName());
    ParamDescM->setPlainText(m_paramDescriptionLoaded);
    m_settingText = false;
    ParamDescM->setEnabled(true);
    m_paramDescriptionChanged = false;
}

// Writes an edited description, provided the stored text is still the one loaded. Say "A" was
// loaded, the user typed "B" and another connection stored "C". The first pass expects "A" and
// gets "C" back. Overwrite makes "C" the expected text and the next pass writes "B"; Reload shows
// "C" and drops "B"; Cancel keeps "B" with the changed flag set, so the question returns at the
// next store.
void TProcViewForm::StoreParameterDescription()
{
    model::TjxDatabase* database = GetDatabase();
    if (!m_paramDescriptionChanged || m_paramDescriptionName.isEmpty() || !database || !database->IsConnected())
        return;
    model::DescriptionWriter writer(*database->connection().mainAttachment(),
                                    [this](const QString& name) { return formatName(name); });
    for (;;) {
        // Written only over the description this window read: another connection's is asked about.
        writer.expect(m_paramDescriptionLoaded);
        const std::optional<QString> error =
            writer.SetParamDescription(m_paramDescriptionName, GetObjectName(), ParamDescM->toPlainText());
        const std::optional<QString> stored = writer.changedMeanwhile();
        // Done when the write succeeded, or when it failed for a reason other than a changed
        // description. Only an error together with a newer stored text leads to the question.
        if (!error || !stored) {
            m_paramDescriptionChanged = false;
            if (error)
                showMessage(*error);
            else
                m_paramDescriptionLoaded = ParamDescM->toPlainText();
            return;
        }
        const QString label = QStringLiteral("the description of parameter %1 of procedure %2")
                                  .arg(m_paramDescriptionName, GetObjectName());
        switch (model::AskChangedDefinition(model::ChangedDescriptionQuestion(label))) {
        // Inside the switch, continue applies to the enclosing loop and so starts another write.
        case model::ChangedDefinitionAnswer::Overwrite: m_paramDescriptionLoaded = *stored; continue;
        case model::ChangedDefinitionAnswer::Reload:
            m_settingText = true;
            ParamDescM->setPlainText(*stored);
            m_settingText = false;
            m_paramDescriptionLoaded = *stored;
            m_paramDescriptionChanged = false;
            return;
        // The edits stay, still to be written.
        case model::ChangedDefinitionAnswer::Cancel: return;
        }
    }
}

// Leaving the description box stores it. The event is still passed on, so the box handles its own
// loss of focus.
bool TProcViewForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ParamDescM && event->type() == QEvent::FocusOut)
        StoreParameterDescription();
    return TjxChildWithExplorer::eventFilter(watched, event);
}

// Appends a parameter to the group the explorer's current node belongs to and opens its caption
// for editing. Does nothing when the source is held as whole text.
void TProcViewForm::NewParameter()
{
    if (m_state.wholeText)
        return;
    QTreeWidgetItem* current = ObjectExplorer()->currentItem();
    if (!current)
        return;
    // A parameter node stands for its group, so the new parameter joins its siblings.
    if (RecordOf(current).kind == ParameterImage)
        current = current->parent();
    if (!current || !current->parent())
        return;
    // The group's position under its parent picks the list: 0 is the inputs, another position the
    // outputs.
    const int group = current->parent()->indexOfChild(current);
    ProcedureParameters& list = group == 0 ? m_state.inputs : m_state.outputs;
    list << ProcedureParameter{QStringLiteral("NEW_PARAMETER"), {}};
    // The header's line count depends on the parameter lists, so it is taken again after each
    // change to them.
    m_state.headerLineCount = m_state.currentHeaderLineCount();
    RefreshExplorerNode(nullptr);
    // Looked up after the refresh, since nodes fetched earlier may be gone. The new parameter is
    // the last: with two outputs before, the list has three entries and its node is child 2.
    QTreeWidgetItem* node = GetGroupNode(group)->child(int(list.size()) - 1);
    ObjectExplorer()->setCurrentItem(node);
    SetModified(true);
    m_editedNode = node;
    ObjectExplorer()->editItem(node);
}

void TProcViewForm::DeleteParameter()
{
    QTreeWidgetItem* node = ObjectExplorer()->currentItem();
    if (m_state.wholeText || RecordOf(node).kind != ParameterImage || !node->parent())
        return;
    const int group = node->parent()->parent()->indexOfChild(node->parent());
    ProcedureParameters& list = group == 0 ? m_state.inputs : m_state.outputs;
    // The node's place in its group is used as the list index, so nodes and list must keep the
    // same order.
    const int index = node->parent()->indexOfChild(node);
    // The range test comes first because the question reads the list entry.
    if (index >= list.size() || !kito::AskYesNo(QStringLiteral("Delete parameter: ") + list[index].name + u'?'))
        return;
    list.removeAt(index);
    m_state.headerLineCount = m_state.currentHeaderLineCount();
    RefreshExplorerNode(nullptr);
    SetModified(true);
}

void TProcViewForm::EditParameter()
{
    QTreeWidgetItem* node = ObjectExplorer()->currentItem();
    if (m_state.wholeText || RecordOf(node).kind != ParameterImage)
        return;
    m_editedNode = node;
    ObjectExplorer()->editItem(node);
}

// Takes the caption typed for a parameter node and parses it into the list entry at the same
// position. Text that does not parse, or gives an equal parameter, changes nothing. The refresh
// waits for the event loop, so the nodes are not replaced while the edit is still being handled.
void TProcViewForm::ParameterNodeEdited(QTreeWidgetItem* node, const QString& text)
{
    if (!node || !node->parent() || !node->parent()->parent())
        return;
    const int group = node->parent()->parent()->indexOfChild(node->parent());
    ProcedureParameters& list = group == 0 ? m_state.inputs : m_state.outputs;
    const int index = node->parent()->indexOfChild(node);
    if (index >= list.size())
        return;
    // Without a database, identifiers are read by the rules of dialect 3.
    const int dialect = GetDatabase() ? GetDatabase()->identifierOptions().dialect : 3;
    const auto parameter = ParseParameterText(text, dialect);
    if (parameter && *parameter != list[index]) {
        list[index] = *parameter;
        SetModified(true);
    }
    // A refused text puts the old caption back.
    QTimer::singleShot(0, this, [this] { RefreshExplorerNode(nullptr); });
}

// Exports the rows of the last shown result, not a new query. Nothing happens without columns to
// export or without an export format.
void TProcViewForm::aExportDataExecute()
{
    const QStringList filters = ExportFileFilters();
    if (filters.isEmpty() || m_shownResults.columns.isEmpty())
        return;
    // The Export Data wizard when the data layer offers it; a plain file choice otherwise.
    if (const auto& wizard = shell::datasetExportDialogs().exportData) {
        // The dataset belongs to this method until a dialog exists. It then becomes the dialog's
        // child and is deleted with it; if no dialog comes back, it is freed here.
        std::unique_ptr<kito::TkitoMemoryDataSet> dataset = RowsDataset(m_shownResults.columns, m_shownResults.rows);
        if (QWidget* dialog = wizard(dataset.get(), GetObjectName(), this))
            dataset.release()->setParent(dialog);
        return;
    }
    auto* dialog = new kito::FileDialog(this, QStringLiteral("Export Data"));
    // open() returns at once, so the dialog has to delete itself when closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(filters);
    connect(dialog, &QFileDialog::fileSelected, this,
            [this, dialog](const QString& file) { exportResults(file, dialog->selectedNameFilter()); });
    dialog->open();
}

// Works only when an insert export has been registered. The dataset passes to the dialog as in
// aExportDataExecute.
void TProcViewForm::aExportAsInsertExecute()
{
    const auto& dialogs = shell::datasetExportDialogs();
    if (!dialogs.exportAsInsert || m_shownResults.columns.isEmpty())
        return;
    std::unique_ptr<kito::TkitoMemoryDataSet> dataset = RowsDataset(m_shownResults.columns, m_shownResults.rows);
    const int dialect = GetDatabase() ? GetDatabase()->identifierOptions().dialect : 3;
    if (QWidget* dialog = dialogs.exportAsInsert(GetObjectName(), dialect, dataset.get(), m_shownResults.columnInfo, this))
        dataset.release()->setParent(dialog);
}

bool TProcViewForm::exportResults(const QString& fileName, const QString& fileFilter)
{
    const shell::ExportFormat* format = ExportFormatOfFilter(fileFilter);
    // Set in advance for a filter that matches no format; a failing ExportRowsToFile can put its
    // own message in its place.
    QString error = QStringLiteral("No export format writes \"%1\".").arg(fileFilter);
    if (format && ExportRowsToFile(*format, fileName, m_shownResults.columns, m_shownResults.rows, &error))
        return true;
    kito::ShowErrorMsg(error);
    return false;
}

} // namespace editors
