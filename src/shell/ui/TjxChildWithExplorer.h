#pragma once
// An object window with a messages pane and a dockable "Explorer Window" (left or right)
// holding the tree of the object's parts; the base of the table and procedure editors, which
// build and fill the tree. The tree is built only once it is shown.
#include "TjxChildWithError.h"

#include <QMetaType>
#include <QString>

class QTreeWidgetItem;

namespace shell {

class TjxTreeView;

// The record of one tree node: name, the text shown in brackets after level-2 captions, the
// kind (an explorer image number) and one integer for the editor's own use.
struct TExplObject {
    QString name;
    QString text;
    int kind = 0;
    int data = 0;
};

class TjxChildWithExplorer : public TjxChildWithError {
    Q_OBJECT
public:
    explicit TjxChildWithExplorer(QWidget* parent = nullptr);

    QDockWidget* ExplorerWindow() const { return m_explorerWindow; }
    TjxTreeView* ObjectExplorer() const { return m_objectExplorer; }
    bool ExplorerBuilt() const { return m_explorerBuilt; }

    void SetObjectName(const QString& name) override;
    virtual void RefreshExplorer();
    virtual void BuildExplorer();
    virtual void RefreshExplorerNode(QTreeWidgetItem* node);

    QTreeWidgetItem* GetRootNode() const;
    QTreeWidgetItem* GetGroupNode(int index) const;
    // Adds a node carrying its record; a null parent adds a top-level node.
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const TExplObject& record);
    static TExplObject RecordOf(const QTreeWidgetItem* node);

protected:
    void FormShow() override;
    void FormActivate() override;

private:
    QDockWidget* m_explorerWindow;
    TjxTreeView* m_objectExplorer;
    bool m_explorerBuilt = false;
};

} // namespace shell

Q_DECLARE_METATYPE(shell::TExplObject)
