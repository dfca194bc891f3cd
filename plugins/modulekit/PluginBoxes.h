#pragma once
// The message boxes and questions of a plug-in's windows. While the program ends without its user
// (a termination signal, which the host notes on its application object) none is shown: each
// answers what decides nothing in the user's place, as the host's own boxes do, and the work that
// asked goes on ending. UI thread only.
#include <QMessageBox>

namespace pluginmodule {

// Whether the host is ending without its user.
bool ProgramEnding();

// What a box of these buttons answers while nobody is there: No, else Cancel, else OK, else Abort.
QMessageBox::StandardButton UnattendedAnswer(QMessageBox::StandardButtons buttons);

// Shows the box over the owner and answers the button pressed (or what Esc gives); while the
// program ends, answers UnattendedAnswer(buttons) without showing anything.
QMessageBox::StandardButton ShowBox(QWidget* owner, QMessageBox::Icon icon, const QString& caption, const QString& text,
                                    QMessageBox::StandardButtons buttons = QMessageBox::Ok);

} // namespace pluginmodule
