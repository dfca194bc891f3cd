#pragma once
// The query builder without its window: the diagram with the select list, the WHERE and
// HAVING trees and the sort list kept in step (ticking a field adds its select row, renaming
// a box renames its references everywhere), the SELECT text written from them and read back.
// Works on a diagram it does not own (the work area's) and installs the diagram's hooks.
#include "ConditionTree.h"
#include "Diagram.h"
#include "SelectList.h"

namespace querybuilder {

class QueryModel {
public:
    explicit QueryModel(Diagram& diagram);
    QueryModel(const QueryModel&) = delete;
    QueryModel& operator=(const QueryModel&) = delete;

    Diagram& diagram() { return m_diagram; }
    SelectList& select() { return m_select; }
    ConditionTree& where() { return m_where; }
    ConditionTree& having() { return m_having; }
    SortList& sort() { return m_sort; }
    const QStringList& checkedFields() const { return m_checkedFields; }
    const QStringList& availableFields() const { return m_availableFields; }

    // The field lists of tables and procedures named in loaded text.
    TableFieldsProvider provider;

    QString GenerateSQL() const;
    // Loads SELECT text; text equal to the current one changes nothing. Answers the warnings
    // of the FROM clause. Throws for text that is not a SELECT, before anything changes.
    QStringList LoadSQL(const QString& text);
    void ClearAll();

    // The select list's side: a plain row names a field, which is ticked quietly.
    void selectFieldAdded(const QString& text);
    void selectFieldRemoved(const QString& text);

private:
    void fieldCheckChanged(TnoxJXTable* box, TnoxJXListItem* row);
    void tableAdded(TnoxJXTable* box);
    void tableRemoved(TnoxJXTable* box);
    void tableRenamed(TnoxJXTable* box, const QString& oldReference);
    TnoxJXListItem* fieldRow(const QString& text) const;

    Diagram& m_diagram;
    SelectList m_select;
    ConditionTree m_where;
    ConditionTree m_having;
    SortList m_sort;
    QStringList m_checkedFields;
    QStringList m_availableFields;
};

} // namespace querybuilder
