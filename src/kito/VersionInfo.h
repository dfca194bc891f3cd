#pragma once
// The program's version texts, taken from the build's project version, under the names
// the shell asks for ("FileVersion", "ProductVersion", "ProductName").
#include <QString>

namespace kito {

// The named value; the empty text for a name the program does not carry.
QString GetVersionValue(const QString& name);
// GetVersionValue("FileVersion").
QString GetAppFileVersion();

} // namespace kito
