#pragma once
// Minimising a modal dialog minimises every visible window of the program with it, and
// restoring it restores them, so a dialog never waits behind a minimised program.
class QWidget;
class QWindowStateChangeEvent;

namespace kito {

// Call from the dialog's changeEvent with its window-state change.
void FollowDialogWindowState(QWidget* dialog, const QWindowStateChangeEvent* change);

} // namespace kito
