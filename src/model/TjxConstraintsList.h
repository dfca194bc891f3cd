#pragma once
// The constraints of a table or of the database, one record per constraint whatever the
// number of its columns; owns its records.
#include "RecordList.h"
#include "TjxConstraintInfo.h"

namespace model {

class TjxConstraintsList : public RecordList<TjxConstraintInfo> {
public:
    void AddConstraint(const QString& name, const QString& table, ConstraintKind kind, const QStringList& columns,
                       const QString& referencedTable, const QStringList& referencedColumns,
                       const QString& updateRule, const QString& deleteRule, const QString& checkSource);

    ConstraintKind GetKind(int index) const { return record(index).kind; }
    QString GetTableName(int index) const { return record(index).tableName; }
    QStringList GetFields(int index) const { return record(index).columns; }
    // Column names joined with ", ".
    QString GetFieldsText(int index) const { return record(index).columns.join(QStringLiteral(", ")); }
    QString GetReferencedTable(int index) const { return record(index).referencedTable; }
    QString GetReferencedFieldsText(int index) const
    {
        return record(index).referencedColumns.join(QStringLiteral(", "));
    }
    QString GetUpdateRule(int index) const { return record(index).updateRule; }
    QString GetDeleteRule(int index) const { return record(index).deleteRule; }
    QString GetCheckSource(int index) const { return record(index).checkSource; }
};

} // namespace model
