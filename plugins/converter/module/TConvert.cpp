/*
 * Runs the conversion wizard as a dialog of four stacked pages: source and target, source
 * contents, offers, and the log with the run. Next checks or opens what its page stands for before
 * moving on, so m_source, m_structure and m_target are built on the first step and used by the
 * later ones. The dialog also passes itself to the structure and the run window, which gives them
 * its log, gauge and questions. CloseConnections brings back the empty state, and
 * m_ownsCreatedTarget tells whether the database in m_target is dropped there.
 */
#include "TConvert.h"

#include "ObjectClsDialog.h"
#include "OdbcConnectionDialog.h"
#include "OffersPage.h"
#include "PluginBoxes.h"
#include "PluginGuard.h"
#include "PluginWindowShell.h"
#include "RunLog.h"
#include "SourceTargetPage.h"
#include "SourceTreePage.h"
#include "TExecForm.h"

#include "core/ConversionChoice.h"
#include "core/IBConnection.h"
#include "core/ConversionSource.h"
#include "core/ConvertStructure.h"
#include "core/ConvertNames.h"
#include "core/ConverterError.h"

#include "kito/ui/TkitoGauge.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace converter {

namespace {

void ErrorBox(QWidget* owner, const QString& text)
{
    pluginmodule::ShowBox(owner, QMessageBox::Warning, QStringLiteral("Error"), text);
}

} // namespace

TConvert::TConvert(QWidget* host) : QDialog(host)
{
    setObjectName(QStringLiteral("Convert"));
    m_exit = pluginmodule::BuildWindowShell(this, host, QStringLiteral("Ferrim"), QSize(656, 445),
                                            QStringLiteral("Exit"));
    m_exit->setObjectName(QStringLiteral("btnExit"));
    m_exit->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    m_exit->setAutoDefault(false);

    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("Dialogs"));
    m_sourceTarget = new TSourceTargetPage(m_pages);
    m_sourceTree = new TSourceTreePage(m_pages);
    m_offers = new TOffersPage(m_pages);
    m_log = new TRunLog(m_pages);
    // This order gives the page numbers used by ShowPage and Next: 0 source and target, 1
    // contents, 2 offers, 3 log.
    for (QWidget* page : {static_cast<QWidget*>(m_sourceTarget), static_cast<QWidget*>(m_sourceTree),
                          static_cast<QWidget*>(m_offers), static_cast<QWidget*>(m_log)})
        m_pages->addWidget(page);

    // The shell's frame: a stretch above the row with the closing button.
    auto* frame = static_cast<QVBoxLayout*>(layout());
    // takeAt hands the stretch over to the caller, so it must be deleted here. With it gone the
    // pages go in at 0 and the button row is at 1, which the lookup below relies on: stretch, row
    // becomes pages, row.
    delete frame->takeAt(0);
    frame->insertWidget(0, m_pages, 1);
    auto* buttons = static_cast<QHBoxLayout*>(frame->itemAt(1)->layout());
    m_gauge = new kito::TkitoGauge(this);
    m_gauge->setObjectName(QStringLiteral("kitoGauge1"));
    m_gauge->setFixedSize(300, 18);
    m_gauge->hide();
    buttons->insertWidget(0, m_gauge);
    m_back = new QPushButton(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Back"), this);
    m_back->setObjectName(QStringLiteral("btnBack"));
    m_next = new QPushButton(QStringLiteral("Next"), this);
    m_next->setObjectName(QStringLiteral("btnNext"));
    for (QPushButton* button : {m_back, m_next})
        button->setAutoDefault(false);
    // The index of Exit is looked up again for the second insert, since the first pushed Exit one
    // place on; the order becomes Back, Next, Exit.
    buttons->insertWidget(buttons->indexOf(m_exit), m_back);
    buttons->insertWidget(buttons->indexOf(m_exit), m_next);

    connect(m_back, &QPushButton::clicked, this, pluginmodule::Guarded(this, [this] { Back(); }));
    connect(m_next, &QPushButton::clicked, this, pluginmodule::Guarded(this, [this] { Next(); }));
    connect(m_sourceTarget, &TSourceTargetPage::connectionDialogRequested, this,
            pluginmodule::Guarded(this, [this] { OpenConnectionDialog(); }));
    m_bannerTimer.setInterval(200);
    connect(&m_bannerTimer, &QTimer::timeout, this, pluginmodule::Guarded(this, [this] { BannerTick(); }));
    ShowPage(0);
}

// The child pages are still alive here: QWidget's destructor deletes them after this body, so
// CloseConnections can still empty them. A database that was created but not yet converted into is
// dropped as well.
TConvert::~TConvert() { CloseConnections(); }

void TConvert::ShowPage(int page)
{
    m_back->setEnabled(page != 0);
    m_next->setEnabled(page != 3);
    if (page == 2) {
        m_next->setText(QStringLiteral("Go"));
        m_next->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    } else {
        m_next->setText(QStringLiteral("Next"));
        m_next->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    }
    m_currentPage = page;
    m_pages->setCurrentIndex(page);
}

// Without a model (a failed run removed the database it had created) the way back leads to the
// first page, where the connections are opened again.
void TConvert::Back()
{
    if (m_currentPage > 0)
        ShowPage(m_structure ? m_currentPage - 1 : 0);
}

void TConvert::Next()
{
    showGauge(true);
    resetGauge();
    // The guard hides the gauge on each way out, an exception from a step included.
    const auto hide = qScopeGuard([this] { showGauge(false); });
    switch (m_currentPage) {
    case 0: NextFromSources(); break;
    case 1: NextFromContents(); break;
    case 2: NextFromOffers(); break;
    default: break;
    }
}

void TConvert::CloseConnections()
{
    // The structure goes first, as it was built on *m_source and given m_target. The pages follow
    // at once, because the tree's nodes would otherwise keep pointers into the destroyed
    // structure.
    m_structure.reset();
    m_sourceTree->Fill(nullptr);
    m_offers->Fill(nullptr);
    m_source.reset();
    m_connectedSource = DatabaseKind::None;
    if (m_ownsCreatedTarget) {
        m_ownsCreatedTarget = false;
        DropCreatedDatabase(m_target);
    }
    try {
        if (m_target.isAttached())
            m_target.detach();
    } catch (const std::exception&) {
        // A connection that cannot be closed cleanly is dropped all the same.
    }
    m_target = fb::Attachment();
    m_connectedTarget = DatabaseKind::None;
}

// The source is opened and read whole before the target is created or opened: a source that
// cannot be read leaves no new database behind, so a retry does not meet "File exists".
void TConvert::NextFromSources()
{
    const DatabaseKind sourceKind = m_sourceTarget->sourceKind();
    const DatabaseKind targetKind = m_sourceTarget->targetKind();
    const TargetChoice target = m_sourceTarget->targetChoice();
    // Asked before anything is closed, so a refused pair leaves the present connections and model
    // as they were.
    const QString refused = CheckConversionKinds(m_sourceTarget->sourceChoice(), target);
    if (!refused.isEmpty()) {
        ErrorBox(this, refused);
        return;
    }
    // Connecting to an existing database may mean the one created before: it stays.
    if (target.mode != 0)
        m_ownsCreatedTarget = false;
    CloseConnections();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    std::unique_ptr<ConversionSource> source;
    try {
        source = OpenConversionSource(m_sourceTarget->sourceChoice());
    } catch (const std::exception&) {
        // A refused ODBC connection gets one more try through the connection dialog, as a login
        // prompt would give it.
        if (sourceKind != DatabaseKind::SqlServer || pluginmodule::ProgramEnding())
            throw;
        OdbcConnectionDialog dialog(m_sourceTarget->connectionString(), this);
        // Cancelling the dialog rethrows the first error, which is still the one being handled.
        // After OK the choice is read again, because it now contains the new string; a second
        // failure is passed on.
        if (dialog.exec() != QDialog::Accepted)
            throw;
        m_sourceTarget->setConnectionString(dialog.connectionString());
        source = OpenConversionSource(m_sourceTarget->sourceChoice());
    }
    Connect(std::move(source), targetKind, [this, target] { return OpenConversionTarget(target, this); },
            target.mode == 0);
}

void TConvert::Connect(std::unique_ptr<ConversionSource> source, DatabaseKind targetKind, fb::Attachment target)
{
    // std::function needs a copyable callable, so the moved attachment is held by a shared
    // pointer. It can be moved out once, which suffices as Connect calls openTarget once on either
    // branch. The false means this database is not ours to drop.
    auto opened = std::make_shared<fb::Attachment>(std::move(target));
    Connect(std::move(source), targetKind, [opened] { return std::move(*opened); }, false);
}

void TConvert::Connect(std::unique_ptr<ConversionSource> source, DatabaseKind targetKind,
                       const std::function<fb::Attachment()>& openTarget, bool createsTarget)
{
    CloseConnections();
    m_source = std::move(source);
    m_connectedSource = m_source->Kind();
    // An InterBase source is read through the plug-in's one Firebird connection.
    const bool readsThroughTarget = m_connectedSource == DatabaseKind::InterBase;
    try {
        // The structure's constructor is given &m_target, so for an InterBase source the
        // connection has to be opened before it. For other sources it gets null and the target
        // comes later through AttachInterBase.
        if (readsThroughTarget) {
            m_target = openTarget();
            m_connectedTarget = targetKind;
        }
        m_structure = std::make_unique<TConvertStructure>(*m_source, *this, m_target.isAttached() ? &m_target : nullptr);
        if (!readsThroughTarget) {
            m_target = openTarget();
            m_connectedTarget = targetKind;
            // Set before AttachInterBase, so if that throws, the catch below drops the new
            // database along with the rest.
            m_ownsCreatedTarget = createsTarget && m_target.isAttached();
            if (m_target.isAttached())
                m_structure->AttachInterBase(m_target);
        }
    } catch (...) {
        CloseConnections();
        throw;
    }
    m_sourceTree->Fill(m_structure.get());
    stepGauge();
    ShowPage(1);
}

void TConvert::NextFromContents()
{
    if (!m_structure)
        throw ConverterError(QStringLiteral("Could not convert unprepared data!"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // Emptied first so the page does not show the earlier offers while Prepare works, and so it
    // stays empty if Prepare throws. This runs on each passage from page 1, so marks changed after
    // going Back are taken in.
    m_offers->Fill(nullptr);
    // Names too long for the target are shown here and must be shortened before "Go".
    m_structure->Prepare(m_connectedTarget, false);
    m_offers->Fill(m_structure.get());
    ShowPage(2);
}

void TConvert::NextFromOffers()
{
    if (!m_structure)
        throw ConverterError(QStringLiteral("Could not convert unprepared data!"));
    // Both tests come before ShowPage, so a refusal leaves the user on the offers page with the
    // model still in place.
    const QStringList tooLong = m_structure->LongNames();
    if (!tooLong.isEmpty()) {
        ErrorBox(this, QStringLiteral("Names longer than %1 bytes cannot be created: %2. Please shorten them first.")
                           .arg(MaxIBNameBytes)
                           .arg(tooLong.join(QStringLiteral(", "))));
        return;
    }
    if (const QStringList unreadable = m_structure->SourceProblems(); !unreadable.isEmpty()) {
        ErrorBox(this, unreadable.join(u'\n'));
        return;
    }
    ShowPage(3);
    RunConversion();
}

void TConvert::RunConversion()
{
    TExecForm form(*this, *m_structure, m_offers->importData());
    const int result = form.exec();
    m_lastRunResult = result;
    // Cancel removes a database this wizard created; the other results release it, so that closing
    // the window no longer drops it.
    if (result == TExecForm::ResultCancel) {
        RemoveCreatedTarget();
        return;
    }
    // What the run did, whole or up to STOP, is the user's now.
    m_ownsCreatedTarget = false;
    if (result != TExecForm::ResultOK)
        return;
    // m_runWarnings counts the level 5 lines logged between beginRun and endRun. None brings the
    // banner, anything else the summary line.
    if (m_runWarnings == 0) {
        m_bannerTimer.start();
        return;
    }
    QString summary = QStringLiteral("Conversion completed with %1 warning(s): see the red lines above").arg(m_runWarnings);
    // The window keeps the last lines only: the rest are in the file.
    if (m_log->heldBack() > 0)
        summary += QStringLiteral(" and the whole log in %1").arg(QDir::toNativeSeparators(TRunLog::logFilePath()));
    AddLog(summary + u'.', 5);
}

// A failed run leaves a database it created incomplete, and a retry could not create it again.
void TConvert::RemoveCreatedTarget()
{
    if (!m_ownsCreatedTarget)
        return;
    // The name is read before the drop, and the flag is cleared before CloseConnections so that
    // the drop is not tried twice. m_structure stays null, which sends Back to page 0.
    const QString name = m_target.databaseName();
    m_ownsCreatedTarget = false;
    m_structure.reset();
    const bool dropped = DropCreatedDatabase(m_target);
    CloseConnections();
    AddLog(dropped ? QStringLiteral("The new database %1 was removed; go back to the first page to try again.").arg(name)
                   : QStringLiteral("The new database %1 could not be removed; remove it before trying again.").arg(name),
           5);
}

// Ticks twice after a run without warnings: the first, 200 ms after the start, shows the banner;
// the second, 3000 ms later, hides it and logs its text. The interval is set back to 200 for the
// next start.
void TConvert::BannerTick()
{
    if (!m_log->bannerShown()) {
        m_log->setBannerShown(true);
        m_bannerTimer.setInterval(3000);
        return;
    }
    m_bannerTimer.setInterval(200);
    m_bannerTimer.stop();
    m_log->setBannerShown(false);
    AddLog(TRunLog::BannerText(), 0);
}

void TConvert::OpenConnectionDialog()
{
    OdbcConnectionDialog dialog(m_sourceTarget->connectionString(), this);
    if (dialog.exec() == QDialog::Accepted && dialog.connectionString() != m_sourceTarget->connectionString())
        m_sourceTarget->setConnectionString(dialog.connectionString());
}

void TConvert::AddLog(const QString& text, int level)
{
    if (m_running && level == 5)
        ++m_runWarnings;
    m_log->AddLog(text, level);
    emit logged(text, level);
}

void TConvert::ClearLog() { m_log->ClearLog(); }

bool TConvert::logOn() const { return m_log->logOn(); }

void TConvert::setLogOn(bool on) { m_log->setLogOn(on); }

void TConvert::beginRun()
{
    m_stop = false;
    m_running = true;
    m_runWarnings = 0;
}

void TConvert::endRun() { m_running = false; }

void TConvert::showGauge(bool shown) { m_gauge->setVisible(shown); }

void TConvert::resetGauge()
{
    m_gauge->SetMinValue(0);
    m_gauge->SetProgress(0);
}

CollisionAnswer TConvert::askCollision(const QString& message) { return AskCollision(message, this); }

void TConvert::warning(const QString& text)
{
    pluginmodule::ShowBox(this, QMessageBox::Warning, QStringLiteral("Warning!"), text);
}

void TConvert::setGaugeMaximum(int maximum)
{
    // At least 1, so that a phase with nothing to do still has a range: 0 becomes 1, 250 stays
    // 250.
    m_gauge->SetMaxValue(qMax(1, maximum));
    m_gauge->SetProgress(0);
}

void TConvert::stepGauge() { m_gauge->AddProgress(1); }

void TConvert::addLog(const QString& text, int level) { AddLog(text, level); }

FailureAnswer TConvert::askFailure(const QString& message)
{
    switch (pluginmodule::ShowBox(this, QMessageBox::Warning, QStringLiteral("Error"), message,
                                  QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore)) {
    case QMessageBox::Retry: return FailureAnswer::Retry;
    case QMessageBox::Ignore: return FailureAnswer::Ignore;
    // Abort also covers a box closed without one of the other two buttons.
    default: return FailureAnswer::Abort;
    }
}

// The phases run on this thread; between rows and items the run window repaints and takes STOP.
void TConvert::letEventsThrough()
{
    // Outside a run this does nothing, so clicks are not taken in here while a step such as
    // reading the source is still working.
    if (m_running)
        QCoreApplication::processEvents();
}

// QDialog's own reject would hide the window at once; going through close() gives Escape the same
// question and clean-up as the window's close button.
void TConvert::reject() { close(); }

// While the program ends without its user the window closes without its question, as the host's
// own windows do; a question that was open then keeps it open no longer.
void TConvert::closeEvent(QCloseEvent* event)
{
    // Ignored until the answer is known, so the early return leaves the window open.
    event->ignore();
    if (!pluginmodule::ProgramEnding()) {
        const QMessageBox::StandardButton answer =
            pluginmodule::ShowBox(this, QMessageBox::Question, QStringLiteral("Confirmation"),
                                  QStringLiteral("Are you sure you wish to quit Ferrim"), QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes && !pluginmodule::ProgramEnding())
            return;
    }
    m_bannerTimer.stop();
    CloseConnections();
    ClearLog();
    event->accept();
    // done and not reject(), which would only call close() again.
    done(QDialog::Rejected);
}

} // namespace converter
