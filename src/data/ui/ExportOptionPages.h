#pragma once
// The option pages of the Export Data wizard for the HTML, Excel, RTF and XML writers. Each
// page keeps its settings while the wizard is open and hands them to a fresh writer at Start.
// The HTML page shows a clickable sample of the colours: clicking a part picks its colour,
// which turns the template into "Custom".
#include "data/TExportFont.h"
#include "data/TVHTMLExport.h"

#include <QFrame>
#include <QLabel>
#include <QTabWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace kito {
class TkitoFilenameEdit;
}

namespace data {

class TVExcelExport;
class TVRTFExport;
class TVXMLExport;

// The colour and font pickers the pages open (the standard dialogs); tests replace them, an
// empty function restores the dialog. Nothing when cancelled.
using ExportColorChooser = std::function<std::optional<int>(int color, QWidget* parent)>;
using ExportFontChooser = std::function<std::optional<TExportFont>(const TExportFont& font, QWidget* parent)>;
void SetExportColorChooser(ExportColorChooser chooser);
void SetExportFontChooser(ExportFontChooser chooser);

// A panel that tells when the mouse enters and leaves it and when it is clicked.
class TVPanel : public QFrame {
    Q_OBJECT
public:
    explicit TVPanel(QWidget* parent = nullptr);

signals:
    void OnMouseEnter();
    void OnMouseLeave();
    void clicked();

protected:
    virtual void MouseEnter() { emit OnMouseEnter(); }
    virtual void MouseLeave() { emit OnMouseLeave(); }
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A label of the sample page with the same notifications.
class SampleLabel : public QLabel {
    Q_OBJECT
public:
    explicit SampleLabel(const QString& text, QWidget* parent = nullptr);

signals:
    void entered();
    void left();
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A white box with a black border showing "AaBbCcXxYyZz" in its font; a double click picks
// another font.
class FontSampleBox : public QFrame {
    Q_OBJECT
public:
    explicit FontSampleBox(QWidget* parent = nullptr);

    const TExportFont& font() const { return m_font; }
    void setFont(const TExportFont& font);
    // Opens the font picker on the box's font; answers whether a font was chosen.
    bool choose();

signals:
    void fontChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TExportFont m_font;
};

class HtmlOptionsPage : public QTabWidget {
    Q_OBJECT
public:
    explicit HtmlOptionsPage(QWidget* parent = nullptr);
    ~HtmlOptionsPage() override;

    // The parts of the sample that take a colour.
    enum class Part {
        Background, DefaultText, Link, VisitedLink, ActiveLink,
        HeaderPanel, HeaderLabel, OddRow, EvenRow, SampleLabel
    };

    // Gives the template's colours ("Custom" keeps the current ones) and repaints the sample.
    void chooseTemplate(THTMLTemplate htmlTemplate);
    // What a click on that part does: the colour picker, then "Custom" and a repaint.
    void pickColor(Part part);
    // The colour a part of the sample shows.
    QColor sampleColor(Part part) const;
    const TVHTMLExport& settings() const { return *m_settings; }
    void saveTemplate(const QString& fileName);
    void loadTemplate(const QString& fileName);

    void setTitle(const QString& title);
    void apply(TVHTMLExport& writer) const;

    QComboBox* templateBox() const { return m_template; }
    QLineEdit* titleEdit() const { return m_title; }
    QPlainTextEdit* headerEdit() const { return m_header; }
    QPlainTextEdit* footerEdit() const { return m_footer; }
    QCheckBox* boolAsCheckBox() const { return m_boolAsCheckBox; }
    QRadioButton* externalCss() const { return m_external; }
    QLineEdit* cssFileEdit() const;
    QFontComboBox* defaultFont() const { return m_font; }
    QSpinBox* cellPadding() const { return m_padding; }
    QSpinBox* cellSpacing() const { return m_spacing; }
    QSpinBox* border() const { return m_border; }
    QCheckBox* multiFile() const { return m_multiFile; }
    QSpinBox* maxRecords() const { return m_maxRecords; }
    QCheckBox* generateIndex() const { return m_generateIndex; }
    TVPanel* backgroundPanel() const { return m_backgroundPanel; }
    const QList<SampleLabel*>& sampleLabels() const { return m_sampleLabels; }
    const QList<TVPanel*>& oddRowPanels() const { return m_oddPanels; }
    const QList<TVPanel*>& headerPanels() const { return m_headerPanels; }

private:
    QWidget* buildPreview();
    QWidget* buildBasic();
    QWidget* buildAdvanced();
    void repaintSample();
    void updateState();
    int& colorOf(Part part);

    std::unique_ptr<TVHTMLExport> m_settings;
    QComboBox* m_template = nullptr;
    TVPanel* m_backgroundPanel = nullptr;
    SampleLabel* m_textLabels[4] = {};
    QList<TVPanel*> m_headerPanels;
    QList<SampleLabel*> m_headerLabels;
    QList<TVPanel*> m_oddPanels;
    QList<TVPanel*> m_evenPanels;
    QList<SampleLabel*> m_sampleLabels;

    QLineEdit* m_title = nullptr;
    QPlainTextEdit* m_header = nullptr;
    QPlainTextEdit* m_footer = nullptr;
    QCheckBox* m_boolAsCheckBox = nullptr;
    QRadioButton* m_internal = nullptr;
    QRadioButton* m_external = nullptr;
    kito::TkitoFilenameEdit* m_cssFile = nullptr;
    QWidget* m_cssFileRow = nullptr;
    QLineEdit* m_bodyAttributes = nullptr;
    QFontComboBox* m_font = nullptr;
    bool m_fontChosen = false;   // else the template's font name stays
    kito::TkitoFilenameEdit* m_background = nullptr;
    QSpinBox* m_padding = nullptr;
    QSpinBox* m_spacing = nullptr;
    QSpinBox* m_border = nullptr;
    QLineEdit* m_tableAttributes = nullptr;
    QCheckBox* m_multiFile = nullptr;
    QSpinBox* m_maxRecords = nullptr;
    QCheckBox* m_generateIndex = nullptr;
};

// "Default font" and "Row header font", each a sample box and "Select...".
class FontOptionsPage : public QWidget {
    Q_OBJECT
public:
    explicit FontOptionsPage(QWidget* parent = nullptr);

    FontSampleBox* defaultFont() const { return m_default; }
    FontSampleBox* headerFont() const { return m_header; }

protected:
    QWidget* m_fonts = nullptr;

private:
    FontSampleBox* m_default = nullptr;
    FontSampleBox* m_header = nullptr;
};

class ExcelOptionsPage : public FontOptionsPage {
    Q_OBJECT
public:
    explicit ExcelOptionsPage(QWidget* parent = nullptr);
    void apply(TVExcelExport& writer) const;

    QLineEdit* pageHeader() const { return m_pageHeader; }
    QLineEdit* pageFooter() const { return m_pageFooter; }

private:
    QLineEdit* m_pageHeader = nullptr;
    QLineEdit* m_pageFooter = nullptr;
};

class RtfOptionsPage : public FontOptionsPage {
    Q_OBJECT
public:
    explicit RtfOptionsPage(QWidget* parent = nullptr);
    void apply(TVRTFExport& writer) const;
};

class XmlOptionsPage : public QWidget {
    Q_OBJECT
public:
    explicit XmlOptionsPage(QWidget* parent = nullptr);
    void apply(TVXMLExport& writer) const;

    QCheckBox* standalone() const { return m_standalone; }
    QLineEdit* encoding() const { return m_encoding; }

private:
    QCheckBox* m_standalone = nullptr;
    QLineEdit* m_encoding = nullptr;
};

} // namespace data
