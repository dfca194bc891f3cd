// The Export Data wizard and the INSERT export dialog offscreen: the file name follows the
// target, Start and the file edit follow the target and the name, the User formats page, the
// captions file, Cancel answered No and Yes, every registered target writing its file from a
// table of an embedded database, report lists, and the INSERT dialog's names, pages and script.
#include "data/ExportError.h"
#include "data/ExportRun.h"
#include "data/ExportTargets.h"
#include "data/StatementDataset.h"
#include "data/TVASCIIExport.h"
#include "data/ui/ExportEntries.h"
#include "data/ui/ExportOptionPages.h"
#include "data/ui/TExportAsInsertForm.h"
#include "data/ui/TfrmExport.h"
#include "kito/TkitoMemoryDataSet.h"
#include "model/Options.h"
#include "model/TjxDatabase.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TkitoFilenameEdit.h"
#include "kito/ui/TMessageForm.h"
#include "shell/ui/TjxChildForm.h"
#include "shell/ui/TjxDualList.h"
#include "support/FileBoxAnswer.h"
#include "support/TempDatabase.h"

#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QRadioButton>
#include <QBuffer>
#include <QThread>
#include <QClipboard>
#include <QGuiApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using data::TfrmExport;
using kito::TFieldType;

namespace {

// Each record is derived from its row number: row 2 holds ID 2, NAME "name 2", PRICE 3.0 and NOTES
// "memo 2". The tests count on this field order, for example captions row 1 is NAME and user
// formats row 1 is PRICE, and on NOTES being the single memo field. The caller owns the dataset
// and hands the dialogs a raw pointer, so it is declared before the dialog or window that reads it
// and goes after it.
std::unique_ptr<kito::TkitoMemoryDataSet> customers(int rows = 3)
{
    auto dataset = std::make_unique<kito::TkitoMemoryDataSet>(QList<kito::TkitoFieldDef>{
        {QStringLiteral("ID"), TFieldType::ftInteger},
        {QStringLiteral("NAME"), TFieldType::ftString, 20},
        {QStringLiteral("PRICE"), TFieldType::ftFloat},
        {QStringLiteral("NOTES"), TFieldType::ftMemo}});
    for (int row = 1; row <= rows; ++row)
        dataset->AppendRecord({row, QStringLiteral("name %1").arg(row), row * 1.5, QStringLiteral("memo %1").arg(row)});
    dataset->Open();
    return dataset;
}

// A file that cannot be opened gives an empty array, the same as an empty file. A test that must
// tell a missing file from an empty one therefore checks QFile::exists or QFileInfo::exists as
// well.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Another window of the database whose transaction is open: a command taking the database away
// asks it first, "Transaction is active. Commit?", and its Cancel keeps everything.
class OpenTransactionWindow : public shell::TjxChildForm {
public:
    explicit OpenTransactionWindow(model::TjxDatabase* database) { SetDatabase(database); }
    // Only Cancel gives false; Yes and No both let the closing go on. The runner installed in
    // initTestCase answers Yes or No and so could not stop anything here, which is why the test
    // using this window installs a runner of its own that answers Cancel.
    bool answerCloseFirst() override
    {
        return kito::KtMessageDlg(QStringLiteral("Transaction is active. Commit?"), kito::MsgDlgType::Confirmation,
                                  kito::MsgDlgBtn::YesNoCancel, 0)
               != kito::ModalResult::Cancel;
    }
};

} // namespace

// Each private slot is one test, run once per row where a _data slot exists. No message box waits
// for a person: the runner installed in initTestCase records the box and answers it from
// m_answerYes, so a test sets the answer, triggers the action and then reads m_boxTexts. The usual
// path is SetDataset, selectTarget, a file name, a QSignalSpy on exportFinished, startExport,
// finishExport, and then a look at the file and the boxes.
class ExportWizardTest : public QObject {
    Q_OBJECT

    kito::MessageBoxRunner m_previousRunner;
    // One entry per box in the order shown, each entry being the texts of all its labels joined
    // with blanks. Its size therefore counts the boxes, and last() is usually the message that
    // ends an export.
    QStringList m_boxTexts;
    // Filled beside m_boxTexts by the runner of initTestCase. The runner that
    // exportHoldsUnderAnotherWindowsCommitQuestion installs for itself records texts but no
    // titles, so the two lists do not line up there.
    QStringList m_boxTitles;
    // The answer given to a box whatever buttons it has. init() does not reset it, so a test that
    // sets it to true has to put it back to false, mostly through a scope guard that also runs
    // when a check returns early.
    bool m_answerYes = false;
    // Called while a box stands: after its text is recorded and before its answer is returned. The
    // lambdas put here refer to locals of the test, so it must be emptied before those go out of
    // scope; init() does not do it.
    std::function<void()> m_whileAsked;

    // The spy has to exist before the signal can come, because it records nothing from earlier.
    // The isEmpty test matters since QSignalSpy::wait waits for a further emission and would run
    // into its 60 seconds if the export had already ended. For the same reason a second export of
    // one dialog gets a fresh spy: a used one would let this return at once.
    void finishExport(TfrmExport& dialog, QSignalSpy& spy)
    {
        if (spy.isEmpty())
            QVERIFY(spy.wait(60000));
        // The dialog must have left its busy state by the time exportFinished is delivered, so a
        // slot on that signal may start the next export.
        QVERIFY(!dialog.busy());
    }

private slots:
    // Targets and hooks are registered once, before the first dialog is built, since the dialogs
    // look their targets up by index and name. setMessageBoxRunner returns the runner it replaces,
    // which is kept for cleanupTestCase.
    void initTestCase()
    {
        data::registerExportTargets();
        data::installExportHooks();
        // All labels are collected because a box spreads its content over several. A label without
        // text, such as the icon's, still adds an empty entry, so the joined text can begin with a
        // blank; tests comparing a whole text trim it, the others use contains().
        m_previousRunner = kito::setMessageBoxRunner([this](kito::TMessageForm& form) {
            QStringList texts;
            for (QLabel* label : form.findChildren<QLabel*>())
                texts << label->text();
            m_boxTexts << texts.join(QLatin1Char(' '));
            m_boxTitles << form.windowTitle();
            // The text is recorded first, so the callback can find out which box it is running
            // under from m_boxTexts.last() or from the size of the list.
            if (m_whileAsked)
                m_whileAsked();
            return m_answerYes ? kito::ModalResult::Yes : kito::ModalResult::No;
        });
    }
    // The installed lambda holds this test object's pointer, so it must not stay behind as the
    // global runner once the object is gone.
    void cleanupTestCase() { kito::setMessageBoxRunner(m_previousRunner); }
    // QtTest calls this before each test function and again before each data row, so box counts
    // start from zero in every row.
    void init()
    {
        m_boxTexts.clear();
        m_boxTitles.clear();
    }

    // The proposed name is the dataset's name plus the target's extension: CUSTOMER with the first
    // target gives CUSTOMER.xls, then csv turns it into CUSTOMER.csv and dbf into CUSTOMER.dbf.
    // Start and the view box depend on the text of the file edit for targets that write a file,
    // and Start does not depend on it for the clipboard.
    void fileNameFollowsTheTarget()
    {
        auto dataset = customers();
        TfrmExport dialog;
        dialog.SetDataset(dataset.get(), QStringLiteral("CUSTOMER"));
        QCOMPARE(dialog.target(0)->caption, QStringLiteral("MS Excel"));
        QCOMPARE(dialog.eFileName()->text(), QStringLiteral("CUSTOMER.xls"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Export Data"));
        QCOMPARE(dialog.cbEncoding()->itemText(0), QStringLiteral("UTF-8"));
        dialog.selectTarget(QStringLiteral("csv"));
        QCOMPARE(dialog.eFileName()->text(), QStringLiteral("CUSTOMER.csv"));
        QVERIFY(dialog.eFileName()->isEnabled());
        QVERIFY(dialog.btStart()->isEnabled());
        QVERIFY(dialog.cbView()->isEnabled());
        // Three blanks count as no name: the text is judged without its surrounding white space,
        // so both Start and the view box go off as they would for an empty edit.
        dialog.eFileName()->setText(QStringLiteral("   "));
        QVERIFY(!dialog.btStart()->isEnabled());
        QVERIFY(!dialog.cbView()->isEnabled());
        dialog.eFileName()->setText(QStringLiteral("CUSTOMER.csv"));
        dialog.selectTarget(QStringLiteral("dbf"));
        QCOMPARE(dialog.eFileName()->text(), QStringLiteral("CUSTOMER.dbf"));
        // Tabs 2 and 3 of the wizard are taken away for dBase and have to come back for csv, so
        // the check goes both ways. Tab 2 is the one that holds the format pages used in the next
        // test.
        QVERIFY(!dialog.Pages()->isTabVisible(2) && !dialog.Pages()->isTabVisible(3));
        dialog.selectTarget(QStringLiteral("csv"));
        QVERIFY(dialog.Pages()->isTabVisible(2) && dialog.Pages()->isTabVisible(3));
        // The csv name stays in the edit although the edit is disabled, so going back to a file
        // target does not lose it.
        dialog.selectTarget(QStringLiteral("clipboard"));
        QCOMPARE(dialog.eFileName()->text(), QStringLiteral("CUSTOMER.csv"));
        QVERIFY(!dialog.eFileName()->isEnabled());
        QVERIFY(!dialog.cbView()->isEnabled());
        // An empty name blocks Start for a file target, but not here, where no file is written.
        dialog.eFileName()->setText(QString());
        QVERIFY(dialog.btStart()->isEnabled());
    }

    // The same dialog gets two datasets in turn. One with just a string and a memo has nothing to
    // format, so format tab 1 is hidden; customers() brings ID and PRICE, which gives two rows
    // with PRICE in row 1. In that table column 1 is the kind, column 2 the format and column 3 a
    // sample that is rewritten when the format changes.
    void userFormatsPageOnlyForNumbersAndDates()
    {
        kito::TkitoMemoryDataSet strings({{QStringLiteral("A"), TFieldType::ftString, 5}, {QStringLiteral("B"), TFieldType::ftMemo}});
        strings.Open();
        TfrmExport dialog;
        dialog.SetDataset(&strings, QStringLiteral("T"));
        QVERIFY(!dialog.FormatPages()->isTabVisible(1));
        auto dataset = customers();
        dialog.SetDataset(dataset.get(), QStringLiteral("T"));
        QVERIFY(dialog.FormatPages()->isTabVisible(1));
        QCOMPARE(dialog.sgUserFormats()->rowCount(), 2);
        QCOMPARE(dialog.sgUserFormats()->item(1, 1)->text(), QStringLiteral("Float"));
        dialog.sgUserFormats()->item(1, 2)->setText(QStringLiteral("0.0"));
        // The sample is a number that shows as 1234.6 with one decimal and as 1234.567 with three.
        // It is written with the system's decimal mark, so the expected text is built from
        // QLocale::system() and holds on a machine that uses a comma.
        QCOMPARE(dialog.sgUserFormats()->item(1, 3)->text(), QStringLiteral("1234") + QLocale::system().decimalPoint() + QStringLiteral("6"));

        // The Format cell is edited in a combo offering the history of the row's kind.
        const QStringList saved = model::GlobalOptions().FloatFormatHistory;
        // The history is a global option. One known entry makes the combo's content predictable,
        // and the user's list is put back at the end of the test.
        model::GlobalOptions().FloatFormatHistory = {QStringLiteral("0.000")};
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.FormatPages()->setCurrentIndex(1);
        dialog.Pages()->setCurrentIndex(2);
        // The combo is the editor of the format cell. It is looked up by object name once the
        // window is exposed, the tabs holding the table are in front and the cell is current.
        dialog.sgUserFormats()->setCurrentCell(1, 2);
        auto* combo = dialog.sgUserFormats()->findChild<QComboBox*>(QStringLiteral("cbxUserFormat"));
        QVERIFY(combo);
        // Two entries: a blank one, which stands for no format, and the single format of the
        // history. The cell's own "0.0" is not in that list and still shows as the current text,
        // so opening the editor does not change the cell.
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->itemText(0), QString());
        QCOMPARE(combo->currentText(), QStringLiteral("0.0"));
        combo->setCurrentIndex(1);
        // Return commits the editor. The cell can change a little later through the event loop,
        // hence the retrying comparison on the next line.
        QTest::keyClick(combo, Qt::Key_Return);
        QTRY_COMPARE(dialog.sgUserFormats()->item(1, 2)->text(), QStringLiteral("0.000"));
        QCOMPARE(dialog.sgUserFormats()->item(1, 3)->text(), QStringLiteral("1234") + QLocale::system().decimalPoint() + QStringLiteral("567"));
        model::GlobalOptions().FloatFormatHistory = saved;
    }

    // The file has two lines for four fields. Lines are matched to rows by position, so ID and
    // NAME become "Number" and "Full name" while PRICE and NOTES keep their names. Saving writes
    // all four rows, one per line, each ended by a line feed.
    void shortCaptionsFileChangesTheFirstRowsOnly()
    {
        auto dataset = customers();
        TfrmExport dialog;
        dialog.SetDataset(dataset.get(), QStringLiteral("T"));
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("captions.txt"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("Number\nFull name\n");
        // Closing flushes the two lines to disk; loadCaptions opens the file by name and must find
        // them there.
        out.close();
        QVERIFY(dialog.loadCaptions(file));
        QStringList captions;
        for (int row = 0; row < dialog.sgCaptions()->rowCount(); ++row)
            captions << dialog.sgCaptions()->item(row, 1)->text();
        QCOMPARE(captions, (QStringList{"Number", "Full name", "PRICE", "NOTES"}));
        const QString saved = folder.filePath(QStringLiteral("saved.txt"));
        QVERIFY(dialog.saveCaptions(saved));
        QCOMPARE(readFile(saved), QByteArray("Number\nFull name\nPRICE\nNOTES\n"));
    }

    // Nothing is moved to the list of chosen fields, which means all fields except the BLOB ones.
    // The file must then have the changed caption and PRICE but neither NOTES nor its values, and
    // the end message must name what was left out. The second half chooses all fields and expects
    // the memo text.
    void noChosenFieldExportsVisibleNonBlobFieldsWithCaptions()
    {
        auto dataset = customers();
        TfrmExport dialog;
        dialog.SetDataset(dataset.get(), QStringLiteral("T"));
        QTemporaryDir folder;
        // The window is really shown here because isVisible() on the file box's button is false as
        // long as its window is not.
        dialog.show();
        dialog.selectTarget(QStringLiteral("csv"));
        // The destination comes from the file box's button: a save dialog with the target's
        // filter adds its suffix to a name typed without one.
        auto* box = qobject_cast<kito::TkitoFilenameEdit*>(dialog.eFileName());
        QVERIFY(box && box->SideButton() && box->SideButton()->isVisible());
        {
            // The prepared answer is a path without a suffix. The dialog's default suffix makes
            // t.csv out of t, so the edit afterwards shows the whole name. The block ends the
            // answer's life before the export starts.
            testsupport::FileBoxAnswer answer(folder.filePath(QStringLiteral("t")));
            QTest::mouseClick(box->SideButton(), Qt::LeftButton);
            QCOMPARE(answer.opened, 1);
            QVERIFY(answer.saving);
            QCOMPARE(answer.defaultSuffix, QStringLiteral("csv"));
            QCOMPARE(answer.nameFilters.first(), QStringLiteral("CSV files (*.csv)"));
        }
        QCOMPARE(dialog.eFileName()->text(), folder.filePath(QStringLiteral("t.csv")));
        dialog.sgCaptions()->item(1, 1)->setText(QStringLiteral("Full name"));
        QSignalSpy spy(&dialog, &TfrmExport::exportFinished);
        dialog.startExport();
        finishExport(dialog, spy);
        // The first argument of exportFinished is the number of records written, here the three of
        // customers().
        QCOMPARE(spy.first().first().toLongLong(), 3);
        const QString text = QString::fromUtf8(readFile(folder.filePath(QStringLiteral("t.csv"))));
        QVERIFY2(text.contains(QStringLiteral("Full name")) && text.contains(QStringLiteral("PRICE")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("NOTES")) && !text.contains(QStringLiteral("memo 1")), qPrintable(text));
        QVERIFY(m_boxTexts.join(QString()).contains(QStringLiteral("3 records are exported!")));
        // The field left out is named.
        QVERIFY2(m_boxTexts.join(QString()).contains(
                     QStringLiteral("BLOB fields are exported only when chosen in the list of fields: NOTES was left out.")),
                 qPrintable(m_boxTexts.join(QLatin1Char('\n'))));

        // A chosen BLOB field is exported, over the file of the first export once the user agrees.
        dialog.frFields()->MoveRight(true);
        // A second spy, since the first one already holds an emission and finishExport would not
        // wait. t.csv exists by now, so this start asks about replacing it and needs the Yes set
        // below; the guard takes the answer back however the test ends.
        QSignalSpy again(&dialog, &TfrmExport::exportFinished);
        m_answerYes = true;
        const auto answerNo = qScopeGuard([this] { m_answerYes = false; });
        dialog.startExport();
        finishExport(dialog, again);
        QVERIFY(QString::fromUtf8(readFile(folder.filePath(QStringLiteral("t.csv")))).contains(QStringLiteral("memo 1")));
    }

    // A file that is there is replaced only when the user says so, as every other save asks: No
    // starts nothing and leaves its content; Yes exports over it.
    void anExistingFileIsReplacedOnlyWhenTheUserSaysSo()
    {
        // The same dialog and spy serve both starts. The first start is answered No and must emit
        // nothing, so the spy is still empty when the second start, answered Yes, is waited for.
        auto dataset = customers();
        TfrmExport dialog;
        dialog.SetDataset(dataset.get(), QStringLiteral("T"));
        QTemporaryDir folder;
        // Blanks and both kinds of quote marks check that the name reaches the question and the
        // disk unchanged. A double quote in a file name needs a file system that permits it, as
        // the usual Linux ones do.
        const QString file = folder.filePath(QStringLiteral("old \"it's\".csv"));
        {
            // The inner block closes the file before the export, so the 11 bytes are on disk when
            // the wizard looks for it.
            QFile old(file);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old content") == 11);
        }
        dialog.show();
        dialog.selectTarget(QStringLiteral("csv"));
        dialog.eFileName()->setText(file);
        m_boxTexts.clear();
        QSignalSpy spy(&dialog, &TfrmExport::exportFinished);
        dialog.startExport();
        QCOMPARE(m_boxTexts.size(), 1);
        QVERIFY2(m_boxTexts.first().contains(QStringLiteral("already exists")), qPrintable(m_boxTexts.first()));
        // An export started by mistake would report its end through the event loop, so pending
        // events are handled before the spy is checked for silence.
        QCoreApplication::processEvents();
        QCOMPARE(spy.count(), 0);
        QCOMPARE(readFile(file), QByteArray("old content"));
        m_answerYes = true;
        const auto answerNo = qScopeGuard([this] { m_answerYes = false; });
        dialog.startExport();
        finishExport(dialog, spy);
        // PRICE is a column heading of the new file and not part of "old content", so finding it
        // shows that the file was replaced.
        QVERIFY2(readFile(file).contains("PRICE"), readFile(file).constData());
    }

    // Every file an export replaces is asked about, not only the file named: an HTML page's
    // external style sheet that is there is named in the question; No starts nothing and leaves
    // it as it was; Yes exports the page and the style sheet.
    void anExistingStyleSheetIsReplacedOnlyWhenTheUserSaysSo()
    {
        // The page p.htm does not exist and the sheet s.css does, so the one question that comes
        // can only be about the sheet.
        auto dataset = customers();
        TfrmExport dialog;
        dialog.SetDataset(dataset.get(), QStringLiteral("T"));
        QTemporaryDir folder;
        const QString page = folder.filePath(QStringLiteral("p.htm"));
        const QString sheet = folder.filePath(QStringLiteral("s.css"));
        {
            QFile old(sheet);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old sheet") == 9);
        }
        dialog.show();
        dialog.selectTarget(QStringLiteral("html"));
        dialog.eFileName()->setText(page);
        dialog.htmlOptions()->externalCss()->setChecked(true);
        dialog.htmlOptions()->cssFileEdit()->setText(sheet);
        m_boxTexts.clear();
        QSignalSpy spy(&dialog, &TfrmExport::exportFinished);
        dialog.startExport();
        QCOMPARE(m_boxTexts.size(), 1);
        QVERIFY2(m_boxTexts.first().contains(QStringLiteral("s.css already exists")), qPrintable(m_boxTexts.first()));
        QCoreApplication::processEvents();
        QCOMPARE(spy.count(), 0);
        QCOMPARE(readFile(sheet), QByteArray("old sheet"));
        // After No the page must be missing too: the question comes before any of the export's
        // files is created.
        QVERIFY(!QFileInfo::exists(page));
        m_answerYes = true;
        const auto answerNo = qScopeGuard([this] { m_answerYes = false; });
        dialog.startExport();
        finishExport(dialog, spy);
        QVERIFY2(readFile(page).contains("s.css"), readFile(page).constData());
        QVERIFY(readFile(sheet) != QByteArray("old sheet"));
    }

    // One dialog is taken through all option pages and then through html, rtf, xls, xml and csv
    // exports, each read back from disk for a setting made on its page. The steps build on each
    // other: the colour picked on the HTML sample, for instance, is looked for later in the
    // written page.
    void optionPagesFollowTheTargetAndReachTheWriters()
    {
        using Part = data::HtmlOptionsPage::Part;
        auto dataset = customers();
        TfrmExport dialog;
        dialog.SetDataset(dataset.get(), QStringLiteral("CUSTOMER"));
        QTemporaryDir folder;
        // The tab is found through its widget and not by a fixed number, so inserting another page
        // does not upset the check.
        const auto pageShown = [&dialog](QWidget* page) { return dialog.Pages()->isTabVisible(dialog.Pages()->indexOf(page)); };
        // For each target the page given is the one that may show, and the other three must be
        // hidden. doc and rtf share the RTF page. csv has nullptr, which equals none of the four
        // pages, so all of them must be hidden.
        const struct { const char* target; QWidget* page; } shown[] = {
            {"xls", dialog.excelOptions()}, {"doc", dialog.rtfOptions()}, {"rtf", dialog.rtfOptions()},
            {"html", dialog.htmlOptions()}, {"xml", dialog.xmlOptions()}, {"csv", nullptr}};
        for (const auto& row : shown) {
            dialog.selectTarget(QString::fromLatin1(row.target));
            for (QWidget* page : {static_cast<QWidget*>(dialog.htmlOptions()), static_cast<QWidget*>(dialog.excelOptions()),
                                  static_cast<QWidget*>(dialog.rtfOptions()), static_cast<QWidget*>(dialog.xmlOptions())})
                QVERIFY2(pageShown(page) == (page == row.page), row.target);
        }

        // The sample starts as Black&White; a click on an odd row picks its colour and makes it Custom.
        data::HtmlOptionsPage* html = dialog.htmlOptions();
        QCOMPARE(html->templateBox()->currentText(), QStringLiteral("Black&White"));
        QCOMPARE(html->currentIndex(), 0);
        QCOMPARE(html->titleEdit()->text(), QStringLiteral("CUSTOMER"));
        int asked = -1;
        // The chooser takes the place of the colour dialog. It notes the colour offered to the
        // user and returns a fixed one that is easy to find again: 0x12, 0x34, 0x56 becomes
        // #123456 in the HTML file.
        data::SetExportColorChooser([&asked](int color, QWidget*) -> std::optional<int> {
            asked = color;
            return data::ColorFromRgb(0x12, 0x34, 0x56);
        });
        // Read before the click, because the click replaces it; it is what the chooser must have
        // been offered.
        const QColor before = html->sampleColor(Part::OddRow);
        dialog.selectTarget(QStringLiteral("html"));
        dialog.Pages()->setCurrentWidget(html);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(html->oddRowPanels().first(), Qt::LeftButton, {}, QPoint(2, 2)); // beside its label
        QCOMPARE(asked, data::ColorFromRgb(before.red(), before.green(), before.blue()));
        QCOMPARE(html->templateBox()->currentText(), QStringLiteral("Custom"));
        QCOMPARE(html->sampleColor(Part::OddRow), QColor(0x12, 0x34, 0x56));
        // The first panel was clicked and the last one is checked: the colour belongs to the odd
        // rows as a part, so all their panels are repainted.
        QCOMPARE(html->oddRowPanels().last()->palette().color(QPalette::Window), QColor(0x12, 0x34, 0x56));
        // A cancelled picker changes nothing; another template replaces the colours.
        data::SetExportColorChooser([](int, QWidget*) -> std::optional<int> { return std::nullopt; });
        QTest::mouseClick(html->sampleLabels().first(), Qt::LeftButton);
        QCOMPARE(html->templateBox()->currentText(), QStringLiteral("Custom"));
        // A round trip through a template file. The Custom colours are saved, the Classic template
        // replaces them, which the inequality confirms, and loading the file must bring back both
        // the colour and the name Custom.
        const QString htf = folder.filePath(QStringLiteral("mine.htf"));
        html->saveTemplate(htf);
        html->chooseTemplate(data::THTMLTemplate::htClassic);
        QVERIFY(html->sampleColor(Part::OddRow) != QColor(0x12, 0x34, 0x56));
        html->loadTemplate(htf);
        QCOMPARE(html->templateBox()->currentText(), QStringLiteral("Custom"));
        QCOMPARE(html->sampleColor(Part::OddRow), QColor(0x12, 0x34, 0x56));

        // The HTML options reach the writer: title, header, table options, pages of two rows.
        html->titleEdit()->setText(QStringLiteral("Our <customers>"));
        html->headerEdit()->setPlainText(QStringLiteral("<h1>Top</h1>"));
        html->border()->setValue(7);
        html->multiFile()->setChecked(true);
        html->maxRecords()->setValue(2);
        // The "#" and the blank are there for the links of the index. In a URL a bare "#" would
        // begin a fragment, so the link to "c #02.html" has to read c%20%2302.html while its
        // visible text keeps the plain name.
        const QString page = folder.filePath(QStringLiteral("c #.html"));
        dialog.eFileName()->setText(page);
        QSignalSpy spy(&dialog, &TfrmExport::exportFinished);
        dialog.startExport();
        finishExport(dialog, spy);
        QCOMPARE(spy.first().first().toLongLong(), 3);
        // Three rows at two a page: two pages and the index, which links them by name.
        const QStringList pages = QDir(folder.path()).entryList({QStringLiteral("c*.html")});
        // The file named by the user becomes the index and the pages get 01 and 02 before the
        // extension: page 1 with rows 1 and 2, page 2 with row 3. Comparing the whole list also
        // shows that no further page was made.
        QCOMPARE(pages, (QStringList{QStringLiteral("c #.html"), QStringLiteral("c #01.html"), QStringLiteral("c #02.html")}));
        QVERIFY(readFile(page).contains("<a href=\"c%20%2302.html\">c #02.html</a>"));
        // The title is plain text and must be escaped, so <customers> becomes &lt;customers&gt;.
        // The header is HTML typed by the user and goes in as it stands.
        const QString first = QString::fromUtf8(readFile(folder.filePath(QStringLiteral("c #01.html"))));
        QVERIFY2(first.contains(QStringLiteral("Our &lt;customers&gt;")) && first.contains(QStringLiteral("<h1>Top</h1>"))
                     && first.contains(QStringLiteral("#123456")) && first.contains(QStringLiteral("Border=\"7\""))
                     && first.contains(QStringLiteral("font-family: \"Arial\"")),
                 qPrintable(first));

        // Fonts of the RTF page, the Excel footer and the XML standalone flag.
        data::SetExportFontChooser([](const data::TExportFont& font, QWidget*) -> std::optional<data::TExportFont> {
            // Starting from the font passed in keeps its other attributes; the name and size alone
            // are changed, both to values that can be found in the RTF file.
            data::TExportFont chosen = font;
            chosen.Name = QStringLiteral("Courier New");
            chosen.Size = 14;
            return chosen;
        });
        dialog.selectTarget(QStringLiteral("rtf"));
        QVERIFY(dialog.rtfOptions()->defaultFont()->choose());
        QCOMPARE(dialog.rtfOptions()->defaultFont()->font().Size, 14);
        dialog.eFileName()->setText(folder.filePath(QStringLiteral("c.rtf")));
        QSignalSpy rtf(&dialog, &TfrmExport::exportFinished);
        dialog.startExport();
        finishExport(dialog, rtf);
        const QByteArray rtfBytes = readFile(folder.filePath(QStringLiteral("c.rtf")));
        // RTF gives font sizes in half points, so the 14 points chosen above appear as \fs28.
        QVERIFY2(rtfBytes.contains("Courier New") && rtfBytes.contains("\\fs28"), rtfBytes.left(400).constData());

        dialog.selectTarget(QStringLiteral("xls"));
        dialog.excelOptions()->pageFooter()->setText(QStringLiteral("Seite &P"));
        dialog.eFileName()->setText(folder.filePath(QStringLiteral("c.xls")));
        QSignalSpy xls(&dialog, &TfrmExport::exportFinished);
        dialog.startExport();
        finishExport(dialog, xls);
        const QByteArray xlsBytes = readFile(folder.filePath(QStringLiteral("c.xls")));
        // Texts of a sheet are UTF-16.
        const auto utf16 = [](const QString& text) { return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2); };
        // &P is Excel's code for the page number and is stored as typed. The second half checks
        // that the footer "Page &P of &N" is gone, so the typed text replaced it and was not added
        // to it.
        QVERIFY(xlsBytes.contains(utf16(QStringLiteral("Seite &P"))) && !xlsBytes.contains(utf16(QStringLiteral("Page &P of &N"))));

        dialog.selectTarget(QStringLiteral("xml"));
        dialog.xmlOptions()->standalone()->setChecked(false);
        dialog.eFileName()->setText(folder.filePath(QStringLiteral("c.xml")));
        QSignalSpy xml(&dialog, &TfrmExport::exportFinished);
        dialog.startExport();
        finishExport(dialog, xml);
        QVERIFY(readFile(folder.filePath(QStringLiteral("c.xml"))).contains("standalone=\"no\""));

        // A bare file name is written into the home folder.
        const QByteArray home = qgetenv("HOME");
        // HOME points at the temporary folder for this one export, so the bare name lands where
        // the test can find it and not in the real home folder. It is put back after the export
        // has ended.
        qputenv("HOME", QFile::encodeName(folder.path()));
        dialog.selectTarget(QStringLiteral("csv"));
        dialog.eFileName()->setText(QStringLiteral("bare.csv"));
        QSignalSpy bare(&dialog, &TfrmExport::exportFinished);
        dialog.startExport();
        finishExport(dialog, bare);
        qputenv("HOME", home);
        QVERIFY(QFile::exists(folder.filePath(QStringLiteral("bare.csv"))));
        // The choosers are global as well; empty functions take away the ones set here, so a later
        // test does not get this test's answers.
        data::SetExportColorChooser({});
        data::SetExportFontChooser({});
    }

    // Two exports go to the same file. In the first, Cancel is answered No and all rows must
    // arrive; in the second it is answered Yes and the writer must stop where it stood. The 200000
    // rows keep the writer at work long enough for Cancel to meet a running export.
    void cancelAnsweredNoGoesOnYesStops()
    {
        const int rows = 200000;
        auto dataset = customers(rows);
        TfrmExport dialog;
        dialog.SetDataset(dataset.get(), QStringLiteral("T"));
        QTemporaryDir folder;
        dialog.selectTarget(QStringLiteral("csv"));
        dialog.eFileName()->setText(folder.filePath(QStringLiteral("big.csv")));

        m_answerYes = false;
        QSignalSpy spy(&dialog, &TfrmExport::exportFinished);
        dialog.startExport();
        // startExport returns while the records are still being written, and the end is reported
        // later through the event loop. That is why busy(), the title and the disabled Start can
        // be checked right here.
        QVERIFY(dialog.busy());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Exporting Data..."));
        QVERIFY(!dialog.btStart()->isEnabled());
        dialog.cancelClicked();
        QVERIFY(m_boxTexts.join(QString()).contains(QStringLiteral("Abort export?")));
        finishExport(dialog, spy);
        // After No the export is complete, so holding the writer for the question lost no record.
        QCOMPARE(spy.first().first().toLongLong(), qint64(rows));

        // While the question is open the writer waits: at most the record it was writing is
        // added, and "Yes" stops it there.
        m_answerYes = true;
        m_boxTexts.clear();
        qint64 atQuestion = -1;
        qint64 afterAWhile = -1;
        // The count is read twice, 300 ms apart, while the box stands. msleep stops this thread
        // alone, so a writer that was not held would move on in the meantime. big.csv exists by
        // now, so the question about replacing it runs this callback too; the later call under the
        // Cancel question overwrites those values, and they are the ones checked.
        m_whileAsked = [&] {
            atQuestion = dialog.recordsWritten();
            QThread::msleep(300);
            afterAWhile = dialog.recordsWritten();
        };
        QSignalSpy stopped(&dialog, &TfrmExport::exportFinished);
        dialog.startExport();
        dialog.cancelClicked();
        // Emptied before the closing message appears, which must not overwrite the two counts.
        m_whileAsked = {};
        finishExport(dialog, stopped);
        const qint64 written = stopped.first().first().toLongLong();
        QVERIFY2(afterAWhile - atQuestion <= 1, qPrintable(QStringLiteral("%1 → %2").arg(atQuestion).arg(afterAWhile)));
        QVERIFY2(written <= atQuestion + 1, qPrintable(QStringLiteral("%1 → %2").arg(atQuestion).arg(written)));
        // The number at which the writer stopped depends on timing, so the expected text is built
        // from the reported count, including the singular form when exactly one record was
        // written.
        QVERIFY2(m_boxTexts.last().contains(QStringLiteral("The export was stopped after %1 %2; no file was written.")
                                                .arg(written)
                                                .arg(written == 1 ? QStringLiteral("record") : QStringLiteral("records"))),
                 qPrintable(m_boxTexts.last()));
        // The file of the first export stays as it was.
        QCOMPARE(readFile(folder.filePath(QStringLiteral("big.csv"))).count('\n'), rows + 1);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Export Data"));
        m_answerYes = false;
    }

    // A window that closes while its export runs (Close, a disconnect) asks first; when the
    // export stops for it, the user hears that and no file is left.
    void closingTheWindowAsksBeforeTheExportStops_data()
    {
        // One column selects the way of closing; the test branches on it for the call, the answer
        // and the expected number of boxes.
        QTest::addColumn<int>("close"); // 0 answered No, 1 answered Yes, 2 without questions
        QTest::newRow("No keeps both") << 0;
        QTest::newRow("Yes stops the export") << 1;
        QTest::newRow("closed without questions") << 2;
    }

    // The test holds the writer itself, so the export is certain to be running when the window
    // closes. After No, window and export live on and the file is completed. After Yes, or without
    // questions, the window is deleted, the last box reports the stop and no file exists.
    void closingTheWindowAsksBeforeTheExportStops()
    {
        QFETCH(int, close);
        auto dataset = customers(200000);
        // QPointer turns null when the window is deleted, which is how the test sees whether the
        // closing went through. The dialog is a child of the window and dies with it, so its
        // pointer may be used only while the window is there.
        QPointer<shell::TjxChildForm> window = new shell::TjxChildForm;
        window->setWindowTitle(QStringLiteral("Table T"));
        auto* dialog = new TfrmExport(window);
        dialog->SetDataset(dataset.get(), QStringLiteral("T"));
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("big.csv"));
        dialog->selectTarget(QStringLiteral("csv"));
        dialog->eFileName()->setText(file);
        dialog->startExport();
        // The writer waits at its next record until the answer.
        dialog->run()->Hold();
        // Set anew in every row. The last row leaves it false, which is what the tests after this
        // one start from.
        m_answerYes = close == 1;
        if (close == 2)
            window->closeWithoutQuestions();
        else
            window->close();
        // A closed window is deleted through a deferred delete event. No event loop runs between
        // the close and the checks, so those events are sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QString question = QStringLiteral("The export to \"%1\" is running in \"Table T\".\r\nStop it and close the window?")
                                     .arg(file);
        // The box's icon adds a blank in front of its text.
        const auto shown = [this](qsizetype box) { return m_boxTexts.value(box).trimmed(); };
        if (close == 0) {
            // After No there has been one box, the question. The writer is still held by the
            // test's own Hold, so Release comes before the wait, and the spy is made before
            // Release so the end cannot be missed.
            QCOMPARE(m_boxTexts.size(), 1);
            QCOMPARE(shown(0), question);
            QVERIFY(window);
            QVERIFY(dialog->busy());
            QSignalSpy finished(dialog, &TfrmExport::exportFinished);
            dialog->run()->Release();
            finishExport(*dialog, finished);
            // 200000 records and the heading line give 200001 line ends.
            QCOMPARE(readFile(file).count('\n'), 200001);
            delete window;
            return;
        }
        QVERIFY(!window);
        // Yes gives two boxes, the question and the report of the stop. Closing without questions
        // gives just the report: the user still hears what became of the export.
        QCOMPARE(m_boxTexts.size(), close == 1 ? 2 : 1);
        if (close == 1)
            QCOMPARE(shown(0), question);
        const QString told = shown(m_boxTexts.size() - 1);
        // The number of records between these two pieces depends on when the writer stopped, so
        // the start and the end of the sentence are compared and the number is left open.
        QVERIFY2(told.startsWith(QStringLiteral("The export to \"%1\" was stopped after ").arg(file)), qPrintable(told));
        QVERIFY2(told.endsWith(QStringLiteral("; nothing was written.")), qPrintable(told));
        QVERIFY(!QFile::exists(file));
    }

    // Under the window's close question the running export writes nothing more, and Yes stops it
    // where it waited: no file is left.
    void closeQuestionHoldsTheExport_data()
    {
        // Both export dialogs must behave the same under the close question, so one test body
        // serves the wizard and the INSERT dialog.
        QTest::addColumn<bool>("insert");
        QTest::newRow("Export Data") << false;
        QTest::newRow("Export As Insert") << true;
    }

    void closeQuestionHoldsTheExport()
    {
        QFETCH(bool, insert);
        auto dataset = customers(200000);
        QPointer<shell::TjxChildForm> window = new shell::TjxChildForm;
        window->setWindowTitle(QStringLiteral("Table T"));
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("big.out"));
        // Hides which dialog is running. The function holds a plain pointer to a child of the
        // window, so it may not be called once the window has been deleted.
        std::function<qint64()> written;
        if (insert) {
            auto* dialog = new data::TExportAsInsertForm(window);
            dialog->SetDataset(dataset.get());
            dialog->SetTableName(QStringLiteral("T"));
            dialog->feExportFile()->setText(file);
            dialog->startExport();
            written = [dialog] { return dialog->recordsWritten(); };
        }
        else {
            auto* dialog = new TfrmExport(window);
            dialog->SetDataset(dataset.get(), QStringLiteral("T"));
            dialog->selectTarget(QStringLiteral("csv"));
            dialog->eFileName()->setText(file);
            dialog->startExport();
            written = [dialog] { return dialog->recordsWritten(); };
        }
        qint64 atQuestion = -1;
        qint64 afterAWhile = -1;
        m_answerYes = true;
        // Measures under the first box alone. The later box reports the stop while the window is
        // going away; reading the counts then would overwrite the measured values and touch a
        // dialog that is closing.
        m_whileAsked = [&] {
            if (atQuestion >= 0)
                return;
            atQuestion = written();
            QThread::msleep(300);
            afterAWhile = written();
        };
        const auto answered = qScopeGuard([this] {
            m_whileAsked = {};
            m_answerYes = false;
        });
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!window);
        QVERIFY2(m_boxTexts.value(0).contains(QStringLiteral("Stop it and close the window?")), qPrintable(m_boxTexts.join(u'|')));
        // A difference of one is allowed for the record being written when the question opened;
        // anything more means the writer was not held.
        QVERIFY2(afterAWhile - atQuestion <= 1, qPrintable(QStringLiteral("%1 -> %2").arg(atQuestion).arg(afterAWhile)));
        QVERIFY2(m_boxTexts.last().contains(QStringLiteral("was stopped after")), qPrintable(m_boxTexts.last()));
        QVERIFY(!QFile::exists(file));
    }

    // A Disconnect asks another window of the database "Transaction is active. Commit?" first:
    // the export running in a window of that database writes nothing under the question, its
    // end waits for the answer, and after Cancel it runs to its end, the database kept.
    void exportHoldsUnderAnotherWindowsCommitQuestion()
    {
        // Two windows share one database: one asks the commit question, the other runs the export.
        // CloseWindowsForDisconnect stays inside that question while the callback below watches
        // the writer, and the Cancel then has to leave both windows, the export and the database
        // as they were.
        auto dataset = customers(200000);
        model::TjxDatabase database;
        database.settings().alias = QStringLiteral("Held");
        QPointer<OpenTransactionWindow> other = new OpenTransactionWindow(&database);
        QPointer<shell::TjxChildForm> window = new shell::TjxChildForm;
        window->setWindowTitle(QStringLiteral("Table T"));
        window->SetDatabase(&database);
        // Runs before the database and the dataset are destroyed, because it is declared after
        // them. Closing without questions first keeps the deletion from opening another box; the
        // pointers are tested as either window may already be gone.
        const auto closeWindows = qScopeGuard([&] {
            for (QPointer<shell::TjxChildForm> form : {QPointer<shell::TjxChildForm>(other), window}) {
                if (form) {
                    form->closeWithoutQuestions();
                    delete form.data();
                }
            }
        });
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("held.csv"));
        auto* dialog = new TfrmExport(window);
        dialog->SetDataset(dataset.get(), QStringLiteral("T"));
        dialog->selectTarget(QStringLiteral("csv"));
        dialog->eFileName()->setText(file);
        QSignalSpy finished(dialog, &TfrmExport::exportFinished);
        dialog->startExport();
        // At least one record must be out before the disconnect starts. Otherwise atQuestion could
        // be 0 and an unmoved count would prove nothing.
        QTRY_VERIFY(dialog->recordsWritten() > 0);
        qint64 atQuestion = -1;
        qint64 afterAWhile = -1;
        int standing = 0;
        bool overAnother = false;
        // standing is above zero while the commit question is open. A box that opens in that time
        // enters here a second time, finds it above zero and sets overAnother. Other boxes are
        // left after that check, so the counts belong to the commit question alone.
        m_whileAsked = [&] {
            overAnother = overAnother || standing > 0;
            if (!m_boxTexts.last().contains(QLatin1String("Transaction is active")))
                return;
            ++standing;
            atQuestion = dialog->recordsWritten();
            // The events go round while the question stands.
            QTest::qWait(400);
            afterAWhile = dialog->recordsWritten();
            // Lowered before the answer is returned, so a box that comes after the answer is not
            // taken for one over the question.
            --standing;
        };
        const auto answered = qScopeGuard([this] { m_whileAsked = {}; });
        m_answerYes = false;
        // The answer given is Cancel: the box runner's No is not among the window's buttons.
        const kito::MessageBoxRunner runner = kito::setMessageBoxRunner([this](kito::TMessageForm& form) {
            QStringList texts;
            for (QLabel* label : form.findChildren<QLabel*>())
                texts << label->text();
            // Trimmed here, unlike in the runner of initTestCase, so the question can be compared
            // as a whole further down.
            m_boxTexts << texts.join(QLatin1Char(' ')).trimmed();
            if (m_whileAsked)
                m_whileAsked();
            // The commit question gets Cancel, and any other box, such as the message at the end
            // of the export, gets OK.
            return m_boxTexts.last().contains(QLatin1String("Transaction is active")) ? kito::ModalResult::Cancel
                                                                                      : kito::ModalResult::OK;
        });
        const auto restore = qScopeGuard([runner] { kito::setMessageBoxRunner(runner); });
        // False means the disconnect was given up because a window refused. By the time the call
        // returns, the question has been shown, measured and answered.
        QVERIFY(!database.CloseWindowsForDisconnect());
        QVERIFY(other);
        QVERIFY(window);
        QCOMPARE(m_boxTexts.value(0), QStringLiteral("Transaction is active. Commit?"));
        QVERIFY(atQuestion > 0);
        QVERIFY2(afterAWhile - atQuestion <= 1, qPrintable(QStringLiteral("%1 -> %2").arg(atQuestion).arg(afterAWhile)));
        // Let go, the export goes on to its end, told after the answer and over no question.
        finishExport(*dialog, finished);
        QCOMPARE(readFile(file).count('\n'), 200001);
        // Two boxes in all: the question and the end of the export. The second may come shortly
        // after exportFinished, hence the retry.
        QTRY_COMPARE(m_boxTexts.size(), 2);
        QVERIFY2(!overAnother, qPrintable(m_boxTexts.join(u'|')));
        QVERIFY2(m_boxTexts.last().contains(QStringLiteral("200000")), qPrintable(m_boxTexts.last()));
    }

    // An export whose end comes while the window's close question stands does not open its end
    // over the question: it is told once the question is answered.
    void endUnderTheCloseQuestionIsToldAfterIt_data()
    {
        QTest::addColumn<bool>("insert");
        QTest::newRow("Export Data") << false;
        QTest::newRow("Export As Insert") << true;
    }

    // Five records let the writer finish while this thread sleeps, so the end of the export is
    // still undelivered when the window asks. Events are then run under the question, and a dialog
    // that opened its end message at once would do so over the question. The answer is No, so the
    // window stays and the message must follow.
    void endUnderTheCloseQuestionIsToldAfterIt()
    {
        QFETCH(bool, insert);
        auto dataset = customers(5);
        QPointer<shell::TjxChildForm> window = new shell::TjxChildForm;
        window->setWindowTitle(QStringLiteral("Table T"));
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("small.out"));
        if (insert) {
            auto* dialog = new data::TExportAsInsertForm(window);
            dialog->SetDataset(dataset.get());
            dialog->SetTableName(QStringLiteral("T"));
            dialog->feExportFile()->setText(file);
            dialog->startExport();
        }
        else {
            auto* dialog = new TfrmExport(window);
            dialog->SetDataset(dataset.get(), QStringLiteral("T"));
            dialog->selectTarget(QStringLiteral("csv"));
            dialog->eFileName()->setText(file);
            dialog->startExport();
        }
        // The writer ends while this thread does not look: its end waits in the queue.
        QDeadlineTimer bound(testsupport::eventBound());
        // Watches the disk and sleeps without handling events. Waiting with qWait would deliver
        // the end of the export now, before the close question is there.
        while (!QFile::exists(file) && !bound.hasExpired())
            QThread::msleep(20);
        QVERIFY(QFile::exists(file));
        // The file can appear a moment before the writer has done its last step; this pause lets
        // the end be queued before the window is closed.
        QThread::msleep(300);
        int standing = 0;
        bool overAnother = false;
        m_answerYes = false;
        // Only the first box waits, and it waits with qWait so that the queued end is delivered
        // under it. A second box opening meanwhile finds standing at 1 and sets overAnother.
        m_whileAsked = [&] {
            overAnother = overAnother || standing > 0;
            ++standing;
            if (m_boxTexts.size() == 1)
                QTest::qWait(300);
            --standing;
        };
        const auto answered = qScopeGuard([this] { m_whileAsked = {}; });
        window->close();
        QVERIFY2(m_boxTexts.value(0).contains(QStringLiteral("Stop it and close the window?")), qPrintable(m_boxTexts.join(u'|')));
        QVERIFY2(!overAnother, qPrintable(m_boxTexts.join(u'|')));
        // On a loaded machine the end may come only after the answer; it is told then.
        QTRY_COMPARE(m_boxTexts.size(), 2);
        QVERIFY2(!overAnother, qPrintable(m_boxTexts.join(u'|')));
        // "xport" without its first letter fits both "Export" and "export", so one check serves
        // the messages of both dialogs.
        QVERIFY2(m_boxTexts.last().contains(QStringLiteral("xport")), qPrintable(m_boxTexts.last()));
        delete window.data();
    }

    // SYLK names no encoding: the wizard says what it carries before the start, the file goes in
    // this system's reader's code page, and the end says how many texts could not go as they stand.
    void sylkSaysWhatItCarriesAndCountsWhatItCannot()
    {
        // The first NAME has Cyrillic letters and a line break, the second is plain, so exactly
        // one text can be counted. The code page is changed from the offered UTF-8 to
        // windows-1252, which has no Cyrillic.
        kito::TkitoMemoryDataSet dataset({{QStringLiteral("ID"), TFieldType::ftInteger}, {QStringLiteral("NAME"), TFieldType::ftString, 20}});
        dataset.AppendRecord({1, QStringLiteral("Жук\r\nline")});
        dataset.AppendRecord({2, QStringLiteral("plain")});
        dataset.Open();
        TfrmExport dialog;
        dialog.SetDataset(&dataset, QStringLiteral("T"));
        auto* note = dialog.findChild<QLabel*>(QStringLiteral("lEncodingNote"));
        QVERIFY(note);
        dialog.selectTarget(QStringLiteral("csv"));
        // isHidden is asked and not isVisible, because the dialog is never shown and isVisible
        // would be false for every label in it.
        QVERIFY(note->isHidden());
        dialog.selectTarget(QStringLiteral("slk"));
        QVERIFY(!note->isHidden());
        // This system's spreadsheet reads UTF-8 (the tests run in a UTF-8 locale).
        QCOMPARE(dialog.cbEncoding()->currentText(), QStringLiteral("UTF-8"));
        QVERIFY2(note->text().contains(QStringLiteral("names no encoding")) && note->text().contains(QStringLiteral("UTF-8")),
                 qPrintable(note->text()));
        QCOMPARE(dialog.cbEncoding()->findText(QStringLiteral("UTF-16LE")), -1);
        dialog.cbEncoding()->setCurrentText(QStringLiteral("windows-1252"));
        QVERIFY(note->text().contains(QStringLiteral("windows-1252")));
        QTemporaryDir folder;
        dialog.eFileName()->setText(folder.filePath(QStringLiteral("t.slk")));
        QSignalSpy spy(&dialog, &TfrmExport::exportFinished);
        dialog.startExport();
        finishExport(dialog, spy);
        QCOMPARE(spy.first().first().toLongLong(), 2);
        QVERIFY2(m_boxTexts.last().contains(QStringLiteral("2 records are exported!")), qPrintable(m_boxTexts.last()));
        QVERIFY2(m_boxTexts.last().contains(QStringLiteral("1 text could not be written as it stands in the SYLK file's windows-1252")),
                 qPrintable(m_boxTexts.last()));
        // The three letters of Жук become three question marks, and the CR LF pair becomes one
        // escape sequence of ESC, blank and colon, so the text stays on one line of the file.
        QVERIFY(readFile(folder.filePath(QStringLiteral("t.slk"))).contains("K\"???\x1b :line\""));
        // One record, one text: the words agree with the count.
        kito::TkitoMemoryDataSet one({{QStringLiteral("NAME"), TFieldType::ftString, 20}});
        // A lone CR is counted even though the code page has it: this text cannot go as it stands
        // because of its line end. With one record the message must use the singular, "1 record is
        // exported!".
        one.AppendRecord({QStringLiteral("a\rb")});
        one.Open();
        TfrmExport single;
        single.SetDataset(&one, QStringLiteral("T"));
        single.selectTarget(QStringLiteral("slk"));
        single.eFileName()->setText(folder.filePath(QStringLiteral("one.slk")));
        QSignalSpy once(&single, &TfrmExport::exportFinished);
        single.startExport();
        finishExport(single, once);
        QVERIFY2(m_boxTexts.last().contains(QStringLiteral("1 record is exported!")), qPrintable(m_boxTexts.last()));
        QVERIFY2(m_boxTexts.last().contains(QStringLiteral("1 text could not be written as it stands")), qPrintable(m_boxTexts.last()));
    }

    // DIF names no encoding and a sheet reads it in windows-1252 untold: the wizard starts there,
    // says what the file carries before the start, and the end says how many texts went as "?".
    void difStartsInTheReadersCodePageAndCountsWhatItCannot()
    {
        // The first name has six Cyrillic letters, which windows-1252 lacks, so it is written as
        // six question marks and counted. In the second, ë and € do exist there, as the bytes EB
        // and 80, so it goes unchanged and the count stays at 1.
        kito::TkitoMemoryDataSet dataset({{QStringLiteral("ID"), TFieldType::ftInteger}, {QStringLiteral("NAME"), TFieldType::ftString, 20}});
        dataset.AppendRecord({1, QStringLiteral("Привет")});
        dataset.AppendRecord({2, QStringLiteral("Zoë €")});
        dataset.Open();
        TfrmExport dialog;
        dialog.SetDataset(&dataset, QStringLiteral("T"));
        auto* note = dialog.findChild<QLabel*>(QStringLiteral("lEncodingNote"));
        QVERIFY(note);
        dialog.selectTarget(QStringLiteral("dif"));
        QVERIFY(!note->isHidden());
        QCOMPARE(dialog.cbEncoding()->currentText(), QStringLiteral("windows-1252"));
        QVERIFY2(note->text().contains(QStringLiteral("names no encoding")) && note->text().contains(QStringLiteral("windows-1252")),
                 qPrintable(note->text()));
        QCOMPARE(dialog.cbEncoding()->findText(QStringLiteral("UTF-16LE")), -1);
        QTemporaryDir folder;
        dialog.eFileName()->setText(folder.filePath(QStringLiteral("t.dif")));
        QSignalSpy spy(&dialog, &TfrmExport::exportFinished);
        dialog.startExport();
        finishExport(dialog, spy);
        QCOMPARE(spy.first().first().toLongLong(), 2);
        QVERIFY2(m_boxTexts.last().contains(QStringLiteral("1 text could not be written as it stands in the DIF file's windows-1252")),
                 qPrintable(m_boxTexts.last()));
        const QByteArray bytes = readFile(folder.filePath(QStringLiteral("t.dif")));
        QVERIFY2(bytes.contains("\"??????\"") && bytes.contains("\"Zo\xeb \x80\""), bytes.constData());
        // A code page the user picks stays picked when the target comes back.
        dialog.cbEncoding()->setCurrentText(QStringLiteral("windows-1251"));
        // QComboBox emits activated for a choice made by the user and not for setCurrentText, so
        // the signal is sent by hand to play the user's part.
        emit dialog.cbEncoding()->activated(dialog.cbEncoding()->currentIndex());
        dialog.selectTarget(QStringLiteral("csv"));
        dialog.selectTarget(QStringLiteral("dif"));
        QCOMPARE(dialog.cbEncoding()->currentText(), QStringLiteral("windows-1251"));
    }

    // A code page chosen for SYLK, DIF or dBase stays with that target and never becomes the next
    // file's encoding; the other files keep the encoding the user chose for them (UTF-8 at first).
    void anEncodingStaysWithItsTarget()
    {
        // The order of targets is the test. slk is set to windows-1252, and tex must still start
        // in UTF-8. dbf is set to windows-1251 and csv to KOI8-R; txt then takes KOI8-R over from
        // csv, while slk and dbf come back with their own code pages.
        kito::TkitoMemoryDataSet dataset({{QStringLiteral("ID"), TFieldType::ftInteger}, {QStringLiteral("NAME"), TFieldType::ftString, 20}});
        dataset.AppendRecord({1, QStringLiteral("Grüße Привет 😀")});
        dataset.Open();
        TfrmExport dialog;
        dialog.SetDataset(&dataset, QStringLiteral("T"));
        QComboBox* encoding = dialog.cbEncoding();
        dialog.selectTarget(QStringLiteral("slk"));
        encoding->setCurrentText(QStringLiteral("windows-1252"));
        dialog.selectTarget(QStringLiteral("tex"));
        QCOMPARE(encoding->currentText(), QStringLiteral("UTF-8"));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("t.tex"));
        dialog.eFileName()->setText(path);
        QSignalSpy spy(&dialog, &TfrmExport::exportFinished);
        dialog.startExport();
        finishExport(dialog, spy);
        // The ü is searched for in its UTF-8 bytes, C3 BC. Had the code page chosen for slk
        // carried over, the file would hold the single byte FC and the search would fail.
        QVERIFY(readFile(path).contains(QStringLiteral("Gr\\orvc{ü}").toUtf8()));
        dialog.selectTarget(QStringLiteral("dbf"));
        QCOMPARE(encoding->currentText(), QStringLiteral("windows-1252"));
        encoding->setCurrentText(QStringLiteral("windows-1251"));
        dialog.selectTarget(QStringLiteral("csv"));
        QCOMPARE(encoding->currentText(), QStringLiteral("UTF-8"));
        encoding->setCurrentText(QStringLiteral("KOI8-R"));
        dialog.selectTarget(QStringLiteral("txt"));
        QCOMPARE(encoding->currentText(), QStringLiteral("KOI8-R"));
        dialog.selectTarget(QStringLiteral("slk"));
        QCOMPARE(encoding->currentText(), QStringLiteral("windows-1252"));
        dialog.selectTarget(QStringLiteral("dbf"));
        QCOMPARE(encoding->currentText(), QStringLiteral("windows-1251"));
    }

    // TeX reads a byte at a time: a LaTeX document is offered no UTF-16, not even when the last
    // file was written in it, and goes out in UTF-8; the next text file takes UTF-16 again.
    void aLaTeXDocumentIsOfferedNoUtf16()
    {
        // UTF-16LE is chosen for csv first, so the choice has something to fall back from. For tex
        // the entry must be missing from the list and UTF-8 be current; for txt the earlier choice
        // returns, which shows that the detour did not overwrite it.
        kito::TkitoMemoryDataSet dataset({{QStringLiteral("ID"), TFieldType::ftInteger}, {QStringLiteral("NAME"), TFieldType::ftString, 20}});
        dataset.AppendRecord({1, QStringLiteral("Привет")});
        dataset.Open();
        TfrmExport dialog;
        dialog.SetDataset(&dataset, QStringLiteral("T"));
        QComboBox* encoding = dialog.cbEncoding();
        dialog.selectTarget(QStringLiteral("csv"));
        encoding->setCurrentText(QStringLiteral("UTF-16LE"));
        emit encoding->activated(encoding->currentIndex());
        dialog.selectTarget(QStringLiteral("tex"));
        QCOMPARE(encoding->findText(QStringLiteral("UTF-16LE")), -1);
        QCOMPARE(encoding->currentText(), QStringLiteral("UTF-8"));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("t.tex"));
        dialog.eFileName()->setText(path);
        QSignalSpy spy(&dialog, &TfrmExport::exportFinished);
        dialog.startExport();
        finishExport(dialog, spy);
        QCOMPARE(spy.first().first().toLongLong(), qint64(1));
        // The encoding named in the document's preamble has to match the bytes written, or LaTeX
        // would misread the Cyrillic text.
        QVERIFY(readFile(path).contains("\\usepackage[utf8]{inputenc}"));
        dialog.selectTarget(QStringLiteral("txt"));
        QCOMPARE(encoding->currentText(), QStringLiteral("UTF-16LE"));
    }

    // Control characters that a format cannot hold are written otherwise; the end of the export
    // counts those values and names their fields.
    void theEndNamesTheValuesAFormatCannotHold_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QByteArray>("written");
        // The expected bytes come from one of the two NAME values that hold control characters:
        // those beginning with "ctl" from row 1, those beginning with "x" from row 2 after its
        // tab. Four formats write the code in brackets, such as [U+0001]; XML puts one question
        // mark per character.
        QTest::newRow("LaTeX") << "tex" << "characters that no font of pdflatex prints" << QByteArray("ctl[U+0001][U+001B][U+001F]x");
        QTest::newRow("HTML") << "html" << "control characters, which HTML does not allow" << QByteArray("x[U+0001]y[U+000C]z");
        QTest::newRow("RTF") << "rtf" << "control characters, which a word processor does not keep"
                             << QByteArray("x[U+0001]y[U+000C]z");
        QTest::newRow("MS Word") << "doc" << "control characters, which a word processor does not keep"
                                 << QByteArray("ctl[U+0001][U+001B][U+001F]x");
        QTest::newRow("XML") << "xml" << "characters that XML does not allow" << QByteArray("\"ctl???x\"");
    }
    // Two of the three names hold characters that the formats cannot keep and the third is plain,
    // so each target must report "2 values of NAME" followed by its own reason.
    void theEndNamesTheValuesAFormatCannotHold()
    {
        QFETCH(QString, target);
        QFETCH(QString, note);
        QFETCH(QByteArray, written);
        kito::TkitoMemoryDataSet dataset({{QStringLiteral("ID"), TFieldType::ftInteger}, {QStringLiteral("NAME"), TFieldType::ftString, 20}});
        dataset.AppendRecord({1, QStringLiteral("ctl\u0001\u001B\u001Fx")});
        dataset.AppendRecord({2, QStringLiteral("tab\tx\u0001y\u000Cz")});
        dataset.AppendRecord({3, QStringLiteral("plain")});
        dataset.Open();
        TfrmExport dialog;
        dialog.SetDataset(&dataset, QStringLiteral("T"));
        dialog.selectTarget(target);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("t.") + target);
        dialog.eFileName()->setText(path);
        QSignalSpy spy(&dialog, &TfrmExport::exportFinished);
        dialog.startExport();
        finishExport(dialog, spy);
        QVERIFY2(m_boxTexts.last().contains(QStringLiteral("2 values of NAME hold ") + note), qPrintable(m_boxTexts.last()));
        QVERIFY2(readFile(path).contains(written), readFile(path).constData());
    }

    // A pattern keeps every digit it writes (a fraction of a second keeps its leading zeros);
    // one that shows less than a value holds (a time without its seconds) is named at the end.
    void theEndNamesWhatAPatternLeavesOut_data()
    {
        QTest::addColumn<int>("format"); // the standard format's box: 4 time, 5 date and time
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QStringList>("written");
        // Cut to minutes, the first stamp loses its .0001 second and counts. The second is
        // 12:00:00, whose seconds are zero, so nothing is lost; that is why the note says 1 value
        // for two records.
        QTest::newRow("no seconds") << 5 << "dd.mm.yyyy hh:nn"
                                    << "1 value holds more than its pattern shows, and the file keeps only what is shown: "
                                       "STAMP (dd.mm.yyyy hh:nn)."
                                    << QStringList{"29.02.2000 00:00", "01.03.2000 12:00"};
        // The fraction .04 must not turn into .4, and .9999 must keep all four digits although the
        // pattern has a single z. The semicolons around the value show that the cell holds nothing
        // else, AT being the middle column.
        QTest::newRow("fraction after the seconds") << 4 << "hh:nn:ss.z" << QString()
                                                    << QStringList{";23:59:59.9999;", ";01:02:03.04;"};
        QTest::newRow("fraction of two digits at least") << 4 << "hh:nn:ss.zz" << QString()
                                                           << QStringList{";23:59:59.9999;", ";01:02:03.04;"};
    }
    // Sets one pattern on the Formats page and exports to csv. The end message is compared with
    // the note, and the file is searched for each expected cell.
    void theEndNamesWhatAPatternLeavesOut()
    {
        QFETCH(int, format);
        QFETCH(QString, pattern);
        QFETCH(QString, note);
        QFETCH(QStringList, written);
        kito::TkitoMemoryDataSet dataset({{QStringLiteral("DAY"), TFieldType::ftDate}, {QStringLiteral("AT"), TFieldType::ftTime},
                                          {QStringLiteral("STAMP"), TFieldType::ftDateTime}});
        // Times with four decimals are given as text, because QTime counts in milliseconds and
        // could not hold .9999.
        dataset.AppendRecord({QDate(2026, 1, 2), QStringLiteral("23:59:59.9999"), QStringLiteral("2000-02-29 00:00:00.0001")});
        dataset.AppendRecord({QDate(2026, 1, 3), QStringLiteral("01:02:03.04"), QStringLiteral("2000-03-01 12:00:00")});
        dataset.Open();
        TfrmExport dialog;
        dialog.SetDataset(&dataset, QStringLiteral("T"));
        dialog.selectTarget(QStringLiteral("csv"));
        dialog.standardFormat(format)->setText(pattern);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("t.csv"));
        dialog.eFileName()->setText(path);
        QSignalSpy spy(&dialog, &TfrmExport::exportFinished);
        dialog.startExport();
        finishExport(dialog, spy);
        const QString told = m_boxTexts.last();
        QVERIFY2(told.contains(QStringLiteral("2 records are exported!")), qPrintable(told));
        // An empty note means that nothing was left out, so the message may not speak of a pattern
        // at all.
        if (note.isEmpty())
            QVERIFY2(!told.contains(QStringLiteral("pattern")), qPrintable(told));
        else
            QVERIFY2(told.contains(note), qPrintable(told));
        const QString file = QString::fromUtf8(readFile(path));
        for (const QString& cell : std::as_const(written))
            QVERIFY2(file.contains(cell), qPrintable(file));
    }

    // A CSV's numbers take "." unless the locale's mark is chosen; the choice is kept for the next
    // export, and the end says how to open a file whose mark is not the locale's.
    void theDecimalMarkIsChosenKeptAndNamed()
    {
        // The first step expects index 0, so no choice kept from another run may be found. The
        // variable points at an empty temporary folder for the whole test, and the kept choice
        // does not reach the user's own settings.
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("ORVANDALE_HOME");
        qputenv("ORVANDALE_HOME", home.path().toUtf8());
        const QLocale oldLocale;
        // German writes 1,5, so the two decimal marks really differ and the message about the mark
        // has something to say. In a locale that uses the point, both choices would write the
        // same.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // An empty old value is treated as not set and the variable is removed again, because an
        // empty variable is not the same as a missing one.
        const auto restore = qScopeGuard([&oldHome, &oldLocale] {
            QLocale::setDefault(oldLocale);
            if (oldHome.isEmpty())
                qunsetenv("ORVANDALE_HOME");
            else
                qputenv("ORVANDALE_HOME", oldHome);
        });
        // One round with a new dialog. offered is the index the box must show at first, written a
        // piece of the CSV, and named whether the end message has to mention the mark.
        struct Step {
            int chosen; // -1: as the dialog offers it
            int offered;
            QString written;
            bool named;
        };
        // Index 0 is the point and index 1 the locale's mark. The rounds depend on each other: the
        // comma chosen in round 2 is what round 3 is offered, and round 4 is offered it too and
        // goes back to the point. In each piece the quote ends NAME, the semicolon separates, and
        // PRICE 1.5 follows.
        const QList<Step> steps{{-1, 0, QStringLiteral("\";1.5"), true},
                                {1, 0, QStringLiteral("\";1,5"), false},
                                {-1, 1, QStringLiteral("\";1,5"), false},
                                {0, 1, QStringLiteral("\";1.5"), true}};
        const std::unique_ptr<kito::TkitoMemoryDataSet> dataset = customers(1);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("t.csv"));
        for (const Step& step : steps) {
            // A new dialog for each step, so an offered choice can only come from what was kept
            // outside the previous dialog.
            TfrmExport dialog;
            dialog.SetDataset(dataset.get(), QStringLiteral("T"));
            dialog.selectTarget(QStringLiteral("csv"));
            QVERIFY(dialog.cbDecimalMark()->isEnabled());
            QCOMPARE(dialog.cbDecimalMark()->count(), 2);
            QCOMPARE(dialog.cbDecimalMark()->currentIndex(), step.offered);
            if (step.chosen >= 0)
                dialog.cbDecimalMark()->setCurrentIndex(step.chosen);
            dialog.eFileName()->setText(path);
            // Without the old file no question about replacing it comes up; the runner would
            // answer it No and the export would not start.
            QFile::remove(path);
            m_boxTexts.clear();
            QSignalSpy spy(&dialog, &TfrmExport::exportFinished);
            dialog.startExport();
            finishExport(dialog, spy);
            QVERIFY2(readFile(path).contains(step.written.toUtf8()), readFile(path).constData());
            const QString told = m_boxTexts.last();
            QVERIFY2(told.contains(QStringLiteral("1 record is exported!")), qPrintable(told));
            QCOMPARE(told.contains(QStringLiteral("Numbers are written with the decimal mark \".\", where this locale "
                                                  "writes \",\": open the file as written in English (USA)")),
                     step.named);
            // A target that the choice does not apply to disables the box, so each round ends with
            // a check on xls.
            dialog.selectTarget(QStringLiteral("xls"));
            QVERIFY(!dialog.cbDecimalMark()->isEnabled());
        }
    }

    // The Formats page says what an empty box (0 integers, 3 dates) stands for with the target
    // chosen, not the last one.
    void emptyFormatsStandForTheChosenTargetsDefaults()
    {
        // xls is selected first so that the HTML texts have to replace another target's. Then csv
        // must show "every digit" for integers, where HTML shows the display format of the global
        // options.
        auto dataset = customers();
        TfrmExport dialog;
        dialog.SetDataset(dataset.get(), QStringLiteral("T"));
        dialog.selectTarget(QStringLiteral("xls"));
        dialog.selectTarget(QStringLiteral("html"));
        QCOMPARE(dialog.standardFormat(0)->placeholderText(), model::GlobalOptions().IntegerDisplayFormat);
        QCOMPARE(dialog.standardFormat(3)->placeholderText(), QStringLiteral("yyyy-mm-dd"));
        dialog.selectTarget(QStringLiteral("csv"));
        QCOMPARE(dialog.standardFormat(0)->placeholderText(), QStringLiteral("every digit"));
    }

    // A document the window writes with no date pattern typed gives dates in ISO 8601, not the
    // grid's month-first mask with the locale's separator, and times with their fraction.
    void documentsWriteDatesInOneFormAndTimesWhole()
    {
        kito::TkitoMemoryDataSet dataset({{QStringLiteral("DAY"), TFieldType::ftDate}, {QStringLiteral("AT"), TFieldType::ftTime},
                                          {QStringLiteral("STAMP"), TFieldType::ftDateTime}});
        // All values have parts that a short format would drop: the time four decimals, the stamp
        // a ten-thousandth of a second after midnight.
        dataset.AppendRecord({QDate(2026, 1, 2), QStringLiteral("23:59:59.9999"), QStringLiteral("2000-02-29 00:00:00.0001")});
        dataset.Open();
        TfrmExport dialog;
        dialog.SetDataset(&dataset, QStringLiteral("T"));
        dialog.selectTarget(QStringLiteral("html"));
        QTemporaryDir folder;
        dialog.eFileName()->setText(folder.filePath(QStringLiteral("t.html")));
        QSignalSpy spy(&dialog, &TfrmExport::exportFinished);
        dialog.startExport();
        finishExport(dialog, spy);
        const QByteArray page = readFile(folder.filePath(QStringLiteral("t.html")));
        // The angle brackets on both sides make sure the cell holds exactly this text and not a
        // longer one containing it.
        for (const QByteArray cell : {QByteArray(">2026-01-02<"), QByteArray(">23:59:59.9999<"), QByteArray(">2000-02-29 00:00:00.0001<")})
            QVERIFY2(page.contains(cell), page.constData());
    }

    // Neither a dataset name nor a file name is given and the export still has to run and report
    // its three records. The clipboard is read with a retry because its text may arrive after the
    // end has been signalled.
    void clipboardTargetRunsWithoutAFile()
    {
        auto dataset = customers();
        TfrmExport dialog;
        dialog.SetDataset(dataset.get(), QString());
        dialog.selectTarget(QStringLiteral("clipboard"));
        QSignalSpy spy(&dialog, &TfrmExport::exportFinished);
        dialog.startExport();
        QVERIFY(spy.wait(60000));
        QCOMPARE(spy.first().first().toLongLong(), 3);
        QTRY_VERIFY2(QGuiApplication::clipboard()->text().contains(QStringLiteral("name 2")), qPrintable(QGuiApplication::clipboard()->text()));
    }

    // The records come from a live statement, so the writers also meet a NULL date, a text with an
    // apostrophe, letters outside ASCII, a negative amount and a Boolean. The same dataset is
    // exported once per target and must give both rows each time.
    void everyTargetWritesItsFileFromADatabaseTable()
    {
        testsupport::TempDatabase database(QStringLiteral(
            "CREATE TABLE CUSTOMER (ID INTEGER, NAME VARCHAR(20), BORN DATE, PRICE NUMERIC(9,2), FLAG BOOLEAN);\n"
            "INSERT INTO CUSTOMER VALUES (1, 'Grüße', '2026-12-14', 12.5, TRUE);\n"
            "INSERT INTO CUSTOMER VALUES (2, 'O''Brien', NULL, -1.25, FALSE);\n"));
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        // The connection is made in UTF-8 so that Grüße reaches the dataset undamaged.
        fb::Attachment attachment = fb::Attachment::attach(database.path(), {QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=UTF8")});
        fb::Transaction transaction(attachment);
        transaction.start();
        fb::Statement statement(attachment);
        statement.prepare(transaction, QStringLiteral("SELECT * FROM CUSTOMER ORDER BY ID"));
        // The dataset reads through the statement, which needs its transaction and attachment.
        // They are declared in that order, so destruction runs backwards from the dialog to the
        // attachment.
        data::StatementDataset dataset(statement);
        dataset.Open();
        TfrmExport dialog;
        dialog.SetDataset(&dataset, QStringLiteral("CUSTOMER"));
        QTemporaryDir folder;
        int files = 0;
        // The targets are numbered without gaps from 0, and a null pointer marks the end. One
        // without an extension writes no file and is skipped.
        for (int id = 0; dialog.target(id); ++id) {
            const shell::ExportFormat* target = dialog.target(id);
            if (target->extension.isEmpty())
                continue;
            dialog.rgExpType()->button(id)->click();
            // The target's name is part of the file name, so two targets with the same extension
            // do not meet in one file and no question about replacing comes up.
            const QString path = folder.filePath(QStringLiteral("CUSTOMER_%1.%2").arg(target->name, target->extension));
            dialog.eFileName()->setText(path);
            QSignalSpy spy(&dialog, &TfrmExport::exportFinished);
            dialog.startExport();
            finishExport(dialog, spy);
            QVERIFY2(spy.first().first().toLongLong() == 2, qPrintable(target->name + m_boxTexts.join(QLatin1Char('|'))));
            const QByteArray bytes = readFile(path);
            QVERIFY2(!bytes.isEmpty(), qPrintable(path));
            ++files;
        }
        // The number of targets that write a file. It guards against one that is no longer
        // registered, and it has to be raised when a target is added.
        QCOMPARE(files, 11);
    }

    // The first half exports a table widget whose second cell is 103 characters long and ends in
    // END, so a cut text would be noticed. The second half passes a list widget, which must be
    // refused with an exception.
    void reportListKeepsLongTextsAndRefusesOtherViews()
    {
        QTableWidget table(2, 2);
        table.setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Text")});
        const QString longText = QString(100, QLatin1Char('x')) + QStringLiteral("END");
        table.setItem(0, 0, new QTableWidgetItem(QStringLiteral("first")));
        table.setItem(0, 1, new QTableWidgetItem(longText));
        table.setItem(1, 0, new QTableWidgetItem(QStringLiteral("second")));
        table.setItem(1, 1, new QTableWidgetItem(QStringLiteral("short")));
        // The dialog comes back already filled and deletes itself after it is closed; the QPointer
        // lets the test see that. No dataset name exists, so the file edit starts empty and the
        // title is the one passed in.
        QPointer<TfrmExport> dialog = data::ExportListView(&table, QStringLiteral("Report"), nullptr);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Report"));
        QVERIFY(dialog->eFileName()->text().isEmpty());
        QTemporaryDir folder;
        dialog->selectTarget(QStringLiteral("csv"));
        dialog->eFileName()->setText(folder.filePath(QStringLiteral("r.csv")));
        QSignalSpy spy(dialog.data(), &TfrmExport::exportFinished);
        dialog->startExport();
        finishExport(*dialog, spy);
        QVERIFY(QString::fromUtf8(readFile(folder.filePath(QStringLiteral("r.csv")))).contains(longText));
        dialog->close();
        QTRY_VERIFY(!dialog);

        QListWidget list;
        list.addItem(QStringLiteral("one"));
        // If the call returns, QFAIL ends the test; the throw is the result looked for, and its
        // text is shown to users, so it is compared whole.
        try {
            data::ExportListView(&list, QStringLiteral("Icons"), nullptr);
            QFAIL("a list of icons was taken");
        } catch (const data::ExportError& error) {
            QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Only vsReport style is allowed now"));
        }
    }

    // One dialog is followed from its names through the enabled state of its controls to the
    // finished script. 1200 records are enough to pass two of the intermediate commits, at 500 and
    // at 1000.
    void insertDialogNamesPagesAndScript()
    {
        auto dataset = customers(1200);
        data::TExportAsInsertForm dialog;
        dialog.SetDialect(1);
        dialog.SetDataset(dataset.get());
        dialog.SetTableName(QStringLiteral("people"));
        // The name is set as "people": the table box turns it to upper case, while the title and
        // the proposed file keep it as given.
        QCOMPARE(dialog.TableNameE()->text(), QStringLiteral("PEOPLE"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Export Data as INSERT from [people]"));
        QCOMPARE(dialog.feExportFile()->text(), QStringLiteral("people.sql"));
        dialog.TableNameE()->clear();
        // Typed key by key, since upper case has to be applied to the user's typing as well as to
        // a name set by the program.
        QTest::keyClicks(dialog.TableNameE(), QStringLiteral("staff"));
        QCOMPARE(dialog.TableNameE()->text(), QStringLiteral("STAFF"));
        // BLOB fields start available, the others chosen.
        QCOMPARE(dialog.FieldsList()->LeftList()->count(), 1);
        QCOMPARE(dialog.FieldsList()->LeftList()->item(0)->text(), QStringLiteral("NOTES"));
        QCOMPARE(dialog.FieldsList()->RightList()->count(), 3);

        // Without a file there is nothing to write to, so both the export and the choice of a
        // CREATE TABLE go off, and a path brings the export button back.
        dialog.feExportFile()->setText(QString());
        QVERIFY(!dialog.btExport()->isEnabled());
        QVERIFY(!dialog.cbCreateTable()->isEnabled());
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("staff.sql"));
        dialog.feExportFile()->setText(path);
        QVERIFY(dialog.btExport()->isEnabled());
        QVERIFY(!dialog.pages()->isTabVisible(2));
        dialog.cbCreateTable()->setChecked(true);
        QVERIFY(dialog.pages()->isTabVisible(2));
        // The types are derived from the fields: ftInteger gives INTEGER, a string of size 20
        // gives VARCHAR(20), ftFloat gives DOUBLE PRECISION. NOTES is not chosen and so has no
        // column.
        QVERIFY2(dialog.createTableText()->toPlainText().startsWith(QStringLiteral("CREATE TABLE STAFF (\n  ID INTEGER,\n  NAME VARCHAR(20),\n  PRICE DOUBLE PRECISION);")),
                 qPrintable(dialog.createTableText()->toPlainText()));

        QSignalSpy spy(&dialog, &data::TExportAsInsertForm::exportFinished);
        dialog.startExport();
        QVERIFY(dialog.busy());
        QVERIFY(dialog.btStop()->isVisible() || !dialog.isVisible());
        QVERIFY(spy.wait(60000));
        QCOMPARE(spy.first().first().toLongLong(), 1200);
        QVERIFY(m_boxTexts.join(QString()).contains(QStringLiteral("1200 record(s) were exported.")));
        const QString script = QString::fromUtf8(readFile(path));
        // The page showed the statement with plain line feeds; in the file its lines end in CR LF
        // like the rest of the script.
        QVERIFY(script.startsWith(QStringLiteral("CREATE TABLE STAFF (\r\n")));
        // After the CREATE TABLE, after rows 500 and 1000, and at the end.
        QCOMPARE(int(script.count(QStringLiteral("COMMIT WORK;"))), 4);
        QVERIFY(script.contains(QStringLiteral("(1200,'name 1200',")) && script.endsWith(QStringLiteral(");\r\nCOMMIT WORK;\r\n")));
        QVERIFY(script.contains(QStringLiteral("INSERT INTO STAFF\r\n  (ID,NAME,PRICE)\r\nVALUES\r\n  (1,'name 1',1.5);\r\n")));

        // Stop leaves the script of the export before as it was.
        QSignalSpy stopped(&dialog, &data::TExportAsInsertForm::exportFinished);
        dialog.startExport();
        // Stopped right after the start, so the earlier script can only have survived if the new
        // one does not go into the file before it is complete.
        dialog.btStop()->click();
        QVERIFY(stopped.wait(60000));
        QCOMPARE(QString::fromUtf8(readFile(path)), script);
        QVERIFY(m_boxTexts.last().contains(QStringLiteral("no script was written")));
    }

    // A column named with a lone CR: the CREATE TABLE statement names it with the INSERTs' very
    // bytes, and isql-fb runs the whole script; a statement edited so that it no longer does is
    // refused before a script is written. A table name with "/" proposes one file in the folder.
    void insertScriptRunsWithTheNamesOfItsCreateTable()
    {
        // The script is judged by running it, so the test is skipped where Firebird's command line
        // tool is missing.
        if (QStandardPaths::findExecutable(QStringLiteral("isql-fb")).isEmpty())
            QSKIP("isql-fb is not installed");
        const QString oddName = QStringLiteral("a\rb");
        kito::TkitoMemoryDataSet dataset({{QStringLiteral("ID"), TFieldType::ftInteger}, {oddName, TFieldType::ftString, 10}});
        for (int id = 1; id <= 3; ++id)
            dataset.AppendRecord({id, QStringLiteral("row %1").arg(id)});
        dataset.Open();
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("t.sql"));
        // Both dialogs are prepared alike. In the proposed file name each "*" and "/" becomes an
        // underscore, so the name cannot lead into another folder. Setting the table name changes
        // the file edit, so the real path is filled in after it.
        const auto prepared = [&](data::TExportAsInsertForm& dialog) {
            dialog.SetDataset(&dataset);
            dialog.SetTableName(QStringLiteral("x*/DELETE FROM KEEP_ME;/*"));
            QCOMPARE(dialog.feExportFile()->text(), QStringLiteral("x__DELETE FROM KEEP_ME;__.sql"));
            dialog.TableNameE()->setText(QStringLiteral("T"));
            dialog.cbLoadScript()->setChecked(false);
            dialog.feExportFile()->setText(path);
            dialog.cbCreateTable()->setChecked(true);
        };
        {
            data::TExportAsInsertForm dialog;
            prepared(dialog);
            QSignalSpy spy(&dialog, &data::TExportAsInsertForm::exportFinished);
            dialog.startExport();
            QVERIFY(spy.wait(60000));
            QCOMPARE(spy.first().first().toLongLong(), 3);
        }
        // A new database without a table T: the INSERTs can succeed only if the script's own
        // CREATE TABLE ran first and gave the odd column the same name.
        testsupport::TempDatabase database;
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        QVERIFY2(database.run(QStringLiteral("INPUT '%1';").arg(path)), qPrintable(database.errorText()));
        QString output;
        // The prefix makes the count easy to tell from other digits in the tool's output.
        QVERIFY(database.run(QStringLiteral("SELECT 'rows=' || COUNT(*) FROM T;"), &output));
        QVERIFY2(output.contains(QStringLiteral("rows=3")), qPrintable(output));

        // The first script is removed, so a file found at the end could come only from the export
        // that has to be refused.
        QFile::remove(path);
        data::TExportAsInsertForm edited;
        prepared(edited);
        // The added text is just a comment, yet the edited statement no longer has the column name
        // with its lone CR. The export then ends with -1 in place of a count and names the column,
        // with the CR shown as [U+000D].
        edited.createTableText()->appendPlainText(QStringLiteral("/* edited */"));
        QSignalSpy spy(&edited, &data::TExportAsInsertForm::exportFinished);
        edited.startExport();
        // The refusal may be signalled inside startExport, before the spy is asked to wait, so an
        // emission already recorded counts too.
        QVERIFY(!spy.isEmpty() || spy.wait(60000));
        QCOMPARE(spy.first().first().toLongLong(), -1);
        QVERIFY2(m_boxTexts.last().contains(QStringLiteral("does not name \"a[U+000D]b\"")), qPrintable(m_boxTexts.last()));
        QVERIFY(!QFile::exists(path));
    }

    void insertScriptEndSaysWhichTextsBecameBlanks_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QString>("title");
        QTest::newRow("replaced") << true << QStringLiteral("Warning");
        QTest::newRow("as they stand") << false << QStringLiteral("Information");
    }
    // Two of the three names hold control characters. With the box checked they are written as
    // blanks and the end is a warning that counts them; unchecked, they keep their characters and
    // the end is plain information.
    void insertScriptEndSaysWhichTextsBecameBlanks()
    {
        QFETCH(bool, replace);
        QFETCH(QString, title);
        kito::TkitoMemoryDataSet dataset({{QStringLiteral("ID"), TFieldType::ftInteger}, {QStringLiteral("NAME"), TFieldType::ftString, 20}});
        dataset.AppendRecord({1, QStringLiteral("two\r\nlines")});
        dataset.AppendRecord({2, QStringLiteral("tab\there")});
        dataset.AppendRecord({3, QStringLiteral("plain")});
        dataset.Open();
        data::TExportAsInsertForm dialog;
        dialog.SetDataset(&dataset);
        dialog.SetTableName(QStringLiteral("T"));
        dialog.cbLoadScript()->setChecked(false);
        QVERIFY(dialog.cbReplace()->isChecked());
        dialog.cbReplace()->setChecked(replace);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("t.sql"));
        dialog.feExportFile()->setText(path);
        QSignalSpy spy(&dialog, &data::TExportAsInsertForm::exportFinished);
        dialog.startExport();
        QVERIFY(spy.wait(60000));
        QCOMPARE(spy.first().first().toLongLong(), 3);
        // One box in all, the end message, so the title compared next belongs to it.
        QCOMPARE(m_boxTitles.size(), 1);
        QCOMPARE(m_boxTitles.last(), title);
        QCOMPARE(m_boxTexts.last().contains(QStringLiteral("2 texts held line breaks, tabs or other control characters, written as blanks")),
                 replace);
        const QString script = QString::fromUtf8(readFile(path));
        // CR and LF are replaced one for one, which gives two blanks between the words. When they
        // are kept, the CR is spelled as ASCII_CHAR(13) outside the quotes, while the LF stays as
        // a real line end inside the literal.
        QCOMPARE(script.contains(QStringLiteral("(1,'two  lines')")), replace);
        QCOMPARE(script.contains(QStringLiteral("(1,'two' || ASCII_CHAR(13) || '\nlines')")), !replace);
    }

    // Columns of one name go out named apart, with the CREATE TABLE that names them so, and the
    // end says so: a warning, not a plain "Export completed!".
    void insertScriptNamesColumnsOfOneNameApart()
    {
        // The four fields are two pairs of equal names. The first of each pair keeps its name and
        // the second gets _2, so ID, VC, ID, VC becomes ID, VC, ID_2, VC_2.
        kito::TkitoMemoryDataSet dataset({{QStringLiteral("ID"), TFieldType::ftInteger}, {QStringLiteral("VC"), TFieldType::ftString, 20},
                                          {QStringLiteral("ID"), TFieldType::ftInteger}, {QStringLiteral("VC"), TFieldType::ftString, 20}});
        dataset.AppendRecord({1, QStringLiteral("a"), 2, QStringLiteral("b")});
        dataset.Open();
        data::TExportAsInsertForm dialog;
        dialog.SetDataset(&dataset);
        dialog.SetTableName(QStringLiteral("T"));
        dialog.cbLoadScript()->setChecked(false);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("t.sql"));
        dialog.feExportFile()->setText(path);
        dialog.cbCreateTable()->setChecked(true);
        QSignalSpy spy(&dialog, &data::TExportAsInsertForm::exportFinished);
        dialog.startExport();
        QVERIFY(spy.wait(60000));
        QCOMPARE(spy.first().first().toLongLong(), 1);
        QVERIFY2(m_boxTexts.last().contains(QStringLiteral("the script names them apart (ID as ID_2, VC as VC_2)")),
                 qPrintable(m_boxTexts.last()));
        QCOMPARE(m_boxTitles.last(), QStringLiteral("Warning"));
        const QString script = QString::fromUtf8(readFile(path));
        // The column list of the INSERT and the column in the CREATE TABLE must show the same
        // made-up names, otherwise the script would fail when run.
        QVERIFY2(script.contains(QStringLiteral("(ID,VC,\"ID_2\",\"VC_2\")")), qPrintable(script));
        QVERIFY2(script.contains(QStringLiteral("  \"ID_2\" INTEGER")), qPrintable(script));
    }

    // The CREATE TABLE text follows the chosen fields, so the script never inserts into a
    // column its own CREATE TABLE left out.
    void insertCreateTableFollowsTheChosenFields()
    {
        auto dataset = customers();
        data::TExportAsInsertForm dialog;
        dialog.SetDataset(dataset.get());
        dialog.SetTableName(QStringLiteral("T"));
        dialog.cbCreateTable()->setChecked(true);
        // A memo field starts among the available fields, so the first text has no NOTES; moving
        // the field to the chosen side must add its column at once, without the box being checked
        // again.
        QVERIFY(!dialog.createTableText()->toPlainText().contains(QStringLiteral("NOTES")));
        dialog.FieldsList()->MoveItemRight(QStringLiteral("NOTES"));
        QVERIFY2(dialog.createTableText()->toPlainText().contains(QStringLiteral("  NOTES BLOB SUB_TYPE TEXT")),
                 qPrintable(dialog.createTableText()->toPlainText()));
        // Everything goes back first and the selection is cleared, so ID alone is chosen. The
        // statement must shrink to that single column, with no comma left behind it.
        dialog.FieldsList()->MoveLeft(true);
        dialog.FieldsList()->LeftList()->clearSelection();
        dialog.FieldsList()->MoveItemRight(QStringLiteral("ID"));
        QVERIFY2(dialog.createTableText()->toPlainText().startsWith(QStringLiteral("CREATE TABLE T (\n  ID INTEGER);")),
                 qPrintable(dialog.createTableText()->toPlainText()));
    }
};

QTEST_MAIN(ExportWizardTest)
#include "tst_exportwizard.moc"
