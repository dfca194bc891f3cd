/*
 * Shows, in a window of its own, which table columns are based on one domain. The constructor only
 * builds the controls and leaves the list empty; FillList then reads the usage from the database
 * and reports whether there was any. Double-clicking a row hands its table name to the registered
 * object editor, and the list's context menu exports the rows.
 */
#include "TDomainUsedForm.h"

#include "ListExport.h"

#include "DomainDialogs.h"

#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TkitoListView.h"
#include "model/TjxDatabase.h"
#include "shell/CommandRegistry.h"
#include "shell/ObjectEditorRegistry.h"
#include "shell/ui/ExplorerViewModel.h"

#include <QAction>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace editors {

TDomainUsedForm::TDomainUsedForm(model::TjxDatabase& database, const QString& domain, QWidget* parent)
    : QWidget(parent, Qt::Window), m_database(database), m_domain(domain)
{
    setObjectName(QStringLiteral("DomainUsedForm"));
    // Closing destroys the window, so it must be created with new, and a pointer kept by a caller
    // dangles after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Domain - [%1] - [%2]").arg(domain, database.settings().alias));
    resize(380, 320);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Is used by:"), this));
    // Striped and in the reader's order (by table, then column): the header does not sort it.
    m_list = new kito::TkitoListView(this);
    m_list->setObjectName(QStringLiteral("UsedByL"));
    m_list->SetColumns({QStringLiteral("Table Name"), QStringLiteral("Column Name")});
    m_list->SetAutoSort(false);
    m_list->header()->setSectionsClickable(false);
    m_list->SetStriply(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setColumnWidth(0, 200);
    m_list->setColumnWidth(1, 128);
    m_list->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_export = new QAction(QStringLiteral("Export Metadata..."), m_list);
    m_export->setObjectName(QStringLiteral("ExportA"));
    connect(m_export, &QAction::triggered, this, [this] {
        ExportListRows(*m_list, ListExportTitle(QStringLiteral("Export domain %s dependencies - [%s]"), m_domain,
                                                &m_database),
                       this);
    });
    m_list->addAction(m_export);
    layout->addWidget(m_list, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setDefault(true);
    auto* help = new QPushButton(QStringLiteral("Help"), this);
    help->setEnabled(false);
    help->setToolTip(shell::CommandRegistry::notAvailableText());
    buttons->addWidget(close);
    buttons->addWidget(help);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // The clicked item and column are ignored here: openTable works from the list's current row.
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { openTable(); });
}

// Replaces all rows with a fresh read, so repeated calls don't pile up duplicates. False means no
// column uses the domain.
bool TDomainUsedForm::FillList()
{
    m_list->clear();
    QStringList tables;
    QStringList columns;
    ReadDomainUsage(m_database, m_domain, tables, columns);
    const QIcon columnIcon = shell::ExplorerViewModel::iconOfImage(9);
    // The two lists run in parallel, one entry per column: a table with two columns on the domain
    // gives two rows with the same table name.
    for (qsizetype i = 0; i < tables.size(); ++i)
        m_list->AddItem({tables.at(i), columns.at(i)})->setIcon(0, columnIcon);
    UpdateListExportAction(*m_export, *m_list);
    return !tables.isEmpty();
}

void TDomainUsedForm::openTable()
{
    // Null when no row is current, as in an empty list.
    QTreeWidgetItem* item = m_list->currentItem();
    if (!item || !shell::objectEditors().canOpen(model::ObjectKind::Table))
        return;
    // A failure to open becomes a message here, since an exception must not escape a slot into
    // Qt's event loop.
    try {
        shell::objectEditors().open(model::ObjectKind::Table, {.name = item->text(0), .database = &m_database});
    } catch (const std::exception& error) {
        kito::ShowErrorMsg(QString::fromUtf8(error.what()));
    }
}

} // namespace editors
