#pragma once
// The columns of one table or view with the description of the selected column below them.
// Its menu adds, edits, drops, duplicates and re-orders columns through the column dialogs and
// the compile dialog, and copies the column names. A column description is written at once
// when the memo loses the focus, for the column whose description the memo shows. UI thread
// only; the database must outlive the frame.
#include "editors/TableFrameStates.h"
#include "model/TjxFieldsList.h"

#include <QFrame>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QTimer;
class QTreeWidget;

namespace model {
class TjxDatabase;
}

namespace editors {

class TFieldsFrame : public QFrame {
    Q_OBJECT
public:
    explicit TFieldsFrame(QWidget* parent = nullptr);

    QTreeWidget* lvFields = nullptr;
    QLabel* Panel3 = nullptr;
    QPlainTextEdit* FieldDescM = nullptr;
    QWidget* pFieldDescription = nullptr;
    QTimer* FieldsTimer = nullptr;
    QMenu* FieldsMenu = nullptr;

    model::TjxDatabase* database() const { return m_database; }
    QString tableName() const { return m_table; }
    const model::TjxFieldsList& fields() const { return m_fields; }
    bool descriptionEdited() const { return m_descriptionEdited; }

    void SetDatabase(model::TjxDatabase* database);
    // A view's columns follow its query: the commands that change columns stay disabled and
    // only the names and descriptions can be used.
    void SetStructureReadOnly(bool readOnly);
    bool structureReadOnly() const { return m_structureReadOnly; }
    bool ShowFields(const QString& table, model::TjxDatabase* database);
    // Reloads the list; false when the columns could not be read.
    bool RefreshFields();
    QString GetSelectedName() const;
    QStringList rowNames() const;
    // Writes an edited column description; false (the memo keeps its text and stays edited)
    // when the server refused it.
    bool SaveFieldDescription();
    // Reads the selected column's description into the memo (the timer's work).
    void LoadFieldDescription();
    void LoadState(model::TaggedStream& stream);
    void SaveState(model::TaggedStream& stream) const;
    void RestorePosition();
    void UpdateMenu();

    void NewField();
    void EditField();
    bool DropField();
    void DuplicateField();
    void ReorderFields();
    void CopyFieldNames();

    // The menu's commands by object name (miNew, miEdit, miDrop, DublicateM, miReorder, miCopy,
    // miExportMetadata).
    QAction* command(const QString& name) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* addCommand(const QString& name, const QString& caption, const QKeySequence& key,
                        const std::function<void()>& run);
    void selectionChanged();
    void notifyFieldsChanged();

    model::TjxDatabase* m_database = nullptr;
    QString m_table;
    model::TjxFieldsList m_fields;
    QSplitter* m_splitter = nullptr;
    bool m_descriptionEdited = false;
    bool m_settingDescription = false;
    // The column whose description the memo holds.
    QString m_descriptionColumn;
    // The column's description as read: a save goes on only while it is the one stored.
    QString m_loadedDescription;
    FieldsFrameState m_state;
    QString m_newText, m_editText, m_dropText, m_reorderText;
    bool m_structureReadOnly = false;
};

// Creates the frame in the panel unless the variable holds one (then only shows the table and
// reads the state); reads the saved position, shows the table when named and restores it.
void CreateFieldsFrame(TFieldsFrame*& frame, QWidget* panel, model::TaggedStream* state, const QString& table,
                       model::TjxDatabase* database);
// Writes the state into the stream when given, saves an edited column description, frees the
// frame and clears the variable.
void FreeFieldsFrame(TFieldsFrame*& frame, model::TaggedStream* state);

} // namespace editors
