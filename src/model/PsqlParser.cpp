/*
 * Turns the text of a routine, trigger or bare body into one PsqlParseResult, working down from
 * the header through parameters and declarations to the BEGIN block. ParsePsql runs parse() and
 * then finish() on a Parser that writes straight into the result. The first fail() throws a
 * Failure, which ends the whole descent and becomes the result's error fields. Parameters and
 * locals enter one shared variable list as they are met, and statement records refer to them by
 * index.
 */
#include "PsqlParser.h"

#include "PsqlParserState.h"

#include <QSet>

namespace model {

// Compares the name exactly, case included, so callers pass it as the result stores it.
int PsqlParseResult::variableIndex(const QString& name) const
{
    for (size_t i = 0; i < variables.size(); ++i) {
        if (variables[i].name == name)
            return int(i);
    }
    return -1;
}

namespace psql {

// ---- header ----------------------------------------------------------------------------------

void Parser::parse()
{
    if (cur().type == PsqlToken::End)
        return;
    ListBuilder top;
    if (cur().is("DECLARE") || cur().is("BEGIN")) {
        body(top);
    } else {
        if (cur().is("CREATE")) {
            advance();
            if (cur().is("OR")) {
                advance();
                expectWord("ALTER");
            }
        } else if (cur().is("RECREATE") || cur().is("ALTER")) {
            advance();
        }
        if (acceptWord("PROCEDURE")) {
            routineHeader(false);
        } else if (acceptWord("FUNCTION")) {
            routineHeader(true);
        } else if (cur().is("EXECUTE") && peek().is("BLOCK")) {
            advance(2);
            routineHeader(false);
        } else if (acceptWord("TRIGGER")) {
            triggerHeader();
        } else {
            fail("parse error", cur());
        }
        if (acceptWord("EXTERNAL")) {
            // An external routine has no body: the rest names its module and engine.
            while (cur().type != PsqlToken::End)
                advance();
            return;
        }
        expectWord("AS");
        body(top);
    }
    // One closing terminator is allowed, either the usual one or the ^ common in SET TERM scripts;
    // anything after it is an error.
    if (cur().isOp(";") || cur().isOp("^"))
        advance();
    if (cur().type != PsqlToken::End)
        fail("parse error", cur());
    m_result.first = top.first;
}

// A procedure's RETURNS holds named output parameters, which become variables; a function's holds
// one bare type, read only to get past it.
void Parser::routineHeader(bool function)
{
    m_result.name = objectName();
    if (acceptOp("("))
        parameterList(PsqlScope::Input);
    if (acceptWord("RETURNS")) {
        if (function) {
            PsqlVariable ignored;
            dataType(ignored);
            columnOptions(nullptr);
            acceptWord("DETERMINISTIC");
        } else {
            expectOp("(");
            parameterList(PsqlScope::Output);
        }
    }
}

void Parser::triggerHeader()
{
    m_result.isTrigger = true;
    m_result.name = objectName();
    if (acceptWord("FOR"))
        m_result.triggerTable = objectName();
    bool dmlEvents = false;
    while (cur().type != PsqlToken::End && !cur().is("AS")) {
        if (acceptWord("ACTIVE")) {
            m_result.triggerActive = true;
        } else if (acceptWord("INACTIVE")) {
            m_result.triggerActive = false;
        } else if (cur().is("BEFORE") || cur().is("AFTER")) {
            const bool before = cur().is("BEFORE");
            advance();
            // BEFORE events are odd and the AFTER of the same event is one higher: AFTER UPDATE
            // gives 3 + 1 = 4. The event word is not consumed here; the loop below reads it over.
            int event = cur().is("INSERT") ? 1 : cur().is("UPDATE") ? 3 : cur().is("DELETE") ? 5 : 0;
            if (event > 0) {
                dmlEvents = true;
                m_result.triggerType = before ? event : event + 1;
            }
            // Further events (OR UPDATE ...) and database or DDL events are read over.
            while (cur().type == PsqlToken::Name && !cur().is("POSITION") && !cur().is("AS") && !cur().is("ON")
                   && !cur().is("ACTIVE") && !cur().is("INACTIVE"))
                advance();
        } else if (acceptWord("POSITION")) {
            if (cur().type != PsqlToken::Number)
                fail("parse error", cur());
            m_result.triggerPosition = cur().text.toInt();
            advance();
        } else if (acceptWord("ON")) {
            // BEFORE INSERT ON T names the table here, while for ON CONNECT no DML event was seen
            // and the words are only skipped.
            if (dmlEvents && m_result.triggerTable.isEmpty())
                m_result.triggerTable = objectName();
            else
                while (cur().type == PsqlToken::Name && !cur().is("AS") && !cur().is("POSITION"))
                    advance();
        } else {
            fail("parse error", cur());
        }
    }
}

QString Parser::objectName()
{
    const PsqlToken& token = cur();
    if (!token.isName())
        fail("parse error", token);
    // Only unquoted words are checked, so a reserved word in double quotes is still a valid name
    // in dialect 3.
    if (token.type == PsqlToken::Name && IsPsqlReservedWord(token.text))
        fail("reserved word", token);
    advance();
    return token.text;
}

// ---- declarations ----------------------------------------------------------------------------

void Parser::parameterList(PsqlScope scope)
{
    // The caller has consumed the opening parenthesis; the closing one is consumed here, and () is
    // accepted as an empty list.
    if (acceptOp(")"))
        return;
    while (true) {
        const PsqlToken& nameToken = cur();
        const QString name = objectName();
        PsqlVariable variable;
        variable.name = name;
        variable.scope = scope;
        dataType(variable);
        columnOptions(nullptr);
        // The default value is not kept. Stop rules apply outside parentheses, so a comma between
        // the arguments of a call does not end the parameter.
        if (acceptOp("=") || acceptWord("DEFAULT"))
            skipUntil([](const PsqlToken& t, const PsqlToken&) { return t.isOp(",") || t.isOp(")"); });
        addVariable(variable, nameToken);
        if (acceptOp(")"))
            return;
        expectOp(",");
    }
}

void Parser::addVariable(const PsqlVariable& variable, const PsqlToken& at)
{
    // Input and output parameters and locals share one list, so a local may not reuse a
    // parameter's name.
    if (m_result.variableIndex(variable.name) >= 0)
        fail("duplicated variable", at);
    m_result.variables.push_back(variable);
}

void Parser::declarations(ListBuilder& list)
{
    while (cur().is("DECLARE")) {
        const PsqlToken& declare = cur();
        advance();
        if (cur().is("PROCEDURE") || cur().is("FUNCTION")) {
            subRoutine();
            continue;
        }
        acceptWord("VARIABLE");
        const PsqlToken& nameToken = cur();
        const QString name = objectName();
        // A cursor becomes a name in m_cursors, not a variable; its select is skipped without
        // being recorded.
        if (cur().is("CURSOR") || cur().is("SCROLL") || (cur().is("NO") && peek().is("SCROLL"))) {
            while (!acceptWord("CURSOR"))
                advance();
            expectWord("FOR");
            expectOp("(");
            skipUntil([](const PsqlToken& t, const PsqlToken&) { return t.isOp(")"); });
            expectOp(")");
            expectOp(";");
            m_cursors.insert(name);
            continue;
        }
        PsqlVariable variable;
        variable.name = name;
        variable.scope = PsqlScope::Variable;
        dataType(variable);
        columnOptions(nullptr);
        addVariable(variable, nameToken);
        if (cur().isOp("=") || cur().is("DEFAULT")) {
            // The initial value is the variable's first step.
            advance();
            // The variable must already be in the list here: it was added last, so as the third
            // variable it has index 2. The DECLARE token is passed as the statement's first token.
            const int index = newStatement(PsqlAssignment, declare, list, -1);
            m_result.statements[size_t(index)].outputs = {int(m_result.variables.size()) - 1};
            expression(index, [](const PsqlToken& t, const PsqlToken&) { return t.isOp(";"); });
            expectOp(";");
            closeStatement(index);
        } else {
            expectOp(";");
        }
    }
}

void Parser::subRoutine()
{
    const bool function = cur().is("FUNCTION");
    advance();
    // A sub-routine keeps its own parameters and statements; only its name stays.
    const std::vector<PsqlVariable> variables = m_result.variables;
    const std::vector<PsqlStatement> statements = m_result.statements;
    const QString name = m_result.name;
    const QSet<QString> cursors = m_cursors;
    // Cleared so that the sub-routine may reuse outer names without a duplicate error. The
    // statements need no clearing: putting back the copy drops whatever the body added.
    m_result.variables.clear();
    routineHeader(function);
    // Entered before the body is read and not among the things put back, so the name is known
    // inside the sub-routine and after it.
    m_subRoutines.insert(m_result.name);
    // A semicolon right after the header makes this a forward declaration without a body.
    if (!acceptOp(";")) {
        expectWord("AS");
        ListBuilder ignored;
        body(ignored);
        acceptOp(";");
    }
    m_result.variables = variables;
    m_result.statements = statements;
    m_result.name = name;
    m_cursors = cursors;
}

void Parser::body(ListBuilder& list)
{
    declarations(list);
    if (!cur().is("BEGIN"))
        fail("parse error", cur());
    block(list, -1);
}

void Parser::columnOptions(PsqlVariable*)
{
    if (cur().is("NOT") && peek().is("NULL"))
        advance(2);
    if (acceptWord("COLLATE"))
        objectName();
}

} // namespace psql

PsqlParseResult ParsePsql(const QString& text, int dialect)
{
    PsqlParseResult result;
    result.dialect = dialect;
    if (text.isEmpty())
        return result;
    psql::Parser parser(text, dialect, result);
    // When parse() throws, finish() does not run and first is still -1, although records and
    // variables read before the error remain in the result.
    try {
        parser.parse();
        parser.finish();
    } catch (const psql::Failure& failure) {
        result.error = failure.message;
        result.errorOffset = failure.offset;
        result.errorLength = failure.length;
    }
    return result;
}

} // namespace model
