#pragma once
// The items of the code-insight list: names the user may insert, each with a kind (which gives
// the caption drawn before it) and an optional hint text drawn after it. Kept sorted by name
// without regard to letter case, whatever the order of adding. UI thread only.
#include "sql/InsightItemKind.h"

#include <QAbstractListModel>
#include <QString>

#include <vector>

namespace sql {

class InsightListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { HintRole = Qt::UserRole + 1, CaptionRole };

    using QAbstractListModel::QAbstractListModel;

    // Whether a name passes the typed prefix: its first characters, upper-cased, equal the
    // prefix (which the caller gives upper-cased; empty admits everything).
    static bool Admits(const QString& name, const QString& prefix);

    // Adds the item in its sorted place when Admits; false when it did not pass.
    bool AddItem(const QString& name, InsightItemKind kind, const QString& hint, const QString& prefix);
    void ClearItems();
    // The item's kind; None for a row outside the list.
    InsightItemKind GetItemKind(int index) const;
    QString GetItemText(int index) const;
    QString itemName(int index) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    struct Item {
        QString name;
        InsightItemKind kind;
        QString hint;
    };
    std::vector<Item> m_items;
};

} // namespace sql
