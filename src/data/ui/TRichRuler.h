#pragma once
// The ruler over the rich-text page: 100 tab stops and three markers, the first-line indent
// (above), the left indent and the right indent (below), dragged with the mouse. Positions are
// in points at 4/3 pixels a point, after a 6-pixel margin; the right indent is measured from
// the right edge less 2 pixels, plus 12 points. On release it reports the indents as a
// paragraph takes them: the left margin and the first line relative to it.
#include <QWidget>

namespace data {

class TRichRuler : public QWidget {
    Q_OBJECT
public:
    enum Marker { FirstIndent, LeftIndent, RightIndent, NoMarker };
    static constexpr int Margin = 6;
    static constexpr int TabStops = 100;

    explicit TRichRuler(QWidget* parent = nullptr);

    // Shows a paragraph's indents (points): left margin, first line relative to it, right margin.
    void setIndents(double left, double firstLine, double right);
    // Where a marker stands, in pixels from the ruler's left edge.
    int markerX(Marker marker) const;
    QSize sizeHint() const override;

signals:
    // A marker was dropped: the paragraph's new left margin, first-line indent and right margin.
    void indentsChanged(double left, double firstLine, double right);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Marker markerAt(const QPoint& point) const;
    static int pixelsOf(double points);
    static int pointsOf(int pixels);

    int m_positions[3] = {Margin, Margin, 0}; // pixels; the right one from the right edge
    Marker m_dragged = NoMarker;
};

} // namespace data
