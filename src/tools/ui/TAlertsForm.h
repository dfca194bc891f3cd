#pragma once
// The "Event Alerts" window: one row per event arrival from any database (caption, time, name,
// count), kept until cleared or closed; the rows can be saved as a text file. At most one exists;
// while it does, it receives the databases' alerts, also when hidden (then without the sound).
#include "shell/ui/TjxChildForm.h"
#include "tools/EventAlerts.h"

namespace kito {
class TkitoListView;
}

namespace tools {

class TAlertsForm final : public shell::TjxChildForm {
    Q_OBJECT
public:
    static constexpr int WindowKind = 35;
    explicit TAlertsForm(QWidget* parent = nullptr);
    ~TAlertsForm() override;
    int GetWindowKind() const override { return WindowKind; }
    void SaveFormState(model::TaggedStream&) override {}
    void LoadFormState(const QByteArray&) override {}

    void AddEvent(const QString& database, const QString& event, int count);
    QList<EventAlertRow> rows() const;
    kito::TkitoListView* list() const { return m_list; }
    void ClearEvents();
    // Asks for a file and saves the rows; errors are shown.
    void SaveEvents();
    // The sound of an arrival; the program's event sound by default.
    std::function<void()> playSound;

    // The window while it exists.
    static TAlertsForm* instance();

private:
    kito::TkitoListView* m_list;
    qint64 m_arrivals = 0;
};

// Brings the window to the front, creating it when needed.
TAlertsForm* ShowEventAlerts();

} // namespace tools
