/*
 * Edits one database domain in a dialog. OpenNew or OpenExisting sets up the window, edits()
 * collects the controls into a DomainEdits and showEdits() does the reverse. A new domain is
 * compiled from full CREATE DOMAIN text; for an existing one the edits go into m_definition, which
 * writes steps for what differs from its loaded copy. After a successful compile the domain is
 * read back, which resets the flags that askToSave checks before closing. While m_loading is set,
 * filling the controls from code does not count as a user's edit.
 */
#include "TDomainForm.h"

#include "DomainDialogs.h"

#include "editors/ColumnDDL.h"
#include "editors/ColumnEditSteps.h"

#include "kito/ui/MessageBoxes.h"
#include "model/CatalogueSession.h"
#include "model/FieldDefLoader.h"
#include "model/FieldTypeList.h"
#include "model/MetadataCache.h"
#include "model/StoredDefinition.h"
#include "model/TjxDatabase.h"
#include "shell/ExplorerService.h"
#include "shell/ui/DatabaseSequence.h"
#include "sql/SharedHighlighter.h"
#include "sql/ui/TSQLMemo.h"

#include <algorithm>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

namespace editors {

namespace {

// Slots run from Qt's event loop, which exceptions must not pass through, so a failure ends here
// as a message.
void guarded(const std::function<void()>& work)
{
    try {
        work();
    } catch (const std::exception& error) {
        kito::ShowErrorMsg(QString::fromUtf8(error.what()));
    }
}

// Types with these codes show a length, a character set and a collation.
bool isCharacterCode(int code)
{
    return code == 6 || code == 9;
}

// For these codes the length field holds the precision, and the scale field appears beside it.
bool isNumericCode(int code)
{
    return code == 11 || code == 12;
}

QSpinBox* spin(QWidget* parent, const QString& name, int low, int high)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(low, high);
    return box;
}

} // namespace

TDomainForm::TDomainForm(model::TjxDatabase& database, QWidget* parent) : QDialog(parent), m_database(database)
{
    setObjectName(QStringLiteral("DomainForm"));
    setWindowTitle(QStringLiteral("Domain"));
    buildControls();
    model::FieldDefDatabase facts;
    // Without a session the definition starts from default facts, so the window can be built while
    // disconnected.
    if (model::CatalogueSession* session = m_database.catalogueSession())
        facts = model::FieldDefDatabaseOf(*session, m_database.metadataCache(),
                                          [this](const QString& name) { return formatName(name); });
    m_definition = std::make_unique<model::TnoxIB_FieldDef>(facts);
    fillLists();
    // Once the compile that asked has ended, the stored domain replaces the edits.
    m_definitions.setReload([this] {
        // The form is the timer's context object, so a reload still waiting is dropped when the
        // form is destroyed.
        QTimer::singleShot(0, this, [this] {
            if (m_existing)
                reload(m_objectName);
        });
    });
}

TDomainForm::~TDomainForm() = default;

// True from dialect 3 on, and also while disconnected. Besides the case of names it decides the
// list of types and whether the precision may reach 18 or stop at 15.
bool TDomainForm::caseSensitiveNames() const
{
    return m_database.IsConnected() ? m_database.connection().SQLDialect() >= 3 : true;
}

// Takes the quoter from a compile sequence made for this database, so names in the DDL text are
// quoted the same way as in the steps that run.
QString TDomainForm::formatName(const QString& name) const
{
    return shell::MakeDatabaseSequence(m_database).quoter()(name);
}

void TDomainForm::buildControls()
{
    resize(560, 460);
    auto* layout = new QVBoxLayout(this);
    auto* toolbar = new QToolBar(this);
    QAction* compile = toolbar->addAction(QStringLiteral("Compile"));
    compile->setObjectName(QStringLiteral("CompileA"));
    compile->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F9));
    QAction* save = toolbar->addAction(QStringLiteral("Save Description"));
    save->setObjectName(QStringLiteral("SaveDescriptionA"));
    save->setShortcut(QKeySequence(Qt::Key_F2));
    connect(compile, &QAction::triggered, this, [this] { guarded([this] { Compile(); }); });
    connect(save, &QAction::triggered, this, [this] { guarded([this] { SaveDescription(); }); });
    layout->addWidget(toolbar);

    auto* grid = new QGridLayout;
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("NameE"));
    m_name->setMaxLength(31);
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("TypeC"));
    m_length = spin(this, QStringLiteral("LenE"), 1, 100000);
    // A starting range only: TypeCChange raises the upper limit to that of the precision once a
    // numeric type is chosen.
    m_scale = spin(this, QStringLiteral("ScaleE"), 0, 5);
    m_subType = spin(this, QStringLiteral("SubTypeE"), -15, 1);
    m_subTypeText = new QLabel(QStringLiteral("Binary"), this);
    // The range begins at -1 because a segment length stored as NULL is carried as -1.
    m_segment = spin(this, QStringLiteral("SegmentE"), -1, 65535);
    m_segment->setValue(100);
    m_charset = new QComboBox(this);
    m_charset->setObjectName(QStringLiteral("CharSetC"));
    m_collation = new QComboBox(this);
    m_collation->setObjectName(QStringLiteral("CollateC"));
    m_notNull = new QCheckBox(QStringLiteral("Not Null"), this);
    m_notNull->setObjectName(QStringLiteral("NotNullC"));
    m_lengthLabel = new QLabel(QStringLiteral("Length"), this);
    m_scaleLabel = new QLabel(QStringLiteral("Scale"), this);
    m_subTypeLabel = new QLabel(QStringLiteral("Sub Type"), this);
    m_segmentLabel = new QLabel(QStringLiteral("Segment Size"), this);
    m_charsetLabel = new QLabel(QStringLiteral("Char Set"), this);
    m_collationLabel = new QLabel(QStringLiteral("Collate"), this);
    grid->addWidget(new QLabel(QStringLiteral("Name"), this), 0, 0);
    grid->addWidget(m_name, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Type"), this), 1, 0);
    grid->addWidget(m_type, 1, 1);
    grid->addWidget(m_notNull, 1, 2);
    grid->addWidget(m_lengthLabel, 2, 0);
    grid->addWidget(m_length, 2, 1);
    grid->addWidget(m_scaleLabel, 2, 2);
    grid->addWidget(m_scale, 2, 3);
    grid->addWidget(m_subTypeLabel, 3, 0);
    grid->addWidget(m_subType, 3, 1);
    grid->addWidget(m_subTypeText, 3, 2);
    grid->addWidget(m_segmentLabel, 4, 0);
    grid->addWidget(m_segment, 4, 1);
    grid->addWidget(m_charsetLabel, 5, 0);
    grid->addWidget(m_charset, 5, 1);
    grid->addWidget(m_collationLabel, 5, 2);
    grid->addWidget(m_collation, 5, 3);
    layout->addLayout(grid);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    m_description = new QPlainTextEdit(m_pages);
    m_description->setObjectName(QStringLiteral("DescriptionM"));
    m_default = new sql::TSQLMemo(m_pages, &sql::SQLPars());
    m_default->setObjectName(QStringLiteral("DefaultM"));
    m_check = new sql::TSQLMemo(m_pages, &sql::SQLPars());
    m_check->setObjectName(QStringLiteral("CheckM"));
    m_arrayPage = buildArrayPage();
    m_ddl = new QPlainTextEdit(m_pages);
    m_ddl->setObjectName(QStringLiteral("DDLM"));
    m_ddl->setReadOnly(true);
    m_ddl->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_usagePage = new QWidget(m_pages);
    auto* usageLayout = new QVBoxLayout(m_usagePage);
    m_usage = new QTreeWidget(m_usagePage);
    m_usage->setObjectName(QStringLiteral("UsedByL"));
    m_usage->setHeaderLabels({QStringLiteral("Table Name"), QStringLiteral("Column Name")});
    m_usage->setRootIsDecorated(false);
    m_usage->setColumnWidth(0, 200);
    usageLayout->addWidget(m_usage);
    m_pages->addTab(m_description, QStringLiteral("Descr&iption"));
    m_pages->addTab(m_default, QStringLiteral("De&fault"));
    m_pages->addTab(m_check, QStringLiteral("&Check"));
    m_pages->addTab(m_arrayPage, QStringLiteral("A&rray"));
    m_pages->addTab(m_ddl, QStringLiteral("DD&L"));
    m_pages->addTab(m_usagePage, QStringLiteral("Used by"));
    layout->addWidget(m_pages, 1);

    // The layout adapts even while m_loading is set; just the modified mark is held back then.
    connect(m_type, &QComboBox::currentIndexChanged, this, [this] { guarded([this] { TypeCChange(); markModified(); }); });
    connect(m_length, &QSpinBox::valueChanged, this, [this] { markModified(); });
    connect(m_length, &QSpinBox::editingFinished, this, [this] { LenEChange(); });
    connect(m_scale, &QSpinBox::valueChanged, this, [this] { markModified(); });
    connect(m_subType, &QSpinBox::valueChanged, this, [this] { SubTypeChange(); markModified(); });
    connect(m_segment, &QSpinBox::valueChanged, this, [this] { markModified(); });
    // Choosing a character set reads its collations through the metadata cache, so the slot is
    // guarded.
    connect(m_charset, &QComboBox::currentIndexChanged, this, [this] { guarded([this] { CharSetCChange(); markModified(); }); });
    connect(m_collation, &QComboBox::currentIndexChanged, this, [this] { markModified(); });
    connect(m_notNull, &QCheckBox::toggled, this, [this] { markModified(); });
    // textEdited reports typing but not setText, so the correction inside does not call this slot
    // again. setText moves the cursor to the end, hence the saved position.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!caseSensitiveNames() && text != text.toUpper()) {
            const int at = m_name->cursorPosition();
            m_name->setText(text.toUpper());
            m_name->setCursorPosition(at);
        }
        markModified();
    });
    connect(m_default, &QsciScintilla::textChanged, this, [this] { markModified(); });
    connect(m_check, &QsciScintilla::textChanged, this, [this] { markModified(); });
    // The description has its own flag, apart from m_modified, so compileNew can tell whether it
    // was touched.
    connect(m_description, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading)
            m_descriptionSaved = false;
    });
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) { guarded([this, index] { PageChange(index); }); });
}

QWidget* TDomainForm::buildArrayPage()
{
    auto* page = new QWidget(m_pages);
    auto* layout = new QHBoxLayout(page);
    m_array = new QTableWidget(0, 2, page);
    m_array->setObjectName(QStringLiteral("ArrayL"));
    m_array->setHorizontalHeaderLabels({QStringLiteral("Lower Bound"), QStringLiteral("Upper Bound")});
    // Bounds are changed through the two spin boxes and not in the cells, which keeps each cell a
    // whole number within the limits.
    m_array->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_array->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_array->setSelectionMode(QAbstractItemView::SingleSelection);
    m_array->verticalHeader()->hide();
    auto* side = new QVBoxLayout;
    m_addDimension = new QPushButton(QStringLiteral("&Add Dimension"), page);
    m_deleteDimension = new QPushButton(QStringLiteral("&Delete Dimension"), page);
    m_lower = spin(page, QStringLiteral("LowerE"), 0, 1000000);
    m_upper = spin(page, QStringLiteral("UpperE"), 0, 1000000);
    side->addWidget(m_addDimension);
    side->addWidget(m_deleteDimension);
    side->addWidget(m_lower);
    side->addWidget(m_upper);
    side->addStretch();
    layout->addWidget(m_array, 1);
    layout->addLayout(side);
    m_lower->hide();
    m_upper->hide();
    connect(m_addDimension, &QPushButton::clicked, this, [this] {
        const int row = m_array->rowCount();
        m_array->insertRow(row);
        // A new dimension starts as 0:1, the smallest pair from 0 that keeps the lower bound below
        // the upper.
        m_array->setItem(row, 0, new QTableWidgetItem(QStringLiteral("0")));
        m_array->setItem(row, 1, new QTableWidgetItem(QStringLiteral("1")));
        // Selecting the row fires itemSelectionChanged, which loads the new bounds into the spin
        // boxes.
        m_array->selectRow(row);
        m_array->setFocus();
        markModified();
    });
    connect(m_deleteDimension, &QPushButton::clicked, this, [this] {
        const int row = m_array->currentRow();
        if (row >= 0 && !m_array->selectedItems().isEmpty()) {
            m_array->removeRow(row);
            markModified();
        }
        ArraySelectionChange();
    });
    connect(m_array, &QTableWidget::itemSelectionChanged, this, [this] { ArraySelectionChange(); });
    auto writeBack = [this](int column, int value) {
        const int row = m_array->currentRow();
        // The m_loading test stops the values that ArraySelectionChange puts in the boxes from
        // being written back as edits.
        if (row < 0 || m_loading)
            return;
        m_array->item(row, column)->setText(QString::number(value));
        // Each bound limits the other so that lower stays below upper: with 2:5 the lower box
        // stops at 4 and the upper box at 3.
        m_lower->setMaximum(m_upper->value() - 1);
        m_upper->setMinimum(m_lower->value() + 1);
        markModified();
    };
    connect(m_lower, &QSpinBox::valueChanged, this, [writeBack](int value) { writeBack(0, value); });
    connect(m_upper, &QSpinBox::valueChanged, this, [writeBack](int value) { writeBack(1, value); });
    return page;
}

void TDomainForm::ArraySelectionChange()
{
    // The current row can outlast the selection, so the selected items decide whether there is a
    // row to edit.
    const int row = m_array->selectedItems().isEmpty() ? -1 : m_array->currentRow();
    // The bounds of an existing domain are shown in the table but not offered for editing.
    const bool show = row >= 0 && !m_existing;
    m_lower->setVisible(show);
    m_upper->setVisible(show);
    if (!show)
        return;
    // The old value is kept and put back rather than set to false, because this can run inside a
    // load that showEdits has begun.
    const bool loading = std::exchange(m_loading, true);
    const int lower = m_array->item(row, 0)->text().toInt();
    const int upper = m_array->item(row, 1)->text().toInt();
    // The limits left by the previous row have to go first. After a row 0:1 the lower box stops at
    // 0, and a row 5:9 would be shown with a lower bound of 0.
    m_lower->setRange(0, 1000000);
    m_upper->setRange(0, 1000000);
    m_lower->setValue(lower);
    m_upper->setValue(upper);
    m_lower->setMaximum(upper - 1);
    m_upper->setMinimum(lower + 1);
    m_loading = loading;
}

void TDomainForm::fillLists()
{
    const bool loading = std::exchange(m_loading, true);
    m_type->clear();
    for (const model::FieldTypeChoice& choice : model::FillFieldTypeList(caseSensitiveNames()))
        m_type->addItem(choice.text, choice.code);
    m_type->setCurrentIndex(0);
    m_charset->clear();
    model::TjxCodeList& charsets = m_database.metadataCache().characterSets();
    // The empty first entry carries the id 0 and lets the user choose no character set. It is left
    // out when no character sets are known.
    if (charsets.count() > 0)
        m_charset->addItem(QString(), 0);
    for (int i = 0; i < charsets.count(); ++i)
        m_charset->addItem(charsets.name(i), charsets.record(i));
    m_collation->clear();
    // Called directly because setting an index that is already current sends no signal, and the
    // fields must still match the type.
    TypeCChange();
    m_loading = loading;
}

void TDomainForm::TypeCChange()
{
    const int code = m_type->currentData().toInt();
    const bool character = isCharacterCode(code);
    const bool numeric = isNumericCode(code);
    const bool blob = code == 10;
    m_lengthLabel->setVisible(character || numeric);
    m_length->setVisible(character || numeric);
    if (numeric) {
        // Narrowing the range also cuts the value: a length of 40 left from a character type
        // becomes 18, or 15 below dialect 3. The scale may go up to the same maximum, and
        // LenEChange later holds it to the actual precision.
        const int maximum = caseSensitiveNames() ? 18 : 15;
        m_length->setRange(1, maximum);
        m_scale->setRange(0, maximum);
    } else if (character) {
        m_length->setRange(1, 100000);
    }
    m_scaleLabel->setVisible(numeric);
    m_scale->setVisible(numeric);
    m_collationLabel->setVisible(character);
    m_collation->setVisible(character);
    m_charsetLabel->setVisible(character || blob);
    m_charset->setVisible(character || blob);
    for (QWidget* widget : {static_cast<QWidget*>(m_subTypeLabel), static_cast<QWidget*>(m_subType),
                            static_cast<QWidget*>(m_subTypeText), static_cast<QWidget*>(m_segmentLabel),
                            static_cast<QWidget*>(m_segment)})
        widget->setVisible(blob);
    // The array page is hidden for the blob type and shown for the others.
    m_pages->setTabVisible(m_pages->indexOf(m_arrayPage), !blob);
}

// Runs when the user leaves the precision, not at every digit: typing "15" over "9" passes
// through 1, which must not cut the scale on its way.
void TDomainForm::LenEChange()
{
    // The scale gives way to the precision and not the reverse: with precision 9 and scale 12 the
    // scale becomes 9.
    if (isNumericCode(m_type->currentData().toInt()) && m_scale->value() > m_length->value())
        m_scale->setValue(m_length->value());
}

void TDomainForm::CharSetCChange()
{
    // Refilling the list sends index changes of its own, which must not mark the domain as
    // modified. The slot that reacts to the user marks it after this returns.
    const bool loading = std::exchange(m_loading, true);
    m_collation->clear();
    const int id = m_charset->currentData().toInt();
    if (!m_charset->currentText().isEmpty()) {
        model::TjxCodeList collations;
        m_database.metadataCache().GetCollationsOfCharset(id, collations);
        for (int i = 0; i < collations.count(); ++i)
            m_collation->addItem(collations.name(i), collations.record(i));
    }
    // A combo box selects the first entry added to it while empty. Resetting to -1 leaves no
    // collation chosen, and edits() then reports none.
    m_collation->setCurrentIndex(-1);
    m_loading = loading;
}

void TDomainForm::SubTypeChange()
{
    const int value = m_subType->value();
    m_subTypeText->setText(value == 0   ? QStringLiteral("Binary")
                           : value == 1 ? QStringLiteral("Text")
                                        : QStringLiteral("User defined"));
}

void TDomainForm::PageChange(int index)
{
    // The text is built from the controls when the page is opened, not at each keystroke.
    if (m_pages->widget(index) == m_ddl)
        m_ddl->setPlainText(CreateDomainText());
}

void TDomainForm::markModified()
{
    if (!m_loading)
        m_modified = true;
}

DomainEdits TDomainForm::edits() const
{
    DomainEdits edits;
    edits.name = m_name->text().trimmed();
    edits.typeCode = m_type->currentData().toInt();
    edits.length = m_length->value();
    edits.scale = m_scale->value();
    edits.subType = m_subType->value();
    edits.segmentSize = m_segment->value();
    // Three cases are kept apart: a named character set gives its name and id, the empty first
    // entry gives the id 0, and no selection leaves the defaults of DomainEdits. showEdits relies
    // on the same distinction, with -1 for no selection.
    if (m_charset->currentIndex() >= 0 && !m_charset->currentText().isEmpty()) {
        edits.charset = m_charset->currentText();
        edits.charsetId = m_charset->currentData().toInt();
    } else if (m_charset->currentIndex() == 0) {
        edits.charsetId = 0;
    }
    if (m_collation->currentIndex() >= 0) {
        edits.collation = m_collation->currentText();
        edits.collationId = m_collation->currentData().toInt();
    }
    edits.defaultValue = m_default->text().trimmed();
    edits.notNull = m_notNull->isChecked();
    edits.check = m_check->text().trimmed();
    edits.description = m_description->toPlainText();
    // Both cells are read without a test, so code that inserts a row must fill its two columns.
    for (int row = 0; row < m_array->rowCount(); ++row)
        edits.dimensions << qMakePair(m_array->item(row, 0)->text().toInt(), m_array->item(row, 1)->text().toInt());
    return edits;
}

QString TDomainForm::CreateDomainText() const
{
    return BuildCreateDomainText(edits(), [this](const QString& name) { return formatName(name); },
                                 caseSensitiveNames());
}

void TDomainForm::showEdits(const DomainEdits& edits)
{
    const bool loading = std::exchange(m_loading, true);
    m_name->setText(edits.name);
    // A type code that is not in the list gives -1 from findData, which is raised to 0 and selects
    // the first type.
    m_type->setCurrentIndex(qMax(0, m_type->findData(edits.typeCode)));
    // The ranges must fit the type before the values are set. With the initial scale limit of 5, a
    // precision of 18 and scale of 8 would otherwise be shown with scale 5.
    TypeCChange();
    m_length->setValue(edits.length);
    m_scale->setValue(edits.scale);
    m_subType->setValue(edits.subType);
    SubTypeChange();
    m_segment->setValue(edits.segmentSize);
    m_charset->setCurrentIndex(edits.charsetId == -1 ? -1 : m_charset->findData(edits.charsetId));
    // The collations have to be listed before the stored one can be looked up. The call is
    // explicit because an unchanged index would not trigger it.
    CharSetCChange();
    if (edits.collationId != -1)
        m_collation->setCurrentIndex(m_collation->findData(edits.collationId));
    m_notNull->setChecked(edits.notNull);
    m_default->setText(edits.defaultValue);
    m_check->setText(edits.check);
    m_description->setPlainText(edits.description);
    m_array->setRowCount(0);
    for (const auto& [lower, upper] : edits.dimensions) {
        const int row = m_array->rowCount();
        m_array->insertRow(row);
        m_array->setItem(row, 0, new QTableWidgetItem(QString::number(lower)));
        m_array->setItem(row, 1, new QTableWidgetItem(QString::number(upper)));
    }
    m_loading = loading;
}

model::DefinitionKey TDomainForm::domainKey(const QString& name, model::DefinitionPart part)
{
    // The table stays empty, as a domain belongs to none. The part separates the attributes from
    // the description, which are watched as two definitions.
    return {.kind = model::ObjectKind::Domain, .name = name, .table = {}, .part = part};
}

bool TDomainForm::reload(const QString& name)
{
    model::CatalogueSession* session = m_database.catalogueSession();
    if (!session) {
        kito::ShowErrorMsg(QStringLiteral("The database is not connected."));
        return false;
    }
    // compileChanges passes the same two keys to expect, so both places have to build them from
    // the same domain name.
    m_definitions.note(session, domainKey(name, model::DefinitionPart::Whole));
    m_definitions.note(session, domainKey(name, model::DefinitionPart::Description));
    model::FieldDefLoader loader(*session);
    // On failure the method returns before the controls, the object name and the flags are
    // touched, so the window goes on showing what it had.
    if (!loader.LoadDomain(*m_definition, name)) {
        kito::ShowErrorMsg(loader.lastError());
        return false;
    }
    // The description is read separately and put in before markLoaded, so it belongs to the loaded
    // copy and does not look like an edit at the next compile.
    m_definition->current().description = loader.LoadDomainDescription(name);
    m_definition->markLoaded();
    m_existing = true;
    m_objectName = name;
    setWindowTitle(QStringLiteral("Domain - [%1]").arg(name));
    showEdits(DomainEditsOf(*m_definition));
    // The editor never renames a domain: its name is shown, not offered for typing.
    m_name->setReadOnly(true);
    m_name->setFocusPolicy(Qt::NoFocus);
    m_addDimension->hide();
    m_deleteDimension->hide();
    // For a system domain the attributes are locked, but the description is not in the list below
    // and stays editable.
    const bool system = m_definition->IsSystem();
    for (QWidget* widget : {static_cast<QWidget*>(m_type), static_cast<QWidget*>(m_notNull),
                            static_cast<QWidget*>(m_length), static_cast<QWidget*>(m_subType),
                            static_cast<QWidget*>(m_segment), static_cast<QWidget*>(m_scale),
                            static_cast<QWidget*>(m_charset), static_cast<QWidget*>(m_collation),
                            static_cast<QWidget*>(m_default), static_cast<QWidget*>(m_check)})
        widget->setEnabled(!system);
    m_pages->setTabVisible(m_pages->indexOf(m_usagePage), true);
    fillUsage();
    m_modified = false;
    m_descriptionSaved = true;
    return true;
}

bool TDomainForm::OpenExisting(const QString& domain)
{
    if (!reload(domain))
        return false;
    m_pages->setCurrentWidget(m_description);
    return true;
}

void TDomainForm::OpenNew()
{
    m_existing = false;
    m_pages->setTabVisible(m_pages->indexOf(m_usagePage), false);
    const bool loading = std::exchange(m_loading, true);
    m_objectName = QStringLiteral("NEW_DOMAIN");
    m_name->setText(m_objectName);
    m_name->setReadOnly(false);
    m_name->setFocusPolicy(Qt::StrongFocus);
    m_type->setCurrentIndex(0);
    TypeCChange();
    m_notNull->setChecked(false);
    m_description->clear();
    m_loading = loading;
    m_descriptionSaved = true;
    // A new domain counts as modified from the start, so closing the window asks about it even if
    // nothing was typed.
    m_modified = true;
    m_pages->setCurrentWidget(m_description);
}

bool TDomainForm::usedWithValues()
{
    QStringList tables;
    QStringList columns;
    model::CatalogueSession* session = m_database.catalogueSession();
    if (!session || !ReadDomainUsage(m_database, m_objectName, tables, columns))
        return false;
    // Tables and columns are parallel lists, entry i naming one use of the domain. The search ends
    // at the first column that holds values.
    for (qsizetype i = 0; i < tables.size(); ++i)
        if (ColumnHoldsValues(*session, tables.at(i), columns.at(i), [this](const QString& n) { return formatName(n); }))
            return true;
    return false;
}

void TDomainForm::fillUsage()
{
    m_usage->clear();
    QStringList tables;
    QStringList columns;
    if (!ReadDomainUsage(m_database, m_objectName, tables, columns))
        return;
    for (qsizetype i = 0; i < tables.size(); ++i)
        new QTreeWidgetItem(m_usage, {tables.at(i), columns.at(i)});
}

bool TDomainForm::compileNew()
{
    const DomainEdits current = edits();
    if (current.name.isEmpty()) {
        kito::ShowErrorMsg(QStringLiteral("The domain needs a name."));
        // askToSave judges success by m_modified, so the flag is set on refusal to keep the window
        // open after a Yes.
        m_modified = true;
        return false;
    }
    if (const QString error = NumericSizeError(current.typeCode, current.length, current.scale); !error.isEmpty()) {
        kito::ShowErrorMsg(error);
        m_modified = true;
        return false;
    }
    model::TCompileSequence sequence = shell::MakeDatabaseSequence(m_database);
    sequence.AddCreateDomain(current.name, CreateDomainText());
    // A description step is added when the text was edited and is not blank; the lines are passed
    // one by one.
    if (!m_descriptionSaved && !current.description.trimmed().isEmpty())
        sequence.AddDescription(current.name, model::ObjectKind::Domain,
                                current.description.split(QLatin1Char('\n')));
    // A new domain has no earlier read that could be compared, so it is tracked here, whereas
    // compileChanges states what it expects to find.
    m_definitions.track(sequence, domainKey(current.name, model::DefinitionPart::Whole));
    // Set before the run so that a failed one leaves the domain unsaved; on success the reload in
    // compiled() clears it.
    m_modified = true;
    if (!shell::RunDatabaseSequence(sequence, QStringLiteral("Creating domain ") + current.name + QStringLiteral("..."),
                                    m_database, this))
        return false;
    compiled(current.name);
    return true;
}

namespace {

// The domain's attributes as the server stores them now (RDB$FIELDS, in the order the stored
// definition reads them); the description, which that read leaves out, as the window read it.
model::FieldValues storedDomainValues(const model::StoredDefinition& stored, const model::FieldValues& read)
{
    const QStringList row = model::StoredFirstRow(stored);
    model::FieldValues values = read;
    // A row with fewer than the twelve expected columns is not used at all, and the values the
    // window read are returned.
    if (row.size() < 12)
        return values;
    // An empty column takes the given substitute: no sub type becomes -1, no scale becomes 0.
    const auto number = [&row](int column, qint32 null) { return row.at(column).isEmpty() ? null : row.at(column).toInt(); };
    values.fieldType = number(0, 0);
    values.subType = number(1, -1);
    values.length = number(2, 0);
    values.scale = number(3, 0);
    values.precision = number(4, 0);
    // The character set and collation as the window reads them (-1 for the database's own);
    // the refusal below compares the stored collation.
    values.characterLength = number(6, 0);
    values.segmentLength = number(8, -1);
    values.notNull = number(9, 0) == 1;
    // A NULL source means there is no default and gives an empty string; other text loses its
    // keyword first, so it compares with what the window holds.
    values.defaultValue = row.at(10).isNull() ? QString() : model::StripDefaultSource(row.at(10));
    values.check = row.at(11).isNull() ? QString() : model::StripCheckSource(row.at(11));
    return values;
}

} // namespace

bool TDomainForm::compileChanges()
{
    const DomainEdits current = edits();
    QString refusal = NumericSizeError(current.typeCode, current.length, current.scale);
    if (refusal.isEmpty()) {
        // The definition takes the edits only once the sizes are valid; the refusal that follows
        // needs them applied, as it compares the new state with the loaded one.
        ApplyDomainEdits(current, *m_definition);
        refusal = DomainChangeRefusal(*m_definition);
    }
    if (!refusal.isEmpty()) {
        kito::ShowErrorMsg(refusal);
        m_modified = true;
        return false;
    }
    model::TCompileSequence sequence = shell::MakeDatabaseSequence(m_database);
    m_definition->CompileDomainChanges(sequence);
    // Nothing differs from the loaded copy, so there is nothing to run. The result is false, but
    // the cleared flag tells askToSave that the window may close.
    if (sequence.isEmpty()) {
        m_modified = false;
        return false;
    }
    m_definitions.expect(sequence, domainKey(m_objectName, model::DefinitionPart::Whole));
    // The description is checked against another connection's change only if this compile writes
    // it.
    if (sequence.HasStep(model::TCompileStatementKind::Description))
        m_definitions.expect(sequence, domainKey(m_objectName, model::DefinitionPart::Description));
    // Dropped meanwhile: Overwrite creates it again from everything the window holds.
    model::TCompileSequence whole(sequence.quoter());
    // This second sequence is not run here; its steps are handed to SetRecreation below.
    whole.AddCreateDomain(current.name, CreateDomainText());
    if (!current.description.trimmed().isEmpty())
        whole.AddDescription(current.name, model::ObjectKind::Domain, current.description.split(QLatin1Char('\n')));
    // Changed meanwhile: Overwrite writes what the window shows over what is stored now (its type,
    // default, NOT NULL and CHECK), not only what the user changed from what the window read.
    const model::TnoxIB_FieldDef shown = *m_definition;
    const model::NameQuoter quoter = sequence.quoter();
    sequence.SetRecreation(
        {.key = domainKey(m_objectName, model::DefinitionPart::Whole), .steps = whole.steps(), .needs = {}, .needsMissing = {},
         .replacement = [shown, quoter](const model::StoredDefinition& stored) {
             model::TnoxIB_FieldDef writing = shown;
             // The stored values replace the loaded copy, so the difference is taken against the
             // server. If the window read length 10, shows 20 and the server now has 30, the step
             // changes 30 to 20; an untouched 10 would be written over the 30 as well.
             writing.setLoaded(storedDomainValues(stored, shown.loaded()));
             model::TCompileSequence replacing(quoter);
             writing.CompileDomainChanges(replacing);
             return replacing.steps();
         },
         .refusal = [shown, name = m_objectName](const model::StoredDefinition& stored) {
             // A collation stored as NULL or 0 is the character set's own, which the window shows as
             // none chosen.
             const QStringList row = model::StoredFirstRow(stored);
             // NULL arrives as empty text, which toInt turns into 0, and a row too short to have
             // the column gives 0 too.
             const int collation = row.size() > 7 ? row.at(7).toInt() : 0;
             // The window's -1 for no collation is raised to 0, so it equals a stored NULL or 0
             // and no refusal follows.
             const int chosen = std::max(shown.current().collationId, 0);
             if (collation == chosen)
                 return QString();
             return QStringLiteral("Domain %1 now has another collation: another connection changed "
                                   "it since this window read it, and a collation cannot be changed in place. Nothing "
                                   "was written, and the window keeps your edits.")
                 .arg(name);
         }});
    // Set before the question and the run, so that declining or failing keeps the window open when
    // it was closing.
    m_modified = true;
    // The tests run from cheap to costly: the tables are searched for values only if the type
    // change has an effect, and the user is asked only if values were found.
    if (!TypeChangeEffect(*m_definition).isEmpty() && usedWithValues()
        && !kito::AskYesNo(TypeChangeQuestion(QStringLiteral("Domain ") + m_objectName, *m_definition)))
        return false;
    if (!shell::RunDatabaseSequence(sequence,
                                    QStringLiteral("Changing domain ") + formatName(m_objectName) + QStringLiteral("..."),
                                    m_database, this))
        return false;
    compiled(m_objectName);
    return true;
}

// Follows a successful run for new and existing domains alike. The reload also turns a new domain
// into an existing one, so the next compile sends changes instead of another CREATE DOMAIN.
void TDomainForm::compiled(const QString& name)
{
    m_compiledOnce = true;
    // What the server now holds becomes the loaded copy, so the next compile sends only new edits.
    reload(name);
    if (shell::ExplorerService* explorer = shell::explorerService())
        explorer->notifyObjectChanged(name, 0, 15);
}

bool TDomainForm::Compile()
{
    // A precision still being typed counts as left: the scale follows it as it does then, before
    // the size check reads both (never changed behind its message).
    LenEChange();
    return m_existing ? compileChanges() : compileNew();
}

bool TDomainForm::SaveDescription()
{
    // A description cannot be stored for a domain that does not exist yet, so a new one is
    // compiled whole. For an existing domain other pending edits are sent along with the
    // description.
    if (!m_existing)
        return Compile();
    return compileChanges();
}

// Returns whether the window may close: Cancel says no, No discards the edits and says yes.
bool TDomainForm::askToSave()
{
    if (!m_modified && m_descriptionSaved)
        return true;
    const int answer = kito::AskYesNoCancel(QStringLiteral("Save changes of the domain %1?").arg(m_objectName));
    if (answer == kito::ModalResult::Cancel)
        return false;
    if (answer == kito::ModalResult::Yes) {
        Compile();
        // The flag decides, not the result of Compile, which is also false when there was nothing
        // to change.
        return !m_modified;
    }
    return true;
}

void TDomainForm::closeEvent(QCloseEvent* event)
{
    bool close = true;
    // reject has already asked by the time m_closing is set, so a close event sent while the
    // dialog is being rejected does not ask again.
    if (!m_closing)
        guarded([&] { close = askToSave(); });
    if (close)
        event->accept();
    else
        event->ignore();
}

void TDomainForm::reject()
{
    bool close = true;
    // Escape and other rejections get the same question as closing the window.
    guarded([&] { close = askToSave(); });
    if (!close)
        return;
    m_closing = true;
    QDialog::reject();
    m_closing = false;
}

} // namespace editors
