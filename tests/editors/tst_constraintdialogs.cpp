// The constraint and index dialogs and the table editor's constraints and indices pages on an
// embedded database: what they compile reaches the catalogue, a failed edit rolls back whole,
// missing input keeps a dialog open, and the explorer's Edit on a node opens its dialog.
#include "editors/ui/ConstraintDialogs.h"
#include "editors/ui/TConstraintForm.h"
#include "editors/ui/TConstraintsFrame.h"
#include "editors/ui/TIndexForm.h"
#include "editors/ui/TIndicesFrame.h"

#include "../model/MetadataFixture.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TMessageForm.h"
#include "model/CatalogueSession.h"
#include "model/ConstraintReader.h"
#include "model/Options.h"
#include "model/TjxDatabase.h"
#include "model/ui/CompileDialog.h"
#include "shell/ObjectEditorRegistry.h"
#include "shell/ui/DatabaseSequence.h"
#include "shell/ui/TFieldsAddFrame.h"
#include "shell/ui/TOkCancelFrame.h"
#include "shell/ui/TjxDualList.h"
#include "sql/ui/TSQLMemo.h"
#include "support/ConnectedDatabase.h"
#include "CatalogueRows.h"
#include "ExecuteStatement.h"
#include "CompiledLog.h"
#include "IsqlExtract.h"
#include "support/TempDatabase.h"
#include "support/WidgetSnapshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

using editors::TConstraintForm;
using editors::TIndexForm;

namespace {

// The search goes through nested children by object name and type. It gives null when either does
// not match, and callers use the pointer at once, so the names here must stay equal to those the
// forms set.
template <typename T> T* child(QObject& parent, const char* name)
{
    return parent.findChild<T*>(QLatin1String(name));
}

// Columns are moved one by one in the order given, and that order becomes the order of the key.
// Columns already on the right stay there: with M_ID chosen, adding M_PART gives M_ID, M_PART.
void choose(QObject& form, const char* picker, const QStringList& columns)
{
    for (const QString& column : columns)
        child<shell::TFieldsAddFrame>(form, picker)->FieldsList()->MoveItemRight(column);
}

// Reads the right-hand list from top to bottom, so a comparison with the result checks the column
// order as well as the columns.
QStringList chosen(QObject& form, const char* picker)
{
    QStringList result;
    const QListWidget* list = child<shell::TFieldsAddFrame>(form, picker)->FieldsList()->RightList();
    for (int i = 0; i < list->count(); ++i)
        result << list->item(i)->text();
    return result;
}

} // namespace

// Qt Test runs the slots in declaration order on one shared database, and later slots need what
// earlier ones left. FK_OB_ORDER is made, then renamed to FK_OB_RENAMED, then dropped through the
// frame, so moving a slot or running it alone can make it fail.
class tst_ConstraintDialogs : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_home;
    // Members are destroyed in reverse order, so the connection in m_database goes before the
    // database file it has open. Keep these two in this order.
    std::unique_ptr<testsupport::TempDatabase> m_file;
    std::unique_ptr<model::TjxDatabase> m_database;
    // Copy of the global options taken once in initTestCase and written back after each test.
    model::Options m_options;
    // The driver that was installed before init put in its own; cleanup hands it back.
    shell::CompileDialogDriver m_driver;
    kito::MessageBoxRunner m_boxes;
    // Label texts of the message boxes raised since init, or since the last clear inside a test.
    QStringList m_boxTexts;
    QString m_shownError;
    // Counts the compile dialogs the driver had to close. Zero after an edit means that no script
    // ended in that dialog.
    int m_failedRuns = 0;

    model::CatalogueSession& session() { return *m_database->catalogueSession(); }

    QString extract() { return editorstest::isqlExtractOf(*m_database, m_file->path()); }

    // Runs the work at once and returns what was compiled meanwhile; an empty string means nothing
    // was.
    QString compiledLog(const std::function<void()>& work)
    {
        return editorstest::compiledLog(*m_database, m_home.path(), work);
    }

    // Reads the catalogue anew on each call. A list taken before an edit still shows the old
    // state, so tests load it again before checking the outcome.
    model::TjxConstraintsList constraintsOf(const QString& table)
    {
        model::TjxConstraintsList list;
        model::ConstraintReader(session()).LoadConstraints(list, table);
        return list;
    }

    // Looks the index up by name with no table given. Callers expect a count of 0 when it does not
    // exist, and otherwise read its properties at position 0.
    model::TjxIndicesList index(const QString& name)
    {
        model::TjxIndicesList list;
        model::ConstraintReader(session()).LoadIndices(list, {}, name);
        return list;
    }

    // The dialog an entry routine shows is filled from inside its own loop; one still open
    // after `fill` is cancelled.
    void whenShown(const std::function<void(QDialog&)>& fill)
    {
        // The hook outlives this call, so `fill` is captured by copy. The zero timer puts the
        // filling off until an event loop runs, and with the dialog as its context it is dropped
        // if the dialog dies first.
        editors::setKeyDialogShownHook([fill](QDialog& dialog) {
            QTimer::singleShot(0, &dialog, [&dialog, fill] {
                fill(dialog);
                // A refused or failed OK leaves the dialog visible, and so does a failed check,
                // which returns from `fill` alone. Without this reject the modal loop would go on
                // and the test would hang.
                if (dialog.isVisible())
                    dialog.reject();
            });
        });
    }

private slots:
    void initTestCase()
    {
        // Set before the database and the options are touched, so that code reading ORVANDALE_HOME
        // gets the temporary directory and not the user's own.
        qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
        m_file = std::make_unique<testsupport::TempDatabase>(testfixture::metadataScript());
        QVERIFY2(m_file->isValid(), qPrintable(m_file->errorText()));
        m_database = testsupport::ConnectedDatabase(m_file->path());
        QVERIFY(m_database->IsConnected());
        // Must be taken before the first init, which changes ConfirmCompileSuccess.
        m_options = model::GlobalOptions();
        // Stands in for the user: a box's label texts are recorded and it is answered with OK, so
        // no box blocks the run. This also applies to any question a drop may ask.
        m_boxes = kito::setMessageBoxRunner([this](kito::TMessageForm& form) {
            const QList<QLabel*> labels = form.findChildren<QLabel*>();
            for (QLabel* label : labels)
                m_boxTexts << label->text();
            return int(kito::ModalResult::OK);
        });
    }

    void init()
    {
        // Set again for each test because cleanup puts the saved options back.
        model::GlobalOptions().ConfirmCompileSuccess = false;
        m_shownError.clear();
        m_boxTexts.clear();
        m_failedRuns = 0;
        // A compile dialog that comes up is taken as a failed run. The error text is read first,
        // since the next step rolls the transaction back and closes the dialog.
        m_driver = shell::setCompileDialogDriver([this](model::CompileDialog& dialog) {
            ++m_failedRuns;
            m_shownError = dialog.errorView()->toPlainText();
            dialog.rollbackAndClose();
        });
    }

    // Qt Test calls this after a failed test too. The shown hook has to go because the lambdas in
    // it refer to local variables of the test that has just ended.
    void cleanup()
    {
        editors::setKeyDialogShownHook({});
        shell::setCompileDialogDriver(m_driver);
        model::GlobalOptions() = m_options;
    }

    // The message box runner captures this object, so the earlier one is put back before the
    // object dies. The registry is emptied because explorerEditOpensTheDialogs fills it. The
    // database pointer is null when initTestCase stopped before connecting.
    void cleanupTestCase()
    {
        kito::setMessageBoxRunner(m_boxes);
        shell::objectEditors().clear();
        if (m_database)
            m_database->Disconnect(true);
    }

    // The forms are set up and OkClick is called directly, with no modal loop, so the state after
    // a refusal can be examined in place.
    void missingInputKeepsTheDialogOpen()
    {
        // The texts are cleared first so that a message from an earlier refusal cannot satisfy
        // this check. A failed check leaves just this lambda, and the test goes on while already
        // marked as failed.
        auto refused = [this](QDialog& dialog, const std::function<void()>& ok, const QString& message) {
            m_boxTexts.clear();
            ok();
            QVERIFY2(m_boxTexts.join('\n').contains(message), qPrintable(m_boxTexts.join('\n')));
            // A new QDialog has the result Rejected, and accepting it would change that to
            // Accepted. The form is not on screen here, so its visibility would prove nothing.
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QCOMPARE(m_failedRuns, 0);
        };
        TConstraintForm constraint(*m_database);
        constraint.ExecuteNew(QStringLiteral("MixedCase"));
        QCOMPARE(child<QLineEdit>(constraint, "KeyNameE")->text(), QStringLiteral("PK_MixedCase"));
        child<QLineEdit>(constraint, "KeyNameE")->clear();
        refused(constraint, [&] { constraint.OkClick(); }, QStringLiteral("Primary Key Constraint must have a Name"));
        // Page 2 is the check constraint. The key name is still empty at this point, yet the
        // complaint is about the expression, so validation follows the page in front.
        child<QTabWidget>(constraint, "Pages")->setCurrentIndex(2);
        refused(constraint, [&] { constraint.OkClick(); },
                QStringLiteral("Check Constraint must contain an expression"));

        TIndexForm index(*m_database);
        index.ExecuteNew(QStringLiteral("ORDER"));
        QCOMPARE(child<QLineEdit>(index, "IndexNameE")->text(), QStringLiteral("IDX_ORDER"));
        refused(index, [&] { index.OkClick(); }, QStringLiteral("Please, select field(s) to be used in the Index"));
        // A single blank has to count as no name. PRICE is chosen first, so that the missing
        // columns are no longer what the form complains about.
        child<QLineEdit>(index, "IndexNameE")->setText(QStringLiteral(" "));
        choose(index, "IndexFields", {QStringLiteral("PRICE")});
        refused(index, [&] { index.OkClick(); }, QStringLiteral("Index must have a Name"));
        // The local form hides the method of the same name, hence `this->`. The proposed name must
        // not have reached the catalogue after the refusals.
        QVERIFY(this->index(QStringLiteral("IDX_ORDER")).count() == 0);
    }

    void foreignKeyMadeThroughTheDialogReloads()
    {
        // Set inside the dialog and checked after it, so the test also fails if the filling code
        // never ran.
        bool offered = false;
        whenShown([&offered](QDialog& dialog) {
            child<QTabWidget>(dialog, "Pages")->setCurrentIndex(1);
            auto* tables = child<QComboBox>(dialog, "ForeignTableC");
            QStringList names;
            for (int i = 0; i < tables->count(); ++i)
                names << tables->itemText(i);
            // The comparison is exact, including the order, and the list contains O'Brien, the
            // very table the key is being added to.
            offered = names == QStringList{"MixedCase", "O'Brien", "ORDER"};
            QVERIFY2(offered, qPrintable(names.join(',')));
            child<QLineEdit>(dialog, "ForeignNameE")->setText(QStringLiteral("FK_OB_ORDER"));
            // The referenced table is picked before the columns are moved, so that ID is looked
            // for among the columns of ORDER.
            tables->setCurrentIndex(tables->findText(QStringLiteral("ORDER")));
            choose(dialog, "OwnFields", {QStringLiteral("QTY")});
            choose(dialog, "ForeignFields", {QStringLiteral("ID")});
            auto* onDelete = child<QComboBox>(dialog, "OnDeleteC");
            onDelete->setCurrentIndex(onDelete->findText(QStringLiteral("CASCADE")));
            testsupport::saveWidgetPng(&dialog, QStringLiteral("constraint-dialog-foreign-key"));
            static_cast<TConstraintForm&>(dialog).OkClick();
        });
        // The apostrophe in the table name makes this a check of quoting too: a name placed raw in
        // a string literal would break the statement.
        QVERIFY(editors::NewConstraintDialog(QStringLiteral("O'Brien"), m_database.get()));
        QVERIFY(offered);
        QCOMPARE(m_failedRuns, 0);
        const model::TjxConstraintsList list = constraintsOf(QStringLiteral("O'Brien"));
        const int at = list.indexOf(QStringLiteral("FK_OB_ORDER"));
        QVERIFY(at >= 0);
        QCOMPARE(list.GetDeleteRule(at), QStringLiteral("CASCADE"));
        QCOMPARE(list.GetReferencedTable(at), QStringLiteral("ORDER"));
        QCOMPARE(list.GetFields(at), QStringList{"QTY"});
    }

    void editingRenamesTheForeignKey()
    {
        model::TjxConstraintsList list = constraintsOf(QStringLiteral("O'Brien"));
        const int at = list.indexOf(QStringLiteral("FK_OB_ORDER"));
        QVERIFY(at >= 0);
        whenShown([](QDialog& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit Constraint [FK_OB_ORDER]"));
            QCOMPARE(child<QComboBox>(dialog, "OnDeleteC")->currentText(), QStringLiteral("CASCADE"));
            // The key was created with a delete rule alone, so the update rule reads as NO ACTION.
            QCOMPARE(child<QComboBox>(dialog, "OnUpdateC")->currentText(), QStringLiteral("NO ACTION"));
            QCOMPARE(chosen(dialog, "ForeignFields"), QStringList{"ID"});
            child<QLineEdit>(dialog, "ForeignNameE")->setText(QStringLiteral("FK_OB_RENAMED"));
            static_cast<TConstraintForm&>(dialog).OkClick();
        });
        // The record describes the constraint as it stands before the edit. It belongs to `list`,
        // so the list is reloaded only after the dialog has returned.
        QVERIFY(editors::EditConstraintDialog(QStringLiteral("FK_OB_ORDER"), m_database.get(), list.record(at)));
        list = constraintsOf(QStringLiteral("O'Brien"));
        // The old name must be gone as well as the new one present; finding just the new one would
        // also pass if a second key had been added.
        QCOMPARE(list.indexOf(QStringLiteral("FK_OB_ORDER")), -1);
        const int renamed = list.indexOf(QStringLiteral("FK_OB_RENAMED"));
        QVERIFY(renamed >= 0);
        QCOMPARE(list.GetDeleteRule(renamed), QStringLiteral("CASCADE"));
    }

    void failedEditRollsBackTheDrop()
    {
        model::TjxConstraintsList list = constraintsOf(QStringLiteral("MixedCase"));
        const int at = list.indexOf(QStringLiteral("PK_MIXED"));
        QVERIFY(at >= 0);
        bool stayedOpen = false;
        whenShown([&stayedOpen](QDialog& dialog) {
            QCOMPARE(chosen(dialog, "KeyFields"), (QStringList{"Id", "Part"}));
            child<QLineEdit>(dialog, "KeyNameE")->setText(QStringLiteral("PK_MIXED2"));
            static_cast<TConstraintForm&>(dialog).OkClick();
            // Read straight after OK, because whenShown rejects the dialog as soon as this lambda
            // returns.
            stayedOpen = dialog.isVisible();
        });
        QVERIFY(!editors::EditConstraintDialog(QStringLiteral("PK_MIXED"), m_database.get(), list.record(at)));
        QVERIFY(stayedOpen);
        QCOMPARE(m_failedRuns, 1);
        QVERIFY(!m_shownError.isEmpty());
        // The old key being there and the new one missing shows that the drop was undone together
        // with the failed add.
        list = constraintsOf(QStringLiteral("MixedCase"));
        QVERIFY(list.indexOf(QStringLiteral("PK_MIXED")) >= 0);
        QCOMPARE(list.indexOf(QStringLiteral("PK_MIXED2")), -1);
    }

    void constraintIndexOpensReadOnly()
    {
        // PK_MIXED is the index behind a primary key, so its columns can be seen but OK is
        // disabled.
        TIndexForm owned(*m_database);
        owned.ExecuteEdit(QStringLiteral("MixedCase"), QStringLiteral("PK_MIXED"));
        QVERIFY(owned.readOnly());
        QVERIFY(!owned.findChild<shell::TOkCancelFrame*>()->OK()->isEnabled());
        QCOMPARE(chosen(owned, "IndexFields"), (QStringList{"Id", "Part"}));

        TIndexForm plain(*m_database);
        plain.ExecuteEdit(QStringLiteral("ORDER"), QStringLiteral("IX_ORDER_PRICE"));
        QVERIFY(!plain.readOnly());
        QCOMPARE(plain.windowTitle(), QStringLiteral("Index [IX_ORDER_PRICE]"));
        // Relies on IX_ORDER_PRICE still being descending. anIndexEditKeepsItsDescription turns it
        // round later, so that test has to come after this one.
        QCOMPARE(child<QComboBox>(plain, "OrderC")->currentText(), QStringLiteral("Descending"));
        QVERIFY(!child<QLineEdit>(plain, "IndexNameE")->isEnabled());
    }

    void inactiveIndexStaysInactiveWhenRecreated()
    {
        whenShown([](QDialog& dialog) {
            choose(dialog, "IndexFields", {QStringLiteral("M_ID")});
            testsupport::saveWidgetPng(&dialog, QStringLiteral("index-dialog-new"));
            static_cast<TIndexForm&>(dialog).OkClick();
        });
        QVERIFY(editors::NewIndexDialog(QStringLiteral("ORDER"), QStringLiteral("IX_NEW"), m_database.get()));
        QVERIFY(index(QStringLiteral("IX_NEW")).GetActive(0));

        // The second step changes the active flag and leaves the columns alone.
        whenShown([](QDialog& dialog) {
            child<QCheckBox>(dialog, "ActiveC")->setChecked(false);
            static_cast<TIndexForm&>(dialog).OkClick();
        });
        QVERIFY(editors::EditIndexDialog(QStringLiteral("ORDER"), QStringLiteral("IX_NEW"), m_database.get()));
        QVERIFY(!index(QStringLiteral("IX_NEW")).GetActive(0));

        // Adding a column means the index has to be created again, and a newly created index
        // starts out active. The flag must therefore be applied once more: the result is M_ID,
        // M_PART and still inactive.
        whenShown([](QDialog& dialog) {
            QVERIFY(!child<QCheckBox>(dialog, "ActiveC")->isChecked());
            choose(dialog, "IndexFields", {QStringLiteral("M_PART")});
            static_cast<TIndexForm&>(dialog).OkClick();
        });
        QVERIFY(editors::EditIndexDialog(QStringLiteral("ORDER"), QStringLiteral("IX_NEW"), m_database.get()));
        const model::TjxIndicesList after = index(QStringLiteral("IX_NEW"));
        QCOMPARE(after.GetFields(0), (QStringList{"M_ID", "M_PART"}));
        QVERIFY(!after.GetActive(0));
        QCOMPARE(m_failedRuns, 0);
    }

    void explorerEditOpensTheDialogs()
    {
        // The registrations are global and stay until cleanupTestCase clears them.
        editors::registerConstraintDialogs();
        QVERIFY(shell::objectEditors().canOpen(model::ObjectKind::Index));
        QVERIFY(shell::objectEditors().canCreate(model::ObjectKind::Constraint));
        QString seen;
        // The title is taken as soon as the hook is called, and the dialog is then just closed, so
        // whenShown is not used and nothing is compiled.
        editors::setKeyDialogShownHook([&seen](QDialog& dialog) {
            seen = dialog.windowTitle();
            // The index dialog need not have a CheckMemo, so null is allowed for. A check
            // expression is added after a bar, which lets one string verify both title and text.
            if (auto* memo = dialog.findChild<sql::TSQLMemo*>(QStringLiteral("CheckMemo")); memo && !memo->text().isEmpty())
                seen += QLatin1Char('|') + memo->text();
            QTimer::singleShot(0, &dialog, [&dialog] {
                testsupport::saveWidgetPng(&dialog, QStringLiteral("key-dialog-") + dialog.objectName());
                dialog.reject();
            });
        });
        shell::objectEditors().open(model::ObjectKind::Index,
                                    {.name = QStringLiteral("IX_ORDER_PRICE"), .database = m_database.get(),
                                     .table = QStringLiteral("ORDER")});
        QCOMPARE(seen, QStringLiteral("Index [IX_ORDER_PRICE]"));
        const model::TjxConstraintsList list = constraintsOf(QStringLiteral("MixedCase"));
        const int at = list.indexOf(QStringLiteral("CK_MIXED"));
        QVERIFY(at >= 0);
        // The request carries a pointer into `list`, so the list must live until open has
        // returned.
        shell::objectEditors().open(model::ObjectKind::Constraint,
                                    {.name = QStringLiteral("CK_MIXED"), .database = m_database.get(),
                                     .table = QStringLiteral("MixedCase"), .constraint = &list.record(at)});
        QCOMPARE(seen, QStringLiteral("Edit Constraint [CK_MIXED]|\"Part\" >= 0"));
    }

    void framesListRecomputeDropAndKeepTheirPlace()
    {
        QWidget panel;
        panel.setLayout(new QVBoxLayout);
        // The create routine fills this pointer by reference and the free routine sets it back to
        // null, as the check after freeing confirms.
        editors::TIndicesFrame* indices = nullptr;
        editors::CreateIndicesFrame(indices, &panel, nullptr, QStringLiteral("ORDER"), m_database.get());
        QVERIFY(indices->rowNames().contains(QStringLiteral("IX_ORDER_PRICE")));
        QVERIFY(indices->RecomputeAllIndices());
        QCOMPARE(m_failedRuns, 0);
        editors::FreeIndicesFrame(indices, nullptr);
        QVERIFY(!indices);

        // Freeing the frame writes its state here and the next create reads it, so the same stream
        // goes to both calls. Passing null, as for the indices frame, keeps no state.
        model::TaggedStream state;
        editors::TConstraintsFrame* constraints = nullptr;
        editors::CreateConstraintsFrame(constraints, &panel, &state, QStringLiteral("O'Brien"), m_database.get());
        // A position in rowNames is used directly as a row of the tree, so the two must keep the
        // same order.
        const int row = int(constraints->rowNames().indexOf(QStringLiteral("FK_OB_RENAMED")));
        QVERIFY(row >= 0);
        constraints->List()->setCurrentItem(constraints->List()->topLevelItem(row));
        QCOMPARE(constraints->List()->topLevelItem(row)->text(1), QStringLiteral("Foreign Key"));
        editors::FreeConstraintsFrame(constraints, &state);
        editors::CreateConstraintsFrame(constraints, &panel, &state, QStringLiteral("O'Brien"), m_database.get());
        // The new frame has had no selection made in it, so this name can only come from the
        // stream. The drop that follows acts on that restored row.
        QCOMPARE(constraints->GetSelectedName(), QStringLiteral("FK_OB_RENAMED"));
        QVERIFY(constraints->DropConstraint());
        QVERIFY(constraints->ShowConstraints(QStringLiteral("O'Brien"), m_database.get()));
        QCOMPARE(constraints->rowNames().indexOf(QStringLiteral("FK_OB_RENAMED")), -1);
        editors::FreeConstraintsFrame(constraints, nullptr);
    }

    void frameKeysNeedASelectionExceptInsert()
    {
        QWidget panel;
        panel.setLayout(new QVBoxLayout);
        panel.show();
        panel.activateWindow();
        // Keyboard focus needs an active window, so the test waits for activation before it sets
        // focus on the list.
        QVERIFY(QTest::qWaitForWindowActive(&panel));
        editors::TIndicesFrame* frame = nullptr;
        editors::CreateIndicesFrame(frame, &panel, nullptr, QStringLiteral("ORDER"), m_database.get());
        const QStringList before = frame->rowNames();
        frame->List()->clearSelection();
        frame->List()->setFocus();
        QString shown;
        editors::setKeyDialogShownHook([&shown](QDialog& dialog) {
            shown = dialog.windowTitle();
            QTimer::singleShot(0, &dialog, &QDialog::reject);
        });
        // With nothing selected, Delete and Return must both do nothing. The empty title rules out
        // a dialog, and the reloaded row names rule out a drop.
        QTest::keyClick(frame->List(), Qt::Key_Delete);
        QTest::keyClick(frame->List(), Qt::Key_Return);
        QVERIFY(shown.isEmpty());
        QVERIFY(frame->ShowIndices(QStringLiteral("ORDER"), m_database.get()));
        QCOMPARE(frame->rowNames(), before);
        QTest::keyClick(frame->List(), Qt::Key_Insert);
        QCOMPARE(shown, QStringLiteral("Add Index for ORDER"));
        // Cancelling the Insert dialog added nothing, so the first row is still the first name in
        // `before`. The table must have at least one index for this.
        frame->List()->setCurrentItem(frame->List()->topLevelItem(0));
        QTest::keyClick(frame->List(), Qt::Key_Return);
        QCOMPARE(shown, QStringLiteral("Index [") + before.front() + QLatin1Char(']'));
        editors::FreeIndicesFrame(frame, nullptr);
    }

    // Changing an index's order drops and creates it: its description comes back with it.
    void anIndexEditKeepsItsDescription()
    {
        whenShown([](QDialog& dialog) {
            // Entry 0 is ascending. The index was descending before, so the expected CREATE INDEX
            // line carries no direction word.
            child<QComboBox>(dialog, "OrderC")->setCurrentIndex(0);
            static_cast<TIndexForm&>(dialog).OkClick();
        });
        QVERIFY(editors::EditIndexDialog(QStringLiteral("ORDER"), QStringLiteral("IX_ORDER_PRICE"), m_database.get()));
        QCOMPARE(m_failedRuns, 0);
        const QString script = extract();
        for (const char* part : {"CREATE INDEX IX_ORDER_PRICE ON \"ORDER\" (PRICE);",
                                 "COMMENT ON INDEX        IX_ORDER_PRICE IS 'by price';"})
            QVERIFY2(script.contains(QLatin1String(part)), part);
    }

    // A key or foreign key edited in the dialog is dropped and added again: it comes back with
    // the index name the user gave it, its direction and its description. An edit that changes
    // nothing compiles nothing.
    void keyEditsKeepTheirIndex_data()
    {
        // The columns are the constraint to edit, the name to type, the delete rule to pick (empty
        // leaves it alone), the expected index as name, direction and description, and script
        // parts to find. An empty last list also means that nothing may be compiled.
        QTest::addColumn<QString>("constraint");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("deleteRule");
        QTest::addColumn<QString>("index");
        QTest::addColumn<QStringList>("extracted");
        QTest::newRow("nothing changed") << "FK_KEYED" << "FK_KEYED" << "" << "IX_KEYED_PARENT|0|parents"
                                         << QStringList();
        // This index was named explicitly, so it stays IX_KEYED_ID while the key becomes
        // PK_KEYED2. Direction 1 is descending. The apostrophe is single in the catalogue and
        // doubled in the script.
        QTest::newRow("primary key renamed")
            << "PK_KEYED" << "PK_KEYED2" << "" << "IX_KEYED_ID|1|the key's index"
            << QStringList({"CONSTRAINT PK_KEYED2 PRIMARY KEY (ID) USING DESCENDING INDEX IX_KEYED_ID",
                            "COMMENT ON INDEX        IX_KEYED_ID IS 'the key''s index';"});
        // UQ_KEYED was declared without an index name, so its index bears the constraint's name
        // and must follow the rename to UQ_CODE, taking the description along.
        QTest::newRow("unique key renamed") << "UQ_KEYED" << "UQ_CODE" << "" << "UQ_CODE|0|codes"
                                            << QStringList({"CONSTRAINT UQ_CODE UNIQUE (CODE)",
                                                            "COMMENT ON INDEX        UQ_CODE IS 'codes';"});
        QTest::newRow("foreign key rule changed")
            << "FK_KEYED" << "FK_KEYED" << "CASCADE" << "IX_KEYED_PARENT|0|parents"
            << QStringList({"REFERENCES \"ORDER\" (ID) ON DELETE CASCADE;",
                            "COMMENT ON INDEX        IX_KEYED_PARENT IS 'parents';"});
    }
    void keyEditsKeepTheirIndex()
    {
        QFETCH(QString, constraint);
        QFETCH(QString, name);
        QFETCH(QString, deleteRule);
        QFETCH(QString, index);
        QFETCH(QStringList, extracted);
        // The table is made once for all rows. FK_KEYED is the name to test for because no row
        // renames it; looking for PK_KEYED would try to create the table again after the second
        // row.
        if (constraintsOf(QStringLiteral("KEYED")).indexOf(QStringLiteral("FK_KEYED")) < 0) {
            for (const char* sql :
                 {"CREATE TABLE KEYED (ID INTEGER NOT NULL, CODE CHAR(3), PARENT INTEGER, CONSTRAINT PK_KEYED PRIMARY "
                  "KEY (ID) USING DESC INDEX IX_KEYED_ID, CONSTRAINT UQ_KEYED UNIQUE (CODE), CONSTRAINT FK_KEYED "
                  "FOREIGN KEY (PARENT) REFERENCES \"ORDER\" (ID) USING INDEX IX_KEYED_PARENT)",
                  "COMMENT ON INDEX IX_KEYED_ID IS 'the key''s index'", "COMMENT ON INDEX UQ_KEYED IS 'codes'",
                  "COMMENT ON INDEX IX_KEYED_PARENT IS 'parents'"})
                testfixture::executeStatement(*m_database, QLatin1String(sql));
        }
        const model::TjxConstraintsList list = constraintsOf(QStringLiteral("KEYED"));
        const int at = list.indexOf(constraint);
        QVERIFY(at >= 0);
        const QString compiled = compiledLog([&] {
            whenShown([&](QDialog& dialog) {
                auto* form = static_cast<TConstraintForm*>(&dialog);
                // The form has separate name fields for foreign keys and for primary or unique
                // keys, so the page it opened on decides which one is filled.
                const bool foreign = form->activePage() == editors::ConstraintPage::ForeignKey;
                // The name is typed in the unchanged row too, so entering the same text must not
                // count as a change.
                child<QLineEdit>(dialog, foreign ? "ForeignNameE" : "KeyNameE")->setText(name);
                if (!deleteRule.isEmpty()) {
                    auto* rules = child<QComboBox>(dialog, "OnDeleteC");
                    rules->setCurrentIndex(rules->findText(deleteRule));
                }
                form->OkClick();
            });
            QVERIFY(editors::EditConstraintDialog(constraint, m_database.get(), list.record(at)));
        });
        QCOMPARE(m_failedRuns, 0);
        // Both must be empty or both filled. In the first row no script parts are expected, so the
        // log has to be empty.
        QCOMPARE(compiled.isEmpty(), extracted.isEmpty());
        const QString script = extract();
        // Looks up by the new name and follows the constraint to its index. A null index type
        // means ascending and is turned into 0, giving for example UQ_CODE|0|codes as the single
        // expected row.
        QCOMPARE(editorstest::catalogueRows(
                     m_database.get(),
                     QStringLiteral("select c.rdb$index_name, coalesce(i.rdb$index_type, 0), i.rdb$description from "
                                    "rdb$relation_constraints c join rdb$indices i on i.rdb$index_name = c.rdb$index_name "
                                    "where c.rdb$constraint_name = ?"),
                     {name}),
                 QStringList(index));
        for (const QString& part : extracted)
            QVERIFY2(script.contains(part), qPrintable(part + QStringLiteral("\n") + script));
    }

    // A new key's proposed name follows the Primary/Unique choice until the user types one.
    void theKeyNameFollowsItsKind()
    {
        TConstraintForm form(*m_database);
        form.ExecuteNew(QStringLiteral("KEYED"));
        auto* name = child<QLineEdit>(form, "KeyNameE");
        QCOMPARE(name->text(), QStringLiteral("PK_KEYED"));
        child<QRadioButton>(form, "UniqueRB")->setChecked(true);
        QCOMPARE(name->text(), QStringLiteral("UQ_KEYED"));
        child<QRadioButton>(form, "PrimaryRB")->setChecked(true);
        QCOMPARE(name->text(), QStringLiteral("PK_KEYED"));
        // Unlike typing, setText does not emit textEdited, so the form has to recognise its own
        // proposal in some other way for MY_KEY to survive the next switch.
        name->setText(QStringLiteral("MY_KEY"));
        child<QRadioButton>(form, "UniqueRB")->setChecked(true);
        QCOMPARE(name->text(), QStringLiteral("MY_KEY"));
    }
};

// Creates the application object that the widgets need and runs the slots. The moc output is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_ConstraintDialogs)
#include "tst_constraintdialogs.moc"
