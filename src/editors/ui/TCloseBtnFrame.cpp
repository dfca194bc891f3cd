/*
 * Lays out a right-aligned Close and Help pair. Both handlers look up the enclosing window when
 * clicked, so the frame may be built before it is placed in its final window.
 */
#include "TCloseBtnFrame.h"

#include "shell/ui/HelpContexts.h"

#include <QDialog>
#include <QHBoxLayout>

namespace editors {

TCloseBtnFrame::TCloseBtnFrame(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("CloseBtnFrame"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addStretch();
    m_close = new kito::TkitoBitBtn(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("CloseB"));
    m_close->setDefault(true);
    m_help = new kito::TkitoBitBtn(QStringLiteral("&Help"), this);
    m_help->setObjectName(QStringLiteral("HelpB"));
    for (kito::TkitoBitBtn* button : {m_close, m_help}) {
        button->setFixedSize(75, 24);
        layout->addWidget(button);
    }
    // A frame that is itself the top-level window gets neither branch, so Close then does nothing.
    connect(m_close, &QPushButton::clicked, this, [this] {
        if (auto* dialog = qobject_cast<QDialog*>(window()))
            dialog->accept();
        else if (window() != this)
            window()->close();
    });
    connect(m_help, &QPushButton::clicked, this, &TCloseBtnFrame::HelpBClick);
}

// A context of 0 counts as no topic, and the click is ignored.
void TCloseBtnFrame::HelpBClick()
{
    const int context = shell::HelpContextOf(window());
    if (context != 0)
        shell::ShowHelpContext(context);
}

} // namespace editors
