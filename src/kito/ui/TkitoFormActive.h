#pragma once
// Fires RealActivate once after its form has been created: the call is queued when this object is
// made in the form's constructor, so it runs after the rest of the form's own creation code and
// the events already waiting. UI thread only.
#include <QObject>

class QWidget;

namespace kito {

class TkitoFormActive : public QObject {
    Q_OBJECT
public:
    explicit TkitoFormActive(QWidget* form);

signals:
    void RealActivate();
};

} // namespace kito
