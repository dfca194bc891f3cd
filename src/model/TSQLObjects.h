#pragma once
// The database objects an SQL text uses, with their kind and how the text uses them; the
// answer of the SQL object analysis, read by automatic grants. Items stay in the order first
// met, and one name is one item: names compare exactly, as the server compares stored names.
#include <QString>
#include <QtGlobal>

#include <vector>

namespace model {

enum class SqlObjectKind : quint8 {
    Table = 0, // a table or a view
    Procedure = 1,
};

// The usage numbers; an item's usage holds bit 2^n for usage n.
enum class SqlUsage {
    Select = 0,
    Insert = 1,
    Update = 2,
    Delete = 3,
    Execute = 4,
    // Never found by the analysis; callers add it where they grant REFERENCES.
    References = 5,
};

constexpr quint8 usageBit(SqlUsage usage)
{
    return quint8(1u << int(usage));
}

class TSQLObjects {
public:
    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    QString name(int index) const { return m_items.at(size_t(index)).name; }
    // The item of that exact name, or -1.
    int indexOf(const QString& name) const;

    SqlObjectKind GetKind(int index) const { return m_items.at(size_t(index)).kind; }
    quint8 GetUsage(int index) const { return m_items.at(size_t(index)).usage; }
    bool hasUsage(int index, SqlUsage usage) const { return (GetUsage(index) & usageBit(usage)) != 0; }
    // Replaces the usage bits.
    void SetUsage(int index, quint8 bits) { m_items.at(size_t(index)).usage = bits; }
    // Adds the usage to the named item, keeping its kind, or appends a new item of that kind.
    void AddUsage(const QString& name, SqlObjectKind kind, SqlUsage usage);
    void Delete(int index);

    bool operator==(const TSQLObjects&) const = default;

private:
    struct Item {
        QString name;
        SqlObjectKind kind;
        quint8 usage;
        bool operator==(const Item&) const = default;
    };
    std::vector<Item> m_items;
};

} // namespace model
