#pragma once
// The node records of a database's explorer state: u16 image, u16 level (1 for the nodes
// right below the database), u8 flags (1 expanded, 2 selected), u16 byte count and the UTF-8
// caption, an i32 item offset for user items, and a u8 1. Reading stops at the first record
// cut short; what came before it is kept.
#include <QByteArray>
#include <QString>
#include <vector>

namespace shell {

struct ExplorerStateRecord {
    int image = 0;
    int level = 0;
    bool expanded = false;
    bool selected = false;
    QString caption;
    qint32 itemOffset = 0; // user items only

    bool operator==(const ExplorerStateRecord&) const = default;
};

void AppendExplorerStateRecord(QByteArray& out, const ExplorerStateRecord& record);
std::vector<ExplorerStateRecord> ReadExplorerStateRecords(const QByteArray& state);

} // namespace shell
