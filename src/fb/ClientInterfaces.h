#pragma once
// The client library's object interfaces as this layer calls them, for the calls whose failure
// can be long: attaching, transactions, and preparing, executing and fetching statements. Their
// status holds the whole vector the server sent, where the isc_ calls keep its first 20 slots and
// cut the last lines (a PSQL error's line and column, the procedures it came through). The
// other calls (BLOBs, information, events, services, cancel) stay on the isc_ handles that the
// library derives from these interfaces. Only this layer's sources include this header.
#include "fb/ClientLibrary.h"
#include "fb/FbError.h"

#include <firebird/Interface.h>

namespace fb {

// One status of the object interfaces, made by the library and disposed with the object.
class Status {
public:
    Status();
    ~Status();
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    // What the interfaces' calls take; each call clears what the one before reported.
    Firebird::CheckStatusWrapper* get() { return &m_wrapper; }
    bool failed() const { return (m_wrapper.getState() & Firebird::IStatus::STATE_ERRORS) != 0; }
    FbError error() const { return FbError::fromStatus(m_wrapper.getErrors()); }
    // Whether the call failed with this error first.
    bool failedWith(ISC_STATUS code) const
    {
        const ISC_STATUS* errors = m_wrapper.getErrors();
        return failed() && errors[0] == isc_arg_gds && errors[1] == code;
    }
    void check() const
    {
        if (failed())
            throw error();
    }

private:
    Firebird::IStatus* m_status;
    Firebird::CheckStatusWrapper m_wrapper;
};

// The library's own error of one code, as the isc_ calls report a missing handle
// (isc_bad_db_handle, isc_bad_trans_handle, isc_bad_stmt_handle).
inline FbError libraryError(ISC_STATUS code)
{
    const ISC_STATUS status[] = {isc_arg_gds, code, isc_arg_end};
    return FbError::fromStatus(status);
}

// Gives back one counted reference. The calls that end an object (detach, drop, commit,
// rollback, free, close) give it back themselves when they succeed; after a failure the
// reference is still the caller's. After the library's shutdown nothing is touched any more.
template <typename Interface>
void releaseInterface(Interface*& object) noexcept
{
    if (object && !ClientLibrary::isShutDown())
        object->release();
    object = nullptr;
}

} // namespace fb
