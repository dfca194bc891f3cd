/*
 * Reads the columns of a fetched row through the statement it came from, turning NULL into an
 * empty text or the caller's fallback.
 */
#include "CatalogueRow.h"

#include "GetBlobText.h"

#include "fb/Statement.h"

namespace model {

bool CatalogueRow::isNull(int column) const
{
    return m_statement.isNull(column);
}

QString CatalogueRow::name(int column) const
{
    QString value = m_statement.getString(column).value_or(QString());
    qsizetype end = value.size();
    // Just blanks at the end go; leading and inner ones stay, and a value of blanks alone becomes
    // empty.
    while (end > 0 && value.at(end - 1) == QLatin1Char(' '))
        --end;
    value.truncate(end);
    return value;
}

QString CatalogueRow::text(int column) const
{
    return m_statement.getString(column).value_or(QString());
}

qint64 CatalogueRow::integer(int column, qint64 fallback) const
{
    return m_statement.getInt64(column).value_or(fallback);
}

QString CatalogueRow::blobText(int column) const
{
    return GetBlobText(m_statement, column);
}

} // namespace model
