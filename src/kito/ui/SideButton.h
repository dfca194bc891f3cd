#pragma once
// The small square button that stands right of a typed box and opens its pop-up.
#include <QToolButton>

namespace kito {

class SideButton : public QToolButton {
    Q_OBJECT
public:
    explicit SideButton(QWidget* parent = nullptr) : QToolButton(parent)
    {
        setAutoRaise(false);
        setIconSize(QSize(14, 12));
    }
};

} // namespace kito
