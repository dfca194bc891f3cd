#include "fb/FbError.h"
#include "fb/LoginRefusal.h"

#include "fb/ClientLibrary.h"

#include <QRegularExpression>
#include <QStringList>
#include <cstring>
#include <vector>

namespace fb {

namespace {

// Walks the clusters of a status vector and collects the error codes up to the first warning.
QList<qint64> collectGdsCodes(const ISC_STATUS* status)
{
    QList<qint64> codes;
    for (const ISC_STATUS* item = status; *item != isc_arg_end;) {
        const ISC_STATUS kind = item[0];
        if (kind == isc_arg_warning)
            break;
        if (kind == isc_arg_gds)
            codes << item[1];
        item += kind == isc_arg_cstring ? 3 : 2;
    }
    return codes;
}

// The texts that follow each error code of the vector, up to the first warning.
QList<std::pair<qint64, QStringList>> collectTextArguments(const ISC_STATUS* status)
{
    QList<std::pair<qint64, QStringList>> clusters;
    for (const ISC_STATUS* item = status; *item != isc_arg_end;) {
        const ISC_STATUS kind = item[0];
        if (kind == isc_arg_warning)
            break;
        if (kind == isc_arg_gds)
            clusters.append(std::pair<qint64, QStringList>(qint64(item[1]), QStringList()));
        else if (!clusters.isEmpty() && kind == isc_arg_string)
            clusters.last().second << QString::fromUtf8(reinterpret_cast<const char*>(item[1]));
        else if (!clusters.isEmpty() && kind == isc_arg_cstring)
            clusters.last().second << QString::fromUtf8(reinterpret_cast<const char*>(item[2]), int(item[1]));
        item += kind == isc_arg_cstring ? 3 : 2;
    }
    return clusters;
}

// The first error number of the operating system the vector gives, or 0.
int firstSystemError(const ISC_STATUS* status)
{
    for (const ISC_STATUS* item = status; *item != isc_arg_end;) {
        const ISC_STATUS kind = item[0];
        if (kind == isc_arg_warning)
            break;
        if (kind == isc_arg_unix)
            return int(item[1]);
        item += kind == isc_arg_cstring ? 3 : 2;
    }
    return 0;
}

// The bytes of the vector's texts: a message holds its own words and at most these.
size_t textBytes(const ISC_STATUS* status)
{
    size_t bytes = 0;
    for (const ISC_STATUS* item = status; *item != isc_arg_end;) {
        const ISC_STATUS kind = item[0];
        if (kind == isc_arg_cstring)
            bytes += size_t(item[1]);
        else if (kind == isc_arg_string || kind == isc_arg_interpreted || kind == isc_arg_sql_state)
            bytes += std::strlen(reinterpret_cast<const char*>(item[1]));
        item += kind == isc_arg_cstring ? 3 : 2;
    }
    return bytes;
}

// One part per message of the vector; each call of interpret formats the message the cursor
// stands on and moves past it. The buffer holds the longest message whole: one line of the
// server (the procedures a call came through) can pass a thousand bytes, and interpret cuts
// what does not fit.
QList<FbError::MessagePart> interpretMessage(const ClientApi& api, const ISC_STATUS* status)
{
    QList<FbError::MessagePart> parts;
    const ISC_STATUS* cursor = status;
    std::vector<char> buffer(1024 + textBytes(status));
    for (;;) {
        const qint64 code = cursor[0] == isc_arg_gds ? qint64(cursor[1]) : 0;
        if (api.interpret(buffer.data(), unsigned(buffer.size()), &cursor) <= 0)
            break;
        parts.append({code, QString::fromUtf8(buffer.data())});
    }
    return parts;
}

QString joined(const QList<FbError::MessagePart>& parts)
{
    QStringList lines;
    for (const FbError::MessagePart& part : parts)
        lines << part.text;
    return lines.join(QLatin1Char('\n'));
}

} // namespace

FbError::FbError(const QString& message)
    : FbError({MessagePart{0, message}}, 0, {}, {})
{
}

FbError::FbError(QList<MessagePart> parts, int sqlCode, QList<qint64> gdsCodes, QString sqlState)
    : kito::Error(joined(parts))
    , m_sqlCode(sqlCode)
    , m_gdsCodes(std::move(gdsCodes))
    , m_sqlState(std::move(sqlState))
    , m_position(parsePosition(message()))
    , m_parts(std::move(parts))
{
}

FbError FbError::atStatementPosition(const QString& message)
{
    return FbError({{StatementPosition, message}}, 0, {}, {});
}

FbError FbError::withMessage(const QString& text) const
{
    const QString head = message() + QLatin1Char('\n');
    QList<MessagePart> parts = m_parts;
    if (text.startsWith(head))
        parts.append({0, text.mid(head.size())});
    else
        parts = {{0, text}};
    FbError error(parts, m_sqlCode, m_gdsCodes, m_sqlState);
    error.m_arguments = m_arguments;
    error.m_systemError = m_systemError;
    return error;
}

void FbError::check(const ISC_STATUS* status)
{
    if (failed(status))
        throw fromStatus(status);
}

FbError FbError::fromStatus(const ISC_STATUS* status)
{
    const ClientApi& api = ClientLibrary::api();
    char state[FB_SQLSTATE_SIZE] = {};
    api.sqlState(state, status);
    FbError error(interpretMessage(api, status), api.sqlCode(status), collectGdsCodes(status),
                  QString::fromLatin1(state));
    for (auto& [code, texts] : collectTextArguments(status))
        error.m_arguments.append({code, std::move(texts)});
    error.m_systemError = firstSystemError(status);
    return error;
}

QStringList FbError::textArgumentsOf(qint64 code) const
{
    for (const Arguments& arguments : m_arguments)
        if (arguments.code == code)
            return arguments.texts;
    return {};
}

ErrorPosition FbError::parsePosition(const QString& message)
{
    static const QRegularExpression lineAndColumn(QStringLiteral("\\bline\\s+(-?\\d+)\\s*,\\s*(?:column|char)\\s+(-?\\d+)"),
                                                  QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression charOnly(QStringLiteral("\\bchar\\s+(-?\\d+)"),
                                             QRegularExpression::CaseInsensitiveOption);
    ErrorPosition position;
    if (const auto match = lineAndColumn.match(message); match.hasMatch()) {
        position.line = match.captured(1).toInt();
        position.column = match.captured(2).toInt();
    } else if (const auto bare = charOnly.match(message); bare.hasMatch()) {
        // Old servers counted characters of a one-line statement.
        position.line = 1;
        position.column = bare.captured(1).toInt();
    }
    return position;
}

bool FbError::isConnectionLost() const
{
    static const QList<qint64> lostCodes = {isc_network_error, isc_net_read_err,    isc_net_write_err,
                                            isc_lost_db_connection, isc_shutdown,  isc_att_shutdown,
                                            isc_conn_lost,     isc_bad_db_handle};
    for (const qint64 code : m_gdsCodes)
        if (lostCodes.contains(code))
            return true;
    return false;
}

bool FbError::isInUse() const
{
    return hasGdsCode(isc_obj_in_use);
}

bool IsLoginRefused(const FbError& error)
{
    return error.hasGdsCode(isc_login);
}

} // namespace fb
