#pragma once
// The window the program's questions are about while a command asks several windows in turn
// (Disconnect, Exit): a box that opens meanwhile first brings that window to the front, so that
// the user sees what is asked about. The command sets one around each window it asks; they nest,
// the innermost counts. UI thread only.
#include <functional>

namespace kito {

class QuestionSubject {
public:
    explicit QuestionSubject(std::function<void()> bringToFront);
    ~QuestionSubject();
    QuestionSubject(const QuestionSubject&) = delete;
    QuestionSubject& operator=(const QuestionSubject&) = delete;

    // Brings the current subject, if any, to the front, answering whether there was one; every
    // box calls it before it opens.
    static bool showCurrent();

private:
    std::function<void()> m_bringToFront;
    QuestionSubject* m_outer = nullptr;
};

} // namespace kito
