/*
 * Generates SELECT, INSERT, UPDATE and DELETE procedure texts for one table and compiles the
 * ticked ones in a single run. SetDatabase comes first because it supplies the dialect from which
 * SetTableName builds the proposed names; Prepare then reads the columns and fills the pages. From
 * then on a changed name or column tick regenerates that page's text. Create compiles what the
 * editors hold at that moment, and the dialog closes only when the run succeeds.
 */
#include "TCreateProcFromTableF.h"

#include "WizardPieces.h"
#include "editors/TableWizardCatalogue.h"

#include "kito/ui/MessageBoxes.h"
#include "model/CatalogueSession.h"
#include "model/NameFormat.h"
#include "model/Options.h"
#include "model/Quoting.h"
#include "model/TCompileSequence.h"
#include "model/TjxDatabase.h"
#include "shell/CommandRegistry.h"
#include "shell/ExplorerService.h"
#include "shell/ui/DatabaseSequence.h"
#include "shell/ui/HelpContexts.h"
#include "sql/ui/TEditFrame.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace editors {

namespace {

// Serves as a tooltip and also, unescaped, inside an SQL comment, so it must not contain a comment
// terminator.
const QString NoPrimaryKey = QStringLiteral("The table has no primary key: a DELETE procedure cannot find its rows.");


} // namespace

TCreateProcFromTableF::TCreateProcFromTableF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CreateProcFromTableF"));
    setWindowTitle(QStringLiteral("Create Procedure"));
    resize(640, 560);
    shell::SetHelpContext(this, 780);
    auto* layout = new QVBoxLayout(this);
    auto* checks = new QVBoxLayout;
    layout->addLayout(checks);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl"));
    // The pages are built in the order of the WizardProcedure values, because the tick box handler
    // uses the value as the tab index.
    buildPage(WizardProcedure::Select, "tsSelect", "Select", "cbSelect", "Create SELECT procedure",
              "eSelectProcName", "SELECT Procedure Name", "lvSelectFields");
    buildPage(WizardProcedure::Insert, "tsInsert", "Insert", "cbInsert", "Create INSERT procedure",
              "eInsertProcName", "INSERT Procedure Name", "lvInsertFields");
    buildPage(WizardProcedure::Update, "tsUpdate", "Update", "cbUpdate", "Create UPDATE procedure",
              "eUpdateProcName", "UPDATE Procedure Name", "lvUpdateFields");
    // The null list name leaves this page without a column picker; the DELETE text is built from
    // m_columns instead.
    buildPage(WizardProcedure::Delete, "tsDelete", "Delete", "cbDelete", "Create DELETE procedure",
              "eDeleteProcName", "DELETE Procedure Name", nullptr);
    for (const Page& page : m_pages)
        checks->addWidget(page.check);
    m_grants = new QCheckBox(QStringLiteral("Grant execute to PUBLIC after creating"), this);
    m_grants->setObjectName(QStringLiteral("cbGrants"));
    m_grants->setChecked(true);
    checks->addWidget(m_grants);
    layout->addWidget(m_tabs, 1);

    m_create = new QAction(QStringLiteral("Create"), this);
    m_create->setObjectName(QStringLiteral("actCreate"));
    m_create->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    addAction(m_create);
    connect(m_create, &QAction::triggered, this, &TCreateProcFromTableF::actCreateExecute);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* create = new QPushButton(QStringLiteral("&Create"), this);
    create->setObjectName(QStringLiteral("bCreate"));
    create->setDefault(true);
    connect(create, &QPushButton::clicked, m_create, &QAction::trigger);
    // A push button does not follow an action's enabled state by itself, so it is copied on each
    // change. The shortcuts and the button thus obey the same condition.
    connect(m_create, &QAction::changed, create, [this, create] { create->setEnabled(m_create->isEnabled()); });
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("bCancel"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("HelpB"));
    help->setEnabled(false);
    help->setToolTip(shell::CommandRegistry::notAvailableText());
    buttons->addWidget(create);
    buttons->addWidget(close);
    buttons->addWidget(help);
    layout->addLayout(buttons);
    updateActions();
}

void TCreateProcFromTableF::buildPage(WizardProcedure kind, const char* pageName, const char* caption,
                                      const char* checkName, const char* checkText, const char* nameEdit,
                                      const char* nameLabel, const char* listName)
{
    Page& page = m_pages[size_t(kind)];
    page.page = new QWidget(m_tabs);
    page.page->setObjectName(QLatin1String(pageName));
    m_tabs->addTab(page.page, QLatin1String(caption));
    page.check = new QCheckBox(QLatin1String(checkText), this);
    page.check->setObjectName(QLatin1String(checkName));
    // Ticked before the handler is connected. Otherwise toggled would call updateActions while
    // m_create and the later pages' tick boxes are still null.
    page.check->setChecked(true);
    connect(page.check, &QCheckBox::toggled, this, [this, kind](bool on) {
        m_tabs->setTabVisible(int(kind), on);
        updateActions();
    });
    auto* layout = new QVBoxLayout(page.page);
    auto* form = new QFormLayout;
    page.name = new QLineEdit(page.page);
    page.name->setObjectName(QLatin1String(nameEdit));
    form->addRow(QLatin1String(nameLabel), page.name);
    layout->addLayout(form);
    // The condition is a callable so that it reads the current dialect. m_dialect starts at 1, so
    // the condition holds until SetDatabase reports dialect 3 or higher.
    KeepUpperCase(page.name, [this] { return m_dialect < 3; });
    // SetTableName fills the names before any columns are read. The m_ready test keeps those
    // changes from generating texts out of empty lists.
    connect(page.name, &QLineEdit::textChanged, this, [this, kind] {
        if (m_ready)
            regenerate(kind);
    });
    auto* splitter = new QSplitter(Qt::Vertical, page.page);
    if (listName) {
        page.list = new WizardColumnList(splitter);
        page.list->setObjectName(QLatin1String(listName));
        connect(page.list, &WizardColumnList::checksChanged, this, [this, kind] {
            if (m_ready)
                regenerate(kind);
        });
    }
    auto* editor = new sql::TEditFrame(splitter);
    editor->setObjectName(QStringLiteral("EditFrame"));
    page.text = new GeneratedText(editor, QString::fromLatin1(caption).toUpper() + QStringLiteral(" procedure"), this);
    layout->addWidget(splitter, 1);
}

sql::TEditFrame* TCreateProcFromTableF::textEditor(WizardProcedure kind) const
{
    return m_pages[size_t(kind)].text->editor();
}

QString TCreateProcFromTableF::format(const QString& name) const
{
    return m_database ? model::FormatName(name, m_database->identifierOptions()) : name;
}

// Converts names already in the edits when a database below dialect 3 is bound. Once the wizard is
// ready, a name that changes here also regenerates its text.
void TCreateProcFromTableF::updateCase()
{
    if (m_dialect < 3)
        for (const Page& page : m_pages)
            page.name->setText(page.name->text().toUpper());
}

void TCreateProcFromTableF::SetDatabase(model::TjxDatabase* database)
{
    // Binding the same database again does not reread its dialect. A null database is stored, but
    // the last dialect stays.
    if (database == m_database)
        return;
    m_database = database;
    if (!database)
        return;
    m_dialect = database->connection().SQLDialect();
    updateCase();
}

void TCreateProcFromTableF::SetTableName(const QString& table)
{
    // Setting the same table again returns early and so keeps names the user has typed.
    if (table == m_table)
        return;
    m_table = table;
    setWindowTitle(QStringLiteral("Create Procedure"));
    const model::Options& options = model::GlobalOptions();
    // Indexed by the procedure kind, so the order has to match WizardProcedure.
    const QString templates[] = {options.SelectProcedureName, options.InsertProcedureName,
                                 options.UpdateProcedureName, options.DeleteProcedureName};
    for (int kind = 0; kind < 4; ++kind)
        m_pages[size_t(kind)].name->setText(MakeProcedureName(WizardProcedure(kind), templates[kind], table, m_dialect));
}

bool TCreateProcFromTableF::Prepare()
{
    const auto columns = ReadWizardColumns(m_database, m_table);
    if (!columns)
        return false;
    m_columns = *columns;
    QList<WizardColumn> update = m_columns;
    // Key columns start unticked for UPDATE since they locate the row. With key ID and columns
    // NAME and CITY, only NAME and CITY are ticked. The copy leaves the ticks in m_columns
    // untouched for the other pages.
    for (WizardColumn& column : update)
        column.ticked = !column.key;
    m_pages[0].list->setColumns(m_columns);
    m_pages[1].list->setColumns(m_columns);
    m_pages[2].list->setColumns(update);
    const bool canDelete = HasDeleteProcedure(m_columns);
    Page& remove = m_pages[size_t(WizardProcedure::Delete)];
    // Unticking fires the toggled handler, which hides the DELETE tab and re-evaluates Create.
    // Disabling the box afterwards keeps the user from ticking it again.
    remove.check->setChecked(canDelete);
    remove.check->setEnabled(canDelete);
    remove.check->setToolTip(canDelete ? QString() : NoPrimaryKey);
    // Set only after the lists are filled, so setColumns triggers no generation of its own; the
    // loop below then builds each text once.
    m_ready = true;
    for (int kind = 0; kind < 4; ++kind)
        regenerate(WizardProcedure(kind));
    return true;
}

void TCreateProcFromTableF::regenerate(WizardProcedure kind)
{
    const Page& page = m_pages[size_t(kind)];
    const auto formatter = [this](const QString& name) { return format(name); };
    QString text;
    // This runs from Qt signal handlers, and Qt does not support exceptions passing through them,
    // so a failure becomes the page's text.
    try {
        const QString name = page.name->text();
        switch (kind) {
        case WizardProcedure::Select: text = BuildSelectProcedure(name, m_table, page.list->columns(), formatter); break;
        case WizardProcedure::Insert: text = BuildInsertProcedure(name, m_table, page.list->columns(), formatter); break;
        case WizardProcedure::Update: text = BuildUpdateProcedure(name, m_table, page.list->columns(), formatter); break;
        case WizardProcedure::Delete:
            text = HasDeleteProcedure(m_columns) ? BuildDeleteProcedure(name, m_table, m_columns, formatter)
                                                 : QStringLiteral("/* ") + NoPrimaryKey + QStringLiteral(" */");
            break;
        }
    } catch (const std::exception& error) {
        // A name this dialect cannot write: say so where the text would be.
        text = QStringLiteral("/* ") + model::CommentText(QString::fromUtf8(error.what())) + QStringLiteral(" */");
    }
    page.text->setGenerated(text);
}

void TCreateProcFromTableF::updateActions()
{
    bool any = false;
    // A procedure counts only when its box is both ticked and enabled. One such page is enough to
    // enable Create.
    for (const Page& page : m_pages)
        any = any || (page.check->isChecked() && page.check->isEnabled());
    m_create->setEnabled(any);
}

void TCreateProcFromTableF::actCreateExecute()
{
    // The method is public and can be called without the action, so the action's condition is
    // checked again here.
    if (!m_create->isEnabled() || !m_database)
        return;
    try {
        model::CatalogueSession* session = m_database->catalogueSession();
        const QStringList existing = session ? LoadProcedureNames(*session) : QStringList();
        QList<WizardProcedureText> procedures;
        // The same test as in updateActions, so an enabled Create yields at least one entry and
        // procedures.last() below has an element. The text comes from the editor, which means
        // manual changes to it are compiled.
        for (const Page& page : m_pages)
            if (page.check->isChecked() && page.check->isEnabled())
                procedures << WizardProcedureText{page.name->text().trimmed(), page.text->editor()->GetText()};
        model::TCompileSequence sequence = shell::MakeDatabaseSequence(*m_database);
        AddProcedureWizardSteps(sequence, procedures, existing, m_grants->isChecked());
        if (sequence.isEmpty())
            return;
        // A failed run skips both the notification and accept, leaving the dialog open with its
        // names and texts for another attempt.
        if (shell::RunDatabaseSequence(sequence,
                                       QStringLiteral("Creating Procedure(s) for Table %1").arg(format(m_table)),
                                       *m_database, this)) {
            // The table's open editor lists the new procedures among its dependants.
            if (shell::ExplorerService* explorer = shell::explorerService())
                explorer->notifyObjectChanged(procedures.last().name, 3, 15);
            accept();
        }
    } catch (const std::exception& error) {
        // Exceptions from reading the existing names or from building and running the sequence end
        // here as a message, and the dialog stays open.
        kito::ShowErrorMsg(QString::fromUtf8(error.what()));
    }
}

bool CreateProceduresForTable(model::TjxDatabase* database, const QString& table)
{
    return RunTableWizard<TCreateProcFromTableF>(database, table);
}

} // namespace editors
