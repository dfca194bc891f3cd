// The record navigator and the data-aware edit over an in-memory dataset, offscreen.
#include "BoxAnswerer.h"
#include "kito/KitoError.h"
#include "kito/TkitoMemoryDataSet.h"
#include "kito/ui/TkitoDBNavigator.h"

#include <QTest>
#include <QToolButton>

using namespace kito;

namespace {

std::unique_ptr<TkitoMemoryDataSet> numbers(int count)
{
    auto data = std::make_unique<TkitoMemoryDataSet>(QList<TkitoFieldDef>{
        {QStringLiteral("ID"), TFieldType::ftLargeint},
        {QStringLiteral("NAME"), TFieldType::ftString, 20},
        {QStringLiteral("PRICE"), TFieldType::ftBCD, 0, 18, 2}});
    for (int i = 1; i <= count; ++i)
        data->AppendRecord({qint64(i), QStringLiteral("name %1").arg(i), QStringLiteral("%1.50").arg(i)});
    data->Open();
    return data;
}

QString enabledButtons(const TkitoDBNavigator& navigator)
{
    QString states;
    for (int i = 0; i < NavigateButtonCount; ++i)
        states += navigator.Button(TkitoNavigateBtn(i))->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return states;
}

} // namespace

class DBControlsTest : public QObject {
    Q_OBJECT
private slots:
    void navigatorSizesItsButtons()
    {
        TkitoDBNavigator navigator;
        navigator.show();
        navigator.resize(100, 25);
        QCOMPARE(navigator.width(), 200);
        TButtonSet three;
        three.set(0).set(1).set(2);
        navigator.SetVisibleButtons(three);
        navigator.resize(100, 25);
        QCOMPARE(navigator.width(), 99);
        QCOMPARE(navigator.Button(TkitoNavigateBtn::knbNext)->width(), 33);
        QVERIFY(navigator.Button(TkitoNavigateBtn::knbLast)->isHidden());
        TkitoDBNavigator aligned;
        aligned.show();
        aligned.SetAligned(true);
        aligned.resize(205, 25);
        QCOMPARE(aligned.width(), 205);
        QCOMPARE(aligned.Button(TkitoNavigateBtn::knbPrior)->width(), 21);
        QCOMPARE(aligned.Button(TkitoNavigateBtn::knbNext)->width(), 20);
    }

    void navigatorHints()
    {
        TkitoDBNavigator navigator;
        navigator.SetHints({QStringLiteral("Go to the first"), QString(), QString()});
        QCOMPARE(navigator.Button(TkitoNavigateBtn::knbFirst)->toolTip(), QStringLiteral("Go to the first"));
        QCOMPARE(navigator.Button(TkitoNavigateBtn::knbNext)->toolTip(), QStringLiteral("Next record"));
    }

    void enablingFollowsTheDataset()
    {
        TkitoDBNavigator navigator;
        QCOMPARE(enabledButtons(navigator), QStringLiteral("0000000000"));
        auto empty = numbers(0);
        navigator.SetDataSource(empty.get());
        QCOMPARE(enabledButtons(navigator), QStringLiteral("0000101001"));
        auto data = numbers(3);
        navigator.SetDataSource(data.get());
        QCOMPARE(enabledButtons(navigator), QStringLiteral("0011111001"));
        data->Edit();
        QCOMPARE(enabledButtons(navigator), QStringLiteral("0011110111"));
        navigator.setEnabled(false);
        QCOMPARE(enabledButtons(navigator), QStringLiteral("0000000000"));
        navigator.setEnabled(true);
        data.reset(); // the dataset goes: nothing is left to act on
        QCOMPARE(enabledButtons(navigator), QStringLiteral("0000000000"));
    }

    void deleteWithCancelStillFiresOnClick()
    {
        BoxAnswerer boxes(ModalResult::Cancel);
        auto data = numbers(2);
        TkitoDBNavigator navigator;
        navigator.SetDataSource(data.get());
        QList<TkitoNavigateBtn> before;
        QList<TkitoNavigateBtn> clicked;
        navigator.BeforeAction = [&before](TkitoNavigateBtn button) { before << button; };
        navigator.OnClick = [&clicked](TkitoNavigateBtn button) { clicked << button; };
        navigator.show();
        QTest::mouseClick(navigator.Button(TkitoNavigateBtn::knbDelete), Qt::LeftButton);
        QCOMPARE(boxes.texts, (QStringList{"Delete record?"}));
        QCOMPARE(data->RecordCount(), 2);
        QCOMPARE(clicked, (QList<TkitoNavigateBtn>{TkitoNavigateBtn::knbDelete}));
        QCOMPARE(before, clicked);
        boxes.result = ModalResult::OK;
        QTest::mouseClick(navigator.Button(TkitoNavigateBtn::knbDelete), Qt::LeftButton);
        QCOMPARE(data->RecordCount(), 1);
        navigator.SetConfirmDelete(false);
        QTest::mouseClick(navigator.Button(TkitoNavigateBtn::knbDelete), Qt::LeftButton);
        QCOMPARE(data->RecordCount(), 0);
        QCOMPARE(boxes.texts.size(), 2);
    }

    void withoutDataOnlyOnClickFires()
    {
        TkitoDBNavigator navigator;
        int before = 0;
        int clicked = 0;
        navigator.BeforeAction = [&before](TkitoNavigateBtn) { ++before; };
        navigator.OnClick = [&clicked](TkitoNavigateBtn) { ++clicked; };
        navigator.BtnClick(TkitoNavigateBtn::knbNext);
        QCOMPARE(before, 0);
        QCOMPARE(clicked, 1);
    }

    void heldNextRepeats()
    {
        auto data = numbers(50);
        TkitoDBNavigator navigator;
        navigator.SetDataSource(data.get());
        navigator.show();
        QVERIFY(QTest::qWaitForWindowExposed(&navigator));
        QToolButton* next = navigator.Button(TkitoNavigateBtn::knbNext);
        QTest::mousePress(next, Qt::LeftButton);
        QTest::qWait(250);
        QCOMPARE(data->RecNo(), 0); // nothing before the first 400 ms
        QTRY_VERIFY_WITH_TIMEOUT(data->RecNo() >= 3, 5000);
        QTest::mouseRelease(next, Qt::LeftButton);
        const int stopped = data->RecNo();
        QTest::qWait(300);
        QCOMPARE(data->RecNo(), stopped);
    }

    void failingClickStopsTheRepeatAndShowsTheError()
    {
        BoxAnswerer boxes;
        auto data = numbers(50);
        TkitoDBNavigator navigator;
        navigator.SetDataSource(data.get());
        navigator.BeforeAction = [&data](TkitoNavigateBtn) {
            if (data->RecNo() == 2)
                throw KitoError("Record is locked");
        };
        navigator.show();
        QVERIFY(QTest::qWaitForWindowExposed(&navigator));
        QToolButton* next = navigator.Button(TkitoNavigateBtn::knbNext);
        QTest::mousePress(next, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(boxes.texts.size(), 1, 5000);
        QTest::qWait(400);
        QCOMPARE(data->RecNo(), 2);
        QCOMPARE(boxes.texts, (QStringList{"Record is locked"}));
        QTest::mouseRelease(next, Qt::LeftButton);
        QVERIFY(next->autoRepeat()); // the next press repeats again
    }
};

QTEST_MAIN(DBControlsTest)
#include "tst_TkitoDBControls.moc"
