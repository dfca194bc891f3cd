#include "CommandLine.h"

#include <QFileInfo>

namespace shell {

CommandLineRequest parseCommandLine(const QStringList& arguments)
{
    if (arguments.isEmpty() || arguments.first().isEmpty())
        return {};
    const QString file = arguments.first();
    const QString suffix = QFileInfo(file).suffix().toUpper();
    if (suffix == QLatin1String("GDB") || suffix == QLatin1String("FDB"))
        return {CommandLineAction::DatabaseFile, file};
    if (suffix == QLatin1String("SQL"))
        return {CommandLineAction::ScriptFile, file};
    return {};
}

} // namespace shell
