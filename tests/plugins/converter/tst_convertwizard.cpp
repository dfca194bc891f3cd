// The conversion wizard and its run window, driven as a user drives them: the first page's
// refusals and the password setting, the source and target trees with their marks and selection
// rules, the boxes of the proposal page, and whole runs from a dBase folder into a new Firebird
// database: success with the banner, STOP during the data, a failing table, "Write to log" and
// "Import data" unticked, and the question on leaving.
#include "DbfFixture.h"
#include "QueryRows.h"
#include "MemorySource.h"
#include "StopLine.h"

#include "ConvertTreeDelegate.h"
#include "ObjectClsDialog.h"
#include "OdbcConnectionDialog.h"
#include "OffersPage.h"
#include "RunLog.h"
#include "RunLogModel.h"
#include "SourceTargetPage.h"
#include "SourceTreePage.h"
#include "TConvert.h"
#include "TExecForm.h"

#include "core/ConversionChoice.h"
#include "core/OdbcConnection.h"
#include "core/OdbcConnectionFields.h"
#include "core/UnixOdbcCatalog.h"
#include "core/ConvIndex.h"
#include "core/ConvRelation.h"
#include "core/ConvertStructure.h"
#include "core/ConvertTable.h"
#include "core/IBTargetField.h"

#include "support/TempDatabase.h"

#include "fb/Attachment.h"

#include "kito/ui/TkitoGauge.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace converter;
using dbffixture::Field;

namespace {

// The records get the IDs 1 to 1200 without a gap. runConvertsFolder compares the imported count
// with this number, and stopDuringData relies on the unbroken numbering: after a stop at record n,
// both count(*) and max(ID) of A_BIG must equal n.
constexpr int BigRows = 1200;

// Answers the message boxes and collision questions that open while it lives, in turn (a box
// without an answer left gets OK or No), and keeps "caption: text" of each.
class BoxAnswerer : public QObject {
public:
    BoxAnswerer()
    {
        // A modal box runs its own event loop inside the click that opened it, so the test's next
        // statement is not reached until the box closes. A timer still fires in that inner loop,
        // which is why the boxes are answered by polling, here every 5 ms.
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] { answer(); });
        m_timer.start();
    }
    // The entries stand in the order in which the windows opened. Tests compare this with an empty
    // list to prove that no box appeared; a failing comparison then points at the box that did.
    QStringList seen;
    // Message boxes take from the front of this list, while connection dialogs and collision
    // questions leave it alone. An answer whose button the box lacks is used up all the same, and
    // the box then gets OK or No.
    QList<QMessageBox::StandardButton> answers;
    // This is the object name by which the button is looked up in the collision question, not its
    // caption.
    QString collisionButton = QStringLiteral("Cancel");
    // Fills and closes the ODBC connection dialog; without it the dialog is cancelled.
    std::function<void(OdbcConnectionDialog&)> connection;

private:
    // With no modal window open, or one of another kind, the three casts give null and the tick
    // does nothing. The timer keeps running, so one instance can answer several windows that open
    // one after another during a single click.
    void answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen << box->windowTitle() + QStringLiteral(": ") + box->text();
            // The list shrinks by one per message box. With the answers {No, Yes}, the first box
            // gets No, the second Yes, and a third would find the list empty and fall back to the
            // default button.
            QAbstractButton* button = answers.isEmpty() ? nullptr : box->button(answers.takeFirst());
            if (!button)
                button = box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok) : box->button(QMessageBox::No);
            // The text has to be recorded before this click, because the click closes the box and
            // lets the code that opened it go on.
            button->click();
        } else if (auto* dialog = qobject_cast<OdbcConnectionDialog*>(modal)) {
            // The string is taken before the dialog is filled or cancelled, so the list shows what
            // the wizard handed to the dialog and not what the test typed into it.
            seen << QStringLiteral("Connection: ") + dialog->connectionString();
            if (connection)
                connection(*dialog);
            else
                dialog->reject();
        } else if (auto* question = qobject_cast<TObjectCls*>(modal)) {
            seen << QStringLiteral("Collision: ") + question->message();
            question->findChild<QPushButton*>(collisionButton)->click();
        }
    }
    QTimer m_timer;
};

// Builds one fixed-width dBase record. Character values are padded on the right and other values
// on the left, and both are cut to the field's length, so the record always has the width its
// fields declare. "7.25" in a field of length 10 becomes six blanks and the four characters; an
// order record is 1 + 10 + 8 + 10 = 29 bytes. There must be a value for each field.
QByteArray Record(const QList<QByteArray>& values, const QList<Field>& fields)
{
    // The leading blank is the deletion flag of a dBase record and means that the record is not
    // deleted. Without it, the fields would all sit one byte too far to the left.
    QByteArray record(" ");
    for (int i = 0; i < fields.size(); ++i)
        record += fields.at(i).type == 'C' ? values.at(i).leftJustified(fields.at(i).length, ' ', true)
                                           : values.at(i).rightJustified(fields.at(i).length, ' ', true);
    return record;
}

// Each entry gives name, type, length and decimals. Both tables have an ID of ten digits with no
// decimals, which bigintInTheTypeBox and typeBoxFollowsTheDialect need in B_ORDERS: that width is
// proposed as BIGINT in dialect 3 and as DOUBLE PRECISION in dialect 1.
const QList<Field> BigFields = {{"ID", 'N', 10, 0}, {"NAME", 'C', 10, 0}};
// SOLD is the date column that has no length to offer on the proposal page, and PRICE has two
// decimals so that a run can show that 7.25 arrives with its scale.
const QList<Field> OrderFields = {{"ID", 'N', 10, 0}, {"SOLD", 'D', 8, 0}, {"PRICE", 'N', 10, 2}};

// Writes the two tables which most runs convert. The prefixes A_ and B_ fix their order: tests use
// GetTable(0) for A_BIG and GetTable(1) for B_ORDERS, and stopDuringData needs the big table to be
// copied before the orders. If the first file cannot be written, the second is not tried and false
// is returned.
bool WriteFolder(const QString& folder)
{
    QList<QByteArray> big;
    for (int i = 1; i <= BigRows; ++i)
        big << Record({QByteArray::number(i), "row" + QByteArray::number(i)}, BigFields);
    // The third order has eight blanks for its date, an empty date, and a price of zero.
    // runConvertsFolder expects it to be imported like the others, with no warning at the end.
    const QList<QByteArray> orders = {Record({"1", "20240131", "10.50"}, OrderFields),
                                      Record({"2", "20240201", "7.25"}, OrderFields),
                                      Record({"3", "        ", "0.00"}, OrderFields)};
    return dbffixture::Write(folder + QStringLiteral("/A_BIG.DBF"), dbffixture::Table(0x03, BigFields, big, {}, 0, true))
           && dbffixture::Write(folder + QStringLiteral("/B_ORDERS.DBF"),
                                dbffixture::Table(0x03, OrderFields, orders, {}, 0, true));
}

// Looks a widget up by object name at any depth below the parent. Several group boxes have a
// button of the same name, such as btnApply, so the caller must pass the box it means as the
// parent. The callers use the pointer at once; the warning tells which name was missing when a
// widget has been renamed.
template <class Widget>
Widget* Child(QWidget* parent, const char* name)
{
    auto* child = parent->findChild<Widget*>(QString::fromLatin1(name));
    if (!child)
        qWarning("no child %s", name);
    return child;
}

// click() returns when everything the button started has ended, including modal boxes and a whole
// conversion run. A BoxAnswerer therefore has to exist before the click if a box may open. A
// disabled button ignores the call, and the test then sees an unchanged page.
void Click(QWidget* window, const char* button) { Child<QPushButton>(window, button)->click(); }

// Goes down from the invisible root, matching the text of column 0 at each level; among equal
// texts the first wins. The path Tables, B_ORDERS.DBF, Fields takes three steps, and an empty path
// gives the root itself.
QTreeWidgetItem* Node(QTreeWidget* tree, const QStringList& path)
{
    QTreeWidgetItem* item = tree->invisibleRootItem();
    for (const QString& text : path) {
        QTreeWidgetItem* found = nullptr;
        for (int i = 0; i < item->childCount() && !found; ++i)
            if (item->child(i)->text(0) == text)
                found = item->child(i);
        // A missing step ends the search with null, so a parent is never mistaken for the item
        // that was asked for.
        if (!found)
            return nullptr;
        item = found;
    }
    return item;
}

// Accepts the null that Node gives for a missing path and answers an empty list, so the comparison
// in the test fails with a message instead of the test going down on a null item.
QStringList Children(const QTreeWidgetItem* item)
{
    QStringList texts;
    for (int i = 0; item && i < item->childCount(); ++i)
        texts << item->child(i)->text(0);
    return texts;
}

QStringList LogLines(const TConvert& wizard)
{
    return wizard.runLog()->lines();
}

// The rows of a query on a database the wizard has let go.
QStringList Rows(const QString& database, const QString& sql, const QString& charset = QStringLiteral("UTF8"))
{
    // The connection's character set decides how stored text is turned into the answer. A column
    // of a NONE database has no character set of its own to convert from, which is why
    // noneTargetTakesSourceBytes asks for WIN1251 here.
    fb::Attachment attachment =
        fb::Attachment::attach(database, {QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=") + charset});
    return convertertest::Rows(attachment, sql);
}

// Whether a blue count is painted in the row of the item, right of its text.
bool CountPainted(QTreeWidget* tree, QTreeWidgetItem* item)
{
    // The rectangle of an item is in viewport coordinates, so the viewport is grabbed and not the
    // whole tree widget. The window has to be exposed and the item's parents expanded; for a
    // hidden item the rectangle is empty, the loops do not run and the answer is false.
    const QImage image = tree->viewport()->grab().toImage();
    const QRect row = tree->visualItemRect(item);
    // The scan starts behind the width of the item's own text, so that blue pixels of the text or
    // of anything left of it are less likely to be taken for the count.
    const int from = row.left() + QFontMetrics(tree->font()).horizontalAdvance(item->text(0));
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = from; x < image.width(); ++x) {
            // The limits take in the strong pixels of blue text and leave out the paler ones that
            // smoothing mixes with the background. One such pixel is enough.
            const QColor colour = image.pixelColor(x, y);
            if (colour.blue() > 180 && colour.red() < 90 && colour.green() < 90)
                return true;
        }
    return false;
}

// On the second page of a source with the tables CUSTOMERS and ORDERS and one relation between
// them: unselecting a table unselects the relation, selecting the relation selects both tables.
void CheckSelectionRules(TConvert& wizard)
{
    // Shared by the test on the in-memory source and the one through ODBC. A failing QVERIFY in
    // here returns from this helper alone: the test is marked as failed, but its caller goes on
    // with the next statement. When it succeeds, the relation and both its tables are selected
    // again.
    QTreeWidget* tree = wizard.sourceTreePage()->ObjectsTree;
    QTreeWidgetItem* relation = Node(tree, {QStringLiteral("Relations")})->child(0);
    QVERIFY(relation);
    QVERIFY(relation->data(0, BoldRole).toBool());
    QCheckBox* convert = wizard.sourceTreePage()->cbConvert;
    // The check box acts on the current item of the tree, so the item has to be made current
    // before the box is changed.
    tree->setCurrentItem(Node(tree, {QStringLiteral("Tables"), QStringLiteral("CUSTOMERS")}));
    convert->setChecked(false);
    QVERIFY(!relation->data(0, BoldRole).toBool());
    // The bold mark in the tree and the flag in the structure are checked separately, since the
    // run follows the structure while the user sees the tree.
    QVERIFY(!wizard.structure()->GetRelation(0)->Convert);
    tree->setCurrentItem(relation);
    // The button's caption follows the kind of the current item, which is a relation by now.
    QCOMPARE(Child<QPushButton>(&wizard, "btnSelectAll")->text(), QStringLiteral("Select All Relations"));
    // The box must already show the relation as unselected. setChecked sends no signal when the
    // state does not change, so on a box left ticked the next line would do nothing and the check
    // of both tables would prove nothing.
    QVERIFY(!convert->isChecked());
    convert->setChecked(true);
    QVERIFY(wizard.structure()->GetTable(0)->Convert && wizard.structure()->GetTable(1)->Convert);
    QVERIFY(Node(tree, {QStringLiteral("Tables"), QStringLiteral("CUSTOMERS")})->data(0, BoldRole).toBool());
}

// Whether the item's text is painted in red.
bool RedPainted(QTreeWidget* tree, QTreeWidgetItem* item)
{
    // Unlike CountPainted, this scans the row from its left edge, as the item's text itself is
    // what should be red. The rectangle can be wider than the visible part, hence the second limit
    // on x.
    const QImage image = tree->viewport()->grab().toImage();
    const QRect row = tree->visualItemRect(item);
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = row.left(); x <= row.right() && x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            if (colour.red() > 180 && colour.green() < 90 && colour.blue() < 90)
                return true;
        }
    return false;
}

} // namespace

// The tests share the dBase folder, the home folder and m_phases, which run() clears. Targets are
// created in temporary folders of the single tests, so that no test finds a database left by an
// earlier one.
class TestConvertWizard : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // Filled once by initTestCase and then used as a source. Tests that need other tables write
    // them into a folder of their own and change DBFName after wizardOnFolder.
    QTemporaryDir m_folder;

    // A wizard whose first page names the fixture folder and a new database in a folder of its own.
    std::unique_ptr<TConvert> wizardOnFolder(const QString& target, bool create = true)
    {
        auto wizard = std::make_unique<TConvert>(nullptr);
        TSourceTargetPage* page = wizard->sourceTargetPage();
        // Index 2 is the dBase source. The other tests use 0 for Access, 1 for InterBase and 3 for
        // SQL Server through ODBC, so a change to the order of this combo box breaks them all
        // together.
        page->DataSourceCombo->setCurrentIndex(2);
        page->DBFName->setText(m_folder.path());
        // The target is a path, and the parameter create tells what to do with it: true creates
        // the database there, false connects to one that the test has already made.
        page->TargetDBName->setText(target);
        (create ? page->rbCreate : page->rbConnect)->setChecked(true);
        // The list starts with WIN1251. UTF8 is chosen here so that characters which the target
        // cannot hold do not disturb the tests; those that want such a refusal set the character
        // set again.
        page->cbCharSet->setCurrentText(QStringLiteral("UTF8"));
        return wizard;
    }

    // The run window's phase titles, as the log saw them while it was open.
    QStringList m_phases;

    // Through pages 0 to 2 and "Go"; answers how the run window closed.
    int run(TConvert& wizard, const std::function<void(TConvert&)>& onPage2 = {})
    {
        // Cleared at the start because a wizard can be run twice, as
        // failedRunRemovesCreatedDatabase does; the phases then belong to the last run.
        m_phases.clear();
        // The run window exists just during the run, so its title is sampled whenever a line is
        // logged. A title is appended if it differs from the last one kept. That also makes it
        // harmless that a second run on the same wizard connects this a second time. A phase
        // during which nothing is logged would not be seen.
        connect(&wizard, &TConvert::logged, &wizard, [this, &wizard] {
            if (auto* form = wizard.findChild<TExecForm*>())
                if (m_phases.isEmpty() || m_phases.last() != form->phaseText())
                    m_phases << form->phaseText();
        });
        // The first click connects source and target. A refusal leaves the wizard on page 0 and
        // gives -1, a failure to reach the proposals gives -2, so the number in a failed
        // comparison tells where the way ended.
        Click(&wizard, "btnNext");
        if (wizard.currentPage() != 1)
            return -1;
        Click(&wizard, "btnNext");
        if (wizard.currentPage() != 2)
            return -2;
        // The last moment at which a test can change the proposals, since the same button starts
        // the run from this page.
        if (onPage2)
            onPage2(wizard);
        // The run takes place inside this click, so the result can be read straight after it.
        Click(&wizard, "btnNext");
        return wizard.lastRunResult();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid() && m_folder.isValid());
        // Set before any wizard is built, so that whatever reads this variable finds the temporary
        // folder and not the home of the user who runs the tests.
        qputenv("ORVANDALE_HOME", m_home.path().toLocal8Bit());
        QVERIFY(WriteFolder(m_folder.path()));
    }

    // The numbers are the positions in the source and target lists. The target file is NEW.FDB in
    // each row, so the source file alone decides whether the two databases are the same.
    void firstPageRefusals_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("target");
        // The source file: the target's by another spelling, or another one.
        QTest::addColumn<QString>("sourceFile");
        QTest::addColumn<QString>("message");
        const QString same = QStringLiteral("Please specify different Source and Target databases");
        const QString kinds = QStringLiteral("Ferrim converts between two kinds of database: an Access database, DBF "
                                             "tables or MS SQL Server into InterBase. Choose a source of another kind "
                                             "than the target.");
        const QString noIB = QStringLiteral("Source or Target database must be IB");
        const QString access = QStringLiteral("Writing Access databases is not available on this platform.");
        QTest::newRow("Access to the same Access") << 0 << 0 << "NEW.FDB" << same;
        // The detour through sub leads back to NEW.FDB. The refusal thus has to compare the
        // resolved files; comparing the two texts would take them for different databases. The
        // test creates the folder sub so that the path really exists.
        QTest::newRow("InterBase to the same InterBase") << 1 << 1 << "sub/../NEW.FDB" << same;
        QTest::newRow("InterBase to another InterBase") << 1 << 1 << "OTHER.FDB" << kinds;
        // Neither side is InterBase here, yet the message about the kinds is expected and not the
        // one asking for InterBase. In the same way, the row with one Access file on both sides
        // expects the message about equal databases, so the order of the checks matters.
        QTest::newRow("Access to another Access") << 0 << 0 << "OTHER.MDB" << kinds;
        QTest::newRow("dBase to Access") << 2 << 0 << "" << noIB;
        QTest::newRow("SQL Server to Access") << 3 << 0 << "" << noIB;
        // With InterBase as the source, the rule that one side must be InterBase is met. What
        // remains is that an Access database cannot be written here.
        QTest::newRow("InterBase to Access") << 1 << 0 << "OTHER.FDB" << access;
    }
    void firstPageRefusals()
    {
        QFETCH(int, source);
        QFETCH(int, target);
        QFETCH(QString, sourceFile);
        QFETCH(QString, message);
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("NEW.FDB"));
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("sub")));
        // The content is no database at all. An attempt to open it would bring another message
        // than the expected one, and creating a database over it would change the bytes that are
        // compared at the end.
        QVERIFY(dbffixture::Write(file, "not opened"));
        QVERIFY(dbffixture::Write(folder.filePath(QStringLiteral("OTHER.FDB")), "not opened"));
        auto wizard = wizardOnFolder(file);
        wizard->sourceTargetPage()->DataSourceCombo->setCurrentIndex(source);
        wizard->sourceTargetPage()->DataTargetCombo->setCurrentIndex(target);
        wizard->sourceTargetPage()->DBName->setText(sourceFile.isEmpty() ? QString() : folder.filePath(sourceFile));
        BoxAnswerer boxes;
        Click(wizard.get(), "btnNext");
        QCOMPARE(boxes.seen, QStringList{QStringLiteral("Error: ") + message});
        QCOMPARE(wizard->currentPage(), 0);
        // The structure is built when the source is read, so a null one shows that the refusal
        // came before that.
        QVERIFY(!wizard->structure());
        // Nothing was opened, created or written.
        QCOMPARE(dbffixture::Read(file), QByteArray("not opened"));
        // This wizard is never shown, so isVisible would be false in any case. isVisibleTo tells
        // whether the gauge would appear if its window were shown.
        QVERIFY(!wizard->gauge()->isVisibleTo(wizard.get()));
    }

    // One row for each log level. The test checks the style that belongs to the level and then the
    // list widget that paints it.
    void runLogLines_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<int>("pointSize");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("underline");
        QTest::newRow("phase title") << 0 << QColor(Qt::blue) << 16 << true << true;
        QTest::newRow("create table") << 1 << QColor(0, 0, 128) << 10 << true << false;
        QTest::newRow("relation") << 2 << QColor(128, 0, 128) << 10 << true << false;
        QTest::newRow("import data") << 3 << QColor(128, 0, 0) << 10 << true << false;
        QTest::newRow("done") << 4 << QColor(0, 128, 128) << 8 << false << false;
        QTest::newRow("error") << 5 << QColor(Qt::red) << 12 << true << false;
    }
    void runLogLines()
    {
        QFETCH(int, level);
        QFETCH(QColor, colour);
        QFETCH(int, pointSize);
        QFETCH(bool, bold);
        QFETCH(bool, underline);
        const RunLogStyle style = RunLogLevelStyle(level);
        QCOMPARE(style.colour, colour);
        QCOMPARE(style.pointSize, pointSize);
        QCOMPARE(style.bold, bold);
        QCOMPARE(style.underline, underline);
        TRunLog log;
        log.resize(400, 300);
        log.show();
        QVERIFY(QTest::qWaitForWindowExposed(&log));
        log.AddLog(QStringLiteral("line"), level);
        // Level 0 has the largest font, 16 points and bold. The line before it can be of the 8
        // point level, and still both rows must get the same height.
        log.AddLog(QStringLiteral("title"), 0);
        // The added lines have to be in the view before its rows can be measured.
        log.flush();
        // Every row is as high as the largest level's text needs.
        const QRect row = log.visualRect(log.model()->index(0, 0));
        QCOMPARE(log.visualRect(log.model()->index(1, 0)).height(), row.height());
        QFont font = log.font();
        font.setPointSize(16);
        font.setBold(true);
        QVERIFY(row.height() >= QFontMetrics(font).height());
        // Switching the log off affects the lines added afterwards. The two earlier ones stay, as
        // the last comparison shows.
        log.setLogOn(false);
        log.AddLog(QStringLiteral("not recorded"), level);
        QCOMPARE(log.lines(), (QStringList{QStringLiteral("line"), QStringLiteral("title")}));
    }

    // A refusal longer than the log is wide wraps, at blanks or inside a long path, and is
    // painted to its last line; the selected lines copy whole.
    void runLogWrapsLongLines_data()
    {
        // The number of lines is a lower limit, because the exact wrapping depends on the fonts of
        // the machine.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::newRow("words") << QStringLiteral("Row 7 of \"ORDERS\" was refused: arithmetic exception, numeric overflow, "
                                                 "or string truncation; string right truncation; expected length 20, actual 40")
                               << 3;
        // Four slashes and eight times 24 characters make 196 characters without a blank, so this
        // text cannot be wrapped between words.
        QTest::newRow("path") << QStringLiteral("/").repeated(4) + QStringLiteral("folder_with_a_long_name/").repeated(8) << 3;
        // The four line breaks give five lines even where each of them would fit the width.
        QTest::newRow("server message of several lines")
            << QStringLiteral("Refused:\nDynamic SQL Error\n-SQL error code = -104\n-Token unknown\n-FROM") << 5;
    }
    void runLogWrapsLongLines()
    {
        QFETCH(QString, text);
        QFETCH(int, lines);
        TRunLog log;
        // The log is made narrow before the lines are added, so that the long ones cannot fit in
        // one row.
        log.resize(260, 400);
        log.show();
        QVERIFY(QTest::qWaitForWindowExposed(&log));
        log.AddLog(text, 5);
        log.AddLog(QStringLiteral("short"), 5);
        log.flush();
        QAbstractItemModel* rows = log.model();
        // The model has a row for each wrapped piece. The short line added last takes exactly one,
        // so the others belong to the long text.
        const int wrapped = rows->rowCount() - 1;
        QVERIFY2(wrapped >= lines, qPrintable(QString::number(wrapped)));
        // The font must be that of level 5, 12 points and bold. Measured with the widget's own
        // font, the pieces would seem to have another width than the one painted.
        QFont font = log.font();
        font.setPointSize(12);
        font.setBold(true);
        const QFontMetrics metrics(font);
        QString shown;
        for (int row = 0; row < wrapped; ++row) {
            const QString piece = rows->index(row, 0).data().toString();
            QVERIFY2(metrics.horizontalAdvance(piece) < log.viewport()->width(), qPrintable(piece));
            shown += piece;
        }
        QCOMPARE(rows->index(wrapped, 0).data().toString(), QStringLiteral("short"));
        // Every piece of the text is shown, whatever blanks the wrapping took away.
        const auto bare = [](QString text) { return text.remove(u' ').remove(u'\n'); };
        QCOMPARE(bare(shown), bare(text));
        // The red text reaches the lowest of the wrapped rows.
        const QRect rect = log.visualRect(rows->index(wrapped - 1, 0));
        const QImage image = log.viewport()->grab().toImage();
        bool redInLastRow = false;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                redInLastRow = redInLastRow || (pixel.red() > 200 && pixel.green() < 80 && pixel.blue() < 80);
            }
        QVERIFY(redInLastRow);
        // The clipboard is emptied before the copy, so text left there by something else cannot
        // satisfy the comparison.
        log.selectAll();
        QGuiApplication::clipboard()->clear();
        QTest::keySequence(&log, QKeySequence::Copy);
        // The copy gives the text as it was logged: the breaks made by wrapping are gone, while
        // the line breaks that belong to the message are kept.
        QCOMPARE(QGuiApplication::clipboard()->text(), text + QStringLiteral("\nshort"));
    }

    void targetPasswordIsASetting()
    {
        const QString file = ConversionSettingsFile();
        {
            auto wizard = std::make_unique<TConvert>(nullptr);
            // No settings file has been written at this point, so this is the password the page
            // starts with by itself.
            QCOMPARE(wizard->sourceTargetPage()->edPass->text(), QStringLiteral("quillborn"));
            QCOMPARE(wizard->sourceTargetPage()->edPass->echoMode(), QLineEdit::Password);
            QCOMPARE(wizard->sourceTargetPage()->cbCharSet->itemText(0), QStringLiteral("WIN1251"));
            // The position must be greater than 0: -1 would mean that the entry is missing, and 0
            // is taken by WIN1251.
            QVERIFY(wizard->sourceTargetPage()->cbCharSet->findText(QStringLiteral("UTF8")) > 0);
        }
        {
            // The settings object lives in a block of its own because its destructor writes the
            // value to the file. The next wizard, which reads the file when it is built, has to
            // come after that.
            QSettings settings(file, QSettings::IniFormat);
            settings.setValue(QStringLiteral("Target/Password"), QStringLiteral("other word"));
        }
        auto wizard = std::make_unique<TConvert>(nullptr);
        QCOMPARE(wizard->sourceTargetPage()->edPass->text(), QStringLiteral("other word"));
        // Without this the changed password would reach the wizards of the following tests through
        // the shared home folder.
        QFile::remove(file);
    }

    void sourceTreeOfFolder()
    {
        QTemporaryDir folder;
        auto wizard = wizardOnFolder(folder.filePath(QStringLiteral("NEW.FDB")));
        // The checks of painted counts need a window that is really on the screen with its rows
        // laid out.
        wizard->show();
        QVERIFY(QTest::qWaitForWindowExposed(wizard.get()));
        BoxAnswerer boxes;
        Click(wizard.get(), "btnNext");
        QCOMPARE(boxes.seen, QStringList());
        QCOMPARE(wizard->currentPage(), 1);
        QTreeWidget* tree = wizard->sourceTreePage()->ObjectsTree;
        QCOMPARE(Children(tree->invisibleRootItem()), (QStringList{QStringLiteral("Tables"), QStringLiteral("Relations")}));
        QCOMPARE(Children(Node(tree, {QStringLiteral("Tables")})),
                 (QStringList{QStringLiteral("A_BIG.DBF"), QStringLiteral("B_ORDERS.DBF")}));
        QTreeWidgetItem* fields = Node(tree, {QStringLiteral("Tables"), QStringLiteral("B_ORDERS.DBF"), QStringLiteral("Fields")});
        QTreeWidgetItem* indexes = Node(tree, {QStringLiteral("Tables"), QStringLiteral("B_ORDERS.DBF"), QStringLiteral("Indexes")});
        QVERIFY(fields && indexes);
        // The rows have to be expanded before their pixels are looked at, since a collapsed item
        // has no rectangle.
        tree->expandAll();
        // The three fields are ID, SOLD and PRICE. The table has no index, so the other group must
        // paint no number, not even a zero.
        QCOMPARE(fields->data(0, CountRole).toInt(), 3);
        QVERIFY(CountPainted(tree, fields));
        QVERIFY(!CountPainted(tree, indexes));
        QVERIFY(fields->data(0, BoldRole).toBool());

        // The group lists its fields beside the tree; the table offers "Convert".
        tree->setCurrentItem(fields);
        QCOMPARE(wizard->sourceTreePage()->lblDescr->text(), QStringLiteral("B_ORDERS.DBF. Fields:"));
        QCOMPARE(wizard->sourceTreePage()->gridFeatures->rowCount(), 3);
        // The parent of the group is the table itself. The check box belongs to the table, so it
        // has to be the current item before the box is looked at.
        tree->setCurrentItem(fields->parent());
        QCheckBox* convert = wizard->sourceTreePage()->cbConvert;
        QVERIFY(convert->isVisibleTo(wizard.get()) && convert->isChecked());
        // Unselecting the table takes the bold mark from the table and from the groups below it.
        convert->setChecked(false);
        QVERIFY(!fields->parent()->data(0, BoldRole).toBool());
        QVERIFY(!fields->data(0, BoldRole).toBool());
        // Before this click A_BIG is selected and B_ORDERS is not; inverting swaps them. The check
        // box shows the current item, B_ORDERS, and so has to become ticked without being touched.
        Click(wizard.get(), "btnInvert");
        QVERIFY(wizard->structure()->GetTable(1)->Convert);
        QVERIFY(!wizard->structure()->GetTable(0)->Convert);
        QVERIFY(convert->isChecked());

        // Back, the big table selected again, then unselected: page 2 follows each choice.
        Click(wizard.get(), "btnNext");
        QCOMPARE(wizard->currentPage(), 2);
        QTreeWidget* target = wizard->offersPage()->TargetTree;
        // Tables left out on the second page do not appear among the proposals at all.
        QCOMPARE(Children(Node(target, {QStringLiteral("Tables")})), QStringList{QStringLiteral("B_ORDERS.DBF")});
        QVERIFY(wizard->offersPage()->gbCommon->isVisibleTo(wizard.get()));
        Click(wizard.get(), "btnBack");
        // Going back and selecting everything has to build the proposals anew, so the target tree
        // must show both tables at the next visit and not the single one from before.
        Click(wizard.get(), "btnSelectAll");
        Click(wizard.get(), "btnNext");
        QCOMPARE(Children(Node(target, {QStringLiteral("Tables")})),
                 (QStringList{QStringLiteral("A_BIG.DBF"), QStringLiteral("B_ORDERS.DBF")}));
        // One and the same button moves through the pages and starts the run; its caption is what
        // changes.
        QCOMPARE(Child<QPushButton>(wizard.get(), "btnNext")->text(), QStringLiteral("Go"));

        // A date column has no length: NUMERIC then gets one, and both sizes are offered.
        TOffersPage* offers = wizard->offersPage();
        target->setCurrentItem(
            Node(target, {QStringLiteral("Tables"), QStringLiteral("B_ORDERS.DBF"), QStringLiteral("Fields"), QStringLiteral("SOLD")}));
        QVERIFY(offers->gbField->isVisibleTo(wizard.get()));
        QVERIFY(!offers->spinLength->isVisibleTo(offers->gbField));
        // Qt sends textActivated for a choice made by the user and not for one made by code, so
        // the test has to emit the signal itself to reach the page's handler.
        emit offers->cbDstType->textActivated(QStringLiteral("NUMERIC"));
        QVERIFY(offers->spinLength->isVisibleTo(offers->gbField));
        QVERIFY(offers->spinPrecision->isVisibleTo(offers->gbField));
        QCOMPARE(offers->spinLength->value(), 9);
        QCOMPARE(offers->spinPrecision->value(), 1);
    }

    void selectionAndBoxesOnRelations()
    {
        using namespace memorysource;
        auto source = std::make_unique<MemorySource>();
        // The tables give the rules something to work on: an index with the flag set and one
        // without it on ORDERS, and a third table whose name is a reserved word of SQL.
        source->tables = {{QStringLiteral("CUSTOMERS"), {QStringLiteral("ID"), QStringLiteral("NAME")},
                           {{QStringLiteral("PK_CUSTOMERS"), {QStringLiteral("ID")}, true}}},
                          {QStringLiteral("ORDERS"), {QStringLiteral("ID"), QStringLiteral("CUSTOMER_ID"), QStringLiteral("NOTE")},
                           {{QStringLiteral("PK_ORDERS"), {QStringLiteral("ID")}, true},
                            {QStringLiteral("IDX_NOTE"), {QStringLiteral("NOTE")}}}},
                          {QStringLiteral("ORDER"), {QStringLiteral("ID")}}};
        // The column CUSTOMER_ID of ORDERS refers to ID of CUSTOMERS. No delete rule is given, and
        // the proposal page is later expected to show RESTRICT.
        source->relations = {{QStringLiteral("FK_ORDERS"), QStringLiteral("ORDERS"), {QStringLiteral("CUSTOMER_ID")},
                              QStringLiteral("CUSTOMERS"), {QStringLiteral("ID")}}};
        TConvert wizard(nullptr);
        // Connect takes over the source and puts the wizard on the second page without going
        // through the first. The attachment is an empty one, so this test can look at the
        // proposals but could not carry out a run.
        wizard.Connect(std::move(source), DatabaseKind::InterBase, fb::Attachment());
        QTreeWidget* tree = wizard.sourceTreePage()->ObjectsTree;
        QCOMPARE(Node(tree, {QStringLiteral("Tables"), QStringLiteral("ORDERS"), QStringLiteral("Indexes")})->data(0, CountRole).toInt(), 2);

        // This has to come before the next page: it ends with the relation and both tables
        // selected, and the proposals tested below need all three.
        CheckSelectionRules(wizard);

        Click(&wizard, "btnNext");
        QCOMPARE(wizard.currentPage(), 2);
        TOffersPage* offers = wizard.offersPage();
        QTreeWidget* target = offers->TargetTree;
        // A reserved word gets a new name: that table is drawn red, the others are not.
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        QTreeWidgetItem* renamed = Node(target, {QStringLiteral("Tables"), QStringLiteral("ORDER")});
        QTreeWidgetItem* kept = Node(target, {QStringLiteral("Tables"), QStringLiteral("ORDERS")});
        QVERIFY(renamed->data(0, ChangedRole).toBool() && !kept->data(0, ChangedRole).toBool());
        QVERIFY(RedPainted(target, renamed));
        QVERIFY(!RedPainted(target, kept));
        const QStringList orderIndexes = {QStringLiteral("Tables"), QStringLiteral("ORDERS"), QStringLiteral("Indexes")};
        QTreeWidgetItem* indexes = Node(target, orderIndexes);
        // The first index is PK_ORDERS, which has the flag set and whose name cannot be changed.
        // The second, IDX_NOTE, can be renamed.
        target->setCurrentItem(indexes->child(0));
        QVERIFY(offers->edIndexName->isReadOnly());
        target->setCurrentItem(indexes->child(1));
        QVERIFY(!offers->edIndexName->isReadOnly());
        // Small letters and a blank are not allowed in a plain SQL name. The edit box therefore
        // shows the name in double quotes after it has been applied, while the structure gives it
        // back without them.
        offers->edIndexName->setText(QStringLiteral("note index"));
        Click(offers->gbIndex, "btnApply");
        QCOMPARE(offers->edIndexName->text(), QStringLiteral("\"note index\""));
        QCOMPARE(ObjectOf<TConvIndex>(indexes->child(1))->DstName.name(), QStringLiteral("note index"));

        target->setCurrentItem(Node(target, {QStringLiteral("Relations"), QStringLiteral("FK_ORDERS")}));
        QCOMPARE(offers->memoRelationFields->toPlainText(), QStringLiteral("CUSTOMER_ID"));
        QCOMPARE(offers->memoForeignFields->toPlainText(), QStringLiteral("ID"));
        QCOMPARE(offers->lblOnDelete->text(), QStringLiteral("RESTRICT"));
        offers->edRelationName->setText(QStringLiteral("orders of a customer"));
        Click(offers->gbRelation, "btnApply");
        // For a relation the structure's Name carries the quotes itself, unlike the name asked
        // from DstName for the index above.
        QCOMPARE(wizard.structure()->GetRelation(0)->Name, QStringLiteral("\"orders of a customer\""));

        // A name over 31 bytes keeps "Go" from starting, naming it.
        const QString longName = QStringLiteral("CUSTOMERS_OF_THE_NORTHERN_REGION_2024");
        target->setCurrentItem(Node(target, {QStringLiteral("Tables"), QStringLiteral("CUSTOMERS")}));
        // The name has 37 characters, all ASCII and so 37 bytes, six more than allowed. Applying
        // it is accepted; the refusal comes when the run is to start.
        offers->edTableName->setText(longName);
        Click(offers->gbTable, "btnApply");
        BoxAnswerer boxes;
        Click(&wizard, "btnNext");
        QCOMPARE(wizard.currentPage(), 2);
        QCOMPARE(boxes.seen.size(), 1);
        QVERIFY2(boxes.seen.at(0).contains(longName), qPrintable(boxes.seen.at(0)));
        // No run window has closed in this wizard, so the result still has its starting value.
        QCOMPARE(wizard.lastRunResult(), 0);
    }

    // Each row gives a connection string, the database and password read from it, and the form in
    // which it is written again: known keys in capitals and in a fixed order, other keys behind
    // them.
    void connectionStrings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("rebuilt");
        // Braces protect a semicolon inside a value, and a doubled closing brace stands for a
        // single one. {a;b}}c} is thus read as a;b}c and has to get its braces back when it is
        // written. TDS_Version is not one of the known keys and must survive unchanged.
        QTest::newRow("FreeTDS") << QStringLiteral("Driver={FreeTDS};Server=db;Port=1433;Database=shop;UID=sa;PWD={a;b}}c};TDS_Version=7.4")
                                 << QStringLiteral("shop") << QStringLiteral("a;b}c")
                                 << QStringLiteral("DRIVER={FreeTDS};SERVER=db;PORT=1433;DATABASE=shop;UID=sa;PWD={a;b}}c};TDS_Version=7.4");
        QTest::newRow("braced file name") << QStringLiteral("DRIVER={SQLite3};Database={/data/a;b.db}")
                                          << QStringLiteral("/data/a;b.db") << QString()
                                          << QStringLiteral("DRIVER={SQLite3};DATABASE={/data/a;b.db}");
        // Address, Initial Catalog, User ID and Password are other names for SERVER, DATABASE, UID
        // and PWD. They are understood on reading and replaced by the short names on writing.
        QTest::newRow("older keys") << QStringLiteral("Driver={FreeTDS};Address=db;Initial Catalog=shop;User ID=sa;Password=pw")
                                    << QStringLiteral("shop") << QStringLiteral("pw")
                                    << QStringLiteral("DRIVER={FreeTDS};SERVER=db;DATABASE=shop;UID=sa;PWD=pw");
        QTest::newRow("brace in the driver, separators and white space before keys")
            << QStringLiteral("\t;Driver={My }}Driver};;\t Database=shop;\nPWD=pw") << QStringLiteral("shop")
            << QStringLiteral("pw") << QStringLiteral("DRIVER={My }}Driver};DATABASE=shop;PWD=pw");
    }
    void connectionStrings()
    {
        QFETCH(QString, text);
        QFETCH(QString, database);
        QFETCH(QString, password);
        QFETCH(QString, rebuilt);
        const OdbcConnectionFields fields = ParseOdbcConnectionString(text);
        QCOMPARE(fields.database, database);
        QCOMPARE(fields.password, password);
        QCOMPARE(BuildOdbcConnectionString(fields), rebuilt);
        // Reading the rebuilt string has to give equal fields. This is what shows that writing
        // loses nothing, since the first two comparisons look at the database and the password
        // alone.
        QCOMPARE(ParseOdbcConnectionString(rebuilt), fields);
        OdbcConnectionDialog dialog(text);
        QCOMPARE(dialog.connectionString(), rebuilt);
    }

    void connectionDialog()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("scratch.db"));
        const QStringList drivers = OdbcDriverNames();
        // The tests through ODBC depend on a driver installed on the machine and are skipped
        // without it, not failed.
        if (!drivers.contains(QStringLiteral("SQLite3")))
            QSKIP("The SQLite ODBC driver (libsqliteodbc) is not installed");
        // The password is a phrase that occurs nowhere else, so finding it in a message can only
        // mean that the message gave it away.
        OdbcConnectionDialog dialog(QStringLiteral("DRIVER={SQLite3};Database=%1;PWD=hidden word").arg(file));
        auto* driver = Child<QComboBox>(&dialog, "cbDriver");
        if (drivers.contains(QStringLiteral("FreeTDS")))
            QCOMPARE(driver->itemText(0), QStringLiteral("FreeTDS"));
        QCOMPARE(driver->currentText(), QStringLiteral("SQLite3"));
        QCOMPARE(Child<QLineEdit>(&dialog, "edPassword")->echoMode(), QLineEdit::Password);
        // An empty text stands for success. The file need not exist beforehand, because SQLite
        // creates a missing database when it is opened.
        QCOMPARE(dialog.testConnection(), QString());
        // An unknown driver brings the driver manager's refusal. It has to reach the user as a
        // text, but without the password from the connection string.
        driver->setCurrentText(QStringLiteral("No Such Driver"));
        const QString failure = dialog.testConnection();
        QVERIFY(!failure.isEmpty());
        QVERIFY2(!failure.contains(QStringLiteral("hidden word")), qPrintable(failure));

        TConvert wizard(nullptr);
        wizard.sourceTargetPage()->DataSourceCombo->setCurrentIndex(3);
        QVERIFY(wizard.sourceTargetPage()->btnSrcSQL->isVisibleTo(&wizard));
        // The password is part of the connection string for this kind of source, so the separate
        // password box is hidden.
        QVERIFY(!wizard.sourceTargetPage()->srcPass->isVisibleTo(&wizard));
        wizard.sourceTargetPage()->setConnectionString(dialog.connectionString());
        // The page shows the string with the password left out, yet passes on the whole string for
        // connecting. The next line checks that the two are not mixed up.
        QVERIFY(!wizard.sourceTargetPage()->SrcSQLDB->text().contains(QStringLiteral("hidden word")));
        QCOMPARE(wizard.sourceTargetPage()->sourceChoice().location, dialog.connectionString());
    }

    // The second page on a scratch SQLite database with a foreign key, read through ODBC.
    void sourceTreeThroughOdbc()
    {
        if (!OdbcDriverNames().contains(QStringLiteral("SQLite3")))
            QSKIP("The SQLite ODBC driver (libsqliteodbc) is not installed");
        QTemporaryDir folder;
        const QString connection = QStringLiteral("DRIVER={SQLite3};Database=%1").arg(folder.filePath(QStringLiteral("shop.db")));
        {
            // The catalog that creates the tables lives in a block of its own, so that its
            // connection is closed before the wizard reads the file.
            UnixOdbcCatalog scratch(connection);
            scratch.execute(QStringLiteral("create table CUSTOMERS (ID integer primary key, NAME varchar(20))"));
            // The foreign key is declared on the column and gets no name. The test therefore
            // counts the relations further down and does not look one up by name.
            scratch.execute(QStringLiteral("create table ORDERS (ID integer primary key, "
                                           "CUSTOMER_ID integer references CUSTOMERS (ID), NOTE varchar(40))"));
        }
        auto wizard = wizardOnFolder(folder.filePath(QStringLiteral("NEW.FDB")));
        wizard->sourceTargetPage()->DataSourceCombo->setCurrentIndex(3);
        wizard->sourceTargetPage()->setConnectionString(connection);
        BoxAnswerer boxes;
        Click(wizard.get(), "btnNext");
        QCOMPARE(boxes.seen, QStringList());
        QCOMPARE(wizard->currentPage(), 1);
        QTreeWidget* tree = wizard->sourceTreePage()->ObjectsTree;
        QCOMPARE(Children(Node(tree, {QStringLiteral("Tables")})), (QStringList{QStringLiteral("CUSTOMERS"), QStringLiteral("ORDERS")}));
        QCOMPARE(Node(tree, {QStringLiteral("Tables"), QStringLiteral("ORDERS"), QStringLiteral("Fields")})->data(0, CountRole).toInt(), 3);
        QCOMPARE(Children(Node(tree, {QStringLiteral("Relations")})).size(), 1);
        CheckSelectionRules(*wizard);

        // A refused connection opens the connection dialog for one more try.
        wizard->Back();
        // The first pass has already created NEW.FDB, so from here on the wizard has to connect to
        // it.
        wizard->sourceTargetPage()->rbConnect->setChecked(true);
        wizard->sourceTargetPage()->setConnectionString(QStringLiteral("DRIVER={No Such Driver};PWD=hidden word"));
        // Plays the user who corrects the refused connection: another driver, the right file and
        // no password. The password must be cleared, as the string kept by the page is later
        // compared with one that has none.
        boxes.connection = [&](OdbcConnectionDialog& dialog) {
            Child<QComboBox>(&dialog, "cbDriver")->setCurrentText(QStringLiteral("SQLite3"));
            Child<QLineEdit>(&dialog, "edDatabase")->setText(folder.filePath(QStringLiteral("shop.db")));
            Child<QLineEdit>(&dialog, "edPassword")->clear();
            dialog.accept();
        };
        Click(wizard.get(), "btnNext");
        // The single entry is that of the connection dialog. A second one would be an error box,
        // which must not appear once the corrected connection works.
        QVERIFY2(boxes.seen.size() == 1, qPrintable(boxes.seen.join(u'\n')));
        QCOMPARE(wizard->currentPage(), 1);
        // The page keeps the corrected string in the form the dialog writes. The string used at
        // the start is therefore read and written once before the two are compared; this turns
        // Database into DATABASE.
        QCOMPARE(wizard->sourceTargetPage()->connectionString(),
                 BuildOdbcConnectionString(ParseOdbcConnectionString(connection)));
        // Cancelled, the dialog leaves the refusal standing.
        wizard->Back();
        wizard->sourceTargetPage()->setConnectionString(QStringLiteral("DRIVER={No Such Driver};PWD=hidden word"));
        boxes.connection = nullptr;
        // The list still holds the dialog of the try before, and the count of two below is meant
        // for this try alone.
        boxes.seen.clear();
        Click(wizard.get(), "btnNext");
        // First comes the connection dialog, which the answerer cancels, then the error box with
        // the refusal.
        QCOMPARE(boxes.seen.size(), 2);
        QVERIFY(boxes.seen.at(1).startsWith(QStringLiteral("Error: ")));
        QVERIFY2(!boxes.seen.at(1).contains(QStringLiteral("hidden word")), qPrintable(boxes.seen.at(1)));
        QCOMPARE(wizard->currentPage(), 0);
        // The structure read on the earlier, successful passes is gone too, so a refused
        // connection leaves no old tables behind the first page.
        QVERIFY(!wizard->structure());
    }

    void accessSourceNeedsAFile()
    {
        QTemporaryDir folder;
        auto wizard = wizardOnFolder(folder.filePath(QStringLiteral("NEW.FDB")));
        wizard->sourceTargetPage()->DataSourceCombo->setCurrentIndex(0);
        wizard->sourceTargetPage()->DBName->setText(folder.filePath(QStringLiteral("missing.mdb")));
        BoxAnswerer boxes;
        Click(wizard.get(), "btnNext");
        // One box naming the missing file is expected, and the target must not have been created
        // by then, although it was to be a new database.
        QCOMPARE(boxes.seen.size(), 1);
        QVERIFY2(boxes.seen.at(0).contains(QStringLiteral("missing.mdb")), qPrintable(boxes.seen.at(0)));
        QCOMPARE(wizard->currentPage(), 0);
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("NEW.FDB"))));
    }

    void runConvertsFolder()
    {
        QTemporaryDir folder;
        const QString database = folder.filePath(QStringLiteral("NEW.FDB"));
        {
            auto wizard = wizardOnFolder(database);
            wizard->show();
            BoxAnswerer boxes;
            // The wizard is destroyed at the end of this block, which lets go of the database. The
            // queries after it attach to the file by themselves.
            QCOMPARE(run(*wizard), int(TExecForm::ResultOK));
            QCOMPARE(boxes.seen, QStringList());
            QCOMPARE(wizard->currentPage(), 3);
            // The rows come in before the tables are altered and the foreign keys are made, so the
            // order in which the tables are filled need not follow their relations.
            QCOMPARE(m_phases, (QStringList{QStringLiteral("Creating the tables ..."), QStringLiteral("Importing tables' data ..."),
                                            QStringLiteral("Altering the tables ..."), QStringLiteral("Creating the foreign keys ...")}));
            const QStringList lines = LogLines(*wizard);
            // The log names the table as it is called in the target, without the extension the
            // source tree shows.
            QVERIFY(lines.contains(QStringLiteral("Start import data for table B_ORDERS")));
            for (const QString& line : lines)
                QVERIFY2(!line.contains(QStringLiteral("quillborn")), qPrintable(line));
            // The banner, driven tick by tick, then its line.
            QVERIFY(wizard->bannerTimer().isActive());
            // The timer is stopped so that the ticks come from the test alone; otherwise a tick of
            // its own could fall between two checks.
            wizard->bannerTimer().stop();
            wizard->BannerTick();
            QVERIFY(wizard->runLog()->bannerShown());
            // The first tick shows the banner and leaves it three seconds; the second one takes it
            // away and writes the closing line.
            QCOMPARE(wizard->bannerTimer().interval(), 3000);
            const QImage banner = wizard->runLog()->viewport()->grab().toImage();
            QCOMPARE(banner.pixelColor(banner.width() / 2, 2), QColor(Qt::cyan));
            wizard->BannerTick();
            QVERIFY(!wizard->runLog()->bannerShown());
            QCOMPARE(wizard->runLog()->lastLine(), QStringLiteral("Conversion successfully completed!"));
            // Exactly one line may have been added by the two ticks.
            QCOMPARE(LogLines(*wizard).size(), lines.size() + 1);
        }
        QCOMPARE(Rows(database, QStringLiteral("select count(*) from A_BIG")), QStringList{QString::number(BigRows)});
        QCOMPARE(Rows(database, QStringLiteral("select PRICE from B_ORDERS order by ID")),
                 (QStringList{QStringLiteral("10.50"), QStringLiteral("7.25"), QStringLiteral("0.00")}));
    }

    // The default WIN1251 target has no "ü": the row is refused with its text named, the run
    // ends with the warning count instead of the banner, and no "Mller" is stored.
    void unheldCharactersEndTheRunWithAWarning()
    {
        QTemporaryDir folder;
        const QList<Field> fields = {{"ID", 'N', 5, 0}, {"NAME", 'C', 20, 0}};
        // The literal is split before the last letter because a hexadecimal escape takes every hex
        // digit that follows, and "e" is one. Written together, \xdfe would be a single escape too
        // large for a byte.
        QVERIFY(dbffixture::Write(folder.filePath(QStringLiteral("PEOPLE.DBF")),
                                  dbffixture::Table(0x03, fields,
                                                    {Record({"1", "M\xfcller Stra\xdf" "e"}, fields),
                                                     Record({"2", "Plain"}, fields)},
                                                    {}, 0x57)));
        const QString database = folder.filePath(QStringLiteral("NEW.FDB"));
        {
            auto wizard = wizardOnFolder(database);
            wizard->sourceTargetPage()->DBFName->setText(folder.path());
            wizard->sourceTargetPage()->cbCharSet->setCurrentText(QStringLiteral("WIN1251"));
            BoxAnswerer boxes;
            QCOMPARE(run(*wizard), int(TExecForm::ResultOK));
            // The run ends with ResultOK although a row was refused. The banner alone tells a run
            // without warnings from one with them.
            QVERIFY(!wizard->bannerTimer().isActive());
            const QString log = LogLines(*wizard).join(u'\n');
            QVERIFY2(log.contains(QStringLiteral("\"Müller Straße")), qPrintable(log));
            QVERIFY2(wizard->runLog()->lastLine().startsWith(QStringLiteral("Conversion completed with 1 warning")),
                     qPrintable(wizard->runLog()->lastLine()));
        }
        QCOMPARE(Rows(database, QStringLiteral("select ID, trim(NAME) from PEOPLE order by ID")),
                 QStringList{QStringLiteral("2|Plain")});
    }

    // The source is read before the target is created: a damaged table leaves no database
    // behind, and the retry with the table mended creates it.
    void unreadableSourceLeavesNoDatabase()
    {
        QTemporaryDir folder;
        const QString table = folder.filePath(QStringLiteral("BAD.DBF"));
        // Three bytes are far shorter than the 32 bytes with which a dBase file header starts, so
        // the table cannot even be described. The length is passed explicitly so that the array
        // holds exactly these bytes.
        QVERIFY(dbffixture::Write(table, QByteArray("\x03\x7c\x05", 3)));
        const QString database = folder.filePath(QStringLiteral("NEW.FDB"));
        auto wizard = wizardOnFolder(database);
        wizard->sourceTargetPage()->DBFName->setText(folder.path());
        {
            BoxAnswerer boxes;
            Click(wizard.get(), "btnNext");
            QCOMPARE(boxes.seen.size(), 1);
            QVERIFY2(boxes.seen.at(0).contains(QStringLiteral("BAD.DBF")), qPrintable(boxes.seen.at(0)));
        }
        QCOMPARE(wizard->currentPage(), 0);
        QVERIFY(!QFile::exists(database));
        // The mended table takes the place of the damaged one under the same name, and the same
        // wizard is used again. The refusal must therefore have left nothing in it that stands in
        // the way of a second try.
        QVERIFY(dbffixture::Write(table, dbffixture::Table(0x03, BigFields, {Record({"1", "one"}, BigFields)})));
        BoxAnswerer boxes;
        Click(wizard.get(), "btnNext");
        QCOMPARE(boxes.seen, QStringList());
        QCOMPARE(wizard->currentPage(), 1);
        // The target exists as soon as the second page is reached, before any run.
        // exitRemovesCreatedDatabase covers leaving the wizard from here.
        QVERIFY(QFile::exists(database));
    }

    // A failed run removes the database it created, and the retry from the first page creates
    // it again; a database that was there before the run is never removed (failingTable).
    void failedRunRemovesCreatedDatabase()
    {
        QTemporaryDir folder;
        const QList<Field> fields = {{"ID", 'N', 5, 0}};
        // The file name is what gives the trouble: it becomes the name of the table, while the
        // record itself holds a plain number.
        QVERIFY(dbffixture::Write(folder.filePath(QStringLiteral("MÜLLER.DBF")),
                                  dbffixture::Table(0x03, fields, {Record({"1"}, fields)})));
        const QString database = folder.filePath(QStringLiteral("NEW.FDB"));
        auto wizard = wizardOnFolder(database);
        wizard->sourceTargetPage()->DBFName->setText(folder.path());
        // WIN1251 has no "Ü": the table cannot be created.
        wizard->sourceTargetPage()->cbCharSet->setCurrentText(QStringLiteral("WIN1251"));
        {
            BoxAnswerer boxes;
            QCOMPARE(run(*wizard), int(TExecForm::ResultCancel));
            QCOMPARE(boxes.seen.size(), 1);
            QVERIFY2(boxes.seen.at(0).startsWith(QStringLiteral("Error!: ")), qPrintable(boxes.seen.at(0)));
        }
        // The wizard is still alive here, so the removal must not wait for its destruction.
        QVERIFY(!QFile::exists(database));
        QVERIFY2(wizard->runLog()->lastLine().contains(QStringLiteral("was removed")), qPrintable(wizard->runLog()->lastLine()));
        // After this failure the way back leads to the first page and not to the proposals, as the
        // target has to be created anew.
        Click(wizard.get(), "btnBack");
        QCOMPARE(wizard->currentPage(), 0);
        wizard->sourceTargetPage()->cbCharSet->setCurrentText(QStringLiteral("UTF8"));
        BoxAnswerer boxes;
        QCOMPARE(run(*wizard), int(TExecForm::ResultOK));
        QCOMPARE(boxes.seen, QStringList());
        // The wizard must let go of the database before the query attaches to it. The same is done
        // in exitRemovesCreatedDatabase.
        wizard.reset();
        QCOMPARE(Rows(database, QStringLiteral("select ID from \"MÜLLER\"")), QStringList{QStringLiteral("1")});
    }

    // Leaving the wizard after the target was created and before any run removes it again.
    void exitRemovesCreatedDatabase()
    {
        QTemporaryDir folder;
        const QString database = folder.filePath(QStringLiteral("NEW.FDB"));
        auto wizard = wizardOnFolder(database);
        // Shown so that the check after leaving means something: a window never shown would be
        // invisible anyway.
        wizard->show();
        Click(wizard.get(), "btnNext");
        QCOMPARE(wizard->currentPage(), 1);
        QVERIFY(QFile::exists(database));
        {
            BoxAnswerer boxes;
            boxes.answers = {QMessageBox::Yes};
            Click(wizard.get(), "btnExit");
            QVERIFY(!wizard->isVisible());
        }
        QVERIFY(!QFile::exists(database));
        // The first wizard object still exists at this point, closed but not destroyed. Creating
        // the same file again works all the same, so leaving must have given up the database
        // completely.
        auto retry = wizardOnFolder(database);
        BoxAnswerer boxes;
        QCOMPARE(run(*retry), int(TExecForm::ResultOK));
        QCOMPARE(boxes.seen, QStringList());
        retry.reset();
        QCOMPARE(Rows(database, QStringLiteral("select count(*) from B_ORDERS")), QStringList{QStringLiteral("3")});
    }

    // A NONE target stores the bytes it is given: it gets the source's own code page, so twenty
    // Cyrillic letters of a WIN1251 file fill a CHAR(20) as they filled the file's field.
    void noneTargetTakesSourceBytes()
    {
        QTemporaryDir folder;
        const QList<Field> fields = {{"ID", 'N', 5, 0}, {"NAME", 'C', 20, 0}};
        // Four bytes repeated five times give 20 bytes, exactly the length of NAME. Stored as
        // UTF-8 the same letters would need 40 bytes and would not fit.
        const QByteArray pike = QByteArray("\xd9\xf3\xea\xe0").repeated(5);
        QVERIFY(dbffixture::Write(folder.filePath(QStringLiteral("FISH.DBF")),
                                  dbffixture::Table(0x03, fields, {Record({"1", pike}, fields)}, {}, 0xC9)));
        const QString database = folder.filePath(QStringLiteral("NEW.FDB"));
        {
            auto wizard = wizardOnFolder(database);
            wizard->sourceTargetPage()->DBFName->setText(folder.path());
            wizard->sourceTargetPage()->cbCharSet->setCurrentText(QStringLiteral("NONE"));
            BoxAnswerer boxes;
            QCOMPARE(run(*wizard), int(TExecForm::ResultOK));
            QCOMPARE(boxes.seen, QStringList());
            // The running banner timer shows that the run ended without a warning, which the
            // result alone would not tell.
            QVERIFY2(wizard->bannerTimer().isActive(), qPrintable(LogLines(*wizard).join(u'\n')));
        }
        // octet_length counts the stored bytes, so 20 proves that the text was not widened on its
        // way; the third column proves that the letters are still the right ones.
        const QString sql = QStringLiteral("select ID, octet_length(NAME), NAME from FISH");
        QCOMPARE(Rows(database, sql, QStringLiteral("WIN1251")),
                 QStringList{QStringLiteral("1|20|") + QStringLiteral("Щука").repeated(5)});
    }

    // A whole number of 10 to 18 digits is planned as BIGINT: the type box shows it, and it can
    // be chosen again after another type.
    void bigintInTheTypeBox()
    {
        QTemporaryDir folder;
        auto wizard = wizardOnFolder(folder.filePath(QStringLiteral("NEW.FDB")));
        BoxAnswerer boxes;
        Click(wizard.get(), "btnNext");
        Click(wizard.get(), "btnNext");
        QCOMPARE(wizard->currentPage(), 2);
        TOffersPage* offers = wizard->offersPage();
        QTreeWidget* target = offers->TargetTree;
        target->setCurrentItem(Node(target, {QStringLiteral("Tables"), QStringLiteral("B_ORDERS.DBF"),
                                             QStringLiteral("Fields"), QStringLiteral("ID")}));
        QCOMPARE(offers->cbDstType->currentText(), QStringLiteral("BIGINT"));
        // Setting the index changes what the box shows, and the signal, which Qt does not send for
        // a change by code, makes the page act on it. A user's choice does both.
        const auto choose = [offers](const QString& type) {
            offers->cbDstType->setCurrentIndex(offers->cbDstType->findText(type));
            emit offers->cbDstType->textActivated(type);
        };
        choose(QStringLiteral("NUMERIC"));
        QVERIFY(offers->spinLength->isVisibleTo(offers->gbField));
        choose(QStringLiteral("BIGINT"));
        QCOMPARE(offers->cbDstType->currentText(), QStringLiteral("BIGINT"));
        // Table 1 is B_ORDERS and its field 0 is ID. Having been NUMERIC in between, the field
        // must have dropped length and precision again, or they would turn up in the column's
        // text.
        auto* field = wizard->structure()->GetTable(1)->GetField(0);
        QCOMPARE(field->GetDstType(), QStringLiteral("BIGINT"));
        QVERIFY(!field->DstHasLength() && !field->DstHasPrec());
        QVERIFY(!offers->spinLength->isVisibleTo(offers->gbField));
        QCOMPARE(static_cast<TIBTargetField*>(field)->ColumnText(), QStringLiteral("ID BIGINT"));
    }

    // The type box offers what the target's dialect holds: a dialect 1 database is offered
    // neither BIGINT nor TIME, and its ten-digit whole number is proposed as DOUBLE PRECISION.
    void typeBoxFollowsTheDialect_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QString>("proposal");
        // The comparison includes the order, so this list also fixes how the types are sorted in
        // the box.
        const QStringList types = {"SMALLINT", "INTEGER",   "BIGINT", "FLOAT", "DOUBLE PRECISION", "NUMERIC",
                                   "DATE",     "TIME",      "TIMESTAMP", "CHAR", "VARCHAR", "BLOB"};
        QStringList dialect1 = types;
        dialect1.removeAll(QStringLiteral("BIGINT"));
        dialect1.removeAll(QStringLiteral("TIME"));
        QTest::newRow("dialect 1") << 1 << dialect1 << "DOUBLE PRECISION";
        QTest::newRow("dialect 3") << 3 << types << "BIGINT";
    }
    void typeBoxFollowsTheDialect()
    {
        QFETCH(int, dialect);
        QFETCH(QStringList, types);
        QFETCH(QString, proposal);
        // The dialect is a property of the database, so the test makes one with the wanted dialect
        // and lets the wizard connect to it. Creating the target through the wizard would not
        // leave that choice to the test.
        testsupport::TempDatabase database({}, QStringLiteral("UTF8"), 8192, dialect);
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        auto wizard = wizardOnFolder(database.path(), false);
        BoxAnswerer boxes;
        Click(wizard.get(), "btnNext");
        Click(wizard.get(), "btnNext");
        QCOMPARE(wizard->currentPage(), 2);
        TOffersPage* offers = wizard->offersPage();
        offers->TargetTree->setCurrentItem(Node(offers->TargetTree, {QStringLiteral("Tables"), QStringLiteral("B_ORDERS.DBF"),
                                                                     QStringLiteral("Fields"), QStringLiteral("ID")}));
        QStringList offered;
        for (int i = 0; i < offers->cbDstType->count(); ++i)
            offered << offers->cbDstType->itemText(i);
        QCOMPARE(offered, types);
        QCOMPARE(offers->cbDstType->currentText(), proposal);
        QCOMPARE(boxes.seen, QStringList());
    }

    // STOP, or the run window closed as the program's ending closes every open dialog (on a
    // termination signal), ends the copy and keeps the rows copied until then.
    void stopDuringData_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("STOP") << "STOP";
        QTest::newRow("window closed") << "close";
    }
    void stopDuringData()
    {
        QFETCH(QString, how);
        QTemporaryDir folder;
        const QString database = folder.filePath(QStringLiteral("NEW.FDB"));
        // Declared outside the block because the record number read from the log is needed after
        // the wizard is gone, for comparing it with the rows in the database.
        std::optional<convertertest::StopLine> stop;
        {
            auto wizard = wizardOnFolder(database);
            BoxAnswerer boxes;
            // The stop is asked for as soon as the log says that the big table has begun. Both
            // calls are queued: the signal arrives in the middle of the copying code, and the
            // queued call is carried out when the run next handles events, as a real click would
            // be.
            connect(wizard.get(), &TConvert::logged, wizard.get(), [&](const QString& text) {
                if (text.startsWith(QStringLiteral("Start import data for table A_BIG")))
                    if (auto* form = wizard->findChild<TExecForm*>()) {
                        if (how == QLatin1String("STOP"))
                            QMetaObject::invokeMethod(Child<QPushButton>(form, "btnStop"), "click", Qt::QueuedConnection);
                        else
                            QMetaObject::invokeMethod(form, "reject", Qt::QueuedConnection);
                    }
            });
            QCOMPARE(run(*wizard), int(TExecForm::ResultAbort));
            const QStringList lines = LogLines(*wizard);
            QCOMPARE(lines.last(), QStringLiteral("Process was interrupted by user!"));
            // The line before the last one says in which table and at which record the copy ended,
            // and how many rows were kept.
            stop = convertertest::ReadStopLine(lines.at(lines.size() - 2));
            QVERIFY2(stop && stop->table == QStringLiteral("A_BIG.DBF"), qPrintable(lines.at(lines.size() - 2)));
            // The stop was waiting from the start of the table, so it has to take effect within
            // the first batch. No record of this table is refused, hence the number kept equals
            // the number read.
            QVERIFY(stop->record >= 1 && stop->record <= ConversionHost::RowsBetweenEvents);
            QCOMPARE(stop->kept, stop->record);
            QCOMPARE(m_phases.last(), QStringLiteral("Please wait for exit conversion ..."));
            QVERIFY(!lines.contains(QStringLiteral("Start import data for table B_ORDERS")));
            QVERIFY(!lines.contains(QStringLiteral("Import additional information ...")));
            QVERIFY(!lines.contains(QStringLiteral("Import relations ...")));
            QVERIFY(!wizard->bannerTimer().isActive());
        }
        // STOP ends the table's copy at the next batch of rows, which are kept.
        QCOMPARE(Rows(database, QStringLiteral("select count(*), max(ID) from A_BIG")),
                 QStringList{QStringLiteral("%1|%1").arg(stop->record)});
        // The table is there but empty, because all tables are created before the first row is
        // copied.
        QCOMPARE(Rows(database, QStringLiteral("select count(*) from B_ORDERS")), QStringList{QStringLiteral("0")});
    }

    // A table whose every record is refused on reading takes STOP at the next batch of records,
    // the log saying how many were refused; left to run, the window keeps the last lines, says
    // how many it holds back and where the whole log is, and the log file holds every line.
    void refusedRecordsKeepTheRunAnswering_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::newRow("STOP") << true;
        QTest::newRow("to the end") << false;
    }
    void refusedRecordsKeepTheRunAnswering()
    {
        QFETCH(bool, stop);
        // One line per refused record makes more lines than the window holds: even without the
        // other messages, three batches' worth of them have to be held back.
        const int count = RunLogModel::MaxLines + 3 * ConversionHost::RowsBetweenEvents;
        QTemporaryDir source;
        QList<QByteArray> records;
        const QList<Field> fields = {{"ID", 'N', 6, 0}, {"DAY", 'D', 8, 0}};
        // The month 13 makes the text no date, so each record is refused when it is read.
        for (int i = 1; i <= count; ++i)
            records << Record({QByteArray::number(i), "20231301"}, fields);
        QVERIFY(dbffixture::Write(source.filePath(QStringLiteral("ODD.DBF")), dbffixture::Table(0x03, fields, records)));
        QTemporaryDir folder;
        const QString database = folder.filePath(QStringLiteral("NEW.FDB"));
        auto wizard = wizardOnFolder(database);
        wizard->sourceTargetPage()->DBFName->setText(source.path());
        wizard->runLog()->resize(600, 300);
        BoxAnswerer boxes;
        // The click is queued when the first refusal is logged. It can take effect only if the run
        // handles events between refused records too, and not merely after stored ones.
        connect(wizard.get(), &TConvert::logged, wizard.get(), [&](const QString& text) {
            if (stop && text.startsWith(QStringLiteral("Record 1 of ODD.DBF was refused")))
                if (auto* form = wizard->findChild<TExecForm*>())
                    QMetaObject::invokeMethod(Child<QPushButton>(form, "btnStop"), "click", Qt::QueuedConnection);
        });
        QCOMPARE(run(*wizard), int(stop ? TExecForm::ResultAbort : TExecForm::ResultOK));
        TRunLog& log = *wizard->runLog();
        log.flush();
        const QStringList lines = log.lines();
        const QString first = QStringLiteral("Record 1 of ODD.DBF was refused: The text \"20231301\" of the field DAY is "
                                             "not a date.");
        if (stop) {
            const std::optional<convertertest::StopLine> line = convertertest::ReadStopLine(lines.at(lines.size() - 2));
            QVERIFY2(line && line->table == QStringLiteral("ODD.DBF"), qPrintable(lines.at(lines.size() - 2)));
            QVERIFY(line->record >= 1 && line->record <= ConversionHost::RowsBetweenEvents);
            // Nothing could be stored, so the records read and the records refused must be the
            // same number.
            QCOMPARE(line->kept, 0);
            QCOMPARE(line->refused, line->record);
            QCOMPARE(log.heldBack(), 0);
            QVERIFY(lines.contains(first));
            return;
        }
        QVERIFY(lines.contains(QStringLiteral("Records of ODD.DBF refused: %1 of %1.").arg(count)));
        QCOMPARE(lines.last(), QStringLiteral("Conversion completed with %1 warning(s): see the red lines above and the "
                                              "whole log in %2.")
                                   .arg(count)
                                   .arg(QDir::toNativeSeparators(TRunLog::logFilePath())));
        // The window is filled to its limit. The first refusal has been pushed out of it, while
        // the summary and the closing line, which come last, are still there.
        QCOMPARE(lines.size(), RunLogModel::MaxLines);
        QVERIFY(log.heldBack() > 0);
        QVERIFY(!lines.contains(first));
        QVERIFY2(log.heldBackText().startsWith(QStringLiteral("%1 earlier lines are not shown here; the whole log is in ")
                                                   .arg(log.heldBack())),
                 qPrintable(log.heldBackText()));
        // The notice about the held back lines takes the first row of the view but does not count
        // among the log's own lines.
        QCOMPARE(log.model()->index(0, 0).data().toString(), log.heldBackText());
        QFile file(TRunLog::logFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList written = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        // Lines held back and lines shown together make up the file, and the file from that
        // position on is the same as the window. This also means that the file holds this log
        // alone and nothing from earlier ones.
        QCOMPARE(written.size(), log.heldBack() + lines.size());
        QCOMPARE(written.mid(int(log.heldBack())), lines);
        QVERIFY(written.contains(first));
        const qsizetype refused = std::count_if(written.begin(), written.end(), [](const QString& line) {
            return line.startsWith(QStringLiteral("Record ")) && line.contains(QStringLiteral(" of ODD.DBF was refused: "));
        });
        QCOMPARE(refused, count);
    }

    void failingTable()
    {
        // The existing table has the name the wizard wants to give to the second one, so the run
        // meets the collision after it has started.
        testsupport::TempDatabase database(QStringLiteral("create table B_ORDERS (X integer);\ncommit;\n"));
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        auto wizard = wizardOnFolder(database.path(), false);
        BoxAnswerer boxes;
        QCOMPARE(run(*wizard), int(TExecForm::ResultCancel));
        const QString error = QStringLiteral("Table B_ORDERS already exist");
        // The first box is the question about the collision, which the answerer cancels by
        // default. The second is the error that ends the run.
        QCOMPARE(boxes.seen.size(), 2);
        QVERIFY(boxes.seen.at(0).startsWith(QStringLiteral("Collision: The table B_ORDERS is already exist.")));
        QCOMPARE(boxes.seen.at(1), QStringLiteral("Error!: ") + error);
        QCOMPARE(wizard->runLog()->lastLine(), error);
        QVERIFY(!LogLines(*wizard).contains(QStringLiteral("Import data ...")));
        QVERIFY(!wizard->bannerTimer().isActive());
    }

    void writeToLogUnticked()
    {
        QTemporaryDir folder;
        auto wizard = wizardOnFolder(folder.filePath(QStringLiteral("NEW.FDB")));
        // The box is unticked at the first line that is logged. That line is already recorded, and
        // none of the later ones may be, although the run goes on to its end.
        connect(wizard.get(), &TConvert::logged, wizard.get(), [&] {
            if (auto* form = wizard->findChild<TExecForm*>())
                Child<QCheckBox>(form, "cbWriteLog")->setChecked(false);
        });
        QCOMPARE(run(*wizard), int(TExecForm::ResultOK));
        QCOMPARE(LogLines(*wizard), QStringList{QStringLiteral("Import tables ...")});
        QVERIFY(!wizard->logOn());
        // A later run window shows that nothing is recorded.
        TExecForm next(*wizard, *wizard->structure(), true);
        // The setting is kept by the wizard and not by the run window, so a new window has to
        // start with the box unticked.
        QVERIFY(!Child<QCheckBox>(&next, "cbWriteLog")->isChecked());
    }

    void importDataUnticked()
    {
        QTemporaryDir folder;
        const QString database = folder.filePath(QStringLiteral("NEW.FDB"));
        {
            auto wizard = wizardOnFolder(database);
            // The proposals can be changed once the third page is reached, hence the function
            // passed to run.
            QCOMPARE(run(*wizard, [](TConvert& shown) { shown.offersPage()->cbImportData->setChecked(false); }),
                     int(TExecForm::ResultOK));
            QVERIFY(!m_phases.contains(QStringLiteral("Importing tables' data ...")));
            // Of the four phases of a full run, the import of the data is left out and the other
            // three remain.
            QCOMPARE(m_phases.size(), 3);
            const QStringList lines = LogLines(*wizard);
            QVERIFY(lines.contains(QStringLiteral("Import tables ...")));
            QVERIFY(lines.contains(QStringLiteral("Import relations ...")));
            for (const QString& line : lines)
                QVERIFY2(!line.startsWith(QStringLiteral("Import data")) && !line.startsWith(QStringLiteral("Start import data")),
                         qPrintable(line));
        }
        // The table is created all the same, and it has no rows.
        QCOMPARE(Rows(database, QStringLiteral("select count(*) from B_ORDERS")), QStringList{QStringLiteral("0")});
    }

    void exitAsksFirst()
    {
        QTemporaryDir folder;
        auto wizard = wizardOnFolder(folder.filePath(QStringLiteral("NEW.FDB")));
        wizard->show();
        Click(wizard.get(), "btnNext");
        QCOMPARE(wizard->currentPage(), 1);
        // A change to the structure that a fresh reading of the source would lose. It shows that
        // answering No keeps the work done so far.
        wizard->structure()->GetTable(0)->SetConvert(false);
        BoxAnswerer boxes;
        // The first click on the button takes No and the second one Yes.
        boxes.answers = {QMessageBox::No, QMessageBox::Yes};
        Click(wizard.get(), "btnExit");
        QCOMPARE(boxes.seen, QStringList{QStringLiteral("Confirmation: Are you sure you wish to quit Ferrim")});
        QVERIFY(wizard->isVisible());
        QCOMPARE(wizard->currentPage(), 1);
        QCOMPARE(wizard->sourceTargetPage()->DBFName->text(), m_folder.path());
        QVERIFY(wizard->structure() && !wizard->structure()->GetTable(0)->Convert);
        Click(wizard.get(), "btnExit");
        QVERIFY(!wizard->isVisible());
        // Leaving gives up the structure as well as closing the window.
        QVERIFY(!wizard->structure());
    }
};

// Builds the application object that widgets need and runs the private slots in the order in which
// they are declared. The include that follows brings in the code generated for the Q_OBJECT class,
// which is needed here because the class is defined in a source file and not in a header.
QTEST_MAIN(TestConvertWizard)
#include "tst_convertwizard.moc"
