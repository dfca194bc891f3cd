// The script comparison without a window: its text rules, the golden pairs of scripts with
// their expected results and warnings (byte for byte), the statements it recognises wherever
// they stand, and its files.
#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/TextCodec.h"
#include "fb/Transaction.h"
#include "kito/Error.h"
#include "model/TpFIBExtract.h"
#include "support/HostileNames.h"
#include "support/TempDatabase.h"
#include "tools/ScriptCompareEngine.h"
#include "tools/ScriptCompareText.h"

#include "model/Quoting.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tools;

namespace {

// A file that cannot be opened reads as empty bytes, the same as an empty file. Where the
// difference matters the caller has to ask for it, as unreadableOrUnwritableFilesEndTheRun does
// with QFile::exists.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The folder comes from a macro that the build must define as a string literal, since
// QStringLiteral accepts nothing else. The name is one of the folders goldenPairs_data lists.
QString fixtureFolder(const QString& name)
{
    return QDir(QStringLiteral(ORV_SCRIPTCOMPARE_FIXTURES)).filePath(name);
}

// Only the named kinds ("grants" for the grant statements); every kind for "all".
ScriptCompareOptions optionsFor(const QString& kinds)
{
    // The default options compare every kind and the grants, so "all" can return them untouched.
    ScriptCompareOptions options;
    if (kinds == QLatin1String("all"))
        return options;
    options.kinds.fill(false);
    options.grants = false;
    // A name's place in this list is its index into options.kinds, so the order has to follow
    // ScriptKind. With "domains,tables" the loop below switches on kinds[0] and kinds[1] and
    // leaves the rest off. A kind must be spelled exactly as here: indexOf gives -1 for a name it
    // does not find, which is no index.
    const QStringList names{QStringLiteral("domains"), QStringLiteral("tables"), QStringLiteral("indices"),
                            QStringLiteral("keys"), QStringLiteral("generators"), QStringLiteral("views"),
                            QStringLiteral("exceptions"), QStringLiteral("procedures"), QStringLiteral("triggers"),
                            QStringLiteral("udfs")};
    for (const QString& kind : kinds.split(u',')) {
        if (kind == QLatin1String("grants"))
            options.grants = true;
        else
            options.kinds[size_t(names.indexOf(kind))] = true;
    }
    return options;
}

// Takes the target first and the master second, like the function it calls; swapped arguments
// would turn each creation into a removal. No file is read or written on this path.
ScriptCompareResult compare(const QString& target, const QString& master, const ScriptCompareOptions& options = {})
{
    return CompareScriptTexts(target.toUtf8(), master.toUtf8(), options);
}

// The results without the header, the section frames and the empty lines, for the short cases.
QStringList resultBody(const QStringList& results)
{
    // These lines are matched whole and exactly, so a changed blank or letter in the engine's
    // frame makes the line show up in the short cases. The headings for revokes and grants are not
    // in the list, nor is a lone terminator, and the expected bodies therefore name them. Of the
    // login lines just the default one is dropped; headerTakesTheConfiguredLogin reads the raw
    // results instead.
    static const QStringList frame{QStringLiteral("/* Place your real USERNAME and PASSWORD below: */"),
                                   QStringLiteral("CONNECT 'target.gdb'"),
                                   QStringLiteral("USER 'SYSDBA' PASSWORD 'quillborn';"),
                                   QString(),
                                   QStringLiteral("/* Domains: */"),
                                   QStringLiteral("/* Tables: */"),
                                   QStringLiteral("/* Indexes: */"),
                                   QStringLiteral("/* Foreign keys: */"),
                                   QStringLiteral("/* Generators: */"),
                                   QStringLiteral("/* Views: */"),
                                   QStringLiteral("/* Exceptiones: */"),
                                   QStringLiteral("/* Domain checks, descriptions, roles and other statements: */"),
                                   QStringLiteral("COMMIT WORK;"),
                                   QStringLiteral("SET AUTODDL OFF;"),
                                   QStringLiteral("SET TERM ^ ;"),
                                   QStringLiteral("SET TERM ; ^"),
                                   QStringLiteral("COMMIT WORK ;"),
                                   QStringLiteral("SET AUTODDL ON;"),
                                   QStringLiteral("/* Triggers: */"),
                                   QStringLiteral("COMMIT WORK ^"),
                                   QStringLiteral("/* External functions : */")};
    QStringList body;
    for (const QString& line : results) {
        // The dialect and character set lines are dropped by their beginning, because their values
        // follow the scripts compared.
        if (!frame.contains(line) && !line.startsWith(QLatin1String("SET SQL DIALECT "))
            && !line.startsWith(QLatin1String("SET NAMES ")))
            body.append(line);
    }
    return body;
}

// The schema both extractor fixtures share; the master adds or changes one object of each
// kind named in masterChanges.
const char* const SharedSchema = R"(
CREATE DOMAIN D_MONEY AS NUMERIC(15,2);
CREATE TABLE CUSTOMER (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40));
CREATE TABLE ORDERS (ID INTEGER NOT NULL PRIMARY KEY, CUSTOMER_ID INTEGER, AMOUNT D_MONEY%1);
CREATE SEQUENCE S_ORDERS;
%2
CREATE EXCEPTION E_FAIL '%3';
CREATE VIEW V_ORDERS AS SELECT ID, AMOUNT FROM ORDERS;
%4
CREATE INDEX IX_ORDERS_AMOUNT ON ORDERS (AMOUNT);
SET TERM ^ ;
CREATE PROCEDURE P_TOTAL RETURNS (TOTAL NUMERIC(15,2)) AS
BEGIN
  SELECT SUM(AMOUNT) FROM ORDERS %5INTO :TOTAL;
  SUSPEND;
END^
CREATE TRIGGER T_ORDERS_BI FOR ORDERS BEFORE INSERT AS
BEGIN
  IF (NEW.ID IS NULL) THEN NEW.ID = NEXT VALUE FOR S_ORDERS;
  %6
END^
SET TERM ; ^
GRANT SELECT ON ORDERS TO PUBLIC;
GRANT EXECUTE ON PROCEDURE P_TOTAL TO PUBLIC;
)";

QString targetSchema()
{
    // Fills the six places in one call, so text put in for one place is not searched for the
    // markers of another. The target has just the exception's text at %3; the other five places
    // stay empty.
    return QString::fromLatin1(SharedSchema).arg(QString(), QString(), QStringLiteral("Failed"), QString(), QString(),
                                                 QString());
}

QString masterSchema()
{
    // The six places in order: one more column in ORDERS, a second sequence, another exception
    // text, a second view together with a foreign key, a WHERE in the procedure and a statement in
    // the trigger. None of them depends on another, so the results need no special order among
    // them.
    return QString::fromLatin1(SharedSchema)
        .arg(QStringLiteral(", NOTE VARCHAR(100)"), QStringLiteral("CREATE SEQUENCE S_INVOICES;"),
             QStringLiteral("Order failed"),
             QStringLiteral("CREATE VIEW V_BIG AS SELECT ID FROM ORDERS WHERE AMOUNT > 100;\n"
                            "ALTER TABLE ORDERS ADD CONSTRAINT FK_ORDERS_CUSTOMER FOREIGN KEY (CUSTOMER_ID) "
                            "REFERENCES CUSTOMER (ID);"),
             QStringLiteral("WHERE AMOUNT > 0 "), QStringLiteral("IF (NEW.AMOUNT IS NULL) THEN NEW.AMOUNT = 0;"));
}

// The whole script of a database as our extractor writes it, privileges included.
QByteArray extractScript(const QString& path)
{
    // The connection asks for UTF-8, the encoding the returned bytes are in, so names and texts
    // outside ASCII come through whole.
    const QStringList parameters{QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=UTF8")};
    fb::Attachment attachment = fb::Attachment::attach(path, parameters);
    model::TpFIBExtract extract;
    extract.SetDatabase(&attachment, parameters);
    // The grants and the objects have to be chosen before ExtractToStrings runs, as it writes what
    // was selected. The connect header is not added here;
    // resultsStateTheScriptsDialectAndCharacterSet does that in its own lambda, because it is
    // about the two lines the header states.
    extract.GrantOptions = model::TGrantOptions::goAllPrivileges;
    extract.SelectAllObjects();
    QStringList lines;
    extract.ExtractToStrings(lines);
    return lines.join(QStringLiteral("\r\n")).toUtf8();
}

// The database as isql-fb -x writes it, without the lines that name its file.
QStringList isqlExtract(const QString& path)
{
    // A failed run comes back as one line of text holding the error, so the QCOMPARE a caller
    // makes with the list prints the reason without a separate check.
    QString output;
    QString error;
    if (!testsupport::TempDatabase::runIsql(QStringList{QStringLiteral("-x")} + testsupport::TempDatabase::isqlLogin(path),
                                            QString(), &output, &error))
        return {QStringLiteral("isql-fb -x failed: ") + error};
    QStringList lines = output.split(u'\n');
    // Two databases have different paths, and a line holding the path would make every comparison
    // of two extracts fail.
    lines.removeIf([&path](const QString& line) { return line.contains(path); });
    return lines;
}

// Runs the results on the database at path with isql-fb, its CONNECT line pointed there.
bool runResults(const ScriptCompareResult& result, const QString& path, QString* error)
{
    // Works on a copy, so the caller can still look at the results as they were written. Leaves
    // the database changed when it succeeds, and possibly half changed when it fails, because the
    // script commits as it goes.
    QStringList script = result.results;
    // The line is looked for as a whole list entry, so it has to be written exactly as the
    // engine's default. It has no semicolon of its own: the USER line after it completes the same
    // statement, and replacing this entry alone keeps that line in use.
    const qsizetype connect = script.indexOf(QStringLiteral("CONNECT 'target.gdb'"));
    if (connect < 0) {
        *error = QStringLiteral("no CONNECT line");
        return false;
    }
    // The path goes in as a quoted SQL literal, because CONNECT takes the file name as a string.
    script[connect] = QStringLiteral("CONNECT ") + model::QuoteString(path);
    QString output;
    // With -b isql-fb stops at the first failing statement. Without it later statements would
    // still run and the return value could hide an error in the middle of the results.
    if (testsupport::TempDatabase::runIsql({QStringLiteral("-q"), QStringLiteral("-b")}, script.join(QStringLiteral("\n")),
                                           &output, error))
        return true;
    *error += QStringLiteral("\n") + script.join(u'\n');
    return false;
}

// Rows of a shared part, the target's own and the master's: grants of every kind of grantee
// and option that only the target holds, and sequences whose start and increment differ.
void addGrantAndSequenceRows()
{
    // Both test data methods that call this have the columns shared, target and master in that
    // order, which the rows rely on. The objects stand in the shared part and the nine grants in
    // the target alone, so each grant has to come out as a REVOKE that fits its grantee: a
    // procedure, PUBLIC, a user, a role, a view or a trigger. The grants with an option have to go
    // whole, with the option.
    QTest::newRow("grants of every kind, only in the target")
        << "CREATE TABLE T (ID INTEGER NOT NULL, C INTEGER NOT NULL);\nCREATE ROLE CLERK;\n"
           "CREATE VIEW V AS SELECT ID FROM T;\nSET TERM ^ ;\nCREATE PROCEDURE P AS BEGIN END^\n"
           "CREATE TRIGGER T_BI FOR T BEFORE INSERT AS BEGIN END^\nSET TERM ; ^"
        << "GRANT SELECT ON T TO PROCEDURE P;\nGRANT SELECT ON T TO PUBLIC;\nGRANT CLERK TO USER1;\n"
           "GRANT INSERT ON T TO USER2 WITH GRANT OPTION;\nGRANT UPDATE (C) ON T TO ROLE CLERK;\n"
           "GRANT EXECUTE ON PROCEDURE P TO USER3;\nGRANT SELECT ON T TO VIEW V;\nGRANT DELETE ON T TO TRIGGER T_BI;\n"
           "GRANT CLERK TO USER4 WITH ADMIN OPTION;"
        << "";
    // G_NEW is missing in the target and is created with its start. G_BOTH goes from start 5 to 9
    // and from the default increment to 2, and G_INC changes its increment alone, so restart and
    // increment are tried together and apart.
    QTest::newRow("sequences' starts and increments")
        << "" << "CREATE SEQUENCE G_BOTH START WITH 5;\nCREATE SEQUENCE G_INC;"
        << "CREATE GENERATOR G_NEW START WITH 77;\nCREATE SEQUENCE G_BOTH START WITH 9 INCREMENT BY 2;\n"
           "CREATE SEQUENCE G_INC INCREMENT BY 3;";
}

// Rows of PSQL functions and packages: new, altered and dropped, and what uses them.
void addFunctionAndPackageRows()
{
    // Each row's shared part begins with this table. It holds no rows, so a row of the test can
    // use it in a view or a routine without any care for stored values.
    const QString table = QStringLiteral("CREATE TABLE T (ID INTEGER, C INTEGER);");
    // The server refuses a statement that names something not yet there, so F_NEW has to be
    // written before P_USES and V_USES, and V_USES before V_ON_V.
    QTest::newRow("a new function, used by a new view and a new procedure")
        << table << ""
        << "SET TERM ^ ;\nCREATE FUNCTION F_NEW (A INTEGER) RETURNS INTEGER AS BEGIN RETURN A + 1; END^\n"
           "CREATE PROCEDURE P_USES RETURNS (N INTEGER) AS BEGIN N = F_NEW(1); SUSPEND; END^\nSET TERM ; ^\n"
           "CREATE VIEW V_USES (N) AS SELECT F_NEW(ID) FROM T;\nCREATE VIEW V_ON_V (N) AS SELECT N FROM V_USES;";
    // V_KEPT uses F_KEPT in both databases, so the function has to be altered where it stands.
    // F_BASE must exist before the new body of F_KEPT, which calls it, and F_GONE can be dropped
    // only after that new body has stopped calling it.
    QTest::newRow("an altered function that calls a new one, and a dropped function")
        << table + "\nSET TERM ^ ;\nCREATE FUNCTION F_KEPT (A INTEGER) RETURNS INTEGER AS BEGIN RETURN A; END^\nSET TERM ; ^\n"
                   "CREATE VIEW V_KEPT (N) AS SELECT F_KEPT(ID) FROM T;"
        << "SET TERM ^ ;\nCREATE FUNCTION F_GONE RETURNS INTEGER AS BEGIN RETURN 0; END^\n"
           "ALTER FUNCTION F_KEPT (A INTEGER) RETURNS INTEGER AS BEGIN RETURN A + F_GONE(); END^\nSET TERM ; ^"
        << "SET TERM ^ ;\nCREATE FUNCTION F_BASE (A INTEGER) RETURNS INTEGER AS BEGIN RETURN A * 2; END^\n"
           "ALTER FUNCTION F_KEPT (A INTEGER) RETURNS INTEGER AS BEGIN RETURN F_BASE(A) + 1; END^\nSET TERM ; ^";
    // The body needs its header first, and the view needs PK.PF to be declared. Inside the body PP
    // calls PF, which must not be taken for a function outside the package.
    QTest::newRow("a new package with its body, and a view over it")
        << table << ""
        << "SET TERM ^ ;\nCREATE PACKAGE PK AS BEGIN FUNCTION PF (A INTEGER) RETURNS INTEGER; "
           "PROCEDURE PP RETURNS (N INTEGER); END^\n"
           "CREATE PACKAGE BODY PK AS BEGIN FUNCTION PF (A INTEGER) RETURNS INTEGER AS BEGIN RETURN A + 1; END "
           "PROCEDURE PP RETURNS (N INTEGER) AS BEGIN N = PF(1); SUSPEND; END END^\nSET TERM ; ^\n"
           "CREATE VIEW V_PK (N) AS SELECT PK.PF(ID) FROM T;";
    // Three cases side by side. PK_H gets a second function, so its header is altered and its body
    // has to be written again to match. PK_B keeps its header, which stands in the shared part,
    // and has just its body replaced. PK_GONE is in the target alone and goes with its body.
    QTest::newRow("a package whose header changes, one whose body changes, one that goes")
        << table + "\nSET TERM ^ ;\nCREATE PACKAGE PK_H AS BEGIN FUNCTION PF RETURNS INTEGER; END^\n"
                   "CREATE PACKAGE BODY PK_H AS BEGIN FUNCTION PF RETURNS INTEGER AS BEGIN RETURN 1; END END^\n"
                   "CREATE PACKAGE PK_B AS BEGIN FUNCTION PF RETURNS INTEGER; END^\nSET TERM ; ^"
        << "SET TERM ^ ;\nCREATE PACKAGE BODY PK_B AS BEGIN FUNCTION PF RETURNS INTEGER AS BEGIN RETURN 1; END END^\n"
           "CREATE PACKAGE PK_GONE AS BEGIN PROCEDURE PP; END^\n"
           "CREATE PACKAGE BODY PK_GONE AS BEGIN PROCEDURE PP AS BEGIN END END^\nSET TERM ; ^"
        << "SET TERM ^ ;\nALTER PACKAGE PK_H AS BEGIN FUNCTION PF RETURNS INTEGER; FUNCTION PG RETURNS INTEGER; END^\n"
           "RECREATE PACKAGE BODY PK_H AS BEGIN FUNCTION PF RETURNS INTEGER AS BEGIN RETURN 1; END "
           "FUNCTION PG RETURNS INTEGER AS BEGIN RETURN 2; END END^\n"
           "CREATE PACKAGE BODY PK_B AS BEGIN FUNCTION PF RETURNS INTEGER AS BEGIN RETURN 2; END END^\nSET TERM ; ^";
}

// Records what the engine reports while it runs, so a test can see which kinds were started, in
// which order, and which names were found for each. The names are kept by caption, so a second
// start with the same caption would replace the first one's names, while captions would list both.
struct StepRecorder : ScriptCompareProgress {
    QStringList captions;
    QList<int> steps;
    QMap<QString, QStringList> targetNames;
    QMap<QString, QStringList> masterNames;
    void kindStarted(const QString& caption, const QStringList& target, const QStringList& master) override
    {
        captions.append(caption);
        targetNames.insert(caption, target);
        masterNames.insert(caption, master);
    }
    void stepDone(int step) override { steps.append(step); }
};

} // namespace

// Three sorts of tests stand here. Some call the text rules directly, some compare short scripts
// in memory, and the rest build real databases, extract them, run the results with isql-fb and
// extract again. Those last ones judge the engine by what the server ends up with, so they also
// catch statements that look right but are refused. The databases are made anew within each test,
// so the tests share no state.
class TestScriptCompare : public QObject {
    Q_OBJECT

    // Two databases built from the shared part and their own; the comparison of their extracted
    // scripts, run on the target by isql-fb, leaves the target's isql-fb -x equal to the master's,
    // and the kept table, when one is named, with its one row.
    void bringsTheTargetToTheMaster(const QString& shared, const QString& target, const QString& master,
                                    const QString& keptTable)
    {
        // The COMMIT between the parts stores the shared objects before the side's own statements
        // use them, so data can go into a table the shared part has just created.
        testsupport::TempDatabase targetDatabase(shared + QStringLiteral("\nCOMMIT;\n") + target);
        QVERIFY2(targetDatabase.isValid(), qPrintable(targetDatabase.errorText()));
        testsupport::TempDatabase masterDatabase(shared + QStringLiteral("\nCOMMIT;\n") + master);
        QVERIFY2(masterDatabase.isValid(), qPrintable(masterDatabase.errorText()));
        // Empty options mean every kind and the grants, as any kind left out could leave a
        // difference the last comparison would report.
        const ScriptCompareResult result =
            CompareScriptTexts(extractScript(targetDatabase.path()), extractScript(masterDatabase.path()), {});
        QString error;
        QVERIFY2(runResults(result, targetDatabase.path(), &error), qPrintable(error));
        // The count gets the prefix rows: so it can be found among the headings and blanks isql-fb
        // prints around it. An empty table name skips this check, which is what
        // resultsMakeTheTargetExtractLikeTheMaster asks for.
        if (!keptTable.isEmpty()) {
            QString rows;
            QVERIFY2(targetDatabase.run(QStringLiteral("SELECT 'rows:' || COUNT(*) FROM %1;").arg(keptTable), &rows),
                     qPrintable(targetDatabase.errorText()));
            QVERIFY2(rows.contains(QLatin1String("rows:1")), qPrintable(rows));
        }
        // Both sides are extracted by isql-fb and not by the extractor that fed the comparison, so
        // something the extractor leaves out cannot hide a difference here.
        QCOMPARE(isqlExtract(targetDatabase.path()), isqlExtract(masterDatabase.path()));
    }

private slots:
    void replaceFirst_data()
    {
        // The search is exact in letter case and changes one place only. An empty old text is the
        // edge case: a plain search finds it at position 0 and would put the new text in front, so
        // the text has to come back as it was.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("oldText");
        QTest::addColumn<QString>("newText");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first of two") << "A TO B TO C" << " TO " << " FROM " << "A FROM B TO C";
        QTest::newRow("absent") << "GRANT" << "grant" << "REVOKE" << "GRANT";
        QTest::newRow("whole text") << "GRANT" << "GRANT" << "REVOKE" << "REVOKE";
        QTest::newRow("empty old text") << "ABC" << "" << "X" << "ABC";
    }
    void replaceFirst()
    {
        QFETCH(QString, text);
        QFETCH(QString, oldText);
        QFETCH(QString, newText);
        QFETCH(QString, expected);
        QCOMPARE(ReplaceFirst(text, oldText, newText), expected);
    }

    void grantToRevoke_data()
    {
        // The cases hold three rules: GRANT becomes REVOKE, the TO before the grantee becomes
        // FROM, and the option at the end falls away, since a REVOKE takes no such clause. A line
        // that is no grant comes back unchanged, so a whole script can be passed through line by
        // line.
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        QTest::newRow("grant") << "GRANT SELECT ON T TO PUBLIC;" << "REVOKE SELECT ON T FROM PUBLIC;";
        QTest::newRow("with grant option") << "GRANT ALL ON T TO CLERK WITH GRANT OPTION;"
                                           << "REVOKE ALL ON T FROM CLERK;";
        // The option is cut out of the middle here. GRANTED BY stays, because a privilege given in
        // another's name has to be taken back in that name too.
        QTest::newRow("grantor kept") << "GRANT SELECT ON T TO U WITH GRANT OPTION GRANTED BY BOSS;"
                                      << "REVOKE SELECT ON T FROM U GRANTED BY BOSS;";
        QTest::newRow("role with admin option") << "GRANT CLERK TO U WITH ADMIN OPTION;" << "REVOKE CLERK FROM U;";
        QTest::newRow("other line") << "COMMIT WORK;" << "COMMIT WORK;";
        // Words are told by the tokenizer: inside a name or a comment they are no keywords.
        QTest::newRow("TO in a quoted name") << "GRANT SELECT ON \"A TO B\" TO PUBLIC;"
                                             << "REVOKE SELECT ON \"A TO B\" FROM PUBLIC;";
        QTest::newRow("GRANT as a grantee") << "GRANT ALL ON T TO \"GRANT\" WITH GRANT OPTION;"
                                            << "REVOKE ALL ON T FROM \"GRANT\";";
        // The name holds a real line feed, so what the function calls a line is one statement that
        // may run over several lines of text.
        QTest::newRow("line break in a name") << "GRANT SELECT ON KEEP_ME TO TRIGGER \"tr\nx\";"
                                              << "REVOKE SELECT ON KEEP_ME FROM TRIGGER \"tr\nx\";";
        // The TO inside the comment stays and the one after it is replaced. Only the replaced
        // words come out in upper case; the rest keeps its spelling and blanks.
        QTest::newRow("lower case, a comment") << "grant select /* to */ on t to public with grant option;"
                                               << "REVOKE select /* to */ on t FROM public;";
    }
    void grantToRevoke()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QCOMPARE(GrantToRevoke(line), expected);
    }

    // A grant the master keeps without its option loses only the option; others go whole.
    void revokesOnlyTheOptionTheMasterDropped()
    {
        // Three grants, three outcomes. SELECT for PUBLIC is kept by the master without its
        // option, so the option alone is revoked; the role for U is the same case with ADMIN
        // OPTION; UPDATE for V is missing in the master and is revoked whole.
        const ScriptCompareResult result = CompareScriptTexts(
            QByteArray("GRANT SELECT ON T TO PUBLIC WITH GRANT OPTION;\nGRANT CLERK TO U WITH ADMIN OPTION;\n"
                       "GRANT UPDATE ON T TO V WITH GRANT OPTION;\n"),
            QByteArray("GRANT SELECT ON T TO PUBLIC;\nGRANT CLERK TO U;\n"), optionsFor(QStringLiteral("grants")));
        // The master's grants are written out again after the revokes even where the target
        // already has them. Later tests that compare a second time therefore have to filter GRANT
        // and REVOKE lines out before they expect nothing.
        QCOMPARE(resultBody(result.results),
                 (QStringList{"/* Revoke: */", "REVOKE GRANT OPTION FOR SELECT ON T FROM PUBLIC;",
                              "REVOKE ADMIN OPTION FOR CLERK FROM U;", "REVOKE UPDATE ON T FROM V;",
                              "/* Grants: */", "GRANT SELECT ON T TO PUBLIC;", "GRANT CLERK TO U;"}));
    }

    void definitionsDiffer_data()
    {
        // Two definitions are equal only with the same number of lines and the same characters in
        // each. Nothing is trimmed and letter case counts, so an extra empty line or a trailing
        // blank is a difference; texts that should count as equal have to be brought into one form
        // before they get here.
        QTest::addColumn<QStringList>("target");
        QTest::addColumn<QStringList>("master");
        QTest::addColumn<bool>("differ");
        QTest::newRow("equal") << QStringList{"A", "B"} << QStringList{"A", "B"} << false;
        QTest::newRow("both empty") << QStringList{} << QStringList{} << false;
        QTest::newRow("more lines") << QStringList{"A"} << QStringList{"A", ""} << true;
        QTest::newRow("trailing blank") << QStringList{"A", "B"} << QStringList{"A", "B "} << true;
        QTest::newRow("letter case") << QStringList{"a"} << QStringList{"A"} << true;
    }
    void definitionsDiffer()
    {
        QFETCH(QStringList, target);
        QFETCH(QStringList, master);
        QFETCH(bool, differ);
        QCOMPARE(DefinitionsDiffer(target, master), differ);
    }

    void isBlankText_data()
    {
        // Only spaces count as blank. A tab does not, which sets this apart from a test made with
        // QString::trimmed.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("blank");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("spaces") << "   " << true;
        QTest::newRow("tab") << "\t" << false;
        QTest::newRow("word") << " x " << false;
    }
    void isBlankText()
    {
        QFETCH(QString, text);
        QFETCH(bool, blank);
        QCOMPARE(IsBlankText(text), blank);
    }

    void splitLines()
    {
        // A line break ends a line, so the one at the end of the text adds no empty entry after C,
        // while one at the start does give an empty first line.
        QCOMPARE(SplitScriptLines(u"A\r\nB\nC\r\n"), (QStringList{"A", "B", "C"}));
        // Just one carriage return belongs to the line feed after it; a second one stays as part
        // of the line.
        QCOMPARE(SplitScriptLines(u"\r\nA\r\r\n"), (QStringList{"", "A\r"}));
        QCOMPARE(SplitScriptLines(u""), QStringList());
        // A line break in a literal or a quoted name is theirs; in a comment it breaks the line.
        QCOMPARE(SplitScriptLines(u"A 'x\r\ny' \"n\nm\"\nB -- it's\nC /* \" */\nD"),
                 (QStringList{"A 'x\r\ny' \"n\nm\"", "B -- it's", "C /* \" */", "D"}));
    }

    // Each folder holds target.sql and master.sql and the expected results.sql and warnings.txt.
    void goldenPairs_data()
    {
        // The folder is a name below the fixtures and kinds is passed to optionsFor. Nearly every
        // pair runs with all kinds, so its expected results also fix which headings are written
        // when a kind has no difference; grants_only narrows this to the grants.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("kinds");
        QTest::newRow("identical scripts") << "identical" << "all";
        QTest::newRow("a domain only in each") << "domain_each" << "all";
        QTest::newRow("one more column, NUMERIC(15,2)") << "table_column" << "all";
        QTest::newRow("column after an inline UNIQUE") << "inline_unique" << "all";
        QTest::newRow("300-character view line") << "long_view_line" << "all";
        QTest::newRow("differing trigger and a new one") << "trigger_differs" << "all";
        QTest::newRow("descending unique index only in the master") << "desc_unique_index" << "all";
        QTest::newRow("ALTER TABLE differing by a blank") << "alter_table_blank" << "all";
        QTest::newRow("only grants") << "grants_only" << "grants";
        QTest::newRow("target without GRANT lines") << "no_grants" << "all";
    }
    void goldenPairs()
    {
        QFETCH(QString, folder);
        QFETCH(QString, kinds);
        const QDir dir(fixtureFolder(folder));
        // The results go to a folder that disappears with this variable, so the fixtures are never
        // written to.
        QTemporaryDir out;
        QVERIFY(out.isValid());
        // Filled by position: target, master, results, warnings. The first two are read and the
        // last two written, so a changed order would put output over a fixture.
        const ScriptCompareFiles files{dir.filePath(QStringLiteral("target.sql")),
                                       dir.filePath(QStringLiteral("master.sql")),
                                       QDir(out.path()).filePath(QStringLiteral("results.sql")),
                                       QDir(out.path()).filePath(QStringLiteral("warnings.txt"))};
        StepRecorder progress;
        CompareScriptFiles(files, optionsFor(kinds), &progress);
        // The twelve steps are reported once each and in order whatever kinds are chosen, as the
        // grants_only row shows, so a progress bar can count on a fixed total.
        QCOMPARE(progress.steps, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
        const QByteArray results = readFile(files.results);
        const QByteArray warnings = readFile(files.warnings);
        const QByteArray expectedResults = readFile(dir.filePath(QStringLiteral("results.sql")));
        const QByteArray expectedWarnings = readFile(dir.filePath(QStringLiteral("warnings.txt")));
        if (results != expectedResults || warnings != expectedWarnings) {
            // Kept for a look at what differs.
            const QString kept = QDir(QStringLiteral(ORV_SCRIPTCOMPARE_ACTUAL)).filePath(folder);
            // QFile::copy does not overwrite, so the files of an earlier run are removed first;
            // otherwise the folder would keep showing an old difference.
            QDir().mkpath(kept);
            QFile::remove(kept + QStringLiteral("/results.sql"));
            QFile::remove(kept + QStringLiteral("/warnings.txt"));
            QFile::copy(files.results, kept + QStringLiteral("/results.sql"));
            QFile::copy(files.warnings, kept + QStringLiteral("/warnings.txt"));
        }
        // These come after the copying because a failed QCOMPARE leaves the method at once, and
        // the temporary folder goes with it. They compare as text to give a readable message.
        QCOMPARE(QString::fromUtf8(results), QString::fromUtf8(expectedResults));
        QCOMPARE(QString::fromUtf8(warnings), QString::fromUtf8(expectedWarnings));
    }

    // The script deliberately breaks the order in which the comparison reports the kinds. The
    // master is empty, so the names found in the target are the whole point here, and the returned
    // statements are ignored.
    void kindsAreFoundInAnyOrder()
    {
        // Sequences and exceptions before the tables, procedure stubs before the views and the
        // bodies as ALTER PROCEDURE after them, keys before indices: as our extractor writes.
        const QString target = QStringLiteral(
            "CREATE SEQUENCE S_A;\nCREATE EXCEPTION E_A 'a';\nCREATE TABLE T (ID INTEGER);\n"
            "ALTER TABLE T ADD PRIMARY KEY (ID);\nCREATE INDEX IX_A ON T (ID);\n"
            "SET TERM ^ ;\nCREATE PROCEDURE P_A\nAS\nBEGIN END\n^\nSET TERM ; ^\n"
            "CREATE VIEW V_A AS SELECT ID FROM T;\n"
            "SET TERM ^ ;\nALTER PROCEDURE P_A\nAS\nBEGIN EXIT; END\n^\nSET TERM ; ^\n"
            "DECLARE EXTERNAL FUNCTION F_A INTEGER RETURNS INTEGER BY VALUE ENTRY_POINT 'a' MODULE_NAME 'm';\n"
            "SET GENERATOR S_A TO 5;\nCOMMENT ON SEQUENCE S_A IS 'x';\nGRANT SELECT ON T TO PUBLIC;\n"
            "CREATE TABLE AFTER_GRANT (ID INTEGER);\n");
        StepRecorder progress;
        CompareScriptTexts(target.toUtf8(), QByteArray(), ScriptCompareOptions{}, &progress);
        // The captions come in the comparison's own fixed order, not the script's. They are also
        // the keys of the recorded names, so their spelling has to match the engine's letter for
        // letter.
        QCOMPARE(progress.captions, (QStringList{"Domains", "Tables", "Indicies", "Foreign Keys", "Generators",
                                                 "Views", "Exceptions", "Procedures", "Triggers", "UDFs"}));
        // AFTER_GRANT is created below the GRANT line and is not in the list; T, created above it,
        // is the one table found.
        QCOMPARE(progress.targetNames.value("Tables"), QStringList{"T"});
        QCOMPARE(progress.targetNames.value("Indicies"), QStringList{"IX_A"});
        // The key has no name of its own, so the whole statement stands for it.
        QCOMPARE(progress.targetNames.value("Foreign Keys"), QStringList{"ALTER TABLE T ADD PRIMARY KEY (ID);"});
        // S_A is created, set and described in three statements, and is listed once.
        QCOMPARE(progress.targetNames.value("Generators"), QStringList{"S_A"});
        QCOMPARE(progress.targetNames.value("Views"), QStringList{"V_A"});
        QCOMPARE(progress.targetNames.value("Exceptions"), QStringList{"E_A"});
        // P_A appears once, although the script creates it as a stub and gives it a body later.
        QCOMPARE(progress.targetNames.value("Procedures"), QStringList{"P_A"});
        QCOMPARE(progress.targetNames.value("UDFs"), QStringList{"F_A"});
    }

    void namesAreNormalised_data()
    {
        // Firebird turns a name without quotes into upper case, so "EMP" and EMP are one table and
        // nothing is written. "Emp" is another table than EMP, so the target's is dropped and the
        // master's created, and the drop is warned about for the rows it takes. DATA must be read
        // as a name even though it is also a keyword.
        QTest::addColumn<QString>("targetName");
        QTest::addColumn<QString>("masterName");
        QTest::addColumn<QStringList>("body");
        QTest::addColumn<QStringList>("warnings");
        QTest::newRow("quoted and bare upper case") << "\"EMP\"" << "EMP" << QStringList{} << QStringList{};
        QTest::newRow("mixed case quoted in both") << "\"Emp\"" << "\"Emp\"" << QStringList{} << QStringList{};
        QTest::newRow("different case")
            << "\"Emp\"" << "EMP" << QStringList{"DROP TABLE \"Emp\";", "CREATE TABLE EMP (ID INTEGER);"}
            << QStringList{"[Warning]: DROP TABLE \"Emp\" removes the table with every row it holds in the target database;"};
        QTest::newRow("bare keyword as a name") << "DATA" << "DATA" << QStringList{} << QStringList{};
    }
    void namesAreNormalised()
    {
        QFETCH(QString, targetName);
        QFETCH(QString, masterName);
        QFETCH(QStringList, body);
        QFETCH(QStringList, warnings);
        // Both scripts differ in the name alone, so whatever is written can come only from how the
        // two names were matched.
        const ScriptCompareResult result = compare(QStringLiteral("CREATE TABLE %1 (ID INTEGER);").arg(targetName),
                                                   QStringLiteral("CREATE TABLE %1 (ID INTEGER);").arg(masterName));
        QCOMPARE(resultBody(result.results), body);
        QCOMPARE(result.warnings, warnings);
    }

    void proceduresCompareTheirBodies()
    {
        // The target declares the procedure and gives it its body later; the master writes it
        // whole. Equal bodies are no difference; a changed body is altered with the master's.
        const QString stubbed = QStringLiteral("SET TERM ^ ;\nCREATE PROCEDURE P (A INTEGER)\nAS\nBEGIN END\n^\n"
                                               "ALTER PROCEDURE P (A INTEGER)\nAS\nBEGIN\n  EXIT;\nEND\n^\n"
                                               "SET TERM ; ^\n");
        // The same procedure in one statement. To find it equal to the stubbed form the comparison
        // has to take the body of the later ALTER and not the empty one of the CREATE, and to look
        // past the word CREATE or ALTER itself.
        const QString whole = QStringLiteral("SET TERM ^ ;\nCREATE PROCEDURE P (A INTEGER)\nAS\nBEGIN\n  EXIT;\nEND\n^\n"
                                             "SET TERM ; ^\n");
        QCOMPARE(resultBody(compare(stubbed, whole).results), QStringList());
        // Changes one word of the body and leaves the header alone, so the expected ALTER shows
        // that a difference inside a body is enough.
        QString changed = whole;
        changed.replace(QStringLiteral("EXIT;"), QStringLiteral("SUSPEND;"));
        QCOMPARE(resultBody(compare(stubbed, changed).results),
                 (QStringList{"ALTER PROCEDURE P (A INTEGER)", "AS", "BEGIN", "  SUSPEND;", "END", "^"}));
        // Only in the master: created whole; only in the target: left alone, and named.
        QCOMPARE(resultBody(compare(QString(), stubbed).results),
                 (QStringList{"CREATE PROCEDURE P (A INTEGER)", "AS", "BEGIN", "  EXIT;", "END", "^"}));
        // A procedure the master lacks gives a warning and no statement. Other tests build on
        // this: whatAKeptProcedureUsesStays checks that the things such a procedure uses are kept
        // as well.
        const ScriptCompareResult kept = compare(stubbed, QString());
        QCOMPARE(resultBody(kept.results), QStringList());
        QCOMPARE(kept.warnings, QStringList{"[Warning]: Master has no Procedure P;"});
    }

    void generatorsListOncePerName()
    {
        // The name S appears in four statements and must give one CREATE. Both spellings in the
        // master, SEQUENCE and GENERATOR, are written as CREATE GENERATOR, and the creations come
        // before the statements that set values or descriptions, which need the generator to
        // exist.
        const ScriptCompareResult result = compare(
            QString(), QStringLiteral("CREATE SEQUENCE S;\nALTER SEQUENCE S RESTART WITH 5;\nSET GENERATOR S TO 7;\n"
                                      "COMMENT ON SEQUENCE S IS 'x';\nCREATE GENERATOR G;\n"));
        // The values and the description follow as the master writes them.
        QCOMPARE(resultBody(result.results),
                 (QStringList{"CREATE GENERATOR S;", "CREATE GENERATOR G;", "ALTER SEQUENCE S RESTART WITH 5;",
                              "SET GENERATOR S TO 7;", "COMMENT ON SEQUENCE S IS 'x';"}));
        // A generator missing in the master is named and not dropped. The value the target sets is
        // left too, and its statement is quoted in the warnings so the reader can see what stays
        // behind.
        const ScriptCompareResult gone = compare(QStringLiteral("CREATE GENERATOR G;\nSET GENERATOR G TO 1;\n"), QString());
        QCOMPARE(gone.warnings, (QStringList{"[Warning]: Master has no Generator G;",
                                             "[Warning]: Only the Target script sets the value of generator G; it is "
                                             "left as it is;",
                                             "[Target variant]: SET GENERATOR G TO 1;"}));
    }

    // A generator's start and increment are the master's after the results, and a restart keeps
    // the value the master's script sets.
    void generatorsTakeTheMastersStartAndIncrement_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("master");
        QTest::addColumn<QStringList>("body");
        // With nothing in the target there is no generator to alter, so the start goes into the
        // CREATE itself.
        QTest::newRow("only in the master") << "" << "CREATE GENERATOR G1 START WITH 77;"
                                            << QStringList{"CREATE GENERATOR G1 START WITH 77;"};
        // An existing generator cannot be created again, so a new start is written as a restart.
        QTest::newRow("start differs") << "CREATE SEQUENCE G START WITH 5;" << "CREATE SEQUENCE G START WITH 9;"
                                       << QStringList{"ALTER SEQUENCE G RESTART WITH 9;"};
        QTest::newRow("increment differs") << "CREATE SEQUENCE G;" << "CREATE GENERATOR G INCREMENT 3;"
                                           << QStringList{"ALTER SEQUENCE G INCREMENT BY 3;"};
        // Start 0 and increment 1 count as the values of a generator that states none, so the long
        // and the short form are equal and nothing is written.
        QTest::newRow("the same, written otherwise") << "CREATE SEQUENCE G START WITH 0 INCREMENT BY 1;"
                                                     << "CREATE GENERATOR G;" << QStringList{};
        // Both sides set the value to 100, which alone would be no difference. The new start,
        // however, is written as a restart, and that moves the value to -9, so SET GENERATOR has
        // to be written again after it to bring back 100.
        QTest::newRow("restart, the value kept")
            << "CREATE SEQUENCE G START WITH 5;\nSET GENERATOR G TO 100;"
            << "CREATE SEQUENCE G START WITH -9;\nSET GENERATOR G TO 100;"
            << QStringList{"ALTER SEQUENCE G RESTART WITH -9;", "SET GENERATOR G TO 100;"};
    }
    void generatorsTakeTheMastersStartAndIncrement()
    {
        QFETCH(QString, target);
        QFETCH(QString, master);
        QFETCH(QStringList, body);
        const ScriptCompareResult result = compare(target, master);
        QCOMPARE(resultBody(result.results), body);
        QCOMPARE(result.warnings, QStringList());
    }

    // Functions and packages pair with their own kind only, a function given its body later by
    // ALTER FUNCTION; those only the target has are dropped, a body with its package. What
    // cannot be paired is named.
    void routinesPairByTheirKind()
    {
        // F_TWICE is both a function and a procedure. The procedure is the same in both scripts
        // and must give no statement, while the function has no partner and goes; pairing by name
        // alone would mix the two. The ALTER of F_NONE and of PK_OTHER has no CREATE before it in
        // the script, so those two cannot be paired.
        const QString routines = QStringLiteral(
            "SET TERM ^ ;\nCREATE FUNCTION F_TWICE (X INTEGER) RETURNS INTEGER AS BEGIN RETURN X * 2; END\n^\n"
            "CREATE PACKAGE PK AS BEGIN END\n^\nCREATE PACKAGE BODY PK AS BEGIN END\n^\n"
            "ALTER FUNCTION F_TWICE (X INTEGER) RETURNS INTEGER AS BEGIN RETURN X + X; END\n^\n"
            "CREATE PROCEDURE F_TWICE AS BEGIN END\n^\nALTER FUNCTION F_NONE RETURNS INTEGER AS BEGIN RETURN 1; END\n^\n"
            "ALTER PACKAGE PK_OTHER AS BEGIN END\n^\nSET TERM ; ^\n");
        const ScriptCompareResult result = compare(routines, QStringLiteral(
            "CREATE TABLE T (ID INTEGER);\nSET TERM ^ ;\nCREATE PROCEDURE F_TWICE AS BEGIN END\n^\nSET TERM ; ^\n"));
        // Just the two objects that cannot be paired are warned about. Dropping F_TWICE and PK
        // gives no warning, unlike a dropped table, which takes rows with it.
        QCOMPARE(result.warnings, (QStringList{"[Warning]: Function F_NONE of the Target script is not compared;",
                                               "[Warning]: Package PK_OTHER of the Target script is not compared;"}));
        const QStringList body = resultBody(result.results);
        // The drops end in ^ because routines are written while that is the terminator. There must
        // be no statement for the package body, as dropping the package removes it too.
        QVERIFY2(body.contains(QLatin1String("DROP FUNCTION F_TWICE^")) && body.contains(QLatin1String("DROP PACKAGE PK^"))
                     && !body.join(u'\n').contains(QLatin1String("PACKAGE BODY"))
                     && !body.join(u'\n').contains(QLatin1String("PROCEDURE")),
                 qPrintable(body.join(u'\n')));
    }

    void terminatorsInTextDoNotEndStatements()
    {
        // A ";" inside a literal or a comment belongs to the statement.
        const ScriptCompareResult result =
            compare(QString(), QStringLiteral("CREATE EXCEPTION E 'a; b' /* c; */;\nCREATE DOMAIN D AS INTEGER;"));
        // The domain comes first although the script creates it last, as the results follow the
        // order of the sections. The comment before the terminator stays part of the exception's
        // statement.
        QCOMPARE(resultBody(result.results),
                 (QStringList{"CREATE DOMAIN D AS INTEGER;", "CREATE EXCEPTION E 'a; b' /* c; */;"}));
        // A statement that ends in a line comment gets its terminator on a line of its own.
        const ScriptCompareResult commented = compare(
            QString(), QStringLiteral("COMMENT ON DOMAIN D IS 'd' -- note\n;\nGRANT SELECT ON T TO PUBLIC -- all\n;"));
        // Written on the same line, the terminator would fall inside the comment and the statement
        // would run on into the next one.
        QCOMPARE(resultBody(commented.results), (QStringList{"COMMENT ON DOMAIN D IS 'd' -- note", ";", "/* Grants: */",
                                                             "GRANT SELECT ON T TO PUBLIC -- all", ";"}));
    }

    void headerTakesTheConfiguredLogin()
    {
        ScriptCompareOptions options;
        options.user = QStringLiteral("ADMIN");
        options.password = QStringLiteral("it's");
        const ScriptCompareResult result = compare(QString(), QString(), options);
        // The login is the third line, after the heading and CONNECT, because neither script
        // states a dialect or a character set; either would put another line before it. The quote
        // in the password is doubled, as in any SQL literal.
        QCOMPARE(result.results.at(2), QStringLiteral("USER 'ADMIN' PASSWORD 'it''s';"));
    }

    void onlyTablesWritesTheTablesSection()
    {
        StepRecorder progress;
        // The target has a table and a grant and the master a domain, but only tables are
        // compared, so the table's drop is the one statement expected.
        const ScriptCompareResult result =
            CompareScriptTexts(QByteArray("CREATE TABLE A (ID INTEGER);\nGRANT SELECT ON A TO PUBLIC;\n"),
                               QByteArray("CREATE DOMAIN D AS INTEGER;\n"), optionsFor(QStringLiteral("tables")), &progress);
        // Compared whole, without resultBody, to show that the kinds not chosen leave no heading
        // behind.
        QCOMPARE(result.results, (QStringList{"/* Place your real USERNAME and PASSWORD below: */", "CONNECT 'target.gdb'",
                                              "USER 'SYSDBA' PASSWORD 'quillborn';", "", "", "/* Tables: */",
                                              "DROP TABLE A;"}));
        // Every step is reported even when its kind is skipped, while a caption is given just for
        // the kinds that run.
        QCOMPARE(progress.steps.size(), ScriptCompareSteps);
        QCOMPARE(progress.captions, QStringList{"Tables"});
    }

    // Two databases differ by independent objects of each kind; the comparison of their
    // extracted scripts names every difference, and its results bring the target up to the
    // master: run by isql-fb, a second extraction compares equal.
    void extractedScriptsBringTheTargetUpToTheMaster()
    {
        // The sides differ by the six places of SharedSchema and in nothing else, which is why a
        // missing fragment below points at one kind.
        testsupport::TempDatabase target(targetSchema());
        QVERIFY2(target.isValid(), qPrintable(target.errorText()));
        testsupport::TempDatabase master(masterSchema());
        QVERIFY2(master.isValid(), qPrintable(master.errorText()));
        // Kept in a variable because the master does not change, so the second comparison can use
        // the same text.
        const QByteArray masterScript = extractScript(master.path());
        const ScriptCompareResult result = CompareScriptTexts(extractScript(target.path()), masterScript, {});
        const QString results = result.results.join(u'\n');
        const QString warnings = result.warnings.join(u'\n');
        // These are fragments and not whole statements. The column's type shows blanks around its
        // brackets and a character set, as the engine writes it from the extracted script. The
        // trigger is written with CREATE OR ALTER, the exception and the procedure with ALTER.
        for (const QString& expected :
             {QStringLiteral("ALTER TABLE ORDERS ADD NOTE VARCHAR ( 100 ) CHARACTER SET UTF8 ;"), QStringLiteral("CREATE GENERATOR S_INVOICES;"),
              QStringLiteral("ALTER EXCEPTION E_FAIL 'Order failed';"), QStringLiteral("CREATE VIEW V_BIG"),
              QStringLiteral("FOREIGN KEY (CUSTOMER_ID) REFERENCES CUSTOMER (ID)"),
              QStringLiteral("ALTER PROCEDURE P_TOTAL"), QStringLiteral("WHERE AMOUNT > 0"),
              QStringLiteral("CREATE OR ALTER TRIGGER T_ORDERS_BI"), QStringLiteral("NEW.AMOUNT = 0")})
            QVERIFY2(results.contains(expected), qPrintable(expected + QStringLiteral(" not in\n") + results));
        // The table is warned about as different although the ALTER TABLE for its new column is
        // written as well.
        QVERIFY2(warnings.contains(QStringLiteral("[Warning]: Table ORDERS has different definition!")),
                 qPrintable(warnings));
        // Everything the target has exists in the master too, so a DROP here would mean that two
        // equal objects were not paired.
        QVERIFY2(!results.contains(QStringLiteral("DROP ")), qPrintable(results));

        // Changes the target database, so everything to be read from its first state has to be
        // done above this line.
        QString error;
        QVERIFY2(runResults(result, target.path(), &error), qPrintable(error));

        const ScriptCompareResult again = CompareScriptTexts(extractScript(target.path()), masterScript, {});
        // The pattern keeps the lines that do not begin with REVOKE or GRANT, as the grants are
        // written out on every comparison. The two headings are all that may remain; any other
        // line is a difference the first run did not settle.
        QCOMPARE(resultBody(again.results).filter(QRegularExpression(QStringLiteral("^(?!(RE)?(VOKE|GRANT) )"))),
                 (QStringList{"/* Revoke: */", "/* Grants: */"}));
        QCOMPARE(again.warnings, QStringList());
    }

    // One kind of difference per row between two databases built from the shared part and their
    // own: the statements the comparison of their extracted scripts writes, run on the target by
    // isql-fb, leave the target's isql-fb -x equal to the master's.
    void resultsMakeTheTargetExtractLikeTheMaster_data()
    {
        QTest::addColumn<QString>("shared");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("master");
        // T has two rows and columns that refuse NULL, so the statements of a row run against
        // stored data and not just an empty table.
        const QString table = QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL, C INTEGER NOT NULL);\n"
                                             "INSERT INTO T VALUES (1, 10);\nINSERT INTO T VALUES (2, 20);\n");
        // One table goes and one comes, and the new one has a type with a character set and one
        // with a scale, which have to come through the extracted script exactly.
        QTest::newRow("tables") << table << "CREATE TABLE OLD_T (X INTEGER);"
                                << "CREATE TABLE NEW_T (ID BIGINT, NAME VARCHAR(20) CHARACTER SET UTF8, AMOUNT NUMERIC(15,2));";
        // T holds two rows, so each added NOT NULL column needs a value for them: N has a default
        // of its own, K has its domain's, and CODE, D, F and NAME have none. NOTE stands before ID
        // in the master, so the added column also has to be moved, as the extract lists columns by
        // position.
        QTest::newRow("columns, NOT NULL on a table with rows")
            << "CREATE DOMAIN D_NAME AS VARCHAR(20);\nCREATE DOMAIN D_CODE AS CHAR(2) DEFAULT 'XX';"
            << "CREATE TABLE T (ID INTEGER);\nINSERT INTO T VALUES (1);\nINSERT INTO T VALUES (2);"
            << "CREATE TABLE T (NOTE VARCHAR(40), ID INTEGER, CODE VARCHAR(10) NOT NULL, N INTEGER DEFAULT 7 NOT NULL,"
               " D DATE NOT NULL, F BOOLEAN NOT NULL, NAME D_NAME NOT NULL, K D_CODE NOT NULL);";
        // The foreign key refers to P (ID), so the primary key has to be added before it. The
        // stored rows fit the keys: the one row of K points at 1, the ID of the one row of P.
        QTest::newRow("primary, unique and foreign keys")
            << "CREATE TABLE P (ID INTEGER NOT NULL, C INTEGER NOT NULL);\nINSERT INTO P VALUES (1, 2);\n"
               "CREATE TABLE K (ID INTEGER, P_ID INTEGER);\nINSERT INTO K VALUES (5, 1);"
            << ""
            << "ALTER TABLE P ADD CONSTRAINT PK_P PRIMARY KEY (ID);\nALTER TABLE P ADD CONSTRAINT UQ_P UNIQUE (C);\n"
               "ALTER TABLE K ADD CONSTRAINT FK_K_P FOREIGN KEY (P_ID) REFERENCES P (ID) ON DELETE CASCADE;";
        QTest::newRow("indices") << table << ""
                                 << "CREATE DESCENDING INDEX IX_T_ID ON T (ID);\nCREATE UNIQUE INDEX UX_T_C ON T (C);";
        // The new view names its column K while the table calls it ID, so the list of names after
        // the view has to be carried over too.
        QTest::newRow("views") << table << "CREATE VIEW V_OLD AS SELECT ID FROM T;"
                               << "CREATE VIEW V_NEW (K) AS SELECT ID FROM T WHERE C > 10;";
        // P_SUM changes its body alone and P_NEW is new, so one comparison writes an ALTER and a
        // CREATE in the same section.
        QTest::newRow("procedures")
            << table
            << "SET TERM ^ ;\nCREATE PROCEDURE P_SUM RETURNS (S INTEGER) AS BEGIN SELECT SUM(ID) FROM T INTO :S; "
               "SUSPEND; END^\nSET TERM ; ^"
            << "SET TERM ^ ;\nCREATE PROCEDURE P_SUM RETURNS (S INTEGER) AS BEGIN SELECT SUM(C) FROM T INTO :S; "
               "SUSPEND; END^\nCREATE PROCEDURE P_NEW (A INTEGER) RETURNS (B INTEGER) AS BEGIN B = A + 1; SUSPEND; "
               "END^\nSET TERM ; ^";
        // T_BI changes, T_OLD goes and T_BU comes, with a position that is not the default.
        QTest::newRow("triggers")
            << table + "CREATE SEQUENCE S_T;"
            << "SET TERM ^ ;\nCREATE TRIGGER T_BI FOR T BEFORE INSERT AS BEGIN NEW.C = 0; END^\n"
               "CREATE TRIGGER T_OLD FOR T AFTER DELETE AS BEGIN END^\nSET TERM ; ^"
            << "SET TERM ^ ;\nCREATE TRIGGER T_BI FOR T BEFORE INSERT AS BEGIN IF (NEW.ID IS NULL) THEN "
               "NEW.ID = NEXT VALUE FOR S_T; END^\nCREATE TRIGGER T_BU FOR T ACTIVE BEFORE UPDATE POSITION 5 AS "
               "BEGIN NEW.C = OLD.C; END^\nSET TERM ; ^";
        // PUBLIC keeps SELECT on T and loses the option. CLERK's two privileges are the same on
        // both sides and must survive. USER1 exchanges INSERT for SELECT, and USER2 exchanges
        // SELECT for a role, so revokes and grants for one grantee have to work side by side.
        QTest::newRow("grants, with and without their option")
            << table + "CREATE TABLE U (ID INTEGER);\nCREATE ROLE CLERK;"
            << "GRANT SELECT ON T TO PUBLIC WITH GRANT OPTION;\nGRANT DELETE, UPDATE ON T TO CLERK WITH GRANT OPTION;\n"
               "GRANT INSERT ON U TO USER1 WITH GRANT OPTION;\nGRANT SELECT ON U TO USER2;"
            << "GRANT SELECT ON T TO PUBLIC;\nGRANT DELETE, UPDATE ON T TO CLERK WITH GRANT OPTION;\n"
               "GRANT SELECT ON U TO USER1;\nGRANT CLERK TO USER2;";
        addGrantAndSequenceRows();
        // Orders the layout of kinds cannot run: each is written in the order the server takes.
        QTest::newRow("a table dropped with its trigger")
            << table
            << "CREATE TABLE GONE (ID INTEGER, N INTEGER);\nSET TERM ^ ;\nCREATE TRIGGER GONE_BI FOR GONE BEFORE INSERT AS "
               "BEGIN NEW.N = 1; END^\nSET TERM ; ^"
            << "";
        // Each object here is held by the next: V_ON_V uses V_GONE, that uses T_GONE, and that
        // uses D_GONE. The drops have to run in exactly that order, from the outer view down to
        // the domain.
        QTest::newRow("a domain used by a dropped table, a view over that table")
            << table
            << "CREATE DOMAIN D_GONE AS INTEGER;\nCREATE TABLE T_GONE (ID INTEGER, A D_GONE);\n"
               "CREATE VIEW V_GONE AS SELECT A FROM T_GONE;\nCREATE VIEW V_ON_V AS SELECT A FROM V_GONE;"
            << "";
        // Procedures usually follow views in the results, but this view reads from a procedure and
        // can be created only after it.
        QTest::newRow("a view over a new procedure")
            << table << ""
            << "SET TERM ^ ;\nCREATE PROCEDURE P_NEW RETURNS (N INTEGER) AS BEGIN FOR SELECT ID FROM T INTO :N DO "
               "SUSPEND; END^\nSET TERM ; ^\nCREATE VIEW V_NEW (N) AS SELECT N FROM P_NEW;";
        // P_A and P_B call each other, so neither can be created whole first. One has to come as a
        // stub, then the other in full, then the first one's real body by ALTER, and the view
        // last.
        QTest::newRow("new procedures that call each other, and a view over one")
            << table << ""
            << "SET TERM ^ ;\nCREATE PROCEDURE P_A (I INTEGER) RETURNS (N INTEGER) AS BEGIN SUSPEND; END^\n"
               "CREATE PROCEDURE P_B (I INTEGER) RETURNS (N INTEGER) AS BEGIN N = I; IF (I > 0) THEN "
               "SELECT N FROM P_A(:I - 1) INTO :N; SUSPEND; END^\n"
               "ALTER PROCEDURE P_A (I INTEGER) RETURNS (N INTEGER) AS BEGIN N = I; IF (I > 0) THEN "
               "SELECT N FROM P_B(:I - 1) INTO :N; SUSPEND; END^\nSET TERM ; ^\n"
               "CREATE VIEW V_AB (N) AS SELECT N FROM P_B(3);";
        // The procedure has to get its new body before T_OLD is dropped, and the trigger its new
        // one before E_OLD, as the server keeps an object that something still uses.
        QTest::newRow("a procedure that stops using a dropped table, a trigger that stops raising a dropped exception")
            << table + "CREATE EXCEPTION E_KEPT 'kept';"
            << "CREATE TABLE T_OLD (ID INTEGER);\nCREATE EXCEPTION E_OLD 'old';\nSET TERM ^ ;\n"
               "CREATE PROCEDURE P_COUNT RETURNS (N INTEGER) AS BEGIN SELECT COUNT(*) FROM T_OLD INTO :N; SUSPEND; END^\n"
               "CREATE TRIGGER T_BU FOR T BEFORE UPDATE AS BEGIN IF (NEW.C < 0) THEN EXCEPTION E_OLD; END^\nSET TERM ; ^"
            << "SET TERM ^ ;\nCREATE PROCEDURE P_COUNT RETURNS (N INTEGER) AS BEGIN SELECT COUNT(*) FROM T INTO :N; "
               "SUSPEND; END^\nCREATE TRIGGER T_BU FOR T BEFORE UPDATE AS BEGIN IF (NEW.C < 0) THEN EXCEPTION E_KEPT; "
               "END^\nSET TERM ; ^";
        // A chain the other way round: the domain, then the table with a column of it, then the
        // view over the table, and then the new body of P_USE, which counts the view's rows.
        QTest::newRow("a new table a new view and a changed procedure use, with a new domain")
            << table
            << "SET TERM ^ ;\nCREATE PROCEDURE P_USE RETURNS (N INTEGER) AS BEGIN N = 0; SUSPEND; END^\nSET TERM ; ^"
            << "CREATE DOMAIN D_NEW AS VARCHAR(8);\nCREATE TABLE T_NEW (ID INTEGER, S D_NEW);\n"
               "CREATE VIEW V_NEW (ID) AS SELECT ID FROM T_NEW;\nSET TERM ^ ;\n"
               "CREATE PROCEDURE P_USE RETURNS (N INTEGER) AS BEGIN SELECT COUNT(*) FROM V_NEW INTO :N; SUSPEND; END^\n"
               "SET TERM ; ^";
        // P_TOP exists in both and is altered, but its new body calls P_BASE, so the creation has
        // to come before the alteration although P_TOP stands earlier in the target.
        QTest::newRow("an altered procedure that calls a new one")
            << QStringLiteral("CREATE TABLE T (ID INTEGER, C INTEGER);")
            << "SET TERM ^ ;\nCREATE PROCEDURE P_TOP RETURNS (N INTEGER) AS BEGIN N = 1; SUSPEND; END^\nSET TERM ; ^"
            << "SET TERM ^ ;\nCREATE PROCEDURE P_BASE (I INTEGER) RETURNS (Y INTEGER) AS BEGIN Y = I; SUSPEND; END^\n"
               "CREATE PROCEDURE P_TOP RETURNS (N INTEGER) AS BEGIN FOR SELECT Y FROM P_BASE(2) INTO :N DO SUSPEND; "
               "END^\nSET TERM ; ^";
        addFunctionAndPackageRows();
        // Each of these kinds gains an object, and domains and exceptions lose one too. The new
        // domain carries a default, NOT NULL and a check together, since the three have an order
        // of their own in the statement. E_FAIL is the same on both sides and must give nothing.
        QTest::newRow("domains, sequences and exceptions")
            << "CREATE EXCEPTION E_FAIL 'Failed';"
            << "CREATE DOMAIN D_OLD AS INTEGER;\nCREATE EXCEPTION E_GONE 'gone';"
            << "CREATE DOMAIN D_NEW AS VARCHAR(5) DEFAULT 'x' NOT NULL CHECK (VALUE <> '');\nCREATE SEQUENCE S_NEW;\n"
               "CREATE EXCEPTION E_NEW 'new';";
    }

    void resultsMakeTheTargetExtractLikeTheMaster()
    {
        QFETCH(QString, shared);
        QFETCH(QString, target);
        QFETCH(QString, master);
        // No table is named, so the count of its rows is skipped.
        bringsTheTargetToTheMaster(shared, target, master, QString());
    }

    // Names that read as statements, end comments or hold line breaks reach every statement of
    // the results whole, as our extractor writes them: run on the target by isql-fb the results
    // run nothing of the names, the table they aim at keeps its row, and the target's isql-fb -x
    // equals the master's.
    void namesInTheScriptsRunNothing_data()
    {
        QTest::addColumn<QString>("shared");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("master");
        QTest::addColumn<QString>("keptTable");
        // The \n in the name is a real line feed by the time the SQL is run. If the comparison
        // split the grant there, or ended the domain's statement at the semicolon inside its name,
        // the DELETE would become a statement of its own and empty KEEP_ME.
        QTest::newRow("a grant to a trigger with a line feed, a domain with a statement")
            << "CREATE TABLE KEEP_ME (ID INTEGER);\nINSERT INTO KEEP_ME VALUES (1);\nSET TERM ^ ;\n"
               "CREATE TRIGGER \"tr\nx\" FOR KEEP_ME BEFORE INSERT AS BEGIN END^\nSET TERM ; ^\n"
               "GRANT SELECT ON KEEP_ME TO TRIGGER \"tr\nx\";"
            << "" << "CREATE DOMAIN \"a; DELETE FROM KEEP_ME; --\" AS INTEGER;" << "KEEP_ME";
        // The shared part comes from HostileNames.h and the rows' own names aim at EVT. The names
        // hold semicolons, both ends of a block comment, a quote and line breaks. The exception
        // exists on both sides under one name, and its texts differ by a single line feed, so
        // folding line breaks would lose the difference. The UPDATE on one column loses just its
        // option.
        QTest::newRow("every kind, and differences of each")
            << QString::fromUtf8(testsupport::HostileObjects) + QString::fromUtf8(testsupport::HostileExtras)
            << "GRANT DELETE ON EVT TO TRIGGER \"tc--\n/* ^\";\nGRANT \"r*/ DROP TABLE EVT; /*\" TO \"u\nDELETE FROM EVT;\";\n"
               "GRANT UPDATE (\"line\nbreak;\") ON \"t*/ DROP TABLE EVT; /*\" TO \"u' TO x\" WITH GRANT OPTION;\n"
               "CREATE EXCEPTION \"x\n; DELETE FROM EVT;\" 'it''s\n; DELETE FROM EVT; --';"
            << "CREATE DOMAIN \"a; DELETE FROM EVT; --\" AS INTEGER DEFAULT 0 -- zero\n CHECK (VALUE >= 0);\n"
               "CREATE SEQUENCE \"g;\nDELETE FROM EVT\" START WITH 5;\n"
               "CREATE EXCEPTION \"x\n; DELETE FROM EVT;\" 'it''s\n\n; DELETE FROM EVT; --';\n"
               "GRANT UPDATE (\"line\nbreak;\") ON \"t*/ DROP TABLE EVT; /*\" TO \"u' TO x\";"
            << "EVT";
    }
    void namesInTheScriptsRunNothing()
    {
        QFETCH(QString, shared);
        QFETCH(QString, target);
        QFETCH(QString, master);
        QFETCH(QString, keptTable);
        bringsTheTargetToTheMaster(shared, target, master, keptTable);
    }

    // The same with the scripts isql-fb -x writes, which add domain checks by ALTER DOMAIN, table
    // keys and checks by ALTER TABLE after the tables, and roles and descriptions after the
    // grants: every difference becomes statements, and compared again nothing differs.
    void isqlScriptsBringTheTargetUpToTheMaster_data()
    {
        QTest::addColumn<QString>("shared");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("master");
        const QString domains = QStringLiteral("CREATE DOMAIN D_A AS INTEGER;\nCREATE DOMAIN D_B AS INTEGER;\n"
                                               "CREATE DOMAIN \"D \"\"q\"\" */\" AS VARCHAR(5);\nCREATE DOMAIN D_C AS INTEGER;");
        // One domain for each outcome: the check of D_A changes, that of D_B goes, and the other
        // two gain one. The new check of the quoted domain compares with a text that holds two
        // hyphens and a quote, which must not be read as a comment or as the end of the text.
        QTest::newRow("domain checks")
            << domains
            << "ALTER DOMAIN D_A ADD CHECK (VALUE > 0);\nALTER DOMAIN D_B ADD CHECK (VALUE < 9);"
            << "ALTER DOMAIN D_A ADD CHECK (VALUE >= 0);\nALTER DOMAIN \"D \"\"q\"\" */\" ADD CHECK (VALUE <> '--''x');"
               "\nALTER DOMAIN D_C ADD CHECK (VALUE IS NOT NULL);";
        const QString tables = QStringLiteral("CREATE TABLE P (ID INTEGER NOT NULL, C INTEGER NOT NULL, CONSTRAINT PK_P PRIMARY KEY (ID));\n"
                                              "CREATE TABLE \"K \"\"1\"\"\" (ID INTEGER NOT NULL, P_ID INTEGER);");
        // CK_P and the foreign key keep their names and change their rule, so the old constraint
        // has to be dropped before the new one can take the name. CK_OLD is dropped and CK_NEW is
        // added.
        QTest::newRow("table keys and checks")
            << tables
            << "ALTER TABLE P ADD CONSTRAINT CK_P CHECK (C > 0);\nALTER TABLE P ADD CONSTRAINT CK_OLD CHECK (C < 100);\n"
               "ALTER TABLE \"K \"\"1\"\"\" ADD CONSTRAINT \"Fk \"\"k\"\"\" FOREIGN KEY (P_ID) REFERENCES P (ID);"
            << "ALTER TABLE P ADD CONSTRAINT CK_P CHECK (C >= 0);\nALTER TABLE P ADD CONSTRAINT CK_NEW CHECK (C <> 5);\n"
               "ALTER TABLE \"K \"\"1\"\"\" ADD CONSTRAINT \"Fk \"\"k\"\"\" FOREIGN KEY (P_ID) REFERENCES P (ID) ON DELETE CASCADE;";
        const QString described = QString::fromUtf8("CREATE TABLE \"T \"\"q\"\" ;--\" (\"C\xce\xbb\" INTEGER, N INTEGER);\n"
                                                    "CREATE DOMAIN D_X AS INTEGER;\nCREATE SEQUENCE S_X;\n"
                                                    "CREATE EXCEPTION E_X 'x';\nCREATE ROLE R_KEPT;");
        // The table's description changes, those of column N and of the database have to be taken
        // away, the one on D_X is equal and stays, and the rest are new. The new table description
        // runs over two lines and holds a quote, the end of a block comment and what looks like a
        // line comment.
        QTest::newRow("descriptions")
            << described
            << QString::fromUtf8("COMMENT ON TABLE \"T \"\"q\"\" ;--\" IS 'old';\nCOMMENT ON COLUMN \"T \"\"q\"\" ;--\".N IS 'gone';\n"
                                 "COMMENT ON DOMAIN D_X IS 'same';\nCOMMENT ON DATABASE IS 'db';")
            << QString::fromUtf8("COMMENT ON TABLE \"T \"\"q\"\" ;--\" IS 'it''s */ new\n--line\xd0\x96';\n"
                                 "COMMENT ON COLUMN \"T \"\"q\"\" ;--\".\"C\xce\xbb\" IS '\xe6\xbc\xa2';\n"
                                 "COMMENT ON DOMAIN D_X IS 'same';\nCOMMENT ON SEQUENCE S_X IS 's';\n"
                                 "COMMENT ON EXCEPTION E_X IS 'e';\nCOMMENT ON ROLE R_KEPT IS 'r';");
        // The same rows as in resultsMakeTheTargetExtractLikeTheMaster, this time from the scripts
        // isql-fb writes, whose statements stand in another order and wording.
        addGrantAndSequenceRows();
        // Puts removal and creation into one run: the view and the trigger have to go before
        // T_GONE, the table before its domain, and P_NEW has to come before the view that reads
        // from it.
        QTest::newRow("drops and creates in the order the server takes")
            << QStringLiteral("CREATE TABLE T (ID INTEGER, C INTEGER);")
            << "CREATE DOMAIN D_GONE AS INTEGER;\nCREATE TABLE T_GONE (ID INTEGER, A D_GONE);\n"
               "CREATE VIEW V_GONE AS SELECT A FROM T_GONE;\nSET TERM ^ ;\n"
               "CREATE TRIGGER T_GONE_BI FOR T_GONE BEFORE INSERT AS BEGIN NEW.A = 1; END^\nSET TERM ; ^"
            << "SET TERM ^ ;\nCREATE PROCEDURE P_NEW RETURNS (N INTEGER) AS BEGIN FOR SELECT ID FROM T INTO :N DO "
               "SUSPEND; END^\nSET TERM ; ^\nCREATE VIEW V_NEW (N) AS SELECT N FROM P_NEW;";
        QTest::newRow("an altered procedure that calls a new one")
            << QStringLiteral("CREATE TABLE T (ID INTEGER, C INTEGER);")
            << "SET TERM ^ ;\nCREATE PROCEDURE P_TOP RETURNS (N INTEGER) AS BEGIN N = 1; SUSPEND; END^\nSET TERM ; ^"
            << "SET TERM ^ ;\nCREATE PROCEDURE P_BASE (I INTEGER) RETURNS (Y INTEGER) AS BEGIN Y = I; SUSPEND; END^\n"
               "CREATE PROCEDURE P_TOP RETURNS (N INTEGER) AS BEGIN FOR SELECT Y FROM P_BASE(2) INTO :N DO SUSPEND; "
               "END^\nSET TERM ; ^";
        addFunctionAndPackageRows();
        // R_OLD goes, the role with quotes in its name comes, and R_BOTH has to stay with its
        // grant.
        QTest::newRow("roles") << QStringLiteral("CREATE TABLE T (ID INTEGER);")
                               << "CREATE ROLE R_OLD;\nCREATE ROLE R_BOTH;\nGRANT SELECT ON T TO R_BOTH;"
                               << "CREATE ROLE \"R \"\"new\"\"\";\nCREATE ROLE R_BOTH;\nGRANT SELECT ON T TO R_BOTH;";
    }

    void isqlScriptsBringTheTargetUpToTheMaster()
    {
        QFETCH(QString, shared);
        QFETCH(QString, target);
        QFETCH(QString, master);
        testsupport::TempDatabase targetDatabase(shared + QStringLiteral("\nCOMMIT;\n") + target);
        QVERIFY2(targetDatabase.isValid(), qPrintable(targetDatabase.errorText()));
        testsupport::TempDatabase masterDatabase(shared + QStringLiteral("\nCOMMIT;\n") + master);
        QVERIFY2(masterDatabase.isValid(), qPrintable(masterDatabase.errorText()));
        // The output of isql-fb with its lines joined again. The lines naming the database file
        // are already gone, so the comparison does not see them.
        const auto script = [](const testsupport::TempDatabase& database) {
            return isqlExtract(database.path()).join(u'\n').toUtf8();
        };
        const QByteArray masterScript = script(masterDatabase);
        // Target first, then master, with every kind and the grants.
        const ScriptCompareResult result = CompareScriptTexts(script(targetDatabase), masterScript, {});
        // Nothing is left only warned about; a dropped table is named for the rows it takes.
        const QStringList warned = QStringList(result.warnings).filter(
            QRegularExpression(QStringLiteral("^(?!\\[Warning\\]: DROP TABLE \\S+ removes the table with every row)")));
        // A warning usually means a difference that was left alone, and here none may be. The
        // pattern lets one sort through, and only for a table name without blanks, which the
        // dropped tables in these rows have.
        QVERIFY2(warned.isEmpty(), qPrintable(warned.join(u'\n')));
        QString error;
        QVERIFY2(runResults(result, targetDatabase.path(), &error), qPrintable(error));
        // Read from the server and not from the results, so a statement that ran without doing its
        // work is found.
        QCOMPARE(isqlExtract(targetDatabase.path()), isqlExtract(masterDatabase.path()));
        const ScriptCompareResult again = CompareScriptTexts(script(targetDatabase), masterScript, {});
        // Besides the GRANT and REVOKE lines the pattern drops their two headings, so nothing at
        // all may remain.
        QCOMPARE(resultBody(again.results)
                     .filter(QRegularExpression(QStringLiteral("^(?!(RE)?(VOKE|GRANT) |/\\* (Revoke|Grants): \\*/)"))),
                 QStringList());
        QCOMPARE(again.warnings, QStringList());
    }

    // A column whose type the master widens is changed in place, its values kept, and the target
    // then extracts as the master does; a change the server may refuse or that may lose values,
    // and a column only the target has, are left as they are and named.
    void columnTypesChangeInPlace_data()
    {
        // An empty warning means the change is made without comment, and then the target has to
        // reach the master whatever reached says. With a warning, reached tells whether the change
        // was made all the same. The two domain columns stay empty in rows that need no domain.
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("master");
        QTest::addColumn<QString>("warning");
        // Domains each side defines first; whether the target reaches the master's definition
        // although a warning is given.
        QTest::addColumn<QString>("targetDomains");
        QTest::addColumn<QString>("masterDomains");
        QTest::addColumn<bool>("reached");
        QTest::newRow("longer varchar") << "ID INTEGER NOT NULL, NAME VARCHAR(10)" << "ID INTEGER NOT NULL, NAME VARCHAR(20)"
                                        << QString() << QString() << QString() << false;
        // Three safe directions in one table: SMALLINT to INTEGER, INTEGER to BIGINT, and CHAR to
        // a longer VARCHAR. The CHAR pads its value with blanks, which is why the test trims the
        // name it reads back.
        QTest::newRow("wider integers, char to varchar")
            << "ID SMALLINT, N INTEGER, NAME CHAR(10)" << "ID INTEGER, N BIGINT, NAME VARCHAR(12)" << QString() << QString() << QString() << false;
        // The character set and collation are the same on both sides, so the new length must not
        // cost the column its collation.
        QTest::newRow("longer varchar keeping its collation")
            << "ID INTEGER, NAME VARCHAR(10) CHARACTER SET WIN1251 COLLATE PXW_CYRL"
            << "ID INTEGER, NAME VARCHAR(20) CHARACTER SET WIN1251 COLLATE PXW_CYRL" << QString() << QString() << QString() << false;
        // The blank and the doubled quote belong to the names, so a column definition must not be
        // cut at its first blank. The column "my b" is new and stands before one that both have,
        // so it also has to be put in its place.
        QTest::newRow("quoted names with blanks, one only in the master")
            << "ID INTEGER, \"my a\" INTEGER, \"my \"\"c\" SMALLINT, NAME VARCHAR(10)"
            << "ID INTEGER, \"my a\" INTEGER, \"my b\" INTEGER, \"my \"\"c\" INTEGER, NAME VARCHAR(20)" << QString() << QString() << QString() << false;
        // The warning quotes the name as the script writes it, and the types with blanks between
        // their parts.
        QTest::newRow("quoted name with a blank, shorter")
            << "ID INTEGER, \"my name\" VARCHAR(20), NAME VARCHAR(10)" << "ID INTEGER, \"my name\" VARCHAR(10), NAME VARCHAR(10)"
            << "[Warning]: The type of column A.\"my name\" is not changed from VARCHAR ( 20 ) to VARCHAR ( 10 ): the "
               "server may refuse the change or lose values;" << QString() << QString() << false;
        // The stored text keepme would fit into 10 characters, but the comparison sees just the
        // two scripts and not the rows, so it goes by the types alone.
        QTest::newRow("shorter varchar") << "ID INTEGER, NAME VARCHAR(20)" << "ID INTEGER, NAME VARCHAR(10)"
                                         << "[Warning]: The type of column A.NAME is not changed from VARCHAR ( 20 ) to "
                                            "VARCHAR ( 10 ): the server may refuse the change or lose values;" << QString() << QString() << false;
        QTest::newRow("varchar to integer") << "ID INTEGER, NAME VARCHAR(10)" << "ID INTEGER, NAME INTEGER"
                                            << "[Warning]: The type of column A.NAME is not changed from VARCHAR ( 10 ) "
                                               "to INTEGER: the server may refuse the change or lose values;" << QString() << QString() << false;
        // Other differences of a column both have.
        QTest::newRow("defaults set, changed and dropped, NOT NULL dropped")
            << "ID INTEGER NOT NULL, NAME VARCHAR(10) DEFAULT 'a', N INTEGER, M INTEGER DEFAULT 5, K INTEGER DEFAULT 0 NOT NULL"
            << "ID INTEGER NOT NULL, NAME VARCHAR(10) DEFAULT 'it''s', N INTEGER DEFAULT 7, M INTEGER, K INTEGER DEFAULT 0"
            << QString() << QString() << QString() << true;
        // The inserted row gives no value for N, so it holds NULL. It gets 0, and since stored
        // data is changed that is warned about, although the target does reach the master's
        // definition.
        QTest::newRow("NOT NULL set once the target's NULLs are filled")
            << "ID INTEGER, NAME VARCHAR(10), N INTEGER" << "ID INTEGER, NAME VARCHAR(10), N INTEGER NOT NULL"
            << "[Warning]: NOT NULL column A.N gets 0 in the target's rows that hold NULL in it, before its NOT NULL;"
            << QString() << QString() << true;
        // The domain does not exist in the target yet, so it has to be created before the column
        // can take it.
        QTest::newRow("a domain of the same type, new in the master")
            << "ID INTEGER, NAME VARCHAR(10)" << "ID INTEGER, NAME D_NAME" << QString() << QString()
            << "CREATE DOMAIN D_NAME AS VARCHAR(10);\n" << true;
        // Both sides name a domain for the column, so the lengths to compare, 10 and 30, stand in
        // the domains' definitions and not in the table's.
        QTest::newRow("a wider domain, from another domain")
            << "ID INTEGER, NAME D_SHORT" << "ID INTEGER, NAME D_LONG" << QString() << "CREATE DOMAIN D_SHORT AS VARCHAR(10);\n"
            << "CREATE DOMAIN D_SHORT AS VARCHAR(10);\nCREATE DOMAIN D_LONG AS VARCHAR(30);\n" << true;
        // The domain allows 5 characters and the stored text keepme has 6. The test for a shorter
        // type has to look through the domain's name to find this out.
        QTest::newRow("a narrower domain")
            << "ID INTEGER, NAME VARCHAR(10)" << "ID INTEGER, NAME D_TINY"
            << "[Warning]: Column A.NAME: its type is not changed from VARCHAR ( 10 ) to D_TINY: the server may refuse "
               "the change or lose values;"
            << QString() << "CREATE DOMAIN D_TINY AS VARCHAR(5);\n" << false;
        // A domain of the same type still holds the values to its own rules, which the stored
        // values were never checked against: the column stays as it is, and it is said why.
        QTest::newRow("a domain whose CHECK the values break")
            << "ID INTEGER, NAME VARCHAR(10)" << "ID INTEGER, NAME D_CK"
            << "[Warning]: Column A.NAME: its type is not changed from VARCHAR ( 10 ) to D_CK: the values it holds are "
               "not checked against the domain's CHECK;"
            << QString() << "CREATE DOMAIN D_CK AS VARCHAR(10) CHECK (VALUE <> 'keepme');\n" << false;
        // N is NULL in the one row, so the domain's NOT NULL would not hold for it. Unlike a plain
        // NOT NULL on the column, this one is not met by filling in a value.
        QTest::newRow("a NOT NULL domain for a column holding NULL")
            << "ID INTEGER, NAME VARCHAR(10), N INTEGER" << "ID INTEGER, NAME VARCHAR(10), N D_NN"
            << "[Warning]: Column A.N: its type is not changed from INTEGER to D_NN: the values it holds are not checked "
               "against the domain's NOT NULL;"
            << QString() << "CREATE DOMAIN D_NN AS INTEGER NOT NULL;\n" << false;
        // The type and character set agree and the collation alone differs, which is enough to
        // leave the column as it is.
        QTest::newRow("a domain of another collation")
            << "ID INTEGER, NAME VARCHAR(10), Q VARCHAR(10) CHARACTER SET WIN1251"
            << "ID INTEGER, NAME VARCHAR(10), Q D_CYRL"
            << "[Warning]: Column A.Q: its type is not changed from VARCHAR ( 10 ) CHARACTER SET WIN1251 to D_CYRL: the "
               "values it holds are not checked against the domain's COLLATE PXW_CYRL;"
            << QString() << "CREATE DOMAIN D_CYRL AS VARCHAR(10) CHARACTER SET WIN1251 COLLATE PXW_CYRL;\n" << false;
        // The scale is the same and the precision grows, but a numeric whose precision differs is
        // left alone in this direction too.
        QTest::newRow("a numeric's precision")
            << "ID INTEGER, NAME VARCHAR(10), P NUMERIC(9,2)" << "ID INTEGER, NAME VARCHAR(10), P NUMERIC(18,2)"
            << "[Warning]: Column A.P: its type is not changed from NUMERIC ( 9 , 2 ) to NUMERIC ( 18 , 2 ): the server "
               "may refuse the change or lose values;"
            << QString() << QString() << false;
        // Here the types themselves are equal, so the warning speaks of the collation and not of a
        // type.
        QTest::newRow("a column's collation")
            << "ID INTEGER, NAME VARCHAR(10), Q VARCHAR(10) CHARACTER SET WIN1251 COLLATE WIN1251"
            << "ID INTEGER, NAME VARCHAR(10), Q VARCHAR(10) CHARACTER SET WIN1251 COLLATE PXW_CYRL"
            << "[Warning]: Column A.Q: COLLATE PXW_CYRL is not added to it;" << QString() << QString()
            << false;
        // Dropping the column would lose stored values, so the definitions stay different and the
        // warning says so.
        QTest::newRow("column only in the target") << "ID INTEGER, NAME VARCHAR(10), GONE INTEGER"
                                                   << "ID INTEGER, NAME VARCHAR(10)"
                                                   << "[Warning]: Column A.GONE is only in the target: it is not "
                                                      "dropped, which would remove its values;" << QString() << QString() << false;
    }
    void columnTypesChangeInPlace()
    {
        QFETCH(QString, target);
        QFETCH(QString, master);
        QFETCH(QString, warning);
        QFETCH(QString, targetDomains);
        QFETCH(QString, masterDomains);
        QFETCH(bool, reached);
        // The INSERT names just ID and NAME, so both have to be in each row's target definition,
        // and any further column gets its default or NULL.
        testsupport::TempDatabase targetDatabase(targetDomains
                                                 + QStringLiteral("CREATE TABLE A (%1);\nCOMMIT;\n"
                                                                  "INSERT INTO A (ID, NAME) VALUES (1, 'keepme');\nCOMMIT;\n")
                                                       .arg(target));
        QVERIFY2(targetDatabase.isValid(), qPrintable(targetDatabase.errorText()));
        testsupport::TempDatabase masterDatabase(masterDomains + QStringLiteral("CREATE TABLE A (%1);\n").arg(master));
        QVERIFY2(masterDatabase.isValid(), qPrintable(masterDatabase.errorText()));
        // Domains are compared only in the rows where the master has some. In the others the
        // options narrow the run to the tables, so nothing else can add statements or warnings.
        const ScriptCompareResult result =
            CompareScriptTexts(isqlExtract(targetDatabase.path()).join(u'\n').toUtf8(),
                               isqlExtract(masterDatabase.path()).join(u'\n').toUtf8(),
                               optionsFor(masterDomains.isEmpty() ? QStringLiteral("tables") : QStringLiteral("domains,tables")));
        QString error;
        QVERIFY2(runResults(result, targetDatabase.path(), &error), qPrintable(error));
        QString rows;
        // SET LIST ON prints each column as its name and value on a line of their own, which
        // simplified() then folds to ID 1 KEPT keepme. The check holds for each row of the test,
        // also where the column's type was changed.
        QVERIFY2(testsupport::TempDatabase::runIsql(QStringList{QStringLiteral("-q")}
                                                        + testsupport::TempDatabase::isqlLogin(targetDatabase.path()),
                                                    QStringLiteral("SET LIST ON;\nSELECT ID, TRIM(NAME) AS KEPT FROM A;\n"),
                                                    &rows, &error),
                 qPrintable(error));
        QCOMPARE(rows.simplified(), QStringLiteral("ID 1 KEPT keepme"));
        if (!warning.isEmpty())
            QVERIFY2(result.warnings.contains(warning), qPrintable(result.warnings.join(u'\n')));
        // Either the target now extracts as the master does, or the change was declined. In the
        // second case no statement in the results may hold the word TYPE, so the warning is not
        // merely given beside a change that was made after all.
        if (warning.isEmpty() || reached)
            QCOMPARE(isqlExtract(targetDatabase.path()), isqlExtract(masterDatabase.path()));
        else
            QVERIFY2(resultBody(result.results).filter(QStringLiteral(" TYPE ")).isEmpty(),
                     qPrintable(result.results.join(u'\n')));
    }

    // NOT NULL set on a column whose target rows hold NULL: the NULLs get the master's DEFAULT, or
    // the type's value where nothing else holds the column; where a CHECK (its own or its
    // domain's), a UNIQUE, PRIMARY KEY or FOREIGN KEY could refuse the one value every row would
    // get, nothing is filled, the column stays nullable and it is said why. The results run
    // whole in either dialect.
    void notNullFillsOnlyWhatTheColumnsRulesAccept_data()
    {
        // The target and master columns are the text between the brackets of CREATE TABLE A. C
        // holds NULL in both stored rows, and the expected values show whether it was filled with
        // one value for both or left as it was.
        QTest::addColumn<int>("dialect");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("master");
        QTest::addColumn<QString>("warning");
        // The column's values in the two rows afterwards ("<null>" for NULL).
        QTest::addColumn<QString>("values");
        // Each case runs in dialect 3 and in dialect 1, because the statements that fill the NULLs
        // have to be accepted in either.
        for (const int dialect : {3, 1}) {
            // Puts the dialect into the row's name, which keeps the names apart, and streams it as
            // the first column; the caller streams the rest. It returns an address because a
            // lambda with a deduced return type would drop the reference and try to copy the row,
            // which QTestData forbids. Qt Test owns the row, so the address stays good.
            const auto row = [dialect](const char* name) {
                return &(QTest::newRow(qPrintable(QStringLiteral("%1, dialect %2").arg(QLatin1String(name)).arg(dialect)))
                         << dialect);
            };
            *row("the master's default") << "ID INTEGER, C INTEGER" << "ID INTEGER, C INTEGER DEFAULT 7 NOT NULL"
                                         << "[Warning]: NOT NULL column A.C gets 7 in the target's rows that hold NULL in it, before its NOT NULL;"
                                         << "7 7";
            *row("a default text") << "ID INTEGER, C VARCHAR(5)" << "ID INTEGER, C VARCHAR(5) DEFAULT 'x''y' NOT NULL"
                                   << "[Warning]: NOT NULL column A.C gets 'x''y' in the target's rows that hold NULL in it, before its NOT NULL;"
                                   << "x'y x'y";
            *row("its CHECK") << "ID INTEGER, C INTEGER CHECK (C > 0)" << "ID INTEGER, C INTEGER NOT NULL CHECK (C > 0)"
                              << "[Warning]: Column A.C: its NOT NULL is not set and the target's NULLs in it are not "
                                 "filled: a CHECK holds it;"
                              << "<null> <null>";
            *row("its domain's CHECK") << "ID INTEGER, C D_POS" << "ID INTEGER, C D_POS NOT NULL"
                                       << "[Warning]: Column A.C: its NOT NULL is not set and the target's NULLs in it "
                                          "are not filled: its domain's CHECK holds it;"
                                       << "<null> <null>";
            *row("a UNIQUE") << "ID INTEGER, C VARCHAR(5) UNIQUE" << "ID INTEGER, C VARCHAR(5) NOT NULL UNIQUE"
                             << "[Warning]: Column A.C: its NOT NULL is not set and the target's NULLs in it are not "
                                "filled: a UNIQUE holds it;"
                             << "<null> <null>";
            *row("a FOREIGN KEY") << "ID INTEGER, C INTEGER REFERENCES P (ID)"
                                  << "ID INTEGER, C INTEGER NOT NULL REFERENCES P (ID)"
                                  << "[Warning]: Column A.C: its NOT NULL is not set and the target's NULLs in it are "
                                     "not filled: a FOREIGN KEY holds it;"
                                  << "<null> <null>";
            *row("an added column with a CHECK") << "ID INTEGER" << "ID INTEGER, C INTEGER NOT NULL CHECK (C > 0)"
                                                 << "[Warning]: Column A.C: its NOT NULL is not set and the target's "
                                                    "NULLs in it are not filled: a CHECK holds it;"
                                                 << "<null> <null>";
        }
    }
    void notNullFillsOnlyWhatTheColumnsRulesAccept()
    {
        QFETCH(int, dialect);
        QFETCH(QString, target);
        QFETCH(QString, master);
        QFETCH(QString, warning);
        QFETCH(QString, values);
        // P stays empty, so a foreign key to it could accept no value at all but NULL. D_POS wants
        // more than 0, which the 0 an integer would otherwise be filled with does not meet.
        const QString shared = QStringLiteral("CREATE TABLE P (ID INTEGER NOT NULL PRIMARY KEY);\n"
                                              "CREATE DOMAIN D_POS AS INTEGER CHECK (VALUE > 0);\nCOMMIT;\n");
        // Both rows leave C out, so it is NULL in them unless it has a default. Two rows are
        // needed for the UNIQUE case, since one fill value would then appear twice.
        testsupport::TempDatabase targetDatabase(
            shared + QStringLiteral("CREATE TABLE A (%1);\nCOMMIT;\nINSERT INTO A (ID) VALUES (1);\n"
                                    "INSERT INTO A (ID) VALUES (2);\nCOMMIT;\n").arg(target),
            QStringLiteral("UTF8"), 8192, dialect);
        QVERIFY2(targetDatabase.isValid(), qPrintable(targetDatabase.errorText()));
        testsupport::TempDatabase masterDatabase(shared + QStringLiteral("CREATE TABLE A (%1);\n").arg(master),
                                                 QStringLiteral("UTF8"), 8192, dialect);
        QVERIFY2(masterDatabase.isValid(), qPrintable(masterDatabase.errorText()));
        // Only tables are compared; P and D_POS are equal on both sides anyway.
        const ScriptCompareResult result =
            CompareScriptTexts(isqlExtract(targetDatabase.path()).join(u'\n').toUtf8(),
                               isqlExtract(masterDatabase.path()).join(u'\n').toUtf8(), optionsFor(QStringLiteral("tables")));
        QVERIFY2(result.warnings.contains(warning), qPrintable(result.warnings.join(u'\n')));
        // Each fill is announced in the script itself, on the line above it.
        const QStringList body = resultBody(result.results);
        // An UPDATE changes stored rows, so whoever reads the script before running it has to meet
        // the announcement first. The test on i guards the look at the line before.
        for (qsizetype i = 0; i < body.size(); ++i)
            if (body.at(i).startsWith(QLatin1String("UPDATE ")))
                QVERIFY2(i > 0 && body.at(i - 1).startsWith(QLatin1String("/* ")), qPrintable(body.join(u'\n')));
        QString error;
        QVERIFY2(runResults(result, targetDatabase.path(), &error), qPrintable(error + u'\n' + body.join(u'\n')));
        QString rows;
        QVERIFY2(testsupport::TempDatabase::runIsql(QStringList{QStringLiteral("-q")}
                                                        + testsupport::TempDatabase::isqlLogin(targetDatabase.path()),
                                                    QStringLiteral("SET LIST ON;\nSELECT C FROM A ORDER BY ID;\n"),
                                                    &rows, &error),
                 qPrintable(error));
        // The list output repeats the column's name before each value, so C 7 C 7 becomes 7 7 once
        // the names are taken out.
        QCOMPARE(rows.simplified().remove(QStringLiteral("C ")), values);
        // Where the NULLs were left the column still accepts NULL and the extracts differ on
        // purpose, so they are compared only when the column was filled.
        if (!values.contains(QLatin1String("<null>")))
            QCOMPARE(isqlExtract(targetDatabase.path()), isqlExtract(masterDatabase.path()));
    }

    // Every DROP TABLE the results write is named in the warnings as removing the table's rows; a
    // table kept for a procedure that uses it, or one the master has too, is not.
    void droppedTablesAreNamedAsLosingTheirRows()
    {
        // KEEP is in both scripts, OLD1 and "old 2" are free to go, and T_USED is read by P_OLD, a
        // procedure only the target has and which therefore stays.
        const ScriptCompareResult result = compare(
            QStringLiteral("CREATE TABLE KEEP (ID INTEGER);\nCREATE TABLE OLD1 (ID INTEGER);\nCREATE TABLE \"old 2\" (ID INTEGER);\n"
                           "CREATE TABLE T_USED (ID INTEGER);\nSET TERM ^ ;\n"
                           "CREATE PROCEDURE P_OLD AS DECLARE N INTEGER; BEGIN SELECT COUNT(*) FROM T_USED INTO N; END^\n"
                           "SET TERM ; ^\n"),
            QStringLiteral("CREATE TABLE KEEP (ID INTEGER);\n"));
        const QStringList drops = result.warnings.filter(QStringLiteral("DROP TABLE"));
        QCOMPARE(drops, (QStringList{
                            "[Warning]: DROP TABLE OLD1 removes the table with every row it holds in the target database;",
                            "[Warning]: DROP TABLE \"old 2\" removes the table with every row it holds in the target database;"}));
        // The drops in the results have to be the same two the warnings name, so no table is
        // dropped in silence and none is announced and then kept.
        QCOMPARE(resultBody(result.results).filter(QStringLiteral("DROP TABLE")),
                 (QStringList{"DROP TABLE OLD1;", "DROP TABLE \"old 2\";"}));
    }

    // A procedure only the target has stays, as the comparison never drops one: what it uses
    // stays with it, named in the warnings, and the results run whole; what nothing uses goes.
    void whatAKeptProcedureUsesStays()
    {
        // P_OLD reads T_USED and raises E_OLD, which holds both in place. T_D and its domain D_OLD
        // are used by nothing that stays, so they have to go, the table before the domain.
        testsupport::TempDatabase target(QStringLiteral(
            "CREATE TABLE T (ID INTEGER);\nCREATE EXCEPTION E_OLD 'old';\nCREATE TABLE T_USED (ID INTEGER);\n"
            "CREATE DOMAIN D_OLD AS INTEGER;\nCREATE TABLE T_D (A D_OLD);\nSET TERM ^ ;\n"
            "CREATE PROCEDURE P_OLD AS BEGIN IF ((SELECT COUNT(*) FROM T_USED) > 0) THEN EXCEPTION E_OLD; END^\n"
            "SET TERM ; ^\n"));
        QVERIFY2(target.isValid(), qPrintable(target.errorText()));
        testsupport::TempDatabase master(QStringLiteral("CREATE TABLE T (ID INTEGER);\n"));
        QVERIFY2(master.isValid(), qPrintable(master.errorText()));
        const ScriptCompareResult result = CompareScriptTexts(extractScript(target.path()), extractScript(master.path()), {});
        const QString warnings = result.warnings.join(u'\n');
        // Each warning names the object that is kept and the procedure that holds it.
        for (const char* kept : {"[Warning]: Exception E_OLD is not dropped: Procedure P_OLD uses it;",
                                 "[Warning]: Table T_USED is not dropped: Procedure P_OLD uses it;"})
            QVERIFY2(warnings.contains(QLatin1String(kept)), qPrintable(warnings));
        QString error;
        // Without the rule the server would refuse to drop T_USED or E_OLD, and the run would stop
        // there because of -b.
        QVERIFY2(runResults(result, target.path(), &error), qPrintable(error));
        const QString extracted = isqlExtract(target.path()).join(u'\n');
        QVERIFY2(extracted.contains(QLatin1String("CREATE EXCEPTION E_OLD")), qPrintable(extracted));
        QVERIFY2(extracted.contains(QLatin1String("CREATE TABLE T_USED")), qPrintable(extracted));
        // T_D is looked for with a blank after it, as it stands before the bracket in CREATE
        // TABLE.
        QVERIFY2(!extracted.contains(QLatin1String("D_OLD")) && !extracted.contains(QLatin1String("T_D ")),
                 qPrintable(extracted));
    }


    // A new PSQL function, used by a new view, compared without the routines: the function is not
    // written, so what uses it is left out and named, and the results run whole.
    void whatUsesAnUncomparedFunctionIsLeftOut()
    {
        const QString shared = QStringLiteral("CREATE TABLE T (ID INTEGER);\n");
        testsupport::TempDatabase target(shared);
        QVERIFY2(target.isValid(), qPrintable(target.errorText()));
        // V_USES calls the function directly, V_ON_V reaches it through V_USES, and V_PLAIN has
        // nothing to do with it. So the reason for leaving something out has to pass from one view
        // to the next, and must stop there.
        testsupport::TempDatabase master(shared + QStringLiteral(
            "SET TERM ^ ;\nCREATE FUNCTION F_NEW (A INTEGER) RETURNS INTEGER AS BEGIN RETURN A + 1; END^\n"
            "CREATE PROCEDURE P_USES RETURNS (N INTEGER) AS BEGIN N = F_NEW(1); SUSPEND; END^\nSET TERM ; ^\n"
            "CREATE VIEW V_USES (N) AS SELECT F_NEW(ID) FROM T;\n"
            "CREATE VIEW V_ON_V (N) AS SELECT N FROM V_USES;\nCREATE VIEW V_PLAIN (N) AS SELECT ID FROM T;\n"));
        QVERIFY2(master.isValid(), qPrintable(master.errorText()));
        // Goes through both writers of scripts, the program's own extractor first and isql-fb
        // second, because they place functions and views differently.
        for (const bool isql : {false, true}) {
            const auto script = [isql](const testsupport::TempDatabase& database) {
                return isql ? isqlExtract(database.path()).join(u'\n').toUtf8() : extractScript(database.path());
            };
            ScriptCompareOptions options;
            // This one switch covers the PSQL functions as well as the procedures, so neither
            // F_NEW nor P_USES is written.
            options.kinds[size_t(ScriptKind::Procedures)] = false;
            const ScriptCompareResult result = CompareScriptTexts(script(target), script(master), options);
            const QString warnings = result.warnings.join(u'\n');
            for (const char* named :
                 {"[Warning]: View V_USES is not written: it uses PSQL function F_NEW, which is not compared;",
                  "[Warning]: View V_ON_V is not written: it uses View V_USES, which is not written;"})
                QVERIFY2(warnings.contains(QLatin1String(named)), qPrintable(warnings));
            // The results run on a fresh copy in each pass, so the target stays as it was for the
            // second pass.
            testsupport::TempDatabase copy(shared);
            QVERIFY2(copy.isValid(), qPrintable(copy.errorText()));
            QString error;
            QVERIFY2(runResults(result, copy.path(), &error), qPrintable(error));
            const QString extracted = isqlExtract(copy.path()).join(u'\n');
            // V_PLAIN must have been made, which shows that leaving out the other two did not take
            // every view with it.
            QVERIFY2(extracted.contains(QLatin1String("V_PLAIN")) && !extracted.contains(QLatin1String("V_USES"))
                         && !extracted.contains(QLatin1String("P_USES")),
                     qPrintable(extracted));
        }
    }

    // Two dialect 1 WIN1251 databases, their scripts as our extractor writes them (SET SQL
    // DIALECT 1 and SET NAMES UTF8 first): the results state the same, and run by isql-fb from a
    // file they store the Cyrillic text as it is.
    void resultsStateTheScriptsDialectAndCharacterSet()
    {
        // The table is the same on both sides; the exception's text and the procedure differ. The
        // procedure holds Cyrillic in a comment, so text outside ASCII is tried in a literal and
        // in a routine's source.
        const QString shared = QStringLiteral("CREATE TABLE GOODS (ID INTEGER, NAME VARCHAR(40));\n");
        const QString target = QString::fromUtf8("CREATE EXCEPTION E_GOODS '\xd0\xa2\xd0\xbe\xd0\xb2\xd0\xb0\xd1\x80\xd1\x8b';\n"
                                                 "SET TERM ^ ;\nCREATE PROCEDURE P_SUM RETURNS (S INTEGER) AS BEGIN S = 1; "
                                                 "SUSPEND; END^\nSET TERM ; ^\n");
        const QString master = QString::fromUtf8(
            "CREATE EXCEPTION E_GOODS '\xd0\xa2\xd0\xbe\xd0\xb2\xd0\xb0\xd1\x80\xd1\x8b (\xd0\xb8\xd0\xb7\xd0\xbc\xd0\xb5"
            "\xd0\xbd\xd0\xb5\xd0\xbd\xd0\xbe)';\nSET TERM ^ ;\nCREATE PROCEDURE P_SUM RETURNS (S INTEGER) AS BEGIN /* "
            "\xd0\xa1\xd1\x83\xd0\xbc\xd0\xbc\xd0\xb0 \xd0\xb7\xd0\xb0 \xd0\xbf\xd0\xb5\xd1\x80\xd0\xb8\xd0\xbe\xd0\xb4 */ "
            "S = 2; SUSPEND; END^\nSET TERM ; ^\n");
        // Both are made in WIN1251 and dialect 1, while the scripts are extracted over a UTF-8
        // connection, so the server converts the text on the way out and on the way in.
        testsupport::TempDatabase targetDatabase(shared + target, QStringLiteral("WIN1251"), 8192, 1);
        QVERIFY2(targetDatabase.isValid(), qPrintable(targetDatabase.errorText()));
        testsupport::TempDatabase masterDatabase(shared + master, QStringLiteral("WIN1251"), 8192, 1);
        QVERIFY2(masterDatabase.isValid(), qPrintable(masterDatabase.errorText()));
        // Unlike extractScript this puts the connect header first, as the lines with the dialect
        // and the character set come from there.
        const auto script = [](const QString& path) {
            const QStringList parameters{QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=UTF8")};
            fb::Attachment attachment = fb::Attachment::attach(path, parameters);
            model::TpFIBExtract extract;
            extract.SetDatabase(&attachment, parameters);
            extract.SelectAllObjects();
            QStringList lines;
            extract.ExtractToStrings(lines);
            return (extract.connectHeader() + lines.join(QStringLiteral("\r\n"))).toUtf8();
        };
        const QByteArray targetScript = script(targetDatabase.path());
        // Checks the input before the comparison: were the two lines missing, the header test
        // below would fail for a reason that has nothing to do with the engine.
        QVERIFY2(targetScript.startsWith("SET SQL DIALECT 1;\r\n\r\nSET NAMES UTF8;"), targetScript.left(80).constData());
        const ScriptCompareResult result = CompareScriptTexts(targetScript, script(masterDatabase.path()), {});
        // Both lines stand before CONNECT, since isql-fb applies the character set to the
        // connection it opens afterwards.
        QCOMPARE(result.results.mid(0, 4),
                 (QStringList{"/* Place your real USERNAME and PASSWORD below: */", "SET SQL DIALECT 1;", "SET NAMES UTF8;",
                              "CONNECT 'target.gdb'"}));
        QString error;
        QVERIFY2(runResults(result, targetDatabase.path(), &error), qPrintable(error));
        QCOMPARE(isqlExtract(targetDatabase.path()), isqlExtract(masterDatabase.path()));
        // Read over a connection of its own in UTF-8, so the text is judged by what the server
        // stored and not by what isql-fb prints. The attachment is declared before the transaction
        // and the statement and so outlives them.
        fb::Attachment check = fb::Attachment::attach(targetDatabase.path(), {QStringLiteral("user_name=SYSDBA"),
                                                                                QStringLiteral("lc_ctype=UTF8")});
        fb::Transaction transaction(check);
        transaction.start();
        fb::Statement statement(check);
        statement.prepare(transaction, QStringLiteral("SELECT RDB$MESSAGE FROM RDB$EXCEPTIONS"));
        statement.execute(transaction);
        QVERIFY(statement.fetch());
        // A NULL would become an empty text here and fail the comparison instead of throwing.
        QCOMPARE(statement.getString(0).value_or(QString()).trimmed(),
                 QString::fromUtf8("\xd0\xa2\xd0\xbe\xd0\xb2\xd0\xb0\xd1\x80\xd1\x8b (\xd0\xb8\xd0\xb7\xd0\xbc\xd0\xb5\xd0\xbd"
                                   "\xd0\xb5\xd0\xbd\xd0\xbe)"));
    }

    // Script files in WIN1251 that say so are read in it; the results are written in it and say
    // so, and isql-fb stores their text as it is; a character WIN1251 has no place for makes the
    // results UTF-8, said in their header and the warnings.
    void scriptFilesKeepTheirCharacterSet()
    {
        QTemporaryDir folder;
        // The database begins as the target script describes it, with the description x, so that
        // the results written for that script can run on it.
        testsupport::TempDatabase database(QStringLiteral("CREATE TABLE GOODS (ID INTEGER);\nCOMMENT ON TABLE GOODS IS 'x';\n"),
                                           QStringLiteral("WIN1251"));
        QVERIFY2(database.isValid(), qPrintable(database.errorText()));
        // The codec used to write the input and to look for text in the output, as QString's own
        // conversions do not know the server's character set names.
        const fb::TextCodec win1251(QStringLiteral("WIN1251"));
        const QString message = QString::fromUtf8("\xd0\xa2\xd0\xbe\xd0\xb2\xd0\xb0\xd1\x80\xd1\x8b");
        // Returns an empty path when the file cannot be written whole, so the comparison that
        // follows would find no such file.
        const auto file = [&folder](const QString& name, const QByteArray& bytes) {
            const QString path = QDir(folder.path()).filePath(name);
            QFile out(path);
            if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
                return QString();
            return path;
        };
        // The script states its own character set in plain ASCII at the top, so it can be read
        // before the rest is decoded.
        const QString script = QStringLiteral("SET NAMES WIN1251;\nCREATE TABLE GOODS (ID INTEGER);\nCOMMENT ON TABLE GOODS IS '%1';\n");
        const QString target = file(QStringLiteral("t.sql"), win1251.encode(script.arg(QStringLiteral("x"))));
        const QString master = file(QStringLiteral("m.sql"), win1251.encode(script.arg(message)));
        const QString results = QDir(folder.path()).filePath(QStringLiteral("r.sql"));
        const QString warnings = QDir(folder.path()).filePath(QStringLiteral("w.txt"));
        CompareScriptFiles({target, master, results, warnings});
        QByteArray bytes = readFile(results);
        // The two lines are looked for together, which also fixes their order and the line ends of
        // the file.
        QVERIFY(bytes.contains("SET NAMES WIN1251;\r\nCONNECT 'target.gdb'"));
        QVERIFY(bytes.contains(win1251.encode(QStringLiteral("COMMENT ON TABLE GOODS IS '%1';").arg(message))));
        // Replaces the path in the raw bytes. Decoding the file and encoding it again could repair
        // a wrongly encoded text and hide the fault this test looks for.
        bytes.replace("CONNECT 'target.gdb'", "CONNECT " + model::QuoteString(database.path()).toUtf8());
        const QString runnable = file(QStringLiteral("run.sql"), bytes);
        QString output;
        QString error;
        // The file is passed with -i, so isql-fb reads the WIN1251 bytes itself and goes by the
        // SET NAMES line in them.
        QVERIFY2(testsupport::TempDatabase::runIsql({QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-i"), runnable},
                                                   QString(), &output, &error),
                 qPrintable(error));
        {
            // Kept in a block of its own, so the connection is closed before the second comparison
            // starts.
            fb::Attachment check = fb::Attachment::attach(database.path(), {QStringLiteral("user_name=SYSDBA"),
                                                                          QStringLiteral("lc_ctype=UTF8")});
            fb::Transaction transaction(check);
            transaction.start();
            fb::Statement statement(check);
            // The description is stored as a blob; the cast makes it a text that getString can
            // return directly.
            statement.prepare(transaction, QStringLiteral("SELECT CAST(RDB$DESCRIPTION AS VARCHAR(100)) FROM RDB$RELATIONS "
                                                          "WHERE RDB$RELATION_NAME = 'GOODS'"));
            statement.execute(transaction);
            QVERIFY(statement.fetch());
            QCOMPARE(statement.getString(0).value_or(QString()), message);
        }

        // The master's one letter is U+03BB, which WIN1251 lacks, while the target still states
        // WIN1251. The results cannot keep the target's character set without losing the letter,
        // so both have to be written in UTF-8.
        const QString utf8Master = file(QStringLiteral("u.sql"), QByteArray("SET NAMES UTF8;\nCREATE TABLE GOODS (ID INTEGER);\n"
                                                                             "COMMENT ON TABLE GOODS IS '\xce\xbb';\n"));
        CompareScriptFiles({target, utf8Master, results, warnings});
        bytes = readFile(results);
        QVERIFY2(bytes.contains("SET NAMES UTF8;\r\n") && bytes.contains("'\xce\xbb'"), bytes.constData());
        QVERIFY2(readFile(warnings).contains("no place for"), readFile(warnings).constData());
    }

    void unreadableOrUnwritableFilesEndTheRun()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString script = QDir(dir.path()).filePath(QStringLiteral("a.sql"));
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("CREATE TABLE T (ID INTEGER);\n");
        file.close();
        const QString results = QDir(dir.path()).filePath(QStringLiteral("results.sql"));
        const QString warnings = QDir(dir.path()).filePath(QStringLiteral("warnings.txt"));
        // A file from an earlier run. Its content shows afterwards whether a failed run touched
        // it.
        QFile old(results);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        // The target can be read and the master is missing, so the run fails half way through its
        // input, before anything may be written.
        QVERIFY_THROWS_EXCEPTION(kito::Error, CompareScriptFiles({script, script + QStringLiteral(".missing"), results,
                                                                  warnings}));
        QCOMPARE(readFile(results), QByteArray("old"));
        // No warnings file may be left behind by a run that gave no results.
        QVERIFY(!QFile::exists(warnings));
        // The folder none does not exist, and the comparison does not make it but ends with an
        // error.
        QVERIFY_THROWS_EXCEPTION(
            kito::Error,
            CompareScriptFiles({script, script, QDir(dir.path()).filePath(QStringLiteral("none/results.sql")), warnings}));
        // Warnings that cannot be replaced: the results stay as they were too.
        QFile oldWarnings(warnings);
        QVERIFY(oldWarnings.open(QIODevice::WriteOnly));
        oldWarnings.write("old warnings");
        oldWarnings.close();
        // Takes away the right to write, while the results file beside it could still be replaced.
        // The two belong together, so new results must not be left next to old warnings.
        QVERIFY(oldWarnings.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        QVERIFY_THROWS_EXCEPTION(kito::Error, CompareScriptFiles({script, script, results, warnings}));
        QCOMPARE(readFile(results), QByteArray("old"));
        QCOMPARE(readFile(warnings), QByteArray("old warnings"));
        // Once both can be written, both are new.
        QVERIFY(oldWarnings.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        // The same call that has just failed, with the permission given back. It shows that the
        // failure left nothing behind to stop a later run, and that existing files are replaced.
        CompareScriptFiles({script, script, results, warnings});
        QVERIFY(readFile(results).contains("CONNECT"));
        QVERIFY(readFile(warnings) != QByteArray("old warnings"));
    }
};

QTEST_GUILESS_MAIN(TestScriptCompare)
#include "tst_scriptcompare.moc"
