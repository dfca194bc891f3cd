/*
 * Holds the insight list as a sorted vector and serves it to Qt views through rows and roles.
 * AddItem filters by the prefix and inserts in place, ClearItems empties the list, and both put
 * the change between the model's begin and end calls so that attached views stay in step.
 */
#include "InsightListModel.h"

#include <algorithm>

namespace sql {

bool InsightListModel::Admits(const QString& name, const QString& prefix)
{
    return name.left(prefix.size()).toUpper() == prefix;
}

bool InsightListModel::AddItem(const QString& name, InsightItemKind kind, const QString& hint, const QString& prefix)
{
    if (!Admits(name, prefix))
        return false;
    // Counts an equal name as before, so that its negation makes upper_bound stop at the first
    // item sorting after the wanted name.
    const auto before = [](const Item& item, const QString& wanted) {
        return item.name.compare(wanted, Qt::CaseInsensitive) <= 0;
    };
    // After the items of an equal name, so that items of one name keep their order of adding.
    const auto at = std::upper_bound(m_items.begin(), m_items.end(), name,
                                     [&](const QString& wanted, const Item& item) { return !before(item, wanted); });
    // Worked out ahead of the insert because beginInsertRows has to announce the row while the
    // list is still unchanged.
    const int row = int(at - m_items.begin());
    beginInsertRows({}, row, row);
    m_items.insert(at, Item{name, kind, hint});
    endInsertRows();
    return true;
}

void InsightListModel::ClearItems()
{
    if (m_items.empty())
        return;
    beginResetModel();
    m_items.clear();
    endResetModel();
}

InsightItemKind InsightListModel::GetItemKind(int index) const
{
    return index >= 0 && index < rowCount() ? m_items.at(size_t(index)).kind : model::ObjectKind::None;
}

QString InsightListModel::GetItemText(int index) const
{
    return index >= 0 && index < rowCount() ? m_items.at(size_t(index)).hint : QString();
}

QString InsightListModel::itemName(int index) const
{
    return index >= 0 && index < rowCount() ? m_items.at(size_t(index)).name : QString();
}

int InsightListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: an item has no rows below it, so a valid parent gives 0.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant InsightListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Item& item = m_items.at(size_t(index.row()));
    switch (role) {
    case Qt::DisplayRole: return item.name;
    case HintRole: return item.hint;
    case CaptionRole: return insightItemCaption(item.kind);
    default: return {};
    }
}

} // namespace sql
