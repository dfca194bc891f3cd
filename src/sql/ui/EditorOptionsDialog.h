#pragma once
// The modal "Editor Properties" dialog: the program-wide editor options on four pages and the
// colour scheme, previewed on a sample editor painted by a highlighter of its own. It works on
// a copy of the scheme; OK stores the options and the scheme, recolours every editor, sets the
// typing timer and saves the environment, Cancel changes nothing. UI thread only.
#include "model/Options.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace sql {

class TIBwmSQLSyn;
class TSQLMemo;

class TEditorOptionsForm final : public QDialog {
    Q_OBJECT
public:
    explicit TEditorOptionsForm(QWidget* parent = nullptr);
    ~TEditorOptionsForm() override;

    // The element list's choice (0 Default ... 9 Selected Text).
    void selectElement(int element);
    // What a colour button does once the colour dialog has answered.
    void setElementColor(bool background, const QColor& color);
    const model::ColorScheme& workingScheme() const { return m_scheme; }
    // The size box's text as a size: 10 when it is not a whole number.
    int fontSize() const;
    // The delay as stored: the seconds times 1000, cut to whole milliseconds.
    int codeInsightDelay() const;

    TSQLMemo* sample() const { return m_sample; }
    QLabel* samplePanel() const { return m_samplePanel; }
    QTabWidget* pages() const { return m_pages; }
    QComboBox* fontSizeBox() const { return m_fontSize; }
    QDoubleSpinBox* delayBox() const { return m_codeDelay; }
    QCheckBox* useDefaultBox(bool background) const { return background ? m_useDefaultBack : m_useDefaultFore; }
    QCheckBox* styleBox(int bit) const;
    QPushButton* colorButton(bool background) const { return background ? m_backColor : m_foreColor; }

    void accept() override;

private:
    void buildGeneralPage();
    void buildDisplayPage();
    void buildColorPage();
    void buildQuickCodePage();
    void loadControls();
    void storeControls(model::Options& options) const;
    void refreshSample();
    void showColor(QPushButton* button, const QColor& color);
    void chooseColor(bool background);
    void styleBoxChanged(int bit, bool on);
    void useDefaultChanged(bool background, bool on);
    void fontChanged();

    model::ColorScheme m_scheme;
    int m_element = 0;
    TIBwmSQLSyn* m_tempPars = nullptr;
    QTabWidget* m_pages = nullptr;
    QCheckBox* m_autoIndent = nullptr;
    QCheckBox* m_insertMode = nullptr;
    QCheckBox* m_syntaxHighlight = nullptr;
    QCheckBox* m_findAtCursor = nullptr;
    QCheckBox* m_showHyperlinks = nullptr;
    QCheckBox* m_lineNumbers = nullptr;
    QSpinBox* m_tabStops = nullptr;
    QSpinBox* m_undoLimit = nullptr;
    QFontComboBox* m_font = nullptr;
    QComboBox* m_fontSize = nullptr;
    QCheckBox* m_rightMarginVisible = nullptr;
    QCheckBox* m_gutterVisible = nullptr;
    QSpinBox* m_rightMargin = nullptr;
    QSpinBox* m_gutterWidth = nullptr;
    QListWidget* m_elements = nullptr;
    QCheckBox* m_bold = nullptr;
    QCheckBox* m_italic = nullptr;
    QCheckBox* m_underline = nullptr;
    QCheckBox* m_useDefaultFore = nullptr;
    QCheckBox* m_useDefaultBack = nullptr;
    QPushButton* m_foreColor = nullptr;
    QPushButton* m_backColor = nullptr;
    QCheckBox* m_codeCompletion = nullptr;
    QCheckBox* m_codeParameters = nullptr;
    QComboBox* m_codeCase = nullptr;
    QDoubleSpinBox* m_codeDelay = nullptr;
    QCheckBox* m_keyTemplates = nullptr;
    QCheckBox* m_typeWriting = nullptr;
    QSpinBox* m_typeDelay = nullptr;
    QLabel* m_samplePanel = nullptr;
    TSQLMemo* m_sample = nullptr;
};

// Shows the dialog modally.
void ShowEditorOptions();
// Paints the shared highlighter with the environment's colour scheme (start-up, and after OK).
void applySharedHighlighterColors();
// Registers "EditorOptA", the edit frame's "&Properties" and the start-up colouring.
void registerEditorOptionsDialog();

} // namespace sql
