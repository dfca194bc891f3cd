/*
 * Drives a test-data run from one dialog. Choices cascade: a database loads the tables, a table
 * loads the columns, and each column gets a tree row and a rule at the same index. The rule side
 * edits the selected rule in place through a pointer into m_rules, so it must be detached before
 * that vector changes. generate() hands copies of the checked rules to a worker, whose end is
 * posted back to this thread. finishRun() takes every ended run away, whether reached from that
 * notice or from closing, and a non-null m_run marks a run not yet taken away.
 */
#include "TPluginForm.h"

#include "ConstraintGroups.h"
#include "PluginBoxes.h"
#include "PluginGuard.h"
#include "PluginRun.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <limits>

namespace datagen {

namespace {

// How often the progress bar follows the run.
constexpr int ProgressMilliseconds = 100;

// The wait cursor while the host reads the catalogue.
struct WaitCursor {
    // Qt stacks override cursors, so each one set here needs its own restore. The destructor gives
    // it even when the host call throws.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore a second time and take away a cursor set by someone else.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The label is made without a parent and belongs to the side or row once it is added to that
// layout. The buddy gets the focus from the caption's mnemonic: Alt+B in "Num&ber" leads to the
// row count.
QLabel* buddyLabel(const QString& caption, QWidget* buddy)
{
    auto* label = new QLabel(caption);
    label->setBuddy(buddy);
    return label;
}

} // namespace

// m_host is built from the member copy of the environment, so m_environment must stay declared
// before it. No catalogue is read here; that waits for the first show.
TPluginForm::TPluginForm(QWidget* host, const TjxPluginEnvironment& environment, int databaseId)
    : QDialog(host, Qt::Tool), m_environment(environment), m_host(m_environment), m_callerDatabaseId(databaseId)
{
    setObjectName(QStringLiteral("PluginForm"));
    setWindowTitle(QStringLiteral("Test Data Generator"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(648, 421);
    // A fixed-size window offers neither minimising nor maximising, only its close box.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
                   & ~Qt::WindowMinMaxButtonsHint);

    // Both sides must be built before anything is loaded, because loadFields() and rowSelected()
    // reach into the field list and the rule side alike.
    auto* sides = new QHBoxLayout;
    sides->addWidget(buildFieldSide(), 1);
    sides->addWidget(buildRuleSide(), 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(sides, 1);
    layout->addWidget(buildButtonRow());

    // The timer only gets its interval here. generate() starts it and finishRun() stops it.
    m_progressTimer.setInterval(ProgressMilliseconds);
    connect(&m_progressTimer, &QTimer::timeout, this, pluginmodule::Guarded(this, [this] { showProgress(); }));
    pluginmodule::CentreOnScreen(this, host);
}

TPluginForm::~TPluginForm()
{
    // No tick may look at the run while it is being taken down.
    m_progressTimer.stop();
    // An unfinished run stops, rolls back and its thread ends before the window goes.
    m_run.reset();
    // The host's hold goes last, so the database stays held until the worker has finished with it.
    letDatabaseGo();
}

QWidget* TPluginForm::buildFieldSide()
{
    auto* side = new QWidget(this);
    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    m_databases = new QComboBox(side);
    m_databases->setObjectName(QStringLiteral("cbDatabases"));
    m_tables = new QComboBox(side);
    m_tables->setObjectName(QStringLiteral("cb"));
    m_fieldsCaption = new QLabel(QStringLiteral("No fields"), side);
    m_fieldsCaption->setObjectName(QStringLiteral("lFields"));
    m_fields = new QTreeWidget(side);
    m_fields->setObjectName(QStringLiteral("lv"));
    m_fields->setHeaderLabels({QStringLiteral("Field Name"), QStringLiteral("Type")});
    m_fields->setColumnWidth(0, 200);
    m_fields->setRootIsDecorated(false);
    m_fields->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_fields->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_fields->setAllColumnsShowFocus(true);
    layout->addWidget(buddyLabel(QStringLiteral("Database"), m_databases));
    layout->addWidget(m_databases);
    layout->addWidget(buddyLabel(QStringLiteral("Table:"), m_tables));
    layout->addWidget(m_tables);
    layout->addWidget(m_fieldsCaption);
    layout->addWidget(m_fields, 1);

    // activated comes from the user's choice only, not from setCurrentIndex(). Code that sets an
    // index therefore calls databaseChosen() or tableChosen() itself.
    connect(m_databases, &QComboBox::activated, this, [this](int index) {
        pluginmodule::RunGuarded(this, [this, index] { databaseChosen(index); });
    });
    connect(m_tables, &QComboBox::activated, this, [this](int index) {
        pluginmodule::RunGuarded(this, [this, index] { tableChosen(index); });
    });
    // Unlike activated, this signal also comes when code changes the current row, for example when
    // the tree is cleared.
    connect(m_fields, &QTreeWidget::currentItemChanged, this, pluginmodule::Guarded(this, [this] { rowSelected(); }));
    return side;
}

QWidget* TPluginForm::buildRuleSide()
{
    auto* side = new QWidget(this);
    auto* layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);
    m_selectedField = new QLabel(QStringLiteral("No field"), side);
    m_selectedField->setObjectName(QStringLiteral("Label4"));
    auto* typeGroup = new QGroupBox(QStringLiteral(" Data Generation Type  "), side);
    typeGroup->setObjectName(QStringLiteral("rgGenType"));
    auto* typeLayout = new QVBoxLayout(typeGroup);
    m_generationButtons = new QButtonGroup(typeGroup);
    // The position of a caption becomes its button id, and the id is cast to GenerationType and
    // back. The order here must match that enumeration.
    const QStringList captions{QStringLiteral("Generate &randomly"), QStringLiteral("Get from &list")};
    for (int i = 0; i < captions.size(); ++i) {
        auto* button = new QRadioButton(captions[i], typeGroup);
        m_generationButtons->addButton(button, i);
        typeLayout->addWidget(button);
    }
    // The choice means nothing without a column, so rowSelected() shows it only while a row is
    // selected.
    typeGroup->setVisible(false);
    m_generationType = typeGroup;
    connect(m_generationButtons, &QButtonGroup::idClicked, this, [this](int id) {
        pluginmodule::RunGuarded(this, [this, id] { generationTypeChosen(id); });
    });
    m_groups = new ConstraintGroups(side);
    layout->addWidget(m_selectedField);
    layout->addWidget(typeGroup);
    layout->addWidget(m_groups, 1);
    return side;
}

QWidget* TPluginForm::buildButtonRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_rowCount = new QSpinBox(row);
    m_rowCount->setObjectName(QStringLiteral("seNumGen"));
    // The upper bound keeps the row count within int, which the progress bar's casts rely on.
    m_rowCount->setRange(0, std::numeric_limits<int>::max());
    m_rowCount->setValue(100);
    m_progress = new QProgressBar(row);
    m_progress->setObjectName(QStringLiteral("pbProgress"));
    m_progress->setVisible(false);
    m_generate = new QPushButton(QStringLiteral("&Generate"), row);
    m_generate->setObjectName(QStringLiteral("Button1"));
    m_stop = new QPushButton(QStringLiteral("Stop"), row);
    m_stop->setObjectName(QStringLiteral("btnStop"));
    m_stop->setEnabled(false);
    m_close = new QPushButton(QStringLiteral("&Close"), row);
    m_close->setObjectName(QStringLiteral("kitoBitBtn1"));
    layout->addWidget(buddyLabel(QStringLiteral("Num&ber of records to be generated"), m_rowCount));
    layout->addWidget(m_rowCount);
    layout->addWidget(m_progress, 1);
    layout->addStretch();
    layout->addWidget(m_generate);
    layout->addWidget(m_stop);
    layout->addWidget(m_close);

    connect(m_generate, &QPushButton::clicked, this, pluginmodule::Guarded(this, [this] { generate(); }));
    connect(m_stop, &QPushButton::clicked, this, pluginmodule::Guarded(this, [this] { stopRun(); }));
    connect(m_close, &QPushButton::clicked, this, pluginmodule::Guarded(this, [this] { close(); }));
    return row;
}

void TPluginForm::showEvent(QShowEvent* event)
{
    // A window may be shown again after being hidden, and only the first show loads, so later ones
    // keep the user's choices. The flag is set before loading, so a load that fails is not
    // repeated either.
    QDialog::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    pluginmodule::RunGuarded(this, [this] { loadDatabases(); });
}

void TPluginForm::loadDatabases()
{
    m_databases->clear();
    for (const DatabaseChoice& choice : connectedDatabases(m_host))
        m_databases->addItem(choice.caption, choice.databaseId);
    if (m_databases->count() == 0)
        return;
    // The caller's database when it is offered; one that is not connected is named, and no other
    // database is taken in its place.
    int index = m_callerDatabaseId == ORV_PLUGIN_NO_DATABASE ? 0 : m_databases->findData(m_callerDatabaseId);
    // findData() answers -1 for an id not in the list. With ids 3 and 7 offered, caller 7 gives
    // index 1. Caller 5 stays at -1 under a placeholder if the host knows its alias, and falls
    // back to index 0 if not.
    if (index < 0) {
        if (const std::optional<QString> alias = m_host.databaseAlias(m_callerDatabaseId))
            m_databases->setPlaceholderText(QStringLiteral("\"%1\" is not connected: choose a database").arg(*alias));
        else
            index = 0;
    }
    m_databases->setCurrentIndex(index);
    databaseChosen(index);
}

// Choosing the current database again changes nothing, so the rules already set survive. Index -1
// maps to id -1, which is also the starting value, so a start without a selection leaves the empty
// lists as built.
void TPluginForm::databaseChosen(int index)
{
    const int databaseId = index >= 0 ? m_databases->itemData(index).toInt() : -1;
    if (databaseId == m_databaseId)
        return;
    m_databaseId = databaseId;
    loadTables();
}

void TPluginForm::loadTables()
{
    m_tables->clear();
    if (m_databaseId >= 0) {
        const WaitCursor wait;
        m_tables->addItems(m_host.tables(m_databaseId));
    }
    if (m_tables->count() > 0) {
        m_tables->setCurrentIndex(0);
        // Called by hand, since setting the index does not emit activated. Without tables, -1
        // clears the fields and rules of the previous database.
        tableChosen(0);
    } else {
        tableChosen(-1);
    }
}

// m_table is set first because loadFields() reads it. There is no check for an unchanged table:
// choosing the same one again reads its columns anew and starts with fresh rules and no check
// marks.
void TPluginForm::tableChosen(int index)
{
    m_table = index >= 0 ? m_tables->itemText(index) : QString();
    loadFields();
    m_fieldsCaption->setText(m_table.isEmpty() ? QStringLiteral("No fields") : m_table);
}

void TPluginForm::loadFields()
{
    // The groups point at an element of m_rules. They let go of it before the vector is cleared
    // and refilled, since push_back may move the elements.
    m_groups->showRule(nullptr);
    m_fields->clear();
    m_rules.clear();
    if (!m_table.isEmpty()) {
        const WaitCursor wait;
        // Taken once, so that every column's rule starts from the same date even if midnight
        // passes during the loop.
        const QDate today = QDate::currentDate();
        for (const ColumnDescription& column : m_host.columns(m_databaseId, m_table)) {
            // Rule and row are appended together. This keeps row n and m_rules[n] the same column,
            // which rowSelected() and checkedRules() depend on.
            m_rules.push_back(TTestField::fromColumn(column, today));
            auto* item = new QTreeWidgetItem(m_fields, {column.name, column.typeText});
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
        }
    }
    rowSelected();
}

void TPluginForm::rowSelected()
{
    // No current row gives -1, which the range check below turns into the "No field" state.
    const int row = m_fields->currentItem() ? m_fields->indexOfTopLevelItem(m_fields->currentItem()) : -1;
    if (row < 0 || row >= static_cast<int>(m_rules.size())) {
        m_selectedField->setText(QStringLiteral("No field"));
        m_generationType->setVisible(false);
        m_groups->showRule(nullptr);
        return;
    }
    TTestField& rule = m_rules[static_cast<std::size_t>(row)];
    m_selectedField->setText(m_table.trimmed() + QLatin1Char('.') + rule.fieldName + QStringLiteral(" - ")
                             + rule.typeText);
    // setChecked() does not emit idClicked, so showing a rule does not run generationTypeChosen().
    m_generationButtons->button(static_cast<int>(rule.generationType))->setChecked(true);
    m_generationType->setVisible(true);
    // The groups get the address of the stored rule, not a copy. It stays valid because m_rules
    // changes only in loadFields().
    m_groups->showRule(&rule);
}

// Writes through the pointer the groups hold, so the change lands in m_rules. The rule is then
// shown again for the groups to take up the new type.
void TPluginForm::generationTypeChosen(int type)
{
    TTestField* rule = m_groups->rule();
    if (!rule)
        return;
    rule->generationType = static_cast<GenerationType>(type);
    m_groups->showRule(rule);
}

// Returns copies in row order, so the request shares nothing with the rules in the window. With
// rows 0 and 2 of three checked, it holds m_rules[0] and m_rules[2]; with none checked it is
// empty.
std::vector<TTestField> TPluginForm::checkedRules() const
{
    std::vector<TTestField> rules;
    for (int row = 0; row < m_fields->topLevelItemCount() && row < static_cast<int>(m_rules.size()); ++row)
        if (m_fields->topLevelItem(row)->checkState(0) == Qt::Checked)
            rules.push_back(m_rules[static_cast<std::size_t>(row)]);
    return rules;
}

void TPluginForm::generate()
{
    if (m_run)
        return;
    const qint64 rows = m_rowCount->value();
    auto run = std::make_unique<GenerationWorker>(m_host, GenerationRequest{m_databaseId, m_table, checkedRules(), rows},
                                                  ValueGenerator::clockSeed());
    // Kept only to tell whose end a queued notice reports. A notice that arrives after its run was
    // taken away finds another pointer, or none, and is dropped.
    GenerationWorker* started = run.get();
    try {
        // The end is told on this thread; the window outlives the worker, whose thread it waits for.
        run->start([this, started] {
            QMetaObject::invokeMethod(
                this,
                [this, started] {
                    if (m_run.get() == started)
                        pluginmodule::RunGuarded(this, [this] { runEnded(); });
                },
                Qt::QueuedConnection);
        });
    } catch (const GenerationError& error) {
        pluginmodule::ShowBox(this, QMessageBox::Critical, windowTitle(), error.message());
        return;
    }
    // Only a run that started becomes m_run. After a failed start the local pointer frees the
    // worker and the window stays ready for another try.
    m_run = std::move(run);
    // With 0 rows the range is 0 to 0, which Qt draws as a busy bar.
    m_progress->setRange(0, static_cast<int>(rows));
    m_progress->setValue(0);
    setRunning(true);
    holdDatabase();
    m_progressTimer.start();
}

// Polls the worker's counter on the window's thread, so the worker never touches a control.
void TPluginForm::showProgress()
{
    if (m_run)
        m_progress->setValue(static_cast<int>(m_run->rowsDone()));
}

void TPluginForm::runEnded()
{
    if (!m_run || !m_run->ended())
        return;
    // A question about the run stands: it goes, and whoever asked it tells the end.
    if (m_question) {
        // Ends the exec() in stopRunForClose(), which then sees that the run has ended and
        // finishes it. Finishing it here as well would take m_run away under that function.
        m_question->done(QMessageBox::NoButton);
        return;
    }
    // A question of the host's about the database stands: the end is told after its answer.
    if (m_hostHolds > 0)
        return;
    finishRun(false);
}

void TPluginForm::finishRun(bool quietly)
{
    m_progressTimer.stop();
    // m_run is emptied before any message box opens. The box runs its own event loop, and a late
    // notice or a close arriving there must find no run.
    const std::unique_ptr<GenerationWorker> run = std::move(m_run);
    // The outcome and the final row count are read only after the worker is done, and the database
    // is let go only then.
    run->wait();
    letDatabaseGo();
    m_progress->setValue(static_cast<int>(run->rowsDone()));
    setRunning(false);
    if (quietly)
        return;
    switch (run->outcome()) {
    case GenerationWorker::Outcome::Committed:
        pluginmodule::ShowBox(this, QMessageBox::Information, windowTitle(),
                              GenerationRun::successMessage(run->rowsDone()));
        break;
    case GenerationWorker::Outcome::Stopped:
        pluginmodule::ShowBox(this, QMessageBox::Information, windowTitle(),
                              GenerationRun::stoppedMessage(run->rowsDone()));
        break;
    case GenerationWorker::Outcome::Failed:
    case GenerationWorker::Outcome::Running:
        pluginmodule::ShowBox(this, QMessageBox::Critical, windowTitle(), run->failure());
        break;
    }
}

// Stop ends the row in progress too; the end, rolled back, is told when the worker has finished.
void TPluginForm::stopRun()
{
    if (!m_run)
        return;
    // One request is enough; setRunning() enables the button again for the next run.
    m_stop->setEnabled(false);
    m_run->stop();
}

// Locking these controls keeps the database, table and rules on display in step with the run. The
// Close button is left out on purpose, since closing is allowed at any time.
void TPluginForm::setRunning(bool running)
{
    for (QWidget* control : std::initializer_list<QWidget*>{m_databases, m_tables, m_fields, m_generationType,
                                                            m_groups, m_rowCount, m_generate})
        control->setEnabled(!running);
    m_stop->setEnabled(running);
    m_progress->setVisible(running);
}

// Closing during a run rolls it back, so that nothing of it is kept: the user is asked first,
// while the run holds still. Nobody is asked while the program ends. A run whose commit has begun
// is not asked about: the close waits for the commit and tells it. A run that ends under the
// question takes the question away, and the close goes on once its end is told.
bool TPluginForm::stopRunForClose()
{
    if (!m_run)
        return true;
    if (pluginmodule::ProgramEnding()) {
        m_run->stop();
        finishRun(true);
        return true;
    }
    // Stopped already: nothing is left to ask, the stop's end comes at once.
    if (m_run->stopRequested()) {
        finishRun(true);
        return true;
    }
    // A run that has ended or is committing can no longer be rolled back by a question, so its
    // real outcome is waited for and shown.
    if (m_run->ended() || !m_run->holdUnlessCommitting()) {
        finishRun(false);
        return true;
    }
    const QString question =
        QStringLiteral("The generation is running: %1 of %2 record(s) are in. Closing rolls it back and no record "
                       "is kept.\nStop it and close?")
            .arg(m_run->rowsDone())
            .arg(m_run->rowCount());
    QMessageBox box(QMessageBox::Question, windowTitle(), question, QMessageBox::Yes | QMessageBox::No, this);
    m_question = &box;
    const int answer = box.exec();
    m_question = nullptr;
    // The run can end under the question, whatever the answer was. The hold taken above is still
    // paired with a release before the run is finished.
    if (m_run->ended()) {
        m_run->release();
        finishRun(pluginmodule::ProgramEnding());
        return true;
    }
    if (answer == QMessageBox::Yes || pluginmodule::ProgramEnding()) {
        // The stop is requested before the hold is released, so the worker cannot go on towards
        // its commit in between.
        m_run->stop();
        m_run->release();
        finishRun(true);
        return true;
    }
    // Any answer but Yes lets the run continue where it was held.
    m_run->release();
    return false;
}

void TPluginForm::holdDatabase()
{
    // A host without these entries gets no holder, and the run goes on without one.
    if (!m_environment.HostAddHolder || !m_environment.HostRemoveHolder)
        return;
    TjxPluginHolderCalls calls{};
    calls.Context = this;
    calls.Window = this;
    calls.LetGo = &TPluginForm::letGoCall;
    calls.HoldWork = &TPluginForm::holdWorkCall;
    m_holder = m_environment.HostAddHolder(m_databaseId, &calls);
}

// Called from finishRun() and again from the destructor. The exchange clears m_holder first, so
// the holder is removed once and a null one is skipped. The counts restart at 0 because holds
// still open belong to the removed holder.
void TPluginForm::letDatabaseGo()
{
    TjxHostHolder* holder = std::exchange(m_holder, nullptr);
    if (holder)
        m_environment.HostRemoveHolder(holder);
    m_hostHolds = 0;
    m_hostRunHolds = 0;
}

// The host is about to take the database away: the window closes as its Close button closes it.
uint8_t TPluginForm::letGoCall(void* context)
{
    auto* form = static_cast<TPluginForm*>(context);
    // Stays false if closing throws or the user says No, and the 0 answered then leaves the
    // database in place.
    bool closed = false;
    pluginmodule::RunGuarded(form, [form, &closed] { closed = form->close(); });
    return closed ? 1 : 0;
}

// Holds are counted because questions may overlap. A hold on an inserting run makes the counts 1
// and 1, and its end releases the run. Under a commit they are 1 and 0, so nothing is released.
// The postponed end goes through a zero timer so that its message box does not open inside the
// host's call.
void TPluginForm::holdWorkCall(void* context, uint8_t held)
{
    auto* form = static_cast<TPluginForm*>(context);
    pluginmodule::RunGuarded(form, [form, held] {
        if (held) {
            ++form->m_hostHolds;
            // A run whose commit has begun is not held: it ends by itself.
            if (form->m_run && form->m_run->holdUnlessCommitting())
                ++form->m_hostRunHolds;
            return;
        }
        // An end without a counted hold is ignored, for instance one whose hold was dropped by
        // letDatabaseGo().
        if (form->m_hostHolds == 0)
            return;
        --form->m_hostHolds;
        if (form->m_hostRunHolds > 0 && form->m_run) {
            --form->m_hostRunHolds;
            form->m_run->release();
        }
        // An end that came under the host's question is told once the last one is answered.
        if (form->m_hostHolds == 0 && form->m_run && form->m_run->ended())
            QTimer::singleShot(0, form, pluginmodule::Guarded(form, [form] { form->runEnded(); }));
    });
}

// QDialog's handler calls reject() in turn. By then m_run is empty, so stopRunForClose() answers
// true at once and the user is not asked twice.
void TPluginForm::closeEvent(QCloseEvent* event)
{
    if (!stopRunForClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape comes here without a close event, so the question has to be asked on this path too.
void TPluginForm::reject()
{
    if (stopRunForClose())
        QDialog::reject();
}

} // namespace datagen
