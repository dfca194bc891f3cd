/*
 * Keeps the rows and the canvas geometry of one diagram box. The constructor sets the caption and
 * row heights and then builds the rows, which also fixes the first visible-row count and the box
 * height. The rectangles are not stored: each is worked out on demand from position, size, heights
 * and scroll position, and hit testing is built on them. Height changes after construction go
 * through recomputeVisibleRows, which keeps the first shown row in step with the number of rows
 * that fit.
 */
#include "TnoxJXTable.h"

#include "NameQuoting.h"

#include <algorithm>

namespace querybuilder {

// Both heights must be set before buildRows, which derives the box height from them. A height of 0
// keeps the member default, 20 for the caption and 16 for a row.
TnoxJXTable::TnoxJXTable(const QString& tableName, const QString& objectName, const TableFields& fields,
                         const std::vector<QString>& rowNames, int captionHeight, int rowHeight)
    : TableName(tableName), ObjectName(objectName), IsProcedure(fields.isProcedure)
{
    setCaptionHeight(captionHeight);
    setRowHeight(rowHeight);
    buildRows(fields, rowNames);
}

// One running index walks rowNames across both lists: with 3 fields and 2 parameters, rowNames[3]
// names the first parameter. When rowNames is shorter, the catalogue name serves as the SQL name
// too.
void TnoxJXTable::buildRows(const TableFields& fields, const std::vector<QString>& rowNames)
{
    Items.clear();
    std::size_t nameIndex = 0;
    auto addRow = [&](const FieldDefinition& definition, RowKind kind) {
        auto row = std::make_unique<TnoxJXListItem>();
        row->Box = this;
        row->FieldName = definition.name;
        row->Name = nameIndex < rowNames.size() ? rowNames[nameIndex] : definition.name;
        ++nameIndex;
        row->DataType = definition.type;
        row->ValueType = definition.valueType;
        row->Kind = kind;
        // A parameter counts as given when it has a value or is explicitly NULL. Otherwise it
        // stays unchecked, with an invalid Value and IsNull at its default of true.
        if (kind == RowKind::Parameter && (definition.value.isValid() || definition.isNull)) {
            row->Checked = true;
            row->IsNull = definition.isNull;
            if (!definition.isNull)
                row->Value = definition.value;
        }
        Items.push_back(std::move(row));
    };
    for (const FieldDefinition& field : fields.fields)
        addRow(field, RowKind::Field);
    // At most six rows show at first, parameters included: 2 fields and 3 parameters give 5, while
    // 5 fields and 4 parameters give 6.
    m_visibleRows = fields.fields.size() < 7 ? int(fields.fields.size()) : 6;
    if (fields.isProcedure) {
        for (const FieldDefinition& parameter : fields.parameters)
            addRow(parameter, RowKind::Parameter);
        m_visibleRows = std::min(m_visibleRows + int(fields.parameters.size()), 6);
    }
    // Each row takes one pixel more than its height. With the default heights, 6 rows give 17 * 6
    // + 20 + 2 + 4 = 128.
    m_height = (m_rowHeight + 1) * m_visibleRows + m_captionHeight + BorderWidth + 2 * Margin;
}

QString TnoxJXTable::GetCaption() const
{
    if (Alias.trimmed().isEmpty())
        return TableName;
    return TableName + QStringLiteral(" (") + Alias + QLatin1Char(')');
}

TnoxJXListItem* TnoxJXTable::FindItem(const QString& name) const
{
    // A quoted name is compared with FieldName exactly as it stands between the quotes; an
    // unquoted one is upper-cased first, so id finds the stored ID.
    const QString wanted = name.startsWith(QLatin1Char('"')) ? UnquoteName(name) : name.toUpper();
    for (const auto& row : Items) {
        if (row->Name.toUpper() == name.toUpper() || row->FieldName == wanted)
            return row.get();
    }
    return nullptr;
}

int TnoxJXTable::indexOf(const TnoxJXListItem* row) const
{
    for (std::size_t i = 0; i < Items.size(); ++i)
        if (Items[i].get() == row)
            return int(i);
    return -1;
}

int TnoxJXTable::fieldCount() const
{
    return int(std::count_if(Items.begin(), Items.end(), [](const auto& row) { return row->Kind == RowKind::Field; }));
}

QRect TnoxJXTable::boundsRect() const
{
    // A QRect made from two points includes both corners, hence the - 1. Collapsing does not touch
    // m_height, so expanding brings the old size back.
    const int bottom = m_expanded ? m_top + m_height : m_top + m_captionHeight;
    return QRect(QPoint(m_left, m_top), QPoint(m_left + m_width - 1, bottom - 1));
}

QRect TnoxJXTable::captionRect() const
{
    return QRect(m_left, m_top, m_width, m_captionHeight);
}

QRect TnoxJXTable::captionTextRect() const
{
    return QRect(QPoint(m_left + m_captionHeight + BorderWidth, m_top + BorderWidth),
                 QPoint(m_left + m_width - ButtonsWidth - BorderWidth - 1, m_top + m_captionHeight - BorderWidth - 1));
}

QRect TnoxJXTable::buttonsRect() const
{
    const int right = m_left + m_width - BorderWidth;
    return QRect(QPoint(right - ButtonsWidth, m_top + BorderWidth), QPoint(right - 1, m_top + m_captionHeight - 1));
}

QRect TnoxJXTable::buttonRect(CaptionButton button) const
{
    const QRect buttons = buttonsRect();
    const int i = int(button);
    const int y = buttons.top() + (buttons.height() - GlyphWidth) / 2;
    return QRect(buttons.left() + i * (GlyphWidth + 1), y, GlyphWidth, GlyphWidth);
}

QRect TnoxJXTable::checkAllRect() const
{
    return QRect(m_left + BorderWidth + 2, m_top + 2, 12, 12);
}

QRect TnoxJXTable::fieldsRect() const
{
    const QRect bounds = boundsRect();
    return QRect(QPoint(m_left + BorderWidth + Margin, m_top + m_captionHeight + Margin),
                 QPoint(bounds.right() - BorderWidth - Margin, bounds.bottom() - BorderWidth - Margin));
}

// Rows lie one pixel apart, so with default heights the first shown row starts 21 below the box
// top and the next at 38. A row scrolled out of view still gets a rectangle, outside the field
// area.
QRect TnoxJXTable::itemRect(int index) const
{
    if (index < 0 || index >= int(Items.size()))
        return {};
    const QRect fields = fieldsRect();
    const int top = m_top + m_captionHeight + 1 + (index - m_topRow) * (m_rowHeight + 1);
    return QRect(fields.left(), top, fields.width(), m_rowHeight);
}

QRect TnoxJXTable::itemLinkRect(int index) const
{
    const QRect bounds = boundsRect();
    if (!m_expanded)
        return bounds;
    // An index of -1, which indexOf gives for a foreign row, also lands here and attaches the link
    // to the caption.
    if (index < m_topRow)
        return captionRect();
    if (index > m_topRow + m_visibleRows)
        return QRect(QPoint(bounds.left(), bounds.bottom() + 1 - BorderWidth), bounds.bottomRight());
    const QRect row = itemRect(index);
    // This is the partly visible row below the whole ones, so its rectangle is cut at the bottom
    // of the field area.
    if (index == m_topRow + m_visibleRows)
        return QRect(QPoint(bounds.left(), row.top()), QPoint(bounds.right(), fieldsRect().bottom()));
    return QRect(QPoint(bounds.left(), row.top()), QPoint(bounds.right(), row.bottom()));
}

int TnoxJXTable::hitTest(QPoint p) const
{
    const QRect bounds = boundsRect();
    if (!bounds.contains(p))
        return HitNone;
    // Resize zones are 4 pixels deep and exist on an expanded box alone. Corners come before edges
    // because a corner point meets both edge conditions.
    if (m_expanded) {
        const bool left = p.x() < bounds.left() + 4;
        const bool right = p.x() > bounds.right() - 4;
        const bool top = p.y() < bounds.top() + 4;
        const bool bottom = p.y() > bounds.bottom() - 4;
        if (top && left)
            return HitTopLeft;
        if (bottom && left)
            return HitBottomLeft;
        if (top && right)
            return HitTopRight;
        if (bottom && right)
            return HitBottomRight;
        if (left)
            return HitLeft;
        if (top)
            return HitTop;
        if (right)
            return HitRight;
        if (bottom)
            return HitBottom;
    }
    if (p.y() >= m_top + m_captionHeight)
        return HitFields;
    if (buttonsRect().contains(p))
        return HitButtons;
    if (checkAllRect().contains(p))
        return HitCheckAll;
    return HitCaption;
}

CaptionButton TnoxJXTable::buttonAt(int x) const
{
    // With a band from x 58 to 97, Collapse covers 58 to 70, Unlink 71 to 83 and Close 84 to 97;
    // the gap after a glyph belongs to the button on its left.
    const QRect buttons = buttonsRect();
    if (x < buttons.left() || x > buttons.right())
        return CaptionButton::None;
    if (x < buttons.left() + GlyphWidth + 1)
        return CaptionButton::Collapse;
    if (x > buttons.right() - GlyphWidth - 2)
        return CaptionButton::Close;
    return CaptionButton::Unlink;
}

TnoxJXListItem* TnoxJXTable::itemAt(QPoint p) const
{
    if (!m_expanded)
        return nullptr;
    // Only y decides. A point above the first shown row yields that row, and a gap pixel yields
    // the row beneath it; an empty box gives last = -1 and no row.
    const int last = std::min(m_topRow + m_visibleRows, int(Items.size()) - 1);
    for (int i = m_topRow; i <= last; ++i) {
        const QRect row = itemRect(i);
        if (row.bottom() >= p.y())
            return Items[i].get();
    }
    return nullptr;
}

void TnoxJXTable::moveTo(int left, int top)
{
    m_left = left;
    m_top = top;
}

void TnoxJXTable::setWidth(int width)
{
    m_width = std::max(width, minimumWidth());
}

void TnoxJXTable::recomputeVisibleRows()
{
    // Integer division counts whole rows: a height of 150 with default heights gives (150 - 27) /
    // 17 = 7.
    m_visibleRows = (m_height - m_captionHeight - BorderWidth - 2 * Margin - 1) / (m_rowHeight + 1);
    // Scrolls back when growth would leave blank space: 10 rows with top row 6 and 5 visible move
    // to top row 5.
    if (int(Items.size()) - m_topRow < m_visibleRows)
        setTopRow(int(Items.size()) - m_visibleRows);
}

void TnoxJXTable::setHeight(int height)
{
    m_height = std::max(height, minimumHeight());
    recomputeVisibleRows();
}

void TnoxJXTable::resizeLeft(int dx)
{
    // The left edge moves by the width really gained or lost, so the right edge stays put even at
    // the minimum: width 100 and dx 50 give width 80 and left + 20.
    const int width = std::max(m_width - dx, minimumWidth());
    m_left += m_width - width;
    m_width = width;
}

void TnoxJXTable::resizeTop(int dy)
{
    const int height = std::max(m_height - dy, minimumHeight());
    m_top += m_height - height;
    m_height = height;
    recomputeVisibleRows();
}

void TnoxJXTable::setTopRow(int row)
{
    // The clamp to 0 must come last, because the upper bound is negative when fewer rows exist
    // than fit.
    m_topRow = std::max(0, std::min(row, int(Items.size()) - m_visibleRows));
}

void TnoxJXTable::setCaptionHeight(int value)
{
    // 0 means keep the present height, and a negative value counts by its size: -30 gives 30,
    // while 5 is raised to 20.
    if (value != 0)
        m_captionHeight = std::max(std::abs(value), 20);
}

void TnoxJXTable::setRowHeight(int value)
{
    if (value != 0)
        m_rowHeight = std::max(std::abs(value), 16);
}

// The row's Checked flag must be set before this call. Parameter rows do not count; without field
// rows lastValue alone decides between 2 and 0.
void TnoxJXTable::updateCheckAllState(bool lastValue)
{
    bool all = true;
    bool none = true;
    for (const auto& row : Items) {
        if (row->Kind != RowKind::Field)
            continue;
        all = all && row->Checked;
        none = none && !row->Checked;
    }
    CheckAllState = (all && lastValue) ? 2 : (none && !lastValue) ? 0 : 1;
}

} // namespace querybuilder
