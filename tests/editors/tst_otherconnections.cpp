// Editors that write a whole definition, while another connection commits its own change to the
// same object: the compile reads the definition again in its own transaction, runs nothing and
// asks; Cancel keeps both the other change and the edits, Reload shows what is stored and drops
// the edits, Overwrite writes the edits. A compile with nothing changed meanwhile asks nothing,
// the next one neither.
#include "ChildWindows.h"
#include "editors/ui/ProcedureEditorRegistration.h"
#include "editors/ui/TAddColumnForm.h"
#include "editors/ui/TConstraintForm.h"
#include "editors/ui/TDomainForm.h"
#include "editors/ui/TFieldsFrame.h"
#include "editors/ui/TIndexForm.h"
#include "editors/ui/TProcViewForm.h"
#include "editors/ui/TReorderForm.h"
#include "editors/ui/TTableViewForm.h"
#include "editors/ui/TViewExcForm.h"
#include "editors/ui/TViewGeneratorForm.h"
#include "editors/ui/TViewTriggerForm.h"
#include "editors/ui/TViewUDFForm.h"
#include "editors/ui/TViewViewForm.h"
#include "FirstValue.h"
#include "support/ConnectedDatabase.h"
#include "support/StubExplorerService.h"
#include "support/TempDatabase.h"
#include "support/TimeBounds.h"

#include "fb/Attachment.h"
#include "fb/Transaction.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TMessageForm.h"
#include "kito/ui/TkitoSpinEdit.h"
#include "model/ConstraintReader.h"
#include "model/Options.h"
#include "model/TjxConstraintsList.h"
#include "model/TjxDatabase.h"
#include "model/ui/CompileDialog.h"
#include "shell/ui/DatabaseSequence.h"
#include "sql/ui/TEditFrame.h"
#include "sql/ui/TSQLMemo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QtTest>

using namespace editors;

namespace {

// Run into a fresh database before each test row. The objects are chosen so that another
// connection can change or drop them: nothing here uses D1 or column C of T2, and T3 refers only
// to itself. Names, descriptions and column order come back in the expected strings below (for
// example 'described', 'dom' and the order A, B, C), and the edits replace exact pieces such as "S
// = A;", so a change here must be followed there. E_FAIL has no description on purpose of one test
// that looks for null.
const char* const Schema = R"(
CREATE TABLE T1 (ID INTEGER NOT NULL, C1 VARCHAR(10));
CREATE EXCEPTION E_FAIL 'Failed';
CREATE TABLE T2 (A INTEGER, B INTEGER, C INTEGER);
CREATE INDEX IX_T1_C1 ON T1 (C1);
COMMENT ON INDEX IX_T1_C1 IS 'described';
CREATE SEQUENCE G1;
CREATE VIEW V1 (ID, C1) AS SELECT ID, C1 FROM T1;
SET TERM ^ ;
CREATE PROCEDURE P_SUM (A INTEGER = 1) RETURNS (S INTEGER) AS
BEGIN
  S = A;
  SUSPEND;
END^
CREATE TRIGGER TR_T1 FOR T1 ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  NEW.C1 = 'mine';
END^
SET TERM ; ^
COMMENT ON PROCEDURE P_SUM IS 'sums';
COMMENT ON COLUMN T1.C1 IS 'c1';
COMMENT ON PARAMETER P_SUM.A IS 'a';
CREATE DOMAIN D1 VARCHAR(10) DEFAULT 'a' NOT NULL CHECK (VALUE <> '');
COMMENT ON DOMAIN D1 IS 'dom';
CREATE TABLE T3 (ID INTEGER NOT NULL, REF_ID INTEGER, V INTEGER,
  CONSTRAINT PK_T3 PRIMARY KEY (ID), CONSTRAINT UQ_T3 UNIQUE (V),
  CONSTRAINT FK_T3 FOREIGN KEY (REF_ID) REFERENCES T3 (ID), CONSTRAINT CK_T3 CHECK (V > 0));
DECLARE EXTERNAL FUNCTION ABS_UDF DOUBLE PRECISION RETURNS DOUBLE PRECISION BY VALUE
  ENTRY_POINT 'IB_UDF_abs' MODULE_NAME 'ib_udf';
COMMENT ON EXTERNAL FUNCTION ABS_UDF IS 'udf';
)";

// The custom question's buttons, in order: Reload, Cancel, Overwrite.
enum Answer { Reload = 1, Cancel = 2, Overwrite = 3 };

} // namespace

// Most tests take the same path: init makes the database and installs the two hooks that answer
// windows, openAndEdit opens an editor and edits it, commitOther changes the same object from a
// second session, and the editor's compile runs with m_answer as the reply. The result is then
// judged from three sides: the questions gathered in m_asked, the text the editor shows, and what
// stored reads back.
class TstOtherConnections : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // The file must outlive the connection to it. Declared before m_database, it is destroyed
    // after it, and cleanup and useDialect1 keep the same order by disconnecting first.
    std::unique_ptr<testsupport::TempDatabase> m_file;
    // The connection the editors work on. The other session and the read-backs do not use it; they
    // open the file by its path.
    std::unique_ptr<model::TjxDatabase> m_database;
    // A copy of the global options as they were before the first test. init switches some of them
    // off and cleanup writes this copy back.
    model::Options m_options;
    // One entry for each message box shown since init, its label texts joined by spaces. Other
    // boxes land here as well as the question, so a size of 1 also proves that nothing else was
    // shown.
    QStringList m_asked;
    // The reply to a box that speaks of "Another connection"; other boxes get OK. init does not
    // set it back, so a test that expects the question sets it before it compiles.
    int m_answer = Cancel;
    // What the compile dialog's error view held when it last opened. It explains a failed check,
    // and one test also searches it for the text of a refusal.
    QString m_compileError;

    // Another session that commits its change and ends (while it stays, the server holds an
    // object it altered in use, and refuses the editor's change of it for that reason alone).
    void commitOther(const QString& sql)
    {
        // A separate attachment, so the server treats the change as another user's work. Both
        // locals end with the function, the transaction before its attachment, so no session is
        // left when the editor compiles.
        fb::Attachment other = fb::Attachment::attach(m_file->path(), {QStringLiteral("user_name=SYSDBA"),
                                                                       QStringLiteral("lc_ctype=UTF8")});
        fb::Transaction transaction(other);
        transaction.start();
        // Takes a single statement. A change made of several steps is therefore several calls,
        // each with its own session and commit.
        other.executeImmediate(transaction, sql);
        transaction.commit();
    }
    // Reads by path and not through m_database, so the answer is what has been committed, not what
    // the editor's own transaction may see.
    QString stored(const QString& sql) { return editorstest::firstValue(m_file->path(), sql); }
    // The test's database made anew in dialect 1.
    bool useDialect1()
    {
        // Disconnected first, because the assignment below destroys the old database file.
        // Pointers taken from m_database before this call are stale after it, so tests call this
        // before they open an editor.
        m_database->Disconnect(true);
        m_file = std::make_unique<testsupport::TempDatabase>(QString::fromLatin1(Schema), QStringLiteral("UTF8"), 8192, 1);
        if (!m_file->isValid())
            return false;
        // Replaces the disconnected object made by init. The hooks and options set by init stay as
        // they are.
        m_database = testsupport::ConnectedDatabase(m_file->path());
        // The dialect is asked of the database itself, so a test cannot pass in dialect 3 while
        // its name says dialect 1.
        return m_database->IsConnected()
               && stored(QStringLiteral("select MON$SQL_DIALECT from MON$DATABASE")) == QLatin1String("1");
    }

    // One kind of editor: how it opens, is edited and compiled, what the other connection
    // commits, and where each side's change shows.
    struct Case {
        // A single statement for commitOther, run after the editor has been opened and edited.
        QString otherChange;
        // Reads the stored side. Where several values matter they are joined with '|' in the same
        // layout as Editor::shown, so that one mark can be looked for in both.
        QString storedSql;
        // Text that appears only through the editor's edit. It must not occur in the other side's
        // definition, since Reload checks that it has gone from the editor.
        QString editorMark;
        // Text that appears only through the other connection's change. Cancel and Reload must
        // find it stored, and Reload must find it in the editor too.
        QString otherMark;
    };
    // The last return serves "column" and also any kind not named here. Domains, constraints,
    // external functions and the column of T2 have no case of their own, so their tests must give
    // their own query or expect a refusal.
    static Case caseOf(const QString& kind)
    {
        // Changes the parameters as well as the body: A gets another default and B is new. The
        // procedure's header differs from the one the editor read, not just its text.
        if (kind == QLatin1String("procedure"))
            return {"ALTER PROCEDURE P_SUM (A INTEGER = 5, B INTEGER = 7) RETURNS (S INTEGER) AS BEGIN S = A * B; "
                    "SUSPEND; END",
                    "select RDB$PROCEDURE_SOURCE from RDB$PROCEDURES where RDB$PROCEDURE_NAME = 'P_SUM'", "A + 100",
                    "A * B"};
        // Body and position both change, and the mark spans the two. "'other'; END|7" is found
        // only if the text ends in the other's END and the position after the bar is 7, so a
        // reload that forgot the position field would fail.
        if (kind == QLatin1String("trigger"))
            return {"ALTER TRIGGER TR_T1 POSITION 7 AS BEGIN NEW.C1 = 'other'; END",
                    "select RDB$TRIGGER_SOURCE || '|' || RDB$TRIGGER_SEQUENCE from RDB$TRIGGERS where "
                    "RDB$TRIGGER_NAME = 'TR_T1'",
                    "edited", "'other'; END|7"};
        if (kind == QLatin1String("view"))
            return {"ALTER VIEW V1 (ID, C1) AS SELECT ID, C1 FROM T1 WHERE ID > 7",
                    "select RDB$VIEW_SOURCE from RDB$RELATIONS where RDB$RELATION_NAME = 'V1'", "ID < 100", "ID > 7"};
        if (kind == QLatin1String("exception"))
            return {"ALTER EXCEPTION E_FAIL 'Failed, said the other'",
                    "select RDB$MESSAGE from RDB$EXCEPTIONS where RDB$EXCEPTION_NAME = 'E_FAIL'", "Failed here",
                    "said the other"};
        // The same procedure, but only its comment changes. The source stays equal, so the
        // difference has to be found in the description.
        if (kind == QLatin1String("description"))
            return {"COMMENT ON PROCEDURE P_SUM IS 'sums, the other said'",
                    "select RDB$DESCRIPTION from RDB$PROCEDURES where RDB$PROCEDURE_NAME = 'P_SUM'", "sums here",
                    "the other said"};
        if (kind == QLatin1String("column description"))
            return {"COMMENT ON COLUMN T1.C1 IS 'c1, the other said'",
                    "select RDB$DESCRIPTION from RDB$RELATION_FIELDS where RDB$RELATION_NAME = 'T1' and "
                    "RDB$FIELD_NAME = 'C1'",
                    "c1 here", "the other said"};
        if (kind == QLatin1String("parameter description"))
            return {"COMMENT ON PARAMETER P_SUM.A IS 'a, the other said'",
                    "select RDB$DESCRIPTION from RDB$PROCEDURE_PARAMETERS where RDB$PROCEDURE_NAME = 'P_SUM' and "
                    "RDB$PARAMETER_NAME = 'A'",
                    "a here", "the other said"};
        // The value is unique|inactive. The index starts as 0|0, the dialog's tick makes 1|0, and
        // the other connection makes 0|1. An Overwrite must therefore set Unique and also make the
        // index active again; writing just the tick would leave 1|1, which is not the mark.
        if (kind == QLatin1String("index"))
            return {"ALTER INDEX IX_T1_C1 INACTIVE",
                    "select coalesce(RDB$UNIQUE_FLAG, 0) || '|' || coalesce(RDB$INDEX_INACTIVE, 0) from RDB$INDICES where RDB$INDEX_NAME = "
                    "'IX_T1_C1'",
                    "1|0", "0|1"};
        // T2 starts as A,B,C. Moving B to the front gives B,A,C, while the editor moves C to the
        // front and gets C,A,B. The inner select sorts by position so that list joins the names in
        // column order.
        if (kind == QLatin1String("field order"))
            return {"ALTER TABLE T2 ALTER B POSITION 1",
                    "select list(trim(RDB$FIELD_NAME), ',') from (select RDB$FIELD_NAME from RDB$RELATION_FIELDS "
                    "where RDB$RELATION_NAME = 'T2' order by RDB$FIELD_POSITION)",
                    "C,A,B", "B,A,C"};
        // A step of 0 makes gen_id return the value without moving it, so reading back does not
        // disturb what is checked.
        if (kind == QLatin1String("generator"))
            return {"ALTER SEQUENCE G1 RESTART WITH 40", "select gen_id(G1, 0) from RDB$DATABASE", "10", "40"};
        // The two sides touch different parts: the other connection widens C1 from 10 to 30 and
        // the editor rewrites its description. After Cancel the stored value is "c1|30", which
        // holds the mark "|30". Overwrite is judged by the description alone.
        return {"ALTER TABLE T1 ALTER C1 TYPE VARCHAR(30)",
                "select coalesce(R.RDB$DESCRIPTION, '') || '|' || F.RDB$CHARACTER_LENGTH from RDB$RELATION_FIELDS R "
                "join RDB$FIELDS F on F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE where R.RDB$RELATION_NAME = 'T1' and "
                "R.RDB$FIELD_NAME = 'C1'",
                "c1 here", "|30"};
    }

    // The editor of the kind, opened and edited; its text as shown, whether it holds edits, and
    // its compile.
    struct Editor {
        // Turns null when the window is deleted, which happens to the dialogs once they have
        // closed. The functions below hold plain pointers to the window or its fields, so they may
        // be called only while this is set.
        QPointer<QWidget> window;
        // The edited part as the user sees it, laid out like the result of Case::storedSql where
        // the kind has a case.
        std::function<QString()> shown;
        // Whether unsaved edits remain. Windows that keep such a flag are asked for it; for the
        // dialogs without one it is worked out from their result and, for some, from what they
        // show.
        std::function<bool()> modified;
        // True only when the editor has written its edits. Cancel, Reload and a refused Overwrite
        // give false.
        std::function<bool()> compile;
    };
    // An empty Editor comes back where the object cannot be opened or loaded, and the caller's
    // check of window then fails. The edits are made through the editors' own fields. One made by
    // replacing text does nothing if the text is not found, which is why changedMeanwhile checks
    // modified before it goes on.
    Editor openAndEdit(const QString& kind)
    {
        model::TjxDatabase* database = m_database.get();
        if (kind == QLatin1String("procedure") || kind == QLatin1String("description")) {
            database->LoadObjects(model::TjxObjectType::Procedure);
            TProcViewForm* window = OpenProcedureEditor(QStringLiteral("P_SUM"), database);
            // Two kinds share this window. "procedure" edits the source and compiles it;
            // "description" edits the comment on another page and saves it by a different call.
            if (kind == QLatin1String("procedure")) {
                QString text = window->EditFm->GetText();
                // Turns the body into S = A + 100, which gives the mark "A + 100". The search text
                // includes the semicolon so that it matches the assignment as Schema writes it.
                text.replace(QStringLiteral("S = A;"), QStringLiteral("S = A + 100;"));
                window->EditFm->SetText(text);
                return {window, [window] { return window->EditFm->GetText(); }, [window] { return window->Modified(); },
                        [window] { return window->Compile(); }};
            }
            window->Pages->setCurrentIndex(TProcViewForm::DescriptionPage);
            auto* memo = window->findChild<QPlainTextEdit*>(QStringLiteral("DescriptionM"));
            memo->setPlainText(QStringLiteral("sums here"));
            // The description has its own saved state and its own save, apart from Modified and
            // Compile, which belong to the source.
            return {window, [memo] { return memo->toPlainText(); }, [window] { return !window->DescriptionSaved(); },
                    [window] { return window->SaveDescription(); }};
        }
        if (kind == QLatin1String("trigger")) {
            database->LoadObjects(model::TjxObjectType::Trigger);
            TViewTriggerForm* window = OpenTriggerEditor(QStringLiteral("TR_T1"), database);
            QString text = window->EditFm->GetText();
            text.replace(QStringLiteral("'mine'"), QStringLiteral("'edited'"));
            window->EditFm->SetText(text);
            // The position is joined to the text with a bar, as the trigger's query does with
            // RDB$TRIGGER_SEQUENCE. Both must be reloaded for the other's mark to be found.
            return {window, [window] { return window->EditFm->GetText() + u'|' + QString::number(window->PosE->AsInteger()); },
                    [window] { return window->Modified(); }, [window] { return window->Compile(); }};
        }
        if (kind == QLatin1String("view")) {
            database->LoadObjects(model::TjxObjectType::View);
            TViewViewForm* window = OpenViewEditor(QStringLiteral("V1"), database);
            window->EditFm->SetText(window->EditFm->GetText().replace(QStringLiteral("FROM T1"),
                                                                      QStringLiteral("FROM T1 WHERE ID < 100")));
            return {window, [window] { return window->EditFm->GetText(); }, [window] { return window->Modified(); },
                    [window] { return window->Compile(); }};
        }
        if (kind == QLatin1String("exception")) {
            database->LoadObjects(model::TjxObjectType::Exception);
            TViewExcForm* window = OpenExceptionEditor(QStringLiteral("E_FAIL"), database);
            window->textEdit()->setText(QStringLiteral("Failed here"));
            // The text is set from code here, so the window is also told by hand that it holds an
            // edit.
            window->SetModified(true);
            return {window, [window] { return window->textEdit()->text(); }, [window] { return window->Modified(); },
                    [window] { return window->Compile(); }};
        }
        if (kind == QLatin1String("column description")) {
            // The description pane below the table window's list of columns.
            TTableViewForm* window = OpenTableEditor(QStringLiteral("T1"), database);
            window->Pages->setCurrentIndex(int(TablePage::Fields));
            TFieldsFrame* frame = window->fieldsFrame();
            // The row is looked up by name, so the test does not depend on where C1 stands in the
            // list.
            frame->lvFields->setCurrentItem(frame->lvFields->topLevelItem(int(frame->rowNames().indexOf("C1"))));
            // Called directly instead of waiting for the choice of the row to bring it. The
            // description of C1 is thus in place before the next line edits it, and the new text
            // counts as a change to that column.
            frame->LoadFieldDescription();
            frame->FieldDescM->setPlainText(QStringLiteral("c1 here"));
            return {window, [frame] { return frame->FieldDescM->toPlainText(); },
                    [frame] { return frame->descriptionEdited(); }, [frame] { return frame->SaveFieldDescription(); }};
        }
        if (kind == QLatin1String("parameter description")) {
            database->LoadObjects(model::TjxObjectType::Procedure);
            TProcViewForm* window = OpenProcedureEditor(QStringLiteral("P_SUM"), database);
            window->Pages->setCurrentIndex(TProcViewForm::ParametersPage);
            window->ProcParamsL->setCurrentItem(window->ProcParamsL->topLevelItem(0));
            // The description is read a moment after the choice.
            if (!QTest::qWaitFor([window] { return window->ParamDescCaption->text().endsWith(QLatin1String("[A]")); },
                                 testsupport::eventBound()))
                return {};
            // Set only once the caption names [A]. Text set earlier would belong to no chosen
            // parameter and could be replaced when the description arrives.
            window->ParamDescM->setPlainText(QStringLiteral("a here"));
            return {window, [window] { return window->ParamDescM->toPlainText(); },
                    [window] { return window->parameterDescriptionChanged(); },
                    [window] {
                        // The result is worked out afterwards from two conditions. After a Reload
                        // the description is also unchanged, but it shows the other's text, so the
                        // second condition is what tells a save from a reload.
                        window->StoreParameterDescription();
                        return !window->parameterDescriptionChanged()
                               && window->ParamDescM->toPlainText() == QLatin1String("a here");
                    }};
        }
        if (kind == QLatin1String("index")) {
            // The dialog of an index: Unique ticked.
            auto* form = new TIndexForm(*database);
            // A dialog that is accepted deletes itself when control returns to the event loop, so
            // its result can still be read just after OkClick. One that stays open, as after
            // Cancel, is deleted by cleanup.
            form->setAttribute(Qt::WA_DeleteOnClose);
            form->ExecuteEdit(QStringLiteral("T1"), QStringLiteral("IX_T1_C1"));
            form->findChild<QCheckBox*>(QStringLiteral("UniqueC"))->setChecked(true);
            // Gives unique|inactive, the order of the index query. The dialog speaks of active and
            // the catalogue of inactive, hence the negation: Unique ticked on an active index
            // reads 1|0.
            const auto shown = [form] {
                const IndexEdits edits = form->edits();
                return QStringLiteral("%1|%2").arg(int(edits.unique)).arg(int(!edits.active));
            };
            // Counts as edited while the dialog is not accepted and still shows exactly what was
            // set here. After a Reload it shows 0|1 and no longer counts.
            return {form, shown,
                    [form, shown] { return form->result() != QDialog::Accepted && shown() == QLatin1String("1|0"); },
                    [form] {
                        form->OkClick();
                        return form->result() == QDialog::Accepted;
                    }};
        }
        if (kind == QLatin1String("field order")) {
            auto* form = new TReorderForm(*database, QStringLiteral("T2"));
            form->setAttribute(Qt::WA_DeleteOnClose);
            if (!form->LoadColumns())
                return {};
            // Takes the column at index 2 to index 0: A,B,C becomes C,A,B. The order must match
            // the editor's mark for this kind, and the check of edits below compares with it as
            // well.
            form->MoveColumn(2, 0);
            const auto shown = [form] { return form->columns().join(u','); };
            return {form, shown,
                    [form, shown] { return form->result() != QDialog::Accepted && shown() == QLatin1String("C,A,B"); },
                    [form] {
                        form->OkClick();
                        return form->result() == QDialog::Accepted;
                    }};
        }
        if (kind == QLatin1String("generator")) {
            TViewGeneratorForm* window = OpenGeneratorEditor(QStringLiteral("G1"), database);
            if (!window)
                return {};
            // A value the other connection does not use: it restarts the generator with 40. As
            // with the exception, the edit is set from code and marked by hand.
            window->valueEdit()->SetAsInteger(10);
            window->SetModified(true);
            return {window, [window] { return QString::number(window->valueEdit()->AsInteger()); },
                    [window] { return window->Modified(); }, [window] { return window->Compile(); }};
        }
        if (kind == QLatin1String("domain")) {
            // The default changed: the dialog writes only that.
            auto* form = new TDomainForm(*database);
            form->setAttribute(Qt::WA_DeleteOnClose);
            // Fails if the domain cannot be read. The empty Editor then stops the test before
            // anything is compared.
            if (!form->OpenExisting(QStringLiteral("D1")))
                return {};
            auto* defaultText = form->findChild<sql::TSQLMemo*>(QStringLiteral("DefaultM"));
            // The quotes are part of the text, since a default is written as an SQL literal. It is
            // read back as DEFAULT 'here'.
            defaultText->setText(QStringLiteral("'here'"));
            return {form, [defaultText] { return defaultText->text(); }, [form] { return form->isModified(); },
                    [form] { return form->Compile(); }};
        }
        if (kind == QLatin1String("check") || kind == QLatin1String("foreign key") || kind == QLatin1String("unique")) {
            // The three constraints of T3 share one dialog and differ in the field that is edited.
            // The name picked here is the one the question must mention, even where the edit
            // changes the name.
            const QString name = kind == QLatin1String("check")         ? QStringLiteral("CK_T3")
                                 : kind == QLatin1String("foreign key") ? QStringLiteral("FK_T3")
                                                                        : QStringLiteral("UQ_T3");
            model::TjxConstraintsList list;
            // Read from the catalogue at this moment, so the dialog starts from the definition as
            // it was before the other connection's change.
            model::ConstraintReader(*database->catalogueSession()).LoadConstraints(list, QStringLiteral("T3"));
            if (list.indexOf(name) < 0)
                return {};
            auto* form = new TConstraintForm(*database);
            form->setAttribute(Qt::WA_DeleteOnClose);
            form->ExecuteEdit(name, list.record(list.indexOf(name)));
            std::function<QString()> shown;
            if (kind == QLatin1String("check")) {
                auto* memo = form->findChild<sql::TSQLMemo*>(QStringLiteral("CheckMemo"));
                // Schema has V > 0. The new limit shows in the stored check whether the edited or
                // the old condition was written.
                memo->setText(QStringLiteral("V > 5"));
                shown = [memo] { return memo->text(); };
            } else if (kind == QLatin1String("foreign key")) {
                auto* rule = form->findChild<QComboBox*>(QStringLiteral("OnDeleteC"));
                // Schema gives no delete rule, so a stored CASCADE can come only from this choice.
                rule->setCurrentIndex(rule->findText(QStringLiteral("CASCADE")));
                shown = [rule] { return rule->currentText(); };
            } else {
                auto* edit = form->findChild<QLineEdit*>(QStringLiteral("KeyNameE"));
                // Renames the constraint. The question still names UQ_T3, the one the dialog was
                // opened on, while the read-back has to look for UQ_T3B.
                edit->setText(QStringLiteral("UQ_T3B"));
                shown = [edit] { return edit->text(); };
            }
            // Says only that the dialog has not been accepted; it does not look at the text. For
            // these kinds it is the comparison of shown before and after that proves the edits
            // were kept.
            return {form, shown, [form] { return form->result() != QDialog::Accepted; },
                    [form] {
                        form->OkClick();
                        return form->result() == QDialog::Accepted;
                    }};
        }
        if (kind == QLatin1String("udf")) {
            database->LoadObjects(model::TjxObjectType::Function);
            TViewUDFForm* window = OpenUDFEditor(QStringLiteral("ABS_UDF"), database);
            if (!window)
                return {};
            // Only the library changes. The entry point and the return argument are left alone, so
            // the read-back can show whether they were written again too.
            window->LibraryE->setText(QStringLiteral("other_udf"));
            return {window, [window] { return window->LibraryE->text(); }, [window] { return window->Modified(); },
                    [window] { return window->Compile(); }};
        }
        // A column nothing else uses (of T2), or C1 of T1.
        const bool ofT2 = kind == QLatin1String("column of T2");
        auto* form = new TAddColumnForm(*database);
        form->setAttribute(Qt::WA_DeleteOnClose);
        if (!form->ExecuteEditColumn(ofT2 ? QStringLiteral("T2") : QStringLiteral("T1"),
                                     ofT2 ? QStringLiteral("C") : QStringLiteral("C1")))
            return {};
        auto* memo = form->findChild<QPlainTextEdit*>(QStringLiteral("DescriptionE"));
        memo->setPlainText(QStringLiteral("c1 here"));
        auto* length = form->findChild<QWidget*>(QStringLiteral("LenE"));
        // Description and length are joined like the column's query. The length is read as a
        // property so that the field needs no type here; it is not edited, but it changes to 30
        // when the other's version is loaded.
        return {form, [memo, length] { return memo->toPlainText() + u'|' + length->property("value").toString(); },
                [form] { return !form->DescriptionSaved(); },
                [form] {
                    form->OkClick();
                    return form->result() == QDialog::Accepted;
                }};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Set before the options are first asked for, so whatever reads the variable from then on
        // finds the temporary directory.
        qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
        // Copied before init changes any of them, since cleanup treats this as the state to go
        // back to.
        m_options = model::GlobalOptions();
        registerProcedureEditor();
    }

    void init()
    {
        // A new database for each row, because the rows alter and drop the objects they work on.
        m_file = std::make_unique<testsupport::TempDatabase>(QString::fromLatin1(Schema));
        QVERIFY2(m_file->isValid(), qPrintable(m_file->errorText()));
        m_database = testsupport::ConnectedDatabase(m_file->path());
        QVERIFY(m_database->IsConnected());
        // With these confirmations off, a compile shows no box of its own. The checks that count
        // the entries of m_asked depend on it.
        model::GlobalOptions().ConfirmCompileSuccess = false;
        model::GlobalOptions().ConfirmObjectSave = false;
        model::GlobalOptions().AutoGrant = false;
        // One test object serves all rows, so what an earlier row gathered has to be cleared.
        m_asked.clear();
        m_compileError.clear();
        // Called in place of showing a box, so nothing waits for a click. The texts of the labels
        // are joined before they are searched, since a message may be spread over several of them.
        kito::setMessageBoxRunner([this](kito::TMessageForm& form) {
            QStringList parts;
            for (const QLabel* label : form.findChildren<QLabel*>())
                if (!label->text().isEmpty())
                    parts << label->text();
            m_asked << parts.join(u' ');
            // The search minds the capital letter. The question begins with "Another connection"
            // and gets the test's answer; a notice saying "was dropped by another connection" does
            // not match and gets OK.
            return parts.join(u' ').contains(QLatin1String("Another connection")) ? m_answer : kito::ModalResult::OK;
        });
        // The error text is taken before the dialog is closed. A commit is tried first; if the
        // dialog is still visible after it, the work is rolled back, so a failed statement cannot
        // leave the test waiting.
        shell::setCompileDialogDriver([this](model::CompileDialog& dialog) {
            m_compileError = dialog.errorView()->toPlainText();
            dialog.commitAndClose();
            if (dialog.isVisible())
                dialog.rollbackAndClose();
        });
    }

    void cleanup()
    {
        editorstest::closeAllChildWindows();
        // Collected first: a dialog deleted takes the windows it owns with it.
        QList<QPointer<QWidget>> dialogs;
        // Picks out only the five dialog classes that openAndEdit makes itself. The editors opened
        // by the Open functions are left to the call above.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<TAddColumnForm*>(widget) || qobject_cast<TIndexForm*>(widget)
                || qobject_cast<TReorderForm*>(widget) || qobject_cast<TDomainForm*>(widget)
                || qobject_cast<TConstraintForm*>(widget))
                dialogs << widget;
        // Each pointer has turned null if an earlier deletion took that dialog along, and deleting
        // null does nothing.
        for (const QPointer<QWidget>& dialog : dialogs)
            delete dialog.data();
        // Both hooks capture this object and are installed again by init, so they are not kept
        // between tests.
        shell::setCompileDialogDriver({});
        kito::setMessageBoxRunner({});
        model::GlobalOptions() = m_options;
        // The windows are gone by now, so no editor still uses the connection. It is closed before
        // its file is removed below.
        if (m_database->IsConnected())
            m_database->Disconnect(true);
        m_database.reset();
        m_file.reset();
    }

    void changedMeanwhile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("answer");
        // Eleven kinds with three answers give 33 rows, named like "trigger, reload". Each kind
        // listed here needs a case in caseOf and a branch in openAndEdit.
        for (const char* kind : {"procedure", "trigger", "view", "exception", "description", "column", "column description",
                                 "parameter description", "index", "field order", "generator"})
            for (const auto& [name, answer] : {std::pair{"cancel", Cancel}, {"reload", Reload}, {"overwrite", Overwrite}})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(kind), QLatin1String(name))))
                    << QString::fromLatin1(kind) << int(answer);
    }
    // Opening, editing and the other's commit must come in this order. If the commit came first,
    // the editor would read the new definition and have nothing to ask about.
    void changedMeanwhile()
    {
        QFETCH(QString, kind);
        QFETCH(int, answer);
        const Case current = caseOf(kind);
        Editor editor = openAndEdit(kind);
        QVERIFY(editor.window);
        // Proves that the edit took hold. A replacement that found nothing would otherwise leave
        // the row testing an unedited window.
        QVERIFY(editor.modified());
        commitOther(current.otherChange);
        m_answer = answer;
        const bool compiled = editor.compile();
        // Exactly one box for each answer. A Reload of a changed object adds no notice, unlike the
        // Reload of a dropped one.
        QVERIFY2(m_asked.size() == 1, qPrintable(m_asked.join(u'\n')));
        QVERIFY2(m_asked.first().contains(QLatin1String("Another connection has changed")), qPrintable(m_asked.first()));
        // Read once before the branches and from outside the editor's connection, so each answer
        // is judged by what is committed.
        const QString now = stored(current.storedSql);
        switch (answer) {
        case Cancel:
            QVERIFY(!compiled);
            QVERIFY2(now.contains(current.otherMark), qPrintable(now));
            // The window is checked before its functions are called, because they hold plain
            // pointers into it.
            QVERIFY(editor.window && editor.modified());
            QVERIFY2(editor.shown().contains(current.editorMark), qPrintable(editor.shown()));
            break;
        case Reload:
            QVERIFY(!compiled);
            QVERIFY2(now.contains(current.otherMark), qPrintable(now));
            // The reload may run after compile has returned, so the check is repeated while events
            // are handled. The two checks after it rely on that wait.
            QTRY_VERIFY2(editor.shown().contains(current.otherMark), qPrintable(editor.shown()));
            QVERIFY(!editor.modified());
            QVERIFY(!editor.shown().contains(current.editorMark));
            break;
        case Overwrite:
            QVERIFY2(compiled, qPrintable(m_compileError));
            // For the index the mark is the whole value: 1|0 is found only if Unique was written
            // and the other's INACTIVE was undone.
            QVERIFY2(now.contains(current.editorMark), qPrintable(now));
            // The dialogs close with their compile.
            if (editor.window && kind != QLatin1String("column") && kind != QLatin1String("index")
                && kind != QLatin1String("field order"))
                QVERIFY(!editor.modified());
            break;
        }
    }

    // The same for an index in a dialect 1 database, made inactive by the other connection: Cancel
    // and Reload keep it inactive with its description, Overwrite writes the dialog's.
    void anIndexChangedMeanwhileInDialect1_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("cancel") << int(Cancel);
        QTest::newRow("reload") << int(Reload);
        QTest::newRow("overwrite") << int(Overwrite);
    }
    void anIndexChangedMeanwhileInDialect1()
    {
        QFETCH(int, answer);
        // Replaces the database made by init, so it has to come before the dialog is opened on it.
        QVERIFY(useDialect1());
        const Case current = caseOf(QStringLiteral("index"));
        Editor editor = openAndEdit(QStringLiteral("index"));
        QVERIFY(editor.window);
        commitOther(current.otherChange);
        m_answer = answer;
        const bool compiled = editor.compile();
        QVERIFY2(m_asked.size() == 1 && m_asked.first().contains(QLatin1String("Another connection has changed index IX_T1_C1")),
                 qPrintable(m_asked.join(u'\n')));
        // Firebird's ALTER INDEX can switch an index on or off but not make it unique. Writing the
        // tick therefore means making the index anew, and its comment is lost unless it is written
        // again. It must be the same after all three answers.
        const QString described = stored(QStringLiteral("select coalesce(RDB$DESCRIPTION, 'null') from RDB$INDICES where "
                                                        "RDB$INDEX_NAME = 'IX_T1_C1'"));
        QCOMPARE(described, QStringLiteral("described"));
        const QString now = stored(current.storedSql);
        if (answer == Overwrite) {
            QVERIFY2(compiled, qPrintable(m_compileError));
            // Compared whole and not searched for a part: 1|0 means unique and active, 0|1
            // neither.
            QCOMPARE(now, current.editorMark);
            return;
        }
        QVERIFY(!compiled);
        QCOMPARE(now, current.otherMark);
        // Only Reload changes what the dialog shows, and it may do so a moment later. After Cancel
        // the dialog must show the edit at once.
        if (answer == Reload)
            QTRY_COMPARE(editor.shown(), current.otherMark);
        else
            QCOMPARE(editor.shown(), current.editorMark);
    }

    // Nothing changed meanwhile: no question, and the compile after it asks none either (its own
    // commit is what the editor now holds).
    void ownChangesAskNothing_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"procedure", "trigger", "view", "exception", "description"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void ownChangesAskNothing()
    {
        QFETCH(QString, kind);
        Editor editor = openAndEdit(kind);
        QVERIFY(editor.window);
        QVERIFY2(editor.compile(), qPrintable(m_compileError));
        // The stored text is read with the kind's query, but no other change is committed in this
        // test; only the editor's mark can be there.
        QVERIFY(stored(caseOf(kind).storedSql).contains(caseOf(kind).editorMark));
        QVERIFY(!editor.modified());
        // Edited again and compiled again: the window's own commit changed nothing behind it.
        if (auto* procedure = qobject_cast<TProcViewForm*>(editor.window.data()); procedure && kind == QLatin1String("procedure"))
            procedure->EditFm->SetText(procedure->EditFm->GetText().replace(QStringLiteral("A + 100"), QStringLiteral("A + 200")));
        else if (auto* trigger = qobject_cast<TViewTriggerForm*>(editor.window.data()))
            trigger->EditFm->SetText(trigger->EditFm->GetText().replace(QStringLiteral("edited"), QStringLiteral("again")));
        else if (auto* view = qobject_cast<TViewViewForm*>(editor.window.data()))
            view->EditFm->SetText(view->EditFm->GetText().replace(QStringLiteral("ID < 100"), QStringLiteral("ID < 200")));
        else if (auto* exception = qobject_cast<TViewExcForm*>(editor.window.data())) {
            exception->textEdit()->setText(QStringLiteral("Failed again"));
            // A second edit set from code, marked by hand as in openAndEdit.
            exception->SetModified(true);
        } else if (auto* description = editor.window->findChild<QPlainTextEdit*>(QStringLiteral("DescriptionM")))
            description->setPlainText(QStringLiteral("sums again"));
        // A procedure's description lives in the same window class as its source. The test of the
        // kind in the first branch lets "description" pass on to the last one; without it the
        // source would be edited and the description would stay saved.
        QVERIFY(editor.modified());
        QVERIFY2(editor.compile(), qPrintable(m_compileError));
        // Covers both compiles, since nothing has been cleared in between. If the editor still
        // compared with the definition it first read, its own first commit would look like
        // another's change and be asked about here.
        QVERIFY2(m_asked.isEmpty(), qPrintable(m_asked.join(u'\n')));
        const QString now = stored(caseOf(kind).storedSql);
        // The procedure and the view now hold 200, the others "again". The first edits contain
        // neither, so this finds the second write and not a leftover of the first.
        QVERIFY2(now.contains(QLatin1String("200")) || now.contains(QLatin1String("again")), qPrintable(now));
    }

    // A definition another connection dropped meanwhile is asked about as dropped; Cancel and
    // Reload both keep the edits, Reload saying that nothing of it is stored to show; Overwrite
    // creates it again from everything the window holds (read back by another connection), in
    // dialects 1 and 3. What cannot come back (a description without its object, a column or
    // constraint without its table) is said, nothing is written, and the window keeps its text.
    void aDroppedObjectIsAskedAboutAsDropped_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("drop");
        // The words expected after "has dropped ". For Reload the notice must begin with the same
        // words, with a capital first letter.
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("dialect");
        // The query for the object made again. Left empty, the kind's own query and mark are used
        // instead.
        QTest::addColumn<QString>("readBack");
        QTest::addColumn<QString>("expected");
        // If set, the row expects Overwrite to be turned down with this text, and nothing is read
        // back.
        QTest::addColumn<QString>("refusal");
        // The defaults describe the plain row: dialect 3, read back by the kind's own query, no
        // refusal.
        const auto row = [](const QString& name, const char* kind, const QStringList& drop, const char* label, int answer,
                            int dialect = 3, const char* readBack = "", const char* expected = "", const char* refusal = "") {
            QTest::newRow(qPrintable(name)) << QString::fromLatin1(kind) << drop << QString::fromLatin1(label) << answer
                                            << dialect << QString::fromLatin1(readBack) << QString::fromLatin1(expected)
                                            << QString::fromLatin1(refusal);
        };
        for (const auto& [name, answer] : {std::pair{"cancel", Cancel}, {"reload", Reload}, {"overwrite", Overwrite}}) {
            row(QStringLiteral("exception, %1").arg(QLatin1String(name)), "exception", {"DROP EXCEPTION E_FAIL"},
                "exception E_FAIL", answer);
            row(QStringLiteral("procedure, %1").arg(QLatin1String(name)), "procedure", {"DROP PROCEDURE P_SUM"},
                "procedure P_SUM", answer);
        }
        row("view, overwrite", "view", {"DROP VIEW V1"}, "view V1", Overwrite);
        row("trigger, overwrite", "trigger", {"DROP TRIGGER TR_T1"}, "trigger TR_T1", Overwrite);
        for (const auto& [name, answer] : {std::pair{"cancel", Cancel}, {"reload", Reload}}) {
            row(QStringLiteral("view, %1").arg(QLatin1String(name)), "view", {"DROP VIEW V1"}, "view V1", answer);
            row(QStringLiteral("trigger, %1").arg(QLatin1String(name)), "trigger", {"DROP TRIGGER TR_T1"},
                "trigger TR_T1", answer);
            row(QStringLiteral("index, %1").arg(QLatin1String(name)), "index", {"DROP INDEX IX_T1_C1"},
                "index IX_T1_C1", answer);
            row(QStringLiteral("generator, %1").arg(QLatin1String(name)), "generator", {"DROP SEQUENCE G1"},
                "the value of generator G1", answer);
        }
        // The editors that write a part of an object: Overwrite writes it whole.
        for (const int dialect : {3, 1}) {
            // The dialect goes into the row's name, because the same kinds are added once for each
            // dialect.
            const auto named = [dialect](const char* what) {
                return QStringLiteral("%1, overwrite, dialect %2").arg(QLatin1String(what)).arg(dialect);
            };
            // Reads table|unique|type|inactive|description|columns. In T1|1|0|0|described|C1 only
            // the first 1 comes from the dialog's tick; the rest must be what the index had before
            // it was dropped.
            row(named("index"), "index", {"DROP INDEX IX_T1_C1"}, "index IX_T1_C1", Overwrite, dialect,
                "select trim(RDB$RELATION_NAME) || '|' || RDB$UNIQUE_FLAG || '|' || coalesce(RDB$INDEX_TYPE, 0) || '|' || "
                "coalesce(RDB$INDEX_INACTIVE, 0) || '|' || RDB$DESCRIPTION || '|' || (select list(trim(RDB$FIELD_NAME)) "
                "from RDB$INDEX_SEGMENTS S where S.RDB$INDEX_NAME = I.RDB$INDEX_NAME) from RDB$INDICES I where "
                "RDB$INDEX_NAME = 'IX_T1_C1'",
                "T1|1|0|0|described|C1");
            row(named("generator"), "generator", {"DROP SEQUENCE G1"}, "the value of generator G1", Overwrite, dialect,
                "select gen_id(G1, 0) from RDB$DATABASE", "10");
            // Only the default was edited. The type code 37 with length 10 is the VARCHAR(10) of
            // Schema, and the CHECK, NOT NULL and description must come back from what the window
            // had read.
            row(named("domain"), "domain", {"DROP DOMAIN D1"}, "domain D1", Overwrite, dialect,
                "select F.RDB$FIELD_TYPE || '|' || F.RDB$CHARACTER_LENGTH || '|' || trim(F.RDB$DEFAULT_SOURCE) || '|' || "
                "trim(F.RDB$VALIDATION_SOURCE) || '|' || F.RDB$NULL_FLAG || '|' || F.RDB$DESCRIPTION from RDB$FIELDS F "
                "where F.RDB$FIELD_NAME = 'D1'",
                "37|10|DEFAULT 'here'|CHECK (VALUE <> '')|1|dom");
            // Code 8 is INTEGER, the type C had. Schema gives C no description, so "c1 here" comes
            // from the edit.
            row(named("column"), "column of T2", {"ALTER TABLE T2 DROP C"}, "column C of table T2", Overwrite, dialect,
                "select F.RDB$FIELD_TYPE || '|' || R.RDB$DESCRIPTION from RDB$RELATION_FIELDS R join RDB$FIELDS F on "
                "F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE where R.RDB$RELATION_NAME = 'T2' and R.RDB$FIELD_NAME = 'C'",
                "8|c1 here");
            // Firebird keeps a CHECK as triggers, one for insert and one for update, so the source
            // is reached through them and first 1 takes one of the two.
            row(named("check"), "check", {"ALTER TABLE T3 DROP CONSTRAINT CK_T3"}, "constraint CK_T3 of table T3",
                Overwrite, dialect,
                "select first 1 T.RDB$TRIGGER_SOURCE from RDB$CHECK_CONSTRAINTS K join RDB$TRIGGERS T on "
                "T.RDB$TRIGGER_NAME = K.RDB$TRIGGER_NAME where K.RDB$CONSTRAINT_NAME = 'CK_T3'",
                "check (V > 5)");
            // The rule comes from the edit, while PK_T3, the key it refers to, must be kept from
            // the old definition.
            row(named("foreign key"), "foreign key", {"ALTER TABLE T3 DROP CONSTRAINT FK_T3"},
                "constraint FK_T3 of table T3", Overwrite, dialect,
                "select trim(R.RDB$DELETE_RULE) || '|' || trim(R.RDB$CONST_NAME_UQ) from RDB$REF_CONSTRAINTS R where "
                "R.RDB$CONSTRAINT_NAME = 'FK_T3'",
                "CASCADE|PK_T3");
            // Looks for the new name UQ_T3B, and checks that it is still a unique constraint on V.
            row(named("unique"), "unique", {"ALTER TABLE T3 DROP CONSTRAINT UQ_T3"}, "constraint UQ_T3 of table T3",
                Overwrite, dialect,
                "select trim(C.RDB$CONSTRAINT_TYPE) || '|' || trim(S.RDB$FIELD_NAME) from RDB$RELATION_CONSTRAINTS C join "
                "RDB$INDEX_SEGMENTS S on S.RDB$INDEX_NAME = C.RDB$INDEX_NAME where C.RDB$CONSTRAINT_NAME = 'UQ_T3B'",
                "UNIQUE|V");
            // The first value is the edited library; the entry point and the return argument 0
            // must survive from the dropped declaration.
            row(named("external function"), "udf", {"DROP EXTERNAL FUNCTION ABS_UDF"}, "external function ABS_UDF",
                Overwrite, dialect,
                "select coalesce(trim(RDB$MODULE_NAME), 'null') || '|' || coalesce(trim(RDB$ENTRYPOINT), 'null') || '|' || "
                "coalesce(RDB$RETURN_ARGUMENT, 'null') from RDB$FUNCTIONS where RDB$FUNCTION_NAME = 'ABS_UDF'",
                "other_udf|IB_UDF_abs|0");
        }
        // What cannot come back.
        row("column without its table, overwrite", "column of T2", {"DROP TABLE T2"}, "column C of table T2", Overwrite,
            3, "", "", "Table T2 was dropped by another connection: column C cannot be added again");
        // The question still speaks of the constraint, the thing the dialog edits, though its
        // whole table has gone. Only the refusal names the table.
        row("check without its table, overwrite", "check", {"DROP TABLE T3"}, "constraint CK_T3 of table T3", Overwrite,
            3, "", "", "Table T3 was dropped by another connection: constraint CK_T3 cannot be added again");
        // Overwrite could write this description only onto the procedure, which has gone; the
        // source is not what is being edited, so it is not made again.
        row("description of a dropped procedure, overwrite", "description", {"DROP PROCEDURE P_SUM"},
            "the description of procedure P_SUM",
            Overwrite, 3, "", "", "Procedure P_SUM was dropped by another connection since this window read it: a "
                                  "description cannot be written without its object");
    }
    void aDroppedObjectIsAskedAboutAsDropped()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, drop);
        QFETCH(QString, label);
        QFETCH(int, answer);
        QFETCH(int, dialect);
        QFETCH(QString, readBack);
        QFETCH(QString, expected);
        QFETCH(QString, refusal);
        if (dialect == 1)
            QVERIFY(useDialect1());
        Editor editor = openAndEdit(kind);
        QVERIFY(editor.window);
        for (const QString& statement : drop)
            commitOther(statement);
        m_answer = answer;
        // Taken after the drop and before the compile, to show later that neither the answer nor a
        // late reload touched the text.
        const QString shownBefore = editor.shown();
        const bool compiled = editor.compile();
        // Only the first box has to be the question. A Reload or a refusal may add more, and those
        // are counted or searched further down.
        QVERIFY2(!m_asked.isEmpty() && m_asked.first().contains(QLatin1String("Another connection has dropped ") + label),
                 qPrintable(m_asked.join(u'\n')));
        if (answer == Overwrite && refusal.isEmpty()) {
            QVERIFY2(compiled, qPrintable(m_compileError));
            QCOMPARE(m_asked.size(), 1);
            // With no query of its own the row falls back on caseOf, which only suits kinds that
            // have a case there.
            if (readBack.isEmpty()) {
                const QString now = stored(caseOf(kind).storedSql);
                QVERIFY2(now.contains(caseOf(kind).editorMark), qPrintable(now));
            } else {
                // An exact comparison, so a part that was not written again shows up, not just a
                // missing edit.
                QCOMPARE(stored(readBack), expected);
            }
            // The column dialog closes with its compile.
            if (editor.window && !qobject_cast<TAddColumnForm*>(editor.window.data()))
                QVERIFY(!editor.modified());
            return;
        }
        QVERIFY(!compiled);
        // A reload the window would have started has run by now.
        QCoreApplication::processEvents();
        // A second round handles events that were posted while the first one ran.
        QCoreApplication::processEvents();
        QVERIFY(editor.window);
        QVERIFY(editor.modified());
        // The whole text must be equal; finding the mark would not show that something else in the
        // window had changed.
        QCOMPARE(editor.shown(), shownBefore);
        if (!refusal.isEmpty()) {
            // A refusal may appear in a message box or in the compile dialog, so both texts are
            // searched together.
            QVERIFY2((m_asked.join(u'\n') + m_compileError).contains(refusal),
                     qPrintable(m_asked.join(u'\n') + u'\n' + m_compileError));
            return;
        }
        QVERIFY2(editor.shown().contains(caseOf(kind).editorMark), qPrintable(editor.shown()));
        if (answer == Reload) {
            // Two boxes: the question, then the notice. The label gets a capital because it now
            // opens the sentence: "exception E_FAIL" becomes "Exception E_FAIL was dropped by
            // another connection".
            QVERIFY2(m_asked.size() == 2 && m_asked.last().contains(label.left(1).toUpper() + label.mid(1)
                                                                    + QLatin1String(" was dropped by another connection")),
                     qPrintable(m_asked.join(u'\n')));
        } else {
            QCOMPARE(m_asked.size(), 1);
        }
    }

    // Another connection made the index anew while its dialog was open; Overwrite writes what the
    // dialog shows, whole, on the dialog's table (the description, which it does not show, stays
    // the stored one), and never over an index of that name that now stands on another table.
    void anIndexMadeAgainMeanwhileIsOverwrittenWhole_data()
    {
        QTest::addColumn<QStringList>("other");
        // Chooses the edit: true ticks Unique, false clears Active. An activity change alone could
        // be done by ALTER INDEX, so it shows whether the rest of the dialog's definition is
        // written too.
        QTest::addColumn<bool>("unique");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("refusal");
        // Theirs is descending on ID and C1. In the result T1|0|0|1|theirs|C1 the direction and
        // the single column are the dialog's, the 1 is its cleared Active, and only the comment is
        // theirs.
        QTest::newRow("on its table, only its activity edited")
            << QStringList{"DROP INDEX IX_T1_C1", "CREATE DESCENDING INDEX IX_T1_C1 ON T1 (ID, C1)",
                           "COMMENT ON INDEX IX_T1_C1 IS 'theirs'"}
            << false << "T1|0|0|1|theirs|C1" << QString();
        // Refused, so the expected value is the other's index untouched: on T2, not unique,
        // ascending, active, no description (the empty place between two bars), column A.
        QTest::newRow("on another table, unique edited")
            << QStringList{"DROP INDEX IX_T1_C1", "CREATE INDEX IX_T1_C1 ON T2 (A)"} << true << "T2|0|0|0||A"
            << "Index IX_T1_C1 now belongs to table T2";
        // The same refusal when a mere ALTER INDEX would do. That statement names no table, so it
        // would quietly switch off the index on T2.
        QTest::newRow("on another table, only its activity edited")
            << QStringList{"DROP INDEX IX_T1_C1", "CREATE INDEX IX_T1_C1 ON T2 (A)"} << false << "T2|0|0|0||A"
            << "Index IX_T1_C1 now belongs to table T2";
    }
    void anIndexMadeAgainMeanwhileIsOverwrittenWhole()
    {
        QFETCH(QStringList, other);
        QFETCH(bool, unique);
        QFETCH(QString, expected);
        QFETCH(QString, refusal);
        // Opened here and not by openAndEdit, since that always ticks Unique and this test needs
        // to choose the edit.
        auto* form = new TIndexForm(*m_database);
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->ExecuteEdit(QStringLiteral("T1"), QStringLiteral("IX_T1_C1"));
        if (unique)
            form->findChild<QCheckBox*>(QStringLiteral("UniqueC"))->setChecked(true);
        else
            form->findChild<QCheckBox*>(QStringLiteral("ActiveC"))->setChecked(false);
        for (const QString& statement : other)
            commitOther(statement);
        m_answer = Overwrite;
        form->OkClick();
        // The index was dropped and made again under the same name, so at the compile it exists
        // with another definition. It is therefore reported as changed, not as dropped.
        QVERIFY2(!m_asked.isEmpty() && m_asked.first().contains(QLatin1String("Another connection has changed index IX_T1_C1")),
                 qPrintable(m_asked.join(u'\n')));
        // Checked for each row before the result: after a refusal it must be the other's index
        // exactly, which shows that nothing was written before the refusal.
        QCOMPARE(stored(QStringLiteral(
                     "select trim(RDB$RELATION_NAME) || '|' || coalesce(RDB$UNIQUE_FLAG, 0) || '|' || coalesce(RDB$INDEX_TYPE, 0) "
                     "|| '|' || coalesce(RDB$INDEX_INACTIVE, 0) || '|' || coalesce(RDB$DESCRIPTION, '') || '|' || (select "
                     "list(trim(RDB$FIELD_NAME)) from RDB$INDEX_SEGMENTS S where S.RDB$INDEX_NAME = I.RDB$INDEX_NAME) from "
                     "RDB$INDICES I where RDB$INDEX_NAME = 'IX_T1_C1'")),
                 expected);
        if (refusal.isEmpty()) {
            QCOMPARE(form->result(), int(QDialog::Accepted));
        } else {
            QVERIFY2(m_asked.join(u'\n').contains(refusal), qPrintable(m_asked.join(u'\n')));
            // A refused dialog stays open with its edits and is deleted by cleanup.
            QVERIFY(form->result() != QDialog::Accepted);
        }
    }

    // Another connection changed the domain while its window was open; Overwrite writes what the
    // window shows (its type, default, NOT NULL and CHECK) over what is stored now, not only the
    // user's edit, and refuses where only a collation set apart could match it.
    void aDomainChangedMeanwhileIsOverwrittenWhole_data()
    {
        QTest::addColumn<QStringList>("other");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("refusal");
        // The user edited only the default, yet CHECK (VALUE <> '') and the 1 for NOT NULL must
        // return, because the window shows them and the other connection took them away.
        QTest::newRow("its CHECK and NOT NULL changed")
            << QStringList{"ALTER DOMAIN D1 DROP CONSTRAINT", "ALTER DOMAIN D1 ADD CONSTRAINT CHECK (VALUE <> 'x')",
                           "ALTER DOMAIN D1 DROP NOT NULL"}
            << "37|10|DEFAULT 'here'|CHECK (VALUE <> '')|1" << QString();
        // Both sides set the default here: the other's 'b' must give way to 'here', and the
        // dropped CHECK must come back.
        QTest::newRow("its CHECK dropped and its default set")
            << QStringList{"ALTER DOMAIN D1 DROP CONSTRAINT", "ALTER DOMAIN D1 SET DEFAULT 'b'"}
            << "37|10|DEFAULT 'here'|CHECK (VALUE <> '')|1" << QString();
        // The new domain has no default, no CHECK and allows null, hence the empty places and the
        // 0 in 37|10|||0. The refusal must leave it just so, without even the edited default.
        QTest::newRow("its collation changed")
            << QStringList{"DROP DOMAIN D1", "CREATE DOMAIN D1 VARCHAR(10) CHARACTER SET UTF8 COLLATE UNICODE_CI"}
            << "37|10|||0" << "a collation cannot be changed in place";
    }
    void aDomainChangedMeanwhileIsOverwrittenWhole()
    {
        QFETCH(QStringList, other);
        QFETCH(QString, expected);
        QFETCH(QString, refusal);
        Editor editor = openAndEdit(QStringLiteral("domain"));
        QVERIFY(editor.window);
        for (const QString& statement : other)
            commitOther(statement);
        m_answer = Overwrite;
        const bool compiled = editor.compile();
        QVERIFY2(!m_asked.isEmpty() && m_asked.first().contains(QLatin1String("Another connection has changed domain D1")),
                 qPrintable(m_asked.join(u'\n')));
        // The coalesce calls keep the line readable when a part is missing, since joining a null
        // with || would make the whole value null.
        QCOMPARE(stored(QStringLiteral(
                     "select F.RDB$FIELD_TYPE || '|' || F.RDB$CHARACTER_LENGTH || '|' || trim(coalesce(F.RDB$DEFAULT_SOURCE, '')) "
                     "|| '|' || trim(coalesce(F.RDB$VALIDATION_SOURCE, '')) || '|' || coalesce(F.RDB$NULL_FLAG, 0) from RDB$FIELDS F "
                     "where F.RDB$FIELD_NAME = 'D1'")),
                 expected);
        if (refusal.isEmpty()) {
            QVERIFY(compiled);
        } else {
            QVERIFY(!compiled);
            QVERIFY2(m_asked.join(u'\n').contains(refusal), qPrintable(m_asked.join(u'\n')));
            // A refused Overwrite keeps the edit in the window.
            QVERIFY(editor.modified());
        }
    }

    // What the compile finds changed or dropped by another connection is read again in the
    // explorer, whatever the answer: the group that lists it, once (an index, its table's).
    void theExplorerReadsAgainWhatChangedElsewhere_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("other");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("group");
        // The group is told by its image index, the same number the explorer service receives in
        // reloadGroup.
        const int procedures = *model::imageIndexOf(model::ObjectKind::Procedure);
        const int tables = *model::imageIndexOf(model::ObjectKind::Table);
        QTest::newRow("dropped, reload") << "procedure" << QStringList{"DROP PROCEDURE P_SUM"} << int(Reload) << procedures;
        // Takes the statement from the procedure's case, which adds a parameter.
        QTest::newRow("new parameters, cancel") << "procedure" << QStringList{caseOf(QStringLiteral("procedure")).otherChange}
                                                << int(Cancel) << procedures;
        // An index is listed under its table, so the tables' group is expected and not one of its
        // own.
        QTest::newRow("index dropped and created again, cancel")
            << "index" << QStringList{"DROP INDEX IX_T1_C1", "CREATE DESCENDING INDEX IX_T1_C1 ON T1 (ID, C1)"} << int(Cancel)
            << tables;
    }
    void theExplorerReadsAgainWhatChangedElsewhere()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, other);
        QFETCH(int, answer);
        QFETCH(int, group);
        // Records the reload calls with their database and group, and leaves the rest to the stub.
        struct Explorer : testsupport::StubExplorerService {
            QList<std::pair<model::TjxDatabase*, int>> reloaded;
            void reloadGroup(model::TjxDatabase* database, int image) override { reloaded.append({database, image}); }
        } explorer;
        shell::setExplorerService(&explorer);
        // A failed check returns from the test at once, so the service is unset by a guard. The
        // guard is declared after the explorer and therefore runs before it is destroyed.
        const auto unset = qScopeGuard([] { shell::setExplorerService(nullptr); });
        Editor editor = openAndEdit(kind);
        QVERIFY(editor.window);
        // Opening an editor may itself lead to reloads. Their events are handled here and the list
        // is cleared, so that only the compile's calls are counted.
        QCoreApplication::processEvents();
        explorer.reloaded.clear();
        for (const QString& statement : other)
            commitOther(statement);
        m_answer = answer;
        // The rows answer Cancel or Reload, so no compile here may succeed.
        QVERIFY(!editor.compile());
        QVERIFY2(!m_asked.isEmpty() && m_asked.first().contains(QLatin1String("Another connection has ")),
                 qPrintable(m_asked.join(u'\n')));
        // The whole list is compared: a second reload of the same group would fail as well as a
        // missing one.
        QCOMPARE(explorer.reloaded, (QList<std::pair<model::TjxDatabase*, int>>{{m_database.get(), group}}));
    }

    // Cancel leaves the exception's untouched description as saved: the compile after it writes
    // the message only.
    void cancelKeepsAnUntouchedDescriptionSaved()
    {
        Editor editor = openAndEdit(QStringLiteral("exception"));
        auto* window = qobject_cast<TViewExcForm*>(editor.window.data());
        QVERIFY(window);
        // The starting point: only the message was edited, so the description must not count as
        // changed.
        QVERIFY(window->DescriptionSaved());
        commitOther(caseOf(QStringLiteral("exception")).otherChange);
        m_answer = Cancel;
        QVERIFY(!editor.compile());
        QVERIFY(window->DescriptionSaved());
        // The other's message is still stored, so the second compile asks again and this time
        // writes.
        m_answer = Overwrite;
        QVERIFY2(editor.compile(), qPrintable(m_compileError));
        // Schema gives E_FAIL no description. If the compile had written the untouched field, an
        // empty text could stand here instead of 'null'.
        QCOMPARE(stored(QStringLiteral("select coalesce(RDB$DESCRIPTION, 'null') from RDB$EXCEPTIONS where "
                                       "RDB$EXCEPTION_NAME = 'E_FAIL'")),
                 QStringLiteral("null"));
    }

    // Overwrite writes over what was read when asked, not over a change committed after the
    // question: that one is asked about again.
    void aChangeAfterTheQuestionIsAskedAboutAgain()
    {
        Editor editor = openAndEdit(QStringLiteral("procedure"));
        commitOther(caseOf(QStringLiteral("procedure")).otherChange);
        int asked = 0;
        // Replaces the runner set by init for this test. It counts the questions itself and leaves
        // m_asked empty.
        kito::setMessageBoxRunner([this, &asked](kito::TMessageForm&) {
            // Commits while the first question is still open, that is after the editor has read
            // the other's A * B and before it writes. The first answer is Overwrite, the second
            // Cancel.
            if (++asked == 1)
                commitOther(QStringLiteral("ALTER PROCEDURE P_SUM RETURNS (S INTEGER) AS BEGIN S = 3; SUSPEND; END"));
            return asked == 1 ? int(Overwrite) : int(Cancel);
        });
        QVERIFY(!editor.compile());
        // The Overwrite was given for A * B, but S = 3 is stored when it is carried out, so a
        // second question must follow.
        QCOMPARE(asked, 2);
        // Cancel ended the second round, so the latest commit stands. Had the first Overwrite been
        // carried through, A + 100 would be stored here.
        QVERIFY(stored(caseOf(QStringLiteral("procedure")).storedSql).contains(QLatin1String("S = 3")));
    }
};

QTEST_MAIN(TstOtherConnections)
#include "tst_otherconnections.moc"
