#pragma once
// The modal editor of one domain: writes CREATE DOMAIN for a new one, and for an existing one
// hands its values to the definition, which yields the ALTER DOMAIN and COMMENT ON steps.
// Every edit marks the window modified; a successful compile reloads the domain, so later
// compiles start from what the server holds. UI thread only.
#include "editors/DomainDDL.h"
#include "model/LoadedDefinitions.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTreeWidget;

namespace model {
class TjxDatabase;
}
namespace sql {
class TSQLMemo;
}

namespace editors {

class TDomainForm : public QDialog {
    Q_OBJECT
public:
    explicit TDomainForm(model::TjxDatabase& database, QWidget* parent = nullptr);
    ~TDomainForm() override;

    // False (with the loader's message shown) when the domain cannot be loaded.
    bool OpenExisting(const QString& domain);
    void OpenNew();

    DomainEdits edits() const;
    QString CreateDomainText() const;
    bool isModified() const { return m_modified; }
    bool descriptionSaved() const { return m_descriptionSaved; }
    // True once a compile or description save succeeded in this window.
    bool compiledOnce() const { return m_compiledOnce; }
    // The domain's name as the server holds it after the last successful compile.
    QString domainName() const { return m_objectName; }

public slots:
    bool Compile();
    bool SaveDescription();

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    static model::DefinitionKey domainKey(const QString& name, model::DefinitionPart part);
    void buildControls();
    QWidget* buildArrayPage();
    void fillLists();
    void TypeCChange();
    void LenEChange();
    void CharSetCChange();
    void SubTypeChange();
    void ArraySelectionChange();
    void PageChange(int index);
    void showEdits(const DomainEdits& edits);
    void fillUsage();
    // Whether a column based on the domain holds a value in some row.
    bool usedWithValues();
    void markModified();
    bool compileNew();
    bool compileChanges();
    void compiled(const QString& name);
    bool reload(const QString& name);
    bool askToSave();
    QString formatName(const QString& name) const;
    bool caseSensitiveNames() const;

    model::TjxDatabase& m_database;
    std::unique_ptr<model::TnoxIB_FieldDef> m_definition;
    // The stored domain and description as read with the loaded copy.
    model::LoadedDefinitions m_definitions;
    bool m_existing = false;
    bool m_modified = false;
    bool m_descriptionSaved = true;
    bool m_compiledOnce = false;
    bool m_loading = false;
    bool m_closing = false;
    QString m_objectName;

    QLineEdit* m_name = nullptr;
    QComboBox* m_type = nullptr;
    QLabel* m_lengthLabel = nullptr;
    QSpinBox* m_length = nullptr;
    QLabel* m_scaleLabel = nullptr;
    QSpinBox* m_scale = nullptr;
    QLabel* m_subTypeLabel = nullptr;
    QSpinBox* m_subType = nullptr;
    QLabel* m_subTypeText = nullptr;
    QLabel* m_segmentLabel = nullptr;
    QSpinBox* m_segment = nullptr;
    QLabel* m_charsetLabel = nullptr;
    QComboBox* m_charset = nullptr;
    QLabel* m_collationLabel = nullptr;
    QComboBox* m_collation = nullptr;
    QCheckBox* m_notNull = nullptr;
    QTabWidget* m_pages = nullptr;
    QPlainTextEdit* m_description = nullptr;
    sql::TSQLMemo* m_default = nullptr;
    sql::TSQLMemo* m_check = nullptr;
    QWidget* m_arrayPage = nullptr;
    QTableWidget* m_array = nullptr;
    QPushButton* m_addDimension = nullptr;
    QPushButton* m_deleteDimension = nullptr;
    QSpinBox* m_lower = nullptr;
    QSpinBox* m_upper = nullptr;
    QPlainTextEdit* m_ddl = nullptr;
    QWidget* m_usagePage = nullptr;
    QTreeWidget* m_usage = nullptr;
};

} // namespace editors
