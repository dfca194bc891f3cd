// The statistics and validation wizards and the shutdown and online dialogs, offscreen, on an
// embedded fixture (and the test server for the statistics and a refused login).
#include "TestRegistration.h"
#include "tools/ui/DatabaseStateDialog.h"
#include "tools/ui/TBackupDBForm.h"
#include "tools/ui/TDBPropertiesForm.h"
#include "tools/ui/TDBStatisticForm.h"
#include "tools/ui/TDBValidateForm.h"
#include "tools/ui/TLimboTransactionsForm.h"

#include "BoxCatcher.h"

#include "kito/ui/TkitoExpertTree.h"
#include "model/DatabaseWindow.h"
#include "model/LoginPrompt.h"
#include "model/MemoryPasswordStore.h"
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/CommandRegistry.h"
#include "shell/Globals.h"
#include "shell/ExplorerTreeModel.h"
#include "shell/ProgramSteps.h"
#include "shell/ShellServices.h"
#include "shell/ui/ExplorerForm.h"
#include "shell/ui/ExplorerSetup.h"
#include "shell/ui/ShellWindowServices.h"
#include "support/TempDatabase.h"
#include "support/TestServer.h"
#include "support/WidgetSnapshot.h"

#include "fb/FbError.h"
#include "fb/Service.h"
#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "tools/DatabaseProperties.h"
#include "tools/ServiceRequests.h"
#include "tools/ServiceRunner.h"
#include "tools/ui/ToolsRegistration.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTreeWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

#include <optional>

using namespace tools;
using testsupport::TempDatabase;
using testsupport::TestServer;

namespace {

// The spy sees just what is emitted after it is made, so call this straight after starting a run,
// before the event loop turns again. A runFinished sent earlier would be missed, and the wait
// would then last its full 120000 ms and return false.
bool waitForRun(ServiceWizard& form)
{
    QSignalSpy finished(&form, &ServiceWizard::runFinished);
    return finished.count() > 0 || finished.wait(120000);
}

// Gives the whole results memo, not just the last run: a wizard used twice keeps the lines of the
// first run above those of the second, which validationToAFileHoldsItsReport has to allow for.
QString memoText(ServiceWizard& form)
{
    return form.OutputM()->toPlainText();
}

// The header page statistics of a local database, read through the runner.
QString headerPage(const QString& path)
{
    // The runner shares this stack frame with the locals its two lambdas capture by reference, so
    // the function may not return while a run could still report into them. That is why it waits
    // here instead of handing back a future result.
    ServiceRunner runner;
    QString text;
    bool done = false;
    QObject::connect(&runner, &ServiceRunner::lineRead, [&](const QString& line) { text += line + QLatin1Char('\n'); });
    // The message is appended whatever the outcome, so a failed request returns its reason as the
    // text. Callers that look for a phrase then fail with that reason on show; callers that look
    // for the absence of one must first check that a real report came.
    QObject::connect(&runner, &ServiceRunner::finished, [&](ServiceRunner::Outcome, const QString& message) {
        text += message;
        done = true;
    });
    runner.start({QString(), QStringLiteral("SYSDBA"), QString()}, StatisticsRequest(path, StatisticsChoice::HeaderPages));
    // The signals arrive while this wait turns the event loop. After 60 seconds without an end, a
    // sentence is added to the text, so the caller's failure output tells a timeout from an empty
    // report.
    if (!QTest::qWaitFor([&] { return done; }, 60000))
        text += QStringLiteral("the statistics did not end");
    return text;
}

// The description stored in the database, read through an attachment of its own; a text
// saying why when there is no row.
QString storedDescription(fb::Attachment& attachment)
{
    // A new transaction for each call sees what other connections have committed by then, which is
    // the point of reading through a separate attachment and not through the form under test.
    fb::Transaction transaction(attachment);
    transaction.start();
    fb::Statement select(attachment);
    select.prepare(transaction, QStringLiteral("SELECT RDB$DESCRIPTION FROM RDB$DATABASE"));
    select.execute(transaction);
    // Three results stay apart: a stored text comes back as it is, a NULL description becomes an
    // empty string, and a missing row gives "(no row)", so a comparison that fails shows which it
    // was.
    const QString text = select.fetch() ? select.getString(0).value_or(QString()) : QStringLiteral("(no row)");
    select.close();
    transaction.commit();
    return text;
}

// A window on the database that will not close (unsaved work the user keeps).
class RefusingWindow : public model::DatabaseWindow {
public:
    int windowKind() const override { return 20; }
    // Counts the question and refuses it. The count lets a test prove that a command asked the
    // window just once and did not ask again after the refusal.
    bool requestClose() override
    {
        ++requests;
        return false;
    }
    bool isActiveWindow() const override { return false; }
    bool isMinimized() const override { return false; }
    void bringToFront() override {}
    QString windowCaption() const override { return QStringLiteral("Script Editor"); }
    int requests = 0;
};

// A window that closes once its transaction has ended, as the SQL editor does after Commit or
// Rollback at the disconnect's question: asked, it starts that work and answers that it stays.
class EndingWindow : public RefusingWindow {
public:
    // The flag is set before the base class counts and refuses, so by the time the caller has the
    // false answer, closesWhenWorkEnds() already says true. A disconnect can thus tell "stays for
    // good" from "stays until its work ends".
    bool requestClose() override
    {
        ending = true;
        return RefusingWindow::requestClose();
    }
    // False until the window has been asked to close. Afterwards the test must report the end of
    // the work itself, through RemoveWindow or WaitedWindowStays on the database, because this
    // window runs no transaction of its own.
    bool closesWhenWorkEnds() const override { return ending; }
    bool ending = false;
};

} // namespace

// Drives the wizards and dialogs through their buttons and setters, then checks the outcome
// independently, by the header page or a fresh attachment. The tests share one database file and
// its registrations and run in the order they are declared. A test that connects the database,
// shuts it down or makes it read only therefore has to put it back, or the ones after it start
// from the wrong state.
class MaintenanceFormsTest : public QObject {
    Q_OBJECT
private:
    // Owns the database file. It lives as long as the test object, so it outlasts the
    // registrations, which cleanupTestCase clears while the file is still there.
    std::unique_ptr<TempDatabase> m_source;
    // Not owned here: the registry holds the registration until cleanupTestCase clears it.
    model::TjxDatabase* m_database = nullptr;
    // The same file as m_database, reached through the test server. It stays null when no server
    // is configured, so a test that uses it must begin with ORV_REQUIRE_SERVER.
    model::TjxDatabase* m_onServer = nullptr;

private slots:
    void initTestCase()
    {
        // The name of table T matters: the statistics test looks for its line in the report.
        m_source = std::make_unique<TempDatabase>(
            QStringLiteral("CREATE TABLE T (ID BIGINT PRIMARY KEY, S VARCHAR(40));\n"
                           "INSERT INTO T VALUES (1099511627776, 'x');\nCOMMIT;\n"));
        // A failed check in initTestCase makes Qt Test skip the test functions, so none of them
        // meets a null m_source or m_database.
        QVERIFY2(m_source->isValid(), qPrintable(m_source->errorText()));
        // The first argument is the registration's id. 11 and 12 stay taken for the whole run, so
        // tests that add their own registrations use other ids (13, 14, 15, 17) and unregister
        // them at the end.
        m_database = addTestRegistration(11, QStringLiteral("Maintained"), m_source->path(), QString());
        if (TestServer::configured())
            m_onServer = addTestRegistration(12, QStringLiteral("On server"), TestServer::connectionString(m_source->path()),
                                         TestServer::password());
    }

    void cleanupTestCase() { shell::RegisteredDatabases().Clear(); }

    void commandsAreRegistered()
    {
        // The commands have to be registered before canRun is asked. The loop hands each name to
        // QVERIFY2 as its message, so a failure names the command that is missing.
        tools::registerShellServices();
        for (const char* name : {"DBStatisticsA", "DBValidationA", "DBPropertiesA", "ShutDownDBA", "BringDBOnlineA"})
            QVERIFY2(shell::commandRegistry().canRun(QString::fromLatin1(name)), name);
    }

    void stepsCannotBeLeftWithoutADatabase()
    {
        // One catcher serves both wizards, so its list of texts grows across the loop: the
        // statistics wizard's message is expected at index 0 and the validation wizard's at index
        // 1.
        BoxCatcher boxes;
        TDBStatisticForm statistics;
        TDBValidateForm validation;
        // The casts give both addresses the same pointer type, which the braced list needs, and
        // let one loop body test what the two wizards share through their base class.
        for (DatabaseServiceWizard* form : {static_cast<DatabaseServiceWizard*>(&statistics),
                                            static_cast<DatabaseServiceWizard*>(&validation)}) {
            int target = 1;
            QVERIFY(!form->ExpertTree()->CanChange(target));
            // Next says why it does not move.
            form->NextB()->click();
            QCOMPARE(form->StepIndex(), 0);
            // value() gives an empty string for an index past the end, so a missing box fails the
            // comparison instead of crashing. Finding the second wizard's text at index 1 also
            // proves that Next raised no box in the first wizard once it had a database.
            QCOMPARE(boxes.texts().value(form == &statistics ? 0 : 1), QStringLiteral("Choose a connected database first."));
            form->SetDatabase(m_database);
            QVERIFY(form->ExpertTree()->CanChange(target));
            form->NextB()->click();
            QCOMPARE(form->StepIndex(), 1);
        }
        // Statistics needs the services of the chosen database; validation is always offered.
        QVERIFY(statistics.FinishB()->isEnabled());
        // A fresh wizard is needed, because the one used in the loop already has a database.
        TDBValidateForm empty;
        QVERIFY(empty.FinishB()->isEnabled());
        empty.ValidateClick(); // without a database: nothing
        QVERIFY(!empty.isRunning());
        QVERIFY(empty.OutputM()->toPlainText().isEmpty());
    }

    void statisticsShowTheServersReport_data()
    {
        QTest::addColumn<StatisticsChoice>("choice");
        QTest::addColumn<bool>("hasTables");
        QTest::newRow("all") << StatisticsChoice::All << true;
        QTest::newRow("header page only") << StatisticsChoice::HeaderPages << false;
    }
    void statisticsShowTheServersReport()
    {
        QFETCH(StatisticsChoice, choice);
        QFETCH(bool, hasTables);
        // Stays empty in a good run; the check near the end would show any error or question box
        // the wizard had raised.
        BoxCatcher boxes;
        TDBStatisticForm form;
        form.resize(640, 460);
        form.show();
        form.SetDatabase(m_database);
        form.SetChoice(choice);
        form.RetrieveClick();
        QVERIFY(waitForRun(form));
        const QString text = memoText(form);
        // The heading comes in both rows, so it proves that a report arrived before the next check
        // looks at what the report holds. The whole text is the failure message.
        QVERIFY2(text.contains(QLatin1String("Database header page information:")), qPrintable(text));
        // The table's own lines ("T (128)") come only with the data pages.
        QCOMPARE(text.contains(QRegularExpression(QStringLiteral("^T \\(\\d+\\)"), QRegularExpression::MultilineOption)),
                 hasTables);
        QVERIFY(boxes.texts().isEmpty());
        // The test never sets a step. Starting the run is what brings the wizard from step 0 to
        // its results at index 2.
        QCOMPARE(form.StepIndex(), 2);
        // One row is enough for the picture, and the rows would share the file name.
        if (choice == StatisticsChoice::All)
            testsupport::saveWidgetPng(&form, QStringLiteral("statistics-wizard-run"));
    }

    // The wizard opens on a choice the server runs; a combination it would refuse is refused
    // before anything is sent, with the reason under the boxes and in a box.
    void validationRunsCleanOrIsRefusedBeforeSending_data()
    {
        // An empty refusal marks a row whose run must start and end well. Any other text has to
        // turn up in both the label and the box, and the run must not start.
        QTest::addColumn<ValidationOptions>("options");
        QTest::addColumn<QString>("refusal");
        // Boxes that are not named keep their default, which is unticked. Designated initializers
        // must follow the order in which the fields are declared, so sweepDatabase and
        // mendDatabase come before validateDatabase in the rows below.
        QTest::newRow("Validate Database") << ValidationOptions{.validateDatabase = true} << QString();
        QTest::newRow("Validate Full") << ValidationOptions{.validateDatabase = true, .validateFull = true} << QString();
        QTest::newRow("Sweep Database") << ValidationOptions{.sweepDatabase = true} << QString();
        QTest::newRow("no box") << ValidationOptions{} << QStringLiteral("No option is chosen");
        QTest::newRow("Validate Full alone") << ValidationOptions{.validateFull = true}
                                             << QStringLiteral("\"Validate Full\" widens a validation");
        QTest::newRow("Check Database alone") << ValidationOptions{.checkDatabase = true}
                                              << QStringLiteral("\"Check Database\" only reads");
        QTest::newRow("Validate with Sweep") << ValidationOptions{.sweepDatabase = true, .validateDatabase = true}
                                             << QStringLiteral("\"Sweep Database\", \"Validate Database\" cannot run together");
        QTest::newRow("Validate with Mend") << ValidationOptions{.mendDatabase = true, .validateDatabase = true}
                                            << QStringLiteral("\"Mend Database\", \"Validate Database\" cannot run together");
    }
    void validationRunsCleanOrIsRefusedBeforeSending()
    {
        QFETCH(ValidationOptions, options);
        QFETCH(QString, refusal);
        BoxCatcher boxes;
        TDBValidateForm form;
        form.resize(620, 420);
        form.show();
        // The starting choice has to be one the server accepts, so a user who just presses the
        // button gets a run and not a refusal.
        QCOMPARE(form.Options(), ValidationOptions{.validateDatabase = true});
        // isHidden() is asked, not isVisible(): the wizard still shows its first step while the
        // label belongs to another, so isVisible() would be false whether or not there is a
        // problem to show.
        QVERIFY(form.findChild<QLabel*>(QStringLiteral("OptionsProblemL"))->isHidden());
        form.SetDatabase(m_database);
        form.SetOptions(options);
        // Reading the boxes back proves that SetOptions leaves even a refused combination as it
        // was chosen and does not correct it.
        QCOMPARE(form.Options(), options);
        auto* problem = form.findChild<QLabel*>(QStringLiteral("OptionsProblemL"));
        // The label follows the boxes at once, before the button is pressed: hidden for a
        // combination that can run, shown for one that cannot.
        QCOMPARE(problem->isHidden(), refusal.isEmpty());
        form.ValidateClick();
        // The refused path ends in its own return. It checks that the reason is in both places,
        // that exactly one box came, and that the results stayed empty because nothing was sent.
        if (!refusal.isEmpty()) {
            QVERIFY(!form.isRunning());
            QVERIFY2(problem->text().contains(refusal), qPrintable(problem->text()));
            QCOMPARE(boxes.texts().size(), 1);
            QVERIFY2(boxes.texts().first().contains(refusal), qPrintable(boxes.texts().first()));
            QVERIFY(form.OutputM()->toPlainText().isEmpty());
            // The options step has to be on screen for the picture, or the label with the reason
            // would not be on it.
            form.SetStepIndex(1);
            testsupport::saveWidgetPng(&form, QStringLiteral("validation-wizard-refused"));
            return;
        }
        // This and the two checks on the Stop button belong before the wait: they describe the
        // wizard during the run, and the run's end cannot be reported until the event loop turns.
        QVERIFY(form.isRunning());
        QVERIFY(!form.StopB()->isEnabled());
        QVERIFY(form.StopB()->toolTip().contains(QLatin1String("cannot be stopped")));
        QVERIFY(waitForRun(form));
        const QString text = memoText(form);
        QVERIFY2(text.contains(QLatin1String("JX: Validation completed")), qPrintable(text));
        // What was done is said, not only that the run ended.
        const QString done = options.sweepDatabase ? QStringLiteral("JX: Swept: ") : QStringLiteral("JX: Checked: every page");
        // The expected line depends on the work: the sweep row wants "JX: Swept: ", the two
        // validation rows want "JX: Checked: every page". Both kinds must also carry the line with
        // what the server reported.
        QVERIFY2(text.contains(done) && text.contains(QLatin1String("JX: The server reported")), qPrintable(text));
        QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join('\n')));
    }

    // Every one of the 256 box combinations: the server runs exactly those the wizard lets through.
    void validationRulesMatchTheServer()
    {
        // The combinations include mending, sweeping and killing shadows, so they run on a file of
        // their own and leave the shared fixture alone.
        TempDatabase file(QStringLiteral("CREATE TABLE T (ID INTEGER);\n"));
        QVERIFY2(file.isValid(), qPrintable(file.errorText()));
        QStringList mismatches;
        // Eight boxes give 2 to the 8th, or 256, combinations, one bit for each box.
        for (quint32 bits = 0; bits < 256; ++bits) {
            const auto bit = [bits](int n) { return (bits & (1u << n)) != 0; };
            // Bit n sets the n-th box of this list, counted from 0. For example bits = 0x60 is 32
            // + 64, so bits 5 and 6 are set: sweepDatabase with validateDatabase, a pair the
            // wizard refuses.
            const ValidationOptions options{.limboTransactions = bit(0), .checkDatabase = bit(1), .ignoreChecksum = bit(2),
                                            .killShadows = bit(3), .mendDatabase = bit(4), .sweepDatabase = bit(5),
                                            .validateDatabase = bit(6), .validateFull = bit(7)};
            // Stays empty when the server takes the request and its output is read without an
            // error.
            QString refused;
            try {
                // Each combination gets a service attachment of its own, inside the try, so
                // nothing of a refused request carries over into the next round.
                fb::Service service = fb::Service::attach({}, QStringLiteral("SYSDBA"), {});
                service.start(ValidationRequest(file.path(), options));
                // Reading is part of the test: an error that shows up only with the output counts
                // as a refusal, just like one raised by start().
                service.readOutput();
            } catch (const fb::FbError& error) {
                refused = error.message();
            }
            // What is compared is whether each side refuses, not the wording. Mismatches are
            // collected and not failed on at once, so one run lists them all as the bits in hex,
            // then the wizard's reason, then the server's: "60: ... / ..." for the example above.
            if (ValidationOptionsProblem(options).isEmpty() != refused.isEmpty())
                mismatches << QStringLiteral("%1: %2 / %3").arg(bits, 2, 16).arg(ValidationOptionsProblem(options), refused);
        }
        QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join(u'\n')));
    }

    // The server does not validate a database the program has open: the wizard says so and
    // offers to disconnect it; No leaves it connected and runs nothing.
    void validationOfAConnectedDatabaseOffersToDisconnect()
    {
        BoxCatcher boxes;
        m_database->Connect({});
        QVERIFY(m_database->IsConnected());
        TDBValidateForm form;
        form.SetDatabase(m_database);
        form.SetOptions(ValidationOptions{.validateDatabase = true, .validateFull = true});
        // The answer must be in place before the click, because the question is raised and
        // answered while ValidateClick runs.
        boxes.answer = kito::ModalResult::No;
        form.ValidateClick();
        // After No there is no run to wait for: waitForRun here would sit out its whole time
        // limit.
        QVERIFY(!form.isRunning());
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY2(boxes.texts().first().contains(QLatin1String("must be disconnected before it can be validated")),
                 qPrintable(boxes.texts().first()));
        QVERIFY(m_database->IsConnected());
        QVERIFY(memoText(form).contains(QLatin1String("JX: Validation not started")));

        // The same form is used again, so the second click also proves that a refused start leaves
        // the wizard ready for another try.
        boxes.answer = kito::ModalResult::Yes;
        form.ValidateClick();
        // The disconnect is done by the time ValidateClick returns; the validation itself is what
        // goes on in the background.
        QVERIFY(!m_database->IsConnected());
        QVERIFY(waitForRun(form));
        const QString text = memoText(form);
        // "and record structure" belongs to the full validation chosen here. A plain one is only
        // expected to say "JX: Checked: every page".
        QVERIFY2(text.contains(QLatin1String("JX: Validation completed"))
                     && text.contains(QLatin1String("JX: Checked: every page and record structure"))
                     && text.contains(QLatin1String("JX: The server reported")),
                 qPrintable(text));
        // The catcher has counted since the start of the test: one question for each of the two
        // clicks, and no box for the result.
        QCOMPARE(boxes.texts().size(), 2);
    }

    // A validation "To File": a run that does not start leaves an existing file as it was; a run
    // that ends writes into the file the outcome and the report the screen shows.
    void validationToAFileHoldsItsReport()
    {
        BoxCatcher boxes;
        const QString log = m_source->folder() + QStringLiteral("/validation log.txt");
        {
            // The braces around this close the file, and so flush it, before the wizard gets the
            // same path.
            QFile old(log);
            // "old log" is 7 characters and the line end makes 8. The file is not opened in text
            // mode, so the line end is written as one byte and the count holds on each platform.
            QVERIFY(old.open(QIODevice::WriteOnly | QIODevice::Truncate) && old.write("old log\n") == 8);
        }
        // Opens the file anew for each call, since its contents change between calls. "(missing)"
        // tells a file that was deleted from one that was emptied.
        const auto readLog = [&log] {
            QFile file(log);
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("(missing)");
        };
        m_database->Connect({});
        QVERIFY(m_database->IsConnected());
        TDBValidateForm form;
        form.SetDatabase(m_database);
        form.SetOptions(ValidationOptions{.validateDatabase = true, .validateFull = true});
        // Index 1 sends the output to a file; the path next to it is used just with that choice.
        form.VerboseOutputCombo()->setCurrentIndex(1);
        form.VerboseFileEdit()->setText(log);
        boxes.answer = kito::ModalResult::No;
        form.ValidateClick();
        QVERIFY(!form.isRunning());
        QVERIFY(memoText(form).contains(QLatin1String("JX: Validation not started")));
        // Compared whole: a log opened for writing too early, before the user's answer, would
        // already have cut the old contents.
        QCOMPARE(readLog(), QStringLiteral("old log\n"));

        boxes.answer = kito::ModalResult::Yes;
        form.ValidateClick();
        QVERIFY(waitForRun(form));
        const QStringList shown = memoText(form).split(QLatin1Char('\n'));
        // The memo still holds the lines of the refused first try. The starting line appears with
        // the second one, so what follows it is the report of the run that really took place.
        // indexOf compares whole lines.
        const qsizetype start = shown.indexOf(QStringLiteral("JX: Starting validation"));
        QVERIFY2(start >= 0, qPrintable(shown.join(QLatin1Char('\n'))));
        const QStringList report = shown.mid(start + 1);
        QVERIFY2(report.contains(QStringLiteral("JX: Validation completed")), qPrintable(shown.join(QLatin1Char('\n'))));
        // The file ends its lines with CR LF while the memo uses LF, so the two are split
        // differently before their lines are compared. SkipEmptyParts drops the empty piece after
        // the last line end.
        const QStringList written = readLog().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        // Each line on screen must be in the file, in whatever order; the file may hold more than
        // the screen.
        for (const QString& line : report)
            QVERIFY2(written.contains(line), qPrintable(QStringLiteral("%1\n-- not in the file:\n%2").arg(line, written.join(QLatin1Char('\n')))));
    }

    void validationLogFileThatCannotBeCreatedStopsTheRun()
    {
        BoxCatcher boxes;
        TDBValidateForm form;
        form.SetDatabase(m_database);
        form.SetOptions(ValidationOptions{.validateDatabase = true});
        form.VerboseOutputCombo()->setCurrentIndex(1);
        // The folder "missing" is not there, so the log cannot be created, although the database
        // itself could be validated.
        const QString log = m_source->folder() + QStringLiteral("/missing/validation.txt");
        form.VerboseFileEdit()->setText(log);
        form.ValidateClick();
        QVERIFY(!form.isRunning());
        // The database is not connected at this point, so no question about disconnecting comes
        // first and the single box must be the one about the log.
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY(boxes.texts().first().contains(QStringLiteral("Can't create log file ") + log));
    }

    // The service windows open on the database selected in the explorer (else the current one),
    // connected or not, and their combo shows it.
    void serviceWindowOpensOnTheSelectedDatabase_data()
    {
        QTest::addColumn<bool>("inExplorer");
        QTest::newRow("selected in the explorer") << true;
        QTest::newRow("current") << false;
    }

    void serviceWindowOpensOnTheSelectedDatabase()
    {
        QFETCH(bool, inExplorer);
        // A second registration of the fixture's file under another name. The check compares
        // registrations, not paths, so a window that opened on "Maintained" would fail although
        // the file is the same.
        model::TjxDatabase* chosen = addTestRegistration(13, QStringLiteral("Chosen"), m_source->path());
        // A failed QVERIFY returns from the function at once, so the cleanup hangs on the scope.
        // The current database is cleared and the explorer finalized before the registration both
        // refer to is removed.
        const auto cleanup = qScopeGuard([chosen] {
            shell::setCurrentDatabaseValue(nullptr);
            shell::programSteps().run(shell::ProgramStage::Finalize);
            shell::programSteps().clear();
            shell::RegisteredDatabases().Unregister(chosen);
        });
        if (inExplorer) {
            // The explorer is added to the program's steps and comes into being when the
            // LoadSettings stage runs, so Explorer() may be asked only after that.
            shell::installExplorer(shell::programSteps());
            shell::programSteps().run(shell::ProgramStage::LoadSettings);
            shell::TInspectorForm* explorer = shell::Explorer();
            QVERIFY(explorer);
            explorer->InitExplorer();
            explorer->selectNode(explorer->treeModel().FindDatabaseNode(chosen));
            QCOMPARE(explorer->selectedDatabase(), chosen);
        } else {
            // Without an explorer, the current database is what is left for the window to open on.
            shell::setCurrentDatabaseValue(chosen);
        }
        ShowBackupDialog(nullptr);
        // ShowBackupDialog hands back no pointer, so the window is looked up among the
        // application's top level widgets by its type.
        TBackupDBForm* form = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* backup = qobject_cast<TBackupDBForm*>(window))
                form = backup;
        QVERIFY(form);
        // Takes over the window so that it does not stay behind for a later test's search. Being
        // declared after the cleanup guard, it is destroyed first, while the database it shows is
        // still registered.
        const std::unique_ptr<TBackupDBForm> owned(form);
        QCOMPARE(form->Database(), chosen);
        QVERIFY2(form->DatabasesCombo()->currentText().startsWith(QStringLiteral("Chosen [")),
                 qPrintable(form->DatabasesCombo()->currentText()));
    }

    // The database in use whose password has not been read from the keyring yet is offered once
    // it is read; one that the Services Manager still refuses is named with the reason, and the
    // window opens on no other database.
    void serviceWindowReadsThePasswordOfTheDatabaseInUse_data()
    {
        QTest::addColumn<bool>("rightPassword");
        QTest::newRow("kept in the keyring") << true;
        QTest::newRow("refused by the server") << false;
    }

    void serviceWindowReadsThePasswordOfTheDatabaseInUse()
    {
        ORV_REQUIRE_SERVER();
        QFETCH(bool, rightPassword);
        BoxCatcher boxes;
        // The registry keeps a plain pointer to this store. It is declared before the cleanup
        // guard, so the guard takes the pointer back before the store is destroyed.
        model::MemoryPasswordStore store;
        // Passwords are filed under the registration's id, so 15 has to match the setId call
        // below.
        store.put(15, rightPassword ? TestServer::password() : QStringLiteral("not the password"));
        shell::RegisteredDatabases().setPasswordStore(&store);
        // Built by hand and not with addTestRegistration, because the password must be in the
        // store alone and not yet in the registration.
        auto registration = std::make_unique<model::TjxDatabase>();
        registration->setId(15);
        registration->settings().alias = QStringLiteral("Keyring");
        registration->settings().connectionString = TestServer::connectionString(m_source->path());
        registration->settings().userName = TestServer::user();
        // The registry owns the object from here on; the pointer is for use until the guard
        // unregisters it.
        model::TjxDatabase* chosen = &shell::RegisteredDatabases().Add(std::move(registration));
        const auto cleanup = qScopeGuard([chosen] {
            shell::setCurrentDatabaseValue(nullptr);
            shell::RegisteredDatabases().Unregister(chosen);
            shell::RegisteredDatabases().setPasswordStore(nullptr);
        });
        // The starting point of the test: had the password been known already, the path through
        // the keyring would not be taken.
        QVERIFY(!chosen->passwordKnown());
        shell::setCurrentDatabaseValue(chosen);
        ShowBackupDialog(nullptr);
        TBackupDBForm* form = nullptr;
        // The window does not come up within the call, since the password has to be read and tried
        // first. The search is therefore repeated until a window appears or the default limit of
        // qWaitFor is reached.
        QVERIFY(QTest::qWaitFor([&form] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* backup = qobject_cast<TBackupDBForm*>(window))
                    form = backup;
            return form != nullptr;
        }));
        const std::unique_ptr<TBackupDBForm> owned(form);
        if (rightPassword) {
            QCOMPARE(form->Database(), chosen);
            QVERIFY2(form->DatabasesCombo()->currentText().startsWith(QStringLiteral("Keyring [")),
                     qPrintable(form->DatabasesCombo()->currentText()));
            QCOMPARE(boxes.texts(), QStringList());
        } else {
            QCOMPARE(form->Database(), nullptr);
            // No item at all is chosen. Falling back to another registered database, such as
            // "Maintained", would let the user back up the wrong one without noticing.
            QCOMPARE(form->DatabasesCombo()->currentIndex(), -1);
            QCOMPARE(boxes.texts().size(), 1);
            QVERIFY2(boxes.texts().first().startsWith(QStringLiteral("The database \"Keyring\" [%1] is not offered")
                                                          .arg(chosen->settings().connectionString)),
                     qPrintable(boxes.texts().first()));
        }
    }

    // A server database whose password is not known yet (passwords are kept only while the
    // program runs) is listed in a services window; choosing it asks its login and the window
    // then works on it. A cancelled login leaves the window on the database it had.
    void servicesListADatabaseWhoseLoginIsNotKnownYet_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("login given") << false;
        QTest::newRow("login cancelled") << true;
    }

    void servicesListADatabaseWhoseLoginIsNotKnownYet()
    {
        ORV_REQUIRE_SERVER();
        QFETCH(bool, cancel);
        // Stands in for the login dialog. It answers within the call and counts how often it was
        // asked, which is how the test knows that the choice in the combo led to a login.
        struct Prompt : model::LoginPrompt {
            bool cancel = false;
            int asked = 0;
            void askLogin(const model::LoginRequest&, Done done) override
            {
                ++asked;
                // An empty optional is how a cancelled login is reported; otherwise the answer
                // carries the test server's own user and password.
                if (cancel)
                    done(std::nullopt);
                else
                    done(model::LoginAnswer{TestServer::user(), TestServer::password(), false});
            }
        } prompt;
        prompt.cancel = cancel;
        BoxCatcher boxes;
        model::MemoryPasswordStore store;
        shell::RegisteredDatabases().setPasswordStore(&store);
        auto registration = std::make_unique<model::TjxDatabase>();
        registration->setId(17);
        registration->settings().alias = QStringLiteral("Not logged in");
        registration->settings().connectionString = TestServer::connectionString(m_source->path());
        registration->settings().userName = TestServer::user();
        model::TjxDatabase* later = &shell::RegisteredDatabases().Add(std::move(registration));
        // The explorer is needed here because the login is asked through it.
        shell::installExplorer(shell::programSteps());
        shell::programSteps().run(shell::ProgramStage::LoadSettings);
        // Finalize runs first, while the prompt, the store and the registration that the explorer
        // may use are all still there.
        const auto cleanup = qScopeGuard([later] {
            shell::programSteps().run(shell::ProgramStage::Finalize);
            shell::programSteps().clear();
            shell::RegisteredDatabases().Unregister(later);
            shell::RegisteredDatabases().setPasswordStore(nullptr);
        });
        shell::TInspectorForm* explorer = shell::Explorer();
        QVERIFY(explorer);
        explorer->setLoginPrompt(&prompt);
        QVERIFY(!later->passwordKnown());

        TBackupDBForm form;
        form.SetDatabase(m_database);
        // Puts the combo on the database the form already has, so that the cancelled row has a
        // known item to go back to.
        ServiceWizard::SelectDatabaseItem(form.DatabasesCombo(), m_database);
        QComboBox* combo = form.DatabasesCombo();
        // Items are matched by the registration behind them, not by their text. -1 after the loop
        // means that it is not listed.
        int index = -1;
        for (int i = 0; i < combo->count(); ++i)
            if (shell::DatabaseOfComboItem(combo, i) == later)
                index = i;
        QVERIFY2(index >= 0, "the database whose login is not known is not listed");
        combo->setCurrentIndex(index);
        // setCurrentIndex does not send activated, which Qt keeps for a choice made by the user,
        // so the test sends it itself to act as the user would.
        emit combo->activated(index);
        QVERIFY(QTest::qWaitFor([&] { return prompt.asked > 0; }, 10000));
        if (cancel) {
            // Both have to go back: a combo left on the new item while the form works on the old
            // database would mislead the user.
            QCOMPARE(form.Database(), m_database);
            QCOMPARE(shell::DatabaseOfComboItem(combo, combo->currentIndex()), m_database);
        } else {
            // Waited for, because the form takes the new database only after the login has been
            // answered, not within the signal.
            QVERIFY(QTest::qWaitFor([&] { return form.Database() == later; }, 10000));
            // The services probe now runs with the login given: nothing is missing but the file.
            form.FileNameE()->setText(QDir::temp().filePath(QStringLiteral("later.fbk")));
            QCOMPARE(form.MissingForBackup(), QString());
        }
        QCOMPARE(boxes.texts(), QStringList());
    }

    void shutdownThenOnline()
    {
        BoxCatcher boxes;
        // The program's own connection goes first.
        m_database->Connect({});
        QVERIFY(m_database->IsConnected());
        {
            TDBShutdownForm form;
            form.show();
            form.SetDatabase(m_database);
            form.SetMethod(ShutdownMethod::DenyAttachments);
            form.SecE()->setValue(30);
            // Made before the click, so a request that ends during the click is counted too. That
            // is why the wait below first looks at the count: waiting for a signal that has
            // already come would time out.
            QSignalSpy finished(&form, &DatabaseStateDialog::requestFinished);
            form.ActionB()->click();
            // The dialog has dropped the program's own connection by the time the click returns;
            // the shutdown could not have the database alone otherwise.
            QVERIFY(!m_database->IsConnected());
            QVERIFY(finished.count() > 0 || finished.wait(60000));
            // The signal carries the success as its first argument and the message as its second,
            // which is shown when the check fails.
            QVERIFY2(finished.first().at(0).toBool(), qPrintable(finished.first().at(1).toString()));
            QCOMPARE(form.result(), int(QDialog::Accepted));
        }
        // Read from the file's header through the services, so the state is confirmed by the
        // engine and not by what the dialog says.
        QVERIFY2(headerPage(m_source->path()).contains(QLatin1String("multi-user maintenance")),
                 qPrintable(headerPage(m_source->path())));
        {
            TDBStartForm form;
            form.show();
            form.SetDatabase(m_database);
            QSignalSpy finished(&form, &DatabaseStateDialog::requestFinished);
            form.ActionB()->click();
            QVERIFY(finished.count() > 0 || finished.wait(60000));
            QVERIFY2(finished.first().at(0).toBool(), qPrintable(finished.first().at(1).toString()));
        }
        const QString header = headerPage(m_source->path());
        // The heading is checked first, since headerPage returns an error as plain text too.
        // Without it a failed request would pass the next check, as an error does not mention
        // maintenance mode either.
        QVERIFY2(header.contains(QLatin1String("Database header page information:")), qPrintable(header));
        QVERIFY2(!header.contains(QLatin1String("multi-user maintenance")), qPrintable(header));
        // Each says that it is done.
        QCOMPARE(boxes.texts(), QStringList({QStringLiteral("The database \"Maintained\" is shut down."),
                                             QStringLiteral("The database \"Maintained\" is online.")}));
    }

    // A command that disconnects the database and then needs it alone waits for the engine to
    // let go of its file (held here a moment longer by an attachment that goes by itself), as
    // Drop database does, instead of finding the database in use: a full validation, and a
    // shutdown that denies new attachments at once.
    void commandsAfterTheirOwnDisconnectWaitForTheEngine_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("validation") << "validation";
        QTest::newRow("shutdown denying attachments at once") << "shutdown";
    }
    void commandsAfterTheirOwnDisconnectWaitForTheEngine()
    {
        QFETCH(QString, command);
        // No answer is set, and the catcher then accepts the question to disconnect: both commands
        // go on to run.
        BoxCatcher boxes;
        m_database->Connect({});
        QVERIFY(m_database->IsConnected());
        // An optional, so that the timer can end the attachment early while the variable stays in
        // scope for the last check.
        std::optional<fb::Attachment> held;
        held.emplace(fb::Attachment::attach(m_source->path(), {QStringLiteral("user_name=SYSDBA")}));
        // The timer fires only while the event loop turns. A command that blocked this thread
        // during its wait would hold up the very release it waits for, so success also shows that
        // the window stays responsive.
        QTimer::singleShot(800, [&held] { held.reset(); });
        if (command == QLatin1String("validation")) {
            TDBValidateForm form;
            form.SetDatabase(m_database);
            form.SetOptions(ValidationOptions{.validateDatabase = true, .validateFull = true});
            form.ValidateClick();
            QVERIFY(!m_database->IsConnected());
            QVERIFY(waitForRun(form));
            const QString text = memoText(form);
            QVERIFY2(text.contains(QLatin1String("JX: Validation completed")), qPrintable(text));
            // Proves that the wait really took place; a run that met a free file would have no
            // reason to say this.
            QVERIFY2(text.contains(QLatin1String("JX: Waiting for the engine to let go of the database")), qPrintable(text));
            QCOMPARE(boxes.texts().size(), 1); // the question to disconnect
        } else {
            TDBShutdownForm form;
            form.show();
            form.SetDatabase(m_database);
            form.SetMethod(ShutdownMethod::DenyAttachments);
            // Zero seconds leaves the server no time of its own to wait for the attachment, so the
            // waiting has to be done by the program before the request is sent.
            form.SecE()->setValue(0);
            QSignalSpy finished(&form, &DatabaseStateDialog::requestFinished);
            form.ActionB()->click();
            QVERIFY(!m_database->IsConnected());
            // Disabled while the request is pending, so a second click cannot send another one.
            QVERIFY(!form.ActionB()->isEnabled());
            QVERIFY(finished.count() > 0 || finished.wait(60000));
            QVERIFY2(finished.first().at(0).toBool(), qPrintable(finished.first().at(1).toString()));
            QVERIFY2(headerPage(m_source->path()).contains(QLatin1String("multi-user maintenance")),
                     qPrintable(headerPage(m_source->path())));
            // The fixture must be online again for the tests that follow.
            TDBStartForm online;
            online.SetDatabase(m_database);
            QSignalSpy back(&online, &DatabaseStateDialog::requestFinished);
            online.ActionB()->click();
            QVERIFY(back.count() > 0 || back.wait(60000));
            QVERIFY2(back.first().at(0).toBool(), qPrintable(back.first().at(1).toString()));
        }
        // The other attachment was gone before the command ended, so the command did not succeed
        // alongside it.
        QVERIFY(!held);
    }

    // A service command whose own disconnect meets a window that ends its transaction first (the
    // Commit or Rollback the user chose at its question) waits for it and then runs; when that
    // window's commit fails and it stays, the command does not run and says that the database
    // stays connected.
    void commandsAfterAWindowEndsItsTransaction_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("windowCloses");
        // Three commands by two endings make six rows.
        for (const char* command : {"shutdown", "validation", "read only"}) {
            QTest::addRow("%s, the window closes", command) << command << true;
            QTest::addRow("%s, the window's commit fails", command) << command << false;
        }
    }
    void commandsAfterAWindowEndsItsTransaction()
    {
        QFETCH(QString, command);
        QFETCH(bool, windowCloses);
        BoxCatcher boxes;
        m_database->Connect({});
        EndingWindow window;
        m_database->AddWindow(&window);
        // The database holds a plain pointer to a window on this stack frame, so it has to be
        // removed on each way out, early returns included. In the rows where the timer has removed
        // it already, RemoveWindow is called a second time for the same window.
        const auto removeWindow = qScopeGuard([this, &window] { m_database->RemoveWindow(&window); });
        // Plays the end of the window's work 300 ms later. Removing the window means that its
        // commit went through and it closed; WaitedWindowStays means that the commit failed. The
        // timer needs the event loop, so the command has been clicked and is waiting before either
        // happens.
        QTimer::singleShot(300, [this, &window, windowCloses] {
            if (windowCloses)
                m_database->RemoveWindow(&window);
            else
                m_database->WaitedWindowStays(&window);
        });
        // The spy is made after the click, which is sound here because the command cannot end
        // before the timer has fired, and that needs the event loop. Returns the arguments of the
        // first signal, or an empty list after 120 seconds.
        const auto waitForEnd = [](auto* form, auto signal) {
            QSignalSpy ended(form, signal);
            return ended.wait(120000) ? ended.first() : QList<QVariant>();
        };
        if (command == QLatin1String("shutdown")) {
            TDBShutdownForm form;
            form.show();
            form.SetDatabase(m_database);
            form.SetMethod(ShutdownMethod::DenyAttachments);
            form.SecE()->setValue(0);
            form.ActionB()->click();
            // Asked once, during the click. The command must then wait for the window and not ask
            // it again.
            QCOMPARE(window.requests, 1);
            const QList<QVariant> finished = waitForEnd(&form, &DatabaseStateDialog::requestFinished);
            QVERIFY(!finished.isEmpty());
            QCOMPARE(finished.at(0).toBool(), windowCloses);
            const QString header = headerPage(m_source->path());
            // The header has to agree with the signal: maintenance mode if the window closed,
            // untouched if it stayed.
            QCOMPARE(header.contains(QLatin1String("multi-user maintenance")), windowCloses);
            if (windowCloses) {
                TDBStartForm online;
                online.SetDatabase(m_database);
                QSignalSpy back(&online, &DatabaseStateDialog::requestFinished);
                online.ActionB()->click();
                QVERIFY(back.count() > 0 || back.wait(60000));
            } else {
                QVERIFY2(boxes.texts().last().contains(QLatin1String("stays connected: it was not shut down")),
                         qPrintable(boxes.texts().join(QLatin1Char('|'))));
            }
        } else if (command == QLatin1String("validation")) {
            TDBValidateForm form;
            form.SetDatabase(m_database);
            form.SetOptions(ValidationOptions{.validateDatabase = true, .validateFull = true});
            form.ValidateClick();
            QCOMPARE(window.requests, 1);
            // A validation that does not start is recognized by its line in the results, not by
            // the end of a run.
            if (windowCloses)
                QVERIFY(waitForRun(form));
            else
                QVERIFY(QTest::qWaitFor([&form] { return memoText(form).contains(QLatin1String("not started")); }, 10000));
            const QString text = memoText(form);
            QCOMPARE(text.contains(QLatin1String("JX: Validation completed")), windowCloses);
            QCOMPARE(text.contains(QLatin1String("JX: Validation not started: the database stays connected.")),
                     !windowCloses);
        } else {
            TDBPropertiesForm form;
            QVERIFY(form.SetDatabase(m_database));
            // Starts from the values just read and changes one of them, so Read Only is the only
            // difference the dialog has to send.
            ConfigurableProperties values = form.ReadProperties().values;
            values.readOnly = true;
            form.SetEditedValues(values);
            form.OkClick();
            QCOMPARE(window.requests, 1);
            const QList<QVariant> applied = waitForEnd(&form, &TDBPropertiesForm::applied);
            QVERIFY(!applied.isEmpty());
            QCOMPARE(applied.at(0).toBool(), windowCloses);
            if (!windowCloses)
                QVERIFY2(applied.at(1).toString().contains(QLatin1String("The database stays connected")),
                         qPrintable(applied.at(1).toString()));
            QCOMPARE(m_database->IsConnected(), !windowCloses);
            // Lets go of the connection that stays open when the window did, so the check below
            // reads through the one attachment of its own.
            m_database->Disconnect(true);
            {
                // The braces end this attachment before the change back, which needs the database
                // to itself.
                fb::Attachment check = fb::Attachment::attach(m_source->path(), {QStringLiteral("user_name=SYSDBA")});
                QCOMPARE(ReadDatabaseProperties(check).values.readOnly, windowCloses);
            }
            // Undoes Read Only for the tests that follow; when the window stayed, nothing was
            // changed.
            if (windowCloses) {
                TDBPropertiesForm back;
                QVERIFY(back.SetDatabase(m_database));
                values.readOnly = false;
                back.SetEditedValues(values);
                QSignalSpy done(&back, &TDBPropertiesForm::applied);
                back.OkClick();
                QVERIFY(done.count() > 0 || done.wait(60000));
                QVERIFY(done.first().at(0).toBool());
            }
            // This branch has already checked the connection and closed it, so the common ending
            // below is for the other two commands.
            return;
        }
        QCOMPARE(m_database->IsConnected(), !windowCloses);
        m_database->Disconnect(true);
    }

    void propertiesOfADatabaseThatWasNotConnected()
    {
        // Relies on the tests before it having disconnected the shared database.
        QVERIFY(!m_database->IsConnected());
        TDBPropertiesForm form;
        QVERIFY(form.SetDatabase(m_database));
        // The dialog reads the properties without connecting the registration, so opening it does
        // not change what the explorer shows as connected.
        QVERIFY(!m_database->IsConnected());
        QVERIFY(form.ReadProperties().pageSize >= 4096);
        QVERIFY(form.ReadProperties().allocatedPages > 0);
        QCOMPARE(form.ReadProperties().odsVersion(), QStringLiteral("12.0"));
        QVERIFY(!form.ReadProperties().activeUsers.isEmpty());
        QCOMPARE(form.EditedValues(), form.ReadProperties().values);
        // The description can be edited only over the program's own connection, so its page is
        // hidden here. descriptionWithAQuoteIsStored checks the opposite case.
        QVERIFY(!form.Pages()->isTabVisible(form.Pages()->indexOf(form.DescriptionPage())));
        // Nothing changed: nothing is sent.
        QSignalSpy applied(&form, &TDBPropertiesForm::applied);
        form.OkClick();
        // No wait: with nothing to send, the signal has to come within OkClick itself.
        QCOMPARE(applied.count(), 1);
        QVERIFY(!form.isApplying());
    }

    void propertyChangesAreReadBackThroughANewAttachment_data()
    {
        // The rows build on each other: the first turns Forced Writes off, the second keeps that
        // and turns Read Only on, the third reverses both. Their order matters, since the third
        // also makes the fixture writable again for later tests.
        QTest::addColumn<bool>("forcedWrites");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("Forced Writes off") << false << false;
        QTest::newRow("Read Only on") << false << true;
        QTest::newRow("Read Only off, Forced Writes on") << true << false;
    }
    void propertyChangesAreReadBackThroughANewAttachment()
    {
        QFETCH(bool, forcedWrites);
        QFETCH(bool, readOnly);
        BoxCatcher boxes;
        // Connected in the program: changing Read Only offers to disconnect it first.
        m_database->Connect({});
        TDBPropertiesForm form;
        QVERIFY(form.SetDatabase(m_database));
        ConfigurableProperties values = form.ReadProperties().values;
        values.forcedWrites = forcedWrites;
        values.readOnly = readOnly;
        form.SetEditedValues(values);
        QSignalSpy applied(&form, &TDBPropertiesForm::applied);
        form.OkClick();
        QVERIFY(applied.count() > 0 || applied.wait(60000));
        QVERIFY2(applied.first().at(0).toBool(), qPrintable(applied.first().at(1).toString()));
        // Whether the program is still connected here depends on the row, as changing Read Only
        // disconnects it. Either way it must be off before the check, so that the values come from
        // the file and not from a shared connection.
        if (m_database->IsConnected())
            m_database->Disconnect(true);
        fb::Attachment check = fb::Attachment::attach(m_source->path(), {QStringLiteral("user_name=SYSDBA")});
        const DatabaseProperties read = ReadDatabaseProperties(check);
        QCOMPARE(read.values.forcedWrites, forcedWrites);
        QCOMPARE(read.values.readOnly, readOnly);
    }

    // OK applies what every page holds, whichever page shows, and closes; what failed is said,
    // and the dialog stays.
    void okAppliesEveryPage_data()
    {
        QTest::addColumn<bool>("onDescriptionPage");
        QTest::addColumn<bool>("refuseDisconnect");
        QTest::newRow("on the description page") << true << false;
        QTest::newRow("on the General page") << false << false;
        QTest::newRow("a change the user does not let through") << true << true;
    }
    void okAppliesEveryPage()
    {
        QFETCH(bool, onDescriptionPage);
        QFETCH(bool, refuseDisconnect);
        BoxCatcher boxes;
        m_database->Connect({});
        TDBPropertiesForm form;
        form.show();
        QVERIFY(form.SetDatabase(m_database));
        ConfigurableProperties values = form.ReadProperties().values;
        // Picks a value that differs from the stored one: with 4321 in the file it asks for 5432,
        // with anything else for 4321. The change is thus real in each row, even though the rows
        // share the file.
        values.sweepInterval = values.sweepInterval == 4321 ? 5432 : 4321;
        // Read Only asks to disconnect first; a No keeps the General page's changes from going.
        values.readOnly = refuseDisconnect;
        form.SetEditedValues(values);
        form.Pages()->setCurrentWidget(form.DescriptionPage());
        // Takes the new interval into the text, so the description changes from row to row as
        // well.
        const QString text = QStringLiteral("Described %1").arg(values.sweepInterval);
        form.DescriptionM()->setPlainText(text);
        if (!onDescriptionPage)
            form.Pages()->setCurrentIndex(0);
        // Set just before OK, so that it answers the question to disconnect.
        if (refuseDisconnect)
            boxes.answer = kito::ModalResult::No;
        QSignalSpy applied(&form, &TDBPropertiesForm::applied);
        form.OkClick();
        QVERIFY(applied.count() > 0 || applied.wait(60000));
        QCOMPARE(applied.first().at(0).toBool(), !refuseDisconnect);
        // The dialog closes only when everything went through. In the refused row it stays, and
        // the last box names the page whose changes were held back.
        QCOMPARE(form.isVisible(), refuseDisconnect);
        if (refuseDisconnect)
            QVERIFY2(boxes.texts().last().contains(QLatin1String("General page")), qPrintable(boxes.texts().join('\n')));
        if (m_database->IsConnected())
            m_database->Disconnect(true);
        fb::Attachment check = fb::Attachment::attach(m_source->path(), {QStringLiteral("user_name=SYSDBA")});
        // In the refused row the file must still hold the old interval, which differs from the one
        // asked for by the choice made above.
        QCOMPARE(ReadDatabaseProperties(check).values.sweepInterval == values.sweepInterval, !refuseDisconnect);
        // The same in each row: a refusal on the General page does not hold back the description.
        QCOMPARE(storedDescription(check), text);
    }

    // Another connection stores a description while the dialog shows the one it read: OK asks
    // instead of writing over it. Reload (1) shows the stored one, Cancel (2) keeps the typed text,
    // both with the dialog open and the other text stored; Overwrite (3) stores the typed text.
    void descriptionChangedMeanwhileIsAskedAbout_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("reload") << 1;
        QTest::newRow("cancel") << 2;
        QTest::newRow("overwrite") << 3;
    }
    void descriptionChangedMeanwhileIsAskedAbout()
    {
        QFETCH(int, answer);
        // The fixture is shared: each row's other text differs from what the rows before stored.
        const QString otherText = QStringLiteral("Stored by the other, row %1").arg(answer);
        BoxCatcher boxes;
        boxes.answer = answer;
        m_database->Connect({});
        TDBPropertiesForm form;
        form.show();
        QVERIFY(form.SetDatabase(m_database));
        form.Pages()->setCurrentWidget(form.DescriptionPage());
        form.DescriptionM()->setPlainText(QStringLiteral("Typed here"));
        {
            // Separate from the dialog's connection, and committed and closed before OK is
            // pressed, so the dialog meets a finished change and not a lock.
            fb::Attachment other = fb::Attachment::attach(m_source->path(), {QStringLiteral("user_name=SYSDBA")});
            fb::Transaction transaction(other);
            transaction.start();
            other.executeImmediate(transaction, QStringLiteral("COMMENT ON DATABASE IS '%1'").arg(otherText));
            transaction.commit();
        }
        QSignalSpy applied(&form, &TDBPropertiesForm::applied);
        form.OkClick();
        QVERIFY(applied.count() > 0 || applied.wait(60000));
        QVERIFY2(boxes.texts().join(u'\n').contains(QLatin1String("Another connection has changed the description of "
                                                                   "the database")),
                 qPrintable(boxes.texts().join(u'\n')));
        // Only Overwrite stores and closes. Reload and Cancel both count as not applied, even
        // though Reload changes what the dialog shows.
        QCOMPARE(applied.first().at(0).toBool(), answer == 3);
        QCOMPARE(form.isVisible(), answer != 3);
        if (answer == 1)
            QCOMPARE(form.DescriptionM()->toPlainText(), otherText);
        if (answer == 2)
            QCOMPARE(form.DescriptionM()->toPlainText(), QStringLiteral("Typed here"));
        if (m_database->IsConnected())
            m_database->Disconnect(true);
        fb::Attachment check = fb::Attachment::attach(m_source->path(), {QStringLiteral("user_name=SYSDBA")});
        // Of the three answers, just the overwrite may replace the other connection's text in the
        // file.
        QCOMPARE(storedDescription(check), answer == 3 ? QStringLiteral("Typed here") : otherText);
    }

    // Choosing another database in the combo shows that database's description: the text edited
    // for the first one is never stored into the second, from either page.
    void anotherDatabaseShowsItsOwnDescription_data()
    {
        QTest::addColumn<bool>("onDescriptionPage");
        QTest::newRow("on the description page") << true;
        QTest::newRow("on the General page") << false;
    }
    void anotherDatabaseShowsItsOwnDescription()
    {
        QFETCH(bool, onDescriptionPage);
        BoxCatcher boxes;
        TempDatabase otherFile(QStringLiteral("COMMENT ON DATABASE IS 'The other one';\nCOMMIT;\n"));
        QVERIFY2(otherFile.isValid(), qPrintable(otherFile.errorText()));
        model::TjxDatabase* other = addTestRegistration(13, QStringLiteral("Other"), otherFile.path(), QString());
        // The files outlive this guard because they are declared before it, so the connections are
        // closed while their files still exist.
        const auto cleanup = qScopeGuard([this, other] {
            if (other->IsConnected())
                other->Disconnect(true);
            if (m_database->IsConnected())
                m_database->Disconnect(true);
            shell::RegisteredDatabases().Unregister(other);
        });
        m_database->Connect({});
        other->Connect({});
        TDBPropertiesForm form;
        form.show();
        QVERIFY(form.SetDatabase(m_database));
        form.Pages()->setCurrentWidget(form.DescriptionPage());
        form.DescriptionM()->setPlainText(QStringLiteral("Meant for the first database"));
        if (!onDescriptionPage)
            form.Pages()->setCurrentIndex(0);
        // Sets the database directly and not through the combo's signal, so this is about what the
        // dialog holds after the switch; the question asked on a user's choice has a test of its
        // own below.
        QVERIFY(form.SetDatabase(other));
        if (onDescriptionPage)
            QCOMPARE(form.DescriptionM()->toPlainText(), QStringLiteral("The other one"));
        QSignalSpy applied(&form, &TDBPropertiesForm::applied);
        form.OkClick();
        QVERIFY(applied.count() > 0 || applied.wait(60000));
        QVERIFY2(applied.first().at(0).toBool(), qPrintable(applied.first().at(1).toString()));
        other->Disconnect(true);
        fb::Attachment check = fb::Attachment::attach(otherFile.path(), {QStringLiteral("user_name=SYSDBA")});
        // Pressing OK after the switch succeeded, so a text carried over from the first database
        // would have ended up here.
        QCOMPARE(storedDescription(check), QStringLiteral("The other one"));
    }

    // A description typed for one database, then another chosen in the combo: the dialog asks
    // before the other database's properties are shown. Cancel stays with the text, No drops it,
    // Yes stores it into the first database and shows the second. Leaving the page and coming
    // back keeps what was typed.
    void choosingAnotherDatabaseAsksAboutTheEdits_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("cancel") << int(kito::ModalResult::Cancel);
        QTest::newRow("no") << int(kito::ModalResult::No);
        QTest::newRow("yes") << int(kito::ModalResult::Yes);
    }
    void choosingAnotherDatabaseAsksAboutTheEdits()
    {
        QFETCH(int, answer);
        BoxCatcher boxes;
        // Two files of its own, each with a known description, so the test can tell which database
        // a text came from and where it was stored.
        TempDatabase firstFile(QStringLiteral("COMMENT ON DATABASE IS 'First as stored';\nCOMMIT;\n"));
        TempDatabase otherFile(QStringLiteral("COMMENT ON DATABASE IS 'The other one';\nCOMMIT;\n"));
        QVERIFY2(firstFile.isValid() && otherFile.isValid(), qPrintable(firstFile.errorText() + otherFile.errorText()));
        model::TjxDatabase* first = addTestRegistration(14, QStringLiteral("First"), firstFile.path(), QString());
        model::TjxDatabase* other = addTestRegistration(15, QStringLiteral("Other"), otherFile.path(), QString());
        const auto cleanup = qScopeGuard([first, other] {
            for (model::TjxDatabase* database : {first, other}) {
                if (database->IsConnected())
                    database->Disconnect(true);
                shell::RegisteredDatabases().Unregister(database);
            }
        });
        first->Connect({});
        other->Connect({});
        TDBPropertiesForm form;
        form.show();
        QVERIFY(form.SetDatabase(first));
        form.Pages()->setCurrentWidget(form.DescriptionPage());
        QCOMPARE(form.DescriptionM()->toPlainText(), QStringLiteral("First as stored"));
        form.DescriptionM()->setPlainText(QStringLiteral("Typed for the first"));
        // Leaves the page and comes back to it. A page that read its text again each time it is
        // shown would lose what was typed.
        form.Pages()->setCurrentIndex(0);
        form.Pages()->setCurrentWidget(form.DescriptionPage());
        QCOMPARE(form.DescriptionM()->toPlainText(), QStringLiteral("Typed for the first"));
        QVERIFY(form.HasEdits());
        boxes.answer = answer;
        QComboBox* combo = form.DatabasesCombo();
        int otherItem = -1;
        for (int i = 0; i < combo->count(); ++i)
            if (shell::DatabaseOfComboItem(combo, i) == other)
                otherItem = i;
        QVERIFY(otherItem >= 0);
        QSignalSpy applied(&form, &TDBPropertiesForm::applied);
        combo->setCurrentIndex(otherItem);
        emit combo->activated(otherItem);
        // The question comes while the signal is being handled, so it can be checked at once,
        // before any wait.
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY2(boxes.texts().first().contains(QStringLiteral("Apply the changes")), qPrintable(boxes.texts().first()));
        // On Cancel both the form and the combo must be back on the first database with the typed
        // text still there. The guard does the disconnecting after this early return.
        if (answer == kito::ModalResult::Cancel) {
            QCOMPARE(form.Database(), first);
            QCOMPARE(shell::DatabaseOfComboItem(combo, combo->currentIndex()), first);
            QCOMPARE(form.DescriptionM()->toPlainText(), QStringLiteral("Typed for the first"));
            return;
        }
        // With No there is nothing to store and no signal to wait for.
        if (answer == kito::ModalResult::Yes)
            QVERIFY(applied.count() > 0 || applied.wait(60000));
        // Repeated until it holds, because after Yes the switch may come later than the signal
        // that the text was stored.
        QTRY_COMPARE(form.Database(), other);
        // Storing the text here must not close the dialog as OK does: the user asked to see the
        // other database.
        QVERIFY(form.isVisible());
        QCOMPARE(form.DescriptionM()->toPlainText(), QStringLiteral("The other one"));
        first->Disconnect(true);
        fb::Attachment check = fb::Attachment::attach(firstFile.path(), {QStringLiteral("user_name=SYSDBA")});
        QCOMPARE(storedDescription(check), answer == kito::ModalResult::Yes ? QStringLiteral("Typed for the first")
                                                                             : QStringLiteral("First as stored"));
    }

    void descriptionWithAQuoteIsStored()
    {
        BoxCatcher boxes;
        m_database->Connect({});
        TDBPropertiesForm form;
        form.show();
        QVERIFY(form.SetDatabase(m_database));
        QVERIFY(form.Pages()->isTabVisible(form.Pages()->indexOf(form.DescriptionPage())));
        form.Pages()->setCurrentWidget(form.DescriptionPage());
        // The apostrophe would end an SQL string literal if the text were put into a statement
        // unescaped; the double quotes must come back unchanged as well.
        const QString text = QStringLiteral("Sam's \"maintained\" database");
        form.DescriptionM()->setPlainText(text);
        form.OkClick();
        QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join('\n')));
        // There is no wait before this: the test relies on a change of the description alone being
        // stored by the time OkClick returns.
        m_database->Disconnect(true);
        fb::Attachment check = fb::Attachment::attach(m_source->path(), {QStringLiteral("user_name=SYSDBA")});
        QCOMPARE(storedDescription(check), text);
    }

    void statisticsOnTheServerAndARefusedLogin()
    {
        ORV_REQUIRE_SERVER();
        BoxCatcher boxes;
        {
            TDBStatisticForm form;
            form.SetDatabase(m_onServer);
            form.SetChoice(StatisticsChoice::HeaderPages);
            form.RetrieveClick();
            QVERIFY(waitForRun(form));
            QVERIFY2(memoText(form).contains(QLatin1String("Database header page information:")),
                     qPrintable(memoText(form)));
        }
        // Kept so that the right login can be put back after the refused one.
        const QString password = m_onServer->password();
        m_onServer->setSessionLogin(QStringLiteral("SYSDBA"), QStringLiteral("wrong") + password);
        TDBStatisticForm form;
        form.SetDatabase(m_onServer);
        form.RetrieveClick();
        QVERIFY(waitForRun(form));
        // Put back before the checks, because a failed check leaves the function and later server
        // tests would go on with the wrong password.
        m_onServer->setSessionLogin(QStringLiteral("SYSDBA"), password);
        // The server's own words, in the results and in the error box; the password in neither.
        const QString refusal = QStringLiteral("Your user name and password are not defined");
        QVERIFY2(memoText(form).contains(QStringLiteral("JX: Statistics failed: ") + refusal), qPrintable(memoText(form)));
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY2(boxes.texts().first().contains(refusal), qPrintable(boxes.texts().first()));
        // The wrong password is the right one with a prefix, so a leak of the text that was sent
        // would show here.
        QVERIFY(!memoText(form).contains(QStringLiteral("wrong") + password));
    }

    void shutdownStopsWhenAWindowRefusesToClose()
    {
        BoxCatcher boxes;
        m_database->Connect({});
        RefusingWindow window;
        m_database->AddWindow(&window);
        TDBShutdownForm form;
        form.SetDatabase(m_database);
        QSignalSpy finished(&form, &DatabaseStateDialog::requestFinished);
        form.ActionB()->click();
        // Removed before the first check, since a failed check returns and destroys the window
        // while the database would still point to it.
        m_database->RemoveWindow(&window);
        // The window's refusal is the answer: no second question, only that nothing was done.
        QCOMPARE(window.requests, 1);
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("The database \"Maintained\" stays connected: it was not shut down.")});
        // Nothing was sent: the database stays connected and online.
        QVERIFY(m_database->IsConnected());
        // The refusal is reported within the click, so one signal with false is expected without
        // waiting.
        QCOMPARE(finished.count(), 1);
        QVERIFY(!finished.first().at(0).toBool());
        QVERIFY(form.result() != int(QDialog::Accepted));
        const QString header = headerPage(m_source->path());
        // The heading comes first for the same reason as in shutdownThenOnline: an error text
        // would also lack the words looked for next.
        QVERIFY2(header.contains(QLatin1String("Database header page information:")), qPrintable(header));
        QVERIFY2(!header.contains(QLatin1String("shutdown")) && !header.contains(QLatin1String("multi-user maintenance")),
                 qPrintable(header));
        m_database->Disconnect(true);
    }

    void propertiesOfAnUnreachableDatabaseChangeNothing()
    {
        BoxCatcher boxes;
        TDBPropertiesForm form;
        QVERIFY(form.SetDatabase(m_database));
        // A copy taken before the failed switch, to compare with afterwards.
        const DatabaseProperties before = form.ReadProperties();
        model::TjxDatabase* missing =
            addTestRegistration(13, QStringLiteral("Missing"), m_source->folder() + QStringLiteral("/missing/none.fdb"), QString());
        // Returns false and raises the one box with the file's name. The caller can rely on the
        // form still showing the database it had.
        QVERIFY(!form.SetDatabase(missing));
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY2(boxes.texts().first().contains(QLatin1String("none.fdb")), qPrintable(boxes.texts().first()));
        QVERIFY(!missing->IsConnected());
        // The values and the item of the database chosen before stay.
        QCOMPARE(form.ReadProperties().values, before.values);
        QCOMPARE(form.ReadProperties().pageSize, before.pageSize);
        QCOMPARE(form.EditedValues(), before.values);
        // Trying to open the database must not create its folder either.
        QVERIFY(!QFile::exists(m_source->folder() + QStringLiteral("/missing")));
        shell::RegisteredDatabases().Unregister(missing);
    }

    void limboListOfTheFixtureIsEmpty()
    {
        BoxCatcher boxes;
        TDBValidateForm validation;
        validation.SetDatabase(m_database);
        // Opens the window and starts its request at once, so the buttons are checked in their
        // busy state before the wait.
        TLimboTransactionsForm* form = validation.ShowLimboList();
        QVERIFY(form);
        QVERIFY(form->isRunning());
        QVERIFY(!form->CommitB()->isEnabled() && !form->RollbackB()->isEnabled() && !form->RefreshB()->isEnabled());
        QSignalSpy finished(form, &TLimboTransactionsForm::requestFinished);
        QVERIFY(finished.wait(60000));
        QVERIFY2(finished.first().at(0).toBool(), qPrintable(finished.first().at(1).toString()));
        QCOMPARE(form->LimboList()->topLevelItemCount(), 0);
        QCOMPARE(form->StatusLabel()->text(), QStringLiteral("No limbo transactions found."));
        // Refresh is free again as soon as the request ends; Commit stays off because there is no
        // transaction to choose.
        QVERIFY(form->RefreshB()->isEnabled());
        QVERIFY(!form->CommitB()->isEnabled());
        QVERIFY(boxes.texts().isEmpty());

        // The validation run with the limbo box alone lists them in the results.
        validation.SetOptions(ValidationOptions{.limboTransactions = true});
        validation.ValidateClick();
        QVERIFY(waitForRun(validation));
        const QString text = memoText(validation);
        QVERIFY2(text.contains(QLatin1String("No limbo transactions found.")), qPrintable(text));
        QVERIFY2(text.contains(QLatin1String("JX: Validation completed")), qPrintable(text));
    }

    void limboWindowCommitsTheChosenTransactions()
    {
        // A listed transaction (as a two-phase commit would leave one) is chosen and committed;
        // the server refuses a number that is not in limbo, and says so.
        BoxCatcher boxes;
        // The list is handed to the window directly, so no real two-phase commit has to be broken
        // off to fill it.
        TLimboTransactionsForm form(m_database);
        form.ShowList({.transactions = {{.id = 999999, .multiDatabase = true,
                                         .partners = {{.hostSite = QStringLiteral("alpha"), .transactionId = 999999,
                                                       .state = fb::LimboState::Limbo}},
                                         .advice = fb::LimboAdvice::Commit}}});
        QCOMPARE(form.LimboList()->topLevelItemCount(), 1);
        // Column 2 holds the advice, shown as a word.
        QCOMPARE(form.LimboList()->topLevelItem(0)->text(2), QStringLiteral("commit"));
        QVERIFY(!form.CommitB()->isEnabled());
        // Choosing a row is what enables Commit; the ids sent are those of the chosen rows.
        form.LimboList()->topLevelItem(0)->setSelected(true);
        QVERIFY(form.CommitB()->isEnabled());
        QCOMPARE(form.ChosenIds(), QList<quint64>{999999});
        QSignalSpy finished(&form, &TLimboTransactionsForm::requestFinished);
        form.CommitB()->click();
        // The question is answered during the click, so its text is there before the request has
        // ended.
        QVERIFY(boxes.texts().first().contains(QLatin1String("Commit 1 limbo transaction(s)?")));
        QVERIFY(finished.wait(60000));
        testsupport::saveWidgetPng(&form, QStringLiteral("limbo-window"));
        // The server's answer is written to the test log and not compared; the test checks that
        // the request is confirmed, sent and ended.
        qInfo() << "commit of a transaction not in limbo:" << finished.first();
    }

    void propertyChangeOnTheServer()
    {
        ORV_REQUIRE_SERVER();
        BoxCatcher boxes;
        TDBPropertiesForm form;
        QVERIFY(form.SetDatabase(m_onServer));
        // As with the local file, the dialog reads the properties without connecting the
        // registration.
        QVERIFY(!m_onServer->IsConnected());
        ConfigurableProperties values = form.ReadProperties().values;
        // Takes whichever of the two values is not stored, so a repeated run on the same file
        // still has a change to send.
        values.sweepInterval = values.sweepInterval == 12345 ? 23456 : 12345;
        form.SetEditedValues(values);
        QSignalSpy applied(&form, &TDBPropertiesForm::applied);
        form.OkClick();
        QVERIFY(applied.count() > 0 || applied.wait(60000));
        QVERIFY2(applied.first().at(0).toBool(), qPrintable(applied.first().at(1).toString()));
        // This time the check goes through the server as well, with its password, and not to the
        // file directly.
        fb::Attachment check = fb::Attachment::attach(
            TestServer::connectionString(m_source->path()),
            {QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + TestServer::password()});
        QCOMPARE(ReadDatabaseProperties(check).values.sweepInterval, values.sweepInterval);
        QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join('\n')));
    }
};

// Supplies main() with the application object that the widgets need. The .moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(MaintenanceFormsTest)
#include "tst_maintenanceforms.moc"
