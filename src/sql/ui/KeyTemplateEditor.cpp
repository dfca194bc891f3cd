/*
 * Runs a dialog that edits the program's keyboard templates directly, with no working copy to
 * discard. Row i of the tree stands for template i of KeyTemplates(), so additions and removals
 * must be made to both in the same place. Selecting a row loads its text into the expansion
 * editor, and the change signals of the tree and the editor write user edits back. m_filling is
 * set while the code itself changes either widget, so that those signals are not taken for user
 * edits. Closing the dialog in any way goes through done, which saves.
 */
#include "KeyTemplateEditor.h"

#include "TSQLMemo.h"
#include "kito/DataFolder.h"
#include "kito/ui/MessageBoxes.h"
#include "shell/ui/ShellWindowServices.h"
#include "model/Options.h"
#include "shell/CommandNames.h"
#include "shell/CommandRegistry.h"
#include "shell/ui/HelpContexts.h"
#include "sql/KeyTemplates.h"
#include "sql/SharedHighlighter.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace sql {

namespace {

constexpr int KeyTemplatesHelpContext = 900;
const QString duplicateMessage = QStringLiteral("Template with the same name already exists!");

// Removes the whole run of line breaks at the end and keeps those inside: "A\r\nB\r\n\r\n" becomes
// "A\r\nB".
QString withoutTrailingBreaks(QString text)
{
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}

} // namespace

TKeyTemplateForm::TKeyTemplateForm(const QString& folder, QWidget* parent) : QDialog(parent), m_folder(folder)
{
    setWindowTitle(QStringLiteral("Keyboard Templates"));
    setObjectName(QStringLiteral("KeyTemplateForm"));
    shell::SetHelpContext(this, KeyTemplatesHelpContext);
    auto* layout = new QHBoxLayout(this);

    auto* left = new QVBoxLayout;
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("TemplNamesL"));
    m_list->setColumnCount(1);
    m_list->setHeaderLabels({QStringLiteral("Templates")});
    m_list->setColumnWidth(0, 135);
    m_list->setRootIsDecorated(false);
    m_list->setEditTriggers(QAbstractItemView::EditKeyPressed);
    // The list's own actions form its context menu, in the order they are added to it below.
    m_list->setContextMenuPolicy(Qt::ActionsContextMenu);
    left->addWidget(m_list);
    layout->addLayout(left);

    m_add = new QAction(QStringLiteral("Add Template"), this);
    m_edit = new QAction(QStringLiteral("Edit Template..."), this);
    m_edit->setShortcut(QKeySequence(Qt::Key_F2));
    m_edit->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_delete = new QAction(QStringLiteral("Delete Template"), this);
    auto* exitFromEdit = new QAction(this);
    exitFromEdit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab));
    // A shortcut works only once its action belongs to a widget. Adding these to the dialog lets
    // F2 and Ctrl+Tab work from the expansion editor too, not just from the list.
    addActions({m_add, m_edit, exitFromEdit});
    m_list->addActions({m_add, m_edit, m_delete});
    connect(m_add, &QAction::triggered, this, [this] {
        QString name;
        if (kito::KtInputQuery(QStringLiteral("Add Keyboard Template"), QStringLiteral("Shortcut Name"), name))
            addTemplate(name);
    });
    connect(m_edit, &QAction::triggered, this, [this] {
        if (selectedIndex() < 0)
            return;
        QString name = m_list->currentItem()->text(0);
        if (kito::KtInputQuery(QStringLiteral("Edit Keyboard Template"), QStringLiteral("Shortcut Name"), name))
            renameSelected(name);
    });
    connect(m_delete, &QAction::triggered, this, &TKeyTemplateForm::deleteSelected);

    auto* right = new QVBoxLayout;
    m_expansionCaption = new QLabel(QStringLiteral(" Expansion"), this);
    right->addWidget(m_expansionCaption);
    m_expansion = new TSQLMemo(this, &SQLPars());
    m_expansion->setObjectName(QStringLiteral("ExpM"));
    m_expansion->installEventFilter(this);
    right->addWidget(m_expansion, 1);
    // Ctrl+Tab leaves the expansion editor for the OK button. The button is made further down, so
    // it is looked up by object name when the shortcut is used; the two names must stay the same.
    connect(exitFromEdit, &QAction::triggered, this, [this] {
        if (m_expansion->hasFocus())
            if (auto* ok = findChild<QPushButton*>(QStringLiteral("OKBtn")))
                ok->setFocus();
    });

    auto* buttons = new QHBoxLayout;
    const auto button = [&](const QString& caption, const std::function<void()>& handler) {
        auto* b = new QPushButton(caption, this);
        connect(b, &QPushButton::clicked, this, handler);
        buttons->addWidget(b);
        return b;
    };
    button(QStringLiteral("   &Add..."), [this] { m_add->trigger(); });
    QPushButton* editButton = button(QStringLiteral("   &Edit..."), [this] { m_edit->trigger(); });
    QPushButton* deleteButton = button(QStringLiteral("Delete"), [this] { deleteSelected(); });
    // A push button does not follow an action's state by itself, so both buttons copy it whenever
    // their action changes. updateActions then has only the actions to set.
    connect(m_edit, &QAction::changed, editButton, [this, editButton] { editButton->setEnabled(m_edit->isEnabled()); });
    connect(m_delete, &QAction::changed, deleteButton,
            [this, deleteButton] { deleteButton->setEnabled(m_delete->isEnabled()); });
    auto* symbols = new QPushButton(QStringLiteral("&Symbols"), this);
    auto* symbolMenu = new QMenu(symbols);
    const std::pair<const char*, const char*> marks[] = {{"&Backspace", "^"},
                                                         {"&Cursor Position", "|"},
                                                         {"Move to the &left one word", "["},
                                                         {"Move to the &right one word", "]"}};
    for (const auto& [caption, mark] : marks)
        symbolMenu->addAction(QString::fromLatin1(caption), this,
                              [this, text = QString::fromLatin1(mark)] { insertAtCaret(text); });
    symbols->setMenu(symbolMenu);
    buttons->addWidget(symbols);
    button(QStringLiteral("A&uthor"), [this] { insertAtCaret(QStringLiteral("#Author")); });
    button(QStringLiteral("&Time"), [this] { insertAtCaret(QStringLiteral("#Time")); });
    button(QStringLiteral("&Date"), [this] { insertAtCaret(QStringLiteral("#Date")); });
    right->addLayout(buttons);

    auto* cases = new QGroupBox(QStringLiteral(" Case of Templates "), this);
    auto* caseLayout = new QHBoxLayout(cases);
    m_cases = new QButtonGroup(this);
    const QStringList caseNames{QStringLiteral("As is"), QStringLiteral("Uppercase"), QStringLiteral("Lowercase"),
                                QStringLiteral("First upper")};
    for (int i = 0; i < caseNames.size(); ++i) {
        auto* radio = new QRadioButton(caseNames.at(i), cases);
        // The button's id is its position, and that id is what TemplateCase stores. Reordering the
        // captions would change the meaning of settings already saved.
        m_cases->addButton(radio, i);
        caseLayout->addWidget(radio);
    }
    right->addWidget(cases);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* okRow = new QHBoxLayout;
    okRow->addStretch();
    okRow->addWidget(ok);
    right->addLayout(okRow);
    layout->addLayout(right, 1);

    setCaseChoice(model::GlobalOptions().TemplateCase);
    // Connected before the list is filled, so fillList has to hold m_filling while it builds the
    // rows.
    connect(m_list, &QTreeWidget::currentItemChanged, this, &TKeyTemplateForm::selectionChanged);
    connect(m_list, &QTreeWidget::itemChanged, this, &TKeyTemplateForm::itemChanged);
    connect(m_expansion, &QsciScintilla::textChanged, this, &TKeyTemplateForm::expansionChanged);
    fillList();
    m_list->setFocus();
    resize(720, 420);
}

TKeyTemplateForm::~TKeyTemplateForm() = default;

int TKeyTemplateForm::caseChoice() const
{
    // checkedId is -1 when no button is checked; that counts as 0, "As is".
    return std::max(0, m_cases->checkedId());
}

void TKeyTemplateForm::setCaseChoice(int choice)
{
    // A stored value out of range still checks a button: 7 becomes 3, "First upper", and -2
    // becomes 0, "As is".
    if (QAbstractButton* button = m_cases->button(std::clamp(choice, 0, 3)))
        button->setChecked(true);
}

// Rebuilds the rows in the order of the templates, which is what makes a row's index usable as a
// template's. Setting flags and check states emits itemChanged, hence the guard. The first
// template is then selected, or none if there are none.
void TKeyTemplateForm::fillList()
{
    m_filling = true;
    m_list->clear();
    const TjxKeyTemplates& templates = KeyTemplates();
    for (int i = 0; i < templates.Count(); ++i) {
        auto* item = new QTreeWidgetItem(m_list, {templates.GetItem(i).Name});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
        item->setCheckState(0, templates.GetItem(i).Enabled ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
    selectIndex(templates.Count() > 0 ? 0 : -1);
}

int TKeyTemplateForm::selectedIndex() const
{
    QTreeWidgetItem* item = m_list->currentItem();
    // The current item can be deselected and still be current, so both are checked; -1 means there
    // is nothing to edit.
    return item && item->isSelected() ? m_list->indexOfTopLevelItem(item) : -1;
}

// Any index out of range, such as -1 for an empty list, clears the selection. selectionChanged is
// called directly because Qt sends no currentItemChanged when the item is already current. It
// leaves m_filling false, so callers finish their own guarded changes first.
void TKeyTemplateForm::selectIndex(int index)
{
    if (index < 0 || index >= m_list->topLevelItemCount()) {
        m_list->setCurrentItem(nullptr);
        selectionChanged();
        return;
    }
    QTreeWidgetItem* item = m_list->topLevelItem(index);
    m_list->setCurrentItem(item);
    item->setSelected(true);
    m_list->scrollToItem(item);
    selectionChanged();
}

void TKeyTemplateForm::selectionChanged()
{
    const int index = selectedIndex();
    // Loading the text emits textChanged; the guard keeps expansionChanged from storing it as an
    // edit.
    m_filling = true;
    // With nothing selected the editor is empty and closed: edits there would be lost.
    m_expansion->setText(index >= 0 ? KeyTemplates().GetItem(index).Text : QString());
    m_expansion->setEnabled(index >= 0);
    m_filling = false;
    updateActions();
}

void TKeyTemplateForm::updateActions()
{
    const bool selected = selectedIndex() >= 0;
    m_edit->setEnabled(selected);
    m_delete->setEnabled(selected);
}

// Stores each edit in the selected template as it is typed, so there is nothing left to collect
// when the selection moves or the dialog closes.
void TKeyTemplateForm::expansionChanged()
{
    const int index = selectedIndex();
    if (m_filling || index < 0)
        return;
    KeyTemplates().GetItem(index).Text = withoutTrailingBreaks(m_expansion->text());
}

// Check box clicks and names edited in place both arrive here. The check state is copied each
// time, and a caption that differs from the stored name marks a rename. Typing "sel" over "SEL"
// counts as one too: the row itself is exempt from the duplicate check, and the caption goes back
// to "SEL".
void TKeyTemplateForm::itemChanged(QTreeWidgetItem* item, int)
{
    if (m_filling)
        return;
    const int index = m_list->indexOfTopLevelItem(item);
    if (index < 0)
        return;
    TjxKeyTemplate& entry = KeyTemplates().GetItem(index);
    entry.Enabled = item->checkState(0) == Qt::Checked;
    if (item->text(0) == entry.Name)
        return;
    // Edited in place: upper case, and refused (the caption reverts) when taken or too long.
    const QString name = checkedName(item->text(0), index);
    // Without the guard, setting the caption would call this method again.
    m_filling = true;
    item->setText(0, name.isEmpty() ? entry.Name : name);
    m_filling = false;
    if (!name.isEmpty())
        entry.Name = name;
}

// Compares captions exactly, case included. During an edit in place the row already shows the new
// text and could match itself, so its index is passed as except; -1 exempts no row.
int TKeyTemplateForm::findName(const QString& name, int except) const
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (i != except && m_list->topLevelItem(i)->text(0) == name)
            return i;
    return -1;
}

// Turns " sel " into "SEL", then checks it. Blank text is refused without a message, while a name
// that checkName rejects or another row holds is reported. In the last case the selection moves to
// that row, so callers must not count on the old selection after a refusal.
QString TKeyTemplateForm::checkedName(const QString& text, int except)
{
    const QString name = text.trimmed().toUpper();
    if (name.isEmpty())
        return {};
    if (const kito::Result<> valid = TjxKeyTemplates::checkName(name); !valid) {
        kito::ShowInfoMsg(valid.errorMessage());
        return {};
    }
    if (const int found = findName(name, except); found >= 0) {
        selectIndex(found);
        m_list->setFocus();
        kito::ShowInfoMsg(duplicateMessage);
        return {};
    }
    return name;
}

bool TKeyTemplateForm::addTemplate(const QString& text)
{
    const QString name = checkedName(text, -1);
    if (name.isEmpty())
        return false;
    // The program's list is changed first, and a row is made only if that succeeds. The row goes
    // to the end, so Add must append as well for the indices to keep matching.
    const kito::Result<int> added = KeyTemplates().Add({name, QString(), true});
    if (!added) {
        kito::ShowInfoMsg(added.errorMessage());
        return false;
    }
    m_filling = true;
    auto* item = new QTreeWidgetItem(m_list, {name});
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
    item->setCheckState(0, Qt::Checked);
    m_filling = false;
    selectIndex(m_list->topLevelItemCount() - 1);
    return true;
}

bool TKeyTemplateForm::renameSelected(const QString& text)
{
    const int index = selectedIndex();
    if (index < 0)
        return false;
    // The selected item is looked up too: confirming the unchanged name is refused as taken.
    const QString name = checkedName(text, -1);
    if (name.isEmpty())
        return false;
    // Guarded because itemChanged would otherwise handle the new caption as an edit in place; the
    // name is stored directly below.
    m_filling = true;
    m_list->topLevelItem(index)->setText(0, name);
    m_filling = false;
    KeyTemplates().GetItem(index).Name = name;
    return true;
}

void TKeyTemplateForm::deleteSelected()
{
    const int index = selectedIndex();
    if (index < 0)
        return;
    if (!kito::AskYesNo(QStringLiteral("Remove template \"%1\"?").arg(KeyTemplates().GetItem(index).Name)))
        return;
    KeyTemplates().Delete(index);
    m_filling = true;
    delete m_list->takeTopLevelItem(index);
    m_filling = false;
    // The same index now names the following template, or the new last one: removing row 2 of rows
    // 0 to 2 selects 1. Removing the only row gives -1, which clears and disables the editor.
    selectIndex(std::min(index, m_list->topLevelItemCount() - 1));
}

// Does nothing while no template is selected, since the editor is then disabled. The insertion
// emits textChanged, so expansionChanged stores the result.
void TKeyTemplateForm::insertAtCaret(const QString& text)
{
    if (!m_expansion->isEnabled())
        return;
    m_expansion->insert(text);
    int line = 0, column = 0;
    m_expansion->getCursorPosition(&line, &column);
    // insert leaves the caret where it was, so it is moved past the new text: "#Time" put in at
    // column 4 leaves it at 9. This holds for text without line breaks.
    m_expansion->setCursorPosition(line, column + int(text.size()));
    m_expansion->setFocus();
}

bool TKeyTemplateForm::eventFilter(QObject* watched, QEvent* event)
{
    // The caption turns bold while the expansion is being edited.
    if (watched == m_expansion && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        QFont font = m_expansionCaption->font();
        font.setBold(event->type() == QEvent::FocusIn);
        m_expansionCaption->setFont(font);
    }
    // The event is passed on, so the editor still handles its own focus changes.
    return QDialog::eventFilter(watched, event);
}

// Accepting and rejecting both end here, so Escape keeps the edits just as OK does. A failed save
// is reported but does not keep the dialog open; the edits stay in the program's list.
void TKeyTemplateForm::done(int result)
{
    if (!m_saved) {
        // Set before the work starts, so that a second call, even while the error message is open,
        // does not save again.
        m_saved = true;
        model::GlobalOptions().TemplateCase = caseChoice();
        if (const kito::Result<> saved = KeyTemplates().SaveToFile(m_folder); !saved)
            kito::ShowErrorMsg(saved.errorMessage());
        // The case choice is an option: kept at once, as the templates are.
        shell::SaveConfirmedSettings();
    }
    QDialog::done(result);
}

void ShowKeyboardTemplates()
{
    // exec returns only after the dialog closes, so the form can live on the stack.
    TKeyTemplateForm dialog(kito::dataFolder(), QApplication::activeWindow());
    dialog.exec();
}

void registerKeyTemplateEditor()
{
    // The handler captures nothing and builds a new dialog for each run, which reads the templates
    // afresh.
    shell::commandRegistry().registerCommand(shell::command::KeyboardTemplates, [] { ShowKeyboardTemplates(); });
}

} // namespace sql
