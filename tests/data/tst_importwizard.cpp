// The import wizard offscreen: a ";" file starts step 2 delimited with ";" (3B), hexadecimal
// separators and their refusal, each step's "&Next >" rule, mapping by clicks in the preview;
// and the whole path from a data grid: wizard, progress window, rows in the table, the grid
// read again, a confirmed cancel whose pending lines are rolled back.
#include "../model/ConnectionFixture.h"
#include "data/ResultModel.h"
#include "data/ui/DataRegistration.h"
#include "data/ui/ImportData.h"
#include "data/ui/TBisASCIIPreview.h"
#include "data/ui/TDataFrame.h"
#include "data/ui/TfrmImportProgress.h"
#include "data/ui/TfrmImportWizard.h"
#include "data/ui/TfrmExport.h"
#include "support/BoxAnswers.h"
#include "support/TempDatabase.h"
#include "support/TimeBounds.h"
#include "shell/ui/TjxChildForm.h"

#include "fb/Attachment.h"
#include "fb/Numeric.h"
#include "model/BackgroundConnection.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "kito/ui/MessageBoxes.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QTableView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>
#include <thread>

using data::TBisASCIIPreview;
using data::TBisPreviewMode;
using data::TfrmImportWizard;

namespace {

// Both tables take their columns from this one text, so a row of HARD can be compared with its
// copy column by column. The INSERT statements of the schema that name no columns rely on the
// order given here.
const QString HardColumns = QStringLiteral(
    "(ID INTEGER NOT NULL PRIMARY KEY, TXT VARCHAR(100), BIG BIGINT, MONEY NUMERIC(18,4), DBL DOUBLE PRECISION,\n"
    "  FLAG BOOLEAN, D DATE, T TIME, TS TIMESTAMP, W1252 VARCHAR(40) CHARACTER SET WIN1252,\n"
    "  RAW VARCHAR(40) CHARACTER SET NONE)");

// Hard values, then plain rows to pass the grid's first page. The doubles are bound (see
// initTestCase): the server's reading of a literal is not always the nearest double.
const QString Schema = QStringLiteral(
    "CREATE TABLE ITEMS (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30), BORN DATE);\n"
    "CREATE TABLE HARD %1;\n"
    "CREATE TABLE HARD_COPY %1;\n"
    "INSERT INTO HARD (ID) VALUES (1);\n"
    "INSERT INTO HARD VALUES (2, '', 0, 0, NULL, FALSE, '2024-02-29', '00:00:00', '2024-02-29 00:00:00', '', '');\n"
    "INSERT INTO HARD VALUES (3, '  ', 1, 0.0001, NULL, TRUE, '2024-01-02', '12:00:00', '2024-01-02 12:00:00.5', ' ', ' ');\n"
    "INSERT INTO HARD VALUES (4, 'say \"hi\"; it''s, a|b' || ASCII_CHAR(9) || 'tab' || ASCII_CHAR(13) || ASCII_CHAR(10)\n"
    "  || 'next line' || ASCII_CHAR(10) || 'and LF', -1, -0.0001, NULL, NULL, NULL, NULL, NULL, 'quote \"', '; ,');\n"
    "INSERT INTO HARD VALUES (5, 'Ελληνικά Кириллица 漢字 😀', 9223372036854775807, 99999999999999.9999, NULL, TRUE,\n"
    "  '9999-12-31', '23:59:59.9999', '9999-12-31 23:59:59.9999', _UTF8 'café € œ', 'bytes');\n"
    "INSERT INTO HARD VALUES (6, ' leading and trailing ', -9223372036854775808, -99999999999999.9999, NULL, FALSE,\n"
    "  '0001-01-01', '00:00:00.0001', '0001-01-01 00:00:00.0001', _UTF8 'Ÿ', NULL);\n"
    "SET TERM ^;\n"
    "EXECUTE BLOCK AS DECLARE I INTEGER = 7; BEGIN\n"
    "  WHILE (I <= 260) DO BEGIN\n"
    "    INSERT INTO HARD VALUES (:I, 'row ' || :I, :I * 1000003, :I * 1.0001, NULL, MOD(:I, 2) = 0,\n"
    "      DATEADD(:I DAY TO DATE '2000-01-01'), DATEADD(:I SECOND TO TIME '00:00:00'),\n"
    "      DATEADD(:I SECOND TO TIMESTAMP '2000-01-01 00:00:00'), 'w' || :I, 'n' || :I);\n"
    "    I = I + 1; END\n"
    "END^\n"
    "SET TERM ;^\n"
    "COMMIT;\n").arg(HardColumns);

// The doubles of the hard rows, by ID; others get I / 3.
const QList<std::pair<int, double>> HardDoubles{{2, -0.0}, {3, 0.1}, {5, 1.7976931348623157e308}, {6, 1e-307},
                                                 {4, 4.9406564584124654e-324}};

// The columns the hard rows are compared by.
const QStringList HardNames{"ID", "TXT", "BIG", "MONEY", "DBL", "FLAG", "D", "T", "TS", "W1252", "RAW"};

// Looks a widget up by type and object name together, and gives null when no descendant matches
// both. The tests use the result at once without a check, so a widget renamed in the wizard has to
// be renamed here too.
template <typename T>
T* child(QWidget& parent, const char* name)
{
    return parent.findChild<T*>(QLatin1String(name));
}

// Clicks the middle of the preview's column with that number.
void clickColumn(TBisASCIIPreview& preview, int column)
{
    // A column is given by its number, counted from 1. The QVERIFY returns from this helper alone:
    // the test is marked as failed, but the caller goes on with its next line as if the click had
    // been made.
    const auto bounds = data::ColumnBounds(preview.separators(), column);
    QVERIFY(bounds);
    // The middle of the column keeps the click clear of the separators on both sides, whatever the
    // font's width. Nothing scrolls here, so the column has to lie within the visible part of the
    // preview.
    const int x = (preview.pixelOf(bounds->first) + preview.pixelOf(bounds->second)) / 2;
    QTest::mouseClick(preview.viewport(), Qt::LeftButton, {}, QPoint(x, 25));
}

// With ORV_REVIEW_DIR set, keeps a picture of the window there for a person to look at.
void keepForReview(QWidget& window, const QString& name)
{
    // Without the variable the string is empty and nothing is drawn or written. The result of
    // saving is not looked at, so a picture can not decide whether a test passes.
    const QString folder = qEnvironmentVariable("ORV_REVIEW_DIR");
    if (!folder.isEmpty())
        window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace

// The tests share one database and Qt Test runs them in the order they are declared. HARD is
// written in initTestCase and read from then on. ITEMS and HARD_COPY change from test to test: a
// test either empties its table before its import or relies on the ones before it to have left it
// empty, as aGridImportsThroughTheWizard does. IDs are primary keys, so rows left over would make
// the lines with the same IDs fail.
class ImportWizardTest : public QObject {
    Q_OBJECT
private:
    // Holds the import files, the logs and the exported CSV. The directory goes with the test
    // object, so a test that writes the same name again replaces the file, and different names
    // keep files apart that have to live side by side.
    QTemporaryDir m_files;
    std::unique_ptr<testsupport::TempDatabase> m_database;

    QString writeLines(const QString& name, int count)
    {
        const QString path = m_files.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        for (int i = 1; i <= count; ++i)
            file.write(QByteArray::number(i) + ";name " + QByteArray::number(i * 7) + ";2026-12-14\n");
        // The file is flushed and closed when the QFile goes out of scope on return, so the caller
        // can hand the path to the wizard straight away.
        return path;
    }

    // Runs the statement on a connection of its own and reads what it returns; committed.
    template <typename Read>
    auto withOtherConnection(const QString& sql, Read read)
    {
        // A separate attachment sees what other connections have committed and nothing they still
        // hold pending. That makes the counts read through it a proof of the commit, which a count
        // on the grid's own connection would not be.
        fb::Attachment other = fb::Attachment::attach(
            m_database->path(), model::attachParameters(testfixture::embeddedSettings(m_database->path())));
        fb::Transaction transaction(other);
        transaction.start();
        fb::Statement statement(other);
        statement.prepare(transaction, sql);
        statement.execute();
        // The reader runs while the statement and its transaction are still open. Its result is
        // kept by value, because the statement is gone once this method returns.
        const auto result = read(statement);
        transaction.commit();
        return result;
    }

    // The COUNT(*) of a SELECT COUNT; 0 for other statements.
    int onOtherConnection(const QString& sql)
    {
        // The column count is asked first because a DELETE returns no columns and there is nothing
        // to fetch. This lets the same helper empty a table and count its rows.
        return withOtherConnection(sql, [](fb::Statement& statement) {
            return statement.columnCount() > 0 && statement.fetch() ? int(statement.getInt64(0).value_or(-1)) : 0;
        });
    }

    int committedRows() { return onOtherConnection(QStringLiteral("SELECT COUNT(*) FROM ITEMS")); }

    // Rows of HARD and the copy that differ in any of the columns (or are missing on one side).
    int hardRowsDiffering(const QString& copy, const QStringList& columns)
    {
        // Builds one condition per column, such as "a.ID IS DISTINCT FROM c.ID OR a.TXT IS
        // DISTINCT FROM c.TXT". IS DISTINCT FROM treats two NULLs as equal and NULL against a
        // value as different, where "<>" would give NULL and hide the row. The list needs at least
        // one name, or WHERE is left without a condition.
        QStringList differs;
        for (const QString& name : columns)
            differs << QStringLiteral("a.%1 IS DISTINCT FROM c.%1").arg(name);
        // The full join keeps rows that exist on one side, with NULLs for the other. Such a row is
        // counted for sure when ID is among the columns, since ID is not NULL; compared by another
        // column alone, it is missed where that column is NULL.
        return onOtherConnection(QStringLiteral("SELECT COUNT(*) FROM HARD a FULL JOIN %1 c ON a.ID = c.ID WHERE %2")
                                     .arg(copy, differs.join(QStringLiteral(" OR "))));
    }

    // -0.0 and 0.0 compare equal in SQL: the sign is read apart.
    bool negativeZeroKept(const QString& copy)
    {
        // Row 2 is the one that got -0.0 in initTestCase. A missing row or a NULL gives false, and
        // so does a plain 0.0, whose sign bit is clear.
        return withOtherConnection(QStringLiteral("SELECT DBL FROM %1 WHERE ID = 2").arg(copy), [](fb::Statement& statement) {
            const std::optional<double> value = statement.fetch() ? statement.getDouble(0) : std::nullopt;
            return value && *value == 0 && std::signbit(*value);
        });
    }

    // Gives a frame whose first page has arrived, or null after 20 seconds. The frame has no
    // parent: the caller owns it, and the wizards and progress windows found below it go when it
    // goes.
    std::unique_ptr<data::TDataFrame> openTable(const QString& table)
    {
        auto frame = std::make_unique<data::TDataFrame>();
        frame->resize(700, 400);
        frame->SetConnectionSettings(testfixture::embeddedSettings(m_database->path()), {});
        // An error while opening does not end the wait below, so it is printed here; otherwise a
        // timeout would be all there is to see.
        frame->OnDataError = [](const QString& message) { qWarning() << "data error:" << message; };
        frame->SetTableName(table);
        // The spy has to exist before OpenData is called, or a signal sent early would go unseen.
        // Its wait looks for an emission that comes after the wait began, so it relies on the data
        // being opened through the event loop.
        QSignalSpy opened(frame.get(), &data::TDataFrame::dataOpened);
        frame->OpenData();
        if (!opened.wait(20000))
            return nullptr;
        return frame;
    }

    // Imports the file into the frame's table through the grid's wizard, taking every setting
    // as the wizard proposes it: the user only chooses the file and clicks on.
    data::TfrmImportProgress* importWithDefaults(data::TDataFrame& frame, const QString& file)
    {
        // Null stands for any step that did not work: no wizard, a step that can not be left, no
        // progress window, or a grid that was not read again in time. The callers check the
        // pointer before they look at the result.
        data::TfrmImportWizard* wizard = data::ImportData(frame, frame.GetExportTitle());
        if (!wizard)
            return nullptr;
        wizard->chooseFile(file);
        for (int step = 0; step < TfrmImportWizard::StepCount - 1; ++step) {
            // A click on a disabled button does nothing, so without this check the loop would run
            // out on the wrong step and the failure would show up later and elsewhere. On the
            // mapping step "&Next >" needs a mapped field, and no field is clicked here: the
            // wizard has to have proposed the mapping itself.
            if (!wizard->NextB()->isEnabled()) {
                qWarning("\"&Next >\" is disabled on step %d", wizard->StepIndex() + 1);
                return nullptr;
            }
            wizard->NextB()->click();
        }
        // Created before the click, because the grid is read again at the end of the run and that
        // signal is what tells this method that the import is over.
        QSignalSpy reopened(&frame, &data::TDataFrame::dataOpened);
        wizard->FinishB()->click();
        // The window is created within the click, so it can be looked up without waiting. The
        // search takes the first one below the frame's window, which is the right one as long as
        // the frame has run a single import.
        auto* progress = frame.window()->findChild<data::TfrmImportProgress*>();
        if (!progress || !reopened.wait(60000))
            return nullptr;
        return progress;
    }

    // Steps the wizard to the mapping step and maps ID, NAME and BORN to columns 1 to 3.
    void mapAll(TfrmImportWizard& wizard)
    {
        // Three clicks lead from the first step, index 0, over separators and formats to the
        // mapping step, index 3. A file has to be chosen before, since "&Next >" is disabled
        // without one. A failed check in here returns from this helper and not from the test.
        wizard.NextB()->click();
        wizard.NextB()->click();
        wizard.NextB()->click();
        QCOMPARE(wizard.StepIndex(), 3);
        auto* fieldName = child<QComboBox>(wizard, "FieldNameC");
        // One number serves as the field's place in the list and as the file's column, which holds
        // because these files have their columns in the order ID, NAME, BORN. The field comes
        // first: choosing it puts the preview into its selecting mode, and the click then gives
        // that field its column.
        for (int i = 1; i <= 3; ++i) {
            fieldName->setCurrentIndex(i);
            clickColumn(*wizard.preview(), i);
        }
        QVERIFY(wizard.NextB()->isEnabled());
        wizard.NextB()->click();
        QCOMPARE(wizard.StepIndex(), 4);
    }

private slots:
    void initTestCase()
    {
        qRegisterMetaType<data::TextImportResult>();
        // Created here and not in the constructor, so that a database that can not be set up fails
        // with its error text. When initTestCase fails, Qt Test skips the tests that need it.
        m_database = std::make_unique<testsupport::TempDatabase>(Schema);
        QVERIFY2(m_database->isValid(), qPrintable(m_database->errorText()));
        fb::Attachment attachment = fb::Attachment::attach(
            m_database->path(), model::attachParameters(testfixture::embeddedSettings(m_database->path())));
        fb::Transaction transaction(attachment);
        transaction.start();
        fb::Statement update(attachment);
        // Prepared once and executed for each row with new values. Parameter 0 is the double and
        // parameter 1 the ID, in the order of the question marks.
        update.prepare(transaction, QStringLiteral("UPDATE HARD SET DBL = ? WHERE ID = ?"));
        // These are the rows the schema's loop inserted, 7 to 260. Thirds have no short decimal
        // form for most IDs, so a double written with too few digits comes back different: row 7
        // holds 2.3333333333333335.
        for (int id = 7; id <= 260; ++id) {
            update.setParameter(0, fb::ParameterValue(id / 3.0));
            update.setParameter(1, fb::ParameterValue(qint64(id)));
            update.execute(transaction);
        }
        // Rows 2 to 6 get the edge values: negative zero, the smallest and the largest positive
        // double among them. Row 1 is in neither loop and keeps its NULL, so the round trip also
        // covers an empty cell in this column.
        for (const auto& [id, value] : HardDoubles) {
            update.setParameter(0, fb::ParameterValue(value));
            update.setParameter(1, fb::ParameterValue(qint64(id)));
            update.execute(transaction);
        }
        // The tests read HARD over other connections, which see these doubles only after this
        // commit.
        transaction.commit();
    }

    void aSemicolonFileStartsDelimited()
    {
        TfrmImportWizard wizard(QStringLiteral("ITEMS"), QStringLiteral("ITEMS"),
                                {QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("BORN")});
        wizard.show();
        QCOMPARE(wizard.windowTitle(), QStringLiteral("Import data to ITEMS: Step 1 of 5"));
        // No file is chosen yet, so there is nothing to go on with, and the first step has nothing
        // to go back to.
        QVERIFY(!wizard.NextB()->isEnabled());
        QVERIFY(!wizard.BackB()->isEnabled());
        wizard.chooseFile(writeLines(QStringLiteral("items.csv"), 3));
        QVERIFY(wizard.NextB()->isEnabled());
        wizard.NextB()->click();
        QCOMPARE(wizard.StepIndex(), 1);
        QCOMPARE(wizard.windowTitle(), QStringLiteral("Import data to ITEMS: Step 2 of 5"));
        // The test has set nothing but the file: the delimited choice, the character and its code
        // come from the wizard's own look at the lines. The code of ";" is 3B in hexadecimal.
        QVERIFY(child<QRadioButton>(wizard, "DelimitedRB")->isChecked());
        QCOMPARE(child<QLineEdit>(wizard, "CharactersE")->text(), QStringLiteral(";"));
        QCOMPARE(child<QLineEdit>(wizard, "HexE")->text(), QStringLiteral("3B"));
        TBisASCIIPreview& preview = *wizard.preview();
        QCOMPARE(preview.mode(), TBisPreviewMode::pmEdit);
        // The preview lays delimited lines out in columns, each as wide as its longest value plus
        // three blanks. "name 14" and "name 21" have 7 characters, so "name 7" with 6 is followed
        // by four blanks, and the ID by three.
        QCOMPARE(preview.shownLines().value(0), QStringLiteral("1   name 7    2026-12-14"));
        QCOMPARE(preview.separators().size(), 3);
        keepForReview(wizard, QStringLiteral("import-step2"));
    }

    void hexadecimalSeparators()
    {
        TfrmImportWizard wizard(QStringLiteral("T"), QStringLiteral("T"), {QStringLiteral("ID")});
        wizard.show();
        auto* hex = child<QLineEdit>(wizard, "HexE");
        auto* characters = child<QLineEdit>(wizard, "CharactersE");
        hex->setText(QStringLiteral("09"));
        // Setting the text from code does not emit editingFinished, so the test emits it, as
        // leaving the field would. The value is taken over on that signal.
        emit hex->editingFinished();
        QCOMPARE(characters->text(), QStringLiteral("\t"));
        QCOMPARE(wizard.request().formats.FieldSeparator, QStringLiteral("\t"));
        // G is not a hexadecimal digit. The refused code leaves the last good separator, the tab,
        // in place and is explained in the error label instead of emptying the other field.
        hex->setText(QStringLiteral("0G"));
        emit hex->editingFinished();
        QCOMPARE(characters->text(), QStringLiteral("\t"));
        QVERIFY(!child<QLabel>(wizard, "HexErrorL")->text().isEmpty());
        // The other direction: the character field fills the hexadecimal one, "|" being 7C, and a
        // valid entry there also takes away the error the refused code has left.
        characters->setText(QStringLiteral("|"));
        emit characters->editingFinished();
        QCOMPARE(hex->text(), QStringLiteral("7C"));
        QVERIFY(child<QLabel>(wizard, "HexErrorL")->text().isEmpty());
    }

    void eachStepsNextRule()
    {
        TfrmImportWizard wizard(QStringLiteral("ITEMS"), QStringLiteral("ITEMS"),
                                {QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("BORN")});
        wizard.show();
        wizard.chooseFile(writeLines(QStringLiteral("rules.csv"), 3));
        wizard.NextB()->click();
        auto* characters = child<QLineEdit>(wizard, "CharactersE");
        // No editingFinished is emitted here, so this checks that the button follows the text
        // while it is being typed. Fixed columns need no separator, which is why the next choice
        // enables the button again with the field still empty.
        characters->setText(QString());
        QVERIFY(!wizard.NextB()->isEnabled());
        child<QRadioButton>(wizard, "FixedRB")->setChecked(true);
        QVERIFY(wizard.NextB()->isEnabled());
        child<QRadioButton>(wizard, "DelimitedRB")->setChecked(true);
        characters->setText(QStringLiteral(";"));
        emit characters->editingFinished();
        QVERIFY(wizard.NextB()->isEnabled());
        wizard.NextB()->click();
        QVERIFY(wizard.NextB()->isEnabled()); // formats: always
        wizard.NextB()->click();
        QCOMPARE(wizard.StepIndex(), 3);
        // The mapping step is left with at least one mapped field. One is enough: further down ID
        // alone is mapped, NAME and BORN stay without a column, and the wizard goes on.
        QVERIFY(!wizard.NextB()->isEnabled());
        auto* fieldName = child<QComboBox>(wizard, "FieldNameC");
        TBisASCIIPreview& preview = *wizard.preview();
        QCOMPARE(preview.mode(), TBisPreviewMode::pmPreview);
        // Until a field is chosen the preview just shows the lines. With a field chosen it takes
        // clicks, and clickColumn has an effect.
        fieldName->setCurrentIndex(1);
        QCOMPARE(preview.mode(), TBisPreviewMode::pmSelect);
        clickColumn(preview, 1);
        QCOMPARE(child<QLineEdit>(wizard, "ColumnE")->text(), QStringLiteral("1"));
        QCOMPARE(child<QLineEdit>(wizard, "PositionE")->text(), QStringLiteral("1"));
        QCOMPARE(preview.selectedColumn(), 1);
        QVERIFY(wizard.NextB()->isEnabled());
        // The picked column is drawn inverted: white turns black below the text.
        const QImage picture = preview.viewport()->grab().toImage();
        // A height just above the ruler at the bottom. The file has three lines, so no text
        // reaches down there and the pixel shows the plain background of the column.
        const int y = preview.viewport()->height() - TBisASCIIPreview::RulerHeight - 3;
        // The first pixel lies in column 1, the picked one. The second, two pixels before the
        // right edge of column 2, shows that the inversion ends with its column.
        QCOMPARE(picture.pixelColor(preview.pixelOf(1), y), QColor(Qt::black));
        QCOMPARE(picture.pixelColor(preview.pixelOf(data::ColumnBounds(preview.separators(), 2)->second) - 2, y),
                 QColor(Qt::white));
        keepForReview(wizard, QStringLiteral("import-step4"));
        clickColumn(preview, 1); // the inverted column again clears the mapping
        QCOMPARE(child<QLineEdit>(wizard, "ColumnE")->text(), QStringLiteral("0"));
        QCOMPARE(preview.selectedColumn(), 0);
        QVERIFY(!wizard.NextB()->isEnabled());
        // Mapped once more because the second click has taken the mapping away, and without it the
        // button would not lead to the last step.
        clickColumn(preview, 1);
        wizard.NextB()->click();
        QCOMPARE(wizard.StepIndex(), 4);
        QVERIFY(!wizard.NextB()->isEnabled());
        QVERIFY(wizard.FinishB()->isVisible());
        QVERIFY(!wizard.FirstB()->isVisible());
        // Unchecked, the interval is 0 and the count can not be edited. The count itself is kept
        // in its field, so checking the box again brings back 1000.
        child<QCheckBox>(wizard, "CommitEachCB")->setChecked(false);
        QCOMPARE(wizard.commitInterval(), 0);
        QVERIFY(!child<QLineEdit>(wizard, "CommitCountE")->isEnabled());
        child<QCheckBox>(wizard, "CommitEachCB")->setChecked(true);
        QCOMPARE(wizard.commitInterval(), 1000);
        // The request has an entry for each field in the order given to the wizard, mapped or not.
        // Column 0 stands for a field without a column, so ID has 1 and NAME has 0.
        const data::TextImportRequest request = wizard.request();
        QCOMPARE(request.fields.value(0).Column, 1);
        QCOMPARE(request.fields.value(1).Column, 0);
        QCOMPARE(request.commitInterval, 1000);
    }

    // A file without a line to import stops the wizard at its first step, and says why.
    void aFileWithoutLinesIsNamedAtTheFirstStep_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        // Blanks and a tab between line ends count as nothing to import, just like a file of zero
        // bytes, and different line ends are mixed to show that the kind does not matter.
        QTest::newRow("blank lines") << QByteArray("\r\n  \n\t\n");
    }
    void aFileWithoutLinesIsNamedAtTheFirstStep()
    {
        QFETCH(QByteArray, bytes);
        const QString path = m_files.filePath(QStringLiteral("nothing.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        TfrmImportWizard wizard(QStringLiteral("ITEMS"), QStringLiteral("ITEMS"), {QStringLiteral("ID")});
        wizard.show();
        wizard.chooseFile(path);
        QCOMPARE(wizard.StepIndex(), 0);
        QVERIFY(!wizard.NextB()->isEnabled());
        QVERIFY2(child<QLabel>(wizard, "FileNoteL")->text().contains(QStringLiteral("holds no line to import")),
                 qPrintable(child<QLabel>(wizard, "FileNoteL")->text()));
        // Choosing a usable file afterwards has to undo the refusal completely, in the same
        // wizard: the button comes back and the note is emptied.
        wizard.chooseFile(writeLines(QStringLiteral("lines.csv"), 2));
        QVERIFY(wizard.NextB()->isEnabled());
        QVERIFY(child<QLabel>(wizard, "FileNoteL")->text().isEmpty());
    }

    // A file's byte order mark names its encoding: a UTF-16 or UTF-32 file is read as what it is
    // from the first step on, its preview shows its text, and its lines go in.
    void aByteOrderMarkNamesTheEncoding_data()
    {
        QTest::addColumn<QString>("encoding");
        // The name expected in the encoding box, which does not tell the byte orders apart: both
        // UTF-16 files are shown as "UTF-16". The right order still has to be used, or the
        // preview's text below would not match.
        QTest::addColumn<QString>("named");
        QTest::newRow("UTF-16LE") << "UTF-16LE" << "UTF-16";
        QTest::newRow("UTF-16BE") << "UTF-16BE" << "UTF-16";
        QTest::newRow("UTF-32LE") << "UTF-32LE" << "UTF-32";
        QTest::newRow("UTF-8") << "UTF-8" << "UTF-8";
    }
    void aByteOrderMarkNamesTheEncoding()
    {
        QFETCH(QString, encoding);
        QFETCH(QString, named);
        // The table is left empty for the tests after this one.
        const auto emptied = qScopeGuard([this] { onOtherConnection(QStringLiteral("DELETE FROM ITEMS")); });
        onOtherConnection(QStringLiteral("DELETE FROM ITEMS"));
        const QString path = m_files.filePath(QStringLiteral("marked-%1.csv").arg(encoding));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The encoder puts the byte order mark before the first text it encodes, so one call
        // writes the whole file. The emoji takes two units in UTF-16, one in UTF-32 and four bytes
        // in UTF-8, which makes it a check on each way of decoding.
        QStringEncoder encoder(encoding.toLatin1().constData(), QStringConverter::Flag::WriteBom);
        file.write(encoder.encode(QStringLiteral("1;Привет 😀;2026-12-14\r\n2;two;2026-12-15\r\n")));
        file.close();
        // Opened after the table was emptied, so the rows the grid shows at the end come from this
        // import.
        auto frame = openTable(QStringLiteral("ITEMS"));
        QVERIFY(frame);
        data::TfrmImportWizard* wizard = data::ImportData(*frame, frame->GetExportTitle());
        QVERIFY(wizard);
        wizard->chooseFile(path);
        QCOMPARE(child<QComboBox>(*wizard, "EncodingC")->currentText(), named);
        QCOMPARE(wizard->preview()->shownLines().value(0), QStringLiteral("1   Привет 😀   2026-12-14"));
        mapAll(*wizard);
        // Created after the frame's first opening and before the click, so the emission waited for
        // below is the one after the import.
        QSignalSpy reopened(frame.get(), &data::TDataFrame::dataOpened);
        wizard->FinishB()->click();
        auto* progress = frame->window()->findChild<data::TfrmImportProgress*>();
        QVERIFY(progress);
        QVERIFY(reopened.wait(testsupport::eventBound()));
        QVERIFY2(progress->result().rejected.isEmpty(), qPrintable(progress->rejectedText()));
        // Read back over a separate connection, which checks the stored text itself. The name
        // shown in the preview could be right while the bytes sent to the server were not.
        QCOMPARE(withOtherConnection(QStringLiteral("SELECT NAME FROM ITEMS WHERE ID = 1"), [](fb::Statement& statement) {
                     return statement.fetch() ? statement.getString(0).value_or(QString()) : QString();
                 }),
                 QStringLiteral("Привет 😀"));
        QCOMPARE(committedRows(), 2);
        progress->close();
    }

    // A fixed-width file laid out from the preview's lines: the last column runs to the end of
    // each line, and a value longer than the column the preview showed (it reaches into the blanks
    // after it) refuses its line, named with its reason, instead of going in cut.
    void fixedWidthColumnsHoldTheirWholeValues_data()
    {
        QTest::addColumn<bool>("thirdColumn");
        QTest::addColumn<int>("imported");
        QTest::addColumn<QString>("lastName");
        QTest::newRow("the last column runs to the end") << false << 40 << "abcdefghij";
        QTest::newRow("a longer middle value refuses its line") << true << 39 << "ab";
    }
    void fixedWidthColumnsHoldTheirWholeValues()
    {
        QFETCH(bool, thirdColumn);
        QFETCH(int, imported);
        QFETCH(QString, lastName);
        // The table is left empty for the tests after this one.
        const auto emptied = qScopeGuard([this] { onOtherConnection(QStringLiteral("DELETE FROM ITEMS")); });
        onOtherConnection(QStringLiteral("DELETE FROM ITEMS"));
        auto frame = openTable(QStringLiteral("ITEMS"));
        QVERIFY(frame);
        const QString path = m_files.filePath(QStringLiteral("fixed-%1.txt").arg(thirdColumn));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (int id = 1; id <= 40; ++id) {
            const QByteArray name = id == 40 ? "abcdefghij" : "ab";
            file.write(QByteArray::number(id).leftJustified(6, ' ') + name.leftJustified(10, ' ')
                       + (thirdColumn ? QByteArray("2026-12-14") : QByteArray()) + "\n");
        }
        file.close();
        data::TfrmImportWizard* wizard = data::ImportData(*frame, frame->GetExportTitle());
        QVERIFY(wizard);
        // The size decides how many lines the preview shows. It has to stay too small for all 40,
        // since the long name in the last line must not take part in the layout.
        wizard->resize(700, 500);
        wizard->chooseFile(path);
        // The file has no separator characters to find, and the wizard proposes fixed columns by
        // itself. The clicks that follow therefore work on a layout the test has not touched.
        QVERIFY(child<QRadioButton>(*wizard, "FixedRB")->isChecked());
        for (int step = 0; step < 3; ++step)
            wizard->NextB()->click();
        QCOMPARE(wizard->StepIndex(), 3);
        // The preview shows fewer lines than the file holds: the layout knows only "ab".
        QVERIFY(wizard->preview()->shownLines().size() < 40);
        auto* fieldName = child<QComboBox>(*wizard, "FieldNameC");
        // Without the date column there is no column 3 to click, and BORN stays unmapped.
        for (int i = 1; i <= (thirdColumn ? 3 : 2); ++i) {
            fieldName->setCurrentIndex(i);
            clickColumn(*wizard->preview(), i);
        }
        wizard->NextB()->click();
        QSignalSpy reopened(frame.get(), &data::TDataFrame::dataOpened);
        wizard->FinishB()->click();
        auto* progress = frame->window()->findChild<data::TfrmImportProgress*>();
        QVERIFY(progress);
        QVERIFY(reopened.wait(testsupport::eventBound()));
        QCOMPARE(progress->result().count, imported);
        QCOMPARE(committedRows(), imported);
        // The line before the long one shows that ordinary lines are not affected, and that the
        // blanks that pad the name are not stored with it.
        QCOMPARE(withOtherConnection(QStringLiteral("SELECT NAME FROM ITEMS WHERE ID = 39"), [](fb::Statement& statement) {
                     return statement.fetch() ? statement.getString(0).value_or(QString()) : QString();
                 }),
                 QStringLiteral("ab"));
        const QString last = withOtherConnection(QStringLiteral("SELECT NAME FROM ITEMS WHERE ID = 40"), [](fb::Statement& statement) {
            return statement.fetch() ? statement.getString(0).value_or(QString()) : QString();
        });
        // A refused line has no row, so the query fetches nothing and the helper gives an empty
        // string. The long name is expected whole or not at all.
        QCOMPARE(last, imported == 40 ? lastName : QString());
        if (imported < 40)
            QVERIFY2(progress->rejectedText().contains(QStringLiteral("line 40: NAME: \"abcdefghij2026-12-14\" is longer than its "
                                                                      "column (6 columns from column 3)")),
                     qPrintable(progress->rejectedText()));
        progress->close();
    }

    // A fixed-width file whose columns are padded for a fixed-pitch display (CJK and emoji two
    // columns, a combining mark none), as the text table writes it, lands value for value; an
    // older file padded one place per character does too with "Wide characters" unchecked.
    void wideCharactersLandInTheirColumns_data()
    {
        QTest::addColumn<bool>("byColumns");
        QTest::newRow("padded by columns") << true;
        QTest::newRow("an older file, padded by characters") << false;
    }
    void wideCharactersLandInTheirColumns()
    {
        QFETCH(bool, byColumns);
        // Runs on every way out of the test, a failed check included, because the checks leave the
        // test by returning.
        const auto emptied = qScopeGuard([this] { onOtherConnection(QStringLiteral("DELETE FROM ITEMS")); });
        onOtherConnection(QStringLiteral("DELETE FROM ITEMS"));
        auto frame = openTable(QStringLiteral("ITEMS"));
        QVERIFY(frame);
        // Each name with the blanks that fill its 12 places, counted either way.
        const QList<std::tuple<QString, int, int>> names{
            {QStringLiteral("日本語"), 6, 9},
            {QStringLiteral("ab"), 10, 10},
            {QStringLiteral("😀 x"), 8, 9},
            {QStringLiteral("e\u0301te\u0301"), 9, 7},
            {QStringLiteral("한국어abc"), 3, 6},
        };
        const QString path = m_files.filePath(QStringLiteral("wide-%1.txt").arg(byColumns));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (int row = 0; row < names.size(); ++row) {
            // Counted by columns "日本語" is 6 wide and needs 6 blanks to fill 12 places; counted by
            // characters it is 3 and needs 9. The accented "été" goes the other way: 3 columns but
            // 5 characters with its combining marks, so 9 blanks or 7. "ab" needs 10 in both.
            const auto& [name, columnBlanks, characterBlanks] = names[row];
            // The name first, so that where it ends decides where every other column starts.
            file.write((name + QString(byColumns ? columnBlanks : characterBlanks, QLatin1Char(' '))
                        + QStringLiteral("2026-12-14 %1\n").arg(row + 1))
                           .toUtf8());
        }
        file.close();
        data::TfrmImportWizard* wizard = data::ImportData(*frame, frame->GetExportTitle());
        QVERIFY(wizard);
        wizard->resize(700, 500);
        // Set before the file is chosen, so the wizard has the right way of counting from its
        // first look at the lines.
        child<QCheckBox>(*wizard, "WideColumnsCB")->setChecked(byColumns);
        wizard->chooseFile(path);
        QVERIFY(child<QRadioButton>(*wizard, "FixedRB")->isChecked());
        for (int step = 0; step < 3; ++step)
            wizard->NextB()->click();
        // Counted the wrong way the names would end at different places from line to line, and the
        // columns behind them would not line up. Three columns show that the layout was found.
        QCOMPARE(wizard->preview()->separators().size(), 3);
        keepForReview(*wizard, QStringLiteral("wide-%1").arg(byColumns));
        auto* fieldName = child<QComboBox>(*wizard, "FieldNameC");
        // NAME, BORN and ID (the fields' places in the list) from the file's columns 1, 2 and 3.
        for (const auto& [field, column] : {std::pair{2, 1}, std::pair{3, 2}, std::pair{1, 3}}) {
            fieldName->setCurrentIndex(field);
            clickColumn(*wizard->preview(), column);
        }
        wizard->NextB()->click();
        QSignalSpy reopened(frame.get(), &data::TDataFrame::dataOpened);
        wizard->FinishB()->click();
        auto* progress = frame->window()->findChild<data::TfrmImportProgress*>();
        QVERIFY(progress);
        QVERIFY(reopened.wait(testsupport::eventBound()));
        // Compared within QVERIFY2 so that a failure prints the refused lines with their reasons
        // and not just two numbers.
        QVERIFY2(progress->result().count == names.size(), qPrintable(progress->rejectedText()));
        for (int row = 0; row < names.size(); ++row) {
            // Name and date are joined in SQL with a bar between them. Blanks left at the end of a
            // name would show before the bar, and a NULL on either side would make the whole text
            // NULL, read here as empty.
            const QString landed = withOtherConnection(
                QStringLiteral("SELECT NAME || '|' || BORN FROM ITEMS WHERE ID = %1").arg(row + 1), [](fb::Statement& statement) {
                    return statement.fetch() ? statement.getString(0).value_or(QString()) : QString();
                });
            QCOMPARE(landed, std::get<0>(names[row]) + QStringLiteral("|2026-12-14"));
        }
        progress->close();
    }

    void aGridImportsThroughTheWizard()
    {
        auto frame = openTable(QStringLiteral("ITEMS"));
        QVERIFY(frame);
        // The fields come from the table the grid shows, in its column order. mapAll depends on
        // this order.
        QCOMPARE(data::ImportTargetOf(*frame).fields, (QStringList{"ID", "NAME", "BORN"}));
        // Through the grid's own menu, as the program installs it.
        data::registerShellServices();
        QAction* import = nullptr;
        for (QAction* action : frame->gridMenu()->actions())
            if (action->text() == QLatin1String("Import Data..."))
                import = action;
        QVERIFY(import);
        // Emitting the signal opens the menu the way a right click does, so the action's
        // visibility and state are looked at as the user would meet them.
        emit frame->grid()->customContextMenuRequested(QPoint(5, 5));
        QVERIFY(import->isVisible());
        QVERIFY(import->isEnabled());
        frame->gridMenu()->close();
        import->trigger();
        auto* wizard = frame->window()->findChild<TfrmImportWizard*>();
        QVERIFY(wizard);
        QCOMPARE(wizard->windowTitle(), QStringLiteral("Import data to ITEMS: Step 1 of 5"));
        wizard->chooseFile(writeLines(QStringLiteral("grid.csv"), 2500));
        mapAll(*wizard);
        QSignalSpy reopened(frame.get(), &data::TDataFrame::dataOpened);
        wizard->FinishB()->click();
        auto* progress = frame->window()->findChild<data::TfrmImportProgress*>();
        // The progress window may not be below the frame's window; the active window is then tried
        // before the test gives up.
        if (!progress)
            progress = qobject_cast<data::TfrmImportProgress*>(QApplication::activeWindow());
        QVERIFY(progress);
        QCOMPARE(progress->windowTitle(), QStringLiteral("Importing"));
        QVERIFY(reopened.wait(60000));
        // With a commit every 1000 lines, 2500 lines leave 500 after the second one. The equal
        // numbers show that the end of the run commits this rest too.
        QCOMPARE(progress->result().count, 2500);
        QCOMPARE(progress->result().committed, 2500);
        QCOMPARE(child<QLabel>(*progress, "CountL")->text(), QStringLiteral("2500"));
        QCOMPARE(committedRows(), 2500);
        QVERIFY(frame->resultModel()->rowCount() > 0);
        progress->close();
        // With the frame and everything it owns gone the rows are counted again, so they do not
        // depend on anything the frame still held open.
        frame.reset();
        QVERIFY(committedRows() == 2500);
    }

    // A run killed after its first commit goes on from its log: the wizard offers the newest log
    // of the file, and the lines that commit holds are not imported again.
    void aKilledRunGoesOnFromItsLog()
    {
        onOtherConnection(QStringLiteral("DELETE FROM ITEMS"));
        auto frame = openTable(QStringLiteral("ITEMS"));
        QVERIFY(frame);
        const QString file = writeLines(QStringLiteral("resume.csv"), 2500);
        // The windows of earlier runs can still be below the same frame, closed or not. Keeping
        // them in a list lets the lambda pick out the one the current click has created.
        QList<data::TfrmImportProgress*> earlier;
        auto runWizard = [&](bool resume) -> data::TfrmImportProgress* {
            data::TfrmImportWizard* wizard = data::ImportData(*frame, frame->GetExportTitle());
            if (!wizard)
                return nullptr;
            wizard->chooseFile(file);
            mapAll(*wizard);
            if (resume) {
                // The box for going on is checked only if the wizard offers the very log that
                // belongs to this file. The null returned otherwise fails the test at the caller.
                if (child<QLineEdit>(*wizard, "ResumeLogE")->text() != data::LatestImportLogPath(file))
                    return nullptr;
                child<QCheckBox>(*wizard, "ResumeCB")->setChecked(true);
            }
            QSignalSpy reopened(frame.get(), &data::TDataFrame::dataOpened);
            wizard->FinishB()->click();
            data::TfrmImportProgress* progress = nullptr;
            for (auto* window : frame->window()->findChildren<data::TfrmImportProgress*>())
                if (!earlier.contains(window))
                    progress = window;
            if (!progress || !reopened.wait(60000))
                return nullptr;
            earlier << progress;
            return progress;
        };
        data::TfrmImportProgress* first = runWizard(false);
        QVERIFY(first);
        first->close();
        QCOMPARE(committedRows(), 2500);
        // What the log and the table hold when the run is killed after its first commit.
        const QString log = data::LatestImportLogPath(file);
        QFile logFile(log);
        QVERIFY(logFile.open(QIODevice::ReadOnly));
        QStringList lines = QString::fromUtf8(logFile.readAll()).split(QLatin1Char('\n'));
        logFile.close();
        const qsizetype confirmed = lines.indexOf(QRegularExpression(QStringLiteral("^\\S+ Committed through line 1000: .*")));
        QVERIFY2(confirmed > 0, qPrintable(lines.join(QLatin1Char('\n'))));
        // Everything after the first commit is dropped, later commits included. With the rows
        // above 1000 deleted below, log and table agree on the same state; changing one without
        // the other would describe a run that can not have happened.
        lines.resize(confirmed + 1);
        QVERIFY(logFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
        logFile.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        logFile.close();
        onOtherConnection(QStringLiteral("DELETE FROM ITEMS WHERE ID > 1000"));

        data::TfrmImportProgress* second = runWizard(true);
        QVERIFY(second);
        // 2500 lines less the 1000 the log confirms. Had the run started from the top, the first
        // 1000 lines would have met their own primary keys and been refused, so the count of
        // refused lines is checked as well.
        QCOMPARE(second->result().count, qint64(1500));
        QCOMPARE(second->result().rejectedCount, qint64(0));
        second->close();
        QCOMPARE(committedRows(), 2500);
    }

    // The CSV of the hard rows as the export writes it for other programs: a caption line, no
    // digit grouping, "." as decimal symbol, the column's own scale, the shortest exact double,
    // ISO dates and times, RFC 4180 quoting (an empty text quoted, NULL an empty cell), CR LF.
    QByteArray agreedCsv()
    {
        // Rows 1 to 6 are written out by hand, since each holds values that are easy to get wrong.
        // Row 1 shows the NULLs as empty cells, row 2 the empty texts as a pair of quotes, and row
        // 4 has line ends, quotes and commas inside its cells.
        QByteArray csv = "ID,TXT,BIG,MONEY,DBL,FLAG,D,T,TS,W1252,RAW\r\n"
                         "1,,,,,,,,,,\r\n"
                         "2,\"\",0,0.0000,-0,False,2024-02-29,00:00:00.0000,2024-02-29 00:00:00.0000,\"\",\"\"\r\n"
                         "3,  ,1,0.0001,0.1,True,2024-01-02,12:00:00.0000,2024-01-02 12:00:00.5000, , \r\n"
                         "4,\"say \"\"hi\"\"; it's, a|b\ttab\r\nnext line\nand LF\",-1,-0.0001,4.9406564584124654e-324,,,,,"
                         "\"quote \"\"\",\"; ,\"\r\n"
                         "5,Ελληνικά Кириллица 漢字 😀,9223372036854775807,99999999999999.9999,1.7976931348623157e+308,True,"
                         "9999-12-31,23:59:59.9999,9999-12-31 23:59:59.9999,café € œ,bytes\r\n"
                         "6, leading and trailing ,-9223372036854775808,-99999999999999.9999,1e-307,False,0001-01-01,"
                         "00:00:00.0001,0001-01-01 00:00:00.0001,Ÿ,\r\n";
        // Computes the same values as the schema's loop. ID 7 gives "7,row
        // 7,7000021,7.0007,2.3333333333333335,False,2000-01-08,00:00:07.0000,2000-01-01
        // 00:00:07.0000,w7,n7". The timestamp's date can be fixed, because 260 seconds do not
        // reach the next day.
        for (int id = 7; id <= 260; ++id) {
            const QDate day = QDate(2000, 1, 1).addDays(id);
            const QString time = QTime(0, 0).addSecs(id).toString(QStringLiteral("HH:mm:ss"));
            // A whole number with a decimal exponent: 7 * 10001 is 70007, and with -4 it reads
            // 7.0007. A double is avoided here because it could round the last digit.
            const fb::Numeric money{qint64(id) * 10001, -4};
            csv += QStringLiteral("%1,row %1,%2,%3,%4,%5,%6,%7.0000,2000-01-01 %7.0000,w%1,n%1\r\n")
                       .arg(id)
                       .arg(qint64(id) * 1000003)
                       .arg(money.toString(),
                            QString::number(id / 3.0, 'g', QLocale::FloatingPointShortest),
                            id % 2 == 0 ? QStringLiteral("True") : QStringLiteral("False"),
                            day.toString(Qt::ISODate), time)
                       .toUtf8();
        }
        return csv;
    }

    void csvInTheExportFormatImportsBackWhole()
    {
        const QString path = m_files.filePath(QStringLiteral("HARD.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(agreedCsv());
        file.close();
        onOtherConnection(QStringLiteral("DELETE FROM HARD_COPY"));
        auto frame = openTable(QStringLiteral("HARD_COPY"));
        QVERIFY(frame);
        data::registerShellServices();
        data::TfrmImportProgress* progress = importWithDefaults(*frame, path);
        QVERIFY(progress);
        QVERIFY2(progress->result().rejected.isEmpty(), qPrintable(progress->rejectedText()));
        QCOMPARE(progress->result().count, 260);
        QCOMPARE(onOtherConnection(QStringLiteral("SELECT COUNT(*) FROM HARD_COPY")), 260);
        // Compares every column including ID, so a row that is missing or one too many counts as a
        // difference too. The sign of zero is left to the next check.
        QCOMPARE(hardRowsDiffering(QStringLiteral("HARD_COPY"), HardNames), 0);
        QVERIFY(negativeZeroKept(QStringLiteral("HARD_COPY")));
        progress->close();
    }

    // The round trip as a user makes it: "Export Data..." on the table's grid, CSV with
    // the wizard's defaults, then "Import Data..." on an empty copy with the settings the import
    // wizard proposes. The grid has fetched only its first page; the export reads the rest.
    void aTablesCsvExportImportsBackWhole()
    {
        data::registerShellServices();
        auto source = openTable(QStringLiteral("HARD"));
        QVERIFY(source);
        // Makes sure the test covers what it is for: if the grid had already fetched all 260 rows,
        // the export would have nothing left to read by itself.
        QVERIFY(source->resultModel()->rowCount() < 260);
        // The hook is set by registerShellServices, which therefore comes first. Calling it does
        // what the menu entry does.
        data::TDataFrame::hooks().exportData(*source);
        auto* dialog = source->findChild<data::TfrmExport*>();
        QVERIFY(dialog);
        const QString path = m_files.filePath(QStringLiteral("HARD-export.csv"));
        dialog->selectTarget(QStringLiteral("csv"));
        dialog->eFileName()->setText(path);
        // Answers message boxes for as long as it is in scope, so that none opened by the export
        // or the import waits for a user.
        testsupport::BoxAnswers boxes;
        QSignalSpy exported(dialog, &data::TfrmExport::exportFinished);
        dialog->startExport();
        QVERIFY(exported.wait(60000));
        QCOMPARE(exported.first().first().toLongLong(), 260);
        dialog->close();

        onOtherConnection(QStringLiteral("DELETE FROM HARD_COPY"));
        auto frame = openTable(QStringLiteral("HARD_COPY"));
        QVERIFY(frame);
        data::TfrmImportProgress* progress = importWithDefaults(*frame, path);
        QVERIFY(progress);
        QVERIFY2(progress->result().rejected.isEmpty(), qPrintable(progress->rejectedText()));
        QCOMPARE(progress->result().count, 260);
        // Checked one column at a time so that a failure names the columns. The start of the
        // exported file is printed with them, which tells whether the export or the import changed
        // the value.
        QStringList differing;
        for (const QString& name : HardNames)
            if (hardRowsDiffering(QStringLiteral("HARD_COPY"), {name}) > 0)
                differing << name;
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY2(differing.isEmpty(), qPrintable(differing.join(QLatin1Char(' ')) + QLatin1Char('\n')
                                                 + QString::fromUtf8(written.read(2000))));
        QVERIFY(negativeZeroKept(QStringLiteral("HARD_COPY")));
        progress->close();
    }

    void aConfirmedCancelRollsBackThePendingLines()
    {
        auto frame = openTable(QStringLiteral("ITEMS"));
        QVERIFY(frame);
        data::TextImportRequest request;
        request.fileName = writeLines(QStringLiteral("cancel.csv"), 2500);
        request.logFile = m_files.filePath(QStringLiteral("cancel.log"));
        request.table = QStringLiteral("ITEMS");
        request.formats.FieldSeparator = QStringLiteral(";");
        // BORN has no entry, so its column in the file is skipped. The first number of each entry
        // is the file's column, counted from 1. No commit interval is set: the default commits
        // every 1000 lines, which the numbers below depend on.
        request.fields = {{1, 0, 0, QStringLiteral("ID")}, {2, 0, 0, QStringLiteral("NAME")}};
        request.gate = std::make_shared<kito::RunGate>();
        frame->CloseData();
        onOtherConnection(QStringLiteral("DELETE FROM ITEMS"));
        // The run waits at line 1500 until the user's cancel has gone through.
        auto reached = std::make_shared<std::atomic<bool>>(false);
        // Called on the import's own thread after a line, while the test goes on in the main
        // thread; hence the atomic flag and the shared ownership. The wait ends when the gate is
        // stopped or after 2000 rounds of 10 ms, about 20 seconds, so a failed test does not hang.
        request.afterLine = [reached, gate = request.gate](const data::TextImportResult& sofar) {
            if (sofar.count != 1500)
                return;
            reached->store(true);
            for (int i = 0; i < 2000 && !gate->isStopped(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        };
        auto* progress = new data::TfrmImportProgress(frame->connection(), request, frame.get());
        QSignalSpy ended(progress, &data::TfrmImportProgress::importEnded);
        progress->start();
        QTRY_VERIFY_WITH_TIMEOUT(reached->load(), 30000);
        testsupport::BoxAnswers boxes;
        // Yes confirms the cancel. The second box is about the 500 lines since the commit at 1000,
        // and No does not keep them. The order matters, since the answers are used up box by box.
        boxes.answers = {kito::ModalResult::Yes, kito::ModalResult::No};
        progress->cancelClicked();
        QVERIFY(ended.wait(30000));
        QCOMPARE(boxes.texts.size(), 2);
        QVERIFY(boxes.texts[0].contains(QStringLiteral("Are you sure you want to cancel import?")));
        QVERIFY(boxes.texts[1].contains(QStringLiteral("500 records")));
        QVERIFY(progress->result().stopped);
        // The count is what stays in the table, not what was sent: 1500 lines had been imported,
        // and the 500 rolled back are taken off again.
        QCOMPARE(progress->result().count, 1000);
        QCOMPARE(committedRows(), 1000);
        // What the window and the log advise is where the table ends: following it imports
        // every line once.
        const QString summary = child<QLabel>(*progress, "StatusL")->text();
        QVERIFY2(summary.contains(QStringLiteral("The 500 records after line 1000 were rolled back.")), qPrintable(summary));
        QVERIFY2(summary.contains(QStringLiteral("Committed through line 1000; to go on, import again from line 1001.")),
                 qPrintable(summary));
        QFile log(request.logFile);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString logText = QString::fromUtf8(log.readAll());
        QVERIFY2(logText.contains(QStringLiteral("The 500 records after line 1000 were rolled back.")), qPrintable(logText));
        progress->close();

        data::TextImportRequest resume = request;
        // The copied gate is already stopped by the cancel, and the copied callback belongs to the
        // first run, so both are cleared. The log of the first run is now read, and the new run
        // writes to a file of its own.
        resume.gate = {};
        resume.afterLine = {};
        resume.resumeLog = request.logFile;
        resume.logFile = m_files.filePath(QStringLiteral("cancel-resumed.log"));
        auto* second = new data::TfrmImportProgress(frame->connection(), resume, frame.get());
        QSignalSpy secondEnded(second, &data::TfrmImportProgress::importEnded);
        second->start();
        QVERIFY(secondEnded.wait(60000));
        QVERIFY2(second->result().rejected.isEmpty(), qPrintable(second->rejectedText()));
        QCOMPARE(second->result().count, 1500);
        QCOMPARE(committedRows(), 2500);
        // 2500 rows and 2500 different IDs in the range together show that each line went in once:
        // none is missing and none from the first 1000 is doubled.
        QCOMPARE(onOtherConnection(QStringLiteral("SELECT COUNT(DISTINCT ID) FROM ITEMS WHERE ID BETWEEN 1 AND 2500")), 2500);
        second->close();
    }

    // A window that closes while its import runs (Close, a disconnect, the end of the program)
    // asks first, as it asks for an export; stopped for it, the import ends at its last commit,
    // rolls back the lines since, and says where to go on, in the box and in the log.
    void closingTheWindowStopsTheImportAtItsLastCommit_data()
    {
        QTest::addColumn<int>("close"); // 0 answered No, 1 answered Yes, 2 without questions
        QTest::newRow("No lets it run") << 0;
        QTest::newRow("Yes stops it") << 1;
        QTest::newRow("closed without questions") << 2;
    }

    void closingTheWindowStopsTheImportAtItsLastCommit()
    {
        QFETCH(int, close);
        // The table is left empty for the tests after this one.
        const auto emptied = qScopeGuard([this] { onOtherConnection(QStringLiteral("DELETE FROM ITEMS")); });
        // Declared after the guard above and therefore destroyed before it: the table is emptied
        // when the frame and its connection are gone, and nothing of the run can be in the way.
        auto frame = openTable(QStringLiteral("ITEMS"));
        QVERIFY(frame);
        frame->CloseData();
        onOtherConnection(QStringLiteral("DELETE FROM ITEMS"));
        data::TextImportRequest request;
        request.fileName = writeLines(QStringLiteral("closed-window.csv"), 2500);
        request.logFile = m_files.filePath(QStringLiteral("closed-window-%1.log").arg(close));
        request.table = QStringLiteral("ITEMS");
        request.formats.FieldSeparator = QStringLiteral(";");
        request.fields = {{1, 0, 0, QStringLiteral("ID")}, {2, 0, 0, QStringLiteral("NAME")}};
        request.gate = std::make_shared<kito::RunGate>();
        // The run waits at line 1500, 500 lines after its last commit, until the window has closed.
        auto reached = std::make_shared<std::atomic<bool>>(false);
        auto goOn = std::make_shared<std::atomic<bool>>(false);
        // A failed check lets the run go on, so that the frame can end it and go.
        const auto release = qScopeGuard([goOn] { goOn->store(true); });
        request.afterLine = [reached, goOn, gate = request.gate](const data::TextImportResult& sofar) {
            if (sofar.count != 1500)
                return;
            reached->store(true);
            QDeadlineTimer bound(testsupport::eventBound());
            while (!goOn->load() && !gate->isStopped() && !bound.hasExpired())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        };
        // Guarded pointers, because closing is expected to destroy the window and the progress
        // window that belongs to it. They turn null then, which is what the checks below read.
        QPointer<shell::TjxChildForm> window = new shell::TjxChildForm;
        window->setWindowTitle(QStringLiteral("Table ITEMS"));
        QPointer<data::TfrmImportProgress> progress = new data::TfrmImportProgress(frame->connection(), request, window);
        progress->start();
        QTRY_VERIFY_WITH_TIMEOUT(reached->load(), testsupport::eventBound());
        testsupport::BoxAnswers boxes;
        // In the third case no question is asked, and the one answer goes to the box that tells
        // where the import ended.
        boxes.answers = {close == 1 ? kito::ModalResult::Yes : kito::ModalResult::No};
        if (close == 2)
            window->closeWithoutQuestions();
        else
            window->close();
        // Windows that asked to be deleted later are deleted here. Without it they would still
        // exist at this point, and the checks on the pointers would say nothing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QString question = QStringLiteral("The import of \"%1\" into ITEMS is running in \"Table ITEMS\".\r\n"
                                                "Stop it and close the window?")
                                     .arg(request.fileName);
        const auto shown = [&boxes](qsizetype box) { return boxes.texts.value(box).trimmed(); };
        // Answered No, both windows stay. The spy is created before the run is released so that
        // its end can not be missed, and all 2500 lines arrive although closing was tried.
        if (close == 0) {
            QCOMPARE(boxes.texts.size(), 1);
            QCOMPARE(shown(0), question);
            QVERIFY(window && progress);
            QSignalSpy ended(progress.data(), &data::TfrmImportProgress::importEnded);
            goOn->store(true);
            QVERIFY(ended.wait(testsupport::eventBound()));
            QCOMPARE(committedRows(), 2500);
            delete window;
            return;
        }
        QVERIFY(!window);
        // Yes gives two boxes, the question and the report. Closing without questions skips the
        // first but still reports, so the last box is the report in both cases.
        QCOMPARE(boxes.texts.size(), close == 1 ? 2 : 1);
        if (close == 1)
            QCOMPARE(shown(0), question);
        const QString told = shown(boxes.texts.size() - 1);
        QVERIFY2(told.contains(QStringLiteral("was stopped at its last commit, through line 1000 (1000 records of this run). "
                                              "The 500 records after it were rolled back. To go on, import again from line 1001")),
                 qPrintable(told));
        // The run is over, and the grid's connection holds nothing of it that a later commit would keep.
        QTRY_VERIFY_WITH_TIMEOUT(!frame->connection()->isBusy(), testsupport::eventBound());
        // The job commits whatever the connection's transaction still holds. Had the 500 lines
        // been left pending instead of rolled back, this commit would keep them and the count
        // below would be 1500.
        QSignalSpy committed(frame->connection(), &model::BackgroundConnection::finished);
        frame->connection()->submit([](model::BackgroundJob& job) {
            job.transaction().commitRetaining();
            return QVariant();
        });
        QVERIFY(committed.wait(testsupport::eventBound()));
        QCOMPARE(committedRows(), 1000);
        QFile log(request.logFile);
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString logText = QString::fromUtf8(log.readAll());
        QVERIFY2(logText.contains(QStringLiteral("The 500 records after line 1000 were rolled back. Committed through line "
                                                 "1000: 1000 records. To go on from here, import again from line 1001.")),
                 qPrintable(logText));
    }

    // Closing the Importing window itself while the run goes on (its title bar, Escape) is its
    // Cancel: asked and answered No, the window stays and the run goes on to its end.
    void closingTheImportingWindowIsItsCancel_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("closed") << false;
        QTest::newRow("Escape") << true;
    }
    void closingTheImportingWindowIsItsCancel()
    {
        QFETCH(bool, escape);
        // The table is left empty for the tests after this one.
        const auto emptied = qScopeGuard([this] { onOtherConnection(QStringLiteral("DELETE FROM ITEMS")); });
        onOtherConnection(QStringLiteral("DELETE FROM ITEMS"));
        auto frame = openTable(QStringLiteral("ITEMS"));
        QVERIFY(frame);
        data::TextImportRequest request;
        request.fileName = writeLines(QStringLiteral("closed-progress.csv"), 2500);
        request.table = QStringLiteral("ITEMS");
        request.formats.FieldSeparator = QStringLiteral(";");
        request.fields = {{1, 0, 0, QStringLiteral("ID")}, {2, 0, 0, QStringLiteral("NAME")}};
        auto reached = std::make_shared<std::atomic<bool>>(false);
        auto goOn = std::make_shared<std::atomic<bool>>(false);
        const auto release = qScopeGuard([goOn] { goOn->store(true); });
        // Waits for the test's flag and for no gate, since this run is not meant to be stopped.
        // The deadline keeps a failed test from blocking the thread for good.
        request.afterLine = [reached, goOn](const data::TextImportResult& sofar) {
            if (sofar.count != 1500)
                return;
            reached->store(true);
            QDeadlineTimer bound(testsupport::eventBound());
            while (!goOn->load() && !bound.hasExpired())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        };
        QPointer<data::TfrmImportProgress> progress = new data::TfrmImportProgress(frame->connection(), request, frame.get());
        QSignalSpy ended(progress.data(), &data::TfrmImportProgress::importEnded);
        progress->start();
        QTRY_VERIFY_WITH_TIMEOUT(reached->load(), testsupport::eventBound());
        testsupport::BoxAnswers boxes;
        boxes.answers = {kito::ModalResult::No};
        // Escape and closing are different ways into the window, and both have to end in the same
        // question.
        if (escape)
            QTest::keyClick(progress.data(), Qt::Key_Escape);
        else
            progress->close();
        // Had the close been accepted, the window would be destroyed here, and the pointer checked
        // next would be null. Visibility is checked apart, because a window can also be hidden
        // without being destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(progress);
        QVERIFY(progress->isVisible());
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts[0].contains(QStringLiteral("Are you sure you want to cancel import?")), qPrintable(boxes.texts[0]));
        goOn->store(true);
        QVERIFY(ended.wait(testsupport::eventBound()));
        QCOMPARE(progress->result().count, 2500);
        QCOMPARE(committedRows(), 2500);
        // After the end of the run the same call closes without being held back, and the window
        // deletes itself. Together with the check above this shows that it is the running import
        // that kept it open.
        progress->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!progress);
    }

    // While "Are you sure?" is open the run waits at its next line; answered No, it goes on.
    void theCancelQuestionHoldsTheRun()
    {
        auto frame = openTable(QStringLiteral("ITEMS"));
        QVERIFY(frame);
        data::TextImportRequest request;
        request.fileName = writeLines(QStringLiteral("held.csv"), 60000);
        request.table = QStringLiteral("ITEMS");
        request.formats.FieldSeparator = QStringLiteral(";");
        request.fields = {{1, 0, 0, QStringLiteral("ID")}, {2, 0, 0, QStringLiteral("NAME")}};
        frame->CloseData();
        onOtherConnection(QStringLiteral("DELETE FROM ITEMS"));
        auto imported = std::make_shared<std::atomic<qint64>>(0);
        request.afterLine = [imported](const data::TextImportResult& sofar) { imported->store(sofar.count); };
        auto* progress = new data::TfrmImportProgress(frame->connection(), request, frame.get());
        QSignalSpy ended(progress, &data::TfrmImportProgress::importEnded);
        progress->start();
        QTRY_VERIFY_WITH_TIMEOUT(imported->load() > 100, 30000);
        qint64 whenAsked = -1;
        qint64 whenAnswered = -1;
        // A runner of its own replaces the prepared answers, because the test has to look at the
        // counter while the box is open. It notes the count before and after half a second and
        // then answers No.
        const kito::MessageBoxRunner previous = kito::setMessageBoxRunner([&](kito::TMessageForm&) {
            whenAsked = imported->load();
            // Time for a run that goes on to go on; a held one ends at most the line under way.
            QTest::qWait(500);
            whenAnswered = imported->load();
            return kito::ModalResult::No;
        });
        progress->cancelClicked();
        // Put back before the first check. A failed check returns from the test, and the runner
        // left behind would refer to local variables that no longer exist.
        kito::setMessageBoxRunner(previous);
        QVERIFY(whenAsked > 0);
        QVERIFY2(whenAnswered - whenAsked <= 1, qPrintable(QStringLiteral("%1 lines imported behind the question")
                                                            .arg(whenAnswered - whenAsked)));
        QVERIFY(ended.wait(120000));
        QVERIFY(!progress->result().stopped);
        QCOMPARE(progress->result().count, 60000);
        // The summary wraps over lines; the window shows all of them.
        auto* status = progress->findChild<QLabel*>(QStringLiteral("StatusL"));
        QVERIFY(status);
        // Tried repeatedly, because the layout follows the new text through the event loop. The
        // label has to be at least as high as its wrapped text needs at its present width, or its
        // last lines would be cut off.
        QTRY_VERIFY(status->height() >= status->heightForWidth(status->width()));
        progress->close();
    }

    void aConnectionClosedDuringTheRunEndsTheWindow()
    {
        // A connection without a frame, so that the test can destroy it by itself while the import
        // is using it.
        auto connection = std::make_unique<model::BackgroundConnection>();
        QSignalSpy opened(connection.get(), &model::BackgroundConnection::opened);
        connection->open(testfixture::embeddedSettings(m_database->path()));
        QVERIFY(opened.wait(20000));
        onOtherConnection(QStringLiteral("DELETE FROM ITEMS"));
        data::TextImportRequest request;
        request.fileName = writeLines(QStringLiteral("closed.csv"), 300);
        request.table = QStringLiteral("ITEMS");
        request.formats.FieldSeparator = QStringLiteral(";");
        request.fields = {{1, 0, 0, QStringLiteral("ID")}};
        auto reached = std::make_shared<std::atomic<bool>>(false);
        // Half a second of sleep gives the main thread time to see the flag and drop the
        // connection while the run is still in the middle of the file.
        request.afterLine = [reached](const data::TextImportResult& sofar) {
            if (sofar.count == 100) {
                reached->store(true);
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
            }
        };
        // Has no parent and is not owned by the connection, since it must still be there to show
        // the error after the connection is destroyed.
        auto* progress = new data::TfrmImportProgress(connection.get(), request);
        QSignalSpy ended(progress, &data::TfrmImportProgress::importEnded);
        progress->start();
        QTRY_VERIFY_WITH_TIMEOUT(reached->load(), 30000);
        // Destroying the connection has to end the run before it returns: the next line counts the
        // signal without waiting, and expects it exactly once.
        connection.reset();
        QCOMPARE(ended.count(), 1);
        QVERIFY2(progress->errorText().contains(QStringLiteral("connection was closed")), qPrintable(progress->errorText()));
        QCOMPARE(committedRows(), 0);
        progress->close();
    }
};

// Supplies main with an application object for the widgets. The moc file is included below because
// the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(ImportWizardTest)
#include "tst_importwizard.moc"
