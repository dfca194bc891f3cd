// The generator's window as the host runs it: the library loaded by its exports, the window
// driven through its controls while its modal run goes on, over the program's own plug-in
// entries on an embedded database. Slow rows come from a trigger that lets a row in only once
// another connection has put one more row into GATE than the table holds: a row waits in the
// server for as long as the test wants. Saves a picture of each settings group for review.
#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "HostRegistration.h"
#include "shell/PluginHostServices.h"
#include "support/EventWaits.h"
#include "support/TempDatabase.h"
#include "support/WidgetSnapshot.h"

#include <QtTest>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

constexpr char HookProperty[] = "orvandalePluginTestHook";

// One step of a script run inside the window's modal run; answers true when it is done.
using Step = std::function<bool(QWidget* window)>;

std::vector<Step> g_steps;
QStringList g_boxes;
// The buttons that answer the next boxes, in turn; a box without one is accepted.
QList<QMessageBox::StandardButton> g_answers;
// While set, a box is answered only once it says so (it may act first, the box standing).
std::function<bool(QMessageBox*)> g_beforeAnswer;
QPointer<QMessageBox> g_lastBox;
QString g_failure;

// Runs the steps in turn from a timer, so the window's own events go on between them.
void runScript(QWidget* window)
{
    auto* timer = new QTimer(window);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, window, [window, timer, index = std::size_t(0)]() mutable {
        if (QApplication::activeModalWidget() && QApplication::activeModalWidget() != window) {
            // A message box of the window: keep its text and answer it.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                if (box != g_lastBox) {
                    g_lastBox = box;
                    g_boxes << box->text();
                }
                if (g_beforeAnswer && !g_beforeAnswer(box))
                    return;
                if (QAbstractButton* button = g_answers.isEmpty() ? nullptr : box->button(g_answers.takeFirst()))
                    button->click();
                else
                    box->accept();
            }
            return;
        }
        if (index >= g_steps.size()) {
            timer->stop();
            window->close();
            return;
        }
        if (g_steps[index](window))
            ++index;
    });
    timer->start();
}

template <class Widget> Widget* child(QWidget* window, const char* name)
{
    return window->findChild<Widget*>(QString::fromLatin1(name));
}

// Types into a number box of the window (a spin box whose line is its child), leaves it as
// the focus would, and answers what the box shows then.
QString typeInto(QWidget* window, const char* name, const QString& text)
{
    auto* spin = child<QAbstractSpinBox>(window, name);
    auto* line = spin ? spin->findChild<QLineEdit*>() : nullptr;
    if (!line)
        return QStringLiteral("no box ") + QString::fromLatin1(name);
    line->setText(text);
    emit spin->editingFinished();
    return line->text();
}

Step choose(const char* comboName, QString text)
{
    return [comboName, text](QWidget* window) {
        auto* combo = child<QComboBox>(window, comboName);
        const int index = combo->findText(text);
        if (index < 0) {
            g_failure = QStringLiteral("%1 has no item %2").arg(comboName, text);
            return true;
        }
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        return true;
    };
}

Step act(std::function<void(QWidget*)> action)
{
    return [action](QWidget* window) {
        action(window);
        return true;
    };
}

// Waits until the window has shown that many boxes in all (every run ends with one) and no
// run is going on.
Step boxesShown(int boxes)
{
    return [boxes](QWidget* window) {
        return g_boxes.size() >= boxes && child<QPushButton>(window, "Button1")->isEnabled();
    };
}

// Clicks from the event loop: a box the click opens runs its own loop, which the script
// timer must be free to answer.
void clickLater(QPushButton* button)
{
    QTimer::singleShot(0, button, [button] { button->click(); });
}

void checkRow(QWidget* window, int row, bool checked)
{
    child<QTreeWidget>(window, "lv")->topLevelItem(row)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

void selectRow(QWidget* window, int row)
{
    auto* list = child<QTreeWidget>(window, "lv");
    list->setCurrentItem(list->topLevelItem(row));
}

const QStringList connectParameters{QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=UTF8")};

const QString RunningQuestion = QStringLiteral("The generation is running: %1 of %2 record(s) are in. Closing rolls it back "
                                               "and no record is kept.\nStop it and close?");

} // namespace

class tst_datagenform : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void generatesAndReports();
    void refusedRowKeepsTheWindowOpen();
    void groupsFollowTheSelectedField();
    void listRulesAndBadDates();
    void digitsBoxKeepsWhatIsTyped_data();
    void digitsBoxKeepsWhatIsTyped();
    void stopRollsBack();
    void startsOnTheCallersDatabase_data();
    void startsOnTheCallersDatabase();
    void listLinesReadInTheUsersLocale_data();
    void listLinesReadInTheUsersLocale();
    void closeDuringARunAsksFirst();
    void stopAndCloseEndARowInProgress_data();
    void stopAndCloseEndARowInProgress();
    void closeQuestionHoldsTheCommit();
    void closeQuestionGoesWhenTheRunFailsUnderIt();
    void databaseGoingAsksAboutTheRun_data();
    void databaseGoingAsksAboutTheRun();

private:
    void runWindow(int databaseId = ORV_PLUGIN_NO_DATABASE);
    qint64 count(const QString& table);
    void execute(const QString& sql);
    // Lets that many more rows of SLOW in; refuseAtGate makes the row waiting fail.
    void openGate(int rows) { execute(QStringLiteral("insert into GATE select first %1 1 from RDB$FIELDS").arg(rows)); }
    void closeGate() { execute(QStringLiteral("delete from GATE")); }
    void refuseAtGate() { execute(QStringLiteral("insert into GATE values (-1)")); }
    // An INSERT of the window waits in the server.
    bool rowInProgress();
    // Steps that fill SLOW's column A with that many rows.
    std::vector<Step> generateSlowRows(int rows);

    std::unique_ptr<testsupport::TempDatabase> m_database;
    std::unique_ptr<QLibrary> m_library;
    TjxPluginExecuteProc m_execute = nullptr;
    QWidget m_hostWindow;
};

void tst_datagenform::initTestCase()
{
    m_database = std::make_unique<testsupport::TempDatabase>(QStringLiteral(
        "create table T (A integer, B varchar(20) character set UTF8);\n"
        "create table CHECKED (V integer check (V < 50));\n"
        "create table ALLKINDS (I integer, S varchar(10), D date, F double precision, TM time, L integer);\n"
        "create table NUMS (I integer, N numeric(18,4), D double precision, F float);\n"
        "create table GATE (N integer);\n"
        "create table SLOW (A integer);\n"
        "create exception SLOW_REFUSED 'refused at the gate';\n"
        "set term ^;\n"
        "create trigger SLOW_WAITS for SLOW before insert as\n"
        "begin\n"
        "  while ((select count(*) from GATE where N > 0) <= (select count(*) from SLOW)) do\n"
        "  begin\n"
        "    if (exists(select 1 from GATE where N < 0)) then exception SLOW_REFUSED;\n"
        "  end\n"
        "end^\n"
        "set term ;^\n"
        "commit;\n"));
    QVERIFY2(m_database->isValid(), qPrintable(m_database->errorText()));
    // Id 1 has been unregistered: the list must still find id 2.
    // Only connected databases are offered.
    datagentest::addRegistration(0, QStringLiteral("idle"), m_database->path());
    datagentest::addRegistration(2, QStringLiteral("main"), m_database->path()).Connect({});
    QVERIFY(shell::RegisteredDatabases().FindById(2)->IsConnected());
    m_library = std::make_unique<QLibrary>(QStringLiteral(ORV_PLUGIN_FOLDER "/jxDataGenerator.vxl"));
    QVERIFY2(m_library->load(), qPrintable(m_library->errorString()));
    m_execute = reinterpret_cast<TjxPluginExecuteProc>(m_library->resolve(ORV_PLUGIN_EXECUTE_NAME));
    QVERIFY(m_execute);
    m_hostWindow.setProperty(HookProperty, QVariant::fromValue(reinterpret_cast<quintptr>(&runScript)));
}

void tst_datagenform::cleanupTestCase()
{
    shell::RegisteredDatabases().Clear();
    if (m_library)
        m_library->unload();
}

void tst_datagenform::init()
{
    g_steps.clear();
    g_boxes.clear();
    g_answers.clear();
    g_beforeAnswer = nullptr;
    g_failure.clear();
}

void tst_datagenform::runWindow(int databaseId)
{
    TjxPluginEnvironment environment = shell::HostPluginEnvironment(&m_hostWindow);
    TjxPluginContext context{};
    context.DatabaseId = databaseId;
    context.ObjectName = "";
    m_execute(&context, environment);
}

qint64 tst_datagenform::count(const QString& table)
{
    fb::Attachment attachment = fb::Attachment::attach(m_database->path(), connectParameters);
    fb::Transaction transaction(attachment);
    transaction.start();
    fb::Statement statement(attachment);
    statement.prepare(transaction, QStringLiteral("select count(*) from ") + table);
    statement.execute();
    return statement.fetch() ? statement.getInt64(0).value_or(-1) : -1;
}

void tst_datagenform::execute(const QString& sql)
{
    fb::Attachment attachment = fb::Attachment::attach(m_database->path(), connectParameters);
    fb::Transaction transaction(attachment);
    transaction.start();
    attachment.executeImmediate(transaction, sql);
    transaction.commit();
}

bool tst_datagenform::rowInProgress()
{
    return count(QStringLiteral("MON$STATEMENTS where MON$STATE = 1 and MON$SQL_TEXT starting with 'INSERT INTO'")) > 0;
}

std::vector<Step> tst_datagenform::generateSlowRows(int rows)
{
    return {choose("cb", QStringLiteral("SLOW")), act([rows](QWidget* window) {
                checkRow(window, 0, true);
                child<QSpinBox>(window, "seNumGen")->setValue(rows);
                clickLater(child<QPushButton>(window, "Button1"));
            })};
}

void tst_datagenform::generatesAndReports()
{
    QStringList databases;
    QString fieldsCaption;
    g_steps = {
        act([&](QWidget* window) {
            auto* combo = child<QComboBox>(window, "cbDatabases");
            for (int i = 0; i < combo->count(); ++i)
                databases << combo->itemText(i);
        }),
        choose("cb", QStringLiteral("T")),
        act([&](QWidget* window) {
            fieldsCaption = child<QLabel>(window, "lFields")->text();
            checkRow(window, 0, true);
            checkRow(window, 1, true);
            child<QSpinBox>(window, "seNumGen")->setValue(100);
            clickLater(child<QPushButton>(window, "Button1"));
        }),
        boxesShown(1),
    };
    runWindow();
    QVERIFY2(g_failure.isEmpty(), qPrintable(g_failure));
    QCOMPARE(databases, QStringList{QStringLiteral("main [%1]").arg(m_database->path())});
    QCOMPARE(fieldsCaption, QStringLiteral("T"));
    QCOMPARE(g_boxes, QStringList{QStringLiteral("100 record(s) successfully generated!")});
    QCOMPARE(count(QStringLiteral("T")), qint64(100));
}

void tst_datagenform::refusedRowKeepsTheWindowOpen()
{
    bool stillOpen = false;
    g_steps = {
        choose("cb", QStringLiteral("CHECKED")),
        act([](QWidget* window) {
            checkRow(window, 0, true);
            selectRow(window, 0);
            typeInto(window, "seMinInt", QStringLiteral("0"));
            typeInto(window, "seMaxInt", QStringLiteral("100"));
            child<QSpinBox>(window, "seNumGen")->setValue(200);
            clickLater(child<QPushButton>(window, "Button1"));
        }),
        boxesShown(1),
        act([&](QWidget* window) { stillOpen = window->isVisible(); }),
    };
    runWindow();
    QVERIFY2(g_failure.isEmpty(), qPrintable(g_failure));
    QVERIFY(stillOpen);
    QCOMPARE(g_boxes.size(), 1);
    QVERIFY2(g_boxes[0].contains(QStringLiteral("CHECK")), qPrintable(g_boxes[0]));
    QVERIFY(g_boxes[0].contains(QStringLiteral("no record was kept")));
    QCOMPARE(count(QStringLiteral("CHECKED")), qint64(0));
}

void tst_datagenform::groupsFollowTheSelectedField()
{
    // Rows of ALLKINDS: I integer, S varchar, D date, F double, TM time, L integer from a list.
    const QStringList groups{"gbIntCon", "gbStrCon", "gbDatCon", "gbFltCon", "gbTimeCon", "gbList"};
    QStringList shown;
    QStringList integerShown;
    QString selectedCaption;
    QVariantList charLists;
    const auto recordGroup = [&](int row, const QString& picture) {
        return act([&, row, picture](QWidget* window) {
            selectRow(window, row);
            QStringList visible;
            for (const QString& name : groups)
                if (window->findChild<QGroupBox*>(name)->isVisible())
                    visible << name;
            shown << visible.join(QLatin1Char('+'));
            testsupport::saveWidgetPng(window, picture);
        });
    };
    g_steps = {
        choose("cb", QStringLiteral("ALLKINDS")),
        recordGroup(0, QStringLiteral("datagen-integer")),
        act([&](QWidget* window) {
            selectedCaption = child<QLabel>(window, "Label4")->text();
            // A minimum beyond INTEGER is brought to INTEGER's lowest value in sight, not
            // replaced by the rule's old value without a word.
            integerShown << typeInto(window, "seMinInt", QStringLiteral("-99999999999"));
            integerShown << typeInto(window, "seMaxInt", QStringLiteral("2147483647"));
        }),
        recordGroup(1, QStringLiteral("datagen-string")),
        act([&](QWidget* window) {
            // A start character above the end character takes the end character with it.
            auto* start = child<QComboBox>(window, "cbStartChar");
            auto* end = child<QComboBox>(window, "cbEndChar");
            charLists << start->count() << start->itemText(33);
            start->setCurrentIndex(200 - 32);
            emit start->activated(200 - 32);
            charLists << end->currentIndex() + 32;
            end->setCurrentIndex(100 - 32);
            emit end->activated(100 - 32);
            charLists << start->currentIndex() + 32;
        }),
        recordGroup(2, QStringLiteral("datagen-date")),
        recordGroup(3, QStringLiteral("datagen-float")),
        recordGroup(4, QStringLiteral("datagen-time")),
        act([](QWidget* window) {
            selectRow(window, 5);
            for (QRadioButton* button : window->findChildren<QRadioButton*>())
                if (button->text() == QStringLiteral("Get from &list"))
                    button->click();
        }),
        recordGroup(5, QStringLiteral("datagen-list")),
    };
    runWindow();
    QVERIFY2(g_failure.isEmpty(), qPrintable(g_failure));
    QCOMPARE(selectedCaption, QStringLiteral("ALLKINDS.I - INTEGER"));
    QCOMPARE(integerShown, (QStringList{QStringLiteral("-2147483648"), QStringLiteral("2147483647")}));
    QCOMPARE(shown, groups);
    QCOMPARE(charLists, (QVariantList{224, QStringLiteral("A (65)"), 200, 100}));
}

void tst_datagenform::listRulesAndBadDates()
{
    QString refusedDateAfter;
    bool refusedDateFocused = false;
    QString minimumDateAfter;
    // Types into a date box and leaves it for another box.
    const auto typeDate = [](QWidget* window, const QString& typed) {
        auto* edit = child<QLineEdit>(window, "deMinDate");
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        // Its warning box runs its own loop, which the script timer must be free to answer.
        QTimer::singleShot(0, edit, [window] { child<QSpinBox>(window, "seNumGen")->setFocus(); });
    };
    g_steps = {
        choose("cb", QStringLiteral("ALLKINDS")),
        act([&](QWidget* window) {
            selectRow(window, 2);
            typeDate(window, QStringLiteral("no day"));
        }),
        [](QWidget*) { return !g_boxes.isEmpty(); },
        act([&](QWidget* window) {
            auto* edit = child<QLineEdit>(window, "deMinDate");
            refusedDateAfter = edit->text();
            refusedDateFocused = window->focusWidget() == edit;
        }),
        [](QWidget* window) {
            window->activateWindow();
            return window->isActiveWindow();
        },
        act([&](QWidget* window) { typeDate(window, QStringLiteral("2020-01-31T10:00:00")); }),
        act([&](QWidget* window) {
            minimumDateAfter = child<QLineEdit>(window, "deMinDate")->text();
            checkRow(window, 5, true);
            selectRow(window, 5);
            for (QRadioButton* button : window->findChildren<QRadioButton*>())
                if (button->text() == QStringLiteral("Get from &list"))
                    button->click();
            child<QSpinBox>(window, "seNumGen")->setValue(20);
            clickLater(child<QPushButton>(window, "Button1"));
        }),
        boxesShown(2),
        act([](QWidget* window) {
            child<QPlainTextEdit>(window, "lvList")->setPlainText(QStringLiteral("7\nabc\n9\n"));
            clickLater(child<QPushButton>(window, "Button1"));
        }),
        boxesShown(3),
        act([](QWidget* window) {
            child<QPlainTextEdit>(window, "lvList")->setPlainText(QStringLiteral("7\n9\n"));
            clickLater(child<QPushButton>(window, "Button1"));
        }),
        boxesShown(4),
    };
    runWindow();
    QVERIFY2(g_failure.isEmpty(), qPrintable(g_failure));
    // The refused text stays as typed, in the focus; an ISO moment is taken as its day.
    QCOMPARE(refusedDateAfter, QStringLiteral("no day"));
    QVERIFY(refusedDateFocused);
    QCOMPARE(minimumDateAfter, QStringLiteral("2020-01-31"));
    QCOMPARE(g_boxes, (QStringList{QStringLiteral("It is not date! Type it as 2025-02-28."), QStringLiteral("The list of values of field L is empty."),
                                   QStringLiteral("Line 2 of the list of values of field L, \"abc\", is not a value that a column of type INTEGER can hold."),
                                   QStringLiteral("20 record(s) successfully generated!")}));
    QCOMPARE(count(QStringLiteral("ALLKINDS where L in (7, 9)")), qint64(20));
    QCOMPARE(count(QStringLiteral("ALLKINDS")), qint64(20));
}

void tst_datagenform::digitsBoxKeepsWhatIsTyped_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("answer");
    QTest::newRow("digits beyond the limit") << "fltDigits" << "18"
                                             << "The digits of field F must lie between 0 and 15.";
    QTest::newRow("precision beyond the limit") << "fltPrecision" << "16"
                                                << "The precision of field F must lie between 0 and 15.";
    QTest::newRow("digits within it") << "fltDigits" << "12" << "1 record(s) successfully generated!";
}

void tst_datagenform::digitsBoxKeepsWhatIsTyped()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QString shown;
    g_steps = {
        choose("cb", QStringLiteral("ALLKINDS")),
        act([&](QWidget* window) {
            for (int row = 0; row < 6; ++row)
                checkRow(window, row, row == 3);
            selectRow(window, 3);
            child<QCheckBox>(window, "fltFixed")->setChecked(false);
            auto* spin = child<QSpinBox>(window, qPrintable(box));
            auto* line = spin->findChild<QLineEdit*>();
            line->selectAll();
            QTest::keyClicks(line, typed);
            emit spin->editingFinished();
            shown = line->text();
            child<QSpinBox>(window, "seNumGen")->setValue(1);
            clickLater(child<QPushButton>(window, "Button1"));
        }),
        boxesShown(1),
    };
    runWindow();
    QVERIFY2(g_failure.isEmpty(), qPrintable(g_failure));
    QCOMPARE(shown, typed);
    QFETCH(QString, answer);
    QCOMPARE(g_boxes, QStringList{answer});
}

void tst_datagenform::stopRollsBack()
{
    const qint64 before = count(QStringLiteral("T"));
    g_steps = {
        choose("cb", QStringLiteral("T")),
        act([](QWidget* window) {
            checkRow(window, 0, true);
            child<QSpinBox>(window, "seNumGen")->setValue(5000000);
            clickLater(child<QPushButton>(window, "Button1"));
        }),
        [](QWidget* window) {
            auto* stop = child<QPushButton>(window, "btnStop");
            if (!stop->isEnabled())
                return false;
            clickLater(stop);
            return true;
        },
        boxesShown(1),
    };
    runWindow();
    QVERIFY2(g_failure.isEmpty(), qPrintable(g_failure));
    QCOMPARE(g_boxes.size(), 1);
    QVERIFY2(g_boxes[0].startsWith(QStringLiteral("Generation stopped after ")), qPrintable(g_boxes[0]));
    QCOMPARE(count(QStringLiteral("T")), before);
}

// The window starts on the database the caller works in (the main window's database in use), not
// on the first connected one; one that is not connected is named and no other is taken for it.
void tst_datagenform::startsOnTheCallersDatabase_data()
{
    QTest::addColumn<int>("databaseId");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("placeholder");
    QTest::newRow("the second connected") << 3 << QStringLiteral("second [%1]") << QString();
    QTest::newRow("no database") << int(ORV_PLUGIN_NO_DATABASE) << QStringLiteral("main [%1]") << QString();
    QTest::newRow("not connected") << 0 << QString() << QStringLiteral("\"idle\" is not connected: choose a database");
}

void tst_datagenform::startsOnTheCallersDatabase()
{
    QFETCH(int, databaseId);
    QFETCH(QString, shown);
    QFETCH(QString, placeholder);
    if (!shell::RegisteredDatabases().FindById(3))
        datagentest::addRegistration(3, QStringLiteral("second"), m_database->path()).Connect({});
    QString current;
    QString placeholderShown;
    QString tables;
    g_steps = {act([&](QWidget* window) {
        auto* combo = child<QComboBox>(window, "cbDatabases");
        current = combo->currentText();
        placeholderShown = combo->currentIndex() < 0 ? combo->placeholderText() : QString();
        tables = QString::number(child<QComboBox>(window, "cb")->count());
    })};
    runWindow(databaseId);
    QVERIFY2(g_failure.isEmpty(), qPrintable(g_failure));
    QCOMPARE(current, shown.isEmpty() ? QString() : shown.arg(m_database->path()));
    QCOMPARE(placeholderShown, placeholder);
    // Every table of the database it shows, none of another.
    const qint64 userTables = count(QStringLiteral("RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 AND RDB$VIEW_BLR IS NULL"));
    QCOMPARE(tables, shown.isEmpty() ? QStringLiteral("0") : QString::number(userTables));
}

// Close during a run says that it rolls the run back, and waits for the answer: No lets the run
// go on, Yes rolls it back and closes, and no record of it is kept.
void tst_datagenform::closeDuringARunAsksFirst()
{
    const qint64 before = count(QStringLiteral("T"));
    qint64 doneWhileAsked = -1;
    bool runningAfterNo = false;
    bool openAfterNo = false;
    g_steps = {
        choose("cb", QStringLiteral("T")),
        act([](QWidget* window) {
            checkRow(window, 0, true);
            child<QSpinBox>(window, "seNumGen")->setValue(5000000);
            clickLater(child<QPushButton>(window, "Button1"));
        }),
        [](QWidget* window) {
            if (!child<QPushButton>(window, "btnStop")->isEnabled())
                return false;
            g_answers = {QMessageBox::No};
            clickLater(child<QPushButton>(window, "kitoBitBtn1"));
            return true;
        },
        [&](QWidget* window) {
            if (g_boxes.isEmpty())
                return false;
            doneWhileAsked = child<QProgressBar>(window, "pbProgress")->value();
            runningAfterNo = child<QPushButton>(window, "btnStop")->isEnabled();
            openAfterNo = window->isVisible();
            return true;
        },
        // The run goes on after No.
        [&](QWidget* window) { return child<QProgressBar>(window, "pbProgress")->value() > doneWhileAsked; },
        act([](QWidget* window) {
            g_answers = {QMessageBox::Yes};
            clickLater(child<QPushButton>(window, "kitoBitBtn1"));
        }),
        [](QWidget* window) { return !window->isVisible(); },
    };
    runWindow();
    QVERIFY2(g_failure.isEmpty(), qPrintable(g_failure));
    QCOMPARE(g_boxes.size(), 2);
    for (const QString& box : g_boxes) {
        QVERIFY2(box.startsWith(QStringLiteral("The generation is running: ")), qPrintable(box));
        QVERIFY2(box.endsWith(QStringLiteral(" of 5000000 record(s) are in. Closing rolls it back and no record is kept.\n"
                                             "Stop it and close?")),
                 qPrintable(box));
    }
    QVERIFY(runningAfterNo);
    QVERIFY(openAfterNo);
    QCOMPARE(count(QStringLiteral("T")), before);
}

// A row that a trigger keeps in the server is ended by Stop, or by Close and Yes: the window
// answers while the row waits, and nothing of the run is kept. Another connection counts.
void tst_datagenform::stopAndCloseEndARowInProgress_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("Stop") << "btnStop"
                          << QStringList{QStringLiteral(
                                 "Generation stopped after 0 record(s); it was rolled back and no record was kept.")};
    QTest::newRow("Close, Yes") << "kitoBitBtn1" << QStringList{RunningQuestion.arg(0).arg(100)};
}

void tst_datagenform::stopAndCloseEndARowInProgress()
{
    QFETCH(QString, button);
    QFETCH(QStringList, boxes);
    // The gate stays closed: only the window's answer ends the row.
    closeGate();
    g_steps = generateSlowRows(100);
    g_steps.push_back([this](QWidget*) { return rowInProgress(); });
    g_steps.push_back(act([button](QWidget* window) {
        g_answers = {QMessageBox::Yes};
        clickLater(child<QPushButton>(window, qPrintable(button)));
    }));
    // After Stop the window stays, its end told; after Close it is gone.
    g_steps.push_back([](QWidget* window) { return !g_boxes.isEmpty() && child<QPushButton>(window, "Button1")->isEnabled(); });
    {
        // The fault is a window that waits for the row: it never answers.
        const testsupport::Watchdog watchdog("the generator's window on a row in progress");
        runWindow();
    }
    QVERIFY2(g_failure.isEmpty(), qPrintable(g_failure));
    QCOMPARE(g_boxes, boxes);
    QCOMPARE(count(QStringLiteral("SLOW")), qint64(0));
    QVERIFY(!rowInProgress());
}

// While the question about the run stands, the run holds still: its last row, let in under the
// question, goes in, but the run does not commit, and Yes rolls it back.
void tst_datagenform::closeQuestionHoldsTheCommit()
{
    closeGate();
    openGate(2);
    bool lastRowLetIn = false;
    g_steps = generateSlowRows(3);
    g_steps.push_back([this](QWidget* window) {
        return child<QProgressBar>(window, "pbProgress")->value() == 2 && rowInProgress();
    });
    g_steps.push_back(act([](QWidget* window) {
        g_answers = {QMessageBox::Yes};
        clickLater(child<QPushButton>(window, "kitoBitBtn1"));
    }));
    g_beforeAnswer = [this, &lastRowLetIn](QMessageBox* box) {
        if (!lastRowLetIn) {
            lastRowLetIn = true;
            openGate(1);
            return false;
        }
        // The last row is in; the run would commit now, were it not held.
        auto* window = qobject_cast<QWidget*>(box->parent());
        return child<QProgressBar>(window, "pbProgress")->value() == 3;
    };
    g_steps.push_back([](QWidget* window) { return !window->isVisible(); });
    {
        const testsupport::Watchdog watchdog("the generator's window on a row in progress");
        runWindow();
    }
    QVERIFY2(g_failure.isEmpty(), qPrintable(g_failure));
    QCOMPARE(g_boxes, QStringList{RunningQuestion.arg(2).arg(3)});
    QCOMPARE(count(QStringLiteral("SLOW")), qint64(0));
}

// A run that ends under the Close question (its row refused) takes the question away: its end is
// told, and the close goes on; nothing of the run is kept.
void tst_datagenform::closeQuestionGoesWhenTheRunFailsUnderIt()
{
    closeGate();
    bool refused = false;
    g_steps = generateSlowRows(10);
    g_steps.push_back([this](QWidget*) { return rowInProgress(); });
    g_steps.push_back(act([](QWidget* window) { clickLater(child<QPushButton>(window, "kitoBitBtn1")); }));
    // The question stands, unanswered, while the row fails; the end told after it is answered.
    g_beforeAnswer = [this, &refused](QMessageBox* box) {
        if (!box->text().startsWith(QStringLiteral("The generation is running")))
            return true;
        if (!refused) {
            refused = true;
            refuseAtGate();
        }
        return false;
    };
    g_steps.push_back([](QWidget* window) { return !window->isVisible(); });
    {
        const testsupport::Watchdog watchdog("the generator's window on a row in progress");
        runWindow();
    }
    QVERIFY2(g_failure.isEmpty(), qPrintable(g_failure));
    QCOMPARE(g_boxes.size(), 2);
    QCOMPARE(g_boxes[0], RunningQuestion.arg(0).arg(10));
    QVERIFY2(g_boxes[1].contains(QStringLiteral("refused at the gate")), qPrintable(g_boxes[1]));
    QVERIFY2(g_boxes[1].contains(QStringLiteral("no record was kept")), qPrintable(g_boxes[1]));
    QCOMPARE(count(QStringLiteral("SLOW")), qint64(0));
}

// The window holds its database while it runs: a command that takes the database away asks it
// with its own question. No keeps the run and the database; Yes rolls the run back and closes.
void tst_datagenform::databaseGoingAsksAboutTheRun_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("No") << false;
    QTest::newRow("Yes") << true;
}

void tst_datagenform::databaseGoingAsksAboutTheRun()
{
    QFETCH(bool, yes);
    closeGate();
    model::TjxDatabase& database = *shell::RegisteredDatabases().FindById(2);
    int round = -1;
    bool runningAfterRound = false;
    g_steps = generateSlowRows(100);
    g_steps.push_back([this](QWidget*) { return rowInProgress(); });
    g_steps.push_back(act([&](QWidget* window) {
        g_answers = {yes ? QMessageBox::Yes : QMessageBox::No};
        QTimer::singleShot(0, window, [&database, &round] { round = database.CloseWindowsForDisconnect() ? 1 : 0; });
    }));
    g_steps.push_back([&](QWidget* window) {
        if (round < 0)
            return false;
        runningAfterRound = child<QPushButton>(window, "btnStop")->isEnabled() && rowInProgress();
        if (window->isVisible())
            clickLater(child<QPushButton>(window, "btnStop"));
        return true;
    });
    g_steps.push_back([](QWidget* window) { return !window->isVisible() || child<QPushButton>(window, "Button1")->isEnabled(); });
    {
        const testsupport::Watchdog watchdog("the generator's window on a row in progress");
        runWindow();
    }
    QVERIFY2(g_failure.isEmpty(), qPrintable(g_failure));
    QCOMPARE(round, yes ? 1 : 0);
    QVERIFY(!g_boxes.isEmpty());
    QCOMPARE(g_boxes[0], RunningQuestion.arg(0).arg(100));
    QCOMPARE(runningAfterRound, !yes);
    QVERIFY(database.IsConnected());
    QCOMPARE(database.HolderCount(), 0);
    QCOMPARE(count(QStringLiteral("SLOW")), qint64(0));
}

void tst_datagenform::listLinesReadInTheUsersLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("line");
    QTest::newRow("C") << "C" << "1,500";
    QTest::newRow("de_DE") << "de_DE" << "1.500";
}

// The same line of a list is the same number in every numeric column, read in the user's locale.
void tst_datagenform::listLinesReadInTheUsersLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, line);
    QLocale::setDefault(QLocale(locale));
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::system()); });
    const qint64 before = count(QStringLiteral("NUMS"));
    g_steps = {choose("cb", QStringLiteral("NUMS")), act([line](QWidget* window) {
                   for (int row = 0; row < 4; ++row) {
                       checkRow(window, row, true);
                       selectRow(window, row);
                       for (QRadioButton* button : window->findChildren<QRadioButton*>())
                           if (button->text() == QStringLiteral("Get from &list"))
                               button->click();
                       child<QPlainTextEdit>(window, "lvList")->setPlainText(line);
                   }
                   child<QSpinBox>(window, "seNumGen")->setValue(3);
                   clickLater(child<QPushButton>(window, "Button1"));
               }),
               boxesShown(1)};
    runWindow();
    QVERIFY2(g_failure.isEmpty(), qPrintable(g_failure));
    QCOMPARE(g_boxes, QStringList{QStringLiteral("3 record(s) successfully generated!")});
    QCOMPARE(count(QStringLiteral("NUMS where I = 1500 and N = 1500 and D = 1500 and F = 1500")), before + 3);
}

QTEST_MAIN(tst_datagenform)
#include "tst_datagenform.moc"
