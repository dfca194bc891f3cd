#pragma once
// The "Search in Metadata" window: the hits of one search as a tree (database, kind group,
// object, occurrence) in the "Search Results" dock, filled while the search runs on its own
// background connection, and the source of the chosen object with its occurrences. Closing is
// refused while the search runs; Stop ends it after the row being read.
#include "shell/ui/TjxChildForm.h"
#include "tools/MetadataSearcher.h"

#include <QTimer>
#include <vector>

class QDockWidget;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace model {
class TjxDatabase;
}

namespace shell {
struct TSearchInfo;
}

namespace sql {
class TDDLFrame;
}

namespace tools {

class TSearchMetaDataForm final : public shell::TjxChildForm {
    Q_OBJECT
public:
    static constexpr int WindowKind = 24;
    // Item data roles of the results tree.
    enum Role { LevelRole = Qt::UserRole + 1, KindRole, PositionRole, LengthRole, DatabaseRole };

    TSearchMetaDataForm(const QString& findText, const SearchOptions& options,
                        std::vector<model::TjxDatabase*> databases, QWidget* parent = nullptr);
    int GetWindowKind() const override { return WindowKind; }
    void SaveFormState(model::TaggedStream&) override {}
    void LoadFormState(const QByteArray&) override {}

    // Starts the search; the window's first activation calls it.
    void startSearch();
    bool isBusy() const { return m_busy; }
    QTreeWidget* results() const { return m_tree; }
    // The read-only DDL frame that shows the chosen object's source.
    sql::TDDLFrame* source() const { return m_source; }
    // The 1-based line drawn white on black (the chosen occurrence's), or -1.
    int highlightedLine() const { return m_highlightedLine; }
    QString caption() const;
    QStringList errors() const { return m_errors; }
    // The object node whose source is shown, or null.
    QTreeWidgetItem* shownObject() const { return m_shown; }
    // Shows the selected object (after the pause of the selection timer).
    void ShowSelectedObject();
    void stopSearch() { m_searcher->stop(); }

    // The editor opener of a double-clicked object (the object editors by default).
    std::function<void(const QString& name, model::TjxDatabase* database, SearchKind kind)> openEditor;

protected:
    bool FormCloseQuery() override;
    void FormActivate() override;

private:
    void addHit(const SearchHit& hit);
    void searchEnded(bool stopped);
    void selectionChanged();
    void itemDoubleClicked(QTreeWidgetItem* item);
    void findOccurrences(QTreeWidgetItem* object);
    void selectOccurrence(QTreeWidgetItem* occurrence);
    void highlightLine(int line);
    void addError(const QString& message);
    QTreeWidgetItem* groupOf(QTreeWidgetItem* root, SearchKind kind) const;

    std::unique_ptr<MetadataSearcher> m_searcher;
    QString m_findText;
    SearchOptions m_options;
    std::vector<model::TjxDatabase*> m_databases;
    bool m_busy = true;
    bool m_started = false;
    QTreeWidgetItem* m_root = nullptr;
    int m_rootDatabase = -1;
    QTreeWidgetItem* m_shown = nullptr;
    QStringList m_errors;
    QDockWidget* m_dock = nullptr;
    QTreeWidget* m_tree = nullptr;
    QWidget* m_progress = nullptr;
    QPushButton* m_stop = nullptr;
    QLabel* m_errorLabel = nullptr;
    QLabel* m_objectCaption = nullptr;
    sql::TDDLFrame* m_source = nullptr;
    int m_highlightedLine = -1;
    QTimer m_timer;
};

// Opens a new search window for the text, options and databases (the chosen one, or every
// connected one); the search starts when the window is first activated.
TSearchMetaDataForm* ShowMetadataSearch(const QString& findText, const SearchOptions& options,
                                        std::vector<model::TjxDatabase*> databases);

// Opens a search window for the metadata find settings: their text and options, and the chosen
// database or every connected one; false (nothing opened) without a text or a connected database.
bool ShowMetadataSearch(const shell::TSearchInfo& info);
// Attaches a searcher to the database ahead of the search window that will take it (null drops
// it); the find dialog calls it through the shell hook.
void WarmMetadataSearch(model::TjxDatabase* database);

} // namespace tools
