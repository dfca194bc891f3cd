// Loads every name cache and the columns of every table of a database and prints the time;
// with --generate N it first makes the database with N tables, and with --compare it also
// times isql-fb -x extracting the same database.
#include "SchemaGenerator.h"

#include "model/CatalogueSession.h"
#include "model/ColumnReader.h"
#include "model/MetadataCache.h"
#include "model/NameCacheReader.h"

#include "fb/Attachment.h"
#include "fb/FbError.h"
#include "kito/NumericLocale.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <cstdio>

namespace {

struct LoadResult {
    qint64 milliseconds = 0;
    int tables = 0;
    int objects = 0;
    int columns = 0;
};

// Times the whole round from connecting to detaching, as the isql-fb figure also includes its
// connection. The cache is new on each call, so a second call reads everything from the database
// again.
LoadResult loadMetadata(const QString& database)
{
    QElapsedTimer timer;
    timer.start();
    fb::Attachment attachment = fb::Attachment::attach(
        database, {QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=UTF8")});
    model::MetadataCache cache;
    {
        // The inner block destroys the session and the readers before the attachment they work on
        // is detached.
        model::CatalogueSession session(attachment);
        model::NameCacheReader(session).LoadNameCaches(cache, false, true);
        model::ColumnReader columns(session);
        columns.LoadColumnsCache(cache, false);
        columns.LoadParamsCache(cache);
    }
    attachment.detach();
    LoadResult result;
    // Read before the counting below, which is therefore not part of the time.
    result.milliseconds = timer.elapsed();
    result.tables = cache.objects(model::TjxObjectType::Table).count();
    // Sums over every object type, so the tables are included in this total as well.
    for (int type = 0; type < model::ObjectTypeCount; ++type)
        result.objects += cache.objects(static_cast<model::TjxObjectType>(type)).count();
    result.columns = cache.columns().count();
    return result;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    kito::KeepCNumericLocale();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times loading the name caches and all columns of a database."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("generate"), QStringLiteral("Create DATABASE first with N tables."), QStringLiteral("N")});
    parser.addOption({QStringLiteral("compare"), QStringLiteral("Also time isql-fb -x on the same database.")});
    parser.addPositionalArgument(QStringLiteral("DATABASE"), QStringLiteral("Database file or connection string."));
    // Handles --help and unknown options itself by printing a message and ending the process.
    parser.process(app);
    // Exactly one database is expected; showHelp(1) does not return but exits with status 1.
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(1);
    const QString database = parser.positionalArguments().first();
    QString error;
    if (parser.isSet(QStringLiteral("generate"))) {
        const int tables = parser.value(QStringLiteral("generate")).toInt();
        // CREATE DATABASE fails if the file is already there, so --generate deletes an existing
        // database at this path first.
        QFile::remove(database);
        QElapsedTimer timer;
        timer.start();
        // No database argument is given, because the script creates and connects to the database
        // itself. With -b isql-fb stops at the first error instead of running on through the
        // remaining statements.
        if (!bench::RunIsql({QStringLiteral("-q"), QStringLiteral("-b")},
                     bench::generatedSchemaScript(database, tables).toUtf8(), true, &error)) {
            std::fprintf(stderr, "generating the schema failed: %s\n", qPrintable(error));
            return 1;
        }
        std::printf("generated %d tables in %lld ms\n", tables, static_cast<long long>(timer.elapsed()));
    }
    try {
        loadMetadata(database); // warms the file cache the same way isql-fb finds it
        // Only this second load is reported; the result of the first is dropped.
        const LoadResult result = loadMetadata(database);
        std::printf("metadata: %lld ms for %d tables, %d objects, %d columns\n",
                    static_cast<long long>(result.milliseconds), result.tables, result.objects, result.columns);
        if (parser.isSet(QStringLiteral("compare"))) {
            QElapsedTimer timer;
            timer.start();
            // The extracted script is discarded, so writing it to a terminal or file does not add
            // to the time. RunIsql() returns after the process has ended, which makes the elapsed
            // time cover the full extraction.
            if (!bench::RunIsql({QStringLiteral("-x"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), database}, {}, true,
                         &error)) {
                std::fprintf(stderr, "isql-fb -x failed: %s\n", qPrintable(error));
                return 1;
            }
            const qint64 isql = timer.elapsed();
            // Below 1 means that loading the caches was faster: 300 ms against 1200 ms prints
            // 0.25. A time of 0 ms prints 0.00 instead of dividing by it.
            std::printf("isql-fb -x: %lld ms (ratio %.2f)\n", static_cast<long long>(isql),
                        isql > 0 ? double(result.milliseconds) / double(isql) : 0.0);
        }
    } catch (const fb::FbError& failure) {
        std::fprintf(stderr, "%s\n", qPrintable(failure.message()));
        return 1;
    }
    return 0;
}
