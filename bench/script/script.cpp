// Script executor speed: one script file, or a comparison with isql-fb on generated scripts; and
// --reference: a script (the packaged employee.sql) through the executor and through isql-fb,
// whose databases must hold the same metadata and rows.
#include "fb/Attachment.h"
#include "fb/ClientLibrary.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "MixedRows.h"
#include "RealRows.h"
#include "sql/ScriptExecutor.h"
#include "kito/NumericLocale.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <utility>

using namespace sql;

namespace {

// Collects the numbers of one executor run. Statements are counted before they execute, so failed
// ones are included; warnings count as failures, which makes a run with a warning end in a
// non-zero exit code.
class Counter final : public ScriptReporter {
public:
    void beforeStatement(const ScriptStatement&, const QString&) override { ++statements; }
    void afterStatement(const ScriptStatement&) override {}
    bool statementFailed(const ScriptStatement&, const QString& message) override
    {
        // Prints an error while fewer than five failures have been counted, but counts it
        // regardless, so a script with thousands of bad rows does not flood stderr. Warnings raise
        // the same counter.
        if (failures++ < 5)
            std::fprintf(stderr, "error: %s\n", qPrintable(message));
        return false;
    }
    void warning(const ScriptWarning& warning) override
    {
        ++failures;
        std::fprintf(stderr, "warning: %s\n", qPrintable(warning.message));
    }
    void notice(const QString& message) override { std::fprintf(stderr, "%s\n", qPrintable(message)); }
    qint64 statements = 0;
    qint64 failures = 0;
};

struct Timing {
    qint64 ms = 0;
    qint64 statements = 0;
    qint64 failures = 0;
};

// Runs one script file in this process. With an empty database no connection is set, and the
// script has to bring its own CREATE DATABASE or CONNECT, as the generated ones do.
Timing runExecutor(const QString& file, const QString& database, const QString& user, const QString& password)
{
    Counter counter;
    ScriptExecutor executor(counter);
    if (!database.isEmpty()) {
        model::ConnectionSettings settings;
        settings.connectionString = database;
        settings.userName = user;
        settings.password = password;
        executor.setConnection(settings);
    }
    auto source = std::make_unique<FileScriptSource>(file);
    // An unreadable source comes back as one failure with no statements, so callers that check
    // failures notice it without a separate error path.
    if (!source->errorText().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(source->errorText()));
        return {0, 0, 1};
    }
    // Started once the source is open, so the time covers the executor's start and run.
    QElapsedTimer timer;
    timer.start();
    executor.start(std::move(source));
    executor.run();
    return {timer.elapsed(), counter.statements, counter.failures};
}

// The isql-fb side of a timing. Unlike the executor's, this time includes the start of a process.
// Without a user no credentials are passed, which suits the embedded engine.
qint64 runIsql(const QString& file, const QString& user, const QString& password)
{
    QProcess isql;
    isql.setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments{QStringLiteral("-q"), QStringLiteral("-i"), file};
    if (!user.isEmpty())
        arguments << QStringLiteral("-user") << user << QStringLiteral("-password") << password;
    QElapsedTimer timer;
    timer.start();
    isql.start(QStringLiteral("isql-fb"), arguments);
    isql.waitForFinished(-1);
    const qint64 ms = timer.elapsed();
    const QByteArray output = isql.readAll();
    // A script of DDL and INSERT statements normally prints nothing with -q, so non-blank output
    // is most likely an error; its first 400 bytes are shown.
    if (!output.trimmed().isEmpty())
        std::fprintf(stderr, "isql-fb: %s\n", output.left(400).constData());
    return ms;
}

// Makes an SQL string literal by doubling the quotes inside: O'Neil becomes 'O''Neil'. The copy is
// needed because replace() changes the string it is called on.
QString quoted(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// The sizes of the generated scripts: INSERT statements, and DDL statements (six per round).
struct Sizes {
    int inserts = 100000;
    // Divided by six to get the rounds: 30000 gives 5000 rounds, and 100 gives 16 rounds or 96
    // statements.
    int ddl = 30000;
    // The INSERT script holds columns of every kind and commits every so many rows (0: once).
    bool mixed = false;
    // Used by the mixed script alone; the plain INSERT script commits once, at its end.
    int commitEvery = 0;
    // Which scripts and places to compare (empty: all), and whether each side runs twice.
    QString only;
    QString place;
    bool twice = true;
};

// Writes the header, which must create the database, then one of three bodies (mixed rows, plain
// rows or DDL) and a closing COMMIT. The stream is declared after the file and therefore destroyed
// first, which flushes it while the file is still open.
void writeScript(const QString& file, const QString& header, bool ddl, const Sizes& sizes)
{
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QTextStream s(&out);
    s << header;
    if (!ddl && sizes.mixed) {
        WriteMixedRows(s, sizes.inserts, sizes.commitEvery);
    } else if (!ddl) {
        // The names below carry a semicolon inside the literal, so splitting the script at
        // semicolons without regard to quotes would break the statements.
        s << "CREATE TABLE T (ID INTEGER NOT NULL, NAME VARCHAR(40), AMOUNT NUMERIC(15,2));\n";
        for (int i = 0; i < sizes.inserts; ++i)
            s << "INSERT INTO T VALUES (" << i << ", 'Name " << i << "; with a terminator', " << i % 997 << ".25);\n";
    } else {
        // The order within a round matters: the table uses the domain, and the index and the view
        // use the table. The round number in the names keeps them unique.
        for (int i = 0; i < sizes.ddl / 6; ++i) {
            s << "CREATE DOMAIN D" << i << " AS VARCHAR(20);\n";
            s << "CREATE TABLE T" << i << " (ID INTEGER NOT NULL, V D" << i << ");\n";
            s << "CREATE INDEX IX" << i << " ON T" << i << " (ID);\n";
            s << "CREATE VIEW V" << i << " AS SELECT ID FROM T" << i << ";\n";
            s << "CREATE SEQUENCE G" << i << ";\n";
            // The procedure body contains semicolons, so the terminator is switched to ^ around it
            // and back afterwards; otherwise the statement would end at the first inner semicolon.
            s << "SET TERM ^ ;\nCREATE PROCEDURE P" << i << " (A INTEGER) RETURNS (B INTEGER) AS\nBEGIN\n  B = A + 1;\n"
              << "  SUSPEND;\nEND^\nSET TERM ; ^\n";
        }
    }
    s << "COMMIT;\n";
}

// Times the executor against isql-fb for each selected place and script kind, one line of results
// per pair. Answers 0 when in each pair the executor took no longer than isql-fb and had no
// failures, otherwise 1.
int compare(const QString& folderPath, const Sizes& sizes)
{
    QTemporaryDir temp;
    // The temporary folder and its databases vanish on return; a folder given by the caller keeps
    // the last script and the databases for inspection.
    const QString folder = folderPath.isEmpty() ? temp.path() : folderPath;
    // The server creates its databases here under its own account.
    QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
    struct Place {
        const char* name;
        QString prefix;
        QString user;
        QString password;
    };
    // An empty prefix leaves a plain file path, which the embedded engine opens itself; the
    // server's entry puts "host:" before the same path.
    QList<Place> places{{"embedded", QString(), QString(), QString()}};
    if (!qEnvironmentVariableIsEmpty("ORV_TEST_SERVER"))
        places.append({"server", qEnvironmentVariable("ORV_TEST_SERVER") + QLatin1Char(':'), QStringLiteral("SYSDBA"),
                       qEnvironmentVariable("ORV_TEST_PASSWORD")});
    bool allWithin = true;
    for (const Place& place : places) {
        if (!sizes.place.isEmpty() && sizes.place != QLatin1String(place.name))
            continue;
        for (const bool ddl : {false, true}) {
            const char* kind = ddl ? "ddl" : "insert";
            if (!sizes.only.isEmpty() && sizes.only != QLatin1String(kind))
                continue;
            // Building the header also deletes the old database file, because CREATE DATABASE
            // fails on an existing one. It therefore has to be called anew before each run.
            const auto header = [&](const QString& who) {
                // The parts give names such as embedded-ddl-executor1.fdb, so the runs do not
                // share a database.
                const QString db = QDir(folder).filePath(
                    QStringLiteral("%1-%2-%3.fdb").arg(QLatin1String(place.name), QLatin1String(kind), who));
                QFile::remove(db);
                QString text = QStringLiteral("SET SQL DIALECT 3;\nCREATE DATABASE %1").arg(quoted(place.prefix + db));
                if (!place.user.isEmpty())
                    text += QStringLiteral(" USER %1 PASSWORD %2").arg(quoted(place.user), quoted(place.password));
                return text + QStringLiteral(" PAGE_SIZE 8192;\n");
            };
            const QString script = QDir(folder).filePath(QStringLiteral("script.sql"));
            // Executor, isql-fb, isql-fb, executor, each on a fresh database: a load that rises
            // or falls during the run weighs on both sides alike.
            Timing executor;
            qint64 isql = 0;
            const std::pair<bool, int> order[] = {{true, 1}, {false, 1}, {false, 2}, {true, 2}};
            for (const auto& [ours, round] : order) {
                // Second rounds stand last in the order, so leaving the loop here keeps exactly
                // one executor run and one isql-fb run.
                if (round == 2 && !sizes.twice)
                    break;
                const QString who = QStringLiteral("%1%2").arg(QLatin1String(ours ? "executor" : "isql")).arg(round);
                // Rewritten for each run because the header names that run's database; the
                // statements after it stay the same.
                writeScript(script, header(who), ddl, sizes);
                if (ours) {
                    const Timing timing = runExecutor(script, {}, place.user, place.password);
                    executor.ms += timing.ms;
                    // Assigned rather than added: both rounds run the same statements, so the line
                    // reports the size of one script, while times and failures are sums over the
                    // rounds.
                    executor.statements = timing.statements;
                    executor.failures += timing.failures;
                } else {
                    isql += runIsql(script, place.user, place.password);
                }
                // Each run as it ends: the long comparisons are watched while they go.
                std::fprintf(stderr, "%s %s %s run %d done: executor %lld ms, isql-fb %lld ms so far\n", place.name,
                             kind, ours ? "executor" : "isql-fb", round, executor.ms, isql);
            }
            // Compares the summed times: 1800 ms against 2000 ms gives 0.90. With no measured
            // isql-fb time the ratio is 0, which counts as within the limit.
            const double ratio = isql > 0 ? double(executor.ms) / double(isql) : 0;
            std::printf("%-8s %-6s statements %lld failures %lld executor %lld ms isql-fb %lld ms (%s) "
                        "ratio %.2f\n",
                        place.name, kind, qint64(executor.statements), qint64(executor.failures), executor.ms, isql,
                        sizes.twice ? "two runs each" : "one run each", ratio);
            // Stdout is buffered when redirected to a file or pipe; flushing makes each result
            // visible before the next long comparison.
            std::fflush(stdout);
            allWithin = allWithin && ratio <= 1.0 && executor.failures == 0;
        }
    }
    return allWithin ? 0 : 1;
}

// --- The same script through the executor and isql-fb: the two databases must be equal. ---

QString readScript(const QString& file)
{
    // Unpacks through the gzip program. If that yields nothing, the text is empty, just as for a
    // file that cannot be opened, and reference() stops on it.
    if (file.endsWith(QLatin1String(".gz"))) {
        QProcess gzip;
        gzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), file});
        gzip.waitForFinished(-1);
        return QString::fromUtf8(gzip.readAllStandardOutput());
    }
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
}

// The script with its first CREATE DATABASE pointed at another file.
QString withDatabase(const QString& script, const QString& database)
{
    // The script is parsed rather than searched for the words, so a CREATE DATABASE inside a
    // comment or a literal is not mistaken for the statement.
    for (const ScriptStatement& statement : parseScript(script).statements) {
        if (statement.kind != ScriptKind::CreateDatabase)
            continue;
        // Searching from the statement's own position leaves an earlier mention of the same name,
        // say in a leading comment, untouched.
        const qsizetype at = script.indexOf(statement.objectName, statement.startPos - 1);
        if (at < 0)
            break;
        return script.left(at) + quoted(database) + script.mid(at + statement.objectName.size());
    }
    // An empty answer means that no database name could be replaced; reference() relies on it to
    // refuse the script.
    return {};
}

// Writing an empty text succeeds as well, since 0 bytes is not an error, so callers must check for
// emptiness themselves.
bool writeText(const QString& file, const QString& text)
{
    QFile out(file);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(text.toUtf8()) >= 0;
}

// Error messages are merged into the answer, so a failing isql-fb shows up as a difference in the
// comparisons instead of passing unnoticed.
QString isqlOutput(const QStringList& arguments, const QString& input = {})
{
    QProcess isql;
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral("isql-fb"), arguments);
    if (!input.isEmpty())
        isql.write(input.toUtf8());
    // Done even without input: isql-fb reading commands from its standard input ends when that
    // input does.
    isql.closeWriteChannel();
    isql.waitForFinished(-1);
    return QString::fromUtf8(isql.readAll());
}

// An isql-fb script that selects every user table's rows, ordered by every column that can be
// ordered (not BLOBs or arrays), BLOBs shown whole, and every sequence's value. Its attachment is gone when it returns: the
// engine locks the file for the isql-fb that runs the script.
QString tableRowsScript(const QString& database)
{
    QString script = QStringLiteral("SET BLOB ALL;\n");
    fb::Attachment attachment = fb::Attachment::attach(database, {});
    fb::Transaction transaction(attachment);
    transaction.start();
    fb::Statement tables(attachment);
    // LIST skips nulls, and ORDER BY ordinals count from 1 while field positions count from 0. A
    // table with ID at 0, a BLOB at 1 and QTY at 2 yields "1,3". If no column can be ordered the
    // list is null, and the SELECT below gets no ORDER BY.
    tables.prepare(transaction, QStringLiteral(
        "select trim(r.RDB$RELATION_NAME), list(iif(f.RDB$FIELD_TYPE = 261 or f.RDB$DIMENSIONS is not null, "
        "null, rf.RDB$FIELD_POSITION + 1)) from RDB$RELATIONS r join RDB$RELATION_FIELDS rf on "
        "rf.RDB$RELATION_NAME = r.RDB$RELATION_NAME join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
        "where r.RDB$SYSTEM_FLAG = 0 and r.RDB$VIEW_BLR is null group by 1 order by 1"));
    tables.execute(transaction);
    while (tables.fetch()) {
        const QString table = tables.getString(0).value_or(QString());
        const QString order = tables.getString(1).value_or(QString());
        // The extra SELECT prints the table's name ahead of its rows, which marks where a table
        // begins and makes an empty one appear in the output too.
        script += QStringLiteral("SELECT '%1' AS TABLE_NAME FROM RDB$DATABASE;\nSELECT * FROM \"%1\"%2;\n")
                      .arg(table, order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + order);
    }
    tables.close();
    // A query that only draws on a sequence changes no table.
    fb::Statement sequences(attachment);
    // Sorted by name, so that two databases with equal sequences give the same script whatever
    // order they were created in. GEN_ID with 0 reads a value without advancing it.
    sequences.prepare(transaction, QStringLiteral("select trim(RDB$GENERATOR_NAME) from RDB$GENERATORS "
                                                  "where RDB$SYSTEM_FLAG = 0 order by 1"));
    sequences.execute(transaction);
    while (sequences.fetch())
        script += QStringLiteral("SELECT '%1' AS SEQUENCE_NAME, GEN_ID(\"%1\", 0) FROM RDB$DATABASE;\n")
                      .arg(sequences.getString(0).value_or(QString()));
    sequences.close();
    transaction.commit();
    return script;
}

// Every user table's rows and sequence's value as isql-fb prints them.
QString tableRows(const QString& database)
{
    // The inner call finishes before isqlOutput starts its process, so this program has let go of
    // the database by then.
    return isqlOutput({QStringLiteral("-q"), database}, tableRowsScript(database));
}

// The first line where two texts differ, for the report.
QString firstDifference(const QString& a, const QString& b)
{
    const QStringList left = a.split(u'\n');
    const QStringList right = b.split(u'\n');
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i)
        if (left.value(i) != right.value(i))
            return QStringLiteral("line %1: executor \"%2\", isql-fb \"%3\"").arg(i + 1).arg(left.value(i), right.value(i));
    return {};
}

// Runs one script through both tools into two new databases, then compares their extracted
// metadata and their contents. Answers 0 when they are equal and the executor had no failures, 1
// otherwise, and 2 when there is no usable script.
int reference(const QString& scriptFile, const QString& folderPath)
{
    QTemporaryDir temp;
    const QDir folder(folderPath.isEmpty() ? temp.path() : folderPath);
    const QString script = readScript(scriptFile);
    const QString ours = folder.filePath(QStringLiteral("executor.fdb"));
    const QString theirs = folder.filePath(QStringLiteral("isql.fdb"));
    // Both files must be gone first, or the scripts' CREATE DATABASE would fail.
    QFile::remove(ours);
    QFile::remove(theirs);
    const QString oursScript = folder.filePath(QStringLiteral("executor.sql"));
    const QString theirsScript = folder.filePath(QStringLiteral("isql.sql"));
    // The last test catches a script without a CREATE DATABASE: writing its empty result succeeds,
    // so writeText alone would let it through.
    if (script.isEmpty() || !writeText(oursScript, withDatabase(script, ours))
        || !writeText(theirsScript, withDatabase(script, theirs)) || withDatabase(script, ours).isEmpty()) {
        std::fprintf(stderr, "%s: no script with a CREATE DATABASE to run\n", qPrintable(scriptFile));
        return 2;
    }
    // No database or user is passed; the connection comes from the script's own CREATE DATABASE.
    const Timing executor = runExecutor(oursScript, {}, {}, {});
    QElapsedTimer timer;
    timer.start();
    const QString isqlRun = isqlOutput({QStringLiteral("-q"), QStringLiteral("-i"), theirsScript});
    const qint64 isqlMs = timer.elapsed();
    if (!isqlRun.trimmed().isEmpty())
        std::fprintf(stderr, "isql-fb: %s\n", qPrintable(isqlRun.left(400)));
    // The extracted metadata names its database; the rest must be the same.
    const auto extracted = [](const QString& database) {
        // Each database's path is replaced by the same word, as the two file names would otherwise
        // be reported as a difference.
        return isqlOutput({QStringLiteral("-x"), database}).replace(database, QStringLiteral("DATABASE"));
    };
    const QString metadataDifference = firstDifference(extracted(ours), extracted(theirs));
    const QString rowsDifference = firstDifference(tableRows(ours), tableRows(theirs));
    std::printf("%s: statements %lld failures %lld executor %lld ms isql-fb %lld ms\n", qPrintable(scriptFile),
                qint64(executor.statements), qint64(executor.failures), executor.ms, isqlMs);
    std::printf("metadata (isql-fb -x): %s\n", metadataDifference.isEmpty() ? "equal" : qPrintable(metadataDifference));
    std::printf("rows of every table, sequence values: %s\n", rowsDifference.isEmpty() ? "equal" : qPrintable(rowsDifference));
    // The conditional applies to the whole chain of conditions, since && binds tighter. Both times
    // are printed for information and do not affect the result.
    return executor.failures == 0 && metadataDifference.isEmpty() && rowsDifference.isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    kito::KeepCNumericLocale();
    // Drops the program name, so argument 0 is the mode or the script file.
    const QStringList args = app.arguments().mid(1);
    if (const auto error = fb::ClientLibrary::load()) {
        std::fprintf(stderr, "%s\n", qPrintable(*error));
        return 2;
    }
    if (args.value(0) == QLatin1String("--compare")) {
        Sizes sizes;
        QString folder;
        // Options may come in any order, and ++i consumes an option's value. An argument not taken
        // as an option becomes the folder, the last one winning; without one, compare() uses a
        // temporary folder.
        for (int i = 1; i < args.size(); ++i) {
            if (args.at(i) == QLatin1String("--inserts") && i + 1 < args.size())
                sizes.inserts = args.at(++i).toInt();
            else if (args.at(i) == QLatin1String("--ddl") && i + 1 < args.size())
                sizes.ddl = args.at(++i).toInt();
            else if (args.at(i) == QLatin1String("--only") && i + 1 < args.size())
                sizes.only = args.at(++i);
            else if (args.at(i) == QLatin1String("--place") && i + 1 < args.size())
                sizes.place = args.at(++i);
            else if (args.at(i) == QLatin1String("--once"))
                sizes.twice = false;
            else if (args.at(i) == QLatin1String("--mixed"))
                sizes.mixed = true;
            else if (args.at(i) == QLatin1String("--commit-every") && i + 1 < args.size())
                sizes.commitEvery = args.at(++i).toInt();
            else
                folder = args.at(i);
        }
        return compare(folder, sizes);
    }
    // --write FILE DATABASE [ROWS] [COMMIT_EVERY]: only writes the mixed INSERT script for DATABASE.
    if (args.value(0) == QLatin1String("--write") && args.size() >= 3) {
        QFile out(args.at(1));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 2;
        QTextStream s(&out);
        s << "SET SQL DIALECT 3;\nCREATE DATABASE " << quoted(args.at(2));
        // Credentials are written into the script when ISC_USER is set; otherwise CREATE DATABASE
        // carries none.
        if (!qEnvironmentVariableIsEmpty("ISC_USER"))
            s << " USER " << quoted(qEnvironmentVariable("ISC_USER")) << " PASSWORD " << quoted(qEnvironmentVariable("ISC_PASSWORD"));
        s << " PAGE_SIZE 8192;\n";
        // Defaults to 100000 rows with a COMMIT after each 1000; the closing COMMIT covers a last,
        // incomplete batch.
        WriteMixedRows(s, args.value(3, QStringLiteral("100000")).toInt(), args.value(4, QStringLiteral("1000")).toInt());
        s << "COMMIT;\n";
        return 0;
    }
    // --write-real FILE DATABASE [ROWS] [COMMIT_EVERY] [DIALECT] [--no-names]: writes the script of
    // the rows users load (text beyond ASCII, exponent doubles, NULLs, dates, BLOBs) in UTF-8,
    // with SET NAMES UTF8 unless --no-names; DIALECT 1 or 3 (the default).
    if (args.value(0) == QLatin1String("--write-real") && args.size() >= 3) {
        QStringList rest = args.mid(3);
        // removeAll answers how many it removed, so names is true when the option is absent.
        // Removing it first lets it stand anywhere without shifting rows, commit interval and
        // dialect, read from positions 0, 1 and 2.
        const bool names = !rest.removeAll(QStringLiteral("--no-names"));
        QFile out(args.at(1));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 2;
        QTextStream s(&out);
        s.setEncoding(QStringConverter::Utf8);
        const int dialect = rest.value(2, QStringLiteral("3")).toInt();
        // SET NAMES stands before CREATE DATABASE because the connection's character set is
        // settled when the connection is made.
        s << "SET SQL DIALECT " << dialect << ";\n" << (names ? "SET NAMES UTF8;\n" : "") << "CREATE DATABASE "
          << quoted(args.at(2));
        if (!qEnvironmentVariableIsEmpty("ISC_USER"))
            s << " USER " << quoted(qEnvironmentVariable("ISC_USER")) << " PASSWORD " << quoted(qEnvironmentVariable("ISC_PASSWORD"));
        s << " PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8;\n";
        WriteRealRows(s, rest.value(0, QStringLiteral("100000")).toInt(), rest.value(1, QStringLiteral("1000")).toInt(),
                      dialect);
        s << "COMMIT;\n";
        return 0;
    }
    if (args.value(0) == QLatin1String("--reference") && args.size() >= 2)
        return reference(args.at(1), args.value(2));
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: script FILE.sql [DATABASE] | script --compare [FOLDER] [--inserts N] [--ddl N] "
                             "[--only insert|ddl] [--place embedded|server] [--once] | script --reference "
                             "FILE.sql[.gz] [FOLDER]\n");
        return 2;
    }
    // The database is optional; without it the script has to create or connect to one itself.
    const Timing timing = runExecutor(args.at(0), args.value(1), qEnvironmentVariable("ISC_USER"),
                                      qEnvironmentVariable("ISC_PASSWORD"));
    std::printf("statements %lld failures %lld time %lld ms\n", qint64(timing.statements), qint64(timing.failures),
                timing.ms);
    return timing.failures == 0 ? 0 : 1;
}
