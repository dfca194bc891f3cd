// The table wizards' and the duplicate's windows on an embedded database: default names, the
// key column unticked for UPDATE, creating and then altering the procedures with grants, no
// DELETE for a table without a key, hand edits kept unless the user agrees, the view of a table
// with a blank in its name, the missing-table message, and a table duplicated with an unticked
// foreign key and a renamed index, in the same and into a second database.
#include "editors/ui/TCreateProcFromTableF.h"
#include "editors/ui/TCreateViewFromTableForm.h"
#include "editors/ui/TDuplicateForm.h"
#include "kito/ui/TkitoEnhTreeView.h"
#include "kito/ui/TkitoImageComboBox.h"
#include "editors/ui/TableWizardsRegistration.h"
#include "editors/ui/WizardPieces.h"
#include "editors/TableEditorRules.h"
#include "model/MetadataFixture.h"
#include "model/CatalogueRow.h"
#include "model/CatalogueSession.h"
#include "model/Options.h"
#include "model/TjxDatabase.h"
#include "model/ui/CompileDialog.h"
#include "shell/ObjectEditorRegistry.h"
#include "shell/ui/DatabaseSequence.h"
#include "sql/ui/TEditFrame.h"
#include "sql/ui/TSQLMemo.h"
#include "support/BoxAnswers.h"
#include "support/StubExplorerService.h"
#include "support/TempDatabase.h"
#include "support/WidgetSnapshot.h"

#include <QCheckBox>
#include <QScopeGuard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QtTest>

using namespace editors;

namespace {

// Returns the database whether or not the connection succeeded; initTestCase checks IsConnected
// afterwards. The settings and password must be in place before Connect is called.
std::unique_ptr<model::TjxDatabase> connectTo(const QString& path)
{
    auto database = std::make_unique<model::TjxDatabase>();
    database->settings().connectionString = path;
    database->settings().userName = QStringLiteral("SYSDBA");
    database->setPassword(QStringLiteral("masterkey"));
    database->Connect({});
    return database;
}

// Runs a query and collects its first column, in the order the query returns it. Queries with
// several rows therefore need an ORDER BY for the comparison to be stable.
QStringList names(model::TjxDatabase& database, const QString& sql)
{
    QStringList result;
    database.catalogueSession()->read(sql, {}, [&](const model::CatalogueRow& row) { result << row.name(0); });
    return result;
}

// Records the change notices the explorer would hand to the open windows.
struct NoticeRecorder : testsupport::StubExplorerService {
    // One entry per call, in the order of the calls, as name|type|part, for example
    // NOKEY_View|2|15.
    QStringList notices;
    void notifyObjectChanged(const QString& name, int type, int part) override
    {
        notices << QStringLiteral("%1|%2|%3").arg(name).arg(type).arg(part);
    }
};

} // namespace

// Drives the real windows, mostly by calling their actions directly, and then checks the system
// tables. The databases, the global options and the dialog driver are shared by all tests and set
// up once; objects that one test creates remain for those after it, so the names must not clash.
class TstTableWizardForms : public QObject {
    Q_OBJECT
private:
    // Declared first and so destroyed last, after the databases and everything else that may use
    // the directory.
    QTemporaryDir m_home;
    std::unique_ptr<testsupport::TempDatabase> m_file;
    std::unique_ptr<testsupport::TempDatabase> m_secondFile;
    std::unique_ptr<model::TjxDatabase> m_database;
    std::unique_ptr<model::TjxDatabase> m_second;
    // The global options as they were before the tests, put back at the end.
    model::Options m_options;
    // The driver that was in place before, returned when the test's own was set.
    shell::CompileDialogDriver m_driver;
    // The error text of the last compile dialog. The checks print it when a wizard did not finish,
    // since the dialog itself is gone by then.
    QString m_compileError;

private slots:
    void initTestCase()
    {
        // Set before any database is connected or any option read, so that the test works in its
        // temporary directory and not in the user's.
        qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
        // The extra objects serve single tests: "a b" the view wizard, NOKEY the missing key, and
        // IX_ORDER_M gives ORDER the second index that the duplicate's tree is expected to show.
        m_file = std::make_unique<testsupport::TempDatabase>(
            testfixture::metadataScript()
            + QStringLiteral("CREATE TABLE \"a b\" (ID INTEGER NOT NULL PRIMARY KEY, \"Note\" VARCHAR(10));\n"
                             "CREATE TABLE NOKEY (A INTEGER, B VARCHAR(5));\n"
                             "CREATE INDEX IX_ORDER_M ON \"ORDER\" (M_ID);\ncommit;\n"));
        QVERIFY2(m_file->isValid(), qPrintable(m_file->errorText()));
        // This database has no ORDER table. It holds a table with a key of two columns, an
        // exception and a sequence, all in place before ORDER is duplicated into it.
        m_secondFile = std::make_unique<testsupport::TempDatabase>(
            QStringLiteral("CREATE TABLE \"MixedCase\" (\"Id\" INTEGER NOT NULL, \"Part\" SMALLINT NOT NULL,\n"
                           "  CONSTRAINT PK_M2 PRIMARY KEY (\"Id\", \"Part\"));\n"
                           "CREATE EXCEPTION E_BAD 'bad';\nCREATE SEQUENCE GEN_ORDER;\ncommit;\n"));
        QVERIFY2(m_secondFile->isValid(), qPrintable(m_secondFile->errorText()));
        m_database = connectTo(m_file->path());
        m_second = connectTo(m_secondFile->path());
        // connectTo does not report a failure itself, so this is where a bad connection stops the
        // test case.
        QVERIFY(m_database->IsConnected() && m_second->IsConnected());
        // Copied before the next line changes the global options; the other way round, the changed
        // value would be put back at the end.
        m_options = model::GlobalOptions();
        model::GlobalOptions().ConfirmCompileSuccess = false;
        // Takes the user's place when a compile dialog comes up, which would otherwise wait for
        // input. The error text has to be read before the dialog is closed. Rolling back keeps a
        // failed run from leaving anything in the shared database.
        m_driver = shell::setCompileDialogDriver([this](model::CompileDialog& dialog) {
            m_compileError = dialog.errorView()->toPlainText();
            dialog.rollbackAndClose();
        });
    }

    void cleanupTestCase()
    {
        // The driver captures this object, so it must be replaced before the object goes away. The
        // options and the registry are global as well and are returned to a neutral state.
        shell::setCompileDialogDriver(m_driver);
        model::GlobalOptions() = m_options;
        shell::objectEditors().clear();
        m_database->Disconnect(true);
        m_second->Disconnect(true);
    }

    // Qt calls this before every test and every data row, so an old error text cannot turn up in
    // the message of a later failure.
    void init() { m_compileError.clear(); }

    void registersTheThreeDialogs()
    {
        // Fills the global registry, which cleanupTestCase clears again.
        registerTableWizards();
        for (const auto dialog :
             {shell::ObjectDialog::TableProcedures, shell::ObjectDialog::TableView, shell::ObjectDialog::Duplicate})
            QVERIFY(shell::objectEditors().hasDialog(dialog));
    }

    void missingTableIsRefused()
    {
        // Records the texts of the message boxes and keeps them from waiting for a click.
        testsupport::BoxAnswers boxes;
        // Three ways to have no table: an empty name, no database at all, and a name the catalogue
        // does not know. Each must return false and show exactly one box, hence three texts.
        QVERIFY(!CreateProceduresForTable(m_database.get(), QString()));
        QVERIFY(!CreateViewForTable(nullptr, QStringLiteral("ORDER")));
        QVERIFY(!CreateProceduresForTable(m_database.get(), QStringLiteral("NO_SUCH_TABLE")));
        QCOMPARE(boxes.texts.size(), 3);
        for (const QString& text : boxes.texts)
            QVERIFY2(text.contains(QStringLiteral("Invalid database or table name!")), qPrintable(text));
    }

    void proceduresAreCreatedThenAltered()
    {
        // The first round creates the four procedures. The second finds them in the catalogue and
        // has to alter them, since creating them again would fail.
        for (int round = 0; round < 2; ++round) {
            TCreateProcFromTableF dialog;
            // Database and table come first, as Prepare works from both: it loads the columns and
            // fills in the names and texts that are checked below.
            dialog.SetDatabase(m_database.get());
            dialog.SetTableName(QStringLiteral("ORDER"));
            QVERIFY(dialog.Prepare());
            QCOMPARE(dialog.nameEdit(WizardProcedure::Select)->text(), QStringLiteral("ORDER_S"));
            QCOMPARE(dialog.nameEdit(WizardProcedure::Delete)->text(), QStringLiteral("ORDER_D"));
            // The key comes first in ORDER and must not be offered as a value to set, so it is
            // unticked; the column after it is an ordinary one and ticked.
            const QList<WizardColumn> update = dialog.columnList(WizardProcedure::Update)->columns();
            QCOMPARE(update[0].name, QStringLiteral("ID"));
            QVERIFY(!update[0].ticked);
            QVERIFY(update[1].ticked);
            // The quotes matter: ORDER is a reserved word, and without them the statement would
            // not compile.
            QVERIFY(dialog.textEditor(WizardProcedure::Update)->GetText().contains(QStringLiteral("UPDATE \"ORDER\"")));
            // Both rounds would save under the same name, so one picture is enough.
            if (round == 0)
                testsupport::saveWidgetPng(&dialog, QStringLiteral("create_procedures"));
            dialog.actCreateExecute();
            QVERIFY2(dialog.result() == QDialog::Accepted, qPrintable(m_compileError));
        }
        // The test ticks nothing for grants, so this also shows that the wizard grants execution
        // to PUBLIC unless told otherwise.
        QCOMPARE(names(*m_database,
                       QStringLiteral("select RDB$RELATION_NAME from RDB$USER_PRIVILEGES where RDB$USER = 'PUBLIC' "
                                      "and RDB$PRIVILEGE = 'X' and RDB$RELATION_NAME starting 'ORDER_' order by 1")),
                 (QStringList{"ORDER_D", "ORDER_I", "ORDER_S", "ORDER_U"}));
    }

    void tableWithoutKeyOffersNoDelete()
    {
        TCreateProcFromTableF dialog;
        dialog.SetDatabase(m_database.get());
        dialog.SetTableName(QStringLiteral("NOKEY"));
        QVERIFY(dialog.Prepare());
        // The check box stays visible but disabled, and its tooltip gives the reason.
        QCheckBox* remove = dialog.procedureCheck(WizardProcedure::Delete);
        QVERIFY(!remove->isEnabled());
        QVERIFY(!remove->isChecked());
        QVERIFY(remove->toolTip().contains(QStringLiteral("no primary key")));
        // Unticking the other three leaves nothing to create.
        QVERIFY(dialog.createAction()->isEnabled());
        // DELETE is unticked already, so with these three gone no procedure is left and the create
        // action must be disabled.
        for (auto kind : {WizardProcedure::Select, WizardProcedure::Insert, WizardProcedure::Update})
            dialog.procedureCheck(kind)->setChecked(false);
        QVERIFY(!dialog.createAction()->isEnabled());
    }

    // Follows one text through three changes of its inputs: a refused replacement, an agreed one,
    // and one after that which needs no question.
    void handEditIsKeptUnlessAgreed()
    {
        TCreateProcFromTableF dialog;
        dialog.SetDatabase(m_database.get());
        dialog.SetTableName(QStringLiteral("ORDER"));
        QVERIFY(dialog.Prepare());
        sql::TEditFrame* editor = dialog.textEditor(WizardProcedure::Select);
        // Counts as a hand edit, which from now on protects the text against being regenerated
        // silently.
        editor->EditM->append(QStringLiteral("\n/* mine */"));
        // Typing does not regenerate.
        QVERIFY(editor->GetText().endsWith(QStringLiteral("/* mine */")));
        {
            testsupport::BoxAnswers boxes;
            // The answer is No: the new name stays in its field, but the edited text is left
            // alone. The block ends the recorder's life, so the next one starts counting from
            // zero.
            boxes.answers = {kito::ModalResult::No};
            dialog.nameEdit(WizardProcedure::Select)->setText(QStringLiteral("SEL_ORDER"));
            QCOMPARE(boxes.texts.size(), 1);
            QVERIFY(editor->GetText().endsWith(QStringLiteral("/* mine */")));
        }
        {
            testsupport::BoxAnswers boxes;
            boxes.answers = {kito::ModalResult::Yes};
            // Changing the ticks would regenerate the text as well, so the question comes again.
            // With Yes the text is rebuilt from the current inputs, including the name SEL_ORDER
            // from the refused step.
            dialog.columnList(WizardProcedure::Select)->SetAllChecks(WizardColumnList::Ticks::Invert);
            QCOMPARE(boxes.texts.size(), 1);
            QVERIFY(editor->GetText().startsWith(QStringLiteral("CREATE PROCEDURE SEL_ORDER\n")));
        }
        // After the replacement the text is generated again without a question.
        testsupport::BoxAnswers none;
        // The replaced text is no longer an edited one, so a new name goes straight into it. No
        // answer is prepared, and no box may appear.
        dialog.nameEdit(WizardProcedure::Select)->setText(QStringLiteral("SEL_AGAIN"));
        QVERIFY(none.texts.isEmpty());
        QVERIFY(editor->GetText().startsWith(QStringLiteral("CREATE PROCEDURE SEL_AGAIN\n")));
    }

    void viewOfTableWithBlank()
    {
        TCreateViewFromTableForm dialog;
        dialog.SetDatabase(m_database.get());
        dialog.SetTableName(QStringLiteral("a b"));
        QVERIFY(dialog.Prepare());
        // The name field shows the plain name, while the SQL below carries it in quotes.
        QCOMPARE(dialog.viewNameEdit()->text(), QStringLiteral("a b_View"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Create View From Table a b"));
        QVERIFY(dialog.textEditor()->GetText().startsWith(QStringLiteral("CREATE VIEW \"a b_View\"(\n")));
        // A view cannot be made without a name: clearing the field disables the action, and
        // filling it in enables it again.
        dialog.viewNameEdit()->clear();
        QVERIFY(!dialog.createAction()->isEnabled());
        dialog.viewNameEdit()->setText(QStringLiteral("a b_View"));
        QVERIFY(dialog.createAction()->isEnabled());
        dialog.actCreateExecute();
        QVERIFY2(dialog.result() == QDialog::Accepted, qPrintable(m_compileError));
        // The name is compared with its case and blank, which shows that it reached the catalogue
        // exactly as typed.
        QCOMPARE(names(*m_database, QStringLiteral("select RDB$RELATION_NAME from RDB$RELATIONS "
                                                   "where RDB$RELATION_NAME = 'a b_View'")),
                 QStringList{"a b_View"});
    }

    // A view or procedures made from a table are announced, so that the table's open editor
    // lists them on its Dependencies page at once.
    void wizardsAnnounceWhatTheyMade_data()
    {
        // The procedures' row expects a single notice, naming NOKEY_U, although the wizard makes
        // three procedures.
        QTest::addColumn<bool>("view");
        QTest::addColumn<QString>("notice");
        QTest::newRow("view") << true << "NOKEY_View|2|15";
        QTest::newRow("procedures") << false << "NOKEY_U|3|15";
    }
    void wizardsAnnounceWhatTheyMade()
    {
        QFETCH(bool, view);
        QFETCH(QString, notice);
        // Must outlive its registration. The guard is declared after it and so runs before the
        // recorder is destroyed, even when a check leaves the test early.
        NoticeRecorder recorder;
        shell::setExplorerService(&recorder);
        const auto restore = qScopeGuard([] { shell::setExplorerService(nullptr); });
        // Generic because the two wizards are separate classes that merely share these calls. It
        // gives false both when Prepare fails and when the compile does not end in acceptance.
        const auto create = [this](auto& dialog) {
            dialog.SetDatabase(m_database.get());
            dialog.SetTableName(QStringLiteral("NOKEY"));
            if (!dialog.Prepare())
                return false;
            dialog.actCreateExecute();
            return dialog.result() == QDialog::Accepted;
        };
        TCreateViewFromTableForm viewWizard;
        TCreateProcFromTableF procedureWizard;
        QVERIFY2(view ? create(viewWizard) : create(procedureWizard), qPrintable(m_compileError));
        // Comparing the whole list also rules out a second notice.
        QCOMPARE(recorder.notices, QStringList(notice));
        const QStringList parts = notice.split(u'|');
        // Feeds the recorded notice to the rule that decides what an open editor of NOKEY has to
        // reload, and expects the Dependencies page to be among it.
        QVERIFY(TableChangeFor(QStringLiteral("NOKEY"), parts[0], parts[1].toInt(), parts[2].toInt()).dependenciesPage);
    }

    void duplicateTableWithoutForeignKeyAndRenamedIndex()
    {
        TDuplicateForm dialog;
        // Reads ORDER and builds the tree of its parts; the copy's name is the root, and the names
        // below are derived from it.
        dialog.Prepare(DuplicateKind::Table, QStringLiteral("ORDER"), QStringLiteral("ORDER_COPY"), *m_database);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Duplicate object [ORDER]"));
        QTreeWidgetItem* root = dialog.tree()->topLevelItem(0);
        QCOMPARE(root->text(0), QStringLiteral("ORDER_COPY"));
        QTreeWidgetItem* keys = nullptr;
        QTreeWidgetItem* indices = nullptr;
        // Finds the groups by their captions, so the test does not depend on their order in the
        // tree.
        for (int index = 0; index < root->childCount(); ++index) {
            if (root->child(index)->text(0) == QLatin1String("Foreign Keys"))
                keys = root->child(index);
            if (root->child(index)->text(0) == QLatin1String("Indexes"))
                indices = root->child(index);
        }
        QVERIFY(keys && indices);
        QCOMPARE(indices->childCount(), 2);
        // This index is named after the copy and not after the original, whose index names are
        // still taken in this database.
        QCOMPARE(indices->child(1)->text(0), QStringLiteral("IDX_ORDER_COPY1"));
        // The user unticks the foreign key with one click on its box, which also selects it; the
        // groups carry no box; Space unticks and ticks the second index back.
        dialog.show();
        // The tree needs its real geometry before a click can be aimed at a check box, and keys
        // reach it only in a shown window.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        kito::TkitoEnhTreeView* tree = dialog.tree();
        QVERIFY(!tree->topLevelItem(0)->data(0, Qt::CheckStateRole).isValid());
        QVERIFY(!keys->data(0, Qt::CheckStateRole).isValid());
        QTreeWidgetItem* key = keys->child(0);
        QCOMPARE(kito::TkitoEnhTreeView::GetCheckState(key), Qt::Checked);
        // Brings the item into view first, since CheckArea is given in viewport coordinates and a
        // click outside the viewport would miss.
        tree->scrollToItem(key);
        const QPoint box = tree->CheckArea(key).center();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, box);
        // One click has to do both, select the row and change its box.
        QCOMPARE(tree->currentItem(), key);
        QCOMPARE(kito::TkitoEnhTreeView::GetCheckState(key), Qt::Unchecked);
        // The item's own state is what a reader of the plain Qt item sees, so it must agree with
        // the tree's answer.
        QCOMPARE(key->checkState(0), Qt::Unchecked);
        tree->setFocus();
        tree->setCurrentItem(indices->child(1));
        QTest::keyClick(tree, Qt::Key_Space);
        QCOMPARE(kito::TkitoEnhTreeView::GetCheckState(indices->child(1)), Qt::Unchecked);
        // The second Space ticks the index again, so it is still part of the copy and is expected
        // in the last check.
        QTest::keyClick(tree, Qt::Key_Space);
        QCOMPARE(kito::TkitoEnhTreeView::GetCheckState(indices->child(1)), Qt::Checked);
        // Space on a group must not give it a check box: its check state has to remain unset.
        tree->setCurrentItem(keys);
        QTest::keyClick(tree, Qt::Key_Space);
        QVERIFY(!keys->data(0, Qt::CheckStateRole).isValid());
        // Stands for the user editing the name in the tree. The statement shown for the item must
        // follow, with quotes because of the blanks.
        indices->child(0)->setText(0, QStringLiteral("IX by price"));
        dialog.tree()->setCurrentItem(indices->child(0));
        QVERIFY(dialog.statementView()->GetText().contains(QStringLiteral("\"IX by price\"")));
        testsupport::saveWidgetPng(&dialog, QStringLiteral("duplicate_object"));
        dialog.OkClick();
        QVERIFY2(dialog.result() == QDialog::Accepted, qPrintable(m_compileError));
        // No FOREIGN KEY in the list: the unticked key was left out, while the primary key and NOT
        // NULL were copied.
        QCOMPARE(names(*m_database, QStringLiteral("select RDB$CONSTRAINT_TYPE from RDB$RELATION_CONSTRAINTS "
                                                   "where RDB$RELATION_NAME = 'ORDER_COPY' order by 1")),
                 (QStringList{"NOT NULL", "PRIMARY KEY"}));
        // The renamed index exists under its new name, and the one that was unticked and ticked
        // again was created too.
        QCOMPARE(names(*m_database, QStringLiteral("select RDB$INDEX_NAME from RDB$INDICES where RDB$INDEX_NAME "
                                                   "in ('IX by price', 'IDX_ORDER_COPY1') order by 1")),
                 (QStringList{"IDX_ORDER_COPY1", "IX by price"}));
    }

    void duplicateIntoSecondDatabase()
    {
        TDuplicateForm dialog;
        dialog.Prepare(DuplicateKind::Table, QStringLiteral("ORDER"), QStringLiteral("ORDER_COPY2X"), *m_database);
        // The target is chosen after Prepare, so the window has to carry what it read from the
        // first database over to the second.
        dialog.selectTarget(m_second.get());
        dialog.OkClick();
        QVERIFY2(dialog.result() == QDialog::Accepted, qPrintable(m_compileError));
        // Triggers are named after the copy and their event, AI for after insert and BI for before
        // insert. The second BI trigger would clash with the first and gets a number, BI1.
        QCOMPARE(names(*m_second, QStringLiteral("select RDB$TRIGGER_NAME from RDB$TRIGGERS where "
                                                 "RDB$RELATION_NAME = 'ORDER_COPY2X' order by 1")),
                 (QStringList{"ORDER_COPY2X_AI", "ORDER_COPY2X_BI", "ORDER_COPY2X_BI1"}));
    }

    void extractionErrorShowsNoDialog()
    {
        testsupport::BoxAnswers boxes;
        // Never connected, so reading the table must fail. The function has to report that in one
        // message box and return false instead of opening an empty window.
        auto closed = std::make_unique<model::TjxDatabase>();
        QVERIFY(!DuplicateObjectDialog(model::ObjectKind::Table, QStringLiteral("ORDER"), QStringLiteral("X"),
                                       closed.get()));
        QCOMPARE(boxes.texts.size(), 1);
    }
};

// Unlike the compile test, this one needs a full application object, because it creates widgets.
QTEST_MAIN(TstTableWizardForms)
#include "tst_tablewizardforms.moc"
