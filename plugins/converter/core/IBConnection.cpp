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
    try {
        if (host) {
            const int made = int(created.infoInteger(isc_info_page_size));
            host->addLog(QStringLiteral("Database %1 created with page size %2").arg(settings.database).arg(made), 4);
        }
    } catch (...) {
        // What this call created goes with its failure: a retry must not find the file.
        DropCreatedDatabase(created);
        throw;
    }
    return created;
}

bool DropCreatedDatabase(fb::Attachment& created) noexcept
{
    try {
        if (!created.isAttached())
            return false;
        created.drop();
        return true;
    } catch (const std::exception&) {
        // The original failure is the one to report; the file stays for the user to remove.
        return false;
    }
}

} // namespace converter
