// The token cursor of the procedure body parser, data types, and the SQL parts of statements:
// references, tables, INTO targets and the text with "?" in place of each reference.
#include "PsqlParserState.h"

namespace model::psql {

// Walks the scanned tokens with one cursor, m_pos, and turns stretches of them into a variable's
// type or a statement's SQL. For SQL, scan() runs up to a stop rule and notes tables, targets and
// cuts, and appendSql() then applies the cuts to the source text. Both share m_cuts, so the text
// of one part must be built before the next part is scanned. Syntax errors leave as a thrown
// Failure with the place in the text, so the callers need no error returns.
Parser::Parser(const QString& text, int dialect, PsqlParseResult& result)
    : m_text(text), m_dialect(dialect), m_result(result), m_tokens(ScanPsql(text, dialect))
{
}

// An Error token becomes a Failure here, at the moment the cursor stands on it. Whatever precedes
// the bad spot in the text is therefore parsed first, and an earlier syntax error wins.
const PsqlToken& Parser::cur() const
{
    const PsqlToken& token = m_tokens[m_pos];
    if (token.type == PsqlToken::Error)
        throw Failure{token.text, token.start, token.length};
    return token;
}

// Looking ahead does not throw, even on an Error token. Past the end the index is clamped to the
// last token, so peek(2) needs no check by the caller.
const PsqlToken& Parser::peek(int ahead) const
{
    const size_t index = std::min(m_pos + size_t(ahead), m_tokens.size() - 1);
    return m_tokens[index];
}

// Stepping stops at End, so m_pos stays inside the list whatever the count. Because cur() is
// called before each step, an Error token cannot be stepped over.
void Parser::advance(int count)
{
    for (int i = 0; i < count; ++i) {
        if (cur().type != PsqlToken::End)
            ++m_pos;
    }
}

// Matches bare names, not quoted ones: a quoted "BEGIN" is a QuotedName and is() refuses it. On a
// mismatch the cursor stays, which lets callers try one word after another.
bool Parser::acceptWord(const char* word)
{
    if (!cur().is(word))
        return false;
    advance();
    return true;
}

bool Parser::acceptOp(const char* op)
{
    if (!cur().isOp(op))
        return false;
    advance();
    return true;
}

void Parser::expectWord(const char* word)
{
    if (!acceptWord(word))
        fail("parse error", cur());
}

void Parser::expectOp(const char* op)
{
    if (!acceptOp(op))
        fail("parse error", cur());
}

void Parser::fail(const char* message, const PsqlToken& at) const
{
    throw Failure{QString::fromLatin1(message), at.start, at.length};
}

// Leaves the cursor on the stop token for the caller to consume. The rule is asked at depth 0 and
// before the parentheses are counted, so a ";" inside parentheses ends in an error and not in a
// stop.
void Parser::skipUntil(const StopRule& stop)
{
    int depth = 0;
    while (true) {
        const PsqlToken& token = cur();
        if (token.type == PsqlToken::End)
            fail("parse error", token);
        if (depth == 0 && stop(token, peek()))
            return;
        if (token.isOp("(")) {
            if (++depth > MaxParenthesisDepth)
                fail("parser stack overflow", token);
        } else if (token.isOp(")")) {
            if (--depth < 0)
                fail("parse error", token);
        } else if (token.isOp(";") && depth > 0) {
            fail("parse error", token);
        }
        advance();
    }
}

// ---- data types ------------------------------------------------------------------------------

namespace {

// The -1 marks a token that is no number; the scanned literal itself carries no sign, so
// dataType() can take a negative value as a syntax error.
int numberOf(const PsqlToken& token)
{
    return token.type == PsqlToken::Number ? token.text.toInt() : -1;
}

} // namespace

// Picks the type by its leading word and falls back to a domain name last, since the type words
// are Name tokens too and would otherwise be taken for domains. The cursor ends behind the type,
// where the caller goes on with whatever follows in the declaration.
void Parser::dataType(PsqlVariable& variable)
{
    const PsqlToken& first = cur();
    auto number = [this] {
        const int value = numberOf(cur());
        if (value < 0)
            fail("parse error", cur());
        advance();
        return value;
    };
    auto charSet = [&] {
        if (cur().is("CHARACTER") && peek().is("SET")) {
            advance(2);
            variable.charSet = objectName();
        }
    };
    variable.length = 0;
    if (acceptWord("TYPE")) {
        expectWord("OF");
        if (acceptWord("COLUMN")) {
            objectName();
            expectOp(".");
        }
        objectName();
        variable.type = PsqlDomain;
    } else if (acceptWord("SMALLINT")) {
        variable.type = PsqlSmallInt;
    } else if (acceptWord("INTEGER") || acceptWord("INT")) {
        variable.type = PsqlInteger;
    } else if (acceptWord("BIGINT")) {
        variable.type = PsqlBigInt;
    } else if (acceptWord("BOOLEAN")) {
        variable.type = PsqlBoolean;
    } else if (acceptWord("FLOAT")) {
        variable.type = PsqlFloat;
        // FLOAT(7) stays PsqlFloat, FLOAT(8) becomes PsqlDouble.
        if (acceptOp("(")) {
            if (number() >= 8)
                variable.type = PsqlDouble;
            expectOp(")");
        }
    } else if (acceptWord("DOUBLE")) {
        expectWord("PRECISION");
        variable.type = PsqlDouble;
    } else if (acceptWord("DATE")) {
        variable.type = PsqlDate;
    } else if (acceptWord("TIME")) {
        variable.type = PsqlTime;
    } else if (acceptWord("TIMESTAMP")) {
        variable.type = PsqlTimestamp;
    } else if (acceptWord("NUMERIC") || acceptWord("DECIMAL") || acceptWord("DEC")) {
        // Without a precision the 9 stands and gives PsqlInteger. NUMERIC(4,2) is kept as
        // PsqlSmallInt, NUMERIC(10,2) as PsqlBigInt, and NUMERIC(5,6) fails because the scale
        // exceeds the precision.
        variable.precision = 9;
        if (acceptOp("(")) {
            variable.precision = number();
            if (acceptOp(","))
                variable.scale = number();
            expectOp(")");
        }
        if (variable.precision < 1 || variable.precision > 18 || variable.scale > variable.precision)
            fail("parse error", first);
        // Firebird 3 keeps NUMERIC(10..18) in 64 bits, exactly.
        variable.type = variable.precision <= 4 ? PsqlSmallInt : variable.precision <= 9 ? PsqlInteger : PsqlBigInt;
    } else if (cur().is("CHAR") || cur().is("CHARACTER") || cur().is("VARCHAR") || cur().is("NCHAR")
               || cur().is("NATIONAL")) {
        // Both flags must be taken before the words are consumed, as cur() moves on below.
        bool national = cur().is("NCHAR") || cur().is("NATIONAL");
        bool varying = cur().is("VARCHAR");
        // NATIONAL needs CHAR or CHARACTER behind it, and this condition consumes both words. The
        // other spellings are a single word, which the else branch steps over.
        if (acceptWord("NATIONAL") && !acceptWord("CHAR") && !acceptWord("CHARACTER"))
            fail("parse error", cur());
        else if (!national || cur().is("NCHAR"))
            advance();
        varying = acceptWord("VARYING") || varying;
        variable.type = varying ? PsqlVarChar : PsqlChar;
        variable.length = 1;
        if (acceptOp("(")) {
            variable.length = number();
            // A missing length is accepted for the fixed types, which keep 1, and refused for the
            // varying ones.
            expectOp(")");
        } else if (varying) {
            fail("parse error", cur());
        }
        if (national && cur().is("CHARACTER") && peek().is("SET"))
            fail("charset on natchar", cur());
        charSet();
    } else if (acceptWord("BLOB")) {
        variable.type = PsqlBlob;
        variable.length = 80;
        if (acceptOp("(")) {
            variable.length = number();
            if (acceptOp(","))
                variable.subType = number();
            expectOp(")");
        }
        // The clauses may come in any order, and the first token that starts none of them ends the
        // type. For SUB_TYPE -5 the minus is a token of its own, so it is accepted first and the
        // number is negated.
        while (true) {
            if (acceptWord("SUB_TYPE")) {
                if (cur().type == PsqlToken::Number || cur().isOp("-")) {
                    const bool negative = acceptOp("-");
                    variable.subType = negative ? -number() : number();
                } else {
                    variable.subTypeName = objectName();
                }
            } else if (cur().is("SEGMENT")) {
                advance();
                expectWord("SIZE");
                variable.length = number();
            } else if (cur().is("CHARACTER") && peek().is("SET")) {
                charSet();
            } else {
                break;
            }
        }
    } else if (cur().isName()) {
        objectName(); // a domain
        variable.type = PsqlDomain;
    } else {
        fail("parse error", cur());
    }
    // The declared type is cut from the source, from its first token to the last one consumed,
    // with runs of blanks and line breaks reduced to one blank. The case of the source is kept.
    const int end = m_tokens[m_pos - 1].end();
    variable.declaredType = m_text.mid(first.start, end - first.start).simplified();
}

// ---- SQL parts -------------------------------------------------------------------------------

void Parser::expression(int index, const StopRule& stop)
{
    const int start = cur().start;
    if (scan(index, true, stop, false) == 0)
        fail("parse error", cur());
    appendSql(index, start, m_tokens[m_pos - 1].end());
}

namespace {

// An operator or word after which an operand must follow.
bool isBinaryOperator(const PsqlToken& token)
{
    // The "*" is left out on purpose of the check: in COUNT(*) a ")" follows it directly. The
    // comma is in, so "f(a,)" is refused.
    static const char* const operators[] = {"+", "-", "/", "||", "=", "<", ">", "<=", ">=", "<>", "!=",
                                            "^=", "~=", "!<", "!>", "^<", "^>", "~<", "~>", ","};
    if (token.type == PsqlToken::Operator) {
        for (const char* op : operators) {
            if (token.text == QLatin1String(op))
                return true;
        }
        return false;
    }
    return token.is("AND") || token.is("OR") || token.is("NOT");
}

// Words that steer the reading of an SQL part, reserved or not.
bool isStructureWord(const PsqlToken& token)
{
    static const char* const words[] = {"INTO", "RETURNING", "CURRENT", "FROM", "JOIN", "USING", "UPDATE", "AS",
                                        "FOR", "WHERE", "GROUP", "HAVING", "ORDER", "PLAN", "UNION", "ROWS",
                                        "OFFSET", "FETCH", "ON", "SET", "VALUES", "DO", "WHEN"};
    for (const char* word : words) {
        if (token.is(word))
            return true;
    }
    return false;
}

// These words close the table list of a FROM, after which a comma no longer announces a table.
// JOIN and ON are missing because the list may go on behind them, as in "FROM a JOIN b ON a.x =
// b.x, c".
bool endsFromList(const PsqlToken& token)
{
    static const char* const words[] = {"WHERE", "GROUP", "HAVING", "ORDER", "PLAN", "UNION", "ROWS", "OFFSET",
                                        "FETCH", "INTO", "FOR", "RETURNING", "SET", "VALUES", "DO", "WHEN"};
    for (const char* word : words) {
        if (token.is(word))
            return true;
    }
    return false;
}

} // namespace

// Decides for each token whether it is a table, a variable or plain text, from the parenthesis
// level it stands in and a few flags set by the tokens before it. Variables and INTO lists are
// noted in m_cuts, tables and unsupported features in the statement. Returns a count that is 0
// when the stop rule matches at once; with plainNames false a variable needs its colon, apart from
// a trigger's NEW and OLD columns.
int Parser::scan(int index, bool plainNames, const StopRule& stop, bool selectInto)
{
    struct Level {
        bool select;    // a sub-select: bare names are columns, FROM names tables
        bool fromList;  // inside its FROM list
    };
    std::vector<Level> levels{{!plainNames, false}};
    bool expectTable = false;
    bool skipName = false;
    bool returning = false;
    int read = 0;
    bool wantsOperand = false; // the last token was an operator that needs a right-hand side
    PsqlStatement* statement = nullptr;
    auto addTable = [&](const QString& table) {
        // Looked up by index at the time of use, because a reference into the statements would
        // dangle once the vector grows.
        statement = &m_result.statements[size_t(index)];
        if (!statement->tables.contains(table))
            statement->tables.append(table);
    };
    while (true) {
        const PsqlToken& token = cur();
        const PsqlToken& next = peek();
        if (token.type == PsqlToken::End)
            fail("parse error", token);
        const size_t depth = levels.size() - 1;
        // The rule is asked at the outermost level alone, so a ")" can serve as the stop while
        // nested parentheses are read through.
        if (depth == 0 && stop(token, next)) {
            if (wantsOperand)
                fail("parse error", token);
            return read;
        }
        if (wantsOperand && token.isOp(")"))
            fail("parse error", token);
        wantsOperand = isBinaryOperator(token);
        ++read;
        Level& level = levels.back();
        // The skip holds for one token: it is taken over here and cleared, and the AS or FOR
        // branch below sets it anew.
        const bool wasSkip = skipName;
        skipName = false;
        if (token.isOp("(")) {
            // The list also holds the base level, so its size equals the depth this parenthesis
            // will have. A depth of exactly MaxParenthesisDepth still passes.
            if (levels.size() > size_t(MaxParenthesisDepth))
                fail("parser stack overflow", token);
            const bool select = next.is("SELECT") || next.is("WITH");
            // This may move the vector's elements, so the reference "level" must not be used after
            // it.
            levels.push_back({select, false});
            expectTable = false;
            advance();
        } else if (token.isOp(")")) {
            if (depth == 0)
                fail("parse error", token);
            levels.pop_back();
            advance();
        } else if (token.isOp(";")) {
            fail("parse error", token);
        } else if (token.isOp(",")) {
            // In "FROM a, b" the comma announces another table; in a column or argument list it
            // does not.
            expectTable = level.fromList;
            advance();
        } else if (token.isOp(":")) {
            if (!next.isName())
                fail("parse error", next);
            // The colon is passed first because referenceOf() reads relative to the cursor and
            // expects it on the name. The cut starts at the colon, so ":x" is replaced as a whole.
            advance();
            const int start = token.start;
            const int variable = referenceOf(next, true);
            if (variable < 0)
                fail("unknown variable", next);
            m_cuts.push_back({start, m_tokens[m_pos - 1].end(), variable});
        } else if (token.type == PsqlToken::Name && isStructureWord(token)) {
            expectTable = false;
            // Here INTO names variables, and the cut with -1 removes the clause from the SQL. In
            // INSERT INTO or MERGE INTO neither flag is set yet, and the word goes on to announce
            // a table.
            if (depth == 0 && token.is("INTO") && (selectInto || returning)) {
                advance();
                const int start = token.start;
                targets(index);
                m_cuts.push_back({start, m_tokens[m_pos - 1].end(), -1});
                level.fromList = false;
                continue;
            }
            if (token.is("RETURNING") && depth == 0)
                returning = true;
            if (token.is("CURRENT") && next.is("OF")) {
                m_result.statements[size_t(index)].unsupported = QStringLiteral("WHERE CURRENT OF");
                advance(3); // CURRENT OF and the cursor
                continue;
            }
            if (endsFromList(token))
                level.fromList = false;
            // Requiring a select level or depth 0 keeps function syntax apart: in EXTRACT(YEAR
            // FROM d) the parenthesis opens a level that is no select, so d is not taken for a
            // table. UPDATE OR INSERT gets its table from the later INTO.
            if ((level.select || depth == 0) && (token.is("FROM") || token.is("JOIN") || token.is("INTO")
                                                 || token.is("USING") || (token.is("UPDATE") && !next.is("OR")))) {
                expectTable = !(token.is("UPDATE") && depth > 0);
                if (token.is("FROM"))
                    level.fromList = true;
            }
            // An alias, a CAST type or the generator of NEXT VALUE FOR is no variable (the length
            // of SUBSTRING's FOR may be one).
            skipName = token.is("AS") || (token.is("FOR") && m_pos > 0 && m_tokens[m_pos - 1].is("VALUE"));
            advance();
        } else if (token.type == PsqlToken::Name && IsPsqlReservedWord(token.text)
                   && !(m_result.isTrigger && (token.is("NEW") || token.is("OLD")) && next.isOp("."))) {
            expectTable = false;
            advance();
        } else if (token.isName() || token.type == PsqlToken::Introducer) {
            if (token.type == PsqlToken::Introducer || wasSkip) {
                advance();
                continue;
            }
            // A qualified name such as t.price or t.* is a column and stays in the text, even when
            // a variable is called PRICE. In a trigger, NEW.x and OLD.x become variables instead.
            if (next.isOp(".")) {
                const int start = token.start;
                if (m_result.isTrigger && (token.is("NEW") || token.is("OLD"))) {
                    const int variable = referenceOf(token, true);
                    m_cuts.push_back({start, m_tokens[m_pos - 1].end(), variable});
                } else {
                    advance(2);
                    if (cur().isName() || cur().isOp("*"))
                        advance();
                }
                expectTable = false;
                continue;
            }
            // Tested before the call check below, so that a selectable procedure with arguments,
            // "FROM p(1)", is noted as well.
            if (expectTable) {
                // A table, or a selectable procedure in a FROM list.
                addTable(token.text);
                expectTable = false;
                advance();
                continue;
            }
            if (next.isOp("(")) {
                if (m_subRoutines.contains(token.text))
                    m_result.statements[size_t(index)].unsupported = QStringLiteral("sub-routine call");
                advance();
                continue;
            }
            // Every enclosing level counts, not just the innermost. In "(SELECT MAX(a) FROM t)"
            // the parenthesis of MAX is no select itself, yet a is still a column.
            bool insideSelect = false;
            for (const Level& each : levels)
                insideSelect = insideSelect || each.select;
            const int variable = plainNames && !insideSelect ? m_result.variableIndex(token.text) : -1;
            if (variable >= 0)
                m_cuts.push_back({token.start, token.end(), variable});
            advance();
        } else {
            expectTable = false;
            advance();
        }
    }
}

// Copies the source between the cuts and puts "?" where a cut has a variable. From "a = :b + 1" it
// makes "a = ? + 1" with placeholder offset 4 and b's index in inputs; the two lists run in
// parallel. Call it once per statement: a second call would replace sql but append to the lists,
// and the old offsets would no longer fit.
void Parser::appendSql(int index, int from, int to)
{
    PsqlStatement& statement = m_result.statements[size_t(index)];
    QString sql;
    int at = from;
    for (const Cut& cut : m_cuts) {
        // Cuts must be in text order. One that overlaps what is already copied or reaches beyond
        // the part is passed over.
        if (cut.start < at || cut.end > to)
            continue;
        sql += QStringView(m_text).mid(at, cut.start - at);
        if (cut.variable >= 0) {
            statement.placeholders.append(int(sql.size()));
            statement.inputs.append(cut.variable);
            sql += QLatin1Char('?');
        }
        at = cut.end;
    }
    sql += QStringView(m_text).mid(at, to - at);
    statement.sql = sql;
    m_cuts.clear();
}

} // namespace model::psql
