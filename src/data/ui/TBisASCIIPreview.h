#pragma once
// The import wizard's look at the file: its first lines in a fixed-pitch font between two
// 16-pixel character rulers, laid out by the text kind, with the column separators drawn as
// vertical lines. In edit mode separators are dragged, added (double click) and deleted (right
// click); in select mode a click picks the column between two separators, which is shown
// inverted. Reads as many lines as fit whenever the file, the kind, the formats or its height
// change. UI thread only.
#include "data/ImportPreviewLayout.h"

#include <QAbstractScrollArea>
#include <optional>

namespace data {

enum class TBisPreviewMode { pmPreview, pmSelect, pmEdit };

class TBisASCIIPreview : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int RulerHeight = 16;
    static constexpr int HitDistance = 3;

    explicit TBisASCIIPreview(QWidget* parent = nullptr);

    void setSource(const QString& fileName, const QString& encoding);
    void setKind(TTextKind kind, const TBisASCIIFormats& formats);
    QString fileName() const { return m_fileName; }

    TBisPreviewMode mode() const { return m_mode; }
    void setMode(TBisPreviewMode mode);

    const QStringList& shownLines() const { return m_layout.lines; }
    // Character boundaries of the separators, in the order they were made.
    const QList<int>& separators() const { return m_layout.separators; }
    void clearSeparators();
    // Inverts the column with that number (0: none).
    void setSelectedColumn(int column);
    int selectedColumn() const { return m_selectedColumn; }

    int characterWidth() const { return m_charWidth; }
    int lineHeight() const { return m_lineHeight; }
    // Left pixel of a character boundary in the viewport, with the scroll offset.
    int pixelOf(int boundary) const;

signals:
    // Select mode: a click picked a column (nothing when it was the inverted one, which it clears).
    void columnClicked(std::optional<data::PreviewColumn> column);
    void separatorsChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void reload();
    void updateScrollBar();
    int separatorNear(int x) const;
    int boundaryAt(int x) const;
    void drawRuler(class QPainter& painter, int top) const;
    void drawLine(class QPainter& painter, const QString& line, int top, int offset) const;
    TColumnMeasure measure() const;

    QString m_fileName;
    QString m_encoding = QStringLiteral("UTF-8");
    TTextKind m_kind = TTextKind::tkDelimited;
    TBisASCIIFormats m_formats;
    TBisPreviewMode m_mode = TBisPreviewMode::pmPreview;
    PreviewLayout m_layout;
    int m_readCount = -1;
    int m_charWidth = 0;
    int m_lineHeight = 0;
    int m_selectedColumn = 0;
    int m_dragged = -1;
    int m_dragX = 0;
};

} // namespace data
