#pragma once
// An ODBC catalogue in memory for the SQL Server source's tests: tables described by plain lists
// of columns (with their ODBC types), index rows, a primary key, foreign-key rows in the order a
// driver gives them, a description and rows.
#include "core/OdbcCatalog.h"

#include <sql.h>
#include <sqlext.h>

namespace fakeodbc {

using namespace converter;

struct FakeTable {
    OdbcTable table;
    QList<OdbcColumn> columns;
    QList<OdbcIndexColumn> indexes = {};
    OdbcPrimaryKey primaryKey = {};
    QList<OdbcForeignKeyColumn> foreignKeys = {};
    QString description = {};
    QList<OdbcRow> rows = {};
};

// A column: name, ODBC type, driver type name, size, decimal digits.
inline OdbcColumn Column(const QString& name, int sqlType, const QString& typeName, int size = 0, int digits = 0)
{
    OdbcColumn column;
    column.name = name;
    column.sqlType = sqlType;
    column.typeName = typeName;
    column.size = size;
    column.decimalDigits = digits;
    return column;
}

class FakeRows : public OdbcRows {
public:
    explicit FakeRows(QList<OdbcRow> rows) : m_rows(std::move(rows)) {}
    std::optional<OdbcRow> next() override
    {
        if (m_next >= m_rows.size())
            return std::nullopt;
        return m_rows.at(m_next++);
    }

private:
    QList<OdbcRow> m_rows;
    qsizetype m_next = 0;
};

class FakeOdbcCatalog : public OdbcCatalog {
public:
    QList<FakeTable> tables_;
    // The columns each rows() call asked for.
    QList<QStringList> askedColumns;

    QString displayName() const override { return QStringLiteral("DSN=fake;PWD=***"); }
    QList<OdbcTable> tables() override
    {
        QList<OdbcTable> list;
        for (const FakeTable& table : tables_)
            list << table.table;
        return list;
    }
    QList<OdbcColumn> columns(const OdbcTable& table) override { return find(table).columns; }
    QList<OdbcIndexColumn> indexes(const OdbcTable& table) override { return find(table).indexes; }
    OdbcPrimaryKey primaryKey(const OdbcTable& table) override { return find(table).primaryKey; }
    QList<OdbcForeignKeyColumn> foreignKeys(const OdbcTable& table) override { return find(table).foreignKeys; }
    QString description(const OdbcTable& table) override { return find(table).description; }
    // The rows with the asked columns, in the asked order.
    std::unique_ptr<OdbcRows> rows(const OdbcTable& table, const QStringList& columns) override
    {
        askedColumns << columns;
        const FakeTable& fake = find(table);
        QList<OdbcRow> rows;
        for (const OdbcRow& row : fake.rows) {
            OdbcRow picked;
            for (const QString& name : columns)
                for (int i = 0; i < fake.columns.size(); ++i)
                    if (fake.columns.at(i).name == name)
                        picked << row.value(i);
            rows << picked;
        }
        return std::make_unique<FakeRows>(rows);
    }

private:
    const FakeTable& find(const OdbcTable& table) const
    {
        for (const FakeTable& fake : tables_)
            if (fake.table == table)
                return fake;
        static const FakeTable none;
        return none;
    }
};

} // namespace fakeodbc
