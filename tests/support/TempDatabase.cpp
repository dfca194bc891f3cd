/*
 * Builds throwaway Firebird databases by feeding SQL text to an isql-fb process. The constructor
 * and run() each put a dialect line and a CREATE DATABASE or CONNECT line before the caller's
 * script, then pass the whole to runIsql(), which alone decides what counts as success. The path
 * is set in the constructor, so run() depends on a database created there.
 */
#include "TempDatabase.h"
#include "TimeBounds.h"

#include <QDir>
#include <QProcess>

namespace testsupport {

namespace {
// An SQL string literal, with inner quotes doubled: a'b becomes 'a''b'.
QString quoted(const QString& text)
{
    QString result = text;
    result.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + result + QLatin1Char('\'');
}
} // namespace

QString TempDatabase::sqlLogin(const QString& path)
{
    return quoted(path) + QStringLiteral(" USER 'SYSDBA'");
}

QStringList TempDatabase::isqlLogin(const QString& path)
{
    return {QStringLiteral("-user"), QStringLiteral("SYSDBA"), path};
}

TempDatabase::TempDatabase(const QString& script, const QString& charset, int pageSize, int dialect)
    : m_dialect(dialect)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("cannot create a temporary folder");
        return;
    }
    m_path = QDir(m_dir.path()).filePath(QStringLiteral("test.fdb"));
    // One arg() call fills all four places in a single pass, so a percent sign and digit inside
    // the path are not taken for a place marker.
    const QString create = QStringLiteral("SET SQL DIALECT %4;\nCREATE DATABASE %1 PAGE_SIZE %2 "
                                          "DEFAULT CHARACTER SET %3;\n")
                               .arg(sqlLogin(m_path), QString::number(pageSize), charset, QString::number(dialect));
    // One isql-fb run creates the database and runs the script on the attachment it opened.
    QString text = create + QStringLiteral("COMMIT;\n");
    if (!script.isEmpty())
        text += script + QStringLiteral("\nCOMMIT;\n");
    QString error;
    if (!runIsql({QStringLiteral("-q"), QStringLiteral("-b")}, text, nullptr, &error)) {
        m_error = error;
        return;
    }
    m_valid = true;
}

bool TempDatabase::run(const QString& script, QString* output)
{
    QString error;
    // The script is appended after arg() has run, so text such as %1 inside it reaches isql-fb
    // unchanged.
    const QString text = QStringLiteral("SET SQL DIALECT %2;\nCONNECT %1;\n").arg(sqlLogin(m_path), QString::number(m_dialect)) + script
                         + QStringLiteral("\nCOMMIT;\n");
    const bool ok = runIsql({QStringLiteral("-q"), QStringLiteral("-b")}, text, output, &error);
    if (!ok)
        m_error = error;
    return ok;
}

QStringList TempDatabase::isqlExtract(const QString& path)
{
    QString output, error;
    if (!runIsql(QStringList{QStringLiteral("-x"), QStringLiteral("-ch"), QStringLiteral("UTF8")} + isqlLogin(path), {},
                 &output, &error))
        return {QStringLiteral("isql-fb -x failed: ") + error};
    QStringList lines = output.split(QLatin1Char('\n'));
    // The line naming the file differs between two databases of the same structure; without it
    // their extracts can be compared.
    lines.removeIf([&](const QString& line) { return line.contains(path); });
    return lines;
}

bool TempDatabase::runIsql(const QStringList& arguments, const QString& script, QString* output, QString* error)
{
    QProcess isql;
    isql.setProgram(QStringLiteral("isql-fb"));
    isql.setArguments(arguments);
    isql.start();
    if (!isql.waitForStarted(testsupport::eventBound())) {
        if (error)
            *error = QStringLiteral("isql-fb did not start: ") + isql.errorString();
        return false;
    }
    isql.write(script.toUtf8());
    // End of input is what makes isql-fb leave once it has read the script; with the channel open
    // it would wait for more.
    isql.closeWriteChannel();
    isql.waitForFinished(testsupport::eventBound());
    const QString out = QString::fromUtf8(isql.readAllStandardOutput());
    const QString err = QString::fromUtf8(isql.readAllStandardError());
    if (output)
        *output = out;
    // Text on standard error counts as failure even when the exit code is 0.
    const bool ok = isql.exitStatus() == QProcess::NormalExit && isql.exitCode() == 0 && err.trimmed().isEmpty();
    // With nothing on standard error, standard output is the only explanation left.
    if (!ok && error)
        *error = err.isEmpty() ? out : err;
    return ok;
}

} // namespace testsupport
