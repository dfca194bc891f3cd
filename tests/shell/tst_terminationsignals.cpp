// A termination signal ends the program in order whatever question is open: that question goes
// without the user's answer, no further one is shown, nothing is compiled, every window closes
// with its state saved, the settings are saved and the event loop ends with status 0. The signal
// takes the program's own path: blocked on every thread, taken by the signal thread, handed to
// the main window.
#include "kito/ProgramEnding.h"
#include "kito/NumericLocale.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TMessageForm.h"
#include "model/Options.h"
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/DataFile.h"
#include "shell/ExplorerService.h"
#include "shell/ProgramSteps.h"
#include "shell/ShellServices.h"
#include "shell/TjxWindowsManager.h"
#include "shell/WindowKinds.h"
#include "shell/WindowStateFile.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/TDBDependForm.h"
#include "shell/ui/TerminationSignals.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <memory>
#include <unistd.h>

using namespace shell;

namespace {

// An object window whose close asks "Save changes?" while it holds an edit, as the editors do.
class EditedWindow : public TDBDependForm {
public:
    explicit EditedWindow(int& compiled) : m_compiled(compiled) {}
    int GetWindowKind() const override { return TjxWindowKind::View; }
    int GetPluginObjectKind() const override { return 0; }
    bool Compile() override
    {
        ++m_compiled;
        return true;
    }
    bool SaveDescription() override { return true; }
    void Print() override {}
    void LoadDescription() override {}
    void edit() { SetModified(true); }

private:
    int& m_compiled;
};

// Notes the text of every message box shown. The first one gets the signal; a second one would
// wait for a user who is gone, so it ends the test's event loop at once.
class ShownBoxes : public QObject {
public:
    QStringList texts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<kito::TMessageForm*>(watched);
        if (!box || event->type() != QEvent::Show)
            return false;
        const auto* message = box->findChild<QLabel*>(QStringLiteral("Message"));
        texts << (message ? message->text() : box->windowTitle());
        if (texts.size() == 1)
            QTimer::singleShot(0, [] { ::kill(::getpid(), SIGTERM); });
        else
            QCoreApplication::exit(2);
        return false;
    }
};

enum class Trigger { CloseWindow, Quit };

bool openBoxLeft()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget* window) {
        return qobject_cast<const kito::TMessageForm*>(window) && window->isVisible();
    });
}

} // namespace

Q_DECLARE_METATYPE(Trigger)

class TerminationSignalsTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> m_home;
    model::Options m_options;

private slots:
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        qputenv("ORVANDALE_HOME", m_home->path().toUtf8());
        programSteps().clear();
        setExplorerService(nullptr);
        m_options = model::GlobalOptions();
        RegisteredDatabases().Clear();
        setCurrentDatabaseValue(nullptr);
    }

    void cleanup()
    {
        kito::setProgramEnding(false);
        // Windows a failed ending left open close without waiting for an answer.
        const kito::MessageBoxRunner previous =
            kito::setMessageBoxRunner([](kito::TMessageForm&) { return kito::ModalResult::No; });
        WindowsManager().CloseAll();
        kito::setMessageBoxRunner(previous);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RegisteredDatabases().Clear();
        model::GlobalOptions() = m_options;
    }

    void signalEndsTheProgramWhateverQuestionIsOpen_data()
    {
        QTest::addColumn<Trigger>("trigger");
        QTest::addColumn<bool>("confirmQuit");
        QTest::addColumn<QString>("question");
        const QString saveFirst = QStringLiteral("View [V1] - [Shop] has been changed. Save changes?");
        QTest::newRow("a window's close asks") << Trigger::CloseWindow << false << saveFirst;
        QTest::newRow("the quit reaches a window that asks") << Trigger::Quit << false << saveFirst;
        QTest::newRow("the quit asks") << Trigger::Quit << true
                                       << QStringLiteral("Are you sure you wish to quit Orvandale?");
    }

    void signalEndsTheProgramWhateverQuestionIsOpen()
    {
        QFETCH(Trigger, trigger);
        QFETCH(bool, confirmQuit);
        QFETCH(QString, question);
        model::GlobalOptions().ConfirmProgramExit = confirmQuit;
        model::GlobalOptions().ConfirmEditorExit = true;
        model::TjxDatabase& database = RegisteredDatabases().Add(std::make_unique<model::TjxDatabase>());
        database.settings().alias = QStringLiteral("Shop");

        MainForm form;
        new TerminationSignals(form);
        form.show();
        int compiled = 0;
        QPointer<EditedWindow> first = new EditedWindow(compiled);
        first->OpenExisting(QStringLiteral("V1"), &database);
        first->edit();
        // A second edited window: the question it would ask must not come either.
        QPointer<EditedWindow> second = new EditedWindow(compiled);
        second->OpenExisting(QStringLiteral("V2"), &database);
        second->edit();
        QCOMPARE(WindowsManager().Count(), 2);

        ShownBoxes shown;
        qApp->installEventFilter(&shown);
        const auto stopWatching = qScopeGuard([&shown] { qApp->removeEventFilter(&shown); });
        QTimer::singleShot(0, &form, [&] {
            if (trigger == Trigger::CloseWindow)
                first->close();
            else
                form.close();
        });
        // The log names the signal and the process that sent it: here the test itself.
        QFile command(QStringLiteral("/proc/self/comm"));
        QVERIFY(command.open(QIODevice::ReadOnly));
        QTest::ignoreMessage(QtInfoMsg, qPrintable(QStringLiteral("Ending on termination signal %1 (SIGTERM) sent by process "
                                                                  "%2 (%3); questions are answered as nobody being "
                                                                  "there would.")
                                                       .arg(SIGTERM)
                                                       .arg(::getpid())
                                                       .arg(QString::fromLocal8Bit(command.readAll()).trimmed())));
        // Only a program that never ends meets this.
        QTimer stuck;
        stuck.setSingleShot(true);
        connect(&stuck, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
        stuck.start(60000);
        const int status = QCoreApplication::exec();

        QCOMPARE(shown.texts, QStringList{question});
        QCOMPARE(status, 0);
        QVERIFY(kito::programEnding());
        // The edits were not compiled into the database.
        QCOMPARE(compiled, 0);
        QVERIFY(!openBoxLeft());
        QVERIFY(!form.isVisible());
        QCOMPARE(WindowsManager().Count(), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());
        QVERIFY(second.isNull());

        DataFile settings;
        QVERIFY(settings.read(m_home->filePath(QStringLiteral("Orvandale.dat"))));
        QVERIFY(!settings.section(DataFile::Layout).isEmpty());
        WindowStateFile states;
        QVERIFY(states.open(m_home->filePath(QStringLiteral("Orvandale.fms"))));
        for (const char* name : {"V1", "V2"})
            QVERIFY2(states.LoadWindowState(database.id(), TjxWindowKind::View, QString::fromLatin1(name)), name);
    }
};

int main(int argc, char** argv)
{
    // As the program does, before any thread exists.
    TerminationSignals::takeOnOneThread();
    QApplication application(argc, argv);
    kito::KeepCNumericLocale();
    TerminationSignalsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_terminationsignals.moc"
