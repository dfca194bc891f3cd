// Server users, role memberships and privileges of a registered database, the Firebird 3
// way: users are read from SEC$USERS and changed with CREATE, ALTER, DROP and COMMENT ON USER
// on the main connection (the server hashes passwords itself); memberships and privileges
// come from RDB$USER_PRIVILEGES of the database.
#include "TjxDatabase.h"

#include "CatalogueRow.h"
#include "CatalogueSession.h"
#include "CompileLog.h"
#include "MetadataError.h"
#include "UserStatements.h"

#include "fb/Transaction.h"

namespace model {

namespace {

const QString UserColumns = QStringLiteral(
    "SELECT SEC$USER_NAME, SEC$FIRST_NAME, SEC$MIDDLE_NAME, SEC$LAST_NAME, SEC$DESCRIPTION FROM SEC$USERS");

TjxUserInfo userOfRow(const CatalogueRow& row)
{
    TjxUserInfo user;
    user.userName = row.text(0).trimmed();
    user.firstName = row.text(1).trimmed();
    user.middleName = row.text(2).trimmed();
    user.lastName = row.text(3).trimmed();
    user.comment = row.blobText(4).trimmed();
    return user;
}

} // namespace

bool TjxDatabase::ConnectSecurityDatabase() const
{
    return IsConnected();
}

UserNameRule TjxDatabase::userNameRule() const
{
    return {.dialect = m_connection->SQLDialect(), .quoteReservedWords = m_settings.quoteReservedWords};
}

void TjxDatabase::reportSQLError(const QString& sql, const QString& message)
{
    // Statements that create or alter users carry a password: never shown as written.
    const QString shown = MaskPasswords(sql);
    if (m_connection->OnSQLError)
        m_connection->OnSQLError(shown, message);
    else
        qWarning("%s\n%s", qPrintable(message), qPrintable(shown));
}

bool TjxDatabase::runOnMainConnection(const std::function<QStringList()>& statements)
{
    fb::Attachment* attachment = m_connection->mainAttachment();
    if (!IsConnected() || !attachment || m_connection->connectionLost())
        return false;
    QStringList texts;
    try {
        texts = statements();
    } catch (const MetadataError& error) {
        reportSQLError(QString(), error.message());
        return false;
    }
    QString running;
    try {
        fb::Transaction transaction(*attachment);
        transaction.start();
        for (const QString& sql : texts) {
            running = sql;
            attachment->executeImmediate(transaction, sql);
        }
        // User statements take effect at commit, where their refusals arrive too.
        running = texts.join(QStringLiteral(";\r\n"));
        transaction.commit();
        return true;
    } catch (const fb::FbError& error) {
        // The transaction rolls back what was not committed as it goes.
        if (error.isConnectionLost())
            m_connection->ReportConnectionLost(error.message());
        else
            reportSQLError(running, error.message());
        return false;
    }
}

bool TjxDatabase::LoadUsers(TjxUsersList& list)
{
    list.clear();
    CatalogueSession* session = catalogueSession();
    if (!session)
        return false;
    return session->read(UserColumns + QStringLiteral(" ORDER BY SEC$USER_NAME"), {}, [&list](const CatalogueRow& row) {
        TjxUserInfo user = userOfRow(row);
        const QString name = user.userName;
        list.append(name, std::move(user));
    });
}

bool TjxDatabase::GetUser(const QString& name, TjxUserInfo& info)
{
    CatalogueSession* session = catalogueSession();
    if (!session)
        return false;
    bool found = false;
    const bool read = session->readOne(UserColumns + QStringLiteral(" WHERE SEC$USER_NAME = ?"), {name},
                                       [&info](const CatalogueRow& row) { info = userOfRow(row); }, &found);
    return read && found;
}

bool TjxDatabase::AddUser(const TjxUserInfo& info)
{
    return runOnMainConnection([&] {
        QStringList statements{CreateUserText(info, userNameRule())};
        if (!info.comment.isEmpty())
            statements << CommentOnUserText(info.userName, info.comment, userNameRule());
        return statements;
    });
}

bool TjxDatabase::UpdateUser(const TjxUserInfo& info)
{
    return runOnMainConnection([&] {
        return QStringList{AlterUserText(info, userNameRule()),
                           CommentOnUserText(info.userName, info.comment, userNameRule())};
    });
}

bool TjxDatabase::DeleteUser(const QString& name)
{
    return runOnMainConnection([&] { return QStringList{DropUserText(name, userNameRule())}; });
}

bool TjxDatabase::GrantRole(const QString& user, const QString& role)
{
    return runOnMainConnection([&] { return QStringList{GrantRoleText(user, role, userNameRule())}; });
}

bool TjxDatabase::RevokeRole(const QString& user, const QString& role)
{
    return runOnMainConnection([&] { return QStringList{RevokeRoleText(user, role, userNameRule())}; });
}

bool TjxDatabase::GetUserRoles(const QString& user, QStringList& list)
{
    list.clear();
    CatalogueSession* session = catalogueSession();
    if (!session)
        return false;
    // The name as stored: a quoted name keeps its case.
    return session->read(QStringLiteral("select RDB$RELATION_NAME from RDB$USER_PRIVILEGES "
                                        "where RDB$USER = ? and RDB$USER_TYPE = 8 and RDB$PRIVILEGE = 'M' "
                                        "order by RDB$RELATION_NAME"),
                         {user}, [&list](const CatalogueRow& row) { list << row.name(0); });
}

bool TjxDatabase::LoadGrants(TjxGrantsList& list, const QString& name, bool onObject, ObjectKind kind)
{
    list.clear();
    // A view is a relation (type 0) as an object, and has type 1 as a grantee.
    const std::optional<int> type = (kind == ObjectKind::View && onObject) ? std::optional<int>(0)
                                                                           : catalogueTypeOf(kind);
    if (!type)
        return true;
    CatalogueSession* session = catalogueSession();
    if (!session)
        return false;
    // A privilege on some columns names them; it is no privilege on the whole object.
    const QString sql = onObject
                            ? QStringLiteral("SELECT RDB$PRIVILEGE, RDB$GRANT_OPTION, RDB$USER, RDB$USER_TYPE, "
                                             "RDB$FIELD_NAME FROM RDB$USER_PRIVILEGES WHERE RDB$RELATION_NAME = ? "
                                             "AND RDB$OBJECT_TYPE = ? ORDER BY RDB$USER_TYPE, RDB$USER, "
                                             "RDB$FIELD_NAME")
                            // The server stores a view as an object with the relation type 0.
                            : QStringLiteral("SELECT P.RDB$PRIVILEGE, P.RDB$GRANT_OPTION, P.RDB$RELATION_NAME, "
                                             "IIF(R.RDB$VIEW_BLR IS NULL, P.RDB$OBJECT_TYPE, 1), P.RDB$FIELD_NAME "
                                             "FROM RDB$USER_PRIVILEGES P LEFT JOIN RDB$RELATIONS R ON "
                                             "P.RDB$OBJECT_TYPE = 0 AND R.RDB$RELATION_NAME = P.RDB$RELATION_NAME "
                                             "WHERE P.RDB$USER = ? AND P.RDB$USER_TYPE = ? "
                                             "ORDER BY 4, P.RDB$RELATION_NAME, P.RDB$FIELD_NAME");
    QString currentName;
    int currentType = -1;
    quint32 bits = 0;
    QList<ColumnGrant> columns;
    const auto flush = [&] {
        // Usage, DDL and membership rights have no bit: they make no record.
        if (bits != 0 || !columns.isEmpty())
            list.append(currentName, TjxGrantsInfo{kindOfCatalogueType(currentType), bits, columns});
        bits = 0;
        columns.clear();
    };
    const bool read = session->read(sql, {name, *type}, [&](const CatalogueRow& row) {
        const QString rowName = row.name(2);
        const int rowType = int(row.integer(3, -1));
        if (rowName != currentName || rowType != currentType) {
            flush();
            currentName = rowName;
            currentType = rowType;
        }
        const QString letter = row.name(0);
        if (letter.isEmpty())
            return;
        if (!row.isNull(4) && !row.name(4).isEmpty()) {
            if (PrivilegeBitsOfLetter(letter.at(0), false) != 0)
                columns.append({letter.at(0), row.name(4), row.integer(1) == 1});
            return;
        }
        bits |= PrivilegeBitsOfLetter(letter.at(0), row.integer(1) == 1);
    });
    flush();
    return read;
}

} // namespace model
