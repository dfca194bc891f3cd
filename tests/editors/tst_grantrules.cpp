// The grant manager's rules on values: GRANT and REVOKE texts per cell, template grants,
// privilege bits and cells, the cell changes after a statement, the row filter, and the
// grants template file read and written byte for byte.
#include "editors/GrantRules.h"
#include "editors/TGrantTemplate.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace editors;

// Lets QtTest carry a CellStatement in a data column. It has to stand outside any namespace and
// before the first use in addColumn and QFETCH.
Q_DECLARE_METATYPE(editors::CellStatement)

namespace {

// The option comes last here so that it can be left out, while the struct takes it third. Keep the
// order in the return line in step with the struct.
CellStatement cell(bool grant, GrantPrivilege privilege, const QString& object, GrantKind objectKind,
                   const QString& grantee, GrantKind granteeKind, bool option = false)
{
    return {grant, privilege, option, object, objectKind, grantee, granteeKind};
}

// 2-byte count, bytes, then six 16-bit values, all little-endian.
const char* const FixtureHex = "0800435553544f4d4552020000000100000000000000"
                               "0600502d4c697374000000000000000001000000"
                               "0300c39c4e000000000000020000000100";

} // namespace

class TestGrantRules : public QObject {
    Q_OBJECT
private slots:
    // A row with an empty expected text means that no statement may be sent for that cell. The
    // names of the columns must match those in QFETCH.
    void cellTexts_data()
    {
        QTest::addColumn<CellStatement>("statement");
        QTest::addColumn<QString>("expected");
        using P = GrantPrivilege;
        using K = GrantKind;
        QTest::newRow("user with option")
            << cell(true, P::Select, "ORDERS", K::Table, "ANN", K::User, true)
            << "GRANT SELECT ON ORDERS TO ANN WITH GRANT OPTION";
        QTest::newRow("role with option")
            << cell(true, P::Update, "ORDERS", K::Table, "R_CLERK", K::Role, true)
            << "GRANT UPDATE ON ORDERS TO R_CLERK WITH GRANT OPTION";
        // The option is asked for but must not appear: a view, like the trigger in the next row,
        // receives the privilege without WITH GRANT OPTION.
        QTest::newRow("view grantee drops the option")
            << cell(true, P::Update, "ORDERS", K::Table, "V1", K::View, true) << "GRANT UPDATE ON ORDERS TO VIEW V1";
        QTest::newRow("trigger grantee")
            << cell(true, P::Insert, "ORDERS", K::Table, "TR_A", K::Trigger, true)
            << "GRANT INSERT ON ORDERS TO TRIGGER TR_A";
        QTest::newRow("procedure grantee")
            << cell(true, P::References, "V_ORDERS", K::View, "P_X", K::Procedure)
            << "GRANT REFERENCES ON V_ORDERS TO PROCEDURE P_X";
        // EXECUTE loses the option even for a user, who does get it on a table in the first row.
        // The object kind is written out for a procedure but not for a table or view.
        QTest::newRow("execute on a procedure")
            << cell(true, P::Execute, "P_BOOK", K::Procedure, "ANN", K::User, true)
            << "GRANT EXECUTE ON PROCEDURE P_BOOK TO ANN";
        // EXECUTE is the one privilege that applies to a procedure, so All is narrowed to it, for
        // a revoke as well as a grant.
        QTest::newRow("all on a procedure is execute")
            << cell(false, P::All, "P_BOOK", K::Procedure, "PUBLIC", K::User)
            << "REVOKE EXECUTE ON PROCEDURE P_BOOK FROM PUBLIC";
        QTest::newRow("all on a table") << cell(true, P::All, "ORDERS", K::Table, "ANN", K::User)
                                        << "GRANT ALL ON ORDERS TO ANN";
        QTest::newRow("revoke never names the option")
            << cell(false, P::Delete, "ORDERS", K::Table, "ANN", K::User, true) << "REVOKE DELETE ON ORDERS FROM ANN";
        // Object and grantee are both quoted, each for its blank and small letters.
        QTest::newRow("names are quoted when needed")
            << cell(true, P::Select, "Order s", K::Table, "lower user", K::User)
            << "GRANT SELECT ON \"Order s\" TO \"lower user\"";
        QTest::newRow("public stays a keyword") << cell(true, P::Select, "ORDERS", K::Table, "PUBLIC", K::User)
                                                << "GRANT SELECT ON ORDERS TO PUBLIC";
        // The privilege must suit the object kind. EXECUTE on a table and, in the next row, SELECT
        // on a procedure give an empty text instead of a statement the server would refuse.
        QTest::newRow("execute on a table: none") << cell(true, P::Execute, "ORDERS", K::Table, "ANN", K::User)
                                                  << QString();
        QTest::newRow("select on a procedure: none")
            << cell(true, P::Select, "P_BOOK", K::Procedure, "ANN", K::User) << QString();
        // The two SYSDBA rows differ in direction only: a revoke gives no text, a grant is written
        // as for other users.
        QTest::newRow("revoke from SYSDBA: none") << cell(false, P::Select, "ORDERS", K::Table, "SYSDBA", K::User)
                                                  << QString();
        QTest::newRow("grant to SYSDBA is sent") << cell(true, P::Select, "ORDERS", K::Table, "SYSDBA", K::User)
                                                 << "GRANT SELECT ON ORDERS TO SYSDBA";
        QTest::newRow("no object: none") << cell(true, P::Select, "", K::Table, "ANN", K::User) << QString();
    }
    void cellTexts()
    {
        QFETCH(CellStatement, statement);
        QFETCH(QString, expected);
        QCOMPARE(CellStatementText(statement, GrantNameOptions({})), expected);
    }

    // A cell value of 0 means not granted, 1 granted and 2 granted with the option. By position,
    // cell 0 is SELECT, 1 UPDATE, 4 EXECUTE and 5 REFERENCES.
    void templateGrants_data()
    {
        // The kind travels as a plain int, which needs no metatype declaration, and is cast back
        // in the test.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<int>>("cells");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("select 2, update 1")
            << int(GrantKind::Table) << QList<int>{2, 1, 0, 0, 0, 0}
            << QStringList{"GRANT SELECT ON T1 TO U1 WITH GRANT OPTION", "GRANT UPDATE ON T1 TO U1"};
        // The 2 is accepted, but the statement comes out as for a 1, in line with the execute row
        // of cellTexts.
        QTest::newRow("execute 2 has no option") << int(GrantKind::Procedure) << QList<int>{0, 0, 0, 0, 2, 0}
                                                 << QStringList{"GRANT EXECUTE ON PROCEDURE T1 TO U1"};
        QTest::newRow("references on a view") << int(GrantKind::View) << QList<int>{0, 0, 0, 0, 0, 1}
                                              << QStringList{"GRANT REFERENCES ON T1 TO U1"};
        QTest::newRow("nothing") << int(GrantKind::Table) << QList<int>{0, 0, 0, 0, 0, 0} << QStringList{};
    }
    void templateGrants()
    {
        QFETCH(int, kind);
        QFETCH(QList<int>, cells);
        QFETCH(QStringList, expected);
        // The cells start at zero and are then overwritten from the row. A row must not hold more
        // than six numbers, because std::copy does not check the size of its target.
        PrivilegeCells values{};
        std::copy(cells.begin(), cells.end(), values.begin());
        QCOMPARE(TemplateGrantTexts("T1", GrantKind(kind), values, "U1", GrantNameOptions({})), expected);
    }

    // The bits come in pairs, plain then with option, so 0x1 and 0x2 both belong to SELECT.
    // EXECUTE has 0x100 alone, which is why the options row leaves its cell at 0.
    void bitsAndCells_data()
    {
        QTest::addColumn<uint>("bits");
        QTest::addColumn<QList<int>>("cells");
        QTest::newRow("none") << 0u << QList<int>{0, 0, 0, 0, 0, 0};
        QTest::newRow("plain") << (0x1u | 0x4u | 0x10u | 0x40u | 0x100u | 0x200u) << QList<int>{1, 1, 1, 1, 1, 1};
        QTest::newRow("options") << (0x2u | 0x8u | 0x20u | 0x80u | 0x400u) << QList<int>{2, 2, 2, 2, 0, 2};
        QTest::newRow("mixed") << (0x2u | 0x40u | 0x100u) << QList<int>{2, 0, 0, 1, 1, 0};
    }
    void bitsAndCells()
    {
        QFETCH(uint, bits);
        QFETCH(QList<int>, cells);
        const PrivilegeCells read = CellsOfPrivileges(bits);
        QCOMPARE(QList<int>(read.begin(), read.end()), cells);
        // Going back through the bits must give the same cells, and the next line checks that no
        // bit is lost or added. This holds for rows that set at most one bit of a pair.
        QCOMPARE(CellsOfPrivileges(PrivilegesOfCells(read)), read);
        QCOMPARE(PrivilegesOfCells(read), bits);
    }
    // Kept apart from the table above because it cannot round-trip: 0x3 reads as cell value 2, and
    // that is written back as 0x2 alone.
    void optionBitWinsOverPlainBit()
    {
        QCOMPARE(CellsOfPrivileges(0x1 | 0x2)[0], 2);
    }

    void cellsAfterStatement()
    {
        PrivilegeCells cells{2, 0, 0, 0, 0, 0};
        // Granting All without the option fills the empty cells but does not lower the 2 already
        // held for SELECT. Cell 4 stays 0, as EXECUTE does not apply to a table.
        ApplyCellResult(cells, GrantKind::Table, GrantPrivilege::All, 1);
        QCOMPARE(cells, (PrivilegeCells{2, 1, 1, 1, 0, 1}));
        ApplyCellResult(cells, GrantKind::Table, GrantPrivilege::Execute, 1);
        QCOMPARE(cells, (PrivilegeCells{2, 1, 1, 1, 0, 1}));
        // A result of 0 clears the cell whatever it held, so the 2 that survived the grant of All
        // is gone after this revoke.
        ApplyCellResult(cells, GrantKind::Table, GrantPrivilege::Select, 0);
        QCOMPARE(cells, (PrivilegeCells{0, 1, 1, 1, 0, 1}));
        PrivilegeCells procedure{};
        // All on a procedure reaches cell 4 alone, and the 2 is stored as 1 because EXECUTE
        // carries no option.
        ApplyCellResult(procedure, GrantKind::Procedure, GrantPrivilege::All, 2);
        QCOMPARE(procedure, (PrivilegeCells{0, 0, 0, 0, 1, 0}));
        ApplyCellResult(procedure, GrantKind::Procedure, GrantPrivilege::Select, 0);
        QCOMPARE(procedure, (PrivilegeCells{0, 0, 0, 0, 1, 0}));
        // The second argument is the cell's position, so 4 asks about EXECUTE, 0 about SELECT and
        // 5 about REFERENCES.
        QVERIFY(CellApplies(GrantKind::Procedure, 4));
        QVERIFY(!CellApplies(GrantKind::Procedure, 0));
        QVERIFY(!CellApplies(GrantKind::View, 4));
        QVERIFY(CellApplies(GrantKind::View, 5));
    }

    void rowFilter_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("grantedOnly");
        QTest::addColumn<QStringList>("shown");
        // Blanks around the prefix are dropped and case is ignored. ACCOUNT_CUSTOMER stays out
        // because the match is at the start of the name, not anywhere in it.
        QTest::newRow("prefix cu") << " cu " << false << QStringList{"CUSTOMER", "Cust_2"};
        QTest::newRow("granted only") << "" << true << QStringList{"Cust_2", "P_LIST"};
        QTest::newRow("both") << "CU" << true << QStringList{"Cust_2"};
        QTest::newRow("none") << "" << false << QStringList{"CUSTOMER", "Cust_2", "ACCOUNT_CUSTOMER", "P_LIST"};
    }
    void rowFilter()
    {
        QFETCH(QString, prefix);
        QFETCH(bool, grantedOnly);
        QFETCH(QStringList, shown);
        // An empty set of kinds lets every kind through, just as an empty prefix lets every name
        // through.
        const GrantRowFilter filter{{}, grantedOnly, prefix};
        const QList<std::pair<QString, PrivilegeCells>> rows{{"CUSTOMER", {}},
                                                             {"Cust_2", {0, 1, 0, 0, 0, 0}},
                                                             {"ACCOUNT_CUSTOMER", {}},
                                                             {"P_LIST", {0, 0, 0, 0, 1, 0}}};
        QStringList passed;
        // Rows are passed as tables whatever they are called. P_LIST still counts as granted
        // through its EXECUTE cell, so one cell above zero is enough, without a check that it
        // applies to the kind.
        for (const auto& [name, cells] : rows)
            if (filter.accepts(GrantKind::Table, name, cells))
                passed << name;
        QCOMPARE(passed, shown);
    }
    void rowFilterByKind()
    {
        const GrantRowFilter views{{GrantKind::View}, false, {}};
        QVERIFY(views.accepts(GrantKind::View, "V", {}));
        QVERIFY(!views.accepts(GrantKind::Table, "T", {}));
    }

    void templateFileBytes()
    {
        TGrantTemplate grants;
        grants.AddItem("CUSTOMER", {2, 0, 1, 0, 0, 0});
        grants.AddItem("P-List", {0, 0, 0, 0, 1, 0});
        // This name is two characters but three bytes in UTF-8. Its length field in the fixture is
        // therefore 3, which proves that bytes are counted.
        grants.AddItem(QString::fromUtf8("\xc3\x9cN"), {0, 0, 0, 2, 0, 1});
        const kito::Result<QByteArray> bytes = TGrantTemplate::encode(grants.items());
        QVERIFY(bytes);
        // toHex writes small letters, so the fixture must use them too. Encoding and decoding are
        // each compared with the fixture, since a mistake made in both would pass a mere round
        // trip.
        QCOMPARE(bytes.value().toHex(), QByteArray(FixtureHex));
        const auto decoded = TGrantTemplate::decode(QByteArray::fromHex(FixtureHex));
        QVERIFY2(decoded, qPrintable(decoded.errorMessage()));
        QVERIFY(decoded.value() == grants.items());
    }

    void templateFileRoundTrip()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("clerk.jxg");
        TGrantTemplate saved;
        saved.AddItem("ORDERS", {1, 2, 0, 0, 0, 1});
        // The quotation marks are part of the name here and must come back from the file
        // unchanged.
        saved.AddItem("\"Mixed\"", {0, 0, 0, 0, 1, 0});
        QVERIFY(saved.SaveToFile(path));
        TGrantTemplate loaded;
        // Loading replaces the list rather than adding to it, so this entry must be gone
        // afterwards.
        loaded.AddItem("OLD", {1, 0, 0, 0, 0, 0});
        QVERIFY(loaded.LoadFromFile(path));
        QVERIFY(loaded.items() == saved.items());

        QFile empty(folder.filePath("empty.jxg"));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        // A file of no bytes is a valid template without entries. The load succeeds and clears the
        // two items read before.
        QVERIFY(loaded.LoadFromFile(empty.fileName()));
        QCOMPARE(loaded.Count(), 0);
    }

    void damagedFileIsRejectedWhole_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray whole = QByteArray::fromHex(FixtureHex);
        // The first entry takes 22 bytes: 2 for the count, 8 for CUSTOMER and 12 for six values.
        // It is complete in all three cut rows, so a reader that kept what it had read so far
        // would be caught.
        QTest::newRow("cut inside the values") << whole.left(whole.size() - 3);
        // The second entry announces the 6 bytes of P-List, but only 3 of them are left after its
        // count.
        QTest::newRow("cut inside the name") << whole.left(22 + 2 + 3);
        QTest::newRow("cut inside the count") << whole.left(22 + 1);
        QByteArray bad = whole;
        // Offset 10 is the low byte of the first value, just after the count and the name. It
        // becomes 7, while a cell may hold 0, 1 or 2.
        bad[2 + 8] = char(7);
        QTest::newRow("value out of range") << bad;
    }
    void damagedFileIsRejectedWhole()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir folder;
        QFile file(folder.filePath("cut.jxg"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Closing writes out the buffered bytes, so the load below sees the whole test file.
        file.close();
        TGrantTemplate active;
        active.AddItem("KEEP", {1, 0, 0, 0, 0, 0});
        const kito::Result<> loaded = active.LoadFromFile(file.fileName());
        QVERIFY(!loaded);
        QVERIFY(loaded.errorMessage().contains("damaged"));
        // The failed load must leave the active template as it was, with neither the old entry
        // lost nor the readable first entry of the file added.
        QCOMPARE(active.Count(), 1);
        QCOMPARE(active.item(0).name, QString("KEEP"));
    }
};

// Runs with a core application object but without a GUI, so the tests need no display.
QTEST_GUILESS_MAIN(TestGrantRules)
#include "tst_grantrules.moc"
