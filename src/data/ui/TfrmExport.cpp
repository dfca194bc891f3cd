/*
 * Lets the user set up an export in a tabbed dialog, runs it on another thread and reports what
 * the file could not keep. While idle, a change of target passes through targetChosen(), which
 * renews the tabs, encodings, format hints and buttons. startExport() asks its questions,
 * configures m_writer, makes m_run and starts it; the record callbacks then work on that thread
 * with the counters, the run and the writer, and a timer shows the counts. finishExport() reads
 * the writer's findings before freeing first the run, then the writer. setBusy() switches between
 * the two states.
 */
#include "TfrmExport.h"

#include "ExportOptionPages.h"
#include "data/ExportDatasets.h"
#include "data/ExportRun.h"
#include "data/TVASCIIExport.h"
#include "data/TVClipboardExport.h"
#include "data/TVDBFExport.h"
#include "data/ExportPatterns.h"
#include "data/TVExcelExport.h"
#include "data/TVExport.h"
#include "data/TVHTMLExport.h"
#include "data/TVLaTeXExport.h"
#include "kito/ui/HistoryCombo.h"
#include "kito/FileDialogFilter.h"
#include "kito/ui/TkitoFilenameEdit.h"
#include "data/TVRTFExport.h"
#include "data/TVXMLExport.h"
#include "kito/NumberUtils.h"
#include "kito/AppUtils.h"
#include "kito/FileReplacement.h"
#include "kito/SafeSaveFile.h"
#include "kito/ui/MessageBoxes.h"
#include "model/Options.h"
#include "shell/QuickSaveFile.h"
#include "shell/ui/TFieldsAddFrame.h"
#include "shell/ui/TjxDualList.h"
#include "kito/ui/FileDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStringEncoder>
#include <QStyledItemDelegate>
#include <QTabWidget>

#include <langinfo.h>
#include <QTableWidget>
#include <QTextStream>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace data {

using kito::CountedText;

namespace {

using kito::TFieldType;

// The values index StandardCaptions and the six edits of m_standard, so the enum, the captions and
// the loops over six must change together.
enum StandardFormat { IntegerFormat, FloatFormat, CurrencyFormat, DateFormat, TimeFormat, DateTimeFormat };
const char* const StandardCaptions[] = {"Integer Format", "Float Format", "Currency Format",
                                        "Date Format", "Time Format", "DateTime Format"};
// Column numbers of the user format table, in the order of its header labels.
enum UserColumn { UserFieldName, UserFieldType, UserFormat, UserSample };

// These words are shown in the Field type column and also compared there later, to choose the
// sample value and the format history. A new wording has to go through these constants.
const QString IntegerKind = QStringLiteral("Integer");
const QString FloatKind = QStringLiteral("Float");
const QString CurrencyKind = QStringLiteral("Currency");
const QString DateTimeKind = QStringLiteral("Date/Time");

// An empty result means that the type takes no display pattern, and fillUserFormats leaves such a
// field out of its table.
QString kindOf(TFieldType type)
{
    switch (type) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftLargeint: return IntegerKind;
    case TFieldType::ftFloat:
    case TFieldType::ftBCD: return FloatKind;
    case TFieldType::ftCurrency: return CurrencyKind;
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime: return DateTimeKind;
    default: return {};
    }
}

// The encodings the text writers can produce here, UTF-8 first.
QStringList encodings()
{
    QStringList result;
    for (const char* name : {"UTF-8", "ISO-8859-1", "windows-1252", "windows-1251", "windows-1250", "ISO-8859-2",
                             "ISO-8859-5", "KOI8-R", "IBM866", "UTF-16LE"}) {
        // A name for which Qt has no converter on this system is not offered, so the user cannot
        // pick an encoding that would fail later.
        if (QStringEncoder(name).isValid())
            result << QString::fromLatin1(name);
    }
    return result;
}

// The single-byte code pages a dBase table can name in its header.
QStringList tableCodePages()
{
    QStringList result;
    for (const char* name : {"windows-1252", "windows-1251", "windows-1250", "windows-1253", "windows-1254",
                             "windows-1257", "IBM437", "IBM850", "IBM852", "IBM866"}) {
        if (QStringEncoder(name).isValid())
            result << QString::fromLatin1(name);
    }
    return result;
}

// The encodings a SYLK or DIF file can be written in: those a spreadsheet reads such a file in
// (its system's, or the one its import dialog is told); UTF-16 files are not taken for them at all.
QStringList sylkEncodings()
{
    QStringList result;
    for (const char* name : {"UTF-8", "windows-1252", "windows-1250", "windows-1251", "windows-1253", "windows-1254",
                             "windows-1255", "windows-1256", "windows-1257", "windows-1258", "Shift_JIS", "GBK",
                             "Big5", "EUC-KR", "ISO-8859-1", "ISO-8859-2", "ISO-8859-5", "KOI8-R"}) {
        if (QStringEncoder(name).isValid())
            result << QString::fromLatin1(name);
    }
    return result;
}

// The code page a spreadsheet on this system reads a SYLK file in: the locale's character set
// (a plain ASCII locale's reader takes ISO-8859-1).
QString systemSylkEncoding()
{
    // The name comes from the C library's current locale. Upper case makes the comparisons below
    // independent of how the system spells it.
    const QByteArray codeset = QByteArray(nl_langinfo(CODESET)).toUpper();
    if (codeset == "UTF-8" || codeset == "UTF8" || codeset.isEmpty())
        return QStringLiteral("UTF-8");
    // The first name is what the GNU C library calls the character set of the plain C locale.
    if (codeset == "ANSI_X3.4-1968" || codeset == "ASCII")
        return QStringLiteral("ISO-8859-1");
    for (const QString& name : sylkEncodings()) {
        // Hyphens are ignored on both sides, so "KOI8R" finds KOI8-R. A name such as CP1251 loses
        // its first two letters and is matched as windows-1251. A character set that matches
        // nothing in the list ends as UTF-8.
        if (name.toUpper().remove(QLatin1Char('-')) == QString::fromLatin1(codeset).remove(QLatin1Char('-'))
            || (codeset.startsWith("CP125") && name == QStringLiteral("windows-") + QString::fromLatin1(codeset.mid(2))))
            return name;
    }
    return QStringLiteral("UTF-8");
}

// Targets a spreadsheet reads in a code page of its own, since the file names none.
bool namesNoEncoding(const QString& target)
{
    return target == QStringLiteral("slk") || target == QStringLiteral("dif");
}

// Targets whose encodings are their own list (the readers' code pages, a dBase table's): a choice
// made for one of them stays with it.
bool hasOwnCodePages(const QString& target)
{
    return namesNoEncoding(target) || target == QStringLiteral("dbf");
}

// The code page a spreadsheet on this system reads the target's file in unless told otherwise:
// SYLK in the locale's, DIF in windows-1252 whatever the locale (as LibreOffice Calc does).
QString systemReaderEncoding(const QString& target)
{
    return target == QStringLiteral("dif") ? QStringLiteral("windows-1252") : systemSylkEncoding();
}

// Targets whose writer reads the rows twice (widths, a count).
bool readsTwice(const QString& target)
{
    // startExport passes the answer to SetRewindable, so that the run can give the rows a second
    // time.
    return target == QStringLiteral("txt") || target == QStringLiteral("dif");
}

QString withExtension(const QString& fileName, const QString& extension)
{
    const QFileInfo info(fileName);
    const QString name = info.fileName();
    // The dot is looked for in the file name alone: "/tmp/v1.2/report.txt" with "csv" becomes
    // "/tmp/v1.2/report.csv", and a folder's dot does no harm. A dot in first place is part of the
    // name, so ".notes" becomes ".notes.csv".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString folder = fileName.left(fileName.size() - name.size());
    return folder + stem + QLatin1Char('.') + extension;
}

QTableWidgetItem* fixedItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    // For cells the dialog fills itself; the user can select them but not type in them.
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// The Format cell of a number or date row is edited in a combo holding an empty first item and
// the format history of the row's kind.
class UserFormatDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // The kind is read from the same row's Field type cell, because the delegate knows nothing
        // of the fields. Currency has no history of its own and shares the one for floats.
        const QString kind = index.siblingAtColumn(UserFieldType).data().toString();
        const model::Options& options = model::GlobalOptions();
        const QStringList& history = kind == IntegerKind    ? options.IntegerFormatHistory
                                     : kind == DateTimeKind ? options.DateTimeFormatHistory
                                                            : options.FloatFormatHistory;
        auto* combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("cbxUserFormat"));
        combo->setEditable(true);
        // Enter does not add a typed pattern to the list. The histories grow in rememberFormats,
        // when an export is about to start.
        combo->setInsertPolicy(QComboBox::NoInsert);
        kito::KeepTypedText(combo);
        combo->addItem(QString());
        combo->addItems(history);
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // In an editable combo this sets the text even if no item matches, so a pattern missing
        // from the history is kept.
        static_cast<QComboBox*>(editor)->setCurrentText(index.data().toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // Writing to the model raises itemChanged, and that renews the row's sample.
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }
};

} // namespace

QLineEdit* TfrmExport::eFileName() const
{
    return m_fileName;
}

TfrmExport::TfrmExport(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExport"));
    setWindowTitle(m_idleCaption);
    resize(640, 520);
    std::vector<shell::ExportFormat> targets = shell::exportFormats().all();
    // A stable sort keeps targets of equal order in the sequence they were registered in. From
    // here on the list must not be reordered: a target's index is also the id of its radio button.
    std::stable_sort(targets.begin(), targets.end(), [](const auto& a, const auto& b) { return a.order < b.order; });
    m_targetList = std::move(targets);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("Pages"));
    // Creates m_targets, m_fileName and the other controls of the first page, which the
    // connections further down and targetChosen() rely on.
    m_pages->addTab(buildTypePage(), QStringLiteral("Export &Type"));
    m_fields = new shell::TjxDualList(this);
    m_fields->setObjectName(QStringLiteral("frFields"));
    m_pages->addTab(m_fields, QStringLiteral("F&ields"));
    // This tab and the captions tab are addressed in targetChosen() by the numbers 2 and 3, so a
    // tab inserted before them shifts what gets hidden there.
    m_pages->addTab(buildFormatsPage(), QStringLiteral("&Formats"));
    m_pages->addTab(buildCaptionsPage(), QStringLiteral("Captions"));
    m_htmlOptions = new HtmlOptionsPage(this);
    m_pages->addTab(m_htmlOptions, QStringLiteral("&HTML Options"));
    m_excelOptions = new ExcelOptionsPage(this);
    m_pages->addTab(m_excelOptions, QStringLiteral("&Excel Options"));
    m_rtfOptions = new RtfOptionsPage(this);
    m_pages->addTab(m_rtfOptions, QStringLiteral("RTF Options"));
    m_xmlOptions = new XmlOptionsPage(this);
    m_pages->addTab(m_xmlOptions, QStringLiteral("XML Options"));

    m_counterCaption = new QLabel(QStringLiteral("Records exported:"), this);
    m_counter = new QLabel(QStringLiteral("0"), this);
    m_counter->setObjectName(QStringLiteral("lbCounter"));
    m_start = new QPushButton(QStringLiteral("&Start Export"), this);
    m_start->setObjectName(QStringLiteral("btStart"));
    m_start->setToolTip(QStringLiteral("Start Export"));
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("btCancel"));
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    help->setEnabled(false);
    help->setToolTip(QStringLiteral("Help: not available yet"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_counterCaption);
    bottom->addWidget(m_counter);
    bottom->addStretch();
    bottom->addWidget(m_start);
    bottom->addWidget(m_cancel);
    bottom->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(bottom);

    // The export's thread just counts; the labels are touched here, in the thread of the widgets,
    // ten times a second while an export runs.
    m_counterTimer = new QTimer(this);
    m_counterTimer->setInterval(100);
    connect(m_counterTimer, &QTimer::timeout, this, [this] {
        // Before the first record is written a two-pass writer is reading: that count shows.
        const qint64 written = m_records.load();
        // Two sources for the rows read: the count a text writer reports in its first pass, and
        // the run's own. The larger one is shown. The run may be gone already, hence the check.
        const qint64 read = std::max(m_fetched.load(), m_run ? m_run->RowsRead() : 0);
        m_counterCaption->setText(written == 0 && read > 0 ? QStringLiteral("Records read:") : QStringLiteral("Records exported:"));
        m_counter->setText(QString::number(written == 0 && read > 0 ? read : written));
    });
    connect(m_start, &QPushButton::clicked, this, &TfrmExport::startExport);
    connect(m_cancel, &QPushButton::clicked, this, &TfrmExport::cancelClicked);
    connect(m_fileName, &QLineEdit::textChanged, this, &TfrmExport::updateState);

    // A row without a pattern of its own takes its sample from a standard pattern, so a change in
    // one of these boxes can alter the sample of several rows.
    for (QLineEdit* edit : m_standard)
        connect(edit, &QLineEdit::textChanged, this, [this] {
            for (int row = 0; row < m_userFormats->rowCount(); ++row)
                updateSample(row);
        });
    // Sets the idle state of the whole dialog. It reaches fillEncodings() and updateState(), so
    // the widgets must have been built by now.
    setBusy(false);
    if (m_targets->button(0))
        m_targets->button(0)->setChecked(true);
    // setChecked does not raise idClicked, so the first target has to be announced by hand.
    targetChosen();
}

TfrmExport::~TfrmExport()
{
    // The run stops and waits for its thread before the writer goes.
    m_run.reset();
}

QWidget* TfrmExport::buildTypePage()
{
    auto* page = new QWidget(this);
    auto* group = new QGroupBox(QStringLiteral(" Export to  "), page);
    group->setObjectName(QStringLiteral("gbExpType"));
    auto* grid = new QGridLayout(group);
    m_targets = new QButtonGroup(this);
    // Three columns, rounded up and filled downwards: 10 targets make 4 rows, and id 5 stands in
    // row 1 of column 1, both counted from 0.
    const int rows = int((m_targetList.size() + 2) / 3);
    for (int id = 0; id < int(m_targetList.size()); ++id) {
        auto* button = new QRadioButton(m_targetList[id].caption, group);
        m_targets->addButton(button, id);
        grid->addWidget(button, rows > 0 ? id % rows : 0, rows > 0 ? id / rows : 0);
    }
    if (m_targetList.empty())
        grid->addWidget(new QLabel(QStringLiteral("No export target is available"), group), 0, 0);
    // Reports the user's clicks only. Code that checks a button, as selectTarget does, calls
    // targetChosen() itself.
    connect(m_targets, &QButtonGroup::idClicked, this, &TfrmExport::targetChosen);

    m_fileName = new kito::TkitoFilenameEdit(page);
    m_fileName->setObjectName(QStringLiteral("eFileName"));
    m_fileName->SetKind(kito::TkitoDialogKind::sdSave);
    m_fileName->Title = QStringLiteral("Destination file");
    // The edit and its side button sit in one row widget, so updateState can enable or disable the
    // two together.
    m_fileRow = kito::SideButtonRow(m_fileName, page);
    m_encoding = new QComboBox(page);
    m_encoding->setObjectName(QStringLiteral("cbEncoding"));
    m_encoding->addItems(encodings());
    // A change fillEncodings makes is silent: what arrives here is the user's choice.
    connect(m_encoding, &QComboBox::currentTextChanged, this, [this] {
        const shell::ExportFormat* chosen = target(m_targets->checkedId());
        if (!chosen)
            return;
        // Two memories: a code page picked for "dbf" is kept under that name, while one picked for
        // "csv" goes to m_fileEncoding and is offered again for the other targets without a list
        // of their own.
        if (hasOwnCodePages(chosen->name))
            m_encodingChosen.insert(chosen->name, m_encoding->currentText());
        else
            m_fileEncoding = m_encoding->currentText();
    });
    // What a SYLK or DIF file can carry, said before the export starts.
    m_encodingNote = new QLabel(page);
    m_encodingNote->setObjectName(QStringLiteral("lEncodingNote"));
    m_encodingNote->setWordWrap(true);
    m_encodingNote->setVisible(false);
    // The note names the chosen encoding, so it is written anew with each choice.
    connect(m_encoding, &QComboBox::currentTextChanged, this, [this] { showEncodingNote(); });
    m_view = new QCheckBox(QStringLiteral("Open file after export"), page);
    m_view->setObjectName(QStringLiteral("cbView"));
    // A point by default, as other programs read numbers; the locale's mark for a spreadsheet
    // that opens the file in this locale. The choice is kept with the other export settings.
    m_decimalMark = new QComboBox(page);
    m_decimalMark->setObjectName(QStringLiteral("cbDecimalMark"));
    const QChar localeMark = QLocale().decimalPoint().at(0);
    m_decimalMark->addItem(QStringLiteral("\".\" (point)"), QStringLiteral("."));
    // In a locale that writes a point the second entry would repeat the first and is left out. The
    // item's data is the mark itself, which configure() hands to the writer.
    if (localeMark != QLatin1Char('.'))
        m_decimalMark->addItem(QStringLiteral("\"%1\" (the locale's)").arg(localeMark), QString(localeMark));
    {
        const QSettings ini(kito::GetAppIniName(), QSettings::IniFormat);
        // The setting holds the word "locale", not the mark, so it follows a later change of
        // locale. Where the list has a single entry, the last one is the point, and the saved
        // choice still finds a valid index.
        if (ini.value(QStringLiteral("Options/ExportDecimalMark")).toString() == QStringLiteral("locale"))
            m_decimalMark->setCurrentIndex(m_decimalMark->count() - 1);
    }

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Destination file"), m_fileRow);
    form->addRow(QStringLiteral("Encoding"), m_encoding);
    form->addRow(QString(), m_encodingNote);
    form->addRow(QStringLiteral("Decimal mark"), m_decimalMark);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(group);
    layout->addLayout(form);
    layout->addWidget(m_view);
    layout->addStretch();
    return page;
}

QWidget* TfrmExport::buildFormatsPage()
{
    m_formatPages = new QTabWidget(this);
    auto* standard = new QWidget(m_formatPages);
    auto* form = new QFormLayout(standard);
    // The row number is the StandardFormat value, which is how the edits are found again.
    for (int which = 0; which < 6; ++which) {
        m_standard[which] = new QLineEdit(standard);
        form->addRow(QString::fromLatin1(StandardCaptions[which]), m_standard[which]);
    }
    m_formatPages->addTab(standard, QStringLiteral("&Standard"));
    m_userFormats = new QTableWidget(0, 4, m_formatPages);
    m_userFormats->setObjectName(QStringLiteral("sgUserFormats"));
    m_userFormats->setHorizontalHeaderLabels({QStringLiteral("Field name"), QStringLiteral("Field type"),
                                              QStringLiteral("Format"), QStringLiteral("Sample")});
    m_userFormats->horizontalHeader()->setStretchLastSection(true);
    m_userFormats->verticalHeader()->hide();
    // The combo editor is set for this column alone; the table given as parent owns the delegate.
    m_userFormats->setItemDelegateForColumn(UserFormat, new UserFormatDelegate(m_userFormats));
    // CurrentChanged opens the combo as soon as the cell is reached, without a double click or a
    // key.
    m_userFormats->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked
                                   | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    connect(m_userFormats, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // The sample cell raises this signal too. Without the test on the column, writing a sample
        // could lead to writing it again.
        if (item->column() == UserFormat)
            updateSample(item->row());
    });
    m_formatPages->addTab(m_userFormats, QStringLiteral("&User"));
    return m_formatPages;
}

QWidget* TfrmExport::buildCaptionsPage()
{
    m_captions = new QTableWidget(0, 2, this);
    m_captions->setObjectName(QStringLiteral("sgCaptions"));
    m_captions->setHorizontalHeaderLabels({QStringLiteral("Field Name"), QStringLiteral("Column's Caption")});
    m_captions->horizontalHeader()->setStretchLastSection(true);
    m_captions->verticalHeader()->hide();
    m_captions->setContextMenuPolicy(Qt::CustomContextMenu);
    // Made once and owned by the table; the handler below just pops it up.
    auto* menu = new QMenu(m_captions);
    menu->addAction(QStringLiteral("&Save Captions..."), this, [this] {
        const QString file = kito::FileDialog::getSaveFileName(this, QString(), m_title + QStringLiteral("_Captions"),
                                                          QStringLiteral("Text files (*.txt);;All Files (*)"));
        // An empty name means that the user cancelled the file dialog and is no error.
        if (!file.isEmpty() && !saveCaptions(file))
            kito::ShowErrorMsg(QStringLiteral("Cannot write \"%1\"").arg(file));
    });
    menu->addAction(QStringLiteral("&Load Captions..."), this, [this] {
        const QString file = kito::FileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("Text files (*.txt);;All Files (*)"));
        if (!file.isEmpty() && !loadCaptions(file))
            kito::ShowErrorMsg(QStringLiteral("Cannot read \"%1\"").arg(file));
    });
    // A table gives the position relative to its viewport, not to its outer frame, so the viewport
    // must do the mapping or the menu opens beside the mouse.
    connect(m_captions, &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint& at) { menu->popup(m_captions->viewport()->mapToGlobal(at)); });
    return m_captions;
}

const shell::ExportFormat* TfrmExport::target(int id) const
{
    // checkedId() is -1 while no button is checked, and the callers then get a null pointer they
    // must test. The pointer leads into m_targetList and holds as long as that list is not
    // changed.
    return id >= 0 && id < int(m_targetList.size()) ? &m_targetList[id] : nullptr;
}

void TfrmExport::selectTarget(const QString& name)
{
    for (int id = 0; id < int(m_targetList.size()); ++id) {
        // A name that is not in the list leaves the current choice as it is.
        if (m_targetList[id].name == name) {
            m_targets->button(id)->setChecked(true);
            targetChosen();
        }
    }
}

void TfrmExport::SetIdleCaption(const QString& caption)
{
    m_idleCaption = caption.isEmpty() ? QStringLiteral("Export Data") : caption;
    // During an export the title says so. The new caption is kept and appears when setBusy(false)
    // sets the title again.
    if (!m_busy)
        setWindowTitle(m_idleCaption);
}

void TfrmExport::SetDataset(kito::TkitoDataSet* dataset, const QString& title, bool titleNamesFile)
{
    SetSource(ExportSource::Dataset(dataset), title, titleNamesFile);
}

void TfrmExport::SetSource(const ExportSource& source, const QString& title, bool titleNamesFile)
{
    m_source = source;
    m_fieldDefs = source.Fields();
    m_title = title;
    m_fields->ClearItems();
    // One row per field, in the order of m_fieldDefs. A saved captions file relies on that order.
    m_captions->setRowCount(int(m_fieldDefs.size()));
    for (int index = 0; index < m_fieldDefs.size(); ++index) {
        const QString name = m_fieldDefs[index].name;
        // The item carries the field's position in m_fieldDefs along with its name.
        m_fields->AddLeftItem(name, shell::TFieldsAddFrame::FieldImage)->setData(shell::TjxDualList::HomeRole, index);
        m_captions->setItem(index, 0, fixedItem(name));
        // The caption starts as the field name, so a user who changes nothing gets the names as
        // captions.
        m_captions->setItem(index, 1, new QTableWidgetItem(name));
    }
    fillUserFormats();
    m_htmlOptions->setTitle(title);
    // A title made of an object's name may hold "/" or start with dots: the file stays one file.
    if (titleNamesFile && !title.isEmpty())
        m_fileName->setText(shell::SanitizeObjectFileName(title));
    // The file name just set has no extension of the target yet; this adds it and then renews the
    // state of the buttons.
    targetChosen();
}

void TfrmExport::fillUserFormats()
{
    // Inserting cells raises itemChanged, whose handler reads the sample cell. That cell goes in
    // last, so the signal must be silent until the row is whole.
    const QSignalBlocker blocker(m_userFormats);
    m_userFormats->setRowCount(0);
    for (const kito::TkitoFieldDef& field : std::as_const(m_fieldDefs)) {
        const QString kind = kindOf(field.type);
        if (kind.isEmpty())
            continue;
        const int row = m_userFormats->rowCount();
        m_userFormats->insertRow(row);
        m_userFormats->setItem(row, UserFieldName, fixedItem(field.name));
        m_userFormats->setItem(row, UserFieldType, fixedItem(kind));
        m_userFormats->setItem(row, UserFormat, new QTableWidgetItem());
        m_userFormats->setItem(row, UserSample, fixedItem({}));
        updateSample(row);
    }
    // With no number or date among the fields the user table would be empty, and its tab is
    // hidden.
    m_formatPages->setTabVisible(1, m_userFormats->rowCount() > 0);
}

// Shows what a pattern does with an example value. The row's own pattern comes first, then the
// standard one for its kind, then the value with all its digits. Format and sample cells must
// exist when this is called.
void TfrmExport::updateSample(int row)
{
    const QString kind = m_userFormats->item(row, UserFieldType)->text();
    QString format = m_userFormats->item(row, UserFormat)->text();
    const QLocale locale = QLocale::system();
    QString sample;
    // For a float row without a pattern of its own, "which" is FloatFormat. If standardFormat also
    // gives nothing, as for an exact target with an empty box, 1234.567 is shown whole.
    const auto number = [&](int which, double value) {
        const QString pattern = format.isEmpty() ? standardFormat(which, true) : format;
        // An empty pattern writes the value whole.
        return pattern.isEmpty() ? TVExport::ExactNumberText(value)
                                 : FormatFloatPattern(pattern, value, locale);
    };
    if (kind == IntegerKind)
        sample = number(IntegerFormat, 1234);
    else if (kind == FloatKind)
        sample = number(FloatFormat, 1234.567);
    else if (kind == CurrencyKind)
        sample = number(CurrencyFormat, 1234.567);
    else
        sample = FormatDatePattern(format.isEmpty() ? standardFormat(DateFormat, true) : format, QDateTime::currentDateTime(), locale);
    // Setting the sample changes an item of the same table, which would raise itemChanged again.
    const QSignalBlocker blocker(m_userFormats);
    m_userFormats->item(row, UserSample)->setText(sample);
}

bool TfrmExport::loadCaptions(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    // Lines are matched to rows by position, not by field name. A short file leaves the remaining
    // captions untouched, and extra lines are ignored.
    for (int row = 0; row < m_captions->rowCount() && !in.atEnd(); ++row)
        m_captions->item(row, 1)->setText(in.readLine());
    return true;
}

bool TfrmExport::saveCaptions(const QString& fileName) const
{
    // One caption per line in row order, the form loadCaptions reads back.
    QStringList lines;
    for (int row = 0; row < m_captions->rowCount(); ++row)
        lines << m_captions->item(row, 1)->text();
    kito::SafeSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    const QByteArray bytes = (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    // Success needs both a complete write and a commit; a short write returns false before
    // commit() is called.
    return file.write(bytes) == bytes.size() && file.commit();
}

void TfrmExport::targetChosen()
{
    const shell::ExportFormat* chosen = target(m_targets->checkedId());
    if (chosen) {
        // The file dialog of the name box must offer the files of the new target, starting with
        // its first filter.
        m_fileName->Filter = kito::FileFilterOfNameFilters(chosen->fileFilter);
        m_fileName->FilterIndex = 0;
        m_fileName->DefaultExt = chosen->extension;
    }
    // Keeps the name and swaps the ending: "report.csv" becomes "report.html" when HTML is picked.
    // A target without an extension, such as the clipboard, leaves the name for the next choice.
    if (chosen && !chosen->extension.isEmpty() && !m_fileName->text().trimmed().isEmpty())
        m_fileName->setText(withExtension(m_fileName->text(), chosen->extension));
    // dBase files take neither display formats nor captions.
    const bool dbf = chosen && chosen->name == QStringLiteral("dbf");
    // Fixed numbers, in contrast to the option pages below, which are looked up by widget. They
    // match the order of addTab in the constructor.
    m_pages->setTabVisible(2, !dbf);
    m_pages->setTabVisible(3, !dbf);
    const QString name = chosen ? chosen->name : QString();
    m_pages->setTabVisible(m_pages->indexOf(m_htmlOptions), name == QStringLiteral("html"));
    m_pages->setTabVisible(m_pages->indexOf(m_excelOptions), name == QStringLiteral("xls"));
    // Both targets use the same page of options.
    m_pages->setTabVisible(m_pages->indexOf(m_rtfOptions), name == QStringLiteral("doc") || name == QStringLiteral("rtf"));
    m_pages->setTabVisible(m_pages->indexOf(m_xmlOptions), name == QStringLiteral("xml"));
    // fillEncodings blocks the combo's signals, so the note has to be renewed by a call of its own
    // right after it.
    fillEncodings();
    showEncodingNote();
    showFormatDefaults();
    updateState();
}

void TfrmExport::fillEncodings()
{
    const shell::ExportFormat* chosen = target(m_targets->checkedId());
    const QString name = chosen ? chosen->name : QString();
    const bool sylk = name == QStringLiteral("slk");
    const bool readerCodePage = namesNoEncoding(name);
    QStringList offered = name == QStringLiteral("dbf") ? tableCodePages() : readerCodePage ? sylkEncodings() : encodings();
    // TeX reads its input a byte at a time: a LaTeX document is never UTF-16.
    if (name == QStringLiteral("tex"))
        offered.removeIf([](const QString& encoding) { return encoding.startsWith(QLatin1String("UTF-16")); });
    // clear() and addItems() change the current text. Unblocked, the handler would take that for
    // the user's choice and overwrite the remembered encoding.
    const QSignalBlocker blocker(m_encoding);
    m_encoding->clear();
    m_encoding->addItems(offered);
    // A SYLK or DIF file is read in the reader's code page: this system's, unless the user chose
    // another; a dBase table in the code page chosen for it. Those never carry over to another
    // target's file, which takes the encoding the user chose for such files (UTF-8 at first).
    if (m_encodingChosen.contains(name) && offered.contains(m_encodingChosen.value(name)))
        m_encoding->setCurrentText(m_encodingChosen.value(name));
    else if (readerCodePage)
        m_encoding->setCurrentText(systemReaderEncoding(name));
    else if (!hasOwnCodePages(name) && offered.contains(m_fileEncoding))
        m_encoding->setCurrentText(m_fileEncoding);
    // An Excel sheet holds Unicode text; a clipboard text has no bytes of its own.
    const bool fixed = name == QStringLiteral("xls") || (chosen && chosen->extension.isEmpty());
    // The enabled state says more than whether the box can be used: startExport takes a disabled
    // box to mean that no code page is to be set.
    m_encoding->setEnabled(!fixed && !m_busy);
    m_encoding->setToolTip(name == QStringLiteral("xls") ? QStringLiteral("Excel sheets hold Unicode text")
                           : name == QStringLiteral("dbf")
                               ? QStringLiteral("The code page the table is written in and names in its header")
                           : sylk ? QStringLiteral("A SYLK file names no encoding: a spreadsheet reads it in its own system's code page")
                           : readerCodePage ? QStringLiteral("A DIF file names no encoding: a spreadsheet reads it in windows-1252 "
                                                             "unless its import dialog is told another")
                               : QString());
}

void TfrmExport::showEncodingNote()
{
    const shell::ExportFormat* chosen = target(m_targets->checkedId());
    const QString name = chosen ? chosen->name : QString();
    // Shown for the two targets that name no encoding. For the others the old text may remain,
    // since it is hidden.
    m_encodingNote->setVisible(namesNoEncoding(name));
    if (name == QStringLiteral("dif")) {
        m_encodingNote->setText(QStringLiteral("A DIF file names no encoding: a spreadsheet reads it in windows-1252 (LibreOffice "
                                               "Calc, whatever the locale) unless its import dialog is told another, so texts "
                                               "outside ASCII read right only where it reads %1. A character %1 cannot hold is "
                                               "written as \"?\", and the end of the export says how many texts were.")
                                    .arg(m_encoding->currentText()));
        return;
    }
    if (name != QStringLiteral("slk"))
        return;
    m_encodingNote->setText(QStringLiteral("A SYLK file names no encoding: a spreadsheet reads it in the code page of its own "
                                           "system (the locale's on Linux, the ANSI code page on Windows), so texts outside "
                                           "ASCII read right only where that is %1. A character %1 cannot hold is written as "
                                           "\"?\", a CR and other control characters but the tab and the line feed are left "
                                           "out or written as \"?\", and the end of the export says how many texts were.")
                                .arg(m_encoding->currentText()));
}

void TfrmExport::showFormatDefaults()
{
    const shell::ExportFormat* chosen = target(m_targets->checkedId());
    // A writer is made just to ask which style of formats it uses and is dropped at the end of
    // this method. A target without a factory, or a writer that is no TVExport, counts as not
    // exact.
    std::unique_ptr<shell::ExportWriter> probe = chosen && chosen->createWriter ? chosen->createWriter() : nullptr;
    const auto* writer = dynamic_cast<TVExport*>(probe.get());
    const bool exact = writer && writer->Formats().Style() == TFormatStyle::Exact;
    // The chosen target's defaults, not the last one's.
    m_exactFormats = exact;
    for (int which = 0; which < 6; ++which) {
        const QString standsFor = standardFormat(which, false);
        // An exact target has no number pattern to show, so the hint says in words what an empty
        // box does.
        const QString text = exact && standsFor.isEmpty() ? QStringLiteral("every digit") : standsFor;
        m_standard[which]->setPlaceholderText(text);
    }
    // The samples depend on the same defaults and would otherwise still show those of the target
    // before.
    for (int row = 0; row < m_userFormats->rowCount(); ++row)
        updateSample(row);
}

// Gives the pattern in force for one of the six formats: the typed text if there is one, else a
// default. An empty result is a valid answer and means a number written with all its digits.
QString TfrmExport::standardFormat(int which, bool) const
{
    const QString typed = m_standard[which]->text();
    if (!typed.isEmpty())
        return typed;
    // Dates and times: what every writer falls back to, ISO 8601, which reads alike in every
    // locale (the grid's masks would write the day and month in another order than the locale's).
    switch (which) {
    case DateFormat: return IsoDatePattern;
    case TimeFormat: return IsoTimePattern;
    case DateTimeFormat: return IsoDatePattern + QLatin1Char(' ') + IsoTimePattern;
    default: break;
    }
    // Numbers: every digit in files for other programs, the grid's masks in documents.
    if (m_exactFormats)
        return {};
    const model::Options& options = model::GlobalOptions();
    // Currency has no display format of its own here and takes the one for floats.
    return which == IntegerFormat ? options.IntegerDisplayFormat : options.FloatDisplayFormat;
}

void TfrmExport::updateState()
{
    const shell::ExportFormat* chosen = target(m_targets->checkedId());
    // An empty extension marks a target that writes no file, such as the clipboard. It can start
    // without a file name, but has nothing to open afterwards.
    const bool hasFile = chosen && !chosen->extension.isEmpty();
    // A name of blanks alone does not count as a name, although destinationFile() keeps blanks at
    // the ends of a real one.
    const bool canStart = chosen && m_source.IsValid() && (!hasFile || !m_fileName->text().trimmed().isEmpty());
    m_start->setEnabled(!m_busy && canStart);
    m_view->setEnabled(!m_busy && canStart && hasFile);
    m_fileRow->setEnabled(!m_busy && hasFile);
    // startExport looks at this state later and saves the choice of mark only when the box could
    // be used.
    m_decimalMark->setEnabled(!m_busy && chosen
                              && (chosen->name == QStringLiteral("csv") || chosen->name == QStringLiteral("txt")));
}

void TfrmExport::setBusy(bool busy)
{
    // Set first, since fillEncodings() and updateState() below read it to decide what to enable.
    m_busy = busy;
    setWindowTitle(busy ? QStringLiteral("Exporting Data...") : m_idleCaption);
    m_counterCaption->setVisible(busy);
    m_counter->setVisible(busy);
    // With the pages disabled the user cannot change target, file or encoding during the run.
    // finishExport reads these controls again and depends on their being those of the start.
    m_pages->setEnabled(!busy);
    // Brings back the enabled state of the encoding box, which updateState does not handle.
    if (!busy)
        fillEncodings();
    if (busy)
        m_counterTimer->start();
    else
        m_counterTimer->stop();
    updateState();
}

void TfrmExport::rememberFormats() const
{
    model::Options& options = model::GlobalOptions();
    model::AddUniqueText(options.IntegerFormatHistory, m_standard[IntegerFormat]->text());
    model::AddUniqueText(options.FloatFormatHistory, m_standard[FloatFormat]->text());
    // Currency patterns go into the float history, the same list the combo offers for currency
    // rows.
    model::AddUniqueText(options.FloatFormatHistory, m_standard[CurrencyFormat]->text());
    model::AddUniqueText(options.DateTimeFormatHistory, m_standard[DateFormat]->text());
    for (int row = 0; row < m_userFormats->rowCount(); ++row) {
        // The choice of list must match the one in the delegate's createEditor, or a pattern would
        // be remembered where its row does not offer it.
        const QString kind = m_userFormats->item(row, UserFieldType)->text();
        const QString format = m_userFormats->item(row, UserFormat)->text();
        QStringList& history = kind == IntegerKind ? options.IntegerFormatHistory
                             : kind == DateTimeKind ? options.DateTimeFormatHistory
                                                    : options.FloatFormatHistory;
        model::AddUniqueText(history, format);
    }
}

void TfrmExport::configure(TVExport& writer) const
{
    TVFormats& formats = writer.Formats();
    // An empty box keeps the writer's default: every digit for files, the display formats for
    // documents.
    const bool exact = formats.Style() == TFormatStyle::Exact;
    // For an exact writer an untouched box is passed on as empty. For a document the same box is
    // replaced by what standardFormat gives, for example the grid's mask for a float.
    const auto chosen = [&](int which) { return exact ? m_standard[which]->text() : standardFormat(which, false); };
    formats.SetIntegerFormat(chosen(IntegerFormat));
    formats.SetFloatFormat(chosen(FloatFormat));
    formats.SetCurrencyFormat(chosen(CurrencyFormat));
    formats.SetDateFormat(chosen(DateFormat));
    formats.SetTimeFormat(chosen(TimeFormat));
    formats.SetDateTimeFormat(chosen(DateTimeFormat));
    // Rows without a pattern are not listed, so those fields fall to the standard formats set
    // above. An entry reads "PRICE = 0.00".
    writer.UserFormats().clear();
    for (int row = 0; row < m_userFormats->rowCount(); ++row) {
        const QString format = m_userFormats->item(row, UserFormat)->text();
        if (!format.isEmpty())
            writer.UserFormats() << QStringLiteral("%1 = %2").arg(m_userFormats->item(row, UserFieldName)->text(), format);
    }
    writer.Captions().clear();
    // Written for each field, also where the caption still equals the name.
    for (int row = 0; row < m_captions->rowCount(); ++row)
        writer.Captions() << m_captions->item(row, 0)->text() + QLatin1Char('=') + m_captions->item(row, 1)->text();
    // Nothing chosen: the writer takes every visible field that is no BLOB.
    writer.ExportedFields().clear();
    for (const shell::DualListItem& item : m_fields->rightItems())
        writer.ExportedFields() << item.caption;
    writer.SetTitle(m_title);
    // The class of the writer decides which page of options applies, and a writer that matches
    // none keeps its own settings. The decimal mark is read from the item's data, which exists
    // since the point is always in the list.
    if (auto* html = dynamic_cast<TVHTMLExport*>(&writer))
        m_htmlOptions->apply(*html);
    else if (auto* excel = dynamic_cast<TVExcelExport*>(&writer))
        m_excelOptions->apply(*excel);
    else if (auto* rtf = dynamic_cast<TVRTFExport*>(&writer))
        m_rtfOptions->apply(*rtf);
    else if (auto* xml = dynamic_cast<TVXMLExport*>(&writer))
        m_xmlOptions->apply(*xml);
    else if (auto* ascii = dynamic_cast<TVASCIIExport*>(&writer))
        ascii->SetDecimalMark(m_decimalMark->currentData().toString().at(0));
}

// Asks before any work is done whether known losses for large values are acceptable. True means go
// on, and also stands for nothing to ask.
bool TfrmExport::confirmLimits() const
{
    const shell::ExportFormat* chosen = target(m_targets->checkedId());
    if (!chosen)
        return true;
    QStringList blobs;
    // Looks at the chosen fields alone: with an empty choice the writer skips BLOBs, so there is
    // nothing to warn about. The list holds names, hence the search for the field's type by name.
    for (const shell::DualListItem& item : m_fields->rightItems()) {
        for (const kito::TkitoFieldDef& field : m_fieldDefs) {
            if (field.name == item.caption && (field.type == kito::TFieldType::ftBlob || field.type == kito::TFieldType::ftMemo))
                blobs << field.name;
        }
    }
    if (blobs.isEmpty())
        return true;
    if (chosen->name == QStringLiteral("xls"))
        return kito::AskYesNo(QStringLiteral("A cell of an Excel sheet holds at most %1 characters: a longer value of %2 "
                                             "is cut to that length (binary values are written in hexadecimal, two "
                                             "characters a byte), and the export counts the values cut.\r\nExport anyway?")
                                  .arg(TVExcelExport::MaxCellCharacters)
                                  .arg(blobs.join(QStringLiteral(", "))));
    // These formats keep a value on its line.
    if (chosen->name == QStringLiteral("txt") || chosen->name == QStringLiteral("dif"))
        return kito::AskYesNo(QStringLiteral("A %1 keeps each value on one line: line breaks inside the values of %2 are "
                                             "written as blanks.\r\nExport anyway?")
                                  .arg(chosen->caption, blobs.join(QStringLiteral(", "))));
    return true;
}

// Collects the names this export would write and returns those that exist. The writer must be
// configured and have its file name by now, because the page and style sheet names come from its
// settings.
QStringList TfrmExport::replacedFiles(const shell::ExportWriter& writer) const
{
    QStringList written;
    if (const auto* html = dynamic_cast<const TVHTMLExport*>(&writer)) {
        written << html->FileName();
        // A split export: its pages, as far as they already exist.
        for (int page = 1; html->MaxRecords() > 0 && page <= 100000; ++page) {
            if (!QFileInfo::exists(kito::ReplacedFileOf(html->PageFileName(page))))
                break;
            written << html->PageFileName(page);
        }
        if (html->UsingCSS() == TUsingCSS::usExternal)
            written << html->EffectiveCSSFileName();
    } else if (dynamic_cast<const TVDBFExport*>(&writer)) {
        // The memo file is listed beside the table whether or not the chosen fields need one.
        written << destinationFile() << TVDBFExport::MemoFileName(destinationFile());
    } else {
        written << destinationFile();
    }
    QStringList replaced;
    for (const QString& file : std::as_const(written)) {
        // A name that comes up twice is asked about once.
        if (!replaced.contains(file) && QFileInfo(kito::ReplacedFileOf(file)).isFile())
            replaced << file;
    }
    return replaced;
}

// The order matters: questions about the data first, then the configured writer, then the question
// about existing files that depends on it, and last the run. Each early return leaves the dialog
// idle with no writer behind.
void TfrmExport::startExport()
{
    const shell::ExportFormat* chosen = target(m_targets->checkedId());
    // The button is disabled in most of these cases; the test also covers calls that do not come
    // from it, and a target without a factory.
    if (m_busy || !chosen || !m_source.IsValid() || !chosen->createWriter)
        return;
    if (!confirmLimits())
        return;
    QStringList chosenFields;
    for (const shell::DualListItem& item : m_fields->rightItems())
        chosenFields << item.caption;
    try {
        m_writer = chosen->createWriter();
        if (auto* writer = dynamic_cast<TVExport*>(m_writer.get()))
            configure(*writer);
        // A target without a file gets its own name in place of a path.
        m_writer->SetFileName(chosen->extension.isEmpty() ? chosen->name : destinationFile());
        const QString encoding = m_encoding->isEnabled() ? m_encoding->currentText() : QString();
        // An empty code page stands for two cases, UTF-8 chosen and an encoding box that is
        // disabled for this target.
        m_writer->SetCodePage(encoding == QStringLiteral("UTF-8") ? QString() : encoding);
    } catch (const std::exception& error) {
        m_writer.reset();
        kito::ShowErrorMsg(QString::fromUtf8(error.what()));
        return;
    }
    // Every existing file the export replaces (a style sheet, the pages of a split export, a
    // memo file as well as the file named) is replaced only when the user says so, as every
    // other save asks.
    if (!chosen->extension.isEmpty()) {
        const QStringList replaced = replacedFiles(*m_writer);
        const bool agreed = replaced.isEmpty()
                            || kito::AskYesNo(replaced.size() == 1
                                                  ? QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(replaced.first())
                                                  : QStringLiteral("These files already exist:\n%1\nDo you want to replace them?")
                                                        .arg(replaced.join(QLatin1Char('\n'))));
        if (!agreed) {
            // A refusal drops the writer again, so a new start builds one from the settings of
            // that moment.
            m_writer.reset();
            return;
        }
    }
    // Comes after the last question, so an export that was called off leaves no trace in the
    // histories or the settings.
    rememberFormats();
    if (m_decimalMark->isEnabled()) {
        QSettings ini(kito::GetAppIniName(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Options/ExportDecimalMark"),
                     m_decimalMark->currentIndex() > 0 ? QStringLiteral("locale") : QStringLiteral("point"));
    }
    try {
        m_run = m_source.MakeRun(chosenFields);
        // A text table and a DIF file are read once for widths or a count and once for writing.
        m_run->SetRewindable(readsTwice(chosen->name));
    } catch (const std::exception& error) {
        // Both are freed because either may have been set before the failure.
        m_writer.reset();
        m_run.reset();
        kito::ShowErrorMsg(QString::fromUtf8(error.what()));
        return;
    }
    // Reset before the timer starts, or it would show the numbers of the last export for a moment.
    m_records = 0;
    m_fetched = 0;
    // Raw pointers for the callbacks. They stay good because the run is freed first and waits for
    // its thread, and the writer goes after it.
    shell::ExportWriter* writer = m_writer.get();
    ExportRun* run = m_run.get();
    if (auto* exporter = dynamic_cast<TVExport*>(writer)) {
        // These run on the export's thread; Stop is asked there too.
        exporter->OnRecordExported = [this, writer, run](qint64) {
            ++m_records;
            // The hold is waited out before the stop is looked at: a user who answers Yes during
            // the pause stops the export at this record, not at the next.
            run->WaitWhileHeld();
            if (run->StopRequested())
                writer->Stop();
        };
        if (auto* ascii = dynamic_cast<TVASCIIExport*>(writer)) {
            // A text writer's first pass exports nothing, so without this second callback neither
            // a pause nor a stop would work while it reads.
            ascii->OnRecordFetched = [this, writer, run](qint64 record) {
                m_fetched = record;
                run->WaitWhileHeld();
                if (run->StopRequested())
                    writer->Stop();
            };
        }
    }
    // The dialog is the receiver, so the report comes in its thread. tellEnd puts it off while the
    // question about aborting is open; otherwise the run and writer would vanish under that
    // question.
    connect(run, &ExportRun::Finished, this, [this](bool stopped, const QString& error) {
        m_hold.tellEnd([this, stopped, error] { finishExport(m_records.load(), stopped, error); });
    });
    // Must precede Start, so that an end that comes very soon finds the busy state it is to leave.
    setBusy(true);
    // Runs on the export's thread. The data set is lent for the time of Execute and taken back
    // from the writer afterwards, since it belongs to the run.
    run->Start([writer](kito::TkitoDataSet& dataset) {
        writer->SetDataset(&dataset);
        writer->Execute();
        writer->SetDataset(nullptr);
    });
}

// Collects the losses as notes, frees run and writer, and then tells the user one of three things:
// an error, a stop or a success. Whatever is needed from the writer has to be read before it is
// freed.
void TfrmExport::finishExport(qint64 records, bool stopped, const QString& error)
{
    const QString fileName = destinationFile();
    const shell::ExportFormat* chosen = target(m_targets->checkedId());
    const bool hasFile = chosen && !chosen->extension.isEmpty();
    QStringList notes;
    if (const auto* excel = dynamic_cast<const TVExcelExport*>(m_writer.get())) {
        // MaxRow is the last row counted from 0, so the number of rows in the message is one more;
        // the same goes for the columns.
        if (excel->RowsLeftOut() > 0)
            notes << CountedText(excel->RowsLeftOut(), QStringLiteral("record lies beyond the %1 rows of a sheet and was left out."),
                                 QStringLiteral("records lie beyond the %1 rows of a sheet and were left out."))
                         .arg(TVExcelExport::MaxRow + 1);
        if (excel->ColumnsLeftOut() > 0)
            notes << CountedText(excel->ColumnsLeftOut(), QStringLiteral("field lies beyond the %1 columns of a sheet and was left out."),
                                 QStringLiteral("fields lie beyond the %1 columns of a sheet and were left out."))
                         .arg(TVExcelExport::MaxColumn + 1);
        if (excel->ValuesCut() > 0)
            notes << CountedText(excel->ValuesCut(), QStringLiteral("value was longer than the %1 characters of a cell and was cut."),
                                 QStringLiteral("values were longer than the %1 characters of a cell and were cut."))
                         .arg(TVExcelExport::MaxCellCharacters);
    }
    // The counts are independent of one another, so one export can add several of these notes.
    if (const auto* ascii = dynamic_cast<const TVASCIIExport*>(m_writer.get())) {
        if (ascii->LineBreaksJoined() > 0)
            notes << CountedText(ascii->LineBreaksJoined(), QStringLiteral("value held line breaks"),
                                 QStringLiteral("values held line breaks"))
                         + QStringLiteral(", which a %1 keeps on one line: the line breaks were written as blanks.")
                               .arg(chosen ? chosen->caption : QString());
        if (ascii->TabsWrittenAsBlanks() > 0)
            notes << CountedText(ascii->TabsWrittenAsBlanks(), QStringLiteral("value held tabs"), QStringLiteral("values held tabs"))
                         + QStringLiteral(", which a reader widens to its own tab stops: the tabs were written as blanks.");
        if (ascii->EdgeBlanksLost() > 0)
            notes << CountedText(ascii->EdgeBlanksLost(), QStringLiteral("value begins or ends with blanks"),
                                 QStringLiteral("values begin or end with blanks"))
                         + QStringLiteral(", which a reader of the text table cannot tell from the padding of its column.");
        // SYLK and DIF lose different things, and the wording follows the type. The encoding box
        // still shows the code page used, as it was locked during the run.
        if (ascii->ValuesNotExact() > 0)
            notes << CountedText(ascii->ValuesNotExact(), QStringLiteral("text could not be written as it stands"),
                                 QStringLiteral("texts could not be written as they stand"))
                         + (ascii->ExportType() == TASCIIExportType::etDIF
                                ? QStringLiteral(" in the DIF file's %1: characters the code page lacks were written as \"?\".")
                                : QStringLiteral(" in the SYLK file's %1: characters the code page lacks were written as \"?\", "
                                                 "CRs and control characters left out or written as \"?\"."))
                               .arg(m_encoding->currentText());
    }
    if (const auto* writer = dynamic_cast<const TVExport*>(m_writer.get()); writer && writer->AlteredValues() > 0)
        notes << CountedText(writer->AlteredValues(), QStringLiteral("value"), QStringLiteral("values"))
                     + QStringLiteral(" of %1 %2 %3.")
                           .arg(writer->AlteredFields().join(QStringLiteral(", ")),
                                writer->AlteredValues() == 1 ? QStringLiteral("holds") : QStringLiteral("hold"),
                                writer->AlteredValuesText());
    if (const auto* writer = dynamic_cast<const TVExport*>(m_writer.get())) {
        // The findings name the fields as well as the number of values, so the user knows where to
        // look.
        if (const TVExport::NotedValues& nulls = writer->NullsWrittenEmpty(); nulls.count > 0)
            notes << CountedText(nulls.count, QStringLiteral("value"), QStringLiteral("values"))
                         + QStringLiteral(" of %1 %2 NULL, which the document shows as an empty cell, as it shows an empty text.")
                               .arg(nulls.fields.join(QStringLiteral(", ")), nulls.count == 1 ? QStringLiteral("is") : QStringLiteral("are"));
        if (const TVExport::NotedValues& ends = writer->LineEndsUnified(); ends.count > 0)
            notes << CountedText(ends.count, QStringLiteral("value"), QStringLiteral("values"))
                         + QStringLiteral(" of %1 %2 line ends CR LF or CR, which the document writes as its one line break, "
                                          "as it writes LF.")
                               .arg(ends.fields.join(QStringLiteral(", ")), ends.count == 1 ? QStringLiteral("holds") : QStringLiteral("hold"));
        if (const TVExport::NotedValues& breaks = writer->LineBreaksAsBlanks(); breaks.count > 0)
            notes << CountedText(breaks.count, QStringLiteral("value"), QStringLiteral("values"))
                         + QStringLiteral(" of %1 %2 line breaks, which a cell of this document cannot hold: they were written as blanks.")
                               .arg(breaks.fields.join(QStringLiteral(", ")), breaks.count == 1 ? QStringLiteral("holds") : QStringLiteral("hold"));
        // Told because nobody was asked: with no fields chosen the writer skips BLOBs on its own.
        if (!writer->BlobFieldsLeftOut().isEmpty())
            notes << QStringLiteral("BLOB fields are exported only when chosen in the list of fields: %1 %2 left out.")
                         .arg(writer->BlobFieldsLeftOut().join(QStringLiteral(", ")),
                              writer->BlobFieldsLeftOut().size() == 1 ? QStringLiteral("was") : QStringLiteral("were"));
    }
    if (const auto* writer = dynamic_cast<const TVExport*>(m_writer.get()); writer && writer->ShortenedValues() > 0)
        notes << CountedText(writer->ShortenedValues(), QStringLiteral("value holds more than its pattern shows"),
                             QStringLiteral("values hold more than their patterns show"))
                     + QStringLiteral(", and the file keeps only what is shown: %1.").arg(writer->ShortenedFields().join(QStringLiteral(", ")));
    if (const auto* writer = dynamic_cast<const TVExport*>(m_writer.get()); writer && !writer->UnreadableTextFields().isEmpty())
        notes << QStringLiteral("Texts of character set NONE in %1 hold bytes that the connection's character set cannot "
                                "read: they were written as they read, with replacement characters (U+FFFD). An INSERT "
                                "script keeps such bytes as they are.")
                     .arg(writer->UnreadableTextFields().join(QStringLiteral(", ")));
    // Needed just when such numbers were really written and the mark differs from this locale's: a
    // point where the locale writes a comma gives the note, a point in an English locale does not.
    if (const auto* ascii = dynamic_cast<const TVASCIIExport*>(m_writer.get()); ascii && ascii->WroteWholeDecimals()) {
        const QLocale locale;
        const QChar mark = ascii->DecimalMark();
        if (mark != locale.decimalPoint().at(0))
            notes << QStringLiteral("Numbers are written with the decimal mark \"%1\", where this locale writes \"%2\": "
                                    "open the file as written in %3 (in a spreadsheet's import, its language), or a "
                                    "program in this locale reads such numbers as other numbers or as texts.")
                         .arg(mark)
                         .arg(locale.decimalPoint())
                         .arg(mark == QLatin1Char('.') ? QStringLiteral("English (USA)")
                                                       : QStringLiteral("a language whose decimal mark is \"%1\"").arg(mark));
    }
    // A writer can have stopped even if the run does not say so. The flag is copied here because
    // the writer is freed a few steps further on.
    const bool writerStopped = dynamic_cast<const TVExport*>(m_writer.get())
                                   && static_cast<const TVExport*>(m_writer.get())->Stopped();
    // The run goes before the writer, since its thread may still use the writer until the run has
    // ended.
    m_run.reset();
    m_writer.reset();
    setBusy(false);
    m_counter->setText(QString::number(records));
    if (!error.isEmpty()) {
        // -1 tells listeners of a failure. The signal goes out before the message, which waits for
        // the user.
        emit exportFinished(-1);
        kito::ShowErrorMsg(error + (hasFile ? QStringLiteral("\r\nNo file was written.") : QString()));
        return;
    }
    emit exportFinished(records);
    // Either side may have noticed the stop, and both lead to the same message.
    if (stopped || writerStopped) {
        const QString done = CountedText(records, QStringLiteral("record"), QStringLiteral("records"));
        kito::ShowInfoMsg(hasFile ? QStringLiteral("The export was stopped after %1; no file was written.").arg(done)
                                  : QStringLiteral("The export was stopped after %1.").arg(done));
        return;
    }
    QString text = CountedText(records, QStringLiteral("record is exported!"), QStringLiteral("records are exported!"));
    for (const QString& note : std::as_const(notes))
        text += QStringLiteral("\r\n") + note;
    // A file that does not hold every value as it stands is no plain success.
    if (notes.isEmpty())
        kito::ShowInfoMsg(text);
    else
        kito::KtMessageDlg(text, kito::MsgDlgType::Warning, kito::MsgDlgBtn::OK);
    // Reached after a complete export alone, since errors and stops have returned above. The notes
    // do not prevent opening.
    if (m_view->isChecked() && hasFile)
        QDesktopServices::openUrl(QUrl::fromLocalFile(kito::FileNamedBy(fileName)));
}

QString TfrmExport::destinationFile() const
{
    // A bare name (the title at first) goes to the home folder, not wherever the program started.
    // Blanks at the ends of the name belong to it, as they do for the system.
    const QString name = m_fileName->text();
    // "orders.csv" becomes a file in the home folder, and an absolute path is used as typed. The
    // writer, the question about existing files and the messages take the name from here.
    return QFileInfo(name).isRelative() ? QDir::home().filePath(name) : name;
}

// Closes the idle dialog, or asks whether to abort a running export. The cancel button, reject()
// and closeEvent() come together here.
void TfrmExport::cancelClicked()
{
    if (!m_busy) {
        QDialog::reject();
        return;
    }
    // A question is already open, or the run is gone: a second click must not ask again.
    if (m_hold.held() || !m_run)
        return;
    // The run and the writer stay while the question is open: their end waits for the answer.
    m_hold.hold();
    // The message box runs its own event loop, and other code may free the run meanwhile, so m_run
    // is tested again after the answer.
    if (kito::AskYesNo(QStringLiteral("Abort export?")) && m_run)
        m_run->Stop();
    // Delivers the end of an export that finished while the question was open.
    m_hold.release();
}

// Runs until its writer returns; the report of that end may still wait for an answer.
bool TfrmExport::stillRuns() const
{
    return m_busy && m_run && m_run->IsRunning();
}

QString TfrmExport::runningWork() const
{
    // An empty text means that nothing runs; stopForClose relies on that.
    if (!m_busy)
        return {};
    const shell::ExportFormat* chosen = target(m_targets->checkedId());
    return chosen && !chosen->extension.isEmpty() ? QStringLiteral("The export to \"%1\"").arg(destinationFile())
                                                  : QStringLiteral("The export of \"%1\"").arg(m_title);
}

// Pauses or resumes the export. The writer notices it at its next record, in the callbacks set by
// startExport.
void TfrmExport::holdRun(bool held)
{
    if (!m_run)
        return;
    if (held)
        m_run->Hold();
    else
        m_run->Release();
}

void TfrmExport::holdForQuestion(bool held)
{
    m_hold.holdForQuestion(held);
}

// Ends a running export without a question and returns a sentence about it, or an empty text if
// none was running. It shows no message and emits no exportFinished; the caller gets the outcome
// from the text.
QString TfrmExport::stopForClose()
{
    const QString work = runningWork();
    if (work.isEmpty() || !m_run)
        return {};
    m_run->Stop();
    // Waits for the writer: a stopped one leaves no file.
    m_run.reset();
    // Asked after the run has been waited for and before the writer is freed. A writer that does
    // not call itself stopped was done before the stop reached it, and its file stands. A writer
    // of another class cannot tell and is reported as stopped.
    const auto* exporter = dynamic_cast<const TVExport*>(m_writer.get());
    const bool ended = exporter && !exporter->Stopped();
    m_writer.reset();
    setBusy(false);
    const QString done = CountedText(m_records.load(), QStringLiteral("record"), QStringLiteral("records"));
    return ended ? QStringLiteral("%1 had ended: %2 written.").arg(work, done)
                 : QStringLiteral("%1 was stopped after %2; nothing was written.").arg(work, done);
}

void TfrmExport::reject()
{
    // Escape arrives here, so it asks first while an export runs. No loop arises, because
    // cancelClicked calls the base class directly.
    cancelClicked();
}

void TfrmExport::closeEvent(QCloseEvent* event)
{
    if (m_busy) {
        // The window stays open even if the user agrees to abort: the run still has to end and
        // report to this dialog.
        event->ignore();
        cancelClicked();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace data
