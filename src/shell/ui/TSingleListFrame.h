#pragma once
// A list of entries the user puts in order: by dragging an entry onto another, or with
// Ctrl+Shift+Up and Ctrl+Shift+Down. An entry moves as a whole (caption, data and, while images
// travel, its icon); the entries between shift by one.
#include <QFrame>

class QAction;
class QListWidget;
class QToolButton;

namespace shell {

class TSingleListFrame : public QFrame {
    Q_OBJECT
public:
    explicit TSingleListFrame(QWidget* parent = nullptr);

    QListWidget* ItemsL() const { return m_items; }
    // Whether icons move with their entries (else each place keeps its icon).
    bool imagesTravel() const { return m_imagesTravel; }
    void setImagesTravel(bool travel) { m_imagesTravel = travel; }

    // Moves the entry at `from` to `to` and selects it there; false for positions outside the list.
    bool MoveItem(int from, int to, bool imagesTravel);
    QAction* aMoveItemUp() const { return m_up; }
    QAction* aMoveItemDown() const { return m_down; }
    // The move actions follow the selection.
    void updateActions();

private:
    QListWidget* m_items = nullptr;
    QAction* m_up = nullptr;
    QAction* m_down = nullptr;
    bool m_imagesTravel = false;
};

} // namespace shell
