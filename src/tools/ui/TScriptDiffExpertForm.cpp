/*
 * Runs a four-page wizard that gathers two script files, two output files and a set of object
 * kinds, then compares the scripts on a separate thread. Widgets are touched on the GUI thread
 * alone: the worker gets copies of the file names and options, and sends progress and its result
 * back as queued calls on the form. ExpertTreeChange recomputes the buttons from the page rules
 * and m_running whenever an edit, a box or the step changes. At the end onFinished clears
 * m_running and either closes the wizard or leaves it open with the error shown.
 */
#include "TScriptDiffExpertForm.h"

#include "kito/AppUtils.h"
#include "kito/Error.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TkitoCheckBox.h"
#include "kito/ui/TkitoExpertTree.h"
#include "kito/ui/TkitoFilenameEdit.h"
#include "kito/ui/TkitoGauge.h"
#include "shell/SqlService.h"
#include "shell/ui/HelpContexts.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>

namespace tools {

namespace {

const QString ScriptFilter = QStringLiteral(
    "SQL files (*.sql)|*.sql|DDL files (*.ddl)|*.ddl|Text Files (*.txt)|*.txt|All files (*.*)|*.*");
const QString TextFilter = QStringLiteral("Text Files (*.txt)|*.txt|All files (*.*)|*.*");

// One check box of the kinds page: its object name and its caption, in which "&" marks the
// shortcut letter. The order of the rows matters, because Options() reads the boxes by index.
struct KindBox {
    const char* name;
    const char* caption;
};

// The ten kinds in ScriptKind order, then the grants.
const KindBox kindBoxes[] = {
    {"DomainsC", "&Domains"},           {"TablesC", "&Tables"},
    {"IndexesC", "Table &Indicies"},    {"KeysC", "Table &foreign keys"},
    {"GeneratorsC", "&Generators"},     {"ViewsC", "&Views"},
    {"ExceptionsC", "&Exceptions"},     {"ProceduresC", "&Stored procedures"},
    {"TriggersC", "T&riggers"},         {"UDFsC", "&User defined functions"},
    {"GrantsC", "&Grants statements"},
};

// Hands the engine's progress to the wizard on its own thread.
class WizardProgress : public ScriptCompareProgress {
public:
    WizardProgress(QObject* form, std::function<void(const QString&, const QStringList&, const QStringList&)> kind,
                   std::function<void(int)> step)
        : m_form(form), m_kind(std::move(kind)), m_step(std::move(step))
    {
    }
    // Called from the worker thread. The lambda holds copies of the callback and of the lists, so
    // it depends neither on this object nor on the caller's references when it runs later. With
    // the form as context, Qt drops the call if the form is destroyed first.
    void kindStarted(const QString& caption, const QStringList& target, const QStringList& master) override
    {
        QMetaObject::invokeMethod(
            m_form, [kind = m_kind, caption, target, master] { kind(caption, target, master); }, Qt::QueuedConnection);
    }
    // Queued calls to one receiver run in the order they were posted, so the gauge and the object
    // lists advance in the engine's order.
    void stepDone(int step) override
    {
        QMetaObject::invokeMethod(m_form, [done = m_step, step] { done(step); }, Qt::QueuedConnection);
    }

private:
    QObject* m_form;
    std::function<void(const QString&, const QStringList&, const QStringList&)> m_kind;
    std::function<void(int)> m_step;
};

QLabel* label(const QString& text, QWidget* parent)
{
    auto* result = new QLabel(text, parent);
    result->setWordWrap(true);
    return result;
}

} // namespace

TScriptDiffExpertForm::TScriptDiffExpertForm(QWidget* parent)
    : shell::TJXExpertForm(parent)
{
    setObjectName(QStringLiteral("ScriptDiffExpertForm"));
    setWindowTitle(QStringLiteral("Scripts Difference Finder Expert"));
    shell::SetHelpContext(this, 1200);
    resize(620, 420);
    const QStringList steps = ScriptDiffSteps();
    // The pages must be added in the order of ScriptDiffStep, because StepIndex() is cast to that
    // type to choose the rule for the current page.
    AddStep(steps.at(0), makeScriptsPage());
    AddStep(steps.at(1), makeResultsPage());
    AddStep(steps.at(2), makeKindsPage());
    AddStep(steps.at(3), makeFinishPage());
    // The default names are set before textChanged is connected below; the ExpertTreeChange call
    // at the end takes them into account.
    m_results->SetFileName(DefaultScriptDiffResults());
    m_warnings->SetFileName(DefaultScriptDiffWarnings());
    FinishB()->setText(QStringLiteral("Co&mpare"));
    connect(FinishB(), &QPushButton::clicked, this, &TScriptDiffExpertForm::FinishBClick);
    // Staying on the same step is allowed; a move elsewhere depends on the rule of the step being
    // left, and that holds for moves backwards too.
    ExpertTree()->OnChanging = [this](int& target) { return target == StepIndex() || NextAllowed(); };
    connect(this, &shell::TJXExpertForm::stepChanged, this, &TScriptDiffExpertForm::ExpertTreeChange);
    for (kito::TkitoFilenameEdit* edit : {m_target, m_master, m_results, m_warnings})
        connect(edit, &QLineEdit::textChanged, this, &TScriptDiffExpertForm::ExpertTreeChange);
    for (kito::TkitoCheckBox* box : m_kinds)
        connect(box, &kito::TkitoCheckBox::changed, this, &TScriptDiffExpertForm::ExpertTreeChange);
    SetStepIndex(int(ScriptDiffStep::Scripts));
    // Called directly so that the buttons are right even if SetStepIndex reports no change of
    // step.
    ExpertTreeChange();
}

// Destroying a std::thread that is still joinable ends the program, and the worker uses this form,
// so the destructor waits for it. A result posted during the wait is discarded together with the
// form.
TScriptDiffExpertForm::~TScriptDiffExpertForm()
{
    if (m_worker.joinable())
        m_worker.join();
}

// The edit starts out as a child of the form; the page makers then pass it to SideButtonRow with
// the page it belongs to.
kito::TkitoFilenameEdit* TScriptDiffExpertForm::fileEdit(const char* name, bool save, const QString& filter,
                                                        const QString& extension)
{
    auto* edit = new kito::TkitoFilenameEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetKind(save ? kito::TkitoDialogKind::sdSave : kito::TkitoDialogKind::sdOpen);
    edit->Filter = filter;
    edit->DefaultExt = extension;
    if (!save)
        edit->Title = QStringLiteral("Список");
    return edit;
}

QWidget* TScriptDiffExpertForm::makeScriptsPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    m_target = fileEdit("TargetE", false, ScriptFilter, QStringLiteral("SQL"));
    m_master = fileEdit("EtalonE", false, ScriptFilter, QStringLiteral("SQL"));
    layout->addWidget(label(QStringLiteral("Select target script file"), page));
    layout->addWidget(kito::SideButtonRow(m_target, page));
    layout->addWidget(label(QStringLiteral("Select etalon script file"), page));
    layout->addWidget(kito::SideButtonRow(m_master, page));
    layout->addStretch();
    return page;
}

QWidget* TScriptDiffExpertForm::makeResultsPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    m_results = fileEdit("ResultsE", true, ScriptFilter, QStringLiteral("SQL"));
    m_warnings = fileEdit("WarningsE", true, TextFilter, QStringLiteral("TXT"));
    layout->addWidget(label(QStringLiteral("Select file for results"), page));
    layout->addWidget(kito::SideButtonRow(m_results, page));
    layout->addWidget(label(QStringLiteral("Select file for warnings"), page));
    layout->addWidget(kito::SideButtonRow(m_warnings, page));
    m_load = new kito::TkitoCheckBox(QStringLiteral("&Load result script into SQL Script Editor"), page);
    m_load->setObjectName(QStringLiteral("LoadToSSEC"));
    m_load->SetChecked(true);
    layout->addWidget(m_load);
    layout->addStretch();
    return page;
}

QWidget* TScriptDiffExpertForm::makeKindsPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(label(QStringLiteral("Check database object to find difference"), page));
    auto* grid = new QGridLayout;
    int index = 0;
    for (const KindBox& kind : kindBoxes) {
        auto* box = new kito::TkitoCheckBox(QString::fromUtf8(kind.caption), page);
        box->setObjectName(QString::fromLatin1(kind.name));
        box->SetChecked(true);
        // Fills the grid downwards, six boxes to a column. Index 7, the stored procedures, goes to
        // row 7 % 6 = 1 and column 7 / 6 = 1.
        grid->addWidget(box, index % 6, index / 6);
        m_kinds.append(box);
        ++index;
    }
    layout->addLayout(grid);
    layout->addStretch();
    return page;
}

QWidget* TScriptDiffExpertForm::makeFinishPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QGridLayout(page);
    layout->addWidget(
        label(QStringLiteral("Everything is prepared for the scripts comparing. Press 'Compare' button to start."), page),
        0, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Target script objects"), page), 1, 0);
    layout->addWidget(new QLabel(QStringLiteral("Etalon script objects"), page), 1, 1);
    m_targetList = new QListWidget(page);
    m_targetList->setObjectName(QStringLiteral("LBTarget"));
    m_masterList = new QListWidget(page);
    m_masterList->setObjectName(QStringLiteral("LBEtalon"));
    layout->addWidget(m_targetList, 2, 0);
    layout->addWidget(m_masterList, 2, 1);
    m_gauge = new kito::TkitoGauge(page);
    m_gauge->setObjectName(QStringLiteral("Gauge"));
    m_gauge->SetShowPercentSymbol(false);
    m_gauge->setMinimumHeight(22);
    layout->addWidget(m_gauge, 3, 0, 1, 2);
    return page;
}

// Gathers the input of the pages into a plain struct and leaves the verdict for the current step
// to ScriptDiffNextEnabled. Next, Compare and the step tree all rely on this answer, so they agree
// with one another.
bool TScriptDiffExpertForm::NextAllowed() const
{
    ScriptDiffWizardState state;
    state.target = m_target->FileName();
    state.master = m_master->FileName();
    state.results = m_results->FileName();
    state.warnings = m_warnings->FileName();
    state.anyKind = std::any_of(m_kinds.begin(), m_kinds.end(), [](const kito::TkitoCheckBox* box) { return box->Checked(); });
    return ScriptDiffNextEnabled(ScriptDiffStep(StepIndex()), state);
}

// Next and Compare are never enabled together: the last page turns Next off, and the other pages
// turn Compare off. Nothing watches m_running, so code that changes it has to call this method
// afterwards.
void TScriptDiffExpertForm::ExpertTreeChange()
{
    const bool allowed = NextAllowed();
    const bool last = StepIndex() == int(ScriptDiffStep::Finish);
    NextB()->setEnabled(allowed && !last && !m_running);
    FinishB()->setEnabled(allowed && last && !m_running);
}

// The first ScriptKindCount boxes fill the kinds by position and the box after them is the grants:
// with ten kinds, indexes 0 to 9 and then 10. A new kind therefore needs its row in kindBoxes
// before the grants row.
ScriptCompareOptions TScriptDiffExpertForm::Options() const
{
    ScriptCompareOptions options;
    for (int k = 0; k < ScriptKindCount; ++k)
        options.kinds[size_t(k)] = m_kinds.at(k)->Checked();
    options.grants = m_kinds.at(ScriptKindCount)->Checked();
    const QSettings ini(kito::GetAppIniName(), QSettings::IniFormat);
    // The value already in the struct serves as the default, so a missing key leaves it unchanged.
    options.user = ini.value(QStringLiteral("ScriptCompare/UserName"), options.user).toString();
    options.password = ini.value(QStringLiteral("ScriptCompare/Password"), options.password).toString();
    return options;
}

void TScriptDiffExpertForm::FinishBClick()
{
    // The method is public, so a direct call has to respect the same conditions as a click on the
    // button.
    if (m_running || !FinishB()->isEnabled())
        return;
    const ScriptCompareFiles files{m_target->FileName(), m_master->FileName(), m_results->FileName(),
                                   m_warnings->FileName()};
    // Refusals come before the replace question, so the user is not asked about overwriting files
    // for a run that cannot start.
    if (const QString refusal = ScriptCompareOutputRefusal(files); !refusal.isEmpty()) {
        kito::ShowErrorMsg(refusal);
        return;
    }
    if (const QStringList existing = ScriptCompareExistingOutputs(files); !existing.isEmpty()) {
        QStringList shown;
        for (const QString& name : existing)
            shown << QDir::toNativeSeparators(name);
        const QString question = existing.size() == 1
                                     ? QStringLiteral("The file %1 already exists. Replace it?").arg(shown.first())
                                     : QStringLiteral("The files %1 already exist. Replace them?")
                                           .arg(shown.join(QStringLiteral(" and ")));
        if (!kito::AskYesNo(question))
            return;
    }
    const ScriptCompareOptions options = Options();
    // From here until onFinished, both buttons stay disabled and reject() does nothing.
    m_running = true;
    ExpertTreeChange();
    m_targetList->clear();
    m_masterList->clear();
    m_gauge->Start(0, ScriptCompareSteps, QString());
    // After an earlier run the thread object is still joinable, and assigning a new thread over it
    // would end the program. That run has already reported its end, since m_running was false, so
    // the wait is short.
    if (m_worker.joinable())
        m_worker.join();
    // Shared ownership keeps the progress object alive for the worker, which goes on using it
    // after this method has returned.
    auto progress = std::make_shared<WizardProgress>(
        this, [this](const QString& caption, const QStringList& target, const QStringList& master) {
            onKindStarted(caption, target, master);
        },
        [this](int step) { m_gauge->SetProgress(step); });
    m_worker = std::thread([this, files, options, progress] {
        bool succeeded = true;
        QString message;
        // An exception that escapes a thread's function ends the program, so errors are turned
        // into a message for the GUI thread.
        try {
            CompareScriptFiles(files, options, progress.get());
        } catch (const kito::Error& error) {
            succeeded = false;
            message = error.message();
        } catch (const std::exception& error) {
            succeeded = false;
            message = QString::fromLocal8Bit(error.what());
        }
        // Posted after the progress calls, so it is handled after them. The results name is the
        // one this run wrote to, whatever the edit holds by then.
        QMetaObject::invokeMethod(
            this, [this, succeeded, message, results = files.results] { onFinished(succeeded, message, results); },
            Qt::QueuedConnection);
    });
}

// Both lists are replaced, not extended, so they show the objects of the latest kind.
void TScriptDiffExpertForm::onKindStarted(const QString& caption, const QStringList& target, const QStringList& master)
{
    m_gauge->SetCaption(caption);
    m_targetList->clear();
    m_targetList->addItems(target);
    m_masterList->clear();
    m_masterList->addItems(master);
}

// The flag and buttons are reset before the signal goes out, so a listener already sees
// isRunning() as false. The message box and the closing come last; after a failure the user can
// correct the input and compare again.
void TScriptDiffExpertForm::onFinished(bool succeeded, const QString& message, const QString& results)
{
    m_running = false;
    ExpertTreeChange();
    emit comparisonFinished(succeeded, message);
    if (!succeeded) {
        kito::ShowErrorMsg(message);
        return;
    }
    // If the box is unchecked, the file does not exist or there is no SQL service, the script is
    // not opened, but the wizard still closes as accepted.
    if (m_load->Checked() && QFileInfo::exists(results) && shell::sqlService())
        shell::sqlService()->openScriptFile(results);
    accept();
}

// Esc and the window's close button reach a QDialog through reject(), so ignoring it here keeps
// the form open while the worker still posts to it.
void TScriptDiffExpertForm::reject()
{
    if (!m_running)
        shell::TJXExpertForm::reject();
}

void ShowScriptDiffWizard()
{
    // open() returns at once, so the form has to live on the heap; the delete-on-close attribute
    // frees it.
    auto* form = new TScriptDiffExpertForm();
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setWindowModality(Qt::ApplicationModal);
    form->open();
}

} // namespace tools
