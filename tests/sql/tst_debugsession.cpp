/*
 * Checks a step-by-step PSQL debugger against a real Firebird server. Some tests only call the
 * helpers that turn types, values and offsets into text and back; the others start a session on a
 * procedure's source, feed it parameter values and step it through one shared connection. A step
 * goes from the session as a request, through the database, and back into the session as a result,
 * after which variables, messages, pass counts and result rows are compared. Where the server's
 * own behaviour is the measure, the same PSQL is run there too. Tests share the scratch database,
 * so work that gets committed is visible to the tests after it.
 */
#include "../model/PsqlSamples.h"
#include "fb/Attachment.h"
#include "fb/FbError.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "model/BackgroundKeptObjects.h"
#include "model/Options.h"
#include "sql/DebugSession.h"
#include "support/TempDatabase.h"

#include <QScopeGuard>
#include <QtTest>
#include <cmath>
#include <limits>

using namespace sql;

// QTest data tables keep their cells as QVariant, so both types must be known to the meta-type
// system before addColumn and QFETCH can use them.
Q_DECLARE_METATYPE(sql::TVarInfo)
Q_DECLARE_METATYPE(fb::ParameterValue)

namespace {

// A value as its kind and its literal, to compare two values.
QString shown(const fb::ParameterValue& value)
{
    // The index of the stored alternative goes in front because a literal alone can hide a change
    // of kind: an integer 5 and another number that prints as 5 would compare equal. A timestamp,
    // for example, comes out as "9:TIMESTAMP '2024-02-29 23:59:58.1234'". The holder has no
    // declared type, so the text depends on the value alone.
    TVarInfo holder;
    holder.Value = value;
    return QString::number(value.storage().index()) + QLatin1Char(':') + ValueLiteral(holder);
}

// Value is left unset, which the tests read as SQL NULL. The scale is given here as a positive
// number of decimals, while fb::Numeric carries a negative exponent: scale 2 goes with
// fb::Numeric{12345, -2}, that is 123.45.
TVarInfo variable(int type, int length = 0, int scale = 0, int subType = 0, const QString& subTypeName = {},
                  const QString& charSet = {})
{
    TVarInfo info;
    info.Name = QStringLiteral("V");
    info.VarType = type;
    info.Length = length;
    info.Scale = scale;
    info.SubType = subType;
    info.SubTypeName = subTypeName;
    info.CharSet = charSet;
    return info;
}

// Tests depend on these exact rows: three of them, with IDs that give the running sums 1, 3 and 6.
// The message of E_ARGS covers the placeholder cases in one string: numbers that get a value, a
// number that may get none, a doubled @, a @0, two numbers side by side and a lone @ at the end.
const char* const Schema = "CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20));\n"
                           "INSERT INTO T VALUES (1, 'one');\n"
                           "INSERT INTO T VALUES (2, 'two');\n"
                           "INSERT INTO T VALUES (3, 'three');\n"
                           "CREATE TABLE LOG_T (ID INTEGER, MSG VARCHAR(100));\n"
                           "CREATE EXCEPTION E_TEST 'stored @1 text';\n"
                           "CREATE EXCEPTION \"Odd 'name\" 'odd stored';\n"
                           "CREATE EXCEPTION E_ARGS 'a=@1 b=@2 c=@3 @@ @0 @1@2@';\n"
                           "COMMIT;\n";

} // namespace

// QtTest calls initTestCase first and then the private slots in the order declared here, pairing
// each test with the slot that has the same name plus _data. The connection and its transaction
// outlive the single tests, so session tests go through startSession, which begins with a
// rollback.
class DebugSessionTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void typeTexts_data();
    void typeTexts();
    void valueTexts_data();
    void valueTexts();
    void valueLiteralsIgnoreTheLocale();
    void shownNumbersReadBackAsTheSameValue();
    void valueLiteralsReadBackAsTheSameValue_data();
    void valueLiteralsReadBackAsTheSameValue();
    void doublesReadIntoExactVariablesAsTheServerStoresThem_data();
    void doublesReadIntoExactVariablesAsTheServerStoresThem();
    void textOffsetToPos_data();
    void textOffsetToPos();
    void forSelectRunsItsBodyPerRow();
    void breakpointsAndPassCounts();
    void exitRollsBack();
    void exactValuesSurviveUnderAnotherLocale();
    void resultRowsShowDatesByTheUsersMaskAndFloatsAsStored();
    void unsupportedStatementsStopTheSession_data();
    void unsupportedStatementsStopTheSession();
    void raisedExceptionsGoUpWithTheirMessage_data();
    void raisedExceptionsGoUpWithTheirMessage();
    void raisedExceptionsKeepTheirTextInEveryConnectionSet_data();
    void raisedExceptionsKeepTheirTextInEveryConnectionSet();
    void failedStepStaysOnItsStatement();
    void singletonSelectOfSeveralRowsFailsAsTheServerDoes();
    void loopControlAndConditions();
    void varcharTrailingBlanksAreShownAndSent();
    void firebirdCompilesTheParserSamples();

private:
    void step(DebugSession& session);
    // Steps until the session ends or reaches a breakpoint after at least one step.
    int run(DebugSession& session, int limit = 200);
    bool startSession(DebugSession& session, const QString& text);
    int count(const QString& sql);

    // Members are destroyed in reverse order of declaration, so the cursors go first, then the
    // transaction, then the attachment, and the database they all depend on goes last. Keep that
    // order when adding members.
    std::unique_ptr<testsupport::TempDatabase> m_database;
    fb::Attachment m_attachment;
    std::unique_ptr<fb::Transaction> m_transaction;
    // Handed to RunDebugStep on every step over the shared connection, because a FOR SELECT takes
    // its later rows from a cursor that an earlier step opened.
    model::BackgroundKeptObjects m_cursors;
};

// A failure here makes QtTest skip the test functions, so the others can assume a working
// attachment. The connection uses UTF8 because statements and messages in the tests hold
// characters from several scripts.
void DebugSessionTest::initTestCase()
{
    m_database = std::make_unique<testsupport::TempDatabase>(QString::fromLatin1(Schema));
    QVERIFY2(m_database->isValid(), qPrintable(m_database->errorText()));
    m_attachment = fb::Attachment::attach(m_database->path(),
                                          {QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=UTF8")});
    m_transaction = std::make_unique<fb::Transaction>(m_attachment);
}

// Performs one full round trip: the session hands out a request, RunDebugStep executes it in the
// shared transaction, and completeStep gives the outcome back so that the session can move on. If
// beginStep yields no request, nothing is executed, but the check for a finished session still
// takes place.
void DebugSessionTest::step(DebugSession& session)
{
    if (const auto request = session.beginStep())
        session.completeStep(RunDebugStep(m_attachment, *m_transaction, m_cursors, *request));
    // The rollback is done here and not by the session, which only supplies the request for it.
    // Without it the procedure's changes would stay pending in the shared transaction, and
    // exitRollsBack relies on them being gone.
    if (session.state() == DebugSession::State::Finished)
        RunDebugStep(m_attachment, *m_transaction, m_cursors, DebugSession::rollbackRequest());
}

// The limit keeps a procedure that never ends from hanging the test. Reaching it is not reported:
// the session is simply still Ready, so callers that need the end compare the state with Finished.
// A failed step also leaves the session Ready on the same statement, so the loop tries that
// statement again until the limit.
int DebugSessionTest::run(DebugSession& session, int limit)
{
    int steps = 0;
    // The test comes after the step, so a session that already stands on a breakpoint executes
    // that statement and moves on instead of stopping at once.
    do {
        step(session);
        ++steps;
    } while (session.state() == DebugSession::State::Ready && !session.breakpoint(session.current()) && steps < limit);
    return steps;
}

// The rollback clears what an earlier test may have left in the shared transaction, for instance
// when a failed check ended it in the middle of a procedure. It has to come before start, so that
// the new session sees only committed data.
bool DebugSessionTest::startSession(DebugSession& session, const QString& text)
{
    RunDebugStep(m_attachment, *m_transaction, m_cursors, DebugSession::rollbackRequest());
    return session.start(text, 3);
}

// Reads one number in a transaction of its own, so it sees only what has been committed, not the
// pending changes of a debug session. That is how exitRollsBack tells kept work from discarded
// work. An FbError from the query passes through to the caller, which the singleton select test
// uses.
int DebugSessionTest::count(const QString& sql)
{
    fb::Transaction transaction(m_attachment);
    transaction.start();
    fb::Statement statement(m_attachment);
    statement.prepare(transaction, sql);
    statement.execute(transaction);
    statement.fetch();
    // A NULL becomes -1, a number that COUNT(*) cannot return, so it cannot pass for a real count.
    const int value = int(statement.getInt64(0).value_or(-1));
    statement.closeQuietly();
    transaction.rollback();
    return value;
}

void DebugSessionTest::typeTexts_data()
{
    QTest::addColumn<TVarInfo>("info");
    QTest::addColumn<QString>("text");
    QTest::newRow("smallint") << variable(1) << "SmallInt";
    // A scaled integer type is shown as Numeric with the precision its storage guarantees: 4
    // digits for type 1, 9 for type 2 and 18 for type 11. A scale of 2 on type 1 therefore reads
    // Numeric( 4, 2 ).
    QTest::newRow("scaled smallint") << variable(1, 0, 2) << "Numeric( 4, 2 )";
    QTest::newRow("scaled integer") << variable(2, 0, 2) << "Numeric( 9, 2 )";
    QTest::newRow("double") << variable(4) << "Double Precision";
    QTest::newRow("float") << variable(3) << "Float";
    QTest::newRow("char 1") << variable(5, 1) << "Char(1)";
    QTest::newRow("varchar") << variable(6, 20) << "VarChar(20)";
    QTest::newRow("varchar set") << variable(6, 20, 0, 0, {}, "UTF8") << "VarChar(20) Character Set UTF8";
    QTest::newRow("date") << variable(7) << "Date";
    // A length of 80 with sub type 0 gives plain Blob, while another length or a numbered sub type
    // brings out both numbers, as in Blob( 100, 0 ) and Blob( 80, 1 ). A named sub type or a
    // character set switches to the keyword form, where 80 is left out and 512 is written as a
    // segment size.
    QTest::newRow("blob") << variable(8, 80) << "Blob";
    QTest::newRow("blob numbered") << variable(8, 80, 0, 1) << "Blob( 80, 1 )";
    QTest::newRow("blob segment") << variable(8, 100) << "Blob( 100, 0 )";
    QTest::newRow("blob named") << variable(8, 80, 0, 1, "TEXT") << "Blob Sub_Type TEXT";
    QTest::newRow("blob named segment") << variable(8, 512, 0, 1, "TEXT") << "Blob Sub_Type TEXT Segment Size 512";
    QTest::newRow("blob set") << variable(8, 80, 0, 1, {}, "UTF8") << "Blob Sub_Type 1 Character Set UTF8";
    QTest::newRow("time") << variable(9) << "Time";
    QTest::newRow("timestamp") << variable(10) << "Timestamp";
    QTest::newRow("bigint") << variable(11) << "BigInt";
    QTest::newRow("numeric 18") << variable(11, 0, 4) << "Numeric( 18, 4 )";
    QTest::newRow("boolean") << variable(12) << "Boolean";
    // A variable declared through a domain or a column has type 0 here, and its text is the
    // declaration as it was written.
    TVarInfo domain = variable(0);
    domain.DeclaredType = QStringLiteral("TYPE OF COLUMN T.NAME");
    QTest::newRow("domain") << domain << "TYPE OF COLUMN T.NAME";
    QTest::newRow("unknown") << variable(77) << "????";
}

void DebugSessionTest::typeTexts()
{
    QFETCH(TVarInfo, info);
    QTEST(TypeText(info), "text");
}

// These are the texts meant for display, which differ from the SQL literals: a date has no keyword
// and follows a mask, and NULL is written as < NULL >. The expected dates hold for the default
// mask, month first.
void DebugSessionTest::valueTexts_data()
{
    QTest::addColumn<TVarInfo>("info");
    QTest::addColumn<QString>("text");
    // Takes the variable by value, so each row gets its own copy with the value filled in.
    auto with = [](TVarInfo info, fb::ParameterValue value) {
        info.Value = value;
        return info;
    };
    QTest::newRow("null") << variable(2) << "< NULL >";
    QTest::newRow("null date") << variable(7) << "< NULL >";
    QTest::newRow("integer") << with(variable(2), qint64(-42)) << "-42";
    QTest::newRow("scaled keeps decimals") << with(variable(2, 0, 2), fb::Numeric{12345, -2}) << "123.45";
    // The 18 digits are more than a double can hold exactly, and the last zero must stay because
    // the scale is 4. Going through floating point would lose one or the other.
    QTest::newRow("numeric 18") << with(variable(11, 0, 4), fb::Numeric{Q_INT64_C(922337203685477580), -4})
                                << "92233720368547.7580";
    QTest::newRow("char quoted") << with(variable(5, 3), QStringLiteral("a ")) << "'a '";
    QTest::newRow("varchar keeps its trailing blanks") << with(variable(6, 10), QStringLiteral("ab  ")) << "'ab  '";
    // A plain date is shown with a midnight time, since the mask covers both date and time.
    QTest::newRow("date") << with(variable(7), QDate(2024, 2, 29)) << "02/29/2024 00:00:00";
    QTest::newRow("timestamp") << with(variable(10), fb::Timestamp{QDate(2024, 2, 29), fb::TimeOfDay::fromParts(13, 5, 7)})
                               << "02/29/2024 13:05:07";
    // The last part of fromParts counts ten-thousandths of a second, so 5000 is half a second.
    // When a timestamp has such a fraction, the full time is added in brackets; the row above has
    // none and ends at the seconds.
    QTest::newRow("timestamp with whole tenths") << with(variable(10), fb::Timestamp{QDate(2024, 4, 3), fb::TimeOfDay::fromParts(3, 4, 5, 5000)})
                                                 << "04/03/2024 03:04:05 (03:04:05.5000)";
    QTest::newRow("time") << with(variable(9), fb::TimeOfDay::fromParts(1, 2, 3, 4)) << "01:02:03.0004";
    QTest::newRow("boolean") << with(variable(12), true) << "TRUE";
    // Doubles must keep what a fixed number of digits would hide: the sign of zero, the smallest
    // subnormal, and the last bit that separates 0.1 + 0.2 from 0.3.
    QTest::newRow("double negative zero") << with(variable(4), -0.0) << "-0";
    QTest::newRow("double subnormal") << with(variable(4), 5e-324) << "5e-324";
    QTest::newRow("double sum of tenths") << with(variable(4), 0.1 + 0.2) << "0.30000000000000004";
    // Blob text is shown bare, without the quotes that CHAR and VARCHAR values get.
    QTest::newRow("blob text") << with(variable(8, 80, 0, 1), QStringLiteral("text")) << "text";
}

void DebugSessionTest::valueTexts()
{
    QFETCH(TVarInfo, info);
    QTEST(ValueText(info), "text");
}

// Literals go into SQL, so they must keep the point as decimal sign even where the user's locale
// writes a comma. Typed input is the opposite case and does follow the locale, as the second half
// of the test shows.
void DebugSessionTest::valueLiteralsIgnoreTheLocale()
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // QCOMPARE and QVERIFY leave the function on failure, so the locale is put back by a guard.
    // Otherwise one failure would carry the German default into the tests that follow.
    const auto restore = qScopeGuard([saved] { QLocale::setDefault(saved); });
    TVarInfo real = variable(4);
    real.Value = 1.25;
    QCOMPARE(ValueLiteral(real), QStringLiteral("1.25"));
    TVarInfo text = variable(6, 10);
    text.Value = QStringLiteral("it's");
    QCOMPARE(ValueLiteral(text), QStringLiteral("'it''s'"));
    TVarInfo date = variable(7);
    QCOMPARE(ValueLiteral(date), QStringLiteral("NULL"));
    date.Value = QDate(2024, 12, 31);
    QCOMPARE(ValueLiteral(date), QStringLiteral("DATE '2024-12-31'"));
    QCOMPARE(CastType(variable(11, 0, 4)), QStringLiteral("NUMERIC(18,4)"));
    // A typed value out of the variable's storage is refused, as the server would refuse it.
    QVERIFY(!ValueFromText(variable(model::PsqlSmallInt), QStringLiteral("32768")));
    QVERIFY(ValueFromText(variable(model::PsqlSmallInt), QStringLiteral("-32768")));
    // The limit applies to the stored integer and not to the number as typed: 21474836.48 at scale
    // 2 is 2147483648, one more than a 32-bit integer holds.
    QVERIFY(!ValueFromText(variable(model::PsqlInteger, 0, 2), QStringLiteral("21474836.48")));
    // Under the German locale the comma is the decimal sign, and the result is brought to the
    // variable's scale: 12,5 at scale 4 is stored as 125000.
    QCOMPARE(shown(*ValueFromText(variable(11, 0, 4), QStringLiteral("12,5"))), shown(fb::Numeric{125000, -4}));
    // The greatest 64-bit integer has 19 digits. Read through a double it would be rounded up to
    // 9223372036854775808 and no longer fit.
    QCOMPARE(shown(*ValueFromText(variable(11), QStringLiteral("9223372036854775807"))),
             shown(std::numeric_limits<qint64>::max()));
    QVERIFY(!ValueFromText(variable(2), QStringLiteral("abc")));
}

// The Parameters list and Modify Variable show a number in the form Modify reads back: under
// de_DE "2,500" for a NUMERIC(18,3) holding 2.5, which "2.500" would read as 2500.
void DebugSessionTest::shownNumbersReadBackAsTheSameValue()
{
    const QLocale saved;
    const auto restore = qScopeGuard([saved] { QLocale::setDefault(saved); });
    auto with = [](TVarInfo info, fb::ParameterValue value) {
        info.Value = value;
        return info;
    };
    // Several values are a thousand or more, where a group separator could be taken for a decimal
    // sign: 100050 at scale 2 is 1000.50 and -10000000 at scale 4 is -1000.0000. The FLOAT entry
    // holds 0.1 in single precision widened to double, about 0.10000000149, so the text must read
    // back as that value and not as the double 0.1.
    const QList<TVarInfo> variables{
        with(variable(model::PsqlBigInt, 0, 3), fb::Numeric{2500, -3}),
        with(variable(model::PsqlInteger, 0, 2), fb::Numeric{100050, -2}),
        with(variable(model::PsqlBigInt, 0, 4), fb::Numeric{-10000000, -4}),
        with(variable(model::PsqlDouble), 1000.5),
        with(variable(model::PsqlDouble), 0.1 + 0.2),
        with(variable(model::PsqlDouble), 1.5e-300),
        with(variable(model::PsqlFloat), double(0.1f)),
        with(variable(model::PsqlInteger), qint64(32767)),
    };
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        QLocale::setDefault(locale);
        for (const TVarInfo& shownVariable : variables) {
            const QString text = ValueText(shownVariable);
            // The shown text is read back with the same variable, so type and scale are those it
            // was shown with. A refusal is reported apart from a wrong value, together with the
            // locale and the text that caused it.
            const auto read = ValueFromText(shownVariable, text);
            QVERIFY2(read, qPrintable(locale.name() + QStringLiteral(": \"") + text + QStringLiteral("\" refused")));
            QVERIFY2(shown(*read) == shown(shownVariable.Value),
                     qPrintable(locale.name() + QStringLiteral(": \"") + text + QStringLiteral("\" read as ") + shown(*read)));
        }
    }
}

// Values at the edges of what a literal can express: the sign of zero, the ends of the double
// range, a zero character, a quote and line breaks inside text, raw bytes, and the lowest 64-bit
// number.
void DebugSessionTest::valueLiteralsReadBackAsTheSameValue_data()
{
    QTest::addColumn<fb::ParameterValue>("value");
    QTest::addColumn<QString>("type");
    QTest::newRow("negative zero") << fb::ParameterValue(-0.0) << "DOUBLE PRECISION";
    QTest::newRow("huge") << fb::ParameterValue(1e300) << "DOUBLE PRECISION";
    QTest::newRow("smallest normal") << fb::ParameterValue(std::numeric_limits<double>::min()) << "DOUBLE PRECISION";
    QTest::newRow("subnormal") << fb::ParameterValue(std::ldexp(1.0, -1074)) << "DOUBLE PRECISION";
    QTest::newRow("quarter") << fb::ParameterValue(1.25) << "DOUBLE PRECISION";
    QTest::newRow("NUL") << fb::ParameterValue(QStringLiteral("a") + QChar(0) + QStringLiteral("b'\r\n")) << "VARCHAR(10)";
    // The length is passed explicitly because the first byte is zero, and without it the array
    // would end there and be empty.
    QTest::newRow("bytes") << fb::ParameterValue(QByteArray("\x00'\xff", 3)) << "VARCHAR(3) CHARACTER SET OCTETS";
    // The lowest 64-bit integer has no positive counterpart in its type, so a conversion that
    // drops the sign first and adds it later would overflow.
    QTest::newRow("numeric least") << fb::ParameterValue(fb::Numeric{std::numeric_limits<qint64>::min(), -4}) << "NUMERIC(18,4)";
    QTest::newRow("last timestamp") << fb::ParameterValue(fb::Timestamp{QDate(9999, 12, 31), fb::TimeOfDay::fromParts(23, 59, 59, 9999)})
                                    << "TIMESTAMP";
}

// Lets the server judge the literal: it is cast to the given type, fetched again through
// ColumnValue and compared in kind as well as in content. A literal the server does not accept is
// reported with its text.
void DebugSessionTest::valueLiteralsReadBackAsTheSameValue()
{
    QFETCH(fb::ParameterValue, value);
    QFETCH(QString, type);
    TVarInfo holder;
    holder.Value = value;
    const QString literal = ValueLiteral(holder);
    fb::Transaction transaction(m_attachment);
    transaction.start();
    fb::Statement statement(m_attachment);
    try {
        // Both texts are passed to arg in one call, so they are inserted in a single pass and a
        // percent sign inside the literal could not be taken for a placeholder. RDB$DATABASE has
        // exactly one row, which makes the SELECT return the value once.
        statement.prepare(transaction, QStringLiteral("SELECT CAST(%1 AS %2) FROM RDB$DATABASE").arg(literal, type));
        statement.execute();
        QVERIFY(statement.fetch());
    } catch (const fb::FbError& error) {
        QFAIL(qPrintable(literal + QStringLiteral(" is refused: ") + QString::fromUtf8(error.what())));
    }
    QCOMPARE(shown(ColumnValue(statement, 0)), shown(value));
}

void DebugSessionTest::textOffsetToPos_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::newRow("start") << 0 << 1 << 0;
    QTest::newRow("first line") << 3 << 1 << 3;
    QTest::newRow("line feed itself") << 5 << 1 << 5;
    QTest::newRow("second line start") << 6 << 2 << 1;
    QTest::newRow("second line") << 8 << 2 << 3;
    QTest::newRow("capped") << 1000 << 3 << 3;
}

void DebugSessionTest::textOffsetToPos()
{
    QFETCH(int, offset);
    const TextPos pos = TextOffsetToPos(offset, QStringLiteral("abcde\nfghij\nkl"));
    QTEST(pos.line, "line");
    QTEST(pos.column, "column");
}

// Follows a cursor loop from its first row to its end. N adds up the IDs, so the rows carry 1, 3
// and 6, and the statement after the loop turns 6 into 60. Statements are numbered from 0 in
// source order: 1 is the FOR SELECT, 2 the sum and 3 the SUSPEND.
void DebugSessionTest::forSelectRunsItsBodyPerRow()
{
    DebugSession session;
    QVERIFY(startSession(session, QStringLiteral("CREATE PROCEDURE P RETURNS (ID INTEGER, NAME VARCHAR(20), N INTEGER)\n"
                                                 "AS\n"
                                                 "BEGIN\n"
                                                 "  N = 0;\n"
                                                 "  FOR SELECT ID, NAME FROM T ORDER BY ID INTO :ID, :NAME DO\n"
                                                 "  BEGIN\n"
                                                 "    N = N + ID;\n"
                                                 "    SUSPEND;\n"
                                                 "  END\n"
                                                 "  N = N * 10;\n"
                                                 "END")));
    QCOMPARE(session.outputNames(), (QStringList{"ID", "NAME", "N"}));
    run(session);
    QCOMPARE(session.state(), DebugSession::State::Finished);
    const auto rows = session.takeResultRows();
    QCOMPARE(rows.size(), size_t(3));
    QCOMPARE(rows[0], (QStringList{"1", "'one'", "1"}));
    QCOMPARE(rows[1], (QStringList{"2", "'two'", "3"}));
    QCOMPARE(rows[2], (QStringList{"3", "'three'", "6"}));
    QCOMPARE(ValueText(session.variables()[2]), QStringLiteral("60"));
    QCOMPARE(session.passes(1), 4); // three rows, then the end of the cursor
    QCOMPARE(session.passes(2), 3);
    QVERIFY(session.lastStatement().contains(QStringLiteral("Execution time: ")));
    // The rows after the first come from the open cursor, whose plan the log keeps showing.
    QVERIFY(session.start(session.text(), 3));
    // The earlier run ended in step(), which rolled back, so the session could be started again
    // directly. Five steps stop it just after the second row has been fetched, the first moment
    // when the plan has to come from an open cursor and not from a fresh execution.
    for (int i = 0; i < 5; ++i) // N = 0, the first row, the body, SUSPEND, the second row
        step(session);
    QCOMPARE(session.current(), 2);
    QVERIFY2(session.lastStatement().contains(QStringLiteral("PLAN (T ORDER")), qPrintable(session.lastStatement()));
}

void DebugSessionTest::breakpointsAndPassCounts()
{
    DebugSession session;
    QVERIFY(startSession(session, QStringLiteral("CREATE PROCEDURE P RETURNS (N INTEGER)\nAS\nBEGIN\n"
                                                 "  N = 0;\n"
                                                 "  WHILE (N < 5) DO\n"
                                                 "    N = N + 1;\n"
                                                 "  SUSPEND;\n"
                                                 "END")));
    const std::vector<int> onLine = session.statementsOnLine(6);
    QCOMPARE(onLine.size(), size_t(1));
    session.setBreakpoint(onLine[0], true);
    run(session);
    QCOMPARE(session.current(), onLine[0]);
    // A pass is counted once the statement has been executed, not when the session arrives at it,
    // so at the first stop the count and N are both still 0.
    QCOMPARE(session.passes(onLine[0]), 0);
    QCOMPARE(ValueText(session.variables()[0]), QStringLiteral("0"));
    // Run from a breakpoint first executes that statement.
    run(session);
    QCOMPARE(session.current(), onLine[0]);
    QCOMPARE(session.passes(onLine[0]), 1);
    QCOMPARE(ValueText(session.variables()[0]), QStringLiteral("1"));
    // With the breakpoint gone, the run goes through the remaining passes of the loop, and N
    // reaches 5 before the SUSPEND hands out its one row.
    session.setBreakpoint(onLine[0], false);
    run(session);
    QCOMPARE(session.state(), DebugSession::State::Finished);
    QCOMPARE(session.takeResultRows(), (std::vector<QStringList>{{"5"}}));
}

void DebugSessionTest::exitRollsBack()
{
    DebugSession session;
    QVERIFY(startSession(session, QStringLiteral("CREATE PROCEDURE P (A INTEGER)\nAS\nBEGIN\n"
                                                 "  INSERT INTO LOG_T (ID, MSG) VALUES (:A, 'x');\n"
                                                 "  UPDATE T SET NAME = 'changed' WHERE ID = :A;\n"
                                                 "  EXIT;\n"
                                                 "  DELETE FROM T;\n"
                                                 "END")));
    // Parameters are the first variables, and they get their values after start and before the
    // first step.
    session.variables()[0].Value = qint64(2);
    step(session);
    step(session);
    QCOMPARE(session.takeMessages().size(), size_t(0));
    // This third step is the EXIT. It ends the session before the DELETE is reached, and step()
    // then rolls back the insert and the update.
    step(session);
    QCOMPARE(session.state(), DebugSession::State::Finished);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM LOG_T")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM T WHERE NAME = 'changed'")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM T")), 3);

    // Only Commit Retaining keeps the work.
    QVERIFY(startSession(session, session.text()));
    session.variables()[0].Value = qint64(7);
    step(session);
    // The commit is sent straight to RunDebugStep, outside beginStep and completeStep, so the
    // session stays where it is and goes on with its next statement afterwards.
    DebugStepRequest commit;
    commit.action = DebugStepRequest::Action::CommitRetaining;
    QVERIFY(RunDebugStep(m_attachment, *m_transaction, m_cursors, commit).ok);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM LOG_T WHERE ID = 7")), 1);
    step(session);
    step(session);
    QCOMPARE(session.state(), DebugSession::State::Finished);
    // The row was committed before the final rollback and so survives it. It also stays in LOG_T
    // for the tests that run later, which must not expect that table to be empty.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM LOG_T WHERE ID = 7")), 1);
}

void DebugSessionTest::exactValuesSurviveUnderAnotherLocale()
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const auto restore = qScopeGuard([saved] { QLocale::setDefault(saved); });
    DebugSession session;
    QVERIFY(startSession(session, QStringLiteral("CREATE PROCEDURE P (A NUMERIC(18,4), T TIMESTAMP, D DATE)\n"
                                                 "RETURNS (B NUMERIC(18,4), U TIMESTAMP, E DATE, F DOUBLE PRECISION)\n"
                                                 "AS\nBEGIN\n"
                                                 "  B = A + 0.0001;\n"
                                                 "  U = T;\n"
                                                 "  E = D + 1;\n"
                                                 "  F = A / 4;\n"
                                                 "  IF (B IS NULL) THEN F = 0;\n"
                                                 "  SUSPEND;\n"
                                                 "END")));
    // Variables come in the order of the declaration: indexes 0 to 2 are the parameters A, T and
    // D, and 3 to 6 are the results B, U, E and F. The reference is used again after the run to
    // read those results.
    auto& variables = session.variables();
    variables[0].Value = fb::Numeric{Q_INT64_C(922337203685470000), -4};
    variables[1].Value = fb::Timestamp{QDate(2024, 2, 29), fb::TimeOfDay::fromParts(23, 59, 58, 1234)};
    variables[2].Value = QDate(2024, 12, 31);
    run(session);
    const auto messages = session.takeMessages();
    QVERIFY2(messages.empty(), messages.empty() ? "" : qPrintable(messages[0].text));
    // A is 92233720368547.0000, and adding 0.0001 changes only the last of its 18 digits. A value
    // sent or read back through a double would lose it. The later F is A / 4, which is
    // 23058430092136.75, and it would be 0 had B come back as NULL.
    QCOMPARE(shown(variables[3].Value), shown(fb::Numeric{Q_INT64_C(922337203685470001), -4}));
    QCOMPARE(shown(variables[4].Value), shown(variables[1].Value));
    QCOMPARE(shown(variables[4].Value), QStringLiteral("9:TIMESTAMP '2024-02-29 23:59:58.1234'"));
    QCOMPARE(shown(variables[5].Value), shown(QDate(2025, 1, 1)));
    // Shown in the locale's form, the one Modify Variable reads back.
    QCOMPARE(ValueText(variables[6]), QStringLiteral("23058430092136,75"));
}

// The rows SUSPEND hands to the Results page show dates as the Parameters page and the grid do,
// by the user's mask: under dd/mm/yyyy, 3 April is 03/04/2024 and never 04/03/2024. A FLOAT
// shows the single-precision value the server holds (0.1), not its widening to a double.
void DebugSessionTest::resultRowsShowDatesByTheUsersMaskAndFloatsAsStored()
{
    // The mask is a global option, so it is reached by reference and put back by a guard. Other
    // tests expect dates in the default form, such as 02/29/2024.
    QString& mask = model::GlobalOptions().DateTimeDisplayFormat;
    const QString saved = mask;
    const auto restore = qScopeGuard([&mask, saved] { mask = saved; });
    mask = QStringLiteral("dd/mm/yyyy hh:mm:ss");
    DebugSession session;
    QVERIFY(startSession(session, QStringLiteral("CREATE PROCEDURE P (D DATE, T TIMESTAMP, F FLOAT)\n"
                                                 "RETURNS (E DATE, U TIMESTAMP, G FLOAT)\n"
                                                 "AS\nBEGIN\n"
                                                 "  E = D;\n"
                                                 "  U = T;\n"
                                                 "  G = F;\n"
                                                 "  SUSPEND;\n"
                                                 "END")));
    auto& variables = session.variables();
    variables[0].Value = QDate(2024, 4, 3);
    variables[1].Value = fb::Timestamp{QDate(2024, 4, 13), fb::TimeOfDay::fromParts(1, 2, 3)};
    variables[2].Value = 0.1;
    run(session);
    const auto rows = session.takeResultRows();
    QCOMPARE(rows.size(), size_t(1));
    QCOMPARE(rows[0], (QStringList{"03/04/2024 00:00:00", "13/04/2024 01:02:03", "0.1"}));
    QCOMPARE(ValueText(variables[3]), QStringLiteral("03/04/2024 00:00:00"));
    QCOMPARE(ValueText(variables[5]), QStringLiteral("0.1"));
}

// A FLOAT or DOUBLE PRECISION read into an integer or NUMERIC variable (SELECT ... INTO, a FOR
// SELECT row, a procedure's output) takes the value the procedure itself would store, with the
// server's rounding; a value out of the variable's range fails the step as it fails the procedure.
void DebugSessionTest::doublesReadIntoExactVariablesAsTheServerStoresThem_data()
{
    QTest::addColumn<double>("value");
    // Mostly ties and values right beside them, where rounding rules differ: 1.005, for instance,
    // is held in binary as slightly less than 1.005. Every value goes into all three variables, so
    // 1000000.4999999999 fits the INTEGER but overflows the SMALLINT, and that row checks the
    // refusal.
    for (const double value : {1.005, 2.4999996, 0.49999999999999, 1000000.4999999999, 2.5, -2.5, -0.0, 5e-324,
                               32767.5, 4503599627370495.5})
        QTest::addRow("%.17g", value) << value;
}

void DebugSessionTest::doublesReadIntoExactVariablesAsTheServerStoresThem()
{
    QFETCH(double, value);
    // The body is shared by the stored procedure and the debugged source, so both sides run the
    // same statements and only the header differs.
    const QString body = QStringLiteral("(D DOUBLE PRECISION)\n"
                                        "RETURNS (I INTEGER, N NUMERIC(18,2), S SMALLINT)\nAS\nBEGIN\n"
                                        "  SELECT :D, :D, :D FROM RDB$DATABASE INTO :I, :N, :S;\n"
                                        "  SUSPEND;\n"
                                        "END");
    QStringList expected;
    QString refused;
    {
        fb::Transaction transaction(m_attachment);
        transaction.start();
        fb::Statement ddl(m_attachment);
        ddl.prepare(transaction, QStringLiteral("CREATE OR ALTER PROCEDURE P_READ ") + body);
        ddl.execute(transaction);
        // The procedure has to be committed before a later transaction can select from it. CREATE
        // OR ALTER lets each data row define it again.
        transaction.commit();
        transaction.start();
        fb::Statement select(m_attachment);
        select.prepare(transaction, QStringLiteral("SELECT I, N, S FROM P_READ(?)"));
        select.setParameter(0, value);
        try {
            select.execute(transaction);
            QVERIFY(select.fetch());
            for (int column = 0; column < 3; ++column)
                expected << shown(ColumnValue(select, column));
        } catch (const fb::FbError& error) {
            // An error is an expected outcome here, not a failure: it is kept so that the
            // debugger's run can be held to the same refusal.
            refused = error.message();
        }
        transaction.rollback();
    }
    DebugSession session;
    QVERIFY(startSession(session, QStringLiteral("CREATE PROCEDURE P ") + body));
    auto& variables = session.variables();
    variables[0].Value = value;
    run(session);
    const auto messages = session.takeMessages();
    if (!refused.isEmpty()) {
        // A failed step stays on its statement, so the run above repeats it until the limit, and
        // the first message is the one examined. There are no values to compare in this case,
        // hence the early return.
        QVERIFY2(!messages.empty() && messages[0].text.contains(QStringLiteral("overflow")), qPrintable(refused));
        return;
    }
    QVERIFY2(messages.empty(), messages.empty() ? "" : qPrintable(messages[0].text));
    QCOMPARE((QStringList{shown(variables[1].Value), shown(variables[2].Value), shown(variables[3].Value)}), expected);
}

void DebugSessionTest::unsupportedStatementsStopTheSession_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("message");
    QTest::newRow("execute statement") << "EXECUTE STATEMENT 'DELETE FROM T';"
                                       << "EXECUTE STATEMENT at line 5 cannot be run step by step";
    QTest::newRow("handled block") << "BEGIN N = 1; WHEN ANY DO N = 2; END"
                                   << "A block with WHEN handlers at line 5 cannot be run step by step";
    QTest::newRow("autonomous") << "IN AUTONOMOUS TRANSACTION DO N = 1;"
                                << "IN AUTONOMOUS TRANSACTION at line 5 cannot be run step by step";
    // The schema has no exception of this name. The session must end all the same, with a message
    // that begins with the name.
    QTest::newRow("exception") << "EXCEPTION E_BAD;" << "Exception E_BAD";
}

void DebugSessionTest::unsupportedStatementsStopTheSession()
{
    QFETCH(QString, body);
    QFETCH(QString, message);
    DebugSession session;
    QVERIFY(startSession(session, QStringLiteral("CREATE PROCEDURE P RETURNS (N INTEGER)\nAS\nBEGIN\n  N = 5;\n  ")
                                      + body + QStringLiteral("\n  N = 6;\nEND")));
    run(session);
    QCOMPARE(session.state(), DebugSession::State::Finished);
    // N still being 5 proves that neither the tested statement nor the N = 6 after it had any
    // effect.
    QCOMPARE(ValueText(session.variables()[0]), QStringLiteral("5"));
    const auto messages = session.takeMessages();
    QCOMPARE(messages.size(), size_t(1));
    QVERIFY2(messages[0].text.startsWith(message), qPrintable(messages[0].text));
}

void DebugSessionTest::raisedExceptionsGoUpWithTheirMessage_data()
{
    QTest::addColumn<QString>("raise");
    QTest::addColumn<fb::ParameterValue>("x");
    QTest::addColumn<QString>("message");
    QTest::newRow("text and a variable") << "EXCEPTION E_TEST 'custom ' || X;" << fb::ParameterValue(qint64(5))
                                         << "Exception E_TEST: custom 5";
    QTest::newRow("a number") << "EXCEPTION E_TEST X * 2;" << fb::ParameterValue(qint64(5)) << "Exception E_TEST: 10";
    QTest::newRow("beyond ASCII") << "EXCEPTION E_TEST 'Größe 中文 😀 ' || X;" << fb::ParameterValue(qint64(7))
                                  << "Exception E_TEST: Größe 中文 😀 7";
    // Joining text with NULL gives NULL, and a NULL message falls back to the one stored with the
    // exception. Its @1 stays as it is, because no USING list supplies a value.
    QTest::newRow("null: the exception's own message") << "EXCEPTION E_TEST 'custom ' || X;" << fb::ParameterValue()
                                                       << "Exception E_TEST: stored @1 text";
    QTest::newRow("many thousand characters") << "EXCEPTION E_TEST LPAD('', 9000, 'xyz') || X;"
                                              << fb::ParameterValue(qint64(3))
                                              << QStringLiteral("Exception E_TEST: ") + QStringLiteral("xyz").repeated(341);
    // The kept text ends at 1023 bytes. The row above fits 341 times "xyz" into exactly 1023; here
    // 512 times "ab" would be 1024, so the last "b" is cut.
    QTest::newRow("longer than the server keeps")
        << "EXCEPTION E_TEST LPAD('', 1100, 'ab') || X;" << fb::ParameterValue(qint64(3))
        << QStringLiteral("Exception E_TEST: ") + QStringLiteral("ab").repeated(512).left(1023);
    // The limit counts bytes and never splits a character: 511 two-byte letters take 1022 bytes,
    // and one more would not fit into 1023.
    QTest::newRow("longer, in two-byte characters")
        << QStringLiteral("EXCEPTION E_TEST LPAD('', 600, 'ä') || X;") << fb::ParameterValue(qint64(3))
        << QStringLiteral("Exception E_TEST: ") + QString(511, QChar(0xE4));
    QTest::newRow("no message of its own") << "EXCEPTION E_TEST;" << fb::ParameterValue(qint64(5))
                                           << "Exception E_TEST";
    // X is 5, a single digit, so its ninth character onwards is an empty string. Empty counts as
    // no message, while the two blanks in the next row do count as one.
    QTest::newRow("empty: the exception's own message") << "EXCEPTION E_TEST SUBSTRING(X FROM 9);"
                                                        << fb::ParameterValue(qint64(5))
                                                        << "Exception E_TEST: stored @1 text";
    QTest::newRow("blanks are a message") << "EXCEPTION E_TEST SUBSTRING('  ' || X FROM 1 FOR 2);"
                                          << fb::ParameterValue(qint64(5)) << "Exception E_TEST:   ";
    QTest::newRow("quoted name, null") << "EXCEPTION \"Odd 'name\" 'x' || X;" << fb::ParameterValue()
                                       << "Exception Odd 'name: odd stored";
    // USING fills the exception's own message: each value as the server turns it into text.
    QTest::newRow("using: text and a variable") << "EXCEPTION E_ARGS USING ('x', X);" << fb::ParameterValue(qint64(5))
                                                << "Exception E_ARGS: a=x b=5 c=@3 @ @0 x5@";
    QTest::newRow("using: null") << "EXCEPTION E_TEST USING (X);" << fb::ParameterValue()
                                 << "Exception E_TEST: stored *** null *** text";
    // A number without a value stays in the text as it was written, so @2 and @3 remain, while the
    // doubled @ still shrinks to one.
    QTest::newRow("using: fewer values than numbers") << "EXCEPTION E_ARGS USING (X);" << fb::ParameterValue(qint64(5))
                                                      << "Exception E_ARGS: a=5 b=@2 c=@3 @ @0 5@2@";
    // Shows how non-text values are written: a DOUBLE PRECISION and a FLOAT each with their own
    // count of digits, and a timestamp with four decimals. Adding and subtracting X leaves the
    // timestamp unchanged. The boolean is a fourth value that the message has no number for, so it
    // does not appear.
    QTest::newRow("using: numbers, a boolean, a timestamp")
        << "EXCEPTION E_ARGS USING (CAST(X AS DOUBLE PRECISION) / 2, CAST(X / 50.0 AS FLOAT), "
           "TIMESTAMP '2024-04-03 03:04:05.1234' + X - X, X > 3);"
        << fb::ParameterValue(qint64(5))
        << "Exception E_ARGS: a=2.500000000000000 b=0.10000000 c=2024-04-03 03:04:05.1234 @ @0 "
           "2.5000000000000000.10000000@";
    // An inserted value is not searched for numbers again, so '@2' stays as it is. CHAR(4) keeps
    // its two padding blanks, and the third value is 'b' followed by the row count 3. Commas
    // inside brackets must not split the list.
    QTest::newRow("using: a value's own @, padding, commas inside")
        << "EXCEPTION E_ARGS USING ('@2', CAST('ab' AS CHAR(4)), SUBSTRING('abc' FROM 2 FOR X) || (SELECT COUNT(*) FROM T));"
        << fb::ParameterValue(qint64(1)) << "Exception E_ARGS: a=@2 b=ab   c=b3 @ @0 @2ab  @";
    QTest::newRow("using: beyond ASCII") << QStringLiteral("EXCEPTION E_TEST USING ('Größe 中文 ' || X);")
                                         << fb::ParameterValue(qint64(7))
                                         << QStringLiteral("Exception E_TEST: stored Größe 中文 7 text");
    // The limit covers the filled message as a whole: "stored " takes 7 bytes, which leaves 1016,
    // or 508 two-byte letters, and the rest of the stored text is lost.
    QTest::newRow("using: longer than the server keeps")
        << QStringLiteral("EXCEPTION E_TEST USING (LPAD('', 1100, 'ä') || X);") << fb::ParameterValue(qint64(3))
        << QStringLiteral("Exception E_TEST: stored ") + QString(508, QChar(0xE4));
    QTest::newRow("using: quoted name") << "EXCEPTION \"Odd 'name\" USING (X);" << fb::ParameterValue(qint64(2))
                                        << "Exception Odd 'name: odd stored";
    // The line comment runs up to the line break, so the semicolon after it must still end the
    // statement, and the comment must not become part of the expression.
    QTest::newRow("a comment before the semicolon") << "EXCEPTION E_TEST 'c' || X -- note\n;"
                                                    << fb::ParameterValue(qint64(1)) << "Exception E_TEST: c1";
}

// The debugger shows the text the exception goes up with, the one the server raises.
void DebugSessionTest::raisedExceptionsGoUpWithTheirMessage()
{
    QFETCH(QString, raise);
    QFETCH(fb::ParameterValue, x);
    QFETCH(QString, message);
    // Everything after the first ": " is the text the server should raise. For a message that is
    // only the exception's name this is empty, and the comparison with the server is skipped.
    const QString raised = message.section(QStringLiteral(": "), 1);
    if (!raised.isEmpty()) {
        QString serverError;
        fb::Transaction transaction(m_attachment);
        transaction.start();
        fb::Statement block(m_attachment);
        try {
            // The same statement runs on the server inside an EXECUTE BLOCK, with X passed as a
            // parameter. The server's error holds more than the raised text, so it is searched and
            // not compared whole. If nothing is raised, the error stays empty and the check fails.
            block.prepare(transaction, QStringLiteral("EXECUTE BLOCK (X INTEGER = ?) AS BEGIN ") + raise
                                           + QStringLiteral(" END"));
            block.setParameter(0, x);
            block.execute(transaction);
        } catch (const fb::FbError& error) {
            serverError = error.message();
        }
        transaction.rollback();
        QVERIFY2(serverError.contains(raised), qPrintable(serverError));
    }
    DebugSession session;
    QVERIFY(startSession(session, QStringLiteral("CREATE PROCEDURE P (X INTEGER) RETURNS (N INTEGER)\nAS\nBEGIN\n"
                                                 "  N = 1;\n  ")
                                      + raise + QStringLiteral("\n  N = 2;\nEND")));
    session.variables()[0].Value = x;
    run(session);
    QCOMPARE(session.state(), DebugSession::State::Finished);
    QCOMPARE(ValueText(session.variables()[1]), QStringLiteral("1"));
    const auto messages = session.takeMessages();
    QCOMPARE(messages.size(), size_t(1));
    // The type separates an exception the procedure raised, which ends the session, from an
    // "Error", after which the statement can be tried again as in failedStepStaysOnItsStatement.
    QCOMPARE(messages[0].type, QStringLiteral("Exception"));
    QCOMPARE(messages[0].text, message);
}

void DebugSessionTest::raisedExceptionsKeepTheirTextInEveryConnectionSet_data()
{
    QTest::addColumn<QString>("charset");
    QTest::addColumn<QString>("raise");
    QTest::addColumn<fb::ParameterValue>("x");
    QTest::addColumn<QString>("message");
    // The character is written as UTF-8 bytes in hexadecimal, because the statement text itself
    // travels in the connection's set, which cannot express it.
    QTest::newRow("WIN1251: a character the set has no place for")
        << "WIN1251" << "EXCEPTION E_TEST _UTF8 x'E4B8AD20' || X;" << fb::ParameterValue(qint64(5))
        << QStringLiteral("Exception E_TEST: 中 5");
    QTest::newRow("WIN1251: Cyrillic") << "WIN1251" << "EXCEPTION E_TEST 'Жук ' || X;" << fb::ParameterValue(qint64(5))
                                       << QStringLiteral("Exception E_TEST: Жук 5");
    // With X being NULL the stored message is used. E_WIDE is not in the schema; the test creates
    // it before it opens the connection under test.
    QTest::newRow("WIN1251: a stored message the set has no place for")
        << "WIN1251" << "EXCEPTION E_WIDE 'x' || X;" << fb::ParameterValue() << QStringLiteral("Exception E_WIDE: 中文 stored");
    QTest::newRow("WIN1251: a USING value the set has no place for")
        << "WIN1251" << "EXCEPTION E_ARGS USING (_UTF8 x'E4B8AD' || X, 'Жук');" << fb::ParameterValue(qint64(5))
        << QStringLiteral("Exception E_ARGS: a=中5 b=Жук c=@3 @ @0 中5Жук@");
    QTest::newRow("NONE: USING, two-byte characters, longer than kept")
        << "NONE" << "EXCEPTION E_TEST USING (LPAD('', 1100, _UTF8 'Ж') || X);" << fb::ParameterValue(qint64(3))
        << QStringLiteral("Exception E_TEST: stored ") + QString(508, QChar(0x416));
    QTest::newRow("NONE: two-byte characters, longer than kept")
        << "NONE" << "EXCEPTION E_TEST LPAD('', 1100, _UTF8 'Ж') || X;" << fb::ParameterValue(qint64(3))
        << QStringLiteral("Exception E_TEST: ") + QString(511, QChar(0x416));
    QTest::newRow("NONE: CJK") << "NONE" << "EXCEPTION E_TEST '中文 ' || X;" << fb::ParameterValue(qint64(5))
                               << QStringLiteral("Exception E_TEST: 中文 5");
}

// The server raises an exception's text in Unicode whatever the connection's character set; the
// debugger shows that text on a connection of any set.
void DebugSessionTest::raisedExceptionsKeepTheirTextInEveryConnectionSet()
{
    QFETCH(QString, charset);
    QFETCH(QString, raise);
    QFETCH(fb::ParameterValue, x);
    QFETCH(QString, message);
    {
        // A stored message beyond WIN1251, written through the UTF8 connection.
        fb::Transaction ddl(m_attachment);
        ddl.start();
        fb::Statement create(m_attachment);
        create.prepare(ddl, QStringLiteral("CREATE OR ALTER EXCEPTION E_WIDE '中文 stored'"));
        create.execute(ddl);
        // The statement is closed before the commit that makes the exception visible to the second
        // connection.
        create.closeQuietly();
        ddl.commit();
    }
    fb::Attachment attachment = fb::Attachment::attach(
        m_database->path(), {QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=") + charset});
    fb::Transaction transaction(attachment);
    {
        // The server's own text, through the UTF8 connection that reads it back unchanged.
        QString serverError;
        fb::Transaction check(m_attachment);
        check.start();
        fb::Statement block(m_attachment);
        try {
            block.prepare(check, QStringLiteral("EXECUTE BLOCK (X INTEGER = ?) AS BEGIN ") + raise + QStringLiteral(" END"));
            block.setParameter(0, x);
            block.execute(check);
        } catch (const fb::FbError& error) {
            serverError = error.message();
        }
        check.rollback();
        QVERIFY2(serverError.contains(message.section(QStringLiteral(": "), 1)), qPrintable(serverError));
    }
    // The second connection needs its own transaction and cursors. For that reason step() and
    // startSession, which work on the shared members, are not used here, and their sequence of
    // rollback, start and steps is written out.
    model::BackgroundKeptObjects cursors;
    RunDebugStep(attachment, transaction, cursors, DebugSession::rollbackRequest());
    DebugSession session;
    QVERIFY(session.start(QStringLiteral("CREATE PROCEDURE P (X INTEGER) RETURNS (N INTEGER)\nAS\nBEGIN\n  N = 1;\n  ")
                              + raise + QStringLiteral("\n  N = 2;\nEND"),
                          3));
    session.variables()[0].Value = x;
    // Two steps are enough, the assignment and the raise; the bound only stops a session that
    // fails to end. The rollback after the loop is done by hand, since step() is not involved.
    for (int steps = 0; steps < 5 && session.state() == DebugSession::State::Ready; ++steps)
        if (const auto request = session.beginStep())
            session.completeStep(RunDebugStep(attachment, transaction, cursors, *request));
    RunDebugStep(attachment, transaction, cursors, DebugSession::rollbackRequest());
    const auto messages = session.takeMessages();
    QCOMPARE(session.state(), DebugSession::State::Finished);
    QCOMPARE(messages.size(), size_t(1));
    QCOMPARE(messages[0].text, message);
}

// An ordinary error, here a division by zero, must not end the session. It stays Ready on
// statement 0 and reports one message, so the user can change a variable and step again: with A
// set to 5 the same statement gives 10 / 5 = 2.
void DebugSessionTest::failedStepStaysOnItsStatement()
{
    DebugSession session;
    QVERIFY(startSession(session, QStringLiteral("CREATE PROCEDURE P (A INTEGER) RETURNS (N INTEGER)\nAS\nBEGIN\n"
                                                 "  N = 10 / A;\n"
                                                 "  SUSPEND;\n"
                                                 "END")));
    session.variables()[0].Value = qint64(0);
    step(session);
    QCOMPARE(session.state(), DebugSession::State::Ready);
    QCOMPARE(session.current(), 0);
    const auto messages = session.takeMessages();
    QCOMPARE(messages.size(), size_t(1));
    QCOMPARE(messages[0].type, QStringLiteral("Error"));
    QVERIFY(messages[0].sqlCode != 0);
    session.variables()[0].Value = qint64(5);
    step(session);
    QCOMPARE(session.current(), 1);
    QCOMPARE(ValueText(session.variables()[1]), QStringLiteral("2"));
}

// The server itself refuses a SELECT ... INTO that finds more than one row; the debugger must
// not quietly take the first.
void DebugSessionTest::singletonSelectOfSeveralRowsFailsAsTheServerDoes()
{
    const QString procedure = QStringLiteral("CREATE PROCEDURE SINGLE_NAME (LO INTEGER) RETURNS (NAME VARCHAR(20))\nAS\n"
                                             "BEGIN\n"
                                             "  SELECT NAME FROM T WHERE ID >= :LO INTO :NAME;\n"
                                             "  SUSPEND;\n"
                                             "END");
    {
        fb::Transaction ddl(m_attachment);
        ddl.start();
        m_attachment.executeImmediate(ddl, procedure);
        ddl.commit();
    }
    QString serverMessage;
    try {
        // The returned number does not matter, since the call is made for its error: ID >= 1
        // matches all three rows. Should the server accept it, the message stays empty and the
        // check below fails.
        count(QStringLiteral("SELECT COUNT(*) FROM SINGLE_NAME(1)"));
    } catch (const fb::FbError& error) {
        serverMessage = error.message();
    }
    QVERIFY2(serverMessage.contains(QStringLiteral("multiple rows in singleton select")), qPrintable(serverMessage));

    DebugSession session;
    QVERIFY(startSession(session, procedure));
    session.variables()[0].Value = qint64(1);
    step(session);
    QCOMPARE(session.state(), DebugSession::State::Ready);
    QCOMPARE(session.current(), 0);
    auto messages = session.takeMessages();
    QCOMPARE(messages.size(), size_t(1));
    QCOMPARE(messages[0].text, QStringLiteral("multiple rows in singleton select"));
    QCOMPARE(messages[0].sqlCode, -811);
    // No row may have been stored before the failure was noticed, so NAME is still NULL.
    QVERIFY(session.variables()[1].Value.isNull());

    // Only one row has an ID of 3 or more, so repeating the same statement now succeeds and the
    // session moves on to the SUSPEND.
    session.variables()[0].Value = qint64(3);
    step(session);
    QVERIFY(session.takeMessages().empty());
    QCOMPARE(session.current(), 1);
    QCOMPARE(ValueText(session.variables()[1]), QStringLiteral("'three'"));
}

// The first pass appends "1" and leaves the inner loop at N = 2, the second is skipped by
// CONTINUE, and the third appends another "1" and then leaves the labelled loop. S is therefore
// '11'; an ignored CONTINUE would give '111'. N keeps the 2 of the row on which BREAK happened.
void DebugSessionTest::loopControlAndConditions()
{
    DebugSession session;
    QVERIFY(startSession(session, QStringLiteral("CREATE PROCEDURE P RETURNS (N INTEGER, S VARCHAR(20), B BOOLEAN)\nAS\n"
                                                 "DECLARE I INTEGER = 0;\nBEGIN\n"
                                                 "  N = 0; S = '';\n"
                                                 "  OUTER_LOOP: WHILE (TRUE) DO BEGIN\n"
                                                 "    I = I + 1;\n"
                                                 "    IF (I = 2) THEN CONTINUE;\n"
                                                 "    FOR SELECT ID FROM T ORDER BY ID INTO :N DO BEGIN\n"
                                                 "      IF (N = 2) THEN BREAK;\n"
                                                 "      S = S || N;\n"
                                                 "    END\n"
                                                 "    IF (I >= 3) THEN LEAVE OUTER_LOOP;\n"
                                                 "  END\n"
                                                 "  B = CASE WHEN S = '11' THEN TRUE ELSE FALSE END;\n"
                                                 "  IF (B) THEN SUSPEND;\n"
                                                 "END")));
    run(session, 500);
    QCOMPARE(session.state(), DebugSession::State::Finished);
    const auto messages = session.takeMessages();
    QVERIFY2(messages.empty(), messages.empty() ? "" : qPrintable(messages[0].text));
    QCOMPARE(ValueText(session.variables()[1]), QStringLiteral("'11'"));
    QCOMPARE(session.takeResultRows(), (std::vector<QStringList>{{"2", "'11'", "TRUE"}}));
}

// A VARCHAR's trailing blanks are part of its value: the list shows them, and the value the next
// statement gets from the session keeps them.
void DebugSessionTest::varcharTrailingBlanksAreShownAndSent()
{
    DebugSession session;
    QVERIFY(startSession(session, QStringLiteral("CREATE PROCEDURE P RETURNS (S VARCHAR(10), N INTEGER)\nAS\nBEGIN\n"
                                                 "  S = 'ab  ';\n  N = CHAR_LENGTH(S);\n  SUSPEND;\nEND")));
    step(session);
    QCOMPARE(ValueText(session.variables()[0]), QStringLiteral("'ab  '"));
    step(session);
    const auto messages = session.takeMessages();
    QVERIFY2(messages.empty(), messages.empty() ? "" : qPrintable(messages[0].text));
    // Two letters and two blanks make 4. A result of 2 would mean that the blanks were lost on the
    // way to the server.
    QCOMPARE(ValueText(session.variables()[1]), QStringLiteral("4"));
}

// Proves that the sample routines used for the parser are PSQL that Firebird itself accepts. They
// get a database of their own, built from their own schema, so they cannot clash with the objects
// of the other tests.
void DebugSessionTest::firebirdCompilesTheParserSamples()
{
    testsupport::TempDatabase database(psqlsamples::schema());
    QVERIFY2(database.isValid(), qPrintable(database.errorText()));
    // The routines contain semicolons, so the script ends its statements with ^ while they are
    // created, and goes back to the semicolon before the COMMIT.
    QString script = QStringLiteral("SET TERM ^ ;\n");
    for (const QString& routine : psqlsamples::routines())
        script += routine + QStringLiteral("^\n");
    script += QStringLiteral("SET TERM ; ^\nCOMMIT;\n");
    QVERIFY2(database.run(script), qPrintable(database.errorText()));
    QString output;
    QVERIFY(database.run(QStringLiteral("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME STARTING 'P_';\n"),
                         &output));
    // The 6 is the number of sample procedures whose names start with P_, so adding or removing
    // such a sample means changing it here.
    QVERIFY2(output.contains(QStringLiteral(" 6")), qPrintable(output));
}

// The tests need no window system, so the main function creates only a core application. The moc
// output is included at the end because the Q_OBJECT class is defined in this source and not in a
// header.
QTEST_GUILESS_MAIN(DebugSessionTest)
#include "tst_debugsession.moc"
