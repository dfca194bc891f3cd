#pragma once
// What "isql-fb -x" reads of the database an editor test works on. The embedded engine lets one
// process at a time open the file, so the registration's connection is closed while isql-fb
// reads and opened again after, with its name caches read anew.
#include "model/CatalogueSession.h"
#include "model/NameCacheReader.h"
#include "model/TjxDatabase.h"
#include "support/TempDatabase.h"

#include <QStringList>

namespace editorstest {

inline QString isqlExtractOf(model::TjxDatabase& database, const QString& path)
{
    database.Disconnect(true);
    const QStringList lines = testsupport::TempDatabase::isqlExtract(path);
    database.Connect({});
    if (model::CatalogueSession* session = database.catalogueSession())
        model::NameCacheReader(*session).LoadNameCaches(database.metadataCache(), true, false);
    return lines.join(QLatin1Char('\n'));
}

} // namespace editorstest
