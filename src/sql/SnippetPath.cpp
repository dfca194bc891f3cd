/*
 * Maps a data folder, a chain of folders and a name to a snippet file's path and lists the tree's
 * sub-folders, whose joined form "A/B" must be split at "/" before SnippetFileName takes it, one
 * folder per list entry.
 */
#include "SnippetPath.h"

#include <QDir>
#include <QDirIterator>

namespace sql {

QString SnippetsRoot(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("Snippets"));
}

// Recurses with the parent's name put before its children's paths, so a folder A holding B gives
// "A", then "A/B"; a folder with a leading dot is skipped with everything below it.
QStringList SnippetFolders(const QString& root)
{
    QStringList out;
    const QDir dir(root);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (name.startsWith(u'.'))
            continue;
        out.append(name);
        for (const QString& below : SnippetFolders(dir.filePath(name)))
            out.append(name + u'/' + below);
    }
    return out;
}

kito::Result<QString> SnippetFileName(const QString& root, const QStringList& folders, const QString& name)
{
    const auto refuse = [](const QString& reason) { return kito::Result<QString>(kito::Error(reason)); };
    if (name.trimmed().isEmpty())
        return refuse(QStringLiteral("You must give the snippet name"));
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(QStringLiteral("..")))
        return refuse(QStringLiteral("A snippet name cannot hold \"/\", \"\\\" or \"..\"."));
    QString relative;
    for (const QString& folder : folders) {
        if (folder.isEmpty() || folder == u'.' || folder == QStringLiteral("..") || folder.contains(u'/')
            || folder.contains(u'\\'))
            return refuse(QStringLiteral("The folder \"%1\" is not a folder of the snippets.").arg(folder));
        relative += folder + u'/';
    }
    const QString cleanRoot = QDir::cleanPath(QDir(root).absolutePath());
    const QString path = QDir::cleanPath(cleanRoot + u'/' + relative + name + QStringLiteral(".snp"));
    // The slash in the compared prefix keeps a sibling such as "Snippets2" from passing as the
    // root.
    if (!path.startsWith(cleanRoot + u'/'))
        return refuse(QStringLiteral("The snippet would lie outside the snippets folder."));
    return path;
}

} // namespace sql
