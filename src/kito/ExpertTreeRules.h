#pragma once
// The rules of the wizard step list that need no window: which step a navigation button
// aims at, whether a step may become current, which buttons are enabled, and which step a
// point hits. The widget feeds them the attached buttons' states and its OnChanging handler.
#include <QList>
#include <QPoint>
#include <QRect>
#include <functional>
#include <optional>

namespace kito {

// The four navigation buttons, in the order of their indexes.
enum class TExpertButton { First = 0, Prior = 1, Next = 2, Last = 3 };

// May veto a change (false) or redirect it by changing the target.
using TOnChanging = std::function<bool(int& nextPage)>;

// Enabled state of each attached button; an empty entry is a button that is not attached.
struct ExpertButtonStates {
    std::optional<bool> first;
    std::optional<bool> prior;
    std::optional<bool> next;
    std::optional<bool> last;
};

// Whether step `target` may become current. False outside the steps; otherwise the attached
// buttons that lead there decide (first, prior, last, next, in that order, the last fitting
// one wins), then OnChanging, which may change `target`.
bool CanChangeStep(int& target, int itemIndex, int count, const ExpertButtonStates& buttons,
                   const TOnChanging& onChanging);

// The step a button aims at: 0, the one before, the one after, the last.
int ExpertButtonTarget(TExpertButton button, int itemIndex, int count);

// First and prior enabled past the first step; next and last before the last one.
struct ExpertButtonEnabling {
    bool first = false;
    bool prior = false;
    bool next = false;
    bool last = false;
};
ExpertButtonEnabling ExpertButtonsEnabled(int itemIndex, int count);

// The first step whose hit area holds `point`, that is not current and that `canChange` allows
// (which may redirect it); -1 when none.
int ExpertStepHitTest(const QList<QRect>& hitAreas, QPoint point, int itemIndex,
                      const std::function<bool(int& target)>& canChange);

} // namespace kito
