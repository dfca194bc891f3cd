#pragma once
// One statement of an SQL script as the script scanner recognises it: its kind, where its text
// lies in the whole script and the object it names.
#include <QMetaType>
#include <QString>
#include <QtGlobal>

namespace sql {

// Statement kinds of a script. The numbers are shared with the script window's explorer groups.
namespace ScriptKind {
enum : quint8 {
    Connect = 0, CreateDatabase = 1, AlterDatabase = 2, DropDatabase = 3,
    CreateDomain = 4, AlterDomain = 5, DropDomain = 6,
    CreateTable = 7, AlterTable = 8, DropTable = 9,
    CreateView = 10, DropView = 11,
    CreateProcedure = 12, AlterProcedure = 13, DropProcedure = 14, ExecuteProcedure = 15,
    CreateTrigger = 16, AlterTrigger = 17, DropTrigger = 18,
    CreateException = 19, AlterException = 20, DropException = 21,
    CreateGenerator = 22, SetGenerator = 23, DropGenerator = 24,
    CreateIndex = 25, AlterIndex = 26, DropIndex = 27,
    CreateRole = 28, DropRole = 29,
    DescribeDomain = 30, DescribeTable = 31, DescribeView = 32, DescribeProcedure = 33,
    DescribeTrigger = 34, DescribeFunction = 35, DescribeException = 36,
    DescribeField = 37, DescribeParameter = 38,
    DeclareFunction = 39, Commit = 40, Rollback = 41, CreateShadow = 42, SetDocumentation = 43,
    Insert = 44, Update = 45, Delete = 46,
    // A statement no keyword classifies (SELECT, SET TRANSACTION, COMMENT ON, MERGE...): sent
    // to the server alone, in no explorer group.
    Other = 47,
    SetAutoDdl = 48, SetNames = 49, SetSqlDialect = 50, SetStatistics = 51,
    GrantProcedure = 52, GrantTable = 53, GrantView = 54, GrantRole = 55,
    RevokeProcedure = 56, RevokeTable = 57, RevokeView = 58, RevokeRole = 59,
    Execute = 60,
    // A command of isql-fb that is not SQL (SET BAIL, SET ECHO, SHOW, INPUT, QUIT...): carried
    // out here, or passed over with a line that says so; never sent to the server.
    IsqlCommand = 62,
};
}

struct ScriptStatement {
    quint8 kind = ScriptKind::Other;
    // 1-based position of the first character after the previous statement's terminator.
    qint64 startPos = 1;
    // 1-based position just past the statement's last token: its text is startPos..endPos-1.
    qint64 endPos = 1;
    // The object name as written (quoted names keep their quotes).
    QString objectName;
    // The 1-based line of the statement's first word, as a run records it; 0 when not known.
    // A statement of a file INPUT read has the line of the INPUT.
    qint64 line = 0;

    bool operator==(const ScriptStatement&) const = default;
};

// Kinds the client carries out itself instead of sending them to the server.
bool isClientSideKind(quint8 kind);

} // namespace sql

Q_DECLARE_METATYPE(sql::ScriptStatement)
