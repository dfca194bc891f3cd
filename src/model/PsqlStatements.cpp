// The statements of a PSQL body: blocks, control flow, loops, DML, calls and assignments.
#include "PsqlParserState.h"

namespace model::psql {

namespace {

// Parses one statement after another by recursive descent and stores them in one flat vector,
// linked by indexes: next for the following statement, firstBranch, secondBranch and handlers for
// nested ones, parent for the way back. statement() guards the depth and takes a label,
// singleStatement() picks the form by its first word, and the special forms call statement() again
// for their bodies. A statement is opened with newStatement() and closed with closeStatement()
// once its last token is consumed. finish() has to come last, as it renumbers the indexes that the
// parsing steps rely on.
bool isSemicolon(const PsqlToken& token, const PsqlToken&)
{
    return token.isOp(";");
}

// Counts one nesting level for its lifetime. The destructor also runs when a Failure is thrown, so
// the counter returns to its old value on that way too. A copy would lower the counter twice,
// hence the deleted copy operations.
class DepthGuard {
public:
    explicit DepthGuard(int& depth) : m_depth(depth) { ++m_depth; }
    ~DepthGuard() { --m_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& m_depth;
};

} // namespace

// Appends the statement and links it behind the last one of the list, or makes it the list's
// first. Callers get an index and not a reference, because nested statements make the vector grow.
// Cuts left over from an earlier part are dropped here.
int Parser::newStatement(int kind, const PsqlToken& first, ListBuilder& list, int parent)
{
    const int index = int(m_result.statements.size());
    PsqlStatement statement;
    statement.kind = kind;
    // For a labelled loop this is the label's token, so the statement's range includes the label.
    statement.start = first.start;
    statement.parent = parent;
    m_result.statements.push_back(statement);
    if (list.last >= 0)
        m_result.statements[size_t(list.last)].next = index;
    else
        list.first = index;
    list.last = index;
    m_cuts.clear();
    return index;
}

// The range ends with the last token consumed, so the closing ";" or END must be behind the cursor
// before this is called.
void Parser::closeStatement(int index)
{
    PsqlStatement& statement = m_result.statements[size_t(index)];
    const PsqlToken& last = m_tokens[m_pos - 1];
    statement.length = last.end() - statement.start;
}

// Changes the statements of this one list; those nested deeper keep their own parents. A negative
// first means an empty list and does nothing.
void Parser::reparent(int first, int parent)
{
    for (int i = first; i >= 0; i = m_result.statements[size_t(i)].next)
        m_result.statements[size_t(i)].parent = parent;
}

// Whether the block needs a statement of its own is known only at its end, when WHEN or END turns
// up. Until then its statements carry PendingParent. With handlers they go under a
// PsqlHandledBlock, otherwise they join the list around the block.
void Parser::block(ListBuilder& list, int parent)
{
    const PsqlToken& begin = cur();
    expectWord("BEGIN");
    ListBuilder inner;
    // Running out of text ends this loop too: an End token is no Name, so statement() is entered
    // and fails on it.
    while (!cur().is("END") && !cur().is("WHEN"))
        statement(inner, PendingParent);
    if (cur().is("WHEN")) {
        // The block is stored after its own statements and so has a higher index than they do.
        // finish() puts it in front of them.
        const int index = newStatement(PsqlHandledBlock, begin, list, parent);
        m_result.statements[size_t(index)].firstBranch = inner.first;
        reparent(inner.first, index);
        handlers(index);
        expectWord("END");
        closeStatement(index);
        return;
    }
    expectWord("END");
    // A plain block adds its statements to the enclosing list.
    reparent(inner.first, parent);
    // An empty block leaves the list as it is. Linking it would set list.last to a negative index
    // and lose the end of the list.
    if (inner.first < 0)
        return;
    if (list.last >= 0)
        m_result.statements[size_t(list.last)].next = inner.first;
    else
        list.first = inner.first;
    list.last = inner.last;
}

// Checks the conditions of each WHEN but does not store them; what stays is the first statement of
// the handler. One WHEN may name several conditions, as in "WHEN SQLCODE -803, ANY DO".
void Parser::handlers(int blockIndex)
{
    while (acceptWord("WHEN")) {
        do {
            // In a do-while, continue jumps to the condition, so a comma after ANY is still looked
            // for.
            if (acceptWord("ANY"))
                continue;
            if (acceptWord("EXCEPTION") || acceptWord("GDSCODE")) {
                objectName();
            } else if (acceptWord("SQLCODE")) {
                acceptOp("-");
                if (cur().type != PsqlToken::Number)
                    fail("parse error", cur());
                advance();
            } else if (acceptWord("SQLSTATE")) {
                if (cur().type != PsqlToken::String)
                    fail("parse error", cur());
                advance();
            } else {
                fail("parse error", cur());
            }
        } while (acceptOp(","));
        expectWord("DO");
        ListBuilder handler;
        statement(handler, blockIndex);
        // A handler whose body is an empty block has no first statement and gets no entry.
        if (handler.first >= 0)
            m_result.statements[size_t(blockIndex)].handlers.append(handler.first);
    }
}

// Bodies and branches come back through here, so this one check bounds the recursion before it can
// exhaust the stack.
void Parser::statement(ListBuilder& list, int parent)
{
    const DepthGuard guard(m_depth);
    if (m_depth > MaxStatementDepth)
        fail("parser stack overflow", cur());
    const PsqlToken& first = cur();
    QString label;
    // Three tokens are needed to tell a label from other uses of a name, and a label is accepted
    // in front of FOR and WHILE only.
    if (first.isName() && peek().isOp(":") && (peek(2).is("FOR") || peek(2).is("WHILE"))) {
        label = objectName();
        advance();
    }
    singleStatement(list, parent, first, label);
}

// "first" is where the statement starts, possibly at a label, while "token" is the word that
// decides its form. The keyword tests come before the assignment, which takes what is left if it
// starts with a name or a colon.
void Parser::singleStatement(ListBuilder& list, int parent, const PsqlToken& first, const QString& label)
{
    const PsqlToken& token = cur();
    auto simple = [&](int kind) {
        const int index = newStatement(kind, first, list, parent);
        advance();
        expectOp(";");
        closeStatement(index);
    };
    if (token.is("BEGIN")) {
        block(list, parent);
    } else if (token.is("IF") || token.is("WHILE")) {
        const bool loop = token.is("WHILE");
        const int index = newStatement(loop ? PsqlWhile : PsqlIf, first, list, parent);
        m_result.statements[size_t(index)].label = label;
        advance();
        // The loop must be on the stack while its body is parsed, since LEAVE and CONTINUE look
        // for their target there.
        if (loop)
            m_loops.push_back({index, label});
        conditional(index, loop);
        if (loop)
            m_loops.pop_back();
    } else if (token.is("FOR")) {
        forLoop(list, parent, first, label);
    } else if (token.is("SELECT") || token.is("WITH") || token.is("INSERT") || token.is("DELETE")
               || token.is("UPDATE") || token.is("MERGE")) {
        const int kind = token.is("INSERT") ? PsqlInsert
                         : token.is("DELETE") ? PsqlDelete
                         : token.is("MERGE")  ? PsqlMerge
                         : token.is("UPDATE") ? (peek().is("OR") ? PsqlUpdateOrInsert : PsqlUpdate)
                                              : PsqlSelectInto;
        // The kind has to be stored before dml() runs, because dml() reads it to decide what INTO
        // means.
        const int index = newStatement(kind, first, list, parent);
        dml(index, isSemicolon);
        expectOp(";");
        closeStatement(index);
    } else if (token.is("EXECUTE") && peek().is("PROCEDURE")) {
        executeProcedure(newStatement(PsqlExecuteProcedure, first, list, parent));
    } else if (token.is("EXECUTE") && peek().is("STATEMENT")) {
        const int index = newStatement(PsqlOther, first, list, parent);
        m_result.statements[size_t(index)].unsupported = QStringLiteral("EXECUTE STATEMENT");
        // The content is stepped over without being analysed; the statement keeps its range and
        // the reason in "unsupported".
        skipUntil(isSemicolon);
        expectOp(";");
        closeStatement(index);
    } else if (token.is("EXCEPTION")) {
        const int index = newStatement(PsqlException, first, list, parent);
        advance();
        if (cur().isName()) {
            m_result.statements[size_t(index)].raised = cur().text;
            advance();
            if (cur().is("USING") && peek().isOp("(")) {
                // Values for the @1, @2 ... of the exception's own message: the list's SQL as
                // one part, and how many values it holds (the commas outside any parenthesis).
                advance();
                // This loop looks ahead with an index of its own, so the cursor stays on "(" for
                // the real reading below. For "(a, f(b, c))" the comma at depth 1 makes 2 and the
                // one at depth 2 is not counted. The start value 1 cannot stand for an empty list,
                // as expression() refuses that.
                int values = 1;
                int depth = 0;
                for (size_t at = m_pos; at < m_tokens.size() && m_tokens[at].type != PsqlToken::End; ++at) {
                    const PsqlToken& token = m_tokens[at];
                    if (token.isOp("("))
                        ++depth;
                    else if (token.isOp(")") && --depth == 0)
                        break;
                    else if (token.isOp(",") && depth == 1)
                        ++values;
                }
                expectOp("(");
                expression(index, [](const PsqlToken& t, const PsqlToken&) { return t.isOp(")"); });
                expectOp(")");
                m_result.statements[size_t(index)].raisedValues = values;
            } else if (!cur().isOp(";") && !cur().is("USING")) {
                // A message of its own, evaluated when the exception is raised.
                expression(index, isSemicolon);
            }
        }
        // After a bare EXCEPTION or a message this stops at once, the cursor being on the ";"
        // already.
        skipUntil(isSemicolon);
        expectOp(";");
        closeStatement(index);
    } else if (token.is("EXIT")) {
        simple(PsqlExit);
    } else if (token.is("SUSPEND")) {
        simple(PsqlSuspend);
    } else if (token.is("LEAVE") || token.is("BREAK") || token.is("CONTINUE")) {
        const bool leave = !token.is("CONTINUE");
        loopControl(newStatement(leave ? PsqlLeave : PsqlContinue, first, list, parent), leave);
    } else if (token.is("POST_EVENT") || token.is("RETURN")) {
        const int index = newStatement(token.is("RETURN") ? PsqlReturn : PsqlPostEvent, first, list, parent);
        advance();
        expression(index, isSemicolon);
        expectOp(";");
        closeStatement(index);
    } else if (token.is("OPEN") || token.is("FETCH") || token.is("CLOSE")) {
        cursorStatement(newStatement(PsqlOther, first, list, parent));
    } else if (token.is("IN") && peek().is("AUTONOMOUS")) {
        const int index = newStatement(PsqlOther, first, list, parent);
        m_result.statements[size_t(index)].unsupported = QStringLiteral("IN AUTONOMOUS TRANSACTION");
        advance(2);
        expectWord("TRANSACTION");
        expectWord("DO");
        ListBuilder inner;
        // The inner statement consumes its own ";" or END, so none is expected for the outer one.
        statement(inner, index);
        m_result.statements[size_t(index)].firstBranch = inner.first;
        closeStatement(index);
    } else if (!label.isEmpty()) {
        fail("parse error", token);
    } else if (token.isName() || token.isOp(":")) {
        assignment(list, parent, first);
    } else {
        fail("parse error", token);
    }
}

// Reads the condition and body of both IF and WHILE. With nested IFs an ELSE goes to the
// innermost, because the inner call has already accepted it when control returns here.
void Parser::conditional(int index, bool loop)
{
    expectOp("(");
    expression(index, [](const PsqlToken& t, const PsqlToken&) { return t.isOp(")"); });
    expectOp(")");
    expectWord(loop ? "DO" : "THEN");
    ListBuilder branch;
    statement(branch, index);
    m_result.statements[size_t(index)].firstBranch = branch.first;
    if (!loop && acceptWord("ELSE")) {
        ListBuilder other;
        statement(other, index);
        m_result.statements[size_t(index)].secondBranch = other.first;
    }
    closeStatement(index);
}

// The loop variables of a FOR SELECT come from its INTO, which dml() handles. An EXECUTE STATEMENT
// loop is marked unsupported, but its body is parsed all the same.
void Parser::forLoop(ListBuilder& list, int parent, const PsqlToken& first, const QString& label)
{
    advance();
    int index = -1;
    if (cur().is("SELECT") || cur().is("WITH")) {
        index = newStatement(PsqlForSelect, first, list, parent);
        // AS alone may introduce a column alias, so it ends the query only when CURSOR follows.
        dml(index, [](const PsqlToken& t, const PsqlToken& next) {
            return t.is("DO") || (t.is("AS") && next.is("CURSOR"));
        });
        if (acceptWord("AS")) {
            advance();
            m_cursors.insert(objectName());
        }
    } else if (cur().is("EXECUTE") && peek().is("STATEMENT")) {
        index = newStatement(PsqlOther, first, list, parent);
        m_result.statements[size_t(index)].unsupported = QStringLiteral("EXECUTE STATEMENT");
        skipUntil([](const PsqlToken& t, const PsqlToken&) { return t.is("DO"); });
    } else {
        fail("parse error", cur());
    }
    m_result.statements[size_t(index)].label = label;
    expectWord("DO");
    // Done for the unsupported form as well, so that a LEAVE in its body still finds a target.
    m_loops.push_back({index, label});
    ListBuilder body;
    statement(body, index);
    m_loops.pop_back();
    m_result.statements[size_t(index)].firstBranch = body.first;
    closeStatement(index);
}

// Bare names are columns here, so variables need the colon. "SELECT a FROM t WHERE b = :c INTO :d"
// gives the text "SELECT a FROM t WHERE b = ? ", with c in inputs and d in outputs.
void Parser::dml(int index, const StopRule& stop)
{
    const int start = cur().start;
    const int kind = m_result.statements[size_t(index)].kind;
    scan(index, false, stop, kind == PsqlSelectInto || kind == PsqlForSelect);
    appendSql(index, start, m_tokens[m_pos - 1].end());
}

// The stored text runs from EXECUTE to the last argument and leaves RETURNING_VALUES out.
// Arguments may be bare variable names, as in an expression, but having none is fine, so the count
// from scan() is not checked.
void Parser::executeProcedure(int index)
{
    const int start = cur().start;
    advance(2);
    if (m_subRoutines.contains(cur().text))
        m_result.statements[size_t(index)].unsupported = QStringLiteral("sub-routine call");
    objectName();
    scan(index, true, [](const PsqlToken& t, const PsqlToken&) { return t.isOp(";") || t.is("RETURNING_VALUES"); },
         false);
    appendSql(index, start, m_tokens[m_pos - 1].end());
    if (acceptWord("RETURNING_VALUES")) {
        // The parentheses around the targets are optional, but an opened one must be closed.
        const bool parenthesis = acceptOp("(");
        targets(index);
        if (parenthesis)
            expectOp(")");
    }
    expectOp(";");
    closeStatement(index);
}

void Parser::loopControl(int index, bool leave)
{
    const PsqlToken& word = cur();
    advance();
    QString label;
    if (leave && word.is("BREAK")) {
        // BREAK takes no label.
    } else if (cur().isName()) {
        label = objectName();
    }
    // Searched from the innermost loop outwards. Without a label the first one matches; with a
    // label the nearest loop of that name does.
    for (auto loop = m_loops.rbegin(); loop != m_loops.rend(); ++loop) {
        if (label.isEmpty() || loop->label == label) {
            m_result.statements[size_t(index)].target = loop->index;
            break;
        }
    }
    // No loop was found, be it that there is none around or that the label is unknown.
    if (m_result.statements[size_t(index)].target < 0)
        fail("parse error", word);
    expectOp(";");
    closeStatement(index);
}

// The word itself becomes the reason in "unsupported". The rest is skipped, so the variables of a
// FETCH do not appear in outputs.
void Parser::cursorStatement(int index)
{
    m_result.statements[size_t(index)].unsupported = cur().text;
    advance();
    skipUntil(isSemicolon);
    expectOp(";");
    closeStatement(index);
}

// In a trigger, "NEW.A = NEW.A + 1;" gets the index of NEW.A in outputs, the text "? + 1" and the
// same index in inputs.
void Parser::assignment(ListBuilder& list, int parent, const PsqlToken& first)
{
    const int index = newStatement(PsqlAssignment, first, list, parent);
    const int target = targetVariable();
    m_result.statements[size_t(index)].outputs = {target};
    expectOp("=");
    expression(index, isSemicolon);
    expectOp(";");
    closeStatement(index);
}

// Keeps the order of the list, so that a target's position in outputs tells which value it
// receives.
void Parser::targets(int index)
{
    do {
        m_result.statements[size_t(index)].outputs.append(targetVariable());
    } while (acceptOp(","));
}

// The colon is optional for a target. A bare reserved word is refused before the lookup, but a
// quoted one may name a variable, and so may NEW and OLD columns in a trigger.
int Parser::targetVariable()
{
    acceptOp(":");
    const PsqlToken& name = cur();
    if (!name.isName())
        fail("parse error", name);
    if (name.type == PsqlToken::Name && IsPsqlReservedWord(name.text)
        && !(m_result.isTrigger && (name.is("NEW") || name.is("OLD"))))
        fail("reserved word", name);
    const int variable = referenceOf(name, true);
    if (variable < 0)
        fail("unknown variable", name);
    return variable;
}

int Parser::referenceOf(const PsqlToken& name, bool create)
{
    if (m_result.isTrigger && (name.is("NEW") || name.is("OLD")) && peek().isOp(".") && peek(2).isName()) {
        const QString qualified = name.text + QLatin1Char('.') + peek(2).text;
        int index = m_result.variableIndex(qualified);
        if (index < 0 && create) {
            PsqlVariable column;
            column.name = qualified;
            column.scope = PsqlScope::Output;
            m_result.variables.push_back(column);
            index = int(m_result.variables.size()) - 1;
        }
        advance(3);
        return index;
    }
    const int index = m_result.variableIndex(name.text);
    advance();
    return index;
}

// Renumbers the statements into reading order and rewrites the links to match. For a handled block
// with two statements and one handler, the old indexes 2, 0, 1, 3 become 0, 1, 2, 3.
void Parser::finish()
{
    // Depth first: a statement, its first branch, its second branch, its handlers.
    std::vector<int> order;
    std::vector<int> pending;
    auto pushList = [&](int first) {
        std::vector<int> items;
        for (int i = first; i >= 0; i = m_result.statements[size_t(i)].next)
            items.push_back(i);
        // Added in reverse because the stack is emptied from its back; the list's first statement
        // is then popped first.
        pending.insert(pending.end(), items.rbegin(), items.rend());
    };
    pushList(m_result.first);
    while (!pending.empty()) {
        const int i = pending.back();
        pending.pop_back();
        order.push_back(i);
        const PsqlStatement& statement = m_result.statements[size_t(i)];
        // Pushed before the branches, so the handlers come out after them.
        for (auto handler = statement.handlers.rbegin(); handler != statement.handlers.rend(); ++handler)
            pushList(*handler);
        pushList(statement.secondBranch);
        pushList(statement.firstBranch);
    }
    std::vector<int> newIndex(m_result.statements.size(), -1);
    for (size_t i = 0; i < order.size(); ++i)
        newIndex[size_t(order[i])] = int(i);
    // Negative values mean "no link" and pass unchanged; they must not be used as an index.
    auto map = [&](int i) { return i < 0 ? i : newIndex[size_t(i)]; };
    std::vector<PsqlStatement> statements;
    statements.reserve(order.size());
    for (int old : order) {
        PsqlStatement statement = m_result.statements[size_t(old)];
        statement.parent = map(statement.parent);
        statement.next = map(statement.next);
        statement.firstBranch = map(statement.firstBranch);
        statement.secondBranch = map(statement.secondBranch);
        statement.target = map(statement.target);
        for (int& handler : statement.handlers)
            handler = map(handler);
        statements.push_back(std::move(statement));
    }
    m_result.statements = std::move(statements);
    // The entry point is an index too and has to follow the new numbering.
    m_result.first = map(m_result.first);
}

} // namespace model::psql
