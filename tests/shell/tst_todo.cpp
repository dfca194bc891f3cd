// The "To Do Items" window and its item dialog.
#include "ExplorerTestSupport.h"
#include "RegistryTestSupport.h"
#include "model/MemoryPasswordStore.h"
#include "shell/ToDoCategories.h"
#include "shell/ui/HelpCommands.h"
#include "shell/ui/TDoItForm.h"
#include "shell/ui/TDoItItemForm.h"
#include "shell/ui/TSelectObjectFrame.h"
#include "support/TempDatabase.h"

#include <QListWidget>
#include <QToolButton>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace shell;

// Each test starts from the registry that init() builds: Shop holds one item and Stock holds none.
// The windows are driven through their actions, and setDialogRunner() takes the place of showing
// the modal item dialog: the runner edits the dialog's fields and returns true for OK or false for
// cancel. Shop and Stock are never connected; the tests that need real database objects register a
// third database, Live, on a TempDatabase.
class tst_todo : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;
    // Declared before m_databases because the registry is given a pointer to it: members are
    // destroyed in reverse order, so the store outlives the registry.
    model::MemoryPasswordStore m_passwords;
    std::unique_ptr<model::TjxRegisteredDatabases> m_databases;
    // m_shop and m_stock point into m_databases, so they are valid only from init() until
    // cleanup() resets the registry.
    model::TjxDatabase* m_shop = nullptr;
    model::TjxDatabase* m_stock = nullptr;

    // Gives the texts of one column from top to bottom, so a single comparison checks the number
    // of rows, their order and their content. A list without rows gives an empty result.
    static QStringList column(QTreeWidget& list, int column)
    {
        QStringList out;
        for (int row = 0; row < list.topLevelItemCount(); ++row)
            out << list.topLevelItem(row)->text(column);
        return out;
    }

private slots:
    void init()
    {
        // m_folder lives as long as the test object, so categories saved by one test would
        // otherwise show up in the next one. Nothing depends on the file being there: the result
        // is ignored.
        QFile::remove(ToDoCategoriesPath(m_folder.path()));
        m_databases = std::make_unique<model::TjxRegisteredDatabases>();
        m_databases->setPasswordStore(&m_passwords);
        m_shop = &explorertest::addRegistration(*m_databases, QStringLiteral("Shop"), QStringLiteral("/nowhere/shop.fdb"));
        m_stock = &explorertest::addRegistration(*m_databases, QStringLiteral("Stock"), QStringLiteral("/nowhere/stock.fdb"));
        // Shop's one item. itemsOfOneDatabaseOnly() expects its text in column 0 and its object
        // name in column 3, and editAndDelete() expects "bug" in the dialog's category box.
        m_shop->settings().toDoItems.AddItem("check orders", "ORDERS", 2, "bug", "ann");
    }

    // The windows and pickers are locals of their test functions, so they are gone before the
    // databases they were given are freed here.
    void cleanup() { m_databases.reset(); }

    void itemsOfOneDatabaseOnly()
    {
        TDoItForm window(*m_databases, m_folder.path());
        // Without a database there is nothing to print; the window is built first and gets its
        // database through SetDatabase().
        QVERIFY(!window.action("PrintA")->isEnabled());
        window.SetDatabase(m_stock);
        QCOMPARE(window.list().topLevelItemCount(), 0);
        QVERIFY(!window.action("DeleteAllA")->isEnabled());
        QVERIFY(!window.action("EditA")->isEnabled());

        window.SetDatabase(m_shop);
        QCOMPARE(column(window.list(), 0), QStringList{"check orders"});
        QCOMPARE(column(window.list(), 3), QStringList{"ORDERS"});
        QVERIFY(window.action("DeleteAllA")->isEnabled());
        // OpenA is checked with a current item that names an object, ORDERS. That is enough to
        // enable it, although Shop is not connected.
        window.list().setCurrentItem(window.list().topLevelItem(0));
        QVERIFY(window.action("OpenA")->isEnabled());

        // An item added on Stock stays with Stock.
        window.SetDatabase(m_stock);
        // The true returned here counts as OK, so the text put into the box becomes a new item of
        // the database set last, Stock.
        window.setDialogRunner([](TDoItItemForm& dialog) {
            dialog.textEdit().setPlainText("count stock");
            return true;
        });
        window.action("AddA")->trigger();
        QCOMPARE(column(window.list(), 0), QStringList{"count stock"});
        QCOMPARE(m_stock->settings().toDoItems.Count(), 1);
        // The runner typed only the text, so the user name was filled in without it.
        QCOMPARE(m_stock->settings().toDoItems.GetUserName(0), QString("SYSDBA"));
        QCOMPARE(m_shop->settings().toDoItems.Count(), 1);
        // Coming back to Shop must show its own item again, not the one just added while Stock was
        // shown.
        window.SetDatabase(m_shop);
        QCOMPARE(column(window.list(), 0), QStringList{"check orders"});
    }

    // F1 in the window and in its item dialog opens the manual at the to-do page, which ships
    // with the program.
    void helpOpensTheToDoPage()
    {
        TDoItForm window(*m_databases, m_folder.path());
        TDoItItemForm dialog(TDoItItemForm::Mode::Add, m_folder.path(), QStringLiteral("ann"));
        // ORV_SOURCE_DIR has to be set in the test's environment. Unset, it gives an empty text,
        // the folder becomes /app/help at the root, and the check for the page fails there.
        const QDir manual(QString::fromLocal8Bit(qgetenv("ORV_SOURCE_DIR")) + QStringLiteral("/app/help"));
        // Both pointers are cast to QWidget* because a braced list in a range-for needs one
        // element type.
        for (const QWidget* widget : {static_cast<QWidget*>(&window), static_cast<QWidget*>(&dialog)}) {
            // The help context is also the page's file name: a context of 12, say, needs 12.html
            // in the manual. Zero or less counts as having no context.
            const int context = NearestHelpContext(widget);
            QVERIFY2(context > 0, widget->metaObject()->className());
            QVERIFY2(manual.exists(QStringLiteral("%1.html").arg(context)), qPrintable(manual.path()));
        }
    }

    void editAndDelete()
    {
        TDoItForm window(*m_databases, m_folder.path());
        window.SetDatabase(m_shop);
        window.list().setCurrentItem(window.list().topLevelItem(0));
        window.setDialogRunner([](TDoItItemForm& dialog) {
            // Checks that the dialog was filled from the selected item. On a mismatch it cancels,
            // the text stays "check orders", and the comparison after the action fails.
            if (dialog.textEdit().toPlainText() != "check orders" || dialog.categoryBox().currentText() != "bug")
                return false;
            dialog.textEdit().setPlainText("recheck orders");
            return true;
        });
        window.action("EditA")->trigger();
        QCOMPARE(m_shop->settings().toDoItems.GetText(0), QString("recheck orders"));
        // The runner changed only the text, so the category has to come through the edit
        // unchanged.
        QCOMPARE(m_shop->settings().toDoItems.GetCategory(0), QString("bug"));
        QCOMPARE(column(window.list(), 0), QStringList{"recheck orders"});

        // From here to the end of the function, message boxes are answered by this object, which
        // also collects their texts. The first answer is No, so the item must survive DeleteAllA.
        explorertest::MessageCatcher no(kito::ModalResult::No);
        window.action("DeleteAllA")->trigger();
        QCOMPARE(no.texts, QStringList{"Are you sure you want to delete all items?"});
        QCOMPARE(m_shop->settings().toDoItems.Count(), 1);
        // The same catcher now says Yes, and its texts go on growing, which is why the next check
        // looks at the last one.
        no.answer = kito::ModalResult::Yes;
        // DeleteA works on the current item, so one is chosen again, whatever the edit and the
        // refused deletion left selected.
        window.list().setCurrentItem(window.list().topLevelItem(0));
        window.action("DeleteA")->trigger();
        QCOMPARE(no.texts.last(), QString("Are you sure you want to delete this item?"));
        QCOMPARE(m_shop->settings().toDoItems.Count(), 0);
        QVERIFY(!window.action("DeleteAllA")->isEnabled());
    }

    // An item's own line breaks come back from the dialog, for the lines kept and those added.
    void editKeepsTheItemsLineBreaks_data()
    {
        // An empty "added" means the runner leaves the box alone and just confirms; otherwise it
        // is appended as a further line.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("added");
        QTest::addColumn<QString>("stored");
        QTest::newRow("CR LF, unchanged") << "one\r\ntwo" << "" << "one\r\ntwo";
        // The edit box hands out its lines joined by LF only, so the runner sends back
        // "one\ntwo\nthree". The CR LF of the stored item has to be put back, for the new line
        // too.
        QTest::newRow("CR LF, a line added") << "one\r\ntwo" << "three" << "one\r\ntwo\r\nthree";
        QTest::newRow("LF") << "one\ntwo" << "three" << "one\ntwo\nthree";
        // A text of one line has no break to follow, and the added line is then joined with LF.
        QTest::newRow("one line") << "one" << "two" << "one\ntwo";
    }
    void editKeepsTheItemsLineBreaks()
    {
        QFETCH(QString, text);
        QFETCH(QString, added);
        QFETCH(QString, stored);
        // The text is replaced before the window is built, so the window meets the item with its
        // line breaks already in place.
        m_shop->settings().toDoItems.SetText(0, text);
        TDoItForm window(*m_databases, m_folder.path());
        window.SetDatabase(m_shop);
        window.list().setCurrentItem(window.list().topLevelItem(0));
        window.setDialogRunner([&added](TDoItItemForm& dialog) {
            if (!added.isEmpty())
                dialog.textEdit().setPlainText(dialog.textEdit().toPlainText() + u'\n' + added);
            return true;
        });
        window.action("EditA")->trigger();
        QCOMPARE(m_shop->settings().toDoItems.GetText(0), stored);
    }

    void addingForAnObjectStartsWithItsName()
    {
        TDoItForm window(*m_databases, m_folder.path());
        window.SetDatabase(m_stock);
        QString seen;
        window.setDialogRunner([&](TDoItItemForm& dialog) {
            // Read while the dialog is open, so this is the name it starts with, not one stored
            // afterwards.
            seen = dialog.item().objectName;
            return true;
        });
        window.AddItemForObject("STOCK_LEVELS");
        QCOMPARE(seen, QString("STOCK_LEVELS"));
        // The runner types no text, and the item is stored all the same, as the first one of
        // Stock's empty list.
        QCOMPARE(m_stock->settings().toDoItems.GetObjectName(0), QString("STOCK_LEVELS"));
    }

    void categoryTypedInACancelledDialogIsKept()
    {
        QString error;
        // One category is on disk before the window opens; the runner relies on finding exactly
        // that one in the box.
        QVERIFY(SaveToDoCategories(m_folder.path(), {"bug"}, error));
        TDoItForm window(*m_databases, m_folder.path());
        window.SetDatabase(m_shop);
        window.setDialogRunner([](TDoItItemForm& dialog) {
            // If the saved category was not loaded, nothing is typed, and the final comparison of
            // the categories fails.
            if (dialog.categoryBox().count() != 1)
                return false;
            // The bytes are the UTF-8 form of one letter outside ASCII, so the category also has
            // to survive the way through the file. A hex escape runs on over following hex digits;
            // here the "t" ends it.
            dialog.categoryBox().lineEdit()->setText(QString::fromUtf8("sp\xc3\xa4ter"));
            // Nobody presses Cancel in a replaced dialog, so the runner rejects it itself and then
            // reports false.
            dialog.reject();
            return false;
        });
        window.action("AddA")->trigger();
        // The cancelled dialog added no item; only the category was kept.
        QCOMPARE(m_shop->settings().toDoItems.Count(), 1);
        QCOMPARE(LoadToDoCategories(m_folder.path()), (QStringList{"bug", QString::fromUtf8("sp\xc3\xa4ter")}));
    }

    void pickerShowsThePressedTypeOnly()
    {
        // Names written without quotes are stored in upper case, which is why the picker is
        // expected to show ORDERS and OPEN_ORDERS.
        testsupport::TempDatabase file(QStringLiteral("create table orders (id integer);\n"
                                                     "create view open_orders as select id from orders;"));
        QVERIFY2(file.isValid(), qPrintable(file.errorText()));
        model::TjxDatabase& database = explorertest::addRegistration(*m_databases, QStringLiteral("Live"), file.path());
        // Switched on to show that the picker lists no system tables even then; the later check
        // makes sure it did not get there by changing the setting.
        database.settings().showSystemTables = true;
        database.Connect({});
        QVERIFY(database.IsConnected());

        TSelectObjectFrame picker;
        picker.SetDatabase(&database);
        // A database alone fills nothing: until a type button is pressed the list is empty and the
        // type is -1.
        QCOMPARE(picker.ItemCount(), 0);
        QCOMPARE(picker.objectType(), -1);
        QCOMPARE(picker.GetSelectedName(), QString());

        picker.typeButton(1)->click();
        QCOMPARE(picker.objectType(), 1);
        QStringList names;
        for (int i = 0; i < picker.ItemCount(); ++i)
            names << picker.GetItemCaption(i);
        QCOMPARE(names, QStringList{"ORDERS"});
        QVERIFY(database.settings().showSystemTables);
        // Filling the list selects no row, so there is no name until one is made current.
        QCOMPARE(picker.GetSelectedName(), QString());
        picker.list().setCurrentRow(0);
        QCOMPARE(picker.GetSelectedName(), QString("ORDERS"));

        picker.typeButton(2)->click();
        QCOMPARE(picker.GetItemCaption(0), QString("OPEN_ORDERS"));
        // The picker lets go of the database before the connection is closed, and both happen
        // while the temporary file still exists.
        picker.SetDatabase(nullptr);
        QCOMPARE(picker.ItemCount(), 0);
        database.Disconnect(true);
    }

    // "Open object" and a double click open the item's object by the name the picker gave,
    // exactly as stored, however it is written; a name typed in lower case still finds its
    // upper-case object, and an unknown name is said, not ignored.
    void pickerButtonsNameTheirType_data()
    {
        QTest::addColumn<int>("objectType");
        QTest::addColumn<QString>("caption");
        // The position in this array is the object type: Tables is 1, Views 2 and Exceptions 6,
        // the numbers typeButton() takes and the expected values of openObjectUsesTheStoredName()
        // begin with. The loop's limit of 8 has to follow the array's length.
        const char* const captions[] = {"Domains",  "Tables",     "Views",      "Procedures",
                                        "Triggers", "Generators", "Exceptions", "External Functions"};
        for (int type = 0; type < 8; ++type)
            QTest::newRow(captions[type]) << type << QString::fromLatin1(captions[type]);
    }

    void pickerButtonsNameTheirType()
    {
        QFETCH(int, objectType);
        QFETCH(QString, caption);
        TSelectObjectFrame picker;
        QCOMPARE(picker.typeButton(objectType)->toolTip(), caption);
    }

    void openObjectUsesTheStoredName_data()
    {
        QTest::addColumn<QString>("objectName");
        // The expected editor call as "type:name", so "1:ORDERS" is the table ORDERS. Empty means
        // that no editor may open.
        QTest::addColumn<QString>("opens");
        // These names hold quotes, a semicolon and comment marks, which would break a statement if
        // the name were put into it unquoted.
        QTest::newRow("quotes and comment") << QStringLiteral("Tbl \"Q\" ;--") << QStringLiteral("1:Tbl \"Q\" ;--");
        QTest::newRow("apostrophes") << QStringLiteral("Exc 's'") << QStringLiteral("6:Exc 's'");
        QTest::newRow("greek and line break") << QString::fromUtf8("\xce\x9b\xce\xbf\xce\xb3 */\nx")
                                              << QString::fromUtf8("2:\xce\x9b\xce\xbf\xce\xb3 */\nx");
        QTest::newRow("typed plain name") << QStringLiteral("orders") << QStringLiteral("1:ORDERS");
        QTest::newRow("unknown") << QStringLiteral("NO_SUCH") << QString();
    }

    void openObjectUsesTheStoredName()
    {
        QFETCH(QString, objectName);
        QFETCH(QString, opens);
        // Inside a quoted name a doubled quote stands for one, so the second table is stored as
        // Tbl "Q" ;-- and the first as ORDERS.
        testsupport::TempDatabase file(QString::fromUtf8("create table orders (id integer);\n"
                                                         "create table \"Tbl \"\"Q\"\" ;--\" (id integer);\n"
                                                         "create view \"\xce\x9b\xce\xbf\xce\xb3 */\nx\" as select id from orders;\n"
                                                         "create exception \"Exc 's'\" 'text';"));
        QVERIFY2(file.isValid(), qPrintable(file.errorText()));
        model::TjxDatabase& database = explorertest::addRegistration(*m_databases, QStringLiteral("Live"), file.path());
        database.Connect({});
        QVERIFY(database.IsConnected());
        database.settings().toDoItems.AddItem("look", objectName, 0, {}, {});
        QStringList opened;
        // Notes each call in place of opening an editor window.
        registrytest::registerEditorsOfObjectTypes([&](int type, const QString& name, model::TjxDatabase*) {
            opened << QStringLiteral("%1:%2").arg(QString::number(type), name);
        });
        explorertest::MessageCatcher boxes(kito::ModalResult::OK);
        {
            TDoItForm window(*m_databases, m_folder.path());
            window.SetDatabase(&database);
            window.list().setCurrentItem(window.list().topLevelItem(0));
            window.action("OpenA")->trigger();
            // The double click is sent as the list's own signal, so the object is asked for a
            // second time by the other route.
            emit window.list().itemDoubleClicked(window.list().topLevelItem(0), 0);
        }
        // The editors registered above hold a reference to the local "opened", so they must go
        // before the function ends. That happens ahead of the checks because a failed QCOMPARE
        // returns at once and would skip it.
        objectEditors().clear();
        database.Disconnect(true);
        if (opens.isEmpty()) {
            QCOMPARE(opened, QStringList());
            // One box for the action and one for the double click.
            QCOMPARE(boxes.texts.size(), 2);
            QVERIFY2(boxes.texts.at(0).contains(objectName), qPrintable(boxes.texts.at(0)));
        } else {
            // Both routes must open the same editor under the same name, hence the value twice.
            QCOMPARE(opened, (QStringList{opens, opens}));
            QCOMPARE(boxes.texts, QStringList());
        }
    }

    void categoryList_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("new") << QStringList{"a"} << "b" << QStringList{"a", "b"};
        // A known name leaves the list as it is: it is neither repeated nor moved to the end.
        QTest::newRow("known") << QStringList{"a", "b"} << "a" << QStringList{"a", "b"};
        QTest::newRow("blank") << QStringList{"a"} << "  " << QStringList{"a"};
        // A break inside a name becomes a blank, so "x\ny" is kept as the single category "x y".
        QTest::newRow("line break") << QStringList{} << "x\ny" << QStringList{"x y"};
    }

    void categoryList()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        const QStringList kept = WithToDoCategory(names, typed);
        QCOMPARE(kept, expected);
        QString error;
        // The list goes through the file as well and must come back equal, in the same order.
        QVERIFY(SaveToDoCategories(m_folder.path(), kept, error));
        QCOMPARE(LoadToDoCategories(m_folder.path()), expected);
    }
};

// The tests create widgets, so they need the application object this macro makes; it also runs
// every private slot that is not a data or setup function.
QTEST_MAIN(tst_todo)
#include "tst_todo.moc"
