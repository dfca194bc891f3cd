// Fetches the whole result of a query through the client layer, reading every column of every
// row as a typed value, and prints rows per second and the peak resident memory.
//   fetch [--trace] DATABASE "SELECT ..." [user [password]]
// With --trace the client layer's trace is on, its reports queued to the main thread as the
// SQL monitor's are.
#include "fb/Attachment.h"
#include "fb/ClientLibrary.h"
#include "fb/FbError.h"
#include "fb/Statement.h"
#include "fb/Trace.h"
#include "fb/Transaction.h"
#include "kito/NumericLocale.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <sys/resource.h>

namespace {

long peakResidentKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Reads each column the way a grid would, without building text for numbers and dates.
quint64 touchRow(const fb::Statement& statement)
{
    quint64 checksum = 0;
    for (int column = 0; column < statement.columnCount(); ++column) {
        if (statement.isNull(column))
            continue;
        const fb::ColumnInfo& info = statement.column(column);
        switch (info.sqlType) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: checksum += quint64(statement.getNumeric(column)->value); break;
        case SQL_FLOAT:
        case SQL_DOUBLE: checksum += quint64(*statement.getDouble(column)); break;
        case SQL_TYPE_DATE:
        case SQL_TIMESTAMP: checksum += quint64(statement.getTimestamp(column)->date.day()); break;
        case SQL_TYPE_TIME: checksum += statement.getTime(column)->fractions; break;
        default: checksum += quint64(statement.getString(column)->size()); break;
        }
    }
    return checksum;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    kito::KeepCNumericLocale();
    QTextStream out(stdout);
    QStringList arguments = application.arguments();
    qint64 reports = 0;
    if (arguments.removeAll(QStringLiteral("--trace")) > 0)
        fb::trace::setSink([&application, &reports](const QString& report) {
            QMetaObject::invokeMethod(&application, [&reports, report] { reports += report.size() > 0; },
                                      Qt::QueuedConnection);
        });
    if (arguments.size() < 3) {
        out << "usage: fetch [--trace] DATABASE \"SELECT ...\" [user [password]]\n";
        return 2;
    }
    if (const auto error = fb::ClientLibrary::load()) {
        out << fb::ClientLibrary::missingLibraryMessage() << '\n' << *error << '\n';
        return 1;
    }
    QStringList parameters{QStringLiteral("user_name=") + arguments.value(3, QStringLiteral("SYSDBA")),
                           QStringLiteral("lc_ctype=UTF8")};
    if (arguments.size() > 4)
        parameters << QStringLiteral("password=") + arguments[4];
    try {
        fb::Attachment attachment = fb::Attachment::attach(arguments[1], parameters);
        fb::Transaction transaction(attachment, {QStringLiteral("read"), QStringLiteral("concurrency")});
        transaction.start();
        fb::Statement statement(attachment);
        QElapsedTimer timer;
        timer.start();
        statement.prepare(transaction, arguments[2]);
        statement.execute();
        qint64 rows = 0;
        quint64 checksum = 0;
        while (statement.fetch()) {
            checksum += touchRow(statement);
            ++rows;
        }
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        transaction.commit();
        out << "rows: " << rows << "\ncolumns: " << statement.columnCount() << "\nseconds: " << seconds
            << "\nrows per second: " << qint64(rows / std::max(seconds, 1e-9))
            << "\npeak memory (KB): " << peakResidentKilobytes() << "\nchecksum: " << checksum << '\n';
        QCoreApplication::sendPostedEvents();
        if (fb::trace::isEnabled())
            out << "trace reports: " << reports << '\n';
        fb::trace::setSink({});
        return 0;
    } catch (const fb::FbError& error) {
        out << "error: " << error.message() << '\n';
        return 1;
    }
}
