#pragma once
// A shallow parse tree of one SELECT statement for the builder's loaders: words, parenthesised
// groups and operator characters, classified by a few word lists and nested by clause,
// parenthesis, join and predicate. Not a validating parser: anything unknown becomes an
// identifier or a literal; only a statement whose first word is not SELECT is refused.
// A node owns its children.
#include <QString>

#include <memory>
#include <vector>

namespace querybuilder {

enum NodeKind : int {
    KindClause = 0,     // FROM, WHERE, GROUP BY, HAVING, ORDER BY, a nested SELECT, a join's ON
    KindGroup = 1,      // parenthesised group, Text "(...)"
    KindModifier = 2,   // DISTINCT and the like, or a sort direction
    KindLiteral = 3,
    KindIdentifier = 4,
    KindTable = 5,      // table or procedure in FROM
    KindPredicate = 6,
    KindJoin = 7,       // "INNER JOIN", "LEFT OUTER JOIN", "RIGHT OUTER JOIN", "FULL OUTER JOIN"
    KindFunction = 8,
    KindOperator = 9,
    KindLogic = 10,     // NOT, AND, OR
    KindAlias = 11,     // always the last child of the node it names
};

enum NodeSection : int {
    SectionArguments = 1, // function call or table with an argument list
    SectionElement = 2,
    SectionSelect = 3,
    SectionFrom = 4,
    SectionWhere = 5,     // also ON
    SectionGroupBy = 6,
    SectionHaving = 7,
    SectionOrderBy = 8,
};

class TnoxJXParser {
public:
    TnoxJXParser(int kind, int section, const QString& text) : Kind(kind), Section(section), Text(text) {}

    // Parses a whole statement; throws QueryBuilderError "Given statement is not SELECT clause".
    static std::unique_ptr<TnoxJXParser> Create(const QString& statement);

    // The node as SQL text: without name a function gives its arguments only.
    static QString RenderNode(const TnoxJXParser& node, bool withName);
    // The alias child's text of a select element, table or function; empty when none.
    static QString AliasOf(const TnoxJXParser& node);

    // Position (from 1) of the first occurrence of sub outside quoted parts, 0 when none.
    static int PosOutsideQuotes(const QString& sub, const QString& text);
    // The text upper-cased except its quoted parts.
    static QString UpperOutsideQuotes(const QString& text);

    // The first child of the kind, or nullptr.
    const TnoxJXParser* childOfKind(int kind) const;

    std::vector<std::unique_ptr<TnoxJXParser>> Children;
    int Kind;
    int Section;
    QString Text;

private:
    TnoxJXParser* addChild(int kind, int section, const QString& text);
    void parseText(QString& text);
    void addElement(const QString& word);
    bool fromWord(QString& text, const QString& word);
    bool conditionWord(QString& text, const QString& word);
    bool orderWord(const QString& word);
    bool endsAtComma() const;
};

} // namespace querybuilder
