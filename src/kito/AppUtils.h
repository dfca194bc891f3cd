#pragma once
// The program's folder and the file names made from it, existence tests, the temporary
// folder and saving a text file. "The program's folder" is the writable data folder
// (DataFolder.h): every data file of the program is named from GetAppDir. Nothing here
// throws for a missing file or folder: the tests answer false.
#include <QDir>
#include <QString>
#include <QStringList>

namespace kito {

// The data folder with a trailing "/".
QString GetAppDir();
// The file name without its folder and without its last extension ("a.b.exe" gives "a.b").
QString ExtractFileBaseName(const QString& path);
// The base name of the program file.
QString GetAppBaseName();
// The program's one settings file, "Orvandale.ini" in the data folder, whatever the program
// file is named (the main window keeps its toolbars and tips there too). The keys of a file an
// earlier version named after the program file (GetAppBaseName + ".ini") join it, where it has
// none of its own, and that file goes. Any thread.
QString GetAppIniName();
// True when a file (hidden ones included; folders do not count) matches the path, whose
// file name may hold the wildcards * and ?.
bool PathExists(const QString& path);
// False for an empty text; one trailing "/" makes no difference.
bool DirExists(const QString& folder);
// When at least one entry matches mask (a folder and a file pattern), replaces list with
// the matching names; otherwise leaves list as it was. Answers whether anything matched.
bool ListFiles(QStringList& list, const QString& mask, QDir::Filters filters = QDir::Files);
// The system's temporary folder with a trailing "/".
QString GetTempDir();
// Appends the folder separator "/" to a non-empty path that lacks it.
QString AddBackslash(const QString& path);
// Writes the text's lines (each ended by a line break) through a safe save, only when the
// file's folder exists; true when written.
bool SaveTextFile(const QString& fileName, const QString& text);

} // namespace kito
