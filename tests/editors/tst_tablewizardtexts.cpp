// The table wizards' texts: the select, insert, update and delete procedures and the view of a
// table, whole, with names that need quotes, keys of several columns, tables without a key, the
// default names and the steps that create, alter and grant the procedures.
#include "editors/TableWizardTexts.h"
#include "model/NameFormat.h"
#include "model/TCompileSequence.h"

#include <QtTest>

using namespace editors;

namespace {

// The lambda captures the dialect number by value, so the returned formatter stays usable after
// this call ends. The text builders take such a formatter rather than a number, which lets a test
// switch between dialects 1 and 3 with one argument.
NameFormatter dialect(int value)
{
    return [value](const QString& name) { return model::FormatName(name, value); };
}

// Each initializer gives the name, the type, the key flag and the ticked flag, in that order. ID
// is the key and NAME is not, and both start ticked; a test changes its own copy to get another
// starting state.
QList<WizardColumn> idName()
{
    return {{QStringLiteral("ID"), QStringLiteral("INTEGER"), true, true},
            {QStringLiteral("NAME"), QStringLiteral("VARCHAR(20)"), false, true}};
}

// The list is taken by value, so the caller's columns keep their ticks. The key flags are left
// alone, which lets the update test show where a key column goes when nothing is ticked.
QList<WizardColumn> unticked(QList<WizardColumn> columns)
{
    for (WizardColumn& column : columns)
        column.ticked = false;
    return columns;
}

} // namespace

class TstTableWizardTexts : public QObject {
    Q_OBJECT
private slots:
    void selectProcedure()
    {
        // Continuation lines stand under the first entry of their list: 9 spaces match "RETURNS
        // (", 13 match "  FOR SELECT " and 11 match "      INTO ". The whole string is compared,
        // so a single space out of place fails the test.
        const QString expected = QStringLiteral("CREATE PROCEDURE T_S\n"
                                                "RETURNS (ID INTEGER,\n"
                                                "         NAME VARCHAR(20))\n"
                                                "AS\n"
                                                "BEGIN\n"
                                                "  FOR SELECT ID,\n"
                                                "             NAME\n"
                                                "      FROM T\n"
                                                "      INTO :ID,\n"
                                                "           :NAME\n"
                                                "  DO\n"
                                                "      BEGIN\n"
                                                "        SUSPEND;\n"
                                                "      END\n"
                                                "END");
        QCOMPARE(BuildSelectProcedure(QStringLiteral("T_S"), QStringLiteral("T"), idName(), dialect(3)), expected);
        // No ticked column stands for every column.
        QCOMPARE(BuildSelectProcedure(QStringLiteral("T_S"), QStringLiteral("T"), unticked(idName()), dialect(3)),
                 expected);
    }

    void insertProcedure()
    {
        QList<WizardColumn> columns = idName();
        QCOMPARE(BuildInsertProcedure(QStringLiteral("T_I"), QStringLiteral("T"), columns, dialect(3)),
                 QStringLiteral("CREATE PROCEDURE T_I (\n    ID INTEGER,\n    NAME VARCHAR(20))\nAS\nBEGIN\n"
                                "  INSERT INTO T (\n    ID,\n    NAME)\n  VALUES (\n    :ID,\n    :NAME);\nEND"));
        // Unticking ID has to remove it from three places at once: the parameters, the column list
        // and the VALUES list. If one of them kept it, the lists would no longer match in number.
        columns[0].ticked = false;
        QCOMPARE(BuildInsertProcedure(QStringLiteral("T_I"), QStringLiteral("T"), columns, dialect(3)),
                 QStringLiteral("CREATE PROCEDURE T_I (\n    NAME VARCHAR(20))\nAS\nBEGIN\n"
                                "  INSERT INTO T (\n    NAME)\n  VALUES (\n    :NAME);\nEND"));
    }

    void updateProcedure_data()
    {
        QTest::addColumn<QList<WizardColumn>>("columns");
        QTest::addColumn<QString>("expected");
        QList<WizardColumn> startUp = idName();
        startUp[0].ticked = false; // the key column starts unticked
        // Ticked columns go to SET, and a key column without a tick goes to WHERE. Here NAME is
        // set and ID becomes the condition, while both remain parameters because both are used in
        // the body.
        QTest::newRow("keys in WHERE") << startUp
                                       << QStringLiteral("CREATE PROCEDURE T_U (\n  ID INTEGER,\n  NAME VARCHAR(20))\n"
                                                         "AS\nBEGIN\n  UPDATE T\n  SET\n    NAME = :NAME\n"
                                                         "  WHERE\n    (ID = :ID);\nEND");
        // With no tick at all, the columns are treated as if each were ticked. ID therefore moves
        // to the SET list, and no unticked key is left over to form a condition.
        QTest::newRow("none ticked: all set, no WHERE")
            << unticked(idName())
            << QStringLiteral("CREATE PROCEDURE T_U (\n  ID INTEGER,\n  NAME VARCHAR(20))\nAS\nBEGIN\n  UPDATE T\n"
                              "  SET\n    ID = :ID,\n    NAME = :NAME;\nEND");
        const QList<WizardColumn> twoKeys = {{QStringLiteral("Id"), QStringLiteral("INTEGER"), true, false},
                                             {QStringLiteral("ORDER"), QStringLiteral("SMALLINT"), true, false},
                                             {QStringLiteral("CODE"), QStringLiteral("CHAR(3)"), false, true}};
        // Conditions are joined with "AND " and a line break, so the space before the break is
        // part of the expected text. The quotes follow the names behind the colon too, as in
        // :"Id", while CODE needs none.
        QTest::newRow("two key columns, quoted")
            << twoKeys
            << QStringLiteral("CREATE PROCEDURE T_U (\n  \"Id\" INTEGER,\n  \"ORDER\" SMALLINT,\n  CODE CHAR(3))\n"
                              "AS\nBEGIN\n  UPDATE T\n  SET\n    CODE = :CODE\n  WHERE\n    (\"Id\" = :\"Id\") AND \n"
                              "    (\"ORDER\" = :\"ORDER\");\nEND");
    }

    void updateProcedure()
    {
        QFETCH(QList<WizardColumn>, columns);
        QFETCH(QString, expected);
        QCOMPARE(BuildUpdateProcedure(QStringLiteral("T_U"), QStringLiteral("T"), columns, dialect(3)), expected);
    }

    void deleteProcedure()
    {
        QList<WizardColumn> columns = idName();
        // The predicate and the text must agree: where it is true the builder gives a statement,
        // and where it is false the text is empty. NAME appears nowhere in the delete text because
        // it is not a key.
        QVERIFY(HasDeleteProcedure(columns));
        QCOMPARE(BuildDeleteProcedure(QStringLiteral("T_D"), QStringLiteral("T"), columns, dialect(3)),
                 QStringLiteral("CREATE PROCEDURE T_D (\n  ID INTEGER)\nAS\nBEGIN\n  DELETE FROM T\n  WHERE\n"
                                "    (ID = :ID);\nEND"));
        // Without a key there is nothing to delete by: no text at all.
        columns[0].key = false;
        // ID was the sole key column, so clearing its flag leaves the list without any key,
        // although both columns are still ticked. Ticks do not make up for a missing key.
        QVERIFY(!HasDeleteProcedure(columns));
        QVERIFY(BuildDeleteProcedure(QStringLiteral("T_D"), QStringLiteral("T"), columns, dialect(3)).isEmpty());
    }

    void viewText()
    {
        // The view text indents with tabs and ends with a semicolon, unlike the procedure texts,
        // which use spaces and stop at END. The column names appear twice, once for the view and
        // once for the query.
        const QString expected = QStringLiteral("CREATE VIEW T_VIEW(\n\tID,\n\tNAME)\nAS\nSELECT\n\tID,\n\tNAME\nFROM T;");
        QCOMPARE(BuildViewText(QStringLiteral("T_VIEW"), QStringLiteral("T"), idName(), dialect(1)), expected);
        QCOMPARE(BuildViewText(QStringLiteral("T_VIEW"), QStringLiteral("T"), unticked(idName()), dialect(1)),
                 expected);
        // A name typed in lower case keeps its case in dialect 3.
        QVERIFY(BuildViewText(QStringLiteral("T_View"), QStringLiteral("T"), idName(), dialect(3))
                    .startsWith(QStringLiteral("CREATE VIEW \"T_View\"(\n")));
        QList<WizardColumn> columns = idName();
        // With NAME unticked and ID still ticked, the rule that no tick means every column does
        // not apply, so both lists shrink to ID. The table name has a space and must be quoted
        // after FROM just as the view name is.
        columns[1].ticked = false;
        QCOMPARE(BuildViewText(QStringLiteral("a b_View"), QStringLiteral("a b"), columns, dialect(3)),
                 QStringLiteral("CREATE VIEW \"a b_View\"(\n\tID)\nAS\nSELECT\n\tID\nFROM \"a b\";"));
    }

    void namesByDialect_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("dialect");
        QTest::addColumn<QString>("written");
        QTest::newRow("mixed case, dialect 3") << QStringLiteral("Name") << 3 << QStringLiteral("\"Name\"");
        QTest::newRow("reserved word, dialect 3") << QStringLiteral("ORDER") << 3 << QStringLiteral("\"ORDER\"");
        // Inside a quoted name a double quote is doubled and an apostrophe stays single: O'Brien"x
        // is written as "O'Brien""x".
        QTest::newRow("quote inside, dialect 3") << QStringLiteral("O'Brien\"x") << 3
                                                 << QStringLiteral("\"O'Brien\"\"x\"");
        QTest::newRow("plain, dialect 1") << QStringLiteral("NAME") << 1 << QStringLiteral("NAME");
    }

    // Every list of every text writes a column the same way.
    void namesByDialect()
    {
        QFETCH(QString, column);
        QFETCH(int, dialect);
        QFETCH(QString, written);
        const QList<WizardColumn> columns = {{column, QStringLiteral("INTEGER"), true, true}};
        // The fetched int named dialect hides the function of the same name, so the function has
        // to be reached through the global scope.
        const NameFormatter format = ::dialect(dialect);
        const QString select = BuildSelectProcedure(QStringLiteral("P"), QStringLiteral("T"), columns, format);
        // The three places are RETURNS, the SELECT list and the INTO variables. The procedure and
        // table are called P and T so that their own names cannot add to the count.
        QCOMPARE(select.count(written), 3);
        QCOMPARE(BuildInsertProcedure(QStringLiteral("P"), QStringLiteral("T"), columns, format).count(written), 3);
        // The single column is both key and ticked, so it is set and not used as a condition: one
        // parameter plus the two sides of the assignment make 3. A WHERE on the same column would
        // raise the count to 5.
        QCOMPARE(BuildUpdateProcedure(QStringLiteral("P"), QStringLiteral("T"), columns, format).count(written), 3);
        // One parameter and the two sides of the condition. The column's tick makes no difference
        // here, since the key flag alone puts it in the WHERE.
        QCOMPARE(BuildDeleteProcedure(QStringLiteral("P"), QStringLiteral("T"), columns, format).count(written), 3);
        QCOMPARE(BuildViewText(QStringLiteral("V"), QStringLiteral("T"), columns, format).count(written), 2);
    }

    void defaultNames_data()
    {
        // The enum travels through the data table as an int and is cast back in the test.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("nameTemplate");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("dialect");
        QTest::addColumn<QString>("name");
        QTest::newRow("select") << int(WizardProcedure::Select) << QStringLiteral("[TableName]_S")
                                << QStringLiteral("Orders") << 3 << QStringLiteral("Orders_S");
        QTest::newRow("any case of the tag") << int(WizardProcedure::Update) << QStringLiteral("UPD_[tablename]")
                                             << QStringLiteral("T") << 3 << QStringLiteral("UPD_T");
        // An empty template falls back to the table name with a suffix for the kind of procedure,
        // here _D for delete.
        QTest::newRow("empty option") << int(WizardProcedure::Delete) << QString() << QStringLiteral("T") << 3
                                      << QStringLiteral("T_D");
        // In dialect 1 the finished name is put in upper case, not just the table part: "t" and
        // "_i" become "T_I". The first row shows that dialect 3 leaves "Orders" as typed.
        QTest::newRow("dialect 1 upper case") << int(WizardProcedure::Insert) << QStringLiteral("[TableName]_i")
                                              << QStringLiteral("t") << 1 << QStringLiteral("T_I");
    }

    void defaultNames()
    {
        QFETCH(int, kind);
        QFETCH(QString, nameTemplate);
        QFETCH(QString, table);
        QFETCH(int, dialect);
        QFETCH(QString, name);
        QCOMPARE(MakeProcedureName(WizardProcedure(kind), nameTemplate, table, dialect), name);
    }

    void createAlterAndGrantSteps()
    {
        model::TCompileSequence sequence;
        // The first text begins with a comment that contains the word create. Turning the
        // statement into an ALTER must skip that word and replace the keyword behind it.
        const QList<WizardProcedureText> procedures = {
            {QStringLiteral("T_S"), QStringLiteral("/* create */ CREATE PROCEDURE T_S AS BEGIN END")},
            {QStringLiteral("T_I"), QStringLiteral("CREATE PROCEDURE T_I AS BEGIN END")}};
        // The third argument lists the procedures that exist already, and "t_s" matches T_S in
        // spite of its letter case. T_S is therefore altered, while T_I is not listed and stays a
        // CREATE.
        AddProcedureWizardSteps(sequence, procedures, {QStringLiteral("t_s")}, true);
        // Two procedures and two grants make 4 steps. The grants come after both procedures, so
        // each one names a procedure that an earlier step has already created or altered.
        QCOMPARE(sequence.count(), 4);
        QCOMPARE(sequence[0].SQLText, QStringLiteral("/* create */ ALTER PROCEDURE T_S AS BEGIN END"));
        QCOMPARE(sequence[1].SQLText, QStringLiteral("CREATE PROCEDURE T_I AS BEGIN END"));
        QCOMPARE(sequence[2].SQLText, QStringLiteral("GRANT EXECUTE ON PROCEDURE T_S TO PUBLIC"));
        QCOMPARE(sequence[3].SQLText, QStringLiteral("GRANT EXECUTE ON PROCEDURE T_I TO PUBLIC"));

        model::TCompileSequence withoutGrants;
        // With an empty list of existing procedures and grants switched off, one step per
        // procedure remains.
        AddProcedureWizardSteps(withoutGrants, procedures, {}, false);
        QCOMPARE(withoutGrants.count(), 2);
    }
};

// The tests handle plain strings and need no event loop, so no application object is created.
QTEST_APPLESS_MAIN(TstTableWizardTexts)
#include "tst_tablewizardtexts.moc"
