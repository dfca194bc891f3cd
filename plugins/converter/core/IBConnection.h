#pragma once
// Opening the conversion's Firebird database: create a new one (dialect 3, the chosen page size
// and default character set) or attach to an existing one, with the password passed only in the
// attachment parameters. The log gives the page size the server made.
#include "fb/Attachment.h"

#include <QString>

namespace converter {

class ConversionHost;

struct IBConnectionSettings {
    QString database;
    QString user;
    QString password;
    QString charset;
    // 1024, 2048, 4096 or 8192; the server rounds sizes below 4096 up.
    int pageSize = 4096;
};

// Mode 0 creates the database first (target only), mode 1 attaches to an existing one.
fb::Attachment OpenIBDatabase(const IBConnectionSettings& settings, int mode, ConversionHost* host);
// Drops a database this run created, after a failure that makes it useless; never throws.
// False when the database stays (it was not attached, or the server refused to drop it).
bool DropCreatedDatabase(fb::Attachment& created) noexcept;

} // namespace converter
