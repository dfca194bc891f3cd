#pragma once
// Lets a view take files dropped from the desktop: only the first local file of a drop counts,
// and it goes to the handler given. Drags of the view's own items pass through untouched.
#include <QObject>
#include <functional>

namespace shell {

class ExplorerFileDrop : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QString& file)>;
    // Watches `target` (a view's viewport); owned by it.
    ExplorerFileDrop(QWidget* target, Handler handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Handler m_handler;
};

} // namespace shell
