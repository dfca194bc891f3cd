#pragma once
// What the SQL Server source reads from an ODBC connection: its user tables, their columns in
// ordinal order (identity and description included), indexes, primary key, foreign keys and rows.
// The unixODBC implementation asks the driver's catalogue functions; tests give a fake.
#include "fb/ParameterValue.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace converter {

struct OdbcTable {
    QString schema;
    QString name;
    bool operator==(const OdbcTable&) const = default;
};

struct OdbcColumn {
    QString name;
    // The ODBC SQL type (SQL_VARCHAR, SQL_WVARCHAR, SQL_DECIMAL, ...) and the driver's type name.
    int sqlType = 0;
    QString typeName;
    // Characters for text, digits for numbers, bytes for binary data; 0 when unbounded.
    int size = 0;
    int decimalDigits = 0;
    bool nullable = true;
    bool autoIncrement = false;
    // An INTEGER column whose source keeps 64 bits in it (SQLite).
    bool integerOf64Bits = false;
    // A DATE column some of whose values hold a time of day too (SQLite keeps date-times there).
    bool holdsTimes = false;
    QString description;
};

// One column of one index, in the order the driver lists them (by index, then position).
struct OdbcIndexColumn {
    QString index;
    QString column;
    bool unique = false;
    bool ascending = true;
};

struct OdbcPrimaryKey {
    QString name;
    // In key order.
    QStringList columns;
};

// Referential rules as ODBC codes them.
enum class OdbcRule { Cascade = 0, Restrict = 1, SetNull = 2, NoAction = 3, SetDefault = 4 };

// One column pair of a foreign key: the referencing table's column and the one it references.
struct OdbcForeignKeyColumn {
    QString name;
    OdbcTable table;
    QString column;
    OdbcTable foreignTable;
    QString foreignColumn;
    // 1 for the key's first column.
    int sequence = 1;
    OdbcRule updateRule = OdbcRule::NoAction;
    OdbcRule deleteRule = OdbcRule::NoAction;
};

using OdbcRow = QList<fb::ParameterValue>;

// The rows of one table, one value per asked column in that order; NULL stays NULL.
class OdbcRows {
public:
    virtual ~OdbcRows() = default;
    // The next row, or nothing after the last.
    virtual std::optional<OdbcRow> next() = 0;
};

class OdbcCatalog {
public:
    virtual ~OdbcCatalog() = default;

    // The connection as it may be shown and logged: its password masked.
    virtual QString displayName() const = 0;
    // User tables only: no views, no system tables.
    virtual QList<OdbcTable> tables() = 0;
    virtual QList<OdbcColumn> columns(const OdbcTable& table) = 0;
    virtual QList<OdbcIndexColumn> indexes(const OdbcTable& table) = 0;
    // No columns when the table has no primary key.
    virtual OdbcPrimaryKey primaryKey(const OdbcTable& table) = 0;
    // The foreign keys the table holds (it is the referencing side), each key's columns in order.
    virtual QList<OdbcForeignKeyColumn> foreignKeys(const OdbcTable& table) = 0;
    virtual QString description(const OdbcTable& table) = 0;
    // Reads the named columns of the table; the rows end before another catalogue call is made.
    virtual std::unique_ptr<OdbcRows> rows(const OdbcTable& table, const QStringList& columns) = 0;
};

} // namespace converter
