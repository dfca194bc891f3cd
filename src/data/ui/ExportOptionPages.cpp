/*
 * Builds the wizard's option pages and copies what they hold into an export writer. The HTML page
 * keeps colours and template data in a private TVHTMLExport and the typed values in its widgets;
 * apply() merges the two. A click on the sample goes through pickColor() to colorOf(), which finds
 * the field behind that part, and repaintSample() then shows the settings again. The Excel and RTF
 * pages share a base with two font boxes, which they fill from default option objects. The colour
 * and font pickers are process-wide functions that can be replaced.
 */
#include "ExportOptionPages.h"

#include "ExportFontMetrics.h"
#include "kito/ui/TkitoFilenameEdit.h"
#include "data/TVExcelExport.h"
#include "data/TVRTFExport.h"
#include "data/TVXMLExport.h"
#include "kito/ui/MessageBoxes.h"
#include "kito/ui/FileDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace data {

namespace {

QColor toQColor(int color)
{
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

// Only red, green and blue go back into the int, so the alpha of a colour is dropped on the way.
int fromQColor(const QColor& color)
{
    return ColorFromRgb(color.red(), color.green(), color.blue());
}

std::optional<int> askColor(int color, QWidget* parent)
{
    // A cancelled QColorDialog answers with an invalid colour. That becomes nullopt, which keeps a
    // cancel apart from a real choice such as black.
    const QColor chosen = QColorDialog::getColor(toQColor(color), parent);
    if (!chosen.isValid())
        return std::nullopt;
    return fromQColor(chosen);
}

std::optional<TExportFont> askFont(const TExportFont& font, QWidget* parent)
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, ToQFont(font), parent);
    if (!ok)
        return std::nullopt;
    // Starts from a copy of the old font, so that what QFontDialog does not offer, such as Color,
    // survives the choice.
    TExportFont result = font;
    result.Name = chosen.family();
    // pointSize() is -1 for a font sized in pixels, and then the old size stays. With an old size
    // of 10, an answer of 12 gives 12 and an answer of -1 gives 10.
    result.Size = chosen.pointSize() > 0 ? chosen.pointSize() : font.Size;
    result.Bold = chosen.bold();
    result.Italic = chosen.italic();
    result.Underline = chosen.underline();
    result.StrikeOut = chosen.strikeOut();
    return result;
}

// The chooser lives in a function-local static, made on first use and shared by all pages. It is
// returned by reference so that SetExportColorChooser() can replace it in place.
ExportColorChooser& colorChooser()
{
    static ExportColorChooser chooser = askColor;
    return chooser;
}

ExportFontChooser& fontChooser()
{
    static ExportFontChooser chooser = askFont;
    return chooser;
}

// Changes a copy of the widget's palette, so the other roles keep their colours. QLabel draws
// plain text with the WindowText role.
void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

void setBackground(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    // Without this a child widget does not fill its own background, and the parent's colour would
    // show through.
    widget->setAutoFillBackground(true);
}

// Takes a list so that the same code serves one text label or a whole group that shares a colour.
// Each font is copied and set back, which keeps its family and size.
void setUnderlined(const QList<SampleLabel*>& labels, bool underline)
{
    for (SampleLabel* label : labels) {
        QFont font = label->font();
        font.setUnderline(underline);
        label->setFont(font);
    }
}

void setRaised(const QList<TVPanel*>& panels, bool raised)
{
    for (TVPanel* panel : panels)
        panel->setFrameShadow(raised ? QFrame::Raised : QFrame::Plain);
}

// split() turns an empty string into one empty entry, hence the special case. "" gives no lines,
// "a\nb" gives two, and "a\n" gives "a" and an empty line.
QStringList lines(const QString& text)
{
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// HtmlOptionsPage casts positions in this list to THTMLTemplate and back, so the order must follow
// the values of that enum. A new template needs its name at the matching place.
const char* const TemplateNames[] = {"Custom", "Black&White", "Classic", "ColorFul", "Gray",
                                     "Ledger", "Murky", "Olive", "Plain", "Simple"};

} // namespace

void SetExportColorChooser(ExportColorChooser chooser)
{
    // An empty function is never stored, so pickColor() can call the chooser without a check;
    // calling an empty std::function throws.
    colorChooser() = chooser ? std::move(chooser) : ExportColorChooser(askColor);
}

void SetExportFontChooser(ExportFontChooser chooser)
{
    fontChooser() = chooser ? std::move(chooser) : ExportFontChooser(askFont);
}

TVPanel::TVPanel(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
}

// The signal goes out through the virtual MouseEnter(), so a subclass that overrides it decides
// whether OnMouseEnter is still emitted. leaveEvent() works the same way.
void TVPanel::enterEvent(QEnterEvent* event)
{
    QFrame::enterEvent(event);
    MouseEnter();
}

void TVPanel::leaveEvent(QEvent* event)
{
    QFrame::leaveEvent(event);
    MouseLeave();
}

// Accepting the left press makes this panel the receiver of the matching release. QFrame would
// ignore the press and pass it to the parent, and the release would go there too.
void TVPanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        QFrame::mousePressEvent(event);
}

void TVPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QFrame::mouseReleaseEvent(event);
        return;
    }
    // Taken here, so the panel around does not take the same click.
    event->accept();
    // A press that is dragged off the panel and released outside is not a click.
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}

SampleLabel::SampleLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setCursor(Qt::PointingHandCursor);
}

void SampleLabel::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    emit entered();
}

void SampleLabel::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    emit left();
}

// The same pairing of press and release as in TVPanel. It matters more here, because the label
// sits inside a panel that has a click action of its own.
void SampleLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        QLabel::mousePressEvent(event);
}

void SampleLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    // Taken here, so the panel around does not take the same click.
    event->accept();
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}

FontSampleBox::FontSampleBox(QWidget* parent) : QFrame(parent)
{
    setMinimumSize(160, 40);
    setToolTip(QStringLiteral("Double-click to choose the font"));
}

// Hides QWidget::setFont(): only m_font changes, not the widget's own font, and paintEvent() draws
// from m_font. fontChanged() goes out on each call, even when the new font equals the old one.
void FontSampleBox::setFont(const TExportFont& font)
{
    m_font = font;
    update();
    emit fontChanged();
}

// The picker starts from the current font; a cancel leaves the box as it was and sends no signal.
// The double click and the "Select..." button of FontOptionsPage both end here.
bool FontSampleBox::choose()
{
    const std::optional<TExportFont> chosen = fontChooser()(m_font, this);
    if (!chosen)
        return false;
    setFont(*chosen);
    return true;
}

void FontSampleBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(Qt::black);
    // drawRect() with a one-pixel pen covers one pixel more than the given width and height. In a
    // box 160 wide the right edge therefore falls on x = 159, the last visible column, and not on
    // 160.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setFont(ToQFont(m_font));
    // Set after the border is drawn, which stays black whatever colour the font has.
    painter.setPen(toQColor(m_font.Color));
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("AaBbCcXxYyZz"));
}

void FontSampleBox::mouseDoubleClickEvent(QMouseEvent*)
{
    choose();
}

// Defined here because the header only forward-declares TkitoFilenameEdit, and the conversion to
// QLineEdit* needs the full class.
QLineEdit* HtmlOptionsPage::cssFileEdit() const
{
    return m_cssFile;
}

// m_settings is made before the body runs, since buildBasic() and buildAdvanced() read starting
// values from it.
HtmlOptionsPage::HtmlOptionsPage(QWidget* parent) : QTabWidget(parent), m_settings(std::make_unique<TVHTMLExport>())
{
    setObjectName(QStringLiteral("pcHTML"));
    addTab(buildPreview(), QStringLiteral("&Preview"));
    addTab(buildBasic(), QStringLiteral("&Basic"));
    addTab(buildAdvanced(), QStringLiteral("&Advanced"));
    setCurrentIndex(0);
    // This call and updateState() use widgets that the three builders create, so they must stay
    // after the addTab() calls.
    chooseTemplate(THTMLTemplate::htBW);
    updateState();
}

HtmlOptionsPage::~HtmlOptionsPage() = default;

QWidget* HtmlOptionsPage::buildPreview()
{
    auto* page = new QWidget(this);
    m_template = new QComboBox(page);
    m_template->setObjectName(QStringLiteral("cbxTemplate"));
    for (const char* name : TemplateNames)
        m_template->addItem(QString::fromLatin1(name));
    // activated is sent only for a choice by the user, not for setCurrentIndex(), so
    // chooseTemplate() can set the box without being called again.
    connect(m_template, &QComboBox::activated, this,
            [this](int index) { chooseTemplate(static_cast<THTMLTemplate>(index)); });
    auto* save = new QPushButton(QStringLiteral("S&ave as template ... "), page);
    connect(save, &QPushButton::clicked, this, [this] {
        const QString file = kito::FileDialog::getSaveFileName(this, QStringLiteral("Save as HTML template"), QString(),
                                                          QStringLiteral("HTML template file (*.htf)"));
        // An empty name saves nothing. "blue" becomes "blue.htf", while "blue.HTF" stays as it is
        // because the ending is compared without regard to case.
        if (!file.isEmpty())
            saveTemplate(file.endsWith(QStringLiteral(".htf"), Qt::CaseInsensitive) ? file : file + QStringLiteral(".htf"));
    });
    auto* load = new QPushButton(QStringLiteral("&Load template..."), page);
    connect(load, &QPushButton::clicked, this, [this] {
        const QString file = kito::FileDialog::getOpenFileName(this, QStringLiteral("Load HTML template"), QString(),
                                                          QStringLiteral("HTML template file (*.htf)"));
        if (!file.isEmpty())
            loadTemplate(file);
    });
    auto* top = new QHBoxLayout;
    top->addWidget(m_template, 1);
    top->addWidget(save);
    top->addWidget(load);

    m_backgroundPanel = new TVPanel(page);
    m_backgroundPanel->setObjectName(QStringLiteral("pnlBackground"));
    m_backgroundPanel->setToolTip(QStringLiteral("Click for background color change"));
    connect(m_backgroundPanel, &TVPanel::clicked, this, [this] { pickColor(Part::Background); });
    auto* sample = new QVBoxLayout(m_backgroundPanel);
    // The same order as the array in repaintSample(), which finds the labels by index. Change both
    // together, or a label would show the colour of one part and change that of another.
    const Part textParts[] = {Part::DefaultText, Part::Link, Part::VisitedLink, Part::ActiveLink};
    const char* const textCaptions[] = {"Default text", "Non-visited link", "Visited link", "Active link"};
    auto* textRow = new QHBoxLayout;
    for (int index = 0; index < 4; ++index) {
        auto* label = new SampleLabel(QString::fromLatin1(textCaptions[index]), m_backgroundPanel);
        m_textLabels[index] = label;
        // The click handler keeps its own copy of the value, since the array is gone once this
        // method returns.
        const Part part = textParts[index];
        connect(label, &SampleLabel::clicked, this, [this, part] { pickColor(part); });
        connect(label, &SampleLabel::entered, this, [label] { setUnderlined({label}, true); });
        connect(label, &SampleLabel::left, this, [label] { setUnderlined({label}, false); });
        textRow->addWidget(label);
    }
    sample->addLayout(textRow);

    auto* table = new QGridLayout;
    table->setSpacing(1);
    for (int column = 0; column < 3; ++column) {
        auto* panel = new TVPanel(m_backgroundPanel);
        panel->setToolTip(QStringLiteral("Click for header color change"));
        auto* label = new SampleLabel(QStringLiteral("Header %1").arg(column + 1), panel);
        (new QHBoxLayout(panel))->addWidget(label);
        m_headerPanels << panel;
        m_headerLabels << label;
        table->addWidget(panel, 0, column);
        connect(panel, &TVPanel::clicked, this, [this] { pickColor(Part::HeaderPanel); });
        // The three header cells share one background colour, so hovering over one raises them all
        // and shows what a click will change.
        connect(panel, &TVPanel::OnMouseEnter, this, [this] { setRaised(m_headerPanels, true); });
        connect(panel, &TVPanel::OnMouseLeave, this, [this] { setRaised(m_headerPanels, false); });
        connect(label, &SampleLabel::clicked, this, [this] { pickColor(Part::HeaderLabel); });
        connect(label, &SampleLabel::entered, this, [this] { setUnderlined(m_headerLabels, true); });
        connect(label, &SampleLabel::left, this, [this] { setUnderlined(m_headerLabels, false); });
    }
    for (int row = 0; row < 4; ++row) {
        // The captions count rows from 1: row 0 is "Cell 1.x" and odd, row 1 is "Cell 2.x" and
        // even.
        const bool odd = row % 2 == 0;
        for (int column = 0; column < 3; ++column) {
            auto* panel = new TVPanel(m_backgroundPanel);
            panel->setToolTip(odd ? QStringLiteral("Click for odd row color change")
                                  : QStringLiteral("Click for even row color change"));
            auto* label = new SampleLabel(QStringLiteral("Cell %1.%2").arg(row + 1).arg(column + 1), panel);
            (new QHBoxLayout(panel))->addWidget(label);
            // A reference, so the panel lands in the member list. The hover handlers below look
            // the list up again when they run, and by then it holds all six panels of its two
            // rows.
            QList<TVPanel*>& group = odd ? m_oddPanels : m_evenPanels;
            group << panel;
            m_sampleLabels << label;
            // Grid row 0 holds the headers, so sample row 0 goes into grid row 1.
            table->addWidget(panel, row + 1, column);
            connect(panel, &TVPanel::clicked, this, [this, odd] { pickColor(odd ? Part::OddRow : Part::EvenRow); });
            connect(panel, &TVPanel::OnMouseEnter, this, [this, odd] { setRaised(odd ? m_oddPanels : m_evenPanels, true); });
            connect(panel, &TVPanel::OnMouseLeave, this, [this, odd] { setRaised(odd ? m_oddPanels : m_evenPanels, false); });
            // All twelve cell labels share one text colour, unlike the backgrounds, which are
            // split into odd and even rows.
            connect(label, &SampleLabel::clicked, this, [this] { pickColor(Part::SampleLabel); });
            connect(label, &SampleLabel::entered, this, [this] { setUnderlined(m_sampleLabels, true); });
            connect(label, &SampleLabel::left, this, [this] { setUnderlined(m_sampleLabels, false); });
        }
    }
    sample->addLayout(table);
    sample->addStretch();

    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(m_backgroundPanel, 1);
    return page;
}

QWidget* HtmlOptionsPage::buildBasic()
{
    auto* page = new QWidget(this);
    m_title = new QLineEdit(page);
    m_title->setObjectName(QStringLiteral("edTitle"));
    m_header = new QPlainTextEdit(page);
    // Shown as one text with a line break between entries; apply() splits it again with lines().
    m_header->setPlainText(m_settings->Header().join(QLatin1Char('\n')));
    m_footer = new QPlainTextEdit(page);
    m_footer->setPlainText(m_settings->Footer().join(QLatin1Char('\n')));
    m_boolAsCheckBox = new QCheckBox(QStringLiteral("Export Boolean Fields as HTML CheckBoxes"), page);
    m_boolAsCheckBox->setChecked(true);
    auto* form = new QFormLayout(page);
    form->addRow(QStringLiteral("Title"), m_title);
    form->addRow(QStringLiteral("Header text"), m_header);
    form->addRow(QStringLiteral("Footer text"), m_footer);
    form->addRow(m_boolAsCheckBox);
    return page;
}

QWidget* HtmlOptionsPage::buildAdvanced()
{
    auto* page = new QWidget(this);
    auto* css = new QGroupBox(QStringLiteral("Cascade Style Sheets using"), page);
    m_internal = new QRadioButton(QStringLiteral("Internal"), css);
    m_external = new QRadioButton(QStringLiteral("External"), css);
    m_internal->setChecked(true);
    auto* cssButtons = new QButtonGroup(css);
    cssButtons->addButton(m_internal);
    cssButtons->addButton(m_external);
    auto* cssLayout = new QHBoxLayout(css);
    cssLayout->addWidget(m_internal);
    cssLayout->addWidget(m_external);
    // Listening to one button is enough: the two exclude each other, so a switch always toggles
    // External as well. m_cssFileRow is still null here and updateState() uses it, so nothing may
    // toggle the button before the row is made.
    connect(m_external, &QRadioButton::toggled, this, &HtmlOptionsPage::updateState);

    m_cssFile = new kito::TkitoFilenameEdit(page);
    m_cssFile->SetKind(kito::TkitoDialogKind::sdSave);
    m_cssFile->Title = QStringLiteral("CSS file name");
    m_cssFile->Filter = QStringLiteral("CSS files (*.css)|*.css|All files (*.*)|*.*");
    m_cssFile->DefaultExt = QStringLiteral("css");
    m_cssFileRow = kito::SideButtonRow(m_cssFile, page);

    auto* body = new QGroupBox(QStringLiteral("Body options"), page);
    m_bodyAttributes = new QLineEdit(body);
    m_font = new QFontComboBox(body);
    // Set before the signal is connected, so the starting font does not count as the user's choice
    // and m_fontChosen stays false.
    m_font->setCurrentFont(QFont(m_settings->HTMLOptions().TextFont.Name));
    connect(m_font, &QFontComboBox::currentFontChanged, this, [this] { m_fontChosen = true; });
    m_background = new kito::TkitoFilenameEdit(body);
    m_background->Title = QStringLiteral("Background");
    m_background->Filter = QStringLiteral("Graphics files (*.jpg *.gif *.bmp *.png)|*.jpg;*.gif;*.bmp;*.png|All files (*.*)|*.*");
    auto* bodyForm = new QFormLayout(body);
    bodyForm->addRow(QStringLiteral("Advanced attributes"), m_bodyAttributes);
    bodyForm->addRow(QStringLiteral("Default font"), m_font);
    bodyForm->addRow(QStringLiteral("Background"), kito::SideButtonRow(m_background, body));

    auto* tableBox = new QGroupBox(QStringLiteral("Table Options"), page);
    const auto spin = [tableBox](int value) {
        auto* box = new QSpinBox(tableBox);
        // The range must come before the value. A new QSpinBox goes from 0 to 99 and would cut a
        // value of 100 to 99. Values outside 0 to 100 are clamped to the nearer end.
        box->setRange(0, 100);
        box->setValue(value);
        return box;
    };
    m_padding = spin(m_settings->TableOptions().CellPadding);
    m_spacing = spin(m_settings->TableOptions().CellSpacing);
    m_border = spin(m_settings->TableOptions().Border);
    m_tableAttributes = new QLineEdit(tableBox);
    auto* spins = new QHBoxLayout;
    spins->addWidget(new QLabel(QStringLiteral("Cell padding"), tableBox));
    spins->addWidget(m_padding);
    spins->addWidget(new QLabel(QStringLiteral("Cell spacing"), tableBox));
    spins->addWidget(m_spacing);
    spins->addWidget(new QLabel(QStringLiteral("Border"), tableBox));
    spins->addWidget(m_border);
    auto* tableForm = new QFormLayout(tableBox);
    tableForm->addRow(spins);
    tableForm->addRow(QStringLiteral("Advanced attributes"), m_tableAttributes);

    m_multiFile = new QCheckBox(QStringLiteral("&Use Multi-File Export"), page);
    m_maxRecords = new QSpinBox(page);
    m_maxRecords->setRange(0, 1000);
    m_maxRecords->setSingleStep(20);
    m_generateIndex = new QCheckBox(QStringLiteral("Generate Index File"), page);
    m_generateIndex->setChecked(true);
    connect(m_multiFile, &QCheckBox::toggled, this, &HtmlOptionsPage::updateState);
    auto* multi = new QHBoxLayout;
    multi->addWidget(m_multiFile);
    multi->addWidget(new QLabel(QStringLiteral("Not more then"), page));
    multi->addWidget(m_maxRecords);
    multi->addWidget(new QLabel(QStringLiteral("record(s) in file"), page));
    multi->addWidget(m_generateIndex);
    multi->addStretch();

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(css);
    auto* cssForm = new QFormLayout;
    cssForm->addRow(QStringLiteral("CSS file name"), m_cssFileRow);
    layout->addLayout(cssForm);
    layout->addWidget(body);
    layout->addWidget(tableBox);
    layout->addLayout(multi);
    layout->addStretch();
    return page;
}

// Only the enabled state changes; a disabled control keeps its value. That is why apply() asks the
// radio button and the check box themselves.
void HtmlOptionsPage::updateState()
{
    m_cssFileRow->setEnabled(m_external->isChecked());
    m_maxRecords->setEnabled(m_multiFile->isChecked());
    m_generateIndex->setEnabled(m_multiFile->isChecked());
}

void HtmlOptionsPage::setTitle(const QString& title)
{
    m_title->setText(title);
}

// The one map from a part of the sample to its settings field, used for reading and, through the
// reference, for writing. Even rows use the table's background, while odd rows have a field of
// their own. A Part added without a case here would end up at TableFontColor.
int& HtmlOptionsPage::colorOf(Part part)
{
    THTMLOptions& html = m_settings->HTMLOptions();
    TTableOptions& table = m_settings->TableOptions();
    switch (part) {
    case Part::Background: return html.BackgroundColor;
    case Part::DefaultText: return html.TextFont.Color;
    case Part::Link: return html.LinkColor;
    case Part::VisitedLink: return html.VLinkColor;
    case Part::ActiveLink: return html.ALinkColor;
    case Part::HeaderPanel: return table.HeadersRowBgColor;
    case Part::HeaderLabel: return table.HeadersRowFontColor;
    case Part::OddRow: return table.OddRowBgColor;
    case Part::EvenRow: return table.TableBgColor;
    case Part::SampleLabel: break;
    }
    return table.TableFontColor;
}

QColor HtmlOptionsPage::sampleColor(Part part) const
{
    // The cast lets this const method share the map in colorOf(); the reference is only read here.
    return toQColor(const_cast<HtmlOptionsPage*>(this)->colorOf(part));
}

void HtmlOptionsPage::chooseTemplate(THTMLTemplate htmlTemplate)
{
    // Must come before repaintSample(), which takes its colours from m_settings.
    m_settings->SetHTMLTemplate(htmlTemplate);
    m_template->setCurrentIndex(static_cast<int>(htmlTemplate));
    repaintSample();
}

void HtmlOptionsPage::pickColor(Part part)
{
    int& color = colorOf(part);
    const std::optional<int> chosen = colorChooser()(color, this);
    if (!chosen)
        return;
    // Written through the reference into m_settings before the switch to Custom, because
    // chooseTemplate() repaints from there. After a cancel neither the colour nor the template
    // name changes.
    color = *chosen;
    chooseTemplate(THTMLTemplate::htCustom);
}

// Reads each colour anew from m_settings and keeps none, so it has to run after any colour change
// there. The text labels are matched to their parts by index.
void HtmlOptionsPage::repaintSample()
{
    setBackground(m_backgroundPanel, sampleColor(Part::Background));
    const Part textParts[] = {Part::DefaultText, Part::Link, Part::VisitedLink, Part::ActiveLink};
    for (int index = 0; index < 4; ++index)
        setTextColor(m_textLabels[index], sampleColor(textParts[index]));
    for (TVPanel* panel : std::as_const(m_headerPanels))
        setBackground(panel, sampleColor(Part::HeaderPanel));
    for (SampleLabel* label : std::as_const(m_headerLabels))
        setTextColor(label, sampleColor(Part::HeaderLabel));
    for (TVPanel* panel : std::as_const(m_oddPanels))
        setBackground(panel, sampleColor(Part::OddRow));
    for (TVPanel* panel : std::as_const(m_evenPanels))
        setBackground(panel, sampleColor(Part::EvenRow));
    for (SampleLabel* label : std::as_const(m_sampleLabels))
        setTextColor(label, sampleColor(Part::SampleLabel));
}

// Saves from m_settings, which holds the colours picked on the sample. Errors end in a message
// box, since this runs from a button's signal and Qt does not support exceptions that leave a
// slot.
void HtmlOptionsPage::saveTemplate(const QString& fileName)
{
    try {
        m_settings->SaveTemplate(fileName);
    } catch (const std::exception& error) {
        kito::ShowErrorMsg(QString::fromUtf8(error.what()));
    }
}

void HtmlOptionsPage::loadTemplate(const QString& fileName)
{
    try {
        m_settings->LoadTemplate(fileName);
    } catch (const std::exception& error) {
        kito::ShowErrorMsg(QString::fromUtf8(error.what()));
        // After a failed load the font box, m_fontChosen and the template box stay as they were.
        return;
    }
    {
        // Keeps this change by code from running the handler that records a user's choice. The
        // loaded name counts as the template's own, so m_fontChosen is cleared afterwards.
        const QSignalBlocker blocker(m_font);
        m_font->setCurrentFont(QFont(m_settings->HTMLOptions().TextFont.Name));
    }
    m_fontChosen = false;
    // The loaded values go by no name in the list, so they are shown as Custom, and the sample is
    // repainted with them.
    chooseTemplate(THTMLTemplate::htCustom);
}

// Works from coarse to fine: the template, then the whole option structs, then single fields from
// the widgets. The struct assignments overwrite everything in them, so the single fields must come
// after. The page itself is not changed.
void HtmlOptionsPage::apply(TVHTMLExport& writer) const
{
    writer.SetHTMLTemplate(THTMLTemplate::htCustom);
    writer.HTMLOptions() = m_settings->HTMLOptions();
    writer.TableOptions() = m_settings->TableOptions();
    writer.SetTitle(m_title->text());
    writer.Header() = lines(m_header->toPlainText());
    writer.Footer() = lines(m_footer->toPlainText());
    writer.SetBoolAsCheckBox(m_boolAsCheckBox->isChecked());
    writer.SetUsingCSS(m_external->isChecked() ? TUsingCSS::usExternal : TUsingCSS::usInternal);
    // A name is taken as typed, blanks at its ends and all; a box of blanks names no file.
    writer.SetCSSFileName(m_external->isChecked() && !m_cssFile->text().trimmed().isEmpty() ? m_cssFile->text() : QString());
    if (m_fontChosen)
        writer.HTMLOptions().TextFont.Name = m_font->currentFont().family();
    // An empty box gives an empty list, not a list with one empty attribute.
    writer.HTMLOptions().AdvancedAttributes = lines(m_bodyAttributes->text());
    writer.HTMLOptions().BackgroundFileName = m_background->text().trimmed();
    writer.TableOptions().AdvancedAttributes = lines(m_tableAttributes->text());
    writer.TableOptions().CellPadding = m_padding->value();
    writer.TableOptions().CellSpacing = m_spacing->value();
    writer.TableOptions().Border = m_border->value();
    // With multi-file export off the writer gets 0 and no index, whatever the disabled controls
    // still hold. If 40 was set and the box then unchecked, the writer gets 0.
    writer.SetMaxRecords(m_multiFile->isChecked() ? m_maxRecords->value() : 0);
    writer.SetGenerateIndex(m_multiFile->isChecked() && m_generateIndex->isChecked());
}

// The boxes start with a default-made TExportFont; the derived pages then fill them from the
// defaults of their own format.
FontOptionsPage::FontOptionsPage(QWidget* parent) : QWidget(parent)
{
    m_default = new FontSampleBox(this);
    m_default->setObjectName(QStringLiteral("DefaultFontSample"));
    m_header = new FontSampleBox(this);
    m_header->setObjectName(QStringLiteral("HeaderFontSample"));
    auto* grid = new QGridLayout;
    int row = 0;
    for (auto [caption, box] : {std::pair{"Default font", m_default}, std::pair{"Row header font", m_header}}) {
        auto* select = new QPushButton(QStringLiteral("Select..."), this);
        // The button takes the same path as a double click on the box; the bool that choose()
        // returns is ignored here.
        connect(select, &QPushButton::clicked, box, &FontSampleBox::choose);
        grid->addWidget(new QLabel(QString::fromLatin1(caption), this), row, 0);
        grid->addWidget(box, row, 1);
        grid->addWidget(select, row, 2);
        ++row;
    }
    // ExcelOptionsPage casts this layout to QVBoxLayout to add rows on top, so a change of its
    // type must be made there too.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
}

ExcelOptionsPage::ExcelOptionsPage(QWidget* parent) : FontOptionsPage(parent)
{
    setObjectName(QStringLiteral("tsExcel"));
    // The starting values come from a default-made options object, so the page follows any change
    // of the defaults in TExcelOptions.
    const TExcelOptions defaults;
    m_pageHeader = new QLineEdit(defaults.PageHeader, this);
    m_pageFooter = new QLineEdit(defaults.PageFooter, this);
    defaultFont()->setFont(defaults.DefaultFont);
    headerFont()->setFont(defaults.RowHeaderFont());
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Page header"), m_pageHeader);
    form->addRow(QStringLiteral("Page footer"), m_pageFooter);
    // The cast is unchecked and relies on the layout made in the FontOptionsPage constructor,
    // which has already run. Index 0 puts the page header and footer above the font rows.
    static_cast<QVBoxLayout*>(layout())->insertLayout(0, form);
}

// Sets fields in place through the reference, so options that have no control on this page keep
// the writer's values.
void ExcelOptionsPage::apply(TVExcelExport& writer) const
{
    TExcelOptions& options = writer.ExcelOptions();
    options.PageHeader = m_pageHeader->text();
    options.PageFooter = m_pageFooter->text();
    options.DefaultFont = defaultFont()->font();
    options.SetRowHeaderFont(headerFont()->font());
}

RtfOptionsPage::RtfOptionsPage(QWidget* parent) : FontOptionsPage(parent)
{
    setObjectName(QStringLiteral("tsRTF"));
    const TRTFOptions defaults;
    defaultFont()->setFont(defaults.DefaultFont);
    headerFont()->setFont(defaults.HeaderFont);
}

void RtfOptionsPage::apply(TVRTFExport& writer) const
{
    writer.RTFOptions().DefaultFont = defaultFont()->font();
    writer.RTFOptions().HeaderFont = headerFont()->font();
    // Handed over with the fonts although the page has no control for it, so skipping apply() when
    // the fonts are unchanged would leave this measure out as well.
    writer.SetTextMeasure(FontMetricsTextMeasure());
}

XmlOptionsPage::XmlOptionsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tsXML"));
    m_standalone = new QCheckBox(QStringLiteral("Standalone"), this);
    m_standalone->setChecked(true);
    m_encoding = new QLineEdit(this);
    auto* form = new QFormLayout(this);
    form->addRow(m_standalone);
    form->addRow(QStringLiteral("Encoding"), m_encoding);
}

void XmlOptionsPage::apply(TVXMLExport& writer) const
{
    writer.XMLOptions().StandAlone = m_standalone->isChecked();
    // Blanks at the ends are cut, so " utf-8 " becomes "utf-8". A box left empty or holding only
    // blanks passes an empty string on.
    writer.XMLOptions().Encoding = m_encoding->text().trimmed();
}

} // namespace data
