/*
 * Installed as an event filter on its owner at construction, the object passes the owner's events
 * from eventFilter through WndProc to OnMessage until Unhook removes the filter.
 */
#include "TkitoMsgGrabber.h"

#include "kito/ui/ENonWindowOwner.h"

#include <QEvent>
#include <QtDebug>

namespace kito {

namespace {

// Runs in the base-class initializer, so a null or non-widget owner throws before the filter is
// installed.
QWidget* requireWidget(QObject* owner)
{
    auto* widget = qobject_cast<QWidget*>(owner);
    if (!widget)
        throw ENonWindowOwner();
    return widget;
}

} // namespace

TkitoMsgGrabber::TkitoMsgGrabber(QObject* owner) : QObject(requireWidget(owner)), m_owner(static_cast<QWidget*>(owner))
{
    m_owner->installEventFilter(this);
    m_hooked = true;
}

TkitoMsgGrabber::~TkitoMsgGrabber()
{
    if (m_hooked)
        Unhook();
}

void TkitoMsgGrabber::Unhook()
{
    if (m_owner)
        m_owner->removeEventFilter(this);
    m_hooked = false;
}

bool TkitoMsgGrabber::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_owner || !m_hooked)
        return QObject::eventFilter(watched, event);
    try {
        return WndProc(event);
    } catch (const std::exception& error) {
        qCritical("Message handler failed on event %d: %s", int(event->type()), error.what());
    }
    // After a caught exception the event counts as unhandled, so the widget still gets it.
    return false;
}

bool TkitoMsgGrabber::WndProc(QEvent* event)
{
    return OnMessage ? OnMessage(*this, event) : false;
}

} // namespace kito
