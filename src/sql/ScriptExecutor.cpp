#include "ScriptExecutor.h"

#include "ScriptCommands.h"
#include "ScriptQueryOutput.h"
#include "fb/Attachment.h"
#include "fb/FbError.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "model/SqlTextRule.h"

#include <QRegularExpression>
#include <algorithm>
#include <optional>
#include <utility>

namespace sql {

namespace {

const QString rollbackNotice = QStringLiteral("Transaction rolled back all uncommited changes!");

// A statement that may give rows, which are fetched and shown as the server's script tool
// does: a query (the rows of a selectable procedure are made while they are fetched), EXECUTE
// PROCEDURE and EXECUTE BLOCK, and a change with RETURNING.
bool givesRows(const QList<ScriptToken>& head, const QString& text)
{
    if (head.isEmpty() || head.first().kind != ScriptToken::Word)
        return false;
    static const QStringList queryWords{QStringLiteral("SELECT"), QStringLiteral("WITH"), QStringLiteral("EXECUTE")};
    const QString& word = head.first().text;
    for (const QString& queryWord : queryWords)
        if (word.compare(queryWord, Qt::CaseInsensitive) == 0)
            return true;
    static const QRegularExpression returning(QStringLiteral("\\bRETURNING\\b"), QRegularExpression::CaseInsensitiveOption);
    return returning.match(text).hasMatch();
}

// The server's positions in a statement's text: "line 5, column 13" of the parser and "block
// line: 3, col: 5" of an EXECUTE BLOCK. Those of a procedure or trigger ("At procedure 'P'
// line: 3, col: 5") are in the object's own source and stay as they are.
const QRegularExpression& serverPosition()
{
    static const QRegularExpression position(
        QStringLiteral("\\b(line\\s+|block line:\\s*)(\\d+)(\\s*,\\s*(?:column\\s+|col:\\s*))(\\d+)"),
        QRegularExpression::CaseInsensitiveOption);
    return position;
}

// The characters of a line that the first bytes of its encoded text hold: the server counts
// columns in bytes of the text it was sent.
qsizetype charactersInBytes(const fb::TextCodec& codec, const QString& line, qsizetype bytes)
{
    qsizetype characters = 0;
    qsizetype counted = 0;
    while (characters < line.size() && counted < bytes) {
        const qsizetype length = line.at(characters).isHighSurrogate() && characters + 1 < line.size() ? 2 : 1;
        counted += codec.encodeStatement(line.mid(characters, length)).size();
        characters += length;
    }
    return characters;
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
    // Work of a stopped run that nobody confirmed is not kept.
    if (m_state == State::Stopped)
        endStoppedRun(false);
    m_scanner = std::make_unique<ScriptScanner>(std::move(source), chunkSize, true);
    m_scanner->setWarningSink([this](const ScriptWarning& warning) {
        ++m_problems;
        m_reporter.warning(warning);
    });
    m_statements.clear();
    m_viewNames.clear();
    m_problems = 0;
    m_run = m_options;
    m_uncommitted = false;
    m_stopDescription.clear();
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
                stopAt(nullptr);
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
    if (m_run.rollbackOnAbort && currentTransaction() && currentTransaction()->isActive()) {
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

void ScriptExecutor::stopAt(const ScriptStatement* cancelled)
{
    m_state = State::Stopped;
    if (cancelled)
        m_stopDescription = QStringLiteral("The script was stopped at line %1: the statement there was cancelled "
                                           "and changed nothing.")
                                .arg(m_statementLine);
    else if (m_stopDescription.isEmpty())
        m_stopDescription = m_statements.isEmpty()
                                ? QStringLiteral("The script was stopped before its first statement.")
                                : QStringLiteral("The script was stopped after the statement at line %1.")
                                      .arg(m_statementLine);
}

bool ScriptExecutor::endStoppedRun(bool commit)
{
    if (m_state != State::Stopped)
        return true;
    bool ended = true;
    try {
        endTransaction(commit);
    } catch (const fb::FbError& error) {
        ended = false;
        ++m_problems;
        m_reporter.notice(QStringLiteral("The work of the stopped script was not committed: %1").arg(error.message()));
    }
    // Closing rolls back what a failed commit left.
    m_session->closeAttachmentQuietly();
    m_scanner.reset();
    m_uncommitted = false;
    m_state = State::Idle;
    return ended;
}

void ScriptExecutor::execute(const ScriptStatement& statement, const ScannedStatement& scanned, bool ddl)
{
    const QString& text = scanned.text;
    m_reporter.beforeStatement(statement, text);
    const qsizetype first = scanned.head.isEmpty() ? 0 : scanned.head.first().start - (statement.startPos - 1);
    m_textLine = m_scanner->lineOf(statement.startPos);
    m_textColumn = m_scanner->columnOf(statement.startPos);
    m_statementLine = m_scanner->lineOf(statement.startPos + first);
    if (const auto refused = unsendable(text, first)) {
        fail(statement, refused->second.arg(m_scanner->lineOf(statement.startPos + refused->first)));
        m_reporter.afterStatement(statement);
        return;
    }
    try {
        if (isClientSideKind(statement.kind))
            executeClientSide(statement, text);
        else
            executeOnServer(statement, text, givesRows(scanned.head, text), ddl);
    } catch (const fb::FbError& error) {
        m_session->setCancellable(false);
        // A stop cancels the running statement, which the server undoes: that is no failure.
        if (m_session->stopRequested() && error.hasGdsCode(isc_cancelled)) {
            stopAt(&statement);
            m_reporter.afterStatement(statement);
            return;
        }
        if (isClientSideKind(statement.kind)) {
            fail(statement, error.message());
        } else {
            fail(statement, scriptPositions(text, error.message()));
            if (ddl)
                autoCommit(statement);
        }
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

void ScriptExecutor::executeOnServer(const ScriptStatement& statement, const QString& written, bool query, bool ddl)
{
    fb::Transaction& tr = transaction();
    // A text that ends inside a line comment goes with its line break, as isql-fb sends it: the
    // server drops a last ";" of the text, even one inside the comment, from a view's source.
    const QString text = model::followedBy(written, QString(), QStringLiteral("\n"));
    m_session->setCancellable(true);
    if (query)
        runQuery(statement, text);
    else
        attachment()->executeImmediate(tr, text);
    m_session->setCancellable(false);
    m_uncommitted = true;
    if (ddl)
        autoCommit(statement);
}

// Every row is fetched: a selectable procedure or a GEN_ID does its work row by row.
void ScriptExecutor::runQuery(const ScriptStatement& statement, const QString& text)
{
    fb::Transaction& tr = *currentTransaction();
    fb::Statement query(*attachment());
    query.prepare(tr, text, fb::ParameterMarkers::AsWritten);
    query.execute(tr);
    // A procedure or block without outputs gives nothing to show.
    if (query.columnCount() == 0)
        return;
    ScriptQueryOutput output(query, m_run.showRows);
    constexpr int LinesPerPiece = 500;
    while (query.fetch()) {
        output.addRow(query);
        if (output.pendingLines() >= LinesPerPiece)
            m_reporter.output(statement, output.take());
    }
    query.close();
    m_reporter.output(statement, output.finish());
}

QString ScriptExecutor::scriptPositions(const QString& text, const QString& message) const
{
    const QStringList lines = text.split(u'\n');
    QString result;
    qsizetype copied = 0;
    QRegularExpressionMatchIterator matches = serverPosition().globalMatch(message);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const int line = match.captured(2).toInt();
        const int column = match.captured(4).toInt();
        if (line < 1 || line > lines.size() || column < 1)
            continue;
        const qsizetype characters = charactersInBytes(attachment()->codec(), lines.at(line - 1), column - 1) + 1;
        const qint64 scriptColumn = line == 1 ? m_textColumn + characters - 1 : characters;
        result += message.mid(copied, match.capturedStart(2) - copied) + QString::number(m_textLine + line - 1)
                  + match.captured(3) + QString::number(scriptColumn);
        copied = match.capturedEnd(4);
    }
    return result + message.mid(copied);
}

// The commit after a DDL statement keeps the transaction (as COMMIT in a script does), as the
// server's own script tool does: a hard commit after every DDL statement makes the engine
// write more pages and wake its background threads each time. The run's end commits hard.
// Queries, data changes and procedure calls wait for COMMIT or the end of the run.
void ScriptExecutor::autoCommit(const ScriptStatement& statement)
{
    fb::Transaction* tr = currentTransaction();
    if (m_run.rollbackOnAbort || !m_run.autoDdl || !tr || !tr->isActive())
        return;
    try {
        tr->commitRetaining();
        m_uncommitted = false;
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
        m_uncommitted = false;
        break;
    case Rollback:
        if (currentTransaction() && currentTransaction()->isActive())
            currentTransaction()->rollbackRetaining();
        m_uncommitted = false;
        break;
    case SetAutoDdl:
        if (const std::optional<bool> on = ReadAutoDdl(text, m_run.autoDdl))
            m_run.autoDdl = *on;
        else
            fail(statement, QStringLiteral("Incorrect SET AUTODDL statement!"));
        break;
    case SetNames:
        m_run.characterSet = statement.objectName;
        break;
    case SetSqlDialect:
        // The dialect of a later CREATE DATABASE, and of the statements sent on the current
        // attachment until the next CONNECT, which takes its database's own.
        if (const std::optional<int> dialect = ReadSqlDialect(text)) {
            m_run.dialect = *dialect;
            if (attachment())
                attachment()->setSqlDialect(*dialect);
        } else {
            fail(statement, QStringLiteral("Incorrect SET SQL DIALECT statement!"));
        }
        break;
    default: { // DESCRIBE: a COMMENT ON of the same object
        const kito::Result<QString> described =
            DescribeToCommentOn(statement.kind, text, attachment() ? attachment()->sqlDialect() : m_run.dialect);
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
    m_uncommitted = false;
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
    settings.characterSet = m_run.characterSet;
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
    const QString charset = m_run.characterSet.isEmpty() ? clauses.characterSet : m_run.characterSet;
    if (!charset.isEmpty())
        parameters << QStringLiteral("lc_ctype=") + charset;
    m_session->replaceAttachment(
        std::make_unique<fb::Attachment>(fb::Attachment::createByStatement(text, m_run.dialect, parameters)));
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
