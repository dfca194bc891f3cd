// Golden texts of the extraction script writer on catalogues built in memory: each object
// kind, keys and indices, descriptions, privileges, dependency order, drops and data values.
#include "model/ExtractDataWriter.h"
#include "model/ExtractDependencyOrder.h"
#include "model/ExtractNameFormat.h"
#include "model/ExtractScriptWriter.h"
#include "model/ExtractValueFormat.h"
#include "model/MetadataError.h"
#include "model/NameFormat.h"
#include "model/Quoting.h"

#include <QtTest/QTest>

#include <cmath>
#include <limits>

using namespace model;

namespace {

// Gives the field the domain name RDB$1, which the writer does not print: such a column shows its
// type spelled out, while one with a name like D_MONEY shows the domain. The type codes used here
// can be read from the expected texts: 8 is INTEGER, 16 BIGINT, 23 BOOLEAN and 37 VARCHAR.
TjxFieldInfo fieldOf(int type, int length = 0, int scale = 0, int subType = 0, int precision = 0)
{
    TjxFieldInfo field;
    field.domainName = QStringLiteral("RDB$1");
    field.fieldType = type;
    field.fieldLength = length;
    field.scale = scale;
    field.subType = subType;
    field.precision = precision;
    return field;
}

// Callers pass an empty field where no type of its own is printed, as for view columns and TYPE OF
// COLUMN parameters, and an empty name for the result of a function.
ExtractColumn columnOf(const QString& name, TjxFieldInfo field)
{
    ExtractColumn column;
    column.name = name;
    column.field = std::move(field);
    return column;
}

// Collects the pieces the writer hands to its sink into one string. The section decides which
// write methods run and in what order, and they all run on one writer, so what an earlier call
// leaves behind can affect a later one, as with routine headers and bodies.
QString write(const ExtractCatalogue& catalogue, TExtractOptions options,
              const std::function<void(ExtractScriptWriter&)>& section)
{
    QString text;
    ExtractScriptWriter writer(catalogue, options, [&text](const QString& piece) { text += piece; });
    section(writer);
    return text;
}

// No option is set at all, so besides the comments this also leaves out generator values and the
// single-object form.
const TExtractOptions NoComments = TExtractOptions();

// A table of an integer ID and a computed column C that calls a function on it.
ExtractRelation tableCallingFunction(const QString& tableName, const QString& function)
{
    ExtractRelation table;
    table.name = tableName;
    TjxFieldInfo computed = fieldOf(8, 4);
    // For the function F this gives "(F(ID))", with the parentheses that the writer copies as they
    // are. The text alone records no dependency: a test that needs one must insert it under the
    // column's key.
    computed.computedSource = QLatin1Char('(') + function + QStringLiteral("(ID))");
    table.columns = {columnOf(QStringLiteral("ID"), fieldOf(8, 4)), columnOf(QStringLiteral("C"), computed)};
    return table;
}

} // namespace

class TestExtractScript : public QObject {
    Q_OBJECT

private slots:
    // Covers what forces quotes, namely lower case, blanks, quote characters, reserved words and a
    // leading digit, and what must stay bare.
    void namesAreQuotedOnlyWhenNeeded_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("dialect");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "CUSTOMER" << 3 << "CUSTOMER";
        QTest::newRow("mixed case") << "Customer" << 3 << "\"Customer\"";
        // An inner quote is doubled and the whole is then enclosed: A "B" becomes "A ""B""".
        QTest::newRow("blank and quote") << "A \"B\"" << 3 << "\"A \"\"B\"\"\"";
        QTest::newRow("reserved word") << "ORDER" << 3 << "\"ORDER\"";
        QTest::newRow("leading digit") << "1ST" << 3 << "\"1ST\"";
        // Trailing blanks are padding and are dropped, so this name needs no quotes and dialect 1
        // accepts it.
        QTest::newRow("dialect 1 plain") << "CUSTOMER  " << 1 << "CUSTOMER";
        // Leading blanks belong to the name and force quotes, while the trailing ones go.
        QTest::newRow("leading blanks kept") << "  LEAD  " << 3 << "\"  LEAD\"";
        QTest::newRow("LOCALTIME") << "LOCALTIME" << 3 << "\"LOCALTIME\"";
        QTest::newRow("LOCALTIMESTAMP") << "LOCALTIMESTAMP" << 3 << "\"LOCALTIMESTAMP\"";
    }
    void namesAreQuotedOnlyWhenNeeded()
    {
        QFETCH(QString, name);
        QFETCH(int, dialect);
        QFETCH(QString, expected);
        QCOMPARE(ExtractNameFormat::format(name, dialect), expected);
    }

    // Dialect 1 has no quoted names: upper-casing "Customer" would name another table.
    void dialect1RefusesNamesThatNeedQuotes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("mixed case") << "Customer";
        QTest::newRow("blank") << "A B";
        QTest::newRow("reserved word") << "ORDER";
        // The percent sign cannot stand in a plain name, and "%1" is also a placeholder of
        // QString::arg. An error message that put the name in and then called arg again would
        // replace part of it, and the check of the message below would fail.
        QTest::newRow("percent") << "S%1";
    }
    void dialect1RefusesNamesThatNeedQuotes()
    {
        QFETCH(QString, name);
        // Both formatting functions must refuse the same names, so that neither becomes a way
        // around the rule.
        QVERIFY_THROWS_EXCEPTION(MetadataError, ExtractNameFormat::format(name, 1));
        QVERIFY_THROWS_EXCEPTION(MetadataError, FormatName(name, 1));
        // The macro above checks the exception's type but gives no access to its text, so the call
        // is repeated to read the message. It must show the name in quotes, with its case and
        // blanks visible.
        try {
            ExtractNameFormat::format(name, 1);
        } catch (const MetadataError& error) {
            QVERIFY2(error.message().contains(DoubleQuoteName(name)), qPrintable(error.message()));
        }
    }

    // Builds one table with a column of each form, the four kinds of constraint and three indices,
    // then checks the whole text at once. The text is never run, so CUSTOMER need not be in the
    // catalogue.
    void tableWithKeysChecksAndIndices()
    {
        ExtractCatalogue catalogue;
        ExtractRelation table;
        table.name = QStringLiteral("ORDERS");
        table.columns.push_back(columnOf(QStringLiteral("ID"), fieldOf(16, 8)));
        // The field is 40 bytes long but holds 10 characters of UTF8, and VARCHAR (10) is
        // expected: the character length wins over the byte length. LABEL below sets no character
        // length, so its 20 is printed directly.
        TjxFieldInfo code = fieldOf(37, 40);
        code.characterLength = 10;
        code.characterSetName = QStringLiteral("UTF8");
        code.collationName = QStringLiteral("UNICODE_CI");
        code.notNull = true;
        table.columns.push_back(columnOf(QStringLiteral("Code"), code));
        // With a domain of its own the column is written as D_MONEY, and its type and scale do not
        // appear. The default source already starts with the word DEFAULT and is copied whole.
        TjxFieldInfo money = fieldOf(16, 8, -4);
        money.domainName = QStringLiteral("D_MONEY");
        money.defaultSource = QStringLiteral("DEFAULT 0");
        table.columns.push_back(columnOf(QStringLiteral("AMOUNT"), money));
        TjxFieldInfo grid = fieldOf(8, 4);
        grid.dimensionsText = QStringLiteral("[1:3, 0:2]");
        table.columns.push_back(columnOf(QStringLiteral("GRID"), grid));
        // The computed source brings its own parentheses, so the writer must add no second pair
        // after COMPUTED BY.
        TjxFieldInfo computed = fieldOf(37, 20);
        computed.computedSource = QStringLiteral("(ID || 'x')");
        table.columns.push_back(columnOf(QStringLiteral("LABEL"), computed));
        catalogue.tables.push_back(table);

        // The index name is passed apart from the constraint name because the comparison of the
        // two decides whether a USING clause is needed.
        auto constraint = [](const QString& name, ConstraintKind kind, QStringList columns, const QString& index) {
            ExtractConstraint result;
            result.name = name;
            result.info.tableName = QStringLiteral("ORDERS");
            result.info.kind = kind;
            result.info.columns = std::move(columns);
            result.indexName = index;
            return result;
        };
        // INTEG_4 and RDB$PRIMARY4 are names the server makes up. Neither may reach the script, so
        // the expected text is a bare ADD PRIMARY KEY without a CONSTRAINT name or a USING clause.
        catalogue.constraints.push_back(constraint(QStringLiteral("INTEG_4"), ConstraintKind::PrimaryKey, {"ID"}, "RDB$PRIMARY4"));
        ExtractConstraint unique = constraint(QStringLiteral("UQ_CODE"), ConstraintKind::Unique, {"Code", "ID"}, "IX_UQ");
        // The index is descending and its name differs from that of the constraint, so it has to
        // be spelled out as USING DESC INDEX IX_UQ.
        unique.descendingIndex = true;
        catalogue.constraints.push_back(unique);
        // Here the index has the same name as the constraint, which is what the server would
        // choose anyway, so no USING clause is expected. The delete rule CASCADE is written, while
        // the update rule RESTRICT is the default and is left out.
        ExtractConstraint foreign = constraint(QStringLiteral("FK_ORDERS"), ConstraintKind::ForeignKey, {"ID"}, "FK_ORDERS");
        foreign.info.referencedTable = QStringLiteral("CUSTOMER");
        foreign.info.referencedColumns = {QStringLiteral("ID")};
        foreign.info.deleteRule = QStringLiteral("CASCADE");
        foreign.info.updateRule = QStringLiteral("RESTRICT");
        catalogue.constraints.push_back(foreign);
        // Also a generated name, so the check is added without one. Its source already contains
        // the word CHECK.
        ExtractConstraint check = constraint(QStringLiteral("INTEG_9"), ConstraintKind::Check, {}, {});
        check.info.checkSource = QStringLiteral("CHECK (ID > 0)");
        catalogue.constraints.push_back(check);

        // The constraint UQ_CODE creates IX_UQ, so writeIndices must skip it; a separate CREATE
        // INDEX would collide with it. The other two have opposite flags: IX_AMOUNT comes out
        // unique, ascending and inactive, IX_UPPER not unique, descending and active. Inactivity
        // takes a second statement, ALTER INDEX, after the CREATE.
        ExtractIndex owned{QStringLiteral("IX_UQ"), {QStringLiteral("ORDERS"), true, true, true, {"Code", "ID"}, {}}, {}};
        ExtractIndex plain{QStringLiteral("IX_AMOUNT"), {QStringLiteral("ORDERS"), true, false, false, {"AMOUNT"}, {}}, {}};
        ExtractIndex expression{QStringLiteral("IX_UPPER"), {QStringLiteral("ORDERS"), false, true, true, {}, "(UPPER(Code))"}, {}};
        catalogue.indices = {owned, plain, expression};

        // Keys follow the tables they belong to, and foreign keys follow primary and unique keys,
        // because a reference can be added only when the key it points to exists.
        const QString text = write(catalogue, NoComments, [](ExtractScriptWriter& writer) {
            writer.writeTables();
            writer.writeChecks();
            writer.writePrimaryKeys();
            writer.writeUniqueKeys();
            writer.writeForeignKeys();
            writer.writeIndices();
        });
        // ID has no NOT NULL although it is in the primary key: the writer prints it from the
        // field's flag, which is not set here. The expression of IX_UPPER is copied as stored,
        // without quotes around Code, while column lists are quoted by name.
        QCOMPARE(text, QStringLiteral(
                           "CREATE TABLE ORDERS (\r\n"
                           "    ID BIGINT,\r\n"
                           "    \"Code\" VARCHAR (10) CHARACTER SET UTF8 NOT NULL COLLATE UNICODE_CI,\r\n"
                           "    AMOUNT D_MONEY DEFAULT 0,\r\n"
                           "    GRID INTEGER [1:3, 0:2],\r\n"
                           "    LABEL VARCHAR (20) COMPUTED BY (ID || 'x'));\r\n\r\n"
                           "ALTER TABLE ORDERS ADD CHECK (ID > 0);\r\n"
                           "ALTER TABLE ORDERS ADD PRIMARY KEY (ID);\r\n"
                           "ALTER TABLE ORDERS ADD CONSTRAINT UQ_CODE UNIQUE (\"Code\", ID) USING DESC INDEX IX_UQ;\r\n"
                           "ALTER TABLE ORDERS ADD CONSTRAINT FK_ORDERS FOREIGN KEY (ID) REFERENCES CUSTOMER (ID) ON DELETE CASCADE;\r\n"
                           "CREATE UNIQUE INDEX IX_AMOUNT ON ORDERS (AMOUNT);\r\n"
                           "ALTER INDEX IX_AMOUNT INACTIVE;\r\n"
                           "CREATE DESCENDING INDEX IX_UPPER ON ORDERS COMPUTED BY (UPPER(Code));\r\n"));
    }

    // Checks the object kinds that consist of a single short statement, and the apostrophes and
    // large numbers inside them.
    void domainsGeneratorsExceptionsRoles()
    {
        ExtractCatalogue catalogue;
        // No character length is set, so the field length of 10 is printed as it stands.
        TjxFieldInfo code = fieldOf(37, 10);
        code.characterSetName = QStringLiteral("WIN1251");
        code.collationName = QStringLiteral("PXW_CYRL");
        code.defaultSource = QStringLiteral("DEFAULT 'X'");
        code.notNull = true;
        catalogue.domains.push_back({QStringLiteral("D_CODE"), code, QStringLiteral("CHECK (VALUE <> '')"), {}});
        catalogue.domains.push_back({QStringLiteral("D_FLAG"), fieldOf(23), {}, {}});
        // The value 5000000000 does not fit 32 bits and must come out unshortened. SEQ leaves
        // start and increment at their defaults, so its CREATE names neither; STEP sets 100 and
        // -5, and both are written. Its current value 7 is a separate matter and goes into SET
        // GENERATOR.
        catalogue.generators.push_back({QStringLiteral("SEQ"), {}, {}, 5000000000LL, {}});
        catalogue.generators.push_back({QStringLiteral("STEP"), {}, {}, 7, {}, 100, -5});
        // The stored message has one apostrophe, which must be doubled in the literal.
        catalogue.exceptions.push_back({QStringLiteral("E_FAIL"), QStringLiteral("It's wrong"), {}, 0, {}});
        catalogue.roles.push_back({QStringLiteral("READER"), {}, {}, 0, {}});
        // Generator values are written on this option. They follow as a group after all the CREATE
        // SEQUENCE statements, with a blank line between.
        const QString text = write(catalogue, TExtractOption::eopSetGenerators, [](ExtractScriptWriter& writer) {
            writer.writeDomains();
            writer.writeGenerators();
            writer.writeExceptions();
            writer.writeRoles();
        });
        // A domain puts each clause on its own line, in the order default, NOT NULL, check and
        // collation. A table column has its clauses on one line, so the two layouts have to be
        // kept apart.
        QCOMPARE(text, QStringLiteral("CREATE DOMAIN D_CODE AS VARCHAR (10) CHARACTER SET WIN1251\r\n"
                                      "DEFAULT 'X'\r\nNOT NULL\r\nCHECK (VALUE <> '')\r\nCOLLATE PXW_CYRL;\r\n\r\n"
                                      "CREATE DOMAIN D_FLAG AS BOOLEAN;\r\n\r\n"
                                      "CREATE SEQUENCE SEQ;\r\n"
                                      "CREATE SEQUENCE STEP START WITH 100 INCREMENT BY -5;\r\n"
                                      "\r\nSET GENERATOR SEQ TO 5000000000;\r\n"
                                      "SET GENERATOR STEP TO 7;\r\n"
                                      "CREATE EXCEPTION E_FAIL 'It''s wrong';\r\n\r\n"
                                      "CREATE ROLE READER;\r\n"));
    }

    // The default options are used on purpose: headings and SET TERM lines must not appear either
    // when there is nothing to put under them.
    void emptyListsWriteNothing()
    {
        const QString text = write(ExtractCatalogue{}, DefaultExtractOptions, [](ExtractScriptWriter& writer) {
            writer.writeDomains();
            writer.writeTables();
            writer.writeViews();
            writer.writeRoutines();
            writer.writeTriggers();
            writer.writeGrants();
            writer.writeDropScript();
        });
        QCOMPARE(text, QString());
    }

    // Objects without parameters must not get empty parentheses, and the single-object form must
    // not get the frame of a script.
    void viewAndProcedureWithoutParameters()
    {
        ExtractCatalogue catalogue;
        ExtractRelation view;
        view.name = QStringLiteral("V_ACTIVE");
        view.view = true;
        view.viewSource = QStringLiteral("SELECT ID, NAME FROM T");
        // View columns are listed by name alone, so their fields stay empty.
        view.columns = {columnOf(QStringLiteral("ID"), {}), columnOf(QStringLiteral("NAME"), {})};
        catalogue.views.push_back(view);
        ExtractRoutine procedure;
        procedure.name = QStringLiteral("P_NOTHING");
        procedure.source = QStringLiteral("BEGIN END");
        catalogue.routines.push_back(procedure);
        // For a single object the procedure has no SET TERM lines and no terminator, so its text
        // ends with END. The view keeps its semicolon and blank lines even in this mode.
        const QString single = write(catalogue, TExtractOption::eopSingleObject, [](ExtractScriptWriter& writer) {
            writer.writeViews();
            writer.writeRoutines();
        });
        QCOMPARE(single, QStringLiteral("CREATE VIEW V_ACTIVE (\r\n    ID,\r\n    NAME)\r\nAS\r\nSELECT ID, NAME FROM T;\r\n\r\n\r\n"
                                        "CREATE PROCEDURE P_NOTHING\r\nAS\r\nBEGIN END"));
        // With the body-only option the header goes as well, and the result is exactly the stored
        // source.
        const QString body = write(catalogue, TExtractOption::eopSingleObject | TExtractOption::eopBodyOnly,
                                   [](ExtractScriptWriter& writer) { writer.writeRoutines(); });
        QCOMPARE(body, QStringLiteral("BEGIN END"));
    }

    // Covers the ways a parameter can state its type, and shows that one pair of SET TERM lines
    // encloses all the routines.
    void proceduresAndFunctionsInScript()
    {
        ExtractCatalogue catalogue;
        ExtractRoutine procedure;
        procedure.name = QStringLiteral("P_CALC");
        ExtractColumn a = columnOf(QStringLiteral("A"), fieldOf(8, 4));
        // The stored default of a parameter includes its equals sign and is copied behind the
        // type, which gives "A INTEGER = 1".
        a.field.defaultSource = QStringLiteral("= 1");
        ExtractColumn b = columnOf(QStringLiteral("B"), fieldOf(8, 4));
        b.field.domainName = QStringLiteral("D_CODE");
        // Turns the domain name into TYPE OF D_CODE. The integer type set by fieldOf does not
        // show.
        b.typeOf = true;
        ExtractColumn c = columnOf(QStringLiteral("C"), {});
        // Relation and column together give TYPE OF COLUMN T.ID, for which the empty field is
        // enough.
        c.typeOfRelation = QStringLiteral("T");
        c.typeOfColumn = QStringLiteral("ID");
        procedure.inputs = {a, b};
        procedure.outputs = {c};
        procedure.source = QStringLiteral("BEGIN SUSPEND; END");
        ExtractRoutine function;
        function.name = QStringLiteral("F_TWICE");
        function.function = true;
        function.inputs = {columnOf(QStringLiteral("X"), fieldOf(8, 4))};
        // A function's result is its one output without a name, written straight after RETURNS and
        // not as a list in parentheses.
        function.outputs = {columnOf({}, fieldOf(16, 8))};
        function.source = QStringLiteral("BEGIN RETURN X * 2; END");
        catalogue.routines = {procedure, function};
        // The key is the user and the value is what it uses. The letter in front gives the kind: P
        // for a procedure, F for a function, V for a view and K for a package. The procedure
        // stands first in the list, but it uses F_TWICE, so the function has to be created first.
        catalogue.dependencies.insert(QStringLiteral("P:P_CALC"), QStringLiteral("F:F_TWICE"));
        // writeRoutineHeaders was not called on this writer, so the routines are written as CREATE
        // with their full bodies.
        const QString text = write(catalogue, NoComments, [](ExtractScriptWriter& writer) { writer.writeRoutines(); });
        QCOMPARE(text, QStringLiteral("\r\n\r\nSET TERM ^ ; \r\n\r\n"
                                      "CREATE FUNCTION F_TWICE (\r\n    X INTEGER)\r\nRETURNS BIGINT\r\nAS\r\n"
                                      "BEGIN RETURN X * 2; END\r\n^\r\n\r\n"
                                      "CREATE PROCEDURE P_CALC (\r\n    A INTEGER = 1,\r\n    B TYPE OF D_CODE)\r\n"
                                      "RETURNS (\r\n    C TYPE OF COLUMN T.ID)\r\nAS\r\nBEGIN SUSPEND; END\r\n^\r\n\r\n"
                                      "\r\nSET TERM ; ^\r\n"));
    }

    // A view that reads a procedure, used in turn by another procedure, must run in one pass:
    // the routines are declared with empty bodies first and get their bodies by ALTER.
    void routinesAreDeclaredBeforeViewsAndAlteredAfter()
    {
        ExtractCatalogue catalogue;
        ExtractRoutine numbers;
        numbers.name = QStringLiteral("P_NUMBERS");
        // An output parameter changes the declared body: the stub is BEGIN SUSPEND; END and not
        // BEGIN END. The server refuses a SELECT from a procedure without SUSPEND, so with an
        // empty stub V_NUMBERS could not be created.
        numbers.outputs = {columnOf(QStringLiteral("N"), fieldOf(8, 4))};
        numbers.source = QStringLiteral("BEGIN N = 1; SUSPEND; END");
        ExtractRoutine count;
        count.name = QStringLiteral("P_COUNT");
        count.source = QStringLiteral("BEGIN EXIT; END");
        ExtractRoutine same;
        same.name = QStringLiteral("F_SAME");
        same.function = true;
        // DETERMINISTIC is part of the header and must be repeated in the ALTER, because that
        // statement states the whole header again.
        same.deterministic = true;
        same.inputs = {columnOf(QStringLiteral("X"), fieldOf(8, 4))};
        same.outputs = {columnOf({}, fieldOf(8, 4))};
        same.source = QStringLiteral("BEGIN RETURN X; END");
        catalogue.routines = {same, count, numbers};
        ExtractRelation view;
        view.name = QStringLiteral("V_NUMBERS");
        view.view = true;
        view.viewSource = QStringLiteral("SELECT N FROM P_NUMBERS");
        view.columns = {columnOf(QStringLiteral("N"), {})};
        catalogue.views.push_back(view);
        // The order of the three calls is what is tested. The headers make every routine known,
        // the views can then be compiled, and writeRoutines, coming after the headers on the same
        // writer, switches from CREATE to ALTER. The lambda is used again below for a single
        // object.
        auto script = [](ExtractScriptWriter& writer) {
            writer.writeRoutineHeaders();
            writer.writeViews();
            writer.writeRoutines();
        };
        // Each of the two passes has its own pair of SET TERM lines, because the view between them
        // ends with a plain semicolon.
        QCOMPARE(write(catalogue, NoComments, script),
                 QStringLiteral("\r\n\r\nSET TERM ^ ; \r\n\r\n"
                                "CREATE FUNCTION F_SAME (\r\n    X INTEGER)\r\nRETURNS INTEGER DETERMINISTIC\r\nAS\r\n"
                                "BEGIN END\r\n^\r\n\r\n"
                                "CREATE PROCEDURE P_COUNT\r\nAS\r\nBEGIN END\r\n^\r\n\r\n"
                                "CREATE PROCEDURE P_NUMBERS\r\nRETURNS (\r\n    N INTEGER)\r\nAS\r\n"
                                "BEGIN SUSPEND; END\r\n^\r\n\r\n"
                                "\r\nSET TERM ; ^\r\n"
                                "CREATE VIEW V_NUMBERS (\r\n    N)\r\nAS\r\nSELECT N FROM P_NUMBERS;\r\n\r\n\r\n"
                                "\r\n\r\nSET TERM ^ ; \r\n\r\n"
                                "ALTER FUNCTION F_SAME (\r\n    X INTEGER)\r\nRETURNS INTEGER DETERMINISTIC\r\nAS\r\n"
                                "BEGIN RETURN X; END\r\n^\r\n\r\n"
                                "ALTER PROCEDURE P_COUNT\r\nAS\r\nBEGIN EXIT; END\r\n^\r\n\r\n"
                                "ALTER PROCEDURE P_NUMBERS\r\nRETURNS (\r\n    N INTEGER)\r\nAS\r\n"
                                "BEGIN N = 1; SUSPEND; END\r\n^\r\n\r\n"
                                "\r\nSET TERM ; ^\r\n"));
        // One object's DDL stays a CREATE with its body.
        catalogue.views.clear();
        // The same three calls run here, but in single-object mode the headers write nothing, so
        // the routine is not known yet and must be a CREATE.
        catalogue.routines = {numbers};
        QCOMPARE(write(catalogue, TExtractOption::eopSingleObject, script),
                 QStringLiteral("CREATE PROCEDURE P_NUMBERS\r\nRETURNS (\r\n    N INTEGER)\r\nAS\r\n"
                                "BEGIN N = 1; SUSPEND; END"));

        // Dropped users first across both kinds: P_COUNT reads the view, the view reads P_NUMBERS.
        catalogue.views = {view};
        catalogue.routines = {count, numbers};
        // Together the two entries form the chain P_COUNT, V_NUMBERS, P_NUMBERS. Dropping goes
        // from the user to the used, so the view has to stand between two procedures and the kinds
        // cannot be dropped as closed groups.
        catalogue.dependencies.insert(QStringLiteral("P:P_COUNT"), QStringLiteral("V:V_NUMBERS"));
        catalogue.dependencies.insert(QStringLiteral("V:V_NUMBERS"), QStringLiteral("P:P_NUMBERS"));
        QCOMPARE(write(catalogue, NoComments, [](ExtractScriptWriter& writer) { writer.writeDropScript(); }),
                 QStringLiteral("DROP PROCEDURE P_COUNT;\r\n\r\nDROP VIEW V_NUMBERS;\r\n\r\n"
                                "DROP PROCEDURE P_NUMBERS;\r\n\r\n"));
    }

    // The identity clause follows the type and comes before NOT NULL, also when the type is a
    // domain.
    void identityColumns()
    {
        ExtractCatalogue catalogue;
        ExtractRelation table;
        table.name = QStringLiteral("TICKET");
        ExtractColumn id = columnOf(QStringLiteral("ID"), fieldOf(8, 4));
        id.identity = true;
        // A start value that is set adds (START WITH 10). SERIAL leaves it alone, and its clause
        // ends after IDENTITY.
        id.identityStart = 10;
        id.field.notNull = true;
        ExtractColumn serial = columnOf(QStringLiteral("SERIAL"), fieldOf(16, 8));
        serial.field.domainName = QStringLiteral("D_ID");
        serial.identity = true;
        table.columns = {id, serial};
        catalogue.tables.push_back(table);
        QCOMPARE(write(catalogue, NoComments, [](ExtractScriptWriter& writer) { writer.writeTables(); }),
                 QStringLiteral("CREATE TABLE TICKET (\r\n"
                                "    ID INTEGER GENERATED BY DEFAULT AS IDENTITY (START WITH 10) NOT NULL,\r\n"
                                "    SERIAL D_ID GENERATED BY DEFAULT AS IDENTITY);\r\n\r\n"));
    }

    void externalFunction()
    {
        ExtractCatalogue catalogue;
        ExtractExternalFunction function;
        // The entry point and the library name are printed as quoted literals, while the
        // function's own name is formatted like any other.
        function.info = {QStringLiteral("ABS_VALUE"), QStringLiteral("IB_UDF_abs"), QStringLiteral("ib_udf"), {}, 0, false, false, true};
        // The row numbered 0 is the result and goes behind RETURNS; the others are arguments in
        // order. The second number is the passing mechanism: 0 gives BY VALUE, 1 adds nothing and
        // 5 adds NULL. Type 27 is DOUBLE PRECISION, and type 40 with length 20 is CSTRING (20).
        function.arguments = {{0, 0, 27, 0, 8, 0, 0, 0}, {1, 1, 27, 0, 8, 0, 0, 0}, {2, 5, 40, 0, 20, 0, 0, 0}};
        catalogue.externalFunctions.push_back(function);
        const QString text = write(catalogue, NoComments, [](ExtractScriptWriter& writer) { writer.writeExternalFunctions(); });
        QCOMPARE(text, QStringLiteral("DECLARE EXTERNAL FUNCTION ABS_VALUE\r\n    DOUBLE PRECISION,\r\n    CSTRING (20) NULL\r\n"
                                      "    RETURNS DOUBLE PRECISION BY VALUE\r\n"
                                      "    ENTRY_POINT 'IB_UDF_abs' MODULE_NAME 'ib_udf';\r\n\r\n\r\n"));
    }

    // Checks a table trigger and a database trigger, first in a whole script with comments and
    // then one of them alone.
    void triggersOfEveryCategory()
    {
        ExtractCatalogue catalogue;
        // Type 17 packs two events. The server stores the number less one, so 18 is read: an even
        // number means BEFORE, and the pairs of bits above hold 1 for INSERT and 2 for UPDATE, as
        // 2 + 16. The source begins with AS, so the writer adds none.
        catalogue.triggers.push_back({QStringLiteral("T_BIU"), QStringLiteral("T"), false, false, 3, 17, {}, QStringLiteral("AS BEGIN END"), {}});
        // The type 8192 gives ON CONNECT. A database trigger has no table, so no FOR clause may
        // appear.
        catalogue.triggers.push_back({QStringLiteral("T_CONNECT"), {}, true, false, 0, 8192, {}, QStringLiteral("AS BEGIN END"), {}});
        // The SET TERM lines differ in blanks and line breaks from those around the routines, and
        // the comparison is exact, so the two texts cannot be exchanged.
        const QString text = write(catalogue, TExtractOption::eopIncludeComments, [](ExtractScriptWriter& writer) { writer.writeTriggers(); });
        QCOMPARE(text, QStringLiteral("\r\nSET TERM ^ ;\r\n\r\n/* Triggers definition */\r\n\r\n"
                                      "\r\n\r\n/* Trigger: T_BIU */\r\nCREATE TRIGGER T_BIU FOR T INACTIVE\r\n"
                                      "BEFORE INSERT OR UPDATE POSITION 3\r\nAS BEGIN END\r\n^"
                                      "\r\n\r\n/* Trigger: T_CONNECT */\r\nCREATE TRIGGER T_CONNECT ACTIVE\r\n"
                                      "ON CONNECT POSITION 0\r\nAS BEGIN END\r\n^"
                                      "\r\n\r\nSET TERM ; ^\r\n"));
        // Leaves T_BIU alone in the catalogue for the single-object form.
        catalogue.triggers.pop_back();
        // The comments option is still set, but the single-object form wins: no heading, no
        // comment, no SET TERM lines and no terminator.
        const QString single = write(catalogue, TExtractOption::eopIncludeComments | TExtractOption::eopSingleObject,
                                     [](ExtractScriptWriter& writer) { writer.writeTriggers(); });
        QCOMPARE(single, QStringLiteral("CREATE TRIGGER T_BIU FOR T INACTIVE\r\nBEFORE INSERT OR UPDATE POSITION 3\r\nAS BEGIN END"));
    }

    // Objects come first and their columns and parameters after them, so the sequence G stands
    // between table T and the columns of T.
    void descriptionsAsCommentOn()
    {
        ExtractCatalogue catalogue;
        ExtractRelation table;
        table.name = QStringLiteral("T");
        table.description = QStringLiteral("It's\nmine");
        ExtractColumn column = columnOf(QStringLiteral("Name"), fieldOf(8, 4));
        // A description of blanks is still a description and must be written as it is. An empty
        // one gives no statement, as for the procedure P below.
        column.description = QStringLiteral("   ");
        table.columns.push_back(column);
        // push_back copied the column, so the variable can be filled again for the second one.
        column.name = QStringLiteral("ID");
        column.description = QStringLiteral("Key");
        table.columns.push_back(column);
        catalogue.tables.push_back(table);
        ExtractRoutine procedure;
        procedure.name = QStringLiteral("P");
        ExtractColumn parameter = columnOf(QStringLiteral("A"), fieldOf(8, 4));
        parameter.description = QStringLiteral("In");
        procedure.inputs.push_back(parameter);
        catalogue.routines.push_back(procedure);
        catalogue.generators.push_back({QStringLiteral("G"), {}, {}, 0, QStringLiteral("Counter")});
        const QString text = write(catalogue, NoComments, [](ExtractScriptWriter& writer) { writer.writeDescriptions(); });
        QCOMPARE(text, QStringLiteral("COMMENT ON TABLE T IS 'It''s\nmine';\r\n"
                                      "COMMENT ON SEQUENCE G IS 'Counter';\r\n"
                                      "COMMENT ON COLUMN T.\"Name\" IS '   ';\r\n"
                                      "COMMENT ON COLUMN T.ID IS 'Key';\r\n"
                                      "COMMENT ON PROCEDURE PARAMETER P.A IS 'In';\r\n"));
    }

    // Each row of the catalogue is one privilege of one grantee. The writer joins rows where one
    // statement can say the same and keeps them apart where it cannot.
    void grantsNameGranteeKindsAndKeepOptionsApart()
    {
        ExtractCatalogue catalogue;
        // The type numbers can be read from the expected lines. As grantee, 1 is a view, 2 a
        // trigger, 5 a procedure, 8 a user or PUBLIC and 13 a role; as object, 0 is a table, 5 a
        // procedure, 13 a role and 14 a sequence.
        auto grant = [&](const QString& grantee, int granteeType, const QString& object, int objectType, char privilege,
                         bool option, const QString& field = {}) {
            catalogue.grants.push_back({grantee, granteeType, QStringLiteral("SYSDBA"), object, objectType,
                                        QLatin1Char(privilege), option, field});
        };
        // The grantee is the same SYSDBA that stands as the third value of every row, and such a
        // row must give no statement.
        grant(QStringLiteral("SYSDBA"), 8, QStringLiteral("T"), 0, 'S', true);
        // CLERK holds SELECT with the grant option and UPDATE without. WITH GRANT OPTION covers a
        // whole statement, so joining the two would hand out more than the catalogue says.
        grant(QStringLiteral("CLERK"), 8, QStringLiteral("T"), 0, 'S', true);
        grant(QStringLiteral("CLERK"), 8, QStringLiteral("T"), 0, 'U', false);
        // Two rows for single columns become one GRANT UPDATE with a column list. The columns are
        // sorted, so CODE comes before NAME although it was added later.
        grant(QStringLiteral("PUBLIC"), 8, QStringLiteral("T"), 0, 'U', false, QStringLiteral("NAME"));
        grant(QStringLiteral("PUBLIC"), 8, QStringLiteral("T"), 0, 'U', false, QStringLiteral("CODE"));
        grant(QStringLiteral("P_CALC"), 5, QStringLiteral("P_BASE"), 5, 'X', false);
        grant(QStringLiteral("V_A"), 1, QStringLiteral("T"), 0, 'S', false);
        grant(QStringLiteral("T_BI"), 2, QStringLiteral("SEQ"), 14, 'G', false);
        grant(QStringLiteral("READER"), 13, QStringLiteral("T"), 0, 'S', false);
        // For membership in a role the option is called WITH ADMIN OPTION, and the role takes the
        // place of both privilege and object.
        grant(QStringLiteral("MANAGER"), 8, QStringLiteral("READER"), 13, 'M', true);
        const QString text = write(catalogue, NoComments, [](ExtractScriptWriter& writer) { writer.writeGrants(); });
        // The lines are ordered by grantee type, 1, 2, 5, 8 and 13, and then by grantee name. For
        // CLERK the statement without the option comes first. A fixed order is what lets two
        // extractions be compared as text.
        QCOMPARE(text, QStringLiteral("GRANT SELECT ON T TO VIEW V_A;\r\n"
                                      "GRANT USAGE ON SEQUENCE SEQ TO TRIGGER T_BI;\r\n"
                                      "GRANT EXECUTE ON PROCEDURE P_BASE TO PROCEDURE P_CALC;\r\n"
                                      "GRANT UPDATE ON T TO CLERK;\r\n"
                                      "GRANT SELECT ON T TO CLERK WITH GRANT OPTION;\r\n"
                                      "GRANT READER TO MANAGER WITH ADMIN OPTION;\r\n"
                                      "GRANT UPDATE (CODE, NAME) ON T TO PUBLIC;\r\n"
                                      "GRANT SELECT ON T TO ROLE READER;\r\n"));
    }

    void longChainsRunInOnePass()
    {
        // V0 uses V1, which uses V2 ... up to V49: the creation order must be V49 ... V0.
        QStringList names;
        // The key uses the value. The names are listed from V0 upwards, which is exactly the
        // reverse of the order asked for.
        QMultiHash<QString, QString> uses;
        for (int i = 0; i < 50; ++i) {
            names << QStringLiteral("V%1").arg(i);
            if (i < 49)
                uses.insert(QStringLiteral("V%1").arg(i), QStringLiteral("V%1").arg(i + 1));
        }
        uses.insert(QStringLiteral("V49"), QStringLiteral("V0")); // a cycle is broken, never followed forever
        const QStringList order = ExtractDependencyOrder::sorted(names, uses);
        // No name may be lost or listed twice when the cycle is broken.
        QCOMPARE(order.size(), 50);
        // Checks the 49 links of the chain. The closing link from V49 to V0 is not checked,
        // because it cannot hold together with the others.
        for (int i = 0; i < 49; ++i)
            QVERIFY(order.indexOf(QStringLiteral("V%1").arg(i)) > order.indexOf(QStringLiteral("V%1").arg(i + 1)));
    }

    void dropScriptDropsViewsBeforeTheirTables()
    {
        ExtractCatalogue catalogue;
        ExtractRelation table;
        table.name = QStringLiteral("T");
        catalogue.tables.push_back(table);
        for (const char* name : {"V_A", "V_B"}) {
            ExtractRelation view;
            view.name = QString::fromLatin1(name);
            view.view = true;
            catalogue.views.push_back(view);
        }
        // V_A reads V_B, so V_A has to be dropped first.
        catalogue.dependencies.insert(QStringLiteral("V:V_A"), QStringLiteral("V:V_B"));
        // A check may refer to other objects, so constraints are dropped by ALTER TABLE before any
        // view or table goes.
        ExtractConstraint check;
        check.name = QStringLiteral("CK");
        check.info.tableName = QStringLiteral("T");
        check.info.kind = ConstraintKind::Check;
        catalogue.constraints = {check};
        catalogue.generators.push_back({QStringLiteral("SEQ"), {}, {}, 0, {}});
        const QString text = write(catalogue, NoComments, [](ExtractScriptWriter& writer) { writer.writeDropScript(); });
        // Statements of one kind follow each other directly, and a blank line ends each group.
        QCOMPARE(text, QStringLiteral("ALTER TABLE T DROP CONSTRAINT CK;\r\n\r\n"
                                      "DROP VIEW V_A;\r\nDROP VIEW V_B;\r\n\r\n"
                                      "DROP TABLE T;\r\n\r\n"
                                      "DROP SEQUENCE SEQ;\r\n\r\n"));
    }

    // In a whole script a computed column that calls a routine starts as NULL of its type and
    // gets its expression once the routine exists; a single object's DDL shows it whole.
    void computedColumnOnRoutineIsDeferredInWholeScripts()
    {
        ExtractCatalogue catalogue;
        catalogue.tables.push_back(tableCallingFunction(QStringLiteral("T"), QStringLiteral("F")));
        // columnKey ties the dependency to the column and not to the table, so the writer can
        // create T at once and hold back nothing but the expression of C.
        catalogue.dependencies.insert(ExtractCatalogue::columnKey(QStringLiteral("T"), QStringLiteral("C")),
                                      QStringLiteral("F:F"));
        // The second call supplies the expressions that the first one held back. In single-object
        // mode it has nothing to add.
        auto tables = [](ExtractScriptWriter& writer) {
            writer.writeTables();
            writer.writeDeferredComputedColumns(false);
        };
        // The placeholder keeps the column's type and position, so anything created in between can
        // already refer to C. The ALTER states the type again together with the real expression.
        QCOMPARE(write(catalogue, NoComments, tables),
                 QStringLiteral("CREATE TABLE T (\r\n    ID INTEGER,\r\n    C INTEGER COMPUTED BY (NULL));\r\n\r\n"
                                "ALTER TABLE T\r\n    ALTER C TYPE INTEGER COMPUTED BY (F(ID));\r\n"));
        QCOMPARE(write(catalogue, TExtractOption::eopSingleObject, tables),
                 QStringLiteral("CREATE TABLE T (\r\n    ID INTEGER,\r\n    C INTEGER COMPUTED BY (F(ID)));\r\n\r\n"));
    }

    // Every statement of the drop script sits between its object's events.
    void dropScriptRaisesEventsAroundEachStatement()
    {
        ExtractCatalogue catalogue;
        ExtractRelation table;
        table.name = QStringLiteral("T");
        catalogue.tables.push_back(table);
        catalogue.generators.push_back({QStringLiteral("SEQ"), {}, {}, 0, {}});
        // All three callbacks append to this one list, so the order of its entries shows how
        // events and output interleave.
        QStringList log;
        ExtractEvents events;
        events.onBeforeExtractMetaObject = [&log](TExtractObject kind, const QString& name) {
            log << QStringLiteral("before %1 %2").arg(QString::number(int(kind)), name);
        };
        // The handler receives the statement by reference and could change it. This one logs a
        // trimmed copy and leaves it alone.
        events.onAfterExtractMetaObject = [&log](TExtractObject kind, const QString& name, QString& ddl) {
            log << QStringLiteral("after %1 %2: %3").arg(QString::number(int(kind)), name, ddl.trimmed());
        };
        ExtractScriptWriter writer(catalogue, NoComments, [&log](const QString& piece) {
            // Blank pieces separate the groups and belong to no object, so they are not logged.
            if (!piece.trimmed().isEmpty())
                log << QStringLiteral("write ") + piece.trimmed();
        }, events);
        writer.writeDropScript();
        // The numbers of the kinds are taken from the enum, so the test does not depend on their
        // values.
        QCOMPARE(log, QStringList({QStringLiteral("before %1 T").arg(int(TExtractObject::Tables)),
                                   QStringLiteral("write DROP TABLE T;"),
                                   QStringLiteral("after %1 T: DROP TABLE T;").arg(int(TExtractObject::Tables)),
                                   QStringLiteral("before %1 SEQ").arg(int(TExtractObject::Generators)),
                                   QStringLiteral("write DROP SEQUENCE SEQ;"),
                                   QStringLiteral("after %1 SEQ: DROP SEQUENCE SEQ;").arg(int(TExtractObject::Generators))}));
    }

    // Across kinds: a table before the function its computed column calls, a view before the
    // package it reads; routines calling each other are emptied first; a procedure and a
    // function of one name are both dropped.
    void dropScriptOrdersAcrossKinds()
    {
        ExtractCatalogue catalogue;
        catalogue.tables.push_back(tableCallingFunction(QStringLiteral("A_TABLE"), QStringLiteral("Z_F")));
        ExtractRelation view;
        view.name = QStringLiteral("A_VIEW");
        view.view = true;
        catalogue.views.push_back(view);
        catalogue.packages.push_back({QStringLiteral("Z_PKG"), {}, {}, 0, {}});
        ExtractRoutine function;
        function.name = QStringLiteral("Z_F");
        function.function = true;
        function.outputs = {columnOf({}, fieldOf(8, 4))};
        // Copies the function with its result and changes the name, which gives a function SAME
        // next to the procedure SAME. Both lists of drops must keep them apart by kind, since a
        // lookup by name alone would lose one.
        ExtractRoutine same = function;
        same.name = QStringLiteral("SAME");
        ExtractRoutine procedure;
        procedure.name = QStringLiteral("SAME");
        ExtractRoutine ping;
        ping.name = QStringLiteral("PING");
        ExtractRoutine pong;
        pong.name = QStringLiteral("PONG");
        catalogue.routines = {ping, pong, procedure, same, function};
        catalogue.dependencies.insert(ExtractCatalogue::columnKey(QStringLiteral("A_TABLE"), QStringLiteral("C")),
                                      QStringLiteral("F:Z_F"));
        catalogue.dependencies.insert(QStringLiteral("V:A_VIEW"), QStringLiteral("K:Z_PKG"));
        // PING and PONG call each other, so neither can be dropped while the other still has its
        // body.
        catalogue.dependencies.insert(QStringLiteral("P:PING"), QStringLiteral("P:PONG"));
        catalogue.dependencies.insert(QStringLiteral("P:PONG"), QStringLiteral("P:PING"));
        const QString text = write(catalogue, NoComments, [](ExtractScriptWriter& writer) { writer.writeDropScript(); });
        // A statement that is not found counts as lying behind everything. With the -1 of indexOf,
        // a missing statement on the left of a comparison would look like the earliest one and
        // pass.
        auto at = [&text](const char* statement) {
            const qsizetype position = text.indexOf(QLatin1String(statement));
            return position < 0 ? std::numeric_limits<qsizetype>::max() : position;
        };
        // Both bodies have to be emptied before the first of the two drops. Emptying PING alone
        // would leave PONG still calling it.
        QVERIFY2(at("ALTER PROCEDURE PING") < at("DROP PROCEDURE PING"), qPrintable(text));
        QVERIFY2(at("ALTER PROCEDURE PONG") < at("DROP PROCEDURE PING"), qPrintable(text));
        QVERIFY2(at("DROP TABLE A_TABLE;") < at("DROP FUNCTION Z_F;"), qPrintable(text));
        QVERIFY2(at("DROP VIEW A_VIEW;") < at("DROP PACKAGE Z_PKG;"), qPrintable(text));
        // A found position is less than the size of the text and a missing one is not, so this
        // asks for presence and says nothing about the order.
        QVERIFY2(at("DROP PROCEDURE SAME;") < text.size() && at("DROP FUNCTION SAME;") < text.size(), qPrintable(text));
        QVERIFY2(at("DROP PROCEDURE PONG;") < text.size(), qPrintable(text));
    }

    // Each row pairs a value with the literal that must bring it back unchanged when the server
    // reads the script.
    void valuesAreExact_data()
    {
        QTest::addColumn<ExtractValue>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("null") << ExtractValue{} << "NULL";
        QTest::newRow("bigint") << ExtractValue{qint64(9223372036854775807LL)} << "9223372036854775807";
        // The point is set by the scale in the digits themselves: 18 digits with scale -4 leave
        // four behind it. A detour over a double would lose the last ones.
        QTest::newRow("scaled") << ExtractValue{fb::Numeric{-123456789012345678LL, -4}} << "-12345678901234.5678";
        // The digit 5 with scale -4 has to be filled up with zeros to 0.0005.
        QTest::newRow("small scaled") << ExtractValue{fb::Numeric{5, -4}} << "0.0005";
        QTest::newRow("double") << ExtractValue{0.1} << "0.1";
        // The server misreads long mantissas and large scales: those go as mantissa times 2^n.
        QTest::newRow("double 17 digits") << ExtractValue{0.1 + 0.2} << "((80530636 * 67108864e0 + 53687092) * POWER(2e0, -54))";
        QTest::newRow("double 16 digits") << ExtractValue{271.0 / 3} << "((94721365 * 67108864e0 + 22369621) * POWER(2e0, -46))";
        QTest::newRow("double 15 digits") << ExtractValue{123456.789012345} << "123456.789012345";
        // One digit is enough here, but it stands at the 23rd decimal place. The next row needs 22
        // places and stays decimal, so the two rows mark the limit from both sides.
        QTest::newRow("double large scale") << ExtractValue{1e-23} << "((101412048 * 67108864e0 + 1225297) * POWER(2e0, -129))";
        QTest::newRow("double small scale") << ExtractValue{-2.5e-21} << "-0.0000000000000000000025";
        QTest::newRow("double large") << ExtractValue{1.5e13} << "15000000000000e0";
        // The exponent e0 makes the literal a floating-point number; a plain 2 would be an
        // integer.
        QTest::newRow("whole double") << ExtractValue{2.0} << "2e0";
        QTest::newRow("boolean") << ExtractValue{true} << "TRUE";
        QTest::newRow("string") << ExtractValue{QStringLiteral("it's\n\tend  ")} << "'it''s\n\tend  '";
        QTest::newRow("bytes") << ExtractValue{QByteArray("\x01\xff", 2)} << "X'01FF'";
        // An integer zero has no sign, so the minus survives only in a floating-point literal.
        QTest::newRow("negative zero") << ExtractValue{-0.0} << "-0e0";
        // This is the smallest positive double. Its mantissa is 1, so no split into halves is
        // needed.
        QTest::newRow("smallest subnormal") << ExtractValue{std::ldexp(1.0, -1074)} << "(1e0 * POWER(2e0, -1074))";
        // 2^-1060 is 2^14 times 2^-1074, so the mantissa is -3 * 16384 = -49152.
        QTest::newRow("negative subnormal") << ExtractValue{-3 * std::ldexp(1.0, -1060)}
                                            << "(-49152e0 * POWER(2e0, -1074))";
        // The zero character and the carriage return leave the quotes and become ASCII_CHAR calls
        // joined by ||. The line feed stays inside a literal.
        QTest::newRow("control characters") << ExtractValue{QStringLiteral("a") + QChar(0) + QStringLiteral("b\r\n")}
                                            << "'a' || ASCII_CHAR(0) || 'b' || ASCII_CHAR(13) || '\n'";
        // The text is cut after 8000 characters, which leaves one x for the second literal. The
        // cast makes the first part a blob, so the joined result is a blob as well and is not
        // bound by the length limit of a VARCHAR.
        QTest::newRow("long text") << ExtractValue{QString(8001, QLatin1Char('x'))}
                                   << "CAST('" + QString(8000, QLatin1Char('x')) + "' AS BLOB SUB_TYPE TEXT) || 'x'";
        QTest::newRow("date") << ExtractValue{QDate(2024, 2, 29)} << "'2024-02-29'";
        // The last part counts ten-thousandths of a second, so 1234 is written as .1234.
        QTest::newRow("time") << ExtractValue{fb::TimeOfDay::fromParts(23, 59, 59, 1234)} << "'23:59:59.1234'";
        // Checks the padding: 10 ten-thousandths are .0010 and not .10, and the year 1 takes four
        // digits.
        QTest::newRow("timestamp") << ExtractValue{fb::Timestamp{QDate(1, 1, 1), fb::TimeOfDay::fromParts(0, 0, 0, 10)}}
                                   << "'0001-01-01 00:00:00.0010'";
    }
    void valuesAreExact()
    {
        QFETCH(ExtractValue, value);
        QFETCH(QString, expected);
        QCOMPARE(ExtractValueFormat::literal(value), expected);
    }

    // A row that cannot be read ends its table with a comment; what was written stays.
    void unreadableRowIsAnnounced()
    {
        ExtractRelation table;
        table.name = QStringLiteral("T");
        table.columns = {columnOf(QStringLiteral("ID"), fieldOf(8, 4))};
        QString text;
        // The second argument is the number of rows between commits. With 0 no COMMIT appears in
        // the expected text.
        ExtractDataWriter writer(3, 0, [&text](const QString& piece) { text += piece; });
        qint64 row = 0;
        // The first call delivers row 1 and the second one throws. The writer has to catch the
        // exception itself, since the test continues after writeTable and looks at the output.
        writer.writeTable(table, [&row](std::vector<ExtractValue>& values) -> bool {
            if (row == 1)
                throw MetadataError(QStringLiteral("Cannot transliterate */"));
            values = {ExtractValue{++row}};
            return true;
        });
        // The message contains the characters that end an SQL comment. They are pulled apart by a
        // blank, or the rest of the message would be run as a statement.
        QCOMPARE(text, QStringLiteral("INSERT INTO T (ID) VALUES (1);\r\n"
                                      "/* Values of table T after row 1 could not be read: Cannot transliterate * / */\r\n"));
        // The row that failed is not counted.
        QCOMPARE(writer.rowsWritten(), 1);
    }

    void commitsFollowEveryCommitAfterRowsAndTheLast()
    {
        ExtractRelation table;
        table.name = QStringLiteral("T");
        // Despite its name, NOTES is an array column here. The writer leaves it out of the INSERT
        // statements and announces that in a comment ahead of the rows.
        TjxFieldInfo grid = fieldOf(8, 4);
        grid.dimensionsText = QStringLiteral("[1:2]");
        table.columns = {columnOf(QStringLiteral("ID"), fieldOf(8, 4)), columnOf(QStringLiteral("NOTES"), grid)};
        QString text;
        ExtractDataWriter writer(3, 2, [&text](const QString& piece) { text += piece; });
        qint64 row = 0;
        // The reader fills the values and returns true for each row, then false after the fifth.
        // It supplies the ID alone, because the skipped array column has no place in the values.
        writer.writeTable(table, [&row](std::vector<ExtractValue>& values) {
            if (row == 5)
                return false;
            values = {ExtractValue{++row}};
            return true;
        });
        const QString commit = QStringLiteral("\r\nCOMMIT WORK;\r\n\r\n");
        auto insert = [](int id) { return QStringLiteral("INSERT INTO T (ID) VALUES (%1);\r\n").arg(id); };
        // Five rows with an interval of 2 give commits after rows 2 and 4, and a last one after
        // row 5 for the remainder.
        QCOMPARE(text, QStringLiteral("/* Values of table T not written: array column NOTES */\r\n") + insert(1) + insert(2)
                           + commit + insert(3) + insert(4) + commit + insert(5) + commit);
    }
};

// No GUI is needed, and no database either, since the catalogues are filled by hand.
QTEST_GUILESS_MAIN(TestExtractScript)
#include "tst_extractscript.moc"
