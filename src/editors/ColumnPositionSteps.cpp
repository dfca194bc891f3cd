/*
 * Turns a wanted column order into ALTER TABLE ... POSITION statements and queues them on a
 * compile sequence; AddColumnPositionSteps takes its texts from ColumnPositionStatements, using
 * the sequence's own quoter.
 */
#include "ColumnPositionSteps.h"

namespace editors {

QStringList ColumnPositionStatements(const QString& table, const QStringList& columnsInNewOrder,
                                     const model::NameQuoter& formatName)
{
    QStringList statements;
    const QString tableName = formatName(table);
    for (int i = 0; i < columnsInNewOrder.size(); ++i)
        statements << QStringLiteral("ALTER TABLE %1 ALTER %2 POSITION %3")
                          .arg(tableName, formatName(columnsInNewOrder.at(i)))
                          .arg(i + 1);
    return statements;
}

void AddColumnPositionSteps(const QString& table, const QStringList& columnsInNewOrder,
                            model::TCompileSequence& sequence)
{
    const QStringList statements = ColumnPositionStatements(table, columnsInNewOrder, sequence.quoter());
    // Statement i belongs to column i, since the texts are built one per column in the same order.
    // ObjectName takes the bare name, while the SQL holds the quoted one.
    for (int i = 0; i < statements.size(); ++i) {
        model::TCompileStatement step;
        step.Kind = model::TCompileStatementKind::ColumnChange;
        step.ObjectName = columnsInNewOrder.at(i);
        step.ObjectType = 10;
        step.SQLText = statements.at(i);
        sequence.AddStatement(step);
    }
}

} // namespace editors
