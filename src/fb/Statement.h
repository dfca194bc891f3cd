#pragma once
// A prepared DSQL statement, move-only: prepare, bind parameters by position or ":NAME",
// execute, fetch rows on demand and read columns through typed accessors where NULL is an empty
// std::optional. Owns its XSQLDA buffers and the client library's statement and cursor
// interfaces (whose failures carry all the server said); the attachment and transaction must
// outlive it.
#include "fb/ColumnInfo.h"
#include "fb/NamedParameters.h"
#include "fb/Numeric.h"
#include "fb/ParameterValue.h"
#include "fb/SqlDescriptor.h"
#include "fb/TextCodec.h"
#include "fb/Timestamp.h"

#include <ibase.h>

#include <QVariant>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace Firebird {
class IResultSet;
class IStatement;
}

namespace fb {

class Attachment;
class Status;
class Transaction;

enum class StatementType { Unknown, Select, Insert, Update, Delete, Ddl, ExecProcedure, SelectForUpdate, Other };

struct RowCounts {
    qint64 selected = 0;
    qint64 inserted = 0;
    qint64 updated = 0;
    qint64 deleted = 0;
};

// Whether ":NAME" in a statement's text is a parameter, or the text goes to the server as
// written (a script's statements, whose ":" and "?" are the server's to judge).
enum class ParameterMarkers { Named, AsWritten };

class Statement {
public:
    explicit Statement(Attachment& attachment);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void prepare(Transaction& transaction, const QString& sql, ParameterMarkers markers = ParameterMarkers::Named);
    // The text the SQL monitor shows for the next executions (the statement a prepared one with
    // parameters stands for); empty: the prepared text. A prepare clears it.
    void setTracedText(const QString& text) { m_tracedSql = text; }
    // Whether a value the server could not convert to its column's character set is named in
    // the error (on by default); off where the error must read as the server's own.
    void setNamesUnconvertedValues(bool on) { m_namesUnconverted = on; }
    bool isPrepared() const { return m_prepared; }
    QString sql() const { return m_sql; }
    StatementType type() const { return m_type; }

    int parameterCount() const { return m_input.count(); }
    const ColumnInfo& parameter(int index) const { return m_input.column(index); }
    // The distinct ":NAME" parameters in order of first use.
    QStringList parameterNames() const;
    // The type of a ":NAME" parameter at its first place; nothing for a name the statement lacks.
    std::optional<ColumnInfo> parameterType(const QString& name) const;
    void setParameter(int index, const ParameterValue& value);
    // Sets every position of a ":NAME" parameter; throws when the statement has no such name.
    void setParameter(const QString& name, const ParameterValue& value);
    void clearParameters();

    // Executes on the given transaction (the one of prepare when none is given). A SELECT opens
    // a cursor that fetch() walks; EXECUTE PROCEDURE with outputs yields one row.
    void execute(Transaction& transaction);
    void execute();
    // Next row; false at the end of the result.
    bool fetch();
    // Closes an open cursor; the statement stays prepared.
    void close();
    // Closes the cursor for cleanup paths: never throws; a failure is logged.
    void closeQuietly() noexcept;
    bool isOpen() const { return m_cursor != nullptr || m_singletonPending; }
    qint64 fetchedRows() const { return m_fetched; }

    RowCounts rowCounts();
    // Rows inserted, updated or deleted by the last execution.
    qint64 affectedRows();
    QString plan();

    int columnCount() const { return m_output.count(); }
    const ColumnInfo& column(int index) const { return m_output.column(index); }
    // Index of the result column with that alias (or name), -1 when none.
    int columnIndex(const QString& name) const;

    bool isNull(int column) const;
    std::optional<qint64> getInt64(int column) const;
    std::optional<Numeric> getNumeric(int column) const;
    std::optional<double> getDouble(int column) const;
    std::optional<bool> getBool(int column) const;
    std::optional<QDate> getDate(int column) const;
    std::optional<TimeOfDay> getTime(int column) const;
    std::optional<Timestamp> getTimestamp(int column) const;
    // Any column as text: numbers exact, dates ISO, BLOBs read whole, arrays as "{...}".
    std::optional<QString> getString(int column) const;
    // Text and BLOB columns as the bytes stored (BLOBs read whole).
    std::optional<QByteArray> getBytes(int column) const;
    // False when a CHAR or VARCHAR value's bytes are no text in the set they travel in (a NONE
    // column holding bytes of another set): getString shows such a value with replacement
    // characters, and only getBytes keeps it. True for NULL and for every other column.
    bool textReadsBack(int column) const;
    std::optional<ISC_QUAD> getBlobId(int column) const;
    // The column's value bytes as the server left them in the buffer, nothing for NULL: text
    // without its length word (VARCHAR) or padded (CHAR), other types in their native layout.
    // Valid until the next fetch; for callers that keep rows in compact form.
    std::optional<QByteArrayView> rawValue(int column) const;
    // The grid boundary: integers, doubles, booleans and dates as themselves; exact numerics,
    // times and timestamps as exact text.
    QVariant value(int column) const;

private:
    // The status of this statement's calls, made at the first.
    Status& status();
    void freeHandle() noexcept;
    // Closes an open cursor; false when none was open. A failure is left in the status, and
    // the cursor is let go either way.
    bool closeCursor() noexcept;
    // The result of one information item of the prepared statement.
    QByteArray statementInfo(char item, int bufferSize);
    void describe();
    // Reports the rows fetched so far; last reports them whatever time has passed.
    void traceFetch(bool last);
    void bindInput(Transaction& transaction);
    void encodeParameter(int index, Transaction& transaction);
    QByteArray readBlob(const ISC_QUAD& id) const;
    QString readArrayText(int column) const;
    const XSQLVAR& checkedVariable(int column) const;
    // The character set text of a column or parameter travels in: the connection's, or with
    // the connection set NONE (no conversion on the server) the column's own.
    TextCodec textCodecOf(const ColumnInfo& info) const;

    Attachment* m_attachment = nullptr;
    Transaction* m_transaction = nullptr;
    Firebird::IStatement* m_statement = nullptr;
    Firebird::IResultSet* m_cursor = nullptr;
    std::unique_ptr<Status> m_status;
    QString m_sql;
    // What the SQL monitor is told an execution runs, when it is not the prepared text.
    QString m_tracedSql;
    NamedParameters m_names;
    StatementType m_type = StatementType::Unknown;
    // Whether an execution opens a cursor, as the prepared statement says.
    bool m_hasCursor = false;
    SqlDescriptor m_input;
    SqlDescriptor m_output;
    std::vector<ParameterValue> m_values;
    std::vector<QByteArray> m_inputData;
    std::vector<short> m_inputNull;
    bool m_prepared = false;
    bool m_singletonPending = false;
    bool m_namesUnconverted = true;
    qint64 m_fetched = 0;
    // The row count of the last fetch report, and when it went.
    qint64 m_fetchTraced = 0;
    std::chrono::steady_clock::time_point m_fetchTracedAt;
};

} // namespace fb
