#include "TPluginForm.h"

#include "PluginGuard.h"
#include "PluginRun.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace datagen {

TPluginForm::TPluginForm(QWidget* host, const TjxPluginEnvironment& environment)
    : QDialog(host, Qt::Tool)
    , m_environment(environment)
{
    setObjectName(QStringLiteral("PluginForm"));
    setWindowTitle(QStringLiteral("Test Data Generator"));
    setFixedSize(648, 421);

    m_close = new QPushButton(QStringLiteral("&Close"), this);
    m_close->setObjectName(QStringLiteral("btnClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(m_close, &QPushButton::clicked, this, pluginmodule::Guarded(this, [this] { close(); }));
    pluginmodule::CentreOnScreen(this, host);
}

} // namespace datagen
