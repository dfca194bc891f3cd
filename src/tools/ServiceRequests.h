#pragma once
// The option sets of the backup and restore wizards as value types, and the services requests
// built from them. Backup bits equal the server's backup options; restore bits are the server's
// restore options shifted down by eight, so that both sets fit the wizards' seven boxes.
#include "fb/ParameterBlock.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace tools {

struct BackupOptions {
    bool ignoreChecksums = false;
    bool ignoreLimbo = false;
    bool metadataOnly = false;
    // Checked by default; unchecked sends "no garbage collection".
    bool garbageCollection = true;
    bool oldMetadataDescription = false;
    bool nonTransportable = false;
    bool convertToTables = false;

    quint32 bits() const;
    bool operator==(const BackupOptions&) const = default;
};

enum class RestoreInto { NewDatabase, ExistingDatabase };

struct RestoreOptions {
    RestoreInto into = RestoreInto::NewDatabase;
    bool deactivateIndexes = false;
    bool noShadow = false;
    bool noValidity = false;
    bool commitAfterTable = false;
    // Only read for a new database: an existing one is always replaced.
    bool replaceExisting = false;
    bool useAllSpace = false;
    // None keeps the page size of the backup.
    std::optional<int> pageSize;

    // Exactly one of Replace (0x10) and CreateNewDB (0x20) is set.
    quint32 bits() const;
    // The bits as the server reads them.
    quint32 serviceBits() const { return bits() << 8; }
    bool operator==(const RestoreOptions&) const = default;
};

// The restore wizard's page-size choice: "(as in backup)" or a number gives none or that value.
std::optional<int> PageSizeChoice(const QString& text);

// The file-list rows that are sent: blank rows are dropped, the others kept untrimmed, in order.
QStringList BackupFileRows(const QStringList& rows);

// Backup of `databasePath` (as the server sees it) into one backup file.
fb::ParameterBlock BackupRequest(const QString& databasePath, const QString& backupFile, const BackupOptions& options,
                                 bool verbose);
// Restore of the backup files (already filtered by BackupFileRows) into `databasePath`.
fb::ParameterBlock RestoreRequest(const QStringList& backupFiles, const QString& databasePath,
                                  const RestoreOptions& options, bool verbose);

} // namespace tools
