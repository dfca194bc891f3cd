#pragma once
// The "New database object" dialog: pick an object type to open the editor of a new object, or
// pick an existing object to duplicate under a new name. It only asks; the main window's
// command opens the editor or runs the duplication.
#include "TjxDialogForm.h"

#include "model/ObjectKind.h"

class QComboBox;
class QListWidget;
class QTabWidget;

namespace model {
class TjxDatabase;
}

namespace shell {

class TOkCancelFrame;
class TSelectObjectFrame;

// What the dialog answers.
struct NewObjectRequest {
    model::ObjectKind kind = model::ObjectKind::None; // domain ... external function
    bool duplicate = false;   // in: the page shown first; out: the page OK was given on
    QString sourceName;       // duplicate: the object copied
    QString newName;          // duplicate: the copy's name
    model::TjxDatabase* database = nullptr;
};

class TNewObjectForm : public TjxDialogForm {
    Q_OBJECT
public:
    static constexpr int WindowKind = 29;

    explicit TNewObjectForm(QWidget* parent = nullptr);

    model::TjxDatabase* GetDatabase() const { return m_database; }
    // Also refills the list of objects to duplicate.
    void SetDatabase(model::TjxDatabase* database);
    void ShowPage(bool duplicate);
    bool duplicatePage() const;
    // The object type the duplicate page lists (0 to 7).
    int objectType() const;
    void SetObjectType(int objectType);
    const NewObjectRequest& request() const { return m_result; }

    QComboBox* DatabasesC() const { return m_databases; }
    QListWidget* NewL() const { return m_newList; }
    QListWidget* DublL() const;
    TSelectObjectFrame* SelectObjectFrame() const { return m_selectObjectFrame; }
    TOkCancelFrame* OkCancelFrame() const { return m_buttons; }

    // OK: answers whether the dialog may close (a selection, and for a duplicate a free name).
    bool OkCancelFrame1OKClick();
    void accept() override;

private:
    // The picker's list was refilled.
    void objectsShown();

    QComboBox* m_databases = nullptr;
    QTabWidget* m_pages = nullptr;
    QListWidget* m_newList = nullptr;
    TSelectObjectFrame* m_selectObjectFrame = nullptr;
    TOkCancelFrame* m_buttons = nullptr;
    model::TjxDatabase* m_database = nullptr;
    NewObjectRequest m_result;
};

// Runs the dialog on the current database (or the first connected one); true when it closed
// with OK and a database is chosen. `request.duplicate` chooses the page shown first.
bool ShowNewObjectDialog(NewObjectRequest& request);
// The "New object..." and "Duplicate object..." commands: the editor of a new object, or the
// duplication followed by the new object's editor and a reload of its explorer group.
void NewOrDuplicateObject(bool duplicate);

} // namespace shell
