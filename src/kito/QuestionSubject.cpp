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

void QuestionSubject::showCurrent()
{
    if (QuestionSubject* subject = current(); subject && subject->m_bringToFront)
        subject->m_bringToFront();
}

} // namespace kito
