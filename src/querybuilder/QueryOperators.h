#pragma once
// The word lists of the query builder: the comparison operators a condition can use (the host
// may replace them), the four group kinds of a condition tree and the aggregate functions of
// the select list and the HAVING tree.
#include <QString>
#include <QStringList>

#include <vector>

namespace querybuilder {

struct TnoxJXOperator {
    QString Name = QStringLiteral("=");    // SQL text
    QString Caption = QStringLiteral("="); // shown in rows and menus
    QString Relate;                        // between two operands
    QString Postfix;
    QString Prefix;
    int OperandCount = 1;

    bool operator==(const TnoxJXOperator&) const = default;
};

class TOperatorList {
public:
    // The default operators, "=" first: the fourteen comparisons and predicates, then CONTAINING
    // and STARTING WITH with their NOT forms.
    static TOperatorList defaults();

    int Count() const { return int(m_items.size()); }
    // nullptr for an index outside the list.
    const TnoxJXOperator* Items(int index) const;
    void Add(const TnoxJXOperator& op) { m_items.push_back(op); }
    void Clear() { m_items.clear(); }
    // The first operator with exactly that name (case-sensitive), or nullptr.
    const TnoxJXOperator* FindByName(const QString& name) const;
    int indexOfName(const QString& name) const;

private:
    std::vector<TnoxJXOperator> m_items;
};

struct TnoxJXGroupFunc {
    QString Caption;
    QString Prefix;
    QString Separator;
};

// "All", "Any", "None", "Not all".
const std::vector<TnoxJXGroupFunc>& groupKinds();
// The kind with that caption, compared without regard to case; nullptr when none.
const TnoxJXGroupFunc* findGroupKind(const QString& caption);
// Nine blanks (no aggregate), "SUM", "MIN", "MAX", "AVG", "COUNT".
const QStringList& aggregates();
// The text of an empty element.
QString nineBlanks();

// Inserts count blanks after every line feed that is not the text's last character, nor inside
// a quoted name, a string or a block comment.
QString IndentContinuationLines(const QString& text, int count);

} // namespace querybuilder
