// A file written beside its target takes the target's place: through symbolic links (the link
// stays, the file it leads to is replaced), with the replaced file's mode and owner, or the
// mode of a new file when there was none. A folder, a read-only file, something that is no plain
// file, or a file an engine holds open is never replaced, and the staged file keeps its rights.
#include "kito/FileReplacement.h"
#include "kito/SafeSaveFile.h"

#include "support/ProtectedFile.h"
#include "support/FileSizeLimit.h"
#include "support/FullDisk.h"
#include "support/FatFileSystem.h"
#include "kito/OrderedIni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace kito;

namespace {

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct stat statOf(const QString& path)
{
    struct stat status {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status;
}

bool link(const QString& text, const QString& name)
{
    return ::symlink(QFile::encodeName(text).constData(), QFile::encodeName(name).constData()) == 0;
}

} // namespace

class FileReplacementTest : public QObject {
    Q_OBJECT

private slots:
    void replacesTheFileAtTheEndOfTheLinks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("links"); // 0: the target itself; 1, 2: a chain of links to it
        QTest::addColumn<bool>("relative");
        QTest::newRow("plain") << "backup.fbk" << 0 << false;
        QTest::newRow("one relative link") << "it's \"ours\".fbk" << 1 << true;
        QTest::newRow("two absolute links") << QStringLiteral("Αντίγραφο -- 备份\n\"x\".fbk") << 2 << false;
        QTest::newRow("Cyrillic, relative chain") << QStringLiteral("копия.fbk") << 2 << true;
    }
    void replacesTheFileAtTheEndOfTheLinks()
    {
        QFETCH(QString, name);
        QFETCH(int, links);
        QFETCH(bool, relative);
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("real")));
        const QString real = folder.filePath(QStringLiteral("real/") + name);
        QVERIFY(writeAll(real, "old"));
        QVERIFY(::chmod(QFile::encodeName(real).constData(), 0600) == 0);
        QString given = real;
        for (int i = 0; i < links; ++i) {
            const QString next = folder.filePath(QStringLiteral("link%1 ").arg(i) + name);
            QVERIFY(link(relative ? QDir(folder.path()).relativeFilePath(given) : given, next));
            given = next;
        }
        QCOMPARE(ReplacedFileOf(given), real);
        const QString staged = real + QStringLiteral(".new");
        QVERIFY(writeAll(staged, "new"));
        QVERIFY(::chmod(QFile::encodeName(staged).constData(), 0644) == 0);

        QCOMPARE(ReplaceWithStaged(staged, given), QString());
        QCOMPARE(readAll(given), QByteArray("new"));
        QCOMPARE(readAll(real), QByteArray("new"));
        QCOMPARE(statOf(real).st_mode & 07777, mode_t(0600));
        QCOMPARE(QFileInfo(given).isSymLink(), links > 0);
        QVERIFY(!QFile::exists(staged));
    }

    // A link to a file that is not there yet makes that file, with a new file's mode.
    void aDanglingLinkGetsItsFile()
    {
        QTemporaryDir folder;
        const QString real = folder.filePath(QStringLiteral("later.fbk"));
        const QString given = folder.filePath(QStringLiteral("now.fbk"));
        QVERIFY(link(QStringLiteral("later.fbk"), given));
        const QString staged = real + QStringLiteral(".new");
        QVERIFY(writeAll(staged, "new"));
        QVERIFY(::chmod(QFile::encodeName(staged).constData(), 0600) == 0);
        QCOMPARE(ReplaceWithStaged(staged, given, 0640), QString());
        QVERIFY(QFileInfo(given).isSymLink());
        QCOMPARE(readAll(real), QByteArray("new"));
        QCOMPARE(statOf(real).st_mode & 07777, mode_t(0640));
    }

    // A loop of links is no file to follow: the name itself is replaced.
    void aLoopOfLinksReplacesTheName()
    {
        QTemporaryDir folder;
        const QString first = folder.filePath(QStringLiteral("a"));
        QVERIFY(link(QStringLiteral("b"), first));
        QVERIFY(link(QStringLiteral("a"), folder.filePath(QStringLiteral("b"))));
        QCOMPARE(ReplacedFileOf(first), first);
    }

    void aNewFileGetsTheModeAllowedByTheUmask()
    {
        const mode_t mask = ::umask(027);
        const auto restore = qScopeGuard([mask] { ::umask(mask); });
        QCOMPARE(NewFileMode(), mode_t(0640));
        QTemporaryDir folder;
        const QString staged = folder.filePath(QStringLiteral("x.new"));
        QVERIFY(writeAll(staged, "new"));
        QVERIFY(::chmod(QFile::encodeName(staged).constData(), 0600) == 0);
        QCOMPARE(ReplaceWithStaged(staged, folder.filePath(QStringLiteral("x"))), QString());
        QCOMPARE(statOf(folder.filePath(QStringLiteral("x"))).st_mode & 07777, mode_t(0640));
    }

    // The owner and group go with the file where this process may give them (a privileged one).
    void theReplacedFilesOwnerIsKept()
    {
        if (::geteuid() != 0)
            QSKIP("only a privileged process may give a file to another user");
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("owned"));
        QVERIFY(writeAll(target, "old"));
        QVERIFY(::chown(QFile::encodeName(target).constData(), 65534, 65534) == 0);
        QVERIFY(::chmod(QFile::encodeName(target).constData(), 0640) == 0);
        const QString staged = target + QStringLiteral(".new");
        QVERIFY(writeAll(staged, "new"));
        QCOMPARE(ReplaceWithStaged(staged, target), QString());
        QCOMPARE(statOf(target).st_uid, uid_t(65534));
        QCOMPARE(statOf(target).st_gid, gid_t(65534));
        QCOMPARE(statOf(target).st_mode & 07777, mode_t(0640));
    }

    // What a save must not replace stays as it is, whoever runs the program (even a privileged
    // process leaves a read-only file), and the staged file keeps the rights it had, 0600, so
    // that whoever keeps it still has it private.
    void aTargetThatMustStayIsNotReplaced_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder") << "folder" << "it is a folder";
        QTest::newRow("link to a folder") << "link to folder" << "it is a folder";
        QTest::newRow("read-only file") << "read-only" << "it is read-only";
        QTest::newRow("link to a read-only file") << "link to read-only" << "it is read-only";
        QTest::newRow("pipe") << "pipe" << "it is not a plain file";
        QTest::newRow("file an engine holds open") << "locked" << "it is in use";
    }
    void aTargetThatMustStayIsNotReplaced()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        const QString real = folder.filePath(QStringLiteral("real \"it's\""));
        QString target = real;
        testsupport::ProtectedFile kept;
        if (kind.endsWith(QLatin1String("folder"))) {
            QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("real \"it's\"")));
        } else if (kind == QLatin1String("pipe")) {
            QVERIFY(::mkfifo(QFile::encodeName(real).constData(), 0600) == 0);
        } else {
            QVERIFY(writeAll(real, "old"));
            if (kind.endsWith(QLatin1String("read-only")) || kind == QLatin1String("locked"))
                QVERIFY(kept.protect(real, kind == QLatin1String("locked") ? testsupport::ProtectedFile::By::Engine
                                                                          : testsupport::ProtectedFile::By::ReadOnlyMode));
        }
        if (kind.startsWith(QLatin1String("link"))) {
            target = folder.filePath(QStringLiteral("link"));
            QVERIFY(link(real, target));
        }
        const QString staged = folder.filePath(QStringLiteral("staged"));
        QVERIFY(writeAll(staged, "new"));
        QVERIFY(::chmod(QFile::encodeName(staged).constData(), 0600) == 0);

        const QString refusal = ReplaceWithStaged(staged, target, 0644);
        QVERIFY2(refusal.startsWith(reason), qPrintable(refusal));
        QCOMPARE(ReplacementRefusal(target, WrittenBy::AnotherProcess), refusal);
        QCOMPARE(readAll(staged), QByteArray("new"));
        QCOMPARE(statOf(staged).st_mode & 07777, mode_t(0600));
        if (kind.endsWith(QLatin1String("folder")))
            QVERIFY(QFileInfo(real).isDir());
        else if (kind != QLatin1String("pipe"))
            QCOMPARE(readAll(real), QByteArray("old"));
        QCOMPARE(QFileInfo(target).isSymLink(), kind.startsWith(QLatin1String("link")));
    }

    // A rename that fails (here: the old file is on another file system) gives the staged file
    // back the owner and mode it had.
    void aFailedRenameKeepsTheStagedFilesRights()
    {
        QTemporaryDir here;
        QTemporaryDir elsewhere(QStringLiteral("/dev/shm/orv-XXXXXX"));
        if (!elsewhere.isValid() || statOf(here.path()).st_dev == statOf(elsewhere.path()).st_dev)
            QSKIP("needs /dev/shm on a file system of its own");
        const QString target = elsewhere.filePath(QStringLiteral("old"));
        QVERIFY(writeAll(target, "old"));
        QVERIFY(::chmod(QFile::encodeName(target).constData(), 0644) == 0);
        if (::geteuid() == 0)
            QVERIFY(::chown(QFile::encodeName(target).constData(), 65534, 65534) == 0);
        const QString staged = here.filePath(QStringLiteral("staged"));
        QVERIFY(writeAll(staged, "new"));
        QVERIFY(::chmod(QFile::encodeName(staged).constData(), 0600) == 0);
        QVERIFY(!ReplaceWithStaged(staged, target).isEmpty());
        QCOMPARE(statOf(staged).st_mode & 07777, mode_t(0600));
        QCOMPARE(statOf(staged).st_uid, ::geteuid());
        QCOMPARE(readAll(target), QByteArray("old"));
    }

    // ".." after a link leads where the system takes it: to the parent of the folder the link
    // names, not back to the link's own folder; any spelling of a file is the same file.
    void namesAreResolvedAsTheSystemResolvesThem()
    {
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("real/inner")));
        QVERIFY(link(folder.filePath(QStringLiteral("real/inner")), folder.filePath(QStringLiteral("shortcut"))));
        const QString file = folder.filePath(QStringLiteral("real/db.fdb"));
        QVERIFY(writeAll(file, "database"));
        const QString spelled = folder.filePath(QStringLiteral("shortcut/../db.fdb"));
        QCOMPARE(ReplacedFileOf(spelled), file);
        QVERIFY(SameFile(spelled, file));
        QVERIFY(SameFile(folder.filePath(QStringLiteral("real/inner/.././db.fdb")), file));
        QVERIFY(link(QStringLiteral("real/db.fdb"), folder.filePath(QStringLiteral("db link"))));
        QVERIFY(SameFile(folder.filePath(QStringLiteral("db link")), file));
        QVERIFY(!SameFile(folder.filePath(QStringLiteral("db.fdb")), file));
    }

    // "linkdir/../x" names the x beside the link's target, as realpath of the folder shows: the
    // names the guards compare, the file a save replaces and the file it writes beside it are
    // all that one, also where the link leads to another file system; the x beside the link stays
    // as it was. A folder that is missing after the link leaves the name leading nowhere.
    void aNameThroughALinkAndDotsIsTheFileTheSystemFinds_data()
    {
        QTest::addColumn<bool>("otherFileSystem");
        QTest::addColumn<bool>("staged"); // a save through StagedFile, else through SafeSaveFile
        QTest::newRow("whole-file save") << false << false;
        QTest::newRow("staged file") << false << true;
        QTest::newRow("whole-file save, link to another file system") << true << false;
        QTest::newRow("staged file, link to another file system") << true << true;
    }
    void aNameThroughALinkAndDotsIsTheFileTheSystemFinds()
    {
        QFETCH(bool, otherFileSystem);
        QFETCH(bool, staged);
        QTemporaryDir folder;
        std::optional<testsupport::FullDisk> elsewhere;
        if (otherFileSystem) {
            elsewhere.emplace("size=1m");
            if (!elsewhere->reason().isEmpty())
                QSKIP(qPrintable(elsewhere->reason()));
        }
        const QString sub = otherFileSystem ? elsewhere->filePath(QStringLiteral("sub")) : folder.filePath(QStringLiteral("sub"));
        QVERIFY(QDir().mkpath(sub + QStringLiteral("/deep")));
        QVERIFY(link(sub + QStringLiteral("/deep"), folder.filePath(QStringLiteral("linkdir"))));
        QCOMPARE(statOf(sub).st_dev != statOf(folder.path()).st_dev, otherFileSystem);
        const QString name = QStringLiteral("it's \"named\".sql");
        const QString given = folder.filePath(QStringLiteral("linkdir/../") + name);
        const QString named = QFileInfo(sub).canonicalFilePath() + QLatin1Char('/') + name;
        const QString beside = folder.filePath(name);
        QVERIFY(writeAll(beside, "beside the link"));
        QVERIFY(writeAll(named, "old"));

        QCOMPARE(FileNamedBy(given), named);
        QCOMPARE(ReplacedFileOf(given), named);
        QVERIFY(NamesOneFile(given, named));
        QVERIFY(!NamesOneFile(given, beside));
        QVERIFY(SameFile(given, named));
        if (staged) {
            StagedFile file(given);
            QCOMPARE(file.error(), QString());
            QCOMPARE(QFileInfo(file.path()).absolutePath(), QFileInfo(named).absolutePath());
            QVERIFY(writeAll(file.path(), "new"));
            QCOMPARE(file.commit(), QString());
        } else {
            SafeSaveFile file(given);
            QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
            QVERIFY(WriteAll(file, QByteArray("new")));
            QVERIFY2(file.commit(), qPrintable(file.errorString()));
        }
        QCOMPARE(readAll(named), QByteArray("new"));
        QCOMPARE(readAll(beside), QByteArray("beside the link"));
        QCOMPARE(QDir(sub).entryList(QDir::Files | QDir::Hidden), QStringList{name});
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});

        // A folder missing after the link: nothing resolves it, and nothing is written anywhere.
        const QString nowhere = folder.filePath(QStringLiteral("linkdir/missing/../") + name);
        QCOMPARE(FileNamedBy(nowhere), QFileInfo(sub + QStringLiteral("/deep")).canonicalFilePath()
                                           + QStringLiteral("/missing/../") + name);
        SafeSaveFile file(nowhere);
        QVERIFY(!file.open(QIODevice::WriteOnly) || !file.commit());
        QCOMPARE(readAll(named), QByteArray("new"));
        QCOMPARE(readAll(beside), QByteArray("beside the link"));
        // A name whose last part climbs is the folder it leads to.
        QCOMPARE(FileNamedBy(folder.filePath(QStringLiteral("linkdir/.."))), QFileInfo(sub).canonicalFilePath());
    }

    // A whole-file save refuses the same targets when it opens, and again when it commits (the
    // target may have changed meanwhile); the old file stays as it was.
    void aWholeFileSaveLeavesWhatMustStay_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("atCommit");
        QTest::addColumn<QString>("reason");
        QTest::newRow("read-only file") << "read-only" << false << "it is read-only";
        QTest::newRow("link to a read-only file") << "link" << false << "it is read-only";
        QTest::newRow("folder") << "folder" << false << "it is a folder";
        QTest::newRow("file an engine holds open") << "locked" << false << "it is in use";
        QTest::newRow("made read-only while saving") << "read-only" << true << "it is read-only";
        QTest::newRow("opened by an engine while saving") << "locked" << true << "it is in use";
    }
    void aWholeFileSaveLeavesWhatMustStay()
    {
        QFETCH(QString, kind);
        QFETCH(bool, atCommit);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        const QString real = folder.filePath(QStringLiteral("settings.ini"));
        testsupport::ProtectedFile kept;
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("settings.ini")));
        else
            QVERIFY(writeAll(real, "old"));
        const QString target = kind == QLatin1String("link") ? folder.filePath(QStringLiteral("link.ini")) : real;
        if (target != real)
            QVERIFY(link(real, target));
        const auto protect = [&] {
            if (kind != QLatin1String("folder"))
                QVERIFY(kept.protect(real, kind == QLatin1String("locked") ? testsupport::ProtectedFile::By::Engine
                                                                          : testsupport::ProtectedFile::By::ReadOnlyMode));
        };
        if (!atCommit)
            protect();
        SafeSaveFile file(target);
        if (atCommit) {
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write("new") == 3);
            protect();
            QVERIFY(!file.commit());
        } else {
            QVERIFY(!file.open(QIODevice::WriteOnly));
        }
        QVERIFY2(file.errorString().startsWith(reason), qPrintable(file.errorString()));
        if (kind != QLatin1String("folder"))
            QCOMPARE(readAll(real), QByteArray("old"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(),
                 target != real ? 2 : 1);
    }

    // A whole-file save over another user's file keeps its owner, group and mode where this
    // process may give them (a privileged one), through a link as well.
    void aWholeFileSaveKeepsTheOwner()
    {
        if (::geteuid() != 0)
            QSKIP("only a privileged process may give a file to another user");
        QTemporaryDir folder;
        const QString real = folder.filePath(QStringLiteral("their.sql"));
        QVERIFY(writeAll(real, "old"));
        QVERIFY(::chown(QFile::encodeName(real).constData(), 65534, 65534) == 0);
        QVERIFY(::chmod(QFile::encodeName(real).constData(), 0640) == 0);
        const QString target = folder.filePath(QStringLiteral("link.sql"));
        QVERIFY(link(real, target));
        SafeSaveFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(WriteAll(file, QByteArray("new")));
        QVERIFY2(file.commit(), qPrintable(file.errorString()));
        QCOMPARE(readAll(real), QByteArray("new"));
        QCOMPARE(statOf(real).st_uid, uid_t(65534));
        QCOMPARE(statOf(real).st_gid, gid_t(65534));
        QCOMPARE(statOf(real).st_mode & 07777, mode_t(0640));
        QVERIFY(QFileInfo(target).isSymLink());
    }

    // A full disk fails a whole-file save with its own reason, and the old file stays.
    void aWholeFileSaveOnAFullDiskSaysSo()
    {
        const testsupport::FullDisk disk;
        if (!disk.reason().isEmpty())
            QSKIP(qPrintable(disk.reason()));
        const QString target = disk.filePath(QStringLiteral("big.txt"));
        QVERIFY(writeAll(target, "old"));
        SafeSaveFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(QByteArray(200000, 'x')) < 0);
        QVERIFY2(file.errorString().contains(QLatin1String("No space left on device")), qPrintable(file.errorString()));
        QVERIFY(!file.commit());
        QCOMPARE(readAll(target), QByteArray("old"));
    }

    // A save smaller than the file's buffer reaches the disk only as it is put in place: a disk
    // that refuses that last write fails the save with the system's reason, and the old file
    // stays, whole and alone in its folder. Through SafeSaveFile itself, and through the
    // settings files written with it; on a full file system, and on a disk that refuses every
    // write past the old file's size.
    void aSmallSaveThatTheDiskRefusesKeepsTheOldFile_data()
    {
        using Writer = std::function<QString(const QString& path)>;
        QTest::addColumn<bool>("fullFileSystem");
        QTest::addColumn<Writer>("writer");
        const Writer safeSave = [](const QString& path) {
            SafeSaveFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write("the new text") != 12)
                return QStringLiteral("refused before the end: ") + file.errorString();
            return file.commit() ? QString() : file.errorString();
        };
        const Writer orderedIni = [](const QString& path) {
            OrderedIni ini;
            ini.setValue(QStringLiteral("Section"), QStringLiteral("Name"), QStringLiteral("a longer value"));
            const Result<> written = WriteOrderedIniFile(path, ini);
            return written.ok() ? QString() : written.errorMessage();
        };
        for (const bool full : {false, true}) {
            const char* disk = full ? "full file system" : "file size limit";
            QTest::addRow("SafeSaveFile, %s", disk) << full << safeSave;
            QTest::addRow("OrderedIni, %s", disk) << full << orderedIni;
        }
    }
    void aSmallSaveThatTheDiskRefusesKeepsTheOldFile()
    {
        using Writer = std::function<QString(const QString& path)>;
        QFETCH(bool, fullFileSystem);
        QFETCH(Writer, writer);
        const QByteArray old("old\n");
        std::optional<testsupport::FullDisk> disk;
        QTemporaryDir folder;
        QString target = folder.filePath(QStringLiteral("small.ini"));
        if (fullFileSystem) {
            disk.emplace();
            if (!disk->reason().isEmpty())
                QSKIP(qPrintable(disk->reason()));
            target = disk->filePath(QStringLiteral("small.ini"));
            QVERIFY(writeAll(target, old));
            // Every block the file system has left is taken.
            QFile filler(disk->filePath(QStringLiteral("filler")));
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            while (filler.write(QByteArray(4096, 'f')) > 0) {
            }
            while (filler.write("f", 1) > 0) {
            }
        } else {
            QVERIFY(writeAll(target, old));
        }
        QString error;
        {
            const testsupport::FileSizeLimit limit(fullFileSystem ? RLIM_INFINITY : rlim_t(old.size()));
            QVERIFY(limit.isSet());
            error = writer(target);
        }
        QVERIFY2(!error.isEmpty(), "the save said it was saved");
        QVERIFY2(error.contains(fullFileSystem ? QLatin1String("No space left on device") : QLatin1String("File too large")),
                 qPrintable(error));
        QCOMPARE(readAll(target), old);
        QStringList left = QDir(QFileInfo(target).path()).entryList(QDir::Files | QDir::Hidden);
        left.removeAll(QStringLiteral("filler"));
        QCOMPARE(left, QStringList{QStringLiteral("small.ini")});
    }

    // Where the file system keeps no modes of its own (FAT, FUSE), a save goes on with the mode
    // the file system gives: over an old file, onto a new name, and through StagedFile.
    void aFileSystemWithoutModesTakesTheSave()
    {
        QTemporaryDir folder;
        const QString old = folder.filePath(QStringLiteral("old.csv"));
        QVERIFY(writeAll(old, "old"));
        QVERIFY(::chmod(QFile::encodeName(old).constData(), 0644) == 0);
        const QString fresh = folder.filePath(QStringLiteral("new.csv"));
        const QString printed = folder.filePath(QStringLiteral("page.pdf"));
        QStringList errors;
        QVERIFY(testsupport::RunOnAFatFileSystem([&] {
            for (const QString& target : {old, fresh}) {
                const QString staged = target + QStringLiteral(".staged");
                writeAll(staged, "new");
                errors << ReplaceWithStaged(staged, target);
            }
            StagedFile staged(printed);
            writeAll(staged.path(), "%PDF whole");
            errors << staged.commit();
        }));
        QCOMPARE(errors, (QStringList{QString(), QString(), QString()}));
        QCOMPARE(readAll(old), QByteArray("new"));
        QCOMPARE(readAll(fresh), QByteArray("new"));
        QCOMPARE(readAll(printed), QByteArray("%PDF whole"));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("new.csv"), QStringLiteral("old.csv"), QStringLiteral("page.pdf")}));
    }

    // A staged file that cannot take the target's place says why and leaves the target.
    void aFailedReplacementLeavesTheTarget()
    {
        QTemporaryDir folder;
        const QString target = folder.filePath(QStringLiteral("kept"));
        QVERIFY(writeAll(target, "old"));
        QVERIFY(!ReplaceWithStaged(folder.filePath(QStringLiteral("missing")), target).isEmpty());
        QCOMPARE(readAll(target), QByteArray("old"));
    }
};

QTEST_GUILESS_MAIN(FileReplacementTest)
#include "tst_FileReplacement.moc"
