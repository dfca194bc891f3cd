#pragma once
// The combo box beside the edits: the same flat frame, the linked-label highlight, and in the
// drop-down-list style of a sorted box a type-ahead that selects the item equal to the typed
// text (Backspace takes a character back; an empty search selects nothing).
#include <QComboBox>
#include <QPointer>

namespace kito {

class TkitoLabel;

class TkitoComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TkitoComboBox(QWidget* parent = nullptr);

    TkitoLabel* LightLabel() const;
    void SetLightLabel(TkitoLabel* label);
    bool Sorted() const { return m_sorted; }
    // Sorts the items now and keeps new ones in order.
    void SetSorted(bool on);
    const QString& SearchText() const { return m_searchText; }
    virtual void ReselectText();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintFlatFrame(QPainter& painter);

private:
    QPointer<TkitoLabel> m_lightLabel;
    bool m_sorted = false;
    bool m_mouseInside = false;
    QString m_searchText;
};

} // namespace kito
