/*
 * Checks the rules behind the main window's actions, captions, close questions and keyword list by
 * calling plain functions, without opening a window. Most tests run from tables: a slot ending in
 * _data fills the rows and the slot of the same name runs once for each. The tables cover action
 * enabling and captions, while the mappings between window kinds, object kinds and plug-in kinds
 * are checked by going there and back. The keyword tests go from the built-in list over a file
 * that replaces it to its effect on quoting. That last step changes a list shared by the whole
 * process, so its test puts the old one back.
 */
#include "shell/KeywordList.h"
#include "shell/MainActionRules.h"
#include "shell/WindowKindImage.h"
#include "shell/WindowKinds.h"

#include "model/ObjectKind.h"
#include "model/Quoting.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace shell;

class MainActionRulesTest : public QObject {
    Q_OBJECT
private slots:
    void enablingRules_data();
    void enablingRules();
    void actionsWithoutRuleAreLeftAlone();
    void mainCaption_data();
    void mainCaption();
    void objectCaptions_data();
    void objectCaptions();
    void objectWindowKindsNameObjectKinds();
    void builtInKeywordsAreTheFullList();
    void keywordFileReplacesTheList();
    void unreadableKeywordFileKeepsBuiltInList();
    void appliedKeywordsDecideQuoting();
};

// Crosses four situations with thirteen actions, 52 rows in all. The actions are grouped by the
// condition that enables them, so the expected value is worked out once for a group and not typed
// into each row.
void MainActionRulesTest::enablingRules_data()
{
    // registered, connected, current, current connected -> expected per action
    QTest::addColumn<int>("registered");
    QTest::addColumn<int>("connected");
    QTest::addColumn<bool>("hasCurrent");
    QTest::addColumn<bool>("currentConnected");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("enabled");
    const QStringList anyConnected = {"aSQLEditor", "aNewSQLEditor", "ExtractMetaDataA", "aFindMetadata",
                                      "aPrintMetadata", "EventsOptionsA"};
    const QStringList needCurrent = {"QueryBuilderA", "aGrantManager"};
    const QStringList needCurrentConnected = {"ToDoA", "NewObjectA", "TableChangesA", "DuplObjectA"};
    struct Situation {
        const char* name;
        int registered, connected;
        bool current, currentConnected;
    };
    const Situation situations[] = {
        {"nothing registered", 0, 0, false, false},
        {"registered, none connected, no current", 2, 0, false, false},
        {"current not connected, another connected", 2, 1, true, false},
        {"current connected", 2, 1, true, true},
    };
    for (const Situation& s : situations) {
        // The row name joins situation and action, so each row has a name of its own and a failure
        // tells both.
        const auto row = [&](const QString& action, bool enabled) {
            QTest::addRow("%s: %s", s.name, qPrintable(action))
                << s.registered << s.connected << s.current << s.currentConnected << action << enabled;
        };
        for (const QString& a : anyConnected)
            row(a, s.connected > 0);
        for (const QString& a : needCurrent)
            row(a, s.current);
        for (const QString& a : needCurrentConnected)
            row(a, s.current && s.currentConnected);
        // Needs a registered database only. In the second situation, with two registered and none
        // connected, it is enabled while the actions of the other groups are not.
        row(QStringLiteral("aUserManager"), s.registered > 0);
    }
}

void MainActionRulesTest::enablingRules()
{
    QFETCH(int, registered);
    QFETCH(int, connected);
    QFETCH(bool, hasCurrent);
    QFETCH(bool, currentConnected);
    QFETCH(QString, action);
    QFETCH(bool, enabled);
    const MainActionInputs inputs{registered, connected, hasCurrent, currentConnected};
    // Compared as an optional, so an action that has lost its rule fails even in rows that expect
    // false: no value is not the same as disabled.
    QCOMPARE(MainActionEnabled(action, inputs), std::optional<bool>(enabled));
}

void MainActionRulesTest::actionsWithoutRuleAreLeftAlone()
{
    // No value means that the rules have no say about this action, which a plain false could not
    // express.
    QCOMPARE(MainActionEnabled(QStringLiteral("miExit"), {}), std::nullopt);
    // The thirteen are the 6 + 2 + 4 + 1 actions of the table above. A rule added without a row
    // there makes this count fail.
    QCOMPARE(MainActionRuleNames().size(), 13);
}

void MainActionRulesTest::mainCaption_data()
{
    QTest::addColumn<bool>("hasDatabase");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<int>("dialect");
    QTest::addColumn<QString>("caption");
    // The dialect is filled in because the column needs a value; without a database it must leave
    // no trace in the caption.
    QTest::newRow("none") << false << false << 3 << "Nox Orvandale";
    QTest::newRow("connected") << true << true << 1 << "Nox Orvandale - Staff [srv:/db/staff.fdb] - (SQL Dialect 1)";
    // The dialect gives way to "(not active)" when there is no connection, so the 3 must not show
    // up.
    QTest::newRow("not active") << true << false << 3 << "Nox Orvandale - Staff [srv:/db/staff.fdb] - (not active)";
}

void MainActionRulesTest::mainCaption()
{
    QFETCH(bool, hasDatabase);
    QFETCH(bool, connected);
    QFETCH(int, dialect);
    QFETCH(QString, caption);
    std::optional<CaptionDatabase> database;
    // Without a database the optional stays empty, which is how MainCaption is told to give the
    // bare program name.
    if (hasDatabase)
        database = CaptionDatabase{QStringLiteral("Staff"), QStringLiteral("srv:/db/staff.fdb"), connected, dialect};
    QCOMPARE(MainCaption(database), caption);
}

void MainActionRulesTest::objectCaptions_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("withDatabase");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("helpKeyword");
    // The first column is the window kind as a number. The caption carries the alias only when
    // withDatabase is true, but the question names it in either case, because the test hands it
    // over as plain text.
    QTest::newRow("table") << 1 << true << "Table - [EMP] - [Staff]" << "Table [EMP] - [Staff] has been changed. Save changes?" << "TABLE";
    QTest::newRow("generator") << 5 << true << "Generator - [EMP] - [Staff]" << "Generator [EMP] - [Staff] has been changed. Save changes?" << "GENERATOR";
    QTest::newRow("index") << 9 << false << "Index - [EMP]" << "Index [EMP] - [Staff] has been changed. Save changes?" << "INDEX";
    QTest::newRow("udf") << 7 << true << "Function - [EMP] - [Staff]" << "Function [EMP] - [Staff] has been changed. Save changes?" << "EXTERNAL FUNCTION";
    // Shares the word Domain with domain windows but has no help keyword, so caption and keyword
    // do not go together.
    QTest::newRow("domain usage") << 26 << false << "Domain - [EMP]" << "Domain [EMP] - [Staff] has been changed. Save changes?" << "";
    QTest::newRow("field") << 10 << true << "Field - [EMP] - [Staff]" << "Field [EMP] - [Staff] has been changed. Save changes?" << "ALTER TABLE";
    QTest::newRow("view") << 2 << false << "View - [EMP]" << "View [EMP] - [Staff] has been changed. Save changes?" << "VIEW";
    QTest::newRow("trigger") << 4 << false << "Trigger - [EMP]" << "Trigger [EMP] - [Staff] has been changed. Save changes?" << "TRIGGER";
    // Three empty columns mark a kind without an object: no caption, no question and no keyword.
    QTest::newRow("sql editor") << 18 << true << "" << "" << "";
    QTest::newRow("code past the object types") << 8 << true << "" << "" << "";
    QTest::newRow("other") << 15 << true << "" << "" << "";
}

void MainActionRulesTest::objectCaptions()
{
    QFETCH(int, kind);
    QFETCH(bool, withDatabase);
    QFETCH(QString, caption);
    QFETCH(QString, question);
    QFETCH(QString, helpKeyword);
    // An absent alias is passed as no value, which is what drops the last bracketed part from the
    // caption.
    const std::optional<QString> alias = withDatabase ? std::optional(QStringLiteral("Staff")) : std::nullopt;
    // Through value_or, no caption and an empty caption count as the same, so the table can write
    // both as an empty text.
    QCOMPARE(ObjectWindowCaption(kind, QStringLiteral("EMP"), alias).value_or(QString()), caption);
    QCOMPARE(CloseQuestionText(kind, QStringLiteral("EMP"), QStringLiteral("Staff")).value_or(QString()), question);
    QCOMPARE(GetSQLHelpKeyword(kind), helpKeyword);
}

void MainActionRulesTest::objectWindowKindsNameObjectKinds()
{
    using namespace TjxWindowKind;
    // Goes from window kind to object kind and back. The way back must end at the starting number,
    // so no two of these kinds may share an object kind.
    for (const int kind : {Domain, Table, View, Procedure, Trigger, Generator, Exception, UDF, Index, Field}) {
        const model::ObjectKind objectKind = model::kindOfWindowKind(kind);
        QVERIFY(objectKind != model::ObjectKind::None);
        QCOMPARE(model::windowKindOf(objectKind), std::optional<int>(kind));
        // The image can be reached by object kind and by window kind, and both ways must lead to
        // the same one.
        QCOMPARE(model::imageIndexOf(objectKind), WindowKindImage(kind));
    }
    // These windows show no single object of their own kind, so they map to None. DomainUsage is
    // among them although it is close to Domain.
    for (const int kind : {Other, GrantManager, SQLEditor, DomainUsage, SQLScript})
        QCOMPARE(model::kindOfWindowKind(kind), model::ObjectKind::None);
    // Walks the numbers from None to TableConstraint one by one, so the mapping may have no gap
    // between them, and None itself must come back too.
    for (int kind = int(TjxPluginObjectKind::None); kind <= int(TjxPluginObjectKind::TableConstraint); ++kind)
        QCOMPARE(model::pluginKindOf(model::kindOfPluginKind(kind)), std::optional<int>(kind));
    // Going there and back would also succeed if two kinds were swapped in both directions. Naming
    // two pairs outright rules that out for them.
    QCOMPARE(model::pluginKindOf(model::ObjectKind::Table), std::optional<int>(int(TjxPluginObjectKind::Table)));
    QCOMPARE(model::pluginKindOf(model::ObjectKind::Constraint),
             std::optional<int>(int(TjxPluginObjectKind::TableConstraint)));
}

void MainActionRulesTest::builtInKeywordsAreTheFullList()
{
    const QStringList words = BuiltInKeywords();
    QCOMPARE(words.size(), 280);
    QCOMPARE(words.first(), QStringLiteral("ACTION"));
    QCOMPARE(words.last(), QStringLiteral("YEARDAY"));
    QVERIFY(words.contains(QStringLiteral("RDB$DB_KEY")));
    // A set drops repeats, so the same size as the list shows that no word occurs twice.
    QCOMPARE(QSet<QString>(words.begin(), words.end()).size(), 280);
    // An empty file name means that no file is set, and the built-in list is the answer.
    QCOMPARE(LoadKeywordList(QString()), words);
}

void MainActionRulesTest::keywordFileReplacesTheList()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("ib_keywords.lst")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Mixes what a hand-edited file may hold: both kinds of line end, blanks around a word, an
    // empty line and no line end after the last word. Three words must remain, in file order.
    file.write("FOO\r\n  BAR  \n\nBAZ");
    file.close();
    QCOMPARE(LoadKeywordList(file.fileName()), QStringList({"FOO", "BAR", "BAZ"}));
}

void MainActionRulesTest::unreadableKeywordFileKeepsBuiltInList()
{
    QTemporaryDir dir;
    // A file that cannot be read must not lead to an empty list, which would leave the program
    // without its keywords.
    QCOMPARE(LoadKeywordList(dir.filePath(QStringLiteral("missing.lst"))).size(), 280);
}

void MainActionRulesTest::appliedKeywordsDecideQuoting()
{
    // The list is shared by the whole process. The copy is taken before the change, and the guard
    // puts it back even when a check below leaves the function early.
    const QSet<QString> saved = model::KeywordList();
    const auto restore = qScopeGuard([&saved] { model::SetKeywordList(QStringList(saved.begin(), saved.end())); });
    ApplyKeywordList({QStringLiteral("WIDGET")});
    QCOMPARE(model::QuoteIdentifier(QStringLiteral("WIDGET"), true), QStringLiteral("\"WIDGET\""));
    // Firebird's own reserved words are quoted whatever the file holds.
    QCOMPARE(model::QuoteIdentifier(QStringLiteral("SELECT"), true), QStringLiteral("\"SELECT\""));
    // The counter-check: a word in neither list stays bare, so the quotes above come from the
    // lists and not from quoting everything.
    QCOMPARE(model::QuoteIdentifier(QStringLiteral("PLAIN"), true), QStringLiteral("PLAIN"));
}

QTEST_GUILESS_MAIN(MainActionRulesTest)
#include "tst_mainactionrules.moc"
