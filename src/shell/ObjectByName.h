#pragma once
// Finds which object an SQL text's name stands for (the SQL editor's object-name links): the
// first name cache, in the order domains, tables, views, procedures, triggers, generators,
// exceptions, UDFs, that holds the name exactly as the server stores it.
#include "model/ObjectKind.h"

#include <QString>
#include <functional>
#include <optional>

namespace model {
class TjxObjectsList;
} // namespace model

namespace shell {

struct CachedObjectName {
    // The kind of the cache's objects; the function cache gives ExternalFunction.
    model::ObjectKind kind = model::ObjectKind::None;
    QString name; // as the cache holds it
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
