// Backs up and restores through our services runner, and compares it with gbak.
//   backup --backup DATABASE FILE.fbk     one backup through our runner
//   backup --restore FILE.fbk DATABASE    one restore (a new database) through our runner
//   backup DATABASE | --generate ROWS     our backup and restore against gbak -b / gbak -c, verbose,
//                                         alternating, median of 5; prints the times and ratios
// The login is ISC_USER / ISC_PASSWORD (SYSDBA when unset). Exit code 1 with the server's
// message when an operation fails.
#include "fb/ClientLibrary.h"
#include "tools/ServiceEndpoint.h"
#include "tools/ServiceRequests.h"
#include "tools/ServiceRunner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace {

QString user()
{
    const QString name = qEnvironmentVariable("ISC_USER");
    return name.isEmpty() ? QStringLiteral("SYSDBA") : name;
}

QString password()
{
    return qEnvironmentVariable("ISC_PASSWORD");
}

// Runs one request to its end; every line is consumed. Answers the error text, empty on success.
QString runOurs(const QString& connectionString, bool backup, const QString& file)
{
    const tools::ServiceEndpoint endpoint = tools::ResolveServiceEndpoint(connectionString);
    if (!endpoint.unavailableReason.isEmpty())
        return endpoint.unavailableReason;
    // As the wizards do: the file is written beside its target and takes its name when whole.
    const tools::RestoreOptions options{.replaceExisting = true};
    const tools::StagedTarget staged(backup ? tools::StagedTarget::Kind::BackupFile : tools::StagedTarget::Kind::Database,
                                     endpoint, backup ? file : endpoint.databasePath, true);
    for (const QString& note : staged.leftoverNotes())
        std::fprintf(stderr, "%s\n", qPrintable(note));
    const fb::ParameterBlock request =
        backup ? tools::BackupRequest(endpoint.databasePath, staged.writtenPath(), {}, true)
               : tools::RestoreRequest({file}, staged.writtenPath(), staged.isStaged() ? options.intoNewFile() : options, true);
    tools::ServiceRunner runner;
    QEventLoop loop;
    QString error;
    QStringList notes;
    qint64 lines = 0;
    QObject::connect(&runner, &tools::ServiceRunner::lineRead, [&lines](const QString&) { ++lines; });
    QObject::connect(&runner, &tools::ServiceRunner::noteRead, [&notes](const QString& note) { notes << note; });
    QObject::connect(&runner, &tools::ServiceRunner::finished,
                     [&](tools::ServiceRunner::Outcome outcome, const QString& message) {
                         if (outcome != tools::ServiceRunner::Outcome::Completed)
                             error = message.isEmpty() ? QStringLiteral("failed") : message;
                         loop.quit();
                     });
    runner.start({endpoint.host, user(), password()}, request, nullptr, staged);
    loop.exec();
    if (!error.isEmpty() && !notes.isEmpty())
        error += QLatin1Char('\n') + notes.join(QLatin1Char('\n'));
    return error;
}

QString runGbak(const QStringList& operation)
{
    QStringList arguments = operation;
    arguments << QStringLiteral("-v") << QStringLiteral("-user") << user();
    if (!password().isEmpty())
        arguments << QStringLiteral("-password") << password();
    QProcess gbak;
    gbak.setStandardOutputFile(QProcess::nullDevice());
    gbak.setStandardErrorFile(QProcess::nullDevice());
    gbak.start(QStringLiteral("gbak"), arguments);
    if (!gbak.waitForFinished(-1) || gbak.exitStatus() != QProcess::NormalExit || gbak.exitCode() != 0)
        return QStringLiteral("gbak failed");
    return {};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool generate(const QString& path, int rows, QString* error)
{
    const QString script = QStringLiteral(
        "CREATE DATABASE '%1' USER '%2' PAGE_SIZE 8192;\n"
        "CREATE TABLE T (ID INTEGER, S VARCHAR(200), B BLOB SUB_TYPE TEXT);\n"
        "SET TERM ^;\nEXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %3) DO BEGIN "
        "INSERT INTO T VALUES (:I, LPAD('', 150, 'x'), IIF(MOD(:I, 10) = 0, LPAD('', 1000, 'b'), NULL)); "
        "I = I + 1; END END^\nSET TERM ;^\nCOMMIT;\n").arg(path, user()).arg(rows);
    QProcess isql;
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q")});
    isql.write(script.toUtf8());
    isql.closeWriteChannel();
    isql.waitForFinished(-1);
    *error = QString::fromLocal8Bit(isql.readAllStandardError());
    return isql.exitCode() == 0 && QFile::exists(path);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    const QStringList arguments = application.arguments().mid(1);
    if (arguments.isEmpty()) {
        out << "usage: backup --backup DATABASE FILE | --restore FILE DATABASE | DATABASE | --generate ROWS\n";
        return 2;
    }
    if (const auto error = fb::ClientLibrary::load()) {
        out << fb::ClientLibrary::missingLibraryMessage() << '\n' << *error << '\n';
        return 1;
    }
    if ((arguments[0] == QLatin1String("--backup") || arguments[0] == QLatin1String("--restore")) && arguments.size() == 3) {
        const bool backup = arguments[0] == QLatin1String("--backup");
        const QString error = backup ? runOurs(arguments[1], true, arguments[2]) : runOurs(arguments[2], false, arguments[1]);
        if (!error.isEmpty()) {
            out << error << '\n';
            return 1;
        }
        return 0;
    }
    QTemporaryDir folder;
    QString database = arguments[0];
    if (arguments[0] == QLatin1String("--generate")) {
        database = folder.filePath(QStringLiteral("generated.fdb"));
        QString error;
        if (arguments.size() < 2 || !generate(database, arguments[1].toInt(), &error)) {
            out << "cannot generate the database: " << error << '\n';
            return 1;
        }
    }
    const QString ourFile = folder.filePath(QStringLiteral("ours.fbk"));
    const QString gbakFile = folder.filePath(QStringLiteral("gbak.fbk"));
    const QString restoreTarget = folder.filePath(QStringLiteral("restored.fdb"));
    std::vector<double> ourBackup, gbakBackup, ourRestore, gbakRestore;
    auto timed = [&out](std::vector<double>& into, const std::function<QString()>& step) {
        QElapsedTimer timer;
        timer.start();
        const QString error = step();
        into.push_back(double(timer.nsecsElapsed()) / 1e9);
        if (!error.isEmpty()) {
            out << error << '\n';
            return false;
        }
        return true;
    };
    for (int round = 0; round < 5; ++round) {
        QFile::remove(ourFile);
        QFile::remove(gbakFile);
        if (!timed(ourBackup, [&] { return runOurs(database, true, ourFile); })
            || !timed(gbakBackup, [&] { return runGbak({QStringLiteral("-b"), database, gbakFile}); })
            || !timed(ourRestore, [&] { return runOurs(restoreTarget, false, ourFile); })
            || !timed(gbakRestore, [&] { return runGbak({QStringLiteral("-rep"), gbakFile, restoreTarget}); }))
            return 1;
    }
    const double ob = median(ourBackup), gb = median(gbakBackup), orr = median(ourRestore), gr = median(gbakRestore);
    out << QStringLiteral("backup:  ours %1 s, gbak %2 s, ratio %3\n").arg(ob, 0, 'f', 3).arg(gb, 0, 'f', 3).arg(ob / gb, 0, 'f', 3);
    out << QStringLiteral("restore: ours %1 s, gbak %2 s, ratio %3\n").arg(orr, 0, 'f', 3).arg(gr, 0, 'f', 3).arg(orr / gr, 0, 'f', 3);
    return 0;
}
