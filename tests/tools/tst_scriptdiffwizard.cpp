// The "Scripts Difference Finder Expert" on the offscreen platform: the Next rule of each step
// and the step list's refusal to move while Next is off, the default files in the data folder,
// a run that writes both files and opens the results, outputs that are the scripts refused and
// existing ones replaced only when asked, a failing run that keeps the wizard open, and the
// command that shows it.
#include "shell/CommandRegistry.h"
#include "shell/SqlService.h"
#include "support/BoxAnswers.h"
#include "tools/ScriptCompareEngine.h"
#include "tools/ScriptDiffWizardRules.h"
#include "tools/ui/TScriptDiffExpertForm.h"
#include "tools/ui/ToolsRegistration.h"

#include "kito/DataFolder.h"
#include "kito/Error.h"
#include "kito/ui/TkitoCheckBox.h"
#include "kito/ui/TkitoExpertTree.h"
#include "kito/ui/TkitoFilenameEdit.h"
#include "kito/ui/TkitoGauge.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace tools;

namespace {

struct RecordingSql : shell::SqlService {
    QStringList opened;
    void setHighlighterLinks(const QStringList&) override {}
    bool openScriptFile(const QString& file) override
    {
        opened.append(file);
        return true;
    }
};

// A failed QVERIFY in a helper leaves only the helper: the test is marked as failed, but its
// caller carries on. The bytes reach the disk when the file object closes at the end of the scope.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened reads as empty, just like one with no bytes, so tests that care
// whether a file exists ask QFileInfo as well.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// With ORV_SCREENSHOTS set to a folder, the windows are saved there for review.
void saveScreenshot(QWidget& window, const QString& name)
{
    const QString folder = qEnvironmentVariable("ORV_SCREENSHOTS");
    if (!folder.isEmpty())
        QVERIFY(window.grab().save(folder + QLatin1Char('/') + name));
}

// A click on a step of the step list, as a user would select it.
void clickStep(TScriptDiffExpertForm& form, int step)
{
    // The step list paints its items itself as far as the test is concerned: the click goes to the
    // centre of the item's rectangle, which takes the real mouse path instead of calling a setter
    // on the form.
    const QList<QRect> rects = form.ExpertTree()->ItemRects();
    QVERIFY(step < rects.size());
    QTest::mouseClick(form.ExpertTree(), Qt::LeftButton, {}, rects.at(step).center());
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and they share one home folder.
// The default results and warnings files one slot leaves behind are still there for the next: the
// slots that count questions about existing files rely on the full run having been before them, so
// moving a slot or running it alone can change the number of questions.
class TestScriptDiffWizard : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // Paths of the two shared scripts, written once in initTestCase. Tests that put a script at
    // risk work on copies, so that a failure there cannot spoil the input of later slots.
    QString m_target;
    QString m_master;

    // Fills every page validly and moves to the step.
    void prepare(TScriptDiffExpertForm& form, int step)
    {
        // Only the two scripts need filling in, since results, warnings and kinds start with valid
        // defaults. Step 0 therefore clicks nothing, while step 3 clicks Next three times and
        // checks the step after each click, so a stuck page is reported where it happens.
        form.TargetE()->SetFileName(m_target);
        form.EtalonE()->SetFileName(m_master);
        for (int i = 1; i <= step; ++i) {
            QVERIFY(form.NextB()->isEnabled());
            form.NextB()->click();
            QCOMPARE(form.StepIndex(), i);
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Must be set before the first form is built: the default output names come from the data
        // folder, and this keeps them inside the temporary home instead of the user's own.
        qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
        m_target = QDir(m_home.path()).filePath(QStringLiteral("target.sql"));
        m_master = QDir(m_home.path()).filePath(QStringLiteral("master.sql"));
        // The two scripts differ in known ways: D_OLD is only in the target; D_NEW, the column
        // T.NAME, the table CUSTOMER, the function F_ABS and the grant to CLERK are only in the
        // master. The grant on T is in both. The expected texts further down follow from these
        // lines.
        writeFile(m_target, "CREATE DOMAIN D_OLD AS INTEGER;\nCREATE TABLE T (ID INTEGER);\n"
                            "GRANT SELECT ON T TO PUBLIC;\n");
        writeFile(m_master, "CREATE DOMAIN D_NEW AS INTEGER;\nCREATE TABLE T (ID INTEGER, NAME VARCHAR(20));\n"
                            "CREATE TABLE CUSTOMER (ID INTEGER);\n"
                            "DECLARE EXTERNAL FUNCTION F_ABS DOUBLE PRECISION RETURNS DOUBLE PRECISION BY VALUE "
                            "ENTRY_POINT 'IB_UDF_abs' MODULE_NAME 'ib_udf';\n"
                            "GRANT SELECT ON T TO PUBLIC;\nGRANT ALL ON CUSTOMER TO CLERK;\n");
    }

    void defaults()
    {
        TScriptDiffExpertForm form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Scripts Difference Finder Expert"));
        QCOMPARE(form.ResultsE()->FileName(), QDir(kito::dataFolder()).filePath(QStringLiteral("results.sql")));
        QCOMPARE(form.WarningsE()->FileName(), QDir(kito::dataFolder()).filePath(QStringLiteral("warnings.txt")));
        // Proves that the environment variable took effect; the two comparisons above would also
        // hold for a data folder elsewhere.
        QVERIFY(form.ResultsE()->FileName().startsWith(m_home.path()));
        QVERIFY(form.LoadToSSEC()->Checked());
        // The order of these boxes matters to other tests, which take the last one as the grants.
        QCOMPARE(form.KindBoxes().size(), 11);
        for (const kito::TkitoCheckBox* box : form.KindBoxes())
            QVERIFY2(box->Checked(), qPrintable(box->objectName()));
        QCOMPARE(form.FinishB()->text(), QStringLiteral("Co&mpare"));
        QCOMPARE(form.StepIndex(), 0);
        // No script has been named yet, so the first step is incomplete, and Compare stays off
        // because this is not the last step.
        QVERIFY(!form.NextB()->isEnabled());
        QVERIFY(!form.FinishB()->isEnabled());
    }

    void nextRule_data()
    {
        // Each row opens a valid wizard at the given step, spoils or alters one thing there and
        // states whether the step still counts as complete. An empty change leaves the valid state
        // alone.
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("next");
        QTest::newRow("scripts: both exist") << 0 << "" << true;
        QTest::newRow("scripts: target missing") << 0 << "target missing" << false;
        QTest::newRow("scripts: master empty") << 0 << "master empty" << false;
        // The rule asks whether the path exists, not whether it is a regular file, so a folder
        // passes.
        QTest::newRow("scripts: a folder counts") << 0 << "target folder" << true;
        QTest::newRow("results: both named") << 1 << "" << true;
        QTest::newRow("results: warnings empty") << 1 << "warnings empty" << false;
        QTest::newRow("results: results empty") << 1 << "results empty" << false;
        QTest::newRow("kinds: all") << 2 << "" << true;
        QTest::newRow("kinds: none") << 2 << "no kind" << false;
        QTest::newRow("kinds: only grants") << 2 << "only grants" << true;
        QTest::newRow("finish") << 3 << "" << true;
    }
    void nextRule()
    {
        QFETCH(int, step);
        QFETCH(QString, change);
        QFETCH(bool, next);
        TScriptDiffExpertForm form;
        form.show();
        // The change is made after arriving at the step, so the buttons have to follow an edit on
        // the current page and not just the state at the time of entry.
        prepare(form, step);
        if (change == QLatin1String("target missing"))
            form.TargetE()->SetFileName(m_target + QStringLiteral(".none"));
        else if (change == QLatin1String("master empty"))
            form.EtalonE()->SetFileName(QString());
        else if (change == QLatin1String("target folder"))
            form.TargetE()->SetFileName(m_home.path());
        else if (change == QLatin1String("warnings empty"))
            form.WarningsE()->SetFileName(QString());
        else if (change == QLatin1String("results empty"))
            form.ResultsE()->SetFileName(QString());
        else if (change == QLatin1String("no kind") || change == QLatin1String("only grants")) {
            // For "no kind" the expression is false for each box and clears them all; for "only
            // grants" it is true for the last box alone, and one kind is enough to go on.
            for (kito::TkitoCheckBox* box : form.KindBoxes())
                box->SetChecked(change == QLatin1String("only grants") && box == form.KindBoxes().last());
        }
        QCOMPARE(form.NextAllowed(), next);
        const bool last = step == 3;
        // NextAllowed speaks of the page, the buttons also of the position. On step 2 with a valid
        // page Next is on and Compare off; on step 3 NextAllowed is still true, yet Next is off
        // and Compare on.
        QCOMPARE(form.NextB()->isEnabled(), next && !last);
        QCOMPARE(form.FinishB()->isEnabled(), next && last);
        // The step list moves only while Next is enabled, either way; a refused click says why.
        testsupport::BoxAnswers boxes;
        if (!last) {
            clickStep(form, step + 1);
            // With a complete page 1 the click leads to 2; with an empty warnings name it stays on
            // 1 and exactly one message appears.
            QCOMPARE(form.StepIndex(), next ? step + 1 : step);
            if (!next) {
                QCOMPARE(boxes.texts.size(), 1);
                QVERIFY2(boxes.texts.first().contains(QStringLiteral("is not complete yet")), qPrintable(boxes.texts.first()));
            }
        }
        // An incomplete page blocks the way back too. The message of the refused forward click is
        // already in the list, so this one is looked up as the last entry.
        if (!next && step > 0) {
            clickStep(form, step - 1);
            QCOMPARE(form.StepIndex(), step);
            QVERIFY2(boxes.texts.last().contains(QStringLiteral("cannot be left now")), qPrintable(boxes.texts.last()));
        }
        // Allowed moves must be silent, so any message at all fails the row.
        if (next)
            QCOMPARE(boxes.texts, QStringList());
    }

    void runWritesBothFilesAndOpensTheResults()
    {
        RecordingSql sql;
        // The service is a global pointer and here points to a local object. The guard is declared
        // after that object and before the form, so the form goes first, then the old service is
        // put back, and only then does the recorder die, even if a check returns early.
        shell::SqlService* previous = shell::sqlService();
        shell::setSqlService(&sql);
        const auto restore = qScopeGuard([previous] { shell::setSqlService(previous); });
        TScriptDiffExpertForm form;
        form.show();
        prepare(form, 3);
        QVERIFY(form.FinishB()->isEnabled());
        QSignalSpy finished(&form, &TScriptDiffExpertForm::comparisonFinished);
        form.FinishB()->click();
        // QSignalSpy::wait counts only signals that arrive while it runs the event loop. The
        // signal must therefore come after click() has returned; a comparison finishing inside the
        // click would make this time out.
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.first().at(0).toBool(), true);
        QCOMPARE(form.result(), int(QDialog::Accepted));
        // With all kinds chosen the gauge ends at 12 and keeps the caption of the last stage.
        QCOMPARE(form.Gauge()->Progress(), 12);
        QCOMPARE(form.Gauge()->Caption(), QStringLiteral("UDFs"));
        // The lists show functions found on one side only: F_ABS is declared in the master alone,
        // so the target list stays empty.
        QCOMPARE(form.LBTarget()->count(), 0);
        QCOMPARE(form.LBEtalon()->count(), 1);
        QCOMPARE(form.LBEtalon()->item(0)->text(), QStringLiteral("F_ABS"));
        const QString results = form.ResultsE()->FileName();
        // Loading the results is on by default, so the results file is opened once and the
        // warnings file is not.
        QCOMPARE(sql.opened, QStringList{results});
        const QString text = QString::fromUtf8(readFile(results));
        // Lines end in CR LF whatever the platform, and the domain that is gone from the master is
        // dropped before the new one is created.
        QVERIFY2(text.contains(QStringLiteral("DROP DOMAIN D_OLD;\r\nCREATE DOMAIN D_NEW AS INTEGER;\r\n")), qPrintable(text));
        // T exists on both sides, so only the missing column is added, in respaced text:
        // VARCHAR(20) comes out as "VARCHAR ( 20 ) ;". CUSTOMER is new and its statement is taken
        // over as written.
        QVERIFY2(text.contains(QStringLiteral("ALTER TABLE T ADD NAME VARCHAR ( 20 ) ;\r\nCREATE TABLE CUSTOMER (ID INTEGER);")),
                 qPrintable(text));
        // Grants close the file, and the master's are written in full, including the one on T that
        // the target already had.
        QVERIFY2(text.endsWith(QStringLiteral("/* Grants: */\r\nGRANT SELECT ON T TO PUBLIC;\r\nGRANT ALL ON CUSTOMER TO CLERK;\r\n")),
                 qPrintable(text));
        QVERIFY(readFile(form.WarningsE()->FileName()).startsWith("[Warning]: Table T has different definition!\r\n"));
        saveScreenshot(form, QStringLiteral("scriptdiff-finish.png"));
    }

    void onlyGrantsWritesHeaderRevokesAndGrants()
    {
        // The results of the run before are there: replacing them is asked first.
        testsupport::BoxAnswers boxes;
        // Both default outputs exist after the run before, yet they are covered by a single
        // question, so one answer is enough.
        boxes.answers = {kito::ModalResult::Yes};
        TScriptDiffExpertForm form;
        prepare(form, 2);
        for (kito::TkitoCheckBox* box : form.KindBoxes())
            box->SetChecked(box == form.KindBoxes().last());
        // No recording service is installed in this test, so the results must not be opened after
        // the run.
        form.LoadToSSEC()->SetChecked(false);
        form.NextB()->click();
        QSignalSpy finished(&form, &TScriptDiffExpertForm::comparisonFinished);
        form.FinishB()->click();
        QVERIFY(finished.wait(20000));
        // The whole file is compared, so any domain or table statement slipping in fails. Revokes
        // come from the target, which has one grant and gives one REVOKE; grants come from the
        // master, which has two and gives two.
        QCOMPARE(readFile(form.ResultsE()->FileName()),
                 QByteArray("/* Place your real USERNAME and PASSWORD below: */\r\nCONNECT 'target.gdb'\r\n"
                            "USER 'SYSDBA' PASSWORD 'quillborn';\r\n\r\n/* Revoke: */\r\n"
                            "REVOKE SELECT ON T FROM PUBLIC;\r\n\r\n/* Grants: */\r\nGRANT SELECT ON T TO PUBLIC;\r\n"
                            "GRANT ALL ON CUSTOMER TO CLERK;\r\n"));
        // The full run left a warning about table T in this file. Tables are not compared now, so
        // none of that old text may survive.
        QCOMPARE(readFile(form.WarningsE()->FileName()), QByteArray());
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts.first().contains(QStringLiteral("already exist. Replace them?")), qPrintable(boxes.texts.first()));
    }

    // An output that is one of the scripts, by its own name, another spelling, a symbolic link
    // or a second name, or both outputs one file: Compare refuses it before anything is written,
    // and the scripts keep every byte.
    void outputThatIsAScriptIsRefused_data()
    {
        // Output names are relative to the temporary folder of the row, and the last column is a
        // piece of the refusal that shows which clash was found.
        QTest::addColumn<QString>("results");
        QTest::addColumn<QString>("warnings");
        QTest::addColumn<QString>("expected");
        QTest::newRow("results are the master") << "master.sql" << "w.txt" << "results file";
        QTest::newRow("warnings are the target") << "r.sql" << "target.sql" << "warnings file";
        QTest::newRow("the issue's slip: results the master, warnings the target")
            << "master.sql" << "target.sql" << "is the master script";
        // Follows "sub" down and up twice and ends at master.sql, so comparing the strings as
        // typed would miss it.
        QTest::newRow("another spelling") << "sub/.././sub/../master.sql" << "w.txt" << "is the master script";
        QTest::newRow("a symbolic link to the target") << "link-to-target.sql" << "w.txt" << "is the target script";
        // A hard link has its own path and nothing in it points to the master; only the identity
        // of the file on disk gives the clash away.
        QTest::newRow("a second name of the master") << "hard-master.sql" << "w.txt" << "is the master script";
        // Neither name exists yet, so there is no file identity to compare and the two paths
        // themselves must be seen to meet.
        QTest::newRow("results and warnings one file") << "r.sql" << "sub/../r.sql" << "one file";
    }
    void outputThatIsAScriptIsRefused()
    {
        QFETCH(QString, results);
        QFETCH(QString, warnings);
        QFETCH(QString, expected);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QDir dir(folder.path());
        QVERIFY(dir.mkpath(QStringLiteral("sub")));
        const QString target = dir.filePath(QStringLiteral("target.sql"));
        const QString master = dir.filePath(QStringLiteral("master.sql"));
        QVERIFY(QFile::copy(m_target, target));
        QVERIFY(QFile::copy(m_master, master));
        QVERIFY(QFile::link(target, dir.filePath(QStringLiteral("link-to-target.sql"))));
        // Qt's QFile::link makes a symbolic link here, so the hard link needs the system call,
        // which returns 0 on success.
        QVERIFY(::link(QFile::encodeName(master).constData(),
                       QFile::encodeName(dir.filePath(QStringLiteral("hard-master.sql"))).constData())
                == 0);
        const QByteArray targetBytes = readFile(target);
        const QByteArray masterBytes = readFile(master);
        testsupport::BoxAnswers boxes;
        // A Yes is ready in case the wizard merely asks about replacing: the run would then go
        // ahead and the checks below would catch it.
        boxes.answers = {kito::ModalResult::Yes};
        TScriptDiffExpertForm form;
        form.show();
        form.TargetE()->SetFileName(target);
        form.EtalonE()->SetFileName(master);
        form.NextB()->click();
        form.ResultsE()->SetFileName(dir.filePath(results));
        form.WarningsE()->SetFileName(dir.filePath(warnings));
        // The results page only wants both names filled in, so a clashing output gets through to
        // the last step, and the refusal has to come from Compare.
        form.NextB()->click();
        form.NextB()->click();
        QVERIFY(form.FinishB()->isEnabled());
        QSignalSpy finished(&form, &TScriptDiffExpertForm::comparisonFinished);
        form.FinishB()->click();
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts.first().contains(expected), qPrintable(boxes.texts.first()));
        // A run started by mistake would report later through the event loop, so it gets a moment
        // to do so before the count is taken.
        QTest::qWait(50);
        QCOMPARE(finished.count(), 0);
        QVERIFY(form.isVisible());
        QCOMPARE(readFile(target), targetBytes);
        QCOMPARE(readFile(master), masterBytes);
        // The harmless output of the pair must not appear either: with results on the master and
        // warnings on w.txt, w.txt stays absent.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("w.txt"))));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("r.sql"))));
        // Without the window, the comparison refuses the same files before it writes anything.
        QVERIFY_THROWS_EXCEPTION(kito::Error,
                                 CompareScriptFiles({form.TargetE()->FileName(), master, dir.filePath(results),
                                                     dir.filePath(warnings)}));
        // Read again because the direct call went past the window's own check; the bytes were so
        // far proven only for the click.
        QCOMPARE(readFile(target), targetBytes);
        QCOMPARE(readFile(master), masterBytes);
    }

    // "linkdir/../master.sql" names, for the system, a file beside the folder the link leads to:
    // that one is asked about and written, and the master script of the same spelling keeps every
    // byte; the target reached that way is refused.
    void outputThroughALinkedFolderIsTheFileTheSystemNames()
    {
        QTemporaryDir folder;
        const QDir dir(folder.path());
        QVERIFY(dir.mkpath(QStringLiteral("elsewhere/inner")));
        // The system follows linkdir to elsewhere/inner before it applies "..", so
        // "linkdir/../master.sql" is elsewhere/master.sql. Shortening the text first would give
        // the master script beside linkdir instead.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("elsewhere/inner")), dir.filePath(QStringLiteral("linkdir"))));
        const QString target = dir.filePath(QStringLiteral("target.sql"));
        const QString master = dir.filePath(QStringLiteral("master.sql"));
        const QString beyond = dir.filePath(QStringLiteral("elsewhere/master.sql"));
        QVERIFY(QFile::copy(m_target, target));
        QVERIFY(QFile::copy(m_master, master));
        // Old content makes the file beyond the link an existing output, so the question must be
        // asked about it, and its replacement can be told from its first bytes.
        writeFile(beyond, "old results");
        const QByteArray masterBytes = readFile(master);
        testsupport::BoxAnswers boxes;
        boxes.answers = {kito::ModalResult::Yes};
        TScriptDiffExpertForm form;
        form.TargetE()->SetFileName(target);
        form.EtalonE()->SetFileName(master);
        form.NextB()->click();
        form.ResultsE()->SetFileName(dir.filePath(QStringLiteral("linkdir/../master.sql")));
        form.WarningsE()->SetFileName(dir.filePath(QStringLiteral("w.txt")));
        form.LoadToSSEC()->SetChecked(false);
        form.NextB()->click();
        form.NextB()->click();
        QSignalSpy finished(&form, &TScriptDiffExpertForm::comparisonFinished);
        form.FinishB()->click();
        QVERIFY(finished.wait(20000));
        QCOMPARE(finished.first().at(0).toBool(), true);
        // One question and no refusal: the output is recognised as an ordinary existing file,
        // although its shortened spelling equals the master's path.
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts.first().contains(QStringLiteral("already exists")), qPrintable(boxes.texts.first()));
        QVERIFY(readFile(beyond).startsWith("/* Place your real"));
        QCOMPARE(readFile(master), masterBytes);

        // The target, reached through the link, is refused.
        QVERIFY(QFile::rename(target, beyond + QStringLiteral(".t")));
        // QFile::rename does not overwrite, so the target was parked under another name first and
        // takes this place once the old results are gone. From here on the file behind the link is
        // the target script.
        QVERIFY(QFile::remove(beyond));
        QVERIFY(QFile::rename(beyond + QStringLiteral(".t"), beyond));
        const QByteArray targetBytes = readFile(beyond);
        // The same spelling that was a valid output above now names the target, and the direct
        // call throws instead of asking.
        QVERIFY_THROWS_EXCEPTION(kito::Error, CompareScriptFiles({beyond, master, dir.filePath(QStringLiteral("linkdir/../master.sql")),
                                                                 dir.filePath(QStringLiteral("w.txt"))}));
        QCOMPARE(readFile(beyond), targetBytes);
        QCOMPARE(readFile(master), masterBytes);
    }

    // A copy of a script saved as the default results file and chosen as the target: refused.
    void defaultResultsChosenAsTargetIsRefused()
    {
        const QString copy = DefaultScriptDiffResults();
        // QFile::copy fails when the destination exists, and earlier slots have left a default
        // results file here.
        QFile::remove(copy);
        QVERIFY(QFile::copy(m_target, copy));
        const QByteArray bytes = readFile(copy);
        testsupport::BoxAnswers boxes;
        boxes.answers = {kito::ModalResult::Yes};
        TScriptDiffExpertForm form;
        form.TargetE()->SetFileName(copy);
        form.EtalonE()->SetFileName(m_master);
        // The output page is passed without an edit, since the form proposes this very path as its
        // results file.
        for (int i = 0; i < 3; ++i)
            form.NextB()->click();
        form.FinishB()->click();
        // The single message is the refusal; no question about replacing may come before it,
        // although the file exists.
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts.first().contains(QStringLiteral("is the target script")), qPrintable(boxes.texts.first()));
        QCOMPARE(readFile(copy), bytes);
        QFile::remove(copy);
    }

    // An existing output that is no script is replaced only when the user says so.
    void existingOutputIsReplacedOnlyWhenAsked()
    {
        QTemporaryDir folder;
        const QString results = QDir(folder.path()).filePath(QStringLiteral("mine.sql"));
        const QString warnings = QDir(folder.path()).filePath(QStringLiteral("mine.txt"));
        writeFile(results, "keep me");
        // No must come first: it has to leave "keep me" and no warnings file, which is the state
        // the Yes round starts from. That way both rounds meet one existing output and the same
        // question in the singular.
        for (const int answer : {int(kito::ModalResult::No), int(kito::ModalResult::Yes)}) {
            testsupport::BoxAnswers boxes;
            boxes.answers = {answer};
            TScriptDiffExpertForm form;
            prepare(form, 1);
            form.ResultsE()->SetFileName(results);
            form.WarningsE()->SetFileName(warnings);
            form.LoadToSSEC()->SetChecked(false);
            form.NextB()->click();
            form.NextB()->click();
            QSignalSpy finished(&form, &TScriptDiffExpertForm::comparisonFinished);
            form.FinishB()->click();
            QCOMPARE(boxes.texts.size(), 1);
            QVERIFY2(boxes.texts.first().contains(QStringLiteral("already exists. Replace it?")), qPrintable(boxes.texts.first()));
            // The question must name the file, so the user knows what would be lost.
            QVERIFY2(boxes.texts.first().contains(results), qPrintable(boxes.texts.first()));
            if (answer == kito::ModalResult::No) {
                QTest::qWait(50);
                QCOMPARE(finished.count(), 0);
                QCOMPARE(readFile(results), QByteArray("keep me"));
                // Declining stops the whole run, so the warnings file, about which nothing was
                // asked, is not created either.
                QVERIFY(!QFileInfo::exists(warnings));
            } else {
                QVERIFY(finished.wait(20000));
                QVERIFY(readFile(results).startsWith("/* Place your real"));
                QVERIFY(QFileInfo::exists(warnings));
            }
        }
    }

    void failedRunKeepsTheWizardOpen()
    {
        testsupport::BoxAnswers boxes;
        boxes.answers = {kito::ModalResult::Yes};
        TScriptDiffExpertForm form;
        form.show();
        form.TargetE()->SetFileName(m_target);
        form.EtalonE()->SetFileName(m_master);
        form.NextB()->click();
        // The folder does not exist, so the name passes the results page, which only wants it
        // filled in, and writing fails during the run.
        form.ResultsE()->SetFileName(QDir(m_home.path()).filePath(QStringLiteral("no folder/results.sql")));
        form.NextB()->click();
        form.NextB()->click();
        QSignalSpy finished(&form, &TScriptDiffExpertForm::comparisonFinished);
        form.FinishB()->click();
        QVERIFY(finished.wait(20000));
        // The signal is sent for a failed run too and carries false, so a listener must look at
        // the argument.
        QCOMPARE(finished.first().at(0).toBool(), false);
        // The warnings of the runs before are asked about, then the failure is shown.
        QCOMPARE(boxes.texts.size(), 2);
        QVERIFY2(boxes.texts.first().contains(QStringLiteral("already exists")), qPrintable(boxes.texts.first()));
        QVERIFY2(boxes.texts.last().contains(QStringLiteral("no folder/results.sql")), qPrintable(boxes.texts.last()));
        // After a failure the wizard stays on its last step with Compare enabled, so the user can
        // correct the name and try again.
        QVERIFY(form.isVisible());
        QCOMPARE(form.StepIndex(), 3);
        QVERIFY(form.FinishB()->isEnabled());
    }

    void commandShowsTheWizard()
    {
        // The command has to be registered before it can be run by name.
        tools::registerShellServices();
        QVERIFY(shell::commandRegistry().run(QStringLiteral("ScriptCompareA")));
        TScriptDiffExpertForm* form = nullptr;
        // The command does not hand back the form it made, so it is searched for among the
        // top-level windows; hidden ones are passed over.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<TScriptDiffExpertForm*>(widget); found && found->isVisible())
                form = found;
        }
        QVERIFY(form);
        // The wizard shown by the command has no owner here to delete it. This attribute makes
        // close() dispose of it, so the pointer must not be used afterwards.
        QVERIFY(form->testAttribute(Qt::WA_DeleteOnClose));
        form->close();
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestScriptDiffWizard)
#include "tst_scriptdiffwizard.moc"
