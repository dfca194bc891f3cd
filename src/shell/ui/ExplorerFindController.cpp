/*
 * Runs the explorer's find dialog over either the Databases tree or the Project tree. aFindExecute
 * settles which tree is searched and where the search starts; each FindNext then passes on the
 * start and the last hit, selects what it finds and remembers it. Both positions are persistent
 * indexes, so rows added or removed between two searches do not leave them pointing at the wrong
 * row. LocateObject works apart from this and leaves the search state alone.
 */
#include "ExplorerFindController.h"

#include "ExplorerFindDialog.h"
#include "ExplorerObjectsTree.h"
#include "ProjectTreeController.h"
#include "WindowAction.h"

#include "kito/ui/MessageBoxes.h"
#include "shell/ExplorerFind.h"
#include "shell/ExplorerTreeModel.h"

#include <QAction>
#include <QStandardItemModel>
#include <QTreeView>

namespace shell {

ExplorerFindController::ExplorerFindController(QWidget& window, ExplorerObjectsTree& tree)
    : m_window(window), m_tree(tree)
{
    m_find = addWindowAction(m_window, QStringLiteral("aFind"), QStringLiteral("Find Item..."),
                             QKeySequence(Qt::CTRL | Qt::Key_F));
    m_find->setToolTip(QStringLiteral("Find"));
    connect(m_find, &QAction::triggered, this, [this] { aFindExecute(); });
}

void ExplorerFindController::aFindExecute()
{
    if (!m_findDialog) {
        m_findDialog = new ExplorerFindDialog(&m_window);
        connect(m_findDialog, &ExplorerFindDialog::findNext, this, [this](const QString& text) { FindNext(text); });
        // The user goes on from the node found, so the tree takes the keyboard back.
        connect(m_findDialog, &QDialog::finished, this, [this] { focusTree(); });
    }
    // Settled once per opening: a page change while the dialog is up does not move the search to
    // the other tree until aFindExecute runs again.
    m_inProject = m_project && m_projectActive && m_projectActive();
    m_findStart = m_inProject ? QPersistentModelIndex(m_project->tree().currentIndex())
                              : QPersistentModelIndex(m_tree.widget().currentIndex());
    m_findLast = m_findStart;
    m_findDialog->setText(m_findText);
    m_findDialog->show();
    m_findDialog->raise();
    m_findDialog->activateWindow();
}

void ExplorerFindController::setProjectTree(ProjectTreeController* project, std::function<bool()> active)
{
    m_project = project;
    m_projectActive = std::move(active);
}

void ExplorerFindController::focusTree()
{
    if (m_inProject && m_project)
        m_project->tree().setFocus();
    else
        m_tree.focus();
}

void ExplorerFindController::notFound(const QString& text)
{
    // The two are equal until a first hit. Started on A with B found, the next miss compares B
    // with A and reads "No more items"; a miss straight away compares A with A and reads "No item
    // matches".
    const bool foundBefore = m_findLast != m_findStart;
    if (m_findDialog)
        m_findDialog->close();
    kito::ShowInfoMsg(foundBefore ? QStringLiteral("No more items match \"%1\".").arg(text)
                                  : QStringLiteral("No item matches \"%1\".").arg(text));
    // Closing the dialog has already focused the tree through finished, but the message box came
    // after that, so the focus is given again.
    focusTree();
}

bool ExplorerFindController::findNextInProject(const QString& text)
{
    QStandardItemModel& model = m_project->model();
    const auto itemAt = [&model](const QPersistentModelIndex& index) -> const QStandardItem* {
        return index.isValid() && index.model() == &model ? model.itemFromIndex(index) : nullptr;
    };
    QStandardItem* hit = m_project->findNext(text, itemAt(m_findStart), itemAt(m_findLast));
    if (!hit) {
        notFound(text);
        return false;
    }
    m_project->selectItem(hit);
    m_findLast = hit->index();
    return true;
}

bool ExplorerFindController::FindNext(const QString& text)
{
    m_findText = text;
    if (m_inProject && m_project)
        return findNextInProject(text);
    const auto nodeAt = [this](const QPersistentModelIndex& index) -> const ExplorerNode* {
        return index.isValid() ? m_tree.nodeAt(index) : nullptr;
    };
    const FindWalk walk{text, m_tree.model().levels().object, nodeAt(m_findStart), nodeAt(m_findLast)};
    ExplorerNode* hit = FindNextNode(m_tree.model().root(), walk);
    if (!hit) {
        notFound(text);
        return false;
    }
    m_tree.selectNode(hit);
    // Read from the view after selectNode, so the order matters: the next search takes this index
    // as its last hit.
    m_findLast = m_tree.widget().currentIndex();
    return true;
}

bool ExplorerFindController::LocateObject(const QString& name)
{
    ExplorerNode* node = FindNodeByObjectName(m_tree.model().root(), name);
    if (!node)
        return false;
    // The window is raised only once the node is found, so a miss leaves the screen as it was.
    m_window.raise();
    m_window.activateWindow();
    m_tree.showPage();
    m_tree.selectNode(node);
    return true;
}

} // namespace shell
