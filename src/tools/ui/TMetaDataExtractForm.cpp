/*
 * Runs a four-page wizard that turns the user's picks into an ExtractChoices value and hands it to
 * RunExtraction on a background connection. The two type boxes decide which steps exist, and
 * EnterPage shows the page that belongs to the current step and loads its list. ExtractClick
 * settles the target file, copies the choices and submits the job. Progress comes back through
 * queued calls to showProgress, and the end of the job arrives in runFinished. m_running, set
 * between those two, blocks step changes and a second run, and UpdateActions derives the Extract
 * and Stop buttons from it.
 */
#include "TMetaDataExtractForm.h"

#include "TSelectObjectsFrame.h"

#include "kito/FileReplacement.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TkitoExpertTree.h"
#include "kito/ui/TkitoFilenameEdit.h"
#include "model/BackgroundConnection.h"
#include "model/BackgroundJob.h"
#include "model/TjxDatabase.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/Globals.h"
#include "shell/SqlService.h"
#include "shell/TExplorerObject.h"
#include "shell/ui/ExplorerViewModel.h"
#include "shell/ui/ShellWindowServices.h"
#include "tools/ExtractRun.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryFile>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>

namespace tools {

namespace {

// These are the button ids in m_target. SaveToFile() compares checkedId() with SaveFile, so the
// ids must stay distinct and be the ones given to addButton.
enum TargetId { LoadToEditor = 0, SaveFile = 1 };

// The box is created without a parent: the layout is already installed on its page or group box,
// and addWidget passes ownership to that widget. A layout that has no widget yet would leave the
// box without an owner for the time being.
QCheckBox* box(QLayout* layout, const char* name, const QString& caption, bool checked)
{
    auto* check = new QCheckBox(caption);
    check->setObjectName(QString::fromLatin1(name));
    check->setChecked(checked);
    layout->addWidget(check);
    return check;
}

} // namespace

// The order here matters. The pages come first, since the later calls read their boxes; the Stop
// button and labels exist before stepChanged is connected, because EnterPage ends in
// UpdateActions, which uses m_stop; and the timer exists before RebuildSteps, because entering a
// page may stop it.
TMetaDataExtractForm::TMetaDataExtractForm(QWidget* parent)
    : shell::TJXExpertForm(parent)
{
    setObjectName(QStringLiteral("MetaDataExtractForm"));
    setWindowTitle(QStringLiteral("Extract Metadata Expert"));
    resize(680, 470);
    // The index of a page widget has to equal the number of its ExtractPage value, as EnterPage
    // picks the widget with int(page). A page moved here without the enumeration would appear
    // under the wrong step.
    m_pageWidgets[0] = makeTypePage();
    m_pageWidgets[1] = makeObjectsPage();
    m_pageWidgets[2] = makeTablesPage();
    m_pageWidgets[3] = makeOptionsPage();
    AddStep(QStringLiteral("Select Extract Type"), m_pageWidgets[0]);
    AddStep(QStringLiteral("Select Meta-objects"), m_pageWidgets[1]);
    AddStep(QStringLiteral("Select Data-objects"), m_pageWidgets[2]);
    AddStep(QStringLiteral("Set Extract Options"), m_pageWidgets[3]);
    // Steps and pages differ once a type is unchecked: the pages follow the steps here.
    ExpertTree()->SetNotebook(nullptr);
    addProgressPanel();
    FinishB()->setText(QStringLiteral("&Extract"));
    connect(FinishB(), &QPushButton::clicked, this, &TMetaDataExtractForm::ExtractClick);
    connect(this, &shell::TJXExpertForm::stepChanged, this, &TMetaDataExtractForm::EnterPage);
    // The choices of a running extraction stay on screen until it ends.
    ExpertTree()->OnChanging = [this](int&) { return !m_running; };
    ExpertTree()->RefusalReason = [](int) {
        return QStringLiteral("The extraction is running: its choices stay as they are until it ends or is stopped.");
    };
    // Starting a running single-shot timer begins its 400 ms again. With kinds passed at 0, 100
    // and 200 ms, one load happens, at about 600 ms, for the kind that is current by then.
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(400);
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (const int index = m_kinds->currentIndex(); index >= 0)
            m_objectsFrame->LoadObjects(m_kinds->currentData().toInt());
    });
    // The four captions added above are replaced by those that suit the boxes' initial state, with
    // metadata on and data off. EnterPage is then called directly, so the first page does not
    // depend on SetStepIndex(0) reporting a change when the step is 0 already.
    RebuildSteps();
    SetStepIndex(0);
    EnterPage();
    shell::SelectDatabaseInCombo(m_databases, nullptr);
    UpdateActions();
}

TMetaDataExtractForm::~TMetaDataExtractForm() = default;

// Builds the page for the source database, the extract types and the script's target. The initial
// checks are set before the signals are connected, so no handler runs while the later pages are
// still null.
QWidget* TMetaDataExtractForm::makeTypePage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    m_databases = new QComboBox(page);
    m_databases->setObjectName(QStringLiteral("cbDatabases"));
    for (const auto& entry : shell::RegisteredDatabases().FillConnectedDatabases()) {
        shell::AddDatabaseToCombo(m_databases, entry.caption, entry.database);
        m_databases->setItemIcon(m_databases->count() - 1,
                                 shell::ExplorerViewModel::iconOfImage(shell::ExplorerImage::ConnectedDatabase));
    }
    // A combo box makes its first added item current by itself. Setting -1 keeps the box from
    // showing a database that m_database does not hold.
    m_databases->setCurrentIndex(-1);
    // The activated signal comes from the user's choice and not from setCurrentIndex, so
    // SetDatabase can move the combo box without being called again by it.
    connect(m_databases, &QComboBox::activated, this,
            [this](int index) { SetDatabase(shell::DatabaseOfComboItem(m_databases, index)); });
    form->addRow(QStringLiteral("Extract From"), m_databases);
    layout->addLayout(form);

    auto* types = new QGroupBox(QStringLiteral("  Extract Type "), page);
    auto* typeBoxes = new QVBoxLayout(types);
    m_metadata = box(typeBoxes, "cbMetadata", QStringLiteral("Extract &Metadata"), true);
    m_data = box(typeBoxes, "cbData", QStringLiteral("Extract &Data"), false);
    layout->addWidget(types);
    // At least one type stays checked.
    auto keepOne = [this](QCheckBox* other) {
        // Example: with only metadata checked, unchecking it finds data off and checks data. That
        // fires the data box's own handler, which rebuilds the steps, and then this handler goes
        // on and rebuilds them once more. By then both boxes have their final state, so the second
        // pass gives the same steps.
        return [this, other](bool checked) {
            if (!checked && !other->isChecked())
                other->setChecked(true);
            RebuildSteps();
            UpdateActions();
        };
    };
    connect(m_metadata, &QCheckBox::toggled, this, keepOne(m_data));
    connect(m_data, &QCheckBox::toggled, this, keepOne(m_metadata));

    auto* target = new QGroupBox(QStringLiteral(" Script Options "), page);
    auto* targetLayout = new QVBoxLayout(target);
    m_target = new QButtonGroup(target);
    auto* load = new QRadioButton(QStringLiteral("Automatically load to Script Editor"), target);
    auto* save = new QRadioButton(QStringLiteral("Save to file"), target);
    m_target->addButton(load, LoadToEditor);
    m_target->addButton(save, SaveFile);
    save->setChecked(true);
    targetLayout->addWidget(load);
    targetLayout->addWidget(save);
    // Label, edit and side button share one widget, so that a single setEnabled call switches the
    // whole row with the target.
    m_fileRow = new QWidget(target);
    auto* fileRow = new QHBoxLayout(m_fileRow);
    fileRow->setContentsMargins(0, 0, 0, 0);
    fileRow->addWidget(new QLabel(QStringLiteral("File Name"), m_fileRow));
    m_fileName = new kito::TkitoFilenameEdit(m_fileRow);
    m_fileName->setObjectName(QStringLiteral("FileNameE"));
    m_fileName->SetKind(kito::TkitoDialogKind::sdSave);
    m_fileName->Filter = QStringLiteral("SQL Scripts (*.sql)|*.sql");
    m_fileName->DefaultExt = QStringLiteral("sql");
    fileRow->addWidget(kito::SideButtonRow(m_fileName, m_fileRow), 1);
    targetLayout->addWidget(m_fileRow);
    layout->addWidget(target);
    layout->addStretch();
    // A change of target toggles two radio buttons, so this runs for the one going off as well as
    // for the one coming on. It asks SaveToFile() instead of using the signal's arguments, which
    // makes the double call harmless.
    connect(m_target, &QButtonGroup::idToggled, this, [this] {
        m_fileRow->setEnabled(SaveToFile());
        UpdateActions();
    });
    connect(m_fileName, &QLineEdit::textChanged, this, [this] {
        updateStartFolder();
        UpdateActions();
    });
    return page;
}

// Builds the page where objects are chosen kind by kind. Nothing is loaded here: EnterPage loads
// the first kind when the page is first shown, and the timer loads the later ones.
QWidget* TMetaDataExtractForm::makeObjectsPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    m_extractAll = box(layout, "cbExtractAll", QStringLiteral("Extract &all"), false);
    m_objectsPanel = new QWidget(page);
    auto* panel = new QVBoxLayout(m_objectsPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    auto* kindRow = new QHBoxLayout;
    auto* kindLabel = new QLabel(QStringLiteral("&Objects"), m_objectsPanel);
    m_kinds = new QComboBox(m_objectsPanel);
    m_kinds->setObjectName(QStringLiteral("icb"));
    m_kinds->setMaxVisibleItems(15);
    // The kind's code travels as item data, and the timer and EnterPage read it from there for
    // LoadObjects. The position in the list therefore carries no meaning of its own.
    for (const ExtractKind& kind : ExtractKinds())
        m_kinds->addItem(shell::ExplorerViewModel::iconOfImage(kind.code), kind.comboText, kind.code);
    // An index of -1 means that no kind has been loaded yet, which is what EnterPage tests. It is
    // set before currentIndexChanged is connected, because m_timer does not exist at this point.
    m_kinds->setCurrentIndex(-1);
    kindLabel->setBuddy(m_kinds);
    kindRow->addWidget(kindLabel);
    kindRow->addWidget(m_kinds, 1);
    panel->addLayout(kindRow);
    m_objectsFrame = new TSelectObjectsFrame(m_objectsPanel);
    m_objectsFrame->setObjectName(QStringLiteral("fmSelectExtractObjects"));
    panel->addWidget(m_objectsFrame, 1);
    layout->addWidget(m_objectsPanel, 1);
    // The panel is only hidden: choices made in it stay in the frame, still go into Choices() next
    // to extractAll, and are back on screen when the box is unchecked.
    connect(m_extractAll, &QCheckBox::toggled, this, [this](bool all) {
        m_objectsPanel->setVisible(!all);
        UpdateActions();
    });
    // Moving through the kinds loads only the one the user stops at.
    connect(m_kinds, &QComboBox::currentIndexChanged, this, [this] { m_timer->start(); });
    connect(m_objectsFrame, &TSelectObjectsFrame::changed, this, &TMetaDataExtractForm::UpdateActions);
    return page;
}

// The same frame class serves for the data tables, without a kind selector, since its list is
// always loaded with TablesKind. EnterPage and SetDatabase do the loading.
QWidget* TMetaDataExtractForm::makeTablesPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    m_tablesFrame = new TSelectObjectsFrame(page);
    m_tablesFrame->setObjectName(QStringLiteral("fmSelectDataTables"));
    layout->addWidget(m_tablesFrame, 1);
    connect(m_tablesFrame, &TSelectObjectsFrame::changed, this, &TMetaDataExtractForm::UpdateActions);
    return page;
}

// Builds the options page. It has to remain the last of the four to be built, because
// UpdateActions takes a non-null m_commitAfter as the sign that the boxes of all pages exist.
QWidget* TMetaDataExtractForm::makeOptionsPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* general = new QGroupBox(QStringLiteral(" General Options  "), page);
    auto* generalBoxes = new QVBoxLayout(general);
    m_createDatabase = box(generalBoxes, "cbCreateDatabase", QStringLiteral("Generate '&create database' statement"), true);
    // The script holds no password unless the user asks for it.
    m_password = box(generalBoxes, "cbPassword",
                     QStringLiteral("Include &Password in 'connect' and 'create database' statements"), false);
    layout->addWidget(general);
    auto* metadata = new QGroupBox(QStringLiteral(" Metadata Options  "), page);
    auto* metadataBoxes = new QVBoxLayout(metadata);
    m_drop = box(metadataBoxes, "cbDrop", QStringLiteral("Generate &Drop statements"), false);
    m_generators = box(metadataBoxes, "cbGenerators", QStringLiteral("Set &Generators"), true);
    m_descriptions = box(metadataBoxes, "cbDescriptions", QStringLiteral("&Include Objects Descriptions"), false);
    m_privileges = box(metadataBoxes, "cbPrivileges", QStringLiteral("Include &Privileges"), false);
    layout->addWidget(metadata);
    m_loadScript = box(layout, "cbLoadScript", QStringLiteral("&Load script to SQL-Editor"), true);
    auto* data = new QGroupBox(QStringLiteral(" Data Options  "), page);
    auto* dataRow = new QHBoxLayout(data);
    dataRow->addWidget(new QLabel(QStringLiteral("Commit after"), data));
    m_commitAfter = new QSpinBox(data);
    m_commitAfter->setObjectName(QStringLiteral("seCommitAfter"));
    m_commitAfter->setRange(0, 1000000);
    m_commitAfter->setValue(500);
    dataRow->addWidget(m_commitAfter);
    dataRow->addWidget(new QLabel(QStringLiteral("records"), data));
    dataRow->addStretch();
    layout->addWidget(data);
    layout->addStretch();
    connect(m_drop, &QCheckBox::toggled, this, &TMetaDataExtractForm::updateDropRule);
    // Privileges are part of the state that ExtractEnabled judges, so this box can change whether
    // Extract is available. The other boxes on this page are not in that state and need no such
    // connection.
    connect(m_privileges, &QCheckBox::toggled, this, &TMetaDataExtractForm::UpdateActions);
    // Without a script service there is nothing to load the script into. Unchecking the box as
    // well as disabling it matters, since runFinished reads its checked state.
    if (!shell::sqlService()) {
        m_loadScript->setChecked(false);
        m_loadScript->setEnabled(false);
        m_loadScript->setToolTip(QStringLiteral("There is no script window in this program yet."));
    }
    return page;
}

// Rearranges the form that the base class has laid out. The form's own layout must be a
// QBoxLayout, because the result of the cast is used directly and a column is inserted into it.
void TMetaDataExtractForm::addProgressPanel()
{
    // Under the step list: the three progress labels and Stop.
    auto* outer = qobject_cast<QBoxLayout*>(layout());
    auto* column = new QVBoxLayout;
    // The tree leaves the outer layout before it joins the new column, and the column then goes in
    // at index 0, in front of the pages.
    outer->removeWidget(ExpertTree());
    column->addWidget(ExpertTree(), 1);
    const char* names[] = {"lProgress1", "lProgress2", "lProgress3"};
    for (int i = 0; i < 3; ++i) {
        m_progress[i] = new QLabel(this);
        m_progress[i]->setObjectName(QString::fromLatin1(names[i]));
        // Object names can be long. With the tree's own maximum width on the labels, a name cannot
        // push the column wider while a run is going on.
        m_progress[i]->setMaximumWidth(ExpertTree()->maximumWidth());
        column->addWidget(m_progress[i]);
    }
    m_stop = new QPushButton(QStringLiteral("&Stop"), this);
    m_stop->setObjectName(QStringLiteral("bStop"));
    m_stop->setEnabled(false);
    connect(m_stop, &QPushButton::clicked, this, &TMetaDataExtractForm::StopClick);
    column->addWidget(m_stop);
    outer->insertLayout(0, column);
}

QLineEdit* TMetaDataExtractForm::FileNameE() const
{
    return m_fileName;
}

// The file dialog starts in the registration's folder for extracted scripts while the box is
// empty, and in the folder of the box's file otherwise.
void TMetaDataExtractForm::updateStartFolder()
{
    m_fileName->InitialDir =
        m_fileName->text().trimmed().isEmpty() && m_database ? m_database->settings().metadataFolder : QString();
}

// Makes the database the source for the whole wizard; null clears it, in which case the loop does
// not run, the index stays -1 and Extract is disabled. The combo box, both frames and the file
// dialog's folder follow along.
void TMetaDataExtractForm::SetDatabase(model::TjxDatabase* database)
{
    m_database = database;
    updateStartFolder();
    int index = -1;
    for (int i = 0; i < m_databases->count() && database; ++i)
        if (shell::DatabaseOfComboItem(m_databases, i) == database)
            index = i;
    m_databases->setCurrentIndex(index);
    m_objectsFrame->SetDatabase(database);
    m_tablesFrame->SetDatabase(database);
    // The shown kind is read again for this database.
    if (m_kinds->currentIndex() >= 0)
        m_timer->start();
    // A tables page already on screen is read again at once. Otherwise the load is left to
    // EnterPage, which reads the tables on each entry to that page.
    if (CurrentPage() == ExtractPage::DataTables)
        m_tablesFrame->LoadObjects(TablesKind);
    UpdateActions();
}

// Goes through the radio button, so that idToggled updates the file row and the actions just as a
// click would.
void TMetaDataExtractForm::SetSaveToFile(bool save)
{
    m_target->button(save ? SaveFile : LoadToEditor)->setChecked(true);
}

bool TMetaDataExtractForm::SaveToFile() const
{
    return m_target->checkedId() == SaveFile;
}

// The step number alone does not name a page, since the list of steps varies with the two type
// boxes. Code that needs the page should ask here and not compare StepIndex().
ExtractPage TMetaDataExtractForm::CurrentPage() const
{
    return PageOfStep(StepIndex(), m_metadata->isChecked(), m_data->isChecked());
}

// Keeps the user's step if the new list still has it. With three captions left, for example, step
// 3 is out of range and becomes 0, while step 2 stays. EnterPage follows in either case, because
// the same step number may now stand for another page.
void TMetaDataExtractForm::RebuildSteps()
{
    const int step = StepIndex();
    ExpertTree()->SetItems(ExtractSteps(m_metadata->isChecked(), m_data->isChecked()));
    if (step >= ExpertTree()->Items().size())
        SetStepIndex(0);
    EnterPage();
}

void TMetaDataExtractForm::EnterPage()
{
    const ExtractPage page = CurrentPage();
    Pages()->setCurrentWidget(m_pageWidgets[int(page)]);
    switch (page) {
    case ExtractPage::MetaObjects:
        // On the first visit the first kind is selected, which starts the timer through
        // currentIndexChanged. The timer is stopped and the list loaded directly, so the page
        // fills without the 400 ms wait and is not loaded twice. On later visits the index is 0 or
        // more, and the list with its choices is left alone.
        if (m_kinds->currentIndex() < 0) {
            m_kinds->setCurrentIndex(0);
            m_timer->stop();
            m_objectsFrame->LoadObjects(m_kinds->currentData().toInt());
        }
        break;
    case ExtractPage::DataTables: m_tablesFrame->LoadObjects(TablesKind); break;
    case ExtractPage::ExtractOptions:
        // Drop is switched before updateDropRule runs, because the rule reads its enabled state.
        m_drop->setEnabled(m_metadata->isChecked());
        updateDropRule();
        break;
    case ExtractPage::ExtractType: break;
    }
    UpdateActions();
}

// Generators and descriptions are open only while Drop is available and unchecked. Only their
// enabled state changes: a checked box stays checked while greyed out, so Choices() has to apply
// the drop rule by itself.
void TMetaDataExtractForm::updateDropRule()
{
    const bool others = m_drop->isEnabled() && !m_drop->isChecked();
    m_generators->setEnabled(others);
    m_descriptions->setEnabled(others);
}

ExtractChoices TMetaDataExtractForm::Choices() const
{
    ExtractChoices choices;
    choices.metadata = m_metadata->isChecked();
    choices.data = m_data->isChecked();
    choices.extractAll = m_extractAll->isChecked();
    choices.createDatabase = m_createDatabase->isChecked();
    choices.includePassword = m_password->isChecked();
    // A checked Drop counts only together with metadata. With Metadata, Drop, Generators and
    // Descriptions all checked, the result is dropStatements true and the other two false,
    // whatever their greyed boxes show; with Metadata off, dropStatements is false.
    choices.dropStatements = m_drop->isChecked() && choices.metadata;
    choices.setGenerators = m_generators->isChecked() && !choices.dropStatements;
    choices.descriptions = m_descriptions->isChecked() && !choices.dropStatements;
    choices.privileges = m_privileges->isChecked();
    choices.commitAfter = m_commitAfter->value();
    choices.objects = m_objectsFrame->Selection();
    choices.dataTables = m_tablesFrame->GetSelectedNames(TablesKind);
    return choices;
}

void TMetaDataExtractForm::UpdateActions()
{
    // Signals can arrive while the form is still being built. The spin box belongs to the last
    // page, so once it exists the boxes and frames read below exist too.
    if (!m_commitAfter || !FinishB())
        return;
    const ExtractEnabling state{.metadata = m_metadata->isChecked(),
                                .data = m_data->isChecked(),
                                .extractAll = m_extractAll->isChecked(),
                                .includePrivileges = m_privileges->isChecked(),
                                .saveToFile = SaveToFile(),
                                .fileName = m_fileName->text(),
                                .chosenObjects = m_objectsFrame->Selection().count(),
                                .chosenDataTables = m_tablesFrame->Selection().count()};
    // Extract needs three things: no run in progress, a database, and a state that ExtractEnabled
    // accepts. ExtractClick tests this button again, so the rule lives in one place.
    FinishB()->setEnabled(!m_running && m_database && ExtractEnabled(state));
    m_stop->setEnabled(m_running);
}

void TMetaDataExtractForm::showProgress(int label, const QString& text)
{
    if (label >= 0 && label < 3)
        m_progress[label]->setText(text);
}

// Settles the output file and returns false if the run must not start: a blank name, a refused
// replacement or a failed temporary file. It runs before m_running is set, so a refusal leaves
// nothing to undo.
bool TMetaDataExtractForm::prepareTarget(QString& fileName)
{
    if (SaveToFile()) {
        // The name as typed: blanks at its ends belong to it, as they do for the system.
        fileName = m_fileName->text();
        // An existing script is replaced only when the user says so, as every other save asks.
        return !fileName.trimmed().isEmpty()
               && (!QFileInfo(kito::ReplacedFileOf(fileName)).exists()
                   || kito::AskYesNo(QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(fileName)));
    }
    // A private file of a unique name (mode 0600), kept for the script window.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/orvandale-extract-XXXXXX.sql"));
    // The file has to outlive this local object, which would otherwise delete it on return. From
    // here on runFinished is responsible for removing it after a failed run.
    file.setAutoRemove(false);
    // The unique name exists only once open() has succeeded, which is why fileName() is read after
    // this check.
    if (!file.open()) {
        kito::ShowErrorMsg(QStringLiteral("Cannot create a temporary file: ") + file.errorString());
        return false;
    }
    fileName = file.fileName();
    return true;
}

void TMetaDataExtractForm::ExtractClick()
{
    // The method is public and can be called without a click, so the button's enabled state is
    // tested here as well.
    if (m_running || !m_database || !FinishB()->isEnabled())
        return;
    ExtractRunRequest request;
    if (!prepareTarget(request.fileName))
        return;
    // Everything the job needs is copied into the request while still on the form's thread. The
    // job then works on that copy and does not read the widgets.
    request.choices = Choices();
    const model::ConnectionSettings settings = m_database->connectionSettings();
    request.connectionParameters = model::attachParameters(settings);
    m_lastFile = request.fileName;
    m_lastFileTemporary = !SaveToFile();
    m_running = true;
    UpdateActions();
    // The connection object is created for the first run and kept for later ones, and its signals
    // are connected only here. Connecting them on each run would make runFinished fire several
    // times per job. The comparison with m_job passes over results of other jobs.
    if (!m_connection) {
        m_connection = std::make_unique<model::BackgroundConnection>();
        connect(m_connection.get(), &model::BackgroundConnection::finished, this, [this](quint64 job, const QVariant& result) {
            if (job == m_job)
                runFinished(true, false, QString(), result.toStringList());
        });
        connect(m_connection.get(), &model::BackgroundConnection::failed, this,
                [this](quint64 job, const model::BackgroundError& error) {
                    // A failed attach fails the extraction job queued behind it as well.
                    if (job == m_job)
                        runFinished(false, error.cancelled, error.message);
                });
    }
    m_connection->open(settings);
    QPointer<TMetaDataExtractForm> self(this);
    // Hands a progress text over to the form. The queued call runs on the thread of the form,
    // where the labels may be changed, and checks the QPointer again there, as the form can be
    // gone by that time.
    auto post = [self](int label, const QString& text) {
        QMetaObject::invokeMethod(
            self.data(), [self, label, text] { if (self) self->showProgress(label, text); }, Qt::QueuedConnection);
    };
    // The lambda holds copies of request and post because it runs after ExtractClick has returned.
    // Label 0 shows the section, label 1 the object or table, and label 2 the number of rows.
    m_job = m_connection->submit([request, post](model::BackgroundJob& job) -> QVariant {
        model::ExtractEvents events;
        // The counter is shared because two separate handlers use it: one resets it for each
        // table, the other counts rows. A plain captured copy would give each handler its own
        // number.
        auto records = std::make_shared<qint64>(0);
        events.onBeforeExtractObjects = [post](model::TExtractObject kind, const QString&) {
            post(0, QStringLiteral("Extracting ") + ExtractSectionWord(kind) + QStringLiteral("..."));
        };
        events.onAfterExtractObjects = [post](model::TExtractObject, const QString&) {
            post(0, QString());
            post(1, QString());
        };
        events.onBeforeExtractMetaObject = [post](model::TExtractObject, const QString& name) { post(1, name); };
        events.onBeforeExtractData = [post, records](model::TExtractObject, const QString& table) {
            *records = 0;
            post(1, table);
        };
        events.onAfterExtractRecord = [post, records](model::TExtractObject, const QString&) {
            // Posting every row would flood the form's event queue. A table of 250 rows shows 100
            // and then 200; one with fewer than 100 shows no count at all.
            if (++*records % 100 == 0)
                post(2, QString::number(*records));
        };
        events.onAfterExtractData = [post](model::TExtractObject, const QString&) { post(2, QString()); };
        events.stopRequested = [&job] { return job.stopRequested(); };
        try {
            return QVariant(RunExtraction(job.attachment(), request, events));
        } catch (const model::ExtractStopped&) {
            // The extraction's own stop exception is translated into the one that belongs to the
            // job, so that a stop is told apart from an error further up.
            throw model::JobStopped{};
        }
    });
}

// This only requests the stop. m_running stays true, and the choices stay locked, until the job
// has really ended and runFinished is called.
void TMetaDataExtractForm::StopClick()
{
    if (m_running && m_connection)
        m_connection->cancel();
}

// The single end of each run, good or bad. The state, the labels and the buttons are reset first,
// then extractionFinished is emitted, and only after that do message boxes appear, so listeners do
// not wait for the user's answer.
void TMetaDataExtractForm::runFinished(bool ok, bool stopped, const QString& message, const QStringList& notWritten)
{
    m_running = false;
    for (QLabel* label : m_progress)
        label->clear();
    UpdateActions();
    // The script window's temporary file of a failed run goes; a chosen file was never touched.
    if (!ok && m_lastFileTemporary && !m_lastFile.isEmpty())
        QFile::remove(m_lastFile);
    emit extractionFinished(ok, stopped, message);
    if (!ok) {
        // A stop was the user's own wish, so it brings no error box.
        if (!stopped)
            kito::ShowErrorMsg(message);
        return;
    }
    // A script that lacks some values says which, rather than that all went well.
    if (notWritten.isEmpty()) {
        kito::ShowInfoMsg(QStringLiteral("Extracting completed successfully!"));
    } else {
        // At most 20 entries are named, to keep the box readable. With 23 values not written, the
        // text lists 20 and ends with "and 3 more".
        constexpr qsizetype Shown = 20;
        QString list = notWritten.mid(0, Shown).join(QStringLiteral("; "));
        if (notWritten.size() > Shown)
            list += QStringLiteral(" and %1 more (each has a comment in the script)").arg(notWritten.size() - Shown);
        kito::KtMessageDlg(QStringLiteral("Extracting completed, but the script does not hold every value. Not written: %1.")
                               .arg(list),
                           kito::MsgDlgType::Warning, kito::MsgDlgBtn::OK);
    }
    // A temporary file exists only for the script window and is offered to it whatever the box
    // says; a saved file is offered only if the box is checked. The wizard closes when the window
    // has taken the script and otherwise stays open.
    const bool toEditor = m_lastFileTemporary || m_loadScript->isChecked();
    if (toEditor && shell::sqlService() && shell::sqlService()->openScriptFileOnOwnConnection(m_lastFile))
        accept();
}

// No pointer to the form is kept here, so WA_DeleteOnClose is what frees it. A null or unconnected
// database is passed over, and the choice made in the constructor stands.
void ShowExtractMetadataWizard(model::TjxDatabase* database)
{
    auto* form = new TMetaDataExtractForm();
    form->setAttribute(Qt::WA_DeleteOnClose);
    if (database && database->IsConnected())
        form->SetDatabase(database);
    form->setWindowModality(Qt::ApplicationModal);
    form->open();
}

} // namespace tools
