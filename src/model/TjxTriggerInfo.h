#pragma once
// One trigger: table (empty for database and DDL triggers), state, position, the stored
// type with its decoded text, source and description. Plain data.
#include <QString>

namespace model {

struct TjxTriggerInfo {
    QString name;
    QString tableName;
    bool active = true;
    bool system = false;
    int sequence = 0;
    // RDB$TRIGGER_TYPE as stored: 64 bits for DDL triggers.
    qint64 type = 0;
    QString typeText;
    QString source;
    QString description;

    bool operator==(const TjxTriggerInfo&) const = default;
};

} // namespace model
