/*
 * Lets the user add, change and delete the external tools of a submenu through two modal dialogs.
 * ShowExternalToolsDialog fills the list dialog from the submenu, and each list entry carries its
 * complete tool record in Qt::UserRole, which is what later reads use. Adding and editing go
 * through runToolDialog, which loads a record into the field dialog and takes it back only when
 * that dialog is accepted. The titles of the other entries travel along, so that a title can be
 * checked before the field dialog closes. After OK in the list dialog, its records are read in row
 * order and the submenu is rebuilt from them.
 */
#include "TfmExternalTools.h"

#include "ExternalToolsMenu.h"
#include "HelpContexts.h"
#include "TSingleListFrame.h"

#include "kito/ui/DialogRunner.h"
#include "kito/ui/GuardedCall.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/TkitoBitBtn.h"
#include "kito/ui/TkitoDirectoryEdit.h"
#include "kito/ui/TkitoEdit.h"
#include "kito/ui/TkitoFilenameEdit.h"

#include <QAction>
#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

namespace {

// Shared by the dialog's own help context and its Help button, so both lead to the same topic.
constexpr int ExternalToolsHelpContext = 880;

} // namespace

TfmAddExtTool::TfmAddExtTool(const QString& caption, const QStringList& otherTitles, QWidget* parent)
    : TjxDialogForm(parent), m_otherTitles(otherTitles)
{
    setObjectName(QStringLiteral("fmAddExtTool"));
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // The browse buttons sit beside their edits, outside the edits' own width.
    form->setContentsMargins(0, 0, 28, 0);
    layout->addLayout(form);
    TitleE = new kito::TkitoEdit(this);
    TitleE->setObjectName(QStringLiteral("TitleE"));
    form->addRow(QStringLiteral("Title"), TitleE);
    ProgramE = new kito::TkitoFilenameEdit(this);
    ProgramE->setObjectName(QStringLiteral("ProgramE"));
    // Label and pattern pairs parted by "|": pair 1 is *.exe, pair 2 is *.*.
    ProgramE->Filter = QStringLiteral("Executable Files (*.exe)|*.exe|All Files(*.*)|*.*");
    // Programs here have no ".exe": the dialog opens on "All Files".
    ProgramE->FilterIndex = 2;
    ProgramE->Title = QStringLiteral("Browse");
    form->addRow(QStringLiteral("Program"), ProgramE);
    WorkDirE = new kito::TkitoDirectoryEdit(this);
    WorkDirE->setObjectName(QStringLiteral("WorkDirE"));
    form->addRow(QStringLiteral("Working Dir"), WorkDirE);
    ParamsE = new kito::TkitoEdit(this);
    ParamsE->setObjectName(QStringLiteral("ParamsE"));
    form->addRow(QStringLiteral("Parameters"), ParamsE);
    ShortCutE = new QKeySequenceEdit(this);
    ShortCutE->setObjectName(QStringLiteral("ShortCutE"));
    ShortCutE->setClearButtonEnabled(true);
    form->addRow(QStringLiteral("Hot Key"), ShortCutE);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    bOK = new kito::TkitoBitBtn(QStringLiteral("OK"), this);
    bOK->setObjectName(QStringLiteral("bOK"));
    bOK->SetClickSound(QStringLiteral("ok.wav"));
    bOK->setDefault(true);
    bCancel = new kito::TkitoBitBtn(QStringLiteral("Cancel"), this);
    bCancel->setObjectName(QStringLiteral("bCancel"));
    bCancel->SetClickSound(QStringLiteral("ok.wav"));
    row->addWidget(bOK);
    row->addWidget(bCancel);
    layout->addLayout(row);
    connect(bOK, &QPushButton::clicked, this, &TfmAddExtTool::accept);
    connect(bCancel, &QPushButton::clicked, this, &TfmAddExtTool::reject);
    connect(TitleE, &QLineEdit::textChanged, this, &TfmAddExtTool::updateOK);
    connect(ProgramE, &QLineEdit::textChanged, this, &TfmAddExtTool::updateOK);
    // No textChanged has come yet, so the state is set by hand: both edits are empty and OK starts
    // disabled.
    updateOK();
    resize(440, sizeHint().height());
}

// Runs on every change of the title or program. It tests the raw text, so a title of blanks
// enables OK; accept() is where the trimmed title is examined.
void TfmAddExtTool::updateOK()
{
    bOK->setEnabled(!TitleE->text().isEmpty() && !ProgramE->text().isEmpty());
}

// Filling the title and program fires their textChanged, so OK follows the loaded values without a
// further call.
void TfmAddExtTool::setTool(const TExternalToolInfo& tool)
{
    TitleE->setText(tool.title);
    ProgramE->setText(tool.programFile);
    WorkDirE->setText(tool.workingDir);
    ParamsE->setText(tool.parameters);
    ShortCutE->setKeySequence(ParseHotKey(tool.hotKey));
}

TExternalToolInfo TfmAddExtTool::tool() const
{
    // The values are matched to the record's members by position, and that order differs from the
    // rows of the form: working directory and parameters come before the program. All five are
    // strings, so a swap would still compile. Only the title is trimmed. PortableText keeps the
    // hot key's spelling independent of the user's language, as in "Ctrl+F5".
    return {TitleE->text().trimmed(), WorkDirE->text(), ParamsE->text(), ProgramE->text(),
            ShortCutE->keySequence().toString(QKeySequence::PortableText)};
}

void TfmAddExtTool::accept()
{
    // accept() is public and can be reached without the button, so the condition of updateOK is
    // tested again; the dialog then just stays open.
    if (TitleE->text().isEmpty() || ProgramE->text().isEmpty())
        return;
    // The title is checked as tool() will return it: " Diff " is compared as "Diff". An empty
    // answer means there is no objection.
    if (const QString problem = ExternalToolTitleProblem(tool().title, m_otherTitles); !problem.isEmpty()) {
        kito::ShowErrorMsg(problem);
        TitleE->setFocus();
        return;
    }
    TjxDialogForm::accept();
}

TfmExternalTools::TfmExternalTools(QWidget* parent) : TjxDialogForm(parent)
{
    setObjectName(QStringLiteral("fmExternalTools"));
    setWindowTitle(QStringLiteral("External Tools"));
    SetHelpContext(this, ExternalToolsHelpContext);
    auto* layout = new QHBoxLayout(this);
    m_frame = new TSingleListFrame(this);
    m_frame->setObjectName(QStringLiteral("ToolsFm"));
    m_frame->setImagesTravel(true);
    layout->addWidget(m_frame, 1);
    auto* buttons = new QVBoxLayout;
    layout->addLayout(buttons);
    // Buttons stack in the order of these calls. Auto-default is switched off because a dialog's
    // push buttons otherwise become the default when focused, and Enter would no longer mean OK.
    const auto button = [this, buttons](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    AddB = button(QStringLiteral("AddB"), QStringLiteral("Add..."));
    EditB = button(QStringLiteral("EditB"), QStringLiteral("Edit..."));
    DeleteB = button(QStringLiteral("DeleteB"), QStringLiteral("Delete"));
    buttons->addStretch(1);
    QPushButton* ok = button(QStringLiteral("OKB"), QStringLiteral("OK"));
    ok->setDefault(true);
    QPushButton* cancel = button(QStringLiteral("CancelB"), QStringLiteral("Cancel"));
    QPushButton* help = button(QStringLiteral("HelpB"), QStringLiteral("&Help"));
    // The keys belong to the list and work only while it or a child of it has the focus; there
    // Return edits the current tool instead of pressing OK. These actions stay enabled when the
    // Edit and Delete buttons are not, so the handlers must cope with no current entry.
    const auto shortcut = [this](QKeySequence key, auto handler) {
        auto* action = new QAction(this);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        m_frame->ItemsL()->addAction(action);
        connect(action, &QAction::triggered, this, [this, handler] { kito::RunGuarded([&] { (this->*handler)(); }); });
    };
    shortcut(QKeySequence(Qt::Key_Insert), &TfmExternalTools::aAddToolExecute);
    shortcut(QKeySequence(Qt::Key_Return), &TfmExternalTools::aEditToolExecute);
    shortcut(QKeySequence(Qt::Key_Delete), &TfmExternalTools::aDeleteToolExecute);
    connect(AddB, &QPushButton::clicked, this, [this] { kito::RunGuarded([this] { aAddToolExecute(); }); });
    connect(EditB, &QPushButton::clicked, this, [this] { kito::RunGuarded([this] { aEditToolExecute(); }); });
    connect(DeleteB, &QPushButton::clicked, this, [this] { kito::RunGuarded([this] { aDeleteToolExecute(); }); });
    connect(m_frame->ItemsL(), &QListWidget::itemDoubleClicked, this,
            [this] { kito::RunGuarded([this] { aEditToolExecute(); }); });
    connect(ok, &QPushButton::clicked, this, &TfmExternalTools::accept);
    connect(cancel, &QPushButton::clicked, this, &TfmExternalTools::reject);
    connect(help, &QPushButton::clicked, this, [] { ShowHelpContext(ExternalToolsHelpContext); });
    connect(m_frame->ItemsL(), &QListWidget::currentRowChanged, this, &TfmExternalTools::updateActions);
    updateActions();
    resize(460, 300);
}

// Constructing the item with the list as parent appends it as the last row and gives the list
// ownership.
QListWidgetItem* TfmExternalTools::addEntry(const TExternalToolInfo& tool)
{
    auto* entry = new QListWidgetItem(m_frame->ItemsL());
    showEntry(entry, tool);
    return entry;
}

// Text and icon are only the display; the record under Qt::UserRole is what tools() and editing
// read, so all three must be set together.
void TfmExternalTools::showEntry(QListWidgetItem* entry, const TExternalToolInfo& tool)
{
    entry->setText(tool.title);
    entry->setIcon(ProgramIcon(tool.programFile));
    entry->setData(Qt::UserRole, QVariant::fromValue(tool));
}

void TfmExternalTools::setTools(const QList<TExternalToolInfo>& tools)
{
    m_frame->ItemsL()->clear();
    for (const TExternalToolInfo& tool : tools)
        addEntry(tool);
    // Clearing the list need not report a row change, so the buttons are updated directly.
    updateActions();
}

QList<TExternalToolInfo> TfmExternalTools::tools() const
{
    QList<TExternalToolInfo> tools;
    for (int row = 0; row < m_frame->ItemsL()->count(); ++row)
        tools << m_frame->ItemsL()->item(row)->data(Qt::UserRole).value<TExternalToolInfo>();
    return tools;
}

// Entries are told apart by pointer, not by title. With rows "Diff" and "Merge", editing "Merge"
// yields only "Diff", so its own title may be kept; a null entry yields both, as adding needs.
QStringList TfmExternalTools::titlesExcept(const QListWidgetItem* entry) const
{
    QStringList titles;
    for (int row = 0; row < m_frame->ItemsL()->count(); ++row) {
        if (m_frame->ItemsL()->item(row) != entry)
            titles << m_frame->ItemsL()->item(row)->data(Qt::UserRole).value<TExternalToolInfo>().title;
    }
    return titles;
}

void TfmExternalTools::aAddToolExecute()
{
    TExternalToolInfo tool;
    if (!AddExternalTool(tool, titlesExcept(nullptr)))
        return;
    // Making the new row current also enables Edit and Delete through currentRowChanged.
    m_frame->ItemsL()->setCurrentItem(addEntry(tool));
}

void TfmExternalTools::aEditToolExecute()
{
    QListWidgetItem* entry = m_frame->ItemsL()->currentItem();
    if (!entry)
        return;
    // A copy is edited, so the entry changes only if the dialog is accepted.
    TExternalToolInfo tool = entry->data(Qt::UserRole).value<TExternalToolInfo>();
    if (EditExternalTool(tool, titlesExcept(entry)))
        showEntry(entry, tool);
}

void TfmExternalTools::aDeleteToolExecute()
{
    // Deleting an item takes it out of its list; with no current item this deletes null, which
    // does nothing.
    delete m_frame->ItemsL()->currentItem();
    updateActions();
}

void TfmExternalTools::updateActions()
{
    const bool selected = m_frame->ItemsL()->currentItem() != nullptr;
    EditB->setEnabled(selected);
    DeleteB->setEnabled(selected);
}

namespace {

bool runToolDialog(const QString& caption, TExternalToolInfo& tool, const QStringList& otherTitles)
{
    TfmAddExtTool dialog(caption, otherTitles, QApplication::activeWindow());
    dialog.setTool(tool);
    if (kito::runDialog(dialog) != QDialog::Accepted)
        return false;
    // Read while the dialog still exists; after a cancel this is not reached and the caller's
    // record keeps its value.
    tool = dialog.tool();
    return true;
}

} // namespace

bool AddExternalTool(TExternalToolInfo& tool, const QStringList& otherTitles)
{
    // Clears whatever the caller passed in, so the fields start empty, and after a cancel the
    // record is left empty too.
    tool = {};
    return runToolDialog(QStringLiteral("New External Tool"), tool, otherTitles);
}

bool EditExternalTool(TExternalToolInfo& tool, const QStringList& otherTitles)
{
    return runToolDialog(QStringLiteral("Edit External Tool Info"), tool, otherTitles);
}

bool ShowExternalToolsDialog(QMenu& submenu)
{
    TfmExternalTools dialog(QApplication::activeWindow());
    dialog.setTools(ExternalToolsOfMenu(submenu));
    if (kito::runDialog(dialog) != QDialog::Accepted)
        return false;
    // Runs on every OK, even if no tool was changed.
    RebuildExternalToolsMenu(submenu, dialog.tools());
    return true;
}

} // namespace shell
