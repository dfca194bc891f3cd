#pragma once
// The explorer's progress line above its pages. The work it reports runs on the UI thread
// (connecting, loading a group), so a new text is painted at once, without letting any other
// event run in between.
#include <QLabel>

namespace shell {

class ExplorerProgressPanel : public QLabel {
    Q_OBJECT
public:
    explicit ExplorerProgressPanel(QWidget* parent);

    void showProgress(const QString& text);
    void hideProgress() { hide(); }
};

} // namespace shell
