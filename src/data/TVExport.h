#pragma once
// The base of the export writers: the dataset and the output, which fields are exported under
// which captions, how a field's value becomes text (display formats by kind, per-field user
// formats, with the locale of the formats), the title, header and footer lines, the events, and
// the stop request. A writer is configured, then Execute writes the whole dataset; a Stop made
// from an event during Execute ends the file with a well-formed trailer. Failures throw
// ExportError (or the dataset's error); a stopped export is no failure. One thread.
//
// Files are written beside their destinations and put in place only when the export ran to its
// end (ExportFiles): a failed or stopped export leaves the old file, or none. A writer given an
// open device (SetOutputDevice) writes there as it goes, trailer of a stop included.
#include "ExportFiles.h"
#include "TVFormats.h"
#include "fb/Numeric.h"
#include "fb/ParameterValue.h"

#include "kito/TkitoDataSet.h"
#include "shell/ExportFormatRegistry.h"

#include <QHash>
#include <QIODevice>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <functional>
#include <optional>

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
    const TVFormats& Formats() const { return m_formats; }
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

    // Runs the export: the checks, the captions, the first record, then Write; the files are
    // committed when Write ran to its end and discarded when it was stopped or threw. True when
    // it ran to its end or was stopped.
    bool Execute() final;
    // Whether the last Execute ended by a stop.
    bool Stopped() const { return m_stopped; }
    // The fields of the last Execute, in the order met, that held texts whose stored bytes are no
    // text in the connection's character set (a NONE column holding another set's bytes): they
    // were written as they read, with replacement characters, which the window says.
    QStringList UnreadableTextFields() const { return m_unreadableTextFields; }
    // Values of the last Execute that the format cannot hold as they stand (a control character
    // in a document or an XML file), written as AlteredValuesText says, and their fields in the
    // order met; the window names them at the end of the run.
    qint64 AlteredValues() const { return m_alteredValues; }
    QStringList AlteredFields() const { return m_alteredFields; }
    // What the writer wrote in place of the characters it could not hold; empty for a writer
    // that holds every value.
    virtual QString AlteredValuesText() const { return {}; }
    // Values of the last Execute that a document cannot set apart from others, and their fields
    // in the order met: NULL, written as an empty cell as an empty text is; and texts whose line
    // ends are CR LF or a lone CR, written as the document's one line break (as an LF is).
    struct NotedValues {
        qint64 count = 0;
        QStringList fields;
    };
    const NotedValues& NullsWrittenEmpty() const { return m_nullsWrittenEmpty; }
    const NotedValues& LineEndsUnified() const { return m_lineEndsUnified; }
    // Texts with line breaks written as blanks by a document whose cells hold none.
    const NotedValues& LineBreaksAsBlanks() const { return m_lineBreaksAsBlanks; }
    // The BLOB fields that the last Execute left out, as no field list chose them (an export
    // given no list takes every visible field but BLOBs).
    QStringList BlobFieldsLeftOut() const { return m_blobFieldsLeftOut; }
    // Whether the last Execute wrote a number whole with decimals (with WholeNumberMark).
    bool WroteWholeDecimals() const { return m_wroteWholeDecimals; }
    QChar WholeNumberMark() const { return m_wholeNumberMark; }
    void Stop() override { m_stopRequested = true; }
    bool IsFieldExported(const kito::TkitoField& field) const;
    // The caption of the dataset field with that index, after Execute built the list.
    QString Caption(int fieldIndex) const { return m_captionList.value(fieldIndex); }
    const QStringList& CaptionList() const { return m_captionList; }

    // The display text of a field of the current record. A value its pattern shows shorter than it
    // is (a time without its seconds, a number rounded to the pattern's decimals) is counted.
    virtual void FormatFieldText(const kito::TkitoField& field, QString& text) const;
    // Values of the last Execute written shorter than they are by their patterns, and their fields
    // with the pattern ("TS (dd.mm.yyyy hh:nn)") in the order met; the window names them.
    qint64 ShortenedValues() const { return m_shortenedValues; }
    QStringList ShortenedFields() const { return m_shortenedFields; }
    // The exact value a field of this kind holds: a number as its own kind (an exact number from
    // its text, a double where it has none), any other value as the text the field gives.
    static fb::ParameterValue ExactValueOf(kito::TFieldType type, const QVariant& value);
    // The same of a field of the current record; nothing for NULL.
    static fb::ParameterValue ExactValueOf(const kito::TkitoField& field);
    // A number whole: integers in decimal, exact numbers in their scale, doubles in the shortest
    // text that reads back as the same double; "." and no grouping.
    static QString ExactNumberText(const fb::ParameterValue& value);
    // A double's shortest exact text in plain decimal form; an exponent only where that would be
    // some 60 digits long.
    static QString PlainDoubleText(double value);
    // Whether a spreadsheet, which takes a number as a double and shows 15 significant digits,
    // keeps every digit of the exact number.
    static bool SheetHoldsExactly(const fb::Numeric& number);
    // An integer or exact number as an exact number; nothing for NULL and other kinds.
    static std::optional<fb::Numeric> ExactNumberOf(const fb::ParameterValue& value);
    // The serial of a day and a time of day in a sheet: days since 30 December 1899, the time as
    // the fraction. Nothing when a sheet, which keeps 15 significant digits of a number, would
    // not give the day and the ten-thousandths of a second back (a late date with a fraction),
    // or would show a date and time in a day's last half millisecond as the next day.
    static std::optional<double> SheetSerial(qint64 days, const fb::TimeOfDay& time);
    // A cell as CSV writes it (RFC 4180): in double quotes, inner quotes doubled, when `always` is
    // set or it holds the separator, a double quote, a CR or an LF; otherwise unchanged.
    static QString CsvCell(const QString& text, QChar separator, bool always = false);
    // The time of day of a time or timestamp field of the current record, every digit kept.
    QString ExactTimeOf(const kito::TkitoField& field) const;
    // The columns a text takes in a fixed-width layout, as a reader of fixed-width text (and the
    // import) counts them: a CJK character or an emoji two, a combining mark none, others one.
    static int ColumnCount(const QString& text);
    // The text with blanks on its left to that many columns; a wider one whole.
    static QString AlignedRight(const QString& text, int width);

protected:
    // Writes the whole export; false when a stop ended it (after AbortExport).
    virtual bool Write() = 0;
    virtual void AbortExport();
    virtual void EscapeText(const QString& text, QString& result) const { result = text; }
    virtual void ShowResult();

    // The output: the device when one is set, else a new file that becomes FileName.
    std::unique_ptr<TVExportStream> OpenOutput();
    // The same in another encoding than the chosen one (a format of its own encoding).
    std::unique_ptr<TVExportStream> OpenOutput(const QString& codePage);
    // Another file of the export (a page, a style sheet, a memo file), committed with the rest.
    std::unique_ptr<TVExportStream> CreateOutput(const QString& destination);
    void BuildCaptions();
    // The exported fields in dataset order.
    QList<kito::TkitoField*> ExportedFieldList() const;
    bool StopRequested() const { return m_stopRequested; }
    void ClearStop() { m_stopRequested = false; }
    void RaiseRecordExported(qint64 recordNumber) const;
    QString ApplyExportText(const kito::TkitoField& field, QString text) const;
    // Counts a value of the field that the format could not hold as it stands.
    void NoteAlteredValue(const kito::TkitoField& field) const;
    // A document's cell of the field: notes its NULL and its line ends as above; `breaksKept`
    // false: the cell holds no line break, and one written as a blank is noted.
    void NoteDocumentValue(const kito::TkitoField& field, const QString& text, bool breaksKept = true) const;
    // The text FormatFieldText gives, counting nothing: *shortened tells whether the pattern shows
    // less than the value holds. For a cell that keeps the value itself and takes the text as its
    // look only (a sheet's number or date); where the text is written instead, the writer counts
    // it (NoteShortenedValue).
    QString FieldText(const kito::TkitoField& field, bool* shortened) const;
    void NoteShortenedValue(const kito::TkitoField& field) const;
    // While set, FormatFieldText counts nothing: a pass that only measures the texts.
    void SetMeasuring(bool measuring) { m_measuring = measuring; }
    // The decimal mark of the numbers written whole (no format given): "." unless a writer of
    // text files takes another.
    void SetWholeNumberMark(QChar mark) { m_wholeNumberMark = mark; }

private:
    QString userFormat(const kito::TkitoField& field) const;
    // A double through the float format where that shows it exactly, as the grid does; otherwise
    // its shortest text. `single`: a FLOAT column's single-precision value.
    QString shownFloatText(double value, bool single) const;
    // A double of a column with a scale (a dialect-1 NUMERIC), in that many decimals at least:
    // `plain` with "." and nothing else, otherwise through the float format.
    QString scaledFloatText(double value, int decimals, bool plain) const;
    // An exact number through the float format's look, in its column's own scale.
    QString shownExactText(const kito::TkitoField& field, fb::Numeric number) const;
    // The exact value of a field of the current record: numbers, truth values, dates and times
    // (to the ten-thousandth the dataset's exact text keeps, where the format shows it) as their
    // own kinds, bytes as bytes, the rest as text. `pattern`: the field's user format.
    fb::ParameterValue exportValueOf(const kito::TkitoField& field, const QString& pattern) const;
    // The text of that value through the export's formats or the field's user format; *shortened
    // tells whether it shows less than the value holds.
    QString exportText(const kito::TkitoField& field, const fb::ParameterValue& value, const QString& pattern,
                       bool* shortened) const;
    // A double of a FLOAT, CURRENCY or inexact NUMERIC field; `pattern`: the field's user format.
    QString floatText(const kito::TkitoField& field, double number, const QString& pattern, bool* shortened) const;
    // The pattern a field's values are written with, as the end of the export names it.
    QString patternOf(const kito::TkitoField& field) const;
    fb::TimeOfDay exactTimeOfDay(const kito::TkitoField& field) const;
    QDate exactDay(const kito::TkitoField& field) const;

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
    bool m_stopped = false;
    mutable QStringList m_unreadableTextFields;
    mutable qint64 m_alteredValues = 0;
    mutable QStringList m_alteredFields;
    mutable NotedValues m_nullsWrittenEmpty;
    mutable NotedValues m_lineEndsUnified;
    mutable NotedValues m_lineBreaksAsBlanks;
    QStringList m_blobFieldsLeftOut;
    mutable qint64 m_shortenedValues = 0;
    mutable QStringList m_shortenedFields;
    bool m_measuring = false;
    QChar m_wholeNumberMark = QLatin1Char('.');
    mutable bool m_wroteWholeDecimals = false;
    ExportFiles m_files;
};

} // namespace data
