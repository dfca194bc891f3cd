#include "SqlMonitorWindow.h"

#include "TEditFrame.h"
#include "TSQLMemo.h"
#include "fb/Trace.h"
#include "kito/Error.h"
#include "kito/SafeSaveFile.h"
#include "kito/ui/MessageBoxes.h"
#include "model/CompileLog.h"
#include "model/Options.h"
#include "shell/CommandNames.h"
#include "shell/CommandRegistry.h"
#include "shell/ProgramSteps.h"
#include "shell/ui/HelpContexts.h"
#include "shell/ui/TOptionsForm.h"
#include "kito/ui/FileDialog.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QPointer>
#include <QShortcut>
#include <QToolBar>
#include <vector>

namespace sql {

namespace {

QPointer<SqlMonitorWindow> monitorWindow;
constexpr int MonitorHelpContext = 800;
constexpr int BatchInterval = 500;

} // namespace

SqlMonitorWindow::SqlMonitorWindow(QWidget* parent)
    : shell::TjxChildForm(parent), m_filter(MonitorFilter::fromOptions(model::GlobalOptions()))
{
    if (fb::trace::isEnabled())
        throw kito::Error(QStringLiteral("The SQL trace is already in use."));
    SetObjectName(QStringLiteral("SQL Monitor"));
    setWindowTitle(QStringLiteral("SQL Monitor"));
    shell::SetHelpContext(this, MonitorHelpContext);
    m_editFrame = new TEditFrame(this);
    m_editFrame->SetReadOnly(true);
    setCentralWidget(m_editFrame);
    // A read-only log has nothing to change the case of.
    QList<QAction*> popup = m_editFrame->popupMenu()->actions();
    for (qsizetype i = 0; i < popup.size(); ++i) {
        if (popup[i]->menu() && popup[i]->text() == QLatin1String("Change Case")) {
            popup[i]->setVisible(false);
            if (i + 1 < popup.size() && popup[i + 1]->isSeparator())
                popup[i + 1]->setVisible(false);
            break;
        }
    }

    QToolBar* toolbar = addToolBar(QStringLiteral("SQL Monitor"));
    toolbar->setObjectName(QStringLiteral("Toolbar971"));
    QAction* clearAction = toolbar->addAction(QStringLiteral("Clear"), this, &SqlMonitorWindow::clear);
    clearAction->setObjectName(QStringLiteral("ClearA"));
    clearAction->setToolTip(QStringLiteral("Clear contents"));
    QAction* saveAction = toolbar->addAction(QStringLiteral("Save As"), this, &SqlMonitorWindow::saveAs);
    saveAction->setObjectName(QStringLiteral("SaveA"));
    saveAction->setToolTip(QStringLiteral("Save As..."));
    QAction* optionsAction = toolbar->addAction(QStringLiteral("Options"), this, [] {
        // The new options take effect in the next monitor window.
        shell::ShowEnvironmentOptions(6);
    });
    optionsAction->setObjectName(QStringLiteral("OptionsA"));
    optionsAction->setToolTip(QStringLiteral("SQL Monitor options"));
    toolbar->addSeparator();
    toolbar->addAction(m_editFrame->action(QStringLiteral("aSearchAgain")));
    toolbar->addAction(m_editFrame->action(QStringLiteral("aFind")));

    // F5 (Resize) and Ctrl+F4 (Close) are the child window's own; Alt+F4 closes this one too.
    auto* close = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);

    // A batch is shown a little after its first report, so that the window takes reports twice
    // a second at most however fast they come.
    m_batchTimer.setSingleShot(true);
    m_batchTimer.setInterval(BatchInterval);
    connect(&m_batchTimer, &QTimer::timeout, this, &SqlMonitorWindow::showPending);
    // Reports come from any thread and wait in the log: the thread that reports pays a lock and
    // an append, and wakes the window only for the first report of a batch. The sink goes in the
    // destructor, which waits for a report in progress, so none reaches a window that is gone.
    fb::trace::setSink([this](const QString& report) {
        if (!m_visible.load(std::memory_order_relaxed))
            return;
        if (m_pending.append(report))
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (!m_batchTimer.isActive())
                        m_batchTimer.start();
                },
                Qt::QueuedConnection);
    });
}

SqlMonitorWindow::~SqlMonitorWindow()
{
    fb::trace::setSink({});
}

void SqlMonitorWindow::showEvent(QShowEvent* event)
{
    shell::TjxChildForm::showEvent(event);
    m_visible = true;
}

void SqlMonitorWindow::hideEvent(QHideEvent* event)
{
    shell::TjxChildForm::hideEvent(event);
    m_visible = false;
    // What came while the window showed it is dropped with the window's hiding.
    m_pending.clear();
}

void SqlMonitorWindow::addReport(const QString& report)
{
    addReports({report});
}

void SqlMonitorWindow::showPending()
{
    const kito::BoundedLog::Batch batch = m_pending.take();
    if (!batch.isEmpty())
        addReports(batch.texts, batch.dropped);
}

void SqlMonitorWindow::addReports(const QStringList& reports, qint64 dropped)
{
    if (!isVisible())
        return;
    m_droppedReports += dropped;
    // A batch's reports came at one time; the newest are read first, and only as many as fill
    // the window: the older ones in a batch that would push them out again are only counted.
    const QString timeLine = m_filter.showTime ? MonitorTimeLine(QDateTime::currentDateTime()) : QString();
    std::vector<QStringList> newestFirst;
    qsizetype count = 0;
    qsizetype next = reports.size();
    while (next > 0 && count < MaxShownLines) {
        --next;
        QStringList reportLines;
        count += AppendMonitorReportLines(reportLines, model::MaskPasswords(reports.at(next)), m_filter, timeLine);
        if (!reportLines.isEmpty())
            newestFirst.push_back(std::move(reportLines));
    }
    m_droppedReports += next;
    if (newestFirst.empty() && dropped == 0 && next == 0)
        return;
    QStringList lines;
    lines.reserve(count);
    for (auto part = newestFirst.rbegin(); part != newestFirst.rend(); ++part)
        lines += *part;
    TSQLMemo* memo = m_editFrame->EditM;
    const bool wasReadOnly = memo->isReadOnly();
    memo->setReadOnly(false);
    if (!lines.isEmpty()) {
        if (lines.size() >= MaxShownLines && memo->length() > 0) {
            // The batch alone fills the window: what it showed goes at once, not line by line.
            m_dropped += qMax(0, memo->lines() - (m_hasNote ? 1 : 0));
            memo->clear();
            m_hasNote = false;
        }
        QString text = lines.join(QLatin1Char('\n'));
        if (memo->length() > 0)
            text.prepend(QLatin1Char('\n'));
        memo->append(text);
    }
    keepTail();
    memo->setReadOnly(wasReadOnly);
    const int last = memo->lines() - 1;
    memo->setCursorPosition(last, 0);
    memo->ensureLineVisible(last);
}

void SqlMonitorWindow::keepTail()
{
    TSQLMemo* memo = m_editFrame->EditM;
    const int first = m_hasNote ? 1 : 0;
    const qint64 excess = qint64(memo->lines()) - first - MaxShownLines;
    if (excess > 0) {
        const long from = long(memo->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, first));
        const long to = long(memo->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, long(first + excess)));
        memo->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, from, to - from);
        m_dropped += excess;
    }
    if (m_dropped == 0 && m_droppedReports == 0)
        return;
    const QByteArray note = droppedNote().toUtf8();
    if (m_hasNote) {
        const long end = long(memo->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, 0UL));
        memo->SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, 0UL, end);
        memo->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, long(note.size()), note.constData());
        return;
    }
    const QByteArray line = memo->length() > 0 ? note + '\n' : note;
    memo->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 0UL, line.constData());
    m_hasNote = true;
}

QString SqlMonitorWindow::droppedNote() const
{
    if (m_droppedReports == 0)
        return kito::DroppedLinesNote(m_dropped, MaxShownLines);
    return QStringLiteral("-- %1 earlier lines, and %2 operations that came faster than they could be shown, are not "
                          "shown: only the last %3 lines are kept here.")
        .arg(m_dropped)
        .arg(m_droppedReports)
        .arg(MaxShownLines);
}

void SqlMonitorWindow::clear()
{
    m_pending.take();
    m_editFrame->SetText(QString());
    m_dropped = 0;
    m_droppedReports = 0;
    m_hasNote = false;
}

QString SqlMonitorWindow::text() const
{
    return m_editFrame->GetText();
}

bool SqlMonitorWindow::saveTo(const QString& file, QString* error)
{
    kito::SafeSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text) || out.write(text().toUtf8()) < 0 || !out.commit()) {
        if (error)
            *error = QStringLiteral("Cannot save %1: %2").arg(file, out.errorString());
        return false;
    }
    return true;
}

void SqlMonitorWindow::saveAs()
{
    auto* dialog = new kito::FileDialog(this, QStringLiteral("Save As"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("txt"));
    dialog->setNameFilters({QStringLiteral("Text Files (*.txt)"), QStringLiteral("SQL Files (*.sql)"),
                            QStringLiteral("All files (*.*)")});
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& file) {
        QString error;
        if (!saveTo(file, &error))
            kito::ShowErrorMsg(error);
    });
    dialog->open();
}

SqlMonitorWindow* sqlMonitor()
{
    return monitorWindow;
}

SqlMonitorWindow* ShowSQLMonitor()
{
    if (!monitorWindow) {
        try {
            monitorWindow = new SqlMonitorWindow;
        } catch (const kito::Error& error) {
            kito::ShowErrorMsg(QStringLiteral("The SQL monitor cannot be opened: %1").arg(error.message()));
            return nullptr;
        }
    }
    monitorWindow->show();
    monitorWindow->bringToFront();
    return monitorWindow;
}

void registerSqlMonitor()
{
    shell::commandRegistry().registerCommand(shell::command::SqlMonitor, [] { ShowSQLMonitor(); });
    // A monitor still open when the program quits goes, and the trace with it.
    shell::programSteps().add(shell::ProgramStage::Saved, QStringLiteral("freeSQLMonitor"),
                              std::function<void()>([] { delete monitorWindow.data(); }));
}

} // namespace sql
