/*
 * Shows the rows of a table or statement in a grid, a one-record form and a print page, and lets
 * the user sort, filter, edit and walk through them. ResultModel holds the fetched rows and the
 * row in edit; GridProxyModel sorts and filters above it, so grid rows and model rows are numbered
 * differently and must be mapped. A connection has to be set before the statement, because it
 * creates the model; OpenData then starts the open and modelOpened completes it. Reopening,
 * committing and releasing go through postPendingEdit, which reports by callback whether the typed
 * changes were posted.
 */
#include "TDataFrame.h"

#include "model/OptionsNotifier.h"

#include "DataGridDelegate.h"
#include "DataGridHeader.h"
#include "FetchingForm.h"
#include "FilterDialog.h"
#include "FormPage.h"
#include "FrameRowDataset.h"
#include "PrintPage.h"
#include "data/GridProxyModel.h"
#include "data/MaskedTimeText.h"
#include "data/ResultModel.h"
#include "kito/ProgramEnding.h"
#include "kito/ui/KtVCLUtils.h"
#include "kito/ui/TkitoDBNavigator.h"
#include "model/BackgroundConnection.h"
#include "model/Options.h"
#include "model/TjxDatabase.h"

#include <QAction>
#include <limits>
#include <QApplication>
#include <QTimer>
#include <QScrollBar>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace data {

namespace {

// The values are indexes into m_actions, which buildMenus fills and updateState and updateGridMenu
// read.
enum MenuAction { ExportData, ExportAsInsert, QuickCopy, ImportData, SetNull, SetEmpty, EditBlob, SaveBlob, ResetColumns };

using kito::TkitoNavigateBtn;

// A read-only result offers only the browsing buttons and Refresh (120 pixels wide), an
// editable one all ten (240).
void fitNavigator(kito::TkitoDBNavigator* navigator, bool readOnly)
{
    kito::TButtonSet buttons;
    buttons.set();
    if (readOnly)
        for (auto hidden : {TkitoNavigateBtn::knbInsert, TkitoNavigateBtn::knbDelete, TkitoNavigateBtn::knbEdit,
                            TkitoNavigateBtn::knbPost, TkitoNavigateBtn::knbCancel})
            buttons.reset(size_t(hidden));
    const int width = int(buttons.count()) * 24;
    // Both are compared because a new navigator may already show the wanted buttons without having
    // its fixed width yet. Returning here spares the layout, as updateState calls this often.
    if (buttons == navigator->VisibleButtons() && navigator->maximumWidth() == width)
        return;
    navigator->SetVisibleButtons(buttons);
    navigator->setFixedWidth(width);
}

// What an ended fetch says in the first status panel.
QString fetchedText(int rows, qint64 serverCount)
{
    // A negative count means that the server was not asked or gave none. With 100 rows fetched and
    // a count of 2500 the text ends in 100/2500.
    if (serverCount >= 0)
        return QStringLiteral("Records Fetched: %1/%2").arg(rows).arg(serverCount);
    return QStringLiteral("Records Fetched: %1").arg(rows);
}

} // namespace

// One set of hooks serves the whole program. The menu actions read it when they are clicked, and
// updateGridMenu hides the entries whose hook is empty, so a hook can be installed after a frame
// was built.
TDataFrame::Hooks& TDataFrame::hooks()
{
    static Hooks installed;
    return installed;
}

TDataFrame::TDataFrame(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DataFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // This may fire before a connection has been set; applyDisplayFormats returns at once while
    // there is no model.
    connect(&model::optionsNotifier(), &model::OptionsNotifier::optionsApplied, this, &TDataFrame::applyDisplayFormats);
    m_navigator = new kito::TkitoDBNavigator(this);
    m_navigator->setObjectName(QStringLiteral("DBNavigator"));
    m_navigator->setCursor(Qt::PointingHandCursor);
    m_navigator->SetHints({QStringLiteral("First"), QStringLiteral("Previous"), QStringLiteral("Next"),
                           QStringLiteral("Last"), QStringLiteral("Insert"), QStringLiteral("Delete"),
                           QStringLiteral("Edit"), QStringLiteral("Save Updates"), QStringLiteral("Cancel Updates"),
                           QStringLiteral("Refresh")});
    // Delete acts at once: the row goes within the open transaction, which the user still
    // commits or rolls back.
    m_navigator->SetConfirmDelete(false);
    // The navigator starts with the browsing buttons; updateState widens it once an editable
    // result is open.
    fitNavigator(m_navigator, true);
    m_navigator->OnClick = [this](TkitoNavigateBtn which) {
        // Edit on the grid page opens the current cell's editor, as a key press in it does.
        if (which == TkitoNavigateBtn::knbEdit && m_model && m_model->isEditable() && m_tabs->currentIndex() == 0
            && m_grid->currentIndex().isValid()) {
            m_grid->setFocus();
            m_grid->edit(m_grid->currentIndex());
        }
    };
    auto* top = new QHBoxLayout;
    top->setContentsMargins(2, 2, 2, 2);
    top->addWidget(m_navigator);
    top->addStretch();
    layout->addLayout(top);

    m_pages = new QStackedWidget(this);
    m_grid = new QTableView(m_pages);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_header = new DataGridHeader(m_grid);
    m_grid->setHorizontalHeader(m_header);
    m_delegate = new DataGridDelegate(m_grid);
    m_grid->setItemDelegate(m_delegate);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                            | QAbstractItemView::AnyKeyPressed);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->verticalHeader()->setFixedWidth(16);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter catches Escape in the grid, see eventFilter.
    m_grid->installEventFilter(this);
    m_pages->addWidget(m_grid);
    m_formPage = new FormPage(m_pages);
    m_pages->addWidget(m_formPage);
    m_printPage = new PrintPage(m_pages);
    m_printPage->setObjectName(QStringLiteral("tsPrint"));
    m_printPage->fetchAll = [this] {
        // When the fetch ends, the page that is then current is entered again, which builds the
        // print page anew from the full rows. The connection is made before the fetch starts, so
        // an end that comes at once is noticed too.
        connect(this, &TDataFrame::fetchEnded, this, [this] { pageEntered(m_tabs->currentIndex()); },
                Qt::SingleShotConnection);
        fetchAllRows();
    };
    m_pages->addWidget(m_printPage);
    layout->addWidget(m_pages, 1);

    m_tabs = new QTabBar(this);
    m_tabs->setShape(QTabBar::RoundedSouth);
    m_tabs->addTab(QStringLiteral("&Grid View"));
    m_tabs->addTab(QStringLiteral("Form &View"));
    m_tabs->addTab(QStringLiteral("Print &Data"));
    connect(m_tabs, &QTabBar::currentChanged, this, &TDataFrame::pageEntered);
    layout->addWidget(m_tabs);

    auto* status = new QHBoxLayout;
    status->setContentsMargins(2, 1, 2, 1);
    // The widths are the least a pane takes: a larger font widens it to its text.
    const int widths[3] = {200, 60, 0};
    // A width of 0 marks the panel that stretches, so the third one takes the space the first two
    // leave.
    for (int panel = 0; panel < 3; ++panel) {
        m_status[panel] = new QLabel(this);
        m_status[panel]->setObjectName(QStringLiteral("StatusPanel%1").arg(panel));
        m_status[panel]->setFrameShape(QFrame::StyledPanel);
        if (widths[panel] > 0)
            m_status[panel]->setMinimumWidth(widths[panel]);
        status->addWidget(m_status[panel], widths[panel] > 0 ? 0 : 1);
    }
    layout->addLayout(status);

    setGridColors(GridColors{});
    buildMenus();
    // A click on the sorted column turns its direction round, and a click on another one starts
    // ascending. With NAME sorted ascending, NAME gives descending and ID gives ascending.
    connect(m_header, &DataGridHeader::sortClicked, this, [this](int column) {
        const QString field = m_model->headerData(column, Qt::Horizontal, FieldNameRole).toString();
        const bool ascending = field != m_proxy->sortFieldName() || !m_proxy->sortAscending();
        sortByColumn(column, ascending);
    });
    connect(m_header, &DataGridHeader::menuRequested, this, [this](int column, const QPoint& at) {
        // The column is remembered because popup returns at once and the chosen action runs later.
        m_menuColumn = column;
        updateTitleMenu();
        m_titleMenu->popup(at);
    });
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        updateGridMenu();
        m_gridMenu->popup(m_grid->viewport()->mapToGlobal(at));
    });
    updateState();
}

TDataFrame::~TDataFrame()
{
    // The layout is read from the header's sections and the model's field names, so it is saved
    // while both exist. The layout stream has to outlive the frame unless release or
    // detachFromOwner has taken it away.
    if (m_model && m_model->isOpen())
        SaveLayout();
    closeFetchingForm();
    // The model goes before the connection it submits to.
    delete m_proxy;
    m_proxy = nullptr;
    delete m_model;
    m_model = nullptr;
}

void TDataFrame::setGridColors(const GridColors& colors)
{
    m_delegate->setColors(colors);
    m_grid->viewport()->update();
}

// Null and the database already set are ignored. Otherwise the grid colours and display options
// are read here, and the database's settings create the model.
void TDataFrame::SetDatabase(model::TjxDatabase* database)
{
    if (!database || database == m_database)
        return;
    m_database = database;
    const model::Options& options = model::GlobalOptions();
    GridColors colors;
    colors.row = kito::TColorToQColor(options.GridRowColor);
    colors.stripe = kito::TColorToQColor(options.GridStripeColor);
    colors.null = kito::TColorToQColor(options.NullColor);
    m_formPage->setNullColor(colors.null);
    colors.nullText = options.NullText;
    colors.stripes = options.StripyGrids;
    setGridColors(colors);
    // DataTPB holds one transaction parameter per line; blank lines are skipped.
    SetConnectionSettings(database->connectionSettings(), options.DataTPB.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                          database->settings().autoCommit, database->settings().recordCountBeforehand);
}

void TDataFrame::SetConnectionSettings(const model::ConnectionSettings& settings, const QStringList& transactionParameters,
                                       bool autoCommit, bool countBeforehand)
{
    m_settings = settings;
    m_transactionParameters = transactionParameters;
    m_hasSettings = true;
    // The frame's own connection is made once. A later call replaces the stored settings, which
    // take effect the next time OpenData has to open it.
    if (!m_ownConnection) {
        m_ownConnection = std::make_unique<model::BackgroundConnection>();
        // The first real reason why the connection could not be opened is kept, and openFailed
        // shows it in place of the model's own message. A cancelled attempt and an error on an
        // open connection are not recorded here.
        connect(m_ownConnection.get(), &model::BackgroundConnection::failed, this,
                [this](quint64, const model::BackgroundError& error) {
                    if (!m_ownConnection->isOpen() && !error.cancelled && m_connectionError.isEmpty())
                        m_connectionError = error.message;
                });
        connect(m_ownConnection.get(), &model::BackgroundConnection::opened, this, [this] { m_connectionError.clear(); });
    }
    // A connection given earlier through SetTransaction stays in use.
    if (!m_connection)
        m_connection = m_ownConnection.get();
    // This replaces the model, so the two settings below have to come after it or they would go
    // with the old one.
    setUpConnection();
    m_model->setAutoCommit(autoCommit);
    m_model->setCountBeforehand(countBeforehand);
}

// Puts the frame on a connection that somebody else owns, so that its rows share that connection's
// transaction. The model is bound to its connection when it is made and therefore has to be built
// again.
void TDataFrame::SetTransaction(model::BackgroundConnection* connection)
{
    if (!connection || connection == m_connection)
        return;
    m_connection = connection;
    setUpConnection();
}

DisplayFormats TDataFrame::currentDisplayFormats()
{
    const model::Options& options = model::GlobalOptions();
    return {options.IntegerDisplayFormat, options.FloatDisplayFormat, options.DateTimeDisplayFormat,
            options.DateDisplayFormat, options.TimeDisplayFormat};
}

void TDataFrame::applyDisplayFormats()
{
    if (!m_model)
        return;
    const DisplayFormats formats = currentDisplayFormats();
    const DisplayFormats& shown = m_model->displayFormats();
    // The signal comes for changes to other options too. The five masks are compared so that those
    // leave the cells and the form alone.
    if (formats.integerMask == shown.integerMask && formats.floatMask == shown.floatMask
        && formats.dateTimeMask == shown.dateTimeMask && formats.dateMask == shown.dateMask
        && formats.timeMask == shown.timeMask)
        return;
    // The cells are drawn and read by the new masks at once; the form's boxes are made again
    // for them, unless the user is typing into one (they take the masks at the next record).
    m_model->setDisplayFormats(formats);
    if (m_formPage && m_formPage->isVisible() && !m_formPage->hasPendingEdits())
        buildFormPage();
}

void TDataFrame::setUpConnection()
{
    // The statement and the read-only flag are read before the old model is deleted and are handed
    // to the new one. Parameters and fetched rows are not carried over.
    const QString sql = m_model ? m_model->sqlText() : QString();
    const QString table = m_model ? m_model->tableName() : QString();
    const bool readOnly = m_model && m_model->readOnly();
    // The proxy refers to the model and goes first.
    delete m_proxy;
    delete m_model;
    m_model = new ResultModel(m_connection.data(), this);
    m_model->setDisplayFormats(currentDisplayFormats());
    if (!table.isEmpty())
        m_model->setTableName(table);
    else
        m_model->setSqlText(sql);
    m_model->setReadOnly(readOnly);
    m_proxy = new GridProxyModel(this);
    m_proxy->setSourceModel(m_model);
    // setModel gives the view a new selection model, so the currentRowChanged connection below has
    // to be made after it, and again each time this runs.
    m_grid->setModel(m_proxy);
    connect(m_model, &ResultModel::opened, this, &TDataFrame::modelOpened);
    connect(m_model, &ResultModel::openFailed, this, [this](const model::BackgroundError& error) {
        unsetCursor();
        reportError(m_connectionError.isEmpty() ? error.message : m_connectionError);
        updateState();
    });
    // A page of rows may hold none that pass the filters, so every arrival checks whether more
    // have to be read.
    connect(m_model, &ResultModel::rowsFetched, this, [this] {
        updateStatus();
        searchFilteredRows();
    });
    connect(m_model, &ResultModel::fetchProgress, this, &TDataFrame::fetchProgress);
    connect(m_model, &ResultModel::fetchFinished, this, &TDataFrame::fetchFinished);
    // A refused post goes straight to a message box, while other errors pass through reportError,
    // where OnDataError can take them over.
    connect(m_model, &ResultModel::postFailed, this, &TDataFrame::showErrorBox);
    connect(m_model, &ResultModel::errorOccurred, this, &TDataFrame::reportError);
    connect(m_model, &ResultModel::stateChanged, this, &TDataFrame::updateState);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                // The whole current row is drawn in the row colour: the row left and the row
                // entered repaint whole, not only the two current cells.
                m_grid->viewport()->update();
                if (m_returningToRefusedRow) {
                    updateState();
                    return;
                }
                // What the form's text boxes hold belongs to the row being left; its typed
                // edits were handed over before the move (navigate). A text its field refused
                // (reported) stays with its record: the grid goes back to that row.
                if (m_tabs->currentIndex() == 1 && !m_formPage->commitTextEdits()) {
                    returnToRow(previous);
                    return;
                }
                // Leaving the row in edit posts it, as a dataset does.
                const int editRow = m_model->editRow();
                // The rows are compared in the model's numbering: when sorting moves the edited
                // record to another grid row, it is still the same record and is not posted.
                // isPosting keeps a second post from starting during the first.
                if (editRow >= 0 && m_proxy->mapToSource(current).row() != editRow && !m_model->isPosting())
                    m_model->post();
                if (m_tabs->currentIndex() == 1)
                    m_formPage->setCurrentRow(currentSourceRow());
                updateState();
            });
    // The form is refreshed only while it is in front and shows the current record; after a move,
    // setCurrentRow loads it instead.
    const auto refreshForm = [this] {
        if (m_tabs->currentIndex() == 1 && m_formPage->currentRow() == currentSourceRow())
            m_formPage->refreshFromModel(true);
    };
    connect(m_model, &ResultModel::dataChanged, this, refreshForm);
    connect(m_model, &ResultModel::stateChanged, this, refreshForm);
    // The record dataset follows the new model and the grid's new selection; the navigator
    // works on it.
    FrameRowDataset* record = FrameRowDataset::of(this);
    record->bind();
    m_navigator->SetDataSource(record);
}

// The view is still in the middle of its row change when this is called, so going back waits for
// the event loop. The persistent index follows the row if others are inserted or removed
// meanwhile.
void TDataFrame::returnToRow(const QModelIndex& row)
{
    const QPersistentModelIndex back(row);
    QTimer::singleShot(0, this, [this, back] {
        if (!back.isValid())
            return;
        // The flag makes the currentRowChanged handler skip its commit and post; otherwise going
        // back would try the refused text again.
        m_returningToRefusedRow = true;
        m_grid->setCurrentIndex(back);
        m_returningToRefusedRow = false;
    });
}

// This and the setters that follow act on the model and do nothing until a connection has been
// set. A statement given too early is lost, not stored for later.
void TDataFrame::SetTableName(const QString& table)
{
    if (m_model)
        m_model->setTableName(table);
}

void TDataFrame::SetSQLText(const QString& sql)
{
    if (m_model)
        m_model->setSqlText(sql);
}

QString TDataFrame::GetSQLText() const
{
    return m_model ? m_model->sqlText() : QString();
}

QString TDataFrame::TableName() const
{
    return m_model ? m_model->tableName() : QString();
}

void TDataFrame::SetParamValues(const QList<NamedValue>& values)
{
    if (m_model)
        m_model->setParameters(values);
}

void TDataFrame::SetPreparedStatement(const QString& keptName)
{
    if (m_model)
        m_model->setPreparedStatement(keptName);
}

void TDataFrame::SetReadOnly(bool readOnly)
{
    if (m_model)
        m_model->setReadOnly(readOnly);
    updateState();
}

// Tells whether the rows can be edited, not what SetReadOnly was given: it is also true without a
// model and for a result that the model cannot edit.
bool TDataFrame::GetReadOnly() const
{
    return !m_model || !m_model->isEditable();
}

void TDataFrame::OpenData()
{
    if (!m_model) {
        reportError(QStringLiteral("The data frame is bound to no database."));
        return;
    }
    // The rows of the previous statement are still shown, and m_openTable and m_openSql still name
    // it, so its column layout is saved under the right key.
    if (m_model->isOpen())
        SaveLayout();
    closeFetchingForm();
    m_fetchingAll = false;
    m_formPage->ClearFormPage();
    // The frame's own connection is opened on first use, and only when the model works on it. The
    // busy check keeps a second open from being queued while one is running.
    if (m_ownConnection && m_connection == m_ownConnection.get() && !m_ownConnection->isOpen()
        && !m_ownConnection->isBusy()) {
        m_connectionError.clear();
        m_ownConnection->open(m_settings, m_transactionParameters);
    }
    setCursor(Qt::BusyCursor);
    m_fetchNote.clear();
    // The names wait here until modelOpened takes them over. Until then the header still shows the
    // previous result, and a layout saved in between belongs to that one.
    m_openingTable = m_model->tableName();
    m_openingSql = m_model->sqlText();
    // placeView compares this number to find out whether the rows it was searching have been
    // replaced.
    ++m_opens;
    // Another statement (the SQL editor's next query in the same tab) starts without the filters
    // set on the rows of the last one: by a column that only shares a name they would hide its
    // rows, and leave them out of an export. A refresh of the same rows keeps them.
    if ((!m_openTable.isEmpty() || !m_openSql.isEmpty())
        && GridLayoutKey(m_openTable, m_openSql) != GridLayoutKey(m_openingTable, m_openingSql))
        m_proxy->clearFilters();
    // The stored view is used only if it was taken from the same table or statement; a view of
    // other rows is dropped below.
    if (m_pendingView && m_pendingView->source == GridLayoutKey(m_openingTable, m_openingSql)) {
        // The rows come sorted and filtered as the view had them, in the server's order at once.
        m_proxy->clearFilters();
        // A first-ten filter needs just its field name, while a condition carries its comparison
        // along and is passed whole.
        for (const FilterData& filter : std::as_const(m_pendingView->filters)) {
            if (filter.kind == FilterKind::FirstTen)
                m_proxy->setFirstTen(filter.fieldName);
            else if (filter.kind == FilterKind::Condition)
                m_proxy->setConditionFilter(filter);
        }
        if (m_pendingView->sortField.isEmpty())
            m_proxy->clearSort();
        else
            m_proxy->rememberSort(m_pendingView->sortField, m_pendingView->sortAscending);
        // Set before the open, so the statement runs once, in the wanted order, and does not have
        // to be run again for it.
        m_model->setServerOrder(m_pendingView->serverOrderColumn, m_pendingView->serverOrderAscending);
    } else {
        m_pendingView.reset();
    }
    // The outcome comes by signal: modelOpened on success, or the openFailed handler, which
    // restores the cursor and reports.
    m_model->open();
}

GridViewState TDataFrame::viewState() const
{
    GridViewState view;
    if (!m_model || !m_model->isOpen())
        return view;
    view.source = GridLayoutKey(m_openTable, m_openSql);
    view.sortField = m_proxy->sortFieldName();
    view.sortAscending = m_proxy->sortAscending();
    view.serverOrderColumn = m_model->serverOrderColumn();
    view.serverOrderAscending = m_model->serverOrderAscending();
    view.filters = m_proxy->filters();
    view.page = m_tabs->currentIndex();
    // The position and column are the grid's, while the key comes from the model's row. placeView
    // looks for the key and falls back on the position.
    const QModelIndex current = m_grid->currentIndex();
    view.currentPosition = current.isValid() ? current.row() : -1;
    view.currentColumn = current.isValid() ? current.column() : -1;
    view.currentKey = m_model->rowKey(currentSourceRow());
    view.heldRows = m_model->rowCount();
    return view;
}

// Nothing changes until the next OpenData, which takes the view over if its source matches.
void TDataFrame::setViewState(const GridViewState& state)
{
    m_pendingView = state;
}

// Puts the grid back on the record the view was on. If the record has not been fetched yet, this
// reads on and calls itself again when the fetch ends; searchedRows then tells how many rows were
// already looked through.
void TDataFrame::placeView(const GridViewState& view, int searchedRows)
{
    const int found = m_model->rowOfKey(view.currentKey, searchedRows);
    // The record was among the rows the old grid held: read as many and a page more without
    // it, it is gone (another connection deleted it), and the rest is not read for it.
    const int searchLimit = view.heldRows >= 0 ? view.heldRows + m_model->pageRows() : std::numeric_limits<int>::max();
    if (!view.currentKey.isEmpty() && found < 0 && m_model->isOpen() && !m_model->atEnd()
        && m_model->rowCount() < searchLimit) {
        // Its record is further on: the rows are read on until it comes, with the fetching
        // window's Stop; a search that stops, or a new open, leaves the grid where it is.
        const quint64 opens = m_opens;
        const int searched = m_model->rowCount();
        // Connected before the fetch starts, so a fetch that ends at once is noticed as well.
        connect(m_model, &ResultModel::fetchFinished, this, [this, view, opens, searched](bool stopped) {
            if (!stopped && opens == m_opens)
                placeView(view, searched);
        }, Qt::SingleShotConnection);
        // If a fetch of all rows is already running there is nothing to start: its end calls
        // placeView through the connection above.
        if (!m_model->fetchingAll()) {
            m_fetchingAll = true;
            auto checked = std::make_shared<int>(searched);
            // Each page wanted is asked for at once, while the one before may still be on its
            // way: the rows asked for, not only those that arrived, keep the search in its bound.
            auto asked = std::make_shared<int>(searched);
            // With 300 rows held before and a page of 100, the limit is 400. If 100 rows are in
            // now, 300 more are asked for in one step: the first check raises asked from 100 to
            // 400 and goes on, and the second finds the limit reached.
            const int pageRows = searchLimit - searched;
            m_model->fetchWhile(
                [this, key = view.currentKey, checked, asked, searchLimit, pageRows] {
                    const bool arrived = m_model->rowOfKey(key, *checked) >= 0;
                    *checked = m_model->rowCount();
                    if (arrived || *checked >= searchLimit || *asked >= searchLimit)
                        return false;
                    *asked += pageRows;
                    return true;
                },
                pageRows);
            // fetchWhile may already have finished, so the flag is taken from the model and not
            // left at true.
            m_fetchingAll = m_model->fetchingAll();
            updateStatus();
        }
        return;
    }
    int row = -1;
    // A record that was found can still be hidden by a filter. It then has no grid row, and the
    // old position is used.
    if (found >= 0) {
        const QModelIndex shown = m_proxy->mapFromSource(m_model->index(found, 0));
        row = shown.isValid() ? shown.row() : -1;
    }
    // A record without a key (or gone) is taken by its place.
    if (row < 0 && view.currentPosition >= 0)
        row = std::min(view.currentPosition, m_proxy->rowCount() - 1);
    // Position 40 in a grid that now has 25 rows has become 24, and in an empty grid -1, which
    // selects nothing. A column of -1 becomes 0, and one past the end becomes the last.
    if (row >= 0)
        m_grid->setCurrentIndex(m_proxy->index(row, std::clamp(view.currentColumn, 0, std::max(0, m_proxy->columnCount() - 1))));
    // The page is turned after the row is chosen, because entering the form page builds it for the
    // current record.
    if (view.page != m_tabs->currentIndex() && view.page >= 0 && view.page < m_tabs->count())
        m_tabs->setCurrentIndex(view.page);
    updateState();
}

void TDataFrame::modelOpened()
{
    // The layout from here on belongs to the statement now shown.
    m_openTable = m_openingTable;
    m_openSql = m_openingSql;
    unsetCursor();
    // The order matters: default widths first, then sorting and filtering, then the stored layout,
    // whose widths and column order replace the defaults.
    applyColumnOptions();
    resortAndRefilter();
    LoadLayout();
    // The page is noted before placeView may turn it; the form built on that turn must not be
    // built a second time below.
    const int page = m_tabs->currentIndex();
    if (m_pendingView) {
        // The stored view is emptied before it is used, so it applies to this open and not to the
        // next one.
        const GridViewState view = *std::exchange(m_pendingView, std::nullopt);
        // The first row is current while placeView may still be reading on for the record.
        if (m_proxy->rowCount() > 0)
            m_grid->setCurrentIndex(m_proxy->index(0, 0));
        placeView(view, 0);
    } else if (m_restoreRow) {
        m_restoreRow = false;
        // A refresh on row 9 that brings back five rows lands on row 4. Without a current row the
        // value was -1, and nothing is selected.
        const int row = std::min(m_rowToRestore, m_proxy->rowCount() - 1);
        if (row >= 0)
            m_grid->setCurrentIndex(m_proxy->index(row, 0));
    } else if (m_proxy->rowCount() > 0) {
        m_grid->setCurrentIndex(m_proxy->index(0, 0));
    }
    updateState();
    // A page the taken-over view turned to was built as it was entered.
    if (m_tabs->currentIndex() == 0)
        m_grid->setFocus();
    else if (m_tabs->currentIndex() == 1 && page == 1)
        buildFormPage();
    if (model::GlobalOptions().FetchAll)
        fetchAllRows();
    // Emitted last, when the sort, layout and current row are in place; resetColumns gives the
    // layout stream back on this signal.
    emit dataOpened();
}

void TDataFrame::applyColumnOptions()
{
    const model::Options& options = model::GlobalOptions();
    // In this mode the header shares out the width of the grid itself, so no widths are worked
    // out.
    if (options.FitGridColumns) {
        m_header->setSectionResizeMode(QHeaderView::Stretch);
        return;
    }
    m_header->setSectionResizeMode(QHeaderView::Interactive);
    const QFontMetrics metrics = m_grid->fontMetrics();
    const int charWidth = metrics.averageCharWidth();
    const ResultColumns& columns = m_model->columns();
    for (int column = 0; column < m_model->columnCount(); ++column) {
        const fb::ColumnInfo& info = columns[column];
        const int title = metrics.horizontalAdvance(info.alias) + 10;
        int width = 0;
        // A binary column of 16 bytes gets room for 32 digits. From 150 bytes on the room stays at
        // 300 digits, before the general limit on width below.
        if (info.isBinaryText()) {
            // OCTETS show two hexadecimal digits for each byte.
            const int digits = std::min(info.length, 150) * 2;
            width = std::max(title, metrics.horizontalAdvance(QString(digits, QLatin1Char('0'))) + 2 * charWidth);
        } else if (info.isText()) {
            // The length counts bytes, so it is divided by the widest character of the
            // connection's character set: 80 bytes at four bytes each are 20 characters. The inner
            // maximum guards against dividing by zero.
            const int characters = info.length / std::max(1, fb::TextCodec(m_settings.characterSet).maxBytesPerCharacter());
            // With StringFieldWidth at 30, a field of 100 characters gets 30 and one of 10 gets
            // 10. With the option at 0 the field's own length counts, up to 150.
            const int wanted = options.StringFieldWidth > 0 && characters >= options.StringFieldWidth
                ? options.StringFieldWidth
                : std::min(characters, 150);
            width = std::max(title, (wanted + 1) * charWidth);
        } else if (info.sqlType == SQL_BLOB) {
            width = std::max(title, 20 * charWidth);
        } else if (info.sqlType == SQL_TIMESTAMP || info.sqlType == SQL_TYPE_TIME) {
            // Room for a fraction of a second, which a cell shows whatever the mask.
            const QString& mask = info.sqlType == SQL_TIMESTAMP ? options.DateTimeDisplayFormat : options.TimeDisplayFormat;
            // The sample has two digits in its day, month and hour and a fraction of four digits,
            // so the measured text is about as wide as a value gets under this mask.
            const QString widest = MaskedDateTimeText(mask, QDate(2000, 12, 28), fb::TimeOfDay::fromParts(23, 59, 59, 9999));
            width = std::max(title, metrics.horizontalAdvance(widest) + 3 * charWidth);
        } else if (info.sqlType == SQL_TYPE_DATE) {
            const QString& mask = options.DateDisplayFormat;
            // Ten characters are the least, so a short or empty mask still leaves room for a date,
            // with three more as margin.
            width = std::max(title, int(std::max<qsizetype>(mask.size(), 10) + 3) * charWidth);
        } else {
            width = std::max(title, 12 * charWidth);
        }
        // No default width goes beyond 400 pixels, not even for a longer title. A layout loaded
        // later may still set a wider one.
        m_header->resizeSection(column, std::min(width, 400));
    }
}

void TDataFrame::changing(const std::function<void()>& change)
{
    // The layout is saved before and loaded after, and the left column kept, whatever happens
    // in between.
    struct Restore {
        // The destructor does the restoring, so it also runs when the change throws. Widths come
        // back before the scroll position, because they decide how far the grid can scroll.
        TDataFrame* frame;
        int left;
        ~Restore()
        {
            frame->LoadLayout();
            frame->m_grid->horizontalScrollBar()->setValue(left);
            frame->unsetCursor();
            frame->updateState();
        }
    };
    // The typed text goes into its record before the rows move; a refused text changes nothing.
    if (!handOverTypedText())
        return;
    SaveLayout();
    setCursor(Qt::WaitCursor);
    Restore restore{this, m_grid->horizontalScrollBar()->value()};
    try {
        change();
    } catch (const std::exception& error) {
        // The exception stops here and its text is kept in m_lastError.
        m_lastError = QString::fromLocal8Bit(error.what());
    }
}

// Applies the remembered sort to the newly opened columns, looking the field up by name because
// the statement may be another one. The sort is then dropped, found done by the server, asked of
// the server by a new open, or done in the grid.
void TDataFrame::resortAndRefilter()
{
    const QString field = m_proxy->sortFieldName();
    const int column = m_proxy->columnOf(field);
    const bool ascending = m_proxy->sortAscending();
    if (field.isEmpty()) {
        m_proxy->clearSort();
    } else if (column < 0) {
        // The new result has no such field. The server's order is given up along with the sort, so
        // the two do not contradict each other.
        m_proxy->clearSort();
        if (m_model->serverOrderColumn() >= 0)
            m_model->setServerOrder(-1, true);
    } else if (m_model->orderedByServer() && m_model->serverOrderColumn() == column
               && m_model->serverOrderAscending() == ascending) {
        // The rows already come in this order; the sort is merely noted for the header and the
        // status text, and the rows are not sorted again.
        m_proxy->rememberSort(field, ascending);
    } else if (sortsOnServer(column) && m_model->serverOrderColumn() != column) {
        // Another statement with a text column of that name: its rows come again, in its order.
        m_model->setServerOrder(column, ascending);
        m_proxy->rememberSort(field, ascending);
        // This runs inside modelOpened; waiting for the event loop lets that open finish before
        // the next one starts.
        QTimer::singleShot(0, this, [this] { reopenAfterPosting(0); });
    } else {
        m_proxy->sortByField(field, ascending);
    }
    m_proxy->refilter();
    updateState();
    searchFilteredRows();
}

bool TDataFrame::wantsFilteredRows() const
{
    // More rows are read while the filters leave the grid room: no row passes, or the last one
    // that does is in sight.
    if (!m_model->isOpen() || m_model->atEnd() || m_proxy->filters().isEmpty())
        return false;
    const int rows = m_proxy->rowCount();
    // In a viewport 400 pixels high, a last row that begins at 380 asks for more rows, and one
    // that begins at 420 does not.
    return rows == 0 || m_grid->rowViewportPosition(rows - 1) < m_grid->viewport()->height();
}

void TDataFrame::searchFilteredRows()
{
    // While a fetch is running nothing is started; the rowsFetched signal brings control back here
    // for the next check.
    if (m_model->fetchingAll() || !wantsFilteredRows())
        return;
    // The fetching window shows on a long search, and its Cancel stops it.
    m_fetchingAll = true;
    m_model->fetchWhile([this] { return wantsFilteredRows(); });
    // The condition may have stopped the reading at once, so the flag follows the model.
    m_fetchingAll = m_model->fetchingAll();
    updateStatus();
}

bool TDataFrame::sortsOnServer(int column) const
{
    // Only the server knows the collation of a text: its rows are ordered by it, over the whole
    // result. Other values order alike here, among the rows fetched.
    return m_model->isOpen() && m_model->selects() && column >= 0 && column < m_model->columnCount()
        && m_model->columns()[column].isText();
}

void TDataFrame::sortByColumn(int column, bool ascending)
{
    const QString field = m_model->headerData(column, Qt::Horizontal, FieldNameRole).toString();
    if (field.isEmpty())
        return;
    // There are two reasons to run the statement again: the new column is text, or the rows now
    // stand in a server order that has to be undone. Going from a text column to a number gives an
    // order of -1, and modelOpened then has the grid sort the rows.
    if (sortsOnServer(column) || m_model->serverOrderColumn() >= 0) {
        // The rows come again from the server, in its order or in the statement's own, which the
        // grid then sorts.
        const int order = sortsOnServer(column) ? column : -1;
        // The change of order is handed over as a callback, so it takes place only once the
        // pending edit has been posted; a refused edit leaves the present sort as it is.
        reopenAfterPosting(0, [this, order, field, ascending] {
            m_model->setServerOrder(order, ascending);
            m_proxy->rememberSort(field, ascending);
        });
        updateState();
        return;
    }
    changing([&] { m_proxy->sortByField(field, ascending); });
}

void TDataFrame::clearSort()
{
    // An order made by the server cannot be undone in the grid, so the rows are read again in the
    // statement's own order.
    if (m_model->serverOrderColumn() >= 0) {
        reopenAfterPosting(0, [this] {
            m_model->setServerOrder(-1, true);
            m_proxy->clearSort();
        });
        return;
    }
    changing([&] { m_proxy->clearSort(); });
}

void TDataFrame::setFirstTen(int column)
{
    const QString field = m_model->headerData(column, Qt::Horizontal, FieldNameRole).toString();
    changing([&] { m_proxy->setFirstTen(field); });
    // The new filter may leave the grid nearly empty, in which case more rows are read.
    searchFilteredRows();
}

void TDataFrame::removeFilter(int column)
{
    const QString field = m_model->headerData(column, Qt::Horizontal, FieldNameRole).toString();
    changing([&] { m_proxy->removeFilter(field); });
    searchFilteredRows();
}

// Returns an empty text for a usable filter and otherwise the reason against it. The filter dialog
// uses it as its check, and applyFilter repeats it for callers that come without the dialog.
QString TDataFrame::filterProblem(int column, const FilterData& filter) const
{
    if (!m_model || column < 0 || column >= m_model->columnCount())
        return QStringLiteral("No column is chosen.");
    const fb::ColumnInfo& info = m_model->columns()[column];
    return FilterValueProblem(filter, ColumnCompareKind(info), m_model->headerData(column, Qt::Horizontal, FieldNameRole).toString(),
                              kito::NumberForm::current(), m_model->dateTimeForm(),
                              TemporalKindOfColumn(info).value_or(model::TemporalKind::Timestamp));
}

void TDataFrame::applyFilter(int column, const FilterData& filter)
{
    // A value the column cannot compare would be read as 0 or the zero date: refused, and the
    // filters stay as they are.
    if (const QString problem = filterProblem(column, filter); !problem.isEmpty()) {
        showErrorBox(problem);
        return;
    }
    FilterData stored = filter;
    // The filter is tied to the field's name and not to the column number, so it still finds its
    // column after the rows are opened again.
    stored.fieldName = m_model->headerData(column, Qt::Horizontal, FieldNameRole).toString();
    changing([&] { m_proxy->setConditionFilter(stored); });
    searchFilteredRows();
}

void TDataFrame::CloseData()
{
    m_formPage->ClearFormPage();
    if (m_model && m_model->isOpen()) {
        // Saved before closing, since SaveLayout does nothing once the result is closed.
        SaveLayout();
        m_model->closeResult();
    }
    updateState();
}

int TDataFrame::RecordCount() const
{
    return m_model ? m_model->rowCount() : 0;
}

// The typed changes are posted first. If that fails nothing is committed and the transaction stays
// open for the user to correct the row.
void TDataFrame::Commit()
{
    if (!m_model)
        return;
    postPendingEdit([this](bool posted) {
        if (posted)
            m_model->commit();
    });
}

void TDataFrame::Rollback()
{
    if (!m_model)
        return;
    // What was typed goes with the transaction.
    closeCellEditor(false);
    dropRecordEdit();
    m_model->cancelEdit();
    if (m_tabs->currentIndex() == 1)
        m_formPage->RefreshNullChecks();
    m_model->rollback();
}

// An edit that has not been posted yet counts too, although the server knows nothing of it;
// HasChanges treats it the same way.
bool TDataFrame::InTransaction() const
{
    return m_model && (m_model->inTransaction() || hasPendingEdit());
}

bool TDataFrame::HasChanges() const
{
    return m_model && (m_model->isModified() || hasPendingEdit());
}

// An edit can sit in three places: the model's row, an open cell editor or the form's boxes. The
// cell editor is recognised by the focus, as it is a child of the grid's viewport.
bool TDataFrame::hasPendingEdit() const
{
    const QWidget* focused = QApplication::focusWidget();
    const bool cellEditorOpen = focused && m_grid->viewport()->isAncestorOf(focused);
    return m_model && (m_model->editRow() >= 0 || cellEditorOpen || m_formPage->hasPendingEdits());
}

// Collects what was typed and posts it, then calls then with the outcome, either before returning
// or later when the post ends. The cell editor and the form hand over first, because the model
// posts what it holds at that moment.
void TDataFrame::postPendingEdit(std::function<void(bool posted)> then)
{
    closeCellEditor(true);
    if (!m_formPage->commitEdits()) {
        then(false);
        return;
    }
    dropRecordEdit();
    if (m_model->editRow() >= 0 && !m_model->isPosting())
        m_model->post();
    // Nothing is on its way: there was no edit, or the post has ended already. A row still in edit
    // at this point means that it failed.
    if (!m_model->isPosting()) {
        then(m_model->editRow() < 0);
        return;
    }
    // A failed post keeps the row in edit; postFailed reports it.
    auto* waiting = new QObject(this);
    connect(m_model, &ResultModel::stateChanged, waiting, [this, waiting, then] {
        if (m_model->isPosting())
            return;
        // The connection is cut before the callback runs, because the callback may commit or open
        // again, and those state changes must not call it a second time.
        disconnect(m_model, nullptr, waiting, nullptr);
        waiting->deleteLater();
        then(m_model->editRow() < 0);
    });
}

// Throws away the unposted edit in the cell editor, the record dataset and the model. Unlike
// Rollback it leaves the transaction open, so rows posted earlier stay.
void TDataFrame::dropPendingEdit()
{
    if (!m_model)
        return;
    closeCellEditor(false);
    dropRecordEdit();
    m_model->cancelEdit();
    // The form's boxes show the record again, without the typed text.
    m_formPage->ClearFormPage();
    if (m_tabs->currentIndex() == 1)
        buildFormPage();
}

QString TDataFrame::GetExportTitle() const
{
    const QString table = TableName().trimmed();
    return table.isEmpty() ? QStringLiteral("Query_Result") : table;
}

qint64 TDataFrame::PrepareTime() const
{
    return m_model ? m_model->prepareTime() : 0;
}

qint64 TDataFrame::ExecuteTime() const
{
    return m_model ? m_model->executeTime() : 0;
}

qint64 TDataFrame::FetchTime() const
{
    return m_model ? m_model->fetchTime() : 0;
}

void TDataFrame::SaveLayout()
{
    if (!m_layoutStream || !m_model || !m_model->isOpen())
        return;
    GridLayout layout;
    layout.tabIndex = quint16(m_tabs->currentIndex());
    // The key names the statement whose rows are shown, not one that is just being opened.
    layout.sourceKey = GridLayoutKey(m_openTable, m_openSql);
    // Columns are written from left to right as they stand on the screen, by field name, so the
    // list itself records the order. Widths are stored in 16 bits and are limited to that range.
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int logical = m_header->logicalIndex(visual);
        layout.columns.append({m_model->headerData(logical, Qt::Horizontal, FieldNameRole).toString(),
                               quint16(std::clamp(m_header->sectionSize(logical), 0, 0xFFFF))});
    }
    if (const auto bytes = SaveGridLayout(layout))
        *m_layoutStream = *bytes;
}

void TDataFrame::LoadLayout()
{
    if (!m_layoutStream || m_layoutStream->isEmpty() || !m_model)
        return;
    const auto layout = LoadGridLayout(*m_layoutStream);
    if (!layout)
        return;
    // The tab is taken from the stored layout even if its columns belong to another statement and
    // are not used.
    m_storedTabIndex = layout->tabIndex;
    if (!GridLayoutApplies(*layout, m_openTable, m_openSql))
        return;
    const QList<PlacedColumn> placed = PlaceGridLayout(*layout, m_model->fieldNames());
    // Positions are filled from the left, so a later move does not disturb a column already
    // placed. For A, B, C stored as C, A, B, moving C to position 0 already gives the whole order.
    // A stored width of 0 keeps the default.
    for (int position = 0; position < placed.size(); ++position) {
        const PlacedColumn& column = placed[position];
        m_header->moveSection(m_header->visualIndex(column.field), position);
        if (column.width > 0)
            m_header->resizeSection(column.field, column.width);
    }
}

QString TDataFrame::statusText(int panel) const
{
    return panel >= 0 && panel < 3 ? m_status[panel]->text() : QString();
}

// Once OnDataError is set the message goes to it and no box is shown; the text is kept in
// m_lastError either way.
void TDataFrame::reportError(const QString& message)
{
    m_lastError = message;
    if (OnDataError) {
        OnDataError(message);
        return;
    }
    showErrorBox(message);
}

void TDataFrame::showErrorBox(const QString& message)
{
    m_lastError = message;
    // A frame that outlived its window says whose rows it could not commit, in a box of its own.
    QString text = m_detached ? QStringLiteral("The changes of a closed data page were not committed:\n") + message
                              : message;
    if (m_detached && m_model && m_model->endFoundConnectionLost()) {
        // The transaction went with the connection: a page that held no change of the user's
        // lost nothing, and one that did has lost it for good.
        if (!m_releaseHadChanges)
            return;
        text = QStringLiteral("The connection to the database is lost: the changes of a closed data page were not "
                              "committed and are gone.\n")
               + message;
    }
    // A detached frame is hidden and has no window, so its box gets no parent.
    auto* box = new QMessageBox(QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok,
                                m_detached ? nullptr : this);
    box->setObjectName(QStringLiteral("DataErrorBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so no second event loop runs inside the signal that reported the
    // error. The box deletes itself when it is closed.
    box->open();
}

// Maps the grid's current row to the model's numbering, which the model's own methods expect; -1
// means that no row is current.
int TDataFrame::currentSourceRow() const
{
    const QModelIndex current = m_grid->currentIndex();
    return current.isValid() ? m_proxy->mapToSource(current).row() : -1;
}

// The order is the one on the screen, without the rows the filters hide.
QList<int> TDataFrame::shownSourceRows() const
{
    QList<int> rows;
    rows.reserve(m_proxy->rowCount());
    for (int row = 0; row < m_proxy->rowCount(); ++row)
        rows << m_proxy->mapToSource(m_proxy->index(row, 0)).row();
    return rows;
}

int TDataFrame::currentColumn() const
{
    const QModelIndex current = m_grid->currentIndex();
    return current.isValid() ? m_proxy->mapToSource(current).column() : -1;
}

// When all rows are already in, nothing starts and fetchEnded is not emitted, so a caller that
// waits for that signal has to check atEnd first, as navigate does for Last.
void TDataFrame::fetchAllRows()
{
    if (m_model && m_model->isOpen() && !m_model->atEnd()) {
        m_fetchingAll = true;
        m_model->fetchAll();
    }
}

void TDataFrame::fetchProgress(qint64 records)
{
    m_status[0]->setText(fetchedText(int(records), m_model->serverRecordCount()));
    // Only a fetch of all rows that is still running shows the window: a report that comes in
    // after its end (or from a page the grid asked for) opens none.
    if (!m_fetchingAll || !m_model->fetchingAll() || !m_model->isFetching() || records < 1000)
        return;
    // The window appears from the 1000th record on, so a short fetch ends without it. Later
    // reports reuse the window that is open.
    if (!m_fetchingForm) {
        m_fetchingForm = new FetchingForm(this);
        connect(m_fetchingForm, &FetchingForm::cancelRequested, this, [this] { m_model->stopFetching(); });
        m_fetchingForm->show();
    }
    m_fetchingForm->setRecords(records);
}

void TDataFrame::closeFetchingForm()
{
    if (m_fetchingForm) {
        m_fetchingForm->finish();
        m_fetchingForm = nullptr;
    }
}

void TDataFrame::fetchFinished(bool stopped)
{
    m_fetchingAll = false;
    closeFetchingForm();
    updateStatus();
    // A fetch that ran to its end clears the note that an earlier stopped one left in the status.
    m_fetchNote = stopped ? QStringLiteral("Fetching stopped after %1 records.").arg(m_model->rowCount()) : QString();
    updateStatus();
    // Emitted after the flags and the window are cleared, because listeners may move the record or
    // start another fetch.
    emit fetchEnded();
}

void TDataFrame::dropRecordEdit()
{
    // The record dataset is a direct child of the frame; if there is none yet, there is no edit to
    // drop.
    if (auto* record = findChild<FrameRowDataset*>(QString(), Qt::FindDirectChildrenOnly))
        record->DropEdit();
}

void TDataFrame::closeCellEditor(bool keepText)
{
    // The open editor is found by the focus, so nothing happens while the focus is outside the
    // grid's viewport.
    QWidget* editor = QApplication::focusWidget();
    if (!editor || !m_grid->viewport()->isAncestorOf(editor))
        return;
    // commitData and closeEditor are protected slots of the view, so they are called by name. The
    // text has to be committed before the editor is closed, or it would be lost.
    if (keepText)
        QMetaObject::invokeMethod(m_grid, "commitData", Q_ARG(QWidget*, editor));
    QMetaObject::invokeMethod(m_grid, "closeEditor", Q_ARG(QWidget*, editor),
                              Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
}

// Carries out the navigator's buttons on the grid and the model. Moves count in grid rows and keep
// the current column, while inserting and deleting map to model rows.
void TDataFrame::navigate(TkitoNavigateBtn which)
{
    using Button = TkitoNavigateBtn;
    // The form's typed edits write to the current record: they hand their text over before
    // the record moves or is posted, and a text their field refuses keeps the record where it is.
    // Cancel and Delete drop the record's edit, so nothing is handed over for them.
    const bool dropsTheEdit = which == Button::knbCancel || which == Button::knbDelete;
    if (!dropsTheEdit && which != Button::knbEdit && !m_formPage->commitEdits())
        return;
    const int rows = m_proxy->rowCount();
    const QModelIndex current = m_grid->currentIndex();
    // Without a current cell the index has row -1: Prior then does nothing, and Next moves to row
    // 0.
    const int column = current.isValid() ? current.column() : 0;
    switch (which) {
    case Button::knbFirst:
        if (rows > 0)
            m_grid->setCurrentIndex(m_proxy->index(0, column));
        break;
    case Button::knbPrior:
        if (current.row() > 0)
            m_grid->setCurrentIndex(m_proxy->index(current.row() - 1, column));
        break;
    case Button::knbNext:
        if (current.row() + 1 < rows) {
            m_grid->setCurrentIndex(m_proxy->index(current.row() + 1, column));
        } else if (m_model->isFetching() || m_proxy->canFetchMore({})) {
            // The next page comes first (the grid may have asked for it already); the record
            // moves onto its first row when it arrives, unless the user has moved meanwhile.
            const int from = current.row();
            // Two signals can end the wait, and whichever comes first cuts both connections. The
            // row moves only if the current one is still where Next was pressed and the new row
            // has really arrived.
            auto* waiting = new QObject(this);
            const auto arrived = [this, waiting, from, column] {
                disconnect(m_model, nullptr, waiting, nullptr);
                waiting->deleteLater();
                if (m_grid->currentIndex().row() == from && from + 1 < m_proxy->rowCount())
                    m_grid->setCurrentIndex(m_proxy->index(from + 1, column));
            };
            connect(m_model, &ResultModel::rowsFetched, waiting, arrived);
            connect(m_model, &ResultModel::fetchFinished, waiting, arrived);
            // If a page is already on its way no other is requested; the connections above simply
            // wait for it.
            if (m_proxy->canFetchMore({}))
                m_proxy->fetchMore({});
        }
        break;
    case Button::knbLast:
        // The last row is known only when everything has been fetched. The row count is read again
        // in the callback, as it will have grown by then.
        if (!m_model->atEnd()) {
            connect(this, &TDataFrame::fetchEnded, this, [this, column] {
                if (m_proxy->rowCount() > 0)
                    m_grid->setCurrentIndex(m_proxy->index(m_proxy->rowCount() - 1, column));
            }, Qt::SingleShotConnection);
            fetchAllRows();
        } else if (rows > 0) {
            m_grid->setCurrentIndex(m_proxy->index(rows - 1, column));
        }
        break;
    case Button::knbInsert: {
        // The new row takes the place of the current record, which moves down. Without a current
        // row it is added behind the rows fetched so far.
        const int at = current.isValid() ? m_proxy->mapToSource(current).row() : m_model->rowCount();
        if (m_model->insertRow(std::max(0, at))) {
            const QModelIndex inserted = m_proxy->mapFromSource(m_model->index(std::max(0, at), 0));
            m_grid->setCurrentIndex(inserted);
        }
        break;
    }
    case Button::knbDelete:
        // What was typed into the record goes with it, so the editor is closed without handing
        // over its text.
        closeCellEditor(false);
        dropRecordEdit();
        if (current.isValid())
            m_model->removeRows(m_proxy->mapToSource(current).row(), 1);
        break;
    case Button::knbEdit:
        // The record dataset marks the record; a click on the button opens the grid's editor.
        break;
    case Button::knbPost:
        // An open editor hands its text over first.
        closeCellEditor(true);
        // What the form typed is in the model now; the model's row holds the edit.
        dropRecordEdit();
        m_model->post();
        break;
    case Button::knbCancel:
        // What an open cell editor holds goes with the edit.
        closeCellEditor(false);
        dropRecordEdit();
        m_model->cancelEdit();
        if (m_tabs->currentIndex() == 1)
            m_formPage->RefreshNullChecks();
        break;
    case Button::knbRefresh:
        reopenAfterPosting(current.row());
        break;
    }
    updateState();
}

bool TDataFrame::eventFilter(QObject* watched, QEvent* event)
{
    // With no cell editor open, Escape cancels the whole row edit by way of the navigator's Cancel
    // button. In browse state or during a post the key passes on, so an enclosing dialog can still
    // use it.
    if (watched == m_grid && event->type() == QEvent::KeyPress && m_model
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
        && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier
        && m_model->editState() != RowEditState::Browse && !m_model->isPosting()) {
        m_navigator->BtnClick(TkitoNavigateBtn::knbCancel);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TDataFrame::updateState()
{
    if (!m_model)
        return;
    const bool editable = m_model->isEditable();
    // The buttons and the edit triggers follow the model together, so a read-only result offers no
    // way into an editor.
    fitNavigator(m_navigator, !editable);
    m_grid->setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                           | QAbstractItemView::AnyKeyPressed
                                     : QAbstractItemView::NoEditTriggers);
    // Its shortcut works without the menu: it copies only while there are rows to copy.
    m_actions[QuickCopy]->setEnabled(m_model->isOpen());
    // Filters are kept by field name. One whose field is not in this result has no column and
    // marks no header section.
    QSet<int> filtered;
    for (const FilterData& filter : m_proxy->filters()) {
        const int column = m_proxy->columnOf(filter.fieldName);
        if (column >= 0)
            filtered.insert(column);
    }
    m_header->setFilteredSections(filtered);
    const int sorted = m_proxy->sortFieldName().isEmpty() ? -1 : m_proxy->columnOf(m_proxy->sortFieldName());
    m_header->setSortIndicatorShown(sorted >= 0);
    if (sorted >= 0)
        m_header->setSortIndicator(sorted, m_proxy->sortAscending() ? Qt::AscendingOrder : Qt::DescendingOrder);
    updateStatus();
}

void TDataFrame::updateStatus()
{
    if (!m_model)
        return;
    // Next and Last follow the rows fetched so far.
    m_navigator->UpdateButtons();
    // While the fetching window is open, fetchProgress writes the running count, and this leaves
    // it alone.
    if (!m_model->isFetching() || !m_fetchingForm)
        m_status[0]->setText(m_model->isOpen() ? fetchedText(m_model->rowCount(), m_model->serverRecordCount()) : QString());
    m_status[1]->setText(m_model->isModified() ? QStringLiteral("Modified") : QString());
    QString note;
    // The notes are put together back to front, so the last panel reads fetch note, filter,
    // read-only reason, sort. A filtered, sorted, read-only result begins with "Filtered:", goes
    // on with "Read-only." and ends with "Sorted by". A running post replaces the whole text.
    if (m_model->isOpen() && !m_model->isEditable()) {
        note = m_model->readOnly() ? QStringLiteral("Read-only.") : m_model->readOnlyReason();
    }
    if (!m_proxy->sortFieldName().isEmpty()) {
        const QString sorted = sortNote();
        note = note.isEmpty() ? sorted : note + QLatin1Char(' ') + sorted;
    }
    if (m_model->isOpen() && !m_proxy->filters().isEmpty()) {
        const QString filtered = QStringLiteral("Filtered: %1 of %2 records searched%3.")
                                     .arg(m_proxy->rowCount())
                                     .arg(m_model->rowCount())
                                     .arg(m_model->atEnd() ? QString() : QStringLiteral(" so far"));
        note = note.isEmpty() ? filtered : filtered + QLatin1Char(' ') + note;
    }
    if (!m_fetchNote.isEmpty())
        note = note.isEmpty() ? m_fetchNote : m_fetchNote + QLatin1Char(' ') + note;
    if (m_model->isPosting())
        note = QStringLiteral("Posting...");
    m_status[2]->setText(note);
}

QString TDataFrame::sortNote() const
{
    const QString field = m_proxy->sortFieldName();
    // Checked first, because the sort is remembered before the rows arrive and does not hold for
    // them yet.
    if (m_model->isOpening())
        return QStringLiteral("Sorting by %1...").arg(field);
    if (m_proxy->sortedBySource())
        return QStringLiteral("Sorted by %1 by the server, over the whole result.").arg(field);
    QString note = QStringLiteral("Sorted by %1: the %2 fetched records%3.")
                       .arg(field)
                       .arg(m_model->rowCount())
                       .arg(m_model->atEnd() ? QString() : QStringLiteral(", later ones take their place"));
    const int column = m_proxy->columnOf(field);
    // A text column sorted in the grid means that the server did not order it. The note gives the
    // server's refusal, or says that the statement cannot be run again if there is none.
    if (column >= 0 && m_model->columns()[column].isText()) {
        // Characters in code order: the column's collation may order them otherwise.
        const QString reason = m_model->serverOrderRefusal().isEmpty()
            ? QStringLiteral("the statement cannot run again")
            : m_model->serverOrderRefusal();
        note += QStringLiteral(" By character codes, not by the column's collation: the server could not order the "
                               "rows (%1).")
                    .arg(reason);
    }
    return note;
}

bool TDataFrame::handOverTypedText()
{
    // The cell editor passes its text to the model before the form is asked. A false result means
    // that a field refused its text and the caller must not go on.
    closeCellEditor(true);
    return m_formPage->commitEdits();
}

void TDataFrame::pageEntered(int page)
{
    // What the boxes of the page being left hold goes into the record first; a text its field
    // refuses (reported) keeps the user on that page with it.
    const int left = m_pages->currentIndex();
    // The tab bar has already moved when this runs, so m_pages tells which page is being left.
    // Entering the page already shown is allowed and rebuilds it; the print page uses that after a
    // full fetch.
    if (page != left && !handOverTypedText()) {
        // Without the blocker, setting the tab back would enter this method again and offer the
        // refused text a second time.
        const QSignalBlocker stay(m_tabs);
        m_tabs->setCurrentIndex(left);
        return;
    }
    // The form's boxes are cleared as soon as another page is entered and are built again on
    // return.
    if (page != 1)
        m_formPage->ClearFormPage();
    m_pages->setCurrentIndex(page);
    if (page == 1)
        buildFormPage();
    else if (page == 2 && m_model)
        m_printPage->build(*m_model);
}

void TDataFrame::buildFormPage()
{
    // The form gets an empty function when no editor is installed, so that a click cannot call an
    // empty hook.
    if (hooks().editBlob)
        m_formPage->editBlob = [this](int column) { hooks().editBlob(*this, column); };
    else
        m_formPage->editBlob = {};
    try {
        FrameRowDataset* record = FrameRowDataset::of(this);
        // The form is built again on every visit; the unique connection keeps the handlers from
        // piling up.
        connect(record, &kito::TkitoDataSet::stateChanged, this, &TDataFrame::updateState, Qt::UniqueConnection);
        m_formPage->BuildFormPage(m_model, currentSourceRow(), record);
    } catch (const std::exception& error) {
        reportError(QString::fromLocal8Bit(error.what()));
    }
}

void TDataFrame::reopenAfterPosting(int row, std::function<void()> beforeOpen)
{
    // A new open drops the record in edit: what was typed is posted first, and a refused text or
    // a failed post (both reported) keeps the rows as they are.
    postPendingEdit([this, row, beforeOpen = std::move(beforeOpen)](bool posted) {
        if (!posted)
            return;
        // The callback runs after the post but before the open, so a changed sort order already
        // applies to the statement that is opened.
        if (beforeOpen)
            beforeOpen();
        // The row is a grid position, not a record: sorting passes 0 to start at the top, and
        // Refresh passes the current row.
        m_restoreRow = true;
        m_rowToRestore = row;
        OpenData();
    });
}

void TDataFrame::resetColumns()
{
    reopenAfterPosting(m_grid->currentIndex().row(), [this] {
        // Back to the default order and widths: the layout is not saved on the way.
        QByteArray* stream = std::exchange(m_layoutStream, nullptr);
        // Each pass moves the column with that number to the same position. From C, A, B the first
        // pass gives A, C, B and the second gives A, B, C.
        for (int visual = 0; visual < m_header->count(); ++visual)
            m_header->moveSection(m_header->visualIndex(visual), visual);
        connect(this, &TDataFrame::dataOpened, this, [this, stream] { m_layoutStream = stream; },
                Qt::SingleShotConnection);
    });
}

void TDataFrame::buildMenus()
{
    // updateTitleMenu addresses these actions by position: 0 to 2 are the sort entries, 3 is the
    // separator and 4 to 6 are the filter entries. A new entry in between means changing the
    // indexes there.
    m_titleMenu = new QMenu(this);
    m_titleMenu->setObjectName(QStringLiteral("TitleMenu"));
    auto* sortGroup = new QActionGroup(m_titleMenu);
    const auto add = [this](const QString& text, auto slot) {
        QAction* action = m_titleMenu->addAction(text);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    QAction* ascending = add(QStringLiteral("Ascending..."), [this] { sortByColumn(m_menuColumn, true); });
    QAction* descending = add(QStringLiteral("Descending..."), [this] { sortByColumn(m_menuColumn, false); });
    QAction* none = add(QStringLiteral("&No sorting"), [this] { clearSort(); });
    for (QAction* action : {ascending, descending, none}) {
        action->setCheckable(true);
        sortGroup->addAction(action);
    }
    m_titleMenu->addSeparator();
    add(QStringLiteral("All..."), [this] { removeFilter(m_menuColumn); });
    add(QStringLiteral("First 10..."), [this] { setFirstTen(m_menuColumn); });
    add(QStringLiteral("Set filter..."), [this] {
        // The column is copied because the dialog stays open after this returns, and m_menuColumn
        // may be set again for another menu.
        const int column = m_menuColumn;
        auto* dialog = new FilterDialog(this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        const QString field = m_model->headerData(column, Qt::Horizontal, FieldNameRole).toString();
        if (const FilterData* existing = m_proxy->filterFor(field))
            dialog->setFilter(*existing);
        dialog->check = [this, column](const FilterData& filter) { return filterProblem(column, filter); };
        connect(dialog, &QDialog::accepted, this, [this, dialog, column] { applyFilter(column, dialog->filter()); });
        dialog->open();
    });

    m_gridMenu = new QMenu(this);
    m_gridMenu->setObjectName(QStringLiteral("GridMenu"));
    const auto addGrid = [this](int slot, const QString& text, auto run) {
        QAction* action = m_gridMenu->addAction(text);
        connect(action, &QAction::triggered, this, run);
        m_actions[slot] = action;
        return action;
    };
    addGrid(ExportData, QStringLiteral("Export Data..."), [this] { hooks().exportData(*this); });
    addGrid(ExportAsInsert, QStringLiteral("Export As Insert..."), [this] { hooks().exportAsInsert(*this); });
    QAction* copy = addGrid(QuickCopy, QStringLiteral("Quick Copy To Clipboard"), [this] { hooks().quickCopy(*this); });
    copy->setToolTip(QStringLiteral("Quick Copy To Clipoboard"));
    copy->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+C")));
    addGrid(ImportData, QStringLiteral("Import Data..."), [this] { hooks().importData(*this); });
    m_gridMenu->addSeparator();
    // The change is posted at once and does not wait for the user to leave the row; if the model
    // refuses it, nothing is posted. The empty string entry works the same way.
    addGrid(SetNull, QStringLiteral("Set To &NULL"), [this] {
        const QModelIndex current = m_grid->currentIndex();
        if (current.isValid() && m_model->setNull(m_proxy->mapToSource(current)))
            m_model->post();
    });
    addGrid(SetEmpty, QStringLiteral("Set To Empty &String"), [this] {
        const QModelIndex current = m_grid->currentIndex();
        if (current.isValid() && m_model->setData(m_proxy->mapToSource(current), QString(), Qt::EditRole))
            m_model->post();
    });
    addGrid(EditBlob, QStringLiteral("&Edit BLOB..."), [this] { hooks().editBlob(*this, currentColumn()); });
    addGrid(SaveBlob, QStringLiteral("&Save Blob To File..."), [this] { hooks().saveBlob(*this, currentColumn()); });
    m_gridMenu->addSeparator();
    addGrid(ResetColumns, QStringLiteral("Re&set grid columns"), [this] { resetColumns(); });
    // The frame gets the action as well, so that its shortcut works without the menu being open.
    addAction(copy);
}

void TDataFrame::updateTitleMenu()
{
    const QList<QAction*> actions = m_titleMenu->actions();
    // Everything is switched off first, so the early return for a closed result or a column out of
    // range leaves no entry that could be clicked.
    for (QAction* action : actions)
        action->setEnabled(false);
    if (!m_model || !m_model->isOpen() || m_menuColumn < 0 || m_menuColumn >= m_model->columnCount())
        return;
    const QString field = m_model->headerData(m_menuColumn, Qt::Horizontal, FieldNameRole).toString();
    const bool sorted = field == m_proxy->sortFieldName();
    actions[0]->setChecked(sorted && m_proxy->sortAscending());
    actions[1]->setChecked(sorted && !m_proxy->sortAscending());
    actions[2]->setChecked(!sorted);
    for (int i = 0; i < 3; ++i)
        actions[i]->setEnabled(true);
    const fb::ColumnInfo& info = m_model->columns()[m_menuColumn];
    const bool filterable = info.sqlType != SQL_BLOB && info.sqlType != SQL_ARRAY;
    const FilterData* filter = m_proxy->filterFor(field);
    // "All" needs a filter to remove, and "First 10" is offered only without one. A condition can
    // be edited in place, but a first-ten filter has to be removed before a condition can be set.
    actions[4]->setEnabled(filterable && filter);
    actions[5]->setEnabled(filterable && !filter);
    actions[6]->setEnabled(filterable && (!filter || filter->kind == FilterKind::Condition));
}

void TDataFrame::updateGridMenu()
{
    const Hooks& installed = hooks();
    const int row = currentSourceRow();
    const int column = currentColumn();
    const bool editable = m_model && m_model->isEditable();
    // A valid column means that the grid has a current cell and therefore a model, so the
    // right-hand side is reached only then.
    const bool blob = column >= 0 && m_model->data(m_model->index(row, column), IsBlobRole).toBool();
    // Entries without an installed hook are hidden, because their actions would call an empty
    // function.
    m_actions[ExportData]->setVisible(bool(installed.exportData));
    m_actions[ExportAsInsert]->setVisible(bool(installed.exportAsInsert));
    m_actions[QuickCopy]->setVisible(bool(installed.quickCopy));
    m_actions[ImportData]->setVisible(bool(installed.importData));
    m_actions[ImportData]->setEnabled(editable);
    // Cells that are changed by a check box and not by an editor count too, so they can be set to
    // null as well. A value that is already null has nothing to set.
    m_actions[SetNull]->setEnabled(editable && column >= 0 && row >= 0 && !m_model->isNull(row, column)
                                   && (m_model->flags(m_model->index(row, column)) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)));
    m_actions[SetEmpty]->setEnabled(editable && column >= 0 && row >= 0 && m_model->columns()[column].isText()
                                    && (m_model->flags(m_model->index(row, column)) & Qt::ItemIsEditable));
    m_actions[EditBlob]->setVisible(bool(installed.editBlob));
    m_actions[EditBlob]->setEnabled(blob);
    m_actions[EditBlob]->setText(editable ? QStringLiteral("&Edit BLOB...") : QStringLiteral("&View BLOB..."));
    m_actions[SaveBlob]->setVisible(bool(installed.saveBlob));
    m_actions[SaveBlob]->setEnabled(blob);
}

// Ends the frame's work and then deletes it: pending changes are posted, the transaction is ended
// and done is told whether that succeeded. On failure the frame stays in its window with its rows.
// It may outlive the window meanwhile, see detachFromOwner.
void TDataFrame::release(std::function<void(bool released)> done)
{
    SaveLayout();
    // The window may be gone before the commit ends: its bytes are lent back only on failure.
    QByteArray* const layoutStream = std::exchange(m_layoutStream, nullptr);
    closeFetchingForm();
    // Without an open result there is no transaction to end, so done is called right away.
    if (!m_model || !m_model->isOpen()) {
        if (done)
            done(true);
        deleteLater();
        return;
    }
    // detachFromOwner reads this flag to tell a frame whose commit is under way from one that can
    // be deleted at once.
    m_releasing = true;
    // Nobody decided to keep the page's changes when the program ends without its user.
    if (kito::programEnding()) {
        endRelease(std::move(done), layoutStream);
        return;
    }
    postPendingEdit([this, done, layoutStream](bool posted) {
        if (posted)
            endRelease(done, layoutStream);
        else
            failRelease(done, layoutStream);
    });
}

void TDataFrame::failRelease(const std::function<void(bool released)>& done, QByteArray* layoutStream)
{
    m_releasing = false;
    // There is no window left to return to, so the frame deletes itself, and done is not called
    // because its owner has gone.
    if (m_detached) {
        deleteLater();
        return;
    }
    m_layoutStream = layoutStream;
    if (done)
        done(false);
}

void TDataFrame::endRelease(std::function<void(bool released)> done, QByteArray* layoutStream)
{
    // Both handlers share the two connection handles, so whichever outcome comes first cuts both
    // and the release ends once.
    auto finish = std::make_shared<QMetaObject::Connection>();
    auto failure = std::make_shared<QMetaObject::Connection>();
    *finish = connect(m_model, &ResultModel::transactionEnded, this, [this, done, finish, failure] {
        disconnect(*finish);
        disconnect(*failure);
        m_releasing = false;
        if (done && !m_detached)
            done(true);
        deleteLater();
    });
    *failure = connect(m_model, &ResultModel::errorOccurred, this,
                       [this, done, finish, failure, layoutStream](const QString&) {
                           // reportError has shown it; the frame stays with its window.
                           QObject::disconnect(*finish);
                           QObject::disconnect(*failure);
                           failRelease(done, layoutStream);
                       });
    // Noted before the transaction ends; showErrorBox uses it to decide whether a lost connection
    // cost the user anything.
    m_releaseHadChanges = m_model->isModified();
    // A program that ends without its user rolls back, so changes that nobody confirmed are not
    // kept.
    if (kito::programEnding())
        m_model->rollback();
    else
        m_model->commit();
}

namespace {

// The frames delete themselves when their commit ends, which leaves empty pointers here;
// detachFromOwner clears those out before it adds a frame.
QList<QPointer<TDataFrame>>& detachedFrames()
{
    static QList<QPointer<TDataFrame>> frames;
    return frames;
}

} // namespace

// Called when the window that holds the frame goes. A frame that is not being released is deleted
// on the spot; one whose commit is still running is taken out of the window and lives on until
// that has ended.
void TDataFrame::detachFromOwner()
{
    // The callback belongs to the window and must not be called once that is gone; later errors go
    // to a message box.
    OnDataError = nullptr;
    if (!m_releasing) {
        // The window's bytes are still there: the layout goes into them as the frame goes.
        delete this;
        return;
    }
    // The window's own connection goes with the window: nothing is left to wait for then.
    if (!m_connection) {
        delete this;
        return;
    }
    m_layoutStream = nullptr;
    m_detached = true;
    hide();
    // As a child the frame would be destroyed together with the window.
    setParent(nullptr);
    // If the commit runs on somebody else's connection and that is destroyed, no answer can come
    // any more, so the frame goes too.
    if (m_connection != m_ownConnection.get())
        connect(m_connection, &QObject::destroyed, this, &QObject::deleteLater);
    detachedFrames().removeAll(nullptr);
    detachedFrames().append(this);
}

void TDataFrame::finishDetachedFrames()
{
    // The list is swapped for an empty one first, so nothing that happens while a frame is deleted
    // can change the list being walked.
    for (const QPointer<TDataFrame>& frame : std::exchange(detachedFrames(), {})) {
        if (!frame)
            continue;
        // The frame's own connection would go with it, so the commit queued there is completed
        // before the delete. A connection owned by others is not touched.
        if (frame->m_ownConnection && frame->m_connection == frame->m_ownConnection.get())
            frame->m_ownConnection->finishQueued();
        delete frame.data();
    }
}

// Needs a model, which is not checked here. A sort made in the grid is added as a column number,
// since the statement knows nothing of it.
ExportQuery TDataFrame::exportQuery() const
{
    ExportQuery query = m_model->exportQuery();
    // A sort of the server's is in the statement the export runs.
    if (!m_proxy->sortFieldName().isEmpty() && !m_proxy->sortedBySource()) {
        query.sortColumn = m_proxy->columnOf(m_proxy->sortFieldName());
        query.sortAscending = m_proxy->sortAscending();
    }
    for (const FilterData& filter : m_proxy->filters()) {
        query.filters << filter;
        // The column numbers stand in the same order as the filters, so the two lists are read in
        // parallel; a filter whose field is not in the result keeps its place with -1.
        query.filterColumns << m_proxy->columnOf(filter.fieldName);
    }
    return query;
}

// The sheet becomes the frame's parent and owns it. The layout stream is not copied: the frame
// reads and writes it later, so it has to exist until the frame is released or detached. Without a
// database the frame has no model yet.
TDataFrame* CreateDataFrame(QWidget* sheet, QByteArray* layoutStream, model::TjxDatabase* database)
{
    auto* frame = new TDataFrame(sheet);
    frame->SetDatabase(database);
    frame->setLayoutStream(layoutStream);
    if (sheet) {
        if (!sheet->layout()) {
            auto* layout = new QVBoxLayout(sheet);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        sheet->layout()->addWidget(frame);
    }
    return frame;
}

// With a null frame nothing happens and done is not called.
void FreeDataFrame(TDataFrame* frame, std::function<void(bool released)> done)
{
    if (frame)
        frame->release(std::move(done));
}

} // namespace data
