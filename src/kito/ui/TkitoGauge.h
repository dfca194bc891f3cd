#pragma once
// A progress indicator: Progress between MinValue and MaxValue shown as a percentage in
// one of six kinds (text, horizontal or vertical bar, pie, modern pie, needle), inside two
// bevels, with the caption or percentage written over it in inverse colours. The picture
// is built off-screen and combined with its moving part by XOR. Percentages are computed
// in 64 bits, so any 32-bit range works.
#include <QColor>
#include <QImage>
#include <QWidget>

class QPainter;

namespace kito {

enum class TGaugeKind { gkText, gkHorizontalBar, gkVerticalBar, gkPie, gkModernPie, gkNeedle };
enum class TBevelShape { bshNone, bshRaised, bshLowered, bshBorder, bshFrame };

class TkitoGauge : public QWidget {
    Q_OBJECT
public:
    explicit TkitoGauge(QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    void SetCaption(const QString& caption);
    // The area around the bevels and inside the pies.
    QColor Color() const { return m_color; }
    void SetColor(const QColor& color);
    // -1 until the first change of range or progress.
    int PercentDone() const { return m_percentDone; }
    TBevelShape Bevel() const { return m_bevel; }
    void SetBevel(TBevelShape bevel);
    int BevelMargin() const { return m_bevelMargin; }
    void SetBevelMargin(int margin);
    TBevelShape ProgressBevel() const { return m_progressBevel; }
    void SetProgressBevel(TBevelShape bevel);
    TGaugeKind Kind() const { return m_kind; }
    void SetKind(TGaugeKind kind);
    bool ShowText() const { return m_showText; }
    void SetShowText(bool show);
    // The filled part.
    QColor ForeColor() const { return m_foreColor; }
    void SetForeColor(const QColor& color);
    // The empty part.
    QColor BackColor() const { return m_backColor; }
    void SetBackColor(const QColor& color);
    int MinValue() const { return m_minValue; }
    void SetMinValue(int value);
    int MaxValue() const { return m_maxValue; }
    void SetMaxValue(int value);
    int Progress() const { return m_progress; }
    // A value equal to the current one or outside MinValue..MaxValue is ignored.
    void SetProgress(int value);
    bool ShowPercentSymbol() const { return m_showPercentSymbol; }
    void SetShowPercentSymbol(bool show);

    void AddProgress(qint64 delta);
    // Caption, range and Progress := min in one call.
    void Start(int min, int max, const QString& caption);
    // The text written over the gauge: empty at 0 %; "NN%" for the modern pie;
    // "Caption NN%" with ShowPercentSymbol; else the caption.
    QString DisplayText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

    void UpdatePercent();
    void Redraw();

private:
    void PaintBackground(QRect& area);
    void DrawBevel(QPainter& painter, TBevelShape shape, QRect& area) const;
    void PaintAsBar(QPainter& painter, const QRect& area) const;
    void PaintAsPie(QPainter& painter, const QRect& area, bool modern) const;
    void PaintAsNeedle(QPainter& painter, const QRect& area) const;
    void PaintAsText(const QRect& area);
    void xorOverlayIntoImage();
    template <typename T>
    void setAndRedraw(T& member, const T& value);

    QImage m_image;
    QImage m_overlay;
    QString m_caption;
    int m_minValue = 0;
    int m_maxValue = 100;
    int m_progress = 0;
    int m_percentDone = -1;
    TGaugeKind m_kind = TGaugeKind::gkHorizontalBar;
    bool m_showText = true;
    QColor m_color;
    QColor m_foreColor = Qt::black;
    QColor m_backColor;
    TBevelShape m_bevel = TBevelShape::bshNone;
    int m_bevelMargin = 0;
    TBevelShape m_progressBevel = TBevelShape::bshLowered;
    bool m_showPercentSymbol = false;
    bool m_valid = false;
    bool m_painting = false;
};

} // namespace kito
