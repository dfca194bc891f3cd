/*
 * Shows a TConvertStructure as a tree of tables and relations and lets the user mark which of them
 * to convert. Selecting a node switches the panel beside it: a table or relation gets the check
 * box and buttons, other nodes get a list of what they hold. A mark is written to the model's
 * objects through SetConvert, after which RefreshMarks reads the whole state back into the tree.
 * The nodes carry plain pointers into the structure, so Fill has to be called again, with null if
 * need be, when the structure goes away.
 */
#include "SourceTreePage.h"

#include "ConvertTreeDelegate.h"

#include "core/ConvIndex.h"
#include "core/ConvRelation.h"
#include "core/ConvField.h"
#include "core/ConvertStructure.h"
#include "core/ConvertTable.h"

#include "PluginGuard.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace converter {

TSourceTreePage::TSourceTreePage(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(new QLabel(QStringLiteral("Source contents:"), this));
    auto* splitter = new QSplitter(this);
    layout->addWidget(splitter, 1);
    ObjectsTree = new QTreeWidget(splitter);
    ObjectsTree->setObjectName(QStringLiteral("ObjectsTree"));
    ObjectsTree->setHeaderHidden(true);
    ObjectsTree->setItemDelegate(new ConvertTreeDelegate(ObjectsTree));
    ObjectsTree->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* panel = new QWidget(splitter);
    auto* right = new QVBoxLayout(panel);
    lblDescr = new QLabel(panel);
    lblDescr->setObjectName(QStringLiteral("lblDescr"));
    right->addWidget(lblDescr);
    gridFeatures = new QTableWidget(0, 1, panel);
    gridFeatures->setObjectName(QStringLiteral("gridFeatures"));
    gridFeatures->horizontalHeader()->hide();
    gridFeatures->verticalHeader()->hide();
    gridFeatures->verticalHeader()->setDefaultSectionSize(20);
    gridFeatures->horizontalHeader()->setStretchLastSection(true);
    gridFeatures->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridFeatures->hide();
    right->addWidget(gridFeatures, 1);
    cbConvert = new QCheckBox(QStringLiteral("Convert"), panel);
    cbConvert->setObjectName(QStringLiteral("cbConvert"));
    right->addWidget(cbConvert);
    btnSelectAll = new QPushButton(QStringLiteral("Select all tables"), panel);
    btnSelectAll->setObjectName(QStringLiteral("btnSelectAll"));
    btnUnselectAll = new QPushButton(QStringLiteral("Unselect all tables"), panel);
    btnUnselectAll->setObjectName(QStringLiteral("btnUnselectAll"));
    btnInvert = new QPushButton(QStringLiteral("Invert Selection"), panel);
    btnInvert->setObjectName(QStringLiteral("btnInvert"));
    // One brace list needs one element type, hence the casts. The controls start hidden because no
    // node is selected yet; NodeSelected brings them out.
    for (QWidget* widget : {static_cast<QWidget*>(cbConvert), static_cast<QWidget*>(btnSelectAll),
                            static_cast<QWidget*>(btnUnselectAll), static_cast<QWidget*>(btnInvert)}) {
        right->addWidget(widget);
        widget->hide();
    }
    right->addStretch();
    splitter->setSizes({360, 260});

    connect(ObjectsTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { pluginmodule::RunGuarded(this, [&] { NodeSelected(item); }); });
    connect(cbConvert, &QCheckBox::toggled, this,
            [this](bool value) { pluginmodule::RunGuarded(this, [&] { ConvertToggled(value); }); });
    connect(btnSelectAll, &QPushButton::clicked, this, pluginmodule::Guarded(this, [this] { SelectAll(true); }));
    connect(btnUnselectAll, &QPushButton::clicked, this, pluginmodule::Guarded(this, [this] { SelectAll(false); }));
    connect(btnInvert, &QPushButton::clicked, this, pluginmodule::Guarded(this, [this] { InvertSelection(); }));
}

void TSourceTreePage::Fill(TConvertStructure* structure)
{
    // Borrowed, not owned: the wizard keeps the structure, and SelectAll and InvertSelection do
    // nothing while this is null.
    m_structure = structure;
    ObjectsTree->clear();
    if (!structure)
        return;
    QTreeWidgetItem* tables = AddNode(ObjectsTree->invisibleRootItem(), QStringLiteral("Tables"), NodeKind::TablesRoot);
    for (int i = 0; i < structure->TableCount(); ++i) {
        TConvertTable* table = structure->GetTable(i);
        // The two group nodes carry the table as well, so selecting "Fields" is enough to find
        // whose fields to list. The fields and indexes themselves get no nodes.
        QTreeWidgetItem* node = AddNode(tables, table->GetSrcName(), NodeKind::Table, table);
        AddNode(node, QStringLiteral("Fields"), NodeKind::FieldsGroup, table);
        AddNode(node, QStringLiteral("Indexes"), NodeKind::IndexesGroup, table);
    }
    QTreeWidgetItem* relations = AddNode(ObjectsTree->invisibleRootItem(), QStringLiteral("Relations"), NodeKind::RelationsRoot);
    for (int i = 0; i < structure->RelationCount(); ++i) {
        TConvRelation* relation = structure->GetRelation(i);
        AddNode(relations, relation->DisplayText(), NodeKind::Relation, relation);
    }
    tables->setExpanded(true);
    relations->setExpanded(true);
    RefreshMarks();
}

void TSourceTreePage::RefreshMarks()
{
    // Walks the tree with a list used as a stack. The order of visits does not matter, as a node
    // takes its state from the model and not from its parent. The whole tree is redone after a
    // single change because one SetConvert can alter other objects too.
    QList<QTreeWidgetItem*> pending{ObjectsTree->invisibleRootItem()};
    while (!pending.isEmpty()) {
        QTreeWidgetItem* item = pending.takeLast();
        for (int i = 0; i < item->childCount(); ++i)
            pending << item->child(i);
        if (item == ObjectsTree->invisibleRootItem())
            continue;
        switch (KindOf(item)) {
        case NodeKind::Table: item->setData(0, BoldRole, ObjectOf<TConvertTable>(item)->Convert); break;
        case NodeKind::Relation: item->setData(0, BoldRole, ObjectOf<TConvRelation>(item)->Convert); break;
        case NodeKind::FieldsGroup:
        case NodeKind::IndexesGroup: {
            // A group follows its table's mark, so both go bold or plain together with it. Of the
            // two counts, fields or indexes, the node's kind picks one.
            const auto* table = ObjectOf<TConvertTable>(item);
            item->setData(0, BoldRole, table->Convert);
            item->setData(0, CountRole, KindOf(item) == NodeKind::FieldsGroup ? table->FieldCount() : table->IndexCount());
            break;
        }
        default: break;
        }
    }
    ObjectsTree->viewport()->update();
}

void TSourceTreePage::ShowGrid(const QStringList& rows)
{
    // Shrinking the row count deletes the surplus items, and setItem hands the new one to the
    // table and deletes the one it replaces, so nothing from the last node remains.
    gridFeatures->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i)
        gridFeatures->setItem(i, 0, new QTableWidgetItem(rows.at(i)));
}

void TSourceTreePage::NodeSelected(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const NodeKind kind = KindOf(item);
    const bool object = kind == NodeKind::Table || kind == NodeKind::Relation;
    for (QWidget* widget : {static_cast<QWidget*>(cbConvert), static_cast<QWidget*>(btnSelectAll),
                            static_cast<QWidget*>(btnUnselectAll), static_cast<QWidget*>(btnInvert)})
        widget->setVisible(object);
    gridFeatures->setVisible(!object);
    if (object) {
        const bool table = kind == NodeKind::Table;
        // Without the blocker, setChecked would emit toggled when the new node's mark differs from
        // the last one's, and ConvertToggled would write to the model although the user only moved
        // the selection.
        const QSignalBlocker blocker(cbConvert);
        if (table) {
            lblDescr->setText(ObjectOf<TConvertTable>(item)->GetSrcName() + u':');
            cbConvert->setChecked(ObjectOf<TConvertTable>(item)->Convert);
        } else {
            lblDescr->setText(ObjectOf<TConvRelation>(item)->DisplayText() + u':');
            cbConvert->setChecked(ObjectOf<TConvRelation>(item)->Convert);
        }
        // The caption is also state: TablesChosen compares it to tell tables from relations, so
        // the literal here and the one there must stay the same.
        btnSelectAll->setText(table ? QStringLiteral("Select All Tables") : QStringLiteral("Select All Relations"));
        btnUnselectAll->setText(table ? QStringLiteral("Unselect All Tables") : QStringLiteral("Unselect All Relations"));
        return;
    }
    QStringList rows;
    if (kind == NodeKind::FieldsGroup || kind == NodeKind::IndexesGroup) {
        const auto* table = ObjectOf<TConvertTable>(item);
        // A table CLIENTS with its "Indexes" node selected gives "CLIENTS. Indexes:".
        lblDescr->setText(table->GetSrcName() + QStringLiteral(". ") + item->text(0) + u':');
        if (kind == NodeKind::FieldsGroup)
            for (int i = 0; i < table->FieldCount(); ++i)
                rows << table->GetField(i)->GetSrcName();
        else
            for (int i = 0; i < table->IndexCount(); ++i)
                rows << table->GetIndex(i)->DisplayText();
    } else {
        lblDescr->setText(item->text(0) + u':');
        for (int i = 0; i < item->childCount(); ++i)
            rows << item->child(i)->text(0);
    }
    ShowGrid(rows);
}

// Reached when the user clicks the box, since the other places in this class that set it block its
// signals. The change goes to the current node's object.
void TSourceTreePage::ConvertToggled(bool value)
{
    QTreeWidgetItem* item = ObjectsTree->currentItem();
    if (!item)
        return;
    if (KindOf(item) == NodeKind::Table)
        ObjectOf<TConvertTable>(item)->SetConvert(value);
    else if (KindOf(item) == NodeKind::Relation)
        ObjectOf<TConvRelation>(item)->SetConvert(value);
    RefreshMarks();
}

// True if the last table or relation selected was a table, as NodeSelected's caption shows. The
// comparison is case-sensitive, so the constructor's "Select all tables" does not match.
bool TSourceTreePage::TablesChosen() const { return btnSelectAll->text() == QStringLiteral("Select All Tables"); }

void TSourceTreePage::SelectAll(bool value)
{
    if (!m_structure)
        return;
    {
        // Brings the box in line with the coming state silently; ConvertToggled would otherwise
        // set the current object and redraw the tree before the loop does the same.
        const QSignalBlocker blocker(cbConvert);
        cbConvert->setChecked(value);
    }
    if (TablesChosen())
        for (int i = 0; i < m_structure->TableCount(); ++i)
            m_structure->GetTable(i)->SetConvert(value);
    else
        for (int i = 0; i < m_structure->RelationCount(); ++i)
            m_structure->GetRelation(i)->SetConvert(value);
    RefreshMarks();
}

// Flips the tables or the relations, whichever kind was selected last: tables marked on, off, on
// are asked to become off, on, off. The box is flipped the same way, as it stands for the current
// one of them.
void TSourceTreePage::InvertSelection()
{
    if (!m_structure)
        return;
    {
        const QSignalBlocker blocker(cbConvert);
        cbConvert->setChecked(!cbConvert->isChecked());
    }
    if (TablesChosen())
        for (int i = 0; i < m_structure->TableCount(); ++i)
            m_structure->GetTable(i)->SetConvert(!m_structure->GetTable(i)->Convert);
    else
        for (int i = 0; i < m_structure->RelationCount(); ++i)
            m_structure->GetRelation(i)->SetConvert(!m_structure->GetRelation(i)->Convert);
    RefreshMarks();
}

} // namespace converter
