#include "DataPageSlot.h"

#include "kito/ui/MessageBoxes.h"
#include "shell/DataPage.h"
#include "model/TjxDatabase.h"
#include "shell/ShellHooks.h"
#include "shell/ui/TjxChildForm.h"

#include <QLabel>
#include <QLayout>
#include <QPointer>

#include <utility>

namespace editors {

DataPageSlot::DataPageSlot() = default;

DataPageSlot::~DataPageSlot()
{
    // The window is going: a page that refused its text goes with it (its close asked first),
    // and one still finishing ends its commit on its own.
    if (m_finishing || !release())
        m_page.reset();
}

bool DataPageSlot::inTransaction() const
{
    return m_page && m_page->inTransaction();
}

void DataPageSlot::show(QWidget* panel, model::TjxDatabase* database, const QString& object,
                        const std::function<void(const QString& message)>& onError)
{
    // A page that keeps a refused text stays as it is.
    if (!release())
        return;
    // The page let go before may still be committing on its own attachment: a page built now
    // would read the rows, and their BLOB ids, from before that commit.
    if (m_leaving) {
        QObject::connect(
            m_leaving, &QObject::destroyed, panel,
            [this, panel, database, object, onError] {
                if (!m_page && !m_leaving && panel->isVisible())
                    show(panel, database, object, onError);
            },
            Qt::QueuedConnection);
        return;
    }
    shell::DataPageProvider* provider = shell::dataPageProvider();
    if (!provider) {
        m_unavailable = new QLabel(QStringLiteral("Table data cannot be shown: the data views are not available."),
                                   panel);
        m_unavailable->setAlignment(Qt::AlignCenter);
        panel->layout()->addWidget(m_unavailable);
        return;
    }
    m_database = database;
    m_object = object;
    m_owner = panel->window();
    m_page = provider->createDataPage(panel, &m_layout, database);
    if (panel->layout()->indexOf(m_page->widget()) < 0)
        panel->layout()->addWidget(m_page->widget());
    m_page->setErrorHandler(onError);
    m_page->setTableName(object);
    m_page->setReadOnly(m_readOnly);
    m_page->setViewState(std::exchange(m_carriedView, QVariant()));
    m_page->openData();
}

namespace {

// Runs `ask` with a callback and tells whether that callback said no before `ask` returned (a
// text refused at once); an answer that comes later, after the page's own report, is not waited for.
bool refusedAtOnce(const std::function<void(std::function<void(bool)>)>& ask)
{
    auto state = std::make_shared<int>(0); // 0 asking, 1 refused at once, 2 past
    ask([state](bool done) {
        if (*state == 0 && !done)
            *state = 1;
    });
    const bool refused = *state == 1;
    *state = 2;
    return refused;
}

} // namespace

bool DataPageSlot::release()
{
    delete m_unavailable;
    m_unavailable = nullptr;
    if (!m_page)
        return true;
    if (m_finishing || !handOverTypedText())
        return false;
    if (const auto& drop = shell::shellHooks().dropBlobSource)
        drop(m_object, m_owner);
    m_leaving = m_page->widget();
    m_page->release({});
    m_page.reset();
    return true;
}

void DataPageSlot::finish(std::function<void(bool committed)> done)
{
    if (!m_page) {
        done(true);
        return;
    }
    if (m_finishing)
        return;
    if (const auto& drop = shell::shellHooks().dropBlobSource)
        drop(m_object, m_owner);
    m_finishing = true;
    QPointer<QWidget> widget = m_page->widget();
    widget->setEnabled(false);
    m_page->release([this, alive = std::weak_ptr<char>(m_alive), widget, done = std::move(done)](bool released) {
        if (alive.expired())
            return;
        m_finishing = false;
        if (!released) {
            if (widget)
                widget->setEnabled(true);
            done(false);
            return;
        }
        // The page's widget goes once its transaction has ended; a page built meanwhile waits for it.
        m_leaving = widget;
        m_page.reset();
        done(true);
    });
}

bool DataPageSlot::settleBeforeRefresh(std::function<void()> then)
{
    if (m_finishing || !handOverTypedText())
        return false;
    if (!holdsChanges())
        return true;
    finish([then = std::move(then)](bool committed) {
        if (committed)
            then();
    });
    return false;
}

bool DataPageSlot::holdsChanges() const
{
    return m_page && m_page->hasChanges();
}

bool DataPageSlot::handOverTypedText()
{
    return !m_page || !refusedAtOnce([this](std::function<void(bool)> then) { m_page->postPendingEdit(std::move(then)); });
}

bool DataPageSlot::askAboutPendingEdit(const QString& objectName)
{
    if (m_editAnswer != 0)
        return true;
    if (!m_page || !m_page->hasPendingEdit())
        return true;
    const int answer = kito::AskYesNoCancel(
        QStringLiteral("The data of \"%1\" holds an edit that is not posted.\r\nPost it? (No drops the edit.)")
            .arg(objectName));
    if (answer != kito::ModalResult::Yes && answer != kito::ModalResult::No)
        return false;
    m_editAnswer = answer;
    return true;
}

bool DataPageSlot::settlePendingEdit()
{
    if (m_page && std::exchange(m_editAnswer, 0) == kito::ModalResult::No)
        m_page->dropPendingEdit();
    return handOverTypedText();
}

bool DataPageSlot::settleBeforeClose(shell::TjxChildForm& window)
{
    if (!settlePendingEdit())
        return false;
    if (!holdsChanges())
        return true;
    m_closeAfterCommit = true;
    QPointer<shell::TjxChildForm> closing(&window);
    finish([this, closing](bool committed) {
        // Not inside the close that asked, which is still answering.
        QMetaObject::invokeMethod(
            closing.data(),
            [this, closing, committed] {
                // Still marked while it closes: a command that waited for the window goes on.
                const bool closed = committed && closing->close();
                m_closeAfterCommit = false;
                if (closed)
                    return;
                closing->forgetCloseAnswer();
                if (model::TjxDatabase* database = closing->GetDatabase()) {
                    database->RefuseDisconnect();
                    database->WaitedWindowStays(closing.data());
                }
            },
            Qt::QueuedConnection);
    });
    return false;
}

bool DataPageSlot::canEditBlob() const
{
    return m_page && m_page->canEditBlob() && shell::shellHooks().showBlobEditor;
}

void DataPageSlot::editBlob()
{
    if (canEditBlob())
        shell::shellHooks().showBlobEditor(m_database, m_object, m_page->widget(), {}, m_page->readOnly(), m_owner);
}

bool DataPageSlot::mayTurnTabs(QTabWidget* tabs, int stay, int index)
{
    const Leave leave = mayLeave();
    if (leave == Leave::Go)
        return true;
    {
        const QSignalBlocker blocker(tabs);
        tabs->setCurrentIndex(stay);
    }
    // The page is left once the server took its changes; a refusal keeps it, with them.
    if (leave == Leave::Commit)
        finish([tabs = QPointer<QTabWidget>(tabs), index](bool committed) {
            if (committed && tabs)
                tabs->setCurrentIndex(index);
        });
    return false;
}

DataPageSlot::Leave DataPageSlot::mayLeave()
{
    if (m_finishing || !handOverTypedText())
        return Leave::Stay;
    if (!inTransaction() || !m_page->hasChanges())
        return Leave::Go;
    const int answer = kito::AskYesNoCancel(
        QStringLiteral("The data page has an uncommitted transaction.\nCommit it? (No rolls it back.)"));
    if (answer == kito::ModalResult::Yes)
        return Leave::Commit;
    if (answer == kito::ModalResult::No) {
        m_page->rollback();
        return Leave::Go;
    }
    return Leave::Stay;
}

void DataPageSlot::commit(QWidget* panel, model::TjxDatabase* database, const QString& object,
                          const std::function<void(const QString& message)>& onError)
{
    if (!inTransaction() || !kito::AskYesNo(QStringLiteral("Commit transaction?")))
        return;
    // Releasing the page commits it; the page is built afresh on a new transaction, showing the
    // rows as the user left them. A text a field refuses, or a post or commit the server refuses,
    // keeps the page, the edit and the transaction.
    const QVariant view = m_page->viewState();
    if (!handOverTypedText())
        return;
    QPointer<QWidget> shown(panel);
    finish([this, shown, database, object, onError, view](bool committed) {
        if (committed && shown && shown->isVisible()) {
            m_carriedView = view;
            show(shown, database, object, onError);
        }
    });
}

void DataPageSlot::rollback(QWidget* panel, model::TjxDatabase* database, const QString& object,
                            const std::function<void(const QString& message)>& onError)
{
    if (!inTransaction() || !kito::AskYesNo(QStringLiteral("Rollback transaction?")))
        return;
    const QVariant view = m_page->viewState();
    m_page->rollback();
    release();
    if (panel && panel->isVisible()) {
        m_carriedView = view;
        show(panel, database, object, onError);
    }
}

} // namespace editors
