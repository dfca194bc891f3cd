#pragma once
// The conversion wizard's window: a fixed-size dialog centred on the screen, run modally over
// the host by the plug-in's execute export. It owns everything one conversion needs for as long
// as it is open; its slots run through the plug-in guard.
#include <QDialog>

class QPushButton;

namespace converter {

class TConvert : public QDialog {
    Q_OBJECT
public:
    explicit TConvert(QWidget* host);

private:
    QPushButton* m_exit = nullptr;
};

} // namespace converter
