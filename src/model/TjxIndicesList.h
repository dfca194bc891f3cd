#pragma once
// Indices of one table, of the database or a single one by name; one record per index.
#include "RecordList.h"
#include "TjxIndexInfo.h"
#include "UiTexts.h"

namespace model {

class TjxIndicesList : public RecordList<TjxIndexInfo> {
public:
    void AddIndex(const QString& name, const QString& table, bool unique, bool active, bool descending,
                  const QStringList& columns)
    {
        append(name, TjxIndexInfo{table, unique, active, descending, columns, {}});
    }

    QString GetTableName(int index) const { return record(index).tableName; }
    bool GetUnique(int index) const { return record(index).unique; }
    bool GetActive(int index) const { return record(index).active; }
    bool GetDescending(int index) const { return record(index).descending; }
    QStringList GetFields(int index) const { return record(index).columns; }
    QString GetFieldsText(int index) const { return record(index).columns.join(QStringLiteral(", ")); }
    // "Ascending" or "Descending", as the message file words them.
    QString GetSortingText(int index) const
    {
        return record(index).descending ? UiText(241, QStringLiteral("Descending"))
                                        : UiText(240, QStringLiteral("Ascending"));
    }
};

} // namespace model
