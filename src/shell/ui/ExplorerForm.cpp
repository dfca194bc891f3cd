#include "ExplorerForm.h"
#include "ShellWindowServices.h"

#include "ExplorerViewModel.h"
#include "MainForm.h"
#include "TDBDependForm.h"

#include "shell/ChangeNotices.h"
#include "shell/RecentObjects.h"

#include "kito/ui/MessageBoxes.h"
#include "model/Options.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/ExplorerTreeModel.h"
#include "shell/ShellServices.h"
#include "shell/WindowStateFile.h"

#include "fb/FbError.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace shell {

using model::TjxDatabase;

TInspectorForm::TInspectorForm(model::TjxRegisteredDatabases& databases, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_databases(databases)
{
    setObjectName(QStringLiteral("InspectorForm"));
    setWindowTitle(QStringLiteral("DB Explorer"));
    m_model = new ExplorerTreeModel(this);
    m_view = new ExplorerViewModel(this);
    m_view->setSourceModel(m_model);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_toolbar = new QToolBar(QStringLiteral("DB Explorer"), this);
    m_toolbar->setObjectName(QStringLiteral("InspectorT"));
    layout->addWidget(m_toolbar);
    m_processPanel = new QLabel(this);
    m_processPanel->setObjectName(QStringLiteral("ProcessP"));
    m_processPanel->setAlignment(Qt::AlignCenter);
    m_processPanel->hide();
    layout->addWidget(m_processPanel);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("InspPages"));
    // The Databases page is a splitter, so that page mode can put the Project tree beside it.
    m_databasesPage = new QSplitter(Qt::Horizontal, m_pages);
    m_databasesPage->setObjectName(QStringLiteral("VSp"));
    m_databasesPage->setChildrenCollapsible(false);
    m_objectsTree = new QTreeView(m_databasesPage);
    m_objectsTree->setObjectName(QStringLiteral("ObjectsTV"));
    m_objectsTree->setHeaderHidden(true);
    m_objectsTree->setModel(m_view);
    m_objectsTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_databasesPage->addWidget(m_objectsTree);
    m_pages->addTab(m_databasesPage, QStringLiteral("Databa&ses"));
    m_projectTree = new QTreeView(m_pages);
    m_projectTree->setObjectName(QStringLiteral("ProjectTV"));
    m_projectTree->setHeaderHidden(true);
    m_pages->addTab(m_projectTree, QStringLiteral("Pro&ject"));
    createListTabs();
    layout->addWidget(m_pages, 1);

    m_model->onProgress = [this](const QString& text) { showProgress(text); };
    m_model->onGroupReloaded = [](model::ObjectKind kind, TjxDatabase* database) {
        UpdateObjectCombos(database, int(model::objectTypeOf(kind).value_or(model::TjxObjectType::None)));
    };
    createActions();
    createObjectActions();
    createDatabaseNodes();
    createAssistant();
    createViewActions();
    LocalizeExplorer();
    connect(m_objectsTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { selectionChanged(); });
    connect(m_objectsTree, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        const ExplorerNode* node = m_model->nodeOf(m_view->mapToSource(index));
        if (node && node->image == ExplorerImage::DisconnectedDatabase && node->database())
            ConnectDatabase(node->database());
    });
    resize(260, 480);
}

TInspectorForm::~TInspectorForm() = default;

void TInspectorForm::UpdateObjectCombos(TjxDatabase* database, int windowKind)
{
    if (!database)
        return;
    for (int i = 0; i < database->WindowCount(); ++i) {
        auto* window = dynamic_cast<TDBDependForm*>(database->GetWindow(i));
        if (window && window->GetWindowKind() == windowKind)
            window->UpdateObjectCombo();
    }
}

void TInspectorForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_layout.defaultPlacement)
        return;
    if (const MainForm* main = MainFormInstance()) {
        const QRect frame = main->frameGeometry();
        move(frame.left(), frame.bottom() + 1 + 2);
    }
}

void TInspectorForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QWidget* main = MainFormInstance();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget != this && widget != main && widget->isVisible() && qobject_cast<TjxChildForm*>(widget))
            PlaceChildForm(widget);
    }
}

void TInspectorForm::setWindowsTabVisible(bool visible)
{
    m_layout.windowsTabVisible = visible ? 1 : 0;
    const int index = m_pages->indexOf(m_windowsTree);
    if (index >= 0)
        m_pages->setTabVisible(index, visible);
}

void TInspectorForm::createActions()
{
    auto make = [this](const QString& name, const QString& text, const QKeySequence& key, auto slot) {
        auto* action = new QAction(text, this);
        action->setObjectName(name);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
        return action;
    };
    m_refresh = make(QStringLiteral("aRefresh"), QStringLiteral("Refresh"), QKeySequence(Qt::Key_F5), [this] {
        TjxDatabase* database = selectedDatabase();
        if (!database || !database->IsConnected())
            return;
        const ExplorerNode* node = m_model->nodeOf(m_view->mapToSource(m_objectsTree->currentIndex()));
        while (node && node->record && node->record->kind != TExplorerObject::GroupKind
               && node->record->kind != TExplorerObject::DatabaseKind)
            node = node->parent;
        m_model->setShowObjectDescriptions(model::GlobalOptions().ShowObjectDescriptions);
        if (node && node->record && node->record->kind == TExplorerObject::GroupKind)
            m_model->ReloadGroup(model::kindOfObjectType(model::ImageIndexToObjectType(node->image)), database);
        else
            m_model->BuildDatabaseNode(database);
        hideProgress();
    });
    m_register = make(QStringLiteral("aRegisterDB"), QStringLiteral("Register Database..."),
                      QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_R), [this] { RegisterDatabase(); });
    m_unregister = make(QStringLiteral("aUnregisterDb"), QStringLiteral("Unregister Database"),
                        QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_U),
                        [this] { UnregisterDatabase(selectedDatabase()); });
    m_connect = make(QStringLiteral("aConnectToDb"), QStringLiteral("Connect to Database"),
                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), [this] { ConnectDatabase(selectedDatabase()); });
    m_disconnect = make(QStringLiteral("aDisconnectFromDB"), QStringLiteral("Disconnect from Database"),
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D),
                        [this] { DisconnectDatabase(selectedDatabase(), true); });
    m_showServers = make(QStringLiteral("aShowServers"), QStringLiteral("&Show Servers"), {},
                         [this] { setShowServers(!m_model->serversShown()); });
    m_showServers->setCheckable(true);
    m_hideDisconnected = make(QStringLiteral("aHideDisconnected"), QStringLiteral("Hide Disconnected Databases"), {},
                              [this] { HideDisconnected(!m_disconnectedHidden); });
    m_hideDisconnected->setCheckable(true);
    // Icons keep the toolbar within the window's width, so no button hides in its overflow.
    QStyle* style = this->style();
    m_refresh->setIcon(style->standardIcon(QStyle::SP_BrowserReload));
    m_register->setIcon(style->standardIcon(QStyle::SP_FileDialogNewFolder));
    m_unregister->setIcon(style->standardIcon(QStyle::SP_DialogDiscardButton));
    m_connect->setIcon(ExplorerViewModel::iconOfImage(ExplorerImage::ConnectedDatabase));
    m_disconnect->setIcon(ExplorerViewModel::iconOfImage(ExplorerImage::DisconnectedDatabase));
    for (QAction* action : {m_refresh, m_register, m_unregister, m_connect, m_disconnect, m_showServers})
        m_toolbar->addAction(action);
    updateActions();
}

void TInspectorForm::updateActions()
{
    TjxDatabase* database = selectedDatabase();
    m_connect->setEnabled(database && !database->IsConnected());
    m_disconnect->setEnabled(database && database->IsConnected());
    m_refresh->setEnabled(database && database->IsConnected());
    m_unregister->setEnabled(database != nullptr);
    m_showServers->setChecked(m_model->serversShown());
    if (m_quickJump)
        m_quickJump->setEnabled(m_databases.Count() > 1);
    m_hideDisconnected->setChecked(m_disconnectedHidden);
}

TjxDatabase* TInspectorForm::selectedDatabase() const
{
    const ExplorerNode* node = m_model->nodeOf(m_view->mapToSource(m_objectsTree->currentIndex()));
    return node ? node->database() : nullptr;
}

void TInspectorForm::selectionChanged()
{
    TjxDatabase* database = selectedDatabase();
    if (database && database->IsConnected())
        SetCurrentDatabase(database);
    updateCaption();
    updateActions();
}

void TInspectorForm::updateCaption()
{
    TjxDatabase* database = selectedDatabase();
    if (!database) {
        setWindowTitle(QStringLiteral("DB Explorer"));
        return;
    }
    QString caption = database->settings().connectionString;
    if (database->IsConnected())
        caption += QStringLiteral(" (SQL Dialect %1)").arg(database->connection().SQLDialect());
    setWindowTitle(caption);
}

void TInspectorForm::showProgress(const QString& text)
{
    m_processPanel->setText(text);
    if (!m_processPanel->isVisible())
        m_processPanel->show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TInspectorForm::hideProgress()
{
    m_processPanel->hide();
}

void TInspectorForm::InitExplorer()
{
    if (isVisible()) {
        raise();
        activateWindow();
    } else {
        setWindowTitle(QStringLiteral("DB Explorer"));
        show();
    }
    m_model->setShowSystemNodes(model::GlobalOptions().SeparateSystemObjects);
    m_model->setShowObjectDescriptions(model::GlobalOptions().ShowObjectDescriptions);
    m_databases.UpdateServerList(&ExplorerTreeModel::serverNameOf);
    if (model::GlobalOptions().ShowServers)
        m_model->ShowServerNodes(m_databases);
    else
        m_model->HideServerNodes(m_databases);
    updateActions();
}

void TInspectorForm::setShowServers(bool show)
{
    model::GlobalOptions().ShowServers = show;
    m_databases.UpdateServerList(&ExplorerTreeModel::serverNameOf);
    if (show)
        m_model->ShowServerNodes(m_databases);
    else
        m_model->HideServerNodes(m_databases);
    if (m_disconnectedHidden) {
        m_disconnectedHidden = false;
        HideDisconnected(true);
    }
    updateActions();
}

void TInspectorForm::LoadLayout(const QByteArray& section)
{
    const quint16 shownMode = m_layout.pageMode;
    try {
        LoadExplorerLayout(m_layout, section);
    } catch (const std::exception& error) {
        qWarning("The explorer layout is damaged: %s", error.what());
    }
    resize(m_layout.width, m_layout.height);
    if (!m_layout.defaultPlacement)
        move(m_layout.left, m_layout.top);
    setToolbarVisible(m_layout.toolbarVisible != 0);
    setWindowsTabVisible(m_layout.windowsTabVisible != 0);
    const quint16 pageMode = m_layout.pageMode;
    m_layout.pageMode = shownMode;
    SetPageMode(pageMode);
    if (m_layout.pageMode == 0 && m_layout.activePage < m_pages->count())
        m_pages->setCurrentIndex(m_layout.activePage);
    applyAssistantLayout();
    updateViewActions();
}

QByteArray TInspectorForm::SaveLayout() const
{
    ExplorerLayout layout = m_layout;
    layout.top = qint16(pos().y());
    layout.left = qint16(pos().x());
    layout.height = quint16(height());
    layout.width = quint16(width());
    layout.toolbarVisible = m_toolbar->isVisibleTo(this) ? 1 : 0;
    layout.activePage = quint16(m_pages->currentIndex());
    return SaveExplorerLayout(layout);
}

} // namespace shell
