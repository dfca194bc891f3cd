#pragma once
// The layout of the shell's dialogs that choose a page from a tree: a read-only tree on the
// left, the pages in a stack on the right, the OK, Cancel and Help row below.
#include <QString>

class QStackedWidget;
class QWidget;

namespace shell {

class TjxTreeView;
class TOkCancelFrame;

struct TreePagesLayout {
    TjxTreeView* tree = nullptr;
    QStackedWidget* pages = nullptr;
    TOkCancelFrame* buttons = nullptr;
};

// Builds the parts into the dialog (which must have no layout yet).
TreePagesLayout BuildTreePagesLayout(QWidget* dialog, const QString& treeName, int treeWidth);

} // namespace shell
