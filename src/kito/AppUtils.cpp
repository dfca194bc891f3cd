/*
 * Builds the names of the program's data files, tests and lists paths, and writes text files.
 * Fixed names hang off the data folder, and GetAppIniName may also move settings out of an older
 * file before it answers. PathExists and ListFiles match the last part of the path as a pattern
 * against the entries of its folder. The only shared state is the mutex inside GetAppIniName.
 */
#include "AppUtils.h"

#include "kito/DataFolder.h"
#include "kito/FileReplacement.h"
#include "kito/SafeSaveFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <mutex>

namespace kito {

QString GetAppDir()
{
    return AddBackslash(dataFolder());
}

QString ExtractFileBaseName(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    // Only the last dot counts, so a name that starts with its only dot, such as ".profile", gives
    // an empty text.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString GetAppBaseName()
{
    if (!QCoreApplication::instance())
        return {};
    return ExtractFileBaseName(QCoreApplication::applicationFilePath());
}

QString GetAppIniName()
{
    const QString ini = dataFilePath(QStringLiteral("Orvandale.ini"));
    const QString older = GetAppDir() + GetAppBaseName() + QStringLiteral(".ini");
    // When the program file is itself named Orvandale, both names mean the same file, and going on
    // would delete the only settings.
    if (older == ini || !QFileInfo(older).isFile())
        return ini;
    static std::mutex merging;
    const std::lock_guard lock(merging);
    // Another thread may have merged and removed the file while this one waited for the lock.
    if (!QFileInfo(older).isFile())
        return ini;
    {
        const QSettings from(older, QSettings::IniFormat);
        QSettings into(ini, QSettings::IniFormat);
        for (const QString& key : from.allKeys())
            if (!into.contains(key))
                into.setValue(key, from.value(key));
        // The keys must reach the disk before status() can tell whether writing them failed; the
        // older file may go only after that.
        into.sync();
        if (into.status() != QSettings::NoError)
            return ini; // the older file stays until its keys are safe
    }
    QFile::remove(older);
    return ini;
}

bool PathExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    const QString pattern = info.fileName();
    if (!pattern.contains(QLatin1Char('*')) && !pattern.contains(QLatin1Char('?')))
        return info.exists() && !info.isDir();
    const QDir folder(QFileInfo(FileNamedBy(path)).path());
    // Hidden and System are asked for because entryList leaves such files out by default.
    return !folder.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System).isEmpty();
}

bool DirExists(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    QString path = folder;
    // The size test keeps the root "/" from being cut down to an empty path.
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return QFileInfo(path).isDir();
}

bool ListFiles(QStringList& list, const QString& mask, QDir::Filters filters)
{
    const QFileInfo info(mask);
    const QStringList names =
        QDir(QFileInfo(FileNamedBy(mask)).path()).entryList({info.fileName()}, filters | QDir::NoDotAndDotDot,
                                            QDir::Name);
    if (names.isEmpty())
        return false;
    list = names;
    return true;
}

QString GetTempDir()
{
    return AddBackslash(QDir::tempPath());
}

QString AddBackslash(const QString& path)
{
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return path;
    return path + QLatin1Char('/');
}

bool SaveTextFile(const QString& fileName, const QString& text)
{
    if (!DirExists(QFileInfo(FileNamedBy(fileName)).path()))
        return false;
    // "\r\n" stands first in the pattern so that this pair counts as one break, not two: "a\r\nb"
    // becomes "a" and "b" and is written as "a\nb\n".
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // A text that ends with a line break has no further, empty line.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    SafeSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const QString& line : lines) {
        file.write(line.toUtf8());
        file.write("\n");
    }
    return file.commit();
}

} // namespace kito
