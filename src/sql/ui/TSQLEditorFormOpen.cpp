// The SQL editor window's entries and its database: opening a window, switching it to another
// connected database, and putting a user item into it.
#include "TEditFrame.h"
#include "TSQLEditorForm.h"
#include "TSQLMemo.h"
#include "kito/ui/MessageBoxes.h"
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/Globals.h"
#include "shell/ShellServices.h"
#include "shell/ui/DatabaseInUse.h"
#include "sql/SqlEditorRules.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>

namespace sql {

namespace {
// The window OpenUserItemInSQLEditor made; cleared by Qt when that window goes.
QPointer<TSQLEditorForm>& userItemWindow()
{
    static QPointer<TSQLEditorForm> window;
    return window;
}
} // namespace

TSQLEditorForm* TSQLEditorForm::OpenSQLEditor(model::TjxDatabase& database)
{
    if (!database.IsConnected())
        return nullptr;
    auto* form = new TSQLEditorForm;
    form->OpenExisting(QStringLiteral("SQL Editor"), &database);
    return form;
}

// --- Switching the database ---

void TSQLEditorForm::SelectDBTIPopup()
{
    SelectDBMenu->clear();
    model::TjxRegisteredDatabases& databases = shell::RegisteredDatabases();
    for (int i = 0; i < databases.Count(); ++i) {
        model::TjxDatabase* database = &databases.Get(i);
        if (!database->IsConnected() || database == GetDatabase())
            continue;
        const auto& settings = database->settings();
        QAction* item = SelectDBMenu->addAction(settings.alias + QStringLiteral(" - [") + settings.connectionString + u']');
        item->setData(i);
        const quint16 id = quint16(settings.id);
        connect(item, &QAction::triggered, this, [this, id] { miSelDBClick(id); });
    }
    if (SelectDBMenu->isEmpty())
        SelectDBMenu->addAction(QStringLiteral("No more active databases"))->setEnabled(false);
}

void TSQLEditorForm::miSelDBClick(quint16 databaseId)
{
    if (isRunning() || !shell::RegisteredDatabases().FindById(databaseId))
        return;
    if (!m_runner.transactionActive()) {
        switchDatabase(databaseId);
        return;
    }
    // The switch goes on once the transaction has ended.
    m_switchAfterEnd = databaseId;
    if (!askEndOfTransaction())
        m_switchAfterEnd = -1;
}

void TSQLEditorForm::switchDatabase(quint16 databaseId)
{
    // The registration is looked up again: it may have gone while the transaction ended.
    model::TjxDatabase* database = shell::RegisteredDatabases().FindById(databaseId);
    if (!database || !database->IsConnected())
        return;
    // The shown text is stored before another database's tabs replace it, or the window stays.
    if (!storeCurrentTab())
        return;
    releaseDataPage();
    m_queryParams.clear();
    m_touchedImages.clear();
    m_lastStatementKind = StatementKind::None;
    ErrorImage->hide();
    ErrorM()->clear();
    SetDatabase(database);
    Pages->setCurrentWidget(tsEdit);
}

// --- Entry routines ---

TSQLEditorForm* TSQLEditorForm::OpenUserItemInSQLEditor(const QString& caption, const QString& text, bool newQuery)
{
    // The database the user works in, never another one: connected first when it is not (the
    // item then opens once it is), and without one in use the user is told.
    model::TjxDatabase* database = shell::DatabaseInUse();
    if (!database) {
        kito::ShowInfoMsg(shell::NoDatabaseInUseText());
        return nullptr;
    }
    if (!database->IsConnected()) {
        shell::UseConnected(*database, [caption, text, newQuery](model::TjxDatabase&) {
            OpenUserItemInSQLEditor(caption, text, newQuery);
        });
        return nullptr;
    }
    QPointer<TSQLEditorForm>& window = userItemWindow();
    // The window made for an earlier item works on another database: it stays as it is, and this
    // item gets a window of its own database.
    if (window && window->GetDatabase() != database)
        window = nullptr;
    if (!window) {
        window = new TSQLEditorForm;
        window->OpenExisting(QStringLiteral("SQL Editor"), database);
    }
    if (window->isRunning())
        return window;
    if (newQuery) {
        const int tabs = window->History->count();
        window->aNewQueryExecute();
        // No new tab: the text of the tab shown could not be stored and is not replaced.
        if (window->History->count() == tabs)
            return window;
    }
    window->EditFm->SetText(text);
    const int index = window->History->currentIndex();
    if (index >= 0) {
        window->History->setTabText(index, caption);
        window->GetDatabase()->SetSavedQueryName(index, caption);
    }
    window->storeCurrentTab();
    window->Pages->setCurrentWidget(window->tsEdit);
    window->EditFm->EditM->ClearErrorLine();
    window->bringToFront();
    return window;
}

} // namespace sql
