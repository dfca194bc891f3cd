/*
 * Keeps the polyline that draws a join condition between two rows, and answers which part of it a
 * canvas point touches. The points have a fixed order: left anchor, left stub end, bend points if
 * there are any, right stub end, right anchor, so there are at least four. RecalcPoints places the
 * outer four from the row rectangles and leaves the bends alone, while insertPoint and deletePoint
 * add and remove bends only. m_bounds is derived from the points, so whatever changes them must
 * end in recalcBounds.
 */
#include "TnoxJXLink.h"

#include "QueryBuilderError.h"
#include "TnoxJXTable.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace querybuilder {

const QStringList& linkOperators()
{
    // The positions are used as numbers by mirroredOperator and operatorIndexOf, so the order
    // can't change without changing both.
    static const QStringList operators{QStringLiteral("="), QStringLiteral(">"), QStringLiteral("<"),
                                       QStringLiteral(">="), QStringLiteral("<="), QStringLiteral("<>")};
    return operators;
}

// "A > B" reads "B < A" when swapped, so 1 and 2 trade places, as do 3 and 4. "=" and "<>" are
// symmetric and, like an unknown index such as -1, come back unchanged.
int mirroredOperator(int index)
{
    switch (index) {
    case 1:
        return 2;
    case 2:
        return 1;
    case 3:
        return 4;
    case 4:
        return 3;
    default:
        return index;
    }
}

int operatorIndexOf(const QString& sign)
{
    if (sign == QLatin1String("!="))
        return 5;
    return int(linkOperators().indexOf(sign));
}

bool TnoxJXJoin::keepsAllRowsOf(const TnoxJXTable* box) const
{
    if (JoinKind == 3)
        return true;
    return (JoinKind == 1 && box == First) || (JoinKind == 2 && box == Second);
}

// Four points make a link without bends. RecalcPoints throws when the rows' boxes are not those of
// the join, so no link comes into being then.
TnoxJXLink::TnoxJXLink(TnoxJXJoin* join, TnoxJXListItem* left, TnoxJXListItem* right)
    : Join(join), LeftItem(left), RightItem(right), m_points(4)
{
    RecalcPoints();
}

QPoint TnoxJXLink::GetPoint(int index) const
{
    if (index < 0 || index >= PointCount())
        throw QueryBuilderError(QStringLiteral("Invalid index") + QStringLiteral(" = %1 ").arg(index));
    return m_points[std::size_t(index)];
}

// A value set here lasts only for a bend point, since RecalcPoints overwrites the first two and
// the last two points.
void TnoxJXLink::SetPoint(int index, QPoint canvasPoint)
{
    if (index < 0 || index >= PointCount())
        throw QueryBuilderError(QStringLiteral("Invalid index") + QStringLiteral(" = %1 ").arg(index));
    m_points[std::size_t(index)] = canvasPoint;
    recalcBounds();
}

void TnoxJXLink::RecalcPoints()
{
    // Checked before a point is touched, so a call that throws leaves the polyline and its bounds
    // as they were.
    for (const TnoxJXTable* box : {Join->First, Join->Second}) {
        if (!box || (box != LeftItem->Box && box != RightItem->Box))
            throw QueryBuilderError(QStringLiteral("Invalid table") + QLatin1Char(' ')
                                    + (box ? box->TableName : QString()) + QLatin1Char(' ')
                                    + QStringLiteral("in Link control"));
    }
    const QRect l = LeftItem->Box->itemLinkRect(LeftItem->Box->indexOf(LeftItem));
    const QRect r = RightItem->Box->itemLinkRect(RightItem->Box->indexOf(RightItem));
    const std::size_t last = m_points.size() - 1;
    const bool bent = m_points.size() > 4;
    // QRect::right() is left + width - 1, so 1 is added to get the edge: a row at 0 with width 100
    // ends at 100.
    const int lRight = l.right() + 1;
    const int rRight = r.right() + 1;
    // Each end turns towards what the line meets next: the nearest bend point, or the other row's
    // right edge when there is none.
    const int startReference = bent ? m_points[2].x() : rRight;
    const int endReference = bent ? m_points[last - 2].x() : lRight;
    const int ly = l.top() + (l.bottom() + 1 - l.top()) / 2;
    const int ry = r.top() + (r.bottom() + 1 - r.top()) / 2;
    // With the left row from 200 to 300 and the right row from 0 to 100, the reference 100 is
    // below 200, so this end leaves at 200 with its stub to 190. The other end compares 300 with 0
    // and leaves on its right side, at 100 and 110. Rows that overlap horizontally both leave on
    // the right.
    if (startReference < l.left()) {
        m_points[0] = QPoint(l.left(), ly);
        m_points[1] = QPoint(l.left() - 10, ly);
    } else {
        m_points[0] = QPoint(lRight, ly);
        m_points[1] = QPoint(lRight + 10, ly);
    }
    if (endReference < r.left()) {
        m_points[last] = QPoint(r.left(), ry);
        m_points[last - 1] = QPoint(r.left() - 10, ry);
    } else {
        m_points[last] = QPoint(rRight, ry);
        m_points[last - 1] = QPoint(rRight + 10, ry);
    }
    recalcBounds();
}

void TnoxJXLink::recalcBounds()
{
    // Starting from the first point needs a polyline that is not empty, which holds because only
    // bend points can be erased.
    int left = m_points[0].x(), right = left, top = m_points[0].y(), bottom = top;
    for (const QPoint& p : m_points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    m_bounds = QRect(QPoint(left - 3, top - 3), QPoint(right + 3, bottom + 3));
}

QString TnoxJXLink::GetHint() const
{
    // QStringList::value gives an empty string for an index outside the list, so a bad
    // OperatorIndex leaves out the sign instead of failing.
    return Join->First->GetAliasOrName() + QLatin1Char('.') + LeftItem->Name + linkOperators().value(OperatorIndex)
           + Join->Second->GetAliasOrName() + QLatin1Char('.') + RightItem->Name;
}

int TnoxJXLink::hitTest(QPoint p) const
{
    int code = PointNearPolyline(m_points, p, PointCount()) >= 0 ? HitFields : HitNone;
    const int last = PointCount() - 1;
    // Anchors and bend points override the plain line hit, and the last match wins. The stub ends
    // are passed over, so a point on one counts as a hit on the line.
    for (int i = 0; i <= last; ++i) {
        if (i == 1 || i == last - 1)
            continue;
        const QPoint point = m_points[std::size_t(i)];
        if (std::abs(point.x() - p.x()) <= 3 && std::abs(point.y() - p.y()) <= 3)
            code = (i == 0 || i == last) ? HitAnchor : HitBendPoint;
    }
    return code;
}

int TnoxJXLink::bendPointAt(QPoint p) const
{
    int found = -1;
    for (int i = 2; i <= PointCount() - 3; ++i) {
        const QPoint point = m_points[std::size_t(i)];
        if (std::abs(point.x() - p.x()) <= 3 && std::abs(point.y() - p.y()) <= 3)
            found = i;
    }
    return found;
}

bool TnoxJXLink::insertPoint(QPoint p)
{
    // Segment i runs from point i to point i + 1, so the first and the last segment are the stubs
    // and take no bend. With four points only segment 1 is accepted, and the new bend gets index
    // 2.
    const int segment = PointNearPolyline(m_points, p, PointCount());
    if (segment < 1 || segment > PointCount() - 3)
        return false;
    m_points.insert(m_points.begin() + segment + 1, p);
    recalcBounds();
    return true;
}

bool TnoxJXLink::deletePoint(QPoint p)
{
    for (int i = 2; i <= PointCount() - 3; ++i) {
        const QPoint point = m_points[std::size_t(i)];
        if (std::abs(point.x() - p.x()) <= 3 && std::abs(point.y() - p.y()) <= 3) {
            m_points.erase(m_points.begin() + i);
            // The side on which an anchor leaves its row depends on the neighbouring bend, so the
            // outer points are placed again once it is gone.
            RecalcPoints();
            return true;
        }
    }
    return false;
}

namespace {

bool between(int v, int a, int b)
{
    return v >= std::min(a, b) && v <= std::max(a, b);
}

// The smallest |dx| + |dy| from p to a point of the sloped segment, searched by halving along
// its longer axis.
int slopedDistance(QPoint a, QPoint b, QPoint p)
{
    // Stepping along the longer axis keeps the divisor in pointAt from being zero, as long as the
    // two ends differ; the caller handles equal ends as a vertical segment.
    const bool alongX = std::abs(b.x() - a.x()) >= std::abs(b.y() - a.y());
    auto pointAt = [&](int t) {
        if (alongX) {
            const int y = int(std::lround(a.y() + double(t - a.x()) * (b.y() - a.y()) / (b.x() - a.x())));
            return QPoint(t, y);
        }
        const int x = int(std::lround(a.x() + double(t - a.y()) * (b.x() - a.x()) / (b.y() - a.y())));
        return QPoint(x, t);
    };
    auto distance = [&](int t) {
        const QPoint q = pointAt(t);
        return std::abs(q.x() - p.x()) + std::abs(q.y() - p.y());
    };
    int low = alongX ? std::min(a.x(), b.x()) : std::min(a.y(), b.y());
    int high = alongX ? std::max(a.x(), b.x()) : std::max(a.y(), b.y());
    // For a (0,0), b (10,5) and p (4,4) the range 0..10 shrinks to 0..5, 3..5 and 3..4. The
    // distances there are 3 and 2, so the result is 2.
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        if (distance(middle) <= distance(middle + 1))
            high = middle;
        else
            low = middle + 1;
    }
    return std::min(distance(low), distance(high));
}

} // namespace

int PointNearPolyline(const std::vector<QPoint>& points, QPoint p, int tolerance)
{
    // Writing i + 1 < size instead of subtracting from the unsigned size keeps an empty list out
    // of the loop.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const QPoint a = points[i];
        const QPoint b = points[i + 1];
        bool near = false;
        // Also takes a segment of zero length. For upright and level segments the tolerance counts
        // sideways only: a point beyond the segment's ends is not near it.
        if (a.x() == b.x())
            near = between(p.y(), a.y(), b.y()) && std::abs(p.x() - a.x()) <= tolerance;
        else if (a.y() == b.y())
            near = between(p.x(), a.x(), b.x()) && std::abs(p.y() - a.y()) <= tolerance;
        else
            near = slopedDistance(a, b, p) <= tolerance;
        if (near)
            return int(i);
    }
    return -1;
}

} // namespace querybuilder
