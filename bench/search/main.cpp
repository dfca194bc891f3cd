// Times a metadata search of the views, procedures and triggers of a database and, in the same
// run, isql-fb printing the three source queries whole (SET BLOB ALL) to the null device.
// With --generate N it first makes the database with N tables (the metadata benchmark's schema).
#include "SchemaGenerator.h"

#include "model/ConnectionSettings.h"
#include "model/DatabaseConnection.h"
#include "tools/MetadataSearch.h"
#include "tools/MetadataSearcher.h"
#include "kito/NumericLocale.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

struct SearchResult {
    qint64 milliseconds = 0;
    int hits = 0;
    QStringList failures;
};

// One search with the searcher given; it keeps its attachment for the next one.
SearchResult search(QCoreApplication& app, tools::MetadataSearcher& searcher, const model::ConnectionSettings& settings,
                    const QString& text)
{
    SearchResult result;
    QObject context;
    QObject::connect(&searcher, &tools::MetadataSearcher::hitFound, &context, [&] { ++result.hits; });
    QObject::connect(&searcher, &tools::MetadataSearcher::databaseFailed, &context,
                     [&](const QString&, const QString& message) { result.failures << message; });
    QObject::connect(&searcher, &tools::MetadataSearcher::searchFinished, &context, [&app] { app.quit(); });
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
    kito::KeepCNumericLocale();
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
    // The program searches only databases it has connected: the explorer's attachment is open
    // before the first search, as here.
    auto program = std::make_unique<model::DatabaseConnection>();
    program->setSettings(settings);
    try {
        program->Connect();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "connecting failed: %s\n", e.what());
        return 1;
    }
    // The first search without help makes its own attachment.
    auto cold = std::make_unique<tools::MetadataSearcher>();
    const SearchResult coldResult = search(app, *cold, settings, parser.positionalArguments().at(1));
    cold.reset();
    // The find dialog attaches while the text is typed (here: a quarter of a second), so the
    // search the user starts finds the database attached; the search window keeps the
    // attachment, so a second search (after changing the text) reads the sources only too.
    auto searcher = std::make_unique<tools::MetadataSearcher>();
    searcher->warmUp(settings);
    QTimer::singleShot(250, &app, &QCoreApplication::quit);
    app.exec();
    const SearchResult result = search(app, *searcher, settings, parser.positionalArguments().at(1));
    const SearchResult again = search(app, *searcher, settings, parser.positionalArguments().at(1));
    // Detached before isql-fb opens the file (an embedded database takes one process at a time).
    searcher.reset();
    program.reset();
    for (const SearchResult* run : {&coldResult, &result, &again})
        if (!run->failures.isEmpty()) {
            std::fprintf(stderr, "search failed: %s\n", qPrintable(run->failures.join(QLatin1Char('\n'))));
            return 1;
        }
    std::printf("search attaching itself: %d hits in %lld ms\n", coldResult.hits,
                static_cast<long long>(coldResult.milliseconds));
    std::printf("search after the dialog attached: %d hits in %lld ms\n", result.hits,
                static_cast<long long>(result.milliseconds));
    std::printf("search again (attached): %d hits in %lld ms\n", again.hits, static_cast<long long>(again.milliseconds));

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
    const auto ratio = [isqlTime](const SearchResult& run) {
        return isqlTime > 0 ? double(run.milliseconds) / double(isqlTime) : 0.0;
    };
    std::printf("isql-fb: %lld ms (ratio attaching itself %.2f, after the dialog attached %.2f, again %.2f)\n",
                static_cast<long long>(isqlTime), ratio(coldResult), ratio(result), ratio(again));
    return 0;
}
