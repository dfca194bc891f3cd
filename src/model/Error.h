#pragma once
// The error of the metadata model and the layers above it, in the one error family
// (kito/Error.h): a message for the user and, when the server gave them, its codes. The
// client layer's FbError stays as it is; model code that must hand a server failure on as
// its own error wraps it with fromFbError, keeping the message and the codes.
#include "kito/Error.h"

#include <QList>

namespace fb {
class FbError;
}

namespace model {

class Error : public kito::Error {
public:
    using kito::Error::Error;

    static Error fromFbError(const fb::FbError& error);

    // 0 and empty for an error of the program's own.
    int sqlCode() const { return m_sqlCode; }
    qint64 gdsCode() const { return m_gdsCodes.isEmpty() ? 0 : m_gdsCodes.first(); }
    const QList<qint64>& gdsCodes() const { return m_gdsCodes; }
    QString sqlState() const { return m_sqlState; }

private:
    int m_sqlCode = 0;
    QList<qint64> m_gdsCodes;
    QString m_sqlState;
};

} // namespace model
