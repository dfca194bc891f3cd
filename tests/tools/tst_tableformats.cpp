// The table format counts: the mark past 250 formats, and the numbers read from an embedded
// database whose tables were altered up to 250 and 251 formats.
#include "model/CatalogueSession.h"
#include "model/TjxDatabase.h"
#include "support/TempDatabase.h"
#include "tools/TableFormats.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tools;

namespace {

// Creates the table and alters it until it has the given number of formats.
QString tableWithFormats(const QString& name, int formats)
{
    // The create statement makes format 1 and each alter adds one more, so the loop starts at 2
    // and runs formats - 1 times. Even numbers add X and odd ones drop it, which keeps every
    // statement valid: for 3 the script is create, add, drop. ID is never touched, so a view may
    // select it whatever the count.
    QString script = QStringLiteral("create table %1 (ID integer);\n").arg(name);
    for (int format = 2; format <= formats; ++format)
        script += format % 2 == 0 ? QStringLiteral("alter table %1 add X integer;\n").arg(name)
                                  : QStringLiteral("alter table %1 drop X;\n").arg(name);
    return script;
}

} // namespace

class TestTableFormats : public QObject {
    Q_OBJECT

private slots:
    void markIsPast250_data()
    {
        QTest::addColumn<QString>("changes");
        QTest::addColumn<bool>("marked");
        QTest::newRow("251") << "251" << true;
        QTest::newRow("255") << "255" << true;
        // The boundary: 250 itself is not marked, 251 is.
        QTest::newRow("250") << "250" << false;
        QTest::newRow("1") << "1" << false;
        // Empty or non-numeric text must give false, while spaces around a number are ignored.
        QTest::newRow("no format (a view)") << "" << false;
        QTest::newRow("not a number") << "x" << false;
        QTest::newRow("padded") << " 252 " << true;
    }

    void markIsPast250()
    {
        QFETCH(QString, changes);
        QFETCH(bool, marked);
        QCOMPARE(IsNearFormatLimit(changes), marked);
    }

    void readsTheFormatOfEveryRelation()
    {
        // Declared first so that it is destroyed last, after the database objects that follow.
        QTemporaryDir home;
        qputenv("ORVANDALE_HOME", home.path().toUtf8());
        testsupport::TempDatabase file(tableWithFormats(QStringLiteral("NEAR_LIMIT"), 251) +
                                       tableWithFormats(QStringLiteral("AT_MARK"), 250) +
                                       QStringLiteral("create view \"Mixed View\" as select ID from AT_MARK;\n"));
        QVERIFY2(file.isValid(), qPrintable(file.errorText()));
        model::TjxDatabase database;
        database.settings().connectionString = file.path();
        database.settings().userName = QStringLiteral("SYSDBA");
        database.setPassword(QStringLiteral("masterkey"));
        database.Connect({});
        // A failed check returns from the test here, so the session pointer below is not
        // dereferenced without a connection.
        QVERIFY(database.IsConnected());
        std::vector<TableFormatRow> rows;
        QVERIFY(ReadTableFormats(*database.catalogueSession(), rows));
        QHash<QString, QString> changes;
        QStringList names;
        for (const TableFormatRow& row : rows) {
            changes.insert(row.name, row.changes);
            names << row.name;
        }
        QCOMPARE(changes.value("NEAR_LIMIT"), QStringLiteral("251"));
        QCOMPARE(changes.value("AT_MARK"), QStringLiteral("250"));
        // This has to be checked apart from the mark: value() gives an empty string for an absent
        // key, so the unmarked check on the view would pass even if its row were missing.
        QVERIFY(changes.contains("Mixed View"));
        QVERIFY(changes.contains("RDB$RELATIONS"));
        QVERIFY(IsNearFormatLimit(changes.value("NEAR_LIMIT")));
        QVERIFY(!IsNearFormatLimit(changes.value("AT_MARK")));
        QVERIFY(!IsNearFormatLimit(changes.value("Mixed View")));
        // The three relations created above are the only ones without a $ in their name; any other
        // row must be a system relation.
        QCOMPARE(names.filter("$").size() + 3, names.size());
        // AT_MARK was created after NEAR_LIMIT, so rows in order of creation would fail here.
        QCOMPARE(names.first(), QStringLiteral("AT_MARK"));
    }
};

QTEST_GUILESS_MAIN(TestTableFormats)
#include "tst_tableformats.moc"
