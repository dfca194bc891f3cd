// The SQL editor window's statements: prepare, parameters, run, results, errors, commit.
#include "TEditFrame.h"
#include "TPerformanceFrame.h"
#include "TSQLEditorForm.h"
#include "TSQLMemo.h"
#include "TfrmInputParams.h"
#include "kito/ui/MessageBoxes.h"
#include "model/DatabaseConnection.h"
#include "model/Options.h"
#include "model/PasswordMask.h"
#include "model/PrecompileProcedure.h"
#include "shell/ShellHooks.h"
#include "shell/ui/ShellWindowServices.h"
#include "model/TjxDatabase.h"
#include "shell/ExplorerService.h"
#include "shell/ProcedureHooks.h"
#include "shell/ViewHooks.h"
#include "sql/SqlEditorRules.h"

#include <QDateTime>
#include <QDockWidget>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace sql {

namespace {
model::ProcedureBodyParser* procedureParser = nullptr;
} // namespace

void TSQLEditorForm::setProcedureBodyParser(model::ProcedureBodyParser* parser)
{
    procedureParser = parser;
}

QString TSQLEditorForm::GetStatementText() const
{
    if (model::GlobalOptions().ExecuteSelectionSeparately && EditFm->EditM->hasSelectedText())
        return EditFm->EditM->selectedText();
    return EditFm->GetText();
}

RunOptions TSQLEditorForm::runOptions() const
{
    const model::Options& options = model::GlobalOptions();
    return {.readPlan = options.ShowQueryPlan, .substituteConstraints = options.SubstituteConstraintsInPlan};
}

bool TSQLEditorForm::Compile()
{
    if (isRunning() || !GetDatabase())
        return false;
    return startPrepare(Step::Compile);
}

namespace {

// The editor that takes a query over, and the words of its command.
const shell::ProcedureFromQueryHook& handOffHook(bool view)
{
    return view ? shell::viewFromQueryHook() : shell::procedureFromQueryHook();
}

QString needsAQuery(bool view)
{
    return view ? QStringLiteral("Create View needs a query.") : QStringLiteral("Create Procedure needs a query.");
}

} // namespace

void TSQLEditorForm::aCreateProcExecute()
{
    startHandOff(Step::CreateProcedure);
}

void TSQLEditorForm::aCreateViewExecute()
{
    startHandOff(Step::CreateView);
}

void TSQLEditorForm::startHandOff(Step step)
{
    const bool view = step == Step::CreateView;
    if (isRunning() || !GetDatabase() || !handOffHook(view))
        return;
    // Only a query: a procedure or trigger text has no result columns to offer.
    if (IsProcedureOrTriggerText(GetStatementText()) != StatementKind::Select) {
        ErrorWindow()->show();
        ErrorM()->setPlainText(needsAQuery(view));
        return;
    }
    startPrepare(step);
}

void TSQLEditorForm::aRunQueryExecute()
{
    if (isRunning() || !GetDatabase())
        return;
    // What the user typed into the result goes into the transaction before anything else runs
    // in it (a SELECT closes that result); a refused text or a failed post keeps the result and
    // the edit, and nothing runs.
    postResultEdit([this](bool posted) {
        if (!posted || !GetDatabase() || !startPrepare(Step::Run))
            updateActions();
    });
}

void TSQLEditorForm::postResultEdit(std::function<void(bool posted)> then)
{
    if (!m_dataPage) {
        then(true);
        return;
    }
    m_postingPage = true;
    updateActions();
    m_dataPage->postPendingEdit([self = QPointer<TSQLEditorForm>(this), then = std::move(then)](bool posted) {
        if (!self)
            return;
        self->m_postingPage = false;
        then(posted);
    });
}

bool TSQLEditorForm::startPrepare(Step then)
{
    shell::HideCodeInsight();
    ErrorWindow()->show();
    ErrorImage->hide();
    ErrorM()->clear();
    EditFm->EditM->ClearErrorLine();
    m_runText = GetStatementText();
    m_preparedPlan.clear();
    m_preparedName.clear();
    m_prepareTime = 0;
    m_stopRequested = false;
    // A tab opened again reads its passwords as '*****': run, it would set that word.
    if (model::HoldsMaskedPassword(m_runText)) {
        ErrorM()->setPlainText(QStringLiteral("The password in this statement reads '*****' because passwords are "
                                              "not saved with the query tab. Type the password again, then run it."));
        return false;
    }
    m_runStartLine = 1;
    m_runStartColumn = 1;
    if (model::GlobalOptions().ExecuteSelectionSeparately && EditFm->EditM->hasSelectedText()) {
        int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
        EditFm->EditM->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
        m_runStartLine = lineFrom + 1;
        m_runStartColumn = indexFrom + 1;
    }
    m_lastStatementKind = GetStatementKind(m_runText);
    const model::TjxDatabase* database = GetDatabase();
    if (database->connection().SQLDialect() == 1 && NeedsPrecompile(m_runText)) {
        // The text is checked here and not prepared on the server.
        if (!precompile())
            return false;
        if (then != Step::Run)
            return true;
        m_queryParams.clear();
        m_step = Step::Run;
        setRunning(true);
        continueRun();
        return true;
    }
    // A SELECT to run stays prepared for the data page, which opens its cursor on it.
    RunOptions options = runOptions();
    options.keepPrepared = then == Step::Run;
    if (!m_runner.prepare(m_runText, options))
        return false;
    m_step = then;
    setRunning(true);
    return true;
}

bool TSQLEditorForm::precompile()
{
    model::TPrecompilerError error;
    QString checked;
    if (model::PrecompileProcedure(m_runText, 1, procedureParser, error, checked))
        return true;
    ErrorM()->setPlainText(error.message);
    const int line = error.line + m_runStartLine - 1;
    const int column = error.line == 1 ? error.column + m_runStartColumn - 1 : error.column;
    EditFm->EditM->setCursorPosition(line - 1, std::max(0, column - 1));
    EditFm->EditM->SetErrorLine(line, column);
    return false;
}

void TSQLEditorForm::prepared(const RunOutcome& outcome)
{
    m_lastStatementKind = outcome.kind;
    m_preparedPlan = outcome.plan;
    m_preparedName = outcome.preparedName;
    m_prepareTime = outcome.info.prepareTime;
    // Stop came while the statement was prepared: it does not run.
    if (m_stopRequested) {
        m_step = Step::None;
        setRunning(false);
        showStopped();
        return;
    }
    syncQueryParams(outcome.parameterNames, outcome.parameterTypes);
    if (!outcome.plan.isEmpty() || runOptions().readPlan) {
        if (runOptions().readPlan)
            ErrorM()->appendPlainText(QStringLiteral("Plan:\n") + outcome.plan + QStringLiteral("\n\n"));
        if (runOptions().substituteConstraints && !outcome.adaptedPlan.isEmpty())
            ErrorM()->appendPlainText(QStringLiteral("Adapted plan:\n") + outcome.adaptedPlan);
    }
    const Step step = m_step;
    m_step = Step::None;
    if (step == Step::CreateProcedure || step == Step::CreateView) {
        setRunning(false);
        const bool view = step == Step::CreateView;
        QList<shell::ResultColumnType> columns;
        for (const fb::ColumnInfo& column : outcome.columns)
            columns.append({column.alias.isEmpty() ? column.name : column.alias, column.sqlType, column.length,
                            column.scale, column.subType});
        const shell::ProcedureFromQueryHook& hook = handOffHook(view);
        if (columns.isEmpty())
            ErrorM()->appendPlainText(needsAQuery(view));
        else if (hook)
            hook(GetDatabase(), columns, m_runText);
        return;
    }
    if (step != Step::Run) {
        setRunning(false);
        return;
    }
    m_step = Step::Run;
    // The time the user takes over the values is not the statement's: the strip goes meanwhile.
    if (!m_queryParams.isEmpty()) {
        m_progressTimer->stop();
        if (QWidget* strip = tsEdit->findChild<QWidget*>(QStringLiteral("ProgressStrip")))
            strip->hide();
    }
    ShowInputParamsDialog(m_queryParams, this, [this](bool accepted) {
        if (!accepted) {
            m_step = Step::None;
            setRunning(false);
            return;
        }
        continueRun();
    });
}

void TSQLEditorForm::syncQueryParams(const QStringList& names, const QList<fb::ColumnInfo>& types)
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = names.at(i);
        const auto known = std::find_if(m_queryParams.begin(), m_queryParams.end(),
                                        [&name](const QueryParameter& parameter) { return parameter.name == name; });
        const std::optional<fb::ColumnInfo> type =
            i < types.size() ? std::optional<fb::ColumnInfo>(types.at(i)) : std::nullopt;
        if (known == m_queryParams.end()) {
            m_queryParams.append({name, QVariant(), type});
        } else {
            // Another statement gives the name another type: the value typed for the old one
            // is typed again.
            if (known->type && type && known->type->sqlType != type->sqlType)
                known->value = QVariant();
            known->type = type;
        }
    }
    for (qsizetype i = m_queryParams.size() - 1; i >= 0; --i)
        if (!names.contains(m_queryParams.at(i).name))
            m_queryParams.removeAt(i);
}

void TSQLEditorForm::logStatement(const QString& sql)
{
    QString text = QStringLiteral("\n/*------ ") + QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat) +
                   QStringLiteral(" --------*/\n\n");
    for (const QString& line : sql.split(u'\n'))
        if (!line.trimmed().isEmpty())
            text += line + u'\n';
    AddToLog(text);
}

void TSQLEditorForm::continueRun()
{
    setRunning(true);
    logStatement(m_runText);
    const int image = TouchedObjectImage(m_runText);
    if (image != 0 && !m_touchedImages.contains(image))
        m_touchedImages.append(image);
    if (m_lastStatementKind == StatementKind::Select)
        runSelect(m_runText);
    else
        runStatement(m_runText);
}

void TSQLEditorForm::runSelect(const QString& sql)
{
    shell::DataPageProvider* provider = shell::dataPageProvider();
    if (!provider) {
        m_step = Step::None;
        setRunning(false);
        ErrorM()->appendPlainText(QStringLiteral("Result pages are not available."));
        return;
    }
    if (!m_dataPage) {
        m_dataPage = provider->createDataPage(tsResults, &m_layout, GetDatabase(), &m_connection);
        tsResults->layout()->addWidget(m_dataPage->widget());
        m_dataPage->setErrorHandler([this](const QString& message) {
            if (m_waitingForPage) {
                m_waitingForPage = false;
                setRunning(false);
            }
            // The fetch the user stopped ends as stopped, not as an error.
            if (m_stopRequested) {
                showStopped();
                return;
            }
            ShowStatementError(message, fb::FbError::parsePosition(message));
        });
        // The first rows have been fetched: the counters are read behind the fetch.
        m_dataPage->setOpenedHandler([this](const shell::DataPage::OpenedInfo& info) {
            m_opened = info;
            if (m_waitingForPage && !m_runner.isBusy())
                m_runner.measureEnd();
            updateActions();
        });
    }
    dropBlobSource();
    m_dataPage->closeData();
    // Query mode decides by itself: a result of one table (found after FROM) can be edited,
    // anything else stays read-only. A page told read-only here would refuse every result.
    m_dataPage->setReadOnly(false);
    QList<QPair<QString, QVariant>> values;
    for (const QueryParameter& parameter : m_queryParams)
        values.append({parameter.name, parameter.value});
    m_dataPage->setSqlText(sql, values);
    if (!m_preparedName.isEmpty())
        m_dataPage->setPreparedStatement(std::exchange(m_preparedName, QString()));
    m_opened = {};
    m_runner.measureStart();
    m_waitingForPage = true;
    m_step = Step::None;
    m_dataPage->openData();
}

void TSQLEditorForm::measured(const RunOutcome& outcome)
{
    m_waitingForPage = false;
    setRunning(false);
    RunOutcome shown = outcome;
    DropCatalogueCounters(shown.info.counters, m_runText);
    // The page prepared nothing when it opened the statement the runner prepared; it prepares
    // itself where the runner did not (a text checked here instead of on the server).
    shown.info.prepareTime = m_prepareTime + m_opened.prepareTime;
    // Two intervals, one after the other: opening the cursor, then the rows coming.
    shown.info.executeTime = m_opened.executeTime;
    shown.info.fetchTime = m_opened.fetchTime;
    shown.info.fetchedRows = m_opened.rows;
    // The plan was read when the statement was prepared.
    shown.plan = m_preparedPlan;
    showPerformance(shown);
    if (!m_dataPage)
        return;
    Pages->setTabVisible(Pages->indexOf(tsResults), true);
    if (SwitchToResults)
        Pages->setCurrentWidget(tsResults);
    storeCurrentTab();
    updateActions();
}

void TSQLEditorForm::runStatement(const QString& sql)
{
    m_step = Step::None;
    // The plan and its constraint names were read when the statement was prepared.
    if (!m_runner.execute(sql, m_queryParams, {.readPlan = false, .substituteConstraints = false}))
        setRunning(false);
}

void TSQLEditorForm::executed(const RunOutcome& outcome)
{
    setRunning(false);
    // The engine's reads of the catalogue for the statement are not the user's tables.
    RunOutcome shown = outcome;
    DropCatalogueCounters(shown.info.counters, m_runText);
    shown.plan = m_preparedPlan;
    showPerformance(shown);
    const model::TjxFetchList& counters = shown.info.counters;
    bool first = true;
    for (int i = 0; i < counters.Count(); ++i) {
        if (counters.GetUpdates(i) <= 0)
            continue;
        if (first)
            ErrorM()->appendPlainText(QString());
        first = false;
        ErrorM()->appendPlainText(QString::number(counters.GetUpdates(i)) +
                                  QStringLiteral(" record(s) was(were) updated in ") + counters.GetTableName(i));
    }
    storeCurrentTab();
    updateActions();
}

void TSQLEditorForm::showPerformance(const RunOutcome& outcome)
{
    RunOutcome copy = outcome;
    copy.info.plan = outcome.plan;
    PerformanceFm->ShowInfo(copy.info, {outcome.currentMemory, outcome.maxMemory, outcome.buffers},
                            model::GlobalOptions().ShowQueryPlan);
}

void TSQLEditorForm::runFailed(const model::BackgroundError& error)
{
    m_step = Step::None;
    m_waitingForPage = false;
    const bool commitAsked = std::exchange(m_commitSent, false);
    if (error.connectionLost) {
        setRunning(false);
        transactionLost(error, commitAsked);
        return;
    }
    // A transaction that could not end keeps the window where it is, and a disconnect that
    // waited for it keeps the database.
    if (std::exchange(m_closeAfterEnd, false)) {
        if (model::TjxDatabase* database = GetDatabase()) {
            database->RefuseDisconnect();
            database->WaitedWindowStays(this);
        }
    }
    m_switchAfterEnd = -1;
    setRunning(false);
    if (error.cancelled || m_stopRequested) {
        showStopped();
        return;
    }
    ShowStatementError(error.message, error.position);
}

void TSQLEditorForm::transactionLost(const model::BackgroundError& error, bool commitAsked)
{
    const QString word = QStringLiteral("The connection to the database is lost: its transaction has ended, and the "
                                        "work not committed is gone.");
    AddToLog(QStringLiteral("\n!!! Connection lost !!!\n") + error.message + QStringLiteral("\n\n"));
    if (m_closeAfterEnd || m_switchAfterEnd >= 0) {
        // The window goes on to close (or to the other database) as the user asked; a commit the
        // user chose did not happen, which is said before it goes.
        if (commitAsked)
            kito::ShowErrorMsg(windowTitle() + QStringLiteral(": the commit did not happen. ") + word);
        transactionEnded(false);
        return;
    }
    m_stopRequested = false;
    transactionEnded(false);
    ErrorImage->show();
    ErrorWindow()->show();
    ErrorM()->setPlainText(error.message + QStringLiteral("\n\n") + word);
    shell::PlaySoundEvent(QStringLiteral("Error"));
    updateActions();
}

void TSQLEditorForm::showStopped()
{
    m_stopRequested = false;
    ErrorImage->hide();
    ErrorWindow()->show();
    if (!ErrorM()->toPlainText().endsWith(QLatin1String("Stopped.")))
        ErrorM()->appendPlainText(QStringLiteral("Stopped."));
    updateActions();
}

void TSQLEditorForm::ShowStatementError(const QString& message, const fb::ErrorPosition& position)
{
    const ErrorCaret caret = LocateErrorPosition(message, position, EditFm->GetText().split(u'\n'), m_runStartLine,
                                                 m_runStartColumn);
    if (caret.found) {
        EditFm->EditM->setCursorPosition(caret.line - 1, caret.column - 1);
        EditFm->EditM->SetErrorLine(caret.line, caret.column);
    }
    ErrorImage->show();
    AddToLog(QStringLiteral("\n!!! Error occured !!!\n") + message + QStringLiteral("\n\n"));
    ErrorWindow()->show();
    ErrorM()->setPlainText(message);
    shell::PlaySoundEvent(QStringLiteral("Error"));
    updateActions();
}

void TSQLEditorForm::dropBlobSource()
{
    if (const auto& drop = shell::shellHooks().dropBlobSource)
        drop(QStringLiteral("SQL Editor"), this);
}

void TSQLEditorForm::releaseDataPage()
{
    if (!m_dataPage)
        return;
    dropBlobSource();
    m_dataPage->release({});
    m_dataPage.reset();
    hideResults();
}

void TSQLEditorForm::logTransactionEnd(bool commit, bool withDate)
{
    const QString stamp = withDate ? QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat)
                                   : QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    AddToLog(QStringLiteral("\n/*------ ") + stamp + QStringLiteral(" --------*/\n") + (withDate ? QStringLiteral("\n") : QString()) +
             (commit ? QStringLiteral("COMMIT WORK") : QStringLiteral("ROLLBACK WORK")) + u'\n');
}

void TSQLEditorForm::endTransaction(bool commit)
{
    if (commit && m_dataPage) {
        // What the user typed into the result goes into the transaction before it commits; a
        // refused text or a failed post keeps the transaction, the edit and the window.
        postResultEdit([this](bool posted) {
            if (posted) {
                finishTransaction(true);
                return;
            }
            m_closeAfterEnd = false;
            m_switchAfterEnd = -1;
            if (model::TjxDatabase* database = GetDatabase()) {
                database->RefuseDisconnect();
                database->WaitedWindowStays(this);
            }
            updateActions();
        });
        return;
    }
    finishTransaction(commit);
}

void TSQLEditorForm::finishTransaction(bool commit)
{
    if (m_dataPage) {
        dropBlobSource();
        m_dataPage->closeData();
    }
    const bool started = commit ? m_runner.commit() : m_runner.rollback();
    m_commitSent = started && commit;
    if (started)
        setRunning(true);
}

void TSQLEditorForm::askEndTransaction(bool commit)
{
    EditFm->EditM->ClearErrorLine();
    if (isRunning() ||
        !kito::AskYesNo(commit ? QStringLiteral("Commit transaction?") : QStringLiteral("Rollback transaction?")))
        return;
    logTransactionEnd(commit, true);
    endTransaction(commit);
}

void TSQLEditorForm::aCommitTransactionExecute()
{
    askEndTransaction(true);
}

void TSQLEditorForm::aRollbackTransactionExecute()
{
    askEndTransaction(false);
}

void TSQLEditorForm::transactionEnded(bool committed)
{
    setRunning(false);
    // Commit ended the page's work too: the page goes without asking again.
    if (m_dataPage) {
        m_dataPage.reset();
        for (QWidget* child : tsResults->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->deleteLater();
    }
    hideResults();
    if (committed) {
        if (shell::ExplorerService* explorer = shell::explorerService())
            for (int image : std::as_const(m_touchedImages))
                explorer->reloadGroup(GetDatabase(), image);
    }
    m_touchedImages.clear();
    Pages->setCurrentWidget(tsEdit);
    updateActions();
    if (m_closeAfterEnd) {
        // Still marked while it closes: a disconnect that waited for this window goes on.
        close();
        m_closeAfterEnd = false;
    } else if (m_switchAfterEnd >= 0) {
        const auto id = quint16(m_switchAfterEnd);
        m_switchAfterEnd = -1;
        switchDatabase(id);
    }
}

} // namespace sql
