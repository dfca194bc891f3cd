#pragma once
// The grant manager's work on one database, without a window: fills the grid's rows, reads
// the privileges of the chosen grantee (general mode) or on the chosen object (object mode),
// and sends one GRANT or REVOKE per cell in a transaction of its own, committed and appended
// to the DDL log. A failed statement changes no cell and answers the server's message. A REVOKE
// of a cell takes the privilege on the whole object only: the grantee's privileges on some
// columns of it that this user granted are kept (granted again by this user in the same
// transaction, those the REVOKE removed and no others), and the columns held are shown.
// UI thread only; the database must outlive the session.
#include "GrantGridModel.h"
#include "TGrantTemplate.h"

#include "kito/Result.h"

#include <QStringList>

#include <functional>

namespace fb {
class Transaction;
}

namespace model {
class TjxDatabase;
}

namespace editors {

class GrantSession {
public:
    GrantSession(model::TjxDatabase& database, GrantGridModel& grid) : m_database(database), m_grid(grid) {}

    // General mode lists the objects; object mode the possible grantees of one object.
    void setObjectMode(const QString& objectName, GrantKind objectKind);
    bool objectMode() const { return m_objectMode; }
    QString objectName() const { return m_objectName; }
    GrantKind objectKind() const { return m_objectKind; }
    // General mode: the grantee picked in the list (User, Role, View, Trigger or Procedure).
    void setGrantee(const QString& name, GrantKind kind);
    QString granteeName() const { return m_granteeName; }
    GrantKind granteeKind() const { return m_granteeKind; }

    // The users that hold a privilege or a role in this database, whether or not the security
    // database lists them; empty when the read failed.
    QStringList userGrantees() const;
    // General mode: tables, views, procedures; object mode: the users (PUBLIC among them),
    // roles, views, triggers, procedures.
    void fillRows(const QStringList& userNames);
    // Clears every cell, then writes the cells the server holds; the error when the read failed.
    kito::Result<> loadPrivileges();

    // The object and grantee of a row: general mode the row's object and the chosen grantee,
    // object mode the session's object and the row's grantee.
    CellStatement statementFor(int row, GrantPrivilege privilege, bool grant, bool withGrantOption) const;
    // Sends the statement of the cell and on success reads the row again as the server holds it.
    // A statement that does not apply sends nothing and succeeds without a change.
    kito::Result<> grantOrRevoke(int row, GrantPrivilege privilege, bool grant, bool withGrantOption);
    // One statement in its own transaction (the metadata transaction's options), committed and
    // logged.
    kito::Result<> runStatement(const QString& sql);
    // The parameter lines of the metadata transaction option; the default ones when it is empty.
    static QStringList metadataTransactionParameters();
    // Every template grant for the grantee whose object is a row of the grid; the messages of
    // the grants that failed (the others still run).
    QStringList applyTemplate(const TGrantTemplate& grantTemplate, const QString& granteeName);
    // The statements sent so far, in order (tests read them).
    const QStringList& sentStatements() const { return m_sent; }
    // Why the DDL log of the last statement could not be written; empty when it was.
    QString logProblem() const { return m_logProblem; }

private:
    // Runs a statement in the transaction and records it as sent.
    using StatementRunner = std::function<void(const QString&)>;
    // The work runs its statements through the runner, in one transaction of the metadata
    // transaction's options; committed and logged together, or none of them.
    kito::Result<> runInTransaction(const std::function<void(fb::Transaction&, const StatementRunner&)>& work);
    kito::Result<> readPrivileges(int onlyRow);
    kito::Result<> revokeKeepingColumns(int row, const CellStatement& statement, const QString& sql);

    model::TjxDatabase& m_database;
    GrantGridModel& m_grid;
    bool m_objectMode = false;
    QString m_objectName;
    GrantKind m_objectKind = GrantKind::Table;
    QString m_granteeName;
    GrantKind m_granteeKind = GrantKind::User;
    QStringList m_sent;
    QString m_logProblem;
};

} // namespace editors
