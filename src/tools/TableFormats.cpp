/*
 * Reads the relations' format numbers from the system table as trimmed text and tells whether such
 * a text is past the mark.
 */
#include "TableFormats.h"

#include "model/CatalogueRow.h"
#include "model/CatalogueSession.h"

namespace tools {

bool ReadTableFormats(model::CatalogueSession& session, std::vector<TableFormatRow>& rows)
{
    rows.clear();
    return session.read(QStringLiteral("select RDB$RELATION_NAME, RDB$FORMAT from RDB$RELATIONS "
                                       "order by RDB$RELATION_NAME"),
                        {}, [&](const model::CatalogueRow& row) {
                            rows.push_back({row.name(0), row.isNull(1) ? QString() : row.text(1).trimmed()});
                        });
}

bool IsNearFormatLimit(const QString& changes)
{
    bool ok = false;
    const int count = changes.trimmed().toInt(&ok);
    // Text that is no number leaves ok false; 250 is not marked yet, 251 is.
    return ok && count > MarkedFormatCount;
}

} // namespace tools
