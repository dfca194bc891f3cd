#pragma once
// The single "SQL Monitor" window: shows, as they happen, the database operations this program
// carries out (connects, transactions, prepare, execute and fetch), from every thread, through
// the client layer's trace. The trace runs only while the window exists; reports reach the
// window queued on the UI thread and are dropped while it is hidden.
#include "shell/ui/TjxChildForm.h"
#include "sql/SqlMonitorRules.h"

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

    // One trace report, as the trace writes it; nothing while the window is hidden.
    void addReport(const QString& report);
    void clear();
    // Writes the shown text to the file whole, or leaves the file as it was.
    bool saveTo(const QString& file, QString* error);

    TEditFrame* editFrame() const { return m_editFrame; }
    QString text() const;
    MonitorFilter& filter() { return m_filter; }

private:
    void saveAs();

    TEditFrame* m_editFrame = nullptr;
    MonitorFilter m_filter;
};

// Opens the monitor, or brings the open one to the front; nullptr (with an error box) when the
// window or the trace cannot be made.
SqlMonitorWindow* ShowSQLMonitor();
// The open monitor, if any.
SqlMonitorWindow* sqlMonitor();

// Registers the "SQLMonitorA" command and the monitor's end when the program quits.
void registerSqlMonitor();

} // namespace sql
