#pragma once
// Writes a table's rows as INSERT statements with exact literals, COMMIT WORK after every
// CommitAfter rows and after the last, and a comment naming every column whose values are not
// written (BLOB and array columns), so that nothing is left out silently.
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

    void writeTable(const ExtractRelation& table, const RowSource& rows);

private:
    QString skippedComment(const ExtractRelation& table) const;

    int m_dialect;
    int m_commitAfter;
    Sink m_sink;
    ExtractEvents m_events;
};

} // namespace model
