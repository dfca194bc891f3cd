// The procedure editor's reads and compile statements on an embedded database: a body-only
// procedure with awkward parameter names is created, read back with the same body and
// parameters and altered; a quoted procedure of the metadata fixture reads and recompiles
// unchanged; dependants are found; input values follow the parameters.
#include "editors/ProcedureSource.h"
#include "model/CompileRunner.h"
#include "model/NameFormat.h"
#include "model/MetadataFixture.h"
#include "FirstValue.h"
#include "support/TempDatabase.h"

#include "fb/Attachment.h"
#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QtTest>

using namespace editors;

namespace {

// The compile sequence and the statement text both take this function, so a name is quoted alike
// in both. The 3 is the dialect, in which double quotes delimit names.
QString format(const QString& name)
{
    return model::FormatName(name, 3);
}

// Runs one statement as the compile dialog would; the server's message on failure.
QString compile(fb::Attachment& attachment, const QString& name, const QString& text, bool alter)
{
    // The runner leaves a step's error in this sequence, so the sequence must live until the
    // message has been read. An empty result stands for success, which is what the callers compare
    // with.
    model::TCompileSequence sequence(format);
    if (alter)
        sequence.AddAlterProcedure(name, text);
    else
        sequence.AddCreateProcedure(name, text);
    model::CompileRunner runner(attachment, sequence);
    if (!runner.run())
        return sequence[0].ErrorMessage;
    // Running and committing are separate steps: without the commit, a later read in another
    // transaction would not find the procedure.
    const auto committed = runner.commit();
    return committed ? QString() : QStringLiteral("commit failed");
}

} // namespace

class TstProcedureSource : public QObject {
    Q_OBJECT
private:
    // Declared before the attachment, so that destruction in reverse order closes the attachment
    // before the file goes.
    std::unique_ptr<testsupport::TempDatabase> m_file;
    std::optional<fb::Attachment> m_attachment;

    fb::Attachment& attachment() { return *m_attachment; }
    // A failed read is logged and becomes an empty definition, so the calling test fails at its
    // own comparison instead of dereferencing an empty optional.
    ProcedureDefinition read(const QString& name)
    {
        QString error;
        const auto definition = ReadProcedureDefinition(attachment(), name, &error);
        if (!definition)
            qWarning() << error;
        return definition.value_or(ProcedureDefinition{});
    }

private slots:
    void initTestCase()
    {
        // The two added callers of P_EXEC are what the dependants test looks for. SET TERM moves
        // the statement end to ^, so that the semicolons inside the bodies do not cut them short.
        m_file = std::make_unique<testsupport::TempDatabase>(
            testfixture::metadataScript()
            + QStringLiteral("SET TERM ^ ;\nCREATE PROCEDURE P_CALLER AS BEGIN EXECUTE PROCEDURE P_EXEC(1); END^\n"
                             "CREATE TRIGGER TR_CALLS FOR \"MixedCase\" BEFORE INSERT AS BEGIN "
                             "EXECUTE PROCEDURE P_EXEC(2); END^\nSET TERM ; ^\ncommit;\n"));
        QVERIFY2(m_file->isValid(), qPrintable(m_file->errorText()));
        m_attachment.emplace(fb::Attachment::attach(
            m_file->path(), {QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=UTF8")}));
    }
    void cleanupTestCase() { m_attachment.reset(); }

    void newBodyOnlyProcedureRoundTrips()
    {
        ProcedureEditorState state;
        state.name = QStringLiteral("new proc");
        // A leading blank and a reserved word both force quotes: written bare, the first would
        // lose its blank and the second would not parse.
        state.inputs = {{QStringLiteral(" a"), QStringLiteral("INTEGER")},
                        {QStringLiteral("ORDER"), QStringLiteral("VARCHAR(10)")}};
        state.outputs = {{QStringLiteral("R"), QStringLiteral("VARCHAR(20)")}};
        const QString body = QStringLiteral("BEGIN\n  R = :\" a\" || :\"ORDER\";\n  SUSPEND;\nEND");
        QCOMPARE(compile(attachment(), state.name, state.statementText(body, format), false), QString());

        ProcedureEditorState reopened;
        reopened.name = state.name;
        reopened.exists = true;
        const ProcedureDefinition definition = read(state.name);
        // In body-only mode takeDefinition hands back the body alone and moves the header into the
        // inputs, the outputs and the line count.
        QCOMPARE(reopened.takeDefinition(definition), std::optional<QString>(body));
        // The server states the character set that the database's default gave the texts.
        QCOMPARE(reopened.inputs,
                 (ProcedureParameters{{QStringLiteral(" a"), QStringLiteral("INTEGER")},
                                      {QStringLiteral("ORDER"), QStringLiteral("VARCHAR (10) CHARACTER SET UTF8")}}));
        QCOMPARE(reopened.outputs,
                 (ProcedureParameters{{QStringLiteral("R"), QStringLiteral("VARCHAR (20) CHARACTER SET UTF8")}}));
        QCOMPARE(reopened.knownInputCount, 2);
        // The CREATE line, two inputs, the RETURNS line, one output and the line with AS make 6,
        // the offset between the server's lines and the editor's.
        QCOMPARE(reopened.headerLineCount, 6);

        const QString altered = QStringLiteral("BEGIN\n  R = 'x';\n  SUSPEND;\nEND");
        // statementText writes CREATE, which the server would refuse for an existing procedure, so
        // the verb is changed just before compiling.
        QCOMPARE(compile(attachment(), state.name, CreateToAlter(reopened.statementText(altered, format)), true),
                 QString());
        QCOMPARE(read(state.name).text.section(QStringLiteral("AS\n"), 1), altered);
    }

    void quotedFixtureProcedureRecompilesUnchanged_data()
    {
        QTest::addColumn<bool>("wholeText");
        QTest::newRow("body only") << false;
        QTest::newRow("whole text") << true;
    }
    void quotedFixtureProcedureRecompilesUnchanged()
    {
        QFETCH(bool, wholeText);
        const QString name = QStringLiteral("P'Q");
        const ProcedureDefinition before = read(name);
        QVERIFY(before.text.startsWith(QStringLiteral("CREATE PROCEDURE \"P'Q\"")));
        ProcedureEditorState state;
        state.name = name;
        state.exists = true;
        state.wholeText = wholeText;
        const auto editorText = state.takeDefinition(before);
        QVERIFY(editorText);
        // The domain's name must survive the split into parameters: with its base type in its
        // place, recompiling would cut the output's link to the domain.
        if (!wholeText)
            QCOMPARE(state.outputs.value(0).type, QStringLiteral("D_MONEY"));
        QCOMPARE(state.currentInputCount(*editorText), 1);
        QCOMPARE(ProcedureNameOf(state.statementText(*editorText, format)), name);
        QCOMPARE(compile(attachment(), name, CreateToAlter(state.statementText(*editorText, format)), true), QString());
        QCOMPARE(read(name).text, before.text);
        // RDB$FIELD_SOURCE names the domain behind a parameter, and parameter type 1 is an output.
        // Had the recompile written a plain type, a generated domain name would stand here.
        QCOMPARE(editorstest::firstValue(attachment(), QStringLiteral("select trim(RDB$FIELD_SOURCE) from RDB$PROCEDURE_PARAMETERS "
                                                     "where RDB$PROCEDURE_NAME = 'P''Q' and RDB$PARAMETER_TYPE = 1")),
                 QStringLiteral("D_MONEY"));
    }

    void headerErrorLineComesBackFromTheServer()
    {
        ProcedureEditorState state;
        state.name = QStringLiteral("P_BROKEN");
        state.inputs = {{QStringLiteral("A"), QStringLiteral("INTEGER")}, {QStringLiteral("B"), QStringLiteral("NOTYPE")}};
        state.outputs = {{QStringLiteral("X"), QStringLiteral("INTEGER")}};
        model::TCompileSequence sequence(format);
        sequence.AddCreateProcedure(state.name, state.statementText(QStringLiteral("BEGIN\n  X = A;\n  bad;\nEND"), format));
        model::CompileRunner runner(attachment(), sequence);
        QVERIFY(!runner.run());
        runner.rollback();
        QVERIFY2(sequence[0].ErrorLine > 0, qPrintable(sequence[0].ErrorMessage));
        // The body's error lies on the third body line, the unknown domain on header line 3.
        if (sequence[0].ErrorLine > 6)
            QCOMPARE(EditorErrorLine(sequence[0].ErrorLine, 6), 3);
        else
            QCOMPARE(HeaderErrorOf(sequence[0].ErrorLine, state.name, state.inputs, state.outputs)->index, 1);
    }

    void dependantsAreProceduresAndTriggers()
    {
        QString error;
        const QList<Dependant> dependants = ReadProcedureDependants(attachment(), QStringLiteral("P_EXEC"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(dependants.size(), 2);
        QVERIFY(dependants.contains(Dependant{QStringLiteral("P_CALLER"), false}));
        QVERIFY(dependants.contains(Dependant{QStringLiteral("TR_CALLS"), true}));
        QVERIFY(ReadProcedureDependants(attachment(), QStringLiteral("P_NOARGS"), &error).isEmpty());
    }

    void inputValuesFollowTheParameters()
    {
        // The list starts out of order, with one type changed and one name that P_SELECT lacks.
        // Afterwards it follows the parameters: A comes first and falls back to 0 because its type
        // went from 37 to 8, B keeps its value, and GONE is dropped.
        QList<InputValue> values{{QStringLiteral("B"), 37, QStringLiteral("kept")},
                                 {QStringLiteral("A"), 37, QStringLiteral("type changed")},
                                 {QStringLiteral("GONE"), 8, 5}};
        UpdateInputValues(values, read(QStringLiteral("P_SELECT")).inputs);
        QCOMPARE(values, (QList<InputValue>{{QStringLiteral("A"), 8, 0}, {QStringLiteral("B"), 37, QStringLiteral("kept")}}));
        UpdateInputValues(values, read(QStringLiteral("P'Q")).inputs);
        QCOMPARE(values.size(), 1);
        QCOMPARE(values[0].name, QStringLiteral("V"));
    }
};

QTEST_GUILESS_MAIN(TstProcedureSource)
#include "tst_proceduresource.moc"
