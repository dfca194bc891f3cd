// The extract-metadata wizard: its rules as tables, the selection frame and the wizard offscreen,
// and runs on an embedded fixture whose scripts go back through isql-fb into fresh databases.
#include "TestRegistration.h"
#include "tools/ExtractRun.h"
#include "tools/ExtractWizardRules.h"
#include "tools/ui/TMetaDataExtractForm.h"
#include "tools/ui/TSelectObjectsFrame.h"
#include "tools/ui/ToolsRegistration.h"

#include "BoxCatcher.h"

#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "kito/ui/TkitoExpertTree.h"
#include "kito/ui/TkitoFilenameEdit.h"
#include "model/TjxDatabase.h"
#include "model/TpFIBExtract.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/CommandRegistry.h"
#include "shell/Globals.h"
#include "support/FileBoxAnswer.h"
#include "support/TempDatabase.h"
#include "support/WidgetSnapshot.h"

#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace tools;
using testsupport::TempDatabase;

namespace {

// Tests the extraction from its small rules up to finished scripts. The rules are compared as
// tables, the selection frame and the wizard are driven through their accessors, and scripts are
// then run with isql-fb to see whether they rebuild or drop what they should. This SQL builds the
// shared source database, with at least one object of most kinds and rows holding quotes, line
// breaks, binary data and nulls. initTestCase registers and connects it once, and later tests
// borrow it, so a test that changes its database or has to cut the connection must use a copy or
// connect again.
const QString Fixture = QStringLiteral(
    "CREATE DOMAIN D_NAME AS VARCHAR(40) CHARACTER SET UTF8 NOT NULL CHECK (VALUE <> '');\n"
    "CREATE SEQUENCE G_ID;\n"
    "ALTER SEQUENCE G_ID RESTART WITH 41;\n"
    "CREATE EXCEPTION E_BAD 'It''s bad';\n"
    "CREATE TABLE PARENT (ID INTEGER NOT NULL PRIMARY KEY, NAME D_NAME, NOTE BLOB SUB_TYPE TEXT,\n"
    "  DATA BLOB SUB_TYPE 0, AMOUNT NUMERIC(12,2), BORN DATE);\n"
    "CREATE TABLE CHILD (ID INTEGER NOT NULL, PARENT_ID INTEGER REFERENCES PARENT (ID), CODE VARCHAR(10),\n"
    "  CONSTRAINT PK_CHILD PRIMARY KEY (ID), CONSTRAINT UQ_CODE UNIQUE (CODE));\n"
    "CREATE DESCENDING INDEX IX_PARENT_NAME ON PARENT (NAME);\n"
    "CREATE VIEW V_PARENT (ID, NAME) AS SELECT ID, NAME FROM PARENT;\n"
    "SET TERM ^;\n"
    "CREATE PROCEDURE P_ONE RETURNS (N INTEGER) AS BEGIN N = 1; SUSPEND; END^\n"
    "CREATE PROCEDURE P_TWO (A INTEGER) RETURNS (N INTEGER) AS BEGIN N = A * 2; SUSPEND; END^\n"
    "CREATE PROCEDURE P_THREE AS BEGIN EXCEPTION E_BAD; END^\n"
    "CREATE TRIGGER T_PARENT_BI FOR PARENT ACTIVE BEFORE INSERT POSITION 0 AS\n"
    "BEGIN IF (NEW.ID IS NULL) THEN NEW.ID = NEXT VALUE FOR G_ID; END^\n"
    "CREATE PACKAGE PK AS BEGIN FUNCTION F(X INTEGER) RETURNS INTEGER; END^\n"
    "CREATE PACKAGE BODY PK AS BEGIN FUNCTION F(X INTEGER) RETURNS INTEGER AS BEGIN RETURN X + 1; END END^\n"
    "SET TERM ;^\n"
    "CREATE ROLE R_READ;\n"
    "GRANT SELECT ON PARENT TO R_READ;\n"
    "GRANT EXECUTE ON PROCEDURE P_ONE TO PUBLIC;\n"
    "INSERT INTO PARENT VALUES (1, 'O''Brien', 'line one\nline two', x'00FF27', 12.50, '2020-02-29');\n"
    "INSERT INTO PARENT VALUES (2, 'Null note', NULL, NULL, NULL, NULL);\n"
    "INSERT INTO CHILD VALUES (10, 1, 'a''b');\n"
    "INSERT INTO CHILD VALUES (11, NULL, NULL);\n"
    "COMMIT;\n");

// isql-fb on a script file; the output with the errors, and whether it ran to its end.
bool runScriptFile(const QString& file, QString* output)
{
    // No database is named on the command line, so the script has to create or connect to one
    // itself. The -b switch makes isql stop at the first error.
    QProcess isql;
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-user"),
                                           QStringLiteral("SYSDBA"), QStringLiteral("-i"), file});
    // The limit is 900000 ms, which is 15 minutes.
    isql.waitForFinished(900000);
    *output = QString::fromUtf8(isql.readAllStandardOutput() + isql.readAllStandardError());
    // A normal exit with code 0 is not taken as enough: the collected output must also be free of
    // "Statement failed".
    return isql.exitStatus() == QProcess::NormalExit && isql.exitCode() == 0 && !output->contains(QLatin1String("Statement failed"));
}

// The metadata as isql extracts it, without the lines that name the database file.
QString catalogue(const QString& database)
{
    QProcess isql;
    // The -x switch makes isql print the metadata as a script, a view of the database that does
    // not depend on the extractor under test.
    isql.start(QStringLiteral("isql-fb"), QStringList{QStringLiteral("-x")} + TempDatabase::isqlLogin(database));
    isql.waitForFinished(120000);
    QStringList lines;
    // Lines with CREATE DATABASE and lines that begin with a comment are dropped. What is left can
    // be equal for two databases in different files.
    for (const QString& line : QString::fromUtf8(isql.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (!line.contains(QLatin1String("CREATE DATABASE")) && !line.startsWith(QLatin1String("/*")))
            lines << line;
    return lines.join(QLatin1Char('\n'));
}

QString rows(const QString& database)
{
    QString output;
    QString error;
    // SET LIST ON prints one column per line, which keeps long values apart. The casts make the
    // contents of the blobs appear, the binary one as hexadecimal digits such as 00FF27. GEN_ID
    // with a step of 0 reads the generator without moving it.
    TempDatabase::runIsql(QStringList{QStringLiteral("-q")} + TempDatabase::isqlLogin(database),
                          QStringLiteral("SET LIST ON;\n"
                                         "SELECT ID, NAME, CAST(NOTE AS VARCHAR(100)) AS NOTE, "
                                         "CAST(DATA AS VARCHAR(20) CHARACTER SET OCTETS) AS DATA, AMOUNT, BORN "
                                         "FROM PARENT ORDER BY ID;\n"
                                         "SELECT ID, PARENT_ID, CODE FROM CHILD ORDER BY ID;\n"
                                         "SELECT GEN_ID(G_ID, 0) AS G FROM RDB$DATABASE;\n"),
                          &output, &error);
    // Error text is part of the result, so a failed query cannot pass for an empty table.
    return output + error;
}

QString readText(const QString& file)
{
    // A file that cannot be opened reads as an empty text, so callers that expect contents fail on
    // their own check.
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(in.readAll());
}

bool writeText(const QString& file, const QString& text)
{
    // Opening for writing alone empties an existing file first.
    QFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(text.toUtf8()) >= 0;
}

// Loads one kind, marks exactly the given names and moves them. A failed check in here leaves only
// this helper: the test is recorded as failed, but its caller goes on.
void choose(TSelectObjectsFrame* frame, int kind, const QStringList& names)
{
    QVERIFY(frame->LoadObjects(kind));
    // A row may already be highlighted, for example by an earlier move. It would be moved along
    // with the wanted ones if the marks were not cleared.
    frame->Available()->clearSelection();
    for (const QString& name : names) {
        // Exactly one match is required. A name that is misspelt or has already been moved gives
        // none and is reported by name.
        const QList<QTreeWidgetItem*> found = frame->Available()->findItems(name, Qt::MatchExactly);
        QVERIFY2(found.size() == 1, qPrintable(name));
        found.first()->setSelected(true);
    }
    // With false only the highlighted rows move; with true the whole list does.
    frame->MoveToSelected(false);
}

} // namespace

// Holds the shared database and two helpers that the tests use to prepare a wizard and run it to
// its end.
class ExtractWizardTest : public QObject {
    Q_OBJECT
private:
    // Keeps the database file of the fixture alive for the whole run; its path also gives the
    // folder for scripts and copies.
    std::unique_ptr<TempDatabase> m_fixture;
    // A plain pointer to the registered database. It is not deleted here: cleanupTestCase
    // disconnects it and clears the registry.
    model::TjxDatabase* m_database = nullptr;

    // Runs the wizard's extraction to its end; the message of a failure.
    QString extract(TMetaDataExtractForm& form)
    {
        // The signal carries success, whether the run was stopped, and a message. The spy is
        // connected before the click so that a very quick run is not missed.
        QSignalSpy finished(&form, &TMetaDataExtractForm::extractionFinished);
        if (!form.FinishB()->isEnabled())
            return QStringLiteral("Extract is disabled");
        form.ExtractClick();
        // Neither running nor finished means that the click was refused. Returning here avoids
        // waiting the full five minutes for a signal that will not come.
        if (!form.isRunning() && finished.isEmpty())
            return QStringLiteral("the run did not start");
        if (finished.isEmpty() && !finished.wait(300000))
            return QStringLiteral("the run did not end");
        // An empty result stands for success. The added suffix keeps a failure without any message
        // from looking like one.
        return finished.first().at(0).toBool() ? QString() : finished.first().at(2).toString() + QStringLiteral(" (failed)");
    }

    // Gives a fresh form with its default choices, set to write to the named file. The tests add
    // only what they want extracted.
    std::unique_ptr<TMetaDataExtractForm> wizardOn(model::TjxDatabase* database, const QString& file)
    {
        auto form = std::make_unique<TMetaDataExtractForm>();
        form->SetDatabase(database);
        form->SetSaveToFile(true);
        form->FileNameE()->setText(file);
        form->LoadScriptBox()->setChecked(false);
        return form;
    }

private slots:
    void initTestCase()
    {
        m_fixture = std::make_unique<TempDatabase>(Fixture);
        QVERIFY2(m_fixture->isValid(), qPrintable(m_fixture->errorText()));
        // The first argument differs for each registration in these tests, from 21 to 26.
        m_database = addTestRegistration(21, QStringLiteral("Fixture"), m_fixture->path());
        m_database->Connect({});
        QVERIFY(m_database->IsConnected());
    }

    // The file row is the library's file box: while it is empty its dialog opens in the
    // registration's folder for extracted scripts, and a name chosen there without a suffix
    // becomes a script file.
    void fileBoxStartsInTheScriptsFolder()
    {
        QTemporaryDir scripts;
        const QString kept = m_database->settings().metadataFolder;
        m_database->settings().metadataFolder = scripts.path();
        // The settings belong to the shared database. The guard puts the folder back even when a
        // check fails and leaves the function early.
        const auto restore = qScopeGuard([this, kept] { m_database->settings().metadataFolder = kept; });
        TMetaDataExtractForm form;
        form.show();
        form.SetDatabase(m_database);
        form.SetSaveToFile(true);
        // The accessor gives a more general type, so the cast also proves that the field really is
        // the library's file box.
        auto* box = qobject_cast<kito::TkitoFilenameEdit*>(form.FileNameE());
        QVERIFY(box && box->SideButton());
        QTRY_VERIFY(box->SideButton()->isVisible());
        {
            // Has to be in place before the click, because the dialog is opened and answered while
            // the click is being handled. The block ends its life right after the checks.
            testsupport::FileBoxAnswer answer(scripts.filePath(QStringLiteral("all objects")));
            QTest::mouseClick(box->SideButton(), Qt::LeftButton);
            QCOMPARE(answer.opened, 1);
            QVERIFY(answer.saving);
            QCOMPARE(answer.directory, QDir(scripts.path()).absolutePath());
            QCOMPARE(answer.nameFilters, QStringList{QStringLiteral("SQL Scripts (*.sql)")});
        }
        // The chosen name "all objects" had no suffix, so ".sql" is added to it.
        QCOMPARE(form.FileNameE()->text(), scripts.filePath(QStringLiteral("all objects.sql")));
    }

    void cleanupTestCase()
    {
        // Disconnected first, while the registration still exists.
        m_database->Disconnect(true);
        shell::RegisteredDatabases().Clear();
    }

    void commandIsRegistered()
    {
        tools::registerShellServices();
        QVERIFY(shell::commandRegistry().canRun(QStringLiteral("ExtractMetaDataA")));
    }

    // Extract is enabled when there is a target and something to write. The rows go through the
    // sources one by one: everything, chosen objects, privileges, and data tables.
    void extractEnabling_data()
    {
        QTest::addColumn<ExtractEnabling>("state");
        QTest::addColumn<bool>("enabled");
        // Only the file name is set. The other members keep their defaults, with metadata and
        // saving to a file on; rows that need these off say so.
        const ExtractEnabling file{.fileName = QStringLiteral("out.sql")};
        // Works on a copy of the base state, so a change made for one row does not reach the next.
        auto with = [&file](auto change) {
            ExtractEnabling state = file;
            change(state);
            return state;
        };
        QTest::newRow("Extract all, nothing chosen") << with([](ExtractEnabling& s) { s.extractAll = true; }) << true;
        QTest::newRow("nothing chosen") << file << false;
        QTest::newRow("nothing chosen, privileges") << with([](ExtractEnabling& s) { s.includePrivileges = true; }) << true;
        QTest::newRow("one object") << with([](ExtractEnabling& s) { s.chosenObjects = 1; }) << true;
        QTest::newRow("one data table, data checked")
            << with([](ExtractEnabling& s) { s.data = true; s.chosenDataTables = 1; }) << true;
        // A chosen table counts only while data is to be extracted; the row above has the same
        // table with data on.
        QTest::newRow("one data table, data unchecked") << with([](ExtractEnabling& s) { s.chosenDataTables = 1; }) << false;
        // The three objects do not count because metadata is off, and no data table is chosen, so
        // there is nothing to write.
        QTest::newRow("objects chosen, metadata unchecked")
            << with([](ExtractEnabling& s) { s.metadata = false; s.data = true; s.chosenObjects = 3; }) << false;
        // The flags are read from the row's own name: "all" sets extractAll and "privileges" sets
        // includePrivileges. Rewording a name here changes the case it tests.
        for (const char* name : {"empty name, Extract all", "empty name, nothing chosen", "empty name, privileges"}) {
            ExtractEnabling state = file;
            // Blanks alone count as no file name, and then no choice of objects helps.
            state.fileName = QStringLiteral("  ");
            state.extractAll = QByteArray(name).contains("all");
            state.includePrivileges = QByteArray(name).contains("privileges");
            QTest::newRow(name) << state << false;
        }
        // Without saving to a file the name is not needed, so one chosen object is enough.
        QTest::newRow("script editor, empty name, one object")
            << with([](ExtractEnabling& s) { s.saveToFile = false; s.fileName.clear(); s.chosenObjects = 1; }) << true;
    }
    void extractEnabling()
    {
        QFETCH(ExtractEnabling, state);
        QFETCH(bool, enabled);
        QCOMPARE(ExtractEnabled(state), enabled);
    }

    // Step numbers are positions in the visible list, while page numbers are fixed. With data
    // alone, step 1 is page 2, because the page for meta objects is left out.
    void stepsFollowTheTypeBoxes_data()
    {
        QTest::addColumn<bool>("metadata");
        QTest::addColumn<bool>("data");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<int>>("pages");
        QTest::newRow("metadata") << true << false
                                  << QStringList{"Select Extract Type", "Select Meta Objects", "Set Extract Options"}
                                  << QList<int>{0, 1, 3};
        QTest::newRow("data") << false << true
                              << QStringList{"Select Extract Type", "Select Data Tables", "Set Extract Options"}
                              << QList<int>{0, 2, 3};
        QTest::newRow("both") << true << true
                              << QStringList{"Select Extract Type", "Select Meta Objects", "Select Data Tables",
                                             "Set Extract Options"}
                              << QList<int>{0, 1, 2, 3};
    }
    void stepsFollowTheTypeBoxes()
    {
        QFETCH(bool, metadata);
        QFETCH(bool, data);
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, pages);
        QCOMPARE(ExtractSteps(metadata, data), steps);
        // Translates the positions one at a time; a step and its page part ways as soon as a page
        // before it is missing.
        for (int step = 0; step < pages.size(); ++step)
            QCOMPARE(int(PageOfStep(step, metadata, data)), pages.at(step));
        TMetaDataExtractForm form;
        // Data is set first, so the form does not pass through a state with both boxes off, which
        // would make it tick one by itself.
        form.DataBox()->setChecked(data);
        form.MetadataBox()->setChecked(metadata);
        QCOMPARE(form.ExpertTree()->Items(), steps);
    }

    // At least one type must stay ticked. Unticking the only one ticks the other, in both
    // directions and more than once.
    void uncheckingTheLastTypeChecksTheOther()
    {
        TMetaDataExtractForm form;
        QVERIFY(form.MetadataBox()->isChecked());
        QVERIFY(!form.DataBox()->isChecked());
        form.MetadataBox()->setChecked(false);
        QVERIFY(form.DataBox()->isChecked());
        // The list of steps must follow a box that the form ticked itself, not only one the user
        // clicked.
        QCOMPARE(form.ExpertTree()->Items(), ExtractSteps(false, true));
        // Both are on for a moment, so unticking Data leaves Metadata alone and nothing is ticked
        // in return. The next untick makes Data come back.
        form.MetadataBox()->setChecked(true);
        form.DataBox()->setChecked(false);
        QVERIFY(form.MetadataBox()->isChecked());
        form.MetadataBox()->setChecked(false);
        QVERIFY(form.DataBox()->isChecked());
    }

    // After a move the highlight goes to the row where the top-most moved item stood. With top 3
    // and three items left, rows 0 to 2 exist, so it falls back to row 2; -1 means no row.
    void highlightAfterMove_data()
    {
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("remaining");
        QTest::addColumn<bool>("all");
        QTest::addColumn<int>("row");
        QTest::newRow("an item stands there") << 1 << 3 << false << 1;
        QTest::newRow("past the end: the last") << 3 << 3 << false << 2;
        QTest::newRow("list emptied") << 0 << 0 << false << -1;
        QTest::newRow("all moved") << 0 << 0 << true << -1;
    }
    void highlightAfterMove()
    {
        QFETCH(int, top);
        QFETCH(int, remaining);
        QFETCH(bool, all);
        QFETCH(int, row);
        QCOMPARE(HighlightAfterMove(top, remaining, all), row);
    }

    // The code of a kind is not its position plus one throughout: roles are at index 8 with code
    // 27, and packages use PackageImage. Tests that load a kind by number therefore pass the code,
    // not the index.
    void kindsOfferedInComboOrder_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("comboText");
        QTest::addColumn<QString>("word");
        QTest::addColumn<model::TjxObjectType>("type");
        using T = model::TjxObjectType;
        QTest::newRow("domains") << 0 << 1 << "Domains" << "Domains" << T::Domain;
        QTest::newRow("tables") << 1 << 2 << "Tables" << "Tables" << T::Table;
        QTest::newRow("views") << 2 << 3 << "Views" << "Views" << T::View;
        QTest::newRow("procedures") << 3 << 4 << "Stored Procedures" << "Procedures" << T::Procedure;
        QTest::newRow("triggers") << 4 << 5 << "Triggers" << "Triggers" << T::Trigger;
        QTest::newRow("generators") << 5 << 6 << "Generators" << "Generators" << T::Generator;
        QTest::newRow("exceptions") << 6 << 7 << "Exceptions" << "Exceptions" << T::Exception;
        QTest::newRow("external functions") << 7 << 8 << "User Defined Functions" << "UDFs" << T::Function;
        QTest::newRow("roles") << 8 << 27 << "Roles" << "Roles" << T::Role;
        QTest::newRow("packages") << 9 << model::PackageImage << "Packages" << "Packages" << T::Package;
    }
    void kindsOfferedInComboOrder()
    {
        QFETCH(int, index);
        QFETCH(int, code);
        QFETCH(QString, comboText);
        QFETCH(QString, word);
        QFETCH(model::TjxObjectType, type);
        // The number of kinds is fixed here as well, so a newly added kind fails until it gets a
        // row of its own.
        QCOMPARE(ExtractKinds().size(), 10);
        const ExtractKind& kind = ExtractKinds().at(index);
        QCOMPARE(kind.code, code);
        QCOMPARE(kind.comboText, comboText);
        QCOMPARE(kind.word, word);
        QCOMPARE(kind.type, type);
        // Pointers are compared: the lookup by code must return the entry of the same list, not an
        // equal copy.
        QCOMPARE(ExtractKindOf(code), &kind);
    }

    // One object is added per kind and named after that kind. If two kinds were mixed up on the
    // way to the extractor, the wrong name would stand in the list.
    void chosenObjectsReachTheirExtractorLists()
    {
        ExtractChoices choices;
        for (const ExtractKind& kind : ExtractKinds())
            choices.objects.add({kind.comboText, kind.code});
        model::TpFIBExtract extractor;
        ConfigureExtractor(extractor, choices);
        // These lists must be in the order of ExtractKinds, because the expected names are
        // collected in that order.
        const QList<QStringList> lists{extractor.Domains(),    extractor.Tables(),     extractor.Views(),
                                       extractor.Procedures(), extractor.Triggers(),   extractor.Generators(),
                                       extractor.Exceptions(), extractor.UDFs(),       extractor.Roles(),
                                       extractor.Packages()};
        QStringList expected;
        for (const ExtractKind& kind : ExtractKinds())
            expected << kind.comboText;
        QStringList got;
        // Joining turns each list into one text, so an empty list or one with a second name also
        // differs from the expected name.
        for (const QStringList& list : lists)
            got << list.join(QLatin1Char('|'));
        QCOMPARE(got, expected);
    }

    // The frame shows one kind at a time but keeps the choices of all kinds. They survive a change
    // of kind and are lost with a change of database.
    void selectionSurvivesKindsAndGoesWithTheDatabase()
    {
        TSelectObjectsFrame frame;
        frame.SetDatabase(m_database);
        // Code 4 stands for the stored procedures. The fixture has three of them: P_ONE, P_TWO and
        // P_THREE.
        QVERIFY(frame.LoadObjects(4));
        QCOMPARE(frame.Available()->topLevelItemCount(), 3);
        // Nothing is highlighted yet, so the single move is off; moving all is on because there
        // are rows, and removing all is off because nothing is chosen.
        QVERIFY(!frame.SelectB()->isEnabled() && frame.SelectAllB()->isEnabled() && !frame.RemoveAllB()->isEnabled());
        QSignalSpy changed(&frame, &TSelectObjectsFrame::changed);
        choose(&frame, 4, {QStringLiteral("P_ONE"), QStringLiteral("P_THREE")});
        // Two procedures were moved in one step, and that is reported once, not once per object.
        QCOMPARE(changed.count(), 1);
        // The item now at the top-most moved row (P_TWO) is highlighted.
        QCOMPARE(frame.Available()->selectedItems().size(), 1);
        QCOMPARE(frame.Available()->selectedItems().first()->text(0), QStringLiteral("P_TWO"));
        // The tables show an empty selected list, since the two chosen objects are procedures.
        // Returning to code 4 must bring them back and keep them out of the available list.
        QVERIFY(frame.LoadObjects(2));
        QCOMPARE(frame.Selected()->topLevelItemCount(), 0);
        QCOMPARE(frame.Available()->headerItem()->text(0), QStringLiteral("Available Tables"));
        QVERIFY(frame.LoadObjects(4));
        QCOMPARE(frame.Selected()->topLevelItemCount(), 2);
        QCOMPARE(frame.Available()->topLevelItemCount(), 1);
        QVERIFY(frame.Available()->findItems(QStringLiteral("P_ONE"), Qt::MatchExactly).isEmpty());
        // The order is checked too: P_THREE comes before P_ONE, although P_ONE was named first.
        QCOMPARE(frame.GetSelectedNames(4), (QStringList{"P_THREE", "P_ONE"}));
        QVERIFY(frame.IsSelected(QStringLiteral("P_ONE"), 4));
        QVERIFY(frame.RemoveAllB()->isEnabled());
        // Back: the selected list's highlight follows the same rule.
        frame.Selected()->clearSelection();
        frame.Selected()->findItems(QStringLiteral("P_ONE"), Qt::MatchExactly).first()->setSelected(true);
        // One item is left afterwards. Whether P_ONE stood in row 0 or row 1, the rule of
        // HighlightAfterMove then gives row 0, which is P_THREE.
        frame.MoveToAvailable(false);
        QCOMPARE(frame.GetSelectedNames(4), QStringList{"P_THREE"});
        QCOMPARE(frame.Selected()->selectedItems().first()->text(0), QStringLiteral("P_THREE"));

        // Another database empties the selection.
        TempDatabase other;
        model::TjxDatabase* second = addTestRegistration(22, QStringLiteral("Other"), other.path());
        // This second database was never connected; the choices must be dropped all the same, as
        // they name objects of the first one.
        frame.SetDatabase(second);
        QVERIFY(frame.Selection().objects().isEmpty());
        QCOMPARE(frame.Selected()->topLevelItemCount(), 0);
        shell::RegisteredDatabases().Unregister(second);
    }

    // The wizard has two frames with separate selections, one for objects and one for data tables.
    // A new database has to reach both.
    void wizardFramesAreEmptiedByAnotherDatabase()
    {
        TempDatabase other;
        model::TjxDatabase* second = addTestRegistration(23, QStringLiteral("Other"), other.path());
        second->Connect({});
        TMetaDataExtractForm form;
        form.SetDatabase(m_database);
        choose(form.ObjectsFrame(), 4, {QStringLiteral("P_ONE")});
        form.DataBox()->setChecked(true);
        choose(form.DataTablesFrame(), 2, {QStringLiteral("PARENT")});
        // With both types ticked, step 1 is the page of the meta objects.
        form.SetStepIndex(1);
        QCOMPARE(form.CurrentPage(), ExtractPage::MetaObjects);
        testsupport::saveWidgetPng(&form, QStringLiteral("extract-wizard-objects"));
        form.SetDatabase(second);
        QVERIFY(form.ObjectsFrame()->Selection().objects().isEmpty());
        QVERIFY(form.DataTablesFrame()->Selection().objects().isEmpty());
        second->Disconnect(true);
        shell::RegisteredDatabases().Unregister(second);
    }

    // The combo starts without a kind. Entering the page loads the first one directly, while a
    // later choice by the user waits for a timer.
    void kindComboLoadsAfterItsTimer()
    {
        TMetaDataExtractForm form;
        form.SetDatabase(m_database);
        QVERIFY(form.KindCombo()->currentIndex() < 0);
        form.SetStepIndex(1);
        // Entering the page loads the first kind at once.
        QCOMPARE(form.KindCombo()->currentText(), QStringLiteral("Domains"));
        QCOMPARE(form.ObjectsFrame()->Kind(), 1);
        QCOMPARE(form.KindCombo()->itemText(form.KindCombo()->count() - 1), QStringLiteral("Packages"));
        // Index 3 is the stored procedures, whose code is 4. Until the 400 ms are over the frame
        // must still show the domains, code 1.
        form.KindCombo()->setCurrentIndex(3);
        QVERIFY(form.KindTimer()->isActive());
        QCOMPARE(form.KindTimer()->interval(), 400);
        // This has to be checked before the event loop runs again, since the timer can fire only
        // there.
        QCOMPARE(form.ObjectsFrame()->Kind(), 1);
        // The repeated check lets the event loop run, so the timer gets its turn and the frame
        // switches to the procedures.
        QTRY_COMPARE(form.ObjectsFrame()->Kind(), 4);
        QCOMPARE(form.ObjectsFrame()->Available()->topLevelItemCount(), 3);
    }

    void dropStatementsDisableGeneratorsAndDescriptions()
    {
        TMetaDataExtractForm form;
        // Only metadata is ticked by default, so there are three steps and step 2 is the options
        // page.
        form.SetStepIndex(2);
        QCOMPARE(form.CurrentPage(), ExtractPage::ExtractOptions);
        QVERIFY(form.DropBox()->isEnabled());
        // Both boxes are ticked before Drop is. Their flags must then be missing because of Drop,
        // not because they were never asked for.
        form.GeneratorsBox()->setChecked(true);
        form.DescriptionsBox()->setChecked(true);
        QVERIFY(form.GeneratorsBox()->isEnabled() && form.DescriptionsBox()->isEnabled());
        QVERIFY(ExtractOptionsOf(form.Choices()).testFlag(model::TExtractOption::eopSetGenerators));
        form.DropBox()->setChecked(true);
        QVERIFY(!form.GeneratorsBox()->isEnabled());
        QVERIFY(!form.DescriptionsBox()->isEnabled());
        // Taken anew after the change: the disabled boxes must also have no effect on the options
        // handed to the extractor.
        const model::TExtractOptions options = ExtractOptionsOf(form.Choices());
        QVERIFY(!options.testFlag(model::TExtractOption::eopSetGenerators));
        QVERIFY(!options.testFlag(model::TExtractOption::eopExtractDescriptions));
        // The password stays out unless asked for.
        QVERIFY(!form.PasswordBox()->isChecked());
        QVERIFY(!options.testFlag(model::TExtractOption::eopIncludePassword));
    }

    // The same form runs twice, first with the data box off and then with it on, while the chosen
    // objects and tables stay the same.
    void twoChosenProceduresAndTheirDataOnlyWithExtractData()
    {
        BoxCatcher boxes;
        const QString file = m_fixture->folder() + QStringLiteral("/two.sql");
        auto form = wizardOn(m_database, file);
        choose(form->ObjectsFrame(), 4, {QStringLiteral("P_ONE"), QStringLiteral("P_TWO")});
        // The table is chosen although Data is unticked. The choice must be ignored in the first
        // run and still be there for the second.
        choose(form->DataTablesFrame(), 2, {QStringLiteral("CHILD")});
        QCOMPARE(extract(*form), QString());
        // The file did not exist before, so there is no question about replacing it and the
        // closing message is the only box.
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Extracting completed successfully!")});
        QString script = readText(file);
        QVERIFY(script.contains(QLatin1String("P_ONE")) && script.contains(QLatin1String("P_TWO")));
        QVERIFY2(!script.contains(QLatin1String("P_THREE")) && !script.contains(QLatin1String("CREATE TABLE")), qPrintable(script));
        QVERIFY2(!script.contains(QLatin1String("INSERT INTO")), qPrintable(script));
        // Default options: no password anywhere.
        QVERIFY(!script.contains(QLatin1String("PASSWORD")));
        QVERIFY(!script.contains(QLatin1String("masterkey")));
        // The labels show the progress of a run and have to be blank again once it has ended.
        for (QLabel* label : form->ProgressLabels())
            QVERIFY(label->text().isEmpty());

        // The script of the first run is now in the way. The catcher's standing answer lets the
        // run go on and replace it.
        form->DataBox()->setChecked(true);
        QCOMPARE(extract(*form), QString());
        script = readText(file);
        QVERIFY2(script.contains(QLatin1String("INSERT INTO CHILD")), qPrintable(script));
        // The code a'b from the first row of CHILD must come out with its quote doubled, or the
        // INSERT could not be read back.
        QVERIFY2(script.contains(QLatin1String("'a''b'")), qPrintable(script));
        QVERIFY(!script.contains(QLatin1String("INSERT INTO PARENT")));
    }

    // The script really drops objects, so the test works on a database of its own instead of the
    // shared one.
    void dropScriptOfChosenObjectsRuns()
    {
        BoxCatcher boxes;
        TempDatabase copy(Fixture);
        QVERIFY2(copy.isValid(), qPrintable(copy.errorText()));
        model::TjxDatabase* database = addTestRegistration(24, QStringLiteral("Copy"), copy.path());
        database->Connect({});
        const QString file = copy.folder() + QStringLiteral("/drop.sql");
        auto form = wizardOn(database, file);
        choose(form->ObjectsFrame(), 4, {QStringLiteral("P_ONE"), QStringLiteral("P_TWO")});
        // Choosing a view adds to the two procedures; loading another kind does not clear what was
        // chosen before.
        choose(form->ObjectsFrame(), 3, {QStringLiteral("V_PARENT")});
        form->DropBox()->setChecked(true);
        QCOMPARE(extract(*form), QString());
        // The embedded engine lets one process at a time open a database: ours lets go first.
        form.reset();
        database->Disconnect(true);
        shell::RegisteredDatabases().Unregister(database);
        const QString script = readText(file);
        QVERIFY2(script.contains(QLatin1String("DROP PROCEDURE P_ONE")), qPrintable(script));
        QString output;
        // The script is run against the copy it was taken from, to which it connects by itself.
        QVERIFY2(runScriptFile(file, &output), qPrintable(output + script));
        // The catalogue is read after the run. The chosen objects must be gone, and P_THREE shows
        // that nothing else of its kind went with them.
        const QString left = catalogue(copy.path());
        QVERIFY(!left.contains(QLatin1String("P_ONE")) && !left.contains(QLatin1String("V_PARENT")));
        QVERIFY(left.contains(QLatin1String("P_THREE")));
    }

    // The strongest check: the script of the whole fixture builds a second database, and both must
    // then agree in metadata, rows and generator value.
    void everythingRoundTripsIntoAFreshDatabase()
    {
        BoxCatcher boxes;
        const QString file = m_fixture->folder() + QStringLiteral("/all.sql");
        auto form = wizardOn(m_database, file);
        form->ExtractAllBox()->setChecked(true);
        form->PrivilegesBox()->setChecked(true);
        form->DataBox()->setChecked(true);
        form->DataTablesFrame()->LoadObjects(TablesKind);
        // Passing true moves every table without any highlighting, so PARENT and CHILD both
        // contribute their rows.
        form->DataTablesFrame()->MoveToSelected(true);
        QCOMPARE(extract(*form), QString());
        QString script = readText(file);
        QVERIFY2(script.contains(QLatin1String("PACKAGE PK")), qPrintable(script));
        QVERIFY(!script.contains(QLatin1String("PASSWORD")));
        const QString fresh = m_fixture->folder() + QStringLiteral("/fresh.fdb");
        // Must hold before the path is replaced. Otherwise the replacement would change nothing,
        // and the script would be run against the source itself.
        QVERIFY(script.contains(m_fixture->path()));
        script.replace(m_fixture->path(), fresh);
        const QString copy = m_fixture->folder() + QStringLiteral("/fresh.sql");
        QVERIFY(writeText(copy, script));
        QString output;
        QVERIFY2(runScriptFile(copy, &output), qPrintable(output));
        // The embedded engine lets one process at a time open a database: ours lets go first.
        form.reset();
        m_database->Disconnect(true);
        const QString sourceCatalogue = catalogue(m_fixture->path());
        const QString sourceRows = rows(m_fixture->path());
        // Connected again before the comparisons, because a failed check leaves the function and
        // later tests rely on this connection.
        m_database->Connect({});
        // Makes sure that the catalogue was read at all: two empty texts would compare as equal.
        QVERIFY(sourceCatalogue.contains(QLatin1String("CREATE TABLE PARENT")));
        QCOMPARE(catalogue(fresh), sourceCatalogue);
        const QString freshRows = rows(fresh);
        // Looks for the difficult values by themselves: a quote, bytes that are not text, and a
        // line break. This way a value lost from both listings is noticed.
        QVERIFY2(freshRows.contains(QLatin1String("O'Brien")) && freshRows.contains(QLatin1String("00FF27"))
                     && freshRows.contains(QLatin1String("line one\nline two")),
                 qPrintable(freshRows));
        QCOMPARE(freshRows, sourceRows);
    }

    // An existing script is replaced only when the user says so: No leaves it as it was and
    // starts nothing; Yes extracts into it.
    void anExistingScriptIsReplacedOnlyWhenTheUserSaysSo()
    {
        BoxCatcher boxes;
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("kept.sql"));
        const QString earlier = QStringLiteral("-- the user's own script\n");
        QVERIFY(writeText(file, earlier));
        auto form = wizardOn(m_database, file);
        // Code 6 stands for the generators; G_ID is a small choice that gives a short script.
        choose(form->ObjectsFrame(), 6, {QStringLiteral("G_ID")});
        // Sets what the catcher replies to the question. It stays in force until it is changed.
        boxes.answer = kito::ModalResult::No;
        // Called directly, because the extract helper would report a refused start as an error,
        // and here it is the expected result.
        form->ExtractClick();
        QVERIFY(!form->isRunning());
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY2(boxes.texts().first().contains(QLatin1String("kept.sql already exists")), qPrintable(boxes.texts().first()));
        QCOMPARE(readText(file), earlier);
        boxes.answer = kito::ModalResult::Yes;
        // The same form is used again, so answering No must leave it ready for another try.
        QCOMPARE(extract(*form), QString());
        QVERIFY(readText(file).contains(QLatin1String("G_ID")));
    }

    // A name with blanks at its ends names that file: the script goes there, and the file whose
    // name lacks the blanks is neither asked about nor touched.
    void theScriptGoesToTheFileNamedBlanksAndAll()
    {
        BoxCatcher boxes;
        QTemporaryDir folder;
        const QString neighbour = folder.filePath(QStringLiteral("kept.sql"));
        const QString earlier = QStringLiteral("-- the user's own script\n");
        QVERIFY(writeText(neighbour, earlier));
        // The first name ends with a blank and the second begins with one. Trimming either of them
        // would lead to the neighbour kept.sql.
        for (const QString& named : {QString(neighbour + QLatin1Char(' ')), folder.filePath(QStringLiteral(" kept.sql"))}) {
            auto form = wizardOn(m_database, named);
            choose(form->ObjectsFrame(), 6, {QStringLiteral("G_ID")});
            QCOMPARE(extract(*form), QString());
            QCOMPARE(boxes.texts().last(), QStringLiteral("Extracting completed successfully!"));
            QVERIFY(readText(named).contains(QLatin1String("G_ID")));
        }
        // The texts of both runs are searched together. Neither file existed, so a question about
        // replacing could only have been about the neighbour.
        QVERIFY2(!boxes.texts().join(u'|').contains(QLatin1String("already exists")), qPrintable(boxes.texts().join(u'|')));
        QCOMPARE(readText(neighbour), earlier);
    }

    void scriptEditorTargetIsAPrivateFile()
    {
        BoxCatcher boxes;
        // The empty name would disable Extract while saving to a file. The next line switches to
        // the script editor, where no name is needed.
        auto form = wizardOn(m_database, QString());
        form->SetSaveToFile(false);
        choose(form->ObjectsFrame(), 6, {QStringLiteral("G_ID")});
        QCOMPARE(extract(*form), QString());
        // The form chose this file itself, so its name has to be asked for.
        const QString file = form->LastFileName();
        QVERIFY(!file.isEmpty());
        // The name must not be the fixed one a plain default would give.
        QVERIFY(!file.endsWith(QLatin1String("/extract.sql")));
        // Masks out the owner's rights; none of the read or write rights for the group and for
        // others may be left.
        QCOMPARE(QFile::permissions(file) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
        QVERIFY(readText(file).contains(QLatin1String("G_ID")));
        // The file outlives the run, so the test removes it.
        QFile::remove(file);
    }

    // A script that cannot hold a column or a value does not end with "completed successfully":
    // the box names what is missing.
    void valuesTheScriptCannotHoldAreNamed()
    {
        BoxCatcher boxes;
        // The table has two columns that can cause a gap: A is an array of three integers, and B
        // holds binary data.
        TempDatabase held(QStringLiteral("CREATE TABLE HELD (ID INTEGER NOT NULL, A INTEGER [1:3], B BLOB SUB_TYPE BINARY);"));
        QVERIFY2(held.isValid(), qPrintable(held.errorText()));
        {
            // The attachment is confined to this block, so it is closed before the registered
            // database connects.
            fb::Attachment attachment = fb::Attachment::attach(held.path(), {QStringLiteral("user_name=SYSDBA")});
            fb::Transaction transaction(attachment);
            transaction.start();
            fb::Statement insert(attachment);
            insert.prepare(transaction, QStringLiteral("INSERT INTO HELD (ID, B) VALUES (1, ?)"));
            // A value of 5600000 bytes, passed as a parameter because it is far too long to be
            // written out in a statement.
            insert.setParameter(0, QByteArray(5600000, 'x'));
            insert.execute(transaction);
            transaction.commit();
        }
        model::TjxDatabase* database = addTestRegistration(26, QStringLiteral("Held"), held.path());
        database->Connect({});
        const QString file = held.folder() + QStringLiteral("/held.sql");
        auto form = wizardOn(database, file);
        form->DataBox()->setChecked(true);
        choose(form->DataTablesFrame(), 2, {QStringLiteral("HELD")});
        QCOMPARE(extract(*form), QString());
        // The array is named once for the whole table, while the blob is named with its row and
        // its size, since only that one value is affected.
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Extracting completed, but the script does not hold every value. "
                                                           "Not written: array column A of table HELD; HELD.B in row 1 "
                                                           "(5600000 bytes).")});
        // The row is still written: A is absent from the column list, and NULL stands where the
        // large value would be.
        QVERIFY(readText(file).contains(QLatin1String("INSERT INTO HELD (ID, B) VALUES (1, NULL);")));
        form.reset();
        database->Disconnect(true);
        shell::RegisteredDatabases().Unregister(database);
    }

    // Stop while the rows of a table are written: the file of an earlier run stays as it was and
    // nothing is left beside it; a second run then writes the file whole.
    void stopKeepsTheOldFileAndASecondRunSucceeds()
    {
        BoxCatcher boxes;
        // Inserts 200000 rows with 80 characters each, numbered from 0 to 199999, so that the run
        // lasts long enough to be stopped while it writes them.
        TempDatabase rows(QStringLiteral(
            "CREATE TABLE MANY (ID INTEGER NOT NULL PRIMARY KEY, S VARCHAR(100));\n"
            "SET TERM ^;\n"
            "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 200000) DO BEGIN "
            "INSERT INTO MANY VALUES (:I, LPAD('', 80, 'x')); I = I + 1; END END^\n"
            "SET TERM ;^\nCOMMIT;\n"));
        QVERIFY2(rows.isValid(), qPrintable(rows.errorText()));
        model::TjxDatabase* database = addTestRegistration(25, QStringLiteral("Rows"), rows.path());
        database->Connect({});
        const QString file = rows.folder() + QStringLiteral("/rows.sql");
        const QString earlier = QStringLiteral("-- the script of an earlier run\n");
        QVERIFY(writeText(file, earlier));
        auto form = wizardOn(database, file);
        form->DataBox()->setChecked(true);
        choose(form->DataTablesFrame(), 2, {QStringLiteral("MANY")});
        // Watched here and not through the extract helper, because the test has to act while the
        // run is still going on.
        QSignalSpy finished(form.get(), &TMetaDataExtractForm::extractionFinished);
        form->ExtractClick();
        // Already true right after the call: the run goes on by itself while the form stays
        // usable.
        QVERIFY(form->isRunning());
        QVERIFY(form->StopB()->isEnabled());
        QVERIFY(!form->FinishB()->isEnabled());
        int target = 1;
        // The steps are locked during a run. The same question is asked again after the stop, when
        // the answer must be yes.
        QVERIFY(!form->ExpertTree()->CanChange(target));
        // Stopped once the rows are being written.
        QVERIFY(QTest::qWaitFor([&] { return !form->ProgressLabels().at(2)->text().isEmpty() || !finished.isEmpty(); }, 120000));
        testsupport::saveWidgetPng(form.get(), QStringLiteral("extract-wizard-running"));
        form->StopB()->click();
        QVERIFY(!finished.isEmpty() || finished.wait(120000));
        // If the run had finished first, the rest of the test would say nothing about stopping, so
        // that case is reported as such.
        QVERIFY2(!finished.first().at(0).toBool(), "the run ended before Stop");
        // The second argument tells a stop by the user apart from a failure; the first is false in
        // both cases.
        QVERIFY(finished.first().at(1).toBool());
        QCOMPARE(readText(file), earlier);
        // The pattern also finds names that continue after "rows.sql", and hidden files are
        // included, so a partly written file left beside the script would be listed.
        QCOMPARE(QDir(rows.folder()).entryList({QStringLiteral("rows.sql*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("rows.sql")});
        // The earlier script was replaced only once the user said so.
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY2(boxes.texts().first().contains(QLatin1String("already exists")), qPrintable(boxes.texts().first()));
        for (QLabel* label : form->ProgressLabels())
            QVERIFY(label->text().isEmpty());

        QVERIFY(form->ExpertTree()->CanChange(target));
        // The data choice is emptied and only the table's definition is chosen, so the second run
        // is short.
        form->DataTablesFrame()->MoveToAvailable(true);
        choose(form->ObjectsFrame(), 2, {QStringLiteral("MANY")});
        QCOMPARE(extract(*form), QString());
        QVERIFY(readText(file).contains(QLatin1String("CREATE TABLE MANY")));
        // The three boxes are the question of the first run, the question of the second, and the
        // closing message. Stopping shows none of its own.
        QCOMPARE(boxes.texts().size(), 3);
        QCOMPARE(boxes.texts().last(), QStringLiteral("Extracting completed successfully!"));
        form.reset();
        database->Disconnect(true);
        shell::RegisteredDatabases().Unregister(database);
    }
};

// Forms, frames and pictures of them need a full QApplication, which this main function creates
// before it runs the tests.
QTEST_MAIN(ExtractWizardTest)
#include "tst_extractwizard.moc"
