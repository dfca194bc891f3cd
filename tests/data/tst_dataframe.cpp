// The data frame on an embedded database, offscreen: rows shown as they arrive, titles that
// sort and filter, the layout kept in the window's bytes, the "Fetching..." window whose
// "&Cancel" stops a long fetch, the "Filter" dialog's checks and the release that commits.
// The form page edits the current record through its "Null" switches and edits; the print page
// zooms, lays the report out on pages and saves it as PDF.
#include "../model/ConnectionFixture.h"
#include "HandMadeMetafile.h"
#include "HandMadePictures.h"
#include "data/DataRoles.h"
#include "data/GridLayout.h"
#include "data/GridProxyModel.h"
#include "data/ResultModel.h"
#include "kito/ProgramEnding.h"
#include "kito/TkitoMemoryDataSet.h"
#include "data/ui/DataGridDelegate.h"
#include "data/ui/DataGridHeader.h"
#include "data/ui/FetchingForm.h"
#include "data/ui/FilterDialog.h"
#include "data/ui/BlobFile.h"
#include "data/ui/ClipboardExport.h"
#include "data/ui/TExportAsInsertForm.h"
#include "data/ui/TfrmExport.h"
#include "data/ui/DataRegistration.h"
#include "data/ui/ExportFontMetrics.h"
#include "data/ui/TDataFrame.h"
#include "data/ui/FormPage.h"
#include "data/ui/PrintPage.h"
#include "model/BackgroundConnection.h"
#include "model/BackgroundJob.h"
#include "model/Options.h"
#include "model/OptionsNotifier.h"
#include "shell/DataPage.h"
#include "shell/ui/MainForm.h"
#include "shell/ProgramSteps.h"
#include "support/EventWaits.h"
#include "support/FullDisk.h"
#include "support/TempDatabase.h"
#include "support/TimeBounds.h"
#include "data/ui/TBlobEditorWindow.h"
#include "data/ui/TBlobMainForm.h"
#include "data/ui/FrameRowDataset.h"
#include "kito/ui/TkitoDBNavigator.h"
#include "kito/ui/DialogRunner.h"
#include "kito/ui/KtCalendarForm.h"
#include "kito/ui/TkitoCalculatorForm.h"
#include "kito/ui/TkitoCheckBox.h"
#include "kito/ui/TkitoDBEdit.h"
#include "model/TjxDatabase.h"
#include "shell/ShellHooks.h"
#include "shell/ui/HelpContexts.h"
#include "support/BoxAnswers.h"
#include "support/FileBoxAnswer.h"
#include "shell/CommandRegistry.h"
#include <QStandardItemModel>
#include <QDockWidget>
#include <QTreeWidget>
#include "data/ui/TRichEditorFm.h"
#include "data/ui/TRichRuler.h"
#include "data/RtfDocument.h"
#include "data/ui/THexEditorFm.h"
#include "support/WidgetSnapshot.h"

#include <QClipboard>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QScopeGuard>
#include <QTimeEdit>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QTabBar>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QAction>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextList>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QImage>
#include <QtTest>

#include <cmath>
#include <optional>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using data::TDataFrame;

namespace {

// One script makes the tables for the whole run. Tests that commit mostly keep to tables or rows
// of their own, so a new test should not write to rows another one reads. In PEOPLE, BORN lies ID
// days after 2000-01-01 and CITY is NULL where 3 divides ID: ID 1 is 'City 1' born on 2000-01-02,
// ID 3 has no city. SET TERM moves the terminator to ^ so that the semicolons inside a block do
// not end it.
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
    "CREATE TABLE DOCS (ID INTEGER NOT NULL PRIMARY KEY, DATA BLOB SUB_TYPE BINARY, NOTE BLOB SUB_TYPE TEXT);\n"
    "INSERT INTO DOCS VALUES (1, x'00', 'Привет');\n"
    "INSERT INTO DOCS VALUES (2, NULL, NULL);\n"
    "CREATE TABLE LARGE_DOCS (ID INTEGER NOT NULL PRIMARY KEY, DATA BLOB SUB_TYPE BINARY, NOTE BLOB SUB_TYPE TEXT);\n"
    "INSERT INTO LARGE_DOCS VALUES (1, NULL, NULL);\n"
    "CREATE TABLE LINE_ENDS (ID INTEGER NOT NULL PRIMARY KEY, BODY BLOB SUB_TYPE TEXT);\n"
    "INSERT INTO LINE_ENDS VALUES (1, 'line1' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'line2');\n"
    "INSERT INTO LINE_ENDS VALUES (2, 'line1' || ASCII_CHAR(10) || 'line2');\n"
    "INSERT INTO LINE_ENDS VALUES (3, 'line1' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'line2');\n"
    "INSERT INTO LINE_ENDS VALUES (4, 'a' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'b' || ASCII_CHAR(10) || 'c');\n"
    "INSERT INTO LINE_ENDS VALUES (5, 'line1' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'line2');\n"
    "CREATE TABLE FORMS (ID INTEGER NOT NULL PRIMARY KEY, S VARCHAR(20), BIG BIGINT, AMOUNT NUMERIC(18,2),\n"
    "  FLAG BOOLEAN, D DATE, TS TIMESTAMP, NOTES BLOB SUB_TYPE TEXT, BIN BLOB SUB_TYPE BINARY);\n"
    "INSERT INTO FORMS VALUES (1, NULL, 9223372036854775807, 1234567890123456.78, TRUE, DATE '2024-02-29',\n"
    "  TIMESTAMP '2024-02-29 13:05:59', 'some notes', x'0102');\n"
    "INSERT INTO FORMS VALUES (2, 'second', NULL, NULL, NULL, NULL, NULL, NULL, NULL);\n"
    "CREATE TABLE CALCS (ID INTEGER NOT NULL PRIMARY KEY, N INTEGER, X DOUBLE PRECISION, D DATE, TS TIMESTAMP,\n"
    "  BIG BIGINT);\n"
    "INSERT INTO CALCS VALUES (1, 7, 2.5, DATE '2024-02-29', TIMESTAMP '2024-02-29 13:05:59', 9007199254740993);\n"
    "INSERT INTO CALCS VALUES (2, 1, 1, NULL, NULL, NULL);\n"
    "CREATE TABLE NOTES (ID INTEGER NOT NULL PRIMARY KEY, BODY BLOB SUB_TYPE TEXT);\n"
    "SET TERM ^;\n"
    "CREATE PROCEDURE COUNT_PEOPLE RETURNS (TOTAL INTEGER) AS BEGIN SELECT COUNT(*) FROM PEOPLE INTO :TOTAL; END^\n"
    "SET TERM ;^\n"
    "INSERT INTO NOTES VALUES (1, 'one');\n"
    "INSERT INTO NOTES VALUES (2, 'two');\n"
    "INSERT INTO NOTES VALUES (3, 'three');\n"
    "CREATE TABLE EXTREMES (ID INTEGER NOT NULL PRIMARY KEY, BIG BIGINT, AMOUNT NUMERIC(18,4),\n"
    "  REAL_NUMBER DOUBLE PRECISION, TIME_OF_DAY TIME, STAMP TIMESTAMP, DAY_DATE DATE, PERSON VARCHAR(30),\n"
    "  SINGLE_NUMBER FLOAT, FLAG BOOLEAN, SMALL SMALLINT, NOTE VARCHAR(40));\n"
    "INSERT INTO EXTREMES VALUES (1, 9223372036854775807, 922337203685477.5807,\n"
    "  CAST('1.797e308' AS DOUBLE PRECISION), TIME '23:59:59.9999',\n"
    "  TIMESTAMP '9999-12-31 23:59:59.9999', DATE '9999-12-31', 'last', 0.1, TRUE, 32767, 'note');\n"
    "INSERT INTO EXTREMES VALUES (2, -9223372036854775807 - 1, -922337203685477.5807 - 0.0001,\n"
    "  CAST('1e-307' AS DOUBLE PRECISION),\n"
    "  TIME '00:00:00', TIMESTAMP '0001-01-01 00:00:00', DATE '0001-01-01', 'first', 1e-30, FALSE, -32768, NULL);\n"
    "INSERT INTO EXTREMES VALUES (3, 0, 0, CAST('-0' AS DOUBLE PRECISION), TIME '12:30:15.5', NULL, NULL, NULL,\n"
    "  NULL, NULL, NULL, NULL);\n"
    "CREATE TABLE FORM_NUMBERS (ID INTEGER NOT NULL PRIMARY KEY, REAL_NUMBER DOUBLE PRECISION, AMOUNT NUMERIC(18,4),\n"
    "  BIG BIGINT, NOTE VARCHAR(10));\n"
    "INSERT INTO FORM_NUMBERS VALUES (1, CAST('-0' AS DOUBLE PRECISION), 922337203685477.5807, 9223372036854775807,\n"
    "  NULL);\n"
    "INSERT INTO FORM_NUMBERS VALUES (2, CAST('1e300' AS DOUBLE PRECISION), -922337203685477.5807 - 0.0001,\n"
    "  -9223372036854775807 - 1, NULL);\n"
    "INSERT INTO FORM_NUMBERS VALUES (3, POWER(CAST(2 AS DOUBLE PRECISION), -1022), 0.0001, 1, NULL);\n"
    "INSERT INTO FORM_NUMBERS VALUES (4, POWER(CAST(2 AS DOUBLE PRECISION), -1074), -0.0001, -1, NULL);\n"
    "INSERT INTO FORM_NUMBERS VALUES (5, CAST(0.1 AS DOUBLE PRECISION) + CAST(0.2 AS DOUBLE PRECISION), 0, 0, NULL);\n"
    "INSERT INTO FORM_NUMBERS VALUES (6, CAST('1.7976931348623157e308' AS DOUBLE PRECISION), 0, 0, NULL);\n"
    "CREATE TABLE TYPED (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), BIG BIGINT, MEMO BLOB SUB_TYPE TEXT,\n"
    "  BIN BLOB SUB_TYPE BINARY);\n"
    "INSERT INTO TYPED VALUES (1, 'Name 1', 1, 'a' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'b', x'0102');\n"
    "INSERT INTO TYPED VALUES (2, 'Name 2', 2, 'a' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'b', x'0102');\n"
    "INSERT INTO TYPED VALUES (3, 'Name 3', 3, 'a' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'b', x'0102');\n"
    "INSERT INTO TYPED VALUES (4, 'Name 4', 4, 'a' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'b', x'0102');\n"
    "INSERT INTO TYPED VALUES (5, 'Name 5', 5, 'a' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'b', x'0102');\n"
    "INSERT INTO TYPED VALUES (6, NULL, NULL, NULL, NULL);\n"
    "INSERT INTO TYPED VALUES (7, NULL, NULL, NULL, NULL);\n"
    "INSERT INTO TYPED VALUES (9, 'Name 9', 9, 'a' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'b', NULL);\n"
    "INSERT INTO TYPED VALUES (8, 'Name 8', 8, 'a' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'b', x'00FF0D0A');\n"
    "CREATE TABLE TOWNS (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40));\n"
    "SET TERM ^;\n"
    "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN\n"
    "  WHILE (I <= 12) DO BEGIN INSERT INTO TOWNS VALUES (:I * 10, 'Town ' || :I); I = I + 1; END\n"
    "END^\n"
    "SET TERM ;^\n"
    "CREATE TABLE SHOWN_DATES (ID INTEGER NOT NULL PRIMARY KEY, D DATE, TS TIMESTAMP);\n"
    "INSERT INTO SHOWN_DATES VALUES (1, DATE '2024-02-29', TIMESTAMP '2024-02-29 13:05:59');\n"
    "INSERT INTO SHOWN_DATES VALUES (2, NULL, NULL);\n"
    "INSERT INTO SHOWN_DATES VALUES (3, NULL, NULL);\n"
    "CREATE TABLE FRACTIONS (ID INTEGER NOT NULL PRIMARY KEY, T TIME, TS TIMESTAMP, TINY TIME, MOVED TIME);\n"
    "INSERT INTO FRACTIONS VALUES (1, '12:34:56.7890', '2024-02-29 12:34:56.7890', '00:00:00.0001',\n"
    "  '10:00:00.5000');\n"
    "CREATE TABLE KEEPING (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20));\n"
    "SET TERM ^;\n"
    "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN\n"
    "  WHILE (I <= 12) DO BEGIN INSERT INTO KEEPING VALUES (:I * 10, 'Row ' || :I); I = I + 1; END\n"
    "END^\n"
    "SET TERM ;^\n"
    "CREATE TABLE GOING (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20));\n"
    "SET TERM ^;\n"
    "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN\n"
    "  WHILE (I <= 40) DO BEGIN INSERT INTO GOING VALUES (:I, 'Going ' || :I); I = I + 1; END\n"
    "END^\n"
    "SET TERM ;^\n"
    "CREATE TABLE BYTES (ID INTEGER NOT NULL PRIMARY KEY, B CHAR(8) CHARACTER SET OCTETS);\n"
    "INSERT INTO BYTES VALUES (1, x'00FF10203040506A');\n"
    "INSERT INTO BYTES VALUES (2, x'0000000000000000');\n"
    "CREATE TABLE FORM_BYTES (ID INTEGER NOT NULL PRIMARY KEY, B CHAR(4) CHARACTER SET OCTETS);\n"
    "INSERT INTO FORM_BYTES VALUES (1, x'00FF1020');\n"
    "CREATE TABLE LOCALE_NUMBERS (ID INTEGER NOT NULL PRIMARY KEY, X DOUBLE PRECISION, AMOUNT NUMERIC(18,4),\n"
    "  N INTEGER);\n"
    "INSERT INTO LOCALE_NUMBERS VALUES (1, -0.25, -0.25, 1000);\n"
    "INSERT INTO LOCALE_NUMBERS VALUES (2, -0.25, -0.25, 1000);\n"
    "INSERT INTO LOCALE_NUMBERS VALUES (3, -0.25, -0.25, 1000);\n"
    "INSERT INTO LOCALE_NUMBERS VALUES (4, -0.25, -0.25, 1000);\n"
    "INSERT INTO LOCALE_NUMBERS VALUES (5, -0.25, -0.25, 1000);\n"
    "INSERT INTO LOCALE_NUMBERS VALUES (6, -0.25, -0.25, 1000);\n"
    "INSERT INTO LOCALE_NUMBERS VALUES (7, -0.25, -0.25, 1000);\n"
    "CREATE TABLE LEAVING (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), N INTEGER, MEMO BLOB SUB_TYPE TEXT);\n"
    "SET TERM ^;\n"
    "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN\n"
    "  WHILE (I <= 13) DO BEGIN INSERT INTO LEAVING VALUES (:I, NULL, NULL, 'memo'); I = I + 1; END\n"
    "END^\n"
    "SET TERM ;^\n"
    "COMMIT;\n");

} // namespace

// A TCP listener on the loopback that tells whether anybody connected to it.
class Listener {
public:
    // The address is zeroed first, so the port asked for is 0 and the system picks a free one; a
    // fixed port could be taken on the machine that runs the test.
    Listener()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The same variable serves twice: bind reads it as the address's size, and getsockname
        // takes it as the room available and writes back the size used.
        socklen_t length = sizeof address;
        // The calls stand in the order they depend on one another, and the first failure skips the
        // rest. The port then stays 0, which the test using the listener checks before it relies
        // on silence.
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) != 0
            || ::listen(m_socket, 4) != 0 || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        // The system keeps the port in network byte order, while the test prints it into a URL, so
        // it is turned into the host's order here.
        m_port = ntohs(address.sin_port);
    }
    // The descriptor is -1 when socket failed, and then there is nothing to close.
    ~Listener()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    // A copy would hold the same descriptor, and the first of the two to go would close it under
    // the other.
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    int port() const { return m_port; }
    // A listening socket becomes readable once a connection waits in its queue. Nobody accepts
    // here, so one made earlier is still found by a later call; the timeout of 0 makes the check
    // return at once.
    bool connectionPending() const
    {
        pollfd waiting{m_socket, POLLIN, 0};
        return ::poll(&waiting, 1, 0) > 0;
    }

private:
    int m_socket = -1;
    int m_port = 0;
};

// The tests share one database but open a frame each, mostly through openFrame. To check what was
// really stored they let releaseAndRead end the frame's transaction and ask isql, which attaches
// on its own and so sees committed data only. Statements run off the UI thread, so the tests wait
// for signals or states instead of reading results straight after a call.
class DataFrameTest : public QObject {
    Q_OBJECT
private:
    // Made once in initTestCase and kept until the test object goes, so the data a test commits is
    // there for the tests after it.
    std::unique_ptr<testsupport::TempDatabase> m_database;

    // Returns null when the rows do not come in time, so callers check the result first. The
    // layout bytes stay the caller's and must outlive the frame, which keeps the pointer. The
    // default page of 200 rows takes the whole of PEOPLE, 60 rows, in one fetch; tests about
    // paging pass a smaller one.
    std::unique_ptr<TDataFrame> openFrame(const QString& sql, QByteArray* layout = nullptr, int pageRows = 200)
    {
        auto frame = std::make_unique<TDataFrame>();
        frame->resize(700, 400);
        frame->SetConnectionSettings(testfixture::embeddedSettings(m_database->path()), {});
        frame->resultModel()->setPageRows(pageRows);
        frame->setLayoutStream(layout);
        // A failed statement sends no dataOpened, so without this line the log would show a
        // timeout and not the server's message.
        frame->OnDataError = [](const QString& message) { qWarning() << "data error:" << message; };
        frame->SetSQLText(sql);
        // The spy is set up before OpenData, so the signal is caught however soon it comes.
        QSignalSpy opened(frame.get(), &TDataFrame::dataOpened);
        frame->OpenData();
        if (!opened.wait(testsupport::eventBound()))
            return nullptr;
        return frame;
    }

    // Releases the frame, which commits, and reads back through isql: what isql wrote (its
    // errors after it), or why nothing was read.
    QString releaseAndRead(std::unique_ptr<TDataFrame> owned, const QString& sql)
    {
        // The unique_ptr lets go first, since FreeDataFrame deletes the frame itself once the
        // transaction has ended. The QPointer turns null at that moment, which is the sign that
        // isql can now see the changes.
        QPointer<TDataFrame> frame = owned.release();
        data::FreeDataFrame(frame, {});
        if (!QTest::qWaitFor([&frame] { return frame.isNull(); }, testsupport::eventBound()))
            return QStringLiteral("the frame was not released");
        QString output;
        QString error;
        // The UTF8 character set makes isql take and give non-ASCII text unchanged, which the
        // tests with Cyrillic and Greek text compare.
        testsupport::TempDatabase::runIsql(QStringList{QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8")}
                                               + testsupport::TempDatabase::isqlLogin(m_database->path()),
                                           sql, &output, &error);
        return output + error;
    }

    // The text pdftotext reads from a PDF; nothing when pdftotext is not installed.
    static std::optional<QString> pdfText(const QString& file)
    {
        // The program is looked up on each call, so a machine without it gets no value back, and
        // the caller can skip the comparison instead of failing it.
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            return std::nullopt;
        QProcess reader;
        // The "-" as the output name sends the text to standard output instead of to a file beside
        // the PDF.
        reader.start(pdftotext, {file, QStringLiteral("-")});
        // A reader that hangs gives a text and not nullopt, so the caller's comparison fails with
        // that text in its message and is not skipped.
        if (!reader.waitForFinished(testsupport::eventBound()))
            return QStringLiteral("pdftotext did not finish");
        return QString::fromUtf8(reader.readAllStandardOutput());
    }

private slots:
    // A failure here stops the whole run: Qt Test skips the test functions when initTestCase
    // fails, so none of them has to check m_database again.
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
        // There are ten buttons in 240 pixels, 24 for each. The grouped query below keeps five of
        // them, the four that browse and Refresh, and so 120 pixels.
        QCOMPARE(frame->navigator()->width(), 240);
        QVERIFY(frame->navigator()->Button(kito::TkitoNavigateBtn::knbInsert)->isVisibleTo(frame.get()));

        // At a large font the panes widen to their texts instead of cutting them.
        QFont large = frame->font();
        // Far above the usual size, so a pane whose width is a fixed number of pixels would cut
        // its text.
        large.setPointSize(28);
        frame->setFont(large);
        frame->resize(900, 500);
        QCoreApplication::processEvents();
        for (const auto& [name, text] : {std::pair{"StatusPanel0", "Records Fetched: 200000"}, std::pair{"StatusPanel1", "Modified"}}) {
            auto* pane = frame->findChild<QLabel*>(QString::fromLatin1(name));
            QVERIFY(pane);
            pane->setText(QString::fromLatin1(text));
            // Setting a text only marks the layout as out of date. Activating it applies the new
            // widths at once, so the pane is measured with the text it now holds.
            frame->layout()->activate();
            QVERIFY2(pane->contentsRect().width() >= pane->fontMetrics().horizontalAdvance(pane->text()),
                     qPrintable(QStringLiteral("%1: %2 pixels for %3").arg(QString::fromLatin1(name)).arg(pane->contentsRect().width())
                                    .arg(pane->fontMetrics().horizontalAdvance(pane->text()))));
        }

        // A grouped row belongs to no single record of a table, so the result cannot be edited:
        // the Insert button goes, and the status gives the model's own reason.
        auto readOnly = openFrame(QStringLiteral("select NAME, count(*) from PEOPLE group by NAME"));
        QVERIFY(readOnly);
        QVERIFY(readOnly->GetReadOnly());
        QCOMPARE(readOnly->navigator()->width(), 120);
        QVERIFY(!readOnly->navigator()->Button(kito::TkitoNavigateBtn::knbInsert)->isVisibleTo(readOnly.get()));
        QCOMPARE(readOnly->statusText(2), readOnly->resultModel()->readOnlyReason());
        QVERIFY(readOnly->statusText(2).startsWith(QStringLiteral("The result is read-only")));
        QCOMPARE(readOnly->GetExportTitle(), QStringLiteral("Query_Result"));
    }

    void titlesSortAndFilter()
    {
        auto frame = openFrame(QStringLiteral("select ID, NAME, CITY from PEOPLE"));
        QVERIFY(frame);
        // The header's signal is sent directly, which spares the test finding the title's pixels.
        // The integer column is sorted among the rows held, so the new order can be read on the
        // next line without waiting.
        emit frame->header()->sortClicked(0);
        QCOMPARE(frame->proxy()->sortFieldName(), QStringLiteral("ID"));
        QCOMPARE(frame->grid()->model()->index(0, 0).data(Qt::EditRole).toString(), QStringLiteral("1"));
        // A second click on the same title reverses, another title sorts ascending.
        emit frame->header()->sortClicked(0);
        QCOMPARE(frame->grid()->model()->index(0, 0).data(Qt::EditRole).toString(), QStringLiteral("60"));
        QVERIFY(frame->header()->isSortIndicatorShown());
        QCOMPARE(frame->header()->sortIndicatorOrder(), Qt::DescendingOrder);
        // A text column's order is the server's: the rows come again.
        QSignalSpy sorted(frame.get(), &TDataFrame::dataOpened);
        // The spy above counts a new dataOpened, since here the statement runs again with the
        // server's order; reading the rows before it would see the old ones.
        emit frame->header()->sortClicked(1);
        QVERIFY(sorted.wait(testsupport::eventBound()));
        QVERIFY(frame->proxy()->sortAscending());
        QVERIFY(frame->statusText(2).contains(QStringLiteral("Sorted by NAME")));

        // The argument is the column that carries the filter, and its title shows as filtered
        // afterwards. Ten rows of the sixty stay.
        frame->setFirstTen(2);
        QCOMPARE(frame->grid()->model()->rowCount(), 10);
        QVERIFY(frame->header()->isFiltered(2));
        // The menu offers "All..." now, not "First 10...".
        emit frame->header()->menuRequested(2, QPoint(0, 0));
        // The entries are found by their place: 4 takes the filter off, 5 is the first ten and 6
        // opens the filter dialog. Entries added above them would move these numbers.
        const QList<QAction*> items = frame->titleMenu()->actions();
        QVERIFY(items[4]->isEnabled());
        QVERIFY(!items[5]->isEnabled());
        QVERIFY(!items[6]->isEnabled());
        frame->titleMenu()->hide();
        frame->removeFilter(2);
        QCOMPARE(frame->grid()->model()->rowCount(), 60);

        data::FilterData filter;
        filter.operation1 = data::FilterOperation::Equals;
        // The lower case and the star show what Equals does with text: it ignores case and takes *
        // for the rest. Six rows match: those whose ID leaves 1 when divided by 7 and is no
        // multiple of 3, which are 1, 8, 22, 29, 43 and 50.
        filter.value1 = QStringLiteral("city 1*");
        frame->applyFilter(2, filter);
        const int shown = frame->grid()->model()->rowCount();
        // An empty grid would pass the loop below without one comparison, and sixty rows would
        // mean no filter, so both ends are ruled out first.
        QVERIFY(shown > 0 && shown < 60);
        for (int row = 0; row < shown; ++row)
            QVERIFY(frame->grid()->model()->index(row, 2).data(Qt::EditRole).toString().startsWith(QStringLiteral("City 1")));
        // Sort and filter survive a refresh.
        QSignalSpy opened(frame.get(), &TDataFrame::dataOpened);
        // Refresh runs the statement again, so the rows are new ones; the count and the sort field
        // have to be the same as before it.
        frame->navigator()->Button(kito::TkitoNavigateBtn::knbRefresh)->click();
        QVERIFY(opened.wait(testsupport::eventBound()));
        QCOMPARE(frame->grid()->model()->rowCount(), shown);
        QCOMPARE(frame->proxy()->sortFieldName(), QStringLiteral("NAME"));
    }

    // A frame that takes another's view (as the window's Commit and Rollback build the page
    // afresh) shows the rows sorted and filtered as they were, on the same page, with the same
    // record current, read on past the first page to find it; what is typed next goes into
    // that record.
    void aNewFrameTakesTheViewOfTheOld()
    {
        const QString sql = QStringLiteral("select ID, NAME from KEEPING");
        // Twelve rows in pages of five: the record to be found again does not come with the first
        // page, so the new frame has to read on for it.
        auto before = openFrame(sql, nullptr, 5);
        QVERIFY(before);
        before->show();
        QSignalSpy sorted(before.get(), &TDataFrame::dataOpened);
        before->sortByColumn(1, false); // a text column: the server orders the rows
        QVERIFY(sorted.wait(testsupport::eventBound()));
        data::FilterData filter;
        filter.operation1 = data::FilterOperation::Greater;
        filter.value1 = QStringLiteral("10");
        // The IDs run from 10 to 120 in steps of ten, so "greater than 10" takes one row away and
        // leaves eleven.
        before->applyFilter(0, filter); // "Row 1" goes
        before->fetchAllRows();
        QTRY_VERIFY_WITH_TIMEOUT(before->resultModel()->atEnd(), testsupport::eventBound());
        // Descending by name: Row 9, 8, ..., 2, 12, 11, 10; the current record is Row 2 (ID 20).
        int shownRow = -1;
        // The row is looked up by its ID in the proxy, whose row numbers are the ones on screen.
        // As text, "Row 9" sorts before "Row 12" when descending, which puts ID 20 in the eighth
        // place, row 7.
        for (int row = 0; row < before->proxy()->rowCount(); ++row)
            if (before->proxy()->index(row, 0).data(Qt::EditRole).toString() == QStringLiteral("20"))
                shownRow = row;
        QCOMPARE(shownRow, 7);
        before->grid()->setCurrentIndex(before->proxy()->index(shownRow, 1));
        before->pageTabs()->setCurrentIndex(1);
        const QString status = before->statusText(2);
        QVERIFY2(status.contains(QStringLiteral("Filtered")), qPrintable(status));
        // The state has to be taken while the old frame still has its rows, current cell and open
        // page. After the release there is nothing left to ask.
        const data::GridViewState view = before->viewState();
        QPointer<TDataFrame> released = before.release();
        data::FreeDataFrame(released, {});
        QTRY_VERIFY_WITH_TIMEOUT(released.isNull(), testsupport::eventBound());

        auto after = std::make_unique<TDataFrame>();
        after->resize(700, 400);
        after->SetConnectionSettings(testfixture::embeddedSettings(m_database->path()), {});
        after->resultModel()->setPageRows(5);
        after->SetSQLText(sql);
        // The view goes in before OpenData, so the first run of the statement already has the
        // sort, and the rows that arrive are searched for the record.
        after->setViewState(view);
        after->show();
        after->OpenData();
        // Reads the ID of the grid's current row, whichever column is current. With no current
        // cell the index is invalid and the text empty, so the wait below simply goes on.
        const auto current = [&after] {
            return after->grid()->currentIndex().siblingAtColumn(0).data(Qt::EditRole).toString();
        };
        QTRY_COMPARE_WITH_TIMEOUT(current(), QStringLiteral("20"), testsupport::eventBound());
        QCOMPARE(after->grid()->currentIndex().row(), shownRow);
        QCOMPARE(after->proxy()->sortFieldName(), QStringLiteral("NAME"));
        QVERIFY(!after->proxy()->sortAscending());
        QCOMPARE(after->proxy()->filters().size(), 1);
        // The status says so, as it did.
        QVERIFY2(after->statusText(2).contains(QStringLiteral("Filtered: "))
                     && after->statusText(2).contains(QStringLiteral("Sorted by NAME")),
                 qPrintable(after->statusText(2)));
        QCOMPARE(after->pageTabs()->currentIndex(), 1);
        data::FormPage* form = after->formPage();
        // The form counts rows as the model holds them, while the grid counts them as sorted and
        // filtered, so the ID is read from the model with the form's own number.
        QCOMPARE(after->resultModel()->data(after->resultModel()->index(form->currentRow(), 0), Qt::EditRole).toString(),
                 QStringLiteral("20"));
        auto* name = qobject_cast<QPlainTextEdit*>(form->editorOf(QStringLiteral("NAME")));
        QVERIFY(name);
        name->setFocus();
        // Everything is selected first, so the keys replace "Row 2" and do not add to it.
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Typed"));
        after->navigator()->Button(kito::TkitoNavigateBtn::knbPost)->click();
        data::ResultModel* model = after->resultModel();
        QTRY_VERIFY_WITH_TIMEOUT(!model->isPosting() && model->editRow() < 0, testsupport::eventBound());
        // The query asks for the typed name and not for ID 20, so text that went into a wrong
        // record shows up here with that record's ID.
        const QString output = releaseAndRead(std::move(after), QStringLiteral("select ID, NAME from KEEPING where NAME = 'Typed';"));
        const QStringList found = output.split(QLatin1Char('\n')).filter(QStringLiteral("Typed"));
        QCOMPARE(found.size(), 1);
        QVERIFY2(found.first().simplified() == QStringLiteral("20 Typed"), qPrintable(output));
    }

    // The record current in the old grid that another connection deleted meanwhile is looked for
    // among as many rows as the old grid held and a page more, not through the whole result:
    // the new grid stands at its place.
    void aRecordDeletedMeanwhileIsTakenByItsPlace()
    {
        const QString sql = QStringLiteral("select ID, NAME from GOING order by ID");
        auto before = openFrame(sql, nullptr, 4);
        QVERIFY(before);
        before->show();
        data::ResultModel* rows = before->resultModel();
        // The condition does the work itself: each poll asks for one more page until eight of the
        // forty rows are there. The search for a lost record is measured against that number, so
        // the old grid must not hold them all.
        QTRY_VERIFY_WITH_TIMEOUT(
            [rows] {
                if (rows->canFetchMore(QModelIndex()))
                    rows->fetchMore(QModelIndex());
                return rows->rowCount() >= 8;
            }(),
            testsupport::eventBound());
        before->grid()->setCurrentIndex(before->proxy()->index(6, 1));
        QCOMPARE(before->grid()->currentIndex().siblingAtColumn(0).data(Qt::EditRole).toString(), QStringLiteral("7"));
        QVERIFY(!before->HasChanges());
        // It carries the number of rows held, which limits the search. With eight held and a page
        // of four, the new grid may read about twelve rows, and 39 remain after the delete.
        const data::GridViewState view = before->viewState();
        // The search below may read the rows the grid held and a page more, well short of all.
        QVERIFY2(view.heldRows + 4 < 39, qPrintable(QString::number(view.heldRows)));
        // isql deletes the record between the two frames. It runs after the old frame's release,
        // so no transaction of that frame is in the way, and a silent run means that the delete
        // worked.
        const QString deleted = releaseAndRead(std::move(before), QStringLiteral("delete from GOING where ID = 7; commit;"));
        QVERIFY2(deleted.trimmed().isEmpty(), qPrintable(deleted));

        auto after = std::make_unique<TDataFrame>();
        after->resize(700, 400);
        after->SetConnectionSettings(testfixture::embeddedSettings(m_database->path()), {});
        after->resultModel()->setPageRows(4);
        after->SetSQLText(sql);
        after->setViewState(view);
        after->show();
        QSignalSpy opened(after.get(), &TDataFrame::dataOpened);
        after->OpenData();
        QVERIFY(opened.wait(testsupport::eventBound()));
        // Row 6 held ID 7. With it gone the next record, ID 8, has moved up into that place, and
        // this is where the new grid stands.
        QTRY_COMPARE_WITH_TIMEOUT(after->grid()->currentIndex().row(), 6, testsupport::eventBound());
        QCOMPARE(after->grid()->currentIndex().siblingAtColumn(0).data(Qt::EditRole).toString(), QStringLiteral("8"));
        QTRY_VERIFY_WITH_TIMEOUT(!after->resultModel()->fetchingAll(), testsupport::eventBound());
        // A search that ran to the end would leave all 39 rows in the model.
        QVERIFY2(after->resultModel()->rowCount() < 39, qPrintable(QString::number(after->resultModel()->rowCount())));
        // Rows only read leave nothing to commit; a posted change does.
        QVERIFY(!after->HasChanges());
        // The value is set but not posted, and this already counts as a change; cancelEdit takes
        // it back, so this test leaves the table alone.
        QVERIFY(after->resultModel()->setData(after->resultModel()->index(0, 1), QStringLiteral("Changed"), Qt::EditRole));
        QVERIFY(after->HasChanges());
        after->resultModel()->cancelEdit();
        QVERIFY(!after->HasChanges());
    }

    // "Set filter..." refuses a value its column cannot compare, naming both, and keeps the
    // dialog with the text; a number with the decimal comma of a locale that writes it filters
    // the rows isql selects.
    void filterRefusesAValueItsColumnCannotCompare()
    {
        const QLocale saved;
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        // The locale is the whole program's. The guard puts it back when a check fails halfway as
        // well, so the tests that follow do not run in German.
        const auto restoreLocale = qScopeGuard([saved] { QLocale::setDefault(saved); });
        auto frame = openFrame(QStringLiteral("select ID, REAL_NUMBER from FORM_NUMBERS order by ID"));
        QVERIFY(frame);
        data::FilterData typed;
        typed.operation1 = data::FilterOperation::Greater;
        typed.value1 = QStringLiteral("abc");
        // The filter set in code goes through the same check as the dialog's: the refused value
        // leaves no filter, and the message names the column.
        frame->applyFilter(1, typed);
        QVERIFY(frame->proxy()->filters().isEmpty());
        QVERIFY2(frame->lastError().contains(QStringLiteral("\"REAL_NUMBER\"")), qPrintable(frame->lastError()));

        emit frame->header()->menuRequested(1, QPoint(0, 0));
        frame->titleMenu()->hide();
        // The seventh entry of the title's menu is the one that opens the filter dialog. Asking
        // for the menu first ties it to column 1.
        frame->titleMenu()->actions()[6]->trigger();
        auto* dialog = frame->findChild<data::FilterDialog*>();
        QVERIFY(dialog);
        // The box lists the operations in the order of the enum, so the enum's value is the index.
        dialog->firstOperation()->setCurrentIndex(int(data::FilterOperation::Greater));
        dialog->firstValue()->setText(QStringLiteral("abc"));
        // accept is where the dialog checks the value. On a refusal it stays open with its text,
        // and the same dialog is then used for the correct value.
        dialog->accept();
        QVERIFY(dialog->isVisible());
        QVERIFY2(dialog->lastError().contains(QStringLiteral("\"REAL_NUMBER\"")) && dialog->lastError().contains(QStringLiteral("\"abc\"")),
                 qPrintable(dialog->lastError()));
        QCOMPARE(dialog->firstValue()->text(), QStringLiteral("abc"));
        QVERIFY(frame->proxy()->filters().isEmpty());
        // In the German locale this is two tenths. Of the six numbers, 1e300, 0.1 + 0.2 and the
        // largest double are greater, which are the IDs 2, 5 and 6.
        dialog->firstValue()->setText(QStringLiteral("0,2"));
        dialog->accept();
        QCOMPARE(frame->proxy()->filters().size(), 1);
        QStringList shown;
        for (int row = 0; row < frame->grid()->model()->rowCount(); ++row)
            shown << frame->grid()->model()->index(row, 0).data(Qt::EditRole).toString();
        // isql makes the same list on the server, "ids:2,5,6". The mark in front of it sets the
        // answer apart from the column's title in isql's output.
        const QString output = releaseAndRead(
            std::move(frame), QStringLiteral("select 'ids:' || list(ID, ',') from (select ID from FORM_NUMBERS where REAL_NUMBER > 0.2 order by ID);"));
        QVERIFY2(output.contains(QStringLiteral("ids:") + shown.join(QLatin1Char(','))), qPrintable(shown.join(u',') + output));
    }

    void layoutIsKeptInTheWindowsBytes()
    {
        QByteArray layout;
        {
            // The block ends the first frame before the second one opens, so the layout can only
            // have come through the bytes.
            auto frame = openFrame(QStringLiteral("select ID, NAME, CITY from PEOPLE"), &layout);
            QVERIFY(frame);
            // Moves CITY to the front. Only the visual place changes: the section's logical number
            // stays 2, which is what logicalIndex(0) gives below.
            frame->header()->moveSection(2, 0);
            frame->header()->resizeSection(1, 123);
            frame->SaveLayout();
        }
        QVERIFY(!layout.isEmpty());
        // The same statement again: the columns keep their places and widths.
        auto again = openFrame(QStringLiteral("select ID,  NAME, CITY\nfrom PEOPLE"), &layout);
        QVERIFY(again);
        // The statement differs from the first in its blanks and its line break only, and still
        // finds the layout kept for it.
        QCOMPARE(again->header()->logicalIndex(0), 2);
        QCOMPARE(again->header()->sectionSize(1), 123);
    }

    void theNextStatementShowsItsOwnColumnOrder()
    {
        QByteArray layout;
        auto frame = openFrame(QStringLiteral("select ID, NAME, CITY from PEOPLE"), &layout);
        QVERIFY(frame);
        frame->header()->moveSection(2, 0); // CITY, ID, NAME
        // The next statement in the same grid, as the SQL editor runs it.
        QSignalSpy opened(frame.get(), &TDataFrame::dataOpened);
        // The columns are the same three in another order. The layout kept for the first statement
        // must not be applied to them, even though the names match.
        frame->SetSQLText(QStringLiteral("select CITY, NAME, ID from PEOPLE"));
        frame->OpenData();
        QVERIFY(opened.wait(testsupport::eventBound()));
        for (int visual = 0; visual < 3; ++visual)
            QCOMPARE(frame->header()->logicalIndex(visual), visual);
        // Its own order is what the grid keeps for it from now on.
        frame->header()->moveSection(0, 2); // NAME, ID, CITY
        // The same statement runs again and keeps the order just made. Its columns are CITY 0,
        // NAME 1 and ID 2; with CITY moved to the end the grid shows 1, 2, 0.
        frame->OpenData();
        QVERIFY(opened.wait(testsupport::eventBound()));
        QCOMPARE(frame->header()->logicalIndex(0), 1);
        QCOMPARE(frame->header()->logicalIndex(2), 0);

        // A table's grid takes a layout kept before layouts named their statement, and one that
        // names a dropped column; a statement's grid takes neither.
        for (const bool table : {true, false}) {
            QByteArray old = *data::SaveGridLayout(
                {0, {{QStringLiteral("GONE"), 50}, {QStringLiteral("CITY"), 60}, {QStringLiteral("ID"), 70}}});
            TDataFrame grid;
            grid.SetConnectionSettings(testfixture::embeddedSettings(m_database->path()), {});
            grid.setLayoutStream(&old);
            if (table)
                grid.SetTableName(QStringLiteral("PEOPLE"));
            else
                grid.SetSQLText(QStringLiteral("select * from PEOPLE"));
            QSignalSpy shown(&grid, &TDataFrame::dataOpened);
            // PEOPLE has ID as column 0 and CITY as column 2. The old layout lists GONE, CITY and
            // ID, so the table's grid skips the dropped name and begins with 2 and 0; the
            // statement's grid keeps 0 and 1.
            grid.OpenData();
            QVERIFY(shown.wait(testsupport::eventBound()));
            QCOMPARE(grid.header()->logicalIndex(0), table ? 2 : 0);
            QCOMPARE(grid.header()->logicalIndex(1), table ? 0 : 1);
        }
    }

    // The "Fetching..." windows on screen.
    static QList<QWidget*> fetchingBoxes()
    {
        QList<QWidget*> boxes;
        // The box is a window of its own, so it is looked for among the top-level widgets. One
        // that exists but is hidden does not count as left behind.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<data::FetchingForm*>(widget) && widget->isVisible())
                boxes << widget;
        return boxes;
    }

    void lastLeavesNoFetchingBoxBehind()
    {
        // The frame sits inside a window, as in the program, so a modal box left behind would
        // block that window, which the end of the test tries with a key.
        QWidget window;
        window.resize(800, 500);
        auto* frame = new TDataFrame(&window);
        frame->resize(700, 400);
        frame->SetConnectionSettings(testfixture::embeddedSettings(m_database->path()), {});
        frame->OnDataError = [](const QString& message) { qWarning() << "data error:" << message; };
        // The cross join of two system tables gives far more rows than the first page holds, so
        // "Last" has a real fetch to do, and yet it ends within the wait below.
        frame->SetSQLText(QStringLiteral("select a.RDB$RELATION_ID, b.RDB$FIELD_NAME from RDB$RELATIONS a "
                                         "cross join RDB$FIELDS b"));
        QSignalSpy opened(frame, &TDataFrame::dataOpened);
        frame->OpenData();
        QVERIFY(opened.wait(testsupport::eventBound()));
        window.show();
        QVERIFY(frame->grid()->model()->rowCount() < 1000);
        // The worker is held until the box is up, so the fetch's reports and its end come in a
        // known order, whatever the speed of the machine.
        auto release = std::make_shared<std::atomic<bool>>(false);
        // The job sits in the queue before the fetch and sleeps until the flag is set, 6000 times
        // 10 ms at most, so a test that fails early does not block the worker for good. The flag
        // is shared because the job may still run after this function has returned.
        frame->connection()->submit([release](model::BackgroundJob&) {
            for (int i = 0; i < 6000 && !release->load(); ++i)
                QThread::msleep(10);
            return QVariant();
        });
        QSignalSpy ended(frame, &TDataFrame::fetchEnded);
        frame->navigate(kito::TkitoNavigateBtn::knbLast);
        // The report is sent by the test itself, since the held worker can send none; this opens
        // the box at a known moment.
        emit frame->resultModel()->fetchProgress(1500);
        QVERIFY(frame->fetchingForm());
        QCOMPARE(frame->fetchingForm()->labelText(), QStringLiteral("1500 records fetched..."));
        QCOMPARE(fetchingBoxes().size(), 1);
        // From here the queued fetch runs. Its end has to close the box, and the checks below read
        // the state right after fetchEnded without waiting further.
        release->store(true);
        QVERIFY(ended.wait(60000));
        QCOMPARE(frame->currentSourceRow(), frame->resultModel()->rowCount() - 1);
        QVERIFY(frame->resultModel()->atEnd());
        QVERIFY2(fetchingBoxes().isEmpty(), "the box of the fetch is still on screen");
        // A report that comes in after the end opens no box either.
        emit frame->resultModel()->fetchProgress(frame->resultModel()->rowCount());
        // Reports are queued between threads, so one can arrive after the end; it must not open a
        // window that nothing would close.
        QVERIFY(!frame->fetchingForm());
        QVERIFY(fetchingBoxes().isEmpty());
        // Nothing modal is left over the window: it takes the keyboard again.
        QVERIFY(!QApplication::activeModalWidget());
        frame->grid()->setFocus();
        // Ctrl+Home reaches the grid only when no modal window holds the input. The current row
        // was the last one, so 0 shows that the key was handled.
        QTest::keyClick(frame->grid(), Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(frame->currentSourceRow(), 0);
    }

    void longFetchShowsProgressAndCancels()
    {
        // Hundreds of millions of rows: a fast machine must not reach the end before the cancel.
        auto frame = openFrame(QStringLiteral("select a.RDB$RELATION_ID, b.RDB$FIELD_NAME from RDB$RELATIONS a "
                                              "cross join RDB$FIELDS b cross join RDB$FIELDS c cross join RDB$RELATIONS d"));
        QVERIFY(frame);
        frame->show();
        frame->fetchAllRows();
        // The box comes with a progress report and not with the call, so the test waits for it.
        QTRY_VERIFY_WITH_TIMEOUT(frame->fetchingForm() != nullptr, 60000);
        // The form deletes itself or is deleted when the fetch ends; the QPointer lets the lambda
        // below see that instead of reading a dead object.
        QPointer<data::FetchingForm> form = frame->fetchingForm();
        QCOMPARE(form->windowTitle(), QStringLiteral("Fetching..."));
        // The count grows in steps of 500. Reports come in batches, one page at a time, and
        // each batch may end on the same last digits: the test waits for the count, not for them.
        const auto shownCount = [&form]() -> qint64 {
            const QString suffix = QStringLiteral(" records fetched...");
            if (!form || !form->labelText().endsWith(suffix))
                return -1;
            return form->labelText().chopped(suffix.size()).toLongLong();
        };
        // A count of 1000 means that at least two steps were reported, so the text is really being
        // updated. The lambda gives -1 while there is no form or another text, which lets the wait
        // go on.
        QTRY_VERIFY_WITH_TIMEOUT(shownCount() >= 1000, 60000);
        QCOMPARE(shownCount() % 500, 0);
        // The window handles its events while the rows come.
        QVERIFY(testsupport::handledWhile([&frame] { return frame->fetchingForm() != nullptr; }));
        // The spy must be there before the click, since the cancel may end the fetch soon after
        // it.
        QSignalSpy ended(frame.get(), &TDataFrame::fetchEnded);
        form->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
        // Ended by the cancel, not by the last row: the status says it stopped.
        QVERIFY(ended.wait(60000));
        QTRY_VERIFY(frame->fetchingForm() == nullptr);
        // The status is what tells a cancelled fetch from a finished one; the box is gone in both
        // cases.
        QVERIFY(frame->statusText(2).startsWith(QStringLiteral("Fetching stopped after")));
    }

    void filterDialogChecksItsOperations()
    {
        data::FilterDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Filter"));
        QCOMPARE(dialog.firstOperation()->currentText(), QStringLiteral("equals"));
        QCOMPARE(dialog.secondOperation()->currentText(), QString());
        // The first entry is the empty operation. With it accept refuses, gives the message and
        // leaves the dialog's result at Rejected.
        dialog.firstOperation()->setCurrentIndex(0);
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(dialog.lastError(), QStringLiteral("No operation for comparison"));
        dialog.firstOperation()->setCurrentIndex(int(data::FilterOperation::Contains));
        dialog.firstValue()->setText(QStringLiteral("a"));
        // A second value is typed while the second operation is still empty. The filter below
        // shows that it then takes the first one's, Contains, so the value is not lost.
        dialog.secondValue()->setText(QStringLiteral("b"));
        dialog.orButton()->setChecked(true);
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const data::FilterData filter = dialog.filter();
        QCOMPARE(filter.operation2, data::FilterOperation::Contains);
        QVERIFY(!filter.andJoin);
        // The dialog makes a filter by condition, the kind that is told apart from the "first ten"
        // of the titles' menu.
        QCOMPARE(filter.kind, data::FilterKind::Condition);
    }

    // The user's close keeps the posted edits; an ending without the user decides nothing for them.
    // A cell's editor closed without typing leaves the cell as it was, a NULL as NULL; what is
    // typed is stored as typed, an emptied text as an empty string.
    void gridEditorStoresOnlyWhatIsTyped()
    {
        // A plain item model stands in for the result, as the delegate works through the model's
        // interface alone. The first cell has no data, which is how a NULL looks to it, and the
        // second holds "ab".
        QStandardItemModel cells(1, 2);
        cells.setData(cells.index(0, 1), QStringLiteral("ab"));
        data::DataGridDelegate delegate;
        QStyleOptionViewItem option;
        // Opens and closes an editor on both cells without typing. A delegate that wrote its text
        // back regardless would turn the invalid value of the first cell into an empty string.
        for (int column = 0; column < 2; ++column) {
            std::unique_ptr<QWidget> editor(delegate.createEditor(nullptr, option, cells.index(0, column)));
            auto* line = qobject_cast<QLineEdit*>(editor.get());
            QVERIFY(line);
            delegate.setEditorData(line, cells.index(0, column));
            delegate.setModelData(line, &cells, cells.index(0, column));
        }
        QVERIFY(!cells.data(cells.index(0, 0)).isValid());
        QCOMPARE(cells.data(cells.index(0, 1)).toString(), QStringLiteral("ab"));
        std::unique_ptr<QWidget> editor(delegate.createEditor(nullptr, option, cells.index(0, 0)));
        auto* line = qobject_cast<QLineEdit*>(editor.get());
        delegate.setEditorData(line, cells.index(0, 0));
        // After the two keys the text is empty again, as it was at the start, so comparing texts
        // could not tell this case from the one above. Having typed is what counts: the cell now
        // holds an empty string, valid and not NULL.
        QTest::keyClicks(line, QStringLiteral("x"));
        QTest::keyClick(line, Qt::Key_Backspace);
        delegate.setModelData(line, &cells, cells.index(0, 0));
        QVERIFY(cells.data(cells.index(0, 0)).isValid());
        QCOMPARE(cells.data(cells.index(0, 0)).toString(), QString());
    }

    // A number's cell takes what can make a number of its kind; letters go nowhere.
    void gridEditorOfANumberTakesNoLetters_data()
    {
        // The editor judges each key as it comes, so a refused one simply leaves no trace:
        // "-12ab3" becomes "-123", and an integer's "1.5" becomes "15" because the point is
        // dropped. The text row shows that other columns are not filtered.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("integer") << int(data::CompareKind::Integer) << "-12ab3" << "-123";
        QTest::newRow("integer, no decimals") << int(data::CompareKind::Integer) << "1.5" << "15";
        QTest::newRow("numeric") << int(data::CompareKind::Decimal) << "12.3x4" << "12.34";
        QTest::newRow("numeric, decimal comma") << int(data::CompareKind::Decimal) << "12,5" << "12,5";
        QTest::newRow("double") << int(data::CompareKind::Float) << "1.5e-3q0" << "1.5e-30";
        QTest::newRow("text") << int(data::CompareKind::Text) << "12ab" << "12ab";
    }
    void gridEditorOfANumberTakesNoLetters()
    {
        QFETCH(int, kind);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QStandardItemModel cells(1, 1);
        // The kind comes from the cell under its own role, and createEditor reads it there; the
        // cell's value plays no part.
        cells.setData(cells.index(0, 0), kind, data::CompareKindRole);
        data::DataGridDelegate delegate;
        std::unique_ptr<QWidget> editor(delegate.createEditor(nullptr, QStyleOptionViewItem(), cells.index(0, 0)));
        auto* line = qobject_cast<QLineEdit*>(editor.get());
        QVERIFY(line);
        // keyClicks sends one key after another, as a user would. setText would go round the check
        // made while typing.
        QTest::keyClicks(line, typed);
        QCOMPARE(line->text(), kept);
    }

    // A text the model refuses (bytes that are no hexadecimal digits) is not lost behind its
    // message: the cell's editor opens again holding it; Escape drops it, a corrected text goes.
    void gridEditorKeepsARefusedText()
    {
        // Stands for a result model that takes hexadecimal digits only. It refuses a value with a
        // "z" by returning false, the same sign the delegate gets from the real one.
        struct Refusing : QStandardItemModel {
            using QStandardItemModel::QStandardItemModel;
            bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override
            {
                if (role == Qt::EditRole && value.toString().contains(u'z'))
                    return false;
                return QStandardItemModel::setData(index, value, role);
            }
        } cells(2, 1);
        cells.setData(cells.index(0, 0), QStringLiteral("00"));
        QTableView view;
        view.setModel(&cells);
        data::DataGridDelegate delegate;
        view.setItemDelegate(&delegate);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The view puts its editors into the viewport, and a closed one may stay there hidden
        // until it is deleted, so the visible one is looked for.
        const auto openEditor = [&view]() -> QLineEdit* {
            for (QLineEdit* line : view.viewport()->findChildren<QLineEdit*>())
                if (line->isVisible())
                    return line;
            return nullptr;
        };
        view.setCurrentIndex(cells.index(0, 0));
        view.edit(cells.index(0, 0));
        // The QPointer follows the first editor into its deletion. The comparison below needs it
        // to tell the reopened editor from the one that has just closed.
        QPointer<QLineEdit> first = openEditor();
        QVERIFY(first);
        first->selectAll();
        QTest::keyClicks(first, QStringLiteral("0z"));
        QTest::keyClick(first, Qt::Key_Return);
        // The new editor opens from the event loop after the old one has closed, so the test waits
        // until one is there that is not the first.
        QTRY_VERIFY(openEditor() && openEditor() != first.data());
        QCOMPARE(openEditor()->text(), QStringLiteral("0z"));
        QCOMPARE(view.currentIndex(), cells.index(0, 0));
        QCOMPARE(cells.data(cells.index(0, 0)).toString(), QStringLiteral("00"));
        // Corrected, it goes to the model.
        QLineEdit* again = openEditor();
        // Takes the "z" away and leaves "0"; with the "f" typed next the text is "0f", which the
        // model accepts.
        QTest::keyClick(again, Qt::Key_Backspace);
        QTest::keyClicks(again, QStringLiteral("f"));
        QTest::keyClick(again, Qt::Key_Return);
        QTRY_COMPARE(cells.data(cells.index(0, 0)).toString(), QStringLiteral("0f"));
        // Escape drops a refused text the user no longer wants.
        view.edit(cells.index(0, 0));
        QTRY_VERIFY(openEditor());
        QPointer<QLineEdit> third = openEditor();
        third->selectAll();
        QTest::keyClicks(third, QStringLiteral("zz"));
        QTest::keyClick(third, Qt::Key_Return);
        QTRY_VERIFY(openEditor() && openEditor() != third.data());
        // The dropped text must not open the editor a third time. The cell keeps "0f" from the
        // correction, not the "zz" refused since.
        QTest::keyClick(openEditor(), Qt::Key_Escape);
        QTRY_VERIFY(!openEditor());
        QCOMPARE(cells.data(cells.index(0, 0)).toString(), QStringLiteral("0f"));
    }

    void releaseEndsTheTransaction_data()
    {
        // Both rows post the same change and release the frame in the same way; the flag that the
        // program is ending alone decides between commit and rollback. Each uses a person of its
        // own, so the committed name does not decide the other case.
        QTest::addColumn<bool>("ending");
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("kept");
        QTest::newRow("closed by the user: committed") << false << 5 << true;
        QTest::newRow("program ending: rolled back") << true << 6 << false;
    }

    void releaseEndsTheTransaction()
    {
        QFETCH(bool, ending);
        QFETCH(int, id);
        QFETCH(bool, kept);
        QByteArray layout;
        auto owned = openFrame(QStringLiteral("select ID, NAME from PEOPLE where ID = %1").arg(id), &layout);
        QVERIFY(owned);
        data::ResultModel* model = owned->resultModel();
        QVERIFY(model->setData(model->index(0, 1), QStringLiteral("Renamed")));
        // post stores the row on the server within the open transaction. Until the release ends
        // that transaction no other connection sees the new name.
        QVERIFY(model->post());
        QTRY_VERIFY_WITH_TIMEOUT(!model->isPosting(), testsupport::eventBound());
        QVERIFY(owned->statusText(1) == QStringLiteral("Modified"));
        // The flag belongs to the whole program. The guard on the next line clears it on each way
        // out, as otherwise the frames of later tests would roll back when released.
        kito::setProgramEnding(ending);
        const auto notEnding = qScopeGuard([] { kito::setProgramEnding(false); });
        QPointer<TDataFrame> frame = owned.release();
        bool released = false;
        data::FreeDataFrame(frame, [&released](bool ok) { released = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(frame.isNull(), testsupport::eventBound());
        // The callback's argument says whether the transaction ended well, and this holds for the
        // rollback as for the commit.
        QVERIFY(released);
        // The release also wrote the layout into the bytes lent to the frame, without a call to
        // SaveLayout.
        QVERIFY(!layout.isEmpty());
        QString output;
        QString error;
        testsupport::TempDatabase::runIsql(QStringList{QStringLiteral("-q")} + testsupport::TempDatabase::isqlLogin(m_database->path()),
                                           QStringLiteral("select NAME from PEOPLE where ID = %1;").arg(id), &output, &error);
        QVERIFY2(output.contains(QStringLiteral("NAME")), qPrintable(output + error));
        // The second check compares the finding with the expectation, so it fails for a lost
        // commit and for a change that outlived the rollback. The check before it makes sure that
        // isql answered at all.
        QVERIFY2(output.contains(QStringLiteral("Renamed")) == kept, qPrintable(output + error));
    }

    // A window going right after it released its page, as the table and view editors do when
    // they close, disconnect or quit: the bytes the window lent are gone with it, and the commit
    // the release asked for still ends, in the event loop or as the program quits.
    void aPageOutlivedByItsCommitKeepsTheEdit_data()
    {
        QTest::addColumn<bool>("atQuit");
        QTest::addColumn<int>("id");
        QTest::newRow("event loop") << false << 7;
        QTest::newRow("program quits") << true << 8;
    }
    void aPageOutlivedByItsCommitKeepsTheEdit()
    {
        QFETCH(bool, atQuit);
        QFETCH(int, id);
        data::registerShellServices();
        // Registering only adds a step to the program's start. Running the stage executes it, and
        // after that the shell has a provider to create pages with.
        shell::programSteps().run(shell::ProgramStage::Initialise);
        auto* window = new QWidget;
        // The bytes and the window are on the heap so that the test can destroy them at a moment
        // of its choosing, before the commit has ended.
        auto layout = std::make_unique<QByteArray>();
        std::unique_ptr<shell::DataPage> page = shell::dataPageProvider()->createDataPage(window, layout.get(), nullptr);
        QPointer<TDataFrame> frame = qobject_cast<TDataFrame*>(page->widget());
        QVERIFY(frame);
        frame->SetConnectionSettings(testfixture::embeddedSettings(m_database->path()), {});
        page->setSqlText(QStringLiteral("select ID, NAME from PEOPLE where ID = %1").arg(id));
        QSignalSpy opened(frame.data(), &TDataFrame::dataOpened);
        page->openData();
        QVERIFY(opened.wait(testsupport::eventBound()));
        data::ResultModel* model = frame->resultModel();
        const QString renamed = QStringLiteral("Kept %1").arg(id);
        // The other tests read the rows as the fixture made them.
        const auto restore = qScopeGuard([this, id] {
            // ID 8 is one of the 'City 1' rows, and exportDataReadsTheWholeQueryInTheGridsOrder
            // expects "Person 8" in its file, so the names go back even after a failed check.
            testsupport::TempDatabase::runIsql(testsupport::TempDatabase::isqlLogin(m_database->path()),
                                               QStringLiteral("update PEOPLE set NAME = 'Person %1' where ID = %1; commit;").arg(id),
                                               nullptr, nullptr);
        });
        QVERIFY(model->setData(model->index(0, 1), renamed));
        QVERIFY(model->post());
        QTRY_VERIFY_WITH_TIMEOUT(!model->isPosting(), testsupport::eventBound());

        // The release starts the commit and returns. Then the page, the bytes and the window go
        // while it may still run, so the frame must by now use none of them.
        page->release({});
        page.reset();
        layout.reset();
        delete window;
        if (atQuit) {
            // As the program quits no event loop is left to bring the commit's end, so this call
            // has to see it through itself: the frame is gone when it returns, with no wait in
            // between.
            data::TDataFrame::finishDetachedFrames();
            QVERIFY(frame.isNull());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(frame.isNull(), testsupport::eventBound());
        }
        QString output;
        QString error;
        testsupport::TempDatabase::runIsql(QStringList{QStringLiteral("-q")} + testsupport::TempDatabase::isqlLogin(m_database->path()),
                                           QStringLiteral("select NAME from PEOPLE where ID = %1;").arg(id), &output, &error);
        // The name contains the ID, so "Kept 7" cannot be mistaken for what the other row left.
        QVERIFY2(output.contains(renamed), qPrintable(output + error));
    }

    // A page dropped without a release (the SQL editor's as it goes) takes its frame with it at
    // once, while the window's connection and bytes are still there to be used.
    void aPageDroppedWithoutReleaseTakesItsFrame()
    {
        data::registerShellServices();
        shell::programSteps().run(shell::ProgramStage::Initialise);
        QWidget window;
        QByteArray layout;
        // The connection and the bytes are declared before the page and so outlive it in this
        // function. The frame uses both while it is destroyed.
        model::BackgroundConnection shared;
        QSignalSpy ready(&shared, &model::BackgroundConnection::opened);
        shared.open(testfixture::embeddedSettings(m_database->path()));
        QVERIFY(ready.wait(testsupport::eventBound()));
        std::unique_ptr<shell::DataPage> page = shell::dataPageProvider()->createDataPage(&window, &layout, nullptr, &shared);
        QPointer<TDataFrame> frame = qobject_cast<TDataFrame*>(page->widget());
        page->setSqlText(QStringLiteral("select ID, NAME from PEOPLE order by ID"));
        QSignalSpy opened(frame.data(), &TDataFrame::dataOpened);
        page->openData();
        QVERIFY(opened.wait(testsupport::eventBound()));
        // No release came first. The frame must be deleted within this call, which the next line
        // checks without running the event loop, and it still writes its layout into the window's
        // bytes.
        page.reset();
        QVERIFY(frame.isNull());
        QVERIFY(!layout.isEmpty());
    }

    void formViewShowsAndEditsTheCurrentRecord()
    {
        auto frame = openFrame(QStringLiteral("select * from FORMS order by ID"));
        QVERIFY(frame);
        data::FormPage* form = frame->formPage();
        // A colour that no palette gives by chance, so finding it on a caption means that the form
        // put it there.
        const QColor nullColor(Qt::magenta);
        form->setNullColor(nullColor);
        // The pages are the grid 0, the form 1 and the print 2. The form's boxes exist only while
        // its page is the current one.
        frame->pageTabs()->setCurrentIndex(1);
        QVERIFY(form->formPanel()->isVisibleTo(form));
        data::ResultModel* model = frame->resultModel();

        QAbstractButton* nullS = form->nullCheck(QStringLiteral("S"));
        QVERIFY(nullS && nullS->isChecked() && nullS->isEnabled());
        QCOMPARE(nullS->palette().color(QPalette::WindowText), nullColor);
        // A truth value has no separate "Null" box: its own check box has a third, grayed state
        // for that.
        QVERIFY(!form->nullCheck(QStringLiteral("FLAG")));
        auto* flag = qobject_cast<kito::TkitoCheckBox*>(form->editorOf(QStringLiteral("FLAG")));
        QVERIFY(flag && flag->isChecked());
        QCOMPARE(flag->geometry().width(), 250);
        auto* big = qobject_cast<kito::TkitoDBEdit*>(form->editorOf(QStringLiteral("BIG")));
        QVERIFY(big);
        QCOMPARE(big->text(), QStringLiteral("9223372036854775807"));
        // Numbers and dates are typed edits with their side button; exact numbers stay text.
        QCOMPARE(big->ValueKind(), kito::TValueKind::vkInteger);
        QVERIFY(big->RightControl());
        QCOMPARE(qobject_cast<kito::TkitoDBEdit*>(form->editorOf(QStringLiteral("D")))->ValueKind(), kito::TValueKind::vkDate);
        QCOMPARE(qobject_cast<kito::TkitoDBEdit*>(form->editorOf(QStringLiteral("TS")))->ValueKind(),
                 kito::TValueKind::vkDateTime);
        // A NUMERIC gets no side button, unlike BIGINT, DATE and TIMESTAMP; its text with the two
        // decimals is shown whole.
        QVERIFY(!qobject_cast<kito::TkitoDBEdit*>(form->editorOf(QStringLiteral("AMOUNT")))->RightControl());
        QCOMPARE(qobject_cast<QLineEdit*>(form->editorOf(QStringLiteral("AMOUNT")))->text(),
                 QStringLiteral("1234567890123456.78"));
        auto* notes = qobject_cast<QPlainTextEdit*>(form->editorOf(QStringLiteral("NOTES")));
        QVERIFY(notes);
        QCOMPARE(notes->height(), 60);
        QVERIFY(!qobject_cast<QPlainTextEdit*>(form->editorOf(QStringLiteral("BIN"))));
        // A binary BLOB has no edit but a label with its length. The length is read in the
        // background, so the label is waited for.
        QTRY_COMPARE(form->editorOf(QStringLiteral("BIN"))->findChild<QLabel*>()->text(), QStringLiteral("2 bytes"));
        QCOMPARE(qobject_cast<QPlainTextEdit*>(form->editorOf(QStringLiteral("S")))->height(), 38);

        // Unchecking "Null" puts an empty value in and leaves the record in edit.
        QTest::mouseClick(nullS, Qt::LeftButton);
        // Row 0 is in edit, but nothing is sent yet: the change stays in the model until it is
        // posted.
        QCOMPARE(model->editRow(), 0);
        QVERIFY(!model->isNull(0, 1));
        QCOMPARE(model->data(model->index(0, 1), Qt::EditRole).toString(), QString());
        QCOMPARE(nullS->palette().color(QPalette::WindowText), QPalette().color(QPalette::WindowText));
        QVERIFY(!model->isPosting());
        QAbstractButton* nullBig = form->nullCheck(QStringLiteral("BIG"));
        // The first click on the box makes the number NULL and empties its edit. The second takes
        // NULL off again, and a number then starts from 0, not from the value it had before.
        QTest::mouseClick(nullBig, Qt::LeftButton);
        QVERIFY(model->isNull(0, 2));
        QCOMPARE(big->text(), QString());
        QTest::mouseClick(nullBig, Qt::LeftButton);
        QCOMPARE(model->data(model->index(0, 2), Qt::EditRole).toString(), QStringLiteral("0"));
        QCOMPARE(big->text(), QStringLiteral("0"));

        // Cancel brings the values and the caption colours back.
        frame->navigator()->Button(kito::TkitoNavigateBtn::knbCancel)->click();
        // The edit held two changed fields, S and BIG. Cancel drops the record's edit as a whole,
        // so the "Null" box, its colour and the number go back together.
        QCOMPARE(model->editRow(), -1);
        QVERIFY(nullS->isChecked());
        QCOMPARE(nullS->palette().color(QPalette::WindowText), nullColor);
        QCOMPARE(big->text(), QStringLiteral("9223372036854775807"));

        // Moving to the next record posts what was typed and shows the next values.
        auto* text = qobject_cast<QPlainTextEdit*>(form->editorOf(QStringLiteral("S")));
        text->setPlainText(QStringLiteral("typed in form"));
        // setPlainText clears the document's modified mark, and the form goes by that mark to know
        // what was typed. Without this line the text would count as loaded and not be posted.
        text->document()->setModified(true);
        frame->navigator()->Button(kito::TkitoNavigateBtn::knbNext)->click();
        // The form is on the next record at once, while the first one is still being stored. The
        // checks of the second record wait for the post to end, so they see the final state.
        QCOMPARE(form->currentRow(), 1);
        QVERIFY(model->isPosting());
        QTRY_VERIFY_WITH_TIMEOUT(!model->isPosting(), testsupport::eventBound());
        QCOMPARE(model->editRow(), -1);
        QCOMPARE(model->data(model->index(0, 1), Qt::EditRole).toString(), QStringLiteral("typed in form"));
        QCOMPARE(qobject_cast<QPlainTextEdit*>(form->editorOf(QStringLiteral("S")))->toPlainText(), QStringLiteral("second"));
        QVERIFY(form->nullCheck(QStringLiteral("BIG"))->isChecked());
        // A NULL truth value is neither True nor False: its box is grayed, as the grid's is.
        QCOMPARE(qobject_cast<kito::TkitoCheckBox*>(form->editorOf(QStringLiteral("FLAG")))->State(),
                 kito::TCheckBoxState::cbGrayed);
        QCOMPARE(form->editorOf(QStringLiteral("BIN"))->findChild<QLabel*>()->text(), QStringLiteral("(Blob)"));

        // A read-only frame disables every box.
        frame->SetReadOnly(true);
        // The form builds its boxes when its page is entered, so going away and back makes them
        // anew for the read-only frame.
        frame->pageTabs()->setCurrentIndex(0);
        frame->pageTabs()->setCurrentIndex(1);
        for (kito::TkitoCheckBox* box : form->formPanel()->findChildren<kito::TkitoCheckBox*>())
            QVERIFY2(!box->isEnabled(), qPrintable(box->objectName()));
        QVERIFY(qobject_cast<kito::TkitoDBEdit*>(form->editorOf(QStringLiteral("BIG")))->isReadOnly());
        frame->pageTabs()->setCurrentIndex(0);
        // Leaving the page takes the boxes down, so a pointer to one must not be kept over a
        // change of page.
        QVERIFY(form->formPanel()->findChildren<kito::TkitoCheckBox*>().isEmpty());
    }

    // The typed edits show a date or time as the value itself: a fraction of a second is shown,
    // never rounded up into the next second, day or year, and a record posted with the edits
    // untouched changes nothing.
    void formTypedEditsShowDatesAndTimesExactly()
    {
        auto frame = openFrame(QStringLiteral(
            "select ID, TIMESTAMP '9999-12-31 23:59:59.9999' as LATEST, TIMESTAMP '0001-01-01 00:00:00' as EARLIEST,"
            " TIME '23:59:59.9999' as LAST_TICK, DATE '9999-12-31' as LAST_DAY from FORMS where ID = 1"));
        QVERIFY(frame);
        frame->pageTabs()->setCurrentIndex(1);
        data::FormPage* form = frame->formPage();
        // A field without a typed edit gives a text that no check below accepts, so the failure
        // names the cause and the lambda does not follow a null pointer.
        const auto shown = [form](const char* field) {
            auto* edit = qobject_cast<kito::TkitoDBEdit*>(form->editorOf(QString::fromLatin1(field)));
            return edit ? edit->text() : QStringLiteral("(no edit)");
        };
        const QString latest = shown("LATEST");
        // The parts are looked for one by one because the order of day and month is the display
        // format's business. A fraction rounded up would make 23:59:59.9999 the first instant of
        // the year 10000, which the last condition rules out.
        QVERIFY2(latest.contains(QStringLiteral("9999")) && latest.contains(QStringLiteral("31"))
                     && latest.contains(QStringLiteral("23:59:59.9999")) && !latest.contains(QStringLiteral("10000")),
                 qPrintable(latest));
        const QString earliest = shown("EARLIEST");
        QVERIFY2(earliest.contains(QStringLiteral("0001")) && earliest.contains(QStringLiteral("00:00:00")), qPrintable(earliest));
        QCOMPARE(shown("LAST_TICK"), QStringLiteral("23:59:59.9999"));
        const QString lastDay = shown("LAST_DAY");
        QVERIFY2(lastDay.contains(QStringLiteral("9999")) && lastDay.contains(QStringLiteral("31")), qPrintable(lastDay));
        // Each value is shown whole, not scrolled so that a cut "31 Dec" reads "1 Dec".
        for (const char* field : {"LATEST", "EARLIEST", "LAST_TICK", "LAST_DAY"}) {
            auto* edit = qobject_cast<kito::TkitoDBEdit*>(form->editorOf(QString::fromLatin1(field)));
            QVERIFY(edit);
            // The edit would show a longer text scrolled and cut, so the width of the text is
            // measured against the room inside the frame.
            QVERIFY2(edit->fontMetrics().horizontalAdvance(edit->text()) < edit->contentsRect().width(), field);
        }
        // Nothing was typed: the form hands nothing to the record.
        QVERIFY(form->commitEdits());
        QCOMPARE(frame->resultModel()->editRow(), -1);
    }

    // The typed edits show a number as the grid's editor does, in a text that reads back as the
    // value itself (sign of a zero included), and a record posted with them untouched keeps
    // every bit of its numbers.
    void formTypedEditsShowNumbersAsTheGridAndKeepThem_data()
    {
        // Each row names a record of FORM_NUMBERS with the texts its three numbers must show. 0.1
        // + 0.2 needs seventeen digits to read back as the same double, and 5e-324 is the whole of
        // 2 to the power of -1074. A zero NUMERIC shows its four decimals, 0.0000.
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("realNumber");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("big");
        QTest::newRow("negative zero, largest") << 1 << "-0" << "922337203685477.5807" << "9223372036854775807";
        QTest::newRow("1e300, smallest") << 2 << "1e+300" << "-922337203685477.5808" << "-9223372036854775808";
        QTest::newRow("smallest normal double") << 3 << "2.2250738585072014e-308" << "0.0001" << "1";
        QTest::newRow("subnormal double") << 4 << "5e-324" << "-0.0001" << "-1";
        QTest::newRow("0.1 + 0.2") << 5 << "0.30000000000000004" << "0.0000" << "0";
        QTest::newRow("largest double") << 6 << "1.7976931348623157e+308" << "0.0000" << "0";
    }
    void formTypedEditsShowNumbersAsTheGridAndKeepThem()
    {
        QFETCH(int, id);
        QFETCH(QString, realNumber);
        QFETCH(QString, amount);
        QFETCH(QString, big);
        const QString sql = QStringLiteral("select * from FORM_NUMBERS where ID = %1").arg(id);
        // In the order of the table's columns after ID, so the field at index i is the result's
        // column i + 1. The loops below count from column 1 for this reason.
        const QList<std::pair<QString, QString>> numbers{
            {QStringLiteral("REAL_NUMBER"), realNumber}, {QStringLiteral("AMOUNT"), amount}, {QStringLiteral("BIG"), big}};
        auto owned = openFrame(sql);
        QVERIFY(owned);
        owned->show();
        QVERIFY(QTest::qWaitForWindowExposed(owned.get()));
        owned->pageTabs()->setCurrentIndex(1);
        data::FormPage* form = owned->formPage();
        data::ResultModel* model = owned->resultModel();
        for (int column = 1; column <= int(numbers.size()); ++column) {
            const auto& [field, text] = numbers[column - 1];
            auto* edit = qobject_cast<kito::TkitoDBEdit*>(form->editorOf(field));
            QVERIFY2(edit, qPrintable(field));
            // The model and the box are compared with the same text, so grid and form cannot drift
            // apart even where both would read back correctly.
            QCOMPARE(model->data(model->index(0, column), Qt::EditRole).toString(), text);
            QCOMPARE(edit->text(), text);
            // Entering and leaving the box without typing shows the same and hands nothing over.
            edit->setFocus();
            // Focus moves from one box to the next, and leaving a box is the moment its text could
            // be handed over. Waiting for the focus makes sure that this has happened.
            QTRY_VERIFY(edit->hasFocus());
            QCOMPARE(edit->text(), text);
        }
        auto* note = qobject_cast<QPlainTextEdit*>(form->editorOf(QStringLiteral("NOTE")));
        QVERIFY(note);
        // Takes the focus from the last number. No record is in edit after that, so walking
        // through the boxes has written nothing.
        note->setFocus();
        QTRY_VERIFY(note->hasFocus());
        QCOMPARE(model->editRow(), -1);

        // Another field typed and the record posted: the numbers go back as they came.
        QTest::keyClicks(note, QStringLiteral("typed"));
        QCOMPARE(model->editRow(), 0);
        // The posted record has a change in NOTE alone. Numbers rebuilt from their shown texts
        // would go with it here if the form handed them over.
        owned->navigator()->Button(kito::TkitoNavigateBtn::knbPost)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!model->isPosting() && model->editRow() < 0, testsupport::eventBound());
        QPointer<TDataFrame> released = owned.release();
        data::FreeDataFrame(released, {});
        QTRY_VERIFY_WITH_TIMEOUT(released.isNull(), testsupport::eventBound());

        // The first frame is released and its rows are fetched anew, so the comparison sees what
        // the database holds and not what the model remembered.
        auto reread = openFrame(sql);
        QVERIFY(reread);
        data::ResultModel* stored = reread->resultModel();
        QCOMPARE(stored->data(stored->index(0, 4), Qt::EditRole).toString(), QStringLiteral("typed"));
        for (int column = 1; column <= int(numbers.size()); ++column)
            QCOMPARE(stored->data(stored->index(0, column), Qt::EditRole).toString(), numbers[column - 1].second);
    }

    void formMemoOpensTheMainWindowsBlobMenu()
    {
        // The main window has to exist before the click, because its BLOB menu is the one the memo
        // opens.
        shell::MainForm mainForm;
        auto frame = openFrame(QStringLiteral("select * from FORMS order by ID"));
        QVERIFY(frame);
        frame->pageTabs()->setCurrentIndex(1);
        auto* memo = qobject_cast<QPlainTextEdit*>(frame->formPage()->editorOf(QStringLiteral("NOTES")));
        QVERIFY(memo);
        // A text edit gets its mouse events on the viewport, so the click goes there. The control
        // that the menu works on is the memo itself, as the next line checks.
        QTest::mouseClick(memo->viewport(), Qt::RightButton, {}, QPoint(10, 10));
        QCOMPARE(mainForm.BlobControl(), memo);
        QTRY_VERIFY(mainForm.BlobMenu()->isVisible());
        mainForm.BlobMenu()->hide();
    }

    void formViewPostsThroughTheNavigator()
    {
        auto owned = openFrame(QStringLiteral("select * from FORMS where ID = 2"));
        QVERIFY(owned);
        owned->pageTabs()->setCurrentIndex(1);
        data::FormPage* form = owned->formPage();
        data::ResultModel* model = owned->resultModel();
        auto* big = qobject_cast<QLineEdit*>(form->editorOf(QStringLiteral("BIG")));
        // The record's fields are NULL and their boxes empty, so the keys make up the whole text.
        // This is the smallest BIGINT, whose digits without the sign would already be out of
        // range.
        QTest::keyClicks(big, QStringLiteral("-9223372036854775808"));
        auto* amount = qobject_cast<QLineEdit*>(form->editorOf(QStringLiteral("AMOUNT")));
        QTest::keyClicks(amount, QStringLiteral("9999999999999999.99"));
        // The box was grayed for NULL, and one click makes it TRUE, which the query below finds.
        QTest::mouseClick(qobject_cast<QAbstractButton*>(form->editorOf(QStringLiteral("FLAG"))), Qt::LeftButton);
        QTest::mouseClick(form->nullCheck(QStringLiteral("S")), Qt::LeftButton); // now NULL
        QTest::mouseClick(form->nullCheck(QStringLiteral("D")), Qt::LeftButton); // day 0 of the calendar
        QTest::mouseClick(form->nullCheck(QStringLiteral("TS")), Qt::LeftButton);
        owned->navigator()->Button(kito::TkitoNavigateBtn::knbPost)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!model->isPosting() && model->editRow() < 0, testsupport::eventBound());
        // The value is still NULL in the model after the post, so the row was not filled with an
        // empty string on its way.
        QVERIFY(model->isNull(0, 1));
        const QString output = releaseAndRead(
            std::move(owned), QStringLiteral("select BIG, AMOUNT, FLAG, coalesce(S, 'was null'), D, TS from FORMS where ID = 2;"));
        QVERIFY2(output.contains(QStringLiteral("-9223372036854775808")), qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("9999999999999999.99")), qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("<true>")) || output.contains(QStringLiteral("TRUE")), qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("was null")), qPrintable(output));
        // Clearing "Null" on a date gives the calendar's day 0, 1899-12-30, and the TIMESTAMP
        // shows it with midnight as its time.
        QVERIFY2(output.contains(QStringLiteral("1899-12-30 00:00:00")), qPrintable(output));
    }

    // The first key typed into any row of the form puts the record in edit, and the navigator
    // offers Post at once; nothing waits for the text to be handed over.
    void formTypingEntersEditAtTheFirstKey_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("text row") << QStringLiteral("NAME");
        QTest::newRow("typed number") << QStringLiteral("BIG");
        QTest::newRow("text BLOB memo") << QStringLiteral("MEMO");
    }
    void formTypingEntersEditAtTheFirstKey()
    {
        QFETCH(QString, field);
        auto frame = openFrame(QStringLiteral("select * from TYPED where ID = 1"));
        QVERIFY(frame);
        frame->pageTabs()->setCurrentIndex(1);
        data::ResultModel* model = frame->resultModel();
        QWidget* editor = frame->formPage()->editorOf(field);
        QVERIFY(editor);
        // The memo stays read-only until its BLOB has been read. A key sent earlier would be
        // ignored and the test would fail for the wrong reason.
        if (auto* memo = qobject_cast<QPlainTextEdit*>(editor))
            QTRY_VERIFY(!memo->isReadOnly());
        QAbstractButton* post = frame->navigator()->Button(kito::TkitoNavigateBtn::knbPost);
        QVERIFY(!post->isEnabled());
        editor->setFocus();
        // One key must be enough. No focus change follows, so the record can only have gone into
        // edit through the keystroke itself.
        QTest::keyClick(editor, Qt::Key_7);
        QCOMPARE(model->editRow(), 0);
        QVERIFY(post->isEnabled());
        // The frame also counts the text still in the box, which is what a window asks before it
        // goes on.
        QVERIFY(frame->hasPendingEdit());
    }

    // Text typed into the form and never handed over by a focus change is posted before the
    // transaction ends: the window's Commit and the page's release (closing, disconnecting).
    void formTextIsKeptByCommitAndRelease_data()
    {
        QTest::addColumn<bool>("release");
        QTest::addColumn<int>("id");
        QTest::newRow("commit") << false << 2;
        QTest::newRow("release") << true << 3;
    }
    void formTextIsKeptByCommitAndRelease()
    {
        QFETCH(bool, release);
        QFETCH(int, id);
        auto frame = openFrame(QStringLiteral("select * from TYPED where ID = %1").arg(id));
        QVERIFY(frame);
        frame->pageTabs()->setCurrentIndex(1);
        auto* name = qobject_cast<QPlainTextEdit*>(frame->formPage()->editorOf(QStringLiteral("NAME")));
        QVERIFY(name);
        name->setFocus();
        // The caret goes behind the text, so "Name 2" becomes "Name 2X" and the check can tell an
        // added letter from a replaced value.
        name->moveCursor(QTextCursor::End);
        QTest::keyClicks(name, QStringLiteral("X"));
        // Typed, and not handed over yet: no focus change happened.
        QVERIFY(name->document()->isModified());
        const QString query = QStringLiteral("select NAME from TYPED where ID = %1;").arg(id);
        QString output;
        if (release) {
            output = releaseAndRead(std::move(frame), query);
        } else {
            // The commit runs in the background. The signal's first argument says whether it
            // succeeded, and the fetch after it must not start earlier.
            QSignalSpy ended(frame->resultModel(), &data::ResultModel::transactionEnded);
            frame->Commit();
            QVERIFY(ended.wait(testsupport::eventBound()));
            QVERIFY(ended.constFirst().constFirst().toBool());
            // A fresh query on a connection of its own sees what was committed.
            auto reader = openFrame(query.chopped(1));
            QVERIFY(reader);
            output = reader->resultModel()->data(reader->resultModel()->index(0, 0)).toString();
        }
        QVERIFY2(output.contains(QStringLiteral("Name %1X").arg(id)), qPrintable(output));
    }

    // What a box of the form holds goes into its record on every way out of the form, not only
    // on a focus change: another page, the print page, Refresh, a sort, a filter that hides the
    // record, a reset of the columns. Committed, the database holds it.
    void formTextIsHandedOverOnEveryWayOut_data()
    {
        // IDs 1 to 6 are used here and 7 to 12 are their untouched partners, six further on. The
        // last row of the table, 13, belongs to the test of the "Null" boxes.
        QTest::addColumn<QString>("wayOut");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("stored");
        QTest::newRow("grid view, text") << "grid" << "NAME" << 1 << "Typed";
        QTest::newRow("print data, memo") << "print" << "MEMO" << 2 << "memoTyped";
        QTest::newRow("refresh, number") << "refresh" << "N" << 3 << "4242";
        QTest::newRow("sort, text") << "sort" << "NAME" << 4 << "Typed";
        QTest::newRow("filter hiding the record, number") << "filter" << "N" << 5 << "4242";
        QTest::newRow("reset grid columns, number") << "reset" << "N" << 6 << "4242";
    }
    void formTextIsHandedOverOnEveryWayOut()
    {
        QFETCH(QString, wayOut);
        QFETCH(QString, field);
        QFETCH(int, id);
        QFETCH(QString, stored);
        // A second record, which the way out must leave as it is.
        auto frame = openFrame(QStringLiteral("select * from LEAVING where ID in (%1, %1 + 6) order by ID").arg(id));
        QVERIFY(frame);
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        frame->pageTabs()->setCurrentIndex(1);
        QWidget* box = frame->formPage()->editorOf(field);
        QVERIFY(box);
        // The memo can take keys once its text has been read. The other boxes have their value
        // from the start.
        if (field == QStringLiteral("MEMO"))
            QTRY_VERIFY(!static_cast<QPlainTextEdit*>(box)->isReadOnly());
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        // Behind the memo's stored text, so "memo" becomes "memoTyped". In the number's box, which
        // is no QPlainTextEdit, the digits go into an empty edit.
        if (auto* text = qobject_cast<QPlainTextEdit*>(box))
            text->moveCursor(QTextCursor::End);
        QTest::keyClicks(box, field == QStringLiteral("N") ? QStringLiteral("4242") : QStringLiteral("Typed"));
        // Set up for the ways out that run the statement again; the spy must be there before the
        // click or the menu entry.
        QSignalSpy reopened(frame.get(), &TDataFrame::dataOpened);
        if (wayOut == QStringLiteral("grid") || wayOut == QStringLiteral("print")) {
            frame->pageTabs()->setCurrentIndex(wayOut == QStringLiteral("grid") ? 0 : 2);
        } else if (wayOut == QStringLiteral("refresh")) {
            frame->navigator()->Button(kito::TkitoNavigateBtn::knbRefresh)->click();
            QVERIFY(reopened.wait(testsupport::eventBound()));
        } else if (wayOut == QStringLiteral("sort")) {
            // ID is an integer, so the rows held are sorted in place and no new dataOpened has to
            // be waited for. The order turns round, which moves the edited record while its text
            // is still in the box.
            frame->sortByColumn(0, false);
        } else if (wayOut == QStringLiteral("filter")) {
            data::FilterData filter;
            filter.operation1 = data::FilterOperation::Greater;
            // "Greater than its own ID" hides the edited record and leaves the other. A form that
            // handed its text over after the filter could write it into the wrong one.
            filter.value1 = QString::number(id);
            frame->applyFilter(0, filter);
        } else {
            // The entry is found by its text, with the & that marks its key. It runs the statement
            // again, so the rows are waited for.
            for (QAction* action : frame->gridMenu()->actions())
                if (action->text() == QStringLiteral("Re&set grid columns"))
                    action->trigger();
            QVERIFY(reopened.wait(testsupport::eventBound()));
        }
        // Both records come back in one line such as "1=Typed;7=null", so a text stored in the
        // neighbour is caught as well as one that was lost.
        const QString output = releaseAndRead(
            std::move(frame), QStringLiteral("select list(ID || '=' || coalesce(cast(%1 as varchar(20)), 'null'), ';') from "
                                             "(select * from LEAVING where ID in (%2, %2 + 6) order by ID);")
                                  .arg(field)
                                  .arg(id));
        // What the partner record holds from the script: "memo" in the BLOB and NULL in the other
        // two fields.
        const QString other = field == QStringLiteral("MEMO") ? QStringLiteral("memo") : QStringLiteral("null");
        const QString expected = QStringLiteral("%1=%2;%3=%4").arg(id).arg(stored).arg(id + 6).arg(other);
        QVERIFY2(output.contains(expected), qPrintable(output));
    }

    // Typing into a box of a NULL field clears its "Null" box at once, before the text is handed
    // over; ticking it again drops what the box typed, and the field stays NULL.
    void formNullBoxFollowsWhatIsTyped()
    {
        auto frame = openFrame(QStringLiteral("select * from LEAVING where ID = 13"));
        QVERIFY(frame);
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        frame->pageTabs()->setCurrentIndex(1);
        data::FormPage* form = frame->formPage();
        // One text field and one number, since the form uses different widgets for them and each
        // has to report its typing.
        for (const char* field : {"NAME", "N"}) {
            const QString name = QString::fromLatin1(field);
            QWidget* box = form->editorOf(name);
            QAbstractButton* null = form->nullCheck(name);
            QVERIFY(box && null && null->isChecked());
            box->setFocus();
            QTRY_VERIFY(box->hasFocus());
            QTest::keyClicks(box, QStringLiteral("77"));
            QVERIFY2(!null->isChecked(), field);
            // The colour goes back to the palette's together with the tick, so the caption does
            // not say NULL for a moment longer than the box.
            QCOMPARE(null->palette().color(QPalette::WindowText), QPalette().color(QPalette::WindowText));
        }
        // Another record's change of state refreshes the boxes: what is typed keeps them clear.
        form->refreshFromModel(true);
        QVERIFY(!form->nullCheck(QStringLiteral("NAME"))->isChecked());
        // This click ticks the box again. The typed "77" must go from the text box with it, or it
        // would be handed over later and replace the NULL.
        QTest::mouseClick(form->nullCheck(QStringLiteral("NAME")), Qt::LeftButton);
        QVERIFY(form->nullCheck(QStringLiteral("NAME"))->isChecked());
        QCOMPARE(qobject_cast<QPlainTextEdit*>(form->editorOf(QStringLiteral("NAME")))->toPlainText(), QString());
        const QString output = releaseAndRead(
            std::move(frame), QStringLiteral("select coalesce(NAME, 'null') || ':' || coalesce(N, 'null') from LEAVING where ID = 13;"));
        // NAME went back to NULL and N keeps its typed number, so dropping one box's text has not
        // touched the other's.
        QVERIFY2(output.contains(QStringLiteral("null:77")), qPrintable(output));
    }

    // A rollback drops what was typed with the transaction: the release after it posts nothing.
    void formTextGoesWithARollback()
    {
        auto frame = openFrame(QStringLiteral("select * from TYPED where ID = 4"));
        QVERIFY(frame);
        frame->pageTabs()->setCurrentIndex(1);
        auto* name = qobject_cast<QPlainTextEdit*>(frame->formPage()->editorOf(QStringLiteral("NAME")));
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("Z"));
        // The text is not in the model yet, only in the box. Straight after the call the box must
        // show the stored name again, or the release would post it.
        frame->Rollback();
        QVERIFY(!frame->hasPendingEdit());
        QCOMPARE(name->toPlainText(), QStringLiteral("Name 4"));
        const QString output = releaseAndRead(std::move(frame), QStringLiteral("select NAME from TYPED where ID = 4;"));
        // The release commits what is pending, so a "Z" found here would mean that the typed text
        // survived the rollback.
        QVERIFY2(output.contains(QStringLiteral("Name 4")) && !output.contains(QStringLiteral("Z")), qPrintable(output));
    }

    // A memo edits the whole text BLOB in place: its CR LF breaks stay CR LF, a new line typed
    // gets the value's own break, and the text is stored in the connection's character set.
    void formMemoKeepsLineEndsAndCharacters()
    {
        auto frame = openFrame(QStringLiteral("select * from TYPED where ID = 5"));
        QVERIFY(frame);
        frame->pageTabs()->setCurrentIndex(1);
        auto* memo = qobject_cast<QPlainTextEdit*>(frame->formPage()->editorOf(QStringLiteral("MEMO")));
        QVERIFY(memo);
        // The text widget holds line breaks as a single LF, whatever the value has, so the stored
        // CR LF shows as "\n". The widget's text alone can therefore not say how the value's lines
        // ended.
        QTRY_COMPARE(memo->toPlainText(), QStringLiteral("a\nb"));
        QVERIFY(!memo->isReadOnly());
        memo->setFocus();
        memo->moveCursor(QTextCursor::End);
        QTest::keyClick(memo, Qt::Key_Return);
        // Characters no key of the test's keyboard gives, as an input method hands them over.
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("Ωλ 中"));
        // The event goes straight to the memo with its text and no key code, as QTest has no keys
        // for these characters.
        QApplication::sendEvent(memo, &typed);
        frame->navigator()->Button(kito::TkitoNavigateBtn::knbPost)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!frame->resultModel()->isPosting() && frame->resultModel()->editRow() < 0, testsupport::eventBound());
        const QString output = releaseAndRead(
            std::move(frame),
            QStringLiteral("select replace(replace(MEMO, ascii_char(13), '<CR>'), ascii_char(10), '<LF>') from TYPED where ID = 5;"));
        // The query writes the breaks out as marks, since isql would print them as plain line
        // ends. The break typed with Return has become CR LF like the first, and the four typed
        // characters came through unharmed.
        QVERIFY2(output.contains(QStringLiteral("a<CR><LF>b<CR><LF>Ωλ 中")), qPrintable(output));
    }

    // A memo holding a character that the connection's character set has no place for is
    // refused with the field's message when the record is posted or the grid moves to another
    // record; the text stays in the memo, its record current and in edit.
    void formMemoRefusesCharactersItsCharacterSetLacks()
    {
        TDataFrame frame;
        model::ConnectionSettings settings = testfixture::embeddedSettings(m_database->path());
        // This character set has the euro sign but no Chinese characters, so of the two typed
        // below the first could be stored and the second could not.
        settings.characterSet = QStringLiteral("WIN1252");
        frame.SetConnectionSettings(settings, {});
        frame.SetSQLText(QStringLiteral("select * from TYPED where ID in (9, 1) order by ID desc"));
        QSignalSpy opened(&frame, &TDataFrame::dataOpened);
        frame.OpenData();
        QVERIFY(opened.wait(testsupport::eventBound()));
        frame.pageTabs()->setCurrentIndex(1);
        auto* memo = qobject_cast<QPlainTextEdit*>(frame.formPage()->editorOf(QStringLiteral("MEMO")));
        QTRY_VERIFY(!memo->isReadOnly());
        memo->moveCursor(QTextCursor::End);
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("€中"));
        QApplication::sendEvent(memo, &typed);
        // Takes the place of the user for message boxes: it notes their texts and answers them, so
        // the refusal does not stop the test.
        testsupport::BoxAnswers boxes;
        frame.navigator()->Button(kito::TkitoNavigateBtn::knbPost)->click();
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts.constFirst().contains(QStringLiteral("MEMO")), qPrintable(boxes.texts.constFirst()));
        QVERIFY(!frame.resultModel()->isPosting());
        // The refused record stays in edit with nothing sent, and the memo still has both
        // characters, so the user can mend the text.
        QCOMPARE(frame.resultModel()->editRow(), 0);
        QCOMPARE(memo->toPlainText(), QStringLiteral("a\nb€中"));
        QVERIFY(frame.hasPendingEdit());

        // Moving in the grid would post the record and meets the same refusal, with a second box.
        // The grid then goes back to the row by itself, which happens in the event loop and so is
        // waited for.
        frame.grid()->setCurrentIndex(frame.proxy()->index(1, 0));
        QCOMPARE(boxes.texts.size(), 2);
        QTRY_COMPARE(frame.currentSourceRow(), 0);
        QCOMPARE(frame.formPage()->currentRow(), 0);
        QCOMPARE(memo->toPlainText(), QStringLiteral("a\nb€中"));
        QCOMPARE(frame.resultModel()->editRow(), 0);
        // Going back must not try to post again, as that would show a third box.
        QCOMPARE(boxes.texts.size(), 2);
        // Takes the refused text out of the way, so that the frame goes at the end of the test
        // with nothing pending.
        frame.Rollback();
    }

    // The "Null" box of a BLOB row stores NULL when ticked and an empty value when cleared,
    // for text and binary BLOBs alike.
    void formBlobNullBoxSetsNullAndEmpty_data()
    {
        // IDs 1 and 2 hold values and are ticked; 6 and 7 hold NULL and are cleared. The state
        // that the click finds decides what it does, so the rows name the record and not the
        // action.
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("stored");
        QTest::newRow("memo ticked") << QStringLiteral("MEMO") << 1 << QStringLiteral("was null");
        QTest::newRow("memo cleared") << QStringLiteral("MEMO") << 6 << QStringLiteral("length 0");
        QTest::newRow("binary ticked") << QStringLiteral("BIN") << 2 << QStringLiteral("was null");
        QTest::newRow("binary cleared") << QStringLiteral("BIN") << 7 << QStringLiteral("length 0");
    }
    void formBlobNullBoxSetsNullAndEmpty()
    {
        QFETCH(QString, field);
        QFETCH(int, id);
        QFETCH(QString, stored);
        auto frame = openFrame(QStringLiteral("select * from TYPED where ID = %1").arg(id));
        QVERIFY(frame);
        frame->pageTabs()->setCurrentIndex(1);
        QAbstractButton* nullBox = frame->formPage()->nullCheck(field);
        QVERIFY(nullBox);
        QVERIFY(nullBox->isEnabled());
        const bool wasNull = nullBox->isChecked();
        QTest::mouseClick(nullBox, Qt::LeftButton);
        QCOMPARE(nullBox->isChecked(), !wasNull);
        QCOMPARE(frame->resultModel()->editRow(), 0);
        frame->navigator()->Button(kito::TkitoNavigateBtn::knbPost)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!frame->resultModel()->isPosting() && frame->resultModel()->editRow() < 0, testsupport::eventBound());
        // Joining a text with NULL gives NULL in SQL, so coalesce answers 'was null' for a NULL
        // and 'length 0' for an empty value, which otherwise look alike in isql.
        const QString output = releaseAndRead(
            std::move(frame), QStringLiteral("select coalesce('length ' || octet_length(%1), 'was null') from TYPED where ID = %2;")
                                  .arg(field)
                                  .arg(id));
        QVERIFY2(output.contains(stored), qPrintable(output));
    }

    // The main window's BLOB menu on a form memo: "Save to file" writes the value's exact bytes,
    // "Load from file" makes a file's bytes the value; a file that cannot be read changes nothing.
    void formBlobMenuSavesAndLoadsFiles()
    {
        data::registerShellServices();
        shell::MainForm mainForm;
        QTemporaryDir folder;
        auto frame = openFrame(QStringLiteral("select * from TYPED where ID = 8"));
        QVERIFY(frame);
        frame->pageTabs()->setCurrentIndex(1);
        auto* memo = qobject_cast<QPlainTextEdit*>(frame->formPage()->editorOf(QStringLiteral("MEMO")));
        QTRY_VERIFY(!memo->isReadOnly());
        // The click makes the memo the control of the main window's BLOB menu. The menu is hidden
        // again, and its actions go on working on that control.
        QTest::mouseClick(memo->viewport(), Qt::RightButton, {}, QPoint(10, 10));
        QTRY_VERIFY(mainForm.BlobMenu()->isVisible());
        mainForm.BlobMenu()->hide();
        const auto action = [&mainForm](const char* name) {
            return mainForm.BlobMenu()->findChild<QAction*>(QString::fromLatin1(name));
        };
        QVERIFY(action("BlobSaveA")->isEnabled());
        QVERIFY(action("BlobLoadA")->isEnabled());

        const QString saved = folder.filePath(QStringLiteral("memo.txt"));
        {
            // Answers the next file box with this path and notes how it was opened. The block ends
            // its life before the next box gets another answer.
            testsupport::FileBoxAnswer answer(saved);
            action("BlobSaveA")->trigger();
            QCOMPARE(answer.opened, 1);
            QVERIFY(answer.saving);
        }
        QTRY_VERIFY(QFile::exists(saved));
        QFile savedFile(saved);
        QVERIFY(savedFile.open(QIODevice::ReadOnly));
        // The memo shows "a\nb", and yet the file has the CR of the stored value: the bytes are
        // written, not the widget's text.
        QCOMPARE(savedFile.readAll(), QByteArray("a\r\nb"));

        // Mixed line ends and a Greek capital in UTF-8, so both a normalised break and a changed
        // encoding would show in the file saved below.
        const QByteArray loadedBytes("line one\r\nline two\n\xce\xa9");
        const QString source = folder.filePath(QStringLiteral("load.txt"));
        QFile sourceFile(source);
        QVERIFY(sourceFile.open(QIODevice::WriteOnly));
        sourceFile.write(loadedBytes);
        sourceFile.close();
        {
            testsupport::BoxAnswers boxes;
            testsupport::FileBoxAnswer answer(folder.filePath(QStringLiteral("missing.bin")));
            action("BlobLoadA")->trigger();
            QCOMPARE(boxes.texts.size(), 1);
            QVERIFY2(boxes.texts.constFirst().contains(QStringLiteral("missing.bin")), qPrintable(boxes.texts.constFirst()));
            // The message names the file that cannot be read, and no record has gone into edit for
            // it.
            QCOMPARE(frame->resultModel()->editRow(), -1);
        }
        {
            testsupport::FileBoxAnswer answer(source);
            action("BlobLoadA")->trigger();
            QVERIFY(!answer.saving);
        }
        QCOMPARE(frame->resultModel()->editRow(), 0);
        // The memo shows both kinds of break as "\n", while the value keeps them apart, which the
        // next save proves.
        QCOMPARE(memo->toPlainText(), QStringLiteral("line one\nline two\nΩ"));

        // The binary row's bytes go out whole too.
        QTest::mouseClick(memo->viewport(), Qt::RightButton, {}, QPoint(10, 10));
        mainForm.BlobMenu()->hide();
        const QString savedMemo = folder.filePath(QStringLiteral("loaded.txt"));
        {
            testsupport::FileBoxAnswer answer(savedMemo);
            action("BlobSaveA")->trigger();
        }
        QTRY_VERIFY(QFile::exists(savedMemo));
        QFile again(savedMemo);
        QVERIFY(again.open(QIODevice::ReadOnly));
        // Saved without an edit in between, the value gives back the loaded bytes, though it has
        // not been posted yet.
        QCOMPARE(again.readAll(), loadedBytes);
        const QString savedBinary = folder.filePath(QStringLiteral("binary.bin"));
        QWidget* binary = frame->formPage()->editorOf(QStringLiteral("BIN"));
        QTest::mouseClick(binary, Qt::RightButton, {}, QPoint(5, 5));
        QCOMPARE(mainForm.BlobControl(), binary);
        mainForm.BlobMenu()->hide();
        {
            testsupport::FileBoxAnswer answer(savedBinary);
            action("BlobSaveA")->trigger();
        }
        QTRY_VERIFY(QFile::exists(savedBinary));
        QFile binaryFile(savedBinary);
        QVERIFY(binaryFile.open(QIODevice::ReadOnly));
        // The length is given because the value begins with a zero byte, at which a plain C string
        // would end. CR and LF inside binary data stay as they are.
        QCOMPARE(binaryFile.readAll(), QByteArray("\x00\xff\r\n", 4));
        frame->Rollback();
    }

    void formTypedEditsTakeTheCalculatorsAndTheCalendarsChoice()
    {
        auto owned = openFrame(QStringLiteral("select * from CALCS where ID = 1"));
        QVERIFY(owned);
        owned->show();
        QVERIFY(QTest::qWaitForWindowExposed(owned.get()));
        owned->pageTabs()->setCurrentIndex(1);
        data::FormPage* form = owned->formPage();
        const auto edit = [form](const char* field) {
            return qobject_cast<kito::TkitoDBEdit*>(form->editorOf(QString::fromLatin1(field)));
        };
        // These are a whole number, a double, a date, a timestamp and a BIGINT; a click below
        // opens the calculator for the numbers and the calendar for the other two.
        for (const char* field : {"N", "X", "D", "TS", "BIG"}) {
            QVERIFY2(edit(field) && edit(field)->SideButton()->isVisible(), field);
            // The button stands beside its box, inside the form.
            QCOMPARE(edit(field)->SideButton()->parentWidget(), form->formPanel());
            QVERIFY(form->formPanel()->rect().contains(edit(field)->SideButton()->geometry()));
        }
        QStringList opened;
        // The program runs its modal dialogs through this runner, so the test can fill them in
        // where a user would. The call returns the runner in force before, which the guard below
        // puts back.
        const kito::DialogRunner previous = kito::setDialogRunner([&opened](QDialog& dialog) {
            if (auto* calculator = qobject_cast<kito::TkitoCalculatorForm*>(&dialog)) {
                opened << QStringLiteral("calculator ") + calculator->DisplayText().trimmed();
                // The entry for this dialog is already in the list, so N counts 1 and X counts 2.
                // They become 7 * 6 = 42 and 2.5 * 6 = 15. BIG comes fifth, and its calculator is
                // accepted as it opened.
                if (opened.size() < 4) // the BIGINT, opened last, is left as it was
                    for (QChar key : QStringLiteral("*6="))
                        calculator->SendKey(key);
                calculator->accept();
                return calculator->result();
            }
            if (auto* calendar = qobject_cast<kito::TKtCalendarForm*>(&dialog)) {
                opened << QStringLiteral("calendar ") + calendar->MonthE()->selectedDate().toString(Qt::ISODate);
                calendar->MonthE()->setSelectedDate(QDate(2025, 2, 28));
                // The time is set for both date fields; the DATE column stores the day alone,
                // while the TIMESTAMP keeps 17:45:30.
                calendar->TimeE()->setTime(QTime(17, 45, 30));
                calendar->accept();
                return calendar->result();
            }
            return int(QDialog::Rejected);
        });
        const auto restore = qScopeGuard([&previous] { kito::setDialogRunner(previous); });
        testsupport::BoxAnswers boxes;
        for (const char* field : {"N", "X", "D", "TS", "BIG"})
            QTest::mouseClick(edit(field)->SideButton(), Qt::LeftButton);
        QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join(QLatin1Char('\n'))));
        // The opening texts show that each dialog started from its field's value. The fifth is
        // left out of this comparison, since a calculator may show so long a number in its own
        // way.
        QCOMPARE(opened.mid(0, 4), (QStringList{QStringLiteral("calculator 7"), QStringLiteral("calculator 2.5"),
                                                QStringLiteral("calendar 2024-02-29"), QStringLiteral("calendar 2024-02-29")}));
        QCOMPARE(opened.size(), 5);
        QCOMPARE(edit("N")->text(), QStringLiteral("42"));
        QCOMPARE(edit("X")->text(), QStringLiteral("15"));
        QCOMPARE(edit("BIG")->text(), QStringLiteral("9007199254740993")); // not through a double
        data::ResultModel* model = owned->resultModel();
        // The choices are in the record, which is in edit, but nothing has been posted until the
        // click below.
        QCOMPARE(model->editRow(), 0);
        owned->navigator()->Button(kito::TkitoNavigateBtn::knbPost)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!model->isPosting() && model->editRow() < 0, testsupport::eventBound());
        // With "set list on" isql prints a name and its value on each line, so after simplified()
        // a field can be looked for as "N 42 ". The blank behind it keeps 42 from matching 420.
        const QString output =
            releaseAndRead(std::move(owned), QStringLiteral("set list on; select N, X, D, TS, BIG from CALCS where ID = 1;"));
        const QString list = output.simplified();
        QVERIFY2(list.contains(QStringLiteral("N 42 ")), qPrintable(output));
        QVERIFY2(list.contains(QStringLiteral("X 15.00000000000000 ")), qPrintable(output));
        QVERIFY2(list.contains(QStringLiteral("D 2025-02-28 ")), qPrintable(output));
        QVERIFY2(list.contains(QStringLiteral("TS 2025-02-28 17:45:30.0000 ")), qPrintable(output));
        QVERIFY2(list.contains(QStringLiteral("BIG 9007199254740993")), qPrintable(output));
    }

    // The clock and the calendar keep what they do not change, to the ten-thousandth of a
    // second: OK without a change stores the value as it was, another day keeps the time with its
    // fraction, another time of day keeps the fraction, and a box holding 00:00:00.0001 opens
    // its clock without a word. In dialect 1 a DATE holds a time of day and keeps it alike.
    void formPickersKeepTheFractionOfASecond()
    {
        QStringList opened;
        const kito::DialogRunner previous = kito::setDialogRunner([&opened](QDialog& dialog) {
            auto* calendar = qobject_cast<kito::TKtCalendarForm*>(&dialog);
            if (!calendar)
                return int(QDialog::Rejected);
            // The picker works in whole seconds, so a value's fraction does not appear here; that
            // it comes back on storing is what the test is about.
            const QTime shown = calendar->TimeE()->time();
            opened << shown.toString(QStringLiteral("HH:mm:ss.zzz"));
            // A field with a time alone has its calendar hidden, which tells the two kinds of
            // picker apart. Three choices follow: the timestamp gets another day, a time that
            // shows 10:00:00 becomes 11:00:00, and the other times are accepted as they are.
            if (!calendar->MonthE()->parentWidget()->isHidden())
                calendar->MonthE()->setSelectedDate(QDate(2024, 2, 28));
            else if (shown == QTime(10, 0))
                calendar->TimeE()->setTime(QTime(11, 0));
            calendar->accept();
            return calendar->result();
        });
        const auto restore = qScopeGuard([&previous] { kito::setDialogRunner(previous); });
        testsupport::BoxAnswers boxes;
        auto owned = openFrame(QStringLiteral("select * from FRACTIONS where ID = 1"));
        QVERIFY(owned);
        owned->show();
        QVERIFY(QTest::qWaitForWindowExposed(owned.get()));
        owned->pageTabs()->setCurrentIndex(1);
        data::FormPage* form = owned->formPage();
        // T and TINY are closed without a change, TS gets a new day and MOVED a new hour, so the
        // four fields cover the cases that the picker above tells apart.
        for (const char* field : {"T", "TS", "TINY", "MOVED"}) {
            auto* edit = qobject_cast<kito::TkitoDBEdit*>(form->editorOf(QString::fromLatin1(field)));
            QVERIFY2(edit && edit->SideButton(), field);
            QTest::mouseClick(edit->SideButton(), Qt::LeftButton);
        }
        QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join(QLatin1Char('\n'))));
        // Each picker showed the whole seconds it works in.
        QCOMPARE(opened, (QStringList{"12:34:56.000", "12:34:56.000", "00:00:00.000", "10:00:00.000"}));
        data::ResultModel* model = owned->resultModel();
        QCOMPARE(model->editRow(), 0);
        owned->navigator()->Button(kito::TkitoNavigateBtn::knbPost)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!model->isPosting() && model->editRow() < 0, testsupport::eventBound());
        // MOVED goes from 10:00:00.5000 to 11:00:00.5000: the new hour is the user's and the half
        // second is the stored one's.
        const QString list =
            releaseAndRead(std::move(owned), QStringLiteral("set list on; select T, TS, TINY, MOVED from FRACTIONS where ID = 1;"))
                .simplified();
        QVERIFY2(list.contains(QStringLiteral("T 12:34:56.7890 ")), qPrintable(list));
        QVERIFY2(list.contains(QStringLiteral("TS 2024-02-28 12:34:56.7890 ")), qPrintable(list));
        QVERIFY2(list.contains(QStringLiteral("TINY 00:00:00.0001 ")), qPrintable(list));
        QVERIFY2(list.contains(QStringLiteral("MOVED 11:00:00.5000")), qPrintable(list));

        // A dialect-1 DATE is a TIMESTAMP (declared so, since DATE draws a warning in dialect 1).
        testsupport::TempDatabase old(QStringLiteral("CREATE TABLE DAYS (ID INTEGER NOT NULL PRIMARY KEY, D TIMESTAMP);\n"
                                                     "INSERT INTO DAYS VALUES (1, '2024-02-29 12:34:56.7890');\n"
                                                     "COMMIT;\n"),
                                      QStringLiteral("UTF8"), 8192, 1);
        // The last argument made this a dialect 1 database. It is a separate one, so openFrame,
        // which knows m_database alone, cannot be used and the frame is set up by hand.
        QVERIFY2(old.isValid(), qPrintable(old.errorText()));
        auto frame = std::make_unique<TDataFrame>();
        frame->SetConnectionSettings(testfixture::embeddedSettings(old.path()), {});
        frame->SetSQLText(QStringLiteral("select ID, D from DAYS"));
        QSignalSpy dataOpened(frame.get(), &TDataFrame::dataOpened);
        frame->OpenData();
        QVERIFY(dataOpened.wait(testsupport::eventBound()));
        frame->show();
        frame->pageTabs()->setCurrentIndex(1);
        auto* day = qobject_cast<kito::TkitoDBEdit*>(frame->formPage()->editorOf(QStringLiteral("D")));
        QVERIFY(day && day->SideButton());
        // The same runner is still in place and the field has a calendar, so the day becomes
        // February 28 with its time untouched.
        QTest::mouseClick(day->SideButton(), Qt::LeftButton);
        QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join(QLatin1Char('\n'))));
        QPointer<TDataFrame> released = frame.release();
        data::FreeDataFrame(released, {});
        QTRY_VERIFY_WITH_TIMEOUT(released.isNull(), testsupport::eventBound());
        QString output;
        QString error;
        // The cast gives the text with its fraction. Dialect 1 writes the month by name, hence
        // 28-FEB-2024.
        testsupport::TempDatabase::runIsql(QStringList{QStringLiteral("-q")} + testsupport::TempDatabase::isqlLogin(old.path()),
                                           QStringLiteral("select cast(D as varchar(30)) from DAYS;"), &output, &error);
        QVERIFY2(output.contains(QStringLiteral("28-FEB-2024 12:34:56.7890")), qPrintable(output + error));
    }

    // The form and the print show dates and times as the grid does, in any locale, and the form
    // takes the grid's text of a date and time back.
    void formAndPrintShowDatesAsTheGridDoes_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("id");
        QTest::newRow("C") << "C" << 2;
        QTest::newRow("de_DE") << "de_DE" << 3;
    }
    void formAndPrintShowDatesAsTheGridDoes()
    {
        QFETCH(QString, locale);
        QFETCH(int, id);
        const QLocale saved;
        QLocale::setDefault(QLocale(locale));
        const auto restoreLocale = qScopeGuard([saved] { QLocale::setDefault(saved); });
        // Row 0 is the filled record, which is compared, and row 1 an empty one, which is typed
        // into. The two locales use different empty records, as the first one's is committed.
        auto frame = openFrame(QStringLiteral("select ID, D, TS from SHOWN_DATES where ID in (1, %1) order by ID").arg(id));
        QVERIFY(frame);
        frame->show();
        data::ResultModel* model = frame->resultModel();
        QCOMPARE(model->rowCount(), 2);
        const QString day = model->data(model->index(0, 1)).toString();
        const QString stamp = model->data(model->index(0, 2)).toString();
        // The text is the same in both locales: it follows the display format of the options and
        // not the locale's own order of day and month.
        QCOMPARE(day, QStringLiteral("02/29/2024"));
        QCOMPARE(stamp, QStringLiteral("02/29/2024 13:05:59"));
        frame->pageTabs()->setCurrentIndex(2);
        QCOMPARE(frame->printPage()->report().cellText(0, 1), day);
        QCOMPARE(frame->printPage()->report().cellText(0, 2), stamp);
        frame->pageTabs()->setCurrentIndex(1);
        data::FormPage* form = frame->formPage();
        auto* dayBox = qobject_cast<kito::TkitoDBEdit*>(form->editorOf(QStringLiteral("D")));
        auto* stampBox = qobject_cast<kito::TkitoDBEdit*>(form->editorOf(QStringLiteral("TS")));
        QVERIFY(dayBox && stampBox);
        QCOMPARE(dayBox->text(), day);
        QCOMPARE(stampBox->text(), stamp);
        // The grid's text of a date and time, pasted into the form of another record, is stored.
        frame->navigator()->Button(kito::TkitoNavigateBtn::knbNext)->click();
        // The boxes found before stay in use for the new record, so dayBox and stampBox now show
        // NULL as empty text.
        QCOMPARE(form->currentRow(), 1);
        testsupport::BoxAnswers boxes;
        for (auto* box : {dayBox, stampBox}) {
            // Moving the focus to the second box hands the first one's text over; the Post below
            // has to take the second from its box.
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, box == dayBox ? day : stamp);
        }
        frame->navigator()->Button(kito::TkitoNavigateBtn::knbPost)->click();
        QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join(QLatin1Char('\n'))));
        QTRY_VERIFY_WITH_TIMEOUT(!model->isPosting() && model->editRow() < 0, testsupport::eventBound());
        const QString output = releaseAndRead(
            std::move(frame), QStringLiteral("set list on; select D, TS from SHOWN_DATES where ID = %1;").arg(id)).simplified();
        // Read back, the day is February 29. With day and month exchanged there would be no such
        // date, so the text was read by the same format that wrote it.
        QVERIFY2(output.contains(QStringLiteral("D 2024-02-29 TS 2024-02-29 13:05:59.0000")), qPrintable(output));
    }

    // A date mask applied in the options reaches a window already open: its cells and its form
    // show the new mask, and what is typed is read by it at once.
    void aNewMaskReachesTheOpenWindow()
    {
        model::Options& options = model::GlobalOptions();
        // The options are one object for the whole program. The guard puts the copy back and
        // announces it as well, so windows and models go back to the old mask too.
        const model::Options saved = options;
        const auto restore = qScopeGuard([&options, saved] {
            options = saved;
            emit model::optionsNotifier().optionsApplied();
        });
        auto frame = openFrame(QStringLiteral("select ID, D, TS from SHOWN_DATES where ID in (1, 2) order by ID"));
        QVERIFY(frame);
        frame->show();
        data::ResultModel* model = frame->resultModel();
        QCOMPARE(model->data(model->index(0, 1)).toString(), QStringLiteral("02/29/2024"));
        options.DateDisplayFormat = QStringLiteral("dd/mm/yyyy");
        options.DateTimeDisplayFormat = QStringLiteral("dd/mm/yyyy hh:mm:ss");
        // Both masks are set before the one signal that makes open windows read them; without it
        // they would keep the old texts.
        emit model::optionsNotifier().optionsApplied();
        QCOMPARE(model->data(model->index(0, 1)).toString(), QStringLiteral("29/02/2024"));
        QCOMPARE(model->data(model->index(0, 2)).toString(), QStringLiteral("29/02/2024 13:05:59"));
        frame->pageTabs()->setCurrentIndex(1);
        auto* dayBox = qobject_cast<kito::TkitoDBEdit*>(frame->formPage()->editorOf(QStringLiteral("D")));
        QVERIFY(dayBox);
        QCOMPARE(dayBox->text(), QStringLiteral("29/02/2024"));
        frame->pageTabs()->setCurrentIndex(0);
        // Day first now: 01/03/2024 is the first of March.
        QVERIFY(model->setData(model->index(1, 1), QStringLiteral("01/03/2024")));
        // The cell is still in edit and shows the text as typed. After the post it holds the
        // stored value, 2024-03-01, which tells that the text was read day first.
        QCOMPARE(model->data(model->index(1, 1), Qt::EditRole).toString(), QStringLiteral("01/03/2024"));
        QVERIFY(model->post());
        QTRY_VERIFY_WITH_TIMEOUT(!model->isPosting() && model->editRow() < 0, testsupport::eventBound());
        QCOMPARE(model->data(model->index(1, 1), Qt::EditRole).toString(), QStringLiteral("2024-03-01"));
        QSignalSpy ended(model, &data::ResultModel::transactionEnded);
        // Takes the posted date back, so the record is NULL again in the database for a test that
        // reads it.
        model->rollback();
        QVERIFY(ended.wait(testsupport::eventBound()));
    }

    void formTypedEditRefusesWhatItsFieldCannotTake()
    {
        // In descending order the first row is ID 2, with N = 1, X = 1 and no date.
        auto frame = openFrame(QStringLiteral("select * from CALCS order by ID desc"));
        QVERIFY(frame);
        frame->show();
        frame->pageTabs()->setCurrentIndex(1);
        data::FormPage* form = frame->formPage();
        auto* number = qobject_cast<kito::TkitoDBEdit*>(form->editorOf(QStringLiteral("N")));
        auto* day = qobject_cast<kito::TkitoDBEdit*>(form->editorOf(QStringLiteral("D")));
        QVERIFY(number && day);
        testsupport::BoxAnswers boxes;
        number->setFocus();
        number->selectAll();
        // The largest INTEGER is 2147483647. The digits are fine for a number, so the typing lets
        // them pass, and the range is checked when the text is handed over.
        QTest::keyClicks(number, QStringLiteral("99999999999")); // beyond INTEGER
        frame->navigator()->Button(kito::TkitoNavigateBtn::knbPost)->click();
        QCOMPARE(boxes.texts.size(), 1);
        QCOMPARE(number->text(), QStringLiteral("99999999999")); // the user's text stays
        QTRY_VERIFY(number->hasFocus());
        data::ResultModel* model = frame->resultModel();
        QVERIFY(!model->isPosting());
        // The model still has 1, so the refused number reached neither the record nor the server.
        QCOMPARE(model->data(model->index(0, 1), Qt::EditRole).toString(), QStringLiteral("1"));
        // Nor does the record move, nor the page change.
        frame->navigator()->Button(kito::TkitoNavigateBtn::knbNext)->click();
        QCOMPARE(boxes.texts.size(), 2);
        QCOMPARE(form->currentRow(), 0);
        // Both other pages are tried. Each attempt asks once more, which makes the third and
        // fourth box, and leaves the form current with the text in it.
        for (int page : {0, 2}) {
            frame->pageTabs()->setCurrentIndex(page);
            QCOMPARE(boxes.texts.size(), page == 0 ? 3 : 4);
            QCOMPARE(frame->pageTabs()->currentIndex(), 1);
            QVERIFY(form->isVisible());
            QCOMPARE(number->text(), QStringLiteral("99999999999"));
        }
        number->selectAll();
        QTest::keyClicks(number, QStringLiteral("12"));
        day->setFocus();
        day->selectAll();
        // Day and month are both 31, so the text is no date in whichever order it is read.
        QTest::keyClicks(day, QStringLiteral("31/31/2025"));
        frame->navigator()->Button(kito::TkitoNavigateBtn::knbPost)->click();
        QCOMPARE(boxes.texts.size(), 5);
        QVERIFY2(boxes.texts.last().contains(QStringLiteral("31/31/2025")), qPrintable(boxes.texts.last()));
        QCOMPARE(day->text(), QStringLiteral("31/31/2025"));
        // The good number was handed over when the focus left its box and stays in the record,
        // although the post as a whole was refused for the date.
        QCOMPARE(model->data(model->index(0, 1), Qt::EditRole).toString(), QStringLiteral("12"));
        // Cancel drops the refused text with the edit, without a word, and the stored values show.
        frame->navigator()->Button(kito::TkitoNavigateBtn::knbCancel)->click();
        QCOMPARE(boxes.texts.size(), 5);
        QCOMPARE(model->editRow(), -1);
        // The navigator follows this dataset's state, so it has to be back to browsing along with
        // the model for Post to be off.
        QCOMPARE(data::FrameRowDataset::of(frame.get())->State(), kito::TDataSetState::dsBrowse);
        QCOMPARE(number->text(), QStringLiteral("1"));
        QCOMPARE(day->text(), QString());
        QVERIFY(!frame->navigator()->Button(kito::TkitoNavigateBtn::knbPost)->isEnabled());
    }

    // Bytes typed into the form that are no hexadecimal digits are refused once, naming the text,
    // and the text stays in its box and the form on its page; mended, they are stored.
    void formBytesRefusedKeepTheirText()
    {
        auto frame = openFrame(QStringLiteral("select ID, B from FORM_BYTES where ID = 1"));
        QVERIFY(frame);
        frame->show();
        frame->pageTabs()->setCurrentIndex(1);
        auto* bytes = qobject_cast<QPlainTextEdit*>(frame->formPage()->editorOf(QStringLiteral("B")));
        QVERIFY(bytes);
        // The box shows the four bytes as eight hexadecimal digits in small letters.
        QCOMPARE(bytes->toPlainText(), QStringLiteral("00ff1020"));
        bytes->setFocus();
        bytes->selectAll();
        QTest::keyClicks(bytes, QStringLiteral("zz"));
        testsupport::BoxAnswers boxes;
        // Leaving the page hands the text over. The refusal gives one box and not a second from
        // the focus change that goes with it, and the page stays.
        frame->pageTabs()->setCurrentIndex(0);
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts.first().contains(QStringLiteral("\"zz\"")), qPrintable(boxes.texts.first()));
        QCOMPARE(frame->pageTabs()->currentIndex(), 1);
        QCOMPARE(bytes->toPlainText(), QStringLiteral("zz"));
        bytes->selectAll();
        // Digits in capital letters are taken too. The page now changes and no further box comes.
        QTest::keyClicks(bytes, QStringLiteral("0A0B0C0D"));
        frame->pageTabs()->setCurrentIndex(0);
        QCOMPARE(boxes.texts.size(), 1);
        QCOMPARE(frame->pageTabs()->currentIndex(), 0);
        const QString output = releaseAndRead(std::move(frame), QStringLiteral("select B from FORM_BYTES where ID = 1;"));
        QVERIFY2(output.contains(QStringLiteral("0A0B0C0D")), qPrintable(output));
    }

    // A number box of the form shows its value as the grid does, in the locale's number form,
    // and reads that form: under C "1,500" is 1500 and "1,5" is refused (and kept) rather than
    // stored as 1.5 or 15; under de_DE "1.000" is 1000.
    void formNumberBoxesShowAndReadTheLocalesSeparator_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed");
        // An empty text here marks a row whose input is refused, and the test branches on it.
        // "1,5" is refused under C because the comma only groups thousands there; "0,00015" has
        // five decimals where the column takes four.
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::newRow("de_DE double") << "de_DE" << 1 << "X" << "-0,250" << "1,5" << "1.5";
        QTest::newRow("de_DE numeric") << "de_DE" << 2 << "AMOUNT" << "-0,2500" << "1.000" << "1000.0000";
        QTest::newRow("C double") << "C" << 3 << "X" << "-0.250" << "1,5" << "";
        QTest::newRow("C numeric") << "C" << 4 << "AMOUNT" << "-0.2500" << "1,500" << "1500.0000";
        // The refusal names the text as typed.
        QTest::newRow("de_DE numeric, a fifth decimal") << "de_DE" << 5 << "AMOUNT" << "-0,2500" << "0,00015" << "";
        QTest::newRow("de_DE integer") << "de_DE" << 6 << "N" << "1.000" << "2.000" << "2000";
        QTest::newRow("C integer") << "C" << 7 << "N" << "1,000" << "2,000" << "2000";
    }
    void formNumberBoxesShowAndReadTheLocalesSeparator()
    {
        QFETCH(QString, locale);
        QFETCH(int, id);
        QFETCH(QString, field);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        const QLocale saved;
        QLocale::setDefault(QLocale(locale));
        const auto restoreLocale = qScopeGuard([saved] { QLocale::setDefault(saved); });
        auto frame = openFrame(QStringLiteral("select ID, X, AMOUNT, N from LOCALE_NUMBERS where ID = %1").arg(id));
        QVERIFY(frame);
        frame->show();
        frame->pageTabs()->setCurrentIndex(1);
        auto* box = qobject_cast<kito::TkitoDBEdit*>(frame->formPage()->editorOf(field));
        QVERIFY(box);
        // The stored value is -0.25: a double shows three decimals here, as "-0.250", and the
        // NUMERIC its four, with the comma under de_DE.
        QCOMPARE(box->text(), shown);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, typed);
        testsupport::BoxAnswers boxes;
        // Going to the grid hands the box's text over, which is where it is read in the locale's
        // form.
        frame->pageTabs()->setCurrentIndex(0);
        if (stored.isEmpty()) {
            QCOMPARE(boxes.texts.size(), 1);
            QVERIFY2(boxes.texts.first().contains(typed), qPrintable(boxes.texts.first()));
            QCOMPARE(frame->pageTabs()->currentIndex(), 1);
            QCOMPARE(box->text(), typed);
            // Drops the refused text, as otherwise the release would try to post it again. The
            // stored number must then still be the script's -0.25, which is what is looked for
            // below.
            frame->navigator()->Button(kito::TkitoNavigateBtn::knbCancel)->click();
            stored = QStringLiteral("-0.25");
        } else {
            QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join(u'\n')));
        }
        const QString output = releaseAndRead(
            std::move(frame), QStringLiteral("select %1 from LOCALE_NUMBERS where ID = %2;").arg(field).arg(id));
        QVERIFY2(output.contains(stored), qPrintable(output));
    }

    // The frame's navigator is the library's, bound to the frame's record dataset: its buttons
    // move through the grid's rows (onto the next page too), edit, post, cancel, insert and
    // delete them (at once, within the open transaction); their enabled states follow the rows.
    void navigatorButtonsWorkTheGridsRows()
    {
        using kito::TkitoNavigateBtn;
        // Twelve towns with the IDs 10 to 120 in pages of five, so Next and Last have pages to
        // fetch.
        auto frame = openFrame(QStringLiteral("select ID, NAME from TOWNS order by ID"), nullptr, 5);
        QVERIFY(frame);
        frame->show();
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame.get()));
        kito::TkitoDBNavigator* navigator = frame->navigator();
        QCOMPARE(navigator->DataSource(), data::FrameRowDataset::of(frame.get()));
        const QStringList hints{"First", "Previous", "Next", "Last", "Insert", "Delete", "Edit", "Save Updates",
                                "Cancel Updates", "Refresh"};
        QString enabled;
        // Gives one digit for each button in the order of the hints, 1 for enabled. "0011111001"
        // is the first row while browsing: First and Previous are off, Next to Edit are on, Save
        // and Cancel are off, Refresh is on. A wrong hint is returned as text and fails the
        // comparison.
        const auto states = [navigator, &enabled, &hints]() -> QString {
            enabled.clear();
            for (int i = 0; i < kito::NavigateButtonCount; ++i) {
                QToolButton* button = navigator->Button(TkitoNavigateBtn(i));
                if (button->toolTip() != hints[i])
                    return QStringLiteral("hint ") + button->toolTip();
                enabled += button->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
            }
            return enabled;
        };
        const auto click = [navigator](TkitoNavigateBtn button) {
            QTest::mouseClick(navigator->Button(button), Qt::LeftButton);
        };
        data::ResultModel* model = frame->resultModel();
        // Reads the ID through the source row, so it names the record and not the place on screen.
        const auto shownId = [&frame, model] {
            return model->data(model->index(frame->currentSourceRow(), 0), Qt::EditRole).toInt();
        };
        QCOMPARE(model->rowCount(), 5);
        QCOMPARE(states(), QStringLiteral("0011111001"));

        for (int i = 0; i < 4; ++i)
            click(TkitoNavigateBtn::knbNext);
        // Four steps from ID 10 lead to the fifth row, the last one of the first page.
        QCOMPARE(shownId(), 50);
        // Next on the page's last row fetches the next page and moves onto it.
        click(TkitoNavigateBtn::knbNext);
        QTRY_COMPARE_WITH_TIMEOUT(shownId(), 60, testsupport::eventBound());
        click(TkitoNavigateBtn::knbPrior);
        QCOMPARE(shownId(), 50);
        click(TkitoNavigateBtn::knbLast);
        QTRY_COMPARE_WITH_TIMEOUT(shownId(), 120, testsupport::eventBound());
        QCOMPARE(model->rowCount(), 12);
        // On the last record with nothing left to fetch, Next and Last go off and First and
        // Previous come on.
        QCOMPARE(states(), QStringLiteral("1100111001"));
        click(TkitoNavigateBtn::knbFirst);
        QCOMPARE(shownId(), 10);

        // An edit in the grid: Post and Cancel come on, Insert and Edit go off; Cancel restores.
        QVERIFY(model->setData(model->index(0, 1), QStringLiteral("not kept")));
        // With a record in edit, Insert and Edit are off, Save Updates and Cancel Updates are on.
        // Delete and the moves stay on.
        QCOMPARE(states(), QStringLiteral("0011010111"));
        click(TkitoNavigateBtn::knbCancel);
        QCOMPARE(model->editRow(), -1);
        QCOMPARE(model->data(model->index(0, 1), Qt::EditRole).toString(), QStringLiteral("Town 1"));
        QCOMPARE(states(), QStringLiteral("0011111001"));

        // Edit opens the current cell's editor; Cancel drops what it holds, Post stores it, and
        // nothing else starts while the row is being stored.
        frame->grid()->setCurrentIndex(frame->grid()->model()->index(0, 1));
        // The click opens the editor as a child of the viewport. Closed editors may still be
        // there, hidden, so the visible one is returned, or null when none has opened.
        const auto openEditor = [&frame, click]() -> QLineEdit* {
            click(TkitoNavigateBtn::knbEdit);
            for (auto* editor : frame->grid()->viewport()->findChildren<QLineEdit*>())
                if (editor->isVisible())
                    return editor;
            return nullptr;
        };
        QLineEdit* editor = openEditor();
        QVERIFY(editor);
        QTRY_VERIFY(editor->hasFocus());
        QTest::keyClicks(editor, QStringLiteral("typed, then cancelled"));
        click(TkitoNavigateBtn::knbCancel);
        QVERIFY(!editor->isVisible());
        // The key goes to the grid after the cancel. It must not store the text of the editor that
        // has just been closed.
        QTest::keyClick(frame->grid(), Qt::Key_Return);
        QCOMPARE(model->editRow(), -1);
        QCOMPARE(model->data(model->index(0, 1), Qt::EditRole).toString(), QStringLiteral("Town 1"));
        editor = openEditor();
        QVERIFY(editor);
        QTRY_VERIFY(editor->hasFocus());
        const QString quoted = QStringLiteral("O'Neil \"Ёлкино\"");
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("O'Neil ")); // the test keyboard types no Cyrillic
        // The editor takes the Cyrillic part directly, behind the typed characters. The apostrophe
        // and the quotes are there to see that the value goes to the server as data and not as
        // part of a statement.
        editor->insert(QStringLiteral("\"Ёлкино\""));
        click(TkitoNavigateBtn::knbPost);
        QVERIFY(model->isPosting());
        // While the row is being stored, only the moves to Next and Last are on; even Refresh is
        // off.
        QCOMPARE(states(), QStringLiteral("0011000000"));
        QTRY_VERIFY_WITH_TIMEOUT(!model->isPosting() && model->editRow() < 0, testsupport::eventBound());
        QCOMPARE(model->data(model->index(0, 1), Qt::EditRole).toString(), quoted);

        // Insert starts a row at the current place; Post stores it.
        click(TkitoNavigateBtn::knbNext);
        click(TkitoNavigateBtn::knbInsert);
        // The new row takes the place of the current one, row 1, and moves ID 20 down to row 2.
        QCOMPARE(model->editRow(), 1);
        QCOMPARE(states().mid(4), QStringLiteral("010111"));
        QVERIFY(model->setData(model->index(1, 0), QStringLiteral("15")));
        QVERIFY(model->setData(model->index(1, 1), QStringLiteral("Новый")));
        click(TkitoNavigateBtn::knbPost);
        QTRY_VERIFY_WITH_TIMEOUT(!model->isPosting() && model->editRow() < 0, testsupport::eventBound());

        // Delete removes the current row, without a question.
        click(TkitoNavigateBtn::knbNext);
        // Next goes from the inserted row to the one behind it, which is ID 20.
        QCOMPARE(shownId(), 20);
        testsupport::BoxAnswers boxes;
        click(TkitoNavigateBtn::knbDelete);
        // There were twelve rows, one was inserted and one deleted, so the count is twelve again
        // once the server has done it.
        QTRY_VERIFY_WITH_TIMEOUT(!model->isPosting() && model->rowCount() == 12, testsupport::eventBound());
        QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join(QLatin1Char('|'))));
        // ID 20 is missing and 15 is there, which needs the release's commit: the edit, the insert
        // and the delete all ran in the frame's open transaction.
        const QString output = releaseAndRead(
            std::move(frame), QStringLiteral("set list on; select ID, NAME from TOWNS where ID <= 20 order by ID;"));
        QVERIFY2(output.simplified() == QStringLiteral("ID 10 NAME O'Neil \"Ёлкино\" ID 15 NAME Новый"), qPrintable(output));

        // One row is both the first and the last, and still can be deleted; a read-only result
        // shows the browsing buttons and Refresh, which stays on.
        auto one = openFrame(QStringLiteral("select ID, NAME from TOWNS where ID = 30"));
        QVERIFY(one);
        // Nothing lies before or behind a single row, so the moves are off, but Delete does not
        // depend on them.
        QVERIFY(one->navigator()->Button(TkitoNavigateBtn::knbDelete)->isEnabled());
        QVERIFY(!one->navigator()->Button(TkitoNavigateBtn::knbNext)->isEnabled());
        auto counted = openFrame(QStringLiteral("select count(*) from TOWNS"));
        QVERIFY(counted);
        QVERIFY(counted->GetReadOnly());
        QCOMPARE(counted->navigator()->width(), 120);
        QVERIFY(counted->navigator()->Button(TkitoNavigateBtn::knbRefresh)->isEnabled());
        QVERIFY(counted->navigator()->Button(TkitoNavigateBtn::knbInsert)->isHidden());
    }

    // Esc in the grid drops the record's edit, as the navigator's Cancel does; an open cell
    // editor takes the first Esc itself. Without an edit, Esc is left to the window.
    void escapeInTheGridDropsTheRecordsEdit()
    {
        auto frame = openFrame(QStringLiteral("select ID, NAME from TOWNS order by ID"), nullptr, 5);
        QVERIFY(frame);
        frame->show();
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame.get()));
        data::ResultModel* model = frame->resultModel();
        QTableView* grid = frame->grid();
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, 1));
        const auto name = [model] { return model->data(model->index(0, 1), Qt::EditRole).toString(); };
        const QString stored = name(); // what an earlier test left
        // Kept to try an unsaved ID: the test sets this number plus one and expects the old one
        // back.
        const int storedId = model->data(model->index(0, 0), Qt::EditRole).toInt();

        // The first key opens the cell editor with it.
        const auto type = [grid](const QString& text) {
            // The first key goes to the grid, which opens an editor and gives it the focus. The
            // rest is sent to whatever then has the focus, as keys for the grid would no longer
            // arrive in the text.
            QTest::keyClicks(grid, text.left(1));
            QTRY_VERIFY(QApplication::focusWidget() != grid);
            QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
        };
        type(QStringLiteral("abc"));
        // Return puts the text into the record, which is then in edit but not posted. Esc in the
        // grid therefore still has an edit to drop.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(grid->hasFocus());
        QCOMPARE(model->editRow(), 0);
        QCOMPARE(name(), QStringLiteral("abc"));
        QTest::keyClick(grid, Qt::Key_Escape);
        QCOMPARE(model->editRow(), -1);
        QCOMPARE(name(), stored);

        // The first Esc closes the cell editor, the second drops the record's edit.
        QVERIFY(model->setData(model->index(0, 0), QString::number(storedId + 1)));
        type(QStringLiteral("xyz"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(grid->hasFocus());
        // The first Esc ends the typing alone. The record is still in edit because of the ID
        // changed before it.
        QCOMPARE(model->editRow(), 0);
        QCOMPARE(name(), stored);
        QTest::keyClick(grid, Qt::Key_Escape);
        QCOMPARE(model->editRow(), -1);
        QCOMPARE(model->data(model->index(0, 0), Qt::EditRole).toInt(), storedId);

        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // The event is made by hand so that it can be looked at afterwards: not accepted means
        // that it goes on to the window, which may close on it.
        QApplication::sendEvent(grid, &escape);
        QVERIFY(!escape.isAccepted());
    }

    void printPageZoomsAndSavesTheReport()
    {
        auto frame = openFrame(QStringLiteral("select ID, NAME, CITY, BORN from PEOPLE order by ID"));
        QVERIFY(frame);
        frame->resize(900, 700);
        frame->show();
        data::PrintPage* print = frame->printPage();
        // Chosen before the page is shown. Entering the page sets the zoom to 100% again, as the
        // next checks find.
        print->chooseZoom(50);
        frame->pageTabs()->setCurrentIndex(2);
        QCOMPARE(print->scaleButton()->text(), QStringLiteral("100%"));
        for (QAction* action : print->zoomMenu()->actions())
            QCOMPARE(action->isChecked(), action->text() == QStringLiteral("100%"));
        for (QAction* action : print->zoomMenu()->actions()) {
            action->trigger();
            QVERIFY(action->isChecked());
            const int tag = action->data().toInt();
            // Entries whose number is a multiple of five are percentages and are compared
            // directly. For the others the zoom depends on the window, so the button shows the
            // factor the preview has worked out, cut to a whole number. The tiny amount added
            // keeps a product just below 75 from showing 74.
            if (tag % 5 == 0) {
                QCOMPARE(print->scaleButton()->text(), action->text());
                QCOMPARE(qRound(print->preview()->zoomFactor() * 100), tag);
            } else {
                QCOMPARE(print->scaleButton()->text(),
                         QStringLiteral("%1%").arg(qint64(print->preview()->zoomFactor() * 100 + 1e-9)));
            }
        }
        print->zoomMenu()->actions()[8]->trigger(); // Whole Page
        QCOMPARE(print->preview()->viewMode(), QPrintPreviewWidget::SinglePageView);

        const data::TableReport& report = print->report();
        QCOMPARE(report.rowCount(), 60);
        // The sixty rows do not fit on one page, so the report has a second one, which the PDF and
        // its footer are compared with below.
        QCOMPARE(report.pages().size(), 2);
        QCOMPARE(report.cellText(59, 1), QStringLiteral("Person 60"));
        // A date prints as the grid shows it.
        QCOMPARE(report.cellText(0, 3), frame->resultModel()->data(frame->resultModel()->index(0, 3)).toString());
        QCOMPARE(report.cellText(0, 3), QStringLiteral("01/02/2000"));
        QVERIFY(print->noteText().isEmpty());

        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("report.pdf"));
        QVERIFY2(print->saveReport(file), qPrintable(print->lastError()));
        QFile pdf(file);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        // The last part of the pattern leaves out the "/Type /Pages" node, which a PDF has besides
        // its pages and which would make the count too high.
        static const QRegularExpression pageObject(QStringLiteral("/Type\\s*/Page[^s]"));
        QCOMPARE(QString::fromLatin1(bytes).count(pageObject), report.pages().size());
        // The folder does not exist, so there is nowhere to write, and the page has to give a
        // reason.
        QVERIFY(!print->saveReport(folder.filePath(QStringLiteral("missing/report.pdf"))));
        QVERIFY(!print->lastError().isEmpty());
        // A read-only file is refused and kept whole.
        const QString readOnly = folder.filePath(QStringLiteral("read-only.pdf"));
        QVERIFY(QFile::copy(file, readOnly));
        QVERIFY(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        QVERIFY(!print->saveReport(readOnly));
        QVERIFY2(print->lastError().contains(QLatin1String("read-only")), qPrintable(print->lastError()));
        QCOMPARE(QFileInfo(readOnly).size(), QFileInfo(file).size());
        // A disk that cannot take the whole file: the old one stays, and the full disk is named.
        {
            // A small file system of 8 KB. Where the machine does not allow one, the object gives
            // a reason, and this part is passed over.
            const testsupport::FullDisk disk("size=8k");
            if (disk.reason().isEmpty()) {
                const QString full = disk.filePath(QStringLiteral("full.pdf"));
                QFile old(full);
                // The file exists with a content of its own, so it can be seen whether a failed
                // save destroyed it.
                QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
                old.close();
                QVERIFY(!print->saveReport(full));
                QVERIFY2(print->lastError().contains(QLatin1String("No space left on device")), qPrintable(print->lastError()));
                QVERIFY(old.open(QIODevice::ReadOnly));
                QCOMPARE(old.readAll(), QByteArray("old"));
                // One file in the folder, hidden ones counted: the half-written report did not
                // stay beside the old one.
                QCOMPARE(QDir(QFileInfo(full).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), 1);
            }
        }

        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed: the report's text was not read back");
        QProcess reader;
        reader.start(pdftotext, {file, QStringLiteral("-")});
        QVERIFY(reader.waitForFinished(testsupport::eventBound()));
        const QString text = QString::fromUtf8(reader.readAllStandardOutput());
        for (const QString& expected : {QStringLiteral("NAME"), QStringLiteral("BORN"), QStringLiteral("Person 60")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in: ") + text.right(400)));
        // The reader drops the blanks of short centred texts: "- 2 -" may come back as "-2-".
        static const QRegularExpression secondFooter(QStringLiteral("-\\s*2\\s*-"));
        QVERIFY2(text.contains(secondFooter), qPrintable(text.right(400)));
    }

    // Every column prints on some page, each cell as its own value or visibly cut: extreme
    // numbers, the last instant of a day and of the calendar, a fraction of a second.
    void printPageShowsEveryColumnAndEveryValue()
    {
        // The three rows have the largest values, the smallest ones, and mostly NULL with a
        // negative zero. Twelve columns are too wide for one page, which is what the page checks
        // need.
        auto frame = openFrame(QStringLiteral("select * from EXTREMES order by ID"));
        QVERIFY(frame);
        frame->resize(900, 700);
        frame->show();
        frame->pageTabs()->setCurrentIndex(2);
        const data::TableReport& report = frame->printPage()->report();
        QCOMPARE(report.rowCount(), 3);
        QCOMPARE(report.captions().size(), 12);

        QList<int> printed;
        int number = 0;
        for (const data::ReportPage& page : report.pages()) {
            QCOMPARE(page.number, ++number);
            // A page holds a run of columns. Their numbers are collected over the pages and made
            // unique, since a column may print on more than one; twelve different ones mean that
            // none was left out.
            for (int column = page.firstColumn; column < page.firstColumn + page.columnCount; ++column)
                printed << column;
        }
        std::sort(printed.begin(), printed.end());
        printed.erase(std::unique(printed.begin(), printed.end()), printed.end());
        QCOMPARE(printed.size(), 12);

        for (int column = 0; column < 12; ++column)
            QCOMPARE(report.captionText(column), report.captions()[column]);
        const QFontMetricsF metrics(report.font());
        for (int row = 0; row < report.rowCount(); ++row) {
            for (int column = 0; column < 12; ++column) {
                const QString text = report.cellText(row, column);
                const QString message = QStringLiteral("%1 wider than its column %2").arg(text, report.captions()[column]);
                // A cell's text has to fit the width given to its column, measured with the
                // report's own font. A longer one would run into the next cell in print.
                QVERIFY2(metrics.horizontalAdvance(text) <= report.columnWidths()[column], qPrintable(message));
            }
        }
        // Returns a bool, so that the QVERIFY around each call reports the line of that value. The
        // column is found by its caption and not by a number.
        const auto expect = [&](int row, const QString& caption, const QString& text) {
            const QString shown = report.cellText(row, int(report.captions().indexOf(caption)));
            if (shown != text)
                qWarning() << caption << "prints" << shown << "instead of" << text;
            return shown == text;
        };
        QVERIFY(expect(0, QStringLiteral("BIG"), QStringLiteral("9223372036854775807")));
        QVERIFY(expect(1, QStringLiteral("BIG"), QStringLiteral("-9223372036854775808")));
        QVERIFY(expect(0, QStringLiteral("AMOUNT"), QStringLiteral("922337203685477.5807")));
        QVERIFY(expect(1, QStringLiteral("AMOUNT"), QStringLiteral("-922337203685477.5808")));
        // A double prints as a text that reads back as the value held, sign included, or as the
        // start of its shortest text cut with an ellipsis.
        const int doubleColumn = int(report.captions().indexOf(QStringLiteral("REAL_NUMBER")));
        for (int row = 0; row < report.rowCount(); ++row) {
            const QModelIndex index = frame->resultModel()->index(row, doubleColumn);
            const double value = frame->resultModel()->data(index, data::FilterValueRole).toDouble();
            const QString shown = report.cellText(row, doubleColumn);
            bool ok = false;
            const double read = shown.toDouble(&ok);
            const bool cut = shown.endsWith(QChar(0x2026))
                && QString::number(value, 'g', QLocale::FloatingPointShortest).startsWith(shown.chopped(1));
            // 0.0 and -0.0 compare equal, so the sign bit is compared as well; the third row holds
            // the negative zero.
            QVERIFY2(cut || (ok && read == value && std::signbit(read) == std::signbit(value)), qPrintable(shown));
        }
        QVERIFY(expect(0, QStringLiteral("REAL_NUMBER"), QStringLiteral("1.797e+308")));
        QVERIFY(expect(2, QStringLiteral("REAL_NUMBER"), QStringLiteral("-0")));
        QVERIFY(expect(0, QStringLiteral("SINGLE_NUMBER"), QStringLiteral("0.100")));
        QVERIFY(expect(0, QStringLiteral("TIME_OF_DAY"), QStringLiteral("23:59:59.9999")));
        QVERIFY(expect(1, QStringLiteral("TIME_OF_DAY"), QStringLiteral("00:00:00")));
        QVERIFY(expect(2, QStringLiteral("TIME_OF_DAY"), QStringLiteral("12:30:15.5")));
        // Dates and times print as the grid shows them, with the fraction of a second.
        QVERIFY(expect(0, QStringLiteral("STAMP"), QStringLiteral("12/31/9999 23:59:59.9999")));
        QVERIFY(expect(1, QStringLiteral("STAMP"), QStringLiteral("01/01/0001 00:00:00")));
        QVERIFY(expect(0, QStringLiteral("DAY_DATE"), QStringLiteral("12/31/9999")));
        QVERIFY(expect(1, QStringLiteral("DAY_DATE"), QStringLiteral("01/01/0001")));
        QVERIFY(!testsupport::saveWidgetPng(frame.get(), QStringLiteral("dataframe-print-extremes")).isEmpty());

        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("extremes.pdf"));
        QVERIFY2(frame->printPage()->saveReport(file), qPrintable(frame->printPage()->lastError()));
        // The captions are looked for in the file itself, so a column that the report lists but
        // does not draw is found as well.
        const std::optional<QString> read = pdfText(file);
        if (!read)
            QSKIP("pdftotext (poppler-utils) is not installed: the printed captions were not read back");
        const QString text = *read;
        for (const QString& caption : report.captions())
            QVERIFY2(text.contains(caption), qPrintable(caption + QStringLiteral(" not printed: ") + text));
    }

    // OCTETS print as the grid shows them, in hexadecimal, zero bytes included: the PDF holds
    // the bytes isql shows. The grid's column shows them whole.
    void printPageShowsBytesAsTheGridDoes()
    {
        auto frame = openFrame(QStringLiteral("select B from BYTES order by ID"));
        QVERIFY(frame);
        // The grid's column is wide enough for the hexadecimal digits.
        const int digits = frame->grid()->fontMetrics().horizontalAdvance(QStringLiteral("00ff10203040506a"));
        QVERIFY2(frame->grid()->columnWidth(0) > digits, qPrintable(QString::number(frame->grid()->columnWidth(0))));
        // The print page builds its report from the rows the grid holds, both of which are there.
        frame->pageTabs()->setCurrentIndex(2);
        const data::TableReport& report = frame->printPage()->report();
        QCOMPARE(report.rowCount(), 2);
        data::ResultModel* model = frame->resultModel();
        for (int row = 0; row < 2; ++row)
            QCOMPARE(report.cellText(row, 0), model->data(model->index(row, 0)).toString());
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("bytes.pdf"));
        QVERIFY2(frame->printPage()->saveReport(file), qPrintable(frame->printPage()->lastError()));
        const std::optional<QString> text = pdfText(file);
        if (!text)
            QSKIP("pdftotext (poppler-utils) is not installed: the printed bytes were not read back");
        const QString printed = *text;
        const QString stored = releaseAndRead(std::move(frame), QStringLiteral("select B from BYTES order by ID;"));
        // isql prints OCTETS as plain hexadecimal digits. The pattern keeps lines of exactly
        // sixteen, which are the eight bytes of the column, and leaves out titles and rulers.
        const QStringList values = stored.split(QLatin1Char('\n')).filter(QRegularExpression(QStringLiteral("^[0-9A-F]{16}\\s*$")));
        QVERIFY2(values.size() == 2, qPrintable(stored));
        for (const QString& value : values)
            QVERIFY2(printed.contains(value.trimmed(), Qt::CaseInsensitive), qPrintable(value + QStringLiteral(" not in ") + printed));
    }

    // A dialect-1 NUMERIC, kept as a double, shows its scale's decimals in the grid, the form
    // and the print, as the same column of a dialect-3 database does.
    void dialectOneNumericsShowTheirScale()
    {
        testsupport::TempDatabase old(QStringLiteral("CREATE TABLE AMOUNTS (ID INTEGER NOT NULL PRIMARY KEY, N NUMERIC(15,4));\n"
                                                     "INSERT INTO AMOUNTS VALUES (1, 0.0001);\n"
                                                     "INSERT INTO AMOUNTS VALUES (2, 1234.5678);\n"
                                                     "INSERT INTO AMOUNTS VALUES (3, -0.0001);\n"
                                                     "INSERT INTO AMOUNTS VALUES (4, 2.5);\n"
                                                     "COMMIT;\n"),
                                      QStringLiteral("UTF8"), 8192, 1);
        // The last argument of the constructor above asks for dialect 1, in which a NUMERIC of
        // this precision is stored as a double and its scale has to be applied when it is shown.
        QVERIFY2(old.isValid(), qPrintable(old.errorText()));
        auto owned = std::make_unique<TDataFrame>();
        TDataFrame& frame = *owned;
        frame.SetConnectionSettings(testfixture::embeddedSettings(old.path()), {});
        frame.SetSQLText(QStringLiteral("select ID, N from AMOUNTS order by ID"));
        QSignalSpy opened(&frame, &TDataFrame::dataOpened);
        frame.OpenData();
        QVERIFY(opened.wait(testsupport::eventBound()));
        // 2.5 shows as 2.5000, since the scale gives four decimals. The doubles nearest to the
        // other values must round to the digits typed into the script.
        const QStringList expected{QStringLiteral("0.0001"), QStringLiteral("1234.5678"), QStringLiteral("-0.0001"),
                                   QStringLiteral("2.5000")};
        data::ResultModel* model = frame.resultModel();
        QCOMPARE(model->rowCount(), 4);
        frame.pageTabs()->setCurrentIndex(2);
        for (int row = 0; row < 4; ++row) {
            QCOMPARE(model->data(model->index(row, 1)).toString(), expected[row]);
            QCOMPARE(model->data(model->index(row, 1), Qt::EditRole).toString(), expected[row]);
            QCOMPARE(frame.printPage()->report().cellText(row, 1), expected[row]);
        }
        frame.show();
        frame.pageTabs()->setCurrentIndex(1);
        auto* edit = qobject_cast<kito::TkitoDBEdit*>(frame.formPage()->editorOf(QStringLiteral("N")));
        QVERIFY(edit);
        QCOMPARE(edit->text(), expected[0]);
        frame.navigator()->Button(kito::TkitoNavigateBtn::knbLast)->click();
        // The edit found for the first record is the same object on the last one and now shows
        // that record's number.
        QCOMPARE(edit->text(), expected[3]);
        // A number typed in the scale's decimals is stored as typed.
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("-12.3456"));
        // Released, the frame posts and commits; isql reads the stored value.
        QPointer<TDataFrame> released = owned.release();
        data::FreeDataFrame(released, {});
        QTRY_VERIFY_WITH_TIMEOUT(released.isNull(), testsupport::eventBound());
        QString output;
        QString error;
        testsupport::TempDatabase::runIsql(QStringList{QStringLiteral("-q")} + testsupport::TempDatabase::isqlLogin(old.path()),
                                           QStringLiteral("select 'n:' || N from AMOUNTS where ID = 4;"), &output, &error);
        // The mark before the number shows where the value begins. No post was clicked: the
        // release took the text out of the box.
        QVERIFY2(output.contains(QStringLiteral("n:-12.3456")), qPrintable(output + error));
    }

    void printPageSaysWhenRowsRemainUnfetched()
    {
        auto frame = openFrame(QStringLiteral("select ID, NAME from PEOPLE order by ID"));
        QVERIFY(frame);
        // The frame has read its sixty rows in one page. The smaller page applies to the OpenData
        // that follows, after which rows remain on the server.
        frame->resultModel()->setPageRows(10);
        frame->OpenData();
        QSignalSpy opened(frame.get(), &TDataFrame::dataOpened);
        QVERIFY(opened.wait(testsupport::eventBound()));
        frame->pageTabs()->setCurrentIndex(2);
        data::PrintPage* print = frame->printPage();
        QVERIFY(print->report().rowCount() < 60);
        QVERIFY(!print->noteText().isEmpty());
        // The button is found by its object name. It reads the remaining rows, and the report
        // follows them to sixty without the page being opened again.
        auto* fetch = print->findChild<QPushButton*>(QStringLiteral("FetchAll"));
        QVERIFY(fetch && fetch->isVisibleTo(print));
        fetch->click();
        QTRY_COMPARE_WITH_TIMEOUT(print->report().rowCount(), 60, testsupport::eventBound());
        QVERIFY(print->noteText().isEmpty());
    }

    void registersTheDataPageAtStartUp()
    {
        // An earlier test may have registered the provider already, so it is taken away first;
        // finding one afterwards then means that the start-up step set it.
        shell::setDataPageProvider(nullptr);
        data::registerShellServices();
        QVERIFY(shell::programSteps().names(shell::ProgramStage::Initialise).contains(QStringLiteral("dataPages")));
        shell::programSteps().run(shell::ProgramStage::Initialise);
        QVERIFY(shell::dataPageProvider());
        QVERIFY(TDataFrame::hooks().editBlob);
        QWidget window;
        QByteArray layout;
        // The connection is not opened. The page only has to take it as its own, and no statement
        // is run on it in this test.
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
        // A statement replaces the table, so the table's name given before is gone.
        QCOMPARE(frame->TableName(), QString());
        bool released = false;
        page->release([&released](bool ok) { released = ok; });
        // Checked with no wait: nothing was opened, so there is no transaction to end, and the
        // callback has run before release returns.
        QVERIFY(released);
    }

    // The BLOB window over a grid cell: text edited on its page shows in hex and posts; a
    // picture loaded from a file is recognised, survives page switches and posts unchanged;
    // HTML fetches nothing; NULL leaves every page empty; read-only offers no change.
    void blobEditorWindowEditsAndPosts()
    {
        // The frame is not handed to FreeDataFrame, which would commit. Later tests read row 1 of
        // DOCS as the script made it, so what is posted here has to go with the frame.
        auto frame = openFrame(QStringLiteral("select ID, DATA, NOTE from DOCS order by ID"));
        QVERIFY(frame);
        data::ResultModel* model = frame->resultModel();
        QVERIFY(model->isEditable());
        const auto openWindow = [&](int row, int column, bool readOnly) {
            auto window = std::make_unique<data::TBlobEditorWindow>(model, row, column, readOnly);
            // The window reads its value in the background, so a test may look at it after
            // loaded() turns true. A window that does not get there gives null, and the caller's
            // QVERIFY stops the test.
            return QTest::qWaitFor([&window] { return window->loaded(); }, testsupport::eventBound()) ? std::move(window) : nullptr;
        };
        {
            auto window = openWindow(0, 2, false);
            QVERIFY(window);
            QCOMPARE(window->pages()->currentIndex(), int(data::TBlobEditorWindow::HexPage));
            // The first two letters of the text are D0 9F and D1 80 in UTF-8, so the page shows
            // the stored bytes and not character codes.
            QVERIFY2(window->hexView()->toPlainText().startsWith(QStringLiteral("00000000: D0 9F D1 80")),
                     qPrintable(window->hexView()->toPlainText()));
            window->showPage(data::TBlobEditorWindow::TextPage);
            QCOMPARE(window->textEdit()->toPlainText(), QString::fromUtf8("Привет"));
            QVERIFY(!window->textEdit()->isReadOnly());
            QVERIFY(!window->changed()); // looked at, not changed
            window->textEdit()->selectAll();
            window->textEdit()->insertPlainText(QString::fromUtf8("Мир"));
            QVERIFY(window->changed());
            window->showPage(data::TBlobEditorWindow::HexPage);
            // The hex page follows the text just typed, though it has not been posted: the pages
            // share one value, which is handed on when the page changes.
            QVERIFY2(window->hexView()->toPlainText().startsWith(QStringLiteral("00000000: D0 9C D0 B8 D1 80")),
                     qPrintable(window->hexView()->toPlainText()));
            QVERIFY(window->post());
            QTRY_VERIFY_WITH_TIMEOUT(!model->isPosting(), testsupport::eventBound());
            QCOMPARE(model->editRow(), -1);
        }
        {
            auto window = openWindow(0, 2, false);
            QVERIFY(window);
            QCOMPARE(window->bytes(), QString::fromUtf8("Мир").toUtf8());

            // Bytes typed on the hex page: digits overwrite, a character inserts, Backspace removes.
            data::THexEditorFm* hex = window->hexView();
            QCOMPARE(window->statusText(1), QStringLiteral("Overwrite"));
            // Four digits make two bytes, 41 and 42. In overwrite mode they take the place of D0
            // 9C, the first letter, and the length stays at six.
            QTest::keyClicks(hex, QStringLiteral("4142"));
            QCOMPARE(window->bytes(), QByteArray("AB") + QByteArray::fromHex("D0B8D180"));
            QVERIFY(window->changed());
            QTest::keyClick(hex, Qt::Key_Insert);
            QCOMPARE(window->statusText(1), QStringLiteral("Insert"));
            QTest::keyClick(hex, Qt::Key_Tab);
            // Tab moves the caret from the digits to the character side, where a key stands for
            // one byte. With insert mode on, the "z" adds a byte and the rest moves along.
            QVERIFY(hex->inCharacters());
            QTest::keyClicks(hex, QStringLiteral("z"));
            QCOMPARE(window->bytes(), QByteArray("ABz") + QByteArray::fromHex("D0B8D180"));
            QTest::keyClick(hex, Qt::Key_Backspace);
            QCOMPARE(window->bytes(), QByteArray("AB") + QByteArray::fromHex("D0B8D180"));
            // Behind the two bytes "AB" the caret is at the third place of the first line.
            QCOMPARE(window->statusText(0), QStringLiteral(" 1: 3"));
            QVERIFY(hex->toPlainText().startsWith(QStringLiteral("00000000: 41 42 D0 B8")));
            // Puts back the value the window was opened with; nothing was sent to the server.
            window->cancel();
            QCOMPARE(window->bytes(), QString::fromUtf8("Мир").toUtf8());
        }

        QTemporaryDir files;
        QImage image(300, 200, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString jpegFile = files.filePath(QStringLiteral("picture.jpg"));
        QVERIFY(image.save(jpegFile, "JPG"));
        QFile jpeg(jpegFile);
        QVERIFY(jpeg.open(QIODevice::ReadOnly));
        // Kept as the saved file has it. JPEG loses detail on each encoding, so equal bytes later
        // prove that the picture was not decoded and written again on the way.
        const QByteArray jpegBytes = jpeg.readAll();
        {
            auto window = openWindow(0, 1, false);
            QVERIFY(window);
            QVERIFY(window->loadFile(jpegFile));
            window->showPage(data::TBlobEditorWindow::ImagePage);
            QCOMPARE(window->statusText(0), QStringLiteral("Type: JPEGImage"));
            // The size is given in whole kilobytes, rounded down, plus one, so a file below 1 KB
            // shows 1 K.
            QCOMPARE(window->statusText(1), QStringLiteral("Size: %1 K").arg(jpegBytes.size() / 1024 + 1));
            // The type is known from the first bytes at once, while the picture is decoded in the
            // background and is waited for.
            QTRY_VERIFY(!window->picture()->pixmap().isNull());
            window->showPage(data::TBlobEditorWindow::TextPage);
            QVERIFY(window->textEdit()->isReadOnly()); // not text in the connection's set
            // Goes back to the page shown at the start, after the picture and the text page have
            // both shown the value. What is posted next must still be the file's bytes.
            window->showPage(data::TBlobEditorWindow::HexPage);
            QVERIFY(window->post());
            QTRY_VERIFY_WITH_TIMEOUT(!model->isPosting(), testsupport::eventBound());
            const QString copy = files.filePath(QStringLiteral("copy.jpg"));
            QVERIFY(window->saveFile(copy));
            QFile saved(copy);
            QVERIFY(saved.open(QIODevice::ReadOnly));
            QVERIFY(saved.readAll() == jpegBytes);
        }
        {
            auto window = openWindow(0, 1, false);
            QVERIFY(window);
            QVERIFY(window->bytes() == jpegBytes);

            // A metafile is drawn.
            const QString metafile = files.filePath(QStringLiteral("drawing.wmf"));
            QFile wmf(metafile);
            QVERIFY(wmf.open(QIODevice::WriteOnly));
            // Loaded over the picture but not posted; the cancel at the end of the block must
            // bring the picture's bytes back.
            wmf.write(testdata::handMadeMetafile());
            wmf.close();
            QVERIFY(window->loadFile(metafile));
            window->showPage(data::TBlobEditorWindow::ImagePage);
            QCOMPARE(window->statusText(0), QStringLiteral("Type: Metafile"));
            QCOMPARE(window->statusText(1), QStringLiteral("Size: 1 K"));
            QTRY_COMPARE(window->picture()->pixmap().size(), QSize(200, 100));

            // Text is no picture; HTML loads nothing it names, neither a file nor from a listener.
            Listener listener;
            // Without a port the listener could not see a connection, and its silence would prove
            // nothing.
            QVERIFY(listener.port() > 0);
            const QString page = files.filePath(QStringLiteral("page.htm"));
            QFile html(page);
            QVERIFY(html.open(QIODevice::WriteOnly));
            // The page names a local file and an address on this machine. The script would write
            // into the page if it were run.
            html.write(QStringLiteral("<p>Hello</p><script>document.write('x')</script><img src=\"file:///etc/hostname\">"
                                      "<img src=\"http://127.0.0.1:%1/x.png\">")
                           .arg(listener.port())
                           .toUtf8());
            html.close();
            QVERIFY(window->loadFile(page));
            window->showPage(data::TBlobEditorWindow::ImagePage);
            QCOMPARE(window->statusText(0), QStringLiteral("Type: (not image)"));
            QCOMPARE(window->statusText(1), QStringLiteral("Size: 0 K"));
            QVERIFY(window->picture()->pixmap().isNull());
            window->showPage(data::TBlobEditorWindow::HtmlPage);
            QVERIFY(window->htmlView()->toPlainText().contains(QStringLiteral("Hello")));
            window->show();
            QTRY_VERIFY(window->htmlView()->refusedLoads() >= 2); // both pictures asked and refused
            // A connection made in spite of the refusals would need a moment to arrive, so the
            // check waits before it looks at the listener's queue.
            QTest::qWait(200);
            QVERIFY(!listener.connectionPending());
            window->cancel();
            QVERIFY(window->bytes() == jpegBytes);
            QVERIFY(!window->changed());
        }
        {
            // The second row of DOCS holds NULL, and the window is opened read-only.
            auto window = openWindow(1, 1, true);
            QVERIFY(window);
            QVERIFY(window->bytes().isEmpty());
            QVERIFY(window->hexView()->toPlainText().isEmpty());
            QCOMPARE(window->statusText(1), QStringLiteral("(No Data)"));
            QTest::keyClicks(window->hexView(), QStringLiteral("41"));
            QVERIFY(window->bytes().isEmpty()); // read only: typing changes nothing
            window->showPage(data::TBlobEditorWindow::TextPage);
            QVERIFY(window->textEdit()->toPlainText().isEmpty());
            QVERIFY(window->textEdit()->isReadOnly());
            window->showPage(data::TBlobEditorWindow::ImagePage);
            QVERIFY(window->picture()->pixmap().isNull());
            // Both calls refuse and say so by returning false, not merely by doing nothing, so a
            // caller can tell.
            QVERIFY(!window->loadFile(jpegFile));
            QVERIFY(!window->post());
            QVERIFY(window->bytes().isEmpty());
        }
        QVERIFY(model->isNull(1, 1));
        {
            // Rows read again: the window keeps its value but no longer posts into the grid.
            auto window = openWindow(0, 1, false);
            QVERIFY(window);
            QSignalSpy opened(frame.get(), &TDataFrame::dataOpened);
            frame->OpenData();
            QVERIFY(opened.wait(testsupport::eventBound()));
            // The rows were read again, so row 0 of the model need not be the record the window
            // was opened on. The window gives up its tie to the grid instead of posting by a
            // number that may have another meaning.
            QVERIFY(window->detached());
            QVERIFY(!window->loadFile(jpegFile));
            QVERIFY(!window->post());
        }
    }

    // A megabyte holding every byte value, loaded on the hex page, and Cyrillic text typed on the
    // text page both post whole: another connection reads them back unchanged.
    // A picture whose header claims far more pixels than its bytes hold is not decoded: the
    // image page says so with the size, and the window goes on as before. A metafile declaring
    // a huge box is drawn on a bounded canvas.
    void blobEditorImagePageRefusesPicturesTooLargeForTheirBytes()
    {
        auto frame = openFrame(QStringLiteral("select ID, DATA, NOTE from DOCS order by ID"));
        QVERIFY(frame);
        data::TBlobEditorWindow window(frame->resultModel(), 0, 1, false);
        QTRY_VERIFY_WITH_TIMEOUT(window.loaded(), testsupport::eventBound());
        QTemporaryDir files;
        // Gives the full path, or an empty text when the file could not be written whole, so the
        // QVERIFY below can check both files at once.
        const auto written = [&files](const QString& name, const QByteArray& bytes) {
            QFile file(files.filePath(name));
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() ? file.fileName() : QString();
        };
        // 5792 by 5792 is more than 33 million pixels in a file of 43 bytes. The message names
        // both numbers, so the user can see why there is no picture.
        const QString gif = written(QStringLiteral("screen.gif"), testdata::handMadeGif(QSize(5792, 5792)));
        const QString wmf = written(QStringLiteral("box.wmf"), testdata::emptyMetafile(QSize(32767, 32767), 1));
        QVERIFY(!gif.isEmpty() && !wmf.isEmpty());
        window.showPage(data::TBlobEditorWindow::ImagePage);
        QVERIFY(window.loadFile(gif));
        QCOMPARE(window.statusText(0), QStringLiteral("Type: GIFImage"));
        QTRY_COMPARE(window.picture()->text(),
                     QStringLiteral("The image is too large to show: 5792 x 5792 pixels in 43 bytes."));
        QVERIFY(window.picture()->pixmap().isNull());
        QCOMPARE(window.statusText(0), QStringLiteral("Type: GIFImage"));
        QVERIFY(window.loadFile(wmf));
        // The box of the metafile is bounded and not refused: the canvas is cut down to 2048 by
        // 2048, and the next picture after a refused one is shown as usual.
        QTRY_COMPARE(window.picture()->pixmap().size(), QSize(2048, 2048));
        QCOMPARE(window.statusText(0), QStringLiteral("Type: Metafile"));
        window.showPage(data::TBlobEditorWindow::HexPage);
        // The window still works after both files: the hex page shows the first bytes of the one
        // loaded last.
        QVERIFY(window.hexView()->toPlainText().startsWith(QStringLiteral("00000000: D7 CD C6 9A")));
        window.cancel();
        // The value as the script made it, one zero byte, so neither file has reached the record.
        QCOMPARE(window.bytes(), QByteArray(1, '\0'));
    }

    // Text typed on the text page keeps the value's own line ends: CR LF stays CR LF, LF stays
    // LF, the breaks of a value of mixed breaks stay around the edited line; a text typed and
    // taken back writes nothing.
    void blobEditorTextPageKeepsLineEnds_data()
    {
        // Each row has a record of its own, because a posted value would be the next row's start.
        // The last row types a character and deletes it, so the stored bytes are those it began
        // with.
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("firstLine");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("CR LF") << 1 << false << "!" << QByteArray("line1\r\nline2!");
        QTest::newRow("LF") << 2 << false << "!" << QByteArray("line1\nline2!");
        QTest::newRow("CR LF, a line typed") << 3 << false << "\nline3" << QByteArray("line1\r\nline2\r\nline3");
        QTest::newRow("mixed, the first line edited") << 4 << true << "!" << QByteArray("a!\r\nb\nc");
        QTest::newRow("typed and taken back") << 5 << false << "!\b" << QByteArray("line1\r\nline2");
    }
    void blobEditorTextPageKeepsLineEnds()
    {
        QFETCH(int, id);
        QFETCH(bool, firstLine);
        QFETCH(QString, typed);
        QFETCH(QByteArray, stored);
        auto frame = openFrame(QStringLiteral("select ID, BODY from LINE_ENDS where ID = %1").arg(id));
        QVERIFY(frame);
        data::ResultModel* model = frame->resultModel();
        const auto openWindow = [&] {
            auto window = std::make_unique<data::TBlobEditorWindow>(model, 0, 1, false);
            return QTest::qWaitFor([&window] { return window->loaded(); }, testsupport::eventBound()) ? std::move(window) : nullptr;
        };
        {
            auto window = openWindow();
            QVERIFY(window);
            const QByteArray original = window->bytes();
            window->showPage(data::TBlobEditorWindow::TextPage);
            QPlainTextEdit* text = window->textEdit();
            QVERIFY(!text->isReadOnly());
            // Goes to the very start or end of the text and then to the end of that line. For the
            // mixed value the "!" thus comes behind "a" on the first line, before its CR LF.
            QTest::keyClick(text, firstLine ? Qt::Key_Home : Qt::Key_End, Qt::ControlModifier);
            QTest::keyClick(text, Qt::Key_End);
            // A line break and a backspace have keys of their own; the other characters are sent
            // as they are.
            for (const QChar character : typed) {
                if (character == u'\n')
                    QTest::keyClick(text, Qt::Key_Return);
                else if (character == u'\b')
                    QTest::keyClick(text, Qt::Key_Backspace);
                else
                    QTest::keyClick(text, character.toLatin1());
            }
            // post returns true only when there is something to store, so it is false where the
            // text was typed and taken back.
            QCOMPARE(window->post(), stored != original);
            QTRY_VERIFY_WITH_TIMEOUT(!model->isPosting(), testsupport::eventBound());
            QCOMPARE(model->editRow(), -1);
        }
        // A second window reads the value from the server again, so the comparison does not see
        // what the first one remembered.
        auto window = openWindow();
        QVERIFY(window);
        // Compared as hexadecimal digits, so that a failure shows 0d 0a against 0a, which could
        // not be seen in the text.
        QCOMPARE(window->bytes().toHex(' '), stored.toHex(' '));
    }

    void blobEditorWindowPostsLargeValuesWhole()
    {
        QByteArray every(1024 * 1024, Qt::Uninitialized);
        // Seven is odd, so i * 7 runs through all 256 byte values in each block of 256, and i /
        // 256 shifts every block by one. A lost or swapped block is therefore noticed. The first
        // bytes are 00, 07, 0E and 15.
        for (int i = 0; i < every.size(); ++i)
            every[i] = char((i * 7 + i / 256) & 0xFF);
        QTemporaryDir files;
        const QString file = files.filePath(QStringLiteral("every.bin"));
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QCOMPARE(out.write(every), qint64(every.size()));
        }
        const QString text = QString::fromUtf8("Съешь же ещё этих мягких французских булок");
        {
            // The block ends with the release of the frame, so the reads after it come from other
            // connections and need the commit.
            auto frame = openFrame(QStringLiteral("select ID, DATA, NOTE from LARGE_DOCS"));
            QVERIFY(frame);
            data::ResultModel* model = frame->resultModel();
            // Column 1 is the binary value and 2 the text one. Each gets a window of its own on
            // the same row, and the second opens after the first has been posted.
            const auto openWindow = [&](int column) {
                auto window = std::make_unique<data::TBlobEditorWindow>(model, 0, column, false);
                return QTest::qWaitFor([&window] { return window->loaded(); }, testsupport::eventBound()) ? std::move(window) : nullptr;
            };
            {
                auto window = openWindow(1);
                QVERIFY(window);
                window->showPage(data::TBlobEditorWindow::HexPage);
                QVERIFY(window->loadFile(file));
                QVERIFY(window->hexView()->toPlainText().startsWith(QStringLiteral("00000000: 00 07 0E 15")));
                QVERIFY(window->post());
                QTRY_VERIFY_WITH_TIMEOUT(!model->isPosting(), testsupport::eventBound());
            }
            {
                auto window = openWindow(2);
                QVERIFY(window);
                window->showPage(data::TBlobEditorWindow::TextPage);
                window->textEdit()->selectAll();
                window->textEdit()->insertPlainText(text);
                QVERIFY(window->changed());
                QVERIFY(window->post());
                QTRY_VERIFY_WITH_TIMEOUT(!model->isPosting(), testsupport::eventBound());
            }
            // The frame's transaction ends with it.
            QPointer<TDataFrame> owned = frame.release();
            bool released = false;
            data::FreeDataFrame(owned, [&released](bool ok) { released = ok; });
            QTRY_VERIFY_WITH_TIMEOUT(owned.isNull(), testsupport::eventBound());
            // The callback reports whether the commit succeeded, which is checked before the data
            // is read, so a failed commit is not taken for lost bytes.
            QVERIFY(released);
        }
        QString output;
        QString error;
        // "set blob all" makes isql print the content of a text BLOB where it would otherwise show
        // its ID alone.
        testsupport::TempDatabase::runIsql(QStringList{QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8")}
                                               + testsupport::TempDatabase::isqlLogin(m_database->path()),
                                           QStringLiteral("set blob all; select octet_length(DATA), NOTE from LARGE_DOCS;"),
                                           &output, &error);
        // The length of the megabyte, 1024 * 1024. Its content is compared below through a window,
        // as isql would not print it in a form easy to compare.
        QVERIFY2(output.contains(QStringLiteral("1048576")), qPrintable(output + error));
        QVERIFY2(output.contains(text), qPrintable(output + error));
        {
            // A new fetch over a new attachment.
            auto frame = openFrame(QStringLiteral("select ID, DATA, NOTE from LARGE_DOCS"));
            QVERIFY(frame);
            data::TBlobEditorWindow window(frame->resultModel(), 0, 1, true);
            QVERIFY(QTest::qWaitFor([&window] { return window.loaded(); }, testsupport::eventBound()));
            const QByteArray back = window.bytes();
            // Finds the first place where the two differ, for the message alone. It stops at the
            // shorter length, so a cut value gives that length as the place.
            int differ = 0;
            while (differ < std::min(back.size(), every.size()) && back[differ] == every[differ])
                ++differ;
            QVERIFY2(back == every, qPrintable(QStringLiteral("%1 bytes read back, first difference at %2").arg(back.size()).arg(differ)));
        }
    }

    // The rich-text page: other bytes show as text, RTF as formatted text; looking at a value
    // never rewrites it; an edit with the toolbars posts RTF that reads back formatted.
    void blobEditorRichTextPage()
    {
        auto frame = openFrame(QStringLiteral("select ID, DATA, NOTE from DOCS where ID = 1"));
        QVERIFY(frame);
        data::ResultModel* model = frame->resultModel();
        // The tests in this function follow one value through several windows: each block opens a
        // new one and so reads what the block before it has posted.
        const auto openWindow = [&](bool readOnly) {
            auto window = std::make_unique<data::TBlobEditorWindow>(model, 0, 2, readOnly);
            return QTest::qWaitFor([&window] { return window->loaded(); }, testsupport::eventBound()) ? std::move(window) : nullptr;
        };
        QTemporaryDir files;
        const QString rtfFile = files.filePath(QStringLiteral("note.rtf"));
        // Written by another program: its own spacing and a group we skip.
        const QByteArray foreign = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\*\\generator Other 1.0;}\r\n"
                                   "\\pard\\f0\\fs20 {\\b Bold} plain\\par\r\n}\r\n";
        {
            QFile file(rtfFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(foreign);
        }
        {
            auto window = openWindow(false);
            QVERIFY(window);
            // The value is plain text and no RTF. The page shows it as it is, and going there and
            // back must not turn the bytes into RTF.
            const QByteArray before = window->bytes();
            QVERIFY(!before.isEmpty());
            window->showPage(data::TBlobEditorWindow::RichTextPage);
            data::TRichEditorFm* rich = window->richEditor();
            QCOMPARE(rich->editor()->toPlainText(), QString::fromUtf8(before));
            QVERIFY(!rich->isReadOnly());
            QCOMPARE(window->statusText(0), QStringLiteral("Line:   1   Col:   1"));
            window->showPage(data::TBlobEditorWindow::HexPage);
            QVERIFY(!window->changed());
            QCOMPARE(window->bytes(), before);

            QVERIFY(window->loadFile(rtfFile));
            window->showPage(data::TBlobEditorWindow::RichTextPage);
            QCOMPARE(rich->editor()->toPlainText(), QStringLiteral("Bold plain"));
            // The caret stands at the start after loading, and the buttons show the format found
            // there.
            QVERIFY(rich->action(data::TRichEditorFm::Bold)->isChecked()); // caret at the start, in "Bold"
            // RTF counts font sizes in half points, so \fs20 is a size of 10.
            QCOMPARE(rich->sizeBox()->value(), 10);
            QVERIFY(!rich->isModified());
            // The file is posted with its own bytes, since the page has shown it but not changed
            // it.
            QVERIFY(window->post());
            QTRY_VERIFY_WITH_TIMEOUT(!model->isPosting(), testsupport::eventBound());
        }
        {
            // Shown on the page and posted again: the bytes stay the other program's.
            auto window = openWindow(false);
            QVERIFY(window);
            QCOMPARE(window->bytes(), foreign);
            window->showPage(data::TBlobEditorWindow::RichTextPage);
            window->showPage(data::TBlobEditorWindow::TextPage);
            QCOMPARE(window->bytes(), foreign);
            QVERIFY(!window->changed());
            // Looking at the value on two pages leaves nothing to post, so post gives false.
            QVERIFY(!window->post());

            window->showPage(data::TBlobEditorWindow::RichTextPage);
            data::TRichEditorFm* rich = window->richEditor();
            QTextEdit* editor = rich->editor();
            editor->moveCursor(QTextCursor::End);
            QVERIFY(!rich->action(data::TRichEditorFm::Bold)->isChecked());
            rich->action(data::TRichEditorFm::Italic)->trigger();
            // "Bold plain" has ten characters and " more" five, so the caret then stands at column
            // 16, as the status says.
            QTest::keyClicks(editor, QStringLiteral(" more"));
            QVERIFY(rich->isModified());
            QCOMPARE(window->statusText(1), QStringLiteral("Modified"));
            QCOMPARE(window->statusText(0), QStringLiteral("Line:   1   Col:  16"));
            QVERIFY(window->changed());
            rich->action(data::TRichEditorFm::Center)->trigger();
            editor->selectAll();
            // The whole text is selected, so the size goes to both formats; bold and italic stay
            // where they were.
            rich->sizeBox()->setValue(14);
            rich->action(data::TRichEditorFm::Bullets)->trigger();
            QVERIFY(rich->action(data::TRichEditorFm::Bullets)->isChecked());
            QVERIFY(rich->action(data::TRichEditorFm::Cut)->isEnabled());
            window->resize(900, 420);
            window->show();
            QVERIFY(!testsupport::saveWidgetPng(window.get(), QStringLiteral("blobrichtext")).isEmpty());
            QVERIFY(window->post());
            QTRY_VERIFY_WITH_TIMEOUT(!model->isPosting(), testsupport::eventBound());
        }
        {
            auto window = openWindow(true);
            QVERIFY(window);
            // The edit made the page write RTF of its own, so the bytes are no longer the other
            // program's, but they still hold its text.
            QVERIFY(data::RtfDocument::isRtf(window->bytes()));
            QVERIFY(window->bytes() != foreign);
            window->showPage(data::TBlobEditorWindow::RichTextPage);
            data::TRichEditorFm* rich = window->richEditor();
            QTextDocument* document = rich->editor()->document();
            QCOMPARE(document->toPlainText(), QStringLiteral("Bold plain more"));
            const QTextBlock block = document->firstBlock();
            // The mask leaves the horizontal part of the alignment, as the value may carry a
            // vertical flag as well.
            QCOMPARE(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
            QVERIFY(block.textList());
            bool boldSeen = false;
            bool italicSeen = false;
            // A block's text is split into fragments of one format each. The size must be 14 in
            // all of them, while the bold and the italic one are looked for by their text.
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                QCOMPARE(format.fontPointSize(), 14.0);
                boldSeen |= it.fragment().text() == QStringLiteral("Bold") && format.fontWeight() == QFont::Bold;
                italicSeen |= it.fragment().text() == QStringLiteral(" more") && format.fontItalic();
            }
            QVERIFY(boldSeen);
            QVERIFY(italicSeen);
            // Read only: the page offers no change.
            QVERIFY(rich->isReadOnly());
            QVERIFY(!rich->action(data::TRichEditorFm::Bold)->isEnabled());
            QVERIFY(!rich->sizeBox()->isEnabled());
            // The action is triggered in code although it is disabled for the user, and the value
            // has to stay unchanged.
            rich->action(data::TRichEditorFm::Center)->trigger();
            QVERIFY(!window->changed());
        }
    }

    // The one BLOB window's tree: rows without a BLOB field add nothing; a source shown twice
    // keeps one node; a field name chosen ignores case; a dropped source goes on the event loop,
    // an emptied database node with it, and the window closes once the last has gone.
    void blobWindowTreeFollowsItsSources()
    {
        using data::TBlobMainForm;
        model::TjxDatabase first;
        first.settings().alias = QStringLiteral("First");
        model::TjxDatabase second;
        second.settings().alias = QStringLiteral("Second");
        // The two windows serve as owners: a source is known by its caption and its owner
        // together, so the same caption may come from both.
        QWidget tableWindow;
        QWidget sqlWindow;
        auto people = openFrame(QStringLiteral("select ID, NAME from PEOPLE"));
        auto docs = openFrame(QStringLiteral("select ID, DATA, NOTE from DOCS order by ID"));
        auto notes = openFrame(QStringLiteral("select ID, BODY from NOTES order by ID"));
        QVERIFY(people && docs && notes);

        // None of these columns is a BLOB, so no form is given back, and no empty window has been
        // made on the way.
        QVERIFY(!TBlobMainForm::ShowBlobEditor(&first, QStringLiteral("PEOPLE"), people.get(), {}, false, &tableWindow));
        QVERIFY(!TBlobMainForm::window());

        // No field is named, so the source's own node becomes current and fieldName is empty.
        QPointer<TBlobMainForm> form =
            TBlobMainForm::ShowBlobEditor(&first, QStringLiteral("DOCS"), docs.get(), {}, false, &tableWindow);
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("BLOB Viewer/Editor"));
        QVERIFY(form->isVisible());
        QCOMPARE(form->explorer()->windowTitle(), QStringLiteral("BLOB Viewer Explorer"));
        QVERIFY(!(form->explorer()->features() & QDockWidget::DockWidgetFloatable));
        QCOMPARE(shell::HelpContextOf(form), 1010);
        // "Show/Hide Tree" hides and shows the explorer, checked while it shows.
        QVERIFY(form->showTreeAction()->isChecked());
        form->showTreeAction()->trigger();
        QVERIFY(form->explorer()->isHidden());
        QVERIFY(!form->showTreeAction()->isChecked());
        form->showTreeAction()->trigger();
        QVERIFY(!form->explorer()->isHidden());
        // Closing the explorer by its own button must reach the menu entry too, so that its tick
        // does not stay behind.
        form->explorer()->close();
        QVERIFY(!form->showTreeAction()->isChecked());
        form->showTreeAction()->trigger();
        QTreeWidget* tree = form->tree();
        QCOMPARE(tree->topLevelItemCount(), 1);
        QTreeWidgetItem* database = tree->topLevelItem(0);
        QCOMPARE(database->text(0), QStringLiteral("First"));
        QCOMPARE(database->childCount(), 1);
        QTreeWidgetItem* source = database->child(0);
        QCOMPARE(source->text(0), QStringLiteral("DOCS"));
        // ID is no BLOB and gets no node; DATA and NOTE follow in the order of the result.
        QCOMPARE(source->childCount(), 2);
        QCOMPARE(source->child(0)->text(0), QStringLiteral("DATA"));
        QCOMPARE(source->child(1)->text(0), QStringLiteral("NOTE"));
        QCOMPARE(tree->currentItem(), source);
        QVERIFY(form->fieldName().isEmpty());

        // Shown again by the same window: one node, fields rebuilt, the field found in any case.
        QCOMPARE(TBlobMainForm::ShowBlobEditor(&first, QStringLiteral("DOCS"), docs.get(), QStringLiteral("note"), false,
                                               &tableWindow),
                 form.data());
        QCOMPARE(database->childCount(), 1);
        // The node is fetched again because showing a source a second time rebuilds it; the
        // pointer from before may be dead.
        source = database->child(0);
        QCOMPARE(source->childCount(), 2);
        QCOMPARE(tree->currentItem(), source->child(1));
        // The name was given as "note", and the form reports it as the column spells it.
        QCOMPARE(form->fieldName(), QStringLiteral("NOTE"));
        QVERIFY(form->pane()->pages());

        // The same caption from another window, and a source on another database.
        TBlobMainForm::ShowBlobEditor(&first, QStringLiteral("DOCS"), docs.get(), {}, false, &sqlWindow);
        QCOMPARE(database->childCount(), 2);
        TBlobMainForm::ShowBlobEditor(&second, QStringLiteral("sql editor"), notes.get(), QStringLiteral("BODY"), false,
                                      &sqlWindow);
        QCOMPARE(tree->topLevelItemCount(), 2);
        // The kind is kept under the user role of the node. A source with the caption of the SQL
        // editor gets a kind other than that of a table.
        QCOMPARE(tree->topLevelItem(1)->child(0)->data(0, Qt::UserRole).toInt(), int(TBlobMainForm::SqlEditorNode));
        QCOMPARE(source->data(0, Qt::UserRole).toInt(), int(TBlobMainForm::SourceNode));

        // Dropping: later, by caption and owner; the emptied database node goes.
        TBlobMainForm::DropBlobSource(QStringLiteral("DOCS"), &tableWindow);
        // Still two: the drop takes place later in the event loop. The caller may be a window in
        // the middle of closing.
        QCOMPARE(database->childCount(), 2);
        // The caption DOCS exists twice. The owner decides, so the node of the other window stays
        // until its own drop.
        QTRY_COMPARE(tree->topLevelItem(0)->childCount(), 1);
        TBlobMainForm::DropBlobSource(QStringLiteral("DOCS"), &sqlWindow);
        QTRY_COMPARE(tree->topLevelItemCount(), 1);
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Second"));
        QVERIFY(form);
        // The hooks the other windows call lead here; the last source gone, the window closes.
        if (!shell::shellHooks().dropBlobSource)
            data::registerShellServices();
        // The other windows do not know this form and reach it through these hooks, so both must
        // be set by the registration.
        QVERIFY(shell::shellHooks().showBlobEditor);
        QVERIFY(shell::shellHooks().dropBlobSource);
        shell::shellHooks().dropBlobSource(QStringLiteral("sql editor"), &sqlWindow);
        QVERIFY(form);
        // With the last source gone the window closes and is deleted, both in the event loop; the
        // QPointer shows the end of it.
        QTRY_VERIFY(!form);
        QVERIFY(!TBlobMainForm::window());
    }

    // The navigator moves the source's current row (the grid's too) and the shown value follows;
    // read only it offers no Insert, Delete, Post or Cancel; an unposted edit is resolved by
    // "Save changes?" when the window closes.
    void blobWindowNavigatesAndPosts()
    {
        using data::TBlobMainForm;
        using kito::TkitoNavigateBtn;
        model::TjxDatabase database;
        database.settings().alias = QStringLiteral("Notes");
        QWidget owner;
        auto frame = openFrame(QStringLiteral("select ID, BODY from NOTES order by ID"));
        QVERIFY(frame);
        // The window starts on the grid's current row, so that is set first.
        frame->grid()->setCurrentIndex(frame->grid()->model()->index(0, 0));
        // Waits for the value to be read before it gives the text. The answer for one that never
        // comes differs from every expected text, so the comparison fails and says why.
        const auto shownText = [](TBlobMainForm* form) {
            if (!QTest::qWaitFor([form] { return form->pane()->loaded(); }, testsupport::eventBound()))
                return QStringLiteral("<not loaded>");
            return form->pane()->textEdit()->toPlainText();
        };
        QPointer<TBlobMainForm> form =
            TBlobMainForm::ShowBlobEditor(&database, QStringLiteral("NOTES"), frame.get(), QStringLiteral("BODY"), false, &owner);
        QVERIFY(form);
        form->pane()->showPage(data::TBlobEditorWindow::TextPage);
        QCOMPARE(shownText(form), QStringLiteral("one"));
        kito::TkitoDBNavigator* navigator = form->navigator();
        for (auto button : {TkitoNavigateBtn::knbInsert, TkitoNavigateBtn::knbDelete, TkitoNavigateBtn::knbPost,
                            TkitoNavigateBtn::knbCancel, TkitoNavigateBtn::knbNext})
            QVERIFY(!navigator->Button(button)->isHidden());
        // Edit has no use here, since typing into a page puts the row in edit.
        QVERIFY(navigator->Button(TkitoNavigateBtn::knbEdit)->isHidden());

        navigator->BtnClick(TkitoNavigateBtn::knbNext);
        // The source's row is the grid's as well: the navigator of the BLOB window moves the frame
        // itself.
        QCOMPARE(frame->currentSourceRow(), 1);
        QCOMPARE(shownText(form), QStringLiteral("two")); // the page chosen stays
        navigator->BtnClick(TkitoNavigateBtn::knbLast);
        QTRY_COMPARE(frame->currentSourceRow(), 2);
        QCOMPARE(shownText(form), QStringLiteral("three"));
        // The grid moving moves the window too.
        frame->grid()->setCurrentIndex(frame->grid()->model()->index(0, 1));
        QCOMPARE(shownText(form), QStringLiteral("one"));

        // An edit puts the row in edit; closing asks, and No drops it.
        QPlainTextEdit* text = form->pane()->textEdit();
        text->selectAll();
        text->insertPlainText(QStringLiteral("uno"));
        // The typed text has put the source's dataset in edit, which is what turns Post on in this
        // window's navigator.
        QVERIFY(form->currentDataset()->Editing());
        QVERIFY(navigator->Button(TkitoNavigateBtn::knbPost)->isEnabled());
        {
            testsupport::BoxAnswers boxes;
            // The answers are taken in turn by the boxes that come. The texts show that one
            // question was asked and which one.
            boxes.answers = {kito::ModalResult::No};
            QVERIFY(form->close());
            QCOMPARE(boxes.texts.size(), 1);
            QVERIFY(boxes.texts[0].contains(QStringLiteral("Save changes?")));
        }
        QTRY_VERIFY(!form);
        data::ResultModel* model = frame->resultModel();
        // No has dropped the edit in the grid's model too and not just closed the window.
        QCOMPARE(model->editRow(), -1);

        // Yes posts through the row's own post.
        form = TBlobMainForm::ShowBlobEditor(&database, QStringLiteral("NOTES"), frame.get(), QStringLiteral("BODY"), false,
                                             &owner);
        // The first window is gone, so this is another one, reading the row again; it shows "one",
        // because the text refused above was not stored.
        QVERIFY(form);
        QCOMPARE(form->pane()->pages()->currentIndex(), int(data::TBlobEditorWindow::HexPage)); // a new window
        form->pane()->showPage(data::TBlobEditorWindow::TextPage);
        QCOMPARE(shownText(form), QStringLiteral("one"));
        text = form->pane()->textEdit();
        text->selectAll();
        text->insertPlainText(QStringLiteral("uno"));
        {
            testsupport::BoxAnswers boxes;
            boxes.answers = {kito::ModalResult::Yes};
            QVERIFY(form->close());
            QCOMPARE(boxes.texts.size(), 1);
        }
        QTRY_VERIFY(!form);
        // The window may go while the row is still being stored, because the model does the
        // posting and outlives it.
        QTRY_VERIFY_WITH_TIMEOUT(!model->isPosting(), testsupport::eventBound());
        QCOMPARE(model->editRow(), -1);
        QByteArray stored;
        bool read = false;
        // Reads the value from the server through the model. One of the two functions is called
        // later; the second ignores an error, in which case read stays false and the wait below
        // fails.
        model->readBlob(0, 1, [&](const QByteArray& bytes) { stored = bytes; read = true; }, [](const QString&) {});
        QTRY_VERIFY_WITH_TIMEOUT(read, testsupport::eventBound());
        QCOMPARE(stored, QByteArray("uno"));

        // Posting with the navigator after a page edit.
        form = TBlobMainForm::ShowBlobEditor(&database, QStringLiteral("NOTES"), frame.get(), QStringLiteral("BODY"), false,
                                             &owner);
        form->pane()->showPage(data::TBlobEditorWindow::TextPage);
        navigator = form->navigator();
        navigator->BtnClick(TkitoNavigateBtn::knbNext);
        QCOMPARE(shownText(form), QStringLiteral("two"));
        form->pane()->textEdit()->selectAll();
        form->pane()->textEdit()->insertPlainText(QStringLiteral("dos"));
        // The page's text is not yet in the row when the button is pressed, so the navigator's
        // post has to fetch it from the page first.
        navigator->BtnClick(TkitoNavigateBtn::knbPost);
        QTRY_VERIFY_WITH_TIMEOUT(!model->isPosting(), testsupport::eventBound());
        QCOMPARE(model->editRow(), -1);
        QVERIFY(!form->currentDataset()->Editing());
        QCOMPARE(shownText(form), QStringLiteral("dos"));
        // After the post the page counts as unchanged, so closing the window asks nothing.
        QVERIFY(!form->pane()->changed());
        {
            testsupport::BoxAnswers boxes; // nothing left to ask
            QVERIFY(form->close());
            QVERIFY(boxes.texts.isEmpty());
        }
        QTRY_VERIFY(!form);

        // A change left on a row the grid moves away from is asked about: No drops it, Yes
        // posts it to the row it was made on.
        form = TBlobMainForm::ShowBlobEditor(&database, QStringLiteral("NOTES"), frame.get(), QStringLiteral("BODY"), false,
                                             &owner);
        form->pane()->showPage(data::TBlobEditorWindow::TextPage);
        frame->grid()->setCurrentIndex(frame->grid()->model()->index(0, 1));
        QCOMPARE(shownText(form), QStringLiteral("uno"));
        form->pane()->textEdit()->selectAll();
        form->pane()->textEdit()->insertPlainText(QStringLiteral("eins"));
        {
            testsupport::BoxAnswers boxes;
            boxes.answers = {kito::ModalResult::No};
            // The grid moves while the page holds a change to the row it leaves. The question
            // comes within this call, so the answer has to be ready before it.
            frame->grid()->setCurrentIndex(frame->grid()->model()->index(2, 1));
            QCOMPARE(boxes.texts.size(), 1);
        }
        QCOMPARE(shownText(form), QStringLiteral("three"));
        QCOMPARE(model->editRow(), -1);
        form->pane()->textEdit()->selectAll();
        form->pane()->textEdit()->insertPlainText(QStringLiteral("drei"));
        {
            testsupport::BoxAnswers boxes;
            boxes.answers = {kito::ModalResult::Yes};
            // Yes posts "drei" into row 2, where it was typed, although the grid is already on its
            // way to row 0. The read below asks row 2 for it.
            frame->grid()->setCurrentIndex(frame->grid()->model()->index(0, 1));
            QCOMPARE(boxes.texts.size(), 1);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!model->isPosting(), testsupport::eventBound());
        QCOMPARE(model->editRow(), -1);
        QCOMPARE(shownText(form), QStringLiteral("uno"));
        read = false;
        model->readBlob(2, 1, [&](const QByteArray& bytes) { stored = bytes; read = true; }, [](const QString&) {});
        QTRY_VERIFY_WITH_TIMEOUT(read, testsupport::eventBound());
        QCOMPARE(stored, QByteArray("drei"));
        {
            testsupport::BoxAnswers boxes;
            QVERIFY(form->close());
            QVERIFY(boxes.texts.isEmpty());
        }
        QTRY_VERIFY(!form);

        // Read only: browsing only, and no file loads.
        form = TBlobMainForm::ShowBlobEditor(&database, QStringLiteral("NOTES"), frame.get(), QStringLiteral("BODY"), true,
                                             &owner);
        // The same frame is shown read-only although its result could be edited: the flag of the
        // call decides.
        QVERIFY(form && form->readOnly());
        navigator = form->navigator();
        for (auto button : {TkitoNavigateBtn::knbInsert, TkitoNavigateBtn::knbDelete, TkitoNavigateBtn::knbPost,
                            TkitoNavigateBtn::knbCancel})
            QVERIFY(navigator->Button(button)->isHidden());
        for (auto button : {TkitoNavigateBtn::knbFirst, TkitoNavigateBtn::knbPrior, TkitoNavigateBtn::knbNext,
                            TkitoNavigateBtn::knbLast, TkitoNavigateBtn::knbRefresh})
            QVERIFY(!navigator->Button(button)->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(form->pane()->loaded(), testsupport::eventBound());
        // The button has to be looked for by its text among the pane's children.
        QPushButton* load = nullptr;
        for (QPushButton* button : form->pane()->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("Load from file"))
                load = button;
        QVERIFY(load && !load->isEnabled());
        navigator->BtnClick(TkitoNavigateBtn::knbNext);
        QCOMPARE(frame->currentSourceRow(), 1);
        // Rows that go take their source with them: the window closes.
        frame.reset();
        QTRY_VERIFY(!form);
    }

    // Markers dropped on the ruler indent the caret's paragraph; the RTF keeps the indents.
    void richEditorRulerSetsIndents()
    {
        data::TRichEditorFm page;
        page.resize(600, 300);
        page.show();
        // Two paragraphs, of which the caret is in the first, so the second can show that an
        // indent stays within one.
        page.loadBytes("{\\rtf1 one\\par two\\par}", QStringLiteral("UTF8"));
        data::TRichRuler* ruler = page.ruler();
        QCOMPARE(ruler->markerX(data::TRichRuler::LeftIndent), data::TRichRuler::Margin);
        // The lower half of the ruler has the left and right markers, and the upper one the marker
        // of the first line, so each press needs a matching height.
        const int below = ruler->height() - 3;
        QTest::mousePress(ruler, Qt::LeftButton, {}, QPoint(ruler->markerX(data::TRichRuler::LeftIndent), below));
        // The marker is dropped 48 pixels from the start. At 4/3 pixels a point that is 36 points.
        QTest::mouseRelease(ruler, Qt::LeftButton, {}, QPoint(data::TRichRuler::Margin + 48, below));
        QTest::mousePress(ruler, Qt::LeftButton, {}, QPoint(ruler->markerX(data::TRichRuler::RightIndent), below));
        QTest::mouseRelease(ruler, Qt::LeftButton, {}, QPoint(ruler->width() - 2 - 64, below));
        QTest::mousePress(ruler, Qt::LeftButton, {}, QPoint(ruler->markerX(data::TRichRuler::FirstIndent), 2));
        // Dropped at 24 pixels, which is 18 points from the margin. The document keeps the first
        // line relative to the left indent, hence 18 - 36 = -18.
        QTest::mouseRelease(ruler, Qt::LeftButton, {}, QPoint(data::TRichRuler::Margin + 24, 2));
        const QTextBlockFormat first = page.editor()->document()->firstBlock().blockFormat();
        QCOMPARE(first.leftMargin(), 36.0);   // 48 pixels at 4/3 a point
        QCOMPARE(first.textIndent(), -18.0);  // first line at 18 points, relative to the left
        QCOMPARE(first.rightMargin(), 36.0);  // 64 pixels from the edge, less 12 points
        QVERIFY(page.isModified());
        // The second paragraph has kept its margin of 0.
        QCOMPARE(page.editor()->document()->lastBlock().blockFormat().leftMargin(), 0.0);

        // Moving the caret moves the markers: they stand where the caret's paragraph has its
        // indents.
        page.editor()->moveCursor(QTextCursor::End);
        QCOMPARE(ruler->markerX(data::TRichRuler::LeftIndent), data::TRichRuler::Margin);
        page.editor()->moveCursor(QTextCursor::Start);
        QCOMPARE(ruler->markerX(data::TRichRuler::LeftIndent), data::TRichRuler::Margin + 48);
        QCOMPARE(ruler->markerX(data::TRichRuler::FirstIndent), data::TRichRuler::Margin + 24);

        const QByteArray rtf = page.rtf();
        // RTF counts in twentieths of a point, so 36 points are 720 and -18 are -360.
        QVERIFY2(rtf.contains("\\li720\\fi-360\\ri720 "), rtf.constData());
        page.loadBytes(rtf, QStringLiteral("UTF8"));
        QCOMPARE(page.editor()->document()->firstBlock().blockFormat().leftMargin(), 36.0);

        // Read only: a dropped marker changes nothing.
        page.setReadOnly(true);
        // Loading has set the mark as it likes, so it is cleared here for the check that the drag
        // leaves it alone.
        page.setModified(false);
        QTest::mousePress(ruler, Qt::LeftButton, {}, QPoint(ruler->markerX(data::TRichRuler::LeftIndent), below));
        QTest::mouseRelease(ruler, Qt::LeftButton, {}, QPoint(data::TRichRuler::Margin + 96, below));
        QCOMPARE(page.editor()->document()->firstBlock().blockFormat().leftMargin(), 36.0);
        QVERIFY(!page.isModified());
    }

    void snapshot()
    {
        auto frame = openFrame(QStringLiteral("select ID, NAME, CITY, BORN from PEOPLE"));
        QVERIFY(frame);
        // Stripes, a text and a colour for NULL are set together, so one picture shows them; CITY
        // has NULL in every third record.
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
        // The picture is for people to look at. The test itself checks only that one was written.
        QVERIFY(!testsupport::saveWidgetPng(frame.get(), QStringLiteral("dataframe")).isEmpty());
    }
    void snapshotFormAndPrintPages()
    {
        auto frame = openFrame(QStringLiteral("select * from FORMS order by ID"));
        QVERIFY(frame);
        frame->resize(760, 520);
        frame->show();
        frame->pageTabs()->setCurrentIndex(1);
        // The label of the binary value shows its length once that is read; a picture taken
        // earlier would differ from run to run.
        QTRY_VERIFY(frame->formPage()->editorOf(QStringLiteral("BIN"))->findChild<QLabel*>()->text().endsWith(
            QStringLiteral("bytes")));
        QVERIFY(!testsupport::saveWidgetPng(frame.get(), QStringLiteral("dataframe-form")).isEmpty());
        frame->pageTabs()->setCurrentIndex(2);
        frame->printPage()->chooseZoom(69);
        QVERIFY(!testsupport::saveWidgetPng(frame.get(), QStringLiteral("dataframe-print")).isEmpty());
    }
    // The RTF writer's columns are as wide as the header font says its captions are.
    void exportCaptionsMeasuredWithTheHeaderFont()
    {
        // The writer gets a function and no font object, so the exporting code can measure text
        // without depending on the GUI's fonts.
        const auto measure = data::FontMetricsTextMeasure();
        data::TExportFont font;
        font.Size = 12;
        const int short_ = measure(QStringLiteral("ID"), font);
        const int long_ = measure(QStringLiteral("IDENTIFIER"), font);
        QVERIFY(short_ > 0);
        QVERIFY(long_ > short_);
        // The same caption measured with the QFont made from the export font must have exactly
        // this width, which ties the two conversions together.
        QCOMPARE(long_, QFontMetrics(data::ToQFont(font)).horizontalAdvance(QStringLiteral("IDENTIFIER")));
        font.Size = 24;
        QVERIFY(measure(QStringLiteral("IDENTIFIER"), font) > long_);
        // The options' default header font is Arial, bold, in 10 points; the conversion has to
        // carry all three over.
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
        // The fixed rows follow from a spacing of 3: ID takes 3 + 2 places and NAME 3 + 4, so "1"
        // has four blanks before it and "a" six.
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
        // The clipboard is emptied before the spy is set up, so that the clearing does not count
        // as a change.
        clipboard->clear();
        QVERIFY(clipboard->text().isEmpty());
        QSignalSpy changed(clipboard, &QClipboard::dataChanged);
        data::TVClipboardExport writer;
        writer.SetDataset(&dataset);
        writer.SetExportType(data::TExportType(layout));
        writer.SetSpacing(3);
        // The footer belongs to a finished export alone: the stopped rows expect the text without
        // it.
        writer.Footer() = QStringList{QStringLiteral("only at the end")};
        // Called with the number of the record just done. 0 matches none, so those rows run to the
        // end, and 1 stops after the first record.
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
        // One change for the whole export, however many records: setting the clipboard for each
        // would make other programs read half a text.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(clipboard->text(), stopAt ? text : text + QStringLiteral("only at the end\r\n"));
    }

    void quickCopyCopiesTheGridsColumns()
    {
        // Takes away the hook that an earlier test may have set, so the registration is what
        // provides it.
        data::TDataFrame::hooks().quickCopy = nullptr;
        data::registerShellServices();
        auto frame = openFrame(QStringLiteral("select ID, CITY, NAME from PEOPLE where ID in (1, 3) order by ID"));
        QVERIFY(frame);
        // Hides CITY. The copy follows the shown columns and not the statement.
        frame->grid()->setColumnHidden(1, true);
        QAction* copy = nullptr;
        for (QAction* action : frame->gridMenu()->actions()) {
            if (action->text() == QStringLiteral("Quick Copy To Clipboard"))
                copy = action;
        }
        QVERIFY(copy);
        QGuiApplication::clipboard()->clear();
        // The menu decides which entries to show when it is asked for, so it is opened once and
        // hidden before the entry is looked at.
        emit frame->grid()->customContextMenuRequested(QPoint(5, 5));
        frame->gridMenu()->hide();
        QVERIFY(copy->isVisible() && copy->isEnabled());
        copy->trigger();
        // Numbers and texts are set to the right with two blanks between the columns: NAME is as
        // wide as "Person 1", eight places, so its title has 2 + 4 blanks before it.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("  ID      NAME\r\n   1  Person 1\r\n   3  Person 3\r\n"));
        // The rows as the grid shows them: in its order, then with its filter.
        frame->sortByColumn(0, false);
        // The order comes from the grid's view and not from the statement, whose "order by ID"
        // would have given 1 first.
        copy->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("  ID      NAME\r\n   3  Person 3\r\n   1  Person 1\r\n"));
        data::FilterData one{.kind = data::FilterKind::Condition, .operation1 = data::FilterOperation::Equals,
                             .value1 = QStringLiteral("Person 1"), .fieldName = QStringLiteral("NAME")};
        frame->applyFilter(2, one);
        copy->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("  ID      NAME\r\n   1  Person 1\r\n"));
    }

    // Quick Copy says which shown BLOB columns it left out, and nothing when they are hidden.
    void quickCopySaysWhichBlobColumnsItLeftOut()
    {
        data::TDataFrame::hooks().quickCopy = nullptr;
        data::registerShellServices();
        auto frame = openFrame(QStringLiteral("select ID, DATA, NOTE from DOCS order by ID"));
        QVERIFY(frame);
        QAction* copy = nullptr;
        for (QAction* action : frame->gridMenu()->actions()) {
            if (action->text() == QStringLiteral("Quick Copy To Clipboard"))
                copy = action;
        }
        QVERIFY(copy);
        // Collects the notes and removes them, so the second call sees only those that came after
        // the first.
        const auto notes = [&frame] {
            QStringList texts;
            for (QMessageBox* box : frame->findChildren<QMessageBox*>(QStringLiteral("QuickCopyNote"))) {
                texts << box->text();
                box->close();
                delete box;
            }
            return texts;
        };
        copy->trigger();
        // The BLOB columns are left out and the rows stay, so the copy is the ID column alone.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("  ID\r\n   1\r\n   2\r\n"));
        const QStringList said = notes();
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.constFirst().contains(QStringLiteral("DATA, NOTE")), qPrintable(said.constFirst()));
        frame->grid()->setColumnHidden(1, true);
        frame->grid()->setColumnHidden(2, true);
        copy->trigger();
        // With both columns hidden nothing shown is missing from the copy, and no note comes.
        QCOMPARE(notes(), QStringList());
    }

    // Quick Copy lays the values out as the grid shows them: no CSV quotes, line breaks and other
    // control characters as their symbols, bytes in hexadecimal, the sign of -0.0 kept.
    void quickCopyShowsValuesAsTheGridDoes()
    {
        data::TDataFrame::hooks().quickCopy = nullptr;
        data::registerShellServices();
        auto frame = openFrame(QStringLiteral(
            "select cast('a''b\"c;--/*x' as varchar(20)) S, cast('l1' || ascii_char(13) || ascii_char(10) || 'l2' "
            "as varchar(10)) M, cast(x'00FF41' as char(3) character set octets) B, cast('-0' as double precision) D, "
            "cast(3.4e38 as float) F, cast(0.1 as float) G from RDB$DATABASE"));
        QVERIFY(frame);
        QAction* copy = nullptr;
        for (QAction* action : frame->gridMenu()->actions()) {
            if (action->text() == QStringLiteral("Quick Copy To Clipboard"))
                copy = action;
        }
        QVERIFY(copy);
        QGuiApplication::clipboard()->clear();
        copy->trigger();
        const QStringList lines = QGuiApplication::clipboard()->text().split(QStringLiteral("\r\n"));
        // A title, one row and the empty piece behind the last line end. A line break inside the
        // value M would have made more.
        QCOMPARE(lines.size(), 3);
        // The columns are padded with blanks, and none of the values has a blank of its own, so
        // splitting at them gives the six values. CR and LF appear as their two symbols in the
        // second.
        QCOMPARE(lines.at(1).split(u' ', Qt::SkipEmptyParts),
                 QStringList({QStringLiteral("a'b\"c;--/*x"), QStringLiteral("l1\u240D\u240Al2"), QStringLiteral("00FF41"),
                              QStringLiteral("-0"), QStringLiteral("3.4e+38"), QStringLiteral("0.100")}));
        // Each number as the grid shows it.
        for (int column = 3; column < 6; ++column)
            QCOMPARE(lines.at(1).split(u' ', Qt::SkipEmptyParts).at(column),
                     frame->resultModel()->data(frame->resultModel()->index(0, column)).toString());
    }

    // Export Data from the grid's menu reads the whole query again (not the first page the grid
    // holds), in the grid's order and with its filter, while the grid goes on fetching; the
    // dialog leaves the window usable.
    void exportDataReadsTheWholeQueryInTheGridsOrder()
    {
        data::registerShellServices();
        auto frame = openFrame(QStringLiteral("select ID, NAME, CITY from PEOPLE"), nullptr, 20);
        QVERIFY(frame);
        frame->show();
        // The grid holds the first page, a third of the rows, so an export of just those would be
        // short.
        QCOMPARE(frame->resultModel()->rowCount(), 20);
        frame->sortByColumn(0, false);
        data::FilterData city{.kind = data::FilterKind::Condition, .operation1 = data::FilterOperation::Equals,
                              .value1 = QStringLiteral("City 1"), .fieldName = QStringLiteral("CITY")};
        // Both the sort and the filter are the grid's own and not in the statement, and the export
        // has to take them over.
        frame->applyFilter(2, city);
        QAction* exportData = nullptr;
        for (QAction* action : frame->gridMenu()->actions()) {
            if (action->text() == QStringLiteral("Export Data..."))
                exportData = action;
        }
        QVERIFY(exportData && exportData->isVisible());
        exportData->trigger();
        auto* dialog = frame->findChild<data::TfrmExport*>();
        QVERIFY(dialog);
        // A modal dialog would block the grid, which goes on being used below.
        QCOMPARE(dialog->windowModality(), Qt::NonModal);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("people.csv"));
        dialog->selectTarget(QStringLiteral("csv"));
        dialog->eFileName()->setText(path);
        // Catches a message box that the export might show, which would otherwise wait for a
        // click.
        testsupport::BoxAnswers answers;
        QSignalSpy finished(dialog, &data::TfrmExport::exportFinished);
        dialog->startExport();
        // The grid fetches the rest meanwhile, on the same connection.
        frame->fetchAllRows();
        QVERIFY(finished.wait(60000));
        QTRY_COMPARE(frame->resultModel()->rowCount(), 60);
        QTRY_VERIFY(!frame->fetchingForm());
        QStringList expected{QStringLiteral("ID;NAME;CITY")};
        // Builds the expected file in descending order from the rule of the script: the IDs 50,
        // 43, 29, 22, 8 and 1 have 'City 1'. Texts are in quotes and numbers are not.
        for (int id = 60; id >= 1; --id) {
            if (id % 3 != 0 && id % 7 == 1)
                expected << QStringLiteral("%1;\"Person %1\";\"City 1\"").arg(id);
        }
        // The signal's argument is the number of records, without the line of titles.
        QCOMPARE(finished.first().first().toLongLong(), qint64(expected.size() - 1));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts), expected);
        // The grid shows the same rows in the same order.
        QCOMPARE(frame->proxy()->rowCount(), int(expected.size() - 1));
        QCOMPARE(frame->proxy()->index(0, 0).data().toString(), expected[1].section(QLatin1Char(';'), 0, 0));

        // The dialog stays open while the user changes the grid: Start takes the grid as it is then.
        frame->removeFilter(2);
        frame->sortByColumn(0, true);
        const QString all = folder.filePath(QStringLiteral("all.csv"));
        dialog->eFileName()->setText(all);
        // Empties the spy, as first() would otherwise still give the count of the first export.
        finished.clear();
        dialog->startExport();
        QVERIFY(finished.wait(60000));
        QCOMPARE(finished.first().first().toLongLong(), qint64(60));
        QFile whole(all);
        QVERIFY(whole.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(whole.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // Sixty records and the line of titles, in ascending order since the sort was turned
        // round.
        QCOMPARE(lines.size(), 61);
        QCOMPARE(lines[1].section(QLatin1Char(';'), 0, 0), QStringLiteral("1"));
        QCOMPARE(lines[60].section(QLatin1Char(';'), 0, 0), QStringLiteral("60"));
    }

    // A statement that is no SELECT (it must not run twice) exports the rows the grid holds.
    void exportOfAStatementThatIsNoSelect()
    {
        data::registerShellServices();
        auto frame = openFrame(QStringLiteral("execute procedure COUNT_PEOPLE"));
        QVERIFY(frame);
        // The model knows that the statement selects nothing, and the export goes by this: running
        // it again for the file could repeat what it changes.
        QVERIFY(!frame->resultModel()->selects());
        data::TDataFrame::hooks().exportData(*frame);
        auto* dialog = frame->findChild<data::TfrmExport*>();
        QVERIFY(dialog);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("count.csv"));
        dialog->selectTarget(QStringLiteral("csv"));
        dialog->eFileName()->setText(path);
        testsupport::BoxAnswers answers;
        QSignalSpy finished(dialog, &data::TfrmExport::exportFinished);
        dialog->startExport();
        QVERIFY(finished.wait(60000));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The one row the procedure returned, its count of PEOPLE, written from the rows held.
        QCOMPARE(file.readAll(), QByteArray("TOTAL\r\n60\r\n"));
    }

    // Export As Insert from the grid: every row of the query, CREATE TABLE from the catalogue
    // (NOT NULL kept), and a COMMIT WORK at the end.
    void exportAsInsertReadsTheWholeQuery()
    {
        data::registerShellServices();
        auto frame = openFrame(QStringLiteral("select ID, NAME from PEOPLE"), nullptr, 20);
        QVERIFY(frame);
        QCOMPARE(frame->resultModel()->rowCount(), 20);
        data::TDataFrame::hooks().exportAsInsert(*frame);
        auto* dialog = frame->findChild<data::TExportAsInsertForm*>();
        QVERIFY(dialog);
        QCOMPARE(dialog->windowModality(), Qt::NonModal);
        dialog->cbCreateTable()->setChecked(true);
        // The text is made from the catalogue, which is read in the background, so it is waited
        // for. NOT NULL is no part of a query's result, so finding it shows where the text came
        // from.
        QTRY_VERIFY2(dialog->createTableText()->toPlainText().contains(QStringLiteral("ID INTEGER NOT NULL")),
                     qPrintable(dialog->createTableText()->toPlainText()));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("people.sql"));
        dialog->feExportFile()->setText(path);
        // Without this the finished script would be opened in the program after the export.
        dialog->cbLoadScript()->setChecked(false);
        testsupport::BoxAnswers answers;
        QSignalSpy finished(dialog, &data::TExportAsInsertForm::exportFinished);
        dialog->startExport();
        QVERIFY(finished.wait(60000));
        QCOMPARE(finished.first().first().toLongLong(), 60);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString script = QString::fromUtf8(file.readAll());
        // One statement for each of the sixty records, though the grid holds twenty.
        QCOMPARE(int(script.count(QStringLiteral("INSERT INTO"))), 60);
        QVERIFY(script.endsWith(QStringLiteral("COMMIT WORK;\r\n")));
    }

    // "Save Blob To File..." is on the grid's menu for a BLOB cell and writes its whole value.
    void saveBlobWritesTheWholeValue()
    {
        data::registerShellServices();
        auto frame = openFrame(QStringLiteral("select ID, DATA, NOTE from DOCS order by ID"));
        QVERIFY(frame);
        frame->show();
        // The menu's entry depends on the current cell, so a BLOB column is made current first.
        frame->grid()->setCurrentIndex(frame->grid()->model()->index(0, 2));
        QAction* save = nullptr;
        for (QAction* action : frame->gridMenu()->actions()) {
            if (action->text() == QStringLiteral("&Save Blob To File..."))
                save = action;
        }
        QVERIFY(save);
        emit frame->grid()->customContextMenuRequested(QPoint(5, 5));
        frame->gridMenu()->hide();
        QVERIFY(save->isVisible() && save->isEnabled());
        QTemporaryDir folder;
        // The length is given for the first value, since it is a single zero byte and would be
        // empty as a C string. The second is UTF-8 text.
        for (const auto& [column, bytes] : {std::pair{1, QByteArray("\x00", 1)}, std::pair{2, QStringLiteral("Привет").toUtf8()}}) {
            const QString path = folder.filePath(QStringLiteral("blob%1.bin").arg(column));
            QString error = QStringLiteral("pending");
            // The function returns before the file is written and reports later. The error starts
            // as "pending", because an empty text is the report of success and could not be told
            // from no report.
            data::WriteBlobToFile(*frame, 0, column, path, [&error](const QString& result) { error = result; });
            QTRY_VERIFY(error != QStringLiteral("pending"));
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), bytes);
        }
    }
};

// The tests use widgets, so this macro makes a QApplication; the header names the offscreen
// platform they are meant to run on.
QTEST_MAIN(DataFrameTest)
#include "tst_dataframe.moc"
