#pragma once
// The data statements of a procedure or trigger body as list items: one item per table a
// statement touches, depth first, with the statement's start and length kept as two numbers.
// The caller hands in the body parser; without one no statement is listed.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace model {

// One statement node of the parser's tree; start and length are offsets into the body.
struct BodyStatementNode {
    int kind = 0;
    int start = 0;
    int length = 0;
    QStringList tables;
    std::vector<BodyStatementNode> firstBranch;  // sub-statements of a conditional statement
    std::vector<BodyStatementNode> secondBranch;
    std::vector<std::vector<BodyStatementNode>> blockLists; // kind 2, a block
};

struct BodyStatementItem {
    QString caption; // "Select", "Insert", "Update", "Delete" or empty
    QString table;
    QString text;    // one line, runs of blanks reduced to one
    int start = 0;
    int length = 0;
    bool operator==(const BodyStatementItem&) const = default;
};

// Parses a body in an SQL dialect; a parse error ends the list with what was found before it.
using BodyStatementParser = std::function<std::vector<BodyStatementNode>(const QString& body, int sqlDialect)>;

std::vector<BodyStatementItem> ListBodyStatements(const QString& body, const std::vector<BodyStatementNode>& tree);
// Parses with the parser; empty without one.
std::vector<BodyStatementItem> ListBodyStatements(const QString& body, int sqlDialect, const BodyStatementParser& parser);

} // namespace model
