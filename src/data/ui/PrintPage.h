#pragma once
// The data frame's "Print &Data" page: the buttons panel "paPrint" ("Scale" with its zoom menu,
// "Save Report", "Print Report", "Page Setup") over the report preview "frPreview". build()
// lays the report out once from the rows the grid holds; when rows remain unfetched the page
// says so and offers to fetch them first. Dialogs open without blocking. UI thread only.
#include "data/ui/TableReport.h"

#include <QWidget>
#include <functional>
#include <memory>

class QActionGroup;
class QLabel;
class QMenu;
class QPrinter;
class QPrintPreviewWidget;
class QPushButton;
class QToolButton;

namespace data {

class ResultModel;

class PrintPage : public QWidget {
    Q_OBJECT
public:
    explicit PrintPage(QWidget* parent = nullptr);
    ~PrintPage() override;

    // Asked for when the user wants the remaining rows first; build() is called again after.
    std::function<void()> fetchAll;

    // Marks "100%", sets the zoom to 100 and builds the report from the model's rows. Errors
    // are shown on the page and leave it usable.
    void build(const ResultModel& model);
    // Sets the zoom from a zoom item's tag, as the menu does.
    void showFirstPageTop();
    void chooseZoom(int tag);
    // Writes the report as PDF; false with lastError() when it cannot.
    bool saveReport(const QString& fileName);

    QToolButton* scaleButton() const { return m_scale; }
    QMenu* zoomMenu() const { return m_zoomMenu; }
    QPrintPreviewWidget* preview() const { return m_preview; }
    const TableReport& report() const { return m_report; }
    QString lastError() const { return m_lastError; }
    QString noteText() const;

private:
    void showError(const QString& message);
    void askSaveFile();
    void askPrint();
    void askPageSetup();

    std::unique_ptr<QPrinter> m_printer;
    TableReport m_report;
    QToolButton* m_scale = nullptr;
    QMenu* m_zoomMenu = nullptr;
    QActionGroup* m_zoomGroup = nullptr;
    QPrintPreviewWidget* m_preview = nullptr;
    QLabel* m_note = nullptr;
    QPushButton* m_fetchButton = nullptr;
    QString m_lastError;
};

} // namespace data
