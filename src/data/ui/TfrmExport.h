#pragma once
// The Export Data wizard: the target (every registered export target), the file and its
// encoding, the fields, the display formats, per-field formats and column captions; Start runs
// the target's writer on a thread of its own over the source's rows (a grid's query read again
// to its end, or a dataset at hand), with a live record count and Cancel, and reports the
// records written. The window stays usable meanwhile, and the grid behind it too. The HTML,
// Excel, RTF and XML writers have an options page each, shown for their targets only.
//
// Files for other programs (CSV, text, DIF, SYLK, XML, dBase, Excel, the clipboard) keep every
// value whole unless the user types a format of their own; documents (HTML, RTF, LaTeX) use the
// program's display formats. The format boxes show the default they stand for while empty.
#include "data/ExportSource.h"
#include "shell/ExportFormatRegistry.h"

#include "shell/ui/WindowWork.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <atomic>
#include <memory>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTimer;

namespace kito {
class TkitoDataSet;
class TkitoFilenameEdit;
class TkitoMemoryDataSet;
} // namespace kito

namespace shell {
class TjxDualList;
}

namespace data {

class ExcelOptionsPage;
class ExportRun;
class HtmlOptionsPage;
class RtfOptionsPage;
class XmlOptionsPage;
class TVExport;

class TfrmExport : public QDialog, public shell::WindowWork {
    Q_OBJECT
public:
    explicit TfrmExport(QWidget* parent = nullptr);
    ~TfrmExport() override;

    // Binds the source (lists its fields, fills the captions and user formats) and the title,
    // which names the file ("title.xls" at first) unless `titleNamesFile` is false.
    void SetSource(const ExportSource& source, const QString& title, bool titleNamesFile = true);
    // The same over a dataset that must outlive the dialog.
    void SetDataset(kito::TkitoDataSet* dataset, const QString& title, bool titleNamesFile = true);
    // The idle caption ("Export Data" when empty).
    void SetIdleCaption(const QString& caption);

    // The controls, for tests and the entry routines.
    QButtonGroup* rgExpType() const { return m_targets; }
    QLineEdit* eFileName() const;
    QComboBox* cbEncoding() const { return m_encoding; }
    // The decimal mark of a CSV or text table's numbers: "." or the locale's; kept between runs.
    QComboBox* cbDecimalMark() const { return m_decimalMark; }
    QCheckBox* cbView() const { return m_view; }
    shell::TjxDualList* frFields() const { return m_fields; }
    QTabWidget* Pages() const { return m_pages; }
    QTabWidget* FormatPages() const { return m_formatPages; }
    QTableWidget* sgUserFormats() const { return m_userFormats; }
    QTableWidget* sgCaptions() const { return m_captions; }
    QLineEdit* standardFormat(int which) const { return m_standard[which]; }
    QPushButton* btStart() const { return m_start; }
    QPushButton* btCancel() const { return m_cancel; }
    QLabel* counterLabel() const { return m_counter; }
    HtmlOptionsPage* htmlOptions() const { return m_htmlOptions; }
    ExcelOptionsPage* excelOptions() const { return m_excelOptions; }
    RtfOptionsPage* rtfOptions() const { return m_rtfOptions; }
    XmlOptionsPage* xmlOptions() const { return m_xmlOptions; }
    bool busy() const { return m_busy; }
    ExportRun* run() const { return m_run.get(); }
    // The registered target of a radio button id (ids follow the list order).
    const shell::ExportFormat* target(int id) const;
    void selectTarget(const QString& name);

    // Loads captions, one a line, into the caption column from the first row on.
    bool loadCaptions(const QString& fileName);
    bool saveCaptions(const QString& fileName) const;

    // Runs the export; the result box and the end come when it is done.
    void startExport();
    // Asks "Abort export?" while busy, the writer waiting at its next record meanwhile; on yes
    // it stops there, on no it goes on.
    void cancelClicked();
    // Records written by the export running or last run.
    qint64 recordsWritten() const { return m_records.load(); }
    // The window the wizard belongs to closes while it exports.
    QString runningWork() const override;
    bool stillRuns() const override;
    QString stopForClose() override;
    void holdForQuestion(bool held) override;

signals:
    // An export ended (written records, or -1 when it failed).
    void exportFinished(qint64 records);

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QWidget* buildTypePage();
    QWidget* buildFormatsPage();
    QWidget* buildCaptionsPage();
    void targetChosen();
    void updateState();
    void fillUserFormats();
    void updateSample(int row);
    void configure(TVExport& writer) const;
    void fillEncodings();
    void showEncodingNote();
    void showFormatDefaults();
    // The standard format a row of the User grid starts from: the edit's text, or what it stands for.
    QString standardFormat(int which, bool forSample) const;
    // Asks before an export that cannot hold every value chosen; false to go back.
    bool confirmLimits() const;
    void setBusy(bool busy);
    void finishExport(qint64 records, bool stopped, const QString& error);
    void rememberFormats() const;
    // The file the export writes: the name as typed, a relative one in the home folder.
    QString destinationFile() const;
    // The existing files that an export by `writer` would replace, as the writer names them.
    QStringList replacedFiles(const shell::ExportWriter& writer) const;

    ExportSource m_source;
    QList<kito::TkitoFieldDef> m_fieldDefs;
    QString m_title;
    QString m_idleCaption = QStringLiteral("Export Data");
    std::vector<shell::ExportFormat> m_targetList;

    QTabWidget* m_pages = nullptr;
    QButtonGroup* m_targets = nullptr;
    // The destination file's box and the row that holds it with its button.
    kito::TkitoFilenameEdit* m_fileName = nullptr;
    QWidget* m_fileRow = nullptr;
    QComboBox* m_encoding = nullptr;
    QComboBox* m_decimalMark = nullptr;
    QCheckBox* m_view = nullptr;
    shell::TjxDualList* m_fields = nullptr;
    QTabWidget* m_formatPages = nullptr;
    QLineEdit* m_standard[6] = {};
    QTableWidget* m_userFormats = nullptr;
    QTableWidget* m_captions = nullptr;
    HtmlOptionsPage* m_htmlOptions = nullptr;
    ExcelOptionsPage* m_excelOptions = nullptr;
    RtfOptionsPage* m_rtfOptions = nullptr;
    XmlOptionsPage* m_xmlOptions = nullptr;
    QLabel* m_counterCaption = nullptr;
    QLabel* m_counter = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_cancel = nullptr;
    QTimer* m_counterTimer = nullptr;

    bool m_busy = false;
    bool m_exactFormats = false;
    QHash<QString, QString> m_encodingChosen; // what the user picked for SYLK, DIF and dBase, by target
    QString m_fileEncoding = QStringLiteral("UTF-8"); // what the user picked for the other files
    QLabel* m_encodingNote = nullptr;
    std::unique_ptr<shell::ExportWriter> m_writer;
    std::unique_ptr<ExportRun> m_run;
    std::atomic<qint64> m_records{0};
    std::atomic<qint64> m_fetched{0};
    // Held while "Abort export?" or another question about the export stands; an end that
    // comes meanwhile is shown once they are answered.
    shell::QuestionHold m_hold{[this](bool held) { holdRun(held); }};
    void holdRun(bool held);
};

} // namespace data
