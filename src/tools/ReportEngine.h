#pragma once
// Prepares reports into pages: each report's bands become one QTextDocument laid out on the
// page body, and every page gets the report's header and footer with PAGE_NUMBER counted over
// all reports added (a composite continues the count). The pages can be read back as plain
// text, painted on any paged device (printer, PDF writer) or saved as PDF, HTML, ODF or text.
// Needs a QGuiApplication for fonts; UI thread only.
#include "ReportDataSource.h"
#include "ReportTemplate.h"
#include "kito/Result.h"

#include <QPageLayout>
#include <QString>

#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QTextDocument;

namespace tools {

// The HTML of one report with its variables and fields filled in; bands run as ReportTemplate says.
QString BuildReportHtml(const ReportTemplate& report, ReportDataSource& source);
// Replaces [NAME] and [DATASET.FIELD] in text, the values escaped for HTML.
QString FillPlaceholders(const QString& text, ReportDataSource& source, const QString& pageNumber = {});

class ReportEngine {
public:
    ReportEngine();
    ~ReportEngine();
    ReportEngine(const ReportEngine&) = delete;
    ReportEngine& operator=(const ReportEngine&) = delete;

    // Builds the report from the source now and appends its pages.
    void addReport(const ReportTemplate& report, ReportDataSource& source);
    void clear();
    bool isEmpty() const { return m_parts.empty(); }

    int pageCount() const;
    // Header, body lines and footer of the page (from 0), one line per paragraph.
    QString pageText(int page) const;
    QString footerText(int page) const;
    QString plainText() const;
    QString html() const;
    QPageLayout pageLayout(int page) const;

    // Paints every page on the device, one device page each (the device's layout is set per
    // report); false when the painter could not start.
    bool paint(QPagedPaintDevice& device, int fromPage = 0, int toPage = -1) const;
    kito::Result<> savePdf(const QString& fileName) const;
    // The format by the extension: .html/.htm, .odt, .txt; anything else is refused.
    kito::Result<> saveAs(const QString& fileName) const;

private:
    struct Part;
    struct PageRef {
        const Part* part;
        int bodyPage;
        int number;
    };
    PageRef pageRef(int page) const;
    void paintPage(QPainter& painter, const PageRef& ref, double scale) const;
    std::unique_ptr<QTextDocument> decoration(const Part& part, const QString& html) const;

    std::vector<std::unique_ptr<Part>> m_parts;
};

} // namespace tools
