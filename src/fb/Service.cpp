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
    return query(QByteArray(), items, bufferSize);
}

QByteArray Service::query(const QByteArray& sendItems, const QByteArray& items, int bufferSize)
{
    QByteArray buffer(bufferSize, '\0');
    ISC_STATUS_ARRAY status;
    ClientLibrary::api().serviceQuery(status, &m_handle, nullptr, static_cast<unsigned short>(sendItems.size()),
                                      sendItems.isEmpty() ? nullptr : sendItems.constData(),
                                      static_cast<unsigned short>(items.size()), items.constData(),
                                      static_cast<unsigned short>(buffer.size()), buffer.data());
    FbError::check(status);
    return buffer;
}

namespace {

QByteArray timeoutItem(int timeoutSeconds)
{
    QByteArray send(1, static_cast<char>(isc_info_svc_timeout));
    send.append(char(4)).append(char(0));
    for (int shift = 0; shift < 32; shift += 8)
        send.append(static_cast<char>((static_cast<quint32>(timeoutSeconds) >> shift) & 0xFF));
    return send;
}

} // namespace

Service::OutputLine Service::readLine(int timeoutSeconds)
{
    return parseLineAnswer(query(timeoutItem(timeoutSeconds), QByteArray(1, isc_info_svc_line), 32000));
}

Service::OutputLine Service::readChunk(int timeoutSeconds)
{
    return parseLineAnswer(query(timeoutItem(timeoutSeconds), QByteArray(1, isc_info_svc_to_eof), 32000));
}

Service::OutputLine Service::parseLineAnswer(const QByteArray& answer)
{
    // The line cluster comes first; the flags that follow it are bare bytes without a length.
    OutputLine result;
    bool gotLineItem = false;
    bool waiting = false;
    qsizetype position = 0;
    while (position < answer.size()) {
        const auto item = static_cast<unsigned char>(answer.at(position++));
        if (item == isc_info_end)
            break;
        if (item == isc_info_svc_line || item == isc_info_svc_to_eof) {
            if (position + 2 > answer.size())
                break;
            const auto length = static_cast<qsizetype>(InfoReader::littleEndian(answer.constData() + position, 2));
            position += 2;
            if (position + length > answer.size())
                break;
            result.bytes = answer.mid(position, length);
            result.text = QString::fromUtf8(result.bytes);
            position += length;
            gotLineItem = true;
        } else if (item == isc_info_svc_timeout || item == isc_info_data_not_ready) {
            waiting = true;
        } else if (item == isc_info_truncated) {
            // The buffer is full: there is more to read.
            waiting = true;
            break;
        }
    }
    waiting = waiting || !gotLineItem;
    result.timedOut = result.text.isEmpty() && waiting;
    result.finished = result.text.isEmpty() && !waiting;
    return result;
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
