#pragma once
// One node of an explorer tree: caption, image, an optional record and the children it
// owns. Server nodes have no record. The parent pointer is kept by the owner on insert.
#include "TExplorerObject.h"

#include <memory>
#include <optional>
#include <vector>

namespace shell {

struct ExplorerNode {
    QString caption;
    int image = 0;
    std::optional<TExplorerObject> record;
    ExplorerNode* parent = nullptr;
    std::vector<std::unique_ptr<ExplorerNode>> children;

    int row() const;
    // Depth below the model's invisible root: 0 for the top-level nodes.
    int level() const;
    int childCount() const { return int(children.size()); }
    ExplorerNode* child(int row) const { return children.at(size_t(row)).get(); }
    model::TjxDatabase* database() const { return record ? record->database : nullptr; }
};

// The tree levels of the Databases tree. With servers shown a server is level 0 and every other
// level is one deeper; all level tests of the explorer use these values.
struct ExplorerLevels {
    int server;
    int database;
    int group;
    int object;
    int subObjectFolder;
    int subObject;

    static constexpr ExplorerLevels of(bool serversShown)
    {
        const int server = serversShown ? 0 : -1;
        return {server, server + 1, server + 2, server + 3, server + 4, server + 5};
    }
};

// Where a new object node goes among its siblings: before the first caption that is not
// smaller byte for byte (so upper-case names sort before lower-case ones), else at the end.
int ObjectInsertPosition(const ExplorerNode& group, const QString& name);

// The trigger-type folder (0 to 5: before/after insert, update, delete) of a stored trigger
// type; a trigger for several actions goes under its first action.
int TriggerFolderIndex(qint64 triggerType);

} // namespace shell
