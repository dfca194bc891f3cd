#include "fb/ClientInterfaces.h"

namespace fb {

Status::Status()
    : m_status(ClientLibrary::master()->getStatus())
    , m_wrapper(m_status)
{
}

Status::~Status()
{
    // After the library's shutdown nothing of it is touched, as with every other object.
    if (!ClientLibrary::isShutDown())
        m_status->dispose();
}

} // namespace fb
