// The generator's rules without a database: starting values, drawn values with a seeded
// generator, the INSERT text, the rule checks and the run loop over a recording host.
#include "datagen/core/GenerationRun.h"
#include "datagen/core/GeneratorHost.h"
#include "datagen/core/InsertStatement.h"
#include "datagen/core/RuleCheck.h"
#include "datagen/core/TTestField.h"
#include "datagen/core/ValueGenerator.h"
#include "datagen/core/ListLine.h"

#include <QtTest>

#include <map>

using namespace datagen;

namespace {

// Fixed, so the default date limits, 30 days to either side, are the same whenever the tests run.
const QDate today(2026, 12, 15);
// Enough to meet both ends of a small range: with 60 equally likely days, the chance that 2000
// draws miss a given one is about e to the power of -34.
constexpr int drawCount = 2000;

// Builds the rule for a column F through fromColumn, so each test starts from the defaults a real
// column would get. The length is in bytes; charLength matters for text columns.
TTestField rule(int type, int scale = 0, int length = 4, int charLength = 0)
{
    return TTestField::fromColumn({QStringLiteral("F"), type, scale, length, charLength, QString()}, today);
}

// Writes names as a dialect-3 database does: quoted when needed, inner quotes doubled.
QString dialect3Name(const QString& name)
{
    // Lower case fails the pattern, so a is written "a" while B stays bare.
    static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    if (plain.match(name).hasMatch())
        return name;
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// Dialect 1 has no quoted names, so people becomes PEOPLE.
QString dialect1Name(const QString& name)
{
    return name.toUpper();
}

// Keeps a log of the calls; fails an execute or a commit when told to.
class RecordingHost : public GeneratorHost {
public:
    // Calls in the order they came. Executes and parameters are kept apart below, so the log of a
    // 100-row run stays short enough to compare as a whole.
    QStringList calls;
    // The ids need not be consecutive; databaseListSkipsIdGaps relies on that.
    std::map<int, QString> aliases{{0, QStringLiteral("one")}, {1, QStringLiteral("two")}};
    QSet<int> connected{0, 1};
    // The number of the execute to refuse, counted from 1. With -1 none is refused, as executes
    // starts at 0 and only grows.
    int failExecuteAt = -1;
    int executes = 0;
    // Type code and value in the order they were set, row after row: with two columns, row r (from
    // 0) has entries 2r and 2r + 1.
    std::vector<std::pair<int, GeneratedValue>> parameters;

    // The number of databases, not the highest id: ids 0, 3 and 7 give 3.
    int databaseCount() override { return static_cast<int>(aliases.size()); }
    std::optional<QString> databaseAlias(int id) override
    {
        const auto found = aliases.find(id);
        // An id in a gap has no alias, which differs from an alias that is empty.
        return found == aliases.end() ? std::nullopt : std::optional<QString>(found->second);
    }
    QString databaseFile(int id) override { return QStringLiteral("/db%1.fdb").arg(id); }
    bool isConnected(int id) override { return connected.contains(id); }
    QString formatName(const QString& name, int) override { return dialect3Name(name); }
    QStringList tables(int) override { return {QStringLiteral("T")}; }
    // No columns are offered: the run tests pass their rules in directly.
    std::vector<ColumnDescription> columns(int, const QString&) override { return {}; }
    // The handle is the address of a member, distinct from the query's and not null; the int
    // behind it is never read.
    Handle newTransaction(int) override { calls << QStringLiteral("newTransaction"); return &m_transaction; }
    bool startTransaction(Handle) override { calls << QStringLiteral("start"); return true; }
    bool commit(Handle) override { calls << QStringLiteral("commit"); return true; }
    bool rollback(Handle) override { calls << QStringLiteral("rollback"); return true; }
    void freeTransaction(Handle) override { calls << QStringLiteral("freeTransaction"); }
    Handle newQuery(int, Handle) override { calls << QStringLiteral("newQuery"); return &m_query; }
    bool setSql(Handle, const QString& sql) override { calls << QStringLiteral("setSql ") + sql; return true; }
    bool prepare(Handle) override { calls << QStringLiteral("prepare"); return true; }
    bool setTypedParam(Handle, int index, int typeCode, const GeneratedValue& value) override
    {
        // The index is not recorded; the order of the entries stands for it.
        Q_UNUSED(index);
        parameters.emplace_back(typeCode, value);
        return true;
    }
    bool execute(Handle) override
    {
        // Counted before the comparison, so failExecuteAt = 50 lets 49 rows through and refuses
        // the fiftieth, which is still counted.
        ++executes;
        return executes != failExecuteAt;
    }
    void freeQuery(Handle) override { calls << QStringLiteral("freeQuery"); }
    // Gives the message only while the latest execute is the refused one, so a caller that asks at
    // any other moment gets an empty text.
    QString lastError() override { return executes == failExecuteAt ? QStringLiteral("check violated") : QString(); }

private:
    int m_transaction = 0;
    int m_query = 0;
};

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table first,
// and its partner then runs once for each row, reading the columns by name with QFETCH.
// initTestCase and cleanupTestCase run once, before and after the rest.
class tst_datagencore : public QObject {
    Q_OBJECT

private slots:
    // The lines of the tests are written the C way, whatever locale the test runs in.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    // Undoes the process-wide default set in initTestCase.
    void cleanupTestCase() { QLocale::setDefault(QLocale::system()); }
    void startingValues_data();
    void startingValues();
    void groupsFollowTypeAndMode_data();
    void groupsFollowTypeAndMode();
    void statementText_data();
    void statementText();
    void integersStayWithinLimits_data();
    void integersStayWithinLimits();
    void bigintReachesBeyond32Bits();
    void stringsHaveTheirLengthAndRange_data();
    void stringsHaveTheirLengthAndRange();
    void datesAndTimesStayWithinLimits();
    void floatsFollowDigitsAndPrecision();
    void exactNumbersKeepTheColumnsScale();
    void booleansTakeBothValues();
    void listModePicksLinesAndConverts_data();
    void listModePicksLinesAndConverts();
    void sameSeedSameValues();
    void listLinesReadOneWayInTheUsersLocale_data();
    void listLinesReadOneWayInTheUsersLocale();
    void checksRefuseListLinesTheColumnCannotHold_data();
    void checksRefuseListLinesTheColumnCannotHold();
    void checksRefuseUnusableRules_data();
    void checksRefuseUnusableRules();
    void databaseListSkipsIdGaps();
    void runPreparesOnceAndCommitsOnce();
    void failedRowRollsBackAndNamesServerMessage();
    void stopRollsBack();
    void zeroRowsCommitsAndReportsZero();
};

// A row gives a column as the catalogue describes it and the limits, length and parameter type its
// rule must start with.
void tst_datagencore::startingValues_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("byteLength");
    QTest::addColumn<int>("charLength");
    QTest::addColumn<qint64>("minimum");
    QTest::addColumn<qint64>("maximum");
    QTest::addColumn<int>("maximumLength");
    QTest::addColumn<int>("parameterType");

    QTest::newRow("smallint") << 7 << 0 << 2 << 0 << qint64(-32768) << qint64(32767) << 2 << 7;
    QTest::newRow("integer") << 8 << 0 << 4 << 0 << qint64(-2147483648LL) << qint64(2147483647) << 4 << 8;
    QTest::newRow("bigint") << 16 << 0 << 8 << 0 << std::numeric_limits<qint64>::min()
                            << std::numeric_limits<qint64>::max() << 8 << 16;
    // With a scale the integer limits stay 0, as the column is ruled by digits and precision
    // instead, and the value travels as text, type 37.
    QTest::newRow("scaled integer goes as exact text") << 8 << -2 << 4 << 0 << qint64(0) << qint64(0) << 4 << 37;
    QTest::newRow("scaled bigint goes as exact text") << 16 << -4 << 8 << 0 << qint64(0) << qint64(0) << 8 << 37;
    // The length a user may ask for counts characters: 80 bytes at up to four bytes each are 20
    // characters.
    QTest::newRow("utf8 varchar(20) by characters") << 37 << 0 << 80 << 20 << qint64(0) << qint64(0) << 20 << 37;
    QTest::newRow("char(5) in one-byte set") << 14 << 0 << 5 << 5 << qint64(0) << qint64(0) << 5 << 14;
}

// Besides the values of the row, checks the defaults that are the same for every type: fixed float
// on, character codes 32 to 127, dates 30 days around today and the whole day for times.
void tst_datagencore::startingValues()
{
    QFETCH(int, type);
    QFETCH(int, scale);
    QFETCH(int, byteLength);
    QFETCH(int, charLength);
    const TTestField field = rule(type, scale, byteLength, charLength);
    QFETCH(qint64, minimum);
    QCOMPARE(field.integerMinimum, minimum);
    QFETCH(qint64, maximum);
    QCOMPARE(field.integerMaximum, maximum);
    QFETCH(int, maximumLength);
    QCOMPARE(field.maximumLength, maximumLength);
    QFETCH(int, parameterType);
    QCOMPARE(field.parameterTypeCode(), parameterType);
    // The digits start from the byte length of the column, whatever its type: 4 for INTEGER, 80
    // for the VARCHAR row.
    QCOMPARE(field.floatDigits, byteLength);
    QVERIFY(field.fixedFloat);
    QCOMPARE(field.startCharCode, 32);
    QCOMPARE(field.endCharCode, 127);
    // 15 December less 30 days is 15 November, and plus 30 days is 14 January of the next year,
    // both at midnight.
    QCOMPARE(field.minimumDate, QDateTime(QDate(2026, 11, 15), QTime(0, 0)));
    QCOMPARE(field.maximumDate, QDateTime(QDate(2027, 1, 14), QTime(0, 0)));
    QCOMPARE(field.minimumTime, QTime(0, 0, 0));
    QCOMPARE(field.maximumTime, QTime(23, 59, 59));
}

// The group decides which constraints apply to a field. It depends on type, scale and mode
// together.
void tst_datagencore::groupsFollowTypeAndMode_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("group");

    // Passes the group as a plain int, so the enum need not be made known to Qt's meta-type
    // system.
    const auto g = [](ConstraintGroup group) { return static_cast<int>(group); };
    QTest::newRow("smallint") << 7 << 0 << 0 << g(ConstraintGroup::Integer);
    QTest::newRow("integer") << 8 << 0 << 0 << g(ConstraintGroup::Integer);
    QTest::newRow("bigint") << 16 << 0 << 0 << g(ConstraintGroup::Integer);
    // A negative scale moves an integer type from Integer to Float: the same type 8 is in Integer
    // two rows earlier with scale 0.
    QTest::newRow("numeric on integer") << 8 << -2 << 0 << g(ConstraintGroup::Float);
    QTest::newRow("numeric on bigint") << 16 << -2 << 0 << g(ConstraintGroup::Float);
    QTest::newRow("numeric on smallint") << 7 << -1 << 0 << g(ConstraintGroup::Float);
    QTest::newRow("float") << 10 << 0 << 0 << g(ConstraintGroup::Float);
    QTest::newRow("double") << 27 << 0 << 0 << g(ConstraintGroup::Float);
    QTest::newRow("date") << 12 << 0 << 0 << g(ConstraintGroup::Date);
    // A timestamp is limited by dates like a DATE; its time of day is a separate switch,
    // includeTime.
    QTest::newRow("timestamp") << 35 << 0 << 0 << g(ConstraintGroup::Date);
    QTest::newRow("time") << 13 << 0 << 0 << g(ConstraintGroup::Time);
    QTest::newRow("char") << 14 << 0 << 0 << g(ConstraintGroup::String);
    QTest::newRow("varchar") << 37 << 0 << 0 << g(ConstraintGroup::String);
    // Booleans and blobs have no limits to set.
    QTest::newRow("boolean") << 23 << 0 << 0 << g(ConstraintGroup::None);
    QTest::newRow("blob") << 261 << 0 << 0 << g(ConstraintGroup::None);
    // List mode goes before the type: an INTEGER that would be in Integer is in List.
    QTest::newRow("list mode") << 8 << 0 << 1 << g(ConstraintGroup::List);
}

void tst_datagencore::groupsFollowTypeAndMode()
{
    QFETCH(int, type);
    QFETCH(int, scale);
    TTestField field = rule(type, scale);
    QFETCH(int, mode);
    // Mode 1 is the list mode, as the last row of the table expects; the other rows use 0.
    field.generationType = static_cast<GenerationType>(mode);
    QFETCH(int, group);
    QCOMPARE(static_cast<int>(field.group()), group);
}

// Names are written by the formatter of the dialect, and the placeholders are numbered from 0 in
// field order, which is how parameters are later matched to columns.
void tst_datagencore::statementText_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<int>("dialect");
    QTest::addColumn<QString>("expected");

    QTest::newRow("dialect 3") << "T" << QStringList{"A", "B"} << 3 << "INSERT INTO T (A,B) VALUES (:_0,:_1)";
    // Quoting is decided name by name: the table and a need quotes, B does not.
    QTest::newRow("dialect 3 mixed case") << "My Table" << QStringList{"a", "B"} << 3
                                          << "INSERT INTO \"My Table\" (\"a\",B) VALUES (:_0,:_1)";
    QTest::newRow("dialect 1") << "people" << QStringList{"name", "age"} << 1
                               << "INSERT INTO PEOPLE (NAME,AGE) VALUES (:_0,:_1)";
    // Quotes inside a name are doubled and the whole is quoted: x"y becomes "x""y".
    QTest::newRow("inner quote doubled") << "Say \"hi\"" << QStringList{"x\"y"} << 3
                                         << "INSERT INTO \"Say \"\"hi\"\"\" (\"x\"\"y\") VALUES (:_0)";
    // Without fields there is no statement at all, rather than one with empty brackets.
    QTest::newRow("no field") << "T" << QStringList{} << 3 << "";
}

void tst_datagencore::statementText()
{
    QFETCH(QString, table);
    QFETCH(QStringList, fields);
    QFETCH(int, dialect);
    std::vector<TTestField> rules;
    for (const QString& name : fields) {
        // The type is a filler; the expected text depends on the names and their order.
        TTestField field = rule(8);
        field.fieldName = name;
        rules.push_back(field);
    }
    const NameFormatter formatter = dialect == 1 ? NameFormatter(dialect1Name) : NameFormatter(dialect3Name);
    QFETCH(QString, expected);
    QCOMPARE(insertStatement(table, rules, formatter), expected);
}

// minimum and maximum are the limits set in the rule; lowest and highest are the values that may
// really be drawn.
void tst_datagencore::integersStayWithinLimits_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<qint64>("minimum");
    QTest::addColumn<qint64>("maximum");
    QTest::addColumn<qint64>("lowest");
    QTest::addColumn<qint64>("highest");

    // The maximum itself is never drawn; small ranges are drawn often enough to meet both ends.
    QTest::newRow("smallint default") << 7 << qint64(-32768) << qint64(32767) << qint64(-32768) << qint64(32766);
    // Equal limits are the exception to the rule above: there the one value is drawn although it
    // is the maximum.
    QTest::newRow("ten to ten") << 8 << qint64(10) << qint64(10) << qint64(10) << qint64(10);
    // From -3 to 2 five values can come, -3 to 1.
    QTest::newRow("small range") << 8 << qint64(-3) << qint64(2) << qint64(-3) << qint64(1);
    QTest::newRow("integer default") << 8 << qint64(-2147483648LL) << qint64(2147483647) << qint64(-2147483648LL)
                                     << qint64(2147483646);
}

void tst_datagencore::integersStayWithinLimits()
{
    QFETCH(int, type);
    QFETCH(qint64, minimum);
    QFETCH(qint64, maximum);
    QFETCH(qint64, lowest);
    QFETCH(qint64, highest);
    TTestField field = rule(type);
    field.integerMinimum = minimum;
    field.integerMaximum = maximum;
    ValueGenerator values(42);
    // Each bound starts at the opposite extreme, so the first drawn value replaces both.
    qint64 seenLow = std::numeric_limits<qint64>::max();
    qint64 seenHigh = std::numeric_limits<qint64>::min();
    for (int i = 0; i < drawCount; ++i) {
        const GeneratedValue value = values.next(field);
        // Every integer type is drawn as qint64, SMALLINT as well; the type code sent along tells
        // the host how to store it.
        QVERIFY(std::holds_alternative<qint64>(value));
        const qint64 drawn = std::get<qint64>(value);
        QVERIFY2(drawn >= lowest && drawn <= highest, qPrintable(QString::number(drawn)));
        seenLow = std::min(seenLow, drawn);
        seenHigh = std::max(seenHigh, drawn);
    }
    // Few values mean that 2000 draws must meet both ends exactly. For the wide ranges that would
    // be chance, so there it is enough that values fall on both sides of the middle.
    if (highest - lowest < 10) {
        QCOMPARE(seenLow, lowest);
        QCOMPARE(seenHigh, highest);
    } else {
        // Spread over the range, not stuck at one end.
        QVERIFY(seenLow < lowest / 2 + highest / 2 && seenHigh > lowest / 2 + highest / 2);
    }
}

// Guards against a draw made in 32 bits and merely widened, which would stay far below 2 to the
// power of 40 and leave the count at 0.
void tst_datagencore::bigintReachesBeyond32Bits()
{
    // The default limits are the whole range of BIGINT.
    const TTestField field = rule(16, 0, 8);
    ValueGenerator values(7);
    int beyond40Bits = 0;
    for (int i = 0; i < 100; ++i) {
        const qint64 drawn = std::get<qint64>(values.next(field));
        if (drawn > (qint64(1) << 40) || drawn < -(qint64(1) << 40))
            ++beyond40Bits;
    }
    // For an even spread about one value in eight million lies within 40 bits, so 90 of 100 leaves
    // ample room.
    QVERIFY(beyond40Bits > 90);
}

// lowest and highest are the character codes that must really appear. As with integers, the end
// code is left out unless it equals the start.
void tst_datagencore::stringsHaveTheirLengthAndRange_data()
{
    QTest::addColumn<int>("maximumLength");
    QTest::addColumn<int>("minimumLength");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("lowest");
    QTest::addColumn<int>("highest");

    QTest::newRow("default range") << 20 << 0 << 32 << 127 << 32 << 126;
    // The text is as long as the maximum length, 20, even though a minimum of 15 is set.
    QTest::newRow("minimum length changes nothing") << 20 << 15 << 32 << 127 << 32 << 126;
    QTest::newRow("A only") << 20 << 0 << 65 << 65 << 65 << 65;
    // A length of 0 gives empty texts, so there are no codes to compare and the 0 in both columns
    // is unused.
    QTest::newRow("empty") << 0 << 0 << 32 << 127 << 0 << 0;
    // Codes above 127 are drawn too and are compared as Unicode code units, 200 to 254.
    QTest::newRow("upper half") << 10 << 0 << 200 << 255 << 200 << 254;
}

void tst_datagencore::stringsHaveTheirLengthAndRange()
{
    QFETCH(int, maximumLength);
    QFETCH(int, lowest);
    QFETCH(int, highest);
    // A VARCHAR of 20 characters, so the maximum lengths in the table, at most 20, fit the column.
    TTestField field = rule(37, 0, 80, 20);
    field.maximumLength = maximumLength;
    QFETCH(int, minimumLength);
    field.minimumLength = minimumLength;
    QFETCH(int, start);
    field.startCharCode = start;
    QFETCH(int, end);
    field.endCharCode = end;
    // Confirms that the rule is one the check accepts, so the draws below show behaviour a run can
    // reach.
    QVERIFY(checkRule(field).isEmpty());
    ValueGenerator values(3);
    // Starts outside the codes in use, above 255 and below 0, so the first character replaces
    // both.
    int seenLow = 1000;
    int seenHigh = -1;
    // 200 texts of 20 characters give 4000 draws over 95 codes; the upper half gives 2000 over 55.
    // Both are enough to meet the first and the last code.
    for (int i = 0; i < drawCount / 10; ++i) {
        const QString text = std::get<QString>(values.next(field));
        // The length is exact, not an upper limit.
        QCOMPARE(text.size(), maximumLength);
        for (QChar c : text) {
            seenLow = std::min(seenLow, int(c.unicode()));
            seenHigh = std::max(seenHigh, int(c.unicode()));
        }
    }
    if (maximumLength > 0) {
        QCOMPARE(seenLow, lowest);
        QCOMPARE(seenHigh, highest);
    }
}

void tst_datagencore::datesAndTimesStayWithinLimits()
{
    ValueGenerator values(11);
    const TTestField date = rule(12);
    // A DATE has no time of day to include; the timestamp below has.
    QVERIFY(!date.includeTimeAllowed());
    // Crossed on purpose, so the first drawn date replaces both.
    QDate first(9999, 1, 1), last(1, 1, 1);
    for (int i = 0; i < drawCount; ++i) {
        const QDate drawn = std::get<QDate>(values.next(date));
        first = std::min(first, drawn);
        last = std::max(last, drawn);
    }
    // The 60 days from 30 before today to 29 after it all lie in reach. The maximum date itself,
    // 30 days after, is left out as with the integers.
    QCOMPARE(first, today.addDays(-30));
    QCOMPARE(last, today.addDays(29));

    TTestField stamp = rule(35);
    // Without includeTime a timestamp falls on midnight.
    QVERIFY(std::get<QDateTime>(values.next(stamp)).time() == QTime(0, 0));
    stamp.includeTime = true;
    bool someTime = false;
    for (int i = 0; i < 100; ++i) {
        const QDateTime drawn = std::get<QDateTime>(values.next(stamp));
        // Including the time must not push a timestamp past the last day.
        QVERIFY(drawn.date() >= today.addDays(-30) && drawn.date() <= today.addDays(29));
        someTime = someTime || drawn.time() != QTime(0, 0);
    }
    QVERIFY(someTime);

    TTestField time = rule(13);
    QTime earliest(23, 59, 59), latest(0, 0);
    // A day has 86400 seconds, so this needs far more draws than the dates: with only 2000, none
    // would fall in the first ten seconds about four times out of five.
    for (int i = 0; i < 200000; ++i) {
        const QTime drawn = std::get<QTime>(values.next(time));
        earliest = std::min(earliest, drawn);
        latest = std::max(latest, drawn);
    }
    QVERIFY(earliest < QTime(0, 0, 10));
    // The maximum, 23:59:59, is not drawn, so 23:59:58 is the latest possible time.
    QVERIFY(latest <= QTime(23, 59, 58) && latest > QTime(23, 59, 0));
    // A window of one second leaves just its minimum, as the maximum is left out.
    time.minimumTime = QTime(10, 0, 0);
    time.maximumTime = QTime(10, 0, 1);
    QCOMPARE(std::get<QTime>(values.next(time)), QTime(10, 0, 0));
}

void tst_datagencore::floatsFollowDigitsAndPrecision()
{
    ValueGenerator values(5);
    TTestField field = rule(27, 0, 8);
    // Fixed float is on by default and gives this constant instead of a random number.
    QCOMPARE(std::get<double>(values.next(field)), 25487.254);
    field.fixedFloat = false;
    // Five digits with two after the point leave three before it, so the largest value is 999.99.
    field.floatDigits = 5;
    field.floatPrecision = 2;
    double lowest = 1e9, highest = -1;
    for (int i = 0; i < drawCount * 10; ++i) {
        const double drawn = std::get<double>(values.next(field));
        QVERIFY(drawn >= 0.0 && drawn <= 999.99);
        // Two decimals at most.
        QCOMPARE(std::round(drawn * 100.0) / 100.0, drawn);
        lowest = std::min(lowest, drawn);
        highest = std::max(highest, drawn);
    }
    // With 20000 draws both the lowest and the highest half per cent of the range must be met,
    // which shows that the leading digits vary.
    QVERIFY(lowest < 5.0 && highest > 995.0);
}

// NUMERIC and DECIMAL values are drawn as exact decimal text at the column's scale, over all
// the digits its storage holds, and handed over as text the server reads without rounding.
void tst_datagencore::exactNumbersKeepTheColumnsScale()
{
    ValueGenerator values(8);
    // The constant 25487.254 is cut to the two decimals of the column; stored as 2548725 it fits
    // the INTEGER beneath.
    const TTestField fixed = rule(8, -2, 4);
    QCOMPARE(checkRule(fixed), QString());
    // Compares the whole variant, so a double of the same value would fail: the value has to be
    // text.
    QCOMPARE(values.next(fixed), GeneratedValue(QStringLiteral("25487.25")));
    QCOMPARE(fixed.parameterTypeCode(), 37);

    TTestField wide = rule(16, -4, 8);
    wide.fixedFloat = false;
    // Eighteen digits with four after the point leave up to fourteen before it, which is what the
    // pattern below allows.
    wide.floatDigits = 18;
    wide.floatPrecision = 4;
    QCOMPARE(checkRule(wide), QString());
    // Exactly four decimals are required, so trailing zeros must be written.
    static const QRegularExpression shape(QStringLiteral("^\\d{1,14}\\.\\d{4}$"));
    bool beyondADouble = false;
    for (int i = 0; i < drawCount; ++i) {
        const QString drawn = std::get<QString>(values.next(wide));
        QVERIFY2(shape.match(drawn).hasMatch(), qPrintable(drawn));
        // More than 17 characters, one of them the point, are at least 17 digits. A double is sure
        // to keep only 15, so such values show that the text is not made from one.
        beyondADouble = beyondADouble || drawn.size() > 17;
    }
    QVERIFY(beyondADouble);

    // A line from the list goes through the same scaling: 1.5 is padded to 1.5000.
    wide.generationType = GenerationType::FromList;
    wide.listLines = {QStringLiteral("1.5")};
    QCOMPARE(values.next(wide), GeneratedValue(QStringLiteral("1.5000")));
}

void tst_datagencore::booleansTakeBothValues()
{
    ValueGenerator values(9);
    const TTestField field = rule(23, 0, 1);
    QSet<bool> seen;
    // With both values equally likely, 50 draws all giving the same one has a chance of 1 in 2 to
    // the power of 49.
    for (int i = 0; i < 50; ++i)
        seen.insert(std::get<bool>(values.next(field)));
    QCOMPARE(seen.size(), 2);
    QCOMPARE(field.parameterTypeCode(), 23);
}

// The expected values carry the type a line must be converted to, in the order of the lines.
void tst_datagencore::listModePicksLinesAndConverts_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QVariantList>("expected");

    QTest::newRow("integers") << 8 << QStringList{"12", "-3"} << QVariantList{qint64(12), qint64(-3)};
    // This is 2 to the power of 40, out of reach for a conversion in 32 bits.
    QTest::newRow("bigint") << 16 << QStringList{"1099511627776"} << QVariantList{qint64(1099511627776LL)};
    QTest::newRow("texts") << 37 << QStringList{"red", "green"} << QVariantList{"red", "green"};
    // Dates are read year first with dashes or day first with dots: 01.03.2024 is 1 March, not 3
    // January.
    QTest::newRow("dates") << 12 << QStringList{"2024-02-29", "01.03.2024"}
                           << QVariantList{QDate(2024, 2, 29), QDate(2024, 3, 1)};
    // The hour may have a single digit.
    QTest::newRow("times") << 13 << QStringList{"12:30:15", "7:05:00"} << QVariantList{QTime(12, 30, 15), QTime(7, 5)};
    QTest::newRow("floats") << 27 << QStringList{"1.5", "-2.25"} << QVariantList{1.5, -2.25};
    QTest::newRow("booleans") << 23 << QStringList{"true", "false"} << QVariantList{true, false};
}

void tst_datagencore::listModePicksLinesAndConverts()
{
    QFETCH(QStringList, lines);
    QFETCH(QVariantList, expected);
    QFETCH(int, type);
    TTestField field = rule(type, 0, 8, 20);
    field.generationType = GenerationType::FromList;
    field.listLines = lines;
    ValueGenerator values(1);
    // Holds the values as text, because QVariant has no hash for a QSet.
    QSet<QString> seen;
    for (int i = 0; i < 100; ++i) {
        // Turns whichever alternative the value holds into a QVariant to compare with the table.
        const QVariant value = std::visit(
            [](const auto& v) -> QVariant {
                // An empty value becomes an invalid QVariant, which is not among the expected
                // ones, so a line that could not be converted fails the test.
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::monostate>)
                    return {};
                else
                    return QVariant::fromValue(v);
            },
            values.next(field));
        QVERIFY2(expected.contains(value), qPrintable(value.toString()));
        seen.insert(value.toString());
    }
    // A hundred draws from two lines must have picked both; a generator stuck on one line would
    // pass the check in the loop and fail here.
    QCOMPARE(seen.size(), expected.size());
}

// The other tests count on this: their seeds are fixed, so a failure repeats on the next run.
void tst_datagencore::sameSeedSameValues()
{
    const TTestField field = rule(37, 0, 20, 20);
    ValueGenerator first(99), second(99);
    for (int i = 0; i < 10; ++i)
        QCOMPARE(first.next(field), second.next(field));
}

// The four values of a row belong to the four columns of the test, in the same order.
void tst_datagencore::listLinesReadOneWayInTheUsersLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("line");
    // INTEGER, NUMERIC(18,4), DOUBLE PRECISION and FLOAT; an invalid value where the line is refused.
    QTest::addColumn<QVariantList>("values");
    const QVariant refused;
    // Wraps the row in a reference, since a lambda with a deduced return type would otherwise
    // return a copy, and the caller still has to append the values to this very row.
    const auto row = [](const char* locale, const char* line) {
        return std::ref(QTest::addRow("%s %s", locale, line) << QString::fromLatin1(locale) << QString::fromUtf8(line));
    };
    // In the C locale the comma groups thousands, so this is 1500 for every type, and INTEGER
    // takes it as a whole number.
    row("C", "1,500") << QVariantList{qint64(1500), "1500.0000", 1500.0, 1500.0};
    row("C", "3,500") << QVariantList{qint64(3500), "3500.0000", 3500.0, 3500.0};
    row("C", "1.5") << QVariantList{refused, "1.5000", 1.5, 1.5};
    // A group must have three digits. Reading this as 1.5 or as 15 would be a guess, so every type
    // refuses it.
    row("C", "1,5") << QVariantList{refused, refused, refused, refused};
    row("C", "12,34") << QVariantList{refused, refused, refused, refused};
    row("C", "-0.0001") << QVariantList{refused, "-0.0001", -0.0001, -0.0001};
    // What counts is the value, not the spelling: 2.5e3 is 2500, a whole number, so INTEGER takes
    // it.
    row("C", "2.5e3") << QVariantList{qint64(2500), "2500.0000", 2500.0, 2500.0};
    // FLOAT keeps about seven digits: it would store 1234567.875.
    row("C", "1,234,567.8912") << QVariantList{refused, "1234567.8912", 1234567.8912, refused};
    // A blank does not group digits here.
    row("C", "1 500") << QVariantList{refused, refused, refused, refused};
    // Integers and exact text drop the sign of zero; the floating types keep the number as -0.0.
    row("C", "-0") << QVariantList{qint64(0), "0.0000", -0.0, -0.0};
    // In German the comma is the decimal point and the dot groups, so the same line as in the
    // first row is now 1.5, which INTEGER refuses.
    row("de_DE", "1,500") << QVariantList{refused, "1.5000", 1.5, 1.5};
    row("de_DE", "3,500") << QVariantList{refused, "3.5000", 3.5, 3.5};
    row("de_DE", "4,5") << QVariantList{refused, "4.5000", 4.5, 4.5};
    row("de_DE", "1.500") << QVariantList{qint64(1500), "1500.0000", 1500.0, 1500.0};
    row("de_DE", "1.500,25") << QVariantList{refused, "1500.2500", 1500.25, 1500.25};
    // With the dot as group separator this has a group of one digit and is refused, just as 1,5 is
    // in the C locale.
    row("de_DE", "1.5") << QVariantList{refused, refused, refused, refused};
    // The lowest BIGINT, -9223372036854775808, with its last four digits after the point. The
    // exact type takes it as it stands; FLOAT cannot keep that many digits.
    row("de_DE", "-922.337.203.685.477,5808")
        << QVariantList{refused, "-922337203685477.5808", -922337203685477.5808, refused};
    row("de_DE", "12.34") << QVariantList{refused, refused, refused, refused};
}

// A line means one number in the user's locale, the same for every numeric type, or it is
// refused with its line; never one number in one column and another in the next.
void tst_datagencore::listLinesReadOneWayInTheUsersLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, line);
    QFETCH(QVariantList, values);
    QLocale::setDefault(QLocale(locale));
    // A failing check leaves the function early, so the locale is put back by a guard; otherwise
    // the rows after it would run in the wrong locale.
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    // The order must match typeTexts and the values in the table, since all three are read by the
    // same index.
    const QList<TTestField> columns{rule(8), rule(16, -4, 8), rule(27, 0, 8), rule(10)};
    const QStringList typeTexts{"INTEGER", "NUMERIC(18,4)", "DOUBLE PRECISION", "FLOAT"};
    for (qsizetype i = 0; i < columns.size(); ++i) {
        TTestField field = columns.at(i);
        field.typeText = typeTexts.at(i);
        field.generationType = GenerationType::FromList;
        field.listLines = {QStringLiteral("7"), line};
        // Reads the line directly and then checks the whole rule: the two must agree on whether
        // the line is usable.
        const std::optional<GeneratedValue> read = readListLine(field, line);
        const QVariant expected = values.at(i);
        // An invalid QVariant in the table means refused: no value read, and a message with the
        // line and the column type.
        if (!expected.isValid()) {
            QVERIFY2(!read, qPrintable(field.typeText));
            QCOMPARE(checkRule(field), QStringLiteral("Line 2 of the list of values of field F, \"%1\", is not a value "
                                                      "that a column of type %2 can hold.")
                                           .arg(line, field.typeText));
            continue;
        }
        QVERIFY2(read, qPrintable(field.typeText));
        QCOMPARE(checkRule(field), QString());
        // The type of the expected value picks the alternative to read; std::get throws if the
        // value holds another, so the type is tested along with the number.
        if (expected.typeId() == QMetaType::Double)
            QCOMPARE(std::get<double>(*read), expected.toDouble());
        else if (expected.typeId() == QMetaType::LongLong)
            QCOMPARE(std::get<qint64>(*read), expected.toLongLong());
        else
            QCOMPARE(std::get<QString>(*read), expected.toString());
    }
}

void tst_datagencore::checksRefuseListLinesTheColumnCannotHold_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("typeText");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("badLine"); // "1: abc", empty when every line fits

    // The check stops at the first bad line: abc is reported, the x after it is not.
    QTest::newRow("integer, a word") << 8 << 0 << "INTEGER" << QStringList{"12", "abc", "x"} << "2: abc";
    // One above the largest INTEGER, 2147483647.
    QTest::newRow("integer, beyond INTEGER") << 8 << 0 << "INTEGER" << QStringList{"2147483648"} << "1: 2147483648";
    QTest::newRow("integer, a fraction") << 8 << 0 << "INTEGER" << QStringList{"1.5"} << "1: 1.5";
    // Both limits fit, and blanks around a number are ignored.
    QTest::newRow("integer, limits fit") << 8 << 0 << "INTEGER" << QStringList{"-2147483648", " 2147483647 "} << "";
    QTest::newRow("smallint, beyond it") << 7 << 0 << "SMALLINT" << QStringList{"32767", "32768"} << "2: 32768";
    QTest::newRow("bigint, beyond it") << 16 << 0 << "BIGINT" << QStringList{"9223372036854775808"} << "1: 9223372036854775808";
    QTest::newRow("numeric, too many decimals") << 8 << -2 << "NUMERIC(9,2)" << QStringList{"1.25", "1.255"} << "2: 1.255";
    // Zeros at the end do not count as decimals, so 1.2500 fits two, and the digit before the
    // point may be missing.
    QTest::newRow("numeric, trailing zeros fit") << 8 << -2 << "NUMERIC(9,2)" << QStringList{"1.2500", "-7", ".5"} << "";
    // With two decimals this is stored as 2147483648, one more than an INTEGER holds.
    QTest::newRow("numeric, beyond its integer") << 8 << -2 << "NUMERIC(9,2)" << QStringList{"21474836.48"} << "1: 21474836.48";
    // The limit is the BIGINT beneath, not the declared 18 digits: the second line has 19.
    QTest::newRow("numeric, its whole range fits") << 16 << -4 << "NUMERIC(18,4)"
                                                   << QStringList{"99999999999999.9999", "-922337203685477.5808"} << "";
    // The same digits without the minus sign are one above the largest BIGINT,
    // 9223372036854775807.
    QTest::newRow("numeric, beyond BIGINT") << 16 << -4 << "NUMERIC(18,4)" << QStringList{"922337203685477.5808"}
                                            << "1: 922337203685477.5808";
    // Dialect 1 stores such a NUMERIC as a double, so type 27 comes with a scale, and the scale
    // still limits the decimals.
    QTest::newRow("dialect 1 numeric, more decimals than its scale")
        << 27 << -4 << "NUMERIC(18,4)" << QStringList{"12345678901.2345", "1.23456"} << "2: 1.23456";
    // Only four decimals, but 18 digits in all, more than a double can hold without changing them.
    QTest::newRow("dialect 1 numeric, more digits than a double keeps")
        << 27 << -4 << "NUMERIC(18,4)" << QStringList{"99999999999999.9999"} << "1: 99999999999999.9999";
    QTest::newRow("numeric, a word") << 16 << -4 << "NUMERIC(18,4)" << QStringList{"ten"} << "1: ten";
    QTest::newRow("double, a word") << 27 << 0 << "DOUBLE PRECISION" << QStringList{"1e300", "x"} << "2: x";
    QTest::newRow("float, beyond FLOAT") << 10 << 0 << "FLOAT" << QStringList{"1e39"} << "1: 1e39";
    // 1e-40 can still be stored, with fewer digits, but -1e-50 would turn into zero and is
    // refused.
    QTest::newRow("float, below its smallest") << 10 << 0 << "FLOAT" << QStringList{"1e-40", "-1e-50"} << "2: -1e-50";
    // 16777216 is 2 to the power of 24; from there on a FLOAT no longer has every whole number,
    // and 16777217 would be stored as its neighbour.
    QTest::newRow("float, a whole number it rounds") << 10 << 0 << "FLOAT" << QStringList{"16777216", "16777217"}
                                                     << "2: 16777217";
    // 0.1 is accepted although no binary fraction equals it, because rounding to seven digits
    // gives it back. 1.00000001 would come back as 1.
    QTest::newRow("float, more digits than it keeps") << 10 << 0 << "FLOAT" << QStringList{"0.1", "-2.5e10", "1.00000001"}
                                                      << "3: 1.00000001";
    // Many digits are fine when they spell out exactly what a FLOAT stores: here its largest value
    // and the one nearest to 0.1. The third line is neither such a value nor short enough.
    QTest::newRow("float, the exact value of a float")
        << 10 << 0 << "FLOAT" << QStringList{"340282346638528859811704183484516925440", "0.100000001490116119384765625", "0.1000000015"}
        << "3: 0.1000000015";
    // 4.9e-324 stands for the smallest double above zero, and must not be taken for an underflow.
    QTest::newRow("double, its smallest fits") << 27 << 0 << "DOUBLE PRECISION" << QStringList{"4.9e-324", "1e-50"} << "";
    QTest::newRow("date, unreadable") << 12 << 0 << "DATE" << QStringList{"2024-02-29", "soon"} << "2: soon";
    // 2023 is not a leap year; the row above takes the same day in 2024.
    QTest::newRow("date, no such day") << 12 << 0 << "DATE" << QStringList{"2023-02-29"} << "1: 2023-02-29";
    // A DATE would lose the time of day, so the line is refused; the next row has a TIMESTAMP take
    // the same line.
    QTest::newRow("date, with a time of day") << 12 << 0 << "DATE" << QStringList{"2024-01-01 10:00:00"} << "1: 2024-01-01 10:00:00";
    QTest::newRow("timestamp, with a time of day") << 35 << 0 << "TIMESTAMP" << QStringList{"2024-01-01 10:00:00"} << "";
    QTest::newRow("time, unreadable") << 13 << 0 << "TIME" << QStringList{"25:00:00"} << "1: 25:00:00";
    // 21 characters against the 20 of the column.
    QTest::newRow("varchar, longer than it") << 37 << 0 << "VARCHAR(20)" << QStringList{"short", QString(21, 'x')} << "2: " + QString(21, 'x');
    QTest::newRow("varchar, its length fits") << 37 << 0 << "VARCHAR(20)" << QStringList{QString(20, 'x')} << "";
    QTest::newRow("boolean, neither") << 23 << 0 << "BOOLEAN" << QStringList{"true", "maybe"} << "2: maybe";
}

void tst_datagencore::checksRefuseListLinesTheColumnCannotHold()
{
    QFETCH(int, type);
    QFETCH(int, scale);
    QFETCH(QString, typeText);
    QFETCH(QStringList, lines);
    QFETCH(QString, badLine);
    // 80 bytes and 20 characters serve every type in the table: text lines are measured by the 20,
    // and the number types go by type code and scale.
    TTestField field = rule(type, scale, 80, 20);
    field.typeText = typeText;
    field.generationType = GenerationType::FromList;
    field.listLines = lines;
    QString fault;
    if (!badLine.isEmpty()) {
        const qsizetype colon = badLine.indexOf(QLatin1Char(':'));
        fault = QStringLiteral("Line %1 of the list of values of field F, \"%2\", is not a value that a column of type %3 can hold.")
                    .arg(badLine.left(colon), badLine.mid(colon + 2), typeText);
    }
    QCOMPARE(checkRules({field}), fault);
    // What passes the check is drawn as written, never as another value.
    if (fault.isEmpty()) {
        // An empty value would mean that the generator could not read a line the check had let
        // through.
        ValueGenerator values(3);
        for (int i = 0; i < 20; ++i)
            QVERIFY(!std::holds_alternative<std::monostate>(values.next(field)));
    }
}

// The word in the column change selects the branch of the test that spoils an otherwise valid
// rule, so one fault at a time is reported.
void tst_datagencore::checksRefuseUnusableRules_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("fault");

    QTest::newRow("minimum above maximum") << 8 << "min>max" << "The minimum value of field F is above its maximum value.";
    QTest::newRow("empty list") << 37 << "emptylist" << "The list of values of field F is empty.";
    QTest::newRow("longer than the column") << 37 << "long" << "The length of field F must lie between 0 and 20.";
    QTest::newRow("start after end") << 37 << "chars" << "The start and end characters of field F must lie between codes 32 and 255, the start not above the end.";
    QTest::newRow("dates crossed") << 12 << "dates" << "The minimum date of field F is after its maximum date.";
    QTest::newRow("times crossed") << 13 << "times" << "The minimum time of field F is after its maximum time.";
    QTest::newRow("too many digits") << 27 << "digits" << "The digits of field F must lie between 0 and 15.";
    // The column has two decimals, so a precision of 3 asks for more than it can store.
    QTest::newRow("more decimals than the scale") << 8 << "precision" << "The precision of field F must lie between 0 and 2.";
    // 25487.25 at two decimals is stored as 2548725, far above the 32767 of a SMALLINT.
    QTest::newRow("fixed number beyond SMALLINT") << 7 << "fixed" << "The fixed number 25487.25 does not fit field F of type NUMERIC(4,2): clear Fixed float.";
    // Equal limits are allowed; integersStayWithinLimits shows what they draw.
    QTest::newRow("ten to ten is fine") << 8 << "ten" << "";
}

void tst_datagencore::checksRefuseUnusableRules()
{
    QFETCH(QString, change);
    QFETCH(int, type);
    // Starts valid and without a scale; the branches that need a scale build the field anew.
    TTestField field = rule(type, 0, 80, 20);
    if (change == "min>max") {
        field.integerMinimum = 10;
        field.integerMaximum = 5;
    } else if (change == "emptylist") {
        // The list lines stay empty, which is the fault.
        field.generationType = GenerationType::FromList;
    } else if (change == "long") {
        // One more than the 20 characters of the column.
        field.maximumLength = 21;
    } else if (change == "chars") {
        field.startCharCode = 70;
        field.endCharCode = 65;
    } else if (change == "dates") {
        std::swap(field.minimumDate, field.maximumDate);
    } else if (change == "times") {
        std::swap(field.minimumTime, field.maximumTime);
    } else if (change == "digits") {
        // Fixed float must be off here and in the next branch, since the digits and the precision
        // matter only for random numbers.
        field.fixedFloat = false;
        field.floatDigits = 16;
    } else if (change == "precision") {
        field = rule(type, -2, 4);
        field.fixedFloat = false;
        // Six digits are within the limits, so the precision is the one thing wrong.
        field.floatDigits = 6;
        field.floatPrecision = 3;
    } else if (change == "fixed") {
        // Fixed float stays on as it starts, which is what makes the constant count.
        field = rule(type, -2, 2);
        field.typeText = QStringLiteral("NUMERIC(4,2)");
    } else if (change == "ten") {
        field.integerMinimum = field.integerMaximum = 10;
    }
    QFETCH(QString, fault);
    QCOMPARE(checkRules({field}), fault);
}

void tst_datagencore::databaseListSkipsIdGaps()
{
    RecordingHost host;
    // Three databases with ids up to 7: a search through ids 0 to 2 alone would miss two of them.
    host.aliases = {{0, "zero"}, {3, "three"}, {7, "seven"}};
    // Database 0 is registered but not connected, so it must be left out.
    host.connected = {3, 7};
    const std::vector<DatabaseChoice> choices = connectedDatabases(host);
    QCOMPARE(choices.size(), std::size_t(2));
    QCOMPARE(choices[0].databaseId, 3);
    // A caption is the alias followed by the file in brackets.
    QCOMPARE(choices[0].caption, QStringLiteral("three [/db3.fdb]"));
    QCOMPARE(choices[1].databaseId, 7);
}

void tst_datagencore::runPreparesOnceAndCommitsOnce()
{
    RecordingHost host;
    TTestField a = rule(8), b = rule(37, 0, 80, 20);
    a.fieldName = "A";
    b.fieldName = "B";
    // The request holds the database id, the table, the rules and the number of rows; the last
    // argument is the seed.
    GenerationRun run(host, {0, "T", {a, b}, 100}, 1);
    run.start();
    // A step does at most the given number of rows and returns false while some are left.
    QVERIFY(!run.step(60));
    QCOMPARE(run.rowsDone(), qint64(60));
    // Asks for 60 again with 40 left: the run must stop at 100, commit within this step and return
    // true.
    QVERIFY(run.step(60));
    QVERIFY(run.isCommitted());
    QCOMPARE(host.executes, 100);
    // Two values for each of the 100 rows, those of A before those of B.
    QCOMPARE(host.parameters.size(), std::size_t(200));
    QCOMPARE(host.parameters[0].first, 8);
    QCOMPARE(host.parameters[1].first, 37);
    // One prepare and one commit for 100 rows. The transaction starts before the prepare, which
    // needs it, and the query is freed before the transaction it belongs to.
    QCOMPARE(host.calls, (QStringList{"newTransaction", "newQuery", "setSql INSERT INTO T (A,B) VALUES (:_0,:_1)",
                                      "start", "prepare", "commit", "freeQuery", "freeTransaction"}));
    QCOMPARE(GenerationRun::successMessage(100), QStringLiteral("100 record(s) successfully generated!"));
}

void tst_datagencore::failedRowRollsBackAndNamesServerMessage()
{
    RecordingHost host;
    host.failExecuteAt = 50;
    GenerationRun run(host, {0, "T", {rule(8)}, 100}, 1);
    run.start();
    try {
        // All rows are asked for in one step, so the refusal comes in the middle of it, after 49
        // good rows.
        run.step(100);
        QFAIL("the refused row was not reported");
    } catch (const GenerationError& error) {
        // The record number counts from 1, like failExecuteAt.
        QVERIFY2(error.message().contains("Record 50 was refused."), qPrintable(error.message()));
        QVERIFY(error.message().contains("check violated"));
    }
    QVERIFY(!run.isCommitted());
    QVERIFY(!host.calls.contains("commit"));
    // The run cleans up before the error reaches the caller: the query goes first, then the
    // rollback, then the transaction. The run object still exists here, so its destructor has had
    // no part in it.
    QCOMPARE(host.calls.mid(host.calls.size() - 3), (QStringList{"freeQuery", "rollback", "freeTransaction"}));
}

void tst_datagencore::stopRollsBack()
{
    RecordingHost host;
    {
        // The inner block ends the life of the run, so that the count after it covers the
        // destructor too.
        GenerationRun run(host, {0, "T", {rule(8)}, 100}, 1);
        run.start();
        run.step(10);
        run.stop();
        // Ten rows were written and are undone, in the same order of calls as after a refused row.
        QCOMPARE(host.calls.mid(host.calls.size() - 3), (QStringList{"freeQuery", "rollback", "freeTransaction"}));
    }
    // Nothing is freed twice when the run goes.
    QCOMPARE(host.calls.count("freeTransaction"), 1);

    // A second host shows the case where a run cannot begin: crossed limits make start throw
    // before it makes a single recorded call, so nothing needs undoing.
    RecordingHost refused;
    TTestField crossed = rule(8);
    crossed.integerMinimum = 10;
    crossed.integerMaximum = 5;
    GenerationRun bad(refused, {0, "T", {crossed}, 100}, 1);
    QVERIFY_THROWS_EXCEPTION(GenerationError, bad.start());
    QVERIFY(refused.calls.isEmpty());
}

void tst_datagencore::zeroRowsCommitsAndReportsZero()
{
    RecordingHost host;
    // Zero rows is a valid request, not a fault in the rules.
    GenerationRun run(host, {0, "T", {rule(8)}, 0}, 1);
    run.start();
    // The first step has nothing to do and reports the end at once.
    QVERIFY(run.step(100));
    QCOMPARE(host.executes, 0);
    // The statement is still prepared, so a table or column the server does not know would show
    // even without rows.
    QVERIFY(host.calls.contains("prepare") && host.calls.contains("commit"));
    QCOMPARE(GenerationRun::successMessage(0), QStringLiteral("0 record(s) successfully generated!"));
}

// Supplies a main with a QCoreApplication, so no display is needed. The moc file is included after
// it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_datagencore)
#include "tst_datagencore.moc"
