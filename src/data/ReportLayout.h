#pragma once
// The rules of the data frame's table report and form page, free of widgets: the width of a
// report column, the text of a report cell, the zoom items of the print page, the split of rows
// and columns onto pages, and where each row of the form page goes. Lengths are screen pixels
// at 96 dots per inch; the renderer scales them onto the printer's page.
#include "kito/FieldTypes.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QVariant>

namespace data {

// The widest a report column gets, whatever its field.
constexpr int MaxPrintColumnWidth = 684;

// Characters a field shows when the report or the form sizes it: its size for strings, the
// usual widths of the dataset fields for the rest.
int FieldDisplayWidth(kito::TFieldType type, int size);

// max(characters, label length) x 7 + 4, at most MaxPrintColumnWidth; 14 characters for dates
// and times, 24 for timestamps, 6 for BLOBs and memos, else the display width.
int PrintColumnWidth(kito::TFieldType type, int displayWidth, const QString& displayLabel);

// A report cell: "(Memo)" / "(MEMO)" and "(Blob)" / "(BLOB)" for NULL / filled BLOBs, floats
// "%.3f" when that reads back as the value (else their shortest text, sign kept; `single` reads
// them as single-precision numbers), dates "dd.mm.yyyy", times "hh:mm:ss" with the fraction of a
// second they hold, timestamps both (empty when NULL; exact text as "yyyy-mm-dd hh:mm:ss.ffff" is
// read as well as typed values), exact numbers their exact text, Booleans "True" / "False", bytes
// (OCTETS) in hexadecimal as the grid shows them, the rest as they stand.
QString PrintCellText(kito::TFieldType type, const QVariant& value, bool singlePrecision = false);
// The cell's text for a column too narrow for PrintCellText: floats their shortest text (the
// scientific form of very large and very small numbers), the rest as PrintCellText.
QString PrintCellNarrowText(kito::TFieldType type, const QVariant& value, bool singlePrecision = false);

// The report column's alignment: numbers right, the rest left.
Qt::Alignment PrintCellAlignment(kito::TFieldType type);

// The page footer: "- n -".
QString PrintFooterText(int pageNumber);

// The print page's zoom menu, top to bottom; a tag that is a multiple of 5 is a percentage.
struct ZoomItem {
    QString caption;
    int tag;
};
enum class ZoomMode { Percent, PageWidth, WholePage, TwoPages };
const QList<ZoomItem>& ZoomItems();
ZoomMode ZoomModeOfTag(int tag);
// The "Scale" button's caption once an item is chosen: the item's own for percentages, else
// the zoom the preview ended at (factor 1 = 100 %), truncated, followed by "%".
QString ScaleCaption(const ZoomItem& item, double resultingZoomFactor);

// One printed page: a band of rows and a band of columns. Rows go over then down: the pages
// of one band of rows follow each other, left part first.
struct ReportPage {
    int number = 1;
    int firstRow = 0;
    int rowCount = 0;
    int firstColumn = 0;
    int columnCount = 0;
    bool operator==(const ReportPage&) const = default;
};
struct ReportGeometry {
    int pageWidth = 718;  // printable area
    int pageHeight = 1047;
    int headerHeight = 20; // the captions row
    int rowHeight = 18;
    int footerHeight = 24;
};
// Columns fill a page from the left as long as they fit; a column wider than the page gets one
// of its own (clipped when painted). No rows still give one page with the captions.
QList<ReportPage> LayoutReportPages(const QList<int>& columnWidths, int rowCount, const ReportGeometry& geometry);

// The form page's rows, top to bottom.
enum class FormRowKind {
    Edit,       // label, "Null" box, one-line edit
    TextEdit,   // label, "Null" box, multi-line edit 38 high
    Boolean,    // one check box captioned with the field name
    Memo,       // label, "Null" box, memo below spanning them
    BinaryBlob, // label, "Null" box, size and a button to the BLOB window (never a text memo)
    None,       // a field the form does not show: its row still advances
};
FormRowKind FormRowKindOf(kito::TFieldType type);

struct FormMetrics {
    int labelHeight = 17;
    int focusOffset = 3;  // the gap a caption label keeps to its control
    int editHeight = 21;  // one-line edit
    int checkHeight = 17; // check boxes
    int editWidth = 150;  // edits; wider when the font needs it for a whole timestamp
};
struct FormRowGeometry {
    int top = 0;
    int height = 0; // how far the next row moves down (minus 5)
    QRect label;
    QRect nullBox;
    QRect editor; // edit, memo, Boolean box or the BLOB's size text and button
};
QList<FormRowGeometry> LayoutFormRows(const QList<FormRowKind>& kinds, const FormMetrics& metrics);

} // namespace data
