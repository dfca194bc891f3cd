/*
 * Adapts ParsePsql to two uses: a pass-or-fail check with the place of the error, and a nested
 * statement tree. For the tree, listOf turns the parser's index links into nodes that hold their
 * children by value.
 */
#include "PsqlChecks.h"

#include "PsqlParser.h"

namespace model {

ProcedureBodyParser::Result PsqlBodyChecker::parse(const QString& text, int sqlDialect)
{
    const PsqlParseResult parsed = ParsePsql(text, sqlDialect);
    Result result;
    result.ok = parsed.ok();
    result.message = parsed.error;
    result.errorOffset = parsed.errorOffset;
    result.errorLength = parsed.errorLength;
    return result;
}

PsqlBodyChecker& SharedPsqlBodyChecker()
{
    static PsqlBodyChecker checker;
    return checker;
}

namespace {

// Follows next from first until it is negative and calls itself for the branches; a first of -1
// gives an empty list, as for an IF without ELSE.
std::vector<BodyStatementNode> listOf(const PsqlParseResult& parsed, int first)
{
    std::vector<BodyStatementNode> nodes;
    for (int i = first; i >= 0; i = parsed.statements[size_t(i)].next) {
        const PsqlStatement& statement = parsed.statements[size_t(i)];
        BodyStatementNode node;
        node.kind = statement.kind;
        node.start = statement.start;
        node.length = statement.length;
        node.tables = statement.tables;
        if (statement.kind == PsqlHandledBlock) {
            // List 0 holds the block's own statements; the handlers' lists follow in the order of
            // statement.handlers.
            node.blockLists.push_back(listOf(parsed, statement.firstBranch));
            for (int handler : statement.handlers)
                node.blockLists.push_back(listOf(parsed, handler));
        } else {
            node.firstBranch = listOf(parsed, statement.firstBranch);
            node.secondBranch = listOf(parsed, statement.secondBranch);
        }
        nodes.push_back(std::move(node));
    }
    return nodes;
}

} // namespace

std::vector<BodyStatementNode> PsqlStatementTree(const QString& body, int sqlDialect)
{
    const PsqlParseResult parsed = ParsePsql(body, sqlDialect);
    if (!parsed.ok())
        return {};
    return listOf(parsed, parsed.first);
}

} // namespace model
