#pragma once
// The Project tab of the explorer: the registered databases as root nodes, then the user's own
// root folders with their folders and user items (named SQL texts kept in "Orvandale.prv").
// The tree after the database nodes is kept as node records in the data file.
#include <QByteArray>
#include <QObject>
#include <functional>

class QAction;
class QAbstractItemModel;
class QMimeData;
class QStandardItem;
class QStandardItemModel;
class QTreeView;
class QWidget;

namespace model {
class TjxDatabase;
class TjxRegisteredDatabases;
} // namespace model

namespace shell {

struct ExplorerNode;

class ProjectTreeController : public QObject {
    Q_OBJECT
public:
    enum Image { ConnectedDatabaseImage = 0, IndexImage = 10, FolderImage = 13, UserItemImage = 18,
                 DisconnectedDatabaseImage = 22 };
    enum Role { ImageRole = Qt::UserRole + 1, DatabaseRole, OffsetRole, PartShownRole };

    struct Hooks {
        std::function<void()> saveEnvironment;                       // after every change
        std::function<void(model::TjxDatabase*)> connectDatabase;    // Enter on a disconnected database
        std::function<QString()> itemsFolder;                        // where "Orvandale.prv" lives
        std::function<int()> databaseLevel;                          // 1 while servers are shown
        std::function<ExplorerNode*(const QMimeData*)> objectsNode;  // the Databases-tree node a drag carries
    };

    ProjectTreeController(model::TjxRegisteredDatabases& databases, QTreeView& tree, QWidget& actionsOwner,
                          Hooks hooks);

    // Rebuilds the database root nodes in registration order, keeping the folders after them.
    void refreshDatabaseRoots();
    // Replaces the root folders by the trees of a section; the database nodes stay.
    void LoadProjectTree(const QByteArray& section);
    // The node records after the database nodes; each connected database's part goes to its
    // registration. A tree too large for one section keeps the
    // copy saved before; the user is told once.
    QByteArray SaveProjectTree();

    QStandardItemModel& model() { return *m_model; }
    QTreeView& tree() { return m_tree; }
    QAction* newFolderAction() const { return m_newFolder; }
    QAction* newSubFolderAction() const { return m_newSubFolder; }
    QAction* removeAction() const { return m_remove; }
    QAction* fromClipboardAction() const { return m_fromClipboard; }
    QAction* toClipboardAction() const { return m_toClipboard; }

    // Stores a text as a user item below a folder, or in place of an item's text (asked first).
    bool StoreUserItem(const QString& text, QStandardItem* target);
    // Stores a new text for a user item (the old record marked replaced); false, with the
    // user told, when the file cannot be written.
    bool replaceItemText(QStandardItem* item, const QString& text);
    // The text of a user item node.
    QString userItemText(const QStandardItem* item) const;
    // Double click and Enter: opens a user item, connects a disconnected database.
    void activate(QStandardItem* item);
    void updateActions();

    // Find: the next node after `last` in tree order (wrapping) whose caption holds the text,
    // case ignored, at any level; null when the walk comes back to `start` (null: no selection).
    QStandardItem* findNext(const QString& text, const QStandardItem* start, const QStandardItem* last) const;
    // Makes the node current with its ancestors expanded.
    void selectItem(QStandardItem* item);

    // Drops on a folder or user item: a node of the Databases tree below group level is copied
    // with its subtree (only into its own database's part); the Project tree's own selection
    // moves below a folder of the same part; text selected in a SQL editor becomes a user item. `source` is the drag's source object.
    bool canDrop(const QMimeData* data, const QObject* source, const QStandardItem* target) const;
    bool drop(const QMimeData* data, const QObject* source, QStandardItem* target);
    // The database whose part holds the node; none for the free folders.
    model::TjxDatabase* databaseBelow(const QStandardItem* item) const;
    // Whether a drag comes from a SQL editor control.
    static bool isSqlEditor(const QObject* source);

private:
    QStandardItem* selectedItem() const;
    int levelOf(const QStandardItem* item) const;
    bool isDatabaseNode(const QStandardItem* item) const;
    bool isOwnTree(const QObject* source) const;
    bool canMove(const QStandardItem* moved, const QStandardItem* target) const;
    QStandardItem* addFolder(QStandardItem* parent);
    void newFolder();
    void newSubFolder();
    void removeSelected();
    void pasteFromClipboard();
    void copyToClipboard();
    void changed();
    void writeNodes(QByteArray& out, const QStandardItem* item, int level) const;
    // Whether records stay within one section; tells the user once when they do not.
    bool fits(const QByteArray& records);
    // Puts the shown part of each connected database into its registration.
    void keepDatabaseSubtrees();
    QString removeCaption(const QStandardItem* item) const;

    model::TjxRegisteredDatabases& m_databases;
    QTreeView& m_tree;
    Hooks m_hooks;
    QStandardItemModel* m_model;
    QAction* m_newFolder;
    QAction* m_newSubFolder;
    QAction* m_remove;
    QAction* m_fromClipboard;
    QAction* m_toClipboard;
    QByteArray m_lastSaved;
    bool m_toldTooLarge = false;
};

} // namespace shell
