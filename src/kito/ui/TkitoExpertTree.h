#pragma once
// The step list on the left of every wizard: a painted column of coloured boxes with the step
// names, the current step bold in its own colour, connecting lines, mouse selection of a step,
// and the four navigation buttons (first, prior, next, last) whose enabling and clicks it
// drives. It turns the pages of a stacked widget: page i shows step i. Buttons and pages are
// not owned and may be destroyed first.
#include "kito/ExpertTreeRules.h"

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QStackedWidget>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>

namespace kito {

class TkitoExpertTree : public QWidget {
    Q_OBJECT
public:
    enum Metric { HorizontalSpace = 0, VerticalSpace, BoxHeight, BoxWidth, LeftMargin, TopMargin };
    enum ColorIndex { LineColor = 0, SelectedBoxColor, BoxColor };

    explicit TkitoExpertTree(QWidget* parent = nullptr);
    ~TkitoExpertTree() override;

    QStringList Items() const { return m_items; }
    void SetItems(const QStringList& items);
    int ItemIndex() const { return m_itemIndex; }
    // Ignored outside the steps or when already current; turns the page and fires changed().
    void SetItemIndex(int index);

    int GetMetric(Metric metric) const { return m_metrics[metric]; }
    void SetMetric(Metric metric, int value);
    QColor GetColorByIndex(ColorIndex index) const { return m_colors[index]; }
    void SetColorByIndex(ColorIndex index, const QColor& color);
    // The background (black at first); the font colour is the palette's text colour (white).
    QColor Color() const { return m_color; }
    void SetColor(const QColor& color);

    QStackedWidget* Notebook() const { return m_notebook; }
    void SetNotebook(QStackedWidget* notebook);
    QAbstractButton* GetButton(TExpertButton which) const { return m_buttons[size_t(which)].button; }
    // Attaching a button makes its click move the steps; detaching gives it back.
    void SetButton(TExpertButton which, QAbstractButton* button);
    void UpdateButtons();

    // May veto a step change or redirect it.
    TOnChanging OnChanging;
    bool CanChange(int& target) const;
    // The hit areas of the steps (box and text), as painted.
    QList<QRect> ItemRects() const;
    // The width that shows every step in full, whichever is current (drawn bold).
    int ItemsWidth() const;
    // The step a click at `point` would select, -1 when none.
    int StepAt(QPoint point) const;
    // The step other than the current one whose box or text lies at `point`, allowed or not; -1.
    int StepUnder(QPoint point) const;

    // Why a step cannot be reached now, in the wizard's words. The tree says it when a click on
    // the step (or a navigation button aiming at it) is refused, and shows it as the step's
    // tooltip; without an answer it names the step to complete first.
    std::function<QString(int step)> RefusalReason;
    QString RefusalText(int step) const;

    QSize sizeHint() const override { return {133, 140}; }

signals:
    void changed(int itemIndex);
    // A step was asked for and refused; the reason has been shown.
    void stepRefused(int step, const QString& reason);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Attached {
        QPointer<QAbstractButton> button;
        QMetaObject::Connection click;
    };
    struct Row {
        QRect box;
        int textLeft = 0;
        QRect hitArea;
    };

    void ButtonClick(TExpertButton which);
    void Refuse(int step);
    QList<Row> layoutRows() const;

    QStringList m_items;
    int m_itemIndex = 0;
    std::array<int, 6> m_metrics{4, 8, 17, 16, 4, 4};
    std::array<QColor, 3> m_colors{QColor(Qt::white), QColor(0x00, 0xFF, 0x00), QColor(0x80, 0x80, 0x80)};
    QColor m_color = Qt::black;
    QPointer<QStackedWidget> m_notebook;
    std::array<Attached, 4> m_buttons;
};

} // namespace kito
