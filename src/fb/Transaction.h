#pragma once
// One transaction on one attachment, move-only. Started explicitly; a transaction still active
// when the object goes is rolled back, never committed. The attachment must outlive it.
#include "fb/ParameterBlock.h"

#include <ibase.h>

#include <QStringList>

namespace fb {

class Attachment;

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
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();
    // Rolls back for cleanup paths: never throws; a failure (a lost connection) is logged and
    // the handle is given up, so the transaction is no longer active either way.
    void rollbackQuietly() noexcept;

    bool isActive() const { return m_handle != 0; }
    isc_tr_handle* handle() { return &m_handle; }
    Attachment* attachment() const { return m_attachment; }

private:
    // What a trace report of this transaction shows: the database and the parameters.
    QString traceBody() const;

    Attachment* m_attachment = nullptr;
    QStringList m_parameters;
    isc_tr_handle m_handle = 0;
};

} // namespace fb
