#pragma once
// A small horizontal bar chart: a two-line title, one row per category with up to two bars
// (each with its colour) and the value written at the bar's end. Painted directly, so the
// performance page needs no chart library. UI thread only.
#include <QColor>
#include <QWidget>
#include <optional>

namespace sql {

class HorizontalBarChart : public QWidget {
    Q_OBJECT
public:
    struct Row {
        QString label;
        std::optional<qint64> first;  // drawn in firstColor
        std::optional<qint64> second; // drawn in secondColor
    };

    explicit HorizontalBarChart(QWidget* parent = nullptr);

    void setTitle(const QString& line1, const QString& line2);
    void setColors(const QColor& first, const QColor& second);
    void setRows(const QList<Row>& rows);
    const QList<Row>& rows() const { return m_rows; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title[2];
    QColor m_colors[2] = {Qt::blue, Qt::red};
    QList<Row> m_rows;
};

} // namespace sql
