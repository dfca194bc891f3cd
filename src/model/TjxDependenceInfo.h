#pragma once
// One dependency between two objects, seen from the queried object: the side that is the
// queried object itself is left empty with kind None. Keeps the server's raw type so that
// kinds this program does not name (generators, functions...) can still be shown.
#include "ObjectCodes.h"

#include <QString>
#include <QStringList>

namespace model {

struct TjxDependenceInfo {
    QString dependentName;
    TjxDependencyKind dependentKind = TjxDependencyKind::None;
    QString dependOnName;
    TjxDependencyKind dependOnKind = TjxDependencyKind::None;
    QStringList columns;
    // RDB$DEPENDENCIES type of the side that is not the queried object; -1 when unknown.
    int serverType = -1;

    bool operator==(const TjxDependenceInfo&) const = default;
};

} // namespace model
