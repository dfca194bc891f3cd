#pragma once
// The index dialog: a new index of a table, or the change of an existing one, compared with the
// index as it was loaded (re-created when its columns, their order, direction or uniqueness
// changed, else switched active or inactive), only while the index is still stored as it was
// loaded: a change another connection committed meanwhile is asked about first. An index that a constraint owns, or an expression
// index, only shows itself: the dialog cannot re-create it. Modal, UI thread only; the database
// must outlive it.
#include "editors/IndexSteps.h"
#include "model/LoadedDefinitions.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace model {
class TjxDatabase;
}
namespace shell {
class TFieldsAddFrame;
class TOkCancelFrame;
} // namespace shell

namespace editors {

class TIndexForm : public QDialog {
    Q_OBJECT
public:
    explicit TIndexForm(model::TjxDatabase& database, QWidget* parent = nullptr);
    ~TIndexForm() override;

    // A given name is proposed unchanged; without one, a unique one comes from the template.
    void ExecuteNew(const QString& table, const QString& name = {});
    // An index that is not found leaves the name empty and editable, with nothing kept.
    void ExecuteEdit(const QString& table, const QString& index);

    bool editing() const { return m_editing; }
    bool readOnly() const { return m_readOnly; }
    QString tableName() const { return m_table; }
    IndexEdits edits() const;

    // OK: checks name and columns, compiles what changed, closes when that succeeded.
    void OkClick();

private:
    void setReadOnly();
    bool compile();

    model::TjxDatabase& m_database;
    QString m_table;
    bool m_editing = false;
    bool m_readOnly = false;
    KeptIndex m_kept;
    // The index as read when the dialog opened: an edit compiles only while it is still stored so.
    model::LoadedDefinitions m_definitions;
    QLineEdit* m_name = nullptr;
    shell::TFieldsAddFrame* m_fields = nullptr;
    QCheckBox* m_unique = nullptr;
    QCheckBox* m_active = nullptr;
    QComboBox* m_order = nullptr;
    shell::TOkCancelFrame* m_buttons = nullptr;
    QMetaObject::Connection m_focusWatch;
};

} // namespace editors
