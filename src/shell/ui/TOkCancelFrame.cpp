/*
 * Lays out the OK, Cancel and Help buttons of a dialog and passes their clicks on to the window
 * that holds the frame, so a form reacts to OK by overriding accept.
 */
#include "TOkCancelFrame.h"

#include "HelpContexts.h"

#include <QDialog>
#include <QHBoxLayout>

namespace shell {

namespace {
// Three fixed buttons with two gaps need 3 * 75 + 2 * 10 = 245 pixels, the narrowest the row can
// get.
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 24;
constexpr int ButtonSpacing = 10;
} // namespace

TOkCancelFrame::TOkCancelFrame(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("OkCancelFrame"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ButtonSpacing);
    layout->addStretch();
    m_ok = addButton(QStringLiteral("OK"), QStringLiteral("OK"), QStringLiteral("OK"));
    m_cancel = addButton(QStringLiteral("CancelB"), QStringLiteral("Cancel"), QStringLiteral("Cancel"));
    m_help = addButton(QStringLiteral("HelpB"), QStringLiteral("&Help"), QStringLiteral("Context"));
    m_ok->setDefault(true);
    // The window is looked up at each click, so the frame may sit at any depth; outside a QDialog
    // the click does nothing.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (auto* dialog = qobject_cast<QDialog*>(window()))
            dialog->accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (auto* dialog = qobject_cast<QDialog*>(window()))
            dialog->reject();
    });
    connect(m_help, &QPushButton::clicked, this, &TOkCancelFrame::HelpBClick);
}

// Needs the frame's layout to exist already, and the order of the calls is the order from left to
// right.
kito::TkitoBitBtn* TOkCancelFrame::addButton(const QString& name, const QString& caption, const QString& sound)
{
    auto* button = new kito::TkitoBitBtn(caption, this);
    button->setObjectName(name);
    button->setFixedSize(ButtonWidth, ButtonHeight);
    button->SetClickSound(sound);
    layout()->addWidget(button);
    return button;
}

void TOkCancelFrame::HelpBClick()
{
    const int context = HelpContextOf(window());
    // Zero means the window has no help topic, and the click is ignored.
    if (context != 0)
        ShowHelpContext(context);
}

} // namespace shell
