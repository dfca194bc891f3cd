#pragma once
// Crossings between feature layers that may not include each other: from the windows that show
// rows (the data grid, the table and view editors, the SQL editor) to the one BLOB window of
// the data layer, and from the find dialog to the metadata search of the tools layer. Each
// layer sets its hooks at start-up; while a hook is empty its caller does without it.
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
    // The find dialog's metadata page names the database the search will read, so that it is
    // attached while the user types; null when the dialog went without searching.
    std::function<void(model::TjxDatabase* database)> warmMetadataSearch;
};

inline ShellHooks& shellHooks()
{
    static ShellHooks hooks;
    return hooks;
}

} // namespace shell
