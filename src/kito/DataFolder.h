#pragma once
// Where the program keeps its files: the writable data folder ($ORVANDALE_HOME when set,
// otherwise the per-user application data folder) and the read-only defaults, looked up
// in the data folder, then beside the program, then in the installed share folder.
#include <QString>

namespace kito {

// The writable data folder, created on first use; no trailing separator.
QString dataFolder();
// A file of the data folder.
QString dataFilePath(const QString& fileName);
// The first existing copy of a read-only default file, or an empty text when there is none.
QString findDefaultFile(const QString& fileName);

} // namespace kito
