#pragma once
// What the two text editors' windows share: the hourglass while they work, and the file
// dialogs of their exchange files.
#include "kito/ui/FileDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace tools {

// Restores the cursor however the work ends.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// The name chosen in a save dialog, with the extension added when the user typed none;
// empty when the dialog was cancelled.
inline QString AskExchangeFileName(QWidget* parent, const QString& caption, const QString& filter,
                                   const QString& extension)
{
    QString path = kito::FileDialog::getSaveFileName(parent, caption, QString(), filter);
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + extension;
    return path;
}

} // namespace tools
