#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TMessageForm.h"
#include "model/Options.h"
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/ShellHooks.h"
#include "shell/ShellServices.h"
#include "shell/TjxWindowsManager.h"
#include "shell/ui/ExplorerForm.h"
#include "shell/ui/ExplorerHooks.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/MainMenus.h"
#include "shell/ui/ShellWindowServices.h"
#include "shell/ui/TDBDependForm.h"
#include "shell/ui/TSplashForm.h"
#include "model/MemoryPasswordStore.h"
#include "support/TempDatabase.h"
#include "support/WidgetSnapshot.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace shell;

namespace {

class TestWindow : public TDBDependForm {
public:
    explicit TestWindow(int kind) : m_kind(kind) {}
    int GetWindowKind() const override { return m_kind; }
    int GetPluginObjectKind() const override { return 0; }
    bool Compile() override { return true; }
    bool SaveDescription() override { return true; }
    void Print() override {}
    void LoadDescription() override {}
    void markModified() { SetModified(true); }

private:
    int m_kind;
};

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_home;
    model::TjxDatabase* m_database = nullptr;

    bool enabled(MainForm& form, const char* action) { return form.menus().action(QString::fromLatin1(action))->isEnabled(); }

private slots:
    void init()
    {
        qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
        shellHooks() = ShellHooks{};
        RegisteredDatabases().Clear();
        setCurrentDatabaseValue(nullptr);
    }

    void cleanup()
    {
        WindowsManager().CloseAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setCurrentDatabaseValue(nullptr);
        RegisteredDatabases().Clear();
        kito::setMessageBoxRunner({});
    }

    void enablingRulesFollowTheCurrentDatabase()
    {
        MainForm form;
        QVERIFY(!enabled(form, "aUserManager"));
        QVERIFY(!enabled(form, "QueryBuilderA"));
        auto database = std::make_unique<model::TjxDatabase>();
        database->settings().alias = QStringLiteral("Staff");
        database->settings().connectionString = QStringLiteral("srv:/db/staff.fdb");
        m_database = &RegisteredDatabases().Add(std::move(database));
        form.ActionList1Update();
        QVERIFY(enabled(form, "aUserManager"));
        QVERIFY(!enabled(form, "QueryBuilderA"));
        SetCurrentDatabase(m_database);
        QVERIFY(enabled(form, "QueryBuilderA"));
        QVERIFY(enabled(form, "aGrantManager"));
        QVERIFY(!enabled(form, "aSQLEditor"));
        QVERIFY(!enabled(form, "DropDBM"));
        QVERIFY(!enabled(form, "NewObjectA"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Nox Orvandale - Staff [srv:/db/staff.fdb] - (not active)"));
        SetCurrentDatabase(nullptr);
        QCOMPARE(form.windowTitle(), QStringLiteral("Nox Orvandale"));
    }

    void createDatabaseCaptionHasOneEllipsis()
    {
        MainForm form;
        QCOMPARE(form.menus().action(QStringLiteral("CreateDBM"))->text(), QStringLiteral("Cr&eate Database..."));
        QCOMPARE(form.menus().action(QStringLiteral("miRegister"))->text(), QStringLiteral("Register Database..."));
    }

    void keywordFileReplacesBuiltInList()
    {
        {
            MainForm form;
            QCOMPARE(form.keywordList().size(), 280);
            QVERIFY(form.close());
        }
        QFile file(m_home.filePath(QStringLiteral("ib_keywords.lst")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("SELECT\nFROM\n");
        file.close();
        MainForm form;
        QCOMPARE(form.keywordList(), QStringList({"SELECT", "FROM"}));
        QVERIFY(form.close());
        QVERIFY(file.remove());
    }

    void controlToolbarListsOpenWindowsOfItsKind()
    {
        model::Options saved = model::GlobalOptions();
        const auto restore = qScopeGuard([&saved] { model::GlobalOptions() = saved; });
        MainForm form;
        MainMenus& menus = form.menus();
        menus.FillControlMenu(1);
        QCOMPARE(menus.controlButton(1)->menu()->actions().size(), 1);
        QCOMPARE(menus.controlButton(1)->menu()->actions().first()->text(), QStringLiteral("No objects"));
        m_database = &RegisteredDatabases().Add(std::make_unique<model::TjxDatabase>());
        SetCurrentDatabase(m_database);
        (new TestWindow(1))->OpenExisting(QStringLiteral("EMP"), m_database);
        (new TestWindow(2))->OpenExisting(QStringLiteral("V_EMP"), m_database);
        model::GlobalOptions().ToolbarCreatesNew = false;
        menus.FillControlMenu(1);
        QStringList texts;
        for (QAction* a : menus.controlButton(1)->menu()->actions())
            texts << a->text();
        QCOMPARE(texts, QStringList({"EMP", "", "Close all...", "Show next..."}));
        menus.CloseObjectsType(1);
        QCOMPARE(m_database->WindowCount(), 1);
        menus.UpdateControlToolbarHints();
        QCOMPARE(menus.controlButton(3)->toolTip(), QStringLiteral("Open last Procedure"));
    }

    void lostConnectionClosesWindowsWithoutQuestions()
    {
        m_database = &RegisteredDatabases().Add(std::make_unique<model::TjxDatabase>());
        auto other = std::make_unique<model::TjxDatabase>();
        other->setId(1);
        model::TjxDatabase* current = &RegisteredDatabases().Add(std::move(other));
        MainForm form;
        SetCurrentDatabase(current);
        auto* lost = new TestWindow(1);
        lost->OpenExisting(QStringLiteral("EMP"), m_database);
        lost->markModified();
        auto* kept = new TestWindow(1);
        kept->OpenExisting(QStringLiteral("EMP"), current);
        QStringList shown;
        kito::setMessageBoxRunner([&shown](kito::TMessageForm& box) {
            shown << box.findChild<QWidget*>(QStringLiteral("Message"))->property("text").toString();
            box.findChild<QPushButton*>(QStringLiteral("OK"))->click();
            return box.result();
        });
        form.ConnectionLost(*m_database);
        QCOMPARE(shown, QStringList({"Connection lost. Database will be closed!"}));
        QCOMPARE(m_database->WindowCount(), 0);
        QCOMPARE(current->WindowCount(), 1);
        QCOMPARE(CurrentDatabase(), current);
    }

    void droppingADatabaseDefaultsToCancelAndOffersToUnregister()
    {
        testsupport::TempDatabase file(QStringLiteral("CREATE TABLE T (A INTEGER);"));
        QVERIFY2(file.isValid(), qPrintable(file.errorText()));
        model::MemoryPasswordStore passwords;
        RegisteredDatabases().setPasswordStore(&passwords);
        auto made = std::make_unique<model::TjxDatabase>();
        made->settings().alias = QStringLiteral("Doomed");
        made->settings().connectionString = file.path();
        made->settings().userName = QStringLiteral("SYSDBA");
        made->setPassword(QStringLiteral("masterkey"));
        model::TjxDatabase* database = &RegisteredDatabases().Add(std::move(made));
        installExplorerHooks(shellHooks());
        {
            MainForm form;
            QVERIFY(Explorer());
            QVERIFY(Explorer()->ConnectDatabase(database));
            SetCurrentDatabase(database);

            // Refused: Enter on the question keeps the database.
            QStringList texts;
            QStringList defaults;
            int answerWith = kito::ModalResult::Cancel;
            kito::setMessageBoxRunner([&](kito::TMessageForm& box) {
                texts << box.findChild<QWidget*>(QStringLiteral("Message"))->property("text").toString();
                defaults << (box.defaultButton() ? box.defaultButton()->objectName() : QString());
                return texts.last().startsWith(QLatin1String("Unregister")) ? kito::ModalResult::Yes : answerWith;
            });
            form.DropDBMClick();
            QCOMPARE(texts, QStringList{QStringLiteral("Are you sure you want to drop the Database \"Doomed\"?")});
            QCOMPARE(defaults, QStringList{QStringLiteral("Cancel")});
            QVERIFY(database->IsConnected());

            // Taken: the file goes, and the registration is offered for removal.
            texts.clear();
            answerWith = kito::ModalResult::OK;
            form.DropDBMClick();
            QVERIFY(!QFile::exists(file.path()));
            QCOMPARE(texts.size(), 2);
            QCOMPARE(texts.at(1), QStringLiteral("Unregister database \"Doomed\"?"));
            QCOMPARE(RegisteredDatabases().Count(), 0);
        }
        callHook(shellHooks().finalize);
        RegisteredDatabases().setPasswordStore(nullptr);
    }

    void splashProgressStopsAtTheLastStep()
    {
        ShowSplash(false);
        TSplashForm* splash = SplashForm();
        QVERIFY(splash);
        splash->SetStepCount(5);
        for (int i = 1; i <= 6; ++i)
            SplashProgress(QStringLiteral("step %1").arg(i));
        QCOMPARE(splash->progress(), 5);
        QCOMPARE(splash->progressText(), QStringLiteral("step 6"));
        QVERIFY(splash->findChild<QWidget*>(QStringLiteral("CaptionL"))->isVisible());
        QTest::mouseClick(splash->findChild<QWidget*>(QStringLiteral("Image")), Qt::LeftButton);
        QVERIFY(SplashForm()); // the start-up splash stays
        ShowSplash(true);
        QPointer<TSplashForm> about = SplashForm();
        QVERIFY(!about->findChild<QWidget*>(QStringLiteral("CaptionL"))->isVisible());
        QTest::mouseClick(about->findChild<QWidget*>(QStringLiteral("Image")), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(about.isNull());
    }

    void heightIsFixedAndFollowsTheToolbars()
    {
        MainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const int full = form.height();
        QCOMPARE(form.minimumHeight(), full);
        QCOMPARE(form.maximumHeight(), full);
        QVERIFY(form.maximumWidth() > form.width());
        form.resize(form.width() - 50, full + 200);
        QCOMPARE(form.height(), full);
        // The tools toolbar has a row of its own: hiding it makes the strip shorter.
        form.toolbar(QStringLiteral("ToolsT"))->hide();
        QTRY_VERIFY(form.height() < full);
        QCOMPARE(form.maximumHeight(), form.height());
        form.toolbar(QStringLiteral("ToolsT"))->show();
        QTRY_COMPARE(form.height(), full);
        QVERIFY(form.close());
    }

    void snapshotOfTheMainStrip()
    {
        MainForm form;
        form.resize(1100, form.sizeHint().height());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        for (const char* name : {"StandartT", "ToolsT", "NavigationT", "ControlT", "OptionsT"})
            QVERIFY(form.toolbar(QString::fromLatin1(name))->isVisible());
        const QString path = testsupport::saveWidgetPng(&form, QStringLiteral("main_window_strip"));
        QVERIFY(!path.isEmpty());
        qInfo().noquote() << "snapshot:" << path;
        QVERIFY(form.close());
    }
};

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
