// Every spelling of a literal reads back on the server as the very value it was written from.
#include "model/SqlLiteral.h"

#include "support/TempDatabase.h"

#include "fb/Attachment.h"
#include "fb/FbError.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QtTest>
#include <cmath>
#include <cstring>
#include <limits>

using model::LiteralDates;
using model::LiteralDoubles;
using model::LiteralHexPrefix;
using model::LiteralOptions;
using model::LiteralText;

// Lets the test table carry these types through addColumn and QFETCH. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(fb::ParameterValue)
Q_DECLARE_METATYPE(model::LiteralOptions)

namespace {

// Joins several lambdas into one visitor: the using line puts their call operators into one
// overload set, and std::visit picks by the stored type. There is no deduction guide, so
// Overloaded{...} relies on C++20.
template <typename... Cases>
struct Overloaded : Cases... {
    using Cases::operator()...;
};

// The kind and the exact content of a value, doubles by their bits.
QString shown(const fb::ParameterValue& value)
{
    // Text and bytes are shown in hex, so characters that do not print still count in the
    // comparison: "a", NUL, "b" becomes 61 00 62. A null and an empty QString both give nothing,
    // which the "empty" row relies on.
    const QString text = std::visit(
        Overloaded{
            [](std::monostate) { return QStringLiteral("NULL"); },
            [](qint64 number) { return QString::number(number); },
            [](const fb::Numeric& number) { return number.toString(); },
            [](double number) {
                // Copying the bits tells apart what == would not: 0.0 gives 0, but -0.0 gives
                // 8000000000000000.
                quint64 bits = 0;
                std::memcpy(&bits, &number, sizeof bits);
                return QString::number(bits, 16);
            },
            [](bool truth) { return QString::number(truth); },
            [](const QString& text) { return QString::fromLatin1(text.toUtf8().toHex(' ')); },
            [](const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ')); },
            [](const QDate& date) { return date.toString(Qt::ISODate); },
            [](const fb::TimeOfDay& time) { return time.toString(); },
            [](const fb::Timestamp& stamp) { return stamp.toString(); },
            [](const fb::ParameterValue::BlobId&) { return QStringLiteral("BLOB"); },
        },
        value.storage());
    // The index of the stored type goes in front, because the number 1 and true would otherwise
    // both read as 1.
    return QString::number(value.storage().index()) + QLatin1Char(':') + text;
}

// The first column read as the kind of `like`.
fb::ParameterValue readAs(const fb::Statement& statement, const fb::ParameterValue& like)
{
    // Has to come first: the getters below are dereferenced at once, and a NULL column has no
    // value to give. An expected value then fails the comparison instead of the program.
    if (statement.isNull(0))
        return {};
    // Only the type held by `like` matters, not its content. The first branch is reached when NULL
    // was expected but the column holds something; its text makes the comparison fail.
    return std::visit(
        Overloaded{
            [](std::monostate) { return fb::ParameterValue(QStringLiteral("not NULL")); },
            [&](qint64) { return fb::ParameterValue(*statement.getInt64(0)); },
            [&](const fb::Numeric&) { return fb::ParameterValue(*statement.getNumeric(0)); },
            [&](double) { return fb::ParameterValue(*statement.getDouble(0)); },
            [&](bool) { return fb::ParameterValue(*statement.getBool(0)); },
            [&](const QString&) { return fb::ParameterValue(*statement.getString(0)); },
            [&](const QByteArray&) { return fb::ParameterValue(*statement.getBytes(0)); },
            [&](const QDate&) { return fb::ParameterValue(*statement.getDate(0)); },
            [&](const fb::TimeOfDay&) { return fb::ParameterValue(*statement.getTime(0)); },
            [&](const fb::Timestamp&) { return fb::ParameterValue(*statement.getTimestamp(0)); },
            [](const fb::ParameterValue::BlobId&) { return fb::ParameterValue(); },
        },
        like.storage());
}

// The name becomes part of the test row's name, so a failure tells which options were in use.
struct Spelling {
    const char* name;
    LiteralOptions options;
};

// Options not named in an entry keep the defaults of LiteralOptions; only the third entry sets
// hexPrefix. Together the entries use both spellings of doubles and both of text.
const Spelling Spellings[] = {
    {"iso, exact, script", {.dates = LiteralDates::Iso, .doubles = LiteralDoubles::Exact, .text = LiteralText::Script}},
    {"month first, exact, script",
     {.dates = LiteralDates::MonthFirst, .doubles = LiteralDoubles::Exact, .text = LiteralText::Script}},
    {"typed, 17 digits, as it stands, lower x",
     {.dates = LiteralDates::IsoTyped, .doubles = LiteralDoubles::Digits17, .text = LiteralText::AsItStands,
      .hexPrefix = LiteralHexPrefix::Lower}},
    {"iso short, 17 digits, as it stands",
     {.dates = LiteralDates::IsoShort, .doubles = LiteralDoubles::Digits17, .text = LiteralText::AsItStands}},
};

} // namespace

// All rows share one temporary database and one attachment, opened in initTestCase(); each row has
// its own transaction and statement.
class SqlLiteralTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_database = std::make_unique<testsupport::TempDatabase>();
        // Checked before path() is used. A failure here makes Qt Test skip the test functions, so
        // none runs without an attachment.
        QVERIFY2(m_database->isValid(), qPrintable(m_database->errorText()));
        m_attachment = fb::Attachment::attach(m_database->path(), {QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=UTF8")});
    }

    void serverReadsTheSameValue_data()
    {
        QTest::addColumn<fb::ParameterValue>("value");
        QTest::addColumn<QString>("type");
        QTest::addColumn<LiteralOptions>("options");
        // The least value has no positive counterpart in 64 bits, so a minus sign in front of its
        // digits is an edge case of its own. At scale -4 it is -922337203685477.5808.
        const qint64 least = std::numeric_limits<qint64>::min();
        const qint64 most = std::numeric_limits<qint64>::max();
        // The type is the target of the CAST and has to hold the value without loss. The numeric
        // -5 at scale -4 is -0.0005; 0.1 + 0.2 needs all 17 digits, 0.30000000000000004; the
        // subnormal lies below the smallest normal double. The octets give their length of 3
        // explicitly, because a zero byte comes first.
        const struct {
            const char* name;
            fb::ParameterValue value;
            QString type;
        } values[] = {
            {"NULL", {}, QStringLiteral("INTEGER")},
            {"bigint least", least, QStringLiteral("BIGINT")},
            {"bigint most", most, QStringLiteral("BIGINT")},
            {"numeric least", fb::Numeric{least, -4}, QStringLiteral("NUMERIC(18,4)")},
            {"numeric most", fb::Numeric{most, -4}, QStringLiteral("NUMERIC(18,4)")},
            {"numeric tiny", fb::Numeric{-5, -4}, QStringLiteral("NUMERIC(18,4)")},
            {"negative zero", -0.0, QStringLiteral("DOUBLE PRECISION")},
            {"tenth", 0.1, QStringLiteral("DOUBLE PRECISION")},
            {"tenth plus fifth", 0.1 + 0.2, QStringLiteral("DOUBLE PRECISION")},
            {"third", 1.0 / 3, QStringLiteral("DOUBLE PRECISION")},
            {"huge", 1e300, QStringLiteral("DOUBLE PRECISION")},
            {"largest", std::numeric_limits<double>::max(), QStringLiteral("DOUBLE PRECISION")},
            {"smallest normal", std::numeric_limits<double>::min(), QStringLiteral("DOUBLE PRECISION")},
            {"subnormal", -3 * std::ldexp(1.0, -1060), QStringLiteral("DOUBLE PRECISION")},
            {"true", true, QStringLiteral("BOOLEAN")},
            {"false", false, QStringLiteral("BOOLEAN")},
            {"first date", QDate(1, 1, 1), QStringLiteral("DATE")},
            {"last date", QDate(9999, 12, 31), QStringLiteral("DATE")},
            {"last time", fb::TimeOfDay::fromParts(23, 59, 59, 9999), QStringLiteral("TIME")},
            {"first fraction", fb::TimeOfDay::fromParts(0, 0, 0, 1), QStringLiteral("TIME")},
            {"midnight", fb::Timestamp{QDate(1, 1, 1), {}}, QStringLiteral("TIMESTAMP")},
            {"last timestamp", fb::Timestamp{QDate(9999, 12, 31), fb::TimeOfDay::fromParts(23, 59, 59, 9999)},
             QStringLiteral("TIMESTAMP")},
            {"both quotes", QStringLiteral("it's \"so\""), QStringLiteral("VARCHAR(20)")},
            {"CR LF", QStringLiteral("a\r\nb\tc\n"), QStringLiteral("VARCHAR(20)")},
            {"NUL", QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QStringLiteral("VARCHAR(20)")},
            {"emoji", QStringLiteral("\U0001F600 grüße"), QStringLiteral("VARCHAR(20)")},
            {"empty", QString(), QStringLiteral("VARCHAR(20)")},
            {"octets", QByteArray("\x00'\xff", 3), QStringLiteral("VARCHAR(3) CHARACTER SET OCTETS")},
        };
        for (const Spelling& spelling : Spellings) {
            // Every value meets every spelling: 28 values times 4 spellings make 112 rows, with
            // names such as "tenth; iso, exact, script".
            for (const auto& row : values)
                QTest::addRow("%s; %s", row.name, spelling.name) << row.value << row.type << spelling.options;
        }
    }
    void serverReadsTheSameValue()
    {
        QFETCH(fb::ParameterValue, value);
        QFETCH(QString, type);
        QFETCH(LiteralOptions, options);
        const QString literal = model::SqlLiteral(value, options);
        fb::Transaction transaction(m_attachment);
        // The test only reads, so the transaction is never committed.
        transaction.start();
        fb::Statement statement(m_attachment);
        QString back;
        try {
            // RDB$DATABASE holds a single row, so one fetch is enough. Both arguments go into one
            // arg() call, since a chained second call would also replace a %2 inside the literal.
            statement.prepare(transaction, QStringLiteral("SELECT CAST(%1 AS %2) FROM RDB$DATABASE").arg(literal, type));
            statement.execute();
            QVERIFY(statement.fetch());
            back = shown(readAs(statement, value));
        } catch (const fb::FbError& error) {
            QFAIL(qPrintable(literal + QStringLiteral(" is refused: ") + QString::fromUtf8(error.what())));
        }
        // Compares the shown() texts, which means type and exact content; no tolerance is allowed
        // for doubles.
        QVERIFY2(back == shown(value), qPrintable(literal + QStringLiteral(" read back as ") + back));
    }

    // What our own writers spell reads back to the same bits, the digits spelling included;
    // blanks and letter case do not matter, and any other text is no double of ours.
    void doubleReadsBackFromItsLiteral_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::addColumn<bool>("readable");
        // Picks the edges: both zeros, the limits, subnormals, infinities and NaN.
        // 123456789012345678.0 is above 2^53 and is really stored as 123456789012345680.
        const double doubles[] = {0.0, -0.0, 0.1, 0.1 + 0.2, 1.0 / 3, -1e300, 1e22, 123456789012345678.0,
                                  std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                                  -std::numeric_limits<double>::denorm_min(), 3 * std::ldexp(1.0, -1060),
                                  std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
        for (const double value : doubles) {
            for (const LiteralDoubles spelling : {LiteralDoubles::Exact, LiteralDoubles::Digits17}) {
                const QString literal = model::SqlLiteral(fb::ParameterValue(value), {.doubles = spelling});
                // The number in the row name keeps rows apart when both spellings yield the same
                // literal.
                QTest::addRow("%s (%d)", qPrintable(literal), int(spelling)) << literal << value << true;
                // Puts a blank before and a line break after each asterisk: "5e0 * POWER" turns
                // into "5e0", two blanks, "*", a line break and " power". The reader has to accept
                // this as well.
                QTest::addRow("%s (%d) lower case, blanks", qPrintable(literal), int(spelling))
                    << QString(literal.toLower()).replace(QLatin1Char('*'), QStringLiteral(" *\n")) << value << true;
            }
        }
        // In the rows from here on the 0.0 is never looked at, because the test stops once the
        // text is found unreadable. 1e400 is refused for its size, being above the largest double
        // of about 1.8e308.
        QTest::newRow("text") << "'1.5'" << 0.0 << false;
        QTest::newRow("a word") << "abc" << 0.0 << false;
        QTest::newRow("beyond a double") << "1e400" << 0.0 << false;
        // Refused for its form, not its value: (1 * 3 + 2) * 2 is simply 10, but the multiplier is
        // not one our writer uses.
        QTest::newRow("another product") << "((1 * 3e0 + 2) * POWER(2e0, 1))" << 0.0 << false;
        // The second part is as large as the multiplier and would carry into the first: 1 *
        // 67108864 + 67108864 equals 2 * 67108864. One value would then have two spellings.
        QTest::newRow("a half too wide") << "((1 * 67108864e0 + 67108864) * POWER(2e0, 1))" << 0.0 << false;
        // 5 * 2^-1073 is a value a double can hold, so here too it is the form that is refused.
        QTest::newRow("another power") << "(5e0 * POWER(2e0, -1073))" << 0.0 << false;
        QTest::newRow("a column") << "(1e0/x)" << 0.0 << false;
    }

    void doubleReadsBackFromItsLiteral()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QFETCH(bool, readable);
        const std::optional<double> read = model::SqlDoubleOfLiteral(text);
        QCOMPARE(read.has_value(), readable);
        // An unreadable text leaves the optional empty, so it must not be dereferenced below.
        if (!readable)
            return;
        // NaN is unequal even to itself and has many bit patterns, so only its kind is checked.
        // Other values are compared by memory, so that -0.0 read back as 0.0 fails.
        if (std::isnan(expected))
            QVERIFY(std::isnan(*read));
        else
            QVERIFY2(std::memcmp(&*read, &expected, sizeof expected) == 0, qPrintable(QString::number(*read, 'g', 17)));
    }

private:
    // Declared before the attachment: members are destroyed in reverse order, so the attachment
    // goes first and the database it uses after it.
    std::unique_ptr<testsupport::TempDatabase> m_database;
    fb::Attachment m_attachment;
};

// Supplies a main() with a QCoreApplication and no GUI. The moc file is included after it because
// the Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(SqlLiteralTest)
#include "tst_sqlliteral.moc"
