/*
 * Shows message boxes, but answers for the user while the application object carries the
 * program-ending property. ShowBox checks that property both before and after the modal run,
 * because it can change while exec() keeps the event loop turning.
 */
#include "PluginBoxes.h"

#include "OrvandalePlugin.h"

#include <QCoreApplication>
#include <QVariant>

namespace pluginmodule {

bool ProgramEnding()
{
    const QCoreApplication* application = QCoreApplication::instance();
    // An unset property reads as false, and so does a missing application object.
    return application && application->property(ORV_PLUGIN_PROGRAM_ENDING_PROPERTY).toBool();
}

QMessageBox::StandardButton UnattendedAnswer(QMessageBox::StandardButtons buttons)
{
    // The order of this list decides: Yes and No together answer No, while a box with Yes alone
    // falls through to NoButton.
    for (const QMessageBox::StandardButton button : {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok, QMessageBox::Abort})
        if (buttons.testFlag(button))
            return button;
    return QMessageBox::NoButton;
}

QMessageBox::StandardButton ShowBox(QWidget* owner, QMessageBox::Icon icon, const QString& caption, const QString& text,
                                    QMessageBox::StandardButtons buttons)
{
    if (ProgramEnding())
        return UnattendedAnswer(buttons);
    QMessageBox box(icon, caption, text, buttons, owner);
    const int answer = box.exec();
    // A box closed on the program's ending answers as nobody being there would.
    if (ProgramEnding())
        return UnattendedAnswer(buttons);
    return QMessageBox::StandardButton(answer);
}

} // namespace pluginmodule
