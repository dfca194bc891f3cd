#pragma once
// The category names offered by the to-do item dialog, kept in "to-do.lst" in the data folder:
// UTF-8 text, one name a line, in the order the list holds them.
#include <QString>
#include <QStringList>

namespace shell {

QString ToDoCategoriesPath(const QString& folder);
// The names of the file; none when it does not exist. Blank lines are skipped.
QStringList LoadToDoCategories(const QString& folder);
// Writes the names safely; on failure the old file stays and `error` says why.
bool SaveToDoCategories(const QString& folder, const QStringList& names, QString& error);
// The list with `name` appended when it is not blank and not there yet.
QStringList WithToDoCategory(QStringList names, const QString& name);

} // namespace shell
