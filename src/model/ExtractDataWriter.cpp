#include "ExtractDataWriter.h"

#include "ExtractNameFormat.h"
#include "ExtractValueFormat.h"
#include "ServerType.h"
#include "Quoting.h"

namespace model {

namespace {
const QString Eol = QStringLiteral("\r\n");
} // namespace

ExtractDataWriter::ExtractDataWriter(int dialect, int commitAfter, Sink sink, ExtractEvents events)
    : m_dialect(dialect), m_commitAfter(commitAfter), m_sink(std::move(sink)), m_events(std::move(events))
{
}

bool ExtractDataWriter::isDerived(const ExtractColumn& column)
{
    return !column.field.computedSource.isEmpty();
}

bool ExtractDataWriter::isWritten(const ExtractColumn& column)
{
    if (isDerived(column) || !column.field.dimensionsText.isEmpty())
        return false;
    switch (ServerType(column.field.fieldType)) {
    case ServerType::SmallInt:
    case ServerType::Integer:
    case ServerType::Float:
    case ServerType::DFloat:
    case ServerType::Date:
    case ServerType::Time:
    case ServerType::Char:
    case ServerType::BigInt:
    case ServerType::Boolean:
    case ServerType::Double:
    case ServerType::Timestamp:
    case ServerType::VarChar:
    case ServerType::Blob:
        return true;
    default:
        return false;
    }
}

std::vector<const ExtractColumn*> ExtractDataWriter::writtenColumns(const ExtractRelation& table)
{
    std::vector<const ExtractColumn*> columns;
    for (const ExtractColumn& column : table.columns)
        if (isWritten(column))
            columns.push_back(&column);
    return columns;
}

QString ExtractDataWriter::skippedComment(const ExtractRelation& table) const
{
    QStringList skipped;
    for (const ExtractColumn& column : table.columns) {
        if (isWritten(column) || isDerived(column))
            continue;
        const QString kind = !column.field.dimensionsText.isEmpty()       ? QStringLiteral("array")
                             : ServerType(column.field.fieldType) == ServerType::Blob ? QStringLiteral("BLOB")
                                                                         : QStringLiteral("unsupported");
        skipped << kind + QStringLiteral(" column ") + ExtractNameFormat::format(column.name, m_dialect);
    }
    if (skipped.isEmpty())
        return {};
    return QStringLiteral("/* Values of table %1 not written: %2 */")
               .arg(CommentText(ExtractNameFormat::format(table.name, m_dialect)),
                    CommentText(skipped.join(QStringLiteral(", "))))
           + Eol;
}

void ExtractDataWriter::writeTable(const ExtractRelation& table, const RowSource& rows)
{
    const std::vector<const ExtractColumn*> columns = writtenColumns(table);
    const QString skipped = skippedComment(table);
    if (!skipped.isEmpty())
        m_sink(skipped);
    if (columns.empty())
        return;
    if (m_events.onBeforeExtractData)
        m_events.onBeforeExtractData(TExtractObject::Data, table.name);
    QStringList names;
    for (const ExtractColumn* column : columns)
        names << ExtractNameFormat::format(column->name, m_dialect);
    const QString head = QStringLiteral("INSERT INTO ") + ExtractNameFormat::format(table.name, m_dialect)
                         + QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (");
    std::vector<ExtractValue> values;
    int sinceCommit = 0;
    QString text;
    m_rows = 0;
    auto next = [&] {
        try {
            return rows(values);
        } catch (const std::exception& error) {
            m_sink(QStringLiteral("/* Values of table %1 after row %2 could not be read: %3 */")
                       .arg(CommentText(ExtractNameFormat::format(table.name, m_dialect)), QString::number(m_rows),
                            CommentText(QString::fromUtf8(error.what())))
                   + Eol);
            return false;
        }
    };
    while (next()) {
        ++m_rows;
        if (m_events.onBeforeExtractRecord)
            m_events.onBeforeExtractRecord(TExtractObject::Data, table.name);
        text = head;
        QStringList tooLong;
        for (size_t i = 0; i < values.size(); ++i) {
            QString literal = ExtractValueFormat::literal(values[i]);
            // One statement holds at most 64 KB of text: a longer value is announced, not cut.
            if (literal.size() > MaximumLiteral) {
                tooLong << names.at(qsizetype(i));
                literal = QStringLiteral("NULL");
            }
            text += (i ? QStringLiteral(", ") : QString()) + literal;
        }
        text += QStringLiteral(");") + Eol;
        if (!tooLong.isEmpty())
            text.prepend(QStringLiteral("/* Too long for one statement, written as NULL: ") + CommentText(tooLong.join(QStringLiteral(", ")))
                         + QStringLiteral(" */") + Eol);
        if (m_commitAfter > 0 && ++sinceCommit == m_commitAfter) {
            text += QStringLiteral("\r\nCOMMIT WORK;\r\n\r\n");
            sinceCommit = 0;
        }
        m_sink(text);
        if (m_events.onAfterExtractRecord)
            m_events.onAfterExtractRecord(TExtractObject::Data, table.name);
    }
    if (sinceCommit > 0)
        m_sink(QStringLiteral("\r\nCOMMIT WORK;\r\n\r\n"));
    if (m_events.onAfterExtractData)
        m_events.onAfterExtractData(TExtractObject::Data, table.name);
}

} // namespace model
