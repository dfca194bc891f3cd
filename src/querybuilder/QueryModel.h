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

    // The comparison operators of both condition trees (the defaults at first).
    const TOperatorList& operators() const { return m_where.operators(); }
    void setOperators(const TOperatorList& operators);

    QString GenerateSQL() const;
    // Loads SELECT text whole or not at all: text equal to the current one changes nothing
    // (false); text the model cannot hold throws QueryBuilderError, naming what could not be
    // read, and leaves the model as it was.
    bool LoadSQL(const QString& text);
    void ClearAll();
    // AvailableFields again from the boxes (after their aliases changed without the hook).
    void refreshAvailableFields();

    // The select list's side: a plain row names a field, which is ticked quietly.
    void selectFieldAdded(const QString& text);
    void selectFieldRemoved(const QString& text);

    // Called after the diagram changed the select list (a tick, a box added, removed, renamed).
    std::function<void()> onChanged;

    // Edits of the select grid. A row index equal to the row count is the empty entry row: an
    // expression stored there appends a row. Storing an aggregate or an expression renames a
    // row that still has its default output name and keeps the diagram's ticks in step; an
    // output name has its blanks made "_".
    void setSelectCell(int row, int column, const QString& text);
    // Throws "Could not delete last row!" for the entry row.
    void deleteSelectRow(int row);
    void moveSelectRow(int from, int to);
    // A field row dropped from the diagram onto a select row (or the entry row).
    void dropSelectField(int row, const TnoxJXListItem& field);

private:
    void fieldCheckChanged(TnoxJXTable* box, TnoxJXListItem* row);
    void tableAdded(TnoxJXTable* box);
    void tableRemoved(TnoxJXTable* box);
    void tableRenamed(TnoxJXTable* box, const QString& oldReference);
    TnoxJXListItem* fieldRow(const QString& text) const;
    // Takes over another model's state, its diagram's boxes and links included.
    void adopt(QueryModel& other);

    Diagram& m_diagram;
    SelectList m_select;
    ConditionTree m_where;
    ConditionTree m_having;
    SortList m_sort;
    QStringList m_checkedFields;
    QStringList m_availableFields;
};

} // namespace querybuilder
