/*
 * Keeps a list of uniquely named items, found by linear search, in which AddUsage merges usage
 * bits.
 */
#include "TSQLObjects.h"

namespace model {

int TSQLObjects::indexOf(const QString& name) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].name == name)
            return int(i);
    }
    return -1;
}

void TSQLObjects::AddUsage(const QString& name, SqlObjectKind kind, SqlUsage usage)
{
    const int index = indexOf(name);
    if (index >= 0)
        m_items[size_t(index)].usage |= usageBit(usage);
    else
        m_items.push_back({name, kind, usageBit(usage)});
}

void TSQLObjects::Delete(int index)
{
    // The index must be within 0..count()-1; later items move down by one, so indexes taken
    // earlier no longer fit them.
    m_items.erase(m_items.begin() + index);
}

} // namespace model
