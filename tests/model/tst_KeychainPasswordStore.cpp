#include "model/KeychainPasswordStore.h"

#include <QTest>

using namespace model;

// The desktop keyring may be missing (as on a build machine): then nothing is kept and every
// call says so. When it is there, a stored password reads back and is removed again.
class TestKeychainPasswordStore : public QObject {
    Q_OBJECT
private slots:
    void storesOrReportsNoKeyring()
    {
        KeychainPasswordStore store(QStringLiteral("Orvandale test %1").arg(QCoreApplication::applicationPid()));
        const bool stored = store.store(65000, QStringLiteral("s3cret"));
        const std::optional<QString> loaded = store.load(65000);
        if (!stored) {
            QVERIFY(!store.lastError().isEmpty() || !loaded.has_value());
            QVERIFY(!loaded.has_value());
            return;
        }
        QCOMPARE(loaded, std::optional<QString>(QStringLiteral("s3cret")));
        QVERIFY(store.remove(65000));
        QVERIFY(!store.load(65000).has_value());
    }
};

QTEST_GUILESS_MAIN(TestKeychainPasswordStore)
#include "tst_KeychainPasswordStore.moc"
