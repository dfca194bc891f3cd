#pragma once
// The inside of the procedure body parser, shared by its source files: a recursive-descent
// parser over the scanner's tokens that fills one PsqlParseResult. Not for other callers.
#include "PsqlParser.h"
#include "PsqlScanner.h"

#include <QSet>
#include <functional>

namespace model::psql {

struct Failure {
    QString message;
    int offset = 0;
    int length = 0;
};

// A list of statements being built: its first and last record.
struct ListBuilder {
    int first = -1;
    int last = -1;
};

// Ends a scan at a token (with the token after it) outside parentheses.
using StopRule = std::function<bool(const PsqlToken& token, const PsqlToken& next)>;

class Parser {
public:
    Parser(const QString& text, int dialect, PsqlParseResult& result);

    void parse();
    // Puts the records into depth-first order.
    void finish();

    // Nesting of statements and of parentheses that is refused before it could exhaust the stack.
    static constexpr int MaxStatementDepth = 400;
    static constexpr int MaxParenthesisDepth = 10000;

private:
    // tokens
    const PsqlToken& cur() const;
    const PsqlToken& peek(int ahead = 1) const;
    void advance(int count = 1);
    bool acceptWord(const char* word);
    bool acceptOp(const char* op);
    void expectWord(const char* word);
    void expectOp(const char* op);
    [[noreturn]] void fail(const char* message, const PsqlToken& at) const;
    void skipUntil(const StopRule& stop);

    // header and declarations
    void routineHeader(bool function);
    void triggerHeader();
    QString objectName();
    void parameterList(PsqlScope scope);
    void addVariable(const PsqlVariable& variable, const PsqlToken& at);
    void declarations(ListBuilder& list);
    void subRoutine();
    void body(ListBuilder& list);
    void dataType(PsqlVariable& variable);
    void columnOptions(PsqlVariable* variable);

    // statements
    int newStatement(int kind, const PsqlToken& first, ListBuilder& list, int parent = PendingParent);
    void closeStatement(int index);
    void block(ListBuilder& list, int parent);
    void statement(ListBuilder& list, int parent);
    void singleStatement(ListBuilder& list, int parent, const PsqlToken& first, const QString& label);
    void conditional(int index, bool loop);
    void forLoop(ListBuilder& list, int parent, const PsqlToken& first, const QString& label);
    void dml(int index, const StopRule& stop);
    void executeProcedure(int index);
    void loopControl(int index, bool leave);
    void assignment(ListBuilder& list, int parent, const PsqlToken& first);
    void cursorStatement(int index);
    void targets(int index);
    int targetVariable();
    void reparent(int first, int parent);
    void handlers(int blockIndex);

    // SQL parts
    void expression(int index, const StopRule& stop);
    // Reads an SQL part up to a stop: ":"-references (and, with plainNames, bare variable names
    // outside sub-selects) become cuts, named tables go to the statement, INTO targets of a
    // select (or after RETURNING) become outputs. Returns how many tokens it read.
    int scan(int index, bool plainNames, const StopRule& stop, bool selectInto);
    int referenceOf(const PsqlToken& name, bool create);
    void appendSql(int index, int from, int to);

    static constexpr int PendingParent = -2;

    const QString& m_text;
    int m_dialect;
    PsqlParseResult& m_result;
    std::vector<PsqlToken> m_tokens;
    size_t m_pos = 0;
    int m_depth = 0;
    QSet<QString> m_cursors;
    QSet<QString> m_subRoutines;
    struct Loop {
        int index;
        QString label;
    };
    std::vector<Loop> m_loops;
    // Cuts of the statement being built: text ranges replaced in its SQL part.
    struct Cut {
        int start;
        int end;
        int variable; // -1: the range is left out
    };
    std::vector<Cut> m_cuts;
};

} // namespace model::psql
