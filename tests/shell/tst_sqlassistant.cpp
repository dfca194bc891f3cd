// The explorer's SQL Assistant pane on a real database: columns of a table, parameters of a
// procedure, group lists with generator values and exception texts, DDL of triggers, domains,
// PSQL functions and packages, a generator's value, dropping objects selected in the list,
// opening an editor by a double click, a hidden pane loading nothing, the pane's visibility
// kept in the layout, and the pane and caption after a disconnect.
#include "shell/ExplorerTreeModel.h"
#include "shell/ui/ExplorerAssistantPane.h"
#include "shell/ui/ExplorerForm.h"
#include "shell/ui/ExplorerProgressPanel.h"
#include "shell/ChangeNotices.h"
#include "model/DatabaseConnection.h"
#include "fb/Attachment.h"
#include "fb/Transaction.h"

#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TMessageForm.h"
#include "model/MemoryPasswordStore.h"
#include "model/Options.h"
#include "model/TjxRegisteredDatabases.h"

#include "ExplorerTestSupport.h"
#include "RegistryTestSupport.h"

#include "support/TempDatabase.h"
#include "support/WidgetSnapshot.h"

#include <QAbstractProxyModel>
#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

using namespace shell;
using model::TjxDatabase;

namespace {

// The tests count on these objects: one table, two generators, three exceptions, and one each of
// domain, procedure, trigger, PSQL function, package and external function. GEN_ORDER is never set
// and so reads 0. SET TERM changes the terminator to ^ so that semicolons inside the PSQL bodies
// do not end a statement early. An object added here changes the expected rows and counts below.
const char* const Schema = R"SQL(
CREATE DOMAIN D_NAME AS VARCHAR(30);
CREATE TABLE CUSTOMER (ID INTEGER NOT NULL PRIMARY KEY, NAME D_NAME, CITY VARCHAR(20));
CREATE SEQUENCE GEN_CUSTOMER;
ALTER SEQUENCE GEN_CUSTOMER RESTART WITH 42;
CREATE SEQUENCE GEN_ORDER;
CREATE EXCEPTION E_BAD 'bad customer';
CREATE EXCEPTION E_GONE1 'first';
CREATE EXCEPTION E_GONE2 'second';
SET TERM ^ ;
CREATE PROCEDURE P_TOTAL (CUSTOMER_ID INTEGER, SINCE DATE) RETURNS (TOTAL NUMERIC(15,2))
AS BEGIN TOTAL = 0; SUSPEND; END^
CREATE TRIGGER TR_CUSTOMER_BI FOR CUSTOMER ACTIVE BEFORE INSERT AS BEGIN NEW.CITY = UPPER(NEW.CITY); END^
CREATE FUNCTION F_TWICE (A INTEGER) RETURNS INTEGER AS BEGIN RETURN A * 2; END^
CREATE PACKAGE PK_SHOP AS BEGIN FUNCTION DISCOUNT(A INTEGER) RETURNS INTEGER; END^
CREATE PACKAGE BODY PK_SHOP AS BEGIN FUNCTION DISCOUNT(A INTEGER) RETURNS INTEGER AS BEGIN RETURN A / 10; END END^
SET TERM ; ^
DECLARE EXTERNAL FUNCTION ABS_UDF DOUBLE PRECISION RETURNS DOUBLE PRECISION BY VALUE
  ENTRY_POINT 'IB_UDF_abs' MODULE_NAME 'ib_udf';
)SQL";



using EditorHookGuard = registrytest::EditorsGuard;

// One explorer on one connected database.
struct Explorer {
    // The order of the members matters, since they are destroyed from last to first: the form goes
    // before the databases it refers to, and these go before the password store.
    model::MemoryPasswordStore passwords;
    model::TjxRegisteredDatabases databases;
    // Owned by the databases member; this is just a pointer to the one entry.
    TjxDatabase* database = nullptr;
    std::unique_ptr<TInspectorForm> form;

    explicit Explorer(const QString& path)
    {
        // The store is set before a password is given, and it is in memory, so the test needs no
        // store on the machine.
        databases.setPasswordStore(&passwords);
        auto made = std::make_unique<TjxDatabase>();
        made->setId(*databases.NextFreeId());
        made->settings().alias = QStringLiteral("Shop");
        made->settings().connectionString = path;
        made->settings().userName = QStringLiteral("SYSDBA");
        made->setPassword(QStringLiteral("masterkey"));
        // The move leaves made empty, so the address is taken from the reference that Add returns.
        database = &databases.Add(std::move(made));
        // The form is built after the database is registered, so InitExplorer already finds it in
        // the list.
        form = std::make_unique<TInspectorForm>(databases);
        form->InitExplorer();
    }
    ~Explorer()
    {
        // This body runs before any member is destroyed, so the form and the database still exist
        // for the disconnect. A test may have disconnected already, hence the question.
        if (database->IsConnected())
            form->DisconnectDatabase(database, true);
    }

    ExplorerTreeModel& model() { return form->treeModel(); }
    ExplorerAssistantPane& pane() { return form->assistantPane(); }
    // The type numbers used below are 0 domains, 1 tables, 3 procedures, 4 triggers, 5 generators,
    // 6 exceptions and 7 UDFs.
    ExplorerNode* group(int type) { return model().GetGroupNode(database, type); }
    ExplorerNode* object(int type, const QString& name)
    {
        // Searches the children of one group for an exact caption. A missing group and a missing
        // name both give null, so a caller cannot tell them apart.
        ExplorerNode* node = group(type);
        for (int i = 0; node && i < node->childCount(); ++i) {
            if (node->child(i)->caption == name)
                return node->child(i);
        }
        return nullptr;
    }
    void select(const ExplorerNode* node)
    {
        // The tree view works on a proxy model, so an index of the source model has to be mapped
        // first; a view does not accept an index of a foreign model.
        auto* proxy = qobject_cast<QAbstractProxyModel*>(form->objectsTree().model());
        form->objectsTree().setCurrentIndex(proxy->mapFromSource(model().indexOf(node)));
    }
    // Selects the node and refreshes the pane as the change timer would.
    void show(const ExplorerNode* node)
    {
        select(node);
        // Calling the handler directly makes the refresh happen now, so tests that use show need
        // not wait for the delay.
        form->ChangeTimerTimer();
    }
    QList<QStringList> rows()
    {
        // Reads the list as text, one inner list for each row. Hidden columns are read too, so a
        // row keeps its two cells even when the value column is not shown.
        QList<QStringList> result;
        QTreeWidget& list = pane().list();
        for (int i = 0; i < list.topLevelItemCount(); ++i) {
            QStringList texts;
            for (int column = 0; column < list.columnCount(); ++column)
                texts << list.topLevelItem(i)->text(column);
            result << texts;
        }
        return result;
    }
    QStringList headers()
    {
        QStringList captions;
        QTreeWidgetItem* header = pane().list().headerItem();
        for (int column = 0; column < pane().list().columnCount(); ++column)
            captions << header->text(column);
        return captions;
    }
    // The pane has a frame only while it shows text; without one the result is empty, as it also
    // is for an empty frame.
    QString frameText() { return pane().frame() ? pane().frame()->toPlainText() : QString(); }
};

} // namespace

// The tests share one explorer and one database file and run in the order they are declared. A
// test that disconnects or hides something therefore has to undo it, and one that changes the data
// for good has to come after those that read the old values, or work on a file of its own.
class TestSqlAssistant : public QObject {
    Q_OBJECT
private:
    // The declaration order keeps the home folder and the database file alive until the explorer
    // is gone.
    QTemporaryDir m_home;
    std::unique_ptr<testsupport::TempDatabase> m_file;
    std::unique_ptr<Explorer> m_explorer;

private slots:
    void initTestCase()
    {
        // The variable is set before the first explorer is built and points to a folder that is
        // removed with this object.
        qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
        m_file = std::make_unique<testsupport::TempDatabase>(QString::fromUtf8(Schema));
        QVERIFY2(m_file->isValid(), qPrintable(m_file->errorText()));
        m_explorer = std::make_unique<Explorer>(m_file->path());
        QVERIFY(m_explorer->form->ConnectDatabase(m_explorer->database));
        // The form itself is not shown, so isVisible would be false here; isVisibleTo asks whether
        // the pane would appear along with the form.
        QVERIFY(m_explorer->pane().isVisibleTo(m_explorer->form.get()));
    }

    // Destroying the explorer here closes its connection while the database file still exists.
    void cleanupTestCase() { m_explorer.reset(); }

    void selectingATableListsItsColumnsAfterTheDelay()
    {
        Explorer& explorer = *m_explorer;
        explorer.select(explorer.object(1, QStringLiteral("CUSTOMER")));
        // Uses select instead of show on purpose: the selection has to start the timer, and the
        // caption must change without a direct call to the handler.
        QVERIFY(explorer.form->changeTimer().isActive());
        QTRY_COMPARE(explorer.pane().objPanel().text(), QStringLiteral("Tables\\CUSTOMER"));
        QCOMPARE(explorer.headers(), (QStringList{"Field", "Type", "Domain"}));
        const QList<QStringList> rows = explorer.rows();
        QCOMPARE(rows.size(), 3);
        // A column on a domain the server named shows its type there, not RDB$ and a number.
        QCOMPARE(rows.at(0), (QStringList{"ID", "INTEGER", "INTEGER"}));
        QCOMPARE(rows.at(1).at(0), QStringLiteral("NAME"));
        QVERIFY2(rows.at(1).at(1).contains(QStringLiteral("VARCHAR")), qPrintable(rows.at(1).at(1)));
        QCOMPARE(rows.at(1).at(2), QStringLiteral("D_NAME"));
        QCOMPARE(rows.at(2).at(0), QStringLiteral("CITY"));
        // CITY has no named domain, so the third column repeats its type, as it does for ID above.
        QCOMPARE(rows.at(2).at(2), rows.at(2).at(1));
        // No type is cut off by a narrow column.
        QTreeWidget& list = explorer.pane().list();
        // The cast is needed because QTreeView makes sizeHintForColumn protected, while it is
        // public in QAbstractItemView.
        QVERIFY2(list.columnWidth(1) >= static_cast<QAbstractItemView&>(list).sizeHintForColumn(1),
                 qPrintable(QStringLiteral("%1 < %2").arg(list.columnWidth(1)).arg(static_cast<QAbstractItemView&>(list).sizeHintForColumn(1))));
        QVERIFY(!explorer.pane().frame());
        explorer.form->resize(320, 560);
        explorer.form->show();
        QVERIFY(!testsupport::saveWidgetPng(explorer.form.get(), QStringLiteral("explorer_sql_assistant")).isEmpty());
        // The form is hidden again because the following tests share it.
        explorer.form->hide();
    }

    void selectingAProcedureListsItsParameters()
    {
        Explorer& explorer = *m_explorer;
        explorer.show(explorer.object(3, QStringLiteral("P_TOTAL")));
        QCOMPARE(explorer.headers(), (QStringList{"Parameter", "Type", "Scope"}));
        const QList<QStringList> rows = explorer.rows();
        // One row for each parameter, the two inputs first in their declared order and then the
        // output.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0), (QStringList{"CUSTOMER_ID", "INTEGER", "INPUT"}));
        QCOMPARE(rows.at(1), (QStringList{"SINCE", "DATE", "INPUT"}));
        QCOMPARE(rows.at(2).at(0), QStringLiteral("TOTAL"));
        QVERIFY2(rows.at(2).at(1).startsWith(QStringLiteral("NUMERIC")), qPrintable(rows.at(2).at(1)));
        QCOMPARE(rows.at(2).at(2), QStringLiteral("OUTPUT"));
        QTreeWidget& list = explorer.pane().list();
        QVERIFY(list.columnWidth(1) >= static_cast<QAbstractItemView&>(list).sizeHintForColumn(1));
    }

    void groupsListTheirObjectsWithValuesAndTextsWhenAsked()
    {
        explorertest::OptionsGuard guard;
        Explorer& explorer = *m_explorer;
        // These options are global to the process, which is why the guard above is created before
        // they are changed.
        model::GlobalOptions().ShowGeneratorValues = true;
        model::GlobalOptions().ShowExceptionTexts = true;
        explorer.show(explorer.group(5));
        QCOMPARE(explorer.headers(), (QStringList{"Generators", "Value"}));
        // The 42 comes from the RESTART in the schema, and GEN_ORDER was never stepped.
        QCOMPARE(explorer.rows(), (QList<QStringList>{{"GEN_CUSTOMER", "42"}, {"GEN_ORDER", "0"}}));
        explorer.show(explorer.group(6));
        QCOMPARE(explorer.headers(), (QStringList{"Exceptions", "Text"}));
        QCOMPARE(explorer.rows(),
                 (QList<QStringList>{{"E_BAD", "bad customer"}, {"E_GONE1", "first"}, {"E_GONE2", "second"}}));
        QVERIFY(explorer.pane().dropSelectedAction().isEnabled());

        model::GlobalOptions().ShowGeneratorValues = false;
        model::GlobalOptions().ShowExceptionTexts = false;
        // The options are read when the pane refreshes, so the group has to be shown again for the
        // change to appear.
        explorer.show(explorer.group(5));
        QCOMPARE(explorer.rows(), (QList<QStringList>{{"GEN_CUSTOMER", ""}, {"GEN_ORDER", ""}}));
        // Without values the column is not shown empty.
        QVERIFY(explorer.pane().list().isColumnHidden(1));
        explorer.show(explorer.group(6));
        QCOMPARE(explorer.rows().first(), (QStringList{"E_BAD", ""}));
        QVERIFY(explorer.pane().list().isColumnHidden(1));
        model::GlobalOptions().ShowGeneratorValues = true;
        explorer.show(explorer.group(5));
        QVERIFY(!explorer.pane().list().isColumnHidden(1));

        // The database node counts each group's objects.
        explorer.show(explorer.model().FindDatabaseNode(explorer.database));
        QCOMPARE(explorer.pane().objPanel().text(), QStringLiteral("Database"));
        // Up to row 6 the row number equals the type number, so row 1 is the tables and row 6 the
        // exceptions.
        QCOMPARE(explorer.rows().at(1), (QStringList{"Tables", "1"}));
        QCOMPARE(explorer.rows().at(6), (QStringList{"Exceptions", "3"}));
        // PSQL functions and packages have groups of their own; built-in roles are not counted.
        QCOMPARE(explorer.rows().mid(7), (QList<QStringList>{{"UDFs", "1"}, {"Roles", "0"}, {"Functions", "1"},
                                                             {"Packages", "1"}}));
        // The rows stand for groups and not for single objects, so there is nothing to drop.
        QVERIFY(!explorer.pane().dropSelectedAction().isEnabled());
    }

    void triggersAndDomainsShowTheirDDL()
    {
        Explorer& explorer = *m_explorer;
        explorer.show(explorer.object(4, QStringLiteral("TR_CUSTOMER_BI")));
        QVERIFY(explorer.pane().frame());
        QVERIFY(explorer.pane().frame()->isReadOnly());
        // The form is not shown, so isVisible would be false in any case; isHidden tells that the
        // list itself was put away.
        QVERIFY(explorer.pane().list().isHidden());
        QVERIFY2(explorer.frameText().contains(QStringLiteral("CREATE TRIGGER TR_CUSTOMER_BI FOR CUSTOMER")),
                 qPrintable(explorer.frameText()));
        QVERIFY(explorer.frameText().contains(QStringLiteral("NEW.CITY = UPPER(NEW.CITY)")));
        QCOMPARE(explorer.pane().objPanel().text(), QStringLiteral("Triggers\\TR_CUSTOMER_BI"));

        explorer.show(explorer.object(0, QStringLiteral("D_NAME")));
        // The whole text is compared. The schema names no character set for the domain, yet the
        // DDL spells out UTF8.
        QCOMPARE(explorer.frameText(), QStringLiteral("CREATE DOMAIN D_NAME AS VARCHAR (30) CHARACTER SET UTF8;"));
        // The new DDL replaces the text of the trigger and is not added to it.
        QVERIFY(!explorer.frameText().contains(QStringLiteral("TR_CUSTOMER_BI")));

        // Back on a list node the frame goes and the list returns.
        explorer.show(explorer.object(1, QStringLiteral("CUSTOMER")));
        QVERIFY(!explorer.pane().frame());
        QVERIFY(!explorer.pane().list().isHidden());
        QCOMPARE(explorer.rows().size(), 3);
    }

    void packagesAndPsqlFunctionsShowTheirDDL()
    {
        Explorer& explorer = *m_explorer;
        // Just the external function counts as a UDF; F_TWICE is written in PSQL and sits in its
        // own group.
        QCOMPARE(explorer.group(7)->childCount(), 1);
        QCOMPARE(explorer.group(7)->child(0)->caption, QStringLiteral("ABS_UDF"));
        ExplorerNode* functions = explorer.group(int(model::TjxObjectType::PsqlFunction));
        QVERIFY(functions);
        QCOMPARE(functions->caption, QStringLiteral("Functions"));
        QCOMPARE(functions->childCount(), 1);
        explorer.show(functions->child(0));
        QVERIFY2(explorer.frameText().contains(QStringLiteral("CREATE FUNCTION F_TWICE")), qPrintable(explorer.frameText()));
        QVERIFY(explorer.frameText().contains(QStringLiteral("RETURN A * 2;")));
        QCOMPARE(explorer.pane().objPanel().text(), QStringLiteral("Functions\\F_TWICE"));

        ExplorerNode* packages = explorer.group(int(model::TjxObjectType::Package));
        QVERIFY(packages);
        QCOMPARE(packages->caption, QStringLiteral("Packages"));
        QCOMPARE(packages->childCount(), 1);
        explorer.show(packages->child(0));
        const QString ddl = explorer.frameText();
        // The word BODY stands between PACKAGE and the name in the second statement, so this
        // search finds the header and cannot match the body.
        const qsizetype header = ddl.indexOf(QStringLiteral("CREATE PACKAGE PK_SHOP"));
        const qsizetype body = ddl.indexOf(QStringLiteral("CREATE PACKAGE BODY PK_SHOP"));
        // A text not found gives -1, so a body position above a valid header position proves that
        // both are there and in the order in which they have to run.
        QVERIFY2(header >= 0 && body > header, qPrintable(ddl));
        // The semicolon right after INTEGER fits only the declaration in the header; in the body
        // AS follows there.
        QVERIFY(ddl.indexOf(QStringLiteral("FUNCTION DISCOUNT(A INTEGER) RETURNS INTEGER;")) > header);
        QVERIFY(ddl.indexOf(QStringLiteral("RETURN A / 10;")) > body);
        QVERIFY(explorer.pane().list().isHidden());

        // The groups list their objects; they have no drop step, so the pane offers none.
        explorer.show(packages);
        QCOMPARE(explorer.headers(), QStringList{QStringLiteral("Packages")});
        QCOMPARE(explorer.rows(), QList<QStringList>{QStringList{QStringLiteral("PK_SHOP")}});
        QVERIFY(!explorer.pane().dropSelectedAction().isEnabled());
        explorer.show(functions);
        QCOMPARE(explorer.rows(), QList<QStringList>{QStringList{QStringLiteral("F_TWICE")}});
        QVERIFY(!explorer.pane().dropSelectedAction().isEnabled());
    }

    void generatorsAndExceptionsShowTheirValueAndMessage()
    {
        Explorer& explorer = *m_explorer;
        explorer.show(explorer.object(5, QStringLiteral("GEN_CUSTOMER")));
        // Expects the value from the schema, so it has to run before the test that sets the
        // generator to 77.
        QCOMPARE(explorer.frameText(), QStringLiteral("Value: 42"));
        QVERIFY(explorer.pane().list().isHidden());
        QCOMPARE(explorer.pane().objPanel().text(), QStringLiteral("Generators\\GEN_CUSTOMER"));
        explorer.show(explorer.object(6, QStringLiteral("E_BAD")));
        QCOMPARE(explorer.frameText(), QStringLiteral("bad customer"));
    }

    void aHiddenPaneLoadsNothingAndShowingItRefreshesAtOnce()
    {
        Explorer& explorer = *m_explorer;
        explorer.show(explorer.object(1, QStringLiteral("CUSTOMER")));
        // The table was loaded before the pane is hidden. Its caption is the mark that shows
        // whether a later selection still reaches the pane.
        explorer.form->toggleAssistantAction().trigger();
        QVERIFY(!explorer.pane().isVisibleTo(explorer.form.get()));
        explorer.show(explorer.object(5, QStringLiteral("GEN_CUSTOMER")));
        QVERIFY(!explorer.pane().frame());
        // The generator is selected in the tree, but the hidden pane keeps the caption it had and
        // builds no frame.
        QCOMPARE(explorer.pane().objPanel().text(), QStringLiteral("Tables\\CUSTOMER"));

        explorer.form->toggleAssistantAction().trigger();
        QVERIFY(explorer.form->toggleAssistantAction().isChecked());
        // No timer handler is called here: showing the pane is enough to load the node selected in
        // the meantime.
        QCOMPARE(explorer.frameText(), QStringLiteral("Value: 42"));
        QCOMPARE(explorer.pane().objPanel().text(), QStringLiteral("Generators\\GEN_CUSTOMER"));
    }

    void thePaneVisibilityIsKeptInTheLayout()
    {
        Explorer& explorer = *m_explorer;
        explorer.form->setAssistantVisible(false);
        const QByteArray layout = explorer.form->SaveLayout();
        // The layout now holds the hidden state, and the shared explorer gets its pane back for
        // the next tests.
        explorer.form->setAssistantVisible(true);

        // An empty registry is enough, since only the layout is of interest. It is declared first
        // because the form refers to it.
        model::TjxRegisteredDatabases none;
        TInspectorForm restored(none);
        // A new form starts with the pane shown, so the hidden state checked below can only come
        // from the loaded layout.
        QVERIFY(restored.toggleAssistantAction().isChecked());
        restored.LoadLayout(layout);
        QVERIFY(!restored.assistantPane().isVisibleTo(&restored));
        QVERIFY(!restored.toggleAssistantAction().isChecked());
    }

    void doubleClickingAListItemOpensItsEditorOnTheNodesDatabase()
    {
        EditorHookGuard guard;
        QList<std::tuple<int, QString, TjxDatabase*>> opened;
        // The lambda writes to the local list by reference, so the guard is declared to limit the
        // registration to this test.
        registrytest::registerEditorsOfObjectTypes([&](int type, const QString& name, TjxDatabase* database) {
            opened.append({type, name, database});
        });
        Explorer& explorer = *m_explorer;
        explorer.show(explorer.group(4));
        QTreeWidget& list = explorer.pane().list();
        QCOMPARE(list.topLevelItemCount(), 1);
        // The double click handler takes no item as an argument, so the row is made current first.
        list.setCurrentItem(list.topLevelItem(0));
        explorer.form->ColumnsLDblClick();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(std::get<0>(opened.first()), 4);
        QCOMPARE(std::get<1>(opened.first()), QStringLiteral("TR_CUSTOMER_BI"));
        // Compares the pointers: the editor must get the very database of the node, not one that
        // merely looks the same.
        QVERIFY(std::get<2>(opened.first()) == explorer.database);
    }

    void theWindowsTabEmptiesTheListAndColumnsComeBackAfter()
    {
        Explorer& explorer = *m_explorer;
        explorer.show(explorer.object(1, QStringLiteral("CUSTOMER")));
        QTabWidget* pages = explorer.form->findChild<QTabWidget*>(QStringLiteral("InspPages"));
        pages->setCurrentIndex(2);
        // The list loses its columns as well as its rows, so the headers have to be built anew
        // when a table is shown again.
        QCOMPARE(explorer.pane().list().columnCount(), 0);
        QCOMPARE(explorer.pane().objPanel().text(), QString());
        pages->setCurrentIndex(0);
        explorer.show(explorer.object(1, QStringLiteral("CUSTOMER")));
        QCOMPARE(explorer.headers(), (QStringList{"Field", "Type", "Domain"}));
        QCOMPARE(explorer.rows().size(), 3);
    }

    void dropSelectedObjectsDropsThemAndReloadsTheGroup()
    {
        explorertest::OptionsGuard guard;
        model::GlobalOptions().ConfirmCompileSuccess = false;
        // Uses a database file of its own, because the dropped exceptions would change the counts
        // the shared one is tested for. The file is declared before the explorer, so the
        // connection closes first.
        testsupport::TempDatabase file(QString::fromUtf8(Schema));
        QVERIFY2(file.isValid(), qPrintable(file.errorText()));
        Explorer explorer(file.path());
        QVERIFY(explorer.form->ConnectDatabase(explorer.database));
        explorer.show(explorer.group(6));
        QTreeWidget& list = explorer.pane().list();
        QCOMPARE(list.topLevelItemCount(), 3);
        // Rows 1 and 2 are E_GONE1 and E_GONE2; E_BAD in row 0 stays unselected and has to
        // survive.
        list.topLevelItem(1)->setSelected(true);
        list.topLevelItem(2)->setSelected(true);
        {
            // Answers No to the question. The inner block ends this catcher before the next one is
            // created.
            explorertest::MessageCatcher refuse(kito::ModalResult::No);
            explorer.form->DropSelectedObjects1Click();
            QCOMPARE(refuse.texts.size(), 1);
            QVERIFY(refuse.texts.first().contains(QStringLiteral("Drop all selected objects?")));
        }
        // After a No all three exceptions are still in the tree.
        QCOMPARE(explorer.group(6)->childCount(), 3);

        explorertest::MessageCatcher messages;
        explorer.form->DropSelectedObjects1Click();
        // One question covers both objects, and no further message follows a successful drop.
        QCOMPARE(messages.texts.size(), 1);
        QCOMPARE(explorer.group(6)->childCount(), 1);
        QCOMPARE(explorer.group(6)->child(0)->caption, QStringLiteral("E_BAD"));
        // The reload of the group has started the delayed refresh; the next line runs it at once
        // instead of waiting.
        QVERIFY(explorer.form->changeTimer().isActive());
        explorer.form->ChangeTimerTimer();
        // The second cell is empty because this test does not switch the exception texts on.
        QCOMPARE(explorer.rows(), (QList<QStringList>{{"E_BAD", ""}}));
        // Read back from the server, not from the tree.
        QVERIFY(explorer.database->LoadObjects(model::TjxObjectType::Exception));
        QCOMPARE(explorer.database->GetObjectList(model::TjxObjectType::Exception).names(), QStringList{"E_BAD"});
    }

    void disconnectingRenewsTheCaptionAndThePane()
    {
        Explorer& explorer = *m_explorer;
        const QString dialect = QStringLiteral(" (SQL Dialect 3)");
        explorer.show(explorer.model().FindDatabaseNode(explorer.database));
        QCOMPARE(explorer.form->windowTitle(), m_file->path() + dialect);
        // The 11 rows are the groups counted on the database node, from Domains to Packages.
        QCOMPARE(explorer.rows().size(), 11);

        // The database node stays selected: no selection change renews them.
        QVERIFY(explorer.form->DisconnectDatabase(explorer.database, true));
        // The dialect is known only from a connection, so the title falls back to the bare path.
        QCOMPARE(explorer.form->windowTitle(), m_file->path());
        // The rows are gone straight after the disconnect, without a call to show or to the timer
        // handler.
        QCOMPARE(explorer.rows(), QList<QStringList>());

        QVERIFY(explorer.form->ConnectDatabase(explorer.database));
        QCOMPARE(explorer.form->windowTitle(), m_file->path() + dialect);
        // After connecting again the pane fills by itself with a delay, so the test waits for the
        // rows.
        QTRY_COMPARE(explorer.rows().size(), 11);
        QCOMPARE(explorer.rows().at(1), (QStringList{"Tables", "1"}));

        // A table shown when its database goes: the node and the selection go with it, and the
        // pane's caption does not keep naming it.
        explorer.show(explorer.object(1, QStringLiteral("CUSTOMER")));
        QCOMPARE(explorer.pane().objPanel().text(), QStringLiteral("Tables\\CUSTOMER"));
        QVERIFY(explorer.form->DisconnectDatabase(explorer.database, true));
        explorer.form->ChangeTimerTimer();
        QCOMPARE(explorer.rows(), QList<QStringList>());
        QCOMPARE(explorer.pane().objPanel().text(), QString());
        // Connects again because the tests after this one use the same explorer.
        QVERIFY(explorer.form->ConnectDatabase(explorer.database));
    }

    // Something changed the object the pane shows (an editor, a generator stepped elsewhere):
    // once its notice is delivered the pane shows it as it is now, not as it was when selected.
    void aChangedObjectShowsAsItIsNow()
    {
        Explorer& explorer = *m_explorer;
        explorer.show(explorer.object(5, QStringLiteral("GEN_CUSTOMER")));
        // Frame and caption are joined, so the check holds in whichever of the two the value
        // appears.
        const QString before = explorer.frameText() + explorer.pane().objPanel().text();
        QVERIFY2(before.contains(QStringLiteral("42")), qPrintable(before));
        {
            // The generator is set directly on the attachment, past the explorer, so the pane
            // still holds 42 until a notice arrives. The database must be connected for the
            // attachment to exist.
            fb::Attachment& attachment = *explorer.database->connection().mainAttachment();
            fb::Transaction transaction(attachment);
            transaction.start();
            attachment.executeImmediate(transaction, QStringLiteral("SET GENERATOR GEN_CUSTOMER TO 77"));
            transaction.commit();
        }
        explorer.form->NotifyObjectChanged(QStringLiteral("GEN_CUSTOMER"), 5, 15);
        // Runs the delivery by hand, so the test need not wait for a timer.
        explorer.form->changeNotices().RefreshTimer();
        const QString after = explorer.frameText() + explorer.pane().objPanel().text();
        // The selection did not change, so the new value shows that the notice alone renewed the
        // pane. The generator stays at 77 in the shared file from here on.
        QVERIFY2(after.contains(QStringLiteral("77")), qPrintable(after));
    }

    // A group reloaded from elsewhere (a commit in an SQL editor) leaves no progress line behind.
    void reloadingAGroupLeavesNoProgressLine()
    {
        Explorer& explorer = *m_explorer;
        explorer.show(explorer.object(1, QStringLiteral("CUSTOMER")));
        // ReloadGroup takes an ObjectKind and not the type number that the helpers here use.
        explorer.form->ReloadGroup(model::ObjectKind::Table, explorer.database);
        auto* progress = explorer.form->findChild<ExplorerProgressPanel*>();
        QVERIFY(progress);
        QVERIFY(!progress->isVisible());
        // The table is looked up again by name, because a node pointer from before the reload may
        // no longer be valid.
        QVERIFY(explorer.object(1, QStringLiteral("CUSTOMER")));
    }

    // Find Item looks for names without regard to letter case, as the tree's names are kept.
    void findItemIgnoresLetterCase()
    {
        Explorer& explorer = *m_explorer;
        explorer.form->show();
        // Selecting the database node gives the search a known starting point, whatever the test
        // before left selected.
        explorer.select(explorer.model().FindDatabaseNode(explorer.database));
        // The search text is in lower case and only part of a name. CUSTOMER does not contain it,
        // so the trigger is the one to be found.
        QVERIFY(explorer.form->FindNext(QStringLiteral("tr_customer")));
        QCOMPARE(explorer.form->selectedNode(), explorer.object(4, QStringLiteral("TR_CUSTOMER_BI")));
        explorer.form->hide();
    }
};

// Widgets need a QApplication, which this macro creates here; the guiless variant would not do.
QTEST_MAIN(TestSqlAssistant)
#include "tst_sqlassistant.moc"
