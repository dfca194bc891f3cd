// What the SQL layer hands the shell at start-up.
#include "model/LexKeywords.h"
#include "shell/ProgramSteps.h"
#include "sql/ShellRegistration.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

class TestShellRegistration : public QObject {
    Q_OBJECT
private slots:
    void keywordFileReachesTheTokenizer();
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
    file.close();
    QVERIFY(!model::LexKeywords().contains(QStringLiteral("WIDGET")));
    sql::registerShellServices();
    shell::programSteps().run(shell::ProgramStage::Prepare);
    QVERIFY(model::LexKeywords().contains(QStringLiteral("WIDGET")));
    QVERIFY(!model::LexKeywords().contains(QStringLiteral("WHERE")));
}

QTEST_GUILESS_MAIN(TestShellRegistration)
#include "tst_shellregistration.moc"
