#pragma once
// The explorer's SQL Assistant: what its pane shows for the selected node of the Databases
// tree, refreshed by the change timer, what its list's double click and pop-up do, and the
// pane's place and visibility in the window's layout record. UI thread only.
#include "shell/AssistantColumns.h"

#include <QObject>
#include <QPersistentModelIndex>

#include <functional>

class QStandardItem;

class QAction;
class QSplitter;
class QTimer;
class QWidget;

namespace shell {

class ExplorerAssistantPane;
class ExplorerConnector;
class ExplorerObjectChanges;
class ExplorerObjectsTree;
struct ExplorerLayout;
struct ExplorerNode;
class ProjectTreeController;

class ExplorerAssistantController : public QObject {
    Q_OBJECT
public:
    // The pane sits under the pages in the splitter; both belong to the window.
    ExplorerAssistantController(QWidget& window, ExplorerAssistantPane& pane, QSplitter& splitter,
                                ExplorerLayout& layout, ExplorerObjectsTree& tree, ExplorerConnector& connector,
                                ExplorerObjectChanges& changes);

    QAction& toggleAction() { return *m_toggleAssistant; }
    QTimer& changeTimer() { return *m_changeTimer; }
    // Refreshes the pane for the selection of the Databases tree (the change timer's work).
    void ChangeTimerTimer();
    void ShowDatabasesList(const ExplorerNode& node);
    void FillSQLAssistant(const ExplorerNode& node);
    void SetAssistantColumns(int key);
    // The selected list item: connects or disconnects a database, opens an object's editor.
    void ColumnsLDblClick();
    void DropSelectedObjects1Click();
    // aToggleSQLA; showing the pane refreshes it at once.
    void setAssistantVisible(bool visible);
    // The pane's visibility and height from the layout record.
    void applyLayout();
    // Another page became current; the Windows page leaves the pane empty.
    void pageChanged(bool windowsPage);

    // The Project tree, whose selection the pane follows while `active` says so. A user item
    // is shown there for editing; its changed text is stored before the pane shows another
    // node, when the page changes and when asked.
    void setProjectTree(ProjectTreeController* project, std::function<bool()> active);
    void SaveEditedUserItem();

private:
    void showObjectText(const ExplorerNode& node, AssistantColumns::View view);
    void showProjectNode();
    void showProjectObject(const QStandardItem& item, int image);

    QWidget& m_window;
    ExplorerAssistantPane& m_pane;
    QSplitter& m_splitter;
    ExplorerLayout& m_layout;
    ExplorerObjectsTree& m_tree;
    ExplorerConnector& m_connector;
    ExplorerObjectChanges& m_changes;
    QTimer* m_changeTimer = nullptr;
    QAction* m_toggleAssistant = nullptr;
    ProjectTreeController* m_project = nullptr;
    std::function<bool()> m_projectActive;
    QPersistentModelIndex m_editedUserItem;
    bool m_userItemEdited = false;
};

} // namespace shell
