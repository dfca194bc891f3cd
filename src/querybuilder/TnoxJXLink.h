#pragma once
// A join between two boxes and the links (join conditions) that use it. A join carries the
// outer-join choice for every link between its boxes; a link carries its operator, its two
// rows (the left row on the join's first box) and its polyline on the canvas. Geometry is pure.
#include <QPoint>
#include <QRect>
#include <QStringList>

#include <vector>

namespace querybuilder {

class TnoxJXTable;
struct TnoxJXListItem;

// The link operators, by index.
const QStringList& linkOperators();
// The operator index that reads the same with the operands swapped (">" for "<").
int mirroredOperator(int index);
// "=" .. "<>" give their index, "!=" gives that of "<>", anything else -1.
int operatorIndexOf(const QString& sign);

class TnoxJXJoin {
public:
    // 0 inner, 1 all rows of the first box, 2 all rows of the second, 3 both (full outer).
    int JoinKind = 0;
    TnoxJXTable* First = nullptr;
    TnoxJXTable* Second = nullptr;

    TnoxJXTable* GetTable(int i) const { return i == 0 ? First : i == 1 ? Second : nullptr; }
    bool involves(const TnoxJXTable* box) const { return First == box || Second == box; }
    // Whether all rows of the box are kept.
    bool keepsAllRowsOf(const TnoxJXTable* box) const;
};

class TnoxJXLink {
public:
    TnoxJXLink(TnoxJXJoin* join, TnoxJXListItem* left, TnoxJXListItem* right);

    TnoxJXJoin* Join;
    int OperatorIndex = 0;
    TnoxJXListItem* LeftItem;
    TnoxJXListItem* RightItem;
    bool Selected = false;

    const std::vector<QPoint>& points() const { return m_points; }
    int PointCount() const { return int(m_points.size()); }
    QPoint GetPoint(int index) const;
    void SetPoint(int index, QPoint canvasPoint);
    QRect bounds() const { return m_bounds; }

    // Recomputes the anchors and stubs from the rows' current places.
    void RecalcPoints();
    // "EMPLOYEE.DEPT_NO=DEPARTMENT.DEPT_NO"
    QString GetHint() const;
    // 10 near the line, 11 on an anchor, 12 on a bend point, else 0.
    int hitTest(QPoint canvasPoint) const;
    // Inserts a bend point at the canvas point when it lies on a segment between the stubs.
    bool insertPoint(QPoint canvasPoint);
    // Removes the first bend point within 3 pixels; false when there is none.
    bool deletePoint(QPoint canvasPoint);
    // The last bend point within 3 pixels, -1 when none.
    int bendPointAt(QPoint canvasPoint) const;

private:
    void recalcBounds();

    std::vector<QPoint> m_points;
    QRect m_bounds;
};

// The index of the first segment within the tolerance of the point, -1 when none.
int PointNearPolyline(const std::vector<QPoint>& points, QPoint p, int tolerance);

} // namespace querybuilder
