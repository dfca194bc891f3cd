#include "RowStore.h"

namespace data {

quint32 RowStore::addPage(QByteArray bytes)
{
    m_pages.push_back(std::move(bytes));
    return quint32(m_pages.size() - 1);
}

void RowStore::appendPage(QByteArray bytes, const QList<quint32>& offsets)
{
    if (offsets.isEmpty())
        return;
    bytes.squeeze();
    const quint32 page = addPage(std::move(bytes));
    // No reserve of the exact new size: that would copy every reference at every page.
    for (const quint32 offset : offsets)
        m_rows.push_back({page, offset});
}

void RowStore::insert(int row, QByteArray bytes)
{
    const quint32 page = addPage(std::move(bytes));
    m_rows.insert(m_rows.begin() + row, Ref{page, 0});
}

void RowStore::replace(int row, QByteArray bytes)
{
    // The old page stays: other rows live in it.
    m_rows[size_t(row)] = Ref{addPage(std::move(bytes)), 0};
}

void RowStore::remove(int row)
{
    m_rows.erase(m_rows.begin() + row);
}

void RowStore::clear()
{
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_pages.clear();
    m_pages.shrink_to_fit();
}

QByteArrayView RowStore::row(int row) const
{
    const Ref& ref = m_rows[size_t(row)];
    const QByteArray& page = m_pages[ref.page];
    return QByteArrayView(page).sliced(ref.offset);
}

qint64 RowStore::memoryBytes() const
{
    qint64 total = qint64(m_rows.capacity() * sizeof(Ref));
    for (const QByteArray& page : m_pages)
        total += page.capacity();
    return total;
}

} // namespace data
