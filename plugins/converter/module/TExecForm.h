#pragma once
// The window of one conversion run: frameless, centred, with the running phase, STOP and
// "Write to log". Shown modally by the wizard; its timer's first tick runs the phases one after
// the other on the UI thread (they let events through between rows and items, so STOP is taken)
// and ends the window with OK (1), Cancel (2, a phase failed) or Abort (3, STOP).
#include <QDialog>
#include <QTimer>

class QCheckBox;
class QLabel;
class QPushButton;

namespace converter {

class TConvert;
class TConvertStructure;

class TExecForm : public QDialog {
    Q_OBJECT
public:
    enum Result { ResultOK = 1, ResultCancel = 2, ResultAbort = 3 };

    TExecForm(TConvert& wizard, TConvertStructure& structure, bool importData);

    QTimer& timer() { return m_timer; }
    QString phaseText() const;
    // Runs every phase; what the first tick of the timer does.
    void RunConversion();

public slots:
    // Closing the window while the run goes on (the program ending on a termination signal closes
    // every open dialog) is STOP: the run ends at its next batch of rows, keeping them, and the
    // window closes when it has.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    // Escape counts as nothing: a key pressed by chance does not stop a long run.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void StopClicked();
    void SetPhase(const QString& text);
    void RunPhase(const QString& title, void (TConvertStructure::*phase)());

    TConvert& m_wizard;
    TConvertStructure& m_structure;
    bool m_importData = true;
    int m_outcome = 0;
    QLabel* m_phase = nullptr;
    QPushButton* m_stop = nullptr;
    QCheckBox* m_writeLog = nullptr;
    QTimer m_timer;
};

} // namespace converter
