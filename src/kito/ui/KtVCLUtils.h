#pragma once
// Small helpers that windows share: a delayed call that never runs a nested event loop, page
// selection of tab controls, the window a widget lives in, colours of a control and of its
// parent, cursors by name, a component's state word, and reopening a data source with its
// controls disabled. UI thread only.
#include <QColor>
#include <QCursor>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QObject;
class QTabWidget;
class QWidget;

namespace kito {

// Calls the continuation once the milliseconds have passed and the program went on handling
// events meanwhile; nothing runs when the context object is gone by then.
void Delay(int milliseconds, QObject* context, std::function<void()> continuation);

// The active page's index, -1 when there is no control or no page.
int GetActivePageIndex(const QTabWidget* pages);
// Makes the page active and tells the control's listeners, also when it was active already.
void SetActivePageIndex(QTabWidget* pages, int index);

// The window the object belongs to: the first object up its parent chain that is a window.
QWidget* GetOwnerForm(const QObject* object);
// The control's background colour; the button-face colour without a control.
QColor GetControlColor(const QWidget* control);
// The parent's background colour, or the control's own when it has no parent.
QColor GetParentColor(const QWidget* control);

// A stored colour word: blue, green and red bytes from low to high, or, with the top bit set,
// a system colour (the palette's colour of that role).
QColor TColorToQColor(quint32 color);

// The cursor of that name among the program's resources (":/cursors/<name>.png"); nothing when
// the program holds none of that name.
std::optional<QCursor> LoadCursorByName(const QString& name);

// The state word a component keeps for its owner's drawing (an edit marks its side button so).
void SetComponentStateWord(QObject* component, quint16 value);
quint16 ComponentStateWord(const QObject* component);

// Shows the wait cursor and disables the controls while the data source is closed and opened
// again; the controls come back and the cursor goes also when reopening fails, and the error
// reaches the caller.
void ReopenDataSet(const QList<QWidget*>& controls, const std::function<void()>& closeAndOpen);

} // namespace kito
