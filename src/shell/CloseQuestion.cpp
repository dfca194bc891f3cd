/*
 * Decides whether a closing window must ask, and turns the answer into an outcome, running the
 * supplied actions only for Yes.
 */
#include "CloseQuestion.h"

namespace shell {

bool CloseQuestionNeeded(const CloseQuestionInputs& inputs)
{
    if (inputs.closeSilently || !inputs.kindHasWord)
        return false;
    if (inputs.modified)
        return true;
    return inputs.confirmEditorExit && !inputs.descriptionSaved;
}

CloseOutcome DecideClose(CloseAnswer answer, bool doNotAskTicked, bool modified, const CloseActions& actions)
{
    CloseOutcome outcome;
    outcome.confirmEditorExit = !doNotAskTicked;
    switch (answer) {
    case CloseAnswer::Cancel:
        outcome.mayClose = false;
        break;
    case CloseAnswer::No:
        break;
    case CloseAnswer::Yes:
        if (modified)
            outcome.mayClose = actions.compile && actions.compile();
        // A failed compile skips the description. An unset descriptionSaved counts as not saved,
        // and an unset saveDescription as a failure, which keeps the window open.
        if (outcome.mayClose && !(actions.descriptionSaved && actions.descriptionSaved()))
            outcome.mayClose = actions.saveDescription && actions.saveDescription();
        break;
    }
    outcome.refuseDisconnect = !outcome.mayClose;
    return outcome;
}

} // namespace shell
