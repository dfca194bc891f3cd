#pragma once
// The data frame's table report: a row of captions, one band per record, "- n -" at the foot
// of each page. A column is at least as wide as its caption and its cells need (at most the
// widest a report column gets); columns that do not fit a page continue on the following
// pages. build() takes the rows the result model holds and lays out the pages once;
// print() paints them onto a printer (the preview's, a real one or a PDF file), scaling the
// 96-dpi layout onto the printer's page. The hooks let the frame change a caption, a cell or a
// column width as the old report's value, before-print and print-column events did.
#include "data/ReportLayout.h"
#include "fb/ColumnInfo.h"

#include <QFont>
#include <QStringList>
#include <functional>

class QPainter;
class QPrinter;

namespace data {

class ResultModel;
class ResultModelDataset;

class TableReport {
public:
    struct Hooks {
        std::function<void(int column, int& width)> printColumn;
        std::function<void(int column, bool header, QString& text, Qt::Alignment& alignment)> beforePrint;
        std::function<void(int pageIndex)> beginPage;
    };

    TableReport();
    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }

    // Takes captions, widths and cell texts of the model's rows, and lays the pages out for a
    // page of the printer's size.
    void build(const ResultModel& model, const QPrinter& printer);
    // Lays the built rows out again for another page size (after Page Setup).
    void relayout(const QPrinter& printer);
    // Paints every page; false (with errorText()) when the printer cannot be painted on.
    bool print(QPrinter& printer) const;

    const QList<ReportPage>& pages() const { return m_pages; }
    const QList<int>& columnWidths() const { return m_widths; }
    const QStringList& captions() const { return m_captions; }
    const QFont& font() const { return m_font; }
    QFont headerFont() const;
    // What a cell prints: its text when the column holds it, else the float's shortest text,
    // else the text cut with an ellipsis where it ends; never silently shortened.
    QString cellText(int row, int column) const;
    QString captionText(int column) const;
    int rowCount() const { return int(m_cells.size()); }
    QString errorText() const { return m_error; }
    static ReportGeometry geometryFor(const QPrinter& printer);

private:
    struct Cell {
        QString text;
        QString narrowText; // for a column too narrow for the text
    };
    void readColumns(const ResultModel& model);
    void readCells(const ResultModel& model);
    int widestText(int column) const;
    Cell cellOf(const ResultModelDataset& rows, int column, kito::TFieldType type, const fb::ColumnInfo& info) const;
    QString fitted(const QFont& font, const QString& text, const QString& narrowText, int column) const;
    void paintPage(QPainter& painter, const ReportPage& page) const;

    Hooks m_hooks;
    QFont m_font;
    QStringList m_captions;
    QList<int> m_widths;
    QList<Qt::Alignment> m_alignments;
    QList<kito::TFieldType> m_types;
    QList<QList<Cell>> m_cells;
    QList<ReportPage> m_pages;
    ReportGeometry m_geometry;
    mutable QString m_error;
};

} // namespace data
