#pragma once
// The "Import Data Wizard": five steps that choose a text file (and its encoding), say how its
// fields are separated, set the value formats, map the table's columns to the file's columns by
// clicking them in the preview, and choose the commit behaviour. A file chosen is looked at
// first: its separator, a first line that names the table's columns (which then maps them),
// the decimal symbol and the date order its values show become the wizard's settings. The
// wizard only collects a TextImportRequest; running it is the caller's (ImportData). UI thread only.
#include "data/ImportPreviewLayout.h"
#include "data/TextImportJob.h"
#include "shell/ui/TJXExpertForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace data {

class TBisASCIIPreview;

class TfrmImportWizard : public shell::TJXExpertForm {
    Q_OBJECT
public:
    static constexpr int StepCount = 5;

    // The table's stored name and its columns, one field item each, in field order.
    TfrmImportWizard(const QString& title, const QString& table, const QStringList& fieldNames,
                     QWidget* parent = nullptr);

    // The file, kind, formats and mapping as the boxes hold them.
    TextImportRequest request() const;
    bool goBackToCurrentRecord() const;
    // "Commit after each" unchecked or not a number: 0.
    int commitInterval() const;
    bool nextAllowed() const;

    TBisASCIIPreview* preview() const { return m_preview; }
    const QList<TBisFieldItem>& fieldItems() const { return m_fields; }

    // What the browse button does after its dialog; tests call it directly.
    void chooseFile(const QString& fileName);

private:
    QWidget* makeFilePage();
    QWidget* makeSeparatorPage();
    QWidget* makeFormatsPage();
    QWidget* makeFieldsPage();
    QWidget* makeCommitPage();
    QLabel* note(const QString& text);

    void stepEntered(int step);
    void updateButtons();
    void updateCaption();
    void separatorTextLeft();
    void hexTextLeft();
    void kindToggled();
    void formatsChanged();
    void fieldChosen(int index);
    void columnClicked(const std::optional<PreviewColumn>& column);
    void showFieldBoxes();
    // Takes the caption line's column names as the mapping while nothing is mapped.
    void mapByCaptions();
    // The file's separator, caption line, decimal symbol and date order as its records show them.
    void examineFile();
    // Whether the file holds a line to import; says so under its name when it does not.
    void examineLines();
    TBisASCIIFormats formats() const;
    TTextKind kind() const;

    QString m_title;
    QString m_table;
    QList<TBisFieldItem> m_fields;
    QString m_separator = QStringLiteral(";");
    TBisASCIIPreview* m_preview = nullptr;

    QLineEdit* m_fileEdit = nullptr;
    QComboBox* m_encoding = nullptr;
    QRadioButton* m_delimited = nullptr;
    QRadioButton* m_fixed = nullptr;
    QLineEdit* m_characters = nullptr;
    QLineEdit* m_hex = nullptr;
    QLabel* m_hexError = nullptr;
    QLabel* m_fileNote = nullptr;
    bool m_fileHasLines = false;
    QLineEdit* m_decimal = nullptr;
    QCheckBox* m_decimalDefault = nullptr;
    QLineEdit* m_grouping = nullptr;
    QCheckBox* m_groupingDefault = nullptr;
    QLineEdit* m_delimiter = nullptr;
    QLineEdit* m_trueText = nullptr;
    QLineEdit* m_falseText = nullptr;
    QComboBox* m_dateOrder = nullptr;
    QCheckBox* m_wideColumns = nullptr;
    QCheckBox* m_captionLine = nullptr;
    QSpinBox* m_firstLine = nullptr;
    QCheckBox* m_resume = nullptr;
    QLineEdit* m_resumeLog = nullptr;
    QComboBox* m_fieldName = nullptr;
    QLineEdit* m_columnBox = nullptr;
    QLineEdit* m_positionBox = nullptr;
    QLineEdit* m_sizeBox = nullptr;
    QCheckBox* m_commitEach = nullptr;
    QLineEdit* m_commitCount = nullptr;
    QCheckBox* m_commitDone = nullptr;
    QCheckBox* m_goBack = nullptr;
};

} // namespace data
