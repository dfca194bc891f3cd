#pragma once
// Plug-in host entries over the client library, for testing the generator without
// the program: databases registered by id, tables and columns read from the catalogue, and
// transactions and queries on one attachment per database. Counts the calls of each entry.
// One stand-in host at a time, used from one thread.
#include <OrvandalePlugin.h>

#include "fb/Attachment.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>

namespace datagentest {

struct StandInDatabase {
    QByteArray alias;
    QByteArray path;
    std::unique_ptr<fb::Attachment> attachment;
};

struct StandInHost {
    std::map<int, StandInDatabase> databases;
    QByteArray lastError;
    std::map<QString, int> calls;
};

// The entries, all working on the given host until another one is given.
TjxPluginEnvironment standInEnvironment(StandInHost& host);

} // namespace datagentest
