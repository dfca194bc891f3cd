/*
 * Turns a client layer failure into a model error by copying its message and codes, so the result
 * does not depend on the original.
 */
#include "Error.h"

#include "fb/FbError.h"

namespace model {

Error Error::fromFbError(const fb::FbError& failure)
{
    Error error(failure.message());
    error.m_sqlCode = failure.sqlCode();
    error.m_gdsCodes = failure.gdsCodes();
    error.m_sqlState = failure.sqlState();
    return error;
}

} // namespace model
