#include "InsightListModel.h"

#include <algorithm>

namespace sql {

QString InsightListModel::KindCaption(int kind)
{
    switch (kind) {
    case 1: return QStringLiteral("Domain");
    case 2: return QStringLiteral("Table");
    case 3: return QStringLiteral("View");
    case 4: return QStringLiteral("Procedure");
    case 5: return QStringLiteral("Trigger");
    case 6: return QStringLiteral("Generator");
    case 7: return QStringLiteral("Exception");
    case 8: return QStringLiteral("UDF");
    case 9:
    case 101:
    case 102: return QStringLiteral("Field");
    case 10: return QStringLiteral("Index");
    case 100: return QStringLiteral("SQL");
    case 103: return QStringLiteral("ProcParam");
    case 105: return QStringLiteral("Input");
    case 106: return QStringLiteral("Output");
    case 107: return QStringLiteral("Local");
    default: return {};
    }
}

bool InsightListModel::Admits(const QString& name, const QString& prefix)
{
    return name.left(prefix.size()).toUpper() == prefix;
}

bool InsightListModel::AddItem(const QString& name, int kind, const QString& hint, const QString& prefix)
{
    if (!Admits(name, prefix))
        return false;
    const auto before = [](const Item& item, const QString& wanted) {
        return item.name.compare(wanted, Qt::CaseInsensitive) <= 0;
    };
    // After the items of an equal name, so that items of one name keep their order of adding.
    const auto at = std::upper_bound(m_items.begin(), m_items.end(), name,
                                     [&](const QString& wanted, const Item& item) { return !before(item, wanted); });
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

int InsightListModel::GetItemKind(int index) const
{
    return index >= 0 && index < rowCount() ? m_items.at(size_t(index)).kind : 0;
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
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant InsightListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Item& item = m_items.at(size_t(index.row()));
    switch (role) {
    case Qt::DisplayRole: return item.name;
    case KindRole: return item.kind;
    case HintRole: return item.hint;
    case CaptionRole: return KindCaption(item.kind);
    default: return {};
    }
}

} // namespace sql
