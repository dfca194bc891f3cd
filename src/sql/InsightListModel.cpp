#include "InsightListModel.h"

#include "model/ObjectKindInfo.h"

#include <algorithm>

namespace sql {

namespace {

// Whether the list names objects of the kind, by the kind's explorer image.
bool listsObjectsOf(model::ObjectKind kind)
{
    using K = model::ObjectKind;
    switch (kind) {
    case K::Domain:
    case K::Table:
    case K::View:
    case K::Procedure:
    case K::Trigger:
    case K::Generator:
    case K::Exception:
    case K::ExternalFunction:
    case K::Column:
    case K::Index: return true;
    case K::None:
    case K::Database:
    case K::PsqlFunction:
    case K::Role:
    case K::Package:
    case K::PackageBody:
    case K::Parameter:
    case K::Constraint:
    case K::ComputedColumn:
    case K::Validation:
    case K::ExpressionIndex:
    case K::User:
    case K::UserGroup:
    case K::CharacterSet:
    case K::Collation:
    case K::BlobFilter: return false;
    }
    return false;
}

// The caption of an object item: the word of the kind whose explorer image the item's kind is.
QString objectCaption(int image)
{
    const model::ObjectKind kind = model::kindOfImageIndex(image);
    if (!listsObjectsOf(kind) || model::imageIndexOf(kind) != image)
        return {};
    return model::objectKindInfo(kind).singular;
}

} // namespace

QString InsightListModel::KindCaption(int kind)
{
    switch (kind) {
    case 101:
    case 102: return QStringLiteral("Field");
    case 100: return QStringLiteral("SQL");
    case 103: return QStringLiteral("ProcParam");
    case 105: return QStringLiteral("Input");
    case 106: return QStringLiteral("Output");
    case 107: return QStringLiteral("Local");
    default: return objectCaption(kind);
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
