/*
 * Loads the privileges stored in the database into the grid and turns cell changes into committed
 * GRANT and REVOKE statements. fillRows decides which names the grid holds; readPrivileges then
 * looks them up in a freshly loaded grant list. A cell change passes from statementFor through
 * CellStatementText to runInTransaction, where the transactions are opened and committed, and ends
 * with a new read of that row. Whether a row stands for the object or the grantee of a grant
 * depends on m_objectMode, so setObjectMode has to come before rows are filled or read.
 */
#include "GrantSession.h"

#include "model/CatalogueRow.h"
#include "model/CatalogueSession.h"
#include "model/CompileLog.h"
#include "model/CompileRunner.h"
#include "model/MetadataError.h"
#include "model/Options.h"
#include "model/TjxDatabase.h"

#include "fb/Attachment.h"
#include "fb/FbError.h"
#include "fb/Transaction.h"

#include <QCoreApplication>

namespace editors {

namespace {

// The switch has no default, so a compiler can warn when a kind is added to GrantKind but not
// here; a value outside the enumerators ends as None.
model::ObjectKind objectKindOf(GrantKind kind)
{
    switch (kind) {
    case GrantKind::Table: return model::ObjectKind::Table;
    case GrantKind::View: return model::ObjectKind::View;
    case GrantKind::Procedure: return model::ObjectKind::Procedure;
    case GrantKind::Trigger: return model::ObjectKind::Trigger;
    case GrantKind::Role: return model::ObjectKind::Role;
    case GrantKind::User: return model::ObjectKind::User;
    }
    return model::ObjectKind::None;
}

// Adds behind the rows already there, so the order of the calls is the order in the grid. The
// cells start empty until readPrivileges writes them.
void appendNames(std::vector<GrantGridModel::Row>& rows, const QStringList& names, GrantKind kind)
{
    for (const QString& name : names)
        rows.push_back({kind, name, {}});
}

} // namespace

QStringList GrantSession::metadataTransactionParameters()
{
    QStringList lines;
    // Trimming also removes the carriage return of a CRLF text, and blank lines are dropped:
    // "read_committed\r\n\r\nwait" gives two parameters. An option made of blank lines alone
    // counts as empty and gets the defaults.
    for (const QString& line : model::GlobalOptions().MetadataTPB.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    }
    return lines.isEmpty() ? model::CompileRunner::defaultTransactionParameters() : lines;
}

void GrantSession::setObjectMode(const QString& objectName, GrantKind objectKind)
{
    m_objectMode = true;
    m_objectName = objectName;
    m_objectKind = objectKind;
}

void GrantSession::setGrantee(const QString& name, GrantKind kind)
{
    m_granteeName = name;
    m_granteeKind = kind;
}

QStringList GrantSession::userGrantees() const
{
    QStringList names;
    model::CatalogueSession* session = m_database.catalogueSession();
    const std::optional<int> userType = model::catalogueTypeOf(model::ObjectKind::User);
    if (!session || !userType)
        return names;
    // RDB$USER_PRIVILEGES has a row per privilege, so a user holding several would be listed
    // repeatedly without distinct. The type condition keeps out roles, views and other grantees,
    // whose names stand in the same column.
    session->read(QStringLiteral("select distinct RDB$USER from RDB$USER_PRIVILEGES where RDB$USER_TYPE = ? "
                                 "order by 1"),
                  {*userType}, [&names](const model::CatalogueRow& row) { names << row.name(0); });
    return names;
}

void GrantSession::fillRows(const QStringList& userNames)
{
    using model::TjxObjectType;
    auto names = [this](TjxObjectType type) { return m_database.GetObjectList(type).names(); };
    std::vector<GrantGridModel::Row> rows;
    // Tables are listed only as objects: a table cannot receive a privilege, while views, triggers
    // and procedures can.
    if (m_objectMode) {
        appendNames(rows, userNames, GrantKind::User);
        appendNames(rows, names(TjxObjectType::Role), GrantKind::Role);
        appendNames(rows, names(TjxObjectType::View), GrantKind::View);
        appendNames(rows, names(TjxObjectType::Trigger), GrantKind::Trigger);
        appendNames(rows, names(TjxObjectType::Procedure), GrantKind::Procedure);
    } else {
        appendNames(rows, names(TjxObjectType::Table), GrantKind::Table);
        appendNames(rows, names(TjxObjectType::View), GrantKind::View);
        appendNames(rows, names(TjxObjectType::Procedure), GrantKind::Procedure);
    }
    m_grid.setRows(std::move(rows));
}

kito::Result<> GrantSession::loadPrivileges()
{
    // Cleared before the read, so that a failed read leaves empty cells and not those of the
    // grantee or object chosen before.
    m_grid.clearCells();
    return readPrivileges(-1);
}

// Every row, or only `onlyRow`, gets the cells and columns the server holds now.
kito::Result<> GrantSession::readPrivileges(int onlyRow)
{
    model::TjxGrantsList grants;
    bool read = true;
    // In general mode with no grantee chosen nothing is loaded and read stays true, so the rows
    // below are written as holding nothing.
    if (m_objectMode)
        read = m_database.LoadGrants(grants, m_objectName, true, objectKindOf(m_objectKind));
    else if (!m_granteeName.isEmpty())
        read = m_database.LoadGrants(grants, m_granteeName, false, objectKindOf(m_granteeKind));
    // Returns before a row is written. grantOrRevoke depends on this: after a failed read it works
    // from the cells still in the grid.
    if (!read)
        return kito::Error(QCoreApplication::translate("TGrantManager", "The privileges could not be read."));
    // With onlyRow -1 and 5 rows this runs from 0 to 4; with onlyRow 3 it starts at 3 and stops
    // before 4, one pass.
    for (int row = onlyRow < 0 ? 0 : onlyRow; row < (onlyRow < 0 ? m_grid.count() : onlyRow + 1); ++row) {
        const GrantGridModel::Row& current = m_grid.row(row);
        const int found = grants.IndexOfGrant(current.name, objectKindOf(current.kind));
        // A name without an entry in the list is written as well, with zero cells, so that a
        // privilege gone from the server also goes from the grid.
        m_grid.setCells(row, found < 0 ? PrivilegeCells{} : CellsOfPrivileges(grants.GetPrivileges(found)));
        m_grid.setColumns(row, found < 0 ? PrivilegeColumns{} : ColumnsOfGrants(grants.record(found).columns));
    }
    return {};
}

CellStatement GrantSession::statementFor(int row, GrantPrivilege privilege, bool grant, bool withGrantOption) const
{
    const GrantGridModel::Row& current = m_grid.row(row);
    CellStatement statement;
    statement.grant = grant;
    statement.privilege = privilege;
    statement.withGrantOption = withGrantOption;
    if (m_objectMode) {
        statement.objectName = m_objectName;
        statement.objectKind = m_objectKind;
        statement.granteeName = current.name;
        statement.granteeKind = current.kind;
    } else {
        statement.objectName = current.name;
        statement.objectKind = current.kind;
        statement.granteeName = m_granteeName;
        statement.granteeKind = m_granteeKind;
    }
    return statement;
}

kito::Result<> GrantSession::grantOrRevoke(int row, GrantPrivilege privilege, bool grant, bool withGrantOption)
{
    const CellStatement statement = statementFor(row, privilege, grant, withGrantOption);
    // Without a grantee the statement would have nobody to name, so this ends as a success before
    // SQL is built.
    if (!m_objectMode && statement.granteeName.isEmpty())
        return {};
    QString sql;
    try {
        sql = CellStatementText(statement, GrantNameOptions(m_database.identifierOptions()));
    } catch (const model::MetadataError& error) {
        return kito::Error(error.message());
    }
    if (sql.isEmpty())
        return {};
    const bool onRelation = statement.objectKind == GrantKind::Table || statement.objectKind == GrantKind::View;
    // Column privileges exist on tables and views only, so a revoke on a procedure, like a grant
    // of any kind, goes straight to runStatement.
    kito::Result<> ran = !grant && onRelation ? revokeKeepingColumns(row, statement, sql) : runStatement(sql);
    if (!ran)
        return ran;
    // The row shows what the server holds now: a privilege revoked here may still be held through
    // another grantor, or on some columns.
    if (readPrivileges(row))
        return {};
    // Reached when the statement is committed but the row could not be read again, so the new
    // cells are worked out from the old ones: 0 after a revoke, 1 after a plain grant, 2 with the
    // option. CarriesGrantOption is asked instead of withGrantOption because the option may be
    // requested where the statement does not carry it.
    PrivilegeCells cells = m_grid.row(row).cells;
    const int value = grant ? (CarriesGrantOption(statement) ? 2 : 1) : 0;
    ApplyCellResult(cells, statement.objectKind, privilege, value);
    m_grid.setCells(row, cells);
    return {};
}

kito::Result<> GrantSession::runStatement(const QString& sql)
{
    return runInTransaction([&sql](fb::Transaction&, const StatementRunner& run) { run(sql); });
}

kito::Result<> GrantSession::runInTransaction(const std::function<void(fb::Transaction&, const StatementRunner&)>& work)
{
    fb::Attachment* attachment = m_database.connection().mainAttachment();
    if (!m_database.IsConnected() || !attachment)
        return kito::Error(QCoreApplication::translate("TGrantManager", "The database is not connected."));
    // Kept apart from m_sent until the commit, so statements that were rolled back reach neither
    // sentStatements nor the DDL log.
    QStringList sent;
    try {
        fb::Transaction transaction(*attachment, metadataTransactionParameters());
        transaction.start();
        work(transaction, [&](const QString& sql) {
            attachment->executeImmediate(transaction, sql);
            sent << sql;
        });
        transaction.commit();
    } catch (const fb::FbError& error) {
        // An unfinished transaction rolls back as it goes.
        if (error.isConnectionLost())
            m_database.connection().ReportConnectionLost(error.message());
        return kito::Error(error.message());
    } catch (const model::MetadataError& error) {
        // The work can throw this after its REVOKE has run, when a column name cannot be written
        // for the regrant. The commit is then skipped and the REVOKE is undone with the rest.
        return kito::Error(error.message());
    }
    m_sent << sent;
    const model::RegistrationSettings& settings = m_database.settings();
    // The grant stands once committed; a log that cannot be written is told apart.
    const kito::Result<> logged = model::LogDDLStatements(sent, {settings.metadataLogOn, settings.metadataLogFile});
    // Replaced by each committed run: after a template of three statements it tells of the third
    // one only.
    m_logProblem = logged.errorMessage();
    return {};
}

// A REVOKE on a table or view takes with it the privileges on its columns that this user
// granted, though the cell stands for the privilege on the whole object. In the same
// transaction, this user's column grants are read before it and after it, and those it removed
// are granted again, by this user; the column grants of other grantors are neither touched nor
// copied. The row shows the columns held after it, whoever granted them.
kito::Result<> GrantSession::revokeKeepingColumns(int row, const CellStatement& statement, const QString& sql)
{
    const std::optional<int> granteeType = model::catalogueTypeOf(objectKindOf(statement.granteeKind));
    const QVariantList parameters{statement.objectName, statement.granteeName, granteeType.value_or(-1)};
    QList<model::ColumnGrant> held;
    kito::Result<> ran = runInTransaction([&](fb::Transaction& transaction, const StatementRunner& run) {
        // The session reads through the same transaction, so the second query already sees the
        // uncommitted REVOKE. The attachment can be dereferenced because runInTransaction checked
        // it before calling the work.
        model::CatalogueSession session(*m_database.connection().mainAttachment(), transaction);
        const auto columnGrants = [&](bool ownOnly) {
            QList<model::ColumnGrant> grants;
            session.read(QStringLiteral("select RDB$PRIVILEGE, RDB$FIELD_NAME, RDB$GRANT_OPTION from "
                                        "RDB$USER_PRIVILEGES where RDB$RELATION_NAME = ? and RDB$OBJECT_TYPE = 0 "
                                        "and RDB$USER = ? and RDB$USER_TYPE = ? and RDB$FIELD_NAME is not null")
                             + (ownOnly ? QStringLiteral(" and RDB$GRANTOR = CURRENT_USER") : QString())
                             + QStringLiteral(" order by RDB$FIELD_NAME, RDB$PRIVILEGE, RDB$GRANT_OPTION"),
                         parameters, [&grants](const model::CatalogueRow& found) {
                             // A blank privilege code is skipped, since at(0) needs at least one
                             // character.
                             const QString letter = found.name(0);
                             if (!letter.isEmpty())
                                 grants.append({letter.at(0), found.name(1), found.integer(2) == 1});
                         });
            return grants;
        };
        const QList<model::ColumnGrant> ownBefore = columnGrants(true);
        run(sql);
        // What was held before minus what is still held after gives what the REVOKE took: with C1,
        // C2, C3 before and C3 after, C1 and C2 are granted again. removeOne takes out a single
        // entry per match, so equal entries are counted one by one.
        QList<model::ColumnGrant> removed = ownBefore;
        for (const model::ColumnGrant& kept : columnGrants(true))
            removed.removeOne(kept);
        for (const QString& regrant :
             ColumnRegrantTexts(statement, removed, GrantNameOptions(m_database.identifierOptions())))
            run(regrant);
        // Read last, so that the regranted columns are included. The result leaves the work
        // through held because the grid may change only once the commit has succeeded.
        held = columnGrants(false);
    });
    if (ran)
        m_grid.setColumns(row, ColumnsOfGrants(held));
    return ran;
}

QStringList GrantSession::applyTemplate(const TGrantTemplate& grantTemplate, const QString& granteeName)
{
    QStringList failures;
    for (const TGrantTemplate::Item& item : grantTemplate.items()) {
        // Objects of the template that the grid does not list are passed over without a message.
        // The kind comes from the grid row, as the grid holds what this database has under that
        // name.
        const int row = m_grid.indexOfName(item.name);
        if (row < 0)
            continue;
        QStringList texts;
        try {
            texts = TemplateGrantTexts(item.name, m_grid.row(row).kind, item.cells, granteeName,
                                       GrantNameOptions(m_database.identifierOptions()));
        } catch (const model::MetadataError& error) {
            // The texts of an item are built together, so one name that cannot be written leaves
            // out all grants of that item and adds a single message.
            failures << error.message();
            continue;
        }
        // Each text commits on its own: if SELECT succeeds and UPDATE fails, SELECT stays granted
        // and UPDATE is reported. The cells in the grid are not changed here; loadPrivileges
        // brings them up to date.
        for (const QString& sql : texts)
            if (kito::Result<> ran = runStatement(sql); !ran)
                failures << sql + QStringLiteral(": ") + ran.errorMessage();
    }
    return failures;
}

} // namespace editors
