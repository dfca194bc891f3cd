/*
 * Computes the geometry, enabled states and hints of the navigator's buttons purely from the
 * values passed in. The results are arrays or lists indexed by TkitoNavigateBtn, so the enum
 * order, the bits of TButtonSet and the hint lines have to stay in step. The functions do not call
 * on each other's results and can run in any order.
 */
#include "NavigatorRules.h"

#include <algorithm>

namespace kito {

NavigatorLayout AdjustNavigatorSize(int width, int height, const TButtonSet& visible, bool aligned)
{
    NavigatorLayout layout;
    // At least 1, so that the division below is defined when no button is visible.
    const int count = std::max<int>(1, int(visible.count()));
    layout.width = std::max(width, count * NavigatorMinButtonWidth);
    layout.height = std::max(height, NavigatorMinButtonHeight);
    layout.buttonWidth = layout.width / count;
    const int whole = count * layout.buttonWidth;
    if (!aligned)
        layout.width = whole;
    const int remain = layout.width - whole;
    // Spreads the remainder evenly by an error counter: each visible button subtracts remain, and
    // a drop below zero adds count back and gives that button one pixel. With width 205 and ten
    // buttons, remain is 5 and spread starts at 5, so buttons 1, 3, 5, 7 and 9 become 21 wide.
    int spread = count / 2;
    int x = 0;
    for (int i = 0; i < NavigateButtonCount; ++i) {
        if (!visible.test(i)) {
            layout.buttons[i] = QRect(layout.width + 1, 0, layout.buttonWidth, layout.height);
            continue;
        }
        int space = 0;
        if (remain != 0) {
            spread -= remain;
            if (spread < 0) {
                spread += count;
                space = 1;
            }
        }
        layout.buttons[i] = QRect(x, 0, layout.buttonWidth + space, layout.height);
        x += layout.buttonWidth + space;
    }
    return layout;
}

std::array<bool, NavigateButtonCount> NavigatorButtonStates(const NavigatorDataState& state)
{
    std::array<bool, NavigateButtonCount> result{};
    if (!state.enabled)
        return result;
    // Refresh is decided before the check for an open dataset, since canRefresh may allow it while
    // closed.
    const auto set = [&result](TkitoNavigateBtn button, bool enabled) { result[int(button)] = enabled; };
    set(TkitoNavigateBtn::knbRefresh, state.canRefresh.value_or(state.active && state.canModify) && !state.busy);
    if (!state.active)
        return result;
    // Edit needs editing off while Post and Cancel need it on, so they are never enabled together.
    // Moving between records does not depend on busy.
    const bool change = state.canModify && !state.busy;
    set(TkitoNavigateBtn::knbFirst, !state.bof);
    set(TkitoNavigateBtn::knbPrior, !state.bof);
    set(TkitoNavigateBtn::knbNext, !state.eof);
    set(TkitoNavigateBtn::knbLast, !state.eof);
    set(TkitoNavigateBtn::knbDelete, change && !state.empty.value_or(state.bof && state.eof));
    set(TkitoNavigateBtn::knbInsert, state.canInsert.value_or(state.canModify) && !state.busy);
    set(TkitoNavigateBtn::knbEdit, change && !state.editing);
    set(TkitoNavigateBtn::knbPost, change && state.editing);
    set(TkitoNavigateBtn::knbCancel, change && state.editing);
    return result;
}

QString DefaultNavigatorHint(TkitoNavigateBtn button)
{
    switch (button) {
    case TkitoNavigateBtn::knbFirst: return QStringLiteral("First record");
    case TkitoNavigateBtn::knbPrior: return QStringLiteral("Previous record");
    case TkitoNavigateBtn::knbNext: return QStringLiteral("Next record");
    case TkitoNavigateBtn::knbLast: return QStringLiteral("Last record");
    case TkitoNavigateBtn::knbInsert: return QStringLiteral("Insert record");
    case TkitoNavigateBtn::knbDelete: return QStringLiteral("Delete record");
    case TkitoNavigateBtn::knbEdit: return QStringLiteral("Edit record");
    case TkitoNavigateBtn::knbPost: return QStringLiteral("Save changes");
    case TkitoNavigateBtn::knbCancel: return QStringLiteral("Cancel changes");
    case TkitoNavigateBtn::knbRefresh: return QStringLiteral("Refresh");
    }
    return {};
}

QStringList NavigatorHints(const QStringList& hints)
{
    QStringList result;
    for (int i = 0; i < NavigateButtonCount; ++i) {
        // An empty line keeps the default, which lets a caller replace a later hint alone; lines
        // past the tenth are not read.
        const bool replaced = i < hints.size() && !hints[i].isEmpty();
        result << (replaced ? hints[i] : DefaultNavigatorHint(TkitoNavigateBtn(i)));
    }
    return result;
}

} // namespace kito
