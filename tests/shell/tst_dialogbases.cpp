/*
 * Runs the dialog base classes as real widgets under Qt Test and checks what a user would notice:
 * results, fonts, button states and help topics. The helper dialogs build their controls in their
 * own constructors, so the base class has to reach controls it never created. Global options and
 * the help viewer belong to the whole process, so the slots that change them hold a guard object
 * for their duration. The test class has no data members, and no slot passes widgets to another.
 */
#include "OptionsGuard.h"
#include "support/BoxAnswers.h"
#include "kito/ui/ScreenInfo.h"
#include "kito/ui/TkitoExpertTree.h"
#include "kito/ui/TkitoListView.h"
#include "kito/ui/TkitoStringGrid.h"
#include "model/Options.h"
#include "shell/ui/HelpContexts.h"
#include "shell/ui/TJXExpertForm.h"
#include "shell/ui/TModalForm.h"
#include "shell/ui/TOkCancelFrame.h"
#include "shell/ui/TjxDialogForm.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtTest>

using namespace shell;

namespace {

// A control that keeps every key for itself, as a multi-line edit may.
class KeyEater : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
    int keys = 0;

protected:
    // Accepting the event without calling the base class stops Qt from passing the key to the
    // parent, so a dialog can see Escape only before the control does.
    void keyPressEvent(QKeyEvent* event) override
    {
        ++keys;
        event->accept();
    }
};

using optionstest::OptionsGuard;

class HelpViewerGuard {
public:
    // The viewer keeps a reference to the list, so the list must be declared before the guard and
    // thus outlive it.
    explicit HelpViewerGuard(QList<int>& shown)
    {
        setHelpContextViewer([&shown](int context) {
            shown << context;
            return true;
        });
    }
    // Installs an empty viewer rather than the earlier one, so two guards must not be nested.
    ~HelpViewerGuard() { setHelpContextViewer({}); }
};

// The memo sits on a frame, making it a grandchild of the dialog: handling direct children alone
// would miss it.
class MemoDialog : public TjxDialogForm {
public:
    MemoDialog()
    {
        auto* panel = new QFrame(this);
        auto* layout = new QVBoxLayout(panel);
        memo = new QPlainTextEdit(panel);
        layout->addWidget(memo);
        SetHelpContext(memo, 77);
        SetHelpContext(this, 1050);
    }
    QPlainTextEdit* memo;
};

class ListDialog : public TjxDialogForm {
public:
    ListDialog()
    {
        auto* layout = new QVBoxLayout(this);
        list = new kito::TkitoListView(this);
        // Switched on here so that finding it off after show() proves the options were applied.
        list->SetHotTrack(true);
        grid = new kito::TkitoStringGrid(this);
        layout->addWidget(list);
        layout->addWidget(grid);
    }
    kito::TkitoListView* list;
    kito::TkitoStringGrid* grid;
};

} // namespace

class DialogBasesTest : public QObject {
    Q_OBJECT
private slots:
    void escapeCancelsEvenFromAControlThatKeepsTheKey()
    {
        TModalForm dialog;
        auto* edit = new KeyEater(&dialog);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // Rejected is 0, also the result of a fresh QDialog, so it takes the hidden window to show
        // that Escape closed it.
        QVERIFY(!dialog.isVisible());
        QCOMPARE(edit->keys, 1); // the key still reached the control
    }

    void minimisingTheDialogMinimisesTheProgram()
    {
        QWidget other;
        other.show();
        TModalForm dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.setWindowState(Qt::WindowMinimized);
        // The other window has no parent link to the dialog, and window states may change late,
        // hence the polling.
        QTRY_VERIFY(other.isMinimized());
        dialog.setWindowState(Qt::WindowNoState);
        QTRY_VERIFY(!other.isMinimized());
    }

    void helpButtonShowsTheDialogsTopic_data()
    {
        QTest::addColumn<int>("context");
        QTest::addColumn<QList<int>>("shown");
        // Context 0 stands for no topic: the viewer must not be called at all, so the list stays
        // empty.
        QTest::newRow("no topic") << 0 << QList<int>{};
        QTest::newRow("topic") << 1240 << QList<int>{1240};
    }

    void helpButtonShowsTheDialogsTopic()
    {
        QFETCH(int, context);
        QFETCH(QList<int>, shown);
        QList<int> viewed;
        HelpViewerGuard guard(viewed);
        QDialog dialog;
        SetHelpContext(&dialog, context);
        auto* frame = new TOkCancelFrame(&dialog);
        QTest::mouseClick(frame->HelpB(), Qt::LeftButton);
        QCOMPARE(viewed, shown);
        QCOMPARE(frame->OK()->size(), QSize(75, 24));
        QVERIFY(frame->OK()->isDefault());
    }

    void helpWithoutAPageSaysSo()
    {
        // The data folder of the tests holds no help pages.
        testsupport::BoxAnswers boxes;
        // HelpViewerGuard has cleared its viewer by now, so the call has to look for a page.
        QVERIFY(!ShowHelpContext(987654));
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("There is no help page for this window (topic 987654).")});
    }

    void okAndCancelCloseTheDialog()
    {
        QDialog dialog;
        auto* frame = new TOkCancelFrame(&dialog);
        dialog.show();
        QTest::mouseClick(frame->OK(), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Cancel comes second on purpose: the result must drop from Accepted (1) to Rejected (0),
        // which an untouched dialog would show anyway.
        dialog.show();
        QTest::mouseClick(frame->CancelB(), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void dialogFormAppliesTheOptionsToControlsOfItsSubclass()
    {
        OptionsGuard guard;
        model::GlobalOptions().EditorFontName = QStringLiteral("Liberation Mono");
        model::GlobalOptions().EditorFontSize = 13;
        MemoDialog dialog;
        // The base constructor ran before the memo existed, so the font can only be applied
        // afterwards.
        dialog.show();
        QCOMPARE(dialog.memo->font().pointSize(), 13);
        QCOMPARE(dialog.memo->font().family(), QStringLiteral("Liberation Mono"));
        // Controls on panels lose their topics; the form keeps its own.
        QCOMPARE(HelpContextOf(dialog.memo), 0);
        QCOMPARE(HelpContextOf(&dialog), 1050);
    }

    void listViewsTakeTheListOptionsAndGridsKeepTheirColours()
    {
        OptionsGuard guard;
        model::GlobalOptions().StripyGrids = true;
        model::GlobalOptions().GridColor = 0x0000FF; // red
        ListDialog dialog;
        // Taken before show(), as the colour the grid must still have afterwards.
        const QColor gridBase = dialog.grid->palette().color(QPalette::Base);
        dialog.show();
        QVERIFY(!dialog.list->HotTrack());
        // Stripes need more than 8 bits of colour: a 24-bit screen gives true, an 8-bit one false.
        QCOMPARE(dialog.list->Striply(), kito::GetColorDepth() > 8);
        QCOMPARE(dialog.grid->palette().color(QPalette::Base), gridBase);
    }

    void wizardButtonsFollowTheSteps()
    {
        TJXExpertForm wizard;
        QCOMPARE(wizard.ExpertTree()->Items(),
                 (QStringList{"Expert Start", "Expert Step", "Expert Finish"}));
        QCOMPARE(wizard.StepIndex(), 0);
        QVERIFY(!wizard.BackB()->isEnabled());
        QVERIFY(wizard.NextB()->isEnabled());

        const int first = wizard.AddStep(QStringLiteral("Database"), new QLabel(QStringLiteral("one")));
        wizard.AddStep(QStringLiteral("Options"), new QLabel(QStringLiteral("two")));
        QCOMPARE(first, 0);
        // The first added step replaces the three placeholder names instead of following them.
        QCOMPARE(wizard.ExpertTree()->Items(), (QStringList{"Database", "Options"}));
        wizard.show();
        QTest::mouseClick(wizard.NextB(), Qt::LeftButton);
        QCOMPARE(wizard.StepIndex(), 1);
        QCOMPARE(wizard.Pages()->currentIndex(), 1);
        QVERIFY(!wizard.NextB()->isEnabled());
        QVERIFY(wizard.BackB()->isEnabled());
        wizard.SetStepIndex(5); // outside the steps: ignored
        QCOMPARE(wizard.StepIndex(), 1);
        QTest::mouseClick(wizard.BackB(), Qt::LeftButton);
        QCOMPARE(wizard.StepIndex(), 0);
        QTest::mouseClick(wizard.FirstB(), Qt::LeftButton);
        QCOMPARE(wizard.result(), int(QDialog::Rejected));
    }

    void wizardStepNamesAreNeverCut()
    {
        TJXExpertForm wizard;
        wizard.AddStep(QStringLiteral("Select Database"), new QLabel);
        wizard.AddStep(QStringLiteral("Statistic Options and a long name"), new QLabel);
        wizard.AddStep(QStringLiteral("Show Statistic"), new QLabel);
        wizard.show();
        // Each step becomes current once, so each name is measured in its wider bold form.
        // QRect::right() is the last pixel inside: a rectangle from 0 to 199 just fits a width of
        // 200.
        for (int step = 0; step < 3; ++step) {
            wizard.SetStepIndex(step); // the current step is drawn bold
            for (const QRect& rect : wizard.ExpertTree()->ItemRects())
                QVERIFY2(rect.right() < wizard.ExpertTree()->width(), qPrintable(QString::number(rect.right())));
        }
    }
};

QTEST_MAIN(DialogBasesTest)
#include "tst_dialogbases.moc"
