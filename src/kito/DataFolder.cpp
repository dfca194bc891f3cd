/*
 * Settles the data folder afresh on each call and builds file paths from it. The default-file
 * search starts with that same folder, so a file there takes precedence over the one installed
 * with the program.
 */
#include "DataFolder.h"

#include "FileReplacement.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kito {

QString dataFolder()
{
    QString folder = qEnvironmentVariable("ORVANDALE_HOME");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.local/share/orvandale");
    // The folder is created before FileNamedBy is asked to resolve its name.
    QDir().mkpath(folder);
    // The folder the system finds under the name ("link/../x" is beside the link's target).
    return FileNamedBy(folder);
}

QString dataFilePath(const QString& fileName)
{
    return QDir(dataFolder()).filePath(fileName);
}

QString findDefaultFile(const QString& fileName)
{
    QStringList candidates{dataFilePath(fileName)};
    // applicationDirPath() needs an application object; without one only the data folder is
    // searched.
    if (QCoreApplication::instance()) {
        const QString programDir = QCoreApplication::applicationDirPath();
        candidates << QDir(programDir).filePath(fileName)
                   << QDir(programDir).filePath(QStringLiteral("../share/orvandale/") + fileName);
    }
    for (const QString& candidate : candidates) {
        // A directory of the same name does not count as a match.
        if (QFileInfo(candidate).isFile())
            return FileNamedBy(candidate);
    }
    return {};
}

} // namespace kito
