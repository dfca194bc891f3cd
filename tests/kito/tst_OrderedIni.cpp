/*
 * Checks a container for ini text that keeps sections and keys in the order in which they were
 * read or set. The data rows feed raw bytes to fromBytes and compare the section list and one
 * looked-up value; the tests after them go the other way, building content with setValue, writing
 * it with toBytes and parsing that again. The last two tests pass through real files in a
 * temporary folder, where a result is asked for ok() before its value() is used. Together they pin
 * down which input is dropped or trimmed and what the writer puts out.
 */
#include "kito/OrderedIni.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kito;

class TestOrderedIni : public QObject {
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void writesSectionsAndKeysInOrder();
    void roundTripKeepsContent();
    void setValueReplacesOrAppends();
    void validNames_data();
    void validNames();
    void fileRoundTripAndEmptyRemovesFile();
    void missingFileIsEmpty();
};

void TestOrderedIni::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("sections");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // The names are deliberately not in alphabetical order, so a container that sorted its
    // sections would fail here.
    QTest::newRow("sections keep file order")
        << QByteArray("[B]\nk=1\n[A]\nk=2\n") << QStringList{"B", "A"} << "A" << "k" << "2";
    QTest::newRow("key with blanks, unescaped")
        << QByteArray("[Tool]\nProgram File=/usr/bin/true\n") << QStringList{"Tool"} << "Tool"
        << "Program File" << "/usr/bin/true";
    // Blanks are trimmed around the section name, the key and the value, but the blank inside "Hot
    // Key" stays. The carriage return before the line feed belongs to the line end and must not
    // show up in the value.
    QTest::newRow("CR LF lines and blanks around")
        << QByteArray("[ T ]\r\n  Hot Key = Ctrl+T \r\n") << QStringList{"T"} << "T" << "Hot Key"
        << "Ctrl+T";
    // The line is split at its first equals sign; the later ones belong to the value.
    QTest::newRow("value keeps its own equals signs")
        << QByteArray("[T]\nParameters=-a=1 -b=2\n") << QStringList{"T"} << "T" << "Parameters"
        << "-a=1 -b=2";
    // Both x lines would fit the key asked for. Reading 2 shows that the x=1 above the first
    // heading went nowhere.
    QTest::newRow("comments and lines before a section ignored")
        << QByteArray("x=1\n; note\n# other\n[S]\nx=2\n") << QStringList{"S"} << "S" << "x" << "2";
    // The second [A] opens no new section: y joins the x of the first one, and the list stays A,
    // B.
    QTest::newRow("section named twice gathers keys at its first place")
        << QByteArray("[A]\nx=1\n[B]\n[A]\ny=2\n") << QStringList{"A", "B"} << "A" << "y" << "2";
    QTest::newRow("first of two equal keys is read")
        << QByteArray("[A]\nx=1\nx=2\n") << QStringList{"A"} << "A" << "x" << "1";
    QTest::newRow("empty value") << QByteArray("[A]\nWorking Dir=\n") << QStringList{"A"} << "A"
                                 << "Working Dir" << "";
    QTest::newRow("line without equals ignored")
        << QByteArray("[A]\ngarbage\n") << QStringList{"A"} << "A" << "garbage" << "<none>";
    QTest::newRow("UTF-8 names") << QByteArray("[Сервис]\nключ=значение\n") << QStringList{"Сервис"}
                                 << "Сервис" << "ключ" << "значение";
    // Here the return between a and b is data, while the one before the line feed ends the line.
    QTest::newRow("carriage return inside a value reads as the blank it is written as")
        << QByteArray("[T]\nParameters=a\rb\r\n") << QStringList{"T"} << "T" << "Parameters" << "a b";
    QTest::newRow("empty bytes") << QByteArray() << QStringList{} << "A" << "x" << "<none>";
}

void TestOrderedIni::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, sections);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    const OrderedIni ini = OrderedIni::fromBytes(bytes);
    QCOMPARE(ini.sectionNames(), sections);
    QCOMPARE(ini.value(section, key, QStringLiteral("<none>")), value);
}

void TestOrderedIni::writesSectionsAndKeysInOrder()
{
    OrderedIni ini;
    ini.setValue("B", "Program File", "/bin/b");
    ini.setValue("B", "Hot Key", "");
    ini.setValue("A", "Program File", "/bin/a");
    ini.setValue("A", "Hot Key", "Ctrl+A");
    // One empty line separates two sections and none follows the last. A key with an empty value
    // is still written, as "Hot Key=", so it survives the next read.
    QCOMPARE(ini.toBytes(), QByteArray("[B]\nProgram File=/bin/b\nHot Key=\n\n"
                                       "[A]\nProgram File=/bin/a\nHot Key=Ctrl+A\n"));
}

void TestOrderedIni::roundTripKeepsContent()
{
    OrderedIni ini;
    ini.setValue("Zeta tool", "Parameters", "--x \"a b\"");
    ini.setValue("Alpha", "Working Dir", "/tmp/with space");
    ini.setValue("Alpha", "A key", "v");
    const OrderedIni back = OrderedIni::fromBytes(ini.toBytes());
    QVERIFY(back == ini);
    // The index check pins the order on its own: section 1 is Alpha, the second one set, and its
    // entry 1 is the second key, although "A key" sorts before "Working Dir".
    QCOMPARE(back.sections().at(1).entries.at(1).first, QStringLiteral("A key"));
}

void TestOrderedIni::setValueReplacesOrAppends()
{
    OrderedIni ini = OrderedIni::fromBytes("[A]\nx=1\ny=2\n");
    // A known key is changed in place, so x stays ahead of y; an unknown one such as z goes to the
    // end of its section.
    ini.setValue("A", "x", "3");
    ini.setValue("A", "z", "4");
    QCOMPARE(ini.toBytes(), QByteArray("[A]\nx=3\ny=2\nz=4\n"));
    ini.removeSection("A");
    QVERIFY(ini.isEmpty());
    // A line break in a value cannot be held: it is written as a blank, never as a new line.
    ini.setValue("S", "k", "one\ntwo");
    QCOMPARE(OrderedIni::fromBytes(ini.toBytes()).value("S", "k"), QStringLiteral("one two"));
}

// A name is judged by whether the file could hold it. Brackets mark a heading and are refused for
// sections, the equals sign ends a key and is refused for keys, and line breaks, outer blanks and
// blank names are refused for both.
void TestOrderedIni::validNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("section");
    QTest::addColumn<bool>("key");
    QTest::newRow("plain with blanks") << "My Tool 2" << true << true;
    QTest::newRow("brackets") << "a [b]" << false << true;
    QTest::newRow("closing bracket") << "a]" << false << true;
    QTest::newRow("line break") << "a\nb" << false << false;
    QTest::newRow("equals") << "a=b" << true << false;
    QTest::newRow("blank") << "  " << false << false;
    // Reading trims names, so " a" would come back as "a" and no longer match.
    QTest::newRow("leading blank is lost in the file") << " a" << false << false;
}

void TestOrderedIni::validNames()
{
    QFETCH(QString, name);
    QFETCH(bool, section);
    QFETCH(bool, key);
    QCOMPARE(OrderedIni::isValidSectionName(name), section);
    QCOMPARE(OrderedIni::isValidKey(name), key);
}

void TestOrderedIni::fileRoundTripAndEmptyRemovesFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("tools.tls");
    OrderedIni ini;
    ini.setValue("B", "k", "1");
    ini.setValue("A", "k", "2");
    QVERIFY(WriteOrderedIniFile(path, ini).ok());
    const auto read = ReadOrderedIniFile(path);
    QVERIFY(read.ok());
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    QCOMPARE(read.value().sectionNames(), (QStringList{"B", "A"}));
    // Writing empty content deletes the file that the earlier write made, instead of leaving one
    // without sections.
    QVERIFY(WriteOrderedIniFile(path, OrderedIni()).ok());
    QVERIFY(!QFile::exists(path));
    // Missing parent folders are not created. The failure comes back in the result with a message
    // for the user, not as an exception.
    const auto unwritable = WriteOrderedIniFile(dir.filePath("no/such/folder/x.tls"), ini);
    QVERIFY(!unwritable.ok());
    QVERIFY(!unwritable.errorMessage().isEmpty());
}

// A file that does not exist reads as success with no content. This fits the writer, which removes
// the file for empty content: what was saved as empty is read back as empty.
void TestOrderedIni::missingFileIsEmpty()
{
    QTemporaryDir dir;
    const auto read = ReadOrderedIniFile(dir.filePath("absent.tls"));
    QVERIFY(read.ok());
    QVERIFY(read.value().isEmpty());
}

QTEST_GUILESS_MAIN(TestOrderedIni)
#include "tst_OrderedIni.moc"
