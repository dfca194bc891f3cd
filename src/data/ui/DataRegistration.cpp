/*
 * Connects the data layer to the shell by filling in its hooks, commands and program steps at
 * start-up. Afterwards the shell asks the provider for a data page and gets a FramePage, which
 * passes its calls on to a TDataFrame. The frame belongs to the window's widgets, not to the page,
 * so either may go first and the page watches it through a guarded pointer. The BLOB menu takes
 * another path: it finds its form page anew from the main window's current control each time.
 */
#include "DataRegistration.h"

#include "BlobFile.h"
#include "ClipboardExport.h"
#include "TBlobMainForm.h"
#include "TDataFrame.h"
#include "ExportEntries.h"
#include "FormPage.h"
#include "ImportData.h"
#include "data/ExportTargets.h"
#include "data/ResultModel.h"
#include "kito/ui/MessageBoxes.h"
#include "shell/CommandNames.h"
#include "shell/CommandRegistry.h"
#include "shell/DataPage.h"
#include "shell/ProgramSteps.h"
#include "shell/ShellHooks.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/ShellWindowServices.h"

#include <QPointer>

namespace data {

namespace {

// A data page is a frame; the page object lives as long as the window holds it.
class FramePage final : public shell::DataPage {
public:
    explicit FramePage(TDataFrame* frame) : m_frame(frame) {}
    // The window's bytes and handlers go with the page: the frame must not outlive them in it.
    ~FramePage() override
    {
        // Cut before the frame detaches, so that a dataOpened signal sent meanwhile no longer
        // reaches the handler.
        QObject::disconnect(m_opened);
        if (m_frame)
            m_frame->detachFromOwner();
    }
    // A window that goes without releasing its page takes the frame with it (its child).
    QWidget* widget() override { return m_frame; }
    // This and the other plain forwarders use the frame unchecked: they may be called only while
    // it exists, so not after a successful release.
    void setTableName(const QString& table) override { m_frame->SetTableName(table); }
    void setSqlText(const QString& sql, const QList<QPair<QString, QVariant>>& parameters) override
    {
        m_frame->SetSQLText(sql);
        QList<NamedValue> values;
        for (const auto& [name, value] : parameters)
            values.append({name, fb::ParameterValue::fromVariant(value)});
        m_frame->SetParamValues(values);
    }
    void setPreparedStatement(const QString& keptName) override { m_frame->SetPreparedStatement(keptName); }
    void setReadOnly(bool readOnly) override { m_frame->SetReadOnly(readOnly); }
    bool readOnly() const override { return m_frame->GetReadOnly(); }
    void openData() override { m_frame->OpenData(); }
    void closeData() override { m_frame->CloseData(); }
    bool inTransaction() const override { return m_frame->InTransaction(); }
    bool hasChanges() const override { return m_frame->HasChanges(); }
    void commit() override { m_frame->Commit(); }
    void rollback() override { m_frame->Rollback(); }
    bool hasBlobField() const override { return m_frame->resultModel() && m_frame->resultModel()->hasBlobColumn(); }
    void setErrorHandler(std::function<void(const QString&)> handler) override { m_frame->OnDataError = std::move(handler); }
    bool canExport() const override
    {
        // An unfilled hook counts as "cannot", so the page offers no export until
        // installExportHooks has run.
        return m_frame && m_frame->resultModel() && m_frame->resultModel()->isOpen() && TDataFrame::hooks().exportData;
    }
    void exportData() override
    {
        if (canExport())
            TDataFrame::hooks().exportData(*m_frame);
    }
    void exportAsInsert() override
    {
        // canExport asks only for the other export's hook, so this one is tested on its own.
        if (canExport() && TDataFrame::hooks().exportAsInsert)
            TDataFrame::hooks().exportAsInsert(*m_frame);
    }
    // Unlike an export, an import needs no open result, only a frame that may be written to.
    bool canImport() const override { return m_frame && !m_frame->GetReadOnly() && TDataFrame::hooks().importData; }
    void importData() override
    {
        if (canImport())
            TDataFrame::hooks().importData(*m_frame);
    }
    bool canEditBlob() const override { return blobColumn() >= 0 && TDataFrame::hooks().editBlob; }
    void editBlob() override
    {
        if (canEditBlob())
            TDataFrame::hooks().editBlob(*m_frame, blobColumn());
    }
    void setOpenedHandler(std::function<void(const OpenedInfo&)> handler) override
    {
        // There is one handler at a time: a new one replaces the old, and an empty one just ends
        // the reports.
        QObject::disconnect(m_opened);
        if (!handler)
            return;
        // The handler is bound to the frame and not to the page: the lambda holds no page pointer,
        // and Qt drops the connection when the frame is destroyed.
        TDataFrame* frame = m_frame;
        m_opened = QObject::connect(frame, &TDataFrame::dataOpened, frame, [frame, handler = std::move(handler)] {
            handler({frame->PrepareTime(), frame->ExecuteTime(), frame->RecordCount(), frame->FetchTime()});
        });
    }
    void postPendingEdit(std::function<void(bool posted)> then) override
    {
        // Without a result model there is no edit to post, so the answer is true and comes before
        // this call returns. The caller must be ready for that.
        if (m_frame && m_frame->resultModel())
            m_frame->postPendingEdit(std::move(then));
        else
            then(true);
    }
    bool hasPendingEdit() const override { return m_frame && m_frame->hasPendingEdit(); }
    void dropPendingEdit() override
    {
        if (m_frame)
            m_frame->dropPendingEdit();
    }
    QVariant viewState() const override
    {
        return m_frame ? QVariant::fromValue(m_frame->viewState()) : QVariant();
    }
    void setViewState(const QVariant& state) override
    {
        // A state of another kind, such as the empty one viewState gives without a frame, is
        // ignored.
        if (m_frame && state.canConvert<GridViewState>())
            m_frame->setViewState(state.value<GridViewState>());
    }
    // Asks the frame to go and reports whether it did. With the frame already gone the answer is
    // true at once; without a callback the outcome is not reported.
    void release(std::function<void(bool)> done) override
    {
        if (!m_frame) {
            if (done)
                done(true);
            return;
        }
        if (!done) {
            FreeDataFrame(m_frame, {});
            return;
        }
        // A frame released deletes itself: the page lets go of it before it tells, so that the
        // page may go in its answer without taking the frame along mid-signal.
        FreeDataFrame(m_frame, [this, done = std::move(done)](bool released) {
            // A refused release keeps the frame, and the page goes on serving it.
            if (released)
                m_frame = nullptr;
            // Nothing of the page may be touched after this call, since the answer may destroy it.
            done(released);
        });
    }

private:
    // Picks the BLOB column to edit in the current row: the current column if it is one, otherwise
    // the first in the result. With ID, NAME, NOTES and PHOTO, the last two being BLOBs, standing
    // on PHOTO gives 3 and standing on NAME gives 2. Without an open result, a current row or a
    // BLOB column it gives -1, which canEditBlob takes as "no".
    int blobColumn() const
    {
        const ResultModel* model = m_frame ? m_frame->resultModel() : nullptr;
        if (!model || !model->isOpen() || m_frame->currentSourceRow() < 0)
            return -1;
        const QList<fb::ColumnInfo>& columns = model->columns();
        const int current = m_frame->currentColumn();
        if (current >= 0 && current < columns.size() && IsBlobColumn(columns[current]))
            return current;
        for (int column = 0; column < columns.size(); ++column)
            if (IsBlobColumn(columns[column]))
                return column;
        return -1;
    }

    QPointer<TDataFrame> m_frame;
    QMetaObject::Connection m_opened;
};

class FramePageProvider final : public shell::DataPageProvider {
public:
    std::unique_ptr<shell::DataPage> createDataPage(QWidget* parent, QByteArray* layout, model::TjxDatabase* database,
                                                    model::BackgroundConnection* connection) override
    {
        TDataFrame* frame = CreateDataFrame(parent, layout, database);
        // A null connection leaves the frame with what CreateDataFrame set up.
        if (connection)
            frame->SetTransaction(connection);
        return std::make_unique<FramePage>(frame);
    }
};

// The form page and BLOB row whose memo the main window's BLOB menu was opened for.
struct BlobMenuTarget {
    // Null means there is nothing for the menu to work on; the column counts only when the form is
    // set.
    QPointer<FormPage> form;
    int column = -1;
};

// Climbs from the menu's control through its parents to the nearest form page. The search ends
// there: if the control belongs to no BLOB column of that form, or the form has no current row,
// the target is empty.
BlobMenuTarget blobMenuTarget()
{
    shell::MainForm* mainForm = shell::MainFormInstance();
    QWidget* control = mainForm ? mainForm->BlobControl() : nullptr;
    for (QWidget* widget = control; widget; widget = widget->parentWidget()) {
        if (auto* form = qobject_cast<FormPage*>(widget)) {
            const int column = form->blobColumnOf(control);
            return column >= 0 && form->currentRow() >= 0 ? BlobMenuTarget{form, column} : BlobMenuTarget{};
        }
    }
    return {};
}

void saveBlobFromMenu()
{
    // Tested before the dialog so that no file name is asked for in vain. A form found also proves
    // that the main window exists, which the next line relies on.
    if (!blobMenuTarget().form)
        return;
    const QString fileName = shell::MainFormInstance()->AskBlobFile(true);
    // The dialog let the page go on: the target is looked for again.
    const BlobMenuTarget target = blobMenuTarget();
    if (fileName.isEmpty() || !target.form)
        return;
    // The result comes through the callback, where an empty text means success; loading returns
    // its error text directly instead.
    target.form->saveBlobToFile(target.column, fileName, [](const QString& error) {
        if (!error.isEmpty())
            kito::ShowErrorMsg(error);
    });
}

void loadBlobFromMenu()
{
    if (!blobMenuTarget().form)
        return;
    const QString fileName = shell::MainFormInstance()->AskBlobFile(false);
    // Looked up again, as in saving: the row or the form may have changed while the dialog was
    // open.
    const BlobMenuTarget target = blobMenuTarget();
    if (fileName.isEmpty() || !target.form)
        return;
    const QString error = target.form->loadBlobFromFile(target.column, fileName);
    if (!error.isEmpty())
        kito::ShowErrorMsg(error);
}

// The main window's BLOB menu works on the form page's BLOB rows.
void registerBlobMenuCommands()
{
    shell::CommandRegistry& commands = shell::commandRegistry();
    // Both conditions search for the target at each call, so they follow the current control and
    // row. Loading also asks the form whether that column can be loaded.
    commands.registerCommand(shell::command::SaveBlob, saveBlobFromMenu, [] { return bool(blobMenuTarget().form); });
    commands.registerCommand(shell::command::LoadBlob, loadBlobFromMenu, [] {
        const BlobMenuTarget target = blobMenuTarget();
        return target.form && target.form->canLoadBlob(target.column);
    });
}

} // namespace

void registerShellServices()
{
    // Static, because the shell is given its address and uses it long after this function has
    // returned.
    static FramePageProvider provider;
    shell::programSteps().add(shell::ProgramStage::Initialise, QStringLiteral("dataPages"),
                              std::function<void()>([] { shell::setDataPageProvider(&provider); }));
    // A commit the user asked for as a data page's window closed is not dropped at the end.
    shell::programSteps().add(shell::ProgramStage::Finalize, QStringLiteral("finishDetachedDataFrames"),
                              std::function<void()>(&TDataFrame::finishDetachedFrames));
    registerExportTargets();
    // Fills the frame's two export hooks; the remaining ones are set below.
    installExportHooks();
    registerBlobMenuCommands();
    TDataFrame::hooks().quickCopy = QuickCopy;
    TDataFrame::hooks().saveBlob = SaveBlobToFile;
    TDataFrame::hooks().importData = [](TDataFrame& frame) { ImportData(frame, frame.GetExportTitle()); };
    shell::shellHooks().showBlobEditor = [](model::TjxDatabase* database, const QString& caption, QWidget* page,
                                            const QString& fieldName, bool readOnly, QWidget* owner) {
        // A page that is no TDataFrame reaches the editor as a null frame.
        TBlobMainForm::ShowBlobEditor(database, caption, qobject_cast<TDataFrame*>(page), fieldName, readOnly, owner);
    };
    shell::shellHooks().dropBlobSource = [](const QString& caption, QWidget* owner) {
        TBlobMainForm::DropBlobSource(caption, owner);
    };
    // The grid's own command: its table names the source, a query's is the SQL editor's.
    TDataFrame::hooks().editBlob = [](TDataFrame& frame, int column) {
        // The column is checked against the result before it is used: with four columns, 0 to 3
        // give an alias, while -1 or 4 gives an empty field name.
        const ResultModel* rows = frame.resultModel();
        const QString field = rows && column >= 0 && column < rows->columns().size() ? rows->columns()[column].alias
                                                                                      : QString();
        const QString caption = frame.TableName().isEmpty() ? QStringLiteral("SQL Editor") : frame.TableName();
        TBlobMainForm::ShowBlobEditor(frame.database(), caption, &frame, field, frame.GetReadOnly(), frame.window());
    };
}

} // namespace data
