// The metadata search: patterns from the find options, occurrence lines, and the background
// search over embedded databases (hits per kind, databases without hits, Stop, a refused attachment).
#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "support/TempDatabase.h"
#include "tools/MetadataSearch.h"
#include "tools/MetadataSearcher.h"

#include <QSignalSpy>
#include <QTest>

// Declared before the data tables use it: declared after, it does not compile in every
// configuration.
Q_DECLARE_METATYPE(tools::SearchOptions)

using namespace tools;

namespace {

// The search word stands in a view, a procedure and a trigger, each in a different case, and in
// the procedure twice. SET TERM switches the terminator to ^ so that the semicolons inside the
// bodies do not end the CREATE statements.
const char* const Schema = R"(
create domain D_CODE as integer check (value <> 424242);
create table ITEMS (ID integer, PRICE numeric(9,2) check (PRICE > 17.5));
create view CHEAP_ITEMS as select ID from ITEMS where PRICE < 9.75;
create view "MixedCase View" as select ID, 'Needle[1]' as TAG from ITEMS;
set term ^;
create procedure FIND_NEEDLE returns (N integer) as
begin
  /* the needle sits on the last line */
  N = 1; -- NEEDLE
end^
create procedure OTHER returns (N integer) as begin N = 2; end^
create trigger ITEMS_BI for ITEMS before insert as
begin
  new.ID = coalesce(new.ID, 0); -- needle here
end^
set term ;^
)";

// Has no "needle", but procedure P contains "N = 3", so a search for "N = " does find something
// here.
const char* const PlainSchema = R"(
create table T (A integer);
set term ^;
create procedure P returns (N integer) as begin N = 3; end^
set term ;^
)";

// The connection string is a bare file path with no host in front. The alias is the label under
// which the tests expect hits and errors.
model::ConnectionSettings settingsOf(const QString& alias, const QString& path)
{
    model::ConnectionSettings settings;
    settings.alias = alias;
    settings.connectionString = path;
    settings.userName = QStringLiteral("SYSDBA");
    settings.password = QStringLiteral("masterkey");
    settings.characterSet = QStringLiteral("UTF8");
    return settings;
}

QString kindName(SearchKind kind) { return KindWord(kind); }

} // namespace

// Both databases are created once and shared, and the tests run in the order of their declaration.
// aSecondSearchKeepsTheAttachmentAndSeesNewSources adds the procedure KEPT_SEARCH to the first one
// for good, so a test placed after it must not be upset by that extra source.
class TestMetadataSearch : public QObject {
    Q_OBJECT

    std::unique_ptr<testsupport::TempDatabase> m_withHits;
    // Without hits for "needle", that is: everyDatabaseIsSearchedInOrder does find its procedure.
    std::unique_ptr<testsupport::TempDatabase> m_withoutHits;

    // Runs a search to its end; the hits as "alias kind name", the errors as "alias: message".
    QStringList search(const std::vector<model::ConnectionSettings>& databases, const QString& text,
                       const SearchOptions& options, QStringList* errors = nullptr)
    {
        // Lives only for this call, so its connections end with it and the lambdas cannot touch
        // the captured local variables later.
        MetadataSearcher searcher;
        QStringList hits;
        connect(&searcher, &MetadataSearcher::hitFound, this, [&](const SearchHit& hit) {
            // A hit names its database by index into the list given to start(), and the alias is
            // looked up from there. With at(), an index out of range throws and does not read past
            // the end.
            hits << databases.at(size_t(hit.database)).alias + QLatin1Char(' ') + kindName(hit.kind) + QLatin1Char(' ') + hit.name;
        });
        connect(&searcher, &MetadataSearcher::databaseFailed, this, [&](const QString& database, const QString& message) {
            if (errors)
                *errors << database + QStringLiteral(": ") + message;
        });
        // Created before start() so that an early end of the search cannot be missed.
        QSignalSpy finished(&searcher, &MetadataSearcher::searchFinished);
        // Failures come back as a one-line list, so the caller's QCOMPARE prints the reason in
        // place of the expected hits.
        if (!searcher.start(databases, text, options))
            return {QStringLiteral("not started: ") + searcher.patternError()};
        if (!finished.wait(30000))
            return {QStringLiteral("no end")};
        return hits;
    }

private slots:
    // A database whose script failed stops the run here with its error text, which is easier to
    // read than missing hits in the tests below.
    void initTestCase()
    {
        m_withHits = std::make_unique<testsupport::TempDatabase>(QString::fromUtf8(Schema));
        QVERIFY2(m_withHits->isValid(), qPrintable(m_withHits->errorText()));
        m_withoutHits = std::make_unique<testsupport::TempDatabase>(QString::fromUtf8(PlainSchema));
        QVERIFY2(m_withoutHits->isValid(), qPrintable(m_withoutHits->errorText()));
    }

    void patternFindsWhatTheOptionsSay_data()
    {
        QTest::addColumn<QString>("findText");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<bool>("wholeWords");
        QTest::addColumn<bool>("regularExpression");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<qsizetype>>("positions");
        using P = QList<qsizetype>;
        // The match is at 4. Taken as a regular expression, "a[1]" would instead find the "a1" at
        // the end.
        QTest::newRow("brackets literally") << "a[1]" << false << false << false << "x = a[1] + a1" << P{4};
        QTest::newRow("open parenthesis literally") << "(x" << false << false << false << "f(x) and (y" << P{1};
        QTest::newRow("dot literally") << "." << false << false << false << "a.b c" << P{1};
        // The search text is the two characters backslash and caret, found together at 1. As an
        // expression it would mean a plain caret and match at 2 and 5.
        QTest::newRow("backslash and caret literally") << "\\^" << false << false << false << "a\\^b ^" << P{1};
        QTest::newRow("lower finds upper") << "select" << false << false << false << "SELECT x" << P{0};
        QTest::newRow("case kept when asked") << "select" << true << false << false << "SELECT select" << P{7};
        QTest::newRow("regular expression") << "N\\s*=\\s*\\d" << false << false << true << "n = 1; N=2" << P{0, 7};
        // "ID" at 0 and the "id" after the dot at 13 count as words. IDX and pid do not, because a
        // letter adjoins the match.
        QTest::newRow("whole words") << "id" << false << true << false << "ID, IDX, new.id, pid" << P{0, 13};
        // A plain \b after the closing bracket would not match before a blank, since neither is a
        // word character. The rule has to be that no word character adjoins the match: position 0
        // passes, and the one at 6 fails because of the "b" before it.
        QTest::newRow("whole words around symbols") << "a[1]" << false << true << false << "a[1] ba[1]" << P{0};
        // Ö and ö match, but ß is not equated with SS, so the first word is passed over and the
        // second found at 7.
        QTest::newRow("unicode case") << "größe" << false << false << false << "GRÖSSE GRÖßE" << P{7};
    }

    void patternFindsWhatTheOptionsSay()
    {
        QFETCH(QString, findText);
        QFETCH(bool, caseSensitive);
        QFETCH(bool, wholeWords);
        QFETCH(bool, regularExpression);
        QFETCH(QString, text);
        QFETCH(QList<qsizetype>, positions);
        // The braces fill the first three members of SearchOptions by position, so their order
        // there must stay case, whole words, regular expression.
        const QRegularExpression pattern = BuildSearchPattern(findText, {caseSensitive, wholeWords, regularExpression});
        QVERIFY2(pattern.isValid(), qPrintable(pattern.errorString()));
        QCOMPARE(FindOccurrences(text, pattern), positions);
    }

    void invalidRegularExpressionIsRefused()
    {
        // The same text is fine as a literal search. It is invalid only as an expression, where
        // the parenthesis is never closed.
        QVERIFY(!BuildSearchPattern(QStringLiteral("(x"), {.regularExpression = true}).isValid());
        MetadataSearcher searcher;
        // The refusal comes from start() itself: it returns false, leaves the reason in
        // patternError() and does not make the searcher busy, so no end signal has to be awaited.
        QVERIFY(!searcher.start({settingsOf(QStringLiteral("A"), m_withHits->path())}, QStringLiteral("(x"),
                                {.regularExpression = true}));
        QVERIFY(!searcher.patternError().isEmpty());
        QVERIFY(!searcher.isBusy());
    }

    void occurrenceLineIsTheWholeTrimmedLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("position");
        QTest::addColumn<QString>("line");
        // Position 15 is the "e" of "end". No line break follows, so the end of the text has to
        // close the line without costing it its last character.
        QTest::newRow("last line keeps its last character") << "begin\n  N = 1;\nend" << qsizetype(15) << "end";
        // Position 8 is the very last character of the text, the edge where looking for the line's
        // end could run past it.
        QTest::newRow("match at end of last line") << "a\n  x = y" << qsizetype(8) << "x = y";
        // The line ends in blanks and a CR before the LF, and trimming has to remove both.
        QTest::newRow("middle line with CR LF") << "a\r\n  b c  \r\nd" << qsizetype(7) << "b c";
        QTest::newRow("first line") << "  one two\nthree" << qsizetype(6) << "one two";
    }

    void occurrenceLineIsTheWholeTrimmedLine()
    {
        QFETCH(QString, text);
        QFETCH(qsizetype, position);
        QFETCH(QString, line);
        QCOMPARE(OccurrenceLine(text, position), line);
    }

    void searchFindsSourcesOfEachKind_data()
    {
        QTest::addColumn<QString>("findText");
        QTest::addColumn<SearchOptions>("options");
        QTest::addColumn<QStringList>("hits");
        // Hits come by kind, views first, then procedures, then triggers. An object is listed once
        // however often it matches: FIND_NEEDLE contains the word twice.
        QTest::newRow("any case in all three kinds")
            << "needle" << SearchOptions{}
            << QStringList{"A View MixedCase View", "A Procedure FIND_NEEDLE", "A Trigger ITEMS_BI"};
        QTest::newRow("case sensitive") << "NEEDLE" << SearchOptions{.caseSensitive = true}
                                        << QStringList{"A Procedure FIND_NEEDLE"};
        QTest::newRow("literal brackets") << "Needle[1]" << SearchOptions{} << QStringList{"A View MixedCase View"};
        // Firebird enforces a table's CHECK through system triggers, one for insert and one for
        // update, so the single condition on PRICE gives two hits.
        QTest::newRow("check constraint source is a trigger's")
            << "17.5" << SearchOptions{} << QStringList{"A Trigger CHECK_1", "A Trigger CHECK_2"};
        QTest::newRow("view source") << "9.75" << SearchOptions{} << QStringList{"A View CHEAP_ITEMS"};
        QTest::newRow("domain checks are not searched") << "424242" << SearchOptions{} << QStringList{};
        QTest::newRow("regular expression")
            << "N = [12];" << SearchOptions{.regularExpression = true}
            << QStringList{"A Procedure FIND_NEEDLE", "A Procedure OTHER"};
        QTest::newRow("procedures left out") << "needle" << SearchOptions{.procedures = false}
                                             << QStringList{"A View MixedCase View", "A Trigger ITEMS_BI"};
        QTest::newRow("views and triggers left out")
            << "needle" << SearchOptions{.views = false, .triggers = false} << QStringList{"A Procedure FIND_NEEDLE"};
    }

    void searchFindsSourcesOfEachKind()
    {
        QFETCH(QString, findText);
        QFETCH(SearchOptions, options);
        QFETCH(QStringList, hits);
        QStringList errors;
        QCOMPARE(search({settingsOf(QStringLiteral("A"), m_withHits->path())}, findText, options, &errors), hits);
        // Proves that an expected empty hit list, as for the domain check, means that nothing
        // matched and not that the database could not be read.
        QCOMPARE(errors, QStringList());
    }

    void everyDatabaseIsSearchedInOrder()
    {
        QStringList errors;
        // The same file is searched twice under two aliases, which shows that results belong to
        // the entry in the list and not to the path.
        const QStringList hits = search({settingsOf(QStringLiteral("PLAIN"), m_withoutHits->path()),
                                         settingsOf(QStringLiteral("A"), m_withHits->path()),
                                         settingsOf(QStringLiteral("B"), m_withoutHits->path())},
                                        QStringLiteral("N = "), {}, &errors);
        QCOMPARE(hits, (QStringList{"PLAIN Procedure P", "A Procedure FIND_NEEDLE", "A Procedure OTHER",
                                    "B Procedure P"}));
        QCOMPARE(errors, QStringList());
    }

    void refusedAttachmentIsReportedAndTheOthersSearched()
    {
        QStringList errors;
        // The folder exists but the file does not, so the attachment is refused. It comes first in
        // the list to show that the search goes on afterwards.
        const QStringList hits = search({settingsOf(QStringLiteral("GONE"), m_withHits->folder() + "/missing.fdb"),
                                         settingsOf(QStringLiteral("A"), m_withHits->path())},
                                        QStringLiteral("9.75"), {}, &errors);
        QCOMPARE(hits, QStringList{"A View CHEAP_ITEMS"});
        QCOMPARE(errors.size(), 1);
        // "GONE: " is six characters long, so a greater length means that a message from the
        // server follows the alias.
        QVERIFY2(errors.first().startsWith("GONE: ") && errors.first().size() > 6, qPrintable(errors.first()));
    }

    void aSecondSearchKeepsTheAttachmentAndSeesNewSources()
    {
        const model::ConnectionSettings database = settingsOf(QStringLiteral("A"), m_withHits->path());
        MetadataSearcher searcher;
        QStringList names;
        connect(&searcher, &MetadataSearcher::hitFound, this, [&](const SearchHit& hit) { names << hit.name; });
        QSignalSpy finished(&searcher, &MetadataSearcher::searchFinished);
        // Counts the user attachments through a connection of its own, which is then subtracted.
        // If the count came back null, the result would be -2, which matches none of the expected
        // values.
        const auto attachments = [this] {
            fb::Attachment attachment = fb::Attachment::attach(m_withHits->path(), {QStringLiteral("user_name=SYSDBA")});
            fb::Transaction transaction(attachment);
            transaction.start();
            fb::Statement statement(attachment);
            statement.prepare(transaction, QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0"));
            statement.execute(transaction);
            statement.fetch();
            return statement.getInt64(0).value_or(-1) - 1; // without this one
        };
        QVERIFY(searcher.start({database}, QStringLiteral("haystack_17"), {}));
        QVERIFY(finished.wait(30000));
        QVERIFY(names.isEmpty());
        QCOMPARE(attachments(), 1); // the searcher's, kept for the next search
        {
            // The block ends this attachment before the next search, so that it is not counted
            // later. The commit has to come first, or the new procedure would stay invisible to
            // others.
            fb::Attachment attachment = fb::Attachment::attach(m_withHits->path(), {QStringLiteral("user_name=SYSDBA")});
            fb::Transaction transaction(attachment);
            transaction.start();
            fb::Statement statement(attachment);
            statement.prepare(transaction, QStringLiteral("CREATE PROCEDURE KEPT_SEARCH AS DECLARE X INTEGER; "
                                                          "BEGIN X = 1; /* haystack_17 */ END"));
            statement.execute(transaction);
            transaction.commit();
        }
        QVERIFY(searcher.start({database}, QStringLiteral("haystack_17"), {}));
        QVERIFY(finished.wait(30000));
        // The kept attachment must read the sources afresh: a transaction left open since the
        // first search could go on showing the old state without the new procedure.
        QCOMPARE(names, QStringList{QStringLiteral("KEPT_SEARCH")});
        // A stopped search lets the database go.
        QVERIFY(searcher.start({database}, QStringLiteral("haystack_17"), {}));
        searcher.stop();
        // The spy has kept the signals of the two completed searches, so the stopped one makes
        // three.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 3, 30000);
        // The connection may close a little after the end signal, so the count is polled.
        QTRY_COMPARE_WITH_TIMEOUT(attachments(), 0, 10000);
    }

    // The find dialog attaches while the text is typed: a search started meanwhile waits for
    // that attachment, and a refused one is reported once, by the search that needs it.
    void warmUpAttachesAheadOfTheSearch()
    {
        const model::ConnectionSettings database = settingsOf(QStringLiteral("A"), m_withHits->path());
        const model::ConnectionSettings gone = settingsOf(QStringLiteral("GONE"), m_withHits->folder() + "/missing.fdb");
        MetadataSearcher searcher;
        QStringList hits;
        QStringList errors;
        connect(&searcher, &MetadataSearcher::hitFound, this, [&](const SearchHit& hit) { hits << hit.name; });
        connect(&searcher, &MetadataSearcher::databaseFailed, this,
                [&](const QString& alias, const QString&) { errors << alias; });
        QSignalSpy finished(&searcher, &MetadataSearcher::searchFinished);

        searcher.warmUp(database);
        // Started without waiting for the warm-up, so the search meets an attachment that may
        // still be in progress.
        QVERIFY(searcher.start({database}, QStringLiteral("9.75"), {}));
        searcher.warmUp(gone); // ignored while a search runs
        QVERIFY(finished.wait(30000));
        QCOMPARE(hits, QStringList{QStringLiteral("CHEAP_ITEMS")});
        QCOMPARE(errors, QStringList());

        // Refused ahead of time: nothing is said until a search needs it.
        searcher.warmUp(gone);
        // Gives the refused attachment time to fail. The point is that no error is reported
        // meanwhile.
        QTest::qWait(300);
        QCOMPARE(errors, QStringList());
        hits.clear();
        searcher.warmUp(database);
        // Both databases were warmed up, one in vain. The refused one is reported exactly once and
        // does not keep the other from being searched.
        QVERIFY(searcher.start({gone, database}, QStringLiteral("9.75"), {}));
        QVERIFY(finished.wait(30000));
        QCOMPARE(errors, QStringList{QStringLiteral("GONE")});
        QCOMPARE(hits, QStringList{QStringLiteral("CHEAP_ITEMS")});
    }

    void noDatabaseEndsAtOnce()
    {
        MetadataSearcher searcher;
        QSignalSpy finished(&searcher, &MetadataSearcher::searchFinished);
        QVERIFY(searcher.start({}, QStringLiteral("x"), {}));
        // Still busy after start() returns, even with nothing to search: the end is signalled
        // later through the event loop, so a caller may connect or update its state after the
        // call.
        QVERIFY(searcher.isBusy());
        QVERIFY(finished.wait(30000));
        // The signal's argument tells whether the search was stopped: false here, true in
        // stopEndsALongSearch.
        QCOMPARE(finished.first().first().toBool(), false);
        QVERIFY(!searcher.isBusy());
    }

    void stopEndsALongSearch()
    {
        QString script = QStringLiteral("set term ^;\n");
        // Two thousand matching procedures, so that plenty of hits are still to come when the
        // first one asks for the stop. The single arg() call replaces both places of %1.
        for (int i = 0; i < 2000; ++i)
            script += QStringLiteral("create procedure P%1 returns (N integer) as begin N = %1; end^\n").arg(i);
        script += QStringLiteral("set term ;^\n");
        testsupport::TempDatabase large(script);
        QVERIFY2(large.isValid(), qPrintable(large.errorText()));
        MetadataSearcher searcher;
        int hits = 0;
        connect(&searcher, &MetadataSearcher::hitFound, this, [&] {
            // Stops from inside the handler of the first hit, so stop() has to work while the
            // searcher is still delivering a signal.
            if (++hits == 1)
                searcher.stop();
        });
        QSignalSpy finished(&searcher, &MetadataSearcher::searchFinished);
        // The second database has matches as well, so a stop that merely skipped to the next one
        // would show up in the count.
        QVERIFY(searcher.start({settingsOf("L", large.path()), settingsOf("A", m_withHits->path())},
                               QStringLiteral("N = "), {}));
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished.first().first().toBool(), true);
        QVERIFY(!searcher.isBusy());
        QCOMPARE(hits, 1); // nothing is reported after Stop
        // A stopped searcher searches again.
        QSignalSpy again(&searcher, &MetadataSearcher::searchFinished);
        // The first lambda is still connected and stops the searcher when the count reaches 1.
        // Starting far below zero keeps it from doing so again, and the final value shows exactly
        // one new hit.
        hits = -1000000;
        QVERIFY(searcher.start({settingsOf("A", m_withHits->path())}, QStringLiteral("9.75"), {}));
        QVERIFY(again.wait(30000));
        QCOMPARE(again.first().first().toBool(), false);
        QCOMPARE(hits, -1000000 + 1);
    }
};

// No widgets are used, so an application object without a GUI is enough. Its event loop is still
// needed to deliver the searcher's signals.
QTEST_GUILESS_MAIN(TestMetadataSearch)
#include "tst_metadatasearch.moc"
