#include "TModalForm.h"

#include "kito/ui/ApplicationMinimize.h"
#include "kito/ui/PopupPlacement.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShowEvent>
#include <QWindowStateChangeEvent>

namespace shell {

TModalForm::TModalForm(QWidget* parent) : QDialog(parent)
{
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
}

void TModalForm::showEvent(QShowEvent* event)
{
    // Watching the application sees every control of the dialog, however deep or late made.
    qApp->installEventFilter(this);
    QDialog::showEvent(event);
    // Centred over the short main window, a tall dialog would start above the screen.
    if (!event->spontaneous())
        kito::KeepFrameOnScreen(*this);
}

void TModalForm::hideEvent(QHideEvent* event)
{
    qApp->removeEventFilter(this);
    QDialog::hideEvent(event);
}

bool TModalForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
        && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this)
        reject(); // the key then goes on as usual
    return QDialog::eventFilter(watched, event);
}

void TModalForm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    kito::FollowDialogWindowState(this, static_cast<QWindowStateChangeEvent*>(event));
}

} // namespace shell
