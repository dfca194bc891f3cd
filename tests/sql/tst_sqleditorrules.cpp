// The SQL editor's rules without a window: statement kinds and recorded explorer groups, tab
// captions after a deletion, error positions, the copied performance report and the
// parameter dialog's caption column.
#include "sql/SqlEditorRules.h"
#include "sql/DebugVariables.h"
#include "sql/ShownParameter.h"

#include "model/PsqlParser.h"

#include <ibase.h>

#include <QtTest>

using namespace sql;

// Checks the SQL editor's text and number rules as plain function calls, with no database
// connection. Most slots come in pairs: the one ending in _data fills a table, and Qt Test then
// runs its partner once per row, where QFETCH takes values by column name and exact type.
// Enumerations therefore travel as int and are cast back or compared as int. The remaining slots
// build their input inline. The class has no fields, so no test depends on another or on the order
// of the slots.
class SqlEditorRulesTest : public QObject {
    Q_OBJECT
private slots:
    // The two numbers are independent answers about one text: kind is the statement's code, image
    // the explorer group it touches, with 0 for none. Only some create and drop forms here have a
    // kind of their own; the other DDL rows fall to 21 and are told apart by image alone.
    void statementKinds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("image");
        QTest::newRow("select") << "select * from T" << 17 << 0;
        // Line and block comments ahead of the first keyword are skipped, and keywords match in
        // either case.
        QTest::newRow("comment before select") << "-- list\n/* all */ SELECT 1 from rdb$database" << 17 << 0;
        QTest::newRow("update") << "update T set A = 1" << 18 << 0;
        QTest::newRow("delete") << "delete from T" << 19 << 0;
        QTest::newRow("insert") << "insert into T values (1)" << 20 << 0;
        QTest::newRow("create table") << "create table T (A int)" << 6 << 2;
        QTest::newRow("drop domain") << "DROP DOMAIN D" << 9 << 1;
        QTest::newRow("drop generator") << "drop generator G" << 21 << 6;
        QTest::newRow("declare external") << "DECLARE EXTERNAL FUNCTION F" << 15 << 8;
        // Kind and image part ways here: a view gets the general kind 21 yet still reports group
        // 3, so code that looks only at the kind would miss the touched object.
        QTest::newRow("create view is recorded") << "create view V as select 1 from rdb$database" << 21 << 3;
        QTest::newRow("alter table") << "alter table T add B int" << 21 << 2;
        QTest::newRow("create or alter procedure") << "create or alter procedure P as begin end" << 21 << 4;
        QTest::newRow("recreate table") << "recreate table T (A int)" << 21 << 2;
        // A sequence lands in the same group as a generator, 6, since Firebird treats the two
        // words as names for one object.
        QTest::newRow("create sequence") << "create sequence S" << 21 << 6;
        QTest::newRow("global temporary table") << "create global temporary table G (A int)" << 21 << 2;
        // An index is created by DDL but belongs to no recorded group, so the image stays 0, as it
        // does for a select.
        QTest::newRow("create index") << "create index I on T (A)" << 21 << 0;
        QTest::newRow("execute procedure") << "execute procedure P" << 21 << 0;
        QTest::newRow("empty") << "  " << 21 << 0;
    }
    void statementKinds()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(int, image);
        QCOMPARE(int(GetStatementKind(text)), kind);
        QCOMPARE(TouchedObjectImage(text), image);
    }

    // The text alone cannot tell whether rows come back, so the type and column count reported by
    // the prepare may override its kind. A result with columns becomes 17, the kind of a select.
    void preparedTypeDecidesWhetherRowsComeBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("kind");
        QTest::newRow("with select") << "with X as (select 1 A from rdb$database) select * from X"
                                     << int(fb::StatementType::Select) << 1 << 17;
        QTest::newRow("execute block returns") << "execute block returns (A int) as begin suspend; end"
                                               << int(fb::StatementType::ExecProcedure) << 1 << 17;
        // Firebird prepares insert ... returning as ExecProcedure. By its text it would be 20, as
        // in the plain insert row, but the one output column turns it into 17.
        QTest::newRow("insert returning") << "insert into T values (1) returning A" << int(fb::StatementType::ExecProcedure)
                                          << 1 << 17;
        QTest::newRow("plain insert") << "insert into T values (1)" << int(fb::StatementType::Insert) << 0 << 20;
        QTest::newRow("ddl") << "create table T (A int)" << int(fb::StatementType::Ddl) << 0 << 6;
        // The same prepared type with 0 columns keeps the text's kind, 21. The column count, not
        // the type, makes the difference between this row and the two ExecProcedure rows above.
        QTest::newRow("execute procedure without outputs") << "execute procedure P"
                                                           << int(fb::StatementType::ExecProcedure) << 0 << 21;
    }
    void preparedTypeDecidesWhetherRowsComeBack()
    {
        QFETCH(QString, text);
        QFETCH(int, type);
        QFETCH(int, columns);
        QFETCH(int, kind);
        QCOMPARE(int(KindOfPreparedStatement(GetStatementKind(text), fb::StatementType(type), columns)), kind);
    }

    // Create and alter give 0 and 1 for a procedure, 3 and 4 for a trigger; other text gives 17.
    // Since 0 is a real answer, the result must not be tested as a boolean despite the function's
    // name.
    void procedureOrTriggerText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        // The words may be separated by a line feed, a carriage return pair or several spaces, so
        // a search for the literal "create procedure" with one space would fail these rows.
        QTest::newRow("create procedure across lines") << "create\nprocedure P as begin end" << 0;
        QTest::newRow("trigger") << "CREATE   TRIGGER TR for T" << 3;
        QTest::newRow("alter procedure") << "alter procedure P" << 1;
        QTest::newRow("alter trigger") << "alter\r\ntrigger TR" << 4;
        QTest::newRow("select") << "select * from T" << 17;
    }
    void procedureOrTriggerText()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QCOMPARE(int(IsProcedureOrTriggerText(text)), kind);
    }

    // Unlike the previous test, this one expects create or alter to count and leading comments to
    // be ignored.
    void precompiledTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("precompiled");
        QTest::newRow("create procedure") << "create procedure P as begin end" << true;
        QTest::newRow("create trigger after a comment") << "/* t */ create trigger TR for T as begin end" << true;
        QTest::newRow("alter procedure") << "alter procedure P as begin end" << true;
        QTest::newRow("create or alter trigger") << "create or alter trigger TR for T as begin end" << true;
        QTest::newRow("select") << "select * from T" << false;
        // The words stand inside a string literal, so finding them somewhere in the text is not
        // enough; the statement itself has to begin with them.
        QTest::newRow("select naming a procedure") << "select 'create procedure ' from T" << false;
        QTest::newRow("create table") << "create table T (A integer)" << false;
    }
    void precompiledTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, precompiled);
        QCOMPARE(NeedsPrecompile(text), precompiled);
    }

    // The numbers are the type codes Firebird keeps in RDB$FIELD_TYPE, not the SQL_ constants from
    // ibase.h that parametersReadTheShownForm uses. The two sets must not be mixed.
    void parameterEditorByType_data()
    {
        QTest::addColumn<int>("fieldType");
        QTest::addColumn<int>("editor");
        // Converts the enumeration to int before streaming, because Qt Test checks each streamed
        // value against the column's declared type.
        const auto row = [](const char* name, int type, ParameterEditor editor) {
            QTest::newRow(name) << type << int(editor);
        };
        row("smallint", 7, ParameterEditor::ExactNumber);
        row("integer", 8, ParameterEditor::ExactNumber);
        // A numeric stored as a 64-bit integer shares code 16 with bigint, so the type alone
        // cannot say whether decimals are allowed; that takes the scale.
        row("bigint or numeric", 16, ParameterEditor::ExactNumber);
        row("float", 10, ParameterEditor::FloatNumber);
        row("double", 27, ParameterEditor::FloatNumber);
        row("date", 12, ParameterEditor::DateTime);
        row("time", 13, ParameterEditor::DateTime);
        row("timestamp", 35, ParameterEditor::DateTime);
        row("char", 14, ParameterEditor::Text);
        row("varchar", 37, ParameterEditor::Text);
        row("boolean", 23, ParameterEditor::Boolean);
        row("blob", 261, ParameterEditor::None);
        row("cstring", 40, ParameterEditor::None);
    }
    void parameterEditorByType()
    {
        QFETCH(int, fieldType);
        QFETCH(int, editor);
        QCOMPARE(int(ParameterEditorFor(fieldType)), editor);
    }

    // Each text is judged twice: typing asks whether it may stand in the box while the user is
    // still writing, complete whether it is a finished number. A scale of -2 means up to two
    // decimals.
    void exactNumberTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("scale");
        QTest::addColumn<bool>("typing");
        QTest::addColumn<bool>("complete");
        // This is the largest 64-bit signed value, with 19 digits. A double holds about 15 to 17,
        // so a check that went through one could not keep the last digits.
        QTest::newRow("bigint beyond a double's digits") << "9223372036854775807" << 0 << true << true;
        QTest::newRow("negative") << "-12" << 0 << true << true;
        QTest::newRow("no decimals for a whole number") << "1.5" << 0 << false << false;
        QTest::newRow("numeric(15,2)") << "123.45" << -2 << true << true;
        QTest::newRow("too many decimals") << "123.456" << -2 << false << false;
        // A lone minus is the start of "-12", so it passes while typing and fails only when
        // complete. Rejecting it early would make negative numbers impossible to type; the empty
        // text is treated likewise.
        QTest::newRow("sign alone while typing") << "-" << 0 << true << false;
        QTest::newRow("empty") << "" << 0 << true << false;
        QTest::newRow("letters") << "12a" << 0 << false << false;
        // An exponent is refused already while typing, because no further character can turn "1e5"
        // into an exact number.
        QTest::newRow("exponent") << "1e5" << -2 << false << false;
    }
    void exactNumberTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, scale);
        QFETCH(bool, typing);
        QFETCH(bool, complete);
        // The third argument selects the strict check; false gives the lenient one for unfinished
        // input.
        QCOMPARE(IsExactNumberText(text, scale, false), typing);
        QCOMPARE(IsExactNumberText(text, scale, true), complete);
    }

    // What OK of the parameters dialog refuses: a text that does not read exactly as the
    // parameter's number, named in the reason.
    void parameterTextProblems_data()
    {
        QTest::addColumn<int>("editor");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("scale");
        QTest::addColumn<bool>("refused");
        const int exact = int(ParameterEditor::ExactNumber);
        const int real = int(ParameterEditor::FloatNumber);
        QTest::newRow("double: exponent without digits") << real << "1e" << 0 << true;
        QTest::newRow("double: minus alone") << real << "-" << 0 << true;
        QTest::newRow("double: point alone") << real << "." << 0 << true;
        QTest::newRow("double: empty") << real << "" << 0 << true;
        QTest::newRow("double: exponent") << real << "-1.5e-3" << 0 << false;
        // This lies far below the smallest normal double, about 2.2e-308, but is still
        // representable, so it must not be taken for an underflow error.
        QTest::newRow("double: subnormal") << real << "4.9e-324" << 0 << false;
        // The largest double is about 1.8e308, so this text is well formed but has no finite value
        // and is refused.
        QTest::newRow("double: overflow") << real << "1e400" << 0 << true;
        QTest::newRow("numeric: minus alone") << exact << "-" << -2 << true;
        QTest::newRow("numeric: point alone") << exact << "." << -2 << true;
        QTest::newRow("numeric: two decimals") << exact << "-0.25" << -2 << false;
        QTest::newRow("integer: fraction") << exact << "1.5" << 0 << true;
        QTest::newRow("text is never refused") << int(ParameterEditor::Text) << "1e" << 0 << false;
        // The default form takes the comma as a grouping mark, so this reads as -1234.25 and fits
        // two decimals.
        QTest::newRow("numeric: grouped") << exact << "-1,234.25" << -2 << false;
        // With the comma as a grouping mark, "25" is a group of two digits rather than three, so
        // the text is refused instead of being read as 25.
        QTest::newRow("numeric: comma as decimal mark") << exact << "0,25" << -2 << true;
    }
    void parameterTextProblems()
    {
        QFETCH(int, editor);
        QFETCH(QString, text);
        QFETCH(int, scale);
        QFETCH(bool, refused);
        const QString problem = ParameterTextProblem(ParameterEditor(editor), text, scale);
        QCOMPARE(!problem.isEmpty(), refused);
        // Under de_DE the same number is written with the marks swapped.
        QString german = text;
        for (QChar& c : german)
            c = c == u'.' ? u',' : (c == u',' ? u'.' : c);
        // The form takes the decimal mark first and the grouping mark second. "-1,234.25" becomes
        // "-1.234,25" and must get the same verdict; only acceptance is compared, since the
        // message quotes a different text.
        QCOMPARE(ParameterTextProblem(ParameterEditor(editor), german, scale, kito::NumberForm(u',', u'.')).isEmpty(),
                 problem.isEmpty());
        // A refusal has to quote the text as typed, so the user can tell which entry is meant. For
        // empty input that is a bare pair of quotes.
        if (refused)
            QVERIFY2(problem.contains(u'"' + text + u'"'), qPrintable(problem));
        // The check and the conversion must agree: a float text without a problem has a value, and
        // a refused one has none. Otherwise an accepted entry could fail when it is bound.
        if (ParameterEditor(editor) == ParameterEditor::FloatNumber)
            QCOMPARE(FloatParameterValue(text).has_value(), !refused);
    }

    void tabCaptionsAfterDelete_data()
    {
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("selected");
        QStringList eleven;
        for (int i = 1; i <= 11; ++i)
            eleven << NewTabCaption(i);
        // Deleting index 2 leaves "&4" to "&9" as they are, while the plain numbers are renumbered
        // by position: "10" moves to ninth place and becomes "9", "11" becomes "10". The tab to
        // the left, index 1, is selected.
        QTest::newRow("third of eleven") << eleven << 2
                                         << QStringList{"&1", "&2", "&4", "&5", "&6", "&7", "&8", "&9", "9", "10"} << 1;
        QTest::newRow("tab 0") << QStringList{"&1", "&2", "&3"} << 0 << QStringList{"&2", "&3"} << 0;
        QTest::newRow("last tab") << QStringList{"&1", "&2", "&3"} << 2 << QStringList{"&1", "&2"} << 1;
        // Deleting the sole tab does not leave an empty list; a fresh "&1" takes its place and is
        // selected.
        QTest::newRow("only tab") << QStringList{"Orders"} << 0 << QStringList{"&1"} << 0;
        // "5" becomes "1" because it now stands first, not "4": a plain number takes its new
        // position rather than being lowered by one. Names and captions with an ampersand are
        // kept.
        QTest::newRow("renamed tabs stay") << QStringList{"Orders", "5", "&3", "Stock"} << 0
                                           << QStringList{"1", "&3", "Stock"} << 0;
    }
    void tabCaptionsAfterDelete()
    {
        QFETCH(QStringList, captions);
        QFETCH(int, index);
        QFETCH(QStringList, expected);
        QFETCH(int, selected);
        // Starts at a value no row expects, so the test fails if the call does not set the
        // selection.
        int chosen = -1;
        QCOMPARE(CaptionsAfterDelete(captions, index, &chosen), expected);
        QCOMPARE(chosen, selected);
    }

    // Qt reads the ampersand as a keyboard mnemonic for the next character. A single digit can
    // serve as one, so the mark stops after 9.
    void newTabCaptions()
    {
        QCOMPARE(NewTabCaption(1), QStringLiteral("&1"));
        QCOMPARE(NewTabCaption(9), QStringLiteral("&9"));
        QCOMPARE(NewTabCaption(10), QStringLiteral("10"));
    }

    // Message positions count from the start of the statement sent, while the caret needs editor
    // positions. startLine and startColumn, both counted from 1, say where that statement begins
    // in the editor; 0 for line and column means nothing was found.
    void errorPositions_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("startLine");
        QTest::addColumn<int>("startColumn");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        const QString columnError = QStringLiteral(
            "Dynamic SQL Error\n-SQL error code = -206\n-Column unknown\n-BAR\n-At line 1, column 8");
        QTest::newRow("line and column") << columnError << QStringList{"select BAR from T"} << 1 << 1 << 1 << 8;
        QTest::newRow("selection on line 3, first line of the statement")
            << columnError << QStringList{"", "", "  select BAR from T"} << 3 << 3 << 3 << 10;
        QTest::newRow("selection on line 3, later line")
            << QStringLiteral("Token unknown - line 2, column 5") << QStringList{"", "", "select", "from"} << 3 << 1 << 4
            << 5;
        // The position comes from the message alone, so an empty list of lines does no harm.
        QTest::newRow("older char form") << QStringLiteral("Token unknown - line 3, char 5") << QStringList{} << 1 << 1
                                         << 3 << 5;
        // Without a position the name on the message's last line is searched for in the text. The
        // caret goes to BAR itself, column 5, past the qualifier "x.".
        QTest::newRow("column name without position")
            << QStringLiteral("Dynamic SQL Error\n-Column unknown\n-BAR") << QStringList{"select A,", "  x.BAR from T x"}
            << 1 << 1 << 2 << 5;
        QTest::newRow("table name searched from FROM")
            << QStringLiteral("Dynamic SQL Error\n-Table unknown\n-ORDERS")
            << QStringList{"select ORDERS_ID", "from ORDERS"} << 1 << 1 << 2 << 6;
        // With no FROM there is no place to start a table search, so nothing is found even though
        // the word occurs in the text.
        QTest::newRow("table name without FROM") << QStringLiteral("-Table unknown\n-ORDERS")
                                                 << QStringList{"select ORDERS"} << 1 << 1 << 0 << 0;
        QTest::newRow("no position, no name") << QStringLiteral("lock conflict") << QStringList{"x"} << 1 << 1 << 0 << 0;
    }
    void errorPositions()
    {
        QFETCH(QString, message);
        QFETCH(QStringList, lines);
        QFETCH(int, startLine);
        QFETCH(int, startColumn);
        QFETCH(int, line);
        QFETCH(int, column);
        // The parsed position is passed along with the message, because the message is still
        // needed for the name when no position could be parsed.
        const ErrorCaret caret =
            LocateErrorPosition(message, fb::FbError::parsePosition(message), lines, startLine, startColumn);
        QCOMPARE(caret.line, line);
        QCOMPARE(caret.column, column);
        QCOMPARE(caret.found, line > 0);
    }

    // Compares the whole report character by character, so headings, blank lines and column widths
    // are all part of the expected result.
    void copiedReport()
    {
        PerformanceReport report;
        report.prepareTime = "2";
        report.executeTime = "20";
        report.avgFetchTime = "5.00 ms";
        report.currentMemory = "1,024";
        report.maxMemory = "2,048";
        report.buffers = "256";
        report.reads = "7";
        report.writes = "0";
        report.fetches = "123";
        // The five figures follow the table's columns: index reads, non-index reads, updated,
        // deleted, inserted. The name and the first figure are both too long for their columns, to
        // show the cutting.
        report.rows.append({QStringLiteral("A_TABLE_NAME_OF_THIRTY_CHARS"),
                            {"123,456", "0", "3", "0", "1"}});
        const QString dashes(48, u'-');
        QString expected = "Query Time\n" + dashes + "\nPrepare       : 2\nExecute       : 20\nAvg fetch time: 5.00 ms\n\n"
                           "Memory\n" + dashes + "\nCurrent: 1,024\nMax    : 2,048\nBuffers: 256\n\n"
                           "Operations\n" + dashes + "\nRead   : 7\nWrites : 0\nFetches: 123\n\n\n"
                           "Enchanced Info:\n"
                           "+--------------------------+-------+-----------+---------+---------+----------+\n"
                           "|        Table Name        | Index | Non-Index | Updated | Deleted | Inserted |\n"
                           "|                          | reads |   reads   |         |         |          |\n"
                           "+--------------------------+-------+-----------+---------+---------+----------+\n"
                           "|A_TABLE_NAME_OF_THIRTY_CHA| 123,4 |         0 |       3 |       0 |        1 |\n"
                           "+--------------------------+-------+-----------+---------+---------+----------+\n";
        // Guards the sample: at 28 characters the name exceeds the 26-character column by two, so
        // the expected row loses its final "RS".
        QCOMPARE(QString("A_TABLE_NAME_OF_THIRTY_CHARS").size(), 28);
        QCOMPARE(PerformanceReportText(report), expected);

        // Switching the plan on inserts its section between the operations and the table section;
        // the comparison above covers the report without it.
        report.showPlan = true;
        report.plan = "PLAN (T NATURAL)";
        const QString withPlan = PerformanceReportText(report);
        QVERIFY(withPlan.contains("Fetches: 123\n\nPlan:\n" + dashes + "\nPLAN (T NATURAL)\n\nEnchanced Info:"));
    }

    // A field always comes out exactly width characters long: longer text keeps its left part,
    // shorter text gets spaces in front. "123,456" at width 5 therefore reads "123,4", which keeps
    // the table aligned but shortens the number.
    void reportFieldsAreCutAndPadded_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("field");
        QTest::newRow("thirty characters to 26") << QString(30, u'T') << 26 << QString(26, u'T');
        QTest::newRow("thousands cut") << "123,456" << 5 << "123,4";
        QTest::newRow("padded left") << "7" << 5 << "    7";
    }
    void reportFieldsAreCutAndPadded()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, field);
        QCOMPARE(FitField(text, width), field);
    }

    // Reading the result page also touches system tables, which would clutter the user's counters.
    // System tables are dropped unless the statement names them itself.
    void catalogueReadsOfTheResultPageAreDropped()
    {
        model::TjxFetchList counters;
        const QStringList names = {"RDB$RELATION_FIELDS", "CUSTOMER", "RDB$DATABASE", "MON$ATTACHMENTS"};
        // The ids run from 1 while SetTableName takes the index from 0, so each name lands on the
        // entry just added.
        for (int i = 0; i < names.size(); ++i) {
            counters.AddCounters(i + 1, 1, 2, 3, 4, 5);
            counters.SetTableName(i, names.at(i));
        }
        // The statement writes rdb$database in lower case and the counters hold it in upper case,
        // so the match has to ignore case.
        DropCatalogueCounters(counters, QStringLiteral("select * from customer cross join rdb$database"));
        QCOMPARE(counters.Count(), 2);
        QCOMPARE(counters.GetTableName(0), QStringLiteral("CUSTOMER"));
        QCOMPARE(counters.GetTableName(1), QStringLiteral("RDB$DATABASE"));
        // RDB$DATABASE moved from index 2 to 1 but keeps its id 3 and its counters, which shows
        // that whole entries are removed rather than names alone shifted.
        QCOMPARE(counters.GetTableId(1), 3);
        QCOMPARE(counters.GetInserts(1), 5);
    }

    void parameterCaptionWidth()
    {
        // Measuring is passed in as a function, so a fixed seven units per character makes the
        // result independent of fonts.
        const auto width = [](const QString& text) { return int(text.size()) * 7; };
        // The widest caption wins, plus a margin of 10. VARCHAR(10) has 11 characters and is
        // measured with two more, giving 13 * 7 + 10 = 101; the name of 11 characters is narrower.
        QCOMPARE(ParameterCaptionWidth({"ID", "A_LONG_NAME"}, {"INTEGER", "VARCHAR(10)"}, width), 13 * 7 + 10);
        QCOMPARE(ParameterCaptionWidth({"CUSTOMER_NUMBER"}, {"INTEGER"}, width), 15 * 7 + 10);
        // With no parameters only the margin is left, so empty lists are valid input.
        QCOMPARE(ParameterCaptionWidth({}, {}, width), 10);
    }

    // A statement's parameter is typed as the grid shows values of its type and bound as that
    // value: under de_DE "32.767" is 32767 and "2.500" 2500 (the server would read 32.767 and
    // 2.5 from the text); a date by the grid's masks. What does not read is refused.
    void parametersReadTheShownForm_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("sqlType");
        QTest::addColumn<int>("scale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("bound"); // the value's text; empty when refused
        QTest::newRow("de_DE smallint grouped") << "de_DE" << SQL_SHORT << 0 << "32.767" << "32767";
        QTest::newRow("de_DE integer grouped") << "de_DE" << SQL_LONG << 0 << "1.000" << "1000";
        QTest::newRow("de_DE numeric") << "de_DE" << SQL_INT64 << -4 << "2.500,25" << "2500.25";
        QTest::newRow("de_DE double") << "de_DE" << SQL_DOUBLE << 0 << "2,5" << "2.5";
        QTest::newRow("de_DE double grouped") << "de_DE" << SQL_DOUBLE << 0 << "2.500" << "2500";
        // A German point is a grouping mark and needs three digits after it. "2.5" is therefore
        // refused rather than quietly read as 25 or 2.5.
        QTest::newRow("de_DE point is no decimal") << "de_DE" << SQL_DOUBLE << 0 << "2.5" << "";
        QTest::newRow("C integer grouped") << "C" << SQL_LONG << 0 << "32,767" << "32767";
        QTest::newRow("C comma is no decimal") << "C" << SQL_INT64 << -2 << "1,5" << "";
        QTest::newRow("date by the mask") << "C" << SQL_TYPE_DATE << 0 << "03/04/2024" << "2024-03-04";
        // The mask puts the month first, and 13 is no month. The reader must not swap day and
        // month to make the date fit.
        QTest::newRow("date, no day 13 month first") << "C" << SQL_TYPE_DATE << 0 << "13/04/2024" << "";
        // A word such as TODAY is passed on as text rather than turned into a date here.
        QTest::newRow("date as a word") << "de_DE" << SQL_TYPE_DATE << 0 << "TODAY" << "TODAY";
        QTest::newRow("text as typed") << "de_DE" << SQL_VARYING << 0 << "1.000" << "1.000";
    }
    void parametersReadTheShownForm()
    {
        QFETCH(QString, locale);
        QFETCH(int, sqlType);
        QFETCH(int, scale);
        QFETCH(QString, typed);
        QFETCH(QString, bound);
        fb::ColumnInfo type;
        type.sqlType = sqlType;
        type.scale = scale;
        // The date masks are given separately from the locale, which supplies only the number
        // form.
        const model::DateTimeForm dates(QStringLiteral("mm/dd/yyyy"), QStringLiteral("hh:mm:ss"),
                                        QStringLiteral("mm/dd/yyyy hh:mm:ss"));
        const ShownParameter read = ReadShownParameter(typed, type, kito::NumberForm::of(QLocale(locale)), dates);
        // A refusal has two parts, an invalid value and a problem that quotes the input. There is
        // nothing left to compare after that, hence the early return.
        if (bound.isEmpty()) {
            QVERIFY(!read.value.isValid());
            QVERIFY2(read.problem.contains(typed), qPrintable(read.problem));
            return;
        }
        QVERIFY2(read.problem.isEmpty(), qPrintable(read.problem));
        // Seventeen significant digits are enough to tell any two doubles apart, so a slightly
        // wrong value cannot hide behind rounding. Dates are written in ISO form, whatever mask
        // was used for reading.
        const QString text = read.value.typeId() == QMetaType::Double ? QString::number(read.value.toDouble(), 'g', 17)
                             : read.value.typeId() == QMetaType::QDate ? read.value.toDate().toString(Qt::ISODate)
                                                                        : read.value.toString();
        QCOMPARE(text, bound);
        // Shown again in the box, it reads back as the same value.
        if (sqlType != SQL_TYPE_DATE)
            QCOMPARE(ReadShownParameter(ShownParameterText(read.value, type, kito::NumberForm::of(QLocale(locale))), type,
                                        kito::NumberForm::of(QLocale(locale)), dates)
                         .value,
                     read.value);
    }

    // The debugger's Modify Variable reads a number as it shows one, in the user's form.
    void debuggerVariablesReadTheShownForm()
    {
        TVarInfo numeric;
        numeric.VarType = model::PsqlBigInt;
        // The scale is positive here, 4 for four decimals, whereas fb::ColumnInfo in the test
        // above uses -4.
        numeric.Scale = 4;
        TVarInfo real;
        real.VarType = model::PsqlDouble;
        const kito::NumberForm german = kito::NumberForm::of(QLocale(QStringLiteral("de_DE")));
        // The result carries all four decimals of the scale, so "1.000" gives 1000.0000. Taking
        // the point as a decimal mark would give 1.0000.
        QCOMPARE(ValueFromText(numeric, QStringLiteral("1.000"), german)->toVariant().value<fb::Numeric>().toString(),
                 QStringLiteral("1000.0000"));
        QCOMPARE(ValueFromText(numeric, QStringLiteral("1.000,5"), german)->toVariant().value<fb::Numeric>().toString(),
                 QStringLiteral("1000.5000"));
        QCOMPARE(ValueFromText(real, QStringLiteral("1.000"), german)->toVariant().toDouble(), 1000.0);
        QCOMPARE(ValueFromText(real, QStringLiteral("2,5"), german)->toVariant().toDouble(), 2.5);
        // Refused input yields an empty result, which callers must check before dereferencing it.
        QVERIFY(!ValueFromText(real, QStringLiteral("2.5"), german));
        QCOMPARE(ValueFromText(real, QStringLiteral("1,000.5"), kito::NumberForm::c())->toVariant().toDouble(), 1000.5);
    }
};

// Runs the slots without creating an application object, so tests added here must not use widgets
// or an event loop.
QTEST_APPLESS_MAIN(SqlEditorRulesTest)
#include "tst_sqleditorrules.moc"
