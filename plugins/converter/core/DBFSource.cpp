#include "core/DBFSource.h"

#include "core/DBFCTable.h"

namespace converter {

DBFSource::DBFSource(const QString& folder)
{
    m_database.setDatabaseName(folder);
    m_database.setConnected(true);
}

QStringList DBFSource::TableNames(TConvertStructure&) { return m_database.tableNames(); }

std::unique_ptr<TConvertTable> DBFSource::CreateTable(ConversionContext& context, const QString& name)
{
    return std::make_unique<TDBFCTable>(context, m_database, name);
}

} // namespace converter
