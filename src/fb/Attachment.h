#pragma once
// One attachment to a database, move-only: attaches, creates or drops a database and detaches in
// its destructor. Transactions and statements keep a pointer to it, so it must stay in place
// (not be moved) while they live. One thread uses an attachment at a time. It holds the client
// library's attachment interface (one counted reference) and the isc_ handle derived from it,
// which lives as long as the interface's attachment.
#include "fb/DatabaseInfo.h"
#include "fb/TextCodec.h"

#include <ibase.h>

#include <QByteArray>
#include <QStringList>

namespace Firebird {
class IAttachment;
}

namespace fb {

class Transaction;

// What fb_cancel_operation is asked to do.
enum class CancelOption { Disable = fb_cancel_disable, Enable = fb_cancel_enable, Raise = fb_cancel_raise,
                          Abort = fb_cancel_abort };

class Attachment {
public:
    Attachment() = default;
    ~Attachment();
    Attachment(Attachment&& other) noexcept;
    Attachment& operator=(Attachment&& other) noexcept;
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    // The parameter lines are "user_name=", "password=", "sql_role_name=", "lc_ctype=" and the
    // other database parameters (ParameterBlock::databaseParameters).
    static Attachment attach(const QString& database, const QStringList& parameters);
    // Creates the database file; pageSize 0 leaves the server's default, an empty character set
    // leaves NONE. The attachment stays open on the new database.
    static Attachment create(const QString& database, const QStringList& parameters, int pageSize = 0,
                             const QString& defaultCharset = {}, int dialect = 3);

    // Runs a CREATE DATABASE statement, without an attachment, in the given dialect (the
    // dialect of the new database); the attachment stays open on it. Of the parameter lines only
    // "lc_ctype=" counts: the new attachment's character set, sent as the statement's SET NAMES
    // clause unless the statement has one, which wins. The text is encoded in the attachment's
    // character set; without one (NONE) in the database's default character set.
    static Attachment createByStatement(const QString& statement, int dialect, const QStringList& parameters = {});

    void detach();
    // Drops the attached database; the attachment is closed afterwards.
    void drop();

    bool isAttached() const { return m_interface != nullptr; }
    // The isc_ handle, for the calls that stay on it (BLOBs, information, events, cancel).
    isc_db_handle* handle() { return &m_handle; }
    // The attachment interface, for this layer's transactions and statements.
    Firebird::IAttachment* interface() const { return m_interface; }
    const TextCodec& codec() const { return m_codec; }
    // The dialect the statements are prepared in: the database's own, unless a script's SET SQL
    // DIALECT chose another for this attachment.
    int sqlDialect() const { return m_dialect; }
    void setSqlDialect(int dialect) { m_dialect = dialect; }
    QString databaseName() const { return m_database; }

    DatabaseInfo info();
    // Raw isc_database_info answer for the given item bytes.
    QByteArray rawInfo(const QByteArray& items, int bufferSize = 1024);
    // One numeric information item (counts, sizes), 0 when the server does not answer it.
    qint64 infoInteger(char item);

    // The one call that may come from another thread while this attachment is busy: Raise makes
    // the running request fail with "operation was cancelled"; Disable followed by Enable clears
    // a raise that arrived after the request had ended. The caller keeps the attachment from
    // being closed meanwhile.
    void cancelOperation(CancelOption option);

    // Runs a statement that needs no parameters and returns no rows (DDL, SET GENERATOR...).
    void executeImmediate(Transaction& transaction, const QString& sql);

private:
    // Takes the reference of an attachment interface just opened, and its isc_ handle.
    void holdInterface(Firebird::IAttachment* opened);
    void adoptConnection(const QString& database, const QStringList& parameters);
    // Lets go of the interface without a call: the attachment is closed already.
    void forgetInterface() noexcept;

    Firebird::IAttachment* m_interface = nullptr;
    isc_db_handle m_handle = 0;
    TextCodec m_codec;
    int m_dialect = 3;
    QString m_database;
};

} // namespace fb
