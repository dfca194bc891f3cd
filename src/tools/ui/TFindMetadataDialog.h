#pragma once
// The find dialog's metadata page on its own: the text, the options and the database (or every
// connected one) of a metadata search, kept in the shell's metadata find settings.
#include "shell/ui/TjxDialogForm.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace shell {
struct TSearchInfo;
}

namespace tools {

class TFindMetadataDialog final : public shell::TjxDialogForm {
    Q_OBJECT
public:
    explicit TFindMetadataDialog(QWidget* parent = nullptr);
    // Shows the settings; on OK writes them back and answers true.
    bool Run(shell::TSearchInfo& info);
    void load(const shell::TSearchInfo& info);
    void save(shell::TSearchInfo& info) const;

private:
    QLineEdit* m_text;
    QCheckBox* m_case;
    QCheckBox* m_wholeWords;
    QCheckBox* m_regularExpression;
    QCheckBox* m_allDatabases;
    QComboBox* m_databases;
};

// Opens a search window for the metadata find settings; false when they name no database.
bool ShowMetadataSearch(const shell::TSearchInfo& info);

} // namespace tools
