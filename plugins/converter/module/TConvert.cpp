#include "TConvert.h"

#include "PluginGuard.h"
#include "PluginRun.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace converter {

TConvert::TConvert(QWidget* host)
    : QDialog(host)
{
    setObjectName(QStringLiteral("Convert"));
    setWindowTitle(QStringLiteral("Ferrim"));
    setFixedSize(656, 445);

    m_exit = new QPushButton(QStringLiteral("Exit"), this);
    m_exit->setObjectName(QStringLiteral("btnExit"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_exit);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(m_exit, &QPushButton::clicked, this, pluginmodule::Guarded(this, [this] { close(); }));
    pluginmodule::CentreOnScreen(this, host);
}

} // namespace converter
