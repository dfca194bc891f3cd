// The text rules behind the editors' typing aids: the template file and its import, template
// expansion, find and replace, the find history and snippet file names.
#include "model/NameFormat.h"
#include "sql/KeyTemplates.h"
#include "sql/SearchHistory.h"
#include "sql/SnippetPath.h"
#include "sql/TemplateExpansion.h"
#include "sql/TextSearch.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

using namespace sql;
using shell::TSearchInfo;

namespace {

// A file that cannot be opened reads as empty, so the comparison in the calling test fails and
// shows it.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed open is recorded and returns from this helper, not from the test that called it. The
// file is closed on return, so the test can read it straight away.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Stands in for the editor and the database: names are formatted for dialect 3, CUSTOMER is the
// one table with columns, and the time is fixed. The case option is left for each test to set.
TemplateContext context()
{
    TemplateContext c;
    c.formatName = [](const QString& name) { return model::FormatName(name, 3); };
    c.columnsOf = [](const QString& table) {
        return table == QStringLiteral("CUSTOMER") ? QStringList{QStringLiteral("ID"), QStringLiteral("NAME")}
                                                    : QStringList{};
    };
    // The same day as in expansion_data(), where the expected date text is made from it.
    c.now = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7));
    return c;
}

} // namespace

// These tests call the rules directly on strings, bytes and temporary folders, without an editor
// or a database. Each test builds its own lists and folder, so none depends on another having run.
class TypingRulesTest : public QObject {
    Q_OBJECT
private slots:
    void templateFileRoundTripsByteExact();
    void templateFileRefusesDamage_data();
    void templateFileRefusesDamage();
    void templateLimitsAreRefused();
    void importPairsLinesInFileOrder();
    void damagedFileIsCopiedAsideBeforeSave();
    void nameOfForeignBytesFitsItsField();
    void expansion_data();
    void expansion();
    void clipboardWord_data();
    void clipboardWord();
    void search_data();
    void search();
    void invalidPatternFindsNothing();
    void replaceAllEndsAndIsLiteral_data();
    void replaceAllEndsAndIsLiteral();
    void historyKeepsTheLastTen();
    void historyFileEditedByHandReadsAsSaved();
    void snippetFileNames_data();
    void snippetFileNames();
};

// Reads fixed bytes and demands the very same bytes back, first in memory, then through a file.
// This pins the file format: a change that reads and writes consistently but differently would
// still fail here.
void TypingRulesTest::templateFileRoundTripsByteExact()
{
    // The magic, a record whose name fills the 20 bytes (no terminator), a shorter UTF-8 one.
    const QByteArray fixture = QByteArray::fromHex(
        "4e6f785f4f7276616e64616c65323030"         // "Nox_Orvandale200"
        "4142434445464748494a4b4c4d4e4f5051525354" // ABCDEFGHIJKLMNOPQRST
        "01" "0300" "585959"                       // enabled, 3 bytes "XYY"
        "5346000000000000000000000000000000000000" // SF
        "00" "0500" "53c3a92041");                 // disabled, 5 bytes "Sé A"
    TjxKeyTemplates list;
    QVERIFY(list.Decode(fixture));
    QCOMPARE(list.Count(), 2);
    QCOMPARE(list.GetItem(0), (TjxKeyTemplate{QStringLiteral("ABCDEFGHIJKLMNOPQRST"), QStringLiteral("XYY"), true}));
    // The length in the file counts UTF-8 bytes and not characters: "Sé A" has four characters and
    // five bytes.
    QCOMPARE(list.GetItem(1), (TjxKeyTemplate{QStringLiteral("SF"), QStringLiteral("Sé A"), false}));
    QCOMPARE(list.Encode(), fixture);

    QTemporaryDir dir;
    // Saving and loading take the folder; the file name templates.dat is added by the list.
    QVERIFY(list.SaveToFile(dir.path()));
    QCOMPARE(readAll(dir.filePath(QStringLiteral("templates.dat"))), fixture);
    TjxKeyTemplates again;
    QVERIFY(again.LoadFromFile(dir.path()));
    QCOMPARE(again.Encode(), fixture);
    QCOMPARE(again.IndexOf(QStringLiteral("SF")), 1);
    // IndexOf() tells upper and lower case apart.
    QCOMPARE(again.IndexOf(QStringLiteral("sf")), -1);
}

// Two outcomes are kept apart. Bytes without the right beginning are not read at all. A file that
// breaks off later is read up to the last whole record and marked as damaged.
void TypingRulesTest::templateFileRefusesDamage_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("damaged");
    const QByteArray magic = TjxKeyTemplates::Magic;
    // One whole record with a text of two bytes; the rows below cut it at different places.
    const QByteArray good = QByteArray::fromHex("4100000000000000000000000000000000000000" "01" "0200" "5859");
    QTest::newRow("empty file") << QByteArray() << false << 0 << false;
    // The record behind the foreign beginning is sound, but it must not be taken.
    QTest::newRow("foreign magic") << QByteArray("Nox_Elsewhere200") + good << false << 0 << false;
    // A list without templates is a valid file and not a damaged one.
    QTest::newRow("magic only") << magic << true << 0 << false;
    // The second record lacks the last byte of its text. The first record is kept, hence the count
    // of 1.
    QTest::newRow("last text runs past the end") << magic + good + good.left(good.size() - 1) << true << 1 << true;
    // Ten bytes end inside the 20 byte name field, so the length of the text is never reached.
    QTest::newRow("last header cut short") << magic + good + good.left(10) << true << 1 << true;
}

void TypingRulesTest::templateFileRefusesDamage()
{
    QFETCH(QByteArray, bytes);
    TjxKeyTemplates list;
    const kito::Result<QString> decoded = list.Decode(bytes);
    QTEST(decoded.ok(), "read");
    QTEST(list.Count(), "count");
    QTEST(list.damaged(), "damaged");
    // The value of a successful read is a message, and it is filled exactly when the list is
    // damaged. A refused read has no value, so valueOr() gives the empty text that matches
    // damaged() being false.
    QCOMPARE(!decoded.valueOr(QString()).isEmpty(), list.damaged());
}

// The limits follow from the file format and are checked when a template is added, so a list that
// was accepted can be written whole.
void TypingRulesTest::templateLimitsAreRefused()
{
    TjxKeyTemplates list;
    const kito::Result<int> longName = list.Add({QString(25, u'A'), QStringLiteral("x"), true});
    QVERIFY(!longName.ok());
    QVERIFY(longName.errorMessage().contains(QStringLiteral("20 bytes")));
    // Eleven two-byte characters are 22 bytes: refused although only 11 characters.
    QVERIFY(!list.Add({QString(11, u'é'), QStringLiteral("x"), true}).ok());
    // The length is stored in two bytes, which hold 65535 at most.
    const kito::Result<int> longText = list.Add({QStringLiteral("BIG"), QString(70000, u'x'), true});
    QVERIFY(!longText.ok());
    QVERIFY(longText.errorMessage().contains(QStringLiteral("65535")));
    // Exactly the limit is accepted. The index 0 shows that the three refused templates have left
    // nothing in the list.
    QCOMPARE(list.Add({QStringLiteral("MAX"), QString(65535, u'x'), true}).value(), 0);
    QCOMPARE(list.Count(), 1);
    TjxKeyTemplates again;
    // Writes and reads the largest text, so the two length bytes are tested at their highest
    // value.
    QVERIFY(again.Decode(list.Encode()));
    QCOMPARE(again.GetItem(0).Text.size(), 65535);
}

void TypingRulesTest::importPairsLinesInFileOrder()
{
    QTemporaryDir dir;
    writeAll(dir.filePath(QStringLiteral("template_names.txt")), "b\na\nc\n");
    // The @ stands for a line break inside a text. The last two lines have no name and are left
    // out.
    writeAll(dir.filePath(QStringLiteral("templates.txt")), "text b@line 2\ntext a\ntext c\nextra 1\nextra 2\n");
    TjxKeyTemplates list;
    QVERIFY(list.LoadFromFile(dir.path()));
    QCOMPARE(list.Count(), 3);
    // An imported template is enabled, and its line break is a single \r.
    QCOMPARE(list.GetItem(0), (TjxKeyTemplate{QStringLiteral("b"), QStringLiteral("text b\rline 2"), true}));
    QCOMPARE(list.GetItem(1).Name, QStringLiteral("a"));
    QCOMPARE(list.GetItem(1).Text, QStringLiteral("text a"));
    QCOMPARE(list.GetItem(2).Text, QStringLiteral("text c"));
    // The text files are gone after the import, so it does not run again at the next start.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("template_names.txt"))));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("templates.txt"))));
    TjxKeyTemplates saved;
    // With the text files removed, this load can get the templates just from what the import
    // itself has saved.
    QVERIFY(saved.LoadFromFile(dir.path()));
    QCOMPARE(saved.Encode(), list.Encode());
}

// Loading a damaged file succeeds with a message, and saving would then overwrite what could not
// be read. The old bytes must therefore be copied to a second file first.
void TypingRulesTest::damagedFileIsCopiedAsideBeforeSave()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("templates.dat"));
    // The single record breaks off before its text, so no template can be read from it.
    const QByteArray damaged = TjxKeyTemplates::Magic + QByteArray::fromHex("41000000000000000000000000000000000000000109");
    writeAll(path, damaged);
    TjxKeyTemplates list;
    const kito::Result<QString> loaded = list.LoadFromFile(dir.path());
    QVERIFY(loaded.ok());
    QVERIFY(!loaded.value().isEmpty());
    QVERIFY(list.SaveToFile(dir.path()));
    QCOMPARE(readAll(path + QStringLiteral(".damaged")), damaged);
    // Nothing was read, so the new file is the magic alone.
    QCOMPARE(readAll(path), TjxKeyTemplates::Magic);
}

// Checks that a name read from such a file can be written again, and that a second pass changes
// nothing more.
void TypingRulesTest::nameOfForeignBytesFitsItsField()
{
    // Twenty bytes that are no UTF-8 read as twenty U+FFFD, three bytes each when written.
    QByteArray bytes = TjxKeyTemplates::Magic + QByteArray(20, '\xFF');
    bytes += '\x01';
    // The size is given because the second length byte is zero and would otherwise end the string.
    bytes += QByteArray("\x02\x00", 2) + "ab";
    TjxKeyTemplates read;
    QVERIFY(read.Decode(bytes));
    QCOMPARE(read.Count(), 1);
    QVERIFY(TjxKeyTemplates::checkName(read.GetItem(0).Name));
    // Twenty characters of three bytes would need 60 bytes. Six take 18 and fit the field, a
    // seventh would need 21, so the name is cut at a whole character.
    QCOMPARE(read.GetItem(0).Name, QString(6, QChar(0xFFFD)));
    TjxKeyTemplates again;
    // An empty message means that the rewritten file is not damaged.
    QCOMPARE(again.Decode(read.Encode()).value(), QString());
    QCOMPARE(again.Count(), 1);
    QCOMPARE(again.GetItem(0), read.GetItem(0));
}

// The | in the expected text is the place for the caret. A template without one gets it at the
// end, so there is a mark in every result.
void TypingRulesTest::expansion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<int>("templateCase");
    QTest::addColumn<QString>("expected");
    const QLocale locale = QLocale::system();
    // Made with the system's locale at run time, so the date rows hold under any regional setting.
    const QString date = locale.toString(QDate(2026, 3, 4), QLocale::ShortFormat);
    QTest::newRow("SF gets a caret mark") << QStringLiteral("SELECT * FROM ") << QString() << 0
                                          << QStringLiteral("SELECT * FROM |");
    // The template has its mark already, so none is added, and just the line breaks at the end go.
    QTest::newRow("trailing line breaks go") << QStringLiteral("A|B\r\n\r\n") << QString() << 0 << QStringLiteral("A|B");
    // The loop runs once for each column: ## is the column's name, and ", " follows each one. That
    // gives "ID, NAME, ", from which the two ^ delete the last two characters.
    QTest::newRow("insert column loop")
        << QStringLiteral("INSERT INTO #\r\n  (~{##, }^^)") << QStringLiteral("CUSTOMER") << 0
        << QStringLiteral("INSERT INTO CUSTOMER\r\n  (ID, NAME)|");
    // The context gives no columns for NOPE, so the loop runs zero times and leaves the brackets
    // around it.
    QTest::newRow("loop of an unknown table vanishes") << QStringLiteral("(~{#,})") << QStringLiteral("NOPE") << 0
                                                       << QStringLiteral("()|");
    // Without a table there is nothing to loop over: the # is replaced by nothing, but ~ and the
    // braces remain.
    QTest::newRow("loop stays without a clipboard word") << QStringLiteral("~{#}") << QString() << 0
                                                         << QStringLiteral("~{}|");
    QTest::newRow("#Date and #DATE") << QStringLiteral("#Date #DATE") << QString() << 0 << date + u' ' + date + u'|';
    // ## gives the name as SQL needs it, with quotes because of the blank and the small letters; a
    // single # gives it as it is.
    QTest::newRow("## quotes a dialect-3 name") << QStringLiteral("## #") << QStringLiteral("My Table") << 0
                                                << QStringLiteral("\"My Table\" My Table|");
    // Replacing again in the result would find the # that came from the clipboard.
    QTest::newRow("a # in the word is not expanded again") << QStringLiteral("#-#") << QStringLiteral("A#B") << 0
                                                           << QStringLiteral("A#B-A#B|");
    // Each ^ deletes itself and the character before it. The first has none before it, the second
    // takes the B.
    QTest::newRow("^ at the start removes itself") << QStringLiteral("^AB^C") << QString() << 0
                                                   << QStringLiteral("AC|");
    // The option changes the letters on both sides of the mark and leaves the mark in its place.
    QTest::newRow("upper case option") << QStringLiteral("select |x") << QString() << 1 << QStringLiteral("SELECT |X");
    // Here 3 means first letter upper, 1 upper case, and 0 leaves the case alone.
    QTest::newRow("first upper option") << QStringLiteral("select") << QString() << 3 << QStringLiteral("Select|");
}

void TypingRulesTest::expansion()
{
    QFETCH(QString, text);
    QFETCH(QString, clipboard);
    QFETCH(int, templateCase);
    TemplateContext c = context();
    c.templateCase = templateCase;
    QTEST(ExpandTemplate(text, clipboard, c), "expected");
}

// The word is the table name a template takes from the clipboard. It ends at a delimiter, but a
// blank inside quotes belongs to the name, and the quotes are dropped.
void TypingRulesTest::clipboardWord_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("word");
    QTest::newRow("quoted name with a blank") << QStringLiteral("\"My Table\" x") << QStringLiteral("My Table");
    QTest::newRow("plain name") << QStringLiteral("CUSTOMER") << QStringLiteral("CUSTOMER");
    QTest::newRow("up to a line break") << QStringLiteral("ORDERS\nmore") << QStringLiteral("ORDERS");
    QTest::newRow("up to a colon") << QStringLiteral("A:B") << QStringLiteral("A");
}

void TypingRulesTest::clipboardWord()
{
    QFETCH(QString, clipboard);
    QTEST(ClipboardWord(clipboard), "word");
}

// direction is 0 for forward and 1 for backward. The selection matters when continueSearch is
// true; otherwise the search starts at the beginning or, backward, at the end of the text.
void TypingRulesTest::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("direction");
    QTest::addColumn<bool>("continueSearch");
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<int>("selectionEnd");
    QTest::addColumn<int>("start"); // -1: not found
    const int whole = TSearchInfo::WholeWords;
    // A dot read as a pattern would match axb at 0; taken literally it is found at 4.
    QTest::newRow("a.b literally, not axb") << "axb a.b" << "a.b" << 0 << 0 << false << 0 << 0 << 4;
    QTest::newRow("opening bracket") << "f(x)" << "(" << 0 << 0 << false << 0 << 0 << 1;
    QTest::newRow("backslash") << "a\\b" << "\\" << 0 << 0 << false << 0 << 0 << 1;
    QTest::newRow("a digit is no back-reference") << "x1" << "1" << 0 << 0 << false << 0 << 0 << 1;
    QTest::newRow("case ignored") << "Select" << "SELECT" << 0 << 0 << false << 0 << 0 << 0;
    QTest::newRow("case sensitive") << "Select" << "SELECT" << int(TSearchInfo::CaseSensitive) << 0 << false << 0 << 0
                                    << -1;
    // The option inside the pattern applies from its place on: A must match as written, b in
    // either case.
    QTest::newRow("regex with (?i) inside") << "xAB" << "A(?i)b" << int(TSearchInfo::RegularExpressions) << 0 << false
                                            << 0 << 0 << 1;
    QTest::newRow("whole: not in IDX") << "IDX" << "ID" << whole << 0 << false << 0 << 0 << -1;
    QTest::newRow("whole: not in XID") << "XID" << "ID" << whole << 0 << false << 0 << 0 << -1;
    QTest::newRow("whole: in (ID)") << "(ID)" << "ID" << whole << 0 << false << 0 << 0 << 1;
    // The underscore does not count as part of a word here, unlike the usual \b of regular
    // expressions, which would find no word boundary in _ID.
    QTest::newRow("whole: in _ID") << "_ID" << "ID" << whole << 0 << false << 0 << 0 << 1;
    QTest::newRow("whole: skips IDX to the word") << "IDX ID" << "ID" << whole << 0 << false << 0 << 0 << 4;
    QTest::newRow("whole backward: not in XID") << "ID XID" << "ID" << whole << 1 << false << 0 << 0 << 0;
    QTest::newRow("whole backward: not in IDX") << "ID IDX" << "ID" << whole << 1 << false << 0 << 0 << 0;
    // The search goes back from 5, and the text up to there is "ID ID". Looking at that piece
    // alone would take the ID at 3 for a whole word; the X behind it must still be seen, so the
    // answer is 0.
    QTest::newRow("whole backward: not cut by the selection") << "ID IDX" << "ID" << whole << 1 << true << 5 << 6 << 0;
    QTest::newRow("forward continues after the selection") << "ab ab" << "ab" << 0 << 0 << true << 0 << 2 << 3;
    QTest::newRow("forward after the last match") << "ab ab" << "ab" << 0 << 0 << true << 3 << 5 << -1;
    // The search ends where the selection begins, at 6, so the nearest match before it is the one
    // at 3.
    QTest::newRow("backward continues before the selection") << "ab ab ab" << "ab" << 0 << 1 << true << 6 << 8 << 3;
    QTest::newRow("backward before the first match") << "ab ab" << "ab" << 0 << 1 << true << 0 << 2 << -1;
    // A new backward search ignores the selection at 0 and begins at the end of the text.
    QTest::newRow("backward from the end") << "ab ab" << "ab" << 0 << 1 << false << 0 << 0 << 3;
}

// Builds the pattern from the settings as the editor's search does, then searches the plain
// string.
void TypingRulesTest::search()
{
    QFETCH(QString, text);
    QFETCH(QString, find);
    QFETCH(int, options);
    QFETCH(int, direction);
    QFETCH(bool, continueSearch);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionEnd);
    QFETCH(int, start);
    TSearchInfo settings;
    settings.findText = find;
    settings.options = options;
    const QRegularExpression pattern = SearchPattern(settings);
    QVERIFY2(pattern.isValid(), qPrintable(pattern.errorString()));
    const auto match = FindInText(text, pattern, options, direction, continueSearch, selectionStart, selectionEnd);
    QCOMPARE(match ? int(match->start) : -1, start);
    // Checks the length of the match too. Both sides are put in upper case because most rows
    // ignore case, and (?i) is taken out as it is no part of the found text.
    if (match)
        QCOMPARE(text.mid(match->start, match->length).toUpper(), QString(find).remove(QStringLiteral("(?i)")).toUpper());
}

// An invalid pattern must lead to an empty result and an error text, not to a search. The text
// contains brackets, so a literal search would have found one.
void TypingRulesTest::invalidPatternFindsNothing()
{
    TSearchInfo settings;
    settings.findText = QStringLiteral("(");
    settings.options = TSearchInfo::RegularExpressions;
    const QRegularExpression pattern = SearchPattern(settings);
    QVERIFY(!pattern.isValid());
    QVERIFY(!pattern.errorString().isEmpty());
    QVERIFY(!FindInText(QStringLiteral("(("), pattern, settings.options, 0, false, 0, 0));
    QCOMPARE(NotFoundMessage(QStringLiteral("x")), QStringLiteral("String 'x' not found!"));
}

// In plain mode both the text to find and the replacement are taken literally. With regular
// expressions, \1 and its like stand for the groups of the match being replaced.
void TypingRulesTest::replaceAllEndsAndIsLiteral_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("replace");
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("count");
    // The new AA is not searched again, so the run ends after two replacements.
    QTest::newRow("A by AA ends") << "A b A" << "A" << "AA" << 0 << "AA b AA" << 2;
    QTest::newRow("replacement is literal") << "x.y" << "." << "$1\\0" << 0 << "x$1\\0y" << 1;
    // The pattern has no group, so \1 cannot be filled and is kept as text.
    QTest::newRow("a back-reference to no group stays as written") << "ab12" << "[0-9]+" << "\\1"
                                                     << int(TSearchInfo::RegularExpressions) << "ab\\1" << 1;
    QTest::newRow("back-references take each match's groups")
        << "a=1, b=22, c=333" << "(\\w)=(\\d+)" << "\\2:\\1" << int(TSearchInfo::RegularExpressions)
        << "1:a, 22:b, 333:c" << 3;
    // With eleven groups \11 is the eleventh, k, and \10 the tenth, j. With fewer groups the first
    // digit alone would be the number and the second plain text.
    QTest::newRow("two digits when the pattern has that group, else one")
        << "abcdefghijk" << "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)" << "\\11\\10|\\1\\2" << int(TSearchInfo::RegularExpressions)
        << "kj|ab" << 1;
    QTest::newRow("without regular expressions a back-reference is literal")
        << "(a)" << "(a)" << "\\1" << 0 << "\\1" << 1;
    QTest::newRow("whole words only") << "ID IDX ID" << "ID" << "K" << int(TSearchInfo::WholeWords) << "K IDX K" << 2;
    QTest::newRow("nothing to find") << "abc" << "z" << "y" << 0 << "abc" << 0;
}

void TypingRulesTest::replaceAllEndsAndIsLiteral()
{
    QFETCH(QString, text);
    QFETCH(QString, find);
    QFETCH(QString, replace);
    QFETCH(int, options);
    TSearchInfo settings;
    settings.findText = find;
    settings.replaceText = replace;
    settings.options = options;
    // Changes the string in place and returns the number of replacements, so it must run before
    // the text is compared.
    QTEST(ReplaceAllInText(text, settings), "count");
    QTEST(text, "expected");
}

// The newest entry stands last, and the oldest fall out at the front once there are more than ten.
void TypingRulesTest::historyKeepsTheLastTen()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("search.lst"));
    QStringList history;
    for (int i = 1; i <= 10; ++i)
        AddToSearchHistory(history, QStringLiteral("text %1").arg(i));
    // The entry moves to the end instead of appearing twice, so the size stays ten.
    AddToSearchHistory(history, QStringLiteral("text 5")); // already there: it becomes the newest
    QCOMPARE(history.size(), 10);
    QCOMPARE(history.last(), QStringLiteral("text 5"));
    // A text that differs in case only is a search of its own, in any script.
    AddToSearchHistory(history, QStringLiteral("TEXT 5"));
    AddToSearchHistory(history, QStringLiteral("needle"));
    AddToSearchHistory(history, QStringLiteral("NEEDLE"));
    // This entry and the next differ in the case of their first letter, outside ASCII. Both must
    // be kept.
    AddToSearchHistory(history, QString::fromUtf8("\xd0\xbf\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82"));
    AddToSearchHistory(history, QString::fromUtf8("\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82"));
    QVERIFY(SaveSearchHistory(file, history));
    history = LoadSearchHistory(file);
    QCOMPARE(history.size(), 10);
    // Five texts were added to the ten. The last ten begin with text 7, 8, 9 and 10, so the texts
    // checked here start at index 4.
    QCOMPARE(history.mid(4), (QStringList{"text 5", "TEXT 5", "needle", "NEEDLE",
                                          QString::fromUtf8("\xd0\xbf\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82"),
                                          QString::fromUtf8("\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82")}));
    AddToSearchHistory(history, QStringLiteral("text 11"));
    QVERIFY(SaveSearchHistory(file, history));
    history = LoadSearchHistory(file);
    QCOMPARE(history.size(), 10);
    // text 11 pushes out text 7.
    QCOMPARE(history.first(), QStringLiteral("text 8"));
    QCOMPARE(history.last(), QStringLiteral("text 11"));
}

// A file changed in an editor may have more lines than the limit and other line breaks than the
// program writes. It must read as a valid history all the same.
void TypingRulesTest::historyFileEditedByHandReadsAsSaved()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("search.lst"));
    QByteArray bytes;
    for (int i = 1; i <= 11; ++i)
        bytes += "text " + QByteArray::number(i) + "\r\n";
    // With the eleven lines above this makes twelve entries. The newest ten are text 3 to text 11
    // and this one.
    bytes += "one\rtwo\n";
    QFile written(file);
    QVERIFY(written.open(QIODevice::WriteOnly));
    written.write(bytes);
    // Closed before loading, so that all the bytes are in the file.
    written.close();
    // The newest ten; a carriage return inside a line is a blank, as the save writes it.
    const QStringList history = LoadSearchHistory(file);
    QCOMPARE(history.size(), 10);
    QCOMPARE(history.first(), QStringLiteral("text 3"));
    QCOMPARE(history.last(), QStringLiteral("one two"));
    QVERIFY(SaveSearchHistory(file, history));
    // Saving what was loaded and loading it again gives the same list, so the cleaning up happens
    // once.
    QCOMPARE(LoadSearchHistory(file), history);
}

// The name and each folder must be a single path part. A separator or .. in one of them would lead
// to another folder than the chosen one, so these are refused and not corrected.
void TypingRulesTest::snippetFileNames_data()
{
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("relative"); // empty: refused
    QTest::newRow("Reports/Monthly") << QStringList{"Reports", "Monthly"} << "sales" << "Reports/Monthly/sales.snp";
    QTest::newRow("no folder: the root") << QStringList{} << "top" << "top.snp";
    QTest::newRow(".. refused") << QStringList{} << ".." << "";
    QTest::newRow("a/b refused") << QStringList{} << "a/b" << "";
    QTest::newRow("backslash refused") << QStringList{} << "a\\b" << "";
    QTest::newRow("empty name refused") << QStringList{} << "" << "";
    // The name is fine here; the folder alone is the reason for the refusal.
    QTest::newRow("folder .. refused") << QStringList{".."} << "x" << "";
}

void TypingRulesTest::snippetFileNames()
{
    QFETCH(QStringList, folders);
    QFETCH(QString, name);
    QFETCH(QString, relative);
    QTemporaryDir dir;
    const QString root = SnippetsRoot(dir.path());
    // The test creates neither the root nor the folders under it, so the name is worked out
    // without their being there.
    const kito::Result<QString> file = SnippetFileName(root, folders, name);
    if (relative.isEmpty()) {
        QVERIFY(!file.ok());
        // A refusal must carry a text, since the dialog shows it to the user.
        QVERIFY(!file.errorMessage().isEmpty());
    } else {
        QCOMPARE(file.value(), QDir(root).absolutePath() + u'/' + relative);
    }
}

// Runs without a window system: these rules need no widgets, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TypingRulesTest)
#include "tst_typingrules.moc"
