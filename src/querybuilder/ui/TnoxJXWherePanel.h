#pragma once
// One condition page of the query builder (WHERE or HAVING): the tree painted as rows of
// clickable words. The number button opens the row menu, a group's caption its kind menu, the
// operator its operator menu, the function elements (HAVING only) the aggregate menu; the left
// side and the operands open an in-place editor with a field pick-list (Shift+Enter). Fields
// dragged from the diagram drop on the left side and the operands. Edits go to the tree; a
// condition that fails the type check is painted red. UI thread only.
#include "querybuilder/ConditionTree.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QPointer>

class QMenu;
class QMimeData;
class QPlainTextEdit;
class QTreeWidget;

namespace querybuilder {

class TnoxJXWorkArea;
struct TnoxJXListItem;

enum class ButtonStyle { Flat, ThreeDLook, Raise };

// The look of the condition pages.
struct ConditionOptions {
    bool selectRow = true;                   // the active element's row in activeRowColor
    ButtonStyle buttonStyle = ButtonStyle::Flat; // the row-number buttons
    QColor activeRowColor = Qt::white;
};

class TnoxJXWherePanel : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int RowHeight = 20;
    static constexpr int IndentStep = 15;

    // withFunctions: the HAVING page, whose conditions take aggregate functions.
    TnoxJXWherePanel(ConditionTree& tree, bool withFunctions, QWidget* parent = nullptr);

    // The diagram the pick-list, the type check and drops read.
    void setWorkArea(TnoxJXWorkArea* area) { m_area = area; }
    const ConditionOptions& options() const { return m_options; }
    void setOptions(const ConditionOptions& options);

    struct Element {
        TnoxJXWhereRow* row = nullptr;
        int index = 0;
        QString text; // as shown
        QRect rect;   // in content coordinates (before scrolling)
    };
    // The rows as shown, top-down, with their elements (hidden function elements have width 0).
    struct Line {
        TnoxJXWhereRow* row = nullptr;
        int top = 0;
        std::vector<Element> elements;
    };
    const std::vector<Line>& lines() const { return m_lines; }
    // The element of that row and index, or nullptr.
    const Element* element(const TnoxJXWhereRow* row, int index) const;
    QPoint viewportPointOf(const Element& element) const;

    const TnoxJXWhereRow* activeRow() const { return m_active.row; }
    int activeIndex() const { return m_active.index; }
    // Acts on the element as a mouse release on it does (menu, editor, expand).
    void activate(TnoxJXWhereRow* row, int index);
    QMenu* openMenu() const { return m_menu; }
    QPlainTextEdit* editor() const { return m_editor; }
    QTreeWidget* pickList() const { return m_pickList; }
    // Hides an open pick-list; answers whether one was open.
    bool hidePickList();
    // Resets the view after the tree was replaced (load, clear) or renamed.
    void treeChanged();
    // Lays the rows out again after their texts changed (a renamed reference).
    void relayout() { layoutRows(); }

    // The display text of a stored text: nine blanks for empty, 30 characters and "...".
    static QString displayText(const QString& text);
    // The words of a row: the panel font, bold and underlined.
    static QFont elementFont(const QFont& base);

signals:
    // The tree's text may have changed.
    void changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct Ref {
        TnoxJXWhereRow* row = nullptr;
        int index = 0;
        bool operator==(const Ref&) const = default;
    };
    void layoutRows();
    void layoutLine(Line& line, int left) const;
    const Element* elementAt(QPoint viewportPoint) const;
    void paintLine(QPainter& painter, const Line& line) const;
    void paintButton(QPainter& painter, const Element& element) const;
    void showRowMenu(TnoxJXWhereRow* row);
    void showKindMenu(TnoxJXWhereRow* row);
    void showFunctionMenu(TnoxJXWhereRow* row, int index);
    void showOperatorMenu(TnoxJXWhereRow* row);
    void popup(TnoxJXWhereRow* row, int index);
    void addCondition(TnoxJXWhereRow* row);
    void deleteCondition(TnoxJXWhereRow* row);
    void openEditor(TnoxJXWhereRow* row, int index);
    void storeEditor();
    void closeEditor();
    void fitEditor();
    void openPickList();
    void insertPicked();
    void storeText(TnoxJXWhereRow* row, int index, const QString& text);
    // The operand as its editor opens on it.
    QString shownOperand(const TnoxJXWhereRow* row, int index) const;
    void checkTypes(TnoxJXWhereRow* row);
    void moveActive(int key);
    void setActive(Ref ref);
    void edited();
    TnoxJXListItem* droppedField(const QMimeData* data) const;
    bool isDropTarget(const Element* element) const;

    ConditionTree& m_tree;
    bool m_withFunctions;
    QPointer<TnoxJXWorkArea> m_area;
    std::vector<Line> m_lines;
    Ref m_active;
    Ref m_hot;
    Ref m_pressed;
    ConditionOptions m_options;
    QMenu* m_menu = nullptr;
    QPlainTextEdit* m_editor;
    Ref m_editing;
    int m_editorWidth = 0;
    QTreeWidget* m_pickList;
};

} // namespace querybuilder
