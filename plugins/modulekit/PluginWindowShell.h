#pragma once
// The frame every plug-in window starts from: its caption, a fixed client size, a place in the
// middle of the screen, and the button that closes it in the bottom right corner.
#include <QSize>
#include <QString>

class QDialog;
class QPushButton;
class QWidget;

namespace pluginmodule {

// Lays the frame out on window (an empty dialog) and answers the closing button, which runs
// through the guard.
QPushButton* BuildWindowShell(QDialog* window, QWidget* host, const QString& title, QSize clientSize,
                              const QString& closeCaption);

} // namespace pluginmodule
