// The explorer's connect and disconnect path: the remembered password is read without waiting,
// a missing user name or password is asked through the login prompt, and disconnecting closes
// the database's windows (one that refuses keeps the database connected) and brings them back
// at the next connect.
#include "ExplorerTestSupport.h"
#include "RegistryTestSupport.h"

#include "fb/Attachment.h"
#include "model/LoginPrompt.h"
#include "model/MemoryPasswordStore.h"
#include "shell/ShellServices.h"
#include "shell/TjxWindowsManager.h"
#include "shell/ui/ExplorerForm.h"
#include "shell/ui/LoginDialog.h"
#include "shell/ui/TRegisterDBForm.h"
#include "shell/ui/TjxChildForm.h"
#include "support/TempDatabase.h"
#include "support/TestServer.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace shell;
using model::TjxDatabase;
using testsupport::TestServer;

namespace {

// Answers every login request with the values given, later from the event loop (as a dialog
// does), and keeps the requests.
class FakeLoginPrompt : public model::LoginPrompt {
public:
    std::optional<model::LoginAnswer> answer;
    QList<model::LoginRequest> requests;

    void askLogin(const model::LoginRequest& request, Done done) override
    {
        requests << request;
        QTimer::singleShot(0, [answer = answer, done = std::move(done)] { done(answer); });
    }
};

// A window bound to a database that refuses to close while `refuses` is set, as an editor
// with unsaved changes does when the user cancels.
class BoundWindow : public TjxChildForm {
public:
    BoundWindow(TjxDatabase* database, const QString& objectName, bool listed = true)
    {
        SetObjectName(objectName);
        SetDatabase(database);
        setWindowTitle(QStringLiteral("Table [%1]").arg(objectName));
        if (listed)
            database->AddWindow(this);
    }
    ~BoundWindow() override { leave(); }
    int GetWindowKind() const override { return 1; }
    bool refuses = false;

protected:
    bool FormCloseQuery() override
    {
        if (refuses && !CloseSilently) {
            GetDatabase()->RefuseDisconnect();
            return false;
        }
        return true;
    }
    void FormClose() override
    {
        TjxChildForm::FormClose();
        leave();
    }

private:
    void leave()
    {
        if (GetDatabase() && !m_left)
            GetDatabase()->RemoveWindow(this);
        m_left = true;
    }
    bool m_left = false;
};

// No object editors but those a test registers, none left when the guard goes.
using EditorHookGuard = registrytest::EditorsGuard;

// An explorer over one registration of the fixture file, logged in as SYSDBA, with the
// object-editor hook given back afterwards.
struct ExplorerSession {
    model::MemoryPasswordStore store;
    std::unique_ptr<model::TjxRegisteredDatabases> databases = explorertest::makeRegistrations(store);
    TjxDatabase& database;
    TInspectorForm form;
    EditorHookGuard guard;

    explicit ExplorerSession(const QString& path)
        : database(explorertest::addRegistration(*databases, QStringLiteral("Shop"), path)), form(*databases)
    {
        form.InitExplorer();
    }
};

// Connects through the explorer and lets the event loop run until the outcome is known.
std::optional<bool> connectAndWait(TInspectorForm& form, TjxDatabase* database)
{
    std::optional<bool> outcome;
    form.ConnectDatabase(database, [&](bool connected) { outcome = connected; });
    QTest::qWaitFor([&] { return outcome.has_value(); }, 15000);
    return outcome;
}

// A registration logged in as SYSDBA with no password known.
TjxDatabase& addWithoutPassword(model::TjxRegisteredDatabases& databases, const QString& connectionString)
{
    auto database = std::make_unique<TjxDatabase>();
    database->setId(*databases.NextFreeId());
    database->settings().alias = QStringLiteral("Shop");
    database->settings().connectionString = connectionString;
    database->settings().userName = QStringLiteral("SYSDBA");
    return databases.Add(std::move(database));
}

// An explorer over one registration without a password, asking through a fake login prompt.
struct LoginSession {
    model::MemoryPasswordStore store;
    std::unique_ptr<model::TjxRegisteredDatabases> databases;
    TjxDatabase& database;
    TInspectorForm form;
    FakeLoginPrompt prompt;

    LoginSession(const QString& connectionString, std::optional<model::LoginAnswer> answer,
                 const QString& storeFailure = {})
        : databases((store.setFailure(storeFailure), explorertest::makeRegistrations(store))),
          database(addWithoutPassword(*databases, connectionString)), form(*databases)
    {
        form.InitExplorer();
        prompt.answer = std::move(answer);
        form.setLoginPrompt(&prompt);
    }
};

} // namespace

class TestExplorerLogin : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_home;
    std::unique_ptr<testsupport::TempDatabase> m_file;


private slots:
    void initTestCase()
    {
        qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
        m_file = std::make_unique<testsupport::TempDatabase>(QStringLiteral("create table T1 (A integer);"));
        QVERIFY2(m_file->isValid(), qPrintable(m_file->errorText()));
    }

    void failingStoreAsksForThePasswordAndConnects()
    {
        LoginSession session(m_file->path(), model::LoginAnswer{QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), false},
                             QStringLiteral("The name org.freedesktop.secrets was not provided"));
        auto& [store, databases, database, form, prompt] = session;

        // Nothing connects from inside the call: the store is asked first, without waiting. A
        // second request meanwhile joins the first: one question, both hear the outcome.
        QList<bool> outcomes;
        QVERIFY(!form.ConnectDatabase(&database, [&](bool connected) { outcomes << connected; }));
        QVERIFY(!form.ConnectDatabase(&database, [&](bool connected) { outcomes << connected; }));
        QVERIFY(!database.IsConnected());
        QTRY_VERIFY(database.IsConnected());
        QCOMPARE(outcomes, (QList<bool>{true, true}));
        QCOMPARE(prompt.requests.size(), 1);
        const model::LoginRequest& request = prompt.requests[0];
        QCOMPARE(request.alias, QStringLiteral("Shop"));
        QCOMPARE(request.userName, QStringLiteral("SYSDBA"));
        QVERIFY(!request.offerSavePassword);
        QVERIFY(request.storeProblem.contains(QStringLiteral("org.freedesktop.secrets")));
        QVERIFY(store.passwords().isEmpty());

        // The typed password serves the rest of the session: no second question.
        QVERIFY(form.DisconnectDatabase(&database, true));
        QVERIFY(form.ConnectDatabase(&database));
        QCOMPARE(prompt.requests.size(), 1);
        QVERIFY(form.DisconnectDatabase(&database, true));
    }

    void cancelledLoginLeavesTheDatabaseDisconnected()
    {
        LoginSession session(m_file->path(), std::nullopt); // the prompt answers nothing: cancelled
        auto& [store, databases, database, form, prompt] = session;
        QCOMPARE(connectAndWait(form, &database), std::optional<bool>(false));
        QVERIFY(!database.IsConnected());
        // A store that works but holds no entry offers to save the password.
        QVERIFY(prompt.requests[0].offerSavePassword);
        QVERIFY(prompt.requests[0].storeProblem.isEmpty());
    }

    void savedLoginIsRememberedInTheStore()
    {
        LoginSession session(m_file->path(), model::LoginAnswer{QStringLiteral("SYSDBA"), QStringLiteral(" masterkey"), true});
        auto& [store, databases, database, form, prompt] = session;
        QCOMPARE(connectAndWait(form, &database), std::optional<bool>(true));
        QCOMPARE(store.passwords().value(database.id()), QStringLiteral(" masterkey"));
        QVERIFY(form.DisconnectDatabase(&database, true));
    }

    void sessionPasswordIsNotRememberedThroughTheProperties()
    {
        LoginSession session(m_file->path(), model::LoginAnswer{QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), false});
        auto& [store, databases, database, form, prompt] = session;
        QCOMPARE(connectAndWait(form, &database), std::optional<bool>(true));
        QVERIFY(form.DisconnectDatabase(&database, true));

        TRegisterDBForm properties(*databases);
        properties.LoadFromDatabase(database);
        QCOMPARE(properties.findChild<QLineEdit*>(QStringLiteral("ePassword"))->text(), QString());
        properties.StoreToDatabase(database);
        database.flushPassword();
        databases->SaveToBytes();
        QVERIFY(store.passwords().isEmpty());
        QCOMPARE(database.password(), QStringLiteral("masterkey"));
    }

    void tcpRegistrationWithoutPasswordAsksAndConnects()
    {
        ORV_REQUIRE_SERVER();
        QTemporaryDir folder;
        const QString connectionString
            = TestServer::connectionString(QDir(folder.path()).filePath(QStringLiteral("login.fdb")));
        {
            const QStringList login{QStringLiteral("user_name=") + TestServer::user(),
                                    QStringLiteral("password=") + TestServer::password()};
            fb::Attachment created = fb::Attachment::create(connectionString, login, 8192, QStringLiteral("UTF8"));
            QVERIFY(created.isAttached());
        }
        LoginSession session(connectionString, model::LoginAnswer{TestServer::user(), TestServer::password(), false});
        auto& [store, databases, database, form, prompt] = session;
        explorertest::MessageCatcher messages;
        QCOMPARE(connectAndWait(form, &database), std::optional<bool>(true));
        QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join(QLatin1Char('|'))));
        QCOMPARE(prompt.requests.size(), 1);
        QCOMPARE(prompt.requests[0].connectionString, connectionString);
        QVERIFY(database.IsConnected());
        QVERIFY(form.DisconnectDatabase(&database, true));
    }

    // A password the server refuses is not sent again: the next Connect asks for the login.
    void refusedPasswordIsAskedAgain()
    {
        ORV_REQUIRE_SERVER();
        QTemporaryDir folder;
        const QString connectionString
            = TestServer::connectionString(QDir(folder.path()).filePath(QStringLiteral("again.fdb")));
        {
            const QStringList login{QStringLiteral("user_name=") + TestServer::user(),
                                    QStringLiteral("password=") + TestServer::password()};
            fb::Attachment created = fb::Attachment::create(connectionString, login, 8192, QStringLiteral("UTF8"));
            QVERIFY(created.isAttached());
        }
        LoginSession session(connectionString, model::LoginAnswer{TestServer::user(), QStringLiteral("not the password"), false});
        auto& [store, databases, database, form, prompt] = session;
        explorertest::MessageCatcher messages;
        QCOMPARE(connectAndWait(form, &database), std::optional<bool>(false));
        QCOMPARE(prompt.requests.size(), 1);
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY2(messages.texts.first().contains(QStringLiteral("password")), qPrintable(messages.texts.first()));

        prompt.answer = model::LoginAnswer{TestServer::user(), TestServer::password(), false};
        QCOMPARE(connectAndWait(form, &database), std::optional<bool>(true));
        QCOMPARE(prompt.requests.size(), 2);
        QVERIFY(form.DisconnectDatabase(&database, true));
    }

    // A password to remember goes to the keyring only once a connect with it has worked: one the
    // server refused is neither stored (so no keyring can fail to store it and warn) nor kept
    // for the registrations' save; the next one, that connects, is.
    void passwordIsStoredOnlyAfterItsConnectWorked()
    {
        ORV_REQUIRE_SERVER();
        QTemporaryDir folder;
        const QString connectionString
            = TestServer::connectionString(QDir(folder.path()).filePath(QStringLiteral("stored.fdb")));
        {
            const QStringList login{QStringLiteral("user_name=") + TestServer::user(),
                                    QStringLiteral("password=") + TestServer::password()};
            fb::Attachment created = fb::Attachment::create(connectionString, login, 8192, QStringLiteral("UTF8"));
            QVERIFY(created.isAttached());
        }
        LoginSession session(connectionString, model::LoginAnswer{TestServer::user(), QStringLiteral("not the password"), true});
        auto& [store, databases, database, form, prompt] = session;
        explorertest::MessageCatcher messages;
        QCOMPARE(connectAndWait(form, &database), std::optional<bool>(false));
        QVERIFY(store.passwords().isEmpty());
        databases->SaveToBytes();
        QVERIFY(store.passwords().isEmpty());

        prompt.answer = model::LoginAnswer{TestServer::user(), TestServer::password(), true};
        QCOMPARE(connectAndWait(form, &database), std::optional<bool>(true));
        QCOMPARE(prompt.requests.size(), 2);
        QCOMPARE(store.passwords().value(database.id()), TestServer::password());
        QVERIFY(form.DisconnectDatabase(&database, true));
    }

    // A role the server does not grant leaves the connection without one: the connect says so.
    void aRoleTheServerDoesNotGrantIsSaid()
    {
        ORV_REQUIRE_SERVER();
        QTemporaryDir folder;
        const QString connectionString = TestServer::connectionString(QDir(folder.path()).filePath(QStringLiteral("role.fdb")));
        {
            const QStringList login{QStringLiteral("user_name=") + TestServer::user(),
                                    QStringLiteral("password=") + TestServer::password()};
            fb::Attachment created = fb::Attachment::create(connectionString, login, 8192, QStringLiteral("UTF8"));
            QVERIFY(created.isAttached());
        }
        LoginSession session(connectionString, model::LoginAnswer{TestServer::user(), TestServer::password(), false});
        auto& [store, databases, database, form, prompt] = session;
        database.settings().role = QStringLiteral("Nobody's");
        explorertest::MessageCatcher messages(kito::ModalResult::OK);
        QCOMPARE(connectAndWait(form, &database), std::optional<bool>(true));
        QCOMPARE(messages.texts, QStringList{QStringLiteral("The server granted no role \"Nobody's\" to SYSDBA on \"Shop\": "
                                                            "the connection works without a role, with the user's own "
                                                            "privileges.")});
        QVERIFY(database.IsConnected());
        QVERIFY(form.DisconnectDatabase(&database, true));
    }

    void disconnectBringsWindowsBackAtTheNextConnect()
    {
        ExplorerSession session(m_file->path());
        TjxDatabase& database = session.database;
        TInspectorForm& form = session.form;
        QStringList opened;
        registrytest::registerEditorsOfObjectTypes([&](int kind, const QString& name, TjxDatabase* target) {
            opened << QStringLiteral("%1:%2").arg(kind).arg(name);
            (new BoundWindow(target, name))->show();
        });
        QVERIFY(form.ConnectDatabase(&database));
        QPointer<BoundWindow> editor = new BoundWindow(&database, QStringLiteral("T1"));
        editor->show();
        // A window of the database that is not in its list still hears that it is closing.
        QPointer<BoundWindow> unlisted = new BoundWindow(&database, QStringLiteral("OTHER"), false);
        unlisted->show();
        QVERIFY(WindowsManager().IndexOf(unlisted.data()) >= 0);

        QVERIFY(form.DisconnectDatabase(&database, true));
        QTRY_VERIFY(!editor && !unlisted);
        QCOMPARE(database.WindowCount(), 0);
        QCOMPARE(database.settings().reopenList.size(), size_t(1));

        QVERIFY(form.ConnectDatabase(&database));
        QCOMPARE(opened, QStringList{QStringLiteral("1:T1")});
        QCOMPARE(database.WindowCount(), 1);
        QVERIFY(form.DisconnectDatabase(&database, true));
    }

    // The window's No is the answer: the disconnect ends with the database connected and the
    // window open, and no second question offers to close it anyway.
    void refusingWindowEndsTheDisconnect()
    {
        ExplorerSession session(m_file->path());
        TjxDatabase& database = session.database;
        TInspectorForm& form = session.form;
        registrytest::registerEditorsOfObjectTypes([](int, const QString&, TjxDatabase*) {});
        QVERIFY(form.ConnectDatabase(&database));
        QPointer<BoundWindow> editor = new BoundWindow(&database, QStringLiteral("T1"));
        editor->refuses = true;
        editor->show();
        {
            explorertest::MessageCatcher yes(kito::ModalResult::Yes);
            QVERIFY(!form.DisconnectDatabase(&database, true));
            QCOMPARE(yes.texts, QStringList());
        }
        QVERIFY(database.IsConnected());
        QVERIFY(editor);
        editor->refuses = false;
        QVERIFY(form.DisconnectDatabase(&database, true));
        QVERIFY(!database.IsConnected());
        QTRY_VERIFY(!editor);
    }

    void loginDialogOffersSavingOnlyWhereTheStoreWorks()
    {
        model::LoginRequest request;
        request.alias = QStringLiteral("Shop");
        request.userName = QStringLiteral("SYSDBA");
        request.storeProblem = QStringLiteral("no keyring");
        LoginDialog broken(request);
        QVERIFY(broken.savePasswordBox()->isHidden());
        QVERIFY(broken.findChild<QLabel*>(QStringLiteral("StoreProblemLabel"))->text().contains(QStringLiteral("no keyring")));
        broken.passwordBox()->setText(QStringLiteral("  two blanks  "));
        broken.savePasswordBox()->setChecked(true);
        QCOMPARE(broken.answer().password, QStringLiteral("  two blanks  "));
        QVERIFY(!broken.answer().savePassword);

        request.storeProblem.clear();
        request.offerSavePassword = true;
        LoginDialog working(request);
        QVERIFY(!working.savePasswordBox()->isHidden());
        working.savePasswordBox()->setChecked(true);
        QVERIFY(working.answer().savePassword);
        QCOMPARE(working.answer().userName, QStringLiteral("SYSDBA"));
    }
};

QTEST_MAIN(TestExplorerLogin)
#include "tst_explorerlogin.moc"
