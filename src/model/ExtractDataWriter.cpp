/*
 * Turns the rows of a table into INSERT statements and passes the text to a sink row by row, so a
 * large table is never held in memory as script. writeTable drives the work: it picks the columns
 * that can be written, reports the others in a comment, then pulls rows from the caller's source
 * and has writeRow format each one. Values too long for one literal are put together inside an
 * EXECUTE BLOCK. The row number restarts with each table that is written, while the list of data
 * left out keeps growing from table to table.
 */
#include "ExtractDataWriter.h"

#include "ExtractNameFormat.h"
#include "ExtractValueFormat.h"
#include "ServerType.h"
#include "Quoting.h"
#include "SqlLiteral.h"

namespace model {

namespace {
const QString Eol = QStringLiteral("\r\n");
} // namespace

ExtractDataWriter::ExtractDataWriter(int dialect, int commitAfter, Sink sink, ExtractEvents events)
    : m_dialect(dialect), m_commitAfter(commitAfter), m_sink(std::move(sink)), m_events(std::move(events))
{
}

// The server computes these columns itself and refuses a value for them, so they are left out of
// the INSERT without being reported as lost.
bool ExtractDataWriter::isDerived(const ExtractColumn& column)
{
    return !column.field.computedSource.isEmpty();
}

// The array check must come before the switch: an array column carries the type of its elements,
// so an INTEGER array would otherwise pass as a plain INTEGER. Types not listed are refused, which
// sends them to the skipped comment.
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

// The pointers refer into table.columns, so the table must outlive the result unchanged. Their
// order is also the order in which the row source has to deliver its values, since writeRow
// matches values to names by index.
std::vector<const ExtractColumn*> ExtractDataWriter::writtenColumns(const ExtractRelation& table)
{
    std::vector<const ExtractColumn*> columns;
    for (const ExtractColumn& column : table.columns)
        if (isWritten(column))
            columns.push_back(&column);
    return columns;
}

QString ExtractDataWriter::skippedComment(const ExtractRelation& table)
{
    QStringList skipped;
    for (const ExtractColumn& column : table.columns) {
        // isWritten is false for derived columns too, so they need their own test to stay out of
        // the report.
        if (isWritten(column) || isDerived(column))
            continue;
        const QString kind = !column.field.dimensionsText.isEmpty()       ? QStringLiteral("array")
                             : ServerType(column.field.fieldType) == ServerType::Blob ? QStringLiteral("BLOB")
                                                                         : QStringLiteral("unsupported");
        skipped << kind + QStringLiteral(" column ") + ExtractNameFormat::format(column.name, m_dialect);
    }
    if (skipped.isEmpty())
        return {};
    for (const QString& column : skipped)
        m_notWritten << column + QStringLiteral(" of table ") + ExtractNameFormat::format(table.name, m_dialect);
    return QStringLiteral("/* Values of table %1 not written: %2 */")
               .arg(CommentText(ExtractNameFormat::format(table.name, m_dialect)),
                    CommentText(skipped.join(QStringLiteral(", "))))
           + Eol;
}

// One INSERT statement. A value longer than one literal may be goes piece by piece to a
// variable of its column's type in an EXECUTE BLOCK; one that would make the statement longer
// than the server takes is written NULL with a comment, and named.
QString ExtractDataWriter::writeRow(const QString& tableName, const QStringList& names,
                                    const QString& head, const std::vector<ExtractValue>& values)
{
    QString row = head;
    QStringList declarations;
    QString assignments;
    QString comments;
    // Counted in UTF-8 bytes, not characters, because the size is compared with a limit on the
    // whole statement.
    qsizetype statementSize = Utf8Size(head);
    for (size_t i = 0; i < values.size(); ++i) {
        const QString& name = names.at(qsizetype(i));
        QString literal = ExtractValueFormat::literal(values[i]);
        if (literal.size() > MaximumLiteral) {
            const auto* bytes = std::get_if<QByteArray>(&values[i]);
            const auto* text = std::get_if<QString>(&values[i]);
            // Bytes and text are cut by different functions; a value of another type stays in one
            // piece.
            const QStringList pieces = bytes ? SqlBytesPieces(*bytes, BytePieceLength)
                                       : text ? SqlTextPieces(*text, PieceLength)
                                              : QStringList{literal};
            // Adds up what all the pieces would cost, with 16 more for each as room for the
            // assignment around it. A value that does not fit adds nothing to the statement size,
            // so a smaller one later in the row can still be written.
            qsizetype size = 0;
            for (const QString& piece : pieces)
                size += Utf8Size(piece) + 16;
            if (statementSize + size > StatementLimit) {
                const qsizetype valueBytes = bytes ? bytes->size() : text ? Utf8Size(*text) : literal.size();
                comments += QStringLiteral("/* Row %1, column %2: a value of %3 bytes is beyond the statement limit and is "
                                           "written NULL */")
                                .arg(QString::number(m_rows), CommentText(name), QString::number(valueBytes))
                            + Eol;
                m_notWritten << QStringLiteral("%1.%2 in row %3 (%4 bytes)")
                                    .arg(tableName, name, QString::number(m_rows), QString::number(valueBytes));
                literal = QStringLiteral("NULL");
            } else {
                statementSize += size;
                // Numbered by long values, not by columns: if only the second and fifth columns
                // are long, they get V1 and V2.
                const QString variable = QStringLiteral("V%1").arg(declarations.size() + 1);
                declarations << QStringLiteral("DECLARE %1 TYPE OF COLUMN %2.%3;").arg(variable, tableName, name) + Eol;
                assignments += QStringLiteral("  %1 = %2;").arg(variable, pieces.first()) + Eol;
                // A piece joined first is one short text, appended to the BLOB once.
                for (qsizetype piece = 1; piece < pieces.size(); ++piece)
                    assignments += QStringLiteral("  %1 = %1 || (%2);").arg(variable, pieces.at(piece)) + Eol;
                // Inside a block, a statement refers to a variable with a leading colon.
                literal = QLatin1Char(':') + variable;
            }
        } else {
            statementSize += Utf8Size(literal) + 2;
        }
        row += (i ? QStringLiteral(", ") : QString()) + literal;
    }
    row += QStringLiteral(");") + Eol;
    // The block contains semicolons, so the terminator is changed to ^ around it and restored
    // afterwards. The finished INSERT becomes the last statement of the block, after the
    // assignments that fill its variables.
    if (!declarations.isEmpty())
        row = QStringLiteral("SET TERM ^ ;") + Eol + QStringLiteral("EXECUTE BLOCK AS") + Eol + declarations.join(QString())
              + QStringLiteral("BEGIN") + Eol + assignments + QStringLiteral("  ") + row + QStringLiteral("END^") + Eol
              + QStringLiteral("SET TERM ; ^") + Eol;
    return comments + row;
}

void ExtractDataWriter::writeTable(const ExtractRelation& table, const RowSource& rows)
{
    const std::vector<const ExtractColumn*> columns = writtenColumns(table);
    const QString skipped = skippedComment(table);
    // Sent before the check for no columns, so a table with nothing writable still leaves a note
    // in the script, though no event fires and no row is read.
    if (!skipped.isEmpty())
        m_sink(skipped);
    if (columns.empty())
        return;
    if (m_events.onBeforeExtractData)
        m_events.onBeforeExtractData(TExtractObject::Data, table.name);
    QStringList names;
    for (const ExtractColumn* column : columns)
        names << ExtractNameFormat::format(column->name, m_dialect);
    const QString tableName = ExtractNameFormat::format(table.name, m_dialect);
    const QString head = QStringLiteral("INSERT INTO ") + ExtractNameFormat::format(table.name, m_dialect)
                         + QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (");
    std::vector<ExtractValue> values;
    int sinceCommit = 0;
    QString text;
    m_rows = 0;
    // A read error ends the table instead of the whole extraction: it is noted in the script and
    // in the list, and the rows already sent stay. Errors thrown by the sink or the events are not
    // caught here and reach the caller.
    auto next = [&] {
        try {
            return rows(values);
        } catch (const std::exception& error) {
            m_notWritten << QStringLiteral("the rows of %1 after row %2 (%3)")
                                .arg(tableName, QString::number(m_rows), QString::fromUtf8(error.what()));
            m_sink(QStringLiteral("/* Values of table %1 after row %2 could not be read: %3 */")
                       .arg(CommentText(ExtractNameFormat::format(table.name, m_dialect)), QString::number(m_rows),
                            CommentText(QString::fromUtf8(error.what())))
                   + Eol);
            return false;
        }
    };
    while (next()) {
        // Raised before the row is formatted, so messages count from 1, and a read error names the
        // last row that was read.
        ++m_rows;
        if (m_events.onBeforeExtractRecord)
            m_events.onBeforeExtractRecord(TExtractObject::Data, table.name);
        text = writeRow(tableName, names, head, values);
        // With a limit of zero or less the counter is never raised and no COMMIT is written. With
        // 500 and 1200 rows, commits follow rows 500 and 1000, and the last 200 get theirs after
        // the loop.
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
    // Also fires when reading stopped on an error, so each call of the event before the data has
    // its counterpart unless an exception leaves the method.
    if (m_events.onAfterExtractData)
        m_events.onAfterExtractData(TExtractObject::Data, table.name);
}

} // namespace model
