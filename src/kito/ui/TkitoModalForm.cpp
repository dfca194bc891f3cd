#include "TkitoModalForm.h"

#include "ApplicationMinimize.h"
#include "GuardedCall.h"
#include "MessageBoxes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWindowStateChangeEvent>

namespace kito {

ModalFormConfirmations& KtModalFormConfirmations()
{
    static ModalFormConfirmations confirmations;
    return confirmations;
}

TkitoModalForm::TkitoModalForm(QWidget* parent) : QDialog(parent)
{
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
}

bool TkitoModalForm::CanClose()
{
    return !KtModalFormConfirmations().confirmOk || AskYesNo(QStringLiteral("Save changes?"));
}

void TkitoModalForm::showEvent(QShowEvent* event)
{
    // Watching the application sees the keys of every control, however deep or late made.
    qApp->installEventFilter(this);
    QDialog::showEvent(event);
}

void TkitoModalForm::hideEvent(QHideEvent* event)
{
    qApp->removeEventFilter(this);
    QDialog::hideEvent(event);
}

bool TkitoModalForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        // A key travels up from the control that got it; it is previewed once, at its first stop.
        auto* widget = static_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        const bool travelling = key == m_previewed && key->timestamp() == m_previewedTime && m_previewedAt
                             && m_previewedAt != widget && widget->isAncestorOf(m_previewedAt);
        if (!travelling && widget->window() == this) {
            m_previewed = key;
            m_previewedTime = key->timestamp();
            m_previewedAt = widget;
            previewKey(key);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TkitoModalForm::previewKey(QKeyEvent* event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return;
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        RunGuarded([this] {
            if (!KtModalFormConfirmations().confirmCancel || AskYesNo(QStringLiteral("Close without saving of changes?")))
                reject();
        });
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        RunGuarded([this] {
            if (CanClose())
                accept();
        });
    }
}

void TkitoModalForm::keyPressEvent(QKeyEvent* event)
{
    // Enter and Esc were decided when the keys were previewed; the dialog's own handling would
    // close it a second time, past a refused confirmation.
    const int key = event->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TkitoModalForm::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        FollowDialogWindowState(this, static_cast<QWindowStateChangeEvent*>(event));
}

} // namespace kito
