#pragma once
// The option sets of the maintenance windows as value types, and the services requests built
// from them: backup and restore (backup bits equal the server's backup options; restore bits are
// the server's restore options shifted down by eight, so that both sets fit the wizards' seven
// boxes), statistics, validation, shutdown, online and the configurable properties.
#include "fb/ParameterBlock.h"

#include <QString>
#include <QList>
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
    // Whether the restore may take the place of an existing database.
    bool replaces() const { return into == RestoreInto::ExistingDatabase || replaceExisting; }
    // The same options for a restore into a new file of a staged name (CreateNewDB).
    RestoreOptions intoNewFile() const;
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

// The statistics wizard's choices; "all" sends no option. The server refuses the log pages choice.
enum class StatisticsChoice { All, HeaderPages, DbLog, IndexPages, DataPages, SystemRelations };

quint32 StatisticsBits(StatisticsChoice choice);
fb::ParameterBlock StatisticsRequest(const QString& databasePath, StatisticsChoice choice);

// The validation wizard's boxes. bits() is the window's own set, in box order (0x01 limbo ...
// 0x80 full); serviceBits() the server's repair options, whose order differs.
struct ValidationOptions {
    bool limboTransactions = false;
    bool checkDatabase = false;
    bool ignoreChecksum = false;
    bool killShadows = false;
    bool mendDatabase = false;
    bool sweepDatabase = false;
    bool validateDatabase = false;
    bool validateFull = false;

    quint32 bits() const;
    quint32 serviceBits() const;
    bool operator==(const ValidationOptions&) const = default;
};

fb::ParameterBlock ValidationRequest(const QString& databasePath, const ValidationOptions& options);
// Why the server would refuse the combination ("please retry, specifying an option",
// "incompatible switch combination"), empty when it runs it: at least one box; at most one of
// Limbo Transactions, Mend, Sweep and Validate Database; Check Database and Validate Full only
// with Validate Database or Mend Database. Ignore Checksum and Kill Shadows go with any.
QString ValidationOptionsProblem(const ValidationOptions& options);
// Whether the server runs the options only on a database nobody else has attached (it refuses
// "secondary server attachments cannot validate databases" otherwise): validation and repair.
bool ValidationNeedsSoleAttachment(const ValidationOptions& options);
// What a completed run did, one line per chosen action, then what the server found: the number
// of lines it reported, or that it reported nothing.
QStringList ValidationReport(const ValidationOptions& options, int serverLines);

// How a shutdown waits for the work going on: forced after the wait, or once no transaction
// (no attachment) is left within it.
enum class ShutdownMethod { Forced, DenyTransactions, DenyAttachments };

// Shuts the database down to multi-user maintenance (the owner and SYSDBA can still attach).
fb::ParameterBlock ShutdownRequest(const QString& databasePath, ShutdownMethod method, int waitSeconds);
fb::ParameterBlock OnlineRequest(const QString& databasePath);

// What the properties dialog can change through the services.
struct ConfigurableProperties {
    int dialect = 3;
    int sweepInterval = 0;
    bool forcedWrites = true;
    bool readOnly = false;
    bool operator==(const ConfigurableProperties&) const = default;
};

// One request for each value that differs, in this order: dialect, sweep interval, write mode,
// with the access mode last when the database becomes read-only and first when it becomes
// writable (a read-only database refuses the other changes). Nothing changed gives none.
QList<fb::ParameterBlock> PropertyRequests(const QString& databasePath, const ConfigurableProperties& read,
                                           const ConfigurableProperties& edited);

} // namespace tools
