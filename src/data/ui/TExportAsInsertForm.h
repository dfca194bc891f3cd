#pragma once
// The dialog that writes rows as an INSERT script for a named table, optionally after a CREATE
// TABLE statement the user may edit, with COMMIT WORK after every N rows and at the end; the
// script can then open in the script window. The rows come from the source (a grid's query read
// again to its end, or a dataset at hand) and are written on a thread of its own, with a live
// count and Stop, which leaves no script behind. UI thread only.
#include "data/ExportSource.h"
#include "data/InsertScriptWriter.h"

#include "shell/ui/WindowWork.h"

#include <QDialog>
#include <QPointer>
#include <atomic>
#include <memory>
#include <optional>
#include <utility>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace shell {
class TjxDualList;
}

namespace data {


class TExportAsInsertForm : public QDialog, public shell::WindowWork {
    Q_OBJECT
public:
    explicit TExportAsInsertForm(QWidget* parent = nullptr);
    ~TExportAsInsertForm() override;

    // The SQL dialect decides upper-case table names (below 3) and the CREATE TABLE types.
    void SetDialect(int dialect);
    // Lists the fields: BLOB fields available, all others chosen. `columns` describe them when
    // they come from a statement.
    void SetDataset(kito::TkitoDataSet* dataset, const QList<fb::ColumnInfo>& columns = {});
    void SetSource(const ExportSource& source, const QList<fb::ColumnInfo>& columns = {});
    // The CREATE TABLE column definitions read from the catalogue (domains, NOT NULL, the
    // stored character sets), by field; an empty entry keeps the type the result describes.
    void SetColumnDefinitions(const QStringList& definitions);
    // Sets the table name, the caption and (when empty) the file name.
    void SetTableName(const QString& name);

    QLineEdit* feExportFile() const { return m_file; }
    QLineEdit* TableNameE() const { return m_table; }
    QCheckBox* cbCreateTable() const { return m_createTable; }
    QCheckBox* cbReplace() const { return m_replace; }
    QCheckBox* cbLoadScript() const { return m_loadScript; }
    QSpinBox* seCommitRecs() const { return m_commit; }
    shell::TjxDualList* FieldsList() const { return m_fields; }
    QPlainTextEdit* createTableText() const { return m_createText; }
    QTabWidget* pages() const { return m_pages; }
    QPushButton* btExport() const { return m_export; }
    QPushButton* btStop() const { return m_stop; }
    bool busy() const { return bool(m_run); }
    qint64 recordsWritten() const { return m_records.load(); }

    // Starts the export; `exportFinished` comes when it ended, stopped or failed (-1).
    void startExport();
    // The window the dialog belongs to closes while it exports.
    QString runningWork() const override;
    bool stillRuns() const override;
    QString stopForClose() override;
    void holdForQuestion(bool held) override;

signals:
    void exportFinished(qint64 records);

protected:
    void reject() override;

private:
    InsertScriptOptions options() const;
    void regenerateCreateTable();
    void chosenFieldsChanged();
    void updateState();
    void finish(bool stopped, const QString& error);
    void readColumnDefinitions();
    // The script's path: the file box's, a bare name in the home folder.
    QString scriptFile() const;

    ExportSource m_source;
    QList<kito::TkitoFieldDef> m_fieldDefs;
    QList<fb::ColumnInfo> m_columns;
    QStringList m_definitions;
    QString m_generatedCreateTable;  // the CREATE TABLE text as made, and as its box shows it
    QString m_shownCreateTable;
    int m_dialect = 3;

    QWidget* m_fileRow = nullptr;
    QLineEdit* m_file = nullptr;
    QLineEdit* m_table = nullptr;
    QCheckBox* m_createTable = nullptr;
    QTabWidget* m_pages = nullptr;
    shell::TjxDualList* m_fields = nullptr;
    QSpinBox* m_commit = nullptr;
    QCheckBox* m_replace = nullptr;
    QCheckBox* m_loadScript = nullptr;
    QWidget* m_createPage = nullptr;
    QPlainTextEdit* m_createText = nullptr;
    QLabel* m_counter = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_stop = nullptr;

    std::unique_ptr<ExportRun> m_run;
    // Held while questions about the export stand; an end that comes meanwhile waits for them.
    shell::QuestionHold m_hold{[this](bool held) { holdRun(held); }};
    void holdRun(bool held);
    std::atomic<qint64> m_records{0};
    std::atomic<bool> m_stopped{false};
    InsertScriptResult m_result;
};

} // namespace data
