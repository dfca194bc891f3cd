#pragma once
// The push button of every dialog: it paints itself (a rectangular or elliptic face in its own
// colours, a glyph from its strip or from an image list, the caption and, with a drop-down menu,
// a small arrow), plays its click sound before any click handler runs, and takes the stock
// captions, glyphs and results of its Kind. A bkClose button closes its window and a bkHelp button
// shows the nearest help topic instead of clicking. An elliptic button only takes presses inside
// its ellipse. The drop-down menu opens on a press, and the press that closes it over the button
// does not open it again. UI thread only.
#include "kito/ButtonRules.h"
#include "kito/ui/TDropDownMenu.h"
#include "kito/ui/TkitoSound.h"

#include <QColor>
#include <QList>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <functional>

class QAction;

namespace kito {

class TButtonGlyph;

class TkitoBitBtn : public QPushButton {
    Q_OBJECT
public:
    // Drawing handlers: painter, rectangle, pressed, focused (the event's IsDefault).
    using PaintHandler = std::function<void(QPainter& painter, const QRect& rect, bool isDown, bool isDefault)>;

    explicit TkitoBitBtn(QWidget* parent = nullptr);
    explicit TkitoBitBtn(const QString& caption, QWidget* parent = nullptr);
    ~TkitoBitBtn() override;

    // bkCustom once Default, Cancel, ModalResult or the glyph no longer match the stock kind.
    TBitBtnKind Kind() const;
    // A stock kind sets Default, Cancel, the caption, ModalResult and the two-cell stock glyph.
    void SetKind(TBitBtnKind kind);
    // A dialog holding the button ends with this result when it is clicked (0: none).
    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int result) { m_modalResult = result; }
    // Esc in the button's window clicks a Cancel button.
    bool Cancel() const { return m_cancel; }
    void SetCancel(bool cancel);

    const QPixmap& Glyph() const;
    // Assigning a glyph makes the button a custom one.
    void SetGlyph(const QPixmap& strip);
    int NumGlyphs() const;
    // 1-4; larger values become 4, 0 and below are ignored.
    void SetNumGlyphs(int count);
    TButtonGlyph& ButtonGlyph() const { return *m_glyph; }

    TButtonLayout Layout() const { return m_layout; }
    void SetLayout(TButtonLayout layout);
    int Margin() const { return m_margin; }
    // Values below -1 are ignored.
    void SetMargin(int margin);
    int Spacing() const { return m_spacing; }
    void SetSpacing(int spacing);
    TkitoButtonType BtnType() const { return m_buttonType; }
    void SetBtnType(TkitoButtonType type);
    bool DrawFocus() const { return m_drawFocus; }
    void SetDrawFocus(bool draw);
    // The face colour.
    QColor Color() const { return m_color; }
    void SetColor(const QColor& color);
    // The colour around the face; setting it switches ParentColor off.
    QColor BackColor() const { return m_backColor; }
    void SetBackColor(const QColor& color);
    // Face and surroundings take the parent's colour.
    bool ParentColor() const { return m_parentColor; }
    void SetParentColor(bool parentColor);
    // Drawn pressed while true; the drop-down handling sets and clears it.
    bool Down() const { return m_down; }
    void SetDown(bool down);
    bool Hot() const { return m_hot; }

    QMenu* DropDownMenu() const { return m_dropDown->Menu(); }
    void SetDropDownMenu(QMenu* menu);
    TkitoDropDownMenuPos MenuPosition() const { return m_dropDown->Position(); }
    void SetMenuPosition(TkitoDropDownMenuPos position) { m_dropDown->SetPosition(position); }
    // Which corner of the menu the drop-down point is (the menu's own alignment).
    TDropDownAlignment MenuAlignment() const { return m_dropDown->Alignment(); }
    void SetMenuAlignment(TDropDownAlignment alignment) { m_dropDown->SetAlignment(alignment); }
    bool MarkDropDown() const { return m_markDropDown; }
    void SetMarkDropDown(bool mark);
    // Whether the drop-down menu is open.
    bool MenuBusy() const { return m_dropDown->Busy(); }
    // The drop-down point in client coordinates; (0, 0) without a menu.
    QPoint GetDropDownPoint() const;
    // Shows the menu at a client point; false without a menu.
    bool DropDown(QPoint point, bool force);

    // An image list in place of the glyph; ImageIndex -1 shows none.
    const QList<QPixmap>& Images() const { return m_images; }
    void SetImages(const QList<QPixmap>& images);
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int index);

    // The player of the click sound: the one set here, else the first TkitoSound of the button's
    // window, else the program's default player.
    TkitoSound* Sound() const;
    void SetSound(TkitoSound* sound) { m_sound = sound; }
    // "#name" plays the sound resource name, any other text the file; empty plays nothing.
    QString ClickSound() const { return m_clickSound; }
    void SetClickSound(const QString& sound) { m_clickSound = sound; }
    // The player that buttons without one of their own use (the main window's).
    static void SetDefaultSound(TkitoSound* sound);
    static TkitoSound* DefaultSound();

    // A handler that replaces the painting of glyph and caption (the face is drawn by the button).
    void SetOnPaint(PaintHandler handler);
    void SetOnAfterPaint(PaintHandler handler);
    // Connects a click handler whose exceptions are shown as an error box instead of escaping.
    QMetaObject::Connection AddClickHandler(std::function<void()> handler);

    QSize sizeHint() const override;

protected:
    bool hitButton(const QPoint& position) const override;
    void nextCheckState() override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void initialise();
    void playClickSound();
    // bkHelp and bkClose act instead of clicking; true when they did.
    bool runKindAction();
    void suppressClickSignals();
    void followParentColor();
    bool focusedLook() const;
    QRect drawButtonFrame(QPainter& painter, bool pressed, bool active, bool focused);
    void drawGlyphAndText(QPainter& painter, const QRect& rect, bool pressed, bool focused);
    void drawEllipseButton(QPainter& painter, bool pressed, bool focused);
    void drawDropDownArrow(QPainter& painter, QPoint at) const;

    TButtonGlyph* m_glyph;
    TBitBtnKind m_kind = TBitBtnKind::bkCustom;
    bool m_glyphModified = false;
    int m_modalResult = 0;
    bool m_cancel = false;
    QAction* m_cancelAction = nullptr;
    TButtonLayout m_layout = TButtonLayout::blGlyphLeft;
    int m_margin = -1;
    int m_spacing = 4;
    TkitoButtonType m_buttonType = TkitoButtonType::btRectangle;
    bool m_drawFocus = true;
    QColor m_color;
    QColor m_backColor;
    bool m_parentColor = true;
    bool m_down = false;
    bool m_hot = false;
    TDropDownMenu* m_dropDown;
    bool m_markDropDown = true;
    QList<QPixmap> m_images;
    int m_imageIndex = -1;
    QPointer<TkitoSound> m_sound;
    QString m_clickSound;
    PaintHandler m_onPaint;
    PaintHandler m_onAfterPaint;
};

} // namespace kito
