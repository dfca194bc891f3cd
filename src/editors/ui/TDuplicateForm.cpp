/*
 * Shows a dialog that copies a database object under a new name, with its sub-objects in a tree
 * and the selected statement below it. Prepare must run before the dialog is shown: it sets source
 * and target, and extract then builds the plan that fillTree turns into tree items. The items hold
 * only indexes into that plan, so the tree is rebuilt whenever the plan is replaced. Ticks and
 * renames flow back through itemChanged, and OkClick compiles whatever the plan then holds on the
 * target.
 */
#include "TDuplicateForm.h"

#include "editors/TableWizardCatalogue.h"

#include "kito/ui/DialogRunner.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TkitoEnhTreeView.h"
#include "kito/ui/TkitoImageComboBox.h"
#include "model/CatalogueSession.h"
#include "model/ExtractNameFormat.h"
#include "model/ObjectCodes.h"
#include "model/Options.h"
#include "model/TCompileSequence.h"
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/Globals.h"
#include "shell/ShellServices.h"
#include "shell/ui/DatabaseSequence.h"
#include "shell/ui/ExplorerViewModel.h"
#include "shell/ui/HelpContexts.h"
#include "shell/ui/ShellWindowServices.h"
#include "sql/ui/TEditFrame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace editors {

namespace {

// Together these address a sub-object as groups()[group].nodes[node] in the plan: the second node
// of the first group carries 0 and 1. The root and the group captions carry -1 as group and no
// node index, so the group must be tested before the node is read.
constexpr int GroupRole = Qt::UserRole;
constexpr int NodeRole = Qt::UserRole + 1;

// The numeric value of a kind is used directly as an object type number, the same correspondence
// that DuplicateObjectDialog relies on when it casts. Unknown has no such type and gets an empty
// icon.
QIcon kindIcon(DuplicateKind kind)
{
    if (kind == DuplicateKind::Unknown)
        return {};
    return shell::ExplorerViewModel::iconOfImage(model::ObjectTypeToImageIndex(int(kind)));
}

} // namespace

TDuplicateForm::TDuplicateForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DuplicateForm"));
    resize(620, 520);
    shell::SetHelpContext(this, 1140);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("New object options"), this));
    auto* splitter = new QSplitter(Qt::Vertical, this);
    m_tree = new kito::TkitoEnhTreeView(splitter);
    m_tree->setObjectName(QStringLiteral("SubObjectsTV"));
    m_tree->setHeaderHidden(true);
    m_tree->SetShowChecks(true);
    m_tree->SetAutoChecks(false); // a tick belongs to one sub-object, never to its group
    // A click on a sub-object's box ticks or unticks it, whether or not the node was selected.
    m_tree->SetChecksOnFirstClick(true);
    m_tree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::DoubleClicked);
    m_edit = new sql::TEditFrame(splitter);
    m_edit->setObjectName(QStringLiteral("EditM"));
    m_edit->SetReadOnly(true);
    layout->addWidget(splitter, 1);
    auto* targetRow = new QHBoxLayout;
    m_databases = shell::NewDatabaseCombo(this);
    m_databases->setObjectName(QStringLiteral("cbDatabases"));
    auto* targetLabel = new QLabel(QStringLiteral("To &Database"), this);
    targetLabel->setBuddy(m_databases);
    targetRow->addWidget(targetLabel);
    targetRow->addWidget(m_databases, 1);
    layout->addLayout(targetRow);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKB"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelB"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TDuplicateForm::OkClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Also fires with a null item when the tree loses its current item; showStatement then clears
    // the text.
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { showStatement(item); });
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { itemChanged(item); });
    connect(m_tree, &kito::TkitoEnhTreeView::checkNode, this, [this](QTreeWidgetItem* item) { toggleTick(item); });
    // The widget-only context keeps Space from ticking while a name is being edited, because the
    // inline editor, not the tree, has the focus then.
    auto* tickKey = new QShortcut(QKeySequence(Qt::Key_Space), m_tree, nullptr, nullptr, Qt::WidgetShortcut);
    connect(tickKey, &QShortcut::activated, this, [this] { m_tree->CheckNode(m_tree->currentItem()); });
    // The activated signal comes from a choice by the user only, so the clear, fill and
    // setCurrentIndex calls in Prepare do not start an extraction of their own.
    connect(m_databases, &QComboBox::activated, this, [this](int index) {
        try {
            selectTarget(shell::DatabaseOfComboItem(m_databases, index));
        } catch (const std::exception& error) {
            kito::ShowErrorMsg(QString::fromUtf8(error.what()));
        }
    });
}

// The databases are kept by address, so they must outlive the dialog. All members are set before
// extract, which reads them, and the first plan checks names against the source itself.
void TDuplicateForm::Prepare(DuplicateKind kind, const QString& name, const QString& newName,
                             model::TjxDatabase& database)
{
    m_kind = kind;
    m_name = name;
    m_newName = newName;
    m_source = &database;
    m_target = &database;
    setWindowTitle(QStringLiteral("Duplicate object [%1]").arg(name));
    m_databases->clear();
    model::TjxRegisteredDatabases& registered = shell::RegisteredDatabases();
    for (int index = 0; index < registered.Count(); ++index) {
        model::TjxDatabase& item = registered.Get(index);
        // The source is listed whatever its state, while the others need a connection, since a
        // target without a catalogue session makes extract throw.
        if (&item == &database || shell::IsConnected(&item))
            shell::AddDatabaseToCombo(m_databases,
                                      item.settings().alias + QStringLiteral(" [") + item.settings().connectionString
                                          + QLatin1Char(']'),
                                      &item);
    }
    // The entry is looked up by address rather than by caption, so two registrations with the same
    // alias are not confused.
    m_databases->setCurrentIndex(m_databases->findData(QVariant::fromValue(static_cast<void*>(&database))));
    extract();
}

// Choosing the current target again does nothing, which keeps the ticks and renames made so far. A
// different target builds a new plan and so starts from its default ticks and names.
void TDuplicateForm::selectTarget(model::TjxDatabase* database)
{
    if (!database || database == m_target)
        return;
    m_target = database;
    extract();
}

// The object is read from the source session, while the names already in use come from the target
// session. Names are formatted by the source's dialect.
void TDuplicateForm::extract()
{
    model::CatalogueSession* source = m_source->catalogueSession();
    model::CatalogueSession* target = m_target->catalogueSession();
    if (!source || !target)
        throw std::runtime_error("The database is not connected.");
    const QSet<QString> taken = LoadTakenNames(*target);
    const int dialect = m_source->connection().SQLDialect();
    // The lambdas capture by value, so they do not depend on this function's locals.
    m_plan.emplace(ExtractDuplicatePlan(
        *source, m_kind, m_name, m_newName,
        [dialect](const QString& name) { return model::ExtractNameFormat::format(name, dialect); },
        DuplicateNaming::fromOptions(model::GlobalOptions()),
        [taken](const QString& name) { return taken.contains(name); }));
    fillTree();
}

void TDuplicateForm::fillTree()
{
    // Creating and decorating items emits itemChanged. Without this flag the half-built tree would
    // be written back into the plan as if the user had edited it.
    m_filling = true;
    m_tree->clear();
    auto* root = new QTreeWidgetItem(m_tree, {m_plan->root().name});
    root->setIcon(0, kindIcon(m_kind));
    root->setData(0, GroupRole, -1);
    for (int group = 0; group < m_plan->groups().size(); ++group) {
        const DuplicateGroup& groupData = m_plan->groups()[group];
        auto* groupItem = new QTreeWidgetItem(root, {groupData.caption});
        groupItem->setIcon(0, kindIcon(groupData.kind));
        groupItem->setData(0, GroupRole, -1);
        QFont bold = groupItem->font(0);
        bold.setBold(true);
        groupItem->setFont(0, bold);
        for (int node = 0; node < groupData.nodes.size(); ++node) {
            const DuplicateNode& nodeData = groupData.nodes[node];
            auto* item = new QTreeWidgetItem(groupItem, {nodeData.name});
            item->setIcon(0, kindIcon(nodeData.kind));
            // Only sub-objects become editable; the root and the captions keep the default flags,
            // so the new name of the main object cannot be changed here.
            item->setFlags(item->flags() | Qt::ItemIsEditable);
            item->setData(0, GroupRole, group);
            item->setData(0, NodeRole, node);
            kito::TkitoEnhTreeView::SetCheckState(item, nodeData.ticked ? Qt::Checked : Qt::Unchecked);
        }
    }
    m_tree->expandAll();
    m_filling = false;
    m_tree->setCurrentItem(root);
    // Called directly as well, because setCurrentItem emits nothing if the root is already
    // current.
    showStatement(root);
}

// Qt sends the same signal for a changed tick and a changed text, so both are copied to the plan
// each time. The item's roles are valid only as long as the plan they were made from is in place.
void TDuplicateForm::itemChanged(QTreeWidgetItem* item)
{
    const int group = item->data(0, GroupRole).toInt();
    if (m_filling || group < 0)
        return;
    const int node = item->data(0, NodeRole).toInt();
    m_plan->setTicked(group, node, kito::TkitoEnhTreeView::GetCheckState(item) == Qt::Checked);
    const QString name = item->text(0).trimmed();
    // An emptied name is refused by putting the plan's name back; the flag stops that setText from
    // re-entering this method.
    if (name.isEmpty()) {
        m_filling = true;
        item->setText(0, m_plan->groups()[group].nodes[node].name);
        m_filling = false;
    } else {
        m_plan->rename(group, node, name);
    }
    if (item == m_tree->currentItem())
        showStatement(item);
}

// Changes only the box and leaves copying the new state into the plan to itemChanged.
void TDuplicateForm::toggleTick(QTreeWidgetItem* item)
{
    if (!item || item->data(0, GroupRole).toInt() < 0)
        return; // the root and the groups carry no tick
    const bool ticked = kito::TkitoEnhTreeView::GetCheckState(item) == Qt::Checked;
    kito::TkitoEnhTreeView::SetCheckState(item, ticked ? Qt::Unchecked : Qt::Checked);
}

// The root and the group captions both have group -1; the missing parent tells the root apart. A
// caption therefore shows an empty statement and the root shows the main one.
void TDuplicateForm::showStatement(QTreeWidgetItem* item)
{
    if (!item || !m_plan) {
        m_edit->SetText({});
        return;
    }
    const int group = item->data(0, GroupRole).toInt();
    if (group >= 0)
        m_edit->SetText(m_plan->groups()[group].nodes[item->data(0, NodeRole).toInt()].sql);
    else
        m_edit->SetText(item->parent() ? QString() : m_plan->root().sql);
}

void TDuplicateForm::OkClick()
{
    if (!m_plan || !m_target)
        return;
    try {
        // A new sequence is made on each click, so a failed attempt leaves no steps behind for the
        // next. The dialog stays open unless the run reports success.
        model::TCompileSequence sequence = shell::MakeDatabaseSequence(*m_target);
        m_plan->addSteps(sequence);
        if (shell::RunDatabaseSequence(sequence, QStringLiteral("Duplicate [%1]").arg(m_newName), *m_target, this))
            accept();
    } catch (const std::exception& error) {
        kito::ShowErrorMsg(QString::fromUtf8(error.what()));
    }
}

// False covers refused input, a failed extraction and a cancelled dialog alike. The new name is
// trimmed, so " T2 " becomes "T2" and a name of spaces alone is refused. Kinds without an object
// type, or with one above 8, are refused before the cast to DuplicateKind.
bool DuplicateObjectDialog(model::ObjectKind kind, const QString& name, const QString& newName,
                           model::TjxDatabase* database)
{
    const std::optional<model::TjxObjectType> type = model::objectTypeOf(kind);
    if (!database || !type || int(*type) > 8 || name.isEmpty() || newName.trimmed().isEmpty())
        return false;
    TDuplicateForm dialog;
    try {
        dialog.Prepare(DuplicateKind(int(*type)), name, newName.trimmed(), *database);
    } catch (const std::exception& error) {
        kito::ShowErrorMsg(QString::fromUtf8(error.what()));
        return false;
    }
    return kito::runDialog(dialog) == QDialog::Accepted;
}

} // namespace editors
