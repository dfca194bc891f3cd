/*
 * Runs the editor settings dialog on a working copy of the colour scheme. The constructor copies
 * the global scheme, builds the pages and the sample editor, then fills the controls. Colour and
 * style changes go into the copy and show in the sample at once, while the other settings stay in
 * their controls. Only accept writes both to the global options, after which it refreshes the open
 * windows and saves; cancelling leaves the options as they were. Registration makes the dialog
 * reachable by command and colours the shared highlighter at start-up.
 */
#include "EditorOptionsDialog.h"

#include "EditorOptions.h"
#include "sql/EditFrameCommandNames.h"
#include "HighlightPalette.h"
#include "SqlLexer.h"
#include "TSQLMemo.h"
#include "kito/ui/KtVCLUtils.h"
#include "shell/CommandNames.h"
#include "shell/CommandRegistry.h"
#include "shell/ProgramSteps.h"
#include "shell/ui/HelpContexts.h"
#include "shell/ui/MainForm.h"
#include "shell/ui/ShellWindowServices.h"
#include "shell/ui/TjxChildForm.h"
#include "sql/SharedHighlighter.h"
#include "sql/TIBwmSQLSyn.h"

#include <QApplication>
#include <cmath>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace sql {

namespace {

constexpr int EditorOptionsHelpContext = 870;
constexpr int SelectedText = int(model::EditorElement::SelectedText);

// The order must follow model::EditorElement, because a list row is used directly as the index
// into the scheme. Row 0 is the default that others can follow, and rows 1 to 8 have font styles.
const QStringList elementNames{"Default", "Comment",       "String",     "SQL Keyword", "Number",
                               "Link",    "Wrong Symbols", "Identifier", "Symbol",      "Selected Text"};

// The text mixes a comment, a string, numbers, keywords and quoted names so that colour changes
// have something to show on. Its first line must stay longer than 27 characters, or the
// demonstration selection from 2 to 27 would run into the next line.
const QString sampleText = QStringLiteral(
    "create procedure set_stock_levels(item_id integer, amount numeric(15, 2))\n"
    "returns (\"Level\" varchar(20))\n"
    "as\n"
    "declare variable total integer;\n"
    "begin\n"
    "  /* comment */\n"
    "  select count(*) from stock where id = :item_id into :total;\n"
    "  \"Level\" = 'ok';\n"
    "  suspend;\n"
    "end\n"
    "\u041d\u0435\u0432\u0435\u0440\u043d\u044b\u0435 \u0441\u0438\u043c\u0432\u043e\u043b\u044b");

QColor schemeColor(model::Color color)
{
    return kito::TColorToQColor(color);
}

// Red 255, green 128, blue 0 gives 0x000080FF: red sits in the lowest byte. The alpha value is
// dropped.
model::Color toSchemeColor(const QColor& color)
{
    // Stored as 0x00BBGGRR.
    return model::Color(color.red()) | (model::Color(color.green()) << 8) | (model::Color(color.blue()) << 16);
}

} // namespace

TEditorOptionsForm::TEditorOptionsForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Editor Properties"));
    setObjectName(QStringLiteral("EditorOptionsForm"));
    shell::SetHelpContext(this, EditorOptionsHelpContext);
    // A copy, so edits on the Color page stay out of the global options until OK is pressed.
    m_scheme = model::GlobalOptions().EditorColors;
    // The sample has a highlighter of its own, starting from the shared one's colours.
    m_tempPars = new TIBwmSQLSyn(this);
    // Copying the colours instead of sharing the highlighter keeps open editors unaffected while
    // the user tries things out.
    HighlightPalette::of(*m_tempPars).setAll(HighlightPalette::of(SQLPars()).all());

    auto* layout = new QVBoxLayout(this);
    m_pages = new QTabWidget(this);
    layout->addWidget(m_pages);
    buildGeneralPage();
    buildDisplayPage();
    buildColorPage();
    buildQuickCodePage();

    m_samplePanel = new QLabel(QStringLiteral("Sample Text 12345"), this);
    m_samplePanel->setAlignment(Qt::AlignCenter);
    m_samplePanel->setFrameShape(QFrame::Panel);
    m_samplePanel->setMinimumHeight(40);
    layout->addWidget(m_samplePanel);
    // The sample must exist before loadControls and selectElement run: the first ends in
    // fontChanged, which styles it, and the second sends it selection messages.
    m_sample = new TSQLMemo(this, m_tempPars);
    m_sample->setObjectName(QStringLiteral("SampleM"));
    ApplyEditorOptions(*m_sample, model::GlobalOptions());
    m_sample->setText(sampleText);
    m_sample->setReadOnly(true);
    m_sample->setMinimumHeight(170);
    layout->addWidget(m_sample, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] { shell::ShowHelpContext(EditorOptionsHelpContext); });
    layout->addWidget(buttons);

    m_pages->setCurrentIndex(0);
    // Comes before the first selectElement, whose sample refresh reads the syntax highlight box
    // filled here.
    loadControls();
    m_elements->setCurrentRow(0);
    // Called directly as well, so the colour buttons and boxes are set up without relying on the
    // list's signal.
    selectElement(0);
    resize(560, 640);
}

TEditorOptionsForm::~TEditorOptionsForm() = default;

void TEditorOptionsForm::buildGeneralPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* group = new QGroupBox(QStringLiteral(" Editor Options "), page);
    auto* checks = new QVBoxLayout(group);
    // The box is taken by reference to the pointer, so the call both creates the widget and stores
    // it in the member.
    const auto check = [&](QCheckBox*& box, const char* caption) {
        box = new QCheckBox(QString::fromLatin1(caption), group);
        checks->addWidget(box);
    };
    check(m_autoIndent, "Auto Indent");
    check(m_insertMode, "Insert Mode");
    check(m_syntaxHighlight, "Use Syntax Highlight");
    check(m_findAtCursor, "Find Text at Cursor");
    check(m_showHyperlinks, "Always Show Hyperlinks");
    check(m_lineNumbers, "Show Numbers of Lines");
    layout->addWidget(group);
    auto* form = new QFormLayout;
    m_tabStops = new QSpinBox(page);
    // The spin box clamps what it is given: a stored value of 0 loads as 1, and pressing OK then
    // writes 1 back. The other spin boxes limit their options the same way.
    m_tabStops->setRange(1, 64);
    m_undoLimit = new QSpinBox(page);
    m_undoLimit->setRange(0, 10000);
    form->addRow(QStringLiteral("Tab Stops:"), m_tabStops);
    form->addRow(QStringLiteral("Undo Limit:"), m_undoLimit);
    layout->addLayout(form);
    layout->addStretch();
    m_pages->addTab(page, QStringLiteral("General"));
}

void TEditorOptionsForm::buildDisplayPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    m_font = new QFontComboBox(page);
    m_fontSize = new QComboBox(page);
    // Editable, so sizes outside the list can be typed; fontSize deals with text that is not a
    // usable number.
    m_fontSize->setEditable(true);
    for (const int size : {8, 10, 11, 12, 14, 16, 18, 20, 22, 26})
        m_fontSize->addItem(QString::number(size));
    form->addRow(QStringLiteral("Font:"), m_font);
    form->addRow(QStringLiteral("Size:"), m_fontSize);
    layout->addLayout(form);
    // Connected after the sizes are filled in, so adding the items does not trigger fontChanged.
    connect(m_font, &QFontComboBox::currentFontChanged, this, &TEditorOptionsForm::fontChanged);
    connect(m_fontSize, &QComboBox::currentTextChanged, this, &TEditorOptionsForm::fontChanged);

    auto* group = new QGroupBox(QStringLiteral(" Margin and Gutter "), page);
    auto* grid = new QGridLayout(group);
    m_rightMarginVisible = new QCheckBox(QStringLiteral("Visible Right Margin"), group);
    m_gutterVisible = new QCheckBox(QStringLiteral("Visible Gutter"), group);
    m_rightMargin = new QSpinBox(group);
    m_rightMargin->setRange(1, 1000);
    m_gutterWidth = new QSpinBox(group);
    m_gutterWidth->setRange(0, 200);
    grid->addWidget(m_rightMarginVisible, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Right Margin:"), group), 0, 1);
    grid->addWidget(m_rightMargin, 0, 2);
    grid->addWidget(m_gutterVisible, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Gutter Width:"), group), 1, 1);
    grid->addWidget(m_gutterWidth, 1, 2);
    layout->addWidget(group);
    layout->addStretch();
    m_pages->addTab(page, QStringLiteral("Display"));
}

void TEditorOptionsForm::buildColorPage()
{
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Element:"), page));
    m_elements = new QListWidget(page);
    m_elements->setObjectName(QStringLiteral("ElementL"));
    m_elements->addItems(elementNames);
    left->addWidget(m_elements);
    layout->addLayout(left);
    // A row of -1 means that no row is current and is ignored. selectElement needs the buttons and
    // boxes created below and the sample too, so no row may become current while the page is being
    // built.
    connect(m_elements, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            selectElement(row);
    });

    auto* right = new QVBoxLayout;
    m_foreColor = new QPushButton(QStringLiteral("Foreground Color"), page);
    m_backColor = new QPushButton(QStringLiteral("Background Color"), page);
    connect(m_foreColor, &QPushButton::clicked, this, [this] { chooseColor(false); });
    connect(m_backColor, &QPushButton::clicked, this, [this] { chooseColor(true); });
    right->addWidget(m_foreColor);
    right->addWidget(m_backColor);
    auto* styles = new QGroupBox(page);
    auto* styleLayout = new QVBoxLayout(styles);
    m_bold = new QCheckBox(QStringLiteral("&Bold"), styles);
    m_italic = new QCheckBox(QStringLiteral("&Italic"), styles);
    m_underline = new QCheckBox(QStringLiteral("&Underline"), styles);
    styleLayout->addWidget(m_bold);
    styleLayout->addWidget(m_italic);
    styleLayout->addWidget(m_underline);
    right->addWidget(styles);
    // The numbers 1, 2 and 4 tell styleBoxChanged which style to write; they must agree with its
    // cases.
    connect(m_bold, &QCheckBox::toggled, this, [this](bool on) { styleBoxChanged(1, on); });
    connect(m_italic, &QCheckBox::toggled, this, [this](bool on) { styleBoxChanged(2, on); });
    connect(m_underline, &QCheckBox::toggled, this, [this](bool on) { styleBoxChanged(4, on); });
    auto* defaults = new QGroupBox(QStringLiteral(" Use defaults for "), page);
    auto* defaultsLayout = new QVBoxLayout(defaults);
    m_useDefaultFore = new QCheckBox(QStringLiteral("Foreground"), defaults);
    m_useDefaultBack = new QCheckBox(QStringLiteral("Background"), defaults);
    defaultsLayout->addWidget(m_useDefaultFore);
    defaultsLayout->addWidget(m_useDefaultBack);
    right->addWidget(defaults);
    // As in chooseColor and setElementColor, false stands for the foreground and true for the
    // background.
    connect(m_useDefaultFore, &QCheckBox::toggled, this, [this](bool on) { useDefaultChanged(false, on); });
    connect(m_useDefaultBack, &QCheckBox::toggled, this, [this](bool on) { useDefaultChanged(true, on); });
    right->addStretch();
    layout->addLayout(right);
    m_pages->addTab(page, QStringLiteral("Color"));
}

void TEditorOptionsForm::buildQuickCodePage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* automatic = new QGroupBox(QStringLiteral(" Automatic Features "), page);
    auto* form = new QFormLayout(automatic);
    m_codeCompletion = new QCheckBox(QStringLiteral("Code &Completion"), automatic);
    m_codeParameters = new QCheckBox(QStringLiteral("Code Parameters"), automatic);
    m_codeCase = new QComboBox(automatic);
    // The position in this list is the stored CodeCase value: 0 lower, 1 upper, 2 first upper.
    // Reordering the items would change the meaning of saved options.
    m_codeCase->addItems({QStringLiteral("Lower"), QStringLiteral("Upper"), QStringLiteral("First Upper")});
    m_codeDelay = new QDoubleSpinBox(automatic);
    // Shown in seconds while the option holds milliseconds, so the limits correspond to 500 and
    // 1500.
    m_codeDelay->setRange(0.5, 1.5);
    m_codeDelay->setSingleStep(0.1);
    m_codeDelay->setDecimals(1);
    form->addRow(m_codeCompletion);
    form->addRow(m_codeParameters);
    form->addRow(QStringLiteral("Code Case:"), m_codeCase);
    form->addRow(QStringLiteral("&Delay (sec):"), m_codeDelay);
    // The delay only matters with completion switched on. The signal covers later clicks;
    // loadControls sets the first state.
    connect(m_codeCompletion, &QCheckBox::toggled, m_codeDelay, &QWidget::setEnabled);
    layout->addWidget(automatic);
    auto* templates = new QGroupBox(QStringLiteral(" Keyboard Templates "), page);
    auto* templateForm = new QFormLayout(templates);
    m_keyTemplates = new QCheckBox(QStringLiteral("Use &Keyboard Templates"), templates);
    m_typeWriting = new QCheckBox(QStringLiteral("&Emulate Typewriting"), templates);
    m_typeDelay = new QSpinBox(templates);
    m_typeDelay->setRange(1, 50);
    templateForm->addRow(m_keyTemplates);
    templateForm->addRow(m_typeWriting);
    templateForm->addRow(QStringLiteral("Typewriting delay (ms)"), m_typeDelay);
    connect(m_typeWriting, &QCheckBox::toggled, m_typeDelay, &QWidget::setEnabled);
    layout->addWidget(templates);
    layout->addStretch();
    m_pages->addTab(page, QStringLiteral("Quick Code"));
}

// Fills the controls from the global options, with storeControls as its counterpart: a new option
// needs a line in both. The colour scheme is not handled here, since the constructor has already
// copied it.
void TEditorOptionsForm::loadControls()
{
    const model::Options& o = model::GlobalOptions();
    m_autoIndent->setChecked(o.EditorAutoIndent);
    m_insertMode->setChecked(o.EditorInsertMode);
    m_syntaxHighlight->setChecked(o.EditorSyntaxHighlight);
    m_findAtCursor->setChecked(o.EditorFindTextAtCursor);
    m_showHyperlinks->setChecked(o.EditorShowHyperlinks);
    m_lineNumbers->setChecked(o.EditorShowLineNumbers);
    m_tabStops->setValue(o.EditorTabStops);
    m_undoLimit->setValue(o.EditorUndoLimit);
    m_font->setCurrentFont(QFont(o.EditorFontName));
    // Sets the edit text, so a size missing from the list, such as 9, is still shown.
    m_fontSize->setCurrentText(QString::number(o.EditorFontSize));
    m_rightMarginVisible->setChecked(o.EditorRightMarginVisible);
    m_gutterVisible->setChecked(o.EditorGutterVisible);
    m_rightMargin->setValue(o.EditorRightMargin);
    m_gutterWidth->setValue(o.EditorGutterWidth);
    m_codeCompletion->setChecked(o.CodeCompletion);
    // A check box sends toggled only when its state changes. When the option is off, the box,
    // unchecked from the start, sends nothing, and the delay field would stay enabled without this
    // line.
    m_codeDelay->setEnabled(o.CodeCompletion);
    m_codeParameters->setChecked(o.CodeParameters);
    // An out-of-range stored value is moved to the nearest entry, so the combo box is never left
    // without a choice, which would be stored as -1.
    m_codeCase->setCurrentIndex(std::clamp(o.CodeCase, 0, 2));
    m_codeDelay->setValue(o.CodeInsightDelay / 1000.0);
    m_keyTemplates->setChecked(o.UseKeyboardTemplates);
    m_typeWriting->setChecked(o.EmulateTypewriting);
    // Set directly for the same reason as the completion delay.
    m_typeDelay->setEnabled(o.EmulateTypewriting);
    m_typeDelay->setValue(o.TypewritingDelay);
    // Needed because the font controls send no signal when the loaded values equal what they
    // already show.
    fontChanged();
}

// Text that is empty, not a whole number, zero or negative gives 10, so a half-typed entry cannot
// produce an invalid font size.
int TEditorOptionsForm::fontSize() const
{
    bool ok = false;
    const int size = m_fontSize->currentText().trimmed().toInt(&ok);
    return ok && size > 0 ? size : 10;
}

// A product of 699.9999999 becomes 700 rather than 699, since the added 1e-6 lifts it over the
// whole number before the cut.
int TEditorOptionsForm::codeInsightDelay() const
{
    // The box shows one decimal; the product is cut, not rounded, after removing binary noise.
    return int(std::floor(m_codeDelay->value() * 1000.0 + 1e-6));
}

// Writes everything but the colour scheme, which accept stores separately. The argument is changed
// in place without checks, as the controls' ranges already limit the numbers.
void TEditorOptionsForm::storeControls(model::Options& o) const
{
    o.EditorAutoIndent = m_autoIndent->isChecked();
    o.EditorInsertMode = m_insertMode->isChecked();
    o.EditorSyntaxHighlight = m_syntaxHighlight->isChecked();
    o.EditorFindTextAtCursor = m_findAtCursor->isChecked();
    o.EditorShowHyperlinks = m_showHyperlinks->isChecked();
    o.EditorShowLineNumbers = m_lineNumbers->isChecked();
    o.EditorTabStops = m_tabStops->value();
    o.EditorUndoLimit = m_undoLimit->value();
    // Only the family name is kept from the font box; the size comes from its own field.
    o.EditorFontName = m_font->currentFont().family();
    o.EditorFontSize = fontSize();
    o.EditorRightMarginVisible = m_rightMarginVisible->isChecked();
    o.EditorGutterVisible = m_gutterVisible->isChecked();
    o.EditorRightMargin = m_rightMargin->value();
    o.EditorGutterWidth = m_gutterWidth->value();
    o.CodeCompletion = m_codeCompletion->isChecked();
    o.CodeParameters = m_codeParameters->isChecked();
    o.CodeCase = m_codeCase->currentIndex();
    o.CodeInsightDelay = codeInsightDelay();
    o.UseKeyboardTemplates = m_keyTemplates->isChecked();
    o.EmulateTypewriting = m_typeWriting->isChecked();
    o.TypewritingDelay = m_typeDelay->value();
}

void TEditorOptionsForm::fontChanged()
{
    // The font controls are connected while the Display page is built, before the sample widgets
    // are made, so a call that early must do nothing.
    if (!m_samplePanel || !m_sample)
        return;
    QFont font = m_font->currentFont();
    font.setPointSize(fontSize());
    m_samplePanel->setFont(font);
    m_sample->setFont(font);
    // The lexer's base font is set along with the sample's own font, as ApplyEditorOptions does
    // for real editors.
    if (SqlLexer* lexer = m_sample->sqlLexer())
        lexer->setBaseFont(font);
}

QCheckBox* TEditorOptionsForm::styleBox(int bit) const
{
    return bit == 1 ? m_bold : bit == 2 ? m_italic : m_underline;
}

// Makes one element current and brings the list, boxes, buttons and sample into line with its
// entry in the scheme. It reads the scheme without changing it, so it can be called again at any
// time to refresh the page.
void TEditorOptionsForm::selectElement(int element)
{
    m_element = std::clamp(element, 0, model::EditorElementCount - 1);
    // When called from code the list may lag behind. Its signal is blocked because it would call
    // this method again.
    if (m_elements->currentRow() != m_element) {
        const QSignalBlocker quiet(m_elements);
        m_elements->setCurrentRow(m_element);
    }
    const model::TEditorElementStyle& style = m_scheme[size_t(m_element)];
    // Default (0) and Selected Text (9) have colours only, so their style and default boxes are
    // shown unchecked and disabled.
    const bool ownStyle = m_element >= 1 && m_element <= 8;
    for (QCheckBox* box : {m_bold, m_italic, m_underline, m_useDefaultFore, m_useDefaultBack}) {
        const QSignalBlocker quiet(box);
        box->setEnabled(ownStyle);
    }
    {
        // Unblocked, setChecked would be taken for a user's click. For rows 0 and 9 the forced
        // false would be written into the scheme, and the default boxes would call selectElement
        // again through useDefaultChanged.
        const QSignalBlocker a(m_bold), b(m_italic), c(m_underline), d(m_useDefaultFore), e(m_useDefaultBack);
        m_bold->setChecked(ownStyle && style.styles.bold);
        m_italic->setChecked(ownStyle && style.styles.italic);
        m_underline->setChecked(ownStyle && style.styles.underline);
        m_useDefaultFore->setChecked(ownStyle && style.useDefaultForeground);
        m_useDefaultBack->setChecked(ownStyle && style.useDefaultBackground);
    }
    const model::TEditorElementStyle& base = m_scheme[0];
    // While an element follows the default, its button shows the default's colour and is disabled.
    // The element's own stored colour is not changed here, so clearing the box shows that colour
    // again.
    const bool defaultFore = ownStyle && style.useDefaultForeground;
    const bool defaultBack = ownStyle && style.useDefaultBackground;
    m_foreColor->setEnabled(!defaultFore);
    m_backColor->setEnabled(!defaultBack);
    showColor(m_foreColor, schemeColor(defaultFore ? base.foreground : style.foreground));
    showColor(m_backColor, schemeColor(defaultBack ? base.background : style.background));
    // "Selected Text" shows a selection painted in its colours.
    if (m_element == SelectedText)
        m_sample->SendScintilla(QsciScintillaBase::SCI_SETSEL, 2L, 27L);
    else
        m_sample->SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION, m_sample->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
    // Comes last, so that the repaint includes the selection set or cleared just above.
    refreshSample();
}

void TEditorOptionsForm::showColor(QPushButton* button, const QColor& color)
{
    // The property carries the shown colour to chooseColor, which starts its dialog from it; the
    // icon is only for display.
    button->setProperty("color", color);
    QPixmap swatch(16, 16);
    swatch.fill(color);
    button->setIcon(QIcon(swatch));
}

// open() returns at once, so the result arrives later through colorSelected; a cancelled dialog
// sends none and changes nothing. The colour dialog is modal to this window, which keeps the
// current element from being switched by the user meanwhile.
void TEditorOptionsForm::chooseColor(bool background)
{
    QPushButton* button = background ? m_backColor : m_foreColor;
    auto* dialog = new QColorDialog(button->property("color").value<QColor>(), this);
    // The dialog is on the heap and frees itself on closing, because this method has long returned
    // by then.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QColorDialog::colorSelected, this,
            [this, background](const QColor& color) { setElementColor(background, color); });
    dialog->open();
}

// Stores the colour for the current element and updates its button and the sample. Changing
// Default also overwrites the matching colour of its followers: with a new default foreground, an
// element whose foreground box is ticked receives it, while its background stays.
void TEditorOptionsForm::setElementColor(bool background, const QColor& color)
{
    const model::Color value = toSchemeColor(color);
    model::TEditorElementStyle& style = m_scheme[size_t(m_element)];
    (background ? style.background : style.foreground) = value;
    showColor(background ? m_backColor : m_foreColor, color);
    if (m_element == 0) {
        // The elements that use the default follow it.
        for (int i = 1; i < model::EditorElementCount; ++i) {
            model::TEditorElementStyle& other = m_scheme[size_t(i)];
            if (!background && other.useDefaultForeground)
                other.foreground = value;
            if (background && other.useDefaultBackground)
                other.background = value;
        }
        if (background)
            m_sample->setPaper(color);
    }
    refreshSample();
}

// Writes to the element current at the time of the click. Any bit other than 1 or 2 is taken as
// underline.
void TEditorOptionsForm::styleBoxChanged(int bit, bool on)
{
    model::FontStyles& styles = m_scheme[size_t(m_element)].styles;
    (bit == 1 ? styles.bold : bit == 2 ? styles.italic : styles.underline) = on;
    refreshSample();
}

void TEditorOptionsForm::useDefaultChanged(bool background, bool on)
{
    model::TEditorElementStyle& style = m_scheme[size_t(m_element)];
    (background ? style.useDefaultBackground : style.useDefaultForeground) = on;
    // Selecting the same element again enables or disables its colour button and switches the
    // shown colour. This cannot loop, as selectElement blocks the boxes' signals.
    selectElement(m_element);
}

// Recolours the sample from the working scheme. The highlighting choice is read from the check box
// rather than the options, so the sample follows a setting that is not saved yet.
void TEditorOptionsForm::refreshSample()
{
    ApplyHighlighterColors(*m_tempPars, m_scheme, m_syntaxHighlight->isChecked());
    m_sample->setPaper(schemeColor(m_scheme[0].background));
    m_sample->setSelectionForegroundColor(schemeColor(m_scheme[size_t(SelectedText)].foreground));
    m_sample->setSelectionBackgroundColor(schemeColor(m_scheme[size_t(SelectedText)].background));
    m_sample->viewport()->update();
}

// The order matters: the global options are complete before the timer, the shared highlighter, the
// windows and the saved environment are updated, because the later steps work from those options.
void TEditorOptionsForm::accept()
{
    model::Options& options = model::GlobalOptions();
    storeControls(options);
    options.EditorColors = m_scheme;
    // Gives the running timer the new delay right away; without a main form there is no timer to
    // set.
    if (shell::MainForm* main = shell::MainFormInstance())
        main->smartTimer().setInterval(options.CodeInsightDelay);
    // The shared highlighter is recoloured before the windows are gone through, so they are
    // refreshed with the new colours in place.
    applySharedHighlighterColors();
    for (QWidget* widget : QApplication::allWidgets()) {
        // allWidgets also lists child controls. Only top-level windows are passed on, and this
        // dialog is left out as it is about to close.
        if (!widget->isWindow() || widget == this)
            continue;
        // A window that is not a child form has no database to offer and is handed null.
        auto* form = qobject_cast<shell::TjxChildForm*>(widget);
        shell::ApplyOptionsToForm(widget, form ? form->GetDatabase() : nullptr);
    }
    if (shell::MainForm* main = shell::MainFormInstance())
        main->SaveEnvironment(false);
    // The base method closes the dialog with the accepted result, so it runs after the work is
    // done.
    QDialog::accept();
}

void ShowEditorOptions()
{
    // A local object is enough, since exec returns only once the dialog is closed. Without an
    // active window the parent is null and the dialog stands alone.
    TEditorOptionsForm dialog(QApplication::activeWindow());
    dialog.exec();
}

// Reads the global options, not a dialog's working scheme, so it serves both program start and
// accept.
void applySharedHighlighterColors()
{
    const model::Options& options = model::GlobalOptions();
    ApplyHighlighterColors(SQLPars(), options.EditorColors, options.EditorSyntaxHighlight);
}

void registerEditorOptionsDialog()
{
    shell::commandRegistry().registerCommand(shell::command::EditorOptions, [] { ShowEditorOptions(); });
    // The edit frame's "Properties" looks its command up under the frame's own prefix.
    shell::commandRegistry().registerCommand(editframe::Properties, [] { ShowEditorOptions(); });
    // Runs once the main window exists, so editors have the user's colours even if this dialog is
    // never opened.
    shell::programSteps().add(shell::ProgramStage::MainWindowCreated, QStringLiteral("applyHighlighterColors"),
                              std::function<void()>([] { applySharedHighlighterColors(); }));
}

} // namespace sql
