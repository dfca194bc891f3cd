#include "TMessageForm.h"
#include "MessageBoxes.h"

#include <QPushButton>

namespace kito {

namespace {
std::function<void(const QString&, int)>& helpHandler()
{
    static std::function<void(const QString&, int)> handler;
    return handler;
}
} // namespace

TMessageForm::TMessageForm(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
}

TkitoCheckBox* TMessageForm::checkBox() const
{
    return findChild<TkitoCheckBox*>(QStringLiteral("CHECK"));
}

void TMessageForm::setDefaultButton(QPushButton* button)
{
    m_defaultButton = button;
    for (QPushButton* other : findChildren<QPushButton*>())
        other->setDefault(other == button);
    // The box opens with the focus on it: a focused button takes Enter for itself, and the first
    // one would otherwise have it (a Cancel placed second, so that Enter does not drop anything).
    if (button)
        button->setFocus();
}

void TMessageForm::HelpButtonClick()
{
    ShowHelp(m_helpFile, m_helpContext);
}

bool TMessageForm::ShowHelp(const QString& file, int context)
{
    if (!helpHandler())
        return false;
    helpHandler()(file, context);
    return true;
}

void TMessageForm::setHelpHandler(std::function<void(const QString&, int)> handler)
{
    helpHandler() = std::move(handler);
}

void TMessageForm::setReason(std::function<bool()> stands)
{
    m_reason = std::move(stands);
}

bool TMessageForm::withdrawIfReasonGone()
{
    if (m_withdrawn)
        return true;
    if (!reasonGone())
        return false;
    m_withdrawn = true;
    done(ModalResult::Withdrawn);
    return true;
}

void TMessageForm::reject()
{
    if (m_cancelButton)
        m_cancelButton->click();
    else if (m_closeResult >= 0)
        done(m_closeResult);
    // A box without a cancel button stays open until one of its buttons is pressed.
}

} // namespace kito
