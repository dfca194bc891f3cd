#pragma once
// One registered database: its stored registration, its password (kept in memory and in a
// PasswordStore, never in the registration bytes) and the list of windows bound to it.
// Owned by TjxRegisteredDatabases; used on the UI thread only. Windows are not owned.
#include "ConnectionSettings.h"
#include "DatabaseConnection.h"
#include "MetadataCache.h"
#include "RegistrationSettings.h"
#include "TaggedStream.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace model {

class CatalogueSession;
class DatabaseWindow;
class PasswordStore;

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

    // The password, asked of the password store the first time when none was set.
    QString password() const;
    void setPassword(const QString& password);
    void setPasswordStore(PasswordStore* store) { m_passwordStore = store; }
    // Hands a password set or read from an old registration to the store; answers whether the
    // store kept it (false also when there is nothing to hand over).
    bool flushPassword();
    // Removes the remembered password, when the registration goes away.
    void forgetPassword();
    // True when the last LoadFromStream found a password stored in clear.
    bool passwordFromOldRecord() const { return m_passwordFromOldRecord; }

    // Recent scripts: at most four, newest first; the same name may stand twice.
    void AddRecentScript(const QString& fileName);
    QString GetRecentScript(int index) const;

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
    void RefuseDisconnect() { m_refusedClose = true; }
    bool refusedClose() const { return m_refusedClose; }
    void resetRefusedClose() { m_refusedClose = false; }

    void SetQuickSaveInterval(int minutes);
    // Called once a minute; asks the windows to quick-save when the interval has passed.
    void QuickSaveTick();
    void QuickSaveWindows();

    // The database's connections (main, exception messages, security database); closed when
    // the registration goes.
    DatabaseConnection& connection() { return *m_connection; }
    const DatabaseConnection& connection() const { return *m_connection; }
    // The registration values and the password, as the connections take them.
    ConnectionSettings connectionSettings() const;
    // Hands the current registration to the connections and opens the main one; throws
    // fb::FbError. The metadata transaction takes the MetadataTPB option's lines.
    void Connect(const QStringList& metadataTransactionParameters);
    bool IsConnected() const { return m_connection->IsConnected(); }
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
    void AddCachedObject(const QString& name, int type, const QString& description = {});
    void RemoveCachedObject(const QString& name, int type);
    void InvalidateCaches();
    // Whether name lists carry descriptions (an extra read per object); off by default.
    void setLoadDescriptions(bool load) { m_loadDescriptions = load; }
    // The catalogue reads of the main attachment; null when not connected. Errors go to the
    // connection's OnSQLError.
    CatalogueSession* catalogueSession();

private:
    bool closeWindowsFromEnd(const std::function<bool(DatabaseWindow*)>& select);
    void readReopenList(TaggedStream& stream);
    void readToDoItems(TaggedStream& stream);

    RegistrationSettings m_settings;
    mutable QString m_password;
    mutable bool m_passwordKnown = false;
    bool m_passwordChanged = false;
    bool m_passwordFromOldRecord = false;
    PasswordStore* m_passwordStore = nullptr;

    std::unique_ptr<DatabaseConnection> m_connection = std::make_unique<DatabaseConnection>();
    std::vector<DatabaseWindow*> m_windows;
    bool m_refusedClose = false;
    int m_quickSaveMinutes = 0;

    MetadataCache m_cache;
    std::array<bool, ObjectTypeCount> m_objectsLoaded {};
    std::unique_ptr<CatalogueSession> m_catalogue;
    bool m_loadDescriptions = false;
};

} // namespace model
