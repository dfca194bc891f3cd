/*
 * Shows what will be converted as a tree and lets the user adjust the chosen node. Fill builds the
 * tree from a TConvertStructure; choosing a node runs NodeChanged, which shows the matching box
 * and calls the Load method that copies the object's values into it. The box's Apply button writes
 * the inputs back to the object and loads them again, while Refresh only loads and so discards
 * what was typed. The tree's current item is the shared state: the Load and Apply methods take
 * their object from it rather than from a parameter.
 */
#include "OffersPage.h"

#include "ConvertTreeDelegate.h"

#include "core/ConvField.h"
#include "core/ConvIndex.h"
#include "core/ConvRelation.h"
#include "core/ConvertStructure.h"
#include "core/ConvertTable.h"
#include "core/TypeTables.h"

#include "PluginGuard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace converter {

namespace {

// The default takes in whatever rule is not named, so a new enum value shows as RESTRICT until it
// gets its own case.
QString RuleText(RelationRule rule)
{
    switch (rule) {
    case RelationRule::Cascade: return QStringLiteral("CASCADE");
    case RelationRule::SetDefault: return QStringLiteral("SET DEFAULT");
    case RelationRule::SetNull: return QStringLiteral("SET NULL");
    default: return QStringLiteral("RESTRICT");
    }
}

// Returns the widget with its own type, so it can be created, named and stored in one expression.
template <class Widget>
Widget* Named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Hidden explicitly, because Qt shows a child together with its parent unless the child itself was
// hidden. ShowBox later decides which box appears.
QGroupBox* NewBox(const char* name, QWidget* parent)
{
    auto* box = Named(new QGroupBox(parent), name);
    box->hide();
    return box;
}

// "Apply" and "Refresh" in a row at the bottom of a box.
void AddButtons(QFormLayout* form, QWidget* box, const std::function<void()>& apply, const std::function<void()>& refresh)
{
    auto* row = new QHBoxLayout;
    auto* applyButton = Named(new QPushButton(QStringLiteral("Apply"), box), "btnApply");
    auto* refreshButton = Named(new QPushButton(QStringLiteral("Refresh"), box), "btnRefresh");
    row->addStretch();
    row->addWidget(applyButton);
    row->addWidget(refreshButton);
    form->addRow(row);
    // The box is the context of both connections, so Qt drops them when the box is destroyed.
    QObject::connect(applyButton, &QPushButton::clicked, box, pluginmodule::Guarded(box, apply));
    QObject::connect(refreshButton, &QPushButton::clicked, box, pluginmodule::Guarded(box, refresh));
}

// The read-only memos show field lists filled by LoadIndex and LoadRelation; the others are typed
// in and read by an Apply method.
QPlainTextEdit* Memo(const char* name, QWidget* parent, bool readOnly = false)
{
    auto* memo = Named(new QPlainTextEdit(parent), name);
    memo->setReadOnly(readOnly);
    memo->setMaximumHeight(70);
    return memo;
}

} // namespace

TOffersPage::TOffersPage(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(new QLabel(QStringLiteral("Transformation offers"), this));
    auto* splitter = new QSplitter(this);
    layout->addWidget(splitter, 1);
    // A QSplitter takes in widgets created with it as parent, in order of creation: the tree
    // becomes the left pane, the panel the right one.
    TargetTree = Named(new QTreeWidget(splitter), "TargetTree");
    TargetTree->setHeaderHidden(true);
    TargetTree->setItemDelegate(new ConvertTreeDelegate(TargetTree));
    auto* panel = new QWidget(splitter);
    auto* right = new QVBoxLayout(panel);
    right->setContentsMargins(0, 0, 0, 0);
    // The boxes are built as children of the page and then moved to the panel. Hidden ones take no
    // room in its layout, so the visible box sits at the top whichever it is.
    m_boxes = {BuildCommon(), BuildTable(), BuildField(), BuildIndex(), BuildRelation()};
    for (QGroupBox* box : m_boxes) {
        box->setParent(panel);
        right->addWidget(box);
    }
    right->addStretch();
    splitter->setSizes({300, 330});
    // Connected after the boxes are built, since the handler shows and fills them.
    connect(TargetTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { pluginmodule::RunGuarded(this, [&] { NodeChanged(item); }); });
}

QGroupBox* TOffersPage::BuildCommon()
{
    gbCommon = NewBox("gbCommon", this);
    gbCommon->setTitle(QStringLiteral("Common features"));
    auto* layout = new QVBoxLayout(gbCommon);
    cbImportData = Named(new QCheckBox(QStringLiteral("Import data"), gbCommon), "cbImportData");
    cbImportData->setChecked(true);
    layout->addWidget(cbImportData);
    return gbCommon;
}

QGroupBox* TOffersPage::BuildTable()
{
    gbTable = NewBox("gbTable", this);
    auto* form = new QFormLayout(gbTable);
    edTableName = Named(new QLineEdit(gbTable), "edTableName");
    form->addRow(QStringLiteral("New table name:"), edTableName);
    memoTableDescription = Memo("memoTableDescription", gbTable);
    form->addRow(QStringLiteral("Description:"), memoTableDescription);
    AddButtons(form, gbTable, [this] { ApplyTable(); }, [this] { LoadTable(); });
    return gbTable;
}

QGroupBox* TOffersPage::BuildField()
{
    gbField = NewBox("gbField", this);
    auto* form = new QFormLayout(gbField);
    lblSrcType = Named(new QLabel(gbField), "lblSrcType");
    lblSrcLength = Named(new QLabel(gbField), "lblSrcLength");
    form->addRow(lblSrcType);
    form->addRow(lblSrcLength);
    edFieldName = Named(new QLineEdit(gbField), "edFieldName");
    form->addRow(QStringLiteral("Field name:"), edFieldName);
    cbAutoInc = Named(new QCheckBox(QStringLiteral("Autoincrement field"), gbField), "cbAutoInc");
    form->addRow(cbAutoInc);
    lblDstType = Named(new QLabel(QStringLiteral("Field type:"), gbField), "lblDstType");
    cbDstType = Named(new QComboBox(gbField), "cbDstType");
    // A first filling with dialect 3, while there is no structure yet; Fill replaces it with the
    // types for the structure's own dialect.
    FillTypeBox(3);
    form->addRow(lblDstType, cbDstType);
    lblLength = Named(new QLabel(QStringLiteral("Field length:"), gbField), "lblLength");
    spinLength = Named(new QSpinBox(gbField), "spinLength");
    // A QSpinBox holds typed and set values to its range, so ApplyField cannot write a length
    // below 0 or above 32767; the precision below is held to 0 to 18 in the same way.
    spinLength->setRange(0, 32767);
    form->addRow(lblLength, spinLength);
    lblPrecision = Named(new QLabel(QStringLiteral("Field precision:"), gbField), "lblPrecision");
    spinPrecision = Named(new QSpinBox(gbField), "spinPrecision");
    spinPrecision->setRange(0, 18);
    form->addRow(lblPrecision, spinPrecision);
    memoFieldDescription = Memo("memoFieldDescription", gbField);
    form->addRow(QStringLiteral("Description:"), memoFieldDescription);
    AddButtons(form, gbField, [this] { ApplyField(); }, [this] { LoadField(); });
    // textActivated reports only a choice made by the user, so LoadField can set the index without
    // ending up in TypeChosen.
    connect(cbDstType, &QComboBox::textActivated, this,
            [this](const QString& name) { pluginmodule::RunGuarded(this, [&] { TypeChosen(name); }); });
    return gbField;
}

QGroupBox* TOffersPage::BuildIndex()
{
    gbIndex = NewBox("gbIndex", this);
    auto* form = new QFormLayout(gbIndex);
    edIndexName = Named(new QLineEdit(gbIndex), "edIndexName");
    form->addRow(QStringLiteral("Index name:"), edIndexName);
    memoIndexFields = Memo("memoIndexFields", gbIndex, true);
    form->addRow(QStringLiteral("Fields:"), memoIndexFields);
    AddButtons(form, gbIndex, [this] { ApplyIndex(); }, [this] { LoadIndex(); });
    return gbIndex;
}

QGroupBox* TOffersPage::BuildRelation()
{
    gbRelation = NewBox("gbRelation", this);
    auto* form = new QFormLayout(gbRelation);
    edRelationName = Named(new QLineEdit(gbRelation), "edRelationName");
    form->addRow(QStringLiteral("Name:"), edRelationName);
    lblRelationTable = Named(new QLabel(gbRelation), "lblRelationTable");
    form->addRow(lblRelationTable);
    memoRelationFields = Memo("memoRelationFields", gbRelation, true);
    form->addRow(QStringLiteral("Fields:"), memoRelationFields);
    lblForeignTable = Named(new QLabel(gbRelation), "lblForeignTable");
    form->addRow(lblForeignTable);
    memoForeignFields = Memo("memoForeignFields", gbRelation, true);
    form->addRow(QStringLiteral("Foreign Fields:"), memoForeignFields);
    lblOnUpdate = Named(new QLabel(gbRelation), "lblOnUpdate");
    lblOnDelete = Named(new QLabel(gbRelation), "lblOnDelete");
    form->addRow(QStringLiteral("OnUpdate:"), lblOnUpdate);
    form->addRow(QStringLiteral("OnDelete:"), lblOnDelete);
    AddButtons(form, gbRelation, [this] { ApplyRelation(); }, [this] { LoadRelation(); });
    return gbRelation;
}

// The check box counts for the whole page, not for the chosen node, and keeps its state while
// another box is shown.
bool TOffersPage::importData() const { return cbImportData->isChecked(); }

QTreeWidgetItem* TOffersPage::current() const { return TargetTree->currentItem(); }

// The types the target's dialect holds.
void TOffersPage::FillTypeBox(int dialect)
{
    // Signals are blocked while the list is emptied and refilled, so nothing reacts to the passing
    // index changes. Each name carries its code as item data, but LoadField looks entries up by
    // name.
    const QSignalBlocker blocker(cbDstType);
    cbDstType->clear();
    QList<IBTypeEntry> types;
    FillIBTypeList(types, dialect);
    for (const IBTypeEntry& type : types)
        cbDstType->addItem(type.name, type.code);
}

// Rebuilds the page for a structure, or leaves it empty for null. The nodes hold raw pointers to
// the structure's tables, fields, indexes and relations, and nothing here owns them: call this
// again when those objects are replaced, and with null before the structure goes away.
void TOffersPage::Fill(TConvertStructure* structure)
{
    m_structure = structure;
    TargetTree->clear();
    for (QGroupBox* box : m_boxes)
        box->hide();
    if (!structure)
        return;
    FillTypeBox(structure->context().sqlDialect());
    QTreeWidgetItem* tables = AddNode(TargetTree->invisibleRootItem(), QStringLiteral("Tables"), NodeKind::TablesRoot);
    for (int i = 0; i < structure->TableCount(); ++i) {
        TConvertTable* table = structure->GetTable(i);
        // Tables not marked for conversion get no node: of A, B and C with B unmarked, the tree
        // lists A and C. Relations are filtered the same way below.
        if (!table->Convert)
            continue;
        QTreeWidgetItem* node = AddNode(tables, table->GetSrcName(), NodeKind::Table, table);
        // The group nodes carry the table's pointer too, which is why the Load and Apply methods
        // check the kind and not just the pointer.
        QTreeWidgetItem* fields = AddNode(node, QStringLiteral("Fields"), NodeKind::FieldsGroup, table);
        for (int f = 0; f < table->FieldCount(); ++f)
            AddNode(fields, table->GetField(f)->GetSrcName(), NodeKind::Field, table->GetField(f));
        QTreeWidgetItem* indexes = AddNode(node, QStringLiteral("Indexes"), NodeKind::IndexesGroup, table);
        for (int x = 0; x < table->IndexCount(); ++x)
            AddNode(indexes, table->GetIndex(x)->DisplayText(), NodeKind::Index, table->GetIndex(x));
    }
    tables->setExpanded(true);
    QTreeWidgetItem* relations = AddNode(TargetTree->invisibleRootItem(), QStringLiteral("Relations"), NodeKind::RelationsRoot);
    for (int i = 0; i < structure->RelationCount(); ++i) {
        TConvRelation* relation = structure->GetRelation(i);
        if (relation->Convert)
            AddNode(relations, relation->GetSrcName(), NodeKind::Relation, relation);
    }
    relations->setExpanded(true);
    RefreshMarks();
    // The common features ("Import data") show until another node is chosen.
    TargetTree->setCurrentItem(tables);
}

// Walks the whole tree with a list used as a stack. The order of visits does not matter, because a
// node is marked from its own object alone: a changed field does not turn its table red unless the
// table's own flag is set.
void TOffersPage::RefreshMarks()
{
    QList<QTreeWidgetItem*> pending{TargetTree->invisibleRootItem()};
    while (!pending.isEmpty()) {
        QTreeWidgetItem* item = pending.takeLast();
        for (int i = 0; i < item->childCount(); ++i)
            pending << item->child(i);
        // The invisible root was not made by AddNode, so it has no kind or object to read.
        if (item == TargetTree->invisibleRootItem())
            continue;
        bool changed = false;
        switch (KindOf(item)) {
        case NodeKind::Table: changed = ObjectOf<TConvertTable>(item)->Changed; break;
        case NodeKind::Relation: changed = ObjectOf<TConvRelation>(item)->Prepared; break;
        case NodeKind::Field: changed = ObjectOf<TConvField>(item)->Changed; break;
        case NodeKind::Index: changed = ObjectOf<TConvIndex>(item)->Changed; break;
        default: break;
        }
        // Written when false as well, so that a mark from an earlier pass goes away.
        item->setData(0, ChangedRole, changed);
    }
    TargetTree->viewport()->update();
}

// Leaves one box visible and hides the others. gbCommon keeps the title it got in BuildCommon, so
// the caption is ignored for it.
void TOffersPage::ShowBox(QGroupBox* box, const QString& caption)
{
    for (QGroupBox* other : m_boxes)
        other->setVisible(other == box);
    if (box != gbCommon)
        box->setTitle(caption);
}

void TOffersPage::NodeChanged(QTreeWidgetItem* item)
{
    // Qt passes null when no item is current; the boxes then stay as they are.
    if (!item)
        return;
    switch (KindOf(item)) {
    case NodeKind::TablesRoot:
    case NodeKind::RelationsRoot: ShowBox(gbCommon, {}); break;
    case NodeKind::Table: ShowBox(gbTable, item->text(0)); LoadTable(); break;
    case NodeKind::Field: ShowBox(gbField, item->text(0)); LoadField(); break;
    case NodeKind::Index: ShowBox(gbIndex, item->text(0)); LoadIndex(); break;
    case NodeKind::Relation: ShowBox(gbRelation, item->text(0)); LoadRelation(); break;
    // The Fields and Indexes groups have nothing to edit, so no box shows for them.
    default: for (QGroupBox* box : m_boxes) box->hide(); break;
    }
}

void TOffersPage::LoadTable()
{
    // ObjectOf gives null for a null item, so KindOf is reached only with a real node. The cast
    // proves nothing about the object's type, so it must not be used before the kind matches. The
    // other Load and Apply methods and TypeChosen keep the same order of checks.
    const auto* table = ObjectOf<TConvertTable>(current());
    if (!table || KindOf(current()) != NodeKind::Table)
        return;
    edTableName->setText(table->ShownDstName());
    memoTableDescription->setPlainText(table->Description);
}

void TOffersPage::ApplyTable()
{
    auto* table = ObjectOf<TConvertTable>(current());
    if (!table || KindOf(current()) != NodeKind::Table)
        return;
    table->Description = memoTableDescription->toPlainText();
    table->SetDstName(edTableName->text());
    // Loading again replaces the typed name with the one the table now shows, which may differ
    // from the input after SetDstName.
    LoadTable();
    RefreshMarks();
}

// Shows length and precision only for types that have them. The current node is not checked here,
// so call this only when it is a field, as LoadField and TypeChosen make sure.
void TOffersPage::ShowFieldSizes()
{
    const auto* field = ObjectOf<TConvField>(current());
    const bool length = field->DstHasLength();
    const bool precision = field->DstHasPrec();
    lblLength->setVisible(length);
    spinLength->setVisible(length);
    lblPrecision->setVisible(precision);
    spinPrecision->setVisible(precision);
    if (length)
        spinLength->setValue(field->GetDstLength());
    if (precision)
        spinPrecision->setValue(field->GetDstPrec());
}

void TOffersPage::LoadField()
{
    const auto* field = ObjectOf<TConvField>(current());
    if (!field || KindOf(current()) != NodeKind::Field)
        return;
    lblSrcType->setText(QStringLiteral("Field type: ") + field->GetSrcType());
    lblSrcLength->setText(QStringLiteral("Field's data length: ") + field->GetSrcLength());
    edFieldName->setText(field->ShownDstName());
    cbAutoInc->setChecked(field->AutoInc);
    // Only an InterBase target offers a choice of types. For other targets the list is hidden and
    // the label itself names the type, so the label's text has to be set back when an InterBase
    // field is shown next.
    const bool interBase = field->Target == DatabaseKind::InterBase;
    cbDstType->setVisible(interBase);
    if (interBase) {
        lblDstType->setText(QStringLiteral("Field type:"));
        const int found = cbDstType->findText(field->GetDstType());
        const QSignalBlocker blocker(cbDstType);
        cbDstType->setCurrentIndex(found >= 0 ? found : 0);
    } else {
        lblDstType->setText(QStringLiteral("Field type: ") + field->GetDstType());
    }
    ShowFieldSizes();
    memoFieldDescription->setPlainText(field->GetDescription());
}

void TOffersPage::TypeChosen(const QString& name)
{
    auto* field = ObjectOf<TConvField>(current());
    if (!field || KindOf(current()) != NodeKind::Field)
        return;
    // A type picked from the list reaches the field at once, while the other inputs wait for
    // Apply. The type is read back to see whether the field took it; only then do the length and
    // precision inputs follow.
    field->SetDstType(name);
    if (field->GetDstType() == name)
        ShowFieldSizes();
}

void TOffersPage::ApplyField()
{
    auto* field = ObjectOf<TConvField>(current());
    if (!field || KindOf(current()) != NodeKind::Field)
        return;
    field->SetDescription(memoFieldDescription->toPlainText());
    field->SetDstName(edFieldName->text());
    field->AutoInc = cbAutoInc->isChecked();
    // A hidden spin box still holds an earlier field's value, say 50 from a text field shown
    // before an integer one, so only those that apply are written. isVisibleTo(gbField) asks
    // whether the spin box itself was hidden, not whether the page is on screen.
    if (spinLength->isVisibleTo(gbField))
        field->SetDstLength(spinLength->value());
    if (spinPrecision->isVisibleTo(gbField))
        field->SetDstPrec(spinPrecision->value());
    LoadField();
    RefreshMarks();
}

void TOffersPage::LoadIndex()
{
    const auto* index = ObjectOf<TConvIndex>(current());
    if (!index || KindOf(current()) != NodeKind::Index)
        return;
    // Without a structure there is no context to form the shown name with, so the input stays
    // blank.
    edIndexName->setText(m_structure ? ShownName(index->Target, m_structure->context(), index->DstName) : QString());
    // The primary key's name is the constraint's; only other indexes are renamed.
    edIndexName->setReadOnly(index->IsIndex == 0);
    QStringList names;
    for (const TConvField* field : index->Fields)
        names << field->ShownDstName();
    memoIndexFields->setPlainText(names.join(u'\n'));
}

void TOffersPage::ApplyIndex()
{
    auto* index = ObjectOf<TConvIndex>(current());
    // The primary key is turned away here as well, because a read-only input does not disable the
    // Apply button. The structure is needed for the context that ApplyTypedName takes.
    if (!index || KindOf(current()) != NodeKind::Index || index->IsIndex == 0 || !m_structure)
        return;
    index->DstName = ApplyTypedName(index->Target, m_structure->context(), edIndexName->text());
    LoadIndex();
}

void TOffersPage::LoadRelation()
{
    const auto* relation = ObjectOf<TConvRelation>(current());
    if (!relation || KindOf(current()) != NodeKind::Relation)
        return;
    edRelationName->setText(relation->GetSrcName());
    lblRelationTable->setText(QStringLiteral("Table name: ") + relation->GetTableName());
    QStringList fields;
    QStringList foreign;
    // A missing field adds an empty line instead of being skipped, so that line n of both memos
    // belongs to the same pair. With three pairs and no second foreign field, the foreign memo
    // reads first name, blank line, third name.
    for (int i = 0; i < relation->Fields.size(); ++i) {
        const TConvField* field = relation->GetField(i);
        const TConvField* other = relation->GetForeignField(i);
        fields << (field ? field->ShownDstName() : QString());
        foreign << (other ? other->ShownDstName() : QString());
    }
    memoRelationFields->setPlainText(fields.join(u'\n'));
    memoForeignFields->setPlainText(foreign.join(u'\n'));
    lblForeignTable->setText(QStringLiteral("Foreign table name: ") + relation->GetForeignTableName());
    lblOnUpdate->setText(RuleText(relation->OnUpdate));
    lblOnDelete->setText(RuleText(relation->OnDelete));
}

void TOffersPage::ApplyRelation()
{
    auto* relation = ObjectOf<TConvRelation>(current());
    if (!relation || KindOf(current()) != NodeKind::Relation || !m_structure)
        return;
    // The typed text first becomes an Identifier under the target's name rule and then text again,
    // so SetName receives the name as the target shows it and not the raw input.
    const ConversionContext& context = m_structure->context();
    const model::Identifier name = ApplyNameRule(relation->Target, context, edRelationName->text());
    relation->SetName(ShownName(relation->Target, context, name));
    LoadRelation();
}

} // namespace converter
