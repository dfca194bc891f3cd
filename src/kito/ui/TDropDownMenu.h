#pragma once
// The drop-down menu of a button, shared by the bit button and the speed button: where it opens,
// whether it is open, and the rule that the press which closes the menu over its button does not
// open it again. The menu is shown with popup (no nested event loop). UI thread only.
#include "kito/ButtonRules.h"

#include <QMenu>
#include <QObject>
#include <QPointer>

namespace kito {

class TDropDownMenu : public QObject {
    Q_OBJECT
public:
    explicit TDropDownMenu(QWidget& button);

    QMenu* Menu() const { return m_menu; }
    void SetMenu(QMenu* menu);
    TkitoDropDownMenuPos Position() const { return m_position; }
    void SetPosition(TkitoDropDownMenuPos position) { m_position = position; }
    TDropDownAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TDropDownAlignment alignment) { m_alignment = alignment; }
    // Whether the menu is open.
    bool Busy() const { return m_busy; }
    // The drop-down point in the button's client coordinates; (0, 0) without a menu.
    QPoint Point() const;
    // Opens the menu at a client point; false without a menu.
    bool Show(QPoint point);
    // A left press at a client point: true when it is taken (it opened the menu, or it is the
    // press that just closed the menu over the button); false when the button handles it.
    bool TakePress(QPoint position);

signals:
    // Just before the menu opens from a press.
    void opening();
    // The menu closed.
    void closed();

private:
    void menuHidden();

    QWidget& m_button;
    QPointer<QMenu> m_menu;
    TkitoDropDownMenuPos m_position = TkitoDropDownMenuPos::dmpBottom;
    TDropDownAlignment m_alignment = TDropDownAlignment::Left;
    bool m_busy = false;
    // Set while the menu has just closed, until the events of that moment are handled: a press
    // over the button then is the one that closed the menu.
    bool m_justClosed = false;
};

} // namespace kito
