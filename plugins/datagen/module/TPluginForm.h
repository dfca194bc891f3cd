#pragma once
// The test-data generator's window: a tool window centred on the screen, run modally over the
// host by the plug-in's execute export. It keeps its own copy of the host-services record for
// the whole run; its slots run through the plug-in guard.
#include <QDialog>

#include "OrvandalePlugin.h"

class QPushButton;

namespace datagen {

class TPluginForm : public QDialog {
    Q_OBJECT
public:
    TPluginForm(QWidget* host, const TjxPluginEnvironment& environment);

private:
    TjxPluginEnvironment m_environment;
    QPushButton* m_close = nullptr;
};

} // namespace datagen
