// The data grid's rules that need no database: the wildcard matcher, the column filters and
// their evaluation order, which SELECT texts are editable, the layout stream and the statements
// row edits are posted with, and the table report's and form page's layout rules.
#include "data/CompactRow.h"
#include "data/DataRoles.h"
#include "data/GridFilter.h"
#include "data/GridLayout.h"
#include "data/GridProxyModel.h"
#include "data/MaskedTimeText.h"
#include "data/QueryTable.h"
#include "data/WildMatch.h"
#include "fb/SqlDate.h"
#include "fb/TimeOfDay.h"
#include "support/EventWaits.h"
#include "model/RowPostStatements.h"

#include <QRandomGenerator>
#include <QStandardItemModel>
#include "data/ReportLayout.h"
#include "model/MetadataError.h"

#include <QScopeGuard>
#include <QtTest>

using namespace data;
using kito::TFieldType;

namespace {

// The matcher as first written: plain backtracking with one flag for the whole call. Slow on
// long texts, but the reference for short ones.
bool referenceFound = false;
// The recursion's result travels through referenceFound as well as the return value: once a branch
// has matched, the flag stays true for the rest of the call, so it must be false on entry. For
// "A*C" against "AXYZC" the equal A's are consumed, the star then tries "C" against the C at the
// end of "XYZC", and the two equal remainders give true.
bool referenceMatch(const QString& a, const QString& b)
{
    const QString star = QStringLiteral("*");
    // A lone star on either side matches whatever is left on the other, the empty text included.
    // Both sides are treated as patterns, so wildcards in the text count as well.
    if (a == star || b == star || a == b)
        return true;
    // After this test both texts have at least one character, which is what lets the code below
    // index a[0] and b[0].
    if ((a.isEmpty() && b != star) || (b.isEmpty() && a != star))
        return false;
    const auto literal = [](QChar c) { return c != u'*' && c != u'?'; };
    // Two different plain characters end this branch at once. The false returned here does not
    // undo a match found by an earlier branch, as the callers combine it with the flag.
    if (literal(a[0]) && literal(b[0]) && a[0] != b[0])
        return false;
    // The star is tried against each position of b where the rest of a could begin: a wildcard, or
    // the character that follows the star. For "*C" against "XYZC" the plain comparison picks only
    // the position of the C.
    if (a[0] == u'*') {
        for (qsizetype i = 0; i < b.size(); ++i) {
            // The call stands left of the || so that it runs even when a match is already known,
            // and so that the flag is read after the nested calls have had their chance to set it.
            if (b[i] == u'*' || b[i] == u'?' || (a.size() > 1 && b[i] == a[1]))
                referenceFound = referenceMatch(a.mid(1), b.mid(i)) || referenceFound;
        }
    } else if (b[0] == u'*') {
        // The mirror case, a star in the second text, walks the first one. The first branch takes
        // precedence when both texts begin with a star.
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (a[i] == u'*' || a[i] == u'?' || (b.size() > 1 && a[i] == b[1]))
                referenceFound = referenceMatch(a.mid(i), b.mid(1)) || referenceFound;
        }
    } else if (a[0] == b[0] || a[0] == u'?' || b[0] == u'?') {
        // Without a star in front, one character is consumed on each side; a question mark
        // therefore stands for exactly one character.
        referenceFound = referenceMatch(a.mid(1), b.mid(1)) || referenceFound;
    }
    // The shared flag is returned, not the result of this level alone, so a match in any branch of
    // the loops above is passed up.
    return referenceFound;
}

// The entry point for the tests: it clears the flag left by the call before and folds the
// wildcards of both texts first. Calling referenceMatch directly a second time could return a
// stale true.
bool reference(const QString& a, const QString& b)
{
    referenceFound = false;
    return referenceMatch(NormalizeWildcards(a), NormalizeWildcards(b));
}

// Text, typed value and kind are given separately because the operations use different ones: a
// text operation on 10 sees "10", while "is greater" than "9" must compare the number.
FilterValue integerField(qint64 value)
{
    return {QString::number(value), value, CompareKind::Integer};
}

// A stored integer column value (SMALLINT, INTEGER or BIGINT, with its scale) as the filters see it.
FilterValue storedIntegerField(int sqlType, int scale, qint64 value)
{
    // The description alone tells the decoder how to read the raw bytes: the type gives the width
    // and the scale the decimal point. A SQL_LONG of 1250 with scale -2 is 12.50.
    fb::ColumnInfo column;
    column.sqlType = sqlType;
    column.scale = scale;
    column.length = sqlType == SQL_SHORT ? 2 : (sqlType == SQL_LONG ? 4 : 8);
    // The narrowed copies are named variables because a pointer to one of them is used until the
    // byte array has copied the data. The value must fit the chosen type, or the cast changes it.
    const qint16 shortValue = qint16(value);
    const qint32 longValue = qint32(value);
    const void* bytes = sqlType == SQL_SHORT ? static_cast<const void*>(&shortValue)
                        : sqlType == SQL_LONG ? static_cast<const void*>(&longValue)
                                              : static_cast<const void*>(&value);
    // This constructor copies length bytes, so the result outlives the locals. Taking them from a
    // variable of the exact width, not from the front of the 64-bit one, keeps the picture right
    // whatever the machine's byte order.
    const QByteArray raw(static_cast<const char*>(bytes), column.length);
    return FilterValueOf(ValueDecoder(), raw, column);
}

// Copies the value's memory as it lies, in the machine's byte order, which is how the decoder is
// handed stored data here. The argument's type fixes the number of bytes, hence the explicit casts
// at the callers: qint16(32767) gives two bytes, a bare 32767 would give an int's four.
template <typename T>
QByteArray bytesOf(T value)
{
    return QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
}

// Goes through the program's own date encoding, so these fixtures and the decoder under test share
// one idea of the day number.
QByteArray storedDate(int year, int month, int day)
{
    return bytesOf(fb::SqlDate::encodeDate(QDate(year, month, day)));
}

// The last argument counts ten-thousandths of a second, the unit of ISC_TIME. 10:00:00 is stored
// as 360,000,000 and the last time of a day, 23:59:59.9999, as 863,999,999.
QByteArray storedTime(int hour, int minute, int second, int tenThousandths)
{
    return bytesOf(ISC_TIME(fb::TimeOfDay::fromParts(hour, minute, second, tenThousandths).fractions));
}

// A stored timestamp is the date's four bytes followed by the time's four, so joining the two
// pictures in this order is enough.
QByteArray storedTimestamp(int year, int month, int day, int hour, int minute, int second, int tenThousandths)
{
    return storedDate(year, month, day) + storedTime(hour, minute, second, tenThousandths);
}

// A stored value of a column of the type as the filters see it.
FilterValue storedField(int sqlType, const QByteArray& raw)
{
    // The length is taken from the bytes themselves, so a picture of the wrong size for its type
    // would go unnoticed here; the callers must pair type and helper correctly.
    fb::ColumnInfo column;
    column.sqlType = sqlType;
    column.length = int(raw.size());
    return FilterValueOf(ValueDecoder(), raw, column);
}

// A source model with the roles the proxy reads: one integer column N and one text column T.
std::unique_ptr<QStandardItemModel> numbers(const QList<int>& values)
{
    // The field names go into the header under their own role, because the proxy is told its
    // columns by name. The text column gets neither a sort key nor a typed value, so tests sort by
    // N and use T for text conditions.
    auto model = std::make_unique<QStandardItemModel>(int(values.size()), 2);
    model->setHeaderData(0, Qt::Horizontal, QStringLiteral("N"), FieldNameRole);
    model->setHeaderData(1, Qt::Horizontal, QStringLiteral("T"), FieldNameRole);
    for (int row = 0; row < values.size(); ++row) {
        // The items are created with plain new because setItem hands them to the model, which
        // deletes them.
        auto* number = new QStandardItem(QString::number(values[row]));
        number->setData(QString::number(values[row]), FilterTextRole);
        number->setData(qint64(values[row]), FilterValueRole);
        number->setData(qint64(values[row]), SortKeyRole);
        number->setData(int(CompareKind::Integer), CompareKindRole);
        model->setItem(row, 0, number);
        auto* text = new QStandardItem(QStringLiteral("row %1").arg(values[row]));
        text->setData(text->text(), FilterTextRole);
        text->setData(int(CompareKind::Text), CompareKindRole);
        model->setItem(row, 1, text);
    }
    return model;
}

// Reads the rows as the proxy presents them, after sorting and filtering, and identifies each by
// its filter value. An item without that role reads as 0.
QList<int> shown(const GridProxyModel& proxy)
{
    QList<int> values;
    for (int row = 0; row < proxy.rowCount(); ++row)
        values << proxy.index(row, 0).data(FilterValueRole).toInt();
    return values;
}

// Builds a stream of 16-bit words, low byte first: 35000 is 0x88B8 and becomes the bytes B8 88.
// Bits above the sixteenth are dropped.
QByteArray words(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (const int value : values) {
        bytes.append(char(value & 0xFF));
        bytes.append(char((value >> 8) & 0xFF));
    }
    return bytes;
}

} // namespace

// The tests follow Qt Test's pairing: a slot named like another with _data added fills a table,
// and the other slot runs once per row, fetching its columns by name and type. Enum values travel
// through the tables as ints and are cast back in the test. All slots share one process, so those
// that change the default locale put it back before they return.
class GridRulesTest : public QObject {
    Q_OBJECT
private slots:
    // The expected widths follow characters * 7 + 4, with the wider of label and field deciding:
    // "DESCRIPTION" has 11 characters against a width of 5, so 11 * 7 + 4 = 81, and a width of 20
    // beats "NAME" for 144.
    void printColumnWidth_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("displayWidth");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("width");
        QTest::newRow("label wider") << int(TFieldType::ftString) << 5 << "DESCRIPTION" << 81;
        QTest::newRow("width wider") << int(TFieldType::ftString) << 20 << "NAME" << 144;
        // Dates and times get a fixed 14 characters, more than the display width of 10 that is
        // passed in.
        QTest::newRow("date") << int(TFieldType::ftDate) << 10 << "D" << 14 * 7 + 4;
        QTest::newRow("time") << int(TFieldType::ftTime) << 10 << "T" << 14 * 7 + 4;
        // The 24 characters are the length of the longest printed timestamp, such as "31.12.9999
        // 23:59:59.9999"; the passed width of 18 would cut its fraction.
        QTest::newRow("timestamp") << int(TFieldType::ftDateTime) << 18 << "T" << 24 * 7 + 4;
        // A memo or blob prints as a marker, not its content, and "(MEMO)" and "(BLOB)" are both
        // six characters long, so the field's own width of 10 is ignored.
        QTest::newRow("memo") << int(TFieldType::ftMemo) << 10 << "M" << 6 * 7 + 4;
        QTest::newRow("blob") << int(TFieldType::ftBlob) << 10 << "BIN" << 6 * 7 + 4;
        // The cap applies to the finished width and not to the character count: 684 - 4 = 680 is
        // no multiple of 7.
        QTest::newRow("capped") << int(TFieldType::ftString) << 32000 << "S" << 684;
        // The display width comes from FieldDisplayWidth here, so the row checks the two functions
        // together. Eleven characters hold the longest 32-bit integer, -2147483648.
        QTest::newRow("integer") << int(TFieldType::ftInteger) << data::FieldDisplayWidth(TFieldType::ftInteger, 0)
                                 << "ID" << 11 * 7 + 4;
    }
    void printColumnWidth()
    {
        QFETCH(int, type);
        QFETCH(int, displayWidth);
        QFETCH(QString, label);
        QFETCH(int, width);
        QCOMPARE(data::PrintColumnWidth(TFieldType(type), displayWidth, label), width);
    }

    void printCellText_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        // The case of the marker carries the information: "(Memo)" for NULL and "(MEMO)" for a
        // filled one, and the same for blobs. Changing the spelling would make the two states look
        // alike on paper.
        QTest::newRow("null memo") << int(TFieldType::ftMemo) << QVariant() << "(Memo)";
        QTest::newRow("filled memo") << int(TFieldType::ftMemo) << QVariant(QStringLiteral("notes")) << "(MEMO)";
        QTest::newRow("null blob") << int(TFieldType::ftBlob) << QVariant() << "(Blob)";
        QTest::newRow("filled blob") << int(TFieldType::ftBlob) << QVariant(QByteArray("\x01\x02")) << "(BLOB)";
        // A float is padded to three decimals but not cut to them: 2.5 prints as "2.500", while
        // two thirds in the next row keeps all the digits it needs.
        QTest::newRow("float") << int(TFieldType::ftFloat) << QVariant(2.5) << "2.500";
        QTest::newRow("float with more decimals") << int(TFieldType::ftFloat) << QVariant(2.0 / 3.0)
                                                  << "0.6666666666666666";
        QTest::newRow("null float") << int(TFieldType::ftFloat) << QVariant() << "";
        QTest::newRow("timestamp") << int(TFieldType::ftDateTime)
                                   << QVariant(QDateTime(QDate(2024, 2, 29), QTime(13, 5, 59)))
                                   << "29.02.2024 13:05:59";
        // The value comes as text because QTime stops at milliseconds and would lose the fourth
        // digit of .9999. Only the date part is rearranged; the fraction has to survive unchanged.
        QTest::newRow("timestamp's exact text") << int(TFieldType::ftDateTime)
                                                << QVariant(QStringLiteral("9999-12-31 23:59:59.9999"))
                                                << "31.12.9999 23:59:59.9999";
        QTest::newRow("time's exact text") << int(TFieldType::ftTime) << QVariant(QStringLiteral("23:59:59.9999"))
                                           << "23:59:59.9999";
        // A fraction loses its trailing zeros, and an all-zero one goes together with its point:
        // .0000 leaves "08:05:00" and .5000 in the next row leaves ".5".
        QTest::newRow("time without a fraction") << int(TFieldType::ftTime) << QVariant(QStringLiteral("08:05:00.0000"))
                                                 << "08:05:00";
        QTest::newRow("time's fraction") << int(TFieldType::ftTime) << QVariant(QStringLiteral("08:05:00.5000"))
                                         << "08:05:00.5";
        // A value that does arrive as QTime prints its milliseconds too, so both forms of a time
        // follow the same rule.
        QTest::newRow("typed time") << int(TFieldType::ftTime) << QVariant(QTime(23, 59, 59, 999)) << "23:59:59.999";
        QTest::newRow("date") << int(TFieldType::ftDate) << QVariant(QDate(2001, 12, 3)) << "03.12.2001";
        // The year is padded to four digits, so the first year prints as 0001.
        QTest::newRow("first date") << int(TFieldType::ftDate) << QVariant(QDate(1, 1, 1)) << "01.01.0001";
        // Padding to three decimals would turn this into 0.000, so a value that small keeps its
        // exponent form.
        QTest::newRow("tiny float") << int(TFieldType::ftFloat) << QVariant(1e-307) << "1e-307";
        // The sign of a negative zero is kept and no decimals are added, unlike 2.5 above.
        QTest::newRow("negative zero") << int(TFieldType::ftFloat) << QVariant(-0.0) << "-0";
        QTest::newRow("null date") << int(TFieldType::ftDate) << QVariant() << "";
        // An exact number is passed as text and must come out untouched: its 18 digits are more
        // than a double can hold reliably.
        QTest::newRow("exact stays exact") << int(TFieldType::ftBCD) << QVariant(QStringLiteral("1234567890123456.78"))
                                           << "1234567890123456.78";
        // The largest 64-bit integer shows whether the value takes a detour through a double,
        // which would print it as ...808.
        QTest::newRow("bigint") << int(TFieldType::ftLargeint) << QVariant(qint64(9223372036854775807LL))
                                << "9223372036854775807";
        QTest::newRow("boolean") << int(TFieldType::ftBoolean) << QVariant(false) << "False";
        // The trailing blank is part of the value and must not be trimmed.
        QTest::newRow("string") << int(TFieldType::ftString) << QVariant(QStringLiteral("as is ")) << "as is ";
        // A printed row is one line: line breaks and tabs show as their pictures, not obeyed.
        QTest::newRow("line breaks and a tab") << int(TFieldType::ftString)
                                               << QVariant(QStringLiteral("a\r\nb\rc\td")) << "a\u240D\u240Ab\u240Dc\u2409d";
        QTest::newRow("null string") << int(TFieldType::ftString) << QVariant() << "";
        // A byte array in a string column prints as lower-case hexadecimal, two digits per byte.
        // The leading 00 and the FF check that it is not read as text.
        QTest::newRow("bytes") << int(TFieldType::ftString) << QVariant(QByteArray::fromHex("00FF10203040506A"))
                               << "00ff10203040506a";
        // Eight zero bytes are a value of eight bytes, not an empty text, so sixteen digits are
        // expected.
        QTest::newRow("zero bytes") << int(TFieldType::ftString) << QVariant(QByteArray(8, '\0')) << "0000000000000000";
    }
    void printCellText()
    {
        QFETCH(int, type);
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(data::PrintCellText(TFieldType(type), value), text);
    }

    // A grid cell shows a time's fraction of a second whatever the display mask: in its
    // milliseconds, after its seconds, or after its minutes; a value without one as the mask has it.
    void maskedTimesShowTheirFraction_data()
    {
        // The expected texts all follow one rule: a fraction is shown wherever the mask shows a
        // time, even if the mask has no place for it, and a value without a fraction is shown just
        // as the mask says.
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("text");
        // A time without a date is passed with 1899-12-30, the same zero day that the comparisons
        // further down place time values on.
        const QDate zero(1899, 12, 30);
        QTest::newRow("first tick") << "hh:mm:ss" << zero << "00:00:00.0001" << "00:00:00.0001";
        QTest::newRow("last tick") << "hh:mm:ss" << zero << "23:59:59.9999" << "23:59:59.9999";
        QTest::newRow("half a second") << "hh:mm:ss" << zero << "12:30:15.5" << "12:30:15.5";
        QTest::newRow("whole second") << "hh:mm:ss" << zero << "23:59:59" << "23:59:59";
        // The mask has "mm" twice: the first is the month and gives 01, the one after the hours is
        // the minutes and gives 00.
        QTest::newRow("first instant") << "mm/dd/yyyy hh:mm:ss" << QDate(1, 1, 1) << "00:00:00.0001"
                                       << "01/01/0001 00:00:00.0001";
        // Three millisecond digits cannot show one ten-thousandth, so the field grows to four
        // digits. A half second in the next row fits and keeps the three digits the mask asks for,
        // zeros included.
        QTest::newRow("milliseconds") << "hh:mm:ss.zzz" << zero << "00:00:00.0001" << "00:00:00.0001";
        QTest::newRow("milliseconds, half") << "hh:mm:ss.zzz" << zero << "12:30:15.5" << "12:30:15.500";
        // Putting the fraction straight after the minutes would read as a fraction of a minute, so
        // the seconds the mask leaves out are added first: "08:05" becomes "08:05:00.0001".
        QTest::newRow("no seconds") << "hh:mm" << zero << "08:05:00.0001" << "08:05:00.0001";
        // "nn" stands for minutes as well and must trigger the same addition; the single "h" keeps
        // the hour without a leading zero.
        QTest::newRow("no seconds, nn") << "h:nn" << zero << "8:05:30.25" << "8:05:30.25";
        // Seconds alone do not override the mask: with no fraction the 30 seconds stay hidden.
        QTest::newRow("no seconds, whole") << "hh:mm" << zero << "08:05:30" << "08:05";
        // The fraction belongs directly behind the seconds' digits and before the quoted letter:
        // "30.25s", not "30s.25".
        QTest::newRow("quoted") << "hh'h'mm'm'ss's'" << zero << "08:05:30.25" << "08h05m30.25s";
        // A mask with no time part shows no time, so here the fraction is left out too.
        QTest::newRow("no time") << "dd.mm.yyyy" << QDate(9999, 12, 31) << "23:59:59.9999" << "31.12.9999";
    }
    void maskedTimesShowTheirFraction()
    {
        QFETCH(QString, mask);
        QFETCH(QDate, date);
        QFETCH(QString, time);
        QFETCH(QString, text);
        const auto value = fb::TimeOfDay::fromString(time);
        // The parsed time is dereferenced below, so a row whose time text cannot be read has to
        // stop here.
        QVERIFY(value);
        QCOMPARE(data::MaskedDateTimeText(mask, date, *value), text);
    }

    // The text for a column too narrow for the fixed three decimals.
    void printCellNarrowText_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("single");
        QTest::addColumn<QString>("text");
        // With three fixed decimals this value would need over 300 digits; the narrow form falls
        // back on an exponent.
        QTest::newRow("largest double") << int(TFieldType::ftFloat) << QVariant(1.797e308) << false << "1.797e+308";
        QTest::newRow("negative zero") << int(TFieldType::ftFloat) << QVariant(-0.0) << false << "-0";
        // 0.1f widened to a double is about 0.10000000149. The flag tells the function that the
        // column is single precision, so it writes just the digits that a float needs.
        QTest::newRow("single precision") << int(TFieldType::ftFloat) << QVariant(double(0.1f)) << true << "0.1";
        // The lowest 64-bit value is written as a subtraction because 9223372036854775808 without
        // its sign does not fit a signed 64-bit literal. Types other than float are printed in
        // full even in the narrow form.
        QTest::newRow("not a float") << int(TFieldType::ftLargeint) << QVariant(qint64(-9223372036854775807LL - 1))
                                     << false << "-9223372036854775808";
    }
    void printCellNarrowText()
    {
        QFETCH(int, type);
        QFETCH(QVariant, value);
        QFETCH(bool, single);
        QFETCH(QString, text);
        QCOMPARE(data::PrintCellNarrowText(TFieldType(type), value, single), text);
    }

    void zoomItemsAndScaleCaptions()
    {
        QStringList captions;
        QList<int> tags;
        for (const data::ZoomItem& item : data::ZoomItems()) {
            captions << item.caption;
            tags << item.tag;
        }
        QCOMPARE(captions, QStringList({"200%", "150%", "100%", "75%", "50%", "25%", "10%", "Page Width", "Whole Page",
                                        "Two Pages"}));
        // For the first seven items the tag is the percentage itself; 147, 69 and 73 mark the
        // three fitting modes. Both share one number range, so a percentage equal to one of these
        // three would be taken for a mode.
        QCOMPARE(tags, QList<int>({200, 150, 100, 75, 50, 25, 10, 147, 69, 73}));
        QCOMPARE(data::ZoomModeOfTag(75), data::ZoomMode::Percent);
        QCOMPARE(data::ZoomModeOfTag(69), data::ZoomMode::WholePage);
        QCOMPARE(data::ZoomModeOfTag(73), data::ZoomMode::TwoPages);
        QCOMPARE(data::ZoomModeOfTag(147), data::ZoomMode::PageWidth);
        // A percent item shows its own figure and ignores the scale passed in: 75% although the
        // scale is 0.1.
        QCOMPARE(data::ScaleCaption(data::ZoomItems()[3], 0.1), QStringLiteral("75%"));
        // A fitting mode shows the scale it resulted in, cut to whole percent and not rounded:
        // 0.4799 is 47.99 percent and shows as 47%.
        QCOMPARE(data::ScaleCaption(data::ZoomItems()[8], 0.4799), QStringLiteral("47%"));
        QCOMPARE(data::ScaleCaption(data::ZoomItems()[7], 1.5), QStringLiteral("150%"));
        QCOMPARE(data::PrintFooterText(2), QStringLiteral("- 2 -"));
    }

    void reportPages_data()
    {
        // The five numbers of an expected page are the page number, the first row, the row count,
        // the first column and the column count. {2, 3, 3, 0, 1} is page 2 with rows 3 to 5 of
        // column 0.
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<data::ReportPage>>("pages");
        // 100 high: 20 header + 20 footer leave 60, three rows of 18.
        QTest::newRow("one page") << QList<int>{100, 100} << 3 << QList<data::ReportPage>{{1, 0, 3, 0, 2}};
        // Three rows take 54 of the 60 units and a fourth would need 72, so seven rows fall into 3
        // + 3 + 1.
        QTest::newRow("rows break") << QList<int>{100} << 7
                                    << QList<data::ReportPage>{{1, 0, 3, 0, 1}, {2, 3, 3, 0, 1}, {3, 6, 1, 0, 1}};
        // Two columns of 150 fill the width of 300 exactly and still fit; the third starts a new
        // page. All column pages of a group of rows come before the next rows, so page 2 repeats
        // rows 0 to 2 with column 2 and page 3 goes on with row 3.
        QTest::newRow("columns split over") << QList<int>{150, 150, 150} << 4
                                            << QList<data::ReportPage>{{1, 0, 3, 0, 2}, {2, 0, 3, 2, 1},
                                                                       {3, 3, 1, 0, 2}, {4, 3, 1, 2, 1}};
        // A column wider than the page is placed alone on a page of its own, even though it does
        // not fit. Without that rule the layout could not get past it.
        QTest::newRow("too wide alone") << QList<int>{50, 684, 50} << 1
                                        << QList<data::ReportPage>{{1, 0, 1, 0, 1}, {2, 0, 1, 1, 1}, {3, 0, 1, 2, 1}};
        // An empty table still gives one page, with the column but no rows, so that there is
        // something to print.
        QTest::newRow("no rows") << QList<int>{100} << 0 << QList<data::ReportPage>{{1, 0, 0, 0, 1}};
    }
    void reportPages()
    {
        QFETCH(QList<int>, widths);
        QFETCH(int, rows);
        QFETCH(QList<data::ReportPage>, pages);
        // Every row of the table uses this one page size; the expected pages have to be worked out
        // again if a height or the width changes.
        const data::ReportGeometry geometry{.pageWidth = 300, .pageHeight = 100, .headerHeight = 20, .rowHeight = 18,
                                            .footerHeight = 20};
        QCOMPARE(data::LayoutReportPages(widths, rows, geometry), pages);
    }

    void formRows()
    {
        using Kind = data::FormRowKind;
        // The fixed metrics make the positions independent of any font. Each row's top depends on
        // the heights before it, so the kinds are mixed to have each height show up in the next
        // row's position.
        const data::FormMetrics metrics{.labelHeight = 17, .focusOffset = 3, .editHeight = 21, .checkHeight = 17};
        const QList<data::FormRowGeometry> rows = data::LayoutFormRows(
            {Kind::TextEdit, Kind::Edit, Kind::Boolean, Kind::Memo, Kind::None, Kind::BinaryBlob}, metrics);
        QCOMPARE(rows.size(), 6);
        QCOMPARE(rows[0].top, 10);
        QCOMPARE(rows[0].label, QRect(5, 10, 200, 17));
        // The label ends at 5 + 200 = 205 and the box starts 3 further at 208; it ends at 253, and
        // the editor again starts 3 further at 256.
        QCOMPARE(rows[0].nullBox, QRect(208, 10, 45, 17));
        QCOMPARE(rows[0].editor, QRect(256, 10, 150, 38));
        // Rows are 5 apart, and the height of a row is that of its tallest part: the text editor's
        // 38 puts the second row at 53, where the label's 17 would have put it at 32.
        QCOMPARE(rows[1].top, 10 + 38 + 5);
        QCOMPARE(rows[1].editor.height(), 21);
        QCOMPARE(rows[2].top, rows[1].top + 21 + 5);
        // A boolean row is one check box that carries its own caption, so label and null box stay
        // empty rectangles and the box starts at the label's left edge.
        QVERIFY(rows[2].label.isNull());
        QVERIFY(rows[2].nullBox.isNull());
        QCOMPARE(rows[2].editor, QRect(5, rows[2].top, 250, 17));
        QCOMPARE(rows[3].top, rows[2].top + 17 + 5);
        // The memo's editor lies under its label and spans the row: 200 + 6 + 45 + 150 = 401 from
        // 5 reaches 406, the right edge of the ordinary editors at 256 + 150. The 6 is the two
        // gaps of 3.
        QCOMPARE(rows[3].editor, QRect(5, rows[3].top + 17, 200 + 6 + 45 + 150, 60));
        // A memo row takes its label and its editor together: from 101 the next top is 101 + 17 +
        // 60 + 5 = 183.
        QCOMPARE(rows[4].top, rows[3].top + 17 + 60 + 5);
        QVERIFY(rows[4].label.isNull() && rows[4].editor.isNull());
        // The row without controls moved on by the memo row's height again.
        QCOMPARE(rows[5].top, rows[4].top + 17 + 60 + 5);
        // After the full-width memo and the empty row, the editor is back in the ordinary editor
        // column.
        QCOMPARE(rows[5].editor.left(), 256);
    }

    void wildMatch_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matches");
        QTest::newRow("prefix star") << "A*" << "ABC" << true;
        QTest::newRow("suffix star") << "*C" << "ABC" << true;
        QTest::newRow("question mark") << "A?C" << "ABC" << true;
        // There is no implied star at the end: after "AB" the remaining C has nothing to match it.
        QTest::newRow("whole text must match") << "AB" << "ABC" << false;
        QTest::newRow("lone star, empty text") << "*" << "" << true;
        QTest::newRow("empty pattern") << "" << "A" << false;
        QTest::newRow("?* folds to a star") << "A?*" << "A" << true;
        QTest::newRow("star in the middle") << "A*C" << "AXYZC" << true;
        QTest::newRow("star in the middle, wrong end") << "A*C" << "AXYZD" << false;
        // The star in the text stands for "BC" of the pattern. The match is symmetric, so a field
        // value that contains a wildcard character can match more than its literal text.
        QTest::newRow("wildcards in the text") << "ABC" << "A*" << true;
        QTest::newRow("equal texts") << "X?Y" << "X?Y" << true;
        QTest::newRow("two question marks need two characters") << "A??" << "AB" << false;
        QTest::newRow("both empty") << "" << "" << true;
    }
    void wildMatch()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QFETCH(bool, matches);
        QCOMPARE(WildMatch(pattern, text), matches);
        // The reference is held against the same hand-written answers, so that the random
        // comparison below does not rest on an unchecked model.
        QCOMPARE(reference(pattern, text), matches);
    }

    void wildMatchAgreesWithBacktrackingOnShortTexts()
    {
        // The fixed seed makes each run draw the same texts, so a failing pair can be reproduced.
        QRandomGenerator random(20261214);
        // Half of the characters are wildcards and just two are letters, so that matches, near
        // misses and adjacent wildcards all turn up often in short texts.
        const QString alphabet = QStringLiteral("AB*?");
        const auto make = [&](int length) {
            QString text;
            for (int i = 0; i < length; ++i)
                text += alphabet[int(random.bounded(alphabet.size()))];
            return text;
        };
        for (int round = 0; round < 4000; ++round) {
            // The lengths run from 0 to 6, since bounded excludes its argument; that includes
            // empty texts and keeps the backtracking short. Two separate statements fix the order
            // of the draws, which function arguments would leave open.
            const QString a = make(int(random.bounded(7)));
            const QString b = make(int(random.bounded(7)));
            QVERIFY2(WildMatch(a, b) == reference(a, b), qPrintable(a + QLatin1String(" / ") + b));
        }
    }

    void wildMatchAnswersAtOnceOnLongTexts()
    {
        // Builds "*A" twenty times and then "*B". The text of A's offers an enormous number of
        // ways to place the twenty letters, and each of them fails only at the B.
        QString pattern;
        for (int i = 0; i < 20; ++i)
            pattern += QStringLiteral("*A");
        pattern += QStringLiteral("*B");
        const QString text(10000, QLatin1Char('A'));
        // Backtracking over twenty stars would not end in a lifetime.
        const testsupport::Watchdog watchdog("matching twenty stars against 10,000 characters");
        // The watchdog must be in place before this line, as a matcher that backtracks would not
        // come back from it.
        QVERIFY(!WildMatch(pattern, text));
        // With a B at the end the same pattern has to match, so a matcher that simply gives up on
        // long texts would fail here.
        QVERIFY(WildMatch(pattern, text + QLatin1Char('B')));
    }

    void filterOperations_data()
    {
        // The operations are written as plain numbers on purpose of the test's reach: the rows fix
        // the numeric value of each operation they use, and renumbering the enum would break them.
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("passes");
        // "Equals" compares the whole text, and it is the star that lets "abc*" cover the rest of
        // "ABCDEF".
        QTest::newRow("equals is a wildcard match, case-insensitive") << 1 << "ABCDEF" << "abc*" << true;
        QTest::newRow("do not equals") << 2 << "ABCDEF" << "abc*" << false;
        QTest::newRow("starting at") << 7 << "Orvandale" << "ORV" << true;
        // An empty value starts, ends or is contained in nothing here, unlike QString's own
        // startsWith, which accepts it. The negated operations are plain opposites, so "not
        // starting at" an empty value passes each row.
        QTest::newRow("starting at an empty value") << 7 << "Orvandale" << "" << false;
        QTest::newRow("not starting at an empty value") << 8 << "Orvandale" << "" << true;
        QTest::newRow("finished by") << 9 << "Orvandale" << "DALE" << true;
        // A value longer than the field must fail cleanly, without reaching before the field's
        // first character.
        QTest::newRow("finished by, longer value") << 9 << "dale" << "xdale" << false;
        QTest::newRow("not finished by") << 10 << "Orvandale" << "dale" << false;
        QTest::newRow("contains") << 11 << "Orvandale" << "VAN" << true;
        QTest::newRow("contains an empty value") << 11 << "Orvandale" << "" << false;
        QTest::newRow("do not contains") << 12 << "Orvandale" << "xyz" << true;
        QTest::newRow("text greater, ordinal") << 3 << "b" << "a" << true;
        // An operation number that is not known leaves the row visible instead of hiding it.
        QTest::newRow("unknown operation passes") << 99 << "x" << "y" << true;
    }
    void filterOperations()
    {
        QFETCH(int, operation);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(bool, passes);
        // For a text column the text and the typed value are the same string. The last argument of
        // the match below is the case sensitivity, off in this table.
        const FilterValue text{field, field, CompareKind::Text};
        QCOMPARE(MatchFilterValue(text, value, FilterOperation(operation), false), passes);
    }

    // A condition filter whose ordering operation has a value its column cannot compare is
    // refused, naming the column and the value; the text operations take any value. A number is
    // read as the grid writes it in the locale: "1,500" is 1500 under C and "1.500" under de_DE,
    // while "1,5" under C and "1.5" under de_DE are no numbers, never 1.5 or 15.
    void filterValuesAColumnCannotCompareAreRefused_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("operation2");
        QTest::addColumn<QString>("value1");
        QTest::addColumn<QString>("value2");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("named"); // the value the message names
        const int none = int(FilterOperation::None);
        const int less = int(FilterOperation::Less);
        // Takes the enum and the plain strings and converts them to the column types in one place,
        // since the stream of a table row must supply exactly the declared types in order.
        const auto add = [](const char* name, const char* locale, CompareKind kind, int operation2, const char* value1,
                            const char* value2, bool refused, const char* named) {
            QTest::newRow(name) << QString::fromLatin1(locale) << int(kind) << operation2 << QString::fromUtf8(value1)
                                << QString::fromUtf8(value2) << refused << QString::fromUtf8(named);
        };
        add("double, no number", "C", CompareKind::Float, none, "abc", "", true, "abc");
        add("double, decimal comma", "de_DE", CompareKind::Float, none, "1,5", "", false, "");
        add("double, decimal point where the comma is one", "de_DE", CompareKind::Float, none, "1.5", "", true, "1.5");
        add("double, comma where the point is one", "C", CompareKind::Float, none, "1,5", "", true, "1,5");
        add("double, grouped as the grid shows it", "C", CompareKind::Float, none, "1,500", "", false, "");
        add("double, exponent", "C", CompareKind::Float, none, "-1e-307", "", false, "");
        // An empty value is no number either and is refused; the message then names it as a pair
        // of quotes with nothing between.
        add("double, empty", "C", CompareKind::Float, none, "", "", true, "");
        add("integer, no number", "C", CompareKind::Integer, none, "12a", "", true, "12a");
        add("integer, grouped as the grid shows it", "C", CompareKind::Integer, none, "1,500", "", false, "");
        add("integer, grouped in German", "de_DE", CompareKind::Integer, none, "1.500", "", false, "");
        add("decimal, decimal comma", "de_DE", CompareKind::Decimal, none, "-0,25", "", false, "");
        // Group marks and the decimal mark may appear together as long as the groups are right:
        // "1.000,5" is 1000.5. In the next row "10.00,5" has a group of two digits and is refused,
        // not read as 1000.5.
        add("decimal, grouped", "de_DE", CompareKind::Decimal, none, "1.000,5", "", false, "");
        add("decimal, grouped wrongly", "de_DE", CompareKind::Decimal, none, "10.00,5", "", true, "10.00,5");
        // The second value is checked when its operation is set: "1" is fine, so the message has
        // to name "x".
        add("decimal, second value", "C", CompareKind::Decimal, less, "1", "x", true, "x");
        add("date, no such day", "C", CompareKind::DateTime, none, "2025-02-30", "", true, "2025-02-30");
        add("date, day first", "C", CompareKind::DateTime, none, "31.12.9999 23:59:59.9999", "", false, "");
        // A date column accepts a time alone, and both conditions of the filter are checked this
        // way.
        add("time alone", "C", CompareKind::DateTime, less, "00:00:00.0001", "23:59", false, "");
        add("text", "C", CompareKind::Text, none, "abc", "", false, "");
    }
    void filterValuesAColumnCannotCompareAreRefused()
    {
        QFETCH(QString, locale);
        QFETCH(int, kind);
        QFETCH(int, operation2);
        QFETCH(QString, value1);
        QFETCH(QString, value2);
        QFETCH(bool, refused);
        QFETCH(QString, named);
        // A default-constructed QLocale is a copy of the current default, so this must come before
        // setDefault.
        const QLocale saved;
        QLocale::setDefault(QLocale(locale));
        // The guard restores the locale on every way out, including the early return of a failing
        // QCOMPARE or QVERIFY, so a failure here does not spill into later tests.
        const auto restoreLocale = qScopeGuard([saved] { QLocale::setDefault(saved); });
        FilterData filter;
        filter.kind = FilterKind::Condition;
        // The first operation is an ordering one in all rows, so value1 is checked in each of
        // them.
        filter.operation1 = FilterOperation::Greater;
        filter.operation2 = FilterOperation(operation2);
        filter.value1 = value1;
        filter.value2 = value2;
        const QString problem = FilterValueProblem(filter, CompareKind(kind), QStringLiteral("PRICE"));
        QCOMPARE(!problem.isEmpty(), refused);
        if (!refused)
            return;
        // The quotes are part of the search, so that the message has to hold the exact value and
        // not just a longer one that contains it.
        QVERIFY2(problem.contains(QStringLiteral("\"PRICE\"")) && problem.contains(QLatin1Char('"') + named + QLatin1Char('"')),
                 qPrintable(problem));
        // The same value in a text operation is a pattern, not a number.
        filter.operation1 = filter.operation2 = FilterOperation::Contains;
        QVERIFY(FilterValueProblem(filter, CompareKind(kind), QStringLiteral("PRICE")).isEmpty());
    }

    void typedComparisons()
    {
        // A value that is no number is refused before a filter is set (above); should one reach
        // the comparison, "is greater" compares it with 0.
        QVERIFY(MatchFilterValue(integerField(5), QStringLiteral("x"), FilterOperation::Greater, false));
        QVERIFY(!MatchFilterValue(integerField(-5), QStringLiteral("x"), FilterOperation::Greater, false));
        // Numbers compare by value, not by text ("10" > "9").
        QVERIFY(MatchFilterValue(integerField(10), QStringLiteral("9"), FilterOperation::Greater, false));
        // The text has trailing zeros that the number does not, so the comparisons below can tell
        // which of the two is used.
        const FilterValue money{QStringLiteral("12.5000"), 12.5, CompareKind::Float};
        QVERIFY(MatchFilterValue(money, QStringLiteral("12.4"), FilterOperation::Greater, false));
        // A blank inside is no grouping mark here: "1 2.6" is no number (compared as 0), not 12.6.
        QVERIFY(!MatchFilterValue(money, QStringLiteral("1 2.6"), FilterOperation::LessOrEqual, false));
        QVERIFY(MatchFilterValue(money, QStringLiteral("12.5"), FilterOperation::LessOrEqual, false));
        {
            const QLocale saved;
            QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
            const auto restoreLocale = qScopeGuard([saved] { QLocale::setDefault(saved); });
            QVERIFY(MatchFilterValue(money, QStringLiteral("12,4"), FilterOperation::Greater, false));
            // This is the telling check: if "12,6" were not understood it would count as 0, and
            // 12.5 would pass as greater. The check with "12,4" alone would pass either way.
            QVERIFY(!MatchFilterValue(money, QStringLiteral("12,6"), FilterOperation::Greater, false));
        }
        const FilterValue day{QStringLiteral("2026-12-14"), QDateTime(QDate(2026, 12, 14), QTime(0, 0)),
                              CompareKind::DateTime};
        QVERIFY(MatchFilterValue(day, QStringLiteral("2026-12-01"), FilterOperation::Greater, false));
        // With slashes the month comes first; the ISO form with hyphens in the line above is read
        // as well.
        QVERIFY(MatchFilterValue(day, QStringLiteral("12/15/2026"), FilterOperation::Less, false));
        // Case sensitivity applies to every operation.
        const FilterValue name{QStringLiteral("Abc"), QStringLiteral("Abc"), CompareKind::Text};
        // With case sensitivity on, "ab" is no beginning of "Abc"; the next line shows the same
        // pair passing with it off.
        QVERIFY(!MatchFilterValue(name, QStringLiteral("ab"), FilterOperation::StartsWith, true));
        QVERIFY(MatchFilterValue(name, QStringLiteral("ab"), FilterOperation::StartsWith, false));
    }

    // The value of a number column is typed as the grid shows numbers in the locale: "equals"
    // without a wildcard finds the number written grouped or not, with the locale's decimal mark;
    // a pattern or a text operation reads the locale's decimal mark as the number's point.
    void numberFiltersReadTheGridsForm_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("sqlType");
        QTest::addColumn<int>("scale");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("passes");
        const auto add = [](const char* name, const char* locale, int sqlType, int scale, const QByteArray& stored,
                            FilterOperation operation, const char* value, bool passes) {
            QTest::newRow(name) << QString::fromLatin1(locale) << sqlType << scale << stored << int(operation)
                                << QString::fromLatin1(value) << passes;
        };
        // The casts matter: each picture must have the width of the SQL type it is paired with in
        // the rows below, as the column length is taken from its size.
        const QByteArray smallint = bytesOf(qint16(32767));
        const QByteArray thousand = bytesOf(qint32(1000));
        const QByteArray numeric = bytesOf(qint64(1234)); // NUMERIC(18,2) 12.34
        // The double already holds 12.34, so the scale of -2 given with it must not shift the
        // value again. The 64-bit integer above holds 1234 and does need the scale.
        const QByteArray dialectOne = bytesOf(12.34);    // a dialect-1 NUMERIC(15,2), held in a double
        add("C, equals as the grid groups it", "C", SQL_SHORT, 0, smallint, FilterOperation::Equals, "32,767", true);
        add("C, equals ungrouped", "C", SQL_SHORT, 0, smallint, FilterOperation::Equals, "32767", true);
        add("C, not equals as the grid groups it", "C", SQL_SHORT, 0, smallint, FilterOperation::NotEquals, "32,767", false);
        // 1000 is not greater than "1,000" read as 1000. Had the comma been taken for a decimal
        // mark, or the text for no number, the row would pass.
        add("C, greater than itself grouped", "C", SQL_LONG, 0, thousand, FilterOperation::Greater, "1,000", false);
        add("de_DE, greater than itself grouped", "de_DE", SQL_LONG, 0, thousand, FilterOperation::Greater, "1.000", false);
        add("de_DE, greater or equal to itself grouped", "de_DE", SQL_LONG, 0, thousand, FilterOperation::GreaterOrEqual,
            "1.000", true);
        // The same characters mean something else in German: "1,000" is 1 there, so 1000 is
        // greater.
        add("de_DE, greater than one", "de_DE", SQL_LONG, 0, thousand, FilterOperation::Greater, "1,000", true);
        add("de_DE, exact numeric equals", "de_DE", SQL_INT64, -2, numeric, FilterOperation::Equals, "12,34", true);
        // The added zeros show that "equals" compares values here, as the texts "12.34" and
        // "12,3400" differ even with the marks exchanged.
        add("de_DE, exact numeric equals more zeros", "de_DE", SQL_INT64, -2, numeric, FilterOperation::Equals, "12,3400",
            true);
        add("de_DE, dialect-1 numeric equals", "de_DE", SQL_DOUBLE, -2, dialectOne, FilterOperation::Equals, "12,34", true);
        add("de_DE, dialect-1 numeric not equals", "de_DE", SQL_DOUBLE, -2, dialectOne, FilterOperation::NotEquals,
            "12,34", false);
        // The star makes this a pattern, which is matched against the field's text "12.34". That
        // text has a point, so the comma of the typed value must be translated first.
        add("de_DE, pattern", "de_DE", SQL_DOUBLE, -2, dialectOne, FilterOperation::Equals, "12,3*", true);
        add("de_DE, contains the decimal mark", "de_DE", SQL_INT64, -2, numeric, FilterOperation::Contains, ",34", true);
        add("de_DE, starts with", "de_DE", SQL_INT64, -2, numeric, FilterOperation::StartsWith, "12,", true);
        // Under C the comma is a group mark, and two digits behind it are no group, so the text is
        // no number and cannot equal 12.34.
        add("C, the German form is no such number", "C", SQL_INT64, -2, numeric, FilterOperation::Equals, "12,34", false);
    }
    void numberFiltersReadTheGridsForm()
    {
        QFETCH(QString, locale);
        QFETCH(int, sqlType);
        QFETCH(int, scale);
        QFETCH(QByteArray, stored);
        QFETCH(int, operation);
        QFETCH(QString, value);
        QFETCH(bool, passes);
        const QLocale saved;
        QLocale::setDefault(QLocale(locale));
        const auto restoreLocale = qScopeGuard([saved] { QLocale::setDefault(saved); });
        fb::ColumnInfo column;
        column.sqlType = sqlType;
        column.scale = scale;
        column.length = int(stored.size());
        // The locale is already set when the field is built and when it is matched, so both steps
        // run under the same one.
        const FilterValue field = FilterValueOf(ValueDecoder(), stored, column);
        QCOMPARE(MatchFilterValue(field, value, FilterOperation(operation), false), passes);
    }

    // A date, time or timestamp typed as the grid shows it (its default masks) without a wildcard
    // is that value for "equals": the grid's "12/14/2026" finds the day, "10:00:00" the time that
    // the field holds as 10:00:00.0000. A pattern still matches the field's text.
    void dateFiltersReadTheGridsForm_data()
    {
        QTest::addColumn<int>("sqlType");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("passes");
        const auto add = [](const char* name, int sqlType, const QByteArray& stored, FilterOperation operation,
                            const char* value, bool passes) {
            QTest::newRow(name) << sqlType << stored << int(operation) << QString::fromUtf8(value) << passes;
        };
        const QByteArray day = storedDate(2026, 12, 14);
        const QByteArray ten = storedTime(10, 0, 0, 0);
        const QByteArray last = storedTime(23, 59, 59, 9999);
        const QByteArray stamp = storedTimestamp(2026, 12, 14, 10, 0, 0, 0);
        // The last 5 is five ten-thousandths, .0005, which lies below a millisecond.
        const QByteArray fraction = storedTimestamp(2026, 12, 14, 10, 0, 0, 5);
        add("date as the grid shows it", SQL_TYPE_DATE, day, FilterOperation::Equals, "12/14/2026", true);
        add("date as the grid shows it, not equals", SQL_TYPE_DATE, day, FilterOperation::NotEquals, "12/14/2026", false);
        add("another date", SQL_TYPE_DATE, day, FilterOperation::Equals, "12/15/2026", false);
        add("another date, not equals", SQL_TYPE_DATE, day, FilterOperation::NotEquals, "12/15/2026", true);
        add("date, day first", SQL_TYPE_DATE, day, FilterOperation::Equals, "14.12.2026", true);
        add("date, ISO", SQL_TYPE_DATE, day, FilterOperation::Equals, "2026-12-14", true);
        // With a star the value is matched as text, against the ISO form the field's text has, not
        // the grid's month-first form.
        add("date, pattern", SQL_TYPE_DATE, day, FilterOperation::Equals, "2026-12-*", true);
        add("time as the grid shows it", SQL_TYPE_TIME, ten, FilterOperation::Equals, "10:00:00", true);
        add("time, other", SQL_TYPE_TIME, ten, FilterOperation::Equals, "10:00:01", false);
        add("last time of a day", SQL_TYPE_TIME, last, FilterOperation::Equals, "23:59:59.9999", true);
        // The fraction is neither dropped nor rounded: 23:59:59.9999 differs from the whole second
        // the user typed.
        add("last time of a day, rounded", SQL_TYPE_TIME, last, FilterOperation::Equals, "23:59:59", false);
        add("timestamp as the grid shows it", SQL_TIMESTAMP, stamp, FilterOperation::Equals, "12/14/2026 10:00:00", true);
        add("timestamp with a fraction as the grid shows it", SQL_TIMESTAMP, fraction, FilterOperation::Equals,
            "12/14/2026 10:00:00.0005", true);
        add("timestamp with a fraction is not its second", SQL_TIMESTAMP, fraction, FilterOperation::Equals,
            "12/14/2026 10:00:00", false);
        // A date typed alone means midnight of that day, and the field holds ten o'clock.
        add("timestamp is not its day", SQL_TIMESTAMP, stamp, FilterOperation::Equals, "12/14/2026", false);
        // An empty picture marks NULL in this table. "Not equals" in the next row accepts NULL,
        // unlike SQL, where comparing NULL with <> is not true.
        add("NULL equals no date", SQL_TYPE_DATE, QByteArray(), FilterOperation::Equals, "12/14/2026", false);
        add("NULL is not that date", SQL_TYPE_DATE, QByteArray(), FilterOperation::NotEquals, "12/14/2026", true);
    }
    void dateFiltersReadTheGridsForm()
    {
        QFETCH(int, sqlType);
        QFETCH(QByteArray, stored);
        QFETCH(int, operation);
        QFETCH(QString, value);
        QFETCH(bool, passes);
        fb::ColumnInfo column;
        column.sqlType = sqlType;
        // The length is set from the type because the NULL rows have no bytes to measure.
        column.length = sqlType == SQL_TIMESTAMP ? 8 : 4;
        // The NULL field is put together by hand: no text and an empty value, but still the date
        // kind, so that the date rules apply to it.
        const FilterValue field = stored.isEmpty() ? FilterValue{QString(), fb::ParameterValue(), CompareKind::DateTime}
                                                   : FilterValueOf(ValueDecoder(), stored, column);
        QCOMPARE(field.kind, CompareKind::DateTime);
        QCOMPARE(MatchFilterValue(field, value, FilterOperation(operation), false), passes);
    }

    // Integers and NUMERIC/DECIMAL values compare with the typed value exactly: neighbours at
    // the ends of 64 bits stay apart, whatever the value's length or form.
    void exactNumbersCompareExactly_data()
    {
        QTest::addColumn<int>("sqlType");
        QTest::addColumn<int>("scale");
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("passes");
        constexpr qint64 Max = std::numeric_limits<qint64>::max();
        constexpr qint64 Min = std::numeric_limits<qint64>::min();
        const auto add = [](const char* name, int sqlType, int scale, qint64 stored, FilterOperation operation,
                            const char* value, bool passes) {
            QTest::newRow(name) << sqlType << scale << stored << int(operation) << QString::fromLatin1(value) << passes;
        };
        // This is the largest 64-bit integer with four decimals. It and its neighbour below become
        // the same double, so any comparison that passes through a double sees them as equal and
        // fails these rows.
        const char* top = "922337203685477.5807";
        const char* belowTop = "922337203685477.5806";
        add("numeric top is greater than its neighbour", SQL_INT64, -4, Max, FilterOperation::Greater, belowTop, true);
        add("numeric neighbour is less than the top", SQL_INT64, -4, Max - 1, FilterOperation::Less, top, true);
        add("numeric top is not less or equal to its neighbour", SQL_INT64, -4, Max, FilterOperation::LessOrEqual,
            belowTop, false);
        add("numeric neighbour is not greater or equal to the top", SQL_INT64, -4, Max - 1,
            FilterOperation::GreaterOrEqual, top, false);
        add("numeric top equals itself", SQL_INT64, -4, Max, FilterOperation::Equals, top, true);
        add("numeric neighbour does not equal the top", SQL_INT64, -4, Max - 1, FilterOperation::Equals, top, false);
        // At the negative end the order of the digits turns round: ...5808 is the lowest value and
        // thus less than ...5807.
        add("numeric bottom is less than its neighbour", SQL_INT64, -4, Min, FilterOperation::Less,
            "-922337203685477.5807", true);
        add("numeric bottom is not greater than itself", SQL_INT64, -4, Min, FilterOperation::Greater,
            "-922337203685477.5808", false);
        add("numeric bottom is greater or equal to itself", SQL_INT64, -4, Min, FilterOperation::GreaterOrEqual,
            "-922337203685477.5808", true);
        // The typed value has more digits than 64 bits can hold. Cutting it to the column's four
        // decimals would make the two equal, and "less" would fail.
        add("numeric below a value longer than 64 bits", SQL_INT64, -4, Max, FilterOperation::Less,
            "922337203685477.58070000001", true);
        // The stored 1250 is 12.50, so the two sides have to be brought to one scale before they
        // are compared.
        add("numeric against equal text of another scale", SQL_LONG, -2, 1250, FilterOperation::LessOrEqual, "12.5", true);
        add("numeric against a comma and blanks", SQL_SHORT, -1, 125, FilterOperation::Greater, " 1 2,49", true);
        // 1.25e1 is 12.5, the same as the stored value, so "less" is false.
        add("numeric against an exponent", SQL_LONG, -2, 1250, FilterOperation::Less, "1.25e1", false);
        // The stored value is -0.0001, just below the 0 that a text without a number counts as.
        add("numeric against a value that is no number", SQL_INT64, -4, -1, FilterOperation::Less, "x", true);
        add("bigint top is greater than its neighbour", SQL_INT64, 0, Max, FilterOperation::Greater,
            "9223372036854775806", true);
        add("bigint neighbour is less than the top", SQL_INT64, 0, Max - 1, FilterOperation::Less,
            "9223372036854775807", true);
        // The typed value is one past the largest 64-bit integer. Clamping it to the top would
        // make it equal, wrapping would make it negative, and both would wrongly pass "greater or
        // equal".
        add("bigint top is less than a value past 64 bits", SQL_INT64, 0, Max, FilterOperation::GreaterOrEqual,
            "9223372036854775808", false);
        // The fraction decides: dropping the .5 would leave two equal numbers and fail "less".
        add("bigint neighbour is less than a fraction above it", SQL_INT64, 0, Max - 1, FilterOperation::Less,
            "9223372036854775806.5", true);
        add("bigint neighbour does not equal the top", SQL_INT64, 0, Max - 1, FilterOperation::Equals,
            "9223372036854775807", false);
    }
    void exactNumbersCompareExactly()
    {
        QFETCH(int, sqlType);
        QFETCH(int, scale);
        QFETCH(qint64, stored);
        QFETCH(int, operation);
        QFETCH(QString, value);
        QFETCH(bool, passes);
        const FilterValue field = storedIntegerField(sqlType, scale, stored);
        QCOMPARE(MatchFilterValue(field, value, FilterOperation(operation), false), passes);
    }

    // Floats compare as the double held, dates and times to the ten-thousandth of a second the
    // server keeps, from the first day of year 1 to the last of 9999.
    void typedValuesCompareExactly_data()
    {
        QTest::addColumn<int>("sqlType");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("passes");
        const auto add = [](const char* name, int sqlType, const QByteArray& stored, FilterOperation operation,
                            const char* value, bool passes) {
            QTest::newRow(name) << sqlType << stored << int(operation) << QString::fromLatin1(value) << passes;
        };
        // Negative zero differs from zero in its bits but not in its value, so the comparison has
        // to be numeric.
        const QByteArray negativeZero = bytesOf(-0.0);
        // The smallest positive double, about 4.9e-324, must not be flushed to zero. "1e-323"
        // reads as twice that, the next subnormal up.
        const QByteArray subnormal = bytesOf(std::numeric_limits<double>::denorm_min());
        add("negative zero is not less than zero", SQL_DOUBLE, negativeZero, FilterOperation::Less, "0", false);
        add("negative zero is greater or equal to zero", SQL_DOUBLE, negativeZero, FilterOperation::GreaterOrEqual,
            "0", true);
        add("subnormal is greater than zero", SQL_DOUBLE, subnormal, FilterOperation::Greater, "0", true);
        add("subnormal is less than a bigger subnormal", SQL_DOUBLE, subnormal, FilterOperation::Less, "1e-323", true);
        const QByteArray firstDay = storedDate(1, 1, 1);
        const QByteArray lastDay = storedDate(9999, 12, 31);
        add("first day is less than the next", SQL_TYPE_DATE, firstDay, FilterOperation::Less, "0001-01-02", true);
        add("first day is not greater than itself", SQL_TYPE_DATE, firstDay, FilterOperation::Greater, "0001-01-01",
            false);
        add("last day is greater than the day before", SQL_TYPE_DATE, lastDay, FilterOperation::Greater, "12/30/9999",
            true);
        // A stored date counts as midnight of its day, so one ten-thousandth of a second later is
        // already greater.
        add("last day is less than its first instant after midnight", SQL_TYPE_DATE, lastDay, FilterOperation::Less,
            "9999-12-31 00:00:00.0001", true);
        // The two instants differ in the fourth digit of the second; cut to milliseconds both
        // would be .999 and compare as equal.
        const QByteArray lastInstant = storedTimestamp(9999, 12, 31, 23, 59, 59, 9999);
        const QByteArray beforeLast = storedTimestamp(9999, 12, 31, 23, 59, 59, 9998);
        add("last instant is greater than its neighbour", SQL_TIMESTAMP, lastInstant, FilterOperation::Greater,
            "9999-12-31 23:59:59.9998", true);
        add("neighbour is less than the last instant", SQL_TIMESTAMP, beforeLast, FilterOperation::Less,
            "9999-12-31 23:59:59.9999", true);
        add("neighbour is not greater or equal to the last instant", SQL_TIMESTAMP, beforeLast,
            FilterOperation::GreaterOrEqual, "9999-12-31 23:59:59.9999", false);
        add("last instant is less or equal to itself", SQL_TIMESTAMP, lastInstant, FilterOperation::LessOrEqual,
            "9999-12-31 23:59:59.9999", true);
        const QByteArray firstInstant = storedTimestamp(1, 1, 1, 0, 0, 0, 1);
        add("first instant is greater than midnight", SQL_TIMESTAMP, firstInstant, FilterOperation::Greater,
            "0001-01-01 00:00:00.0000", true);
        add("first instant is less than a tenth of a millisecond more", SQL_TIMESTAMP, firstInstant,
            FilterOperation::Less, "0001-01-01 00:00:00.0002", true);
        // The digits after the point are a decimal fraction: ".1" is 1000 ten-thousandths. Read as
        // a count of 1 it would equal the stored value, and "less" would fail.
        add("timestamp against a shorter fraction", SQL_TIMESTAMP, firstInstant, FilterOperation::Less,
            "0001-01-01 00:00:00.1", true);
        // An unreadable value does not end the comparison; whatever it is taken for lies after the
        // first instant of year 1.
        add("timestamp against an unreadable value", SQL_TIMESTAMP, firstInstant, FilterOperation::Less, "x", true);
        const QByteArray lastTime = storedTime(23, 59, 59, 9999);
        add("time is greater than its neighbour", SQL_TYPE_TIME, lastTime, FilterOperation::Greater, "23:59:59.9998",
            true);
        add("time equals itself", SQL_TYPE_TIME, lastTime, FilterOperation::GreaterOrEqual, "23:59:59.9999", true);
        // A time column is compared as a moment on 1899-12-30, so midnight of 1899-12-31 is later
        // than even its last tick.
        add("time is less than the next day", SQL_TYPE_TIME, lastTime, FilterOperation::Less, "1899-12-31", true);
    }
    void typedValuesCompareExactly()
    {
        QFETCH(int, sqlType);
        QFETCH(QByteArray, stored);
        QFETCH(int, operation);
        QFETCH(QString, value);
        QFETCH(bool, passes);
        QCOMPARE(MatchFilterValue(storedField(sqlType, stored), value, FilterOperation(operation), false), passes);
    }

    void conditionsJoin_data()
    {
        QTest::addColumn<bool>("andJoin");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("passes");
        // First condition "is greater" 10, second "is less" 20.
        QTest::newRow("OR, second condition") << false << 5 << true;
        // 25 passes just the first condition and 5 in the row before just the second; with OR
        // either is enough, and the AND rows reuse both numbers to show the opposite.
        QTest::newRow("OR, first condition") << false << 25 << true;
        QTest::newRow("AND, both") << true << 15 << true;
        QTest::newRow("AND, only the second") << true << 5 << false;
        QTest::newRow("AND, only the first") << true << 25 << false;
    }
    void conditionsJoin()
    {
        QFETCH(bool, andJoin);
        QFETCH(int, value);
        QFETCH(bool, passes);
        // No field name is needed, as AcceptsCondition is given the value directly and no proxy
        // looks up a column.
        FilterData filter;
        filter.kind = FilterKind::Condition;
        filter.operation1 = FilterOperation::Greater;
        filter.value1 = QStringLiteral("10");
        filter.operation2 = FilterOperation::Less;
        filter.value2 = QStringLiteral("20");
        filter.andJoin = andJoin;
        QCOMPARE(AcceptsCondition(filter, integerField(value)), passes);
    }

    void firstTenFollowsTheSortAndCountsAfreshOnRefilter()
    {
        QList<int> values;
        // The source runs from 30 down to 1, so ten rows taken in source order would be 30 to 21
        // and could not pass for the ten smallest.
        for (int i = 30; i > 0; --i)
            values << i;
        const auto source = numbers(values);
        GridProxyModel proxy;
        // The proxy does not own its source. The source is declared first and so destroyed last,
        // after the proxy has gone.
        proxy.setSourceModel(source.get());
        QVERIFY(proxy.sortByField(QStringLiteral("N"), true));
        // The sort has to come first, since the ten are counted off in the order shown at this
        // moment.
        proxy.setFirstTen(QStringLiteral("N"));
        QCOMPARE(shown(proxy), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
        // Every refilter counts from zero again: still ten rows.
        proxy.refilter();
        // Refiltering twice shows that the count does not carry over: if it did, the rows would
        // find the ten places already used up.
        proxy.refilter();
        QCOMPARE(proxy.rowCount(), 10);
        // Records that arrive later count on: the ten are taken.
        source->appendRow({new QStandardItem(), new QStandardItem()});
        // The new record has no sort key and would sort before all the others, yet it does not
        // push its way into the ten.
        QCOMPARE(proxy.rowCount(), 10);
        // Choosing it again restarts the count, in the order shown now.
        QVERIFY(proxy.sortByField(QStringLiteral("N"), false));
        proxy.setFirstTen(QStringLiteral("N"));
        // The descending order now in force gives ten other rows, beginning with 30.
        QCOMPARE(shown(proxy).first(), 30);
        QCOMPARE(proxy.rowCount(), 10);
        proxy.removeFilter(QStringLiteral("N"));
        // All 30 original records and the one appended are back.
        QCOMPARE(proxy.rowCount(), 31);
    }

    void filtersAreEvaluatedInOrderAndShowRowsInEdit()
    {
        const auto source = numbers({5, 15, 25, 35});
        GridProxyModel proxy;
        proxy.setSourceModel(source.get());
        FilterData range;
        // The join is left at its default here, and the result {15, 25} shows that this is AND:
        // with OR all four values would pass.
        range.fieldName = QStringLiteral("N");
        range.operation1 = FilterOperation::Greater;
        range.value1 = QStringLiteral("10");
        range.operation2 = FilterOperation::Less;
        range.value2 = QStringLiteral("30");
        proxy.setConditionFilter(range);
        QCOMPARE(shown(proxy), (QList<int>{15, 25}));
        FilterData text;
        text.fieldName = QStringLiteral("T");
        text.operation1 = FilterOperation::Equals;
        text.value1 = QStringLiteral("*5");
        text.operation2 = FilterOperation::NotContains;
        text.value2 = QStringLiteral("2");
        proxy.setConditionFilter(text);
        // A row has to pass the filters of both columns. "row 25" ends in 5 but contains a 2, and
        // "row 35" fails the range on N.
        QCOMPARE(shown(proxy), (QList<int>{15}));
        // Setting the column's filter again keeps one entry per column.
        range.andJoin = false;
        // With OR the range accepts all four values, as 5 is below 30 and the others are above 10.
        // The text filter still removes 25, which leaves 5, 15 and 35.
        proxy.setConditionFilter(range);
        QCOMPARE(proxy.filters().size(), 2);
        QCOMPARE(shown(proxy), (QList<int>{5, 15, 35}));
        proxy.clearFilters();
        QCOMPARE(proxy.rowCount(), 4);
    }

    void nullsSortFirst()
    {
        const auto source = numbers({3, 1, 2});
        // Only the sort key is cleared. The filter value stays 3, so the row can still be
        // recognised in the list shown() returns.
        source->item(0, 0)->setData(QVariant(), SortKeyRole);
        GridProxyModel proxy;
        proxy.setSourceModel(source.get());
        proxy.sortByField(QStringLiteral("N"), true);
        QCOMPARE(shown(proxy), (QList<int>{3, 1, 2}));
        // The marker is 1 for an ascending sort and 0 once the sort is cleared.
        QCOMPARE(proxy.sortMarker(), 1);
        proxy.clearSort();
        QCOMPARE(proxy.sortMarker(), 0);
        // A field that the header does not name is reported by false, so a caller can tell that
        // nothing was sorted.
        QVERIFY(!proxy.sortByField(QStringLiteral("MISSING"), true));
    }

    void editability_data()
    {
        // An empty table name in a row means that the query must be read-only. Editing needs each
        // result row to stand for one row of one table.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("table");
        // FROM has to be found as a whole word: a search for the letters would stop inside
        // FROM_ADDR, and inside DATE_FROM in the next row.
        QTest::newRow("column named like FROM") << "SELECT FROM_ADDR FROM T" << "T";
        QTest::newRow("DATE_FROM before FROM") << "select DATE_FROM, X from ORDERS where X > 1" << "ORDERS";
        QTest::newRow("WHERE on the next line") << "select * from customer\nwhere ID = 1" << "CUSTOMER";
        // An unquoted name is folded to upper case, as the server stores it. A quoted name keeps
        // its case and blanks, and a doubled quote inside it stands for one.
        QTest::newRow("lower-case name") << "select * from orders" << "ORDERS";
        QTest::newRow("quoted name with a blank") << "select * from \"My Table\" order by 1" << "My Table";
        QTest::newRow("quoted name with a quote") << "select * from \"it\"\"s\"" << "it\"s";
        // The alias is skipped over: the name wanted is the table's own, as it goes into the
        // statements that post an edit.
        QTest::newRow("alias") << "select c.ID from CUSTOMER c where c.ID > 0" << "CUSTOMER";
        QTest::newRow("alias with AS") << "select c.ID from CUSTOMER as c" << "CUSTOMER";
        // A FROM inside parentheses belongs to the subquery; the one at the outer level names the
        // table, so T is found and not Y.
        QTest::newRow("subquery in the select list") << "select ID, (select max(X) from Y) from T" << "T";
        QTest::newRow("subquery in WHERE") << "select * from T where ID in (select ID from U)" << "T";
        QTest::newRow("FIRST and SKIP") << "select first 10 skip 5 * from T" << "T";
        // Comments are skipped before anything is recognised, else the commented FROM would give
        // two tables and the trailing join would make the query read-only.
        QTest::newRow("comment between") << "select * /* from X, Y */ from T -- join U\n" << "T";
        QTest::newRow("FROM in a string") << "select 'from a, b' from T" << "T";
        QTest::newRow("union") << "select A from T union select A from U" << "";
        QTest::newRow("join") << "select * from T join U on T.ID = U.ID" << "";
        QTest::newRow("left join with alias") << "select * from T a left join U b on a.ID = b.ID" << "";
        QTest::newRow("comma") << "select * from T, U" << "";
        QTest::newRow("derived table") << "select * from (select * from T)" << "";
        // A name followed by arguments is a procedure's result and not a table that could be
        // updated.
        QTest::newRow("selectable procedure") << "select * from GET_ROWS(1)" << "";
        QTest::newRow("no FROM") << "select 1" << "";
        // Grouping, aggregates and DISTINCT fold several records into one row, so an edit could
        // not be traced back to a single record.
        QTest::newRow("group by") << "select A, count(*) from T group by A" << "";
        QTest::newRow("aggregate") << "select max(A) from T" << "";
        QTest::newRow("distinct") << "select distinct A from T" << "";
        QTest::newRow("not a select") << "update T set A = 1" << "";
        // The search must go on behind the WHERE clause: the UNION comes after a perfectly good
        // table and still rules out editing.
        QTest::newRow("where then union") << "select A from T where A > 1 union select A from U" << "";
    }
    void editability()
    {
        QFETCH(QString, sql);
        QFETCH(QString, table);
        const QueryTable found = FindQueryTable(sql);
        QCOMPARE(found.tableName, table);
        // The three results have to agree: a table name, editability and the lack of a reason come
        // together, so a read-only query can always be explained to the user.
        QCOMPARE(found.editable(), !table.isEmpty());
        QCOMPARE(found.readOnlyReason.isEmpty(), !table.isEmpty());
    }

    void layoutStreamRoundTrip()
    {
        GridLayout layout;
        layout.tabIndex = 1;
        // The last name has five characters but seven UTF-8 bytes, which separates a length
        // counted in bytes from one counted in characters.
        layout.columns = {{QStringLiteral("ID"), 64}, {QStringLiteral("NAME"), 180}, {QStringLiteral("Größe"), 40}};
        const auto bytes = SaveGridLayout(layout);
        QVERIFY(bytes);
        // The stream opens with 35000. Item 35010 has a length of 2 and the tab index; item 35020
        // has the number of columns, and then for each its width, the byte length of its name and
        // the name. A zero word ends it.
        QByteArray expected = words({35000, 35010, 2, 1, 35020, 3, 64, 2}) + "ID" + words({180, 4}) + "NAME"
            + words({40, 7}) + QStringLiteral("Größe").toUtf8() + words({0});
        QCOMPARE(*bytes, expected);
        QCOMPARE(LoadGridLayout(*bytes), std::optional<GridLayout>(layout));
        // Saving what was loaded must give the same bytes, so nothing is lost or reordered on the
        // way.
        QCOMPARE(SaveGridLayout(*LoadGridLayout(*bytes)), bytes);
    }

    void layoutStreamDamage()
    {
        // Empty or foreign streams are ignored.
        QVERIFY(!LoadGridLayout(QByteArray()));
        // The stream is well formed but for its first word, one less than 35000; that alone makes
        // it foreign.
        QVERIFY(!LoadGridLayout(words({34999, 35010, 2, 1, 0})));
        // B8 is the low byte of the opening word 35000, so the stream ends in the middle of its
        // very first word.
        QVERIFY(!LoadGridLayout(QByteArray("\xB8")));
        // Unknown items are skipped by their length.
        const auto skipped = LoadGridLayout(words({35000, 40000, 3}) + "xyz" + words({35010, 2, 2, 0}));
        QVERIFY(skipped);
        // Item 2 sits behind the unknown one; reading it correctly shows that exactly the three
        // bytes "xyz" were passed over.
        QCOMPARE(skipped->tabIndex, quint16(2));
        // A stream cut inside the second column keeps the first; one cut in a length word
        // keeps what came before it.
        const QByteArray whole = *SaveGridLayout({0, {{QStringLiteral("A"), 10}, {QStringLiteral("BBBB"), 20}}});
        // The cuts begin at 2 because the opening word has to be whole for the stream to be
        // recognised. Whatever else is missing, loading must give a layout and no more columns
        // than were saved.
        for (qsizetype cut = 2; cut < whole.size() - 2; ++cut) {
            const auto partial = LoadGridLayout(whole.left(cut));
            QVERIFY(partial);
            QVERIFY(partial->columns.size() <= 2);
        }
        // Four bytes less removes the closing word and the last two letters of "BBBB". A column
        // whose name is incomplete is dropped as a whole, not kept with a shortened name.
        const auto cut = LoadGridLayout(whole.left(whole.size() - 4));
        QCOMPARE(cut->columns, (QList<GridLayoutColumn>{{QStringLiteral("A"), 10}}));
        // A length beyond the end is not trusted.
        QCOMPARE(LoadGridLayout(words({35000, 40000, 60000, 1}))->columns.size(), 0);
    }

    void layoutSkipsDroppedColumns()
    {
        GridLayout layout;
        layout.columns = {{QStringLiteral("C"), 30}, {QStringLiteral("DROPPED"), 99}, {QStringLiteral("A"), 10}};
        // Each result is the column's index among the query's fields and its width, in the order
        // of the layout: C is field 2 and comes first. DROPPED has no field and is left out, and
        // B, which the layout does not know, is not placed.
        const QList<PlacedColumn> placed = PlaceGridLayout(layout, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        QCOMPARE(placed, (QList<PlacedColumn>{{2, 30}, {0, 10}}));
    }

    void postStatements()
    {
        using model::RowPostStatements;
        // Names are quoted where needed: the apostrophe and the mixed case call for it, NAME and
        // ID stand bare. The markers for the new values come before those for the keys, so
        // parameters must be bound in that order. The last argument is the SQL dialect.
        QCOMPARE(RowPostStatements::update(QStringLiteral("it's"), {QStringLiteral("NAME"), QStringLiteral("Mixed")},
                                           {QStringLiteral("ID")}, 3),
                 QStringLiteral("UPDATE \"it's\" SET NAME = ?, \"Mixed\" = ? WHERE ID = ?"));
        // The key columns are returned by the insert itself, so the new record can be found again
        // even when the server filled in its key.
        QCOMPARE(RowPostStatements::insert(QStringLiteral("T"), {QStringLiteral("A")}, {QStringLiteral("K1"), QStringLiteral("K2")}, 3),
                 QStringLiteral("INSERT INTO T (A) VALUES (?) RETURNING \"K1\", \"K2\""));
        // With no column set, an empty list of names and values would be no valid SQL, so DEFAULT
        // VALUES takes its place. RDB$DB_KEY stays unquoted.
        QCOMPARE(RowPostStatements::insert(QStringLiteral("T"), {}, {QStringLiteral("RDB$DB_KEY")}, 3),
                 QStringLiteral("INSERT INTO T DEFAULT VALUES RETURNING RDB$DB_KEY"));
        // A quote inside a name is doubled within the quoted form, so "My "T"" does not end early.
        QCOMPARE(RowPostStatements::remove(QStringLiteral("My \"T\""), {QStringLiteral("RDB$DB_KEY")}, 3),
                 QStringLiteral("DELETE FROM \"My \"\"T\"\"\" WHERE RDB$DB_KEY = ?"));
        // ORDER is upper case and plain but a reserved word, so it has to be quoted all the same.
        QCOMPARE(RowPostStatements::refresh(QStringLiteral("T"), {QStringLiteral("A"), QStringLiteral("ORDER")},
                                            {QStringLiteral("ID")}, 3),
                 QStringLiteral("SELECT A, \"ORDER\" FROM T WHERE ID = ?"));
        // Dialect 1 reads no quoted names: they stand bare, and a name that cannot is refused.
        QCOMPARE(RowPostStatements::update(QStringLiteral("T1"), {QStringLiteral("K1")}, {QStringLiteral("ID")}, 1),
                 QStringLiteral("UPDATE T1 SET K1 = ? WHERE ID = ?"));
        // The returned K1 stands bare here, where the dialect 3 statement above quotes it.
        QCOMPARE(RowPostStatements::insert(QStringLiteral("T1"), {QStringLiteral("A")}, {QStringLiteral("K1")}, 1),
                 QStringLiteral("INSERT INTO T1 (A) VALUES (?) RETURNING K1"));
        QCOMPARE(RowPostStatements::remove(QStringLiteral("T1"), {QStringLiteral("K1")}, 1),
                 QStringLiteral("DELETE FROM T1 WHERE K1 = ?"));
        QCOMPARE(RowPostStatements::refresh(QStringLiteral("T1"), {QStringLiteral("A")}, {QStringLiteral("K1")}, 1),
                 QStringLiteral("SELECT A FROM T1 WHERE K1 = ?"));
        // In dialect 1 a bare Mixed would be folded to upper case and mean another name, so the
        // call throws before a statement exists.
        QVERIFY_THROWS_EXCEPTION(model::MetadataError,
                                 RowPostStatements::update(QStringLiteral("T1"), {QStringLiteral("Mixed")}, {QStringLiteral("ID")}, 1));
        // The closing semicolon and line break are removed, as neither may stand inside the
        // parentheses. The query gets lines of its own, so a -- comment at its end cannot swallow
        // the closing parenthesis.
        QCOMPARE(RowPostStatements::countRows(QStringLiteral("select * from T;\n")),
                 QStringLiteral("select count(*) from (\nselect * from T\n)"));
    }
};

// This main creates a QCoreApplication and no GUI, so the tests run without a display. The
// generated file included after it is needed because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_GUILESS_MAIN(GridRulesTest)
#include "tst_gridrules.moc"
