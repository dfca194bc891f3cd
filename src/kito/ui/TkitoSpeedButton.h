#pragma once
// The library's tool button: it never takes the focus, paints its glyph strip (or an image of an
// image list) and caption itself, flat or framed, and keeps its own group rule: buttons of one
// parent with the same GroupIndex (not 0) are down one at a time, and with AllowAllUp a down
// button rises again when clicked (QButtonGroup cannot let all buttons be up). A drop-down menu
// opens on a press. UI thread only.
#include "kito/ButtonRules.h"
#include "kito/ui/TDropDownMenu.h"

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QToolButton>


namespace kito {

class TButtonGlyph;

class TkitoSpeedButton : public QToolButton {
    Q_OBJECT
public:
    explicit TkitoSpeedButton(QWidget* parent = nullptr);
    ~TkitoSpeedButton() override;

    int GroupIndex() const { return m_groupIndex; }
    void SetGroupIndex(int index);
    // Stays down until another button of its group goes down (or, with AllowAllUp, a click);
    // always false outside a group.
    bool Down() const { return m_down; }
    void SetDown(bool down);
    bool AllowAllUp() const { return m_allowAllUp; }
    // Shared by the whole group.
    void SetAllowAllUp(bool allow);
    // The state painted now.
    TButtonState State() const;

    const QPixmap& Glyph() const;
    void SetGlyph(const QPixmap& strip);
    int NumGlyphs() const;
    void SetNumGlyphs(int count);
    TButtonGlyph& ButtonGlyph() const { return *m_glyph; }
    TButtonLayout Layout() const { return m_layout; }
    void SetLayout(TButtonLayout layout);
    int Margin() const { return m_margin; }
    // Values below -1 are ignored.
    void SetMargin(int margin);
    int Spacing() const { return m_spacing; }
    void SetSpacing(int spacing);
    // Flat buttons show a frame only under the mouse or while down.
    bool Flat() const { return m_flat; }
    void SetFlat(bool flat);
    // Transparent buttons leave their background to the parent.
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool transparent);
    QColor Color() const { return m_color; }
    void SetColor(const QColor& color);
    // Stored for forms; the painting centres by the layout.
    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment alignment);

    const QList<QPixmap>& Images() const { return m_images; }
    void SetImages(const QList<QPixmap>& images);
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int index);

    QMenu* DropDownMenu() const { return m_dropDown->Menu(); }
    void SetDropDownMenu(QMenu* menu) { m_dropDown->SetMenu(menu); }
    TkitoDropDownMenuPos MenuPosition() const { return m_dropDown->Position(); }
    void SetMenuPosition(TkitoDropDownMenuPos position) { m_dropDown->SetPosition(position); }
    TDropDownAlignment MenuAlignment() const { return m_dropDown->Alignment(); }
    void SetMenuAlignment(TDropDownAlignment alignment) { m_dropDown->SetAlignment(alignment); }
    bool MenuBusy() const { return m_dropDown->Busy(); }
    QPoint GetDropDownPoint() const;
    bool DropDown(QPoint point, bool force);
    bool MouseInControl() const { return m_mouseInControl; }

    QSize sizeHint() const override;

signals:
    // A double click on a button that is down.
    void doubleClicked();

protected:
    void nextCheckState() override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Tells the other buttons of the group: they rise when this one is down and take its AllowAllUp.
    void UpdateExclusive();
    void groupNotice(const TkitoSpeedButton& sender);
    QRect paintFrame(QPainter& painter, TButtonState state);

    TButtonGlyph* m_glyph;
    int m_groupIndex = 0;
    bool m_down = false;
    bool m_allowAllUp = false;
    TButtonLayout m_layout = TButtonLayout::blGlyphLeft;
    int m_margin = -1;
    int m_spacing = 4;
    bool m_flat = false;
    bool m_transparent = true;
    QColor m_color;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    QList<QPixmap> m_images;
    int m_imageIndex = -1;
    TDropDownMenu* m_dropDown;
    bool m_mouseInControl = false;
};

} // namespace kito
