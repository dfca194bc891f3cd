#pragma once
// Presents the explorer tree model to a view: icons from the node images, bold captions for
// connected databases and filled groups, and the count or description after the caption.
#include <QIdentityProxyModel>

namespace shell {

class ExplorerViewModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    static QIcon iconOfImage(int image);
};

} // namespace shell
