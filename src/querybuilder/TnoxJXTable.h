#pragma once
// One box of the diagram: a table, view or selectable procedure of the FROM clause, with its
// caption (name and alias), its rows (output fields, then a procedure's input parameters) and
// its place on the 5000 x 5000 canvas. Geometry is in canvas coordinates and pure: painting and
// input belong to the work area. The box owns its rows; the diagram owns the box.
#include "FieldType.h"
#include "kito/FieldTypes.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace querybuilder {

class TnoxJXTable;

enum class RowKind { Parameter = 1, Field = 2 };

// Hit codes of a box: resize zones 1-8, caption 9, field area 10, caption buttons 13,
// check-all box 14 (11 and 12 are a link's anchors and bend points).
enum HitCode : int {
    HitNone = 0,
    HitLeft = 1,
    HitTop = 2,
    HitRight = 3,
    HitBottom = 4,
    HitTopLeft = 5,
    HitBottomLeft = 6,
    HitTopRight = 7,
    HitBottomRight = 8,
    HitCaption = 9,
    HitFields = 10,
    HitAnchor = 11,
    HitBendPoint = 12,
    HitButtons = 13,
    HitCheckAll = 14,
};

enum class CaptionButton { None = -1, Collapse = 0, Unlink = 1, Close = 2 };

struct TnoxJXListItem {
    TnoxJXTable* Box = nullptr;
    QString Name;      // as written in SQL (quoted when it must be)
    QString FieldName; // as the catalogue stores it
    QVariant Value;    // a parameter's value; invalid: not given (a placeholder)
    FieldType DataType = FieldType::Unknown;
    // A parameter's value type from the catalogue (what the value dialog edits it with).
    kito::TFieldType ValueType = kito::TFieldType::ftUnknown;
    RowKind Kind = RowKind::Field;
    bool Checked = false;
    bool Highlighted = false;
    bool IsNull = true;
};

// A column or input parameter as the host describes it.
struct FieldDefinition {
    QString name;
    FieldType type = FieldType::Unknown;
    // Parameters only: invalid leaves the parameter unassigned; isNull gives NULL.
    QVariant value;
    bool isNull = false;
    kito::TFieldType valueType = kito::TFieldType::ftUnknown;
};

// What the host's field-list callback answers for one table or procedure.
struct TableFields {
    QList<FieldDefinition> fields;
    QList<FieldDefinition> parameters;
    bool isProcedure = false;
};

class TnoxJXTable {
public:
    static constexpr int ButtonsWidth = 40;
    static constexpr int BorderWidth = 2;
    static constexpr int Margin = 2;
    static constexpr int ScrollBarWidth = 16;
    static constexpr int GlyphWidth = 12; // the caption buttons' square glyphs
    static constexpr int CanvasSize = 5000;

    // tableName: the name as written in SQL; objectName: as the catalogue stores it.
    // rowNames: the SQL form of every field name, then of every parameter name.
    TnoxJXTable(const QString& tableName, const QString& objectName, const TableFields& fields,
                const std::vector<QString>& rowNames, int captionHeight = 20, int rowHeight = 16);

    QString TableName;
    QString ObjectName;
    QString Alias;
    bool IsProcedure = false;
    int CheckAllState = 0; // 0 none, 1 some, 2 all field rows checked
    std::vector<std::unique_ptr<TnoxJXListItem>> Items;

    QString GetAliasOrName() const { return Alias.trimmed().isEmpty() ? TableName : Alias; }
    QString GetCaption() const;
    // The first row with that name, ignoring case for unquoted names; nullptr when none.
    TnoxJXListItem* FindItem(const QString& name) const;
    int indexOf(const TnoxJXListItem* row) const;
    int fieldCount() const;

    int left() const { return m_left; }
    int top() const { return m_top; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int captionHeight() const { return m_captionHeight; }
    int rowHeight() const { return m_rowHeight; }
    int topRow() const { return m_topRow; }
    int visibleRows() const { return m_visibleRows; }
    bool expanded() const { return m_expanded; }

    // Geometry, canvas coordinates; rectangles are [left, right) x [top, bottom).
    QRect boundsRect() const;
    QRect captionRect() const;
    QRect captionTextRect() const;
    QRect buttonsRect() const;
    QRect buttonRect(CaptionButton button) const;
    QRect checkAllRect() const;
    QRect fieldsRect() const;
    // Empty for a row not in the box.
    QRect itemRect(int index) const;
    // Where a link attaches to the row: the row, or the caption or bottom border when the row is
    // scrolled out of view, or the caption band when the box is collapsed.
    QRect itemLinkRect(int index) const;
    int hitTest(QPoint canvasPoint) const;
    CaptionButton buttonAt(int canvasX) const;
    // Among the visible rows (the partly visible one included), the first whose bottom is below y.
    TnoxJXListItem* itemAt(QPoint canvasPoint) const;

    void moveTo(int left, int top);
    void setWidth(int width);
    void setHeight(int height);
    void resizeLeft(int dx);
    void resizeTop(int dy);
    void setTopRow(int row);
    void setExpanded(bool expanded) { m_expanded = expanded; }
    void setCaptionHeight(int value);
    void setRowHeight(int value);
    int minimumWidth() const { return m_captionHeight + ButtonsWidth + 20; }
    int minimumHeight() const { return 2 * m_rowHeight + m_captionHeight + 4; }

    // Field rows: the check-all state once a row has been set to checked (no notification).
    void updateCheckAllState(bool lastValue);

private:
    void buildRows(const TableFields& fields, const std::vector<QString>& rowNames);
    void recomputeVisibleRows();

    int m_left = 0;
    int m_top = 0;
    int m_width = 100;
    int m_height = 0;
    int m_captionHeight = 20;
    int m_rowHeight = 16;
    int m_topRow = 0;
    int m_visibleRows = 0;
    bool m_expanded = true;
};

} // namespace querybuilder
