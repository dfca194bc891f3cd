#pragma once
// One entry of a metadata name cache: what the explorer, code insight and the editors need
// to know about an object without reading it again. Plain data; the list that holds it
// carries the name.
#include <QString>

namespace model {

// The loader's code stored in TjxDatabaseObject::kind. Triggers and roles share 8: they live
// in different caches, so the cache tells them apart.
namespace RecordKind {
inline constexpr quint8 Domain = 0;
inline constexpr quint8 Table = 1;
inline constexpr quint8 View = 2;
inline constexpr quint8 Procedure = 3;
inline constexpr quint8 Generator = 5;
inline constexpr quint8 Exception = 6;
inline constexpr quint8 Function = 7;
inline constexpr quint8 Trigger = 8;
inline constexpr quint8 Role = 8;
inline constexpr quint8 Column = 10;
inline constexpr quint8 Parameter = 16;
inline constexpr quint8 Package = 17;
} // namespace RecordKind

struct TjxDatabaseObject {
    QString description;
    quint8 kind = 0;
    // Table of a column, procedure of a parameter, message of an exception, owner of a role.
    QString ownerText;
    // Type of a column or parameter; for functions "EXTERNAL" or "PSQL".
    QString typeText;
    bool input = false;
    bool active = false;
    bool system = false;

    bool operator==(const TjxDatabaseObject&) const = default;
};

} // namespace model
