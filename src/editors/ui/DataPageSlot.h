#pragma once
// The data page of an object editor: the rows of one table or view in the data layer's page,
// built when the page is shown and released (its grid layout kept in the window's bytes, its
// transaction committed) when it is left. Leaving it with an open transaction asks whether to
// commit or roll back, or to stay; a text typed into it that its field refuses keeps the page. Without a data-page provider the page says that data cannot
// be shown. UI thread only.
#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QTabWidget>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QWidget;

namespace model {
class TjxDatabase;
}

namespace shell {
class DataPage;
class TjxChildForm;
}

namespace editors {

class DataPageSlot {
public:
    DataPageSlot();
    ~DataPageSlot();
    DataPageSlot(const DataPageSlot&) = delete;
    DataPageSlot& operator=(const DataPageSlot&) = delete;

    // The grid layout kept in the window state.
    QByteArray& layout() { return m_layout; }
    shell::DataPage* page() const { return m_page.get(); }
    // The pages built from here on show the rows read-only (a view's).
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool inTransaction() const;
    // Builds the page on the panel (whose layout takes it) over the object's rows. While the
    // page released before is still ending its transaction, the new one is built once that has
    // ended (and only if the panel is shown then), so that it reads what was committed.
    void show(QWidget* panel, model::TjxDatabase* database, const QString& object,
              const std::function<void(const QString& message)>& onError);
    // Releases the page: its layout is kept and its transaction committed; the BLOB window
    // forgets the page's rows first. False, the page staying with what was typed, when a field
    // refused the text the page held (the page has said why), or while the page is finishing.
    bool release();
    // Releases the page as release() does, but keeps it until its edit is posted and its
    // transaction committed: done(true) once both have succeeded (the page is gone), done(false)
    // when a field refused a text or the server refused the post or the commit (the page has
    // said why once, and stays with the edit, the rows posted and its transaction). The page
    // takes no input meanwhile. done may run before this returns.
    void finish(std::function<void(bool committed)> done);
    bool finishing() const { return m_finishing; }
    // Before the page is let go to be read afresh (Refresh, a notice that the object changed,
    // another object chosen): true when it holds nothing of the user's and may go now. Else
    // false: a page holding changes is finished, and then runs once the server took them; a
    // refusal keeps the page with its changes and its transaction (said once), and then never
    // runs. A text a field refuses, or a page still finishing, stays as it is.
    bool settleBeforeRefresh(std::function<void()> then);
    // The page holds something of the user's that its release would write: a posted change or
    // an edit being posted.
    bool holdsChanges() const;
    // Hands what the user typed into the page over to its record; false, the text kept, when a
    // field refuses it (the page has said why). The window's close asks it first.
    bool handOverTypedText();
    // The window's close asks here, before anything is written, about an edit not posted yet:
    // Yes posts it and No drops it when the page is released, Cancel (false) keeps the window.
    // The answer is kept for the close that asked it: asked again, this says it at once.
    bool askAboutPendingEdit(const QString& objectName);
    // The close was refused elsewhere: the kept answer goes, unused.
    void forgetEditAnswer() { m_editAnswer = 0; }
    bool keepsEditAnswer() const { return m_editAnswer != 0; }
    // Once every question of the close is answered: drops the edit when the answer was No, then
    // hands over and posts what is left; false, the text kept, when a field refuses it.
    bool settlePendingEdit();
    // The close's step once every question of it is answered, before anything else of the close
    // acts: settlePendingEdit, then a page holding changes is posted and committed (finish)
    // before the window counts as closed. True when the window may close now. False when it
    // stays (a text refused) or waits (closesWhenCommitted: a command taking the database away
    // waits for it): once committed the window is closed again, and the command goes on; a post
    // or commit the server refused keeps the window, its edit and its transaction, and ends the
    // command that waited as a refusal.
    bool settleBeforeClose(shell::TjxChildForm& window);
    bool closesWhenCommitted() const { return m_closeAfterCommit; }
    // Shows the page's rows in the BLOB window, named by the object, with no field chosen.
    bool canEditBlob() const;
    void editBlob();
    // Before the page is left: Stay, Go (nothing of the user's is left: rows only read, or rolled
    // back at No), or Commit (Yes: the page is left once finish() has committed it).
    enum class Leave { Stay, Go, Commit };
    Leave mayLeave();
    // The tabs may turn from the page's tab `stay` to `index` now; otherwise they stay (the
    // change not signalled) and, where the user chose to commit, turn once the server took it.
    bool mayTurnTabs(QTabWidget* tabs, int stay, int index);
    // Commit and Rollback of the window: asked, then the page is built afresh, keeping what the
    // user set on its rows: sort, filters, the page shown and the current record (by its key).
    void commit(QWidget* panel, model::TjxDatabase* database, const QString& object,
                const std::function<void(const QString& message)>& onError);
    void rollback(QWidget* panel, model::TjxDatabase* database, const QString& object,
                  const std::function<void(const QString& message)>& onError);

private:
    std::unique_ptr<shell::DataPage> m_page;
    // The widget of the page released last, alive until its transaction has ended.
    QPointer<QWidget> m_leaving;
    QLabel* m_unavailable = nullptr;
    QByteArray m_layout;
    // The view of the page a Commit or Rollback let go, for the page built next.
    QVariant m_carriedView;
    model::TjxDatabase* m_database = nullptr;
    QString m_object;
    QWidget* m_owner = nullptr;
    bool m_readOnly = false;
    // The answer a close kept about the edit not posted (a message-box result), or 0.
    int m_editAnswer = 0;
    // finish() waits for the page's post and commit.
    bool m_finishing = false;
    // The window closes once finish() has committed.
    bool m_closeAfterCommit = false;
    // Tells finish()'s answer that the slot still exists.
    std::shared_ptr<char> m_alive = std::make_shared<char>();
};

} // namespace editors
