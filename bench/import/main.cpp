// Text import speed against isql-fb running the same rows as INSERT statements.
#include "data/TextImportJob.h"
#include "fb/Attachment.h"
#include "fb/ClientLibrary.h"
#include "fb/FbError.h"
#include "fb/Transaction.h"
#include "model/BackgroundJob.h"
#include "model/ConnectionSettings.h"
#include "model/Quoting.h"
#include "kito/NumericLocale.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

namespace {

// The order matters: makeRow() fills both value lists in it, the INSERT names the columns in it,
// and the import maps CSV positions from it. A column added here also needs a type in ColumnTypes
// and a value in both lists.
const QStringList Columns{"ID", "BIG", "MONEY", "DBL", "FLAG", "BORN", "STAMP", "NAME", "CODE", "QTY"};
const QString ColumnTypes = QStringLiteral(
    "(ID INTEGER NOT NULL PRIMARY KEY, BIG BIGINT, MONEY NUMERIC(18,4), DBL DOUBLE PRECISION, FLAG BOOLEAN, "
    "BORN DATE, STAMP TIMESTAMP, NAME VARCHAR(40), CODE VARCHAR(10), QTY INTEGER)");

// One row in two spellings: fields ready to be joined with semicolons for the CSV, and SQL
// literals ready to be joined with commas for VALUES.
struct Row {
    QStringList csv;
    QStringList sql;
};

// Everything derives from i, so a rerun with the same line count gives the same rows. Row 12345
// has MONEY 86415.2345 (12345 * 7, then 12345 % 10000), CODE C345 and QTY 345.
Row makeRow(qint64 i)
{
    // Starts near -2^62, so the values need 64 bits: row 1 gives -4611686018426387901.
    const QString big = QString::number(i * 1000003LL - 4611686018427387904LL);
    const QString money = QStringLiteral("%1.%2").arg(i * 7).arg(i % 10000, 4, 10, QLatin1Char('0'));
    // Eighths are exact in binary, and 17 significant digits are enough to read the same double
    // back; row 3 gives 0.375.
    const QString dbl = QString::number(double(i) / 8.0, 'g', 17);
    const bool flag = i % 3 == 0;
    // Wraps after 9000 days, which keeps the dates between 2000 and 2024 however many rows are
    // asked for.
    const QString born = QDate(2000, 1, 1).addDays(i % 9000).toString(Qt::ISODate);
    const QString stamp = born + QStringLiteral(" 10:11:12.345");
    // Every tenth name holds the CSV separator and double quotes, so the importer also meets
    // fields that need quoting: row 10 reaches the CSV as "Smith; ""Jo"" 10".
    const QString name = i % 10 == 0 ? QStringLiteral("Smith; \"Jo\" %1").arg(i) : QStringLiteral("name %1").arg(i);
    const QString code = QStringLiteral("C%1").arg(i % 1000);
    const QString qty = QString::number(i % 500);
    QString quotedName = name;
    quotedName.replace(QLatin1String("\""), QLatin1String("\"\""));
    return {{QString::number(i), big, money, dbl, flag ? "True" : "False", born, stamp, QLatin1Char('"') + quotedName + QLatin1Char('"'), code, qty},
            {QString::number(i), big, money, dbl, flag ? "TRUE" : "FALSE", model::QuoteString(born), model::QuoteString(stamp),
             model::QuoteString(name), model::QuoteString(code), qty}};
}

bool writeFiles(const QString& csvPath, const QString& sqlPath, const QString& sqlTable, qint64 lines)
{
    QFile csv(csvPath);
    QFile sql(sqlPath);
    if (!csv.open(QIODevice::WriteOnly) || !sql.open(QIODevice::WriteOnly))
        return false;
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (").arg(sqlTable, Columns.join(QLatin1Char(',')));
    sql.write("SET NAMES UTF8;\n");
    for (qint64 i = 1; i <= lines; ++i) {
        const Row row = makeRow(i);
        csv.write((row.csv.join(QLatin1Char(';')) + QLatin1Char('\n')).toUtf8());
        sql.write((insert + row.sql.join(QLatin1Char(',')) + QStringLiteral(");\n")).toUtf8());
        // Commits in batches of 1000 rows; the COMMIT after the loop covers the remainder, such as
        // the last 500 of 2500.
        if (i % 1000 == 0)
            sql.write("COMMIT;\n");
    }
    sql.write("COMMIT;\n");
    return true;
}

// On Linux ru_maxrss is in kilobytes. RUSAGE_SELF leaves out isql-fb, a child process, but the
// peak spans this process's whole life, including the writing of the files.
long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    kito::KeepCNumericLocale();
    QStringList args = app.arguments().mid(1);
    qint64 lines = 1000000;
    model::ConnectionSettings settings;
    settings.userName = qEnvironmentVariable("ISC_USER", QStringLiteral("SYSDBA"));
    // ORV_TEST_PASSWORD wins over ISC_PASSWORD, and --password below wins over both.
    settings.password = qEnvironmentVariable("ORV_TEST_PASSWORD", qEnvironmentVariable("ISC_PASSWORD"));
    settings.characterSet = QStringLiteral("UTF8");
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        // An option that lacks its value falls through to the positional list, where the count
        // check rejects it.
        if (args[i] == QLatin1String("--lines") && i + 1 < args.size())
            lines = args[++i].toLongLong();
        else if (args[i] == QLatin1String("--user") && i + 1 < args.size())
            settings.userName = args[++i];
        else if (args[i] == QLatin1String("--password") && i + 1 < args.size())
            settings.password = args[++i];
        else
            positional << args[i];
    }
    // toLongLong() gives 0 for text that is no number, so a malformed --lines ends here too.
    if (positional.size() != 3 || lines < 1) {
        std::fprintf(stderr, "usage: import DATABASE TABLE FILE.csv [--lines N] [--user U] [--password P]\n");
        return 2;
    }
    if (const auto error = fb::ClientLibrary::load()) {
        std::fprintf(stderr, "%s\n", qPrintable(*error));
        return 2;
    }
    const QString database = positional[0];
    // The INSERT script uses the name unquoted, which Firebird folds to upper case, while RECREATE
    // TABLE passes it through QuoteIdentifier(); an upper-case name suits both.
    const QString table = positional[1].toUpper();
    const QString isqlTable = table + QStringLiteral("_ISQL");
    const QString csvPath = positional[2];
    settings.connectionString = database;
    // Deletes the folder with the script when main() returns, so it is declared outside the try
    // block and outlives the isql-fb run.
    QTemporaryDir folder;
    const QString sqlPath = folder.filePath(QStringLiteral("inserts.sql"));
    if (!writeFiles(csvPath, sqlPath, isqlTable, lines)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(csvPath));
        return 1;
    }
    try {
        const QStringList parameters = model::attachParameters(settings);
        // A file that exists, or a name with a colon such as host:path, starts unattached and is
        // tried with attach() first. Any other name is taken as a new local database and created
        // at once.
        fb::Attachment attachment = QFile::exists(database) || database.contains(QLatin1Char(':'))
                                        ? fb::Attachment()
                                        : fb::Attachment::create(database, parameters);
        if (!attachment.isAttached()) {
            try {
                attachment = fb::Attachment::attach(database, parameters);
            } catch (const fb::FbError&) {
                attachment = fb::Attachment::create(database, parameters);
            }
        }
        fb::Transaction ddl(attachment);
        ddl.start();
        // RECREATE drops a table of the same name together with its rows, so both loads start
        // empty.
        for (const QString& name : {table, isqlTable})
            attachment.executeImmediate(ddl, QStringLiteral("RECREATE TABLE %1 %2").arg(model::QuoteIdentifier(name, true), ColumnTypes));
        // Firebird makes new tables usable by other transactions only after the commit, and both
        // the import and isql-fb work in their own.
        ddl.commit();

        data::TextImportRequest request;
        request.fileName = csvPath;
        request.table = table;
        // Must match the way makeRow() writes MONEY and DBL.
        request.formats.DecimalSymbol = QStringLiteral(".");
        request.formats.DigitGroupSymbol = QStringLiteral(",");
        for (int i = 0; i < Columns.size(); ++i)
            request.fields << data::TBisFieldItem{i + 1, 0, 0, Columns[i]};
        fb::Transaction transaction(attachment);
        model::BackgroundKeptObjects kept;
        std::atomic<bool> stop{false};
        model::BackgroundJob job(1, attachment, transaction, kept, stop, [](const QString&, qint64) {});
        QElapsedTimer timer;
        timer.start();
        const data::TextImportResult result = data::RunTextImport(job, request);
        // Committed before the clock is read, because the isql-fb time includes its commits as
        // well.
        if (transaction.isActive())
            transaction.commit();
        const qint64 importMs = timer.elapsed();
        // Ends this connection before isql-fb opens the same database, so the two loads do not
        // overlap.
        attachment.detach();

        // The login goes through isql-fb's environment: an empty password (the embedded engine)
        // is no argument missing, and no password shows in the process list.
        QProcess isql;
        isql.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ISC_USER"), settings.userName);
        // Removing the variable matters when the password was emptied by --password "" while
        // ISC_PASSWORD is set: the child would otherwise inherit the old one.
        if (settings.password.isEmpty())
            environment.remove(QStringLiteral("ISC_PASSWORD"));
        else
            environment.insert(QStringLiteral("ISC_PASSWORD"), settings.password);
        isql.setProcessEnvironment(environment);
        // The isql-fb time includes starting the process and connecting, whereas the import time
        // begins with the connection already open.
        timer.restart();
        isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-i"), sqlPath, database});
        isql.waitForFinished(-1);
        const qint64 isqlMs = timer.elapsed();
        const QByteArray isqlOutput = isql.readAll();
        std::printf("lines %lld  imported %lld  rejected %lld\n", lines, result.count, result.rejectedCount);
        for (const data::RejectedLine& line : result.rejected.mid(0, 3))
            std::printf("  rejected line %lld: %s\n", line.line, qPrintable(line.reason));
        // A ratio below 1 means the import was faster: 500 ms against 2000 ms prints 0.250. A time
        // of 0 ms prints 0 instead of dividing by it.
        std::printf("import %lld ms  isql-fb %lld ms (exit %d%s)  ratio %.3f\n", importMs, isqlMs, isql.exitCode(),
                    isqlOutput.trimmed().isEmpty() ? "" : ", with output", isqlMs > 0 ? double(importMs) / double(isqlMs) : 0.0);
        if (!isqlOutput.trimmed().isEmpty())
            std::printf("  isql-fb: %s\n", isqlOutput.left(300).constData());
        std::printf("peak memory %ld kB\n", peakKilobytes());
        // Success depends on the import alone: every line must have arrived. The isql-fb exit code
        // is only printed.
        return result.count == lines ? 0 : 1;
    } catch (const kito::Error& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
}
