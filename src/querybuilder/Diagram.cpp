/*
 * Keeps the boxes, joins and links of a query diagram consistent while they are added, renamed,
 * checked and removed. A link points to its join and two rows, and a join to its two boxes, so
 * removal runs from links to joins to boxes, and a join goes with its last link. Box order carries
 * meaning: index 0 is in front, and new boxes enter there. Adding builds the object first, asks
 * the veto hook, and only then stores it.
 */
#include "Diagram.h"

#include "QueryBuilderError.h"

#include "model/Quoting.h"

#include <algorithm>

namespace querybuilder {

namespace {

// How the server tells two references apart: quoted names as written, others upper-cased.
QString referenceKey(const QString& text)
{
    const QString trimmed = text.trimmed();
    // The size check keeps a lone quote mark from counting as both the opening and the closing
    // one. An unquoted orders becomes ORDERS, so it meets a box named ORDERS.
    if (trimmed.size() >= 2 && trimmed.startsWith(QLatin1Char('"')) && trimmed.endsWith(QLatin1Char('"')))
        return UnquoteName(trimmed);
    return trimmed.toUpper();
}

} // namespace

int Diagram::boxIndex(const TnoxJXTable* box) const
{
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        if (m_boxes[i].get() == box)
            return int(i);
    return -1;
}

bool Diagram::hasLink(const TnoxJXLink* link) const
{
    // Compares addresses only and never reads through the pointer, so a link already deleted can
    // be asked about.
    return std::any_of(m_links.begin(), m_links.end(), [link](const auto& candidate) { return candidate.get() == link; });
}

QString Diagram::uniqueName(const QString& tableName) const
{
    QString candidate = tableName;
    int n = 0;
    bool found = true;
    // Each new candidate is checked against all boxes again, since a number may be taken too. With
    // ORDERS and ORDERS1 present, ORDERS becomes ORDERS1, then ORDERS2, which is free.
    while (found) {
        found = false;
        for (const auto& box : m_boxes) {
            if (box->GetAliasOrName() == candidate) {
                ++n;
                candidate = tableName + QString::number(n);
                found = true;
                break;
            }
        }
    }
    return candidate;
}

TnoxJXTable* Diagram::AddTable(const model::Identifier& objectName, const TableFields& fields)
{
    const QString tableName = QuoteFieldName(objectName, quoting);
    std::vector<QString> rowNames;
    for (const FieldDefinition& field : fields.fields)
        rowNames.push_back(QuoteFieldName(model::Identifier(field.name), quoting));
    // Parameter names follow the field names, and only for a procedure.
    if (fields.isProcedure)
        for (const FieldDefinition& parameter : fields.parameters)
            rowNames.push_back(QuoteFieldName(model::Identifier(parameter.name), quoting));
    const QString candidate = uniqueName(tableName);
    auto box = std::make_unique<TnoxJXTable>(tableName, objectName.name(), fields, rowNames, captionHeight, rowHeight);
    if (candidate != tableName)
        box->Alias = candidate;
    // The box is not in the diagram yet, so a refusal just destroys it and leaves the diagram
    // unchanged.
    if (canAddRemoveTable && !canAddRemoveTable(box.get(), AddRemove::Add))
        return nullptr;
    // The width must be final before placeBox, which tests the box's bounds against the others.
    if (captionExtent)
        box->setWidth(std::max(box->width(), captionExtent(box->GetCaption()) + 2));
    placeBox(box.get());
    m_boxes.insert(m_boxes.begin(), std::move(box));
    // The vector holds owning pointers, so this address stays valid when boxes are later inserted
    // or reordered.
    TnoxJXTable* added = m_boxes.front().get();
    if (onTableAdded)
        onTableAdded(added);
    return added;
}

void Diagram::placeBox(TnoxJXTable* box) const
{
    box->moveTo(50, 20);
    bool moved = true;
    while (moved) {
        moved = false;
        for (const auto& other : m_boxes) {
            if (other->boundsRect().intersects(box->boundsRect())) {
                // Each move goes to the right of an overlapping box, so the search ends. A box at
                // left 50 and 100 wide sends the new one to 160. The scan then restarts, because
                // the new place may overlap a box already passed.
                box->moveTo(other->left() + other->width() + 10, box->top());
                moved = true;
                break;
            }
        }
    }
}

TnoxJXLink* Diagram::AddLink(TnoxJXTable* first, TnoxJXTable* second, TnoxJXListItem* firstRow,
                             TnoxJXListItem* secondRow)
{
    if (!first || !second || first == second || !firstRow || !secondRow || firstRow->Box != first
        || secondRow->Box != second)
        return nullptr;
    bool reversed = false;
    TnoxJXJoin* join = FindJoin(first, second, &reversed);
    // A new join stays local until the hook has agreed, so a refused link leaves no join without
    // links behind.
    std::unique_ptr<TnoxJXJoin> newJoin;
    if (!join) {
        newJoin = std::make_unique<TnoxJXJoin>();
        newJoin->First = first;
        newJoin->Second = second;
        join = newJoin.get();
    } else if (reversed) {
        // The existing join has the boxes the other way round. Swapping the rows keeps the first
        // row on the join's First box, which LinkExists relies on.
        std::swap(firstRow, secondRow);
    }
    auto link = std::make_unique<TnoxJXLink>(join, firstRow, secondRow);
    if (canAddRemoveLink && !canAddRemoveLink(link.get(), AddRemove::Add))
        return nullptr;
    if (newJoin)
        m_joins.push_back(std::move(newJoin));
    m_links.push_back(std::move(link));
    return m_links.back().get();
}

void Diagram::removeLinkAt(std::size_t index)
{
    // The join is read before the erase, which destroys the link.
    TnoxJXJoin* join = m_links[index]->Join;
    m_links.erase(m_links.begin() + std::ptrdiff_t(index));
    const bool used = std::any_of(m_links.begin(), m_links.end(), [join](const auto& link) { return link->Join == join; });
    if (!used)
        std::erase_if(m_joins, [join](const auto& candidate) { return candidate.get() == join; });
}

void Diagram::RemoveLink(TnoxJXLink* link)
{
    for (std::size_t i = 0; i < m_links.size(); ++i) {
        if (m_links[i].get() == link) {
            removeLinkAt(i);
            return;
        }
    }
}

void Diagram::unlinkBox(TnoxJXTable* box)
{
    // Runs backwards because removeLinkAt erases the entry; the indexes still to be visited do not
    // shift.
    for (std::size_t i = m_links.size(); i-- > 0;)
        if (m_links[i]->Join->involves(box))
            removeLinkAt(i);
}

bool Diagram::closeBox(TnoxJXTable* box)
{
    // Goes through setChecked while the box still exists, so the field hook receives valid box and
    // row pointers.
    for (const auto& row : box->Items)
        if (row->Kind == RowKind::Field && row->Checked)
            setChecked(row.get(), false);
    if (onTableRemoved)
        onTableRemoved(box);
    if (canAddRemoveTable && !canAddRemoveTable(box, AddRemove::Remove))
        return false;
    // The links go first, since they point to rows the box owns and their joins point to the box.
    unlinkBox(box);
    std::erase_if(m_boxes, [box](const auto& candidate) { return candidate.get() == box; });
    return true;
}

void Diagram::Clear()
{
    m_links.clear();
    m_joins.clear();
    m_boxes.clear();
}

TnoxJXTable* Diagram::FindTable(const QString& name) const
{
    // A blank name is clear only when there is one box; with none or several the answer is null.
    if (name.trimmed().isEmpty())
        return m_boxes.size() == 1 ? m_boxes.front().get() : nullptr;
    for (const auto& box : m_boxes)
        if (box->GetAliasOrName() == name)
            return box.get();
    // Reached only when no name matches exactly, so an exact match wins over one that differs in
    // case.
    const QString key = referenceKey(name);
    for (const auto& box : m_boxes)
        if (referenceKey(box->GetAliasOrName()) == key)
            return box.get();
    return nullptr;
}

TnoxJXJoin* Diagram::FindJoin(const TnoxJXTable* first, const TnoxJXTable* second, bool* reversed) const
{
    for (const auto& join : m_joins) {
        if (join->First == first && join->Second == second) {
            if (reversed)
                *reversed = false;
            return join.get();
        }
        if (join->First == second && join->Second == first) {
            if (reversed)
                *reversed = true;
            return join.get();
        }
    }
    return nullptr;
}

bool Diagram::LinkExists(const TnoxJXTable* first, const TnoxJXTable* second, const TnoxJXListItem* firstRow,
                         const TnoxJXListItem* secondRow) const
{
    bool reversed = false;
    const TnoxJXJoin* join = FindJoin(first, second, &reversed);
    if (!join)
        return false;
    // Links store their rows in the join's order, so the rows asked about are turned to match it.
    if (reversed)
        std::swap(firstRow, secondRow);
    return std::any_of(m_links.begin(), m_links.end(), [&](const auto& link) {
        return link->Join == join && link->LeftItem == firstRow && link->RightItem == secondRow;
    });
}

bool Diagram::canLink(const TnoxJXListItem* dragged, const TnoxJXListItem* target) const
{
    if (!dragged || !target || dragged->Box == target->Box || dragged->Kind != RowKind::Field
        || target->Kind != RowKind::Field)
        return false;
    return linkableTypes(dragged->DataType, target->DataType) && !LinkExists(dragged->Box, target->Box, dragged, target);
}

std::vector<TnoxJXLink*> Diagram::linksOf(const TnoxJXTable* box) const
{
    std::vector<TnoxJXLink*> result;
    for (const auto& link : m_links)
        if (link->Join->involves(box))
            result.push_back(link.get());
    return result;
}

void Diagram::BringToFront(TnoxJXTable* box)
{
    const int index = boxIndex(box);
    // Moves one box and keeps the order of the others: index 2 of A B C D gives C A B D. Index 0
    // and an unknown box (-1) need nothing.
    if (index > 0)
        std::rotate(m_boxes.begin(), m_boxes.begin() + index, m_boxes.begin() + index + 1);
}

void Diagram::sendToBack(TnoxJXTable* box)
{
    const int index = boxIndex(box);
    // The reverse move: index 1 of A B C D gives A C D B.
    if (index >= 0)
        std::rotate(m_boxes.begin() + index, m_boxes.begin() + index + 1, m_boxes.end());
}

void Diagram::takeContents(Diagram& other)
{
    m_links = std::move(other.m_links);
    m_joins = std::move(other.m_joins);
    m_boxes = std::move(other.m_boxes);
    other.m_links.clear();
    other.m_joins.clear();
    other.m_boxes.clear();
}

void Diagram::recalcLinks(const TnoxJXTable* box)
{
    for (TnoxJXLink* link : linksOf(box))
        link->RecalcPoints();
}

void Diagram::setAlias(TnoxJXTable* box, const QString& edited)
{
    QString text = edited.trimmed();
    // A dot separates the reference from the field name in REF.FIELD, so an alias cannot keep one.
    text.remove(QLatin1Char('.'));
    if (text == box->TableName)
        text.clear();
    // The name the box would answer to after the edit; clearing an alias can also clash with
    // another box. Both checks throw before Alias is assigned, so a refused edit changes nothing.
    const QString effective = text.isEmpty() ? box->TableName : text;
    for (const auto& other : m_boxes) {
        if (other.get() != box && referenceKey(other->GetAliasOrName()) == referenceKey(effective))
            throw QueryBuilderError(QStringLiteral("Table with alias") + QLatin1Char(' ') + effective + QLatin1Char(' ')
                                    + QStringLiteral("already exist") + QLatin1Char('!'));
    }
    if (!text.isEmpty() && !IsValidAlias(text, quoting))
        throw QueryBuilderError(QStringLiteral("%1 is not a valid alias!").arg(text));
    const QString old = box->GetAliasOrName();
    box->Alias = text;
    if (onTableRenamed && old != box->GetAliasOrName())
        onTableRenamed(box, old);
}

void Diagram::setChecked(TnoxJXListItem* row, bool checked)
{
    row->Checked = checked;
    if (row->Kind != RowKind::Field)
        return;
    // The check-all state is updated before the hook, so the hook sees the box in its new state.
    row->Box->updateCheckAllState(checked);
    if (onFieldCheckChanged)
        onFieldCheckChanged(row->Box, row);
}

void Diagram::setAllChecked(TnoxJXTable* box, int state)
{
    box->CheckAllState = std::clamp(state, 0, 2);
    for (const auto& row : box->Items) {
        if (row->Kind != RowKind::Field)
            continue;
        // Only state 2 checks the rows; 0 and 1 both uncheck them. The flag is set directly, not
        // through setChecked, so CheckAllState stays as set above. The hook runs for every field
        // row, changed or not.
        row->Checked = state == 2;
        if (onFieldCheckChanged)
            onFieldCheckChanged(box, row.get());
    }
}

} // namespace querybuilder
