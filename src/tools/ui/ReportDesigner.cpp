/*
 * Keeps a template's text beside the HTML built from it. An edit restarts a single-shot timer,
 * whose timeout parses the text and hands the result to the preview callback; saving parses the
 * text as well before the save callback gets it. The text remembered at load and after a
 * successful save is the measure of unsaved edits, on which the title's star and the question at
 * closing both rest. A held database lists the window as a holder until the window closes, is
 * destroyed or takes another database.
 */
#include "ReportDesigner.h"

#include "model/TjxDatabase.h"

#include "kito/ui/MessageBoxes.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>

namespace tools {

ReportDesigner::ReportDesigner(const QString& title, const QString& text, Preview preview, Save save, QWidget* parent)
    : QMainWindow(parent), m_title(title), m_previewBuilder(std::move(preview)), m_save(std::move(save))
{
    setObjectName(QStringLiteral("ReportDesigner"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* splitter = new QSplitter(this);
    m_editor = new QPlainTextEdit(splitter);
    m_editor->setObjectName(QStringLiteral("TemplateText"));
    m_editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_editor->setPlainText(text);
    // Read back from the editor, not copied from the argument: the editor turns "\r\n" into "\n",
    // so comparing with the argument could show edits nobody made.
    m_savedText = m_editor->toPlainText();
    m_preview = new QTextBrowser(splitter);
    m_preview->setObjectName(QStringLiteral("TemplatePreview"));
    m_preview->setOpenLinks(false);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    setCentralWidget(splitter);
    m_status = new QLabel(this);
    statusBar()->addWidget(m_status, 1);

    QToolBar* toolbar = addToolBar(QStringLiteral("Design"));
    QAction* saveAction = toolbar->addAction(QStringLiteral("&Save"), this, [this] { this->save(); });
    saveAction->setObjectName(QStringLiteral("SaveTemplateA"));
    saveAction->setShortcut(QKeySequence::Save);
    QAction* refreshAction = toolbar->addAction(QStringLiteral("&Refresh"), this, [this] { refresh(); });
    refreshAction->setObjectName(QStringLiteral("RefreshPreviewA"));
    saveAction->setEnabled(bool(m_save));
    if (!m_save)
        saveAction->setToolTip(QStringLiteral("This template has no place to be saved"));

    m_pause = new QTimer(this);
    m_pause->setSingleShot(true);
    m_pause->setInterval(600);
    connect(m_pause, &QTimer::timeout, this, &ReportDesigner::refresh);
    // Each edit starts the 600 ms afresh, so a burst of typing ends in one refresh after the last
    // key.
    connect(m_editor, &QPlainTextEdit::textChanged, m_pause, qOverload<>(&QTimer::start));
    connect(m_editor, &QPlainTextEdit::textChanged, this, &ReportDesigner::updateTitle);
    updateTitle();
    resize(1000, 650);
    refresh();
}

ReportDesigner::~ReportDesigner()
{
    letDatabaseGo();
}

void ReportDesigner::holdDatabase(model::TjxDatabase* database)
{
    // The old database is released first, so the window is a holder of one database at a time;
    // passing null just releases.
    letDatabaseGo();
    m_database = database;
    if (database)
        database->AddHolder(this);
}

void ReportDesigner::letDatabaseGo()
{
    if (m_database)
        m_database->RemoveHolder(this);
    // The cleared pointer turns a second call into a no-op, as happens when closeEvent() and then
    // the destructor let go.
    m_database = nullptr;
}

void ReportDesigner::bringToFront()
{
    if (QWidget::isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

bool ReportDesigner::isModified() const
{
    return m_editor->toPlainText() != m_savedText;
}

void ReportDesigner::updateTitle()
{
    setWindowTitle(isModified() ? m_title + QStringLiteral(" *") : m_title);
}

void ReportDesigner::closeEvent(QCloseEvent* event)
{
    if (isModified()) {
        bringToFront();
        const int answer = kito::AskYesNoCancel(m_title + QStringLiteral(": Save changes?"));
        const bool closes = answer == kito::ModalResult::No || (answer == kito::ModalResult::Yes && save());
        if (!closes) {
            // The close may come from the database through requestClose(), so the database is told
            // of the refusal too.
            if (m_database)
                m_database->RefuseDisconnect();
            event->ignore();
            return;
        }
    }
    QMainWindow::closeEvent(event);
    // Qt deletes a WA_DeleteOnClose window later, from the event loop; letting go here keeps the
    // closed window from remaining a holder until then.
    letDatabaseGo();
}

void ReportDesigner::refresh()
{
    auto parsed = ParseReportTemplate(m_editor->toPlainText());
    if (!parsed) {
        // Only the status line changes here; the preview keeps the last HTML it was given.
        m_status->setText(parsed.errorMessage());
        return;
    }
    // The builder is the owner's code, and an exception must not leave a slot that the event loop
    // called.
    try {
        QStringList problems;
        m_preview->setHtml(m_previewBuilder ? m_previewBuilder(parsed.value(), problems) : QString());
        m_status->setText(problems.isEmpty() ? QStringLiteral("Template read") : problems.join(u'\n'));
    } catch (const std::exception& error) {
        m_status->setText(QString::fromUtf8(error.what()));
    }
}

bool ReportDesigner::save()
{
    // Text that does not parse is refused before m_save sees it, so it cannot replace the stored
    // template.
    auto parsed = ParseReportTemplate(m_editor->toPlainText());
    if (!parsed) {
        kito::KtMessageDlg(parsed.errorMessage(), kito::MsgDlgType::Error, kito::MsgDlgBtn::OK);
        return false;
    }
    if (!m_save)
        return false;
    auto saved = m_save(m_editor->toPlainText());
    if (!saved) {
        kito::KtMessageDlg(saved.errorMessage(), kito::MsgDlgType::Error, kito::MsgDlgBtn::OK);
        return false;
    }
    // Moved forward only after the owner's save succeeded. No textChanged follows from this, so
    // the title's star has to be updated by hand.
    m_savedText = m_editor->toPlainText();
    updateTitle();
    m_status->setText(QStringLiteral("Saved"));
    return true;
}

} // namespace tools
