/*
 * Turns a sound name into the path of the file to play, with the program folder as the base of a
 * relative sounds folder.
 */
#include "SoundPlayer.h"

#include "kito/AppUtils.h"

#include <QDir>
#include <QFileInfo>

namespace kito {

QString DefaultSoundsFolder()
{
    return GetAppDir() + QStringLiteral("Sounds/");
}

QString SoundFilePath(const QString& name, const QString& soundsFolder)
{
    if (name.isEmpty())
        return {};
    QString path = name;
    if (!name.contains(QLatin1Char('/'))) {
        const QString folder = QDir::isAbsolutePath(soundsFolder)
                                   ? soundsFolder
                                   : GetAppDir() + soundsFolder;
        path = AddBackslash(folder) + name;
    }
    // The suffix is tested on the finished path, so "a/ding" becomes "a/ding.wav" and "ding.ogg"
    // stays as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".wav");
    return path;
}

} // namespace kito
