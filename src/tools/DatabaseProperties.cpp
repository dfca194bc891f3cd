/*
 * Asks an attachment for a fixed set of information items and decodes the answer into one
 * DatabaseProperties. The request and the switch in ParseDatabaseProperties belong together: an
 * item added to one needs its counterpart in the other. A property the answer lacks keeps its
 * default, such as a page size of 0.
 */
#include "DatabaseProperties.h"

#include "fb/Attachment.h"
#include "fb/InfoReader.h"

#include <ibase.h>

namespace tools {

QString DatabaseProperties::odsVersion() const
{
    return QString::number(odsMajor) + QLatin1Char('.') + QString::number(odsMinor);
}

QByteArray DatabasePropertyItems()
{
    // An item code is one byte and the array has no closing zero, so the length must be passed;
    // without it QByteArray would read on past the last item.
    const char items[] = {isc_info_page_size,      isc_info_allocation,       isc_info_ods_version,
                          isc_info_ods_minor_version, isc_info_db_sql_dialect, isc_info_sweep_interval,
                          isc_info_forced_writes,  isc_info_db_read_only,     isc_info_user_names};
    return QByteArray(items, sizeof items);
}

DatabaseProperties ParseDatabaseProperties(const QByteArray& answer)
{
    DatabaseProperties result;
    fb::InfoReader reader(answer);
    while (reader.next()) {
        switch (reader.item()) {
        case isc_info_page_size: result.pageSize = int(reader.integer()); break;
        case isc_info_allocation: result.allocatedPages = reader.integer(); break;
        case isc_info_ods_version: result.odsMajor = int(reader.integer()); break;
        case isc_info_ods_minor_version: result.odsMinor = int(reader.integer()); break;
        case isc_info_db_sql_dialect: result.values.dialect = int(reader.integer()); break;
        case isc_info_sweep_interval: result.values.sweepInterval = int(reader.integer()); break;
        case isc_info_forced_writes: result.values.forcedWrites = reader.integer() != 0; break;
        case isc_info_db_read_only: result.values.readOnly = reader.integer() != 0; break;
        case isc_info_user_names: {
            // The name is counted in one byte inside the item's value.
            const QByteArray value = reader.value();
            if (value.isEmpty())
                break;
            // Read as unsigned because a plain char can turn negative from 128 up, and limited to
            // the bytes that follow: a 7-byte value gives 6 bytes of name whether its count says 6
            // or 9. Names are appended, so a user with two attachments appears twice.
            const qsizetype length = qMin<qsizetype>(static_cast<unsigned char>(value[0]), value.size() - 1);
            result.activeUsers << QString::fromUtf8(value.mid(1, length));
            break;
        }
        default: break;
        }
    }
    return result;
}

DatabaseProperties ReadDatabaseProperties(fb::Attachment& attachment)
{
    return ParseDatabaseProperties(attachment.rawInfo(DatabasePropertyItems(), 4096));
}

} // namespace tools
