#include "model/KeychainPasswordStore.h"

#include <QTest>
#include <QThread>

using namespace model;

// The desktop keyring may be missing (as on a build machine): then nothing is kept and every
// call says why. When it is there, a stored password reads back and is removed again. Either
// way the answers come later, on the caller's thread, and the caller never waits for them.
class TestKeychainPasswordStore : public QObject {
    Q_OBJECT
private slots:
    void storesOrReportsNoKeyring()
    {
        KeychainPasswordStore store(QStringLiteral("Orvandale test %1").arg(QCoreApplication::applicationPid()));
        std::optional<PasswordStoreResult> written;
        std::optional<PasswordStoreResult> read;
        QThread* answeredOn = nullptr;
        store.write(65000, QStringLiteral(" s3cret "), this, [&](const PasswordStoreResult& result) {
            written = result;
            answeredOn = QThread::currentThread();
        });
        store.read(65000, this, [&](const PasswordStoreResult& result) { read = result; });
        QVERIFY(!written && !read); // nothing answers from inside the call
        QTRY_VERIFY_WITH_TIMEOUT(written && read, 30000);
        QCOMPARE(answeredOn, QThread::currentThread());
        if (!written->ok()) {
            QVERIFY(!read->ok());
            QVERIFY(!read->password.has_value());
            return;
        }
        QCOMPARE(read->password, std::optional<QString>(QStringLiteral(" s3cret ")));
        std::optional<PasswordStoreResult> removed;
        store.remove(65000, this, [&](const PasswordStoreResult& result) { removed = result; });
        QTRY_VERIFY_WITH_TIMEOUT(removed, 30000);
        QVERIFY(removed->ok());
        read.reset();
        store.read(65000, this, [&](const PasswordStoreResult& result) { read = result; });
        QTRY_VERIFY_WITH_TIMEOUT(read, 30000);
        QVERIFY(read->ok());
        QVERIFY(!read->password.has_value());
    }

    void answerIsDroppedWhenTheCallerIsGone()
    {
        KeychainPasswordStore store(QStringLiteral("Orvandale test %1").arg(QCoreApplication::applicationPid()));
        bool answered = false;
        auto caller = std::make_unique<QObject>();
        store.read(65001, caller.get(), [&](const PasswordStoreResult&) { answered = true; });
        caller.reset();
        // Answers come in order: once the later one is in, the earlier one has been dropped.
        std::optional<PasswordStoreResult> later;
        store.read(65001, this, [&](const PasswordStoreResult& result) { later = result; });
        QTRY_VERIFY_WITH_TIMEOUT(later, 30000);
        QVERIFY(!answered);
    }

    // Last: finishing closes the keyring for the rest of the process.
    void callsAfterFinishAnswerThatTheKeyringIsClosed()
    {
        KeychainPasswordStore store(QStringLiteral("Orvandale test %1").arg(QCoreApplication::applicationPid()));
        std::optional<PasswordStoreResult> written;
        store.write(65002, QStringLiteral("x"), this, [&](const PasswordStoreResult& result) { written = result; });
        KeychainPasswordStore::finish();
        // The job already on its way was let to end; its answer went with the keyring thread.
        QCoreApplication::sendPostedEvents();
        QVERIFY(!written);
        store.read(65002, this, [&](const PasswordStoreResult& result) { written = result; });
        QTRY_VERIFY(written);
        QCOMPARE(written->error, QStringLiteral("the keyring is closed"));
    }
};

QTEST_GUILESS_MAIN(TestKeychainPasswordStore)
#include "tst_KeychainPasswordStore.moc"
