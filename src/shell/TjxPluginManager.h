#pragma once
// Keeps the registered plug-ins and their menu tree, stores them in "Plugins.dat", loads a
// plug-in's library when it is needed and frees it again, and calls the plug-in's exports with
// the environment of host services. Windows build their plug-in items from it (the ui layer);
// a menu item or a page names its plug-in by the registration's key, so an item of a removed
// plug-in finds nothing and does nothing. No exception leaves a call into a plug-in.
// UI thread only.
#include "PluginRegistration.h"

#include "kito/Result.h"
#include "kito/TkitoMemoryTree.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace shell {

// The data of one node of the menu tree: a submenu folder, or a plug-in's item.
struct TjxPluginTreeItem {
    bool IsFolder = false;
    QString Caption; // the folder's caption; for a plug-in, its name as the dialog shows it
    PluginRegistration* Registration = nullptr;
};

// AlreadyRegistered: a plug-in of the same name is registered already (from a copy of the
// library); asked to keep names unique, the manager does not register it twice.
enum class PluginRegisterResult { Registered, FileMissing, LoadFailed, NotPlugin, AlreadyRegistered };

enum class PluginPageCall { Create, Refresh, Destroy };

class TjxPluginManager {
public:
    TjxPluginManager();
    ~TjxPluginManager();
    TjxPluginManager(const TjxPluginManager&) = delete;
    TjxPluginManager& operator=(const TjxPluginManager&) = delete;

    int Count() const { return int(m_registrations.size()); }
    PluginRegistration& GetRegistration(int index) const { return *m_registrations.at(size_t(index)); }
    QString GetName(int index) const { return GetRegistration(index).Name; }
    // Names compare without letter case; the first match counts.
    bool IsRegistered(const QString& name) const { return IndexOfName(name) >= 0; }
    int IndexOfName(const QString& name) const;
    int IndexOfKey(quint64 key) const;
    int IndexOf(const PluginRegistration* registration) const;
    // The registration of that library file, also by another spelling of its path or a link.
    int IndexOfFile(const QString& fileName) const;
    PluginRegistration* FindByKey(quint64 key) const;

    // Loads the library, asks it about itself and appends its registration; the library is
    // freed again. The caller tells the user about a failure. With `uniqueName` a plug-in whose
    // name a registration (not removed) has already is not registered.
    PluginRegisterResult RegisterPlugin(const QString& fileName, bool uniqueName = false);
    // The library loads and has the three required exports (its image is read on the way);
    // `problem` says why not.
    bool ValidatePlugin(int index, QString* problem = nullptr);
    // Binds the exports for use; true at once when already bound.
    bool LoadPluginLibrary(int index);
    // Frees a bound library unless one of its pages still stands.
    void UnloadPluginLibrary(int index);
    // Runs the plug-in; false when its library cannot be bound. A library bound before the run
    // stays bound; one bound for the run is freed after it when the plug-in asks for that.
    bool ExecutePlugin(void* window, int databaseId, int index, const QString& objectName);
    // Shows the plug-in's options; the library stays bound.
    bool ExecuteOptions(int index);
    // Builds, refreshes or releases a plug-in's controls on a page. Create records the page in
    // TabSheets even when the library cannot be bound; Destroy drops it from there. False when
    // the entry was not called.
    bool CallPageEntry(int index, PluginPageCall call, void* window, int databaseId, const QString& objectName,
                       void* page);

    // A plug-in whose library may be in use until the program ends (a tab page, or one kept
    // loaded after runs) is only marked Removed; any other goes at once, with its menu node.
    void DeletePlugin(int index);
    void DeleteRegistration(PluginRegistration* registration);
    // Forgets every registration and the whole menu tree.
    void DeleteAll();

    // The file's layout: the menu tree (plug-in nodes with their records), then the records of
    // tab-page plug-ins and tools of object windows.
    QByteArray SaveToBytes();
    // Replaces everything by the bytes' plug-ins and checks each library. Answers a warning for
    // damaged data (empty when whole); what was read whole is kept.
    QString LoadFromBytes(const QByteArray& bytes);
    kito::Result<> SavePlugins(const QString& fileName);
    // No file: no plug-ins. A damaged file is copied aside; the answer is the one warning.
    QString LoadPlugins(const QString& fileName);
    // The plug-ins of the last reading whose libraries cannot be loaded, one line each naming
    // the plug-in, its file and why; they stay in the list, switched off.
    const QStringList& LoadProblems() const { return m_loadProblems; }

    kito::TkitoMemoryTree& MenuTree() { return m_tree; }
    static TjxPluginTreeItem* Item(const kito::TkitoMemoryNode* node);
    // Adds a node under parent (the root when null) holding a new item.
    kito::TkitoMemoryNode* AddTreeItem(kito::TkitoMemoryNode* parent, const TjxPluginTreeItem& item);
    // Registers every plug-in library ("*.vxl", by name) of the folder that is not registered
    // yet; the common commands among them go at the end of the menu's top level. Libraries
    // that fail to load are left out. Answers how many were registered.
    int RegisterInstalledPlugins(const QString& folder);
    // The node of a plug-in's item, depth first from the root; null when it has none.
    kito::TkitoMemoryNode* FindTreeNode(const PluginRegistration* registration) const;

    // The manager's copy of the environment, handed to every call by value.
    const TjxPluginEnvironment& Environment() const { return m_environment; }
    void setEnvironment(const TjxPluginEnvironment& environment) { m_environment = environment; }
    // PNG images of the plug-ins, by ImageIndex.
    const QList<QByteArray>& Images() const { return m_images; }

private:
    std::unique_ptr<PluginRegistration> newRegistration();
    void readImage(PluginRegistration& registration, QLibrary& library);
    void removeAt(int index);
    void dropNodes(const std::vector<kito::TkitoMemoryNode*>& nodes);
    void saveTreeItem(kito::TkitoMemoryNode* node, QDataStream& stream);
    void loadTreeItem(kito::TkitoMemoryNode* node, QDataStream& stream);
    void freeTreeItem(kito::TkitoMemoryNode* node);

    std::vector<std::unique_ptr<PluginRegistration>> m_registrations;
    kito::TkitoMemoryTree m_tree;
    TjxPluginEnvironment m_environment{};
    QList<QByteArray> m_images;
    quint64 m_nextKey = 1;
    bool m_loading = false;
    QStringList m_loadProblems;
};

// A check that runs before any library of a plug-in is loaded into the program: the reason it
// must not be loaded, empty when it may. The program checks in a process of its own, so that a
// library whose loading ends a process (it aborts, or needs a runtime loaded first) cannot end
// the program. None is set at first: libraries load without a check.
using PluginLoadCheck = std::function<QString(const QString& fileName)>;
void setPluginLoadCheck(PluginLoadCheck check);
// Loads the library in this process, as the manager would, and looks for the plug-in entries:
// why it is no plug-in of this program, empty when it is one. What the separate check runs.
QString CheckPluginLibrary(const QString& fileName);

// The program's one manager.
TjxPluginManager& PluginManager();

// Reads and writes one registration record of "Plugins.dat" (texts as UTF-8 with a 32-bit
// byte count). A read past the end of the data sets the stream's status.
void WritePluginRecord(QDataStream& stream, const PluginRegistration& registration);
void ReadPluginRecord(QDataStream& stream, PluginRegistration& registration);

} // namespace shell
