/*
 * Lists the columns of a table or view with a description editor below, and runs the column
 * commands from a menu, shortcuts and double-clicks. RefreshFields reads the columns into m_fields
 * and builds one row for each in the same order. Selecting a row starts a short timer, after which
 * the description of that column is loaded; an edited description is written back when the editor
 * loses focus, before another column's text replaces it, or when the frame is freed. Commands that
 * change the structure check the read-only flag themselves besides being disabled in the menu.
 * CreateFieldsFrame and FreeFieldsFrame manage the frame's life and its saved layout.
 */
#include "TFieldsFrame.h"

#include "editors/KeyCatalogue.h"

#include "ListExport.h"

#include "ColumnDialogs.h"
#include "FramePieces.h"
#include "TTableListFrame.h"

#include "editors/TableEditorRules.h"
#include "kito/ui/MessageBoxes.h"
#include "model/CatalogueSession.h"
#include "model/ColumnReader.h"
#include "model/DescriptionWriter.h"
#include "model/StoredDefinition.h"
#include "model/ui/RunCompileSequence.h"
#include "model/NameFormat.h"
#include "model/Options.h"
#include "model/TjxDatabase.h"
#include "shell/CommandRegistry.h"
#include "shell/ExplorerService.h"
#include "shell/FieldDuplication.h"
#include "shell/MessageFile.h"
#include "shell/ui/DatabaseSequence.h"
#include "shell/ui/ExplorerViewModel.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/ShellWindowServices.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace editors {

namespace {

// RefreshFields gives KeyImage to columns of the primary key and ColumnImage to the rest.
constexpr int ColumnImage = 9;
constexpr int KeyImage = 11;

// The heading without a column name; LoadFieldDescription appends the name in brackets, and
// selectionChanged returns to this form when nothing is selected.
QString descriptionCaption()
{
    return QLatin1Char(' ') + shell::GetMessageText(218, QStringLiteral("Field Description"));
}

} // namespace

// The order matters in places: the list and FieldsMenu must exist before addCommand uses them, and
// the commands must exist before the closing UpdateMenu looks them up by name.
TFieldsFrame::TFieldsFrame(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("FieldsFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(Qt::Vertical, this);
    layout->addWidget(m_splitter);

    lvFields = new QTreeWidget(m_splitter);
    lvFields->setObjectName(QStringLiteral("lvFields"));
    lvFields->setRootIsDecorated(false);
    lvFields->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvFields->setSelectionMode(QAbstractItemView::SingleSelection);
    lvFields->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvFields->setAlternatingRowColors(true);
    lvFields->setContextMenuPolicy(Qt::CustomContextMenu);
    lvFields->setHeaderLabels({shell::GetMessageText(213, QStringLiteral("Field Name")),
                               shell::GetMessageText(214, QStringLiteral("Field Type")),
                               shell::GetMessageText(220, QStringLiteral("Domain")),
                               shell::GetMessageText(215, QStringLiteral("Not Null")),
                               shell::GetMessageText(216, QStringLiteral("Default Source")),
                               shell::GetMessageText(217, QStringLiteral("Computed Source"))});
    for (int column = 0; column < 6; ++column)
        lvFields->setColumnWidth(column, column == 0 ? 160 : 120);
    // The filter catches Enter on the list here and the loss of focus on the description editor
    // below, both handled in eventFilter.
    lvFields->installEventFilter(this);

    pFieldDescription = new QWidget(m_splitter);
    pFieldDescription->setObjectName(QStringLiteral("pFieldDescription"));
    auto* descriptionLayout = new QVBoxLayout(pFieldDescription);
    descriptionLayout->setContentsMargins(0, 0, 0, 0);
    descriptionLayout->setSpacing(0);
    Panel3 = new QLabel(descriptionCaption(), pFieldDescription);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFrameShape(QFrame::Panel);
    Panel3->setFrameShadow(QFrame::Raised);
    FieldDescM = new QPlainTextEdit(pFieldDescription);
    FieldDescM->setObjectName(QStringLiteral("FieldDescM"));
    FieldDescM->setLineWrapMode(model::GlobalOptions().DescriptionWordWrap ? QPlainTextEdit::WidgetWidth
                                                                          : QPlainTextEdit::NoWrap);
    // Stays disabled until a row is selected, so no text can be typed that belongs to no column.
    FieldDescM->setEnabled(false);
    FieldDescM->installEventFilter(this);
    descriptionLayout->addWidget(Panel3);
    descriptionLayout->addWidget(FieldDescM);
    m_splitter->setStretchFactor(0, 3);
    m_splitter->setStretchFactor(1, 1);

    // Restarted by each selection change, so moving through ten rows with the arrow keys reads one
    // description, half a second after the last move, rather than ten.
    FieldsTimer = new QTimer(this);
    FieldsTimer->setSingleShot(true);
    FieldsTimer->setInterval(500);
    connect(FieldsTimer, &QTimer::timeout, this, [this] {
        RunGuarded([this] { LoadFieldDescription(); });
    });
    // setPlainText emits textChanged too. Code that puts stored text into the editor sets
    // m_settingDescription around the call, so only typing by the user counts as an edit to be
    // saved.
    connect(FieldDescM, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_settingDescription)
            m_descriptionEdited = true;
    });

    // Message templates are kept unchanged, because UpdateMenu fills in the selected column name
    // again each time.
    m_newText = shell::GetMessageText(340, QStringLiteral("New Field"));
    m_editText = shell::GetMessageText(341, QStringLiteral("Edit Field %s"));
    m_dropText = shell::GetMessageText(342, QStringLiteral("Drop Field %s"));
    m_reorderText = shell::GetMessageText(343, QStringLiteral("Reorder Fields"));

    FieldsMenu = new QMenu(this);
    FieldsMenu->setObjectName(QStringLiteral("FieldsMenu"));
    addCommand(QStringLiteral("miNew"), QStringLiteral("&New Field..."), QKeySequence(Qt::Key_Insert),
               [this] { NewField(); });
    QAction* edit = addCommand(QStringLiteral("miEdit"), QStringLiteral("Edit"), {}, [this] { EditField(); });
    FieldsMenu->setDefaultAction(edit);
    addCommand(QStringLiteral("miDrop"), QStringLiteral("Drop"), QKeySequence(Qt::Key_Delete), [this] { DropField(); });
    FieldsMenu->addSeparator();
    addCommand(QStringLiteral("DublicateM"), QStringLiteral("Duplicate..."), QKeySequence(Qt::CTRL | Qt::Key_Insert),
               [this] { DuplicateField(); });
    FieldsMenu->addSeparator();
    addCommand(QStringLiteral("miReorder"), QStringLiteral("&Reorder Fields..."), {}, [this] { ReorderFields(); });
    FieldsMenu->addSeparator();
    addCommand(QStringLiteral("miCopy"), QStringLiteral("Copy List of Fields Names To Clipboard"), {},
               [this] { CopyFieldNames(); });
    FieldsMenu->addSeparator();
    QAction* exportList = FieldsMenu->addAction(QStringLiteral("Export &Metadata..."));
    exportList->setObjectName(QStringLiteral("miExportMetadata"));
    connect(exportList, &QAction::triggered, this, [this] {
        RunGuarded([this] {
            ExportListRows(*lvFields, ListExportTitle(QStringLiteral("Export fields list from [%s] - [%s]"), m_table,
                                                      m_database),
                           window());
        });
    });
    FieldsMenu->setToolTipsVisible(true);

    // The menu is brought up to date just before it opens; popup needs screen coordinates, while
    // the signal gives them relative to the viewport.
    connect(lvFields, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        UpdateMenu();
        FieldsMenu->popup(lvFields->viewport()->mapToGlobal(at));
    });
    connect(lvFields, &QTreeWidget::itemDoubleClicked, this, [this] {
        RunGuarded([this] { EditField(); });
    });
    connect(lvFields, &QTreeWidget::itemSelectionChanged, this, [this] { selectionChanged(); });
    UpdateMenu();
}

// Creates a command under an object name by which command finds it again. The action is a child of
// the frame, and every command made here runs through RunGuarded.
QAction* TFieldsFrame::addCommand(const QString& name, const QString& caption, const QKeySequence& key,
                                  const std::function<void()>& run)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    // The shortcut is attached to the list rather than to the frame, so Delete and Insert keep
    // their usual editing meaning while the focus is in the description editor.
    if (!key.isEmpty()) {
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        lvFields->addAction(action);
    }
    connect(action, &QAction::triggered, this, [run] { RunGuarded(run); });
    FieldsMenu->addAction(action);
    return action;
}

// Searches all descendants, which is why the export action, a child of the menu, is found as well.
// An unknown name gives null and callers use the result unchecked, so the names listed in
// UpdateMenu and SetStructureReadOnly must match those set in the constructor.
QAction* TFieldsFrame::command(const QString& name) const
{
    return findChild<QAction*>(name);
}

bool TFieldsFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lvFields && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RunGuarded([this] { EditField(); });
            // Consuming the key keeps the list, and any parent, from acting on the same Enter
            // again.
            return true;
        }
    }
    // Leaving the editor saves the text, and the event is then passed on so that the widget still
    // handles its own focus change.
    if (watched == FieldDescM && event->type() == QEvent::FocusOut) {
        RunGuarded([this] { SaveFieldDescription(); });
    }
    return QFrame::eventFilter(watched, event);
}

void TFieldsFrame::SetDatabase(model::TjxDatabase* database)
{
    m_database = database;
    shell::ApplyOptionsToForm(this, database);
}

// The database and table are set first because RefreshFields reads both from the members. The
// result tells whether the columns could be read.
bool TFieldsFrame::ShowFields(const QString& table, model::TjxDatabase* database)
{
    SetDatabase(database);
    m_table = table;
    return RefreshFields();
}

// Reads the columns again and rebuilds the rows. Without a database or a catalogue session the
// list ends up empty and the result is false.
bool TFieldsFrame::RefreshFields()
{
    m_fields.clear();
    bool read = false;
    {
        // The guard sits in a block of its own, so it is gone before UpdateMenu looks at the list.
        ListRefill refill(lvFields);
        model::CatalogueSession* session = m_database ? m_database->catalogueSession() : nullptr;
        QStringList keys;
        if (session) {
            model::ColumnReader reader(*session);
            read = reader.LoadFields(m_fields, m_table);
            reader.GetPrimaryKeyFields(keys, m_table);
        }
        lvFields->clear();
        const QString notNull = shell::GetMessageText(215, QStringLiteral("Not Null"));
        for (int i = 0; i < m_fields.count(); ++i) {
            auto* item = new QTreeWidgetItem(
                lvFields, {m_fields.name(i), m_fields.GetTypeText(i), m_fields.GetDomainName(i),
                           m_fields.GetNotNull(i) ? notNull : QString(), m_fields.GetDefaultSource(i),
                           m_fields.GetComputedSource(i)});
            item->setIcon(0, shell::ExplorerViewModel::iconOfImage(keys.contains(m_fields.name(i)) ? KeyImage
                                                                                                 : ColumnImage));
        }
    }
    UpdateMenu();
    return read;
}

// Returns the name in the first cell, or an empty string without a selection; the callers use that
// empty string as their test for "no column".
QString TFieldsFrame::GetSelectedName() const
{
    const QList<QTreeWidgetItem*> selected = lvFields->selectedItems();
    return selected.isEmpty() ? QString() : selected.front()->text(0);
}

QStringList TFieldsFrame::rowNames() const
{
    QStringList names;
    for (int i = 0; i < lvFields->topLevelItemCount(); ++i)
        names << lvFields->topLevelItem(i)->text(0);
    return names;
}

// The description is not read here but when the timer fires. A timer still running when the
// selection is lost does no harm, as LoadFieldDescription returns on an empty name.
void TFieldsFrame::selectionChanged()
{
    UpdateMenu();
    if (!GetSelectedName().isEmpty()) {
        FieldsTimer->stop();
        FieldsTimer->start();
        FieldDescM->setEnabled(true);
    } else {
        Panel3->setText(descriptionCaption());
        FieldDescM->setEnabled(false);
    }
}

void TFieldsFrame::LoadFieldDescription()
{
    FieldsTimer->stop();
    const QString column = GetSelectedName();
    if (column.isEmpty() || !m_database)
        return;
    // An edit not yet written belongs to the column shown so far; one still not written (refused,
    // or kept by the user's Cancel) keeps that column's text shown.
    if (m_descriptionEdited && column != m_descriptionColumn) {
        SaveFieldDescription();
        // The flag is tested rather than the result of the save, because Reload also returns false
        // yet clears the flag. After Reload the new column may be shown; after an error or Cancel
        // the flag is still set and the old text stays.
        if (m_descriptionEdited)
            return;
    }
    Panel3->setText(descriptionCaption() + QStringLiteral(" [") + column + u']');
    QString text;
    {
        ListRefill refill(FieldDescM);
        if (model::CatalogueSession* session = m_database->catalogueSession())
            text = model::ColumnReader(*session).GetFieldDescription(column, m_table);
    }
    m_settingDescription = true;
    FieldDescM->setPlainText(text);
    m_settingDescription = false;
    // The column, the text as read and the cleared flag are recorded together:
    // SaveFieldDescription writes to this column, whatever row is selected by then, and compares
    // with this text.
    m_descriptionColumn = column;
    m_loadedDescription = text;
    m_descriptionEdited = false;
}

// Returns true when no edit is left to write, either because there was none or because it was
// stored. With an edit pending but no connection the result is false and the text stays marked as
// edited.
bool TFieldsFrame::SaveFieldDescription()
{
    if (!m_descriptionEdited || m_descriptionColumn.isEmpty() || !m_database || !m_database->IsConnected())
        return !m_descriptionEdited;
    const model::IdentifierOptions options = m_database->identifierOptions();
    model::DescriptionWriter writer(*m_database->connection().mainAttachment(),
                                    [&options](const QString& name) { return model::FormatName(name, options); });
    // Repeats only after the answer Overwrite. Each pass hands the writer the text now expected in
    // the database, so a further change made by someone else in between is asked about again.
    for (;;) {
        // Written only over the description this frame read: another connection's is asked about.
        writer.expect(m_loadedDescription);
        const std::optional<QString> error =
            writer.SetFieldDescription(m_descriptionColumn, m_table, FieldDescM->toPlainText());
        if (!error)
            break;
        // Tells the two kinds of failure apart: no value means an ordinary error, which is shown,
        // while a value is the description another connection has stored.
        const std::optional<QString> stored = writer.changedMeanwhile();
        if (!stored) {
            kito::ShowErrorMsg(*error);
            return false;
        }
        const model::DefinitionKey key{.kind = model::ObjectKind::Column,
                                       .name = m_descriptionColumn,
                                       .table = m_table,
                                       .part = model::DefinitionPart::Description};
        switch (model::AskChangedDefinition(model::ChangedDescriptionQuestion(model::DefinitionLabel(key)))) {
        // Accepting the stored text as the expected one lets the next pass replace it. For
        // example, if "A" was read and "B" is now stored, the second pass expects "B" and writes
        // the editor's text. The continue applies to the loop, not to the switch.
        case model::ChangedDefinitionAnswer::Overwrite: m_loadedDescription = *stored; continue;
        case model::ChangedDefinitionAnswer::Reload:
            // Drops the user's text for the stored one; the flag keeps setPlainText from marking
            // it as a new edit.
            m_settingDescription = true;
            FieldDescM->setPlainText(*stored);
            m_settingDescription = false;
            m_loadedDescription = *stored;
            m_descriptionEdited = false;
            return false;
        case model::ChangedDefinitionAnswer::Cancel: return false;
        }
    }
    m_loadedDescription = FieldDescM->toPlainText();
    m_descriptionEdited = false;
    return true;
}

// The pane height can be applied at once, but the row positions wait in m_state until
// RestorePosition, since the rows may not have been read yet. Unreadable state leaves everything
// as it was.
void TFieldsFrame::LoadState(model::TaggedStream& stream)
{
    if (const std::optional<FieldsFrameState> state = ReadFieldsFrameState(stream)) {
        m_state = *state;
        RestorePaneSize(m_splitter, 1, m_state.descriptionHeight);
    }
}

void TFieldsFrame::SaveState(model::TaggedStream& stream) const
{
    FieldsFrameState state;
    state.descriptionHeight = pFieldDescription->height();
    // The item at the viewport's origin is the first visible row. An empty list has none, and
    // topRow then keeps its default.
    if (QTreeWidgetItem* top = lvFields->itemAt(0, 0))
        state.topRow = lvFields->indexOfTopLevelItem(top);
    const QList<QTreeWidgetItem*> selected = lvFields->selectedItems();
    state.selectedRow = selected.isEmpty() ? -1 : lvFields->indexOfTopLevelItem(selected.front());
    WriteFieldsFrameState(stream, state);
}

// Needs the rows to be in place already. Saved positions are checked against the current count:
// with 5 rows now, a saved row 7 is ignored, and so is -1, which SaveState writes for no
// selection.
void TFieldsFrame::RestorePosition()
{
    const int rows = lvFields->topLevelItemCount();
    if (m_state.topRow > 0 && m_state.topRow < rows)
        lvFields->scrollToItem(lvFields->topLevelItem(m_state.topRow), QAbstractItemView::PositionAtTop);
    if (m_state.selectedRow >= 0 && m_state.selectedRow < rows) {
        QTreeWidgetItem* item = lvFields->topLevelItem(m_state.selectedRow);
        if (!item->isSelected()) {
            lvFields->setCurrentItem(item);
            // Focus is taken only in the active window, so restoring a frame does not move it
            // elsewhere.
            if (window() && window()->isActiveWindow())
                lvFields->setFocus();
        }
    }
}

// Blocks the commands that change columns and gives the reason as their tooltip; passing false
// clears the tooltips again. Descriptions can still be edited, and copying names and exporting are
// not affected.
void TFieldsFrame::SetStructureReadOnly(bool readOnly)
{
    m_structureReadOnly = readOnly;
    const QString why = readOnly ? QStringLiteral("A view's columns change with its query") : QString();
    for (const char* name : {"miNew", "miEdit", "miDrop", "DublicateM", "miReorder"})
        command(QLatin1String(name))->setToolTip(why);
    UpdateMenu();
}

// Edit, drop and duplicate need a selected column, whereas new and reorder depend only on the
// read-only flag. It is called after a refresh, a selection change, a change of the flag and
// before the menu opens.
void TFieldsFrame::UpdateMenu()
{
    UpdateListExportAction(*command(QStringLiteral("miExportMetadata")), *lvFields);
    const QString selected = GetSelectedName();
    for (const char* name : {"miEdit", "miDrop", "DublicateM"})
        command(QLatin1String(name))->setEnabled(!selected.isEmpty() && !m_structureReadOnly);
    for (const char* name : {"miNew", "miReorder"})
        command(QLatin1String(name))->setEnabled(!m_structureReadOnly);
    // Without a selection the captions keep their last text, as there is no name to fill in.
    if (selected.isEmpty())
        return;
    command(QStringLiteral("miNew"))->setText(m_newText + QStringLiteral("..."));
    // The template is copied first because replace changes the string it is called on. "Edit Field
    // %s" with column PRICE becomes "Edit Field PRICE...".
    command(QStringLiteral("miEdit"))->setText(QString(m_editText).replace(QStringLiteral("%s"), selected) + "...");
    command(QStringLiteral("miDrop"))->setText(QString(m_dropText).replace(QStringLiteral("%s"), selected) + "...");
    command(QStringLiteral("miReorder"))->setText(m_reorderText);
}

// Reports the change of the whole table to the explorer service; without a service nothing
// happens.
void TFieldsFrame::notifyFieldsChanged()
{
    if (shell::ExplorerService* explorer = shell::explorerService())
        explorer->notifyObjectChanged(m_table, TableWindowKind, 10);
}

// The flag is tested here too, since a command can be called directly and not only through its
// disabled action.
void TFieldsFrame::NewField()
{
    if (m_structureReadOnly)
        return;
    AddColumnDialog(m_table, m_database);
}

// Reached from the menu, a double-click and Enter. The last two do not pass through the action's
// enabled state, so the checks here are what stops them on a view or without a selection.
void TFieldsFrame::EditField()
{
    if (m_structureReadOnly)
        return;
    const QString column = GetSelectedName();
    if (!column.isEmpty() && EditColumnDialog(m_table, column, m_database))
        notifyFieldsChanged();
}

// True only when the drop was run successfully; read-only structure, no selection, no database and
// a failed run all give false. Listeners are told only after success.
bool TFieldsFrame::DropField()
{
    if (m_structureReadOnly)
        return false;
    const QString column = GetSelectedName();
    if (column.isEmpty() || !m_database)
        return false;
    model::TCompileSequence sequence = shell::MakeDatabaseSequence(*m_database);
    sequence.AddDropColumn(m_table, column, m_database->identifierOptions().dialect);
    // The server drops a CHECK on that column alone with it: the compile says so.
    QString caption = QStringLiteral("Dropping column...");
    // The session serves only to improve the caption; without one the drop goes ahead under the
    // general text. For column PRICE with checks CK1 and CK2 it reads "Dropping column PRICE with
    // its check CK1, CK2...".
    if (model::CatalogueSession* session = m_database->catalogueSession())
        if (const QStringList checks = ChecksOfColumnAlone(*session, m_table, column); !checks.isEmpty())
            caption = QStringLiteral("Dropping column %1 with its check %2...")
                          .arg(column, checks.join(QStringLiteral(", ")));
    if (!shell::RunDatabaseSequence(sequence, caption, *m_database, this))
        return false;
    notifyFieldsChanged();
    return true;
}

// Hands over the definitions of all columns in m_fields, not just the selected one, whose name is
// passed separately. Names inside the definitions are formatted by the database's identifier
// options.
void TFieldsFrame::DuplicateField()
{
    if (m_structureReadOnly)
        return;
    const QString column = GetSelectedName();
    shell::MainForm* main = shell::MainFormInstance();
    if (column.isEmpty() || !m_database || !main)
        return;
    const model::IdentifierOptions options = m_database->identifierOptions();
    const auto format = [&options](const QString& name) { return model::FormatName(name, options); };
    std::vector<shell::DuplicateFieldColumn> columns;
    for (int i = 0; i < m_fields.count(); ++i)
        columns.push_back({m_fields.name(i), ColumnCopyDefinition(m_fields.record(i), format)});
    main->DuplicateField(*m_database, m_table, columns, column);
}

void TFieldsFrame::ReorderFields()
{
    if (m_structureReadOnly)
        return;
    // The list is read again only when the dialog reports a change, as the row order is then out
    // of date.
    if (ReorderColumnsDialog(m_table, m_database))
        RefreshFields();
}

// Takes the names from the rows in their displayed order and formats them by the database's
// identifier options.
void TFieldsFrame::CopyFieldNames()
{
    if (!m_database)
        return;
    const model::IdentifierOptions options = m_database->identifierOptions();
    QApplication::clipboard()->setText(FieldNamesClipboardText(
        rowNames(), [&options](const QString& name) { return model::FormatName(name, options); }));
}

// Creates the frame on first use and reuses it afterwards; an existing frame just gets the new
// table and state. An empty table name skips reading the columns.
void CreateFieldsFrame(TFieldsFrame*& frame, QWidget* panel, model::TaggedStream* state, const QString& table,
                       model::TjxDatabase* database)
{
    if (frame) {
        if (!table.isEmpty())
            frame->ShowFields(table, database);
        if (state)
            frame->LoadState(*state);
        return;
    }
    frame = new TFieldsFrame(panel);
    frame->SetDatabase(database);
    if (state)
        frame->LoadState(*state);
    if (panel && panel->layout())
        panel->layout()->addWidget(frame);
    frame->show();
    if (!table.isEmpty())
        frame->ShowFields(table, database);
    // Comes last because the rows to scroll to and select exist only after ShowFields.
    frame->RestorePosition();
}

// The layout is read from the live widgets and a pending description is written before the frame
// is deleted. The caller's pointer is set to null, so a later CreateFieldsFrame builds a new
// frame; a null frame is accepted and ignored.
void FreeFieldsFrame(TFieldsFrame*& frame, model::TaggedStream* state)
{
    if (!frame)
        return;
    if (state)
        frame->SaveState(*state);
    frame->SaveFieldDescription();
    delete frame;
    frame = nullptr;
}

} // namespace editors
