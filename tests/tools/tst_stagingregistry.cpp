// The list of targets staged runs went toward: what a killed run left is dealt with by the
// next run toward any target, and a run toward the last run's target rewrites nothing.
#include "tools/StagingRegistry.h"
#include "tools/TargetRunLock.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace tools;

namespace {

ino_t inodeOf(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

void writeFile(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("staged");
}

} // namespace

class StagingRegistryTest : public QObject {
    Q_OBJECT
private slots:
    void theStartingTargetStaysListedAndNothingIsRewritten()
    {
        QTemporaryDir folder;
        StagingRegistry registry(folder.filePath(QStringLiteral("staged-runs")));
        const QString last = folder.filePath(QStringLiteral("last \"run\"\n.fbk"));
        const QString other = folder.filePath(QStringLiteral("другой.fbk"));
        registry.add(last);
        registry.add(other);
        QCOMPARE(registry.targets(), (QStringList{last, other}));

        // Nothing is left beside either: the other target goes, the starting one stays.
        QVERIFY(registry.cleanUp(last).isEmpty());
        QCOMPARE(registry.targets(), QStringList{last});

        // The next run toward the same target finds the list as it should be: no write at all.
        const ino_t before = inodeOf(registry.fileName());
        QVERIFY(before != 0);
        QVERIFY(registry.cleanUp(last).isEmpty());
        registry.add(last);
        QCOMPARE(inodeOf(registry.fileName()), before);
        QCOMPARE(registry.targets(), QStringList{last});

        // A run toward another target drops it once nothing of its runs is left.
        registry.cleanUp(other);
        QVERIFY(registry.targets().isEmpty());
    }

    void leftoversOfTheStartingTargetGoAllTheSame()
    {
        QTemporaryDir folder;
        StagingRegistry registry(folder.filePath(QStringLiteral("staged-runs")));
        const QString target = folder.filePath(QStringLiteral("target.fbk"));
        const QString leftover = target + QStringLiteral(".partial-AbC123");
        registry.add(target);
        writeFile(leftover);

        const QStringList notes = registry.cleanUp(target);
        QVERIFY(!QFile::exists(leftover));
        QVERIFY2(notes.join(QLatin1Char('\n')).contains(leftover), qPrintable(notes.join(QLatin1Char('\n'))));
        QCOMPARE(registry.targets(), QStringList{target});
    }

    void aTargetWithARunGoingStaysListed()
    {
        QTemporaryDir folder;
        StagingRegistry registry(folder.filePath(QStringLiteral("staged-runs")));
        const QString busy = folder.filePath(QStringLiteral("busy.fbk"));
        registry.add(busy);
        QStringList notes;
        const std::shared_ptr<TargetRunLock> run = TargetRunLock::acquire(busy, &notes);
        QVERIFY(run);
        const QString staged = busy + QStringLiteral(".partial-Xy9876");
        writeFile(staged);

        registry.cleanUp(folder.filePath(QStringLiteral("elsewhere.fbk")));
        QVERIFY(QFile::exists(staged));
        QCOMPARE(registry.targets(), QStringList{busy});
    }
};

QTEST_GUILESS_MAIN(StagingRegistryTest)
#include "tst_stagingregistry.moc"
