#pragma once
// The dialog that adds or edits one to-do item. The category names typed into it are kept in
// "to-do.lst" whenever the dialog closes, by OK or Cancel.
#include "TjxDialogForm.h"
#include "model/TjxToDoItems.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace model {
class TjxDatabase;
}

namespace shell {

class TOkCancelFrame;

// The manual's page of the to-do list, its window and its item dialog.
inline constexpr int ToDoHelpContext = 1250;

class TDoItItemForm : public TjxDialogForm {
    Q_OBJECT
public:
    enum class Mode { Add, Edit };
    // `folder` holds "to-do.lst"; `userName` is that of the list's database.
    TDoItItemForm(Mode mode, const QString& folder, const QString& userName, QWidget* parent = nullptr);

    // Shows the item's values (in add mode the text stays empty and the user name the database's).
    void setItem(const model::TjxToDoItem& item);
    // The values as edited.
    model::TjxToDoItem item() const;

    QComboBox& categoryBox() { return *m_category; }
    QPlainTextEdit& textEdit() { return *m_text; }
    TOkCancelFrame& buttons() { return *m_buttons; }

    // The database whose objects "B&rowse" offers; browsing needs it connected.
    void setDatabase(model::TjxDatabase* database);

    void done(int result) override;

private:
    void keepTypedCategory();

    void browse();

    Mode m_mode;
    model::TjxDatabase* m_database = nullptr;
    QString m_folder;
    QPlainTextEdit* m_text;
    // The item's own line break, which the editor's lines are joined with again.
    QString m_lineBreak = QStringLiteral("\n");
    QSpinBox* m_priority;
    QLineEdit* m_user;
    QComboBox* m_category;
    QLineEdit* m_object;
    QPushButton* m_browse;
    TOkCancelFrame* m_buttons;
};

} // namespace shell
