#include "TSQLBuilderForm.h"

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
#include "querybuilder/CatalogueFields.h"
#include "shell/ViewHooks.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace querybuilder {

namespace {

enum Page { BuilderPage = 0, EditPage = 1, ResultPage = 2 };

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
    setWindowTitle(QStringLiteral("SQL builder"));
    resize(727, 462);
    createPages();
    createDocks();
    createActions();
    connect(&m_connection, &model::BackgroundConnection::finished, this, [this](quint64 job, const QVariant& result) {
        if (const Waiting waiting = m_waiting.take(job); waiting.done)
            waiting.done(result);
        // The connection counts the job as done once its signal has been delivered.
        QMetaObject::invokeMethod(this, &TSQLBuilderForm::UpdateActions, Qt::QueuedConnection);
    });
    connect(&m_connection, &model::BackgroundConnection::failed, this,
            [this](quint64 job, const model::BackgroundError& error) {
                const Waiting waiting = m_waiting.take(job);
                if (!error.cancelled)
                    reportError(error.message);
                if (waiting.failed)
                    waiting.failed();
                QMetaObject::invokeMethod(this, &TSQLBuilderForm::UpdateActions, Qt::QueuedConnection);
            });
    UpdateActions();
}

TSQLBuilderForm::~TSQLBuilderForm()
{
    if (m_dataPage)
        m_dataPage->release({});
}

TSQLBuilderForm* TSQLBuilderForm::findWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<TSQLBuilderForm*>(widget);
            form && form->objectName() == QLatin1String("SQLBuilderForm") && !form->m_closing)
            return form;
    return nullptr;
}

TSQLBuilderForm* TSQLBuilderForm::OpenSQLBuilder(model::TjxDatabase* database)
{
    if (!database || !database->IsConnected())
        return nullptr;
    TSQLBuilderForm* form = findWindow();
    if (!form)
        form = new TSQLBuilderForm;
    // A window with work in its transaction stays on its database.
    if (form->GetDatabase() != database && !form->m_transactionActive)
        form->SetDatabase(database);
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
    EditM = new QPlainTextEdit(tsEdit);
    EditM->setObjectName(QStringLiteral("EditM"));
    editLayout->addWidget(EditM);
    connect(EditM, &QPlainTextEdit::textChanged, this, &TSQLBuilderForm::UpdateActions);

    tsResult = new QWidget;
    auto* resultLayout = new QVBoxLayout(tsResult);
    resultLayout->setContentsMargins(0, 0, 0, 0);

    Pages->addTab(tsBuilder, QStringLiteral("Builder"));
    Pages->addTab(tsEdit, QStringLiteral("Edit"));
    Pages->addTab(tsResult, QStringLiteral("Result"));
    Pages->setTabVisible(ResultPage, false);
    connect(Pages, &QTabWidget::currentChanged, this, [this](int index) { pageChanging(m_currentPage, index); });
    setCentralWidget(Pages);
}

void TSQLBuilderForm::createDocks()
{
    auto makeList = [this](const QString& caption, const QString& name, QListWidget*& list) {
        auto* dock = new QDockWidget(caption, this);
        dock->setObjectName(name);
        dock->setAllowedAreas(Qt::RightDockWidgetArea);
        dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
        list = new QListWidget(dock);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        connect(list, &QListWidget::itemDoubleClicked, this,
                [this](QListWidgetItem* item) { addObject(item->text()); });
        dock->setWidget(list);
        addDockWidget(Qt::RightDockWidgetArea, dock, Qt::Vertical);
        return dock;
    };
    twListTables = makeList(QStringLiteral("List of aviable tables"), QStringLiteral("twListTables"), lwListTables);
    twListProcs = makeList(QStringLiteral("List of aviable procedures"), QStringLiteral("twListProcs"), lwListProcs);
}

void TSQLBuilderForm::createActions()
{
    QToolBar* bar = addToolBar(QStringLiteral("SQL builder"));
    bar->setObjectName(QStringLiteral("BuilderToolBar"));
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
    // The result page hands its rows to the export dialogs.
    connect(add(QStringLiteral("aExportData"), QStringLiteral("Export Data"), QKeySequence(Qt::CTRL | Qt::Key_E), nullptr),
            &QAction::triggered, this, [this] {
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

void TSQLBuilderForm::SetDatabase(model::TjxDatabase* database)
{
    shell::TjxChildForm::SetDatabase(database);
    m_fields.clear();
    lwListTables->clear();
    lwListProcs->clear();
    if (!database)
        return;
    setWindowTitle(QStringLiteral("SQL builder - [") + database->settings().alias + u']');
    m_connection.open(database->connectionSettings(),
                      model::GlobalOptions().DataTPB.split(u'\n', Qt::SkipEmptyParts));
    loadLists();
    UpdateActions();
}

void TSQLBuilderForm::submit(model::BackgroundConnection::Job job, std::function<void(const QVariant&)> done,
                             std::function<void()> failed)
{
    m_waiting.insert(m_connection.submit(std::move(job)), {std::move(done), std::move(failed)});
    UpdateActions();
}

void TSQLBuilderForm::loadLists()
{
    submit(
        [](model::BackgroundJob& job) {
            fb::Attachment& attachment = job.attachment();
            fb::Transaction& transaction = job.transaction();
            const QString relations = QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                                     "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS %1 "
                                                     "ORDER BY 1");
            const QStringList tables = readNames(attachment, transaction, relations.arg(QStringLiteral("NULL")));
            const QStringList views = readNames(attachment, transaction, relations.arg(QStringLiteral("NOT NULL")));
            const QStringList procedures = readNames(
                attachment, transaction,
                QStringLiteral("SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES "
                               "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL "
                               "AND COALESCE(RDB$PROCEDURE_TYPE, 1) = 1 ORDER BY 1"));
            return QVariant(QVariantList{tables + views, procedures});
        },
        [this](const QVariant& result) {
            const QVariantList lists = result.toList();
            lwListTables->addItems(lists.value(0).toStringList());
            lwListProcs->addItems(lists.value(1).toStringList());
            emit listsLoaded();
        });
}

void TSQLBuilderForm::addObject(const QString& objectName)
{
    auto fields = std::make_shared<std::optional<TableFields>>();
    submit(
        [objectName, fields](model::BackgroundJob& job) {
            *fields = readTableFields(job.attachment(), job.transaction(), objectName);
            return QVariant();
        },
        [this, objectName, fields](const QVariant&) {
            if (!fields->has_value()) {
                reportError(QStringLiteral("There is no table, view or procedure ") + objectName + u'.');
            } else {
                m_fields.insert(objectName, **fields);
                Builder->workArea()->AddTable(objectName, **fields);
            }
            emit objectAdded(objectName);
        },
        [this, objectName] { emit objectAdded(objectName); });
}

QString TSQLBuilderForm::currentText() const
{
    if (Pages->currentIndex() == EditPage)
        return EditM->toPlainText();
    try {
        return Builder->GenerateSQL();
    } catch (const kito::Error&) {
        return {};
    }
}

bool TSQLBuilderForm::isSelect(const QString& text) const
{
    static const QRegularExpression select(QStringLiteral("^[\\x01-\\x20]*(?i)SELECT[\\x01-\\x20]+"));
    return select.match(text).hasMatch();
}

bool TSQLBuilderForm::hasSelectList() const
{
    if (Pages->currentIndex() == EditPage)
        return isSelect(EditM->toPlainText());
    return !Builder->model().select().rows().empty() && !currentText().isEmpty();
}

void TSQLBuilderForm::pageChanging(int from, int to)
{
    if (from == to)
        return;
    if (from == BuilderPage) {
        EditM->setPlainText(currentText());
        EditM->document()->setModified(false);
    } else if (from == EditPage && EditM->document()->isModified()) {
        try {
            Builder->LoadSQL(EditM->toPlainText());
            EditM->document()->setModified(false);
        } catch (const kito::Error& error) {
            // The page stays: its text is not lost.
            const QSignalBlocker blocker(Pages);
            Pages->setCurrentIndex(EditPage);
            reportError(error.message());
            return;
        }
    }
    m_currentPage = to;
    UpdateActions();
}

void TSQLBuilderForm::UpdateActions()
{
    const int page = Pages->currentIndex();
    const bool onText = page == BuilderPage || page == EditPage;
    const bool busy = m_connection.isBusy();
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

void TSQLBuilderForm::showResults(bool shown)
{
    Pages->setTabVisible(ResultPage, shown);
    Pages->setCurrentIndex(shown ? ResultPage : BuilderPage);
}

void TSQLBuilderForm::aRunQueryExecute()
{
    const int page = Pages->currentIndex();
    shell::DataPageProvider* provider = shell::dataPageProvider();
    if ((page != BuilderPage && page != EditPage) || !provider || !GetDatabase())
        return;
    const QString text = currentText();
    if (!isSelect(text)) {
        reportError(QStringLiteral("Only a SELECT statement runs here; other statements run in the SQL editor."));
        return;
    }
    // Texts of both pages agree before the results cover them.
    pageChanging(page, page == BuilderPage ? EditPage : BuilderPage);
    if (!m_dataPage) {
        m_dataPage = provider->createDataPage(tsResult, &m_layout, GetDatabase(), &m_connection);
        tsResult->layout()->addWidget(m_dataPage->widget());
        m_dataPage->setErrorHandler([this](const QString& message) { reportError(message); });
    }
    m_dataPage->closeData();
    m_dataPage->setReadOnly(true);
    m_dataPage->setSqlText(text);
    m_dataPage->openData();
    m_transactionActive = true;
    m_currentPage = ResultPage;
    {
        const QSignalBlocker blocker(Pages);
        showResults(true);
    }
    UpdateActions();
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

void TSQLBuilderForm::endTransaction(bool commit)
{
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
            emit transactionEnded();
            if (m_closeAfterEnd)
                close();
        });
    m_closeAfterEnd = false;
}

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
                columns->append({column.alias.isEmpty() ? column.name : column.alias, column.sqlType, column.length,
                                 column.scale, column.subType});
            }
            return QVariant();
        },
        [this, view, text, columns](const QVariant&) {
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

bool TSQLBuilderForm::FormCloseQuery()
{
    if (!shell::TjxChildForm::FormCloseQuery())
        return false;
    if (!m_transactionActive)
        return true;
    if (m_connection.isBusy())
        return false;
    const int answer = kito::KtMessageDlgCustom(windowTitle() + QStringLiteral(": Transaction is active. Commit?"),
                                                kito::MsgDlgType::Confirmation,
                                                {QStringLiteral("&Commit"), QStringLiteral("&Rollback"),
                                                 QStringLiteral("Cancel")});
    if (answer == 1 || answer == 2) {
        endTransaction(answer == 1);
        // The window closes once the transaction has ended.
        m_closeAfterEnd = true;
        return false;
    }
    if (model::TjxDatabase* database = GetDatabase())
        database->RefuseDisconnect();
    return false;
}

void TSQLBuilderForm::FormClose()
{
    m_closing = true;
    shell::TjxChildForm::FormClose();
}

} // namespace querybuilder
