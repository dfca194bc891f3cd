#pragma once
// An ordered list of named records owned by value: the common shape of the metadata model's
// record lists (columns, parameters, constraints, indices, triggers...). Entries keep the
// order in which they were added; names may repeat where a list's rules allow it.
#include <QString>
#include <QStringList>
#include <vector>

namespace model {

template <typename Record>
class RecordList {
public:
    struct Entry {
        QString name;
        Record record;
        bool operator==(const Entry&) const = default;
    };

    int count() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    const QString& name(int index) const { return m_entries.at(size_t(index)).name; }
    const Record& record(int index) const { return m_entries.at(size_t(index)).record; }
    Record& record(int index) { return m_entries.at(size_t(index)).record; }

    void append(const QString& name, Record record) { m_entries.push_back({name, std::move(record)}); }
    void Delete(int index) { m_entries.erase(m_entries.begin() + index); }
    void clear() { m_entries.clear(); }
    void reserve(int count) { m_entries.reserve(size_t(count)); }

    int indexOf(const QString& name, Qt::CaseSensitivity sensitivity = Qt::CaseSensitive) const
    {
        for (size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].name.compare(name, sensitivity) == 0)
                return int(i);
        }
        return -1;
    }

    QStringList names() const
    {
        QStringList result;
        result.reserve(count());
        for (const Entry& entry : m_entries)
            result << entry.name;
        return result;
    }

    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }
    bool operator==(const RecordList&) const = default;

private:
    std::vector<Entry> m_entries;
};

} // namespace model
