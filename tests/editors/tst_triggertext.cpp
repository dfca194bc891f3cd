// The trigger and view editors' text rules: new trigger names, table trigger type codes, the two
// header lines of CREATE and ALTER for table, multi-action, database and DDL triggers with names
// that need quotes, where a server error line falls in the editor, and the view texts.
#include "editors/TriggerText.h"
#include "model/NameFormat.h"

#include <QtTest>

using namespace editors;

namespace {

QString format(const QString& name)
{
    return model::FormatName(name, 3);
}

} // namespace

class TstTriggerText : public QObject {
    Q_OBJECT
private slots:
    void makeTriggerName_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("nameTemplate");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("expected");
        QTest::newRow("default template") << 1 << "[TableName]_BI" << "ORDERS" << QStringList{} << "ORDERS_BI";
        // Names are compared without regard to letter case: "orders_bi" blocks ORDERS_BI. The
        // number is appended directly and counting starts at 1.
        QTest::newRow("taken name gets a number")
            << 1 << "[TableName]_BI" << "ORDERS" << QStringList{"orders_bi"} << "ORDERS_BI1";
        // ORDERS_BI and ORDERS_BI1 are both taken, so the search goes on to 2.
        QTest::newRow("next free number")
            << 1 << "[TableName]_BI" << "ORDERS" << QStringList{"ORDERS_BI", "ORDERS_BI1"} << "ORDERS_BI2";
        QTest::newRow("any letter case of the marker") << 4 << "AU_[tablename]" << "T" << QStringList{} << "AU_T";
        // The second marker stays in the name as plain text, because the replacement stops after
        // the first match.
        QTest::newRow("only the first marker") << 2 << "[TableName]_[TableName]" << "T" << QStringList{}
                                               << "T_[TableName]";
        // A template without a marker gives the same name for each table, so here the taken list
        // alone keeps two triggers apart.
        QTest::newRow("template without the marker") << 3 << "MY_TRIGGER" << "ORDERS" << QStringList{"MY_TRIGGER"}
                                                     << "MY_TRIGGER1";
        // Type 6 is after delete, which gives the suffix _AD behind the table name.
        QTest::newRow("empty template takes the fixed pattern") << 6 << "" << "ORDERS" << QStringList{}
                                                                << "ORDERS_AD";
        // Without a table or without a type no meaningful name can be formed, so both this row and
        // the next give the neutral "new_trigger", whatever the template says.
        QTest::newRow("no table") << 1 << "[TableName]_BI" << "" << QStringList{} << "new_trigger";
        QTest::newRow("no type") << 0 << "[TableName]_BI" << "ORDERS" << QStringList{} << "new_trigger";
    }

    void makeTriggerName()
    {
        QFETCH(int, type);
        QFETCH(QString, nameTemplate);
        QFETCH(QString, table);
        QFETCH(QStringList, taken);
        QFETCH(QString, expected);
        // The two functions are used in sequence: the first fills in the template, the second adds
        // a number if the result is taken.
        QCOMPARE(UniqueTriggerName(MakeTriggerName(type, nameTemplate, table), taken), expected);
    }

    void triggerTypeWords()
    {
        QCOMPARE(TriggerTypeToStr(1), QStringLiteral("Before Insert"));
        QCOMPARE(TriggerTypeToStr(6), QStringLiteral("After Delete"));
        // 0 and 7 lie just outside the six single actions, 1 to 6, so both ends of the range are
        // checked.
        QVERIFY_THROWS_EXCEPTION(TriggerTypeError, TriggerTypeToStr(0));
        QVERIFY_THROWS_EXCEPTION(TriggerTypeError, TriggerTypeToStr(7));
    }

    void tableTriggerTypes_data()
    {
        using A = TriggerAction;
        QTest::addColumn<bool>("before");
        QTest::addColumn<QList<A>>("actions");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("before insert") << true << QList<A>{A::Insert} << qint64(1);
        QTest::newRow("after delete") << false << QList<A>{A::Delete} << qint64(6);
        // Adding 1 to the type shows its parts: 17 + 1 = 18, binary 10010. The lowest bit is 0 for
        // before, the next two bits give 1 for insert, and the two after those give 2 for update.
        QTest::newRow("before insert or update") << true << QList<A>{A::Insert, A::Update} << qint64(17);
        // 114 + 1 = 115, binary 1110011: the lowest bit is 1 for after, followed by 1, 2 and 3 in
        // pairs of bits for insert, update and delete.
        QTest::newRow("after insert or update or delete")
            << false << QList<A>{A::Insert, A::Update, A::Delete} << qint64(114);
        // The slots are filled in the order given: 11 + 1 = 12, binary 1100, holds 2 for update
        // first and then 1 for insert. The same two actions the other way round give 17.
        QTest::newRow("order kept") << true << QList<A>{A::Update, A::Insert} << qint64(11);
        // 0 means that no valid type can be formed. An empty list and a repeated action both give
        // it, and the header builders refuse it by throwing.
        QTest::newRow("nothing") << true << QList<A>{} << qint64(0);
        QTest::newRow("an action twice") << true << QList<A>{A::Insert, A::Insert} << qint64(0);
    }

    void tableTriggerTypes()
    {
        QFETCH(bool, before);
        QFETCH(QList<TriggerAction>, actions);
        QFETCH(qint64, expected);
        QCOMPARE(TableTriggerType(before, actions), expected);
    }

    void offeredTypesStartWithTheSixSingleActions()
    {
        const QList<qint64> types = OfferedTableTriggerTypes();
        // The extra parentheses keep the commas of the list from being read as macro arguments.
        QCOMPARE(types.mid(0, 6), (QList<qint64>{1, 2, 3, 4, 5, 6}));
        // Six single actions and eight combinations. The check on the count warns when a type is
        // added to or dropped from the offer.
        QCOMPARE(types.size(), 14);
        QVERIFY(types.contains(17));
        QVERIFY(types.contains(114));
    }

    void headerTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("table");
        QTest::addColumn<qint64>("type");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QString>("create");
        QTest::addColumn<QString>("alter");
        // ALTER leaves out the FOR clause, since a trigger cannot be moved to another table that
        // way, but it repeats the time and the action.
        QTest::newRow("single action, quoted names")
            << "TR'Q" << "O'Brien" << qint64(3) << true
            << "CREATE TRIGGER \"TR'Q\" FOR \"O'Brien\"\nACTIVE BEFORE UPDATE POSITION 2\n"
            << "ALTER TRIGGER \"TR'Q\"\nACTIVE BEFORE UPDATE POSITION 2\n";
        QTest::newRow("multi-action, reserved table name, inactive")
            << "TR_ORDER_BIU" << "ORDER" << qint64(17) << false
            << "CREATE TRIGGER TR_ORDER_BIU FOR \"ORDER\"\nINACTIVE BEFORE INSERT OR UPDATE POSITION 2\n"
            << "ALTER TRIGGER TR_ORDER_BIU\nINACTIVE BEFORE INSERT OR UPDATE POSITION 2\n";
        // A trigger on a database event has no table, so CREATE has no FOR clause. ALTER also
        // leaves out the event and sets just the state and the position.
        QTest::newRow("database trigger")
            << "on connect" << "" << qint64(8192) << true
            << "CREATE TRIGGER \"on connect\"\nACTIVE ON CONNECT POSITION 2\n"
            << "ALTER TRIGGER \"on connect\"\nACTIVE POSITION 2\n";
        // The type combines the DDL flag 0x4000, CREATE TABLE 0x2, DROP TABLE 0x8 and the lowest
        // bit for AFTER. The double quote in the name is doubled in both texts.
        QTest::newRow("DDL trigger")
            << "Tr\"Ddl" << "" << qint64(0x4000 | 0x2 | 0x8 | 1) << true
            << "CREATE TRIGGER \"Tr\"\"Ddl\"\nACTIVE AFTER CREATE TABLE OR DROP TABLE POSITION 2\n"
            << "ALTER TRIGGER \"Tr\"\"Ddl\"\nACTIVE POSITION 2\n";
    }

    void headerTexts()
    {
        QFETCH(QString, name);
        QFETCH(QString, table);
        QFETCH(qint64, type);
        QFETCH(bool, active);
        QFETCH(QString, create);
        QFETCH(QString, alter);
        // The position is the same for each row, which is why the expected texts all end their
        // header with POSITION 2.
        const TriggerHeader header{name, table, type, 2, active};
        const QString body = QStringLiteral("AS\nBEGIN\nEND");
        QCOMPARE(TriggerCreateText(header, body, format), create + body);
        QCOMPARE(TriggerAlterText(header, body, format), alter + body);
        // The header must fill exactly as many lines as the constant says, for CREATE and for
        // ALTER alike. The mapping of server error lines subtracts that constant, so an extra line
        // break in the header would mark the wrong line in the editor.
        QCOMPARE(create.count(QLatin1Char('\n')), TriggerHeaderLineCount);
        QCOMPARE(alter.count(QLatin1Char('\n')), TriggerHeaderLineCount);
    }

    void noTypeIsRefused()
    {
        const TriggerHeader header{QStringLiteral("T"), QStringLiteral("ORDERS"), 0, 0, true};
        // Type 0 is what a window has before a type is chosen. It throws instead of giving a text,
        // so no incomplete statement can be sent to the server.
        QVERIFY_THROWS_EXCEPTION(TriggerTypeError, TriggerCreateText(header, {}, format));
        QVERIFY_THROWS_EXCEPTION(TriggerTypeError, TriggerAlterText(header, {}, format));
    }

    void serverErrorLineMapsBelowTheHeader()
    {
        // Line 3 of the statement is the body's first line.
        QCOMPARE(EditorErrorLine(3, TriggerHeaderLineCount), 1);
        // Two header lines are subtracted: 7 - 2 = 5.
        QCOMPARE(EditorErrorLine(7, TriggerHeaderLineCount), 5);
        QCOMPARE(EditorErrorLine(2, TriggerHeaderLineCount), 0);
    }

    void viewFromQuery()
    {
        // The query ends in blank lines and spaces, which must be cut so that the semicolon
        // follows directly after the last word.
        const QString text = ViewFromQueryText({QStringLiteral("ID"), QStringLiteral("first name")},
                                               QStringLiteral("select ID, \"first name\" from T\n\n  \n"), format);
        QCOMPARE(text, QStringLiteral("CREATE VIEW \"new_view\"(\n    ID,\n    \"first name\")\nAS\n"
                                      "select ID, \"first name\" from T;"));
        // The name is read back without its quotes. It was quoted in the text because it is in
        // lower case, so the case survives the round trip.
        QCOMPARE(ViewNameOf(text), QStringLiteral("new_view"));
    }

    void viewCompileStatement_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("alter");
        QTest::addColumn<QString>("statement");
        // The name is written without quotes and counts as V1, as the server folds it. The leading
        // comment and the lower case keywords check that the text is parsed and not just compared
        // with a fixed beginning.
        const QString plain = QStringLiteral("/* v */ create view v1 (a) as select 1 from rdb$database");
        // The word create alone is replaced; the comment, the spacing and the letter case of the
        // rest stay as typed.
        QTest::newRow("existing view becomes ALTER")
            << plain << "V1" << "V1" << true << "/* v */ ALTER view v1 (a) as select 1 from rdb$database";
        QTest::newRow("new view keeps CREATE") << plain << "" << "V1" << false << plain;
        // The text names another view than the one being edited, so it creates V1 and leaves V2
        // alone.
        QTest::newRow("another name is created") << plain << "V2" << "V1" << false << plain;
        const QString quoted = QStringLiteral("CREATE VIEW \"new view\" AS SELECT 1 FROM RDB$DATABASE");
        QTest::newRow("quoted name keeps its case") << quoted << "" << "new view" << false << quoted;
        const QString orAlter = QStringLiteral("CREATE OR ALTER VIEW V1 AS SELECT 1 FROM RDB$DATABASE");
        // The statement already covers an existing view, so its text is not touched, yet it is
        // still reported as an alteration.
        QTest::newRow("CREATE OR ALTER stays") << orAlter << "V1" << "V1" << true << orAlter;
    }

    void viewCompileStatement()
    {
        QFETCH(QString, text);
        QFETCH(QString, existing);
        QFETCH(QString, name);
        QFETCH(bool, alter);
        QFETCH(QString, statement);
        const auto compiled = ViewCompileStatement(text, existing);
        // The result is an optional, so it must be checked before the lines below dereference it.
        QVERIFY(compiled);
        QCOMPARE(compiled->name, name);
        QCOMPARE(compiled->alter, alter);
        QCOMPARE(compiled->text, statement);
    }

    void textWithoutAViewIsRefused()
    {
        QVERIFY(!ViewCompileStatement(QStringLiteral("SELECT 1 FROM RDB$DATABASE"), QStringLiteral("V1")));
        // Being a CREATE statement is not enough: it must create a view, even if the name would
        // fit.
        QVERIFY(!ViewCompileStatement(QStringLiteral("CREATE PROCEDURE V1 AS BEGIN END"), QString()));
    }
};

QTEST_APPLESS_MAIN(TstTriggerText)
#include "tst_triggertext.moc"
