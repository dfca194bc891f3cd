/*
 * Filters the target's drag and drop events, taking those whose first URL is a local file and
 * passing the rest on to the target. The handler runs later from the event loop, once per accepted
 * drop.
 */
#include "ExplorerFileDrop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace shell {

ExplorerFileDrop::ExplorerFileDrop(QWidget* target, Handler handler) : QObject(target), m_handler(std::move(handler))
{
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

bool ExplorerFileDrop::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    auto* drop = static_cast<QDropEvent*>(event);
    const QMimeData* data = drop->mimeData();
    if (!data || !data->hasUrls() || data->urls().isEmpty() || !data->urls().first().isLocalFile())
        return QObject::eventFilter(watched, event);
    // Enter and move are accepted too, as Qt delivers no drop to a widget that refused the drag
    // before it.
    drop->acceptProposedAction();
    if (type == QEvent::Drop && m_handler) {
        const QString file = data->urls().first().toLocalFile();
        // Not handled inline: the handler may open a modal dialog, which must not run inside
        // the platform's drag-and-drop loop.
        QMetaObject::invokeMethod(this, [this, file] { m_handler(file); }, Qt::QueuedConnection);
    }
    return true;
}

} // namespace shell
