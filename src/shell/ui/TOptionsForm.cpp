/*
 * Builds the controls of the Environment Options dialog and ties them to handlers that keep
 * dependent controls, previews and the help topic in step. The constructor lays out the tree, the
 * page stack and the buttons, then runs the builders in page order, because a page's index is its
 * place in the stack. Check boxes, whether placed from the OptionChecks table or made by hand, go
 * through addCheck into m_checks, where loading, storing and the handlers find them by name.
 * Selecting a tree node leads through OptionsTVNodeSelect to SetActivePage, and the stack's change
 * of page then sets the help topic. Option values are not set here: they are loaded when the
 * dialog is first shown.
 */
#include "TOptionsForm.h"

#include "shell/OptionChecks.h"
#include "ShellWindowServices.h"
#include "TOkCancelFrame.h"
#include "TjxTreeView.h"
#include "TreePagesLayout.h"

#include "kito/ui/HistoryCombo.h"
#include "kito/ui/GuardedCall.h"
#include "kito/ui/TkitoCheckBox.h"
#include "kito/ui/TkitoColorComboBox.h"
#include "kito/ui/TkitoComboBox.h"
#include "kito/ui/TkitoEdit.h"
#include "kito/ui/TkitoFontComboBox.h"
#include "kito/ui/TkitoLabel.h"
#include "kito/ui/TkitoMultiLineEdit.h"
#include "kito/ui/TkitoRadioGroup.h"
#include "kito/ui/TkitoSpinEdit.h"
#include "shell/TransactionPresets.h"
#include "shell/ui/HelpContexts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace shell {

namespace {

constexpr int OptionsHelpContext = 860;
// The Tools topic tells the pages under Tools too; Windows and Grids are told by the dialog's own.
constexpr int ToolsHelpContext = 260;
// Dynamic property on a page widget that holds its help topic number; 0 means the page has none of
// its own.
constexpr char PageTopicProperty[] = "pageHelpContext";

// The cast gives null unless the page's layout is a QVBoxLayout, and callers use the result
// unchecked. It therefore suits only widgets made by addPage, which installs such a layout.
QVBoxLayout* pageLayout(QWidget* page)
{
    return qobject_cast<QVBoxLayout*>(page->layout());
}

// Adds a labelled row for a count from 0 to 9999. The label is the box's buddy, so a mnemonic in
// the caption would move the focus to the box. A caller that needs another range narrows it
// afterwards, as OpenNumberE does with a minimum of 1.
kito::TkitoSpinEdit* addSpin(QWidget* parent, QFormLayout* form, const QString& name, const QString& caption)
{
    auto* spin = new kito::TkitoSpinEdit(parent);
    spin->setObjectName(name);
    spin->SetDecimal(0);
    spin->SetMinValue(0);
    spin->SetMaxValue(9999);
    auto* label = new QLabel(caption, parent);
    label->setBuddy(spin);
    form->addRow(label, spin);
    return spin;
}

// Takes the row's label as a plain widget so that a check box can stand in the label column, as
// AliveC does beside AliveCB.
kito::TkitoColorComboBox* addColor(QWidget* parent, QFormLayout* form, const QString& name, QWidget* label)
{
    auto* combo = new kito::TkitoColorComboBox(parent);
    combo->setObjectName(name);
    combo->SetOptions(int(kito::TkitoColorItem::ciStandard) | int(kito::TkitoColorItem::ciSystem));
    form->addRow(label, combo);
    // Only a QLabel can have a buddy; for a check box the cast gives null and the step is skipped.
    if (auto* plain = qobject_cast<QLabel*>(label))
        plain->setBuddy(combo);
    return combo;
}

// Adds a row with an editable combo for a display mask. The list is left empty here;
// LoadFromOptions fills it from the stored history.
kito::TkitoComboBox* addFormatCombo(QWidget* parent, QFormLayout* form, const QString& name, const QString& caption)
{
    auto* combo = new kito::TkitoComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    // Pressing Enter must not add the typed mask to the list: the history grows in StoreToOptions,
    // when the dialog is accepted.
    combo->setInsertPolicy(QComboBox::NoInsert);
    kito::KeepTypedText(combo);
    auto* label = new QLabel(caption, parent);
    label->setBuddy(combo);
    form->addRow(label, combo);
    return combo;
}

} // namespace

TOptionsForm::TOptionsForm(QWidget* parent) : TjxDialogForm(parent)
{
    setObjectName(QStringLiteral("OptionsForm"));
    setWindowTitle(QStringLiteral("Environment Options"));
    SetHelpContext(this, OptionsHelpContext);
    const TreePagesLayout parts = BuildTreePagesLayout(this, QStringLiteral("OptionsTV"), 170);
    m_tree = parts.tree;
    m_pages = parts.pages;
    m_buttons = parts.buttons;

    // The page builders must run in this order. Together they add pages 0 to 12, and addPage
    // asserts that a new page's index equals the number of pages already in the stack.
    buildTree();
    buildGeneralPages();
    buildToolPages();
    buildLookPages();
    buildTransactionPage();
    buildGridPage();
    // The stretch takes up the spare height below the controls. It has to come after all the
    // builders, since a widget added later would land beneath it. The loop also relies on
    // PageCount matching the pages built, because a missing page would give a null widget.
    for (int index = 0; index < PageCount; ++index)
        pageLayout(m_pages->widget(index))->addStretch(1);

    connect(m_tree, &TjxTreeView::nodeSelect, this, [this](QTreeWidgetItem* node) {
        kito::RunGuarded([&] { OptionsTVNodeSelect(node); });
    });
    // F1 and Help show the topic of the page shown, wherever the focus is (the tree included).
    const auto followPage = [this](int index) {
        // The stack reports index -1 when it has no page, and widget() then gives null; the topic
        // falls back to the dialog's own.
        const QWidget* shown = m_pages->widget(index);
        const int page = shown ? shown->property(PageTopicProperty).toInt() : 0;
        // A page with topic 0 takes the dialog's topic: Confirmations shows 250, while Windows,
        // added without a topic, shows 860.
        SetHelpContext(this, page ? page : OptionsHelpContext);
    };
    connect(m_pages, &QStackedWidget::currentChanged, this, followPage);
    // The stack made its first page current while the pages were being added, before the
    // connection above existed, so the starting page's topic is set by hand.
    followPage(m_pages->currentIndex());
    resize(640, 470);
}

// Appends an empty page with a vertical layout to the stack. The index does not choose the place;
// it states the one expected, because tree nodes, the OptionChecks table and SetActivePage all
// address pages by that number.
QWidget* TOptionsForm::addPage(int index, const QString& caption, int helpContext)
{
    // Index 3, for example, is right only when pages 0, 1 and 2 are already there. The check works
    // in debug builds only; elsewhere a wrong order would silently pair nodes with the wrong
    // pages.
    Q_ASSERT(m_pages->count() == index);
    auto* page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("TabSheet%1").arg(index));
    page->setProperty("caption", caption);
    // Kept beside the page, not as its help context: showing the dialog clears those of its
    // controls, and the dialog's own follows the page shown.
    page->setProperty(PageTopicProperty, helpContext);
    // Constructing the layout with the page as parent installs it as the page's layout, which is
    // what pageLayout returns later.
    new QVBoxLayout(page);
    m_pages->addWidget(page);
    return page;
}

// Makes a check box and registers it under its object name, but leaves placing it in a layout to
// the caller. Names must be unique across the dialog: a second box with the same name would
// replace the first in m_checks, and the first would no longer be loaded or stored.
kito::TkitoCheckBox* TOptionsForm::addCheck(QWidget* parent, const QString& name, const QString& caption)
{
    auto* check = new kito::TkitoCheckBox(caption, parent);
    check->setObjectName(name);
    m_checks.insert(name, check);
    return check;
}

// Fills the tree. A node carries the index of its page in Qt::UserRole, so the order of the nodes
// is free to differ from the order of the pages.
void TOptionsForm::buildTree()
{
    const auto node = [this](QTreeWidgetItem* parent, const QString& caption, int page) {
        // Without a parent node the item goes to the top level of the tree.
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
        item->setText(0, caption);
        item->setData(0, Qt::UserRole, page);
        return item;
    };
    node(nullptr, QStringLiteral("Confirmations"), 0);
    node(nullptr, QStringLiteral("Windows"), 1);
    QTreeWidgetItem* tools = node(nullptr, QStringLiteral("Tools"), 2);
    node(tools, QStringLiteral("DB Explorer"), 3);
    node(tools, QStringLiteral("SQL Editor"), 4);
    node(tools, QStringLiteral("SQL Monitor"), 5);
    node(tools, QStringLiteral("SQL Script"), 6);
    node(tools, QStringLiteral("Stored Procedure"), 7);
    // Table stands among the tools although its page is the last in the stack, so its number does
    // not follow its neighbours'.
    node(tools, QStringLiteral("Table"), 12);
    node(nullptr, QStringLiteral("Enhanced Options"), 8);
    node(nullptr, QStringLiteral("Fonts"), 9);
    node(nullptr, QStringLiteral("Transactions"), 10);
    node(nullptr, QStringLiteral("Grids"), 11);
}

// Places the check boxes of the table on their pages, inside their groups.
static void placeChecks(TOptionsForm& form, QStackedWidget& pages, int fromPage, int toPage,
                        const std::function<kito::TkitoCheckBox*(QWidget*, const QString&, const QString&)>& add)
{
    // Group boxes made during this call, keyed by page number and group text, so that entries
    // naming the same group on one page share a box. The map lives for one call only, so a page's
    // entries have to be placed in a single call or its groups would be made twice.
    QHash<QString, QGroupBox*> groups;
    for (const OptionCheck& entry : OptionChecks()) {
        // The table covers several pages, and each builder places only the range it has just
        // added. The pages in that range must already be in the stack, because the page is used
        // without a null check.
        if (entry.page < fromPage || entry.page > toPage)
            continue;
        QWidget* page = pages.widget(entry.page);
        QWidget* parent = page;
        if (!entry.group.isEmpty()) {
            const QString key = QString::number(entry.page) + entry.group;
            QGroupBox*& group = groups[key];
            // operator[] puts a null pointer in the map for a new key, so the first entry of a
            // group creates the box, and the assignment through the reference stores it for the
            // entries that follow.
            if (!group) {
                // A group text of spaces only is not empty, so it still gets a box of its own, but
                // one without a title.
                group = new QGroupBox(entry.group.trimmed().isEmpty() ? QString() : entry.group, page);
                new QVBoxLayout(group);
                pageLayout(page)->addWidget(group);
            }
            parent = group;
        }
        parent->layout()->addWidget(add(parent, entry.name, entry.caption));
    }
    Q_UNUSED(form);
}

// Adds pages 0 to 2. The order of the calls decides the layout from top to bottom: on Windows the
// check boxes stand above the number and the zoom group, while on Tools the radio group comes
// first.
void TOptionsForm::buildGeneralPages()
{
    addPage(0, QStringLiteral("Confirmations"), 250);
    QWidget* windows = addPage(1, QStringLiteral("Windows"));
    addPage(2, QStringLiteral("Tools"), ToolsHelpContext);
    const auto add = [this](QWidget* parent, const QString& name, const QString& caption) {
        return addCheck(parent, name, caption);
    };
    // This has to precede the connect below, which looks up WinResctrictC in m_checks and would
    // get null before the check boxes are placed.
    placeChecks(*this, *m_pages, 0, 1, add);
    auto* form = new QFormLayout;
    pageLayout(windows)->addLayout(form);
    OpenNumberE = addSpin(windows, form, QStringLiteral("OpenNumberE"), QStringLiteral("Number"));
    // Narrows the range of 0 to 9999 that addSpin sets, so that the number of open windows starts
    // at 1.
    OpenNumberE->SetMinValue(1);
    ZoomGr = new kito::TkitoRadioGroup(windows);
    ZoomGr->setObjectName(QStringLiteral("ZoomGr"));
    ZoomGr->setTitle(QStringLiteral(" Zoom Options "));
    ZoomGr->SetItems({QStringLiteral("Full screen"), QStringLiteral("Restricted By Main Form"),
                      QStringLiteral("Restricted By Main Form and DB Explorer")});
    ZoomGr->setMinimumHeight(100);
    pageLayout(windows)->addWidget(ZoomGr);
    connect(m_checks.value(QStringLiteral("WinResctrictC")), &kito::TkitoCheckBox::changed, this,
            [this] { kito::RunGuarded([this] { WinResctrictCClick(); }); });

    QWidget* tools = m_pages->widget(2);
    ControlTBCreateNewR = new kito::TkitoRadioGroup(tools);
    ControlTBCreateNewR->setObjectName(QStringLiteral("ControlTBCreateNewR"));
    ControlTBCreateNewR->setTitle(QStringLiteral(" Control Toolbar Buttons Action "));
    // The order of the items matters: loading and storing treat index 1 as showing the last object
    // and index 0 as creating a new one.
    ControlTBCreateNewR->SetItems({QStringLiteral("Create new object"), QStringLiteral("Show last object")});
    ControlTBCreateNewR->setMinimumHeight(70);
    pageLayout(tools)->addWidget(ControlTBCreateNewR);
    placeChecks(*this, *m_pages, 2, 2, add);
}

// Adds pages 3 to 7, which share the Tools help topic, and places their check boxes in one pass
// over the table.
void TOptionsForm::buildToolPages()
{
    QWidget* explorer = addPage(3, QStringLiteral("DB Explorer"), ToolsHelpContext);
    addPage(4, QStringLiteral("SQL Editor"), ToolsHelpContext);
    addPage(5, QStringLiteral("SQL Monitor"), ToolsHelpContext);
    addPage(6, QStringLiteral("SQL Script"), ToolsHelpContext);
    addPage(7, QStringLiteral("Stored Procedure"), ToolsHelpContext);
    const auto add = [this](QWidget* parent, const QString& name, const QString& caption) {
        return addCheck(parent, name, caption);
    };
    placeChecks(*this, *m_pages, 3, 7, add);
    auto* form = new QFormLayout;
    // Puts the recent windows count in as the fourth item of the page, after the first three that
    // placeChecks added. The position counts whole items of the page's layout, so a group box
    // counts as one; changing the groups or loose check boxes of page 3 in the table moves this
    // row relative to them.
    pageLayout(explorer)->insertLayout(3, form);
    RecentE = addSpin(explorer, form, QStringLiteral("RecentE"), QStringLiteral("Recent windows count:"));
    connect(m_checks.value(QStringLiteral("AbortOnErrorC")), &kito::TkitoCheckBox::changed, this,
            [this] { kito::RunGuarded([this] { AbortOnErrorCClick(); }); });
}

// Adds pages 8 and 9. The check boxes of page 8 are made by hand instead of by placeChecks because
// they share form rows with color boxes and preview labels, but addCheck still registers them in
// m_checks.
void TOptionsForm::buildLookPages()
{
    QWidget* enhanced = addPage(8, QStringLiteral("Enhanced Options"), 240);
    pageLayout(enhanced)->addWidget(addCheck(enhanced, QStringLiteral("SoundC"), QStringLiteral("&Sounds enabled")));
    auto* labels = new QGroupBox(QStringLiteral(" Labels Options "), enhanced);
    pageLayout(enhanced)->addWidget(labels);
    auto* form = new QFormLayout(labels);
    // This check box serves as the label of the row, so the switch and the color it governs stand
    // side by side.
    auto* alive = addCheck(labels, QStringLiteral("AliveC"), QStringLiteral("&Alive"));
    AliveCB = addColor(labels, form, QStringLiteral("AliveCB"), alive);
    form->addRow(addCheck(labels, QStringLiteral("Labels3DC"), QStringLiteral("&3D Labels")));
    LightColorL = new kito::TkitoLabel(QStringLiteral("Light Color"), labels);
    LightColorL->setObjectName(QStringLiteral("LightColorL"));
    LightCB = addColor(labels, form, QStringLiteral("LightCB"), LightColorL);
    ShadowColorL = new kito::TkitoLabel(QStringLiteral("Shadow Color"), labels);
    ShadowColorL->setObjectName(QStringLiteral("ShadowColorL"));
    ShadowCB = addColor(labels, form, QStringLiteral("ShadowCB"), ShadowColorL);
    // The preview labels keep room for the 3D look and a bold font.
    for (kito::TkitoLabel* label : {LightColorL, ShadowColorL}) {
        label->SetAutoSize(false);
        // Half as much width again plus 8 pixels: a text 60 pixels wide gets 60 * 3 / 2 + 8 = 98.
        // Multiplying before dividing keeps the integer arithmetic from rounding 3 / 2 down to 1.
        label->setMinimumSize(label->fontMetrics().horizontalAdvance(label->text()) * 3 / 2 + 8,
                              label->fontMetrics().height() + 8);
    }
    form->addRow(addCheck(labels, QStringLiteral("BevelC"), QStringLiteral("&Bevel")));
    form->addRow(addCheck(labels, QStringLiteral("BoldLabelsC"), QStringLiteral("B&old")));
    // The four switches and the three colors all lead to the same handler, which works out the
    // whole preview afresh, so it does not matter which of them changed.
    for (const char* name : {"AliveC", "Labels3DC", "BevelC", "BoldLabelsC"})
        connect(m_checks.value(QLatin1String(name)), &kito::TkitoCheckBox::changed, this,
                [this] { kito::RunGuarded([this] { LabelsPreviewChange(); }); });
    for (kito::TkitoColorComboBox* combo : {AliveCB, LightCB, ShadowCB})
        connect(combo, &kito::TkitoColorComboBox::ColorChanged, this,
                [this] { kito::RunGuarded([this] { LabelsPreviewChange(); }); });
    // The addresses of the Help menu's home page and bug report items.
    auto* help = new QGroupBox(QStringLiteral(" Help "), enhanced);
    pageLayout(enhanced)->addWidget(help);
    auto* helpForm = new QFormLayout(help);
    HomePageE = new kito::TkitoEdit(help);
    HomePageE->setObjectName(QStringLiteral("HomePageE"));
    HomePageE->setPlaceholderText(QStringLiteral("https://..."));
    helpForm->addRow(QStringLiteral("&Home page"), HomePageE);
    BugReportE = new kito::TkitoEdit(help);
    BugReportE->setObjectName(QStringLiteral("BugReportE"));
    BugReportE->setPlaceholderText(QStringLiteral("an e-mail address, or the web address of an issue tracker"));
    helpForm->addRow(QStringLiteral("Send &bug reports to"), BugReportE);

    QWidget* fonts = addPage(9, QStringLiteral("Fonts"), 230);
    auto* fontForm = new QFormLayout;
    pageLayout(fonts)->addLayout(fontForm);
    FontsC = new kito::TkitoFontComboBox(fonts);
    FontsC->setObjectName(QStringLiteral("FontsC"));
    auto* fontLabel = new QLabel(QStringLiteral("System Font Name"), fonts);
    fontLabel->setBuddy(FontsC);
    fontForm->addRow(fontLabel, FontsC);
    FontSizeC = new kito::TkitoComboBox(fonts);
    FontSizeC->setObjectName(QStringLiteral("FontSizeC"));
    // The list only offers common sizes; another one, such as 9, can be typed. The text is checked
    // when the options are stored.
    FontSizeC->setEditable(true);
    FontSizeC->setInsertPolicy(QComboBox::NoInsert);
    FontSizeC->addItems({QStringLiteral("8"), QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12"),
                         QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18"), QStringLiteral("20"),
                         QStringLiteral("22"), QStringLiteral("26")});
    auto* sizeLabel = new QLabel(QStringLiteral("System Font Size"), fonts);
    sizeLabel->setBuddy(FontSizeC);
    fontForm->addRow(sizeLabel, FontSizeC);
    FontSampleP = new QLabel(QStringLiteral("Sample Text 12345"), fonts);
    FontSampleP->setObjectName(QStringLiteral("FontSampleP"));
    FontSampleP->setFrameShape(QFrame::Panel);
    FontSampleP->setFrameShadow(QFrame::Sunken);
    FontSampleP->setAlignment(Qt::AlignCenter);
    FontSampleP->setMinimumHeight(80);
    pageLayout(fonts)->addWidget(FontSampleP);
    connect(FontsC, &kito::TkitoFontComboBox::FontChanged, this, [this] { kito::RunGuarded([this] { FontSampleChange(); }); });
    // This signal also comes while the user types, so the sample follows half-typed sizes too, and
    // FontSampleChange has to cope with text that is not a number.
    connect(FontSizeC, &QComboBox::currentTextChanged, this, [this] { kito::RunGuarded([this] { FontSampleChange(); }); });
}

// Builds one half of the Transactions page, a group of transaction kinds above the memo with its
// parameters. The memo is returned and the group is handed back through the reference, which is
// the form's own member.
kito::TkitoMultiLineEdit* TOptionsForm::addTransactionColumn(QWidget* page, const QString& groupName,
                                                            const QString& caption, const QString& memoName,
                                                            kito::TkitoRadioGroup*& group)
{
    auto* column = new QVBoxLayout;
    group = new kito::TkitoRadioGroup(page);
    group->setObjectName(groupName);
    group->setTitle(caption);
    group->SetItems(TransactionKindCaptions());
    group->setMinimumHeight(110);
    column->addWidget(group);
    auto* memo = new kito::TkitoMultiLineEdit(page);
    memo->setObjectName(memoName);
    column->addWidget(memo, 1);
    // The row that holds both columns is found through the page's "columns" property, so
    // buildTransactionPage must set that property before the first call.
    qobject_cast<QHBoxLayout*>(page->property("columns").value<QObject*>())->addLayout(column);
    kito::TkitoRadioGroup* clicked = group;
    // A click replaces the memo's text with the preset of the chosen kind. That raises textChanged
    // below, so choosing a kind also marks the column as modified.
    connect(group, &kito::TkitoRadioGroup::Clicked, this,
            [this, clicked] { kito::RunGuarded([&] { rgTransactionsChange(clicked); }); });
    // Marks the edited column so that StoreToOptions knows to write the transaction settings. Text
    // set by LoadFromOptions does not count as an edit, hence the test of m_loading. DataTBPM is
    // read when the signal comes, not when it is connected; at this point in construction the
    // member is not yet assigned.
    connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] {
        if (m_loading)
            return;
        (memo == DataTBPM ? m_dataTPBModified : m_metadataTPBModified) = true;
    });
    return memo;
}

void TOptionsForm::buildTransactionPage()
{
    QWidget* page = addPage(10, QStringLiteral("Transactions"), 270);
    auto* remark = new QLabel(QStringLiteral("Remark: Orvandale will automaticly delete wrong parameters!"), page);
    remark->setObjectName(QStringLiteral("RemarkL"));
    pageLayout(page)->addWidget(remark);
    auto* columns = new QHBoxLayout;
    pageLayout(page)->addLayout(columns, 1);
    // Stored as a QObject pointer, the type addTransactionColumn reads back and casts to
    // QHBoxLayout.
    page->setProperty("columns", QVariant::fromValue<QObject*>(columns));
    DataTBPM = addTransactionColumn(page, QStringLiteral("rgDataTransactions"),
                                    QStringLiteral("  Data Transactions Properties  "), QStringLiteral("DataTBPM"),
                                    rgDataTransactions);
    MetaTBPM = addTransactionColumn(page, QStringLiteral("rgMetadataTransactions"),
                                    QStringLiteral("  Metadata Transactions Properties  "), QStringLiteral("MetaTBPM"),
                                    rgMetadataTransactions);
    // Leaving a memo filters it.
    for (kito::TkitoMultiLineEdit* memo : {DataTBPM, MetaTBPM}) {
        // The form itself is the filter: eventFilter recognises the two memos by pointer and calls
        // TPBMemoExit when one loses the focus.
        memo->installEventFilter(this);
        memo->setProperty("filterOnExit", true);
    }
}

// Adds page 11 and then page 12, the Table page, which only has check boxes from the table. The
// grid's check boxes are placed between the colors and the field width, because placeChecks
// appends to whatever the page already holds.
void TOptionsForm::buildGridPage()
{
    QWidget* page = addPage(11, QStringLiteral("Grid"));
    auto* formats = new QGroupBox(QStringLiteral(" Display Formats "), page);
    auto* formatForm = new QFormLayout(formats);
    IntMaskE = addFormatCombo(formats, formatForm, QStringLiteral("IntMaskE"), QStringLiteral("Integer fields"));
    FltMaskE = addFormatCombo(formats, formatForm, QStringLiteral("FltMaskE"), QStringLiteral("Float fields"));
    DateTimeMaskE = addFormatCombo(formats, formatForm, QStringLiteral("DateTimeMaskE"), QStringLiteral("DateTime Fields"));
    DateMaskE = addFormatCombo(formats, formatForm, QStringLiteral("DateMaskE"), QStringLiteral("Date Fields"));
    TimeMaskE = addFormatCombo(formats, formatForm, QStringLiteral("TimeMaskE"), QStringLiteral("Time Fields"));
    pageLayout(page)->addWidget(formats);
    auto* colors = new QGroupBox(QStringLiteral("  Colors  "), page);
    auto* colorForm = new QFormLayout(colors);
    GridColorC = addColor(colors, colorForm, QStringLiteral("GridColorC"), new QLabel(QStringLiteral("Grid"), colors));
    RowColorC = addColor(colors, colorForm, QStringLiteral("RowColorC"), new QLabel(QStringLiteral("Row"), colors));
    StriplyColorC =
        addColor(colors, colorForm, QStringLiteral("StriplyColorC"), new QLabel(QStringLiteral("Striply"), colors));
    pageLayout(page)->addWidget(colors);
    placeChecks(*this, *m_pages, 11, 11, [this](QWidget* parent, const QString& name, const QString& caption) {
        return addCheck(parent, name, caption);
    });
    auto* widthForm = new QFormLayout;
    pageLayout(page)->addLayout(widthForm);
    seStrFldWidth = addSpin(page, widthForm, QStringLiteral("seStrFldWidth"), QStringLiteral("String Fields Width (chars)"));
    auto* nulls = new QGroupBox(QStringLiteral(" NULL Values "), page);
    auto* nullForm = new QFormLayout(nulls);
    NullTextE = new kito::TkitoEdit(nulls);
    NullTextE->setObjectName(QStringLiteral("NullTextE"));
    nullForm->addRow(QStringLiteral("Text"), NullTextE);
    NullColorC = addColor(nulls, nullForm, QStringLiteral("NullColorC"), new QLabel(QStringLiteral("Font Color"), nulls));
    pageLayout(page)->addWidget(nulls);

    addPage(12, QStringLiteral("TabSheet12"), ToolsHelpContext);
    placeChecks(*this, *m_pages, 12, 12, [this](QWidget* parent, const QString& name, const QString& caption) {
        return addCheck(parent, name, caption);
    });
}

int TOptionsForm::ActivePage() const
{
    return m_pages->currentIndex();
}

// Shows a page by its index; an index outside the stack is ignored and the current page stays. The
// tree's selection is not moved along with it.
void TOptionsForm::SetActivePage(int index)
{
    if (index >= 0 && index < m_pages->count())
        m_pages->setCurrentIndex(index);
}

// Shows the page whose index buildTree stored in the node; a null node leaves the page as it is.
void TOptionsForm::OptionsTVNodeSelect(QTreeWidgetItem* node)
{
    if (node)
        SetActivePage(node->data(0, Qt::UserRole).toInt());
}

// The number applies only while the restriction is on. Switching it off disables the box but keeps
// its value, which is still stored on OK.
void TOptionsForm::WinResctrictCClick()
{
    OpenNumberE->setEnabled(m_checks.value(QStringLiteral("WinResctrictC"))->Checked());
}

// Rolling back on abort makes sense only when errors abort, so switching the first off also clears
// the second. It is not checked again when aborting is switched back on. LoadFromOptions calls
// this too, so a stored pair of abort off and rollback on is shown, and on OK stored, with both
// off.
void TOptionsForm::AbortOnErrorCClick()
{
    kito::TkitoCheckBox* rollback = m_checks.value(QStringLiteral("RollbackOnAbortC"));
    const bool abort = m_checks.value(QStringLiteral("AbortOnErrorC"))->Checked();
    rollback->setEnabled(abort);
    if (!abort)
        rollback->SetChecked(false);
}

void TOptionsForm::rgTransactionsChange(kito::TkitoRadioGroup* group)
{
    // Anything other than the data group is taken for the metadata group, which holds for the two
    // groups connected in addTransactionColumn.
    kito::TkitoMultiLineEdit* memo = group == rgDataTransactions ? DataTBPM : MetaTBPM;
    memo->setPlainText(TransactionPresetLines(group->ItemIndex()).join(QLatin1Char('\n')));
}

void TOptionsForm::TPBMemoExit(kito::TkitoMultiLineEdit* memo)
{
    const QString filtered = FilterTPBLines(TPBTextLines(memo->toPlainText())).join(QLatin1Char('\n'));
    // Text is replaced only when filtering changed it. setPlainText resets the cursor and the undo
    // history and raises textChanged, which would mark an untouched column as modified just
    // because the focus passed through it.
    if (filtered != memo->toPlainText())
        memo->setPlainText(filtered);
}

void TOptionsForm::FontSampleChange()
{
    // The sample is drawn as the windows will be: the same font made the same way.
    // A size that is not a number shows at size 0, which Qt draws at its smallest.
    const int size = FontSizeC->currentText().trimmed().toInt();
    // toInt gives 0 for text that is not a number, and the size passed on is never below 1: "12"
    // gives 12, while "abc", an empty box and "-4" all give 1.
    FontSampleP->setFont(WindowFont(FontSampleP->font(), FontsC->FontName(), size > 0 ? size : 1));
}

} // namespace shell
