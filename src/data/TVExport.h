#pragma once
// The base of the export writers: the dataset and the output, which fields are exported under
// which captions, how a field's value becomes text (display formats by kind, per-field user
// formats, with the locale of the formats), the title, header and footer lines, the events, and
// the stop request. A writer is configured, then Execute writes the whole dataset; a Stop made
// from an event during Execute ends the file with a well-formed trailer. Failures throw
// ExportError (or the dataset's error); a stopped export is no failure. One thread.
#include "TVFormats.h"

#include "kito/TkitoDataSet.h"
#include "shell/ExportFormatRegistry.h"

#include <QHash>
#include <QIODevice>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <functional>

namespace data {

class TVExportStream;

// Column widths and alignments of the writers, by dataset field.
using TIntegerList = QList<qint32>;

class TVExport : public shell::ExportWriter {
public:
    TVExport();
    ~TVExport() override;
    TVExport(const TVExport&) = delete;
    TVExport& operator=(const TVExport&) = delete;

    kito::TkitoDataSet* Dataset() const { return m_dataset.data(); }
    void SetDataset(kito::TkitoDataSet* dataset) override { m_dataset = dataset; }
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString& fileName) override { m_fileName = fileName; }
    // Writes to this open device instead of creating FileName (which then only names it).
    void SetOutputDevice(QIODevice* device) { m_device = device; }
    // The encoding of the output; empty is UTF-8.
    QString CodePage() const { return m_codePage; }
    void SetCodePage(const QString& codePage) override { m_codePage = codePage; }

    QString Title() const { return m_title; }
    void SetTitle(const QString& title) { m_title = title; }
    TVFormats& Formats() { return m_formats; }
    QStringList& UserFormats() { return m_userFormats; }
    QStringList& Header() { return m_header; }
    QStringList& Footer() { return m_footer; }
    QStringList& Captions() { return m_captions; }
    QStringList& ExportedFields() { return m_exportedFields; }
    bool ShowFile() const { return m_showFile; }
    void SetShowFile(bool show) { m_showFile = show; }
    bool GoToFirstRecord() const { return m_goToFirstRecord; }
    void SetGoToFirstRecord(bool go) { m_goToFirstRecord = go; }
    bool ColHeaders() const { return m_colHeaders; }
    void SetColHeaders(bool headers) { m_colHeaders = headers; }

    // What the dataset's owner shows of its fields: a display label and whether the field is
    // visible (all are, unless hidden here).
    void SetFieldLabel(const QString& fieldName, const QString& label);
    void SetFieldVisible(const QString& fieldName, bool visible);
    QString DisplayName(const kito::TkitoField& field) const;
    bool FieldVisible(const kito::TkitoField& field) const;

    std::function<void()> OnBeginExport;
    std::function<void(qint64 recordNumber)> OnRecordExported;
    std::function<void()> OnEndExport;
    std::function<void()> OnStopExport;
    std::function<void(const kito::TkitoField& field, QString& text)> OnGetExportText;
    // Opens the finished file with the desktop's program for it (set by the window layer);
    // ShowFile without an opener does nothing more.
    std::function<void(const QString& fileName)> OpenFile;

    // Runs the export; true when it ran to its end or was stopped.
    bool Execute() override;
    void Stop() override { m_stopRequested = true; }
    bool IsFieldExported(const kito::TkitoField& field) const;
    // The caption of the dataset field with that index, after Execute built the list.
    QString Caption(int fieldIndex) const { return m_captionList.value(fieldIndex); }
    const QStringList& CaptionList() const { return m_captionList; }

    // The display text of a field of the current record.
    virtual void FormatFieldText(const kito::TkitoField& field, QString& text) const;

protected:
    virtual void AbortExport();
    virtual void EscapeText(const QString& text, QString& result) const { result = text; }
    virtual void ShowResult();

    std::unique_ptr<TVExportStream> OpenOutput() const;
    void BuildCaptions();
    // The exported fields in dataset order.
    QList<kito::TkitoField*> ExportedFieldList() const;
    bool StopRequested() const { return m_stopRequested; }
    void ClearStop() { m_stopRequested = false; }
    void RaiseRecordExported(qint64 recordNumber) const;
    QString ApplyExportText(const kito::TkitoField& field, QString text) const;

private:
    QString userFormat(const kito::TkitoField& field) const;

    QPointer<kito::TkitoDataSet> m_dataset;
    QString m_fileName;
    QPointer<QIODevice> m_device;
    QString m_codePage;
    QString m_title;
    TVFormats m_formats;
    QStringList m_userFormats;
    QStringList m_header;
    QStringList m_footer;
    QStringList m_captions;
    QStringList m_exportedFields;
    bool m_showFile = false;
    bool m_goToFirstRecord = true;
    bool m_colHeaders = true;
    QHash<QString, QString> m_labels;   // by upper-case field name
    QSet<QString> m_hidden;             // upper-case field names
    QStringList m_captionList;
    bool m_stopRequested = false;
};

} // namespace data
