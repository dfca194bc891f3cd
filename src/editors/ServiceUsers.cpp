/*
 * Lists, adds, changes and removes server users by attaching to the Firebird services manager,
 * sending one request and detaching. The four request calls go through withService, which turns a
 * thrown fb::FbError into an error result. The adding, changing and removing requests are read to
 * their end, while the list comes back as one binary block that parseUsers decodes. No state is
 * kept between calls: a ServiceLogin is passed in and each call makes its own attachment.
 */
#include "ServiceUsers.h"

#include "fb/ConnectionString.h"
#include "model/TjxDatabase.h"

#include "fb/FbError.h"
#include "fb/InfoReader.h"
#include "fb/ParameterBlock.h"
#include "fb/Service.h"

#include <QCoreApplication>

namespace editors {

namespace {

// Runs one request to its end: the server reports a refusal through the output query.
void runToEnd(fb::Service& service, const fb::ParameterBlock& request)
{
    service.start(request);
    // The text of the lines is dropped. Reading on until `finished` matters because returning
    // right after start() would let withService detach before a refusal had been reported.
    for (;;) {
        const fb::Service::OutputLine line = service.readLine(30);
        if (line.finished)
            return;
    }
}

// The password item is left out, not sent empty, when withPassword is false. The three name parts
// are sent even when empty, so a modify should be given the whole record and not just the changed
// part.
fb::ParameterBlock userRequest(char action, const model::TjxUserInfo& user, bool withPassword)
{
    fb::ParameterBlock request(action);
    request.addServiceString(isc_spb_sec_username, user.userName);
    if (withPassword)
        request.addServiceString(isc_spb_sec_password, user.password);
    request.addServiceString(isc_spb_sec_firstname, user.firstName);
    request.addServiceString(isc_spb_sec_middlename, user.middleName);
    request.addServiceString(isc_spb_sec_lastname, user.lastName);
    return request;
}

// Attach, work and detach share one try, so an FbError from any of them becomes the error result.
// What `work` returns is ignored; it must pass data out through its captures.
template <typename Work>
kito::Result<> withService(const ServiceLogin& login, Work work)
{
    try {
        fb::Service service = fb::Service::attach(login.host, login.user, login.password);
        work(service);
        service.detach();
        return {};
    } catch (const fb::FbError& error) {
        return kito::Error(error.message());
    }
}

QString cutAnswer()
{
    return QCoreApplication::translate("TUserManagerForm", "The server's list of users arrived incomplete.");
}

} // namespace

ServiceLogin ServiceLogin::of(const model::TjxDatabase& database)
{
    const fb::ConnectionString parsed = fb::ConnectionString::parse(database.settings().connectionString);
    ServiceLogin login;
    // With another protocol the host stays empty, which selects the local services manager.
    if (parsed.protocol == fb::ConnectionProtocol::Tcp)
        login.host = parsed.serverName();
    login.user = database.settings().userName;
    login.password = database.password();
    return login;
}

kito::Result<model::TjxUsersList> ServiceUsers::list(const ServiceLogin& login, const QString& only)
{
    // Declared outside the lambda because withService hands back only success or an error.
    QByteArray answer;
    const kito::Result<> ran = withService(login, [&](fb::Service& service) {
        fb::ParameterBlock request(isc_action_svc_display_user);
        if (!only.isEmpty())
            request.addServiceString(isc_spb_sec_username, only);
        service.start(request);
        // The users arrive in the answer to this query, so runToEnd is not used here. An answer
        // marked as truncated is refused by parseUsers rather than shown in part.
        answer = service.query(QByteArray(1, char(isc_info_svc_get_users)), 65000);
    });
    if (!ran)
        return ran.error();
    return parseUsers(answer);
}

kito::Result<> ServiceUsers::add(const ServiceLogin& login, const model::TjxUserInfo& user)
{
    return withService(login, [&](fb::Service& service) {
        runToEnd(service, userRequest(isc_action_svc_add_user, user, true));
    });
}

kito::Result<> ServiceUsers::modify(const ServiceLogin& login, const model::TjxUserInfo& user)
{
    return withService(login, [&](fb::Service& service) {
        runToEnd(service, userRequest(isc_action_svc_modify_user, user, !user.password.isEmpty()));
    });
}

kito::Result<> ServiceUsers::remove(const ServiceLogin& login, const QString& name)
{
    return withService(login, [&](fb::Service& service) {
        fb::ParameterBlock request(isc_action_svc_delete_user);
        request.addServiceString(isc_spb_sec_username, name);
        runToEnd(service, request);
    });
}

bool ServiceUsers::keepsName(const QString& name)
{
    if (name.isEmpty())
        return false;
    // Plain ASCII ranges: QChar::isUpper would also accept letters such as "É". "APP_1" passes;
    // "Bob" and "JOHN DOE" do not.
    for (const QChar c : name)
        if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'$'))
            return false;
    return true;
}

kito::Result<model::TjxUsersList> ServiceUsers::parseUsers(const QByteArray& answer)
{
    model::TjxUsersList users;
    // The answer starts with a tag byte and a two-byte length, hence the minimum of 3 bytes. The
    // empty test comes first because at(0) needs a byte.
    if (answer.isEmpty() || static_cast<unsigned char>(answer.at(0)) != isc_info_svc_get_users || answer.size() < 3)
        return kito::Error(cutAnswer());
    // Lengths are unsigned: a damaged answer cannot send the reading backwards.
    const auto length = qsizetype(fb::InfoReader::unsignedLittleEndian(answer.constData() + 1, 2));
    qsizetype position = 3;
    if (length > answer.size() - position)
        return kito::Error(cutAnswer());
    const qsizetype end = position + length;
    model::TjxUserInfo current;
    bool open = false;
    // The block has no end mark for a user: a user is complete when the next name arrives or the
    // block ends. Values met before the first name are discarded here, since `open` is still
    // false.
    auto flush = [&] {
        if (open)
            users.append(current.userName, current);
        current = {};
        open = false;
    };
    while (position < end) {
        const auto item = static_cast<unsigned char>(answer.at(position++));
        switch (item) {
        case isc_spb_sec_userid:
        case isc_spb_sec_groupid:
        case isc_spb_sec_admin:
            // These numbers are not kept, but their four bytes must be inside the block before
            // they are stepped over, so that `position` never passes `end`.
            if (end - position < 4)
                return kito::Error(cutAnswer());
            position += 4;
            break;
        case isc_spb_sec_username:
        case isc_spb_sec_password:
        case isc_spb_sec_groupname:
        case isc_spb_sec_firstname:
        case isc_spb_sec_middlename:
        case isc_spb_sec_lastname: {
            // A text item is a two-byte length and its bytes: after the item byte, "BOB" takes 03
            // 00 and three more bytes. Both the length and the text are checked against `end`, so
            // an item cannot run into the bytes behind the block.
            if (end - position < 2)
                return kito::Error(cutAnswer());
            const auto size = qsizetype(fb::InfoReader::unsignedLittleEndian(answer.constData() + position, 2));
            position += 2;
            if (end - position < size)
                return kito::Error(cutAnswer());
            const QString text = QString::fromUtf8(answer.constData() + position, size).trimmed();
            position += size;
            // A password item falls through this chain: it is read past but not stored.
            if (item == isc_spb_sec_username) {
                flush();
                current.userName = text;
                open = true;
            } else if (item == isc_spb_sec_firstname) {
                current.firstName = text;
            } else if (item == isc_spb_sec_middlename) {
                current.middleName = text;
            } else if (item == isc_spb_sec_lastname) {
                current.lastName = text;
            } else if (item == isc_spb_sec_groupname) {
                current.groupName = text;
            }
            break;
        }
        // The size of an unknown item is unknown too, so nothing after it could be read reliably.
        default: return kito::Error(cutAnswer());
        }
    }
    // The last user has no following name to store it.
    flush();
    if (end < answer.size() && static_cast<unsigned char>(answer.at(end)) == isc_info_truncated)
        return kito::Error(cutAnswer());
    return users;
}

} // namespace editors
