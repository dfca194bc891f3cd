#pragma once
// Two lists side by side with four buttons between them: the left list holds what is available,
// the right list what is chosen, in the order chosen. Items moved together keep their order; an
// item moved back returns to its home place in the left list (its "home" value, set by whoever
// fills the list). Double click, Space, the buttons and dragging across move the selection;
// Ctrl+Alt+Up/Down reorders the right list. Used for key and index columns, roles and the like.
#include "shell/DualListRules.h"

#include <QWidget>

#include <functional>

class QLabel;
class QListWidget;
class QListWidgetItem;

namespace kito {
class TkitoBitBtn;
}

namespace shell {

class TjxDualList : public QWidget {
    Q_OBJECT
public:
    static constexpr int HomeRole = Qt::UserRole + 1;
    static constexpr int ImageRole = Qt::UserRole + 2;
    enum class BtnOptions { Text, Glyph };

    explicit TjxDualList(QWidget* parent = nullptr);

    bool CenterAlign() const { return m_centerAlign; }
    void SetCenterAlign(bool centre);
    BtnOptions btnOptions() const { return m_btnOptions; }
    void SetBtnOptions(BtnOptions options);
    bool isButtonVisible(DualListButton button) const { return m_visible[int(button)]; }
    void SetButtonVisible(DualListButton button, bool visible);
    QString LeftCaption() const;
    void SetLeftCaption(const QString& caption);
    QString RightCaption() const;
    void SetRightCaption(const QString& caption);
    int BtnsWidth() const { return m_buttonWidth; }
    void SetBtnsWidth(int width);
    // The icons of image numbers; none by default.
    void SetImages(std::function<QIcon(int image)> images);

    // Appends an item; its home is its row unless the caller sets HomeRole.
    QListWidgetItem* AddLeftItem(const QString& caption, int image);
    QListWidgetItem* AddRightItem(const QString& caption, int image);
    void ClearItems();
    void MoveRight(bool all);
    void MoveLeft(bool all);
    // Adds the left item of that caption to the selection and moves the selection right.
    void MoveItemRight(const QString& caption);
    // Ctrl+Alt+Up/Down: the right list's selected item one place up or down.
    void MoveRightItemBy(int delta);
    static int IndexOfCaption(const QListWidget* list, const QString& caption);

    QListWidget* LeftList() const { return m_lists[0]; }
    QListWidget* RightList() const { return m_lists[1]; }
    kito::TkitoBitBtn* button(DualListButton button) const { return m_buttons[int(button)]; }
    QList<DualListItem> leftItems() const;
    QList<DualListItem> rightItems() const;
    // Where the parts sit for the present size and options.
    DualListLayout currentLayout() const;

signals:
    // Before an item moves right, and before one moves left.
    void AddItem(const QString& caption);
    void RemoveItem(const QString& caption);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<DualListItem> items(const QListWidget* list) const;
    void moveItems(bool toRight, bool all);
    void fill(QListWidget* list, const QList<DualListItem>& items, const QList<int>& selected);
    QListWidgetItem* append(QListWidget* list, const QString& caption, int image);
    void arrange();
    void applyButtonOptions();

    std::array<QListWidget*, 2> m_lists{};
    std::array<QLabel*, 2> m_labels{};
    std::array<kito::TkitoBitBtn*, DualListButtonCount> m_buttons{};
    std::array<bool, DualListButtonCount> m_visible{true, true, true, true};
    std::function<QIcon(int)> m_images;
    bool m_centerAlign = false;
    BtnOptions m_btnOptions = BtnOptions::Glyph;
    int m_buttonWidth = 23;
};

} // namespace shell
