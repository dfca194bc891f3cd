// What a statement did, measured from two snapshots of the attachment's counters, and plans
// that name the constraints owning their system indices.
#include "model/PerformanceCounters.h"
#include "model/PlanConstraintNames.h"
#include "model/TjxDatabase.h"

#include "ConnectionFixture.h"

#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "support/TempDatabase.h"

#include <ibase.h>

#include <QtEndian>
#include <QtTest>
#include <memory>

using namespace model;

namespace {

// Builds one entry as ParseTableCounts reads it: a two-byte table id, then a four-byte count, both
// little-endian. Table 129 with count 7 gives the bytes 81 00 07 00 00 00.
QByteArray tableEntry(quint16 table, quint32 count)
{
    QByteArray bytes(6, '\0');
    qToLittleEndian(table, bytes.data());
    qToLittleEndian(count, bytes.data() + 2);
    return bytes;
}

// The answer cut after its first `kept` items, as the server cuts an answer that outgrows its
// buffer.
QByteArray truncatedAfter(const QByteArray& answer, int kept)
{
    // An item is a code byte, a two-byte little-endian length and the value, so the next one
    // starts 3 + length bytes on. The answer must hold at least `kept` items; with 0 the result is
    // the truncation mark alone.
    qsizetype at = 0;
    for (int item = 0; item < kept; ++item)
        at += 3 + qFromLittleEndian<quint16>(answer.constData() + at + 1);
    return answer.left(at) + char(isc_info_truncated);
}

// Gives the position in the list, which the getters take, or -1 when the table has no entry.
// Callers check for that before using it.
int indexOfName(const TjxFetchList& list, const QString& name)
{
    for (int i = 0; i < list.Count(); ++i) {
        if (list.GetTableName(i) == name)
            return i;
    }
    return -1;
}

} // namespace

// The tests share one database file, but each gets its own connection from init. Rows committed by
// one test stay for the later ones, and several tests rely on PC_B holding exactly three rows, so
// write to another table.
class TestPerformanceCounters : public QObject {
    Q_OBJECT
private:
    // Declared before m_database, so it is destroyed after it and the file object outlives the
    // connection to it.
    std::unique_ptr<testsupport::TempDatabase> m_file;
    std::unique_ptr<TjxDatabase> m_database;
    QStringList m_errors;

    // Valid only once init has connected, since the pointer is dereferenced unchecked.
    fb::Attachment& attachment() { return *m_database->connection().mainAttachment(); }

    // Runs on the same attachment whose counters are measured, so its work shows up between
    // BeginPerformanceCount and EndPerformanceCount.
    void execute(const QString& sql)
    {
        fb::Transaction transaction(attachment());
        transaction.start();
        attachment().executeImmediate(transaction, sql);
        transaction.commit();
    }

    // Fetches to the end of the result, so that the server really reads each row and the read
    // counters reach the row count.
    int countRows(const QString& sql)
    {
        fb::Transaction transaction(attachment());
        transaction.start();
        fb::Statement statement(attachment());
        statement.prepare(transaction, sql);
        statement.execute();
        int rows = 0;
        while (statement.fetch())
            ++rows;
        statement.close();
        transaction.commit();
        return rows;
    }

    // Prepares without executing: the plan is known after the prepare, and the statement's own row
    // reads never happen.
    QString planOf(const QString& sql)
    {
        fb::Transaction transaction(attachment());
        transaction.start();
        fb::Statement statement(attachment());
        statement.prepare(transaction, sql);
        const QString plan = statement.plan();
        transaction.commit();
        return plan;
    }

    // System name columns are padded with blanks, hence the trimming before the name is compared
    // with plan text. A missing constraint or a null name gives an empty string.
    QString indexOfConstraint(const QString& constraint)
    {
        fb::Transaction transaction(attachment());
        transaction.start();
        fb::Statement statement(attachment());
        statement.prepare(transaction, QStringLiteral("SELECT RDB$INDEX_NAME FROM RDB$RELATION_CONSTRAINTS "
                                                      "WHERE RDB$CONSTRAINT_NAME = ?"));
        statement.setParameter(0, constraint);
        statement.execute();
        const QString index = statement.fetch() ? statement.getString(0).value_or(QString()).trimmed() : QString();
        statement.close();
        transaction.commit();
        return index;
    }

private slots:
    // Runs once before the tests; if the check at its end fails, Qt Test skips them all.
    void initTestCase()
    {
        // Twelve keys, so that the server's index names include RDB$PRIMARY1x beside RDB$PRIMARY1.
        QString script = QStringLiteral("CREATE TABLE PC_A (ID INTEGER);\n"
                                        "CREATE TABLE PC_B (ID INTEGER);\n"
                                        "INSERT INTO PC_B VALUES (1);\nINSERT INTO PC_B VALUES (2);\n"
                                        "INSERT INTO PC_B VALUES (3);\nCOMMIT;\n"
                                        "CREATE INDEX PC_B_ID ON PC_B (ID);\n");
        // Both %1 marks take the same number, so table K12 owns the constraint PK_K12.
        for (int i = 1; i <= 12; ++i)
            script += QStringLiteral("CREATE TABLE K%1 (ID INTEGER NOT NULL, CONSTRAINT PK_K%1 PRIMARY KEY (ID));\n")
                          .arg(i);
        m_file = std::make_unique<testsupport::TempDatabase>(script);
        QVERIFY2(m_file->isValid(), qPrintable(m_file->errorText()));
    }

    // A new attachment for each test keeps the tables read by earlier tests out of its first
    // snapshot.
    void init()
    {
        m_errors.clear();
        m_database = testfixture::registeredEmbedded(m_file->path(), m_errors);
        m_database->Connect({});
    }

    void tableEntriesAreAnIdAndACount()
    {
        // Fourteen bytes: two full entries and two left over. The largest id and count show that
        // both are read unsigned; a signed read would give -1.
        const QByteArray value = tableEntry(129, 7) + tableEntry(0xFFFF, 0xFFFFFFFFu) + QByteArray("\x01\x02", 2);
        const auto entries = ParseTableCounts(value);
        QCOMPARE(entries.size(), size_t(2)); // the cut-off tail is no entry
        QCOMPARE(entries[0], (std::pair<qint32, qint64>(129, 7)));
        QCOMPARE(entries[1], (std::pair<qint32, qint64>(65535, qint64(0xFFFFFFFFu))));
    }

    // As the checks below show, the first of the five counts is indexed reads, the second
    // sequential reads and the last inserts.
    void deltasOfTwoSnapshots()
    {
        PerformanceSnapshot before;
        before.tables[128] = {5, 1, 0, 0, 0};
        before.tables[129] = {2, 0, 0, 0, 0};
        before.tables[130] = {0, 0, 0, 0, 0xFFFFFFF0};
        before.pageReads = 10;
        // Above the 32-bit range on purpose: attachment totals are subtracted in full width,
        // giving 3.
        before.fetches = 0x100000000LL;
        PerformanceSnapshot after = before;
        after.tables[128] = {8, 1, 0, 0, 0};
        after.tables[130] = {0, 0, 0, 0, 0x10}; // the 32-bit count went round
        after.tables[131] = {0, 4, 0, 0, 0};    // first read between the snapshots
        after.pageReads = 12;
        after.fetches = 0x100000003LL;
        TjxPerformanceInfo info;
        MeasurePerformance(before, after, info);
        QCOMPARE(info.counters.Count(), 3); // table 129 did not change
        QCOMPARE(info.counters.GetIndexedReads(info.counters.IndexOfTable(128)), qint64(3));
        // The getters take a position in the list, not a table id, so IndexOfTable translates
        // first. Table 128 went from 5 to 8, which is 3.
        QCOMPARE(info.counters.GetInserts(info.counters.IndexOfTable(130)), qint64(0x20));
        // 0x20
        QCOMPARE(info.counters.GetSequentialReads(info.counters.IndexOfTable(131)), qint64(4));
        QVERIFY(!info.counters.FindTable(129));
        QCOMPARE(info.pageReadsDelta, qint64(2));
        QCOMPARE(info.pageWritesDelta, qint64(0));
        QCOMPARE(info.fetchesDelta, qint64(3));
    }

    // All the counters come in one information request. An answer that outgrows its buffer (a
    // great many tables) keeps the items it holds; the ones it left out are asked one by one,
    // and the figures are those of the whole answer.
    void aSnapshotIsOneRequest_data()
    {
        // The number of items the first answer keeps; -1 leaves it uncut.
        QTest::addColumn<int>("itemsInTheFirstAnswer");
        QTest::addColumn<int>("requests");
        QTest::newRow("all in one answer") << -1 << 1;
        // The request asks for eleven items. Two arrive in the first answer, so nine single
        // requests follow; with none kept, all eleven do. A new item in the snapshot changes both
        // sums.
        QTest::newRow("cut after two items") << 2 << 1 + 9;
        QTest::newRow("cut before the first") << 0 << 1 + 11;
    }
    void aSnapshotIsOneRequest()
    {
        QFETCH(int, itemsInTheFirstAnswer);
        QFETCH(int, requests);
        QCOMPARE(countRows(QStringLiteral("SELECT ID FROM PC_B")), 3);
        const PerformanceSnapshot whole = ReadPerformanceSnapshot(attachment());
        int asked = 0;
        // This overload takes the request as a function, which lets the test count the calls and
        // shorten the answers.
        const PerformanceSnapshot read = ReadPerformanceSnapshot([&](const QByteArray& items, int bufferSize) {
            ++asked;
            const QByteArray answer = attachment().rawInfo(items, bufferSize);
            // An item code is one byte, so a size above 1 means the combined request. Single
            // requests pass uncut, otherwise the missing items could never be filled in.
            return items.size() > 1 && itemsInTheFirstAnswer >= 0 ? truncatedAfter(answer, itemsInTheFirstAnswer)
                                                                 : answer;
        });
        QCOMPARE(asked, requests);
        QVERIFY(!read.tables.empty());
        QVERIFY(read.fetches > 0);
        QVERIFY(read.buffers > 0);
        QVERIFY(read.currentMemory > 0);
        // The memory in use moves between two requests; the counters do not.
        PerformanceSnapshot counters = read;
        // With the two memory figures made equal, one comparison covers all the other fields.
        counters.currentMemory = whole.currentMemory;
        counters.maxMemory = whole.maxMemory;
        QCOMPARE(counters, whole);
    }

    void anInsertCountsUnderTheTableName()
    {
        m_database->BeginPerformanceCount();
        execute(QStringLiteral("INSERT INTO PC_A VALUES (1)"));
        TjxPerformanceInfo info;
        QVERIFY(m_database->EndPerformanceCount(info));
        // Counters arrive under table ids, so finding the entry by name also checks that the id
        // was resolved.
        const int table = indexOfName(info.counters, QStringLiteral("PC_A"));
        QVERIFY(table >= 0);
        QCOMPARE(info.counters.GetInserts(table), qint64(1));
        QCOMPARE(info.counters.GetUpdates(table), qint64(0));
        QVERIFY(info.fetchesDelta > 0);
        QVERIFY(m_errors.isEmpty());
    }

    void noTableTouchedGivesOnlyTheAttachmentDeltas()
    {
        const QString block = QStringLiteral("EXECUTE BLOCK AS DECLARE X INTEGER; BEGIN X = 1; END");
        execute(block); // what the first prepare reads is not the statement's
        m_database->BeginPerformanceCount();
        execute(block);
        TjxPerformanceInfo info;
        // A leftover entry from an earlier measurement: the list can be empty below only if
        // EndPerformanceCount clears it.
        info.counters.AddCounters(1, 1, 1, 1, 1, 1);
        QVERIFY(m_database->EndPerformanceCount(info));
        QVERIFY(info.counters.isEmpty());
        // Only the sign is checked, as the number of pages touched depends on what is already in
        // the cache.
        QVERIFY(info.pageReadsDelta >= 0);
        QVERIFY(info.pageWritesDelta >= 0);
        QVERIFY(info.fetchesDelta >= 0);
    }

    // PC_B is not in the opening snapshot of this new attachment, so its earlier count must be
    // taken as zero. Without a WHERE the three rows are read sequentially, despite the index on
    // ID.
    void aTableFirstReadShowsItsFullCount()
    {
        m_database->BeginPerformanceCount();
        QCOMPARE(countRows(QStringLiteral("SELECT ID FROM PC_B")), 3);
        TjxPerformanceInfo info;
        QVERIFY(m_database->EndPerformanceCount(info));
        const int table = indexOfName(info.counters, QStringLiteral("PC_B"));
        QVERIFY(table >= 0);
        QCOMPARE(info.counters.GetSequentialReads(table), qint64(3));
    }

    void notConnectedLeavesTheInfoAlone()
    {
        TjxDatabase closed;
        closed.BeginPerformanceCount();
        TjxPerformanceInfo info;
        // A marker value: it survives only if a failed EndPerformanceCount writes nothing.
        info.fetchesDelta = 42;
        QVERIFY(!closed.EndPerformanceCount(info));
        QCOMPARE(info.fetchesDelta, qint64(42));
    }

    void planNamesReplacedAtTheirPlace_data()
    {
        QTest::addColumn<QString>("plan");
        QTest::addColumn<QString>("expected");
        // RDB$PRIMARY1 is also the start of RDB$PRIMARY12. Plain text replacement would turn the
        // second name into PK_ONE2.
        QTest::newRow("join") << "PLAN JOIN (A INDEX (RDB$PRIMARY1), B INDEX (RDB$PRIMARY12))"
                              << "PLAN JOIN (A INDEX (PK_ONE), B INDEX (PK_TWELVE))";
        // The name right after the parenthesis is replaced. The one after the comma stays,
        // although the lookup knows it.
        QTest::newRow("after a comma") << "PLAN (A INDEX (RDB$PRIMARY12, RDB$PRIMARY1))"
                                       << "PLAN (A INDEX (PK_TWELVE, RDB$PRIMARY1))";
        QTest::newRow("no constraint") << "PLAN (RDB$RELATIONS INDEX (RDB$INDEX_0))"
                                       << "PLAN (RDB$RELATIONS INDEX (RDB$INDEX_0))";
        // The lookup gets the name as the plan spells it, with no change of case.
        QTest::newRow("lower case") << "PLAN (A INDEX (rdb$primary1))" << "PLAN (A INDEX (PK_lower))";
        QTest::newRow("user index") << "PLAN (A INDEX (IDX_A))" << "PLAN (A INDEX (IDX_A))";
    }

    void planNamesReplacedAtTheirPlace()
    {
        QFETCH(QString, plan);
        QFETCH(QString, expected);
        const ConstraintOfIndex lookup = [](const QString& index) -> std::optional<QString> {
            if (index == QLatin1String("RDB$PRIMARY1"))
                return QStringLiteral("PK_ONE");
            if (index == QLatin1String("RDB$PRIMARY12"))
                return QStringLiteral("PK_TWELVE");
            if (index == QLatin1String("rdb$primary1"))
                return QStringLiteral("PK_lower");
            // No value means that no constraint owns the index, and its name then stays in the
            // plan.
            return std::nullopt;
        };
        QCOMPARE(ShowConstraintNamesInPlan(plan, lookup), expected);
    }

    void planOfAJoinShowsBothConstraints()
    {
        const QString first = indexOfConstraint(QStringLiteral("PK_K1"));
        const QString twelfth = indexOfConstraint(QStringLiteral("PK_K12"));
        // A precondition of the test: unless one index name begins with the other, the plan can't
        // show a mix-up between them.
        QVERIFY2(twelfth.startsWith(first), qPrintable(first + QLatin1Char(' ') + twelfth));
        const QString plan = planOf(QStringLiteral("SELECT 1 FROM K1 JOIN K12 ON K12.ID = K1.ID WHERE K1.ID = 1"));
        // The parentheses matter for the first name, because without them the longer name would
        // match as well.
        QVERIFY2(plan.contains(QLatin1Char('(') + first + QLatin1Char(')')) && plan.contains(twelfth), qPrintable(plan));
        const QString shown = m_database->ShowConstraintNamesInPlan(plan);
        QVERIFY2(shown.contains(QStringLiteral("(PK_K1)")) && shown.contains(QStringLiteral("(PK_K12)")),
                 qPrintable(shown));
        QVERIFY(!shown.contains(QLatin1String("RDB$PRIMARY")));
        // An index that no constraint owns stays as it is.
        const QString own = planOf(QStringLiteral("SELECT 1 FROM PC_B WHERE ID = 2"));
        // This plan uses PC_B_ID, a plain index, so the text must come back unchanged.
        QCOMPARE(m_database->ShowConstraintNamesInPlan(own), own);
        QVERIFY(m_errors.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPerformanceCounters)
#include "tst_performancecounters.moc"
