#pragma once
// User triggers of a table or of the database, one record per trigger.
#include "RecordList.h"
#include "TjxTriggerInfo.h"
#include "TriggerType.h"

namespace model {

class TjxTriggersList : public RecordList<TjxTriggerInfo> {
public:
    void AddTrigger(const QString& name, const QString& table, bool active, int sequence, qint64 type)
    {
        TjxTriggerInfo info;
        info.name = name;
        info.tableName = table;
        info.active = active;
        info.sequence = sequence;
        info.type = type;
        info.typeText = TriggerType::text(type);
        append(name, info);
    }

    bool GetActive(int index) const { return record(index).active; }
    qint64 GetTriggerType(int index) const { return record(index).type; }
};

} // namespace model
