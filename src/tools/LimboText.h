#pragma once
// The limbo transactions as the maintenance windows show them: state and advice words, the
// results lines of a listing, and the repair request that commits or rolls back chosen ones.
#include "fb/LimboTransaction.h"
#include "fb/ParameterBlock.h"

#include <QList>
#include <QStringList>

namespace tools {

QString LimboStateText(fb::LimboState state);
QString LimboAdviceText(fb::LimboAdvice advice);
// One line per transaction (and partner); "No limbo transactions found." for an empty list.
QStringList LimboLines(const fb::LimboList& list);

enum class LimboAction { Commit, Rollback };
// One repair request for all the chosen numbers; numbers above 32 bits take the 64-bit items.
fb::ParameterBlock LimboRepairRequest(const QString& databasePath, const QList<quint64>& ids, LimboAction action);
// The repair request that lists the limbo transactions.
fb::ParameterBlock LimboListRequest(const QString& databasePath);

} // namespace tools
