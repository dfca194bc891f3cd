#pragma once
// Owns an XSQLDA and the buffers its variables point to: one block for the values, one array of
// NULL indicators. The addresses stay valid until the next resize or allocation.
#include "fb/ColumnInfo.h"

#include <ibase.h>

#include <QList>
#include <memory>
#include <vector>

namespace fb {

class SqlDescriptor {
public:
    explicit SqlDescriptor(int capacity = 0);

    // Room for count variables; the old description is lost.
    void resize(int count);
    XSQLDA* get() { return reinterpret_cast<XSQLDA*>(m_memory.get()); }
    const XSQLDA* get() const { return reinterpret_cast<const XSQLDA*>(m_memory.get()); }
    int capacity() const { return get()->sqln; }
    // Variables the server described.
    int count() const { return get()->sqld; }
    XSQLVAR& variable(int index) { return get()->sqlvar[index]; }
    const XSQLVAR& variable(int index) const { return get()->sqlvar[index]; }

    // Gives every described variable a value buffer and an indicator, and reads the columns.
    void allocateBuffers();
    const ColumnInfo& column(int index) const { return m_columns[index]; }
    bool isNull(int index) const { return (variable(index).sqltype & 1) && *variable(index).sqlind < 0; }

private:
    std::unique_ptr<char[]> m_memory;
    std::vector<qint64> m_values; // 8-byte aligned storage for every value
    std::vector<short> m_indicators;
    QList<ColumnInfo> m_columns;
};

} // namespace fb
