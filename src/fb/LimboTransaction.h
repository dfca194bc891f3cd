#pragma once
// A transaction that a two-phase commit left in limbo, as the services manager lists it: its
// number in this database, and for a multi-database transaction the partners it knows of (site,
// number, state, path) with the server's advice on how to end it.
#include <QList>
#include <QString>

namespace fb {

enum class LimboState { Unknown, Limbo, Committed, RolledBack };
enum class LimboAdvice { None, Commit, Rollback, Unknown };

struct LimboPartner {
    QString hostSite;
    quint64 transactionId = 0;
    LimboState state = LimboState::Unknown;
    QString remoteSite;
    QString databasePath;
    bool operator==(const LimboPartner&) const = default;
};

struct LimboTransaction {
    quint64 id = 0;
    bool multiDatabase = false;
    QList<LimboPartner> partners;
    LimboAdvice advice = LimboAdvice::None;
    bool operator==(const LimboTransaction&) const = default;
};

// What the limbo items of a services answer gave; `error` is set (and the transactions read up
// to there kept) when an item is unknown or runs past the end of the data.
struct LimboList {
    QList<LimboTransaction> transactions;
    QString error;
};

} // namespace fb
