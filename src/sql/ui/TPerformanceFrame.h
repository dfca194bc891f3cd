#pragma once
// The "Performance Analysis" page: how long a statement took, the connection's memory, the
// page reads, writes and fetches, and per table the indexed and non-indexed reads, updates,
// deletes and inserts, as a bar chart and a list; copies the analysis as a text report. It
// keeps its own copy of the measurement, so a later run elsewhere does not change what it
// shows. UI thread only.
#include "model/PerformanceCounters.h"

#include <QWidget>

class QLabel;
class QStackedWidget;
class QTabBar;
class QTreeWidget;
class QPushButton;


namespace sql {

class HorizontalBarChart;

struct PerformanceMemory {
    qint64 current = 0;
    qint64 max = 0;
    qint64 buffers = 0;
};

class TPerformanceFrame : public QWidget {
    Q_OBJECT
public:
    explicit TPerformanceFrame(QWidget* parent = nullptr);

    void ShowInfo(const model::TjxPerformanceInfo& info, const PerformanceMemory& memory, bool showPlanOption);
    // The report CopyB puts on the clipboard; empty while nothing was fetched.
    QString ReportText() const;
    void CopyBClick();
    void TabsChange();

    QTabBar* Tabs = nullptr;
    QTreeWidget* lvTables = nullptr;
    QLabel* lPrepareTime = nullptr;
    QLabel* lExecuteTime = nullptr;
    QLabel* lAvgFetchTime = nullptr;
    QLabel* lCurrent = nullptr;
    QLabel* lMax = nullptr;
    QLabel* lBuffers = nullptr;
    QLabel* lReads = nullptr;
    QLabel* lWrites = nullptr;
    QLabel* lFetches = nullptr;
    HorizontalBarChart* chart() const { return m_chart; }

private:
    QWidget* createSummary();
    QWidget* createGraphical();
    void fillChart(int tab);

    model::TjxPerformanceInfo m_info;
    bool m_shown = false;
    bool m_showPlan = true;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_helpPanel = nullptr;
    HorizontalBarChart* m_chart = nullptr;
};

// "123,456": a count with the locale's thousands separators and no decimals.
QString PerformanceNumber(qint64 value);

} // namespace sql
