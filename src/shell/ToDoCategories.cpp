/*
 * Reads and writes a list of names as a text file with one name a line, and adds a name to such a
 * list in memory. WithToDoCategory saves nothing itself, so its result has to go through
 * SaveToDoCategories to last.
 */
#include "ToDoCategories.h"

#include "kito/SafeSaveFile.h"

#include <QDir>
#include <QFile>
#include <QObject>

namespace shell {

QString ToDoCategoriesPath(const QString& folder)
{
    return QDir(folder).filePath(QStringLiteral("to-do.lst"));
}

QStringList LoadToDoCategories(const QString& folder)
{
    QFile file(ToDoCategoriesPath(folder));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // Dropping the carriage return lets a file with Windows line ends give the same names.
        // Spaces around a name are kept; trimming serves only the test for blank lines.
        const QString name = QString::fromUtf8(line).remove(QLatin1Char('\r'));
        if (!name.trimmed().isEmpty())
            names << name;
    }
    return names;
}

bool SaveToDoCategories(const QString& folder, const QStringList& names, QString& error)
{
    kito::SafeSaveFile file(ToDoCategoriesPath(folder));
    QByteArray bytes;
    for (const QString& name : names)
        bytes += name.toUtf8() + '\n';
    // A short write stops the chain before commit, so an incomplete list does not replace the old
    // file.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    error = QObject::tr("Cannot write %1: %2").arg(file.fileName(), file.errorString());
    return false;
}

QStringList WithToDoCategory(QStringList names, const QString& name)
{
    // A name is one line of the file: line breaks would split it.
    const QString clean = QString(name).replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
    // The comparison is exact, so "Home" and "home" can both be listed.
    if (!clean.trimmed().isEmpty() && !names.contains(clean))
        names << clean;
    return names;
}

} // namespace shell
