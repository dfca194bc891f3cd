/*
 * Holds one connection to the services manager and reads the answers of a task running there. The
 * handle has a single owner: attach() obtains it, a move hands it over, and detach() or the
 * destructor gives it up. After start() a caller polls with the read methods, each of which sends
 * one query and passes the raw answer to a parser that tells "nothing yet" from "finished". The
 * parsers work on bytes alone and need no connection. The limbo items gathered from such answers
 * are then decoded into transactions by a separate step.
 */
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
    // An empty user name or password is left out of the block altogether, instead of being sent as
    // a value of length zero.
    if (!user.isEmpty())
        spb.addString(isc_spb_user_name, user);
    if (!password.isEmpty())
        spb.addString(isc_spb_password, password);
    const QByteArray name = serviceManagerName(host).toUtf8();
    Service service;
    ISC_STATUS_ARRAY status;
    // Declared after the service object, so if the check below throws, this guard ends before the
    // service's destructor runs.
    const ClientLibrary::EngineCall call;
    ClientLibrary::api().serviceAttach(status, static_cast<unsigned short>(name.size()), name.constData(),
                                       &service.m_handle, static_cast<unsigned short>(spb.size()), spb.data());
    FbError::check(status);
    return service;
}

QString Service::serviceManagerName(const QString& host)
{
    const QString manager = QStringLiteral("service_mgr");
    // The host "db1" gives "db1:service_mgr"; an empty host gives the bare manager name.
    return host.isEmpty() ? manager : host + QLatin1Char(':') + manager;
}

Service::~Service()
{
    // A handle of 0 marks an object that was moved from or already detached, so a session is not
    // detached twice. After the library's shutdown no call is made into it.
    if (!m_handle || ClientLibrary::isShutDown())
        return;
    ISC_STATUS_ARRAY status;
    {
        const ClientLibrary::EngineCall call;
        ClientLibrary::api().serviceDetach(status, &m_handle);
    }
    // A destructor must not throw, so a failure is only logged; a caller who needs to know about
    // it calls detach() first.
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
        // The present handle moves into a temporary, whose destructor detaches it at the end of
        // this block. Overwriting the handle directly would leave the old session attached. The
        // test for self-assignment keeps an object from detaching its own session.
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
    {
        const ClientLibrary::EngineCall call;
        ClientLibrary::api().serviceDetach(status, &m_handle);
    }
    // Unlike the destructor, this reports a failure by throwing. The line that clears the handle
    // is then not reached.
    FbError::check(status);
    m_handle = 0;
}

void Service::start(const ParameterBlock& request)
{
    ISC_STATUS_ARRAY status;
    // The request runs in a thread the engine starts here.
    const ClientLibrary::EngineCall call;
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
    // The buffer comes back at its full size, zeros behind the answer included, so a parser has to
    // stop at isc_info_end and cannot take the size as the length of the answer. The sizes are
    // passed as unsigned short, so bufferSize must not exceed 65535.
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
    // The count takes two bytes, low byte first, and is followed by the number itself: 5 seconds
    // give 4 0 5 0 0 0 behind the item code.
    send.append(char(4)).append(char(0));
    for (int shift = 0; shift < 32; shift += 8)
        send.append(static_cast<char>((static_cast<quint32>(timeoutSeconds) >> shift) & 0xFF));
    return send;
}

// The value of the counted cluster whose item byte was just read at `position` - 1; false (and
// nothing read) when the answer ends inside it.
bool readCounted(const QByteArray& answer, qsizetype& position, QByteArray& value)
{
    if (position + 2 > answer.size())
        return false;
    // Unsigned: a length is never negative, whatever the answer holds.
    const auto length = qsizetype(InfoReader::unsignedLittleEndian(answer.constData() + position, 2));
    // The first check guarantees that the two length bytes are there, so the subtraction cannot go
    // below zero. On failure neither position nor value has been changed.
    if (length > answer.size() - position - 2)
        return false;
    value = answer.mid(position + 2, length);
    position += 2 + length;
    return true;
}

} // namespace

Service::OutputLine Service::readLine(int timeoutSeconds)
{
    // One line is asked for here, while readChunk() asks for as much output as fits. Both answers
    // have the same layout and share one parser.
    return parseLineAnswer(query(timeoutItem(timeoutSeconds), QByteArray(1, isc_info_svc_line), 32000));
}

Service::OutputLine Service::readChunk(int timeoutSeconds)
{
    return parseLineAnswer(query(timeoutItem(timeoutSeconds), QByteArray(1, isc_info_svc_to_eof), 32000));
}

// Text in the answer sets neither flag. An empty line item followed by isc_info_end means
// finished, and an empty one followed by a timeout or not-ready flag means timed out.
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
            // When the cluster is cut short, gotLineItem stays false, so the answer counts as
            // waiting and not as the end of the output.
            if (!readCounted(answer, position, result.bytes))
                break;
            result.text = QString::fromUtf8(result.bytes);
            gotLineItem = true;
        } else if (item == isc_info_svc_timeout || item == isc_info_data_not_ready) {
            waiting = true;
        } else if (item == isc_info_truncated) {
            // The buffer is full: there is more to read.
            waiting = true;
            break;
        }
    }
    // An answer without any line item says nothing about the end, so it too counts as waiting.
    waiting = waiting || !gotLineItem;
    result.timedOut = result.text.isEmpty() && waiting;
    result.finished = result.text.isEmpty() && !waiting;
    return result;
}

Service::LimboChunk Service::readLimboChunk(int timeoutSeconds)
{
    // "Running" is asked first: when it answers no, the limbo item that follows holds all that
    // is left, so an empty one ends the list.
    QByteArray items;
    items.append(static_cast<char>(isc_info_svc_running)).append(static_cast<char>(isc_info_svc_limbo_trans));
    return parseLimboAnswer(query(timeoutItem(timeoutSeconds), items, 32000));
}

Service::LimboChunk Service::parseLimboAnswer(const QByteArray& answer)
{
    LimboChunk result;
    // These starting values make an answer that lacks the running item count as unfinished.
    bool running = true;
    bool gotRunning = false;
    bool waiting = false;
    qsizetype position = 0;
    while (position < answer.size()) {
        const auto item = static_cast<unsigned char>(answer.at(position++));
        if (item == isc_info_end)
            break;
        if (item == isc_info_svc_running) {
            if (position + 4 > answer.size()) {
                waiting = true; // a cut answer is never the end
                break;
            }
            // The running state is a bare 4-byte number without a length, so it is read directly
            // and not through readCounted().
            running = InfoReader::littleEndian(answer.constData() + position, 4) != 0;
            gotRunning = true;
            position += 4;
        } else if (item == isc_info_svc_limbo_trans) {
            QByteArray items;
            if (!readCounted(answer, position, items)) {
                waiting = true; // a cut answer is never the end
                break;
            }
            result.items += items;
        } else if (item == isc_info_svc_timeout || item == isc_info_data_not_ready || item == isc_info_truncated) {
            waiting = true;
            if (item == isc_info_truncated)
                break;
        } else {
            // The length of an unknown item cannot be told, so the bytes behind it cannot be
            // interpreted. What was read before is kept.
            break;
        }
    }
    // All four conditions are needed. A task that has stopped but still delivered items is not
    // finished yet: the caller takes them and asks again, and the empty answer that follows ends
    // the list.
    result.finished = gotRunning && !running && !waiting && result.items.isEmpty();
    return result;
}

namespace {

LimboState limboState(unsigned char code)
{
    switch (code) {
    case isc_spb_tra_state_limbo: return LimboState::Limbo;
    case isc_spb_tra_state_commit: return LimboState::Committed;
    case isc_spb_tra_state_rollback: return LimboState::RolledBack;
    default: return LimboState::Unknown;
    }
}

// A code outside the two cases gives Unknown, while None stays in a transaction for which no
// advice item came at all.
LimboAdvice limboAdvice(unsigned char code)
{
    switch (code) {
    case isc_spb_tra_advise_commit: return LimboAdvice::Commit;
    case isc_spb_tra_advise_rollback: return LimboAdvice::Rollback;
    default: return LimboAdvice::Unknown;
    }
}

} // namespace

// On an error the list returns at once with the transactions decoded so far, the last of which may
// lack some of its partner data.
LimboList Service::decodeLimboItems(const QByteArray& items)
{
    // Each transaction opens with its number; the partner items of a multi-database one follow,
    // each partner opening with its host site or its number, then the advice.
    LimboList list;
    qsizetype position = 0;
    // Tells whether that many bytes are left. The integer reader below does not check this itself,
    // so each use of it must come after a successful test.
    auto need = [&](qsizetype count) { return position + count <= items.size(); };
    // Unsigned: a number is never negative, whatever its width.
    auto integer = [&](qsizetype count) {
        quint64 value = 0;
        for (qsizetype i = 0; i < count; ++i)
            value |= quint64(static_cast<unsigned char>(items.at(position + i))) << (8 * i);
        position += count;
        return value;
    };
    // Gives the partner that the next detail belongs to, opening one if the transaction has none
    // yet. It needs a transaction in the list, which the check at the top of the loop ensures.
    auto partner = [&list]() -> LimboPartner& {
        LimboTransaction& transaction = list.transactions.last();
        if (transaction.partners.isEmpty())
            transaction.partners.append(LimboPartner{});
        return transaction.partners.last();
    };
    while (position < items.size()) {
        const auto item = static_cast<unsigned char>(items.at(position++));
        if (item == isc_info_end)
            break;
        const bool opens = item == isc_spb_single_tra_id || item == isc_spb_multi_tra_id
                           || item == isc_spb_single_tra_id_64 || item == isc_spb_multi_tra_id_64;
        // The later branches use the last transaction without testing for one, so an item that
        // belongs to a transaction must not get past this point while the list is empty.
        if (!opens && list.transactions.isEmpty()) {
            list.error = QStringLiteral("The limbo list starts with item %1 instead of a transaction number.").arg(item);
            return list;
        }
        // The bytes that must follow the item code: the whole number for ids, state and advice,
        // but only the two-byte length for the texts, whose content is checked separately.
        const qsizetype width = [item]() -> qsizetype {
            switch (item) {
            case isc_spb_single_tra_id: case isc_spb_multi_tra_id: case isc_spb_tra_id: return 4;
            case isc_spb_single_tra_id_64: case isc_spb_multi_tra_id_64: case isc_spb_tra_id_64: return 8;
            case isc_spb_tra_state: case isc_spb_tra_advise: return 1;
            case isc_spb_tra_host_site: case isc_spb_tra_remote_site: case isc_spb_tra_db_path: return 2;
            default: return -1;
            }
        }();
        if (width < 0 || !need(width)) {
            list.error = width < 0 ? QStringLiteral("The limbo list holds the unknown item %1.").arg(item)
                                   : QStringLiteral("The limbo list ends inside item %1.").arg(item);
            return list;
        }
        if (opens) {
            LimboTransaction transaction;
            transaction.multiDatabase = item == isc_spb_multi_tra_id || item == isc_spb_multi_tra_id_64;
            transaction.id = integer(width);
            list.transactions.append(transaction);
        } else if (item == isc_spb_tra_id || item == isc_spb_tra_id_64) {
            LimboTransaction& transaction = list.transactions.last();
            // A number fills the partner that a host site has just opened, and opens a new one if
            // the last already has its number. Host A, 7, host B, 9 gives the partners A/7 and
            // B/9; 7 and 9 without hosts also give two.
            if (transaction.partners.isEmpty() || transaction.partners.last().transactionId != 0)
                transaction.partners.append(LimboPartner{});
            transaction.partners.last().transactionId = integer(width);
        } else if (item == isc_spb_tra_state) {
            partner().state = limboState(static_cast<unsigned char>(integer(1)));
        } else if (item == isc_spb_tra_advise) {
            list.transactions.last().advice = limboAdvice(static_cast<unsigned char>(integer(1)));
        } else {
            const auto length = static_cast<qsizetype>(integer(2));
            // The first check covered only the length field. A text announced as 20 bytes with 12
            // left ends the decoding here.
            if (!need(length)) {
                list.error = QStringLiteral("The limbo list ends inside item %1.").arg(item);
                return list;
            }
            const QString text = QString::fromUtf8(items.mid(position, length));
            position += length;
            if (item == isc_spb_tra_host_site) {
                LimboTransaction& transaction = list.transactions.last();
                // A second host site means a new partner, since the last one already has its own.
                if (transaction.partners.isEmpty() || !transaction.partners.last().hostSite.isEmpty())
                    transaction.partners.append(LimboPartner{});
                transaction.partners.last().hostSite = text;
            } else if (item == isc_spb_tra_remote_site) {
                partner().remoteSite = text;
            } else {
                partner().databasePath = text;
            }
        }
    }
    return list;
}

QString Service::queryText(char item)
{
    InfoReader reader(query(QByteArray(1, item)));
    // The comparison needs the cast: item() lies between 0 and 255, while a plain char may be
    // negative. If the item does not occur, the result is an empty string.
    while (reader.next())
        if (reader.item() == static_cast<unsigned char>(item))
            return QString::fromUtf8(reader.value());
    return {};
}

QStringList Service::readOutput()
{
    QStringList lines;
    // Each round sends a new query, and the collected lines are returned at the first answer that
    // brings no text.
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
