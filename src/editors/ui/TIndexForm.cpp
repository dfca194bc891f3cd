/*
 * Sets up a dialog for a new or an existing index and turns its controls into compile steps.
 * ExecuteNew or ExecuteEdit has to run before the dialog is shown, since they set the table, the
 * mode and, for an edit, m_kept, the index as it was read. OK goes through OkClick, which has the
 * values of edits() checked and then lets compile() compare them with m_kept and run the steps.
 * m_definitions ties reading and compiling together: the key noted before the read is the key
 * expected when an edit runs.
 */
#include "TIndexForm.h"

#include "ConstraintDialogs.h"

#include "editors/ConstraintSteps.h"
#include "editors/KeyCatalogue.h"
#include "editors/RenameKeeping.h"
#include "model/CatalogueSession.h"
#include "model/ConstraintReader.h"
#include "model/Options.h"
#include "model/TjxDatabase.h"
#include "shell/ui/DatabaseSequence.h"
#include "shell/ui/TFieldsAddFrame.h"
#include "shell/ui/TOkCancelFrame.h"
#include "shell/ui/TjxDualList.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace editors {

namespace {
// Index names are unique within a Firebird database, so the key leaves the table empty. Noting,
// expecting and re-creating must use this same key, or the sequence would look for a definition
// that was never noted.
model::DefinitionKey indexKey(const QString& name)
{
    return {.kind = model::ObjectKind::Index, .name = name, .table = {}, .part = model::DefinitionPart::Whole};
}
} // namespace

TIndexForm::TIndexForm(model::TjxDatabase& database, QWidget* parent) : QDialog(parent), m_database(database)
{
    setObjectName(QStringLiteral("IndexForm"));
    setWindowTitle(QStringLiteral("Add Index"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("IndexNameE"));
    // QLineEdit applies the limit to setText as well as to typing, so a longer proposed name is
    // cut to 31 characters.
    m_name->setMaxLength(31);
    form->addRow(QStringLiteral("Index Name"), m_name);
    layout->addLayout(form);

    auto* fieldsCaption = new QLabel(QStringLiteral(" Fields for Index"), this);
    layout->addWidget(fieldsCaption);
    auto* fieldsBox = new QGroupBox(this);
    auto* fieldsLayout = new QVBoxLayout(fieldsBox);
    m_fields = new shell::TFieldsAddFrame(fieldsBox);
    m_fields->setObjectName(QStringLiteral("IndexFields"));
    m_fields->SetDatabase(&database);
    m_fields->setMinimumHeight(160);
    fieldsLayout->addWidget(m_fields);
    layout->addWidget(fieldsBox, 1);

    auto* propertiesCaption = new QLabel(QStringLiteral(" Other Properties"), this);
    layout->addWidget(propertiesCaption);
    auto* propertiesBox = new QGroupBox(this);
    auto* properties = new QHBoxLayout(propertiesBox);
    m_unique = new QCheckBox(QStringLiteral("&Unique"), propertiesBox);
    m_unique->setObjectName(QStringLiteral("UniqueC"));
    m_active = new QCheckBox(QStringLiteral("&Index Active"), propertiesBox);
    m_active->setObjectName(QStringLiteral("ActiveC"));
    m_active->setChecked(true);
    m_order = new QComboBox(propertiesBox);
    m_order->setObjectName(QStringLiteral("OrderC"));
    m_order->addItems({QStringLiteral("Ascending"), QStringLiteral("Descending")});
    properties->addWidget(m_unique);
    properties->addWidget(m_active);
    properties->addStretch();
    properties->addWidget(m_order);
    layout->addWidget(propertiesBox);

    m_buttons = new shell::TOkCancelFrame(this);
    m_buttons->HelpB()->hide();
    m_buttons->OK()->setDefault(true);
    layout->addWidget(m_buttons, 0, Qt::AlignRight);
    // The caption of the group that holds the focus turns bold.
    const QList<QPair<QLabel*, QGroupBox*>> groups{{fieldsCaption, fieldsBox}, {propertiesCaption, propertiesBox}};
    // The signal reports focus changes of the whole application. The new focus widget is null when
    // the application loses the focus, and both captions then return to normal weight. The group
    // list is captured by value because the local variable is gone when the signal arrives.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [groups](QWidget*, QWidget* now) {
        for (const auto& [caption, box] : groups) {
            QFont font = caption->font();
            font.setBold(now && box->isAncestorOf(now));
            caption->setFont(font);
        }
    });
    // Handlers already connected to OK are dropped, so that OkClick alone decides whether a click
    // closes the dialog. This has to come before the connect below, which it would otherwise undo.
    disconnect(m_buttons->OK(), nullptr, nullptr, nullptr);
    connect(m_buttons->OK(), &QAbstractButton::clicked, this, [this] { OkClick(); });
    // The user chose to see what another connection stored: the index as it is now, the edits
    // dropped. The compile that asked has ended first.
    m_definitions.setReload([this] {
        // With the dialog as the context object, a pending call is dropped if the dialog is
        // destroyed before the event loop gets to it.
        QTimer::singleShot(0, this, [this] {
            if (!m_editing)
                return;
            // ExecuteEdit moves columns to the right but never back, so the field lists are loaded
            // afresh first; columns chosen before the reload would otherwise stay chosen.
            m_fields->LoadFields();
            ExecuteEdit(m_table, m_kept.name.isEmpty() ? m_name->text() : m_kept.name);
        });
    });
    resize(520, 400);
}

TIndexForm::~TIndexForm()
{
    // The children leave the focus while they are destroyed; the captions are gone by then.
    disconnect(m_focusWatch);
}

// Prepares a new index. The proposal is built against the index names of the whole database, not
// just those of the table, because the name must be unique there; without a catalogue session it
// is made with an empty list of existing names.
void TIndexForm::ExecuteNew(const QString& table, const QString& name)
{
    m_table = table;
    m_editing = false;
    QString proposal = name;
    if (proposal.isEmpty()) {
        QStringList existing;
        if (model::CatalogueSession* session = m_database.catalogueSession())
            existing = AllIndexNames(*session);
        proposal = ProposeName(model::GlobalOptions().IndexName, table, existing);
    }
    m_name->setText(proposal);
    m_active->setChecked(true);
    // The box is locked while ticked, so edits() reports a new index as active.
    m_active->setEnabled(false);
    m_order->setCurrentIndex(0);
    setWindowTitle(windowTitle() + QStringLiteral(" for ") + table);
    m_fields->SetTableName(table);
    m_name->setFocus();
}

// Fills the controls and m_kept from the same record, so that a difference compile() finds later
// is a change the user made. The reload handler calls it a second time on the open dialog.
void TIndexForm::ExecuteEdit(const QString& table, const QString& index)
{
    m_table = table;
    m_editing = true;
    setWindowTitle(QStringLiteral("Index [") + index + QLatin1Char(']'));
    m_fields->SetTableName(table);
    model::CatalogueSession* session = m_database.catalogueSession();
    if (!session)
        return;
    // What the compile expects unchanged, read before what the dialog shows.
    m_definitions.note(session, indexKey(index));
    model::TjxIndicesList list;
    model::ConstraintReader(*session).LoadIndices(list, {}, index);
    if (list.count() == 0)
        return;
    const model::TjxIndexInfo& info = list.record(0);
    m_name->setText(list.name(0));
    // The name is locked because the expected definition and the re-creation are both keyed by
    // m_kept.name.
    m_name->setEnabled(false);
    m_kept = {.name = list.name(0), .columns = info.columns, .unique = info.unique, .active = info.active, .descending = info.descending,
              .description = ReadDescription(*session, model::ObjectKind::Index, list.name(0))};
    m_active->setChecked(info.active);
    m_unique->setChecked(info.unique);
    // Columns are moved in their stored order, since edits() reads the right list from top to
    // bottom and a different order counts as a change.
    for (const QString& column : info.columns)
        m_fields->FieldsList()->MoveItemRight(column);
    m_order->setCurrentIndex(info.descending ? 1 : 0);
    // An expression index has no columns to list, and the server refuses to drop an index that a
    // constraint owns. The check comes last, so the locked controls still show the values.
    if (info.columns.isEmpty() || IndexBelongsToConstraint(*session, list.name(0)))
        setReadOnly();
}

void TIndexForm::setReadOnly()
{
    m_readOnly = true;
    // The casts give the initializer list one element type; with pointers of different classes it
    // could not be deduced.
    for (QWidget* control : {static_cast<QWidget*>(m_active), static_cast<QWidget*>(m_unique),
                             static_cast<QWidget*>(m_order), static_cast<QWidget*>(m_fields),
                             static_cast<QWidget*>(m_buttons->OK())})
        control->setEnabled(false);
}

// Reads the controls into one value, used for the check as well as for compile(). The order box
// holds Ascending at 0 and Descending at 1, so 0 gives ascending true and 1 gives false.
IndexEdits TIndexForm::edits() const
{
    QStringList columns;
    const QListWidget* chosen = m_fields->FieldsList()->RightList();
    for (int i = 0; i < chosen->count(); ++i)
        columns << chosen->item(i)->text();
    return {.table = m_table, .name = m_name->text().trimmed(), .columns = columns, .unique = m_unique->isChecked(),
            .active = m_active->isChecked(), .ascending = m_order->currentIndex() != 1};
}

// An empty sequence counts as success: an edit in which nothing was changed adds no step, and OK
// then closes the dialog without running anything.
bool TIndexForm::compile()
{
    model::TCompileSequence sequence = shell::MakeDatabaseSequence(m_database);
    const IndexEdits current = edits();
    const QString caption = m_editing ? BuildIndexEditSteps(m_kept, current, sequence)
                                      : BuildNewIndexSteps(current, sequence);
    if (sequence.isEmpty())
        return true;
    // An edit writes the index as it was read: it runs only while another connection has not
    // changed it since.
    if (m_editing) {
        m_definitions.expect(sequence, indexKey(m_kept.name));
        sequence.SetRecreation(IndexRecreation(m_kept, current, sequence.quoter(), indexKey(m_kept.name)));
    }
    return shell::RunDatabaseSequence(sequence, caption, m_database, this);
}

// The read-only test is needed although the button is disabled, because this method is public and
// can be called without a click. compile() goes in as a callback, so that a message from
// IndexEditsError can be dealt with before anything runs.
void TIndexForm::OkClick()
{
    if (m_readOnly)
        return;
    if (KeyDialogOk(IndexEditsError(edits()), [this] { return compile(); }))
        accept();
}

} // namespace editors
