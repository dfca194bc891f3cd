/*
 * Opens the folder as a database on construction, then lists its tables and passes that one
 * database object to each table it creates.
 */
#include "core/DBFSource.h"

#include "core/DBFCTable.h"

namespace converter {

DBFSource::DBFSource(const QString& folder, const QString& defaultCharset)
{
    // Folder and character set are in place before the connection opens.
    m_database.setDatabaseName(folder);
    m_database.setDefaultCharset(defaultCharset);
    m_database.setConnected(true);
}

QStringList DBFSource::TableNames(TConvertStructure&) { return m_database.tableNames(); }

std::unique_ptr<TConvertTable> DBFSource::CreateTable(ConversionContext& context, const QString& name)
{
    return std::make_unique<TDBFCTable>(context, m_database, name);
}

} // namespace converter
