/*
 * Turns the different kinds of failure into one plain value that can be sent between threads. Each
 * function starts from a default value and fills in what its source knows, so codes that are not
 * set stay 0 or empty.
 */
#include "model/BackgroundError.h"

#include "model/Error.h"

namespace model {

BackgroundError BackgroundError::fromFbError(const fb::FbError& error)
{
    BackgroundError result;
    result.message = error.message();
    result.sqlCode = error.sqlCode();
    result.gdsCode = error.gdsCode();
    result.gdsCodes = error.gdsCodes();
    result.sqlState = error.sqlState();
    result.position = error.position();
    result.cancelled = error.hasGdsCode(isc_cancelled);
    result.connectionLost = error.isConnectionLost();
    return result;
}

BackgroundError BackgroundError::fromError(const kito::Error& error)
{
    BackgroundError result = fromMessage(error.message());
    // Only a model::Error has codes to copy; any other error of the family keeps just its message.
    if (const auto* modelError = dynamic_cast<const Error*>(&error)) {
        result.sqlCode = modelError->sqlCode();
        result.gdsCode = modelError->gdsCode();
        result.gdsCodes = modelError->gdsCodes();
        result.sqlState = modelError->sqlState();
    }
    return result;
}

BackgroundError BackgroundError::fromMessage(const QString& message)
{
    BackgroundError result;
    result.message = message;
    return result;
}

BackgroundError BackgroundError::cancelledJob()
{
    // The server's own words, so that a window shows one text however the job was stopped.
    BackgroundError result = fromMessage(QStringLiteral("operation was cancelled"));
    // The code is set both as the main one and in the list, so a lookup in either finds it.
    result.gdsCode = isc_cancelled;
    result.gdsCodes = {isc_cancelled};
    result.cancelled = true;
    return result;
}

} // namespace model
