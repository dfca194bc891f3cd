// Backs up and restores through our services runner, and compares it with plain gbak.
//   backup --backup DATABASE FILE.fbk     one backup through our runner (no verbose output, as
//                                         the backup window asks by default)
//   backup --restore FILE.fbk DATABASE    one restore (a new database) through our runner, with the
//                                         verbose output the restore window always asks for
//   backup DATABASE [ROUNDS] | --generate ROWS [ROUNDS]
//                                         our backup and restore against plain gbak -b / gbak -c,
//                                         each as a whole process of its own (this program with
//                                         --backup or --restore), alternating, median of ROUNDS
//                                         (5); prints the wall times, ours from the request's start
//                                         to its outcome ("run", what the window waits for), the
//                                         processor times (user and system), and their ratios, for
//                                         the backup, the restore, and both together
// The login is ISC_USER / ISC_PASSWORD (SYSDBA when unset). Exit code 1 with the server's
// message when an operation fails.
#include "fb/ClientLibrary.h"
#include "tools/ServiceEndpoint.h"
#include "tools/ServiceRequests.h"
#include "tools/ServiceRunner.h"
#include "kito/NumericLocale.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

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
    tools::RestoreOptions options;
    options.replaceExisting = true;
    const tools::StagedTarget staged(backup ? tools::StagedTarget::Kind::BackupFile : tools::StagedTarget::Kind::Database,
                                     endpoint, backup ? file : endpoint.databasePath, true,
                                     {backup ? endpoint.databasePath : file});
    for (const QString& note : staged.leftoverNotes())
        std::fprintf(stderr, "%s\n", qPrintable(note));
    const fb::ParameterBlock request =
        backup ? tools::BackupRequest(endpoint.databasePath, staged.writtenPath(), {}, false)
               : tools::RestoreRequest({file}, staged.writtenPath(), staged.isStaged() ? options.intoNewFile() : options,
                                       staged.needsVerboseOutput());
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

// What one whole process took: its wall time, the processor time it used (user and system) and,
// for ours, the time from the request's start to its outcome, as the window waits for it.
struct Measure {
    double wall = 0;
    double processor = 0;
    double run = 0;
};

double childProcessorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs one program to its end; the error text, empty on success. Its output is read for the
// line "run SECONDS" that ours prints.
QString runProcess(const QString& program, const QStringList& arguments, Measure* measure)
{
    QProcess process;
    const double processorBefore = childProcessorSeconds();
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    const bool finished = process.waitForFinished(-1);
    measure->wall = double(timer.nsecsElapsed()) / 1e9;
    measure->processor = childProcessorSeconds() - processorBefore;
    const QString output = QString::fromLocal8Bit(process.readAllStandardOutput());
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("%1 failed (exit code %2): %3\n%4%5")
            .arg(program)
            .arg(process.exitCode())
            .arg(arguments.join(QLatin1Char(' ')), output, QString::fromLocal8Bit(process.readAllStandardError()));
    const qsizetype at = output.indexOf(QLatin1String("run "));
    measure->run = at < 0 ? measure->wall : output.mid(at + 4).section(QLatin1Char('\n'), 0, 0).toDouble();
    return {};
}

// Plain gbak, as a user runs it: no verbose output.
QString runGbak(const QStringList& operation, Measure* measure)
{
    QStringList arguments = operation;
    arguments << QStringLiteral("-user") << user();
    if (!password().isEmpty())
        arguments << QStringLiteral("-password") << password();
    return runProcess(QStringLiteral("gbak"), arguments, measure);
}

// This program doing one operation, so that both sides pay for starting and ending a process.
QString runOursAlone(const QStringList& operation, Measure* measure)
{
    return runProcess(QCoreApplication::applicationFilePath(), operation, measure);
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
    kito::KeepCNumericLocale();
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
        QElapsedTimer timer;
        timer.start();
        const QString error = backup ? runOurs(arguments[1], true, arguments[2]) : runOurs(arguments[2], false, arguments[1]);
        if (!error.isEmpty()) {
            out << error << '\n';
            return 1;
        }
        out << "run " << double(timer.nsecsElapsed()) / 1e9 << '\n';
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
    const int rounds = arguments.size() > 1 && arguments[0] != QLatin1String("--generate") ? arguments[1].toInt()
                       : arguments.size() > 2                                               ? arguments[2].toInt()
                                                                                            : 5;
    std::vector<Measure> ourBackup, gbakBackup, ourRestore, gbakRestore;
    auto timed = [&out](std::vector<Measure>& into, const std::function<QString(Measure*)>& step) {
        Measure measure;
        const QString error = step(&measure);
        into.push_back(measure);
        if (!error.isEmpty())
            out << error << '\n';
        return error.isEmpty();
    };
    for (int round = 0; round < std::max(rounds, 1); ++round) {
        QFile::remove(ourFile);
        QFile::remove(gbakFile);
        // Both restores create their database, as gbak -c does.
        auto removeTarget = [&] { QFile::remove(restoreTarget); };
        auto ours = [](const QStringList& operation) { return [operation](Measure* m) { return runOursAlone(operation, m); }; };
        auto gbak = [](const QStringList& operation) { return [operation](Measure* m) { return runGbak(operation, m); }; };
        if (!timed(ourBackup, ours({QStringLiteral("--backup"), database, ourFile}))
            || !timed(gbakBackup, gbak({QStringLiteral("-b"), database, gbakFile})))
            return 1;
        removeTarget();
        if (!timed(ourRestore, ours({QStringLiteral("--restore"), ourFile, restoreTarget})))
            return 1;
        removeTarget();
        if (!timed(gbakRestore, gbak({QStringLiteral("-c"), gbakFile, restoreTarget})))
            return 1;
        removeTarget();
    }
    auto report = [&out](const char* what, const std::vector<Measure>& ours, const std::vector<Measure>& gbak) {
        auto median = [](const std::vector<Measure>& measures, double Measure::*field) {
            std::vector<double> values;
            for (const Measure& measure : measures)
                values.push_back(measure.*field);
            std::sort(values.begin(), values.end());
            return values[values.size() / 2];
        };
        const double wall = median(ours, &Measure::wall), gbakWall = median(gbak, &Measure::wall);
        const double cpu = median(ours, &Measure::processor), gbakCpu = median(gbak, &Measure::processor);
        const double run = median(ours, &Measure::run);
        out << QStringLiteral("%1 ours %2 s (run %3 s, processor %4 s), gbak %5 s (processor %6 s), ratio %7, "
                              "run ratio %8, processor ratio %9\n")
                   .arg(QLatin1String(what))
                   .arg(wall, 0, 'f', 3)
                   .arg(run, 0, 'f', 3)
                   .arg(cpu, 0, 'f', 3)
                   .arg(gbakWall, 0, 'f', 3)
                   .arg(gbakCpu, 0, 'f', 3)
                   .arg(wall / gbakWall, 0, 'f', 3)
                   .arg(run / gbakWall, 0, 'f', 3)
                   .arg(cpu / gbakCpu, 0, 'f', 3);
    };
    report("backup: ", ourBackup, gbakBackup);
    report("restore:", ourRestore, gbakRestore);
    // A backup and its restore, round by round: what a user who copies a database through a
    // backup file waits for.
    auto sums = [](const std::vector<Measure>& first, const std::vector<Measure>& second) {
        std::vector<Measure> total(first.size());
        for (size_t round = 0; round < first.size(); ++round) {
            total[round].wall = first[round].wall + second[round].wall;
            total[round].run = first[round].run + second[round].run;
            total[round].processor = first[round].processor + second[round].processor;
        }
        return total;
    };
    report("both:   ", sums(ourBackup, ourRestore), sums(gbakBackup, gbakRestore));
    return 0;
}
