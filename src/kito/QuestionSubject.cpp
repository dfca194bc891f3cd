/*
 * Keeps the live subjects as a stack linked through m_outer. The constructor puts itself on top
 * and the destructor puts back the one below, so subjects must end in the reverse order of their
 * making.
 */
#include "QuestionSubject.h"

#include <utility>

namespace kito {

namespace {
QuestionSubject*& current()
{
    static QuestionSubject* subject = nullptr;
    return subject;
}
} // namespace

QuestionSubject::QuestionSubject(std::function<void()> bringToFront)
    : m_bringToFront(std::move(bringToFront)), m_outer(std::exchange(current(), this))
{
}

QuestionSubject::~QuestionSubject()
{
    current() = m_outer;
}

bool QuestionSubject::showCurrent()
{
    // Only the innermost subject is asked: if it has no function, the answer is false even when an
    // outer one has.
    QuestionSubject* subject = current();
    if (!subject || !subject->m_bringToFront)
        return false;
    subject->m_bringToFront();
    return true;
}

} // namespace kito
