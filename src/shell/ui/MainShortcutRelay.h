#pragma once
// Carries the main menus' shortcuts to every window of the program. The main window's actions
// answer their keys while the main window is active; in any other window a key that the window
// itself leaves unused triggers the main-menu item it belongs to, so that a window's own
// shortcut or key handling always wins over the main menu's. While a modal dialog or a menu is
// open only the manual's keys pass, and the manual then opens at the dialog's page. UI thread only.
#include <QObject>

class QAction;
class QKeyEvent;
class QMainWindow;
class QWidget;

namespace shell {

class MainShortcutRelay : public QObject {
    Q_OBJECT
public:
    // Watches the application's key presses until it is destroyed; the help action may be null.
    MainShortcutRelay(QMainWindow& window, const QAction* helpAction, QObject* parent);
    ~MainShortcutRelay() override;

    // The enabled main-menu item, at any depth, whose shortcuts include the key; null for none.
    QAction* actionForKey(const QKeyEvent& key) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool mayRelayFrom(const QWidget& window, const QAction& action) const;
    // Hands the key to the window as its delivery would have; true when the window used it.
    bool windowUsesKey(QWidget& window, QKeyEvent& key);

    QMainWindow& m_window;
    const QAction* m_helpAction;
    bool m_delivering = false;
};

} // namespace shell
