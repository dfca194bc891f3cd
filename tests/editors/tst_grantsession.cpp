// The grant manager's statements against a database on the embedded engine: grants from the
// grid read back from the catalogue, views matched with their relation entry, a failing grant
// that keeps its cell, grantees of every kind, templates applied to two users, and the DDL log.
#include "editors/GrantSession.h"

#include "../model/ConnectionFixture.h"

#include "model/CatalogueRow.h"
#include "model/CatalogueSession.h"
#include "model/CompileRunner.h"
#include "model/Options.h"
#include "ExecuteStatement.h"
#include "support/TempDatabase.h"

#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace editors;

// Drives GrantSession over a GrantGridModel without a window and checks outcomes in the grid
// cells, in the text of the sent statements and in the rows of RDB$USER_PRIVILEGES. A test fills
// the rows, sets a grantee or an object, loads the privileges where it needs them and then calls
// grantOrRevoke. The database connected in initTestCase serves the whole run, so a grant made by
// one test is still there for the next; tests that need an empty start name a grantee not used
// before. In a cell 0 means not granted, 1 granted and 2 granted with the grant option.
class TestGrantSession : public QObject {
    Q_OBJECT
private:
    // Holds ddl.log. Members are destroyed in reverse order, so the database object goes first,
    // then its file, then this folder.
    QTemporaryDir m_folder;
    std::unique_ptr<testsupport::TempDatabase> m_file;
    std::unique_ptr<model::TjxDatabase> m_database;
    QStringList m_errors;

    // Runs SQL past the session, so a grid that is already filled learns nothing of it. Tests use
    // this both to prepare privileges and to change the server behind the grid's back.
    void execute(const QString& sql) { testfixture::executeStatement(*m_database, sql); }

    // RDB$GRANT_OPTION of the user's privilege on the object, or -1 without one.
    int grantOption(const QString& user, const QString& object, const QString& privilege)
    {
        // Stays -1 when the query finds no row. With several rows, as from two grantors or from
        // column grants, the last one read wins, so ask for a privilege that has a single row.
        int option = -1;
        m_database->catalogueSession()->read(
            QStringLiteral("SELECT RDB$GRANT_OPTION FROM RDB$USER_PRIVILEGES WHERE RDB$USER = ? AND "
                           "RDB$RELATION_NAME = ? AND RDB$PRIVILEGE = ?"),
            {user, object, privilege}, [&option](const model::CatalogueRow& row) { option = int(row.integer(0)); });
        return option;
    }

    // Gives the privileges as a bit mask read afresh from the server, independent of any grid.
    quint32 privilegesOf(const QString& grantee, model::ObjectKind granteeKind, const QString& object,
                         model::ObjectKind objectKind)
    {
        model::TjxGrantsList list;
        // A failed load returns all bits set, which matches none of the masks the tests expect; 0
        // is kept for an object that is not in the list.
        if (!m_database->LoadGrants(list, grantee, false, granteeKind))
            return 0xFFFFFFFF;
        const int index = list.IndexOfGrant(object, objectKind);
        return index < 0 ? 0 : list.GetPrivileges(index);
    }

    // Passes -1 on for an unknown name. The warning does not fail the test by itself, it names the
    // missing row in the log ahead of whatever fails next.
    int row(const GrantGridModel& grid, const QString& name)
    {
        const int index = grid.indexOfName(name);
        if (index < 0)
            qWarning("no row %s", qPrintable(name));
        return index;
    }

private slots:
    // QtTest calls this once before the tests and runs none of them when a check in here fails, so
    // the tests can rely on a connected database.
    void initTestCase()
    {
        // "Cust_2" and "role'q" exist with their case and quote only when quoted, so they catch
        // statements built without quoting. GONE is there to be dropped by a test, and T1 has
        // three columns for the grants on single columns. The procedure needs the other terminator
        // around it.
        m_file = std::make_unique<testsupport::TempDatabase>(QStringLiteral(
            "CREATE TABLE CUSTOMER (ID INTEGER);\n"
            "CREATE TABLE \"Cust_2\" (ID INTEGER);\n"
            "CREATE TABLE GONE (ID INTEGER);\n"
            "CREATE VIEW V_CUST AS SELECT ID FROM CUSTOMER;\n"
            "CREATE ROLE R_CLERK;\n"
            "CREATE TABLE T1 (C1 INTEGER, C2 INTEGER, C3 INTEGER);\n"
            "CREATE ROLE R1;\n"
            "CREATE ROLE \"role'q\";\n"
            "SET TERM ^ ;\n"
            "CREATE PROCEDURE P_LIST AS BEGIN END^\n"
            "SET TERM ; ^\n"));
        QVERIFY2(m_file->isValid(), qPrintable(m_file->errorText()));
        m_database = testfixture::registeredEmbedded(m_file->path(), m_errors);
        // The log is switched on for the whole run; granteesOfEveryKindInObjectMode reads the file
        // back.
        m_database->settings().metadataLogOn = true;
        m_database->settings().metadataLogFile = m_folder.filePath(QStringLiteral("ddl.log"));
        m_database->Connect({});
        // Connect's outcome is taken from the connection state here.
        QVERIFY(m_database->IsConnected());
    }

    // Follows one cell through 0, 2, 2 and 0: granted with the option, granted again without it,
    // then revoked.
    void grantWithOptionFromTheGrid()
    {
        GrantGridModel grid;
        GrantSession session(*m_database, grid);
        // The empty list adds no extra names: in general mode the rows are the objects of the
        // database, and CUSTOMER is found among them.
        session.fillRows({});
        session.setGrantee(QStringLiteral("U_ANN"), GrantKind::User);
        QVERIFY(session.loadPrivileges());
        const int customer = row(grid, "CUSTOMER");
        // The two flags are grant (true) or revoke (false), then whether the grant option is asked
        // for.
        QVERIFY(session.grantOrRevoke(customer, GrantPrivilege::Select, true, true));
        QCOMPARE(grid.row(customer).cells[0], 2);
        QCOMPARE(grantOption("U_ANN", "CUSTOMER", "S"), 1);
        // Loading again makes the cell come from the catalogue, so a session that merely set the
        // cell after the click would be caught here.
        QVERIFY(session.loadPrivileges());
        QCOMPARE(grid.row(customer).cells[0], 2);
        // A plain grant keeps the option the cell shows; a revoke removes both.
        QVERIFY(session.grantOrRevoke(customer, GrantPrivilege::Select, true, false));
        QCOMPARE(grid.row(customer).cells[0], 2);
        QVERIFY(session.grantOrRevoke(customer, GrantPrivilege::Select, false, false));
        QCOMPARE(grid.row(customer).cells[0], 0);
        // The catalogue row itself has to be gone; a row left with the option cleared would give 0
        // instead of -1.
        QCOMPARE(grantOption("U_ANN", "CUSTOMER", "S"), -1);
    }

    void grantOnAViewMatchesItsRow()
    {
        GrantGridModel grid;
        GrantSession session(*m_database, grid);
        session.fillRows({});
        session.setGrantee(QStringLiteral("U_VIEWER"), GrantKind::User);
        const int view = row(grid, "V_CUST");
        // The row has to be known as a view. Its privileges are looked up by name and kind
        // together, so a wrong kind would leave the cell empty after the load.
        QCOMPARE(grid.row(view).kind, GrantKind::View);
        QVERIFY(session.grantOrRevoke(view, GrantPrivilege::Select, true, false));
        // Wipes what the grant put in the cell, so the 1 checked below can come from
        // loadPrivileges alone.
        grid.clearCells();
        QVERIFY(session.loadPrivileges());
        QCOMPARE(grid.row(view).cells[0], 1);
        // V_CUST selects from CUSTOMER, yet a grant on the view must not show on the table beneath
        // it.
        QCOMPARE(grid.row(row(grid, "CUSTOMER")).cells[0], 0);
        // Execute on the procedure row; its select cell sends nothing.
        const int procedure = row(grid, "P_LIST");
        // The count before the call tells a click that sends nothing from one that sends: both
        // return success.
        const int sent = session.sentStatements().size();
        QVERIFY(session.grantOrRevoke(procedure, GrantPrivilege::Select, true, false));
        QCOMPARE(session.sentStatements().size(), sent);
        // The option is asked for here, but the statement goes out without WITH GRANT OPTION and
        // the cell becomes 1, not 2.
        QVERIFY(session.grantOrRevoke(procedure, GrantPrivilege::Execute, true, true));
        QCOMPARE(session.sentStatements().last(), QString("GRANT EXECUTE ON PROCEDURE P_LIST TO U_VIEWER"));
        QCOMPARE(grid.row(procedure).cells[4], 1);
    }

    void failingGrantKeepsTheCell()
    {
        GrantGridModel grid;
        GrantSession session(*m_database, grid);
        session.fillRows({});
        session.setGrantee(QStringLiteral("U_ANN"), GrantKind::User);
        const int gone = row(grid, "GONE");
        QVERIFY(gone >= 0);
        // Dropped after fillRows, so the row is still in the grid while the table is gone from the
        // server. In the other order there would be no row to click.
        execute(QStringLiteral("DROP TABLE GONE"));
        // Kept in a variable because both the outcome and the message are checked.
        const kito::Result<> granted = session.grantOrRevoke(gone, GrantPrivilege::Insert, true, false);
        QVERIFY(!granted);
        // The message has to name the table, so that the user can tell which grant was refused.
        QVERIFY2(granted.errorMessage().contains("GONE"), qPrintable(granted.errorMessage()));
        QCOMPARE(grid.row(gone).cells[3], 0);
        // The connection still serves the next statement.
        QVERIFY(session.grantOrRevoke(row(grid, "CUSTOMER"), GrantPrivilege::Insert, true, false));
    }

    // Grants run in a transaction with the metadata transaction's options: a read-only one is
    // refused by the server and the cell keeps its value.
    void grantUsesTheMetadataTransactionOptions()
    {
        // The option is global to the process, so the old value is kept to be put back.
        const QString saved = model::GlobalOptions().MetadataTPB;
        // The blank line and the spaces around the names are deliberate: the text has to come out
        // as exactly two trimmed parameters. The first of them makes the transaction read-only.
        model::GlobalOptions().MetadataTPB = QStringLiteral("  isc_tpb_read\n\nisc_tpb_concurrency ");
        QCOMPARE(GrantSession::metadataTransactionParameters(),
                 QStringList({"isc_tpb_read", "isc_tpb_concurrency"}));
        GrantGridModel grid;
        GrantSession session(*m_database, grid);
        session.fillRows({});
        session.setGrantee(QStringLiteral("U_READER"), GrantKind::User);
        const int customer = row(grid, "CUSTOMER");
        // The result is checked further down, after the option is restored.
        const kito::Result<> refused = session.grantOrRevoke(customer, GrantPrivilege::Update, true, false);
        // Text made of blanks counts as no options at all and gives the default parameters of
        // CompileRunner. The list is taken now, while the blank text is set, and compared later.
        model::GlobalOptions().MetadataTPB = QStringLiteral(" \n ");
        const QStringList blank = GrantSession::metadataTransactionParameters();
        // Restored ahead of the checks below, because a failing QVERIFY leaves the function at
        // once and later tests would then run their grants read-only.
        model::GlobalOptions().MetadataTPB = saved;
        QVERIFY(!refused);
        QVERIFY2(refused.errorMessage().contains("read-only", Qt::CaseInsensitive), qPrintable(refused.errorMessage()));
        QCOMPARE(grid.row(customer).cells[1], 0);
        QCOMPARE(blank, model::CompileRunner::defaultTransactionParameters());
        // The same session succeeds now, although it was created under the read-only option: the
        // parameters are read for each statement, not once when the session is made.
        QVERIFY(session.grantOrRevoke(customer, GrantPrivilege::Update, true, false));
        QCOMPARE(grid.row(customer).cells[1], 1);
    }

    // Turns the grid round: the object is fixed and the rows are the grantees, so the row's kind
    // decides how the TO part of the statement is written.
    void granteesOfEveryKindInObjectMode()
    {
        GrantGridModel grid;
        GrantSession session(*m_database, grid);
        // Set before fillRows, which otherwise fills the grid with objects instead of grantees.
        session.setObjectMode(QStringLiteral("CUSTOMER"), GrantKind::Table);
        // These names are added to the grantees found in the database; R_CLERK and V_CUST get
        // their rows without being listed.
        session.fillRows({QStringLiteral("lower user"), QStringLiteral("PUBLIC"), QStringLiteral("SYSDBA")});
        QVERIFY(session.loadPrivileges());
        const int role = row(grid, "R_CLERK");
        QCOMPARE(grid.row(role).kind, GrantKind::Role);
        QVERIFY(session.grantOrRevoke(role, GrantPrivilege::Update, true, true));
        QCOMPARE(session.sentStatements().last(), QString("GRANT UPDATE ON CUSTOMER TO R_CLERK WITH GRANT OPTION"));
        const int view = row(grid, "V_CUST");
        // A view is written with the word VIEW before its name, and the option asked for is
        // dropped, so its cell reads 1 below while the role's reads 2.
        QVERIFY(session.grantOrRevoke(view, GrantPrivilege::Select, true, true));
        QCOMPARE(session.sentStatements().last(), QString("GRANT SELECT ON CUSTOMER TO VIEW V_CUST"));
        QVERIFY(session.grantOrRevoke(row(grid, "PUBLIC"), GrantPrivilege::References, true, false));
        // The name has lower-case letters and a space, so it must be quoted; unquoted it would not
        // even parse.
        QVERIFY(session.grantOrRevoke(row(grid, "lower user"), GrantPrivilege::Delete, true, false));
        QCOMPARE(session.sentStatements().last(), QString("GRANT DELETE ON CUSTOMER TO \"lower user\""));
        const int sent = session.sentStatements().size();
        // Revoking everything from SYSDBA succeeds without a statement being sent.
        QVERIFY(session.grantOrRevoke(row(grid, "SYSDBA"), GrantPrivilege::All, false, false));
        QCOMPARE(session.sentStatements().size(), sent);

        // With the cells wiped, the four values below show that a role, a view, PUBLIC and a user
        // are each matched with the right row on reading, and not just on granting.
        grid.clearCells();
        QVERIFY(session.loadPrivileges());
        QCOMPARE(grid.row(role).cells[1], 2);
        QCOMPARE(grid.row(view).cells[0], 1);
        QCOMPARE(grid.row(row(grid, "PUBLIC")).cells[5], 1);
        QCOMPARE(grid.row(row(grid, "lower user")).cells[2], 1);

        // Read while the database is still connected, so an entry has to be in the file by the
        // time the grant returns.
        QFile log(m_database->settings().metadataLogFile);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString logged = QString::fromUtf8(log.readAll());
        QVERIFY(logged.contains("GRANT UPDATE ON CUSTOMER TO R_CLERK WITH GRANT OPTION"));
        QVERIFY(session.logProblem().isEmpty());
    }

    // Privileges on some columns only, as isql-fb grants them: the row shows them in its cell
    // with the columns named (general mode and object mode), a grant and a revoke of the cell
    // leave them in place, and a revoke of the whole row too.
    void columnGrantsAreShownAndKept_data()
    {
        // grantee is the name as the catalogue stores it and granteeSql the same name written for
        // a statement. The second case has a quote inside the name, which breaks any query that
        // puts it in a literal without doubling it.
        QTest::addColumn<QString>("grantee");
        QTest::addColumn<QString>("granteeSql");
        QTest::addColumn<int>("privilege");
        QTest::addColumn<QString>("letter");
        QTest::newRow("UPDATE (C2) for role R1") << "R1" << "ROLE R1" << int(GrantPrivilege::Update) << "U";
        QTest::newRow("REFERENCES (C2) for role role'q") << "role'q" << "ROLE \"role'q\"" << int(GrantPrivilege::References)
                                                       << "R";
    }
    void columnGrantsAreShownAndKept()
    {
        QFETCH(QString, grantee);
        QFETCH(QString, granteeSql);
        QFETCH(int, privilege);
        QFETCH(QString, letter);
        const QString word = privilege == int(GrantPrivilege::Update) ? QStringLiteral("UPDATE") : QStringLiteral("REFERENCES");
        // Two grants that differ in the option: C2 without and C3 with it. The catalogue then
        // reads "C2|0" and "C3|1", and the grid shows the same as "C2" and "C3*".
        execute(QStringLiteral("GRANT %1 (C2) ON T1 TO %2").arg(word, granteeSql));
        execute(QStringLiteral("GRANT %1 (C3) ON T1 TO %2 WITH GRANT OPTION").arg(word, granteeSql));
        // Run before and after the clicks. Rows without a field name are left out, so a grant on
        // the whole table does not disturb the comparison.
        const auto columnRows = [this, &grantee, &letter] {
            QStringList rows;
            m_database->catalogueSession()->read(
                QStringLiteral("SELECT RDB$FIELD_NAME, RDB$GRANT_OPTION FROM RDB$USER_PRIVILEGES WHERE RDB$USER = ? AND "
                               "RDB$RELATION_NAME = 'T1' AND RDB$PRIVILEGE = ? AND RDB$FIELD_NAME IS NOT NULL "
                               "ORDER BY RDB$FIELD_NAME"),
                {grantee, letter},
                [&rows](const model::CatalogueRow& found) { rows << found.name(0) + u'|' + found.text(1).trimmed(); });
            return rows;
        };
        const QStringList before = columnRows();
        QCOMPARE(before, (QStringList{"C2|0", "C3|1"}));

        GrantGridModel grid;
        GrantSession session(*m_database, grid);
        session.fillRows({});
        session.setGrantee(grantee, GrantKind::Role);
        QVERIFY(session.loadPrivileges());
        const int table = row(grid, "T1");
        // The cell columns follow the order of GrantPrivilege, so the enum value is also the
        // offset from the first one.
        const QModelIndex cell = grid.index(table, GrantGridModel::FirstCellColumn + privilege);
        // Columns alone do not count as the privilege: the cell stays 0 and the names go beside
        // it.
        QCOMPARE(grid.row(table).cells[size_t(privilege)], 0);
        QCOMPARE(cell.data(GrantGridModel::ColumnsRole).toStringList(), (QStringList{"C2", "C3*"}));
        QCOMPARE(cell.data(Qt::ToolTipRole).toString(), word + QStringLiteral(" (C2, C3*) only"));
        GrantRowFilter grantedOnly;
        grantedOnly.grantedOnly = true;
        // Every cell of the row is 0, so it is hasColumnGrants that makes the row pass a filter
        // for granted rows.
        QVERIFY(grantedOnly.accepts(GrantKind::Table, QStringLiteral("T1"), grid.row(table).cells, grid.row(table).hasColumnGrants()));

        // Space twice on the cell: the whole table granted, then revoked; the columns stay.
        QVERIFY(session.grantOrRevoke(table, GrantPrivilege(privilege), true, false));
        QCOMPARE(grid.row(table).cells[size_t(privilege)], 1);
        QVERIFY(session.grantOrRevoke(table, GrantPrivilege(privilege), false, false));
        QCOMPARE(grid.row(table).cells[size_t(privilege)], 0);
        // Comparing the option along with the name also catches a C3 that comes back without it,
        // as "C3|0".
        QCOMPARE(columnRows(), before);
        QCOMPARE(grid.row(table).columns[size_t(privilege)], (QStringList{"C2", "C3*"}));
        // Revoking every privilege of the row keeps them as well.
        QVERIFY(session.grantOrRevoke(table, GrantPrivilege::All, false, false));
        QCOMPARE(columnRows(), before);
        QVERIFY(session.loadPrivileges());
        QCOMPARE(grid.row(table).columns[size_t(privilege)], (QStringList{"C2", "C3*"}));

        // Object mode shows them on the grantee's row.
        GrantGridModel objectGrid;
        GrantSession onTable(*m_database, objectGrid);
        onTable.setObjectMode(QStringLiteral("T1"), GrantKind::Table);
        onTable.fillRows({});
        QVERIFY(onTable.loadPrivileges());
        const int role = row(objectGrid, grantee);
        // In object mode the same columns are found from the other side, on the row of the role.
        QCOMPARE(objectGrid.row(role).columns[size_t(privilege)], (QStringList{"C2", "C3*"}));
        // Clears the privilege of this grantee on T1 again, column grants included, so that
        // nothing of it is left for later tests.
        execute(QStringLiteral("REVOKE %1 ON T1 FROM %2").arg(word, granteeSql));
    }

    // Two grantors on one column: a revoke of the whole table by this user re-grants only the
    // column grants that it removed, as this user; another grantor's grant is neither copied
    // under this user's name nor granted where none was removed.
    void revokeKeepsOnlyOwnColumnGrants()
    {
        execute(QStringLiteral("CREATE ROLE R_TWO"));
        // GUSER needs C3 with the option first; without it the server would not accept the next
        // grant in his name.
        execute(QStringLiteral("GRANT UPDATE (C3) ON T1 TO USER GUSER WITH GRANT OPTION"));
        execute(QStringLiteral("GRANT UPDATE (C3) ON T1 TO ROLE R_TWO GRANTED BY GUSER"));
        execute(QStringLiteral("GRANT UPDATE (C2) ON T1 TO ROLE R_TWO"));
        QString me;
        m_database->catalogueSession()->read(QStringLiteral("SELECT CURRENT_USER FROM RDB$DATABASE"), {},
                                             [&me](const model::CatalogueRow& found) { me = found.name(0); });
        // The test needs two different grantors, so the connected user is asked from the server
        // and must not be GUSER.
        QVERIFY(!me.isEmpty() && me != QStringLiteral("GUSER"));
        const auto updateRows = [this] {
            QStringList rows;
            m_database->catalogueSession()->read(
                QStringLiteral("SELECT RDB$FIELD_NAME, RDB$GRANTOR FROM RDB$USER_PRIVILEGES WHERE RDB$USER = "
                               "'R_TWO' AND RDB$RELATION_NAME = 'T1' AND RDB$PRIVILEGE = 'U' ORDER BY "
                               "RDB$FIELD_NAME, RDB$GRANTOR"),
                {}, [&rows](const model::CatalogueRow& found) {
                    // A grant on the whole table has no field name and is shown as "*". One left
                    // behind by a revoke would add a line and break the comparison with before.
                    rows << (found.isNull(0) ? QStringLiteral("*") : found.name(0)) + u'|' + found.name(1);
                });
            return rows;
        };
        const QStringList before{QStringLiteral("C2|") + me, QStringLiteral("C3|GUSER")};
        QCOMPARE(updateRows(), before);

        GrantGridModel grid;
        GrantSession session(*m_database, grid);
        session.fillRows({});
        session.setGrantee(QStringLiteral("R_TWO"), GrantKind::Role);
        QVERIFY(session.loadPrivileges());
        const int table = row(grid, "T1");
        const size_t update = size_t(GrantPrivilege::Update);
        // The grid names the columns without their grantors, so both look alike here although one
        // of them is not this user's to revoke.
        QCOMPARE(grid.row(table).columns[update], (QStringList{"C2", "C3"}));
        // The second round starts from the grants that the first one restored, so a loss or a
        // doubling that builds up would show.
        for (int round = 0; round < 2; ++round) {
            QVERIFY(session.grantOrRevoke(table, GrantPrivilege::Update, true, false));
            QVERIFY(session.grantOrRevoke(table, GrantPrivilege::Update, false, false));
            QCOMPARE(updateRows(), before);
            QCOMPARE(grid.row(table).cells[update], 0);
            QCOMPARE(grid.row(table).columns[update], (QStringList{"C2", "C3"}));
        }
        // Only this user's own column was granted again.
        const QString regrant = session.sentStatements().last();
        QVERIFY2(regrant.startsWith(QStringLiteral("GRANT UPDATE")) && regrant.contains(QStringLiteral("C2"))
                     && !regrant.contains(QStringLiteral("C3")),
                 qPrintable(regrant));
        // Without a column grant of this user's, the revoke grants nothing again.
        execute(QStringLiteral("REVOKE UPDATE (C2) ON T1 FROM ROLE R_TWO"));
        const qsizetype sent = session.sentStatements().size();
        QVERIFY(session.grantOrRevoke(table, GrantPrivilege::Update, true, false));
        QVERIFY(session.grantOrRevoke(table, GrantPrivilege::Update, false, false));
        // Two more statements, the grant and the revoke; granting a column again would make it
        // three.
        QCOMPARE(session.sentStatements().size(), sent + 2);
        QCOMPARE(updateRows(), QStringList{"C3|GUSER"});
        QCOMPARE(grid.row(table).columns[update], QStringList{"C3"});
    }

    // After a click the row shows what the server holds, as a fresh read of the grantee shows it:
    // a privilege revoked here that another grantor granted too stays held, a revoke of the
    // whole table leaves the columns granted on their own in the cell.
    void aClickedRowShowsWhatTheServerHolds_data()
    {
        // The setup statements run in order, so a grantor gets the option before anything is
        // granted in his name.
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("grantee");
        QTest::addColumn<QString>("object");
        QTest::addColumn<int>("privilege");
        // The clicks in order: + grants, - revokes.
        QTest::addColumn<QString>("clicks");
        QTest::addColumn<int>("cell");
        QTest::addColumn<QStringList>("columns");
        // U_HELD has SELECT twice, from GRANTOR2 and from the connected user. The revoke takes the
        // second away, and the cell stays 1 through the first.
        QTest::newRow("select revoked, another grantor's stays")
            << QStringList{"GRANT SELECT ON CUSTOMER TO USER GRANTOR2 WITH GRANT OPTION",
                           "GRANT SELECT ON CUSTOMER TO USER U_HELD GRANTED BY GRANTOR2", "GRANT SELECT ON CUSTOMER TO USER U_HELD"}
            << "U_HELD" << "CUSTOMER" << int(GrantPrivilege::Select) << "-" << 1 << QStringList{};
        // The whole table is granted and revoked again; the cell is back at 0 and C1, granted
        // earlier on its own, is still listed.
        QTest::newRow("references revoked, a column stays")
            << QStringList{"GRANT REFERENCES (C1) ON T1 TO USER U_REF"} << "U_REF" << "T1" << int(GrantPrivilege::References)
            << "+-" << 0 << QStringList{"C1"};
        // The plain grant adds a row without the option beside GRANTOR2's row with it, and the
        // cell has to show the stronger of the two, 2.
        QTest::newRow("update granted over another grantor's with grant option")
            << QStringList{"GRANT UPDATE ON CUSTOMER TO USER GRANTOR2 WITH GRANT OPTION",
                           "GRANT UPDATE ON CUSTOMER TO USER U_OPT WITH GRANT OPTION GRANTED BY GRANTOR2"}
            << "U_OPT" << "CUSTOMER" << int(GrantPrivilege::Update) << "+" << 2 << QStringList{};
    }
    void aClickedRowShowsWhatTheServerHolds()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, grantee);
        QFETCH(QString, object);
        QFETCH(int, privilege);
        QFETCH(QString, clicks);
        QFETCH(int, cell);
        QFETCH(QStringList, columns);
        for (const QString& sql : setup)
            execute(sql);
        GrantGridModel grid;
        GrantSession session(*m_database, grid);
        session.fillRows({});
        session.setGrantee(grantee, GrantKind::User);
        QVERIFY(session.loadPrivileges());
        const int table = row(grid, object);
        // Any character but + revokes, and the option is never asked for here, so a 2 in the cell
        // must come from another grantor.
        for (const QChar click : clicks)
            QVERIFY(session.grantOrRevoke(table, GrantPrivilege(privilege), click == u'+', false));
        QCOMPARE(grid.row(table).cells[size_t(privilege)], cell);
        QCOMPARE(grid.row(table).columns[size_t(privilege)], columns);
        GrantGridModel fresh;
        GrantSession again(*m_database, fresh);
        again.fillRows({});
        again.setGrantee(grantee, GrantKind::User);
        QVERIFY(again.loadPrivileges());
        // The whole row is compared with the fresh read, not just the clicked privilege, so a
        // click that spoils a neighbouring cell is caught as well.
        QCOMPARE(grid.row(table).cells, fresh.row(table).cells);
        QCOMPARE(grid.row(table).columns, fresh.row(table).columns);
    }

    // A user the security database does not know still shows among the users when he holds a
    // privilege here; a role that holds one is no user.
    void granteesOutsideTheSecurityDatabaseAreUsers()
    {
        execute(QStringLiteral("GRANT SELECT ON CUSTOMER TO USER BOB_NOWHERE"));
        // The role has to hold a privilege too: without one its absence from the list would prove
        // nothing.
        execute(QStringLiteral("GRANT SELECT ON CUSTOMER TO ROLE R_CLERK"));
        GrantGridModel grid;
        GrantSession session(*m_database, grid);
        // Works without filled rows or a chosen grantee.
        const QStringList users = session.userGrantees();
        QVERIFY2(users.contains(QStringLiteral("BOB_NOWHERE")), qPrintable(users.join(u' ')));
        QVERIFY2(!users.contains(QStringLiteral("R_CLERK")), qPrintable(users.join(u' ')));
    }

    void templateAppliedToTwoUsers()
    {
        GrantGridModel grid;
        GrantSession session(*m_database, grid);
        session.fillRows({});
        TGrantTemplate grants;
        // The six numbers are cell values in the order select, update, delete, insert, execute,
        // references: CUSTOMER gets select with the option and a plain update.
        grants.AddItem("CUSTOMER", {2, 1, 0, 0, 0, 0});
        grants.AddItem("P_LIST", {0, 0, 0, 0, 2, 0});
        // A name without a row in the grid is passed over: it is no failure and sends no
        // statement.
        grants.AddItem("NOT_IN_GRID", {1, 0, 0, 0, 0, 0});
        grants.AddItem("Cust_2", {0, 0, 0, 1, 0, 0});
        for (const QString& user : {QStringLiteral("U_T1"), QStringLiteral("U_T2")}) {
            // The user is given with the call, so the session needs no setGrantee, and one session
            // can serve both users in turn.
            const QStringList failures = session.applyTemplate(grants, user);
            QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
        }
        for (const QString& user : {QStringLiteral("U_T1"), QStringLiteral("U_T2")}) {
            // Select sets 0x1, its option 0x2 and update 0x4. P_LIST asks for execute with the
            // option, but 0x100 alone comes back.
            QCOMPARE(privilegesOf(user, model::ObjectKind::User, "CUSTOMER", model::ObjectKind::Table), 0x1u | 0x2u | 0x4u);
            QCOMPARE(privilegesOf(user, model::ObjectKind::User, "P_LIST", model::ObjectKind::Procedure), 0x100u);
            QCOMPARE(privilegesOf(user, model::ObjectKind::User, "Cust_2", model::ObjectKind::Table), 0x40u);
        }
        // Each user takes four statements: two on CUSTOMER, one on P_LIST and one on "Cust_2".
        // Index 4 is therefore the first for U_T2 and index 7 the last.
        QCOMPARE(session.sentStatements().size(), 8);
        QCOMPARE(session.sentStatements().at(4), QString("GRANT SELECT ON CUSTOMER TO U_T2 WITH GRANT OPTION"));
        QCOMPARE(session.sentStatements().at(7), QString("GRANT INSERT ON \"Cust_2\" TO U_T2"));
    }
};

// Runs on a core application without a display, since the grid model is used here with no view.
// The moc output is included below because the Q_OBJECT class stands in a source file.
QTEST_GUILESS_MAIN(TestGrantSession)
#include "tst_grantsession.moc"
