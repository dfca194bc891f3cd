/*
 * Looks up version texts in a table built once, on the first call; a name not in the table gives
 * an empty QString, and names are case-sensitive.
 */
#include "VersionInfo.h"

#include "OrvandaleVersion.h"

#include <QHash>

namespace kito {

QString GetVersionValue(const QString& name)
{
    static const QHash<QString, QString> values{
        {QStringLiteral("FileVersion"), QStringLiteral(ORVANDALE_VERSION_TEXT)},
        {QStringLiteral("ProductVersion"), QStringLiteral(ORVANDALE_VERSION_TEXT)},
        {QStringLiteral("ProductName"), QStringLiteral("Orvandale")},
    };
    return values.value(name);
}

QString GetAppFileVersion()
{
    return GetVersionValue(QStringLiteral("FileVersion"));
}

} // namespace kito
