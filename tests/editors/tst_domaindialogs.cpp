// The domain editor and the domain usage window on an embedded database: new and changed
// domains reach the catalogue, a later compile sends only newer edits, a collation the server
// would drop is refused, and the usage lists come by table, then column.
#include "CatalogueRows.h"
#include "ExecuteStatement.h"
#include "CompiledLog.h"
#include "IsqlExtract.h"
#include "editors/ui/DomainDialogs.h"
#include "editors/ui/TDomainForm.h"
#include "editors/ui/TDomainUsedForm.h"
#include "kito/ui/TkitoListView.h"
#include "editors/ui/TViewExcForm.h"
#include "editors/ui/TViewGeneratorForm.h"
#include "editors/ui/TViewUDFForm.h"
#include "kito/ui/TkitoFlatEdit.h"
#include "kito/ui/TkitoSpinEdit.h"

#include "fb/Statement.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TMessageForm.h"
#include "model/CatalogueRow.h"
#include "model/CatalogueSession.h"
#include "model/MetadataCache.h"
#include "model/MetadataFixture.h"
#include "model/NameCacheReader.h"
#include "model/Options.h"
#include "model/TjxDatabase.h"
#include "model/ui/CompileDialog.h"
#include "shell/ObjectEditorRegistry.h"
#include "shell/ui/DatabaseSequence.h"
#include "sql/ui/TDDLFrame.h"
#include "sql/ui/TEditFrame.h"
#include "sql/ui/TSQLMemo.h"
#include "support/ConnectedDatabase.h"
#include "support/TempDatabase.h"
#include "support/WidgetSnapshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QHeaderView>
#include <QTreeWidget>
#include <QtTest>
#include <limits>
#include <memory>

using editors::TDomainForm;
using editors::TViewUDFForm;

namespace {

// Runs after the shared metadata script, so its names must not clash with names from there. Each
// domain comes before the table that uses it. B_T is created before A_T, and Z before A, so that a
// usage list in creation order differs from the sorted one the tests expect. The values in PRICED
// show any rounding: cut to one decimal place, 1234567.89 would read 1234567.9 and -0.01 would
// lose its only digit. The check of D_CODE holds a line comment, which makes its line break part
// of its meaning.
const char* const Extra = R"SQL(
CREATE DOMAIN D_SHARED AS INTEGER;
CREATE DOMAIN D_UNUSED AS SMALLINT;
CREATE TABLE B_T (Z D_SHARED, A D_SHARED);
CREATE TABLE A_T (Y D_SHARED);
CREATE DOMAIN D_DEC AS DECIMAL(9,2);
CREATE DOMAIN D_DEC18 AS DECIMAL(18,4);
CREATE DOMAIN D_N4 AS NUMERIC(4,0);
CREATE DOMAIN D_SMALLNUM AS NUMERIC(4,1);
CREATE DOMAIN D_VNONE AS VARCHAR(20) CHARACTER SET NONE;
CREATE DOMAIN D_CWIN AS CHAR(5) CHARACTER SET WIN1251;
CREATE DOMAIN D_OCTETS AS CHAR(8) CHARACTER SET OCTETS;
CREATE DOMAIN D_BTEXT AS BLOB SUB_TYPE TEXT CHARACTER SET NONE;
CREATE DOMAIN D_BUTF AS BLOB SUB_TYPE TEXT CHARACTER SET UTF8;
CREATE DOMAIN D_BBIN AS BLOB SUB_TYPE BINARY;
CREATE DOMAIN D_STAMP AS TIMESTAMP;
CREATE DOMAIN D_DOUBLE AS DOUBLE PRECISION;
CREATE DOMAIN D_PRICE AS NUMERIC(9,2);
CREATE TABLE PRICED (ID INTEGER, P D_PRICE);
INSERT INTO PRICED VALUES (1, 1234567.89);
INSERT INTO PRICED VALUES (2, -0.01);
CREATE DOMAIN D_CODE AS VARCHAR(5) CHECK (VALUE > '' -- not empty
AND VALUE <> 'X');
CREATE SEQUENCE GEN_KEEP;
ALTER SEQUENCE GEN_KEEP RESTART WITH 5;
)SQL";

// Searches the whole tree below the parent by object name and type, and gives null when nothing
// matches both. The callers use the result at once, so the names they pass have to be the ones the
// form gives its widgets.
template <typename T> T* child(QObject& parent, const char* name)
{
    return parent.findChild<T*>(QLatin1String(name));
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and all of them work on one
// database. Some tests leave their change behind for later ones: D_MONEY ends up NOT NULL,
// D_UNUSED becomes an INTEGER, and D_PRICE goes from NUMERIC(9,2) to NUMERIC(15,2). Moving a test
// can therefore change what another one finds.
class tst_DomainDialogs : public QObject {
    Q_OBJECT

private:
    // Holds the home directory of the test run and the DDL logs. It is removed with its contents
    // when the test object goes.
    QTemporaryDir m_home;
    // Declared before m_database, so the connection object is destroyed before the file it is
    // connected to.
    std::unique_ptr<testsupport::TempDatabase> m_file;
    std::unique_ptr<model::TjxDatabase> m_database;
    // A copy of the global options, taken once in initTestCase. The tests change the global object
    // itself, and cleanup copies this one back over it.
    model::Options m_options;
    // The driver that was installed before init put in the test's own, and likewise the message
    // box runner below; cleanup hands both back.
    shell::CompileDialogDriver m_driver;
    kito::MessageBoxRunner m_boxes;
    // The text of each label in each message box shown since init, in the order met. Tests join it
    // before searching, because one box can add several entries.
    QStringList m_boxTexts;
    // The last server message, either from the compile dialog or from a statement refused in
    // runs(). Most checks of Compile() print it when they fail.
    QString m_shownError;
    // What every message box is answered with. It is read when a box opens, so a test can change
    // it at any point before the step that asks.
    int m_answer = kito::ModalResult::No;

    // Gives -1 when no value can be had. The values the tests expect are 5 or greater, so a
    // missing generator cannot pass for one of them.
    qint64 generatorValue(const QString& name)
    {
        return model::NameCacheReader(*m_database->catalogueSession()).GetGeneratorValue(name).value_or(-1);
    }

    // Each row comes back as one string with its columns joined by '|', which is why the tests
    // pick columns with section() and compare whole rows as text.
    QStringList rows(const QString& sql, const QVariantList& parameters = {})
    {
        return editorstest::catalogueRows(m_database.get(), sql, parameters);
    }

    // The columns are type, precision, scale, character length, null flag, dimensions and default
    // source. A null becomes 0 or an empty text, so every row has seven parts. NUMERIC(18,4) with
    // a default of 1 reads "16|18|-4|0|0|0|DEFAULT 1", as the server keeps the scale negative. The
    // name is bound as a parameter, so "d x" needs no quotes.
    QString domainRow(const QString& domain)
    {
        const QStringList found = rows(
            QStringLiteral("select f.rdb$field_type, coalesce(f.rdb$field_precision, 0), coalesce(f.rdb$field_scale, 0), "
                           "coalesce(f.rdb$character_length, 0), coalesce(f.rdb$null_flag, 0), "
                           "coalesce(f.rdb$dimensions, 0), coalesce(f.rdb$default_source, '') "
                           "from rdb$fields f where f.rdb$field_name = ?"),
            {domain});
        // An unknown domain gives an empty string rather than an index out of range.
        return found.value(0);
    }

    void setSql(TDomainForm& form, const char* name, const QString& text)
    {
        child<sql::TSQLMemo>(form, name)->setText(text);
    }

    // What RDB$FUNCTIONS and RDB$FUNCTION_ARGUMENTS hold of a function, and its description.
    QStringList functionRows(const QString& name)
    {
        // The function's own row comes first and its arguments follow by position, so first() is
        // the function and mid(1) the arguments. The description is the last column: a row that
        // ends in '|' has none.
        return rows(QStringLiteral("select f.rdb$module_name, f.rdb$entrypoint, f.rdb$return_argument, "
                                   "coalesce(f.rdb$description, '') from rdb$functions f where f.rdb$function_name = ?"),
                    {name})
               + rows(QStringLiteral("select a.rdb$argument_position, a.rdb$mechanism, a.rdb$field_type, "
                                     "a.rdb$field_length from rdb$function_arguments a where a.rdb$function_name = ? "
                                     "order by a.rdb$argument_position"),
                      {name});
    }

    // The registry calls used here give the tests no window, so it is found by the object name it
    // reports. The first match wins, which is why a closed window of the same name must be gone by
    // then.
    static TViewUDFForm* functionWindow(const QString& name)
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<TViewUDFForm*>(widget); form && form->GetObjectName() == name)
                return form;
        return nullptr;
    }

    QString extract() { return editorstest::isqlExtractOf(*m_database, m_file->path()); }

    // Whether the server takes the statement; its message, when it refuses, goes to m_shownError.
    bool runs(const QString& sql)
    {
        // The exception is turned into a result so that a test can also expect a refusal.
        try {
            testfixture::executeStatement(*m_database, sql);
            return true;
        } catch (const std::exception& error) {
            m_shownError = QString::fromUtf8(error.what());
            return false;
        }
    }

    QString compiledLog(const std::function<void()>& work)
    {
        return editorstest::compiledLog(*m_database, m_home.path(), work);
    }

    // Sets the name (when given) and the type, compiles and closes the dialog as the compile went.
    static std::function<void(TDomainForm&)> compileAs(const QString& name, const QString& type)
    {
        // The name and type are captured by value, because the function runs later, from the
        // dialog's event loop, when the arguments of compileAs are gone. An empty name leaves the
        // name box as it is, as needed for an existing domain.
        return [name, type](TDomainForm& form) {
            if (!name.isEmpty())
                child<QLineEdit>(form, "NameE")->setText(name);
            auto* types = child<QComboBox>(form, "TypeC");
            types->setCurrentIndex(types->findText(type));
            // The dialog's result follows the compile, and the entry routines answer their caller
            // from it. The reject goes through QDialog, where the slot is public; being virtual,
            // it still reaches an override in the form.
            if (form.Compile())
                form.accept();
            else
                static_cast<QDialog&>(form).reject();
        };
    }

    // The modal domain dialogs, answered from inside their own event loop.
    void answerDomainDialog(std::function<void(TDomainForm&)> answer)
    {
        // The hook is called with the dialog, and the zero timer puts the answer off until an
        // event loop runs, which is the dialog's own. Answering directly in the hook would come
        // before the dialog is running. The dialog is also the timer's context, so the answer is
        // dropped if the dialog is destroyed first. The hook stays in place for further dialogs
        // until it is replaced or cleanup clears it.
        editors::setDomainDialogHook([answer](QDialog& dialog) {
            QTimer::singleShot(0, &dialog, [&dialog, answer] { answer(static_cast<TDomainForm&>(dialog)); });
        });
    }

private slots:
    void initTestCase()
    {
        // Set before the database is opened and before the options are read, so both already see
        // the temporary home.
        qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
        m_file = std::make_unique<testsupport::TempDatabase>(testfixture::metadataScript() + QString::fromUtf8(Extra));
        QVERIFY2(m_file->isValid(), qPrintable(m_file->errorText()));
        m_database = testsupport::ConnectedDatabase(m_file->path());
        QVERIFY(m_database->IsConnected());
        // The name caches are filled once here; psqlFunctionsAreEditedAsText later reads the
        // function list from them.
        QVERIFY(model::NameCacheReader(*m_database->catalogueSession())
                    .LoadNameCaches(m_database->metadataCache(), true, false));
        // Taken before any test has changed an option.
        m_options = model::GlobalOptions();
    }

    // Runs before every test and every data row, so texts, errors and the answer never carry over
    // from the one before.
    void init()
    {
        model::GlobalOptions().ConfirmCompileSuccess = false;
        m_boxTexts.clear();
        m_shownError.clear();
        m_answer = kito::ModalResult::No;
        // Replaces the running of message boxes: the labels are noted and the box is answered
        // without being shown to anyone, since a real modal box would block the run.
        m_boxes = kito::setMessageBoxRunner([this](kito::TMessageForm& form) {
            for (QLabel* label : form.findChildren<QLabel*>())
                m_boxTexts << label->text();
            return m_answer;
        });
        // A failed compile would otherwise wait for a user in its error dialog. The message is
        // kept, then the work is rolled back, which is what lets tests check that a refused
        // compile left the catalogue as it was.
        m_driver = shell::setCompileDialogDriver([this](model::CompileDialog& dialog) {
            m_shownError = dialog.errorView()->toPlainText();
            dialog.rollbackAndClose();
        });
    }

    // Qt calls this after failed tests too, so the global hooks and options are restored even when
    // a check returned early. Deferred deletes are sent by hand because no event loop runs between
    // tests to carry them out.
    void cleanup()
    {
        // Windows closed by a test are gone before the next one looks for its window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        editors::setDomainDialogHook({});
        shell::setCompileDialogDriver(m_driver);
        kito::setMessageBoxRunner(m_boxes);
        model::GlobalOptions() = m_options;
    }

    void cleanupTestCase()
    {
        // The registered editors are dropped before the connection is closed.
        shell::objectEditors().clear();
        if (m_database)
            m_database->Disconnect(true);
    }

    // The expected text has the column order of domainRow. A length of 0 means that the length box
    // is left alone.
    void newDomainsReachTheCatalogue_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("scale");
        QTest::addColumn<bool>("array");
        QTest::addColumn<QString>("expected");
        QTest::newRow("boolean") << "D_FLAG" << "BOOLEAN" << 0 << 0 << false << "23|0|0|0|0|0|DEFAULT TRUE";
        QTest::newRow("bigint") << "D_BIG" << "BIGINT" << 0 << 0 << false << "16|0|0|0|0|0|DEFAULT TRUE";
        // Eighteen digits do not fit 32 bits, so the server stores a 64-bit integer, type 16, with
        // scale -4.
        QTest::newRow("numeric") << "D_NUM" << "NUMERIC" << 18 << 4 << false << "16|18|-4|0|0|0|DEFAULT TRUE";
        // The name has a space and lower case letters, so it survives only if the generated DDL
        // quotes it. The 1 in the sixth column is the single dimension; the default stays empty
        // because the test sets none for an array.
        QTest::newRow("array, quoted name") << "d x" << "INTEGER" << 0 << 0 << true << "8|0|0|0|0|1|";
    }

    void newDomainsReachTheCatalogue()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(int, length);
        QFETCH(int, scale);
        QFETCH(bool, array);
        QFETCH(QString, expected);
        TDomainForm form(*m_database);
        form.OpenNew();
        child<QLineEdit>(form, "NameE")->setText(name);
        auto* types = child<QComboBox>(form, "TypeC");
        types->setCurrentIndex(types->findText(type));
        // The precision goes in before the scale, since the form cuts a scale that is larger than
        // the precision.
        if (length > 0)
            child<QSpinBox>(form, "LenE")->setValue(length);
        child<QSpinBox>(form, "ScaleE")->setValue(scale);
        if (!array)
            setSql(form, "DefaultM", type == "BOOLEAN" ? QStringLiteral("TRUE") : QStringLiteral("1"));
        if (array) {
            // The button is looked up by its caption, including the '&' of its shortcut. One click
            // adds one dimension.
            for (QPushButton* button : form.findChildren<QPushButton*>())
                if (button->text() == QStringLiteral("&Add Dimension"))
                    button->click();
        }
        QVERIFY2(form.Compile(), qPrintable(m_shownError));
        QVERIFY(!form.isModified());
        // The table writes DEFAULT TRUE for every row that has a default, but only the BOOLEAN was
        // given TRUE. For BIGINT the expected "16|0|0|0|0|0|DEFAULT TRUE" becomes
        // "16|0|0|0|0|0|DEFAULT 1". The array row holds no such text and is not changed.
        if (type != "BOOLEAN")
            expected.replace(QStringLiteral("DEFAULT TRUE"), QStringLiteral("DEFAULT 1"));
        QCOMPARE(domainRow(name), expected);
        // Now open on the created domain: a second compile has nothing to send.
        QVERIFY(!form.Compile());
    }

    void changesGoOnceAndReload()
    {
        TDomainForm form(*m_database);
        QVERIFY(form.OpenExisting(QStringLiteral("D_MONEY")));
        // For a NUMERIC the length box shows the precision, here 18, and the scale is shown as a
        // positive 4 although the catalogue holds -4.
        QCOMPARE(child<QSpinBox>(form, "LenE")->value(), 18);
        QCOMPARE(child<QSpinBox>(form, "ScaleE")->value(), 4);
        QCOMPARE(child<QPlainTextEdit>(form, "DescriptionM")->toPlainText(), QStringLiteral("money"));
        QVERIFY(!form.isModified());
        // Compile returns false when there is nothing to send, so false alone does not mean an
        // error.
        QVERIFY(!form.Compile());
        setSql(form, "DefaultM", QStringLiteral("5"));
        QVERIFY(form.isModified());
        QVERIFY2(form.Compile(), qPrintable(m_shownError));
        QVERIFY(domainRow(QStringLiteral("D_MONEY")).endsWith(QStringLiteral("DEFAULT 5")));
        // A second edit in the same open form: the default compiled just before must still be
        // there afterwards, next to the new null flag.
        child<QCheckBox>(form, "NotNullC")->setChecked(true);
        QVERIFY(form.isModified());
        QVERIFY2(form.Compile(), qPrintable(m_shownError));
        QCOMPARE(domainRow(QStringLiteral("D_MONEY")), QStringLiteral("16|18|-4|0|1|0|DEFAULT 5"));
    }

    void closingAChangedDomainAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("No closes without saving") << int(kito::ModalResult::No) << true;
        QTest::newRow("Cancel stays") << int(kito::ModalResult::Cancel) << false;
    }
    void closingAChangedDomainAsks()
    {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        TDomainForm form(*m_database);
        QVERIFY(form.OpenExisting(QStringLiteral("D_MONEY")));
        // The form has to be visible first, otherwise the later check that Cancel keeps it open
        // could not hold.
        form.show();
        setSql(form, "DefaultM", QStringLiteral("7"));
        QVERIFY(form.isModified());
        m_answer = answer;
        // close() returns false when the form turns the request down, so the answer from the
        // message box can be read from it.
        QCOMPARE(form.close(), closes);
        QCOMPARE(form.isVisible(), !closes);
        // Neither answer may save: No drops the edit, and Cancel only keeps it in the window.
        QVERIFY(!domainRow(QStringLiteral("D_MONEY")).endsWith(QStringLiteral("DEFAULT 7")));
        // After Cancel the form is still modified. Hiding it does not go through close(), so the
        // question is not asked a second time.
        form.hide();
    }

    void aUtf8VarcharShowsItsCharacters()
    {
        TDomainForm form(*m_database);
        QVERIFY(form.OpenExisting(QStringLiteral("D_NAME")));
        // The length is counted in characters. A UTF8 column reserves up to four bytes for each,
        // so a length in bytes would show 160 here.
        QCOMPARE(child<QSpinBox>(form, "LenE")->value(), 40);
        form.show();
        QVERIFY(!testsupport::saveWidgetPng(&form, QStringLiteral("domain_editor")).isEmpty());
        form.hide();
        QCOMPARE(child<QComboBox>(form, "CharSetC")->currentText(), QStringLiteral("UTF8"));
        QCOMPARE(child<QComboBox>(form, "CollateC")->currentText(), QStringLiteral("UNICODE_CI"));
        QVERIFY(!form.Compile());
        // Its own collation would be lost by a type change: refused, nothing sent.
        child<QSpinBox>(form, "LenE")->setValue(50);
        QVERIFY(!form.Compile());
        QVERIFY(form.isModified());
        QVERIFY(m_boxTexts.join(' ').contains(QStringLiteral("D_NAME")));
        // Sections count from 0, so 3 is the character length: still 40, not the 50 typed into the
        // box.
        QCOMPARE(domainRow(QStringLiteral("D_NAME")).section('|', 3, 3), QStringLiteral("40"));
    }

    void usageIsListedByTableThenColumn()
    {
        TDomainForm form(*m_database);
        QVERIFY(form.OpenExisting(QStringLiteral("D_SHARED")));
        auto* list = child<QTreeWidget>(form, "UsedByL");
        QStringList seen;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            seen << list->topLevelItem(i)->text(0) + '.' + list->topLevelItem(i)->text(1);
        QCOMPARE(seen, (QStringList{"A_T.Y", "B_T.A", "B_T.Z"}));

        // The one table that uses this domain has an apostrophe in its name, so the list also has
        // to cope with a name that is not a plain identifier.
        editors::TDomainUsedForm usage(*m_database, QStringLiteral("D_NAME"));
        QVERIFY(usage.FillList());
        QCOMPARE(usage.list()->topLevelItemCount(), 1);
        QCOMPARE(usage.list()->topLevelItem(0)->text(0), QStringLiteral("O'Brien"));
        QCOMPARE(usage.list()->topLevelItem(0)->text(1), QStringLiteral("NAME"));

        // The window's list is striped and keeps the reader's order: its header does not sort.
        editors::TDomainUsedForm shared(*m_database, QStringLiteral("D_SHARED"));
        QVERIFY(shared.FillList());
        shared.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shared));
        kito::TkitoListView* rows = shared.list();
        QVERIFY(rows->Striply() && rows->alternatingRowColors());
        QHeaderView* header = rows->header();
        // Clicks the second column's header, 10 pixels in from its left edge and halfway down. In
        // a list that sorts by its header this would reorder the rows by column name, with A and Y
        // changing places.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(1) + 10, header->height() / 2));
        QStringList order;
        for (int i = 0; i < rows->topLevelItemCount(); ++i)
            order << rows->topLevelItem(i)->text(0) + '.' + rows->topLevelItem(i)->text(1);
        QCOMPARE(order, (QStringList{"A_T.Y", "B_T.A", "B_T.Z"}));
        QVERIFY(!header->isSortIndicatorShown());
        QVERIFY(!rows->topLevelItem(0)->icon(0).isNull());
    }

    void anUnusedDomainIsReported()
    {
        // The call succeeds although nothing uses the domain: the message is information, and the
        // window still opens with an empty list.
        QVERIFY(editors::ShowDomainUsage(QStringLiteral("D_UNUSED"), m_database.get()));
        QVERIFY(m_boxTexts.contains(QStringLiteral("Nobody uses the Domain \"D_UNUSED\"")));
        // ShowDomainUsage returns only a success flag, so its window is picked out of the
        // application's top-level widgets by type.
        auto* window = qobject_cast<editors::TDomainUsedForm*>(
            [] {
                for (QWidget* widget : QApplication::topLevelWidgets())
                    if (qobject_cast<editors::TDomainUsedForm*>(widget))
                        return widget;
                return static_cast<QWidget*>(nullptr);
            }());
        QVERIFY(window);
        QCOMPARE(window->list()->topLevelItemCount(), 0);
        window->close();
    }

    void entryRoutinesAnswerTheCompile()
    {
        editors::registerDomainEditors();
        QVERIFY(shell::objectEditors().canOpen(model::ObjectKind::Domain));
        QVERIFY(shell::objectEditors().canCreate(model::ObjectKind::Domain));
        QVERIFY(shell::objectEditors().hasDialog(shell::ObjectDialog::DomainUsage));
        // A domain that does not exist gives false. No dialog answer is installed here, so this
        // must not end in a dialog waiting for input.
        QVERIFY(!editors::EditDomainDialog(QStringLiteral("NO_SUCH"), m_database.get()));
    }

    void entryRoutinesRunTheirDialogs()
    {
        // Closed without a compile: False.
        answerDomainDialog([](TDomainForm& form) { static_cast<QDialog&>(form).reject(); });
        QVERIFY(!editors::EditDomainDialog(QStringLiteral("D_UNUSED"), m_database.get()));
        // Changed and compiled: True, and the server holds the change.
        answerDomainDialog(compileAs(QString(), QStringLiteral("INTEGER")));
        QVERIFY2(editors::EditDomainDialog(QStringLiteral("D_UNUSED"), m_database.get()), qPrintable(m_shownError));
        // The domain was created as SMALLINT, type 7; an INTEGER is type 8.
        QCOMPARE(domainRow(QStringLiteral("D_UNUSED")).section(u'|', 0, 0), QStringLiteral("8"));
        // A new domain's name comes back; a dialog given up hands back nothing.
        answerDomainDialog(compileAs(QStringLiteral("d entry"), QStringLiteral("BIGINT")));
        // Starts with a text that no dialog would return, so the checks below prove that the
        // routine sets the name itself.
        QString created = QStringLiteral("stale");
        QVERIFY2(editors::NewDomainDialogName(m_database.get(), created), qPrintable(m_shownError));
        QCOMPARE(created, QStringLiteral("d entry"));
        QCOMPARE(domainRow(created).section(u'|', 0, 0), QStringLiteral("16"));
        answerDomainDialog([](TDomainForm& form) { static_cast<QDialog&>(form).reject(); });
        // The name still holds "d entry" from the call before, so finding it empty shows that a
        // dialog given up clears it.
        QVERIFY(!editors::NewDomainDialogName(m_database.get(), created));
        QVERIFY(created.isEmpty());
        QVERIFY(!editors::NewDomainDialog(m_database.get()));
    }

    // The second column is the caption the mechanism box must show once the declaration is read
    // back from the catalogue.
    void externalFunctionsRedeclareUnchanged_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("by");
        QTest::newRow("by value") << "ABS_UDF" << "Value";
        QTest::newRow("free it") << "SUBSTR_UDF" << "Reference (FREE_IT)";
    }

    void externalFunctionsRedeclareUnchanged()
    {
        QFETCH(QString, name);
        QFETCH(QString, by);
        editors::registerFunctionEditor();
        const QStringList before = functionRows(name);
        QVERIFY(!before.isEmpty());
        // The function must have a description beforehand; without one, the comparison after the
        // compile could not show that it was kept.
        QVERIFY(!before.first().endsWith(u'|'));
        shell::objectEditors().open(model::ObjectKind::ExternalFunction, {.name = name, .database = m_database.get()});
        TViewUDFForm* form = functionWindow(name);
        QVERIFY(form);
        QCOMPARE(form->kind(), TViewUDFForm::FunctionKind::External);
        QCOMPARE(form->ByC->currentText(), by);
        QCOMPARE(form->LibraryE->text(), QStringLiteral("ib_udf"));
        // Compile works here on an unmodified form and declares the function again. This differs
        // from the domain form, which returns false when nothing has changed.
        QVERIFY(!form->Modified());
        // The description was never shown: the re-declaration still keeps it.
        QVERIFY2(form->Compile(), qPrintable(m_shownError));
        // Covers the module, entry point, description and every argument, so anything lost on the
        // way through the form shows up here.
        QCOMPARE(functionRows(name), before);
        QVERIFY(!form->Modified());
        // The drop of the re-declaration does not close the window that ran it.
        QVERIFY(form->isVisible());
        form->close();
    }

    void changingTheMechanismRedeclares()
    {
        TViewUDFForm* form = editors::OpenUDFEditor(QStringLiteral("ABS_UDF"), m_database.get());
        QVERIFY(form);
        const QStringList before = functionRows(QStringLiteral("ABS_UDF"));
        form->ByC->setCurrentIndex(form->ByC->findText(QStringLiteral("Reference")));
        QVERIFY(form->Modified());
        QVERIFY(!form->declareText().contains(QStringLiteral("BY VALUE")));
        QVERIFY2(form->Compile(), qPrintable(m_shownError));
        // Index 0 is the function, so index 1 is the argument with the lowest position, and its
        // section 1 is the mechanism: 1 for Reference, where Value gives 0.
        QCOMPARE(functionRows(QStringLiteral("ABS_UDF")).value(1).section(u'|', 1, 1), QStringLiteral("1"));
        form->ByC->setCurrentIndex(form->ByC->findText(QStringLiteral("Value")));
        QVERIFY2(form->Compile(), qPrintable(m_shownError));
        // Going back to Value must restore every row exactly, which also leaves ABS_UDF ready for
        // the next test.
        QCOMPARE(functionRows(QStringLiteral("ABS_UDF")), before);
        form->close();
    }

    // Only the library changed: the function is altered in place, never dropped (which a function
    // in use refuses), and its description stays.
    void aNewLibraryAltersTheFunctionInPlace()
    {
        // Gives the function a known description, so that its last column must read "kept" after
        // the change.
        QVERIFY(runs(QStringLiteral("COMMENT ON EXTERNAL FUNCTION ABS_UDF IS 'kept'")));
        TViewUDFForm* form = editors::OpenUDFEditor(QStringLiteral("ABS_UDF"), m_database.get());
        QVERIFY(form);
        const QStringList before = functionRows(QStringLiteral("ABS_UDF"));
        form->LibraryE->setText(QStringLiteral("other_udf"));
        QVERIFY(form->Modified());
        // A check that fails inside the lambda leaves only the lambda. The test then goes on to
        // the checks of the log below.
        const QString compiled = compiledLog([this, form] { QVERIFY2(form->Compile(), qPrintable(m_shownError)); });
        QVERIFY2(compiled.contains(QLatin1String("ALTER EXTERNAL FUNCTION ABS_UDF MODULE_NAME 'other_udf'"))
                     && !compiled.contains(QLatin1String("DROP")),
                 qPrintable(compiled));
        const QStringList after = functionRows(QStringLiteral("ABS_UDF"));
        // The expected row is the old one with only the library name exchanged. The copy is needed
        // because replace() works in place and the list is const.
        QCOMPARE(after.first(), QString(before.first()).replace(QStringLiteral("ib_udf"), QStringLiteral("other_udf")));
        QVERIFY2(after.first().endsWith(QLatin1String("|kept")), qPrintable(after.first()));
        QCOMPARE(after.mid(1), before.mid(1));
        form->close();
        // Puts the library back and then removes the description.
        // externalFunctionsRedeclareUnchanged needs a description on ABS_UDF, so it has to stay
        // ahead of this test.
        QVERIFY(runs(QStringLiteral("ALTER EXTERNAL FUNCTION ABS_UDF MODULE_NAME 'ib_udf'")));
        QVERIFY(runs(QStringLiteral("COMMENT ON EXTERNAL FUNCTION ABS_UDF IS NULL")));
    }

    void aNewExternalFunctionIsDeclared()
    {
        editors::registerFunctionEditor();
        QVERIFY(shell::objectEditors().canCreate(model::ObjectKind::ExternalFunction));
        shell::objectEditors().create(model::ObjectKind::ExternalFunction, {.database = m_database.get()});
        // A new window goes by this name until it is given another.
        TViewUDFForm* form = functionWindow(QStringLiteral("NEW_UDF"));
        QVERIFY(form);
        QVERIFY(form->Modified());
        QVERIFY(form->KindC->isEnabled());
        // The name needs double quotes in the DDL because of its space, and the apostrophe in the
        // entry point must be doubled, as in 'a''b'. The catalogue must then hold both in their
        // plain form.
        form->NameE->setText(QStringLiteral("f x"));
        form->EntryPointE->setText(QStringLiteral("a'b"));
        form->LibraryE->setText(QStringLiteral("no_such_module"));
        form->ReturnsE->setText(QStringLiteral("INTEGER"));
        form->ParamsL->addItem(QStringLiteral("SMALLINT"));
        form->ByC->setCurrentIndex(form->ByC->findText(QStringLiteral("Value")));
        // Turning to the DDL page brings the text up to date with the boxes. It uses CR LF line
        // ends, so the comparison has to as well.
        form->Pages->setCurrentIndex(TViewUDFForm::DDLPage);
        QCOMPARE(form->DDLFm->GetText(), QStringLiteral("DECLARE EXTERNAL FUNCTION \"f x\"\r\n    SMALLINT\r\n"
                                                         "    RETURNS INTEGER BY VALUE\r\n"
                                                         "    ENTRY_POINT 'a''b' MODULE_NAME 'no_such_module'"));
        form->Pages->setCurrentIndex(TViewUDFForm::DescriptionPage);
        form->DescM->setPlainText(QStringLiteral("it's new"));
        QVERIFY2(form->Compile(), qPrintable(m_shownError));
        QVERIFY(form->Exists());
        // Once the function exists its kind is fixed, while a new window still lets the user
        // choose.
        QVERIFY(!form->KindC->isEnabled());
        QCOMPARE(form->GetObjectName(), QStringLiteral("f x"));
        // The first row is module, entry point, return position 0 and description. "0|0|8|4" is
        // the result, by value, an INTEGER of 4 bytes. "1|1|7|2" is the parameter, by reference, a
        // SMALLINT of 2 bytes. The declaration is accepted although no such module exists.
        QCOMPARE(functionRows(QStringLiteral("f x")),
                 (QStringList{QStringLiteral("no_such_module|a'b|0|it's new"), QStringLiteral("0|0|8|4"),
                              QStringLiteral("1|1|7|2")}));
        // A failed re-declaration keeps the window modified and the function as it was.
        form->ReturnsE->setText(QStringLiteral("NO_SUCH_TYPE"));
        QVERIFY(!form->Compile());
        QVERIFY(form->Modified());
        // One row for the function and two for its arguments: the function is still there in full
        // after the failed compile.
        QCOMPARE(functionRows(QStringLiteral("f x")).size(), 3);
        // The window is still modified, so the question on closing is switched off. cleanup
        // restores the option.
        model::GlobalOptions().ConfirmEditorExit = false;
        form->close();
    }

    void psqlFunctionsAreEditedAsText()
    {
        QCOMPARE(rows(QStringLiteral("select rdb$description from rdb$functions where rdb$function_name = 'F_TWICE'")),
                 QStringList{QStringLiteral("psql function")});
        TViewUDFForm* form = editors::OpenUDFEditor(QStringLiteral("F_TWICE"), m_database.get());
        QVERIFY(form);
        QCOMPARE(form->kind(), TViewUDFForm::FunctionKind::Psql);
        QVERIFY(!form->KindC->isEnabled());
        QVERIFY(!form->Modified());
        QString text = form->TextFm->GetText();
        QVERIFY2(text.startsWith(QStringLiteral("CREATE FUNCTION F_TWICE")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("A * 2")), qPrintable(text));
        QVERIFY(!testsupport::saveWidgetPng(form, QStringLiteral("function_editor_psql")).isEmpty());
        // replace() changes the local text in place and returns it, so the memo gets the full
        // source with only the factor changed.
        form->TextFm->SetText(text.replace(QStringLiteral("A * 2"), QStringLiteral("A * 3")));
        QVERIFY(form->Modified());
        form->Pages->setCurrentIndex(TViewUDFForm::DescriptionPage);
        QCOMPARE(form->DescM->toPlainText(), QStringLiteral("psql function"));
        // The apostrophe checks that the description is quoted correctly on its way to the server.
        form->DescM->setPlainText(QStringLiteral("triples it's argument"));
        QVERIFY2(form->Compile(), qPrintable(m_shownError));
        QCOMPARE(rows(QStringLiteral("select rdb$description from rdb$functions where rdb$function_name = 'F_TWICE'")),
                 QStringList{QStringLiteral("triples it's argument")});
        // The body is compared by a fragment, since only the changed factor matters here.
        QVERIFY(rows(QStringLiteral("select rdb$function_source from rdb$functions where rdb$function_name = 'F_TWICE'"))
                    .value(0)
                    .contains(QStringLiteral("A * 3")));
        // Still cached as a PSQL function: it opens as text again.
        const model::TjxObjectsList& functions = m_database->GetObjectList(model::TjxObjectType::Function);
        QVERIFY(model::IsPsqlFunction(functions.record(functions.indexOf(QStringLiteral("F_TWICE")))));
        // Another name in the text is refused, not compiled as a second function.
        form->TextFm->SetText(QStringLiteral("CREATE FUNCTION F_OTHER RETURNS INT AS BEGIN RETURN 1; END"));
        QVERIFY(!form->Compile());
        QVERIFY(m_boxTexts.join(u'\n').contains(QStringLiteral("F_TWICE")));
        // The refusal must come before anything is sent, so no second function may appear in the
        // catalogue.
        QVERIFY(rows(QStringLiteral("select 1 from rdb$functions where rdb$function_name = 'F_OTHER'")).isEmpty());
        model::GlobalOptions().ConfirmEditorExit = false;
        form->close();
    }

    // Relies on the function editor being registered, which the external function tests above have
    // already done.
    void aNewPsqlFunctionIsCreated()
    {
        // New on the explorer's PSQL functions starts a PSQL function; the Kind box still turns it.
        shell::objectEditors().create(model::ObjectKind::PsqlFunction, {.database = m_database.get()});
        TViewUDFForm* form = functionWindow(QStringLiteral("NEW_UDF"));
        QVERIFY(form);
        QCOMPARE(form->kind(), TViewUDFForm::FunctionKind::Psql);
        // Index 0 of the Kind box is an external function, index 1 a PSQL function. Turning it
        // there and back must leave a window that can still compile PSQL text.
        form->KindC->setCurrentIndex(0);
        QCOMPARE(form->kind(), TViewUDFForm::FunctionKind::External);
        form->KindC->setCurrentIndex(1);
        QCOMPARE(form->kind(), TViewUDFForm::FunctionKind::Psql);
        // The name is given only in the text, in quotes and lower case. After the compile the
        // window must carry it without the quotes.
        form->TextFm->SetText(QStringLiteral("create function \"f new\" (a integer) returns integer as begin return a + 1; end"));
        QVERIFY2(form->Compile(), qPrintable(m_shownError));
        QCOMPARE(form->GetObjectName(), QStringLiteral("f new"));
        // Only an external function has a module name, so the null replaced by 'psql' shows which
        // kind was created.
        QCOMPARE(rows(QStringLiteral("select coalesce(rdb$module_name, 'psql') from rdb$functions "
                                     "where rdb$function_name = 'f new'")),
                 QStringList{QStringLiteral("psql")});
        form->close();
    }

    // What the server keeps of a domain's type.
    QString domainType(const QString& domain)
    {
        // Nulls in the subtype, character set and collation become -1, because 0 is a real value
        // there: character set 0 is NONE. For a fixed-point type, subtype 1 is NUMERIC and 2 is
        // DECIMAL, the only column that tells the two apart.
        return rows(QStringLiteral("select f.rdb$field_type, coalesce(f.rdb$field_sub_type, -1), "
                                   "coalesce(f.rdb$field_precision, 0), f.rdb$field_scale, f.rdb$field_length, "
                                   "coalesce(f.rdb$character_set_id, -1), coalesce(f.rdb$collation_id, -1) "
                                   "from rdb$fields f where f.rdb$field_name = ?"),
                    {domain})
            .value(0);
    }

    // A default and a check are all that changed: no ALTER DOMAIN ... TYPE goes to the server,
    // which would turn a DECIMAL into a NUMERIC or reset a character set.
    void onlyAChangedTypeIsAltered_data()
    {
        QTest::addColumn<QString>("domain");
        // Fixed-point types of each storage size, texts with and without a character set, blobs, a
        // date type and a floating type: each could lose something if its type were written out
        // again from the form.
        for (const char* domain : {"D_DEC", "D_DEC18", "D_N4", "D_SMALLNUM", "D_VNONE", "D_CWIN", "D_OCTETS", "D_BTEXT",
                                   "D_BUTF", "D_BBIN", "D_STAMP", "D_DOUBLE", "D_MONEY", "D_NAME", "D_SHARED"})
            QTest::newRow(domain) << QString::fromLatin1(domain);
    }
    void onlyAChangedTypeIsAltered()
    {
        QFETCH(QString, domain);
        const QString log = m_home.filePath(QStringLiteral("ddl.log"));
        // The log of the row before is removed, so what is read below comes from this domain
        // alone.
        QFile::remove(log);
        m_database->settings().metadataLogOn = true;
        m_database->settings().metadataLogFile = log;
        // Switches the log off on every way out, including an early return from a failed check.
        const auto logOff = qScopeGuard([this] { m_database->settings().metadataLogOn = false; });
        const QString before = domainType(domain);
        QVERIFY(!before.isEmpty());
        TDomainForm form(*m_database);
        QVERIFY(form.OpenExisting(domain));
        QVERIFY(!form.Compile());
        // Both edits suit every type in the table: a null default fits them all, and the condition
        // is true for any value.
        setSql(form, "DefaultM", QStringLiteral("NULL"));
        setSql(form, "CheckM", QStringLiteral("VALUE IS NULL OR VALUE IS NOT NULL"));
        QVERIFY2(form.Compile(), qPrintable(m_shownError));
        QFile file(log);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString compiled = QString::fromUtf8(file.readAll());
        // Also proves that the compile was logged, without which the next check would pass on an
        // empty file.
        QVERIFY2(compiled.contains(QStringLiteral("CHECK")), qPrintable(compiled));
        // The leading space matters: it matches ALTER DOMAIN ... TYPE but not SUB_TYPE, where an
        // underscore stands before the word.
        QVERIFY2(!compiled.contains(QStringLiteral(" TYPE")), qPrintable(compiled));
        QCOMPARE(domainType(domain), before);
    }

    // A changed precision does alter the type, and a DECIMAL stays a DECIMAL.
    void aChangedDecimalStaysDecimal()
    {
        TDomainForm form(*m_database);
        QVERIFY(form.OpenExisting(QStringLiteral("D_DEC")));
        QCOMPARE(child<QComboBox>(form, "TypeC")->currentText(), QStringLiteral("DECIMAL"));
        // Going from 9 to 12 digits outgrows 32 bits, so the storage changes as well.
        child<QSpinBox>(form, "LenE")->setValue(12);
        QVERIFY2(form.Compile(), qPrintable(m_shownError));
        // Type 16 in 8 bytes, precision 12, scale -2, and subtype 2 for DECIMAL; a NUMERIC would
        // show 1 in the second place. A number has no character set or collation, hence the two
        // -1.
        QCOMPARE(domainType(QStringLiteral("D_DEC")), QStringLiteral("16|2|12|-2|8|-1|-1"));
    }

    // The precision is typed digit by digit ("1", then "15"): the scale stays until the user
    // leaves the box, and a scale cut below the stored one is asked before the values are rounded.
    void typedPrecisionKeepsTheScale_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("scale");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("extracted");
        // The rows build on each other: this one widens D_PRICE to NUMERIC(15, 2), and the next
        // one expects that type both in its question and, because the answer is No, in the
        // extracted script.
        QTest::newRow("widened") << "15" << 2 << "" << "CREATE DOMAIN D_PRICE AS NUMERIC(15, 2);";
        QTest::newRow("below the scale, answered No")
            << "1" << 1 << "Domain D_PRICE holds values: changing its type from NUMERIC (15, 2) to NUMERIC (1, 1) "
                          "rounds every value to 1 decimal place."
            << "CREATE DOMAIN D_PRICE AS NUMERIC(15, 2);";
    }
    void typedPrecisionKeepsTheScale()
    {
        QFETCH(QString, typed);
        QFETCH(int, scale);
        QFETCH(QString, question);
        QFETCH(QString, extracted);
        const QString values = QStringLiteral("select P from PRICED order by ID");
        QCOMPARE(rows(values), QStringList({"1234567.89", "-0.01"}));
        {
            TDomainForm form(*m_database);
            QVERIFY(form.OpenExisting(QStringLiteral("D_PRICE")));
            form.show();
            // Focus changes reach a widget only in an active window, and this test depends on the
            // length box really losing the focus.
            QVERIFY(QTest::qWaitForWindowActive(&form));
            auto* length = child<QSpinBox>(form, "LenE");
            auto* scaleBox = child<QSpinBox>(form, "ScaleE");
            length->setFocus();
            // Selecting the old precision first lets the typed digits replace it instead of being
            // added to it.
            length->selectAll();
            QTest::keyClicks(length, typed);
            // For both rows the scale is still 2 here, even though "1" is already smaller than it.
            QCOMPARE(scaleBox->value(), 2);
            // Leaving the length box cuts the scale to the precision: with 15 it stays 2, with 1
            // it becomes 1.
            scaleBox->setFocus();
            QCOMPARE(scaleBox->value(), scale);
            // With no question expected the compile must go through. Otherwise the box is answered
            // No, the default set by init, and the compile must be given up.
            QCOMPARE(form.Compile(), question.isEmpty());
            // For the first row the question is empty, and every text contains an empty one, so
            // this check has force only in the second row.
            QVERIFY2(m_boxTexts.join(u' ').contains(question), qPrintable(m_boxTexts.join(u'\n')));
            // Ends the dialog without close(), which would ask about the edit that was not
            // compiled.
            form.done(QDialog::Rejected);
        }
        QCOMPARE(rows(values), QStringList({"1234567.89", "-0.01"}));
        const QString script = extract();
        QVERIFY2(script.contains(extracted), qPrintable(script));
    }

    // Compile while the precision is still being typed: the scale follows it as when the box is
    // left, before the size check, so the box never changes behind a message saying otherwise.
    void compileWhileThePrecisionIsTyped()
    {
        TDomainForm form(*m_database);
        QVERIFY(form.OpenExisting(QStringLiteral("D_PRICE")));
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        auto* length = child<QSpinBox>(form, "LenE");
        auto* scaleBox = child<QSpinBox>(form, "ScaleE");
        length->setFocus();
        length->selectAll();
        QTest::keyClicks(length, QStringLiteral("1"));
        // The focus has not left the length box, so the scale has not followed yet; Compile has to
        // see to that itself.
        QCOMPARE(scaleBox->value(), 2);
        // Leaves only the texts that the compile itself brings up.
        m_boxTexts.clear();
        QVERIFY(!form.Compile()); // the rounding question, answered No
        const QString said = m_boxTexts.join(u' ');
        // With a precision of 1 and a scale still at 2, the size check would complain before the
        // rounding question was reached.
        QVERIFY2(!said.contains(QStringLiteral("cannot be larger")), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("NUMERIC (1, 1)")), qPrintable(said));
        QCOMPARE(scaleBox->value(), 1);
        form.done(QDialog::Rejected);
        QCOMPARE(rows(QStringLiteral("select P from PRICED order by ID")), QStringList({"1234567.89", "-0.01"}));
    }

    // A CHECK typed on two lines, the first ending in a comment, goes with its line break: both
    // halves hold. A domain whose length alone changes keeps its CHECK untouched.
    void aCheckKeepsItsLines()
    {
        // If the two lines were joined into one, everything after the dashes would become comment
        // and the upper limit would be lost.
        const QString check = QStringLiteral("VALUE > 0 -- positive\nAND VALUE < 10");
        {
            TDomainForm form(*m_database);
            form.OpenNew();
            // A reserved word, so the domain can be created and used only under a quoted name.
            child<QLineEdit>(form, "NameE")->setText(QStringLiteral("SELECT"));
            auto* types = child<QComboBox>(form, "TypeC");
            types->setCurrentIndex(types->findText(QStringLiteral("INTEGER")));
            setSql(form, "CheckM", check);
            QVERIFY2(form.Compile(), qPrintable(m_shownError));
        }
        // The casts let the server itself test the condition: 5 passes both halves, while 100
        // passes the first and must be refused by the second.
        QVERIFY(runs(QStringLiteral("EXECUTE BLOCK AS DECLARE X INTEGER; BEGIN X = CAST(5 AS \"SELECT\"); END")));
        QVERIFY(!runs(QStringLiteral("EXECUTE BLOCK AS DECLARE X INTEGER; BEGIN X = CAST(100 AS \"SELECT\"); END")));

        const QString compiled = compiledLog([this] {
            TDomainForm form(*m_database);
            QVERIFY(form.OpenExisting(QStringLiteral("D_CODE")));
            // Widens D_CODE from 5 to 8 characters and touches nothing else, so the log must not
            // mention its check.
            child<QSpinBox>(form, "LenE")->setValue(8);
            QVERIFY2(form.Compile(), qPrintable(m_shownError));
        });
        QVERIFY2(!compiled.contains(QLatin1String("CONSTRAINT")) && !compiled.contains(QLatin1String("CHECK")),
                 qPrintable(compiled));
        const QString script = extract();
        // The extracted script must hold both checks with their comment and line break in place,
        // and D_CODE with its new length.
        for (const QString& part : {QStringLiteral("ALTER DOMAIN \"SELECT\" ADD CONSTRAINT\n         CHECK (") + check,
                                    QStringLiteral("CREATE DOMAIN D_CODE AS VARCHAR(8);"),
                                    QStringLiteral("ALTER DOMAIN D_CODE ADD CONSTRAINT\n         CHECK (VALUE > '' -- not "
                                                   "empty\nAND VALUE <> 'X');")})
            QVERIFY2(script.contains(part), qPrintable(part));
    }

    // An existing domain's name is shown, not offered for typing.
    void anExistingDomainsNameIsNotOffered()
    {
        {
            TDomainForm form(*m_database);
            QVERIFY(form.OpenExisting(QStringLiteral("D_UNUSED")));
            form.show();
            QVERIFY(QTest::qWaitForWindowActive(&form));
            auto* name = child<QLineEdit>(form, "NameE");
            QTest::mouseClick(name, Qt::LeftButton);
            QVERIFY(!name->hasFocus());
            // The keys are sent straight to the box whether it has the focus or not, so this also
            // checks that the box itself takes no typing.
            QTest::keyClicks(name, QStringLiteral("X"));
            QCOMPARE(name->text(), QStringLiteral("D_UNUSED"));
            QVERIFY(!form.isModified());
        }
    }

    // A new function's CREATE goes as written: over a function of the same name the server
    // refuses it and the old one stays. Until then the window is called what the text names.
    void aNewFunctionDoesNotReplaceAnOldOne()
    {
        const QString source = QStringLiteral("select rdb$function_source from rdb$functions where rdb$function_name = 'F_TWICE'");
        // F_TWICE was changed by an earlier test, so the source is read now instead of being
        // compared with a fixed text.
        const QStringList before = rows(source);
        QVERIFY(!before.isEmpty());
        shell::objectEditors().create(model::ObjectKind::PsqlFunction, {.database = m_database.get()});
        TViewUDFForm* form = functionWindow(QStringLiteral("NEW_UDF"));
        QVERIFY(form);
        form->TextFm->SetText(QStringLiteral("CREATE FUNCTION F_TWICE (B INTEGER) RETURNS INTEGER AS BEGIN RETURN B; END"));
        // The window's name follows the text as soon as it is set, before anything is compiled.
        QCOMPARE(form->GetObjectName(), QStringLiteral("F_TWICE"));
        QVERIFY(!form->Compile());
        QVERIFY2(m_shownError.contains(QLatin1String("F_TWICE")), qPrintable(m_shownError));
        QCOMPARE(rows(source), before);
        model::GlobalOptions().ConfirmEditorExit = false;
        // Clears the mark so that the window closes without trying to keep the refused text.
        form->SetModified(false);
        form->close();
        const QString script = extract();
        // The parameter names tell the two versions apart: the old function takes A, the refused
        // one B.
        QVERIFY(script.contains(QLatin1String("ALTER FUNCTION F_TWICE (A INTEGER)")));
        QVERIFY(!script.contains(QLatin1String("F_TWICE (B INTEGER)")));
    }

    // The value box refuses, with a message and the text kept, a value it cannot read exactly:
    // nothing is compiled with a substitute.
    void generatorRefusesAValueItCannotRead_data()
    {
        // The 64-bit range ends at 9223372036854775807 and -9223372036854775808, so two of the
        // rows miss it by exactly one. The others are far outside it or not whole numbers at all.
        QTest::addColumn<QString>("text");
        QTest::newRow("beyond 64 bits") << "99999999999999999999";
        QTest::newRow("one past the largest") << "9223372036854775808";
        QTest::newRow("one below the smallest") << "-9223372036854775809";
        QTest::newRow("sign alone") << "-";
        QTest::newRow("empty") << "";
        QTest::newRow("fraction") << "1.5";
    }
    void generatorRefusesAValueItCannotRead()
    {
        QFETCH(QString, text);
        editors::TViewGeneratorForm* form = editors::OpenGeneratorEditor(QStringLiteral("GEN_KEEP"), m_database.get());
        QVERIFY(form);
        // Every row starts from 5, the value set by the script, which is why the test writes 5
        // back at its end.
        QCOMPARE(generatorValue(QStringLiteral("GEN_KEEP")), qint64(5));
        // Goes to the inner edit directly, since the text must arrive as typed and not as a number
        // already converted.
        form->valueEdit()->Edit()->setText(text);
        QVERIFY(!form->Compile());
        QCOMPARE(form->valueEdit()->Edit()->text(), text);
        QCOMPARE(generatorValue(QStringLiteral("GEN_KEEP")), qint64(5));
        // The message must quote the refused text; for the empty row that is a pair of quotes with
        // nothing between them.
        QVERIFY2(m_boxTexts.join(u' ').contains(u'"' + text + u'"'), qPrintable(m_boxTexts.join(u' ')));
        // The largest value it can read goes through unchanged.
        form->valueEdit()->Edit()->setText(QStringLiteral("9223372036854775807"));
        QVERIFY2(form->Compile(), qPrintable(m_shownError));
        QCOMPARE(generatorValue(QStringLiteral("GEN_KEEP")), std::numeric_limits<qint64>::max());
        form->valueEdit()->Edit()->setText(QStringLiteral("5"));
        QVERIFY2(form->Compile(), qPrintable(m_shownError));
        form->close();
    }

    void generatorRenameKeepsTheValue()
    {
        editors::TViewGeneratorForm* created = editors::NewGeneratorEditor(m_database.get());
        QVERIFY(created);
        created->nameEdit()->setText(QStringLiteral("gen x"));
        // Must survive the rename below, which changes only the name in the window.
        created->valueEdit()->SetAsInteger(1000);
        QVERIFY2(created->Compile(), qPrintable(m_shownError));
        QCOMPARE(generatorValue(QStringLiteral("gen x")), qint64(1000));
        // From here on boxes are answered OK, so a question about the rename does not stop it.
        m_answer = kito::ModalResult::OK;
        created->nameEdit()->setText(QStringLiteral("GEN_RENAMED"));
        QVERIFY2(created->Compile(), qPrintable(m_shownError));
        QCOMPARE(generatorValue(QStringLiteral("GEN_RENAMED")), qint64(1000));
        // The old name must be gone, otherwise the rename would have left two generators.
        QVERIFY(rows(QStringLiteral("select 1 from rdb$generators where rdb$generator_name = 'gen x'")).isEmpty());
        created->close();
    }

    void aUsedGeneratorKeepsItsName()
    {
        editors::TViewGeneratorForm* form = editors::OpenGeneratorEditor(QStringLiteral("GEN_ORDER"), m_database.get());
        QVERIFY(form);
        // The value is 2 to the power of 40, or 1099511627776. It does not fit 32 bits, so a
        // narrower number anywhere on the way would show here.
        QCOMPARE(form->valueEdit()->AsInteger(), qint64(1) << 40);
        QCOMPARE(form->valueEdit()->text(), QStringLiteral("1099511627776"));
        QVERIFY(!testsupport::saveWidgetPng(form, QStringLiteral("generator_editor")).isEmpty());
        // Boxes are answered OK, so it is not the answer that stops the rename.
        m_answer = kito::ModalResult::OK;
        form->nameEdit()->setText(QStringLiteral("GEN_ORDER2"));
        QVERIFY(!form->Compile());
        QVERIFY(form->Modified());
        QCOMPARE(generatorValue(QStringLiteral("GEN_ORDER")), qint64(1) << 40);
        // The new name must not be left behind when the rename fails.
        QVERIFY(rows(QStringLiteral("select 1 from rdb$generators where rdb$generator_name = 'GEN_ORDER2'")).isEmpty());
        model::GlobalOptions().ConfirmEditorExit = false;
        form->close();
    }

    void exceptionTextRoundTrips()
    {
        editors::TViewExcForm* form = editors::OpenExceptionEditor(QStringLiteral("E_OTHER"), m_database.get());
        QVERIFY(form);
        QCOMPARE(form->textEdit()->text(), QStringLiteral("Other"));
        form->textEdit()->setText(QStringLiteral("it's"));
        // The DDL text shows a CREATE although the exception already exists, with the apostrophe
        // doubled as SQL requires.
        QCOMPARE(form->DDLText(), QStringLiteral("CREATE EXCEPTION E_OTHER 'it''s'"));
        QVERIFY2(form->Compile(), qPrintable(m_shownError));
        QCOMPARE(rows(QStringLiteral("select rdb$message from rdb$exceptions where rdb$exception_name = 'E_OTHER'")),
                 QStringList{QStringLiteral("it's")});
        form->close();
        // E_BAD is raised by a trigger: its rename fails at the drop and keeps it.
        form = editors::OpenExceptionEditor(QStringLiteral("E_BAD"), m_database.get());
        QVERIFY(form);
        m_answer = kito::ModalResult::OK;
        form->nameEdit()->setText(QStringLiteral("E_BAD2"));
        QVERIFY(!form->Compile());
        // The prefix would match both E_BAD and E_BAD2, so a single row proves that the old
        // exception stayed and that nothing remains of the new one.
        QCOMPARE(rows(QStringLiteral("select rdb$exception_name from rdb$exceptions where rdb$exception_name "
                                     "starting with 'E_BAD'")),
                 QStringList{QStringLiteral("E_BAD")});
        model::GlobalOptions().ConfirmEditorExit = false;
        form->close();
    }
};

// Supplies main() with an application object for the widgets. The class is declared in a source
// file and not in a header, so its generated meta-object code has to be included below it.
QTEST_MAIN(tst_DomainDialogs)
#include "tst_domaindialogs.moc"
