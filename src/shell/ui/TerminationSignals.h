#pragma once
// SIGTERM and SIGINT end the program in order, whatever waits for an answer: the program is then
// ending (kito::programEnding), every question is answered as nobody being there would, every
// window closes without asking, the settings and window states are saved and the event loop ends
// with status 0. The signals are taken on one thread of our own and reach the UI thread through a
// socket; while this object lives, the main window handles them. UI thread only.
#include <QObject>
#include <QTimer>

namespace shell {

class MainForm;

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Before any other thread exists: every thread started later keeps both signals blocked, and
    // until a main window watches, a signal ends the program as it would have.
    static void takeOnOneThread();

    explicit TerminationSignals(MainForm& form);

private:
    void signalReceived();
    // `signal` names the signal and its sender, for the log.
    void beginEnding(const QString& signal);
    // The close runs in the outermost event loop, once the loops of the questions that were open
    // (a window's close may have asked one) have been left.
    void closeOnceQuestionsAreLeft();
    // A second signal, or an ending that does not finish: saves and leaves every event loop.
    void endWithoutWaiting(const QString& reason);

    MainForm& m_form;
    QTimer m_loopsLeft;
    QTimer m_safetyNet;
    bool m_closing = false;
};

} // namespace shell
