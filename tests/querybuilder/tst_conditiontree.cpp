// The condition trees of the WHERE and HAVING clauses without their panel: clause texts,
// row numbers, the row menu's actions, renaming a reference and the type check; and the
// operator, group-kind and aggregate lists they use.
#include "FakeTables.h"

#include "querybuilder/ConditionTree.h"
#include "querybuilder/QueryBuilderError.h"
#include "querybuilder/SelectLoader.h"

#include <QtTest>

using namespace querybuilder;
using namespace querybuilder::testing;

namespace {

const QString Crlf = QStringLiteral("\r\n");

// Adds one finished row to the group and returns it. The tree keeps ownership, so the pointer is
// good only while the row stays in the tree.
TnoxJXWhereRow* condition(ConditionTree& tree, TnoxJXWhereRow* group, const QString& field, const QString& op,
                          const QStringList& operands, const QString& operandFunction = {})
{
    TnoxJXWhereRow* row = tree.addCondition(group);
    // Comes before the operands are filled in, because setOperator fits the Operands list to the
    // number the operator takes.
    tree.setOperator(row, tree.operators().indexOfName(op));
    row->FieldText = field;
    // Bounded by both lists: surplus operands are dropped, and places without one keep the
    // nine-blank placeholder. "=" with an empty list therefore still has one blank operand.
    for (qsizetype i = 0; i < operands.size() && i < row->Operands.size(); ++i)
        row->Operands[i] = operands.at(i);
    if (!operandFunction.isEmpty())
        row->OperandFunction = operandFunction;
    return row;
}

// Sets the application's default locale for one scope. previous is initialised before the
// constructor body runs and so holds the old default. The destructor also restores it when a
// failed check leaves the test early.
struct DefaultLocale {
    QLocale previous;
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(previous); }
};

} // namespace

class TestConditionTree : public QObject {
    Q_OBJECT

private slots:
    void listsOperatorsKindsAndAggregates()
    {
        const TOperatorList operators = TOperatorList::defaults();
        QCOMPARE(operators.Count(), 18);
        QCOMPARE(operators.Items(0)->Name, QStringLiteral("="));
        QCOMPARE(operators.Items(13)->Name, QStringLiteral("IS NOT NULL"));
        QCOMPARE(operators.Items(17)->Name, QStringLiteral("NOT STARTING WITH"));
        // The valid positions are 0 to 17. One past the end and a negative index both answer null
        // instead of failing.
        QCOMPARE(operators.Items(18), nullptr);
        QCOMPARE(operators.Items(-1), nullptr);
        const TnoxJXOperator* notIn = operators.FindByName(QStringLiteral("NOT IN"));
        QVERIFY(notIn);
        QCOMPARE(notIn->Prefix + notIn->Postfix, QStringLiteral("()"));
        // Operator names are matched with their case, while findGroupKind below accepts "not ALL"
        // for a kind written "Not all".
        QCOMPARE(operators.FindByName(QStringLiteral("not in")), nullptr);
        // Relate is what stands between two operands: 1 and 9 become "1 and 9".
        QCOMPARE(operators.FindByName(QStringLiteral("NOT BETWEEN"))->Relate, QStringLiteral(" and "));
        QCOMPARE(operators.FindByName(QStringLiteral("IS NULL"))->OperandCount, 0);
        QCOMPARE(groupKinds().size(), std::size_t(4));
        QCOMPARE(findGroupKind(QStringLiteral("not ALL"))->Separator, QStringLiteral(" or "));
        QCOMPARE(findGroupKind(QStringLiteral("Some")), nullptr);
        // The first entry is the nine-blank placeholder, the same text that marks an empty
        // operand.
        QCOMPARE(aggregates(), (QStringList{"         ", "SUM", "MIN", "MAX", "AVG", "COUNT"}));
    }

    void indentsContinuationLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("indented");
        // Seven is the length of "SELECT ", so each following line starts under the first column
        // name. The first line is left alone.
        QTest::newRow("select list") << "A,\r\nB,\r\nC" << 7 << "A,\r\n       B,\r\n       C";
        // A break at the very end has no line after it and gets no blanks.
        QTest::newRow("final line feed") << "A,\r\n" << 16 << "A,\r\n";
        QTest::newRow("no count") << "A,\r\nB" << 0 << "A,\r\nB";
    }

    void indentsContinuationLines()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QString, indented);
        QCOMPARE(IndentContinuationLines(text, count), indented);
    }

    void writesConditionTexts_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QStringList>("operands");
        QTest::addColumn<QString>("functionName");
        QTest::addColumn<QString>("operandFunction");
        QTest::addColumn<QString>("text");
        QTest::newRow("greater") << ">" << QStringList{"5"} << "" << "" << "(T.ID > 5)";
        QTest::newRow("between") << "BETWEEN" << QStringList{"1", "9"} << "" << "" << "(T.ID BETWEEN 1 and 9)";
        // The blank after the operator is written even when no operand follows, hence the one
        // before the closing parenthesis. Texts compared elsewhere rely on it.
        QTest::newRow("is null keeps its blank") << "IS NULL" << QStringList() << "" << "" << "(T.ID IS NULL )";
        QTest::newRow("in") << "IN" << QStringList{"1,2,3"} << "" << "" << "(T.ID IN (1,2,3))";
        // The parentheses of IN go around the function call: prefix "(", then UPPER('a'), then
        // postfix ")", and last the parenthesis of the condition itself.
        QTest::newRow("in with operand function stays balanced")
            << "IN" << QStringList{"'a'"} << "" << "UPPER" << "(T.ID IN (UPPER('a')))";
        QTest::newRow("not in with operand function")
            << "NOT IN" << QStringList{"X.Y"} << "" << "MAX" << "(T.ID NOT IN (MAX(X.Y)))";
        QTest::newRow("aggregate on the left") << ">" << QStringList{"5"} << "SUM" << "" << "(SUM(T.ID) > 5)";
        // The long gap is the separating blank followed by the nine-blank placeholder.
        QTest::newRow("empty operand") << "=" << QStringList() << "" << "" << "(T.ID =          )";
    }

    void writesConditionTexts()
    {
        QFETCH(QString, op);
        QFETCH(QStringList, operands);
        QFETCH(QString, functionName);
        QFETCH(QString, operandFunction);
        QFETCH(QString, text);
        ConditionTree tree;
        TnoxJXWhereRow* row = condition(tree, &tree.root(), QStringLiteral("T.ID"), op, operands, operandFunction);
        if (!functionName.isEmpty())
            row->FunctionName = functionName;
        QCOMPARE(row->GetConditionText(false), text);
        // The argument picks the form: false gives the text alone, true puts it on a new line,
        // indented by its depth. Directly under the root that is six blanks.
        QCOMPARE(row->GetConditionText(true), Crlf + QStringLiteral("      ") + text);
    }

    void writesTreeTexts()
    {
        ConditionTree tree;
        // A tree without conditions gives the placeholder, not an empty string.
        QCOMPARE(tree.GetWhereText(), QStringLiteral("         "));
        condition(tree, &tree.root(), QStringLiteral("T.ID"), QStringLiteral(">"), {QStringLiteral("5")});
        condition(tree, &tree.root(), QStringLiteral("T.NAME"), QStringLiteral("LIKE"), {QStringLiteral("'A%'")});
        // Parentheses and separators stand at three blanks and conditions at six, three more for
        // each level.
        QCOMPARE(tree.GetWhereText(), Crlf + "   (" + Crlf + "      (T.ID > 5)" + Crlf + "   and " + Crlf
                                          + "      (T.NAME LIKE 'A%')" + Crlf + "   )");
        // The caption selects the group kind and with it both the opening and the separator. None
        // gives "not(" with "and", Not all gives "not(" with "or".
        tree.root().Caption = QStringLiteral("None");
        QVERIFY(tree.GetWhereText().startsWith(Crlf + "   not(" + Crlf));
        QCOMPARE(tree.root().GetConditionText(false), QStringLiteral("not((T.ID > 5) and (T.NAME LIKE 'A%'))"));

        // A nested group without members writes nine blanks; with members its own clause.
        tree.root().Caption = QStringLiteral("All");
        // The pointer stays usable after makeCompose, which turns the row itself into the group
        // and moves its condition into a new first member.
        TnoxJXWhereRow* group = tree.root().Members[1].get();
        tree.makeCompose(group);
        TnoxJXWhereRow* empty = tree.addCondition(&tree.root());
        tree.makeCompose(empty);
        // makeCompose leaves one member behind, so it is removed to get a group that is really
        // empty.
        empty->Members.clear();
        group->Caption = QStringLiteral("Not all");
        condition(tree, group, QStringLiteral("T.ID"), QStringLiteral("IS NOT NULL"), {});
        // From the left: the plain condition, the Not all group joined by "or", and nine blanks
        // for the empty group. The empty group still gets its separator. The leading blank belongs
        // to the opening of an All group.
        QCOMPARE(tree.root().GetConditionText(false),
                 QStringLiteral(" ((T.ID > 5) and not((T.NAME LIKE 'A%') or (T.ID IS NOT NULL )) and          )"));
        QCOMPARE(group->Members[1]->GetConditionText(true), Crlf + "         (T.ID IS NOT NULL )");
        QCOMPARE(tree.root().rowNumber(), QStringLiteral(" "));
        // A number is the path of positions from the root, counted from one: the second member of
        // the second row is "2.2.". The root itself shows a single blank.
        QCOMPARE(group->rowNumber(), QStringLiteral("2."));
        QCOMPARE(group->Members[1]->rowNumber(), QStringLiteral("2.2."));
        QCOMPARE(empty->rowNumber(), QStringLiteral("3."));

        // Removes the rows and returns the root to the kind All. The row pointers taken above are
        // of no use after this.
        tree.ResetTree();
        QCOMPARE(tree.GetWhereText(), QStringLiteral("         "));
        QCOMPARE(tree.root().Caption, QStringLiteral("All"));
    }

    void rowMenuActions()
    {
        ConditionTree tree;
        TnoxJXWhereRow* row = condition(tree, &tree.root(), QStringLiteral("T.ID"), QStringLiteral("BETWEEN"),
                                        {QStringLiteral("1"), QStringLiteral("9")});
        // Index 0 is "=", which takes one operand. The list shrinks from two to one and keeps the
        // first, so going back to BETWEEN finds 1 again but a blank where 9 was.
        tree.setOperator(row, 0);
        QCOMPARE(row->Operands, QStringList{"1"});
        tree.setOperator(row, tree.operators().indexOfName(QStringLiteral("BETWEEN")));
        QCOMPARE(row->Operands, (QStringList{"1", "         "}));
        // Past the last index, 17, so the call throws instead of picking some operator.
        QVERIFY_THROWS_EXCEPTION(QueryBuilderError, tree.setOperator(row, 99));

        // Given a plain condition instead of a group, addCondition puts the new row into that
        // row's parent. It starts as "=" with one blank operand.
        TnoxJXWhereRow* sibling = tree.addCondition(row);
        QCOMPARE(sibling->Parent, &tree.root());
        QCOMPARE(sibling->Operator.Name, QStringLiteral("="));
        QCOMPARE(sibling->Operands, QStringList{"         "});

        tree.makeCompose(row);
        QVERIFY(row->isGroup() && row->Expanded);
        QCOMPARE(row->Members.front()->FieldText, QStringLiteral("T.ID"));
        // Written as try and catch because the message is compared too, which the exception macro
        // cannot do.
        try {
            tree.makeCompose(row);
            QFAIL("made a group compose");
        } catch (const QueryBuilderError& error) {
            QCOMPARE(error.message(), QStringLiteral("Selected condition already compose"));
        }
        // The root can be neither deleted nor collapsed, a row that is no group cannot be
        // expanded, and a null row is refused. Each case throws and leaves the tree as it was.
        QVERIFY_THROWS_EXCEPTION(QueryBuilderError, tree.deleteRow(&tree.root()));
        QVERIFY_THROWS_EXCEPTION(QueryBuilderError, tree.setExpanded(&tree.root(), false));
        QVERIFY_THROWS_EXCEPTION(QueryBuilderError, tree.setExpanded(sibling, true));
        QVERIFY_THROWS_EXCEPTION(QueryBuilderError, tree.addCondition(nullptr));
        tree.setExpanded(row, false);
        QVERIFY(!row->Expanded);
        // Deleting the group takes its members along, and row must not be used afterwards. Numbers
        // follow the current position, so the sibling moves from "2." to "1.".
        tree.deleteRow(row);
        QCOMPARE(tree.root().Members.size(), std::size_t(1));
        QCOMPARE(sibling->rowNumber(), QStringLiteral("1."));
    }

    void renamesReferences_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("renamed");
        QTest::newRow("plain") << "A.X" << "A" << "B" << "B.X";
        QTest::newRow("inside a function") << "UPPER(A.X)" << "A" << "B" << "UPPER(B.X)";
        // A match must be the whole name before the point. Neither a name that begins with the old
        // one, AB, nor one that ends with it, DATA, is touched.
        QTest::newRow("longer name") << "AB.X" << "A" << "B" << "AB.X";
        QTest::newRow("end of another name") << "DATA.X" << "A" << "B" << "DATA.X";
        QTest::newRow("inside a string") << "'A.X'" << "A" << "B" << "'A.X'";
        // Text already replaced must not be searched again, or BA.X would turn into BBA.X.
        QTest::newRow("new name holds the old one") << "A.X + A.Y" << "A" << "BA" << "BA.X + BA.Y";
        // A quoted reference is compared together with its quotes, so "my t" stays while "t"
        // becomes T2.
        QTest::newRow("quoted reference") << "\"my t\".X = \"t\".X" << "\"t\"" << "T2" << "\"my t\".X = T2.X";
        QTest::newRow("inside a quoted name") << "\"x A\".Y" << "A" << "B" << "\"x A\".Y";
    }

    void renamesReferences()
    {
        QFETCH(QString, text);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, renamed);
        QCOMPARE(renameReferenceIn(text, from, to), renamed);
        ConditionTree tree;
        // The same text serves as field and as operand, so one rename must reach both sides.
        // RenameReference answers whether anything changed, which is false for the rows that keep
        // their text.
        condition(tree, &tree.root(), text, QStringLiteral("="), {text});
        QCOMPARE(tree.RenameReference(from, to), renamed != text);
        QCOMPARE(tree.root().Members.front()->FieldText, renamed);
        QCOMPARE(tree.root().Members.front()->Operands.front(), renamed);
    }

    void checksTypes_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("operands");
        QTest::addColumn<bool>("valid");
        QTest::newRow("integer literal") << "O.ID" << QStringList{"5"} << true;
        QTest::newRow("decimal literal on integer") << "O.ID" << QStringList{"1.5"} << false;
        QTest::newRow("decimal literal on float") << "O.RATE" << QStringList{"1.5"} << true;
        // The test runs under a German locale, yet the comma is refused and the point accepted:
        // operands are checked as SQL literals, not as the user types numbers.
        QTest::newRow("comma decimal refused") << "O.RATE" << QStringList{"1,5"} << false;
        QTest::newRow("integer and big integer fields") << "O.ID" << QStringList{"O.BIG"} << true;
        QTest::newRow("string field on integer") << "O.ID" << QStringList{"O.NAME"} << false;
        QTest::newRow("string literal on string") << "O.NAME" << QStringList{"'x'"} << true;
        QTest::newRow("date literal") << "O.DAY" << QStringList{"'2024-03-05'"} << true;
        QTest::newRow("dotted date literal") << "O.DAY" << QStringList{"'05.03.2024'"} << true;
        QTest::newRow("no date") << "O.DAY" << QStringList{"'soon'"} << false;
        QTest::newRow("timestamp literal") << "O.STAMP" << QStringList{"'2024-03-05 10:11:12'"} << true;
        QTest::newRow("date keyword") << "O.STAMP" << QStringList{"CURRENT_TIMESTAMP"} << true;
        QTest::newRow("time literal") << "O.AT" << QStringList{"'10:11'"} << true;
        QTest::newRow("Boolean") << "O.FLAG" << QStringList{"true"} << true;
        QTest::newRow("Boolean letter refused") << "O.FLAG" << QStringList{"'T'"} << false;
        // Leading blanks and lower case do not hide a sub-select. Its result type is not examined,
        // so it counts as valid.
        QTest::newRow("sub-select") << "O.ID" << QStringList{"  select max(id) from t"} << true;
        QTest::newRow("blank") << "O.ID" << QStringList{"         "} << true;
        // The type may come from either side. Here the left side is a literal, and the field among
        // the operands decides.
        QTest::newRow("field on the right only") << "5" << QStringList{"O.ID"} << true;
        // Without a field there is no type to hold the values against, so even a number beside a
        // text passes.
        QTest::newRow("no field at all") << "1" << QStringList{"'a'"} << true;
        // Every operand is examined, so the valid 1 does not make up for x.
        QTest::newRow("between") << "O.ID" << QStringList{"1", "x"} << false;
    }

    void checksTypes()
    {
        QFETCH(QString, field);
        QFETCH(QStringList, operands);
        QFETCH(bool, valid);
        const DefaultLocale german{QLocale(QLocale::German)};
        TableFields fields;
        // Qualified because the fetched local variable named field hides the helper function.
        fields.fields = {testing::field(QStringLiteral("ID"), FieldType::Integer),
                         testing::field(QStringLiteral("BIG"), FieldType::BigInt),
                         testing::field(QStringLiteral("RATE"), FieldType::Double),
                         testing::field(QStringLiteral("NAME"), FieldType::String),
                         testing::field(QStringLiteral("DAY"), FieldType::Date),
                         testing::field(QStringLiteral("STAMP"), FieldType::Timestamp),
                         testing::field(QStringLiteral("AT"), FieldType::Time),
                         testing::field(QStringLiteral("FLAG"), FieldType::Boolean)};
        Diagram diagram;
        // The operands name the table as O, so the alias has to be set before the lookup can find
        // a field.
        diagram.setAlias(diagram.AddTable(model::Identifier(QStringLiteral("ORDERS")), fields), QStringLiteral("O"));
        ConditionTree tree;
        // The number of operands picks the operator: two need BETWEEN, one goes with "=".
        TnoxJXWhereRow* row = condition(tree, &tree.root(), field, operands.size() == 2 ? QStringLiteral("BETWEEN")
                                                                                        : QStringLiteral("="),
                                        operands);
        // Holds the diagram by reference, so the diagram must outlive the lookup.
        const FieldTypeLookup lookup = [&diagram](const QString& text) { return referencedFieldType(diagram, text); };
        QCOMPARE(checkConditionTypes(*row, lookup), valid);
    }

    // An operand typed as the grid shows numbers in the locale becomes the clause's literal for a
    // number field; a list, a text field and a text that is no number stay as typed.
    void typedOperandsOfNumberFields_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("list");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        const int real = int(FieldType::Double);
        const int whole = int(FieldType::Integer);
        const int text = int(FieldType::String);
        QTest::newRow("German decimal comma") << "de_DE" << real << false << "12,34" << "12.34";
        QTest::newRow("German grouping") << "de_DE" << whole << false << "1.000" << "1000";
        // typedOperand hands a text it cannot read back unchanged. readOperand, tested below,
        // refuses the same "1.5" under de_DE.
        QTest::newRow("German point is no decimal point") << "de_DE" << real << false << "1.5" << "1.5";
        QTest::newRow("C grouping") << "C" << whole << false << "-32,768" << "-32768";
        QTest::newRow("C comma is no decimal mark") << "C" << real << false << "12,34" << "12,34";
        // In a list the comma separates values, so 1,000 is not joined into one number.
        QTest::newRow("a list stays") << "C" << whole << true << "1,000" << "1,000";
        QTest::newRow("a text field stays") << "de_DE" << text << false << "1.000" << "1.000";
        QTest::newRow("an expression stays") << "de_DE" << real << false << "2 * 1,5" << "2 * 1,5";
    }
    void typedOperandsOfNumberFields()
    {
        QFETCH(QString, locale);
        QFETCH(int, type);
        QFETCH(bool, list);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        const DefaultLocale chosen{QLocale(locale)};
        QCOMPARE(typedOperand(typed, FieldType(type), list), stored);
        // Without a known field type nothing is converted, whatever the locale.
        QCOMPARE(typedOperand(typed, std::nullopt, list), typed);
    }

    // An operand is read as the grid reads a cell of the field's type; a text of digits and marks
    // the user's form does not read is refused rather than handed to the server, which reads it
    // the C way ("1.5" under de_DE) or month first ('03/04/2024'); expressions stay SQL.
    void operandsAreReadInTheShownFormOrRefused_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("dateMask");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("list");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // empty: refused
        const int whole = int(FieldType::Integer);
        const int exact = int(FieldType::Numeric);
        const int real = int(FieldType::Double);
        const int day = int(FieldType::Date);
        const int time = int(FieldType::Time);
        const int stamp = int(FieldType::Timestamp);
        const QString dayFirst = QStringLiteral("dd/mm/yyyy");
        const QString monthFirst = QStringLiteral("mm/dd/yyyy");
        const QString dotted = QStringLiteral("dd.mm.yyyy");
        QTest::newRow("de_DE integer 1.000") << "de_DE" << dayFirst << whole << false << "1.000" << "1000";
        QTest::newRow("de_DE numeric 1.500,25") << "de_DE" << dayFirst << exact << false << "1.500,25" << "1500.25";
        QTest::newRow("de_DE double 1,5") << "de_DE" << dayFirst << real << false << "1,5" << "1.5";
        QTest::newRow("de_DE double 1.5") << "de_DE" << dayFirst << real << false << "1.5" << "";
        QTest::newRow("de_DE numeric 1.5") << "de_DE" << dayFirst << exact << false << "1.5" << "";
        QTest::newRow("de_DE integer 1.5") << "de_DE" << dayFirst << whole << false << "1.5" << "";
        // A point that groups digits must have three of them behind it. 1.00 has two, so it is
        // neither a grouped number nor a German decimal.
        QTest::newRow("de_DE point between groups") << "de_DE" << dayFirst << real << false << "1.00" << "";
        QTest::newRow("C integer 1,000") << "C" << dayFirst << whole << false << "1,000" << "1000";
        QTest::newRow("C double 1.5") << "C" << dayFirst << real << false << "1.5" << "1.5";
        QTest::newRow("C double 1,5") << "C" << dayFirst << real << false << "1,5" << "";
        QTest::newRow("de_DE field") << "de_DE" << dayFirst << real << false << "O.PRICE" << "O.PRICE";
        QTest::newRow("de_DE parameter") << "de_DE" << dayFirst << real << false << ":LIMIT" << ":LIMIT";
        QTest::newRow("de_DE function") << "de_DE" << dayFirst << real << false << "ABS(-1.5)" << "ABS(-1.5)";
        QTest::newRow("de_DE sub-select") << "de_DE" << dayFirst << real << false << "SELECT MAX(X) FROM T"
                                          << "SELECT MAX(X) FROM T";
        // Each value of the list is read by itself and the separators stay as typed: 1.000 becomes
        // 1000, while 2 and -3 are unchanged.
        QTest::newRow("de_DE list in the shown form") << "de_DE" << dayFirst << whole << true << "1.000, 2, -3"
                                                      << "1000, 2, -3";
        // Could be the single number 1.5 or the two values 1 and 5, so it is refused rather than
        // guessed.
        QTest::newRow("de_DE list: decimal comma or two values") << "de_DE" << dayFirst << real << true << "1,5" << "";
        QTest::newRow("de_DE list: a point no value reads") << "de_DE" << dayFirst << real << true << "1.5, 2" << "";
        QTest::newRow("C list") << "C" << dayFirst << real << true << "1.5,2" << "1.5,2";
        // The mask decides the order: 03/04/2024 is 3 April here and 4 March in the month-first
        // row below. The stored text is in ISO form either way.
        QTest::newRow("day first, quoted") << "C" << dayFirst << day << false << "'03/04/2024'" << "'2024-04-03'";
        // A date typed without quotes gets them, because the clause needs a string literal.
        QTest::newRow("day first, bare") << "de_DE" << dayFirst << day << false << "13/04/2024" << "'2024-04-13'";
        QTest::newRow("month first") << "C" << monthFirst << day << false << "'03/04/2024'" << "'2024-03-04'";
        QTest::newRow("month first: no 13th month") << "C" << monthFirst << day << false << "'13/04/2024'" << "";
        // The separators must be those of the mask as well. Slashes are refused under a mask with
        // full stops even though the digits would fit.
        QTest::newRow("full stops: slashes refused") << "de_DE" << dotted << day << false << "'03/04/2024'" << "";
        QTest::newRow("full stops") << "de_DE" << dotted << day << false << "03.04.2024" << "'2024-04-03'";
        QTest::newRow("ISO under any mask") << "de_DE" << dayFirst << day << false << "2024-04-03" << "'2024-04-03'";
        // The fraction is written with a point and four digits, so ",5" becomes ".5000".
        QTest::newRow("timestamp, decimal comma") << "de_DE" << dayFirst << stamp << false << "'13/04/2024 01:02:03,5'"
                                                  << "'2024-04-13 01:02:03.5000'";
        QTest::newRow("time, decimal comma") << "de_DE" << dayFirst << time << false << "13:14:15,5" << "'13:14:15.5000'";
        QTest::newRow("a date list") << "C" << dayFirst << day << true << "'03/04/2024', '13/04/2024'"
                                     << "'2024-04-03', '2024-04-13'";
        // The first value fits the mask and the second does not. One unreadable value refuses the
        // whole list.
        QTest::newRow("a date list with a month-first value") << "C" << dotted << day << true
                                                               << "'03.04.2024', '04/13/2024'" << "";
        QTest::newRow("today") << "C" << dayFirst << day << false << "'TODAY'" << "'TODAY'";
        QTest::newRow("current date") << "C" << dayFirst << day << false << "CURRENT_DATE" << "CURRENT_DATE";
        QTest::newRow("a date less a day") << "C" << dayFirst << day << false << "CURRENT_DATE - 1" << "CURRENT_DATE - 1";
    }
    void operandsAreReadInTheShownFormOrRefused()
    {
        QFETCH(QString, locale);
        QFETCH(QString, dateMask);
        QFETCH(int, type);
        QFETCH(bool, list);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        const DefaultLocale chosen{QLocale(locale)};
        // The form is built from a date mask, a time mask and the two joined by a blank, so a
        // timestamp follows the same day and month order as a date.
        const model::DateTimeForm dates(dateMask, QStringLiteral("hh:mm:ss"), dateMask + QStringLiteral(" hh:mm:ss"));
        // The number form is asked for here, after the locale has been set, because the expected
        // results depend on it.
        const OperandReading read = readOperand(typed, FieldType(type), list, kito::NumberForm::current(), dates);
        if (stored.isEmpty()) {
            QVERIFY2(!read.problem.isEmpty(), qPrintable(read.text));
            // A refusal keeps the typed text, so the user's entry is not lost.
            QCOMPARE(read.text, typed);
            return;
        }
        QVERIFY2(read.problem.isEmpty(), qPrintable(read.problem));
        QCOMPARE(read.text, stored);
    }

    void loadsConditions_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        // AND binds tighter than OR, so A = 1 and B = 2 go into a nested All group and the root
        // becomes Any. The blank before the inner parenthesis is the opening of that nested group.
        QTest::newRow("and before or nests the and")
            << "A = 1 AND B = 2 OR C = 3" << "Any" << " ( ((A = 1) and (B = 2)) or (C = 3))";
        QTest::newRow("and binds before or") << "A = 1 OR B = 2 AND C = 3" << "Any" << " ((A = 1) or  ((B = 2) and (C = 3)))";
        QTest::newRow("parentheses keep their group")
            << "(A = 1 OR B = 2) AND C = 3" << "All" << " ( ((A = 1) or (B = 2)) and (C = 3))";
        // A negated group that is the whole condition does not nest. The root itself takes the
        // kind None.
        QTest::newRow("negated group") << "NOT (A = 1 AND B = 2)" << "None" << "not((A = 1) and (B = 2))";
        // NOT applies to one member here, so it needs a group of its own holding the single
        // condition. That gives the double parentheses.
        QTest::newRow("negated condition after and keeps its not")
            << "B = 1 AND NOT (A = 2)" << "All" << " ((B = 1) and not((A = 2)))";
        QTest::newRow("negated or group") << "X = 0 OR NOT (A = 1 OR B = 2)" << "Any"
                                          << " ((X = 0) or not((A = 1) or (B = 2)))";
        QTest::newRow("two nots cancel") << "NOT NOT A = 1" << "All" << " ((A = 1))";
        QTest::newRow("not like") << "A NOT LIKE 'X%'" << "All" << " ((A NOT LIKE 'X%'))";
        QTest::newRow("in list") << "A IN (1, 2)" << "All" << " ((A IN (1, 2)))";
        QTest::newRow("between and is null")
            << "X BETWEEN 1 AND 5 AND Y IS NULL" << "All" << " ((X BETWEEN 1 and 5) and (Y IS NULL ))";
        // Other spellings are written back in the list's own form: != becomes <>, and in a later
        // row STARTING becomes STARTING WITH.
        QTest::newRow("not-equal spelled !=") << "A != 1" << "All" << " ((A <> 1))";
        // Loaded as a WHERE clause, the call stays part of the field text.
        // havingTakesAggregatesIntoItsFunctions shows the other mode.
        QTest::newRow("aggregate on the left") << "SUM(T.QTY) > 5" << "All" << " ((SUM(T.QTY) > 5))";
        QTest::newRow("function on the operand") << "A = UPPER('x')" << "All" << " ((A = UPPER('x')))";
        QTest::newRow("containing") << "A CONTAINING 'x'" << "All" << " ((A CONTAINING 'x'))";
        QTest::newRow("not starting, with WITH left out")
            << "A NOT STARTING 'x'" << "All" << " ((A NOT STARTING WITH 'x'))";
        // A parenthesis opens a group only when its content is a condition. Here arithmetic
        // follows it, so it belongs to the left operand and the root gets one row.
        QTest::newRow("parenthesised operand is no group") << "(A + 1) * 2 = B" << "All" << " (((A + 1) * 2 = B))";
        // The AND between WHEN and THEN belongs to the CASE expression. Splitting there would tear
        // the operand apart, so only the OR after END separates conditions.
        QTest::newRow("case with and inside an operand")
            << "A = CASE WHEN B = 1 AND C = 2 THEN 1 END OR D IS NOT NULL" << "Any"
            << " ((A = CASE WHEN B = 1 AND C = 2 THEN 1 END) or (D IS NOT NULL ))";
        QTest::newRow("sub-select and escape")
            << "A IN (SELECT X FROM T WHERE Y = 1 AND Z = 2) AND B LIKE 'a\\_%' ESCAPE '\\'" << "All"
            << " ((A IN (SELECT X FROM T WHERE Y = 1 AND Z = 2)) and (B LIKE 'a\\_%' ESCAPE '\\'))";
        // Comments are dropped on loading, while named and positional parameters are kept as
        // operands.
        QTest::newRow("parameters and comments")
            << "A = :ID /* the key */ AND -- rest\nB >= ?" << "All" << " ((A = :ID) and (B >= ?))";
    }

    void loadsConditions()
    {
        QFETCH(QString, condition);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        ConditionTree tree;
        // Puts a row in beforehand, so the comparison also shows that loading replaces the old
        // content instead of adding to it.
        tree.addCondition(&tree.root());
        LoadConditionText(condition, tree, false);
        QCOMPARE(tree.root().Caption, caption);
        QCOMPARE(tree.root().GetConditionText(false), text);
        // A std::function, because the lambda has to call itself for nested groups. It checks that
        // each row's Parent is the group that holds it, which row numbers and sibling insertion
        // rely on.
        std::function<void(const TnoxJXWhereRow&)> checkParents = [&](const TnoxJXWhereRow& row) {
            for (const auto& member : row.Members) {
                QCOMPARE(member->Parent, &row);
                checkParents(*member);
            }
        };
        checkParents(tree.root());
    }

    void reloadsItsOwnText()
    {
        ConditionTree tree;
        condition(tree, &tree.root(), QStringLiteral("T.ID"), QStringLiteral(">"), {QStringLiteral("5")});
        TnoxJXWhereRow* group = condition(tree, &tree.root(), QStringLiteral("T.NAME"), QStringLiteral("LIKE"),
                                          {QStringLiteral("'A%'")});
        tree.makeCompose(group);
        group->Caption = QStringLiteral("Not all");
        condition(tree, group, QStringLiteral("T.ID"), QStringLiteral("NOT BETWEEN"), {QStringLiteral("1"), QStringLiteral("3")});
        condition(tree, group, QStringLiteral("T.ID"), QStringLiteral("NOT IN"), {QStringLiteral("7, 8")});
        // The indented form with its line breaks is loaded into a second tree and must come out
        // character for character. This ties the writer and the loader together: a change to the
        // clause layout must suit both.
        const QString text = tree.GetWhereText();
        ConditionTree loaded;
        LoadConditionText(text, loaded, false);
        QCOMPARE(loaded.GetWhereText(), text);
        // The kind is not spelled out in the clause, so it has to be recognised from "not(" and
        // the "or" between the members.
        QCOMPARE(loaded.root().Members.at(1)->Caption, QStringLiteral("Not all"));
    }

    // What the Criterions page cannot hold is refused whole, the tree left empty.
    void refusesConditionsWithoutAnOperator_data()
    {
        QTest::addColumn<QString>("condition");
        // A fragment that the error text must contain, not the whole message.
        QTest::addColumn<QString>("message");
        QTest::newRow("exists") << "EXISTS (SELECT 1 FROM T)" << "has no operator the Criterions page offers";
        // The first condition could be loaded on its own, but one unsuitable member refuses the
        // entire text.
        QTest::newRow("boolean column") << "A = 1 AND B.ACTIVE" << "has no operator the Criterions page offers";
        QTest::newRow("is distinct from") << "A IS DISTINCT FROM B" << "IS DISTINCT FROM B";
        QTest::newRow("similar to") << "A SIMILAR TO 'x'" << "SIMILAR TO";
        QTest::newRow("dangling and") << "A = 1 AND" << "condition is missing";
        QTest::newRow("missing operand") << "A = " << "has no operand";
        // BETWEEN needs its own AND before the second operand, so the error is about that one and
        // not about a missing condition.
        QTest::newRow("between without and") << "A BETWEEN 1" << "has no AND";
        QTest::newRow("unclosed string") << "A = 'x" << "quoted string";
    }

    void refusesConditionsWithoutAnOperator()
    {
        QFETCH(QString, condition);
        QFETCH(QString, message);
        ConditionTree tree;
        tree.addCondition(&tree.root());
        try {
            LoadConditionText(condition, tree, false);
            QFAIL("loaded");
        } catch (const QueryBuilderError& error) {
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        }
        // Neither the row added beforehand nor one read before the error remains.
        QVERIFY(tree.root().Members.empty());
    }

    void havingTakesAggregatesIntoItsFunctions()
    {
        ConditionTree tree;
        // The last argument selects HAVING mode, where a leading aggregate is split off:
        // SUM(T.QTY) is stored as the function SUM and the field T.QTY, and MAX likewise on the
        // operand side.
        LoadConditionText(QStringLiteral("SUM(T.QTY) > MAX(T.ID) OR COUNT(*) = 1"), tree, true);
        const TnoxJXWhereRow& first = *tree.root().Members.front();
        QCOMPARE(first.FunctionName, QStringLiteral("SUM"));
        QCOMPARE(first.FieldText, QStringLiteral("T.QTY"));
        QCOMPARE(first.OperandFunction, QStringLiteral("MAX"));
        QCOMPARE(first.Operands, QStringList{"T.ID"});
        // COUNT(*) leaves the star as its field text, and the clause puts it back between the
        // parentheses.
        QCOMPARE(tree.root().Members.back()->FieldText, QStringLiteral("*"));
        QCOMPARE(tree.root().GetConditionText(false), QStringLiteral(" ((SUM(T.QTY) > MAX(T.ID)) or (COUNT(*) = 1))"));
    }
};

// Creates a QCoreApplication, which is enough as no widget is used and lets the tests run without
// a display.
QTEST_GUILESS_MAIN(TestConditionTree)
#include "tst_conditiontree.moc"
