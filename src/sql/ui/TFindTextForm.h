#pragma once
// The "Find Text" dialog of the SQL editors: the text (with the history of "search.lst"), case,
// whole words, regular expressions, direction, scope and origin, read from and written to the
// find settings when closed with OK. Shown without waiting; owned by its parent, deleted on
// close. UI thread only.
#include <QDialog>

class QComboBox;

namespace shell {
struct TSearchInfo;
}

namespace sql {

class TFindTextForm : public QDialog {
    Q_OBJECT
public:
    // Fills the controls from `settings` (the initial text wins over its find text when given).
    TFindTextForm(QWidget* parent, const QString& initialText, shell::TSearchInfo& settings);

    QComboBox* textCombo() const { return m_text; }
    class SearchOptionsPanel* options() const { return m_options; }

    void accept() override;

private:
    shell::TSearchInfo& m_settings;
    QComboBox* m_text = nullptr;
    class SearchOptionsPanel* m_options = nullptr;
};

// The file of the find history.
QString SearchHistoryFile();

} // namespace sql
