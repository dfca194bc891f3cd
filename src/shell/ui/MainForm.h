#pragma once
#include <QMainWindow>

namespace shell {

class MainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit MainForm(QWidget* parent = nullptr);
};

} // namespace shell
