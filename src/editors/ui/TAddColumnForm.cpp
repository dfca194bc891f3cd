/*
 * Runs one dialog in three modes: the first column of a new table, a column added to a table, and
 * the editing of a stored column. An Execute method sets the mode first, since the domain list,
 * the visible pages and the collected values depend on it. Handlers then keep pages and limits in
 * step with the chosen base, type and domain; a domain is read from the catalogue after a short
 * delay. The edits method gathers the controls into one ColumnEdits, from which both the DDL
 * preview and the compile on OK build their steps.
 */
#include "TAddColumnForm.h"

#include "DomainDialogs.h"

#include "editors/AutoIncrementTexts.h"
#include "editors/ColumnDDL.h"
#include "editors/ColumnEditSteps.h"

#include "kito/ui/MessageBoxes.h"
#include "model/CatalogueSession.h"
#include "model/FieldDefLoader.h"
#include "model/FieldTypeList.h"
#include "model/MetadataCache.h"
#include "model/TjxDatabase.h"
#include "shell/ui/DatabaseSequence.h"
#include "shell/ui/HelpContexts.h"
#include "shell/ui/TOkCancelFrame.h"
#include "sql/SharedHighlighter.h"
#include "sql/ui/TSQLMemo.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

namespace editors {

namespace {

// The memos made here share the highlighter that sql::SQLPars() returns; the parent given owns the
// memo.
sql::TSQLMemo* sqlMemo(QWidget* parent, const QString& name)
{
    auto* memo = new sql::TSQLMemo(parent, &sql::SQLPars());
    memo->setObjectName(name);
    return memo;
}

// The text as typed, line breaks and all: a line comment must not swallow what follows it.
QString typed(const sql::TSQLMemo* memo)
{
    return memo->text().trimmed();
}

// Runs a handler's work; an error reaches the user instead of the event loop.
void guarded(const std::function<void()>& work)
{
    // Catches std::exception and what derives from it. Slots call their work through this, because
    // Qt does not support exceptions thrown through its event loop.
    try {
        work();
    } catch (const std::exception& error) {
        kito::ShowErrorMsg(QString::fromUtf8(error.what()));
    }
}

// Looks the name up without regard to case and answers the charset's id from the list's record. An
// unknown name gives -1, which CharSetCChange tests for before it asks for collations.
int charsetIdOf(model::MetadataCache& cache, const QString& name)
{
    const int index = cache.characterSets().indexOf(name, Qt::CaseInsensitive);
    return index < 0 ? -1 : cache.characterSets().record(index);
}

} // namespace

// The controls are built first, because the name handlers, fillLists and the description signal
// below all use them. The dialog enters the database's window list at the very end, when it is
// complete; the destructor takes it out again.
TAddColumnForm::TAddColumnForm(model::TjxDatabase& database, QWidget* parent) : QDialog(parent), m_database(database)
{
    setObjectName(QStringLiteral("AddColumnForm"));
    buildControls();
    // Setting the database: name case, the two definitions, the lists.
    const bool upper = m_database.settings().capitalizeNames;
    // textEdited comes from typing and not from setText, so names put in by code keep their case
    // and the setText below does not call this handler again. The setting is read once, when the
    // dialog is made. setText moves the cursor to the end, hence the saved position: a letter
    // typed in the middle of a name leaves the cursor where it was.
    for (QLineEdit* edit : {m_table, m_columnName, m_generatorName})
        connect(edit, &QLineEdit::textEdited, edit, [edit, upper](const QString& text) {
            if (upper && text != text.toUpper()) {
                const int at = edit->cursorPosition();
                edit->setText(text.toUpper());
                edit->setCursorPosition(at);
            }
        });
    // Without a catalogue session the facts keep their default values, and both definitions are
    // still created, so later code can use them without a null check.
    model::FieldDefDatabase facts;
    if (model::CatalogueSession* session = m_database.catalogueSession())
        facts = model::FieldDefDatabaseOf(*session, m_database.metadataCache(),
                                          [this](const QString& name) { return formatName(name); });
    // m_column holds the column being edited as it was loaded; m_domain holds the domain last read
    // for the domain page.
    m_column = std::make_unique<model::TnoxIB_FieldDef>(facts);
    m_domain = std::make_unique<model::TnoxIB_FieldDef>(facts);
    fillLists();
    shell::SetHelpContext(this, HelpContext);
    // Saving the description has no button of its own: F2, as in the object windows.
    m_saveDescription = new QAction(QStringLiteral("Save description"), this);
    m_saveDescription->setObjectName(QStringLiteral("ObjectSaveDescA"));
    m_saveDescription->setShortcut(QKeySequence(Qt::Key_F2));
    m_saveDescription->setShortcutContext(Qt::WindowShortcut);
    addAction(m_saveDescription);
    connect(m_saveDescription, &QAction::triggered, this, [this] { guarded([this] { SaveDescription(); }); });
    // Runs for setPlainText as well as for typing, so code that loads a stored description has to
    // set m_descriptionSaved back to true afterwards.
    connect(m_description, &QPlainTextEdit::textChanged, this, [this] {
        m_descriptionSaved = false;
        updateSaveDescriptionAction();
    });
    updateSaveDescriptionAction();
    // Once the compile that asked has ended, the stored column replaces the edits.
    m_definitions.setReload([this] {
        // The zero timer runs when control is back in the event loop. With the dialog as its
        // context the call is dropped if the dialog is destroyed first.
        QTimer::singleShot(0, this, [this] {
            if (m_mode == ColumnDialogMode::EditColumn)
                ExecuteEditColumn(m_loadedTable, m_loadedColumn);
        });
    });
    m_database.AddWindow(this);
}

TAddColumnForm::~TAddColumnForm()
{
    m_database.RemoveWindow(this);
}

// A close request counts as Cancel: no question is asked about unsaved edits, and the answer is
// true every time.
bool TAddColumnForm::requestClose()
{
    reject();
    return true;
}

void TAddColumnForm::bringToFront()
{
    if (QDialog::isMinimized())
        showNormal();
    raise();
    activateWindow();
}

// Acts on object type 0 alone: the domain names are loaded again and the list rebuilt. The name to
// keep is passed for a new column; in edit mode fillDomainList does not read it, as it selects the
// column's own domain.
void TAddColumnForm::ObjectChanged(const QString& objectName, int objectType, int partCode)
{
    Q_UNUSED(objectName);
    Q_UNUSED(partCode);
    if (objectType != 0)
        return;
    guarded([this] {
        m_database.LoadObjects(model::TjxObjectType::Domain);
        fillDomainList(m_mode == ColumnDialogMode::EditColumn ? QString() : m_domainList->currentText());
    });
}

// The action needs a stored column to write to, so it is open in edit mode alone, and there just
// while the description differs from what was last loaded or saved.
void TAddColumnForm::updateSaveDescriptionAction()
{
    m_saveDescription->setEnabled(m_mode == ColumnDialogMode::EditColumn && !m_descriptionSaved);
}

// Writes the description by itself, apart from the other edits. A failed run leaves
// m_descriptionSaved false, so the action stays enabled for another try. An empty description is
// passed as a list with one empty line.
bool TAddColumnForm::SaveDescription()
{
    model::TCompileSequence sequence = shell::MakeDatabaseSequence(m_database);
    sequence.AddColumnDescription(m_table->text().trimmed(), m_columnName->text().trimmed(),
                                  m_description->toPlainText().split(QLatin1Char('\n')));
    m_definitions.expect(sequence, columnKey(model::DefinitionPart::Description));
    m_descriptionSaved = shell::RunDatabaseSequence(sequence, QStringLiteral("Save description..."), m_database, this);
    updateSaveDescriptionAction();
    return m_descriptionSaved;
}

// Built from the names the column was loaded under, not from the edit fields, so the key still
// points at the stored column after the user has typed a new name.
model::DefinitionKey TAddColumnForm::columnKey(model::DefinitionPart part) const
{
    return {.kind = model::ObjectKind::Column, .name = m_loadedColumn, .table = m_loadedTable, .part = part};
}

// True from SQL dialect 3 on, and also while there is no connection. The answer decides more than
// name case: it also picks the type list and the highest precision, 18 or 15.
bool TAddColumnForm::caseSensitiveNames() const
{
    return m_database.IsConnected() ? m_database.connection().SQLDialect() >= 3 : true;
}

// Names in the dialog's texts are written as its compile steps write them.
QString TAddColumnForm::formatName(const QString& name) const
{
    // The sequence is made just to borrow its quoter and is then thrown away.
    return shell::MakeDatabaseSequence(m_database).quoter()(name);
}

// Creates the controls, then connects them. The page builders run before the connections, because
// those use the domain, type, length and charset controls the builders make.
void TAddColumnForm::buildControls()
{
    resize(640, 480);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QFormLayout;
    m_table = new QLineEdit(this);
    m_table->setObjectName(QStringLiteral("TableE"));
    m_columnName = new QLineEdit(this);
    m_columnName->setObjectName(QStringLiteral("ColumnE"));
    m_columnName->setMaxLength(31);
    top->addRow(QStringLiteral("Table"), m_table);
    top->addRow(QStringLiteral("Column"), m_columnName);
    auto* checks = new QHBoxLayout;
    m_notNull = new QCheckBox(QStringLiteral("&Not Null "), this);
    m_notNull->setObjectName(QStringLiteral("NotNullC"));
    m_primaryKey = new QCheckBox(QStringLiteral("Primary Key"), this);
    m_primaryKey->setObjectName(QStringLiteral("PrimKeyC"));
    checks->addWidget(m_notNull);
    checks->addWidget(m_primaryKey);
    checks->addStretch();
    top->addRow(checks);
    layout->addLayout(top);

    auto* basedOn = new QGroupBox(QStringLiteral(" Field based on "), this);
    basedOn->setObjectName(QStringLiteral("BasedOnG"));
    auto* basedOnLayout = new QHBoxLayout(basedOn);
    m_basedOn = new QButtonGroup(this);
    const QStringList choices{QStringLiteral("Domain"), QStringLiteral("Standard data type"),
                              QStringLiteral("'COMPUTED BY' expression")};
    // Each button's id is its place in the list: 0 domain, 1 standard type, 2 expression.
    // BasedOnGChange tests these numbers and edits() casts them to ColumnBase, so the order cannot
    // change here alone.
    for (int i = 0; i < choices.size(); ++i) {
        auto* radio = new QRadioButton(choices.at(i), basedOn);
        radio->setObjectName(QStringLiteral("BasedOn%1").arg(i));
        m_basedOn->addButton(radio, i);
        basedOnLayout->addWidget(radio);
    }
    m_basedOn->button(0)->setChecked(true);
    layout->addWidget(basedOn);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("Pages"));
    m_domainPage = buildDomainPage();
    m_typePage = buildTypePage();
    m_arrayPage = buildArrayPage();
    // This memo is its own tab page, as are the check, computed, description and DDL texts. The
    // separate page pointers let setTabShown and tabShown treat these like the pages built from
    // several controls.
    m_default = sqlMemo(this, QStringLiteral("DefaultE"));
    m_defaultPage = m_default;
    m_check = sqlMemo(this, QStringLiteral("CheckE"));
    m_checkPage = m_check;
    m_computed = sqlMemo(this, QStringLiteral("ComputedE"));
    m_computedPage = m_computed;
    m_autoIncrementPage = buildAutoIncrementPage();
    m_description = new QPlainTextEdit(this);
    m_description->setObjectName(QStringLiteral("DescriptionE"));
    m_descriptionPage = m_description;
    m_ddl = new QPlainTextEdit(this);
    m_ddl->setObjectName(QStringLiteral("DDLE"));
    m_ddl->setReadOnly(true);
    m_ddlPage = m_ddl;
    m_pages->addTab(m_domainPage, QStringLiteral("Domain"));
    m_pages->addTab(m_typePage, QStringLiteral("Raw Data Type"));
    m_pages->addTab(m_arrayPage, QStringLiteral("Array"));
    m_pages->addTab(m_defaultPage, QStringLiteral("Default"));
    m_pages->addTab(m_checkPage, QStringLiteral("Check"));
    m_pages->addTab(m_computedPage, QStringLiteral("Computed by"));
    m_pages->addTab(m_autoIncrementPage, QStringLiteral("Autoincrement"));
    m_pages->addTab(m_descriptionPage, QStringLiteral("Description"));
    m_pages->addTab(m_ddlPage, QStringLiteral("DDL"));
    layout->addWidget(m_pages, 1);

    auto* bottom = new QHBoxLayout;
    m_ib6Support = new QCheckBox(QStringLiteral("Support IB6 syntax"), this);
    m_ib6Support->setObjectName(QStringLiteral("IB6SupportC"));
    m_buttons = new shell::TOkCancelFrame(this);
    bottom->addWidget(m_ib6Support);
    bottom->addStretch();
    bottom->addWidget(m_buttons);
    bottom->addSpacing(8);
    layout->addLayout(bottom);

    // Single shot with 400 ms: each change of the domain starts the wait again, so running through
    // ten names with the arrow keys reads just the one where the user stops.
    m_changeTimer = new QTimer(this);
    m_changeTimer->setSingleShot(true);
    m_changeTimer->setInterval(400);

    // OK compiles first; the frame's own accept is taken over.
    disconnect(m_buttons->OK(), nullptr, nullptr, nullptr);
    // Has to follow the disconnect above, which takes away every connection the button has at that
    // point.
    connect(m_buttons->OK(), &QAbstractButton::clicked, this, [this] { OkClick(); });
    // idClicked comes from a user's click, not from setChecked, so the Execute methods call
    // BasedOnGChange themselves.
    connect(m_basedOn, &QButtonGroup::idClicked, this, [this] { BasedOnGChange(); });
    connect(m_columnName, &QLineEdit::textChanged, this, [this] { ColumnEChange(); });
    // Firebird takes only NOT NULL columns into a primary key.
    connect(m_primaryKey, &QCheckBox::toggled, this, [this](bool on) {
        // Works one way: clearing the primary key leaves Not Null ticked.
        if (on)
            m_notNull->setChecked(true);
    });
    connect(m_changeTimer, &QTimer::timeout, this, [this] { guarded([this] { ChangeTimerTimer(); }); });
    connect(m_domainList, &QComboBox::currentIndexChanged, this, [this] { m_changeTimer->start(); });
    connect(m_type, &QComboBox::currentIndexChanged, this, [this] { TypeCChange(); });
    connect(m_length, &QSpinBox::editingFinished, this, [this] { LenEChange(); });
    connect(m_scale, &QSpinBox::valueChanged, this, [this] { ScaleEChange(); });
    connect(m_charset, &QComboBox::currentIndexChanged, this, [this] { guarded([this] { CharSetCChange(); }); });
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) { guarded([this, index] { PageChange(index); }); });
    // Goes into the database's settings at once, not on OK, so Cancel does not take it back. The
    // Execute methods set the box from the same setting.
    connect(m_ib6Support, &QCheckBox::toggled, this,
            [this](bool on) { m_database.settings().serverVersion6Features = on; });
}

QWidget* TAddColumnForm::buildDomainPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QGridLayout(page);
    m_domainList = new QComboBox(page);
    m_domainList->setObjectName(QStringLiteral("DomainC"));
    m_domainCollationLabel = new QLabel(QStringLiteral("Collate"), page);
    m_domainCollation = new QComboBox(page);
    m_domainCollation->setObjectName(QStringLiteral("DomCollateC"));
    m_editDomain = new QPushButton(QStringLiteral("Edit domain"), page);
    m_newDomain = new QPushButton(QStringLiteral("New domain"), page);
    m_editDomain->setObjectName(QStringLiteral("EditDomainB"));
    m_newDomain->setObjectName(QStringLiteral("NewDomainB"));
    // After a successful edit the selected name is the same and the list sends no signal, so the
    // timer is started by hand to read the changed domain.
    connect(m_editDomain, &QPushButton::clicked, this, [this] {
        guarded([this] {
            if (EditDomainDialog(m_domainList->currentText(), &m_database))
                m_changeTimer->start();
        });
    });
    connect(m_newDomain, &QPushButton::clicked, this, [this] {
        guarded([this] {
            QString created;
            if (!NewDomainDialogName(&m_database, created))
                return;
            // Rebuilds the list from the database's names, so the new domain is normally found in
            // it.
            fillDomainList();
            const int index = m_domainList->findText(created);
            // A name the rebuilt list lacks is added by hand; fillDomainList leaves out names
            // starting with RDB$ for a new column, for one. Without the entry findText would give
            // -1 and clear the selection.
            if (index < 0)
                m_domainList->addItem(created);
            m_domainList->setCurrentIndex(m_domainList->findText(created));
            m_changeTimer->start();
        });
    });
    auto* info = new QGroupBox(QStringLiteral("  Domain info  "), page);
    info->setObjectName(QStringLiteral("DomainInfoG"));
    auto* infoLayout = new QVBoxLayout(info);
    m_domainInfo = new QPlainTextEdit(info);
    m_domainInfo->setObjectName(QStringLiteral("DomainInfoM"));
    m_domainInfo->setReadOnly(true);
    infoLayout->addWidget(m_domainInfo);
    layout->addWidget(m_domainList, 0, 0);
    layout->addWidget(m_domainCollationLabel, 0, 1);
    layout->addWidget(m_domainCollation, 0, 2);
    layout->addWidget(m_editDomain, 0, 3);
    layout->addWidget(m_newDomain, 0, 4);
    layout->addWidget(info, 1, 0, 1, 5);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(2, 1);
    m_domainList->setMinimumWidth(200);
    // Collation, info and the edit button start hidden; ChangeTimerTimer and ApplyDomainSettings
    // bring them out once the selection has been looked at.
    m_domainCollationLabel->hide();
    m_domainCollation->hide();
    info->hide();
    m_editDomain->hide();
    return page;
}

// Two number boxes serve several types. The labels and ranges set here are starting values, which
// TypeCChange replaces to fit the chosen type: length, precision or segment size in one, scale or
// subtype in the other.
QWidget* TAddColumnForm::buildTypePage()
{
    auto* page = new QWidget(this);
    auto* layout = new QGridLayout(page);
    m_type = new QComboBox(page);
    m_type->setObjectName(QStringLiteral("TypeC"));
    m_lengthLabel = new QLabel(QStringLiteral("Length"), page);
    m_length = new QSpinBox(page);
    m_length->setObjectName(QStringLiteral("LenE"));
    m_length->setRange(1, 32767);
    m_length->setValue(1);
    m_scaleLabel = new QLabel(QStringLiteral("Scale"), page);
    m_scale = new QSpinBox(page);
    m_scale->setObjectName(QStringLiteral("ScaleE"));
    m_scale->setRange(0, 15);
    m_scale->setValue(2);
    m_subTypeText = new QLabel(page);
    m_charsetLabel = new QLabel(QStringLiteral("CharSet"), page);
    m_charset = new QComboBox(page);
    m_charset->setObjectName(QStringLiteral("CharSetC"));
    m_collationLabel = new QLabel(QStringLiteral("Collate"), page);
    m_collation = new QComboBox(page);
    m_collation->setObjectName(QStringLiteral("CollateC"));
    layout->addWidget(new QLabel(QStringLiteral("Type"), page), 0, 0);
    layout->addWidget(m_type, 0, 1);
    layout->addWidget(m_lengthLabel, 1, 0);
    layout->addWidget(m_length, 1, 1);
    layout->addWidget(m_scaleLabel, 2, 0);
    layout->addWidget(m_scale, 2, 1);
    layout->addWidget(m_subTypeText, 2, 2);
    layout->addWidget(m_charsetLabel, 3, 0);
    layout->addWidget(m_charset, 3, 1);
    layout->addWidget(m_collationLabel, 4, 0);
    layout->addWidget(m_collation, 4, 1);
    layout->setRowStretch(5, 1);
    layout->setColumnStretch(3, 1);
    // Nothing but the type list until a type is chosen.
    for (QWidget* widget : std::initializer_list<QWidget*>{m_lengthLabel, m_length, m_scaleLabel, m_scale,
                                                            m_subTypeText, m_charsetLabel, m_charset,
                                                            m_collationLabel, m_collation})
        widget->hide();
    return page;
}

// The table's cells cannot be edited in place. The two number boxes edit the selected row and
// write each change back into its cells, so the cells hold the bounds that edits() reads.
QWidget* TAddColumnForm::buildArrayPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QGridLayout(page);
    m_dimensions = new QTableWidget(0, 2, page);
    m_dimensions->setObjectName(QStringLiteral("DimensionsL"));
    m_dimensions->setHorizontalHeaderLabels({QStringLiteral("Lower Bound"), QStringLiteral("Upper Bound")});
    m_dimensions->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_dimensions->setSelectionMode(QAbstractItemView::SingleSelection);
    m_dimensions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_dimensions->verticalHeader()->hide();
    m_lower = new QSpinBox(page);
    m_lower->setObjectName(QStringLiteral("LowerE"));
    m_upper = new QSpinBox(page);
    m_upper->setObjectName(QStringLiteral("UpperE"));
    m_lower->hide();
    m_upper->hide();
    auto* add = new QPushButton(QStringLiteral("Add Dimension"), page);
    add->setObjectName(QStringLiteral("AddDimB"));
    auto* remove = new QPushButton(QStringLiteral("Delete Dimension"), page);
    remove->setObjectName(QStringLiteral("DelDimB"));
    layout->addWidget(m_dimensions, 0, 0, 4, 1);
    layout->addWidget(m_lower, 0, 1);
    layout->addWidget(m_upper, 1, 1);
    layout->addWidget(add, 2, 1);
    layout->addWidget(remove, 3, 1);
    connect(add, &QPushButton::clicked, this, [this] { AddDimension(); });
    // Without a current row nothing is removed. The refresh then loads the row that has become
    // current, or hides the boxes when none is left.
    connect(remove, &QPushButton::clicked, this, [this] {
        if (m_dimensions->currentRow() >= 0)
            m_dimensions->removeRow(m_dimensions->currentRow());
        ArraySelectionChange();
    });
    connect(m_dimensions, &QTableWidget::itemSelectionChanged, this, [this] { ArraySelectionChange(); });
    // Together with the upper box's handler this keeps the upper bound at least 1 above the lower.
    // From 0 and 1, raising the upper to 10 lets the lower go up to 9; setting the lower to 3 then
    // keeps the upper at 4 or more.
    connect(m_lower, &QSpinBox::valueChanged, this, [this](int value) {
        const int row = m_dimensions->currentRow();
        if (row < 0)
            return;
        m_upper->setMinimum(value + 1);
        m_dimensions->item(row, 0)->setText(QString::number(value));
    });
    connect(m_upper, &QSpinBox::valueChanged, this, [this](int value) {
        const int row = m_dimensions->currentRow();
        if (row < 0)
            return;
        m_lower->setMaximum(value - 1);
        m_dimensions->item(row, 1)->setText(QString::number(value));
    });
    return page;
}

// The three parts each hang on a check box and start hidden. Ticking a box fills its name or text
// from templates; unticking hides it but keeps what it holds.
QWidget* TAddColumnForm::buildAutoIncrementPage()
{
    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("AutoIncPages"));
    auto* generator = new QWidget(pages);
    auto* generatorLayout = new QFormLayout(generator);
    m_createGenerator = new QCheckBox(QStringLiteral("Create &generator"), generator);
    m_createGenerator->setObjectName(QStringLiteral("cbGenerator"));
    m_generatorName = new QLineEdit(generator);
    m_generatorName->setObjectName(QStringLiteral("GeneratorE"));
    m_initialValue = new QSpinBox(generator);
    m_initialValue->setObjectName(QStringLiteral("InitialValueE"));
    // The range of a 32-bit int less its lowest value, -2147483648.
    m_initialValue->setRange(-2147483647, 2147483647);
    generatorLayout->addRow(m_createGenerator);
    generatorLayout->addRow(QStringLiteral("Generator name"), m_generatorName);
    generatorLayout->addRow(QStringLiteral("Initial value"), m_initialValue);
    // setRowVisible hides the row's label along with its field; hiding the field alone could leave
    // the label standing.
    generatorLayout->setRowVisible(m_generatorName, false);
    generatorLayout->setRowVisible(m_initialValue, false);
    auto* trigger = new QWidget(pages);
    auto* triggerLayout = new QVBoxLayout(trigger);
    m_createTrigger = new QCheckBox(QStringLiteral("Create &trigger"), trigger);
    m_createTrigger->setObjectName(QStringLiteral("cbTrigger"));
    m_trigger = sqlMemo(trigger, QStringLiteral("TriggerE"));
    m_trigger->setVisible(false);
    triggerLayout->addWidget(m_createTrigger);
    // Stretch 100 against the 1 below gives the text nearly all the height once it is shown.
    triggerLayout->addWidget(m_trigger, 100);
    // Keeps the check box at the top while the text is hidden.
    triggerLayout->addStretch(1);
    auto* procedure = new QWidget(pages);
    auto* procedureLayout = new QVBoxLayout(procedure);
    m_createProcedure = new QCheckBox(QStringLiteral("Create &procedure wrapper"), procedure);
    m_createProcedure->setObjectName(QStringLiteral("cbProc"));
    m_procedure = sqlMemo(procedure, QStringLiteral("ProcedureE"));
    m_procedure->setVisible(false);
    procedureLayout->addWidget(m_createProcedure);
    procedureLayout->addWidget(m_procedure, 100);
    // Keeps the check box at the top while the text is hidden.
    procedureLayout->addStretch(1);
    pages->addTab(generator, QStringLiteral("Generator"));
    pages->addTab(trigger, QStringLiteral("Trigger"));
    pages->addTab(procedure, QStringLiteral("Procedure wrapper"));
    connect(m_createGenerator, &QCheckBox::toggled, this, [this] { guarded([this] { GeneratorChange(); }); });
    connect(m_createTrigger, &QCheckBox::toggled, this, [this] { guarded([this] { TriggerChange(); }); });
    connect(m_createProcedure, &QCheckBox::toggled, this, [this] { guarded([this] { ProcedureChange(); }); });
    return pages;
}

// Fills the lists that do not depend on a chosen domain. The blockers keep the half-filled lists
// from running TypeCChange and CharSetCChange. Each type's code travels as item data, which
// chosenTypeCode reads back.
void TAddColumnForm::fillLists()
{
    const QSignalBlocker blockType(m_type);
    m_type->clear();
    for (const model::FieldTypeChoice& choice : model::FillFieldTypeList(caseSensitiveNames()))
        m_type->addItem(choice.text, choice.code);
    // No type is chosen at the start; addItem would otherwise leave the first one selected.
    m_type->setCurrentIndex(-1);
    const QSignalBlocker blockCharset(m_charset);
    m_charset->clear();
    // When there are charsets, a blank entry goes in at index 0 and means that none was chosen;
    // edits() therefore takes a charset from index 1 on.
    const QStringList charsets = m_database.metadataCache().characterSets().names();
    if (!charsets.isEmpty())
        m_charset->addItem(QString());
    m_charset->addItems(charsets);
    m_collation->clear();
    m_collation->addItem(QString());
    m_domainCollation->clear();
    m_domainCollation->addItem(QString());
}

// The list has two layouts, and every test of its index depends on the mode. For a new column
// index 0 is a blank entry that means no domain, and a real domain starts at 1. In edit mode there
// is no blank entry, so index 0 is a domain too. That is why the code elsewhere tests for above 0
// in one case and for 0 or more in the other.
void TAddColumnForm::fillDomainList(const QString& keep)
{
    const QSignalBlocker block(m_domainList);
    m_domainList->clear();
    QStringList domains;
    for (const QString& name : m_database.GetObjectList(model::TjxObjectType::Domain).names()) {
        // RDB$ is the prefix of Firebird's own names, including the domains it makes for columns
        // of a plain type. They are offered in edit mode, where the column may itself rest on one.
        if (m_mode == ColumnDialogMode::EditColumn || !name.startsWith(QLatin1String("RDB$")))
            domains << name;
    }
    if (m_mode == ColumnDialogMode::EditColumn) {
        // The column's own domain is added when the names lack it, so that indexOf below finds it.
        const QString own = m_column->loaded().sourceName;
        if (!domains.contains(own))
            domains << own;
        m_domainList->addItems(domains);
        m_domainList->setCurrentIndex(int(domains.indexOf(own)));
        // The blocker above swallowed the list's signal, so reading the domain has to be started
        // here.
        m_changeTimer->start();
        return;
    }
    m_domainList->addItem(QString());
    m_domainList->addItems(domains);
    // findText gives -1 for a name that is gone, and the selection falls back to the blank entry
    // at 0. A name that is still there needs no new read.
    const int kept = keep.isEmpty() ? 0 : m_domainList->findText(keep);
    m_domainList->setCurrentIndex(std::max(0, kept));
    // A chosen domain that went away leaves the column on its own type.
    if (!keep.isEmpty() && kept < 0)
        m_changeTimer->start();
}

// Starts the dialog for a table's first column, where the expression choice is not offered. Both
// names are filled in, and the column name's signal enables OK.
void TAddColumnForm::ExecuteNewTable()
{
    m_mode = ColumnDialogMode::NewTable;
    m_basedOn->button(2)->hide();
    setWindowTitle(QStringLiteral("Create Table"));
    m_table->setText(QStringLiteral("Table1"));
    m_columnName->setText(QStringLiteral("FIELD1"));
    m_ib6Support->setChecked(m_database.settings().serverVersion6Features);
    fillDomainList();
    BasedOnGChange();
    m_table->setFocus();
}

// Starts the dialog for one more column of an existing table, whose name is fixed.
void TAddColumnForm::ExecuteAddColumn(const QString& table)
{
    m_mode = ColumnDialogMode::AddColumn;
    setWindowTitle(QStringLiteral("Add Column"));
    m_table->setText(table);
    m_table->setEnabled(false);
    m_ib6Support->setChecked(m_database.settings().serverVersion6Features);
    fillDomainList();
    BasedOnGChange();
    // The name is still empty and has sent no signal, so OK is disabled by this call.
    ColumnEChange();
    m_columnName->setFocus();
}

// Loads a stored column into the controls. It runs when the dialog opens and again when a reload
// is asked for, so it has to set controls that already hold older values. Without a session, or
// when the load fails, it shows the error and answers false.
bool TAddColumnForm::ExecuteEditColumn(const QString& table, const QString& column)
{
    m_mode = ColumnDialogMode::EditColumn;
    setWindowTitle(QStringLiteral("Edit field ") + column);
    m_table->setText(table);
    m_table->setEnabled(false);
    m_columnName->setText(column);
    model::CatalogueSession* session = m_database.catalogueSession();
    if (!session) {
        kito::ShowErrorMsg(QStringLiteral("The database is not connected."));
        return false;
    }
    // Set before the two notes below, because columnKey builds its key from these names.
    m_loadedTable = table;
    m_loadedColumn = column;
    m_definitions.note(session, columnKey(model::DefinitionPart::Whole));
    m_definitions.note(session, columnKey(model::DefinitionPart::Description));
    model::FieldDefLoader loader(*session);
    if (!loader.LoadColumn(*m_column, column, table)) {
        kito::ShowErrorMsg(loader.lastError());
        return false;
    }
    const model::FieldValues& loaded = m_column->loaded();
    // The loaded sizes, so that a switch to a standard type starts from the column's own.
    const int code = m_column->GetTypeListCode();
    const bool numeric = code == 11 || code == 12;
    // The first box takes the segment size for code 10, the precision for 11 and 12, and the
    // character length for the rest.
    m_length->setValue(code == 10 ? loaded.segmentLength : numeric ? loaded.precision : loaded.characterLength);
    // Firebird stores a decimal scale as a negative number, so a column with two decimals loads -2
    // and shows 2. Code 10 puts its subtype here, and other types leave the box as it is.
    m_scale->setValue(code == 10 ? loaded.subType : numeric ? -loaded.scale : m_scale->value());
    m_type->setCurrentIndex(m_type->findData(code));
    // Called directly as well, since selecting the type sends no signal when the same type was
    // already selected, as it can be on a reload.
    TypeCChange();
    // A charset missing from the list selects the blank entry at index 0.
    if (const QString charset = m_database.metadataCache().GetCharsetName(loaded.charsetId); !charset.isEmpty())
        m_charset->setCurrentIndex(std::max(0, m_charset->findText(charset)));
    // Default and check are shown for reading; edits() leaves both out in this mode.
    m_default->setText(loaded.defaultValue);
    m_default->setReadOnly(true);
    m_description->setPlainText(loaded.description);
    // Has to follow setPlainText, whose signal has just marked the description as unsaved.
    m_descriptionSaved = true;
    updateSaveDescriptionAction();
    m_computed->setText(loaded.computedSource);
    // A computed column's expression is what the user edits; it is altered in place.
    const bool computed = !loaded.computedSource.isEmpty();
    m_computed->setReadOnly(!computed);
    m_check->setText(loaded.check);
    m_check->setReadOnly(true);
    m_notNull->setChecked(loaded.notNull);
    // Firebird 3 alters a column with ALTER TABLE whatever the registration says: the base and
    // the name stay open, the box only keeps the registration's flag.
    m_basedOn->button(2)->setEnabled(computed);
    if (computed)
        m_basedOn->button(2)->setChecked(true);
    // Below dialect 3 the name is locked.
    m_columnName->setEnabled(caseSensitiveNames());
    m_ib6Support->setChecked(m_database.settings().serverVersion6Features);
    // Comes after the load, as it selects the domain in the loaded definition. It also starts the
    // timer, which reads that domain and then applies its settings.
    fillDomainList();
    BasedOnGChange();
    return true;
}

// Tabs are found by their page, not by a fixed index. A hidden tab stays in place with its
// contents, so whoever reads a page has to ask tabShown whether it applies.
void TAddColumnForm::setTabShown(QWidget* page, bool shown)
{
    m_pages->setTabVisible(m_pages->indexOf(page), shown);
}

bool TAddColumnForm::tabShown(QWidget* page) const
{
    return m_pages->isTabVisible(m_pages->indexOf(page));
}

// Answers 0 while no type is chosen, and TypeCChange stops on that value.
int TAddColumnForm::chosenTypeCode() const
{
    return m_type->currentIndex() < 0 ? 0 : m_type->currentData().toInt();
}

// Shows the pages that fit the chosen base, then lets TypeCChange or ApplyDomainSettings narrow
// the choice. These have to come last, since they may hide the array or autoincrement page that
// was shown here.
void TAddColumnForm::BasedOnGChange()
{
    const int choice = m_basedOn->checkedId();
    setTabShown(m_domainPage, choice == 0);
    setTabShown(m_typePage, choice == 1);
    setTabShown(m_arrayPage, choice == 1);
    setTabShown(m_defaultPage, choice != 2);
    setTabShown(m_checkPage, choice != 2);
    setTabShown(m_autoIncrementPage, choice != 2);
    setTabShown(m_computedPage, choice == 2);
    // Picks the page after the visibility is set, so the current tab is one that the chosen base
    // shows.
    m_pages->setCurrentWidget(choice == 0 ? m_domainPage : choice == 1 ? m_typePage : m_computedPage);
    if (choice == 1)
        TypeCChange();
    else if (choice == 0)
        ApplyDomainSettings();
}

// Fits the type page to the chosen type: which boxes are seen, what they are called and what they
// accept. The domain page's state counts too, through the selected domain.
void TAddColumnForm::TypeCChange()
{
    const int code = chosenTypeCode();
    if (code == 0)
        return;
    const bool standard = m_basedOn->checkedId() == 1;
    // Array bounds need the standard type base, a code other than 10 and, for a new column, no
    // domain left selected on the domain page.
    setTabShown(m_arrayPage, standard && code != 10 && m_domainList->currentIndex() <= 0);
    setTabShown(m_autoIncrementPage, TypeCodeAllowsAutoIncrement(code));
    const bool hasLength = TypeCodeHasLength(code);
    m_lengthLabel->setVisible(hasLength);
    m_length->setVisible(hasLength);
    m_scaleLabel->setVisible(TypeCodeHasScale(code));
    m_scale->setVisible(TypeCodeHasScale(code));
    m_subTypeText->setVisible(code == 10);
    // setRange also pulls the present value into the new limits: a length of 200 becomes 18 when
    // the next type allows a precision of 1 to 18.
    if (code == 6 || code == 9) {
        m_lengthLabel->setText(QStringLiteral("Length"));
        m_length->setRange(1, 32767);
    } else if (code == 10) {
        m_lengthLabel->setText(QStringLiteral("Segment size"));
        m_scaleLabel->setText(QStringLiteral("Subtype"));
        m_length->setRange(1, 65535);
        m_scale->setRange(-32768, 32767);
    } else if (code == 11 || code == 12) {
        m_lengthLabel->setText(QStringLiteral("Precision"));
        m_scaleLabel->setText(QStringLiteral("Scale"));
        const int maximum = caseSensitiveNames() ? 18 : 15;
        m_length->setRange(1, maximum);
        m_scale->setRange(0, maximum);
        // After both ranges have changed, the scale may still be above the precision; this brings
        // it down.
        LenEChange();
    }
    const bool charset = TypeCodeHasCharset(code);
    m_charsetLabel->setVisible(charset);
    m_charset->setVisible(charset);
    // Collation can be chosen for a new column, not for a stored one.
    const bool collation = TypeCodeHasCollation(code) && m_mode != ColumnDialogMode::EditColumn;
    m_collationLabel->setVisible(collation);
    m_collation->setVisible(collation);
    // The subtype's name is refreshed here because changing the type alone need not change the
    // box's value, and then no signal comes.
    ScaleEChange();
}

// Runs when the user leaves the precision, not at every digit: typing "15" over "9" passes
// through 1, which must not cut the scale on its way.
void TAddColumnForm::LenEChange()
{
    const int code = chosenTypeCode();
    // With precision 5 and scale 8 the scale becomes 5. The test of the code matters: for code 10
    // the same boxes hold segment size and subtype, which have no such relation.
    if ((code == 11 || code == 12) && m_scale->value() > m_length->value())
        m_scale->setValue(m_length->value());
}

// Names the subtype for code 10 and leaves other types alone. Negative numbers fall under User
// defined, as does everything from 2 up.
void TAddColumnForm::ScaleEChange()
{
    if (chosenTypeCode() != 10)
        return;
    const int subType = m_scale->value();
    m_subTypeText->setText(subType == 0   ? QStringLiteral("Binary")
                           : subType == 1 ? QStringLiteral("Text")
                                          : QStringLiteral("User defined"));
}

// Rebuilds the collations for the chosen charset. The old ones go first, as they belong to another
// charset; a charset that is not found leaves just the blank entry.
void TAddColumnForm::CharSetCChange()
{
    m_collation->clear();
    m_collation->addItem(QString());
    const int id = charsetIdOf(m_database.metadataCache(), m_charset->currentText());
    if (id < 0)
        return;
    model::TjxCodeList collations;
    m_database.metadataCache().GetCollationsOfCharset(id, collations);
    m_collation->addItems(collations.names());
    // Nothing is preselected. Both -1 and the blank entry at 0 count as no collation, as edits()
    // takes one from index 1 on.
    m_collation->setCurrentIndex(-1);
}

// Reads the selected domain and describes it in the info box. It runs when the timer ends, not
// with each change of the list.
void TAddColumnForm::ChangeTimerTimer()
{
    m_changeTimer->stop();
    QWidget* info = m_domainInfo->parentWidget();
    const bool chosen = m_mode == ColumnDialogMode::EditColumn ? m_domainList->currentIndex() >= 0
                                                               : m_domainList->currentIndex() > 0;
    if (chosen) {
        m_editDomain->show();
        model::CatalogueSession* session = m_database.catalogueSession();
        if (session && model::FieldDefLoader(*session).LoadDomain(*m_domain, m_domainList->currentText())) {
            const model::FieldValues& d = m_domain->current();
            // The first line joins type, array bounds and charset; each further clause gets its
            // own line and is left out when the domain has none.
            QStringList lines{m_domain->GetTypeText() + m_domain->GetDimensions().GetText()
                              + m_domain->charsetClause()};
            if (!d.computedSource.isEmpty())
                lines << QStringLiteral("COMPUTED BY ") + d.computedSource;
            if (!d.defaultValue.isEmpty())
                lines << QStringLiteral("DEFAULT ") + d.defaultValue;
            if (d.notNull)
                lines << QStringLiteral("NOT NULL");
            if (!d.check.isEmpty())
                lines << QStringLiteral("CHECK (") + d.check + QLatin1Char(')');
            m_domainInfo->setPlainText(lines.join(QLatin1Char('\n')));
        }
        info->show();
    } else {
        m_editDomain->setVisible(m_mode != ColumnDialogMode::EditColumn);
        info->setVisible(m_mode != ColumnDialogMode::EditColumn);
        m_domainInfo->clear();
        // Without a domain the chosen type decides again which pages are shown.
        TypeCChange();
    }
    // Comes after the load because it reads its values from m_domain.
    ApplyDomainSettings();
}

// Carries the domain held in m_domain over to the rest of the dialog: autoincrement page, Not Null
// box and collations. With another base, or with no domain selected, it changes nothing.
void TAddColumnForm::ApplyDomainSettings()
{
    if (m_basedOn->checkedId() != 0)
        return;
    const bool chosen = m_mode == ColumnDialogMode::EditColumn ? m_domainList->currentIndex() >= 0
                                                               : m_domainList->currentIndex() > 0;
    if (!chosen)
        return;
    const model::FieldValues& d = m_domain->current();
    // Code 16 counts only at scale 0: with a scale of -2 it holds decimals. A domain with array
    // bounds is not offered autoincrement, whatever its type.
    const bool integer = (d.fieldType == 7 || d.fieldType == 8 || (d.fieldType == 16 && d.scale == 0));
    setTabShown(m_autoIncrementPage, integer && m_domain->dimensionCount() == 0);
    // The box follows the domain. In edit mode a column stored as NOT NULL stays ticked even when
    // the domain allows nulls.
    m_notNull->setChecked(d.notNull
                          || (m_mode == ColumnDialogMode::EditColumn && m_column->loaded().notNull));
    const bool charset = d.charsetId >= 0 && d.fieldType != 261;
    // In edit mode the collations are filled in but kept hidden, and edits() takes none from a
    // hidden list.
    const bool shown = charset && m_mode != ColumnDialogMode::EditColumn;
    m_domainCollation->clear();
    m_domainCollation->addItem(QString());
    if (charset) {
        model::TjxCodeList collations;
        m_database.metadataCache().GetCollationsOfCharset(d.charsetId, collations);
        m_domainCollation->addItems(collations.names());
    }
    m_domainCollationLabel->setVisible(shown);
    m_domainCollation->setVisible(shown);
}

// A name made of blanks counts as empty and keeps OK disabled.
void TAddColumnForm::ColumnEChange()
{
    m_buttons->OK()->setEnabled(!m_columnName->text().trimmed().isEmpty());
}

// Suggests a generator name when the box is ticked. The name is worked out at that moment:
// changing the column name later does not alter it, and ticking the box again writes over what the
// user typed.
void TAddColumnForm::GeneratorChange()
{
    const bool on = m_createGenerator->isChecked();
    if (auto* rows = qobject_cast<QFormLayout*>(m_generatorName->parentWidget()->layout())) {
        rows->setRowVisible(m_generatorName, on);
        rows->setRowVisible(m_initialValue, on);
    }
    if (!on)
        return;
    const QString name = NameFromTemplate(CurrentAutoIncrementTemplates().generatorName, m_table->text(),
                                          m_columnName->text());
    // The template's name is checked against the generators in the database's list, so the
    // suggestion does not repeat one of them.
    m_generatorName->setText(
        UniqueObjectName(name, m_database.GetObjectList(model::TjxObjectType::Generator).names()));
}

// Writes the trigger's text from the templates and the names as they stand when the box is ticked.
// The generator name is copied into the text, so a generator renamed afterwards has to be changed
// there too, or the box ticked anew.
void TAddColumnForm::TriggerChange()
{
    m_trigger->setVisible(m_createTrigger->isChecked());
    if (!m_createTrigger->isChecked())
        return;
    const AutoIncrementTemplates templates = CurrentAutoIncrementTemplates();
    const QString name = UniqueObjectName(
        NameFromTemplate(templates.triggerName, m_table->text().trimmed(), m_columnName->text().trimmed()),
        m_database.GetObjectList(model::TjxObjectType::Trigger).names());
    m_trigger->setText(AutoIncrementTriggerText(templates, name, m_table->text(), m_columnName->text(),
                                                m_generatorName->text(),
                                                [this](const QString& n) { return formatName(n); }));
}

// Works like TriggerChange, with a name checked against the procedures. The table and column shape
// the procedure's name, while its text is given the generator.
void TAddColumnForm::ProcedureChange()
{
    m_procedure->setVisible(m_createProcedure->isChecked());
    if (!m_createProcedure->isChecked())
        return;
    const AutoIncrementTemplates templates = CurrentAutoIncrementTemplates();
    const QString name = UniqueObjectName(
        NameFromTemplate(templates.procedureName, m_table->text(), m_columnName->text()),
        m_database.GetObjectList(model::TjxObjectType::Procedure).names());
    m_procedure->setText(AutoIncrementProcedureText(templates, name, m_generatorName->text(),
                                                    [this](const QString& n) { return formatName(n); }));
}

// A new dimension starts as 0 to 1, the narrowest pair the two boxes allow. The cells are filled
// before the row is selected, because ArraySelectionChange reads them.
void TAddColumnForm::AddDimension()
{
    const int row = m_dimensions->rowCount();
    m_dimensions->insertRow(row);
    m_dimensions->setItem(row, 0, new QTableWidgetItem(QStringLiteral("0")));
    m_dimensions->setItem(row, 1, new QTableWidgetItem(QStringLiteral("1")));
    m_dimensions->selectRow(row);
    ArraySelectionChange();
}

void TAddColumnForm::ArraySelectionChange()
{
    const int row = m_dimensions->currentRow();
    // A row can exist before its cells do, as between insertRow and setItem, so the cell is
    // checked as well as the row.
    const bool selected = row >= 0 && m_dimensions->item(row, 0);
    m_lower->setVisible(selected);
    m_upper->setVisible(selected);
    if (!selected)
        return;
    // Blocked so that loading a row does not write half-loaded values back into its cells or move
    // the other box's limit.
    const QSignalBlocker blockLower(m_lower);
    const QSignalBlocker blockUpper(m_upper);
    // Opened wide first, because the limits of the row shown before still apply. After a row of 0
    // to 1 the lower box stops at 0, and a row of 5 to 9 would load as 0. The limits are then set
    // from the new pair: lower at most 8, upper at least 6.
    m_lower->setRange(0, 1000000);
    m_upper->setRange(0, 1000000);
    m_lower->setValue(m_dimensions->item(row, 0)->text().toInt());
    m_upper->setValue(m_dimensions->item(row, 1)->text().toInt());
    m_lower->setMaximum(m_upper->value() - 1);
    m_upper->setMinimum(m_lower->value() + 1);
}

// The DDL text is built each time its tab is opened, not with each edit.
void TAddColumnForm::PageChange(int index)
{
    if (m_pages->widget(index) == m_ddlPage)
        m_ddl->setPlainText(previewText());
}

// Takes a snapshot of the controls. Values on pages that do not apply are left out or marked as
// not offered, because hidden controls keep what was entered earlier.
ColumnEdits TAddColumnForm::edits() const
{
    ColumnEdits e;
    e.mode = m_mode;
    e.table = m_table->text().trimmed();
    e.column = m_columnName->text().trimmed();
    // With no button checked the id is -1, which is raised to 0, the domain base.
    e.base = ColumnBase(std::max(0, m_basedOn->checkedId()));
    if (m_mode == ColumnDialogMode::EditColumn || m_domainList->currentIndex() > 0)
        e.domain = m_domainList->currentText().trimmed();
    // isVisible is false while another tab is in front. isVisibleTo asks whether the list would
    // show if its page did, so a collation still counts when the user presses OK from the DDL tab.
    if (m_domainCollation->isVisible() || m_domainCollation->isVisibleTo(m_domainPage))
        e.domainCollation = m_domainCollation->currentText();
    e.typeCode = chosenTypeCode();
    e.length = m_length->value();
    e.scale = m_scale->value();
    if (m_charset->currentIndex() > 0)
        e.charset = m_charset->currentText();
    if (m_collation->currentIndex() > 0)
        e.collation = m_collation->currentText();
    // Dimensions entered before the Array tab was hidden stay in the table and are not taken over.
    if (tabShown(m_arrayPage)) {
        for (int row = 0; row < m_dimensions->rowCount(); ++row)
            e.dimensions << ArrayBounds{m_dimensions->item(row, 0)->text().toInt(),
                                        m_dimensions->item(row, 1)->text().toInt()};
    }
    if (m_mode != ColumnDialogMode::EditColumn) {
        e.defaultValue = typed(m_default);
        e.check = typed(m_check);
    }
    e.computedBy = typed(m_computed);
    e.notNull = m_notNull->isChecked();
    e.primaryKey = m_primaryKey->isChecked();
    e.description = m_description->toPlainText();
    // The boxes on this page may still be ticked after it was hidden, so the flag goes along with
    // them.
    e.autoIncrementOffered = tabShown(m_autoIncrementPage);
    e.createGenerator = m_createGenerator->isChecked();
    e.generator = m_generatorName->text();
    e.initialValue = m_initialValue->value();
    e.createTrigger = m_createTrigger->isChecked();
    e.triggerText = m_trigger->text();
    e.createProcedure = m_createProcedure->isChecked();
    e.procedureText = m_procedure->text();
    return e;
}

// Builds the steps as the compile does but runs nothing and asks nothing. An input that is refused
// shows its message in place of the SQL.
QString TAddColumnForm::previewText() const
{
    model::TCompileSequence sequence = shell::MakeDatabaseSequence(m_database);
    const ColumnEdits e = edits();
    if (m_mode == ColumnDialogMode::EditColumn) {
        // Works on a copy, so opening the preview leaves the loaded definition as it is.
        model::TnoxIB_FieldDef edited = *m_column;
        const QString refusal = ApplyColumnEdits(edited, e, [this](const QString& name) {
            return charsetIdOf(m_database.metadataCache(), name);
        });
        if (!refusal.isEmpty())
            return refusal;
        AddEditedColumnSteps(edited, e, sequence);
    } else {
        if (const QString error = ColumnTypeError(e); !error.isEmpty())
            return error;
        AddNewColumnSteps(e, sequence, caseSensitiveNames());
    }
    QStringList texts;
    for (const model::TCompileStatement& step : sequence.steps())
        texts << step.SQLText;
    // The separator stands between statements, so the last one has no semicolon from here.
    return texts.join(QStringLiteral(";\n\n"));
}

// Checks the type, builds the steps and runs them. The answer is false when the check or the run
// fails, and the dialog then stays open.
bool TAddColumnForm::compileNewColumn()
{
    const ColumnEdits e = edits();
    if (const QString error = ColumnTypeError(e); !error.isEmpty()) {
        kito::ShowErrorMsg(error);
        return false;
    }
    model::TCompileSequence sequence = shell::MakeDatabaseSequence(m_database);
    // The table is read only when its rows matter: a new table has none to read.
    model::CatalogueSession* session = m_database.catalogueSession();
    // Tested from left to right: the rows are looked up just when the edits call for it and there
    // is a session. Without a session the flag is false.
    m_notNullWaits = NotNullWaitsForFill(e, true) && session
                     && TableHasRows(*session, e.table, [this](const QString& n) { return formatName(n); });
    const QString caption = AddNewColumnSteps(e, sequence, caseSensitiveNames(), m_notNullWaits);
    return shell::RunDatabaseSequence(sequence, caption, m_database, this);
}

// Goes from refusals to questions to steps: edits that cannot be applied are reported first, then
// the user confirms a charset or type change, and the sequence is built and run last. Every early
// return leaves the database as it was.
bool TAddColumnForm::compileEditedColumn()
{
    const ColumnEdits e = edits();
    // The edits go into a copy. After a failed run or a No, m_column still describes the stored
    // column, so the next OK compares against the right state.
    model::TnoxIB_FieldDef edited = *m_column;
    const QString refusal = ApplyColumnEdits(edited, e, [this](const QString& name) {
        return charsetIdOf(m_database.metadataCache(), name);
    });
    if (!refusal.isEmpty()) {
        kito::ShowErrorMsg(refusal);
        return false;
    }
    if (const QString question = NoneCharsetQuestion(edited, e.charset);
        !question.isEmpty() && !kito::AskYesNo(question))
        return false;
    model::CatalogueSession* session = m_database.catalogueSession();
    // A switch to another domain changes the column's type to the domain's.
    model::TnoxIB_FieldDef typed = edited;
    // The domain is read when its name differs from the loaded one. The result serves the question
    // below; the steps are still built from edited.
    if (session && e.base == ColumnBase::Domain && edited.current().sourceName != m_column->loaded().sourceName
        && model::FieldDefLoader(*session).LoadDomain(*m_domain, edited.current().sourceName))
        typed = WithDomainType(edited, m_domain->current());
    if (!TypeChangeEffect(typed).isEmpty()) {
        const auto format = [this](const QString& n) { return formatName(n); };
        // A column without values has nothing to lose, so the user is asked only when it holds
        // some.
        if (session && ColumnHoldsValues(*session, e.table, m_column->loaded().name, format)
            && !kito::AskYesNo(TypeChangeQuestion(QStringLiteral("Column ") + m_column->loaded().name, typed)))
            return false;
    }
    model::TCompileSequence sequence = shell::MakeDatabaseSequence(m_database);
    const QString caption = AddEditedColumnSteps(edited, e, sequence);
    // The sequence is told which stored definition it is about to change, under the loaded names.
    // The description has a key of its own and joins in just when a step writes it.
    m_definitions.expect(sequence, columnKey(model::DefinitionPart::Whole));
    if (sequence.HasStep(model::TCompileStatementKind::ColumnDescription))
        m_definitions.expect(sequence, columnKey(model::DefinitionPart::Description));
    // Dropped meanwhile: Overwrite adds it again with everything the dialog holds, while its
    // table stands.
    ColumnEdits whole = e;
    // A copy turned into a new column, for the case that the stored one is gone. Primary key and
    // autoincrement are taken out, so the recreation does not add a key, generator, trigger or
    // procedure.
    whole.mode = ColumnDialogMode::AddColumn;
    whole.primaryKey = false;
    whole.autoIncrementOffered = false;
    // A column's own domain (RDB$n) goes with the column: the type the dialog shows stands for it.
    if (whole.base == ColumnBase::Domain && whole.domain.startsWith(QLatin1String("RDB$")))
        whole.base = ColumnBase::StandardType;
    // Uses the first sequence's quoter, so both write names the same way.
    model::TCompileSequence adding(sequence.quoter());
    AddNewColumnSteps(whole, adding, caseSensitiveNames());
    // The steps are stored as a fallback and not run here. They need the table under its loaded
    // name; the message is for the case that the table is missing too.
    sequence.SetRecreation({.key = columnKey(model::DefinitionPart::Whole), .steps = adding.steps(),
                            .needs = model::TableKey(m_loadedTable),
                            .needsMissing = QStringLiteral("Table %1 was dropped by another connection: column %2 "
                                                           "cannot be added again without it. Nothing was written.")
                                                .arg(m_loadedTable, m_loadedColumn), .replacement = {}, .refusal = {}});
    return shell::RunDatabaseSequence(sequence, caption, m_database, this);
}

void TAddColumnForm::OkClick()
{
    // An exception skips accept(), so the dialog stays open with its edits after the message.
    guarded([this] {
        // A precision still being typed counts as left, as in the domain editor.
        LenEChange();
        // The dialog closes on success alone; a refused input, a No to a question or a failed run
        // keeps it open.
        if (m_mode == ColumnDialogMode::EditColumn ? compileEditedColumn() : compileNewColumn())
            accept();
    });
}

} // namespace editors
