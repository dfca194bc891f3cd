// The printing windows offscreen: the "Printing options" dialog's panels, width and options
// by kind, and the "Print Metadata" window choosing objects, setting their options over a
// selection and previewing the composite report.
#include "model/TjxDatabase.h"
#include "support/BoxAnswers.h"
#include "support/ConnectedDatabase.h"
#include "support/TempDatabase.h"
#include "support/WidgetSnapshot.h"
#include "tools/PrintMetadataRules.h"
#include "tools/ui/ReportDesigner.h"
#include "tools/ui/TfmPrintParams.h"
#include "tools/ui/TfrmPrintMetadata.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

#include <tuple>

using namespace tools;
using enum model::PrintOption;

namespace {

// Holds few objects per kind so that the window's lists can be compared whole; adding one here
// changes the expected lists below. ORDERS is created before O'Brien, which lets a test tell name
// order from creation order. The comment on ORDERS is what its tooltip must show, and the function
// ONE lives only inside PK_ONE, so it must not appear among the standalone functions.
const char* const Schema =
    "create table CUSTOMERS (ID integer not null primary key, NAME varchar(40));\n"
    "create index IX_CUSTOMERS_NAME on CUSTOMERS (NAME);\n"
    "create table ORDERS (ID integer not null primary key);\n"
    "create table \"O'Brien\" (X integer);\n"
    "create view V_ORDERS as select ID from ORDERS;\n"
    "create domain D_CODE as varchar(5);\n"
    "create sequence G_ONE;\n"
    "comment on table ORDERS is 'What was bought';\n"
    "set term ^;\n"
    "create function F_ONE returns integer as begin return 1; end^\n"
    "create package PK_ONE as begin function ONE returns integer; end^\n"
    "set term ;^\n"
    "create role R_ONE;\n";

// Reads the first column from top to bottom, so comparing the result checks the order of the list
// as well as its content.
QStringList texts(const QTreeWidget* list)
{
    QStringList names;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        names << list->topLevelItem(i)->text(0);
    return names;
}

// Replaces the current selection instead of adding to it. A name that is not in the list is passed
// over silently, so a misspelt one shows up only in a later check.
void select(QTreeWidget* list, const QStringList& names)
{
    list->clearSelection();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (names.contains(list->topLevelItem(i)->text(0)))
            list->topLevelItem(i)->setSelected(true);
    }
}

} // namespace

// The tests share one connected database, but each one that opens the Print Metadata window closes
// it again and waits until instance() is null. Without that wait the next ShowPrintMetadata could
// meet a window that still has the old choices.
class TestPrintMetadataForms : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // Declared between the home folder and the database, so destruction runs from the database
    // object to its file and then to the folder.
    std::unique_ptr<testsupport::TempDatabase> m_file;
    std::unique_ptr<model::TjxDatabase> m_database;

    // Finds a chosen object by name and returns null when there is none. The callers dereference
    // the result unchecked, so the name must have been chosen before, and they look it up again
    // after each click instead of keeping the pointer.
    const TPrintObject* chosenObject(TfrmPrintMetadata& window, const QString& name)
    {
        for (const TPrintObject& object : window.chosen()) {
            if (object.name == name)
                return &object;
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        // Set before the designer can save anything, so templates go to a temporary folder, where
        // the tests look for Reports/Tables.report.
        qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
        m_file = std::make_unique<testsupport::TempDatabase>(QString::fromUtf8(Schema));
        QVERIFY2(m_file->isValid(), qPrintable(m_file->errorText()));
        m_database = testsupport::ConnectedDatabase(m_file->path());
        QVERIFY(m_database->IsConnected());
        // The alias appears in the window and preview titles, which are expected to read "[Shop]".
        m_database->settings().alias = QStringLiteral("Shop");
    }

    void cleanupTestCase()
    {
        // Windows left open by a failed test were given the database pointer, so they are deleted
        // before the database is disconnected and destroyed.
        for (QWidget* widget : QApplication::topLevelWidgets())
            delete widget;
        if (m_database)
            m_database->Disconnect(true);
    }

    // The widths follow from the panels shown. A domain has neither optional panel and takes 89 +
    // 110 + 5 = 204. The dependency panel adds 150, giving 354 for a procedure, and the table
    // panel another 110, giving 464 for a table or view. The constraints column stands for the
    // Indices box too, since both appear for tables only.
    void optionsDialogPanelsFollowTheKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("tablePanel");
        QTest::addColumn<bool>("dependencyPanel");
        QTest::addColumn<bool>("constraints");
        QTest::addColumn<bool>("dependents");
        QTest::addColumn<bool>("dependOn");
        QTest::addColumn<bool>("parameters");
        QTest::addColumn<int>("width");
        QTest::newRow("domain") << 1 << false << false << false << false << false << false << 89 + 110 + 5;
        QTest::newRow("table") << 2 << true << true << true << true << false << false << 110 + 150 + 110 + 89 + 5;
        QTest::newRow("view") << 3 << true << true << false << true << true << false << 110 + 150 + 110 + 89 + 5;
        QTest::newRow("procedure") << 4 << false << true << false << true << true << true << 89 + 110 + 150 + 5;
        QTest::newRow("trigger") << 5 << false << true << false << false << true << false << 89 + 110 + 150 + 5;
        QTest::newRow("generator") << 6 << false << true << false << false << false << false << 89 + 110 + 150 + 5;
        QTest::newRow("exception") << 7 << false << true << false << true << false << false << 89 + 110 + 150 + 5;
        QTest::newRow("udf") << 8 << false << true << false << true << false << false << 89 + 110 + 150 + 5;
    }

    void optionsDialogPanelsFollowTheKind()
    {
        QFETCH(int, kind);
        QFETCH(bool, tablePanel);
        QFETCH(bool, dependencyPanel);
        QFETCH(bool, constraints);
        QFETCH(bool, dependents);
        QFETCH(bool, dependOn);
        QFETCH(bool, parameters);
        QFETCH(int, width);
        TfmPrintParams dialog(QStringLiteral("CUSTOMERS"), PrintKind(kind), m_database.get());
        // Shown before the checks because isVisible is false for the children of a window that is
        // not shown.
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Printing options"));
        testsupport::saveWidgetPng(&dialog, QStringLiteral("printing-options-%1").arg(kind));
        QCOMPARE(dialog.width(), width);
        QCOMPARE(dialog.tablePanel()->isVisible(), tablePanel);
        QCOMPARE(dialog.dependencyPanel()->isVisible(), dependencyPanel);
        QCOMPARE(dialog.box(Constraints)->isVisible(), constraints);
        QCOMPARE(dialog.box(Indices)->isVisible(), constraints);
        QCOMPARE(dialog.box(DependentObjects)->isVisible(), dependents);
        QCOMPARE(dialog.box(DependOnObjects)->isVisible(), dependOn);
        QCOMPARE(dialog.box(Parameters)->isVisible(), parameters);
        // Every box starts checked; the options hold only the boxes shown.
        quint8 expected = DDL | Description;
        // Rebuilds the mask from the row's flags. For a view this gives Fields, DependentObjects
        // and DependOnObjects besides DDL and Description. Constraints is left out although its
        // hidden box is checked, because options() must ignore boxes the user cannot see.
        if (tablePanel)
            expected |= Fields;
        if (constraints)
            expected |= Constraints | Indices;
        if (dependents)
            expected |= DependentObjects;
        if (dependOn)
            expected |= DependOnObjects;
        if (parameters)
            expected |= Parameters;
        QCOMPARE(dialog.options(), expected);
        dialog.box(DDL)->setChecked(false);
        // The complement promotes to int, so the result is cast back to quint8 for QCOMPARE, which
        // needs both sides to have the same type.
        QCOMPARE(dialog.options(), quint8(expected & ~DDL));
    }

    void optionsDialogButtonsRunTheReportAndStayOpen()
    {
        TfmPrintParams dialog(QStringLiteral("V_ORDERS"), PrintKind::View, m_database.get());
        QStringList calls;
        // Replacing the three callbacks keeps the test from printing or opening windows and
        // records what the buttons pass on. The log holds name, kind and options in the order of
        // the clicks, so one comparison covers the arguments and the number of calls.
        dialog.print = [&](const QString& name, PrintKind kind, quint8 options, model::TjxDatabase*) {
            calls << QStringLiteral("print %1 %2 %3").arg(name).arg(int(kind)).arg(options);
        };
        dialog.preview = [&](const QString& name, PrintKind kind, quint8 options, model::TjxDatabase*) {
            calls << QStringLiteral("preview %1 %2 %3").arg(name).arg(int(kind)).arg(options);
        };
        dialog.design = [&](PrintKind kind, model::TjxDatabase*, const QString& name) {
            calls << QStringLiteral("design %1 %2").arg(name).arg(int(kind));
        };
        dialog.show();
        // Clears one box before the clicks, to show that the buttons read the boxes at that moment
        // and not the options the dialog opened with.
        dialog.box(Fields)->setChecked(false);
        dialog.findChild<QPushButton*>("PrintB")->click();
        dialog.findChild<QPushButton*>("PreviewB")->click();
        dialog.findChild<QPushButton*>("DesignB")->click();
        // A view has no Constraints, Indices or Parameters box, and Fields was just cleared, so
        // these four bits remain. Design is given the kind and name but no options.
        const int options = DependentObjects | DependOnObjects | DDL | Description;
        QCOMPARE(calls, QStringList({QStringLiteral("print V_ORDERS 3 %1").arg(options),
                                     QStringLiteral("preview V_ORDERS 3 %1").arg(options), "design V_ORDERS 3"}));
        // None of the three buttons closes the dialog, so the user can go on with other options.
        // Print is the default button and answers the Enter key.
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.findChild<QPushButton*>("PrintB")->isDefault());
    }

    void previewAndDesignOpenTheirWindows()
    {
        // The callbacks are left as the dialog sets them, so the real preview and designer open.
        // Both are looked up as children of the dialog by their object names, which therefore must
        // not change.
        TfmPrintParams dialog(QStringLiteral("CUSTOMERS"), PrintKind::Table, m_database.get());
        dialog.show();
        dialog.findChild<QPushButton*>("PreviewB")->click();
        auto* preview = dialog.findChild<QPrintPreviewDialog*>("ReportPreview");
        QVERIFY(preview);
        QVERIFY(preview->isVisible());
        QCOMPARE(preview->windowTitle(), QStringLiteral("Report - [CUSTOMERS]"));
        testsupport::saveWidgetPng(preview, QStringLiteral("report-preview-table"));
        preview->close();
        dialog.findChild<QPushButton*>("DesignB")->click();
        auto* designer = dialog.findChild<ReportDesigner*>("ReportDesigner");
        QVERIFY(designer);
        // The designer opens with the report of the dialog's object already in its preview and the
        // template source in its editor.
        QVERIFY(designer->preview()->toPlainText().contains("Table: CUSTOMERS"));
        QVERIFY(designer->editor()->toPlainText().startsWith("ORVANDALE REPORT 1"));
        // An edit shows in the preview; saving puts the template into the data folder.
        QString text = designer->editor()->toPlainText();
        // QString::replace changes text in place and returns it, so the editor receives the edited
        // template. The bracketed field stays, and the preview must fill it with the table's name.
        designer->editor()->setPlainText(text.replace("Table: [OBJECT_NAME]", "Relation [OBJECT_NAME]"));
        // Called directly so that the check does not depend on when an edit would reach the
        // preview by itself.
        designer->refresh();
        QVERIFY(designer->preview()->toPlainText().contains("Relation CUSTOMERS"));
        testsupport::saveWidgetPng(designer, QStringLiteral("report-designer"));
        QVERIFY(designer->save());
        QFile saved(m_home.filePath("Reports/Tables.report"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll().contains("Relation [OBJECT_NAME]"));
        // Removing the saved template returns later table reports to the built-in layout. It also
        // lets the check further down show that a refused save wrote nothing, since the file could
        // otherwise be left over from this save.
        saved.remove();
        // A broken template is refused with its reason and the file is not written.
        designer->editor()->setPlainText("ORVANDALE REPORT 1\nbogus: x\n");
        designer->refresh();
        // The header line is valid, so it is the "bogus" section that is refused, and the status
        // line has to say so before any save is tried.
        QVERIFY(designer->status()->text().contains("unknown section"));
        // Collects the texts of message boxes and supplies the answers, so no box waits for a
        // user. It has to exist before the save that raises the first one.
        testsupport::BoxAnswers boxes;
        QVERIFY(!designer->save());
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY(!QFile::exists(m_home.filePath("Reports/Tables.report")));
        // The broken edits are dropped when the user says No to saving them.
        boxes.answers = {kito::ModalResult::No};
        // The broken text is still unsaved, so closing asks first. That is the second box after
        // the one from the refused save, and the answer No lets the edits go.
        designer->close();
        QCOMPARE(boxes.texts.size(), 2);
        QVERIFY(boxes.texts.last().endsWith(": Save changes?"));
    }

    // The dialog can be created for a domain, but its preview is refused with a message. It is
    // never shown here; click() works on a hidden button as long as it is enabled.
    void notAllowedKindsSaySo()
    {
        testsupport::BoxAnswers boxes;
        TfmPrintParams dialog(QStringLiteral("D_CODE"), PrintKind::Domain, m_database.get());
        dialog.findChild<QPushButton*>("PreviewB")->click();
        QCOMPARE(boxes.texts, QStringList{"Not allowed object type!"});
    }

    // Some defaults leave out options that the kind does have. Tables start without DDL while
    // views start with it, and procedures start without Parameters although the options dialog
    // offers that box. Generators start with no bits at all, since their report needs none.
    void defaultOptionsByKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("options");
        QTest::newRow("domains") << 1 << int(Description | DDL);
        QTest::newRow("tables") << 2 << int(Fields | Constraints | Indices | DependentObjects | Description);
        QTest::newRow("views") << 3 << int(Fields | DependentObjects | DependOnObjects | Description | DDL);
        QTest::newRow("procedures") << 4 << int(DependentObjects | DependOnObjects | Description | DDL);
        QTest::newRow("triggers") << 5 << int(DependOnObjects | Description | DDL);
        QTest::newRow("generators") << 6 << 0;
        QTest::newRow("exceptions") << 7 << int(DependentObjects | Description | DDL);
        QTest::newRow("UDFs") << 8 << int(Description | DDL);
        QTest::newRow("functions") << 9 << int(DependentObjects | DependOnObjects | Description | DDL);
        QTest::newRow("packages") << 10 << int(DependentObjects | DependOnObjects | Description | DDL);
        QTest::newRow("roles") << 11 << int(Description | DDL);
    }

    // Checks the value for each kind and then masks the default with the complement of the enabled
    // options. Any bit left over would be an option that is set but cannot be switched off in the
    // window, so the result must be 0.
    void defaultOptionsByKind()
    {
        QFETCH(int, kind);
        QFETCH(int, options);
        QCOMPARE(int(DefaultPrintOptions(PrintKind(kind))), options);
        // A default is never an option the window cannot show.
        QCOMPARE(DefaultPrintOptions(PrintKind(kind)) & ~EnabledPrintOptions(PrintKind(kind)), 0);
    }

    void windowChoosesObjectsOfEachKind()
    {
        // A new window starts on the domains page with nothing chosen, which is why Preview is
        // disabled.
        TfrmPrintMetadata* window = ShowPrintMetadata(m_database.get());
        QCOMPARE(window->windowTitle(), QStringLiteral("Print Metadata - [Shop]"));
        QCOMPARE(window->currentKind(), PrintKind::Domain);
        QCOMPARE(texts(window->available()), QStringList{"D_CODE"});
        QVERIFY(!window->action("PreviewA")->isEnabled());
        QVERIFY(!window->action("DatabasesA")->isEnabled());

        window->ShowKind(PrintKind::Table);
        QCOMPARE(window->availableHeader()->text(), QStringLiteral(" Available Tables"));
        QCOMPARE(window->chosenHeader()->text(), QStringLiteral(" Tables for Print"));
        // The list is in name order, not in the order of creation: the apostrophe in O'Brien sorts
        // before the R of ORDERS. The tooltip check below relies on ORDERS being at index 2.
        QCOMPARE(texts(window->available()), QStringList({"CUSTOMERS", "O'Brien", "ORDERS"}));
        QCOMPARE(window->available()->topLevelItem(2)->toolTip(0), QStringLiteral("What was bought"));
        QVERIFY(window->optionBox(Indices)->isEnabled());
        QVERIFY(!window->optionBox(Parameters)->isEnabled());
        select(window->available(), {"CUSTOMERS"});
        // Adding moves the object: it leaves the available list and appears in the chosen one, and
        // one chosen object is enough to enable Preview.
        window->AddSelected();
        QCOMPARE(texts(window->chosenList()), QStringList{"CUSTOMERS"});
        // The item now at the moved one's place is selected.
        QCOMPARE(window->available()->selectedItems().value(0)->text(0), QStringLiteral("O'Brien"));
        QVERIFY(window->action("PreviewA")->isEnabled());

        // Views have no constraints, so the box is disabled and also unchecked, although the table
        // chosen a moment ago has that option set.
        window->ShowKind(PrintKind::View);
        QVERIFY(!window->optionBox(Constraints)->isEnabled());
        QVERIFY(!window->optionBox(Constraints)->isChecked());
        // Choices belong to the window and not to the page. After a visit to the views CUSTOMERS
        // is still chosen, still missing from the available list, and still has the default
        // options it was given when added.
        window->ShowKind(PrintKind::Table);
        QCOMPARE(texts(window->available()), QStringList({"O'Brien", "ORDERS"}));
        QCOMPARE(texts(window->chosenList()), QStringList{"CUSTOMERS"});
        QCOMPARE(window->chosen().front().options, DefaultPrintOptions(PrintKind::Table));

        // The removed object must return to its sorted place at the top and not to the end of the
        // list. With nothing chosen there is nothing to set options on, so the panel is hidden.
        window->RemoveAll();
        QVERIFY(window->chosen().empty());
        QVERIFY(window->optionsPanel()->isHidden());
        QCOMPARE(texts(window->available()), QStringList({"CUSTOMERS", "O'Brien", "ORDERS"}));
        window->close();
        // The window goes away only once the event loop has run, so the check is retried instead
        // of made once.
        QTRY_VERIFY(!TfrmPrintMetadata::instance());
    }

    // Functions, packages and roles have their pages, each listing its own objects.
    void windowListsFunctionsPackagesAndRoles()
    {
        TfrmPrintMetadata* window = ShowPrintMetadata(m_database.get());
        // The first element names std::tuple, and the plain braces after it take its type.
        for (const auto& [kind, word, name] : {std::tuple{PrintKind::Function, "Functions", "F_ONE"},
                                               {PrintKind::Package, "Packages", "PK_ONE"},
                                               {PrintKind::Role, "Roles", "R_ONE"}}) {
            // The object name of the page's action is the plural word plus "A", for example
            // "FunctionsA". Triggering it tests the action itself, where ShowKind would go around
            // it.
            window->action(QLatin1String(word) + QLatin1Char('A'))->trigger();
            QCOMPARE(window->currentKind(), kind);
            QCOMPARE(window->availableHeader()->text(), QLatin1String(" Available ") + QLatin1String(word));
            QCOMPARE(texts(window->available()), QStringList{QLatin1String(name)});
            window->AddAll();
        }
        // AddAll ran once on each of the three pages with one object apiece, so the choices have
        // added up to 3 and were not replaced when the page changed.
        QCOMPARE(window->chosen().size(), size_t(3));
        window->close();
        QTRY_VERIFY(!TfrmPrintMetadata::instance());
    }

    // Follows one option through single and multiple selection. The check box shows the common
    // state of the selected objects, and a click writes its new state to those objects only.
    void optionsOverSeveralObjectsGrayAndSetTogether()
    {
        TfrmPrintMetadata* window = ShowPrintMetadata(m_database.get());
        window->ShowKind(PrintKind::Table);
        select(window->available(), {"CUSTOMERS", "ORDERS"});
        window->AddSelected();
        QCOMPARE(window->chosen().size(), size_t(2));
        QCOMPARE(texts(window->available()), QStringList{"O'Brien"});

        select(window->chosenList(), {"ORDERS"});
        QVERIFY(window->optionsPanel()->isVisible());
        // The pointer is kept for the whole test: the box stays the same while its state follows
        // the selection.
        QCheckBox* indices = window->optionBox(Indices);
        QCOMPARE(indices->checkState(), Qt::Checked);
        // Only ORDERS is selected, so the bit is cleared there and CUSTOMERS keeps its own.
        indices->click();
        QCOMPARE(chosenObject(*window, "ORDERS")->options & Indices, 0);
        QVERIFY(chosenObject(*window, "CUSTOMERS")->options & Indices);

        select(window->chosenList(), {"ORDERS", "CUSTOMERS"});
        // ORDERS has Indices off and CUSTOMERS has it on, hence the mixed state. Fields is on in
        // both and DDL off in both, as the table defaults set them, so those boxes are plainly
        // checked and unchecked.
        QCOMPARE(indices->checkState(), Qt::PartiallyChecked);
        testsupport::saveWidgetPng(window, QStringLiteral("print-metadata-window"));
        QCOMPARE(window->optionBox(Fields)->checkState(), Qt::Checked);
        QCOMPARE(window->optionBox(DDL)->checkState(), Qt::Unchecked);
        // A click on the mixed box must settle on checked and set the bit in both objects. The
        // next click clears it in both, so the user never returns to the mixed state by clicking.
        indices->click();
        QCOMPARE(indices->checkState(), Qt::Checked);
        QVERIFY(chosenObject(*window, "ORDERS")->options & Indices);
        QVERIFY(chosenObject(*window, "CUSTOMERS")->options & Indices);
        indices->click();
        QCOMPARE(chosenObject(*window, "ORDERS")->options & Indices, 0);
        QCOMPARE(chosenObject(*window, "CUSTOMERS")->options & Indices, 0);

        window->chosenList()->clearSelection();
        QVERIFY(window->optionsPanel()->isHidden());
        window->close();
        QTRY_VERIFY(!TfrmPrintMetadata::instance());
    }

    // Chooses objects from three pages and expects a single preview window titled with the
    // database alias, where the options dialog titles its preview with one object's name.
    void previewShowsTheChosenObjectsAsOneReport()
    {
        TfrmPrintMetadata* window = ShowPrintMetadata(m_database.get());
        window->ShowKind(PrintKind::Generator);
        window->AddAll();
        window->ShowKind(PrintKind::Table);
        select(window->available(), {"ORDERS"});
        window->AddSelected();
        window->ShowKind(PrintKind::Domain);
        window->AddAll();
        window->action("PreviewA")->trigger();
        // The preview is a child of the Print Metadata window, so it has to be found before that
        // window is closed.
        auto* preview = window->findChild<QPrintPreviewDialog*>("ReportPreview");
        QVERIFY(preview);
        QCOMPARE(preview->windowTitle(), QStringLiteral("Print Metadata - [Shop]"));
        preview->close();
        // A new database discards the chosen objects.
        window->SetDatabase(m_database.get());
        QVERIFY(window->chosen().empty());
        QCOMPARE(window->currentKind(), PrintKind::Domain);
        window->close();
        QTRY_VERIFY(!TfrmPrintMetadata::instance());
    }
};

// QTEST_MAIN supplies the application object that the widgets need. The moc output is included
// after it because the test class is declared in this source file.
QTEST_MAIN(TestPrintMetadataForms)
#include "tst_printmetadataforms.moc"
