// User text that the generated statements wrap in parentheses or follow with more words, run on
// an embedded database: a check, a computed column, a domain check and a copied computed column
// whose last line is a "--" comment still compile, because what follows the text starts on its
// own line instead of inside the comment; a text without "--" keeps its closing parenthesis on
// its line.
#include "CompileRows.h"
#include "editors/ColumnDDL.h"
#include "editors/DomainDDL.h"
#include "editors/TableEditorRules.h"
#include "editors/TriggerText.h"
#include "model/ColumnStatements.h"
#include "model/NameFormat.h"
#include "model/TjxFieldInfo.h"
#include "support/TempDatabase.h"

#include <QtTest>
#include <functional>
#include <optional>

using namespace editors;

namespace {

// Every sequence and DDL builder below gets this function as its name formatter. An upper-case
// name such as D_A must come out unquoted, as the exact texts in closingParenthesisPlacement
// expect.
QString format(const QString& name)
{
    return model::FormatName(name, 3);
}

// A comment that holds what could end other texts early.
const QString Comment = QStringLiteral(" -- it's ) \"q\" */ Ωμέγα");

using StepMaker = std::function<void(model::TCompileSequence&, const QString& text)>;

// Holds what the two column rows of the test data share; the caller then sets only computedBy or
// check. The collation is there so that a column with a check still has words to come after the
// closing parenthesis.
ColumnEdits column(const QString& name, ColumnBase base)
{
    ColumnEdits edits;
    edits.table = QStringLiteral("T");
    edits.column = name;
    edits.base = base;
    edits.typeCode = 9; // VARCHAR
    edits.length = 10;
    edits.charset = QStringLiteral("UTF8");
    edits.collation = QStringLiteral("UNICODE_CI");
    return edits;
}

} // namespace

// Lets QTest carry the function through its data table in a QVariant. The macro specialises a Qt
// template, so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(StepMaker)

class TstWrappedUserText : public QObject {
    Q_OBJECT
private:
    // Declared before the attachment, so it is destroyed after it: the connection must be gone
    // before its database.
    std::unique_ptr<testsupport::TempDatabase> m_file;
    // Optional because the attachment can only be opened once initTestCase has made the database.
    std::optional<fb::Attachment> m_attachment;

private slots:
    void initTestCase()
    {
        // The data rows build on these objects: table T with the columns A and B, and a domain D_A
        // that has no check yet.
        m_file = std::make_unique<testsupport::TempDatabase>(
            QStringLiteral("CREATE TABLE T (A INTEGER, B INTEGER);\nCREATE DOMAIN D_A AS INTEGER;\n"));
        QVERIFY2(m_file->isValid(), qPrintable(m_file->errorText()));
        // The connection uses UTF8 because the comment appended to each text holds Greek letters.
        m_attachment.emplace(fb::Attachment::attach(
            m_file->path(), {QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=UTF8")}));
    }
    // Detaches while the database still exists, rather than leaving it to the destruction of the
    // members.
    void cleanupTestCase() { m_attachment.reset(); }

    // Each row gives a function that adds its step for a text, a text that is valid by itself, and
    // a query that yields a single 1 once the object is there. The rows work on one database, so
    // each one uses an object name of its own.
    void compilesWithATrailingComment_data()
    {
        QTest::addColumn<StepMaker>("make");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("check");
        QTest::newRow("table check") << StepMaker([](auto& sequence, const QString& text) {
            sequence.AddCheckConstraint(QStringLiteral("T"), QStringLiteral("CK_A"), text);
        }) << QStringLiteral("A > 0")
                                     << QStringLiteral("select 1 from RDB$RELATION_CONSTRAINTS "
                                                       "where RDB$CONSTRAINT_NAME = 'CK_A'");
        // D_A exists from the start, so finding the domain would prove nothing; the query asks for
        // its stored check source instead.
        QTest::newRow("domain check") << StepMaker([](auto& sequence, const QString& text) {
            sequence.AddDomainCheck(QStringLiteral("D_A"), text);
        }) << QStringLiteral("VALUE > 0")
                                      << QStringLiteral("select 1 from RDB$FIELDS where RDB$FIELD_NAME = 'D_A' "
                                                        "and RDB$VALIDATION_SOURCE is not null");
        QTest::newRow("computed column") << StepMaker([](auto& sequence, const QString& text) {
            ColumnEdits edits = column(QStringLiteral("C_SUM"), ColumnBase::ComputedBy);
            edits.computedBy = text;
            sequence.AddFieldStatement(edits.column, BuildColumnDDL(edits, format, true));
        }) << QStringLiteral("A + B")
                                         << QStringLiteral("select 1 from RDB$RELATION_FIELDS "
                                                           "where RDB$FIELD_NAME = 'C_SUM'");
        // The collation follows the check in the statement, so a parenthesis lost in the comment
        // would take the words after it along.
        QTest::newRow("column check, then its collation") << StepMaker([](auto& sequence, const QString& text) {
            ColumnEdits edits = column(QStringLiteral("C_CHECKED"), ColumnBase::StandardType);
            edits.check = text;
            sequence.AddFieldStatement(edits.column, BuildColumnDDL(edits, format, true));
        }) << QStringLiteral("C_CHECKED <> ''")
                                                          << QStringLiteral("select 1 from RDB$RELATION_FIELDS "
                                                                            "where RDB$FIELD_NAME = 'C_CHECKED'");
        QTest::newRow("new domain's check, then its collation")
            << StepMaker([](auto& sequence, const QString& text) {
                   DomainEdits edits{.name = QStringLiteral("D_NEW"), .typeCode = 9, .length = 10};
                   edits.charset = QStringLiteral("UTF8");
                   edits.collation = QStringLiteral("UNICODE_CI");
                   edits.check = text;
                   sequence.AddCreateDomain(edits.name, BuildCreateDomainText(edits, format, true));
               })
            << QStringLiteral("VALUE <> ''")
            << QStringLiteral("select 1 from RDB$FIELDS where RDB$FIELD_NAME = 'D_NEW'");
        // The copy takes another path than the editor: the field's stored source goes through
        // ColumnCopyDefinition and AddColumnStatement. The source is given without parentheses, so
        // the closing one that the test looks for is added on the way.
        QTest::newRow("copied computed column") << StepMaker([](auto& sequence, const QString& text) {
            model::TjxFieldInfo field;
            field.computedSource = text;
            sequence.AddFieldStatement(QStringLiteral("C_COPY"),
                                       model::AddColumnStatement(QStringLiteral("T"), QStringLiteral("C_COPY"),
                                                                 ColumnCopyDefinition(field, format), format));
        }) << QStringLiteral("A * 2")
                                                << QStringLiteral("select 1 from RDB$RELATION_FIELDS "
                                                                  "where RDB$FIELD_NAME = 'C_COPY'");
    }
    void compilesWithATrailingComment()
    {
        QFETCH(StepMaker, make);
        QFETCH(QString, text);
        QFETCH(QString, check);
        model::TCompileSequence sequence(format);
        make(sequence, text + Comment);
        // Looks at the text first: the comment must be followed at once by a line break and the
        // parenthesis. The statement itself is the message on failure.
        QVERIFY2(sequence[0].SQLText.contains(Comment + QStringLiteral("\r\n)")), qPrintable(sequence[0].SQLText));
        // run() returns the error text, so an empty string means that the step compiled.
        QCOMPARE(testcompile::run(*m_attachment, sequence), QString());
        QCOMPARE(testcompile::rows(*m_attachment, check), QStringList{"1"});
    }

    // Without "--" the parenthesis closes on the text's line; a "--" even inside a literal moves
    // it to the next, which the server reads the same.
    void closingParenthesisPlacement()
    {
        // This test only compares texts and runs nothing, so D_A and T stay as the data rows left
        // them.
        model::TCompileSequence sequence(format);
        sequence.AddDomainCheck(QStringLiteral("D_A"), QStringLiteral("VALUE <> '' -- not empty"));
        QCOMPARE(sequence[0].SQLText, QStringLiteral("ALTER DOMAIN D_A ADD CHECK (VALUE <> '' -- not empty\r\n)"));
        // Clearing makes the next statement number 0 again, which the comparison below reads.
        sequence.ClearStatements();
        // "--" inside a literal starts no comment: the text is closed as it stands.
        sequence.AddDomainCheck(QStringLiteral("D_A"), QStringLiteral("VALUE <> '--'"));
        QCOMPARE(sequence[0].SQLText, QStringLiteral("ALTER DOMAIN D_A ADD CHECK (VALUE <> '--')"));
        sequence.ClearStatements();
        sequence.AddCheckConstraint(QStringLiteral("T"), QStringLiteral("CK_B"), QStringLiteral("B > 0"));
        // The whole text is compared, so the breaks between the clauses are pinned as carriage
        // return and line feed, with none before the parenthesis.
        QCOMPARE(sequence[0].SQLText, QStringLiteral("alter table T\r\nadd constraint CK_B\r\ncheck (B > 0)"));
    }

    // A query whose last line is a comment keeps its terminator out of the comment.
    void viewFromQueryEndsOutsideTheComment()
    {
        // The editor text ends its lines with a bare line feed, unlike the compiled statements
        // above, so the terminator is expected after "\n".
        const QString text =
            ViewFromQueryText({QStringLiteral("A")}, QStringLiteral("select A from T") + Comment, format);
        QVERIFY2(text.endsWith(Comment + QStringLiteral("\n;")), qPrintable(text));
        // Takes the editor text apart again into the view's name and its statement. The result may
        // be empty, so it is checked before it is used.
        const auto statement = ViewCompileStatement(text, QString());
        QVERIFY(statement);
        model::TCompileSequence sequence(format);
        sequence.AddCreateView(statement->name, statement->text);
        QCOMPARE(testcompile::run(*m_attachment, sequence), QString());
        // T never gets a row in these tests, so the count is 0; that the query runs at all shows
        // that the view exists. The name is quoted because it is in lower case.
        QCOMPARE(testcompile::rows(*m_attachment, QStringLiteral("select count(*) from \"new_view\"")),
                 QStringList{"0"});
    }
};

QTEST_GUILESS_MAIN(TstWrappedUserText)
#include "tst_wrappedusertext.moc"
