/*
 * Checks the free text functions of model/TextRoutines.h by comparing results for fixed inputs,
 * without any shared state.
 */
#include "model/TextRoutines.h"

#include <QtTest>

using namespace model;

class TextRoutinesTest : public QObject {
    Q_OBJECT
private slots:
    void replaceAll_data();
    void replaceAll();
    void removeDoubleSpaces();
    void hex_data();
    void hex();
};

void TextRoutinesTest::replaceAll_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");
    // The search goes on after each replacement: "aa" becomes "b", and the single "a" left over no
    // longer matches.
    QTest::newRow("no rescan") << "aaa" << "aa" << "b" << "ba";
    QTest::newRow("case counts") << "Aa aA" << "a" << "x" << "Ax xA";
    // Inserted text is not searched again; otherwise this row would never finish.
    QTest::newRow("replacement holds find") << "ab" << "a" << "aa" << "aab";
    // An empty search text leaves the input unchanged.
    QTest::newRow("empty find") << "abc" << "" << "x" << "abc";
}

void TextRoutinesTest::replaceAll()
{
    QFETCH(QString, text);
    QFETCH(QString, find);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);
    QCOMPARE(ReplaceAll(text, find, replacement), expected);
}

void TextRoutinesTest::removeDoubleSpaces()
{
    // Each run of spaces shrinks to one, also at both ends, so this is not a trim.
    QCOMPARE(RemoveDoubleSpaces(QStringLiteral("  a   b c  ")), QStringLiteral(" a b c "));
}

void TextRoutinesTest::hex_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("value");
    QTest::newRow("plain") << "1F" << qint64(31);
    QTest::newRow("dollar") << "$1F" << qint64(31);
    QTest::newRow("not a number") << "X1" << qint64(0);
    // 0x100000000 needs 33 bits, so a 32-bit result would lose it.
    QTest::newRow("wide") << "$100000000" << qint64(0x100000000LL);
}

void TextRoutinesTest::hex()
{
    QFETCH(QString, text);
    QFETCH(qint64, value);
    QCOMPARE(HexToInt(text), value);
    QCOMPARE(IntToHexText(31, 4), QStringLiteral("001F"));
}

QTEST_GUILESS_MAIN(TextRoutinesTest)
#include "tst_textroutines.moc"
