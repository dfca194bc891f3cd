#pragma once
// The fetched rows of a result in compact form: pages as they came from the worker, each one
// byte array, and a small reference (page, offset) per row. Rows read again after a post get a
// page of their own. Owner thread only.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <vector>

namespace data {

class RowStore {
public:
    void appendPage(QByteArray bytes, const QList<quint32>& offsets);
    void insert(int row, QByteArray bytes);
    void replace(int row, QByteArray bytes);
    void remove(int row);
    void clear();

    int size() const { return int(m_rows.size()); }
    // The row's bytes, up to the end of its page (the row's own layout says where it ends).
    QByteArrayView row(int row) const;
    // Bytes held for rows: the pages and the references.
    qint64 memoryBytes() const;

private:
    struct Ref {
        quint32 page;
        quint32 offset;
    };
    quint32 addPage(QByteArray bytes);

    std::vector<QByteArray> m_pages;
    std::vector<Ref> m_rows;
};

} // namespace data
