/*
 * Turns one table and a selection of its columns into CREATE VIEW text, lets the user edit that
 * text and runs it as a compile sequence. The database and the table name must be set before
 * Prepare, which reads the columns and sets m_ready; from then on a change of name or of checked
 * columns goes through regenerate. Creating takes the text from the editor, so what runs is what
 * the user sees.
 */
#include "TCreateViewFromTableForm.h"

#include "WizardPieces.h"
#include "editors/TableWizardCatalogue.h"

#include "kito/ui/MessageBoxes.h"
#include "model/CatalogueSession.h"
#include "model/NameFormat.h"
#include "model/Quoting.h"
#include "model/TCompileSequence.h"
#include "model/TjxDatabase.h"
#include "shell/ExplorerService.h"
#include "shell/ui/DatabaseSequence.h"
#include "sql/ui/TEditFrame.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace editors {

TCreateViewFromTableForm::TCreateViewFromTableForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CreateViewFromTableForm"));
    resize(560, 520);
    auto* layout = new QVBoxLayout(this);
    auto* nameRow = new QHBoxLayout;
    m_viewName = new QLineEdit(this);
    m_viewName->setObjectName(QStringLiteral("eViewName"));
    auto* label = new QLabel(QStringLiteral("View name:"), this);
    label->setBuddy(m_viewName);
    nameRow->addWidget(label);
    nameRow->addWidget(m_viewName, 1);
    layout->addLayout(nameRow);
    // The condition captures the form, not a value, so it sees the dialect that SetDatabase stores
    // later instead of the initial 3.
    KeepUpperCase(m_viewName, [this] { return m_dialect < 3; });
    auto* splitter = new QSplitter(Qt::Vertical, this);
    m_fields = new WizardColumnList(splitter);
    m_fields->setObjectName(QStringLiteral("lvFields"));
    auto* editor = new sql::TEditFrame(splitter);
    editor->setObjectName(QStringLiteral("EditFm"));
    m_text = new GeneratedText(editor, QStringLiteral("view"), this);
    layout->addWidget(splitter, 1);

    m_create = new QAction(QStringLiteral("&Create"), this);
    m_create->setObjectName(QStringLiteral("actCreate"));
    m_create->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    // Stays disabled until textChanged reports a name; the suggestion that SetTableName puts in
    // the field is normally the first one.
    m_create->setEnabled(false);
    addAction(m_create);
    connect(m_create, &QAction::triggered, this, &TCreateViewFromTableForm::actCreateExecute);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* create = new QPushButton(QStringLiteral("&Create"), this);
    create->setObjectName(QStringLiteral("bCreate"));
    create->setDefault(true);
    create->setEnabled(false);
    connect(create, &QPushButton::clicked, m_create, &QAction::trigger);
    // A QPushButton does not follow an action by itself, so the enabled state is copied over at
    // each change of the action.
    connect(m_create, &QAction::changed, create, [this, create] { create->setEnabled(m_create->isEnabled()); });
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("bCancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(create);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // A name of blanks counts as empty: "  " trims to "" and disables Create. The m_ready test
    // lets SetTableName fill the field before the columns have been read.
    connect(m_viewName, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_create->setEnabled(!text.trimmed().isEmpty());
        if (m_ready)
            regenerate();
    });
    connect(m_fields, &WizardColumnList::checksChanged, this, [this] {
        if (m_ready)
            regenerate();
    });
}

sql::TEditFrame* TCreateViewFromTableForm::textEditor() const
{
    return m_text->editor();
}

// Without a database there are no identifier options, so the name comes back as given.
QString TCreateViewFromTableForm::format(const QString& name) const
{
    return m_database ? model::FormatName(name, m_database->identifierOptions()) : name;
}

void TCreateViewFromTableForm::SetDatabase(model::TjxDatabase* database)
{
    // A null database leaves the earlier database and dialect in place.
    if (!database)
        return;
    m_database = database;
    m_dialect = database->connection().SQLDialect();
    // Folds a name that is already in the field, so "Emp_View" becomes "EMP_VIEW" even if the
    // table name was set before the database.
    if (m_dialect < 3)
        m_viewName->setText(m_viewName->text().toUpper());
}

void TCreateViewFromTableForm::SetTableName(const QString& table)
{
    m_table = table;
    const QString name = MakeViewName(table);
    m_viewName->setText(m_dialect < 3 ? name.toUpper() : name);
    setWindowTitle(QStringLiteral("Create View From Table %1").arg(table));
}

bool TCreateViewFromTableForm::Prepare()
{
    const auto columns = ReadWizardColumns(m_database, m_table);
    if (!columns)
        return false;
    // The list is filled while m_ready is still false, so a check signal sent during filling
    // builds no text; the one explicit regenerate below does it.
    m_fields->setColumns(*columns);
    m_ready = true;
    regenerate();
    return true;
}

void TCreateViewFromTableForm::regenerate()
{
    QString text;
    // A failure to build the text ends up in the editor as an SQL comment, so the user reads the
    // reason where the statement would be.
    try {
        text = BuildViewText(m_viewName->text(), m_table, m_fields->columns(),
                             [this](const QString& name) { return format(name); });
    } catch (const std::exception& error) {
        text = QStringLiteral("/* ") + model::CommentText(QString::fromUtf8(error.what())) + QStringLiteral(" */");
    }
    m_text->setGenerated(text);
}

void TCreateViewFromTableForm::actCreateExecute()
{
    // The method is public and can be called without the action, so the enabled state is tested
    // again here.
    if (!m_create->isEnabled() || !m_database)
        return;
    try {
        const QString view = m_viewName->text().trimmed();
        model::TCompileSequence sequence = shell::MakeDatabaseSequence(*m_database);
        sequence.AddCreateView(view, m_text->editor()->GetText());
        // The window is accepted after a successful run; a failed one leaves it open with the text
        // intact for another try.
        if (shell::RunDatabaseSequence(sequence, QStringLiteral("Creating View From Table %1").arg(format(m_table)),
                                       *m_database, this)) {
            // The table's open editor lists the new view among its dependants.
            if (shell::ExplorerService* explorer = shell::explorerService())
                explorer->notifyObjectChanged(view, 2, 15);
            accept();
        }
    } catch (const std::exception& error) {
        kito::ShowErrorMsg(QString::fromUtf8(error.what()));
    }
}

bool CreateViewForTable(model::TjxDatabase* database, const QString& table)
{
    return RunTableWizard<TCreateViewFromTableForm>(database, table);
}

} // namespace editors
