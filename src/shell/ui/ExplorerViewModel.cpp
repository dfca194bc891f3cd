#include "ExplorerViewModel.h"

#include "shell/ExplorerTreeModel.h"
#include "shell/TExplorerObject.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QStyle>

namespace shell {

QIcon ExplorerViewModel::iconOfImage(int image)
{
    QStyle* style = QApplication::style();
    switch (image) {
    case ExplorerImage::ConnectedDatabase: return style->standardIcon(QStyle::SP_DriveHDIcon);
    case ExplorerImage::DisconnectedDatabase: return style->standardIcon(QStyle::SP_DriveCDIcon);
    case ExplorerImage::Server: return style->standardIcon(QStyle::SP_ComputerIcon);
    case ExplorerImage::Folder: return style->standardIcon(QStyle::SP_DirIcon);
    case ExplorerImage::InactiveTrigger: return style->standardIcon(QStyle::SP_MediaPause);
    case ExplorerImage::ActiveTrigger: return style->standardIcon(QStyle::SP_MediaPlay);
    case ExplorerImage::Table: return style->standardIcon(QStyle::SP_FileDialogDetailedView);
    case ExplorerImage::PsqlFunction: return style->standardIcon(QStyle::SP_CommandLink);
    case ExplorerImage::Package: return style->standardIcon(QStyle::SP_FileDialogContentsView);
    default: return style->standardIcon(QStyle::SP_FileIcon);
    }
}

QVariant ExplorerViewModel::data(const QModelIndex& index, int role) const
{
    switch (role) {
    case Qt::DisplayRole: {
        const QString caption = QIdentityProxyModel::data(index, Qt::DisplayRole).toString();
        const QString extra = QIdentityProxyModel::data(index, ExplorerTreeModel::CountRole).toString();
        return extra.isEmpty() ? caption : caption + QLatin1Char(' ') + extra;
    }
    case Qt::DecorationRole:
        return iconOfImage(QIdentityProxyModel::data(index, ExplorerTreeModel::ImageRole).toInt());
    case Qt::FontRole: {
        QFont font;
        font.setBold(QIdentityProxyModel::data(index, ExplorerTreeModel::BoldRole).toBool());
        return font;
    }
    case Qt::ForegroundRole:
        if (QIdentityProxyModel::data(index, ExplorerTreeModel::RedRole).toBool())
            return QColor(Qt::red);
        if (QIdentityProxyModel::data(index, ExplorerTreeModel::ImageRole).toInt() == ExplorerImage::InactiveTrigger)
            return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
        return {};
    default:
        return QIdentityProxyModel::data(index, role);
    }
}

} // namespace shell
