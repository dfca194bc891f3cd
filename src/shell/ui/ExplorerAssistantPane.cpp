/*
 * Shows one node's details under a caption strip, in one of three forms that take the same place
 * in the layout: a list of rows, a plain text, or a DDL view made by the SQL editor service.
 * ShowText and ShowObjectDDL put their widget in the list's place, and FreeFrame destroys both and
 * brings the list back. The list is only hidden meanwhile, so its columns, rows and tag survive.
 * What the user does leaves the pane as signals.
 */
#include "ExplorerAssistantPane.h"

#include "ExplorerViewModel.h"
#include "SqlEditorService.h"

#include <QAction>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace shell {

ExplorerAssistantPane::ExplorerAssistantPane(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("twSQLA"));
    setWindowTitle(QStringLiteral("SQL Assistant"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_objPanel = new QLabel(this);
    m_objPanel->setObjectName(QStringLiteral("ObjPanel"));
    m_objPanel->setAutoFillBackground(true);
    m_objPanel->setBackgroundRole(QPalette::Button);
    m_objPanel->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(m_objPanel);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("ColumnsL"));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setHeaderHidden(true);
    m_list->setColumnCount(0);
    // Column names are dragged into SQL editors, which copy them.
    m_list->setDragEnabled(true);
    m_list->setDragDropMode(QAbstractItemView::DragOnly);
    m_list->setDefaultDropAction(Qt::CopyAction);
    layout->addWidget(m_list, 1);

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("SQLAssistPopup"));
    m_dropSelected = m_popup->addAction(QStringLiteral("Drop Selected Objects"));
    m_dropSelected->setObjectName(QStringLiteral("DropSelectedObjects1"));
    connect(m_dropSelected, &QAction::triggered, this, &ExplorerAssistantPane::dropSelectedRequested);
    // The position arrives in viewport coordinates, so the viewport maps it; mapping through the
    // list would shift the menu by the height of a visible header.
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { m_popup->popup(m_list->viewport()->mapToGlobal(position)); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        // The signal carries no item, so the current item must be set before it is emitted.
        m_list->setCurrentItem(item);
        emit itemActivated();
    });
}

void ExplorerAssistantPane::ShowNodePath(const QString& path)
{
    m_objPanel->setText(path);
    m_objPanel->setToolTip(path);
}

// Replaces the columns and drops the rows laid out for the old ones. The tag is left alone, so the
// caller records the new key with setListTag.
void ExplorerAssistantPane::SetColumns(const AssistantColumns::ColumnSet& set)
{
    m_list->clear();
    m_list->setColumnCount(int(set.columns.size()));
    QStringList captions;
    for (const AssistantColumns::Column& column : set.columns)
        captions << column.caption;
    m_list->setHeaderLabels(captions);
    for (int i = 0; i < set.columns.size(); ++i)
        m_list->setColumnWidth(i, set.columns.at(i).width);
    m_list->setHeaderHidden(!set.headersVisible);
}

void ExplorerAssistantPane::ClearColumns()
{
    m_list->clear();
    m_list->setColumnCount(0);
    m_list->setHeaderHidden(true);
    m_listTag = NoKey;
}

void ExplorerAssistantPane::ClearItems()
{
    m_list->clear();
}

void ExplorerAssistantPane::AddRows(const QList<AssistantReader::Row>& rows)
{
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const AssistantReader::Row& row : rows) {
        auto* item = new QTreeWidgetItem(row.texts);
        item->setIcon(0, ExplorerViewModel::iconOfImage(row.image));
        item->setData(0, ImageRole, row.image);
        items.append(item);
    }
    m_list->addTopLevelItems(items);
    m_list->setAlternatingRowColors(!items.isEmpty());
    // A column narrower than its longest text (a type such as NUMERIC(15,2)) is widened.
    for (int column = 0; column < m_list->columnCount(); ++column) {
        // The width already set is a minimum: with 100 set, contents needing 60 shrink the column
        // and it is put back to 100, while contents needing 140 leave it at 140.
        const int width = m_list->columnWidth(column);
        m_list->resizeColumnToContents(column);
        if (m_list->columnWidth(column) < width)
            m_list->setColumnWidth(column, width);
    }
}

void ExplorerAssistantPane::createFrame()
{
    if (m_frame)
        return;
    m_frame = new QPlainTextEdit(this);
    m_frame->setObjectName(QStringLiteral("SQLAssistantFrame"));
    m_frame->setReadOnly(true);
    m_frame->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_frame->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Loading a text leaves the document unmodified; only the user's changes count.
    connect(m_frame, &QPlainTextEdit::textChanged, this, [this] {
        if (m_frame && !m_frame->isReadOnly() && m_frame->document()->isModified())
            emit frameTextEdited();
    });
    static_cast<QVBoxLayout*>(layout())->addWidget(m_frame, 1);
}

void ExplorerAssistantPane::ShowText(const QString& text)
{
    createFrame();
    m_list->hide();
    if (m_ddlView)
        m_ddlView->hide();
    // Set before the text is loaded, so that a frame left open to editing cannot report the load
    // through frameTextEdited as a change by the user.
    m_frame->setReadOnly(true);
    m_frame->setPlainText(text);
    m_frame->show();
}

void ExplorerAssistantPane::ShowEditableText(const QString& text)
{
    ShowText(text);
    m_frame->setReadOnly(false);
}

bool ExplorerAssistantPane::ShowObjectDDL(const QString& name, model::ObjectKind kind, model::TjxDatabase* database)
{
    SqlEditorService* service = sqlEditorService();
    if (!service)
        return false;
    if (!m_ddlView) {
        m_ddlView = service->createObjectDDLView(this);
        if (!m_ddlView)
            return false;
        // Hidden by hand, because a layout otherwise shows a widget added to it. If showObjectDDL
        // then refuses, the view stays hidden and is kept for the next call.
        m_ddlView->hide();
        static_cast<QVBoxLayout*>(layout())->addWidget(m_ddlView, 1);
    }
    if (!service->showObjectDDL(m_ddlView, name, kind, database))
        return false;
    // The old content is given up only once the service has taken the object; a refusal above
    // leaves the list or text on screen.
    delete m_frame;
    m_frame = nullptr;
    m_list->hide();
    m_ddlView->show();
    return true;
}

void ExplorerAssistantPane::FreeFrame()
{
    // Deleting a child widget also takes it out of its parent and layout, and deleting null does
    // nothing. The pointers are cleared because createFrame and ShowObjectDDL make a widget only
    // when theirs is null.
    delete m_frame;
    m_frame = nullptr;
    delete m_ddlView;
    m_ddlView = nullptr;
    m_list->show();
}

QStringList ExplorerAssistantPane::selectedCaptions() const
{
    QStringList captions;
    // Walks the rows because selectedItems() promises no order. Top-level items are enough, as
    // AddRows creates no others.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        if (m_list->topLevelItem(i)->isSelected())
            captions << m_list->topLevelItem(i)->text(0);
    }
    return captions;
}

} // namespace shell
