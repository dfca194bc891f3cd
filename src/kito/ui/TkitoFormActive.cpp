/*
 * Queues one RealActivate emission during construction; the form owns the object as its parent.
 */
#include "TkitoFormActive.h"

#include <QWidget>

namespace kito {

TkitoFormActive::TkitoFormActive(QWidget* form) : QObject(form)
{
    setObjectName(QStringLiteral("FormActive"));
    QMetaObject::invokeMethod(this, &TkitoFormActive::RealActivate, Qt::QueuedConnection);
}

} // namespace kito
