#pragma once
// The Export Data wizard: the target (every registered export target), the file and its
// encoding, the fields, the display formats, per-field formats and column captions; Start runs
// the target's writer over a copy of the dataset on a worker thread, with a live record count
// and Cancel, and reports the records written. The HTML, Excel, RTF and XML writers have an
// options page each, shown for their targets only. Targets without a file (the clipboard) run on
// the UI thread, where the clipboard lives. The dataset is not owned; it is read at Start.
#include "shell/ExportFormatRegistry.h"

#include <QDialog>
#include <QPointer>
#include <atomic>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QThread;
class QTimer;

namespace kito {
class TkitoDataSet;
class TkitoMemoryDataSet;
} // namespace kito

namespace shell {
class TjxDualList;
}

namespace data {

class ExcelOptionsPage;
class HtmlOptionsPage;
class RtfOptionsPage;
class SaveFileEdit;
class XmlOptionsPage;
class TVExport;

class TfrmExport : public QDialog {
    Q_OBJECT
public:
    explicit TfrmExport(QWidget* parent = nullptr);
    ~TfrmExport() override;

    // Binds the dataset (lists its fields, fills the captions and user formats) and the title,
    // which names the file ("title.xls" at first) unless `titleNamesFile` is false.
    void SetDataset(kito::TkitoDataSet* dataset, const QString& title, bool titleNamesFile = true);
    // The idle caption ("Export Data" when empty).
    void SetIdleCaption(const QString& caption);

    // The controls, for tests and the entry routines.
    QButtonGroup* rgExpType() const { return m_targets; }
    QLineEdit* eFileName() const { return m_fileName; }
    QComboBox* cbEncoding() const { return m_encoding; }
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
    // The registered target of a radio button id (ids follow the list order).
    const shell::ExportFormat* target(int id) const;
    void selectTarget(const QString& name);

    // Loads captions, one a line, into the caption column from the first row on.
    bool loadCaptions(const QString& fileName);
    bool saveCaptions(const QString& fileName) const;

    // Runs the export; the result box and the end come when it is done.
    void startExport();
    // Asks "Abort export?" while busy; on yes the writer stops after its record.
    void cancelClicked();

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
    void setBusy(bool busy);
    void finishExport(qint64 records, const QString& error);
    void rememberFormats() const;
    // The file the export writes: the name as typed, a relative one in the home folder.
    QString destinationFile() const;

    QPointer<kito::TkitoDataSet> m_dataset;
    QString m_title;
    QString m_idleCaption = QStringLiteral("Export Data");
    std::vector<shell::ExportFormat> m_targetList;

    QTabWidget* m_pages = nullptr;
    QButtonGroup* m_targets = nullptr;
    SaveFileEdit* m_fileEdit = nullptr;
    QLineEdit* m_fileName = nullptr;
    QComboBox* m_encoding = nullptr;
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
    std::unique_ptr<kito::TkitoMemoryDataSet> m_copy;
    std::unique_ptr<shell::ExportWriter> m_writer;
    QThread* m_worker = nullptr;
    std::atomic<qint64> m_records{0};
    std::atomic<bool> m_stopRequested{false};
    QString m_workerError;
};

} // namespace data
