#pragma once
// Orders object names so that every object comes after the objects it uses, however long the
// chain: a depth-first walk in the names' own order, so unrelated names keep their order.
// A cycle (which the server cannot hold for views) is broken where it is met; never loops.
#include <QMultiHash>
#include <QStringList>

namespace model {

class ExtractDependencyOrder {
public:
    // dependencies maps a dependent name to the names it uses; names outside the list are
    // ignored.
    static QStringList sorted(const QStringList& names, const QMultiHash<QString, QString>& dependencies);
};

} // namespace model
