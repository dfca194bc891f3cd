#pragma once
// The format numbers of a database's relations: the server refuses a change of a table's
// structure past its 255th format, so rows past MarkedFormatCount are marked.
#include <QString>
#include <vector>

namespace model {
class CatalogueSession;
}

namespace tools {

inline constexpr int MarkedFormatCount = 250;

struct TableFormatRow {
    QString name;
    QString changes; // the format number as text, empty when the server keeps none
    bool operator==(const TableFormatRow&) const = default;
};

// Every relation (tables, views, system relations) by name; false when the server refused.
bool ReadTableFormats(model::CatalogueSession& session, std::vector<TableFormatRow>& rows);
// The "Changes" text taken as a number (0 when it is none) is past the mark.
bool IsNearFormatLimit(const QString& changes);

} // namespace tools
