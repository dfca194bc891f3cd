#pragma once
// Small parts the table editor's frames share: a command run with its error shown instead of
// escaping the slot, the raised caption bars above their panes, the read-only grouped trees and
// the definition pane with its read-only editor. UI thread only.
#include <QString>

#include <functional>

class QLabel;
class QSplitter;
class QWidget;

namespace shell {
class TjxTreeView;
}

namespace sql {
class TEditFrame;
}

namespace editors {

// Runs the command; an exception it throws is shown in an error box.
void RunGuarded(const std::function<void()>& run);
QLabel* CreateCaptionBar(QWidget* parent, const QString& name, const QString& text = {});
void SetCaptionBold(QLabel* caption, bool bold);
// Read-only, no header, indent 19.
shell::TjxTreeView* CreateFrameTree(QWidget* parent, const QString& name);
// A pane of a caption bar above a read-only editor; answers the pane.
QWidget* CreateDefinitionPane(QWidget* parent, QLabel*& caption, sql::TEditFrame*& editor);
// Gives pane `index` (0 or 1) of a two-pane splitter a saved size once the splitter is laid
// out; a size that leaves the other pane too little is not applied.
void RestorePaneSize(QSplitter* splitter, int index, int size);

} // namespace editors
