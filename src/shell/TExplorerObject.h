#pragma once
// The record every explorer node carries: the object's name, its one-line description, its
// kind (the node's image, -100 for groups, 1000 for databases) and the database it belongs
// to. The database is not owned; nodes are looked up by it, never by their position.
#include "model/ObjectCodes.h"

#include <QString>

namespace model {
class TjxDatabase;
}

namespace shell {

struct TExplorerObject {
    static constexpr int GroupKind = -100;
    static constexpr int DatabaseKind = 1000;

    QString name;
    QString description;
    int kind = 0;
    model::TjxDatabase* database = nullptr;
    qint32 itemOffset = 0;
};

// Explorer image numbers.
namespace ExplorerImage {
inline constexpr int ConnectedDatabase = 0;
inline constexpr int DisconnectedDatabase = 22;
inline constexpr int Server = 35;
inline constexpr int Table = 2;
inline constexpr int ActiveTrigger = 5;
inline constexpr int InactiveTrigger = 38;
inline constexpr int Field = 9;
inline constexpr int Index = 10;
inline constexpr int KeyConstraint = 11;
inline constexpr int OtherConstraint = 12;
inline constexpr int Folder = 13;
inline constexpr int PsqlFunction = model::PsqlFunctionImage;
inline constexpr int Package = model::PackageImage;
} // namespace ExplorerImage

} // namespace shell
