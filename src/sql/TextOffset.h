#pragma once
// Converting between a 1-based character offset into a whole text and its line and column.
#include <QPoint>
#include <QString>

namespace sql {

// The (column, line) of a 1-based offset, both from 1; an offset past the end gives the end.
QPoint TextOffsetToPos(const QString& text, qint64 offset);

// The 1-based offset of the first character at or after offset that is above code 32, skipping
// /* */ and -- comments too; the text's end + 1 when there is none.
qint64 SkipBlanksAndComments(const QString& text, qint64 offset);

} // namespace sql
