// Identifier and literal quoting, connection strings and the procedure precompiler.
#include "fb/ConnectionString.h"
#include "model/ExtractNameFormat.h"
#include "model/Identifier.h"
#include "model/PrecompileProcedure.h"
#include "kito/TextUtils.h"
#include "model/MetadataError.h"
#include "model/Quoting.h"
#include "model/SqlKeywords.h"
#include "model/NameFormat.h"
#include "model/SqlTextRule.h"
#include "model/TCompileSequence.h"
#include "model/TjxDatabase.h"
#include "model/UserStatements.h"
#include "support/TempDatabase.h"

#include <QtTest>

using namespace model;

namespace {

// Stands in for a procedure-body parser: fails at the first "?".
class QuestionMarkParser : public ProcedureBodyParser {
public:
    // Finds the first "?" by a plain search, so a test can place an error at an offset it knows.
    // The dialect is ignored, and without a "?" ok keeps its default.
    Result parse(const QString& text, int) override
    {
        Result result;
        // Set before the search, so a failing parse hands back this text too;
        // precompilerErrorPosition relies on that.
        result.resultText = QStringLiteral("parsed");
        const qsizetype at = text.indexOf(QLatin1Char('?'));
        if (at >= 0) {
            result.ok = false;
            result.message = QStringLiteral("Unexpected token");
            result.errorOffset = int(at);
            // Covers the "?" and the character after it, so a test text must have one more
            // character behind the "?".
            result.errorLength = 2;
        }
        return result;
    }
};

} // namespace

// All slots run in one process and share its keyword list. A slot that replaces the list has to
// put it back even when a check fails, because QCOMPARE returns from the slot at once and the
// later slots would see the wrong words.
class QuotingTest : public QObject {
    Q_OBJECT
private slots:
    // checkReserved governs only the test for reserved words. A name that is not plain is quoted
    // in any case, as "Orders" shows with the check off.
    void quoteIdentifier_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("checkReserved");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("reserved, check on") << "SELECT" << true << "\"SELECT\"";
        QTest::newRow("reserved lower case, check on") << "select" << true << "\"select\"";
        QTest::newRow("reserved, check off") << "SELECT" << false << "SELECT";
        QTest::newRow("plain") << "ORDERS" << true << "ORDERS";
        QTest::newRow("dollar and underscore") << "RDB$X_Y" << true << "RDB$X_Y";
        // The digit alone causes the quotes here: this function counts digits among the characters
        // that need them. With the server's own rule, tested in identifierWritesTheStoredName,
        // TABLE1 stays bare.
        QTest::newRow("digit") << "TABLE1" << true << "\"TABLE1\"";
        QTest::newRow("mixed case") << "Orders" << false << "\"Orders\"";
        // A quote within the name is doubled and the whole is put in quotes, so A"B becomes
        // "A""B".
        QTest::newRow("embedded quote") << "A\"B" << false << "\"A\"\"B\"";
        QTest::newRow("space") << "MY TABLE" << false << "\"MY TABLE\"";
        QTest::newRow("leading underscore") << "_X" << false << "\"_X\"";
        QTest::newRow("leading dollar") << "$X" << false << "\"$X\"";
        // An empty name stays empty and does not turn into a pair of quotes.
        QTest::newRow("empty") << "" << true << "";
    }
    void quoteIdentifier()
    {
        QFETCH(QString, name);
        QFETCH(bool, checkReserved);
        QFETCH(QString, quoted);
        QCOMPARE(QuoteIdentifier(name, checkReserved, DefaultReservedWords()), quoted);
        if (!name.isEmpty())
            QCOMPARE(UnquoteIdentifier(DoubleQuoteName(name)), name);
    }

    void keywordListIsReplaceable()
    {
        // The copy must be taken before SetKeywordList replaces the list.
        const QSet<QString> saved = KeywordList();
        // The destructor puts the saved words back on leaving the slot, also after a failed
        // comparison.
        struct Restore {
            QSet<QString> words;
            ~Restore() { SetKeywordList(QStringList(words.cbegin(), words.cend())); }
        } restore{saved};
        SetKeywordList({QStringLiteral("frobnicate")});
        // Called without a word set, QuoteIdentifier uses the process-wide list. The word was
        // given in lower case and is still recognised in upper case.
        QCOMPARE(QuoteIdentifier(QStringLiteral("FROBNICATE"), true), QStringLiteral("\"FROBNICATE\""));
        // SELECT is bare now, which shows that the new list replaces the old one and is not added
        // to it.
        QCOMPARE(QuoteIdentifier(QStringLiteral("SELECT"), true), QStringLiteral("SELECT"));
    }

    // A database's own reserved words reach every writer of its names, whatever the program's
    // keyword list holds; the list is only the default of a database that names none.
    void databaseReservedWordsDecide()
    {
        TjxDatabase database;
        database.settings().quoteReservedWords = true;
        // No words have been set on this database yet, so it answers with the program's list.
        QCOMPARE(database.reservedWords(), KeywordList());
        database.setReservedWords({QStringLiteral("FROBNICATE")});
        // The options are a copy taken at this moment; a later change of the settings needs a new
        // call, as at the end of this slot.
        const IdentifierOptions options = database.identifierOptions();
        QCOMPARE(options.dialect, 3);
        QCOMPARE(FormatName(QStringLiteral("FROBNICATE"), options), QStringLiteral("\"FROBNICATE\""));
        // Only whole words count: SELECTED merely begins like a reserved word.
        QCOMPARE(FormatName(QStringLiteral("SELECTED"), options), QStringLiteral("SELECTED"));
        TCompileSequence sequence([](const QString& name) { return name; }, database.reservedWords());
        sequence.AddDropView(QStringLiteral("FROBNICATE"));
        sequence.AddDropView(QStringLiteral("SELECT"));
        QCOMPARE(sequence[0].SQLText, QStringLiteral("DROP VIEW \"FROBNICATE\""));
        // SELECT is written bare because this database names only FROBNICATE as reserved.
        QCOMPARE(sequence[1].SQLText, QStringLiteral("DROP VIEW SELECT"));
        // Dialect 1 refuses only the server's own words, which a quote could not help there.
        IdentifierOptions dialect1 = database.identifierOptions();
        dialect1.dialect = 1;
        QCOMPARE(FormatName(QStringLiteral("FROBNICATE"), dialect1), QStringLiteral("FROBNICATE"));
        QVERIFY_THROWS_EXCEPTION(MetadataError, FormatName(QStringLiteral("SELECT"), dialect1));
        // With the setting off, even the database's own word is written bare.
        database.settings().quoteReservedWords = false;
        QCOMPARE(FormatName(QStringLiteral("FROBNICATE"), database.identifierOptions()), QStringLiteral("FROBNICATE"));
    }

    // In dialect 1 a name is refused where Firebird 3 would not read it bare: one of its reserved
    // words, or no plain identifier. The words the program's keyword list adds (which the shell
    // sets at start-up) stand bare there; in dialect 3 they are quoted, which is harmless.
    void dialectOneRefusesOnlyTheServersReservedWords_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("bare");
        // These words are in the Listed role of the word table but not reserved by the server, so
        // they set the two rules apart.
        for (const char* word : {"TYPE", "KEY", "SIZE", "LEVEL", "MESSAGE", "VERSION", "PASSWORD", "ACTIVE", "DOMAIN", "ROLE"})
            QTest::newRow(word) << QString::fromLatin1(word) << true;
        // The first four are reserved words. The last three are no plain identifiers because of
        // the blank, the lower case letters and the leading digit.
        for (const char* word : {"POSITION", "SELECT", "TIME", "USER", "TYPE 2", "Type", "1TYPE"})
            QTest::newRow(word) << QString::fromLatin1(word) << false;
    }
    void dialectOneRefusesOnlyTheServersReservedWords()
    {
        QFETCH(QString, name);
        QFETCH(bool, bare);
        const QSet<QString> saved = KeywordList();
        // Runs when the slot ends for whatever reason, so the list is restored after a failure as
        // well.
        const auto restore = qScopeGuard([&saved] { SetKeywordList(QStringList(saved.cbegin(), saved.cend())); });
        // Loads the large list with words such as TYPE. Without it the test would not show that
        // dialect 1 disregards these additions.
        SetKeywordList(SqlWords(SqlWordRole::Listed));
        // Several functions write a name in dialect 1, and they have to agree on which names they
        // refuse.
        QList<std::function<QString()>> writers{
            [&] { return FormatName(name, 1, true); },
            [&] { return Dialect1Name(name); },
            [&] { return ExtractNameFormat::format(name, 1); },
            [&] { return QuoteIdentifier(name, true, 1); },
        };
        // User names are upper-cased as they are typed.
        if (name == name.toUpper())
            writers << [&] { return UserNameText(name, {.dialect = 1}); };
        for (const auto& write : writers) {
            if (bare)
                QCOMPARE(write(), name);
            else
                QVERIFY_THROWS_EXCEPTION(MetadataError, write());
        }
        // In dialect 3 the same word gets quotes, since it is on the keyword list loaded above.
        if (bare)
            QCOMPARE(FormatName(name, 3, true), QLatin1Char('"') + name + QLatin1Char('"'));
    }

    // The reserved words are the ones the server refuses: every word of the table is tried as a
    // bare table name in a dialect 1 database, and the server refuses exactly those the rule does.
    void reservedWordsAreTheServersOwn()
    {
        testsupport::TempDatabase database(QString(), QStringLiteral("NONE"), 4096, 1);
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        // A set, because a word may have several roles and would otherwise be created and refused
        // more than once.
        QSet<QString> words;
        for (const SqlWordRole role : {SqlWordRole::Reserved, SqlWordRole::Parser, SqlWordRole::Highlight,
                                       SqlWordRole::Listed, SqlWordRole::InterBase, SqlWordRole::EditorQuoted})
            for (const QString& word : SqlWords(role))
                words.insert(word);
        QString script;
        QSet<QString> refusedByRule;
        for (const QString& word : std::as_const(words)) {
            // One statement per word. A refused word does not stop the others, as isql goes on
            // after an error by default.
            script += QStringLiteral("CREATE TABLE %1 (X INTEGER);\n").arg(word);
            try {
                // Only the exception matters here: a word that causes one is refused by the rule,
                // and the returned text is not used.
                Dialect1Name(word);
            } catch (const MetadataError&) {
                refusedByRule.insert(word);
            }
        }
        QString output;
        QString error;
        testsupport::TempDatabase::runIsql(QStringList{QStringLiteral("-q")} + testsupport::TempDatabase::isqlLogin(database.path()),
                                           QStringLiteral("SET SQL DIALECT 1;\n") + script, &output, &error);
        // Each refusal names its word on the line after "Token unknown".
        QSet<QString> refusedByServer;
        // Output and error streams are joined, so the messages are found whichever of the two they
        // were written to.
        const QStringList lines = (output + u'\n' + error).split(u'\n');
        // Stops one line before the end because the word is read from the line after the match.
        // That line begins with a dash, which mid(1) cuts off.
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            if (lines.at(i).contains(QLatin1String("Token unknown")))
                refusedByServer.insert(lines.at(i + 1).trimmed().mid(1));
        // Without this check a run that produced no messages at all would pass the next
        // comparison, since an empty set minus anything is empty.
        QVERIFY(!refusedByServer.isEmpty());
        // The two differences are compared separately, so a failure tells which side alone refuses
        // a word: first the server, then the rule.
        QCOMPARE(refusedByServer - refusedByRule, QSet<QString>());
        QCOMPARE(refusedByRule - refusedByServer, QSet<QString>());
    }

    // The rule itself: the options alone decide, whatever the process-wide keyword list holds.
    void identifierRule_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("dialect");
        QTest::addColumn<bool>("always");
        QTest::addColumn<QString>("bareCharacters");
        QTest::addColumn<bool>("letterFirst");
        QTest::addColumn<QString>("expected"); // empty: refused
        // The narrow set adds only these two characters to the letters; the server's set also
        // allows digits, which is why T1 is quoted with the one and bare with the other.
        const QString narrow = QStringLiteral("$_");
        const QString server = serverBareCharacters();
        QTest::newRow("bare") << "ORDERS" << 3 << false << narrow << true << "ORDERS";
        QTest::newRow("always") << "ORDERS" << 3 << true << narrow << true << "\"ORDERS\"";
        // With the policy Always even an empty name gets quotes, unlike in the older function
        // tested by quoteIdentifier.
        QTest::newRow("always, empty name") << "" << 3 << true << narrow << true << "\"\"";
        QTest::newRow("reserved in any case") << "Select" << 3 << false << narrow << true << "\"Select\"";
        QTest::newRow("reserved upper case") << "SELECT" << 3 << false << narrow << true << "\"SELECT\"";
        QTest::newRow("digit, narrow set") << "T1" << 3 << false << narrow << true << "\"T1\"";
        QTest::newRow("digit, server set") << "T1" << 3 << false << server << true << "T1";
        QTest::newRow("digit first, server set") << "1T" << 3 << false << server << true << "\"1T\"";
        // letterFirst decides alone about a leading digit: with it off, 1T is bare if the set
        // allows digits.
        QTest::newRow("digit first allowed") << "1T" << 3 << false << server << false << "1T";
        // The name already holds two quotes, and each of them is doubled, so four stand between
        // the outer ones.
        QTest::newRow("inner quotes doubled") << "a\"\"b" << 3 << false << narrow << true << "\"a\"\"\"\"b\"";
        // T1 is bare in dialect 1 although the narrow set has no digits. There neither
        // bareCharacters nor the policy changes the text, as the next row shows; a name is written
        // bare or refused.
        QTest::newRow("dialect 1 bare") << "T1" << 1 << false << narrow << true << "T1";
        QTest::newRow("dialect 1 bare, policy always") << "T1" << 1 << true << narrow << true << "T1";
        QTest::newRow("dialect 1 lower case refused") << "t1" << 1 << false << narrow << true << "";
        // Dialect 2 follows the same rule as dialect 1: below 3 nothing is quoted.
        QTest::newRow("dialect 2 reserved refused") << "SELECT" << 2 << false << server << true << "";
        QTest::newRow("dialect 1 quote refused") << "A\"B" << 1 << false << server << true << "";
        QTest::newRow("dialect 1 empty refused") << "" << 1 << false << server << true << "";
    }
    void identifierRule()
    {
        QFETCH(QString, name);
        QFETCH(int, dialect);
        QFETCH(bool, always);
        QFETCH(QString, bareCharacters);
        QFETCH(bool, letterFirst);
        QFETCH(QString, expected);
        IdentifierOptions options;
        options.dialect = dialect;
        // A set of one word, so that the outcome does not depend on the keyword list of the
        // process.
        options.reservedWords = {QStringLiteral("SELECT")};
        options.policy = always ? QuotePolicy::Always : QuotePolicy::WhenNeeded;
        options.bareCharacters = bareCharacters;
        options.letterFirst = letterFirst;
        // An empty expectation means refusal only below dialect 3, where quotes are not available.
        if (expected.isEmpty() && dialect < 3) {
            // The namespace is needed: inside this class the plain name would find the slot
            // quoteIdentifier.
            QVERIFY_THROWS_EXCEPTION(MetadataError, model::quoteIdentifier(name, options));
            return;
        }
        const QString quoted = model::quoteIdentifier(name, options);
        QCOMPARE(quoted, expected);
        // Only a quoted result is read back; a bare one has already been compared with the name
        // through the expected text.
        if (quoted.startsWith(QLatin1Char('"')))
            QCOMPARE(UnquoteIdentifier(quoted), name);
    }

    // A name is held as the server stores it, whatever quotes it holds, and written so that the
    // server reads back that very name; bare only where the server keeps it unchanged.
    void identifierWritesTheStoredName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain with digits") << "TABLE1" << "TABLE1";
        QTest::newRow("reserved word") << "ORDER" << "\"ORDER\"";
        // The two quotes are content, not an empty quoted name: doubled they make four, and the
        // outer pair makes six.
        QTest::newRow("two double quotes") << "\"\"" << "\"\"\"\"\"\"";
        QTest::newRow("one double quote") << "\"" << "\"\"\"\"";
        // Single quotes have no special meaning in a name. They are not doubled, but they are no
        // plain characters either, so the name is quoted.
        QTest::newRow("between single quotes") << "'a'" << "\"'a'\"";
        QTest::newRow("between double quotes") << "\"x\"" << "\"\"\"x\"\"\"";
    }
    void identifierWritesTheStoredName()
    {
        QFETCH(QString, name);
        QFETCH(QString, written);
        const Identifier identifier(name);
        const QString sql = identifier.sql(ServerNameOptions(3, DefaultReservedWords()));
        QCOMPARE(sql, written);
        QCOMPARE(UnquoteIdentifier(sql), identifier.name());
        // needsQuotes has to agree with sql(): the text differs from the name exactly when quotes
        // were needed.
        QCOMPARE(identifier.needsQuotes(ServerNameOptions(3, DefaultReservedWords())), sql != name);
        // Dialect 1 writes the name bare or refuses it.
        const IdentifierOptions dialect1 = ServerNameOptions(1, DefaultReservedWords());
        if (sql != name)
            QVERIFY_THROWS_EXCEPTION(MetadataError, identifier.sql(dialect1));
        else
            QCOMPARE(identifier.sql(dialect1), name);
    }

    // The text utility below the model writes literals by the same rule.
    void literalRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << "" << "''";
        QTest::newRow("apostrophe") << "it's" << "'it''s'";
        // Two apostrophes become four, and with the enclosing pair six.
        QTest::newRow("only apostrophes") << "''" << "''''''";
        QTest::newRow("double quote untouched") << "a\"b" << "'a\"b'";
        QTest::newRow("line break and blanks kept") << "a\r\n b " << "'a\r\n b '";
    }
    void literalRule()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // Three functions write literals, one of them in the kito utility, and they must give the
        // same text for the same input.
        QCOMPARE(quoteLiteral(text), expected);
        QCOMPARE(QuoteString(text), expected);
        QCOMPARE(kito::AddQuotes(text), expected);
    }

    void unquoteAndQuoteString()
    {
        QCOMPARE(UnquoteIdentifier(QStringLiteral("PLAIN")), QStringLiteral("PLAIN"));
        // A missing closing quote is tolerated: only the opening one is removed.
        QCOMPARE(UnquoteIdentifier(QStringLiteral("\"open")), QStringLiteral("open"));
        QCOMPARE(UnquoteIdentifier(QString()), QString());
        QCOMPARE(QuoteString(QStringLiteral("it's")), QStringLiteral("'it''s'"));
        QCOMPARE(QuoteString(QString()), QStringLiteral("''"));
    }

    // Whatever a text holds, inside a block or a line comment it ends neither, and it stays
    // readable: only the blank inside "*/" and "/*" and the pictures of control characters differ.
    void commentTextEndsNoComment_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QStringLiteral("Table: EMPLOYEE") << QStringLiteral("Table: EMPLOYEE");
        QTest::newRow("closer") << QStringLiteral("a*/ DROP TABLE T; /*") << QStringLiteral("a* / DROP TABLE T; / *");
        QTest::newRow("runs") << QStringLiteral("*/*/**//*/") << QStringLiteral("* / * / ** // * /");
        // A control character is replaced by its picture from the Unicode block at U+2400: CR,
        // 0x0D, becomes U+240D and LF, 0x0A, becomes U+240A. The text stays on one line, so "DROP"
        // cannot leave a line comment.
        QTest::newRow("line breaks") << QStringLiteral("a\r\n-- b\nDROP TABLE T;")
                                     << QStringLiteral("a\u240D\u240A-- b\u240ADROP TABLE T;");
        // The length 5 is given because the text holds a NUL, at which a conversion without a
        // length would stop.
        QTest::newRow("nul and tab") << QString::fromUtf16(u"x\0y\tz", 5) << QStringLiteral("x\u2400y\u2409z");
        QTest::newRow("quotes and letters") << QStringLiteral("\"Ωж's\" 表") << QStringLiteral("\"Ωж's\" 表");
    }
    void commentTextEndsNoComment()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QString written = CommentText(text);
        QCOMPARE(written, expected);
        // These checks hold for any row, whatever its expected text says: neither comment mark nor
        // a line break may remain.
        QVERIFY(!written.contains(QLatin1String("*/")));
        QVERIFY(!written.contains(QLatin1String("/*")));
        QVERIFY(!written.contains(QLatin1Char('\n')) && !written.contains(QLatin1Char('\r')));
    }

    // Every list of SQL words comes from one table: each list keeps its words, and a word
    // belongs to each list for its own reason.
    void sqlWordListsComeFromOneTable()
    {
        // The sizes are fixed on purpose of the comparison: adding a word to a role or taking one
        // out must be matched here.
        const QList<std::pair<SqlWordRole, int>> sizes = {{SqlWordRole::Reserved, 198}, {SqlWordRole::Parser, 405},
                                                          {SqlWordRole::Highlight, 127}, {SqlWordRole::Listed, 280},
                                                          {SqlWordRole::InterBase, 268}};
        for (const auto& [role, size] : sizes) {
            const QStringList words = SqlWords(role);
            QCOMPARE(words.size(), size);
            // Equal sizes of the set and the list mean that no word occurs twice in a role.
            QCOMPARE(QSet<QString>(words.begin(), words.end()).size(), size);
        }
        // The default reserved words have as many entries as the Reserved role above.
        QCOMPARE(DefaultReservedWords().size(), 198);
        QVERIFY(SqlWords(SqlWordRole::Reserved).contains(QStringLiteral("COMMIT")));
        QVERIFY(!SqlWords(SqlWordRole::Highlight).contains(QStringLiteral("COMMIT")));
        QVERIFY(SqlWords(SqlWordRole::Highlight).contains(QStringLiteral("NEW")));
        QVERIFY(!SqlWords(SqlWordRole::Parser).contains(QStringLiteral("NEW")));
        QVERIFY(SqlWords(SqlWordRole::InterBase).contains(QStringLiteral("SQL")));
        QVERIFY(!SqlWords(SqlWordRole::InterBase).contains(QStringLiteral("YEARDAY")));
        QVERIFY(SqlWords(SqlWordRole::Listed).contains(QStringLiteral("YEARDAY")));
    }

    // followedBy appends a terminator and inserts the line break first when the text ends in a
    // line comment, which would otherwise swallow the terminator.
    void terminatorFollowsALineComment()
    {
        const QString eol = QStringLiteral("\r\n");
        QCOMPARE(followedBy(QStringLiteral("SELECT 1 FROM T"), QStringLiteral(";"), eol),
                 QStringLiteral("SELECT 1 FROM T;"));
        QCOMPARE(followedBy(QStringLiteral("SELECT 1 -- one\nFROM T -- last"), QStringLiteral(";"), eol),
                 QStringLiteral("SELECT 1 -- one\nFROM T -- last\r\n;"));
        // The comment on the first line is closed by the line feed, so no break is needed before
        // the "^".
        QCOMPARE(followedBy(QStringLiteral("SELECT 1 -- one\nFROM T"), QStringLiteral("^"), eol),
                 QStringLiteral("SELECT 1 -- one\nFROM T^"));
        // "--" inside a literal, a quoted name or a block comment starts no comment.
        for (const char* text : {"CHECK (A <> '-- x')", "CHECK (\"a--b\" > 0)", "CHECK (A > 0 /* -- */)",
                                 "CHECK (A <> 'it''s -- x')", "CHECK (A <> '\n-- x')"})
            QCOMPARE(followedBy(QString::fromUtf8(text), QStringLiteral(";"), eol), QString::fromUtf8(text) + u';');
        // A lone CR does not end the comment, so a full line break is still added. In the next
        // check CR LF is already there and nothing is added.
        QCOMPARE(followedBy(QStringLiteral("DEFAULT 'a' -- it's\r"), QString(), eol), QStringLiteral("DEFAULT 'a' -- it's\r\r\n"));
        QCOMPARE(followedBy(QStringLiteral("DEFAULT 'a' -- it's\r\n"), QString(), eol), QStringLiteral("DEFAULT 'a' -- it's\r\n"));
        QCOMPARE(followedBy(QStringLiteral("DEFAULT '/*' -- note */"), QString(), eol), QStringLiteral("DEFAULT '/*' -- note */\r\n"));
    }

    // Line breaks as the editors keep them: CR LF inside a literal or a quoted name is the
    // value's or the name's own and stays; a comment's is a line break like any other.
    void lineBreaksOutsideQuotes()
    {
        // The apostrophe in the line comment and the double quote in the block comment open
        // nothing. If they did, the CR LF after them would be taken as quoted and kept.
        const QString text = QStringLiteral("SELECT 'a\r\nb', \"x\r\ny\"\r\nFROM T -- it's\r\nWHERE 1 = 1 /* \"\r\n */\r\n");
        QCOMPARE(lineFeedBreaks(text),
                 QStringLiteral("SELECT 'a\r\nb', \"x\r\ny\"\nFROM T -- it's\nWHERE 1 = 1 /* \"\n */\n"));
        // The line breaks in the literal and in the name do not split the text, whereas the one in
        // the block comment does. The empty last entry comes from the break at the end.
        QCOMPARE(linesOutsideQuotes(text),
                 (QStringList{"SELECT 'a\r\nb', \"x\r\ny\"", "FROM T -- it's", "WHERE 1 = 1 /* \"", " */", ""}));
        // A CR or LF standing alone is no separator here, so the text remains one line.
        QCOMPARE(linesOutsideQuotes(QStringLiteral("a\rb\nc")), QStringList{"a\rb\nc"});
    }

    void captionNamesFollowTheDialect()
    {
        // In dialect 3 a caption name is quoted even when it is plain, as V_NEW shows, while
        // dialect 1 leaves it bare.
        QCOMPARE(model::CaptionName(QStringLiteral("V_NEW"), 1), QStringLiteral("V_NEW"));
        QCOMPARE(model::CaptionName(QStringLiteral("V_NEW"), 3), QStringLiteral("\"V_NEW\""));
        QCOMPARE(model::CaptionName(QStringLiteral("a \"b\""), 3), QStringLiteral("\"a \"\"b\"\"\""));
    }

    void parenthesizedOnceWrapsOnlyWhatIsNotWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::newRow("bare") << "ID * 3" << "(ID * 3)";
        QTest::newRow("whole") << "(ID * 3)" << "(ID * 3)";
        // The text starts and ends with a bracket, but the first one closes before the end.
        // Looking only at the outer characters would leave it unwrapped.
        QTest::newRow("two groups") << "(A) + (B)" << "((A) + (B))";
        // The bracket in the literal must not be counted.
        QTest::newRow("bracket in a literal") << "(A || ')') || (B)" << "((A || ')') || (B))";
        QTest::newRow("bracket in a comment") << "(A /* ) */ + B)" << "(A /* ) */ + B)";
        // The closing bracket goes on a new line, because on the same line it would be part of the
        // comment.
        QTest::newRow("ends in a comment") << "ID -- the key" << "(ID -- the key\r\n)";
    }
    void parenthesizedOnceWrapsOnlyWhatIsNotWhole()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        QCOMPARE(model::parenthesizedOnce(text), written);
    }

    void connectionStrings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("available");
        QTest::newRow("local path") << "/data/x.fdb" << int(fb::ConnectionProtocol::Local) << "(Local)" << "/data/x.fdb" << true;
        // A text without a host, a path or a drive counts as a local alias and is passed on
        // unchanged.
        QTest::newRow("alias") << "employee" << int(fb::ConnectionProtocol::Local) << "(Local)" << "employee" << true;
        QTest::newRow("host") << "srv:/data/db.fdb" << int(fb::ConnectionProtocol::Tcp) << "srv" << "/data/db.fdb" << true;
        QTest::newRow("ip and port") << "127.0.0.1/3051:/d/x.fdb" << int(fb::ConnectionProtocol::Tcp) << "127.0.0.1/3051"
                                     << "/d/x.fdb" << true;
        // The text is split at the first colon only, so the colon after the drive letter stays in
        // the path.
        QTest::newRow("windows path on host") << "srv:d:\\db.gdb" << int(fb::ConnectionProtocol::Tcp) << "srv" << "d:\\db.gdb" << true;
        // The first slash after the port separates, and the second belongs to the path. The port
        // moves from the colon notation to host/port.
        QTest::newRow("inet url") << "inet://db.example:3050//var/x.fdb" << int(fb::ConnectionProtocol::Tcp)
                                  << "db.example/3050" << "/var/x.fdb" << true;
        QTest::newRow("inet url alias") << "inet://srv/employee" << int(fb::ConnectionProtocol::Tcp) << "srv" << "employee" << true;
        // A single letter before the colon is a drive and not a host, so this path is local.
        QTest::newRow("drive letter") << "C:\\db\\x.gdb" << int(fb::ConnectionProtocol::Local) << "(Local)" << "C:\\db\\x.gdb" << true;
        // Named pipes and SPX are recognised and split, yet reported as not available.
        QTest::newRow("named pipe") << "\\\\srv\\d\\db.gdb" << int(fb::ConnectionProtocol::NamedPipe) << "srv" << "d\\db.gdb" << false;
        QTest::newRow("spx") << "srv@vol:db.gdb" << int(fb::ConnectionProtocol::Spx) << "srv" << "vol:db.gdb" << false;
        QTest::newRow("xnet") << "xnet://employee" << int(fb::ConnectionProtocol::SharedMemory) << "(Local)" << "" << false;
        QTest::newRow("empty") << "" << int(fb::ConnectionProtocol::Unrecognised) << "(Local)" << "" << false;
    }
    void connectionStrings()
    {
        QFETCH(QString, text);
        QFETCH(int, protocol);
        QFETCH(QString, server);
        QFETCH(QString, path);
        QFETCH(bool, available);
        const fb::ConnectionString parsed = fb::ConnectionString::parse(text);
        QCOMPARE(int(parsed.protocol), protocol);
        QCOMPARE(parsed.serverName(), server);
        // For shared memory the path is not compared; the empty path in that row is no
        // expectation.
        if (protocol != int(fb::ConnectionProtocol::SharedMemory))
            QCOMPARE(parsed.path, path);
        QCOMPARE(parsed.isAvailable(), available);
        // A reason must be given exactly when the connection is not available.
        QCOMPARE(parsed.unavailableReason().isEmpty(), available);
    }

    void dialogProtocolCodes()
    {
        // The codes are 0 for local, 1 for a named pipe, 2 for SPX, 3 for TCP and 4 for a text
        // that is not recognised, such as an empty one.
        QCOMPARE(fb::GetConnectionProtocol(QStringLiteral("/data/x.fdb")), 0);
        QCOMPARE(fb::GetConnectionProtocol(QStringLiteral("\\\\srv\\d\\db.gdb")), 1);
        QCOMPARE(fb::GetConnectionProtocol(QStringLiteral("srv@db.gdb")), 2);
        QCOMPARE(fb::GetConnectionProtocol(QStringLiteral("srv:/db.gdb")), 3);
        QCOMPARE(fb::GetConnectionProtocol(QString()), 4);
        const fb::SplitConnection local = fb::SplitConnectionString(QStringLiteral("/data/x.fdb"));
        // The split form leaves the server empty for a local path, while
        // ConnectionString::serverName() returns "(Local)" for the same text.
        QCOMPARE(local.server, QString());
        QCOMPARE(local.path, QStringLiteral("/data/x.fdb"));
        QCOMPARE(local.protocol, 0);
        const fb::SplitConnection remote = fb::SplitConnectionString(QStringLiteral("srv:d:\\db.gdb"));
        QCOMPARE(remote.server, QStringLiteral("srv"));
        QCOMPARE(remote.path, QStringLiteral("d:\\db.gdb"));
        QCOMPARE(remote.protocol, 3);
    }

    void precompilerWithoutParserPasses()
    {
        TPrecompilerError error;
        QString result = QStringLiteral("old");
        // Without a parser there is nothing to check the body, so the call succeeds even with a
        // "?" in it.
        QVERIFY(PrecompileProcedure(QStringLiteral("BEGIN ? END"), 3, nullptr, error, result));
        // -1 marks that no error position exists; the old content of the result is cleared as
        // well.
        QCOMPARE(error.line, -1);
        QCOMPARE(error.column, -1);
        QVERIFY(result.isEmpty());
    }

    void precompilerErrorPosition_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        // The "?" has index 3 and column 3 is reported, so on the first line columns count from 0.
        QTest::newRow("first line, 0-based") << "AS ?x" << 1 << 3;
        // On later lines columns count from 1: in "  X = ?y;" the "?" has index 6 and column 7 is
        // reported. Code that places a cursor has to allow for this difference.
        QTest::newRow("third line, from 1") << "AS\nBEGIN\n  X = ?y;\nEND" << 3 << 7;
    }
    void precompilerErrorPosition()
    {
        QFETCH(QString, text);
        QFETCH(int, line);
        QFETCH(int, column);
        QuestionMarkParser parser;
        TPrecompilerError error;
        QString result;
        QVERIFY(!PrecompileProcedure(text, 3, &parser, error, result));
        // The parser's text is handed back although the check failed.
        QCOMPARE(result, QStringLiteral("parsed"));
        QCOMPARE(error.line, line);
        QCOMPARE(error.column, column);
        // The message joins a fixed prefix, the parser's own message and the text at the error,
        // and ends with a full stop.
        QVERIFY(error.message.startsWith(QLatin1String("Precompiler Error: Unexpected token - ?")));
        QVERIFY(error.message.endsWith(QLatin1Char('.')));
    }
};

QTEST_GUILESS_MAIN(QuotingTest)
#include "tst_quoting.moc"
