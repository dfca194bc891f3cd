// Every input the reader fuzzers found (data/<check>/...), plus a few hand-made damaged files,
// run through the same reader checks: each must read without a crash and keep its promises.
// Then, as a smoke check of the fuzz harnesses, a few thousand inputs per check made from those
// files the way a fuzzer makes them, with a fixed seed so that a failure repeats.
#include "ReaderChecks.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

namespace {

QList<QByteArray> seedsOf(const QString& name)
{
    const QDir folder(QDir(QStringLiteral(ORV_FUZZ_INPUTS)).filePath(name));
    QList<QByteArray> seeds;
    for (const QString& file : folder.entryList(QDir::Files, QDir::Name)) {
        QFile input(folder.filePath(file));
        if (input.open(QIODevice::ReadOnly))
            seeds << input.readAll();
    }
    return seeds;
}

// One to four changes of the kinds libFuzzer makes: bits flipped, bytes set to edge values,
// bytes inserted, removed or repeated, another input spliced in.
QByteArray mutated(QByteArray bytes, const QList<QByteArray>& seeds, QRandomGenerator& random)
{
    static const char edges[] = {'\0', '\x01', '\x7F', '\x80', '\xFF', '\'', '"', ';', '\r', '\n', '\\', '{', '}'};
    const int changes = 1 + int(random.bounded(4));
    for (int change = 0; change < changes; ++change) {
        const qsizetype size = bytes.size();
        const qsizetype at = size > 0 ? qsizetype(random.bounded(quint32(size))) : 0;
        switch (random.bounded(7)) {
        case 0:
            if (size > 0)
                bytes[at] = char(bytes.at(at) ^ (1 << random.bounded(8)));
            break;
        case 1:
            if (size > 0)
                bytes[at] = edges[random.bounded(int(sizeof(edges)))];
            break;
        case 2:
            bytes.insert(at, edges[random.bounded(int(sizeof(edges)))]);
            break;
        case 3:
            bytes.insert(at, char(random.bounded(256)));
            break;
        case 4:
            bytes.remove(at, qsizetype(random.bounded(quint32(std::min<qsizetype>(size - at, 16) + 1))));
            break;
        case 5:
            bytes.insert(at, bytes.mid(at, qsizetype(random.bounded(33))));
            break;
        default: {
            const QByteArray& other = seeds.at(qsizetype(random.bounded(quint32(seeds.size()))));
            const qsizetype from = other.isEmpty() ? 0 : qsizetype(random.bounded(quint32(other.size())));
            bytes = bytes.left(at) + other.mid(from);
            break;
        }
        }
    }
    return bytes.left(4096);
}

const fuzzchecks::Check* checkNamed(const QString& name)
{
    for (const fuzzchecks::Check& check : fuzzchecks::AllChecks())
        if (QString::fromLatin1(check.name) == name)
            return &check;
    return nullptr;
}

} // namespace

class FuzzInputsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { fuzzchecks::PrepareEnvironment(); }
    void inputReadsSafely_data();
    void inputReadsSafely();
    void mutatedInputsReadSafely_data();
    void mutatedInputsReadSafely();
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
    const fuzzchecks::Check* candidate = checkNamed(check);
    QVERIFY2(candidate, "no such check");
    const QString failure = candidate->run(bytes);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void FuzzInputsTest::mutatedInputsReadSafely_data()
{
    QTest::addColumn<QString>("check");
    for (const fuzzchecks::Check& check : fuzzchecks::AllChecks())
        QTest::addRow("%s", check.name) << QString::fromLatin1(check.name);
}

void FuzzInputsTest::mutatedInputsReadSafely()
{
    QFETCH(QString, check);
    const fuzzchecks::Check* candidate = checkNamed(check);
    QVERIFY2(candidate, "no such check");
    QList<QByteArray> seeds = seedsOf(check);
    seeds << QByteArray();
    const int count = qEnvironmentVariableIsSet("ORV_FUZZ_SMOKE_INPUTS") ? qEnvironmentVariableIntValue("ORV_FUZZ_SMOKE_INPUTS")
                                                                          : 2000;
    QRandomGenerator random(quint32(qHash(check)) ^ 78u);
    QByteArray input;
    for (int i = 0; i < count; ++i) {
        // Mostly a fresh change of a seed; now and then a further change of the last input.
        if (i % 4 != 3)
            input = seeds.at(qsizetype(random.bounded(quint32(seeds.size()))));
        input = mutated(input, seeds, random);
        const QString failure = candidate->run(input);
        if (!failure.isEmpty()) {
            const QString kept = QDir::temp().filePath(QStringLiteral("fuzz-smoke-%1-%2").arg(check).arg(i));
            QFile file(kept);
            if (file.open(QIODevice::WriteOnly))
                file.write(input);
            QFAIL(qPrintable(QStringLiteral("input %1 (kept in %2): %3").arg(i).arg(kept, failure)));
        }
    }
}

QTEST_MAIN(FuzzInputsTest)
#include "tst_fuzzinputs.moc"
