/*
 * Turns executed compile steps or loose statement lines into SQL log text and appends it to a
 * file. Both logging calls ask the settings first, format with the current time and hand the
 * result to the one function that writes. Passwords are masked while formatting, so the writer
 * puts down exactly what it is given.
 */
#include "CompileLog.h"

#include "Error.h"
#include "Quoting.h"
#include "SqlTextRule.h"
#include "kito/FileReplacement.h"

#include <QFile>
#include <QLocale>

namespace model {

namespace {
const QString CRLF = QStringLiteral("\r\n");

// Trigger and procedure bodies hold semicolons of their own, so in a script a plain ";" terminator
// would cut them short.
bool isTerminatedBody(TCompileStatementKind kind)
{
    switch (kind) {
    case TCompileStatementKind::CreateTrigger:
    case TCompileStatementKind::AlterTrigger:
    case TCompileStatementKind::CreateProcedure:
    case TCompileStatementKind::AlterProcedure: return true;
    default: return false;
    }
}
} // namespace

QString CompileLogHeader(const QDateTime& when)
{
    const QLocale locale = QLocale::system();
    const QString stamp = locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                          + locale.toString(when.time(), QLocale::LongFormat);
    return CRLF + CRLF + CRLF + QStringLiteral("/*------ ") + stamp + QStringLiteral(" --------*/") + CRLF + CRLF;
}

QString FormatCompileLogEntry(const TCompileStatement& step)
{
    const QString text = MaskPasswords(step.SQLText);
    if (isTerminatedBody(step.Kind))
        return QStringLiteral("SET TERM ^ ;") + CRLF + CRLF + followedBy(text, QStringLiteral("^"), CRLF) + CRLF
               + CRLF + QStringLiteral("SET TERM ; ^") + CRLF + CRLF;
    return followedBy(text, QStringLiteral(";"), CRLF);
}

QString FormatCompileLog(const std::vector<TCompileStatement>& steps, const QDateTime& when)
{
    QString result;
    for (const TCompileStatement& step : steps)
        if (step.State == StepState::Succeeded)
            result += CompileLogHeader(when) + FormatCompileLogEntry(step);
    return result;
}

QString FormatDDLStatementsLog(const QStringList& lines, const QDateTime& when)
{
    QString body;
    for (const QString& line : lines)
        body += line + CRLF;
    // Masking runs over the joined lines, so a statement spread over several of them is seen as
    // one text.
    return CompileLogHeader(when) + MaskPasswords(body) + QLatin1Char(';');
}

kito::Result<> AppendToDDLLog(const QString& path, const QString& text)
{
    QFile file(path);
    // The write is checked against the encoded size, because the string's own length differs from
    // it once a character takes several UTF-8 bytes.
    const QByteArray bytes = text.toUtf8();
    // A log never goes into a database its engine has open (a log named like the database), a
    // folder or a read-only file.
    if (!kito::ReplacementRefusal(path).isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size() || !file.flush())
        return Error(QStringLiteral("Unable to create/open log file: ") + path + QLatin1Char('!'));
    return {};
}

kito::Result<> LogCompileSequence(const std::vector<TCompileStatement>& steps, const DDLLogSettings& log)
{
    if (!log.active())
        return {};
    // The time is taken once, so all headers of one sequence match; the text is empty when no step
    // succeeded, and the file is then left untouched.
    const QString text = FormatCompileLog(steps, QDateTime::currentDateTime());
    if (text.isEmpty())
        return {};
    return AppendToDDLLog(log.path, text);
}

kito::Result<> LogDDLStatements(const QStringList& lines, const DDLLogSettings& log)
{
    if (!log.active())
        return {};
    return AppendToDDLLog(log.path, FormatDDLStatementsLog(lines, QDateTime::currentDateTime()));
}

} // namespace model
