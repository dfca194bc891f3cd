#pragma once
// Writes a dataset as a fixed-width text table, CSV, DIF or SYLK file that spreadsheets and
// scripts read back cell for cell. CSV quotes every cell that holds the separator, a double
// quote or a line break, whatever CSVQuoteStrings says, and writes NULL as an empty cell that is
// never quoted (an empty text is ""); DIF writes numbers as plain numbers and
// NULL as an empty string; the text table and DIF turn line breaks inside values into blanks.
// SYLK writes numbers, dates and times as typed cells with their formats, texts with their line
// breaks, NULL as no cell. SYLK and DIF name no encoding (a spreadsheet reads them in a code page
// of its own), so their writer counts the values it could not write as they stand (a character
// the code page lacks, written as "?"; in SYLK also a CR or a control character) instead of
// stopping.
// A stop ends each format with its trailer, so the file stays readable.
#include "TVExport.h"

namespace data {

enum class TASCIIExportType { etTxt, etCSV, etDIF, etSYLK };

struct TTxtOptions {
    QStringList ColumnsWidth;   // field=width
    bool AutoCalc = true;
    int Spacing = 1;
};

class TVASCIIExport : public TVExport {
public:
    TVASCIIExport();
    ~TVASCIIExport() override;

    TASCIIExportType ExportType() const { return m_exportType; }
    void SetExportType(TASCIIExportType type) { m_exportType = type; }
    QChar CSVComma() const { return m_csvComma; }
    void SetCSVComma(QChar comma) { m_csvComma = comma; }
    // The decimal mark of the numbers a CSV or text table writes whole: "." (the default, as
    // other programs read files) or the locale's. A CSV refuses a mark that is its separator.
    QChar DecimalMark() const { return m_decimalMark; }
    void SetDecimalMark(QChar mark) { m_decimalMark = mark; }
    bool CSVQuoteStrings() const { return m_csvQuoteStrings; }
    void SetCSVQuoteStrings(bool quote) { m_csvQuoteStrings = quote; }
    TTxtOptions& TxtOptions() { return m_txtOptions; }
    // Values of the last run whose line breaks a text table, DIF or SYLK file wrote as blanks.
    qint64 LineBreaksJoined() const { return m_lineBreaksJoined; }
    // Values of the last SYLK or DIF run written otherwise than they stand (see above).
    qint64 ValuesNotExact() const { return m_valuesNotExact; }
    // Values of the last text table whose tabs, which a reader widens to its own tab stops, were
    // written as blanks; and values with blanks at either end, which a reader of fixed-width text
    // cannot tell from the column's padding.
    qint64 TabsWrittenAsBlanks() const { return m_tabsAsBlanks; }
    qint64 EdgeBlanksLost() const { return m_edgeBlanks; }

    // Raised for each record of a counting (DIF) or measuring (text table) pass.
    std::function<void(qint64 recordNumber)> OnRecordFetched;

protected:
    bool Write() override;

public:

protected:
    void AbortExport() override;
    void EscapeText(const QString& text, QString& result) const override;

private:
    enum class Phase { Preamble, Counting, Body };

    void writePreamble();
    // False when a stop ended the count.
    bool countDifRecords();
    void writeDifCountTrailer(qint64 records);
    void writeCaptions();
    void setUpWidths();
    // False when a stop ended the pass.
    bool writeRows();
    bool measureWidths();
    bool writeTextTable();
    void writeTrailer();
    // Stop handling after a record: true when the export ended here.
    bool stoppedAfterRecord();

    QString valueText(const kito::TkitoField& field, bool escape) const;
    // A line-based format keeps a value on its line; a written value's joined lines are counted.
    QString oneLine(QString text) const;
    // A value as a text table's column holds it: tabs as blanks; what it cannot hold is counted.
    QString tableCell(QString text) const;
    QString csvCell(const QString& text) const;
    void writeDifValue(const kito::TkitoField& field);
    // A text of a SYLK cell without its quotes; `count` counts a value that could not be written whole.
    QString sylkText(const QString& text, bool count) const;
    // A typed cell's picture index, a line feed and its number; or a text cell in quotes.
    QString sylkCell(const kito::TkitoField& field) const;
    // The cell of a value a sheet can hold typed (a number, a date serial with its picture), else textCell.
    QString typedSylkCell(const kito::TkitoField& field, const QString& formatted, const QString& text,
                          const QString& textCell) const;
    void writeSylkCell(int column, qint64 row, const kito::TkitoField& field);
    // A DIF string in quotes, on one line; `count` counts a value that could not be written whole.
    QString difString(const QString& text, bool count = false) const;
    // The text with each character the file's code page lacks as "?" (`changed` then set).
    QString keptInCodePage(const QString& text, bool& changed) const;
    // The text right-aligned in width + Spacing columns.
    QString padded(const QString& text, int width) const;

    TASCIIExportType m_exportType = TASCIIExportType::etTxt;
    mutable qint64 m_lineBreaksJoined = 0;
    mutable qint64 m_valuesNotExact = 0;
    mutable qint64 m_tabsAsBlanks = 0;
    mutable qint64 m_edgeBlanks = 0;
    QString m_textCodePage;   // of a SYLK or DIF file; empty for a Unicode file
    QChar m_csvComma = QLatin1Char(';');
    QChar m_decimalMark = QLatin1Char('.');
    bool m_csvQuoteStrings = true;
    TTxtOptions m_txtOptions;

    std::unique_ptr<TVExportStream> m_output;
    QList<kito::TkitoField*> m_fields;
    TIntegerList m_widths;   // by dataset field, exported or not
    Phase m_phase = Phase::Preamble;
};

} // namespace data
