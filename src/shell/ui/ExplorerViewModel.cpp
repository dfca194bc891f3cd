#include "ExplorerViewModel.h"

#include "shell/ExplorerTreeModel.h"
#include "shell/TExplorerObject.h"
#include "model/ObjectKind.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QStyle>

namespace shell {

namespace {

// A badge for an object kind: its letters on a rounded square of its own colour, drawn at the
// sizes item views ask for, so that every kind can be told apart at a glance.
QIcon badgeIcon(const QString& letters, const QColor& colour)
{
    QIcon icon;
    for (int size : {16, 20, 24, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(0.5, 0.5, size - 1.0, size - 1.0);
        painter.setPen(colour.darker(140));
        painter.setBrush(colour);
        painter.drawRoundedRect(box, size / 5.0, size / 5.0);
        QFont font = QApplication::font();
        font.setBold(true);
        font.setPixelSize(letters.size() > 1 ? size * 9 / 20 : size * 11 / 16);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignCenter, letters);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// The icon of a kind's own explorer image; kinds without one get the plain file icon.
QIcon kindIcon(model::ObjectKind kind)
{
    using K = model::ObjectKind;
    switch (kind) {
    case K::Database: return QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon);
    case K::Domain: return badgeIcon(QStringLiteral("D"), QColor(0x00, 0x89, 0x7b));
    case K::Table: return badgeIcon(QStringLiteral("T"), QColor(0x1e, 0x63, 0xc4));
    case K::View: return badgeIcon(QStringLiteral("V"), QColor(0x7b, 0x3f, 0xb5));
    case K::Procedure: return badgeIcon(QStringLiteral("P"), QColor(0x2e, 0x8b, 0x3a));
    case K::Trigger: return badgeIcon(QStringLiteral("Tr"), QColor(0xe0, 0x7b, 0x00));
    case K::Generator: return badgeIcon(QStringLiteral("G"), QColor(0x8d, 0x5a, 0x2b));
    case K::Exception: return badgeIcon(QStringLiteral("E"), QColor(0xc6, 0x28, 0x28));
    case K::ExternalFunction: return badgeIcon(QStringLiteral("U"), QColor(0xa1, 0x88, 0x00));
    case K::Column: return badgeIcon(QStringLiteral("c"), QColor(0x60, 0x7d, 0x8b));
    case K::Index: return badgeIcon(QStringLiteral("I"), QColor(0x55, 0x6b, 0x2f));
    case K::Constraint: return badgeIcon(QStringLiteral("Ck"), QColor(0x79, 0x55, 0x48));
    case K::Role: return badgeIcon(QStringLiteral("R"), QColor(0xad, 0x14, 0x57));
    case K::PsqlFunction: return badgeIcon(QStringLiteral("F"), QColor(0x00, 0x6d, 0x8f));
    case K::Package: return badgeIcon(QStringLiteral("Pk"), QColor(0x45, 0x27, 0xa0));
    case K::None:
    case K::PackageBody:
    case K::Parameter:
    case K::ComputedColumn:
    case K::Validation:
    case K::ExpressionIndex:
    case K::User:
    case K::UserGroup:
    case K::CharacterSet:
    case K::Collation:
    case K::BlobFilter: break;
    }
    return QApplication::style()->standardIcon(QStyle::SP_FileIcon);
}

// The images that are no kind's own (a disconnected database, an inactive trigger, a key
// constraint, the server, a folder) have their icons here; the rest are their kind's.
QIcon makeIcon(int image)
{
    QStyle* style = QApplication::style();
    switch (image) {
    case ExplorerImage::DisconnectedDatabase: return style->standardIcon(QStyle::SP_DriveCDIcon);
    case ExplorerImage::Server: return style->standardIcon(QStyle::SP_ComputerIcon);
    case ExplorerImage::Folder: return style->standardIcon(QStyle::SP_DirIcon);
    case ExplorerImage::InactiveTrigger: return badgeIcon(QStringLiteral("Tr"), QColor(0x9e, 0x9e, 0x9e));
    case ExplorerImage::KeyConstraint: return badgeIcon(QStringLiteral("K"), QColor(0xb8, 0x86, 0x0b));
    default: return kindIcon(model::kindOfImageIndex(image));
    }
}

} // namespace

QIcon ExplorerViewModel::iconOfImage(int image)
{
    // Drawn once per image, since item views ask for them on every paint; the cache lives and
    // dies with the application, as pixmaps must.
    class IconCache : public QObject {
    public:
        using QObject::QObject;
        QHash<int, QIcon> icons;
    };
    static QPointer<IconCache> cache;
    if (!cache)
        cache = new IconCache(QCoreApplication::instance());
    auto found = cache->icons.find(image);
    if (found == cache->icons.end())
        found = cache->icons.insert(image, makeIcon(image));
    return *found;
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
