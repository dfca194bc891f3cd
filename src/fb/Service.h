#pragma once
// A connection to a server's services manager, move-only: attach, start a request (backup,
// restore, statistics, validation, users), read its output. Detaches in its destructor.
#include "fb/LimboTransaction.h"
#include "fb/ParameterBlock.h"

#include <ibase.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace fb {

class Service {
public:
    // host empty: the local (embedded) services manager; "host" or "host/port" otherwise.
    static Service attach(const QString& host, const QString& user, const QString& password);
    static QString serviceManagerName(const QString& host);

    Service() = default;
    ~Service();
    Service(Service&& other) noexcept;
    Service& operator=(Service&& other) noexcept;
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    bool isAttached() const { return m_handle != 0; }
    void detach();

    // The request starts with its action byte (isc_action_svc_...), then its items.
    void start(const ParameterBlock& request);
    // Raw isc_service_query answer for the requested items.
    QByteArray query(const QByteArray& items, int bufferSize = 32000);
    // The same with send items (such as isc_info_svc_timeout and its value).
    QByteArray query(const QByteArray& sendItems, const QByteArray& items, int bufferSize);
    // One text item such as isc_info_svc_server_version.
    QString queryText(char item);
    // The output of the running request, line by line, until the server has no more.
    QStringList readOutput();

    struct OutputLine {
        QString text;
        // The same as the server sent it; a chunk may end inside a character.
        QByteArray bytes;
        // The request has ended: no line came and none will come.
        bool finished = false;
        // No line was ready within the wait; ask again.
        bool timedOut = false;
    };
    // One line of the running request's output, waiting at most `timeoutSeconds` for it, so that
    // the caller never blocks without end. A request that ended with an error throws its FbError.
    OutputLine readLine(int timeoutSeconds);
    // As much output as is ready (many lines, the last one possibly cut), waiting at most
    // `timeoutSeconds` for the buffer to fill; fewer round trips than readLine for long output.
    OutputLine readChunk(int timeoutSeconds);
    // The server's answer to one line or chunk query, parsed (exposed for tests).
    static OutputLine parseLineAnswer(const QByteArray& answer);

    // The limbo list of a running repair request with isc_spb_rpr_list_limbo_trans: the item
    // bytes of one answer, waiting at most `timeoutSeconds`. `finished` once the list is complete.
    struct LimboChunk {
        QByteArray items;
        bool finished = false;
    };
    LimboChunk readLimboChunk(int timeoutSeconds);
    static LimboChunk parseLimboAnswer(const QByteArray& answer);
    // Decodes the limbo items (all chunks of one request, joined).
    static LimboList decodeLimboItems(const QByteArray& items);

private:
    isc_svc_handle m_handle = 0;
};

} // namespace fb
