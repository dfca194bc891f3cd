/*
 * Reads the table formats of a connected database and shows them in a modal window, one row per
 * table. ShowTableChanges does the read first and creates the form only if it succeeds, then fills
 * it once before running it.
 */
#include "TTableChangesForm.h"

#include "model/CatalogueSession.h"
#include "model/TjxDatabase.h"

#include <QDialogButtonBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tools {

TTableChangesForm::TTableChangesForm(QWidget* parent) : shell::TjxDialogForm(parent)
{
    setWindowTitle(QStringLiteral("Tables metadata changes"));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("TablesL"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("Table name"), QStringLiteral("Changes")});
    m_list->setColumnWidth(0, 250);
    m_list->setColumnWidth(1, 100);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
    resize(420, 480);
}

void TTableChangesForm::fill(const std::vector<TableFormatRow>& rows)
{
    m_list->clear();
    for (const TableFormatRow& row : rows) {
        auto* item = new QTreeWidgetItem(m_list, {row.name, row.changes});
        // Colours are set per column in Qt, so both cells are painted to mark the whole row.
        if (IsNearFormatLimit(row.changes)) {
            for (int column = 0; column < 2; ++column) {
                item->setForeground(column, Qt::yellow);
                item->setBackground(column, Qt::red);
            }
        }
    }
}

bool ShowTableChanges(model::TjxDatabase* database)
{
    // A null or disconnected database gives a null session, and the test below then returns before
    // the session is dereferenced.
    model::CatalogueSession* session = database && database->IsConnected() ? database->catalogueSession() : nullptr;
    std::vector<TableFormatRow> rows;
    if (!session || !ReadTableFormats(*session, rows))
        return false;
    TTableChangesForm form;
    form.fill(rows);
    // Blocks until the window is closed, so the form can live on the stack.
    form.exec();
    return true;
}

} // namespace tools
