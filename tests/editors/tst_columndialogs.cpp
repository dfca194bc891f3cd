// The column dialog and the column re-order dialog on an embedded database: what they compile
// reaches the catalogue, a NOT NULL column on a table with rows is filled before it is made NOT
// NULL, and a failed re-order changes nothing and shows the server's message.
#include "CatalogueRows.h"
#include "editors/ui/ColumnDialogs.h"
#include "editors/ui/TAddColumnForm.h"
#include "editors/ui/TReorderForm.h"
#include "ExecuteStatement.h"
#include "IsqlExtract.h"

#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TMessageForm.h"
#include "model/CatalogueRow.h"
#include "model/CatalogueSession.h"
#include "fb/Statement.h"
#include "model/Options.h"
#include "model/TjxDatabase.h"
#include "model/ui/CompileDialog.h"
#include "shell/ObjectEditorRegistry.h"
#include "shell/ui/DatabaseSequence.h"
#include "shell/ui/HelpContexts.h"
#include "shell/ui/TOkCancelFrame.h"
#include "sql/ui/TSQLMemo.h"
#include "support/TempDatabase.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <memory>

using editors::ColumnDialogMode;
using editors::TAddColumnForm;

namespace {

// The rows are chosen for the tests below. PEOPLE holds two rows, so a NOT NULL column added to it
// needs a value for each. N18 holds -99999999999999.9999, which uses all 18 digits, so rounding it
// to one decimal place carries through to -100000000000000.0. D_TENTHS has the precision of N18
// and a smaller scale, so switching to it changes the scale alone.
const char* const Schema = R"SQL(
CREATE DOMAIN D_NAME AS VARCHAR(30);
CREATE DOMAIN D_TENTHS AS NUMERIC(18,1);
CREATE TABLE PEOPLE (ID INTEGER NOT NULL, NAME VARCHAR(10));
INSERT INTO PEOPLE VALUES (1, 'a');
INSERT INTO PEOPLE VALUES (2, 'b');
CREATE TABLE FIVE (A INTEGER, B INTEGER, C INTEGER, D INTEGER, E INTEGER);
CREATE TABLE PRICES (AMOUNT DECIMAL(9,2), TOTAL DECIMAL(18,4), COUNTED NUMERIC(4,0), TENTHS NUMERIC(4,1));
CREATE TABLE CHILD (ID INTEGER NOT NULL, N9 NUMERIC(9,2), N18 NUMERIC(18,4), CALC COMPUTED BY (ID * 2), LAST_ONE INTEGER);
INSERT INTO CHILD VALUES (1, 1234567.89, 12.3456, 1);
INSERT INTO CHILD VALUES (2, -0.01, -99999999999999.9999, 2);
COMMENT ON COLUMN CHILD.CALC IS 'twice';
)SQL";

// Searches the whole tree below the parent, and the type must match as well as the object name.
// The result is null when nothing fits, and the callers use it without a check, so a renamed
// control in a form shows up here as a crash rather than a failed comparison.
template <typename T> T* child(QObject& parent, const char* name)
{
    return parent.findChild<T*>(QLatin1String(name));
}

} // namespace

// Each test drives a real form by its control names, confirms it with OkClick and then reads the
// result back from the system tables or from an isql extract. The tests share one database and run
// in declaration order, and some build on others: addAndEditColumn extends the table that
// newTableWithKeyDescriptionAndAutoIncrement created, and failedReorderKeepsTheOldOrder starts
// from the order reorderWritesEveryPosition left. The dialogs that would wait for a person are
// answered by callbacks, which init and the tests install and cleanup takes away again. What those
// callbacks saw is kept in m_shownError and m_boxTexts.
class tst_ColumnDialogs : public QObject {
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so the database object goes first, then the
    // temporary database file, then this directory. Keep the three declared in this order.
    QTemporaryDir m_home;
    std::unique_ptr<testsupport::TempDatabase> m_file;
    std::unique_ptr<model::TjxDatabase> m_database;
    // Grows over the whole run, since init does not clear it. A test that checks it has to clear
    // it first.
    QStringList m_errors;
    // Text of the compile dialog's error view, stored by the driver that init installs. It doubles
    // as the failure message of the checks on a form's result, so a refused statement is reported
    // in the server's words.
    QString m_shownError;
    // Copy of the global options taken once in initTestCase. cleanup writes it back after each
    // test, so a test may change the options freely.
    model::Options m_options;
    // What setCompileDialogDriver returned when init installed the test's own driver; cleanup
    // hands it back.
    shell::CompileDialogDriver m_driver;
    kito::MessageBoxRunner m_boxes;
    // Label texts of the message boxes answered through answerBoxes, in the order they came up. An
    // input query adds nothing here.
    QStringList m_boxTexts;

    // Each row comes back as one string with its columns joined by "|", and a null column gives an
    // empty string. CHILD's first row read as N9, N18 is "1234567.89|12.3456".
    QStringList rows(const QString& sql, const QVariantList& parameters = {})
    {
        return editorstest::catalogueRows(m_database.get(), sql, parameters);
    }

    // The name is passed as a parameter and compared as stored, so a mixed-case name with a space
    // such as Orders Log needs no quoting, while an ordinary name must be given in upper case.
    QStringList columnsOf(const QString& table)
    {
        return rows(QStringLiteral("select rdb$field_name from rdb$relation_fields where rdb$relation_name = ? "
                                   "order by rdb$field_position"),
                    {table});
    }

    // Boxes answered without a person: Yes to questions, the value into an input query.
    void answerBoxes(bool yes, const QString& value)
    {
        // The runner stays installed after this method returns, until cleanup replaces it, so yes
        // and value are captured by copy.
        kito::setMessageBoxRunner([this, yes, value](kito::TMessageForm& form) {
            // A box with a line edit called "Edit" is an input query: it takes the value and ends
            // with OK or Cancel. Any other box is treated as a question, and its texts are noted
            // before it is answered.
            if (auto* edit = form.findChild<QLineEdit*>(QStringLiteral("Edit"))) {
                edit->setText(value);
                return yes ? kito::ModalResult::OK : kito::ModalResult::Cancel;
            }
            const QList<QLabel*> labels = form.findChildren<QLabel*>();
            for (QLabel* label : labels)
                m_boxTexts << label->text();
            return yes ? kito::ModalResult::Yes : kito::ModalResult::No;
        });
    }

    // The dialog the entry routine shows is filled and confirmed from inside its own loop.
    void whenShown(const std::function<void(TAddColumnForm&)>& fill)
    {
        // Must be called before the entry routine, which does not return until the dialog is
        // closed. The hook itself does not fill the form; it queues the work so that it runs
        // inside the dialog's event loop, where OkClick and reject can end that loop. With the
        // dialog as the timer's context object, the queued call is dropped if the dialog is
        // destroyed first.
        editors::setDialogShownHook([fill](QDialog& dialog) {
            QTimer::singleShot(0, &dialog, [&dialog, fill] {
                auto* form = qobject_cast<TAddColumnForm*>(&dialog);
                // A dialog of another type is closed at once, because nobody is there to end its
                // loop.
                if (!form)
                    return dialog.reject();
                fill(*form);
                // If the fill did not close the form, for instance because the compile was
                // refused, it is rejected here. The entry routine then returns and the test fails
                // on its checks instead of hanging.
                if (form->isVisible())
                    form->reject();
            });
        });
    }

    // Selects the box's text and types the digits one by one, as a user does, then leaves the box.
    static void typeInto(QSpinBox* box, const QString& digits, QWidget* next)
    {
        // Selecting the text first makes the first digit replace the old number. Each digit
        // arrives as its own key event, so the box passes through the intermediate values: "15"
        // gives 1, then 15. Moving the focus on ends the editing. The window has to be active for
        // the focus changes to take effect.
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, digits);
        next->setFocus();
    }

    // The tests that call this keep their form in an inner block, so the form is already destroyed
    // when the extract is made.
    QString extract() { return editorstest::isqlExtractOf(*m_database, m_file->path()); }

    // The column list goes into the statement as text, so several columns or an expression can be
    // passed. Ordering by ID fixes which expected string belongs to which row.
    QStringList childRows(const QString& columns)
    {
        return rows(QStringLiteral("select %1 from CHILD order by ID").arg(columns));
    }

    // The radio button is clicked rather than set, so the form reacts as it does to a user. A
    // length of 0 leaves the length box at whatever the form proposes or loaded.
    static void chooseType(TAddColumnForm& form, const QString& type, int length = 0)
    {
        form.findChild<QAbstractButton*>(QStringLiteral("BasedOn1"))->click();
        auto* types = child<QComboBox>(form, "TypeC");
        // findText needs the exact spelling and case. A type the list lacks gives -1, which clears
        // the selection.
        types->setCurrentIndex(types->findText(type));
        if (length > 0)
            child<QSpinBox>(form, "LenE")->setValue(length);
    }

private slots:
    void initTestCase()
    {
        // Set before the database objects are made, so that code reading the variable during the
        // run finds the temporary directory instead of the user's own.
        qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
        m_file = std::make_unique<testsupport::TempDatabase>(QString::fromUtf8(Schema));
        // A failure here ends initTestCase, and Qt Test then runs none of the tests but still
        // calls cleanupTestCase.
        QVERIFY2(m_file->isValid(), qPrintable(m_file->errorText()));
        m_database = std::make_unique<model::TjxDatabase>();
        m_database->settings().connectionString = m_file->path();
        m_database->settings().userName = QStringLiteral("SYSDBA");
        m_database->setPassword(QStringLiteral("masterkey"));
        // Installed before Connect, so that errors raised while connecting can be recorded too.
        m_database->connection().OnSQLError = [this](const QString&, const QString& message) { m_errors << message; };
        m_database->Connect({});
        QVERIFY(m_database->IsConnected());
        // Taken before the first init switches ConfirmCompileSuccess off, so the copy holds the
        // untouched settings.
        m_options = model::GlobalOptions();
        // An empty runner is installed to get hold of the current one, which cleanup puts back
        // after each test.
        m_boxes = kito::setMessageBoxRunner({});
    }

    // Qt Test calls this before each row of a data-driven test as well, so texts noted for one row
    // do not reach the next.
    void init()
    {
        model::GlobalOptions().ConfirmCompileSuccess = false;
        m_shownError.clear();
        m_boxTexts.clear();
        // Takes the place of a person in front of the compile dialog. The error text is read
        // before the dialog is rolled back and closed, and the rollback is what leaves the
        // catalogue unchanged after a refused statement.
        m_driver = shell::setCompileDialogDriver([this](model::CompileDialog& dialog) {
            m_shownError = dialog.errorView()->toPlainText();
            dialog.rollbackAndClose();
        });
    }

    // Runs after a failed test too. That matters because some hooks and runners capture local
    // variables of the test by reference, and these must not be called once the test function has
    // returned.
    void cleanup()
    {
        editors::setDialogShownHook({});
        shell::setCompileDialogDriver(m_driver);
        kito::setMessageBoxRunner(m_boxes);
        model::GlobalOptions() = m_options;
    }

    void cleanupTestCase()
    {
        shell::objectEditors().clear();
        // The pointer is still null when the temporary database could not be created, because
        // initTestCase stops before making the object.
        if (m_database)
            m_database->Disconnect(true);
    }

    void okNeedsAColumnName()
    {
        TAddColumnForm form(*m_database);
        form.ExecuteAddColumn(QStringLiteral("PEOPLE"));
        auto* ok = form.findChild<shell::TOkCancelFrame*>()->OK();
        QVERIFY(!ok->isEnabled());
        // A name made of spaces counts as no name.
        child<QLineEdit>(form, "ColumnE")->setText(QStringLiteral("  "));
        QVERIFY(!ok->isEnabled());
        child<QLineEdit>(form, "ColumnE")->setText(QStringLiteral("X"));
        QVERIFY(ok->isEnabled());
        // The table is given when a column is added to it, so its name cannot be edited.
        QVERIFY(!child<QLineEdit>(form, "TableE")->isEnabled());
    }

    void explorerNewTableOpensNewTableMode()
    {
        editors::registerColumnDialogs();
        QVERIFY(shell::objectEditors().canCreate(model::ObjectKind::Table));
        QVERIFY(shell::objectEditors().canOpen(model::ObjectKind::Column));
        // Shows that the hook ran and got a form of the right type. A QVERIFY inside the lambda
        // leaves just the lambda, so the test needs this flag for its own check at the end.
        bool seen = false;
        editors::setDialogShownHook([&seen](QDialog& dialog) {
            auto* form = qobject_cast<TAddColumnForm*>(&dialog);
            QVERIFY(form);
            seen = true;
            QCOMPARE(form->mode(), ColumnDialogMode::NewTable);
            QCOMPARE(form->windowTitle(), QStringLiteral("Create Table"));
            QCOMPARE(child<QLineEdit>(*form, "TableE")->text(), QStringLiteral("Table1"));
            QCOMPARE(child<QLineEdit>(*form, "ColumnE")->text(), QStringLiteral("FIELD1"));
            // No COMPUTED BY for a new table.
            QVERIFY(form->findChild<QAbstractButton*>(QStringLiteral("BasedOn2"))->isHidden());
            // Queued, not called directly, so that it takes effect once the dialog's loop is
            // running; create then returns.
            QTimer::singleShot(0, form, &QDialog::reject);
        });
        shell::objectEditors().create(model::ObjectKind::Table, {.database = m_database.get()});
        QVERIFY(seen);
    }

    void newTableWithKeyDescriptionAndAutoIncrement()
    {
        // The table name has lower-case letters and a space, so it works only if the generated
        // statements quote it, along with the generator, trigger and procedure names derived from
        // it.
        TAddColumnForm form(*m_database);
        form.ExecuteNewTable();
        child<QLineEdit>(form, "TableE")->setText(QStringLiteral("Orders Log"));
        child<QLineEdit>(form, "ColumnE")->setText(QStringLiteral("ID"));
        chooseType(form, QStringLiteral("BIGINT"));
        child<QCheckBox>(form, "PrimKeyC")->setChecked(true);
        // A key column must be NOT NULL: ticking the key ticks it.
        QVERIFY(child<QCheckBox>(form, "NotNullC")->isChecked());
        child<QPlainTextEdit>(form, "DescriptionE")->setPlainText(QStringLiteral("the key"));
        // Ticked after both names are set, since the proposed generator name is built from them:
        // Orders Log, ID and the ending _GEN give "Orders Log_ID_GEN".
        child<QCheckBox>(form, "cbGenerator")->setChecked(true);
        QCOMPARE(child<QLineEdit>(form, "GeneratorE")->text(), QStringLiteral("Orders Log_ID_GEN"));
        child<QSpinBox>(form, "InitialValueE")->setValue(41);
        child<QCheckBox>(form, "cbTrigger")->setChecked(true);
        child<QCheckBox>(form, "cbProc")->setChecked(true);
        // Names beginning with RDB$ are the server's own, such as the domain it creates behind a
        // column without a named one. They must not turn up in the statements shown to the user.
        QVERIFY(!form.previewText().contains(QLatin1String("RDB$")));
        // Errors collected by earlier tests are dropped, so that the check after OkClick concerns
        // this compile alone.
        m_errors.clear();
        form.OkClick();
        QVERIFY2(form.result() == QDialog::Accepted, qPrintable(m_shownError));
        // The table that does not exist yet is not read.
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));

        QCOMPARE(columnsOf(QStringLiteral("Orders Log")), QStringList(QStringLiteral("ID")));
        QCOMPARE(rows(QStringLiteral("select rdb$constraint_type from rdb$relation_constraints "
                                     "where rdb$relation_name = 'Orders Log' and rdb$constraint_type = 'PRIMARY KEY'")),
                 QStringList(QStringLiteral("PRIMARY KEY")));
        QCOMPARE(rows(QStringLiteral("select rdb$description from rdb$relation_fields where rdb$relation_name = "
                                     "'Orders Log'")),
                 QStringList(QStringLiteral("the key")));
        // 16 is the catalogue's type code for BIGINT.
        QCOMPARE(rows(QStringLiteral("select f.rdb$field_type from rdb$relation_fields r join rdb$fields f on "
                                     "f.rdb$field_name = r.rdb$field_source where r.rdb$relation_name = 'Orders Log'")),
                 QStringList(QStringLiteral("16")));
        QCOMPARE(rows(QStringLiteral("select rdb$trigger_name from rdb$triggers where rdb$relation_name = "
                                     "'Orders Log'")),
                 QStringList(QStringLiteral("AI_Orders Log_ID")));
        QCOMPARE(rows(QStringLiteral("select rdb$procedure_name from rdb$procedures")),
                 QStringList(QStringLiteral("Orders Log_ID_AutoInc")));
        // gen_id with a step of 0 reads the generator without moving it, so the result is the
        // initial value of 41 entered above.
        QCOMPARE(rows(QStringLiteral("select gen_id(\"Orders Log_ID_GEN\", 0) from rdb$database")),
                 QStringList(QStringLiteral("41")));
    }

    void addAndEditColumn()
    {
        // Needs the table Orders Log from the previous test, so this one cannot be run alone.
        TAddColumnForm add(*m_database);
        add.ExecuteAddColumn(QStringLiteral("Orders Log"));
        child<QLineEdit>(add, "ColumnE")->setText(QStringLiteral("Note"));
        chooseType(add, QStringLiteral("VARCHAR"), 20);
        add.OkClick();
        QVERIFY2(add.result() == QDialog::Accepted, qPrintable(m_shownError));
        QCOMPARE(columnsOf(QStringLiteral("Orders Log")), QStringList({"ID", "Note"}));

        // Gives type code, length in characters, null flag and the name of the domain behind the
        // column. The null flag is stored as null for a nullable column, hence the coalesce to 0.
        const QString typeOfNote = QStringLiteral(
            "select f.rdb$field_type, f.rdb$character_length, coalesce(r.rdb$null_flag, 0), r.rdb$field_source "
            "from rdb$relation_fields r join rdb$fields f on f.rdb$field_name = r.rdb$field_source "
            "where r.rdb$relation_name = 'Orders Log' and r.rdb$field_name = ?");
        // Longer, renamed and NOT NULL in one go.
        TAddColumnForm edit(*m_database);
        // Reads the column from the catalogue, so the checks that follow show that the type and
        // length written by the first form come back unchanged.
        QVERIFY(edit.ExecuteEditColumn(QStringLiteral("Orders Log"), QStringLiteral("Note")));
        QCOMPARE(edit.windowTitle(), QStringLiteral("Edit field Note"));
        QCOMPARE(child<QComboBox>(edit, "TypeC")->currentText(), QStringLiteral("VARCHAR"));
        QCOMPARE(child<QSpinBox>(edit, "LenE")->value(), 20);
        chooseType(edit, QStringLiteral("VARCHAR"), 25);
        child<QLineEdit>(edit, "ColumnE")->setText(QStringLiteral("NOTE2"));
        child<QCheckBox>(edit, "NotNullC")->setChecked(true);
        const QString preview = edit.previewText();
        QVERIFY2(!preview.contains(QLatin1String("RDB$")), qPrintable(preview));
        edit.OkClick();
        QVERIFY2(edit.result() == QDialog::Accepted, qPrintable(m_shownError));
        const QStringList changed = rows(typeOfNote, {QStringLiteral("NOTE2")});
        QCOMPARE(changed.size(), 1);
        // 37 is the code for VARCHAR, 25 the new length and 1 stands for NOT NULL. The server
        // numbers its own domains, so the last part is compared by its prefix.
        QVERIFY2(changed.first().startsWith(QLatin1String("37|25|1|RDB$")), qPrintable(changed.first()));

        // Switched to a domain.
        TAddColumnForm domain(*m_database);
        QVERIFY(domain.ExecuteEditColumn(QStringLiteral("Orders Log"), QStringLiteral("NOTE2")));
        auto* domains = child<QComboBox>(domain, "DomainC");
        domains->setCurrentIndex(domains->findText(QStringLiteral("D_NAME")));
        QVERIFY(!domain.previewText().contains(QLatin1String("RDB$")));
        domain.OkClick();
        QVERIFY2(domain.result() == QDialog::Accepted, qPrintable(m_shownError));
        // The length is now 30, taken from D_NAME, and the NOT NULL set in the previous step has
        // survived the change of type.
        QCOMPARE(rows(typeOfNote, {QStringLiteral("NOTE2")}), QStringList(QStringLiteral("37|30|1|D_NAME")));
    }

    // A column whose type the user left alone gets no TYPE step: a DECIMAL shows as DECIMAL and
    // stays one when only its description changes.
    void anUnchangedTypeIsNotAltered_data()
    {
        // The catalogue tells DECIMAL from NUMERIC by the sub type alone. COUNTED has scale 0, so
        // its sub type and precision are what separate it from a plain SMALLINT.
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("type");
        QTest::newRow("DECIMAL(9,2)") << "AMOUNT" << "DECIMAL";
        QTest::newRow("DECIMAL(18,4)") << "TOTAL" << "DECIMAL";
        QTest::newRow("NUMERIC(4,0)") << "COUNTED" << "NUMERIC";
        QTest::newRow("NUMERIC(4,1)") << "TENTHS" << "NUMERIC";
    }
    void anUnchangedTypeIsNotAltered()
    {
        QFETCH(QString, column);
        QFETCH(QString, type);
        const QString typeOf = QStringLiteral(
            "select f.rdb$field_type, f.rdb$field_sub_type, f.rdb$field_precision, f.rdb$field_scale "
            "from rdb$relation_fields r join rdb$fields f on f.rdb$field_name = r.rdb$field_source "
            "where r.rdb$relation_name = 'PRICES' and r.rdb$field_name = ?");
        // Taken before the form is opened and compared again after the compile, so a change in
        // code, sub type, precision or scale is noticed.
        const QStringList before = rows(typeOf, {column});
        TAddColumnForm form(*m_database);
        QVERIFY(form.ExecuteEditColumn(QStringLiteral("PRICES"), column));
        QCOMPARE(child<QComboBox>(form, "TypeC")->currentText(), type);
        // A new description gives the compile something to do while the type stays untouched.
        form.findChild<QPlainTextEdit*>(QStringLiteral("DescriptionE"))->setPlainText(QStringLiteral("checked"));
        const QString preview = form.previewText();
        // Searching for the bare word works because neither the table, its columns nor the new
        // description contains it.
        QVERIFY2(!preview.contains(QStringLiteral("TYPE")), qPrintable(preview));
        form.OkClick();
        QVERIFY2(form.result() == QDialog::Accepted, qPrintable(m_shownError));
        QCOMPARE(rows(typeOf, {column}), before);
    }

    // Typing a new precision passes through every prefix of it ("1" on the way to "15"): the
    // scale stays as it was, and the column's values with it.
    void typedPrecisionKeepsTheScale_data()
    {
        // In both rows the first digit typed gives a precision of 1, below the scale. If the form
        // cut the scale to fit, N9 would drop from 2 to 1 on the way to 15 and keep that 1
        // afterwards, which would round its stored values.
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("scale");
        QTest::addColumn<QString>("extracted");
        QTest::newRow("NUMERIC(9,2) widened") << "N9" << "15" << 2 << "N9 NUMERIC(15, 2)";
        QTest::newRow("NUMERIC(18,4) typed again") << "N18" << "18" << 4 << "N18 NUMERIC(18, 4)";
    }
    void typedPrecisionKeepsTheScale()
    {
        QFETCH(QString, column);
        QFETCH(QString, typed);
        QFETCH(int, scale);
        QFETCH(QString, extracted);
        // Both columns are read whichever one is edited, so a change to the neighbour would show
        // as well.
        const QStringList before = childRows(QStringLiteral("N9, N18"));
        QCOMPARE(before, QStringList({"1234567.89|12.3456", "-0.01|-99999999999999.9999"}));
        {
            // A question would be answered with No and its text noted. None is expected, because
            // neither change loses digits.
            answerBoxes(false, QString());
            TAddColumnForm form(*m_database);
            QVERIFY(form.ExecuteEditColumn(QStringLiteral("CHILD"), column));
            form.show();
            // Key events and focus changes need an active window, which is why this form is really
            // shown while many others are driven hidden.
            QVERIFY(QTest::qWaitForWindowActive(&form));
            form.findChild<QAbstractButton*>(QStringLiteral("BasedOn1"))->click();
            auto* scaleBox = child<QSpinBox>(form, "ScaleE");
            typeInto(child<QSpinBox>(form, "LenE"), typed, scaleBox);
            QCOMPARE(scaleBox->value(), scale);
            form.OkClick();
            QVERIFY2(form.result() == QDialog::Accepted, qPrintable(m_shownError));
            QVERIFY2(m_boxTexts.isEmpty(), qPrintable(m_boxTexts.join(u'\n')));
        }
        QCOMPARE(childRows(QStringLiteral("N9, N18")), before);
        const QString script = extract();
        QVERIFY2(script.contains(extracted), qPrintable(script));
    }

    // A smaller scale rounds what the column holds, whether typed or taken with another domain:
    // the change is asked first, and No leaves type and values as they were.
    void loweringTheScaleAsksFirst_data()
    {
        // The order of the rows matters: both No rows leave N18 as it was, while Yes rounds it for
        // good. 12.3456 becomes 12.3, and -99999999999999.9999 carries over to -100000000000000.0.
        QTest::addColumn<bool>("domain");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("extracted");
        QTest::newRow("domain, No") << true << false << QStringList({"12.3456", "-99999999999999.9999"})
                                    << "N18 NUMERIC(18, 4)";
        QTest::newRow("No") << false << false << QStringList({"12.3456", "-99999999999999.9999"})
                            << "N18 NUMERIC(18, 4)";
        QTest::newRow("Yes") << false << true << QStringList({"12.3", "-100000000000000.0"}) << "N18 NUMERIC(18, 1)";
    }
    void loweringTheScaleAsksFirst()
    {
        QFETCH(bool, domain);
        QFETCH(bool, yes);
        QFETCH(QStringList, values);
        QFETCH(QString, extracted);
        {
            answerBoxes(yes, QString());
            TAddColumnForm form(*m_database);
            QVERIFY(form.ExecuteEditColumn(QStringLiteral("CHILD"), QStringLiteral("N18")));
            // Both ways end at NUMERIC (18, 1), so the same message is expected for a chosen
            // domain and for a typed scale.
            if (domain) {
                form.findChild<QAbstractButton*>(QStringLiteral("BasedOn0"))->click();
                auto* domains = child<QComboBox>(form, "DomainC");
                domains->setCurrentIndex(domains->findText(QStringLiteral("D_TENTHS")));
            } else {
                form.findChild<QAbstractButton*>(QStringLiteral("BasedOn1"))->click();
                child<QSpinBox>(form, "ScaleE")->setValue(1);
            }
            form.OkClick();
            // After No the form must not be accepted; after Yes it must be.
            QCOMPARE(form.result() == QDialog::Accepted, yes);
            QVERIFY2(m_boxTexts.join(u' ').contains(QLatin1String(
                         "Column N18 holds values: changing its type from NUMERIC (18, 4) to NUMERIC (18, 1) rounds "
                         "every value to 1 decimal place.")),
                     qPrintable(m_boxTexts.join(u'\n')));
        }
        QCOMPARE(childRows(QStringLiteral("N18")), values);
        const QString script = extract();
        QVERIFY2(script.contains(extracted), qPrintable(script));
    }

    // A new expression of a computed column is altered in place: the column keeps its position
    // and its description.
    void computedExpressionIsAltered()
    {
        // Gives "3|twice" for CALC, the fourth column counted from 0. Dropping and adding the
        // column again would move it behind LAST_ONE and lose the description.
        const QString placeOf = QStringLiteral("select rdb$field_position, rdb$description from rdb$relation_fields "
                                               "where rdb$relation_name = 'CHILD' and rdb$field_name = 'CALC'");
        const QStringList place = rows(placeOf);
        QCOMPARE(childRows(QStringLiteral("CALC")), QStringList({"2", "4"}));
        {
            TAddColumnForm form(*m_database);
            QVERIFY(form.ExecuteEditColumn(QStringLiteral("CHILD"), QStringLiteral("CALC")));
            QVERIFY(form.findChild<QAbstractButton*>(QStringLiteral("BasedOn2"))->isChecked());
            auto* expression = child<sql::TSQLMemo>(form, "ComputedE");
            QVERIFY(!expression->isReadOnly());
            expression->setText(QStringLiteral("ID * 3"));
            form.OkClick();
            QVERIFY2(form.result() == QDialog::Accepted, qPrintable(m_shownError));
        }
        // Read on a new connection: a statement prepared before keeps the old expression.
        const QString script = extract();
        // The form was given just the expression; the type follows from it, since the product of
        // two INTEGER values is BIGINT in SQL dialect 3.
        QVERIFY2(script.contains(QLatin1String("ALTER CALC TYPE BIGINT COMPUTED BY (ID * 3)")), qPrintable(script));
        QCOMPARE(childRows(QStringLiteral("CALC")), QStringList({"3", "6"}));
        QCOMPARE(rows(placeOf), place);
    }

    // What the user types into the Check and Computed by pages goes with its line breaks: a
    // line comment ends its own line and leaves the next one in force.
    void typedTextKeepsItsLineBreaks_data()
    {
        // The base is the number in the name of the radio button to use. If the lines were joined,
        // the comment would swallow the rest: CHK = 100 would be accepted because "AND CHK < 10"
        // was gone, and TIMES4 would give 1 and 2 instead of 4 and 8. The two empty values for CHK
        // are nulls, as the new column gets no value and the update is refused.
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("base");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("check") << "CHK" << 1 << "CHK IS NULL OR CHK > 0 -- positive\nAND CHK < 10"
                               << "update CHILD set CHK = 100" << QStringList({"", ""});
        QTest::newRow("computed by") << "TIMES4" << 2 << "ID -- the key\n* 4" << "" << QStringList({"4", "8"});
    }
    void typedTextKeepsItsLineBreaks()
    {
        QFETCH(QString, column);
        QFETCH(int, base);
        QFETCH(QString, text);
        QFETCH(QString, refused);
        QFETCH(QStringList, values);
        {
            TAddColumnForm form(*m_database);
            form.ExecuteAddColumn(QStringLiteral("CHILD"));
            child<QLineEdit>(form, "ColumnE")->setText(column);
            if (base == 1)
                chooseType(form, QStringLiteral("INTEGER"));
            else
                form.findChild<QAbstractButton*>(QStringLiteral("BasedOn2"))->click();
            child<sql::TSQLMemo>(form, base == 1 ? "CheckE" : "ComputedE")->setText(text);
            form.OkClick();
            QVERIFY2(form.result() == QDialog::Accepted, qPrintable(m_shownError));
        }
        const QString script = extract();
        // Compares the text with its line break, exactly as it was typed.
        QVERIFY2(script.contains(text), qPrintable(script));
        // An empty statement means the row has nothing to be refused, as with the computed column.
        if (!refused.isEmpty())
            QVERIFY_THROWS_EXCEPTION(std::exception, testfixture::executeStatement(*m_database, refused));
        QCOMPARE(childRows(column), values);
    }

    // Firebird gives a column changed to a text the character set NONE, whatever the statement
    // names: the dialog says so first, and No leaves the column as it was.
    void aColumnMadeTextIsAskedFirst_data()
    {
        // No comes first, because Yes changes the column for good and the extract would no longer
        // show INTEGER.
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("extracted");
        QTest::newRow("No") << false << "LAST_ONE INTEGER";
        QTest::newRow("Yes") << true << "LAST_ONE VARCHAR(12) CHARACTER SET NONE";
    }
    void aColumnMadeTextIsAskedFirst()
    {
        QFETCH(bool, yes);
        QFETCH(QString, extracted);
        {
            answerBoxes(yes, QString());
            TAddColumnForm form(*m_database);
            QVERIFY(form.ExecuteEditColumn(QStringLiteral("CHILD"), QStringLiteral("LAST_ONE")));
            // 12 characters hold the longest INTEGER, -2147483648, which takes 11.
            chooseType(form, QStringLiteral("VARCHAR"), 12);
            form.OkClick();
            QCOMPARE(form.result() == QDialog::Accepted, yes);
            QVERIFY2(m_boxTexts.join(u' ').contains(QLatin1String("the character set NONE")),
                     qPrintable(m_boxTexts.join(u'\n')));
        }
        const QString script = extract();
        QVERIFY2(script.contains(extracted), qPrintable(script));
        // The rows are compared as text, so the same two strings are right for the INTEGER and for
        // the VARCHAR column.
        QCOMPARE(childRows(QStringLiteral("LAST_ONE")), QStringList({"1", "2"}));
    }

    void notNullColumnOnRowsIsFilledThenMadeNotNull()
    {
        editors::registerColumnDialogs();
        // The same answers serve the question, which gets Yes, and the input query that asks for
        // the value. The apostrophe shows that the value reaches the rows intact and does not end
        // a string literal early.
        answerBoxes(true, QStringLiteral("O'Brien"));
        whenShown([](TAddColumnForm& form) {
            child<QLineEdit>(form, "ColumnE")->setText(QStringLiteral("SURNAME"));
            chooseType(form, QStringLiteral("VARCHAR"), 20);
            child<QCheckBox>(form, "NotNullC")->setChecked(true);
            form.OkClick();
        });
        // Runs the dialog's own loop, so the filling above has happened by the time it returns.
        QVERIFY(editors::AddColumnDialog(QStringLiteral("PEOPLE"), m_database.get()));
        QVERIFY2(m_shownError.isEmpty(), qPrintable(m_shownError));
        QVERIFY(m_boxTexts.join(QLatin1Char(' ')).contains(
            QLatin1String("The \"SURNAME\" field is not null. Do you want so set a value for it?")));
        QCOMPARE(rows(QStringLiteral("select surname from people order by id")),
                 QStringList({"O'Brien", "O'Brien"}));
        // The flag is 1 only if NOT NULL was set after the two rows had received their value.
        QCOMPARE(rows(QStringLiteral("select coalesce(rdb$null_flag, 0) from rdb$relation_fields where "
                                     "rdb$relation_name = 'PEOPLE' and rdb$field_name = 'SURNAME'")),
                 QStringList(QStringLiteral("1")));
    }

    void declinedFillLeavesTheColumnNullable()
    {
        answerBoxes(false, QString());
        whenShown([](TAddColumnForm& form) {
            child<QLineEdit>(form, "ColumnE")->setText(QStringLiteral("NICK"));
            chooseType(form, QStringLiteral("INTEGER"));
            child<QCheckBox>(form, "NotNullC")->setChecked(true);
            form.OkClick();
        });
        // Still true after No: the column is added and just the NOT NULL is left off.
        QVERIFY(editors::AddColumnDialog(QStringLiteral("PEOPLE"), m_database.get()));
        QVERIFY(m_boxTexts.join(QLatin1Char(' ')).contains(QLatin1String("stays without NOT NULL")));
        QCOMPARE(rows(QStringLiteral("select coalesce(rdb$null_flag, 0) from rdb$relation_fields where "
                                     "rdb$relation_name = 'PEOPLE' and rdb$field_name = 'NICK'")),
                 QStringList(QStringLiteral("0")));
        QCOMPARE(rows(QStringLiteral("select count(*) from people where nick is null")), QStringList("2"));
    }

    // While open the dialog is one of the database's windows: a domain notice reaches it through
    // the window list and refills the domains, keeping the chosen one; other notices do not.
    void domainNoticeRefillsTheDomainList()
    {
        // The count is taken relative to what is already open, so windows left by other tests do
        // not matter.
        const int windowsBefore = m_database->WindowCount();
        model::DatabaseWindow* window = nullptr;
        {
            TAddColumnForm form(*m_database);
            form.ExecuteAddColumn(QStringLiteral("PEOPLE"));
            QCOMPARE(shell::HelpContextOf(&form), 350);
            QCOMPARE(m_database->WindowCount(), windowsBefore + 1);
            // The newly opened form is expected at index 0 of the window list. The pointer is
            // valid just as long as the form in this block lives.
            window = m_database->GetWindow(0);
            QCOMPARE(dynamic_cast<TAddColumnForm*>(window), &form);
            auto* domains = child<QComboBox>(form, "DomainC");
            domains->setCurrentIndex(domains->findText(QStringLiteral("D_NAME")));
            testfixture::executeStatement(*m_database, QStringLiteral("CREATE DOMAIN D_LATER AS INTEGER"));
            // The second argument decides: a notice with 1 leaves the list alone, the same notice
            // with 0 refills it.
            window->ObjectChanged(QStringLiteral("D_LATER"), 1, 0);
            QCOMPARE(domains->findText(QStringLiteral("D_LATER")), -1);
            window->ObjectChanged(QStringLiteral("D_LATER"), 0, 0);
            // Entry 0 is the empty choice, so a real domain has to stand after it.
            QVERIFY(domains->findText(QStringLiteral("D_LATER")) > 0);
            QCOMPARE(domains->currentText(), QStringLiteral("D_NAME"));
            QCOMPARE(domains->itemText(0), QString());
            // A domain dropped elsewhere leaves the list, and the choice falls back to none.
            testfixture::executeStatement(*m_database, QStringLiteral("DROP DOMAIN D_LATER"));
            // The domain is already dropped in the database but still in the list, so it can be
            // chosen. The notice then has to remove the chosen entry.
            domains->setCurrentIndex(domains->findText(QStringLiteral("D_LATER")));
            window->ObjectChanged(QStringLiteral("D_LATER"), 0, 0);
            QCOMPARE(domains->findText(QStringLiteral("D_LATER")), -1);
            QCOMPARE(domains->currentIndex(), 0);
        }
        // Destroying the form takes it out of the window list.
        QCOMPARE(m_database->WindowCount(), windowsBefore);
    }

    // F2 writes the memo as the column's description; only an existing column with an unsaved
    // description offers it, and a failure leaves it unsaved.
    void saveDescriptionWritesTheColumnComment()
    {
        TAddColumnForm fresh(*m_database);
        fresh.ExecuteAddColumn(QStringLiteral("PEOPLE"));
        child<QPlainTextEdit>(fresh, "DescriptionE")->setPlainText(QStringLiteral("not yet a column"));
        // The description is changed here too, but there is no column yet that it could be written
        // to.
        QVERIFY(!fresh.saveDescriptionAction()->isEnabled());

        TAddColumnForm form(*m_database);
        QVERIFY(form.ExecuteEditColumn(QStringLiteral("PEOPLE"), QStringLiteral("NAME")));
        QAction* save = form.saveDescriptionAction();
        QCOMPARE(save->shortcut(), QKeySequence(Qt::Key_F2));
        QVERIFY(form.DescriptionSaved());
        QVERIFY(!save->isEnabled());
        // Tests quoting and line breaks together: the apostrophes must survive, and the memo's
        // single line feed is stored as CR LF, as the comparison below expects.
        child<QPlainTextEdit>(form, "DescriptionE")->setPlainText(QStringLiteral("O'Brien's\nsecond line"));
        QVERIFY(!form.DescriptionSaved());
        QVERIFY(save->isEnabled());
        save->trigger();
        QVERIFY2(form.DescriptionSaved(), qPrintable(m_shownError));
        QVERIFY(!save->isEnabled());
        QCOMPARE(rows(QStringLiteral("select rdb$description from rdb$relation_fields where rdb$relation_name = "
                                     "'PEOPLE' and rdb$field_name = 'NAME'")),
                 QStringList(QStringLiteral("O'Brien's\r\nsecond line")));

        // The column went away meanwhile: the server's refusal, still unsaved.
        TAddColumnForm gone(*m_database);
        QVERIFY(gone.ExecuteEditColumn(QStringLiteral("PEOPLE"), QStringLiteral("NAME")));
        // The table has no column of this name, so the server refuses the comment. NAME itself
        // stays in place with the description saved above.
        child<QLineEdit>(gone, "ColumnE")->setText(QStringLiteral("NO_SUCH_COLUMN"));
        child<QPlainTextEdit>(gone, "DescriptionE")->setPlainText(QStringLiteral("lost"));
        QVERIFY(!gone.SaveDescription());
        QVERIFY(!gone.DescriptionSaved());
        QVERIFY(!m_shownError.isEmpty());
    }

    void reorderWritesEveryPosition()
    {
        editors::TReorderForm form(*m_database, QStringLiteral("FIVE"));
        QVERIFY(form.LoadColumns());
        QCOMPARE(form.columns(), QStringList({"A", "B", "C", "D", "E"}));
        // Starting from A B C D E, this gives E A B C D, and row 2 is then B. Down and up bring B
        // back to its place, and the selection follows it. The second up gives E B A C D. Up on
        // row 0 has nowhere to go and changes nothing.
        form.MoveColumn(4, 0);
        auto* list = child<QListWidget>(form, "ColumnsL");
        list->setCurrentRow(2);
        form.DownBClick();
        form.UpBClick();
        form.UpBClick();
        list->setCurrentRow(0);
        form.UpBClick();
        QCOMPARE(form.columns(), QStringList({"E", "B", "A", "C", "D"}));
        form.OkClick();
        QVERIFY2(form.result() == QDialog::Accepted, qPrintable(m_shownError));
        QCOMPARE(columnsOf(QStringLiteral("FIVE")), QStringList({"E", "B", "A", "C", "D"}));
    }

    void failedReorderKeepsTheOldOrder()
    {
        editors::TReorderForm form(*m_database, QStringLiteral("FIVE"));
        QVERIFY(form.LoadColumns());
        // The form read E B A C D and now holds B A C D E. It keeps C in its list after the column
        // is dropped below.
        form.MoveColumn(0, 4);
        // A column dropped behind the dialog's back makes its step fail.
        m_database->Disconnect(true);
        QVERIFY2(m_file->run(QStringLiteral("ALTER TABLE FIVE DROP C;\n")), qPrintable(m_file->errorText()));
        m_database->Connect({});
        // Read after the drop, so it holds the four remaining columns in their old order, which
        // both attempts must leave alone.
        const QStringList before = columnsOf(QStringLiteral("FIVE"));
        // The dialog asks first about the columns changed since it read them; Cancel writes nothing.
        QStringList asked;
        // The runner returns this number as the box's result: 2 is Cancel and 3 is Overwrite. It
        // is captured by reference, so changing it later changes the answer to the next box.
        int answer = 2;
        kito::setMessageBoxRunner([&asked, &answer](kito::TMessageForm& box) {
            QStringList parts;
            for (const QLabel* label : box.findChildren<QLabel*>())
                parts << label->text();
            asked << parts.join(u' ');
            return answer;
        });
        form.OkClick();
        QVERIFY(form.result() != QDialog::Accepted);
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked.first().contains(QLatin1String("Another connection has changed the order of the columns of table "
                                                      "FIVE")),
                 qPrintable(asked.first()));
        QCOMPARE(columnsOf(QStringLiteral("FIVE")), before);
        // Overwrite runs the positions read, and the one of the dropped column fails them all.
        answer = 3;
        form.OkClick();
        QVERIFY(form.result() != QDialog::Accepted);
        QVERIFY2(m_shownError.contains(QLatin1String("C")), qPrintable(m_shownError));
        // B, A, D and E still exist, and their new positions could have been set. The unchanged
        // order shows that none of them was kept once the step for C failed.
        QCOMPARE(columnsOf(QStringLiteral("FIVE")), before);
    }
};

// Supplies a main that creates the application object the widgets need. The moc output is included
// below it because the class with Q_OBJECT is declared in a source file, not in a header.
QTEST_MAIN(tst_ColumnDialogs)
#include "tst_columndialogs.moc"
