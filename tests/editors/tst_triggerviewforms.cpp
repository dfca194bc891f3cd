// The trigger and view editor windows on the metadata fixture: the explorer's Edit and New reach
// both editors through the editor registry (a table's Before Insert node presets the name, type
// and next position), a trigger without a type is refused with an error box before any step
// runs, a multi-action trigger and a view with a trigger and grants compile unchanged from their
// windows, and a server error is marked on the body's line.
#include "CatalogueRows.h"
#include "ChildWindows.h"
#include "editors/ui/EditorsRegistration.h"
#include "editors/ui/TViewTriggerForm.h"
#include "editors/ui/TFieldsFrame.h"
#include "editors/ui/TTriggersFrame.h"
#include "shell/ui/TjxTreeView.h"
#include "editors/ui/TViewViewForm.h"
#include "editors/ui/ObjectTextPages.h"
#include "editors/ui/TfmPrintParams.h"
#include "sql/ui/TCaptureSnippetForm.h"
#include "support/ConnectedDatabase.h"
#include "support/BoxAnswers.h"

#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TMessageForm.h"
#include "kito/ui/TkitoFlatEdit.h"
#include "kito/ui/TkitoSpinEdit.h"
#include "model/CatalogueRow.h"
#include "model/CatalogueSession.h"
#include "model/Options.h"
#include "model/TaggedStream.h"
#include "model/TjxDatabase.h"
#include "model/TjxObjectsList.h"
#include "model/ObjectCodes.h"
#include "model/ui/CompileDialog.h"
#include "shell/ObjectEditorRegistry.h"
#include "shell/ViewHooks.h"
#include "shell/ui/DatabaseSequence.h"
#include "shell/ui/ShellWindowServices.h"
#include "sql/ui/TEditFrame.h"
#include "sql/ui/TSQLMemo.h"
#include "support/TempDatabase.h"
#include "support/WidgetSnapshot.h"
#include "ViewFixture.h"

#include "fb/Statement.h"

#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QTreeWidget>
#include <QComboBox>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>
#include <memory>

using editors::TViewTriggerForm;
using editors::TViewViewForm;

class TstTriggerViewForms : public QObject {
    Q_OBJECT

private:
    // Serves as the application's home folder during the run, so files such as snippets land here
    // and are removed with it.
    QTemporaryDir m_home;
    // Declared before the database object, so the file is destroyed after the connection that uses
    // it.
    std::unique_ptr<testsupport::TempDatabase> m_file;
    std::unique_ptr<model::TjxDatabase> m_database;
    // A copy of the global options taken once at the start. Tests change the global ones freely,
    // and cleanup puts this copy back.
    model::Options m_options;
    // The driver that was in place before the test, returned by the setter in init and put back in
    // cleanup. The box runner below is handled in the same way.
    shell::CompileDialogDriver m_driver;
    kito::MessageBoxRunner m_boxes;
    QStringList m_boxTexts;
    // Counted by the driver that init installs. A test that installs its own driver no longer adds
    // to it.
    int m_dialogs = 0;
    QString m_shownError;

    QStringList rows(const QString& sql, const QVariantList& parameters = {})
    {
        return editorstest::catalogueRows(m_database.get(), sql, parameters);
    }

    // Gives at most one row, with its values joined by '|' in the order type, position, inactive,
    // table. An empty list means that no such trigger is in the catalogue. The trigger's name is
    // left out on purpose of the values, so a row can be compared across a rename.
    QStringList triggerRow(const QString& name)
    {
        return rows(QStringLiteral("select RDB$TRIGGER_TYPE, RDB$TRIGGER_SEQUENCE, RDB$TRIGGER_INACTIVE, "
                                   "RDB$RELATION_NAME from RDB$TRIGGERS where RDB$TRIGGER_NAME = ?"),
                    {name});
    }

    // Finds a window by its class and object name. Hidden windows are skipped, because a closed
    // form may still exist until its deletion is processed. The result is null if nothing matches,
    // so callers check it first.
    template <typename Form> static Form* windowOn(const QString& name)
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<Form*>(widget); form && form->GetObjectName() == name && form->isVisible())
                return form;
        return nullptr;
    }

    static void closeAll() { editorstest::closeAllChildWindows(); }

private slots:
    void initTestCase()
    {
        // Set before the database and the options are touched, so nothing reads or writes the real
        // home folder first.
        qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
        m_file = std::make_unique<testsupport::TempDatabase>(
            testfixture::viewKeepingScript());
        QVERIFY2(m_file->isValid(), qPrintable(m_file->errorText()));
        m_database = testsupport::ConnectedDatabase(m_file->path());
        QVERIFY(m_database->IsConnected());
        m_options = model::GlobalOptions();
        // Fills the shared editor registry and sets the view hook. The explorer tests rely on
        // this, and cleanupTestCase empties both again.
        editors::registerShellServices();
    }

    void init()
    {
        // With this off, a compile that succeeds shows no dialog, so a count of 0 can be checked
        // after it. The view test switches it on because it wants to read the dialog's steps.
        model::GlobalOptions().ConfirmCompileSuccess = false;
        m_boxTexts.clear();
        m_dialogs = 0;
        m_shownError.clear();
        // Without a driver a modal dialog would wait for a user and stop the run. The error text
        // is copied before the dialog closes, and the work is rolled back, so a failed compile
        // leaves nothing behind.
        m_driver = shell::setCompileDialogDriver([this](model::CompileDialog& dialog) {
            ++m_dialogs;
            m_shownError = dialog.errorView()->toPlainText();
            dialog.rollbackAndClose();
        });
        // Collects the label texts of each message box and answers OK, which lets a test check the
        // wording after the fact.
        m_boxes = kito::setMessageBoxRunner([this](kito::TMessageForm& form) {
            for (QLabel* label : form.findChildren<QLabel*>())
                m_boxTexts << label->text();
            return kito::ModalResult::OK;
        });
    }

    void cleanup()
    {
        // The windows are closed first, while the test's driver and runner are still in place to
        // answer a question that closing may raise.
        closeAll();
        shell::setCompileDialogDriver(m_driver);
        kito::setMessageBoxRunner(m_boxes);
        model::GlobalOptions() = m_options;
    }

    void cleanupTestCase()
    {
        // The registry and the hook are shared state that would otherwise keep pointing at the
        // editors after the tests.
        shell::objectEditors().clear();
        shell::viewFromQueryHook() = {};
        // The pointer is null if initTestCase failed before connecting.
        if (m_database)
            m_database->Disconnect(true);
    }

    void explorerEditAndNewReachTheTriggerEditor()
    {
        auto& editors = shell::objectEditors();
        QVERIFY(editors.canOpen(model::ObjectKind::Trigger));
        QVERIFY(editors.canCreate(model::ObjectKind::Trigger));
        // Opens through the registry as the explorer does, not by calling the editor directly, so
        // the registration is tested as well.
        editors.open(model::ObjectKind::Trigger, {.name = QStringLiteral("TR_ORDER_BIU"), .database = m_database.get()});
        auto* existing = windowOn<TViewTriggerForm>(QStringLiteral("TR_ORDER_BIU"));
        QVERIFY(existing);
        QCOMPARE(existing->NameE->text(), QStringLiteral("TR_ORDER_BIU"));
        QCOMPARE(existing->selectedType(), qint64(17));
        QCOMPARE(existing->TableC->currentText(), QStringLiteral("ORDER"));
        QCOMPARE(existing->PosE->AsInteger(), 5);
        QVERIFY(existing->ActiveC->isChecked());
        QVERIFY(existing->EditFm->GetText().contains(QStringLiteral("EXCEPTION E_BAD")));
        // Filling the boxes and the body from the catalogue must not count as an edit.
        QVERIFY(!existing->Modified());

        editors.open(model::ObjectKind::Trigger, {.name = QStringLiteral("TR_CONNECT"), .database = m_database.get()});
        auto* database = windowOn<TViewTriggerForm>(QStringLiteral("TR_CONNECT"));
        QVERIFY(database);
        QCOMPARE(database->TypeC->currentText(), QStringLiteral("on connect"));
        // A database trigger belongs to no table and its event cannot be altered, so both boxes
        // are off and the table box has no entry selected.
        QVERIFY(!database->TypeC->isEnabled());
        QVERIFY(!database->TableC->isEnabled());
        QCOMPARE(database->TableC->currentIndex(), -1);

        // A table's "Before Insert" node.
        editors.create(model::ObjectKind::Trigger,
                       {.database = m_database.get(), .table = QStringLiteral("ORDER"), .triggerType = 1});
        // The name comes from the table and the type: ORDER with type 1, before insert, gives
        // ORDER_BI. Position 1 follows the existing before insert trigger at 0, and nothing is in
        // the database until the window compiles.
        auto* created = windowOn<TViewTriggerForm>(QStringLiteral("ORDER_BI"));
        QVERIFY(created);
        QVERIFY(!created->Exists());
        QCOMPARE(created->selectedType(), qint64(1));
        QCOMPARE(created->TableC->currentText(), QStringLiteral("ORDER"));
        QCOMPARE(created->PosE->AsInteger(), 1);
        QVERIFY(created->EditFm->GetText().contains(QStringLiteral("Trigger body")));
    }

    void explorerEditAndNewReachTheViewEditor()
    {
        auto& editors = shell::objectEditors();
        QVERIFY(editors.canOpen(model::ObjectKind::View));
        QVERIFY(editors.canCreate(model::ObjectKind::View));
        editors.open(model::ObjectKind::View, {.name = QStringLiteral("V_ORDERS"), .database = m_database.get()});
        auto* existing = windowOn<TViewViewForm>(QStringLiteral("V_ORDERS"));
        QVERIFY(existing);
        QVERIFY2(existing->EditFm->GetText().startsWith(QStringLiteral("CREATE VIEW V_ORDERS")),
                 qPrintable(existing->EditFm->GetText()));
        existing->Pages->setCurrentIndex(TViewViewForm::TriggersPage);
        QVERIFY(existing->TriggersFm);
        // The search is recursive because the triggers may hang below group nodes and not at the
        // top level.
        QCOMPARE(existing->TriggersFm->TriggersTV->findItems(QStringLiteral("TR_V"),
                                                             Qt::MatchExactly | Qt::MatchRecursive).size(), 1);
        existing->Pages->setCurrentIndex(TViewViewForm::FieldsPage);
        // Leaving the triggers page drops its frame and the fields page builds its own, so a frame
        // pointer must not be kept across a change of page.
        QVERIFY(existing->FieldsFm && !existing->TriggersFm);
        QCOMPARE(existing->FieldsFm->lvFields->topLevelItemCount(), 2);
        // A view's columns follow its query: nothing that would alter them is offered.
        existing->FieldsFm->lvFields->setCurrentItem(existing->FieldsFm->lvFields->topLevelItem(0));
        existing->FieldsFm->UpdateMenu();
        for (const char* name : {"miNew", "miEdit", "miDrop", "DublicateM", "miReorder"})
            QVERIFY2(!existing->FieldsFm->command(QLatin1String(name))->isEnabled(), name);
        QVERIFY(existing->FieldsFm->command(QStringLiteral("miCopy"))->isEnabled());

        editors.create(model::ObjectKind::View, {.database = m_database.get()});
        auto* created = windowOn<TViewViewForm>(QStringLiteral("new_view"));
        QVERIFY(created);
        // The window is called new_view while its starting text names the view "NEW VIEW", so the
        // two are checked separately.
        QVERIFY(created->EditFm->GetText().startsWith(QStringLiteral("CREATE VIEW \"NEW VIEW\"")));

        QVERIFY(shell::viewFromQueryHook());
        // The window opened above is also named new_view. It has to go first, or the search below
        // could find it instead of the one made from the query.
        closeAll();
        shell::viewFromQueryHook()(m_database.get(), {{QStringLiteral("ID")}, {QStringLiteral("Price")}},
                                   QStringLiteral("select ID, PRICE as \"Price\" from \"ORDER\"\n\n"));
        auto* fromQuery = windowOn<TViewViewForm>(QStringLiteral("new_view"));
        QVERIFY(fromQuery);
        // The blank lines behind the query are cut and a semicolon is added. ID needs no quotes,
        // while Price keeps them for its mixed case.
        QCOMPARE(fromQuery->EditFm->GetText(),
                 QStringLiteral("CREATE VIEW \"new_view\"(\n    ID,\n    \"Price\")\nAS\n"
                                "select ID, PRICE as \"Price\" from \"ORDER\";"));
    }

    void noTypeChosenGivesAnErrorBoxAndNoStep()
    {
        TViewTriggerForm* window = editors::NewTriggerEditor(m_database.get());
        QVERIFY(window);
        QCOMPARE(window->TypeC->currentIndex(), -1);
        // The table is chosen, so the missing type is the one thing left to refuse.
        window->TableC->setCurrentIndex(window->TableC->findText(QStringLiteral("ORDER")));
        QVERIFY(!window->Compile());
        QCOMPARE(m_dialogs, 0);
        QVERIFY2(m_boxTexts.join(QLatin1Char('\n')).contains(QStringLiteral("type")), qPrintable(m_boxTexts.join(u'\n')));
        QVERIFY(triggerRow(QStringLiteral("NEW_TRIGGER")).isEmpty());
        // The refused compile keeps the window marked as modified, so the table chosen there is
        // not taken as saved.
        QVERIFY(window->Modified());
    }

    // The position box refuses a text it cannot take (beyond 32767, or no number) with its
    // message, keeps it as typed and runs nothing; a position it reads is the trigger's.
    void positionTheBoxCannotTakeIsRefused()
    {
        TViewTriggerForm* window = editors::NewTableTriggerEditor(2, QStringLiteral("ORDER"), m_database.get());
        QVERIFY(window);
        window->NameE->setText(QStringLiteral("ORDER_POS"));
        window->EditFm->SetText(QStringLiteral("AS\nBEGIN\n  /* nothing */\nEND"));
        // One text is a number above the limit and the other is not a number at all. Both must be
        // refused before a compile dialog can appear.
        for (const QString& text : {QStringLiteral("40000"), QStringLiteral("7x")}) {
            // Cleared in each round, so the second text must raise its own message and cannot pass
            // on that of the first.
            m_boxTexts.clear();
            window->PosE->Edit()->setText(text);
            QVERIFY(!window->Compile());
            QCOMPARE(m_dialogs, 0);
            QVERIFY(!m_boxTexts.isEmpty());
            QCOMPARE(window->PosE->Edit()->text(), text);
            QVERIFY(triggerRow(QStringLiteral("ORDER_POS")).isEmpty());
        }
        // The largest position the box takes must still go through.
        window->PosE->Edit()->setText(QStringLiteral("32767"));
        shell::setCompileDialogDriver([](model::CompileDialog& dialog) { dialog.commitAndClose(); });
        QVERIFY(window->Compile());
        // The position is the second value in the row, which is index 1 between the '|' signs.
        QCOMPARE(triggerRow(QStringLiteral("ORDER_POS")).value(0).section(QLatin1Char('|'), 1, 1), QStringLiteral("32767"));
    }

    void multiActionTriggerCompilesUnchangedFromItsWindow()
    {
        const QStringList before = triggerRow(QStringLiteral("TR_AIUD"));
        TViewTriggerForm* window = editors::OpenTriggerEditor(QStringLiteral("TR_AIUD"), m_database.get());
        QVERIFY(window);
        QCOMPARE(window->selectedType(), qint64(114));
        QVERIFY(window->Compile());
        // The dialog would have opened on an error, and messages about success are off, so 0 means
        // that the compile went through quietly.
        QCOMPARE(m_dialogs, 0);
        // Nothing was edited, so type, position, state and table must come back as they were. A
        // type box that knew just the six single actions would lose the 114 here.
        QCOMPARE(triggerRow(QStringLiteral("TR_AIUD")), before);
        QVERIFY(!window->Modified());
    }

    void serverErrorIsMarkedOnTheBodyLine()
    {
        TViewTriggerForm* window = editors::NewTableTriggerEditor(2, QStringLiteral("ORDER"), m_database.get());
        QVERIFY(window);
        QCOMPARE(window->NameE->text(), QStringLiteral("ORDER_AI"));
        window->EditFm->SetText(QStringLiteral("AS\nBEGIN\n  NEW.ID = ;\nEND"));
        QVERIFY(!window->Compile());
        // One dialog appeared, and the driver installed in init rolled it back. The window
        // therefore still counts as new, which the check on Exists confirms.
        QCOMPARE(m_dialogs, 1);
        QVERIFY(!m_shownError.isEmpty());
        QCOMPARE(window->EditFm->EditM->ErrorLine(), 3);
        // Visibility is asked relative to the window, which holds even if the window itself is not
        // on the screen.
        QVERIFY(window->ErrorWindow()->isVisibleTo(window));
        QVERIFY(!window->ErrorM()->toPlainText().isEmpty());
        QVERIFY(!window->Exists());
        // The error picture stands beside the message until a compile succeeds.
        QLabel* picture = editors::ErrorPicture(*window->ErrorWindow());
        QVERIFY(picture && picture->isVisibleTo(window));
        // Beside it, the server's own words.
        QVERIFY(window->ErrorM()->isVisibleTo(window));
        QVERIFY2(window->ErrorM()->toPlainText().contains(QStringLiteral("Token unknown")),
                 qPrintable(window->ErrorM()->toPlainText()));
        window->EditFm->SetText(QStringLiteral("AS\nBEGIN\n  /* fixed */\nEND"));
        // The driver from init would roll the work back; this one commits, so a dialog cannot undo
        // the corrected trigger.
        shell::setCompileDialogDriver([](model::CompileDialog& dialog) { dialog.commitAndClose(); });
        QVERIFY(window->Compile());
        QVERIFY(!picture->isVisibleTo(window));
    }

    // Cancel at the rename question compiles nothing; the last compile's error is gone whole:
    // no error picture is left beside an empty pane, and no line stays marked.
    void cancelledRenameLeavesNoPictureWithoutItsText()
    {
        // A guarded pointer turns null if the form is deleted during a compile, so a later check
        // would not touch freed memory.
        QPointer<TViewTriggerForm> window = editors::OpenTriggerEditor(QStringLiteral("TR_AIUD"), m_database.get());
        QVERIFY(window);
        const QStringList before = triggerRow(QStringLiteral("TR_AIUD"));
        window->EditFm->SetText(QStringLiteral("AS\nBEGIN\n  IF (1 = ) THEN EXIT;\nEND"));
        QVERIFY(!window->Compile());
        QVERIFY(!window->ErrorM()->toPlainText().isEmpty());
        // Kept for later: after the cancelled rename the mark must no longer be on this line.
        const int errorLine = window->EditFm->EditM->ErrorLine();
        QVERIFY(errorLine > 0);
        QLabel* picture = editors::ErrorPicture(*window->ErrorWindow());
        QVERIFY(picture && picture->isVisibleTo(window));

        // The new name has quotes, Greek letters and the sign that ends an SQL comment, so it also
        // tests how the question and the window show an awkward name.
        window->NameE->setText(QStringLiteral("TR_AIUD_\"Νέο\" */"));
        // The failed compile above has already raised the count. It is noted here so that the
        // check below measures the second attempt alone.
        const int dialogs = m_dialogs;
        kito::setMessageBoxRunner([this](kito::TMessageForm& form) {
            for (QLabel* label : form.findChildren<QLabel*>())
                m_boxTexts << label->text();
            return kito::ModalResult::Cancel;
        });
        QVERIFY(!window->Compile());
        // The runner goes back to answering OK at once, so that boxes raised later in this test,
        // or while the windows close, are not cancelled.
        kito::setMessageBoxRunner([](kito::TMessageForm&) { return kito::ModalResult::OK; });
        QVERIFY(m_boxTexts.join(QLatin1Char(' ')).contains(QStringLiteral("Trigger Name has been changed")));
        QCOMPARE(m_dialogs, dialogs);
        QVERIFY(window->ErrorM()->toPlainText().isEmpty());
        QVERIFY(!picture->isVisibleTo(window));
        QVERIFY(window->EditFm->EditM->ErrorLine() != errorLine);
        // Neither the broken body nor the new name reached the catalogue: the old row is as it was
        // and there is none under the new name.
        QCOMPARE(triggerRow(QStringLiteral("TR_AIUD")), before);
        QVERIFY(triggerRow(QStringLiteral("TR_AIUD_\"Νέο\" */")).isEmpty());
        testsupport::saveWidgetPng(window, QStringLiteral("trigger-rename-cancelled"));
    }

    // Quick Save writes the body into the registration's quick-save folder and Quick Load, after
    // asking, brings it back; without a usable folder both are off and say why.
    void quickSaveAndLoadTheBody()
    {
        QTemporaryDir folder;
        TViewTriggerForm* window = editors::OpenTriggerEditor(QStringLiteral("TR_ORDER_BIU"), m_database.get());
        QVERIFY(window);
        QAction* save = window->EditFm->action(QStringLiteral("QuickSave1"));
        QAction* load = window->EditFm->action(QStringLiteral("QuickLoad1"));
        QVERIFY(save->isVisible() && load->isVisible());
        QVERIFY(window->EditFm->popupMenu()->actions().contains(save));
        // The registration has no quick-save folder yet, so the actions can be seen but not used,
        // and the tooltip names the reason.
        QVERIFY(!save->isEnabled() && !load->isEnabled());
        QVERIFY(save->toolTip().contains(QStringLiteral("quick-save folder")));
        m_database->settings().quickSaveFolder = folder.path();
        // The actions are brought up to date when the menu is about to show. Emitting the signal
        // does this without opening a menu that would wait for a click.
        emit window->EditFm->popupMenu()->aboutToShow();
        QVERIFY(save->isEnabled() && load->isEnabled());
        const QString body = window->EditFm->GetText();
        save->trigger();
        QFile saved(folder.filePath(QStringLiteral("TR_ORDER_BIU.sql")));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(saved.readAll()).contains(QStringLiteral("EXCEPTION E_BAD")));
        // Replaces the body, so that the load has something to bring back and cannot pass by doing
        // nothing.
        window->EditFm->SetText(QStringLiteral("AS BEGIN END"));
        {
            // Answers Yes to the question before the load. The block limits these answers to this
            // one action, and the count shows that it asked exactly once.
            testsupport::BoxAnswers boxes;
            boxes.answers = {kito::ModalResult::Yes};
            load->trigger();
            QCOMPARE(boxes.texts.size(), 1);
        }
        // Both sides are trimmed, so a line break added at the end by saving or loading does not
        // matter.
        QCOMPARE(window->EditFm->GetText().trimmed(), body.trimmed());
        // The database object is shared by the tests and the folder is deleted when this one ends,
        // so the setting must not outlive it.
        m_database->settings().quickSaveFolder.clear();
    }

    // "Capture Code Snippet..." is offered with a selection and writes it into the chosen file.
    void captureSnippetWritesTheSelection()
    {
        TViewTriggerForm* window = editors::OpenTriggerEditor(QStringLiteral("TR_ORDER_BIU"), m_database.get());
        QVERIFY(window);
        auto* capture = window->EditFm->popupMenu()->findChild<QAction*>(QStringLiteral("CaptureSnippetA"));
        QVERIFY(capture);
        QVERIFY(window->EditFm->popupMenu()->findChild<QAction*>(QStringLiteral("SaveDocumentationA")));
        emit window->EditFm->popupMenu()->aboutToShow();
        // Nothing is selected yet. The state is refreshed by the menu's signal, so it is sent once
        // before the selection and again after it.
        QVERIFY(!capture->isEnabled());
        window->EditFm->EditM->selectAll();
        // Read before the capture, so the file is compared with what was selected at that moment.
        const QString selected = window->EditFm->EditM->selectedText();
        emit window->EditFm->popupMenu()->aboutToShow();
        QVERIFY(capture->isEnabled());
        capture->trigger();
        auto* dialog = window->findChild<sql::TCaptureSnippetForm*>();
        QVERIFY(dialog);
        dialog->NameE()->setText(QStringLiteral("trigger body"));
        dialog->OkBClick();
        // The path lies under the temporary home folder set in initTestCase, and the file takes
        // its name from the text typed in the dialog.
        QFile snippet(QDir(m_home.path()).filePath(QStringLiteral("Snippets/trigger body.snp")));
        QVERIFY2(snippet.open(QIODevice::ReadOnly), qPrintable(snippet.fileName()));
        // The snippet file ends its last line.
        QCOMPARE(QString::fromUtf8(snippet.readAll()), selected + QLatin1Char('\n'));
    }

    // Print opens "Printing options" with the boxes of the object's kind; the report holds the
    // sections ticked, and a preview and a PDF come from it.
    void printOptionsOfTriggersAndViews()
    {
        TViewTriggerForm* trigger = editors::OpenTriggerEditor(QStringLiteral("TR_ORDER_BIU"), m_database.get());
        QVERIFY(trigger);
        trigger->Print();
        auto* options = trigger->findChild<editors::TfmPrintParams*>();
        // The dialog may be a child of the trigger window or a window of its own, so the visible
        // top-level windows are searched as a second way.
        if (!options)
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* found = qobject_cast<editors::TfmPrintParams*>(widget); found && found->isVisible())
                    options = found;
        QVERIFY(options);
        QCOMPARE(options->windowTitle(), QStringLiteral("Printing options"));
        // A box that the kind of object does not offer is a null pointer, not a hidden widget, so
        // code that uses a box must check for it.
        QVERIFY(!options->box(editors::PrintOption::Fields));
        QVERIFY(!options->box(editors::PrintOption::DependentObjects));
        QVERIFY(options->box(editors::PrintOption::DependOnObjects));
        // The options are bits of one byte. The boxes a trigger offers start ticked, and their
        // bits together give the value expected here.
        QCOMPARE(options->options(), quint8(editors::PrintOption::DependOnObjects | editors::PrintOption::DDL
                                            | editors::PrintOption::Description));
        QVERIFY(!options->DesignB->isEnabled());
        QVERIFY(!options->DesignB->toolTip().isEmpty());
        QString report = options->reportText();
        QVERIFY2(report.startsWith(QStringLiteral("Trigger: TR_ORDER_BIU\n")), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("Depend On Objects\n")), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("E_BAD  (Exception)")), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("CREATE TRIGGER TR_ORDER_BIU")), qPrintable(report));
        // Unticking one box must remove its section and leave the others, which the Description
        // heading shows.
        options->box(editors::PrintOption::DDL)->setChecked(false);
        report = options->reportText();
        QVERIFY(!report.contains(QStringLiteral("CREATE TRIGGER")));
        QVERIFY(report.contains(QStringLiteral("Description\n")));
        options->PreviewBClick();
        // The preview may appear only after events have been processed, so the check is repeated
        // until it is there or the time runs out.
        QTRY_VERIFY(options->findChild<QPrintPreviewDialog*>());
        QTemporaryDir pdfFolder;
        const QString pdf = pdfFolder.filePath(QStringLiteral("trigger.pdf"));
        QVERIFY(options->ReportFm->PrintToPdf(pdf));
        QVERIFY(QFileInfo(pdf).size() > 0);
        options->close();

        TViewViewForm* view = editors::OpenViewEditor(QStringLiteral("V_ORDERS"), m_database.get());
        QVERIFY(view);
        editors::TfmPrintParams* viewOptions = editors::ShowPrintViewOptions(view->GetObjectName(), m_database.get());
        QVERIFY(viewOptions->box(editors::PrintOption::Fields));
        QVERIFY(!viewOptions->box(editors::PrintOption::Constraints));
        QVERIFY(!viewOptions->box(editors::PrintOption::Parameters));
        report = viewOptions->reportText();
        // A heading is underlined with as many dashes as it has letters, 6 for Fields, and the
        // first column of the view follows directly.
        QVERIFY2(report.startsWith(QStringLiteral("View: V_ORDERS\n\nFields\n------\nID  ")), qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("P_USES_VIEW  (Procedure)")), qPrintable(report));
        viewOptions->close();
        // Sections a kind does not offer stay out; an empty one says so.
        QVERIFY(editors::ObjectReportText(editors::PrintKind::Generator, 0xff, {.name = QStringLiteral("G")})
                    == QStringLiteral("Generator: G\n\nDescription\n-----------\n(none)\n\nDDL\n---\n(none)\n"));
    }

    // Both windows bring back their page and write their blocks back byte for byte; a page the
    // window does not have leaves the current one.
    void windowStatesRoundTrip()
    {
        TViewTriggerForm* trigger = editors::OpenTriggerEditor(QStringLiteral("TR_AIUD"), m_database.get());
        QVERIFY(trigger);
        const QByteArray triggerOwn = QByteArray::fromHex("30f2" "0200" "0100" "ccbf" "0100" "61" "d6bf" "0000"
                                                          "e0bf" "0200" "6263");
        // The two bytes added at the end are not part of the window's own block, so they must be
        // missing from what is saved.
        trigger->LoadFormState(triggerOwn + QByteArray::fromHex("0000"));
        QCOMPARE(trigger->Pages->currentIndex(), int(TViewTriggerForm::DescriptionPage));
        model::TaggedStream saved;
        trigger->SaveFormState(saved);
        // The saved bytes must equal the loaded ones exactly, so the order of the entries counts
        // as well as their values.
        QCOMPARE(saved.data(), triggerOwn);
        trigger->LoadFormState(QByteArray::fromHex("30f2" "0200" "0900"));
        QCOMPARE(trigger->Pages->currentIndex(), int(TViewTriggerForm::DescriptionPage));

        TViewViewForm* view = editors::OpenViewEditor(QStringLiteral("V_ORDERS"), m_database.get());
        QVERIFY(view);
        const QByteArray viewOwn = QByteArray::fromHex("30f2" "0200" "0500" "18ba" "0100" "6b" "f0b9" "0000"
                                                       "fab9" "0200" "6465" "04ba" "0000" "0eba" "0100" "67");
        // An entry the window does not know stands in front of its own. It must be passed over
        // without disturbing what follows, and it is not written back.
        view->LoadFormState(QByteArray::fromHex("9999" "0100" "ff") + viewOwn);
        QCOMPARE(view->Pages->currentIndex(), int(TViewViewForm::DescriptionPage));
        model::TaggedStream viewSaved;
        view->SaveFormState(viewSaved);
        QCOMPARE(viewSaved.data(), viewOwn);
    }

    void viewWithTriggerAndGrantsCompilesFromItsWindow()
    {
        const QString triggersSql = QStringLiteral(
            "select RDB$TRIGGER_NAME, RDB$TRIGGER_SEQUENCE from RDB$TRIGGERS where RDB$RELATION_NAME = 'V_ORDERS'");
        const QString grantsSql = QStringLiteral(
            "select RDB$USER, RDB$RELATION_NAME, RDB$PRIVILEGE from RDB$USER_PRIVILEGES "
            "where RDB$USER = 'V_ORDERS' or RDB$RELATION_NAME = 'V_ORDERS' order by 1, 2, 3");
        // Both lists are read before the window opens, since the compile further down commits its
        // work.
        const QStringList triggers = rows(triggersSql);
        const QStringList grants = rows(grantsSql);
        TViewViewForm* window = editors::OpenViewEditor(QStringLiteral("V_ORDERS"), m_database.get());
        QVERIFY(window);
        QString text = window->EditFm->GetText();
        // Adding 0 keeps the view's columns and values but makes the text a real change. If the
        // replacement found nothing, the check on Modified below would fail.
        text.replace(QStringLiteral("SELECT ID, PRICE"), QStringLiteral("SELECT ID, PRICE + 0"));
        window->EditFm->SetText(text);
        QVERIFY(window->Modified());
        // The step alters the view, so that the explorer does not list it a second time.
        model::GlobalOptions().ConfirmCompileSuccess = true;
        QString firstStep;
        // The first step's title is copied before the commit closes the dialog and its list with
        // it.
        shell::setCompileDialogDriver([&firstStep](model::CompileDialog& dialog) {
            firstStep = dialog.stepList()->topLevelItem(0)->text(0);
            dialog.commitAndClose();
        });
        QVERIFY(window->Compile());
        QCOMPARE(firstStep, QStringLiteral("Altering view \"V_ORDERS\"..."));
        QCOMPARE(rows(triggersSql), triggers);
        // Automatic grants may add to them; none goes.
        const QStringList after = rows(grantsSql);
        for (const QString& grant : grants)
            QVERIFY2(after.contains(grant), qPrintable(grant));
        QVERIFY(!window->Modified());
    }

    // A new name recreates the trigger; the window that did it stays open on the new name,
    // and the name lists hold the new name once and the old one no more.
    void renamedTriggerKeepsItsWindow()
    {
        shell::setCompileDialogDriver([](model::CompileDialog& dialog) { dialog.commitAndClose(); });
        // The row has no trigger name in it, so it can be compared directly with the row of the
        // renamed trigger.
        const QStringList before = triggerRow(QStringLiteral("TR_V"));
        QVERIFY(!before.isEmpty());
        QPointer<TViewTriggerForm> window = editors::OpenTriggerEditor(QStringLiteral("TR_V"), m_database.get());
        QVERIFY(window);
        window->NameE->setText(QStringLiteral("TR_V_RENAMED"));
        QVERIFY(window->Compile());
        // Qt carries out deleteLater through such events. Sending them now makes a window that was
        // marked for deletion disappear, so the next check would find the guarded pointer null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->GetObjectName(), QStringLiteral("TR_V_RENAMED"));
        QVERIFY(triggerRow(QStringLiteral("TR_V")).isEmpty());
        QCOMPARE(triggerRow(QStringLiteral("TR_V_RENAMED")), before);
        // The cached name lists are checked apart from the catalogue, because a rename has to
        // update both: one entry added and the old one taken out.
        const QStringList triggers = m_database->GetObjectList(model::TjxObjectType::Trigger).names();
        QCOMPARE(triggers.count(QStringLiteral("TR_V_RENAMED")), 1);
        QVERIFY(!triggers.contains(QStringLiteral("TR_V")));
    }
};

// The tests open real windows, so they need the full widget application.
QTEST_MAIN(TstTriggerViewForms)
#include "tst_triggerviewforms.moc"
