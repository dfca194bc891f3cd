#pragma once
// The main window: a strip across the top of the screen with the menu and the toolbars.
// It runs the start-up steps in their fixed order when created, and the quit, save and
// free steps when closed; it owns the sections of the main data file while it lives.
#include "shell/DataFile.h"
#include "shell/MainLayout.h"
#include "shell/WindowStateFile.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class QMenu;
class QToolBar;

namespace kito {
class TkitoSound;
}

namespace model {
class TjxDatabase;
}

namespace shell {

class CommandActions;
class MainMenus;
struct DuplicateFieldColumn;

class MainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit MainForm(const QStringList& arguments = {}, QWidget* parent = nullptr);
    ~MainForm() override;

    DataFile& dataFile() { return m_dataFile; }
    WindowStateFile& windowStates() { return m_windowStates; }
    // Dialogs that must not be interrupted by a save pause it and start it again.
    QTimer& autoSaveTimer() { return m_autoSaveTimer; }
    QString dataFilePath() const;

    // Refills the sections and rewrites the data file; answers false (after telling the user)
    // when the file could not be written.
    bool SaveEnvironment(bool packUserItems);
    // Handles a command line: the program's own, or one handed over by a later start.
    void HandleCommandLine(const QStringList& arguments);
    // Brings the window forward for a later start and handles its command line, once the
    // program's own start-up has run.
    void ActivateFromOtherInstance(const QStringList& arguments);
    // Closes without the quit question (the session is ending).
    void CloseWithoutQuestion();
    // The display is gone and the process is ending: saves what the close would have saved,
    // without any window, question or message. Answers false when the data file could not be
    // written; a window that closed already saved then.
    bool SaveWithoutDisplay();

    QToolBar* toolbar(const QString& objectName) const;
    MainMenus& menus() { return *m_menus; }
    // Null while the menus are being built.
    MainMenus* menusIfBuilt() const { return m_menus; }
    const QStringList& keywordList() const { return m_keywords; }
    // The shared click and event sounds; switched on and off by the sounds option.
    kito::TkitoSound* Sound() const { return m_sound; }

    // The caption follows the current database, Drop Database the explorer's selection.
    void UpdateCurrentDatabase();
    // The View menu's toolbar and object-explorer items follow the current child window.
    void ViewToolbarAUpdate();
    void ActionList1Update();
    void ShowDatabaseError(const QString& sqlText, const QString& errorText);
    // The database's connection was lost: says so, closes its windows without questions and
    // closes the database without touching the connection again.
    void ConnectionLost(model::TjxDatabase& database);
    // Asks, then drops the database in use: once its windows have closed (a window that ends its
    // work first is waited for) and, when it was not connected, once the login it needs is given.
    // Says so when a window kept it open.
    void DropDBMClick();
    void AutoSaveTimerTimer();
    // The start-up timer's handler: the explorer, the Tip of the Day and the command line. A box
    // still open from the start-up (a plug-in that cannot load) is answered first; this runs
    // again once it has gone.
    void TimerTimer();
    // Code insight's delay: the SQL editors start it; when it runs out the focused editor opens
    // code insight (through its registered command).
    QTimer& smartTimer() { return m_smartTimer; }
    void SmartTimerTimer();
    // The data views' BLOB memos: a right-button release opens the BLOB menu for that memo.
    void BlobMemoMouseUp(QWidget* memo, Qt::MouseButton button, const QPoint& globalPosition);
    // The memo the BLOB menu was opened for; null when it is gone or none was.
    QWidget* BlobControl() const { return m_blobControl; }
    QMenu* BlobMenu() const { return m_blobMenu; }
    // The file for the BLOB menu's commands; empty when the user cancelled.
    QString AskBlobFile(bool save);
    // Asks a free name, adds a copy of the column and offers to copy its data.
    QString DuplicateField(model::TjxDatabase& database, const QString& table,
                           const std::vector<DuplicateFieldColumn>& columns, const QString& column);

    // The window is exactly as tall as its menu and toolbar rows; only the width is the user's.
    void AdjustHeightToDock();
    // Moves the windows whose title bars the grown strip would cover to just below it.
    void KeepWindowsBelow();
    // Whether enough of the title bar above a client-area placement lies inside one of the
    // screens' work areas to be seen and grabbed.
    static bool TitleBarOnScreen(const QRect& placement, int titleHeight, const QList<QRect>& areas);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Sees the toolbars and the menu bar change size (a bigger font, a toolbar moved to a row).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    bool FormCloseQuery();
    void FormClose();
    void finishSession();
    bool writeEnvironment(bool packUserItems);
    void ReadDataFile();
    void LoadLayout();
    void SaveLayout();
    // The application settings ("App": hints, drag distance, fonts) and the activation tracker.
    void createApplicationComponents();
    void createMenusAndToolbars();
    // Across the top of the primary screen's work area, title bar included.
    void PlaceAtTopOfScreen(int width = 0);
    // Once framed: moves the window back to the top when its title bar is off every screen.
    void KeepTitleBarOnScreen();
    void ViewToolbarAExecute();
    void ViewObjExplorerAExecute();
    void FillKeywordList();
    void createBlobMenu();
    void OpenMessageFile();
    static QString AdditionalHelpFolder();
    // The docked toolbars' places, in the program's settings file under "Main toolbars".
    static QString toolbarPositionsFile();
    void SaveToolbarPositions();
    void RestoreToolbarPositions();
    // The View menu's "DB Explorer" toolbar item follows the explorer's own toolbar toggle.
    void BindExplorerToolbarItem();
    // Closes every child window still open; false when one of them refused.
    bool CloseAllWindows();
    // Closes the child windows that belong to no database; false at the first that refused.
    bool CloseWindowsOfNoDatabase();
    // Windows of running work of their own (a backup, a restore): each asks its own question
    // about its work as it is closed; false when one stays.
    bool CloseWindowsOfRunningWork();
    void CloseWindowsOfTheirOwn();
    // The steps of a drop after the question, each run again when the one before had to wait.
    void dropDatabase(model::TjxDatabase* database);
    void dropOnceWindowsAreGone(model::TjxDatabase* database, const QList<QPointer<QObject>>& windows);
    // The engine lets go of a file some moments after its last attachment has gone: a drop that
    // finds it still in use is tried again for a while (RetryWhileInUse).
    void dropClosedDatabase(model::TjxDatabase* database);
    void handleHandedOver(const QStringList& arguments);
    // The program's own command line, then those handed over meanwhile, in their order.
    void handleStartCommandLines();

    DataFile m_dataFile;
    WindowStateFile m_windowStates;
    MainLayout m_layout;
    // Damage found while starting, shown together in one box once the window is up.
    QStringList m_startupWarnings;
    QStringList m_arguments;
    // Command lines handed over by later starts before the start-up ran, in their order.
    QList<QStringList> m_handedOver;
    // The start-up ran, and the command lines wait for the Tip of the Day to close.
    bool m_commandLinesWait = false;
    QTimer m_startTimer;
    QTimer m_autoSaveTimer;
    QTimer m_smartTimer;
    QTimer m_actionUpdateTimer;
    MainMenus* m_menus = nullptr;
    kito::TkitoSound* m_sound = nullptr;
    QStringList m_keywords;
    QObject* m_boundExplorer = nullptr;
    QMenu* m_blobMenu = nullptr;
    CommandActions* m_blobCommands = nullptr;
    QPointer<QWidget> m_blobControl;
    // Queues one AdjustHeightToDock for the changes of one pass through the event loop.
    void queueHeightAdjustment();

    bool m_askOnClose = true;
    bool m_heightAdjustQueued = false;
    bool m_closed = false;
};

} // namespace shell
