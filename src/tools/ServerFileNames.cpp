#include "ServerFileNames.h"

#include "ServiceRunner.h"

#include "fb/Attachment.h"
#include "fb/FbError.h"

#include <QDir>
#include <QFile>

#include <ibase.h>

#include <cerrno>

namespace tools {

namespace {

QStringList loginParameters(const ServiceLogin& login)
{
    return {QStringLiteral("user_name=") + login.user, QStringLiteral("password=") + login.password};
}

QString connectionString(const QString& host, const QString& name)
{
    return host.isEmpty() ? name : host + QLatin1Char(':') + name;
}

// The database's file name in an isc_info_db_id answer, or nothing.
QString fileNameInDatabaseId(const QByteArray& answer)
{
    // The item, its length, the count of strings, then each string after its length byte: the
    // file's name as the server expanded it comes first.
    if (answer.size() < 5 || answer.at(0) != char(isc_info_db_id))
        return {};
    const int length = quint8(answer.at(4));
    if (answer.size() < 5 + length)
        return {};
    return QFile::decodeName(answer.mid(5, length));
}

ServerFileName unknown(const QString& reason)
{
    return {ServerFileName::State::Unknown, {}, reason};
}

// The file an I/O error names, when the engine names it by its absolute name.
QString absoluteFileOf(const fb::FbError& error, qint64 code)
{
    for (const QString& text : error.textArgumentsOf(code))
        if (QDir::isAbsolutePath(text))
            return text;
    return {};
}

} // namespace

ServerFileName DatabaseFileAtServer(const QString& name, const ServiceLogin& login)
{
    try {
        // A database that lingers is let go of at once: the run that asks may replace it next.
        fb::Attachment database = fb::Attachment::attach(connectionString(login.host, name),
                                                         loginParameters(login) << QStringLiteral("nolinger"));
        const QString file = fileNameInDatabaseId(database.rawInfo(QByteArray(1, char(isc_info_db_id))));
        database.detach();
        if (file.isEmpty())
            return unknown(QStringLiteral("the server gives no file name for the database"));
        return {ServerFileName::State::Found, file, {}};
    } catch (const fb::FbError& error) {
        // A file that is no database is named by its expanded name.
        if (error.hasGdsCode(isc_bad_db_format)) {
            if (const QString file = absoluteFileOf(error, isc_bad_db_format); !file.isEmpty())
                return {ServerFileName::State::Found, file, {}};
        }
        // No file to open there. (A server's answer does not carry the system's error number: a
        // file it may not open counts as none, which its caller writes as a new file only.)
        const int number = error.systemErrorNumber();
        if (error.hasGdsCode(isc_io_error) && error.hasGdsCode(isc_io_open_err) && (number == 0 || number == ENOENT))
            return {ServerFileName::State::Missing, {}, error.message().trimmed()};
        return unknown(error.message().trimmed());
    }
}

ServerFileName ServerWorkingFolder(const ServiceLogin& login)
{
    // The engine expands "." against its working folder and fails to read it as a database,
    // naming the folder it read.
    try {
        fb::Attachment::attach(connectionString(login.host, QStringLiteral(".")), loginParameters(login)).detach();
    } catch (const fb::FbError& error) {
        QString folder = absoluteFileOf(error, isc_io_error);
        if (folder.endsWith(QLatin1String("/."))) {
            folder.chop(2);
            return {ServerFileName::State::Found, folder.isEmpty() ? QStringLiteral("/") : folder, {}};
        }
        return unknown(error.message().trimmed());
    }
    return unknown(QStringLiteral("the server opened \".\" as a database"));
}

} // namespace tools
