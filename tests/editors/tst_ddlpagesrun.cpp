// The DDL pages of objects whose names hold "*/", "/*", "--", line breaks and quotes, copied
// into a script and run as the Script window runs it on a database holding only EVT: every
// object comes back as it was and EVT keeps its row.
#include "editors/ui/ObjectPreview.h"
#include "sql/ScriptExecutor.h"
#include "sql/ScriptScanner.h"
#include "model/TjxDatabase.h"
#include "support/HostileNames.h"
#include "support/TempDatabase.h"

#include <QtTest>

namespace {

// Collects whatever the executor reports, so that one check for an empty list covers the whole
// script.
class Failures final : public sql::ScriptReporter {
public:
    // Remembers the statement about to run, because the failure callback adds it to its message.
    void beforeStatement(const sql::ScriptStatement&, const QString& text) override { last = text; }
    void afterStatement(const sql::ScriptStatement&) override {}
    bool statementFailed(const sql::ScriptStatement&, const QString& message) override
    {
        messages << message + QStringLiteral("\nin:\n") + last;
        return true;
    }
    // A warning counts as a failure too: a page that runs only with a warning does not pass.
    void warning(const sql::ScriptWarning& warning) override { messages << warning.message; }
    void notice(const QString&) override {}

    QStringList messages;
    QString last;
};

// Doubles each single quote and puts quotes around the result, so it's becomes 'it''s'. The text
// is copied first because replace changes the string it is called on.
QString literal(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}


} // namespace

class TstDDLPagesRun : public QObject {
    Q_OBJECT
private slots:
    void pagesOfNamesThatEndCommentsRunAsTheyRead()
    {
        // The source database gets the objects with the hostile names, along with the same EVT
        // table and row that the target starts with.
        testsupport::TempDatabase source;
        QVERIFY2(source.isValid(), qPrintable(source.errorText()));
        QString error;
        // With -b isql stops at the first error, so a fixture that is only partly built is
        // reported here and not later as a difference. SET NAMES stands before CONNECT because it
        // applies to the connection made after it.
        QVERIFY2(testsupport::TempDatabase::runIsql(
                     {QStringLiteral("-q"), QStringLiteral("-b")},
                     QStringLiteral("SET NAMES UTF8;\nCONNECT %1;\n").arg(testsupport::TempDatabase::sqlLogin(source.path()))
                         + QString::fromUtf8(testsupport::HostileObjects)
                         + QStringLiteral("INSERT INTO EVT VALUES (1, 'keep me');\nCOMMIT;\n"),
                     nullptr, &error),
                 qPrintable(error));
        // EVT is what the DROP and DELETE words inside the names aim at. Should one of them escape
        // from its comment or quotes, the table or its row would be gone at the end.
        testsupport::TempDatabase target(
            QStringLiteral("CREATE TABLE EVT (ID INTEGER NOT NULL PRIMARY KEY, NOTE VARCHAR(40));\n"
                           "INSERT INTO EVT VALUES (1, 'keep me');\n"));
        QVERIFY2(target.isValid(), qPrintable(target.errorText()));

        struct Page {
            const char* name;
            model::ObjectKind kind;
        };
        using K = model::ObjectKind;
        // In the order their objects depend on each other: the table page brings its keys, its
        // index and its trigger.
        const Page pages[] = {
            {"d*/ DROP TABLE EVT; /*", K::Domain},  {"e*/ DROP TABLE EVT; /*", K::Exception}, {"dc--", K::Domain}, {"dk--", K::Domain}, {"t*/ DROP TABLE EVT; /*", K::Table}, {"sources--", K::Table},
            {"v*/ DROP TABLE EVT; /*", K::View},  {"p*/ DELETE FROM EVT; /*", K::Procedure}, {"f*/ DELETE FROM EVT; --", K::ExternalFunction},
            {"tc--\n/* ^", K::Trigger},
        };
        // The script connects by itself, as a user's script would, and the path is quoted as an
        // SQL string.
        QString script = QStringLiteral("SET NAMES UTF8;\nCONNECT %1;\n").arg(literal(target.path()));
        {
            // The connection lives only inside this block, so it is closed before the script runs.
            auto database = std::make_unique<model::TjxDatabase>();
            database->settings().connectionString = source.path();
            database->settings().userName = QStringLiteral("SYSDBA");
            database->settings().characterSet = QStringLiteral("UTF8");
            database->setPassword(QStringLiteral("masterkey"));
            database->Connect({});
            QVERIFY(database->IsConnected());
            for (const Page& page : pages) {
                const QString text = editors::PreviewObjectDDL(*database, QString::fromUtf8(page.name), page.kind);
                // An empty page would add nothing to the script, and the test would fail much
                // later with a less helpful difference.
                QVERIFY2(!text.trimmed().isEmpty(), page.name);
                // A page of one statement has no terminator: the user types it on a line of its
                // own, and puts a routine between SET TERM lines, as in any script.
                const bool routine = page.kind == K::Procedure || page.kind == K::Trigger || page.kind == K::ExternalFunction;
                // Pages of several statements bring their own terminators; a second one would
                // leave an empty statement in the script.
                const bool terminated = text.trimmed().endsWith(QLatin1Char(';'))
                                        || text.trimmed().endsWith(QLatin1String("SET TERM ; ^"));
                // The terminator goes on a new line because a line comment at the end of a page
                // would swallow it on the same line. Routines are tested first, as the semicolons
                // in their bodies need the other terminator.
                script += routine      ? QStringLiteral("SET TERM ^ ;\n") + text + QStringLiteral("\n^\nSET TERM ; ^\n")
                          : terminated ? text + QStringLiteral("\n")
                                       : text + QStringLiteral("\n;\n");
            }
        }
        Failures reporter;
        sql::ScriptExecutor executor(reporter);
        executor.start(std::make_unique<sql::TextScriptSource>(script + QStringLiteral("COMMIT;\n")));
        const sql::ScriptExecutor::Outcome outcome = executor.run();
        // Checked before the outcome, since these messages and the script tell more than an
        // unexpected outcome does.
        QVERIFY2(reporter.messages.isEmpty(), qPrintable(reporter.messages.join(QLatin1Char('\n')) + QLatin1Char('\n') + script));
        QCOMPARE(outcome, sql::ScriptExecutor::Outcome::Finished);

        const QStringList expected = testsupport::TempDatabase::isqlExtract(source.path());
        const QStringList actual = testsupport::TempDatabase::isqlExtract(target.path());
        // Comparing line by line up to the shorter length shows the first line that differs; the
        // sizes are compared afterwards to catch lines missing at the end.
        for (qsizetype i = 0; i < std::min(actual.size(), expected.size()); ++i)
            QCOMPARE(actual.at(i), expected.at(i));
        QCOMPARE(actual.size(), expected.size());
        QString rows;
        // The row is read separately: a DELETE that got loose would leave the definition of EVT as
        // it was.
        QVERIFY(target.run(QStringLiteral("SELECT ID, NOTE FROM EVT;\n"), &rows));
        QVERIFY2(rows.contains(QLatin1String("keep me")), qPrintable(rows));
    }
};

QTEST_GUILESS_MAIN(TstDDLPagesRun)
#include "tst_ddlpagesrun.moc"
