/*
 * Tests fill the two public lists, and the catalogue answers every call from them at that moment,
 * so later edits show up in the next call. Calls that name a table go through find(), which throws
 * ConverterError for an unknown name.
 */
#pragma once
// An Access catalogue held in memory for the Access source's tests: tables with the system
// flag, columns, indexes in DAO's fields form, descriptions, rows and MSysRelationships rows.
#include "core/AccessCatalog.h"
#include "core/ConverterError.h"

namespace fakeaccess {

using namespace converter;

// The members after columns have defaults, so a test can brace-initialise a table with just a name
// and columns.
struct FakeTable {
    QString name;
    QList<AccessColumn> columns;
    QList<AccessIndexEntry> indexes = {};
    QList<QVariantList> rows = {};
    QString description = {};
    bool system = false;
};

class FakeRowReader : public AccessRowReader {
public:
    // The reader owns its list, so it stays usable when the catalogue changes or goes away.
    explicit FakeRowReader(QList<QVariantList> rows) : m_rows(std::move(rows)) {}
    std::optional<QVariantList> next() override
    {
        // Once the rows run out, every further call answers nullopt.
        if (m_next >= m_rows.size())
            return std::nullopt;
        return m_rows.at(m_next++);
    }

private:
    QList<QVariantList> m_rows;
    qsizetype m_next = 0;
};

class FakeAccessCatalog : public AccessCatalog {
public:
    QList<FakeTable> tableList;
    QList<AccessRelationRow> relationRows;

    QList<AccessTableEntry> tables() override
    {
        QList<AccessTableEntry> list;
        for (const FakeTable& table : tableList)
            list.append({table.name, table.system});
        return list;
    }
    QList<AccessColumn> columns(const QString& table) override { return find(table).columns; }
    QList<AccessIndexEntry> indexes(const QString& table) override { return find(table).indexes; }
    QString tableDescription(const QString& table) override { return find(table).description; }
    QList<AccessRelationRow> relationships() override { return relationRows; }
    std::unique_ptr<AccessRowReader> openRows(const QString& table) override
    {
        return std::make_unique<FakeRowReader>(find(table).rows);
    }

private:
    // Matches the exact name, and the first of two equal names wins. The reference points into
    // tableList, so callers copy from it at once.
    const FakeTable& find(const QString& name) const
    {
        for (const FakeTable& table : tableList)
            if (table.name == name)
                return table;
        throw ConverterError(QStringLiteral("Could not read table %1").arg(name));
    }
};

} // namespace fakeaccess
