/*
 * Checks a file that keeps window states under a key of database id, window kind and object name.
 * Storing a state adds a record and marks the older one of that key dead, lookups see live records
 * only, and compaction rewrites the file without the dead ones and those of refused databases. The
 * tests share one WindowStateFile, which init() closes and opens again on an empty path. Some also
 * measure, cut or write the file's bytes directly, so they depend on the exact record layout.
 */
#include "shell/WindowStateFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using shell::WindowStateFile;

class WindowStateFileTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void storingTwiceKeepsTheLatestState();
    void databasesKeepSeparateRecords();
    void storeWithoutDatabaseLeavesOtherDatabasesAlone();
    void namesCompareCaseSensitively();
    void emptyStateChangesNothing();
    void compactionDropsDeadAndUnregisteredRecords();
    void truncatedTailIsIgnored();
    void killBetweenAppendAndRetireLoadsTheNewest();

private:
    QString path() const { return m_dir.filePath(QStringLiteral("Orvandale.fms")); }
    // Declared before m_file, so the state file object is destroyed before the folder it works in
    // is removed.
    QTemporaryDir m_dir;
    WindowStateFile m_file;
};

void WindowStateFileTest::init()
{
    // The test before leaves the file open, so it is closed before the path is removed. Opening
    // the missing path must succeed and start without records.
    m_file.close();
    QFile::remove(path());
    QVERIFY(m_file.open(path()));
}

void WindowStateFileTest::storingTwiceKeepsTheLatestState()
{
    QVERIFY(m_file.StoreWindowState(3, 1, QStringLiteral("CUSTOMER"), "first"));
    QVERIFY(m_file.StoreWindowState(3, 1, QStringLiteral("CUSTOMER"), "second"));
    QCOMPARE(m_file.LoadWindowState(3, 1, QStringLiteral("CUSTOMER")), std::optional<QByteArray>("second"));
    // The window kind is part of the key: the same database and name under kind 2 finds nothing.
    QCOMPARE(m_file.LoadWindowState(3, 2, QStringLiteral("CUSTOMER")), std::nullopt);
}

void WindowStateFileTest::databasesKeepSeparateRecords()
{
    m_file.StoreWindowState(1, 1, QStringLiteral("T"), "db1");
    m_file.StoreWindowState(2, 1, QStringLiteral("T"), "db2");
    QCOMPARE(m_file.LoadWindowState(1, 1, QStringLiteral("T")), std::optional<QByteArray>("db1"));
    QCOMPARE(m_file.LoadWindowState(2, 1, QStringLiteral("T")), std::optional<QByteArray>("db2"));
    // A lookup without a database takes the first live record of that kind and name.
    QCOMPARE(m_file.LoadWindowState(std::nullopt, 1, QStringLiteral("T")), std::optional<QByteArray>("db1"));
}

void WindowStateFileTest::storeWithoutDatabaseLeavesOtherDatabasesAlone()
{
    m_file.StoreWindowState(4, 18, QStringLiteral("SQL"), "of database 4");
    m_file.StoreWindowState(std::nullopt, 18, QStringLiteral("SQL"), "of none");
    QCOMPARE(m_file.LoadWindowState(4, 18, QStringLiteral("SQL")), std::optional<QByteArray>("of database 4"));
    // NoDatabase asks for the record stored without a database. Passing std::nullopt here would
    // match any database and give "of database 4", the first record.
    QCOMPARE(m_file.LoadWindowState(WindowStateFile::NoDatabase, 18, QStringLiteral("SQL")),
             std::optional<QByteArray>("of none"));
}

void WindowStateFileTest::namesCompareCaseSensitively()
{
    m_file.StoreWindowState(1, 1, QStringLiteral("Orders"), "mixed");
    m_file.StoreWindowState(1, 1, QStringLiteral("ORDERS"), "upper");
    QCOMPARE(m_file.LoadWindowState(1, 1, QStringLiteral("Orders")), std::optional<QByteArray>("mixed"));
    QCOMPARE(m_file.LoadWindowState(1, 1, QStringLiteral("ORDERS")), std::optional<QByteArray>("upper"));
}

void WindowStateFileTest::emptyStateChangesNothing()
{
    m_file.StoreWindowState(1, 1, QStringLiteral("T"), "kept");
    // An empty state is refused with false, and the record already there must not be marked dead
    // on the way.
    QVERIFY(!m_file.StoreWindowState(1, 1, QStringLiteral("T"), QByteArray()));
    QCOMPARE(m_file.LoadWindowState(1, 1, QStringLiteral("T")), std::optional<QByteArray>("kept"));
}

void WindowStateFileTest::compactionDropsDeadAndUnregisteredRecords()
{
    m_file.StoreWindowState(1, 1, QStringLiteral("T"), "old");
    m_file.StoreWindowState(1, 1, QStringLiteral("T"), "new");
    m_file.StoreWindowState(2, 1, QStringLiteral("T"), "unregistered");
    m_file.StoreWindowState(std::nullopt, 20, QStringLiteral("Grants"), "no database");
    const qint64 before = QFileInfo(path()).size();
    // The function tells which database ids are still registered, here only 1. Records stored
    // without a database stay, although their id is not 1.
    QVERIFY(m_file.CompactWindowStateFile([](quint16 id) { return id == 1; }));
    QVERIFY(QFileInfo(path()).size() < before);
    QCOMPARE(m_file.LoadWindowState(1, 1, QStringLiteral("T")), std::optional<QByteArray>("new"));
    QCOMPARE(m_file.LoadWindowState(2, 1, QStringLiteral("T")), std::nullopt);
    QCOMPARE(m_file.LoadWindowState(std::nullopt, 20, QStringLiteral("Grants")),
             std::optional<QByteArray>("no database"));
    // Exactly the two kept records remain: one live record each, no dead ones.
    const qint64 expected = (7 + 1 + 4 + 3) + (7 + 6 + 4 + 11);
    // A record is one live flag byte, two bytes each for database id, kind and name length (7 in
    // all), the name, a four-byte state size and the state. "T" with "new" takes 15 bytes and
    // "Grants" with "no database" 28, so the file holds 43 bytes and no header.
    QCOMPARE(QFileInfo(path()).size(), expected);
}

void WindowStateFileTest::truncatedTailIsIgnored()
{
    m_file.StoreWindowState(1, 1, QStringLiteral("T"), "whole");
    m_file.StoreWindowState(1, 2, QStringLiteral("V"), "cut short");
    // Closed before its bytes are changed from outside, so that the next open() has to read the
    // shortened file.
    m_file.close();
    {
        QFile raw(path());
        QVERIFY(raw.open(QIODevice::ReadWrite));
        // Takes the last 3 of the 9 bytes of "cut short", so the record's size field promises more
        // than the file holds.
        QVERIFY(raw.resize(raw.size() - 3));
    }
    QVERIFY(m_file.open(path()));
    QCOMPARE(m_file.LoadWindowState(1, 1, QStringLiteral("T")), std::optional<QByteArray>("whole"));
    QCOMPARE(m_file.LoadWindowState(1, 2, QStringLiteral("V")), std::nullopt);
    // Storing after the damaged end must give a record that can be found, not one hidden behind
    // the remains.
    QVERIFY(m_file.StoreWindowState(1, 2, QStringLiteral("V"), "again"));
    QCOMPARE(m_file.LoadWindowState(1, 2, QStringLiteral("V")), std::optional<QByteArray>("again"));
    QVERIFY(m_file.CompactWindowStateFile([](quint16) { return true; }));
    QCOMPARE(m_file.LoadWindowState(1, 1, QStringLiteral("T")), std::optional<QByteArray>("whole"));
}

void WindowStateFileTest::killBetweenAppendAndRetireLoadsTheNewest()
{
    // The file as a kill leaves it after the new record went in and before the old one was
    // marked dead: two live records of one key, the older first.
    const auto record = [](quint16 databaseId, const QByteArray& name, const QByteArray& state) {
        // The first byte is the flag: 1 for a live record, 0 for a dead one.
        QByteArray bytes(1, '\1');
        // Numbers are written low byte first, so database 3 becomes the bytes 3 and 0.
        bytes.append(char(databaseId & 0xFF)).append(char(databaseId >> 8));
        bytes.append(char(1)).append(char(0)); // window kind 1
        // The high byte of the name length is always 0 here, so this helper suits names below 256
        // bytes only.
        bytes.append(char(name.size())).append(char(0)).append(name);
        const quint32 size = quint32(state.size());
        for (int shift = 0; shift < 32; shift += 8)
            bytes.append(char((size >> shift) & 0xFF));
        return bytes + state;
    };
    m_file.close();
    {
        QFile raw(path());
        QVERIFY(raw.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The record of database 4 lies between the two of database 3, so the newest must be found
        // by its key and not merely as the next record.
        raw.write(record(3, "T", "older") + record(4, "T", "other database") + record(3, "T", "newer"));
    }
    QVERIFY(m_file.open(path()));
    QCOMPARE(m_file.LoadWindowState(3, 1, QStringLiteral("T")), std::optional<QByteArray>("newer"));
    QCOMPARE(m_file.LoadWindowState(4, 1, QStringLiteral("T")), std::optional<QByteArray>("other database"));
    // Without a database the first live record of the kind and name answers, as always.
    QCOMPARE(m_file.LoadWindowState(std::nullopt, 1, QStringLiteral("T")), std::optional<QByteArray>("other database"));

    // Opening retired the older record: one store later, compaction keeps one record per key.
    {
        QFile raw(path());
        QVERIFY(raw.open(QIODevice::ReadOnly));
        // The file begins with the flag of the "older" record, written above as 1.
        QCOMPARE(raw.read(1), QByteArray(1, '\0'));
    }
    QVERIFY(m_file.StoreWindowState(3, 1, QStringLiteral("T"), "latest"));
    QCOMPARE(m_file.LoadWindowState(3, 1, QStringLiteral("T")), std::optional<QByteArray>("latest"));
    QVERIFY(m_file.CompactWindowStateFile([](quint16) { return true; }));
    // Two records are left: "other database" with 7 + 1 + 4 + 14 = 26 bytes and "latest" with 18,
    // together 44. Had "older" or "newer" stayed live, the file would be longer.
    QCOMPARE(QFileInfo(path()).size(), qint64((7 + 1 + 4 + 14) + (7 + 1 + 4 + 6)));
    QCOMPARE(m_file.LoadWindowState(3, 1, QStringLiteral("T")), std::optional<QByteArray>("latest"));
}

// No window is created here, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(WindowStateFileTest)
#include "tst_windowstatefile.moc"
