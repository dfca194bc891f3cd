#pragma once
// The base of every child window: a separate top-level window bound to at most one registered
// database and one object name, with a window kind. While shown it is in the window manager;
// it restores its placement, docked toolbars and own settings from the window-state file when
// shown and stores them when it closes. Owned by nobody: it deletes itself when closed.
#include "shell/ManagedWindow.h"

#include "model/DatabaseWindow.h"
#include "model/TaggedStream.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

class QAction;

namespace model {
class TjxDatabase;
}

namespace shell {

class WindowWork;
struct WindowPlacement;

class TjxChildForm : public QMainWindow, public ManagedWindow, public model::DatabaseWindow {
    Q_OBJECT
public:
    explicit TjxChildForm(QWidget* parent = nullptr);
    ~TjxChildForm() override;

    bool CloseSilently = false;

    virtual bool SetCompileBlocked(bool blocked);
    bool compileBlocked() const { return m_compileBlocked; }
    virtual QString GetObjectName() const { return m_objectName; }
    virtual void SetObjectName(const QString& name);
    virtual int GetWindowKind() const;
    virtual void SetDatabase(model::TjxDatabase* database);
    model::TjxDatabase* GetDatabase() const { return m_database; }
    void LogChanged(const QString& logText) override;
    virtual void LogNotice(const QString& text);
    virtual void SavePlacement(model::TaggedStream& stream);
    virtual void LoadPlacement(const QByteArray& state);
    // The window class's own items; the base has none.
    virtual void SaveFormState(model::TaggedStream& stream);
    virtual void LoadFormState(const QByteArray& state);
    virtual void SaveToolbarLayout(model::TaggedStream& stream);
    virtual void LoadToolbarLayout(const QByteArray& state);
    virtual void SaveState();
    virtual void LoadState();
    virtual void LocalizeControls();
    void ObjectChanged(const QString& objectName, int objectType, int partCode) override;
    virtual void DatabaseClosing(model::TjxDatabase* database);

    // Whether the window keeps its place in the middle of the screen (then no placement is kept).
    bool isScreenCentred() const { return m_screenCentred; }
    void setScreenCentred(bool centred) { m_screenCentred = centred; }
    // F5: maximised (within the ZoomMode area) or back to normal.
    void aResizeExecute();
    bool isZoomed() const { return m_zoomed; }
    // Whether the window is one of its database's windows without being an object window.
    bool listedWithDatabase() const { return m_listedWithDatabase; }

    // ManagedWindow and DatabaseWindow.
    bool closeWindow() override { return close(); }
    void bringToFront() override;
    void showMinimized() override { QWidget::showMinimized(); }
    void moveTo(const QPoint& topLeft) override { move(topLeft); }
    void setWindowGeometry(const QRect& geometry) override { setGeometry(geometry); }
    int windowKind() const override { return GetWindowKind(); }
    bool requestClose() override { return close(); }
    QString windowObjectName() const override { return GetObjectName(); }
    QString windowCaption() const override { return windowTitle(); }
    void closeWithoutQuestions() override
    {
        CloseSilently = true;
        close();
    }
    bool isActiveWindow() const override { return QWidget::isActiveWindow(); }
    bool isMinimized() const override { return QWidget::isMinimized(); }
    // The work of the window's parts running now holds still under the command's question.
    void holdWorkForQuestion(bool held) override;

    QStringList& settings() { return m_settings; }
    QAction* objectAction(const QString& name) const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

    virtual void FormShow();
    virtual void FormActivate();
    virtual void FormDeactivate();
    // Answers whether the window may close; the base restores a minimised window and raises it.
    virtual bool FormCloseQuery();
    virtual void FormClose();

    QAction* addObjectAction(const QString& name, const QString& text, const QKeySequence& shortcut);
    // A window that shows its database's objects is one of the database's windows: it closes
    // with them (Close All, a disconnect) and stands under the database in the Windows tab.
    // Object windows list themselves; other windows that show objects say so here.
    void setListedWithDatabase(bool listed);
    // The Commit (1) or Rollback (2) a window asked before its close is kept in `kept` for that
    // close; any other answer refuses the command that asked (false).
    bool keepCloseAnswer(int answer, int& kept);

private:
    WindowPlacement currentPlacement() const;
    void applyPlacement(const WindowPlacement& placement);
    void placeBesideExplorer();
    void leaveWindowLists();
    // Asks the windows this one opened and still shows to close; false when one refused.
    bool closeOwnWindows();
    // The background work of the window's parts that is running now.
    QList<WindowWork*> runningWork() const;
    // Asks whether the work may stop for the close; false keeps the window open.
    bool askStopWork(const QList<WindowWork*>& work);
    void passActivationOn();
    void focusContent();

    QString m_objectName;
    model::TjxDatabase* m_database = nullptr;
    QStringList m_settings;
    model::TaggedStream m_stateStream;
    bool m_compileBlocked = false;
    bool m_screenCentred = false;
    bool m_shownOnce = false;
    bool m_closed = false;
    bool m_zoomed = false;
    bool m_listedWithDatabase = false;
    QRect m_geometryBeforeZoom;
    // The work held under a command's question, let go after it.
    QList<QPointer<QObject>> m_heldWork;
    bool m_workHeld = false;
};

} // namespace shell
