#include "Globals.h"

#include "model/KeychainPasswordStore.h"
#include "model/TjxRegisteredDatabases.h"

namespace shell {

model::TjxRegisteredDatabases& RegisteredDatabases()
{
    static model::TjxRegisteredDatabases databases;
    return databases;
}

model::PasswordStore& ProgramPasswordStore()
{
    static model::KeychainPasswordStore store;
    return store;
}

} // namespace shell
