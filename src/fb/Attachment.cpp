/*
 * Opens, creates, queries and closes one database through the Firebird client library. attach,
 * create and createByStatement follow one path: prepare the bytes, make the call, check its
 * status, take the interface with holdInterface, then let adoptConnection set the character set
 * and dialect, and report to the trace. That order matters, because adoptConnection asks the
 * server through the handle that holdInterface obtains. Later calls work on the interface or on
 * the handle derived from it.
 */
#include "fb/Attachment.h"
#include "fb/Trace.h"

#include "fb/ClientInterfaces.h"
#include "fb/ClientLibrary.h"
#include "fb/FbError.h"
#include "fb/InfoReader.h"
#include "fb/ParameterBlock.h"
#include "fb/Transaction.h"

#include <QDebug>
#include <QFile>
#include <QRegularExpression>
#include <utility>

namespace fb {

namespace {

// The pointer reaches into the block's own data, so the block must outlive the call that gets it.
const unsigned char* dpbBytes(const ParameterBlock& block)
{
    return reinterpret_cast<const unsigned char*>(block.data());
}

QString characterSetOf(const QStringList& parameters)
{
    for (const QString& line : parameters) {
        // Case and blanks around the name do not count, and the first matching line wins: "
        // LC_CTYPE = UTF8" gives "UTF8". The value is everything after the first equals sign.
        const QString name = line.section(QLatin1Char('='), 0, 0).trimmed().toLower();
        if (name == QLatin1String("lc_ctype") || name == QLatin1String("isc_dpb_lc_ctype"))
            return line.section(QLatin1Char('='), 1).trimmed();
    }
    return {};
}

// A CREATE DATABASE statement as the client library's preparser reads it, which knows no
// comments: each comment becomes blanks. blanked is the same text with the insides of its
// literals blanked too, to search clauses in; the file name's literal spans literalStart up to
// literalEnd.
struct CreateStatementText {
    QString sent;
    QString blanked;
    qsizetype literalStart = -1;
    qsizetype literalEnd = -1;
};

// Each blanked character is replaced by exactly one blank, so a position found in one of the two
// texts is valid in the other and in the statement. clauseCharset and encodeCreateStatement depend
// on this.
CreateStatementText readCreateStatement(const QString& statement)
{
    CreateStatementText text{statement, statement};
    qsizetype i = 0;
    while (i < statement.size()) {
        const QChar c = statement.at(i);
        const QChar next = i + 1 < statement.size() ? statement.at(i + 1) : QChar();
        qsizetype end = i + 1;
        if (c == u'\'' || c == u'"') {
            // In 'a''b' the search stops at 2, sees the quote at 3 and goes on from 4 to the real
            // end at 5, so end becomes 6.
            end = statement.indexOf(c, i + 1);
            // A doubled quote stays inside.
            while (end >= 0 && end + 1 < statement.size() && statement.at(end + 1) == c)
                end = statement.indexOf(c, end + 2);
            // A literal without a closing quote runs to the end of the statement.
            end = end < 0 ? statement.size() : end + 1;
            for (qsizetype j = i + 1; j + 1 < end; ++j)
                text.blanked[j] = u' ';
            // The first literal is taken as the file name; later ones, such as a user name, leave
            // the span alone.
            if (text.literalEnd < 0) {
                text.literalStart = i;
                text.literalEnd = end;
            }
        } else if ((c == u'/' && next == u'*') || (c == u'-' && next == u'-')) {
            const bool block = c == u'/';
            end = statement.indexOf(block ? QStringLiteral("*/") : QStringLiteral("\n"), i + 2);
            end = end < 0 ? statement.size() : end + (block ? 2 : 0);
            for (qsizetype j = i; j < end; ++j)
                text.sent[j] = text.blanked[j] = u' ';
        }
        i = end;
    }
    return text;
}

// The character set a clause of the statement names: "SET NAMES 'cs'" or "DEFAULT CHARACTER SET cs".
QString clauseCharset(const CreateStatementText& text, const QString& pattern)
{
    // Matching on the blanked text keeps words inside literals and comments from passing for a
    // clause. For SET NAMES 'utf8' the pattern meets only quotes and blanks; the value is then cut
    // from the sent text at the same place and becomes UTF8.
    const QRegularExpressionMatch match =
        QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption).match(text.blanked);
    if (!match.hasMatch())
        return {};
    return text.sent.mid(match.capturedStart(1), match.capturedLength(1)).remove(u'\'').trimmed().toUpper();
}

// The statement's text in its character set, and the file name as the file system spells it:
// the server takes the name's bytes for a name of its own system, whatever the attachment's
// character set.
QByteArray encodeCreateStatement(const CreateStatementText& text, const TextCodec& codec)
{
    if (text.literalEnd < 0)
        return codec.encodeStatement(text.sent);
    const qsizetype length = text.literalEnd - text.literalStart;
    // Refused for a character the set cannot hold, told at its place in the whole text.
    codec.encodeStatement(QString(text.sent).replace(text.literalStart, length, QString(length, u'x')));
    // The literal's quotes go through encodeName together with the name.
    return codec.encodeStatement(text.sent.left(text.literalStart))
           + QFile::encodeName(text.sent.mid(text.literalStart, length))
           + codec.encodeStatement(text.sent.mid(text.literalEnd));
}

} // namespace

Attachment::~Attachment()
{
    // After the library's shutdown every attachment is closed already.
    if (!m_interface || ClientLibrary::isShutDown())
        return;
    Status status;
    {
        // The inner block ends this EngineCall before the status is examined; the failure branch
        // opens its own.
        const ClientLibrary::EngineCall call;
        m_interface->detach(status.get());
    }
    // A destructor cannot report: a failed detach (lost connection) only gives the reference
    // back, which closes what is left.
    if (status.failed()) {
        qWarning() << "detaching" << m_database << "failed:" << status.error().message();
        const ClientLibrary::EngineCall call;
        releaseInterface(m_interface);
    }
}

// The source is left with no interface and a zero handle, so its destructor has nothing to detach.
Attachment::Attachment(Attachment&& other) noexcept
    : m_interface(std::exchange(other.m_interface, nullptr))
    , m_handle(std::exchange(other.m_handle, 0))
    , m_codec(other.m_codec)
    , m_dialect(other.m_dialect)
    , m_database(std::move(other.m_database))
{
}

Attachment& Attachment::operator=(Attachment&& other) noexcept
{
    if (this != &other) {
        // The previous attachment moves into a local whose destructor detaches it at the end of
        // this block, after the new one has been taken over.
        Attachment old(std::move(*this));
        m_interface = std::exchange(other.m_interface, nullptr);
        m_handle = std::exchange(other.m_handle, 0);
        m_codec = other.m_codec;
        m_dialect = other.m_dialect;
        m_database = std::move(other.m_database);
    }
    return *this;
}

void Attachment::holdInterface(Firebird::IAttachment* opened)
{
    // Stored before the handle is requested: if that request fails, the exception leaves an object
    // that owns the reference, and its destructor detaches it.
    m_interface = opened;
    ISC_STATUS_ARRAY status;
    ClientLibrary::api().databaseHandle(status, &m_handle, opened);
    FbError::check(status);
}

void Attachment::forgetInterface() noexcept
{
    // A successful detach or drop has already consumed the counted reference, so releasing it here
    // would be once too often.
    m_interface = nullptr;
    m_handle = 0;
}

namespace {

// The attach parameters a trace report shows: every line but the password's.
QString connectReport(const QString& database, const QStringList& parameters)
{
    QStringList lines{database};
    for (const QString& line : parameters)
        if (!line.trimmed().startsWith(QLatin1String("password"), Qt::CaseInsensitive))
            lines << line;
    return lines.join(QLatin1Char('\n'));
}

} // namespace

Attachment Attachment::attach(const QString& database, const QStringList& parameters)
{
    // The client library gets bare pointers into this block and the encoded name, so both must
    // live until the call returns.
    const ParameterBlock dpb = ParameterBlock::databaseParameters(parameters);
    const QByteArray name = database.toUtf8();
    // Declared outside the block, so that when holdInterface throws, the EngineCall is gone before
    // this object's destructor makes its own.
    Attachment attachment;
    {
        Status status;
        const ClientLibrary::EngineCall call;
        Firebird::IProvider* provider = ClientLibrary::master()->getDispatcher();
        Firebird::IAttachment* opened = provider->attachDatabase(
            status.get(), name.constData(), static_cast<unsigned>(dpb.size()), dpbBytes(dpb));
        // Released before the check, which throws on failure and would otherwise leave the
        // provider's reference held.
        provider->release();
        status.check();
        attachment.holdInterface(opened);
    }
    attachment.adoptConnection(database, parameters);
    trace::report(TraceOperation::Connect, [&] { return connectReport(database, parameters); });
    return attachment;
}

Attachment Attachment::create(const QString& database, const QStringList& parameters, int pageSize,
                              const QString& defaultCharset, int dialect)
{
    ParameterBlock dpb = ParameterBlock::databaseParameters(parameters);
    if (pageSize > 0)
        dpb.addInteger(isc_dpb_page_size, pageSize);
    if (!defaultCharset.isEmpty())
        dpb.addString(isc_dpb_set_db_charset, defaultCharset);
    // The first item sets the dialect of this connection, the second the one stored in the new
    // database.
    dpb.addInteger(isc_dpb_sql_dialect, dialect);
    dpb.addInteger(isc_dpb_set_db_sql_dialect, dialect);
    const QByteArray name = database.toUtf8();
    Attachment attachment;
    {
        Status status;
        const ClientLibrary::EngineCall call;
        Firebird::IProvider* provider = ClientLibrary::master()->getDispatcher();
        Firebird::IAttachment* created = provider->createDatabase(
            status.get(), name.constData(), static_cast<unsigned>(dpb.size()), dpbBytes(dpb));
        provider->release();
        status.check();
        attachment.holdInterface(created);
    }
    attachment.adoptConnection(database, parameters);
    trace::report(TraceOperation::Connect, [&] { return connectReport(database, parameters); });
    return attachment;
}

Attachment Attachment::createByStatement(const QString& statement, int dialect, const QStringList& parameters)
{
    CreateStatementText text = readCreateStatement(statement);
    // The statement's own clause is read first; the requested set is used only when this is empty
    // and there is a file name to put the clause behind.
    QString connectionCharset = clauseCharset(text, QStringLiteral("\\bSET\\s+NAMES\\s+('[^']*')"));
    const QString requested = characterSetOf(parameters);
    if (connectionCharset.isEmpty() && !requested.isEmpty() && text.literalEnd > 0) {
        static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9_$]+$"));
        // The name is spliced into the statement between quotes, so anything but letters, digits,
        // _ and $ is refused before the statement is sent.
        if (!name.match(requested).hasMatch())
            throw FbError(QStringLiteral("Not a character set: %1").arg(requested));
        // Next to the file name, where the preparser reads it whatever the other clauses are.
        text.sent.insert(text.literalEnd, QStringLiteral(" SET NAMES '%1'").arg(requested));
        // The sent text is now longer than the blanked one, so positions behind the file name no
        // longer agree. A filled connectionCharset keeps clauseCharset from running on them below;
        // the literal's own span still holds, as the insertion lies behind it.
        connectionCharset = requested.toUpper();
    }
    // Without SET NAMES the attachment is NONE and stores the bytes as they come, in the
    // database's own character set.
    const QString textCharset = connectionCharset.isEmpty()
                                    ? clauseCharset(text, QStringLiteral("\\bDEFAULT\\s+CHARACTER\\s+SET\\s+([A-Za-z0-9_$]+)"))
                                    : connectionCharset;
    const QByteArray bytes = encodeCreateStatement(text, TextCodec(textCharset));
    Attachment attachment;
    {
        Status status;
        FB_BOOLEAN isCreateDatabase = false;
        const ClientLibrary::EngineCall call;
        Firebird::IAttachment* created = ClientLibrary::master()->getUtilInterface()->executeCreateDatabase(
            status.get(), static_cast<unsigned>(bytes.size()), bytes.constData(), static_cast<unsigned>(dialect),
            &isCreateDatabase);
        status.check();
        // Any other statement needs an attachment.
        if (!created)
            throw libraryError(isc_bad_db_handle);
        attachment.holdInterface(created);
    }
    // No separate database name is known here, so databaseName() stays empty. The character set is
    // the one the statement was encoded in, so later statements are encoded alike.
    attachment.adoptConnection(QString(), {QStringLiteral("lc_ctype=") + textCharset});
    trace::report(TraceOperation::Connect, [&] { return statement; });
    return attachment;
}

void Attachment::adoptConnection(const QString& database, const QStringList& parameters)
{
    m_database = database;
    m_codec = TextCodec(characterSetOf(parameters));
    // Needs the handle already in place. An answer of 0, which also stands for no answer, selects
    // dialect 1.
    const qint64 dialect = infoInteger(isc_info_db_sql_dialect);
    m_dialect = dialect > 0 ? int(dialect) : 1;
}

void Attachment::detach()
{
    // Detaching twice does nothing, whereas drop throws without an attachment.
    if (!m_interface)
        return;
    trace::report(TraceOperation::Disconnect, [this] { return m_database; });
    Status status;
    const ClientLibrary::EngineCall call;
    m_interface->detach(status.get());
    if (!status.failed()) {
        forgetInterface();
        return;
    }
    const FbError error = status.error();
    // A connection that is already gone has nothing left to close.
    if (!error.isConnectionLost())
        throw error;
    // The failed detach did not consume the reference, so it is given back by hand.
    releaseInterface(m_interface);
    m_handle = 0;
}

void Attachment::drop()
{
    if (!m_interface)
        throw libraryError(isc_bad_db_handle);
    Status status;
    {
        const ClientLibrary::EngineCall call;
        m_interface->dropDatabase(status.get());
    }
    // A failed drop throws here and leaves the attachment open and usable for a later detach.
    status.check();
    forgetInterface();
}

QByteArray Attachment::rawInfo(const QByteArray& items, int bufferSize)
{
    // The size is passed on as a short, so bufferSize must not exceed 32767.
    QByteArray buffer(bufferSize, '\0');
    ISC_STATUS_ARRAY status;
    ClientLibrary::api().databaseInfo(status, &m_handle, static_cast<short>(items.size()), items.constData(),
                                      static_cast<short>(buffer.size()), buffer.data());
    FbError::check(status);
    return buffer;
}

qint64 Attachment::infoInteger(char item)
{
    // 64 bytes are ample for one number. A result of 0 can mean either a value of zero or no
    // answer.
    InfoReader reader(rawInfo(QByteArray(1, item), 64));
    while (reader.next())
        if (reader.item() == static_cast<unsigned char>(item))
            return reader.integer();
    return 0;
}

DatabaseInfo Attachment::info()
{
    const char items[] = {isc_info_ods_version, isc_info_ods_minor_version, isc_info_page_size,
                          isc_info_db_sql_dialect, isc_info_firebird_version};
    // The length is given explicitly because the item list has no terminating zero.
    InfoReader reader(rawInfo(QByteArray(items, sizeof items)));
    DatabaseInfo result;
    while (reader.next()) {
        // Items are told apart by their code, so their order is free, and an unanswered one keeps
        // the default in DatabaseInfo.
        switch (reader.item()) {
        case isc_info_ods_version: result.odsMajor = int(reader.integer()); break;
        case isc_info_ods_minor_version: result.odsMinor = int(reader.integer()); break;
        case isc_info_page_size: result.pageSize = int(reader.integer()); break;
        case isc_info_db_sql_dialect: result.sqlDialect = int(reader.integer()); break;
        case isc_info_firebird_version: {
            // A count of texts, each counted in one byte; the first names the server build.
            const QByteArray value = reader.value();
            if (value.size() >= 2) {
                // Read as unsigned, since a length above 127 could otherwise turn negative. With
                // the bytes 1, 5 and five characters, mid(2, 5) gives the text; a length beyond
                // the data is cut to what is there.
                const int length = static_cast<unsigned char>(value[1]);
                result.serverVersion = QString::fromLatin1(value.mid(2, length));
            }
            break;
        }
        default: break;
        }
    }
    return result;
}

void Attachment::cancelOperation(CancelOption option)
{
    // The status array is local, so a call from a second thread shares none with the request that
    // is running.
    ISC_STATUS_ARRAY status;
    ClientLibrary::api().cancelOperation(status, &m_handle, static_cast<ISC_USHORT>(option));
    FbError::check(status);
}

void Attachment::executeImmediate(Transaction& transaction, const QString& sql)
{
    // Reported before the run, so that a failing statement appears in the trace too.
    trace::report(TraceOperation::Execute, [&sql] { return sql; });
    if (!m_interface)
        throw libraryError(isc_bad_db_handle);
    const QByteArray text = m_codec.encodeStatement(sql);
    Status status;
    // The four nulls stand for no input and no output. The call returns the transaction as it is
    // afterwards, which can differ from the one passed when the statement itself ends or starts a
    // transaction.
    Firebird::ITransaction* after =
        m_interface->execute(status.get(), transaction.interface(), static_cast<unsigned>(text.size()),
                             text.constData(), static_cast<unsigned>(m_dialect), nullptr, nullptr, nullptr, nullptr);
    // Checked first, so that a failed statement leaves the Transaction object as it was.
    status.check();
    transaction.followStatement(after);
}

} // namespace fb
