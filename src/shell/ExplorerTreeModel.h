#pragma once
// The Databases tree of the explorer: server nodes (when shown), database nodes, their object
// groups filled from the database's name caches, and the sub-object folders of tables.
// Nodes are found by the database they belong to, never by position. Core code: the window
// maps images to icons and drives connection; loading reports progress through a callback.
#include "model/ObjectKind.h"
#include "ExplorerNode.h"

#include <QAbstractItemModel>
#include <QMimeData>
#include <QStringList>
#include <functional>

namespace model {
class TjxRegisteredDatabases;
}

namespace shell {

class ExplorerTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role { ImageRole = Qt::UserRole + 1, BoldRole, CountRole, KindRole, RedRole };

    explicit ExplorerTreeModel(QObject* parent = nullptr);
    ~ExplorerTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Re-ordering by drag and drop: a node dropped onto a sibling moves in front of it. The drop
    // is a copy action to the view, so that the view never removes the dragged rows itself.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    // The live node a drag from this model carries; null for other data or a node gone since.
    ExplorerNode* draggedNode(const QMimeData* data) const;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    // After a database node moved in front of another: the registrations follow.
    std::function<void(model::TjxDatabase* moved, model::TjxDatabase* before)> onDatabaseMoved;

    ExplorerNode* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(const ExplorerNode* node) const;
    ExplorerNode& root() { return m_root; }

    // The hint over a database node: alias, connection string, user, role and character set,
    // one per line.
    static QString DatabaseHint(const model::TjxDatabase& database);
    // Server names of connection strings: "(Local)" for a local path, else the host.
    static QString serverNameOf(const QString& connectionString);
    // Built-in captions of the groups of types 0 to 8, in object type order.
    static QStringList groupCaptions();
    // The object types of a database node's groups in tree order: types 0 to 8, then PSQL
    // functions and packages.
    static const QList<int>& groupTypes();
    // The captions new group nodes get; the window hands in its localised texts for types 0-8.
    QString groupCaption(int objectType) const;
    void setGroupCaptions(const QStringList& captions);

    bool serversShown() const { return m_serversShown; }
    ExplorerLevels levels() const { return ExplorerLevels::of(m_serversShown); }
    // Rebuilds every database node at the root or under its server; connected ones are built.
    void ShowServerNodes(model::TjxRegisteredDatabases& databases);
    void HideServerNodes(model::TjxRegisteredDatabases& databases);
    ExplorerNode* FindServerNode(const QString& serverName) const;
    ExplorerNode* FindDatabaseNode(const model::TjxDatabase* database) const;
    ExplorerNode* GetGroupNode(const model::TjxDatabase* database, int objectType) const;

    // System domains, tables, triggers and roles go under a "System objects" node, the
    // database node's child after its groups, while this is on (the SeparateSystemObjects option).
    bool showSystemNodes() const { return m_showSystemNodes; }
    void setShowSystemNodes(bool show) { m_showSystemNodes = show; }
    // Null when the database is not connected; made (with its three folders) when missing.
    ExplorerNode* GetSystemNode(model::TjxDatabase* database);
    // The system node when present, never made.
    ExplorerNode* FindSystemNode(const model::TjxDatabase* database) const;
    // After the option changed: drops the system nodes and builds every connected database again.
    void RebuildSystemNodes(model::TjxRegisteredDatabases& databases, bool show);
    // Object nodes carry the objects' descriptions only while this is on (the
    // ShowObjectDescriptions option); sub-objects always carry their type or columns.
    bool showObjectDescriptions() const { return m_showObjectDescriptions; }
    void setShowObjectDescriptions(bool show) { m_showObjectDescriptions = show; }
    // After an editor saved a description: the object's node in its group gets it on one line.
    void SetObjectDescription(const model::TjxDatabase* database, const QString& name, const QStringList& lines,
                              int objectType);
    // Domains and tables at object level whose name begins with "RDB$" are drawn red.
    bool isDrawnRed(const ExplorerNode& node) const;

    // Moves a node in front of a sibling (same parent); false when they are no siblings or the
    // node already stands right before the target.
    bool MoveNodeBefore(ExplorerNode* node, ExplorerNode* target);

    // Adds a node (image from the connection state) under the database's server when servers
    // are shown (making the server node when new), else at the root before `position`.
    ExplorerNode* AddDatabaseNode(model::TjxDatabase* database, int position = -1);
    void RemoveDatabaseNode(const model::TjxDatabase* database);
    // After the registration was edited: the database's node takes its (new) alias.
    void DatabaseAliasChanged(const model::TjxDatabase* database);
    // Deletes the groups of the database node and gives it the disconnected image.
    void ClearDatabaseNode(const model::TjxDatabase* database);

    // Progress of loading: the text to show; called every few objects so the window can
    // let the message loop run.
    std::function<void(const QString& text)> onProgress;
    // After a group was read again: the open windows of that kind follow it.
    std::function<void(model::ObjectKind kind, model::TjxDatabase* database)> onGroupReloaded;
    // Adds the missing groups, loads every group and marks the node connected.
    void BuildDatabaseNode(model::TjxDatabase* database);
    void AddGroupNode(model::TjxDatabase* database, int objectType);
    // Reads the group's names again from the server and refills it. External and PSQL
    // functions come from one list, so either reload refills both groups.
    void ReloadGroup(model::ObjectKind kind, model::TjxDatabase* database);
    // Fills a group from the database's cache as it stands.
    void FillGroup(ExplorerNode& group, model::TjxDatabase* database, int objectType);

    // After a create or a drop; the answer is the new node's index, or that of the node that
    // already lists the name (invalid when no group).
    QModelIndex AddObjectNode(const QString& name, model::ObjectKind kind, model::TjxDatabase* database);
    void DeleteObjectNode(const QString& name, model::ObjectKind kind, model::TjxDatabase* database);
    // Removes one node with what lies below it (a table's field, index or constraint after a drop).
    void DeleteNode(ExplorerNode* node) { removeNode(node); }

    // The expanded nodes and the selected one below the database, with the nodes on their
    // paths, in tree order (ExplorerStateCodec.h); the window gives the expanded state and the
    // selection and receives them back on restore.
    QByteArray SaveExplorerState(const model::TjxDatabase* database,
                                 const std::function<bool(const ExplorerNode&)>& isExpanded,
                                 const ExplorerNode* selected = nullptr) const;
    // Calls expand for every expanded node of the state found again (same captions down the
    // path), then select for the selected node when it is found.
    void RestoreExplorerState(const model::TjxDatabase* database, const QByteArray& state,
                              const std::function<void(ExplorerNode&)>& expand,
                              const std::function<void(ExplorerNode&)>& select = {}) const;

private:
    void insertNode(ExplorerNode& parent, int position, std::unique_ptr<ExplorerNode> node);
    void removeChildren(ExplorerNode& parent);
    void appendNodes(ExplorerNode& parent, std::vector<std::unique_ptr<ExplorerNode>> nodes);
    void removeNode(ExplorerNode* node);
    void changed(ExplorerNode* node);
    std::unique_ptr<ExplorerNode> makeObjectNode(const QString& name, const QString& description, int image,
                                                 model::TjxDatabase* database);
    void addTableSubobjects(ExplorerNode& table, model::TjxDatabase* database);
    void loadGroupCache(int objectType, model::TjxDatabase* database);
    void refillGroup(ExplorerNode& group, model::TjxDatabase* database, int objectType);
    void rebuildDatabases(model::TjxRegisteredDatabases& databases);

    bool contains(const ExplorerNode* node) const;
    ExplorerNode* systemChild(model::TjxDatabase* database, int objectType);

    ExplorerNode m_root;
    QStringList m_groupCaptions = groupCaptions();
    bool m_serversShown = false;
    bool m_showSystemNodes = false;
    bool m_showObjectDescriptions = true;
    int m_loadedCount = 0;
};

} // namespace shell
