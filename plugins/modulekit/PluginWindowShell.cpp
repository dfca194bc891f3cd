/*
 * Gives an empty dialog its caption, fixed size, closing button and place on the screen. One
 * stretch above the button and one to its left push it into the corner. Size and flags are set
 * before CentreOnScreen, which works from the window's frame geometry.
 */
#include "PluginWindowShell.h"

#include "PluginGuard.h"
#include "PluginRun.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace pluginmodule {

QPushButton* BuildWindowShell(QDialog* window, QWidget* host, const QString& title, QSize clientSize,
                              const QString& closeCaption)
{
    window->setWindowTitle(title);
    window->setFixedSize(clientSize);
    // A fixed-size window offers neither minimising nor maximising, only its close box.
    window->setWindowFlags((window->windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                            | Qt::WindowCloseButtonHint)
                           & ~Qt::WindowMinMaxButtonsHint);

    // The window owns the button and the layouts, so the returned pointer is valid no longer than
    // the window.
    auto* close = new QPushButton(closeCaption, window);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(window);
    layout->addStretch();
    layout->addLayout(buttons);
    QObject::connect(close, &QPushButton::clicked, window, Guarded(window, [window] { window->close(); }));

    CentreOnScreen(window, host);
    return close;
}

} // namespace pluginmodule
