/*
 * Binds and runs one prepared INSERT for each row, and counts a row only once its execute has
 * returned.
 */
#include "ScriptBulkInsert.h"

namespace sql {

ScriptBulkInsert::ScriptBulkInsert(fb::Attachment& attachment, fb::Transaction& transaction, const QString& insert,
                                   const ScriptStatement& origin)
    : m_insert(attachment), m_origin(origin)
{
    m_insert.prepare(transaction, insert, fb::ParameterMarkers::AsWritten);
}

void ScriptBulkInsert::insert(fb::Transaction& transaction, const QList<std::optional<QString>>& values)
{
    // Stops at the shorter of the two lengths, so values beyond the parameter count are ignored.
    for (int i = 0; i < values.size() && i < valueCount(); ++i)
        m_insert.setParameter(i, values.at(i) ? fb::ParameterValue(*values.at(i)) : fb::ParameterValue());
    m_insert.execute(transaction);
    ++m_rows;
}

} // namespace sql
