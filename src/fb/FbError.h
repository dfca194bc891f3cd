#pragma once
// The one error type of the client layer: every failed status vector becomes an FbError carrying
// the SQLCODE, the GDS codes, the SQLSTATE, the server's formatted message and, when the message
// names one, the line and column of the error in the statement text. It belongs to the one
// error family (kito/Error.h): message() is the server's formatted message.
#include "kito/Error.h"

#include <ibase.h>

#include <QList>
#include <QString>
#include <QStringList>

namespace fb {

struct ErrorPosition {
    int line = -1;
    int column = -1;
    bool isValid() const { return line >= 0 || column >= 0; }
    bool operator==(const ErrorPosition&) const = default;
};

class FbError : public kito::Error {
public:
    // One message of the status vector: its GDS code (0 for text of this layer) and its text,
    // which may span lines (a stack trace, an exception's own text).
    struct MessagePart {
        qint64 code = 0;
        QString text;
        bool operator==(const MessagePart&) const = default;
    };

    // An error raised by this layer itself (no status vector).
    explicit FbError(const QString& message);
    // The code of a part this layer made about a line and column of the statement text, the
    // column counted in characters (the server's count bytes).
    static constexpr qint64 StatementPosition = -1;
    static FbError atStatementPosition(const QString& message);

    // Throws the error described by a status vector when the vector reports a failure.
    static void check(const ISC_STATUS* status);
    static FbError fromStatus(const ISC_STATUS* status);
    static bool failed(const ISC_STATUS* status) { return status[0] == 1 && status[1] != 0; }

    // Reads "line N, column M" (also "line N, char M") and the older bare "char N".
    static ErrorPosition parsePosition(const QString& message);

    int sqlCode() const { return m_sqlCode; }
    // The first GDS code is the main error; the others are its details.
    const QList<qint64>& gdsCodes() const { return m_gdsCodes; }
    qint64 gdsCode() const { return m_gdsCodes.isEmpty() ? 0 : m_gdsCodes.first(); }
    bool hasGdsCode(qint64 code) const { return m_gdsCodes.contains(code); }
    QString sqlState() const { return m_sqlState; }
    int line() const { return m_position.line; }
    int column() const { return m_position.column; }
    ErrorPosition position() const { return m_position; }
    // The messages the text is made of, in order, joined by line breaks in message().
    const QList<MessagePart>& parts() const { return m_parts; }
    // The texts the status vector gives with the first message of GDS code `code`, in order (a
    // file's name, an operation), as the server wrote them; empty when no such message.
    QStringList textArgumentsOf(qint64 code) const;
    // The operating system's error number the status vector gives (a file that cannot be opened), or 0.
    int systemErrorNumber() const { return m_systemError; }

    // The same error (codes, SQLSTATE) told with another text; a text that goes on from the
    // old one keeps its parts.
    FbError withMessage(const QString& message) const;

    // The attachment is gone (network failure, server shut down, database shut down).
    bool isConnectionLost() const;
    // The database or object is in use by another attachment (a drop that is not alone).
    bool isInUse() const;

private:
    struct Arguments {
        qint64 code = 0;
        QStringList texts;
    };
    FbError(QList<MessagePart> parts, int sqlCode, QList<qint64> gdsCodes, QString sqlState);

    int m_sqlCode = 0;
    QList<qint64> m_gdsCodes;
    QString m_sqlState;
    ErrorPosition m_position;
    QList<MessagePart> m_parts;
    QList<Arguments> m_arguments;
    int m_systemError = 0;
};

} // namespace fb
