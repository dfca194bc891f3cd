// Connects a database from the explorer and loads all its object groups, as a user's
// double click does, and prints the time; compare with bench/metadata on the same database.
#include "shell/ExplorerTreeModel.h"
#include "shell/ui/ExplorerForm.h"

#include "model/TjxRegisteredDatabases.h"
#include "kito/NumericLocale.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char* argv[])
{
    // Must be set before QApplication is constructed, which is when Qt picks its platform plug-in.
    // A value already in the environment wins, so the window can be run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kito::KeepCNumericLocale();
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times connecting a database in the explorer and loading its groups."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("subobjects"), QStringLiteral("Also build the sub-object folders of every table.")});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Timed connections after the warm-up one (default 3)."),
                      QStringLiteral("N"), QStringLiteral("3")});
    parser.addOption({QStringLiteral("password"), QStringLiteral("SYSDBA password (servers only)."), QStringLiteral("P")});
    parser.addPositionalArgument(QStringLiteral("DATABASE"), QStringLiteral("Database file or connection string."));
    parser.process(app);
    // showHelp ends the process with exit code 1, so below this line there is exactly one
    // positional argument.
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(1);

    // Declared before the form, which refers to it, so that it is destroyed after the form.
    model::TjxRegisteredDatabases databases;
    auto made = std::make_unique<model::TjxDatabase>();
    made->settings().alias = QStringLiteral("Bench");
    made->settings().connectionString = parser.positionalArguments().first();
    made->settings().userName = QStringLiteral("SYSDBA");
    made->settings().showTableSubobjects = parser.isSet(QStringLiteral("subobjects"));
    made->setPassword(parser.isSet(QStringLiteral("password")) ? parser.value(QStringLiteral("password"))
                                                                  : QStringLiteral("masterkey"));
    // The list owns the registration from here on; the form's calls take the address of this same
    // object.
    model::TjxDatabase& database = databases.Add(std::move(made));

    shell::TInspectorForm form(databases);
    form.InitExplorer();
    QElapsedTimer firstTimer;
    firstTimer.start();
    // The first connection of a process also starts the engine and reads the file from disk;
    // bench/metadata discards its first load for the same reason, so this one does too.
    if (!form.ConnectDatabase(&database) || !form.DisconnectDatabase(&database, true)) {
        std::fprintf(stderr, "connecting failed\n");
        return 1;
    }
    // The timer is read after the disconnect, so this figure includes it.
    std::printf("explorer: %lld ms for the first connection (engine start and cold file included)\n",
                static_cast<long long>(firstTimer.elapsed()));
    // Text that is not a number converts to 0, and qMax turns that, or a negative count, into one
    // run.
    const int runs = qMax(1, parser.value(QStringLiteral("runs")).toInt());
    // -1 means that no run has been timed yet. Runs of 420, 380 and 400 ms leave 380.
    qint64 best = -1;
    int objects = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        if (!form.ConnectDatabase(&database)) {
            std::fprintf(stderr, "connecting failed\n");
            return 1;
        }
        // Read before the objects are counted and the database is disconnected, so neither adds to
        // the result.
        const qint64 elapsed = timer.elapsed();
        best = best < 0 ? elapsed : qMin(best, elapsed);
        // Reset in each run, so the number printed is the last run's count and not a sum over the
        // runs.
        objects = 0;
        for (int type = 0; type < 9; ++type) {
            // A type without a group node is skipped. Only the direct children are counted, so
            // sub-object folders of tables do not raise the number.
            if (const shell::ExplorerNode* group = form.treeModel().GetGroupNode(&database, type))
                objects += group->childCount();
        }
        // Leaves the database disconnected, so the next round times a full connection again.
        form.DisconnectDatabase(&database, true);
    }
    std::printf("explorer: %lld ms (best of %d) to connect and load %d objects in 9 groups%s\n",
                static_cast<long long>(best), runs, objects,
                parser.isSet(QStringLiteral("subobjects")) ? " with table sub-objects" : "");
    return 0;
}
