/*
 * Builds the Register Database dialog, whose state lives in its controls. The constructor has the
 * page builders create those controls, fills them with default values, adds the buttons and
 * connects the signals last. Check boxes go into m_checks paired with a pointer to the
 * RegistrationSettings field they stand for, so values can be copied by walking that list. From
 * then on edits drive the dialog: a change of the file text runs proposeAlias, which may rewrite
 * the alias, and changes of file, alias or the remote switch run updateEnabling, which works out
 * afresh what may be clicked. The main window's auto-save timer is held stopped from construction
 * to destruction.
 */
#include "TRegisterDBForm.h"

#include "HelpContexts.h"
#include "MainForm.h"
#include "ShellWindowServices.h"

#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TkitoFilenameEdit.h"
#include "model/CharacterSets.h"
#include "model/TjxRegisteredDatabases.h"
#include "shell/RegisterConnection.h"
#include "shell/ServerList.h"

#include "fb/Statement.h"
#include "fb/Transaction.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace shell {

using model::RegistrationSettings;
using model::TjxDatabase;

namespace {

constexpr int RegisterHelpContext = 20;

// Searches the application's top-level windows by type, so the dialog needs no pointer handed to
// it. The result is null when no main window exists, and callers have to test for that.
MainForm* mainForm()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* form = qobject_cast<MainForm*>(widget))
            return form;
    }
    return nullptr;
}

// Only TCP/IP reaches a server here; the other protocols stay listed, disabled, for old registrations.
void offerOnlyTcp(QComboBox& protocols)
{
    // A combo box keeps its items in a QStandardItemModel by default, and single rows can be
    // disabled through that model. If another model were set, the cast would give null and the
    // loop would be skipped, leaving the rows selectable. The list has to be filled before this
    // call, because the loop uses the items of rows 0 and 1 without testing them.
    auto* items = qobject_cast<QStandardItemModel*>(protocols.model());
    for (int row = 0; items && row < 2; ++row) {
        QStandardItem* item = items->item(row);
        item->setEnabled(false);
        item->setToolTip(QStringLiteral("Not available on Linux: servers are reached through TCP/IP."));
    }
    protocols.setCurrentIndex(RegisterConnection::TcpIp);
}

const std::vector<std::pair<int, const char*>>& fontCharsets()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The ids have gaps and do not match the positions: position 3 holds 77 and position 14
    // holds 204. Code that needs the id must therefore take the stored number, not the row.
    static const std::vector<std::pair<int, const char*>> list{
        {0, "ANSI_CHARSET"},       {1, "DEFAULT_CHARSET"},    {2, "SYMBOL_CHARSET"},   {77, "MAC_CHARSET"},
        {128, "SHIFTJIS_CHARSET"}, {129, "HANGEUL_CHARSET"},  {130, "JOHAB_CHARSET"},  {134, "GB2312_CHARSET"},
        {136, "CHINESEBIG5_CHARSET"}, {161, "GREEK_CHARSET"}, {162, "TURKISH_CHARSET"}, {177, "HEBREW_CHARSET"},
        {178, "ARABIC_CHARSET"},   {186, "BALTIC_CHARSET"},   {204, "RUSSIAN_CHARSET"}, {222, "THAI_CHARSET"},
        {238, "EASTEUROPE_CHARSET"}, {255, "OEM_CHARSET"}};
    return list;
}

} // namespace

// m_checks is created in the initializer list because the page builders append to it while the
// constructor body runs.
TRegisterDBForm::TRegisterDBForm(model::TjxRegisteredDatabases& databases, QWidget* parent)
    : QDialog(parent), m_databases(databases), m_checks(std::make_unique<Checks>())
{
    setObjectName(QStringLiteral("RegisterDBForm"));
    setWindowTitle(QStringLiteral("Register Database"));
    if (MainForm* form = mainForm()) {
        // The state has to be read before stop(), which would make isActive() answer false.
        // Without a main window the flag keeps its initial false and the destructor starts
        // nothing.
        m_autoSaveWasActive = form->autoSaveTimer().isActive();
        form->autoSaveTimer().stop();
    }
    auto* layout = new QVBoxLayout(this);
    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("Pages"));
    // Every tab shows at once: the dialog is at least as wide as its tab row.
    pages->setUsesScrollButtons(false);
    pages->tabBar()->setExpanding(false);
    // The order of these calls is the order of the tabs. They create the controls that showValues
    // and setCharacterSet fill, so they must come before both.
    buildGeneralPage(*pages);
    buildAdditionalPage(*pages);
    buildSaveOptionsPage(*pages);
    buildLoggingPage(*pages);
    buildDataOptionsPage(*pages);
    layout->addWidget(pages);
    // The dialog's own defaults for a new registration.
    model::RegistrationSettings defaults;
    // These two fields are set apart from what RegistrationSettings starts with; the others keep
    // the initial values of that type. Font character set 0 is the ANSI_CHARSET entry of
    // fontCharsets().
    defaults.capitalizeNames = false;
    defaults.fontCharset = 0;
    showValues(defaults);
    setCharacterSet({});

    auto* buttons = new QDialogButtonBox(this);
    m_register = buttons->addButton(QStringLiteral("Re&gister"), QDialogButtonBox::AcceptRole);
    m_register->setObjectName(QStringLiteral("RegisterB"));
    buttons->addButton(QDialogButtonBox::Cancel);
    // The action role makes the button box emit neither accepted nor rejected, so a connection
    // test leaves the dialog open. Register and Cancel close it through the two connections on the
    // button box further down.
    m_test = buttons->addButton(QStringLiteral("&Test Connect"), QDialogButtonBox::ActionRole);
    m_test->setObjectName(QStringLiteral("TestConnectB"));
    connect(m_test, &QPushButton::clicked, this, [this] { TestConnect(); });
    auto* copyAlias = buttons->addButton(QStringLiteral("Copy Alias from..."), QDialogButtonBox::ActionRole);
    auto* copyMenu = new QMenu(copyAlias);
    copyAlias->setMenu(copyMenu);
    // The menu is refilled each time it opens, so it follows the present list of registrations.
    // Clearing it first deletes the actions it owns, together with their connections; without that
    // the entries would pile up.
    connect(copyMenu, &QMenu::aboutToShow, this, [this, copyMenu] {
        copyMenu->clear();
        for (TjxDatabase* source : copySources()) {
            // The registration is found again by identity when chosen; it may be gone by then.
            connect(copyMenu->addAction(source->settings().alias), &QAction::triggered, this, [this, source] {
                // The captured pointer is at first only compared with the current list. It is
                // dereferenced after it has been found there, since a registration that was
                // removed while the menu was open must not be read.
                const std::vector<TjxDatabase*> sources = copySources();
                if (std::find(sources.begin(), sources.end(), source) != sources.end())
                    CopyFrom(*source);
            });
        }
    });
    SetHelpContext(this, RegisterHelpContext);
    auto* help = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("HelpB"));
    // An empty answer means there is no help file to open for this context, so the button stays
    // visible but disabled, with the reason in its tooltip.
    if (HelpContextFile(RegisterHelpContext).isEmpty()) {
        help->setEnabled(false);
        help->setToolTip(QStringLiteral("No help files are installed"));
    }
    connect(help, &QPushButton::clicked, this, [] { ShowHelpContext(RegisterHelpContext); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_registerReason = new QLabel(this);
    m_registerReason->setObjectName(QStringLiteral("RegisterReasonL"));
    layout->addWidget(m_registerReason);
    layout->addWidget(buttons);

    // This connection is made before the one to updateEnabling below, and Qt calls slots in the
    // order they were connected. After a change of the file text the alias is therefore already
    // proposed when the buttons are worked out.
    connect(m_file, &QLineEdit::textChanged, this, [this] { proposeAlias(); });
    // Only once typing ends: the text is rewritten when it names a server.
    connect(m_file, &QLineEdit::editingFinished, this, [this] { splitTypedServer(); });
    for (QLineEdit* edit : {m_file, m_alias})
        connect(edit, &QLineEdit::textChanged, this, [this] { updateEnabling(); });
    // No signal has fired for the empty boxes, so the first state is set by hand: with no file and
    // no alias, Register and Test Connect start disabled and the reason label asks for a file.
    updateEnabling();
    // The user's window font, as every other dialog takes it.
    ApplyOptionsToForm(this, nullptr);
}

TRegisterDBForm::~TRegisterDBForm()
{
    // The main window is looked up again instead of being remembered, as it may have gone while
    // the dialog was open. A timer that was not running before the dialog opened is left stopped.
    if (MainForm* form = mainForm(); form && m_autoSaveWasActive)
        form->autoSaveTimer().start();
}

void TRegisterDBForm::buildGeneralPage(QTabWidget& pages)
{
    auto* page = new QWidget(&pages);
    auto* form = new QFormLayout(page);
    // Makes a text box with its object name and adds it as a labelled row. QFormLayout makes the
    // box the buddy of a label passed as text, so the mnemonic works without further code.
    auto line = [&](const char* name, const QString& label) {
        auto* edit = new QLineEdit(page);
        edit->setObjectName(QString::fromLatin1(name));
        form->addRow(label, edit);
        return edit;
    };
    // A row whose field is a layout gets its label by hand, with the field as the mnemonic's buddy.
    auto layoutRow = [&](const QString& label, QWidget* buddy, QLayout* row) {
        auto* caption = new QLabel(label, page);
        caption->setBuddy(buddy);
        form->addRow(caption, row);
    };
    auto* file = new kito::TkitoFilenameEdit(page);
    file->setObjectName(QStringLiteral("eDBFile"));
    file->Title = QStringLiteral("Database File");
    file->Filter = QStringLiteral("Firebird databases (*.fdb *.gdb)|*.fdb;*.gdb;*.FDB;*.GDB|All files (*.*)|*.*");
    file->SideButton()->setObjectName(QStringLiteral("eDBFileB"));
    file->SideButton()->setToolTip(QStringLiteral("Choose the database file"));
    m_file = file;
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(kito::SideButtonRow(file, page), 1);
    layoutRow(QStringLiteral("Data&base File:"), m_file, fileRow);
    m_alias = line("eAlias", QStringLiteral("Databas&e Alias:"));
    m_securityPath = line("feISC4", QStringLiteral("Path to &ISC4.GDB"));
    // Firebird 3 names its security database in the server's own configuration.
    m_securityPath->setEnabled(false);
    m_securityPath->setToolTip(QStringLiteral("Not used with Firebird 3: the server's configuration names its "
                                              "security database."));
    m_charset = new QComboBox(page);
    m_charset->setObjectName(QStringLiteral("CharSetC"));
    // Editable, so a character set that is not among the listed choices can still be typed.
    m_charset->setEditable(true);
    m_charset->addItems(model::CharacterSetChoices());
    m_defaultCharset = new QPushButton(QStringLiteral("Get &default"), page);
    connect(m_defaultCharset, &QPushButton::clicked, this, [this] { GetDefaultCharset(); });
    auto* charsetRow = new QHBoxLayout;
    charsetRow->addWidget(m_charset, 1);
    charsetRow->addWidget(m_defaultCharset);
    layoutRow(QStringLiteral("&Charset:"), m_charset, charsetRow);
    m_user = line("eUserName", QStringLiteral("&User Name"));
    m_password = line("ePassword", QStringLiteral("&Password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_role = line("eRole", QStringLiteral("R&ole"));
    m_fontCharset = new QComboBox(page);
    m_fontCharset->setObjectName(QStringLiteral("FontCharSetC"));
    // The id travels as item data next to the visible name, because the row number differs from it
    // after the first three entries.
    for (const auto& [id, name] : fontCharsets())
        m_fontCharset->addItem(QString::fromLatin1(name), id);
    // Kept with the registration, but fonts here take any character from Unicode.
    m_fontCharset->setEnabled(false);
    m_fontCharset->setToolTip(QStringLiteral("Not used on Linux: fonts show every character without a font "
                                             "character set."));
    form->addRow(QStringLiteral("&Font Characters Set"), m_fontCharset);
    auto* capitalize = new QCheckBox(QStringLiteral("Always c&apitalize database objects names"), page);
    form->addRow(capitalize);
    // Pairs the box with its field, as addCheck does. A check box left out of this list would have
    // no link to the registration.
    m_checks->boxes.push_back({capitalize, &RegistrationSettings::capitalizeNames});

    auto* location = new QGroupBox(QStringLiteral(" Location Info "), page);
    auto* locationForm = new QFormLayout(location);
    m_local = new QRadioButton(QStringLiteral("&Local Engine"), location);
    m_remote = new QRadioButton(QStringLiteral("&Remote Server"), location);
    m_local->setObjectName(QStringLiteral("LocalC"));
    m_remote->setObjectName(QStringLiteral("RemoteC"));
    // The two radio buttons share a parent and so exclude each other. Choosing the local engine
    // unchecks m_remote, which is why listening to m_remote alone catches both directions.
    m_local->setChecked(true);
    m_server = new QComboBox(location);
    m_server->setObjectName(QStringLiteral("ServerC"));
    m_server->setEditable(true);
    m_protocol = new QComboBox(location);
    m_protocol->setObjectName(QStringLiteral("ProtocolC"));
    // The order is fixed: offerOnlyTcp disables rows 0 and 1 and uses RegisterConnection::TcpIp as
    // a row index, so moving or inserting a name here would disable or select the wrong protocol.
    m_protocol->addItems({QStringLiteral("NetBEUI"), QStringLiteral("Novell SPX"), QStringLiteral("TCP/IP")});
    offerOnlyTcp(*m_protocol);
    locationForm->addRow(m_local);
    locationForm->addRow(m_remote);
    locationForm->addRow(QStringLiteral("&Server:"), m_server);
    locationForm->addRow(QStringLiteral("&Network Protocol:"), m_protocol);
    // updateEnabling uses m_test, m_register and m_registerReason, which the constructor creates
    // after the pages. Nothing may toggle m_remote before then.
    connect(m_remote, &QRadioButton::toggled, this, [this] { updateEnabling(); });
    // lineEdit() is null until the combo box has been made editable, so setEditable(true) has to
    // come first.
    connect(m_server->lineEdit(), &QLineEdit::editingFinished, this, [this] { ServerCExit(); });
    form->addRow(location);
    pages.addTab(page, QStringLiteral("General"));
}

void TRegisterDBForm::proposeAlias()
{
    // The alias follows the file name until the user writes an alias of their own.
    const QString current = m_alias->text().trimmed();
    // An alias equal to the last proposal counts as untouched and is replaced; any other text is
    // kept. Emptying the alias box lets proposals start again with the next change of the file
    // text.
    if (!current.isEmpty() && current != m_proposedAlias)
        return;
    const QString path = m_file->text().trimmed();
    // Cuts off a server prefix at the last colon, then the folder and the last extension:
    // "srv:/data/sales.old.fdb" gives "/data/sales.old.fdb" and then "sales.old". Without a colon
    // lastIndexOf answers -1, so the cut starts at 0 and keeps the whole path.
    const QString name = QFileInfo(path.mid(path.lastIndexOf(QLatin1Char(':')) + 1)).completeBaseName();
    // Remembered so that the next change can tell this proposal from an alias the user wrote.
    m_proposedAlias = name;
    m_alias->setText(name);
}

void TRegisterDBForm::buildAdditionalPage(QTabWidget& pages)
{
    auto* page = new QWidget(&pages);
    auto* layout = new QVBoxLayout(page);
    // Builds one titled box from a table of object name, caption and settings field. Adding a
    // switch to this page takes one more table entry, and the pairing in m_checks follows from it.
    auto group = [&](const QString& caption,
                     std::initializer_list<std::tuple<const char*, QString, bool RegistrationSettings::*>> items) {
        auto* box = new QGroupBox(caption, page);
        auto* boxLayout = new QVBoxLayout(box);
        for (const auto& [name, text, member] : items) {
            auto* check = new QCheckBox(text, box);
            check->setObjectName(QString::fromLatin1(name));
            boxLayout->addWidget(check);
            m_checks->boxes.push_back({check, member});
        }
        layout->addWidget(box);
    };
    using R = RegistrationSettings;
    group(QStringLiteral(" DB Explorer "),
          {{"ShowSTablesC", QStringLiteral("Show System &Tables"), &R::showSystemTables},
           {"ShowSysDomainsC", QStringLiteral("Show System Generated &Domains"), &R::showSystemDomains},
           {"ShowSysTriggersC", QStringLiteral("Show System Generated T&riggers"), &R::showSystemTriggers},
           {"cbShowTblSub", QStringLiteral("Show Table S&ubobjects"), &R::showTableSubobjects}});
    group(QStringLiteral(" SQL Editor "),
          {{"ShowSysPerfC", QStringLiteral("Show System Tables into &Performance Analysis"),
            &R::systemTablesInPerformance},
           {"SysTrgEditC", QStringLiteral("Allow editing of triggers for System Tables"), &R::editSystemTriggers}});
    group(QStringLiteral(" Interbase 6.0 / FireBird options "),
          {{"SupportIB6C", QStringLiteral("Support Interbase 6.0 features"), &R::serverVersion6Features},
           {"NotUseAPIC", QStringLiteral("Do not use Services API (backup, security and so on)"), &R::noServices},
           {"QuoteResC", QStringLiteral("Quote identifiers if they are reserved words"), &R::quoteReservedWords}});
    layout->addStretch(1);
    pages.addTab(page, QStringLiteral("Additional"));
}

// Derives everything from the present content of the controls and keeps no state of its own, so it
// may be called at any time once all controls exist, and as often as needed.
void TRegisterDBForm::updateEnabling()
{
    const bool file = !m_file->text().trimmed().isEmpty();
    // Spaces alone count as empty. With file "/db/x.fdb" and alias "  ", file is true and ready is
    // false: Test Connect works, while Register and Get default stay disabled and the label asks
    // for an alias.
    const bool ready = file && !m_alias->text().trimmed().isEmpty();
    m_test->setEnabled(file);
    m_register->setEnabled(ready);
    QString reason;
    if (!file)
        reason = QStringLiteral("Enter the database file to register.");
    else if (!ready)
        reason = QStringLiteral("Enter an alias for the database to register.");
    m_register->setToolTip(reason);
    m_registerReason->setText(reason);
    m_registerReason->setVisible(!reason.isEmpty());
    m_defaultCharset->setEnabled(ready);
    // Disabling the server and protocol boxes does not clear them, so switching to the local
    // engine and back brings the earlier entries up again.
    m_server->setEnabled(m_remote->isChecked());
    m_protocol->setEnabled(m_remote->isChecked());
}

} // namespace shell
