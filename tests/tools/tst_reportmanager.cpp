// The Report Manager offscreen on an embedded database: creating JX$REPORTS through the
// compile dialog, folders and reports added as rows, a report designed, saved into its row and
// shown again, a failed save, an old-format source, and the tree following connections.
#include "ExecuteStatements.h"
#include "TestRegistration.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TMessageForm.h"
#include "model/Options.h"
#include "model/ui/CompileDialog.h"
#include "shell/ShellServices.h"
#include "shell/ui/DatabaseSequence.h"
#include "support/TempDatabase.h"
#include "support/WidgetSnapshot.h"
#include "tools/ReportEngine.h"
#include "tools/ReportStore.h"
#include "tools/ui/ReportDesigner.h"
#include "tools/ui/TReportToolForm.h"

#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

using namespace tools;

namespace {

// Answers every box: the input boxes get the next of the texts, the others their answers in
// turn (OK when used up); keeps what each box said.
struct Boxes {
    // Input boxes leave their window title here, the others the text of their labels, in the order
    // in which the boxes came up.
    QStringList said;
    QStringList inputs;
    QList<int> answers;
    // Constructing the object installs the runner and keeps the one it replaces. The runner holds
    // a pointer to this object, so the object has to stay in place while it is installed. The
    // member comes after the lists, which therefore exist before a box can reach them.
    kito::MessageBoxRunner previous = kito::setMessageBoxRunner([this](kito::TMessageForm& form) {
        // A box counts as an input box when it has a line edit named "Edit". It is answered with
        // OK even when no text is left, and then gets an empty one.
        if (auto* edit = form.findChild<QLineEdit*>("Edit")) {
            said << form.windowTitle();
            edit->setText(inputs.isEmpty() ? QString() : inputs.takeFirst());
            return int(kito::ModalResult::OK);
        }
        QStringList parts;
        for (const QLabel* label : form.findChildren<QLabel*>())
            if (!label->text().isEmpty())
                parts << label->text();
        said << parts.join(' ');
        return answers.isEmpty() ? int(kito::ModalResult::OK) : answers.takeFirst();
    });
    // Puts the earlier runner back, so no box can reach the lists after they are gone. A block
    // around a Boxes object sets how long its answers apply.
    ~Boxes() { kito::setMessageBoxRunner(previous); }
};

// Accepts a null item and gives an empty list for it, so a missing node shows up as a failed
// comparison rather than a crash.
QStringList childNames(const QTreeWidgetItem* item)
{
    QStringList names;
    for (int i = 0; item && i < item->childCount(); ++i)
        names << item->child(i)->text(0);
    return names;
}

QStringList roots(const QTreeWidget* tree)
{
    QStringList names;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        names << tree->topLevelItem(i)->text(0);
    return names;
}

} // namespace

class TestReportManager : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    std::unique_ptr<testsupport::TempDatabase> m_file;
    // Not deleted by this class: cleanupTestCase() disconnects it and then clears the registered
    // databases.
    model::TjxDatabase* m_database = nullptr;

    // Asks the connection each time instead of keeping the reference, because
    // refreshFollowsConnections() disconnects and connects again. It dereferences without a check,
    // so the database has to be connected.
    fb::Attachment& attachment() { return *m_database->connection().mainAttachment(); }

private slots:
    // The tests share this one database and window and run in the order they are declared, and
    // later ones use rows that earlier ones made. The home directory is set first, so code that
    // reads the variable afterwards finds the temporary one.
    void initTestCase()
    {
        qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
        // ITEMS has one row, "bolt", which the report previews look for. There is no reports table
        // yet; the first tests depend on that.
        m_file = std::make_unique<testsupport::TempDatabase>(
            QStringLiteral("create table ITEMS (NAME varchar(20));\ninsert into ITEMS values ('bolt');\n"));
        QVERIFY2(m_file->isValid(), qPrintable(m_file->errorText()));
        m_database = addTestRegistration(1, QStringLiteral("Shop"), m_file->path());
        m_database->Connect({});
        QVERIFY(m_database->IsConnected());
    }

    void cleanupTestCase()
    {
        // The last test normally closes the window, so there is something to delete only when a
        // test ended early. The window goes before the database it shows.
        if (TReportToolForm* window = TReportToolForm::instance())
            delete window;
        // Stays null when initTestCase() failed before the registration.
        if (m_database)
            m_database->Disconnect(true);
        shell::RegisteredDatabases().Clear();
    }

    // New Report... and New Folder... on a database without the reports table offer to create
    // it, as a double click does, instead of failing on the missing generator: declined, nothing
    // more is asked or added; accepted, the table is made and the report goes into it.
    void newRowsOnADatabaseWithoutTheTableOfferIt()
    {
        TReportToolForm* window = ShowReportManager();
        QTreeWidgetItem* root = window->databaseRoot(m_database);
        // The two commands work from the current tree item, so the database root has to be
        // selected first.
        window->tree()->setCurrentItem(root);
        model::Options& options = model::GlobalOptions();
        const bool confirm = std::exchange(options.ConfirmCompileSuccess, true);
        int runs = 0;
        // Stands in for the user in the compile dialog: it counts the call and presses the commit
        // button. The driver that was set before is kept and put back at the end.
        const auto previous = shell::setCompileDialogDriver([&](model::CompileDialog& dialog) {
            ++runs;
            dialog.commitButton()->click();
        });
        {
            Boxes boxes;
            boxes.answers = {kito::ModalResult::No, kito::ModalResult::No};
            // These names are there to be left over. If a declined command still asked for a name,
            // that box would be answered too, and the count of two boxes below would be exceeded.
            boxes.inputs = {"Never", "Never"};
            window->NewReportRow();
            window->NewFolder();
            QCOMPARE(boxes.said.size(), 2);
            for (const QString& said : std::as_const(boxes.said))
                QVERIFY2(said.contains("There is no JX$REPORTS table in database [" + m_file->path() + "]."), qPrintable(said));
            // No on both offers means that no compile dialog ran, no node was added and the
            // database is unchanged.
            QCOMPARE(runs, 0);
            QCOMPARE(root->childCount(), 0);
            QVERIFY(!ReportStore(attachment()).TableExists().value());

            boxes.said.clear();
            boxes.answers = {kito::ModalResult::Yes};
            // The two kinds of box draw on separate lists: the offer takes the Yes, and the name
            // prompt after it takes "First".
            boxes.inputs = {"First"};
            window->NewReportRow();
            QCOMPARE(runs, 1);
            // The first box is the offer and the second the name prompt, so the table is made
            // before the report's name is asked for.
            QCOMPARE(boxes.said.size(), 2);
            QCOMPARE(boxes.said.last(), QStringLiteral("New Report"));
            QCOMPARE(childNames(root), QStringList{"First"});
            // Counts the rows in the database itself, because the tree alone would not show that
            // the new report was stored.
            QCOMPARE(ReportStore(attachment()).LoadRows().value().size(), size_t(1));
        }
        shell::setCompileDialogDriver(previous);
        options.ConfirmCompileSuccess = confirm;
        // The next test starts from a database without the table again.
        executeStatements(attachment(), {QStringLiteral("drop table JX$REPORTS"), QStringLiteral("drop generator JX$REPORT_ID_GEN")});
        // Dropping the table does not touch the tree, so the node "First" has to be removed by
        // hand. takeChildren() hands the items over to the caller, who then has to delete them.
        qDeleteAll(root->takeChildren());
        QVERIFY(!ReportStore(attachment()).TableExists().value());
    }

    // Needs the empty root and the missing table that the test before restores at its end. It
    // leaves the table in place for the tests that follow.
    void missingTableIsOfferedThroughTheCompileDialog()
    {
        TReportToolForm* window = ShowReportManager();
        QCOMPARE(window->windowTitle(), QStringLiteral("Report Manager"));
        QCOMPARE(window->treeDock()->windowTitle(), QStringLiteral("Script Explorer"));
        QCOMPARE(roots(window->tree()), QStringList({"Shop", "My Computer"}));
        QTreeWidgetItem* root = window->databaseRoot(m_database);
        QCOMPARE(root->childCount(), 0);
        QVERIFY(childNames(window->computerRoot()).first().startsWith("Home ("));

        model::Options& options = model::GlobalOptions();
        const bool confirm = std::exchange(options.ConfirmCompileSuccess, true);
        QStringList steps;
        const auto previous = shell::setCompileDialogDriver([&](model::CompileDialog& dialog) {
            steps << dialog.windowTitle();
            dialog.commitButton()->click();
        });
        {
            Boxes boxes;
            boxes.answers = {kito::ModalResult::No};
            // Declined, the offer appears once and the compile dialog does not, so steps stays
            // empty.
            window->OpenNode(root);
            QCOMPARE(boxes.said.size(), 1);
            QVERIFY(boxes.said.first().contains("There is no JX$REPORTS table in database [" + m_file->path() + "]."));
            QVERIFY(boxes.said.first().contains("2) Generator JX$REPORT_ID_GEN"));
            QVERIFY(steps.isEmpty());
            boxes.answers = {kito::ModalResult::Yes};
            // The same node asks again after a No. With Yes the driver commits the dialog, and the
            // table exists afterwards.
            window->OpenNode(root);
            QCOMPARE(steps.size(), 1);
            QVERIFY(ReportStore(attachment()).TableExists().value());
            // Once the table exists nothing is asked.
            window->OpenNode(root);
            // The count goes from 1 after the No to 2 after the Yes, and the third opening leaves
            // it at 2.
            QCOMPARE(boxes.said.size(), 2);
        }
        shell::setCompileDialogDriver(previous);
        options.ConfirmCompileSuccess = confirm;
    }

    // Uses the table made by the test before, and leaves the folder "Sales" in it with
    // "O'Brien's", which later tests look up.
    void rowsAreAddedDesignedSavedAndShownAgain()
    {
        TReportToolForm* window = ShowReportManager();
        QTreeWidgetItem* root = window->databaseRoot(m_database);
        Boxes boxes;
        window->tree()->setCurrentItem(root);
        // With a database selected a folder can be added, but there is no report to show.
        QVERIFY(window->action("NewFolderA")->isEnabled());
        QVERIFY(!window->action("ShowReportA")->isEnabled());
        // Taken in this order by the three commands below. The apostrophe in the last name checks
        // that it reaches the database and comes back whole.
        boxes.inputs = {"Sales", "Price list", "O'Brien's"};
        window->NewFolder();
        QCOMPARE(childNames(root), QStringList{"Sales"});
        window->tree()->setCurrentItem(root->child(0));
        window->NewReportRow();
        window->NewReportRow(); // a report selected: the new one goes beside it
        QCOMPARE(boxes.said, QStringList({"New Folder", "New Report", "New Report"}));
        QCOMPARE(childNames(root->child(0)), QStringList({"Price list", "O'Brien's"}));

        // The tree read again from the rows has the same shape.
        window->OpenNode(root->child(0)->child(0));
        // A new row has no template yet, so the window shows a label instead of pages and holds no
        // engine.
        QCOMPARE(window->emptyLabel()->text(), QStringLiteral("Nothing to show. Report is empty..."));
        QCOMPARE(window->mode(), TReportToolForm::Mode::Database);
        QVERIFY(!window->engine());

        ReportDesigner* designer = window->DesignReport();
        QVERIFY(designer);
        // REPORT_NAME gives the name of the row, "Price list". The query section supplies the
        // dataset that the band ITEMS runs through, so the preview reads the real table.
        designer->editor()->setPlainText("ORVANDALE REPORT 1\nheader:\n<p>[REPORT_NAME]</p>\n"
                                         "band: ITEMS dataset=ITEMS\n<p>Item [ITEMS.NAME]</p>\n"
                                         "query: ITEMS\nselect NAME from ITEMS\n");
        designer->refresh();
        QVERIFY(designer->preview()->toPlainText().contains("Item bolt"));
        QVERIFY(designer->save());
        // There was no engine before, so its presence shows that saving also made the manager
        // render the report again.
        QVERIFY(window->engine());
        QCOMPARE(window->engine()->pageText(0), QStringLiteral("Price list\nItem bolt"));
        testsupport::saveWidgetPng(window, QStringLiteral("report-manager"));
        // The id of the row is kept on the tree item. It is used to read the source past the
        // window and then to delete the row behind the designer's back.
        const qint64 id = root->child(0)->child(0)->data(0, TReportToolForm::IdRole).toLongLong();
        QVERIFY(ReportStore(attachment()).LoadSource(id).value()->startsWith("ORVANDALE REPORT 1\nheader:"));

        // The row went away: the save says so and the designer keeps the text.
        executeStatements(attachment(), {QStringLiteral("delete from JX$REPORTS where JX$REPORT_ID = %1").arg(id)});
        boxes.said.clear();
        QVERIFY(!designer->save());
        QCOMPARE(boxes.said.size(), 1);
        QVERIFY(boxes.said.first().contains("no longer exists"));
        QVERIFY(designer->editor()->toPlainText().contains("Item [ITEMS.NAME]"));
        designer->close();
    }

    // A template edited in the designer and closed with the window's X: the designer asks, as
    // every editor does; Cancel keeps it open with the edits, Yes saves and closes, No drops them.
    void designerAsksBeforeItsEditsGo()
    {
        Boxes boxes;
        TReportToolForm* window = ShowReportManager();
        // Drops the selection left by the earlier tests, so this one does not start from a
        // database row.
        window->tree()->setCurrentItem(nullptr);
        const QString path = m_home.filePath("Designed.report");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("ORVANDALE REPORT 1\nband: A\n<p>Before</p>\n");
        file.close();
        window->OpenReportFile(path);
        // A QPointer becomes null when the designer is deleted, which lets the test tell a closed
        // designer from one that stayed open.
        QPointer<ReportDesigner> designer = window->DesignReport();
        QVERIFY(designer);
        QVERIFY(!designer->isModified());
        designer->editor()->setPlainText("ORVANDALE REPORT 1\nband: A\n<p>After</p>\n");
        QVERIFY(designer->isModified());
        QVERIFY(designer->windowTitle().endsWith(" *"));
        boxes.answers = {kito::ModalResult::Cancel};
        designer->close();
        QCOMPARE(boxes.said.size(), 1);
        QVERIFY2(boxes.said.first().endsWith(": Save changes?"), qPrintable(boxes.said.first()));
        // Lets the event loop run, so a deletion that was only scheduled would have happened by
        // the time the designer is checked.
        QTest::qWait(20);
        QVERIFY(designer && designer->isVisible());
        QVERIFY(designer->editor()->toPlainText().contains("After"));
        boxes.answers = {kito::ModalResult::Yes};
        designer->close();
        // The deletion may come through the event loop after close() returns, so this waits for it
        // instead of checking at once.
        QTRY_VERIFY(!designer);
        // Reads the file from the disk, since the designer is gone and only the saved text can
        // show that Yes wrote the edits.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("<p>After</p>"));
        file.close();

        // A new report's template, closed with No: gone without a file.
        designer = window->NewReport();
        QVERIFY(designer);
        designer->editor()->appendPlainText("<p>typed</p>");
        boxes.said.clear();
        boxes.answers = {kito::ModalResult::No};
        designer->close();
        QCOMPARE(boxes.said.size(), 1);
        QVERIFY2(boxes.said.first().contains("New Report"), qPrintable(boxes.said.first()));
        QTRY_VERIFY(!designer);
        // Unchanged, it closes without a word.
        designer = window->DesignReport();
        QVERIFY(designer);
        boxes.said.clear();
        designer->close();
        QTRY_VERIFY(!designer);
        QCOMPARE(boxes.said, QStringList());
        // The home directory lives as long as the test class, and reportFilesOpenFromTheDisk()
        // picks the last entry listed in it, so a file left here could get in the way.
        QFile::remove(path);
    }

    // A designer's edits are asked about before the database its preview reads goes (the round
    // a disconnect, an unregister, a drop and the quit pass through), and before the Report
    // Manager it belongs to closes (the quit closes it): a Cancel keeps the database, the
    // designer and its text; the answer is final, nothing asks again.
    void designerIsAskedBeforeItsDatabaseGoes()
    {
        Boxes boxes;
        // Set only while the new report is made, so that its designer reads from this database.
        // The designer stays tied to it after the current database is cleared, as the question
        // below shows.
        shell::setCurrentDatabaseValue(m_database);
        TReportToolForm* window = ShowReportManager();
        window->tree()->setCurrentItem(nullptr);
        QPointer<ReportDesigner> designer = window->NewReport();
        shell::setCurrentDatabaseValue(nullptr);
        QVERIFY(designer);
        designer->editor()->appendPlainText("<p>typed</p>");
        QVERIFY(designer->windowTitle().endsWith(" *"));

        boxes.answers = {kito::ModalResult::Cancel};
        // One Cancel is enough to make the whole round return false, and the connection is then
        // left alone.
        QVERIFY(!m_database->CloseWindowsForDisconnect());
        QCOMPARE(boxes.said.size(), 1);
        QVERIFY2(boxes.said.first().endsWith(": Save changes?"), qPrintable(boxes.said.first()));
        QVERIFY(m_database->IsConnected());
        QVERIFY(designer && designer->isVisible());
        QVERIFY(designer->editor()->toPlainText().contains("typed"));

        QPointer<TReportToolForm> manager = window;
        boxes.said.clear();
        boxes.answers = {kito::ModalResult::Cancel};
        // Closing the manager takes the designer's answer as its own: Cancel makes close() return
        // false, and both windows stay. One box in all shows that the question is not repeated for
        // the manager.
        QVERIFY(!manager->close());
        QCOMPARE(boxes.said.size(), 1);
        QVERIFY(manager && manager->isVisible());
        QVERIFY(designer && designer->isVisible());

        // No: the edits go with the designer, and the database is free.
        boxes.said.clear();
        boxes.answers = {kito::ModalResult::No};
        // Returns true once the designer has let go. It only closes windows, so the database is
        // still connected afterwards.
        QVERIFY(m_database->CloseWindowsForDisconnect());
        QCOMPARE(boxes.said.size(), 1);
        QTRY_VERIFY(!designer);
        QVERIFY(m_database->IsConnected());
    }

    // The designer's status line says why its preview holds no rows: no database connected,
    // then a query the server refuses because it writes; a query that reads says nothing.
    void designerSaysWhyItsPreviewHoldsNoRows()
    {
        Boxes boxes;
        shell::setCurrentDatabaseValue(nullptr);
        TReportToolForm* window = ShowReportManager();
        window->tree()->setCurrentItem(nullptr);
        QPointer<ReportDesigner> designer = window->NewReport();
        QVERIFY(designer);
        QVERIFY2(designer->status()->text().contains("ROWS: no database is connected"), qPrintable(designer->status()->text()));
        shell::setCurrentDatabaseValue(m_database);
        // The designer was made without a database and finds the current one when it refreshes.
        // The status then goes back to its plain text.
        designer->refresh();
        QCOMPARE(designer->status()->text(), QStringLiteral("Template read"));
        QString text = designer->editor()->toPlainText();
        const qsizetype query = text.indexOf("query: ROWS\n");
        QVERIFY(query >= 0);
        // Keeps the template up to the query and replaces the rest. The update has a returning
        // clause, so it gives back a row as a select would, yet it still writes.
        text = text.left(query) + "query: ROWS\nupdate ITEMS set NAME = 'gone' returning NAME\n";
        designer->editor()->setPlainText(text);
        designer->refresh();
        // Cleared before the check, because a failing QVERIFY2 returns from the test at once and
        // would leave the database set for the tests after it.
        shell::setCurrentDatabaseValue(nullptr);
        QVERIFY2(designer->status()->text().startsWith("ROWS: update ITEMS"), qPrintable(designer->status()->text()));
        boxes.answers = {kito::ModalResult::No};
        designer->close();
        QTRY_VERIFY(!designer);
    }

    void oldFormatSourceSaysItCannotBeRead()
    {
        TReportToolForm* window = ShowReportManager();
        QTreeWidgetItem* root = window->databaseRoot(m_database);
        // The second report under "Sales", made by rowsAreAddedDesignedSavedAndShownAgain(). The
        // first one is still in the tree, but its row was deleted there.
        QTreeWidgetItem* report = root->child(0)->child(1);
        QCOMPARE(report->text(0), QStringLiteral("O'Brien's"));
        QVERIFY(ReportStore(attachment()).SaveSource(report->data(0, TReportToolForm::IdRole).toLongLong(),
                                                     QByteArray("\x10\x02TfrReport", 11)).ok());
        Boxes boxes;
        window->OpenNode(report);
        QCOMPARE(boxes.said, QStringList{OldReportFormatMessage()});
        // The report shown before must not stay on the screen behind the message, so no engine may
        // be left.
        QVERIFY(!window->engine());
        boxes.said.clear();
        // Designing is refused with the same message and gives no designer, so the old source
        // cannot be overwritten from an empty editor.
        QVERIFY(!window->DesignReport());
        QCOMPARE(boxes.said, QStringList{OldReportFormatMessage()});
    }

    void reportFilesOpenFromTheDisk()
    {
        TReportToolForm* window = ShowReportManager();
        QDir(m_home.path()).mkpath("deep/er");
        QFile file(m_home.filePath("deep/er/Items.report"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("ORVANDALE REPORT 1\nband: A\n<p>From a file</p>\n");
        file.close();
        QFile old(m_home.filePath("deep/er/Legacy.frf"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        // Adds a volume node by hand that points to the temporary home, so the test walks a known
        // folder instead of the machine's own disks. The node kind and the path are set as data on
        // the item.
        auto* volume = new QTreeWidgetItem(window->computerRoot(), {"test"});
        volume->setData(0, TReportToolForm::NodeRole, int(TReportToolForm::Node::Volume));
        volume->setData(0, TReportToolForm::PathRole, m_home.path());
        window->OpenNode(volume);
        QTreeWidgetItem* deep = volume->child(volume->childCount() - 1);
        QCOMPARE(deep->text(0), QStringLiteral("deep"));
        // A folder's children appear only when that folder is loaded, so "deep" has to be loaded
        // before its child "er" can be.
        window->LoadFolderNode(deep);
        window->LoadFolderNode(deep->child(0));
        QCOMPARE(childNames(deep->child(0)), QStringList({"Items.report", "Legacy.frf"}));
        window->OpenNode(deep->child(0)->child(0));
        QCOMPARE(window->windowTitle(), "Report Manager - [" + m_home.filePath("deep/er/Items.report") + "]");
        QCOMPARE(window->engine()->pageText(0), QStringLiteral("From a file"));
        QCOMPARE(window->mode(), TReportToolForm::Mode::File);
        Boxes boxes;
        window->OpenNode(deep->child(0)->child(1));
        // The list holds only this message, since the runner was installed after the readable file
        // had been opened.
        QCOMPARE(boxes.said, QStringList{OldReportFormatMessage()});
        // A folder that cannot be made says so.
        window->tree()->setCurrentItem(deep->child(0));
        boxes.inputs = {"er2/x"};
        window->NewFolder();
        // Looks at the last box, because the old-format message and the name prompt came before
        // it.
        QVERIFY(boxes.said.last().startsWith("Cannot create "));
        // Deleting the item also takes it out of the tree, together with the folders below it.
        delete volume;
    }

    void refreshFollowsConnections()
    {
        TReportToolForm* window = ShowReportManager();
        // The node of a database is there only while it is connected, so "Shop" leaves the tree
        // and comes back after the new connection.
        QVERIFY(m_database->Disconnect(true));
        RefreshReportManager();
        QCOMPARE(roots(window->tree()), QStringList{"My Computer"});
        m_database->Connect({});
        RefreshReportManager();
        QCOMPARE(roots(window->tree()), QStringList({"Shop", "My Computer"}));
        // Looks the root up again, because the earlier node was removed from the tree. The folder
        // under it was read from the rows without opening the node by hand.
        QCOMPARE(childNames(window->databaseRoot(m_database)), QStringList{"Sales"});
        window->close();
        QTRY_VERIFY(!TReportToolForm::instance());
    }
};

QTEST_MAIN(TestReportManager)
#include "tst_reportmanager.moc"
