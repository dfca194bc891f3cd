#pragma once
// Whether an object window asks before it closes, and what the answer does. The "do not ask
// again" tick only turns the option off: Yes still compiles and saves, Cancel still keeps the
// window open, so ticking it never drops an edit.
#include <functional>

namespace shell {

struct CloseQuestionInputs {
    bool closeSilently = false;
    bool modified = false;
    bool descriptionSaved = true;
    bool confirmEditorExit = true; // the option
    bool kindHasWord = true;       // kinds without a caption word are never asked about
};

// A modified object is always asked about; an unsaved description alone only while the option is on.
bool CloseQuestionNeeded(const CloseQuestionInputs& inputs);

enum class CloseAnswer { Yes, No, Cancel };

struct CloseOutcome {
    bool mayClose = true;
    bool refuseDisconnect = false; // tell the database that a window refused to close
    bool confirmEditorExit = true; // the option's new value
};

// What the window does on Yes; descriptionSaved is asked after the compile, which may save it.
struct CloseActions {
    std::function<bool()> compile;
    std::function<bool()> saveDescription;
    std::function<bool()> descriptionSaved;
};

CloseOutcome DecideClose(CloseAnswer answer, bool doNotAskTicked, bool modified, const CloseActions& actions);

} // namespace shell
