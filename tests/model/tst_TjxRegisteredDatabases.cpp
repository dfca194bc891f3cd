/*
 * Checks registered databases: how their settings are stored as tagged records, how passwords are
 * kept apart in a password store, and how the windows of a database are asked to close. Records
 * are either saved from a filled registration or built byte by byte, then loaded into a new list
 * and compared. Passwords go through an in-memory store that can be told to fail, and reports or
 * answers that come later are awaited in the event loop. Fake windows enter themselves in a
 * database and count what is asked of them, which shows the order and the end of a closing round.
 * The one thing the cases share is a temporary home folder, set before any of them runs.
 */
#include "model/DatabaseWindow.h"
#include "model/MemoryPasswordStore.h"
#include "model/TjxRegisteredDatabases.h"
#include "kito/QuestionSubject.h"

#include <QTemporaryDir>
#include <QTest>

using namespace model;

namespace {

// Low byte first: 26000 is 0x6590 and becomes 90 65.
QByteArray word(quint16 value)
{
    return QByteArray(1, char(value & 0xFF)) + QByteArray(1, char(value >> 8));
}

// Counts bytes, not characters, in one word, so the text must stay below 65536 bytes.
QByteArray counted(const QByteArray& text)
{
    return word(quint16(text.size())) + text;
}

// A registration with every stored value away from its default.
std::unique_ptr<TjxDatabase> fullRegistration(quint16 id, const QString& alias)
{
    // A field left at its default here would pass a round trip even if it were never stored. When
    // a stored setting is added, give it another value here too.
    auto database = std::make_unique<TjxDatabase>();
    RegistrationSettings& s = database->settings();
    s.id = id;
    s.connectionString = "server:/data/" + alias + ".fdb";
    s.securityDatabasePath = QStringLiteral("/var/lib/firebird/security3.fdb");
    // The letter outside ASCII checks the text encoding. It also means the alias is not the bare
    // argument: "one" becomes "one Å", the form in which the reports name it.
    s.alias = alias + QStringLiteral(" \u00c5");
    s.userName = QStringLiteral("SYSDBA");
    s.characterSet = QStringLiteral("WIN1251");
    s.role = QStringLiteral("ADMIN");
    s.fontCharset = 204;
    s.capitalizeNames = false;
    s.noServices = true;
    s.serverVersion6Features = false;
    s.quoteReservedWords = false;
    s.showSystemDomains = s.showSystemTables = s.showSystemTriggers = true;
    s.editSystemTriggers = s.showTableSubobjects = true;
    s.systemTablesInPerformance = s.trimCharFields = false;
    s.autoCommit = true;
    s.booleanFields = false;
    s.requiredFields = true;
    s.calculatedFieldsReadOnly = s.getDefaultValues = false;
    s.recordCountBeforehand = s.protectedEdit = s.useRepository = true;
    s.metadataFolder = QStringLiteral("/m");
    s.grantTemplatesFolder = QStringLiteral("/g");
    s.exportFolder = QStringLiteral("/e");
    s.metadataLogOn = s.sqlEditorLogOn = true;
    s.metadataLogFile = QStringLiteral("/l/ddl.log");
    s.sqlEditorLogFile = QStringLiteral("/l/sql.log");
    s.quickSaveFolder = QStringLiteral("/q");
    s.quickSaveOn = true;
    s.quickSaveInterval = 7;
    s.storedNumber = 123456;
    s.recentScripts = {QStringLiteral("/s/a.sql"), QStringLiteral("/s/b.sql")};
    s.secondList = {QStringLiteral("x")};
    // The length is given because the bytes contain zeros; without it QByteArray would stop at the
    // first one and keep a single byte.
    s.explorerState = QByteArray("\x01\x00\x01\x00\x01\x02\x00TB\x01", 10);
    // The literal is split before the F because F is a hex digit: written together, \x00F would be
    // read as one escape. Nine bytes in all.
    s.projectState = QByteArray("\x0d\x00\x01\x00\x00\x01\x00" "F\x01", 9);
    s.reopenList = {{QStringLiteral("T1"), 1}, {QStringLiteral("P1"), 3}};
    s.eventsRegistered = true;
    s.eventNames = {QStringLiteral("E1"), QStringLiteral("E2")};
    // The priority is negative to show that the sign survives storage.
    s.toDoItems.AddItem(QStringLiteral("fix it"), QStringLiteral("T1"), -2, QStringLiteral("bug"),
                        QStringLiteral("ann"));
    // An item with nothing but a priority: empty texts must be stored and must not make the item
    // vanish.
    s.toDoItems.AddItem(QString(), QString(), 5, QString(), QString());
    // The password is set on the database and not in its settings, so comparing two settings says
    // nothing about passwords.
    database->setPassword("pw-" + alias);
    return database;
}

// Stands in for a real window. Its public flags choose how it answers a request to close, and its
// counters record what the database asked of it. Flags may be changed between two rounds, which is
// how a window that refused can later agree.
class FakeWindow : public DatabaseWindow {
public:
    FakeWindow(TjxDatabase& database, int kind, bool refuses = false, QString name = {}, QString caption = {})
        : refuses(refuses), m_database(database), m_kind(kind), m_name(std::move(name)), m_caption(std::move(caption))
    {
        // A new window is in the database's list as soon as it exists, so the order of
        // construction in a test is the order of the list. A test that wants a holder instead has
        // to take the window out again.
        database.AddWindow(this);
    }
    int windowKind() const override { return m_kind; }
    // Counts the request, may show a question, then takes one of three ways: start ending its
    // work, refuse, or close. Work to be ended is looked at first, so a fake with both flags set
    // waits and does not refuse.
    bool requestClose() override
    {
        ++closeRequests;
        // A question opens, as a message box does.
        if (asks)
            kito::QuestionSubject::showCurrent();
        if (endsWorkFirst) {
            // Asked to close, it starts ending its transaction and closes when that is done.
            endingWork = true;
            // Returns false without calling RefuseDisconnect. That call is what separates a
            // refusal from a window that will close later by itself.
            return false;
        }
        if (refuses) {
            m_database.RefuseDisconnect();
            return false;
        }
        // The fake may be a window or a holder of the database, so it takes itself out of both
        // lists.
        m_database.RemoveWindow(this);
        m_database.RemoveHolder(this);
        // Closed, it tells what its work left.
        if (asksOnceClosed)
            kito::QuestionSubject::showCurrent();
        return true;
    }
    bool isActiveWindow() const override { return active; }
    bool isMinimized() const override { return false; }
    void bringToFront() override { ++raised; }
    void quickSave() override { ++quickSaves; }
    QString windowObjectName() const override { return m_name; }
    QString windowCaption() const override { return m_caption; }
    // The forced way to close, counted apart from the requests so that tests can show it was not
    // used.
    void closeWithoutQuestions() override
    {
        ++silentCloses;
        m_database.RemoveWindow(this);
    }
    // Tells the database whether a window that did not close is about to close by itself, and so
    // whether waiting for it makes sense.
    bool closesWhenWorkEnds() const override { return endingWork; }
    // The first pass of a round, before a window is asked to close. Returning true lets the round
    // go on; a question can already appear here.
    bool answerCloseFirst() override
    {
        if (asksFirst)
            kito::QuestionSubject::showCurrent();
        return true;
    }

    int closeRequests = 0;
    int raised = 0;
    int quickSaves = 0;
    int silentCloses = 0;
    bool active = false;
    bool endsWorkFirst = false;
    bool endingWork = false;
    bool asks = false;
    bool asksFirst = false;
    bool asksOnceClosed = false;
    bool refuses;

private:
    TjxDatabase& m_database;
    int m_kind;
    QString m_name;
    QString m_caption;
};

} // namespace

// Slots run in declaration order, after initTestCase. Lists, stores and windows are local to each
// case.
class TestRegisteredDatabases : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void emptyListGivesNoBytes();
    void twoRegistrationsRoundTripByteExact();
    void newRegistrationDefaults();
    void nextFreeIdFillsTheGap();
    void missingTagKeepsConstructorValue();
    void reopenListDropsEmptyAndDuplicateNames();
    void savedBytesHoldNoPassword();
    void oldPasswordMovesToTheStore();
    void oldPasswordStaysWhenTheStoreFails();
    void storeFailuresAreToldOnce();
    void passwordIsRecalledFromTheStore();
    void unregisterForgetsThePassword();
    void nothingToStoreOrRemoveSaysNothing();
    void recordCutShortKeepsWhatWasRead();
    void listTooLongForItsCountIsRefused();
    void countBeyondTheDataIsDamage_data();
    void countBeyondTheDataIsDamage();
    void largeExplorerStateIsStoredInPieces();
    void idsAreMadeUniqueOnLoad_data();
    void idsAreMadeUniqueOnLoad();
    void recordsWithoutIdsKeepSeparatePasswords();
    void closeAllWindowsAsksLastFirst();
    void disconnectKeepsWindowsToReopen();
    void refusingWindowEndsTheRound();
    void roundShowsTheWindowItAsksAbout();
    void windowEndingItsWorkIsWaitedFor();
    void everyCommandWaitingIsToldOnce_data();
    void everyCommandWaitingIsToldOnce();
    void windowOrderAndActivation();
    void recentScriptsKeepFourNewest();
    void reopenWindowsInOrderThenEmpties();
    void quickSaveEveryInterval();
    void serverDatabases();

private:
    // Lives as long as the test object and deletes the folder when destroyed, so the path in the
    // environment stays valid for all cases.
    QTemporaryDir m_home;
};

void TestRegisteredDatabases::initTestCase()
{
    // Qt Test calls this slot before the others. It has to come first because a new registration
    // takes its default export folder from this home, as newRegistrationDefaults checks.
    qputenv("ORVANDALE_HOME", m_home.path().toUtf8());
}

// An empty list is stored as no bytes at all, without even an end mark, and loading no bytes
// succeeds.
void TestRegisteredDatabases::emptyListGivesNoBytes()
{
    TjxRegisteredDatabases list;
    QCOMPARE(list.SaveToBytes(), QByteArray());
    // Filled first, so the count of zero below shows that a load replaces the old content and does
    // not add to it.
    list.Add(fullRegistration(0, "a"));
    QVERIFY(list.LoadFromBytes(QByteArray()));
    QCOMPARE(list.Count(), 0);
}

void TestRegisteredDatabases::twoRegistrationsRoundTripByteExact()
{
    TjxRegisteredDatabases written;
    written.Add(fullRegistration(5, "first"));
    written.Add(fullRegistration(2, "second"));
    const QByteArray bytes = written.SaveToBytes();
    // A record starts with 26000, followed by the id as a word item: tag 26005, size 2, value 5.
    // Records keep the order of the list and are not sorted by id, since 5 stands before 2.
    QVERIFY(bytes.startsWith(word(26000) + word(26005) + word(2) + word(5)));
    // Two end marks: the first zero word closes the last record, the second closes the list.
    QVERIFY(bytes.endsWith(word(0) + word(0)));

    TjxRegisteredDatabases read;
    QVERIFY(read.LoadFromBytes(bytes));
    QCOMPARE(read.Count(), 2);
    QCOMPARE(read.Get(0).id(), quint16(5));
    QCOMPARE(read.Get(1).id(), quint16(2));
    QVERIFY(read.Get(0).settings() == written.Get(0).settings());
    QVERIFY(read.Get(1).settings() == written.Get(1).settings());
    // Stored in sixteen bits, -2 looks the same as 65534, so the value must be read as signed.
    QCOMPARE(read.Get(1).settings().toDoItems.GetPriority(0), qint16(-2));
    // Saving what was read must give the same bytes, which also covers the order of items and how
    // empty values are written.
    QCOMPARE(read.SaveToBytes(), bytes);
}

void TestRegisteredDatabases::newRegistrationDefaults()
{
    TjxDatabase database;
    QCOMPARE(database.settings().characterSet, QStringLiteral("UTF8"));
    QCOMPARE(database.settings().exportFolder, m_home.path());
    QCOMPARE(database.settings().storedNumber, -1);
    QVERIFY(database.settings().quoteReservedWords);
}

// Gives the lowest id not in use, not the highest plus one: with 3, 0 and 1 taken the answer is 2,
// and an empty list starts at 0.
void TestRegisteredDatabases::nextFreeIdFillsTheGap()
{
    TjxRegisteredDatabases list;
    QCOMPARE(list.NextFreeId(), std::optional<quint16>(0));
    for (quint16 id : {3, 0, 1}) {
        auto database = std::make_unique<TjxDatabase>();
        database->setId(id);
        list.Add(std::move(database));
    }
    QCOMPARE(list.NextFreeId(), std::optional<quint16>(2));
}

// Older or shorter records may lack items. Here the first record sets 28063 to zero and the second
// has an id and nothing else, so the second keeps the value its constructor gave.
void TestRegisteredDatabases::missingTagKeepsConstructorValue()
{
    const QByteArray section = word(26000) + word(26005) + word(2) + word(9) + word(28063) + word(2)
                               + word(0) + word(0) + word(26000) + word(26005) + word(2) + word(4)
                               + word(0) + word(0);
    TjxRegisteredDatabases list;
    QVERIFY(list.LoadFromBytes(section));
    QCOMPARE(list.Count(), 2);
    QVERIFY(!list.Get(0).settings().quoteReservedWords);
    QVERIFY(list.Get(1).settings().quoteReservedWords);
    QCOMPARE(list.FindById(4), &list.Get(1));
    // An unknown id gives a null pointer, so callers have to check the result.
    QCOMPARE(list.FindById(7), nullptr);
}

void TestRegisteredDatabases::reopenListDropsEmptyAndDuplicateNames()
{
    // A kind wider than the seven bits a save writes is damage: that entry is dropped too.
    const QByteArray section = word(26000) + word(62001) + word(2) + word(4) + word(1)
                               + counted("T1") + word(2) + counted("") + word(3) + counted("T1")
                               + word(0x0101) + counted("T2") + word(26020) + counted("alias") + word(0) + word(0);
    // The size word 2 covers just the count, 4. Each entry is then a kind followed by a counted
    // name: T1 of kind 1, an empty name, T1 again with kind 3, and T2 with kind 0x0101, which is
    // 257 and above the 127 that seven bits allow.
    TjxRegisteredDatabases list;
    QVERIFY(list.LoadFromBytes(section));
    // The first entry with a name wins, so T1 keeps kind 1.
    const std::vector<ReopenEntry> expected{{QStringLiteral("T1"), 1}};
    QVERIFY(list.Get(0).settings().reopenList == expected);
    // The alias stands behind the list in the record. Finding it shows that dropped entries are
    // still read to their end.
    QCOMPARE(list.Get(0).settings().alias, QStringLiteral("alias"));
}

void TestRegisteredDatabases::savedBytesHoldNoPassword()
{
    MemoryPasswordStore store;
    TjxRegisteredDatabases list;
    // The list gets a plain pointer and does not own the store. Declaring the store first makes it
    // outlive the list.
    list.setPasswordStore(&store);
    list.Add(fullRegistration(3, "db"));
    const QByteArray bytes = list.SaveToBytes();
    QVERIFY(!bytes.contains("pw-db"));
    // The password item 26040 is still written, with a count of zero, so the layout of a record is
    // the same as when it held a password.
    QVERIFY(bytes.contains(word(26030) + counted("SYSDBA") + word(26040) + word(0) + word(26050)));
    QCOMPARE(store.passwords().value(3), QStringLiteral("pw-db"));

    // Without a store the password is not remembered anywhere.
    TjxRegisteredDatabases unstored;
    unstored.Add(fullRegistration(4, "other"));
    QVERIFY(!unstored.SaveToBytes().contains("pw-other"));
}

// Older records carry the password in clear under 26040. Loading such a record puts the password
// into the store at once, before any save, so the next save can leave it out.
void TestRegisteredDatabases::oldPasswordMovesToTheStore()
{
    const QByteArray old = word(26000) + word(26005) + word(2) + word(6) + word(26030)
                           + counted("SYSDBA") + word(26040) + counted("masterkey") + word(0) + word(0);
    MemoryPasswordStore store;
    TjxRegisteredDatabases list;
    list.setPasswordStore(&store);
    QVERIFY(list.LoadFromBytes(old));
    // Filed under the id of the registration. This is why ids must be unique before passwords are
    // moved.
    QCOMPARE(store.passwords().value(6), QStringLiteral("masterkey"));
    QCOMPARE(list.Get(0).password(), QStringLiteral("masterkey"));
    const QByteArray rewritten = list.SaveToBytes();
    QVERIFY(!rewritten.contains("masterkey"));
    QVERIFY(rewritten.contains(word(26040) + word(0)));
}

void TestRegisteredDatabases::oldPasswordStaysWhenTheStoreFails()
{
    const QByteArray old = word(26000) + word(26005) + word(2) + word(6) + word(26020) + counted("Sales")
                           + word(26030) + counted("SYSDBA") + word(26040) + counted("masterkey") + word(0)
                           + word(0);
    MemoryPasswordStore store;
    store.setFailure(QStringLiteral("no keyring is running"));
    QStringList told;
    TjxRegisteredDatabases list;
    list.setPasswordStore(&store);
    // Collects the reports, so a test can check both their text and how many there were.
    list.setPasswordProblemHandler([&](const QString& message) { told << message; });
    QVERIFY(list.LoadFromBytes(old));
    // Kept for the session, and the user hears why it could not be moved.
    QCOMPARE(list.Get(0).password(), QStringLiteral("masterkey"));
    // The report does not come from inside LoadFromBytes but a little later from the event loop,
    // hence the wait.
    QTRY_COMPARE(told.size(), 1);
    QVERIFY2(told[0].contains(QStringLiteral("\"Sales\"")) && told[0].contains(QStringLiteral("no keyring is running"))
                 && told[0].contains(QStringLiteral("could not be moved to the keyring")),
             qPrintable(told[0]));
    // The bare reason stays readable on the registration after the report has been given.
    QCOMPARE(list.Get(0).passwordStoreProblem(), QStringLiteral("no keyring is running"));
    // Even when the store failed, the password is not written back to the settings. It then lives
    // in memory for this session and is gone afterwards.
    QVERIFY(!list.SaveToBytes().contains("masterkey"));
}

void TestRegisteredDatabases::storeFailuresAreToldOnce()
{
    MemoryPasswordStore store;
    store.setFailure(QStringLiteral("the keyring is locked"));
    QStringList told;
    TjxRegisteredDatabases list;
    list.setPasswordStore(&store);
    list.setPasswordProblemHandler([&](const QString& message) { told << message; });
    list.Add(fullRegistration(1, "one"));
    list.Add(fullRegistration(2, "two"));
    list.SaveToBytes();
    // Both failures arrive in one report, naming each database and the reason.
    QTRY_COMPARE(told.size(), 1);
    // One message must hold both aliases, which is why the two checks look at the same element of
    // the list.
    QVERIFY2(told[0].contains(QStringLiteral("\"one \u00c5\" could not be stored in the keyring: the keyring is locked")),
             qPrintable(told[0]));
    QVERIFY(told[0].contains(QStringLiteral("\"two \u00c5\"")));
    // Still known for this session; nothing is tried again at the next save.
    QCOMPARE(list.Get(1).password(), QStringLiteral("pw-two"));
    list.SaveToBytes();
    // Gives a late second report time to arrive; checking at once would pass whatever followed.
    QTest::qWait(400);
    QCOMPARE(told.size(), 1);
}

void TestRegisteredDatabases::passwordIsRecalledFromTheStore()
{
    MemoryPasswordStore store;
    // Put under id 1, the id the record below carries. The record itself holds no password.
    store.put(1, QStringLiteral("kept"));
    TjxRegisteredDatabases list;
    list.setPasswordStore(&store);
    QVERIFY(list.LoadFromBytes(word(26000) + word(26005) + word(2) + word(1) + word(0) + word(0)));
    // Nothing is read until asked, and the answer comes from the event loop.
    QVERIFY(!list.Get(0).passwordKnown());
    bool fetched = false;
    list.Get(0).fetchPassword([&] { fetched = true; });
    list.Get(0).fetchPassword({}); // a second request joins the first read
    // With a store, the callback is not run from inside fetchPassword, even though this store is
    // in memory.
    QVERIFY(!fetched);
    QTRY_VERIFY(fetched);
    // Two requests led to one read. The empty callback of the second shows that a caller may ask
    // without wanting to be told.
    QCOMPARE(store.readCount(), 1);
    QCOMPARE(list.Get(0).password(), QStringLiteral("kept"));

    TjxRegisteredDatabases unstored;
    QVERIFY(unstored.LoadFromBytes(word(26000) + word(26005) + word(2) + word(1) + word(0) + word(0)));
    bool answered = false;
    // Without a store the answer is ready, so the callback runs before fetchPassword returns.
    // Callers must cope with both: a callback at once and one from the event loop.
    unstored.Get(0).fetchPassword([&] { answered = true; });
    QVERIFY(answered);
    QCOMPARE(unstored.Get(0).password(), QString());
}

void TestRegisteredDatabases::unregisterForgetsThePassword()
{
    MemoryPasswordStore store;
    TjxRegisteredDatabases list;
    list.setPasswordStore(&store);
    // Add takes ownership and returns a reference to the registration inside the list. After
    // Unregister below it must no longer be used.
    TjxDatabase& database = list.Add(fullRegistration(8, "gone"));
    // The password is expected in the store once the list has been saved, so the save comes before
    // the check.
    list.SaveToBytes();
    QVERIFY(store.passwords().contains(8));
    // Removes the registration and its entry in the store. An entry left behind would later be
    // found by a new registration that is given the free id 8.
    list.Unregister(&database);
    QCOMPARE(list.Count(), 0);
    QVERIFY(!store.passwords().contains(8));
}

void TestRegisteredDatabases::nothingToStoreOrRemoveSaysNothing()
{
    MemoryPasswordStore store;
    store.setFailure(QStringLiteral("no keyring is running"));
    QStringList told;
    TjxRegisteredDatabases list;
    list.setPasswordStore(&store);
    list.setPasswordProblemHandler([&](const QString& message) { told << message; });
    // Registered this session without a password, then unregistered: the keyring is not needed.
    auto fresh = fullRegistration(4, "no password");
    // Clears the password that fullRegistration set, before the list ever sees it. So nothing was
    // stored, and nothing needs to be removed.
    fresh->setPassword(QString());
    TjxDatabase& database = list.Add(std::move(fresh));
    list.SaveToBytes();
    list.Unregister(&database);
    QTest::qWait(400);
    // The store fails at each attempt here, so silence shows that none was needed.
    QVERIFY2(told.isEmpty(), qPrintable(told.join('\n')));

    // A registration from the settings may have a password in the keyring: clearing it is a
    // removal, and its failure is told as one.
    QVERIFY(list.LoadFromBytes(word(26000) + word(26005) + word(2) + word(5) + word(26020) + counted("Kept")
                               + word(0) + word(0)));
    // The password was never fetched, so the list cannot know whether the keyring has one. It must
    // try to remove it, and that attempt fails and is reported.
    list.Get(0).setPassword(QString());
    list.SaveToBytes();
    QTRY_COMPARE(told.size(), 1);
    QVERIFY2(told[0].contains(QStringLiteral("\"Kept\" could not be removed from the keyring: no keyring is running")),
             qPrintable(told[0]));
}

void TestRegisteredDatabases::recordCutShortKeepsWhatWasRead()
{
    TjxRegisteredDatabases written;
    written.Add(fullRegistration(1, "one"));
    written.Add(fullRegistration(2, "two"));
    // The search starts at the last "two", which is the second record's alias, so it finds the
    // character set of that record and not of the first. Adding 3 leaves "WIN" of a text that
    // promises seven bytes.
    QByteArray bytes = written.SaveToBytes();
    // Cut inside the character set text, which follows the alias, user name and password.
    bytes.truncate(bytes.indexOf("WIN1251", bytes.lastIndexOf("two")) + 3);

    TjxRegisteredDatabases read;
    // False together with a warning means damage, not an empty result: the list still holds what
    // could be read, here one full record and the start of another.
    QVERIFY(!read.LoadFromBytes(bytes));
    QVERIFY(!read.warning().isEmpty());
    QCOMPARE(read.Count(), 2);
    QVERIFY(read.Get(0).settings() == written.Get(0).settings());
    QCOMPARE(read.Get(1).id(), quint16(2));
    // The connection string was read before the cut, so the incomplete registration still knows
    // which database it is for.
    QCOMPARE(read.Get(1).settings().connectionString, written.Get(1).settings().connectionString);
}

void TestRegisteredDatabases::listTooLongForItsCountIsRefused()
{
    TjxRegisteredDatabases list;
    TjxDatabase& database = list.Add(fullRegistration(1, "big"));
    // The count of a list is one word, so 65535 items is the limit. This loop adds 65536, one too
    // many, whose count would wrap to zero.
    for (int i = 0; i < 0x10000; ++i)
        database.settings().toDoItems.AddItem(QString(), QString(), 0, QString(), QString());
    TaggedStream stream(QByteArray("kept"));
    QVERIFY_THROWS_EXCEPTION(StreamError, list.SaveToStream(stream));
    // A failed save leaves the target stream as it was, so content saved earlier is not lost.
    QCOMPARE(stream.data(), QByteArray("kept"));
}

void TestRegisteredDatabases::countBeyondTheDataIsDamage_data()
{
    QTest::addColumn<QByteArray>("section");
    // Each count promises 65535 entries with only a few bytes behind it.
    QTest::newRow("event names") << word(26000) + word(28061) + word(2) + word(0xFFFF);
    QTest::newRow("event names, one empty name") << word(26000) + word(28061) + word(2) + word(0xFFFF) + word(0);
    // The kind of the first entry is there, but its name is missing.
    QTest::newRow("windows to reopen") << word(26000) + word(62001) + word(2) + word(0xFFFF) + word(1);
    // One text of the first item is there and the rest of it is missing, so no item may be added.
    QTest::newRow("to-do items") << word(26000) + word(62250) + word(2) + word(0xFFFF) + counted("a");
    // The size word promises a two-byte count and the data ends before it.
    QTest::newRow("count word missing") << word(26000) + word(28061) + word(2);
}

// A count taken from the data must not decide how many entries are made. Each row ends in a
// warning, the registration itself remains, and its lists stay empty.
void TestRegisteredDatabases::countBeyondTheDataIsDamage()
{
    QFETCH(QByteArray, section);
    TjxRegisteredDatabases list;
    QVERIFY(!list.LoadFromBytes(section));
    QVERIFY(!list.warning().isEmpty());
    QCOMPARE(list.Count(), 1);
    const RegistrationSettings& read = list.Get(0).settings();
    QVERIFY(read.eventNames.isEmpty());
    QVERIFY(read.reopenList.empty());
    QCOMPARE(read.toDoItems.items().size(), size_t(0));
    // What was read saves again, small.
    QVERIFY(list.SaveToBytes().size() < 1000);
}

void TestRegisteredDatabases::largeExplorerStateIsStoredInPieces()
{
    TjxRegisteredDatabases written;
    TjxDatabase& database = written.Add(fullRegistration(1, "big"));
    // Longer than one word can count: 150000 is 65535 + 65535 + 18930, so at least three pieces
    // are needed.
    QByteArray state(150000, '\0');
    // The pattern repeats each 253 bytes, which does not divide 65535: a second piece starts at
    // value 8, not 0. Pieces that were lost or joined in the wrong order would change the content.
    for (qsizetype i = 0; i < state.size(); ++i)
        state[i] = char(i % 253);
    database.settings().explorerState = state;
    const QByteArray bytes = written.SaveToBytes();
    // The first piece is filled to the limit, with a count of 0xFFFF straight behind its tag.
    QVERIFY(bytes.contains(word(26511) + word(0xFFFF)));

    TjxRegisteredDatabases read;
    QVERIFY2(read.LoadFromBytes(bytes), qPrintable(read.warning()));
    QCOMPARE(read.Get(0).settings().explorerState.size(), state.size());
    QVERIFY(read.Get(0).settings() == database.settings());
    QCOMPARE(read.SaveToBytes(), bytes);
}

void TestRegisteredDatabases::idsAreMadeUniqueOnLoad_data()
{
    // Each row is a whole section and the ids expected in list order. The lambda and the constant
    // below each make one closed record; the row adds the end mark of the list.
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QList<int>>("ids");
    const auto withId = [](quint16 id) { return word(26000) + word(26005) + word(2) + word(id) + word(0); };
    const QByteArray withoutId = word(26000) + word(26020) + counted("a") + word(0);
    // Neither has an id, so they take the lowest free ones in turn, 0 and 1.
    QTest::newRow("two without ids") << withoutId + withoutId + word(0) << QList<int>{0, 1};
    // The stored 0 belongs to the later record, so the first gets 1. Free ids can therefore be
    // given out only after all records have been read.
    QTest::newRow("a stored id wins over a missing one") << withoutId + withId(0) + word(0) << QList<int>{1, 0};
    // The first 3 stays. The second cannot take 0, which the third record holds, and gets 1.
    QTest::newRow("the first of a duplicate keeps it") << withId(3) + withId(3) + withId(0) + word(0)
                                                         << QList<int>{3, 1, 0};
    // Ids that do not clash are left alone, even with gaps, because passwords are filed under
    // them.
    QTest::newRow("distinct ids stay") << withId(7) + withId(2) + word(0) << QList<int>{7, 2};
}

void TestRegisteredDatabases::idsAreMadeUniqueOnLoad()
{
    QFETCH(QByteArray, section);
    QFETCH(QList<int>, ids);
    TjxRegisteredDatabases list;
    QVERIFY(list.LoadFromBytes(section));
    QList<int> read;
    for (int i = 0; i < list.Count(); ++i)
        read << list.Get(i).id();
    QCOMPARE(read, ids);
}

void TestRegisteredDatabases::recordsWithoutIdsKeepSeparatePasswords()
{
    // Two old records without ids, each with its password in clear.
    const auto oldRecord = [](const QByteArray& alias, const QByteArray& password) {
        // Written like an old record, with an alias and a password but no 26005 item.
        return word(26000) + word(26020) + counted(alias) + word(26040) + counted(password) + word(0);
    };
    MemoryPasswordStore store;
    TjxRegisteredDatabases list;
    list.setPasswordStore(&store);
    QVERIFY(list.LoadFromBytes(oldRecord("east", "pw-east") + oldRecord("west", "pw-west") + word(0)));
    QCOMPARE(list.Count(), 2);
    TjxDatabase& east = list.Get(0);
    TjxDatabase& west = list.Get(1);
    QVERIFY(east.id() != west.id());
    // If both had kept the same missing id, the second password would have overwritten the first
    // in the store.
    QCOMPARE(store.passwords().value(east.id()), QStringLiteral("pw-east"));
    QCOMPARE(store.passwords().value(west.id()), QStringLiteral("pw-west"));

    // Saved and read again, each record finds its own entry; dropping one keeps the other.
    const auto fetched = [](TjxDatabase& database) -> QString {
        // Turns the answer that comes later into a plain return value. When none arrives in time,
        // it returns a text that matches no password, so the comparison fails with a readable
        // message.
        bool done = false;
        database.fetchPassword([&done] { done = true; });
        if (!QTest::qWaitFor([&done] { return done; }))
            return QStringLiteral("(no answer)");
        return database.password();
    };
    const QByteArray saved = list.SaveToBytes();
    TjxRegisteredDatabases again;
    again.setPasswordStore(&store);
    QVERIFY(again.LoadFromBytes(saved));
    QCOMPARE(fetched(again.Get(0)), QStringLiteral("pw-east"));
    QCOMPARE(fetched(again.Get(1)), QStringLiteral("pw-west"));
    // After this the former second registration moves up to index 0, which is why the checks below
    // look at Get(0) for "west".
    again.Unregister(&again.Get(0));
    QCOMPARE(store.passwords().size(), 1);
    QCOMPARE(store.passwords().value(again.Get(0).id()), QStringLiteral("pw-west"));

    // A duplicate id: the later record gets a fresh id and not the first one's password.
    store.put(3, QStringLiteral("three"));
    const QByteArray duplicate = word(26000) + word(26005) + word(2) + word(3) + word(0);
    TjxRegisteredDatabases duplicated;
    duplicated.setPasswordStore(&store);
    // Following the id rules above, east had 0 and west has 1, and east's entry is gone. So the
    // two records here end up as 3 and 0, and nothing is stored under 0.
    QVERIFY(duplicated.LoadFromBytes(duplicate + duplicate + word(0)));
    QCOMPARE(fetched(duplicated.Get(0)), QStringLiteral("three"));
    QVERIFY(duplicated.Get(1).id() != 3);
    // An empty answer is still an answer: the fetch completes when the store has no entry.
    QCOMPARE(fetched(duplicated.Get(1)), QString());
}

void TestRegisteredDatabases::closeAllWindowsAsksLastFirst()
{
    TjxDatabase database;
    FakeWindow first(database, 1);
    FakeWindow refusing(database, 2, true);
    FakeWindow last(database, 3);
    QCOMPARE(database.WindowCount(), 3);
    // A refusal does not end this kind of closing. The other two windows are still asked and
    // closed, so three requests leave one window, unlike in a round for a disconnect.
    QVERIFY(!database.CloseAllWindows());
    QVERIFY(database.refusedClose());
    QCOMPARE(database.WindowCount(), 1);
    QCOMPARE(database.GetWindow(0), &refusing);
    QCOMPARE(first.closeRequests + refusing.closeRequests + last.closeRequests, 3);
}

void TestRegisteredDatabases::disconnectKeepsWindowsToReopen()
{
    TjxDatabase database;
    FakeWindow editor(database, 1, false, QStringLiteral("T1"));
    FakeWindow procedure(database, 3, false, QStringLiteral("P1"));
    // Windows that all agree let the round succeed and leave the list by themselves, each asked
    // once.
    QVERIFY(database.CloseWindowsForDisconnect());
    QCOMPARE(database.WindowCount(), 0);
    QCOMPARE(editor.closeRequests, 1);
    // Not connected: the reopen list is left as it was (empty here).
    QVERIFY(database.settings().reopenList.empty());
}

// Each question of a round comes with its window in front: the windows that ask are brought
// forward as they ask, in the first pass too, and so is a holder (the Script window); those that
// ask nothing, or have closed by the time they speak, are left where they are.
void TestRegisteredDatabases::roundShowsTheWindowItAsksAbout()
{
    TjxDatabase database;
    FakeWindow silent(database, 1);
    FakeWindow saving(database, 2);
    // Asks from inside its request to close, while it is still one of the database's windows.
    saving.asks = true;
    FakeWindow answeringFirst(database, 3);
    // Asks in the first pass, before any request to close.
    answeringFirst.asksFirst = true;
    FakeWindow closed(database, 4);
    // Speaks after it has taken itself out of the lists, so there is no window left to bring
    // forward.
    closed.asksOnceClosed = true;
    FakeWindow holder(database, 15);
    holder.asks = true;
    // The constructor entered it as a window. It has to leave that list first, or it would be
    // asked as a window and not as a holder.
    database.RemoveWindow(&holder);
    database.AddHolder(&holder);
    QVERIFY(database.CloseWindowsForDisconnect());
    QCOMPARE(silent.raised, 0);
    QCOMPARE(saving.raised, 1);
    QCOMPARE(answeringFirst.raised, 1);
    QCOMPARE(closed.raised, 0);
    QCOMPARE(holder.raised, 1);
    // After the round a question moves nobody.
    kito::QuestionSubject::showCurrent();
    // Each of the three was raised once during the round and not again by the question shown after
    // it.
    QCOMPARE(saving.raised + answeringFirst.raised + holder.raised, 3);
}

void TestRegisteredDatabases::refusingWindowEndsTheRound()
{
    TjxDatabase database;
    FakeWindow other(database, 2);
    FakeWindow refusing(database, 1, true, QStringLiteral("T1"), QStringLiteral("Table [T1]"));
    // A round for a disconnect starts at the front of the list. Moving the refusing window there
    // makes it the first to be asked, so the others should not be asked at all.
    database.MoveWindowToFront(&refusing);
    // A window that holds the database without being one of its windows (the script window).
    FakeWindow holder(database, 15, true);
    database.RemoveWindow(&holder);
    database.AddHolder(&holder);
    QCOMPARE(database.HolderCount(), 1);

    // The refusal is the answer: no second question, nobody after it is asked, nothing forced.
    QVERIFY(!database.CloseWindowsForDisconnect());
    QVERIFY(database.refusedClose());
    // Asked once, and not closed by force after it said no.
    QCOMPARE(refusing.closeRequests, 1);
    QCOMPARE(refusing.silentCloses, 0);
    QCOMPARE(other.closeRequests + holder.closeRequests, 0);
    // Both windows are still there: a round that ends early closes nothing more.
    QCOMPARE(database.WindowCount(), 2);

    // The holders are asked after the windows, and one that refuses ends the round as well.
    refusing.refuses = false;
    // Both windows agree now and are gone, although the round as a whole still fails because of
    // the holder. Windows closed before a later refusal do not come back.
    QVERIFY(!database.CloseWindowsForDisconnect());
    QCOMPARE(database.WindowCount(), 0);
    QCOMPARE(holder.closeRequests, 1);
    QCOMPARE(holder.silentCloses, 0);
    QCOMPARE(database.HolderCount(), 1);
    QVERIFY(database.refusedClose());

    // Once it agrees, nothing holds the database; a window that already closed is never asked again.
    holder.refuses = false;
    QVERIFY(database.CloseWindowsForDisconnect());
    QCOMPARE(database.HolderCount(), 0);
    // Two requests in total, one refused and one agreed to. The third round adds none, as the
    // window had left the list.
    QCOMPARE(refusing.closeRequests, 2);
    QCOMPARE(other.closeRequests, 1);
}

void TestRegisteredDatabases::windowOrderAndActivation()
{
    TjxDatabase database;
    FakeWindow a(database, 1), b(database, 2), c(database, 1);
    // Adding a window that is already listed changes nothing, so the count stays at three.
    database.AddWindow(&a);
    QCOMPARE(database.WindowCount(), 3);
    // The order becomes c, a, b: one window moves and the others keep their places.
    database.MoveWindowToFront(&c);
    QCOMPARE(database.GetWindow(0), &c);
    QCOMPARE(database.GetWindow(1), &a);
    // Both a and c are of kind 1 and c stands first, but it is already active. Activating that
    // kind therefore raises the other one, a.
    c.active = true;
    database.ActivateWindowOfKind(1);
    QCOMPARE(a.raised, 1);
    QCOMPARE(c.raised, 0);
    // Takes out a and c. The window of kind 2 is left untouched.
    QVERIFY(database.CloseWindowsOfKind(1));
    QCOMPARE(database.WindowCount(), 1);
    QCOMPARE(database.GetWindow(0), &b);
}

void TestRegisteredDatabases::recentScriptsKeepFourNewest()
{
    TjxDatabase database;
    for (const char* name : {"1", "2", "3", "4", "5"})
        database.AddRecentScript(QString::fromLatin1(name));
    // Newest first, at most four: adding "5" pushes out "1".
    QCOMPARE(database.settings().recentScripts, QStringList({"5", "4", "3", "2"}));
    QCOMPARE(database.GetRecentScript(0), QStringLiteral("5"));
    // An index behind the end gives an empty text, so a caller need not check the length of the
    // list first.
    QCOMPARE(database.GetRecentScript(4), QString());
}

void TestRegisteredDatabases::reopenWindowsInOrderThenEmpties()
{
    TjxDatabase database;
    database.AddReopenEntry(QStringLiteral("T1"), 1);
    database.AddReopenEntry(QStringLiteral("P1"), 3);
    QStringList opened;
    // Name and kind are joined into one text, so "T11" is T1 with kind 1, and "P13" is P1 with
    // kind 3.
    database.ReopenWindows([&](const QString& name, int kind) { opened << name + QString::number(kind); });
    QCOMPARE(opened, QStringList({"T11", "P13"}));
    // The entries are used up by reopening, so a second call would open nothing again.
    QVERIFY(database.settings().reopenList.empty());
}

void TestRegisteredDatabases::quickSaveEveryInterval()
{
    TjxDatabase database;
    FakeWindow window(database, 1);
    database.SetQuickSaveInterval(2);
    // Quick save is still off, so this tick saves nothing and must not count towards the interval
    // either.
    database.QuickSaveTick();
    QCOMPARE(window.quickSaves, 0);
    database.settings().quickSaveOn = true;
    // With an interval of 2, five ticks save at the second and the fourth. Had the tick above
    // counted, there would be six and three saves.
    for (int minute = 0; minute < 5; ++minute)
        database.QuickSaveTick();
    QCOMPARE(window.quickSaves, 2);
}

void TestRegisteredDatabases::serverDatabases()
{
    TjxRegisteredDatabases list;
    const QStringList strings{"/data/a.fdb", "srv:/b.fdb", "/data/c.fdb"};
    for (int i = 0; i < strings.size(); ++i) {
        auto database = std::make_unique<TjxDatabase>();
        database->setId(quint16(i));
        database->settings().connectionString = strings[i];
        list.Add(std::move(database));
    }
    // The test supplies the rule that finds the server: the text before the first colon, or
    // "(Local)" when there is none. So "srv:/b.fdb" belongs to "srv".
    const auto serverOf = [](const QString& text) {
        return text.contains(QLatin1Char(':')) ? text.section(QLatin1Char(':'), 0, 0)
                                               : QStringLiteral("(Local)");
    };
    const auto local = list.GetServerDatabases(QStringLiteral("(Local)"), serverOf);
    QCOMPARE(local.size(), size_t(2));
    // The matches keep the order of the list: the first and the third registration, whose ids are
    // 0 and 2.
    QCOMPARE(local[1]->id(), quint16(2));
    list.UpdateServerList(serverOf);
    // Each server is listed once, although two of the databases are local.
    QCOMPARE(list.ServerNames(), QStringList({"(Local)", "srv"}));
}

void TestRegisteredDatabases::windowEndingItsWorkIsWaitedFor()
{
    TjxDatabase database;
    FakeWindow other(database, 2);
    FakeWindow editor(database, 17, false, {}, QStringLiteral("SQL Editor"));
    editor.endsWorkFirst = true;
    // Puts the editor first in the round. It does not close at once, so the round stops there and
    // the other window is not asked.
    database.MoveWindowToFront(&editor);
    // Forcing it closed would lose the commit the user chose: no question, nothing forced.
    QVERIFY(!database.CloseWindowsForDisconnect());
    QCOMPARE(editor.silentCloses, 0);
    QCOMPARE(other.closeRequests, 0);
    // This tells a false result that means "not yet" from one that means "no". The caller can then
    // leave a function to be called when the window has gone.
    QVERIFY(database.DisconnectWaits());
    int resumed = 0;
    database.WhenWaitedWindowCloses([&resumed] { ++resumed; });

    // The commit ends and the window closes itself: what waited goes on from the event loop.
    database.RemoveWindow(&editor);
    // Nothing runs inside RemoveWindow itself, where the window is still in the middle of closing;
    // the call follows from the event loop.
    QCOMPARE(resumed, 0);
    QTRY_COMPARE(resumed, 1);
    QVERIFY(!database.DisconnectWaits());
    // The command starts a new round of its own. Being resumed does not mean that the remaining
    // windows have closed.
    QVERIFY(database.CloseWindowsForDisconnect());
    QCOMPARE(other.closeRequests, 1);

    // The commit failed: the window stays, and closing it later by hand resumes nothing.
    FakeWindow failing(database, 17);
    failing.endsWorkFirst = true;
    QVERIFY(!database.CloseWindowsForDisconnect());
    database.WhenWaitedWindowCloses([&resumed] { ++resumed; });
    // The flag is cleared before the window is removed. That it no longer says it is ending its
    // work is what makes this an ordinary close, which resumes nothing.
    failing.endingWork = false;
    database.RemoveWindow(&failing);
    // Leaves time for a call that should not come; the count must stay at one from the first half.
    QTest::qWait(50);
    QCOMPARE(resumed, 1);
    QVERIFY(!database.DisconnectWaits());
}

void TestRegisteredDatabases::everyCommandWaitingIsToldOnce_data()
{
    // What the second command's round meets first, and how the waited window ends.
    QTest::addColumn<QString>("secondMeets");
    QTest::addColumn<bool>("workFails");
    QTest::addColumn<QStringList>("told");
    // Each row names what the second round meets, whether the work fails, and the calls expected,
    // in order. "Resumed" is the answer when the window has closed, "kept" the one when it stays.
    QTest::newRow("the same window, that closes") << "same" << false << QStringList {"first resumed", "second resumed"};
    QTest::newRow("the same window, whose work fails") << "same" << true << QStringList {"first kept", "second kept"};
    QTest::newRow("another window ending its work") << "other" << false << QStringList {"first resumed", "second resumed"};
    // Not connected, the refusal keeps nothing the first command waited for: it waits on.
    QTest::newRow("a window that refuses") << "refuser" << false << QStringList {"first resumed"};
}

void TestRegisteredDatabases::everyCommandWaitingIsToldOnce()
{
    QFETCH(QString, secondMeets);
    QFETCH(bool, workFails);
    QFETCH(QStringList, told);
    TjxDatabase database;
    FakeWindow editor(database, 17);
    editor.endsWorkFirst = true;
    QStringList calls;
    // Leaves both answers for one command, so it can be seen that exactly one of them comes. The
    // name is captured by value because the callbacks run after this lambda has returned.
    const auto wait = [&](const QString& who) {
        database.WhenWaitedWindowCloses([&calls, who] { calls << who + " resumed"; });
        database.WhenWaitedWindowStays([&calls, who] { calls << who + " kept"; });
    };
    // A service waits for the editor to end its transaction...
    QVERIFY(!database.CloseWindowsForDisconnect());
    QVERIFY(database.DisconnectWaits());
    wait(QStringLiteral("first"));

    // ...and another command starts its own round meanwhile.
    FakeWindow other(database, 2, secondMeets == QLatin1String("refuser"));
    // Set after construction, so the second window either waits as the editor does, refuses, or,
    // in the "same" rows, is taken out again so that the round meets the editor once more.
    other.endsWorkFirst = secondMeets == QLatin1String("other");
    if (secondMeets != QLatin1String("same"))
        database.MoveWindowToFront(&other);
    else
        database.RemoveWindow(&other);
    QVERIFY(!database.CloseWindowsForDisconnect());
    // A refusal ends the wait as seen by the second command, which then leaves no callbacks. Those
    // of the first command must survive it.
    QCOMPARE(database.DisconnectWaits(), secondMeets != QLatin1String("refuser"));
    if (database.DisconnectWaits())
        wait(QStringLiteral("second"));

    if (workFails) {
        // Reports the failed work while the window is still marked as ending it. The flag is
        // cleared next, so the removal below counts as an ordinary close.
        database.WaitedWindowStays(&editor);
        editor.endingWork = false;
    }
    database.RemoveWindow(&editor);
    // Lets the event loop run between the two windows closing, so calls due after the first are
    // made before the second goes.
    QTest::qWait(20);
    if (secondMeets == QLatin1String("other"))
        database.RemoveWindow(&other);
    QTRY_COMPARE(calls, told);
    // A second look after a pause: the first comparison stops waiting as soon as the list matches,
    // and a command told twice would show only later.
    QTest::qWait(50);
    QCOMPARE(calls, told);
    QVERIFY(!database.DisconnectWaits());
}

// No display is needed, since the windows are fakes, but the event loop of a QCoreApplication is:
// reports, password answers and resumed commands depend on it.
QTEST_GUILESS_MAIN(TestRegisteredDatabases)
#include "tst_TjxRegisteredDatabases.moc"
