/*
 * Guards a folder path with a connected flag: the path can change only while disconnected,
 * connecting checks that the folder exists, and the table list is read from disk on each call. No
 * file is opened here.
 */
#include "core/DBFDatabase.h"

#include "core/ConverterError.h"

#include <QDir>
#include <QFileInfo>

namespace converter {

void TDBFDatabase::setDatabaseName(const QString& path)
{
    if (path == m_databaseName)
        return;
    if (m_connected)
        throw ConverterError(QStringLiteral("Don't change database name on open database"));
    m_databaseName = path.endsWith(u'/') ? path : path + u'/';
}

void TDBFDatabase::setConnected(bool connected)
{
    if (connected == m_connected)
        return;
    if (connected && !QFileInfo(m_databaseName).isDir()) {
        if (!m_createIfMissing)
            throw ConverterError(QStringLiteral("Directory %1 does not exist").arg(m_databaseName));
        // mkdir() makes only the last level, so the parent folder must already exist.
        if (!QDir().mkdir(m_databaseName))
            throw ConverterError(QStringLiteral("Cannot create directory %1").arg(m_databaseName));
    }
    m_connected = connected;
}

QStringList TDBFDatabase::tableNames() const
{
    if (!m_connected)
        throw ConverterError(QStringLiteral("Could not get list of tables on close database"));
    QDir folder(m_databaseName);
    // Name filters ignore case here, so ITEMS.DBF is listed too.
    folder.setNameFilters({QStringLiteral("*.dbf")});
    folder.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    folder.setSorting(QDir::Name | QDir::IgnoreCase);
    return folder.entryList();
}

} // namespace converter
