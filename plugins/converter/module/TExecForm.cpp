/*
 * Drives one conversion run from inside its own window. Showing the window starts a short timer,
 * whose tick calls RunConversion; that takes the model through its phases by RunPhase and closes
 * the window with done(). The stop flag lives in the wizard, not here: STOP, a close request and a
 * failed phase set it, and each phase checks it before starting. m_outcome remembers which of
 * these happened, so Abort and Cancel can be told apart at the end.
 */
#include "TExecForm.h"

#include "PluginBoxes.h"
#include "PluginGuard.h"
#include "PluginRun.h"
#include "TConvert.h"

#include "core/ConvertStructure.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>

namespace converter {

namespace {

constexpr int ClientWidth = 453;
constexpr int ClientHeight = 118;

} // namespace

TExecForm::TExecForm(TConvert& wizard, TConvertStructure& structure, bool importData)
    : QDialog(&wizard, Qt::Dialog | Qt::FramelessWindowHint), m_wizard(wizard), m_structure(structure),
      m_importData(importData)
{
    setObjectName(QStringLiteral("ExecForm"));
    setFixedSize(ClientWidth, ClientHeight);
    auto* border = new QFrame(this);
    border->setFrameShape(QFrame::Box);
    border->setLineWidth(1);
    border->setGeometry(0, 0, ClientWidth, ClientHeight);
    auto* panel = new QFrame(border);
    panel->setObjectName(QStringLiteral("Panel"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setGeometry(1, 1, ClientWidth - 2, ClientHeight - 2);

    m_phase = new QLabel(panel);
    m_phase->setObjectName(QStringLiteral("lblPhase"));
    m_phase->setGeometry(1, 1, 449, 49);
    m_phase->setAlignment(Qt::AlignCenter);
    QFont bold = m_phase->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    m_phase->setFont(bold);

    m_stop = new QPushButton(QStringLiteral("STOP"), panel);
    m_stop->setObjectName(QStringLiteral("btnStop"));
    m_stop->setGeometry((ClientWidth - 193) / 2, 54, 193, 33);
    m_stop->setIcon(style()->standardIcon(QStyle::SP_BrowserStop));
    m_stop->setAutoDefault(false);
    connect(m_stop, &QPushButton::clicked, this, pluginmodule::Guarded(this, [this] { StopClicked(); }));

    m_writeLog = new QCheckBox(QStringLiteral("Write to log"), panel);
    m_writeLog->setObjectName(QStringLiteral("cbWriteLog"));
    m_writeLog->setGeometry(8, 92, 160, 20);
    // The box shows what the wizard records now, also after an earlier run switched it off.
    m_writeLog->setChecked(m_wizard.logOn());
    // Connected after setChecked, so showing the initial state does not write back to the wizard.
    connect(m_writeLog, &QCheckBox::toggled, this, [this](bool on) { m_wizard.setLogOn(on); });

    // The phases occupy the UI thread, so the short delay gives the window time to be painted
    // first.
    m_timer.setInterval(100);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, pluginmodule::Guarded(this, [this] { RunConversion(); }));
    pluginmodule::CentreOnScreen(this, nullptr);
}

QString TExecForm::phaseText() const { return m_phase->text(); }

void TExecForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_timer.start();
}

void TExecForm::SetPhase(const QString& text)
{
    m_phase->setText(text);
    // Drawn at once; an ordinary update would wait until the phase lets events through.
    m_phase->repaint();
    m_wizard.resetGauge();
}

// A phase after STOP or a failure neither runs nor shows its title.
void TExecForm::RunPhase(const QString& title, void (TConvertStructure::*phase)())
{
    if (m_wizard.stopRequested())
        return;
    SetPhase(title);
    QString failure;
    try {
        (m_structure.*phase)();
        return;
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        // Whatever failed, the window must still close with Cancel: it has no other way out.
        failure = QStringLiteral("Unknown error");
    }
    // The flag makes the remaining phases return at once and keeps RunConversion from reporting
    // OK. Set before the box opens, it also makes reject() ignore a close request meanwhile.
    m_wizard.requestStop();
    pluginmodule::ShowBox(&m_wizard, QMessageBox::Warning, QStringLiteral("Error!"), failure);
    m_wizard.AddLog(failure, 5);
    m_outcome = ResultCancel;
}

void TExecForm::RunConversion()
{
    // A direct call may come before the tick; stopping the timer keeps the run from starting
    // twice.
    m_timer.stop();
    m_outcome = 0;
    m_wizard.beginRun();
    m_wizard.showGauge(true);
    m_wizard.ClearLog();
    RunPhase(QStringLiteral("Creating the tables ..."), &TConvertStructure::ImportTables);
    if (m_importData)
        RunPhase(QStringLiteral("Importing tables' data ..."), &TConvertStructure::ImportTablesData);
    RunPhase(QStringLiteral("Altering the tables ..."), &TConvertStructure::ImportAdditional);
    RunPhase(QStringLiteral("Creating the foreign keys ..."), &TConvertStructure::ImportRelations);
    // The interrupted item finishes first, so the log says so after its last line.
    if (m_outcome == ResultAbort)
        m_wizard.AddLog(QStringLiteral("Process was interrupted by user!"), 5);
    m_wizard.endRun();
    m_wizard.showGauge(false);
    // A failed phase or STOP has already stored its own result, which must not be overwritten.
    if (!m_wizard.stopRequested())
        m_outcome = ResultOK;
    done(m_outcome);
}

void TExecForm::reject()
{
    // QDialog::reject is not called, so the window stays until RunConversion ends it. A second
    // request finds the button disabled and does nothing.
    if (m_stop->isEnabled() && !m_wizard.stopRequested())
        StopClicked();
}

void TExecForm::keyPressEvent(QKeyEvent* event)
{
    // QDialog would turn Escape into reject(), which here means STOP.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TExecForm::StopClicked()
{
    m_stop->setEnabled(false);
    m_stop->repaint();
    m_wizard.requestStop();
    m_phase->setText(QStringLiteral("Please wait for exit conversion ..."));
    m_phase->repaint();
    // A phase that throws after this still replaces it with Cancel, and the interruption line is
    // then not logged.
    m_outcome = ResultAbort;
}

} // namespace converter
