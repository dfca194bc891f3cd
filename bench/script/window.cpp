// The script window's own path against isql-fb, with time and memory: a generated INSERT script
// of every kind of column (MixedRows.h) run by Execute Script from File, or opened in the editor
// and run with Run (--open), offscreen; then, with --isql, the same script through isql-fb.
// Prints the run's time, the process's peak resident memory and isql-fb's.
#include "MixedRows.h"
#include "RealRows.h"
#include "fb/ClientLibrary.h"
#include "sql/ui/ScriptWindow.h"
#include "sql/ui/SqlMonitorWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTreeWidget>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <optional>
#include <sys/resource.h>

namespace {

// The processor time this process has taken, in every thread, in milliseconds.
qint64 processorMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // User and system time are added as whole seconds and as microseconds before scaling. For
    // instance 1 s + 2 s and 700000 µs + 600000 µs give 3000 + 1300 = 4300 ms.
    return (qint64(usage.ru_utime.tv_sec) + usage.ru_stime.tv_sec) * 1000
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

// Reads one kB figure of this process from Linux's /proc/self/status, and gives -1 when the file
// cannot be opened or holds no such field.
long statusKilobytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // MultilineOption lets ^ match at the start of every line; without it only the first line of
    // the file could match. A line "VmHWM:   524288 kB" yields 524288.
    const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+)").arg(QLatin1String(field)),
                                  QRegularExpression::MultilineOption);
    const auto match = line.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLong() : -1;
}

// Writes the script that creates `database` and fills it; `real` picks the row generator and the
// character set. Returns false when the script file cannot be opened.
bool writeScript(const QString& path, const QString& database, int rows, int commitEvery, bool real)
{
    // The script starts with CREATE DATABASE, which fails when the file is still there from an
    // earlier run.
    QFile::remove(database);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Declared after `out`, so it is destroyed first and flushes its buffer while the file is
    // still open.
    QTextStream s(&out);
    s.setEncoding(QStringConverter::Utf8);
    if (real) {
        s << "SET SQL DIALECT 3;\nSET NAMES UTF8;\nCREATE DATABASE '" << database
          << "' PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8;\n";
        WriteRealRows(s, rows, commitEvery, 3);
    } else {
        s << "SET SQL DIALECT 3;\nCREATE DATABASE '" << database << "' PAGE_SIZE 8192;\n";
        WriteMixedRows(s, rows, commitEvery);
    }
    // Commits the rows left in the open transaction when the row count is no multiple of
    // commitEvery.
    s << "COMMIT;\n";
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    // QApplication picks its platform plug-in while it is constructed, so this has to be set
    // before it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Declared before the application object, so the folder is removed only after that object is
    // gone.
    QTemporaryDir home;
    qputenv("ORVANDALE_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    if (const auto error = fb::ClientLibrary::load()) {
        std::fprintf(stderr, "%s\n", qPrintable(*error));
        return 2;
    }
    int rows = 100000;
    int commitEvery = 1000;
    bool open = false;
    bool isql = false;
    bool monitor = false;
    bool real = false;
    QString folder;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--rows") && i + 1 < args.size())
            rows = args.at(++i).toInt();
        else if (args.at(i) == QLatin1String("--commit-every") && i + 1 < args.size())
            commitEvery = args.at(++i).toInt();
        else if (args.at(i) == QLatin1String("--open"))
            open = true;
        else if (args.at(i) == QLatin1String("--isql"))
            isql = true;
        else if (args.at(i) == QLatin1String("--monitor"))
            monitor = true;
        else if (args.at(i) == QLatin1String("--real"))
            real = true;
        else
            folder = args.at(i);
    }
    if (folder.isEmpty()) {
        std::fprintf(stderr, "usage: script_window [--rows N] [--commit-every N] [--open] [--monitor] [--real] [--isql] FOLDER\n");
        return 2;
    }
    QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
    const QString script = QDir(folder).filePath(QStringLiteral("window.sql"));
    if (!writeScript(script, QDir(folder).filePath(QStringLiteral("window.fdb")), rows, commitEvery, real)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(script));
        return 2;
    }
    // Taken once the application, the client library and the script are there but before any
    // window, so it is the base to compare the peak with.
    const long before = statusKilobytes("VmRSS");
    std::unique_ptr<sql::SqlMonitorWindow> monitorWindow;
    if (monitor) {
        monitorWindow = std::make_unique<sql::SqlMonitorWindow>();
        monitorWindow->filter().operations.fill(true);
        monitorWindow->show();
    }
    auto* window = new sql::ScriptWindow;
    window->resize(900, 600);
    window->show();
    // The waits run an event loop as the program does: the timed processEvents() overload
    // drops WaitForMoreEvents and would keep the GUI thread spinning beside the run.
    QEventLoop wait;
    // The handlers set a flag as well as quitting the loop. A signal that comes before exec()
    // would otherwise be lost, since quit() does nothing to a loop that is not running; the waits
    // below test the flag first.
    bool ended = false;
    // Empty while the load is still going on, then true or false as loadEnded reports it.
    std::optional<bool> loaded;
    QObject::connect(window, &sql::ScriptWindow::runEnded, &wait, [&ended, &wait] {
        ended = true;
        wait.quit();
    });
    QObject::connect(window, &sql::ScriptWindow::loadEnded, &wait, [&loaded, &wait](bool ok) {
        loaded = ok;
        wait.quit();
    });
    const qint64 processorBefore = processorMs();
    QElapsedTimer timer;
    timer.start();
    QString error;
    // Both ways are timed from the same start, so with --open the figure holds the loading of the
    // text as well as the run.
    if (open) {
        if (!window->openFile(script, &error)) {
            std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(script), qPrintable(error));
            return 2;
        }
        while (!loaded)
            wait.exec();
        if (!*loaded)
            return 2;
        // Started only after loadEnded has reported success, so the whole script is in the editor.
        window->run();
    } else if (!window->runFile(script, {}, &error)) {
        std::fprintf(stderr, "cannot run %s: %s\n", qPrintable(script), qPrintable(error));
        return 2;
    }
    while (!ended)
        wait.exec();
    // The clocks are read before anything is counted or printed, so that work stays out of the
    // figures.
    const qint64 ms = timer.elapsed();
    const qint64 processor = processorMs() - processorBefore;
    // VmHWM is the highest resident size since the process began, so it also covers writing the
    // script and loading the libraries, not the run alone.
    const long peak = statusKilobytes("VmHWM");
    const int problems = window->messageList()->topLevelItemCount();
    // The shifts turn bytes (>> 20) and kB (>> 10) into MB: 524288 kB prints as 512. A figure that
    // could not be read stays -1.
    std::printf("window (%s%s): rows %d, script %lld MB, %lld ms (processor %lld ms), peak resident %ld MB (%ld MB "
                "before), messages %d, status \"%s\"\n",
                open ? "Open, then Run" : "Execute Script from File", monitor ? ", monitor open" : "", rows,
                QFileInfo(script).size() >> 20, ms, processor, peak >> 10, before >> 10, problems,
                qPrintable(window->statusText()));
    // Shows the window's line at once, even through a pipe, before the possibly long isql-fb run.
    std::fflush(stdout);
    window->closeWithoutQuestions();
    delete window;
    if (!isql)
        return problems == 0 ? 0 : 1;
    const QString theirs = QDir(folder).filePath(QStringLiteral("isql.sql"));
    // Written by the same call with the same row count and commit interval, but for a database
    // file of its own, so the two runs do not meet in one file.
    writeScript(theirs, QDir(folder).filePath(QStringLiteral("isql.fdb")), rows, commitEvery, real);
    // isql-fb's own peak resident memory, through GNU time where it is installed: a child's
    // getrusage() figure holds this process's memory at the fork.
    const QString timeTool = QStringLiteral("/usr/bin/time");
    const QString timeFile = QDir(folder).filePath(QStringLiteral("isql.time"));
    const bool timed = QFileInfo(timeTool).isExecutable();
    QStringList isqlArgs{QStringLiteral("-q"), QStringLiteral("-i"), theirs};
    QProcess process;
    // Errors and ordinary output end up in one buffer, so either kind counts as a message below.
    process.setProcessChannelMode(QProcess::MergedChannels);
    timer.restart();
    // GNU time writes user seconds, system seconds and peak kB to a file of its own (-o); on
    // standard error they would be taken for messages of isql-fb.
    if (timed)
        process.start(timeTool, QStringList{QStringLiteral("-f"), QStringLiteral("%U %S %M"), QStringLiteral("-o"), timeFile,
                                            QStringLiteral("isql-fb")}
                                    + isqlArgs);
    else
        process.start(QStringLiteral("isql-fb"), isqlArgs);
    // -1 waits without limit; the default would give up after 30 seconds.
    process.waitForFinished(-1);
    const qint64 isqlMs = timer.elapsed();
    const QByteArray isqlOutput = process.readAll();
    long isqlPeak = -1;
    qint64 isqlProcessor = -1;
    if (timed) {
        QFile times(timeFile);
        if (times.open(QIODevice::ReadOnly)) {
            // Only the last line is taken, because GNU time puts a line about a non-zero exit
            // status before the figures. "12.50 0.75 204800" becomes 13250 ms and 204800 kB.
            const QStringList figures =
                QString::fromLatin1(times.readAll()).trimmed().section(u'\n', -1).split(u' ');
            if (figures.size() == 3) {
                isqlProcessor = qint64((figures.at(0).toDouble() + figures.at(1).toDouble()) * 1000);
                isqlPeak = figures.at(2).toLong();
            }
        }
    }
    // The ratios are the window's time over isql-fb's: 6000 ms against 4000 ms prints 1.50.
    // Without GNU time the processor figure stays -1 and its ratio prints 0.00.
    std::printf("isql-fb: %lld ms (processor %lld ms), peak resident %ld MB%s; ratio %.2f (processor %.2f)\n", isqlMs,
                isqlProcessor, isqlPeak >> 10, isqlOutput.trimmed().isEmpty() ? "" : " (it wrote messages)",
                isqlMs > 0 ? double(ms) / double(isqlMs) : 0.0,
                isqlProcessor > 0 ? double(processor) / double(isqlProcessor) : 0.0);
    // The exit code tells only whether the window listed messages; isql-fb's outcome does not
    // change it.
    return problems == 0 ? 0 : 1;
}
