// The main window's services to other windows: the current database's caption, the enabling
// of commands, the database error and lost-connection handlers, dropping a database, the
// auto-save timer and the duplication of a table column.
#include "MainForm.h"

#include "ExplorerForm.h"
#include "ExplorerSetup.h"
#include "MainMenus.h"
#include "TDBErrorForm.h"
#include "TjxChildWithExplorer.h"

#include "fb/Attachment.h"
#include "fb/FbError.h"
#include "kito/ui/MessageBoxes.h"
#include "model/ConnectionSettings.h"
#include "model/DatabaseLogin.h"
#include "model/NameFormat.h"
#include "model/Quoting.h"
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/FieldDuplication.h"
#include "shell/FileRelease.h"
#include "DatabaseSequence.h"
#include "shell/ExplorerService.h"
#include "shell/ShellServices.h"
#include "shell/TjxWindowsManager.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QPointer>
#include <QTimer>
#include <QToolBar>

namespace shell {

namespace {

bool isRegistered(const model::TjxDatabase* database)
{
    return database && RegisteredDatabases().IndexOf(database) >= 0;
}

QList<QPointer<QObject>> windowObjectsOf(model::TjxDatabase& database)
{
    QList<QPointer<QObject>> windows;
    for (int i = 0; i < database.WindowCount(); ++i) {
        if (auto* window = dynamic_cast<QObject*>(database.GetWindow(i)))
            windows << window;
    }
    return windows;
}

} // namespace

void MainForm::UpdateCurrentDatabase()
{
    model::TjxDatabase* database = CurrentDatabase();
    setWindowTitle(MainCaption(CaptionOf(database)));
    ActionList1Update();
}

void MainForm::ActionList1Update()
{
    if (m_menus)
        m_menus->ActionList1Update();
}

void MainForm::ViewToolbarAUpdate()
{
    auto* current = dynamic_cast<TjxChildForm*>(WindowsManager().Current());
    auto* objectWindow = qobject_cast<TDBDependForm*>(current);
    QAction* toolbarAction = m_menus->action(QStringLiteral("ViewToolbarA"));
    toolbarAction->setVisible(objectWindow != nullptr);
    if (objectWindow) {
        toolbarAction->setText(QStringLiteral("Toolbar - \"%1\"").arg(objectWindow->GetObjectName()));
        toolbarAction->setChecked(!objectWindow->ChildToolbar()->isHidden());
    }
    auto* explorerWindow = qobject_cast<TjxChildWithExplorer*>(current);
    QAction* explorerAction = m_menus->action(QStringLiteral("ViewObjExplorerA"));
    explorerAction->setVisible(explorerWindow != nullptr);
    if (explorerWindow) {
        explorerAction->setText(QStringLiteral("Object Explorer - \"%1\"").arg(explorerWindow->GetObjectName()));
        explorerAction->setChecked(!explorerWindow->ExplorerWindow()->isHidden());
    }
}

void MainForm::ViewToolbarAExecute()
{
    if (auto* window = qobject_cast<TDBDependForm*>(dynamic_cast<TjxChildForm*>(WindowsManager().Current()))) {
        QToolBar* bar = window->ChildToolbar();
        bar->setVisible(bar->isHidden());
    }
    ViewToolbarAUpdate();
}

void MainForm::ViewObjExplorerAExecute()
{
    if (auto* window = qobject_cast<TjxChildWithExplorer*>(dynamic_cast<TjxChildForm*>(WindowsManager().Current()))) {
        QWidget* pane = window->ExplorerWindow();
        pane->setVisible(pane->isHidden());
    }
    ViewToolbarAUpdate();
}

void MainForm::ShowDatabaseError(const QString& sqlText, const QString& errorText)
{
    ShowDatabaseErrorDialog(sqlText, errorText);
}

void MainForm::ConnectionLost(model::TjxDatabase& database)
{
    kito::ShowInfoMsg(QStringLiteral("Connection lost. Database will be closed!"));
    for (int i = 0; i < database.WindowCount(); ++i) {
        if (auto* window = dynamic_cast<TjxChildForm*>(database.GetWindow(i)))
            window->CloseSilently = true;
    }
    if (ExplorerService* explorer = explorerService())
        explorer->disconnectDatabase(database, false);
    else
        database.CloseAllWindows();
    UpdateCurrentDatabase();
}

void MainForm::DropDBMClick()
{
    model::TjxDatabase* database = DatabaseInUse();
    if (!database)
        return;
    const QString question = QStringLiteral("Are you sure you want to drop the Database \"%1\"?")
                                 .arg(database->settings().alias);
    // Dropping cannot be undone: Enter answers Cancel. The work running on the database holds
    // still under the question.
    QApplication::beep();
    bool drop = false;
    {
        const model::TjxDatabase::WorkHold hold(*database);
        drop = kito::KtMessageDlgDefault(question, kito::MsgDlgType::Confirmation, kito::MsgDlgBtn::OKCancel,
                                         kito::MsgDlgBtn::Cancel)
            == kito::ModalResult::OK;
    }
    if (!drop || !isRegistered(database))
        return;
    dropDatabase(database);
}

void MainForm::dropDatabase(model::TjxDatabase* database)
{
    if (!isRegistered(database))
        return;
    QPointer<MainForm> self(this);
    if (database->IsConnected()) {
        const QList<QPointer<QObject>> windows = windowObjectsOf(*database);
        ExplorerService* explorer = explorerService();
        if (!(explorer ? explorer->disconnectDatabase(*database, true) : database->Disconnect(true))) {
            // A window ending its work first (a commit the user chose) closes by itself; the
            // drop goes on then. A window the user kept open keeps the database.
            if (database->DisconnectWaits()) {
                database->WhenWaitedWindowCloses([self, database, windows] {
                    if (self)
                        self->dropOnceWindowsAreGone(database, windows);
                });
                // Its work failed (the server refused a commit) and it stays, with the database.
                database->WhenWaitedWindowStays([database] {
                    kito::ShowInfoMsg(QStringLiteral("The database \"%1\" was not dropped: it is still open.")
                                          .arg(database->settings().alias));
                });
            } else if (isRegistered(database) && database->IsConnected())
                kito::ShowInfoMsg(QStringLiteral("The database \"%1\" was not dropped: it is still open.")
                                      .arg(database->settings().alias));
            return;
        }
        dropOnceWindowsAreGone(database, windows);
        return;
    }
    // Not connected, yet a window may still hold it (the script window's choice): it answers
    // first, and a window that stays keeps the file.
    if (!database->CloseWindowsForDisconnect()) {
        if (database->DisconnectWaits())
            database->WhenWaitedWindowCloses([self, database] {
                if (self)
                    self->dropDatabase(database);
            });
        return;
    }
    // The drop attaches with the registration's login, asked for when it lacks one.
    TInspectorForm* explorer = Explorer();
    model::PrepareLogin(*database, explorer ? explorer->loginPrompt() : nullptr, [self, database](bool ready) {
        if (self && ready)
            self->dropClosedDatabase(database);
    });
}

void MainForm::dropOnceWindowsAreGone(model::TjxDatabase* database, const QList<QPointer<QObject>>& windows)
{
    // A closed window keeps its own connection until it is deleted, which comes after the close:
    // the drop waits for each closed window to be gone, then goes on (or waits again) from there.
    // A window still open, one that the disconnect had not reached yet, is closed by the next.
    if (!isRegistered(database))
        return;
    const QList<QPointer<QObject>> open = windowObjectsOf(*database);
    for (const QPointer<QObject>& window : windows) {
        if (window && !open.contains(window)) {
            connect(window, &QObject::destroyed, this, [this, database, windows] { dropOnceWindowsAreGone(database, windows); },
                    Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
            return;
        }
    }
    dropDatabase(database);
}

void MainForm::dropClosedDatabase(model::TjxDatabase* database)
{
    // The connections of the windows just closed have gone, but the engine may still hold the
    // file a moment: the drop tries again while the database is in use, and says why it was not
    // done only at the end.
    RetryWhileInUse(this, [this, database](bool last) {
        if (!isRegistered(database) || database->IsConnected())
            return ReleaseAttempt::Done;
        try {
            fb::Attachment attachment = fb::Attachment::attach(database->settings().connectionString,
                                                               model::attachParameters(database->connectionSettings()));
            attachment.drop();
        } catch (const fb::FbError& error) {
            if (error.isInUse() && !last)
                return ReleaseAttempt::InUse;
            kito::ShowErrorMsg(QString::fromUtf8(error.what()));
            return ReleaseAttempt::Done;
        }
        // The registration now points at nothing: the explorer offers to remove that one, which
        // need not be the node selected in its tree.
        if (TInspectorForm* explorer = Explorer())
            explorer->UnregisterDatabase(database);
        UpdateCurrentDatabase();
        return ReleaseAttempt::Done;
    });
}

void MainForm::AutoSaveTimerTimer()
{
    model::TjxRegisteredDatabases& databases = RegisteredDatabases();
    for (int i = 0; i < databases.Count(); ++i) {
        if (IsConnected(&databases.Get(i)))
            databases.Get(i).QuickSaveTick();
    }
}

QString MainForm::DuplicateField(model::TjxDatabase& database, const QString& table,
                                 const std::vector<DuplicateFieldColumn>& columns, const QString& column)
{
    DuplicateFieldHost host;
    host.askNewName = [](QString& name) {
        return kito::KtInputQuery(QStringLiteral("New field"), QStringLiteral("Name"), name);
    };
    host.askYesNo = [](const QString& question) { return kito::AskYesNo(question); };
    host.formatName = [options = database.identifierOptions()](const QString& name) {
        return model::FormatName(name, options);
    };
    host.showError = [](const QString& message) { kito::ShowErrorMsg(message); };
    host.runSteps = [&database](const std::vector<DuplicateFieldStep>& steps, const QString& caption) {
        return RunDuplicateFieldSteps(database, steps, caption);
    };
    host.notifyObjectChanged = [](const QString& objectName, int objectType, int partCode) {
        if (ExplorerService* explorer = explorerService())
            explorer->notifyObjectChanged(objectName, objectType, partCode);
    };
    return shell::DuplicateField(table, columns, column, host);
}

} // namespace shell
