/*
 * Runs the window in which a SELECT is drawn as a diagram or typed as text, executed, and its rows
 * shown. Catalogue reads, commits and hand-offs go through submit, which keeps their callbacks in
 * m_waiting until the connection reports the job. A run passes through the prepare step, the
 * parameter dialog, the data page and the measurement in that order. m_syncedText and m_syncedSql
 * hold the text and the generated SQL from the last time both pages agreed, and decide what a page
 * change may overwrite. Opening a result marks the transaction active, and closing the window then
 * waits until it has ended.
 */
#include "TSQLBuilderForm.h"

#include "TfrmProcParam.h"
#include "TnoxJXWorkArea.h"
#include "TnoxQueryBuilder.h"
#include "fb/Attachment.h"
#include "fb/FbError.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "kito/ui/MessageBoxes.h"
#include "model/BackgroundJob.h"
#include "model/Options.h"
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/Globals.h"
#include "sql/SqlEditorRules.h"
#include "sql/ui/TEditFrame.h"
#include "sql/ui/TPerformanceFrame.h"
#include "sql/ui/TSQLMemo.h"
#include "sql/ui/TfrmInputParams.h"
#include "querybuilder/CatalogueFields.h"
#include "querybuilder/SelectLoader.h"
#include "shell/ViewHooks.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDockWidget>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace querybuilder {

namespace {

enum Page { BuilderPage = 0, EditPage = 1, ResultPage = 2, PerformancePage = 3 };

// Dragging from the lists and dropping on the diagram must use the same type: acceptsExternalDrop
// tests for it and externalDrop reads the name from it.
const QString ObjectMimeType = QStringLiteral("application/x-orvandale-builder-object");

// The lists hand their names to drags onto the diagram.
class ObjectList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    QStringList mimeTypes() const override { return {ObjectMimeType}; }
    // The caller takes ownership of the returned object. With a null result Qt starts no drag.
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override
    {
        return items.isEmpty() ? nullptr : TSQLBuilderForm::objectMimeData(items.first()->text());
    }
};

// Holds the replaceable way to run the parameter dialog. It returns a reference so that
// setProcParamRunner can swap the function in place.
TSQLBuilderForm::ProcParamRunner& procParamRunner()
{
    static TSQLBuilderForm::ProcParamRunner runner = [](TfrmProcParam& dialog) {
        return dialog.exec() == QDialog::Accepted;
    };
    return runner;
}

// Reads the first column of every row inside the caller's transaction, turning NULL into an empty
// string. It is called from within background jobs and so touches no widget.
QStringList readNames(fb::Attachment& attachment, fb::Transaction& transaction, const QString& sql)
{
    fb::Statement statement(attachment);
    statement.prepare(transaction, sql);
    statement.execute(transaction);
    QStringList names;
    while (statement.fetch())
        names << statement.getString(0).value_or(QString());
    statement.close();
    return names;
}

QString notAvailableYet()
{
    return QStringLiteral("Not available yet");
}

} // namespace

TSQLBuilderForm::TSQLBuilderForm(QWidget* parent) : shell::TjxChildForm(parent)
{
    setObjectName(QStringLiteral("SQLBuilderForm"));
    SetObjectName(QStringLiteral("SQL Builder"));
    setListedWithDatabase(true);
    setWindowTitle(QStringLiteral("SQL builder"));
    resize(727, 462);
    createPages();
    createDocks();
    createActions();
    connect(&m_connection, &model::BackgroundConnection::finished, this, [this](quint64 job, const QVariant& result) {
        // The entry is removed before its callback runs, so the callback may submit further jobs.
        // A job that did not come through submit yields an empty entry and is passed over.
        if (const Waiting waiting = m_waiting.take(job); waiting.done)
            waiting.done(result);
        // The connection counts the job as done once its signal has been delivered.
        QMetaObject::invokeMethod(this, &TSQLBuilderForm::UpdateActions, Qt::QueuedConnection);
    });
    connect(&m_connection, &model::BackgroundConnection::failed, this,
            [this](quint64 job, const model::BackgroundError& error) {
                // The runner's jobs report through the runner.
                if (!m_waiting.contains(job)) {
                    QMetaObject::invokeMethod(this, &TSQLBuilderForm::UpdateActions, Qt::QueuedConnection);
                    return;
                }
                const Waiting waiting = m_waiting.take(job);
                // Cancelling is not shown as an error, yet the failed callback still runs below,
                // because it resets state such as m_loadingText that would otherwise block page
                // changes.
                if (!error.cancelled)
                    reportError(error.message);
                if (waiting.failed)
                    waiting.failed();
                QMetaObject::invokeMethod(this, &TSQLBuilderForm::UpdateActions, Qt::QueuedConnection);
            });
    connect(&m_runner, &sql::SqlQueryRunner::prepared, this, [this](const sql::RunOutcome& outcome) {
        m_preparedName = outcome.preparedName;
        m_prepareTime = outcome.info.prepareTime;
        // Names new to the list join it with no value; names the text dropped leave it.
        for (qsizetype i = 0; i < outcome.parameterNames.size(); ++i) {
            const QString& name = outcome.parameterNames.at(i);
            const std::optional<fb::ColumnInfo> type = outcome.parameterTypes.value(i);
            // Parameters are matched by name, so a value entered for the previous run is offered
            // again when the new text uses the same name.
            const auto known = std::find_if(m_params.begin(), m_params.end(),
                                            [&name](const sql::QueryParameter& parameter) { return parameter.name == name; });
            if (known == m_params.end()) {
                m_params.append({name, QVariant(), type});
            } else {
                // A value entered for a different SQL type is dropped, while the parameter itself
                // stays in the list with its new type.
                if (known->type && known->type->sqlType != type->sqlType)
                    known->value = QVariant();
                known->type = type;
            }
        }
        // Walks backwards so that a removal does not shift the entries still to be looked at.
        for (qsizetype i = m_params.size() - 1; i >= 0; --i)
            if (!outcome.parameterNames.contains(m_params.at(i).name))
                m_params.removeAt(i);
        parametersGiven();
    });
    connect(&m_runner, &sql::SqlQueryRunner::measured, this, &TSQLBuilderForm::measured);
    connect(&m_runner, &sql::SqlQueryRunner::failed, this, [this](const model::BackgroundError& error) {
        // Without this reset, a later opening of the page would be taken for the one belonging to
        // the failed run.
        m_waitingForPage = false;
        if (!error.cancelled)
            reportError(error.message);
        UpdateActions();
    });
    Builder->workArea()->editParameter = [this](TnoxJXListItem* row) { return editProcParameter(row); };
    Builder->workArea()->acceptsExternalDrop = [](const QMimeData* data) { return data->hasFormat(ObjectMimeType); };
    Builder->workArea()->externalDrop = [this](const QMimeData* data, QPoint canvas) {
        // The name travels as UTF-8, the way objectMimeData writes it.
        const QString name = QString::fromUtf8(data->data(ObjectMimeType));
        if (!name.isEmpty())
            addObject(name, canvas);
    };
    UpdateActions();
}

TSQLBuilderForm::~TSQLBuilderForm()
{
    // The data page was created with pointers to m_layout and m_connection, so it is released
    // while both members still exist.
    if (m_dataPage)
        m_dataPage->release({});
}

// A window that has begun to close is skipped, so opening the builder at that moment creates a new
// window instead of reviving the old one.
TSQLBuilderForm* TSQLBuilderForm::findWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<TSQLBuilderForm*>(widget);
            form && form->objectName() == QLatin1String("SQLBuilderForm") && !form->m_closing)
            return form;
    return nullptr;
}

// Reuses the existing window when there is one and returns nullptr for a null or unconnected
// database. A busy window is brought to the front but stays on the database it has.
TSQLBuilderForm* TSQLBuilderForm::OpenSQLBuilder(model::TjxDatabase* database)
{
    if (!database || !database->IsConnected())
        return nullptr;
    TSQLBuilderForm* form = findWindow();
    if (!form)
        form = new TSQLBuilderForm;
    // A window with work in its transaction asks first; Cancel keeps it on its database.
    if (form->GetDatabase() != database && !form->isBusy()) {
        if (form->m_transactionActive) {
            const int answer = kito::KtMessageDlgCustom(
                form->windowTitle() + QStringLiteral(": Transaction is active. Commit?"), kito::MsgDlgType::Confirmation,
                {QStringLiteral("&Commit"), QStringLiteral("&Rollback"), QStringLiteral("Cancel")});
            // Buttons count from 1 in the order given, so 1 is Commit and 2 is Rollback; other
            // answers leave the window where it is.
            if (answer == 1 || answer == 2) {
                QPointer<TSQLBuilderForm> guard = form;
                // The move must wait for the transaction to end, since SetDatabase releases the
                // data page and reopens the connection. The connection is made before
                // endTransaction so that the signal cannot be missed, and it fires once.
                connect(form, &TSQLBuilderForm::transactionEnded, form, [guard, database] {
                    if (guard)
                        guard->SetDatabase(database);
                }, Qt::SingleShotConnection);
                form->endTransaction(answer == 1, true);
            } else if (form->GetDatabase()) {
                form->GetDatabase()->RefuseDisconnect();
            }
        } else {
            form->SetDatabase(database);
        }
    }
    form->show();
    form->bringToFront();
    return form;
}

void TSQLBuilderForm::createPages()
{
    Pages = new QTabWidget(this);
    Pages->setMinimumSize(50, 100);
    tsBuilder = new QWidget;
    auto* builderLayout = new QVBoxLayout(tsBuilder);
    builderLayout->setContentsMargins(0, 0, 0, 0);
    Builder = new TnoxQueryBuilder(tsBuilder);
    Builder->setTabsHeight(100);
    // Answers from m_fields alone and does not ask the server. Field lists must therefore be in
    // m_fields before a statement is loaded, which is why enterBuilder reads the unknown ones
    // first.
    Builder->setTableFieldsProvider([this](const QString& name) -> std::optional<TableFields> {
        const auto found = m_fields.constFind(name);
        if (found == m_fields.constEnd())
            return std::nullopt;
        return *found;
    });
    builderLayout->addWidget(Builder);
    connect(Builder, &TnoxQueryBuilder::sqlChanged, this, &TSQLBuilderForm::UpdateActions);

    tsEdit = new QWidget;
    auto* editLayout = new QVBoxLayout(tsEdit);
    editLayout->setContentsMargins(0, 0, 0, 0);
    EditFm = new sql::TEditFrame(tsEdit);
    EditFm->setObjectName(QStringLiteral("EditFm"));
    EditM = EditFm->EditM;
    EditM->setObjectName(QStringLiteral("EditM"));
    editLayout->addWidget(EditFm);
    EditFm->OnChange = [this](sql::TEditFrame&) { UpdateActions(); };

    tsResult = new QWidget;
    auto* resultLayout = new QVBoxLayout(tsResult);
    resultLayout->setContentsMargins(0, 0, 0, 0);

    Pages->addTab(tsBuilder, QStringLiteral("Builder"));
    Pages->addTab(tsEdit, QStringLiteral("Edit"));
    Pages->addTab(tsResult, QStringLiteral("Result"));
    tsPerformance = new QWidget;
    auto* performanceLayout = new QVBoxLayout(tsPerformance);
    performanceLayout->setContentsMargins(0, 0, 0, 0);
    PerformanceFm = new sql::TPerformanceFrame(tsPerformance);
    performanceLayout->addWidget(PerformanceFm);
    Pages->addTab(tsPerformance, QStringLiteral("Performance Analysis"));
    Pages->setTabVisible(ResultPage, false);
    // When this signal arrives the tab has already moved, but m_currentPage still names the page
    // being left. That is how pageChanging learns where the user came from and can send the tab
    // back.
    connect(Pages, &QTabWidget::currentChanged, this, [this](int index) { pageChanging(m_currentPage, index); });
    setCentralWidget(Pages);
}

void TSQLBuilderForm::createDocks()
{
    // Both lists are built alike: a double click adds the object without a position, a drag
    // supplies the drop point. The list pointer is a reference parameter, so the member itself is
    // filled in here.
    auto makeList = [this](const QString& caption, const QString& name, QListWidget*& list) {
        auto* dock = new QDockWidget(caption, this);
        dock->setObjectName(name);
        dock->setAllowedAreas(Qt::RightDockWidgetArea);
        dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
        list = new ObjectList(dock);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setDragEnabled(true);
        list->setDragDropMode(QAbstractItemView::DragOnly);
        connect(list, &QListWidget::itemDoubleClicked, this,
                [this](QListWidgetItem* item) { addObject(item->text()); });
        dock->setWidget(list);
        addDockWidget(Qt::RightDockWidgetArea, dock, Qt::Vertical);
        return dock;
    };
    twListTables = makeList(QStringLiteral("List of aviable tables"), QStringLiteral("twListTables"), lwListTables);
    twListProcs = makeList(QStringLiteral("List of aviable procedures"), QStringLiteral("twListProcs"), lwListProcs);
    // One above the other, each half the height.
    resizeDocks({twListTables, twListProcs}, {1, 1}, Qt::Vertical);
}

void TSQLBuilderForm::createActions()
{
    QToolBar* bar = addToolBar(QStringLiteral("SQL builder"));
    bar->setObjectName(QStringLiteral("BuilderToolBar"));
    // The other connected databases; the window moves to the one chosen.
    m_databaseMenu = new QMenu(this);
    m_databaseMenu->setObjectName(QStringLiteral("ListOfDB"));
    connect(m_databaseMenu, &QMenu::aboutToShow, this, &TSQLBuilderForm::fillDatabaseMenu);
    QAction* databases = addObjectAction(QStringLiteral("btnDBs"), QStringLiteral("Available databases"), {});
    databases->setToolTip(QStringLiteral("Available databases"));
    databases->setMenu(m_databaseMenu);
    bar->addAction(databases);
    // The tool button exists only after the action has been added to the bar. InstantPopup makes a
    // plain click open the menu, as the action has no slot of its own.
    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(databases)))
        button->setPopupMode(QToolButton::InstantPopup);
    bar->addSeparator();
    // A null slot leaves the action unconnected; the two export actions use this and connect their
    // own lambda to the returned action.
    auto add = [this, bar](const QString& name, const QString& text, const QKeySequence& shortcut,
                           void (TSQLBuilderForm::*slot)()) {
        QAction* action = addObjectAction(name, text, shortcut);
        action->setToolTip(text);
        if (slot)
            connect(action, &QAction::triggered, this, slot);
        bar->addAction(action);
        return action;
    };
    add(QStringLiteral("aRunQuery"), QStringLiteral("Execute"), QKeySequence(Qt::Key_F9),
        &TSQLBuilderForm::aRunQueryExecute);
    add(QStringLiteral("aCommitTransaction"), QStringLiteral("Commit Transaction"),
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C), &TSQLBuilderForm::aCommitTransactionExecute);
    add(QStringLiteral("aRollbackTransaction"), QStringLiteral("Rollback Transaction"),
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R), &TSQLBuilderForm::aRollbackTransactionExecute);
    bar->addSeparator();
    // The two lists, shown or hidden.
    m_viewMenu = new QMenu(this);
    m_viewMenu->setObjectName(QStringLiteral("viewPopup"));
    for (auto [caption, dock] : {std::pair{"View &Tables", twListTables}, std::pair{"View &Procedures", twListProcs}}) {
        // Uses the dock's own toggle action, so the menu tick also follows a dock closed by its
        // title-bar button.
        QAction* toggle = dock->toggleViewAction();
        toggle->setText(QString::fromLatin1(caption));
        m_viewMenu->addAction(toggle);
    }
    QAction* view = addObjectAction(QStringLiteral("btnShowTables"), QStringLiteral("View"), {});
    view->setToolTip(QStringLiteral("View"));
    view->setMenu(m_viewMenu);
    bar->addAction(view);
    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(view)))
        button->setPopupMode(QToolButton::InstantPopup);
    // The result page hands its rows to the export dialogs.
    connect(add(QStringLiteral("aExportData"), QStringLiteral("Export Data"), QKeySequence(Qt::CTRL | Qt::Key_E), nullptr),
            &QAction::triggered, this, [this] {
                // The state is tested again at the moment of the click, because the page may have
                // gone since the action was last enabled.
                if (m_dataPage && m_dataPage->canExport())
                    m_dataPage->exportData();
            });
    connect(add(QStringLiteral("aExportAsInsert"), QStringLiteral("Export Data As INSERT Statements"),
                QKeySequence(Qt::CTRL | Qt::Key_I), nullptr),
            &QAction::triggered, this, [this] {
                if (m_dataPage && m_dataPage->canExport())
                    m_dataPage->exportAsInsert();
            });
    bar->addSeparator();
    add(QStringLiteral("aCreateView"), QStringLiteral("Create View"), {}, &TSQLBuilderForm::aCreateViewExecute);
    add(QStringLiteral("aCreateProc"), QStringLiteral("Create Procedure"), {}, &TSQLBuilderForm::aCreateProcExecute);
}

QAction* TSQLBuilderForm::action(const QString& name) const
{
    return objectAction(name);
}

// Moves the window to another database, or empties it for a null one. The old data page goes
// first, then cached field lists and object names, since they describe the previous database. The
// connection must be open before loadLists submits its job. Answering No to the last question
// keeps the diagram as it was.
void TSQLBuilderForm::SetDatabase(model::TjxDatabase* database)
{
    shell::TjxChildForm::SetDatabase(database);
    if (m_dataPage) {
        m_dataPage->release({});
        m_dataPage.reset();
    }
    m_transactionActive = false;
    m_waitingForPage = false;
    {
        // showResults switches the current tab; with signals on, that would run pageChanging and
        // its questions in the middle of the move. m_currentPage is therefore set by hand.
        const QSignalBlocker blocker(Pages);
        showResults(false);
        m_currentPage = BuilderPage;
    }
    m_fields.clear();
    lwListTables->clear();
    lwListProcs->clear();
    EditFm->SetDatabase(database);
    if (!database)
        return;
    setWindowTitle(QStringLiteral("SQL builder - [") + database->settings().alias + u']');
    // The boxes write names and take aliases as the database's dialect reads them.
    QuotingOptions& quoting = Builder->workArea()->diagram().quoting;
    quoting.dialect = database->identifierOptions().dialect;
    quoting.checkReservedWords = database->settings().quoteReservedWords;
    quoting.reservedWords = database->reservedWords();
    m_connection.open(database->connectionSettings(),
                      model::GlobalOptions().DataTPB.split(u'\n', Qt::SkipEmptyParts));
    loadLists();
    if (!Builder->workArea()->diagram().boxes().empty()
        && kito::KtMessageDlgCaption(QStringLiteral("Waring"), QStringLiteral("Clear contents?"),
                                     kito::MsgDlgType::Confirmation, kito::MsgDlgBtn::YesNo) == kito::ModalResult::Yes) {
        Builder->ClearAll();
        m_unreadText.clear();
        // All three sync values are reset together, so the emptied diagram and the Edit page count
        // as agreeing and the next page change asks nothing.
        m_syncedSql = Builder->GenerateSQL();
        setEditText(m_syncedSql);
        m_syncedText = m_syncedSql;
    }
    UpdateActions();
}

void TSQLBuilderForm::fillDatabaseMenu()
{
    // The menu is rebuilt each time it opens, so it shows the connections of that moment.
    m_databaseMenu->clear();
    const model::TjxRegisteredDatabases& registered = shell::RegisteredDatabases();
    for (int index = 0; index < registered.Count(); ++index) {
        model::TjxDatabase* database = &registered.Get(index);
        if (database == GetDatabase() || !database->IsConnected())
            continue;
        QAction* item = m_databaseMenu->addAction(database->settings().alias + QStringLiteral(" - [")
                                                  + database->settings().connectionString + u']');
        // Goes through OpenSQLBuilder rather than calling SetDatabase directly, so an active
        // transaction is asked about before the window moves.
        connect(item, &QAction::triggered, this, [this, database] { OpenSQLBuilder(database); });
    }
    if (m_databaseMenu->isEmpty())
        m_databaseMenu->addAction(QStringLiteral("No other database is connected"))->setEnabled(false);
}

void TSQLBuilderForm::submit(model::BackgroundConnection::Job job, std::function<void(const QVariant&)> done,
                             std::function<void()> failed)
{
    // The job number is known once the connection's submit has returned, so the callbacks are
    // registered just after it. The code relies on the job's signals being delivered later than
    // that.
    m_waiting.insert(m_connection.submit(std::move(job)), {std::move(done), std::move(failed)});
    UpdateActions();
}

void TSQLBuilderForm::loadLists()
{
    submit(
        [](model::BackgroundJob& job) {
            fb::Attachment& attachment = job.attachment();
            fb::Transaction& transaction = job.transaction();
            // The placeholder becomes NULL for tables and NOT NULL for views, as RDB$VIEW_BLR is
            // filled for views alone. A missing system flag counts as 0, a user object. TRIM
            // removes the padding of the catalogue's name columns.
            const QString relations = QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                                     "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS %1 "
                                                     "ORDER BY 1");
            const QStringList tables = readNames(attachment, transaction, relations.arg(QStringLiteral("NULL")));
            const QStringList views = readNames(attachment, transaction, relations.arg(QStringLiteral("NOT NULL")));
            // Takes stand-alone procedures that can be selected from: those in a package are left
            // out, and a missing procedure type counts as 1, selectable.
            const QStringList procedures = readNames(
                attachment, transaction,
                QStringLiteral("SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES "
                               "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL "
                               "AND COALESCE(RDB$PROCEDURE_TYPE, 1) = 1 ORDER BY 1"));
            // The result crosses from the job to the callback as a list of two: element 0 holds
            // tables followed by views, element 1 the procedures. The callback reads them by the
            // same positions.
            return QVariant(QVariantList{tables + views, procedures});
        },
        [this](const QVariant& result) {
            const QVariantList lists = result.toList();
            lwListTables->addItems(lists.value(0).toStringList());
            lwListProcs->addItems(lists.value(1).toStringList());
            emit listsLoaded();
        });
}

QMimeData* TSQLBuilderForm::objectMimeData(const QString& objectName)
{
    auto* data = new QMimeData;
    data->setData(ObjectMimeType, objectName.toUtf8());
    return data;
}

// Returns the runner that was in place, so a caller can put it back later. An empty runner
// restores the normal modal dialog.
TSQLBuilderForm::ProcParamRunner TSQLBuilderForm::setProcParamRunner(ProcParamRunner runner)
{
    ProcParamRunner previous = procParamRunner();
    procParamRunner() = runner ? std::move(runner) : [](TfrmProcParam& dialog) {
        return dialog.exec() == QDialog::Accepted;
    };
    return previous;
}

bool TSQLBuilderForm::editProcParameter(TnoxJXListItem* row)
{
    TfrmProcParam dialog(this);
    dialog.SetItem(row);
    return procParamRunner()(dialog);
}

// Reads the object's fields in a job and then places a box on the diagram. objectAdded is emitted
// after success, after a refusal and after a failed job alike, so a listener always learns that
// the attempt is over.
void TSQLBuilderForm::addObject(const QString& objectName, std::optional<QPoint> at)
{
    // Shared by the job, which fills it, and the callback, which reads it after the job has
    // finished. An empty optional inside means that the name was not found.
    auto fields = std::make_shared<std::optional<TableFields>>();
    submit(
        [objectName, fields](model::BackgroundJob& job) {
            *fields = readTableFields(job.attachment(), job.transaction(), objectName);
            return QVariant();
        },
        [this, objectName, fields, at](const QVariant&) {
            if (!fields->has_value()) {
                reportError(QStringLiteral("There is no table, view or procedure ") + objectName + u'.');
            } else {
                // Stored before the box is added, so a later load of a statement naming this
                // object finds its fields without another trip to the server.
                m_fields.insert(objectName, **fields);
                TnoxJXWorkArea* area = Builder->workArea();
                // The new box itself goes to the drop point (new boxes stand first in the list).
                TnoxJXTable* box = nullptr;
                // A name the database's dialect cannot write refuses the object.
                try {
                    box = area->AddTable(model::Identifier(objectName), **fields);
                } catch (const kito::Error& error) {
                    reportError(error.message());
                }
                if (box && at && at->x() > 0 && at->y() > 0) {
                    // Holds the box inside the canvas: a box 100 wide dropped at x 4950 is placed
                    // at 4900.
                    box->moveTo(std::min(at->x(), TnoxJXTable::CanvasSize - box->width()),
                                std::min(at->y(), TnoxJXTable::CanvasSize - box->height()));
                    // The links were laid out for the box's first position, so they are
                    // recalculated after the move.
                    area->diagram().recalcLinks(box);
                    // Its row scroll bar follows it.
                    area->setSelectedBox(box);
                }
            }
            emit objectAdded(objectName);
        },
        [this, objectName] { emit objectAdded(objectName); });
}

QString TSQLBuilderForm::editText() const
{
    return EditFm->GetText();
}

void TSQLBuilderForm::setEditText(const QString& text, bool modified)
{
    EditFm->SetText(text);
    EditFm->SetModified(modified);
}

// The Edit page gives its own text; every other page gives the SQL of the diagram. When the
// diagram cannot be written as SQL the result is empty, which isSelect then rejects.
QString TSQLBuilderForm::currentText() const
{
    if (Pages->currentIndex() == EditPage)
        return editText();
    try {
        return Builder->GenerateSQL();
    } catch (const kito::Error&) {
        return {};
    }
}

bool TSQLBuilderForm::isSelect(const QString& text) const
{
    // Leading blanks and control characters are skipped, case is ignored, and at least one such
    // character must follow the word. So " select a" passes, while "SELECT*" or a text that opens
    // with a comment does not.
    static const QRegularExpression select(QStringLiteral("^[\\x01-\\x20]*(?i)SELECT[\\x01-\\x20]+"));
    return select.match(text).hasMatch();
}

// On the Edit page the first word decides. Elsewhere the diagram must have at least one select row
// and also be able to produce its SQL.
bool TSQLBuilderForm::hasSelectList() const
{
    if (Pages->currentIndex() == EditPage)
        return isSelect(editText());
    return !Builder->model().select().rows().empty() && !currentText().isEmpty();
}

// Switches the tab without running pageChanging, so neither loading nor questions are triggered.
// As the signal is blocked, m_currentPage has to be updated here.
void TSQLBuilderForm::showPage(int page)
{
    {
        const QSignalBlocker blocker(Pages);
        Pages->setCurrentIndex(page);
    }
    m_currentPage = page;
    UpdateActions();
}

// Runs after the tab has already changed, so refusing a change means putting the old page back
// with showPage. Leaving the Builder page carries the diagram's SQL over to the Edit page on the
// way.
void TSQLBuilderForm::pageChanging(int from, int to)
{
    if (from == to)
        return;
    // Typed text is on its way into the diagram: the page changes once it is there.
    if (m_loadingText) {
        showPage(from);
        return;
    }
    // enterBuilder returns false for two reasons. If the text was refused, the user stays on the
    // Edit page. If field lists are still being read, the page left stays up, and the job's
    // callback shows the Builder page later.
    if (to == BuilderPage && !enterBuilder()) {
        if (!m_loadingText)
            showPage(EditPage);
        else
            showPage(from);
        return;
    }
    if (from == BuilderPage)
        leaveBuilder(true);
    m_currentPage = to;
    UpdateActions();
}

// Brings the Edit page's text into the diagram and returns true when the Builder page may be shown
// at once. Nothing is loaded when the text is blank, equals what was last synchronised, or is the
// refused text the user has already agreed to leave aside.
bool TSQLBuilderForm::enterBuilder()
{
    const QString text = editText();
    if (text == m_syncedText || text == m_unreadText || text.trimmed().isEmpty())
        return true;
    QStringList names;
    try {
        names = SelectObjectNames(text);
    } catch (const kito::Error& error) {
        return refuseEditText(text, error.message());
    }
    // Only objects without a cached field list cost a job; if all are known, the text is loaded
    // straight away.
    QStringList unknown;
    for (const QString& name : std::as_const(names))
        if (!m_fields.contains(name))
            unknown << name;
    if (unknown.isEmpty())
        return loadEditText(text);
    // The field lists come from the database first; the Builder page shows once they are read.
    m_loadingText = true;
    auto fields = std::make_shared<QHash<QString, TableFields>>();
    submit(
        [unknown, fields](model::BackgroundJob& job) {
            // A name the database does not know is simply left out of the result. The fields
            // provider then answers nothing for it when the statement is loaded.
            for (const QString& name : unknown)
                if (const std::optional<TableFields> found = readTableFields(job.attachment(), job.transaction(), name))
                    fields->insert(name, *found);
            return QVariant();
        },
        [this, text, fields](const QVariant&) {
            // The flag must be cleared before showing a page, as pageChanging turns back every
            // page change while it is set.
            m_loadingText = false;
            m_fields.insert(*fields);
            showPage(loadEditText(text) ? BuilderPage : EditPage);
        },
        [this] {
            m_loadingText = false;
            showPage(EditPage);
        });
    return false;
}

// The sync values change only after LoadSQL has succeeded. m_syncedText keeps the words as typed,
// whereas m_syncedSql keeps what the diagram makes of them; the two may differ in layout. If the
// diagram cannot produce SQL, m_syncedSql is left empty and any later SQL counts as a change.
bool TSQLBuilderForm::loadEditText(const QString& text)
{
    try {
        Builder->LoadSQL(text);
    } catch (const kito::Error& error) {
        return refuseEditText(text, error.message());
    }
    m_syncedText = text;
    try {
        m_syncedSql = Builder->GenerateSQL();
    } catch (const kito::Error&) {
        m_syncedSql.clear();
    }
    m_unreadText.clear();
    EditFm->SetModified(false);
    return true;
}

// Returns true when the user picks the second button, to see the Builder page regardless. The text
// is then remembered in m_unreadText, so going back and forth does not raise the same question
// until the text is edited.
bool TSQLBuilderForm::refuseEditText(const QString& text, const QString& reason)
{
    const int answer = kito::KtMessageDlgCustom(QStringLiteral("The diagram cannot show this statement:\n") + reason
                                                    + QStringLiteral("\n\nThe text stays on the Edit page as typed."),
                                                kito::MsgDlgType::Warning,
                                                {QStringLiteral("Stay on &Edit"), QStringLiteral("Show the &Builder")});
    if (answer != 2)
        return false;
    // The diagram shows what it had; the text waits on the Edit page.
    m_unreadText = text;
    return true;
}

// Copies the diagram's SQL to the Edit page where that loses nothing the user typed. With ask
// false, as in a run, it shows no message and leaves the user's own text alone. For example, after
// loading "select a from t" an unchanged diagram leaves that text in place, while one more ticked
// field replaces it without a question, as the text itself was not edited since.
void TSQLBuilderForm::leaveBuilder(bool ask)
{
    QString sql;
    try {
        sql = Builder->GenerateSQL();
    } catch (const kito::Error& error) {
        // The Edit page keeps its text; the diagram says what it cannot write.
        if (ask)
            reportError(error.message());
        return;
    }
    const QString text = editText();
    if (text.trimmed().isEmpty() || text == m_syncedText) {
        if (sql == m_syncedSql && !text.trimmed().isEmpty())
            return; // the user's formatting stays while the diagram is unchanged
    } else {
        // The user's own text: kept while the diagram has nothing new, replaced only when asked.
        if (sql == m_syncedSql || !ask)
            return;
        if (!kito::AskYesNo(QStringLiteral("The Edit page holds text that the diagram does not show. "
                                           "Replace it with the diagram's SELECT?")))
            return;
    }
    setEditText(sql);
    // Both values take the generated SQL, so from here on a change on either page can be told
    // apart from this state.
    m_syncedText = sql;
    m_syncedSql = sql;
    m_unreadText.clear();
}

// Recomputes every action's state from the present situation, so it can be called at any time and
// any number of times. It has to run after each change to the page, the transaction, the data page
// or the connection's busy state, since nothing else refreshes the buttons.
void TSQLBuilderForm::UpdateActions()
{
    const int page = Pages->currentIndex();
    const bool onText = page == BuilderPage || page == EditPage;
    const bool busy = m_connection.isBusy();
    int connected = 0;
    const model::TjxRegisteredDatabases& registered = shell::RegisteredDatabases();
    for (int index = 0; index < registered.Count(); ++index)
        connected += registered.Get(index).IsConnected() ? 1 : 0;
    QAction* databases = action(QStringLiteral("btnDBs"));
    // The window's own database is normally among those counted, so more than one connection is
    // needed for there to be another to choose.
    databases->setEnabled(connected > 1 && !busy);
    databases->setToolTip(connected > 1 ? QStringLiteral("Available databases")
                                        : QStringLiteral("Available databases: no other database is connected"));
    QAction* run = action(QStringLiteral("aRunQuery"));
    const bool havePages = shell::dataPageProvider() != nullptr;
    run->setEnabled(havePages && onText && GetDatabase() && !busy);
    run->setToolTip(havePages ? QStringLiteral("Execute") : QStringLiteral("Execute: ") + notAvailableYet());
    action(QStringLiteral("aCommitTransaction"))->setEnabled(m_transactionActive && !busy);
    action(QStringLiteral("aRollbackTransaction"))->setEnabled(m_transactionActive && !busy);
    const bool canExport = m_dataPage && m_dataPage->canExport() && !busy;
    for (const char* name : {"aExportData", "aExportAsInsert"}) {
        QAction* exportAction = action(QLatin1String(name));
        exportAction->setEnabled(canExport);
        exportAction->setToolTip(canExport ? exportAction->text()
                                           : exportAction->text() + QStringLiteral(": run the query first"));
    }
    // A hand-off needs a text page, a database, an idle connection and something selected; each
    // button additionally needs its hook to be installed.
    const bool canHandOff = onText && GetDatabase() && !busy && hasSelectList();
    for (const auto& [name, text, hooked] :
         {std::tuple{QStringLiteral("aCreateView"), QStringLiteral("Create View"), bool(shell::viewFromQueryHook())},
          std::tuple{QStringLiteral("aCreateProc"), QStringLiteral("Create Procedure"),
                     bool(shell::procedureFromQueryHook())}}) {
        QAction* handOff = action(name);
        handOff->setEnabled(hooked && canHandOff);
        handOff->setToolTip(hooked ? text : text + QStringLiteral(": ") + notAvailableYet());
    }
}

void TSQLBuilderForm::reportError(const QString& message)
{
    kito::ShowErrorMsg(message);
}

// Either call can change the current tab, so the callers block the signals of Pages around it and
// set m_currentPage themselves.
void TSQLBuilderForm::showResults(bool shown)
{
    Pages->setTabVisible(ResultPage, shown);
    Pages->setCurrentIndex(shown ? ResultPage : BuilderPage);
}

// Does nothing without a database. A log that cannot be written is reported, but the calling
// operation goes on.
void TSQLBuilderForm::logText(const QString& text)
{
    if (model::TjxDatabase* database = GetDatabase()) {
        const kito::Result<bool> written = database->WriteSQLLog(model::SqlLogKind::SqlEditor, text);
        if (!written)
            reportError(written.error().message());
    }
}

// Starts a run, which then continues through signals: the runner's prepared signal leads to
// parametersGiven, that to openResults, and the opened page to measured. Nothing after the prepare
// happens in this call.
void TSQLBuilderForm::aRunQueryExecute()
{
    const int page = Pages->currentIndex();
    if ((page != BuilderPage && page != EditPage) || !shell::dataPageProvider() || !GetDatabase() || isBusy())
        return;
    // A SELECT without columns is no statement: the user hears what is missing, the server nothing.
    if (page == BuilderPage && Builder->model().select().rows().empty()) {
        reportError(QStringLiteral("No field is selected: tick the fields of a table that the query shows first."));
        return;
    }
    const QString text = currentText();
    logText(QStringLiteral("\r\n/*------ ") + QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat)
            + QStringLiteral(" --------*/\r\n\r\n") + text + QStringLiteral("\r\n"));
    if (!isSelect(text)) {
        reportError(QStringLiteral("Only a SELECT statement runs here; other statements run in the SQL editor."));
        return;
    }
    // The Edit page shows what the Builder page runs, unless it holds the user's own text.
    if (page == BuilderPage)
        leaveBuilder(false);
    // The run closes the result: what was typed into it goes into the transaction first.
    postResultEdit([this, text](bool posted) {
        if (!posted)
            return;
        // The text is fixed here because the later steps need exactly what was prepared, whatever
        // the pages show by then. Clearing the name and time keeps values of an earlier run out of
        // this one.
        m_runText = text;
        m_preparedName.clear();
        m_prepareTime = 0;
        // The data page opens its cursor on the statement prepared here.
        m_runner.prepare(text, {.keepPrepared = true});
        UpdateActions();
    });
}

// Without a data page there is nothing to post and the continuation runs at once with true.
// Otherwise it runs when the page answers; the guarded pointer drops it if the window has gone by
// then, since the continuations use the window.
void TSQLBuilderForm::postResultEdit(std::function<void(bool posted)> then)
{
    if (!m_dataPage) {
        then(true);
        return;
    }
    m_dataPage->postPendingEdit([self = QPointer<TSQLBuilderForm>(this), then = std::move(then)](bool posted) {
        if (!self)
            return;
        then(posted);
        self->UpdateActions();
    });
    UpdateActions();
}

// Asks for the values after a successful prepare. Cancelling the dialog ends the run there, before
// any old result has been closed.
void TSQLBuilderForm::parametersGiven()
{
    sql::ShowInputParamsDialog(m_params, this, [this](bool accepted) {
        if (accepted)
            openResults();
        UpdateActions();
    });
}

void TSQLBuilderForm::openResults()
{
    shell::DataPageProvider* provider = shell::dataPageProvider();
    if (!provider || !GetDatabase())
        return;
    // The page and its handlers are created on the first run and reused by later ones, until the
    // transaction ends or the database changes and the page is released.
    if (!m_dataPage) {
        m_dataPage = provider->createDataPage(tsResult, &m_layout, GetDatabase(), &m_connection);
        tsResult->layout()->addWidget(m_dataPage->widget());
        m_dataPage->setErrorHandler([this](const QString& message) {
            m_waitingForPage = false;
            reportError(message);
        });
        // The first rows are there: the counters are read behind the fetch.
        m_dataPage->setOpenedHandler([this](const shell::DataPage::OpenedInfo& info) {
            m_opened = info;
            // The flag limits the measurement to an opening that belongs to a run; the page may
            // report an opening at other times as well.
            if (m_waitingForPage && !m_runner.isBusy())
                m_runner.measureEnd();
        });
    }
    m_dataPage->closeData();
    // Query mode decides by itself: the rows of one table found after FROM can be edited, any
    // other result stays read-only. A page told read-only here would refuse every result.
    m_dataPage->setReadOnly(false);
    QList<QPair<QString, QVariant>> values;
    for (const sql::QueryParameter& parameter : std::as_const(m_params))
        values.append({parameter.name, parameter.value});
    m_dataPage->setSqlText(m_runText, values);
    // The name is taken out as it is handed over, so one prepared statement serves one opening.
    if (!m_preparedName.isEmpty())
        m_dataPage->setPreparedStatement(std::exchange(m_preparedName, QString()));
    m_opened = {};
    // The starting counters must be requested before the page reads rows, or its reads would be
    // missing from the difference. The waiting flag is raised before openData, so that an answer
    // arriving during that call is not overlooked.
    m_runner.measureStart();
    m_waitingForPage = true;
    m_dataPage->openData();
    // Set as soon as the opening is requested, so from this moment closing or moving the window
    // asks about the transaction, even if the fetch then reports an error.
    m_transactionActive = true;
    m_currentPage = ResultPage;
    {
        const QSignalBlocker blocker(Pages);
        showResults(true);
    }
    UpdateActions();
}

// Joins two sources into one report: counters, plan and memory come from the runner, execute and
// fetch times and the row count from the data page.
void TSQLBuilderForm::measured(const sql::RunOutcome& outcome)
{
    m_waitingForPage = false;
    model::TjxPerformanceInfo info = outcome.info;
    // The engine's reads of the catalogue for the statement are not the user's tables.
    sql::DropCatalogueCounters(info.counters, m_runText);
    // The statement is prepared here and opened by the page, so both shares are added: 12 here and
    // 3 there show as 15.
    info.prepareTime = m_prepareTime + m_opened.prepareTime;
    info.executeTime = m_opened.executeTime;
    info.fetchTime = m_opened.fetchTime;
    info.fetchedRows = m_opened.rows;
    info.plan = outcome.plan;
    PerformanceFm->ShowInfo(info, {outcome.currentMemory, outcome.maxMemory, outcome.buffers},
                            model::GlobalOptions().ShowQueryPlan);
    UpdateActions();
    emit runMeasured();
}

void TSQLBuilderForm::aCommitTransactionExecute()
{
    if (m_transactionActive && kito::AskYesNo(QStringLiteral("Commit transaction?")))
        endTransaction(true);
}

void TSQLBuilderForm::aRollbackTransactionExecute()
{
    if (m_transactionActive && kito::AskYesNo(QStringLiteral("Rollback transaction?")))
        endTransaction(false);
}

// A commit first posts the row being edited, so that it becomes part of the transaction; a
// rollback skips this, as the edit would be discarded anyway. If posting fails, the transaction
// stays open, a pending close is called off and the database is told to refuse its disconnect.
void TSQLBuilderForm::endTransaction(bool commit, bool askedOnClose)
{
    if (!commit) {
        finishTransaction(false, askedOnClose);
        return;
    }
    postResultEdit([this, askedOnClose](bool posted) {
        if (posted) {
            finishTransaction(true, askedOnClose);
            return;
        }
        m_closeAfterEnd = false;
        if (model::TjxDatabase* database = GetDatabase())
            database->RefuseDisconnect();
    });
}

void TSQLBuilderForm::finishTransaction(bool commit, bool askedOnClose)
{
    const QString word = commit ? QStringLiteral("COMMIT WORK") : QStringLiteral("ROLLBACK WORK");
    if (askedOnClose)
        logText(QStringLiteral("\r\n/*------ ") + QTime::currentTime().toString(QStringLiteral("hh:mm:ss"))
                + QStringLiteral(" --------*/\r\n") + word + QStringLiteral("\r\n"));
    else
        logText(QStringLiteral("\r\n/*------ ") + QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat)
                + QStringLiteral(" --------*/\r\n\r\n") + word + QStringLiteral("\r\n"));
    m_waitingForPage = false;
    // The result is closed before the job is submitted, so its cursor is not left reading while
    // the transaction ends.
    if (m_dataPage)
        m_dataPage->closeData();
    submit(
        [commit](model::BackgroundJob& job) {
            fb::Transaction& transaction = job.transaction();
            if (commit)
                transaction.commit();
            else
                transaction.rollback();
            return QVariant();
        },
        [this](const QVariant&) {
            // The window's state changes only here, after the job has succeeded. If the commit or
            // rollback fails, the error is shown and the transaction still counts as active.
            m_transactionActive = false;
            if (m_dataPage) {
                m_dataPage->release({});
                m_dataPage.reset();
            }
            m_currentPage = BuilderPage;
            {
                const QSignalBlocker blocker(Pages);
                showResults(false);
            }
            UpdateActions();
            // Emitted with the flag already cleared and the page released, because the listener
            // set up in OpenSQLBuilder moves the window to its new database at this point.
            emit transactionEnded();
            // This second close gets past FormCloseQuery's transaction question, since
            // m_transactionActive is now false.
            if (m_closeAfterEnd)
                close();
        });
}

// Prepares the query on the server without executing it, just to learn the types of its columns,
// and passes them with the text to the view or the procedure hook.
void TSQLBuilderForm::handOff(bool view)
{
    const QString text = currentText();
    const shell::ProcedureFromQueryHook& hook = view ? shell::viewFromQueryHook() : shell::procedureFromQueryHook();
    if (!hook || !isSelect(text) || !GetDatabase())
        return;
    auto columns = std::make_shared<QList<shell::ResultColumnType>>();
    submit(
        [text, columns](model::BackgroundJob& job) {
            fb::Statement statement(job.attachment());
            statement.prepare(job.transaction(), text);
            for (int i = 0; i < statement.columnCount(); ++i) {
                const fb::ColumnInfo& column = statement.column(i);
                // The alias is preferred because it is the name the result shows; a column without
                // one goes by its own name.
                columns->append({column.alias.isEmpty() ? column.name : column.alias, column.sqlType, column.length,
                                 column.scale, column.subType});
            }
            return QVariant();
        },
        [this, view, text, columns](const QVariant&) {
            // The hook is looked up again when the answer arrives, as it may have changed while
            // the job ran. A statement without columns is not handed on.
            const shell::ProcedureFromQueryHook& current =
                view ? shell::viewFromQueryHook() : shell::procedureFromQueryHook();
            if (current && !columns->isEmpty())
                current(GetDatabase(), *columns, text);
        });
}

void TSQLBuilderForm::aCreateViewExecute()
{
    handOff(true);
}

void TSQLBuilderForm::aCreateProcExecute()
{
    handOff(false);
}

// While a transaction is active this returns false whatever the answer, because ending it takes a
// background job. The close is then repeated by finishTransaction. A busy connection refuses the
// close without a question.
bool TSQLBuilderForm::FormCloseQuery()
{
    if (!shell::TjxChildForm::FormCloseQuery())
        return false;
    if (!m_transactionActive)
        return true;
    if (m_connection.isBusy())
        return false;
    // An answer given before the close is not asked again.
    const int answer = m_keptAnswer != 0 ? std::exchange(m_keptAnswer, 0) : askCommit();
    if (answer == 1 || answer == 2) {
        // The window closes once the transaction has ended.
        m_closeAfterEnd = true;
        endTransaction(answer == 1, true);
        return false;
    }
    // Cancel keeps the window open, so the database is told not to disconnect underneath it.
    if (model::TjxDatabase* database = GetDatabase())
        database->RefuseDisconnect();
    return false;
}

// Returns 1 for Commit and 2 for Rollback; callers treat anything else as Cancel.
int TSQLBuilderForm::askCommit() const
{
    return kito::KtMessageDlgCustom(windowTitle() + QStringLiteral(": Transaction is active. Commit?"),
                                    kito::MsgDlgType::Confirmation,
                                    {QStringLiteral("&Commit"), QStringLiteral("&Rollback"), QStringLiteral("Cancel")});
}

// Puts the commit question ahead of the actual close. It returns true at once when there is
// nothing to ask: an answer is already kept, the close is silent, no transaction is active or the
// connection is busy. FormCloseQuery later uses the kept answer once and resets it to 0.
bool TSQLBuilderForm::answerCloseFirst()
{
    if (m_keptAnswer != 0 || CloseSilently || !m_transactionActive || m_connection.isBusy())
        return true;
    return keepCloseAnswer(askCommit(), m_keptAnswer);
}

void TSQLBuilderForm::FormClose()
{
    // Set before the base class goes on, so findWindow stops offering this window from here on.
    m_closing = true;
    shell::TjxChildForm::FormClose();
}

} // namespace querybuilder
