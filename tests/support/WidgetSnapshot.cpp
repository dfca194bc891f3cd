/*
 * Saves a picture of a widget as a PNG, in ORV_SNAPSHOT_DIR or else a snapshots folder under
 * ORV_BINARY_DIR or the current directory.
 */
#include "WidgetSnapshot.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace testsupport {

QString saveWidgetPng(QWidget* widget, const QString& name)
{
    QString folder = qEnvironmentVariable("ORV_SNAPSHOT_DIR");
    if (folder.isEmpty())
        folder = qEnvironmentVariable("ORV_BINARY_DIR", QDir::currentPath()) + QStringLiteral("/snapshots");
    if (!QDir().mkpath(folder))
        return {};
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    // An empty result means nothing was saved.
    return widget->grab().save(path, "PNG") ? path : QString();
}

} // namespace testsupport
