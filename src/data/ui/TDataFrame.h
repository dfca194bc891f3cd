#pragma once
// The frame that shows and edits the rows of one SELECT: the library's record navigator, the grid with its sort
// and filter titles, the pages tabs and a status bar, over a ResultModel on a background
// connection (its own, or its window's through SetTransaction). Every database call runs on
// the connection's worker; the frame only reacts to what comes back. Errors go to OnDataError
// when set, else to a message box that does not block. UI thread only.
#include "data/GridFilter.h"
#include "data/ui/FetchingForm.h"
#include "data/GridLayout.h"
#include "data/GridViewState.h"
#include "data/ExportRows.h"
#include "data/ResultJobs.h"
#include "kito/NavigatorRules.h"
#include "model/BackgroundConnection.h"
#include "model/ConnectionSettings.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QMenu;
class QAction;
class QTabBar;
class QTableView;
class QStackedWidget;

namespace kito {
class TkitoDBNavigator;
}

namespace model {
class TjxDatabase;
}

namespace data {

class DataGridDelegate;
struct GridColors;
class DataGridHeader;
class FormPage;
class PrintPage;
class GridProxyModel;
class ResultModel;
struct DisplayFormats;

class TDataFrame : public QWidget {
    Q_OBJECT
public:
    // What the later layers hang on the grid menu; an item without its hook stays hidden.
    struct Hooks {
        std::function<void(TDataFrame&)> exportData;
        std::function<void(TDataFrame&)> exportAsInsert;
        std::function<void(TDataFrame&)> quickCopy;
        std::function<void(TDataFrame&)> importData;
        std::function<void(TDataFrame&, int column)> editBlob;
        std::function<void(TDataFrame&, int column)> saveBlob;
    };
    static Hooks& hooks();

    explicit TDataFrame(QWidget* parent = nullptr);
    ~TDataFrame() override;

    // Binds the frame to a database: its own background connection on the registration's
    // values, the data transaction option, auto-commit and the record-count option.
    void SetDatabase(model::TjxDatabase* database);
    model::TjxDatabase* database() const { return m_database; }
    // The same without a registration (tests, tools).
    void SetConnectionSettings(const model::ConnectionSettings& settings, const QStringList& transactionParameters,
                               bool autoCommit = false, bool countBeforehand = false);
    // Uses the window's connection (and so its transaction) instead of its own.
    void SetTransaction(model::BackgroundConnection* connection);
    model::BackgroundConnection* connection() const { return m_connection.data(); }

    void SetTableName(const QString& table);
    void SetSQLText(const QString& sql);
    QString GetSQLText() const;
    QString TableName() const;
    void SetParamValues(const QList<NamedValue>& values);
    // The next OpenData runs the statement prepared for the SQL text and kept under that name on
    // the frame's connection (see ResultModel::setPreparedStatement).
    void SetPreparedStatement(const QString& keptName);
    void SetReadOnly(bool readOnly);
    // Read-only as the grid is now: the caller's flag, or a result that cannot be edited.
    bool GetReadOnly() const;
    void OpenData();
    void CloseData();
    int RecordCount() const;
    // Posts the record in edit (what the grid's editor and the form hold included), then
    // commits; a refused text or a failed post is reported and nothing is committed.
    void Commit();
    // Drops the record in edit, then rolls back.
    void Rollback();
    bool InTransaction() const;
    // A change posted in the transaction, or one being typed; rows only read are none.
    bool HasChanges() const;
    // A record in edit, or text typed into the grid's editor or the form not handed over yet.
    bool hasPendingEdit() const;
    // Hands over what the grid's editor and the form hold and posts the record in edit;
    // then(true) once nothing is left unposted, then(false) when a text was refused or the post
    // failed (both reported).
    void postPendingEdit(std::function<void(bool posted)> then);
    // Drops what the grid's editor and the form hold and the record in edit, unposted; the
    // transaction and what was posted in it stay.
    void dropPendingEdit();
    QString GetExportTitle() const;
    qint64 PrepareTime() const;
    qint64 ExecuteTime() const;
    // Milliseconds the first page of rows took to fetch.
    qint64 FetchTime() const;

    // The window's layout bytes; not owned, may be null.
    void setLayoutStream(QByteArray* stream) { m_layoutStream = stream; }
    void SaveLayout();
    void LoadLayout();
    quint16 StoredTabIndex() const { return m_storedTabIndex; }

    // Database errors of opens, commits and rollbacks go here instead of the message box.
    std::function<void(const QString& message)> OnDataError;

    // Saves the layout, posts the record in edit (see Commit) and commits, then calls
    // done(true); a refused text, a failed post or a failed commit is reported and done(false)
    // keeps the frame. The frame deletes itself after done(true). The layout is
    // saved here once: the window's bytes are not written again unless the commit fails. While
    // the program ends without its user (kito::programEnding) the transaction is rolled back.
    void release(std::function<void(bool released)> done);
    // The window that showed the frame is going, and with it the layout bytes and the error
    // handler it lent. A frame whose release still commits leaves the window (hidden, without
    // a parent) and deletes itself once the commit has ended, failed (reported in a message box)
    // or lost its connection; the user's answer to commit is kept even when the window is gone
    // first. Any other frame is deleted at once, while the window's connection is still there.
    void detachFromOwner();
    // Frames that outlived their window to end a commit: each commit finishes on its worker and
    // the frame goes. The program calls it as it quits, after the windows are closed; waits
    // only for those commits, never for the event loop.
    static void finishDetachedFrames();

    // The grid's query as an export reads it again: the model's statement with the grid's
    // order and filters. Only while a result is open.
    ExportQuery exportQuery() const;

    // What the user set on the rows shown: sort, filters, page and current record.
    GridViewState viewState() const;
    // Taken by the next OpenData of the same table or statement (another drops it): the rows
    // come sorted and filtered as they were, the same page shows, and the record with the same
    // key becomes current again, rows being read on until it comes (Stop in the fetching window
    // leaves the grid where the reading stopped); without a key, the record at the same place.
    void setViewState(const GridViewState& state);

    QTableView* grid() const { return m_grid; }
    ResultModel* resultModel() const { return m_model; }
    // The model row and column of the grid's current cell; -1 without one.
    int currentSourceRow() const;
    int currentColumn() const;
    // The model rows the grid shows, in the order it shows them (its sort and filters).
    QList<int> shownSourceRows() const;
    GridProxyModel* proxy() const { return m_proxy; }
    // The record navigator, bound to the frame's record dataset (FrameRowDataset).
    kito::TkitoDBNavigator* navigator() const { return m_navigator; }
    DataGridHeader* header() const { return m_header; }
    QMenu* gridMenu() const { return m_gridMenu; }
    QMenu* titleMenu() const { return m_titleMenu; }
    QString statusText(int panel) const;
    QString lastError() const { return m_lastError; }
    FetchingForm* fetchingForm() const { return m_fetchingForm; }
    FormPage* formPage() const { return m_formPage; }
    PrintPage* printPage() const { return m_printPage; }
    QTabBar* pageTabs() const { return m_tabs; }
    void setGridColors(const GridColors& colors);

    // Title actions, as the title menu and clicks run them.
    void sortByColumn(int column, bool ascending);
    void clearSort();
    void setFirstTen(int column);
    void removeFilter(int column);
    // A filter whose value the column cannot compare is refused with a message naming both.
    void applyFilter(int column, const FilterData& filter);
    QString filterProblem(int column, const FilterData& filter) const;
    void fetchAllRows();
    // The frame's own step for a navigator button: the record dataset runs it for every
    // control bound to it (no confirmation, no OnClick).
    void navigate(kito::TkitoNavigateBtn which);

signals:
    void dataOpened();
    void fetchEnded();

protected:
    // Esc in the grid drops the record's edit, as the navigator's Cancel does (an open cell
    // editor takes the first Esc itself); without an edit Esc goes on to the window.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The record's own edit mark (set by the form's typed edits) ends: the model's row alone
    // says whether the record is in edit.
    void dropRecordEdit();
    // Closes the grid's open cell editor (the one holding the focus), handing its text to the
    // row first when `keepText`.
    void closeCellEditor(bool keepText);
    // Makes the grid's row current again once the present move has ended, without handing the
    // form's text over once more.
    void returnToRow(const QModelIndex& row);
    // The end of a release: its transaction ends, or the frame stays with done(false).
    void endRelease(std::function<void(bool released)> done, QByteArray* layoutStream);
    void failRelease(const std::function<void(bool released)>& done, QByteArray* layoutStream);
    void buildMenus();
    void updateTitleMenu();
    void updateGridMenu();
    void modelOpened();
    void applyColumnOptions();
    void resortAndRefilter();
    // The taken-over view's current record and page, once its record is among the rows read.
    void placeView(const GridViewState& view, int searchedRows);
    // A sort by the column is asked of the server (a text column of a statement that can run again).
    bool sortsOnServer(int column) const;
    QString sortNote() const;
    // Reads on while the filters leave the grid room (see wantsFilteredRows), off the UI thread;
    // the fetching window's Cancel stops it.
    void searchFilteredRows();
    bool wantsFilteredRows() const;
    void updateState();
    void updateStatus();
    void reportError(const QString& message);
    void showErrorBox(const QString& message);
    void fetchProgress(qint64 records);
    void fetchFinished(bool stopped);
    void closeFetchingForm();
    void resetColumns();
    // Hands what the grid's open cell editor and the form's boxes hold to the record; false, with
    // the field's message and the refused text kept in its box, when a field cannot take it.
    bool handOverTypedText();
    // Posts what was typed, then opens the rows again on the same row; nothing when the post is
    // refused or fails. `beforeOpen` runs just before the open.
    void reopenAfterPosting(int row, std::function<void()> beforeOpen = {});
    void setUpConnection();
    void changing(const std::function<void()>& change);
    void pageEntered(int page);
    void buildFormPage();
    // The display masks of the environment options, and taking them when they change.
    static DisplayFormats currentDisplayFormats();
    void applyDisplayFormats();

    QPointer<model::BackgroundConnection> m_connection;
    std::unique_ptr<model::BackgroundConnection> m_ownConnection;
    model::ConnectionSettings m_settings;
    QStringList m_transactionParameters;
    bool m_hasSettings = false;
    QString m_connectionError;
    model::TjxDatabase* m_database = nullptr;

    ResultModel* m_model = nullptr;
    GridProxyModel* m_proxy = nullptr;
    QTableView* m_grid = nullptr;
    DataGridHeader* m_header = nullptr;
    DataGridDelegate* m_delegate = nullptr;
    kito::TkitoDBNavigator* m_navigator = nullptr;
    QStackedWidget* m_pages = nullptr;
    QTabBar* m_tabs = nullptr;
    QLabel* m_status[3] = {};
    QMenu* m_gridMenu = nullptr;
    QMenu* m_titleMenu = nullptr;
    int m_menuColumn = -1;
    QAction* m_actions[10] = {};

    QByteArray* m_layoutStream = nullptr;
    // A release's commit is under way.
    bool m_releasing = false;
    // The frame has outlived its window and goes once the release's commit has ended.
    bool m_detached = false;
    // The release's commit carried changes the user had posted.
    bool m_releaseHadChanges = false;
    // The grid goes back to the row whose form text was refused.
    bool m_returningToRefusedRow = false;
    // The table or statement of the result shown, and of the one being opened.
    QString m_openTable;
    QString m_openSql;
    QString m_openingTable;
    QString m_openingSql;
    quint16 m_storedTabIndex = 0;
    bool m_restoreRow = false;
    int m_rowToRestore = -1;
    // A view to take over at the next open (setViewState), and the opens counted, so that a
    // search for its record ends with the result it was made for.
    std::optional<GridViewState> m_pendingView;
    quint64 m_opens = 0;
    QPointer<FetchingForm> m_fetchingForm;
    bool m_fetchingAll = false; // between fetchAllRows and the fetch's end
    QString m_lastError;
    QString m_fetchNote;
    FormPage* m_formPage = nullptr;
    PrintPage* m_printPage = nullptr;
};

// The entry routines of the windows that embed a frame: a frame filling the sheet, bound to
// the database, keeping its layout in the window's bytes; and its release (see release()):
// the frame goes once done(true) has run, and stays after done(false).
TDataFrame* CreateDataFrame(QWidget* sheet, QByteArray* layoutStream, model::TjxDatabase* database);
void FreeDataFrame(TDataFrame* frame, std::function<void(bool released)> done = {});

} // namespace data
