#pragma once
// Writes a dataset as a single-sheet Excel 97 workbook (".xls": BIFF8 records in a compound
// document): fonts, number formats, cell styles, typed cells and column widths, every text as
// Unicode in the shared string table. Numbers and date serials come from the typed values, so
// they never depend on a locale's text; a value a number cell cannot hold whole (BIGINT, an
// exact number a double would round, a date before 1 March 1900, a late timestamp whose
// ten-thousandths of a second a sheet's 15 digits lose) is a text cell; a time with a fraction
// of a second shows it, so that a sheet never rounds it into the next second or day. The sheet holds
// rows 0 to 65535 and columns 0 to 255, and a cell 32,767 characters: what lies beyond is
// counted, not written. A stop still writes the end records, so the file opens.
#include "TExportFont.h"
#include "TVExport.h"

#include <QTemporaryFile>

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
    qint64 ValuesCut() const { return m_valuesCut; }

    static constexpr int MaxRow = 65535;
    static constexpr int MaxColumn = 255;
    static constexpr int MaxCellCharacters = 32767;
    static constexpr int MaxUserFormats = 200;

protected:
    bool Write() override;

public:

protected:
    void AbortExport() override;

private:
    enum class CellKind { Integer, Float, Currency, Date, Time, DateTime, Text };
    struct Column {
        kito::TkitoField* field;
        int userFormat; // 1-based index of its user format, 0 without
        int exactFormat; // the cell style of its exact numbers (scale), -1 without
    };
    class SharedStrings;

    void sheetRecord(quint16 type, const QByteArray& data);
    QByteArray globals(qint64 sharedStringBytes) const;
    void writeText(int row, int column, int style, const QString& text);
    void writeNumber(int row, int column, int style, double value);
    void writeCell(int row, int column, const Column& entry);
    // False when the value went in as the text.
    bool writeDateCell(int row, int column, int style, const kito::TkitoField& field, const QString& text);
    QByteArray columnWidths(bool stopped) const;
    void finish(int rows, bool stopped);
    int cellStyle(CellKind kind) const;
    int headerStyle() const;
    int styleOfFormat(int format) const;
    // The style whose picture also shows the ten-thousandths of a second (a new format when
    // none has that picture yet); nothing when the style's picture shows no seconds.
    std::optional<int> styleWithFraction(int style);

    TExcelOptions m_options;
    QStringList m_columnsWidth;
    qint64 m_rowsLeftOut = 0;
    int m_columnsLeftOut = 0;
    qint64 m_valuesCut = 0;

    std::unique_ptr<TVExportStream> m_output;
    std::unique_ptr<QTemporaryFile> m_sheet;
    std::unique_ptr<SharedStrings> m_strings;
    QList<Column> m_columns;
    QStringList m_formats; // the sheet's number formats, from the first custom index on
    qint64 m_dimensionsAt = 0;
    int m_rows = 0;
};

} // namespace data
