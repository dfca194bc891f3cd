// The create-database statement (golden lines) and the wizard that builds and runs it, on the
// embedded engine.
#include "tools/CreateDatabaseStatement.h"
#include "tools/ui/TCreateDBExpertF.h"

#include "BoxCatcher.h"

#include "support/WidgetSnapshot.h"

#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace tools;

// Checks the text of the statement first and the wizard second, so a wrong line shows up without a
// form or an engine. BuildStatement and IsPlainCharacterSetName run over tables of rows, while the
// form is driven through its own fields, buttons and keys, with a BoxCatcher collecting the
// message texts it shows. Refusals are judged by StepIndex staying where it was together with the
// text of the box. One test really creates a database: it waits for creationFinished, then opens
// the result through the fb classes and compares it with what was entered. The forms are local to
// their tests, so no entry carries over.
class CreateDatabaseTest : public QObject {
    Q_OBJECT
private slots:
    // The rows start from a copy of one base definition, so a row differs from the first one only
    // by the fields it sets and the lines those fields change.
    void statementLines_data()
    {
        QTest::addColumn<NewDatabaseDefinition>("definition");
        QTest::addColumn<QStringList>("lines");
        // Only the three texts are set here. Page size, character set and the single-file choice
        // keep the defaults of NewDatabaseDefinition, and the first row pins them: 8192, UTF8 and
        // no LENGTH or FILE line.
        NewDatabaseDefinition definition;
        definition.fileName = QStringLiteral("/data/new.fdb");
        definition.userName = QStringLiteral("SYSDBA");
        definition.password = QStringLiteral("masterkey");
        QTest::newRow("defaults") << definition
                                  << QStringList{QStringLiteral("CREATE DATABASE '/data/new.fdb'"),
                                                 QStringLiteral("USER 'SYSDBA' PASSWORD 'masterkey'"),
                                                 QStringLiteral("PAGE_SIZE = 8192"),
                                                 QStringLiteral("DEFAULT CHARACTER SET UTF8")};
        NewDatabaseDefinition none = definition;
        none.characterSet = QStringLiteral("NONE");
        // The page size changes along with the character set, which shows that the number is taken
        // from the definition and is not a fixed 8192.
        none.pageSize = 4096;
        const QStringList noCharacterSet{QStringLiteral("CREATE DATABASE '/data/new.fdb'"),
                                         QStringLiteral("USER 'SYSDBA' PASSWORD 'masterkey'"),
                                         QStringLiteral("PAGE_SIZE = 4096")};
        QTest::newRow("NONE") << none << noCharacterSet;
        // The row above keeps its own copy, so the variable can be changed again. Blanks alone
        // must give the same three lines as NONE: the clause is left out, not written without a
        // name.
        none.characterSet = QStringLiteral("  ");
        QTest::newRow("empty character set") << none << noCharacterSet;
        NewDatabaseDefinition single = definition;
        // The three members are file name, length and start. The list is filled although the
        // definition is for a single file, and the expected lines equal those of the first row.
        single.secondaryFiles = {{QStringLiteral("/data/new.f2"), 2000, std::nullopt}};
        single.singleFile = true;
        QTest::newRow("single file ignores the rows") << single
                                                      << QStringList{QStringLiteral("CREATE DATABASE '/data/new.fdb'"),
                                                                     QStringLiteral("USER 'SYSDBA' PASSWORD 'masterkey'"),
                                                                     QStringLiteral("PAGE_SIZE = 8192"),
                                                                     QStringLiteral("DEFAULT CHARACTER SET UTF8")};
        // This row fixes the order of the clauses: the LENGTH of the primary file comes before the
        // character set, and the FILE lines come after it, in list order.
        NewDatabaseDefinition files = definition;
        files.singleFile = false;
        files.primaryLength = 1500;
        // A file carries either a length or a start. The first entry turns into "LENGTH = 2000"
        // and the second into "STARTING 5000", without an equals sign.
        files.secondaryFiles = {{QStringLiteral("/data/new.f2"), 2000, std::nullopt},
                                {QStringLiteral("/data/new.f3"), std::nullopt, 5000}};
        QTest::newRow("secondary files, one STARTING")
            << files
            << QStringList{QStringLiteral("CREATE DATABASE '/data/new.fdb'"),
                           QStringLiteral("USER 'SYSDBA' PASSWORD 'masterkey'"), QStringLiteral("PAGE_SIZE = 8192"),
                           QStringLiteral("LENGTH = 1500"), QStringLiteral("DEFAULT CHARACTER SET UTF8"),
                           QStringLiteral("FILE '/data/new.f2' LENGTH = 2000"),
                           QStringLiteral("FILE '/data/new.f3' STARTING 5000")};
        // primaryLength still holds 1500, so the missing LENGTH line comes from the flag alone.
        // The file with a start is dropped as well, leaving one FILE line with its own length.
        files.primaryLengthGiven = false;
        files.secondaryFiles.removeLast();
        QTest::newRow("no primary length") << files
                                           << QStringList{QStringLiteral("CREATE DATABASE '/data/new.fdb'"),
                                                          QStringLiteral("USER 'SYSDBA' PASSWORD 'masterkey'"),
                                                          QStringLiteral("PAGE_SIZE = 8192"),
                                                          QStringLiteral("DEFAULT CHARACTER SET UTF8"),
                                                          QStringLiteral("FILE '/data/new.f2' LENGTH = 2000")};
        NewDatabaseDefinition quotes = definition;
        // A single quote would end an SQL literal early, so it has to be doubled inside one. File
        // name, user name and password are quoted separately, and a name like o'neil must come out
        // as o''neil in its own place.
        quotes.fileName = QStringLiteral("/data/o'neil.fdb");
        quotes.userName = QStringLiteral("O'NEIL");
        quotes.password = QStringLiteral("it's");
        QTest::newRow("quotes doubled") << quotes
                                        << QStringList{QStringLiteral("CREATE DATABASE '/data/o''neil.fdb'"),
                                                       QStringLiteral("USER 'O''NEIL' PASSWORD 'it''s'"),
                                                       QStringLiteral("PAGE_SIZE = 8192"),
                                                       QStringLiteral("DEFAULT CHARACTER SET UTF8")};
    }
    // The whole list is compared, so the order of the clauses and the way they are split into
    // lines count as much as their words. User and password share one line.
    void statementLines()
    {
        QFETCH(NewDatabaseDefinition, definition);
        QFETCH(QStringList, lines);
        QCOMPARE(BuildStatement(definition), lines);
    }

    // The character set goes into the statement without quotes, so text after the name would be
    // read as further SQL. That is why the name is checked as a whole and not merely escaped.
    void characterSetMustBeAPlainName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("plain");
        QTest::newRow("UTF8") << QStringLiteral("UTF8") << true;
        QTest::newRow("ISO8859_1") << QStringLiteral("ISO8859_1") << true;
        // An empty text passes because it means "no clause": BuildStatement writes no character
        // set line for a blank name.
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("statement tail") << QStringLiteral("UTF8 FILE '/etc/x'") << false;
        QTest::newRow("semicolon") << QStringLiteral("UTF8;") << false;
        // A digit is accepted inside a name, as in ISO8859_1, but not as its first character.
        QTest::newRow("leading digit") << QStringLiteral("8BIT") << false;
    }
    void characterSetMustBeAPlainName()
    {
        QFETCH(QString, text);
        QFETCH(bool, plain);
        QCOMPARE(IsPlainCharacterSetName(text), plain);
    }

    // Walks through the three steps with the Next button: 0 holds the general fields, 1 the files
    // and 2 the statement. At a refusal the index must stay the same and the reason must appear in
    // a box.
    void generalStepNeedsAllFieldsAndAMatchingPassword()
    {
        // Declared before the form, so it is destroyed after it and is there for the form's whole
        // life.
        BoxCatcher boxes;
        TCreateDBExpertF form;
        form.NextB()->click();
        QCOMPARE(form.StepIndex(), 0); // empty fields refuse, and say why
        QCOMPARE(boxes.texts(),
                 QStringList{QStringLiteral("Enter the name of the new database, the user name and the password first.")});
        // This test never starts the creation, so the path only has to be non-empty.
        form.DBNameE()->setText(QStringLiteral("/tmp/never.fdb"));
        form.UserNameE()->setText(QStringLiteral("SYSDBA"));
        form.PasswordE()->setText(QStringLiteral("one"));
        form.ConfirmE()->setText(QStringLiteral("two"));
        form.NextB()->click();
        QCOMPARE(form.StepIndex(), 0);
        // The catcher keeps the texts of the whole test, so the newest message is the last one;
        // the refusal of the empty fields still stands before it.
        QCOMPARE(boxes.texts().last(), QStringLiteral("The password does not match the confirmation of password"));
        form.ConfirmE()->setText(QStringLiteral("one"));
        form.NextB()->click();
        QCOMPARE(form.StepIndex(), 1);
        // Finish is off while a later step remains. It is checked here on step 1 and again on step
        // 2, where it must be on.
        QVERIFY(!form.FinishB()->isEnabled());
        // Secondary files wanted, but none listed: the step cannot be left.
        form.SingleFileCB()->setChecked(false);
        form.NextB()->click();
        QCOMPARE(form.StepIndex(), 1);
        QCOMPARE(boxes.texts().last(),
                 QStringLiteral("Add the secondary files of the database, or choose a single-file database."));
        // The file list is still empty. Going back to a single file is enough to make the step
        // passable.
        form.SingleFileCB()->setChecked(true);
        form.NextB()->click();
        QCOMPARE(form.StepIndex(), 2);
        QVERIFY(form.FinishB()->isEnabled());
        // The memo masks the password.
        QVERIFY(form.ResE()->toPlainText().contains(QLatin1String("PASSWORD '*****'")));
        // The value is searched for with its quotes, the form in which the statement would carry
        // it.
        QVERIFY(!form.ResE()->toPlainText().contains(QLatin1String("'one'")));
        form.resize(640, 440);
        form.show();
        testsupport::saveWidgetPng(&form, QStringLiteral("create-database-statement"));
        // Defaults: 8192-byte pages, UTF8, dialect 3, registered afterwards.
        QCOMPARE(form.PageSizeC()->currentText(), QStringLiteral("8192"));
        QCOMPARE(form.CharSetC()->currentText(), QStringLiteral("UTF8"));
        QVERIFY(!form.Dialect1()->isChecked());
        // The four values are path, user name, password and character set, in the order the
        // creation test below spells out. They can be read before anything has been created.
        QCOMPARE(form.RegistrationValues().size(), 4);
        form.RegisterCB()->setChecked(false);
        // With the box unticked the list is empty, not four blank texts, so a caller can tell the
        // two cases apart by its size.
        QVERIFY(form.RegistrationValues().isEmpty());
    }

    // The wizard opens on its first field, so that what is typed goes there (a blank in a path
    // pressed the button that had the focus), and Return in a field moves to the next step.
    void opensOnItsFirstFieldAndReturnMovesOn()
    {
        // Collects any refusal along the way; the last check of the test expects that there was
        // none.
        BoxCatcher boxes;
        TCreateDBExpertF form;
        form.show();
        // The focus widget is asked of the form itself, which answers even when the window is not
        // the active one, as can happen offscreen.
        QCOMPARE(form.focusWidget(), form.DBNameE());
        // The keys go to whatever has the focus instead of to DBNameE by name, so a wrong starting
        // focus ends in a missing text below.
        QTest::keyClicks(form.focusWidget(), QStringLiteral("/tmp/dev one.fdb"));
        QVERIFY(form.isVisible());
        QCOMPARE(form.DBNameE()->text(), QStringLiteral("/tmp/dev one.fdb"));
        form.UserNameE()->setText(QStringLiteral("SYSDBA"));
        form.PasswordE()->setText(QStringLiteral("one"));
        form.ConfirmE()->setText(QStringLiteral("one"));
        // Return must act as Next here. A dialog may also react to Return by closing, hence the
        // check that the form is still visible.
        QTest::keyClick(form.ConfirmE(), Qt::Key_Return);
        QCOMPARE(form.StepIndex(), 1);
        QVERIFY(form.isVisible());
        // On the next step the focus is on its check box, where Return moves on too.
        QCOMPARE(form.focusWidget(), form.SingleFileCB());
        QTest::keyClick(form.SingleFileCB(), Qt::Key_Return);
        QCOMPARE(form.StepIndex(), 2);
        QCOMPARE(boxes.texts(), QStringList());
    }

    // The whole way from the fields to the file on disk, followed by a second try on the same path
    // that has to fail.
    void createsADatabaseWithTwoSecondaryFiles()
    {
        BoxCatcher boxes;
        // The folder is declared before the forms and the attachment, so it is removed only after
        // they are gone.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("created.fdb"));
        TCreateDBExpertF form;
        form.show();
        form.DBNameE()->setText(path);
        form.UserNameE()->setText(QStringLiteral("SYSDBA"));
        // The quote has to be doubled in the statement, yet RegistrationValues must give the
        // password back as it was typed.
        form.PasswordE()->setText(QStringLiteral("it's"));
        form.ConfirmE()->setText(QStringLiteral("it's"));
        // Page size, character set and dialect all differ from the defaults (8192, UTF8, 3), so
        // the checks on the finished database cannot pass by accident.
        form.PageSizeC()->setCurrentText(QStringLiteral("16384"));
        form.CharSetC()->setCurrentText(QStringLiteral("WIN1252"));
        form.Dialect1()->setChecked(true);
        form.NextB()->click();
        form.SingleFileCB()->setChecked(false);
        // The primary file gets 500 pages and the first secondary file 700. The second one starts
        // at page 2000, beyond the 500 + 700 = 1200 pages asked for so far.
        form.PrimLenE()->setValue(500);
        form.SecFileNameE()->setText(folder.filePath(QStringLiteral("created.f2")));
        form.SecLenE()->setValue(700);
        QVERIFY(form.AddB()->isEnabled());
        form.AddSecondaryFile();
        form.SecFileNameE()->setText(folder.filePath(QStringLiteral("created.f3")));
        // Length and start exclude each other for a secondary file: unticking the box enables
        // StartE and disables SecLenE.
        form.SecondaryLengthCB()->setChecked(false);
        QVERIFY(form.StartE()->isEnabled() && !form.SecLenE()->isEnabled());
        form.StartE()->setValue(2000);
        form.AddSecondaryFile();
        QCOMPARE(form.SecFilesL()->topLevelItemCount(), 2);
        form.NextB()->click();
        QCOMPARE(form.StepIndex(), 2);
        // The spy must exist before CreateClick, otherwise a signal sent during the call would be
        // lost.
        QSignalSpy finished(&form, &TCreateDBExpertF::creationFinished);
        form.CreateClick();
        // wait() only notices signals that arrive after it has begun, so the count is looked at
        // first. The limit is 60 seconds.
        QVERIFY(finished.count() > 0 || finished.wait(60000));
        // The second argument of the signal is a text; it is printed here if the creation failed.
        QVERIFY2(finished.first().at(0).toBool(), qPrintable(finished.first().at(1).toString()));
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(form.RegistrationValues(),
                 (QStringList{path, QStringLiteral("SYSDBA"), QStringLiteral("it's"), QStringLiteral("WIN1252")}));

        // A second, independent connection reads the result, so the checks rest on the database
        // itself and not on what the form remembers.
        fb::Attachment check = fb::Attachment::attach(path, {QStringLiteral("user_name=SYSDBA")});
        const fb::DatabaseInfo info = check.info();
        QCOMPARE(info.pageSize, 16384);
        QCOMPARE(info.sqlDialect, 1);
        fb::Transaction transaction(check);
        transaction.start();
        fb::Statement select(check);
        // Ordering by the sequence number gives the files in the order they were added, which is
        // the order compared below.
        select.prepare(transaction, QStringLiteral("SELECT TRIM(RDB$FILE_NAME), RDB$FILE_START, RDB$FILE_LENGTH "
                                                   "FROM RDB$FILES ORDER BY RDB$FILE_SEQUENCE"));
        select.execute(transaction);
        QStringList files;
        while (select.fetch())
            files << select.getString(0).value_or(QString());
        select.close();
        QCOMPARE(files, (QStringList{folder.filePath(QStringLiteral("created.f2")),
                                     folder.filePath(QStringLiteral("created.f3"))}));
        // The name column is padded with blanks to its full width; without TRIM the comparison
        // with WIN1252 would fail.
        select.prepare(transaction, QStringLiteral("SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE"));
        select.execute(transaction);
        QVERIFY(select.fetch());
        QCOMPARE(select.getString(0).value_or(QString()), QStringLiteral("WIN1252"));
        select.close();
        transaction.commit();
        check.detach();

        // The same file again: the server's error, and the wizard stays open.
        TCreateDBExpertF again;
        again.show();
        again.DBNameE()->setText(path);
        again.UserNameE()->setText(QStringLiteral("SYSDBA"));
        again.PasswordE()->setText(QStringLiteral("x"));
        again.ConfirmE()->setText(QStringLiteral("x"));
        QSignalSpy failed(&again, &TCreateDBExpertF::creationFinished);
        // Called from the first step without going through Next, so the files and the statement
        // step have not been visited.
        again.CreateClick();
        QVERIFY(failed.count() > 0 || failed.wait(60000));
        QVERIFY(!failed.first().at(0).toBool());
        QVERIFY(again.isVisible());
        // The catcher has been there since the start of the test. One text in total therefore also
        // means that the successful creation showed no box.
        QCOMPARE(boxes.texts().size(), 1);
        // Two wordings are accepted for a file that is already there: one that says it exists, or
        // a general I/O error.
        QVERIFY(boxes.texts().first().contains(QLatin1String("exists")) || boxes.texts().first().contains(QLatin1String("I/O")));
    }

    void characterSetThatIsNotANameIsRefused()
    {
        BoxCatcher boxes;
        TCreateDBExpertF form;
        form.DBNameE()->setText(QStringLiteral("/tmp/never-created.fdb"));
        form.UserNameE()->setText(QStringLiteral("SYSDBA"));
        form.PasswordE()->setText(QStringLiteral("x"));
        form.CharSetC()->setCurrentText(QStringLiteral("UTF8 FILE '/tmp/x'"));
        // Connected before the click, so that a count of zero means that no signal was sent at
        // all.
        QSignalSpy finished(&form, &TCreateDBExpertF::creationFinished);
        form.CreateClick();
        // Checked straight after the call and without waiting: a refused start must not leave any
        // work running.
        QVERIFY(!form.isCreating());
        QCOMPARE(finished.count(), 0);
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/never-created.fdb")));
    }
};

// The tests use widgets, so the main function has to set up a full QApplication. The moc file is
// included after it because the class with Q_OBJECT lives in this source file.
QTEST_MAIN(CreateDatabaseTest)
#include "tst_createdatabase.moc"
