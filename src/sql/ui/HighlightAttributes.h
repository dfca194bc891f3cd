#pragma once
// How one kind of highlighted token is painted: colours and font style. Plain value; the
// options' colour scheme fills one per kind and hands it to the lexer.
#include <QColor>

namespace sql {

struct HighlightAttributes {
    QColor foreground = Qt::black;
    QColor background = Qt::white;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const HighlightAttributes&) const = default;
};

} // namespace sql
