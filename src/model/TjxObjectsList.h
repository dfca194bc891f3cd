#pragma once
// A name cache: object names (trimmed) with their TjxDatabaseObject records, looked up
// without regard to letter case. Keeps the order the loader read; sorted only on request.
#include "RecordList.h"
#include "TjxDatabaseObject.h"

namespace model {

class TjxObjectsList : public RecordList<TjxDatabaseObject> {
public:
    int indexOf(const QString& name) const { return RecordList::indexOf(name, Qt::CaseInsensitive); }
    bool contains(const QString& name) const { return indexOf(name) >= 0; }

    QString GetDescription(int index) const { return record(index).description; }
    QString GetTypeText(int index) const { return record(index).typeText; }
    QString GetOwnerName(int index) const { return record(index).ownerText; }
    // "Input" for an input parameter, else "Output".
    QString GetDirectionText(int index) const;

    // Removes the entry of that name when present; true when one was removed.
    bool DeleteByName(const QString& name);
    void AddObjectRecord(const QString& name, const QString& description);
    void sort();
};

// The first of base, base1, base2, ... that the list does not hold.
QString UniqueName(const TjxObjectsList& list, const QString& base);

} // namespace model
