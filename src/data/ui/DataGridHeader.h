#pragma once
// The column titles of a data grid: a click sorts (a second click on the same column reverses),
// a click with Ctrl held asks for the title menu, the sorted column shows its marker and a
// filtered column an inverted title.
#include <QHeaderView>
#include <QSet>

namespace data {

class DataGridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit DataGridHeader(QWidget* parent = nullptr);
    void setFilteredSections(const QSet<int>& sections);
    bool isFiltered(int section) const { return m_filtered.contains(section); }

signals:
    void sortClicked(int section);
    // The title menu, to pop up at the title cell's lower left corner.
    void menuRequested(int section, const QPoint& globalPosition);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    void titleClicked(int section);

    QSet<int> m_filtered;
};

} // namespace data
