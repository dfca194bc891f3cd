#pragma once
// The column dialog: creates a table with its first column (new table), adds a column or edits
// one, with an optional primary key, description and auto-increment objects. It reads its
// controls into ColumnEdits, builds the steps with the editors' DDL rules and runs them through
// the compile dialog; a failed compile leaves it open. Modal, UI thread only; the database
// must outlive it. While open it is one of the database's windows: a change notice about a
// domain refills its domain list; F2 saves the description of an existing column.
#include "editors/ColumnEdits.h"
#include "model/DatabaseWindow.h"
#include "model/LoadedDefinitions.h"
#include "model/TnoxIB_FieldDef.h"

#include <QDialog>
#include <memory>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTimer;

namespace model {
class TjxDatabase;
}
namespace shell {
class TOkCancelFrame;
}
namespace sql {
class TSQLMemo;
}

namespace editors {

class TAddColumnForm : public QDialog, public model::DatabaseWindow {
    Q_OBJECT
public:
    static constexpr int HelpContext = 350;
    // The window kind of the table-column object.
    static constexpr int ColumnWindowKind = 9;

    explicit TAddColumnForm(model::TjxDatabase& database, QWidget* parent = nullptr);
    ~TAddColumnForm() override;

    // The database's window list.
    int windowKind() const override { return ColumnWindowKind; }
    bool requestClose() override;
    bool isActiveWindow() const override { return QDialog::isActiveWindow(); }
    bool isMinimized() const override { return QDialog::isMinimized(); }
    void bringToFront() override;
    QString windowCaption() const override { return windowTitle(); }
    // A notice about a domain (object type 0) reads the domains again and refills the list;
    // the chosen domain stays chosen while it still exists.
    void ObjectChanged(const QString& objectName, int objectType, int partCode) override;

    // Writes the description of the column as it stands in the memo, through the compile
    // dialog ("Save description..."); true when it was committed. The description counts as
    // saved by the result.
    bool SaveDescription();
    bool DescriptionSaved() const { return m_descriptionSaved; }
    QAction* saveDescriptionAction() const { return m_saveDescription; }

    // Fill the controls for a mode; exec() then shows the dialog.
    void ExecuteNewTable();
    void ExecuteAddColumn(const QString& table);
    // False, with the loader's message shown, when the column cannot be read.
    bool ExecuteEditColumn(const QString& table, const QString& column);

    ColumnDialogMode mode() const { return m_mode; }
    // The dialog's controls as edits.
    ColumnEdits edits() const;
    // The statements OK would run, as the DDL page shows them.
    QString previewText() const;
    // A NOT NULL column added nullable because the table holds rows: made NOT NULL by the fill.
    bool notNullWaitsForFill() const { return m_notNullWaits; }

    // OK: compiles, and closes the dialog when the compile succeeded.
    void OkClick();

private:
    model::DefinitionKey columnKey(model::DefinitionPart part) const;
    void buildControls();
    QWidget* buildDomainPage();
    QWidget* buildTypePage();
    QWidget* buildArrayPage();
    QWidget* buildAutoIncrementPage();
    void fillLists();
    void fillDomainList(const QString& keep = {});
    void updateSaveDescriptionAction();
    void BasedOnGChange();
    void TypeCChange();
    void LenEChange();
    void ScaleEChange();
    void CharSetCChange();
    void ChangeTimerTimer();
    void ApplyDomainSettings();
    void ColumnEChange();
    void GeneratorChange();
    void TriggerChange();
    void ProcedureChange();
    void ArraySelectionChange();
    void AddDimension();
    void PageChange(int index);
    void setTabShown(QWidget* page, bool shown);
    bool tabShown(QWidget* page) const;
    int chosenTypeCode() const;
    bool caseSensitiveNames() const;
    QString formatName(const QString& name) const;
    bool compileNewColumn();
    bool compileEditedColumn();

    model::TjxDatabase& m_database;
    ColumnDialogMode m_mode = ColumnDialogMode::AddColumn;
    std::unique_ptr<model::TnoxIB_FieldDef> m_column;
    std::unique_ptr<model::TnoxIB_FieldDef> m_domain;
    bool m_notNullWaits = false;
    bool m_descriptionSaved = true;
    // The column as it was read, and what the catalogue held of it then.
    QString m_loadedTable;
    QString m_loadedColumn;
    model::LoadedDefinitions m_definitions;
    QAction* m_saveDescription = nullptr;

    QLineEdit* m_table = nullptr;
    QLineEdit* m_columnName = nullptr;
    QCheckBox* m_notNull = nullptr;
    QCheckBox* m_primaryKey = nullptr;
    QButtonGroup* m_basedOn = nullptr;
    QTabWidget* m_pages = nullptr;
    QWidget* m_domainPage = nullptr;
    QWidget* m_typePage = nullptr;
    QWidget* m_arrayPage = nullptr;
    QWidget* m_defaultPage = nullptr;
    QWidget* m_checkPage = nullptr;
    QWidget* m_computedPage = nullptr;
    QWidget* m_autoIncrementPage = nullptr;
    QWidget* m_descriptionPage = nullptr;
    QWidget* m_ddlPage = nullptr;
    QComboBox* m_domainList = nullptr;
    QLabel* m_domainCollationLabel = nullptr;
    QComboBox* m_domainCollation = nullptr;
    QPlainTextEdit* m_domainInfo = nullptr;
    QPushButton* m_editDomain = nullptr;
    QPushButton* m_newDomain = nullptr;
    QComboBox* m_type = nullptr;
    QLabel* m_lengthLabel = nullptr;
    QSpinBox* m_length = nullptr;
    QLabel* m_scaleLabel = nullptr;
    QSpinBox* m_scale = nullptr;
    QLabel* m_subTypeText = nullptr;
    QLabel* m_charsetLabel = nullptr;
    QComboBox* m_charset = nullptr;
    QLabel* m_collationLabel = nullptr;
    QComboBox* m_collation = nullptr;
    QTableWidget* m_dimensions = nullptr;
    QSpinBox* m_lower = nullptr;
    QSpinBox* m_upper = nullptr;
    sql::TSQLMemo* m_default = nullptr;
    sql::TSQLMemo* m_check = nullptr;
    sql::TSQLMemo* m_computed = nullptr;
    QCheckBox* m_createGenerator = nullptr;
    QLineEdit* m_generatorName = nullptr;
    QSpinBox* m_initialValue = nullptr;
    QCheckBox* m_createTrigger = nullptr;
    sql::TSQLMemo* m_trigger = nullptr;
    QCheckBox* m_createProcedure = nullptr;
    sql::TSQLMemo* m_procedure = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QPlainTextEdit* m_ddl = nullptr;
    QCheckBox* m_ib6Support = nullptr;
    shell::TOkCancelFrame* m_buttons = nullptr;
    QTimer* m_changeTimer = nullptr;
};

} // namespace editors
