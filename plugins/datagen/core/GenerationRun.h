#pragma once
// One run of the generator: the rules are checked, the INSERT is prepared once in one
// transaction, rows go in by steps so a caller can show progress and stop between them, and the
// transaction is committed only after the last row: all rows or none. A failure or a stop rolls
// back. One thread drives a run at a time: a run on a connection of its own is started on the
// thread that may read the registration and then driven by one other thread; rowsDone() and
// cancel() may be called from any thread meanwhile.
#include "datagen/core/GeneratorHost.h"
#include "datagen/core/TTestField.h"
#include "datagen/core/ValueGenerator.h"

#include <atomic>
#include <mutex>
#include <stdexcept>

namespace datagen {

struct GenerationRequest {
    int databaseId = -1;
    QString table;
    std::vector<TTestField> fields; // the checked columns, in list order
    qint64 rowCount = 0;
    // On a connection of its own (a background transaction) rather than the main connection.
    bool ownConnection = false;
};

// A run that cannot start or failed; the message is what the user sees.
class GenerationError : public std::runtime_error {
public:
    explicit GenerationError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

class GenerationRun {
public:
    GenerationRun(GeneratorHost& host, GenerationRequest request, quint64 seed);
    ~GenerationRun();
    GenerationRun(const GenerationRun&) = delete;
    GenerationRun& operator=(const GenerationRun&) = delete;

    // Checks the rules, then makes the transaction and the query and sets the INSERT, which the
    // first step prepares. Throws GenerationError; nothing is left open then.
    void start();
    // Inserts up to maxRows further rows; after the last row commits and answers true. On a
    // failure rolls everything back and throws GenerationError with the host's message.
    bool step(qint64 maxRows);
    // step() in two halves: the rows (true once every row is in) and the commit.
    bool insertRows(qint64 maxRows);
    void commit();
    // Rolls the run back; no row of it remains.
    void stop();
    // Any thread: the server call in progress ends and no later one but the rollback runs (a
    // run on a connection of its own); the driving thread then sees the step fail.
    void cancel();

    qint64 rowsDone() const { return m_rowsDone.load(std::memory_order_relaxed); }
    qint64 rowCount() const { return m_request.rowCount; }
    bool isCommitted() const { return m_committed; }
    const QString& statement() const { return m_statement; }

    static QString successMessage(qint64 rows);
    static QString stoppedMessage(qint64 rowsDone);

private:
    [[noreturn]] void fail(const QString& what);
    void prepareOnce();
    void release() noexcept;

    GeneratorHost& m_host;
    GenerationRequest m_request;
    ValueGenerator m_values;
    QString m_statement;
    // Guards the transaction handle against a cancel from another thread while it is freed.
    std::mutex m_transactionMutex;
    GeneratorHost::Handle m_transaction = nullptr;
    GeneratorHost::Handle m_query = nullptr;
    bool m_started = false;
    bool m_prepared = false;
    bool m_committed = false;
    std::atomic<qint64> m_rowsDone{0};
};

} // namespace datagen
