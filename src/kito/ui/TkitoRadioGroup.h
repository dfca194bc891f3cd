#pragma once
// A group box with one radio button per line of Items, placed in Columns columns filled from
// the top, with the selected index, a change notification and an undo of the last selection
// (Ctrl+Z or Alt+Backspace on a button). ItemIndex always names the checked button: Space on
// the selected button keeps it checked.
#include <QGroupBox>
#include <QList>
#include <QStringList>


namespace kito {

class TkitoGroupButton;

class TkitoRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TkitoRadioGroup(QWidget* parent = nullptr);

    QStringList Items() const { return m_items; }
    void SetItems(const QStringList& items);
    int ItemIndex() const { return m_itemIndex; }
    // Kept within -1 .. button count - 1.
    void SetItemIndex(int index);
    int Columns() const { return m_columns; }
    // Kept within 1 .. 16.
    void SetColumns(int columns);
    TkitoGroupButton* Button(int index) const { return m_buttons.value(index); }
    int ButtonCount() const { return int(m_buttons.size()); }
    // Selects the index that was selected before the last change (or on entering the group).
    void Undo();
    // Whether the keyboard may change the selection.
    virtual bool CanModify() const { return true; }
    void ArrangeButtons();
    // A button checked by mouse or keyboard becomes the selected one.
    void ButtonChecked(TkitoGroupButton* button);

signals:
    void Changed();
    // A selection made with the mouse or keyboard (not by code).
    void Clicked();
    void Undone();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateButtons();

    QList<TkitoGroupButton*> m_buttons;
    QStringList m_items;
    int m_itemIndex = -1;
    int m_previousIndex = 0;
    int m_columns = 1;
    bool m_updating = false;
};

} // namespace kito
