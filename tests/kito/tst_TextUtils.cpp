/*
 * Checks a set of text helpers: finding, counting and replacing words between delimiters, changing
 * case for Latin and Cyrillic letters, replacing texts, and adding or removing quotes. Word
 * numbers and positions count from 1, and 0 stands for "not found", while IndexOfText counts from
 * 0 and answers -1. The functions with many edge cases take their rows from a _data slot, the
 * others are compared directly. Most helpers return a new string; ReplaceWord changes the string
 * it is given and reports whether it did.
 */
#include "kito/TextUtils.h"

#include <QTest>

using namespace kito;

class TestTextUtils : public QObject {
    Q_OBJECT
private slots:
    void wordInfo_data();
    void wordInfo();
    void wordCountAndRanges();
    void replaceWordKeepsSurroundings();
    void filledPercent_data();
    void filledPercent();
    void upCaseCyr_data();
    void upCaseCyr();
    void replaceTexts();
    void quotes_data();
    void quotes();
    void smallFilters();
};

// Start and end are positions counted from 1, and the end is the word's last character, not the
// one after it. In ",a,,b," the word a runs from 2 to 2 and b from 5 to 5; the empty place between
// the two middle commas is no word and takes no number.
void TestTextUtils::wordInfo_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("delimiters");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("word");
    QTest::newRow("first after leading delimiter") << ",a,,b," << "," << 1 << 2 << 2 << "a";
    QTest::newRow("second after a run of delimiters") << ",a,,b," << "," << 2 << 5 << 5 << "b";
    QTest::newRow("past the last word") << ",a,,b," << "," << 3 << 0 << 0 << "";
    // Words are numbered from 1, so word 0 does not exist and gives the same zeros and empty text
    // as a number past the last word.
    QTest::newRow("word zero") << "a b" << " " << 0 << 0 << 0 << "";
    QTest::newRow("no delimiters: one word") << "a b" << "" << 1 << 1 << 3 << "a b";
    // Every character of the set separates words. The semicolon and the blank after x form one
    // run, y is at 4, the comma at 5 and z at 6.
    QTest::newRow("two delimiter kinds") << "x; y,z" << ";, " << 3 << 6 << 6 << "z";
    QTest::newRow("empty text") << "" << "," << 1 << 0 << 0 << "";
}

void TestTextUtils::wordInfo()
{
    QFETCH(QString, text);
    QFETCH(QString, delimiters);
    QFETCH(int, n);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, word);
    const TWordInfo info = GetWordInfo(text, n, WordDelimiters(delimiters));
    QCOMPARE(info.Start, start);
    QCOMPARE(info.End, end);
    QCOMPARE(info.Length, word.size());
    QCOMPARE(info.Text, word);
}

void TestTextUtils::wordCountAndRanges()
{
    const WordDelimiters comma{QLatin1Char(',')};
    const WordDelimiters blank{QLatin1Char(' ')};
    QCOMPARE(WordCount(",a,,b,", comma), 2);
    QCOMPARE(WordCount("", comma), 0);
    QCOMPARE(WordCount(",,,", comma), 0);
    QCOMPARE(ExtractWordRange("a b c", 2, 3, blank), "b c");
    // The words are joined again with one blank each, so the longer runs of the source are not
    // kept.
    QCOMPARE(ExtractWordRange("a  b   c", 1, 3, blank), "a b c");
    // A range that reaches past the last word gives nothing at all, not the part that exists.
    // Reversed ranges and ranges from word 0 are empty too.
    QCOMPARE(ExtractWordRange("a b c", 3, 4, blank), QString());
    QCOMPARE(ExtractWordRange("a b c", 2, 1, blank), QString());
    QCOMPARE(ExtractWordRange("a b c", 0, 1, blank), QString());
    // The comparison minds case, otherwise the answer would be 2. It also takes whole words, which
    // is why "two" is not found in "twos" below.
    QCOMPARE(WordIndex("one,two,Two", "Two", comma), 3);
    QCOMPARE(WordIndex("one,two", "three", comma), 0);
    QCOMPARE(WordIndex("one,twos", "two", comma), 0);
}

void TestTextUtils::replaceWordKeepsSurroundings()
{
    QString text = ",ab,,cd,ab,";
    // The first whole word that matches is replaced and the doubled comma is kept; the later "ab"
    // stays as it is.
    QVERIFY(ReplaceWord(text, "ab", "xyz", WordDelimiters{QLatin1Char(',')}));
    QCOMPARE(text, ",xyz,,cd,ab,");
    // "a" occurs inside "ab" but is no word by itself, so the call reports false and leaves the
    // text alone.
    QVERIFY(!ReplaceWord(text, "a", "q", WordDelimiters{QLatin1Char(',')}));
    QCOMPARE(text, ",xyz,,cd,ab,");
}

// The figure is the share of non-blank characters: "a bc" has 3 of 4, hence 75. Empty text gives
// 0, the case where a plain division would divide by zero.
void TestTextUtils::filledPercent_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("percent");
    QTest::newRow("two blanks two digits") << "  12" << 50.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("blanks only") << "   " << 0.0;
    QTest::newRow("no blanks") << "abc" << 100.0;
    QTest::newRow("one of four") << "a bc" << 75.0;
}

void TestTextUtils::filledPercent()
{
    QFETCH(QString, text);
    QFETCH(double, percent);
    QCOMPARE(FilledPercent(text), percent);
}

void TestTextUtils::upCaseCyr_data()
{
    QTest::addColumn<QChar>("in");
    QTest::addColumn<QChar>("out");
    QTest::newRow("latin small") << QChar(u'a') << QChar(u'A');
    QTest::newRow("latin z") << QChar(u'z') << QChar(u'Z');
    QTest::newRow("latin capital stays") << QChar(u'Q') << QChar(u'Q');
    QTest::newRow("digit stays") << QChar(u'7') << QChar(u'7');
    QTest::newRow("cyrillic a") << QChar(u'\u0430') << QChar(u'\u0410');
    QTest::newRow("cyrillic ya") << QChar(u'\u044F') << QChar(u'\u042F');
    // This letter is U+0451, just beyond the run U+0430 to U+044F that is shifted to capitals, so
    // it comes back unchanged.
    QTest::newRow("cyrillic yo stays") << QChar(u'\u0451') << QChar(u'\u0451');
    QTest::newRow("latin-1 a grave stays") << QChar(u'\u00E0') << QChar(u'\u00E0');
}

void TestTextUtils::upCaseCyr()
{
    QFETCH(QChar, in);
    QFETCH(QChar, out);
    QCOMPARE(UpCaseCyr(in), out);
    // Three copies of the character show that the string function treats each position as the
    // single-character function does.
    QCOMPARE(UpperCaseCyr(QString(3, in)), QString(3, out));
}

void TestTextUtils::replaceTexts()
{
    QCOMPARE(ReplaceFirstText("Select x from y FROM z", "from", "FROM"), "Select x FROM y FROM z");
    // The search ignores case for Cyrillic too: the mixed-case pattern matches the small letters
    // first, and the second occurrence is left.
    QCOMPARE(ReplaceFirstText(QStringLiteral("\u0434\u0430 \u0414\u0410"), QStringLiteral("\u0414\u0430"), "x"), QStringLiteral("x \u0414\u0410"));
    // An empty pattern matches nothing, so the text returns unchanged.
    QCOMPARE(ReplaceFirstText("abc", "", "x"), "abc");
    QCOMPARE(ReplaceFirstText("abc", "q", "x"), "abc");
    // Inserted text is not searched again. Three matches of one letter become two letters each,
    // six in all; rescanning "aa" for "a" would never end.
    QCOMPARE(ReplaceAllText("aAa", "a", "aa"), "aaaaaa");
    QCOMPARE(ReplaceAllText("abc", "", "x"), "abc");
    QCOMPARE(ReplaceChar("a.b.c", '.', '/'), "a/b/c");
}

void TestTextUtils::quotes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("unquoted");
    QTest::addColumn<QString>("literal");
    QTest::newRow("single quoted") << "'abc'" << "abc" << "'''abc'''";
    // The opening quote alone decides: the first and last characters go whatever the last one is,
    // so 'abc gives ab.
    QTest::newRow("unterminated") << "'abc" << "ab" << "'''abc'";
    QTest::newRow("double quoted") << "\"x\"" << "x" << "'\"x\"'";
    // A quote inside the text does not count as quoting. In the literal it is doubled, giving
    // 'it''s'.
    QTest::newRow("plain") << "it's" << "it's" << "'it''s'";
    // One quote is both first and last character, and the result is empty. As a literal it is
    // doubled between the outer pair, which makes four quotes.
    QTest::newRow("lone quote") << "'" << "" << "''''";
    QTest::newRow("empty") << "" << "" << "''";
}

void TestTextUtils::quotes()
{
    QFETCH(QString, text);
    QFETCH(QString, unquoted);
    QFETCH(QString, literal);
    QCOMPARE(RemoveQuotes(text), unquoted);
    QCOMPARE(AddQuotes(text), literal);
}

void TestTextUtils::smallFilters()
{
    QCOMPARE(ReplicateChar('-', 3), "---");
    QCOMPARE(ReplicateChar('-', -1), QString());
    QCOMPARE(RemoveChars("a-b_c", "-_"), "abc");
    // Case is ignored and the first match wins, so the answer is 1 and not 2.
    QCOMPARE(IndexOfText("TWO", {"one", "two", "Two"}), 1);
    QCOMPARE(IndexOfText("four", {"one"}), -1);
    // The last argument selects the case: 1 gives small letters, 2 capitals and 0 leaves them. A
    // length beyond the end returns the whole text without padding.
    QCOMPARE(CopyFixedLen("AbCdE", 3, 1), "abc");
    QCOMPARE(CopyFixedLen("AbCdE", 3, 2), "ABC");
    QCOMPARE(CopyFixedLen("AbCdE", 9, 0), "AbCdE");
}

QTEST_GUILESS_MAIN(TestTextUtils)
#include "tst_TextUtils.moc"
