/*
 * Opens a button's menu on a press and tracks its state until it hides. TakePress emits opening(),
 * then Show marks the menu busy and pops it up; the menu's aboutToHide leads to menuHidden, which
 * clears that mark and emits closed().
 */
#include "TDropDownMenu.h"

#include "ButtonPainting.h"

#include <QTimer>
#include <QWidget>

namespace kito {

TDropDownMenu::TDropDownMenu(QWidget& button) : QObject(&button), m_button(button) {}

void TDropDownMenu::SetMenu(QMenu* menu)
{
    if (m_menu)
        disconnect(m_menu, nullptr, this, nullptr);
    m_menu = menu;
    if (menu)
        connect(menu, &QMenu::aboutToHide, this, &TDropDownMenu::menuHidden);
}

QPoint TDropDownMenu::Point() const
{
    if (!m_menu)
        return {0, 0};
    return DropDownPoint(m_button.size(), m_position, m_alignment);
}

bool TDropDownMenu::Show(QPoint point)
{
    if (!m_menu)
        return false;
    m_busy = true;
    PopupDropDownMenu(m_button, *m_menu, point, m_alignment);
    return true;
}

bool TDropDownMenu::TakePress(QPoint position)
{
    if (m_busy)
        return false;
    if (m_justClosed && m_button.rect().contains(position))
        return true;
    if (!m_menu)
        return false;
    // Emitted before Point() is worked out, so a receiver can still change the menu, position or
    // alignment; Show checks the menu again.
    emit opening();
    return Show(Point());
}

void TDropDownMenu::menuHidden()
{
    m_busy = false;
    m_justClosed = true;
    // The press that closed the menu is handled before this runs.
    QTimer::singleShot(0, this, [this] { m_justClosed = false; });
    emit closed();
}

} // namespace kito
