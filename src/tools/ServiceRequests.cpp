/*
 * Turns option sets and edited property values into the parameter blocks of services requests, and
 * words the checks and reports that go with them. Each builder opens a block with its action code,
 * names the database and adds the items of that action; nothing is sent here and no state is kept
 * between calls. Options travel as one integer that the option types work out from their fields.
 * Whether validation boxes fit together is judged by ValidationOptionsProblem, while
 * ValidationRequest encodes what it is given; ValidationReport later describes the run from the
 * same options.
 */
#include "ServiceRequests.h"

#include <ibase.h>

namespace tools {

// The values are the server's own, so BackupRequest sends the result without a shift. Only
// metadataOnly ticked and garbageCollection cleared gives 0x04 | 0x08 = 0x0C.
quint32 BackupOptions::bits() const
{
    quint32 result = 0;
    if (ignoreChecksums)
        result |= isc_spb_bkp_ignore_checksums;
    if (ignoreLimbo)
        result |= isc_spb_bkp_ignore_limbo;
    if (metadataOnly)
        result |= isc_spb_bkp_metadata_only;
    // The one inverted box: its bit is set when the field is false, so default options give 0.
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

// The server's restore constants start at 0x100, so the final shift by eight loses nothing and
// serviceBits() can undo it exactly. A new database with deactivateIndexes gives 0x2000 | 0x0100 =
// 0x2100, returned as 0x21.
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
    // One of the two is set even with every box cleared, so the result is never 0.
    result |= replaces() ? isc_spb_res_replace : isc_spb_res_create;
    if (useAllSpace)
        result |= isc_spb_res_use_all_space;
    return result >> 8;
}

// Both fields have to change, because replaces() is true if either asks for it: with
// replaceExisting left set, the copy would still send the replace bit.
RestoreOptions RestoreOptions::intoNewFile() const
{
    RestoreOptions options = *this;
    options.into = RestoreInto::NewDatabase;
    options.replaceExisting = false;
    return options;
}

// Text that is not a whole number, or a value of 0 or less, gives none, which makes RestoreRequest
// leave the page size out. " 8192 " gives 8192.
std::optional<int> PageSizeChoice(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value <= 0)
        return std::nullopt;
    return value;
}

// Trimming serves only the test for blank: {"a.fbk", "  ", " b.fbk"} gives {"a.fbk", " b.fbk"},
// with the leading space kept.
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
    // Sent even when the bits are 0, unlike the options of a statistics request.
    request.addServiceInteger(isc_spb_options, options.bits());
    return request;
}

fb::ParameterBlock RestoreRequest(const QStringList& backupFiles, const QString& databasePath,
                                  const RestoreOptions& options, bool verbose)
{
    fb::ParameterBlock request(isc_action_svc_restore);
    // One item for each file, in list order. Entries are not filtered here, so blank rows have to
    // be dropped beforehand.
    for (const QString& file : backupFiles)
        request.addServiceString(isc_spb_bkp_file, file);
    request.addServiceString(isc_spb_dbname, databasePath);
    if (verbose)
        request.addFlag(isc_spb_verbose);
    // Must be serviceBits(): bits() is shifted down and would set other flags in the server's low
    // byte.
    request.addServiceInteger(isc_spb_options, options.serviceBits());
    if (options.pageSize)
        request.addServiceInteger(isc_spb_res_page_size, static_cast<quint32>(*options.pageSize));
    return request;
}

namespace {

// The common start of the shutdown, online and property requests; the caller adds the item that
// says what changes.
fb::ParameterBlock propertiesRequest(const QString& databasePath)
{
    fb::ParameterBlock request(isc_action_svc_properties);
    request.addServiceString(isc_spb_dbname, databasePath);
    return request;
}

// A property whose value is one byte right after its code.
void addByteItem(fb::ParameterBlock& request, char code, char value)
{
    request.addFlag(code).addFlag(value);
}

} // namespace

// Gives 0 for the choice of everything, which StatisticsRequest takes as a sign to send no options
// item. The return after the switch covers a value outside the enumeration.
quint32 StatisticsBits(StatisticsChoice choice)
{
    switch (choice) {
    case StatisticsChoice::All: return 0;
    case StatisticsChoice::HeaderPages: return isc_spb_sts_hdr_pages;
    case StatisticsChoice::DbLog: return isc_spb_sts_db_log;
    case StatisticsChoice::IndexPages: return isc_spb_sts_idx_pages;
    case StatisticsChoice::DataPages: return isc_spb_sts_data_pages;
    case StatisticsChoice::SystemRelations: return isc_spb_sts_sys_relations;
    }
    return 0;
}

fb::ParameterBlock StatisticsRequest(const QString& databasePath, StatisticsChoice choice)
{
    fb::ParameterBlock request(isc_action_svc_db_stats);
    request.addServiceString(isc_spb_dbname, databasePath);
    if (const quint32 bits = StatisticsBits(choice))
        request.addServiceInteger(isc_spb_options, bits);
    return request;
}

// The place in the array decides the bit, so reordering the entries changes the values:
// validateDatabase is entry 6 and validateFull entry 7, together 0x40 | 0x80 = 0xC0.
quint32 ValidationOptions::bits() const
{
    const bool boxes[] = {limboTransactions, checkDatabase,  ignoreChecksum,   killShadows,
                          mendDatabase,      sweepDatabase,  validateDatabase, validateFull};
    quint32 result = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (boxes[bit])
            result |= 1u << bit;
    return result;
}

// Mapped field by field because the server's order differs from that of the boxes:
// validateDatabase with validateFull is 0x01 | 0x80 = 0x81 here, but 0xC0 in bits().
quint32 ValidationOptions::serviceBits() const
{
    quint32 result = 0;
    if (limboTransactions)
        result |= isc_spb_rpr_list_limbo_trans;
    if (checkDatabase)
        result |= isc_spb_rpr_check_db;
    if (ignoreChecksum)
        result |= isc_spb_rpr_ignore_checksum;
    if (killShadows)
        result |= isc_spb_rpr_kill_shadows;
    if (mendDatabase)
        result |= isc_spb_rpr_mend_db;
    if (sweepDatabase)
        result |= isc_spb_rpr_sweep_db;
    if (validateDatabase)
        result |= isc_spb_rpr_validate_db;
    if (validateFull)
        result |= isc_spb_rpr_full;
    return result;
}

fb::ParameterBlock ValidationRequest(const QString& databasePath, const ValidationOptions& options)
{
    fb::ParameterBlock request(isc_action_svc_repair);
    request.addServiceString(isc_spb_dbname, databasePath);
    request.addServiceInteger(isc_spb_options, options.serviceBits());
    return request;
}

// The tests run from general to specific and the first problem found is the one returned. No box
// at all comes first, then clashing actions, then boxes that need a validation or a mend beside
// them.
QString ValidationOptionsProblem(const ValidationOptions& options)
{
    if (options == ValidationOptions{})
        return QStringLiteral("No option is chosen: tick at least one, for example \"Validate Database\".");
    QStringList actions;
    // The captions of the chosen actions are collected, so the message names each one that
    // clashes. Mend and Sweep ticked give "Mend Database", "Sweep Database" in the text, while a
    // single action passes.
    const std::pair<bool, const char*> exclusive[] = {{options.limboTransactions, "Limbo Transactions"},
                                                      {options.mendDatabase, "Mend Database"},
                                                      {options.sweepDatabase, "Sweep Database"},
                                                      {options.validateDatabase, "Validate Database"}};
    for (const auto& [chosen, caption] : exclusive)
        if (chosen)
            actions << u'"' + QLatin1String(caption) + u'"';
    if (actions.size() > 1)
        return QStringLiteral("%1 cannot run together: choose one of them (Ignore Checksum and Kill Shadows may go "
                              "with it).")
            .arg(actions.join(QStringLiteral(", ")));
    const bool checks = options.validateDatabase || options.mendDatabase;
    if (options.checkDatabase && !checks)
        return QStringLiteral("\"Check Database\" only reads the pages a validation checks: tick \"Validate Database\" "
                              "(or \"Mend Database\") with it.");
    if (options.validateFull && !checks)
        return QStringLiteral("\"Validate Full\" widens a validation: tick \"Validate Database\" (or \"Mend Database\") "
                              "with it.");
    return {};
}

// Limbo Transactions and Sweep Database, alone or together, are the choices that give false;
// adding another box to them gives true.
bool ValidationNeedsSoleAttachment(const ValidationOptions& options)
{
    return options.checkDatabase || options.validateDatabase || options.validateFull || options.mendDatabase
           || options.ignoreChecksum || options.killShadows
           || options == ValidationOptions{}; // no box: the server's own validation
}

// The lines follow from the chosen options, not from the server's output, so they hold only for a
// run that completed. Of that output just the number of lines is used.
QStringList ValidationReport(const ValidationOptions& options, int serverLines)
{
    QStringList lines;
    // Full validation includes the plain one, so one line stands for both boxes. No box at all is
    // reported as a plain validation, matching ValidationNeedsSoleAttachment.
    if (options.validateFull)
        lines << QStringLiteral("Checked: every page and record structure, record fragments and BLOBs included "
                                "(Validate Full).");
    else if (options.validateDatabase || options == ValidationOptions{})
        lines << QStringLiteral("Checked: every page and its structures (Validate Database).");
    if (options.checkDatabase)
        lines << QStringLiteral("Checked: the database's pages, reading only: nothing was repaired (Check Database).");
    if (options.ignoreChecksum)
        lines << QStringLiteral("Page checksums were not checked (Ignore Checksum).");
    if (options.mendDatabase)
        lines << QStringLiteral("Repaired: damaged records and pages were marked to be skipped (Mend Database).");
    if (options.killShadows)
        lines << QStringLiteral("Removed: the shadow files that were not available (Kill Shadows).");
    if (options.sweepDatabase)
        lines << QStringLiteral("Swept: record versions no transaction needs were removed (Sweep Database).");
    if (options.limboTransactions)
        lines << QStringLiteral("Listed: the transactions in limbo (Limbo Transactions).");
    if (serverLines == 0)
        lines << QStringLiteral("The server reported no errors.");
    else if (serverLines == 1)
        lines << QStringLiteral("The server reported 1 line.");
    else
        lines << QStringLiteral("The server reported %1 lines.").arg(serverLines);
    return lines;
}

fb::ParameterBlock ShutdownRequest(const QString& databasePath, ShutdownMethod method, int waitSeconds)
{
    fb::ParameterBlock request = propertiesRequest(databasePath);
    addByteItem(request, isc_spb_prp_shutdown_mode, isc_spb_prp_sm_multi);
    // The method picks the item code, and the wait is that item's value. The return after the
    // switch makes a value outside the enumeration a forced shutdown.
    const char wait = [method] {
        switch (method) {
        case ShutdownMethod::Forced: return char(isc_spb_prp_force_shutdown);
        case ShutdownMethod::DenyTransactions: return char(isc_spb_prp_transactions_shutdown);
        case ShutdownMethod::DenyAttachments: return char(isc_spb_prp_attachments_shutdown);
        }
        return char(isc_spb_prp_force_shutdown);
    }();
    // Without the lower limit of 0, a wait of -1 would turn into 4294967295 seconds in the
    // unsigned cast.
    request.addServiceInteger(wait, static_cast<quint32>(qMax(0, waitSeconds)));
    return request;
}

// Undoes ShutdownRequest by setting the normal online mode; no wait is involved.
fb::ParameterBlock OnlineRequest(const QString& databasePath)
{
    fb::ParameterBlock request = propertiesRequest(databasePath);
    addByteItem(request, isc_spb_prp_online_mode, isc_spb_prp_sm_normal);
    return request;
}

// Compares the two states value by value and puts each change in a request of its own. The list
// has to be run in order, since the place of the access mode matters. Going from read-only to
// writable with a new sweep interval gives two requests: access mode, then sweep interval.
QList<fb::ParameterBlock> PropertyRequests(const QString& databasePath, const ConfigurableProperties& read,
                                           const ConfigurableProperties& edited)
{
    QList<fb::ParameterBlock> requests;
    auto accessMode = [&databasePath, &edited] {
        fb::ParameterBlock request = propertiesRequest(databasePath);
        addByteItem(request, isc_spb_prp_access_mode,
                    edited.readOnly ? isc_spb_prp_am_readonly : isc_spb_prp_am_readwrite);
        return request;
    };
    // A read-only database refuses every other change: it becomes writable first.
    const bool accessChanges = edited.readOnly != read.readOnly;
    if (accessChanges && !edited.readOnly)
        requests << accessMode();
    if (edited.dialect != read.dialect) {
        fb::ParameterBlock request = propertiesRequest(databasePath);
        request.addServiceInteger(isc_spb_prp_set_sql_dialect, static_cast<quint32>(edited.dialect));
        requests << request;
    }
    if (edited.sweepInterval != read.sweepInterval) {
        fb::ParameterBlock request = propertiesRequest(databasePath);
        // A negative interval is sent as 0, since the unsigned cast would make it a huge number.
        request.addServiceInteger(isc_spb_prp_sweep_interval, static_cast<quint32>(qMax(0, edited.sweepInterval)));
        requests << request;
    }
    if (edited.forcedWrites != read.forcedWrites) {
        fb::ParameterBlock request = propertiesRequest(databasePath);
        addByteItem(request, isc_spb_prp_write_mode, edited.forcedWrites ? isc_spb_prp_wm_sync : isc_spb_prp_wm_async);
        requests << request;
    }
    // Becoming read-only comes last, because after it the server would refuse the changes above.
    if (accessChanges && edited.readOnly)
        requests << accessMode();
    return requests;
}

} // namespace tools
