#pragma once
// Writes a table's rows as INSERT statements with exact literals (BLOBs included), COMMIT WORK
// after every CommitAfter rows and after the last. A value longer than one literal goes in
// pieces through an EXECUTE BLOCK; a column or value that is not written (arrays, values beyond
// the statement limit) gets a comment and is listed in notWritten, so nothing is left out
// silently.
#include "ExtractEvents.h"
#include "ExtractRelation.h"
#include "ExtractValue.h"

#include <QStringList>
#include <functional>
#include <vector>

namespace model {

class ExtractDataWriter {
public:
    using Sink = std::function<void(const QString& text)>;
    // Fills the values of the written columns, in their order; false after the last row.
    using RowSource = std::function<bool(std::vector<ExtractValue>& values)>;

    ExtractDataWriter(int dialect, int commitAfter, Sink sink, ExtractEvents events = {});

    // Computed columns are derived and never written; BLOB and array columns are announced.
    static bool isWritten(const ExtractColumn& column);
    static bool isDerived(const ExtractColumn& column);
    static std::vector<const ExtractColumn*> writtenColumns(const ExtractRelation& table);

    // Rows that cannot be read end the table with a comment that says so; the script goes on.
    void writeTable(const ExtractRelation& table, const RowSource& rows);
    // Rows written by the last writeTable.
    qint64 rowsWritten() const { return m_rows; }
    // Everything the writer has left out of the script so far, one entry each: columns not
    // written, values beyond the statement limit ("T.C in row 3 (12582912 bytes)"), rows not read.
    QStringList notWritten() const { return m_notWritten; }

    // One literal of a row is at most so many characters; a longer value goes in pieces of
    // PieceLength characters or BytePieceLength bytes through an EXECUTE BLOCK, whose text may
    // be StatementLimit bytes. Every piece appended copies the BLOB so far, so they are as long
    // as one literal may be.
    static constexpr qsizetype MaximumLiteral = 40000;
    static constexpr qsizetype PieceLength = 8000;
    static constexpr qsizetype BytePieceLength = 16000;
    static constexpr qsizetype StatementLimit = 10 * 1024 * 1024;

private:
    QString skippedComment(const ExtractRelation& table);
    QString writeRow(const QString& tableName, const QStringList& names, const QString& head,
                     const std::vector<ExtractValue>& values);

    int m_dialect;
    int m_commitAfter;
    qint64 m_rows = 0;
    QStringList m_notWritten;
    Sink m_sink;
    ExtractEvents m_events;
};

} // namespace model
