#pragma once
// The row navigator of a data frame: First, Previous, Next, Last, Insert, Delete, Edit,
// "Save Updates", "Cancel Updates" and Refresh as tool buttons. Read-only shows only the five
// browsing buttons (120 pixels wide), editable all ten (240).
#include <QWidget>

class QToolButton;

namespace data {

class DataNavigator : public QWidget {
    Q_OBJECT
public:
    enum class Button { First, Previous, Next, Last, Insert, Delete, Edit, Post, Cancel, Refresh };

    explicit DataNavigator(QWidget* parent = nullptr);
    void setReadOnly(bool readOnly);
    bool readOnly() const { return m_readOnly; }
    QToolButton* button(Button which) const;
    void setButtonEnabled(Button which, bool enabled);

signals:
    void clicked(data::DataNavigator::Button which);

private:
    QList<QToolButton*> m_buttons;
    bool m_readOnly = false;
};

} // namespace data
