#pragma once
// Crossings from the windows that show rows (the data grid, the table and view editors, the SQL
// editor) to the one BLOB window of the data layer, which sets both hooks at start-up. While a
// hook is empty the window that would call it offers no BLOB command and drops nothing.
// UI thread only.
#include <QString>
#include <functional>

class QWidget;

namespace model {
class TjxDatabase;
}

namespace shell {

struct ShellHooks {
    // Shows the rows of a data page (its widget) in the BLOB window as a source named `caption`
    // under its database, owned by `owner`; a field name given selects that field. A page
    // without BLOB fields adds nothing and shows no window.
    std::function<void(model::TjxDatabase* database, const QString& caption, QWidget* dataPage,
                       const QString& fieldName, bool readOnly, QWidget* owner)>
        showBlobEditor;
    // The owner's rows are about to close or be read again: the BLOB window forgets the source
    // of this caption and owner (later, on the event loop; the caption is copied).
    std::function<void(const QString& caption, QWidget* owner)> dropBlobSource;
};

inline ShellHooks& shellHooks()
{
    static ShellHooks hooks;
    return hooks;
}

} // namespace shell
