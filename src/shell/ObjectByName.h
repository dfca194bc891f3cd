#pragma once
// Finds which object an SQL text's name stands for (the SQL editor's object-name links): the
// first name cache, in the order domains, tables, views, procedures, triggers, generators,
// exceptions, UDFs, that holds the name exactly as the server stores it.
#include <QString>
#include <functional>
#include <optional>

namespace model {
class TjxObjectsList;
enum class TjxObjectType : quint8;
} // namespace model

namespace shell {

struct CachedObjectName {
    int objectType = -1; // 0-7
    QString name;        // as the cache holds it
    bool operator==(const CachedObjectName&) const = default;
};

// The stored form of a name as written in SQL: a double-quoted name loses its quotes and
// keeps its letter case, any other is upper-cased; at most 255 characters are read.
QString StoredNameOf(const QString& written);

using ObjectCacheOf = std::function<const model::TjxObjectsList&(model::TjxObjectType)>;

std::optional<CachedObjectName> FindObjectByName(const QString& written, const ObjectCacheOf& cacheOf);

// A name kept as the server stores it (a picker's choice): found exactly as it stands; only a
// name no cache holds that way is read as written in SQL.
std::optional<CachedObjectName> FindObjectByStoredName(const QString& stored, const ObjectCacheOf& cacheOf);

} // namespace shell
