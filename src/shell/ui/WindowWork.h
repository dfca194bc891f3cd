#pragma once
// Work that a part of a child window runs in the background while the window stays usable (an
// export): the window asks before it closes while such work runs, and stops the work before it
// goes, telling what was stopped. The part implements it; the window finds it among its children.
#include <QString>

#include <functional>
#include <utility>

namespace shell {

class WindowWork {
public:
    virtual ~WindowWork() = default;
    // What runs, as a question names it ("The export to \"/home/u/T.csv\""); empty when idle.
    virtual QString runningWork() const = 0;
    // Whether the work still runs: a question about it goes once it has ended, also when the
    // report of that end waits for the answer (runningWork then still names it).
    virtual bool stillRuns() const { return !runningWork().isEmpty(); }
    // Stops the work now and waits for it; answers what that left, for the user, or empty when
    // nothing was running.
    virtual QString stopForClose() = 0;
    // Holds the work before its next record while the user is asked about it, or lets it go on:
    // nothing more is written under the question. Several questions may stand at once (the
    // window's own and that of a command taking its database away): each held is let go once.
    virtual void holdForQuestion(bool held) { (void)held; }
};

// The hold of a piece of work under the questions about it: the work goes on only once the last
// question standing is answered, and an end that came meanwhile is told only then, never in a
// box over a question. UI thread only.
class QuestionHold {
public:
    // Holds the run (true) or lets it go (false); called for the first question and the last answer.
    explicit QuestionHold(std::function<void(bool held)> holdRun) : m_holdRun(std::move(holdRun)) {}

    void hold()
    {
        if (m_questions++ == 0 && m_holdRun)
            m_holdRun(true);
    }
    // An answer; the last one lets the run go on and tells an end kept meanwhile.
    void release()
    {
        if (m_questions == 0 || --m_questions > 0)
            return;
        if (m_holdRun)
            m_holdRun(false);
        if (auto tell = std::exchange(m_end, {}))
            tell();
    }
    void holdForQuestion(bool held) { held ? hold() : release(); }
    bool held() const { return m_questions > 0; }
    // Tells the work's end now, or keeps it for the last answer.
    void tellEnd(std::function<void()> tell)
    {
        if (held())
            m_end = std::move(tell);
        else if (tell)
            tell();
    }
    // The end kept under the questions, for a caller that tells it itself (the window goes).
    std::function<void()> takeEnd() { return std::exchange(m_end, {}); }

private:
    std::function<void(bool)> m_holdRun;
    int m_questions = 0;
    std::function<void()> m_end;
};

} // namespace shell
