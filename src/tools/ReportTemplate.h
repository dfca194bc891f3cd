#pragma once
// A report template in our own text format: a version line, the page setup, a page header and
// footer, and bands in print order. A band prints once, or once per row of a named dataset
// (after each row of its master band when it names one), only while its show variable is
// true; its HTML holds [VARIABLE] and [DATASET.FIELD] placeholders, or it is a rich-text view
// filled by the data source. Plain data: parsing and writing never touch a database.
//
//   ORVANDALE REPORT 1
//   page: A4 portrait 15
//   header:
//   <p>[DATABASE_NAME]</p>
//   footer:
//   <p align="right">Page [PAGE_NUMBER]</p>
//   band: FIELDS dataset=FIELDS show=PRINT_FIELDS columns=Name:40|Type:60
//   [FIELD_NAME]|[FIELD_TYPE]
//
//   query: FIELDS
//   select RDB$FIELD_NAME from RDB$FIELDS
//
// A band with columns prints a table, one row per dataset row, cells split at "|"; a band
// whose master prints a table adds its rows under the master row, spanning the other cells.
#include "kito/Result.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tools {

struct ReportColumn {
    QString caption;
    int percent = 0; // share of the width; 0 leaves it to the layout
    bool operator==(const ReportColumn&) const = default;
};

struct ReportBand {
    QString name;
    QString dataset;   // empty: printed once
    QString master;    // band whose rows this one follows
    QString show;      // variable that must be true; empty: always
    QString view;      // rich-text view filled by the data source instead of the HTML
    std::vector<ReportColumn> columns;
    QString html;
    bool operator==(const ReportBand&) const = default;
};

// A user report's dataset: a SELECT run on the report's database, named as its bands name it.
struct ReportQuery {
    QString name;
    QString sql;
    bool operator==(const ReportQuery&) const = default;
};

struct ReportTemplate {
    static constexpr int FormatVersion = 1;
    QString pageSize = QStringLiteral("A4");
    bool landscape = false;
    int marginMillimetres = 15;
    QString header;
    QString footer;
    std::vector<ReportBand> bands;
    std::vector<ReportQuery> queries;

    const ReportBand* band(const QString& name) const;
    bool operator==(const ReportTemplate&) const = default;
};

// Reads the text; an unknown version, section or band attribute is an error naming its line.
kito::Result<ReportTemplate> ParseReportTemplate(const QString& text);
QString WriteReportTemplate(const ReportTemplate& report);
// Writes template text to a file as a whole (its folder made when missing); a failed write
// keeps the old file and says why.
kito::Result<> SaveReportTemplateFile(const QString& fileName, const QString& text);

} // namespace tools
