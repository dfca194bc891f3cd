#pragma once
// The diagram pane of the query builder: a scrolling view over the 5000 x 5000 canvas on which
// table and procedure boxes and their link lines are painted. Moves, resizes, selects, renames
// and closes boxes; dragging a field row onto a row of another box makes a link; a double
// click on a link opens the "Link properties" dialog. Owns the diagram. UI thread only.
#include "querybuilder/Diagram.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QElapsedTimer>
#include <functional>

class QLineEdit;
class QMimeData;
class QScrollBar;
class QTimer;

namespace querybuilder {

class TdlgLnkProp;

struct WorkAreaOptions {
    bool showFieldsType = false;
    bool dragFieldName = true;
    bool hideSelection = false;
    QColor tableColor = Qt::white;
    QColor procedureColor = QColor(0xFF, 0xFF, 0xE0);
    QColor background = QColor(0xF4, 0xF4, 0xF4);
};

class TnoxJXWorkArea : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int CanvasSize = TnoxJXTable::CanvasSize;
    static const char* const RowMimeType;

    explicit TnoxJXWorkArea(QWidget* parent = nullptr);
    ~TnoxJXWorkArea() override;

    Diagram& diagram() { return m_diagram; }
    WorkAreaOptions& options() { return m_options; }

    // Adds a box for the table or procedure, selected; nullptr when refused.
    TnoxJXTable* AddTable(const model::Identifier& objectName, const TableFields& fields);
    TnoxJXLink* AddLink(TnoxJXTable* first, TnoxJXTable* second, TnoxJXListItem* firstRow, TnoxJXListItem* secondRow);
    void Clear();
    QString GetFromText() const { return m_diagram.GetFromText(); }
    // The diagram's boxes were replaced or dropped as a whole (loaded text, a cleared query):
    // nothing of the old ones is kept, and an open link dialog closes.
    void diagramReplaced();

    void setSelectedBox(TnoxJXTable* box);
    void setSelectedLink(TnoxJXLink* link);
    TnoxJXTable* selectedBox() const { return m_selectedBox; }
    TnoxJXLink* selectedLink() const { return m_selectedLink; }
    TnoxJXListItem* focusedItem() const { return m_focusedItem; }
    TnoxJXListItem* dropTarget() const { return m_dropRow; }
    TdlgLnkProp* linkDialog() const { return m_linkDialog; }
    QLineEdit* aliasEditor() const { return m_aliasEditor; }

    QPoint canvasToViewport(QPoint canvas) const;
    QPoint viewportToCanvas(QPoint point) const;
    // The drag data of a field row, as a row drag from this work area carries it.
    QMimeData* rowMimeData(const TnoxJXListItem* row) const;
    // The row a drag of that data at the viewport point would link to; nullptr when refused.
    TnoxJXListItem* dropRowAt(const QMimeData* data, QPoint viewportPoint) const;
    // The row the data names, or nullptr.
    TnoxJXListItem* draggedRow(const QMimeData* data) const;

    void startAliasEdit(TnoxJXTable* box);
    // Opens the in-place editor of a parameter row's argument (a value, NULL, or empty for a
    // placeholder).
    void startParameterEdit(TnoxJXListItem* row);
    QLineEdit* parameterEditor() const { return m_paramEditor; }
    // When set, a parameter row is edited through it instead of in place; true when it changed
    // the row.
    std::function<bool(TnoxJXListItem* row)> editParameter;
    // Drags from outside the diagram (the host's object lists): whether the data is one, and
    // what a drop of it at a canvas point does.
    std::function<bool(const QMimeData* data)> acceptsExternalDrop;
    std::function<void(const QMimeData* data, QPoint canvas)> externalDrop;
    QScrollBar* rowScrollBar() const { return m_rowBar; }
    void openLinkDialog(TnoxJXLink* link);
    // The box's caption-button action: collapse/expand, unlink or close.
    void pressCaptionButton(TnoxJXTable* box, CaptionButton button);

signals:
    // The FROM text may have changed (boxes, links, aliases, join kinds, arguments).
    void diagramChanged();
    void fieldCheckChanged(querybuilder::TnoxJXTable* box, querybuilder::TnoxJXListItem* row);
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Hit {
        TnoxJXTable* box = nullptr;
        TnoxJXLink* link = nullptr;
        int code = 0;
    };
    Hit hitAt(QPoint viewportPoint) const;
    QString hintAt(QPoint viewportPoint) const;
    void updateScrollRanges();
    void dragBox(QPoint canvas);
    void startRowDrag();
    void toggleRow(TnoxJXListItem* row);
    void moveFocus(int key);
    void applyAlias();
    void closeBox(TnoxJXTable* box);
    void deleteLink(TnoxJXLink* link);
    void boxChanged(TnoxJXTable* box);
    void autoScrollRows();
    void applyParameter();
    void openEditor(QLineEdit* editor, const QRect& place, const QString& text);
    void scrollRowIntoView(TnoxJXTable* box, int index);
    void placeRowBar();
    void searchRow(const QString& typed);
    void forget(const TnoxJXTable* box);
    void changed();

    void paintBox(QPainter& painter, const TnoxJXTable& box) const;
    void paintRow(QPainter& painter, const TnoxJXTable& box, int index) const;
    void paintLink(QPainter& painter, const TnoxJXLink& link) const;

    Diagram m_diagram;
    WorkAreaOptions m_options;
    TnoxJXTable* m_selectedBox = nullptr;
    TnoxJXLink* m_selectedLink = nullptr;
    TnoxJXListItem* m_focusedItem = nullptr;
    TnoxJXListItem* m_dropRow = nullptr;
    TnoxJXTable* m_dropBox = nullptr;
    Hit m_pressed;
    QPoint m_pressPoint;
    QPoint m_grab;
    CaptionButton m_pressedButton = CaptionButton::None;
    int m_bendIndex = -1;
    QLineEdit* m_aliasEditor;
    TnoxJXTable* m_aliasBox = nullptr;
    TdlgLnkProp* m_linkDialog;
    QTimer* m_rowScroll;
    int m_rowScrollStep = 0;
    QLineEdit* m_paramEditor;
    TnoxJXListItem* m_paramRow = nullptr;
    QScrollBar* m_rowBar;
    QString m_search;
    QElapsedTimer m_searchClock;
};

} // namespace querybuilder
