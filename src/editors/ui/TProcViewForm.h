#pragma once
// The editor window of one stored procedure: its text (whole, or the body with a header
// generated from the parameter tree), its compile as CREATE or ALTER PROCEDURE through the
// compile dialog with errors marked on the editor's line, its description, and running it
// with input values on a background connection of its own, whose transaction stays open
// for Commit or Rollback. UI thread only; deletes itself when closed.
#include "editors/ProcedureSource.h"
#include "editors/ProcedureRun.h"
#include "ObjectSourceWindow.h"
#include "shell/ui/TjxChildWithExplorer.h"
#include "sql/SqlQueryRunner.h"

#include <QMap>

#include <memory>

class QAction;
class QLabel;
class QPlainTextEdit;
class QStandardItemModel;
class QTableView;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace model {
class BackgroundConnection;
struct BackgroundError;
struct TCompileStatement;
} // namespace model

namespace sql {
class TEditFrame;
class TPerformanceFrame;
} // namespace sql

namespace editors {

class ProcedureOperationsPage;
class TDependenceFrame;

class TProcViewForm : public ObjectSourceWindow<shell::TjxChildWithExplorer> {
    Q_OBJECT
public:
    explicit TProcViewForm(QWidget* parent = nullptr);
    ~TProcViewForm() override;

    enum Page { EditPage, ResultsPage, DescriptionPage, DependenciesPage, OperationsPage, ParametersPage, PerformancePage };

    QTabWidget* Pages = nullptr;
    QWidget* DependenciesP = nullptr;
    TDependenceFrame* DependenciesFm = nullptr;
    // Shown for databases of SQL dialect 1 and 2 only.
    ProcedureOperationsPage* Operations = nullptr;
    QTableView* ResultsGrid = nullptr;
    QTreeWidget* ProcParamsL = nullptr;
    QLabel* ParamDescCaption = nullptr;
    QPlainTextEdit* ParamDescM = nullptr;
    sql::TPerformanceFrame* PerformanceFm = nullptr;

    const ProcedureEditorState& state() const { return m_state; }
    const QList<InputValue>& inputValues() const { return m_inputValues; }
    bool wholeTextMode() const { return m_state.wholeText; }
    void setWholeTextMode(bool wholeText) { m_state.wholeText = wholeText; }
    // The name the window was opened under.
    QString openedName() const { return m_openedName; }
    void setOpenedName(const QString& name) { m_openedName = name; }
    QAction* action(const QString& name) const;
    // A run or a transaction end is on its way.
    bool isRunning() const { return m_running; }
    bool transactionActive() const { return m_transactionActive; }

    void SetDatabase(model::TjxDatabase* database) override;
    void SetModified(bool modified) override;
    bool GetSourceText(QStringList& lines) const override;
    void OpenNew(const QString& name, model::TjxDatabase* database) override;
    bool Compile() override;
    bool SaveDescription() override;
    void RefreshObject() override;
    void LoadDescription() override;
    void BuildExplorer() override;
    void RefreshExplorerNode(QTreeWidgetItem* node) override;
    void SaveFormState(model::TaggedStream& stream) override;
    void LoadFormState(const QByteArray& state) override;

    // A whole CREATE PROCEDURE text from elsewhere (a query made a procedure): in body-only mode
    // it is taken apart into the parameter tree and the body.
    void TakeProcedureText(const QString& text);
    // Reads the text and parameters again from the server (an existing object without edits).
    void LoadProcedureText();
    // "View procedure header": refused while the text has unsaved edits.
    void ToggleHeaderMode();

    // The object tree's parameter commands.
    void NewParameter();
    void DeleteParameter();
    void EditParameter();
    // A parameter node's text was edited into `text`.
    void ParameterNodeEdited(QTreeWidgetItem* node, const QString& text);

    // Whether a run of a selectable procedure activates the Results page ("Switch to Results
    // Tab", the Execute button's drop-down item; kept in the window state).
    bool switchToResults() const { return m_switchToResults; }
    // Export Data: the shown results through a registered export format, to a file the user
    // picks; exportResults writes them (false with an error box when it cannot).
    void aExportDataExecute();
    void aExportAsInsertExecute();
    bool exportResults(const QString& fileName, const QString& fileFilter);
    void aExecuteProcedureExecute();
    void aCommitTransactionExecute();
    void aRollbackTransactionExecute();
    void SetGrantsAExecute();
    void FillParameterList();
    // Lists the statements of the editor's text on the Operations page.
    void FillOperations();
    // Stores the parameter description memo for the selected parameter.
    void StoreParameterDescription();
    // A parameter's description typed and not yet written.
    bool parameterDescriptionChanged() const { return m_paramDescriptionChanged; }

signals:
    // A run, commit or rollback ended (successfully or not).
    void runEnded();

protected:
    void FormShow() override;
    bool FormCloseQuery() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createPages();
    void createActions();
    QAction* addAction(const QString& name, const QString& text, const QKeySequence& shortcut,
                       void (TProcViewForm::*handler)());
    void updateActions();
    NameFormatter formatter() const;
    QString formatName(const QString& name) const;
    void setEditorText(const QString& text);
    void applyDefinition(const ProcedureDefinition& definition);
    // Selects a stretch of the editor's text (start and length in characters) and shows it.
    void selectStatement(int start, int length);
    void showOperationsPage();
    void showMessage(const QString& text);
    void hideMessages();
    void markErrorLine(int editorLine, int column);
    void compileErrorHook(model::TCompileStatement& step);
    void selectParameterNode(HeaderErrorPlace::Group group, int index);
    void recompileDependants(const QList<Dependant>& dependants);
    void afterSuccessfulCompile(const QString& name, bool created, bool recompile, const QList<Dependant>& dependants);
    void runStatement(const QString& sql, bool selectable);
    void ensureConnection();
    void runFinished(quint64 job, const QVariant& result);
    void runFailed(quint64 job, const model::BackgroundError& error);
    void showResults(const ProcedureRunResult& result);
    void endTransaction(bool commit);
    void parameterSelectionChanged();
    void ParametersChange();

    ProcedureEditorState m_state;
    QList<InputValue> m_inputValues;
    // The input parameters' records with the values offered to the input dialog.
    model::TjxParamsList m_inputRecords;
    model::TjxParamsList m_pendingParameters;
    QString m_openedName;
    QHash<QString, QAction*> m_actions;
    QStandardItemModel* m_results = nullptr;
    QTimer* m_changeTimer = nullptr;
    QTreeWidgetItem* m_editedNode = nullptr;
    bool m_paramDescriptionChanged = false;
    QString m_paramDescriptionName;
    // The parameter's description as read: a store goes on only while it is the one stored.
    QString m_paramDescriptionLoaded;
    std::unique_ptr<model::BackgroundConnection> m_connection;
    quint64 m_job = 0;
    enum class JobKind { None, Run, Commit, Rollback } m_jobKind = JobKind::None;
    bool m_running = false;
    bool m_transactionActive = false;
    // The window state's blocks, kept between loading and saving the state.
    QMap<quint16, QByteArray> m_stateBlocks;
    // Whether a run shows its results page; kept in the window state.
    bool m_switchToResults = true;
    // The rows the Results page shows, for the export.
    ProcedureRunResult m_shownResults;
};

} // namespace editors
