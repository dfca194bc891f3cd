#pragma once
// The conversion wizard's window: a fixed-size dialog centred on the screen, run modally over
// the host by the plug-in's execute export. Four pages: the source and the target, the source's
// contents, the proposal for the target, and the run log. It owns the source, the Firebird
// connection and the conversion model for as long as they are open, and is the host the model
// reports to. Its slots run through the plug-in guard.
#include "core/ConversionContext.h"
#include "core/ConversionHost.h"

#include "fb/Attachment.h"

#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>

class QPushButton;
class QStackedWidget;

namespace kito {
class TkitoGauge;
}

namespace converter {

class ConversionSource;
class TConvertStructure;
class TOffersPage;
class TRunLog;
class TSourceTargetPage;
class TSourceTreePage;

class TConvert : public QDialog, public ConversionHost {
    Q_OBJECT
public:
    explicit TConvert(QWidget* host);
    ~TConvert() override;

    int currentPage() const { return m_currentPage; }
    TConvertStructure* structure() const { return m_structure.get(); }
    TSourceTargetPage* sourceTargetPage() const { return m_sourceTarget; }
    TSourceTreePage* sourceTreePage() const { return m_sourceTree; }
    TOffersPage* offersPage() const { return m_offers; }
    TRunLog* runLog() const { return m_log; }
    kito::TkitoGauge* gauge() const { return m_gauge; }
    QTimer& bannerTimer() { return m_bannerTimer; }

    // The run log; nothing is recorded while logOn is false.
    void AddLog(const QString& text, int level);
    void ClearLog();
    bool logOn() const;
    void setLogOn(bool on);

    // What the run window uses while the phases run.
    void beginRun();
    void endRun();
    void requestStop() { m_stop = true; }
    void showGauge(bool shown);
    void resetGauge();
    // Lines logged at level 5 since the run began.
    int runWarnings() const { return m_runWarnings; }

    // ConversionHost
    CollisionAnswer askCollision(const QString& message) override;
    void warning(const QString& text) override;
    void setGaugeMaximum(int maximum) override;
    void stepGauge() override;
    void addLog(const QString& text, int level) override;
    FailureAnswer askFailure(const QString& message) override;
    bool stopRequested() override { return m_stop; }
    void letEventsThrough() override;

    // Takes the opened source and target over (closing earlier ones), reads the source and shows
    // the second page; the model reports to this window.
    void Connect(std::unique_ptr<ConversionSource> source, DatabaseKind targetKind, fb::Attachment target);
    // The same with the target opened only once the source has been read (an InterBase source
    // excepted, which is read through it). A target that openTarget creates (createsTarget) is
    // dropped again when the step fails after creating it.
    void Connect(std::unique_ptr<ConversionSource> source, DatabaseKind targetKind,
                 const std::function<fb::Attachment()>& openTarget, bool createsTarget);
    // The success banner's timer: the first tick shows the banner, the next one ends it with the
    // log line.
    void BannerTick();
    // How the last run window closed (TExecForm's results), 0 before any run.
    int lastRunResult() const { return m_lastRunResult; }

public slots:
    void reject() override;
    void Next();
    void Back();

signals:
    // A line was offered to the log (recorded or not).
    void logged(const QString& text, int level);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowPage(int page);
    void NextFromSources();
    void NextFromContents();
    void NextFromOffers();
    void CloseConnections();
    void RemoveCreatedTarget();
    void RunConversion();
    void OpenConnectionDialog();

    // The connections go after the model that points into them.
    std::unique_ptr<ConversionSource> m_source;
    fb::Attachment m_target;
    std::unique_ptr<TConvertStructure> m_structure;
    DatabaseKind m_connectedSource = DatabaseKind::None;
    DatabaseKind m_connectedTarget = DatabaseKind::None;
    // The target is a database this wizard created and no run has kept yet (one that ended OK or
    // by STOP): closing the connections drops it, so that a retry can create it again.
    bool m_ownsCreatedTarget = false;
    int m_currentPage = 0;
    bool m_stop = false;
    bool m_running = false;
    int m_runWarnings = 0;
    int m_lastRunResult = 0;

    QStackedWidget* m_pages = nullptr;
    TSourceTargetPage* m_sourceTarget = nullptr;
    TSourceTreePage* m_sourceTree = nullptr;
    TOffersPage* m_offers = nullptr;
    TRunLog* m_log = nullptr;
    kito::TkitoGauge* m_gauge = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_exit = nullptr;
    QTimer m_bannerTimer;
};

} // namespace converter
