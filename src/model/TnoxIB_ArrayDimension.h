#pragma once
// The array bounds of a column or domain, one {lower, upper} pair per dimension in order.
#include "ArrayBounds.h"

#include <QList>
#include <QString>

namespace model {

class CatalogueSession;

class TnoxIB_ArrayDimension {
public:
    void AddBounds(qint32 lower, qint32 upper) { m_bounds.append({lower, upper}); }
    ArrayBounds GetBounds(int index) const { return m_bounds.at(index); }
    int count() const { return int(m_bounds.size()); }
    bool HasDimensions() const { return !m_bounds.isEmpty(); }
    void Clear() { m_bounds.clear(); }
    // "[1:10,0:5]"; empty without dimensions.
    QString GetText() const;
    // Replaces the bounds with those stored for the domain (RDB$FIELD_DIMENSIONS, in
    // dimension order); false for an empty name or a failed read, leaving no bounds.
    bool LoadFromDatabase(const QString& sourceName, CatalogueSession& session);

private:
    QList<ArrayBounds> m_bounds;
};

} // namespace model
