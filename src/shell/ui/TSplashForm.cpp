/*
 * Runs the one splash window, either as start-up progress or as the About box. ShowSplash replaces
 * a window that is still open, SplashProgress moves the gauge one step per text and does nothing
 * without a window, and FreeSplash closes it.
 */
#include "TSplashForm.h"

#include "OrvandaleVersion.h"
#include "kito/ui/TkitoGauge.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace shell {

namespace {
// Becomes null by itself when the window is deleted after closing, as after a click in the About
// box.
QPointer<TSplashForm> splash;
}

TSplashForm::TSplashForm(bool aboutMode, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_aboutMode(aboutMode)
{
    setObjectName(QStringLiteral("SplashForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    m_image = new QLabel(QStringLiteral("<h1>Nox Orvandale</h1>"), this);
    m_image->setObjectName(QStringLiteral("Image"));
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setMinimumSize(360, 160);
    m_version = new QLabel(QStringLiteral(ORVANDALE_VERSION_TEXT), this);
    m_version->setObjectName(QStringLiteral("VersL"));
    m_version->setAlignment(Qt::AlignRight);
    m_gauge = new kito::TkitoGauge(this);
    m_gauge->setObjectName(QStringLiteral("CaptionL"));
    m_gauge->setFixedHeight(18);
    m_gauge->SetKind(kito::TGaugeKind::gkHorizontalBar);
    m_gauge->SetForeColor(QColor(0, 0, 128));
    m_gauge->Start(0, 1, QString());
    m_gauge->setVisible(!aboutMode);
    layout->addWidget(m_image);
    layout->addWidget(m_version);
    layout->addWidget(m_gauge);
}

void TSplashForm::SetStepCount(int count)
{
    // At least one step, so that the gauge never gets an empty range.
    m_gauge->SetMaxValue(std::max(count, 1));
}

void TSplashForm::SetProgressText(const QString& text)
{
    // The gauge ignores a value beyond its maximum, so the bar stays full.
    m_gauge->SetProgress(m_gauge->Progress() + 1);
    m_gauge->SetCaption(text);
    // Draws at once, since start-up work may keep the event loop from doing it.
    m_gauge->repaint();
}

int TSplashForm::progress() const
{
    return m_gauge->Progress();
}

QString TSplashForm::progressText() const
{
    return m_gauge->Caption();
}

void TSplashForm::mousePressEvent(QMouseEvent* event)
{
    if (m_aboutMode && m_image->geometry().contains(event->position().toPoint()))
        close();
    // Still valid after close(), which deletes the window only later, from the event loop.
    QWidget::mousePressEvent(event);
}

void ShowSplash(bool aboutMode)
{
    FreeSplash();
    splash = new TSplashForm(aboutMode);
    splash->show();
    splash->repaint();
}

void FreeSplash()
{
    if (splash)
        splash->close();
    // The closed window lives on until the event loop deletes it, so the pointer is reset here.
    splash = nullptr;
}

TSplashForm* SplashForm()
{
    return splash;
}

void SplashProgress(const QString& text)
{
    if (splash)
        splash->SetProgressText(text);
}

} // namespace shell
