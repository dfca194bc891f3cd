/*
 * Runs catalogue queries through a single path: read, readOne and readOneAfresh differ just in the
 * row limit and in whether the prepared statement is kept. That path starts the transaction if
 * needed, finds or prepares the statement, binds, executes, hands the rows on and closes the
 * cursor. With the session's own transaction a read ends in a commit or rollback, while a caller's
 * transaction is neither committed nor rolled back here. The list of statements and the index by
 * text have to change together, as the index holds iterators into the list.
 */
#include "CatalogueSession.h"

#include "CatalogueRow.h"

#include "fb/Attachment.h"
#include "fb/FbError.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QHash>
#include <QtDebug>

#include <list>
#include <optional>

namespace model {

struct CatalogueSession::Private {
    fb::Transaction own;
    // The session's own transaction, or the caller's.
    fb::Transaction* transaction = &own;
    bool callerTransaction() const { return transaction != &own; }
    // Most recently used first; the statement text keys the lookup.
    std::list<std::pair<QString, fb::Statement>> statements;
    // List iterators stay valid while other entries are added, moved or erased, so an entry here
    // needs removing only together with its own list element.
    QHash<QString, std::list<std::pair<QString, fb::Statement>>::iterator> byText;
};

namespace {

// Read-committed read-only transactions do not hold back garbage collection and see the
// DDL that other transactions commit.
const QStringList ReadOnlyParameters = {QStringLiteral("isc_tpb_read"), QStringLiteral("isc_tpb_read_committed"),
                                        QStringLiteral("isc_tpb_rec_version"), QStringLiteral("isc_tpb_nowait")};

fb::ParameterValue toParameter(const QVariant& value)
{
    return fb::ParameterValue::fromVariant(value);
}

} // namespace

CatalogueSession::CatalogueSession(fb::Attachment& attachment)
    : m_attachment(attachment), m_private(std::make_unique<Private>())
{
    m_private->own = fb::Transaction(attachment, ReadOnlyParameters);
    const fb::DatabaseInfo info = attachment.info();
    // When the database info gives no dialect above 0, the attachment's own setting is used.
    m_dialect = info.sqlDialect > 0 ? info.sqlDialect : attachment.sqlDialect();
    m_odsMajor = info.odsMajor;
}

CatalogueSession::CatalogueSession(fb::Attachment& attachment, fb::Transaction& transaction)
    : CatalogueSession(attachment)
{
    m_private->transaction = &transaction;
}

CatalogueSession::~CatalogueSession()
{
    // Statements go before the transaction and the attachment they refer to.
    m_private->byText.clear();
    m_private->statements.clear();
    if (m_private->own.isActive()) {
        try {
            m_private->own.commit();
        } catch (const fb::FbError& error) {
            qWarning("catalogue transaction: %s", qPrintable(error.message()));
        }
    }
}

bool CatalogueSession::read(const QString& sql, const QVariantList& parameters, const RowHandler& onRow)
{
    return runRead(sql, parameters, onRow, -1, nullptr);
}

bool CatalogueSession::readOne(const QString& sql, const QVariantList& parameters, const RowHandler& onRow, bool* found)
{
    return runRead(sql, parameters, onRow, 1, found);
}

bool CatalogueSession::readOneAfresh(const QString& sql, const QVariantList& parameters, const RowHandler& onRow,
                                     bool* found)
{
    return runRead(sql, parameters, onRow, 1, found, false);
}

bool CatalogueSession::runRead(const QString& sql, const QVariantList& parameters, const RowHandler& onRow,
                               int maxRows, bool* found, bool keep)
{
    Private& d = *m_private;
    if (found)
        *found = false;
    if (m_traceHandler)
        m_traceHandler(sql);
    fb::Statement* statement = nullptr;
    // Declared outside the try block so that a statement prepared for one read still exists when
    // the catch blocks close it through the pointer.
    std::optional<fb::Statement> once;
    try {
        d.transaction->ensureStarted();
        auto cached = d.byText.find(sql);
        if (!keep) {
            once.emplace(m_attachment);
            once->prepare(*d.transaction, sql);
        } else if (cached != d.byText.end()) {
            d.statements.splice(d.statements.begin(), d.statements, cached.value());
        } else {
            fb::Statement prepared(m_attachment);
            prepared.prepare(*d.transaction, sql);
            d.statements.emplace_front(sql, std::move(prepared));
            d.byText.insert(sql, d.statements.begin());
            if (int(d.statements.size()) > StatementCacheSize) {
                // The index entry goes first, because its key is read from the list element that
                // pop_back destroys. The statement just added is at the front, so it is not the
                // one dropped.
                d.byText.remove(d.statements.back().first);
                d.statements.pop_back();
            }
        }
        statement = once ? &*once : &d.statements.front().second;
        for (int i = 0; i < parameters.size(); ++i)
            statement->setParameter(i, toParameter(parameters.at(i)));
        statement->execute(*d.transaction);
        const CatalogueRow row(*statement);
        int rows = 0;
        // A negative limit means no limit. The count is tested before fetching, so with a limit of
        // 1 no second row is asked for.
        while ((maxRows < 0 || rows < maxRows) && statement->fetch()) {
            ++rows;
            if (found)
                *found = true;
            onRow(row);
        }
        statement->close();
        // A commit that throws lands in the catch below, so a read can answer false after its rows
        // were handed over.
        if (!d.callerTransaction())
            d.transaction->commit();
        return true;
    } catch (const fb::FbError& error) {
        abandonRead(sql, statement);
        if (d.callerTransaction())
            throw;
        if (m_connectionLostHandler && error.isConnectionLost())
            m_connectionLostHandler(error.message());
        else
            report(sql, error.message());
        return false;
    } catch (...) {
        // A row handler's own failure: the read is left clean and the handler's error goes on.
        abandonRead(sql, statement);
        throw;
    }
}

void CatalogueSession::abandonRead(const QString& sql, fb::Statement* statement) noexcept
{
    // Nothing here may throw: with the connection gone, every call to the server fails again.
    Private& d = *m_private;
    // The cursor is closed first, since the pointer may lead into the list element erased below.
    // It is null when the failure came before the statement was ready.
    if (statement)
        statement->closeQuietly();
    if (!d.callerTransaction())
        d.transaction->rollbackQuietly();
    // A statement that failed is prepared afresh next time rather than trusted again.
    const auto cached = d.byText.constFind(sql);
    if (cached != d.byText.cend()) {
        d.statements.erase(cached.value());
        d.byText.remove(sql);
    }
}

void CatalogueSession::report(const QString& sql, const QString& message)
{
    if (m_errorHandler)
        m_errorHandler(sql, message);
    else
        qWarning("catalogue read failed: %s\n%s", qPrintable(message), qPrintable(sql));
}

} // namespace model
