#pragma once
// The text side of a script's client-side commands: reading the clauses of CONNECT and CREATE
// DATABASE, turning DESCRIBE into COMMENT ON, and the switches SET AUTODDL and SET SQL DIALECT.
// Pure functions; the script executor carries the commands out.
#include "kito/Result.h"

#include <QString>
#include <optional>

namespace sql {

// Every /* */ and -- comment becomes one blank (a -- comment keeps its line break); literals
// and quoted names are kept whole.
QString RemoveScriptComments(const QString& text);
// The text as isql-fb reads a script: every CR right before a line feed is dropped, so that a
// literal or a routine's source that spans CR LF lines holds LF, as isql-fb stores it.
QString WithIsqlLineEnds(const QString& text);
// The first '...' or "..." literal at or after from, without its quotes and with doubled quotes
// made single; *end is set just past it. Empty (and *end unchanged) when there is none.
QString ExtractQuotedValue(const QString& text, qsizetype from, qsizetype* end);

struct ConnectClauses {
    QString database;
    QString user;
    QString password;
    QString role;
};
// CONNECT 'db' [USER 'u'] [PASSWORD 'p'] [ROLE 'r'], the role as its stored name: in single
// quotes upper-cased, in double quotes ("Mixed") as it stands.
ConnectClauses ReadConnectClauses(const QString& statement);

struct CreateDatabaseClauses {
    QString file;
    QString user;
    QString password;
    QString characterSet;
};
// CREATE DATABASE 'file' [USER 'u'] [PASSWORD 'p'] ... [DEFAULT CHARACTER SET cs].
CreateDatabaseClauses ReadCreateDatabaseClauses(const QString& statement);

// 0 a drive-letter path, 1 host:path, 2 \\host\path, 3 host@path, 4 anything else.
int ClassifyConnectionString(const QString& text);
// Empty when the connection string can be used here; otherwise why not.
QString UnsupportedConnectionString(const QString& text);

// The COMMENT ON statement of a DESCRIBE statement of the given kind (30 to 38), read by the
// scanner's tokens: each name keeps its case when quoted and is upper-cased otherwise. Empty when
// the description is empty (nothing changes); refused when the statement cannot be read, or
// when a name needs quotes that the dialect (1 or 2) cannot read.
kito::Result<QString> DescribeToCommentOn(quint8 kind, const QString& statement, int dialect);

// SET AUTODDL ON|OFF or alone (toggles); nothing when the statement is not one of these.
std::optional<bool> ReadAutoDdl(const QString& statement, bool current);
// SET SQL DIALECT 1|3; nothing when the statement is not one of these.
std::optional<int> ReadSqlDialect(const QString& statement);

} // namespace sql
