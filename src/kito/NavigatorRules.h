#pragma once
// The rules of the record navigator that need no window: its ten buttons, their sizing
// across the navigator's width, their enabled states from the dataset's state, and hints.
#include <QRect>
#include <QString>
#include <QStringList>
#include <array>
#include <bitset>
#include <optional>

namespace kito {

enum class TkitoNavigateBtn {
    knbFirst, knbPrior, knbNext, knbLast, knbInsert, knbDelete, knbEdit, knbPost, knbCancel, knbRefresh
};
constexpr int NavigateButtonCount = 10;
constexpr int NavigatorMinButtonWidth = 20;
constexpr int NavigatorMinButtonHeight = 18;

// Bit i is button i.
using TButtonSet = std::bitset<NavigateButtonCount>;

struct NavigatorLayout {
    int width = 0;
    int height = 0;
    int buttonWidth = 0;
    std::array<QRect, NavigateButtonCount> buttons;
};

// Shares `width` among the visible buttons (at least 20 × 18 each). Without alignment the
// navigator shrinks to whole buttons; aligned, the rest is spread one pixel at a time. Hidden
// buttons go just right of the navigator.
NavigatorLayout AdjustNavigatorSize(int width, int height, const TButtonSet& visible, bool aligned);

// What the enabling needs to know of the navigator and its dataset.
struct NavigatorDataState {
    bool enabled = true;   // the navigator itself
    bool active = false;   // a dataset is linked and open
    bool bof = true;
    bool eof = true;
    bool canModify = false;
    bool editing = false;  // editing or inserting
    bool busy = false;     // a change is being stored: no button starts another
    // What the dataset says besides; unset follows the usual rules.
    std::optional<bool> empty;      // unset: at the beginning and at the end at once
    std::optional<bool> canInsert;  // unset: canModify
    std::optional<bool> canRefresh; // unset: active and canModify; when set, also while closed
};
std::array<bool, NavigateButtonCount> NavigatorButtonStates(const NavigatorDataState& state);

QString DefaultNavigatorHint(TkitoNavigateBtn button);
// The default hints with each non-empty line of `hints` (at most ten) in its button's place.
QStringList NavigatorHints(const QStringList& hints);

} // namespace kito
