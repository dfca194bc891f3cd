#pragma once
// The menus, toolbars and actions of the main window. Commands of other parts of the program
// run through the command registry: one whose provider is not registered is disabled with a
// tooltip that says so. The control toolbar's drop-down buttons list the current database's
// open windows of their kind.
#include <QHash>
#include <QKeySequence>
#include <QObject>
#include <QString>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;
class QToolButton;

namespace shell {

class CommandActions;

class MainMenus : public QObject {
    Q_OBJECT
public:
    explicit MainMenus(QMainWindow& window);

    QAction* action(const QString& name) const { return m_actions.value(name); }
    QMenu* menu(const QString& name) const { return m_menus.value(name); }
    // The control toolbar's button of a window kind (the object type of its windows).
    QToolButton* controlButton(int kind) const { return m_controlButtons.value(kind); }
    const QHash<QString, QAction*>& actions() const { return m_actions; }

    // Enables the ruled actions from the current state of databases.
    void ActionList1Update();
    // "Create New %s" or "Open last %s" by the option ToolbarCreatesNew.
    void UpdateControlToolbarHints();
    // Fills a control button's drop-down for its kind.
    void FillControlMenu(int kind);
    // A click on a control button: a new object, or the next open window of the kind.
    void TablesBClick(int kind);
    void CloseObjectsType(int kind);
    void LocalizeControls();
    // Enables the Help menu's documents that are installed and addresses that are set.
    void UpdateHelpItems();
    void FillAdditionalHelpMenu(const QString& folder);

signals:
    void exitRequested();
    void dropDatabaseRequested();

private:
    // An action the main window handles itself.
    QAction* addAction(QMenu* menu, const QString& name, const QString& text, const QKeySequence& shortcut = {});
    // An action that runs the registered command of its name.
    QAction* addCommand(QMenu* menu, const QString& name, const QString& text, const QKeySequence& shortcut = {});
    // An item the menus show for a window the program does not have: always disabled, with the
    // registry's "not available" tooltip, and no command (so no handler is looked for).
    QAction* addUnbuilt(QMenu* menu, const QString& name, const QString& text);
    void buildDatabaseMenu();
    void buildViewMenu();
    void buildOptionsMenu();
    void buildToolsMenu();
    void buildServicesMenu();
    void buildWindowsMenu();
    void buildHelpMenu();
    void buildToolbars();
    void buildControlToolbar(QToolBar* bar);

    QMainWindow& m_window;
    QHash<QString, QAction*> m_actions;
    QHash<QString, QMenu*> m_menus;
    QHash<int, QToolButton*> m_controlButtons;
    CommandActions* m_commands = nullptr;
};

} // namespace shell
