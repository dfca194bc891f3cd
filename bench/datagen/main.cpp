// Generates rows into a ten-column table through the program's plug-in entries, on a
// registration connected as the program connects it, the way the generator's window runs it: on
// a worker thread over a connection of the run's own (one prepare, one commit); then has isql-fb
// insert the same rows from a script with one commit into an identical empty table, and prints
// rows per second of both, with the processor time the generation took.
//   datagen DATABASE TABLE ROWS [user [password]]
// TABLE and TABLE_ISQL are created afresh (an existing one is dropped).
#include "datagen/core/EnvironmentHost.h"
#include "datagen/core/GenerationWorker.h"
#include "fb/FbError.h"
#include "fb/Transaction.h"
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/Globals.h"
#include "shell/PluginHostServices.h"
#include "kito/NumericLocale.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

#include <condition_variable>
#include <mutex>

namespace {

// Both tables are created from this one text, so they stay identical. The column order matters
// twice: benchRules adjusts rules by position, and the script's INSERT statements name no columns.
const char* const tableColumns =
    "(S smallint, N integer, BIG bigint, PRICE numeric(12,2), F double precision, D date, TS timestamp, "
    "TM time, NAME varchar(30) character set UTF8, FLAG boolean)";

// Builds one rule per column, in the order the host describes them. The 0 is the id that main
// gives the registration, so the database must be registered and connected before this is called.
std::vector<datagen::TTestField> benchRules(datagen::GeneratorHost& host, const QString& table)
{
    std::vector<datagen::TTestField> rules;
    for (const datagen::ColumnDescription& column : host.columns(0, table))
        rules.push_back(datagen::TTestField::fromColumn(column, QDate::currentDate()));
    // Positions count from 0 in tableColumns: 3 is PRICE, 4 is F and 6 is TS. Inserting or moving
    // a column there means changing these numbers. at() throws if the host describes fewer
    // columns.
    rules.at(3).fixedFloat = false;
    rules.at(3).floatDigits = 7;
    rules.at(3).floatPrecision = 2;
    rules.at(4).fixedFloat = false;
    rules.at(4).floatDigits = 8;
    rules.at(4).floatPrecision = 3;
    rules.at(6).includeTime = true;
    return rules;
}

// Turns one generated value into SQL text by testing which alternative the variant holds. Dates,
// times and strings are quoted, numbers and booleans are not.
QString literal(const datagen::GeneratedValue& value)
{
    if (const auto* integer = std::get_if<qint64>(&value))
        return QString::number(*integer);
    // Seventeen significant digits are enough to read back the same double; 0.1, for example, is
    // written as 0.10000000000000001.
    if (const auto* number = std::get_if<double>(&value))
        return QString::number(*number, 'g', 17);
    if (const auto* date = std::get_if<QDate>(&value))
        return QLatin1Char('\'') + date->toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
    if (const auto* time = std::get_if<QTime>(&value))
        return QLatin1Char('\'') + time->toString(QStringLiteral("HH:mm:ss")) + QLatin1Char('\'');
    if (const auto* stamp = std::get_if<QDateTime>(&value))
        return QLatin1Char('\'') + stamp->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QLatin1Char('\'');
    // A quote inside the text is doubled so that it does not end the literal: O'Neil becomes
    // 'O''Neil'. The replacement works on a copy, as the value is const.
    if (const auto* text = std::get_if<QString>(&value))
        return QLatin1Char('\'') + QString(*text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    if (const auto* flag = std::get_if<bool>(&value))
        return *flag ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    // Reached when the value holds none of the types tested above.
    return QStringLiteral("NULL");
}

// The rows the run drew, redrawn from the same seed, as one INSERT a line.
bool writeScript(const QString& path, const QString& table, const std::vector<datagen::TTestField>& rules,
                 qint64 rows, quint64 seed)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QTextStream out(&file);
    out << "SET AUTODDL OFF;\n";
    // Created once, ahead of the loop: a generator made anew for each row would start from the
    // seed again and repeat the first row.
    datagen::ValueGenerator values(seed);
    const QString head = QStringLiteral("INSERT INTO %1 VALUES (").arg(table);
    for (qint64 row = 0; row < rows; ++row) {
        out << head;
        // Values are drawn column by column within a row, in the order of the rules. The comma
        // goes before every value but the first, giving "VALUES (1,2,3);".
        for (std::size_t i = 0; i < rules.size(); ++i)
            out << (i ? "," : "") << literal(values.next(rules[i]));
        out << ");\n";
    }
    out << "COMMIT;\n";
    return out.status() == QTextStream::Ok;
}

// Drops the table if it is there and creates it empty, so that rows of an earlier run neither
// remain nor affect the timing.
void recreate(fb::Attachment& attachment, const QString& table)
{
    for (const QString& sql : {QStringLiteral("drop table %1").arg(table),
                               QStringLiteral("create table %1 %2").arg(table, QLatin1String(tableColumns))}) {
        // Each statement has its own transaction: the drop is committed before the create reuses
        // the name, and a failed drop does not carry over into the create.
        fb::Transaction transaction(attachment);
        transaction.start();
        try {
            attachment.executeImmediate(transaction, sql);
            transaction.commit();
        } catch (const fb::FbError&) {
            // The drop fails when the table does not exist yet, which is normal on a first run, so
            // its error is ignored. An error from the create goes on to the caller.
            if (sql.startsWith(QLatin1String("create")))
                throw;
        }
    }
}

// The processor time of the whole process so far (every thread, the embedded engine's too):
// on a loaded machine it tells the work done apart from the waiting.
double processSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // A timeval keeps whole seconds and microseconds apart: 1 and 500000 give 1.5.
    const auto seconds = [](const timeval& time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    kito::KeepCNumericLocale();
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        out << "usage: datagen DATABASE TABLE ROWS [user [password]]\n";
        return 2;
    }
    const QString database = args[1];
    const QString table = args[2].toUpper();
    const qint64 rows = args[3].toLongLong();
    const QString user = args.value(4, QStringLiteral("SYSDBA"));
    const QString password = args.value(5);
    QStringList parameters{QStringLiteral("user_name=") + user, QStringLiteral("lc_ctype=UTF8")};
    if (!password.isEmpty())
        parameters << QStringLiteral("password=") + password;
    // The worker and writeScript both receive this seed together with the same rules; the two
    // sides insert equal rows only as long as that holds.
    const quint64 seed = 20261215;
    try {
        {
            fb::Attachment attachment = fb::Attachment::attach(database, parameters);
            recreate(attachment, table);
            recreate(attachment, table + QStringLiteral("_ISQL"));
        }
        auto registration = std::make_unique<model::TjxDatabase>();
        // The same 0 is passed to host.columns and in the worker's request, which is how both find
        // this database.
        registration->setId(0);
        registration->settings().alias = QStringLiteral("bench");
        registration->settings().connectionString = database;
        registration->settings().userName = user;
        registration->setPassword(password);
        // The list takes over the registration, so from here on it is reached through this
        // reference, which is valid until the list is cleared.
        model::TjxDatabase& registered = shell::RegisteredDatabases().Add(std::move(registration));
        registered.Connect({});
        if (!registered.IsConnected()) {
            out << "cannot connect to " << database << "\n";
            return 1;
        }
        datagen::EnvironmentHost host(shell::HostPluginEnvironment(nullptr));
        // Read after recreate, so the rules describe the new table. They are held by value and
        // serve the script too, after the database is disconnected.
        const std::vector<datagen::TTestField> rules = benchRules(host, table);

        QElapsedTimer timer;
        const double processorBefore = processSeconds();
        timer.start();
        {
            datagen::GenerationWorker run(host, {0, table, rules, rows}, seed);
            std::mutex mutex;
            std::condition_variable endedChanged;
            bool ended = false;
            run.start([&] {
                // The flag is set under the mutex that the waiting thread holds while testing it,
                // so the notification cannot slip in between its test and its sleep.
                const std::lock_guard lock(mutex);
                ended = true;
                endedChanged.notify_all();
            });
            {
                std::unique_lock lock(mutex);
                // The predicate covers a run that ended before this line, as well as spurious
                // wake-ups.
                endedChanged.wait(lock, [&] { return ended; });
            }
            // Comes before the outcome is read and before the mutex, condition variable and flag
            // go out of scope, since the callback refers to them.
            run.wait();
            if (run.outcome() != datagen::GenerationWorker::Outcome::Committed) {
                out << "failed: " << run.failure() << "\n";
                return 1;
            }
        }
        // Taken after the block closes, so destroying the worker counts towards the generator's
        // time.
        const double generatorSeconds = timer.nsecsElapsed() / 1e9;
        const double processorSeconds = processSeconds() - processorBefore;
        // The rate is rounded to whole rows: 100000 rows in 4 s print as 25000 rows/s.
        out << "generator: " << rows << " rows in " << generatorSeconds << " s, "
            << qRound64(rows / generatorSeconds) << " rows/s, processor " << processorSeconds << " s\n";
        out.flush();
        // The embedded engine lets one process at a time open the file.
        registered.Disconnect(true);
        // The reference registered must not be used after this line.
        shell::RegisteredDatabases().Clear();

        // Deletes the folder with the script in it when main leaves this block, on the failing
        // paths too.
        QTemporaryDir folder;
        const QString script = folder.filePath(QStringLiteral("rows.sql"));
        if (!writeScript(script, table + QStringLiteral("_ISQL"), rules, rows, seed)) {
            out << "cannot write the script\n";
            return 1;
        }
        QStringList isqlArguments{QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                                  QStringLiteral("-user"), user};
        if (!password.isEmpty())
            isqlArguments << QStringLiteral("-password") << password;
        // With -bail isql stops at the first error instead of going on and timing an incomplete
        // load.
        isqlArguments << QStringLiteral("-bail") << QStringLiteral("-i") << script << database;
        QProcess isql;
        // Restarted after the script is written, so isql's time covers starting the process,
        // connecting and running the script, but not producing it.
        timer.restart();
        isql.start(QStringLiteral("isql-fb"), isqlArguments);
        isql.waitForFinished(-1);
        const double isqlSeconds = timer.nsecsElapsed() / 1e9;
        const QString errors = QString::fromUtf8(isql.readAllStandardError()).trimmed();
        // Output on the error stream counts as a failure even when the exit code is 0.
        if (isql.exitCode() != 0 || !errors.isEmpty()) {
            out << "isql-fb failed: " << errors << "\n";
            return 1;
        }
        out << "isql-fb:   " << rows << " rows in " << isqlSeconds << " s, " << qRound64(rows / isqlSeconds)
            << " rows/s\n";
    } catch (const datagen::GenerationError& error) {
        out << "failed: " << error.message() << "\n";
        return 1;
    } catch (const kito::Error& error) {
        out << "failed: " << error.message() << "\n";
        return 1;
    }
    return 0;
}
