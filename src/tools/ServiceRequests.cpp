#include "ServiceRequests.h"

#include <ibase.h>

namespace tools {

quint32 BackupOptions::bits() const
{
    quint32 result = 0;
    if (ignoreChecksums)
        result |= isc_spb_bkp_ignore_checksums;
    if (ignoreLimbo)
        result |= isc_spb_bkp_ignore_limbo;
    if (metadataOnly)
        result |= isc_spb_bkp_metadata_only;
    if (!garbageCollection)
        result |= isc_spb_bkp_no_garbage_collect;
    if (oldMetadataDescription)
        result |= isc_spb_bkp_old_descriptions;
    if (nonTransportable)
        result |= isc_spb_bkp_non_transportable;
    if (convertToTables)
        result |= isc_spb_bkp_convert;
    return result;
}

quint32 RestoreOptions::bits() const
{
    quint32 result = 0;
    if (deactivateIndexes)
        result |= isc_spb_res_deactivate_idx;
    if (noShadow)
        result |= isc_spb_res_no_shadow;
    if (noValidity)
        result |= isc_spb_res_no_validity;
    if (commitAfterTable)
        result |= isc_spb_res_one_at_a_time;
    const bool replace = into == RestoreInto::ExistingDatabase || replaceExisting;
    result |= replace ? isc_spb_res_replace : isc_spb_res_create;
    if (useAllSpace)
        result |= isc_spb_res_use_all_space;
    return result >> 8;
}

std::optional<int> PageSizeChoice(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value <= 0)
        return std::nullopt;
    return value;
}

QStringList BackupFileRows(const QStringList& rows)
{
    QStringList result;
    for (const QString& row : rows)
        if (!row.trimmed().isEmpty())
            result << row;
    return result;
}

fb::ParameterBlock BackupRequest(const QString& databasePath, const QString& backupFile, const BackupOptions& options,
                                 bool verbose)
{
    fb::ParameterBlock request(isc_action_svc_backup);
    request.addServiceString(isc_spb_dbname, databasePath);
    request.addServiceString(isc_spb_bkp_file, backupFile);
    if (verbose)
        request.addFlag(isc_spb_verbose);
    request.addServiceInteger(isc_spb_options, options.bits());
    return request;
}

fb::ParameterBlock RestoreRequest(const QStringList& backupFiles, const QString& databasePath,
                                  const RestoreOptions& options, bool verbose)
{
    fb::ParameterBlock request(isc_action_svc_restore);
    for (const QString& file : backupFiles)
        request.addServiceString(isc_spb_bkp_file, file);
    request.addServiceString(isc_spb_dbname, databasePath);
    if (verbose)
        request.addFlag(isc_spb_verbose);
    request.addServiceInteger(isc_spb_options, options.serviceBits());
    if (options.pageSize)
        request.addServiceInteger(isc_spb_res_page_size, static_cast<quint32>(*options.pageSize));
    return request;
}

} // namespace tools
