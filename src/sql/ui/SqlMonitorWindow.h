#pragma once
// The single "SQL Monitor" window: shows, as they happen, the database operations this program
// carries out (connects, transactions, prepare, execute and fetch), from every thread, through
// the client layer's trace. The trace runs only while the window exists. Reports wait in a
// bounded log and reach the window in batches, twice a second: a run that reports a
// million operations costs the window what it shows, never more. The window keeps the last lines
// and says how many went before them; reports are dropped while it is hidden.
#include "kito/BoundedLog.h"
#include "shell/ui/TjxChildForm.h"
#include "sql/SqlMonitorRules.h"

#include <QTimer>
#include <atomic>

class QAction;

namespace sql {

class TEditFrame;

class SqlMonitorWindow final : public shell::TjxChildForm {
    Q_OBJECT
public:
    static constexpr int WindowKind = 15;

    // The operations shown are the environment options' at creation. Throws kito::Error when
    // another monitor holds the trace.
    explicit SqlMonitorWindow(QWidget* parent = nullptr);
    ~SqlMonitorWindow() override;

    int GetWindowKind() const override { return WindowKind; }
    void SaveFormState(model::TaggedStream&) override {}
    void LoadFormState(const QByteArray&) override {}

    // The reports a batch holds at most; older ones waiting beyond it are dropped and counted.
    // A batch twice a second shows more than anyone reads, and what a flood of reports
    // costs the window stays small beside the work that makes them.
    static constexpr qsizetype MaxPendingReports = 500;
    // The lines the window keeps.
    static constexpr int MaxShownLines = 20000;

    // One trace report, as the trace writes it; nothing while the window is hidden.
    void addReport(const QString& report);
    // Reports as the trace wrote them, shown in one edit; `dropped` went before them unseen.
    void addReports(const QStringList& reports, qint64 dropped = 0);
    // Shows what waits now, as the next batch would.
    void showPending();
    void clear();
    // Lines the bound took since the last clear, and reports that came too fast to be shown.
    qint64 droppedLines() const { return m_dropped; }
    qint64 droppedReports() const { return m_droppedReports; }
    // Writes the shown text to the file whole, or leaves the file as it was.
    bool saveTo(const QString& file, QString* error);

    TEditFrame* editFrame() const { return m_editFrame; }
    QString text() const;
    MonitorFilter& filter() { return m_filter; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void saveAs();
    // Keeps the last MaxShownLines lines, the note about the others first.
    void keepTail();
    QString droppedNote() const;

    TEditFrame* m_editFrame = nullptr;
    MonitorFilter m_filter;
    // Filled by the trace on any thread; emptied here.
    kito::BoundedLog m_pending{MaxPendingReports};
    QTimer m_batchTimer;
    std::atomic<bool> m_visible{false};
    qint64 m_dropped = 0;
    qint64 m_droppedReports = 0;
    bool m_hasNote = false;
};

// Opens the monitor, or brings the open one to the front; nullptr (with an error box) when the
// window or the trace cannot be made.
SqlMonitorWindow* ShowSQLMonitor();
// The open monitor, if any.
SqlMonitorWindow* sqlMonitor();

// Registers the "SQLMonitorA" command and the monitor's end when the program quits.
void registerSqlMonitor();

} // namespace sql
