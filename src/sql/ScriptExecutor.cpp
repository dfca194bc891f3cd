#include "ScriptExecutor.h"

#include "ScriptCommands.h"
#include "fb/Attachment.h"
#include "fb/FbError.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QRegularExpression>
#include <algorithm>
#include <optional>
#include <utility>

namespace sql {

namespace {

const QString rollbackNotice = QStringLiteral("Transaction rolled back all uncommited changes!");

// A query that opens a cursor, by its first word (comments are not tokens of the head).
bool returnsRows(const QList<ScriptToken>& head)
{
    if (head.isEmpty() || head.first().kind != ScriptToken::Word)
        return false;
    const QString& word = head.first().text;
    return word.compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0
           || word.compare(QLatin1String("WITH"), Qt::CaseInsensitive) == 0;
}

// Why a statement text cannot go to the server as written, with the offset of the character
// concerned: a NUL would end the text the server reads (the rest of an UPDATE's WHERE among
// it), and U+FFFD stands for bytes the script's character set could not read. What comes before
// the statement's first word (blanks, comments) is not sent as part of it.
std::optional<std::pair<qsizetype, QString>> unsendable(const QString& text, qsizetype from)
{
    for (qsizetype i = std::max<qsizetype>(from, 0); i < text.size(); ++i) {
        if (text.at(i).unicode() == 0)
            return std::pair{i, QStringLiteral("The statement holds a NUL character (line %1) and was not run.")};
        if (text.at(i) == QChar::ReplacementCharacter)
            return std::pair{i, QStringLiteral("The statement holds characters that could not be read in the "
                                               "script's character set (line %1, shown as \uFFFD) and was not run: "
                                               "open the script in the character set it was written in.")};
    }
    return std::nullopt;
}

} // namespace

ScriptExecutor::ScriptExecutor(ScriptReporter& reporter) : m_reporter(reporter) {}

ScriptExecutor::~ScriptExecutor() = default;

void ScriptExecutor::start(std::unique_ptr<ScriptSource> source, qint64 chunkSize)
{
    if (m_state == State::Stopped)
        finishRun();
    m_scanner = std::make_unique<ScriptScanner>(std::move(source), chunkSize, true);
    m_scanner->setWarningSink([this](const ScriptWarning& warning) {
        ++m_problems;
        m_reporter.warning(warning);
    });
    m_statements.clear();
    m_viewNames.clear();
    m_problems = 0;
    m_state = State::Idle;
}

ScriptExecutor::Outcome ScriptExecutor::run()
{
    m_ownSession.clearStop();
    return run(m_ownSession);
}

ScriptExecutor::Outcome ScriptExecutor::run(model::BackgroundSession& session)
{
    if (!m_scanner)
        return Outcome::Finished;
    const bool fresh = m_state == State::Idle;
    if (fresh)
        m_session = &session;
    m_state = State::Running;
    try {
        if (fresh && m_connection) {
            const ScriptStatement connect{ScriptKind::Connect, 1, 1, m_connection->connectionString};
            try {
                m_session->replaceAttachment(std::make_unique<fb::Attachment>(
                    fb::Attachment::attach(m_connection->connectionString, model::attachParameters(*m_connection))));
            } catch (const fb::FbError& error) {
                fail(connect, error.message());
                throw AbortRun{};
            }
        }
        ScannedStatement scanned;
        for (;;) {
            if (m_session->stopRequested()) {
                endTransaction(true);
                m_state = State::Stopped;
                return Outcome::Stopped;
            }
            if (!m_scanner->next(scanned))
                break;
            const ClassifiedStatement classified = classifyStatement(scanned.head, m_viewNames);
            if (classified.kind == ScriptKind::CreateView || classified.kind == ScriptKind::DropView)
                m_viewNames.append(classified.objectName);
            m_statements.append({classified.kind, scanned.startPos, scanned.endPos, classified.objectName});
            execute(m_statements.constLast(), scanned, classified.ddl);
        }
        finishRun();
        return Outcome::Finished;
    } catch (const AbortRun&) {
    } catch (const std::exception& error) {
        ++m_problems;
        m_reporter.notice(QString::fromUtf8(error.what()));
    }
    if (m_options.rollbackOnAbort && currentTransaction() && currentTransaction()->isActive()) {
        m_reporter.notice(rollbackNotice);
        endTransaction(false);
    }
    finishRun();
    return Outcome::Aborted;
}

void ScriptExecutor::finishRun()
{
    try {
        endTransaction(true);
    } catch (const fb::FbError& error) {
        ++m_problems;
        m_reporter.notice(error.message());
    }
    m_session->closeAttachmentQuietly();
    m_scanner.reset();
    m_state = State::Idle;
}

void ScriptExecutor::requestStop()
{
    m_ownSession.requestStop();
}

void ScriptExecutor::execute(const ScriptStatement& statement, const ScannedStatement& scanned, bool ddl)
{
    const QString& text = scanned.text;
    m_reporter.beforeStatement(statement, text);
    const qsizetype first = scanned.head.isEmpty() ? 0 : scanned.head.first().start - (statement.startPos - 1);
    if (const auto refused = unsendable(text, first)) {
        fail(statement, refused->second.arg(m_scanner->lineOf(statement.startPos + refused->first)));
        m_reporter.afterStatement(statement);
        return;
    }
    try {
        if (isClientSideKind(statement.kind))
            executeClientSide(statement, text);
        else
            executeOnServer(statement, text, returnsRows(scanned.head), ddl);
    } catch (const fb::FbError& error) {
        m_session->setCancellable(false);
        fail(statement, error.message());
        if (!isClientSideKind(statement.kind) && ddl)
            autoCommit(statement);
    }
    m_reporter.afterStatement(statement);
}

void ScriptExecutor::fail(const ScriptStatement& statement, const QString& message)
{
    ++m_problems;
    if (m_reporter.statementFailed(statement, message))
        throw AbortRun{};
}

fb::Transaction& ScriptExecutor::transaction()
{
    if (!attachment())
        throw fb::FbError(QStringLiteral("No database is connected: the script needs CONNECT or CREATE DATABASE first, "
                                         "or a database chosen for it."));
    fb::Transaction& tr = *currentTransaction();
    tr.ensureStarted();
    return tr;
}

void ScriptExecutor::executeOnServer(const ScriptStatement& statement, const QString& text, bool query, bool ddl)
{
    fb::Transaction& tr = transaction();
    m_session->setCancellable(true);
    if (query) {
        fb::Statement query(*attachment());
        query.prepare(tr, text);
        query.execute(tr);
        query.closeQuietly();
    } else {
        attachment()->executeImmediate(tr, text);
    }
    m_session->setCancellable(false);
    if (ddl)
        autoCommit(statement);
}

// The commit after a DDL statement keeps the transaction (as COMMIT in a script does), as the
// server's own script tool does: a hard commit after every DDL statement makes the engine
// write more pages and wake its background threads each time. The run's end commits hard.
// Queries, data changes and procedure calls wait for COMMIT or the end of the run.
void ScriptExecutor::autoCommit(const ScriptStatement& statement)
{
    fb::Transaction* tr = currentTransaction();
    if (m_options.rollbackOnAbort || !m_options.autoDdl || !tr || !tr->isActive())
        return;
    try {
        tr->commitRetaining();
    } catch (const fb::FbError& error) {
        tr->rollbackQuietly();
        fail(statement, error.message());
    }
}

void ScriptExecutor::executeClientSide(const ScriptStatement& statement, const QString& text)
{
    using namespace ScriptKind;
    switch (statement.kind) {
    case Connect:
        connectTo(statement, text);
        break;
    case CreateDatabase:
        createDatabase(statement, text);
        break;
    case DropDatabase:
        dropDatabase(statement);
        break;
    case Commit:
        if (currentTransaction() && currentTransaction()->isActive())
            currentTransaction()->commitRetaining();
        break;
    case Rollback:
        if (currentTransaction() && currentTransaction()->isActive())
            currentTransaction()->rollbackRetaining();
        break;
    case SetAutoDdl:
        if (const std::optional<bool> on = ReadAutoDdl(text, m_options.autoDdl))
            m_options.autoDdl = *on;
        else
            fail(statement, QStringLiteral("Incorrect SET AUTODDL statement!"));
        break;
    case SetNames:
        m_options.characterSet = statement.objectName;
        break;
    case SetSqlDialect:
        // The dialect only matters for a later CREATE DATABASE.
        if (attachment())
            break;
        if (const std::optional<int> dialect = ReadSqlDialect(text))
            m_options.dialect = *dialect;
        else
            fail(statement, QStringLiteral("Incorrect SET SQL DIALECT statement!"));
        break;
    default: { // DESCRIBE: a COMMENT ON of the same object
        const kito::Result<QString> described = DescribeToCommentOn(statement.kind, text);
        if (!described) {
            fail(statement, described.errorMessage());
            break;
        }
        const QString comment = described.value();
        if (comment.isEmpty())
            break;
        fb::Transaction& tr = transaction();
        attachment()->executeImmediate(tr, comment);
        autoCommit(statement);
        break;
    }
    }
}

void ScriptExecutor::endTransaction(bool commit)
{
    fb::Transaction* tr = currentTransaction();
    if (!tr || !tr->isActive())
        return;
    if (commit)
        tr->commit();
    else
        tr->rollbackQuietly();
}

void ScriptExecutor::connectTo(const ScriptStatement& statement, const QString& text)
{
    if (m_connection)
        return;
    const ConnectClauses clauses = ReadConnectClauses(text);
    if (clauses.database.isEmpty())
        return fail(statement, QStringLiteral("Database name not defined!"));
    if (const QString why = UnsupportedConnectionString(clauses.database); !why.isEmpty())
        return fail(statement, why);
    endTransaction(true);
    m_session->closeAttachmentQuietly();
    model::ConnectionSettings settings;
    settings.userName = clauses.user;
    settings.password = clauses.password;
    settings.role = clauses.role;
    settings.characterSet = m_options.characterSet;
    m_session->replaceAttachment(
        std::make_unique<fb::Attachment>(fb::Attachment::attach(clauses.database, model::attachParameters(settings))));
}

void ScriptExecutor::createDatabase(const ScriptStatement& statement, const QString& text)
{
    if (m_connection)
        return;
    const CreateDatabaseClauses clauses = ReadCreateDatabaseClauses(text);
    if (const QString why = UnsupportedConnectionString(clauses.file); !why.isEmpty())
        return fail(statement, why);
    endTransaction(true);
    m_session->closeAttachmentQuietly();
    QStringList parameters;
    const QString charset = m_options.characterSet.isEmpty() ? clauses.characterSet : m_options.characterSet;
    if (!charset.isEmpty())
        parameters << QStringLiteral("lc_ctype=") + charset;
    m_session->replaceAttachment(
        std::make_unique<fb::Attachment>(fb::Attachment::createByStatement(text, m_options.dialect, parameters)));
}

void ScriptExecutor::dropDatabase(const ScriptStatement& statement)
{
    if (!attachment())
        return;
    // A registered database is dropped only after the user agreed and its windows and
    // connection are gone: the server refuses while another attachment is open.
    if (m_connection && !m_reporter.releaseDatabaseForDrop(m_connection->connectionString))
        return fail(statement, QStringLiteral("DROP DATABASE was not confirmed: the database %1 is kept.")
                                   .arg(m_connection->connectionString));
    m_session->dropDatabase();
}

} // namespace sql
