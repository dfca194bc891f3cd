#pragma once
// "Tables metadata changes": every relation of a database with its format number; rows past
// the mark are drawn yellow on red, as the server refuses a change past 255 formats.
#include "shell/ui/TjxDialogForm.h"
#include "tools/TableFormats.h"

class QTreeWidget;

namespace model {
class TjxDatabase;
}

namespace tools {

class TTableChangesForm final : public shell::TjxDialogForm {
    Q_OBJECT
public:
    explicit TTableChangesForm(QWidget* parent = nullptr);
    void fill(const std::vector<TableFormatRow>& rows);
    QTreeWidget* list() const { return m_list; }

private:
    QTreeWidget* m_list;
};

// Reads the database's formats and shows them; false (the error went to the database's error
// handler) when the server refused the read.
bool ShowTableChanges(model::TjxDatabase* database);

} // namespace tools
