#pragma once
// The constraint dialog: a new primary key, unique, foreign key or check constraint of a table,
// or the replacement of an existing one (dropped, then added with the new definition). Only the
// page active when OK is pressed counts. A failed compile leaves the dialog open with its input.
// Modal, UI thread only; the database must outlive it.
#include "editors/ConstraintSteps.h"
#include "model/LoadedDefinitions.h"
#include "model/TjxConstraintInfo.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace model {
class TjxDatabase;
}
namespace shell {
class TFieldsAddFrame;
class TOkCancelFrame;
} // namespace shell
namespace sql {
class TSQLMemo;
}

namespace editors {

class TConstraintForm : public QDialog {
    Q_OBJECT
public:
    explicit TConstraintForm(model::TjxDatabase& database, QWidget* parent = nullptr);

    // Fill the controls; exec() then shows the dialog.
    void ExecuteNew(const QString& table);
    void ExecuteEdit(const QString& name, const model::TjxConstraintInfo& constraint);

    bool editing() const { return !m_oldName.isEmpty(); }
    QString tableName() const { return m_table; }
    ConstraintPage activePage() const;
    // The active page's controls as edits.
    ConstraintEdits edits() const;

    // OK: checks the active page, compiles, and closes the dialog when the compile succeeded.
    void OkClick();
    // Loads the chosen foreign table's columns into the referenced-column picker.
    void ForeignTableChange();

private:
    QWidget* buildKeyPage();
    QWidget* buildForeignPage();
    QWidget* buildCheckPage();
    QLineEdit* nameEdit(const char* objectName);
    shell::TFieldsAddFrame* picker(const char* objectName, const QString& caption);
    void fillForeignTables();
    void showOnly(ConstraintPage page);
    // A new key's proposed name follows the Primary/Unique choice until the user types one.
    void KeyKindChange();
    bool compile();

    model::TjxDatabase& m_database;
    QString m_table;
    QString m_oldName;
    // The constraint as loaded (editing), or the names a new one must avoid.
    ConstraintEdits m_stored;
    model::TjxConstraintInfo m_storedInfo;
    // What the catalogue held of the constraint when it was read.
    model::LoadedDefinitions m_definitions;
    QStringList m_existingNames;
    QTabWidget* m_pages = nullptr;
    QLineEdit* m_keyName = nullptr;
    shell::TFieldsAddFrame* m_keyFields = nullptr;
    QRadioButton* m_primary = nullptr;
    QRadioButton* m_unique = nullptr;
    QLineEdit* m_foreignName = nullptr;
    QComboBox* m_foreignTable = nullptr;
    shell::TFieldsAddFrame* m_ownFields = nullptr;
    shell::TFieldsAddFrame* m_referencedFields = nullptr;
    QComboBox* m_deleteRule = nullptr;
    QComboBox* m_updateRule = nullptr;
    QLineEdit* m_checkName = nullptr;
    sql::TSQLMemo* m_checkText = nullptr;
    shell::TOkCancelFrame* m_buttons = nullptr;
};

} // namespace editors
