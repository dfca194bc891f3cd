#include "QueryModel.h"

#include "ClauseLoaders.h"
#include "TnoxJXParser.h"

namespace querybuilder {

namespace {

QString fieldText(const TnoxJXTable& box, const TnoxJXListItem& row)
{
    return box.GetAliasOrName() + QLatin1Char('.') + row.Name;
}

} // namespace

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
    if (row->Checked && !m_checkedFields.contains(text)) {
        m_checkedFields << text;
        m_select.AddFieldRow(text);
    } else if (!row->Checked && m_checkedFields.contains(text)) {
        m_checkedFields.removeAll(text);
        m_select.RemoveFieldRows(text);
    }
    m_sort.RefreshNames(m_select);
}

void QueryModel::tableAdded(TnoxJXTable* box)
{
    for (const auto& row : box->Items)
        if (row->Kind == RowKind::Field)
            m_availableFields << fieldText(*box, *row);
}

void QueryModel::tableRemoved(TnoxJXTable* box)
{
    const QString prefix = box->GetAliasOrName() + QLatin1Char('.');
    m_availableFields.removeIf([&prefix](const QString& entry) { return entry.startsWith(prefix); });
}

void QueryModel::tableRenamed(TnoxJXTable* box, const QString& oldReference)
{
    const QString newReference = box->GetAliasOrName();
    for (QStringList* list : {&m_checkedFields, &m_availableFields})
        for (QString& entry : *list)
            entry = renameReferenceIn(entry, oldReference, newReference);
    m_where.RenameReference(oldReference, newReference);
    m_having.RenameReference(oldReference, newReference);
    m_select.RenameReference(oldReference, newReference);
}

TnoxJXListItem* QueryModel::fieldRow(const QString& text) const
{
    const int point = TnoxJXParser::PosOutsideQuotes(QStringLiteral("."), text);
    const QString reference = point > 0 ? text.left(point - 1) : QString();
    const QString field = point > 0 ? text.mid(point) : text;
    const TnoxJXTable* box = m_diagram.FindTable(reference);
    TnoxJXListItem* row = box ? box->FindItem(field) : nullptr;
    return row && row->Kind == RowKind::Field ? row : nullptr;
}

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

QStringList QueryModel::LoadSQL(const QString& text)
{
    if (text == GenerateSQL())
        return {};
    const auto root = TnoxJXParser::Create(text);
    ClearAll();
    QStringList warnings;
    for (const auto& child : root->Children) {
        if (child->Kind != KindClause)
            continue;
        switch (child->Section) {
        case SectionFrom: {
            warnings += m_diagram.LoadFromClause(*child, provider);
            // Aliases are given after a box is added: the field list is taken from the result.
            m_availableFields.clear();
            for (const auto& box : m_diagram.boxes())
                tableAdded(box.get());
            if (LoadSelectList(*root, m_select)) {
                const auto& boxes = m_diagram.boxes();
                for (auto it = boxes.rbegin(); it != boxes.rend(); ++it)
                    m_diagram.setAllChecked(it->get(), 2);
            } else {
                for (const SelectRow& row : m_select.rows())
                    if (row.aggregate.trimmed().isEmpty())
                        selectFieldAdded(row.expression);
            }
            break;
        }
        case SectionWhere:
            LoadConditions(*child, m_where);
            break;
        case SectionHaving:
            LoadConditions(*child, m_having);
            break;
        case SectionOrderBy:
            LoadOrder(*child, m_select, m_sort);
            break;
        default:
            break;
        }
    }
    return warnings;
}

} // namespace querybuilder
