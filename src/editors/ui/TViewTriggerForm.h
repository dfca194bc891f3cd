#pragma once
// The editor window of one trigger: name, table, type, position and active flag in boxes above
// the body, which is edited without its header. Compiling writes the two header lines from the
// boxes and sends CREATE, ALTER, or DROP and CREATE when the name changed, through the compile
// dialog; errors are marked on the body's line. Database and DDL triggers show their event
// read-only. UI thread only; deletes itself when closed.
#include <QMap>
#include "ObjectSourceWindow.h"
#include "shell/ui/TjxChildWithError.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;
class QTreeWidget;

namespace kito {
class TkitoSpinEdit;
}

namespace sql {
class TEditFrame;
}

namespace editors {

class TDependenceFrame;

class TViewTriggerForm : public ObjectSourceWindow<shell::TjxChildWithError> {
    Q_OBJECT
public:
    explicit TViewTriggerForm(QWidget* parent = nullptr);
    ~TViewTriggerForm() override;

    enum Page { TriggerPage, DescriptionPage, DependenciesPage, DDLPage };

    QTabWidget* Pages = nullptr;
    QLineEdit* NameE = nullptr;
    QComboBox* TypeC = nullptr;
    QComboBox* TableC = nullptr;
    kito::TkitoSpinEdit* PosE = nullptr;
    QCheckBox* ActiveC = nullptr;
    QWidget* DependenciesP = nullptr;
    TDependenceFrame* DependenciesFm = nullptr;
    sql::TEditFrame* DDLFm = nullptr;

    void SetDatabase(model::TjxDatabase* database) override;
    void OpenNew(const QString& name, model::TjxDatabase* database) override;
    bool Compile() override;
    QString EditedObjectName() const override;
    void RefreshObject() override;
    void LoadDescription() override;
    void SaveFormState(model::TaggedStream& stream) override;
    void LoadFormState(const QByteArray& state) override;

    // The Trigger page from the server; skipped while the window holds unsaved changes.
    void LoadTrigger();
    // A new table trigger: its table, type (1-6) and position.
    void PresetTableTrigger(const QString& table, int type, int position);
    // The stored type the Type box stands for; 0 when none is chosen.
    qint64 selectedType() const;
    // Shows a stored type: a table trigger's entry (added when the box lacks it), or a
    // database or DDL trigger's event, read-only and without a table.
    void showType(qint64 type);
    void AutoGrantsExecute();

private:
    void createPages();
    void createActions();
    void fillTableBox();
    void setBody(const QString& text);
    void TableCChange();
    QString formatName(const QString& name) const;

    // The window state's blocks, kept between loading and saving the state.
    QMap<quint16, QByteArray> m_stateBlocks;
};

// Brings the trigger's open editor to the front, or opens one when the database's trigger names
// hold the name; a name it does not hold opens nothing.
TViewTriggerForm* OpenTriggerEditor(const QString& name, model::TjxDatabase* database);
TViewTriggerForm* NewTriggerEditor(model::TjxDatabase* database);
// A new trigger of a table: a name from the type's naming template made unique, the type
// preset and the next free position of that type.
TViewTriggerForm* NewTableTriggerEditor(int type, const QString& table, model::TjxDatabase* database);

void registerTriggerEditor();

} // namespace editors
