// Editors on an embedded database whose names begin with a blank and whose descriptions hold
// CR LF and lone CR: an edit of something else leaves the name and the description as stored.
// Name boxes are read trimmed and memos give LF only, so an untouched box must not count as a
// rename (which dropped another object of the trimmed name) or a new description.
// Sources compiled unchanged keep the CR LF that their literals and quoted names hold.
#include "CatalogueRows.h"
#include "ChildWindows.h"
#include "ExecuteStatement.h"
#include "editors/ui/ConstraintDialogs.h"
#include "editors/ui/TAddColumnForm.h"
#include "editors/ui/TConstraintForm.h"
#include "editors/ui/TDomainForm.h"
#include "editors/ui/TIndexForm.h"
#include "editors/ui/TViewExcForm.h"
#include "editors/ui/TViewGeneratorForm.h"
#include "editors/ui/TViewTriggerForm.h"
#include "editors/ui/TViewViewForm.h"
#include "editors/ui/EditorsRegistration.h"
#include "editors/ui/ProcedureEditorRegistration.h"
#include "editors/ui/TProcViewForm.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TMessageForm.h"
#include "kito/ui/TkitoSpinEdit.h"
#include "model/CatalogueSession.h"
#include "model/ConstraintReader.h"
#include "model/NameCacheReader.h"
#include "model/Options.h"
#include "model/TjxDatabase.h"
#include "model/ui/CompileDialog.h"
#include "shell/ObjectEditorRegistry.h"
#include "shell/ui/DatabaseSequence.h"
#include "sql/ui/TSQLMemo.h"
#include "support/BoxAnswers.h"
#include "support/ConnectedDatabase.h"
#include "support/TempDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// Two of the blank names have a trimmed twin: " IX" on L stands beside IX on OTHERS, and " E"
// beside E. An editor that dropped or altered the trimmed name would hit the twin, so the checks
// read both of a pair.
const QString Script = QStringLiteral(
    "CREATE TABLE P (ID INTEGER NOT NULL, CONSTRAINT PK_P PRIMARY KEY (ID));\n"
    "CREATE TABLE L (\" A\" INTEGER, B INTEGER NOT NULL, C INTEGER, CONSTRAINT \" FK\" FOREIGN KEY (C) "
    "REFERENCES P (ID), CONSTRAINT \" CK\" CHECK (C > 0));\n"
    "CREATE TABLE OTHERS (ID INTEGER);\n"
    "CREATE INDEX \" IX\" ON L (B);\n"
    "CREATE INDEX IX ON OTHERS (ID);\n"
    "CREATE EXCEPTION \" E\" 'blank';\n"
    "CREATE EXCEPTION E 'plain';\n"
    "CREATE SEQUENCE \" G\";\n"
    "CREATE DOMAIN D_LINES AS INTEGER;\n");

// Sent as they stand: a script through isql would turn their line ends into others.
const char* const Descriptions[] = {
    "COMMENT ON DOMAIN D_LINES IS 'one\r\ntwo'", "COMMENT ON COLUMN L.C IS 'one\r\ntwo'",
    "COMMENT ON COLUMN L.B IS 'one\rtwo'",
    "CREATE VIEW V_CR (\"x\r\ny\", ID) AS SELECT ID, ID FROM OTHERS\nWHERE 'p\r\nq' <> ''",
    "CREATE PROCEDURE P_CR (\"i\r\nj\" INTEGER) RETURNS (R VARCHAR(10)) AS\r\nBEGIN R = 'u\r\nv'; SUSPEND; END",
    "CREATE TRIGGER TR_CR FOR OTHERS BEFORE INSERT AS\nBEGIN NEW.ID = CHAR_LENGTH('u\r\nv'); END"};

// Stored names between brackets, trailing blanks cut as the server ignores them; CR as "<CR>".
QString shown(const char* expression)
{
    // The brackets make a leading blank visible: " IX" gives [ IX] while IX gives [IX]. The
    // expression goes into the SQL as it stands, so a caller passes a column name or another
    // complete SQL expression.
    return QStringLiteral("'[' || trim(trailing from %1) || ']'").arg(QLatin1String(expression));
}

// Searches the whole tree of children and gives null unless both the type and the object name
// match. Callers use the result unchecked, so the names passed here have to follow the object
// names set in the forms.
template <typename T> T* child(QObject& parent, const char* name)
{
    return parent.findChild<T*>(QLatin1String(name));
}

} // namespace

// All tests share one database, and Qt Test runs the slots in the order of their declaration, so
// an edit stays visible to the tests and data rows after it. A new row must not disturb what a
// later check expects, for instance by adding a generator or an exception.
class tst_StoredTexts : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_home;
    // Declared before m_database because members are destroyed in reverse order: the connection
    // object goes first and the database file after it.
    std::unique_ptr<testsupport::TempDatabase> m_file;
    std::unique_ptr<model::TjxDatabase> m_database;
    // Copy of the global options as they were before the tests changed them; cleanupTestCase
    // writes it back whole.
    model::Options m_options;
    // The compile dialog driver that was in place before initTestCase installed its own, kept so
    // that it can be put back.
    shell::CompileDialogDriver m_driver;
    // Error text of the last compile dialog that came up. The dialog is closed at once, so this is
    // what explains a failed check; the two tests that compile stored objects clear it first to
    // keep an earlier row's text out.
    QString m_shownError;

    // One string per row with its columns joined by "|", which is the form the expected lists use,
    // as in "[ IX]|L|1".
    QStringList rows(const QString& sql) { return editorstest::catalogueRows(m_database.get(), sql); }

    // Edits a constraint of L through its dialog. The edit is handed over as a function because it
    // has to run while EditConstraintDialog is still busy with the dialog. A failed check leaves
    // this helper only; the calling test goes on to its own checks.
    void editConstraint(const QString& name, const std::function<void(QDialog&)>& edit)
    {
        model::TjxConstraintsList list;
        model::ConstraintReader(*m_database->catalogueSession()).LoadConstraints(list, QStringLiteral("L"));
        // The name is looked up with its leading blank, so a reader that trimmed names would
        // already fail here, before a dialog is opened.
        const int at = list.indexOf(name);
        QVERIFY(at >= 0);
        // The hook does not edit at once but queues the work with a zero timer, so it runs from
        // the event loop after the hook has returned. The dialog is the timer's context object: if
        // it is destroyed first, the queued call is dropped. The edit is captured by value for the
        // same delay.
        editors::setKeyDialogShownHook([edit](QDialog& dialog) {
            QTimer::singleShot(0, &dialog, [&dialog, edit] {
                edit(dialog);
                static_cast<editors::TConstraintForm&>(dialog).OkClick();
                // If OK was refused the dialog is still open; rejecting it lets the waiting call
                // return, so the test fails with a message instead of hanging.
                if (dialog.isVisible())
                    dialog.reject();
            });
        });
        QVERIFY2(editors::EditConstraintDialog(name, m_database.get(), list.record(at)), qPrintable(m_shownError));
        // Takes the hook out again, so that a constraint dialog opened later is not edited by this
        // function.
        editors::setKeyDialogShownHook({});
    }

    // Unlike the constraint dialog, this form is filled, edited and confirmed by direct calls
    // without being shown, so no hook or timer is needed. The outcome is read from result() after
    // OkClick.
    void editColumn(const QString& column, const std::function<void(editors::TAddColumnForm&)>& edit)
    {
        editors::TAddColumnForm form(*m_database);
        QVERIFY(form.ExecuteEditColumn(QStringLiteral("L"), column));
        edit(form);
        form.OkClick();
        QVERIFY2(form.result() == QDialog::Accepted, qPrintable(m_shownError));
    }

private slots:
    void initTestCase()
    {
        // Set before the database and the editors are touched, so that whatever reads this
        // variable later finds the temporary directory and not the user's own.
        qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
        m_file = std::make_unique<testsupport::TempDatabase>(Script);
        QVERIFY2(m_file->isValid(), qPrintable(m_file->errorText()));
        m_database = testsupport::ConnectedDatabase(m_file->path());
        QVERIFY(m_database->IsConnected());
        // Runs after the script because the comments, the view and the trigger refer to its tables
        // and domain. Each "\r" and "\n" is a single Latin-1 character here and reaches the
        // statement unchanged.
        for (const char* statement : Descriptions)
            testfixture::executeStatement(*m_database, QString::fromLatin1(statement));
        editors::registerShellServices();
        // Loaded after the last CREATE statement, so that the view, procedure and trigger made
        // just above are in the cache as well.
        QVERIFY(model::NameCacheReader(*m_database->catalogueSession())
                    .LoadNameCaches(m_database->metadataCache(), true, false));
        // The copy has to be taken before the next line changes an option, otherwise the changed
        // value would be restored at the end.
        m_options = model::GlobalOptions();
        model::GlobalOptions().ConfirmCompileSuccess = false;
        // Stands in for the user at the compile dialog: keeps the error text, rolls back and
        // closes, so that a failed compile neither blocks the run nor leaves a transaction open.
        // It captures this and must therefore be replaced before the test object goes, which
        // cleanupTestCase does.
        m_driver = shell::setCompileDialogDriver([this](model::CompileDialog& dialog) {
            m_shownError = dialog.errorView()->toPlainText();
            dialog.rollbackAndClose();
        });
    }

    // The order matters: the editors left open by the tests are closed while the database is still
    // connected, and the connection ends last. The null check covers an initTestCase that stopped
    // before m_database was set, since Qt Test calls this slot even then.
    void cleanupTestCase()
    {
        shell::setCompileDialogDriver(m_driver);
        model::GlobalOptions() = m_options;
        editorstest::closeAllChildWindows();
        shell::objectEditors().clear();
        if (m_database)
            m_database->Disconnect(true);
    }

    // A new object's questions name it as typed, not by its placeholder: the compile's "Save
    // changes?" and the close question.
    void questionsNameTheTypedName_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");
        // Holds just the beginning of the close question, as the test compares with startsWith.
        QTest::addColumn<QString>("closeQuestion");
        QTest::newRow("exception") << "exception" << "E_LONG" << "Exception [E_LONG]";
        QTest::newRow("generator") << "generator" << "G_TYPED" << "Generator [G_TYPED]";
        QTest::newRow("trigger") << "trigger" << "TR_TYPED" << "Trigger [TR_TYPED]";
    }
    void questionsNameTheTypedName()
    {
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        QFETCH(QString, closeQuestion);
        shell::TDBDependForm* window = nullptr;
        QLineEdit* name = nullptr;
        // The name box is reached in a different way for each editor: an accessor, a search by
        // object name, and a member. From here on the three are handled alike through their common
        // base.
        if (kind == QLatin1String("exception")) {
            auto* exception = editors::NewExceptionEditor(m_database.get());
            window = exception;
            name = exception->nameEdit();
        } else if (kind == QLatin1String("generator")) {
            window = editors::NewGeneratorEditor(m_database.get());
            name = window->findChild<QLineEdit*>(QStringLiteral("GenNameE"));
        } else {
            auto* trigger = editors::NewTriggerEditor(m_database.get());
            window = trigger;
            name = trigger->NameE;
        }
        QVERIFY(window && name);
        name->setText(typed);
        // Sets the modified state outright, so that the two questions do not depend on how the
        // editor reacts to a text set by code.
        window->SetModified(true);
        if (kind == QLatin1String("exception"))
            QVERIFY2(window->windowTitle().contains(u'[' + typed + u']'), qPrintable(window->windowTitle()));
        QStringList asked;
        // Replaces message boxes by a function that records the label texts, joined into one
        // string, and answers No. Refusing to save keeps the typed object out of the database,
        // which the later checks of exceptions and generators rely on: they list exactly the
        // objects from the script.
        const kito::MessageBoxRunner previous = kito::setMessageBoxRunner([&asked](kito::TMessageForm& form) {
            QStringList parts;
            for (const QLabel* label : form.findChildren<QLabel*>())
                if (!label->text().isEmpty())
                    parts << label->text();
            asked << parts.join(u' ');
            return int(kito::ModalResult::No);
        });
        // Puts the old runner back even when a check returns early. It is declared after asked, so
        // it runs before that list is destroyed and the lambda's reference never outlives it.
        const auto restore = qScopeGuard([previous] { kito::setMessageBoxRunner(previous); });
        // Both questions are switched on here and stay on for the later tests; cleanupTestCase
        // restores the options.
        model::GlobalOptions().ConfirmObjectSave = true;
        model::GlobalOptions().ConfirmEditorExit = true;
        window->ObjectCompileAExecute();
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked.first().startsWith(typed + QStringLiteral(": Save changes?")), qPrintable(asked.first()));
        // The pointer turns null when the window is deleted. Deletion may come only after close()
        // has returned, so the last check keeps the event loop running until it happens.
        QPointer<shell::TDBDependForm> closing(window);
        window->close();
        // The total is now two: one question from the compile and one from closing. The No to the
        // first one left the window modified, hence the second.
        QCOMPARE(asked.size(), 2);
        QVERIFY2(asked.last().startsWith(closeQuestion), qPrintable(asked.last()));
        QTRY_VERIFY(!closing);
    }

    // Each row names an edit, a query to run after it and the exact rows expected. Where the query
    // also reads the edited value, as for the index and the exception, it proves that the edit
    // arrived as well as that the name survived.
    void anEditOfSomethingElseKeepsTheStoredText_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QStringList>("expected");
        // An ascending index may have a null type in the catalogue, so coalesce turns it into 0; a
        // descending one has 1. Reading both " IX" and "IX" shows a lost twin as a missing row.
        const QString indices = QStringLiteral("select %1, rdb$relation_name, coalesce(rdb$index_type, 0) from "
                                               "rdb$indices where rdb$index_name in (' IX', 'IX') order by 1")
                                    .arg(shown("rdb$index_name"));
        // The filter on the type leaves out the NOT NULL constraint of column B, whose name the
        // server generates. The query shows names and types but neither the rule nor the check
        // text, so the two constraint rows expect the same list.
        const QString constraints = QStringLiteral("select %1, rdb$constraint_type from rdb$relation_constraints where "
                                                   "rdb$relation_name = 'L' and rdb$constraint_type in ('FOREIGN KEY', "
                                                   "'CHECK') order by 1")
                                        .arg(shown("rdb$constraint_name"));
        // Marks the CR and leaves the LF: a stored "one\r\ntwo" reads "one<CR>\ntwo", and
        // "one\rtwo" reads "one<CR>two". Text passed through a memo would lose the marks.
        const QString description = QStringLiteral("select replace(cast(rdb$description as varchar(50)), ascii_char(13), "
                                                   "'<CR>') from %1");
        QTest::newRow("index order") << "index" << indices << QStringList{"[ IX]|L|1", "[IX]|OTHERS|0"};
        QTest::newRow("foreign key rule") << "foreign key" << constraints
                                          << QStringList{"[ CK]|CHECK", "[ FK]|FOREIGN KEY"};
        QTest::newRow("check text") << "check" << constraints << QStringList{"[ CK]|CHECK", "[ FK]|FOREIGN KEY"};
        QTest::newRow("column description")
            << "column" << QStringLiteral("select %1 from rdb$relation_fields where rdb$relation_name = 'L' "
                                          "order by rdb$field_position").arg(shown("rdb$field_name"))
            << QStringList{"[ A]", "[B]", "[C]"};
        QTest::newRow("exception message")
            << "exception" << QStringLiteral("select %1, rdb$message from rdb$exceptions order by 1").arg(shown("rdb$exception_name"))
            << QStringList{"[ E]|changed", "[E]|plain"};
        // The system flag keeps the server's own generators out. A rename that created a second
        // generator would add a row.
        QTest::newRow("generator value")
            << "generator" << QStringLiteral("select %1 from rdb$generators where rdb$system_flag = 0").arg(shown("rdb$generator_name"))
            << QStringList{"[ G]"};
        QTest::newRow("domain NOT NULL, CR LF description")
            << "domain" << description.arg(QLatin1String("rdb$fields where rdb$field_name = 'D_LINES'"))
            << QStringList{"one<CR>\ntwo"};
        // The filter is by column name alone, which works because L is the one table with a C or a
        // B. A further table with such a column would add rows here and in the next case.
        QTest::newRow("column NOT NULL, CR LF description")
            << "column C" << description.arg(QLatin1String("rdb$relation_fields where rdb$field_name = 'C'"))
            << QStringList{"one<CR>\ntwo"};
        QTest::newRow("column NOT NULL, lone CR description")
            << "column B" << description.arg(QLatin1String("rdb$relation_fields where rdb$field_name = 'B'"))
            << QStringList{"one<CR>two"};
    }
    // The branches below match the words in the data function's edit column. There is no final
    // else, so a new word needs its own branch; without one nothing would be edited before the
    // check.
    void anEditOfSomethingElseKeepsTheStoredText()
    {
        QFETCH(QString, edit);
        QFETCH(QString, check);
        QFETCH(QStringList, expected);
        m_shownError.clear();
        // Collects the texts of boxes that come up during the edit. It must exist before an editor
        // is opened, because the list is checked for being empty afterwards.
        testsupport::BoxAnswers boxes;
        if (edit == "index") {
            editors::TIndexForm form(*m_database);
            form.ExecuteEdit(QStringLiteral("L"), QStringLiteral(" IX"));
            // Entry 1 is the descending order, which the check reads back as the 1 in "[ IX]|L|1".
            child<QComboBox>(form, "OrderC")->setCurrentIndex(1);
            form.OkClick();
            QVERIFY2(form.result() == QDialog::Accepted, qPrintable(m_shownError));
        } else if (edit == "foreign key") {
            editConstraint(QStringLiteral(" FK"), [](QDialog& dialog) {
                auto* rules = child<QComboBox>(dialog, "OnDeleteC");
                rules->setCurrentIndex(rules->findText(QStringLiteral("CASCADE")));
            });
        } else if (edit == "check") {
            editConstraint(QStringLiteral(" CK"), [](QDialog& dialog) {
                child<sql::TSQLMemo>(dialog, "CheckMemo")->setText(QStringLiteral("C > 1"));
            });
        } else if (edit == "column") {
            // Changes the description of the column with the blank name. The check then reads the
            // names of L's columns in their order, so a rename to A would show.
            editColumn(QStringLiteral(" A"), [](editors::TAddColumnForm& form) {
                form.findChild<QPlainTextEdit*>(QStringLiteral("DescriptionE"))->setPlainText(QStringLiteral("new"));
            });
        } else if (edit.startsWith(QLatin1String("column "))) {
            // The blank in the prefix separates "column C" from the plain "column" handled above;
            // mid(7) leaves "C". Toggling has opposite effects on the two columns: C gains NOT
            // NULL and B, created with it, loses it.
            editColumn(edit.mid(7), [](editors::TAddColumnForm& form) { child<QCheckBox>(form, "NotNullC")->toggle(); });
        } else if (edit == "exception") {
            // This window and the generator's below are not closed here; cleanupTestCase closes
            // those still open.
            editors::TViewExcForm* window = editors::OpenExceptionEditor(QStringLiteral(" E"), m_database.get());
            QVERIFY(window);
            window->textEdit()->setText(QStringLiteral("changed"));
            QVERIFY2(window->Compile(), qPrintable(m_shownError));
        } else if (edit == "generator") {
            editors::TViewGeneratorForm* window = editors::OpenGeneratorEditor(QStringLiteral(" G"), m_database.get());
            QVERIFY(window);
            window->valueEdit()->SetAsInteger(5);
            QVERIFY2(window->Compile(), qPrintable(m_shownError));
        } else if (edit == "domain") {
            editors::TDomainForm form(*m_database);
            QVERIFY(form.OpenExisting(QStringLiteral("D_LINES")));
            child<QCheckBox>(form, "NotNullC")->toggle();
            QVERIFY2(form.Compile(), qPrintable(m_shownError));
        }
        // No rename was asked about: the user changed no name.
        QVERIFY2(boxes.texts.isEmpty(), qPrintable(boxes.texts.join(u'\n')));
        // Compares the number of rows and their order too, so a missing, additional or renamed
        // object fails the row.
        QCOMPARE(rows(check), expected);
    }

    // A CR LF inside a literal or a quoted name is part of the value or the name: a source
    // compiled unchanged keeps it, and the rest of the text its own line breaks.
    void anUnchangedSourceKeepsWhatItsQuotesHold_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("check");
        const QString source = QStringLiteral("select replace(%1, ascii_char(13), '<CR>') from %2");
        // The union adds the column names to the source, because V_CR holds a CR LF in both: in
        // the literal 'p\r\nq' and in the column name "x\r\ny".
        QTest::newRow("view") << "view"
                              << source.arg(QLatin1String("rdb$view_source"),
                                            QLatin1String("rdb$relations where rdb$relation_name = 'V_CR' union all "
                                                          "select replace(rdb$field_name, ascii_char(13), '<CR>') "
                                                          "from rdb$relation_fields where rdb$relation_name = 'V_CR'"));
        // Besides the body this reads the parameter names, as the input parameter "i\r\nj" carries
        // a CR LF of its own.
        QTest::newRow("procedure") << "procedure"
                                   << source.arg(QLatin1String("rdb$procedure_source"),
                                                 QLatin1String("rdb$procedures where rdb$procedure_name = 'P_CR' union all "
                                                               "select replace(rdb$parameter_name, ascii_char(13), '<CR>') "
                                                               "from rdb$procedure_parameters where rdb$procedure_name = 'P_CR'"));
        QTest::newRow("trigger") << "trigger"
                                 << source.arg(QLatin1String("rdb$trigger_source"),
                                               QLatin1String("rdb$triggers where rdb$trigger_name = 'TR_CR'"));
    }
    void anUnchangedSourceKeepsWhatItsQuotesHold()
    {
        QFETCH(QString, kind);
        QFETCH(QString, check);
        const QStringList before = rows(check);
        // Makes sure the stored text really has a CR LF to lose. Without one, the comparison at
        // the end would hold even if the editors rewrote line ends.
        QVERIFY2(before.join(u' ').contains(QLatin1String("<CR>\n")), qPrintable(before.join(u'|')));
        m_shownError.clear();
        testsupport::BoxAnswers boxes;
        bool compiled = false;
        if (kind == "view") {
            editors::TViewViewForm* window = editors::OpenViewEditor(QStringLiteral("V_CR"), m_database.get());
            QVERIFY(window);
            // Compiled straight after opening, with nothing typed, so a difference found later
            // comes from loading the source or sending it back.
            compiled = window->Compile();
        } else if (kind == "procedure") {
            editors::TProcViewForm* window = editors::OpenProcedureEditor(QStringLiteral("P_CR"), m_database.get());
            QVERIFY(window);
            compiled = window->Compile();
        } else {
            editors::TViewTriggerForm* window = editors::OpenTriggerEditor(QStringLiteral("TR_CR"), m_database.get());
            QVERIFY(window);
            compiled = window->Compile();
        }
        // Boxes are not forbidden in this test; their texts are added to the error merely to
        // explain a failed compile.
        QVERIFY2(compiled, qPrintable(m_shownError + boxes.texts.join(u'|')));
        QCOMPARE(rows(check), before);
    }
};

// Creates the application object first, which the forms and dialogs in these tests need before
// they can be built.
QTEST_MAIN(tst_StoredTexts)
#include "tst_storedtexts.moc"
