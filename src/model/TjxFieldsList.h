#pragma once
// The columns of one table or of all tables, in the order the reader gave them, with the
// SQL dialect of the database they came from; composes type and definition texts.
#include "RecordList.h"
#include "TjxFieldInfo.h"

#include <functional>

namespace model {

class TjxFieldsList : public RecordList<TjxFieldInfo> {
public:
    int dialect() const { return m_dialect; }
    void setDialect(int dialect) { m_dialect = dialect; }

    QString GetTableName(int index) const { return record(index).tableName; }
    QString GetDomainName(int index) const { return record(index).domainName; }
    // The type with sizes followed by the array bounds.
    QString GetTypeText(int index) const { return record(index).typeText + record(index).dimensionsText; }
    bool GetNotNull(int index) const { return record(index).notNull; }
    QString GetDefaultSource(int index) const { return record(index).defaultSource; }
    QString GetComputedSource(int index) const { return record(index).computedSource; }
    QString GetDimensions(int index) const { return record(index).dimensionsText; }
    QString GetCharsetName(int index) const { return record(index).characterSetName; }
    QString GetCollationName(int index) const { return record(index).collationName; }
    // The text that follows the column name in CREATE TABLE: own type or domain, character
    // set, COMPUTED BY, default, NOT NULL and collation.
    QString GetColumnDefinition(int index) const;

private:
    int m_dialect = 3;
};

} // namespace model
