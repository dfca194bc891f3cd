// The edit frame's text rules without a window: finding the call at the caret, the parameter
// hint's entries and rows, the code-insight list's items, case changes and dropped names.
#include "sql/CallAtCaret.h"
#include "sql/EditFrameText.h"
#include "sql/InsightListModel.h"
#include "sql/InsightRequest.h"
#include "sql/ParameterHint.h"

#include "model/ObjectCodes.h"
#include "model/TjxObjectsList.h"
#include "model/TjxParamsList.h"

#include <QtTest>

using namespace sql;

// Checks the text and list rules behind an SQL editor's code help by calling them directly with
// fixed inputs, with no editor or database involved. The table-driven tests come in pairs: a slot
// ending in _data lays out named rows, and its partner fetches one row at a time and compares the
// result. The other tests build their small object, parameter or item lists in place. The slots
// share no fields, so they do not depend on the order they run in. The metatype declarations let
// the value types of the sql namespace travel through the test columns.
Q_DECLARE_METATYPE(sql::CallAtCaret)
Q_DECLARE_METATYPE(sql::InsightItemKind)
Q_DECLARE_METATYPE(sql::InsightRequest)

class TstEditFrameText : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds the rows by name, as the test slot's name plus _data, so renaming one of a
    // pair means renaming both. The test slot then runs once per row.
    void findCallAtCaret_data();
    void findCallAtCaret();
    void callKindComparesStoredNames();
    void procedureEntriesTakeInputsOnly();
    void functionEntries();
    void hintRowsWrap_data();
    void hintRowsWrap();
    void insightPrefixAndOrder();
    void insightKindCaptions_data();
    void insightKindCaptions();
    void insightLetters_data();
    void insightLetters();
    void caseChanges_data();
    void caseChanges();
    void dropText_data();
    void dropText();
    void caretText();
};

void TstEditFrameText::findCallAtCaret_data()
{
    // The text is what stands before the caret, so a row with an open parenthesis means the caret
    // is still inside that call. String literals on the right arrive as QString, which is why this
    // column has that type.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("dialect");
    QTest::addColumn<sql::CallAtCaret>("expected");
    // The parameter index counts from one: two commas lie outside the literal, so the caret is on
    // parameter 3. Counting the comma inside 'a,b' would give 4.
    QTest::newRow("comma inside a literal") << "EXECUTE PROCEDURE P(1, 'a,b'," << 1 << CallAtCaret{"P", 3, false};
    // The finder works on the text alone and reports IN like a call, at parameter 2 after one
    // comma. Telling it apart from a real routine is left to CallKindOf, which answers None for
    // IN.
    QTest::newRow("IN list") << "SELECT * FROM T WHERE X IN (1, 2" << 1 << CallAtCaret{"IN", 2, false};
    // The closed f(2, 3) is skipped as a whole, so its comma does not count. The two commas at the
    // outer level give parameter 3 of P.
    QTest::newRow("blank before the parenthesis, nested call")
        << "P (1, f(2, 3), x" << 1 << CallAtCaret{"P", 3, false};
    QTest::newRow("empty text") << "" << 3 << CallAtCaret{};
    // The parenthesis is open, but an equals sign and not a name stands before it, so there is no
    // call.
    QTest::newRow("no call") << "select x = (1 + 2" << 3 << CallAtCaret{};
    QTest::newRow("closed call") << "select f(1) from t" << 3 << CallAtCaret{};
    QTest::newRow("lower case upper-cased") << "select my_proc$x(a, " << 3 << CallAtCaret{"MY_PROC$X", 2, false};
    // The expected name is the stored form: outer quotes removed, the doubled quote reduced to one
    // and the letter case kept. The unquoted my_proc$x is upper-cased instead.
    QTest::newRow("quoted dialect 3 name with a doubled quote")
        << "execute procedure \"My \"\"Proc\"\"\" (1, 'x'," << 3 << CallAtCaret{"My \"Proc\"", 3, true};
    QTest::newRow("quoted name in dialect 1 is a string")
        << "execute procedure \"My Proc\" (1," << 1 << CallAtCaret{};
    // Double quotes hide a comma here too, so one comma counts and the index is 2 plus the one in
    // the row's own list.
    QTest::newRow("quoted arguments in dialect 3 are names") << "P(\"A,B\", " << 3 << CallAtCaret{"P", 3, false};
}

void TstEditFrameText::findCallAtCaret()
{
    QFETCH(QString, text);
    QFETCH(int, dialect);
    QFETCH(sql::CallAtCaret, expected);
    const CallAtCaret found = FindCallAtCaret(text, dialect);
    QCOMPARE(found.name, expected.name);
    // Without a call the empty name is the whole answer, so the index and the quoted flag are
    // compared just for rows that expect a name.
    if (!expected.name.isEmpty()) {
        QCOMPARE(found.parameterIndex, expected.parameterIndex);
        QCOMPARE(found.quoted, expected.quoted);
    }
}

void TstEditFrameText::callKindComparesStoredNames()
{
    model::TjxObjectsList procedures;
    procedures.append(QStringLiteral("P"), {});
    procedures.append(QStringLiteral("My Proc"), {});
    model::TjxObjectsList functions;
    functions.append(QStringLiteral("F_TWICE"), {});
    QCOMPARE(CallKindOf(QStringLiteral("P"), procedures, functions), HintCallKind::Procedure);
    QCOMPARE(CallKindOf(QStringLiteral("My Proc"), procedures, functions), HintCallKind::Procedure);
    // Names are compared with their case, because the finder already delivers them in stored form.
    // Folding case here would let MY PROC match the different object My Proc.
    QCOMPARE(CallKindOf(QStringLiteral("MY PROC"), procedures, functions), HintCallKind::None);
    QCOMPARE(CallKindOf(QStringLiteral("F_TWICE"), procedures, functions), HintCallKind::Function);
    QCOMPARE(CallKindOf(QStringLiteral("IN"), procedures, functions), HintCallKind::None);
    QCOMPARE(CallKindOf(QStringLiteral(" "), procedures, functions), HintCallKind::None);
}

// The parameter X leaves its input flag unset and must be missing from the result. The last entry
// kept carries no separator, while the one before it ends in a semicolon and a blank.
void TstEditFrameText::procedureEntriesTakeInputsOnly()
{
    model::TjxParamsList parameters;
    model::TjxParamInfo a;
    a.input = true;
    a.fieldType = 8; // INTEGER
    parameters.append(QStringLiteral("A"), a);
    model::TjxParamInfo b;
    b.input = true;
    b.fieldType = 37; // VARCHAR
    b.fieldLength = 20;
    b.characterLength = 20;
    // A name with mixed case and a quote inside has to come out as a quoted identifier, with the
    // inner quote doubled.
    parameters.append(QStringLiteral("Quoted\"Name"), b);
    model::TjxParamInfo out;
    out.fieldType = 8;
    parameters.append(QStringLiteral("X"), out);
    QCOMPARE(FinishHintEntries(ProcedureHintEntries(parameters, true)),
             QStringList({QStringLiteral("A : Integer; "), QStringLiteral("\"Quoted\"\"Name\" : Varchar(20)")}));
}

void TstEditFrameText::functionEntries()
{
    // Arguments without a name are numbered from one, as Param_1 and Param_2, and their types stay
    // in capitals. The named argument below shows its type as Integer instead.
    QCOMPARE(FinishHintEntries(FunctionHintEntries({{{}, QStringLiteral("INTEGER")}, {{}, QStringLiteral("BLOB")}}, true)),
             QStringList({QStringLiteral("Param_1 : INTEGER; "), QStringLiteral("Param_2 : BLOB")}));
    QCOMPARE(FunctionHintEntries({{QStringLiteral("A"), QStringLiteral("INTEGER")}}, true),
             QStringList(QStringLiteral("A : Integer")));
    // An empty list still yields one entry, a message, so the hint has something to show.
    QCOMPARE(FinishHintEntries({}), QStringList(QStringLiteral("** No parameters expected **")));
}

void TstEditFrameText::hintRowsWrap_data()
{
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<int>("maxWidth");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<int>("widest");
    QTest::newRow("one row") << QList<int>{10, 20, 30} << 100 << QList<int>{1, 1, 1} << 60;
    // Row numbers start at one. Two entries make 40 + 40 = 80, a third would reach 120 and pass
    // 100, so it opens row 2 with 40 + 10 = 50. The widest row is therefore 80.
    QTest::newRow("wraps once a row would pass the limit")
        << QList<int>{40, 40, 40, 10} << 100 << QList<int>{1, 1, 2, 2} << 80;
    // An entry wider than the limit is neither cut nor dropped: it keeps row 1 to itself, the next
    // entry moves to row 2, and the widest value of 150 exceeds the limit.
    QTest::newRow("a wide entry stands alone") << QList<int>{150, 10} << 100 << QList<int>{1, 2} << 150;
}

void TstEditFrameText::hintRowsWrap()
{
    QFETCH(QList<int>, widths);
    QFETCH(int, maxWidth);
    QFETCH(QList<int>, rows);
    QFETCH(int, widest);
    QStringList entries;
    for (int i = 0; i < widths.size(); ++i)
        entries << QString::number(i);
    // The bold entry is measured 5 wider: the current one counts as bold.
    const HintRows layout = LayoutHintRows(entries, 0, maxWidth, [&](const QString& entry, bool bold) {
        // An entry's text is its own index, so the measuring function can look up its width from
        // the string alone.
        return widths.at(entry.toInt()) + (bold ? 5 : 0);
    });
    QCOMPARE(layout.rowOfEntry, rows);
    // Rows are numbered upwards from one without gaps, so the last entry's row is also the row
    // count.
    QCOMPARE(layout.rowCount, rows.last());
    // The current entry is 0 in this layout, which marks none as bold: widths 10, 20 and 30 give
    // 60, not 65.
    QCOMPARE(layout.widest, widest);
    const HintRows bold = LayoutHintRows(entries, 1, 1000, [&](const QString& entry, bool isBold) {
        return widths.at(entry.toInt()) + (isBold ? 5 : 0);
    });
    // With 1 as the current entry, one entry is measured bold. The limit of 1000 keeps the entries
    // on a single row, so the widest row is the plain sum plus 5, such as 60 + 5 = 65.
    QCOMPARE(bold.widest, std::accumulate(widths.begin(), widths.end(), 0) + 5);
}

void TstEditFrameText::insightPrefixAndOrder()
{
    InsightListModel list;
    const auto fill = [&](const QString& prefix) {
        // The list is filtered as items are added, so a new prefix means clearing it and adding
        // the candidates again.
        list.ClearItems();
        list.AddItem(QStringLiteral("ORDERS"), model::ObjectKind::Table, {}, prefix);
        list.AddItem(QStringLiteral("customer"), model::ObjectKind::Table, QStringLiteral("hint"), prefix);
        list.AddItem(QStringLiteral("COUNTRY"), model::ObjectKind::View, {}, prefix);
        QStringList names;
        for (int i = 0; i < list.rowCount(); ++i)
            names << list.itemName(i);
        return names;
    };
    // The lower-case customer matches the prefix CU, so the item's case does not matter.
    QCOMPARE(fill(QStringLiteral("CU")), QStringList(QStringLiteral("customer")));
    // The item text is the third argument of AddItem, separate from the name that is listed and
    // matched.
    QCOMPARE(list.GetItemText(0), QStringLiteral("hint"));
    QVERIFY(list.GetItemKind(0) == InsightItemKind(model::ObjectKind::Table));
    // An empty prefix lets the three items through. They are sorted without regard to case; a
    // plain character order would put customer after ORDERS.
    QCOMPARE(fill(QString()), QStringList({QStringLiteral("COUNTRY"), QStringLiteral("customer"), QStringLiteral("ORDERS")}));
    QVERIFY(list.GetItemKind(0) == InsightItemKind(model::ObjectKind::View));
    QCOMPARE(list.data(list.index(0), InsightListModel::CaptionRole).toString(), QStringLiteral("View"));
    // The prefix itself is not folded: cu finds nothing, not even customer. Callers have to pass
    // it in upper case.
    QCOMPARE(fill(QStringLiteral("cu")), QStringList());
    // The list is empty at this point, and asking for row 5 answers with the kind None.
    QVERIFY(list.GetItemKind(5) == InsightItemKind(model::ObjectKind::None));
}

void TstEditFrameText::insightKindCaptions_data()
{
    using K = model::ObjectKind;
    QTest::addColumn<InsightItemKind>("kind");
    QTest::addColumn<QString>("caption");
    QTest::newRow("domain") << InsightItemKind(K::Domain) << "Domain";
    QTest::newRow("procedure") << InsightItemKind(K::Procedure) << "Procedure";
    QTest::newRow("external function") << InsightItemKind(K::ExternalFunction) << "UDF";
    QTest::newRow("table") << InsightItemKind(K::Table) << "Table";
    QTest::newRow("trigger") << InsightItemKind(K::Trigger) << "Trigger";
    QTest::newRow("generator") << InsightItemKind(K::Generator) << "Generator";
    QTest::newRow("column") << InsightItemKind(K::Column) << "Field";
    QTest::newRow("index") << InsightItemKind(K::Index) << "Index";
    // From here to the object parameter, the kinds have an empty caption, but an item of such a
    // kind can still be added to the list.
    QTest::newRow("database") << InsightItemKind(K::Database) << "";
    QTest::newRow("package") << InsightItemKind(K::Package) << "";
    QTest::newRow("role") << InsightItemKind(K::Role) << "";
    QTest::newRow("PSQL function") << InsightItemKind(K::PsqlFunction) << "";
    QTest::newRow("object parameter") << InsightItemKind(K::Parameter) << "";
    QTest::newRow("keyword") << InsightItemKind(InsightWord::Keyword) << "SQL";
    QTest::newRow("procedure parameter") << InsightItemKind(InsightWord::ProcedureParameter) << "ProcParam";
    QTest::newRow("input") << InsightItemKind(InsightWord::Input) << "Input";
    QTest::newRow("output") << InsightItemKind(InsightWord::Output) << "Output";
    QTest::newRow("local") << InsightItemKind(InsightWord::Local) << "Local";
}

void TstEditFrameText::insightKindCaptions()
{
    QFETCH(InsightItemKind, kind);
    QFETCH(QString, caption);
    QCOMPARE(insightItemCaption(kind), caption);
    InsightListModel list;
    list.AddItem(QStringLiteral("NAME"), kind, {}, {});
    // The caption is checked a second time through the model's role, so the function and the list
    // must agree.
    QCOMPARE(list.data(list.index(0), InsightListModel::CaptionRole).toString(), caption);
}

// Ctrl+Alt with a letter asks for one kind's names, columns, procedure parameters or keywords.
void TstEditFrameText::insightLetters_data()
{
    using K = model::ObjectKind;
    QTest::addColumn<int>("key");
    QTest::addColumn<InsightRequest>("request");
    // The casts to int are needed because a value's type must match its column's type exactly.
    QTest::newRow("D") << int(Qt::Key_D) << InsightRequest(K::Domain);
    QTest::newRow("T") << int(Qt::Key_T) << InsightRequest(K::Table);
    QTest::newRow("V") << int(Qt::Key_V) << InsightRequest(K::View);
    QTest::newRow("P") << int(Qt::Key_P) << InsightRequest(K::Procedure);
    QTest::newRow("G") << int(Qt::Key_G) << InsightRequest(K::Generator);
    QTest::newRow("E") << int(Qt::Key_E) << InsightRequest(K::Exception);
    QTest::newRow("U") << int(Qt::Key_U) << InsightRequest(K::ExternalFunction);
    QTest::newRow("F") << int(Qt::Key_F) << InsightRequest(InsightOffer::Columns);
    QTest::newRow("S") << int(Qt::Key_S) << InsightRequest(InsightOffer::Keywords);
    QTest::newRow("M") << int(Qt::Key_M) << InsightRequest(InsightOffer::ProcedureParameters);
}

void TstEditFrameText::insightLetters()
{
    QFETCH(int, key);
    QFETCH(InsightRequest, request);
    // The result is tested for presence below, so a letter with no list is told apart from a
    // request. For D the shifted code is 0x44 + 0x20 = 0x64, which must give nothing.
    QVERIFY(insightRequestOfLetter(key) == request);
    // Letters of no list, and the shifted code of a letter, ask for nothing.
    for (const int other : {int(Qt::Key_A), int(Qt::Key_R), int(Qt::Key_Space), key + 0x20})
        QVERIFY(!insightRequestOfLetter(other));
}

void TstEditFrameText::caseChanges_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toggled");
    QTest::addColumn<QString>("capitals");
    QTest::newRow("mixed") << "abC def" << "ABc DEF" << "Abc Def";
    // An underscore or a digit does not begin a new word, so the capitalised text is My_table and
    // 2nd, with the remaining letters lowered.
    QTest::newRow("words joined by underscore and digits") << "my_TABLE 2nd" << "MY_table 2ND" << "My_table 2nd";
    QTest::newRow("non-ASCII letters") << "ärger Öl" << "ÄRGER öL" << "Ärger Öl";
    QTest::newRow("empty") << "" << "" << "";
}

void TstEditFrameText::caseChanges()
{
    QFETCH(QString, text);
    QFETCH(QString, toggled);
    QFETCH(QString, capitals);
    QCOMPARE(ToggleCaseText(text), toggled);
    QCOMPARE(InitialCapitalText(text), capitals);
}

void TstEditFrameText::dropText_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("qualifier");
    QTest::addColumn<bool>("types");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("inserted");
    // The separator comes from the text before the caret: nothing after a dot, one blank after a
    // word.
    QTest::newRow("after a dot") << "select t." << "" << false << 10 << 1 << "ID";
    QTest::newRow("elsewhere a blank") << "select" << "" << false << 7 << 1 << " ID";
    QTest::newRow("one column with its type") << "select" << "" << true << 7 << 1 << " ID INTEGER";
    QTest::newRow("several") << "select" << "" << false << 7 << 2 << " ID,NAME";
    // With a qualifier the separator is repeated before the second name, whereas the unqualified
    // row above has it just once, at the front. After a dot it is empty, so the next row has no
    // blank after its comma.
    QTest::newRow("several qualified") << "select" << "T" << false << 7 << 2 << " T.ID, T.NAME";
    QTest::newRow("qualified after a dot") << "x." << "\"My T\"" << false << 3 << 2 << "\"My T\".ID,\"My T\".NAME";
    // Here a line break replaces the leading blank and the columns go one to a line. The caret
    // column counts from one, so column 5 gives an indent of four blanks.
    QTest::newRow("three with types at column 5")
        << "sel" << "" << true << 5 << 3
        << "\n    ID INTEGER,\n    NAME VARCHAR(20),\n    \"Day\" DATE";
}

void TstEditFrameText::dropText()
{
    QFETCH(QString, before);
    QFETCH(QString, qualifier);
    QFETCH(bool, types);
    QFETCH(int, column);
    QFETCH(int, count);
    QFETCH(QString, inserted);
    const QList<DroppedColumn> all{{QStringLiteral("ID"), QStringLiteral("INTEGER")},
                                   {QStringLiteral("NAME"), QStringLiteral("VARCHAR(20)")},
                                   {QStringLiteral("\"Day\""), QStringLiteral("DATE")}};
    ColumnDropOptions options;
    options.qualifier = qualifier;
    options.withTypes = types;
    options.caretColumn = column;
    options.separator = DropSeparator(before);
    // The first count columns are dropped in list order. The name "Day" already carries its
    // quotes, and the expected text repeats it unchanged.
    QCOMPARE(ColumnDropText(all.mid(0, count), options), inserted);
}

void TstEditFrameText::caretText()
{
    // Line and column are each right-aligned to five characters around the colon. A longer number,
    // such as 123456, widens the text and is not cut.
    QCOMPARE(CaretText(12, 3), QStringLiteral("   12:    3"));
    QCOMPARE(CaretText(123456, 1), QStringLiteral("123456:    1"));
}

// The guiless main creates a core application, so the tests run without a display. The moc include
// after it is needed because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TstEditFrameText)
#include "tst_editframetext.moc"
