#pragma once
// The triggers of one table or view as a tree under the six type nodes (a trigger that fires
// for several actions is under each of them; an inactive one greyed), the definition of the
// selected trigger previewed 600 ms after the selection rests, and New, Edit, Drop and switching
// a trigger active or inactive. Drops and switches run through the compile dialog; New and
// Edit open the trigger editor through the editor registry. UI thread only.
#include "editors/TableFrameStates.h"

#include <QFrame>

class QAction;
class QLabel;
class QMenu;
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

class TTriggersFrame : public QFrame {
    Q_OBJECT
public:
    explicit TTriggersFrame(QWidget* parent = nullptr);

    static constexpr int ActiveImage = 5;
    static constexpr int InactiveImage = 38;
    // Node data: the type code (1-6) under Qt::UserRole, the image under UserRole + 1.
    static constexpr int TypeRole = Qt::UserRole;
    static constexpr int ImageRole = Qt::UserRole + 1;

    shell::TjxTreeView* TriggersTV = nullptr;
    QLabel* DefinitionCaption = nullptr;
    sql::TEditFrame* EditFm = nullptr;
    QTimer* PreviewTimer = nullptr;
    QMenu* TriggersMenu = nullptr;

    void SetDatabase(model::TjxDatabase* database);
    model::TjxDatabase* database() const { return m_database; }
    QString tableName() const { return m_table; }
    // Reloads the tree; false when the triggers could not be read.
    bool ShowTriggers(const QString& table, model::TjxDatabase* database);
    QString GetSelectedTrigger() const;
    QTreeWidgetItem* typeNode(int typeCode) const;
    void Preview();

    void LoadState(model::TaggedStream& stream);
    void SaveState(model::TaggedStream& stream) const;
    void RestoreState();
    void UpdateMenu();

    void NewTrigger();
    void EditTrigger();
    bool DropTrigger();
    bool SwitchActivity();
    QAction* command(const QString& name) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* addCommand(const QString& name, const QKeySequence& key, const std::function<void()>& run);
    void selectionChanged();
    QTreeWidgetItem* findPlace(const TreeNodePlace& place) const;

    model::TjxDatabase* m_database = nullptr;
    QString m_table;
    QSplitter* m_splitter = nullptr;
    QWidget* m_definitionPanel = nullptr;
    QString m_captionText;
    int m_focus = 0;
    TriggersFrameState m_state;
};

void CreateTriggersFrame(TTriggersFrame*& frame, QWidget* panel, model::TaggedStream* state, const QString& table,
                         model::TjxDatabase* database);
void FreeTriggersFrame(TTriggersFrame*& frame, model::TaggedStream* state);

} // namespace editors
