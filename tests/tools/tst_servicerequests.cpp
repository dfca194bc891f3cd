// The option sets of the backup and restore wizards and the services requests built from them.
#include "tools/ServiceRequests.h"

#include <ibase.h>

#include <QtTest>

using namespace tools;

namespace {

// Reads a services request: the action byte, then items with a 2-byte counted text, a 4-byte
// integer or nothing (isc_spb_verbose).
struct ParsedRequest {
    int action = 0;
    QList<QPair<int, QString>> texts;
    QMap<int, quint32> integers;
    bool verbose = false;
};

ParsedRequest parse(const QByteArray& bytes)
{
    ParsedRequest result;
    result.action = static_cast<unsigned char>(bytes.at(0));
    qsizetype at = 1;
    auto byte = [&](qsizetype i) { return static_cast<quint32>(static_cast<unsigned char>(bytes.at(i))); };
    while (at < bytes.size()) {
        const int item = static_cast<int>(byte(at++));
        switch (item) {
        case isc_spb_dbname:
        case isc_spb_bkp_file: {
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
        case isc_spb_verbose: result.verbose = true; break;
        default: qFatal("unexpected request item %d", item);
        }
    }
    return result;
}

} // namespace

class ServiceRequestsTest : public QObject {
    Q_OBJECT
private slots:
    void backupBits_data()
    {
        QTest::addColumn<BackupOptions>("options");
        QTest::addColumn<quint32>("bits");
        QTest::newRow("defaults send nothing") << BackupOptions{} << 0u;
        QTest::newRow("Ignore check sum") << BackupOptions{.ignoreChecksums = true} << 0x01u;
        QTest::newRow("Ignore transaction in Limbo") << BackupOptions{.ignoreLimbo = true} << 0x02u;
        QTest::newRow("Backup Metadata only") << BackupOptions{.metadataOnly = true} << 0x04u;
        QTest::newRow("Garbage collection unchecked") << BackupOptions{.garbageCollection = false} << 0x08u;
        QTest::newRow("Old metadata description") << BackupOptions{.oldMetadataDescription = true} << 0x10u;
        QTest::newRow("Non-Transportable") << BackupOptions{.nonTransportable = true} << 0x20u;
        QTest::newRow("Convert to Tables") << BackupOptions{.convertToTables = true} << 0x40u;
        QTest::newRow("all") << BackupOptions{true, true, true, false, true, true, true} << 0x7Fu;
    }
    void backupBits()
    {
        QFETCH(BackupOptions, options);
        QFETCH(quint32, bits);
        QCOMPARE(options.bits(), bits);
    }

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

    void restoreBits_data()
    {
        QTest::addColumn<RestoreOptions>("options");
        QTest::addColumn<quint32>("bits");
        const auto existing = RestoreInto::ExistingDatabase;
        QTest::newRow("new database creates") << RestoreOptions{} << 0x20u;
        QTest::newRow("new database, Replace existing") << RestoreOptions{.replaceExisting = true} << 0x10u;
        QTest::newRow("existing database replaces") << RestoreOptions{.into = existing} << 0x10u;
        QTest::newRow("existing replaces whatever the box says")
            << RestoreOptions{.into = existing, .replaceExisting = false} << 0x10u;
        QTest::newRow("Deactivate indexes") << RestoreOptions{.deactivateIndexes = true} << 0x21u;
        QTest::newRow("Don't recreate shadow files") << RestoreOptions{.noShadow = true} << 0x22u;
        QTest::newRow("Don't enforce validity") << RestoreOptions{.noValidity = true} << 0x24u;
        QTest::newRow("Commit after each table") << RestoreOptions{.commitAfterTable = true} << 0x28u;
        QTest::newRow("Use all space") << RestoreOptions{.useAllSpace = true} << 0x60u;
    }
    void restoreBits()
    {
        QFETCH(RestoreOptions, options);
        QFETCH(quint32, bits);
        QCOMPARE(options.bits(), bits);
        QCOMPARE(options.serviceBits(), bits << 8);
    }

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
        QCOMPARE(PageSizeChoice(text).value_or(0), pageSize);
    }

    void fileRowsDropBlanksAndKeepLeadingBlanks()
    {
        const QStringList rows{QStringLiteral("/b/one.fbk"), QString(), QStringLiteral("   "),
                               QStringLiteral("  /b/two.fbk"), QStringLiteral("/b/three.fbk ")};
        QCOMPARE(BackupFileRows(rows), (QStringList{QStringLiteral("/b/one.fbk"), QStringLiteral("  /b/two.fbk"),
                                                     QStringLiteral("/b/three.fbk ")}));
    }

    void backupRequestCarriesDatabaseFileOptionsAndVerbose()
    {
        const ParsedRequest request =
            parse(BackupRequest(QStringLiteral("/d/ä.fdb"), QStringLiteral("/b/x.fbk"),
                                BackupOptions{.garbageCollection = false, .nonTransportable = true}, true)
                      .bytes());
        QCOMPARE(request.action, int(isc_action_svc_backup));
        QCOMPARE(request.texts, (QList<QPair<int, QString>>{{isc_spb_dbname, QStringLiteral("/d/ä.fdb")},
                                                            {isc_spb_bkp_file, QStringLiteral("/b/x.fbk")}}));
        QCOMPARE(request.integers.value(isc_spb_options), 0x28u);
        QVERIFY(request.verbose);
        QVERIFY(!parse(BackupRequest(QStringLiteral("d"), QStringLiteral("b"), {}, false).bytes()).verbose);
    }

    void restoreRequestCarriesFilesInOrderAndPageSizeOnlyWhenChosen()
    {
        const QStringList files{QStringLiteral("/b/1.fbk"), QStringLiteral(" /b/2.fbk")};
        ParsedRequest request = parse(RestoreRequest(files, QStringLiteral("/d/new.fdb"), {}, false).bytes());
        QCOMPARE(request.action, int(isc_action_svc_restore));
        QCOMPARE(request.texts, (QList<QPair<int, QString>>{{isc_spb_bkp_file, files[0]},
                                                            {isc_spb_bkp_file, files[1]},
                                                            {isc_spb_dbname, QStringLiteral("/d/new.fdb")}}));
        QCOMPARE(request.integers.value(isc_spb_options), quint32(isc_spb_res_create));
        QVERIFY(!request.integers.contains(isc_spb_res_page_size));
        QVERIFY(!request.verbose);

        request = parse(RestoreRequest(files, QStringLiteral("/d/new.fdb"),
                                       RestoreOptions{.into = RestoreInto::ExistingDatabase, .pageSize = 8192}, true)
                            .bytes());
        QCOMPARE(request.integers.value(isc_spb_options), quint32(isc_spb_res_replace));
        QCOMPARE(request.integers.value(isc_spb_res_page_size), 8192u);
        QVERIFY(request.verbose);
    }
};

QTEST_GUILESS_MAIN(ServiceRequestsTest)
#include "tst_servicerequests.moc"
