#pragma once
// A strip of ten small buttons that move through and edit the records of a dataset: first,
// previous, next, last, insert, delete, edit, post, cancel, refresh. Their enabling follows
// the dataset's position and state; Prior and Next repeat while held (400 ms, then every
// 100 ms); Delete asks first when ConfirmDelete is on. Width is shared among the visible
// buttons; an unaligned navigator shrinks to whole buttons. A failing action shows its
// error and stops a repeat; OnClick fires after every click that did not fail.
#include "kito/NavigatorRules.h"
#include "kito/TkitoDataSet.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>

class QToolButton;

namespace kito {

class TkitoDBNavigator : public QWidget {
    Q_OBJECT
public:
    explicit TkitoDBNavigator(QWidget* parent = nullptr);

    TkitoDataSet* DataSource() const { return m_dataSet; }
    void SetDataSource(TkitoDataSet* dataSet);
    TButtonSet VisibleButtons() const { return m_visible; }
    void SetVisibleButtons(const TButtonSet& visible);
    bool Flat() const { return m_flat; }
    void SetFlat(bool flat);
    QStringList Hints() const { return m_hints; }
    // Line i, when not empty, replaces the default hint of button i.
    void SetHints(const QStringList& hints);
    bool ConfirmDelete() const { return m_confirmDelete; }
    void SetConfirmDelete(bool confirm) { m_confirmDelete = confirm; }
    // An aligned navigator keeps the width it is given and spreads the rest over the buttons.
    bool Aligned() const { return m_aligned; }
    void SetAligned(bool aligned);
    TkitoNavigateBtn FocusedButton() const { return m_focused; }

    QToolButton* Button(TkitoNavigateBtn which) const { return m_buttons[size_t(which)]; }
    // Runs the button's action on the dataset (BeforeAction first), then OnClick. Errors pass on.
    void BtnClick(TkitoNavigateBtn which);
    void UpdateButtons();

    std::function<void(TkitoNavigateBtn button)> BeforeAction;
    std::function<void(TkitoNavigateBtn button)> OnClick;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitButtons();
    void InitHints();
    void AdjustSize();
    void buttonClicked(TkitoNavigateBtn which);

    QPointer<TkitoDataSet> m_dataSet;
    std::array<QToolButton*, NavigateButtonCount> m_buttons{};
    TButtonSet m_visible;
    QStringList m_hints;
    bool m_flat = false;
    bool m_confirmDelete = true;
    bool m_aligned = false;
    bool m_adjusting = false;
    TkitoNavigateBtn m_focused = TkitoNavigateBtn::knbFirst;
};

} // namespace kito
