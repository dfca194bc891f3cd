/*
 * Keeps the diagram's ticks, the select list, the two condition trees and the sort list in step,
 * and converts the whole to and from SQL text. Changes come from two sides: the diagram's handlers
 * update the select list, and edits of select rows set or clear the tick on the box row through
 * selectFieldAdded and selectFieldRemoved. Both sides share m_checkedFields and m_availableFields,
 * where a field is known by its "reference.name" text. GenerateSQL joins the texts of the parts;
 * LoadSQL fills a second model and adopts its contents only once reading has succeeded.
 */
#include "QueryModel.h"

#include "QueryBuilderError.h"
#include "SelectLoader.h"
#include "SqlTokens.h"

#include <algorithm>

namespace querybuilder {

namespace {

QString fieldText(const TnoxJXTable& box, const TnoxJXListItem& row)
{
    return box.GetAliasOrName() + QLatin1Char('.') + row.Name;
}

// Whether a plain row (one that keeps its field ticked) still names the expression.
bool showsExpression(const SelectList& select, const QStringList& fields, const QString& expression)
{
    return std::any_of(select.rows().begin(), select.rows().end(), [&](const SelectRow& row) {
        return row.expression == expression && select.isPlain(row, fields);
    });
}

} // namespace

// The handlers hold this model's address and replace those the diagram had, so a diagram serves
// one model at a time and the model must not move or go away while the diagram can still call it.
QueryModel::QueryModel(Diagram& diagram) : m_diagram(diagram)
{
    m_diagram.onFieldCheckChanged = [this](TnoxJXTable* box, TnoxJXListItem* row) { fieldCheckChanged(box, row); };
    m_diagram.onTableAdded = [this](TnoxJXTable* box) { tableAdded(box); };
    m_diagram.onTableRemoved = [this](TnoxJXTable* box) { tableRemoved(box); };
    m_diagram.onTableRenamed = [this](TnoxJXTable* box, const QString& old) { tableRenamed(box, old); };
}

void QueryModel::fieldCheckChanged(TnoxJXTable* box, TnoxJXListItem* row)
{
    const QString text = fieldText(*box, *row);
    // m_checkedFields remembers which ticks have been dealt with, so a second report of the same
    // state neither adds another select row nor removes rows again.
    if (row->Checked && !m_checkedFields.contains(text)) {
        m_checkedFields << text;
        m_select.AddFieldRow(text);
    } else if (!row->Checked && m_checkedFields.contains(text)) {
        m_checkedFields.removeAll(text);
        m_select.RemoveFieldRows(text);
    }
    m_sort.RefreshNames(m_select);
    if (onChanged)
        onChanged();
}

void QueryModel::tableAdded(TnoxJXTable* box)
{
    for (const auto& row : box->Items)
        if (row->Kind == RowKind::Field)
            m_availableFields << fieldText(*box, *row);
    if (onChanged)
        onChanged();
}

void QueryModel::tableRemoved(TnoxJXTable* box)
{
    // The point belongs to the prefix: without it, removing box T would also drop the fields of a
    // box T1.
    const QString prefix = box->GetAliasOrName() + QLatin1Char('.');
    m_availableFields.removeIf([&prefix](const QString& entry) { return entry.startsWith(prefix); });
    if (onChanged)
        onChanged();
}

// The box already carries its new name when this runs, so the old one has to be passed in. Fields
// are looked up by their text, and an entry left with the old reference would no longer match its
// box.
void QueryModel::tableRenamed(TnoxJXTable* box, const QString& oldReference)
{
    const QString newReference = box->GetAliasOrName();
    for (QStringList* list : {&m_checkedFields, &m_availableFields})
        for (QString& entry : *list)
            entry = renameReferenceIn(entry, oldReference, newReference);
    m_where.RenameReference(oldReference, newReference);
    m_having.RenameReference(oldReference, newReference);
    m_select.RenameReference(oldReference, newReference);
    if (onChanged)
        onChanged();
}

TnoxJXListItem* QueryModel::fieldRow(const QString& text) const
{
    // PosOutsideQuotes counts from 1, and a result of 0 or less is taken as no point. For T.ID it
    // gives 2, so left(1) is T and mid(2) is ID; a point inside a quoted name does not split it.
    const int point = PosOutsideQuotes(QStringLiteral("."), text);
    const QString reference = point > 0 ? text.left(point - 1) : QString();
    const QString field = point > 0 ? text.mid(point) : text;
    const TnoxJXTable* box = m_diagram.FindTable(reference);
    TnoxJXListItem* row = box ? box->FindItem(field) : nullptr;
    return row && row->Kind == RowKind::Field ? row : nullptr;
}

// Sets the tick for an expression that a select row already shows, so it leaves m_select alone. A
// text that names no field row of a box, such as a computed expression, changes nothing.
void QueryModel::selectFieldAdded(const QString& text)
{
    if (TnoxJXListItem* row = fieldRow(text)) {
        row->Checked = true;
        row->Box->updateCheckAllState(true);
        if (!m_checkedFields.contains(text))
            m_checkedFields << text;
    }
}

void QueryModel::selectFieldRemoved(const QString& text)
{
    if (TnoxJXListItem* row = fieldRow(text)) {
        row->Checked = false;
        row->Box->updateCheckAllState(false);
        m_checkedFields.removeAll(text);
    }
}

void QueryModel::setOperators(const TOperatorList& operators)
{
    m_where.setOperators(operators);
    m_having.setOperators(operators);
}

void QueryModel::setSelectCell(int row, int column, const QString& text)
{
    auto& rows = m_select.rows();
    if (row < 0 || row > int(rows.size()) || column < 0 || column > 2)
        return;
    // The index just past the last row stands for a blank line: only a non-blank expression
    // entered there creates a row.
    if (row == int(rows.size())) {
        if (column != 2 || text.trimmed().isEmpty())
            return;
        rows.push_back(SelectRow{});
    }
    // Taken after the push_back, which may move the rows and leave an earlier reference dangling.
    SelectRow& target = rows[std::size_t(row)];
    if (column == 0) {
        m_select.setOutputName(row, text);
        return;
    }
    SelectRow changed = target;
    (column == 1 ? changed.aggregate : changed.expression) = text;
    // The output name follows the edit only while it is empty or still the default for the old
    // cells, and only if the new expression is an available field; a name of the user's own stays.
    if ((target.outputName.isEmpty()
         || target.outputName == SelectList::defaultOutputName(target.aggregate, target.expression))
        && m_availableFields.contains(changed.expression, Qt::CaseInsensitive))
        changed.outputName = SelectList::defaultOutputName(changed.aggregate, changed.expression);
    // Both are read before the row is overwritten, and the remaining rows are searched afterwards.
    // If T.A becomes T.B while another plain row shows T.A, the tick on T.A stays and T.B gets one
    // too.
    const bool wasPlain = m_select.isPlain(target, m_availableFields);
    const QString oldExpression = target.expression;
    target = changed;
    if (wasPlain && !showsExpression(m_select, m_availableFields, oldExpression))
        selectFieldRemoved(oldExpression);
    if (m_select.isPlain(target, m_availableFields))
        selectFieldAdded(target.expression);
    m_sort.RefreshNames(m_select);
}

void QueryModel::deleteSelectRow(int row)
{
    auto& rows = m_select.rows();
    if (row < 0 || row >= int(rows.size()))
        throw QueryBuilderError(QStringLiteral("Could not delete last row") + QLatin1Char('!'));
    // Copied before the erase, and the search runs after it, so the deleted row does not count as
    // still showing its field.
    const QString expression = rows[std::size_t(row)].expression;
    rows.erase(rows.begin() + row);
    // Another plain row may still show the field.
    if (!showsExpression(m_select, m_availableFields, expression))
        selectFieldRemoved(expression);
    m_sort.RefreshNames(m_select);
}

// The target is the index the row has afterwards: moving 0 to 2 in A, B, C first leaves B, C and
// then gives B, C, A.
void QueryModel::moveSelectRow(int from, int to)
{
    auto& rows = m_select.rows();
    if (from < 0 || to < 0 || from >= int(rows.size()) || to >= int(rows.size()) || from == to)
        return;
    SelectRow moved = rows[std::size_t(from)];
    rows.erase(rows.begin() + from);
    rows.insert(rows.begin() + to, moved);
}

void QueryModel::dropSelectField(int row, const TnoxJXListItem& field)
{
    auto& rows = m_select.rows();
    if (!field.Box || row < 0)
        return;
    if (row >= int(rows.size())) {
        rows.push_back(SelectRow{});
        row = int(rows.size()) - 1;
    } else if (m_select.isPlain(rows[std::size_t(row)], m_availableFields)) {
        const QString old = rows[std::size_t(row)].expression;
        // Emptied first so that this row is not found as still showing the old field. Dropping the
        // same field again clears its tick here and sets it again below.
        rows[std::size_t(row)].expression.clear();
        if (!showsExpression(m_select, m_availableFields, old))
            selectFieldRemoved(old);
    }
    const QString text = fieldText(*field.Box, field);
    // The whole row is replaced, so an aggregate it had is gone.
    rows[std::size_t(row)] = SelectRow{field.Name, QString(), text};
    selectFieldAdded(text);
    m_sort.RefreshNames(m_select);
}

QString QueryModel::GenerateSQL() const
{
    return querybuilder::GenerateSQL(m_select, m_availableFields, m_diagram.GetFromText(), m_where.GetWhereText(),
                                     m_having.GetWhereText(), m_sort.GetOrderText(m_select, m_availableFields));
}

void QueryModel::ClearAll()
{
    m_checkedFields.clear();
    m_availableFields.clear();
    m_diagram.Clear();
    m_select.rows().clear();
    m_select.distinct = false;
    m_where.ResetTree();
    m_having.ResetTree();
    m_sort.entries().clear();
}

// Rebuilds the list in box order from the diagram as it stands, without calling onChanged.
void QueryModel::refreshAvailableFields()
{
    m_availableFields.clear();
    for (const auto& box : m_diagram.boxes())
        for (const auto& row : box->Items)
            if (row->Kind == RowKind::Field)
                m_availableFields << fieldText(*box, *row);
}

// The other model's parts are moved out, so it is fit only to be destroyed afterwards. The
// provider and onChanged of this model stay as they are.
void QueryModel::adopt(QueryModel& other)
{
    m_diagram.takeContents(other.m_diagram);
    m_select = std::move(other.m_select);
    m_where = std::move(other.m_where);
    m_having = std::move(other.m_having);
    m_sort = std::move(other.m_sort);
    m_checkedFields = std::move(other.m_checkedFields);
    m_availableFields = std::move(other.m_availableFields);
}

// Returns false when the text is exactly what the model already writes, and true when the contents
// were replaced. An exception from LoadSelect leaves before adopt, so the present model is kept.
bool QueryModel::LoadSQL(const QString& text)
{
    try {
        if (text == GenerateSQL())
            return false;
    } catch (const QueryBuilderError&) {
        // A model its pages cannot write yet is replaced all the same.
    }
    // Read into a model of its own: the text is taken whole or not at all.
    Diagram scratch;
    scratch.quoting = m_diagram.quoting;
    scratch.captionHeight = m_diagram.captionHeight;
    scratch.rowHeight = m_diagram.rowHeight;
    scratch.captionExtent = m_diagram.captionExtent;
    scratch.canAddRemoveTable = m_diagram.canAddRemoveTable;
    scratch.canAddRemoveLink = m_diagram.canAddRemoveLink;
    // Its constructor ties scratch to the new model, so boxes added while reading do not reach
    // this one.
    QueryModel loaded(scratch);
    loaded.provider = provider;
    // Set before reading, because the condition trees that receive the operators here later
    // replace this model's own.
    loaded.setOperators(operators());
    LoadSelect(text, loaded);
    adopt(loaded);
    return true;
}

} // namespace querybuilder
