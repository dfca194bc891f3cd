// The editors' compiles on a dialect 1 and a dialect 3 database, each statement run on the server
// and the result read back from the catalogue: a view altered with its automatic grants, and
// triggers, exceptions and generators renamed by drop and create, which keep their description,
// the privileges granted to them and on them, and a trigger its activity. Dialect 1 writes every
// name bare; dialect 3 quotes the names that need it. The rename question names the objects
// that would block the drop before anything runs.
#include "CatalogueRows.h"
#include "ChildWindows.h"
#include "ExecuteStatement.h"
#include "editors/ui/EditorsRegistration.h"
#include "editors/ui/TViewExcForm.h"
#include "editors/ui/TViewGeneratorForm.h"
#include "editors/ui/TViewTriggerForm.h"
#include "editors/ui/TViewViewForm.h"
#include "kito/ui/TkitoSpinEdit.h"
#include "model/CatalogueRow.h"
#include "model/CatalogueSession.h"
#include "model/NameFormat.h"
#include "model/Options.h"
#include "model/TjxDatabase.h"
#include "model/ui/CompileDialog.h"
#include "model/Quoting.h"
#include "shell/KeywordList.h"
#include "shell/ui/DatabaseSequence.h"
#include "sql/ui/TEditFrame.h"
#include "support/BoxAnswers.h"
#include "support/ConnectedDatabase.h"
#include "support/TempDatabase.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QPlainTextEdit>
#include <QtTest>
#include <map>
#include <memory>

namespace {

// The names of one database's objects: bare in dialect 1, where words of the program's keyword
// list that Firebird 3 does not reserve stand bare too; needing quotes in dialect 3.
struct Names {
    QString trigger, renamedTrigger, exception, renamedException, generator, renamedGenerator;
};

// The dialect 3 names mix blanks, both kinds of quotes and lower case, so a statement that forgets
// to quote or to double a quote fails. Each object has a second name, used by its rename test.
Names namesOf(int dialect)
{
    if (dialect < 3)
        return {"TYPE", "KEY", "MESSAGE", "SIZE", "VERSION", "LEVEL"};
    return {"tr \"a\"", "tr 'b'", "Ex a", "ex b", "gn a", "Gn \"b\""};
}

// Holds what breaks a description pasted carelessly into a statement: both quotes, the end of a
// block comment, a line comment and a line break. The Greek, Cyrillic and Chinese letters do not
// fit into one single-byte character set.
const QString Description = QStringLiteral("it's \"kept\" */ -- not a comment\nΚαλημέρα Привет 漢字");

// Both dialects get the same objects; only the names of the trigger, the exception and the
// generator differ, and FormatName writes them as the dialect needs.
QString fixtureScript(int dialect)
{
    const Names names = namesOf(dialect);
    const auto q = [dialect](const QString& name) { return model::FormatName(name, dialect); };
    // The trigger is inactive and at position 3, neither being the default, so a rename that loses
    // them shows. P_USES holds on to G_USED and E_USED and so blocks their drop, while G_MOVES is
    // used by nothing and can be renamed. The three names go in with one call of arg, so a marker
    // inside a name would not be replaced again.
    return QStringLiteral(
               "CREATE TABLE T2 (ID INTEGER, NAME VARCHAR(20));\n"
               "CREATE TABLE T3 (ID INTEGER);\n"
               "CREATE VIEW V1 AS SELECT ID FROM T2;\n"
               "CREATE ROLE R1;\n"
               "CREATE EXCEPTION %2 'message';\n"
               "CREATE SEQUENCE %3;\n"
               "CREATE EXCEPTION E_USED 'used';\n"
               "CREATE SEQUENCE G_USED;\n"
               "CREATE SEQUENCE G_MOVES;\n"
               "SET TERM ^ ;\n"
               "CREATE TRIGGER %1 FOR T2 INACTIVE BEFORE INSERT POSITION 3 AS BEGIN NEW.ID = 1; END^\n"
               "CREATE PROCEDURE P_USES AS BEGIN IF (GEN_ID(G_USED, 0) < 0) THEN EXCEPTION E_USED; END^\n"
               "SET TERM ; ^\n"
               "GRANT SELECT ON T3 TO TRIGGER %1;\n"
               "GRANT UPDATE (NAME) ON T2 TO TRIGGER %1;\n"
               "GRANT USAGE ON EXCEPTION %2 TO PUBLIC;\n"
               "GRANT USAGE ON EXCEPTION %2 TO ROLE R1 WITH GRANT OPTION;\n"
               "GRANT USAGE ON SEQUENCE %3 TO PUBLIC;\n")
        .arg(q(names.trigger), q(names.exception), q(names.generator));
}

// RDB$USER_PRIVILEGES rows of an object, as grantee or as granted object, with its own name
// written as "*" so that the rows of the old and the new name compare.
const QString PrivilegeRows = QStringLiteral(
    "select RDB$USER, RDB$USER_TYPE, RDB$GRANTOR, RDB$RELATION_NAME, RDB$OBJECT_TYPE, RDB$PRIVILEGE, "
    "RDB$GRANT_OPTION, RDB$FIELD_NAME from RDB$USER_PRIVILEGES where (RDB$USER = ? and RDB$USER_TYPE = ?) "
    "or (RDB$RELATION_NAME = ? and RDB$OBJECT_TYPE = ?) order by 1, 2, 3, 4, 5, 6, 7, 8");

} // namespace

// Opens the real editor windows on two databases that are built once and shared by all tests, so a
// rename lasts for the rest of the run. Each test therefore has objects of its own or leaves the
// shared ones usable. init and cleanup surround every row: the first sets the options and the
// dialog driver, the second closes the windows and restores both.
class TstDialectEditors : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_home;
    // The maps are keyed by dialect. Members are destroyed in reverse order, so the connections go
    // before the files they were opened on.
    std::map<int, std::unique_ptr<testsupport::TempDatabase>> m_files;
    std::map<int, std::unique_ptr<model::TjxDatabase>> m_databases;
    model::Options m_options;
    QSet<QString> m_keywords;
    // The driver that was in place before init put in its own; cleanup sets it again.
    shell::CompileDialogDriver m_driver;

    model::TjxDatabase* database(int dialect) { return m_databases.at(dialect).get(); }

    // Returns one string for each row, with the columns joined by a bar, so that expected rows can
    // be written as plain text.
    QStringList rows(int dialect, const QString& sql, const QVariantList& parameters = {})
    {
        return editorstest::catalogueRows(database(dialect), sql, parameters);
    }

    // The type is Firebird's number for the kind of object: 2 for a trigger, 7 for an exception,
    // 14 for a generator. Name and type are bound twice, once for the object as grantee and once
    // as the thing granted.
    QStringList privileges(int dialect, const QString& name, int type)
    {
        QStringList result;
        for (QString row : rows(dialect, PrivilegeRows, {name, type, name, type})) {
            QStringList columns = row.split(QLatin1Char('|'));
            // Only a column that equals the whole name becomes a star; a name that merely contains
            // it stays as it is.
            for (QString& column : columns)
                if (column == name)
                    column = QStringLiteral("*");
            result << columns.join(QLatin1Char('|'));
        }
        return result;
    }

    // The table and key column are put into the statement text, while the name is bound as a
    // parameter and needs no quoting. The result is empty when no row is found or the row has no
    // description.
    QString description(int dialect, const QString& table, const QString& key, const QString& name)
    {
        QString text;
        database(dialect)->catalogueSession()->readOne(
            QStringLiteral("select RDB$DESCRIPTION from %1 where %2 = ?").arg(table, key), {name},
            [&text](const model::CatalogueRow& row) { text = row.blobText(0); });
        return text;
    }

    // The compile dialog shows itself when a step fails: that step's message fails the test.
    static void commitUnlessFailed(model::CompileDialog& dialog)
    {
        // Both branches close the dialog, as no user is there to do it. A failed compile is rolled
        // back, so the shared database does not keep half of it.
        if (dialog.errorView()->toPlainText().isEmpty())
            dialog.commitAndClose();
        else
            dialog.rollbackAndClose();
    }

    // Through the program's own UTF8 connection, so that every character arrives.
    void describeObjects(int dialect)
    {
        const Names names = namesOf(dialect);
        // Runs from initTestCase, before init has run for the first time, so it has to set the
        // option and the driver itself.
        model::GlobalOptions().ConfirmCompileSuccess = false;
        const shell::CompileDialogDriver previous = shell::setCompileDialogDriver(commitUnlessFailed);
        // The guard restores the driver even when one of the checks below leaves the function
        // early.
        const auto restore = qScopeGuard([&previous] { shell::setCompileDialogDriver(previous); });
        model::TCompileSequence sequence = shell::MakeDatabaseSequence(*database(dialect));
        sequence.AddDescription(names.trigger, model::ObjectKind::Trigger, {Description});
        sequence.AddDescription(names.exception, model::ObjectKind::Exception, {Description});
        sequence.AddDescription(names.generator, model::ObjectKind::Generator, {Description});
        QVERIFY(shell::RunDatabaseSequence(sequence, QStringLiteral("Descriptions"), *database(dialect)));
        QCOMPARE(description(dialect, "RDB$TRIGGERS", "RDB$TRIGGER_NAME", names.trigger), Description);
    }

    // Shared by the _data slots of the tests that must hold in both dialects; each of those tests
    // then runs twice.
    static void addDialectRows()
    {
        QTest::addColumn<int>("dialect");
        QTest::newRow("dialect 1") << 1;
        QTest::newRow("dialect 3") << 3;
    }

private slots:
    void initTestCase()
    {
        qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
        // Copied before any test changes an option; cleanup writes this copy back after each row.
        m_options = model::GlobalOptions();
        // The keyword list the main window hands to quoting at start-up.
        m_keywords = model::KeywordList();
        // Has to happen before the fixtures are built, because their names are formatted by the
        // same quoting rules that the editors use later.
        shell::ApplyKeywordList(shell::BuiltInKeywords());
        for (const int dialect : {1, 3}) {
            auto file = std::make_unique<testsupport::TempDatabase>(fixtureScript(dialect), QStringLiteral("UTF8"),
                                                                    8192, dialect);
            // Checked first, so that a fixture script that failed shows its own error and not a
            // failed connection.
            QVERIFY2(file->isValid(), qPrintable(file->errorText()));
            m_databases[dialect] = testsupport::ConnectedDatabase(file->path());
            QVERIFY(m_databases[dialect]->IsConnected());
            // Makes sure that the connection took over the dialect of the file; otherwise both
            // rows of each test could run with the same quoting.
            QCOMPARE(m_databases[dialect]->identifierOptions().dialect, dialect);
            m_files[dialect] = std::move(file);
            // Needs the connection already stored in m_databases, since it finds it there by
            // dialect.
            describeObjects(dialect);
        }
        editors::registerShellServices();
    }

    void init()
    {
        model::GlobalOptions().ConfirmCompileSuccess = false;
        // setCompileDialogDriver returns the driver it replaces. A test may set another one of its
        // own; cleanup still goes back to the one kept here.
        m_driver = shell::setCompileDialogDriver(commitUnlessFailed);
    }

    void cleanup()
    {
        // The windows go first, so that no editor of this row is still open on the shared database
        // when the next one starts.
        editorstest::closeAllChildWindows();
        shell::setCompileDialogDriver(m_driver);
        model::GlobalOptions() = m_options;
    }

    void cleanupTestCase()
    {
        // The list was taken as a set and is handed back as a list, in whatever order the set
        // gives.
        model::SetKeywordList(QStringList(m_keywords.cbegin(), m_keywords.cend()));
        for (auto& [dialect, database] : m_databases)
            database->Disconnect(true);
    }

    void viewIsAlteredWithItsAutomaticGrants_data() { addDialectRows(); }
    void viewIsAlteredWithItsAutomaticGrants()
    {
        QFETCH(int, dialect);
        // Off or on elsewhere, the option must be on here, as the privileges checked at the end
        // come from it.
        model::GlobalOptions().AutoGrant = true;
        editors::TViewViewForm* window = editors::OpenViewEditor(QStringLiteral("V1"), database(dialect));
        QVERIFY(window);
        QString text = window->EditFm->GetText();
        // Makes sure that the text to be replaced is there; replace does nothing when it finds no
        // match, and the view would then be compiled unchanged.
        QVERIFY2(text.contains(QStringLiteral("FROM T2")), qPrintable(text));
        text.replace(QStringLiteral("FROM T2"), QStringLiteral("FROM T2 WHERE ID > 0"));
        window->EditFm->SetText(text);
        // Stands in for the user at message boxes and collects their texts, which is why it exists
        // before Compile is called.
        testsupport::BoxAnswers boxes;
        QVERIFY2(window->Compile(), qPrintable(boxes.texts.join('|')));
        QVERIFY(rows(dialect, QStringLiteral("select RDB$VIEW_SOURCE from RDB$RELATIONS where RDB$RELATION_NAME = 'V1'"))
                    .value(0)
                    .contains(QStringLiteral("ID > 0")));
        // User type 1 is a view. The view needs SELECT (S) on the table it reads, and the
        // automatic grants add REFERENCES (R) to it.
        QCOMPARE(rows(dialect,
                      QStringLiteral("select RDB$RELATION_NAME, RDB$PRIVILEGE from RDB$USER_PRIVILEGES "
                                     "where RDB$USER = 'V1' and RDB$USER_TYPE = 1 order by 1, 2")),
                 (QStringList{"T2|R", "T2|S"}));
    }

    // A new view takes the description typed before its first compile; the compile's caption
    // writes the name as the dialect does, bare in dialect 1.
    void aNewViewKeepsItsDescriptionAndItsCaption_data() { addDialectRows(); }
    void aNewViewKeepsItsDescriptionAndItsCaption()
    {
        QFETCH(int, dialect);
        QStringList captions;
        // With this option the dialog also shows itself after a success, so the driver gets to see
        // its title.
        model::GlobalOptions().ConfirmCompileSuccess = true;
        // Replaces the driver set by init, which only closes the dialog, with one that notes the
        // caption first.
        shell::setCompileDialogDriver([&captions](model::CompileDialog& dialog) {
            captions << dialog.windowTitle();
            commitUnlessFailed(dialog);
        });
        editors::TViewViewForm* window = editors::NewViewEditor(database(dialect));
        QVERIFY(window);
        window->EditFm->SetText(QStringLiteral("CREATE VIEW V_NEW AS SELECT ID FROM T2"));
        // The description is typed while the view does not exist yet, so Compile has to store it
        // after the CREATE and under the name found in the text.
        window->findChild<QPlainTextEdit*>(QStringLiteral("DescriptionM"))->setPlainText(QStringLiteral("made new"));
        testsupport::BoxAnswers boxes;
        QVERIFY2(window->Compile(), qPrintable(boxes.texts.join('|')));
        QCOMPARE(description(dialect, "RDB$RELATIONS", "RDB$RELATION_NAME", QStringLiteral("V_NEW")),
                 QStringLiteral("made new"));
        QVERIFY2(captions.join(u'|').contains(dialect < 3 ? QStringLiteral("Creating view V_NEW")
                                                          : QStringLiteral("Creating view \"V_NEW\"")),
                 qPrintable(captions.join(u'|')));
    }

    // The new trigger has the old one's type, position, activity, description and the
    // privileges granted to it; nothing is left under the old name.
    void renamedTriggerKeepsWhatItHad_data() { addDialectRows(); }
    // Reads everything that belongs to the trigger before the rename and compares it with the same
    // queries under the new name.
    void renamedTriggerKeepsWhatItHad()
    {
        QFETCH(int, dialect);
        const Names names = namesOf(dialect);
        const QString triggerRow = QStringLiteral(
            "select RDB$RELATION_NAME, RDB$TRIGGER_TYPE, RDB$TRIGGER_SEQUENCE, RDB$TRIGGER_INACTIVE "
            "from RDB$TRIGGERS where RDB$TRIGGER_NAME = ?");
        const QStringList before = rows(dialect, triggerRow, {names.trigger});
        // The row says: on T2, type 1 for before insert, position 3, and 1 for inactive, just as
        // the fixture created it.
        QCOMPARE(before, QStringList{"T2|1|3|1"});
        const QStringList grants = privileges(dialect, names.trigger, 2);
        // One row comes from SELECT on T3 and one from UPDATE of the column NAME on T2.
        QCOMPARE(grants.size(), 2);
        QPointer<editors::TViewTriggerForm> window = editors::OpenTriggerEditor(names.trigger, database(dialect));
        QVERIFY(window);
        // The editor must show the trigger as inactive, or compiling would switch it on.
        QVERIFY(!window->ActiveC->isChecked());
        window->NameE->setText(names.renamedTrigger);
        testsupport::BoxAnswers boxes;
        QVERIFY2(window->Compile(), qPrintable(boxes.texts.join('|')));
        QCOMPARE(boxes.texts.size(), 1); // the rename question, which has nothing to warn of
        QVERIFY(boxes.texts.at(0).startsWith(QStringLiteral("Trigger Name has been changed.")));
        QVERIFY2(!boxes.texts.at(0).contains(QStringLiteral("use the old name")), qPrintable(boxes.texts.at(0)));
        QCOMPARE(rows(dialect, triggerRow, {names.renamedTrigger}), before);
        QCOMPARE(description(dialect, "RDB$TRIGGERS", "RDB$TRIGGER_NAME", names.renamedTrigger), Description);
        // The lists can be compared directly because privileges writes either name as a star.
        QCOMPARE(privileges(dialect, names.renamedTrigger, 2), grants);
        QVERIFY(rows(dialect, triggerRow, {names.trigger}).isEmpty());
        QVERIFY(privileges(dialect, names.trigger, 2).isEmpty());
    }

    // The exception keeps its description and who may use it, the role its grant option too.
    void renamedExceptionKeepsWhatItHad_data() { addDialectRows(); }
    // Exceptions have no activity or position to lose, so the test looks at the description and
    // the privileges granted on the object.
    void renamedExceptionKeepsWhatItHad()
    {
        QFETCH(int, dialect);
        const Names names = namesOf(dialect);
        const QStringList grants = privileges(dialect, names.exception, 7);
        // Read from the left: grantee R1, type 13 for a role, granted by SYSDBA, on this
        // exception, type 7, privilege G for usage, 1 for the grant option and no column name.
        QVERIFY2(grants.contains(QStringLiteral("R1|13|SYSDBA|*|7|G|1|")), qPrintable(grants.join(' ')));
        // PUBLIC has type 8, that of a user, and a 0 because it has no grant option.
        QVERIFY2(grants.contains(QStringLiteral("PUBLIC|8|SYSDBA|*|7|G|0|")), qPrintable(grants.join(' ')));
        editors::TViewExcForm* window = editors::OpenExceptionEditor(names.exception, database(dialect));
        QVERIFY(window);
        window->nameEdit()->setText(names.renamedException);
        testsupport::BoxAnswers boxes;
        QVERIFY2(window->Compile(), qPrintable(boxes.texts.join('|')));
        QCOMPARE(description(dialect, "RDB$EXCEPTIONS", "RDB$EXCEPTION_NAME", names.renamedException), Description);
        // Compares the complete lists, so a privilege too many fails as well as one that was lost.
        QCOMPARE(privileges(dialect, names.renamedException, 7), grants);
        QVERIFY(privileges(dialect, names.exception, 7).isEmpty());
    }

    void renamedGeneratorKeepsWhatItHad_data() { addDialectRows(); }
    // Here the name and the value change together, and both have to arrive in the new generator.
    void renamedGeneratorKeepsWhatItHad()
    {
        QFETCH(int, dialect);
        const Names names = namesOf(dialect);
        const QStringList grants = privileges(dialect, names.generator, 14);
        QVERIFY2(grants.contains(QStringLiteral("PUBLIC|8|SYSDBA|*|14|G|0|")), qPrintable(grants.join(' ')));
        editors::TViewGeneratorForm* window = editors::OpenGeneratorEditor(names.generator, database(dialect));
        QVERIFY(window);
        window->nameEdit()->setText(names.renamedGenerator);
        // A value typed by the user goes with the rename; in
        // aRenameTakesTheValueTheGeneratorHasNow nothing is typed and the current value counts.
        window->valueEdit()->SetAsInteger(42);
        testsupport::BoxAnswers boxes;
        QVERIFY2(window->Compile(), qPrintable(boxes.texts.join('|')));
        QCOMPARE(description(dialect, "RDB$GENERATORS", "RDB$GENERATOR_NAME", names.renamedGenerator), Description);
        QCOMPARE(privileges(dialect, names.renamedGenerator, 14), grants);
        // gen_id with a step of 0 reads the value without moving it. The name is part of the
        // statement text here and has to be formatted for the dialect.
        QCOMPARE(rows(dialect, QStringLiteral("select gen_id(%1, 0) from RDB$DATABASE")
                                   .arg(model::FormatName(names.renamedGenerator, dialect))),
                 QStringList{"42"});
    }

    // A generator moves on while its editor is open: Compile of the value as read leaves it where
    // it got to; a value typed since is set only once the user chose to write it over the move.
    void anUntouchedValueLeavesTheGeneratorWhereItGot_data() { addDialectRows(); }
    void anUntouchedValueLeavesTheGeneratorWhereItGot()
    {
        QFETCH(int, dialect);
        const QString valueOf = QStringLiteral("select gen_id(G_USED, 0) from RDB$DATABASE");
        // Sets a known start, because the rows and tests share G_USED within one database.
        testfixture::executeStatement(*database(dialect), QStringLiteral("SET GENERATOR G_USED TO 5"));
        editors::TViewGeneratorForm* window = editors::OpenGeneratorEditor(QStringLiteral("G_USED"), database(dialect));
        QVERIFY(window);
        QCOMPARE(window->valueEdit()->AsInteger(), 5);
        // Moves the generator behind the editor's back; the window still shows 5.
        testfixture::executeStatement(*database(dialect), QStringLiteral("SET GENERATOR G_USED TO 40"));
        testsupport::BoxAnswers boxes;
        QVERIFY2(window->Compile(), qPrintable(boxes.texts.join('|')));
        // The 5 in the window was read and not typed, so Compile must not write it over the 40,
        // and there is nothing to ask about either.
        QCOMPARE(rows(dialect, valueOf), QStringList{"40"});
        QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join('|')));
        window->valueEdit()->SetAsInteger(7);
        // Cancel (the custom question's second button), then Overwrite (its third).
        boxes.answers = {2, 3};
        // After Cancel Compile reports failure, the generator stays at 40 and the typed 7 remains
        // in the window for another try.
        QVERIFY(!window->Compile());
        QCOMPARE(rows(dialect, valueOf), QStringList{"40"});
        QCOMPARE(window->valueEdit()->AsInteger(), 7);
        // The same typed value is compiled again and, with Overwrite as the second answer, now
        // replaces the 40.
        QVERIFY2(window->Compile(), qPrintable(boxes.texts.join('|')));
        QCOMPARE(rows(dialect, valueOf), QStringList{"7"});
        QCOMPARE(boxes.texts.size(), 2);
        QVERIFY2(boxes.texts.first().contains(QStringLiteral("Another connection has changed the value of generator G_USED")),
                 qPrintable(boxes.texts.first()));
        // After the successful compile 7 counts as the value read, no longer as typed. The move to
        // 50 is therefore left alone, and the number of boxes stays at 2.
        testfixture::executeStatement(*database(dialect), QStringLiteral("SET GENERATOR G_USED TO 50"));
        QVERIFY2(window->Compile(), qPrintable(boxes.texts.join('|')));
        QCOMPARE(rows(dialect, valueOf), QStringList{"50"});
        QCOMPARE(boxes.texts.size(), 2);
    }

    // A rename makes the generator anew from the value the old one has then, not the one shown
    // when the editor opened: its numbers handed out meanwhile are not handed out again.
    void aRenameTakesTheValueTheGeneratorHasNow_data() { addDialectRows(); }
    void aRenameTakesTheValueTheGeneratorHasNow()
    {
        QFETCH(int, dialect);
        // The generator goes from 5 to 40 while the window is open, and only the name is edited.
        testfixture::executeStatement(*database(dialect), QStringLiteral("SET GENERATOR G_MOVES TO 5"));
        editors::TViewGeneratorForm* window = editors::OpenGeneratorEditor(QStringLiteral("G_MOVES"), database(dialect));
        QVERIFY(window);
        QCOMPARE(window->valueEdit()->AsInteger(), 5);
        testfixture::executeStatement(*database(dialect), QStringLiteral("SET GENERATOR G_MOVES TO 40"));
        window->nameEdit()->setText(QStringLiteral("G_MOVED"));
        testsupport::BoxAnswers boxes;
        QVERIFY2(window->Compile(), qPrintable(boxes.texts.join('|')));
        // A result of 5 would mean that the new generator was made from the value shown, and the
        // numbers 6 to 40 would come a second time.
        QCOMPARE(rows(dialect, QStringLiteral("select gen_id(G_MOVED, 0) from RDB$DATABASE")), QStringList{"40"});
    }

    // What a procedure uses cannot be dropped: the question says so, and Cancel runs nothing.
    void renameQuestionNamesWhatBlocksTheDrop_data() { addDialectRows(); }
    void renameQuestionNamesWhatBlocksTheDrop()
    {
        QFETCH(int, dialect);
        int dialogs = 0;
        // Counts every compile dialog and rolls it back, so that even a failing test leaves the
        // shared objects in place.
        shell::setCompileDialogDriver([&dialogs](model::CompileDialog& dialog) {
            ++dialogs;
            dialog.rollbackAndClose();
        });
        testsupport::BoxAnswers boxes;
        // One answer for each of the two editors below, used in the order in which the questions
        // appear.
        boxes.answers = {kito::ModalResult::Cancel, kito::ModalResult::Cancel};
        editors::TViewExcForm* exception = editors::OpenExceptionEditor(QStringLiteral("E_USED"), database(dialect));
        QVERIFY(exception);
        exception->nameEdit()->setText(QStringLiteral("E_OTHER"));
        // A cancelled question makes Compile return false.
        QVERIFY(!exception->Compile());
        editors::TViewGeneratorForm* generator = editors::OpenGeneratorEditor(QStringLiteral("G_USED"), database(dialect));
        QVERIFY(generator);
        generator->nameEdit()->setText(QStringLiteral("G_OTHER"));
        QVERIFY(!generator->Compile());
        QCOMPARE(boxes.texts.size(), 2);
        for (const QString& text : boxes.texts)
            QVERIFY2(text.contains(QStringLiteral("use the old name")) && text.contains(QStringLiteral("Procedure P_USES")),
                     qPrintable(text));
        // No dialog was opened at all, so the question came before any statement was run.
        QCOMPARE(dialogs, 0);
    }

    // "Save changes?" on closing a new object whose name a dialect 1 database refuses: the
    // refusal is told, and the window stays with what was typed; nothing is stored.
    void aRefusedNameOnCloseKeepsTheWindow_data()
    {
        // The rows name the kind of object, not the dialect, because only dialect 1 has no quoted
        // names and so refuses this one.
        QTest::addColumn<QString>("kind");
        QTest::newRow("exception") << "exception";
        QTest::newRow("generator") << "generator";
    }
    void aRefusedNameOnCloseKeepsTheWindow()
    {
        QFETCH(QString, kind);
        // The question on closing is only asked with this option on.
        model::GlobalOptions().ConfirmEditorExit = true;
        // Both editors share this base class, so closing and checking need to be written only
        // once; the values typed are checked by kind at the end.
        shell::TDBDependForm* window = nullptr;
        QLineEdit* name = nullptr;
        if (kind == QLatin1String("exception")) {
            editors::TViewExcForm* exception = editors::NewExceptionEditor(database(1));
            QVERIFY(exception);
            exception->textEdit()->setText(QStringLiteral("typed text"));
            window = exception;
            name = exception->nameEdit();
        } else {
            editors::TViewGeneratorForm* generator = editors::NewGeneratorEditor(database(1));
            QVERIFY(generator);
            generator->valueEdit()->SetAsInteger(17);
            window = generator;
            name = generator->nameEdit();
        }
        // A lower case name exists only in quotes, and dialect 1 cannot write those.
        name->setText(QStringLiteral("e_long"));
        // Marks the window as changed by hand, so that closing it has something to ask about.
        window->SetModified(true);
        testsupport::BoxAnswers boxes;
        // Yes answers the question whether to save, OK closes the message that refuses the name.
        boxes.answers = {kito::ModalResult::Yes, kito::ModalResult::OK};
        // A QPointer turns null when its window is deleted, so it can be tested even if the close
        // went through.
        QPointer<shell::TDBDependForm> closing(window);
        window->close();
        // Gives events left over from the close their turn before the window is looked for.
        QCoreApplication::processEvents();
        QVERIFY2(closing, qPrintable(boxes.texts.join('|')));
        QCOMPARE(boxes.texts.size(), 2);
        QVERIFY2(boxes.texts.last().contains(QStringLiteral("needs quotes")), qPrintable(boxes.texts.join('|')));
        QCOMPARE(name->text(), QStringLiteral("e_long"));
        // Still modified, so the next attempt to close asks again and the text is not lost
        // silently.
        QVERIFY(window->Modified());
        if (kind == QLatin1String("exception"))
            QCOMPARE(static_cast<editors::TViewExcForm*>(window)->textEdit()->text(), QStringLiteral("typed text"));
        else
            QCOMPARE(static_cast<editors::TViewGeneratorForm*>(window)->valueEdit()->AsInteger(), 17);
        // Compares in upper case and in both catalogue tables, so the object would be found
        // however its name had been stored.
        QVERIFY(rows(1, QStringLiteral("select 1 from RDB$EXCEPTIONS where upper(RDB$EXCEPTION_NAME) = 'E_LONG' "
                                       "union all select 1 from RDB$GENERATORS where upper(RDB$GENERATOR_NAME) = "
                                       "'E_LONG'"))
                    .isEmpty());
        // The user gives up: the window closes without its text.
        window->SetModified(false);
    }
};

// These tests open real windows and therefore need the full application object, unlike tests that
// run without a GUI.
QTEST_MAIN(TstDialectEditors)
#include "tst_dialecteditors.moc"
