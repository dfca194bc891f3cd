#include "TSplashForm.h"

#include "OrvandaleVersion.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

namespace shell {

namespace {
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
    m_gauge = new QProgressBar(this);
    m_gauge->setObjectName(QStringLiteral("CaptionL"));
    m_gauge->setRange(0, 1);
    m_gauge->setValue(0);
    m_gauge->setTextVisible(true);
    m_gauge->setFormat(QString());
    m_gauge->setVisible(!aboutMode);
    layout->addWidget(m_image);
    layout->addWidget(m_version);
    layout->addWidget(m_gauge);
}

void TSplashForm::SetStepCount(int count)
{
    m_gauge->setRange(0, std::max(count, 1));
}

void TSplashForm::SetProgressText(const QString& text)
{
    m_gauge->setValue(std::min(m_gauge->value() + 1, m_gauge->maximum()));
    m_gauge->setFormat(text);
    m_gauge->repaint();
}

int TSplashForm::progress() const
{
    return m_gauge->value();
}

QString TSplashForm::progressText() const
{
    return m_gauge->format();
}

void TSplashForm::mousePressEvent(QMouseEvent* event)
{
    if (m_aboutMode && m_image->geometry().contains(event->position().toPoint()))
        close();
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
