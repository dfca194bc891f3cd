#pragma once
// Writes a table's rows as INSERT statements with exact literals (BLOBs included), COMMIT WORK
// after every CommitAfter rows and after the last, and a comment naming every column or value
// that is not written (arrays, values too long for one statement), so nothing is left out
// silently.
#include "ExtractEvents.h"
#include "ExtractRelation.h"
#include "ExtractValue.h"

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

private:
    QString skippedComment(const ExtractRelation& table) const;

    static constexpr qsizetype MaximumLiteral = 40000;

    int m_dialect;
    int m_commitAfter;
    qint64 m_rows = 0;
    Sink m_sink;
    ExtractEvents m_events;
};

} // namespace model
