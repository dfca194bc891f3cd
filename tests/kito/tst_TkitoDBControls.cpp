// The record navigator and the data-aware edit over an in-memory dataset, offscreen.
#include "BoxAnswerer.h"
#include "kito/KitoError.h"
#include "kito/TkitoMemoryDataSet.h"
#include "kito/ui/TkitoDBEdit.h"
#include "kito/ui/TkitoDBNavigator.h"

#include <QElapsedTimer>
#include <QVBoxLayout>

#include <QTest>
#include <QToolButton>

using namespace kito;

namespace {

// Gives an open dataset of count records, owned by the caller. Record 1 is 1, "name 1", "1.50",
// record 2 is 2, "name 2", "2.50"; the tests rely on these texts and on the field order ID, NAME,
// PRICE. A count of 0 gives an open but empty dataset.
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

// Writes one digit per button in the order of TkitoNavigateBtn, 1 for enabled, so that a single
// comparison covers the whole bar and a failure shows which button differs. A change to the order
// of that enum changes the meaning of every expected string below.
QString enabledButtons(const TkitoDBNavigator& navigator)
{
    QString states;
    for (int i = 0; i < NavigateButtonCount; ++i)
        states += navigator.Button(TkitoNavigateBtn(i))->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return states;
}

// A dataset that says more than its marks: its one record is not empty though it is both the
// first and the last, a store may be running, nothing is inserted while a record is edited,
// and Refresh opens it when it is closed.
class SayingDataSet : public TkitoMemoryDataSet {
public:
    using TkitoMemoryDataSet::TkitoMemoryDataSet;
    // A plain flag that notifies nobody: after setting it, a test has to call UpdateButtons
    // itself.
    bool storing = false;
    // A closed dataset counts as empty, and its records are then not counted.
    bool IsEmpty() const override { return !Active() || RecordCount() == 0; }
    bool Busy() const override { return storing; }
    bool CanInsert() const override { return CanModify() && !Editing(); }
    bool CanRefresh() const override { return true; }
    void Refresh() override
    {
        // The qualified call reaches the base version; an unqualified one would call this override
        // again without end.
        if (Active())
            TkitoMemoryDataSet::Refresh();
        else
            Open();
    }
};

// A form with a box for each field of the dataset and a navigator, shown and active.
struct BoundForm {
    // Parent of the boxes and the navigator, so it deletes them with itself; the pointers below
    // own nothing.
    QWidget window;
    QList<TkitoDBEdit*> edits;
    TkitoDBNavigator* navigator;
    // Needs a dataset whose fields are already defined, since it makes one box per field: edits[i]
    // shows field i. The tests declare the dataset before the form, so it is destroyed after the
    // form.
    explicit BoundForm(TkitoDataSet* data)
    {
        auto* layout = new QVBoxLayout(&window);
        for (int i = 0; i < data->FieldCount(); ++i) {
            auto* edit = new TkitoDBEdit(&window);
            edit->SetDataSource(data);
            edit->SetDataField(data->Field(i)->FieldName());
            layout->addWidget(edit);
            edits << edit;
        }
        navigator = new TkitoDBNavigator(&window);
        navigator->SetDataSource(data);
        layout->addWidget(navigator);
        window.show();
        // Keyboard focus needs an active window. Activation may arrive later, so tests that type
        // first wait with qWaitForWindowActive.
        window.activateWindow();
    }
};

// Focuses the box and types over its whole text.
void typeOver(TkitoDBEdit* box, const QString& text)
{
    box->setFocus();
    // With everything selected, the first character typed replaces the old text. Key events are
    // used instead of setText so that the box's own handling of typed characters runs too.
    box->selectAll();
    QTest::keyClicks(box, text);
}

} // namespace

// Tests that mostly share one pattern: a local dataset, controls bound to it, then clicks, keys or
// dataset calls, and a look at both sides. Where a message box can appear, a BoxAnswerer is
// created first; it answers the box in place of a user, with the result it was given, and keeps
// the shown texts for comparison. Without it a modal box would wait for someone to close it.
class DBControlsTest : public QObject {
    Q_OBJECT
private slots:
    void navigatorSizesItsButtons()
    {
        TkitoDBNavigator navigator;
        navigator.show();
        navigator.resize(100, 25);
        // Asked for 100 pixels, the ten buttons would get 10 each; the navigator grows to 200,
        // which is 20 per button.
        QCOMPARE(navigator.width(), 200);
        TButtonSet three;
        three.set(0).set(1).set(2);
        navigator.SetVisibleButtons(three);
        navigator.resize(100, 25);
        // 100 / 3 gives 33 whole pixels per button, and the width shrinks to 3 * 33 = 99 so that
        // no strip is left over.
        QCOMPARE(navigator.width(), 99);
        QCOMPARE(navigator.Button(TkitoNavigateBtn::knbNext)->width(), 33);
        QVERIFY(navigator.Button(TkitoNavigateBtn::knbLast)->isHidden());
        TkitoDBNavigator aligned;
        aligned.show();
        aligned.SetAligned(true);
        aligned.resize(205, 25);
        // An aligned navigator keeps the width it is given. Ten buttons of 20 take 200 of the 205
        // pixels and the other 5 are handed out one by one; Prior gets one and Next does not, so
        // they do not simply go to the first five buttons.
        QCOMPARE(aligned.width(), 205);
        QCOMPARE(aligned.Button(TkitoNavigateBtn::knbPrior)->width(), 21);
        QCOMPARE(aligned.Button(TkitoNavigateBtn::knbNext)->width(), 20);
    }

    void navigatorHints()
    {
        TkitoDBNavigator navigator;
        navigator.SetHints({QStringLiteral("Go to the first"), QString(), QString()});
        QCOMPARE(navigator.Button(TkitoNavigateBtn::knbFirst)->toolTip(), QStringLiteral("Go to the first"));
        // Next has a blank entry in the list and therefore keeps its built-in hint.
        QCOMPARE(navigator.Button(TkitoNavigateBtn::knbNext)->toolTip(), QStringLiteral("Next record"));
    }

    void enablingFollowsTheDataset()
    {
        TkitoDBNavigator navigator;
        QCOMPARE(enabledButtons(navigator), QStringLiteral("0000000000"));
        auto empty = numbers(0);
        navigator.SetDataSource(empty.get());
        // Without records the four move buttons and Delete are off, while a record can still be
        // inserted.
        QCOMPARE(enabledButtons(navigator), QStringLiteral("0000101001"));
        auto data = numbers(3);
        navigator.SetDataSource(data.get());
        // The cursor is on the first of three records, so First and Prior are off while Next and
        // Last are on.
        QCOMPARE(enabledButtons(navigator), QStringLiteral("0011111001"));
        data->Edit();
        // Editing turns the Edit button off and Post and Cancel on. Nobody calls UpdateButtons
        // here: the navigator has to follow the dataset's change of state by itself.
        QCOMPARE(enabledButtons(navigator), QStringLiteral("0011110111"));
        navigator.setEnabled(false);
        QCOMPARE(enabledButtons(navigator), QStringLiteral("0000000000"));
        // Re-enabling must work the states out again from the dataset; the next check then starts
        // from a bar that is in use.
        navigator.setEnabled(true);
        data.reset(); // the dataset goes: nothing is left to act on
        QCOMPARE(enabledButtons(navigator), QStringLiteral("0000000000"));
    }

    void enablingTakesWhatTheDatasetSays()
    {
        BoxAnswerer boxes;
        SayingDataSet data({{QStringLiteral("ID"), TFieldType::ftLargeint}});
        data.AppendRecord({qint64(1)});
        TkitoDBNavigator navigator;
        navigator.SetDataSource(&data);
        navigator.show();
        QCOMPARE(enabledButtons(navigator), QStringLiteral("0000000001")); // closed: Refresh opens it
        QTest::mouseClick(navigator.Button(TkitoNavigateBtn::knbRefresh), Qt::LeftButton);
        QVERIFY(data.Active());
        data.Next(); // the one record: both marks
        QVERIFY(data.Bof() && data.Eof());
        // Both marks set would suggest an empty dataset, yet Delete stays on because IsEmpty()
        // says there is a record. The four move buttons are off, as there is nowhere to go.
        QCOMPARE(enabledButtons(navigator), QStringLiteral("0000111001"));
        data.Edit();
        // The Insert digit is now 0, since CanInsert() refuses while a record is edited.
        QCOMPARE(enabledButtons(navigator), QStringLiteral("0000010111"));
        data.storing = true;
        navigator.UpdateButtons();
        QCOMPARE(enabledButtons(navigator), QStringLiteral("0000000000"));
        // The flag is cleared before Cancel, whose change of state makes the navigator update
        // itself. In the other order it would still find a busy dataset, Delete would stay off and
        // the click below would do nothing.
        data.storing = false;
        data.Cancel();
        QTest::mouseClick(navigator.Button(TkitoNavigateBtn::knbDelete), Qt::LeftButton);
        QCOMPARE(boxes.texts, (QStringList{"Delete record?"}));
        QCOMPARE(data.RecordCount(), 0);
        QCOMPARE(enabledButtons(navigator), QStringLiteral("0000101001"));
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
        // Cancel in the box keeps both records, but the click still counts as a click:
        // BeforeAction and OnClick have each run once for Delete.
        QCOMPARE(data->RecordCount(), 2);
        QCOMPARE(clicked, (QList<TkitoNavigateBtn>{TkitoNavigateBtn::knbDelete}));
        QCOMPARE(before, clicked);
        // From here the same object answers OK, so the next deletion goes through.
        boxes.result = ModalResult::OK;
        QTest::mouseClick(navigator.Button(TkitoNavigateBtn::knbDelete), Qt::LeftButton);
        QCOMPARE(data->RecordCount(), 1);
        navigator.SetConfirmDelete(false);
        QTest::mouseClick(navigator.Button(TkitoNavigateBtn::knbDelete), Qt::LeftButton);
        QCOMPARE(data->RecordCount(), 0);
        // Three clicks but two boxes, one cancelled and one confirmed; with confirmation off the
        // third deletes without asking.
        QCOMPARE(boxes.texts.size(), 2);
    }

    void withoutDataOnlyOnClickFires()
    {
        TkitoDBNavigator navigator;
        int before = 0;
        int clicked = 0;
        navigator.BeforeAction = [&before](TkitoNavigateBtn) { ++before; };
        navigator.OnClick = [&clicked](TkitoNavigateBtn) { ++clicked; };
        // Called directly because without a dataset the buttons are disabled and a mouse click
        // would not get through.
        navigator.BtnClick(TkitoNavigateBtn::knbNext);
        QCOMPARE(before, 0);
        QCOMPARE(clicked, 1);
    }

    void heldNextRepeats()
    {
        // Fifty records leave plenty of room, so the repeat is not stopped by the end of the data
        // while the test waits.
        auto data = numbers(50);
        TkitoDBNavigator navigator;
        navigator.SetDataSource(data.get());
        navigator.show();
        QVERIFY(QTest::qWaitForWindowExposed(&navigator));
        QToolButton* next = navigator.Button(TkitoNavigateBtn::knbNext);
        QElapsedTimer held;
        held.start();
        QTest::mousePress(next, Qt::LeftButton);
        QCOMPARE(data->RecNo(), 0); // a press alone moves nothing
        QTRY_VERIFY_WITH_TIMEOUT(data->RecNo() >= 1, 30000);
        // The first repeat waits 400 ms; a busy machine can only make it later, and Qt's timers
        // may fire up to 5 % early.
        QVERIFY2(held.elapsed() >= 380, qPrintable(QString::number(held.elapsed())));
        // Polled with >=, since several repeats may pass between two looks. Reaching 3 shows that
        // the repeat goes on after its first step.
        QTRY_VERIFY_WITH_TIMEOUT(data->RecNo() >= 3, 30000);
        QTest::mouseRelease(next, Qt::LeftButton);
        // Read after the release, so a step caused by the release itself is already included and
        // only a repeat that keeps running can change the number.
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
            // RecNo counts from 0: the first two repeats move to 1 and 2, and the third throws
            // before it moves.
            if (data->RecNo() == 2)
                throw KitoError("Record is locked");
        };
        navigator.show();
        QVERIFY(QTest::qWaitForWindowExposed(&navigator));
        QToolButton* next = navigator.Button(TkitoNavigateBtn::knbNext);
        QTest::mousePress(next, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(boxes.texts.size(), 1, 30000);
        // The mouse button is still down here. A repeat that had not stopped would throw again
        // within this time and add a second text.
        QTest::qWait(400);
        QCOMPARE(data->RecNo(), 2);
        QCOMPARE(boxes.texts, (QStringList{"Record is locked"}));
        QTest::mouseRelease(next, Qt::LeftButton);
        QVERIFY(next->autoRepeat()); // the next press repeats again
    }

    void editTakesItsKindFromTheField()
    {
        auto data = numbers(2);
        BoundForm form(data.get());
        QCOMPARE(form.edits[0]->ValueKind(), TValueKind::vkInteger);
        QVERIFY(form.edits[0]->alignment() & Qt::AlignRight);
        QCOMPARE(form.edits[1]->ValueKind(), TValueKind::vkString);
        // The limit comes from the size of the NAME field.
        QCOMPARE(form.edits[1]->maxLength(), 20);
        QCOMPARE(form.edits[2]->ValueKind(), TValueKind::vkString); // exact numbers are edited as text
        QCOMPARE(form.edits[1]->text(), QStringLiteral("name 1"));
        data->Next();
        // Moving the cursor is enough; the box takes the new record's text without being told.
        QCOMPARE(form.edits[1]->text(), QStringLiteral("name 2"));
    }

    void readOnlyWhileBrowsingWritableWhileEditing()
    {
        auto data = numbers(2);
        BoundForm form(data.get());
        QVERIFY(form.edits[1]->isReadOnly());
        data->Edit();
        QVERIFY(!form.edits[1]->isReadOnly());
        data->Cancel();
        QVERIFY(form.edits[1]->isReadOnly());
        // The box's own setting adds to the dataset's state: once set, the box stays read-only
        // even while the record is edited.
        form.edits[1]->SetReadOnly(true);
        data->Edit();
        QVERIFY(form.edits[1]->isReadOnly());
    }

    void typingEditsAndEscRestores()
    {
        auto data = numbers(2);
        BoundForm form(data.get());
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        TkitoDBEdit* name = form.edits[1];
        // The dataset is still browsing, so the box is read-only when typing starts. The first key
        // has to start the edit and still land in the text, or "renamed" would lose its r.
        typeOver(name, QStringLiteral("renamed"));
        QCOMPARE(data->State(), TDataSetState::dsEdit);
        QCOMPARE(name->text(), QStringLiteral("renamed"));
        QTest::keyClick(name, Qt::Key_Escape);
        QCOMPARE(name->text(), QStringLiteral("name 1"));
        QVERIFY(name->hasFocus());
        // Escape leaves the restored text selected, ready to be typed over.
        QCOMPARE(name->selectedText(), QStringLiteral("name 1"));
        // End drops the selection and puts the cursor last, so x is appended instead of replacing
        // the text.
        QTest::keyClick(name, Qt::Key_End);
        QTest::keyClicks(name, QStringLiteral("x"));
        QTest::mouseClick(form.navigator->Button(TkitoNavigateBtn::knbPost), Qt::LeftButton);
        QCOMPARE(data->StoredValue(0, 1).toString(), QStringLiteral("name 1x")); // posted through the box
    }

    void charactersTheFieldRefusesAreDropped()
    {
        auto data = numbers(1);
        BoundForm form(data.get());
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        TkitoDBEdit* price = form.edits[2];
        typeOver(price, QStringLiteral("12a.5"));
        // The letter is dropped and the typing goes on. PRICE is edited as text, so the kind of
        // the box alone would not keep an a out.
        QCOMPARE(price->text(), QStringLiteral("12.5"));
    }

    void exactNumbersAndBigIntegersGoBackWhole()
    {
        auto data = numbers(1);
        BoundForm form(data.get());
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        // This is 2^53 + 1, the first whole number a double cannot hold; on a way through double
        // it would come back ending in 992.
        typeOver(form.edits[0], QStringLiteral("9007199254740993"));
        // Eighteen digits, more than a double keeps, so the value has to travel as text or as an
        // exact number.
        typeOver(form.edits[2], QStringLiteral("1234567890123456.78"));
        // The price box still has the focus, so its text must reach the record without the box
        // being left first.
        data->Post();
        QCOMPARE(data->StoredValue(0, 0).toLongLong(), Q_INT64_C(9007199254740993));
        QCOMPARE(data->StoredValue(0, 2).toString(), QStringLiteral("1234567890123456.78"));
    }

    void datesTravelInTheBoxFormat()
    {
        TkitoMemoryDataSet data({{QStringLiteral("HIRED"), TFieldType::ftDate}});
        data.AppendRecord({QDate(1989, 2, 6)});
        data.Open();
        TkitoDBEdit box;
        box.SetDataSource(&data);
        box.SetDataField(QStringLiteral("HIRED"));
        QCOMPARE(box.ValueKind(), TValueKind::vkDate);
        box.SetDateSettings(box.DateSettings().WithShortDateFormat(QStringLiteral("dd.MM.yyyy")));
        // Refreshing after the format is set has the value shown in dd.MM.yyyy for the check
        // below.
        data.Refresh();
        QCOMPARE(box.text(), QStringLiteral("06.02.1989"));
        data.Edit();
        box.setText(QStringLiteral("07.03.1990"));
        // setText does not emit textEdited, which Qt keeps for changes by the user, so the signal
        // is sent by hand to make the new text count as typed.
        emit box.textEdited(box.text());
        data.Post();
        // The day comes first in this format: 07.03.1990 is 7 March, not 3 July.
        QCOMPARE(data.StoredValue(0, 0).toDate(), QDate(1990, 3, 7));
        data.Edit();
        box.setText(QStringLiteral("31.02.1990"));
        emit box.textEdited(box.text());
        // February has no 31st, so Post throws, and the dataset stays in the edit state with the
        // change open to correction.
        QVERIFY_THROWS_EXCEPTION(KitoError, data.Post());
        QCOMPARE(data.State(), TDataSetState::dsEdit);
    }

    // A row either has a stored text and no message, or a message and no stored text; the test
    // picks its branch by the message. The field type travels as an int and is cast back there.
    void datesTakeIsoAndTheBoxFormat_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("message");
        const auto date = int(TFieldType::ftDate);
        const auto stamp = int(TFieldType::ftDateTime);
        // Takes the typed text as %1 and, as %2, the same sample moment in both accepted forms,
        // ISO first and then the box format.
        const QString refused = QStringLiteral("'%1' is not a valid value for field 'DAY'. Type it as %2.");
        QTest::newRow("ISO") << date << "2025-02-28" << "2025-02-28" << "";
        QTest::newRow("box format") << date << "28 Feb 2025" << "2025-02-28" << "";
        QTest::newRow("first day") << date << "0001-01-01" << "0001-01-01" << "";
        QTest::newRow("last day") << date << "9999-12-31" << "9999-12-31" << "";
        QTest::newRow("dotted") << date << "28.02.2025" << "" << refused.arg("28.02.2025", "2025-02-28 or 28 Feb 2025");
        QTest::newRow("year 10000") << date << "10000-01-01" << "" << refused.arg("10000-01-01", "2025-02-28 or 28 Feb 2025");
        // All four decimals must survive. A QDateTime holds milliseconds and would be printed with
        // three, so this row passes only if the value is of another type and is compared through
        // its own toString().
        QTest::newRow("ISO stamp with T") << stamp << "2025-02-28T13:45:10.1234" << "2025-02-28 13:45:10.1234" << "";
        QTest::newRow("ISO stamp with blank") << stamp << "9999-12-31 23:59:59.9999" << "9999-12-31 23:59:59.9999" << "";
        // The box format has no fraction, so the seconds come back with .000.
        QTest::newRow("stamp in box format") << stamp << "28 Feb 2025 13:45:10" << "2025-02-28 13:45:10.000" << "";
        QTest::newRow("stamp past midnight") << stamp << "2025-02-28T24:00:00" << ""
                                            << refused.arg("2025-02-28T24:00:00",
                                                           "2025-02-28 13:45:10 or 28 Feb 2025 13:45:10");
    }

    // Typed into the box of a form page under the C locale's format ("d MMM yyyy"), then left.
    void datesTakeIsoAndTheBoxFormat()
    {
        QFETCH(int, type);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        BoxAnswerer boxes;
        // NAME is there to give the focus somewhere to go when the date box is left.
        TkitoMemoryDataSet data({{QStringLiteral("DAY"), TFieldType(type)}, {QStringLiteral("NAME"), TFieldType::ftString, 20}});
        data.AppendRecord({QVariant(), QStringLiteral("x")});
        data.Open();
        BoundForm form(&data);
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        TkitoDBEdit* day = form.edits[0];
        // The C locale fixes the month names to English, so "28 Feb 2025" reads the same whatever
        // the machine's language.
        DateFormatSettings settings = DateFormatSettings::FromLocale(QLocale::c()).WithShortDateFormat(QStringLiteral("d MMM yyyy"));
        settings.TimeFormat = QStringLiteral("HH:mm:ss");
        day->SetDateSettings(settings);
        typeOver(day, typed);
        // Leaving the box is what has the typed text checked and written.
        form.edits[1]->setFocus();
        if (message.isEmpty()) {
            QTRY_VERIFY(form.edits[1]->hasFocus());
            const QVariant value = data.StoredValue(0, 0).isNull() ? QVariant() : data.StoredValue(0, 0);
            // Leaving the box need not post the record. While it is still being edited, the stored
            // value is the old one and the new one is found in the field.
            const QVariant written = data.State() == TDataSetState::dsBrowse ? value : data.Field(0)->Value();
            const QString text = written.typeId() == QMetaType::QDate     ? written.toDate().toString(Qt::ISODate)
                               : written.typeId() == QMetaType::QDateTime ? written.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                                                                          : written.toString();
            QCOMPARE(text, stored);
            QCOMPARE(boxes.texts, QStringList());
        } else {
            // The text is polled for, as the box may appear only after setFocus has returned.
            // Afterwards the focus must be back in the date box with the typed text unchanged.
            QTRY_COMPARE(boxes.texts, QStringList{message});
            QTRY_VERIFY(day->hasFocus());
            QCOMPARE(day->text(), typed);
        }
    }

    void refusedValueKeepsTheFocusSelected()
    {
        BoxAnswerer boxes;
        auto data = numbers(1);
        BoundForm form(data.get());
        QVERIFY(QTest::qWaitForWindowActive(&form.window));
        TkitoDBEdit* price = form.edits[2];
        // Three decimals in a field that takes two. Each character is acceptable by itself, so the
        // value is refused when the box is left, not while typing.
        typeOver(price, QStringLiteral("1.234"));
        form.edits[1]->setFocus();
        QTRY_COMPARE(boxes.texts.size(), 1);
        QVERIFY(boxes.texts.first().contains(QStringLiteral("more than 2 decimals")));
        QTRY_VERIFY(price->hasFocus());
        QCOMPARE(price->text(), QStringLiteral("1.234"));
        // The refused text is kept and selected, so the user can see it and type straight over it.
        QCOMPARE(price->selectedText(), QStringLiteral("1.234"));
        QCOMPARE(data->StoredValue(0, 2).toString(), QStringLiteral("1.50")); // nothing stored
    }
};

// Widgets need a QApplication, which this macro creates before it runs the slots.
QTEST_MAIN(DBControlsTest)
#include "tst_TkitoDBControls.moc"
