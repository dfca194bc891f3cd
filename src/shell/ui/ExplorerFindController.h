#pragma once
// The explorer's Find Item command: the find dialog, the walk from hit to hit through the
// Databases tree, and locating an object by name for other windows. UI thread only.
#include <QObject>
#include <QPersistentModelIndex>
#include <QString>

#include <functional>

class QAction;
class QWidget;

namespace shell {

class ExplorerFindDialog;
class ExplorerObjectsTree;
class ProjectTreeController;

class ExplorerFindController : public QObject {
    Q_OBJECT
public:
    // The aFind action is parented to the window; the dialog opens over it.
    ExplorerFindController(QWidget& window, ExplorerObjectsTree& tree);

    QAction* findAction() const { return m_find; }
    // The Project tree, searched instead of the Databases tree while `active` says so.
    void setProjectTree(ProjectTreeController* project, std::function<bool()> active);
    // aFind: opens the find dialog with the last text; the search starts at the selection of
    // the tree shown (every level matches in the Project tree, object level in the other).
    void aFindExecute();
    // One find-next: selects the next hit at object level; closes the dialog, says that nothing
    // (more) matches and answers false when the walk comes back to its start without one.
    bool FindNext(const QString& text);
    ExplorerFindDialog* findDialog() const { return m_findDialog; }
    // Selects the first node whose object name equals the name (case ignored) and brings the
    // explorer to front; false when there is none.
    bool LocateObject(const QString& name);

private:
    bool findNextInProject(const QString& text);
    void notFound(const QString& text);
    void focusTree();

    QWidget& m_window;
    ExplorerObjectsTree& m_tree;
    ProjectTreeController* m_project = nullptr;
    std::function<bool()> m_projectActive;
    // The tree the current search walks.
    bool m_inProject = false;
    QAction* m_find = nullptr;
    ExplorerFindDialog* m_findDialog = nullptr;
    // Kept until the program ends, offered again by the next search.
    QString m_findText;
    QPersistentModelIndex m_findStart;
    QPersistentModelIndex m_findLast;
};

} // namespace shell
