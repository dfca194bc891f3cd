// The dataset interface through its in-memory implementation, and the field conversions.
#include "kito/KitoError.h"
#include "kito/TkitoMemoryDataSet.h"

#include <QSignalSpy>
#include <QTest>

using namespace kito;

// Both enums travel through the test tables as QVariant values, which is how addColumn, QFETCH and
// QTEST pass a row on.
Q_DECLARE_METATYPE(kito::TFieldType)
Q_DECLARE_METATYPE(kito::TValueKind)

namespace {

// The tests address these fields by index, ID as 0, NAME as 1 and PRICE as 2, so their order must
// stay. The trailing true on ID makes Post refuse a record without a value for it.
QList<TkitoFieldDef> sampleFields()
{
    return {{QStringLiteral("ID"), TFieldType::ftLargeint, 0, 0, 0, true},
            {QStringLiteral("NAME"), TFieldType::ftString, 10},
            {QStringLiteral("PRICE"), TFieldType::ftBCD, 0, 18, 2}};
}

} // namespace

// Tests build their own dataset, so none depends on the records or state another leaves behind. A
// slot with a _data partner runs once for each row that partner adds.
class DataSetTest : public QObject {
    Q_OBJECT
private slots:
    void valueKindOfField_data()
    {
        QTest::addColumn<TFieldType>("type");
        QTest::addColumn<TValueKind>("kind");
        QTest::newRow("smallint") << TFieldType::ftSmallint << TValueKind::vkInteger;
        QTest::newRow("integer") << TFieldType::ftInteger << TValueKind::vkInteger;
        QTest::newRow("word") << TFieldType::ftWord << TValueKind::vkInteger;
        QTest::newRow("bigint") << TFieldType::ftLargeint << TValueKind::vkInteger;
        QTest::newRow("float") << TFieldType::ftFloat << TValueKind::vkFloat;
        QTest::newRow("currency") << TFieldType::ftCurrency << TValueKind::vkFloat;
        // Exact numerics are carried as text because a double can't hold 18 significant digits.
        QTest::newRow("exact numeric as text") << TFieldType::ftBCD << TValueKind::vkString;
        QTest::newRow("date") << TFieldType::ftDate << TValueKind::vkDate;
        QTest::newRow("time") << TFieldType::ftTime << TValueKind::vkTime;
        QTest::newRow("timestamp") << TFieldType::ftDateTime << TValueKind::vkDateTime;
        QTest::newRow("string") << TFieldType::ftString << TValueKind::vkString;
        QTest::newRow("boolean") << TFieldType::ftBoolean << TValueKind::vkString;
        QTest::newRow("blob") << TFieldType::ftBlob << TValueKind::vkString;
    }
    void valueKindOfField()
    {
        QFETCH(TFieldType, type);
        // QTEST compares with the "kind" column of the current row, so that column needs no
        // QFETCH.
        QTEST(ValueKindOfField(type), "kind");
    }

    // An empty "stored" means that the text must be refused, so a row here can't expect an
    // accepted text that formats as empty. Blank input, which gives null, therefore has its own
    // test, emptyTextIsNull.
    void editTextConversions_data()
    {
        QTest::addColumn<TFieldType>("type");
        QTest::addColumn<int>("precision");
        QTest::addColumn<int>("scale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored"); // the edit text read back; empty when refused
        // This is 2^53 + 1, the first whole number a double can't hold; a detour through double
        // would give back ...992.
        QTest::newRow("bigint above 2^53") << TFieldType::ftLargeint << 0 << 0 << "9007199254740993" << "9007199254740993";
        QTest::newRow("bigint minimum") << TFieldType::ftLargeint << 0 << 0 << "-9223372036854775808" << "-9223372036854775808";
        // One above the 64-bit maximum. The row before it holds the minimum, whose magnitude is
        // this same number, so the sign has to count in the range check.
        QTest::newRow("bigint overflow refused") << TFieldType::ftLargeint << 0 << 0 << "9223372036854775808" << "";
        QTest::newRow("integer range refused") << TFieldType::ftInteger << 0 << 0 << "2147483648" << "";
        // The blanks around the number are dropped, and the number itself is the lowest 16-bit
        // value.
        QTest::newRow("smallint") << TFieldType::ftSmallint << 0 << 0 << " -32768 " << "-32768";
        QTest::newRow("integer text refused") << TFieldType::ftInteger << 0 << 0 << "1a" << "";
        // Fourteen digits before the point and four after it use up the precision of 18 exactly.
        QTest::newRow("exact keeps every digit") << TFieldType::ftBCD << 18 << 4 << "12345678901234.5678" << "12345678901234.5678";
        QTest::newRow("exact pads the scale") << TFieldType::ftBCD << 9 << 2 << "0.1" << "0.10";
        // The third decimal is a zero, so cutting it to scale 2 loses nothing. In 1.005 below the
        // third decimal is 5, and the text is refused rather than rounded.
        QTest::newRow("exact drops surplus zeros") << TFieldType::ftBCD << 9 << 2 << "-001.500" << "-1.50";
        QTest::newRow("exact comma") << TFieldType::ftBCD << 9 << 2 << "3,25" << "3.25";
        QTest::newRow("exact too many decimals") << TFieldType::ftBCD << 9 << 2 << "1.005" << "";
        // Precision 4 with scale 2 leaves two digits before the point, and 123 needs three.
        QTest::newRow("exact too many digits") << TFieldType::ftBCD << 4 << 2 << "123.4" << "";
        // An exact zero loses its sign, unlike the float zero further down.
        QTest::newRow("exact negative zero") << TFieldType::ftBCD << 4 << 1 << "-0.0" << "0.0";
        QTest::newRow("exact no number") << TFieldType::ftBCD << 9 << 2 << "-." << "";
        QTest::newRow("float") << TFieldType::ftFloat << 0 << 0 << "2,5" << "2.5";
        // A float's text reads back as the same double, the sign of a zero included.
        QTest::newRow("float negative zero") << TFieldType::ftFloat << 0 << 0 << "-0" << "-0";
        // Seventeen digits are needed here: printed with 15 the text would be 0.3, which reads
        // back as a different double.
        QTest::newRow("float past 15 digits") << TFieldType::ftFloat << 0 << 0 << "0.30000000000000004" << "0.30000000000000004";
        QTest::newRow("largest float") << TFieldType::ftFloat << 0 << 0 << "1.7976931348623157e308" << "1.7976931348623157e+308";
        QTest::newRow("subnormal float") << TFieldType::ftFloat << 0 << 0 << "5e-324" << "5e-324";
        QTest::newRow("date") << TFieldType::ftDate << 0 << 0 << "2024-02-29" << "2024-02-29";
        QTest::newRow("impossible date") << TFieldType::ftDate << 0 << 0 << "2023-02-29" << "";
        QTest::newRow("boolean") << TFieldType::ftBoolean << 0 << 0 << "t" << "True";
        // The 3 stands in the precision column, but the test uses it as the string's size.
        QTest::newRow("string too long") << TFieldType::ftString << 3 << 0 << "abcd" << "";
    }
    // Parses the text, then formats the value again and compares that with "stored", so one row
    // checks both directions.
    void editTextConversions()
    {
        QFETCH(TFieldType, type);
        QFETCH(QString, text);
        QFETCH(QString, stored);
        QFETCH(int, precision);
        QFETCH(int, scale);
        TkitoFieldDef definition{QStringLiteral("F"), type, 0, precision, scale};
        // The table has no column for a size, so string rows pass it as the precision.
        if (type == TFieldType::ftString)
            definition.size = definition.precision;
        QVariant value;
        try {
            // Only the parsing is inside the try, so a KitoError from FormatValue can't pass for
            // an expected refusal.
            value = TkitoField::ParseText(definition, text);
        } catch (const KitoError&) {
            QVERIFY2(stored.isEmpty(), "a valid text was refused");
            return;
        }
        QVERIFY2(!stored.isEmpty(), "an invalid text was accepted");
        QCOMPARE(TkitoField::FormatValue(type, value), stored);
        // The text alone wouldn't show in which type the number is held, so the 64-bit type is
        // checked as well.
        if (type == TFieldType::ftLargeint)
            QCOMPARE(value.typeId(), QMetaType::LongLong);
    }

    void emptyTextIsNull()
    {
        QVERIFY(TkitoField::ParseText({QStringLiteral("N"), TFieldType::ftInteger}, QStringLiteral("  ")).isNull());
    }

    // Standing on the last record doesn't set Eof; only a step past it does. RecNo counts from 0,
    // so the second record is 1.
    void beginAndEndMarks()
    {
        TkitoMemoryDataSet data(sampleFields());
        data.AppendRecord({1, QStringLiteral("one")});
        data.AppendRecord({2, QStringLiteral("two")});
        data.Open();
        QVERIFY(data.Bof() && !data.Eof());
        data.Next();
        QVERIFY(!data.Bof() && !data.Eof());
        // The field is defined as NAME, so the lookup has to ignore case.
        QCOMPARE(data.FindField(QStringLiteral("name"))->DisplayText(), QStringLiteral("two"));
        data.Next(); // past the last: Eof, still on it
        QVERIFY(data.Eof());
        QCOMPARE(data.RecNo(), 1);
        data.First();
        data.Prior();
        QVERIFY(data.Bof());
        QCOMPARE(data.RecNo(), 0);
    }

    void emptyDatasetIsAtBothEnds()
    {
        TkitoMemoryDataSet data(sampleFields());
        data.Open();
        QVERIFY(data.IsEmpty());
        // There is no current record to delete, and that is an error rather than a silent no-op.
        QVERIFY_THROWS_EXCEPTION(KitoError, data.Delete());
    }

    void editPostAndCancel()
    {
        TkitoMemoryDataSet data(sampleFields());
        data.AppendRecord({1, QStringLiteral("one"), QStringLiteral("1.00")});
        data.Open();
        // The spy starts after Open, so the change of state on opening isn't counted.
        QSignalSpy states(&data, &TkitoDataSet::stateChanged);
        QVERIFY_THROWS_EXCEPTION(KitoError, data.Field(1)->SetEditText(QStringLiteral("x"))); // browsing
        data.Edit();
        QCOMPARE(data.State(), TDataSetState::dsEdit);
        data.Field(1)->SetEditText(QStringLiteral("uno"));
        data.Cancel();
        // Cancel brings back the value from before Edit, and the dataset can be edited again at
        // once.
        QCOMPARE(data.Field(1)->EditText(), QStringLiteral("one"));
        data.Edit();
        data.Field(2)->SetEditText(QStringLiteral("2.5"));
        data.Post();
        // PRICE has scale 2, so 2.5 is padded to 2.50 on its way into the record.
        QCOMPARE(data.StoredValue(0, 2).toString(), QStringLiteral("2.50"));
        // Edit, Cancel, Edit and Post give one signal each; the refused SetEditText gives none.
        QCOMPARE(states.count(), 4);
    }

    void postRunsTheUpdateHandlersAndMayBeRefused()
    {
        TkitoMemoryDataSet data(sampleFields());
        data.Open();
        QObject control;
        // ID is required and the test never sets it elsewhere, so Post can succeed only if this
        // handler runs before the required values are checked.
        data.AddUpdateHandler(&control, [&data] { data.Field(0)->SetEditText(QStringLiteral("7")); });
        // The values arrive in field order, with NAME at index 1. Throwing is how the callback
        // refuses the record.
        data.BeforePost = [](const QList<QVariant>& values) {
            if (values[1].isNull())
                throw KitoError("NAME is missing");
        };
        data.Insert();
        QVERIFY_THROWS_EXCEPTION(KitoError, data.Post());
        QCOMPARE(data.State(), TDataSetState::dsInsert); // refused: still inserting
        data.Field(1)->SetEditText(QStringLiteral("seven"));
        data.Post();
        QCOMPARE(data.RecordCount(), 1);
        QCOMPARE(data.StoredValue(0, 0).toLongLong(), 7);
    }

    // With neither a handler nor a BeforePost, the missing ID alone makes Post fail. Cancel then
    // drops the record being inserted, so the count is 0.
    void requiredFieldMustHaveAValue()
    {
        TkitoMemoryDataSet data(sampleFields());
        data.Open();
        data.Insert();
        QVERIFY_THROWS_EXCEPTION(KitoError, data.Post());
        data.Cancel();
        QCOMPARE(data.RecordCount(), 0);
    }

    void readOnlyRefusesChanges()
    {
        TkitoMemoryDataSet data(sampleFields());
        // A record is loaded so that Delete is refused for being read-only; on an empty dataset it
        // would throw anyway.
        data.AppendRecord({1});
        data.SetReadOnly(true);
        data.Open();
        QVERIFY(!data.CanModify());
        QVERIFY_THROWS_EXCEPTION(KitoError, data.Edit());
        QVERIFY_THROWS_EXCEPTION(KitoError, data.Delete());
    }

    void movingPostsAModifiedRecord()
    {
        TkitoMemoryDataSet data(sampleFields());
        data.AppendRecord({1, QStringLiteral("a")});
        data.AppendRecord({2, QStringLiteral("b")});
        data.Open();
        data.Edit();
        data.Field(1)->SetEditText(QStringLiteral("changed"));
        // No Post is called: Next has to store the pending edit in record 0 before it leaves it.
        data.Next();
        QCOMPARE(data.StoredValue(0, 1).toString(), QStringLiteral("changed"));
        // After Next the second record is current, so this removes "b" and leaves one.
        data.Delete();
        QCOMPARE(data.RecordCount(), 1);
    }
};

// The dataset needs no event loop or window, so no application object is created.
QTEST_APPLESS_MAIN(DataSetTest)
#include "tst_TkitoDataSet.moc"
