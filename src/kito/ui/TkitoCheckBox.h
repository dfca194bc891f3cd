#pragma once
// The check box of every dialog, and with the radio style its radio button: it paints its own flat
// mark and caption, cycles through a grayed state when allowed, and a checked radio box unchecks
// the other radio boxes of its parent. A click never unchecks a checked radio box, but Space and
// the caption's accelerator do. Every change of State fires changed() once; setting the current
// value fires nothing. Ctrl+Z and Alt+Backspace swap Checked with the undo value. UI thread only.
#include "kito/ButtonRules.h"

#include <QAbstractButton>
#include <QFont>

namespace kito {

class TkitoCheckBox : public QAbstractButton {
    Q_OBJECT
public:
    explicit TkitoCheckBox(QWidget* parent = nullptr);
    explicit TkitoCheckBox(const QString& caption, QWidget* parent = nullptr);

    TCheckBoxState State() const { return m_state; }
    // A radio box ignores cbGrayed; checking a radio box unchecks its radio siblings.
    void SetState(TCheckBoxState state);
    bool Checked() const { return m_state == TCheckBoxState::cbChecked; }
    void SetChecked(bool checked);
    bool AllowGrayed() const { return m_allowGrayed; }
    void SetAllowGrayed(bool allow) { m_allowGrayed = allow; }
    TkitoCheckBoxType Style() const { return m_style; }
    // Switching a grayed box to the radio style unchecks it without a change notice.
    void SetStyle(TkitoCheckBoxType style);
    // The caption wraps within the control.
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool wrap);
    TkitoCheckAlign VertAlign() const { return m_vertAlign; }
    void SetVertAlign(TkitoCheckAlign align);
    // Horizontal alignment of the caption in its rectangle.
    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment alignment);
    // The caption takes FontActive while the mouse is over an Alive box.
    bool Alive() const { return m_alive; }
    void SetAlive(bool alive);
    QFont FontActive() const { return m_fontActive; }
    void SetFontActive(const QFont& font);
    bool MouseInside() const { return m_mouseInside; }

    // Unchecked → grayed (when allowed) → checked → unchecked.
    void Toggle();
    virtual void DoChange();
    // Swaps Checked with the undo value (which starts unchecked) and fires undone().
    virtual void Undo();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // State changed.
    void changed();
    void undone();

protected:
    bool hitButton(const QPoint& position) const override;
    void checkStateSet() override;
    void nextCheckState() override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void initialise();
    void paintMark(QPainter& painter, int top, int cell) const;
    QRect paintCaption(QPainter& painter);

    TCheckBoxState m_state = TCheckBoxState::cbUnchecked;
    bool m_allowGrayed = false;
    bool m_alive = false;
    bool m_undoValue = false;
    TkitoCheckBoxType m_style = TkitoCheckBoxType::btCheckBox;
    bool m_wordWrap = false;
    TkitoCheckAlign m_vertAlign = TkitoCheckAlign::baCenter;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    bool m_mouseInside = false;
    bool m_syncing = false;
    QFont m_fontActive;
};

} // namespace kito
