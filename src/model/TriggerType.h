#pragma once
// Decodes RDB$TRIGGER_TYPE by its bits: table triggers with up to three actions
// (BEFORE INSERT OR UPDATE is 17), database triggers (ON CONNECT...) and DDL triggers
// (AFTER CREATE TABLE OR DROP TABLE, BEFORE ANY DDL STATEMENT). Never indexes out of range.
#include <QString>
#include <QStringList>

namespace model {

enum class TriggerCategory { Table, Database, Ddl };

struct TriggerType {
    static TriggerCategory category(qint64 type);
    // BEFORE for a table or DDL trigger of the before phase; false for database triggers.
    static bool isBefore(qint64 type);
    // "INSERT", "UPDATE", "DELETE" for a table trigger, in the order the trigger names them.
    static QStringList tableActions(qint64 type);
    // "BEFORE INSERT OR UPDATE", "ON CONNECT", "AFTER CREATE TABLE OR DROP TABLE", ...;
    // empty for a value that is none of these.
    static QString text(qint64 type);
};

} // namespace model
