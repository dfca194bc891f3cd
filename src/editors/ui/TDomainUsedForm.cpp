#include "TDomainUsedForm.h"

#include "ListExport.h"

#include "DomainDialogs.h"

#include "kito/ui/MessageBoxes.h"
#include "model/TjxDatabase.h"
#include "shell/CommandRegistry.h"
#include "shell/ObjectEditorRegistry.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace editors {

TDomainUsedForm::TDomainUsedForm(model::TjxDatabase& database, const QString& domain, QWidget* parent)
    : QWidget(parent, Qt::Window), m_database(database), m_domain(domain)
{
    setObjectName(QStringLiteral("DomainUsedForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Domain - [%1] - [%2]").arg(domain, database.settings().alias));
    resize(380, 320);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Is used by:"), this));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("UsedByL"));
    m_list->setHeaderLabels({QStringLiteral("Table Name"), QStringLiteral("Column Name")});
    m_list->setRootIsDecorated(false);
    m_list->setAlternatingRowColors(true);
    m_list->setColumnWidth(0, 200);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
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
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { openTable(); });
}

bool TDomainUsedForm::FillList()
{
    m_list->clear();
    QStringList tables;
    QStringList columns;
    ReadDomainUsage(m_database, m_domain, tables, columns);
    for (qsizetype i = 0; i < tables.size(); ++i)
        new QTreeWidgetItem(m_list, {tables.at(i), columns.at(i)});
    UpdateListExportAction(*m_export, *m_list);
    return !tables.isEmpty();
}

void TDomainUsedForm::openTable()
{
    QTreeWidgetItem* item = m_list->currentItem();
    if (!item || !shell::objectEditors().canOpen(model::ObjectKind::Table))
        return;
    try {
        shell::objectEditors().open(model::ObjectKind::Table, {.name = item->text(0), .database = &m_database});
    } catch (const std::exception& error) {
        kito::ShowErrorMsg(QString::fromUtf8(error.what()));
    }
}

} // namespace editors
