#include "core/SQLField.h"

#include "core/TypeTables.h"

#include <sql.h>
#include <sqlext.h>

namespace converter {

namespace {

// SQL Server's own ODBC types.
constexpr int SqlServerXml = -152;
constexpr int SqlServerTime = -154;

// The longest VARCHAR Firebird 3 takes in every character set (32765 bytes, four per UTF8
// character); longer or unbounded text goes to a text BLOB.
constexpr int MaxIBCharacters = 8191;

} // namespace

int ADOTypeOfODBC(const OdbcColumn& column)
{
    const QString typeName = column.typeName.trimmed().toLower();
    switch (column.sqlType) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR: return 129;
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
    case SqlServerXml: return 130;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
        if (typeName == QLatin1String("money") || typeName == QLatin1String("smallmoney"))
            return 6;
        return column.sqlType == SQL_DECIMAL ? 14 : 131;
    case SQL_SMALLINT: return 2;
    case SQL_TINYINT: return 17;
    case SQL_INTEGER: return 3;
    case SQL_BIGINT: return 20;
    case SQL_REAL: return 4;
    case SQL_FLOAT:
    case SQL_DOUBLE: return 5;
    case SQL_BIT: return 11;
    case SQL_GUID: return 72;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY: return 128;
    case SQL_TYPE_DATE:
    case SQL_DATE: return 133;
    case SQL_TYPE_TIME:
    case SQL_TIME:
    case SqlServerTime: return 134;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP: return 135;
    default: return -1;
    }
}

TSQLField::TSQLField(ConversionContext& context, const OdbcColumn& column)
    : TIBTargetField(context), m_column(column), m_adoType(ADOTypeOfODBC(column))
{
    NotNull = !column.nullable;
    SetDescription(column.description);
}

QString TSQLField::GetSrcType() const { return m_adoType < 0 ? m_column.typeName : ADOTypeName(m_adoType); }

void TSQLField::Prepare(DatabaseKind kind)
{
    TIBTargetField::Prepare(kind);
    if (IBType() == 0)
        Changed = true;
}

// Unbounded or too long text becomes a text BLOB; fixed-width char keeps CHAR, varchar stays
// VARCHAR (CHAR would pad every value).
void TSQLField::PrepareText(bool wide)
{
    const int length = m_column.size;
    const QString characterSet = wide ? QStringLiteral("UTF8") : QString();
    if (length <= 0 || length > MaxIBCharacters)
        SetIBType(261, 1, 0, 0, characterSet);
    else if (!wide && m_column.sqlType == SQL_CHAR)
        SetIBType(14, 0, length, 0);
    else
        SetIBType(37, 0, length, 0, characterSet);
}

// NUMERIC(p,s) from the precision and scale; whole numbers take INTEGER or BIGINT by their
// digits (dialect 1, which has no BIGINT, the double it keeps such a NUMERIC in), and more
// digits than Firebird keeps go to DOUBLE PRECISION.
void TSQLField::PrepareDecimal()
{
    const int precision = m_column.size > 0 ? m_column.size : 18;
    const int scale = std::max(m_column.decimalDigits, 0);
    if (precision > 18)
        SetIBType(27, 0, 0, 0);
    else if (scale == 0)
        SetIBType(precision <= 9 ? 8 : context().sqlDialect() == 3 ? 16 : 27, 0, 0, 0);
    else
        SetIBType(16, 0, precision, std::min(scale, precision));
}

void TSQLField::PrepareType(DatabaseKind kind)
{
    if (kind != DatabaseKind::InterBase)
        ThrowInvalidTarget();
    const bool dialect3 = context().sqlDialect() == 3;
    switch (m_adoType) {
    case 0:
    case 1:
        SetIBType(14, 0, 1, 0);
        NotNull = false;
        break;
    case 2:
    case 16:
    case 17: SetIBType(7, 0, 0, 0); break;
    // Unsigned values need the next wider type.
    case 18: SetIBType(8, 0, 0, 0); break;
    // An INTEGER of 64 bits (SQLite's) becomes BIGINT where the dialect has it; dialect 1 keeps
    // INTEGER, and a value beyond it refuses its record.
    case 3: SetIBType(m_column.integerOf64Bits && dialect3 ? 16 : 8, 0, 0, 0); break;
    case 19: SetIBType(dialect3 ? 16 : 27, 0, 0, 0); break;
    case 4: SetIBType(10, 0, 0, 0); break;
    case 5: SetIBType(27, 0, 0, 0); break;
    // Currency has four decimals and up to 15 digits before them.
    case 6: SetIBType(16, 0, 18, 4); break;
    case 7:
    case 135: SetIBType(35, 0, 0, 0); break;
    case 8: SetIBType(261, 1, 0, 0); break;
    case 11: SetIBType(14, 0, 1, 0); break;
    case 14:
    case 131: PrepareDecimal(); break;
    case 20:
    case 21: SetIBType(dialect3 ? 16 : 27, 0, 0, 0); break;
    // A GUID reads as its 36-character text.
    case 72: SetIBType(14, 0, 36, 0); break;
    case 128: SetIBType(261, 0, 0, 0); break;
    case 129: PrepareText(false); break;
    case 130: PrepareText(true); break;
    // A date column holding times of day too keeps them in a TIMESTAMP.
    case 133: SetIBType(dialect3 && !m_column.holdsTimes ? 12 : 35, 0, 0, 0); break;
    case 134: SetIBType(dialect3 ? 13 : 35, 0, 0, 0); break;
    default: SetIBType(0, 0, 0, 0); break;
    }
}

} // namespace converter
