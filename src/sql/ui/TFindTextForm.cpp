/*
 * Asks for a search text and its options, either for searching an editor or for searching the
 * metadata of connected databases. Both pages share one text and options widget, which moves to
 * the page being shown. The dialog fills itself from a TSearchInfo held by reference and writes
 * back to it only on accept, so that record must outlive the dialog. Accepting on the find page
 * closes with the ordinary accepted result; accepting on the metadata page copies the settings to
 * the metadata search's record and runs its command. While the metadata page is open, a hook is
 * told the chosen database ahead of the search.
 */
#include "TFindTextForm.h"

#include "SearchOptionsPanel.h"

#include "kito/ui/HistoryCombo.h"
#include "kito/DataFolder.h"
#include "kito/ui/MessageBoxes.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/CommandNames.h"
#include "shell/CommandRegistry.h"
#include "shell/Globals.h"
#include "shell/ShellHooks.h"
#include "shell/ShellServices.h"
#include "shell/TSearchInfo.h"
#include "shell/ui/ShellWindowServices.h"
#include "sql/SearchHistory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace sql {

using shell::TSearchInfo;

QString SearchHistoryFile()
{
    return kito::dataFilePath(QStringLiteral("search.lst"));
}

// Fills the controls first and connects most of their signals afterwards, so loading does not set
// off updateOk or the warm-up half way through. A non-empty initialText takes precedence over the
// last text searched for.
TFindTextForm::TFindTextForm(QWidget* parent, const QString& initialText, TSearchInfo& settings, bool metadataOnly)
    : QDialog(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("FindTextForm"));
    setWindowTitle(QStringLiteral("Find Text"));
    // The dialog deletes itself on closing, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    auto* findPage = new QWidget(m_pages);
    (new QVBoxLayout(findPage))->addStretch(1);
    m_pages->addTab(findPage, QStringLiteral("Find"));
    m_pages->addTab(createMetadataPage(), QStringLiteral("Find in Metadata"));
    layout->addWidget(m_pages);

    // The text and the options travel to whichever page is shown.
    m_shared = new QWidget(findPage);
    auto* sharedLayout = new QVBoxLayout(m_shared);
    sharedLayout->setContentsMargins(0, 0, 0, 0);
    m_shared->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* label = new QLabel(QStringLiteral("&Text to find"), m_shared);
    m_text = new QComboBox(m_shared);
    m_text->setObjectName(QStringLiteral("TextCB"));
    m_text->setEditable(true);
    m_text->setInsertPolicy(QComboBox::NoInsert);
    kito::KeepTypedText(m_text);
    m_text->setMinimumWidth(300);
    label->setBuddy(m_text);
    sharedLayout->addWidget(label);
    sharedLayout->addWidget(m_text);
    m_options = new SearchOptionsPanel(m_shared, false);
    sharedLayout->addWidget(m_options);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    m_text->addItems(LoadSearchHistory(SearchHistoryFile()));
    // Set after the history is added, because filling an empty combo box selects its first entry
    // and would replace the text.
    m_text->setCurrentText(initialText.isEmpty() ? settings.findText : initialText);
    m_options->load(settings);
    // Ticking this box also disables the database combo, through the connection made in
    // createMetadataPage.
    m_allDatabases->setChecked(settings.options & TSearchInfo::AllActiveDatabases);
    m_procedures->setChecked(settings.metadataKinds & TSearchInfo::SearchProcedures);
    m_triggers->setChecked(settings.metadataKinds & TSearchInfo::SearchTriggers);
    m_views->setChecked(settings.metadataKinds & TSearchInfo::SearchViews);
    // Without a database of its own the search starts on the database in use.
    shell::SelectDatabaseInCombo(m_databases, settings.database);

    m_pages->setTabVisible(FindPage, !metadataOnly);
    // With no connected database to choose from, the metadata page is not offered.
    m_pages->setTabVisible(MetadataPage, m_databases->count() > 0);
    connect(m_pages, &QTabWidget::currentChanged, this, &TFindTextForm::pageChanged);
    connect(m_text, &QComboBox::currentTextChanged, this, &TFindTextForm::updateOk);
    for (QCheckBox* box : {m_allDatabases, m_procedures, m_triggers, m_views})
        connect(box, &QCheckBox::toggled, this, &TFindTextForm::updateOk);
    connect(m_databases, &QComboBox::currentIndexChanged, this, &TFindTextForm::warmMetadataSearch);
    // Gone without searching: the attachment made ahead of the search goes too.
    connect(this, &QDialog::finished, this, [](int result) {
        // A null database tells the hook to let go of what it prepared. When the dialog ends with
        // MetadataSearchResult, the search is about to use it, so it is kept.
        if (result != MetadataSearchResult && shell::shellHooks().warmMetadataSearch)
            shell::shellHooks().warmMetadataSearch(nullptr);
    });
    m_pages->setCurrentIndex(metadataOnly ? MetadataPage : FindPage);
    // Called directly because setCurrentIndex sends no signal when the page is already current,
    // and the shared widget would then not be placed or the OK button set. A second call for the
    // same page does no harm.
    pageChanged(m_pages->currentIndex());
    m_text->setFocus();
    m_text->lineEdit()->selectAll();
}

// Runs while the tabs are being built and creates the combo and check boxes that the constructor
// loads afterwards. The first two layout places are the label and the combo; pageChanged relies on
// that.
QWidget* TFindTextForm::createMetadataPage()
{
    auto* page = new QWidget(m_pages);
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(QStringLiteral("&Database"), page);
    m_databases = new QComboBox(page);
    m_databases->setObjectName(QStringLiteral("DatabaseCB"));
    label->setBuddy(m_databases);
    for (const auto& entry : shell::RegisteredDatabases().FillConnectedDatabases())
        shell::AddDatabaseToCombo(m_databases, entry.caption, entry.database);
    auto* kinds = new QGroupBox(QStringLiteral(" Search In  "), page);
    auto* kindsLayout = new QVBoxLayout(kinds);
    m_procedures = new QCheckBox(QStringLiteral("&Stored Procedures"), kinds);
    m_triggers = new QCheckBox(QStringLiteral("&Triggers"), kinds);
    m_views = new QCheckBox(QStringLiteral("&Views"), kinds);
    for (QCheckBox* box : {m_procedures, m_triggers, m_views})
        kindsLayout->addWidget(box);
    m_allDatabases = new QCheckBox(QStringLiteral("Search in all active databases"), page);
    connect(m_allDatabases, &QCheckBox::toggled, m_databases, &QWidget::setDisabled);
    layout->addWidget(label);
    layout->addWidget(m_databases);
    layout->addWidget(kinds);
    layout->addWidget(m_allDatabases);
    layout->addStretch(1);
    return page;
}

void TFindTextForm::pageChanged(int page)
{
    QWidget* target = m_pages->widget(page);
    if (!target)
        return;
    // Both pages are given a QVBoxLayout when they are created, which is what makes the static
    // cast valid; a new page would need one too.
    auto* layout = static_cast<QVBoxLayout*>(target->layout());
    // On the metadata page the options come after the database combo.
    m_options->placement()->setVisible(page == FindPage);
    m_options->updateGeometry();
    // Position 2 is just below the database label (0) and its combo (1); on the find page,
    // position 0 is above the stretch. Inserting into the layout also makes the page the widget's
    // new parent.
    layout->insertWidget(page == MetadataPage ? 2 : 0, m_shared);
    // Qt hides a widget when its parent changes, so it has to be shown again.
    m_shared->show();
    updateOk();
    warmMetadataSearch();
}

// Called when the page or the chosen database changes. It does nothing on the find page, without a
// hook, or when the combo has no database selected.
void TFindTextForm::warmMetadataSearch()
{
    // The search attaches while the text is typed, so that it starts at once.
    if (m_pages->currentIndex() == MetadataPage && shell::shellHooks().warmMetadataSearch)
        if (model::TjxDatabase* database = shell::DatabaseOfComboItem(m_databases, m_databases->currentIndex()))
            shell::shellHooks().warmMetadataSearch(database);
}

// The find page always allows OK, even for an empty text. The metadata page needs a text, a
// database and a kind together: with a text typed and all databases ticked but no kind, OK stays
// disabled and its tooltip says what is missing.
void TFindTextForm::updateOk()
{
    if (m_pages->currentIndex() != MetadataPage) {
        m_ok->setEnabled(true);
        m_ok->setToolTip({});
        return;
    }
    const bool text = !m_text->currentText().isEmpty();
    // Searching all active databases stands in for a choice in the combo.
    const bool database = m_allDatabases->isChecked() || m_databases->currentIndex() >= 0;
    const bool kind = m_procedures->isChecked() || m_triggers->isChecked() || m_views->isChecked();
    m_ok->setEnabled(text && database && kind);
    m_ok->setToolTip(m_ok->isEnabled() ? QString()
                                       : QStringLiteral("Enter a text, choose a database and at least one kind"));
}

// Takes the text from the settings, so accept has to store it there first. The file is read again
// instead of using the combo's items, which keeps entries saved by another dialog since this one
// opened. A failed save is reported but does not stop the search.
void TFindTextForm::saveHistory()
{
    QStringList history = LoadSearchHistory(SearchHistoryFile());
    AddToSearchHistory(history, m_settings.findText);
    if (const kito::Result<> saved = SaveSearchHistory(SearchHistoryFile(), history); !saved)
        kito::ShowErrorMsg(saved.errorMessage());
}

void TFindTextForm::accept()
{
    const bool onMetadataPage = m_pages->currentIndex() == MetadataPage;
    // accept is a slot that can be reached without the OK button, so the metadata page's
    // conditions are enforced here too.
    if (onMetadataPage && !m_ok->isEnabled())
        return;
    m_settings.findText = m_text->currentText();
    m_options->store(m_settings);
    if (!onMetadataPage) {
        saveHistory();
        QDialog::accept();
        return;
    }
    m_settings.database = shell::DatabaseOfComboItem(m_databases, m_databases->currentIndex());
    // Only the all-databases bit is changed; the other bits are those the options panel has just
    // stored.
    m_settings.options = m_allDatabases->isChecked() ? (m_settings.options | TSearchInfo::AllActiveDatabases)
                                                     : (m_settings.options & ~TSearchInfo::AllActiveDatabases);
    // Each ticked kind adds its own bit, so ticking procedures and views gives those two bits
    // joined and leaves the trigger bit at 0.
    m_settings.metadataKinds = (m_procedures->isChecked() ? TSearchInfo::SearchProcedures : 0) |
                               (m_triggers->isChecked() ? TSearchInfo::SearchTriggers : 0) |
                               (m_views->isChecked() ? TSearchInfo::SearchViews : 0);
    saveHistory();
    // The metadata search reads its own record; an editor's find settings are handed over.
    TSearchInfo& metadata = shell::MetadataSearchInfo();
    // Opened through ShowFindInMetadataDialog, the dialog already works on this very record and
    // there is nothing to copy.
    if (&metadata != &m_settings) {
        metadata.findText = m_settings.findText;
        metadata.options = m_settings.options;
        metadata.database = m_settings.database;
        metadata.metadataKinds = m_settings.metadataKinds;
    }
    // Closes before the command starts, with the result that tells the finished handler to keep
    // the prepared attachment. The settings were copied above, so the command does not depend on
    // the dialog.
    done(MetadataSearchResult);
    shell::commandRegistry().run(shell::command::ShowMetadataSearch);
}

// False means that no database is connected and no dialog was opened. True says only that it is
// open: open() returns at once, and the user may still cancel.
bool ShowFindInMetadataDialog(QWidget* parent, const QString& initialText)
{
    if (shell::ConnectedCount() == 0)
        return false;
    auto* form = new TFindTextForm(parent, initialText, shell::MetadataSearchInfo(), true);
    form->open();
    return true;
}

} // namespace sql
