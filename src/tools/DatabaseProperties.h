#pragma once
// The properties of a database as its information items tell them: page size, allocated pages,
// ODS version, the values the services can change, and the user names of the attachments.
// Parsing is separate from the attachment, so it is tested on buffers built in memory.
#include "tools/ServiceRequests.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace fb {
class Attachment;
}

namespace tools {

struct DatabaseProperties {
    int pageSize = 0;
    qint64 allocatedPages = 0;
    int odsMajor = 0;
    int odsMinor = 0;
    ConfigurableProperties values;
    // One entry per attachment, in the server's order.
    QStringList activeUsers;

    // Major + "." + minor.
    QString odsVersion() const;
};

// The information items asked for.
QByteArray DatabasePropertyItems();
// Reads the answer to DatabasePropertyItems(); items it does not know are skipped.
DatabaseProperties ParseDatabaseProperties(const QByteArray& answer);
// Asks the attachment; throws fb::FbError.
DatabaseProperties ReadDatabaseProperties(fb::Attachment& attachment);

} // namespace tools
