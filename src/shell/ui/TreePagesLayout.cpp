/*
 * Stacks a tree-and-pages row above the button row and hands back the three widgets for the caller
 * to fill and connect.
 */
#include "TreePagesLayout.h"

#include "TOkCancelFrame.h"
#include "TjxTreeView.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace shell {

TreePagesLayout BuildTreePagesLayout(QWidget* dialog, const QString& treeName, int treeWidth)
{
    TreePagesLayout parts;
    auto* outer = new QVBoxLayout(dialog);
    auto* body = new QHBoxLayout;
    // The stretch gives this row the extra height when the dialog grows.
    outer->addLayout(body, 1);
    parts.tree = new TjxTreeView(dialog);
    parts.tree->setObjectName(treeName);
    parts.tree->setHeaderHidden(true);
    parts.tree->setReadOnly(true);
    parts.tree->setFixedWidth(treeWidth);
    body->addWidget(parts.tree);
    parts.pages = new QStackedWidget(dialog);
    parts.pages->setObjectName(QStringLiteral("Pages"));
    body->addWidget(parts.pages, 1);
    parts.buttons = new TOkCancelFrame(dialog);
    outer->addWidget(parts.buttons);
    // The dialog owns the widgets as their parent, so these pointers hold only while it lives.
    return parts;
}

} // namespace shell
