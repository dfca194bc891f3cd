#pragma once
// Runs the catalogue reads of one attachment: one read-only, read-committed transaction
// started when a read needs it and committed when the read ends, and a small cache of
// prepared statements keyed by their text. Values and names reach the server only as bound
// parameters. A failed read is reported to the error handler and answered with false.
// A session over the caller's transaction (the extractor's snapshot) leaves that transaction
// to the caller and lets a failed read's fb::FbError go to the caller.
// Not thread-safe: one thread uses an attachment at a time.
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace fb {
class Attachment;
class Statement;
class Transaction;
}

namespace model {

class CatalogueRow;

class CatalogueSession {
public:
    using ErrorHandler = std::function<void(const QString& sql, const QString& message)>;
    using RowHandler = std::function<void(const CatalogueRow& row)>;

    // Reads the dialect and the on-disk structure version from the attachment.
    explicit CatalogueSession(fb::Attachment& attachment);
    // Reads in the caller's started transaction, which outlives the session.
    CatalogueSession(fb::Attachment& attachment, fb::Transaction& transaction);
    ~CatalogueSession();
    CatalogueSession(const CatalogueSession&) = delete;
    CatalogueSession& operator=(const CatalogueSession&) = delete;

    fb::Attachment& attachment() { return m_attachment; }
    int dialect() const { return m_dialect; }
    int odsMajor() const { return m_odsMajor; }
    // Precision columns exist from on-disk structure 10 on.
    bool hasPrecision() const { return m_odsMajor >= 10; }

    // Called with the statement and the server's message when a read fails; without a
    // handler the failure goes to the Qt warning log.
    void setErrorHandler(ErrorHandler handler) { m_errorHandler = std::move(handler); }
    const ErrorHandler& errorHandler() const { return m_errorHandler; }
    // Called instead of the error handler when a read fails because the connection is gone
    // (attachment shut down, network error); without one such failures go to the error handler.
    // Runs inside the failing read: it must not destroy the session.
    void setConnectionLostHandler(std::function<void(const QString& message)> handler)
    {
        m_connectionLostHandler = std::move(handler);
    }
    // Called with the text of every statement before it runs (the SQL monitor's view).
    void setTraceHandler(std::function<void(const QString& sql)> handler) { m_traceHandler = std::move(handler); }

    // Runs the statement with its parameters (QString, integers, or null QVariant) and hands
    // every row to the handler; false when the server refused it. Rows handed over before a
    // failure stay with the caller.
    bool read(const QString& sql, const QVariantList& parameters, const RowHandler& onRow);
    // Like read, for statements answering at most one row; found tells whether there was one.
    bool readOne(const QString& sql, const QVariantList& parameters, const RowHandler& onRow, bool* found = nullptr);
    // Like readOne, with the statement prepared for this read only: for a text that names an
    // object itself (GEN_ID's generator), which a kept statement would go on reading after
    // another connection dropped it or made another one under that name.
    bool readOneAfresh(const QString& sql, const QVariantList& parameters, const RowHandler& onRow,
                       bool* found = nullptr);

    // Number of prepared statements kept; the oldest goes first when it is full.
    static constexpr int StatementCacheSize = 48;

private:
    struct Private;
    bool runRead(const QString& sql, const QVariantList& parameters, const RowHandler& onRow, int maxRows,
                 bool* found, bool keep = true);
    // Closes the failed read's cursor and rolls back without throwing.
    void abandonRead(const QString& sql, fb::Statement* statement) noexcept;
    void report(const QString& sql, const QString& message);

    fb::Attachment& m_attachment;
    std::unique_ptr<Private> m_private;
    ErrorHandler m_errorHandler;
    std::function<void(const QString& message)> m_connectionLostHandler;
    std::function<void(const QString& sql)> m_traceHandler;
    int m_dialect = 3;
    int m_odsMajor = 12;
};

} // namespace model
