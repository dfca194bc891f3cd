#include "TPluginForm.h"

#include "PluginWindowShell.h"

#include <QPushButton>

namespace datagen {

TPluginForm::TPluginForm(QWidget* host, const TjxPluginEnvironment& environment)
    : QDialog(host, Qt::Tool)
    , m_environment(environment)
{
    setObjectName(QStringLiteral("PluginForm"));
    m_close = pluginmodule::BuildWindowShell(this, host, QStringLiteral("Test Data Generator"), QSize(648, 421),
                                             QStringLiteral("&Close"));
    m_close->setObjectName(QStringLiteral("btnClose"));
}

} // namespace datagen
