/*
 * Collects a primary, unique, foreign key or check constraint in a tabbed dialog and turns it into
 * a compile sequence. ExecuteNew or ExecuteEdit has to fill the controls first; OK then reads them
 * through edits(), has them checked and runs compile(). The current tab decides which kind of
 * constraint is built, and an edit shows only the tab of the stored kind. For an edit, m_stored
 * keeps the constraint as it was read, both to detect that nothing changed and to carry the kept
 * index into the new edits.
 */
#include "TConstraintForm.h"

#include "ConstraintDialogs.h"

#include "editors/KeyCatalogue.h"
#include "model/Options.h"
#include "model/TjxDatabase.h"
#include "shell/ui/DatabaseSequence.h"
#include "shell/ui/TFieldsAddFrame.h"
#include "model/CatalogueSession.h"
#include "model/ConstraintReader.h"
#include "model/TjxConstraintsList.h"
#include "shell/ui/TOkCancelFrame.h"
#include "shell/ui/TjxDualList.h"
#include "sql/ui/TSQLMemo.h"
#include "sql/SharedHighlighter.h"

#include <QTimer>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace editors {

namespace {

// QLineEdit applies this limit to text set by code as well as to typing, so a longer proposed name
// is cut to 31 characters.
constexpr int MaxNameLength = 31;
// Dynamic property that holds each tab page's ConstraintPage as an int. showOnly() and
// activePage() rely on it instead of the tab index, so tabs can be reordered, but a new page must
// set it: a missing property reads as 0.
const char* const PageTag = "tag";

// Reads the right-hand list from top to bottom. That order becomes the column order of the key,
// and in a foreign key it pairs own columns with referenced ones by position.
QStringList chosen(const shell::TFieldsAddFrame* frame)
{
    QStringList result;
    const QListWidget* list = frame->FieldsList()->RightList();
    for (int i = 0; i < list->count(); ++i)
        result << list->item(i)->text();
    return result;
}

// Moves the columns one by one in the order given. Callers set the frame's table first, so that
// its columns are there to be moved.
void choose(shell::TFieldsAddFrame* frame, const QStringList& columns)
{
    for (const QString& column : columns)
        frame->FieldsList()->MoveItemRight(column);
}

// NO ACTION has to stay first: edits() takes index 0 to mean that no rule is given, and
// selectRule() falls back to it.
QComboBox* ruleList(QWidget* parent, const char* objectName)
{
    auto* rules = new QComboBox(parent);
    rules->setObjectName(QLatin1String(objectName));
    rules->addItems({QStringLiteral("NO ACTION"), QStringLiteral("CASCADE"), QStringLiteral("SET NULL"),
                     QStringLiteral("SET DEFAULT")});
    rules->setCurrentIndex(0);
    return rules;
}

// findText gives -1 for a rule that is not in the list; that becomes index 0, NO ACTION, rather
// than an empty box.
void selectRule(QComboBox* rules, const QString& rule)
{
    const int index = rules->findText(RuleChoice(rule));
    rules->setCurrentIndex(index < 0 ? 0 : index);
}

} // namespace

TConstraintForm::TConstraintForm(model::TjxDatabase& database, QWidget* parent) : QDialog(parent), m_database(database)
{
    setObjectName(QStringLiteral("ConstraintForm"));
    setWindowTitle(QStringLiteral("Add Constraint"));
    auto* layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("Pages"));
    m_pages->addTab(buildKeyPage(), QStringLiteral("&Primary/Unique Key"));
    m_pages->addTab(buildForeignPage(), QStringLiteral("&Foreign Key"));
    m_pages->addTab(buildCheckPage(), QStringLiteral("&Check"));
    layout->addWidget(m_pages, 1);
    // The name fields built above already have a handler that uses m_buttons, so their text must
    // not change before this frame exists.
    m_buttons = new shell::TOkCancelFrame(this);
    m_buttons->HelpB()->hide();
    layout->addWidget(m_buttons, 0, Qt::AlignRight);
    m_buttons->OK()->setEnabled(false);
    // Drops every connection made to OK so far, leaving OkClick as the one handler. It must come
    // before the connect below, which it would otherwise remove as well.
    disconnect(m_buttons->OK(), nullptr, nullptr, nullptr);
    connect(m_buttons->OK(), &QAbstractButton::clicked, this, [this] { OkClick(); });
    resize(560, 420);
    // Once the compile that asked has ended, the stored constraint replaces the edits.
    m_definitions.setReload([this] {
        // With the dialog as context object, the pending call is dropped if the dialog is
        // destroyed before the event loop reaches it.
        QTimer::singleShot(0, this, [this] {
            if (editing())
                ExecuteEdit(m_oldName, m_storedInfo);
        });
    });
}

// Creates a name field that turns typing into capitals. textEdited fires for user input but not
// for setText, so the handler does not call itself, and a stored name loaded by ExecuteEdit keeps
// its case.
QLineEdit* TConstraintForm::nameEdit(const char* objectName)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(objectName));
    edit->setMaxLength(MaxNameLength);
    connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        if (text != text.toUpper()) {
            // setText moves the cursor to the end. Typing x after the K of PKA leaves the cursor
            // at 3; without the restore it would jump to 4 and the next letter would land after
            // the A.
            const int cursor = edit->cursorPosition();
            edit->setText(text.toUpper());
            edit->setCursorPosition(cursor);
        }
    });
    // textChanged also fires for setText, so filling in a name from code enables OK before the
    // user has edited anything. compile() therefore has to cope with an unchanged constraint.
    connect(edit, &QLineEdit::textChanged, this, [this] { m_buttons->OK()->setEnabled(true); });
    return edit;
}

shell::TFieldsAddFrame* TConstraintForm::picker(const char* objectName, const QString& caption)
{
    auto* frame = new shell::TFieldsAddFrame(this);
    frame->setObjectName(QLatin1String(objectName));
    frame->SetDatabase(&m_database);
    frame->setMinimumHeight(150);
    frame->setToolTip(caption);
    return frame;
}

QWidget* TConstraintForm::buildKeyPage()
{
    // Created without a parent because addTab in the constructor hands the page to the tab widget,
    // which then owns it.
    auto* page = new QWidget;
    page->setProperty(PageTag, int(ConstraintPage::Key));
    auto* layout = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    m_keyName = nameEdit("KeyNameE");
    form->addRow(QStringLiteral("Key Name"), m_keyName);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral(" Fields for Key"), page));
    m_keyFields = picker("KeyFields", QStringLiteral("Fields for Key"));
    layout->addWidget(m_keyFields, 1);
    auto* kinds = new QHBoxLayout;
    m_primary = new QRadioButton(QStringLiteral("Primary Key"), page);
    m_primary->setObjectName(QStringLiteral("PrimaryRB"));
    m_unique = new QRadioButton(QStringLiteral("Unique Key"), page);
    m_unique->setObjectName(QStringLiteral("UniqueRB"));
    m_primary->setChecked(true);
    kinds->addWidget(m_primary);
    kinds->addWidget(m_unique);
    kinds->addStretch();
    layout->addLayout(kinds);
    // The two radio buttons share a parent and exclude each other, so a switch in either direction
    // toggles m_unique once. Connecting both would run the handler twice.
    connect(m_unique, &QRadioButton::toggled, this, [this] { KeyKindChange(); });
    return page;
}

QWidget* TConstraintForm::buildForeignPage()
{
    auto* page = new QWidget;
    page->setProperty(PageTag, int(ConstraintPage::ForeignKey));
    auto* layout = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    m_foreignName = nameEdit("ForeignNameE");
    form->addRow(QStringLiteral("Foreign Key Name"), m_foreignName);
    m_foreignTable = new QComboBox(page);
    m_foreignTable->setObjectName(QStringLiteral("ForeignTableC"));
    form->addRow(QStringLiteral("Foreign Table"), m_foreignTable);
    layout->addLayout(form);
    auto* pickers = new QHBoxLayout;
    m_ownFields = picker("OwnFields", QStringLiteral("Fields of the table"));
    m_referencedFields = picker("ForeignFields", QStringLiteral("Fields of the foreign table"));
    pickers->addWidget(m_ownFields);
    pickers->addWidget(m_referencedFields);
    layout->addLayout(pickers, 1);
    auto* rules = new QFormLayout;
    m_deleteRule = ruleList(page, "OnDeleteC");
    m_updateRule = ruleList(page, "OnUpdateC");
    rules->addRow(QStringLiteral("On Delete Rule"), m_deleteRule);
    rules->addRow(QStringLiteral("On Update Rule"), m_updateRule);
    layout->addLayout(rules);
    connect(m_foreignTable, &QComboBox::currentIndexChanged, this, [this] { ForeignTableChange(); });
    return page;
}

QWidget* TConstraintForm::buildCheckPage()
{
    auto* page = new QWidget;
    page->setProperty(PageTag, int(ConstraintPage::Check));
    auto* layout = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    m_checkName = nameEdit("CheckNameE");
    form->addRow(QStringLiteral("Check Constraint Name"), m_checkName);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral(" Check Constraint Text"), page));
    m_checkText = new sql::TSQLMemo(page, &sql::SQLPars());
    m_checkText->setObjectName(QStringLiteral("CheckMemo"));
    layout->addWidget(m_checkText, 1);
    return page;
}

// Leaves the list empty when there is no catalogue session.
void TConstraintForm::fillForeignTables()
{
    m_foreignTable->clear();
    if (model::CatalogueSession* session = m_database.catalogueSession())
        m_foreignTable->addItems(UserTableNames(*session));
    // A combo box selects its first item when filled from empty. Going back to -1 leaves no table
    // chosen until the user or ExecuteEdit picks one.
    m_foreignTable->setCurrentIndex(-1);
}

void TConstraintForm::ExecuteNew(const QString& table)
{
    m_table = table;
    QStringList existing;
    if (model::CatalogueSession* session = m_database.catalogueSession())
        existing = AllConstraintNames(*session);
    // Kept so that KeyKindChange can work out the same proposals again without another catalogue
    // read.
    m_existingNames = existing;
    const model::Options& options = model::GlobalOptions();
    m_keyName->setText(ProposeKeyName(m_primary->isChecked(), options.PrimaryKeyName, table, existing));
    m_foreignName->setText(ProposeName(options.ForeignKeyName, table, existing));
    m_checkName->setText(ProposeName(options.CheckName, table, existing));
    m_keyFields->SetTableName(table);
    m_ownFields->SetTableName(table);
    fillForeignTables();
    setWindowTitle(windowTitle() + QStringLiteral(" for ") + table);
}

// Swaps the proposed key name when the kind changes, but leaves a name the user typed. The field
// counts as untouched if it still equals the proposal for the other kind: after a switch from
// primary to unique, it is compared with the primary proposal and, if equal, replaced by the
// unique one.
void TConstraintForm::KeyKindChange()
{
    // An edited constraint keeps its stored name, even though ExecuteEdit may toggle the buttons
    // while loading. Without a table there is nothing to propose from.
    if (editing() || m_table.isEmpty())
        return;
    const QString primaryTemplate = model::GlobalOptions().PrimaryKeyName;
    const bool primary = m_primary->isChecked();
    if (m_keyName->text() == ProposeKeyName(!primary, primaryTemplate, m_table, m_existingNames))
        m_keyName->setText(ProposeKeyName(primary, primaryTemplate, m_table, m_existingNames));
}

// Hiding the other tabs keeps the user from turning a stored constraint into another kind; making
// the page current is what lets activePage() report the right one.
void TConstraintForm::showOnly(ConstraintPage page)
{
    for (int i = 0; i < m_pages->count(); ++i) {
        const bool shown = m_pages->widget(i)->property(PageTag).toInt() == int(page);
        m_pages->setTabVisible(i, shown);
        if (shown)
            m_pages->setCurrentIndex(i);
    }
}

// Fills the dialog from a stored constraint, also when a reload asks for it again. The record
// passed in is used only if there is no session, the load fails or the name is not found in the
// table's list.
void TConstraintForm::ExecuteEdit(const QString& name, const model::TjxConstraintInfo& given)
{
    // The constraint is read again after what the catalogue holds of it: the table window that
    // offered it may have read it long before.
    model::TjxConstraintInfo constraint = given;
    // Kind, name, table and part must match the key that compile() passes to expect(), so change
    // both together.
    m_definitions.note(m_database.catalogueSession(),
                       {.kind = model::ObjectKind::Constraint, .name = name, .table = given.tableName,
                        .part = model::DefinitionPart::Whole});
    if (model::CatalogueSession* session = m_database.catalogueSession()) {
        model::TjxConstraintsList list;
        if (model::ConstraintReader(*session).LoadConstraints(list, given.tableName))
            if (const int index = list.indexOf(name); index >= 0)
                constraint = list.record(index);
    }
    // On a reload, given is a reference to m_storedInfo itself, so this assignment overwrites it.
    // Use constraint, not given, from here on.
    m_storedInfo = constraint;
    m_table = constraint.tableName;
    m_oldName = name;
    m_keyFields->SetTableName(m_table);
    m_ownFields->SetTableName(m_table);
    fillForeignTables();
    ConstraintEdits stored = EditsOfConstraint(name, constraint);
    // The index is read separately by constraint name, since the conversion above has just the
    // name and the record to work from.
    if (model::CatalogueSession* session = m_database.catalogueSession())
        stored.keptIndex = ReadConstraintIndex(*session, name);
    m_stored = stored;
    showOnly(stored.page);
    switch (stored.page) {
    case ConstraintPage::ForeignKey:
        m_foreignName->setText(name);
        // Selecting the table runs ForeignTableChange, which points the referenced picker at it.
        // This has to happen before choose() moves the referenced columns. A table not in the list
        // gives -1, no selection.
        m_foreignTable->setCurrentIndex(m_foreignTable->findText(stored.referencedTable));
        choose(m_ownFields, stored.columns);
        choose(m_referencedFields, stored.referencedColumns);
        selectRule(m_deleteRule, stored.deleteRule);
        selectRule(m_updateRule, stored.updateRule);
        break;
    case ConstraintPage::Check:
        m_checkName->setText(name);
        m_checkText->setText(stored.checkText);
        break;
    case ConstraintPage::Key:
        m_keyName->setText(name);
        (stored.primary ? m_primary : m_unique)->setChecked(true);
        choose(m_keyFields, stored.columns);
        break;
    }
    setWindowTitle(QStringLiteral("Edit Constraint [") + name + QLatin1Char(']'));
}

// With no table selected the text is empty, and the picker is given an empty table name.
void TConstraintForm::ForeignTableChange()
{
    m_referencedFields->SetTableName(m_foreignTable->currentText());
}

ConstraintPage TConstraintForm::activePage() const
{
    return ConstraintPage(m_pages->currentWidget()->property(PageTag).toInt());
}

// Fills in the fields of the active page and leaves those of the other kinds at their defaults, so
// leftovers on another tab do not reach the statements.
ConstraintEdits TConstraintForm::edits() const
{
    ConstraintEdits edits;
    edits.table = m_table;
    edits.oldName = m_oldName;
    // No control shows the index, so it is copied from the stored edits; otherwise it would be
    // lost on a rebuild and could make an untouched constraint look changed.
    edits.keptIndex = m_stored.keptIndex;
    edits.page = activePage();
    switch (edits.page) {
    case ConstraintPage::Key:
        edits.name = m_keyName->text();
        edits.primary = m_primary->isChecked();
        edits.columns = chosen(m_keyFields);
        break;
    case ConstraintPage::ForeignKey:
        edits.name = m_foreignName->text();
        edits.referencedTable = m_foreignTable->currentText();
        edits.columns = chosen(m_ownFields);
        edits.referencedColumns = chosen(m_referencedFields);
        // Index 0, NO ACTION, is passed on as an empty rule, while index 1 gives CASCADE.
        edits.deleteRule = m_deleteRule->currentIndex() > 0 ? m_deleteRule->currentText() : QString();
        edits.updateRule = m_updateRule->currentIndex() > 0 ? m_updateRule->currentText() : QString();
        break;
    case ConstraintPage::Check:
        edits.name = m_checkName->text();
        edits.checkText = m_checkText->text();
        break;
    }
    return edits;
}

bool TConstraintForm::compile()
{
    // An edit without changes counts as success and runs nothing, so OK simply closes the dialog.
    if (editing() && !ConstraintEditsChanged(m_stored, edits()))
        return true;
    model::TCompileSequence sequence = shell::MakeDatabaseSequence(m_database);
    const QString caption = BuildConstraintSteps(edits(), sequence);
    if (editing()) {
        const model::DefinitionKey key{.kind = model::ObjectKind::Constraint, .name = m_oldName, .table = m_table,
                                       .part = model::DefinitionPart::Whole};
        m_definitions.expect(sequence, key);
        // Dropped meanwhile: Overwrite adds it again as the dialog holds it, with nothing to drop.
        std::vector<model::TCompileStatement> adding = sequence.steps();
        // Works on a copy: the sequence itself keeps its drop step for the normal case. From a
        // drop followed by an add, the copy keeps just the add.
        std::erase_if(adding, [](const model::TCompileStatement& step) {
            return step.Kind == model::TCompileStatementKind::DropConstraint;
        });
        // Takes the steps as they are now, so the drop must already be erased. Passing both names
        // to one arg() call fills %1 and %2 in a single pass, so a percent sign in a name is not
        // expanded again.
        sequence.SetRecreation({.key = key, .steps = adding, .needs = model::TableKey(m_table),
                                .needsMissing = QStringLiteral("Table %1 was dropped by another connection: constraint "
                                                               "%2 cannot be added again without it. Nothing was "
                                                               "written.")
                                                    .arg(m_table, m_oldName), .replacement = {}, .refusal = {}});
    }
    return shell::RunDatabaseSequence(sequence, caption, m_database, this);
}

// The error text is worked out before the call, while compile() is handed over as a callback for
// KeyDialogOk to run. Unless that returns true, the dialog stays open with the user's input.
void TConstraintForm::OkClick()
{
    if (KeyDialogOk(ConstraintEditsError(edits()), [this] { return compile(); }))
        accept();
}

} // namespace editors
