// The option sets of the backup and restore wizards and the services requests built from them.
#include "tools/DatabaseProperties.h"
#include "tools/LimboText.h"
#include "tools/ServiceRequests.h"

#include "fb/Service.h"

#include <ibase.h>

#include <QtTest>

using namespace tools;


namespace {

// Reads a services request: the action byte, then items with a 2-byte counted text, a 4-byte
// integer, one byte (the properties' modes) or nothing (isc_spb_verbose).
struct ParsedRequest {
    // Taken from the first byte of the request. It also decides how parse() reads the items that
    // follow.
    int action = 0;
    // A list and not a map, because a restore names isc_spb_bkp_file once per file and the order
    // of the files matters.
    QList<QPair<int, QString>> texts;
    // A missing item reads as 0 through value(), so a test that must tell "sent as 0" from "not
    // sent" has to ask contains() or look at items.
    QMap<int, quint32> integers;
    // One-byte values are kept apart from integers, so a test also sees the width in which a value
    // was sent.
    QMap<int, int> bytes;
    bool verbose = false;
    // The items in their order, as read.
    QList<int> items;
};

// Walks the request once from front to back. The format has no overall length or end marker, so
// each item must be read at its exact width; one wrong width makes the next value byte pass for an
// item code. The request must hold at least the action byte.
ParsedRequest parse(const QByteArray& bytes)
{
    ParsedRequest result;
    result.action = static_cast<unsigned char>(bytes.at(0));
    qsizetype at = 1;
    // The cast through unsigned char matters where char is signed: a byte 0x80 would otherwise
    // widen to 0xFFFFFF80 and spoil the bits it is combined with.
    auto byte = [&](qsizetype i) { return static_cast<quint32>(static_cast<unsigned char>(bytes.at(i))); };
    while (at < bytes.size()) {
        // After this step the position is on the item's value, or on the next item when there is
        // no value.
        const int item = static_cast<int>(byte(at++));
        result.items << item;
        // Item codes have a meaning only within their action, and the services interface uses the
        // same small numbers again for different actions. The property codes are therefore tried
        // first, and only for a properties request.
        if (result.action == isc_action_svc_properties) {
            switch (item) {
            case isc_spb_prp_shutdown_mode:
            case isc_spb_prp_online_mode:
            case isc_spb_prp_write_mode:
            // The continue goes on with the while loop, not the switch, so a property item never
            // reaches the general switch below.
            case isc_spb_prp_access_mode: result.bytes[item] = int(byte(at++)); continue;
            case isc_spb_prp_sweep_interval:
            case isc_spb_prp_set_sql_dialect:
            case isc_spb_prp_force_shutdown:
            case isc_spb_prp_attachments_shutdown:
            case isc_spb_prp_transactions_shutdown:
                // Integers arrive with the lowest byte first: 20000 is 0x4E20 and is sent as 20 4E
                // 00 00, which gives 0x20 | 0x4E << 8.
                result.integers[item] = byte(at) | (byte(at + 1) << 8) | (byte(at + 2) << 16) | (byte(at + 3) << 24);
                at += 4;
                continue;
            // The database name of a properties request leaves here and is read by the general
            // switch, as in the other actions.
            default: break;
            }
        }
        switch (item) {
        case isc_spb_dbname:
        case isc_spb_bkp_file: {
            // The count is in bytes, not characters. If it runs past the data, mid() returns the
            // shorter rest and the position moves beyond the end, which ends the loop; the
            // shortened text then shows up in the comparison of the texts.
            const qsizetype length = byte(at) | (byte(at + 1) << 8);
            result.texts.append({item, QString::fromUtf8(bytes.mid(at + 2, length))});
            at += 2 + length;
            break;
        }
        case isc_spb_options:
        case isc_spb_res_page_size:
            result.integers[item] = byte(at) | (byte(at + 1) << 8) | (byte(at + 2) << 16) | (byte(at + 3) << 24);
            at += 4;
            break;
        // This item has no value, so the position stays where it is and the next byte is read as
        // an item code.
        case isc_spb_verbose: result.verbose = true; break;
        // The width of an unknown item can't be known, so nothing after it could be read. qFatal
        // ends the whole test program, not just the current row, so a request with a new item
        // needs a case here first.
        default: qFatal("unexpected request item %d", item);
        }
    }
    return result;
}

} // namespace


namespace {

// Lowest byte first, whatever the byte order of the machine: le(5, 2) gives 05 00. Bits above the
// given width are dropped, so the caller picks a width that holds the value.
QByteArray le(quint64 value, int width)
{
    QByteArray bytes;
    for (int i = 0; i < width; ++i)
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    return bytes;
}

// A number item has no length count; the reader has to know the width from the code. A value of 42
// in width 4 becomes the code followed by 2A 00 00 00.
QByteArray item(int code, quint64 value, int width)
{
    return QByteArray(1, static_cast<char>(code)) + le(value, width);
}

// The count covers the bytes of the value alone, without the code or the count itself. The value
// need not be readable text: the limbo answers below wrap a whole run of items this way.
QByteArray text(int code, const QByteArray& value)
{
    return QByteArray(1, static_cast<char>(code)) + le(quint64(value.size()), 2) + value;
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data is not a test itself: it fills
// the table for the slot of the same name, which then runs once per row. The column names must
// match the QFETCH names, and the types must match too.
class ServiceRequestsTest : public QObject {
    Q_OBJECT
private slots:
    // Apart from the first and last rows, each row changes one option from its default, so a
    // failing row points at one bit.
    void backupBits_data()
    {
        QTest::addColumn<BackupOptions>("options");
        QTest::addColumn<quint32>("bits");
        QTest::newRow("defaults send nothing") << BackupOptions{} << 0u;
        QTest::newRow("Ignore check sum") << BackupOptions{.ignoreChecksums = true} << 0x01u;
        QTest::newRow("Ignore transaction in Limbo") << BackupOptions{.ignoreLimbo = true} << 0x02u;
        QTest::newRow("Backup Metadata only") << BackupOptions{.metadataOnly = true} << 0x04u;
        // This option works the other way round: it is on by default and adds nothing, and
        // switching it off sets 0x08.
        QTest::newRow("Garbage collection unchecked") << BackupOptions{.garbageCollection = false} << 0x08u;
        QTest::newRow("Old metadata description") << BackupOptions{.oldMetadataDescription = true} << 0x10u;
        QTest::newRow("Non-Transportable") << BackupOptions{.nonTransportable = true} << 0x20u;
        QTest::newRow("Convert to Tables") << BackupOptions{.convertToTables = true} << 0x40u;
        // The values are given by position, so they depend on the order of the members in
        // BackupOptions. The single false is garbageCollection, whose bit is set when it is off.
        // All seven bits together are 0x01 + 0x02 + 0x04 + 0x08 + 0x10 + 0x20 + 0x40 = 0x7F.
        QTest::newRow("all") << BackupOptions{true, true, true, false, true, true, true} << 0x7Fu;
    }
    void backupBits()
    {
        QFETCH(BackupOptions, options);
        QFETCH(quint32, bits);
        QCOMPARE(options.bits(), bits);
    }

    // The table above uses plain numbers; this test ties them to the constants of ibase.h.
    // Together they show that bits() can go into a backup request without translation.
    void backupBitsAreTheServersOptions()
    {
        QCOMPARE(quint32(isc_spb_bkp_ignore_checksums), 0x01u);
        QCOMPARE(quint32(isc_spb_bkp_ignore_limbo), 0x02u);
        QCOMPARE(quint32(isc_spb_bkp_metadata_only), 0x04u);
        QCOMPARE(quint32(isc_spb_bkp_no_garbage_collect), 0x08u);
        QCOMPARE(quint32(isc_spb_bkp_old_descriptions), 0x10u);
        QCOMPARE(quint32(isc_spb_bkp_non_transportable), 0x20u);
        QCOMPARE(quint32(isc_spb_bkp_convert), 0x40u);
    }

    // Each row expects exactly one of 0x10 (replace) and 0x20 (create). The rows for the other
    // options leave the target at its default, so their bit comes on top of 0x20.
    void restoreBits_data()
    {
        QTest::addColumn<RestoreOptions>("options");
        QTest::addColumn<quint32>("bits");
        const auto existing = RestoreInto::ExistingDatabase;
        QTest::newRow("new database creates") << RestoreOptions{} << 0x20u;
        QTest::newRow("new database, Replace existing") << RestoreOptions{.replaceExisting = true} << 0x10u;
        QTest::newRow("existing database replaces") << RestoreOptions{.into = existing} << 0x10u;
        // Names replaceExisting = false outright, to fix that the chosen target decides: an
        // existing database gives replace and never create.
        QTest::newRow("existing replaces whatever the box says")
            << RestoreOptions{.into = existing, .replaceExisting = false} << 0x10u;
        // 0x20 for create plus 0x01 for the option.
        QTest::newRow("Deactivate indexes") << RestoreOptions{.deactivateIndexes = true} << 0x21u;
        QTest::newRow("Don't recreate shadow files") << RestoreOptions{.noShadow = true} << 0x22u;
        QTest::newRow("Don't enforce validity") << RestoreOptions{.noValidity = true} << 0x24u;
        QTest::newRow("Commit after each table") << RestoreOptions{.commitAfterTable = true} << 0x28u;
        // 0x20 for create plus 0x40 for the option.
        QTest::newRow("Use all space") << RestoreOptions{.useAllSpace = true} << 0x60u;
    }
    void restoreBits()
    {
        QFETCH(RestoreOptions, options);
        QFETCH(quint32, bits);
        QCOMPARE(options.bits(), bits);
        // The service expects the same bits one byte higher: 0x21 becomes 0x2100.
        QCOMPARE(options.serviceBits(), bits << 8);
    }

    // Shifting the constants back by 8 gives the numbers used in the table, which proves that the
    // shift in serviceBits() is the whole translation for a restore.
    void restoreBitsAreTheServersOptionsShifted()
    {
        QCOMPARE(quint32(isc_spb_res_deactivate_idx) >> 8, 0x01u);
        QCOMPARE(quint32(isc_spb_res_no_shadow) >> 8, 0x02u);
        QCOMPARE(quint32(isc_spb_res_no_validity) >> 8, 0x04u);
        QCOMPARE(quint32(isc_spb_res_one_at_a_time) >> 8, 0x08u);
        QCOMPARE(quint32(isc_spb_res_replace) >> 8, 0x10u);
        QCOMPARE(quint32(isc_spb_res_create) >> 8, 0x20u);
        QCOMPARE(quint32(isc_spb_res_use_all_space) >> 8, 0x40u);
    }

    // Text that is no number, or no text at all, means that no page size is chosen. Blanks around
    // a number don't count.
    void pageSizeChoice_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pageSize"); // 0: none sent
        QTest::newRow("as in backup") << QStringLiteral("(as in backup)") << 0;
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("8192") << QStringLiteral("8192") << 8192;
        QTest::newRow("16384 with blanks") << QStringLiteral(" 16384 ") << 16384;
    }
    void pageSizeChoice()
    {
        QFETCH(QString, text);
        QFETCH(int, pageSize);
        // value_or(0) turns "no choice" into the 0 that the table uses for it.
        QCOMPARE(PageSizeChoice(text).value_or(0), pageSize);
    }

    // Rows that are empty or hold only blanks disappear, but the rows that stay are not trimmed on
    // either side, since a blank can be part of a file name. The order is kept because the restore
    // request names the files in that order.
    void fileRowsDropBlanksAndKeepLeadingBlanks()
    {
        const QStringList rows{QStringLiteral("/b/one.fbk"), QString(), QStringLiteral("   "),
                               QStringLiteral("  /b/two.fbk"), QStringLiteral("/b/three.fbk ")};
        QCOMPARE(BackupFileRows(rows), (QStringList{QStringLiteral("/b/one.fbk"), QStringLiteral("  /b/two.fbk"),
                                                     QStringLiteral("/b/three.fbk ")}));
    }

    // The database name holds a letter outside ASCII on purpose. "/d/ä.fdb" has 8 characters but 9
    // bytes in UTF-8; with a count of 8 the parser would take the last "b" for an item code.
    void backupRequestCarriesDatabaseFileOptionsAndVerbose()
    {
        const ParsedRequest request =
            parse(BackupRequest(QStringLiteral("/d/ä.fdb"), QStringLiteral("/b/x.fbk"),
                                BackupOptions{.garbageCollection = false, .nonTransportable = true}, true)
                      .bytes());
        QCOMPARE(request.action, int(isc_action_svc_backup));
        QCOMPARE(request.texts, (QList<QPair<int, QString>>{{isc_spb_dbname, QStringLiteral("/d/ä.fdb")},
                                                            {isc_spb_bkp_file, QStringLiteral("/b/x.fbk")}}));
        // 0x08 for garbage collection switched off plus 0x20 for non-transportable.
        QCOMPARE(request.integers.value(isc_spb_options), 0x28u);
        QVERIFY(request.verbose);
        // Without verbose the item is left out altogether, as it has no value that could say
        // "off".
        QVERIFY(!parse(BackupRequest(QStringLiteral("d"), QStringLiteral("b"), {}, false).bytes()).verbose);
    }

    // A restore puts the backup files first and the database last, the reverse of a backup
    // request. The second file starts with a blank to show that the path goes into the request
    // untouched.
    void restoreRequestCarriesFilesInOrderAndPageSizeOnlyWhenChosen()
    {
        const QStringList files{QStringLiteral("/b/1.fbk"), QStringLiteral(" /b/2.fbk")};
        ParsedRequest request = parse(RestoreRequest(files, QStringLiteral("/d/new.fdb"), {}, false).bytes());
        QCOMPARE(request.action, int(isc_action_svc_restore));
        QCOMPARE(request.texts, (QList<QPair<int, QString>>{{isc_spb_bkp_file, files[0]},
                                                            {isc_spb_bkp_file, files[1]},
                                                            {isc_spb_dbname, QStringLiteral("/d/new.fdb")}}));
        // Compares the whole number, so default options must send create and no other bit.
        QCOMPARE(request.integers.value(isc_spb_options), quint32(isc_spb_res_create));
        // Asks contains(), because value() would give 0 for a missing item as well.
        QVERIFY(!request.integers.contains(isc_spb_res_page_size));
        QVERIFY(!request.verbose);

        // The second request changes three things at once: the target, so replace takes the place
        // of create; the page size, which now has its item; and verbose.
        request = parse(RestoreRequest(files, QStringLiteral("/d/new.fdb"),
                                       RestoreOptions{.into = RestoreInto::ExistingDatabase, .pageSize = 8192}, true)
                            .bytes());
        QCOMPARE(request.integers.value(isc_spb_options), quint32(isc_spb_res_replace));
        QCOMPARE(request.integers.value(isc_spb_res_page_size), 8192u);
        QVERIFY(request.verbose);
    }

    // The expected bits come straight from ibase.h, so StatisticsBits() has to return the
    // service's own numbers.
    void statisticsChoices_data()
    {
        QTest::addColumn<StatisticsChoice>("choice");
        QTest::addColumn<quint32>("bits");
        QTest::newRow("Retrieve all statistic") << StatisticsChoice::All << 0u;
        QTest::newRow("after header page") << StatisticsChoice::HeaderPages << quint32(isc_spb_sts_hdr_pages);
        QTest::newRow("after log pages") << StatisticsChoice::DbLog << quint32(isc_spb_sts_db_log);
        QTest::newRow("after user indexes") << StatisticsChoice::IndexPages << quint32(isc_spb_sts_idx_pages);
        QTest::newRow("after data tables") << StatisticsChoice::DataPages << quint32(isc_spb_sts_data_pages);
        QTest::newRow("after system tables") << StatisticsChoice::SystemRelations << quint32(isc_spb_sts_sys_relations);
    }
    void statisticsChoices()
    {
        QFETCH(StatisticsChoice, choice);
        QFETCH(quint32, bits);
        QCOMPARE(StatisticsBits(choice), bits);
        const ParsedRequest request = parse(StatisticsRequest(QStringLiteral("/d/s.fdb"), choice).bytes());
        QCOMPARE(request.action, int(isc_action_svc_db_stats));
        QCOMPARE(request.texts, (QList<QPair<int, QString>>{{isc_spb_dbname, QStringLiteral("/d/s.fdb")}}));
        // "All" sends no option item at all; every other choice exactly its one bit.
        QCOMPARE(request.integers.contains(isc_spb_options), bits != 0);
        // Holds for All too: the item is missing there, value() gives 0, and bits is 0.
        QCOMPARE(request.integers.value(isc_spb_options), bits);
    }

    // The boxes have two numberings, and one is not a shift of the other: Limbo Transactions is
    // 0x01 in bits() but 0x08 for the service, and Validate Database is 0x40 but 0x01. Each option
    // therefore needs its own translation, and a row here for both numbers.
    void validationBoxes_data()
    {
        QTest::addColumn<ValidationOptions>("options");
        QTest::addColumn<quint32>("bits");
        QTest::addColumn<quint32>("serviceBits");
        QTest::newRow("nothing") << ValidationOptions{} << 0u << 0u;
        QTest::newRow("Limbo Transactions") << ValidationOptions{.limboTransactions = true} << 0x01u << 0x08u;
        QTest::newRow("Check Database") << ValidationOptions{.checkDatabase = true} << 0x02u << 0x10u;
        QTest::newRow("Ignore Checksum") << ValidationOptions{.ignoreChecksum = true} << 0x04u << 0x20u;
        QTest::newRow("Kill Shadows") << ValidationOptions{.killShadows = true} << 0x08u << 0x40u;
        QTest::newRow("Mend Database") << ValidationOptions{.mendDatabase = true} << 0x10u << 0x04u;
        QTest::newRow("Sweep Database") << ValidationOptions{.sweepDatabase = true} << 0x20u << 0x02u;
        QTest::newRow("Validate Database") << ValidationOptions{.validateDatabase = true} << 0x40u << 0x01u;
        QTest::newRow("Validate Full") << ValidationOptions{.validateFull = true} << 0x80u << 0x80u;
        // 0x40 + 0x80 = 0xC0 in bits(), and 0x01 + 0x80 = 0x81 for the service. Full adds its bit
        // to that of Validate and does not replace it.
        QTest::newRow("Validate with Full") << ValidationOptions{.validateDatabase = true, .validateFull = true}
                                            << 0xC0u << 0x81u;
        QTest::newRow("Validate with Sweep") << ValidationOptions{.sweepDatabase = true, .validateDatabase = true}
                                             << 0x60u << 0x03u;
        // In bits() 0x04 + 0x10 + 0x40 = 0x54; for the service 0x20 + 0x04 + 0x01 = 0x25.
        QTest::newRow("Validate, Mend, Ignore Checksum")
            << ValidationOptions{.ignoreChecksum = true, .mendDatabase = true, .validateDatabase = true} << 0x54u
            << 0x25u;
        // Eight options fill eight bits in both numberings. If two of them shared a bit, one would
        // stay clear and the result would not be 0xFF.
        QTest::newRow("all eight") << ValidationOptions{true, true, true, true, true, true, true, true} << 0xFFu
                                   << 0xFFu;
    }
    void validationBoxes()
    {
        QFETCH(ValidationOptions, options);
        QFETCH(quint32, bits);
        QFETCH(quint32, serviceBits);
        QCOMPARE(options.bits(), bits);
        QCOMPARE(options.serviceBits(), serviceBits);
        const ParsedRequest request = parse(ValidationRequest(QStringLiteral("/d/v.fdb"), options).bytes());
        QCOMPARE(request.action, int(isc_action_svc_repair));
        QCOMPARE(request.texts, (QList<QPair<int, QString>>{{isc_spb_dbname, QStringLiteral("/d/v.fdb")}}));
        // The request must carry serviceBits() and not bits(). For the row with no box set, an
        // item sent as 0 and a missing item both satisfy this.
        QCOMPARE(request.integers.value(isc_spb_options), serviceBits);
    }

    // The method is not a value of its own in the request. It shows in the item that carries the
    // waiting time.
    void shutdownMethods_data()
    {
        QTest::addColumn<ShutdownMethod>("method");
        QTest::addColumn<int>("waitItem");
        QTest::newRow("Forced") << ShutdownMethod::Forced << int(isc_spb_prp_force_shutdown);
        QTest::newRow("Deny new transactions") << ShutdownMethod::DenyTransactions
                                               << int(isc_spb_prp_transactions_shutdown);
        QTest::newRow("Deny new attachments") << ShutdownMethod::DenyAttachments
                                              << int(isc_spb_prp_attachments_shutdown);
    }
    void shutdownMethods()
    {
        QFETCH(ShutdownMethod, method);
        QFETCH(int, waitItem);
        const ParsedRequest request = parse(ShutdownRequest(QStringLiteral("/d/x.fdb"), method, 30).bytes());
        QCOMPARE(request.action, int(isc_action_svc_properties));
        // Comparing the full list fixes the order and also rules out a second waiting item beside
        // the chosen one.
        QCOMPARE(request.items, (QList<int>{isc_spb_dbname, isc_spb_prp_shutdown_mode, waitItem}));
        // The three methods share one target mode; they differ only in how the service gets there.
        QCOMPARE(request.bytes.value(isc_spb_prp_shutdown_mode), int(isc_spb_prp_sm_multi));
        QCOMPARE(request.integers.value(waitItem), 30u);
    }

    void onlineRequestBringsTheDatabaseToNormal()
    {
        const ParsedRequest request = parse(OnlineRequest(QStringLiteral("/d/x.fdb")).bytes());
        QCOMPARE(request.action, int(isc_action_svc_properties));
        QCOMPARE(request.items, (QList<int>{isc_spb_dbname, isc_spb_prp_online_mode}));
        QCOMPARE(request.bytes.value(isc_spb_prp_online_mode), int(isc_spb_prp_sm_normal));
    }

    // The lists items and values run in parallel: entry i belongs to request i, so a row fixes the
    // order of the requests as well as their content.
    void changedPropertiesGiveOneRequestEach_data()
    {
        QTest::addColumn<ConfigurableProperties>("read");
        QTest::addColumn<ConfigurableProperties>("edited");
        // Each request's single property item and its value.
        QTest::addColumn<QList<int>>("items");
        QTest::addColumn<QList<int>>("values");
        const ConfigurableProperties read{.dialect = 3, .sweepInterval = 20000, .forcedWrites = true, .readOnly = false};
        // Equal sets give an empty list, so nothing at all is sent.
        QTest::newRow("nothing changed") << read << read << QList<int>{} << QList<int>{};
        ConfigurableProperties edited = read;
        edited.forcedWrites = false;
        QTest::newRow("Forced Writes off") << read << edited << QList<int>{isc_spb_prp_write_mode}
                                           << QList<int>{isc_spb_prp_wm_async};
        // Starts again from the read values. Otherwise the forced writes change of the row before
        // would still be in this row.
        edited = read;
        edited.readOnly = true;
        QTest::newRow("Read Only on") << read << edited << QList<int>{isc_spb_prp_access_mode}
                                      << QList<int>{isc_spb_prp_am_readonly};
        // A sweep interval of 0 is a value to be sent, not a sign for "unset". The access mode
        // comes last, so that the other three changes go out while the database can still be
        // written.
        edited = ConfigurableProperties{.dialect = 1, .sweepInterval = 0, .forcedWrites = false, .readOnly = true};
        QTest::newRow("all four, read only last")
            << read << edited
            << QList<int>{isc_spb_prp_set_sql_dialect, isc_spb_prp_sweep_interval, isc_spb_prp_write_mode,
                          isc_spb_prp_access_mode}
            << QList<int>{1, 0, isc_spb_prp_wm_async, isc_spb_prp_am_readonly};
        // The other direction: the database is read only at the start, so the access mode has to
        // come first and the write mode after it. Dialect and sweep interval are equal on both
        // sides and give no request.
        const ConfigurableProperties readOnly{.dialect = 3, .sweepInterval = 0, .forcedWrites = false, .readOnly = true};
        QTest::newRow("writable again, first")
            << readOnly << ConfigurableProperties{.dialect = 3, .sweepInterval = 0, .forcedWrites = true, .readOnly = false}
            << QList<int>{isc_spb_prp_access_mode, isc_spb_prp_write_mode}
            << QList<int>{isc_spb_prp_am_readwrite, isc_spb_prp_wm_sync};
    }
    void changedPropertiesGiveOneRequestEach()
    {
        QFETCH(ConfigurableProperties, read);
        QFETCH(ConfigurableProperties, edited);
        QFETCH(QList<int>, items);
        QFETCH(QList<int>, values);
        const QList<fb::ParameterBlock> requests = PropertyRequests(QStringLiteral("/d/p.fdb"), read, edited);
        // QCOMPARE leaves the test function when it fails, so the loop below can use one index for
        // both lists only because the sizes are compared first.
        QCOMPARE(requests.size(), items.size());
        for (qsizetype i = 0; i < requests.size(); ++i) {
            const ParsedRequest request = parse(requests[i].bytes());
            QCOMPARE(request.action, int(isc_action_svc_properties));
            // Each request names the database again and holds exactly one property.
            QCOMPARE(request.items, (QList<int>{isc_spb_dbname, items[i]}));
            // Modes are read as one byte and the other properties as integers, so the value is in
            // one of two maps. A missing item can't pass as 0 here, because the comparison above
            // has already shown that it was sent.
            const int value = request.bytes.contains(items[i]) ? request.bytes.value(items[i])
                                                               : int(request.integers.value(items[i]));
            QCOMPARE(value, values[i]);
        }
    }

    void databasePropertiesAreReadFromTheInformationAnswer()
    {
        // Hides the item() helper of the same name within this test. In an information answer
        // every value has a 2-byte length after its code, numbers included, whereas the helper
        // above writes numbers without one.
        auto item = [](char code, const QByteArray& value) {
            QByteArray bytes(1, code);
            bytes.append(char(value.size() & 0xFF)).append(char(value.size() >> 8));
            return bytes + value;
        };
        // The size can vary because the reader must go by the length in the answer: the dialect
        // below comes in one byte, the other numbers in four.
        auto integer = [&item](char code, quint32 value, int size = 4) {
            QByteArray bytes;
            for (int i = 0; i < size; ++i)
                bytes.append(char((value >> (8 * i)) & 0xFF));
            return item(code, bytes);
        };
        // A user name has a 1-byte count of its own inside the counted item. "SYSDBA" gives a
        // length of 7, then the count 6, then the six letters.
        auto user = [&item](const QByteArray& name) { return item(isc_info_user_names, char(name.size()) + name); };
        // Holds two names with content and one user item with length 0, which lacks even the inner
        // count. The second name has a letter outside ASCII, so its count is 6 bytes for 5
        // characters.
        const QByteArray answer = integer(isc_info_page_size, 8192) + integer(isc_info_allocation, 2500)
                                  + integer(isc_info_ods_version, 12) + integer(isc_info_ods_minor_version, 0)
                                  + integer(isc_info_db_sql_dialect, 3, 1) + integer(isc_info_sweep_interval, 20000)
                                  + integer(isc_info_forced_writes, 0) + integer(isc_info_db_read_only, 1)
                                  + user("SYSDBA") + user("ÄLICE") + item(char(isc_info_user_names), QByteArray())
                                  + QByteArray(1, char(isc_info_end));
        const DatabaseProperties properties = ParseDatabaseProperties(answer);
        QCOMPARE(properties.pageSize, 8192);
        QCOMPARE(properties.allocatedPages, 2500);
        QCOMPARE(properties.odsVersion(), QStringLiteral("12.0"));
        QCOMPARE(properties.values, (ConfigurableProperties{.dialect = 3, .sweepInterval = 20000,
                                                            .forcedWrites = false, .readOnly = true}));
        // User items repeat, once per name, and are collected in the order of the answer. The
        // empty item adds no entry.
        QCOMPARE(properties.activeUsers, (QStringList{QStringLiteral("SYSDBA"), QStringLiteral("ÄLICE")}));

        // A name whose count runs past its item keeps only what is there.
        const QByteArray cut = item(isc_info_user_names, QByteArray("\x20" "BOB", 4)) + QByteArray(1, char(isc_info_end));
        QCOMPARE(ParseDatabaseProperties(cut).activeUsers, QStringList{QStringLiteral("BOB")});
    }

    // The items are a flat run without nesting; what a partner or an advice belongs to follows
    // from the order alone. Rows with fails set expect both an error text and the transactions
    // read before the damage.
    void limboItemsAreDecoded_data()
    {
        QTest::addColumn<QByteArray>("items");
        QTest::addColumn<QList<fb::LimboTransaction>>("expected");
        QTest::addColumn<bool>("fails");
        QTest::newRow("empty") << QByteArray() << QList<fb::LimboTransaction>{} << false;
        // 4294967295 is the largest number that 4 bytes hold. It must come out unsigned, as a
        // signed reading would make it -1.
        QTest::newRow("two single-database")
            << item(isc_spb_single_tra_id, 17, 4) + item(isc_spb_single_tra_id, 4294967295u, 4)
            << QList<fb::LimboTransaction>{{.id = 17}, {.id = 4294967295u}} << false;
        // 1099511627776 is 2 to the power of 40. It doesn't fit in 4 bytes and so comes in the
        // item with the 8-byte number.
        QTest::newRow("64-bit number") << item(isc_spb_single_tra_id_64, 1099511627776ull, 8)
                                       << QList<fb::LimboTransaction>{{.id = 1099511627776ull}} << false;
        const fb::LimboPartner first{.hostSite = "alpha", .transactionId = 42, .state = fb::LimboState::Limbo,
                                     .remoteSite = "beta", .databasePath = "/data/a.fdb"};
        // The stream below has no remote site item for this partner. The field must stay empty and
        // not take over "beta" from the first partner.
        const fb::LimboPartner second{.hostSite = "gamma", .transactionId = 43, .state = fb::LimboState::Committed,
                                      .remoteSite = QString(), .databasePath = "/data/b.fdb"};
        // The multi-database number opens the transaction, and each host site opens a new partner
        // that takes the items after it. The advice goes to the transaction, not to the last
        // partner, and the next single number starts a transaction of its own. The partners'
        // numbers come once in 4 and once in 8 bytes.
        QTest::newRow("multi-database with partners and advice")
            << item(isc_spb_multi_tra_id, 42, 4) + text(isc_spb_tra_host_site, "alpha") + item(isc_spb_tra_id, 42, 4)
                   + item(isc_spb_tra_state, isc_spb_tra_state_limbo, 1) + text(isc_spb_tra_remote_site, "beta")
                   + text(isc_spb_tra_db_path, "/data/a.fdb") + text(isc_spb_tra_host_site, "gamma")
                   + item(isc_spb_tra_id_64, 43, 8) + item(isc_spb_tra_state, isc_spb_tra_state_commit, 1)
                   + text(isc_spb_tra_db_path, "/data/b.fdb") + item(isc_spb_tra_advise, isc_spb_tra_advise_commit, 1)
                   + item(isc_spb_single_tra_id, 50, 4)
            << QList<fb::LimboTransaction>{{.id = 42, .multiDatabase = true, .partners = {first, second},
                                            .advice = fb::LimboAdvice::Commit},
                                           {.id = 50}}
            << false;
        // Damaged lists keep what was read and say why they end.
        QTest::newRow("cut inside a number") << item(isc_spb_single_tra_id, 7, 4) + item(isc_spb_single_tra_id, 8, 4).left(3)
                                             << QList<fb::LimboTransaction>{{.id = 7}} << true;
        // left(5) keeps the code, the 2-byte count of 5 and only "al". The transaction number was
        // complete and stays; the damaged host site adds no partner.
        QTest::newRow("text longer than the data")
            << item(isc_spb_multi_tra_id, 9, 4) + text(isc_spb_tra_host_site, "alpha").left(5)
            << QList<fb::LimboTransaction>{{.id = 9, .multiDatabase = true}} << true;
        // As the width of an unknown item can't be known, decoding stops there and does not try to
        // skip it. Transaction 7 was read before and is kept.
        QTest::newRow("unknown item") << item(isc_spb_single_tra_id, 7, 4) + QByteArray(1, char(0x7E)) + le(1, 4)
                                      << QList<fb::LimboTransaction>{{.id = 7}} << true;
        // A state needs a transaction before it. With none open, the list stays empty and the
        // error is set.
        QTest::newRow("no number first") << item(isc_spb_tra_state, isc_spb_tra_state_limbo, 1)
                                         << QList<fb::LimboTransaction>{} << true;
    }
    void limboItemsAreDecoded()
    {
        QFETCH(QByteArray, items);
        QFETCH(QList<fb::LimboTransaction>, expected);
        QFETCH(bool, fails);
        const fb::LimboList list = fb::Service::decodeLimboItems(items);
        QCOMPARE(list.transactions, expected);
        // The error text is the only sign of a damaged list, because the transactions read so far
        // are returned in either case. Its wording is not fixed here.
        QCOMPARE(!list.error.isEmpty(), fails);
    }

    // An answer holds the running flag, a counted block of limbo items and the end mark. Only the
    // first row counts as finished: the service has stopped, the block is empty, and there is
    // neither a timeout mark nor a cut.
    void limboAnswerEndsOnlyWhenTheServiceHasStopped_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("items");
        QTest::addColumn<bool>("finished");
        const QByteArray end(1, char(isc_info_end));
        const QByteArray running = item(isc_info_svc_running, 1, 4);
        const QByteArray stopped = item(isc_info_svc_running, 0, 4);
        const QByteArray one = item(isc_spb_single_tra_id, 5, 4);
        QTest::newRow("stopped, nothing left") << stopped + text(isc_info_svc_limbo_trans, {}) + end << QByteArray() << true;
        // A stopped service can still have output waiting, so an answer with items never ends the
        // reading, even with the flag at 0.
        QTest::newRow("stopped, items left") << stopped + text(isc_info_svc_limbo_trans, one) + end << one << false;
        // An empty block from a running service only means that nothing has come yet.
        QTest::newRow("running, nothing yet") << running + text(isc_info_svc_limbo_trans, {}) + end << QByteArray() << false;
        // The timeout mark outweighs the stopped flag and the empty block.
        QTest::newRow("stopped but timed out")
            << stopped + text(isc_info_svc_limbo_trans, {}) + QByteArray(1, char(isc_info_svc_timeout)) + end
            << QByteArray() << false;
        // The block announces 5 bytes, but left(4) keeps just one of them. No part of the block is
        // handed out, and the answer doesn't count as the end.
        QTest::newRow("cut answer") << stopped + text(isc_info_svc_limbo_trans, one).left(4) << QByteArray() << false;
    }
    void limboAnswerEndsOnlyWhenTheServiceHasStopped()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, items);
        QFETCH(bool, finished);
        const fb::Service::LimboChunk chunk = fb::Service::parseLimboAnswer(answer);
        QCOMPARE(chunk.items, items);
        QCOMPARE(chunk.finished, finished);
    }

    // Each transaction gets an item of its own, and its size picks the form: 5 goes into the
    // 4-byte item, 2 to the power of 40 into the 8-byte one. The action picks between the commit
    // and the rollback codes.
    void limboRepairRequestsNameEveryChosenTransaction()
    {
        const QByteArray commit = LimboRepairRequest(QStringLiteral("/d.fdb"), {5, 1099511627776ull}, LimboAction::Commit).bytes();
        // Compared byte by byte, because parse() doesn't know the repair codes and would end the
        // program at the first of them.
        QCOMPARE(commit, QByteArray(1, char(isc_action_svc_repair)) + text(isc_spb_dbname, "/d.fdb")
                             + item(isc_spb_rpr_commit_trans, 5, 4) + item(isc_spb_rpr_commit_trans_64, 1099511627776ull, 8));
        const QByteArray rollback = LimboRepairRequest(QStringLiteral("/d.fdb"), {6}, LimboAction::Rollback).bytes();
        QCOMPARE(rollback, QByteArray(1, char(isc_action_svc_repair)) + text(isc_spb_dbname, "/d.fdb")
                               + item(isc_spb_rpr_rollback_trans, 6, 4));
        // Listing limbo transactions is a repair request with only the limbo option set, so the
        // two requests must match to the byte.
        QCOMPARE(LimboListRequest(QStringLiteral("/d.fdb")).bytes(),
                 ValidationRequest(QStringLiteral("/d.fdb"), ValidationOptions{.limboTransactions = true}).bytes());
        // An empty list still gives one line, so the reader sees a result and not a blank output.
        QCOMPARE(LimboLines({}), QStringList{QStringLiteral("No limbo transactions found.")});
        QCOMPARE(LimboLines({.transactions = {{.id = 8, .advice = fb::LimboAdvice::Rollback}}}),
                 QStringList{QStringLiteral("Transaction 8 is in limbo; advice: rollback.")});
    }
};

// The guiless variant runs on QCoreApplication, so the tests need no display. The tests only build
// and decode bytes and do not connect to a server.
QTEST_GUILESS_MAIN(ServiceRequestsTest)
#include "tst_servicerequests.moc"
