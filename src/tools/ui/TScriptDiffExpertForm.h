#pragma once
// The "Scripts Difference Finder Expert": the target and master script files, the results and
// warnings files, the object kinds to compare and whether to open the result in the script
// window; its last page shows each kind's object lists and the progress while the comparison
// runs in a worker thread. The step list refuses to move while Next is disabled; after a
// normal run the wizard closes with OK, after a failure it says why and stays open.
#include "shell/ui/TJXExpertForm.h"
#include "tools/ScriptCompareEngine.h"
#include "tools/ScriptDiffWizardRules.h"

#include <QList>
#include <thread>

class QListWidget;

namespace kito {
class TkitoCheckBox;
class TkitoFilenameEdit;
class TkitoGauge;
} // namespace kito

namespace tools {

class TScriptDiffExpertForm : public shell::TJXExpertForm {
    Q_OBJECT
public:
    explicit TScriptDiffExpertForm(QWidget* parent = nullptr);
    ~TScriptDiffExpertForm() override;

    // Recomputes Next and Compare for the step shown.
    void ExpertTreeChange();
    bool NextAllowed() const;
    // "Co&mpare": starts the comparison in a worker thread (when Compare is enabled).
    void FinishBClick();
    bool isRunning() const { return m_running; }
    ScriptCompareOptions Options() const;
    // Not while the comparison runs.
    void reject() override;

    kito::TkitoFilenameEdit* TargetE() const { return m_target; }
    kito::TkitoFilenameEdit* EtalonE() const { return m_master; }
    kito::TkitoFilenameEdit* ResultsE() const { return m_results; }
    kito::TkitoFilenameEdit* WarningsE() const { return m_warnings; }
    kito::TkitoCheckBox* LoadToSSEC() const { return m_load; }
    // The eleven kind boxes: the ten kinds in ScriptKind order, then the grants.
    const QList<kito::TkitoCheckBox*>& KindBoxes() const { return m_kinds; }
    QListWidget* LBTarget() const { return m_targetList; }
    QListWidget* LBEtalon() const { return m_masterList; }
    kito::TkitoGauge* Gauge() const { return m_gauge; }

signals:
    // The comparison has ended: the error's text on failure.
    void comparisonFinished(bool succeeded, const QString& message);

private:
    QWidget* makeScriptsPage();
    QWidget* makeResultsPage();
    QWidget* makeKindsPage();
    QWidget* makeFinishPage();
    kito::TkitoFilenameEdit* fileEdit(const char* name, bool save, const QString& filter, const QString& extension);
    void onKindStarted(const QString& caption, const QStringList& target, const QStringList& master);
    void onFinished(bool succeeded, const QString& message, const QString& results);

    kito::TkitoFilenameEdit* m_target = nullptr;
    kito::TkitoFilenameEdit* m_master = nullptr;
    kito::TkitoFilenameEdit* m_results = nullptr;
    kito::TkitoFilenameEdit* m_warnings = nullptr;
    kito::TkitoCheckBox* m_load = nullptr;
    QList<kito::TkitoCheckBox*> m_kinds;
    QListWidget* m_targetList = nullptr;
    QListWidget* m_masterList = nullptr;
    kito::TkitoGauge* m_gauge = nullptr;
    std::thread m_worker;
    bool m_running = false;
};

// Shows the wizard, modal to the application; it goes when it closes.
void ShowScriptDiffWizard();

} // namespace tools
