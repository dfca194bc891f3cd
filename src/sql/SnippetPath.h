#pragma once
// The file of a code snippet: "<name>.snp" in a folder of the "Snippets" tree of the data
// folder. Names and folders never lead outside that tree. Any thread.
#include "kito/Result.h"

#include <QString>
#include <QStringList>

namespace sql {

// The "Snippets" folder of the data folder `dataFolder`.
QString SnippetsRoot(const QString& dataFolder);
// The sub-folders (relative paths with "/", depth first, names beginning with "." left out).
QStringList SnippetFolders(const QString& root);
// root + folders + name + ".snp"; refused with the reason for an empty name, a name holding
// "/", "\" or "..", or a path that would leave the root. No folders: the root itself.
kito::Result<QString> SnippetFileName(const QString& root, const QStringList& folders, const QString& name);

} // namespace sql
