// The table editor window and its frames on the metadata fixture: the explorer's Edit opens
// each table (a second Edit brings the same window forward unreloaded, a name not in the cache
// opens nothing); the object tree, the triggers and the dependencies frames list what the
// catalogue holds; drops from the tree and the frames and switching a trigger inactive run
// through the compile dialog; a column description with an apostrophe saves and reloads; a
// domain notice rebuilds another window's active Fields page; the window state round-trips.
#include "CatalogueRows.h"
#include "ChildWindows.h"
#include "editors/EditorWindowState.h"
#include "editors/TableEditorRules.h"
#include "editors/ui/EditorsRegistration.h"
#include "editors/ui/GroupCountDelegate.h"
#include "editors/ui/TCloseBtnFrame.h"
#include "editors/ui/TDependenceFrame.h"
#include "editors/ui/ObjectPreview.h"
#include "editors/ui/TFieldsFrame.h"
#include "editors/ui/TReorderForm.h"
#include "editors/ui/ColumnDialogs.h"
#include "ExecuteStatement.h"
#include "support/StubExplorerService.h"
#include "editors/ui/TIndicesFrame.h"
#include "shell/ExportFormatRegistry.h"
#include "editors/ui/TTableViewForm.h"
#include "editors/ui/TProcViewForm.h"
#include "editors/ui/TTriggersFrame.h"
#include "editors/ui/TViewExcForm.h"
#include "editors/ui/TViewTriggerForm.h"
#include "editors/ui/TViewViewForm.h"
#include "shell/DataPage.h"
#include "shell/ShellHooks.h"

#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TMessageForm.h"
#include "model/MetadataFixture.h"
#include "model/Options.h"
#include "model/TjxDatabase.h"
#include "model/ui/CompileDialog.h"
#include "shell/ObjectEditorRegistry.h"
#include "shell/ui/DatabaseSequence.h"
#include "shell/ui/TjxTreeView.h"
#include "sql/ui/TEditFrame.h"
#include "support/ConnectedDatabase.h"
#include "support/TempDatabase.h"

#include <QApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QClipboard>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using editors::TablePage;
using editors::TTableViewForm;

namespace {

// Reads column 0 of the direct children in tree order. A null node gives an empty list, so a check
// on a group that is not there fails with a readable list difference instead of a crash.
QStringList childTexts(const QTreeWidgetItem* node)
{
    QStringList texts;
    for (int i = 0; node && i < node->childCount(); ++i)
        texts << node->child(i)->text(0);
    return texts;
}

// Compares the text exactly, case included, among the direct children only, and returns the first
// match. Null comes back for a null node as well as for no match, so callers can pass a lookup
// result straight in.
QTreeWidgetItem* childNamed(const QTreeWidgetItem* node, const QString& text)
{
    for (int i = 0; node && i < node->childCount(); ++i)
        if (node->child(i)->text(0) == text)
            return node->child(i);
    return nullptr;
}

// A data page that records what the window asks of it.
struct FakePageLog {
    // Calls in the order they were made. All pages of one provider write here, so one list can
    // show the release of an old page followed by the creation of the next.
    QStringList calls;
    bool inTransaction = false;
    bool changed = false; // something was posted or typed in the page's transaction
    // The page reads these flags anew at each question, so a test flips one in the middle of a run
    // and the same page answers differently from then on.
    bool importable = false;
    bool exportable = false;
    bool blob = false;
    bool refusesText = false; // a field refuses the text typed into the page
    bool pendingEdit = false; // a cell holds text typed and not posted
    bool slowRelease = false; // a released page's widget stays until the test deletes it
    QString view; // what a page answers for its view state; empty: none
};

// Answers the window's questions from the shared log and writes the window's requests back to it,
// so a test steers and observes the page without holding it. The rows are a plain label, and no
// database is touched.
class FakePage final : public shell::DataPage {
public:
    // The layout pointer belongs to the caller. The page stores it and writes through it only in
    // release, so the array has to live as long as the page.
    FakePage(QWidget* parent, QByteArray* layout, FakePageLog& log)
        : m_widget(new QLabel(QStringLiteral("rows"), parent)), m_layout(layout), m_log(log)
    {
    }
    QWidget* widget() override { return m_widget; }
    void setTableName(const QString& table) override { m_log.calls << QStringLiteral("table ") + table; }
    void setSqlText(const QString&, const QList<QPair<QString, QVariant>>&) override {}
    // Only a request for read-only leaves a trace. A call with false adds nothing, so the expected
    // call lists need no entry for it.
    void setReadOnly(bool readOnly) override
    {
        if (readOnly)
            m_log.calls << QStringLiteral("read only");
    }
    bool readOnly() const override { return false; }
    void openData() override { m_log.calls << QStringLiteral("open"); }
    void closeData() override {}
    bool inTransaction() const override { return m_log.inTransaction; }
    // Needs both flags: a transaction that has only read rows (inTransaction true, changed false)
    // reports no changes, which is how a test tells reading from writing.
    bool hasChanges() const override { return m_log.inTransaction && m_log.changed; }
    void commit() override { m_log.calls << QStringLiteral("commit"); }
    // Ends the transaction but leaves the changed flag set. hasChanges turns false all the same,
    // because it asks for an open transaction too.
    void rollback() override
    {
        m_log.calls << QStringLiteral("rollback");
        m_log.inTransaction = false;
    }
    bool hasBlobField() const override { return false; }
    bool canImport() const override { return m_log.importable; }
    void importData() override { m_log.calls << QStringLiteral("import"); }
    bool canExport() const override { return m_log.exportable; }
    void exportData() override { m_log.calls << QStringLiteral("export"); }
    void exportAsInsert() override { m_log.calls << QStringLiteral("export as insert"); }
    bool canEditBlob() const override { return m_log.blob; }
    void editBlob() override { m_log.calls << QStringLiteral("blob"); }
    void setErrorHandler(std::function<void(const QString&)>) override {}
    // Calls back before returning, unlike a page that has to wait. With no pending text it answers
    // true and logs nothing, so "post" in a list proves that there was something to post.
    void postPendingEdit(std::function<void(bool)> then) override
    {
        // The refusal is tested first, so exchange does not run for a refused text and pendingEdit
        // stays true. A text that is accepted is cleared exactly once and opens the transaction
        // that a later release ends.
        if (!m_log.refusesText && std::exchange(m_log.pendingEdit, false)) {
            m_log.calls << QStringLiteral("post");
            m_log.inTransaction = true;
        }
        then(!m_log.refusesText);
    }
    bool hasPendingEdit() const override { return m_log.pendingEdit; }
    // Discards only the typed text. The transaction flag stays as it was, so dropping a cell's
    // text is kept apart from rolling back.
    void dropPendingEdit() override
    {
        m_log.calls << QStringLiteral("drop");
        m_log.pendingEdit = false;
    }
    // An empty view becomes an invalid QVariant, which setViewState passes over in silence. A test
    // that sets no view therefore sees no "view" entry between "table" and "open".
    QVariant viewState() const override { return m_log.view.isEmpty() ? QVariant() : QVariant(m_log.view); }
    void setViewState(const QVariant& state) override
    {
        if (state.isValid())
            m_log.calls << QStringLiteral("view ") + state.toString();
    }
    // The order matters: a refused text reports false and changes nothing, not even the log.
    // Otherwise the call is logged, the transaction ends, the layout is handed over, the widget
    // goes, and only then is done told true, so the caller sees the finished state. An empty done
    // is allowed.
    void release(std::function<void(bool)> done) override
    {
        if (m_log.refusesText) {
            if (done)
                done(false);
            return;
        }
        m_log.calls << QStringLiteral("release");
        // No "commit" is logged here. In the expected lists "release" alone stands for a page left
        // with its work kept, and "rollback" before it for work thrown away.
        m_log.inTransaction = false;
        *m_layout = QByteArray("grid layout");
        // done is still told true at once in the slow case. What remains is the hidden widget, and
        // its later deletion by the test plays the end of the transaction.
        if (m_log.slowRelease)
            m_widget->hide(); // its transaction is still ending
        else
            delete m_widget;
        if (done)
            done(true);
    }

private:
    QWidget* m_widget;
    QByteArray* m_layout;
    // Held by reference, so the provider that owns the log has to outlive each page it made.
    // Several tests wait for their window to be deleted for this reason.
    FakePageLog& m_log;
};

class FakePageProvider : public shell::DataPageProvider {
public:
    FakePageLog log;
    // Ignores the database and the connection, and gives each new page the same log. The "create"
    // entry is written before the page exists, so it comes ahead of whatever the window asks of
    // the page.
    std::unique_ptr<shell::DataPage> createDataPage(QWidget* parent, QByteArray* layout, model::TjxDatabase*,
                                                    model::BackgroundConnection*) override
    {
        log.calls << QStringLiteral("create");
        return std::make_unique<FakePage>(parent, layout, log);
    }
};

// The fake provider installed for one test, and taken away again at its end.
struct InstalledPageProvider : FakePageProvider {
    // Has to be constructed before the window first enters its Data page. Declared at the top of a
    // test, it is also destroyed after the guards and pointers declared below it, so a guard can
    // still close a window whose page writes to this log.
    InstalledPageProvider() { shell::setDataPageProvider(this); }
    ~InstalledPageProvider() { shell::setDataPageProvider(nullptr); }
};

// A window of the same database that will not close while it refuses.
class RefusingHolder : public shell::TjxChildForm {
public:
    // Setting the database is what ties this window to it, so that CloseWindowsForDisconnect puts
    // its question here too.
    explicit RefusingHolder(model::TjxDatabase* database) { SetDatabase(database); }
    bool refuse = true;
    int asked = 0;

protected:
    // Counts each question, agreed or refused, so a test can check that one round of closing asks
    // the window once and not twice.
    bool FormCloseQuery() override
    {
        ++asked;
        return !refuse;
    }
};

// Finds a top-level window by type, object name and visibility. The visibility test skips a window
// that has been closed but not yet deleted, which could still carry the same name.
template <typename Form> Form* windowOn(const QString& name)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<Form*>(widget); form && form->GetObjectName() == name && form->isVisible())
            return form;
    return nullptr;
}

} // namespace

class TstTableViewForm : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_home;
    // Declared before m_database on purpose: members are destroyed in reverse order, so the
    // connection goes before the file it is attached to.
    std::unique_ptr<testsupport::TempDatabase> m_file;
    std::unique_ptr<model::TjxDatabase> m_database;
    // A copy of the global options from before the first test. cleanup writes it back whole, so a
    // test may change options and return early on a failed check without affecting the next one.
    model::Options m_options;
    shell::CompileDialogDriver m_driver;
    kito::MessageBoxRunner m_boxes;
    // Counts the compile dialogs that reached the driver set in init. With ConfirmCompileSuccess
    // off, a compile that works is expected not to get there.
    int m_dialogs = 0;

    // Reads the system tables directly, so that a test compares what a window shows or did with
    // the catalogue itself and not with another part of the editor.
    QStringList rows(const QString& sql, const QVariantList& parameters = {})
    {
        return editorstest::catalogueRows(m_database.get(), sql, parameters);
    }

    // Goes through the editor registry, and then looks the window up by object name among the
    // top-level widgets. Null means that no window of that name came up, so callers check the
    // result before they use it.
    TTableViewForm* open(const QString& table)
    {
        shell::objectEditors().open(model::ObjectKind::Table, {.name = table, .database = m_database.get(), .table = {}, .constraint = nullptr, .triggerType = 0});
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<TTableViewForm*>(widget); form && form->GetObjectName() == table)
                return form;
        return nullptr;
    }

    // Hidden windows are left out, because a closed one can stay among the top-level widgets until
    // it is deleted.
    static int windowCount()
    {
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            count += qobject_cast<TTableViewForm*>(widget) && widget->isVisible() ? 1 : 0;
        return count;
    }

    static void closeAll() { editorstest::closeAllChildWindows(); }

    // init turns AutoShowObjectExplorer off, so a test that reads the tree has to call this first;
    // the refresh then fills the nodes.
    void showTree(TTableViewForm* form)
    {
        form->ExplorerWindow()->show();
        form->RefreshExplorer();
    }

private slots:
    void initTestCase()
    {
        // Set before the database and the options are touched, so that whatever looks for its home
        // there finds the temporary directory and not the user's own.
        qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
        // Adds what single tests need: a name with a blank, a view on three columns, and DROPME
        // with one index, one check and two triggers to be dropped. The grant names a role that
        // the dependencies frame must not list. SET TERM moves the terminator to ^ while the
        // triggers are created.
        m_file = std::make_unique<testsupport::TempDatabase>(
            testfixture::metadataScript()
            + QStringLiteral("CREATE TABLE \"a b\" (X INTEGER);\n"
                             "CREATE VIEW V_THREE AS SELECT ID, M_ID, PRICE FROM \"ORDER\";\n"
                             "CREATE TABLE DROPME (A INTEGER NOT NULL, B INTEGER, C INTEGER,\n"
                             "  CONSTRAINT CK_DROPME CHECK (B > 0));\n"
                             "CREATE INDEX IX_DROPME ON DROPME (C);\n"
                             "GRANT SELECT ON \"ORDER\" TO ROLE R_READER;\n"
                             "SET TERM ^ ;\n"
                             "CREATE TRIGGER TR_DROPME FOR DROPME BEFORE UPDATE AS BEGIN END^\n"
                             "CREATE TRIGGER TR_DROPME2 FOR DROPME AFTER DELETE AS BEGIN END^\n"
                             "SET TERM ; ^\n"
                             "commit;\n"));
        QVERIFY2(m_file->isValid(), qPrintable(m_file->errorText()));
        m_database = testsupport::ConnectedDatabase(m_file->path());
        QVERIFY(m_database->IsConnected());
        m_options = model::GlobalOptions();
        // Fills the registry that open() goes through. It runs once for the whole class, and
        // cleanupTestCase clears the registry again.
        editors::registerShellServices();
    }

    void init()
    {
        // With the success dialog off, a drop that works finishes without the driver. The driver
        // below is then left with the compiles that fail.
        model::GlobalOptions().ConfirmCompileSuccess = false;
        model::GlobalOptions().AutoShowObjectExplorer = false;
        m_dialogs = 0;
        // Nobody is there to press a button, so the driver answers: it counts the dialog, rolls
        // back and closes it. The setter returns the driver that was in place, which cleanup puts
        // back.
        m_driver = shell::setCompileDialogDriver([this](model::CompileDialog& dialog) {
            ++m_dialogs;
            dialog.rollbackAndClose();
        });
        // Yes is the answer to each message box unless a test installs a runner of its own. The
        // saved runner returns in cleanup whichever of them was last in place.
        m_boxes = kito::setMessageBoxRunner([](kito::TMessageForm&) { return kito::ModalResult::Yes; });
    }

    void cleanup()
    {
        // The windows are closed while the test's driver and message runner still answer. Were
        // those put back first, a question asked on closing would go to the real box and hold up
        // the run.
        closeAll();
        shell::setCompileDialogDriver(m_driver);
        kito::setMessageBoxRunner(m_boxes);
        model::GlobalOptions() = m_options;
    }

    void cleanupTestCase()
    {
        shell::objectEditors().clear();
        // The pointer is null when initTestCase stopped before it connected, for instance because
        // the database could not be created.
        if (m_database)
            m_database->Disconnect(true);
    }

    // Each name breaks a different shortcut: ORDER cannot stand unquoted, the apostrophe ends a
    // string literal, MixedCase loses its case without quotes, and the blank splits the name in
    // two.
    void everyFixtureTableOpens_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("reserved word") << "ORDER";
        QTest::newRow("apostrophe") << "O'Brien";
        QTest::newRow("mixed case") << "MixedCase";
        QTest::newRow("blank") << "a b";
    }

    void everyFixtureTableOpens()
    {
        QFETCH(QString, table);
        QVERIFY(shell::objectEditors().canOpen(model::ObjectKind::Table));
        QVERIFY(shell::objectEditors().canCreate(model::ObjectKind::Table));
        TTableViewForm* form = open(table);
        QVERIFY(form);
        QVERIFY(form->isVisible());
        // Description comes first under the options of this run. windowStateRoundTrips turns
        // TableOpensFieldsTab on and then expects index 0, even from a state saved on another
        // page.
        QCOMPARE(form->Pages->currentIndex(), int(TablePage::Description));
        for (int page = 0; page < TTableViewForm::PageCount; ++page) {
            // No data page provider is installed in this test, so the Data page is left out of the
            // round.
            if (page == int(TablePage::Data))
                continue;
            form->Pages->setCurrentIndex(page);
        }
        form->Pages->setCurrentIndex(int(TablePage::Fields));
        QVERIFY(form->fieldsFrame());
        QVERIFY(form->fieldsFrame()->lvFields->topLevelItemCount() > 0);
        // The loop has visited Triggers, yet its frame is gone: a frame lives only while its page
        // is in front. That is why the tests fetch a frame again after each page switch.
        QVERIFY(!form->triggersFrame());
        showTree(form);
        QCOMPARE(form->GetRootNode()->text(0), table);
    }

    void secondEditBringsTheSameWindowUnreloaded()
    {
        TTableViewForm* first = open(QStringLiteral("ORDER"));
        QVERIFY(first);
        // Noted before the second open. An equal count afterwards shows that the page was not
        // built again, which the same window pointer alone would not prove.
        const int builds = first->pageBuilds(TablePage::Description);
        QCOMPARE(open(QStringLiteral("ORDER")), first);
        QCOMPARE(first->pageBuilds(TablePage::Description), builds);
        QCOMPARE(windowCount(), 1);
        // The registry path used by open() hides the result, so the function is called directly
        // here: false for a name that the metadata cache does not hold.
        QVERIFY(!editors::OpenTableEditor(QStringLiteral("NO_SUCH_TABLE"), m_database.get()));
        QVERIFY(!editors::OpenTableEditor(QStringLiteral("order"), m_database.get()) || windowCount() == 1);
        QCOMPARE(windowCount(), 1);
    }

    void treeListsTheCatalogue()
    {
        TTableViewForm* form = open(QStringLiteral("ORDER"));
        QVERIFY(form);
        showTree(form);
        QTreeWidgetItem* root = form->GetRootNode();
        // This order fixes the numbers used with GetGroupNode throughout the tests: 0 fields, 1
        // constraints, 2 indices, 3 triggers.
        QCOMPARE(childTexts(root), (QStringList{"Fields", "Constraints", "Indices", "Triggers"}));
        QCOMPARE(childTexts(form->GetGroupNode(0)), (QStringList{"ID", "M_ID", "M_PART", "PRICE"}));
        // Child 3 is PRICE. Its type is kept in the node's record and not in the node's text, so a
        // lookup by column name still matches.
        QCOMPARE(TTableViewForm::RecordOf(form->GetGroupNode(0)->child(3)).text, QStringLiteral("DECIMAL (9, 2)"));
        QVERIFY(childTexts(form->GetGroupNode(1)).contains(QStringLiteral("FK_ORDER_MIXED")));
        QVERIFY(childTexts(form->GetGroupNode(2)).contains(QStringLiteral("IX_ORDER_PRICE")));
        QTreeWidgetItem* triggers = form->GetGroupNode(3);
        // The six types count from 0 here, while the triggers frame counts them from 1: child(2)
        // in this tree and typeNode(3) in the frame are both Before Update.
        QCOMPARE(childTexts(triggers), (QStringList{"Before Insert", "After Insert", "Before Update", "After Update",
                                                    "Before Delete", "After Delete"}));
        QVERIFY(childTexts(triggers->child(0)).contains(QStringLiteral("TR_ORDER_BIU")));
        QVERIFY(childTexts(triggers->child(0)).contains(QStringLiteral("TR_ORDER_ID")));
        // TR_ORDER_BIU fires on insert and on update, so it appears under both types, here and
        // under child(0) above.
        QCOMPARE(childTexts(triggers->child(2)), QStringList{"TR_ORDER_BIU"});
        for (int type : {1, 3, 5})
            QCOMPARE(childTexts(triggers->child(type)), QStringList{"TR_AIUD"});
        QVERIFY(childTexts(triggers->child(4)).isEmpty());
        // The drawn counts: children of a group; the Triggers group counts each trigger once.
        auto* delegate = qobject_cast<editors::GroupCountDelegate*>(form->ObjectExplorer()->itemDelegate());
        QVERIFY(delegate);
        const QAbstractItemModel* model = form->ObjectExplorer()->model();
        const QModelIndex rootIndex = model->index(0, 0);
        QCOMPARE(delegate->noteOf(model->index(0, 0, rootIndex)), QStringLiteral("(4)"));
        // Three triggers sit on six nodes: TR_ORDER_ID on one, TR_ORDER_BIU on two and TR_AIUD on
        // three. A plain count of nodes would say (6).
        QCOMPARE(delegate->noteOf(model->index(3, 0, rootIndex)), QStringLiteral("(3)"));
        // Child 4 is Before Delete, which has no triggers. A type node carries no count at all,
        // not even (0).
        QCOMPARE(delegate->noteOf(model->index(4, 0, model->index(3, 0, rootIndex))), QString());
        QCOMPARE(delegate->noteOf(model->index(3, 0, model->index(0, 0, rootIndex))), QStringLiteral("[DECIMAL (9, 2)]"));

        // The pop-up menu: a trigger-type node offers New only, a trigger all three.
        form->ObjectExplorer()->setCurrentItem(triggers->child(0));
        // The menu's entries are set for the current node when it is about to open, so the handler
        // has to run after each change of node and before the actions are read.
        form->ExplorerPopupPopup();
        QList<QAction*> items = form->explorerMenu()->actions();
        QVERIFY(items[0]->isVisible());
        QCOMPARE(items[0]->text(), QStringLiteral("&New trigger"));
        QVERIFY(!items[1]->isVisible());
        form->ObjectExplorer()->setCurrentItem(triggers);
        form->ExplorerPopupPopup();
        QVERIFY(!items[0]->isVisible());
        form->ObjectExplorer()->setCurrentItem(form->GetGroupNode(0)->child(0));
        form->ExplorerPopupPopup();
        QCOMPARE(items[1]->text(), QStringLiteral("&Edit field"));
        QVERIFY(items[4]->isVisible()); // Duplicate on a column

        // With the option on, a node selects the page of its group (Triggers: the Triggers page).
        model::GlobalOptions().TabFollowsObjectExplorer = true;
        // The node is a trigger two levels below its group, so the page has to be found by
        // climbing to the group and not from the direct parent alone.
        form->ObjectExplorerNodeSelect(triggers->child(2)->child(0));
        QCOMPARE(form->Pages->currentIndex(), int(TablePage::Triggers));
        form->ObjectExplorerNodeSelect(form->GetGroupNode(2));
        QCOMPARE(form->Pages->currentIndex(), int(TablePage::Indices));
        // Indices is in front at this point. With the option off again, selecting the Fields group
        // must leave it there.
        model::GlobalOptions().TabFollowsObjectExplorer = false;
        form->ObjectExplorerNodeSelect(form->GetGroupNode(0));
        QCOMPARE(form->Pages->currentIndex(), int(TablePage::Indices));
    }

    void triggersFrameListsByTypeAndGreysTheInactive()
    {
        TTableViewForm* form = open(QStringLiteral("ORDER"));
        QVERIFY(form);
        form->Pages->setCurrentIndex(int(TablePage::Triggers));
        editors::TTriggersFrame* frame = form->triggersFrame();
        QVERIFY(frame);
        // The order is checked as well: TR_ORDER_ID comes before TR_ORDER_BIU, which a sort by
        // name would reverse.
        QCOMPARE(childTexts(frame->typeNode(1)), (QStringList{"TR_ORDER_ID", "TR_ORDER_BIU"}));
        QCOMPARE(childTexts(frame->typeNode(3)), QStringList{"TR_ORDER_BIU"});
        QCOMPARE(childTexts(frame->typeNode(6)), QStringList{"TR_AIUD"});
        QTreeWidgetItem* inactive = frame->typeNode(1)->child(0);
        QCOMPARE(inactive->data(0, editors::TTriggersFrame::ImageRole).toInt(),
                 editors::TTriggersFrame::InactiveImage);
        QCOMPARE(frame->typeNode(1)->child(1)->data(0, editors::TTriggersFrame::ImageRole).toInt(),
                 editors::TTriggersFrame::ActiveImage);

        frame->TriggersTV->setCurrentItem(inactive);
        // Captions depend on the selected trigger, so UpdateMenu has to follow the selection: the
        // inactive TR_ORDER_ID is offered "active", and its name goes into the Drop entry.
        frame->UpdateMenu();
        QCOMPARE(frame->command("miActivity")->text(), QStringLiteral("Set trigger active"));
        QCOMPARE(frame->command("miDrop")->text(), QStringLiteral("&Drop Trigger TR_ORDER_ID..."));
        // Selecting a trigger only starts the timer. Calling Preview directly spares the test the
        // wait and still shows that the delayed preview was due.
        QVERIFY(frame->PreviewTimer->isActive());
        frame->Preview();
        QVERIFY2(frame->EditFm->GetText().contains(QStringLiteral("TR_ORDER_ID")), qPrintable(frame->EditFm->GetText()));
        QVERIFY(frame->DefinitionCaption->text().endsWith(QStringLiteral("[TR_ORDER_ID]")));

        // Selecting a type node previews nothing and empties the editor.
        frame->TriggersTV->setCurrentItem(frame->typeNode(2));
        // The timer has to stop as well as the text go: a preview still due would fill the editor
        // again after the type node had emptied it.
        QVERIFY(!frame->PreviewTimer->isActive());
        QVERIFY(frame->EditFm->GetText().isEmpty());

        // The frame's state comes back when the page is built again.
        frame->TriggersTV->setCurrentItem(frame->typeNode(3)->child(0));
        form->Pages->setCurrentIndex(int(TablePage::Fields));
        // The page switch destroyed the frame, so the old pointer must not be used any more and
        // the new frame is asked from the form.
        QVERIFY(!form->triggersFrame());
        form->Pages->setCurrentIndex(int(TablePage::Triggers));
        QVERIFY(form->triggersFrame());
        QCOMPARE(form->triggersFrame()->GetSelectedTrigger(), QStringLiteral("TR_ORDER_BIU"));
        // TR_ORDER_BIU stands under Before Insert and Before Update. Checking the parent shows
        // that the saved state remembers the type too, where the name alone would find the first
        // of the two.
        QCOMPARE(form->triggersFrame()->TriggersTV->currentItem()->parent(), form->triggersFrame()->typeNode(3));
    }

    // Needs CK_DROPME and TR_DROPME to be there still. Qt Test runs slots in the order they are
    // declared, so this one has to stay ahead of dropsAndSwitchesRunThroughTheCompileDialog, which
    // drops both.
    void checkTriggerPreviewShowsItsConstraint()
    {
        // The server enforces a CHECK through triggers whose names it makes up itself, so the
        // names are looked up by the constraint and not written into the test.
        const QStringList triggers = rows(QStringLiteral("select RDB$TRIGGER_NAME from RDB$CHECK_CONSTRAINTS "
                                                         "where RDB$CONSTRAINT_NAME = 'CK_DROPME'"));
        QVERIFY(!triggers.isEmpty());
        for (const QString& trigger : triggers) {
            // Names in the system tables can come padded with blanks, so the name is trimmed
            // before it is used to find the trigger.
            const QString text = editors::PreviewObjectDDL(*m_database, trigger.trimmed(), model::ObjectKind::Trigger);
            QVERIFY2(text.contains(QStringLiteral("ALTER TABLE DROPME ADD CONSTRAINT CK_DROPME\nCHECK (B > 0);")),
                     qPrintable(trigger + QLatin1Char(':') + text));
        }
        // A trigger of the user's keeps the extractor's text.
        QVERIFY(editors::PreviewObjectDDL(*m_database, QStringLiteral("TR_DROPME"), model::ObjectKind::Trigger).contains(QStringLiteral("TR_DROPME")));
    }

    void dependenciesFrameGroupsObjectsWithTheirColumns()
    {
        TTableViewForm* form = open(QStringLiteral("ORDER"));
        QVERIFY(form);
        form->Pages->setCurrentIndex(int(TablePage::Dependencies));
        editors::TDependenceFrame* frame = form->dependenceFrame();
        QVERIFY(frame);
        // The groups are the same in both trees and are reached by index in the tests: 0 tables, 1
        // views, 2 procedures, 3 triggers, 4 exceptions.
        QCOMPARE(frame->FirstTV->topLevelItemCount(), 5);
        QTreeWidgetItem* views = frame->FirstTV->topLevelItem(1);
        // The first tree holds what uses this table and the second what the table uses, so a view
        // that selects from ORDER belongs here.
        QTreeWidgetItem* three = childNamed(views, QStringLiteral("V_THREE"));
        QVERIFY2(three, qPrintable(childTexts(views).join(',')));
        QCOMPARE(childTexts(three), (QStringList{"ID", "M_ID", "PRICE"}));
        QVERIFY(childNamed(frame->FirstTV->topLevelItem(2), QStringLiteral("P_EXEC")));
        QVERIFY(childNamed(frame->FirstTV->topLevelItem(3), QStringLiteral("TR_ORDER_BIU")));
        // The second tree: the table its foreign key references and the exception its trigger raises
        // are not its own dependencies, but the referenced table is.
        QVERIFY(childNamed(frame->SecondTV->topLevelItem(0), QStringLiteral("MixedCase")));
        // Roles, users and indices are never listed: only the five groups' kinds are there.
        for (QTreeWidget* tree : {static_cast<QTreeWidget*>(frame->FirstTV), static_cast<QTreeWidget*>(frame->SecondTV)})
            for (int group = 0; group < 5; ++group)
                for (const QString& name : childTexts(tree->topLevelItem(group)))
                    QVERIFY2(name != QStringLiteral("R_READER") && name != QStringLiteral("SYSDBA")
                                 && name != QStringLiteral("IX_ORDER_PRICE"),
                             qPrintable(name));

        // A column node previews its object once.
        frame->setActiveTree(frame->FirstTV);
        // The chosen node is the column M_ID below the view. Columns have no definition of their
        // own, so the preview has to go up to V_THREE.
        frame->FirstTV->setCurrentItem(three->child(1));
        frame->Preview();
        QCOMPARE(frame->shownObject(), QStringLiteral("V_THREE"));
        QVERIFY(frame->EditFm->GetText().contains(QStringLiteral("V_THREE")));
        QVERIFY(frame->DefinitionCaption->text().contains(QStringLiteral("View [V_THREE]")));

        // Selection and active tree of both trees come back after a rebuild.
        frame->SecondTV->setCurrentItem(childNamed(frame->SecondTV->topLevelItem(0), QStringLiteral("MixedCase")));
        form->Pages->setCurrentIndex(int(TablePage::Fields));
        form->Pages->setCurrentIndex(int(TablePage::Dependencies));
        frame = form->dependenceFrame();
        QVERIFY(frame->FirstTV->currentItem());
        // A column of V_THREE was selected before the switch, but the saved state brings back the
        // object: the current node is the view and not M_ID.
        QCOMPARE(frame->FirstTV->currentItem()->text(0), QStringLiteral("V_THREE"));
        QVERIFY(frame->SecondTV->currentItem());
        QCOMPARE(frame->SecondTV->currentItem()->text(0), QStringLiteral("MixedCase"));
    }

    void columnDescriptionWithApostropheSavesAndReloads()
    {
        // The apostrophe is in the table's name and, further down, in the text, so both values
        // would break a statement that pasted them between single quotes as they are.
        TTableViewForm* form = open(QStringLiteral("O'Brien"));
        QVERIFY(form);
        form->Pages->setCurrentIndex(int(TablePage::Fields));
        editors::TFieldsFrame* frame = form->fieldsFrame();
        QVERIFY(frame);
        // rowNames follows the rows of the list, so the position of a name in it is the row to
        // select.
        frame->lvFields->setCurrentItem(frame->lvFields->topLevelItem(frame->rowNames().indexOf("QTY")));
        frame->LoadFieldDescription();
        QVERIFY(frame->Panel3->text().endsWith(QStringLiteral("[QTY]")));
        frame->FieldDescM->setPlainText(QStringLiteral("the buyer's count"));
        QVERIFY(frame->descriptionEdited());
        QVERIFY(form->action("GrantsA"));
        // Actions are switched on and off by this update and not by the edit itself, so a test
        // that reads isEnabled calls it first.
        form->UpdateActions();
        QVERIFY(form->objectAction(QStringLiteral("ObjectSaveDescA"))->isEnabled());
        QVERIFY(frame->SaveFieldDescription());
        QVERIFY(!frame->descriptionEdited());
        // The name travels as a parameter, so this query needs no quoting and checks the saved
        // text independently of the way the editor wrote it.
        QCOMPARE(rows(QStringLiteral("select RDB$DESCRIPTION from RDB$RELATION_FIELDS where RDB$RELATION_NAME = ? "
                                     "and RDB$FIELD_NAME = 'QTY'"),
                      {QStringLiteral("O'Brien")}),
                 QStringList{"the buyer's count"});
        // Rebuilt from the saved state, the same row is selected and reads the text back.
        form->Pages->setCurrentIndex(int(TablePage::Indices));
        form->Pages->setCurrentIndex(int(TablePage::Fields));
        frame = form->fieldsFrame();
        QCOMPARE(frame->GetSelectedName(), QStringLiteral("QTY"));
        frame->LoadFieldDescription();
        QCOMPARE(frame->FieldDescM->toPlainText(), QStringLiteral("the buyer's count"));
    }

    void copiedNamesAreQuotedForTheDialect()
    {
        TTableViewForm* form = open(QStringLiteral("MixedCase"));
        QVERIFY(form);
        form->Pages->setCurrentIndex(int(TablePage::Fields));
        form->fieldsFrame()->CopyFieldNames();
        // Only names that need quotes get them: Id and Part have lower-case letters, CODE has
        // none. Each name ends with a line break, the last one too.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("\"Id\"\r\n\"Part\"\r\nCODE\r\n"));
    }

    // "Export Metadata..." hands the lists to the Export Data wizard once the data layer has
    // installed it; before, the command is disabled.
    void listsGoToTheExportWizard()
    {
        TTableViewForm* form = open(QStringLiteral("MixedCase"));
        QVERIFY(form);
        form->Pages->setCurrentIndex(int(TablePage::Fields));
        editors::TFieldsFrame* fields = form->fieldsFrame();
        QAction* exportFields = fields->command(QStringLiteral("miExportMetadata"));
        fields->UpdateMenu();
        QVERIFY(!exportFields->isEnabled());
        QStringList titles;
        QList<int> rows;
        // Stands in for the wizard: it notes the title and the number of rows it is given, and
        // returns an empty widget that belongs to the parent.
        shell::datasetExportDialogs().exportListView = [&](QAbstractItemView* view, const QString& title,
                                                           QWidget* parent) {
            titles << title;
            rows << view->model()->rowCount();
            return new QWidget(parent);
        };
        // The entry's state is worked out when the menu is updated, so installing the hook shows
        // only after a second call.
        fields->UpdateMenu();
        QVERIFY(exportFields->isEnabled());
        exportFields->trigger();
        form->Pages->setCurrentIndex(int(TablePage::Indices));
        QTreeWidget* indices = form->indicesFrame()->List();
        // The command depends on there being rows to export. The test reads the count and does not
        // fix it, so it holds for a table with indices and for one without.
        const int indexRows = indices->topLevelItemCount();
        form->indicesFrame()->UpdateMenu();
        const QList<QAction*> exports = form->indicesFrame()->findChildren<QAction*>();
        QAction* exportIndices = nullptr;
        for (QAction* action : exports) {
            if (action->text() == QStringLiteral("Export Metadata..."))
                exportIndices = action;
        }
        QVERIFY(exportIndices);
        QCOMPARE(exportIndices->isEnabled(), indexRows > 0);
        if (indexRows > 0)
            exportIndices->trigger();
        // Cleared before the checks below, since a failed QCOMPARE leaves the function at once.
        // The hook writes to titles and rows by reference, so it must not stay installed after
        // they are gone.
        shell::datasetExportDialogs() = {};
        QCOMPARE(titles.value(0), QStringLiteral("Export fields list from [MixedCase] - [%1]")
                                      .arg(m_database->settings().alias));
        // MixedCase has three columns: Id, Part and CODE. Reading with value(0) keeps a missing
        // entry from stopping the run, as it gives 0 and the check fails normally.
        QCOMPARE(rows.value(0), 3);
        if (indexRows > 0)
            QVERIFY(titles.value(1).startsWith(QStringLiteral("Export indices list from [MixedCase]")));
    }

    // Uses DROPME up: after it the table has column C left and no index, check or trigger. Tests
    // that need any of these have to be declared earlier.
    void dropsAndSwitchesRunThroughTheCompileDialog()
    {
        TTableViewForm* form = open(QStringLiteral("DROPME"));
        QVERIFY(form);
        showTree(form);
        // Binds the table name to the query's one parameter, so each check below reads the current
        // catalogue rows of DROPME.
        const auto names = [this](const QString& sql) { return rows(sql, {QStringLiteral("DROPME")}); };

        // A column from the fields frame.
        form->Pages->setCurrentIndex(int(TablePage::Fields));
        editors::TFieldsFrame* fields = form->fieldsFrame();
        fields->lvFields->setCurrentItem(fields->lvFields->topLevelItem(fields->rowNames().indexOf("A")));
        QVERIFY(fields->DropField());
        QVERIFY(!names("select RDB$FIELD_NAME from RDB$RELATION_FIELDS where RDB$RELATION_NAME = ?").contains("A"));

        // An index and a constraint from the tree.
        form->RefreshExplorerNode(nullptr);
        form->ObjectExplorer()->setCurrentItem(childNamed(form->GetGroupNode(2), QStringLiteral("IX_DROPME")));
        // The pop-up handler runs first, as it would on a right click, so that the Delete command
        // meets a menu set up for this very node.
        form->ExplorerPopupPopup();
        QVERIFY(form->DeleteItemMClick());
        QVERIFY(names("select RDB$INDEX_NAME from RDB$INDICES where RDB$RELATION_NAME = ?").isEmpty());
        form->ObjectExplorer()->setCurrentItem(childNamed(form->GetGroupNode(1), QStringLiteral("CK_DROPME")));
        form->ExplorerPopupPopup();
        QVERIFY(form->DeleteItemMClick());
        QVERIFY(names("select RDB$CONSTRAINT_NAME from RDB$RELATION_CONSTRAINTS where RDB$RELATION_NAME = ? "
                      "and RDB$CONSTRAINT_TYPE = 'CHECK'")
                    .isEmpty());

        // A trigger switched inactive, then dropped, from the triggers frame.
        form->Pages->setCurrentIndex(int(TablePage::Triggers));
        editors::TTriggersFrame* triggers = form->triggersFrame();
        // Type 3 is Before Update, where TR_DROPME is the only trigger. Its partner TR_DROPME2
        // fires after delete and is dropped from the tree further down.
        triggers->TriggersTV->setCurrentItem(triggers->typeNode(3)->child(0));
        triggers->UpdateMenu();
        QCOMPARE(triggers->command("miActivity")->text(), QStringLiteral("Set trigger inactive"));
        QVERIFY(triggers->SwitchActivity());
        // The catalogue keeps 1 for an inactive trigger and 0 for an active one, so this proves
        // that the switch was committed and not only drawn.
        QCOMPARE(rows(QStringLiteral("select RDB$TRIGGER_INACTIVE from RDB$TRIGGERS where RDB$TRIGGER_NAME = ?"),
                      {QStringLiteral("TR_DROPME")}),
                 QStringList{"1"});
        QVERIFY(triggers->DropTrigger());
        // And one from the tree.
        form->RefreshExplorerNode(nullptr);
        // Child 5 is After Delete, which holds TR_DROPME2. With it gone, the query below finds no
        // trigger left on the table.
        form->ObjectExplorer()->setCurrentItem(form->GetGroupNode(3)->child(5)->child(0));
        form->ExplorerPopupPopup();
        QVERIFY(form->DeleteItemMClick());
        QVERIFY(names("select RDB$TRIGGER_NAME from RDB$TRIGGERS where RDB$RELATION_NAME = ?").isEmpty());
        // Six compiles have succeeded by now, and none of them reached the driver. This has to be
        // checked before the refused drop below, which does open the dialog.
        QCOMPARE(m_dialogs, 0);

        // A refused drop stays in the compile dialog and is not reported done.
        form->Pages->setCurrentIndex(int(TablePage::Fields));
        fields = form->fieldsFrame();
        fields->RefreshFields();
        QCOMPARE(fields->rowNames(), (QStringList{"B", "C"}));
        fields->lvFields->setCurrentItem(fields->lvFields->topLevelItem(0));
        // Works because the check on B was dropped above; only C is left for the second attempt.
        QVERIFY(fields->DropField());
        fields->RefreshFields();
        fields->lvFields->setCurrentItem(fields->lvFields->topLevelItem(0));
        QVERIFY(!fields->DropField()); // the last column cannot go
        QCOMPARE(names("select RDB$FIELD_NAME from RDB$RELATION_FIELDS where RDB$RELATION_NAME = ?"),
                 QStringList{"C"});
    }

    void domainNoticeRebuildsAnActiveFieldsPage()
    {
        TTableViewForm* order = open(QStringLiteral("ORDER"));
        TTableViewForm* other = open(QStringLiteral("O'Brien"));
        QVERIFY(order && other);
        order->Pages->setCurrentIndex(int(TablePage::Fields));
        other->Pages->setCurrentIndex(int(TablePage::Indices));
        const int orderBuilds = order->pageBuilds(TablePage::Fields);
        // Only the difference counts, not the number itself, so the checks do not depend on how
        // many times opening the window built the page.
        const int otherBuilds = other->pageBuilds(TablePage::Fields);
        for (TTableViewForm* form : {order, other})
            form->ObjectChanged(QStringLiteral("D_NAME"), 0, 15);
        QCOMPARE(order->pageBuilds(TablePage::Fields), orderBuilds + 1);
        // This window has Indices in front. Its Fields page is not there to be rebuilt, so the
        // notice must cost it nothing.
        QCOMPARE(other->pageBuilds(TablePage::Fields), otherBuilds);
        // A notice for another table's columns leaves the page alone.
        order->ObjectChanged(QStringLiteral("O'Brien"), 1, 10);
        QCOMPARE(order->pageBuilds(TablePage::Fields), orderBuilds + 1);
    }

    void windowStateRoundTrips()
    {
        TTableViewForm* form = open(QStringLiteral("ORDER"));
        QVERIFY(form);
        // Walking through three pages makes the window store the state of each page it leaves, so
        // there is something in the streams to compare.
        form->Pages->setCurrentIndex(int(TablePage::Triggers));
        form->Pages->setCurrentIndex(int(TablePage::Fields));
        form->Pages->setCurrentIndex(int(TablePage::Indices));
        model::TaggedStream saved;
        form->SaveFormState(saved);
        // The copy is never shown and gets no database: loading a state has to work on the streams
        // alone.
        auto copy = std::make_unique<TTableViewForm>();
        copy->LoadFormState(saved.data());
        QCOMPARE(copy->Pages->currentIndex(), int(TablePage::Indices));
        for (int i = 0; i < TTableViewForm::StreamCount; ++i)
            if (i != int(TablePage::Data))
                QCOMPARE(copy->pageStream(i).data(), form->pageStream(i).data());
        // Guards the comparison above, which two empty streams would pass as well.
        QVERIFY(!form->pageStream(0).isEmpty());
        QVERIFY(!form->pageStream(4).isEmpty());

        model::GlobalOptions().TableOpensFieldsTab = true;
        auto fieldsFirst = std::make_unique<TTableViewForm>();
        fieldsFirst->LoadFormState(saved.data());
        // The option wins over the saved page: the same state that put Indices in front above now
        // opens on the first page.
        QCOMPARE(fieldsFirst->Pages->currentIndex(), 0);
    }

    void importCommandGoesToTheDataPage()
    {
        InstalledPageProvider provider;
        TTableViewForm* form = open(QStringLiteral("ORDER"));
        QVERIFY(form);
        form->UpdateActions();
        // The provider is installed already, but a page is only created when the user goes to the
        // Data page, so there is nothing to import into.
        QVERIFY(!form->action("ImportDataA")->isEnabled()); // no data page yet
        form->Pages->setCurrentIndex(int(TablePage::Data));
        form->UpdateActions();
        QVERIFY(!form->action("ImportDataA")->isEnabled());
        // The same page is asked again by UpdateActions. Being on the Data page was not enough;
        // the page itself has to allow the import.
        provider.log.importable = true;
        form->UpdateActions();
        QVERIFY(form->action("ImportDataA")->isEnabled());
        provider.log.calls.clear();
        form->action("ImportDataA")->trigger();
        QCOMPARE(provider.log.calls, QStringList{"import"});
        // Export and the BLOB editor follow what the page offers in the same way; the BLOB
        // window gets the page's rows named by the table, and forgets them when the page goes.
        struct RestoreHooks {
            // Keeps all the shell's hooks and puts them back at the end of the scope, also when a
            // failed check leaves the test early.
            shell::ShellHooks saved = shell::shellHooks();
            ~RestoreHooks() { shell::shellHooks() = saved; }
        } restoreHooks;
        QStringList blobSources;
        shell::shellHooks().showBlobEditor = [&](model::TjxDatabase* database, const QString& caption, QWidget* page,
                                                 const QString& fieldName, bool readOnly, QWidget* owner) {
            provider.log.calls << QStringLiteral("blob");
            // The hook gets bare pointers, so the test compares them here, while the page exists,
            // and stores only the outcome as text.
            const bool samePage = form->dataPage() && page == form->dataPage()->widget();
            blobSources << QStringLiteral("%1|%2|%3|%4|%5")
                               .arg(caption, fieldName)
                               .arg(database == form->GetDatabase())
                               .arg(samePage && owner == form)
                               .arg(readOnly);
        };
        QStringList drops;
        shell::shellHooks().dropBlobSource = [&](const QString& caption, QWidget* owner) {
            drops << caption + (owner == form ? QStringLiteral("|owner") : QString());
        };
        for (const char* name : {"ExportDataA", "ExportAsInsertA", "aBlobEditor"})
            QVERIFY2(!form->action(name)->isEnabled(), name);
        provider.log.exportable = true;
        provider.log.blob = true;
        form->UpdateActions();
        provider.log.calls.clear();
        for (const char* name : {"ExportDataA", "ExportAsInsertA", "aBlobEditor"}) {
            QVERIFY2(form->action(name)->isEnabled(), name);
            form->action(name)->trigger();
        }
        QCOMPARE(provider.log.calls, (QStringList{"export", "export as insert", "blob"}));
        // Read as caption ORDER, no field name, then 1 for the same database, 1 for the page's
        // widget with this window as owner, and 0 for not read-only.
        QCOMPARE(blobSources, QStringList{"ORDER||1|1|0"});
        QVERIFY(drops.isEmpty());
        provider.log.inTransaction = false;
        form->Pages->setCurrentIndex(int(TablePage::Fields));
        // Leaving the page reports the source as gone exactly once, under the caption it was shown
        // with and with the same owner, so that the BLOB window can find it.
        QCOMPARE(drops, QStringList{"ORDER|owner"});
    }

    void dataPageAsksBeforeLeavingAnOpenTransaction()
    {
        InstalledPageProvider provider;
        // The runner captures this by reference, so a later assignment changes the reply to the
        // next question without installing a new runner.
        int answer = kito::ModalResult::Cancel;
        kito::setMessageBoxRunner([&answer](kito::TMessageForm&) { return answer; });

        TTableViewForm* form = open(QStringLiteral("ORDER"));
        QVERIFY(form);
        form->Pages->setCurrentIndex(int(TablePage::Data));
        // The table name has to be set before the data is opened. No "read only" appears, unlike
        // for the view further down.
        QCOMPARE(provider.log.calls, (QStringList{"create", "table ORDER", "open"}));
        // Rows only read: the page is left without a question (its release commits).
        provider.log.calls.clear();
        // The fake page never starts a transaction by being opened, so the test sets the flag
        // itself. The changed flag is still false here, which is what makes the question needless.
        provider.log.inTransaction = true;
        int asked = 0;
        kito::setMessageBoxRunner([&answer, &asked](kito::TMessageForm&) {
            ++asked;
            return answer;
        });
        form->Pages->setCurrentIndex(int(TablePage::Fields));
        QCOMPARE(asked, 0);
        QCOMPARE(form->Pages->currentIndex(), int(TablePage::Fields));
        QCOMPARE(provider.log.calls, (QStringList{"release"}));
        form->Pages->setCurrentIndex(int(TablePage::Data));
        provider.log.calls.clear();
        provider.log.inTransaction = true;
        provider.log.changed = true;
        form->UpdateActions();
        QVERIFY(form->action("CommitA")->isEnabled());

        form->Pages->setCurrentIndex(int(TablePage::Fields)); // Cancel: the page stays
        QCOMPARE(form->Pages->currentIndex(), int(TablePage::Data));
        QVERIFY(form->dataPage());
        // Cancel must come before any work: neither a rollback nor a release may have reached the
        // page.
        QVERIFY(provider.log.calls.isEmpty());

        answer = kito::ModalResult::No; // rolled back, then released
        form->Pages->setCurrentIndex(int(TablePage::Fields));
        QCOMPARE(form->Pages->currentIndex(), int(TablePage::Fields));
        // The rollback has to come first, because a release keeps the work of the page's
        // transaction.
        QCOMPARE(provider.log.calls, (QStringList{"rollback", "release"}));
        QVERIFY(!form->dataPage());

        provider.log.calls.clear();
        form->Pages->setCurrentIndex(int(TablePage::Data));
        provider.log.inTransaction = true;
        provider.log.changed = true;
        answer = kito::ModalResult::Yes; // released, which commits
        form->Pages->setCurrentIndex(int(TablePage::Indices));
        // No separate commit is expected, since the release does it. The first three entries come
        // from entering the page again after the log was cleared.
        QCOMPARE(provider.log.calls, (QStringList{"create", "table ORDER", "open", "release"}));

        // The grid layout the page kept is the window state's data block.
        model::TaggedStream saved;
        form->SaveFormState(saved);
        const editors::EditorStateItems items = editors::ReadEditorState(saved.data(), {}, editors::TableBlockTags());
        // The text was written by FakePage::release through the layout pointer the window had
        // passed in, so the block shows that the window keeps the layout after the page is gone.
        QCOMPARE(items.blocks.value(47150), QByteArray("grid layout"));

        // The view editor's data page comes from the same provider.
        shell::objectEditors().open(model::ObjectKind::View, {.name = QStringLiteral("V_ORDERS"),
                                                              .database = m_database.get(), .table = {},
                                                              .constraint = nullptr, .triggerType = 0});
        auto* view = windowOn<editors::TViewViewForm>(QStringLiteral("V_ORDERS"));
        QVERIFY(view);
        provider.log.calls.clear();
        view->Pages->setCurrentIndex(editors::TViewViewForm::DataPage);
        // A view's rows are shown read-only.
        QCOMPARE(provider.log.calls, (QStringList{"create", "table V_ORDERS", "read only", "open"}));
        view->Pages->setCurrentIndex(editors::TViewViewForm::SQLPage);
        QCOMPARE(provider.log.calls.last(), QStringLiteral("release"));
    }

    // A text typed into the data page that its field refuses keeps the page, the text and the
    // transaction through Commit, a page switch and a close of the window; once the field takes
    // it, the window closes and the page commits.
    void dataPageKeepsATextItsFieldRefuses()
    {
        InstalledPageProvider provider;
        kito::setMessageBoxRunner([](kito::TMessageForm&) { return kito::ModalResult::Yes; });
        TTableViewForm* form = open(QStringLiteral("ORDER"));
        QVERIFY(form);
        form->Pages->setCurrentIndex(int(TablePage::Data));
        // Kept to compare by address later: the very same widget has to survive all three
        // attempts, not a new page that looks like it.
        const QWidget* page = form->dataPage() ? form->dataPage()->widget() : nullptr;
        QVERIFY(page);
        provider.log.inTransaction = true;
        provider.log.refusesText = true;
        form->CommitAExecute();
        form->Pages->setCurrentIndex(int(TablePage::Fields));
        QCOMPARE(form->Pages->currentIndex(), int(TablePage::Data));
        QVERIFY(!form->close());
        QVERIFY(form->isVisible());
        QVERIFY(form->dataPage() && form->dataPage()->widget() == page);
        // A refusal must stop the window before the release. The fake logs "release" only when it
        // really lets go of the page.
        QVERIFY(!provider.log.calls.contains(QStringLiteral("release")));

        provider.log.refusesText = false;
        QPointer<TTableViewForm> closing(form);
        QVERIFY(form->close());
        // Closing deletes the window later, from the event loop. The test waits for that, because
        // the page refers to the provider's log, which ends with this function.
        QTRY_VERIFY(!closing);
        QVERIFY(provider.log.calls.contains(QStringLiteral("release")));
    }

    // A command that takes the database away commits the data page's transaction (the table
    // window's close does) only once every other window has agreed: one that refuses keeps the
    // page, its transaction and the window.
    void dataPageCommitsOnlyOnceEveryWindowAgreed()
    {
        InstalledPageProvider provider;
        kito::setMessageBoxRunner([](kito::TMessageForm&) { return kito::ModalResult::Yes; });
        TTableViewForm* form = open(QStringLiteral("ORDER"));
        QVERIFY(form);
        form->Pages->setCurrentIndex(int(TablePage::Data));
        QVERIFY(form->dataPage());
        provider.log.inTransaction = true;
        provider.log.calls.clear();
        QPointer<RefusingHolder> other = new RefusingHolder(m_database.get());
        // If a check fails while the holder still refuses, it would stay open and block the
        // closing of windows in cleanup. The guard makes it agree first, and does nothing when the
        // window is gone already.
        const auto closeOther = qScopeGuard([other] {
            if (other) {
                other->refuse = false;
                other->close();
            }
        });
        QVERIFY(!m_database->CloseWindowsForDisconnect());
        QCOMPARE(other->asked, 1);
        QVERIFY(form->isVisible());
        QVERIFY(form->dataPage());
        // The fake clears this flag in rollback and in release, so its still being set shows that
        // neither took place before the other window refused.
        QVERIFY(provider.log.inTransaction);
        QCOMPARE(provider.log.calls, QStringList());

        other->refuse = false;
        QPointer<TTableViewForm> closing(form);
        QVERIFY(m_database->CloseWindowsForDisconnect());
        QTRY_VERIFY(!closing);
        // The second round reaches the page with one release. No rollback and no second release
        // may appear.
        QCOMPARE(provider.log.calls, QStringList{QStringLiteral("release")});
    }

    // Text typed into a cell and not posted is asked about before anything is written, on the
    // window's own close and in a command that takes the database's windows away: Yes posts it,
    // No drops it, Cancel keeps the window, the page and the text. "Save changes?" of the
    // description is its own question; nothing is posted, saved or committed until every
    // question of the close is answered, and no question is asked twice.
    void unpostedEditIsAskedBeforeAnythingIsWritten_data()
    {
        QTest::addColumn<bool>("byCommand"); // Disconnect's round rather than the window's own close
        QTest::addColumn<bool>("otherRefuses"); // another window of the database says No
        QTest::addColumn<bool>("describe"); // the description is edited and not saved
        QTest::addColumn<int>("editAnswer");
        QTest::addColumn<int>("descriptionAnswer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<bool>("descriptionSaved");

        namespace R = kito::ModalResult;
        const QStringList none;
        // Release follows in both lists: what the answer decides is only whether the typed text is
        // posted or dropped before the page goes.
        const QStringList posted{"post", "release"};
        const QStringList dropped{"drop", "release"};
        // The 0 in the description column is never returned, since that question is not asked
        // while the description is unedited.
        QTest::newRow("close, post") << false << false << false << int(R::Yes) << 0 << true << posted << false;
        QTest::newRow("close, drop") << false << false << false << int(R::No) << 0 << true << dropped << false;
        QTest::newRow("close, cancel") << false << false << false << int(R::Cancel) << 0 << false << none << false;
        QTest::newRow("close, drop, description not saved")
            << false << false << true << int(R::No) << int(R::No) << true << dropped << false;
        QTest::newRow("close, post, description saved")
            << false << false << true << int(R::Yes) << int(R::Yes) << true << posted << true;
        // The first question is answered Yes, yet the expected list is empty: the post has to wait
        // until the second question is answered as well.
        QTest::newRow("close, post, description cancelled")
            << false << false << true << int(R::Yes) << int(R::Cancel) << false << none << false;
        QTest::newRow("command, post") << true << false << false << int(R::Yes) << 0 << true << posted << false;
        QTest::newRow("command, drop") << true << false << false << int(R::No) << 0 << true << dropped << false;
        QTest::newRow("command, cancel") << true << false << false << int(R::Cancel) << 0 << false << none << false;
        QTest::newRow("command, post, another window refuses")
            << true << true << false << int(R::Yes) << 0 << false << none << false;
        QTest::newRow("command, drop, description not saved")
            << true << false << true << int(R::No) << int(R::No) << true << dropped << false;
        QTest::newRow("command, post, description cancelled")
            << true << false << true << int(R::Yes) << int(R::Cancel) << false << none << false;
        // Even with Yes to both questions nothing is written, because the other window of the
        // database can still refuse the whole round.
        QTest::newRow("command, post, description saved, another window refuses")
            << true << true << true << int(R::Yes) << int(R::Yes) << false << none << false;
    }

    void unpostedEditIsAskedBeforeAnythingIsWritten()
    {
        QFETCH(bool, byCommand);
        QFETCH(bool, otherRefuses);
        QFETCH(bool, describe);
        QFETCH(int, editAnswer);
        QFETCH(int, descriptionAnswer);
        QFETCH(bool, closes);
        QFETCH(QStringList, calls);
        QFETCH(bool, descriptionSaved);

        InstalledPageProvider provider;
        int editAsked = 0;
        int descriptionAsked = 0;
        QStringList others;
        // Tells the boxes apart by the text of their labels. A box of any other kind is answered
        // Yes, but its text is kept, and the test fails if there was one.
        kito::setMessageBoxRunner([&](kito::TMessageForm& box) {
            QString text;
            for (const QLabel* label : box.findChildren<QLabel*>())
                text += label->text();
            if (text.contains(QStringLiteral("not posted"))) {
                ++editAsked;
                return editAnswer;
            }
            if (text.contains(QStringLiteral("Save changes?"))) {
                ++descriptionAsked;
                return descriptionAnswer;
            }
            others << text;
            return int(kito::ModalResult::Yes);
        });
        // The row's tag makes the text different each time. The database is shared by the rows, so
        // a fixed text saved by an earlier row would pass for one saved by this one.
        const QString description = QStringLiteral("typed before the close %1").arg(QTest::currentDataTag());
        const auto descriptionNow = [this] {
            return rows(QStringLiteral("select rdb$description from rdb$relations where rdb$relation_name = 'ORDER'"))
                .value(0);
        };
        const QString descriptionBefore = descriptionNow();

        TTableViewForm* form = open(QStringLiteral("ORDER"));
        QVERIFY(form);
        QPointer<TTableViewForm> closing(form);
        // Rows that expect the window to stay leave it open. The runner reads the answers by
        // reference, so both are set to No before closing; a Cancel left in place would keep the
        // window. The guard runs before the provider is destroyed, being declared after it.
        const auto closeAfter = qScopeGuard([&] {
            if (closing && closing->isVisible()) {
                editAnswer = int(kito::ModalResult::No);
                descriptionAnswer = int(kito::ModalResult::No);
                closing->close();
            }
            // Its page reports to this test's provider: gone before the provider goes.
            (void)QTest::qWaitFor([&] { return !closing; });
        });
        if (describe)
            form->DescM->setPlainText(description);
        form->Pages->setCurrentIndex(int(TablePage::Data));
        QVERIFY(form->dataPage());
        provider.log.calls.clear();
        // Set after the page exists and the log is cleared, so the expected lists hold only what
        // the close itself caused.
        provider.log.pendingEdit = true;
        QPointer<RefusingHolder> other = new RefusingHolder(m_database.get());
        other->refuse = otherRefuses;
        const auto closeOther = qScopeGuard([other] {
            if (other) {
                other->refuse = false;
                other->close();
            }
        });

        // Both ways report true only when the window may go, so one set of checks serves the
        // window's own close and the command.
        const bool done = byCommand ? m_database->CloseWindowsForDisconnect() : form->close();
        QCOMPARE(done, closes);
        if (closes)
            QTRY_VERIFY(!closing);
        else
            QVERIFY(closing && form->isVisible());
        QCOMPARE(provider.log.calls, calls);
        QCOMPARE(editAsked, 1);
        // The second question comes only for an edited description, and only if the first was not
        // answered with Cancel, which ends the close at once.
        QCOMPARE(descriptionAsked, describe && editAnswer != int(kito::ModalResult::Cancel) ? 1 : 0);
        QCOMPARE(others, QStringList());
        QCOMPARE(descriptionNow() == description, descriptionSaved);
        // Comparing with the earlier text catches a description that was emptied or half written,
        // which the check for the new text alone would miss.
        if (!descriptionSaved)
            QCOMPARE(descriptionNow(), descriptionBefore);
        if (!closes) {
            // The page, its text and the window stay as they were.
            QVERIFY(provider.log.pendingEdit);
            QVERIFY(form->dataPage());
        }
        // Closing the windows is only the step before a disconnect. The connection itself stays,
        // and the following tests go on using it.
        QVERIFY(m_database->IsConnected());
    }

    // Commit builds the page afresh only once the released page's transaction has ended: a
    // page built at once reads, on its own attachment, the rows from before the commit.
    void committedPageIsBuiltAfreshOnceTheCommitEnded()
    {
        InstalledPageProvider provider;
        kito::setMessageBoxRunner([](kito::TMessageForm&) { return kito::ModalResult::Yes; });
        TTableViewForm* form = open(QStringLiteral("ORDER"));
        QVERIFY(form);
        form->Pages->setCurrentIndex(int(TablePage::Data));
        QPointer<QWidget> released = form->dataPage() ? form->dataPage()->widget() : nullptr;
        QVERIFY(released);
        provider.log.calls.clear();
        provider.log.inTransaction = true;
        // From here on a released page only hides its widget, so the test decides by deleting it
        // when the commit has ended.
        provider.log.slowRelease = true;
        form->CommitAExecute();
        QCOMPARE(provider.log.calls, QStringList{"release"});
        // Runs the event loop for a while, to give a page built too early the chance to show up in
        // the log.
        QTest::qWait(50);
        QCOMPARE(provider.log.calls, QStringList{"release"});
        // Between the release and the rebuild the window has no page at all, although the Data
        // page is still in front.
        QVERIFY(!form->dataPage());
        delete released.data(); // the commit ended
        // The new page may come from a later turn of the event loop, so the list is polled until
        // it matches.
        QTRY_COMPARE(provider.log.calls, (QStringList{"release", "create", "table ORDER", "open"}));
        QVERIFY(form->dataPage());

        // A page left while its commit runs comes back only once it ended, and only once.
        provider.log.calls.clear();
        released = form->dataPage()->widget();
        // Leaves and returns twice while the old page is still ending. The second time there is no
        // page to release, so a single "release" is expected, and the two returns must not each
        // ask for a new page.
        form->Pages->setCurrentIndex(int(TablePage::Fields));
        form->Pages->setCurrentIndex(int(TablePage::Data));
        form->Pages->setCurrentIndex(int(TablePage::Fields));
        form->Pages->setCurrentIndex(int(TablePage::Data));
        QVERIFY(!form->dataPage());
        delete released.data();
        QTRY_COMPARE(provider.log.calls, (QStringList{"release", "create", "table ORDER", "open"}));
        // The list matched already, so this waits for a second page that a leftover request might
        // still build.
        QTest::qWait(50);
        QCOMPARE(provider.log.calls.count(QStringLiteral("create")), 1);
        // Back to deleting the widget at once, since nobody would delete it by hand during the
        // close and the window is waited for below.
        provider.log.slowRelease = false;
        QPointer<TTableViewForm> closing(form);
        QVERIFY(form->close());
        QTRY_VERIFY(!closing);
    }

    // Commit and Rollback build the data page afresh over the rows as the user left them: the
    // new page takes the old page's view (sort, filters, the page shown, the current record)
    // before it opens them.
    void committedPageKeepsTheView_data()
    {
        QTest::addColumn<bool>("commit");
        QTest::newRow("commit") << true;
        QTest::newRow("rollback") << false;
    }
    void committedPageKeepsTheView()
    {
        QFETCH(bool, commit);
        InstalledPageProvider provider;
        kito::setMessageBoxRunner([](kito::TMessageForm&) { return kito::ModalResult::Yes; });
        TTableViewForm* form = open(QStringLiteral("ORDER"));
        QVERIFY(form);
        form->Pages->setCurrentIndex(int(TablePage::Data));
        QVERIFY(form->dataPage());
        provider.log.calls.clear();
        provider.log.inTransaction = true;
        // Stands for whatever a page reports about its rows. The window must carry it over unread,
        // so any text will do.
        provider.log.view = QStringLiteral("sorted, filtered, on record 4");
        commit ? form->CommitAExecute() : form->RollbackAExecute();
        const QStringList rebuilt{"create", "table ORDER", "view sorted, filtered, on record 4", "open"};
        // Commit and rollback leave different entries before the rebuild, so the comparison starts
        // at "create". The view has to be handed over after the table name and before the data is
        // opened.
        QCOMPARE(provider.log.calls.mid(provider.log.calls.indexOf(QStringLiteral("create"))), rebuilt);
        // A page built for another reason starts afresh.
        provider.log.calls.clear();
        provider.log.view.clear();
        form->Pages->setCurrentIndex(int(TablePage::Fields));
        form->Pages->setCurrentIndex(int(TablePage::Data));
        QCOMPARE(provider.log.calls, (QStringList{"release", "create", "table ORDER", "open"}));
        QPointer<TTableViewForm> closing(form);
        QVERIFY(form->close());
        QTRY_VERIFY(!closing);
    }

    // A view window's Export Data and Export As Insert act on its Data page while the page has
    // rows to export.
    void viewWindowExportsItsDataPage()
    {
        InstalledPageProvider provider;
        shell::objectEditors().open(model::ObjectKind::View, {.name = QStringLiteral("V_ORDERS"),
                                                              .database = m_database.get(), .table = {},
                                                              .constraint = nullptr, .triggerType = 0});
        auto* view = windowOn<editors::TViewViewForm>(QStringLiteral("V_ORDERS"));
        QVERIFY(view);
        auto* exportData = view->findChild<QAction*>(QStringLiteral("aExportData"));
        auto* exportAsInsert = view->findChild<QAction*>(QStringLiteral("aExportAsInsert"));
        QVERIFY(exportData && exportAsInsert);
        QVERIFY(!exportData->isEnabled() && !exportAsInsert->isEnabled());
        view->Pages->setCurrentIndex(editors::TViewViewForm::DataPage);
        provider.log.exportable = true;
        // Nothing tells this window to update its actions, so the test waits until it has noticed
        // by itself that the page can export.
        QTRY_VERIFY(exportData->isEnabled() && exportAsInsert->isEnabled());
        provider.log.calls.clear();
        exportData->trigger();
        exportAsInsert->trigger();
        QCOMPARE(provider.log.calls, (QStringList{"export", "export as insert"}));
        view->Pages->setCurrentIndex(editors::TViewViewForm::SQLPage);
        // The page still claims to be exportable, but it is no longer there: leaving the Data page
        // alone has to switch the command off.
        QTRY_VERIFY(!exportData->isEnabled());
        view->CloseSilently = true;
        view->close();
    }

    void otherEditorsShowTheDependenciesFrame()
    {
        const auto openAs = [this](model::ObjectKind kind, const QString& name) {
            shell::objectEditors().open(kind, {.name = name, .database = m_database.get(), .table = {},
                                               .constraint = nullptr, .triggerType = 0});
        };
        openAs(model::ObjectKind::View, QStringLiteral("V_THREE"));
        auto* view = windowOn<editors::TViewViewForm>(QStringLiteral("V_THREE"));
        QVERIFY(view);
        view->Pages->setCurrentIndex(editors::TViewViewForm::DependenciesPage);
        QVERIFY(view->DependenciesFm);
        QTreeWidgetItem* order = childNamed(view->DependenciesFm->SecondTV->topLevelItem(0), QStringLiteral("ORDER"));
        QVERIFY(order);
        // Exactly the columns the view selects are listed. ORDER also has M_PART, which V_THREE
        // does not use.
        QCOMPARE(childTexts(order), (QStringList{"ID", "M_ID", "PRICE"}));

        openAs(model::ObjectKind::Procedure, QStringLiteral("P_EXEC"));
        auto* procedure = windowOn<editors::TProcViewForm>(QStringLiteral("P_EXEC"));
        QVERIFY(procedure);
        procedure->Pages->setCurrentIndex(editors::TProcViewForm::DependenciesPage);
        QVERIFY(procedure->DependenciesFm);
        QVERIFY(childNamed(procedure->DependenciesFm->SecondTV->topLevelItem(0), QStringLiteral("ORDER")));

        openAs(model::ObjectKind::Trigger, QStringLiteral("TR_ORDER_BIU"));
        auto* trigger = windowOn<editors::TViewTriggerForm>(QStringLiteral("TR_ORDER_BIU"));
        QVERIFY(trigger);
        trigger->Pages->setCurrentIndex(editors::TViewTriggerForm::DependenciesPage);
        QVERIFY(trigger->DependenciesFm);
        // A trigger's window leaves out the tree of users and shows only what the trigger uses.
        // isVisibleTo asks whether the tree itself was hidden, whatever the state of the windows
        // around it.
        QVERIFY(!trigger->DependenciesFm->FirstTV->isVisibleTo(trigger));
        QVERIFY(childNamed(trigger->DependenciesFm->SecondTV->topLevelItem(0), QStringLiteral("ORDER")));
        // Group 4 holds exceptions: the trigger raises E_BAD, which is the reverse of the link
        // checked from the exception's side below.
        QVERIFY(childNamed(trigger->DependenciesFm->SecondTV->topLevelItem(4), QStringLiteral("E_BAD")));

        openAs(model::ObjectKind::Exception, QStringLiteral("E_BAD"));
        auto* exception = windowOn<editors::TViewExcForm>(QStringLiteral("E_BAD"));
        QVERIFY(exception);
        auto* pages = exception->findChild<QTabWidget*>();
        QCOMPARE(pages->tabText(1), QStringLiteral("De&pendencies"));
        pages->setCurrentIndex(1);
        auto* frame = exception->findChild<editors::TDependenceFrame*>();
        QVERIFY(frame);
        QVERIFY(childNamed(frame->FirstTV->topLevelItem(3), QStringLiteral("TR_ORDER_BIU")));
        // The opposite of the trigger's case: an exception is only used by others, so here the
        // second tree is hidden.
        QVERIFY(!frame->SecondTV->isVisibleTo(exception));
    }

    void closeButtonFrameClosesItsDialog()
    {
        QDialog dialog;
        auto* frame = new editors::TCloseBtnFrame(&dialog);
        QVERIFY(frame->CloseB()->isDefault());
        // exec does not return before the dialog ends, so the click is queued first and runs
        // inside the dialog's own event loop.
        QTimer::singleShot(0, frame->CloseB(), &QPushButton::click);
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    }

    // Re-order Columns tells the explorer that the table's columns changed; the notice brings
    // the editor's tree (and the SQL Assistant showing the table) to the new order.
    // A column dropped from the fields frame takes the CHECK on it alone with it: the compile
    // says so, and the window's tree loses the check as the table's catalogue does.
    void droppedColumnTakesItsCheckOffTheTree()
    {
        const QString table = QStringLiteral("T_CHECKED");
        // CK_A names only column A and goes with it. CK_AB, whatever its name says, tests only B
        // and so has to survive the drop.
        testfixture::executeStatement(*m_database, QStringLiteral("CREATE TABLE T_CHECKED (A INTEGER, B INTEGER, "
                                                                  "CONSTRAINT CK_A CHECK (A > 0), CONSTRAINT CK_AB CHECK (B > 0))"));
        // The table was created behind the editor's back, and a name not in the cache opens no
        // window, so it is entered by hand.
        m_database->AddCachedObject(table, model::ObjectKind::Table);
        struct ForwardingExplorer final : testsupport::StubExplorerService {
            QPointer<TTableViewForm> window;
            void notifyObjectChanged(const QString& name, int type, int part) override
            {
                // Passes the notice on in a later turn of the event loop, once the code that sent
                // it has finished. The window is the timer's context, so a call still waiting is
                // dropped if the window is deleted first.
                QTimer::singleShot(0, window, [target = window, name, type, part] { target->ObjectChanged(name, type, part); });
            }
        } explorer;
        shell::setExplorerService(&explorer);
        QStringList captions;
        // Commits, where the driver from init rolls back, and keeps the dialog's title, which is
        // where the user is told about the check.
        const shell::CompileDialogDriver driver = shell::setCompileDialogDriver([&captions](model::CompileDialog& dialog) {
            captions << dialog.windowTitle();
            dialog.commitAndClose();
        });
        // Without this a compile that works would never reach the driver, and neither title nor
        // commit would be seen here.
        model::GlobalOptions().ConfirmCompileSuccess = true;
        // Declared after the explorer, so it runs before that object is destroyed and the shell is
        // not left with a pointer to it.
        const auto restore = qScopeGuard([driver] {
            shell::setExplorerService(nullptr);
            shell::setCompileDialogDriver(driver);
            model::GlobalOptions().ConfirmCompileSuccess = false;
        });
        TTableViewForm* form = open(table);
        QVERIFY(form);
        explorer.window = form;
        showTree(form);
        QCOMPARE(childTexts(form->GetGroupNode(1)), (QStringList{"CK_A", "CK_AB"}));
        form->Pages->setCurrentIndex(int(TablePage::Fields));
        editors::TFieldsFrame* fields = form->fieldsFrame();
        fields->lvFields->setCurrentItem(fields->lvFields->topLevelItem(fields->rowNames().indexOf("A")));
        QVERIFY(fields->DropField());
        QCOMPARE(captions, QStringList{"Dropping column A with its check CK_A..."});
        // The frame's notice arrives through the queued timer, so the tree is polled and not read
        // at once.
        QTRY_COMPARE(childTexts(form->GetGroupNode(1)), QStringList{"CK_AB"});
        // Closes the window while the local explorer is still installed, ahead of the guard that
        // takes it away.
        closeAll();
    }

    void reorderRefreshesTheEditorsTree()
    {
        // The name holds a double quote, the end of a comment and a letter outside Latin-1, and
        // one column holds the start of a comment. Any of them would break a script that put names
        // in unquoted; in the SQL below the inner quotes are doubled.
        const QString table = QStringLiteral("Ω \"r\" */");
        testfixture::executeStatement(*m_database, QStringLiteral("CREATE TABLE \"Ω \"\"r\"\" */\" "
                                                                  "(A INTEGER, \"b--\" INTEGER, \"Ц\" INTEGER)"));
        m_database->AddCachedObject(table, model::ObjectKind::Table);
        // Hands the notice on later, as the explorer's change notices do.
        struct ForwardingExplorer final : testsupport::StubExplorerService {
            QPointer<TTableViewForm> window;
            QStringList notices;
            void notifyObjectChanged(const QString& name, int type, int part) override
            {
                // Kept as name/type/part, so that one text comparison covers all three values and
                // the number of notices.
                notices << QStringLiteral("%1/%2/%3").arg(name).arg(type).arg(part);
                QTimer::singleShot(0, window, [target = window, name, type, part] { target->ObjectChanged(name, type, part); });
            }
        } explorer;
        shell::setExplorerService(&explorer);
        const auto restore = qScopeGuard([] {
            shell::setExplorerService(nullptr);
            editors::setDialogShownHook({});
        });
        TTableViewForm* form = open(table);
        QVERIFY(form);
        explorer.window = form;
        showTree(form);
        QCOMPARE(childTexts(form->GetGroupNode(0)), (QStringList{"A", "b--", "Ц"}));
        // The hook gets the dialog as it is shown. The work is queued, so it runs once the dialog
        // is up, and a dialog of another kind is rejected so that it cannot hold up the run.
        editors::setDialogShownHook([](QDialog& dialog) {
            QTimer::singleShot(0, &dialog, [&dialog] {
                auto* reorder = qobject_cast<editors::TReorderForm*>(&dialog);
                if (!reorder)
                    return dialog.reject();
                // Moves the third column to the front: A, b--, Ц becomes Ц, A, b--.
                reorder->MoveColumn(2, 0);
                reorder->OkClick();
            });
        });
        form->Pages->setCurrentIndex(int(TablePage::Fields));
        QVERIFY(form->fieldsFrame());
        form->fieldsFrame()->ReorderFields();
        // Exactly one notice is expected for the whole re-order, not one for each column that
        // moved.
        QCOMPARE(explorer.notices, QStringList{table + QStringLiteral("/1/10")});
        QTRY_COMPARE(childTexts(form->GetGroupNode(0)), (QStringList{"Ц", "A", "b--"}));
        // Read after the tree has followed, so the list in the frame and the tree are both checked
        // against the same new order.
        QCOMPARE(form->fieldsFrame()->rowNames(), (QStringList{"Ц", "A", "b--"}));
        closeAll();
    }
};

QTEST_MAIN(TstTableViewForm)
#include "tst_tableviewform.moc"
