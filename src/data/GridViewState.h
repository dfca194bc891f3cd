#pragma once
// What the user set on a data grid's rows that a new grid over the same table or statement takes
// over: the sort (and the order asked of the server), the filters in the order they were set,
// the page shown (grid, form or print) and the current record, by the values of its key where
// the rows are one table's, else by its place. The window's Commit and Rollback build the grid
// afresh with it. A plain value.
#include "GridFilter.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>

namespace data {

struct GridViewState {
    // What the state belongs to (GridLayoutKey): it applies to the grid of that source only.
    QByteArray source;
    QString sortField;
    bool sortAscending = true;
    int serverOrderColumn = -1; // -1: the statement's own order
    bool serverOrderAscending = true;
    QList<FilterData> filters;
    int page = 0;
    // The current record's key, as the client gives its columns' values; empty without a key.
    QList<QByteArray> currentKey;
    // The current record's place among the rows shown, and the current column; -1 for none.
    int currentPosition = -1;
    int currentColumn = -1;
    // The rows the grid held: the current record was among them, so that a search for it that
    // reads that many (and a page more) without finding it knows it is gone.
    int heldRows = -1;

    bool operator==(const GridViewState&) const = default;
};

} // namespace data

Q_DECLARE_METATYPE(data::GridViewState)
