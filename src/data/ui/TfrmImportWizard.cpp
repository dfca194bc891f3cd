/*
 * Builds a five-page dialog that asks how a text file is to be read into a table and hands the
 * answers out as one TextImportRequest; the import itself is not started here. Choosing a file
 * first detects what it can about the file and writes the findings into the same widgets the user
 * edits afterwards. formats() and kind() read those widgets at each call, and formatsChanged()
 * passes the result to the preview under the pages, tries to map fields by captions and refreshes
 * the buttons. The separator in use lives in m_separator and the mapping in m_fields, where a
 * field's place is its combo box index less one. The pages and the preview must exist before a
 * slot runs, since the slots reach across them.
 */
#include "TfrmImportWizard.h"

#include "TBisASCIIPreview.h"
#include "data/TextImportDetection.h"
#include "kito/NumberForm.h"
#include "kito/ui/TkitoExpertTree.h"
#include "kito/ui/FileDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStringDecoder>
#include <QToolButton>
#include <QVBoxLayout>
#include <limits>

namespace data {

namespace {

// In page order: the index of a caption is the step number that stepEntered(), nextAllowed() and
// fieldChosen() test, so moving a page means changing those numbers too.
const char* const Steps[] = {"Source file", "Field separators", "Value formats", "Field mapping", "Commit"};

// Searches the layout tree depth first for the layout that holds the widget directly, as indexOf()
// does not look into nested layouts. The result is null if the widget is not found or if its
// layout is not a box layout.
QBoxLayout* layoutHolding(QLayout* layout, QWidget* widget)
{
    // Items that are widgets or spacers have no layout, so the recursion passes null for them and
    // ends here.
    if (!layout)
        return nullptr;
    if (layout->indexOf(widget) >= 0)
        return qobject_cast<QBoxLayout*>(layout);
    for (int i = 0; i < layout->count(); ++i)
        if (QBoxLayout* found = layoutHolding(layout->itemAt(i)->layout(), widget))
            return found;
    return nullptr;
}

// The marks of the user's number form, in which the grid shows numbers.
QString systemDecimal()
{
    return kito::NumberForm::current().decimalMark();
}

QString systemGrouping()
{
    return kito::NumberForm::current().groupMark();
}

} // namespace

// The order matters: m_fields is filled before makeFieldsPage() lists the names, and the pages
// exist before stepEntered() reads their widgets. The preview comes after the pages, so the page
// builders may connect slots that use it but must not set them off.
TfrmImportWizard::TfrmImportWizard(const QString& title, const QString& table, const QStringList& fieldNames,
                                   QWidget* parent)
    : shell::TJXExpertForm(parent), m_title(title), m_table(table)
{
    setObjectName(QStringLiteral("frmImportWizard"));
    // Column, position and size of 0 are the state of a field with nothing mapped to it;
    // columnClicked() goes back to the same zeros when a column is taken away.
    for (const QString& name : fieldNames)
        m_fields << TBisFieldItem{0, 0, 0, name};
    AddStep(QLatin1String(Steps[0]), makeFilePage());
    AddStep(QLatin1String(Steps[1]), makeSeparatorPage());
    AddStep(QLatin1String(Steps[2]), makeFormatsPage());
    AddStep(QLatin1String(Steps[3]), makeFieldsPage());
    AddStep(QLatin1String(Steps[4]), makeCommitPage());
    m_preview = new TBisASCIIPreview(this);
    m_preview->setObjectName(QStringLiteral("Preview"));
    // The preview goes right below the pages in the form's own layout, so it stays in view on each
    // step. Stretch 0 for the pages and 1 for the preview gives the spare height to the preview
    // when the window grows.
    if (QBoxLayout* right = layoutHolding(layout(), Pages())) {
        right->setStretchFactor(Pages(), 0);
        right->insertWidget(right->indexOf(Pages()) + 1, m_preview, 1);
    }
    BackB()->setText(QStringLiteral("< &Back"));
    NextB()->setText(QStringLiteral("&Next >"));
    HelpB()->hide();
    connect(FinishB(), &QPushButton::clicked, this, &QDialog::accept);
    connect(this, &TJXExpertForm::stepChanged, this, &TfrmImportWizard::stepEntered);
    connect(m_preview, &TBisASCIIPreview::columnClicked, this, &TfrmImportWizard::columnClicked);
    resize(720, 560);
    SetStepIndex(0);
    // Called directly so that the title, the preview mode and the buttons are set for the first
    // page even if setting the index to 0 is no change and brings no signal.
    stepEntered(0);
}

// Returns a label without a parent; the layout it is added to gives it one. The text colour is set
// together with the pale background, so that a dark palette cannot put light text on it.
QLabel* TfrmImportWizard::note(const QString& text)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setAutoFillBackground(true);
    label->setFrameShape(QFrame::Box);
    label->setMargin(4);
    label->setStyleSheet(QStringLiteral("QLabel { background: #ffffe1; color: black; }"));
    return label;
}

QWidget* TfrmImportWizard::makeFilePage()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    auto* row = new QHBoxLayout;
    m_fileEdit = new QLineEdit;
    m_fileEdit->setObjectName(QStringLiteral("FileNameE"));
    // Read only, so that a file name comes in through chooseFile() alone, which examines the file
    // before the next step is allowed.
    m_fileEdit->setReadOnly(true);
    auto* browse = new QToolButton;
    browse->setObjectName(QStringLiteral("BrowseB"));
    browse->setText(QStringLiteral("..."));
    row->addWidget(m_fileEdit, 1);
    row->addWidget(browse);
    form->addRow(QStringLiteral("Source filename"), row);
    m_encoding = new QComboBox;
    m_encoding->setObjectName(QStringLiteral("EncodingC"));
    // Other encodings than those listed can be typed, so the text may be one that is not known;
    // the users of this box test it with IsKnownEncoding() before they read the file.
    m_encoding->setEditable(true);
    m_encoding->addItems({QStringLiteral("UTF-8"), QStringLiteral("ISO-8859-1"), QStringLiteral("windows-1250"),
                          QStringLiteral("windows-1251"), QStringLiteral("windows-1252"), QStringLiteral("KOI8-R"),
                          QStringLiteral("UTF-16")});
    form->addRow(QStringLiteral("Encoding"), m_encoding);
    m_fileNote = new QLabel;
    m_fileNote->setObjectName(QStringLiteral("FileNoteL"));
    m_fileNote->setStyleSheet(QStringLiteral("QLabel { color: #b00000; }"));
    m_fileNote->setWordWrap(true);
    form->addRow(m_fileNote);
    form->addRow(note(QStringLiteral("Step 1: Click button on the right side of filename edit, then select file you "
                                     "want to import data from within open dialog.")));
    connect(browse, &QToolButton::clicked, this, [this] {
        auto* dialog = new kito::FileDialog(this, QStringLiteral("Browse"), QString(),
                                       QStringLiteral("Text and CSV files (*.txt *.csv);;Text files (*.txt);;CSV files (*.csv);;All files (*)"));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setFileMode(QFileDialog::ExistingFile);
        connect(dialog, &QFileDialog::fileSelected, this, &TfrmImportWizard::chooseFile);
        dialog->open();
    });
    // Runs at each keystroke in the box. While the name is not a known encoding the preview keeps
    // the last one that was, but examineLines() and updateButtons() still run, so Next is disabled
    // until the name is complete.
    connect(m_encoding, &QComboBox::currentTextChanged, this, [this] {
        if (IsKnownEncoding(m_encoding->currentText()))
            m_preview->setSource(m_fileEdit->text(), m_encoding->currentText());
        examineLines();
        updateButtons();
    });
    return page;
}

QWidget* TfrmImportWizard::makeSeparatorPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    m_delimited = new QRadioButton(QStringLiteral("Fields are delimited by specified separator"));
    m_delimited->setObjectName(QStringLiteral("DelimitedRB"));
    m_fixed = new QRadioButton(QStringLiteral("Each field has its own fixed size"));
    m_fixed->setObjectName(QStringLiteral("FixedRB"));
    m_delimited->setChecked(true);
    m_characters = new QLineEdit(m_separator);
    m_characters->setObjectName(QStringLiteral("CharactersE"));
    m_hex = new QLineEdit(SeparatorToHex(m_separator));
    m_hex->setObjectName(QStringLiteral("HexE"));
    // The pattern lets letters beyond F through on purpose of the message: a line edit does not
    // send editingFinished for text its validator refuses, and then hexTextLeft() could not say
    // what is wrong with an entry such as 7G.
    m_hex->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Za-z]*")), m_hex));
    // textEdited comes only from the user's typing, so the setText() here does not call this
    // again. setText() moves the cursor to the end, hence its place is put back; without that,
    // typing in the middle of the text would jump.
    connect(m_hex, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int cursor = m_hex->cursorPosition();
        m_hex->setText(text.toUpper());
        m_hex->setCursorPosition(cursor);
    });
    m_hexError = new QLabel;
    m_hexError->setObjectName(QStringLiteral("HexErrorL"));
    m_hexError->setStyleSheet(QStringLiteral("QLabel { color: #b00000; }"));
    grid->addWidget(m_delimited, 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Character(s)")), 1, 0);
    grid->addWidget(m_characters, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Hexdecimal")), 1, 2);
    grid->addWidget(m_hex, 1, 3);
    grid->addWidget(m_hexError, 2, 0, 1, 4);
    grid->addWidget(m_fixed, 3, 0, 1, 4);
    // Unchecked, a file padded one place per character (as earlier versions wrote text tables)
    // reads as it was written.
    m_wideColumns = new QCheckBox(QStringLiteral("Wide characters (CJK, emoji) take two columns"));
    m_wideColumns->setObjectName(QStringLiteral("WideColumnsCB"));
    m_wideColumns->setChecked(true);
    grid->addWidget(m_wideColumns, 4, 0, 1, 4);
    m_captionLine = new QCheckBox(QStringLiteral("First line holds the column names"));
    m_captionLine->setObjectName(QStringLiteral("CaptionLineCB"));
    grid->addWidget(m_captionLine, 5, 0, 1, 4);
    grid->addWidget(note(QStringLiteral("Step 2: Right-click to delete arrow-like field separator, double-click to add a "
                                        "new one. Drag separators to change column widths.")),
                    6, 0, 1, 4);
    // Only ticking maps. Unticking leaves the fields as they are mapped and just changes what
    // request() reports about the first line.
    connect(m_captionLine, &QCheckBox::toggled, this, [this](bool checked) {
        if (checked)
            mapByCaptions();
    });
    // The separator is taken over when the box is left or Enter is pressed, so the preview is not
    // laid out for a half-typed one. The buttons follow each change of the text, because
    // nextAllowed() looks at the box itself.
    connect(m_characters, &QLineEdit::editingFinished, this, &TfrmImportWizard::separatorTextLeft);
    connect(m_characters, &QLineEdit::textChanged, this, &TfrmImportWizard::updateButtons);
    connect(m_hex, &QLineEdit::editingFinished, this, &TfrmImportWizard::hexTextLeft);
    // The two radio buttons exclude each other, so one of them changing tells of both.
    connect(m_delimited, &QRadioButton::toggled, this, &TfrmImportWizard::kindToggled);
    connect(m_wideColumns, &QCheckBox::toggled, this, &TfrmImportWizard::formatsChanged);
    return page;
}

QWidget* TfrmImportWizard::makeFormatsPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    // Makes one row for a symbol and its "system default" box. The box is ticked before its signal
    // is connected, because formatsChanged() needs the preview and widgets of later pages, which
    // are not made yet.
    const auto symbol = [&](int row, const QString& caption, QLineEdit*& edit, QCheckBox*& useDefault,
                            const QString& value, const char* name) {
        edit = new QLineEdit(value);
        edit->setObjectName(QLatin1String(name));
        edit->setMaxLength(1);
        edit->setEnabled(false);
        useDefault = new QCheckBox(QStringLiteral("Use system default symbol"));
        useDefault->setObjectName(QLatin1String(name) + QStringLiteral("Default"));
        useDefault->setChecked(true);
        grid->addWidget(new QLabel(caption), row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(useDefault, row, 2);
        // The system's symbol is copied into the slot, so ticking the box again brings it back
        // over whatever was typed. The edit holds the symbol in use even while disabled, which is
        // why formats() can read the edits without asking the boxes.
        connect(useDefault, &QCheckBox::toggled, this, [this, edit, value](bool checked) {
            edit->setEnabled(!checked);
            if (checked)
                edit->setText(value);
            formatsChanged();
        });
        connect(edit, &QLineEdit::editingFinished, this, &TfrmImportWizard::formatsChanged);
    };
    symbol(0, QStringLiteral("Decimal symbol"), m_decimal, m_decimalDefault, systemDecimal(), "DecimalE");
    symbol(1, QStringLiteral("Digit grouping symbol"), m_grouping, m_groupingDefault, systemGrouping(), "GroupingE");
    const auto text = [&](int row, const QString& caption, const QString& value, const char* name) {
        auto* edit = new QLineEdit(value);
        edit->setObjectName(QLatin1String(name));
        grid->addWidget(new QLabel(caption), row, 0);
        grid->addWidget(edit, row, 1);
        connect(edit, &QLineEdit::editingFinished, this, &TfrmImportWizard::formatsChanged);
        return edit;
    };
    m_delimiter = text(2, QStringLiteral("String delimiter"), QStringLiteral("\""), "DelimiterE");
    m_trueText = text(3, QStringLiteral("TRUE as string"), QStringLiteral("True"), "TrueE");
    m_falseText = text(4, QStringLiteral("FALSE as string"), QStringLiteral("False"), "FalseE");
    m_dateOrder = new QComboBox;
    m_dateOrder->setObjectName(QStringLiteral("DateOrderC"));
    m_dateOrder->addItem(QStringLiteral("Day Month Year"), int(TDateOrder::DMY));
    m_dateOrder->addItem(QStringLiteral("Month Day Year"), int(TDateOrder::MDY));
    m_dateOrder->addItem(QStringLiteral("Year Month Day"), int(TDateOrder::YMD));
    // The enum value is kept as the item's data and not tied to the row, so rows may be reordered
    // freely; formats() turns the data back into a TDateOrder.
    m_dateOrder->setCurrentIndex(m_dateOrder->findData(int(GridDateOrder())));
    m_dateOrder->setToolTip(QStringLiteral("The order of dates not written year first (2026-12-14) or with full stops "
                                           "(14.12.2026)"));
    grid->addWidget(new QLabel(QStringLiteral("Date order")), 5, 0);
    grid->addWidget(m_dateOrder, 5, 1, 1, 2);
    grid->setColumnStretch(3, 1);
    return page;
}

QWidget* TfrmImportWizard::makeFieldsPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    m_fieldName = new QComboBox;
    m_fieldName->setObjectName(QStringLiteral("FieldNameC"));
    // The blank first entry means that no field is chosen. It shifts the names by one against
    // m_fields: entry 3 of the box is m_fields[2].
    m_fieldName->addItem(QString());
    for (const TBisFieldItem& item : std::as_const(m_fields))
        m_fieldName->addItem(item.Name);
    const auto box = [](const char* name) {
        auto* edit = new QLineEdit;
        edit->setObjectName(QLatin1String(name));
        edit->setReadOnly(true);
        return edit;
    };
    m_columnBox = box("ColumnE");
    m_positionBox = box("PositionE");
    m_sizeBox = box("SizeE");
    grid->addWidget(new QLabel(QStringLiteral("Field name")), 0, 0);
    grid->addWidget(m_fieldName, 0, 1, 1, 5);
    grid->addWidget(new QLabel(QStringLiteral("Column No.")), 1, 0);
    grid->addWidget(m_columnBox, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Position")), 1, 2);
    grid->addWidget(m_positionBox, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Size")), 1, 4);
    grid->addWidget(m_sizeBox, 1, 5);
    grid->addWidget(note(QStringLiteral(
                        "Step 4: Select field name from combo box, and then single-click on area of the column you "
                        "want to import to this field (the area of that column must be of inverted colors after this "
                        "operation). Repeat this operation for all fields you want to be imported.")),
                    2, 0, 1, 6);
    // Connected after the names are in, since adding the first item to an empty combo box already
    // changes its current index and would call fieldChosen() before the read-only boxes exist.
    connect(m_fieldName, &QComboBox::currentIndexChanged, this, &TfrmImportWizard::fieldChosen);
    return page;
}

QWidget* TfrmImportWizard::makeCommitPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    m_commitEach = new QCheckBox(QStringLiteral("Commit after each"));
    m_commitEach->setObjectName(QStringLiteral("CommitEachCB"));
    m_commitEach->setChecked(true);
    m_commitCount = new QLineEdit(QStringLiteral("1000"));
    m_commitCount->setObjectName(QStringLiteral("CommitCountE"));
    // At most nine digits, so the largest entry, 999999999, still fits an int. An empty box and 0
    // are allowed while typing and are dealt with in commitInterval().
    m_commitCount->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), m_commitCount));
    m_commitDone = new QCheckBox(QStringLiteral("Commit after done"));
    m_commitDone->setObjectName(QStringLiteral("CommitDoneCB"));
    m_commitDone->setChecked(true);
    m_goBack = new QCheckBox(QStringLiteral("Go back to the record that was current before import"));
    m_goBack->setObjectName(QStringLiteral("GoBackCB"));
    m_goBack->setChecked(true);
    grid->addWidget(m_commitEach, 0, 0);
    grid->addWidget(m_commitCount, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("records")), 0, 2);
    grid->addWidget(m_commitDone, 1, 0, 1, 3);
    grid->addWidget(m_goBack, 2, 0, 1, 3);
    m_firstLine = new QSpinBox;
    m_firstLine->setObjectName(QStringLiteral("FirstLineE"));
    m_firstLine->setRange(1, std::numeric_limits<int>::max());
    m_firstLine->setToolTip(QStringLiteral("To go on with an import that stopped, start at the line after the last "
                                           "committed line its log names"));
    grid->addWidget(new QLabel(QStringLiteral("Start at line")), 3, 0);
    grid->addWidget(m_firstLine, 3, 1);
    // The log of a run that stopped or was killed tells where its last commit ended, even one
    // the run announced but could not confirm.
    m_resume = new QCheckBox(QStringLiteral("Go on after the last commit of the log"));
    m_resume->setObjectName(QStringLiteral("ResumeCB"));
    m_resumeLog = new QLineEdit;
    m_resumeLog->setObjectName(QStringLiteral("ResumeLogE"));
    m_resumeLog->setEnabled(false);
    auto* browseLog = new QToolButton;
    browseLog->setText(QStringLiteral("..."));
    browseLog->setEnabled(false);
    grid->addWidget(m_resume, 4, 0);
    grid->addWidget(m_resumeLog, 4, 1, 1, 2);
    grid->addWidget(browseLog, 4, 3, Qt::AlignLeft);
    grid->addWidget(note(QStringLiteral("Step 5: Now you can click 'Finish' button to execute import of your data to "
                                        "the current table.")),
                    5, 0, 1, 4);
    grid->setColumnStretch(3, 1);
    connect(m_commitEach, &QCheckBox::toggled, m_commitCount, &QWidget::setEnabled);
    // The log and the starting line are two ways to say where to begin, so only one can be edited
    // at a time. The buttons are refreshed because ticking this without an existing log has to
    // disable Finish.
    connect(m_resume, &QCheckBox::toggled, this, [this, browseLog](bool on) {
        m_resumeLog->setEnabled(on);
        browseLog->setEnabled(on);
        m_firstLine->setEnabled(!on);
        updateButtons();
    });
    connect(m_resumeLog, &QLineEdit::textChanged, this, &TfrmImportWizard::updateButtons);
    connect(browseLog, &QToolButton::clicked, this, [this] {
        const QString chosen = kito::FileDialog::getOpenFileName(this, QStringLiteral("Log of the import to go on with"),
                                                            m_resumeLog->text(), QStringLiteral("Import logs (*.log)"));
        // Cancelling the dialog returns an empty name, and the path already in the box then stays.
        if (!chosen.isEmpty())
            m_resumeLog->setText(chosen);
    });
    return page;
}

// Examines a newly chosen file and sets the wizard to match. The file name goes in first because
// examineLines() and examineFile() read it from the edit, and the buttons come last because Next
// depends on what was found.
void TfrmImportWizard::chooseFile(const QString& fileName)
{
    m_fileEdit->setText(fileName);
    m_resumeLog->setText(LatestImportLogPath(fileName));
    // A byte order mark names the file's encoding: a UTF-16 file read as UTF-8 is no text at all.
    if (const auto marked = EncodingOfByteOrderMark(fileName)) {
        // Without the blocker the new encoding would reload the preview and examine the lines at
        // once, before separator and kind are known for this file.
        const QSignalBlocker blocker(m_encoding);
        m_encoding->setCurrentText(*marked);
    }
    // UTF-8 stands in only for detection and preview. An unknown name stays in the box as typed,
    // so examineLines() still finds no lines with it and Next remains disabled.
    const QString encoding = IsKnownEncoding(m_encoding->currentText()) ? m_encoding->currentText() : QStringLiteral("UTF-8");
    TBisASCIIFormats trial = formats();
    trial.Encoding = encoding;
    // Records that a separator cuts alike (quoted fields whole) are delimited by it.
    const auto separator = DetectSeparator(fileName, trial);
    // If no separator is detected, the one from before is kept, and DetectTextKind() judges by the
    // first ten lines whether the file is delimited by it or has fixed columns.
    if (separator)
        m_separator = *separator;
    const TTextKind detected =
        separator ? TTextKind::tkDelimited : DetectTextKind(ReadTextLines(fileName, encoding, 10), m_separator, trial.ColumnMeasure);
    {
        // Toggling would run formatsChanged() and so could map fields by captions while the
        // preview still shows the old file and the separator boxes the old separator. The kind is
        // passed to the preview explicitly further down instead.
        const QSignalBlocker blockDelimited(m_delimited);
        const QSignalBlocker blockFixed(m_fixed);
        (detected == TTextKind::tkDelimited ? m_delimited : m_fixed)->setChecked(true);
    }
    // Setting the text from code does not send editingFinished, so separatorTextLeft() is not run
    // and both boxes have to be filled here.
    m_characters->setText(m_separator);
    m_hex->setText(SeparatorToHex(m_separator));
    m_preview->setKind(kind(), formats());
    m_preview->setSource(fileName, encoding);
    examineLines();
    examineFile();
    updateButtons();
}

// Sets m_fileHasLines, which nextAllowed() requires on the first page, by trying to read a single
// record. It has to run again when the file or the encoding changes, as either can make the answer
// different.
void TfrmImportWizard::examineLines()
{
    // A file without a line to import would only end at step 4 with nothing to map.
    const QString fileName = m_fileEdit->text();
    m_fileHasLines = !fileName.isEmpty() && IsKnownEncoding(m_encoding->currentText())
                  && !ReadSampleRecords(fileName, formats(), 1).isEmpty();
    // The note appears in just one case: a file is chosen, its encoding is known and still no
    // record was read. With an unknown encoding nothing was read, so nothing can be said about the
    // lines.
    m_fileNote->setText(fileName.isEmpty() || m_fileHasLines || !IsKnownEncoding(m_encoding->currentText())
                            ? QString()
                            : QStringLiteral("The file holds no line to import: it is empty, or its lines are blank."));
}

// Guesses captions, number symbols and date order from up to 200 records of a delimited file. A
// fixed-width file is left alone, because its columns are not settled until the user has placed
// the separators.
void TfrmImportWizard::examineFile()
{
    if (kind() != TTextKind::tkDelimited || !IsKnownEncoding(m_encoding->currentText()))
        return;
    constexpr int Sample = 200;
    const QList<QList<TextField>> records = ReadSampleRecords(m_fileEdit->text(), formats(), Sample);
    if (records.isEmpty())
        return;
    QStringList names;
    for (const TBisFieldItem& item : std::as_const(m_fields))
        names << item.Name;
    const bool captions = IsCaptionLine(records.front(), names);
    // The box signals only a change. If it was ticked for an earlier file and stays ticked,
    // mapping by this file's captions is tried by the formatsChanged() at the end.
    m_captionLine->setChecked(captions);
    // The caption record is left out, so that column names do not count as values when symbols and
    // date order are detected.
    const QList<QList<TextField>> values = captions ? records.mid(1) : records;
    // A file's own symbols take over from the system's; symbols the user typed stay.
    if (const auto symbols = DetectNumberSymbols(values); symbols && m_decimalDefault->isChecked()
                                                           && symbols->decimal != m_decimal->text()) {
        m_decimalDefault->setChecked(false);
        m_decimal->setText(symbols->decimal);
        m_groupingDefault->setChecked(false);
        m_grouping->setText(symbols->grouping);
    }
    // When the values do not settle the order, the current choice stays.
    if (const auto order = DetectDateOrder(values))
        m_dateOrder->setCurrentIndex(m_dateOrder->findData(int(*order)));
    // Symbols set from code do not send editingFinished, so the preview learns of them only
    // through this call.
    formatsChanged();
}

// Maps fields to the columns whose captions match, but only while no field is mapped for the
// current kind. A single column picked by hand is enough to stop it, so later changes of format
// never overwrite the user's choices.
void TfrmImportWizard::mapByCaptions()
{
    if (!m_captionLine->isChecked() || kind() != TTextKind::tkDelimited
        || std::any_of(m_fields.begin(), m_fields.end(), [this](const TBisFieldItem& item) { return item.isMapped(kind()); }))
        return;
    const QList<QList<TextField>> records = ReadSampleRecords(m_fileEdit->text(), formats(), 1);
    if (records.isEmpty())
        return;
    // The whole list is replaced, and the combo box keeps its entries, so the fields must come
    // back in the same order for index less one to stay right.
    m_fields = MapByCaptions(records.front(), m_fields);
    // The field on show may just have got a column, so the highlighted column and the boxes below
    // have to follow.
    if (m_fieldName->currentIndex() > 0)
        m_preview->setSelectedColumn(m_fields[m_fieldName->currentIndex() - 1].Column);
    showFieldBoxes();
    updateButtons();
}

// Takes the typed characters as the separator and shows them in hexadecimal. setText() does not
// send editingFinished, so this and hexTextLeft() can fill each other's box without calling each
// other. An empty text is accepted here and held back by nextAllowed() on the delimited setting.
void TfrmImportWizard::separatorTextLeft()
{
    m_separator = m_characters->text();
    m_hex->setText(SeparatorToHex(m_separator));
    m_hexError->clear();
    formatsChanged();
}

// Takes the separator from its hexadecimal form. If the text cannot be read, the separator, the
// character box and the preview stay as they were, and the faulty text is left in the box to be
// corrected under the message.
void TfrmImportWizard::hexTextLeft()
{
    const auto separator = HexToSeparator(m_hex->text());
    if (!separator) {
        m_hexError->setText(QStringLiteral("\"%1\" is not a list of hexadecimal character codes; the separator stays \"%2\".")
                                .arg(m_hex->text(), m_separator));
        return;
    }
    m_hexError->clear();
    m_separator = *separator;
    m_characters->setText(m_separator);
    formatsChanged();
}

// The columns mapped under the other kind are not cleared; whether a field counts as mapped is
// asked again with isMapped() for the new kind.
void TfrmImportWizard::kindToggled()
{
    formatsChanged();
}

// The common end of each change to separator, kind or formats. Mapping comes after the preview
// because a new separator can cut the first line into captions that match, and the buttons come
// last because that mapping can allow Next.
void TfrmImportWizard::formatsChanged()
{
    // The separators are laid out afresh at once; the column numbers already mapped stay.
    m_preview->setKind(kind(), formats());
    mapByCaptions();
    updateButtons();
}

TTextKind TfrmImportWizard::kind() const
{
    return m_fixed->isChecked() ? TTextKind::tkFixed : TTextKind::tkDelimited;
}

// Collects the settings from the widgets at the time of the call. The separator is the exception:
// it comes from m_separator, so text still being typed in either separator box has no effect yet.
TBisASCIIFormats TfrmImportWizard::formats() const
{
    TBisASCIIFormats result;
    result.FieldSeparator = m_separator;
    result.DecimalSymbol = m_decimal->text();
    result.DigitGroupSymbol = m_grouping->text();
    result.StringDelimiter = m_delimiter->text();
    result.TrueAsString = m_trueText->text();
    result.FalseAsString = m_falseText->text();
    result.Encoding = m_encoding->currentText();
    result.DateOrder = TDateOrder(m_dateOrder->currentData().toInt());
    result.ColumnMeasure = m_wideColumns->isChecked() ? TColumnMeasure::Columns : TColumnMeasure::Characters;
    return result;
}

// Fits the shared preview and the buttons to the page: separators can be moved on the second page
// only, and columns picked on the fourth only while a field is chosen.
void TfrmImportWizard::stepEntered(int step)
{
    if (step == 1)
        m_preview->setMode(TBisPreviewMode::pmEdit);
    else if (step == 3 && m_fieldName->currentIndex() > 0)
        m_preview->setMode(TBisPreviewMode::pmSelect);
    else
        m_preview->setMode(TBisPreviewMode::pmPreview);
    // A field may have been mapped by captions while another page was showing, so the highlighted
    // column and the boxes are brought up to date on entering.
    if (step == 3)
        fieldChosen(m_fieldName->currentIndex());
    const bool last = step == StepCount - 1;
    FirstB()->setVisible(!last);
    FinishB()->setVisible(last);
    // As the default button, Finish answers the Enter key on the last page.
    FinishB()->setDefault(last);
    updateCaption();
    updateButtons();
}

void TfrmImportWizard::updateCaption()
{
    setWindowTitle(QStringLiteral("Import data to %1: Step %2 of %3").arg(m_title).arg(StepIndex() + 1).arg(StepCount));
}

// Tells whether the current page is filled in enough to go on. The separator page tests the text
// in the box and not m_separator, so the answer changes while typing; the mapping page needs at
// least one field mapped for the current kind.
bool TfrmImportWizard::nextAllowed() const
{
    switch (StepIndex()) {
    case 0:
        return !m_fileEdit->text().isEmpty() && IsKnownEncoding(m_encoding->currentText()) && m_fileHasLines;
    case 1:
        return m_fixed->isChecked() || !m_characters->text().isEmpty();
    case 2:
        return true;
    case 3:
        return std::any_of(m_fields.begin(), m_fields.end(), [this](const TBisFieldItem& item) { return item.isMapped(kind()); });
    default:
        return false;
    }
}

// To be called after anything that nextAllowed() or the log choice depends on, as the state is
// worked out here and nowhere else.
void TfrmImportWizard::updateButtons()
{
    // Has to come first: it sets Next afresh by position, and the line below only narrows that.
    // Without it, a Next once disabled would read as disabled from then on.
    ExpertTree()->UpdateButtons();
    NextB()->setEnabled(NextB()->isEnabled() && nextAllowed());
    // Going on needs the log of the run to go on with.
    FinishB()->setEnabled(!m_resume->isChecked() || QFileInfo(m_resumeLog->text()).isFile());
}

// Shows the chosen field's column in the preview and its numbers in the boxes. A field not mapped
// yet passes column 0.
void TfrmImportWizard::fieldChosen(int index)
{
    const bool chosen = index > 0;
    // Outside the mapping page the preview's mode belongs to stepEntered() and must not be changed
    // from here.
    if (StepIndex() == 3)
        m_preview->setMode(chosen ? TBisPreviewMode::pmSelect : TBisPreviewMode::pmPreview);
    if (chosen)
        m_preview->setSelectedColumn(m_fields[index - 1].Column);
    showFieldBoxes();
}

// Maps the clicked column to the chosen field, or unmaps the field when no column comes with the
// click. Without a chosen field the click is ignored. Other fields are not looked at, so none of
// them loses its column here.
void TfrmImportWizard::columnClicked(const std::optional<PreviewColumn>& column)
{
    const int index = m_fieldName->currentIndex() - 1;
    if (index < 0)
        return;
    TBisFieldItem& item = m_fields[index];
    item.Column = column ? column->column : 0;
    item.Position = column ? column->position : 0;
    item.Size = column ? column->size : 0;
    // Only a fixed-width column needs its end worked out, from the lines on show and the
    // separators as they stand at the click. A delimited or removed column gets the plain AtSize.
    item.End = column && kind() == TTextKind::tkFixed ? FixedColumnEnd(m_preview->shownLines(), m_preview->separators(), *column,
                                                                     formats().ColumnMeasure)
                                                      : TColumnEnd::AtSize;
    showFieldBoxes();
    updateButtons();
}

// With no field chosen the boxes are empty; a field that is not mapped shows 0 in all three, which
// tells the two cases apart.
void TfrmImportWizard::showFieldBoxes()
{
    const int index = m_fieldName->currentIndex() - 1;
    const auto number = [](int value) { return QString::number(value); };
    m_columnBox->setText(index < 0 ? QString() : number(m_fields[index].Column));
    m_positionBox->setText(index < 0 ? QString() : number(m_fields[index].Position));
    m_sizeBox->setText(index < 0 ? QString() : number(m_fields[index].Size));
}

// Gives 0 for no interval, whether the box is unticked, empty or holds 0, so the caller has one
// value to test: "250" gives 250, "" and "0" give 0.
int TfrmImportWizard::commitInterval() const
{
    if (!m_commitEach->isChecked())
        return 0;
    bool ok = false;
    const int value = m_commitCount->text().toInt(&ok);
    return ok && value > 0 ? value : 0;
}

// Not part of request(), as it concerns the table's position after the import; whoever opens the
// wizard has to ask for it separately.
bool TfrmImportWizard::goBackToCurrentRecord() const
{
    return m_goBack->isChecked();
}

// Copies the settings into a request that no longer depends on the wizard. All fields go along,
// mapped or not, and the log is filled in only when going on from it is ticked; the starting line
// is passed in either case.
TextImportRequest TfrmImportWizard::request() const
{
    TextImportRequest result;
    result.fileName = m_fileEdit->text();
    result.table = m_table;
    result.kind = kind();
    result.formats = formats();
    result.fields = m_fields;
    result.commitInterval = commitInterval();
    result.commitAfterDone = m_commitDone->isChecked();
    result.captionLine = m_captionLine->isChecked();
    result.firstLine = m_firstLine->value();
    if (m_resume->isChecked())
        result.resumeLog = m_resumeLog->text();
    return result;
}

} // namespace data
