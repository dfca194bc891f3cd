#pragma once
// The edit box the library's input controls derive from: a flat one-pixel frame that turns
// dark while the mouse is over the box or it has the focus, a display text painted while the
// box has no focus (the text through DisplayFormat, or changed by OnGetDisplayText), Enter and
// Esc left to the dialog (Esc undoing the edit first), and a linked label highlighted while
// the box has the focus.
#include <QLineEdit>
#include <QPointer>
#include <functional>

namespace kito {

class TkitoLabel;

class TkitoFlatEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TkitoFlatEdit(QWidget* parent = nullptr);

    // A display mask in the syntax of FormatMaskText.
    QString DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString& format);
    // Several lines: Enter and Esc stay in the box.
    bool MultiLine() const { return m_multiLine; }
    virtual void SetMultiLine(bool on);
    TkitoLabel* LightLabel() const;
    void SetLightLabel(TkitoLabel* label);
    bool HeightAuto() const { return m_heightAuto; }
    void SetHeightAuto(bool on);
    int MinimumAutoHeight() const;
    bool MouseInside() const { return m_mouseInside; }

    // The text shown while the box has no focus.
    virtual QString GetDisplayText() const;
    // Undoes the last edit and fires Undone.
    void Undo();

    std::function<void(QString& displayText)> OnGetDisplayText;

signals:
    void Undone();

protected:
    void DoGetDisplayText(QString& text) const;
    // Draws the frame into the two outer pixel rows and columns; a descendant that draws its
    // own frame answers true.
    virtual bool DrawFrame(QPainter& painter, const QRect& rect);
    void paintFrame(QPainter& painter);
    bool isActiveLook() const;
    QRect textRect() const;

    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_displayFormat;
    bool m_multiLine = false;
    QPointer<TkitoLabel> m_lightLabel;
    bool m_heightAuto = true;
    bool m_mouseInside = false;
};

} // namespace kito
