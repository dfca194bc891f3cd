#include "DataPageSlot.h"

#include "kito/ui/MessageBoxes.h"
#include "shell/DataPage.h"
#include "shell/ShellHooks.h"

#include <QLabel>
#include <QLayout>
#include <QPointer>

namespace editors {

DataPageSlot::DataPageSlot() = default;

DataPageSlot::~DataPageSlot()
{
    release();
}

bool DataPageSlot::inTransaction() const
{
    return m_page && m_page->inTransaction();
}

void DataPageSlot::show(QWidget* panel, model::TjxDatabase* database, const QString& object,
                        const std::function<void(const QString& message)>& onError)
{
    release();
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
    m_page->setReadOnly(false);
    m_page->openData();
}

void DataPageSlot::release()
{
    delete m_unavailable;
    m_unavailable = nullptr;
    if (!m_page)
        return;
    if (const auto& drop = shell::shellHooks().dropBlobSource)
        drop(m_object, m_owner);
    m_page->release({});
    m_page.reset();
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

bool DataPageSlot::mayLeave()
{
    if (!inTransaction())
        return true;
    const int answer = kito::AskYesNoCancel(
        QStringLiteral("The data page has an uncommitted transaction.\nCommit it? (No rolls it back.)"));
    if (answer == kito::ModalResult::Yes)
        return true; // releasing the page commits
    if (answer == kito::ModalResult::No) {
        m_page->rollback();
        return true;
    }
    return false;
}

void DataPageSlot::commit(QWidget* panel, model::TjxDatabase* database, const QString& object,
                          const std::function<void(const QString& message)>& onError)
{
    if (!inTransaction() || !kito::AskYesNo(QStringLiteral("Commit transaction?")))
        return;
    // Releasing the page commits it; the page is built afresh on a new transaction.
    release();
    if (panel && panel->isVisible())
        show(panel, database, object, onError);
}

void DataPageSlot::rollback(QWidget* panel, model::TjxDatabase* database, const QString& object,
                            const std::function<void(const QString& message)>& onError)
{
    if (!inTransaction() || !kito::AskYesNo(QStringLiteral("Rollback transaction?")))
        return;
    m_page->rollback();
    release();
    if (panel && panel->isVisible())
        show(panel, database, object, onError);
}

} // namespace editors
