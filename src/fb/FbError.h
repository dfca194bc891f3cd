#pragma once
// The one error type of the client layer: every failed status vector becomes an FbError carrying
// the SQLCODE, the GDS codes, the SQLSTATE, the server's formatted message and, when the message
// names one, the line and column of the error in the statement text. It belongs to the one
// error family (kito/Error.h): message() is the server's formatted message.
#include "kito/Error.h"

#include <ibase.h>

#include <QList>
#include <QString>

namespace fb {

struct ErrorPosition {
    int line = -1;
    int column = -1;
    bool isValid() const { return line >= 0 || column >= 0; }
    bool operator==(const ErrorPosition&) const = default;
};

class FbError : public kito::Error {
public:
    // An error raised by this layer itself (no status vector).
    explicit FbError(const QString& message);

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

    // The same error (codes, SQLSTATE) told with another text.
    FbError withMessage(const QString& message) const { return FbError(message, m_sqlCode, m_gdsCodes, m_sqlState); }

    // The attachment is gone (network failure, server shut down, database shut down).
    bool isConnectionLost() const;

private:
    FbError(const QString& message, int sqlCode, QList<qint64> gdsCodes, QString sqlState);

    int m_sqlCode = 0;
    QList<qint64> m_gdsCodes;
    QString m_sqlState;
    ErrorPosition m_position;
};

} // namespace fb
