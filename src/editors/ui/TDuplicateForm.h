#pragma once
// "Duplicate object...": the object and its sub-objects extracted from the source database and
// rewritten for the new name, shown in a tree (sub-objects tickable and renamable, each with its
// statement), compiled on OK into the source or another connected database. Choosing another
// database reads the object again, so sub-object names are made unique against that database.
// UI thread only.
#include "editors/DuplicatePlan.h"

#include <QDialog>
#include <optional>

class QTreeWidgetItem;

namespace kito {
class TkitoEnhTreeView;
class TkitoImageComboBox;
}

namespace model {
class TjxDatabase;
}
namespace sql {
class TEditFrame;
}

namespace editors {

class TDuplicateForm : public QDialog {
    Q_OBJECT
public:
    explicit TDuplicateForm(QWidget* parent = nullptr);

    // Extracts the object; extraction errors propagate as exceptions.
    void Prepare(DuplicateKind kind, const QString& name, const QString& newName, model::TjxDatabase& database);
    // Compiles the root and every ticked sub-object on the target; closes with OK on success.
    void OkClick();
    void selectTarget(model::TjxDatabase* database);

    // Only sub-object nodes carry a check box: a click on it (once the node is selected) or Space
    // ticks or unticks it; ticked nodes are compiled with the root.
    kito::TkitoEnhTreeView* tree() const { return m_tree; }
    kito::TkitoImageComboBox* databases() const { return m_databases; }
    sql::TEditFrame* statementView() const { return m_edit; }
    const DuplicatePlan* plan() const { return m_plan ? &*m_plan : nullptr; }

private:
    void extract();
    void fillTree();
    void itemChanged(QTreeWidgetItem* item);
    void toggleTick(QTreeWidgetItem* item);
    void showStatement(QTreeWidgetItem* item);

    DuplicateKind m_kind = DuplicateKind::Table;
    QString m_name;
    QString m_newName;
    model::TjxDatabase* m_source = nullptr;
    model::TjxDatabase* m_target = nullptr;
    std::optional<DuplicatePlan> m_plan;
    kito::TkitoEnhTreeView* m_tree = nullptr;
    sql::TEditFrame* m_edit = nullptr;
    kito::TkitoImageComboBox* m_databases = nullptr;
    bool m_filling = false;
};

// Opens the dialog; true when the duplicate was compiled and committed. An extraction error is
// shown in an error box and the dialog is not shown.
bool DuplicateObjectDialog(model::ObjectKind kind, const QString& name, const QString& newName,
                           model::TjxDatabase* database);

} // namespace editors
