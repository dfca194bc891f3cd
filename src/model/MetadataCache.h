#pragma once
// The name caches of one database: nine object lists in TjxObjectType order, all columns,
// all procedure parameters, character sets and collations. The explorer, code insight and
// the editors read them; the compile dialog keeps them current after a commit. Plain data:
// readers fill it, and it holds no database handle. One thread uses it at a time.
#include "ObjectCodes.h"
#include "ObjectKind.h"
#include "RecordList.h"
#include "TjxObjectsList.h"

#include <array>

namespace model {

// The type texts of the functions cache.
inline QString ExternalFunctionTypeText() { return QStringLiteral("EXTERNAL"); }
inline QString PsqlFunctionTypeText() { return QStringLiteral("PSQL"); }
inline bool IsPsqlFunction(const TjxDatabaseObject& record) { return record.typeText == PsqlFunctionTypeText(); }

// A name with a number: character sets (id) and collations.
using TjxCodeList = RecordList<int>;

class MetadataCache {
public:
    // The cache of an object type (0 to 8); PSQL functions share the functions cache and
    // packages answer their own list.
    TjxObjectsList& objects(TjxObjectType type);
    const TjxObjectsList& objects(TjxObjectType type) const;
    TjxObjectsList& columns() { return m_columns; }
    const TjxObjectsList& columns() const { return m_columns; }
    TjxObjectsList& parameters() { return m_parameters; }
    const TjxObjectsList& parameters() const { return m_parameters; }
    TjxObjectsList& packages() { return m_packages; }
    const TjxObjectsList& packages() const { return m_packages; }

    bool columnsNeedLoading() const { return m_columnsNeedLoading; }
    void setColumnsLoaded() { m_columnsNeedLoading = false; }
    bool parametersNeedLoading() const { return m_parametersNeedLoading; }
    void setParametersLoaded() { m_parametersNeedLoading = false; }
    void InvalidateColumnsCache();
    void InvalidateParamsCache();

    // Appends the name with a record holding the description to the cache of that kind; kinds
    // without a cache of their own among the nine lists (PSQL functions, packages...) do nothing.
    void AddCachedObject(const QString& name, ObjectKind kind, const QString& description = {});
    // Deletes the entry of that name, when present, from the cache of that kind.
    void RemoveCachedObject(const QString& name, ObjectKind kind);

    // Character sets by id; collations keyed by character set id + collation id * 100000.
    TjxCodeList& characterSets() { return m_characterSets; }
    TjxCodeList& collations() { return m_collations; }
    QString GetCharsetName(int id) const;
    // Appends each collation of the character set with its collation id.
    void GetCollationsOfCharset(int characterSetId, TjxCodeList& list) const;
    QString GetCollationName(int collationId, int characterSetId) const;
    static int collationKey(int characterSetId, int collationId) { return characterSetId + collationId * 100000; }

    // Empties every list and marks columns and parameters as needing a load.
    void clear();

private:
    std::array<TjxObjectsList, ObjectTypeCount> m_objects;
    TjxObjectsList m_columns;
    TjxObjectsList m_parameters;
    TjxObjectsList m_packages;
    bool m_columnsNeedLoading = true;
    bool m_parametersNeedLoading = true;
    TjxCodeList m_characterSets;
    TjxCodeList m_collations;
};

} // namespace model
