#pragma once
// What the explorer's panes ask of the part that owns connections: connecting and
// disconnecting a registered database. The registration controller implements it.
#include <functional>

namespace model {
class TjxDatabase;
}

namespace shell {

class ExplorerConnector {
public:
    // Answers whether it connected at once; `then` gets the outcome, also when it comes later
    // from the login prompt.
    virtual bool ConnectDatabase(model::TjxDatabase* database, std::function<void(bool connected)> then) = 0;
    virtual bool DisconnectDatabase(model::TjxDatabase* database, bool closeConnection) = 0;

protected:
    ~ExplorerConnector() = default;
};

} // namespace shell
