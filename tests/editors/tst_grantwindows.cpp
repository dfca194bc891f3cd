// The grant manager, the user picker and the user manager on the offscreen platform over a
// database on the embedded engine: cells granted from the grid, a refusal shown with the
// server's message, the filters, templates saved and applied from the window, the refusals of
// "Add User", and role membership moved in the dual list (and moved back when refused).
#include "editors/ui/GrantGridParts.h"
#include "editors/ui/GrantManagerRegistration.h"
#include "editors/ui/TGrantManager.h"
#include "editors/ui/TNewUserForm.h"
#include "editors/ui/TUserManagerForm.h"

#include "ExecuteStatement.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TMessageForm.h"
#include "model/LoginPrompt.h"
#include "model/Options.h"
#include "model/TjxDatabase.h"
#include "shell/CommandRegistry.h"
#include "shell/ObjectEditorRegistry.h"
#include "shell/ui/TjxDualList.h"
#include "support/BoxAnswers.h"
#include "support/TempDatabase.h"
#include "support/TestServer.h"
#include "support/WidgetSnapshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

using namespace editors;

// Works the real windows through their widgets and public methods, then checks the shown cells,
// the recorded message texts, the sent statements and the database. The tests share one connected
// database and run in the order written: some leave privileges that later ones count on, others
// take theirs back. The grant manager is a single window, fetched with ShowGrantManager and closed
// at the end of each test that uses it. Where a window would wait for an answer, a recorder or a
// prompt made for the test answers instead.
class TestGrantWindows : public QObject {
    Q_OBJECT
private:
    // Also holds the template files that the tests write.
    QTemporaryDir m_home;
    std::unique_ptr<testsupport::TempDatabase> m_file;
    std::unique_ptr<model::TjxDatabase> m_database;
    QStringList m_errors;

    // Changes the database without telling the open windows, which go on showing what they read
    // before.
    void execute(const QString& sql) { testfixture::executeStatement(*m_database, sql); }

    // Reads the names through the proxy, so the list has just the rows that pass the filters, in
    // the order shown.
    QStringList shownNames(TGrantManager& window)
    {
        QStringList names;
        for (int row = 0; row < window.proxy().rowCount(); ++row)
            names << window.proxy().index(row, 0).data().toString();
        return names;
    }

    // A row of the proxy, not of the grid model, and -1 for a name that the filters hide. It
    // changes with every filter, so ask again after each change.
    int shownRow(TGrantManager& window, const QString& name)
    {
        return shownNames(window).indexOf(name);
    }

    // The column is the offset of the privilege: 0 select, 1 update, 2 delete, 3 insert, 4
    // execute. Call it for a row that is shown.
    int cell(TGrantManager& window, const QString& name, int column)
    {
        return window.proxy().index(shownRow(window, name), GrantGridModel::FirstCellColumn + column).data().toInt();
    }

private slots:
    void initTestCase()
    {
        // Set before the first database object and the first window are made, so that they see the
        // temporary folder.
        qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
        // The names are picked for the filter test: CUSTOMER and "Cust_2" begin with the same
        // letters in different case, while ACCOUNT_CUSTOMER and V_CUST have them further in. GONE
        // and R_GONE are dropped later to provoke refusals.
        m_file = std::make_unique<testsupport::TempDatabase>(QStringLiteral(
            "CREATE TABLE CUSTOMER (ID INTEGER);\n"
            "CREATE TABLE \"Cust_2\" (ID INTEGER);\n"
            "CREATE TABLE ACCOUNT_CUSTOMER (ID INTEGER);\n"
            "CREATE TABLE GONE (ID INTEGER);\n"
            "CREATE VIEW V_CUST AS SELECT ID FROM CUSTOMER;\n"
            "CREATE ROLE R_CLERK;\n"
            "CREATE ROLE R_AUDIT;\n"
            "CREATE ROLE R_GONE;\n"
            "SET TERM ^ ;\n"
            "CREATE PROCEDURE P_LIST AS BEGIN END^\n"
            "SET TERM ; ^\n"));
        QVERIFY2(m_file->isValid(), qPrintable(m_file->errorText()));
        m_database = std::make_unique<model::TjxDatabase>();
        m_database->settings().connectionString = m_file->path();
        m_database->settings().alias = QStringLiteral("grants");
        m_database->settings().userName = QStringLiteral("SYSDBA");
        m_database->setPassword(QStringLiteral("masterkey"));
        // Collects the server's messages; membershipMovesAndRefusalsGoBack checks that a refusal
        // arrives here.
        m_database->connection().OnSQLError = [this](const QString&, const QString& message) { m_errors << message; };
        m_database->Connect({});
        QVERIFY(m_database->IsConnected());
    }

    // Runs after failed tests as well, so a window may still be open. It works on m_database and
    // is closed before the connection goes.
    void cleanupTestCase()
    {
        if (TGrantManager::instance())
            TGrantManager::instance()->close();
        if (m_database)
            m_database->Disconnect(true);
    }

    void grantsFromTheGridOfARole()
    {
        // Records the text of every message box, so an empty list at the end means that nothing
        // was reported to the user.
        testsupport::BoxAnswers boxes;
        // The window deletes itself once closed, and QPointer turns null when it does.
        QPointer<TGrantManager> window = TGrantManager::ShowGrantManager(m_database.get());
        QVERIFY(!window->objectMode());
        // A second call returns the open window instead of making another.
        QCOMPARE(TGrantManager::ShowGrantManager(m_database.get()), window.data());
        // 1 lists the roles and 2, further down, the views.
        window->SetViewType(1);
        window->SelectGrantee(QStringLiteral("R_CLERK"));
        QVERIFY(window->templatesGroup()->isVisibleTo(window));
        QVERIFY(shownNames(*window).contains("V_CUST"));

        // Without a value the call toggles by what the cell holds: from 0 it grants, and the last
        // argument asks for the option, which gives 2.
        window->GrantOrRevokeCell(shownRow(*window, "CUSTOMER"), 1, std::nullopt, true);
        QCOMPARE(cell(*window, "CUSTOMER", 1), 2);
        QCOMPARE(window->session()->sentStatements().last(),
                 QString("GRANT UPDATE ON CUSTOMER TO R_CLERK WITH GRANT OPTION"));
        // Space on a cell that holds 2 revokes it; the select cell of a procedure sends nothing.
        const int sent = window->session()->sentStatements().size();
        window->GrantOrRevokeCell(shownRow(*window, "P_LIST"), 0, std::nullopt, false);
        QCOMPARE(window->session()->sentStatements().size(), sent);
        window->view()->setFocus();
        // Space acts on the current cell, so the index has to be set first. The row is looked up
        // in the proxy because the view shows the proxy.
        window->view()->setCurrentIndex(
            window->proxy().index(shownRow(*window, "CUSTOMER"), GrantGridModel::FirstCellColumn + 1));
        QTest::keyClick(window->view(), Qt::Key_Space);
        QCOMPARE(cell(*window, "CUSTOMER", 1), 0);
        QVERIFY(boxes.texts.isEmpty());

        // The views list grants to "VIEW name" and never with the option.
        window->SetViewType(2);
        window->SelectGrantee(QStringLiteral("V_CUST"));
        // Templates are offered for roles but not for views. isVisibleTo asks relative to the
        // window, so the answer does not depend on the window itself being on screen.
        QVERIFY(!window->templatesGroup()->isVisibleTo(window));
        // Given true, the call grants whatever the cell holds. The option is asked for as well,
        // yet the statement lacks it and the cell shows 1.
        window->GrantOrRevokeCell(shownRow(*window, "Cust_2"), 0, true, true);
        QCOMPARE(window->session()->sentStatements().last(), QString("GRANT SELECT ON \"Cust_2\" TO VIEW V_CUST"));
        QCOMPARE(cell(*window, "Cust_2", 0), 1);
        window->close();
        // The deletion comes later through the event loop, so it is waited for.
        QTRY_VERIFY(window.isNull());
    }

    // A click on a privilege box grants or revokes it as Space does (Ctrl with the grant
    // option); a double click changes it once.
    void aClickOnAPrivilegeBoxTogglesIt()
    {
        testsupport::BoxAnswers boxes;
        QPointer<TGrantManager> window = TGrantManager::ShowGrantManager(m_database.get());
        window->SetViewType(1);
        window->SelectGrantee(QStringLiteral("R_AUDIT"));
        // Works out the place anew for each click, since the row or the layout may have moved in
        // between.
        const auto boxOf = [this, &window](int column) {
            const QModelIndex index =
                window->proxy().index(shownRow(*window, "ACCOUNT_CUSTOMER"), GrantGridModel::FirstCellColumn + column);
            return window->view()->visualRect(index).center();
        };
        // visualRect gives coordinates of the viewport, so the clicks have to go there and not to
        // the view around it.
        QWidget* viewport = window->view()->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, boxOf(0));
        QCOMPARE(cell(*window, "ACCOUNT_CUSTOMER", 0), 1);
        QCOMPARE(window->session()->sentStatements().last(), QString("GRANT SELECT ON ACCOUNT_CUSTOMER TO R_AUDIT"));
        QTest::mouseClick(viewport, Qt::LeftButton, {}, boxOf(0));
        QCOMPARE(cell(*window, "ACCOUNT_CUSTOMER", 0), 0);
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, boxOf(3));
        QCOMPARE(cell(*window, "ACCOUNT_CUSTOMER", 3), 2);
        const int sent = window->session()->sentStatements().size();
        // A double click reaches the widget as two presses. Toggling on both would go from 0 to 1
        // and back to 0 with two statements; expected are 1 and a single statement.
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, boxOf(2));
        QCOMPARE(cell(*window, "ACCOUNT_CUSTOMER", 2), 1);
        QCOMPARE(window->session()->sentStatements().size(), sent + 1);
        // Taken back, for the tests that follow.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, boxOf(2));
        // The cell holds 2, and one plain click takes it straight to 0, not down to 1.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, boxOf(3));
        QCOMPARE(cell(*window, "ACCOUNT_CUSTOMER", 2), 0);
        QCOMPARE(cell(*window, "ACCOUNT_CUSTOMER", 3), 0);
        QVERIFY(boxes.texts.isEmpty());
        window->close();
        QTRY_VERIFY(window.isNull());
    }

    void refusedGrantShowsTheMessageAndKeepsTheCell()
    {
        testsupport::BoxAnswers boxes;
        QPointer<TGrantManager> window = TGrantManager::ShowGrantManager(m_database.get());
        window->SetViewType(1);
        window->SelectGrantee(QStringLiteral("R_AUDIT"));
        // Dropped once the window has read its rows, so GONE is still listed and can be clicked.
        execute(QStringLiteral("DROP TABLE GONE"));
        window->GrantOrRevokeCell(shownRow(*window, "GONE"), 3, true, false);
        // Exactly one box: the refusal is not reported a second time.
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts.first().contains("GONE"), qPrintable(boxes.texts.first()));
        QCOMPARE(cell(*window, "GONE", 3), 0);
        window->close();
    }

    void filters()
    {
        QPointer<TGrantManager> window = TGrantManager::ShowGrantManager(m_database.get());
        window->SetViewType(1);
        window->SelectGrantee(QStringLiteral("R_CLERK"));
        // The text matches at the start of a name whatever its case: CUSTOMER and "Cust_2" stay,
        // ACCOUNT_CUSTOMER and V_CUST go.
        window->filterEdit()->setText(QStringLiteral("cu"));
        QCOMPARE(shownNames(*window), (QStringList{"CUSTOMER", "Cust_2"}));
        window->grantedOnlyBox()->setChecked(true);
        // The role holds nothing on the two tables, as the update granted to it in
        // grantsFromTheGridOfARole was revoked there.
        QCOMPARE(shownNames(*window), QStringList{});
        // The box is cleared before the grant because the row must be shown to be found.
        window->grantedOnlyBox()->setChecked(false);
        window->GrantOrRevokeCell(shownRow(*window, "CUSTOMER"), 0, true, false);
        window->grantedOnlyBox()->setChecked(true);
        QCOMPARE(shownNames(*window), QStringList{"CUSTOMER"});
        window->filterEdit()->clear();
        // With the text gone the granted filter still applies, and CUSTOMER is the one object on
        // which the role holds something.
        QCOMPARE(shownNames(*window), QStringList{"CUSTOMER"});
        // The filters add up: this choice leaves CUSTOMER out although it is granted. The grant
        // itself stays, and templatesFromTheWindow counts on it.
        window->grantsOnCombo()->setCurrentIndex(3);
        QCOMPARE(shownNames(*window), QStringList{});
        window->close();
    }

    void templatesFromTheWindow()
    {
        testsupport::BoxAnswers boxes;
        QPointer<TGrantManager> window = TGrantManager::ShowGrantManager(m_database.get());
        window->SetViewType(1);
        // With nobody selected the command must stop with a message instead of applying to the
        // grantee chosen last.
        window->granteeList()->clearSelection();
        window->ApplyToCurrentUser();
        QCOMPARE(boxes.texts, QStringList{"Please, select a user or a role!"});

        window->SelectGrantee(QStringLiteral("R_CLERK"));
        // The second privilege of the role, beside the SELECT on CUSTOMER that filters() left
        // behind.
        window->GrantOrRevokeCell(shownRow(*window, "P_LIST"), 4, true, false);
        window->grantedOnlyBox()->setChecked(true);
        const QString path = m_home.filePath(QStringLiteral("clerk.jxg"));
        QVERIFY(window->SaveTemplate(path));
        // The template has one item for each row shown under the granted filter, here CUSTOMER and
        // P_LIST, and saving also makes it the active one.
        QCOMPARE(window->activeTemplate().Count(), shownNames(*window).size());
        QCOMPARE(window->activeTemplate().Count(), 2);

        window->SelectGrantee(QStringLiteral("R_AUDIT"));
        // Applies the template just saved, with no need to load the file first.
        window->ApplyToCurrentUser();
        // R_AUDIT held nothing before, so with the granted filter still on, the rows shown are
        // exactly what the template gave.
        QCOMPARE(shownNames(*window), (QStringList{"CUSTOMER", "P_LIST"}));
        QCOMPARE(cell(*window, "CUSTOMER", 0), 1);
        QCOMPARE(cell(*window, "P_LIST", 4), 1);
        // Shows all the rows again for the picture.
        window->grantedOnlyBox()->setChecked(false);
        window->view()->setCurrentIndex(window->proxy().index(0, GrantGridModel::FirstCellColumn));
        testsupport::saveWidgetPng(window, QStringLiteral("grants-manager-general-mode"));

        // A damaged file leaves the active template as it was.
        QFile cut(m_home.filePath(QStringLiteral("cut.jxg")));
        QVERIFY(cut.open(QIODevice::WriteOnly));
        // A few bytes that LoadTemplate has to reject.
        cut.write(QByteArray::fromHex("0500414243"));
        cut.close();
        // Remembered to show that a failed load does not empty or replace the template in use.
        const int before = window->activeTemplate().Count();
        QVERIFY(!window->LoadTemplate(cut.fileName()));
        QCOMPARE(window->activeTemplate().Count(), before);
        QVERIFY(boxes.texts.last().contains("damaged"));
        window->close();
    }

    void objectModeListsGrantees()
    {
        // A separate entry point: the window opens for one object and lists who may use it, so the
        // names shown are grantees.
        QPointer<TGrantManager> window =
            TGrantManager::ShowObjectGrants(QStringLiteral("CUSTOMER"), GrantKind::Table, m_database.get());
        QVERIFY(window->objectMode());
        QCOMPARE(window->windowTitle(), QString("Grants on table CUSTOMER"));
        window->grantsOnCombo()->setCurrentIndex(1);
        QVERIFY(shownNames(*window).contains("R_CLERK"));
        window->close();
    }

    void registeredHooksOpenTheWindows()
    {
        // Registers into registries that are global to the process, which is why the test empties
        // them again at its end.
        registerGrantManager();
        for (const char* command : {"aGrantManager", "aUserManager", "ShowUserManager"})
            QVERIFY(shell::commandRegistry().isAvailable(QLatin1String(command)));
        QVERIFY(shell::objectEditors().canOpen(model::ObjectKind::User));
        // The result says whether a dialog was opened; the window itself is then found through
        // instance().
        QVERIFY(shell::objectEditors().openDialog(
            shell::ObjectDialog::Grants, {model::ObjectKind::View, QStringLiteral("V_CUST"), m_database.get(), {}}));
        QPointer<TGrantManager> window = TGrantManager::instance();
        QVERIFY(window && window->objectMode());
        QCOMPARE(window->windowTitle(), QString("Grants on view V_CUST"));
        // A domain has no grants window, so the call is turned down and the window on V_CUST stays
        // the one to close.
        QVERIFY(!shell::objectEditors().openDialog(
            shell::ObjectDialog::Grants, {model::ObjectKind::Domain, QStringLiteral("D"), m_database.get(), {}}));
        window->close();
        // Takes the registrations back, editors and commands alike, so that tests run later start
        // without them.
        shell::objectEditors().clear();
        for (const char* command : {"aGrantManager", "aUserManager", "ShowUserManager"})
            shell::commandRegistry().unregisterCommand(QLatin1String(command));
    }

    void addUserRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("refusal");
        // The two passwords differ as well, so this row also fixes the order: the name is checked
        // before them, and blanks count as empty.
        QTest::newRow("empty name") << "  " << "a" << "b" << "User name can't be empty!";
        QTest::newRow("confirmation differs") << "ANN" << "a" << "b" << "Password confirmation doesn't match password!";
        QTest::newRow("empty password") << "ANN" << "" << "" << "Password can't be empty!";
        // The blanks around the name are cut off before the user is handed over.
        QTest::newRow("accepted") << " ANN " << "s3cret" << "s3cret" << "";
    }
    void addUserRefusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(QString, refusal);
        TNewUserForm form;
        form.nameEdit()->setText(name);
        form.passwordEdit()->setText(password);
        form.confirmEdit()->setText(confirm);
        // OkClick returns the refusal it shows, and an empty text when the user is accepted.
        QCOMPARE(form.OkClick(), refusal);
        // The dialog may be accepted exactly when there is no refusal.
        QCOMPARE(form.result() == QDialog::Accepted, refusal.isEmpty());
        if (refusal.isEmpty()) {
            QCOMPARE(form.user().userName, QString("ANN"));
            QCOMPARE(form.passwordEdit()->echoMode(), QLineEdit::Password);
        }
    }

    // Editing a user: "Edit User", and the names change alone when both password boxes stay
    // empty (the password is kept); a new password still needs its confirmation.
    void editUserKeepsThePasswordWhenNoneIsTyped_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("refusal");
        // What "Add User" refuses as an empty password is fine here.
        QTest::newRow("names only") << "" << "" << "";
        QTest::newRow("new password") << "n3w" << "n3w" << "";
        // An empty confirmation is still a mismatch once a password is typed.
        QTest::newRow("confirmation differs") << "n3w" << "" << "Password confirmation doesn't match password!";
    }
    void editUserKeepsThePasswordWhenNoneIsTyped()
    {
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(QString, refusal);
        TNewUserForm form;
        // The title is checked before setUser too, since that call is what turns the form from
        // adding to editing.
        QCOMPARE(form.windowTitle(), QStringLiteral("Add User"));
        model::TjxUserInfo user;
        user.userName = QStringLiteral("ANN");
        user.firstName = QStringLiteral("Ann");
        form.setUser(user);
        QCOMPARE(form.windowTitle(), QStringLiteral("Edit User"));
        // The name identifies the user, so it cannot be changed while editing.
        QVERIFY(!form.nameEdit()->isEnabled());
        form.firstNameEdit()->setText(QStringLiteral("Anna"));
        form.passwordEdit()->setText(password);
        form.confirmEdit()->setText(confirm);
        QCOMPARE(form.OkClick(), refusal);
        QCOMPARE(form.result() == QDialog::Accepted, refusal.isEmpty());
        if (refusal.isEmpty()) {
            QCOMPARE(form.user().firstName, QStringLiteral("Anna"));
            // Holds for both accepted cases: the typed password, or an empty one, by which the
            // caller can tell that none was typed.
            QCOMPARE(form.user().password, password);
        }
    }

    // The server refuses the user (a name too long): the dialog says why and stays open with
    // everything typed, and OK goes again once the name is right.
    void serverRefusalKeepsTheUserDialogOpen()
    {
        TNewUserForm form;
        QStringList tried;
        // Plays the server. OkClick passes it the user once the form's own checks are met, and an
        // error returned here becomes the refusal.
        form.setApply([&tried](const model::TjxUserInfo& user) -> kito::Result<> {
            tried << user.userName;
            // The name tried first has 36 characters and is refused; ANN has three and goes
            // through.
            if (user.userName.size() > 31)
                return kito::Error(QStringLiteral("Name longer than database column size"));
            return {};
        });
        const QString tooLong = QStringLiteral("A_NAME_OF_MORE_THAN_THIRTY_ONE_BYTES");
        form.nameEdit()->setText(tooLong);
        form.passwordEdit()->setText(QStringLiteral("s3cret"));
        form.confirmEdit()->setText(QStringLiteral("s3cret"));
        form.firstNameEdit()->setText(QStringLiteral("Ann"));
        QCOMPARE(form.OkClick(), QStringLiteral("Name longer than database column size"));
        QVERIFY(form.result() != QDialog::Accepted);
        // None of the fields may be cleared by the refusal, or the user would have to type
        // everything again.
        QCOMPARE(form.nameEdit()->text(), tooLong);
        QCOMPARE(form.passwordEdit()->text(), QStringLiteral("s3cret"));
        QCOMPARE(form.firstNameEdit()->text(), QStringLiteral("Ann"));
        form.nameEdit()->setText(QStringLiteral("ANN"));
        QCOMPARE(form.OkClick(), QString());
        QCOMPARE(form.result(), int(QDialog::Accepted));
        // One call for each OK, with the name as it stood at that moment.
        QCOMPARE(tried, (QStringList{tooLong, QStringLiteral("ANN")}));
    }

    void rolesCreatedAndDropped()
    {
        // Puts back the option and the box runner on every way out, including the return that a
        // failing check makes.
        struct Restore {
            bool confirm = model::GlobalOptions().ConfirmCompileSuccess;
            kito::MessageBoxRunner boxes;
            ~Restore()
            {
                model::GlobalOptions().ConfirmCompileSuccess = confirm;
                kito::setMessageBoxRunner(boxes);
            }
        } restore;
        // Keeps boxes about a successful statement from getting among the collected texts.
        model::GlobalOptions().ConfirmCompileSuccess = false;
        // The answers to the name prompt in turn: the first is taken already, so the prompt has to
        // come again and gets the second, with blanks to be cut off.
        QStringList names{QStringLiteral("R_CLERK"), QStringLiteral(" R_NEW ")};
        QStringList texts;
        // Answers every box without showing it. One with the field "Edit" asks for a name; any
        // other has its labels collected and is answered with Yes, which also confirms the drop.
        restore.boxes = kito::setMessageBoxRunner([&](kito::TMessageForm& form) {
            if (auto* edit = form.findChild<QLineEdit*>(QStringLiteral("Edit"))) {
                // Cancels once the names are used up, so a prompt that keeps coming back cannot
                // hang the test.
                if (names.isEmpty())
                    return kito::ModalResult::Cancel;
                edit->setText(names.takeFirst());
                return kito::ModalResult::OK;
            }
            for (const QLabel* label : form.findChildren<QLabel*>())
                if (!label->text().isEmpty())
                    texts << label->text();
            return kito::ModalResult::Yes;
        });
        QPointer<TUserManagerForm> form = ShowUserManager(m_database.get());
        form->RoleAddBClick();
        QVERIFY(texts.join(' ').contains("Role named \"R_CLERK\" already exists. Try to enter another role name"));
        // Found by its exact name, so the blanks are gone, and listed once.
        QCOMPARE(form->rolesList()->findItems(QStringLiteral("R_NEW"), Qt::MatchExactly).size(), 1);
        form->rolesList()->setCurrentItem(form->rolesList()->findItems(QStringLiteral("R_NEW"), Qt::MatchExactly).first());
        form->RoleDeleteBClick();
        QVERIFY(form->rolesList()->findItems(QStringLiteral("R_NEW"), Qt::MatchExactly).isEmpty());
        // The list in the window could be wrong, so the database is asked as well.
        QVERIFY(!m_database->GetObjectList(model::TjxObjectType::Role).contains(QStringLiteral("R_NEW")));
        form->close();
    }

    // A registration without a password is asked for a login before the services manager reads
    // the users; a cancelled prompt leaves the service unused. The typed password is kept
    // nowhere in the registration.
    void userManagerAsksForTheServiceLogin_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::newRow("login typed") << true;
        QTest::newRow("prompt cancelled") << false;
    }
    void userManagerAsksForTheServiceLogin()
    {
        QFETCH(bool, answered);
        // Counts the requests and answers at once, inside the call; no value stands for a
        // cancelled prompt.
        struct FakePrompt : model::LoginPrompt {
            QList<model::LoginRequest> requests;
            bool answer = true;
            void askLogin(const model::LoginRequest& request, Done done) override
            {
                requests << request;
                if (answer)
                    done(model::LoginAnswer{QStringLiteral("SYSDBA"), QStringLiteral("Typed_pw_7"), false});
                else
                    done(std::nullopt);
            }
        } prompt;
        prompt.answer = answered;
        // The prompt is set for the class and not for one window, so it has to be in place before
        // the window is made.
        model::LoginPrompt* previous = TUserManagerForm::setLoginPrompt(&prompt);
        model::TjxDatabase database;
        database.settings().connectionString = m_file->path();
        database.settings().alias = QStringLiteral("no login");
        database.settings().userName = QStringLiteral("SYSDBA");
        // The database is never connected here and has no password, which is what makes the window
        // ask for a login.
        QPointer<TUserManagerForm> form = ShowUserManager(&database);
        // Put back before any check can leave the function, because the prompt is a local object.
        TUserManagerForm::setLoginPrompt(previous);
        QCOMPARE(prompt.requests.size(), 1);
        QCOMPARE(prompt.requests.first().alias, QStringLiteral("no login"));
        QCOMPARE(prompt.requests.first().userName, QStringLiteral("SYSDBA"));
        QVERIFY(!prompt.requests.first().offerSavePassword);
        // The service is used exactly when a login was given; cancelling is no error.
        QCOMPARE(form->usingService(), answered);
        if (answered) {
            QVERIFY(!form->usersList()->findItems(QStringLiteral("SYSDBA"), Qt::MatchExactly).isEmpty());
            // PUBLIC is no real user but is listed beside them.
            QVERIFY(!form->usersList()->findItems(QStringLiteral("PUBLIC"), Qt::MatchExactly).isEmpty());
        }
        // Reading again asks no more.
        form->LoadUsers();
        // This holds for the cancelled prompt too: the window remembers the answer and does not
        // ask again.
        QCOMPARE(prompt.requests.size(), 1);
        QVERIFY(database.password().isEmpty());
        // Deleted at once, not just closed, because the window works on the local database, which
        // ends with this function.
        delete form.data();
    }

    // The user manager over a database on the embedded engine leaves the machine's security
    // database to other programs once it closes, or once its database is disconnected; the
    // engine would otherwise keep it locked for its linger time.
    void securityDatabaseIsFreeAfterTheUserManager_data()
    {
        // services chooses between the services manager and SQL for reading the users;
        // disconnected chooses how the window ends.
        QTest::addColumn<bool>("services");
        QTest::addColumn<bool>("disconnected");
        QTest::newRow("services, window closed") << true << false;
        QTest::newRow("SQL, window closed") << false << false;
        QTest::newRow("services, database disconnected") << true << true;
    }
    void securityDatabaseIsFreeAfterTheUserManager()
    {
        QFETCH(bool, services);
        QFETCH(bool, disconnected);
        m_database->settings().noServices = !services;
        // Later tests use the same database object, so the setting goes back even when a check
        // fails.
        const auto restore = qScopeGuard([this] { m_database->settings().noServices = false; });
        QPointer<TUserManagerForm> form = ShowUserManager(m_database.get());
        QCOMPARE(form->usingService(), services);
        QVERIFY(!form->usersList()->findItems(QStringLiteral("SYSDBA"), Qt::MatchExactly).isEmpty());
        // Tells the window that the database is closing without disconnecting it, as the check on
        // the connection at the end confirms.
        if (disconnected)
            form->DatabaseClosing(m_database.get());
        else
            form->close();
        // What the window holds is released as it goes, so the test waits for that before trying
        // the file.
        QTRY_VERIFY(form.isNull());
        QString output;
        QString error;
        // isql is another program and has to open the security database for itself, which a lock
        // still held here would prevent. With -b it stops at the first error, so a failure shows
        // in the result.
        const bool opened = testsupport::TempDatabase::runIsql(
            QStringList{QStringLiteral("-q"), QStringLiteral("-b")}
                + testsupport::TempDatabase::isqlLogin(QStringLiteral("security.db")),
            QStringLiteral("SELECT COUNT(*) FROM SEC$USERS;\n"), &output, &error);
        QVERIFY2(opened, qPrintable(error + output));
        QVERIFY(m_database->IsConnected());
    }

    // A registration on a server stands under that server before it is connected, as after,
    // and the window reads the users through that server's services manager.
    void unconnectedServerDatabaseStandsUnderItsServer()
    {
        // Stands first because everything below needs a running server.
        ORV_REQUIRE_SERVER();
        model::TjxDatabase database;
        // Neither here nor later is the database connected, so the server name must come from the
        // connection string.
        database.settings().connectionString = testsupport::TestServer::connectionString(m_file->path());
        database.settings().alias = QStringLiteral("remote");
        database.settings().userName = testsupport::TestServer::user();
        database.setPassword(testsupport::TestServer::password());
        QPointer<TUserManagerForm> form = ShowUserManager(&database);
        QCOMPARE(form->findChild<QComboBox*>(QStringLiteral("ServersC"))->currentText(), testsupport::TestServer::host());
        QVERIFY(form->usingService());
        QVERIFY(!form->usersList()->findItems(QStringLiteral("SYSDBA"), Qt::MatchExactly).isEmpty());
        // Deleted before the local database that the window was opened for.
        delete form.data();
    }

    void membershipMovesAndRefusalsGoBack()
    {
        QPointer<TUserManagerForm> form = ShowUserManager(m_database.get());
        QVERIFY(form->rolesList()->topLevelItemCount() >= 2);
        // Put into the list by hand: granting a role needs just a name, so no such user has to
        // exist.
        form->memberUsers()->addItem(QStringLiteral("U_MEMBER"));
        // The dual list shows the roles of the current user, so the row is selected before
        // anything is moved.
        form->memberUsers()->setCurrentRow(form->memberUsers()->count() - 1);
        shell::TjxDualList* roles = form->membership();
        QVERIFY(roles->LeftList()->count() >= 2);
        // Moving a role to the right grants it at once; the check below asks the database and not
        // the list.
        roles->MoveItemRight(QStringLiteral("R_CLERK"));
        QStringList memberOf;
        QVERIFY(m_database->GetUserRoles(QStringLiteral("U_MEMBER"), memberOf));
        QCOMPARE(memberOf, QStringList{"R_CLERK"});

        // The role is dropped behind the window, so the list on the left still offers it.
        execute(QStringLiteral("DROP ROLE R_GONE"));
        // Emptied so that the check after the move sees the refusal of this move and no earlier
        // message.
        m_errors.clear();
        roles->MoveItemRight(QStringLiteral("R_GONE"));
        QVERIFY(!m_errors.isEmpty());
        // The item goes back through the event loop after the refusal, so this check waits for it.
        QTRY_VERIFY(shell::TjxDualList::IndexOfCaption(roles->LeftList(), QStringLiteral("R_GONE")) >= 0);
        // It must also have left the right side, or the role would stand in both lists.
        QCOMPARE(shell::TjxDualList::IndexOfCaption(roles->RightList(), QStringLiteral("R_GONE")), -1);
        // The membership page is shown for its picture, then the first page for the other.
        form->pages()->setCurrentIndex(1);
        testsupport::saveWidgetPng(form, QStringLiteral("grants-user-manager-membership"));
        form->pages()->setCurrentIndex(0);
        testsupport::saveWidgetPng(form, QStringLiteral("grants-user-manager-roles-and-users"));
        form->close();
    }
};

// Unlike the session tests these need a full application, as they create widgets.
QTEST_MAIN(TestGrantWindows)
#include "tst_grantwindows.moc"
