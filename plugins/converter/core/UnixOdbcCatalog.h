#pragma once
// The ODBC catalogue through unixODBC: one connection, made from a connection string, asked with
// the driver's catalogue functions; descriptions come from MS_Description when the server is
// SQL Server. One statement is open at a time (FreeTDS allows no more), so rows are read to their
// end before the next catalogue call. Errors carry the driver's messages, never the password.
#include "core/OdbcCatalog.h"

#include <QHash>

namespace converter {

class UnixOdbcCatalog : public OdbcCatalog {
public:
    // Connects without prompting; a refused connection throws with the driver's message.
    explicit UnixOdbcCatalog(const QString& connectionString);
    ~UnixOdbcCatalog() override;
    UnixOdbcCatalog(const UnixOdbcCatalog&) = delete;
    UnixOdbcCatalog& operator=(const UnixOdbcCatalog&) = delete;

    QString displayName() const override { return m_displayName; }
    // The server product as the driver names it (SQL_DBMS_NAME).
    QString dbmsName() const { return m_dbmsName; }
    QList<OdbcTable> tables() override;
    QList<OdbcColumn> columns(const OdbcTable& table) override;
    QList<OdbcIndexColumn> indexes(const OdbcTable& table) override;
    OdbcPrimaryKey primaryKey(const OdbcTable& table) override;
    QList<OdbcForeignKeyColumn> foreignKeys(const OdbcTable& table) override;
    QString description(const OdbcTable& table) override;
    std::unique_ptr<OdbcRows> rows(const OdbcTable& table, const QStringList& columns) override;

    // Runs one statement without results (scratch databases in tests, session settings).
    void execute(const QString& sql);

private:
    bool isSqlServer() const;
    bool isSqlite() const;
    QString quoted(const QString& name) const;
    QString tableText(const OdbcTable& table) const;
    QString escapedPattern(const QString& name) const;
    // MS_Description of the table (empty key) and of its columns, SQL Server only.
    QHash<QString, QString> descriptions(const OdbcTable& table);
    void markAutoIncrement(const OdbcTable& table, QList<OdbcColumn>& columns);
    bool holdsTimes(const OdbcTable& table, const QString& column);

    void* m_environment = nullptr;
    void* m_connection = nullptr;
    QString m_displayName;
    QString m_password;
    QString m_dbmsName;
    QString m_quote;
    QString m_escape;
};

} // namespace converter
