/*
 * Stateless rules over a step index and a step count, which the caller passes in each time.
 * ExpertStepHitTest leaves the decision to its callback, whose form suits a call to CanChangeStep.
 */
#include "ExpertTreeRules.h"

namespace kito {

bool CanChangeStep(int& target, int itemIndex, int count, const ExpertButtonStates& buttons,
                   const TOnChanging& onChanging)
{
    if (count <= 0 || target < 0 || target >= count)
        return false;
    // Later matches overwrite earlier ones: with 2 steps, current 0 and target 1, both last and
    // next fit, and next decides.
    bool result = true;
    if (target == 0 && buttons.first)
        result = *buttons.first;
    if (itemIndex == target + 1 && buttons.prior)
        result = *buttons.prior;
    if (target == count - 1 && buttons.last)
        result = *buttons.last;
    if (target == itemIndex + 1 && buttons.next)
        result = *buttons.next;
    if (onChanging)
        result = result && onChanging(target); // a refused step does not ask the handler
    return result;
}

int ExpertButtonTarget(TExpertButton button, int itemIndex, int count)
{
    switch (button) {
    case TExpertButton::First:
        return 0;
    case TExpertButton::Prior:
        // Not clamped: Prior at step 0 gives -1, which CanChangeStep refuses.
        return itemIndex - 1;
    case TExpertButton::Next:
        return itemIndex + 1;
    case TExpertButton::Last:
        return count - 1;
    }
    return -1;
}

ExpertButtonEnabling ExpertButtonsEnabled(int itemIndex, int count)
{
    const bool back = itemIndex > 0;
    const bool forward = itemIndex >= 0 && itemIndex < count - 1;
    return {back, back, forward, forward};
}

int ExpertStepHitTest(const QList<QRect>& hitAreas, QPoint point, int itemIndex,
                      const std::function<bool(int& target)>& canChange)
{
    for (int i = 0; i < hitAreas.size(); ++i) {
        if (i == itemIndex || !hitAreas[i].contains(point))
            continue;
        // A copy, so a redirect cannot disturb the loop; after a refusal, overlapping areas
        // further on still get their turn.
        int target = i;
        if (canChange(target))
            return target;
    }
    return -1;
}

} // namespace kito
