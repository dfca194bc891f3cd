#pragma once
// The explorer's object actions: edit, new and drop on the selected node, grants and SIUD
// procedures, the pop-up menu of the Databases tree with its items and their enabling, the
// jump keys, and Enter and double click in the tree. Changes to metadata go to
// ExplorerObjectChanges. Actions are parented to the explorer window; UI thread only.
#include <QObject>

class QAction;
class QMenu;
class QWidget;

namespace shell {

class ExplorerActionRules;
class ExplorerConnector;
class ExplorerObjectChanges;
class ExplorerObjectsTree;
struct ExplorerNode;

class ExplorerObjectActionController : public QObject {
    Q_OBJECT
public:
    ExplorerObjectActionController(QWidget& window, ExplorerObjectsTree& tree, ExplorerObjectChanges& changes,
                                   ExplorerConnector& connector);

    // The pop-up menu of the Databases tree; its object items are there, the window adds the rest.
    QMenu* operMenu() const { return m_operMenu; }
    // Opens the editor or dialog of the node's object.
    void EditNode(const ExplorerNode* node);
    void NewObject(const ExplorerNode* node);
    void OperMenuPopup();
    void DomainUsedByMClick();
    // The group of that object type (0-8) of the selection's database becomes the top item.
    void JumpToGroup(int objectType);

private:
    void createActions();
    void createJumpActions();
    void createOperMenu();
    void updateObjectActions();
    void objectsTreeActivated(bool fromKey);
    ExplorerActionRules actionRules() const;

    QWidget& m_window;
    ExplorerObjectsTree& m_tree;
    ExplorerObjectChanges& m_changes;
    ExplorerConnector& m_connector;
    QAction* m_editObject = nullptr;
    QAction* m_newObject = nullptr;
    QAction* m_dropObject = nullptr;
    QAction* m_grants = nullptr;
    QAction* m_createProcedures = nullptr;
    QList<QAction*> m_jumps;
    QMenu* m_operMenu = nullptr;
    QAction* m_activateTrigger = nullptr;
    QAction* m_duplicate = nullptr;
    QAction* m_autogrants = nullptr;
    QAction* m_updatableView = nullptr;
    QAction* m_domainUsedBy = nullptr;
};

} // namespace shell
