// Every input the reader fuzzers found (data/<check>/...), plus a few hand-made damaged files,
// run through the same reader checks: each must read without a crash and keep its promises.
#include "ReaderChecks.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class FuzzInputsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { fuzzchecks::PrepareEnvironment(); }
    void inputReadsSafely_data();
    void inputReadsSafely();
};

void FuzzInputsTest::inputReadsSafely_data()
{
    QTest::addColumn<QString>("check");
    QTest::addColumn<QByteArray>("bytes");
    const QDir data(QStringLiteral(ORV_FUZZ_INPUTS));
    for (const fuzzchecks::Check& check : fuzzchecks::AllChecks()) {
        const QString name = QString::fromLatin1(check.name);
        // Nothing and a lone byte go through every reader.
        QTest::addRow("%s/empty", check.name) << name << QByteArray();
        QTest::addRow("%s/one byte", check.name) << name << QByteArray(1, '\x06');
        const QDir folder(data.filePath(name));
        for (const QString& file : folder.entryList(QDir::Files, QDir::Name)) {
            QFile input(folder.filePath(file));
            QVERIFY(input.open(QIODevice::ReadOnly));
            QTest::addRow("%s/%s", check.name, qPrintable(file)) << name << input.readAll();
        }
    }
}

void FuzzInputsTest::inputReadsSafely()
{
    QFETCH(QString, check);
    QFETCH(QByteArray, bytes);
    for (const fuzzchecks::Check& candidate : fuzzchecks::AllChecks()) {
        if (QString::fromLatin1(candidate.name) == check) {
            const QString failure = candidate.run(bytes);
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            return;
        }
    }
    QFAIL("no such check");
}

QTEST_GUILESS_MAIN(FuzzInputsTest)
#include "tst_fuzzinputs.moc"
