#pragma once
// The splash window: start-up progress along its bottom edge, and the About box (no progress,
// closed by a click on the picture). One process-wide instance at most, owned through
// ShowSplash / FreeSplash.
#include <QWidget>

class QLabel;

namespace kito {
class TkitoGauge;
}

namespace shell {

class TSplashForm : public QWidget {
    Q_OBJECT
public:
    explicit TSplashForm(bool aboutMode, QWidget* parent = nullptr);

    bool aboutMode() const { return m_aboutMode; }
    void SetStepCount(int count);
    // One step further (never beyond the last) with the text as the gauge's caption.
    void SetProgressText(const QString& text);
    int progress() const;
    QString progressText() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_aboutMode;
    QLabel* m_image;
    QLabel* m_version;
    kito::TkitoGauge* m_gauge;
};

void ShowSplash(bool aboutMode);
void FreeSplash();
TSplashForm* SplashForm();
void SplashProgress(const QString& text);

} // namespace shell
