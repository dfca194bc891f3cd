#pragma once
// The file a name stands for as the engine or a server resolves it, learnt by asking it: an
// alias of its databases.conf, a name relative to its own working folder (a server's is not this
// program's). The answers come from attachments (the database's own name, or the name an error
// gives), so each call waits for the engine or the server: call them off the UI thread.
#include <QString>

namespace tools {

struct ServiceLogin;

struct ServerFileName {
    enum class State {
        // `file` is the absolute name at the engine's machine.
        Found,
        // The engine finds no file to open there: the name leads nowhere yet (or to a file the
        // engine may not open). A run may only create a new file there, never replace one.
        Missing,
        // The engine does not say; `reason` says why.
        Unknown,
    };
    State state = State::Unknown;
    QString file;
    QString reason;
};

// The database file that `name` stands for at the manager `login.host` (empty: the embedded
// engine): the name the engine gives an attachment to it, or the one its refusal gives for a
// file that is no database.
ServerFileName DatabaseFileAtServer(const QString& name, const ServiceLogin& login);

// The folder against which the server at `login.host` resolves relative file names (its working
// folder, where a backup's relative name goes): the folder its answer to an attachment of "."
// names.
ServerFileName ServerWorkingFolder(const ServiceLogin& login);

} // namespace tools
