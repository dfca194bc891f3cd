#pragma once
// What depends on one object and what it depends on, as two trees grouped by object kind
// (Tables, Views, Procedures, Triggers, Exceptions) with the columns involved under each object,
// a DDL preview of the selected object after the selection has rested 500 ms, and Enter or a
// double click opening the object's editor through the editor registry. Changes nothing in the
// database. UI thread only.
#include "editors/TableFrameStates.h"
#include "model/ObjectCodes.h"

#include <QFrame>

class QLabel;
class QSplitter;
class QTimer;
class QTreeWidgetItem;

namespace model {
class TjxDatabase;
}

namespace sql {
class TEditFrame;
}

namespace shell {
class TjxTreeView;
}

namespace editors {

class TDependenceFrame : public QFrame {
    Q_OBJECT
public:
    TDependenceFrame(DependenceMode mode, QWidget* parent = nullptr);

    // The image of an object node's group is kept under Qt::UserRole.
    static constexpr int ImageRole = Qt::UserRole;
    static constexpr int ColumnImage = 9;

    shell::TjxTreeView* FirstTV = nullptr;
    shell::TjxTreeView* SecondTV = nullptr;
    QLabel* FirstCaption = nullptr;
    QLabel* SecondCaption = nullptr;
    QLabel* DefinitionCaption = nullptr;
    sql::TEditFrame* EditFm = nullptr;
    QTimer* PreviewTimer = nullptr;

    DependenceMode mode() const { return m_mode; }
    void SetDatabase(model::TjxDatabase* database);
    void ShowDependencies(model::TjxDatabase* database, const QString& name, model::TjxDependencyKind kind);
    // The tree that had the focus last.
    shell::TjxTreeView* activeTree() const { return m_activeTree; }
    void setActiveTree(shell::TjxTreeView* tree);
    // One timer tick: previews the active tree's selected object unless it is shown already.
    void Preview();
    // Opens the editor of the active tree's selected object (or of a selected column's object).
    void OpenSelected();
    QString shownObject() const { return m_shownName; }

    void LoadState(model::TaggedStream& stream);
    void SaveState(model::TaggedStream& stream) const;
    void RestoreState();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    shell::TjxTreeView* createTree(QWidget* panel, const QString& name, QLabel*& caption);
    void fillTree(shell::TjxTreeView* tree, QLabel* caption, bool dependents);
    void selectionChanged(shell::TjxTreeView* tree);
    static QTreeWidgetItem* objectNodeOf(QTreeWidgetItem* node);
    static QTreeWidgetItem* findPlace(shell::TjxTreeView* tree, const TreeNodePlace& place);
    DependenceTreeState treeState(shell::TjxTreeView* tree) const;
    void applyTreeState(shell::TjxTreeView* tree, const DependenceTreeState& state, bool expansionOnly);

    DependenceMode m_mode;
    model::TjxDatabase* m_database = nullptr;
    QString m_name;
    model::TjxDependencyKind m_kind = model::TjxDependencyKind::None;
    QSplitter* m_vertical = nullptr;
    QSplitter* m_horizontal = nullptr;
    QWidget* m_firstPanel = nullptr;
    QWidget* m_secondPanel = nullptr;
    QWidget* m_definitionPanel = nullptr;
    shell::TjxTreeView* m_activeTree = nullptr;
    int m_focus = 0;
    QString m_shownName;
    int m_shownImage = 0;
    DependenceFrameState m_state;
    bool m_hasState = false;
};

void CreateDependenceFrame(TDependenceFrame*& frame, QWidget* panel, model::TaggedStream* state, DependenceMode mode,
                           model::TjxDependencyKind kind, const QString& name, model::TjxDatabase* database);
void FreeDependenceFrame(TDependenceFrame*& frame, model::TaggedStream* state);

} // namespace editors

namespace editors {

// The same for an editor that keeps the frame's state as one block of its window state.
void CreateDependenceFrameFromBlock(TDependenceFrame*& frame, QWidget* panel, const QByteArray& block,
                                    DependenceMode mode, model::TjxDependencyKind kind, const QString& name,
                                    model::TjxDatabase* database);
// Leaves the block as it was when there is no frame.
void FreeDependenceFrameToBlock(TDependenceFrame*& frame, QByteArray& block);
// A page panel whose layout takes the frame of the page.
QWidget* CreatePagePanel(QWidget* parent, const QString& name);

} // namespace editors
