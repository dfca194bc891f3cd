#pragma once
// One condition tree of the builder (the WHERE or the HAVING clause) without its panel: a root
// group with nested groups and simple conditions, the clause text in its indented and one-line
// forms, row numbers, the actions of the row menu, renaming a box reference and the type check
// against the diagram's fields. The tree owns its rows; the root is always an expanded group.
#include "FieldType.h"
#include "QueryOperators.h"
#include "kito/NumberForm.h"
#include "model/DateTimeForm.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace querybuilder {

class Diagram;

class TnoxJXWhereRow {
public:
    std::vector<std::unique_ptr<TnoxJXWhereRow>> Members;
    TnoxJXWhereRow* Parent = nullptr;
    QString Caption; // the group kind; empty for a condition
    QString FunctionName = nineBlanks();
    QString FieldText = nineBlanks();
    QString OperandFunction = nineBlanks();
    TnoxJXOperator Operator;
    QStringList Operands;
    bool Valid = true;
    bool Expanded = false;

    bool isGroup() const { return !Caption.isEmpty(); }
    // The root is level 1, its members level 2.
    int level() const;
    // " " for the root, "1.", "2.", "1.2." below it.
    QString rowNumber() const;
    // Nine blanks for a group without members or of an unknown kind.
    QString GetConditionText(bool pretty) const;
    // Exactly Operator.OperandCount operands, new ones nine blanks.
    void AdjustOperands();
    int indexInParent() const;
};

// Answers the type of the field a text names ("REF.FIELD"), nothing when it names none.
using FieldTypeLookup = std::function<std::optional<FieldType>(const QString& text)>;

class ConditionTree {
public:
    explicit ConditionTree(TOperatorList operators = TOperatorList::defaults());

    TnoxJXWhereRow& root() { return *m_root; }
    const TnoxJXWhereRow& root() const { return *m_root; }
    const TOperatorList& operators() const { return m_operators; }
    // New conditions start with the first operator; loading finds operators by name.
    void setOperators(const TOperatorList& operators) { m_operators = operators; }

    // An empty "All" root.
    void ResetTree();
    // The root's indented text; blank when the tree holds nothing.
    QString GetWhereText() const { return m_root->GetConditionText(true); }

    // A new condition with the first operator: at the end of the group's members, or after the
    // condition's siblings. Throws "There are no active button" for no row.
    TnoxJXWhereRow* addCondition(TnoxJXWhereRow* at);
    // The condition becomes an expanded "All" group holding a copy of itself.
    void makeCompose(TnoxJXWhereRow* row);
    void deleteRow(TnoxJXWhereRow* row);
    void setExpanded(TnoxJXWhereRow* row, bool expanded);
    void setOperator(TnoxJXWhereRow* row, int index);
    // Replaces old + "." by new + "." where a name begins, outside quoted strings, in every
    // left side and operand; answers whether anything changed.
    bool RenameReference(const QString& oldReference, const QString& newReference);

private:
    TOperatorList m_operators;
    std::unique_ptr<TnoxJXWhereRow> m_root;
};

// The reference replaced where a name begins; quoted strings and longer names are left alone.
QString renameReferenceIn(const QString& text, const QString& oldReference, const QString& newReference);
// The type of the first of the left side and the operands that names a field.
std::optional<FieldType> conditionFieldType(const TnoxJXWhereRow& row, const FieldTypeLookup& lookup);
// Whether the left side and every operand fit the type of the first of them that names a field.
bool checkConditionTypes(const TnoxJXWhereRow& row, const FieldTypeLookup& lookup);
// An operand the user typed for a condition on a field of the type, read as the grid reads a
// cell: a number written as the grid shows numbers in the locale ("12,34" or "1.000" under
// de_DE) becomes the literal the clause needs ("12.34", "1000"); a date or time read by the
// grid's masks first (quoted or not) the quoted ISO literal ('2024-04-03'); each value of a list
// for IN alike. An expression (a field, a function, a parameter, an operator, a word) stays as
// typed, as SQL. A text made of digits and marks only that the user's form does not read is
// refused, not handed to the server, which would read it another way ("1.5" under de_DE, where
// the grid refuses it; '03/04/2024' under a day-first mask, which the server reads month first).
struct OperandReading {
    QString text;    // what goes into the clause; the text as typed when refused
    QString problem; // why it is refused; empty when read
};
OperandReading readOperand(const QString& text, std::optional<FieldType> type, bool list,
                           const kito::NumberForm& form = kito::NumberForm::current(),
                           const model::DateTimeForm& dates = model::DateTimeForm::current());
// readOperand's text.
QString typedOperand(const QString& text, std::optional<FieldType> type, bool list,
                     const kito::NumberForm& form = kito::NumberForm::current(),
                     const model::DateTimeForm& dates = model::DateTimeForm::current());
// Whether a literal fits a field type (numbers read with "." whatever the locale).
bool literalFits(const QString& literal, FieldType type);
// The type of the field "REF.FIELD" names among the diagram's boxes.
std::optional<FieldType> referencedFieldType(const Diagram& diagram, const QString& text);

} // namespace querybuilder
