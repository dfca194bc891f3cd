#pragma once
// What the wizard's first page chooses, without widgets: the source and target kinds and places,
// the checks a pair of kinds must pass, and opening the two connections. The target password's
// default is a setting; nothing here writes it anywhere.
#include "core/ConversionContext.h"
#include "core/IBConnection.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace converter {

class ConversionSource;
class ConversionHost;

struct SourceChoice {
    DatabaseKind kind = DatabaseKind::Access;
    // The Access or Firebird file, the dBase folder, or the ODBC connection string.
    QString location;
    QString user;
    QString password;
    // A Firebird source's connection character set; for dBase the code page of files naming none.
    QString charset;
};

struct TargetChoice {
    DatabaseKind kind = DatabaseKind::InterBase;
    // 0 creates a new database, 1 connects to an existing one.
    int mode = 0;
    QString location;
    QString user;
    QString password;
    QString charset;
    int pageSize = 4096;
};

// The message that refuses a source and a target before anything is opened, or an empty text:
// one database on both sides, two databases of one kind (no conversion between two of a kind is
// offered), no Firebird side, or an Access target (which this platform cannot write).
QString CheckConversionKinds(const SourceChoice& source, const TargetChoice& target);
// The character sets both sides offer, the first the one chosen at first.
QStringList ConversionCharsets();
// "1024" to "8192"; "4096" is chosen at first.
QStringList ConversionPageSizes();
// The target password the wizard starts with: the "Target/Password" value of "Ferrim.ini" in the
// data folder, "quillborn" when it holds none.
QString DefaultTargetPassword();
// The setting's file.
QString ConversionSettingsFile();

// Opens the dBase, Access or ODBC source; a Firebird source (whose only target, Access, cannot be
// written here) throws "Undefined database type".
std::unique_ptr<ConversionSource> OpenConversionSource(const SourceChoice& choice);
// Creates (mode 0) or opens the Firebird target.
fb::Attachment OpenConversionTarget(const TargetChoice& choice, ConversionHost* host);

} // namespace converter
