// The data frame on an embedded database, offscreen: rows shown as they arrive, titles that
// sort and filter, the layout kept in the window's bytes, the "Fetching..." window whose
// "&Cancel" stops a long fetch, the "Filter" dialog's checks and the release that commits.
#include "../model/ConnectionFixture.h"
#include "data/GridProxyModel.h"
#include "data/ResultModel.h"
#include "kito/TkitoMemoryDataSet.h"
#include "data/ui/DataGridDelegate.h"
#include "data/ui/DataGridHeader.h"
#include "data/ui/DataNavigator.h"
#include "data/ui/FetchingForm.h"
#include "data/ui/FilterDialog.h"
#include "data/ui/ClipboardExport.h"
#include "data/ui/DataRegistration.h"
#include "data/ui/ExportFontMetrics.h"
#include "data/ui/TDataFrame.h"
#include "model/BackgroundConnection.h"
#include "shell/DataPage.h"
#include "shell/ProgramSteps.h"
#include "support/TempDatabase.h"
#include "support/WidgetSnapshot.h"

#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using data::TDataFrame;

namespace {

const QString Schema = QStringLiteral(
    "CREATE TABLE PEOPLE (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), CITY VARCHAR(20), BORN DATE);\n"
    "SET TERM ^;\n"
    "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN\n"
    "  WHILE (I <= 60) DO BEGIN\n"
    "    INSERT INTO PEOPLE VALUES (:I, 'Person ' || :I, IIF(MOD(:I, 3) = 0, NULL, 'City ' || MOD(:I, 7)),\n"
    "      DATEADD(:I DAY TO DATE '2000-01-01'));\n"
    "    I = I + 1; END\n"
    "END^\n"
    "SET TERM ;^\n"
    "COMMIT;\n");

} // namespace

class DataFrameTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<testsupport::TempDatabase> m_database;

    std::unique_ptr<TDataFrame> openFrame(const QString& sql, QByteArray* layout = nullptr)
    {
        auto frame = std::make_unique<TDataFrame>();
        frame->resize(700, 400);
        frame->SetConnectionSettings(testfixture::embeddedSettings(m_database->path()), {});
        frame->setLayoutStream(layout);
        frame->OnDataError = [](const QString& message) { qWarning() << "data error:" << message; };
        frame->SetSQLText(sql);
        QSignalSpy opened(frame.get(), &TDataFrame::dataOpened);
        frame->OpenData();
        if (!opened.wait(20000))
            return nullptr;
        return frame;
    }

private slots:
    void initTestCase()
    {
        m_database = std::make_unique<testsupport::TempDatabase>(Schema);
        QVERIFY2(m_database->isValid(), qPrintable(m_database->errorText()));
    }

    void showsRowsAndWhetherTheyCanBeEdited()
    {
        auto frame = openFrame(QStringLiteral("select * from PEOPLE order by ID"));
        QVERIFY(frame);
        frame->show();
        QCOMPARE(frame->grid()->model()->rowCount(), 60);
        QCOMPARE(frame->statusText(0), QStringLiteral("Records Fetched: 60"));
        QVERIFY(!frame->GetReadOnly());
        QCOMPARE(frame->navigator()->width(), 240);
        QVERIFY(frame->navigator()->button(data::DataNavigator::Button::Insert)->isVisibleTo(frame.get()));

        auto readOnly = openFrame(QStringLiteral("select NAME, count(*) from PEOPLE group by NAME"));
        QVERIFY(readOnly);
        QVERIFY(readOnly->GetReadOnly());
        QCOMPARE(readOnly->navigator()->width(), 120);
        QVERIFY(!readOnly->navigator()->button(data::DataNavigator::Button::Insert)->isVisibleTo(readOnly.get()));
        QCOMPARE(readOnly->statusText(2), readOnly->resultModel()->readOnlyReason());
        QVERIFY(readOnly->statusText(2).startsWith(QStringLiteral("The result is read-only")));
        QCOMPARE(readOnly->GetExportTitle(), QStringLiteral("Query_Result"));
    }

    void titlesSortAndFilter()
    {
        auto frame = openFrame(QStringLiteral("select ID, NAME, CITY from PEOPLE"));
        QVERIFY(frame);
        emit frame->header()->sortClicked(0);
        QCOMPARE(frame->proxy()->sortFieldName(), QStringLiteral("ID"));
        QCOMPARE(frame->grid()->model()->index(0, 0).data(Qt::EditRole).toString(), QStringLiteral("1"));
        // A second click on the same title reverses, another title sorts ascending.
        emit frame->header()->sortClicked(0);
        QCOMPARE(frame->grid()->model()->index(0, 0).data(Qt::EditRole).toString(), QStringLiteral("60"));
        QVERIFY(frame->header()->isSortIndicatorShown());
        QCOMPARE(frame->header()->sortIndicatorOrder(), Qt::DescendingOrder);
        emit frame->header()->sortClicked(1);
        QVERIFY(frame->proxy()->sortAscending());
        QVERIFY(frame->statusText(2).contains(QStringLiteral("Sorted by NAME")));

        frame->setFirstTen(2);
        QCOMPARE(frame->grid()->model()->rowCount(), 10);
        QVERIFY(frame->header()->isFiltered(2));
        // The menu offers "All..." now, not "First 10...".
        emit frame->header()->menuRequested(2, QPoint(0, 0));
        const QList<QAction*> items = frame->titleMenu()->actions();
        QVERIFY(items[4]->isEnabled());
        QVERIFY(!items[5]->isEnabled());
        QVERIFY(!items[6]->isEnabled());
        frame->titleMenu()->hide();
        frame->removeFilter(2);
        QCOMPARE(frame->grid()->model()->rowCount(), 60);

        data::FilterData filter;
        filter.operation1 = data::FilterOperation::Equals;
        filter.value1 = QStringLiteral("city 1*");
        frame->applyFilter(2, filter);
        const int shown = frame->grid()->model()->rowCount();
        QVERIFY(shown > 0 && shown < 60);
        for (int row = 0; row < shown; ++row)
            QVERIFY(frame->grid()->model()->index(row, 2).data(Qt::EditRole).toString().startsWith(QStringLiteral("City 1")));
        // Sort and filter survive a refresh.
        QSignalSpy opened(frame.get(), &TDataFrame::dataOpened);
        frame->navigator()->button(data::DataNavigator::Button::Refresh)->click();
        QVERIFY(opened.wait(20000));
        QCOMPARE(frame->grid()->model()->rowCount(), shown);
        QCOMPARE(frame->proxy()->sortFieldName(), QStringLiteral("NAME"));
    }

    void layoutIsKeptInTheWindowsBytes()
    {
        QByteArray layout;
        {
            auto frame = openFrame(QStringLiteral("select ID, NAME, CITY from PEOPLE"), &layout);
            QVERIFY(frame);
            frame->header()->moveSection(2, 0);
            frame->header()->resizeSection(1, 123);
            frame->SaveLayout();
        }
        QVERIFY(!layout.isEmpty());
        // A statement that lost a column: the others keep their places and widths.
        auto frame = openFrame(QStringLiteral("select ID, CITY from PEOPLE"), &layout);
        QVERIFY(frame);
        QCOMPARE(frame->header()->logicalIndex(0), 1);
        auto again = openFrame(QStringLiteral("select ID, NAME, CITY from PEOPLE"), &layout);
        QVERIFY(again);
        QCOMPARE(again->header()->logicalIndex(0), 2);
        QCOMPARE(again->header()->sectionSize(1), 123);
    }

    void longFetchShowsProgressAndCancels()
    {
        auto frame = openFrame(QStringLiteral("select a.RDB$RELATION_ID, b.RDB$FIELD_NAME from RDB$RELATIONS a "
                                              "cross join RDB$FIELDS b cross join RDB$FIELDS c"));
        QVERIFY(frame);
        frame->show();
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, this, [&ticks] { ++ticks; });
        timer.start(10);
        frame->fetchAllRows();
        QTRY_VERIFY_WITH_TIMEOUT(frame->fetchingForm() != nullptr, 20000);
        data::FetchingForm* form = frame->fetchingForm();
        QCOMPARE(form->windowTitle(), QStringLiteral("Fetching..."));
        QTRY_VERIFY_WITH_TIMEOUT(form->labelText().endsWith(QStringLiteral("000 records fetched...")), 20000);
        const int before = ticks;
        QTRY_VERIFY_WITH_TIMEOUT(ticks > before + 5, 5000);
        QSignalSpy ended(frame.get(), &TDataFrame::fetchEnded);
        QElapsedTimer clock;
        clock.start();
        form->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
        QVERIFY(ended.wait(5000));
        QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
        QTRY_VERIFY(frame->fetchingForm() == nullptr);
        QVERIFY(frame->statusText(2).startsWith(QStringLiteral("Fetching stopped after")));
    }

    void filterDialogChecksItsOperations()
    {
        data::FilterDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Filter"));
        QCOMPARE(dialog.firstOperation()->currentText(), QStringLiteral("equals"));
        QCOMPARE(dialog.secondOperation()->currentText(), QString());
        dialog.firstOperation()->setCurrentIndex(0);
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(dialog.lastError(), QStringLiteral("No operation for comparison"));
        dialog.firstOperation()->setCurrentIndex(int(data::FilterOperation::Contains));
        dialog.firstValue()->setText(QStringLiteral("a"));
        dialog.secondValue()->setText(QStringLiteral("b"));
        dialog.orButton()->setChecked(true);
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const data::FilterData filter = dialog.filter();
        QCOMPARE(filter.operation2, data::FilterOperation::Contains);
        QVERIFY(!filter.andJoin);
        QCOMPARE(filter.kind, data::FilterKind::Condition);
    }

    void releaseCommitsPostedEdits()
    {
        QByteArray layout;
        auto owned = openFrame(QStringLiteral("select ID, NAME from PEOPLE where ID = 5"), &layout);
        QVERIFY(owned);
        data::ResultModel* model = owned->resultModel();
        QVERIFY(model->setData(model->index(0, 1), QStringLiteral("Renamed")));
        QVERIFY(model->post());
        QTRY_VERIFY_WITH_TIMEOUT(!model->isPosting(), 20000);
        QVERIFY(owned->statusText(1) == QStringLiteral("Modified"));
        QPointer<TDataFrame> frame = owned.release();
        bool released = false;
        data::FreeDataFrame(frame, [&released](bool ok) { released = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(frame.isNull(), 20000);
        QVERIFY(released);
        QVERIFY(!layout.isEmpty());
        QString output;
        QString error;
        testsupport::TempDatabase::runIsql({QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                                            m_database->path()},
                                           QStringLiteral("select NAME from PEOPLE where ID = 5;"), &output, &error);
        QVERIFY2(output.contains(QStringLiteral("Renamed")), qPrintable(output + error));
    }

    void registersTheDataPageAtStartUp()
    {
        shell::setDataPageProvider(nullptr);
        data::registerShellServices();
        QVERIFY(shell::programSteps().names(shell::ProgramStage::Initialise).contains(QStringLiteral("dataPages")));
        shell::programSteps().run(shell::ProgramStage::Initialise);
        QVERIFY(shell::dataPageProvider());
        QWidget window;
        QByteArray layout;
        model::BackgroundConnection shared;
        std::unique_ptr<shell::DataPage> page = shell::dataPageProvider()->createDataPage(&window, &layout, nullptr, &shared);
        QVERIFY(page);
        QCOMPARE(page->widget()->parentWidget(), &window);
        auto* frame = qobject_cast<TDataFrame*>(page->widget());
        QVERIFY(frame);
        QCOMPARE(frame->connection(), &shared);
        page->setTableName(QStringLiteral("PEOPLE"));
        QCOMPARE(frame->GetExportTitle(), QStringLiteral("PEOPLE"));
        page->setSqlText(QStringLiteral("select * from PEOPLE where ID = :ID"), {{QStringLiteral("ID"), 3}});
        QCOMPARE(frame->GetSQLText(), QStringLiteral("select * from PEOPLE where ID = :ID"));
        QCOMPARE(frame->TableName(), QString());
        bool released = false;
        page->release([&released](bool ok) { released = ok; });
        QVERIFY(released);
    }

    void snapshot()
    {
        auto frame = openFrame(QStringLiteral("select ID, NAME, CITY, BORN from PEOPLE"));
        QVERIFY(frame);
        data::GridColors colors;
        colors.stripes = true;
        colors.stripe = QColor(0xEE, 0xF4, 0xFF);
        colors.nullText = QStringLiteral("<null>");
        colors.null = Qt::red;
        frame->setGridColors(colors);
        frame->show();
        frame->sortByColumn(1, false);
        data::FilterData filter;
        filter.operation1 = data::FilterOperation::Greater;
        filter.value1 = QStringLiteral("10");
        frame->applyFilter(0, filter);
        frame->grid()->setCurrentIndex(frame->grid()->model()->index(2, 1));
        QVERIFY(!testsupport::saveWidgetPng(frame.get(), QStringLiteral("dataframe")).isEmpty());
    }
    // The RTF writer's columns are as wide as the header font says its captions are.
    void exportCaptionsMeasuredWithTheHeaderFont()
    {
        const auto measure = data::FontMetricsTextMeasure();
        data::TExportFont font;
        font.Size = 12;
        const int short_ = measure(QStringLiteral("ID"), font);
        const int long_ = measure(QStringLiteral("IDENTIFIER"), font);
        QVERIFY(short_ > 0);
        QVERIFY(long_ > short_);
        QCOMPARE(long_, QFontMetrics(data::ToQFont(font)).horizontalAdvance(QStringLiteral("IDENTIFIER")));
        font.Size = 24;
        QVERIFY(measure(QStringLiteral("IDENTIFIER"), font) > long_);
        const QFont bold = data::ToQFont(data::TRTFOptions{}.HeaderFont);
        QVERIFY(bold.bold());
        QCOMPARE(bold.family(), QStringLiteral("Arial"));
        QCOMPARE(bold.pointSize(), 10);
    }

    // From an empty clipboard, each export sets it once: at its end, or after a stop with the
    // records done.
    void clipboardExportSetsTheClipboardOnce_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("stopAt");
        QTest::addColumn<QString>("text");
        QTest::newRow("separated") << int(data::TExportType::etSeparated) << 0 << "ID,NAME\r\n1,a\r\n2,abc\r\n";
        QTest::newRow("fixed") << int(data::TExportType::etFixed) << 0 << "   ID   NAME\r\n    1      a\r\n    2    abc\r\n";
        QTest::newRow("separated, stopped") << int(data::TExportType::etSeparated) << 1 << "ID,NAME\r\n1,a\r\n";
        QTest::newRow("fixed, stopped") << int(data::TExportType::etFixed) << 1 << "   ID   NAME\r\n    1      a\r\n";
    }
    void clipboardExportSetsTheClipboardOnce()
    {
        QFETCH(int, layout);
        QFETCH(int, stopAt);
        QFETCH(QString, text);
        kito::TkitoMemoryDataSet dataset({{QStringLiteral("ID"), kito::TFieldType::ftInteger},
                                          {QStringLiteral("NAME"), kito::TFieldType::ftString, 10}});
        dataset.AppendRecord({1, QStringLiteral("a")});
        dataset.AppendRecord({2, QStringLiteral("abc")});
        dataset.Open();
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        QVERIFY(clipboard->text().isEmpty());
        QSignalSpy changed(clipboard, &QClipboard::dataChanged);
        data::TVClipboardExport writer;
        writer.SetDataset(&dataset);
        writer.SetExportType(data::TExportType(layout));
        writer.SetSpacing(3);
        writer.Footer() = QStringList{QStringLiteral("only at the end")};
        const auto stop = [&writer, stopAt](qint64 record) {
            if (record == stopAt)
                writer.Stop();
        };
        // The fixed layout stops while it measures.
        if (layout == int(data::TExportType::etSeparated))
            writer.OnRecordExported = stop;
        else
            writer.OnRecordFetched = stop;
        QVERIFY(data::ExportToClipboard(writer));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(clipboard->text(), stopAt ? text : text + QStringLiteral("only at the end\r\n"));
    }

    void quickCopyCopiesTheGridsColumns()
    {
        data::TDataFrame::hooks().quickCopy = nullptr;
        data::registerShellServices();
        auto frame = openFrame(QStringLiteral("select ID, CITY, NAME from PEOPLE where ID in (1, 3) order by ID"));
        QVERIFY(frame);
        frame->grid()->setColumnHidden(1, true);
        QAction* copy = nullptr;
        for (QAction* action : frame->gridMenu()->actions()) {
            if (action->text() == QStringLiteral("Quick Copy To Clipboard"))
                copy = action;
        }
        QVERIFY(copy);
        QGuiApplication::clipboard()->clear();
        emit frame->grid()->customContextMenuRequested(QPoint(5, 5));
        frame->gridMenu()->hide();
        QVERIFY(copy->isVisible() && copy->isEnabled());
        copy->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("  ID      NAME\r\n   1  Person 1\r\n   3  Person 3\r\n"));
    }
};

QTEST_MAIN(DataFrameTest)
#include "tst_dataframe.moc"
