// Fetches every row of a query through the plug-in host entries (the fetch plug-in reads each
// column with HostFieldByIndex), then lets isql-fb print the same rows to /dev/null, and prints
// the rows per second of both.
//   plugin-fetch DATABASE "SELECT ..." [user [password]]
#include "fb/ClientLibrary.h"
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/Globals.h"
#include "shell/PluginHostServices.h"
#include "shell/TjxPluginManager.h"
#include "kito/NumericLocale.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTextStream>

namespace {

// Whole-number rate: multiplying before dividing keeps the fraction of a second, so 2500 rows in
// 400 ms give 2500 * 1000 / 400 = 6250. A run under one millisecond answers the row count itself,
// which avoids a division by zero.
QString rate(qint64 rows, qint64 milliseconds)
{
    return QString::number(milliseconds > 0 ? rows * 1000 / milliseconds : rows);
}

// isql-fb prints the rows to /dev/null; answers the milliseconds, or -1 when it failed.
qint64 runIsql(const QStringList& arguments, const QString& sql, QString* error)
{
    QProcess isql;
    isql.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    // The clock starts before the process does, so the result includes launching isql-fb and
    // opening the database, not just the fetch.
    timer.start();
    isql.start(QStringLiteral("isql-fb"), arguments);
    if (!isql.waitForStarted()) {
        *error = isql.errorString();
        return -1;
    }
    // The query gets its terminator here, so the caller passes it without one.
    isql.write(("SET HEADING OFF;\n" + sql + ";\n").toUtf8());
    // End of input is what makes isql-fb quit after the query; with the channel left open the wait
    // below would not return.
    isql.closeWriteChannel();
    // -1 lifts the default 30 second limit of waitForFinished, which a long query would exceed.
    isql.waitForFinished(-1);
    if (isql.exitStatus() != QProcess::NormalExit || isql.exitCode() != 0) {
        *error = QString::fromUtf8(isql.readAllStandardError());
        return -1;
    }
    return timer.elapsed();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    // Comes after the application object, whose constructor applies the system locale settings on
    // Unix.
    kito::KeepCNumericLocale();
    QTextStream out(stdout);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 3) {
        out << "usage: plugin-fetch DATABASE \"SELECT ...\" [user [password]]\n";
        return 2;
    }
    if (const auto error = fb::ClientLibrary::load()) {
        out << fb::ClientLibrary::missingLibraryMessage() << '\n' << *error << '\n';
        return 1;
    }
    const QString path = arguments[1];
    const QString sql = arguments[2];
    const QString user = arguments.value(3, QStringLiteral("SYSDBA"));
    // Empty when not given; then neither the registration nor the isql-fb command line gets a
    // password.
    const QString password = arguments.value(4);

    auto registration = std::make_unique<model::TjxDatabase>();
    registration->setId(0);
    registration->settings().alias = QStringLiteral("bench");
    registration->settings().connectionString = path;
    registration->settings().userName = user;
    registration->settings().characterSet = QStringLiteral("UTF8");
    if (!password.isEmpty())
        registration->setPassword(password);
    model::TjxDatabase& database = shell::RegisteredDatabases().Add(std::move(registration));
    QString report;
    bool failed = false;
    // Both hooks store their text in the same report, and the first one also marks the run as
    // failed. They capture these locals by reference, so the locals must outlive the plug-in run.
    shell::setPluginHostHooks({{}, [&](const QString& text) { report = text; failed = true; },
                               [&](const QString& text) { report = text; }});
    qint64 rows = 0;
    qint64 hostMilliseconds = 0;
    try {
        database.Connect({});
        shell::TjxPluginManager manager;
        if (manager.RegisterPlugin(QStringLiteral(ORVBENCH_FETCH_PLUGIN)) != shell::PluginRegisterResult::Registered) {
            out << "the fetch plug-in cannot be registered\n";
            return 1;
        }
        // Connecting and registering the plug-in are already done, so the host time covers the
        // ExecutePlugin call alone.
        QElapsedTimer timer;
        timer.start();
        manager.ExecutePlugin(nullptr, 0, 0, sql);
        hostMilliseconds = timer.elapsed();
        if (failed) {
            out << report << '\n';
            return 1;
        }
        // The plug-in's report is read as a row count, a space and a checksum; the first word is
        // taken here and the remainder is printed below.
        rows = report.section(QLatin1Char(' '), 0, 0).toLongLong();
        // The embedded engine keeps the file to one process: isql-fb runs after the disconnect.
        database.Disconnect(true);
    } catch (const std::exception& error) {
        out << error.what() << '\n';
        return 1;
    }
    out << "host entries: " << rows << " rows in " << hostMilliseconds << " ms, " << rate(rows, hostMilliseconds)
        << " rows/s (checksum " << report.section(QLatin1Char(' '), 1) << ")\n";
    // Shows the first result before the isql-fb run, which may take long.
    out.flush();

    QStringList isqlArguments{QStringLiteral("-q"), QStringLiteral("-user"), user};
    if (!password.isEmpty())
        isqlArguments << QStringLiteral("-password") << password;
    isqlArguments << path;
    QString error;
    const qint64 isqlMilliseconds = runIsql(isqlArguments, sql, &error);
    if (isqlMilliseconds < 0) {
        out << "isql-fb failed: " << error << '\n';
        return 1;
    }
    // The row count is the plug-in's; isql-fb contributes just its time.
    out << "isql-fb to /dev/null: " << isqlMilliseconds << " ms, " << rate(rows, isqlMilliseconds) << " rows/s\n";
    // Below 1 the host entries were faster: 300 ms against 400 ms prints 0.75. qMax keeps a 0 ms
    // isql-fb run from dividing by zero.
    out << "host entries / isql-fb time: " << QString::number(double(hostMilliseconds) / qMax<qint64>(1, isqlMilliseconds), 'f', 2)
        << '\n';
    return 0;
}
