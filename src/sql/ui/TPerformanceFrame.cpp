/*
 * Displays the measurement of one statement in two stacked pages: a bar chart and a summary with
 * figures and a table list. ShowInfo() copies the measurement, fills the summary's labels and
 * list, then calls TabsChange(), which picks the page for the current tab and refills the chart
 * from the copy. The chart page serves four tabs and is filled anew on each change, while the
 * summary is filled once per measurement. ReportText() builds the clipboard text from the label
 * and list texts, so the report reads exactly as the summary does.
 */
#include "TPerformanceFrame.h"

#include "HorizontalBarChart.h"

#include "sql/SqlEditorRules.h"

#include <QApplication>
#include <QClipboard>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace sql {

QString PerformanceNumber(qint64 value)
{
    return QLocale().toString(value);
}

namespace {

// The label has no parent yet; it gets one when group() adds it to a form layout. The minimum
// width keeps the three boxes from changing size with short figures.
QLabel* valueLabel()
{
    auto* label = new QLabel(QStringLiteral("0"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(90);
    return label;
}

// Each column of the table list as wide as its caption and its widest figure or name, and never
// narrower than its first width.
constexpr int TableNameMinimumWidth = 150;
constexpr int CountMinimumWidth = 55;

// Works in two steps: first the column shrinks or grows to its contents, then it is raised to its
// minimum. A count column that needs 40 pixels ends at 55, one that needs 80 stays at 80. It has
// to run again after each refill, as ShowInfo() does.
void fitColumns(QTreeWidget* list)
{
    for (int column = 0; column < list->columnCount(); ++column) {
        list->resizeColumnToContents(column);
        const int minimum = column == 0 ? TableNameMinimumWidth : CountMinimumWidth;
        if (list->columnWidth(column) < minimum)
            list->setColumnWidth(column, minimum);
    }
}

QGroupBox* group(const QString& title, const QList<QPair<QString, QLabel*>>& rows)
{
    auto* box = new QGroupBox(title);
    auto* form = new QFormLayout(box);
    for (const auto& [caption, label] : rows)
        form->addRow(caption, label);
    return box;
}

} // namespace

// The order of the pages and of the captions is fixed by TabsChange() and fillChart(), which go by
// number: page 0 is the chart, page 1 the summary, and tabs 0 to 4 follow the captions below.
TPerformanceFrame::TPerformanceFrame(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(createGraphical());
    m_pages->addWidget(createSummary());
    layout->addWidget(m_pages, 1);
    Tabs = new QTabBar(this);
    for (const char* caption : {"Reads", "Updates", "Deletes", "Inserts", "Summary"})
        Tabs->addTab(QString::fromLatin1(caption));
    Tabs->setShape(QTabBar::RoundedSouth);
    layout->addWidget(Tabs);
    // Connected after the tabs are added, so the first tab becoming current does not fill the
    // chart during construction.
    connect(Tabs, &QTabBar::currentChanged, this, [this] { TabsChange(); });
    m_pages->setCurrentIndex(0);
}

// Builds the chart and, under it, the colour legend. The legend sits in a panel of its own so that
// TabsChange() can hide it as a whole on the tabs that show a single count.
QWidget* TPerformanceFrame::createGraphical()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    m_chart = new HorizontalBarChart(page);
    m_chart->setTitle(QStringLiteral("Query Performance Analysis"), QStringLiteral("(Indexed Reads vs. Non-Indexed Reads)"));
    layout->addWidget(m_chart, 1);
    m_helpPanel = new QWidget(page);
    auto* help = new QHBoxLayout(m_helpPanel);
    for (const auto& [colour, text] : {std::pair{"red", "  Non-Indexed Reads     "}, std::pair{"blue", "  Indexed Reads"}}) {
        auto* box = new QLabel(m_helpPanel);
        box->setFixedSize(12, 12);
        box->setStyleSheet(QStringLiteral("background:%1").arg(QLatin1String(colour)));
        help->addWidget(box);
        help->addWidget(new QLabel(QString::fromLatin1(text), m_helpPanel));
    }
    help->addStretch();
    layout->addWidget(m_helpPanel);
    return page;
}

// Builds the labels and the list that ShowInfo() fills and ReportText() reads back. The labels are
// members for that reason, while the boxes around them are not kept.
QWidget* TPerformanceFrame::createSummary()
{
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    lPrepareTime = valueLabel();
    lExecuteTime = valueLabel();
    lAvgFetchTime = valueLabel();
    lCurrent = valueLabel();
    lMax = valueLabel();
    lBuffers = valueLabel();
    lReads = valueLabel();
    lWrites = valueLabel();
    lFetches = valueLabel();
    left->addWidget(group(QStringLiteral("Query Time"), {{QStringLiteral("Prepare"), lPrepareTime},
                                                         {QStringLiteral("Execute"), lExecuteTime},
                                                         {QStringLiteral("Avg Fetch Time"), lAvgFetchTime}}));
    left->addWidget(group(QStringLiteral("Memory"), {{QStringLiteral("Current"), lCurrent},
                                                     {QStringLiteral("Max"), lMax},
                                                     {QStringLiteral("Buffers"), lBuffers}}));
    left->addWidget(group(QStringLiteral("Operations"), {{QStringLiteral("Reads"), lReads},
                                                         {QStringLiteral("Writes"), lWrites},
                                                         {QStringLiteral("Fetches"), lFetches}}));
    left->addStretch();
    // The group boxes were made without a parent; adding their column to the page's layout gives
    // them the page as parent and so their owner.
    layout->addLayout(left);
    auto* right = new QVBoxLayout;
    auto* heading = new QLabel(QStringLiteral("Enhanced Info"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    auto* copy = new QPushButton(QStringLiteral("&Copy Analysis to Clipboard"));
    connect(copy, &QPushButton::clicked, this, [this] { CopyBClick(); });
    auto* top = new QHBoxLayout;
    top->addWidget(heading);
    top->addStretch();
    top->addWidget(copy);
    right->addLayout(top);
    lvTables = new QTreeWidget;
    lvTables->setRootIsDecorated(false);
    lvTables->setHeaderLabels({QStringLiteral("TableName"), QStringLiteral("IR"), QStringLiteral("NIR"),
                               QStringLiteral("UPD"), QStringLiteral("DEL"), QStringLiteral("INS")});
    for (int column = 1; column <= 5; ++column)
        lvTables->headerItem()->setTextAlignment(column, Qt::AlignRight);
    fitColumns(lvTables);
    lvTables->setSelectionBehavior(QAbstractItemView::SelectRows);
    right->addWidget(lvTables, 1);
    layout->addLayout(right, 1);
    return page;
}

// Takes over a new measurement and may be called again for each run. The labels, the list and
// m_info must be set together, because the chart draws from m_info while the report takes most of
// its text from the widgets.
void TPerformanceFrame::ShowInfo(const model::TjxPerformanceInfo& info, const PerformanceMemory& memory,
                                 bool showPlanOption)
{
    m_info = info;
    m_shown = true;
    m_showPlan = showPlanOption;
    // The average divides by the row count, so it is worked out only when rows were fetched: 25 ms
    // over 10 rows gives 2.50 ms, with the decimal sign of the locale.
    if (info.fetchedRows > 0) {
        lPrepareTime->setText(PerformanceNumber(info.prepareTime));
        lExecuteTime->setText(PerformanceNumber(info.executeTime));
        lAvgFetchTime->setText(QLocale().toString(double(info.fetchTime) / double(info.fetchedRows), 'f', 2) +
                               QStringLiteral(" ms"));
    }
    lCurrent->setText(PerformanceNumber(memory.current));
    lMax->setText(PerformanceNumber(memory.max));
    lBuffers->setText(PerformanceNumber(memory.buffers));
    lReads->setText(PerformanceNumber(info.pageReadsDelta));
    lWrites->setText(PerformanceNumber(info.pageWritesDelta));
    lFetches->setText(PerformanceNumber(info.fetchesDelta));
    // Repainting is held back while the rows are replaced, and has to be switched on again below
    // or the list would stay frozen.
    lvTables->setUpdatesEnabled(false);
    lvTables->clear();
    for (int i = 0; i < info.counters.Count(); ++i) {
        auto* item = new QTreeWidgetItem(lvTables);
        item->setText(0, info.counters.GetTableName(i));
        // The order must match the header captions IR, NIR, UPD, DEL and INS, since column n takes
        // counts[n - 1].
        const qint64 counts[] = {info.counters.GetIndexedReads(i), info.counters.GetSequentialReads(i),
                                 info.counters.GetUpdates(i), info.counters.GetDeletes(i), info.counters.GetInserts(i)};
        for (int column = 1; column <= 5; ++column) {
            item->setText(column, PerformanceNumber(counts[column - 1]));
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    fitColumns(lvTables);
    lvTables->setUpdatesEnabled(true);
    // New data does not change the current tab, so no signal comes; the chart is refreshed by this
    // direct call.
    TabsChange();
}

// Tab 4 is "Summary". No current tab (-1) also leads to the summary, which keeps a negative index
// away from fillChart(). The legend is shown for tab 0 alone, where two bars per table need
// telling apart.
void TPerformanceFrame::TabsChange()
{
    const int tab = Tabs->currentIndex();
    if (tab < 0 || tab == 4) {
        m_pages->setCurrentIndex(1);
        return;
    }
    m_pages->setCurrentIndex(0);
    m_helpPanel->setVisible(tab == 0);
    fillChart(tab);
}

// Turns the stored counters into chart rows for tabs 0 to 3; any other number would be treated as
// inserts. Before the first ShowInfo() it hands over an empty list, which leaves the chart without
// rows.
void TPerformanceFrame::fillChart(int tab)
{
    QList<HorizontalBarChart::Row> rows;
    if (m_shown) {
        const model::TjxFetchList& list = m_info.counters;
        const model::TableCounter counter = tab == 0   ? model::TableCounter::IndexedReads
                                            : tab == 1 ? model::TableCounter::Updates
                                            : tab == 2 ? model::TableCounter::Deletes
                                                       : model::TableCounter::Inserts;
        // Positions follow the list index; on the change tabs a table without a count has no bar.
        for (int i = 0; i < list.Count(); ++i) {
            // A row is added for each table even without a value, so positions stay equal to list
            // indexes. With updates of 5, 0 and 3 the chart gets three rows, the middle one with
            // nothing set. On the reads tab a zero is set as a value.
            HorizontalBarChart::Row row {list.GetTableName(i), {}, {}};
            const qint64 value = list.GetCount(i, counter);
            if (tab == 0) {
                row.first = value;
                row.second = list.GetSequentialReads(i);
            } else if (value > 0) {
                row.first = value;
            }
            rows.append(row);
        }
    }
    m_chart->setRows(rows);
}

// Takes the figures as displayed, thousands separators included, so they are not formatted a
// second time. The plan and the switch for showing it come from the last ShowInfo(). The empty
// result for no fetched rows is what makes CopyBClick() leave the clipboard untouched.
QString TPerformanceFrame::ReportText() const
{
    if (m_info.fetchedRows <= 0)
        return {};
    PerformanceReport report;
    report.prepareTime = lPrepareTime->text();
    report.executeTime = lExecuteTime->text();
    report.avgFetchTime = lAvgFetchTime->text();
    report.currentMemory = lCurrent->text();
    report.maxMemory = lMax->text();
    report.buffers = lBuffers->text();
    report.reads = lReads->text();
    report.writes = lWrites->text();
    report.fetches = lFetches->text();
    report.showPlan = m_showPlan;
    report.plan = m_info.plan;
    for (int i = 0; i < lvTables->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lvTables->topLevelItem(i);
        PerformanceReportRow row;
        row.table = item->text(0);
        for (int column = 1; column <= 5; ++column)
            row.counts << item->text(column);
        report.rows << row;
    }
    return PerformanceReportText(report);
}

void TPerformanceFrame::CopyBClick()
{
    const QString text = ReportText();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

} // namespace sql
