/*
 * Runs a text import as a job on a background connection and shows its count, status and elapsed
 * time until a summary takes their place. The connection's signals are matched by job number:
 * m_job stands for the import, m_endJob for the commit or rollback that may follow it, and 0 for
 * neither. A gate shared with the worker holds or stops the run between lines. A cancelled run
 * with uncommitted records asks what to do with them and submits the second job; other ends go
 * straight to the summary. stopForClose is the other way out: it stops the run, waits for the
 * worker and returns the outcome as text.
 */
#include "TfrmImportProgress.h"

#include "kito/NumberUtils.h"
#include "kito/SafeSaveFile.h"

#include "kito/ui/MessageBoxes.h"
#include "model/BackgroundConnection.h"
#include "model/BackgroundJob.h"
#include "kito/ui/FileDialog.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTime>
#include <QTimer>

namespace data {

TfrmImportProgress::TfrmImportProgress(model::BackgroundConnection* connection, TextImportRequest request,
                                       QWidget* parent)
    : QDialog(parent), m_connection(connection), m_request(std::move(request))
{
    setObjectName(QStringLiteral("frmImportProgress"));
    setWindowTitle(QStringLiteral("Importing"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The gate must exist from here on: cancelClicked, stopForClose and the destructor use it
    // untested. It is made before start copies the request, so the worker's copy shares it.
    if (!m_request.gate)
        m_request.gate = std::make_shared<kito::RunGate>();
    auto* grid = new QGridLayout(this);
    const auto row = [&](int at, const QString& caption, const QString& value, const char* name) {
        auto* label = new QLabel(value);
        label->setObjectName(QLatin1String(name));
        grid->addWidget(new QLabel(caption), at, 0);
        grid->addWidget(label, at, 1);
        return label;
    };
    m_count = row(0, QStringLiteral("Records imported:"), QStringLiteral("0"), "CountL");
    m_status = row(1, QStringLiteral("Status:"), ImportStatusText(0), "StatusL");
    m_time = row(2, QStringLiteral("Time elapsed:"), QStringLiteral("0:00:00"), "TimeL");
    // The log's path whole, to read or copy however long it is.
    m_log = new QLineEdit;
    m_log->setObjectName(QStringLiteral("LogE"));
    m_log->setReadOnly(true);
    m_log->setText(QDir::toNativeSeparators(m_request.logFile));
    // setText leaves the cursor at the end, which would scroll a long path to its tail; this shows
    // its beginning.
    m_log->setCursorPosition(0);
    auto* logCaption = new QLabel(QStringLiteral("Log file:"));
    grid->addWidget(logCaption, 3, 0);
    grid->addWidget(m_log, 3, 1);
    // Shown or hidden only after the grid has parented them: a widget made visible without a
    // parent would open as a window of its own.
    logCaption->setVisible(!m_request.logFile.isEmpty());
    m_log->setVisible(!m_request.logFile.isEmpty());
    m_rejected = new QPlainTextEdit;
    m_rejected->setObjectName(QStringLiteral("RejectedM"));
    m_rejected->setReadOnly(true);
    m_rejected->hide();
    grid->addWidget(m_rejected, 4, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_save = new QPushButton(QStringLiteral("&Save Rejected Lines..."));
    m_save->setObjectName(QStringLiteral("SaveB"));
    m_save->hide();
    m_cancel = new QPushButton(QStringLiteral("&Cancel"));
    m_cancel->setObjectName(QStringLiteral("CancelB"));
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    grid->addLayout(buttons, 5, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TfrmImportProgress::tick);
    connect(m_cancel, &QPushButton::clicked, this, &TfrmImportProgress::cancelClicked);
    connect(m_save, &QPushButton::clicked, this, [this] {
        auto* dialog = new kito::FileDialog(this, QStringLiteral("Save Rejected Lines"), QString(),
                                       QStringLiteral("Text files (*.txt);;All files (*)"));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& fileName) {
            QString error;
            if (!saveRejected(fileName, &error))
                kito::ShowErrorMsg(error);
        });
        dialog->open();
    });
    // The connection may be null; start reports that. It may also carry jobs that are not this
    // window's, so each slot connected here compares the job number first.
    if (m_connection) {
        connect(m_connection, &model::BackgroundConnection::finished, this, &TfrmImportProgress::jobFinished);
        connect(m_connection, &model::BackgroundConnection::failed, this, &TfrmImportProgress::jobFailed);
        connect(m_connection, &model::BackgroundConnection::progress, this, &TfrmImportProgress::progressed);
        // A grid closed during the run takes its connection, which rolls back what is pending.
        connect(m_connection, &QObject::destroyed, this, [this] {
            if (!isRunning())
                return;
            // No job of a destroyed connection can report any more, so both numbers are cleared
            // before the summary.
            m_job = 0;
            m_endJob = 0;
            m_error = QStringLiteral("The connection was closed; the records not committed were rolled back.");
            showSummary();
        });
    }
    resize(420, sizeHint().height());
}

TfrmImportProgress::~TfrmImportProgress()
{
    // A run still held at the gate would otherwise wait with nobody left to let it go on.
    m_request.gate->release();
}

void TfrmImportProgress::start()
{
    show();
    if (!m_connection) {
        m_error = QStringLiteral("The data grid has no connection.");
        runEnded();
        return;
    }
    m_elapsed.start();
    m_timer->start();
    // The job works on copies and never touches the window from the worker. Its result travels
    // twice: in the finished signal to jobFinished, and in m_workerResult for stopForClose, which
    // cannot wait for that signal to be delivered. A run that returns no result leaves the latter
    // empty.
    const TextImportRequest request = m_request;
    m_job = m_connection->submit([request, kept = m_workerResult](model::BackgroundJob& job) {
        const TextImportResult result = RunTextImport(job, request);
        *kept = result;
        return QVariant::fromValue(result);
    });
}

void TfrmImportProgress::tick()
{
    // QTime holds a single day, so the time wraps after 24 hours: 90,000,000 ms (25 hours) leaves
    // 3,600,000 and shows 1:00:00.
    m_time->setText(QTime::fromMSecsSinceStartOfDay(int(m_elapsed.elapsed() % 86400000)).toString(QStringLiteral("H:mm:ss")));
}

void TfrmImportProgress::progressed(quint64 job, const QString& text, qint64 value)
{
    // Once m_job is cleared, late progress no longer matches and cannot overwrite the summary.
    if (job != m_job)
        return;
    m_status->setText(text);
    m_count->setText(QString::number(value));
}

void TfrmImportProgress::cancelClicked()
{
    // The same button closes the window after the end. closeEvent calls back here only under the
    // opposite condition, so the two cannot call each other in a circle.
    if (m_ended || !isRunning()) {
        close();
        return;
    }
    // With the import's job done, a commit or rollback may be under way, and that is not
    // cancelled; with a stop already asked for, the question is not put twice.
    if (m_job == 0 || m_request.gate->isStopped())
        return;
    // The run waits at its next line while the question is open: nothing more is imported
    // behind it. A run that ended meanwhile has nothing to stop.
    m_request.gate->hold();
    // Signals arrive while the question is open, so m_job has to be tested after the answer, not
    // before. A yes that comes too late releases the gate just as a no does.
    if (kito::AskYesNo(QStringLiteral("Are you sure you want to cancel import?")) && m_job != 0)
        m_request.gate->stop();
    else
        m_request.gate->release();
}

void TfrmImportProgress::closeEvent(QCloseEvent* event)
{
    // Closing during a run counts as a request to cancel: the window must stay to ask about
    // uncommitted records and show the summary.
    if (isRunning() && !m_ended) {
        event->ignore();
        cancelClicked();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmImportProgress::reject()
{
    // Escape reaches a QDialog through reject, not through a close event, so the same guard is
    // needed here.
    if (isRunning() && !m_ended) {
        cancelClicked();
        return;
    }
    QDialog::reject();
}

void TfrmImportProgress::jobFinished(quint64 job, const QVariant& value)
{
    if (job == m_endJob) {
        m_endJob = 0;
        // A rollback keeps the last commit: the lines after it are to be imported again.
        if (m_endCommits) {
            // The summary reads these counts, so they are brought in line with what the job did.
            // With 1,250 records counted and 1,000 committed, a commit leaves 1,250 for both and a
            // rollback 1,000 for both; the number rolled back is taken before the count is
            // lowered.
            m_result.committed = m_result.count;
            m_result.committedLine = m_result.lastLine;
        } else {
            m_rolledBack = m_result.pending();
            m_result.count = m_result.committed;
        }
        showSummary();
        return;
    }
    if (job != m_job)
        return;
    // Cleared before runEnded, which may open a question: a click on Cancel or a late progress
    // signal then finds no import to act on.
    m_job = 0;
    m_result = value.value<TextImportResult>();
    runEnded();
}

void TfrmImportProgress::jobFailed(quint64 job, const model::BackgroundError& error)
{
    // A failure of either job ends the whole import, and its message replaces the counts in the
    // summary.
    if (job != m_job && job != m_endJob)
        return;
    m_job = 0;
    m_endJob = 0;
    m_error = error.message;
    showSummary();
}

void TfrmImportProgress::runEnded()
{
    m_timer->stop();
    tick();
    if (m_result.stopped && m_result.pending() > 0 && m_connection) {
        const bool commit = kito::AskYesNo(
            (m_result.pending() == 1 ? QStringLiteral("The import was cancelled. Commit the %1 record imported since the last "
                                                      "commit?\nNo rolls it back.")
                                     : QStringLiteral("The import was cancelled. Commit the %1 records imported since the last "
                                                      "commit?\nNo rolls them back."))
                .arg(m_result.pending()));
        // This returns at once; the summary waits until the second job reports to jobFinished or
        // jobFailed.
        endTransaction(commit);
        return;
    }
    showSummary();
}

void TfrmImportProgress::endTransaction(bool commit)
{
    // The job takes the run's counts as they are: the log names what it rolls back.
    m_endCommits = commit;
    m_endJob = m_connection->submit([commit, log = m_request.logFile, result = m_result](model::BackgroundJob& job) {
        EndTextImport(job, commit, log, result);
        return QVariant();
    });
}

void TfrmImportProgress::showSummary()
{
    // From here on Cancel acts as Close and closeEvent lets the window go. Apart from
    // stopForClose, the ways a run can end meet in this method.
    m_ended = true;
    m_timer->stop();
    m_count->setText(QString::number(m_result.count));
    QString status = QStringLiteral("%1 imported, %2 committed, %3 rejected%4.")
                         .arg(kito::CountedText(m_result.count, QStringLiteral("record"), QStringLiteral("records")))
                         .arg(m_result.committed)
                         .arg(m_result.rejectedCount)
                         .arg(m_result.stopped ? QStringLiteral(", cancelled") : QString());
    if (m_result.fractionsDropped > 0)
        status += QLatin1Char(' ') + DroppedFractionsText(m_result);
    // An error replaces the text built so far, which is why the parts after it test m_error again.
    if (!m_error.isEmpty())
        status = QStringLiteral("The import failed: ") + m_error;
    // A failed run's counts stayed on the worker: its log holds them.
    if (m_error.isEmpty() && m_rolledBack > 0)
        status += (m_rolledBack == 1 ? QStringLiteral(" The %1 record after line %2 was rolled back.")
                                     : QStringLiteral(" The %1 records after line %2 were rolled back."))
                      .arg(m_rolledBack)
                      .arg(m_result.committedLine);
    // The restart follows the last committed line, not the last line read: committed through 480
    // means going on from 481, so lines rolled back are read again. After a commit jobFinished has
    // already moved that line forward.
    if (m_error.isEmpty() && m_result.stopped)
        status += QStringLiteral(" Committed through line %1; to go on, import again from line %2.")
                      .arg(m_result.committedLine)
                      .arg(m_result.committedLine + 1);
    if (!m_request.logFile.isEmpty())
        status += m_error.isEmpty() ? QStringLiteral(" The log file below tells the run.")
                                    : QStringLiteral(" The log file below names the last line committed.");
    m_status->setText(status);
    m_status->setWordWrap(true);
    if (m_result.rejectedCount > 0) {
        m_rejected->setPlainText(rejectedText());
        m_rejected->show();
        m_save->show();
        resize(width(), std::max(height(), 360));
    }
    m_cancel->setText(QStringLiteral("&Close"));
    // The summary wraps over several lines: the window grows so that all of it shows.
    layout()->activate();
    // The height is worked out for the present width, as wrapped text needs; the larger value is
    // kept so the window never shrinks.
    resize(width(), std::max(height(), layout()->totalHeightForWidth(width())));
    emit importEnded();
}

QString TfrmImportProgress::runningWork() const
{
    // An empty text means that nothing runs, and stopForClose relies on this.
    if (!isRunning() || m_ended)
        return {};
    return QStringLiteral("The import of \"%1\" into %2").arg(QDir::toNativeSeparators(m_request.fileName), m_request.table);
}

void TfrmImportProgress::holdForQuestion(bool held)
{
    m_hold.holdForQuestion(held);
}

QString TfrmImportProgress::stopForClose()
{
    // Taken first, because runningWork returns nothing once m_ended is set below.
    const QString work = runningWork();
    if (work.isEmpty() || !m_connection)
        return {};
    // The run stops before its next line; what the worker has queued (an end the user chose) runs first.
    m_request.gate->stop();
    m_connection->finishQueued();
    // Read before m_job is cleared: 0 here means that jobFinished already took the run's result.
    // Clearing both numbers afterwards makes a finished signal still under way match nothing, so
    // it opens no question about committing.
    const bool runReported = m_job == 0;
    m_job = 0;
    m_endJob = 0;
    m_ended = true;
    m_timer->stop();
    if (runReported) // the user's commit or rollback ended it
        return QStringLiteral("%1 had ended.").arg(work);
    // A run that failed rolled back what it had not committed; its log names the last line committed.
    if (!m_workerResult->has_value())
        return QStringLiteral("%1 failed; its log names the last line committed.").arg(work);
    m_result = **m_workerResult;
    // The run reached its end before the stop took hold, so there is nothing to roll back.
    if (!m_result.stopped)
        return QStringLiteral("%1 had ended: %2.")
            .arg(work, kito::CountedText(m_result.count, QStringLiteral("record imported"), QStringLiteral("records imported")));
    const qint64 rolledBack = m_result.pending();
    if (rolledBack > 0) {
        // Nobody is asked here: uncommitted records are rolled back. The second wait lets the
        // rollback finish before the caller goes on to close, and m_endJob stays 0 because the
        // text returned tells the outcome.
        m_connection->submit([log = m_request.logFile, result = m_result](model::BackgroundJob& job) {
            EndTextImport(job, false, log, result);
            return QVariant();
        });
        m_connection->finishQueued();
    }
    QString told = QStringLiteral("%1 was stopped at its last commit, through line %2 (%3 of this run).")
                       .arg(work)
                       .arg(m_result.committedLine)
                       .arg(kito::CountedText(m_result.committed, QStringLiteral("record"), QStringLiteral("records")));
    if (rolledBack > 0)
        told += (rolledBack == 1 ? QStringLiteral(" The %1 record after it was rolled back.")
                                 : QStringLiteral(" The %1 records after it were rolled back."))
                    .arg(rolledBack);
    told += QStringLiteral(" To go on, import again from line %1").arg(m_result.committedLine + 1);
    told += m_request.logFile.isEmpty() ? QStringLiteral(".")
                                        : QStringLiteral("; the log %1 says so.").arg(QDir::toNativeSeparators(m_request.logFile));
    return told;
}

QString TfrmImportProgress::rejectedText() const
{
    QString text;
    for (const RejectedLine& line : m_result.rejected)
        text += QStringLiteral("line %1: %2\n").arg(line.line).arg(line.reason);
    // The list may hold fewer lines than were rejected: 1000 kept of 1200 ends with "... and 200
    // more".
    if (m_result.rejectedCount > m_result.rejected.size())
        text += QStringLiteral("... and %1 more\n").arg(m_result.rejectedCount - m_result.rejected.size());
    return text;
}

bool TfrmImportProgress::saveRejected(const QString& fileName, QString* error) const
{
    // The lines themselves, to mend and import again; their reasons stay in the window and the log.
    kito::SafeSaveFile file(fileName);
    QString reason;
    // The steps run in order and stop at the first failure, so commit is reached only after every
    // record was written. An empty reason means the writer gave none, and the file's own error is
    // told instead. The caller must pass a valid error pointer.
    if (!file.open(QIODevice::WriteOnly) || !WriteRejectedRecords(file, m_result, &reason) || !file.commit()) {
        *error = QStringLiteral("Cannot save %1: %2").arg(fileName, reason.isEmpty() ? file.errorString() : reason);
        return false;
    }
    return true;
}

} // namespace data
