#pragma once
// The DDL log of a registered database: what a committed compile sequence (or a block of
// statements run elsewhere) changed, appended as runnable SQL under a dated header. The
// formatting is pure; only AppendToDDLLog touches the file. Passwords never reach the log.
#include "kito/Result.h"
#include "PasswordMask.h"
#include "TCompileStatement.h"

#include <QDateTime>
#include <QStringList>
#include <vector>

namespace model {

// Where the registration keeps its DDL log, and whether it is on.
struct DDLLogSettings {
    bool enabled = false;
    QString path;
    bool active() const { return enabled && !path.isEmpty(); }
};

// "\r\n\r\n\r\n/*------ <date> <time> --------*/\r\n\r\n" in the system's short date and long time.
QString CompileLogHeader(const QDateTime& when);
// One step as the log holds it: trigger and procedure texts between SET TERM lines, every
// other statement followed by ";".
QString FormatCompileLogEntry(const TCompileStatement& step);
// Every step that ran successfully, each under its own header.
QString FormatCompileLog(const std::vector<TCompileStatement>& steps, const QDateTime& when);
// A block run outside the compile dialog: one header, the lines, one ";".
QString FormatDDLStatementsLog(const QStringList& lines, const QDateTime& when);

// Appends UTF-8 text at the end of the file, creating it when missing. On failure the
// error is "Unable to create/open log file: <path>!".
kito::Result<> AppendToDDLLog(const QString& path, const QString& text);

// Both write nothing when the log is off; the error when the file fails.
kito::Result<> LogCompileSequence(const std::vector<TCompileStatement>& steps, const DDLLogSettings& log);
kito::Result<> LogDDLStatements(const QStringList& lines, const DDLLogSettings& log);

} // namespace model
