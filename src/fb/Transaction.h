#pragma once
// One transaction on one attachment, move-only. Started explicitly; a transaction still active
// when the object goes is rolled back, never committed. The attachment must outlive it. It holds
// the client library's transaction interface (one counted reference) and, once asked for, the
// isc_ handle derived from it.
#include "fb/ParameterBlock.h"

#include <ibase.h>

#include <QStringList>

namespace Firebird {
class ITransaction;
}

namespace fb {

class Attachment;
class FbError;

class Transaction {
public:
    Transaction() = default;
    // The parameter lines are "isc_tpb_..." names (ParameterBlock::transactionParameters).
    explicit Transaction(Attachment& attachment, const QStringList& parameters = {});
    ~Transaction();
    Transaction(Transaction&& other) noexcept;
    Transaction& operator=(Transaction&& other) noexcept;
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void setParameters(const QStringList& parameters);
    QStringList parameters() const { return m_parameters; }

    void start();
    // Starts the transaction by a SET TRANSACTION statement as written, whose options take the
    // place of the parameter lines.
    void startByStatement(const QString& statement);
    // Starts the transaction when it is not active.
    void ensureStarted();
    // A commit or rollback that fails because the connection is lost ends the transaction all the
    // same (its work is gone); any other failure keeps it active. Both throw the error.
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();
    // Rolls back for cleanup paths: never throws; a failure (a lost connection) is logged and
    // the handle is given up, so the transaction is no longer active either way.
    void rollbackQuietly() noexcept;

    bool isActive() const { return m_interface != nullptr; }
    // The isc_ handle, for the calls that stay on it (BLOBs, arrays); 0 while not active.
    isc_tr_handle* handle();
    // The transaction interface, for this layer's statements; null while not active.
    Firebird::ITransaction* interface() const { return m_interface; }
    Attachment* attachment() const { return m_attachment; }

    // Takes what a statement executed on this transaction left: the same transaction, none (a
    // COMMIT or ROLLBACK statement ended it, and its reference went with it), or a new one (SET
    // TRANSACTION started it, and its reference is this object's).
    void followStatement(Firebird::ITransaction* after) noexcept;

private:
    // What a trace report of this transaction shows: the database and the parameters.
    QString traceBody() const;

    // A failed commit or rollback: gives the interface back when the connection is lost, then
    // throws the error.
    [[noreturn]] void endFailed(const FbError& error);

    // Forgets the interface that a successful commit or rollback gave back.
    void forgetInterface() noexcept;

    Attachment* m_attachment = nullptr;
    QStringList m_parameters;
    Firebird::ITransaction* m_interface = nullptr;
    isc_tr_handle m_handle = 0;
};

} // namespace fb
