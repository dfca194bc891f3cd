#pragma once
// Stored-procedure parameters, inputs before outputs in parameter order, with the SQL
// dialect of the database they came from; owns its records.
#include "RecordList.h"
#include "TjxParamInfo.h"

namespace model {

class TjxParamsList : public RecordList<TjxParamInfo> {
public:
    int dialect() const { return m_dialect; }
    void setDialect(int dialect) { m_dialect = dialect; }

    QString GetProcedureName(int index) const { return record(index).procedureName; }
    // The SQL type with sizes followed by the array bounds.
    QString GetTypeText(int index) const;
    int GetFieldType(int index) const { return record(index).fieldType; }
    int GetFieldLength(int index) const { return record(index).fieldLength; }
    bool GetIsInput(int index) const { return record(index).input; }
    QString GetCharsetName(int index) const { return record(index).characterSetName; }
    QString GetCollationName(int index) const { return record(index).collationName; }
    QVariant GetValue(int index) const { return record(index).value; }
    void SetValue(int index, const QVariant& value) { record(index).value = value; }
    QObject* GetEditControl(int index) const { return record(index).editControl; }
    void SetEditControl(int index, QObject* control) { record(index).editControl = control; }
    QObject* GetNullCheckBox(int index) const { return record(index).nullCheckBox; }
    void SetNullCheckBox(int index, QObject* checkBox) { record(index).nullCheckBox = checkBox; }

private:
    int m_dialect = 3;
};

} // namespace model
