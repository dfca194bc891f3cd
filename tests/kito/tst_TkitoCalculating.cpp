/*
 * Feeds key characters to the calculator engine and compares what it then holds: the value, the
 * display text, the error, the memory and the depth of open operations. Key strings go through
 * send(), which swaps two readable characters for the ones the engine takes; some tests also call
 * SendKey or SetValue directly. Every engine is local to its test, so no state passes from one
 * test or data row to the next. The display rows need no engine and call CalculatorDisplayText
 * alone.
 */
#include "kito/TkitoCalculating.h"

#include <QTest>

using namespace kito;

namespace {

// Keys as the dialog sends them; "<" stands for the back key (line feed), "E" for "CE".
void send(TkitoCalculating& engine, const QString& keys)
{
    // key is a copy, so it can be swapped before it is sent: "5+E3=" arrives as 5, +, a blank, 3
    // and =.
    for (QChar key : keys) {
        if (key == QLatin1Char('<'))
            key = QChar(10);
        else if (key == QLatin1Char('E'))
            key = QLatin1Char(' ');
        engine.SendKey(key);
    }
}

} // namespace

class TestCalculating : public QObject {
    Q_OBJECT
private slots:
    void keySequences_data();
    void keySequences();
    void zeroDivideShowsAndKeepsDivisor();
    void refusedRootAndOverflowKeepX();
    void percentEnds();
    void undoBeyondStoredSteps();
    void memoryKeys();
    void displayText_data();
    void displayText();
    void changeNotified();
};

void TestCalculating::keySequences_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("display");
    // Operators apply in the order they are keyed, without precedence: (2+3)*4 = 20, not 14.
    QTest::newRow("left to right") << "2+3*4=" << 20.0 << "20";
    // After the second separator the next digit counts as tenths again and is added to what is
    // there: 1.5 + 0.2 = 1.7.
    QTest::newRow("second separator restarts") << "1.5.2" << 1.7 << "1.7";
    QTest::newRow("back undoes a digit") << "9<" << 0.0 << "0";
    QTest::newRow("back undoes the last digit only") << "12<" << 1.0 << "1";
    QTest::newRow("CE keeps pending plus") << "5+E3=" << 8.0 << "8";
    // The 3 starts a new number; were the entry still open, it would be appended to the 5.
    QTest::newRow("negate ends entry") << "5~3" << 3.0 << "3";
    QTest::newRow("negate") << "5~" << -5.0 << "-5";
    QTest::newRow("subtract") << "10-4=" << 6.0 << "6";
    QTest::newRow("divide") << "7/2=" << 3.5 << "3.5";
    QTest::newRow("reciprocal") << "4X" << 0.25 << "0.25";
    QTest::newRow("square root") << "16R" << 4.0 << "4";
    QTest::newRow("separator first") << ".5" << 0.5 << "0.5";
    QTest::newRow("comma separator") << "2,5" << 2.5 << "2.5";
    QTest::newRow("unknown key ignored") << "5q" << 5.0 << "5";
    // The percentage becomes a factor for the number that follows: 50 / 100 * 10 = 5.
    QTest::newRow("percent of a value") << "50%10=" << 5.0 << "5";
}

void TestCalculating::keySequences()
{
    QFETCH(QString, keys);
    QFETCH(double, value);
    QFETCH(QString, display);
    TkitoCalculating engine;
    send(engine, keys);
    QVERIFY(!engine.Error());
    // QCOMPARE allows doubles a small relative difference, so a value summed from decimal parts,
    // such as 1.7, need not match to the last bit.
    QCOMPARE(engine.Value(), value);
    QCOMPARE(engine.GetDisplayText(), display);
}

void TestCalculating::zeroDivideShowsAndKeepsDivisor()
{
    TkitoCalculating engine;
    send(engine, QStringLiteral("5/0="));
    QVERIFY(engine.Error());
    QCOMPARE(engine.ErrorText(), QStringLiteral("Zero divide"));
    QCOMPARE(engine.GetDisplayText(), QStringLiteral("Zero divide"));
    // The refused divisor stays as the value, and the 5 stays pending, which is why "2=" below
    // gives 5 / 2 = 2.5.
    QCOMPARE(engine.Value(), 0.0);
    // The next key clears the error; the division is still pending.
    send(engine, QStringLiteral("2="));
    QVERIFY(!engine.Error());
    QCOMPARE(engine.Value(), 2.5);

    TkitoCalculating reciprocal;
    send(reciprocal, QStringLiteral("0X"));
    QCOMPARE(reciprocal.GetDisplayText(), QStringLiteral("Zero divide"));
}

void TestCalculating::refusedRootAndOverflowKeepX()
{
    TkitoCalculating root;
    send(root, QStringLiteral("4~R"));
    QVERIFY(root.Error());
    QCOMPARE(root.Value(), -4.0);
    QCOMPARE(root.GetDisplayText(), QStringLiteral("Invalid floating point operation"));

    TkitoCalculating overflow;
    // The operands are set directly, as 1e300 would take 301 digit keys. Their product, 1e600, is
    // beyond the largest double, about 1.8e308.
    overflow.SetValue(1e300);
    send(overflow, QStringLiteral("*"));
    overflow.SetValue(1e300);
    send(overflow, QStringLiteral("="));
    QVERIFY(overflow.Error());
    QCOMPARE(overflow.Value(), 1e300);
    QCOMPARE(overflow.GetDisplayText(), QStringLiteral("Floating point overflow"));
}

void TestCalculating::percentEnds()
{
    TkitoCalculating engine;
    send(engine, QStringLiteral("200+10%5="));
    // Depth 0 shows that "=" closed every open operation. The result itself is only required to be
    // finite, so this test does not fix how a percent inside a sum is worked out.
    QCOMPARE(engine.OperationDepth(), 0);
    QVERIFY(std::isfinite(engine.Value()));
    send(engine, QStringLiteral("%%="));
    QCOMPARE(engine.OperationDepth(), 0);
}

void TestCalculating::undoBeyondStoredSteps()
{
    TkitoCalculating engine;
    // The digits run 1 to 9 and repeat, with no zero, so any prefix left after the undo is above
    // zero.
    for (int i = 0; i < 120; ++i)
        engine.SendKey(QLatin1Char('1' + i % 9));
    for (int i = 0; i < 150; ++i)
        engine.SendKey(QChar(10));
    QVERIFY(std::isfinite(engine.Value()));
    QVERIFY(engine.Value() > 0);  // the first keys are beyond the stored steps
    const double oldest = engine.Value();
    engine.SendKey(QChar(10));
    // With the stored steps used up, one more back key has to leave the value alone.
    QCOMPARE(engine.Value(), oldest);
}

void TestCalculating::memoryKeys()
{
    TkitoCalculating engine;
    // Memory takes 7, then 3 is added. The sum 10 also shows that storing ends the entry, since an
    // entry running on to 73 would give 80.
    send(engine, QStringLiteral("7s3p"));
    QCOMPARE(engine.Memory(), 10.0);
    send(engine, QStringLiteral("Er"));
    QCOMPARE(engine.Value(), 10.0);
    engine.SendKey(QLatin1Char('c'));
    QCOMPARE(engine.Memory(), 0.0);
}

void TestCalculating::displayText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("hundred keeps zeros") << 100.0 << "100";
    QTest::newRow("quarter") << 0.25 << "0.25";
    QTest::newRow("negative") << -12.5 << "-12.5";
    QTest::newRow("large") << 1e20 << "1E+20";
    QTest::newRow("thirteen digits") << 1.0 / 3.0 << "0.3333333333333";
    QTest::newRow("small") << 1.5e-15 << "1.5E-15";
    QTest::newRow("below one") << 0.0012 << "0.0012";
}

void TestCalculating::displayText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(CalculatorDisplayText(value, QLatin1Char('.')), text);
    // The expected text has its dots replaced, so each row also checks the comma form, such as
    // "1,5E-15".
    QCOMPARE(CalculatorDisplayText(value, QLatin1Char(',')), QString(text).replace(QLatin1Char('.'), QLatin1Char(',')));
}

void TestCalculating::changeNotified()
{
    TkitoCalculating engine;
    int changes = 0;
    engine.OnChange = [&changes] { ++changes; };
    send(engine, QStringLiteral("1+"));
    // Two keys must give at least two notifications; more are allowed, so the test does not depend
    // on how many a single key causes.
    QVERIFY(changes >= 2);
}

// No widgets are used, so a QCoreApplication without a display is enough.
QTEST_GUILESS_MAIN(TestCalculating)
#include "tst_TkitoCalculating.moc"
