#pragma once
// "Report Manager": the user reports of every connected database (kept in its JX$REPORTS
// table, offered to be created when missing) and the report files of the home folder and the
// mounted volumes, in one tree docked as "Script Explorer". Shows a report in its preview,
// prints it, saves it as PDF, HTML, ODF or text, and designs it back into its row or file.
// At most one window; freed when closed. UI thread only.
#include "shell/ui/TjxChildForm.h"

#include <memory>

class QAction;
class QDockWidget;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QStackedWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace tools {

class ReportDesigner;
class ReportEngine;
struct ReportTemplate;

class TReportToolForm final : public shell::TjxChildForm {
    Q_OBJECT
public:
    static constexpr int WindowKind = 22;
    enum class Node { Database, Folder, Report, Computer, Volume, DiskFolder, ReportFile, OldReportFile };
    enum Role { NodeRole = Qt::UserRole + 1, IdRole, DatabaseRole, PathRole };
    enum class Mode { None, File, Database };

    explicit TReportToolForm(QWidget* parent = nullptr);
    ~TReportToolForm() override;
    static TReportToolForm* instance();

    int GetWindowKind() const override { return WindowKind; }
    void SaveFormState(model::TaggedStream&) override {}
    void LoadFormState(const QByteArray&) override {}

    // Drops the roots of databases no longer connected, adds those newly connected (before
    // "My Computer") and adds "My Computer" when missing.
    void RefreshTree();
    // What a double click or Enter does on the node.
    void OpenNode(QTreeWidgetItem* item);
    void ShowReport();
    ReportDesigner* DesignReport();
    ReportDesigner* NewReport();
    void NewFolder();
    void NewReportRow();
    // Offers to create JX$REPORTS and its generator on the database of the root when the table
    // is missing; true when the table is there (already, or created now).
    bool OfferReportTable(QTreeWidgetItem* root);
    void OpenReportFile(const QString& path);
    void LoadFolderNode(QTreeWidgetItem* item);

    QTreeWidget* tree() const { return m_tree; }
    QDockWidget* treeDock() const { return m_dock; }
    QLabel* emptyLabel() const { return m_empty; }
    QPrintPreviewWidget* previewWidget() const { return m_preview; }
    QToolBar* previewToolbar() const { return m_previewToolbar; }
    ReportEngine* engine() const { return m_engine.get(); }
    Mode mode() const { return m_mode; }
    QAction* action(const QString& name) const;
    QTreeWidgetItem* databaseRoot(const model::TjxDatabase* database) const;
    QTreeWidgetItem* computerRoot() const;
    void updateActions();

protected:
    void FormActivate() override;

private:
    void buildActions();
    void addComputer();
    void loadDatabaseReports(model::TjxDatabase* database, QTreeWidgetItem* root);
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, Node kind, const QString& caption);
    model::TjxDatabase* nodeDatabase(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* selectedNode() const;
    void showEngine(const ReportTemplate& layout, model::TjxDatabase* database, const QString& name);
    void showEmpty(const QString& text);
    std::optional<QString> loadFromDatabase(QTreeWidgetItem* item);
    QString diskPath(const QTreeWidgetItem* item) const;

    QTreeWidget* m_tree = nullptr;
    QDockWidget* m_dock = nullptr;
    QStackedWidget* m_pages = nullptr;
    QLabel* m_empty = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_preview = nullptr;
    QToolBar* m_previewToolbar = nullptr;
    std::shared_ptr<ReportEngine> m_engine;
    Mode m_mode = Mode::None;
    QString m_loadedText;  // the template shown (file or row)
    QString m_loadedFile;  // in file mode
};

// Brings the window to the front, or creates and shows it.
TReportToolForm* ShowReportManager();
// Refreshes the window's tree when it exists.
void RefreshReportManager();

} // namespace tools
