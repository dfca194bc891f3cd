#pragma once
// Turns the library's dialog filters ("caption|pattern;pattern|caption|pattern...") into the
// name filters of the file dialog ("caption (pattern pattern)"). "*.*" becomes "*": file
// names here need no dot to match every file.
#include <QString>
#include <QStringList>

namespace kito {

QStringList ConvertFileFilter(const QString& filter);
// The other way: the file dialog's name filters ("CSV files (*.csv);;All files (*)") as a
// library filter ("CSV files (*.csv)|*.csv|All files (*)|*"), so that a box takes the filters
// the program keeps in the dialog's form.
QString FileFilterOfNameFilters(const QString& nameFilters);

// FilterIndex counts from 1; 0 or an index past the list picks the first filter. Empty when
// there are none.
QString FileFilterAt(const QStringList& filters, int filterIndex);
// The 1-based index of `chosen` in `filters`, or `fallback` when it is not there.
int FileFilterIndexOf(const QStringList& filters, const QString& chosen, int fallback);

} // namespace kito
