#pragma once
// The "Find Text" dialog: the text (with the history of "search.lst"), case, whole words and
// regular expressions on both pages; direction, scope and origin on "Find"; the database, the
// kinds and "Search in all active databases" on "Find in Metadata", which is hidden while no
// database is connected. OK on "Find" writes the settings and emits accepted(); OK on "Find in
// Metadata" writes them, hands them to the metadata search (the "ShowMetadataSearch" command)
// and finishes with MetadataSearchResult. Shown without waiting; deleted on close. UI thread only.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace shell {
struct TSearchInfo;
}

namespace sql {

class SearchOptionsPanel;

class TFindTextForm : public QDialog {
    Q_OBJECT
public:
    enum Page { FindPage = 0, MetadataPage = 1 };
    static constexpr int MetadataSearchResult = 2;

    // Fills the controls from `settings` (the initial text wins over its find text when given).
    // With `metadataOnly` only the "Find in Metadata" page is shown.
    TFindTextForm(QWidget* parent, const QString& initialText, shell::TSearchInfo& settings, bool metadataOnly = false);

    QComboBox* textCombo() const { return m_text; }
    SearchOptionsPanel* options() const { return m_options; }
    QTabWidget* pages() const { return m_pages; }
    QComboBox* databases() const { return m_databases; }
    QCheckBox* allDatabases() const { return m_allDatabases; }
    QCheckBox* procedures() const { return m_procedures; }
    QCheckBox* triggers() const { return m_triggers; }
    QCheckBox* views() const { return m_views; }
    QPushButton* okButton() const { return m_ok; }

    void accept() override;

private:
    QWidget* createMetadataPage();
    void pageChanged(int page);
    void warmMetadataSearch();
    void updateOk();
    void saveHistory();

    shell::TSearchInfo& m_settings;
    QTabWidget* m_pages = nullptr;
    QWidget* m_shared = nullptr;
    QComboBox* m_text = nullptr;
    SearchOptionsPanel* m_options = nullptr;
    QComboBox* m_databases = nullptr;
    QCheckBox* m_allDatabases = nullptr;
    QCheckBox* m_procedures = nullptr;
    QCheckBox* m_triggers = nullptr;
    QCheckBox* m_views = nullptr;
    QPushButton* m_ok = nullptr;
};

// The file of the find history.
QString SearchHistoryFile();

// Opens the dialog on its "Find in Metadata" page alone, for the metadata search's settings;
// false (and nothing opened) while no registered database is connected.
bool ShowFindInMetadataDialog(QWidget* parent, const QString& initialText);

} // namespace sql
