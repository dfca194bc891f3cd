#include "ScriptExecutor.h"

#include "ScriptBulkInsert.h"
#include "ScriptCommands.h"
#include "ScriptLiteralInsert.h"
#include "ScriptQueryOutput.h"
#include "fb/Attachment.h"
#include "fb/FbError.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "model/Quoting.h"
#include "model/SqlTextRule.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace sql {

namespace {

const QString rollbackNotice = QStringLiteral("Transaction rolled back all uncommited changes!");

// The run's work on its attachment is kept by the session, which lets it go before the
// attachment: a runner that goes in the middle of a run leaves nothing open on the database.
const QString KeptDdlTransaction = QStringLiteral("script: DDL transaction");

// The INSERTs of literals prepared once, by their statement with "?" for the values, and the
// statements the server would not prepare so (left to run as written).
struct PreparedInserts {
    // Enough for the tables of a data script; more are prepared afresh.
    static constexpr qsizetype MaxStatements = 64;
    QHash<QString, std::shared_ptr<fb::Statement>> statements;
    QSet<QString> refused;
};
const QString KeptInserts = QStringLiteral("script: prepared inserts");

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
    // The plain search first: the expression runs only on the few statements holding the word.
    if (!text.contains(QLatin1String("RETURNING"), Qt::CaseInsensitive))
        return false;
    static const QRegularExpression returning(QStringLiteral("\\bRETURNING\\b"), QRegularExpression::CaseInsensitiveOption);
    return returning.match(text).hasMatch();
}

// The server's positions in a statement's text: "line 5, column 13" of the parser's messages
// and "At block line: 3, col: 5" of an EXECUTE BLOCK's stack trace. Those of a procedure or
// trigger ("At procedure 'P' line: 3, col: 5") are in the object's own source and stay as they
// are; so does every other text of the message, the user's own exception texts among them.
bool isParserPosition(qint64 code)
{
    return code == isc_dsql_token_unk_err || code == isc_dsql_line_col_error || code == isc_command_end_err2
           || code == fb::FbError::StatementPosition;
}

const QRegularExpression& positionIn(qint64 code)
{
    static const QRegularExpression parser(QStringLiteral("\\b(line\\s+)(\\d+)(\\s*,\\s*column\\s+)(\\d+)"));
    static const QRegularExpression block(QStringLiteral("^(-?At block line:\\s*)(\\d+)(\\s*,\\s*col:\\s*)(\\d+)"),
                                          QRegularExpression::MultilineOption);
    static const QRegularExpression none(QStringLiteral("(?!)"));
    if (isParserPosition(code))
        return parser;
    return code == isc_stack_trace ? block : none;
}

// The span of a statement's server calls that a stop may cancel. It ends before the statement
// goes, also when a call fails: a cancel repeated meanwhile would end the statement's freeing.
class CancellableSpan {
public:
    explicit CancellableSpan(model::BackgroundSession& session) : m_session(session) { m_session.setCancellable(true); }
    ~CancellableSpan() { m_session.setCancellable(false); }
    CancellableSpan(const CancellableSpan&) = delete;
    CancellableSpan& operator=(const CancellableSpan&) = delete;

private:
    model::BackgroundSession& m_session;
};

bool isNone(const QString& charset)
{
    return charset.compare(QLatin1String("NONE"), Qt::CaseInsensitive) == 0;
}

const QString noDatabase = QStringLiteral("No database is connected: the script needs CONNECT or CREATE DATABASE "
                                          "first, or a database chosen for it.");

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

// The session's kept objects go with its attachment, whichever goes first, the session or this.
ScriptExecutor::~ScriptExecutor() = default;

void ScriptExecutor::start(std::unique_ptr<ScriptSource> source, qint64 chunkSize)
{
    // Work of a stopped run that nobody confirmed is not kept.
    if (m_state == State::Stopped)
        endStoppedRun(false);
    // Whether the text is plain ASCII decides the set a CONNECT without SET NAMES takes.
    m_asciiOnly = source->isAscii();
    // Scanned again on the worker before the run, for a CONNECT or CREATE DATABASE of its own.
    m_scanFirst = m_connection ? source->another() : nullptr;
    m_charsetTold = false;
    m_scanner = std::make_unique<ScriptScanner>(std::move(source), chunkSize, true);
    m_scanner->setSingleByteText(ScriptScanner::isSingleByteSet(m_options.inputCharset));
    m_scanner->setWarningSink([this](const ScriptWarning& warning) {
        ++m_problems;
        m_reporter.warning(warning);
    });
    m_chunkSize = chunkSize;
    m_inputs.clear();
    m_transactionStatement.clear();
    m_statementCount = 0;
    m_current = {};
    m_viewNames.clear();
    m_problems = 0;
    m_run = m_options;
    m_dialectChosen = false;
    forgetWork();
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
    // A resumed run is described afresh when it stops again.
    m_stopDescription.clear();
    m_state = State::Running;
    if (fresh && m_run.rollbackOnAbort)
        m_reporter.output({}, QStringLiteral("-- Rollback on Abort is on: DDL waits for COMMIT or the end of the run, "
                                             "instead of being committed at once as isql-fb does under AUTODDL, so "
                                             "that an abort can undo it."));
    if (fresh)
        m_useScriptDatabase.reset();
    try {
        // A script that names its own database is asked about before anything runs: with its
        // own, the statements before its CONNECT find no database, as in isql-fb.
        if (fresh && m_connection && m_scanFirst) {
            QString terminator = QStringLiteral(";");
            bool ended = false;
            qint64 before = 0;
            const QString own = ownDatabaseStatement(std::move(m_scanFirst), m_run.inputFolder, m_run.inputCharset,
                                                     terminator, 0, ended, before);
            if (!own.isEmpty() && !m_session->stopRequested())
                askScriptDatabase(own, before == 0 ? QString()
                                       : before == 1
                                           ? QStringLiteral("The statement before it finds no database and fails, "
                                                            "as in isql-fb run without one; nothing reaches the "
                                                            "chosen database.")
                                           : QStringLiteral("The %1 statements before it find no database and fail, "
                                                            "as in isql-fb run without one; nothing reaches the "
                                                            "chosen database.")
                                                 .arg(before));
        }
        m_scanFirst.reset();
        m_onChosen = false;
        if (fresh && m_connection && m_useScriptDatabase != true) {
            const ScriptStatement connect{ScriptKind::Connect, 1, 1, m_connection->connectionString};
            try {
                m_session->replaceAttachment(std::make_unique<fb::Attachment>(
                    fb::Attachment::attach(m_connection->connectionString, model::attachParameters(*m_connection))));
                m_onChosen = true;
                beginTransactions();
                readTransactionTriggers();
            } catch (const fb::FbError& error) {
                fail(connect, error.message());
                throw AbortRun{};
            }
        }
        ScannedStatement scanned;
        for (;;) {
            if (m_session->stopRequested()) {
                stopAt(nullptr, false);
                return Outcome::Stopped;
            }
            if (bulk()) {
                runBulkLine();
                continue;
            }
            if (!nextStatement(scanned))
                break;
            const ClassifiedStatement classified = classifyStatement(scanned.head, m_viewNames);
            if (classified.kind == ScriptKind::CreateView || classified.kind == ScriptKind::DropView)
                m_viewNames.append(classified.objectName);
            const qint64 firstWord = scanned.head.isEmpty() ? scanned.startPos : scanned.head.first().start + 1;
            // Only the statement that runs is kept: a script of a million statements holds none of the others.
            m_current = recorded({classified.kind, scanned.startPos, scanned.endPos, classified.objectName,
                                  scanner().lineOf(firstWord)});
            ++m_statementCount;
            execute(m_current, scanned, classified.ddl);
        }
        finishRun();
        return Outcome::Finished;
    } catch (const EndRun& end) {
        if (!end.commit) {
            endTransaction(false);
            endDdlTransaction(false);
        }
        finishRun();
        return Outcome::Finished;
    } catch (const AbortRun& abort) {
        if ((abort.rollback || m_run.rollbackOnAbort) && currentTransaction() && currentTransaction()->isActive()) {
            if (!abort.rollback)
                m_reporter.notice(rollbackNotice);
            endTransaction(false);
        }
    } catch (const std::exception& error) {
        ++m_problems;
        m_reporter.notice(QString::fromUtf8(error.what()));
        if (m_run.rollbackOnAbort && currentTransaction() && currentTransaction()->isActive()) {
            m_reporter.notice(rollbackNotice);
            endTransaction(false);
        }
    }
    finishRun();
    return Outcome::Aborted;
}

bool ScriptExecutor::nextStatement(ScannedStatement& scanned)
{
    while (!scanner().next(scanned)) {
        if (m_inputs.empty())
            return false;
        // The file INPUT read hands its terminator back.
        const QString terminator = scanner().terminator();
        m_inputs.pop_back();
        scanner().setTerminator(terminator);
    }
    return true;
}

ScriptStatement ScriptExecutor::recorded(const ScriptStatement& statement) const
{
    if (m_inputs.empty())
        return statement;
    const ScriptStatement& origin = m_inputs.back().origin;
    return {statement.kind, origin.startPos, origin.endPos, statement.objectName, origin.line};
}

// isql-fb commits at the end of its input, and tells a commit that fails as a failed statement
// at the script's end; the work is then rolled back.
void ScriptExecutor::finishRun()
{
    try {
        endTransaction(true);
        endDdlTransaction(true);
    } catch (const fb::FbError& error) {
        ++m_problems;
        const qint64 end = m_scanner ? m_scanner->endPosition() : 1;
        const ScriptStatement atEnd{ScriptKind::Commit, end, end, QString(), m_scanner ? m_scanner->lineOf(end) : 1};
        m_reporter.statementFailed(atEnd, error.message());
        m_reporter.notice(QStringLiteral("The commit at the end of the script failed: the work since the last "
                                         "COMMIT is rolled back, as isql-fb rolls it back."));
        if (currentTransaction())
            currentTransaction()->rollbackQuietly();
    }
    releaseAttachmentWork();
    m_session->closeAttachmentQuietly();
    m_inputs.clear();
    m_scanner.reset();
    m_state = State::Idle;
    m_onChosen = false;
}

void ScriptExecutor::releaseAttachmentWork()
{
    m_session->kept().release(KeptInserts);
    m_session->kept().release(ScriptBulkInsert::KeptName);
    // Every DDL statement was committed as it ran: nothing is left to lose.
    m_session->kept().release(KeptDdlTransaction);
}

ScriptBulkInsert* ScriptExecutor::bulk() const
{
    const auto* kept = m_session->kept().find<std::unique_ptr<ScriptBulkInsert>>(ScriptBulkInsert::KeptName);
    return kept ? kept->get() : nullptr;
}

void ScriptExecutor::requestStop()
{
    m_ownSession.requestStop();
}

void ScriptExecutor::stopAt(const ScriptStatement* ended, bool cancelled)
{
    // What a commit would keep is told once no cancel of the stop can reach the attachment any
    // more: a cancel the server took late would otherwise undo what is named here.
    m_session->settleCancel();
    m_state = State::Stopped;
    if (!m_stopDescription.isEmpty())
        return;
    // A line of a file INPUT read is named with its file: the script's own line of that number
    // is another statement.
    const auto where = [](qint64 line, const QString& file) {
        return file.isEmpty() ? QStringLiteral("line %1").arg(line) : QStringLiteral("line %1 of %2").arg(line).arg(file);
    };
    const QString stopped = where(m_statementLine, m_statementFile);
    if (ended)
        m_stopDescription = cancelled
                                ? QStringLiteral("The script was stopped at %1: the statement there was cancelled "
                                                 "and changed nothing.")
                                      .arg(stopped)
                                : QStringLiteral("The script was stopped at %1: the statement there failed and "
                                                 "changed nothing.")
                                      .arg(stopped);
    else
        m_stopDescription = m_statementCount == 0
                                ? QStringLiteral("The script was stopped before its first statement.")
                                : QStringLiteral("The script was stopped after the statement at %1.").arg(stopped);
    if (m_uncommitted && m_keptLine > 0)
        m_stopDescription += QStringLiteral(" The last statement whose work a commit keeps is the one at %1.")
                                 .arg(where(m_keptLine, m_keptFile));
}

void ScriptExecutor::keepWork()
{
    m_uncommitted = true;
    m_keptLine = m_statementLine;
    m_keptFile = m_statementFile;
}

void ScriptExecutor::forgetWork()
{
    m_uncommitted = false;
    m_keptLine = 0;
    m_keptFile.clear();
}

bool ScriptExecutor::endStoppedRun(bool commit)
{
    if (m_state != State::Stopped)
        return true;
    bool ended = true;
    try {
        endTransaction(commit);
        endDdlTransaction(true);
    } catch (const fb::FbError& error) {
        ended = false;
        ++m_problems;
        m_reporter.notice(QStringLiteral("The work of the stopped script was not committed: %1").arg(error.message()));
    }
    // Closing rolls back what a failed commit left.
    releaseAttachmentWork();
    m_session->closeAttachmentQuietly();
    m_inputs.clear();
    m_scanner.reset();
    forgetWork();
    m_state = State::Idle;
    m_onChosen = false;
    return ended;
}

void ScriptExecutor::execute(const ScriptStatement& statement, const ScannedStatement& scanned, bool ddl)
{
    // Sent as isql-fb sends it; the CRs dropped end lines, so that lines and columns stay.
    m_reporter.beforeStatement(statement, WithIsqlLineEnds(scanned.text));
    // What comes before the statement's first word (blanks, comments) is not sent, as isql-fb
    // leaves it out: the server ends a line comment at a lone CR, where the script's reading
    // goes on to the line feed, and would run the rest of that line with the statement.
    const qsizetype first = scanned.head.isEmpty() ? 0 : scanned.head.first().start - (scanned.startPos - 1);
    const QString text = withPlainQuotes(WithIsqlLineEnds(scanned.text.mid(first)));
    // Lines and columns in the file the statement comes from.
    m_textLine = scanner().lineOf(scanned.startPos + first);
    m_textColumn = scanner().columnOf(scanned.startPos + first);
    m_statementLine = m_textLine;
    m_statementFile = inputFile();
    // A prepared INSERT holds its table: DDL, another statement (a block may change metadata) or
    // a command lets them go first, as isql-fb holds none.
    if (statement.kind != ScriptKind::Insert && statement.kind != ScriptKind::Commit
        && statement.kind != ScriptKind::Rollback)
        m_session->kept().release(KeptInserts);
    if (const auto refused = unsendable(scanned.text, first)) {
        fail(statement, refused->second.arg(scanner().lineOf(scanned.startPos + refused->first)));
        m_reporter.afterStatement(statement);
        return;
    }
    // A trigger made, changed or dropped may be one of transactions (counted from here on).
    if (statement.kind >= ScriptKind::CreateTrigger && statement.kind <= ScriptKind::DropTrigger)
        m_transactionTriggers = true;
    try {
        if (!isClientSideKind(statement.kind))
            beginTransactions();
        if (isClientSideKind(statement.kind))
            executeClientSide(statement, text);
        else
            executeOnServer(statement, text, givesRows(scanned.head, text), ddl);
    } catch (const fb::FbError& error) {
        m_session->setCancellable(false);
        // A stop cancels the running statement, which the server undoes: that is no failure. A
        // statement that failed otherwise while the stop came changed nothing either: it is told,
        // and the run stops there.
        const QString message = isClientSideKind(statement.kind) && statement.kind != ScriptKind::IsqlCommand
                                    ? error.message()
                                    : scriptPositions(text, error);
        if (m_session->stopRequested()) {
            const bool cancelled = error.hasGdsCode(isc_cancelled);
            if (!cancelled) {
                ++m_problems;
                m_reporter.statementFailed(statement, message);
            }
            stopAt(&statement, cancelled);
            m_reporter.afterStatement(statement);
            return;
        }
        if (error.isConnectionLost())
            loseConnection(statement, message);
        fail(statement, message);
    }
    m_reporter.afterStatement(statement);
}

void ScriptExecutor::loseConnection(const ScriptStatement& statement, const QString& message)
{
    ++m_problems;
    m_reporter.statementFailed(statement, toldWhere(message));
    // The server has ended the transaction with the connection: what it held is gone, and no
    // later statement can run on the attachment, so the run ends here.
    m_reporter.notice(m_uncommitted
                          ? QStringLiteral("The connection to the database is lost: the work since the last COMMIT "
                                           "is gone. The script ends here.")
                          : QStringLiteral("The connection to the database is lost: the script ends here."));
    endTransaction(false);
    // The DDL transaction went with the connection too.
    releaseAttachmentWork();
    forgetWork();
    throw AbortRun{};
}

QString ScriptExecutor::toldWhere(const QString& message) const
{
    return m_inputs.empty() ? message
                            : QStringLiteral("In %1 (line %2): %3").arg(m_inputs.back().file).arg(m_statementLine).arg(message);
}

void ScriptExecutor::fail(const ScriptStatement& statement, const QString& message)
{
    ++m_problems;
    const bool abort = m_reporter.statementFailed(statement, toldWhere(message));
    if (m_run.bail) {
        m_reporter.notice(QStringLiteral("SET BAIL ON: the script ends at its first error, and the work since its "
                                         "last commit is rolled back, as isql-fb does."));
        throw AbortRun{true};
    }
    if (abort)
        throw AbortRun{};
}

// As isql-fb keeps them: the main transaction and, under AUTODDL, the one DDL runs in, each
// started when it is not active. isql-fb starts both at connect and, after COMMIT, ROLLBACK or
// a DDL statement ended one, before the next statement: ON TRANSACTION START triggers fire then,
// and the main transaction's snapshot is taken then.
void ScriptExecutor::beginTransactions()
{
    if (!attachment())
        return;
    transaction();
    if (ownDdlTransaction())
        ddlTransaction();
}

// The DDL transaction holds nothing between statements: COMMIT, ROLLBACK and SET TRANSACTION
// end it as isql-fb does only where that shows, in the triggers of transactions, and otherwise
// keep it, which spares a script that commits every row a commit and a start each time.
void ScriptExecutor::readTransactionTriggers()
{
    m_transactionTriggers = true;
    if (!attachment())
        return;
    try {
        fb::Statement query(*attachment());
        fb::Transaction& tr = transaction();
        query.prepare(tr, QStringLiteral("SELECT FIRST 1 1 FROM RDB$TRIGGERS WHERE RDB$TRIGGER_TYPE IN (8194, 8195, "
                                         "8196) AND COALESCE(RDB$TRIGGER_INACTIVE, 0) = 0"));
        query.execute(tr);
        m_transactionTriggers = query.fetch();
        query.close();
    } catch (const fb::FbError&) {
        // Unknown: ended as isql-fb ends it.
    }
}

void ScriptExecutor::endDdlTransaction(bool commit)
{
    auto* ddl = m_session->kept().find<std::unique_ptr<fb::Transaction>>(KeptDdlTransaction);
    if (!ddl || !(*ddl)->isActive())
        return;
    if (commit)
        (*ddl)->commit();
    else
        (*ddl)->rollbackQuietly();
}

fb::Transaction& ScriptExecutor::transaction()
{
    if (!attachment())
        throw fb::FbError(noDatabase);
    fb::Transaction& tr = *currentTransaction();
    if (tr.isActive())
        return tr;
    if (m_run.keepTransactionParameters && !m_transactionStatement.isEmpty())
        tr.startByStatement(m_transactionStatement);
    else
        tr.start();
    return tr;
}

void ScriptExecutor::executeOnServer(const ScriptStatement& statement, const QString& written, bool query, bool ddl)
{
    // A text that ends inside a line comment goes with its line break, as isql-fb sends it: the
    // server drops a last ";" of the text, even one inside the comment, from a view's source.
    const QString text = model::followedBy(written, QString(), QStringLiteral("\n"));
    if (m_run.planOnly)
        return prepareOnly(statement, text);
    if (ddl && ownDdlTransaction()) {
        executeDdl(text);
        return;
    }
    fb::Transaction& tr = transaction();
    fb::Transaction& preparing = preparingTransaction();
    if (!query && statement.kind == ScriptKind::Insert && executePreparedInsert(text, tr, preparing)) {
        keepWork();
        return;
    }
    fb::Statement sent(*attachment());
    {
        const CancellableSpan span(*m_session);
        // The text of DDL is kept as a source, which must stay as written.
        sent.prepare(preparing, ddl ? text : withLongerLiterals(text), fb::ParameterMarkers::AsWritten);
        // A "?" asks for a value that a script has none to give: the statement is refused, as
        // isql-fb refuses it, and never runs with NULLs in their place.
        if (sent.parameterCount() > 0)
            throw fb::FbError(markerRefusal(text));
        if (query)
            runQuery(statement, sent);
        else
            sent.execute(tr);
    }
    keepWork();
}

// A q-string that a character beyond ASCII opens ends where isql-fb ends it in a script of a
// single-byte set (ScriptScanner::setSingleByteText); on a connection whose set takes more bytes
// a character (SET NAMES UTF8, a chosen database of UTF8) the server would read its opening
// character as the first of those bytes and never find its end. Such a q-string goes as the
// plain literal of the same text.
QString ScriptExecutor::withPlainQuotes(const QString& text) const
{
    if (!scanner().singleByteText() || !attachment() || attachment()->codec().maxBytesPerCharacter() == 1
        || !text.contains(QLatin1String("q'"), Qt::CaseInsensitive))
        return text;
    QString result;
    qsizetype copied = 0;
    for (const ScriptToken& token : ScriptScanner::tokenize(text, scanner().terminator(), true)) {
        if (token.kind != ScriptToken::String || token.text.size() < 5 || (token.text[0] != u'q' && token.text[0] != u'Q')
            || token.text[2].unicode() < 0x80 || !token.text.endsWith(token.text[2] + QStringLiteral("'")))
            continue;
        result += QStringView(text).mid(copied, token.start - copied);
        result += u'\'' + token.text.mid(3, token.text.size() - 5).replace(u'\'', QStringLiteral("''")) + u'\'';
        copied = token.end;
    }
    if (copied == 0)
        return text;
    result += QStringView(text).mid(copied);
    return result;
}

QString ScriptExecutor::markerRefusal(const QString& text) const
{
    // The first "?" outside literals, quoted names and comments: the server took it as a marker.
    qsizetype at = -1;
    for (const ScriptToken& token : ScriptScanner::tokenize(text, scanner().terminator()))
        if (token.kind == ScriptToken::Word && token.text.contains(u'?')) {
            at = token.start + token.text.indexOf(u'?');
            break;
        }
    QString where;
    if (at >= 0) {
        const qsizetype lineStart = text.lastIndexOf(u'\n', at - 1) + 1;
        const qint64 line = m_textLine + text.left(at).count(u'\n');
        const qint64 column = lineStart == 0 ? m_textColumn + at : at - lineStart + 1;
        where = QStringLiteral("At line %1, column %2: ").arg(line).arg(column);
    }
    return QStringLiteral("Dynamic SQL Error\nSQLDA error\nNo SQLDA for input values provided\n%1the statement holds "
                          "a parameter marker \"?\", which a script gives no value; it was not run, as isql-fb does "
                          "not run it.")
        .arg(where);
}

// An INSERT of literals runs as its statement with parameters, prepared once for all the rows
// of its form; false when it is to be sent as written.
bool ScriptExecutor::executePreparedInsert(const QString& text, fb::Transaction& tr, fb::Transaction& preparing)
{
    const std::optional<LiteralInsert> insert = ReadLiteralInsert(text);
    if (!insert)
        return false;
    model::BackgroundKeptObjects& kept = m_session->kept();
    auto* inserts = kept.find<std::unique_ptr<PreparedInserts>>(KeptInserts);
    if (!inserts)
        inserts = &kept.keep(KeptInserts, std::make_unique<PreparedInserts>());
    PreparedInserts& cache = **inserts;
    if (cache.refused.contains(insert->shape))
        return false;
    std::shared_ptr<fb::Statement> prepared = cache.statements.value(insert->shape);
    if (!prepared) {
        if (cache.statements.size() >= PreparedInserts::MaxStatements)
            cache.statements.clear();
        if (cache.refused.size() >= PreparedInserts::MaxStatements)
            cache.refused.clear();
        prepared = std::make_shared<fb::Statement>(*attachment());
        try {
            prepared->prepare(preparing, insert->shape, fb::ParameterMarkers::AsWritten);
        } catch (const fb::FbError&) {
            // Sent as written, it fails with the server's own words and positions.
            cache.refused.insert(insert->shape);
            return false;
        }
        if (prepared->parameterCount() != insert->values.size()) {
            cache.refused.insert(insert->shape);
            return false;
        }
        cache.statements.insert(insert->shape, prepared);
    }
    LiteralConnection connection;
    connection.dialect = attachment()->sqlDialect();
    connection.codec = attachment()->codec();
    // The server takes a literal of so many bytes at most, counted at the most its set takes
    // for a character.
    connection.longestLiteral = MaxLiteralBytes / std::max(1, connection.codec.maxBytesPerCharacter());
    for (qsizetype i = 0; i < insert->values.size(); ++i) {
        if (insert->kinds.at(i) == LiteralInsert::Text && !connection.takesLongerLiterals) {
            const QString* string = std::get_if<QString>(&insert->values.at(i).storage());
            connection.takesLongerLiterals = string && string->size() > connection.longestLiteral
                                             && takesLongerLiteral(*string);
        }
    }
    for (qsizetype i = 0; i < insert->values.size(); ++i)
        if (!LiteralFitsParameter(insert->values.at(i), insert->kinds.at(i), prepared->parameter(int(i)), connection))
            return false;
    for (qsizetype i = 0; i < insert->values.size(); ++i)
        prepared->setParameter(int(i), insert->values.at(i));
    prepared->setTracedText(text);
    prepared->setNamesUnconvertedValues(false);
    // A row that reached the server is never sent again: its triggers may have run.
    const CancellableSpan span(*m_session);
    prepared->execute(tr);
    return true;
}

// A script beyond ASCII without SET NAMES goes in the set it is read in, where isql-fb sends
// the file's bytes as NONE, whose literals take up to MaxLiteralBytes bytes: a literal that
// only the set's longer characters make too long is stored all the same, as the editor shows it.
bool ScriptExecutor::takesLongerLiteral(const QString& literal) const
{
    if (m_asciiOnly || namesOwnSet() || onChosenDatabase())
        return false;
    const std::optional<QByteArray> bytes = fb::TextCodec(m_run.inputCharset).tryEncode(literal);
    return bytes && bytes->size() <= MaxLiteralBytes;
}

// Where a literal is longer than the connection's set lets the statement's text hold, isql-fb
// (connected as NONE) still stores it, and so is it here, read as every other literal of the
// script is read: as the characters the editor shows. A literal of plain ASCII goes with the
// introducer _NONE, whose bytes are those characters in every set; one beyond ASCII goes as its
// bytes read in the set they are sent in, a text BLOB of that set, which the server converts to
// its column's set as it converts a shorter literal (where isql-fb would store each character
// beyond ASCII as the characters of its bytes in a WIN1252 column). Where the server cannot
// take such a BLOB (a comparison, a column too short) the statement fails with its reason.
QString ScriptExecutor::withLongerLiterals(const QString& text) const
{
    if (m_asciiOnly || namesOwnSet() || onChosenDatabase() || !attachment())
        return text;
    // In dialect 1 a text in double quotes is a string too.
    const bool doubleQuoted = attachment()->sqlDialect() == 1;
    const qsizetype longest = MaxLiteralBytes / std::max(1, attachment()->codec().maxBytesPerCharacter());
    if (text.size() <= longest)
        return text;
    const QList<ScriptToken> tokens = ScriptScanner::tokenize(text, scanner().terminator());
    QString result;
    qsizetype copied = 0;
    bool introduced = false;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const ScriptToken& token = tokens.at(i);
        const bool quoted = doubleQuoted && token.kind == ScriptToken::QuotedIdentifier;
        if ((token.kind != ScriptToken::String && !quoted) || token.text.size() <= longest
            || !token.text.endsWith(quoted ? u'"' : u'\''))
            continue;
        if (i > 0 && tokens.at(i - 1).kind == ScriptToken::Word) {
            // X'..', or a literal that already has an introducer.
            const QString& before = tokens.at(i - 1).text;
            if (before.startsWith(u'_') || (tokens.at(i - 1).end == token.start && before.back().isLetterOrNumber()))
                continue;
        }
        const bool alternative = token.text.startsWith(u'q') || token.text.startsWith(u'Q');
        const QString content = alternative ? token.text.mid(3, token.text.size() - 5)
                                : quoted    ? token.text.mid(1, token.text.size() - 2).replace(QStringLiteral("\"\""),
                                                                                           QStringLiteral("\""))
                                            : token.text.mid(1, token.text.size() - 2).replace(QStringLiteral("''"),
                                                                                               QStringLiteral("'"));
        if (content.size() <= longest || !takesLongerLiteral(content))
            continue;
        result += QStringView(text).mid(copied, token.start - copied);
        const bool ascii = std::all_of(content.cbegin(), content.cend(), [](QChar c) { return c.unicode() < 0x80; });
        if (ascii) {
            result += QStringLiteral("_NONE ");
            copied = token.start;
        } else {
            const QString literal = quoted ? u'\'' + QString(content).replace(u'\'', QStringLiteral("''")) + u'\''
                                           : token.text;
            result += QStringLiteral("CAST(_NONE %1 AS BLOB SUB_TYPE TEXT CHARACTER SET %2)").arg(literal, textCharset());
            copied = token.end;
        }
        introduced = true;
    }
    if (!introduced)
        return text;
    result += QStringView(text).mid(copied);
    return result;
}

// SET NAMES NONE sends the text in the set it is read in, as a script without SET NAMES does.
bool ScriptExecutor::namesOwnSet() const
{
    return !m_run.characterSet.isEmpty() && !isNone(m_run.characterSet);
}

bool ScriptExecutor::ownDdlTransaction() const
{
    // With Rollback on Abort nothing is committed before the run ends.
    return m_run.autoDdl && !m_run.rollbackOnAbort;
}

// As isql-fb has it under AUTODDL: a read-committed transaction of its own, in which DDL runs
// and is committed at once, and in which statements are prepared, so that a statement sees the
// objects the script made after its transaction began.
fb::Transaction& ScriptExecutor::ddlTransaction()
{
    if (!attachment())
        throw fb::FbError(noDatabase);
    model::BackgroundKeptObjects& kept = m_session->kept();
    auto* ddl = kept.find<std::unique_ptr<fb::Transaction>>(KeptDdlTransaction);
    if (!ddl)
        ddl = &kept.keep(KeptDdlTransaction, std::make_unique<fb::Transaction>(
                                                 *attachment(), QStringList{QStringLiteral("write"),
                                                                            QStringLiteral("read_committed"),
                                                                            QStringLiteral("no_rec_version"),
                                                                            QStringLiteral("wait")}));
    (*ddl)->ensureStarted();
    return **ddl;
}

fb::Transaction& ScriptExecutor::preparingTransaction()
{
    // Without a DDL transaction the script's own uncommitted DDL is in the main one.
    return ownDdlTransaction() ? ddlTransaction() : transaction();
}

// The DDL is committed at once, while the script's other work stays uncommitted in the main
// transaction. That work is another transaction's to the DDL: DROP TABLE of a table with
// uncommitted rows is refused as "object in use". As in isql-fb, the DDL transaction ends with
// the statement, also after a failure (its triggers of COMMIT fire), and the next statement
// starts another; where no trigger of transactions shows it, it is committed retaining, which
// spares a start for each statement of a script of DDL.
void ScriptExecutor::executeDdl(const QString& text)
{
    fb::Transaction& ddl = ddlTransaction();
    const bool endsAsIsql = m_transactionTriggers;
    m_session->setCancellable(true);
    try {
        attachment()->executeImmediate(ddl, text);
        if (endsAsIsql)
            ddl.commit();
        else
            ddl.commitRetaining();
    } catch (const fb::FbError&) {
        m_session->setCancellable(false);
        // What the failed statement did is undone by the server; a commit that failed keeps
        // its work, which goes.
        try {
            if (!endsAsIsql)
                ddl.rollbackRetaining();
            else if (ddl.isActive())
                ddl.commit();
        } catch (const fb::FbError&) {
            ddl.rollbackQuietly();
        }
        throw;
    }
    m_session->setCancellable(false);
}

// SET PLANONLY: prepared, its plan shown, never run.
void ScriptExecutor::prepareOnly(const ScriptStatement& statement, const QString& text)
{
    transaction();
    fb::Statement prepared(*attachment());
    prepared.prepare(preparingTransaction(), text, fb::ParameterMarkers::AsWritten);
    QString plan;
    try {
        plan = prepared.plan().trimmed();
    } catch (const fb::FbError&) {
        // A statement without a plan (DDL, a procedure call) shows none.
    }
    if (!plan.isEmpty())
        m_reporter.output(statement, plan);
}

// Every row is fetched: a selectable procedure or a GEN_ID does its work row by row.
void ScriptExecutor::runQuery(const ScriptStatement& statement, fb::Statement& query)
{
    query.execute(*currentTransaction());
    // A procedure or block without outputs gives nothing to show.
    if (query.columnCount() == 0)
        return;
    ScriptQueryOutput output(query, m_run.showRows);
    constexpr int LinesPerPiece = 500;
    // SET MAXROWS: the rows after the limit are neither fetched nor made.
    for (qint64 fetched = 0; (m_run.maxRows == 0 || fetched < m_run.maxRows) && query.fetch(); ++fetched) {
        output.addRow(query);
        if (output.pendingLines() >= LinesPerPiece)
            m_reporter.output(statement, output.take());
    }
    query.close();
    m_reporter.output(statement, output.finish());
}

QString ScriptExecutor::scriptPositions(const QString& text, const fb::FbError& error) const
{
    if (!attachment())
        return error.message();
    const QStringList lines = text.split(u'\n');
    // A message with a stack trace came from running the statement: a parser's position in it
    // is in a text that ran inside (EXECUTE STATEMENT), not in the script's.
    const bool ran = std::any_of(error.parts().cbegin(), error.parts().cend(),
                                 [](const fb::FbError::MessagePart& part) { return part.code == isc_stack_trace; });
    QStringList parts;
    for (const fb::FbError::MessagePart& part : error.parts()) {
        QString result;
        qsizetype copied = 0;
        if (ran && isParserPosition(part.code)) {
            parts << part.text;
            continue;
        }
        QRegularExpressionMatchIterator matches = positionIn(part.code).globalMatch(part.text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            const int line = match.captured(2).toInt();
            const int column = match.captured(4).toInt();
            if (line < 1 || line > lines.size() || column < 1)
                continue;
            // The client counts characters; the server counts bytes of the text it was sent.
            const qsizetype characters =
                part.code == fb::FbError::StatementPosition
                    ? column
                    : charactersInBytes(attachment()->codec(), lines.at(line - 1), column - 1) + 1;
            const qint64 scriptColumn = line == 1 ? m_textColumn + characters - 1 : characters;
            result += part.text.mid(copied, match.capturedStart(2) - copied) + QString::number(m_textLine + line - 1)
                      + match.captured(3) + QString::number(scriptColumn);
            copied = match.capturedEnd(4);
        }
        parts << result + part.text.mid(copied);
    }
    return parts.join(u'\n');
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
    // The transaction ends, as in isql-fb: the next one starts afresh, with the options of the
    // default or, under SET KEEP_TRAN_PARAMS, of the last SET TRANSACTION.
    case Commit:
    case Rollback:
        // The main transaction ends; the DDL one, which holds nothing, is committed with it
        // where that shows (readTransactionTriggers).
        beginTransactions();
        endTransaction(statement.kind == Commit);
        if (m_transactionTriggers)
            endDdlTransaction(true);
        break;
    case IsqlCommand:
        runIsqlCommand(statement, text);
        break;
    case SetAutoDdl:
        if (const std::optional<bool> on = ReadAutoDdl(text, m_run.autoDdl))
            m_run.autoDdl = *on;
        else
            fail(statement, QStringLiteral("Incorrect SET AUTODDL statement!"));
        break;
    case SetNames:
        m_run.characterSet = statement.objectName;
        if (isNone(m_run.characterSet) && !isNone(m_run.inputCharset))
            m_reporter.output(statement, QStringLiteral("-- SET NAMES NONE: the script's text goes in its own character "
                                                        "set %1, so that NONE and OCTETS columns get its bytes as "
                                                        "isql-fb sends them, and the other columns the text as written.")
                                             .arg(m_run.inputCharset));
        else if (m_run.characterSet.compare(m_run.inputCharset, Qt::CaseInsensitive) != 0
                 && m_run.characterSet.compare(QLatin1String("OCTETS"), Qt::CaseInsensitive) != 0)
            m_reporter.output(statement, QStringLiteral("-- SET NAMES %1: the script's text, read in %2, goes converted "
                                                        "to %1, so that it is stored as the editor shows it; isql-fb "
                                                        "would send the file's bytes as they are. A character %1 has "
                                                        "no place for is refused.")
                                             .arg(m_run.characterSet, m_run.inputCharset));
        break;
    case SetSqlDialect:
        // The dialect of a later CREATE DATABASE, and of the statements sent on the current
        // attachment and on those of later CONNECTs.
        if (const std::optional<int> dialect = ReadSqlDialect(text)) {
            m_run.dialect = *dialect;
            m_dialectChosen = true;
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
        executeOnServer(statement, comment, false, true);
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
    forgetWork();
}

void ScriptExecutor::leaveAttachment(const ScriptStatement& statement, const QString& command)
{
    if (m_uncommitted)
        m_reporter.output(statement, QStringLiteral("-- %1 rolled back the work since the last commit, as isql-fb "
                                                    "does.")
                                         .arg(command));
    endTransaction(false);
    try {
        endDdlTransaction(true);
    } catch (const fb::FbError&) {
        // The attachment goes: what the DDL transaction held goes with it.
    }
    releaseAttachmentWork();
    m_session->closeAttachmentQuietly();
    m_onChosen = false;
}

// SET NAMES, or else (and for SET NAMES NONE) the set the script is read in: the text reaches
// the server as the editor shows it, converted for every column, and a NONE or OCTETS column
// gets the script's own bytes, as isql-fb sends them.
QString ScriptExecutor::textCharset() const
{
    return m_run.characterSet.isEmpty() || isNone(m_run.characterSet) ? m_run.inputCharset : m_run.characterSet;
}

// A script of plain ASCII without SET NAMES (or with SET NAMES NONE) connects as isql-fb does,
// as NONE: its text is the same in every set, and the server then gives its literals and
// expressions the types isql-fb's connection gives them.
QString ScriptExecutor::connectionCharset() const
{
    if (m_asciiOnly && (m_run.characterSet.isEmpty() || isNone(m_run.characterSet)))
        return QStringLiteral("NONE");
    return textCharset();
}

void ScriptExecutor::tellConnectionCharset(const ScriptStatement& statement)
{
    if (m_asciiOnly || !m_run.characterSet.isEmpty() || m_charsetTold)
        return;
    m_charsetTold = true;
    m_reporter.output(statement, QStringLiteral("-- The script has no SET NAMES: its text goes to the server in %1, the "
                                                "set it was read in, so that it is stored as the editor shows it; "
                                                "isql-fb would send the file's bytes as they are, as NONE.")
                                     .arg(m_run.inputCharset));
}

bool ScriptExecutor::askScriptDatabase(const QString& statement, const QString& before)
{
    m_useScriptDatabase = m_reporter.useScriptDatabase(statement, m_connection->connectionString, before);
    return *m_useScriptDatabase;
}

bool ScriptExecutor::staysOnChosenDatabase(const ScriptStatement& statement, const QString& text, const QString& command)
{
    if (!onChosenDatabase())
        return false;
    // Asked only now (the script could not be read before the run): what ran is in the chosen
    // database already.
    if (!m_useScriptDatabase)
        askScriptDatabase(text, m_statementCount > 1 ? QStringLiteral("The statements before it ran in the chosen "
                                                                      "database.")
                                                     : QString());
    if (*m_useScriptDatabase)
        return false;
    m_reporter.output(statement, QStringLiteral("-- %1 was passed over: the script runs in the chosen database %2.")
                                     .arg(command, m_connection->connectionString));
    return true;
}

void ScriptExecutor::connectTo(const ScriptStatement& statement, const QString& text)
{
    if (staysOnChosenDatabase(statement, text, QStringLiteral("CONNECT")))
        return;
    const ConnectClauses clauses = ReadConnectClauses(text);
    if (clauses.database.isEmpty())
        return fail(statement, QStringLiteral("Database name not defined!"));
    if (const QString why = UnsupportedConnectionString(clauses.database); !why.isEmpty())
        return fail(statement, why);
    leaveAttachment(statement, QStringLiteral("CONNECT"));
    model::ConnectionSettings settings;
    settings.userName = clauses.user;
    settings.password = clauses.password;
    // The stored name, written as a registration's role is typed: quoted where it is no plain
    // upper-case name.
    if (!clauses.role.isEmpty())
        settings.role = model::QuoteIdentifier(clauses.role, false, QSet<QString>());
    settings.characterSet = connectionCharset();
    tellConnectionCharset(statement);
    m_session->replaceAttachment(
        std::make_unique<fb::Attachment>(fb::Attachment::attach(clauses.database, model::attachParameters(settings))));
    beginTransactions();
    readTransactionTriggers();
    const int own = attachment()->sqlDialect();
    if (!m_dialectChosen) {
        m_run.dialect = own;
        m_dialectChosen = true;
    } else if (own != m_run.dialect) {
        attachment()->setSqlDialect(m_run.dialect);
        m_reporter.output(statement, QStringLiteral("-- The database speaks SQL dialect %1, but the script's dialect %2 "
                                                    "stays in force for its statements, as isql-fb keeps it.")
                                         .arg(own)
                                         .arg(m_run.dialect));
    }
}

void ScriptExecutor::createDatabase(const ScriptStatement& statement, const QString& text)
{
    if (staysOnChosenDatabase(statement, text, QStringLiteral("CREATE DATABASE")))
        return;
    const CreateDatabaseClauses clauses = ReadCreateDatabaseClauses(text);
    if (const QString why = UnsupportedConnectionString(clauses.file); !why.isEmpty())
        return fail(statement, why);
    leaveAttachment(statement, QStringLiteral("CREATE DATABASE"));
    // The new attachment's character set is a CONNECT's.
    const QStringList parameters{QStringLiteral("lc_ctype=") + connectionCharset()};
    tellConnectionCharset(statement);
    m_session->replaceAttachment(
        std::make_unique<fb::Attachment>(fb::Attachment::createByStatement(text, m_run.dialect, parameters)));
    m_dialectChosen = true;
    // A new database has no triggers.
    m_transactionTriggers = false;
    beginTransactions();
}

void ScriptExecutor::dropDatabase(const ScriptStatement& statement)
{
    if (!attachment())
        return;
    // A registered database is dropped only after the user agreed and its windows and
    // connection are gone: the server refuses while another attachment is open.
    if (onChosenDatabase() && !m_reporter.releaseDatabaseForDrop(m_connection->connectionString))
        return fail(statement, QStringLiteral("DROP DATABASE was not confirmed: the database %1 is kept.")
                                   .arg(m_connection->connectionString));
    releaseAttachmentWork();
    m_session->dropDatabase();
    m_onChosen = false;
    // The work since the last commit went with the database: nothing is left to roll back.
    forgetWork();
}

} // namespace sql
