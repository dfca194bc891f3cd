// The data frame's order and filters over the whole result, not only the rows fetched, compared
// with isql-fb's ORDER BY and WHERE on an embedded database: a text column sorts as its collation
// does, and the export of a sorted grid reads its rows in that order; a filter reads on until
// rows pass or the result ends, also after Refresh, and says how many rows it searched.
#include "../model/ConnectionFixture.h"
#include "data/DataRoles.h"
#include "data/ExportRun.h"
#include "data/GridProxyModel.h"
#include "data/ResultModel.h"
#include "data/ui/DataGridHeader.h"
#include "data/ui/TDataFrame.h"
#include "kito/TkitoDataSet.h"
#include "kito/ui/TkitoDBNavigator.h"
#include "support/TempDatabase.h"

#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using data::TDataFrame;

namespace {

const QString Schema = QStringLiteral(
    "CREATE TABLE WORDS (ID INTEGER NOT NULL PRIMARY KEY,\n"
    "  CYR VARCHAR(60) CHARACTER SET WIN1251 COLLATE PXW_CYRL,\n"
    "  CI VARCHAR(20) CHARACTER SET UTF8 COLLATE UNICODE_CI,\n"
    "  CIAI VARCHAR(20) CHARACTER SET UTF8 COLLATE UNICODE_CI_AI,\n"
    "  PLAIN VARCHAR(20) CHARACTER SET NONE, FIXED CHAR(6) CHARACTER SET WIN1251);\n"
    "INSERT INTO WORDS VALUES (1, 'яблоко', 'A', 'é', 'b', 'Ёж');\n"
    "INSERT INTO WORDS VALUES (2, 'Яблоко', 'ABC', 'e', 'B', 'еж');\n"
    "INSERT INTO WORDS VALUES (3, 'ежик', 'a', 'E', 'a', 'Еж');\n"
    "INSERT INTO WORDS VALUES (4, 'Ежик', 'abc', 'É', 'A', 'ёж');\n"
    "INSERT INTO WORDS VALUES (5, 'ёжик', NULL, 'f', NULL, 'яж');\n"
    "INSERT INTO WORDS VALUES (6, 'абв', 'b', 'd', 'c', 'Яж');\n"
    "INSERT INTO WORDS VALUES (7, 'АБВ', 'B', NULL, 'C', NULL);\n"
    "INSERT INTO WORDS VALUES (8, NULL, 'á', 'ê', 'a ', 'аж');\n"
    "CREATE TABLE KINDS (ID INTEGER NOT NULL PRIMARY KEY, I INTEGER, N NUMERIC(18,4), D DOUBLE PRECISION,\n"
    "  DT DATE, TM TIME, TS TIMESTAMP, S VARCHAR(10));\n"
    "INSERT INTO KINDS VALUES (1, 0, 0, 0, '1899-12-30', '00:00:00', '1899-12-30 00:00:00', '');\n"
    "INSERT INTO KINDS VALUES (2, 5, 1.5, 2.5, '2020-01-01', '12:00:00', '2020-01-01 12:00:00', 'b');\n"
    "INSERT INTO KINDS VALUES (3, -5, -1.5, -2.5, '0001-01-01', '00:00:00.0001', '0001-01-01 00:00:00', 'a');\n"
    "INSERT INTO KINDS VALUES (4, NULL, NULL, NULL, NULL, NULL, NULL, NULL);\n"
    "CREATE TABLE MANY (ID INTEGER NOT NULL PRIMARY KEY, N INTEGER, NAME VARCHAR(20));\n"
    "SET TERM ^;\n"
    "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN\n"
    "  WHILE (I <= 60000) DO BEGIN INSERT INTO MANY VALUES (:I, :I, 'Name ' || :I); I = I + 1; END\n"
    "END^\n"
    "SET TERM ;^\n"
    "COMMIT;\n");

} // namespace

class GridOrderTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<testsupport::TempDatabase> m_database;

    std::unique_ptr<TDataFrame> openFrame(const QString& sql, int pageRows)
    {
        auto frame = std::make_unique<TDataFrame>();
        frame->resize(700, 400);
        frame->SetConnectionSettings(testfixture::embeddedSettings(m_database->path()), {});
        frame->resultModel()->setPageRows(pageRows);
        frame->OnDataError = [](const QString& message) { qWarning() << "data error:" << message; };
        frame->SetSQLText(sql);
        frame->show();
        QSignalSpy opened(frame.get(), &TDataFrame::dataOpened);
        frame->OpenData();
        if (!opened.wait(20000))
            return nullptr;
        return frame;
    }

    // The first column of isql-fb's rows for the query, one text per row (a text without blanks).
    QStringList isqlColumn(const QString& sql)
    {
        QString output;
        QString error;
        testsupport::TempDatabase::runIsql(QStringList{QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8")}
                                               + testsupport::TempDatabase::isqlLogin(m_database->path()),
                                           QStringLiteral("SET HEADING OFF;\n") + sql + QStringLiteral(";\n"), &output,
                                           &error);
        if (!error.isEmpty())
            return {QStringLiteral("isql-fb: ") + error};
        QStringList values;
        for (const QString& line : output.split(QLatin1Char('\n'))) {
            if (!line.trimmed().isEmpty())
                values << line.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
        }
        return values;
    }

    // The first column's texts as the grid shows its rows.
    static QStringList gridColumn(const TDataFrame& frame)
    {
        QStringList values;
        const QAbstractItemModel* shown = frame.grid()->model();
        for (int row = 0; row < shown->rowCount(); ++row)
            values << shown->index(row, 0).data(Qt::EditRole).toString();
        return values;
    }

private slots:
    void initTestCase()
    {
        m_database = std::make_unique<testsupport::TempDatabase>(Schema);
        QVERIFY2(m_database->isValid(), qPrintable(m_database->errorText()));
    }

    // A title click on a text column shows the rows as the server's ORDER BY gives them: from the
    // first page on, over rows not fetched yet, ties of a case-blind collation included.
    void textColumnsSortAsTheirCollation_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("ascending");
        for (const char* column : {"CYR", "CI", "CIAI", "PLAIN", "FIXED"}) {
            QTest::newRow(QByteArray(column).append(", ascending").constData()) << QString::fromLatin1(column) << true;
            QTest::newRow(QByteArray(column).append(", descending").constData()) << QString::fromLatin1(column) << false;
        }
    }
    void textColumnsSortAsTheirCollation()
    {
        QFETCH(QString, column);
        QFETCH(bool, ascending);
        const QString statement = QStringLiteral("select ID, %1 from WORDS").arg(column);
        // isql-fb first: the embedded engine lets one program at a time open the database.
        const QStringList expected =
            isqlColumn(statement + QStringLiteral(" order by %1%2").arg(column, ascending ? QString() : QStringLiteral(" desc")));
        QVERIFY2(expected.size() == 8, qPrintable(expected.join(u'\n')));
        auto frame = openFrame(statement, 3);
        QVERIFY(frame);
        QSignalSpy opened(frame.get(), &TDataFrame::dataOpened);
        frame->sortByColumn(1, ascending);
        QTRY_COMPARE_WITH_TIMEOUT(gridColumn(*frame), expected, 20000);
        QVERIFY2(frame->statusText(2).contains(QStringLiteral("Sorted by %1 by the server").arg(column)),
                 qPrintable(frame->statusText(2)));
        QCOMPARE(frame->header()->sortIndicatorOrder(), ascending ? Qt::AscendingOrder : Qt::DescendingOrder);

        // Refresh keeps the order; "No sorting" gives the statement's own order back.
        opened.clear();
        frame->navigator()->Button(kito::TkitoNavigateBtn::knbRefresh)->click();
        QVERIFY(opened.wait(20000));
        QTRY_COMPARE_WITH_TIMEOUT(gridColumn(*frame), expected, 20000);
        frame->clearSort();
        QVERIFY(opened.wait(20000));
        QVERIFY(frame->proxy()->sortFieldName().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(gridColumn(*frame).size(), 8, 20000);
        QCOMPARE(gridColumn(*frame).mid(0, 3), QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    }

    // The order is that of the whole result: its first row may be one the grid had not fetched.
    void aSortOrdersRowsNotFetchedYet()
    {
        const QStringList expected = isqlColumn(QStringLiteral("select first 2 N, NAME from MANY order by NAME desc"));
        auto frame = openFrame(QStringLiteral("select N, NAME from MANY"), 50);
        QVERIFY(frame);
        frame->sortByColumn(1, false);
        QTRY_COMPARE_WITH_TIMEOUT(gridColumn(*frame).mid(0, 2), expected, 20000);
        QVERIFY(!frame->resultModel()->atEnd());
    }

    // The rows an export reads again come in the grid's order, the server's collation included.
    void exportReadsTheRowsInTheGridsOrder()
    {
        const QStringList expected = isqlColumn(QStringLiteral("select ID, CYR from WORDS order by CYR desc"));
        auto frame = openFrame(QStringLiteral("select ID, CYR from WORDS"), 3);
        QVERIFY(frame);
        QSignalSpy opened(frame.get(), &TDataFrame::dataOpened);
        frame->sortByColumn(1, false);
        QTRY_COMPARE_WITH_TIMEOUT(gridColumn(*frame), expected, 20000);
        QStringList exported;
        data::ExportRun run(frame->connection(), frame->exportQuery(), {});
        QSignalSpy finished(&run, &data::ExportRun::Finished);
        run.Start([&exported](kito::TkitoDataSet& rows) {
            for (; !rows.Eof(); rows.Next())
                exported << rows.FieldValue(0).toString();
        });
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.first().at(1).toString(), QString());
        QCOMPARE(exported, expected);
    }

    // A sort the server cannot give (a statement that cannot be read as a derived table) orders
    // the fetched rows here, and says it is by character codes.
    void aSortTheServerCannotGiveIsSaidSo()
    {
        auto frame = openFrame(QStringLiteral("select ID, CI from WORDS for update"), 20);
        QVERIFY(frame);
        frame->sortByColumn(1, true);
        QTRY_VERIFY2_WITH_TIMEOUT(frame->statusText(2).contains(QStringLiteral("not by the column's collation")),
                                  qPrintable(frame->statusText(2)), 20000);
        QCOMPARE(gridColumn(*frame).size(), 8);
    }

    // A filter that no fetched row passes reads on until rows pass or the result ends, after
    // Refresh too; the grid then shows what isql's WHERE selects and says how many rows it searched.
    void filtersSearchTheWholeResult_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("afterLast");
        QTest::newRow("three at the end") << "59997" << false;
        QTest::newRow("three at the end, after Last") << "59997" << true;
        QTest::newRow("none") << "60000" << false;
    }
    void filtersSearchTheWholeResult()
    {
        QFETCH(QString, value);
        QFETCH(bool, afterLast);
        const QStringList expected = isqlColumn(QStringLiteral("select N from MANY where N > %1").arg(value))
                                         .filter(QRegularExpression(QStringLiteral("^\\d+$")));
        auto frame = openFrame(QStringLiteral("select N, NAME from MANY"), 50);
        QVERIFY(frame);
        QSignalSpy ended(frame.get(), &TDataFrame::fetchEnded);
        if (afterLast) {
            frame->navigate(kito::TkitoNavigateBtn::knbLast);
            QVERIFY(ended.wait(20000));
            ended.clear();
        }
        data::FilterData filter;
        filter.operation1 = data::FilterOperation::Greater;
        filter.value1 = value;
        frame->applyFilter(0, filter);
        QTRY_COMPARE_WITH_TIMEOUT(gridColumn(*frame), expected, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(frame->resultModel()->atEnd() && !frame->resultModel()->isFetching(), 20000);
        QVERIFY2(frame->statusText(2).startsWith(QStringLiteral("Filtered: %1 of 60000 records searched.").arg(expected.size())),
                 qPrintable(frame->statusText(2)));

        QSignalSpy opened(frame.get(), &TDataFrame::dataOpened);
        frame->navigator()->Button(kito::TkitoNavigateBtn::knbRefresh)->click();
        QVERIFY(opened.wait(20000));
        QTRY_COMPARE_WITH_TIMEOUT(gridColumn(*frame), expected, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(frame->resultModel()->atEnd() && !frame->resultModel()->isFetching(), 20000);
        QVERIFY2(frame->statusText(2).startsWith(QStringLiteral("Filtered: %1 of 60000 records searched.").arg(expected.size())),
                 qPrintable(frame->statusText(2)));
    }

    // A NULL is neither greater nor less than any value, as in isql's WHERE: not 0, not the zero
    // date, not an empty text.
    void nullPassesNoOrderingComparison_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("where");
        const auto add = [](const char* name, const char* column, data::FilterOperation operation, const char* value,
                            const char* where) {
            QTest::newRow(name) << QString::fromLatin1(column) << int(operation) << QString::fromLatin1(value)
                                << QString::fromLatin1(where);
        };
        add("integer", "I", data::FilterOperation::LessOrEqual, "0", "I <= 0");
        add("integer, greater", "I", data::FilterOperation::Greater, "-1", "I > -1");
        add("numeric", "N", data::FilterOperation::Less, "1", "N < 1");
        add("double", "D", data::FilterOperation::GreaterOrEqual, "0", "D >= 0");
        add("date", "DT", data::FilterOperation::Less, "1900-01-01", "DT < '1900-01-01'");
        add("time", "TM", data::FilterOperation::LessOrEqual, "00:00:00", "TM <= '00:00:00'");
        add("timestamp", "TS", data::FilterOperation::Less, "2020-01-01", "TS < '2020-01-01'");
        add("text", "S", data::FilterOperation::Less, "b", "upper(S) < 'B'");
    }
    void nullPassesNoOrderingComparison()
    {
        QFETCH(QString, column);
        QFETCH(int, operation);
        QFETCH(QString, value);
        QFETCH(QString, where);
        const QStringList expected = isqlColumn(QStringLiteral("select ID from KINDS where %1 order by ID").arg(where));
        auto frame = openFrame(QStringLiteral("select ID, %1 from KINDS").arg(column), 50);
        QVERIFY(frame);
        data::FilterData filter;
        filter.operation1 = data::FilterOperation(operation);
        filter.value1 = value;
        frame->applyFilter(1, filter);
        QCOMPARE(gridColumn(*frame), expected);
    }

    // Refresh, or a sort the server gives, while the filter's search reads on: the pages read for
    // the result before are not kept with the rows of the new one.
    void reopeningWhileTheSearchReadsKeepsNoRowTwice_data()
    {
        QTest::addColumn<bool>("sortText");
        QTest::newRow("refresh") << false;
        QTest::newRow("sort by a text") << true;
    }
    void reopeningWhileTheSearchReadsKeepsNoRowTwice()
    {
        QFETCH(bool, sortText);
        auto frame = openFrame(QStringLiteral("select N, NAME from MANY"), 50);
        QVERIFY(frame);
        data::FilterData filter;
        filter.operation1 = data::FilterOperation::Greater;
        filter.value1 = QStringLiteral("60000");
        frame->applyFilter(0, filter);
        QVERIFY(frame->resultModel()->isFetching());
        QSignalSpy opened(frame.get(), &TDataFrame::dataOpened);
        if (sortText)
            frame->sortByColumn(1, true);
        else
            frame->navigator()->Button(kito::TkitoNavigateBtn::knbRefresh)->click();
        QVERIFY(opened.wait(20000));
        QTRY_VERIFY_WITH_TIMEOUT(frame->resultModel()->atEnd() && !frame->resultModel()->isFetching(), 60000);
        QCOMPARE(frame->resultModel()->rowCount(), 60000);
        QVERIFY2(frame->statusText(2).startsWith(QStringLiteral("Filtered: 0 of 60000 records searched.")),
                 qPrintable(frame->statusText(2)));
    }

    // Rows that fill the grid end the search: the rest is read as the user scrolls.
    void aSearchEndsOnceRowsFillTheGrid()
    {
        auto frame = openFrame(QStringLiteral("select N, NAME from MANY"), 50);
        QVERIFY(frame);
        data::FilterData filter;
        filter.operation1 = data::FilterOperation::Greater;
        filter.value1 = QStringLiteral("1000");
        QSignalSpy ended(frame.get(), &TDataFrame::fetchEnded);
        frame->applyFilter(0, filter);
        QVERIFY(ended.wait(20000));
        QVERIFY(frame->grid()->model()->rowCount() > 0);
        QCOMPARE(gridColumn(*frame).first(), QStringLiteral("1001"));
        QVERIFY(!frame->resultModel()->atEnd());
        QVERIFY2(frame->statusText(2).contains(QStringLiteral("records searched so far.")), qPrintable(frame->statusText(2)));
    }
};

QTEST_MAIN(GridOrderTest)
#include "tst_gridorder.moc"
