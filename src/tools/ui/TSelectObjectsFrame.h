#pragma once
// The dual list of the extract wizard: the available objects of one kind and the chosen ones,
// moved by the four buttons, double clicks and drags between the lists. The selection is a
// list of (name, kind) values owned by the frame that survives switching kinds and is emptied
// when another database is set. Names are read without system objects through the database's
// main connection.
#include "tools/ExtractWizardRules.h"

#include <QWidget>

class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace model {
class TjxDatabase;
}

namespace tools {

class TSelectObjectsFrame : public QWidget {
    Q_OBJECT
public:
    explicit TSelectObjectsFrame(QWidget* parent = nullptr);

    void SetDatabase(model::TjxDatabase* database);
    model::TjxDatabase* Database() const { return m_database; }
    // Reads the names of the kind and shows them; false (lists left empty) when they cannot be
    // read. LoadNames shows given names (what LoadObjects does after the read).
    bool LoadObjects(int kind);
    void LoadNames(int kind, const QStringList& names);
    int Kind() const { return m_kind; }

    QStringList GetSelectedNames(int kind) const { return m_selection.GetSelectedNames(kind); }
    bool IsSelected(const QString& name, int kind) const { return m_selection.IsSelected(name, kind); }
    const ObjectSelection& Selection() const { return m_selection; }
    void ClearSelection();
    void MoveToSelected(bool all);
    void MoveToAvailable(bool all);

    QTreeWidget* Available() const { return m_available; }
    QTreeWidget* Selected() const { return m_selected; }
    QToolButton* SelectB() const { return m_select; }
    QToolButton* SelectAllB() const { return m_selectAll; }
    QToolButton* RemoveB() const { return m_remove; }
    QToolButton* RemoveAllB() const { return m_removeAll; }

signals:
    // After every change of the selection.
    void changed();

private:
    QTreeWidgetItem* addItem(QTreeWidget* list, const QString& name, int kind);
    void ShowSelected();
    void UpdateButtons();
    void highlight(QTreeWidget* list, int row);

    model::TjxDatabase* m_database = nullptr;
    int m_kind = 0;
    ObjectSelection m_selection;
    QTreeWidget* m_available = nullptr;
    QTreeWidget* m_selected = nullptr;
    QToolButton* m_select = nullptr;
    QToolButton* m_selectAll = nullptr;
    QToolButton* m_remove = nullptr;
    QToolButton* m_removeAll = nullptr;
};

} // namespace tools
