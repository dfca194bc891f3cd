#pragma once
// The steps that give a table's columns a new order: one "ALTER TABLE T ALTER C POSITION n"
// per column, positions counted from 1 in the order given, names through the caller's quoter.
#include "model/TCompileSequence.h"

#include <QStringList>

namespace editors {

QStringList ColumnPositionStatements(const QString& table, const QStringList& columnsInNewOrder,
                                     const model::NameQuoter& formatName);
// Adds them to the sequence as column changes.
void AddColumnPositionSteps(const QString& table, const QStringList& columnsInNewOrder,
                            model::TCompileSequence& sequence);

} // namespace editors
