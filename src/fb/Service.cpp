#include "fb/Service.h"

#include "fb/ClientLibrary.h"
#include "fb/FbError.h"
#include "fb/InfoReader.h"

#include <QDebug>
#include <utility>

namespace fb {

Service Service::attach(const QString& host, const QString& user, const QString& password)
{
    ParameterBlock spb(isc_spb_version);
    spb.addFlag(isc_spb_current_version);
    if (!user.isEmpty())
        spb.addString(isc_spb_user_name, user);
    if (!password.isEmpty())
        spb.addString(isc_spb_password, password);
    const QByteArray name = serviceManagerName(host).toUtf8();
    Service service;
    ISC_STATUS_ARRAY status;
    ClientLibrary::api().serviceAttach(status, static_cast<unsigned short>(name.size()), name.constData(),
                                       &service.m_handle, static_cast<unsigned short>(spb.size()), spb.data());
    FbError::check(status);
    return service;
}

QString Service::serviceManagerName(const QString& host)
{
    const QString manager = QStringLiteral("service_mgr");
    return host.isEmpty() ? manager : host + QLatin1Char(':') + manager;
}

Service::~Service()
{
    if (!m_handle)
        return;
    ISC_STATUS_ARRAY status;
    ClientLibrary::api().serviceDetach(status, &m_handle);
    if (FbError::failed(status))
        qWarning() << "detaching from the services manager failed:" << FbError::fromStatus(status).message();
}

Service::Service(Service&& other) noexcept
    : m_handle(std::exchange(other.m_handle, 0))
{
}

Service& Service::operator=(Service&& other) noexcept
{
    if (this != &other) {
        Service old(std::move(*this));
        m_handle = std::exchange(other.m_handle, 0);
    }
    return *this;
}

void Service::detach()
{
    if (!m_handle)
        return;
    ISC_STATUS_ARRAY status;
    ClientLibrary::api().serviceDetach(status, &m_handle);
    FbError::check(status);
    m_handle = 0;
}

void Service::start(const ParameterBlock& request)
{
    ISC_STATUS_ARRAY status;
    ClientLibrary::api().serviceStart(status, &m_handle, nullptr, static_cast<unsigned short>(request.size()),
                                      request.data());
    FbError::check(status);
}

QByteArray Service::query(const QByteArray& items, int bufferSize)
{
    QByteArray buffer(bufferSize, '\0');
    ISC_STATUS_ARRAY status;
    ClientLibrary::api().serviceQuery(status, &m_handle, nullptr, 0, nullptr, static_cast<unsigned short>(items.size()),
                                      items.constData(), static_cast<unsigned short>(buffer.size()), buffer.data());
    FbError::check(status);
    return buffer;
}

QString Service::queryText(char item)
{
    InfoReader reader(query(QByteArray(1, item)));
    while (reader.next())
        if (reader.item() == static_cast<unsigned char>(item))
            return QString::fromUtf8(reader.value());
    return {};
}

QStringList Service::readOutput()
{
    QStringList lines;
    while (true) {
        const QByteArray answer = query(QByteArray(1, isc_info_svc_line));
        InfoReader reader(answer);
        bool gotLine = false;
        while (reader.next()) {
            if (reader.item() == isc_info_svc_line && !reader.value().isEmpty()) {
                lines << QString::fromUtf8(reader.value());
                gotLine = true;
            }
        }
        if (!gotLine)
            return lines;
    }
}

} // namespace fb
