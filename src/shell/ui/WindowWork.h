#pragma once
// Work that a part of a child window runs in the background while the window stays usable (an
// export): the window asks before it closes while such work runs, and stops the work before it
// goes, telling what was stopped. The part implements it; the window finds it among its children.
#include <QString>

namespace shell {

class WindowWork {
public:
    virtual ~WindowWork() = default;
    // What runs, as a question names it ("The export to \"/home/u/T.csv\""); empty when idle.
    virtual QString runningWork() const = 0;
    // Stops the work now and waits for it; answers what that left, for the user, or empty when
    // nothing was running.
    virtual QString stopForClose() = 0;
    // Holds the work before its next record while the user is asked about it, or lets it go on:
    // nothing more is written under the question.
    virtual void holdForQuestion(bool held) { (void)held; }
};

} // namespace shell
