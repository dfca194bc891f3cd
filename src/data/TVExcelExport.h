#pragma once
// Writes a dataset as a single-sheet spreadsheet in the binary interchange format of the first
// Excel (".xls", BIFF2 records): fonts, number formats, cell styles, typed cells and column
// widths, in a single-byte code page that the file names. Numbers and date serials come from
// the typed values, so they never depend on a locale's text; BIGINT stays an exact text cell.
// The sheet holds rows 0 to 65535 and columns 0 to 255: what lies beyond is counted, not
// written. A stop still writes the widths and the end record, so the file opens.
#include "TExportFont.h"
#include "TVExport.h"

#include "SingleByteCodePage.h"

namespace data {

enum class TExcelColor { eclDefault, eclBlack, eclRed, eclGreen, eclBlue, eclYellow, eclCyan, eclMagenta, eclWhite };

class TExcelOptions {
public:
    TExcelOptions();

    QString PageHeader;
    QString PageFooter = QStringLiteral("Page &P of &N");
    TExportFont DefaultFont;

    const TExportFont& RowHeaderFont() const { return m_rowHeaderFont; }
    // Also takes the header colour from the font's colour (eclDefault for a colour without a name).
    void SetRowHeaderFont(const TExportFont& font);
    TExcelColor RowHeaderFontColor() const { return m_rowHeaderFontColor; }
    // A named colour also becomes the row-header font's colour.
    void SetRowHeaderFontColor(TExcelColor color);

    static QString ColorName(TExcelColor color);

private:
    TExportFont m_rowHeaderFont;
    TExcelColor m_rowHeaderFontColor = TExcelColor::eclDefault;
};

class TVExcelExport : public TVExport {
public:
    TVExcelExport();
    ~TVExcelExport() override;

    TExcelOptions& ExcelOptions() { return m_options; }
    // Lines column=characters.
    QStringList& ColumnsWidth() { return m_columnsWidth; }

    // What the last export could not place on the sheet.
    qint64 RowsLeftOut() const { return m_rowsLeftOut; }
    int ColumnsLeftOut() const { return m_columnsLeftOut; }

    static constexpr int MaxRow = 65535;
    static constexpr int MaxColumn = 255;
    // Cell styles and formats are six-bit indexes: user formats past this many are not applied.
    static constexpr int MaxUserFormats = 55;

    bool Execute() override;

protected:
    void AbortExport() override;

private:
    enum class CellKind { Integer, Float, Currency, Date, Time, DateTime, Text };
    struct Column {
        kito::TkitoField* field;
        int userFormat; // 1-based index of its user format, 0 without
    };

    void record(quint16 type, const QByteArray& data);
    void writePrologue();
    void writeFonts();
    void writeFormats();
    void writeStyles();
    void writeLabel(int row, int column, int style, const QString& text);
    QByteArray cellStart(int row, int column, int style) const;
    void writeInteger(int row, int column, int style, quint16 value);
    void writeNumber(int row, int column, int style, double value);
    void writeCell(int row, int column, const Column& entry);
    void writeColumnWidths(bool stopped);
    void finish();
    int cellStyle(CellKind kind) const;
    int headerStyle() const;

    TExcelOptions m_options;
    QStringList m_columnsWidth;
    qint64 m_rowsLeftOut = 0;
    int m_columnsLeftOut = 0;

    std::unique_ptr<TVExportStream> m_output;
    SingleByteCodePage m_codePage;
    QList<Column> m_columns;
    QStringList m_userPatterns;
};

} // namespace data
