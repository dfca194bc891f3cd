// The explorer's Find Item dialog, locating an object by name, descriptions saved by editors
// and the server of the selection.
#include "ExplorerForm.h"

#include "ExplorerFindDialog.h"
#include "ExplorerViewModel.h"

#include "kito/ui/MessageBoxes.h"
#include "model/Options.h"
#include "shell/ExplorerFind.h"
#include "shell/ExplorerTreeModel.h"

#include <QAction>
#include <QTabWidget>
#include <QTreeView>

namespace shell {

QAction* TInspectorForm::createFindAction()
{
    m_find = new QAction(QStringLiteral("Find Item..."), this);
    m_find->setObjectName(QStringLiteral("aFind"));
    m_find->setToolTip(QStringLiteral("Find"));
    m_find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    // The shortcut works while the keyboard focus is in this form or one of its children, and
    // needs the addAction below to be active.
    m_find->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(m_find, &QAction::triggered, this, [this] { aFindExecute(); });
    addAction(m_find);
    return m_find;
}

void TInspectorForm::aFindExecute()
{
    if (!m_findDialog) {
        m_findDialog = new ExplorerFindDialog(this);
        connect(m_findDialog, &ExplorerFindDialog::findNext, this, [this](const QString& text) { FindNext(text); });
        // The user goes on from the node found, so the tree takes the keyboard back.
        connect(m_findDialog, &QDialog::finished, this, [this] { focusObjectsTree(); });
    }
    // Every opening starts a new search at the current item. Start and last are equal until
    // something is found, which FindNext uses to choose its message.
    m_findStart = m_objectsTree->currentIndex();
    m_findLast = m_findStart;
    m_findDialog->setText(m_findText);
    m_findDialog->show();
    m_findDialog->raise();
    m_findDialog->activateWindow();
}

bool TInspectorForm::FindNext(const QString& text)
{
    m_findText = text;
    const auto nodeAt = [this](const QPersistentModelIndex& index) -> const ExplorerNode* {
        // The stored indexes belong to the view, while the search walks model nodes. An index that
        // was unset or whose row has gone gives null.
        return index.isValid() ? m_model->nodeOf(m_view->mapToSource(index)) : nullptr;
    };
    const FindWalk walk{text, m_model->levels().object, nodeAt(m_findStart), nodeAt(m_findLast)};
    ExplorerNode* hit = FindNextNode(m_model->root(), walk);
    if (!hit) {
        // If the search started at A and found B, last differs from start and the message says "No
        // more items"; with no hit so far it says "No item".
        const bool foundBefore = m_findLast != m_findStart;
        if (m_findDialog)
            m_findDialog->close();
        kito::ShowInfoMsg(foundBefore ? QStringLiteral("No more items match \"%1\".").arg(text)
                                      : QStringLiteral("No item matches \"%1\".").arg(text));
        // Asked for again, as the message box came up after the dialog closed.
        focusObjectsTree();
        return false;
    }
    selectNode(hit);
    m_findLast = m_objectsTree->currentIndex();
    return true;
}

void TInspectorForm::focusObjectsTree()
{
    // A hidden explorer must not pull the focus away from the window in use.
    if (!isVisible())
        return;
    activateWindow();
    m_objectsTree->setFocus(Qt::OtherFocusReason);
}

void TInspectorForm::selectNode(ExplorerNode* node)
{
    const QModelIndex index = m_view->mapFromSource(m_model->indexOf(node));
    // The view may not contain the node; the selection then stays as it was.
    if (!index.isValid())
        return;
    // Qt shows a node only when every ancestor is open, not only its parent.
    for (QModelIndex above = index.parent(); above.isValid(); above = above.parent())
        m_objectsTree->expand(above);
    m_objectsTree->setCurrentIndex(index);
    m_objectsTree->scrollTo(index);
}

bool TInspectorForm::LocateObject(const QString& name)
{
    // The window comes forward only after the name is found, so a failed search leaves the user's
    // place unchanged.
    ExplorerNode* node = FindNodeByObjectName(m_model->root(), name);
    if (!node)
        return false;
    raise();
    activateWindow();
    m_pages->setCurrentIndex(0);
    selectNode(node);
    return true;
}

void TInspectorForm::SetObjectDescription(model::TjxDatabase* database, const QString& name,
                                          const QStringList& lines, int windowKind)
{
    // The option may have changed since the last connect, so the model gets its present value
    // before the new text.
    m_model->setShowObjectDescriptions(model::GlobalOptions().ShowObjectDescriptions);
    m_model->SetObjectDescription(database, name, lines, windowKind);
}

QString TInspectorForm::GetServerOfSelection() const
{
    // An empty result makes RegisterDatabase use its general dialog.
    return ServerOfNode(selectedNode(), m_model->levels());
}

} // namespace shell
