// The procedure editor offscreen on an embedded database: a body-only procedure built in the
// parameter tree compiles, reopens and alters; server errors are marked on the editor's line
// or named in the header banner; runs bind NULL, show an executable procedure's exception and
// keep the transaction for Rollback; the dependants warning recompiles a caller; parameter
// descriptions keep an apostrophe; the explorer's registry reaches the editor.
#include "editors/ui/ProcedureEditorRegistration.h"
#include "editors/ui/TProcViewForm.h"
#include "editors/ui/TfrmParamsWarning.h"
#include "editors/ui/ObjectTextPages.h"
#include "editors/ui/TfmPrintParams.h"
#include "shell/PrintHooks.h"
#include "editors/ui/ProcedureOperationsPage.h"
#include "kito/ui/DialogRunner.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TkitoCalculatorForm.h"
#include "kito/ui/TkitoEdit.h"
#include "kito/ui/TMessageForm.h"
#include "kito/ui/TkitoListView.h"
#include "model/MetadataFixture.h"
#include "model/PsqlParser.h"
#include "model/Options.h"
#include "model/TaggedStream.h"
#include "model/TjxDatabase.h"
#include "model/ui/CompileDialog.h"
#include "shell/ExplorerService.h"
#include "kito/TkitoDataSet.h"
#include "shell/ExportFormatRegistry.h"
#include "shell/ObjectEditorRegistry.h"
#include "shell/ProcedureHooks.h"
#include "shell/ui/DatabaseSequence.h"
#include "shell/ui/ShellWindowServices.h"
#include "shell/ui/TjxTreeView.h"
#include "sql/ui/TEditFrame.h"
#include "sql/ui/TSQLMemo.h"
#include "sql/ui/TDateTimeEditFrame.h"
#include "sql/ui/TfrmInputParams.h"
#include "support/StubExplorerService.h"
#include "FirstValue.h"
#include "IsqlExtract.h"
#include "support/TempDatabase.h"
#include "support/WidgetSnapshot.h"

#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QHeaderView>
#include <QIODevice>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

using namespace editors;

namespace {

// Answers every message box with Yes and remembers its text.
struct Boxes {
    // Tests compare the size of this list as well as its last text, to see that one refusal asks
    // exactly once.
    QStringList asked;
    Boxes()
    {
        // The runner holds a pointer to this object, so the object must stay in place while
        // installed and the destructor has to take the runner out again.
        kito::setMessageBoxRunner([this](kito::TMessageForm& box) {
            // The text is read as a property, so it does not matter which widget class shows the
            // message; a box without that child adds an empty text, and the count still holds.
            const QWidget* message = box.findChild<QWidget*>(QStringLiteral("Message"));
            asked << (message ? message->property("text").toString() : QString());
            return kito::ModalResult::Yes;
        });
    }
    ~Boxes() { kito::setMessageBoxRunner({}); }
};

// Commits what the compile dialog can commit, rolls back the rest; remembers the captions and
// the statements.
struct Dialogs {
    QStringList captions;
    QStringList statements;
    Dialogs()
    {
        // Stands in for the user in every compile dialog. The captions and step texts are taken
        // before the commit, while the dialog still holds its list.
        shell::setCompileDialogDriver([this](model::CompileDialog& dialog) {
            captions << dialog.windowTitle();
            for (int i = 0; i < dialog.stepList()->topLevelItemCount(); ++i)
                statements << dialog.stepList()->topLevelItem(i)->text(0);
            // A commit the runner refuses leaves the dialog open.
            dialog.commitAndClose();
            if (dialog.isVisible())
                dialog.rollbackAndClose();
        });
    }
    ~Dialogs() { shell::setCompileDialogDriver({}); }
};

// A registered export format for the test's lifetime: "name|name" and "value|value" lines; a
// row holding "boom" makes the writer fail.
struct LinesFormat {
    // Rows are written straight to the given file name. A failure is thrown after the field names
    // have been written, so the exporter has a half-written file to deal with.
    class Writer : public shell::ExportWriter {
    public:
        void SetDataset(kito::TkitoDataSet* dataset) override { m_dataset = dataset; }
        void SetFileName(const QString& fileName) override { m_fileName = fileName; }
        void SetCodePage(const QString&) override {}
        bool Execute() override
        {
            // What a program killed now would leave in sight beside the user's file.
            shownBeside = QFileInfo(m_fileName).dir().entryList(QDir::Files);
            QFile output(m_fileName);
            if (!output.open(QIODevice::WriteOnly))
                throw std::runtime_error("cannot open the file");
            QStringList names;
            for (int i = 0; i < m_dataset->FieldCount(); ++i)
                names << m_dataset->Field(i)->FieldName();
            output.write(names.join(u'|').toUtf8() + '\n');
            // Walks the dataset with its own cursor from the first row, so the result does not
            // depend on where the cursor stood before.
            for (m_dataset->First(); !m_dataset->Eof(); m_dataset->Next()) {
                QStringList texts;
                for (int i = 0; i < m_dataset->FieldCount(); ++i) {
                    const QVariant value = m_dataset->FieldValue(i);
                    // NULL gets a text of its own; otherwise it could not be told from an empty
                    // string in the file.
                    texts << (value.isNull() ? QStringLiteral("<null>") : value.toString());
                }
                if (texts.contains(QStringLiteral("boom")))
                    throw std::runtime_error("the writer gave up");
                output.write(texts.join(u'|').toUtf8() + '\n');
            }
            return true;
        }
        void Stop() override {}

    private:
        kito::TkitoDataSet* m_dataset = nullptr;
        QString m_fileName;
    };
    // Static because the export creates its own writer, and the test has no pointer to it to ask
    // afterwards.
    static inline QStringList shownBeside;
    LinesFormat()
    {
        // The factory makes a fresh writer per call, so no dataset or file name is carried from
        // one export into the next.
        shell::exportFormats().add({.name = QStringLiteral("lines"), .caption = QStringLiteral("Lines"),
                                    .extension = QStringLiteral("txt"), .fileFilter = QStringLiteral("Lines (*.txt)"),
                                    .createWriter = [] { return std::make_unique<Writer>(); }});
    }
    // The registry is shared by the whole program, so a format left behind would enable the export
    // in tests that expect it disabled.
    ~LinesFormat() { shell::exportFormats().remove(QStringLiteral("lines")); }
};

// The copy is taken when the object is made and written back when it goes. As a member of the test
// class it is made before initTestCase changes any option.
struct OptionsGuard {
    model::Options saved = model::GlobalOptions();
    ~OptionsGuard() { model::GlobalOptions() = saved; }
};

} // namespace

class TstProcViewForm : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_home;
    // The file comes before the database here, so on destruction the database goes first and the
    // file it has open is removed after it.
    std::unique_ptr<testsupport::TempDatabase> m_file;
    std::unique_ptr<model::TjxDatabase> m_database;
    // The shell receives the address of this stub, which is why cleanupTestCase withdraws it
    // before the member is destroyed.
    testsupport::StubExplorerService m_explorer;
    OptionsGuard m_options;

    // The list of procedures is loaded again on each call, so that one created by an earlier test
    // or by the test itself is found. The result is null for an unknown name.
    TProcViewForm* open(const QString& name)
    {
        m_database->LoadObjects(model::TjxObjectType::Procedure);
        return OpenProcedureEditor(name, m_database.get());
    }
    static void closeWindow(TProcViewForm* window)
    {
        // The window is deleted by the event loop some time after closing, and the guard turns
        // null at that moment. The caller's own plain pointer dangles from then on and must be
        // assigned again before use.
        QPointer<TProcViewForm> guard(window);
        window->closeWithoutQuestions();
        QTRY_VERIFY(!guard);
    }
    // The input values dialog Execute has opened; null when none is shown.
    static sql::TfrmInputParams* shownInputDialog()
    {
        // A modal dialog is the usual case; the search through the visible top-level windows
        // covers one that is open without being the active modal widget.
        if (auto* dialog = qobject_cast<sql::TfrmInputParams*>(QApplication::activeModalWidget()))
            return dialog;
        sql::TfrmInputParams* dialog = nullptr;
        const auto widgets = QApplication::topLevelWidgets();
        for (QWidget* widget : widgets)
            if (auto* found = qobject_cast<sql::TfrmInputParams*>(widget); found && found->isVisible())
                dialog = found;
        return dialog;
    }
    // Sets the input values through the dialog: a null text is NULL.
    static void answerInputs(const QStringList& values)
    {
        // The timer is set before Execute is called and fires inside the dialog's own event loop,
        // since Execute does not return while the dialog waits. The values are copied because the
        // lambda runs after this function has ended.
        QTimer::singleShot(0, [values] {
            sql::TfrmInputParams* dialog = shownInputDialog();
            QVERIFY(dialog);
            for (int i = 0; i < values.size(); ++i) {
                // A default-made QString is null and ticks the NULL box; an empty but non-null
                // string would be typed as empty text. The position in the list is the parameter's
                // position.
                if (values[i].isNull())
                    dialog->nullCheckBox(i)->setChecked(true);
                else
                    qobject_cast<QLineEdit*>(dialog->editor(i))->setText(values[i]);
            }
            dialog->accept();
        });
    }
    static bool runAndWait(TProcViewForm& window, const QStringList& values)
    {
        // A procedure without inputs shows no dialog, so no answer may be queued: it would find
        // nothing and fail.
        if (!values.isEmpty())
            answerInputs(values);
        // The spy has to exist before the run starts, or an early end would go unseen and the wait
        // would run its full 15 seconds. The result says that the run ended, not that it
        // succeeded.
        QSignalSpy ended(&window, &TProcViewForm::runEnded);
        window.aExecuteProcedureExecute();
        return ended.wait(15000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
        shell::setExplorerService(&m_explorer);
        // With the confirmations off, a box that does appear is one the test has provoked, and the
        // lists of asked texts can be compared exactly.
        model::GlobalOptions().ConfirmCompileSuccess = false;
        model::GlobalOptions().ConfirmObjectSave = false;
        model::GlobalOptions().AutoGrant = false;
        // P_LOG, P_DOUBLE and P_TIMES write their arguments into tables, so a test can see what
        // reached the server and whether it was committed. P_FAIL inserts before it raises, and
        // P_DEFAULTS has a comment after a default.
        m_file = std::make_unique<testsupport::TempDatabase>(
            testfixture::metadataScript()
            + QStringLiteral("CREATE TABLE LOG_ROWS (ID INTEGER);\nCREATE TABLE LOG_D (D DOUBLE PRECISION);\nSET TERM ^ ;\n"
                             "CREATE PROCEDURE P_CALLER AS BEGIN EXECUTE PROCEDURE P_EXEC(1); END^\n"
                             "CREATE PROCEDURE P_LOG (A INTEGER) AS BEGIN INSERT INTO LOG_ROWS VALUES (:A); END^\n"
                             "CREATE PROCEDURE P_DOUBLE (D DOUBLE PRECISION) AS BEGIN INSERT INTO LOG_D VALUES (:D); END^\n"
                             "CREATE TABLE LOG_T (T TIME, S TIMESTAMP, D DATE)^\n"
                             "CREATE PROCEDURE P_TIMES (T TIME, S TIMESTAMP, D DATE) AS BEGIN "
                             "INSERT INTO LOG_T VALUES (:T, :S, :D); END^\n"
                             "CREATE PROCEDURE P_FAIL AS BEGIN INSERT INTO LOG_ROWS VALUES (-1); "
                             "EXCEPTION E_BAD; END^\n"
                             "CREATE PROCEDURE P_DEFAULTS (\"i'n\" INTEGER = 3 -- three */\n, J VARCHAR(12) = 'two  spaces')"
                             " RETURNS (R VARCHAR(40)) AS BEGIN R = :\"i'n\" || '|' || :J; SUSPEND; END^\n"
                             "SET TERM ; ^\ncommit;\n"));
        QVERIFY2(m_file->isValid(), qPrintable(m_file->errorText()));
        m_database = std::make_unique<model::TjxDatabase>();
        m_database->settings().connectionString = m_file->path();
        m_database->settings().alias = QStringLiteral("shop");
        m_database->settings().userName = QStringLiteral("SYSDBA");
        m_database->settings().characterSet = QStringLiteral("UTF8");
        m_database->setPassword(QStringLiteral("masterkey"));
        m_database->Connect({});
        // Puts the procedure editor into the shell's registry, which registryOpensTheEditor relies
        // on; cleanupTestCase empties the registry again.
        registerProcedureEditor();
    }
    void cleanupTestCase()
    {
        shell::objectEditors().clear();
        shell::setExplorerService(nullptr);
    }

    void newProcedureFromTheTreeCompilesReopensAndAlters()
    {
        Boxes boxes;
        Dialogs dialogs;
        // A guarded pointer, because closeWindow lets the window delete itself and the same
        // variable later takes the reopened one.
        QPointer<TProcViewForm> window(new TProcViewForm);
        window->setWholeTextMode(false);
        window->ExplorerWindow()->show();
        window->OpenNew(QStringLiteral("new proc"), m_database.get());
        QVERIFY(!window->ErrorWindow()->isVisibleTo(window));
        // Group 0 holds the inputs and group 1 the outputs, here and in the other tests.
        QTreeWidgetItem* input = window->GetGroupNode(0);
        QVERIFY(input);
        // The first name needs its quotes to keep the leading blank, the second because it is a
        // reserved word. The uneven blanks in the type check that the typed text is normalised.
        const QStringList typed{QStringLiteral("\" a\" integer"), QStringLiteral("\"ORDER\" varchar( 10 )")};
        for (const QString& text : typed) {
            window->ObjectExplorer()->setCurrentItem(input);
            // A new parameter is appended to the group of the current node, so the current item is
            // set first and the last child is the one to edit.
            window->NewParameter();
            window->ParameterNodeEdited(input->child(input->childCount() - 1), text);
        }
        window->ObjectExplorer()->setCurrentItem(window->GetGroupNode(1));
        window->NewParameter();
        window->ParameterNodeEdited(window->GetGroupNode(1)->child(0), QStringLiteral("r varchar(20)"));
        QCOMPARE(window->state().inputs.size(), 2);
        QCOMPARE(window->state().inputs[0].name, QStringLiteral(" a"));
        QCOMPARE(window->state().outputs[0].type, QStringLiteral("VARCHAR(20)"));
        const QString body = QStringLiteral("BEGIN\n  R = :\" a\" || :\"ORDER\";\n  SUSPEND;\nEND");
        window->EditFm->SetText(body);
        // Compile reports failure by its result alone; the reason stands in the error pane, so
        // that text serves as the test's message.
        QVERIFY2(window->Compile(), qPrintable(window->ErrorM()->toPlainText()));
        QVERIFY(window->Exists());
        QVERIFY(!window->Modified());
        QCOMPARE(window->GetObjectName(), QStringLiteral("new proc"));
        closeWindow(window);

        window = open(QStringLiteral("new proc"));
        QVERIFY(window);
        QCOMPARE(window->EditFm->GetText(), body);
        QCOMPARE(window->state().inputs.value(1).name, QStringLiteral("ORDER"));
        // One CREATE line, two inputs, RETURNS, one output and AS: the reopened header gives the
        // same 6 lines as the one built by hand.
        QCOMPARE(window->state().headerLineCount, 6);
        window->EditFm->SetText(QStringLiteral("BEGIN\n  R = 'altered';\n  SUSPEND;\nEND"));
        QVERIFY(window->Modified());
        QVERIFY2(window->Compile(), qPrintable(window->ErrorM()->toPlainText()));
        // Read by the file's path and not through the editor, so the text found is what was stored
        // and committed.
        QVERIFY(editorstest::firstValue(m_file->path(), QStringLiteral("select RDB$PROCEDURE_SOURCE from RDB$PROCEDURES "
                                                      "where RDB$PROCEDURE_NAME = 'new proc'"))
                    .contains(QStringLiteral("altered")));
        // Neither creating, closing, reopening nor altering may have asked the user anything.
        QVERIFY(boxes.asked.isEmpty());
        closeWindow(window);
    }

    void serverErrorsAreMarked()
    {
        Boxes boxes;
        Dialogs dialogs;
        QPointer<TProcViewForm> window(new TProcViewForm);
        window->setWholeTextMode(false);
        window->ExplorerWindow()->show();
        window->OpenNew(QStringLiteral("P_BAD"), m_database.get());
        // X is no valid length, so the server rejects the second input. The text has its header on
        // one line, yet in body-only mode it is split into parameters and written again with one
        // per line, hence the 6 below.
        window->TakeProcedureText(QStringLiteral("CREATE PROCEDURE P_BAD (A INTEGER, B VARCHAR(X)) RETURNS (X INTEGER) AS\n"
                                                 "BEGIN\n  X = A;\nEND"));
        QCOMPARE(window->state().headerLineCount, 6);
        QVERIFY(!window->Compile());
        QVERIFY2(window->ErrorM()->toPlainText().contains(QStringLiteral("Error in input parameter: B")),
                 qPrintable(window->ErrorM()->toPlainText()));
        // The tree turns to the faulty parameter: B is the second input and so child 1 of the
        // inputs.
        QCOMPARE(window->ObjectExplorer()->currentItem(), window->GetGroupNode(0)->child(1));
        // The procedure does not exist in the database yet, so there is nothing to execute.
        QVERIFY(!window->action(QStringLiteral("aExecuteProcedure"))->isEnabled());

        // The header has to be mended first, or the next error would again fall there and not in
        // the body.
        window->ParameterNodeEdited(window->GetGroupNode(0)->child(1), QStringLiteral("B integer"));
        window->EditFm->SetText(QStringLiteral("BEGIN\n  X = A +;\nEND"));
        QVERIFY(!window->Compile());
        QCOMPARE(window->EditFm->EditM->ErrorLine(), 2);
        QVERIFY(window->ErrorWindow()->isVisibleTo(window));
        QLabel* picture = ErrorPicture(*window->ErrorWindow());
        QVERIFY(picture && picture->isVisibleTo(window));
        testsupport::saveWidgetPng(window, QStringLiteral("procviewform-error"));

        // A successful compile must clear what the failed one showed, both the pane and its
        // picture.
        window->EditFm->SetText(QStringLiteral("BEGIN\n  X = A + B;\n  SUSPEND;\nEND"));
        QVERIFY2(window->Compile(), qPrintable(window->ErrorM()->toPlainText()));
        QVERIFY(!window->ErrorWindow()->isVisibleTo(window));
        QVERIFY(!picture->isVisibleTo(window));
        closeWindow(window);
    }

    // With "Switch to Results Tab" off a run shows the Results tab without turning to it; the
    // shown rows export through a registered format, and a failing writer keeps the old file.
    void resultsTabSwitchAndExport()
    {
        Boxes boxes;
        TProcViewForm* window = open(QStringLiteral("P_SELECT"));
        QVERIFY(window);
        QAction* exportData = window->action(QStringLiteral("aExportData"));
        QAction* exportAsInsert = window->action(QStringLiteral("aExportAsInsert"));
        // Checked before LinesFormat registers anything: a disabled export gives its reason in the
        // tooltip.
        QVERIFY(!exportData->isEnabled());
        QVERIFY(exportData->toolTip().contains(QStringLiteral("no export format")));
        QVERIFY(!exportAsInsert->isEnabled());
        QVERIFY(exportAsInsert->toolTip().contains(QStringLiteral("not available")));
        QAction* switchToResults = window->action(QStringLiteral("aSwitchToResults"));
        QVERIFY(switchToResults->isChecked());
        QCOMPARE(window->action(QStringLiteral("aExecuteProcedure"))->menu()->actions(), QList<QAction*>{switchToResults});
        // The action is checked at the start, so this trigger turns it off; the one near the end
        // of the test turns it on again.
        switchToResults->trigger();
        QVERIFY(!window->switchToResults());
        LinesFormat format;
        // With the data layer's dialogs installed, both exports hand the rows over as a dataset.
        QString insertTable;
        int insertRows = 0;
        int insertColumns = 0;
        // The lambda holds references to locals of this test, so the hook is emptied below before
        // they go out of scope.
        shell::datasetExportDialogs().exportAsInsert = [&](const QString& table, int, kito::TkitoDataSet* dataset,
                                                           const QList<fb::ColumnInfo>& columns, QWidget* parent) {
            insertTable = table;
            insertColumns = int(columns.size());
            for (dataset->First(); !dataset->Eof(); dataset->Next())
                ++insertRows;
            return new QWidget(parent);
        };
        // A null first value and "b" come back from P_SELECT as one row, the row both exports are
        // checked against.
        QVERIFY(runAndWait(*window, {QString(), QStringLiteral("b")}));
        QVERIFY(window->Pages->isTabVisible(TProcViewForm::ResultsPage));
        QVERIFY(window->Pages->currentIndex() != int(TProcViewForm::ResultsPage));
        QVERIFY(exportData->isEnabled());
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("rows.txt"));
        // The format is picked by the text of the file filter, which must match the registered one
        // exactly.
        QVERIFY(window->exportResults(file, QStringLiteral("Lines (*.txt)")));
        // The rows are written under a hidden name: a program killed meanwhile leaves no file in
        // sight but the user's.
        QCOMPARE(LinesFormat::shownBeside, QStringList{});
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(written.readAll()).split(u'\n');
        // Entry 0 holds the field names, so entry 1 is the first row.
        QCOMPARE(lines.value(1), QStringLiteral("<null>|b"));
        written.close();
        QVERIFY(exportAsInsert->isEnabled());
        exportAsInsert->trigger();
        shell::datasetExportDialogs() = {};
        QCOMPARE(insertTable, window->GetObjectName());
        QCOMPARE(insertColumns, 2);
        QCOMPARE(insertRows, 1);
        // The second export fails after the writer has opened its file, at a moment when rows.txt
        // from the first export already exists.
        QVERIFY(runAndWait(*window, {QString(), QStringLiteral("boom")}));
        QVERIFY(!window->exportResults(file, QStringLiteral("Lines (*.txt)")));
        QVERIFY(boxes.asked.last().contains(QStringLiteral("the writer gave up")));
        // While the failing writer ran, the one visible file was the old rows.txt.
        QCOMPARE(LinesFormat::shownBeside, QStringList{QStringLiteral("rows.txt")});
        // Hidden files are listed as well, to prove that the half-written one was removed after
        // the failure.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("rows.txt")});
        // The content is read again, because a file of the right name could still have been
        // emptied or replaced.
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(written.readAll()).split(u'\n').value(1), QStringLiteral("<null>|b"));
        // Back on: the next run turns to the results.
        switchToResults->trigger();
        QVERIFY(runAndWait(*window, {QString(), QStringLiteral("c")}));
        QCOMPARE(window->Pages->currentIndex(), int(TProcViewForm::ResultsPage));
        closeWindow(window);
    }

    // The Operations page lists the tables the body's statements touch, also where they use the
    // procedure's parameters (declared in the header, outside the edited body); a row shows its
    // statement and, activated, selects it in the editor. Dialect 3 databases do not show the page.
    void operationsListTheBodyStatements()
    {
        TProcViewForm* window = open(QStringLiteral("P_LOG"));
        QVERIFY(window);
        QVERIFY(!window->Pages->isTabVisible(TProcViewForm::OperationsPage));
        // The editor holds the body alone, so the parameter A used below is declared outside the
        // text that is searched for statements.
        QVERIFY(!window->EditFm->GetText().contains(QStringLiteral("CREATE"), Qt::CaseInsensitive));
        // Called directly, since the page is hidden for this database and cannot be turned to by
        // its tab.
        window->FillOperations();
        QTreeWidget* rows = window->Operations->OperationL;
        QCOMPARE(rows->topLevelItemCount(), 1);
        QTreeWidgetItem* row = rows->topLevelItem(0);
        QCOMPARE(row->text(0), QStringLiteral("Insert"));
        QCOMPARE(row->text(1), QStringLiteral("LOG_ROWS"));
        QCOMPARE(rows->currentItem(), row);
        QVERIFY2(window->Operations->StatementM->text().startsWith(QStringLiteral("INSERT INTO LOG_ROWS VALUES (:A)")),
                 qPrintable(window->Operations->StatementM->text()));
        // Another page is chosen first, so that the jump to the edit page can be seen to come from
        // activating the row.
        window->Pages->setCurrentIndex(TProcViewForm::PerformancePage);
        emit rows->itemActivated(row, 0);
        QCOMPARE(window->Pages->currentIndex(), int(TProcViewForm::EditPage));
        QVERIFY2(window->EditFm->EditM->selectedText().startsWith(QStringLiteral("INSERT INTO LOG_ROWS VALUES (:A)")),
                 qPrintable(window->EditFm->EditM->selectedText()));
        // Line and column both count from 0, and a line break takes one place: offset 4 is the
        // "d", second line and second column, so (1, 1). In the next check offset 3 is the "c" and
        // gives (1, 0).
        QCOMPARE(ProcedureOperationsPage::LineAndColumn(QStringLiteral("ab\ncd\nef"), 4), std::make_pair(1, 1));
        QCOMPARE(ProcedureOperationsPage::LineAndColumn(QStringLiteral("ab\ncd"), 3), std::make_pair(1, 0));
        closeWindow(window);
    }

    // A header click sorts the operations by that column with the arrow shown; every row keeps
    // its own statement, and the rows are striped.
    void operationsSortByAHeaderClick()
    {
        // The page works on its own with a text and a dialect, without an editor window or a
        // database.
        ProcedureOperationsPage page;
        page.resize(700, 400);
        page.show();
        // The header's sections have no dependable positions until the window is exposed, and the
        // clicks below are aimed by them.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The accented letter and the doubled apostrophe lie before or inside statements, so a
        // wrong count of characters or an early end of the string would show in the statement
        // texts checked later.
        page.Fill(QStringLiteral("BEGIN\n  INSERT INTO \"B\u00e9ta\" VALUES (1);\n  UPDATE ALPHA SET X = 2;\n"
                                 "  DELETE FROM GAMMA WHERE X = 'it''s';\nEND"),
                  3);
        kito::TkitoListView* rows = page.OperationL;
        QVERIFY(rows->Striply());
        QVERIFY(rows->alternatingRowColors());
        const auto column = [rows](int index) {
            QStringList texts;
            for (int i = 0; i < rows->topLevelItemCount(); ++i)
                texts << rows->topLevelItem(i)->text(index);
            return texts;
        };
        // Before any click the rows stand in the order of the body.
        QCOMPARE(column(1), (QStringList{QStringLiteral("B\u00e9ta"), "ALPHA", "GAMMA"}));
        QHeaderView* header = rows->header();
        const auto clickHeader = [header](int index) {
            // Aimed ten pixels into the section, at mid height, to hit the section itself and not
            // the edge used for resizing.
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(index) + 10, header->height() / 2));
        };
        clickHeader(1);
        QCOMPARE(column(1), (QStringList{"ALPHA", QStringLiteral("B\u00e9ta"), "GAMMA"}));
        QVERIFY(header->isSortIndicatorShown());
        QCOMPARE(header->sortIndicatorSection(), 1);
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        // A second click on the same column turns the order round; the click on column 0
        // afterwards starts with another column.
        clickHeader(1);
        QCOMPARE(column(1), (QStringList{"GAMMA", QStringLiteral("B\u00e9ta"), "ALPHA"}));
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        clickHeader(0);
        QCOMPARE(column(0), (QStringList{"Delete", "Insert", "Update"}));
        QCOMPARE(header->sortIndicatorSection(), 0);
        // Sorted by kind, row 0 is the third statement of the body and row 2 the second. Looking
        // the statement up by row number would show the wrong text here.
        rows->setCurrentItem(rows->topLevelItem(0));
        QCOMPARE(page.StatementM->text(), QStringLiteral("DELETE FROM GAMMA WHERE X = 'it''s';"));
        rows->setCurrentItem(rows->topLevelItem(2));
        QCOMPARE(page.StatementM->text(), QStringLiteral("UPDATE ALPHA SET X = 2;"));
        testsupport::saveWidgetPng(&page, QStringLiteral("procedure_operations_sorted"));
    }

    void printOffersTheProcedureReport()
    {
        TProcViewForm* window = open(QStringLiteral("P_SELECT"));
        QVERIFY(window);
        window->Print();
        // With no print hook set, Print returns with the options window open, so it is looked for
        // among the top-level windows.
        TfmPrintParams* options = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<TfmPrintParams*>(widget); found && found->isVisible())
                options = found;
        QVERIFY(options);
        QVERIFY(options->box(PrintOption::Parameters));
        QVERIFY(options->box(PrintOption::DependentObjects));
        // A procedure has no fields, and the missing box shows that the choices depend on the kind
        // of object.
        QVERIFY(!options->box(PrintOption::Fields));
        const QString report = options->reportText();
        QVERIFY2(report.startsWith(QStringLiteral("Procedure: P_SELECT\n")), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("Parameters\n----------\n")), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("(input)")) && report.contains(QStringLiteral("(output)")),
                 qPrintable(report));
        options->close();
        closeWindow(window);
    }

    void printGoesToTheRegisteredPrintOptions()
    {
        TProcViewForm* window = open(QStringLiteral("P_SELECT"));
        QVERIFY(window);
        QStringList calls;
        // A registered hook takes the place of the options window. It refers to locals and is
        // emptied right after the call, before a failing check could leave it behind.
        shell::printOptionsHook() = [&](const QString& name, model::PrintKind kind, model::TjxDatabase* database) {
            calls << QStringLiteral("%1 %2 %3").arg(name).arg(int(kind)).arg(database == window->GetDatabase());
        };
        window->Print();
        shell::printOptionsHook() = {};
        // The final 1 is the comparison's result: the hook was given the same database that the
        // window uses.
        QCOMPARE(calls, QStringList{"P_SELECT 4 1"});
        closeWindow(window);
    }

    void runsBindNullShowErrorsAndRollBack()
    {
        Boxes boxes;
        TProcViewForm* window = open(QStringLiteral("P_SELECT"));
        QVERIFY(window);
        QVERIFY(runAndWait(*window, {QString(), QStringLiteral("b")}));
        auto* grid = window->ResultsGrid->model();
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->index(0, 0).data().toString(), QStringLiteral("NULL"));
        QCOMPARE(grid->index(0, 1).data().toString(), QStringLiteral("b"));
        // An invalid QVariant is how the window remembers NULL, unlike an empty string.
        QCOMPARE(window->inputValues().value(0).value, QVariant());
        QVERIFY(window->transactionActive());
        closeWindow(window);

        window = open(QStringLiteral("P_FAIL"));
        // The end of the run is signalled for a failing procedure too; the exception is then
        // looked for in the error pane.
        QVERIFY(runAndWait(*window, {}));
        QVERIFY2(window->ErrorM()->toPlainText().contains(QStringLiteral("Bad thing")),
                 qPrintable(window->ErrorM()->toPlainText()));
        // An exception does not end the transaction, so the user still decides between commit and
        // rollback.
        QVERIFY(window->transactionActive());
        closeWindow(window);

        window = open(QStringLiteral("P_LOG"));
        QVERIFY(runAndWait(*window, {QStringLiteral("42")}));
        QVERIFY(window->action(QStringLiteral("aRollbackTransaction"))->isEnabled());
        // Made after the run has ended, so that the wait below is for the rollback.
        QSignalSpy ended(window, &TProcViewForm::runEnded);
        window->aRollbackTransactionExecute();
        QVERIFY(ended.wait(15000));
        QVERIFY(!window->transactionActive());
        // Zero rows prove that 42 was undone. It also depends on no earlier test having committed
        // a row to LOG_ROWS.
        QCOMPARE(editorstest::firstValue(m_file->path(), QStringLiteral("select count(*) from LOG_ROWS")), QStringLiteral("0"));
        QVERIFY(runAndWait(*window, {QStringLiteral("43")}));
        // The spy has also seen the run with 43, but wait looks for a new signal, so it still
        // waits for the commit.
        window->aCommitTransactionExecute();
        QVERIFY(ended.wait(15000));
        QCOMPARE(editorstest::firstValue(m_file->path(), QStringLiteral("select count(*) from LOG_ROWS")), QStringLiteral("1"));
        closeWindow(window);
    }

    // Ctrl+Alt+C and Ctrl+Alt+R, pressed after Execute has asked for the input values, end
    // the transaction that Execute used: the window and its editor have the keys again once
    // the input dialog is gone.
    void transactionKeysEndTheRunsTransaction_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("rows");
        // Each row uses its own ID, so that a committed 44 cannot be mistaken for the 45 that has
        // to disappear.
        QTest::newRow("Ctrl+Alt+C commits") << int(Qt::Key_C) << QStringLiteral("44") << QStringLiteral("1");
        QTest::newRow("Ctrl+Alt+R rolls back") << int(Qt::Key_R) << QStringLiteral("45") << QStringLiteral("0");
    }
    void transactionKeysEndTheRunsTransaction()
    {
        QFETCH(int, key);
        QFETCH(QString, value);
        QFETCH(QString, rows);
        Boxes boxes;
        TProcViewForm* window = open(QStringLiteral("P_LOG"));
        QVERIFY(window);
        // Shortcuts reach the active window alone, so it is shown, activated and waited for before
        // the editor gets the focus.
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto* memo = window->EditFm->findChild<sql::TSQLMemo*>();
        memo->setFocus();
        QVERIFY(runAndWait(*window, {value}));
        QVERIFY(window->transactionActive());
        // Activation comes back through the event loop after the dialog has closed, so it is
        // polled; the focus must then be in the memo, where it was before the run.
        QTRY_COMPARE(QApplication::activeWindow(), window);
        QCOMPARE(QApplication::focusWidget(), memo);
        QSignalSpy ended(window, &TProcViewForm::runEnded);
        // The key goes to the memo and not to the window, since the editor could swallow it before
        // it becomes a shortcut.
        QTest::keyClick(memo, Qt::Key(key), Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(ended.wait(15000));
        QVERIFY(!window->transactionActive());
        // Counting by ID keeps the check independent of rows that other tests have committed to
        // the same table.
        QCOMPARE(editorstest::firstValue(m_file->path(), QStringLiteral("select count(*) from LOG_ROWS where ID = ") + value),
                 rows);
        closeWindow(window);
    }

    // A DOUBLE PRECISION box refuses at OK a text it cannot read, naming it and keeping it as
    // typed: the procedure never runs with 0 in its place. A number chosen in the box's
    // calculator runs, and the table holds exactly that number.
    void unreadableNumbersAreRefusedAtOk()
    {
        Boxes boxes;
        TProcViewForm* window = open(QStringLiteral("P_DOUBLE"));
        QVERIFY(window);
        QStringList refusedTexts;
        // The dialog is answered here instead of by answerInputs, because it has to be refused
        // several times before it closes.
        QTimer::singleShot(0, [&refusedTexts, &boxes] {
            sql::TfrmInputParams* dialog = shownInputDialog();
            QVERIFY(dialog);
            auto* edit = qobject_cast<QLineEdit*>(dialog->editor(0));
            // With the NULL box ticked the text would not matter, and there would be nothing to
            // refuse.
            dialog->nullCheckBox(0)->setChecked(false);
            for (const QString& text : {QStringLiteral("1e"), QStringLiteral("-"), QStringLiteral("."), QString()}) {
                edit->setText(text);
                dialog->accept();
                // A text counts as refused when the dialog is still open, the text is untouched,
                // and exactly one more box has named it in quotes. For the third text two are
                // already listed, so three boxes must have been asked.
                if (dialog->isVisible() && edit->text() == text && boxes.asked.size() == refusedTexts.size() + 1
                    && boxes.asked.last().contains(u'"' + text + u'"'))
                    refusedTexts << text;
            }
            auto* typed = qobject_cast<kito::TkitoEdit*>(edit);
            QVERIFY(typed && typed->SideButton() && typed->SideButton()->isVisible());
            // The previous runner is kept and put back after the click, so that later dialogs are
            // not answered as calculators.
            const kito::DialogRunner previous = kito::setDialogRunner([](QDialog& shown) {
                auto* calculator = qobject_cast<kito::TkitoCalculatorForm*>(&shown);
                if (!calculator)
                    return int(QDialog::Rejected);
                // The keys are sent one by one as from the keyboard; 5/2= leaves 2.5, which the
                // box takes over on accept.
                for (QChar key : QStringLiteral("5/2="))
                    calculator->SendKey(key);
                calculator->accept();
                return calculator->result();
            });
            // The click returns when the runner has finished, so the text can be compared straight
            // away.
            QTest::mouseClick(typed->SideButton(), Qt::LeftButton);
            kito::setDialogRunner(previous);
            QCOMPARE(edit->text(), QStringLiteral("2.5"));
            QVERIFY(!dialog->nullCheckBox(0)->isChecked());
            dialog->accept();
        });
        QSignalSpy ended(window, &TProcViewForm::runEnded);
        window->aExecuteProcedureExecute();
        QVERIFY(ended.wait(15000));
        // Also proves that the lambda ran to the end of its list: a failed check inside it leaves
        // the lambda, not this test.
        QCOMPARE(refusedTexts.size(), 4);
        window->aCommitTransactionExecute();
        QVERIFY(ended.wait(15000));
        // 2.5 has an exact binary form, so plain equality is a fair check. The result joins the
        // number of rows with the number holding 2.5, so "1:1" means one row with the right value.
        QCOMPARE(editorstest::firstValue(m_file->path(), QStringLiteral("select count(*) || ':' || sum(iif(D = 2.5, 1, 0)) from LOG_D")),
                 QStringLiteral("1:1"));
        closeWindow(window);
    }

    // TIME and TIMESTAMP arguments take a fraction of a second to the ten-thousandth, typed over
    // the whole box; a text that is no time is refused at OK and stays as typed. A TIME shows no
    // date box, a DATE no time box. The table holds exactly what was typed.
    void timeArgumentsTakeAFractionOfASecond()
    {
        Boxes boxes;
        TProcViewForm* window = open(QStringLiteral("P_TIMES"));
        QVERIFY(window);
        QStringList refused;
        QTimer::singleShot(0, [&refused, &boxes] {
            sql::TfrmInputParams* dialog = shownInputDialog();
            QVERIFY(dialog);
            // The editors stand in the order of the procedure's parameters T, S and D, and all
            // three are of the same class.
            auto* time = qobject_cast<sql::TDateTimeEditFrame*>(dialog->editor(0));
            auto* stamp = qobject_cast<sql::TDateTimeEditFrame*>(dialog->editor(1));
            auto* day = qobject_cast<sql::TDateTimeEditFrame*>(dialog->editor(2));
            QVERIFY(time && stamp && day);
            QVERIFY(time->DateEdit->isHidden() && !time->TimeEdit->isHidden());
            QVERIFY(day->TimeEdit->isHidden() && !day->DateEdit->isHidden());
            // Selects the old content and types over it key by key, so that the box's own handling
            // of input is tested; setText would pass it by.
            const auto typeOver = [](QWidget* box, const QString& text) {
                box->setFocus();
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(box, text);
            };
            // The two dates are the ends of the server's range, and the time is the last one
            // before midnight that four decimals can express.
            stamp->DateEdit->setText(QStringLiteral("9999-12-31"));
            typeOver(stamp->TimeEdit, QStringLiteral("23:59:59.9999"));
            day->DateEdit->setText(QStringLiteral("0001-01-01"));
            // An hour out of range, one decimal too many, and an hour without minutes. None may be
            // rounded, completed or cut to something valid.
            for (const QString& text : {QStringLiteral("24:00"), QStringLiteral("23:59:59.99999"), QStringLiteral("23")}) {
                typeOver(time->TimeEdit, text);
                dialog->accept();
                if (dialog->isVisible() && time->TimeEdit->property("text").toString() == text
                    && boxes.asked.size() == refused.size() + 1
                    && boxes.asked.last().contains(u'\'' + text + u'\''))
                    refused << text;
            }
            // Nothing in this test unticks these boxes, so entering a value must have done it; a
            // ticked one would send NULL in place of the typed value.
            for (int i = 0; i < 3; ++i)
                QVERIFY(!dialog->nullCheckBox(i)->isChecked());
            typeOver(time->TimeEdit, QStringLiteral("23:59:59.9999"));
            QCOMPARE(time->TimeEdit->property("text").toString(), QStringLiteral("23:59:59.9999"));
            dialog->accept();
        });
        QSignalSpy ended(window, &TProcViewForm::runEnded);
        window->aExecuteProcedureExecute();
        QVERIFY(ended.wait(15000));
        QCOMPARE(refused.size(), 3);
        window->aCommitTransactionExecute();
        QVERIFY(ended.wait(15000));
        // The server's own text of each stored value.
        QCOMPARE(editorstest::firstValue(m_file->path(), QStringLiteral("select list(cast(T as varchar(13)) || '|' || "
                                                                       "cast(S as varchar(24)) || '|' || cast(D as varchar(10))) "
                                                                       "from LOG_T")),
                 QStringLiteral("23:59:59.9999|9999-12-31 23:59:59.9999|0001-01-01"));
        closeWindow(window);
    }

    void changedInputCountWarnsAndRecompilesTheCaller()
    {
        Boxes boxes;
        Dialogs dialogs;
        QStringList warned;
        // Stands in for the user: notes the procedures listed in the warning, asks for them to be
        // recompiled and accepts.
        setParamsWarningRunner([&warned](TfrmParamsWarning& dialog) {
            warned << dialog.listText();
            dialog.recompileCheck()->setChecked(true);
            return int(QDialog::Accepted);
        });
        model::GlobalOptions().ConfirmCompileSuccess = true;
        // Makes the editor open with the header in its text, which the check for whole-text mode
        // below confirms.
        model::GlobalOptions().ShowProcedureHeader = true;
        TProcViewForm* window = open(QStringLiteral("P_EXEC"));
        QVERIFY(window);
        QVERIFY(window->wholeTextMode());
        // The new input has a default, so P_CALLER, which passes one argument, can still be
        // recompiled. Without it the second compile would fail.
        window->EditFm->SetText(QStringLiteral("CREATE PROCEDURE P_EXEC (A INTEGER, B INTEGER = 0)\nAS\n"
                                               "BEGIN INSERT INTO \"ORDER\" (ID) VALUES (:A + :B); END"));
        // The result is kept and checked further down, so that a failure cannot leave the options
        // and the warning's runner changed.
        const bool compiled = window->Compile();
        model::GlobalOptions().ConfirmCompileSuccess = false;
        model::GlobalOptions().ShowProcedureHeader = false;
        setParamsWarningRunner({});
        QVERIFY2(compiled, qPrintable(window->ErrorM()->toPlainText()));
        // One name to a line. The trigger of the other test's database does not exist here, so
        // P_CALLER stands alone.
        QCOMPARE(warned, QStringList{QStringLiteral("P_CALLER\n")});
        // The first dialog compiles P_EXEC itself, and the second its dependants.
        QCOMPARE(dialogs.captions.size(), 2);
        QVERIFY(dialogs.captions[1].contains(QStringLiteral("Recompiling dependencies")));
        QVERIFY(dialogs.statements.last().contains(QStringLiteral("P_CALLER")));
        closeWindow(window);


        // A procedure that nothing calls takes a new input without the warning.
        warned.clear();
        // This one rejects, so a warning shown by mistake would be noted in the list and would
        // stop the compile as well.
        setParamsWarningRunner([&warned](TfrmParamsWarning& dialog) {
            warned << dialog.listText();
            return int(QDialog::Rejected);
        });
        window = open(QStringLiteral("P_NOARGS"));
        QVERIFY(!window->wholeTextMode());
        window->ExplorerWindow()->show();
        window->RefreshExplorer();
        window->ObjectExplorer()->setCurrentItem(window->GetGroupNode(0));
        window->NewParameter();
        window->ParameterNodeEdited(window->GetGroupNode(0)->child(0), QStringLiteral("N integer"));
        const bool added = window->Compile();
        setParamsWarningRunner({});
        QVERIFY2(added, qPrintable(window->ErrorM()->toPlainText()));
        QVERIFY(warned.isEmpty());
        // After the compile the new count becomes the known one, against which the next change is
        // measured.
        QCOMPARE(window->state().knownInputCount, 1);
        closeWindow(window);
    }

    void parameterDescriptionKeepsAnApostrophe()
    {
        TProcViewForm* window = open(QStringLiteral("P_SELECT"));
        QVERIFY(window);
        window->Pages->setCurrentIndex(TProcViewForm::ParametersPage);
        // Two inputs and two outputs share the list.
        QCOMPARE(window->ProcParamsL->topLevelItemCount(), 4);
        QTreeWidgetItem* first = window->ProcParamsL->topLevelItem(0);
        window->ProcParamsL->setCurrentItem(first);
        // The description is read a moment after the choice; typed before it, the text would be
        // replaced by what was read.
        QTRY_COMPARE_WITH_TIMEOUT(window->ParamDescCaption->text(),
                                  QStringLiteral(" Parameter Description [%1]").arg(first->data(0, Qt::UserRole).toString()),
                                  30000);
        QVERIFY(window->ParamDescM->isEnabled());
        window->ParamDescM->setPlainText(QStringLiteral("the customer's \"id\""));
        // Stored before the selection moves, as the next choice loads another description into the
        // same box.
        window->StoreParameterDescription();
        // Going to the second parameter and back makes the first description be read again, so the
        // comparison is not with text that had merely stayed in the box.
        window->ProcParamsL->setCurrentItem(window->ProcParamsL->topLevelItem(1));
        QTRY_COMPARE(window->ParamDescM->toPlainText(), QStringLiteral("second input"));
        window->ProcParamsL->setCurrentItem(window->ProcParamsL->topLevelItem(0));
        QTRY_COMPARE(window->ParamDescM->toPlainText(), QStringLiteral("the customer's \"id\""));
        closeWindow(window);
    }

    // The window state brings back the page, the header mode and the blocks, and writes them back
    // byte for byte; the "Always Open the Edit Tab" option keeps the edit page.
    // A stored default ending in a line comment: the procedure compiles and debugs unchanged,
    // and its defaults hold.
    void aDefaultEndingInACommentCompilesUnchanged()
    {
        Boxes boxes;
        Dialogs dialogs;
        // Body-only mode makes the editor write the header again from its parameters, the case in
        // which a comma could end up inside the comment.
        model::GlobalOptions().ShowProcedureHeader = false;
        QString debugged;
        // Catches the text handed to the debugger, which is the third argument, without starting
        // one.
        shell::debugProcedureHook() = [&debugged](model::TjxDatabase*, const QString&, const QString& text) {
            debugged = text;
        };
        TProcViewForm* window = open(QStringLiteral("P_DEFAULTS"));
        QVERIFY(window);
        QVERIFY2(window->Compile(), qPrintable(window->ErrorM()->toPlainText()));
        window->findChild<QAction*>(QStringLiteral("aDebug"))->trigger();
        shell::debugProcedureHook() = {};
        // The comma must stand on the line after the comment, or J would become part of it.
        QVERIFY2(debugged.contains(QLatin1String("-- three */\n,")), qPrintable(debugged));
        // Parsing proves the text whole, where the search above looks at a single spot.
        const model::PsqlParseResult parsed = model::ParsePsql(debugged, 3);
        QVERIFY2(parsed.ok(), qPrintable(parsed.error));
        closeWindow(window);
        // Called without arguments, so both values come from the defaults: 3 for the first, and
        // the text with its two blanks for J.
        QCOMPARE(editorstest::firstValue(m_file->path(), QStringLiteral("select R from P_DEFAULTS")),
                 QStringLiteral("3|two  spaces"));
        const QString script = editorstest::isqlExtractOf(*m_database, m_file->path());
        QVERIFY2(script.contains(QLatin1String("\"i'n\" INTEGER = 3 -- three */")), qPrintable(script));
    }

    void windowStateRoundTrips()
    {
        // With the option off, the page from the stored state counts; further down it is turned on
        // to see the page overridden.
        model::GlobalOptions().ProcedureOpensEditTab = false;
        TProcViewForm* window = open(QStringLiteral("P_SELECT"));
        QVERIFY(window);
        QVERIFY(!window->wholeTextMode());
        const QByteArray own = QByteArray::fromHex("30f2" "0200" "0200" "02bc" "0200" "0000" "0cbc" "0200" "0100"
                                                   "e4bb" "0000" "eebb" "0300" "646570" "f8bb" "0100" "67");
        // The editor's own block is wrapped in other bytes, which loading must pass over.
        window->LoadFormState(QByteArray::fromHex("92ea" "0200" "0100") + own + QByteArray::fromHex("0000"));
        QVERIFY(window->wholeTextMode());
        QVERIFY(window->EditFm->GetText().contains(QStringLiteral("CREATE PROCEDURE"), Qt::CaseInsensitive));
        QCOMPARE(window->Pages->currentIndex(), int(TProcViewForm::DescriptionPage));
        model::TaggedStream saved;
        window->SaveFormState(saved);
        // The surrounding bytes are not written back: saving yields exactly the editor's own
        // block.
        QCOMPARE(saved.data(), own);

        // Damaged data changes nothing that was stored before it.
        window->LoadFormState(QByteArray::fromHex("0cbc" "0200" "00"));
        QVERIFY(window->wholeTextMode());
        model::GlobalOptions().ProcedureOpensEditTab = true;
        // The same bytes as before, but with the option on the window stays on the edit page
        // instead of the description.
        window->LoadFormState(own);
        QCOMPARE(window->Pages->currentIndex(), int(TProcViewForm::EditPage));
        closeWindow(window);
    }

    void registryOpensTheEditor()
    {
        QVERIFY(shell::objectEditors().canOpen(model::ObjectKind::Procedure));
        QVERIFY(shell::objectEditors().canCreate(model::ObjectKind::Procedure));
        m_database->LoadObjects(model::TjxObjectType::Procedure);
        shell::objectEditors().open(model::ObjectKind::Procedure, {QStringLiteral("P'Q"), m_database.get()});
        // The registry's open returns no window here, so it is looked up among the shell's windows
        // by name and database.
        auto* window = qobject_cast<TProcViewForm*>(shell::FindObjectWindow(QStringLiteral("P'Q"), 3, m_database.get()));
        QVERIFY(window);
        QVERIFY(window->EditFm->GetText().contains(QStringLiteral("W = V")));
        // Opening the same procedure again gives the window already open, so two editors cannot
        // hold different texts of it.
        QCOMPARE(OpenProcedureEditor(QStringLiteral("P'Q"), m_database.get()), window);
        QVERIFY(!OpenProcedureEditor(QStringLiteral("NO_SUCH"), m_database.get()));
        closeWindow(window);
        QVERIFY(shell::procedureFromQueryHook());
    }
};

// Widgets need a full application object, unlike the two tests of the text and source functions,
// which run without a GUI.
QTEST_MAIN(TstProcViewForm)
#include "tst_procviewform.moc"
