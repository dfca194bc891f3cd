// The explorer's database-node extras: the system-objects node, re-ordering of databases by
// drag and drop, database files dropped from the desktop, and the window's localised texts.
#include "ExplorerForm.h"

#include "ExplorerFileDrop.h"

#include "kito/ui/MessageBoxes.h"
#include "model/ObjectCodes.h"
#include "model/Options.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/ExplorerTreeModel.h"
#include "shell/MessageFile.h"

#include <QAction>
#include <QFileInfo>
#include <QTabWidget>
#include <QSplitter>
#include <QTreeView>
#include <QTreeWidget>

namespace shell {

using model::TjxDatabase;

namespace {

// Extensions of the files a drop may register; the second is Firebird's usual one.
bool isDatabaseFileName(const QString& file)
{
    // The suffix is what follows the last dot, so "sales.old.fdb" gives "FDB". Upper case makes
    // the test ignore the case of the name.
    const QString extension = QFileInfo(file).suffix().toUpper();
    return extension == QLatin1String("GDB") || extension == QLatin1String("FDB");
}

void localizeAction(QObject& owner, const char* name, int number, const QString& text, int hintNumber = -1)
{
    // Actions are looked up by object name among the direct children of the owner. One that does
    // not exist is skipped, so the order of creation causes no error here.
    auto* action = owner.findChild<QAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    if (!action)
        return;
    action->setText(GetMessageText(number, text));
    // Without a hint number the new caption also becomes the tooltip, which would otherwise stay
    // in the former language.
    if (hintNumber >= 0)
        action->setToolTip(GetMessageText(hintNumber, action->toolTip()));
    else
        action->setToolTip(action->text());
}

// An action whose caption stays and whose hint comes from the message file.
void localizeHint(QObject& owner, const char* name, int number)
{
    if (auto* action = owner.findChild<QAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly))
        action->setToolTip(GetMessageText(number, action->toolTip()));
}

} // namespace

void TInspectorForm::createDatabaseNodes()
{
    m_objectsTree->setDragEnabled(true);
    m_objectsTree->setAcceptDrops(true);
    m_objectsTree->setDropIndicatorShown(true);
    m_objectsTree->setDragDropMode(QAbstractItemView::DragDrop);
    // With a move as the result of a drag, Qt's item view removes the dragged rows itself. Copy
    // leaves them alone, and the new order arrives through onDatabaseMoved.
    m_objectsTree->setDefaultDropAction(Qt::CopyAction);
    m_model->onDatabaseMoved = [this](TjxDatabase* moved, TjxDatabase* before) { moveRegistration(moved, before); };
    // File drops are watched on the viewport, the widget that receives the mouse and drop events
    // of a scrolling view. Errors are caught here because exceptions must not pass through Qt's
    // event handling.
    new ExplorerFileDrop(m_objectsTree->viewport(), [this](const QString& file) {
        try {
            DropDatabaseFile(file);
        } catch (const std::exception& error) {
            kito::ShowErrorMsg(QString::fromUtf8(error.what()));
        }
    });
}

void TInspectorForm::moveRegistration(TjxDatabase* moved, TjxDatabase* before)
{
    // The registered list must follow the order in the tree, because addDatabaseNodeAtPosition
    // derives positions from it.
    m_databases.MoveBefore(moved, before);
}

void TInspectorForm::RebuildSystemNodes()
{
    m_model->RebuildSystemNodes(m_databases, model::GlobalOptions().SeparateSystemObjects);
    hideProgress();
}

// A new file is registered but left unconnected, unlike in OpenDatabaseFile. For a known one the
// result tells whether it is connected now, so false can also mean that its login is still being
// asked for.
bool TInspectorForm::DropDatabaseFile(const QString& file)
{
    if (!isDatabaseFileName(file))
        return false;
    for (int i = 0; i < m_databases.Count(); ++i) {
        TjxDatabase& database = m_databases.Get(i);
        // The first registration with this connection string decides, compared without regard to
        // case. One that is already connected is not connected again.
        if (database.settings().connectionString.toUpper() == file.toUpper())
            return database.IsConnected() || ConnectDatabase(&database);
    }
    return RegisterDatabase({file}) != nullptr;
}

void TInspectorForm::LocalizeExplorer()
{
    localizeHint(*this, "aRefresh", 103);
    localizeHint(*this, "aPageMode", 104);
    localizeAction(*this, "aFind", 105, QStringLiteral("Find Item..."), 106);
    localizeAction(*this, "aGrants", 107, QStringLiteral("Grants for Object..."));
    localizeAction(*this, "aConnectToDb", 114, QStringLiteral("Connect to Database"));
    localizeAction(*this, "aDisconnectFromDB", 115, QStringLiteral("Disconnect from Database"));
    localizeAction(*this, "aHideDisconnected", 116, QStringLiteral("Hide Disconnected Databases"));
    localizeAction(*this, "aCloseWindow", 118, QStringLiteral("Close"));
    localizeAction(*this, "aCloseAllDBWindows", 119, QStringLiteral("Close all database windows"));
    localizeAction(*this, "aCloseAll", 120, QStringLiteral("Close all windows"));
    localizeAction(*this, "miDBRegistrationInfo", 121, QStringLiteral("Database Registration Info..."));
    localizeAction(*this, "aToggleToolbar", 122, QStringLiteral("View Toolbar"));
    localizeAction(*this, "aToggleSQLA", 123, QStringLiteral("View SQL Assistant"));
    localizeAction(*this, "ViewSnippetsM", 124, QStringLiteral("View Snippets"));
    // Tabs are found by their page, not their caption, so a second call finds them again.
    struct Tab {
        int number;
        QWidget* page;
        QString caption;
    };
    const Tab tabs[] = {{131, m_databasesPage, QStringLiteral("Databa&ses")},
                        {132, m_projectTree, QStringLiteral("Pro&ject")},
                        {134, m_windowsTree, QStringLiteral("&Windows")}};
    for (const auto& [number, page, caption] : tabs) {
        const QString text = GetMessageText(number, caption);
        // A page that was not created gives -1, as does the project tree while SetPageMode has it
        // in the splitter instead of a tab.
        const int index = page ? m_pages->indexOf(page) : -1;
        // Without a tab to rename, the project caption is kept in m_projectCaption, which
        // SetPageMode uses when it puts the tab back.
        if (index >= 0)
            m_pages->setTabText(index, text);
        else if (page == m_projectTree)
            m_projectCaption = text;
    }
    QStringList captions = ExplorerTreeModel::groupCaptions();
    for (int type = 0; type < captions.size(); ++type)
        captions[type] = GetMessageText(200 + type, captions.at(type));
    m_model->setGroupCaptions(captions);
}

} // namespace shell
