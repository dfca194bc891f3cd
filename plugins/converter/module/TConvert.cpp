#include "TConvert.h"

#include "PluginWindowShell.h"

#include <QPushButton>

namespace converter {

TConvert::TConvert(QWidget* host)
    : QDialog(host)
{
    setObjectName(QStringLiteral("Convert"));
    m_exit = pluginmodule::BuildWindowShell(this, host, QStringLiteral("Ferrim"), QSize(656, 445),
                                            QStringLiteral("Exit"));
    m_exit->setObjectName(QStringLiteral("btnExit"));
}

} // namespace converter
