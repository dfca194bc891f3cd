#pragma once
// The "Importing" window of a text import run on a background connection: it counts the lines
// imported, shows how many are committed and the time elapsed, and stays live because the run
// is on the connection's worker. "&Cancel" asks first and then stops the run before its next
// line; the lines since the last commit are then committed or rolled back as the user answers.
// At the end it lists the rejected lines (line number and reason); the lines themselves can be
// saved as the file holds them, to mend and import again. The window it belongs to asks before
// it closes while the run goes on (Close, a disconnect, the end of the program), and then stops
// the run at its last commit: the lines since are rolled back and the log says where to go on.
// Deletes itself when closed. UI thread only.
#include "data/TextImportJob.h"
#include "shell/ui/WindowWork.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace model {
class BackgroundConnection;
struct BackgroundError;
} // namespace model

namespace data {

class TfrmImportProgress : public QDialog, public shell::WindowWork {
    Q_OBJECT
public:
    TfrmImportProgress(model::BackgroundConnection* connection, TextImportRequest request, QWidget* parent = nullptr);
    // A run held by a question still open goes on.
    ~TfrmImportProgress() override;

    // Submits the run and shows the window (not modal).
    void start();
    bool isRunning() const { return m_job != 0 || m_endJob != 0; }
    const TextImportResult& result() const { return m_result; }
    QString errorText() const { return m_error; }
    // What "&Cancel" does while the run goes on; "&Close" afterwards.
    void cancelClicked();
    // The rejected lines as text, one "line N: reason" a line.
    QString rejectedText() const;
    // Saves the rejected records themselves, byte for byte (WriteRejectedRecords).
    bool saveRejected(const QString& fileName, QString* error) const;
    // The window the import belongs to closes while it runs.
    QString runningWork() const override;
    QString stopForClose() override;
    void holdForQuestion(bool held) override;

signals:
    // The run is over (committed, rolled back or failed); the table may be read again.
    void importEnded();

protected:
    // Closing the window (its title bar, Escape) while the run goes on is its "&Cancel": the run
    // never goes on without a window to stop it.
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void jobFinished(quint64 job, const QVariant& value);
    void jobFailed(quint64 job, const model::BackgroundError& error);
    void progressed(quint64 job, const QString& text, qint64 value);
    void runEnded();
    void endTransaction(bool commit);
    void showSummary();
    void tick();

    QPointer<model::BackgroundConnection> m_connection;
    TextImportRequest m_request;
    // Held while questions about the import stand.
    shell::QuestionHold m_hold{[this](bool held) {
        if (m_request.gate)
            held ? m_request.gate->hold() : m_request.gate->release();
    }};
    TextImportResult m_result;
    // The run's result as the worker left it, before its report arrives: a close waits for the
    // worker and goes on from there.
    std::shared_ptr<std::optional<TextImportResult>> m_workerResult = std::make_shared<std::optional<TextImportResult>>();
    QString m_error;
    quint64 m_job = 0;
    quint64 m_endJob = 0;
    bool m_endCommits = false;
    qint64 m_rolledBack = 0; // records of a cancelled run that the user chose not to commit
    bool m_ended = false;
    QElapsedTimer m_elapsed;
    QTimer* m_timer = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_status = nullptr;
    QLineEdit* m_log = nullptr;
    QLabel* m_time = nullptr;
    QPlainTextEdit* m_rejected = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace data
