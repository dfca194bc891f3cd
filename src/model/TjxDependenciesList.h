/*
 * Collects dependency records through AddDependence and hands single fields back through the
 * getters. A record can be reached by index only, since each one is added under an empty name.
 */
#pragma once
// The objects that depend on an object, or that it depends on; entries carry no names.
#include "RecordList.h"
#include "TjxDependenceInfo.h"

namespace model {

class TjxDependenciesList : public RecordList<TjxDependenceInfo> {
public:
    // The second side takes its kind before its name, the reverse of the first side; the
    // initializer below puts both into the field order of TjxDependenceInfo.
    void AddDependence(const QString& dependentName, TjxDependencyKind dependentKind, const QStringList& columns,
                       TjxDependencyKind dependOnKind, const QString& dependOnName, int serverType = -1)
    {
        append(QString(), TjxDependenceInfo{dependentName, dependentKind, dependOnName, dependOnKind, columns,
                                            serverType});
    }

    QString GetDependentName(int index) const { return record(index).dependentName; }
    TjxDependencyKind GetDependentKind(int index) const { return record(index).dependentKind; }
    QString GetDependOnName(int index) const { return record(index).dependOnName; }
    TjxDependencyKind GetDependOnKind(int index) const { return record(index).dependOnKind; }
    QStringList GetFields(int index) const { return record(index).columns; }
};

} // namespace model
