/*
 * Appends, removes and hands out to-do records by their position in one vector.
 */
#include "TjxToDoItems.h"

#include <QtGlobal>

namespace model {

void TjxToDoItems::AddItem(const QString& text, const QString& objectName, qint16 priority,
                           const QString& category, const QString& userName)
{
    // The braces fill the struct in its own field order, where the user name precedes the
    // category, unlike the parameters.
    m_items.push_back({text, objectName, userName, category, priority});
}

void TjxToDoItems::Delete(int index)
{
    Q_ASSERT(index >= 0 && index < Count());
    m_items.erase(m_items.begin() + index);
}

const TjxToDoItem& TjxToDoItems::GetItem(int index) const
{
    Q_ASSERT(index >= 0 && index < Count());
    return m_items[size_t(index)];
}

TjxToDoItem& TjxToDoItems::GetItem(int index)
{
    Q_ASSERT(index >= 0 && index < Count());
    return m_items[size_t(index)];
}

} // namespace model
