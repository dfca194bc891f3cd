// isql-fb's own commands in a script run: the switches, SET TRANSACTION, SET BULK_INSERT and its
// rows, INPUT, QUIT and EXIT, and the commands that are passed over with a line saying so.
#include "IsqlCommand.h"
#include "ScriptBulkInsert.h"
#include "ScriptCommands.h"
#include "ScriptExecutor.h"
#include "ScriptFileText.h"
#include "fb/Attachment.h"
#include "fb/FbError.h"
#include "fb/Transaction.h"
#include "kito/FileReplacement.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace sql {

namespace {

using K = IsqlCommandKind;

// Files that read each other deeper than this are refused: a file that reads itself would
// never end.
constexpr int MaxInputDepth = 32;

QString passedOverLine(const IsqlCommand& command)
{
    switch (command.kind) {
    case K::Shell:
    case K::Edit:
    case K::BlobDump:
        return QStringLiteral("-- %1 was passed over: a script run here starts no program and writes no file.")
            .arg(command.name);
    case K::Show:
    case K::ShowSettings:
    case K::Help:
        return QStringLiteral("-- %1 was passed over: it only shows isql-fb's information.").arg(command.name);
    default:
        return QStringLiteral("-- %1 was passed over: it only changes what isql-fb shows, or where it writes it.")
            .arg(command.name);
    }
}

// A line of a bulk insert that isql-fb takes as a COMMIT, after which the rows go on.
bool isCommitLine(const QString& line, const QString& terminator)
{
    QString text = line.trimmed();
    if (text.endsWith(terminator))
        text.chop(terminator.size());
    static const QRegularExpression commit(QStringLiteral("^COMMIT(\\s+WORK)?\\s*$"), QRegularExpression::CaseInsensitiveOption);
    return commit.match(text).hasMatch();
}

} // namespace

void ScriptExecutor::runIsqlCommand(const ScriptStatement& statement, const QString& text)
{
    const IsqlCommand command = ReadIsqlCommand(text);
    if (!command.error.isEmpty())
        return fail(statement, command.error);
    if (isPassedOver(command.kind)) {
        m_reporter.output(statement, passedOverLine(command));
        return;
    }
    const auto switched = [&command](bool current) { return command.on.value_or(!current); };
    switch (command.kind) {
    case K::Bail:
        m_run.bail = switched(m_run.bail);
        break;
    case K::PlanOnly:
        m_run.planOnly = switched(m_run.planOnly);
        break;
    case K::KeepTransactionParameters:
        m_run.keepTransactionParameters = switched(m_run.keepTransactionParameters);
        break;
    case K::MaxRows:
        m_run.maxRows = command.rows;
        break;
    case K::Transaction:
        setTransaction(statement, text);
        break;
    case K::BulkInsert:
        startBulkInsert(statement, command.argument);
        break;
    case K::Input:
        readInput(statement, command.argument);
        break;
    case K::Quit:
        m_reporter.output(statement, QStringLiteral("-- QUIT: the work since the last commit is rolled back, and "
                                                    "the script ends here."));
        throw EndRun{false};
    case K::Exit:
        m_reporter.output(statement, QStringLiteral("-- EXIT: the work is committed, and the script ends here."));
        throw EndRun{true};
    case K::Add:
    case K::Copy:
        fail(statement, QStringLiteral("%1 is a command of isql-fb that asks its user for input; it is not carried "
                                       "out here.")
                            .arg(command.name));
        break;
    default:
        break;
    }
}

// As isql-fb does: the work since the last commit is rolled back, and the statement starts the
// transaction that the next statements run in.
void ScriptExecutor::setTransaction(const ScriptStatement& statement, const QString& text)
{
    if (!attachment())
        throw fb::FbError(QStringLiteral("No database is connected: SET TRANSACTION needs CONNECT or CREATE "
                                         "DATABASE first, or a database chosen for the script."));
    fb::Transaction& tr = *currentTransaction();
    if (tr.isActive()) {
        tr.rollback();
        if (m_uncommitted)
            m_reporter.output(statement, QStringLiteral("-- SET TRANSACTION rolled back the work since the last "
                                                        "commit, as isql-fb does."));
        forgetWork();
    }
    // isql-fb ends its DDL transaction too; the next statement starts another.
    if (m_transactionTriggers)
        endDdlTransaction(true);
    tr.startByStatement(text);
    m_transactionStatement = text;
}

void ScriptExecutor::startBulkInsert(const ScriptStatement& statement, const QString& insert)
{
    transaction();
    m_session->kept().keep(ScriptBulkInsert::KeptName,
                           std::make_unique<ScriptBulkInsert>(*attachment(), preparingTransaction(), insert, statement));
    m_reporter.output(statement, QStringLiteral("-- The values of the rows go to the server as text, which converts "
                                                "them: isql-fb 3 reads them itself and stops at some the server "
                                                "takes (any BOOLEAN, some TIMESTAMP forms)."));
    // isql-fb reads the rows from the next line on.
    scanner().skipRestOfLine();
}

void ScriptExecutor::endBulkInsert()
{
    const ScriptBulkInsert* insert = bulk();
    if (!insert)
        return;
    m_reporter.output(insert->origin(), QStringLiteral("-- %1 row(s) inserted by SET BULK_INSERT").arg(insert->rows()));
    m_session->kept().release(ScriptBulkInsert::KeptName);
}

// isql-fb's rules: a blank line ends the rows; a line with "(" is a row; a COMMIT line commits
// and the rows go on; any other line ends the rows and is passed over. A row that cannot be
// read ends the script (isql-fb reads no further), its work committed; a row the server
// refuses ends the rows, and the script goes on.
void ScriptExecutor::runBulkLine()
{
    ScriptBulkInsert& insert = *bulk();
    const BulkLine line = scanner().nextBulkLine();
    m_statementLine = scanner().lineOf(line.startPos);
    m_statementFile = inputFile();
    const ScriptStatement row = recorded(
        {ScriptKind::Insert, line.startPos, line.endPos, insert.origin().objectName, m_statementLine});
    switch (line.kind) {
    case BulkLine::End:
    case BulkLine::Blank:
        return endBulkInsert();
    case BulkLine::Other:
        if (isCommitLine(line.text, scanner().terminator())) {
            endTransaction(true);
            return;
        }
        m_reporter.output(row, QStringLiteral("-- Line %1 ends the rows of SET BULK_INSERT and is not run, as isql-fb "
                                              "passes over it: %2")
                                   .arg(m_statementLine)
                                   .arg(line.text));
        return endBulkInsert();
    case BulkLine::Row:
        break;
    }
    const BulkValues values = ReadBulkValues(WithIsqlLineEnds(line.text), insert.valueCount());
    if (!values.error.isEmpty()) {
        endBulkInsert();
        fail(row, QStringLiteral("%1 (line %2); the script ends here, as isql-fb reads no further.")
                      .arg(values.error)
                      .arg(m_statementLine));
        throw EndRun{true};
    }
    try {
        fb::Transaction& tr = transaction();
        m_session->setCancellable(true);
        insert.insert(tr, values.values);
        m_session->setCancellable(false);
        keepWork();
    } catch (const fb::FbError& error) {
        m_session->setCancellable(false);
        if (m_session->stopRequested()) {
            const bool cancelled = error.hasGdsCode(isc_cancelled);
            if (!cancelled) {
                ++m_problems;
                m_reporter.statementFailed(row, error.message());
            }
            return stopAt(&row, cancelled);
        }
        // A value that is not of its column's type is a row isql-fb cannot read.
        const bool unreadable = error.hasGdsCode(isc_convert_error);
        endBulkInsert();
        fail(row, unreadable ? error.message() + QStringLiteral("\nThe script ends here, as isql-fb reads no further.")
                             : error.message());
        if (unreadable)
            throw EndRun{true};
    }
}

QString ScriptExecutor::ownDatabaseStatement(std::unique_ptr<ScriptSource> source, const QString& folder,
                                             const QString& charset, QString& terminator, int depth, bool& ended,
                                             qint64& before) const
{
    ScriptScanner scanner(std::move(source), m_chunkSize, true);
    scanner.setSingleByteText(ScriptScanner::isSingleByteSet(charset));
    scanner.setTerminator(terminator);
    ScannedStatement scanned;
    while (!ended && scanner.next(scanned)) {
        if (m_session->stopRequested())
            return {};
        const quint8 kind = classifyStatement(scanned.head).kind;
        const qsizetype first = scanned.head.isEmpty() ? 0 : scanned.head.first().start - (scanned.startPos - 1);
        const QString text = WithIsqlLineEnds(scanned.text.mid(first)).trimmed();
        if (kind == ScriptKind::Connect || kind == ScriptKind::CreateDatabase)
            return text;
        // Statements the server runs, COMMIT and ROLLBACK and SET commands of the client apart.
        if (!isClientSideKind(kind) || (kind >= ScriptKind::DescribeDomain && kind <= ScriptKind::DescribeParameter))
            ++before;
        if (kind != ScriptKind::IsqlCommand)
            continue;
        const IsqlCommand command = ReadIsqlCommand(text);
        if (!command.error.isEmpty())
            continue;
        if (command.kind == K::Quit || command.kind == K::Exit) {
            ended = true;
        } else if (command.kind == K::BulkInsert) {
            // The rows that follow are values, read up to the line that ends them.
            scanner.skipRestOfLine();
            for (BulkLine line = scanner.nextBulkLine(); line.kind == BulkLine::Row
                                                          || (line.kind == BulkLine::Other
                                                              && isCommitLine(line.text, scanner.terminator()));
                 line = scanner.nextBulkLine()) {
            }
        } else if (command.kind == K::Input && depth < MaxInputDepth) {
            // The file is found and read as readInput finds and reads it.
            const QString file = QFileInfo(command.argument).isRelative()
                                     ? (folder.isEmpty() ? QString() : QDir(folder).filePath(command.argument))
                                     : command.argument;
            if (file.isEmpty())
                continue;
            const kito::Result<ScriptFileCheck> check = CheckScriptFile(file);
            QString innerCharset =
                check ? ScriptCharsetWithoutAsking(check.value(), RememberedScriptCharset(file)) : QString();
            if (innerCharset.isEmpty())
                innerCharset = textCharset();
            auto inner = std::make_unique<FileScriptSource>(file, innerCharset);
            if (!inner->errorText().isEmpty())
                continue;
            terminator = scanner.terminator();
            QString own = ownDatabaseStatement(std::move(inner), QFileInfo(kito::FileNamedBy(file)).path(),
                                               innerCharset, terminator, depth + 1, ended, before);
            if (!own.isEmpty())
                return own;
            scanner.setTerminator(terminator);
        }
    }
    terminator = scanner.terminator();
    return {};
}

void ScriptExecutor::readInput(const ScriptStatement& statement, const QString& name)
{
    QString file = name;
    if (QFileInfo(name).isRelative()) {
        // Next to the file that names it, as isql-fb finds it.
        const QString folder =
            m_inputs.empty() ? m_run.inputFolder : QFileInfo(m_inputs.back().file).path();
        if (folder.isEmpty())
            return fail(statement, QStringLiteral("INPUT %1: the script has no folder to find the file in. Save the "
                                                  "script first, or name the file with its folder.")
                                       .arg(name));
        file = QDir(folder).filePath(name);
    }
    if (m_inputs.size() >= size_t(MaxInputDepth))
        return fail(statement, QStringLiteral("INPUT %1: the scripts read each other more than %2 deep; the file was "
                                              "not read.")
                                   .arg(file)
                                   .arg(MaxInputDepth));
    // isql-fb hands a file's bytes to the server as they are, which reads them in the set of
    // SET NAMES. A file is read as the window reads a script: UTF-8 when its bytes are, else in
    // the set its own SET NAMES names or the one chosen for it before, else in the set the
    // connection reads (SET NAMES, or the script's own), never in one that only fits the script.
    const kito::Result<ScriptFileCheck> check = CheckScriptFile(file);
    QString charset = check ? ScriptCharsetWithoutAsking(check.value(), RememberedScriptCharset(file)) : QString();
    if (charset.isEmpty())
        charset = textCharset();
    if (charset.compare(m_run.inputCharset, Qt::CaseInsensitive) != 0)
        m_reporter.output(statement, QStringLiteral("-- INPUT %1 is read in the character set %2.").arg(file, charset));
    auto source = std::make_unique<FileScriptSource>(file, charset);
    if (!source->errorText().isEmpty())
        return fail(statement, source->errorText());
    auto nested = std::make_unique<ScriptScanner>(std::move(source), m_chunkSize, true);
    nested->setSingleByteText(ScriptScanner::isSingleByteSet(charset));
    nested->setTerminator(scanner().terminator());
    nested->setWarningSink([this, file, origin = statement](const ScriptWarning& warning) {
        ++m_problems;
        m_reporter.warning({QStringLiteral("In %1: %2").arg(file, warning.message), origin.startPos, origin.line});
    });
    // Named as the system found it, so that the files it names in turn are found beside it
    // ("link/../x.sql" is beside the link's target, not beside the link).
    m_inputs.push_back({std::move(nested), kito::FileNamedBy(file), statement});
}

} // namespace sql
