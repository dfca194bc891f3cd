// Connects a database from the explorer and loads all its object groups, as a user's
// double click does, and prints the time; compare with bench/metadata on the same database.
#include "shell/ExplorerTreeModel.h"
#include "shell/ui/ExplorerForm.h"

#include "model/TjxRegisteredDatabases.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times connecting a database in the explorer and loading its groups."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("subobjects"), QStringLiteral("Also build the sub-object folders of every table.")});
    parser.addOption({QStringLiteral("password"), QStringLiteral("SYSDBA password (servers only)."), QStringLiteral("P")});
    parser.addPositionalArgument(QStringLiteral("DATABASE"), QStringLiteral("Database file or connection string."));
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(1);

    model::TjxRegisteredDatabases databases;
    auto made = std::make_unique<model::TjxDatabase>();
    made->settings().alias = QStringLiteral("Bench");
    made->settings().connectionString = parser.positionalArguments().first();
    made->settings().userName = QStringLiteral("SYSDBA");
    made->settings().showTableSubobjects = parser.isSet(QStringLiteral("subobjects"));
    made->setPassword(parser.isSet(QStringLiteral("password")) ? parser.value(QStringLiteral("password"))
                                                                  : QStringLiteral("masterkey"));
    model::TjxDatabase& database = databases.Add(std::move(made));

    shell::TInspectorForm form(databases);
    form.InitExplorer();
    QElapsedTimer timer;
    timer.start();
    if (!form.ConnectDatabase(&database)) {
        std::fprintf(stderr, "connecting failed\n");
        return 1;
    }
    const qint64 elapsed = timer.elapsed();
    int objects = 0;
    for (int type = 0; type < 9; ++type) {
        if (const shell::ExplorerNode* group = form.treeModel().GetGroupNode(&database, type))
            objects += group->childCount();
    }
    std::printf("explorer: %lld ms to connect and load %d objects in 9 groups%s\n", static_cast<long long>(elapsed),
                objects, parser.isSet(QStringLiteral("subobjects")) ? " with table sub-objects" : "");
    form.DisconnectDatabase(&database, true);
    return 0;
}
