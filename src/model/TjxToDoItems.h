/*
 * Holds to-do records in one vector and reaches them by an index from 0 to Count() - 1. The
 * getters and setters for single fields go through GetItem, so its range assertion covers them
 * too.
 */
#pragma once
// The to-do items of one registered database, in list order, stored with its registration.
// A plain value list: index access is checked by the caller (Q_ASSERT in debug builds).
#include <QString>
#include <vector>

namespace model {

// AddItem fills these fields by position, so a reordering here must be followed there; the four
// strings would swap without a compile error.
struct TjxToDoItem {
    QString text;
    QString objectName;
    QString userName;
    QString category;
    qint16 priority = 0;
    bool operator==(const TjxToDoItem&) const = default;
};

class TjxToDoItems {
public:
    void AddItem(const QString& text, const QString& objectName, qint16 priority,
                 const QString& category, const QString& userName);
    int Count() const { return int(m_items.size()); }
    void Clear() { m_items.clear(); }
    // Later items move down by one: after Delete(1), the former item 2 is item 1.
    void Delete(int index);

    const TjxToDoItem& GetItem(int index) const;
    // The reference points into the vector, so it must not be kept across AddItem, Delete or
    // Clear.
    TjxToDoItem& GetItem(int index);
    QString GetText(int index) const { return GetItem(index).text; }
    QString GetObjectName(int index) const { return GetItem(index).objectName; }
    qint16 GetPriority(int index) const { return GetItem(index).priority; }
    QString GetUserName(int index) const { return GetItem(index).userName; }
    QString GetCategory(int index) const { return GetItem(index).category; }
    void SetText(int index, const QString& text) { GetItem(index).text = text; }
    void SetObjectName(int index, const QString& name) { GetItem(index).objectName = name; }
    void SetPriority(int index, qint16 priority) { GetItem(index).priority = priority; }
    void SetUserName(int index, const QString& name) { GetItem(index).userName = name; }
    void SetCategory(int index, const QString& category) { GetItem(index).category = category; }

    const std::vector<TjxToDoItem>& items() const { return m_items; }
    bool operator==(const TjxToDoItems&) const = default;

private:
    std::vector<TjxToDoItem> m_items;
};

} // namespace model
