/*
 * Splits the trigger type number into category, phase and events by shifts and masks and puts them
 * into words. text() is the way in for display: it picks the category first, because the remaining
 * bits mean something different in each one. A number that does not decode completely gives an
 * empty string, not a partial description.
 */
#include "TriggerType.h"

#include <array>

namespace model {

namespace {

constexpr qint64 CategoryShift = 13;
// Covers bits 13 and 14. Database triggers start at 8192 and DDL triggers at 16384; table triggers
// have neither bit set.
constexpr qint64 CategoryMask = qint64(3) << CategoryShift;
constexpr qint64 DatabaseCategory = qint64(1) << CategoryShift;
constexpr qint64 DdlCategory = qint64(2) << CategoryShift;
// Every DDL event bit set: the value the server stores for ANY DDL STATEMENT.
constexpr qint64 AnyDdl = qint64(0x7FFFFFFFFFFFFFFFLL) & ~CategoryMask & ~qint64(1);

// Indexed by the type without its category bits: 8194 leaves 2, which is TRANSACTION START.
const std::array<const char*, 5> DatabaseEvents = {"CONNECT", "DISCONNECT", "TRANSACTION START",
                                                   "TRANSACTION COMMIT", "TRANSACTION ROLLBACK"};

// DDL event numbers are bit positions; 13 and 14 are the category bits and 15 is unused.
QString ddlEventName(int bit)
{
    // The position in the table is the bit number, so an entry must not be moved, and the null
    // entries have to stay to keep later names in place.
    static const std::array<const char*, 48> names = {
        nullptr,           "CREATE TABLE",      "ALTER TABLE",         "DROP TABLE",
        "CREATE PROCEDURE", "ALTER PROCEDURE",   "DROP PROCEDURE",      "CREATE FUNCTION",
        "ALTER FUNCTION",  "DROP FUNCTION",     "CREATE TRIGGER",      "ALTER TRIGGER",
        "DROP TRIGGER",    nullptr,             nullptr,               nullptr,
        "CREATE EXCEPTION", "ALTER EXCEPTION",  "DROP EXCEPTION",      "CREATE VIEW",
        "ALTER VIEW",      "DROP VIEW",         "CREATE DOMAIN",       "ALTER DOMAIN",
        "DROP DOMAIN",     "CREATE ROLE",       "ALTER ROLE",          "DROP ROLE",
        "CREATE INDEX",    "ALTER INDEX",       "DROP INDEX",          "CREATE SEQUENCE",
        "ALTER SEQUENCE",  "DROP SEQUENCE",     "CREATE USER",         "ALTER USER",
        "DROP USER",       "CREATE COLLATION",  "DROP COLLATION",      "ALTER CHARACTER SET",
        "CREATE PACKAGE",  "ALTER PACKAGE",     "DROP PACKAGE",        "CREATE PACKAGE BODY",
        "DROP PACKAGE BODY", "CREATE MAPPING",  "ALTER MAPPING",       "DROP MAPPING"};
    if (bit < 0 || bit >= int(names.size()) || !names[size_t(bit)])
        return {};
    return QString::fromLatin1(names[size_t(bit)]);
}

// Bit 0 is the phase and the other bits are a set of events. For 16395, which is 16384 + 8 + 2 +
// 1, the result is AFTER CREATE TABLE OR DROP TABLE.
QString ddlText(qint64 type)
{
    const QString phase = (type & 1) ? QStringLiteral("AFTER") : QStringLiteral("BEFORE");
    const qint64 events = type & ~CategoryMask & ~qint64(1);
    // Has to be tested before the loop: the full set contains bits that have no name, and the loop
    // would return an empty text for them.
    if (events == AnyDdl)
        return phase + QStringLiteral(" ANY DDL STATEMENT");
    QStringList names;
    for (int bit = 1; bit < 63; ++bit) {
        if (!(events & (qint64(1) << bit)))
            continue;
        const QString name = ddlEventName(bit);
        // One unknown event empties the whole text, since naming just the others would misstate
        // when the trigger fires.
        if (name.isEmpty())
            return {};
        names << name;
    }
    return names.isEmpty() ? QString() : phase + QLatin1Char(' ') + names.join(QStringLiteral(" OR "));
}

} // namespace

TriggerCategory TriggerType::category(qint64 type)
{
    switch (type & CategoryMask) {
    case DatabaseCategory:
        return TriggerCategory::Database;
    case DdlCategory:
        return TriggerCategory::Ddl;
    // Also taken when both category bits are set. text() still rejects such a value, because it
    // reaches beyond the third action slot.
    default:
        return TriggerCategory::Table;
    }
}

bool TriggerType::isBefore(qint64 type)
{
    switch (category(type)) {
    case TriggerCategory::Table:
        // The parity is the reverse of the DDL case: table type 1 is BEFORE and 2 is AFTER, while
        // an even DDL type is BEFORE.
        return ((type + 1) & 1) == 0;
    case TriggerCategory::Ddl:
        return (type & 1) == 0;
    case TriggerCategory::Database:
        break;
    }
    return false;
}

// A table trigger's value + 1 holds the phase in bit 0 and up to three two-bit action
// slots from bit 1 on (1 insert, 2 update, 3 delete).
QStringList TriggerType::tableActions(qint64 type)
{
    if (type <= 0 || category(type) != TriggerCategory::Table)
        return {};
    QStringList actions;
    for (int slot = 0; slot < 3; ++slot) {
        // For type 17 the sum is 18, binary 10010: slot 0 holds 1 for INSERT, slot 1 holds 2 for
        // UPDATE and slot 2 is empty. Bit 0 is clear, so the phase is BEFORE.
        switch (((type + 1) >> (slot * 2 + 1)) & 3) {
        case 1:
            actions << QStringLiteral("INSERT");
            break;
        case 2:
            actions << QStringLiteral("UPDATE");
            break;
        case 3:
            actions << QStringLiteral("DELETE");
            break;
        default:
            break;
        }
    }
    return actions;
}

QString TriggerType::text(qint64 type)
{
    if (type < 0)
        return {};
    switch (category(type)) {
    case TriggerCategory::Database: {
        const qint64 event = type & ~CategoryMask;
        // Only five events are known, so 8197 and above within this category give an empty text.
        if (event >= qint64(DatabaseEvents.size()))
            return {};
        return QStringLiteral("ON ") + QString::fromLatin1(DatabaseEvents[size_t(event)]);
    }
    case TriggerCategory::Ddl:
        return ddlText(type);
    case TriggerCategory::Table:
        break;
    }
    // Bits beyond the third slot mean a value this decoder does not know.
    if (((type + 1) >> 7) != 0)
        return {};
    const QStringList actions = tableActions(type);
    if (actions.isEmpty())
        return {};
    return (isBefore(type) ? QStringLiteral("BEFORE ") : QStringLiteral("AFTER ")) + actions.join(QStringLiteral(" OR "));
}

} // namespace model
