/*
 * Reads a domain's array bounds through a catalogue session and renders them as text.
 */
#include "TnoxIB_ArrayDimension.h"

#include "CatalogueRow.h"
#include "CatalogueSession.h"
#include "SqlTypeText.h"

namespace model {

QString TnoxIB_ArrayDimension::GetText() const
{
    return ArrayBoundsText(m_bounds);
}

bool TnoxIB_ArrayDimension::LoadFromDatabase(const QString& sourceName, CatalogueSession& session)
{
    Clear();
    if (sourceName.isEmpty())
        return false;
    const bool ok = session.read(QStringLiteral("select RDB$LOWER_BOUND, RDB$UPPER_BOUND from RDB$FIELD_DIMENSIONS\n"
                                                "where RDB$FIELD_NAME = ? order by RDB$DIMENSION"),
                                 {sourceName}, [this](const CatalogueRow& row) {
                                     AddBounds(qint32(row.integer(0)), qint32(row.integer(1)));
                                 });
    // Bounds are added row by row, so a failed read must not leave part of them behind.
    if (!ok)
        Clear();
    // A domain without dimension rows still answers true, with no bounds.
    return ok;
}

} // namespace model
