#pragma once
// SELECT text as the builder's loader reads it: the statement cut into its clauses, with the
// forms the diagram cannot hold refused on the way (UNION, a common table expression, FIRST,
// PLAN and the like), the FROM clause as tables, joins and join conditions, and the token tests
// the readers share. Every refusal is a QueryBuilderError naming what could not be read.
#include "SqlTokens.h"

namespace querybuilder {

[[noreturn]] void refuse(const QString& message);
bool isWord(const SqlToken& token, const char* word);
bool isWordAt(const SqlTokens& tokens, qsizetype at, const char* word);
bool isSymbolAt(const SqlTokens& tokens, qsizetype at, const char* symbol);
// A comparison sign: = <> != ^= ~= < > <= >= !< !> and their other spellings.
bool isComparison(const SqlToken& token);
// The sign as the operator lists name it ("!=" is "<>", "!<" is ">=").
QString standardSign(const QString& sign);

// A run of tokens [from, to); absent while from is negative.
struct Range {
    qsizetype from = -1;
    qsizetype to = -1;
    bool present() const { return from >= 0; }
    bool empty() const { return to <= from; }
};

// One SELECT cut into its clauses; the select list without DISTINCT or ALL.
struct Statement {
    SqlTokens tokens;
    bool distinct = false;
    Range select;
    Range from;
    Range where;
    Range groupBy;
    Range having;
    Range orderBy;

    QString text(const Range& range) const { return renderTokens(tokens, range.from, range.to); }
};

Statement splitStatement(const QString& text);

// A table, view or procedure of FROM as written.
struct TableRef {
    QString written;    // the name as the text writes it
    QString objectName; // as the catalogue stores it
    QString alias;      // empty when none
    bool hasArguments = false;
    QList<SqlTokens> arguments;
};

struct JoinPart {
    QString word; // INNER, LEFT, RIGHT or FULL
    TableRef table;
    SqlTokens condition;
};

// One item of the FROM list: a table and the joins that follow it.
struct FromItem {
    TableRef root;
    QList<JoinPart> joins;
};

// CROSS JOIN starts an item of its own; NATURAL, USING, derived tables and parentheses are refused.
QList<FromItem> readFrom(const SqlTokens& tokens, const Range& range);

// One comparison of a join condition.
struct JoinComparison {
    SqlTokens left;
    QString sign;
    SqlTokens right;
    QString text;
};

// The comparisons of a join condition joined by AND (parentheses allowed); anything else is
// refused, naming the joined table.
void readJoinComparisons(const SqlTokens& condition, const QString& joined, QList<JoinComparison>& out);

} // namespace querybuilder
