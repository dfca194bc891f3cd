#pragma once
// The "To Do Items" child window: the to-do items of one registered database, chosen in its
// database box, with commands to add, edit and delete them and to open an item's object.
// At most one exists; the program's "To-Do List" action is checked while it is open.
#include "TjxChildForm.h"
#include "model/TjxToDoItems.h"

#include <functional>

class QAction;
class QComboBox;
class QTreeWidget;

namespace model {
class TjxRegisteredDatabases;
}

namespace shell {

class TDoItItemForm;

class TDoItForm : public TjxChildForm {
    Q_OBJECT
public:
    static constexpr int WindowKind = 34;
    // Runs an item dialog; answers whether it was accepted. Tests put their own in its place.
    using DialogRunner = std::function<bool(TDoItItemForm& dialog)>;

    TDoItForm(model::TjxRegisteredDatabases& databases, const QString& folder, QWidget* parent = nullptr);
    ~TDoItForm() override;

    int GetWindowKind() const override { return WindowKind; }
    QString GetObjectName() const override { return windowTitle(); }
    void SetDatabase(model::TjxDatabase* database) override;
    void SaveFormState(model::TaggedStream&) override {}
    void LoadFormState(const QByteArray&) override {}

    // Fills the database box with the connected registrations, selecting the window's database.
    void fillDatabases();
    void setDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }

    void AddItem();
    // Starts adding an item for an object: the dialog opens with that object name.
    void AddItemForObject(const QString& objectName);
    void EditItem();
    void DeleteItem();
    void DeleteAll();
    void OpenObject();

    QTreeWidget& list() { return *m_list; }
    QComboBox& databaseBox() { return *m_databaseBox; }
    QAction* action(const QString& name) const;

    // The open window, if any.
    static TDoItForm* instance();
    // Called when the window goes, so that the program's action can lose its check mark.
    static std::function<void()>& onDestroyed();

private:
    model::TjxToDoItems* items() const;
    void reload();
    void updateActions();
    int currentRow() const;
    bool runDialog(TDoItItemForm& dialog);
    void addFromScratch();

    model::TjxRegisteredDatabases& m_databases;
    QString m_folder;
    QComboBox* m_databaseBox;
    QTreeWidget* m_list;
    model::TjxToDoItem m_scratch;
    DialogRunner m_runDialog;
};

// Opens the window on the database (or brings it to the front) and answers it.
TDoItForm* ShowToDoList(model::TjxDatabase* database);
// Opens the window on the database and starts adding an item for the object.
void AddToDoForObject(model::TjxDatabase* database, int windowKind, const QString& objectName);
// Registers the main window's "To-Do List" command.
void registerToDoCommands();

} // namespace shell
