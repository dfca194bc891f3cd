// Writes the rows of a query as CSV through the statement dataset and the CSV writer, and in
// the same run times isql-fb printing the same rows to a file; prints both times, their ratio,
// and the peak resident memory after the first 1,000 rows and after the whole export.
//   export DATABASE "SELECT ..." OUT.csv [--user NAME] [--password TEXT] [--create ROWS] [--buffers PAGES]
// With --create the database file is made first (embedded) with the table BENCH_ROWS of ten
// columns and ROWS rows; DATABASE is then a local path. --buffers sets the page cache of the
// attachment: through the embedded engine that cache lives in this process and fills as the
// export reads pages, up to its fixed size (2048 pages by default).
#include "data/StatementDataset.h"
#include "data/TVASCIIExport.h"
#include "fb/Attachment.h"
#include "fb/ClientLibrary.h"
#include "fb/FbError.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"
#include "kito/Error.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

QTextStream out(stdout);

long peakResidentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression line(QStringLiteral("^VmHWM:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const auto match = line.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLong() : -1;
}

QStringList isqlLogin(const QString& user, const QString& password)
{
    QStringList arguments{QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"), QStringLiteral("-user"), user};
    if (!password.isEmpty())
        arguments << QStringLiteral("-password") << password;
    return arguments;
}

bool runIsql(const QStringList& arguments, const QString& script, const QString& outputFile, QString* error)
{
    QProcess isql;
    isql.setStandardOutputFile(outputFile.isEmpty() ? QProcess::nullDevice() : outputFile);
    isql.start(QStringLiteral("isql-fb"), arguments);
    if (!isql.waitForStarted()) {
        *error = QStringLiteral("isql-fb did not start");
        return false;
    }
    isql.write(script.toUtf8());
    isql.closeWriteChannel();
    isql.waitForFinished(-1);
    const QString errors = QString::fromLocal8Bit(isql.readAllStandardError()).trimmed();
    if (!errors.isEmpty() || isql.exitCode() != 0) {
        *error = QStringLiteral("isql-fb: ") + errors;
        return false;
    }
    return true;
}

bool createDatabase(const QString& path, qint64 rows, const QString& user, const QString& password, QString* error)
{
    const QString script = QStringLiteral(
        "CREATE DATABASE '%1' DEFAULT CHARACTER SET UTF8;\n"
        "CREATE TABLE BENCH_ROWS (ID INTEGER NOT NULL PRIMARY KEY, BIG BIGINT, AMOUNT NUMERIC(18,4),\n"
        "  RATIO DOUBLE PRECISION, STAMP TIMESTAMP, DAY_ DATE, FLAG BOOLEAN, NAME VARCHAR(30), CODE CHAR(10),\n"
        "  NOTE VARCHAR(60));\n"
        "SET TERM ^;\n"
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN\n"
        "  WHILE (I <= %2) DO BEGIN\n"
        "    INSERT INTO BENCH_ROWS VALUES (:I, :I * 1000003, :I / 7.0, :I / 3.0,\n"
        "      DATEADD(:I SECOND TO TIMESTAMP '2026-01-01 00:00:00'), DATEADD(MOD(:I, 3650) DAY TO DATE '2020-01-01'),\n"
        "      MOD(:I, 2) = 0, 'Name ' || :I, 'C' || MOD(:I, 1000), IIF(MOD(:I, 10) = 0, NULL, 'a note; \"quoted\", ' || :I));\n"
        "    I = I + 1;\n"
        "  END\n"
        "END^\n"
        "SET TERM ;^\n"
        "COMMIT;\n").arg(QString(path).replace(QLatin1Char('\''), QStringLiteral("''"))).arg(rows);
    return runIsql(isqlLogin(user, password), script, {}, error);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments();
    QString user = QStringLiteral("SYSDBA");
    QString password;
    qint64 createRows = 0;
    QString buffers;
    for (int i = 1; i + 1 < arguments.size();) {
        if (arguments[i] == QLatin1String("--user")) {
            user = arguments.takeAt(i + 1);
            arguments.removeAt(i);
        } else if (arguments[i] == QLatin1String("--password")) {
            password = arguments.takeAt(i + 1);
            arguments.removeAt(i);
        } else if (arguments[i] == QLatin1String("--buffers")) {
            buffers = arguments.takeAt(i + 1);
            arguments.removeAt(i);
        } else if (arguments[i] == QLatin1String("--create")) {
            createRows = arguments.takeAt(i + 1).toLongLong();
            arguments.removeAt(i);
        } else {
            ++i;
        }
    }
    if (arguments.size() != 4) {
        out << "usage: export DATABASE \"SELECT ...\" OUT.csv [--user NAME] [--password TEXT] [--create ROWS]"
               " [--buffers PAGES]\n";
        return 2;
    }
    const QString database = arguments[1];
    const QString sql = arguments[2];
    const QString outFile = arguments[3];
    QString error;
    if (createRows > 0) {
        QElapsedTimer timer;
        timer.start();
        if (!createDatabase(database, createRows, user, password, &error)) {
            out << error << '\n';
            return 1;
        }
        out << "created " << createRows << " rows in " << timer.elapsed() << " ms\n";
    }
    if (const auto loadError = fb::ClientLibrary::load()) {
        out << fb::ClientLibrary::missingLibraryMessage() << '\n' << *loadError << '\n';
        return 1;
    }

    // isql-fb first: through the embedded engine one process at a time opens the file.
    const QString isqlFile = outFile + QStringLiteral(".isql.txt");
    QElapsedTimer timer;
    timer.start();
    if (!runIsql(isqlLogin(user, password) << database, sql + QStringLiteral(";\nexit;\n"), isqlFile, &error)) {
        out << error << '\n';
        return 1;
    }
    const qint64 isqlMs = timer.elapsed();

    QStringList parameters{QStringLiteral("user_name=") + user, QStringLiteral("lc_ctype=UTF8")};
    if (!password.isEmpty())
        parameters << QStringLiteral("password=") + password;
    if (!buffers.isEmpty())
        parameters << QStringLiteral("num_buffers=") + buffers;
    try {
        fb::Attachment attachment = fb::Attachment::attach(database, parameters);
        fb::Transaction transaction(attachment, {QStringLiteral("read"), QStringLiteral("concurrency")});
        transaction.start();
        fb::Statement statement(attachment);
        timer.restart();
        statement.prepare(transaction, sql);
        data::StatementDataset dataset(statement);
        dataset.Open();
        data::TVASCIIExport writer;
        writer.SetDataset(&dataset);
        writer.SetFileName(outFile);
        writer.SetExportType(data::TASCIIExportType::etCSV);
        qint64 rows = 0;
        long peakAfterThousand = -1;
        QList<std::pair<qint64, long>> peaks;
        writer.OnRecordExported = [&](qint64 record) {
            rows = record;
            if (record == 1000)
                peakAfterThousand = peakResidentKilobytes();
            if (record == 1000 || record == 10000 || record == 100000 || record == 500000)
                peaks.append({record, peakResidentKilobytes()});
        };
        writer.Execute();
        const qint64 exportMs = timer.elapsed();
        const long peakAtEnd = peakResidentKilobytes();
        dataset.Close();
        transaction.commit();
        out << "rows: " << rows << "\ncolumns: " << dataset.FieldCount() << "\nexport ms: " << exportMs
            << " (" << QFileInfo(outFile).size() << " bytes)\nisql-fb ms: " << isqlMs << " ("
            << QFileInfo(isqlFile).size() << " bytes)\nratio export/isql-fb: "
            << (isqlMs > 0 ? double(exportMs) / double(isqlMs) : 0.0) << "\npeak memory after 1,000 rows (KB): "
            << peakAfterThousand << "\npeak memory at the end (KB): " << peakAtEnd << "\ngrowth: "
            << (peakAfterThousand > 0 ? 100.0 * double(peakAtEnd - peakAfterThousand) / double(peakAfterThousand) : 0.0)
            << " %\npeak memory by rows (KB):";
        for (const auto& [record, kilobytes] : std::as_const(peaks))
            out << ' ' << record << ": " << kilobytes << ';';
        out << " end: " << peakAtEnd << '\n';
        QFile::remove(isqlFile);
        return 0;
    } catch (const kito::Error& failure) {
        out << "error: " << failure.message() << '\n';
        return 1;
    }
}
