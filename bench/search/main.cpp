// Times a metadata search of the views, procedures and triggers of a database and, in the same
// run, isql-fb printing the three source queries whole (SET BLOB ALL) to the null device.
// With --generate N it first makes the database with N tables (the metadata benchmark's schema).
#include "SchemaGenerator.h"

#include "model/ConnectionSettings.h"
#include "tools/MetadataSearch.h"
#include "tools/MetadataSearcher.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace {

struct SearchResult {
    qint64 milliseconds = 0;
    int hits = 0;
    QStringList failures;
};

// The searcher is gone when this returns, and with it its attachment.
SearchResult search(QCoreApplication& app, const model::ConnectionSettings& settings, const QString& text)
{
    SearchResult result;
    tools::MetadataSearcher searcher;
    QObject::connect(&searcher, &tools::MetadataSearcher::hitFound, [&] { ++result.hits; });
    QObject::connect(&searcher, &tools::MetadataSearcher::databaseFailed,
                     [&](const QString&, const QString& message) { result.failures << message; });
    QObject::connect(&searcher, &tools::MetadataSearcher::searchFinished, &app, &QCoreApplication::quit);
    QElapsedTimer timer;
    timer.start();
    if (!searcher.start({settings}, text, {})) {
        result.failures << searcher.patternError();
        return result;
    }
    app.exec();
    result.milliseconds = timer.elapsed();
    return result;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times a metadata search against isql-fb reading the same sources."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("generate"), QStringLiteral("Create DATABASE first with N tables."), QStringLiteral("N")});
    parser.addPositionalArgument(QStringLiteral("DATABASE"), QStringLiteral("Database file or connection string."));
    parser.addPositionalArgument(QStringLiteral("TEXT"), QStringLiteral("The text to find."));
    parser.process(app);
    if (parser.positionalArguments().size() != 2)
        parser.showHelp(1);
    const QString database = parser.positionalArguments().at(0);
    QString error;
    if (parser.isSet(QStringLiteral("generate"))) {
        const int tables = parser.value(QStringLiteral("generate")).toInt();
        QFile::remove(database);
        if (!bench::RunIsql({QStringLiteral("-q"), QStringLiteral("-b")},
                            bench::generatedSchemaScript(database, tables).toUtf8(), true, &error)) {
            std::fprintf(stderr, "generating the schema failed: %s\n", qPrintable(error));
            return 1;
        }
    }

    model::ConnectionSettings settings;
    settings.alias = QStringLiteral("bench");
    settings.connectionString = database;
    settings.userName = QStringLiteral("SYSDBA");
    settings.password = qEnvironmentVariable("ISC_PASSWORD", QStringLiteral("masterkey"));
    settings.characterSet = QStringLiteral("UTF8");
    const SearchResult result = search(app, settings, parser.positionalArguments().at(1));
    if (!result.failures.isEmpty()) {
        std::fprintf(stderr, "search failed: %s\n", qPrintable(result.failures.join(QLatin1Char('\n'))));
        return 1;
    }
    std::printf("search: %d hits in %lld ms\n", result.hits, static_cast<long long>(result.milliseconds));

    QByteArray script = "SET BLOB ALL;\n";
    for (tools::SearchKind kind : tools::SearchKinds)
        script += tools::SourceQuery(kind).toUtf8() + ";\n";
    QElapsedTimer timer;
    timer.start();
    // The password, when one is needed, comes from ISC_PASSWORD in isql-fb's environment.
    if (!bench::RunIsql({QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"), QStringLiteral("-u"),
                         settings.userName, database},
                        script, true, &error)) {
        std::fprintf(stderr, "isql-fb failed: %s\n", qPrintable(error));
        return 1;
    }
    const qint64 isqlTime = timer.elapsed();
    std::printf("isql-fb: %lld ms (ratio %.2f)\n", static_cast<long long>(isqlTime),
                isqlTime > 0 ? double(result.milliseconds) / double(isqlTime) : 0.0);
    return 0;
}
