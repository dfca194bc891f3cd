#pragma once
// What the trigger and view editor windows share: the Messages pane's compile error (the text,
// the line marked in the body below the generated header lines, the error sound), the read-only
// lists that stand in for the fields and triggers frames, and the stored
// description of an object. UI thread only.
#include <QString>
#include <QStringList>

#include "model/ObjectKind.h"

class QDockWidget;
class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QTreeWidget;
class QWidget;

namespace model {
class TjxDatabase;
struct TCompileStatement;
enum class TjxDependencyKind : quint8;

} // namespace model

namespace sql {
class TEditFrame;
}

namespace shell {
class TDBDependForm;
class TjxChildWithError;
} // namespace shell

namespace editors {

void ShowEditorMessage(shell::TjxChildWithError& window, const QString& text);
void HideEditorMessages(shell::TjxChildWithError& window);
// The failed step's text in the Messages pane, its line (less the header lines) marked in the
// editor, and the error sound.
void ShowCompileError(shell::TjxChildWithError& window, sql::TEditFrame& editor, const model::TCompileStatement& step,
                      int headerLineCount);

// The error picture at the left of a Messages pane: shown beside a failed compile's text and
// hidden when the pane is cleared; made on first use. ErrorPicture answers it, or null.
void ShowErrorPicture(QDockWidget& pane, bool show);
QLabel* ErrorPicture(const QDockWidget& pane);

// The editor's pop-up menu shows the frame's "Quick Save" and "Quick Load" (enabled while the
// database has a usable quick-save folder) and gets "Save &Documentation" (the window's
// save-description command) and "Capture Code Snippet..." (enabled with a selection) at its end.
void AddEditorFileItems(shell::TDBDependForm& window, sql::TEditFrame& editor);
// Enables the quick items as the window's database allows; called again when the menu opens.
void UpdateEditorFileItems(shell::TDBDependForm& window, sql::TEditFrame& editor);

// A read-only list with these column captions.
QTreeWidget* CreateReadOnlyList(QWidget* parent, const QString& objectName, const QStringList& captions);

// Text from the server or the options with its line breaks as the editors keep them.
QString EditorLineBreaks(QString text);

// Saves the memo as the window object's description in one compile step; the window's
// description is marked saved by the result, and a saved one is shown in the explorer. An object
// not compiled yet gets the message instead.
bool SaveObjectDescription(shell::TDBDependForm& window, const QPlainTextEdit& memo, model::ObjectKind kind,
                           const QString& notCompiledMessage = QStringLiteral("Compile the object before saving its description."));
// Shows a description read from the server, wrapped as the options ask.
void ShowObjectDescription(QPlainTextEdit& memo, const QString& text);

// RDB$DESCRIPTION of a view (relation) or trigger; empty when it cannot be read.
QString ReadViewDescription(model::TjxDatabase& database, const QString& view);

// Activates a page read from a window state: one the window has, shown and enabled; others
// leave the current page.
void ActivateSavedPage(QTabWidget* pages, int page);

} // namespace editors
