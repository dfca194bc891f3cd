#include "ColumnPositionSteps.h"

#include "model/NameFormat.h"

namespace editors {

QStringList ColumnPositionStatements(const QString& table, const QStringList& columnsInNewOrder, int dialect)
{
    QStringList statements;
    const QString tableName = model::FormatName(table, dialect);
    for (int i = 0; i < columnsInNewOrder.size(); ++i)
        statements << QStringLiteral("ALTER TABLE %1 ALTER %2 POSITION %3")
                          .arg(tableName, model::FormatName(columnsInNewOrder.at(i), dialect))
                          .arg(i + 1);
    return statements;
}

} // namespace editors
