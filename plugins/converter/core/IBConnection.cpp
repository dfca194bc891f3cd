#include "core/IBConnection.h"

#include "core/ConversionHost.h"

#include <ibase.h>

#include <QStringList>

namespace converter {

fb::Attachment OpenIBDatabase(const IBConnectionSettings& settings, int mode, ConversionHost* host)
{
    QStringList parameters{QStringLiteral("user_name=") + settings.user,
                           QStringLiteral("password=") + settings.password};
    if (!settings.charset.isEmpty())
        parameters << QStringLiteral("lc_ctype=") + settings.charset;
    if (mode != 0)
        return fb::Attachment::attach(settings.database, parameters);
    fb::Attachment created = fb::Attachment::create(settings.database, parameters, settings.pageSize, settings.charset, 3);
    if (host) {
        const int made = int(created.infoInteger(isc_info_page_size));
        host->addLog(QStringLiteral("Database %1 created with page size %2").arg(settings.database).arg(made), 4);
    }
    return created;
}

} // namespace converter
