// Where the Help menu finds its documents and which addresses it opens.
#include "shell/HelpFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

using namespace shell;

namespace {

// Makes the missing parent folders first, since QFile does not create them on opening. A short
// write counts as failure too, so callers can put the whole call in QVERIFY.
bool writeFile(const QString& path, const QByteArray& bytes = "x")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class HelpFilesTest : public QObject {
    Q_OBJECT
private slots:
    void manualPagesFallBackToTheContents();
    void serverDocumentsWhereThePackagePutsThem();
    void bugReportsAndHomePage_data();
    void bugReportsAndHomePage();
};

void HelpFilesTest::manualPagesFallBackToTheContents()
{
    QTemporaryDir home;
    // The lookups below follow this variable, so pointing it at a new empty folder gives a start
    // without any manual.
    qputenv("ORVANDALE_HOME", home.path().toUtf8());
    // No manual anywhere: nothing to open.
    QCOMPARE(ManualPage(860), QString());
    // An empty string means that there is nothing to open, for the manual and for the list of news
    // alike.
    QCOMPARE(WhatsNewFile(), QString());
    const QString help = home.filePath(QStringLiteral("help"));
    QVERIFY(writeFile(help + QStringLiteral("/index.html")));
    QVERIFY(writeFile(help + QStringLiteral("/860.html")));
    QVERIFY(writeFile(help + QStringLiteral("/whatsnew.html")));
    QVERIFY(writeFile(help + QStringLiteral("/sqlreference.htm")));
    // The results are compared as text, so the expected path is put into the same normal form,
    // with single slashes and no dot parts.
    QCOMPARE(ManualPage(860), QDir::cleanPath(help + QStringLiteral("/860.html")));
    // The two functions agree only where the page exists. For 861, which has none, ManualTopicFile
    // gives an empty string while ManualPage falls back to index.html.
    QCOMPARE(ManualTopicFile(860), ManualPage(860));
    // A topic without a page, and no topic, open the contents.
    QCOMPARE(ManualTopicFile(861), QString());
    QCOMPARE(ManualPage(861), QDir::cleanPath(help + QStringLiteral("/index.html")));
    QCOMPARE(ManualPage(0), QDir::cleanPath(help + QStringLiteral("/index.html")));
    QCOMPARE(ManualTopicFile(-5), QString());
    QCOMPARE(WhatsNewFile(), QDir::cleanPath(help + QStringLiteral("/whatsnew.html")));
    QCOMPARE(SqlReferenceFile(), QDir::cleanPath(help + QStringLiteral("/sqlreference.htm")));
    // The variable belongs to the whole process, so it is taken away again for the tests that
    // follow.
    qunsetenv("ORVANDALE_HOME");
}

void HelpFilesTest::serverDocumentsWhereThePackagePutsThem()
{
    // The folder plays the part of the file system's root, so the lookup can be tested without an
    // installed package.
    QTemporaryDir root;
    QCOMPARE(ServerDocumentationFolder(root.path()), QString());
    // An empty folder left behind by a removed package is no documentation.
    const QString folder = root.filePath(QStringLiteral("usr/share/doc/firebird3.0-common-doc/doc"));
    QVERIFY(QDir().mkpath(folder));
    QCOMPARE(ServerDocumentationFolder(root.path()), QString());
    // One file in the folder is enough to turn the empty answer above into a hit.
    QVERIFY(writeFile(folder + QStringLiteral("/README.user")));
    QCOMPARE(ServerDocumentationFolder(root.path()), QDir::cleanPath(folder));
    QCOMPARE(QString::fromLatin1(ServerDocumentationPackage), QStringLiteral("firebird3.0-doc"));
}

void HelpFilesTest::bugReportsAndHomePage_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("target");
    // The blanks around the address must go, and an address without a scheme gets mailto.
    QTest::newRow("mail address") << " bugs@example.org " << "mailto" << "bugs@example.org";
    QTest::newRow("mailto form") << "mailto:bugs@example.org" << "mailto" << "bugs@example.org";
    // The address has a query of its own; it must come back unchanged, with no subject added to
    // it.
    QTest::newRow("issue tracker") << "https://tracker.example.org/new?project=orv&x=1" << "https"
                                   << "https://tracker.example.org/new?project=orv&x=1";
}

void HelpFilesTest::bugReportsAndHomePage()
{
    QFETCH(QString, address);
    QFETCH(QString, scheme);
    QFETCH(QString, target);
    // The ampersand is the hard case. Left unencoded it would end the query item, and the subject
    // would read back as "Nox Orvandale 3.2.0 " and no more.
    const QUrl url = BugReportUrl(address, QStringLiteral("3.2.0 & beta"));
    QVERIFY(url.isValid());
    QCOMPARE(url.scheme(), scheme);
    if (scheme == QLatin1String("mailto")) {
        QCOMPARE(url.path(), target);
        // The subject names the program and its version, whatever characters the version holds.
        QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
                 QStringLiteral("Nox Orvandale 3.2.0 & beta: Bugs and Suggestions"));
    } else {
        QCOMPARE(url.toString(), target);
    }
    // An address of blanks counts as none: the answer is an invalid URL, not a mailto without a
    // receiver.
    QVERIFY(!BugReportUrl(QStringLiteral("  "), QStringLiteral("1")).isValid());
    QVERIFY(!HomePageUrl(QString()).isValid());
    QCOMPARE(HomePageUrl(QStringLiteral(" www.example.org ")).toString(), QStringLiteral("http://www.example.org"));
}

QTEST_GUILESS_MAIN(HelpFilesTest)
#include "tst_helpfiles.moc"
