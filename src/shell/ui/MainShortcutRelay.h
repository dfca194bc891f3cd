#pragma once
// Carries the main menus' shortcuts to every window of the program. The main window's actions
// answer their keys while the main window is active. In any other window a main-menu key goes
// to the window's own commands first (its actions and shortcuts, those of its frames and
// controls included); when none of them takes it, it runs the main-menu item, before the
// focused control's own key handling sees it: a text editor neither types it nor reads it as an
// editing key. A control's action that stands for an editing keystroke (the SQL editor's go to
// bookmark) says so with `YieldsToMainMenu` and gives way too. While a modal dialog or a menu is
// open only the manual's keys pass, and the manual then opens at the dialog's page. UI thread only.
#include <QKeySequence>
#include <QObject>

class QAction;
class QKeyEvent;
class QMainWindow;
class QWidget;

namespace shell {

class MainShortcutRelay : public QObject {
    Q_OBJECT
public:
    // The dynamic property, set true, that makes an action give way to the main menu's keys.
    static constexpr const char* YieldsToMainMenu = "yieldsToMainMenu";

    // Watches the application's key presses until it is destroyed; the help action may be null.
    MainShortcutRelay(QMainWindow& window, const QAction* helpAction, QObject* parent);
    ~MainShortcutRelay() override;

    // The enabled main-menu item, at any depth, whose shortcuts include the key; null for none.
    QAction* actionForKey(const QKeyEvent& key) const;
    // Whether one of the window's own enabled commands would take the key while `focus` has
    // the focus.
    static bool windowTakesKey(const QWidget& window, const QWidget* focus, const QKeySequence& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Before the focused control sees the key: a main-menu key that no command of the window
    // takes is claimed, so that its key press comes to the relay instead of the control.
    bool claimKey(QWidget& widget, QKeyEvent& key);
    bool relayKey(QWidget& widget, QKeyEvent& key);
    bool mayRelayFrom(const QWidget& window, const QAction& action) const;
    // Hands the key to the window as its delivery would have; true when the window used it.
    bool windowUsesKey(QWidget& window, QKeyEvent& key);

    QMainWindow& m_window;
    const QAction* m_helpAction;
    bool m_delivering = false;
    // The key claimed from the focused control, until its key press arrives.
    QKeySequence m_claimed;
};

} // namespace shell
