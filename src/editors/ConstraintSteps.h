#pragma once
// What the constraint dialog turns into: the steps of a new or replaced primary key, unique,
// foreign key or check constraint, the name it proposes, the check text it shows and the
// foreign tables it offers. Plain functions over plain data, no database and no widget.
#include "model/TCompileSequence.h"
#include "model/TjxConstraintInfo.h"

#include <QStringList>
#include <optional>

namespace editors {

// The dialog's pages, numbered as their tags.
enum class ConstraintPage { Key = 1, ForeignKey = 2, Check = 3 };

// The index of a key or foreign key as the server holds it: what dropping the constraint takes
// and re-adding it gives back (a name the user gave the index, its direction, its description).
struct ConstraintIndex {
    QString name;
    bool descending = false;
    std::optional<QString> description;
};

struct ConstraintEdits {
    QString table;
    // The constraint being replaced; empty for a new one.
    QString oldName;
    ConstraintPage page = ConstraintPage::Key;
    QString name;
    bool primary = true; // the key page: primary key, else unique
    QStringList columns;
    QString referencedTable;
    QStringList referencedColumns;
    // As the rule lists show them; "NO ACTION" or empty adds no clause.
    QString updateRule;
    QString deleteRule;
    QString checkText;
    // The index of the constraint being replaced.
    ConstraintIndex keptIndex;
};

// The name a new key proposes for its kind: the primary key template, or "UQ_[TableName]" for a
// unique key, made unique against `existing`.
QString ProposeKeyName(bool primary, const QString& primaryTemplate, const QString& table, const QStringList& existing);
// Whether the dialog's edits differ from the constraint as it was loaded; an edit that changes
// nothing compiles nothing.
bool ConstraintEditsChanged(const ConstraintEdits& stored, const ConstraintEdits& edits);

// The message that keeps the dialog open, empty when OK may go ahead.
QString ConstraintEditsError(const ConstraintEdits& edits);
// Clears the sequence and fills it: the drop of the old constraint when editing, then the add,
// which gives a re-added key or foreign key its kept index name, direction and description.
// Answers the caption of the run.
QString BuildConstraintSteps(const ConstraintEdits& edits, model::TCompileSequence& sequence);

// The rule list entry a stored rule selects: RESTRICT and an empty rule are "NO ACTION".
QString RuleChoice(const QString& storedRule);
// The check source as the editor shows it: a leading "CHECK (" (any case, blanks allowed before
// the parenthesis) and its closing ")" are removed; any other source stays whole. Line breaks
// around it and empty lines at its top go.
QString StripCheckSource(const QString& source);
// The template with its first "[TableName]" (any case) replaced, then 1, 2, ... appended while
// `existing` holds the name (compared without regard to case).
QString ProposeName(const QString& nameTemplate, const QString& table, const QStringList& existing);
// True for a system table: RDB$, MON$ and SEC$ names.
bool IsSystemTableName(const QString& table);
// The tables a foreign key may reference, in the given order.
QStringList ForeignTableChoices(const QStringList& tables);
// The edits that reproduce an existing constraint (the edit dialog's starting point).
ConstraintEdits EditsOfConstraint(const QString& name, const model::TjxConstraintInfo& constraint);

} // namespace editors
