#pragma once
// Closes every open child window without its questions and deletes it, so that the next test
// starts with none.
#include "shell/ui/TjxChildForm.h"

#include <QApplication>
#include <QEvent>

namespace editorstest {

inline void closeAllChildWindows()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<shell::TjxChildForm*>(widget)) {
            form->CloseSilently = true;
            form->close();
        }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace editorstest
