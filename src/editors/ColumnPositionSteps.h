#pragma once
// The statements that give a table's columns a new order: one "ALTER TABLE T ALTER C POSITION n"
// per column, positions counted from 1 in the order given. Names are quoted for the dialect.

#include <QString>
#include <QStringList>

namespace editors {

QStringList ColumnPositionStatements(const QString& table, const QStringList& columnsInNewOrder, int dialect);

} // namespace editors
