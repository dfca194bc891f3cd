// Client-layer logic that needs no database: error positions, parameter blocks, named
// parameters, exact numerics and times.
#include "fb/FbError.h"
#include "fb/InfoReader.h"
#include "fb/NamedParameters.h"
#include "fb/Numeric.h"
#include "fb/ParameterBlock.h"
#include "fb/Service.h"
#include "fb/TimeOfDay.h"

#include <ibase.h>

#include <QtTest>

// Feeds fixed inputs to the fb client classes and compares what they parse or build with values
// worked out by hand, with no server involved. Slots ending in _data fill a table, and Qt Test
// runs the slot of the same name once per row, where QFETCH reads the columns by name and type.
// Slots without a table build their inputs inline. The expected bytes and numbers are written out
// rather than taken from the code under test, so a change in format or rounding shows up as a
// failed comparison.
class FbUnitsTest : public QObject {
    Q_OBJECT
private slots:
    void errorPosition_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::newRow("line and column") << "Dynamic SQL Error\n-Token unknown - line 3, column 14\n-FROM" << 3 << 14;
        QTest::newRow("line and char") << "Token unknown - line 2, char 7" << 2 << 7;
        QTest::newRow("char only") << "Token unknown - char 9" << 1 << 9;
        QTest::newRow("none") << "violation of PRIMARY or UNIQUE KEY constraint" << -1 << -1;
        // CHARGES contains "char" and "column" is followed by a name rather than a number, so
        // matching on the keywords alone would report a false position.
        QTest::newRow("words inside names") << "table CHARGES, column PRICE" << -1 << -1;
    }
    void errorPosition()
    {
        QFETCH(QString, message);
        QFETCH(int, line);
        QFETCH(int, column);
        const fb::ErrorPosition position = fb::FbError::parsePosition(message);
        QCOMPARE(position.line, line);
        QCOMPARE(position.column, column);
        // An error built from the message must carry the same line that the static parser finds.
        QCOMPARE(fb::FbError(message).line(), line);
    }

    void databaseParameterBlock()
    {
        // Names are accepted with or without the isc_dpb_ prefix and in either case, and the empty
        // entry adds nothing to the block. Only the first "=" separates name from value, so the
        // password is the four characters "a=b ".
        const fb::ParameterBlock block = fb::ParameterBlock::databaseParameters(
            {QStringLiteral("user_name=SYSDBA"), QStringLiteral("ISC_DPB_PASSWORD=a=b "), QStringLiteral(""),
             QStringLiteral("sql_dialect=3")});
        QByteArray expected;
        expected.append(char(isc_dpb_version1));
        // After the version byte, each parameter is a tag byte, a length byte and the value:
        // SYSDBA has six characters, hence 6.
        expected.append(char(isc_dpb_user_name)).append(char(6)).append("SYSDBA");
        // The value is kept as written: an "=" inside and a trailing space belong to it.
        expected.append(char(isc_dpb_password)).append(char(4)).append("a=b ");
        // The dialect travels as a four-byte integer, low byte first. The explicit size is needed
        // because append would otherwise stop at the first zero byte of the literal.
        expected.append(char(isc_dpb_sql_dialect)).append(char(4)).append("\x03\x00\x00\x00", 4);
        QCOMPARE(block.bytes(), expected);
    }

    void unknownParametersAreRefused()
    {
        QVERIFY_THROWS_EXCEPTION(fb::FbError, fb::ParameterBlock::databaseParameters({QStringLiteral("colour=red")}));
        QVERIFY_THROWS_EXCEPTION(fb::FbError, fb::ParameterBlock::transactionParameters({QStringLiteral("isc_tpb_fast")}));
        // The name is known here; it is the non-numeric value that must be refused.
        QVERIFY_THROWS_EXCEPTION(fb::FbError, fb::ParameterBlock::databaseParameters({QStringLiteral("sql_dialect=x")}));
    }

    void transactionParameterBlock()
    {
        const fb::ParameterBlock block = fb::ParameterBlock::transactionParameters(
            {QStringLiteral("isc_tpb_read"), QStringLiteral("read_committed"), QStringLiteral("REC_VERSION"),
             QStringLiteral("nowait")});
        // Transaction options without values are bare tag bytes with no length, in the order
        // given, so the whole block is five bytes.
        const char expected[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version,
                                 isc_tpb_nowait};
        QCOMPARE(block.bytes(), QByteArray(expected, sizeof expected));
        // With no options not even the version byte is written.
        QVERIFY(fb::ParameterBlock::transactionParameters({}).isEmpty());
    }

    void namedParameters_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QStringList>("names");
        // Names come back in upper case, and each placeholder becomes a "?" in the SQL sent.
        QTest::newRow("plain") << "select * from t where a = :A and b = :b2" << "select * from t where a = ? and b = ?"
                               << QStringList{"A", "B2"};
        // A repeated name is listed once per placeholder, which keeps names lined up by index with
        // the "?" marks.
        QTest::newRow("repeated") << "update t set x = :x where y = :x" << "update t set x = ? where y = ?"
                                  << QStringList{"X", "X"};
        // A plain "?" takes an empty name, so the N that follows keeps its place at index 1.
        QTest::newRow("mixed with ?") << "insert into t values (?, :N)" << "insert into t values (?, ?)"
                                      << QStringList{"", "N"};
        // The doubled quote does not close the literal, so :y is still text.
        QTest::newRow("literal") << "select ':no' from t where c = ':x'' :y'" << "select ':no' from t where c = ':x'' :y'"
                                 << QStringList{};
        QTest::newRow("quoted name") << "select \"a:b\" from t" << "select \"a:b\" from t" << QStringList{};
        QTest::newRow("comments") << "select 1 -- :a\n/* :b */ from t where c = :c"
                                  << "select 1 -- :a\n/* :b */ from t where c = ?" << QStringList{"C"};
        // Inside a procedure body :v refers to the procedure's own variable, so the statement must
        // pass through untouched.
        QTest::newRow("procedure body") << "create procedure p as declare v int; begin v = :v; end"
                                        << "create procedure p as declare v int; begin v = :v; end" << QStringList{};
        QTest::newRow("array slice") << "select a[1:2] from t" << "select a[1:2] from t" << QStringList{};
    }
    void namedParameters()
    {
        QFETCH(QString, sql);
        QFETCH(QString, sent);
        QFETCH(QStringList, names);
        const fb::NamedParameters parsed = fb::NamedParameters::parse(sql);
        QCOMPARE(parsed.sql, sent);
        QCOMPARE(parsed.names, names);
    }

    void numericText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<int>("scale");
        QTest::addColumn<QString>("printed");
        // The number is value times ten to the power of scale. These 18 digits exceed what a
        // double holds exactly, so a detour through floating point would change the last ones.
        QTest::newRow("scaled") << "12345678901234.5678" << Q_INT64_C(123456789012345678) << -4 << "12345678901234.5678";
        // The whole part is zero and carries no sign, so printing must take the minus from the
        // value itself.
        QTest::newRow("negative small") << "-0.05" << Q_INT64_C(-5) << -2 << "-0.05";
        QTest::newRow("leading point") << ".5" << Q_INT64_C(5) << -1 << "0.5";
        // The magnitude is one more than the largest qint64, so reading the digits as a positive
        // qint64 and negating afterwards would overflow.
        QTest::newRow("minimum") << "-9223372036854775808" << std::numeric_limits<qint64>::min() << 0
                                 << "-9223372036854775808";
        QTest::newRow("minimum scaled") << "-922337203685477.5808" << std::numeric_limits<qint64>::min() << -4
                                        << "-922337203685477.5808";
    }
    void numericText()
    {
        QFETCH(QString, text);
        QFETCH(qint64, value);
        QFETCH(int, scale);
        QFETCH(QString, printed);
        const auto parsed = fb::Numeric::fromString(text);
        // A failed QVERIFY leaves the slot, so the dereferences below are reached only with a
        // parsed value.
        QVERIFY(parsed);
        QCOMPARE(parsed->value, value);
        QCOMPARE(parsed->scale, scale);
        QCOMPARE(parsed->toString(), printed);
    }

    void numericRefusesBadText()
    {
        QVERIFY(!fb::Numeric::fromString(QStringLiteral("1e3")));
        // One above the largest qint64: overflow is refused instead of wrapping round.
        QVERIFY(!fb::Numeric::fromString(QStringLiteral("9223372036854775808")));
        QVERIFY(!fb::Numeric::fromString(QStringLiteral("-")));
        QVERIFY(!fb::Numeric::fromString(QStringLiteral("1.2.3")));
    }

    void numericRescale()
    {
        QCOMPARE(fb::Numeric({12345, -4}).rescaled(-2), fb::Numeric({123, -2}));
        // Dropping digits rounds to the nearest: -123.55 becomes -124, where truncation would give
        // -123, and 123.45 above becomes 123.
        QCOMPARE(fb::Numeric({-12355, -4}).rescaled(-2), fb::Numeric({-124, -2}));
        QCOMPARE(fb::Numeric({5, 0}).rescaled(-3), fb::Numeric({5000, -3}));
        // One more decimal place multiplies the value by ten, which no longer fits in 64 bits, so
        // there is no result.
        QVERIFY(!fb::Numeric({std::numeric_limits<qint64>::max() / 2, 0}).rescaled(-1));
    }

    void timeOfDay()
    {
        const auto time = fb::TimeOfDay::fromString(QStringLiteral("23:59:58.1234"));
        QVERIFY(time);
        QCOMPARE(time->tenThousandths(), 1234);
        QCOMPARE(time->toString(), QStringLiteral("23:59:58.1234"));
        // Missing seconds and fractions count as zero, and printing pads the hour to two digits.
        QCOMPARE(fb::TimeOfDay::fromString(QStringLiteral("7:05"))->toString(), QStringLiteral("07:05:00.0000"));
        QVERIFY(!fb::TimeOfDay::fromString(QStringLiteral("24:00")));
    }

    void serviceLineAnswer_data()
    {
        // The line cluster (item, 2-byte length, text), then bare flag bytes, then the end byte.
        auto answer = [](const QByteArray& text, const QByteArray& flags) {
            QByteArray bytes(1, char(isc_info_svc_line));
            // The length goes low byte first: 17 characters give the bytes 0x11 0x00.
            bytes.append(char(text.size() & 0xFF)).append(char(text.size() >> 8)).append(text).append(flags);
            return bytes.append(char(isc_info_end));
        };
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<bool>("timedOut");
        QTest::newRow("a line") << answer("gbak:writing data", {}) << QStringLiteral("gbak:writing data") << false << false;
        // An empty line means the end of the output only when no flag follows; with a flag, as in
        // the next two rows, it means nothing has arrived yet.
        QTest::newRow("empty line: the end") << answer({}, {}) << QString() << true << false;
        QTest::newRow("timed out") << answer({}, QByteArray(1, char(isc_info_svc_timeout))) << QString() << false << true;
        QTest::newRow("not ready") << answer({}, QByteArray(1, char(isc_info_data_not_ready))) << QString() << false
                                   << true;
        QTest::newRow("no line item") << QByteArray(1, char(isc_info_end)) << QString() << false << true;
        // The length claims 255 bytes where three follow. The zero byte is added separately
        // because a QByteArray made from a C string stops at the first zero.
        const QByteArray cutShort = QByteArray(1, char(isc_info_svc_line)) + QByteArray("\xff") + QByteArray(1, '\0') + "abc";
        QTest::newRow("length beyond the buffer") << cutShort << QString() << false << true;
        // A length of 0x8000 and more is unsigned: beyond what is left, it ends the reading.
        QTest::newRow("length 0xfffd") << QByteArray::fromHex("3efdff616263") << QString() << false << true;
        // Read as a signed number this length would be -100 and move the position back before the
        // buffer.
        QTest::newRow("length 0xff9c") << QByteArray::fromHex("3e9cff61626301") << QString() << false << true;
        QTest::newRow("length 0x8000") << QByteArray::fromHex("3e0080616263") << QString() << false << true;
    }
    // A broken server's or a damaged answer's length of 0x8000 or more: unsigned, and checked
    // against what is left, so the reader neither gives the same item again and again nor reads
    // before its buffer; a limbo answer likewise.
    void infoReaderLengthsAreUnsigned_data()
    {
        QTest::addColumn<QByteArray>("buffer");
        QTest::addColumn<int>("clusters");
        QTest::newRow("0xfffd: the same item again") << QByteArray::fromHex("04fdff61626364656667") << 0;
        QTest::newRow("0xff9c: before the buffer") << QByteArray::fromHex("049cff6162636465666701") << 0;
        QTest::newRow("0x8000") << QByteArray::fromHex("0400806162") << 0;
        // The first cluster has length 4 and is complete; the second claims 65535 bytes with one
        // left, so the count stays at 1.
        QTest::newRow("a cluster, then 0xffff") << QByteArray::fromHex("0404000020000004ffff61") << 1;
        // The largest length is still valid when all its bytes are present, so the check must not
        // refuse large lengths as such.
        QTest::newRow("0xffff exactly there") << QByteArray::fromHex("04ffff") + QByteArray(0xffff, 'a') << 1;
    }
    void infoReaderLengthsAreUnsigned()
    {
        QFETCH(QByteArray, buffer);
        QFETCH(int, clusters);
        fb::InfoReader reader(buffer);
        int read = 0;
        // The bound ends the loop if the reader stops advancing. A cluster takes at least three
        // bytes, so an honest count stays below the buffer size and a runaway one fails the
        // comparison.
        while (reader.next() && read <= buffer.size())
            ++read;
        QCOMPARE(read, clusters);
        // Swapping the first byte for the limbo item reuses the same damaged lengths on the other
        // parser.
        const fb::Service::LimboChunk chunk = fb::Service::parseLimboAnswer(QByteArray(1, char(isc_info_svc_limbo_trans)) + buffer.mid(1));
        QVERIFY(chunk.items.size() <= buffer.size());
    }

    void serviceLineAnswer()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, text);
        QFETCH(bool, finished);
        QFETCH(bool, timedOut);
        const fb::Service::OutputLine line = fb::Service::parseLineAnswer(answer);
        QCOMPARE(line.text, text);
        QCOMPARE(line.finished, finished);
        QCOMPARE(line.timedOut, timedOut);
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(FbUnitsTest)
#include "tst_fbunits.moc"
