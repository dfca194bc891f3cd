// What the SQL layer hands the shell at start-up.
#include "model/LexKeywords.h"
#include "model/SavedQueryFile.h"
#include "model/TjxDatabase.h"
#include "shell/ProgramSteps.h"
#include "shell/SqlService.h"
#include "sql/ShellRegistration.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

// Checks that the steps and services registered by the SQL layer take effect when the shell runs
// them. Each test points ORVANDALE_HOME at a temporary folder, writes its files there, registers
// the services, runs one program stage and reads the outcome back through the model. The
// environment variable, keyword list, step list and SQL service are process-wide, so scope guards
// reset what a test changed.
class TestShellRegistration : public QObject {
    Q_OBJECT
private slots:
    void keywordFileReachesTheTokenizer();
    void savedQueriesArePurgedAndCompacted();
};

// The main window's keyword step hands "ib_keywords.lst" to every tokenizer.
void TestShellRegistration::keywordFileReachesTheTokenizer()
{
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("ORVANDALE_HOME");
    const auto restore = qScopeGuard([&oldHome] {
        qputenv("ORVANDALE_HOME", oldHome);
        model::setLexKeywords(model::firebirdKeywords());
    });
    qputenv("ORVANDALE_HOME", home.path().toUtf8());
    QFile file(home.filePath(QStringLiteral("ib_keywords.lst")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("SELECT\nFROM\nWIDGET\n");
    // Closing flushes the buffered words to disk, so the Prepare stage can read them.
    file.close();
    QVERIFY(!model::LexKeywords().contains(QStringLiteral("WIDGET")));
    sql::registerShellServices();
    shell::programSteps().run(shell::ProgramStage::Prepare);
    QVERIFY(model::LexKeywords().contains(QStringLiteral("WIDGET")));
    // WHERE is not in the file, so finding it would mean that words from elsewhere were still in
    // the list.
    QVERIFY(!model::LexKeywords().contains(QStringLiteral("WHERE")));
}

// Unregistering a database purges its tabs; quitting compacts the file.
void TestShellRegistration::savedQueriesArePurgedAndCompacted()
{
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("ORVANDALE_HOME");
    // Declared after the folder, so it runs before the folder is deleted, also when a QVERIFY
    // returns early.
    const auto restore = qScopeGuard([&oldHome] {
        qputenv("ORVANDALE_HOME", oldHome);
        shell::programSteps().clear();
        shell::setSqlService(nullptr);
    });
    qputenv("ORVANDALE_HOME", home.path().toUtf8());
    const QString file = model::SavedQueriesFilePath();
    // Stops before anything is written if the path lies outside the temporary folder.
    QVERIFY(file.startsWith(home.path()));
    model::TjxDatabase kept;
    kept.setId(1);
    kept.AddSavedQuery(QStringLiteral("Kept"));
    QVERIFY(kept.StoreSavedQuery(0, QStringLiteral("select 1"), file));
    QVERIFY(kept.StoreSavedQuery(0, QStringLiteral("select 2"), file));
    model::TjxDatabase dropped;
    dropped.setId(2);
    dropped.AddSavedQuery(QStringLiteral("Dropped"));
    QVERIFY(dropped.StoreSavedQuery(0, QStringLiteral("select 3"), file));

    sql::registerShellServices();
    QVERIFY(shell::sqlService());
    shell::sqlService()->deleteSavedQueriesOfDatabase(2);
    // Checked by name first, so a missing step fails here and not as a wrong record count below.
    QVERIFY(shell::programSteps().names(shell::ProgramStage::Saved).contains(QStringLiteral("compactSavedQueries")));
    shell::programSteps().run(shell::ProgramStage::Saved);

    QFile compacted(file);
    QVERIFY(compacted.open(QIODevice::ReadOnly));
    const model::SavedQueryScan scan = model::ScanSavedQueries(compacted);
    // Three stores were made, two for database 1 and one for database 2; one record may remain.
    QCOMPARE(scan.records.size(), size_t(1));
    QCOMPARE(scan.records.front().databaseId, quint16(1));
    const kito::Result<QString> loaded = kept.LoadSavedQueries(file);
    QVERIFY2(loaded, qPrintable(loaded.errorMessage()));
    QCOMPARE(loaded.value(), QString());
    const kito::Result<QString> text = kept.LoadSavedQueryText(0, file);
    QVERIFY2(text, qPrintable(text.errorMessage()));
    // The later store to index 0 must be the one that survives, not "select 1".
    QCOMPARE(text.value(), QStringLiteral("select 2"));
}

QTEST_GUILESS_MAIN(TestShellRegistration)
#include "tst_shellregistration.moc"
