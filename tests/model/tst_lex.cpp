/*
 * Checks how SQL text is cut into tokens and how names are then written for a dialect. A TMyStream
 * holds the bytes, a TLex reads them from the start position, and the other calls describe the
 * token that NextToken() read last, so NextToken() has to come first. Most cases run through
 * tokens(), which flattens a whole text into strings that a table row can list. The remaining
 * tests look at case folding, positions, very long or random input, and a keyword list read from a
 * file.
 */
#include "model/LexKeywords.h"
#include "model/TLex.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace model;

namespace {

// Each token as "kind:text as written".
QStringList tokens(const QByteArray& text, LexOptions options = {})
{
    // The lexer is built on the stream and reads from it, so the stream is declared first and
    // outlives it.
    TMyStream stream(text);
    TLex lex(stream, options);
    QStringList result;
    // The loop stops at End without adding it, so an empty text gives an empty list and no row
    // lists an end token.
    for (TLexTokenKind kind; (kind = lex.NextToken()) != TLexTokenKind::End;)
        result << QString::number(int(kind)) + u':' + lex.TokenText();
    return result;
}

// Restores an environment variable when the test ends, even on a failed check.
struct EnvGuard {
    QByteArray name;
    QByteArray old;
    // An unset variable and one set to an empty value both read back as an empty array. This flag
    // tells them apart, so that the destructor unsets only what was not there before.
    bool had;
    // The members are initialised before the body runs, so the old value is saved before qputenv()
    // overwrites it.
    EnvGuard(const char* n, const QByteArray& value) : name(n), old(qgetenv(n)), had(qEnvironmentVariableIsSet(n)) { qputenv(n, value); }
    ~EnvGuard() { had ? qputenv(name, old) : qunsetenv(name); }
};

} // namespace

class TstLex : public QObject {
    Q_OBJECT
private slots:
    void tokenTable_data();
    void tokenTable();
    void lineCommentsCanBeOff();
    void tokenFoldsCaseButTextKeepsIt();
    void positionCountsFromStartPos();
    void formatIdentifier_data();
    void formatIdentifier();
    void tokenNameUnquotes();
    void survivesHostileText_data();
    void survivesHostileText();
    void keywordListFromFile();
};

// The number before each colon is the integer value of TLexTokenKind, so renumbering that enum
// breaks these rows even if the lexer still works. A kind may cover several cases: 13 stands for
// quoted names, unterminated literals and stray characters alike.
void TstLex::tokenTable_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("empty") << QByteArray() << QStringList();
    // The control character 0x1A counts as blank space, like tabs and line ends.
    QTest::newRow("blanks only") << QByteArray(" \t\r\n\x1a") << QStringList();
    QTest::newRow("select a.b") << QByteArray("SELECT a.b FROM t")
                                << QStringList{"2:SELECT", "3:a", "10:.", "3:b", "2:FROM", "3:t"};
    QTest::newRow("keyword in lower case") << QByteArray("select") << QStringList{"2:select"};
    QTest::newRow("commit is a keyword") << QByteArray("commit work") << QStringList{"2:commit", "2:work"};
    QTest::newRow("two literals") << QByteArray("'a','b'") << QStringList{"5:'a'", "10:,", "5:'b'"};
    // A doubled apostrophe comes back as a single one while the outer apostrophes stay, so the
    // token text is not always the exact source. Quoted names differ: their doubled quotes are
    // kept as written.
    QTest::newRow("doubled apostrophe") << QByteArray("'it''s' x") << QStringList{"5:'it's'", "3:x"};
    QTest::newRow("literal ending in apostrophe") << QByteArray("'a'''") << QStringList{"5:'a''"};
    QTest::newRow("utf-8 literal") << QByteArray("'é'") << QStringList{"5:'é'"};
    QTest::newRow("unterminated literal") << QByteArray("'abc") << QStringList{"13:'abc"};
    QTest::newRow("quoted name") << QByteArray("\"My Table\".x") << QStringList{"13:\"My Table\"", "10:.", "3:x"};
    QTest::newRow("quoted name with doubled quote") << QByteArray("\"a\"\"b\" c") << QStringList{"13:\"a\"\"b\"", "3:c"};
    QTest::newRow("unterminated quoted name") << QByteArray("\"abc") << QStringList{"13:\"abc"};
    // A comment is reported as a token of kind 1 with empty text. Here the first of the two
    // closing asterisks must not make the lexer miss the end.
    QTest::newRow("comment ending in two asterisks") << QByteArray("x /* c **/ y") << QStringList{"3:x", "1:", "3:y"};
    QTest::newRow("comment across lines") << QByteArray("a /* one;\n two; */ b") << QStringList{"3:a", "1:", "3:b"};
    // The asterisk that opens the comment cannot also close it, so the comment runs on to the end
    // of the text and x is never seen.
    QTest::newRow("slash asterisk slash stays open") << QByteArray("/*/ x") << QStringList{"1:"};
    QTest::newRow("unterminated comment") << QByteArray("a /* abc") << QStringList{"3:a", "1:"};
    QTest::newRow("line comment hides semicolon") << QByteArray("a -- x; y\r\nb") << QStringList{"3:a", "1:", "3:b"};
    QTest::newRow("single hyphen") << QByteArray("a-b") << QStringList{"3:a", "9:-", "3:b"};
    QTest::newRow("division") << QByteArray("a/b") << QStringList{"3:a", "9:/", "3:b"};
    QTest::newRow("concatenation") << QByteArray("a||b") << QStringList{"3:a", "11:||", "3:b"};
    QTest::newRow("lone bar") << QByteArray("a|b") << QStringList{"3:a", "13:|", "3:b"};
    QTest::newRow("stray character") << QByteArray("a ! b") << QStringList{"3:a", "13:!", "3:b"};
    QTest::newRow("comparisons") << QByteArray("<> >= <= < > = * +")
                                 << QStringList{"6:<>", "7:>=", "8:<=", "9:<", "9:>", "9:=", "9:*", "9:+"};
    QTest::newRow("delimiters") << QByteArray("(),.:;[]")
                                << QStringList{"10:(", "10:)", "10:,", "10:.", "10::", "10:;", "10:[", "10:]"};
    QTest::newRow("parameter") << QByteArray("where id = :PARAM_1;")
                               << QStringList{"2:where", "3:id", "9:=", "10::", "3:PARAM_1", "10:;"};
    QTest::newRow("identifier with dollar") << QByteArray("RDB$RELATIONS _x") << QStringList{"3:RDB$RELATIONS", "3:_x"};
    QTest::newRow("decimal number") << QByteArray("1.5") << QStringList{"4:1.5"};
    QTest::newRow("number then delimiter") << QByteArray("(10)") << QStringList{"10:(", "4:10", "10:)"};
    // A character that cannot continue a number is taken into the token, which then becomes kind
    // 13, and reading resumes after it: 12a, then bc. A delimiter such as the closing bracket in
    // the row above ends the number normally.
    QTest::newRow("number glued to letters") << QByteArray("12abc") << QStringList{"13:12a", "3:bc"};
    QTest::newRow("two dots") << QByteArray("1.2.3") << QStringList{"13:1.2.", "4:3"};
    QTest::newRow("number before less-than") << QByteArray("1<2") << QStringList{"13:1<", "4:2"};
    QTest::newRow("leading dot") << QByteArray(".5") << QStringList{"10:.", "4:5"};
    // The length is passed because QByteArray would otherwise stop at the zero byte, and the lexer
    // would never meet it.
    QTest::newRow("code 0 ends the text") << QByteArray("a\0b", 3) << QStringList{"3:a"};
    // Inside a q literal neither an apostrophe nor a semicolon ends anything. Only the closing
    // delimiter followed directly by an apostrophe does.
    QTest::newRow("q literal with apostrophe and semicolon")
        << QByteArray("x q'{it's; done}' y") << QStringList{"3:x", "5:q'{it's; done}'", "3:y"};
    // A character without a paired partner closes itself. The apostrophe after a is not preceded
    // by an exclamation mark, so the literal goes on to the final pair.
    QTest::newRow("q literal with own delimiter") << QByteArray("Q'!a'b!'") << QStringList{"5:Q'!a'b!'"};
    QTest::newRow("q literal with paired delimiters")
        << QByteArray("q'(a)' q'[b]' q'<c>'") << QStringList{"5:q'(a)'", "5:q'[b]'", "5:q'<c>'"};
    // isql-fb never finds its end: the rest of the text is inside.
    QTest::newRow("q literal with a UTF-8 delimiter")
        << QByteArray("q'\xc3\xa9x\xc3\xa9' y") << QStringList{"13:q'\xc3\xa9x\xc3\xa9' y"};
    QTest::newRow("unterminated q literal") << QByteArray("q'{abc") << QStringList{"13:q'{abc"};
    // The apostrophe has to follow the q directly. With a blank between them, q is an ordinary
    // identifier.
    QTest::newRow("q before a plain literal") << QByteArray("q 'a'") << QStringList{"3:q", "5:'a'"};
    // As the server reads it: a blank or an apostrophe opens a q-string like any other character.
    QTest::newRow("q then blank opens a q literal") << QByteArray("q' a ' x") << QStringList{"5:q' a '", "3:x"};
    QTest::newRow("q then apostrophe opens a q literal") << QByteArray("q'';'' x") << QStringList{"5:q'';''", "3:x"};
}

void TstLex::tokenTable()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, expected);
    QCOMPARE(tokens(text), expected);
}

void TstLex::lineCommentsCanBeOff()
{
    // With line comments off, two hyphens are two separate operators and the text after them is
    // read as usual.
    QCOMPARE(tokens("--x", {.lineComments = false}), (QStringList{"9:-", "9:-", "3:x"}));
}

void TstLex::tokenFoldsCaseButTextKeepsIt()
{
    TMyStream stream(QByteArray("SELECT a.b FROM t"));
    TLex lex(stream);
    lex.NextToken();
    QCOMPARE(lex.NextToken(), TLexTokenKind::Identifier);
    QCOMPARE(lex.Token(), QStringLiteral("A"));
    QCOMPARE(lex.TokenText(), QStringLiteral("a"));
    // Ch() is the character after the token, already read but not yet part of any token.
    QCOMPARE(lex.Ch(), '.');
    // End keeps the last token's text.
    while (lex.NextToken() != TLexTokenKind::End) {}
    QCOMPARE(lex.TokenText(), QStringLiteral("t"));
    QCOMPARE(lex.NextToken(), TLexTokenKind::End);
}

void TstLex::positionCountsFromStartPos()
{
    TMyStream stream(QByteArray("xyz AB CD"));
    stream.setStartPos(4);
    TLex lex(stream);
    // Position() is two more than the zero-based offset, from the start position, of the character
    // held in Ch(). A at offset 0 gives 2, the blank after AB at offset 2 gives 4, and the end
    // after CD at offset 5 gives 7. Size() still counts the whole text.
    QCOMPARE(lex.Position(), 2);
    QCOMPARE(lex.NextToken(), TLexTokenKind::Identifier);
    QCOMPARE(lex.TokenText(), QStringLiteral("AB"));
    QCOMPARE(lex.Position(), 4); // one more than the index of the blank after AB
    lex.NextToken();
    QCOMPARE(lex.TokenText(), QStringLiteral("CD"));
    QCOMPARE(lex.Position(), 7);
    QCOMPARE(lex.Size(), 9);
}

// Dialect 1 drops the quotes, trims and folds to upper case. Dialect 3 keeps the exact spelling
// and leaves off the quotes only if the name would read the same without them.
void TstLex::formatIdentifier_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("dialect");
    QTest::addColumn<QString>("expected");
    QTest::newRow("quoted, dialect 1") << QByteArray("\"My Table\"") << 1 << "MY TABLE";
    QTest::newRow("quoted, dialect 3") << QByteArray("\"My Table\"") << 3 << "\"My Table\"";
    QTest::newRow("lower case, dialect 1") << QByteArray("abc") << 1 << "ABC";
    // The unquoted token is taken literally: folding it would name another object, so its lower
    // case is preserved by quoting.
    QTest::newRow("lower case, dialect 3") << QByteArray("abc") << 3 << "\"abc\"";
    QTest::newRow("upper case, dialect 3") << QByteArray("ABC_1$") << 3 << "ABC_1$";
    QTest::newRow("YEAR, dialect 3") << QByteArray("YEAR") << 3 << "\"YEAR\"";
    QTest::newRow("YEAR, dialect 1") << QByteArray("year") << 1 << "YEAR";
    // A string literal is accepted as a name too. Its apostrophes are removed, and the quote
    // inside is doubled for the new quotes.
    QTest::newRow("inner quote doubled") << QByteArray("'it\"s'") << 3 << "\"it\"\"s\"";
    QTest::newRow("doubled quote kept") << QByteArray("\"a\"\"b\"") << 3 << "\"a\"\"b\"";
    QTest::newRow("blanks trimmed in dialect 1") << QByteArray("\" x \"") << 1 << "X";
    QTest::newRow("cyrillic folded in dialect 1") << QByteArray("\"таблица\"") << 1 << "ТАБЛИЦА";
}

void TstLex::formatIdentifier()
{
    QFETCH(QByteArray, text);
    QFETCH(int, dialect);
    QFETCH(QString, expected);
    TMyStream stream(text);
    TLex lex(stream);
    lex.NextToken();
    QCOMPARE(lex.FormatIdentifier(dialect), expected);
}

void TstLex::tokenNameUnquotes()
{
    // TokenName() gives the name as the server stores it: quotes removed and doubled ones
    // collapsed, or folded to upper case when it was not quoted.
    TMyStream stream(QByteArray("\"My Table\" abc \"a\"\"b\""));
    TLex lex(stream);
    QVERIFY(TLex::IsName(lex.NextToken()));
    QCOMPARE(lex.TokenName(), QStringLiteral("My Table"));
    QVERIFY(TLex::IsName(lex.NextToken()));
    QCOMPARE(lex.TokenName(), QStringLiteral("ABC"));
    lex.NextToken();
    QCOMPARE(lex.TokenName(), QStringLiteral("a\"b"));
}

void TstLex::survivesHostileText_data()
{
    QTest::addColumn<QByteArray>("text");
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator random(20240611);
    QByteArray garbage(300 * 1024, '\0');
    for (char& c : garbage)
        c = char(random.bounded(1, 256)); // no code 0, so the whole text is scanned
    QTest::newRow("binary garbage") << garbage;
    QTest::newRow("unterminated literal over 64 KB") << "x '" + QByteArray(100 * 1024, 'a');
    QTest::newRow("unterminated comment over 64 KB") << "x /*" + QByteArray(100 * 1024, '*');
    QTest::newRow("identifier over 64 KB") << QByteArray(100 * 1024, 'q') + " y";
    QTest::newRow("quoted name over 64 KB") << '"' + QByteArray(100 * 1024, ' ');
}

void TstLex::survivesHostileText()
{
    QFETCH(QByteArray, text);
    TMyStream stream(text);
    TLex lex(stream);
    qint64 count = 0;
    qint64 lastPosition = lex.Position();
    while (lex.NextToken() != TLexTokenKind::End) {
        ++count;
        QVERIFY(lex.Position() > lastPosition); // every token moves forward
        QVERIFY(lex.tokenEnd() <= text.size());
        // The result is dropped on purpose: the call only has to cope with tokens of any length
        // and content.
        lex.TokenText();
        lastPosition = lex.Position();
    }
    // Without this check a lexer that returned End at once would pass the loop untested.
    QVERIFY(count > 0);
    QCOMPARE(lex.Position(), text.size() + 2); // the whole text was read
}

void TstLex::keywordListFromFile()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // Declared after the directory, so the variable is restored before the directory is deleted.
    EnvGuard guard("ORVANDALE_HOME", home.path().toUtf8());
    QVERIFY(firebirdKeywords().contains(QStringLiteral("commit")));
    QVERIFY(!firebirdKeywords().contains(QStringLiteral("CUSTOMER")));

    QFile file(home.filePath(QStringLiteral("ib_keywords.lst")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("FOO\n bar \n\n");
    // Closing flushes the buffered bytes; loadKeywordList() opens the file on its own and might
    // otherwise find it empty.
    file.close();
    const KeywordSet words = loadKeywordList();
    // Surrounding blanks are trimmed and empty lines skipped, which leaves FOO and bar.
    QCOMPARE(words.size(), 2);
    QVERIFY(words.contains(QStringLiteral("Bar")));
    // The file replaces the built-in words instead of adding to them, so select turns into a plain
    // identifier below.
    QVERIFY(!words.contains(QStringLiteral("SELECT")));
    // The options carry only a pointer to the set, so the set has to live for as long as the lexer
    // is in use.
    QCOMPARE(tokens("select foo", {.keywords = &words}), (QStringList{"3:select", "2:foo"}));
}

QTEST_GUILESS_MAIN(TstLex)
#include "tst_lex.moc"
