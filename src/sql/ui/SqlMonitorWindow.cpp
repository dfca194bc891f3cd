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

namespace sql {

namespace {

QPointer<SqlMonitorWindow> monitorWindow;
constexpr int MonitorHelpContext = 800;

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

    // Reports come from any thread: masked there, shown here. The sink goes in the destructor,
    // which waits for a report in progress, so none reaches a window that is gone.
    fb::trace::setSink([this](const QString& report) {
        QMetaObject::invokeMethod(this, [this, text = model::MaskPasswords(report)] { addReport(text); },
                                  Qt::QueuedConnection);
    });
}

SqlMonitorWindow::~SqlMonitorWindow()
{
    fb::trace::setSink({});
}

void SqlMonitorWindow::addReport(const QString& report)
{
    if (!isVisible())
        return;
    const QStringList lines = MonitorReportLines(report, m_filter, QDateTime::currentDateTime());
    if (lines.isEmpty())
        return;
    TSQLMemo* memo = m_editFrame->EditM;
    const bool wasReadOnly = memo->isReadOnly();
    memo->setReadOnly(false);
    QString text = lines.join(QLatin1Char('\n'));
    if (memo->length() > 0)
        text.prepend(QLatin1Char('\n'));
    memo->append(text);
    memo->setReadOnly(wasReadOnly);
    const int last = memo->lines() - 1;
    memo->setCursorPosition(last, 0);
    memo->ensureLineVisible(last);
}

void SqlMonitorWindow::clear()
{
    m_editFrame->SetText(QString());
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
