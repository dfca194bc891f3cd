#pragma once
// The "Alert Events Manager": the event names a connected database watches, and whether it
// watches them. The grid shows sixteen rows and grows by one whenever the last is typed into. OK applies them to the database chosen last; edits made for another
// database are dropped when the choice changes.
#include "shell/ui/TjxDialogForm.h"

class QCheckBox;
class QKeyEvent;
class QComboBox;

namespace kito {
class TkitoStringGrid;
}

namespace model {
class TjxDatabase;
}

namespace tools {

class TAlertEventManagerForm final : public shell::TjxDialogForm {
    Q_OBJECT
public:
    explicit TAlertEventManagerForm(QWidget* parent = nullptr);
    // Fills the choice of connected databases and selects the given one.
    void prepare(model::TjxDatabase* current);
    // Applies the grid to the chosen database; false (with the server's reason shown) when the
    // server refused the names.
    bool apply();
    void LoadEvents();
    model::TjxDatabase* database() const;
    // Rows the grid shows however few names there are.
    static constexpr int ShownEventRows = 16;
    // The names stand in column 1 from row 1; row 0 and column 0 are the grid's fixed edge.
    kito::TkitoStringGrid* grid() const { return m_grid; }
    QCheckBox* registeredBox() const { return m_registered; }
    QComboBox* databases() const { return m_databases; }

    // Runs the dialog for the current database; true when it closed with OK.
    static bool Run(model::TjxDatabase* current);

protected:
    // Return never presses OK: in the grid it ends the cell's edit and goes to the next row.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Ends the cell's edit and goes to the next row, a new one after the last.
    void nextRow();
    void numberRows();
    // Makes sure an empty row follows the given one.
    void keepSpareRowBelow(int row);

    QComboBox* m_databases;
    QWidget* m_panel;
    kito::TkitoStringGrid* m_grid;
    QCheckBox* m_registered;
};

} // namespace tools
