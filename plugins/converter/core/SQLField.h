#pragma once
// One column of an SQL Server table (read through ODBC) as a conversion source: its ODBC type
// maps first to the ADO type code the column would have had, then to a Firebird 3 type. Text of
// the wide (national) types goes to UTF8 columns, so any character fits. Owned by its TSQLCTable.
#include "core/IBTargetField.h"
#include "core/OdbcCatalog.h"

namespace converter {

// The ADO type code of an ODBC column (money by its type name), or -1 for a type ADO would not
// name.
int ADOTypeOfODBC(const OdbcColumn& column);

class TSQLField : public TIBTargetField {
public:
    TSQLField(ConversionContext& context, const OdbcColumn& column);

    QString GetSrcName() const override { return m_column.name.trimmed(); }
    // The ADO type name; a type without one shows the driver's name.
    QString GetSrcType() const override;
    QString GetSrcLength() const override { return QString::number(m_column.size); }
    // A type without a Firebird equivalent leaves the column marked changed, for the user to pick one.
    void Prepare(DatabaseKind kind) override;
    const OdbcColumn& column() const { return m_column; }
    int ADOType() const { return m_adoType; }

protected:
    void PrepareType(DatabaseKind kind) override;

private:
    void PrepareText(bool wide);
    void PrepareDecimal();

    OdbcColumn m_column;
    int m_adoType = -1;
};

} // namespace converter
