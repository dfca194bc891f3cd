#include "Globals.h"

#include "model/KeychainPasswordStore.h"
#include "model/TjxRegisteredDatabases.h"

#include <QCoreApplication>

namespace shell {

model::TjxRegisteredDatabases& RegisteredDatabases()
{
    static model::TjxRegisteredDatabases databases;
    return databases;
}

model::PasswordStore& ProgramPasswordStore()
{
    static model::KeychainPasswordStore store;
    // Writes still in flight at quit (a password saved with the last registrations) end first.
    static const bool finishedAtQuit = [] {
        if (QCoreApplication* application = QCoreApplication::instance())
            QObject::connect(application, &QCoreApplication::aboutToQuit, [] { model::KeychainPasswordStore::finish(); });
        return true;
    }();
    Q_UNUSED(finishedAtQuit);
    return store;
}

} // namespace shell
