/*
 * Feeds SQL lines to the syntax scanner and compares the tokens it yields, as kind number and
 * text, with written-out lists. SetLine places the scanner on the first token, Next moves on until
 * GetEol, and the range left at the end of one line decides how the next begins. Links and dialect
 * are settings of the scanner that change the kind given to a name. The last tests use the same
 * scanner for export, first with an exporter that records its calls and then with the RTF writer.
 */
#include "sql/RtfExport.h"
#include "sql/TIBwmSQLSyn.h"

#include <QSignalSpy>
#include <QTest>

using namespace sql;

namespace {

// The tokens of each line as "kind:text", the range carried from one line to the next as the
// editor does.
QStringList scan(TIBwmSQLSyn& syn, const QList<QByteArray>& lines)
{
    QStringList result;
    // Makes each call independent, since tests scan several times with one scanner and a comment
    // left open would otherwise run into the next text.
    syn.ResetRange();
    for (const QByteArray& line : lines) {
        // The first token is read before the first Next, because SetLine has already found it. An
        // empty line adds no token, only its range.
        for (syn.SetLine(line); !syn.GetEol(); syn.Next())
            result << QString::number(int(syn.GetTokenKind())) + u':' + QString::fromUtf8(syn.GetToken());
        // The closing item shows the state handed to the next line: "|2" is ordinary text and "|1"
        // an open comment.
        result << QStringLiteral("|%1").arg(int(syn.GetRange()));
    }
    return result;
}

} // namespace

class TstSqlSyn : public QObject {
    Q_OBJECT
private slots:
    void lineTokens_data();
    void lineTokens();
    void commentCarriedAcrossLines();
    void alternativeQuoteCarriedAcrossLines();
    void linksForKnownNames();
    void quotedNamesByDialect();
    void linkHandlerAnswersForUnknownNames();
    void changesAreAnnounced();
    void exportScanHandsOverEveryToken();
    void rtfExportEscapesWhatRtfReserves();
};

// The numbers before the colons are the values of SqlSynKind: 0 comment, 1 identifier, 2 keyword,
// 4 number, 5 string, 6 blank or symbol, 7 link, 8 wrong character. Reordering that enum breaks
// these lists.
void TstSqlSyn::lineTokens_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("commit is an identifier") << QByteArray("COMMIT") << QStringList{"1:COMMIT", "|2"};
    QTest::newRow("select in any case") << QByteArray("select SELECT")
                                        << QStringList{"2:select", "6: ", "2:SELECT", "|2"};
    QTest::newRow("number, symbol, number") << QByteArray("1.5") << QStringList{"4:1", "6:.", "4:5", "|2"};
    QTest::newRow("blank run is one symbol") << QByteArray(" \t x") << QStringList{"6: \t ", "1:x", "|2"};
    QTest::newRow("double hyphen comment") << QByteArray("a--b c\n") << QStringList{"1:a", "0:--b c", "6:\n", "|2"};
    QTest::newRow("double slash comment") << QByteArray("a//b") << QStringList{"1:a", "0://b", "|2"};
    QTest::newRow("single hyphen and slash") << QByteArray("a-b/c")
                                             << QStringList{"1:a", "6:-", "1:b", "6:/", "1:c", "|2"};
    QTest::newRow("doubled apostrophe gives two strings") << QByteArray("'it''s'")
                                                          << QStringList{"5:'it'", "5:'s'", "|2"};
    // Only the line feed ends the string; the carriage return before it still belongs to the
    // token.
    QTest::newRow("unterminated string stops at the line end") << QByteArray("'abc\r\nx")
                                                               << QStringList{"5:'abc\r", "6:\n", "1:x", "|2"};
    // The asterisk that opens the comment cannot also close it, so the range stays at 1.
    QTest::newRow("slash asterisk slash stays open") << QByteArray("/*/") << QStringList{"0:/*/", "|1"};
    QTest::newRow("closed comment") << QByteArray("/**/x") << QStringList{"0:/**/", "1:x", "|2"};
    QTest::newRow("quoted text is a string in dialect 1") << QByteArray("\"Name\"") << QStringList{"5:\"Name\"", "|2"};
    // The letter is two bytes in UTF-8 and each becomes a token of its own. A lone byte decodes to
    // the replacement character on both sides, so this checks the number and kind of the tokens,
    // not the byte values.
    QTest::newRow("cyrillic outside strings is wrong") << QByteArray("я") << QStringList{"8:\xD1", "8:\x8F", "|2"};
    QTest::newRow("cyrillic inside a string") << QByteArray("'я'") << QStringList{"5:'я'", "|2"};
    QTest::newRow("grave accent keeps the kind") << QByteArray("x`") << QStringList{"1:x", "1:`", "|2"};
    QTest::newRow("brackets") << QByteArray("([{}])")
                              << QStringList{"6:(", "6:[", "6:{", "6:}", "6:]", "6:)", "|2"};
    // An opening brace is closed by its partner, while a character such as ! closes itself. An
    // apostrophe ends the string only right after that closing character.
    QTest::newRow("q-string holds apostrophes") << QByteArray("q'{it's}' Q'!a'!' x")
                                                << QStringList{"5:q'{it's}'", "6: ", "5:Q'!a'!'", "6: ", "1:x", "|2"};
    QTest::newRow("dollar starts an identifier") << QByteArray("$x1") << QStringList{"1:$x1", "|2"};
}

void TstSqlSyn::lineTokens()
{
    QFETCH(QByteArray, line);
    QFETCH(QStringList, expected);
    TIBwmSQLSyn syn;
    QCOMPARE(scan(syn, {line}), expected);
}

void TstSqlSyn::commentCarriedAcrossLines()
{
    TIBwmSQLSyn syn;
    QCOMPARE(scan(syn, {"a /* open\n", "\n", "still; */ b\n"}),
             (QStringList{"1:a", "6: ", "0:/* open", "6:\n", "|1",
                          "6:\n", "|1",
                          "0:still; */", "6: ", "1:b", "6:\n", "|2"}));
    // A line scanned on its own, with the comment range handed in, continues the comment.
    syn.SetRange(SqlSynRange::Comment);
    // SetLine scans the first token at once, so the range has to be set before it.
    syn.SetLine("x */ select");
    QCOMPARE(syn.GetTokenKind(), SqlSynKind::Comment);
    QCOMPARE(syn.GetToken(), QByteArrayView("x */"));
}

void TstSqlSyn::alternativeQuoteCarriedAcrossLines()
{
    TIBwmSQLSyn syn;
    // The range also remembers which character closes the string, so its number has to be worked
    // out from the closing brace, not the opening one.
    const QString open = QStringLiteral("|%1").arg(int(alternativeQuoteRange(U'}')));
    QCOMPARE(scan(syn, {"a q'{it's\n", "-- no comment; '\n", "}' b\n"}),
             (QStringList{"1:a", "6: ", "5:q'{it's", "6:\n", open,
                          "5:-- no comment; '", "6:\n", open,
                          "5:}'", "6: ", "1:b", "6:\n", "|2"}));
}

void TstSqlSyn::linksForKnownNames()
{
    TIBwmSQLSyn syn;
    // Names match as a whole and in any case, so CUSTOMERS is no link. COMMIT can become one
    // because the scanner treats it as an identifier, not a keyword.
    syn.setLinks({QStringLiteral("CUSTOMER"), QStringLiteral("COMMIT")});
    QCOMPARE(scan(syn, {"select customer, CUSTOMER, CUSTOMERS from COMMIT"}),
             (QStringList{"2:select", "6: ", "7:customer", "6:,", "6: ", "7:CUSTOMER", "6:,", "6: ",
                          "1:CUSTOMERS", "6: ", "2:from", "6: ", "7:COMMIT", "|2"}));
    QVERIFY(IsSQLLinkName(syn, QStringLiteral("customer")));
    QVERIFY(!IsSQLLinkName(syn, QStringLiteral("orders")));
    syn.setLinks({});
    QCOMPARE(scan(syn, {"customer"}), (QStringList{"1:customer", "|2"}));
}

void TstSqlSyn::quotedNamesByDialect()
{
    TIBwmSQLSyn syn;
    // A quoted name is listed with its quotes, just as it stands in the text.
    syn.setLinks({QStringLiteral("\"My Table\"")});
    QCOMPARE(scan(syn, {"\"My Table\""}), (QStringList{"5:\"My Table\"", "|2"}));
    // The switch turns double-quoted text from a string into a name, and only names are looked up
    // as links.
    syn.SetDialect3(true);
    QCOMPARE(scan(syn, {"\"My Table\" \"Other\""}),
             (QStringList{"7:\"My Table\"", "6: ", "1:\"Other\"", "|2"}));
    QVERIFY(IsSQLLinkName(syn, QStringLiteral("\"My Table\"")));
}

void TstSqlSyn::linkHandlerAnswersForUnknownNames()
{
    TIBwmSQLSyn syn;
    QStringList asked;
    syn.setOnLinkName([&asked](const QString& name) {
        asked << name;
        return name.compare(QLatin1String("ORDERS"), Qt::CaseInsensitive) == 0;
    });
    QCOMPARE(scan(syn, {"orders x"}), (QStringList{"7:orders", "6: ", "1:x", "|2"}));
    // The handler is asked about identifiers, not about the blank. This is checked before the
    // IsSQLLinkName call below, which may ask again and lengthen the list.
    QCOMPARE(asked, (QStringList{"orders", "x"}));
    QVERIFY(IsSQLLinkName(syn, QStringLiteral("orders")));
}

void TstSqlSyn::changesAreAnnounced()
{
    TIBwmSQLSyn syn;
    QSignalSpy spy(&syn, &TIBwmSQLSyn::changed);
    syn.setLinks({QStringLiteral("T")});
    syn.SetDialect3(true);
    syn.SetDialect3(true); // no change, no notice
    // One notice comes from setLinks and one from the first SetDialect3.
    QCOMPARE(spy.count(), 2);
}

namespace {

// Writes what the export scan hands over as "kind:text:escape" items, "|" for a line break.
struct RecordingExporter : TSynExporter {
    QStringList items;
    void addToken(QByteArrayView text, SqlSynKind kind, bool escape) override
    {
        // The text arrives as a view, so it is copied into a string at once.
        items << QStringLiteral("%1:%2:%3").arg(int(kind)).arg(QString::fromUtf8(text)).arg(escape ? 1 : 0);
    }
    void addLineBreak() override { items << QStringLiteral("|"); }
};

} // namespace

void TstSqlSyn::exportScanHandsOverEveryToken()
{
    TIBwmSQLSyn syn;
    syn.setLinks({QStringLiteral("EMP")});
    RecordingExporter exporter;
    syn.setExporter(&exporter);
    const QByteArray line = "select 'a' from emp /* x";
    syn.SetLineForExport(line);
    while (!syn.GetEol())
        syn.NextForExport();
    // Here only the keywords come with escape off. The closing "|" is reported at the end of the
    // line although the text holds no line feed.
    QCOMPARE(exporter.items, (QStringList{"2:select:0", "6: :1", "5:'a':1", "6: :1", "2:from:0", "6: :1", "7:emp:1",
                                          "6: :1", "0:/* x:1", "|"}));
    // The plain scan of the same line tells the exporter nothing.
    exporter.items.clear();
    // The exported line ended inside an open comment, so without this the same line would now
    // start as a comment.
    syn.ResetRange();
    syn.SetLine(line);
    while (!syn.GetEol())
        syn.Next();
    QVERIFY(exporter.items.isEmpty());
}

void TstSqlSyn::rtfExportEscapesWhatRtfReserves()
{
    TIBwmSQLSyn syn;
    syn.SetDialect3(true);
    model::ColorScheme colors = model::Options::DefaultColorScheme();
    colors[size_t(model::EditorElement::SqlKeyword)].foreground = 0xFF0000; // blue, stored as BGR
    colors[size_t(model::EditorElement::SqlKeyword)].styles.bold = true;
    const QByteArray rtf =
        ExportRtf(QStringLiteral("select \"a{b}\\\\c\" from t\r\n-- Grüße"), syn, colors, QStringLiteral("Courier"), 10);
    QVERIFY2(rtf.startsWith("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fmodern Courier;}}{\\colortbl;"), rtf.constData());
    QVERIFY(rtf.endsWith('}'));
    // RTF gives font sizes in half points, so 10 points become 20.
    QVERIFY(rtf.contains("\\f0\\fs20 "));
    QVERIFY(rtf.contains("\\red0\\green0\\blue255;"));
    QVERIFY2(rtf.contains("{\\cf4\\b select}"), rtf.constData());
    // The C++ literal above holds two backslashes in a row. Each is doubled, giving four, and each
    // brace gets one in front.
    QVERIFY2(rtf.contains("\"a\\{b\\}\\\\\\\\c\""), rtf.constData());
    QVERIFY(rtf.contains("\\par\n"));
    // The letters are written as their decimal code points, 252 and 223, each followed by a
    // question mark for readers that know no Unicode.
    QVERIFY2(rtf.contains("Gr\\u252?\\u223?e"), rtf.constData());
    // Braces balance: the document stays whole whatever the text held.
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            // Skips the character after a backslash, so an escaped brace is not counted as a
            // group.
            ++i;
            continue;
        }
        depth += rtf[i] == '{' ? 1 : rtf[i] == '}' ? -1 : 0;
        // Catches a brace that closes too early, which a later opening one could hide from the
        // final check for 0.
        QVERIFY(depth >= 0);
    }
    QCOMPARE(depth, 0);
}

QTEST_GUILESS_MAIN(TstSqlSyn)
#include "tst_sqlsyn.moc"
