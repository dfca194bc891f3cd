#pragma once
// Shows prepared reports: a print preview whose toolbar also saves the report as PDF, HTML,
// ODF or text, and printing through the print dialog. The window owns its engine and frees it
// when it closes; neither call waits in a nested event loop.
#include <QString>

#include <memory>

class QPrintPreviewDialog;
class QWidget;

namespace tools {

class ReportEngine;

// Opens the preview window (deleted on close); the caller may look at it in tests.
QPrintPreviewDialog* ShowReportPreview(std::shared_ptr<ReportEngine> engine, const QString& title, QWidget* parent = nullptr);
// Opens the print dialog; the report goes to the printer the user picks.
void PrintReport(std::shared_ptr<ReportEngine> engine, QWidget* parent = nullptr);
// Asks for a file and saves the report in the format of its extension; errors are shown.
void SaveReportAs(const ReportEngine& engine, QWidget* parent);

} // namespace tools
