#pragma once
// One registered database: its stored registration, its password (kept in memory and in a
// PasswordStore, never in the registration bytes) and the list of windows bound to it.
// Owned by TjxRegisteredDatabases; used on the UI thread only. Windows are not owned.
#include "ConnectionSettings.h"
#include "DatabaseConnection.h"
#include "MetadataCache.h"
#include "ObjectKind.h"
#include "PerformanceCounters.h"
#include "RegistrationSettings.h"
#include "SqlTextRule.h"
#include "TaggedStream.h"
#include "TjxGrantsList.h"
#include "TjxUserInfo.h"
#include "kito/Result.h"

#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace model {

class CatalogueSession;
class DatabaseWindow;
class PasswordStore;
struct SavedQueryScan;
struct UserNameRule;

// The logs WriteSQLLog knows; only the SQL editor's is written through it.
enum class SqlLogKind { SqlEditor = 1, Metadata = 2 };

class TjxDatabase {
public:
    TjxDatabase();
    ~TjxDatabase();
    TjxDatabase(const TjxDatabase&) = delete;
    TjxDatabase& operator=(const TjxDatabase&) = delete;

    quint16 id() const { return static_cast<quint16>(m_settings.id); }
    void setId(quint16 id) { m_settings.id = id; }
    RegistrationSettings& settings() { return m_settings; }
    const RegistrationSettings& settings() const { return m_settings; }

    // The registration record, starting after the list's record marker and ending with tag 0.
    // Saving throws StreamError for a text or list that a 16-bit count cannot hold; loading
    // throws it for a value cut short, keeping what was read before it.
    void SaveToStream(TaggedStream& stream) const;
    void LoadFromStream(TaggedStream& stream);

    // The password in memory: set or typed this session, or read from the password store by
    // fetchPassword. The store is never asked from here; empty while nothing is known.
    QString password() const { return m_password; }
    bool passwordKnown() const { return m_passwordKnown; }
    // True when the known password was typed for this session only: it is not to be remembered.
    bool passwordForSessionOnly() const { return m_passwordForSession; }
    // A password to remember: kept in memory and handed to the store by flushPassword.
    void setPassword(const QString& password);
    // A password typed at a login prompt to remember: used at once, and handed to the store only
    // by the next connect that works with it; one the server refuses is never stored.
    void setPasswordOnceConnected(const QString& password);
    // A user name and password typed at a login prompt for this session only; nothing is stored.
    void setSessionLogin(const QString& userName, const QString& password);
    // Receives what the user must be told of a password store failure (keyring not running,
    // access refused); without one the text goes to the log.
    using PasswordProblemHandler = std::function<void(const QString& message)>;
    void setPasswordStore(PasswordStore* store, PasswordProblemHandler onProblem = {});
    bool hasPasswordStore() const { return m_passwordStore != nullptr; }
    // Reads the remembered password from the store when none is known. `done` runs once the
    // answer is in, from the event loop (at once when nothing needs reading); not at all when
    // the database is gone by then.
    void fetchPassword(std::function<void()> done);
    // Lives as long as the database: answers and prompts that may outlast it are bound to it.
    QObject* storeContext() const { return m_storeContext.get(); }
    // Why the store failed at its last call, or empty while it works. A password typed now can
    // only be remembered while it works.
    QString passwordStoreProblem() const { return m_storeProblem; }
    // Hands a password set or read from an old registration to the store (or removes the entry
    // when the password was emptied). A failure is reported to the problem handler; the
    // password stays in memory for the session.
    void flushPassword();
    // Removes the remembered password, when the registration goes away; a failure is reported
    // while `context` exists.
    void forgetPassword(QObject* context);
    // True when the last LoadFromStream found a password stored in clear.
    bool passwordFromOldRecord() const { return m_passwordFromOldRecord; }

    // Recent scripts: at most four, newest first; the same name may stand twice.
    void AddRecentScript(const QString& fileName);
    QString GetRecentScript(int index) const;

    // Saved query tabs: names of the SQL editor's tabs and where their current records start in
    // the saved query file (-1 before a tab's first store). Failures leave the list and the
    // file as they were and their error says why.
    // Reads this database's live tabs; a missing file gives none, an unreadable one an error.
    // The value is a warning for the user, empty after a clean load: a damaged file still
    // loads, giving its whole records, and the value says what was lost.
    kito::Result<QString> LoadSavedQueries(const QString& fileName);
    void AddSavedQuery(const QString& name);
    int SavedQueryCount() const { return int(m_savedQueries.size()); }
    QString SavedQueryName(int index) const;
    // A renamed tab; the name reaches the file with the tab's next store.
    void SetSavedQueryName(int index, const QString& name) { m_savedQueries.at(size_t(index)).name = name; }
    qint64 SavedQueryPosition(int index) const;
    // Appends the tab's text as its new record, then retires the old one. A name or text of
    // more than 65535 bytes in UTF-8 is refused. Passwords are stored masked ('*****').
    kito::Result<> StoreSavedQuery(int index, const QString& text, const QString& fileName);
    // Removes the tab and its record; the later tabs' records move up one place.
    kito::Result<> DeleteSavedQuery(int index, const QString& fileName);
    // The tab's saved text; empty for a tab without a record.
    kito::Result<QString> LoadSavedQueryText(int index, const QString& fileName) const;

    // Appends the text (passwords masked) to the SQL editor log when the registration keeps
    // one, and hands it to the open windows. The value is whether it was written: false for a
    // log the registration does not keep; an error when the file failed.
    kito::Result<bool> WriteSQLLog(SqlLogKind kind, const QString& text);

    // Adds a window to reopen, unless its name is empty or already listed.
    void AddReopenEntry(const QString& objectName, int windowKind);
    // Opens each listed window in order through the explorer's open routine, then empties the list.
    void ReopenWindows(const std::function<void(const QString& objectName, int windowKind)>& open);

    // Open windows, most recent first.
    void AddWindow(DatabaseWindow* window);
    void RemoveWindow(DatabaseWindow* window);
    void MoveWindowToFront(DatabaseWindow* window);
    DatabaseWindow* GetWindow(int index) const { return m_windows.at(size_t(index)); }
    int WindowCount() const { return int(m_windows.size()); }
    // Asks every window to close, last first; answers whether none is left open.
    bool CloseAllWindows();
    bool CloseWindowsOfKind(int windowKind);
    void ActivateWindowOfKind(int windowKind);
    // Windows that hold the database (its connection settings, a transaction of their own, work
    // running on it) without being one of its windows: the script window, the debugger, report
    // and service windows. They are asked with the database's windows whenever the database is
    // about to go, and take themselves off when they close or let the database go.
    void AddHolder(DatabaseWindow* window);
    void RemoveHolder(DatabaseWindow* window);
    int HolderCount() const { return int(m_holders.size()); }
    // The one way every command that takes the database away (Disconnect, Unregister, Drop,
    // Exit) asks the windows that hold it. The list of windows to reopen is rebuilt from the
    // open windows (when connected and any is open); then each window is asked to close, the
    // database's windows first first, then the holders. A window's answer is final: the first
    // one that refuses (a No or Cancel to its own question) ends the round with false, without
    // any further question, and the database is to be left as it is. A window that closes once
    // its own work ends is waited for instead: false without a question, and DisconnectWaits()
    // says so until it has gone. True when no window holds the database any more.
    bool CloseWindowsForDisconnect();
    // The first step of the round, which CloseWindowsForDisconnect takes too: each window that
    // can answer before it closes (answerCloseFirst) does, in the same order; false at the first
    // No or Cancel, every answer kept so far dropped. The quit takes it for every database before
    // any database's windows close.
    bool AskWindowsFirst();
    // The second step: the windows that keep no answer are asked to close (those that do close
    // last); false at the first refusal or a window waited for, as CloseWindowsForDisconnect.
    bool CloseUnansweredWindows();
    // The last step, after the first two: the windows left (those with an answer) close.
    bool CloseAnsweredWindows();
    // Drops the answers the windows keep, when the command ends without them.
    void ForgetWindowAnswers();
    bool DisconnectWaits() const { return m_waitedWindow != nullptr; }
    // What to do once the waited window has closed (the disconnect or the quit again), run from
    // the event loop; within one round a later call replaces an earlier one. Every command that
    // waits is kept: a round started meanwhile (another disconnect, a service) drops none, and
    // each is told once its window has gone. It does not run when the window's work failed and
    // it stayed open, or the user closed it after that.
    void WhenWaitedWindowCloses(std::function<void()> resume);
    // What to do when the waited window stays open after all, its work having failed (a commit
    // the server refused), or goes without that work done, or when a later round is refused while
    // the database is connected: the command that waited ends then, as after a refusal. Run from
    // the event loop; within one round a later call replaces an earlier one.
    void WhenWaitedWindowStays(std::function<void()> kept);
    // Said by a window whose work it was to end before it closed, when that work failed and it
    // stays: the wait ends as a refusal.
    void WaitedWindowStays(DatabaseWindow* window);
    void RefuseDisconnect() { m_refusedClose = true; }
    // While a command that takes the database away asks its questions (its confirmation, the
    // round of its windows), the work running in the database's windows holds still: each
    // HoldWork(true) is paired with a HoldWork(false), and the work goes on after the last one.
    void HoldWork(bool held);
    // HoldWork for a scope in which the database is not freed.
    class WorkHold {
    public:
        explicit WorkHold(TjxDatabase& database) : m_database(database) { m_database.HoldWork(true); }
        ~WorkHold() { m_database.HoldWork(false); }
        WorkHold(const WorkHold&) = delete;
        WorkHold& operator=(const WorkHold&) = delete;

    private:
        TjxDatabase& m_database;
    };
    bool refusedClose() const { return m_refusedClose; }
    void resetRefusedClose() { m_refusedClose = false; }

    void SetQuickSaveInterval(int minutes);
    // Called once a minute; asks the windows to quick-save when the interval has passed.
    void QuickSaveTick();
    void QuickSaveWindows();

    // The database's connections (main, exception messages); closed when
    // the registration goes.
    DatabaseConnection& connection() { return *m_connection; }
    const DatabaseConnection& connection() const { return *m_connection; }
    // The registration values and the password, as the connections take them.
    ConnectionSettings connectionSettings() const;
    // Hands the current registration to the connections and opens the main one; throws
    // fb::FbError. The metadata transaction takes the MetadataTPB option's lines.
    void Connect(const QStringList& metadataTransactionParameters);
    bool IsConnected() const { return m_connection->IsConnected(); }
    // The server's reserved words, which decide the names that need quotes on this database:
    // the program's keyword list (KeywordList) until the connection names its own.
    QSet<QString> reservedWords() const;
    void setReservedWords(const QSet<QString>& words) { m_reservedWords = words; }
    // The identifier rule's inputs for this database: its SQL dialect, and its reserved words
    // when the registration quotes reserved words.
    IdentifierOptions identifierOptions() const;
    // Closes the connections (see DatabaseConnection::Disconnect) and empties the name caches,
    // so that the next connection reads them afresh.
    bool Disconnect(bool closeConnection);

    // The name caches, filled on demand from the main attachment. Reading a list of a type that
    // still needs loading loads it when connected; a failed read leaves the list empty and is
    // not retried until InvalidateCaches.
    MetadataCache& metadataCache() { return m_cache; }
    const MetadataCache& metadataCache() const { return m_cache; }
    bool objectsNeedLoading(TjxObjectType type) const;
    TjxObjectsList& GetObjectList(TjxObjectType type);
    // Reads the list of the type again; false when not connected or the read failed.
    bool LoadObjects(TjxObjectType type);
    // Every column of every table and view (owner = table) and every procedure parameter.
    TjxObjectsList& GetColumnsCache();
    TjxObjectsList& GetParamsCache();
    void AddCachedObject(const QString& name, ObjectKind kind, const QString& description = {});
    void RemoveCachedObject(const QString& name, ObjectKind kind);
    void InvalidateCaches();
    // Whether name lists carry descriptions (an extra read per object); off by default.
    void setLoadDescriptions(bool load) { m_loadDescriptions = load; }
    // The catalogue reads of the main attachment; null when not connected. Errors go to the
    // connection's OnSQLError.
    CatalogueSession* catalogueSession();

    // Server users, the Firebird 3 way: read from SEC$USERS, changed with CREATE, ALTER, DROP and
    // COMMENT ON USER on the main connection (the server hashes passwords). Every failure
    // answers false and reaches OnSQLError with any password masked.
    // The users live in the server's security database, reached through the main connection:
    // true while that is open.
    bool ConnectSecurityDatabase() const;
    bool LoadUsers(TjxUsersList& list);
    bool GetUser(const QString& name, TjxUserInfo& info);
    bool AddUser(const TjxUserInfo& info);
    // Sets a new password only when the record carries one.
    bool UpdateUser(const TjxUserInfo& info);
    bool DeleteUser(const QString& name);
    // Role memberships of users: names are written in dialect 3 by the identifier rule, in
    // dialects 1 and 2 in upper case without quotes.
    bool GrantRole(const QString& user, const QString& role);
    bool RevokeRole(const QString& user, const QString& role);
    // The roles granted to the user, named as stored (a quoted name keeps its case).
    bool GetUserRoles(const QString& user, QStringList& list);
    // The privileges on the named object (onObject) or held by it, one record per name and
    // kind. Kinds that take or hold no privileges give an empty list.
    bool LoadGrants(TjxGrantsList& list, const QString& name, bool onObject, ObjectKind kind);

    // Measures what a statement on the main connection did: BeginPerformanceCount before it,
    // EndPerformanceCount after it (false, info untouched, when not connected).
    void BeginPerformanceCount();
    bool EndPerformanceCount(TjxPerformanceInfo& info);
    // The plan with the names of the constraints that own its system indices.
    QString ShowConstraintNamesInPlan(const QString& plan);
    // How user and role names are written into the user statements on this connection.
    UserNameRule userNameRule() const;

private:
    void startClosingRound(bool noteWindowsToReopen);
    // The windows and the holders, each once: a copy to walk while questions run the event loop.
    std::vector<DatabaseWindow*> windowsAndHolders() const;
    // Whether a window of such a copy is still the database's (it may have closed meanwhile).
    bool stillListed(const DatabaseWindow* window) const;
    bool closeWindowsOneByOne(bool answeredToo);
    // A window left the lists: what waited for it goes on.
    void windowLeft(DatabaseWindow* window);
    // Ends the waits for the window: resumed when it went with its work done, kept otherwise.
    void endWaitsFor(DatabaseWindow* window, bool resumed);
    bool closeWindowsFromEnd(const std::function<bool(DatabaseWindow*)>& select);
    void readReopenList(TaggedStream& stream);
    void readToDoItems(TaggedStream& stream);

    void reportPasswordProblem(const QString& message) const;
    void reportSQLError(const QString& sql, const QString& message);
    // Runs the statements in one transaction on the main connection and commits; the texts are
    // built inside, so a name that cannot be written is reported like a refusal.
    bool runOnMainConnection(const std::function<QStringList()>& statements);
    void repairSavedQueries(const QString& fileName, const SavedQueryScan& scan, const std::vector<qint64>& superseded);

    RegistrationSettings m_settings;
    QString m_password;
    QString m_sessionUserName;
    bool m_passwordKnown = false;
    bool m_passwordChanged = false;
    bool m_passwordFromOldRecord = false;
    // Whether the store may keep a password of this registration: unknown for one read from
    // the settings, none for one made this session until a password is stored. Nothing is
    // removed (and no failure told) while the store cannot hold one.
    bool m_storeMayHoldPassword = false;
    bool m_passwordReading = false;
    bool m_passwordForSession = false;
    std::vector<std::function<void()>> m_afterPasswordRead;
    QString m_storeProblem;
    // The password to remember waits for a connect that works with it.
    bool m_passwordAwaitsConnect = false;
    PasswordStore* m_passwordStore = nullptr;
    PasswordProblemHandler m_onPasswordProblem;
    // Store answers arrive through it, so none reaches a database that is gone.
    std::unique_ptr<QObject> m_storeContext = std::make_unique<QObject>();

    std::unique_ptr<DatabaseConnection> m_connection = std::make_unique<DatabaseConnection>();
    std::optional<QSet<QString>> m_reservedWords;
    std::vector<DatabaseWindow*> m_windows;
    std::vector<DatabaseWindow*> m_holders;
    bool m_refusedClose = false;
    int m_workHolds = 0;
    // The window the last round waits for; null when it ended otherwise.
    DatabaseWindow* m_waitedWindow = nullptr;
    // A command waiting for a window to go, with the round it waited in.
    struct Waiter {
        DatabaseWindow* window = nullptr;
        quint64 round = 0;
        std::function<void()> resume;
        std::function<void()> kept;
    };
    std::vector<Waiter> m_waiters;
    quint64 m_closingRound = 0;
    Waiter* waiterOfThisRound();
    // A round ended by a refusal: the commands that waited before it end too, when the database
    // stays connected.
    void tellWaitersRefused();
    int m_quickSaveMinutes = 0;

    struct SavedQueryTab {
        QString name;
        qint64 position = -1;
    };
    std::vector<SavedQueryTab> m_savedQueries;
    PerformanceSnapshot m_performanceSnapshot;

    MetadataCache m_cache;
    std::array<bool, ObjectTypeCount> m_objectsLoaded {};
    std::unique_ptr<CatalogueSession> m_catalogue;
    bool m_loadDescriptions = false;
};

} // namespace model
