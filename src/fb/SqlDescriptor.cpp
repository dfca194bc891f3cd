#include "fb/SqlDescriptor.h"

#include <cstring>

namespace fb {

SqlDescriptor::SqlDescriptor(int capacity)
{
    resize(capacity);
}

void SqlDescriptor::resize(int count)
{
    const size_t size = XSQLDA_LENGTH(count < 1 ? 1 : count);
    m_memory = std::make_unique<char[]>(size);
    std::memset(m_memory.get(), 0, size);
    get()->version = SQLDA_VERSION1;
    get()->sqln = static_cast<short>(count);
    m_columns.clear();
}

void SqlDescriptor::allocateBuffers()
{
    const int n = count();
    std::vector<size_t> offsets(n);
    size_t total = 0;
    for (int i = 0; i < n; ++i) {
        const XSQLVAR& var = variable(i);
        size_t size = size_t(var.sqllen);
        if ((var.sqltype & ~1) == SQL_VARYING)
            size += sizeof(short);
        offsets[i] = total;
        total += (size + 7) / 8;
    }
    m_values.assign(total + 1, 0);
    m_indicators.assign(size_t(n) + 1, 0);
    m_columns.clear();
    for (int i = 0; i < n; ++i) {
        XSQLVAR& var = variable(i);
        var.sqldata = reinterpret_cast<char*>(m_values.data() + offsets[i]);
        var.sqlind = &m_indicators[size_t(i)];
        ColumnInfo column;
        column.name = QString::fromUtf8(var.sqlname, var.sqlname_length);
        column.alias = QString::fromUtf8(var.aliasname, var.aliasname_length);
        column.relation = QString::fromUtf8(var.relname, var.relname_length);
        column.sqlType = var.sqltype & ~1;
        column.subType = var.sqlsubtype;
        column.scale = var.sqlscale;
        column.length = var.sqllen;
        column.nullable = var.sqltype & 1;
        m_columns << column;
    }
}

} // namespace fb
