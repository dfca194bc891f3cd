#pragma once
// Offers every event of its owner widget to OnMessage before the widget sees it; a
// handler that answers true keeps the event from the widget. It is a child of its owner
// and unhooks itself when either goes away. Exceptions from the handler stop here.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace kito {

class TkitoMsgGrabber : public QObject {
    Q_OBJECT
public:
    using MessageEvent = std::function<bool(TkitoMsgGrabber& grabber, QEvent* event)>;

    // Throws ENonWindowOwner when owner is not a widget.
    explicit TkitoMsgGrabber(QObject* owner);
    ~TkitoMsgGrabber() override;

    MessageEvent OnMessage;

    bool Hooked() const { return m_hooked; }
    virtual void Unhook();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Offers the event to OnMessage; true when the handler keeps it from the owner.
    virtual bool WndProc(QEvent* event);

private:
    QPointer<QWidget> m_owner;
    bool m_hooked = false;
};

} // namespace kito
